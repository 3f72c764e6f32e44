/*
 * A docking-pane clipart that hosts one form window it is given, identified by a class id stored
 * with the pane's state. AttachForm reparents the form's window into the clipart and sizes it.
 * DetachForm hides the window and moves it to the main frame before handing the form back.
 * releaseForm destroys a form's window when the form owns it and otherwise resets the form.
 * ShowExpandedFormClipart reuses the clipart for a class id, or creates one on a new pane kept out
 * of pane lists.
 */
#include "docbrowser/ExpandedFormClipart.h"

#include "ClipartKindPanes.h"

#include "DVDiagnostics/DVLog.h"
#include "DravikUI/BaseDockFormView.h"
#include "DravikUI/DockingPane.h"
#include "DravikUI/GenericMainFrame.h"
#include "XTToolkitPro.h"
#include "xtp/PropExchange.h"

BEGIN_MESSAGE_MAP(ExpandedFormClipart, CClipartView)
ON_WM_SIZE()
END_MESSAGE_MAP()

ExpandedFormClipart::~ExpandedFormClipart() {
    // Destroying the window first may already take an owned form's window with it, which is why
    // releaseForm checks IsWindow before destroying it.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    releaseForm();
}

BOOL ExpandedFormClipart::DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane* pane) {
    CClipartView::DoPropExchange(pPX, pane);
    PX_Int(pPX, L"ExpandClassID", m_classId, m_classId);
    return TRUE;
}

void ExpandedFormClipart::releaseForm() {
    // m_form is cleared before the form is handled, so a second call does nothing.
    CBaseDockFormView* form = m_form;
    m_form = nullptr;
    if (form == nullptr)
        return;
    if (form->OwnsWindow()) {
        if (::IsWindow(form->GetFormWindow()))
            ::DestroyWindow(form->GetFormWindow());
    } else {
        form->ResetParams();
    }
}

void ExpandedFormClipart::placeForm() {
    const HWND window = m_form != nullptr ? m_form->GetFormWindow() : nullptr;
    if (window == nullptr || !::IsWindow(m_hWnd))
        return;
    CRect client;
    GetClientRect(&client);
    SIZE size{client.Width(), client.Height()};
    // GetBestSize may adjust the offered client size. The form window stays at the origin.
    m_form->GetBestSize(size);
    ::SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void ExpandedFormClipart::AttachForm(CBaseDockFormView* form) {
    // Any earlier form is released before the new one is taken.
    releaseForm();
    m_form = form;
    const HWND window = form != nullptr ? form->GetFormWindow() : nullptr;
    if (window != nullptr && ::IsWindow(m_hWnd)) {
        ::SetParent(window, m_hWnd);
        placeForm();
        ::ShowWindow(window, SW_SHOWNA);
    }
    UpdateTitle(nullptr);
}

CBaseDockFormView* ExpandedFormClipart::DetachForm() {
    CBaseDockFormView* form = m_form;
    if (form != nullptr && ::IsWindow(form->GetFormWindow())) {
        ::ShowWindow(form->GetFormWindow(), SW_HIDE);
        // Given back, the form must outlive this clipart, whose window would take its child
        // down with it: it waits, hidden, in the main frame.
        if (::GetParent(form->GetFormWindow()) == m_hWnd)
            if (CWnd* frame = clipartkinds::MainFrame())
                ::SetParent(form->GetFormWindow(), frame->GetSafeHwnd());
    }
    m_form = nullptr;
    UpdateTitle(nullptr);
    return form;
}

void ExpandedFormClipart::DestroyContent() {
    releaseForm();
}

HWND ExpandedFormClipart::GetContentWindow() const {
    return m_form != nullptr ? m_form->GetFormWindow() : nullptr;
}

void ExpandedFormClipart::UpdateTitle(CXTPDockingPane* pane) {
    SetPaneTitle(m_form != nullptr ? m_form->GetFormTitle().c_str() : L"", pane);
}

void ExpandedFormClipart::OnSize(UINT type, int cx, int cy) {
    // The form is fitted to the new size before the base handler runs.
    placeForm();
    CWnd::OnSize(type, cx, cy);
}

ExpandedFormClipart* FindExpandedFormClipart(int classId) {
    for (CClipartView* view : ClipartViews())
        if (auto* expanded = dynamic_cast<ExpandedFormClipart*>(view);
            expanded != nullptr && expanded->GetClassId() == classId)
            return expanded;
    return nullptr;
}

ExpandedFormClipart* ShowExpandedFormClipart(int classId) {
    // An existing clipart is reattached to its pane and gets its view state restored.
    if (ExpandedFormClipart* clipart = FindExpandedFormClipart(classId)) {
        if (CXTPDockingPane* pane = clipart->GetDockingPane()) {
            clipartkinds::Attach(*clipart, pane);
            clipart->RestoreViewState(pane, false);
        }
        return clipart;
    }
    auto* clipart = new ExpandedFormClipart(classId);
    Dravik::UI::GenericMainFrame* frame = clipartkinds::MainFrame();
    CXTPDockingPane* pane = frame != nullptr ? CreateClipartPaneByFlags(clipart, frame, nullptr, 0) : nullptr;
    // On failure, the new clipart is logged, destroyed and deleted, and null is returned.
    if (pane == nullptr) {
        DVLog_Write(DVLogOptionalFailure, "Failed to create a docking pane for the ExpandedFormClipart #%u",
                    static_cast<unsigned>(classId));
        if (::IsWindow(clipart->GetSafeHwnd()))
            clipart->DestroyWindow();
        delete clipart;
        return nullptr;
    }
    DVLog_Write(DVLogInfo, "Created a docking pane for the ExpandedFormClipart #%u",
                static_cast<unsigned>(classId));
    clipartkinds::Attach(*clipart, pane);
    // A pane created here is kept out of pane lists.
    if (auto* listed = dynamic_cast<Dravik::UI::DockingPane*>(pane))
        listed->SetShowInPaneLists(false);
    return clipart;
}
