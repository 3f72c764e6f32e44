/*
 * Opens, finds and brings forward document tabs (MDI child frames) under a chosen main frame when
 * there are several. OpenDocumentTabIn points the application's main window at the wanted frame
 * for the call, so the template builds its child there. DocumentTabIn finds a document's child
 * whose owner, or else its MDI frame, is that main frame. ActivateDocumentTab then titles, sizes
 * and activates it.
 */
#include "app/DocumentTabs.h"

#include "app/Dvw32App.h"

#include "DravikKernel/UIModuleProxy.h"

CDocument* OpenDocumentTabIn(CMultiDocTemplate& tabs, CMainFrame* main) {
    // The template makes its frames in the application's main window: for the time of the call
    // that is the main frame asked for.
    CWinApp* app = AfxGetApp();
    CWnd* const kept = app != nullptr ? app->m_pMainWnd : nullptr;
    if (app != nullptr && main != nullptr)
        app->m_pMainWnd = main;
    CDocument* opened = tabs.OpenDocumentFile(nullptr, TRUE);
    if (app != nullptr)
        app->m_pMainWnd = kept;
    return opened;
}

CMDIChildWnd* DocumentTabIn(CDocument& document, CMainFrame& main) {
    for (POSITION views = document.GetFirstViewPosition(); views != nullptr;) {
        auto* tab = dynamic_cast<CMDIChildWnd*>(document.GetNextView(views)->GetParentFrame());
        if (tab == nullptr)
            continue;
        CFrameWnd* owner = UIModuleProxy::Instance().GetChildFrameOwner(tab);
        if ((owner != nullptr ? owner : tab->GetMDIFrame()) == &main)
            return tab;
    }
    return nullptr;
}

void ActivateDocumentTab(CMainFrame& main, CMDIChildWnd& tab, CDocument& document) {
    tab.SetWindowText(document.GetTitle());
    BOOL maximised = FALSE;
    const CMDIChildWnd* active = main.MDIGetActive(&maximised);
    // With no other child active to take the state from, the frame's own preference for maximised
    // document windows decides.
    if (active == nullptr || active == &tab)
        maximised = main.MaximizesDocumentWindows() ? TRUE : FALSE;
    const WPARAM window = reinterpret_cast<WPARAM>(tab.m_hWnd);
    ::SendMessageW(main.m_hWndMDIClient, maximised ? WM_MDIMAXIMIZE : WM_MDIRESTORE, window, 0);
    ::SendMessageW(main.m_hWndMDIClient, WM_MDIACTIVATE, window, 0);
    main.OnUpdateFrameTitle(TRUE);
}
