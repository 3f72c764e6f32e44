// Document windows moving between main frames. The document window object stays the same one:
// it takes over a new window made in the other frame, its views go with it, and its old window
// goes. The document, its views, its undo history and its modified flag are never touched.
#include "frame/MainFrame.h"

#include "DVDiagnostics/DVLog.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/KernelServices.h"
#include "XTToolkitPro.h"

#include <vector>

namespace {

void reportFailedMove(const char* key, const CMainFrame* target) {
    DVLog_Write(DVLogWarning, "A document window could not be moved to main window 0x%p",
                static_cast<const void*>(target));
    DVMessageBox::Show(Dravik::I18n::Translate(key).c_str(), MB_OK | MB_ICONWARNING);
}

} // namespace

void CMainFrame::MoveChildFrameTo(CMainFrame* target, CMDIChildWnd* child) {
    if (target == nullptr || child == nullptr || !::IsWindow(child->m_hWnd))
        return;
    CMDIFrameWnd* source = child->GetMDIFrame();
    if (source == target)
        return;
    // A frame that is closing would take the document down with it.
    if (!::IsWindow(target->m_hWnd) || target->IsClosing() || target->IsBeingDestroyed()) {
        reportFailedMove("commands.move_document.target_closing", target);
        return;
    }
    BOOL targetMaximized = FALSE;
    target->MDIGetActive(&targetMaximized);
    if (!MoveMDIChildWindow(target, child)) {
        reportFailedMove("commands.move_document.failed", target);
        return;
    }
    if (!target->IsWorkbookMode()) {
        child->ModifyStyle(0, WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, SWP_FRAMECHANGED);
        if (targetMaximized)
            target->MDIMaximize(child);
        else
            target->MDIRestore(child);
    }

    target->BringWindowToTop();
    target->MDIActivate(child);
    // The frame left behind shows the document window that took over there, or none; its
    // active view is never the moved one any more.
    if (auto* old = dynamic_cast<CMainFrame*>(source); old != nullptr && ::IsWindow(old->m_hWnd)) {
        CMDIChildWnd* remaining = old->MDIGetActive();
        old->SetActiveView(remaining != nullptr ? remaining->GetActiveView() : nullptr, false);
        old->OnUpdateFrameTitle(TRUE);
    }
    target->ViewActivated(child->GetActiveView());
    if (target->IsShown() && target->m_layoutLocks == 0) {
        target->RecalcLayout();
        if (CXTPCommandBars* bars = target->GetCommandBars())
            bars->UpdateCommandBars();
    }
    // Both captions name their documents again.
    if (MainFrameApplication* app = MainFrameApplication::Instance())
        app->UpdateMainFrameTitles();
    DVLog_Write(DVLogInfo, "Moved document window 0x%p to main window 0x%p", static_cast<void*>(child),
                static_cast<void*>(target));
}

bool CMainFrame::MoveMDIChildWindow(CMainFrame* target, CMDIChildWnd* child) {
    CMDIFrameWnd* source = child->GetMDIFrame();
    if (source == target)
        return true;
    if (target->m_hWndMDIClient == nullptr || !::IsWindow(target->m_hWndMDIClient))
        return false;
    CString title;
    child->GetWindowText(title);
    wchar_t className[256] = {};
    ::GetClassNameW(child->m_hWnd, className, 256);
    const DWORD style = child->GetStyle();

    // The shell deletes itself when its window cannot be made, and when the window it ends up
    // with (the old one) is destroyed.
    auto* shell = new CMDIChildWnd;
    if (!shell->Create(className, title, style & ~WS_VISIBLE, CFrameWnd::rectDefault, target))
        return false;

    if (source != nullptr) {
        CView* active = source->GetActiveView();
        if (active != nullptr && ::IsChild(child->m_hWnd, active->m_hWnd))
            ::SendMessageW(source->m_hWndMDIClient, WM_MDINEXT, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
    }
    std::vector<HWND> inner;
    for (HWND h = ::GetWindow(child->m_hWnd, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
        inner.push_back(h);
    for (HWND h : inner)
        ::SetParent(h, shell->m_hWnd);

    const HWND oldWindow = child->Detach();
    const HWND newWindow = shell->Detach();
    child->Attach(newWindow);
    shell->Attach(oldWindow);

    child->RecalcLayout();
    child->OnUpdateFrameTitle(TRUE);
    if ((style & WS_VISIBLE) != 0)
        child->ShowWindow(SW_SHOW);
    shell->MDIDestroy();
    return true;
}
