#include "docbrowser/Clipart.h"

#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/NotBuiltYet.h"
#include "DVPDMProxy/Vault.h"
#include "DVPDMProxy/WorkMix.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/GenericMainFrame.h"
#include "DravikUI/PropExchangeIds.h"
#include "xtp/PropExchange.h"

#include <algorithm>
#include <cstdint>

namespace {

std::vector<CClipartView*>& clipartList() {
    static std::vector<CClipartView*> list;
    return list;
}

} // namespace

CClipartView::CClipartView() {
    clipartList().push_back(this);
}

CClipartView::~CClipartView() {
    std::erase(clipartList(), this);
}

BEGIN_MESSAGE_MAP(CClipartView, Dravik::UI::DockingPaneChildWindow)
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CClipartView::DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane* pane) {
    if (pPX->IsStoring())
        StoreViewState(pane);
    PX_Int(pPX, L"ViewState", m_viewState, Shown);
    return TRUE;
}

void CClipartView::OnSize(UINT type, int cx, int cy) {
    FitContent();
    CWnd::OnSize(type, cx, cy);
}

void CClipartView::OnDestroy() {
    DestroyContent();
    DockingPaneChildWindow::OnDestroy();
}

CXTPDockingPane* CClipartView::GetDockingPane(Dravik::UI::GenericMainFrame** frameOut) const {
    if (frameOut != nullptr)
        *frameOut = nullptr;
    if (!::IsWindow(GetSafeHwnd()))
        return nullptr;
    auto* frame =
        dynamic_cast<Dravik::UI::GenericMainFrame*>(UIModuleProxy::Instance().GetMainFrameOfWindow(m_hWnd));
    if (frame == nullptr)
        return nullptr;
    if (frameOut != nullptr)
        *frameOut = frame;
    CXTPDockingPaneManager* panes = frame->GetDockingPaneManager();
    return panes != nullptr ? panes->FindPane(GetDlgCtrlID()) : nullptr;
}

CXTPDockingPane* CClipartView::paneOrOwn(CXTPDockingPane* pane) const {
    if (pane == nullptr)
        return GetDockingPane();
    return pane;
}

void CClipartView::StoreViewState(CXTPDockingPane* pane) {
    pane = paneOrOwn(pane);
    if (pane == nullptr)
        return;
    if (pane->IsClosed())
        m_viewState = Closed;
    else if (pane->IsHidden())
        m_viewState = Hidden;
    else if (pane->IsSelected())
        m_viewState = Selected;
    else
        m_viewState = Shown;
}

void CClipartView::RestoreViewState(CXTPDockingPane* pane, bool showWhenNormal) {
    pane = paneOrOwn(pane);
    if (pane == nullptr)
        return;
    CXTPDockingPaneManager* panes = pane->GetDockingPaneManager();
    switch (m_viewState) {
    case Closed:
        ClosePaneKeepingView(pane);
        break;
    case Selected:
    case Hidden:
        if (!pane->IsHidden()) {
            pane->Select();
            if (m_viewState == Hidden)
                pane->Hide();
            else
                FitContent();
        } else if (pane->IsClosed() && panes != nullptr) {
            // Closed in a group that is collapsed to its side: it opens there, still collapsed,
            // rather than staying closed for good.
            panes->ShowPane(pane, FALSE);
            panes->HideAutoHideWindow();
        }
        break;
    default:
        if (showWhenNormal && panes != nullptr) {
            panes->ShowPane(pane, FALSE);
            FitContent();
        }
        break;
    }
}

void CClipartView::ClosePaneKeepingView(CXTPDockingPane* pane) {
    pane = paneOrOwn(pane);
    if (pane == nullptr)
        return;
    const bool kept = m_keptThroughClose;
    m_keptThroughClose = true;
    pane->Close();
    m_keptThroughClose = kept;
}

void CClipartView::FitContent() {
    const HWND content = GetContentWindow();
    if (content == nullptr || !::IsWindow(m_hWnd))
        return;
    CRect client;
    GetClientRect(&client);
    ::SetWindowPos(content, nullptr, 0, 0, client.Width(), client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CClipartView::SetPaneTitle(const CString& title, CXTPDockingPane* pane) {
    pane = paneOrOwn(pane);
    if (pane == nullptr)
        return;
    pane->SetTitle(title);
    pane->SetTabCaption(title);
}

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
    UpdateTitle(pane);
    return true;
}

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
        return ::GetParent(window) == m_hWnd ? window : nullptr;
    } catch (const DVPDMExceptionProxy& failure) {
        failure.Report();
        return nullptr;
    }
}

void WorkmixClipart::UpdateTitle(CXTPDockingPane* pane) {
    if (m_control == nullptr)
        return;
    if (const std::wstring caption = m_control->GetCaption(); !caption.empty())
        SetPaneTitle(caption.c_str(), pane);
}

void RecreateWorkmixClipartContents() {
    const std::vector<CClipartView*> views = clipartList();
    for (CClipartView* view : views)
        if (auto* workmix = dynamic_cast<WorkmixClipart*>(view))
            workmix->CreateContent(nullptr);
}

void DestroyWorkmixClipartContents(CWnd* frame) {
    if (frame == nullptr)
        return;
    const std::vector<CClipartView*> views = clipartList();
    for (CClipartView* view : views)
        if (auto* workmix = dynamic_cast<WorkmixClipart*>(view);
            workmix != nullptr && ::IsWindow(workmix->GetSafeHwnd()) &&
            UIModuleProxy::Instance().GetMainFrameOfWindow(workmix->m_hWnd) == frame)
            workmix->DestroyContent();
}

BOOL ApplicationClipart::DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane* pane) {
    CClipartView::DoPropExchange(pPX, pane);
    CString key = appKey.c_str();
    PX_String(pPX, L"AppKey", key, L"");
    PX_Int(pPX, L"WindowID", windowId, -1);
    appKey = key.GetString();
    return TRUE;
}

const std::vector<CClipartView*>& ClipartViews() {
    return clipartList();
}

CClipartView* FindClipartById(int paneId) {
    for (CClipartView* view : clipartList())
        if (::IsWindow(view->GetSafeHwnd()) && view->GetDlgCtrlID() == paneId)
            return view;
    return nullptr;
}

ApplicationClipart* FindApplicationClipart(const std::wstring& appKey, int windowId) {
    for (CClipartView* view : clipartList())
        if (view->IsApplicationClipart()) {
            auto* application = static_cast<ApplicationClipart*>(view);
            if (application->windowId == windowId && application->appKey == appKey)
                return application;
        }
    return nullptr;
}

void DestroyAllClipartViews() {
    const std::vector<CClipartView*> views = clipartList();
    for (CClipartView* view : views) {
        if (::IsWindow(view->GetSafeHwnd()))
            view->DestroyWindow();
        delete view;
    }
}

CClipartView* OpenLibraryClipart(DocumentsMenu::ILibrary*, CXTPDockingPane*, const POINT*) {
    DV_NOT_BUILT_YET("a library does not open in a documents-browser pane of its own");
    return nullptr;
}

CClipartView* OpenLibrariesGroupClipart(DocumentsMenu::ILibrariesGroup*, CXTPDockingPane*, const POINT*) {
    DV_NOT_BUILT_YET("a libraries group does not open in a documents-browser pane of its own");
    return nullptr;
}
