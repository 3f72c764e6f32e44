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

const std::vector<CClipartView*>& ClipartViews() {
    return clipartList();
}

CClipartView* FindClipartById(int paneId) {
    for (CClipartView* view : clipartList())
        if (::IsWindow(view->GetSafeHwnd()) && view->GetDlgCtrlID() == paneId)
            return view;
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
