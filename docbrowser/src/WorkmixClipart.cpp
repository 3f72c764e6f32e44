/*
 * Hosts the window of a work-mix reference control inside a clipart view. The view is keyed by an
 * identifier that is saved and restored with the pane state. CreateContent fetches the control
 * when the work mix is connected, makes its window a child of the view and refreshes the pane's
 * title and icon; DestroyContent closes and releases the control. The free functions walk all
 * clipart views: one rebuilds the contents of every such view, one destroys those in a given main
 * frame, and OpenWorkmixClipart reuses the view for an identifier or makes a new one and docks it.
 */
#include "docbrowser/WorkmixClipart.h"

#include "ClipartKindPanes.h"

#include "DVDiagnostics/DVLog.h"
#include "DVPDMProxy/Vault.h"
#include "DVPDMProxy/WorkMix.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/GenericMainFrame.h"
#include "DravikUI/PropExchangeIds.h"
#include "xtp/PropExchange.h"

#include <cstdint>
#include <vector>

WorkmixClipart::~WorkmixClipart() {
    // The control's window may lie inside this one: it goes first, while both are whole.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    DestroyContent();
}

BOOL WorkmixClipart::DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane* pane) {
    CClipartView::DoPropExchange(pPX, pane);
    PX_UniqueIdentifier(pPX, L"OrsaReferenceGuid", m_reference);
    return TRUE;
}

// A control is fetched only when none is held. Each step catches and reports its own errors, so a
// failed fetch still lets a window that is already held be placed. The result is true in every
// case, with or without a control.
bool WorkmixClipart::CreateContent(CXTPDockingPane* pane) {
    DVPDMWorkMix& workMix = DVPDMWorkMix::Instance();
    try {
        if (m_control == nullptr && workMix.IsConnected() && workMix.GetPDMObject() != nullptr) {
            DVPDMReferenceControl* control =
                workMix.GetReferenceControl(UniqueIdentifierToString(m_reference));
            DVPDMProxy::Release(m_control);
            m_control = control;
        }
    } catch (const DVPDMExceptionProxy& failure) {
        failure.ReportError();
    }
    try {
        if (m_control != nullptr && ::IsWindow(m_hWnd))
            if (const HWND window = m_control->GetWindow()) {
                ::SetParent(window, m_hWnd);
                ::ShowWindow(window, SW_SHOWNA);
                FitContent();
            }
    } catch (const DVPDMExceptionProxy& failure) {
        failure.ReportError();
    }
    if (clipartkinds::WantsViewIcon(paneOrOwn(pane)))
        UpdateIcon(pane);
    UpdateTitle(pane);
    return true;
}

// The window handle is read before Close so it can be checked afterwards. The control is released
// even if Close threw, and any window the control left behind is logged and destroyed here.
void WorkmixClipart::DestroyContent() {
    if (m_control == nullptr)
        return;
    HWND window = nullptr;
    try {
        window = m_control->GetWindow();
        m_control->Close();
    } catch (const DVPDMExceptionProxy& failure) {
        failure.Report();
    }
    DVPDMProxy::Release(m_control);
    m_control = nullptr;
    if (window != nullptr && ::IsWindow(window)) {
        DVLog_Write(DVLogWarning, "A Orsa reference control has not destroyed its window 0x%08x",
                    static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(window)));
        ::DestroyWindow(window);
    }
}

HWND WorkmixClipart::GetContentWindow() const {
    if (m_control == nullptr)
        return nullptr;
    try {
        const HWND window = m_control->GetWindow();
        // Only a window already made a child of this view counts as content; until CreateContent
        // places it, the result is null.
        return ::GetParent(window) == m_hWnd ? window : nullptr;
    } catch (const DVPDMExceptionProxy& failure) {
        failure.Report();
        return nullptr;
    }
}

void WorkmixClipart::UpdateTitle(CXTPDockingPane* pane) {
    if (m_control == nullptr)
        return;
    // An empty caption leaves the pane title as it was.
    if (const std::wstring caption = m_control->GetCaption(); !caption.empty())
        SetPaneTitle(caption.c_str(), pane);
}

// Works on a copy of the view list. Views that still hold a control keep it and only have its
// window placed again, with no pane given.
void RecreateWorkmixClipartContents() {
    const std::vector<CClipartView*> views = ClipartViews();
    for (CClipartView* view : views)
        if (auto* workmix = dynamic_cast<WorkmixClipart*>(view))
            workmix->CreateContent(nullptr);
}

// Only views whose window belongs to the given frame lose their control.
void DestroyWorkmixClipartContents(CWnd* frame) {
    if (frame == nullptr)
        return;
    const std::vector<CClipartView*> views = ClipartViews();
    for (CClipartView* view : views)
        if (auto* workmix = dynamic_cast<WorkmixClipart*>(view);
            workmix != nullptr && ::IsWindow(workmix->GetSafeHwnd()) &&
            UIModuleProxy::Instance().GetMainFrameOfWindow(workmix->m_hWnd) == frame)
            workmix->DestroyContent();
}

void WorkmixClipart::UpdateIcon(CXTPDockingPane* pane) {
    if (m_control == nullptr)
        return;
    if (const HICON icon = m_control->GetIcon()) {
        SetPaneIcon(icon, pane);
        ::DestroyIcon(icon);
    }
}

// A default-constructed identifier opens nothing. An existing view for the identifier is reused.
// If no pane can be made, an existing view is returned unchanged, while a new view is destroyed
// and deleted and null is returned.
WorkmixClipart* OpenWorkmixClipart(const Dravik::UniqueIdentifier& reference) {
    if (reference == Dravik::UniqueIdentifier())
        return nullptr;
    WorkmixClipart* clipart = nullptr;
    for (CClipartView* view : ClipartViews())
        if (auto* workmix = dynamic_cast<WorkmixClipart*>(view);
            workmix != nullptr && workmix->GetReference() == reference) {
            clipart = workmix;
            break;
        }
    const bool made = clipart == nullptr;
    if (made)
        clipart = new WorkmixClipart(reference);
    Dravik::UI::GenericMainFrame* frame = clipartkinds::MainFrame();
    CXTPDockingPane* pane = frame != nullptr ? CreateClipartPaneByFlags(clipart, frame, nullptr, 0) : nullptr;
    if (pane == nullptr) {
        if (!made)
            return clipart;
        if (::IsWindow(clipart->GetSafeHwnd()))
            clipart->DestroyWindow();
        delete clipart;
        return nullptr;
    }
    clipartkinds::Attach(*clipart, pane);
    clipart->CreateContent(pane);
    return clipart;
}
