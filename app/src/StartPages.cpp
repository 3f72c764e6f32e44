// The start page's document, its frame and template, and its opening in the current main frame.
#include "app/StartPages.h"
#include "app/DocumentTabs.h"
#include "app/Dvw32App.h"
#include "app/StartPage.h"
#include "app/WorkmixPage.h"

#include "DVDiagnostics/DVLog.h"
#include "DravikKernel/DocTemplate.h"
#include "DravikKernel/Settings.h"
#include "DravikUI/ChildFrame.h"
#include "win/module_resources.h"

#include <memory>

IMPLEMENT_DYNCREATE(CStartPageDocument, CDocument)

CString CStartPageDocument::LoadTitle() {
    // The program's own text: the kernel's texts number theirs apart from it.
    wchar_t text[256] = {};
    if (::LoadStringW(::GetModuleHandleW(nullptr), kTitleId, text, 256) > 0)
        return CString(text);
    return CString(L"Start page");
}

namespace {

// The start page's tab. It keeps a copy of the small icon it is given: whoever gives one may
// destroy theirs while the frame and its tab still show it.
class StartPageChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(StartPageChildFrame)
public:
    ~StartPageChildFrame() override {
        if (m_smallIcon != nullptr)
            ::DestroyIcon(m_smallIcon);
    }

protected:
    // A tab may not take over from a document window that is busy.
    LRESULT OnChildActivateMessage(WPARAM, LPARAM) {
        return Dravik::UI::MdiChildFrame::OnChildActivate(this, nullptr) ? Default() : 0;
    }
    int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message) {
        if (!Dravik::UI::MdiChildFrame::OnChildActivate(this, nullptr))
            return MA_NOACTIVATEANDEAT;
        return CMDIChildWnd::OnMouseActivate(desktop, hitTest, message);
    }
    LRESULT OnSetIcon(WPARAM which, LPARAM icon) {
        if (which != ICON_SMALL)
            return Default();
        HICON copy = icon != 0 ? ::CopyIcon(reinterpret_cast<HICON>(icon)) : nullptr;
        DefWindowProc(WM_SETICON, which, reinterpret_cast<LPARAM>(copy));
        if (m_smallIcon != nullptr)
            ::DestroyIcon(m_smallIcon);
        m_smallIcon = copy;
        // The icon shown before was the frame's own copy, gone now: nothing to hand back.
        return 0;
    }
    DECLARE_MESSAGE_MAP()

private:
    HICON m_smallIcon = nullptr;
};

IMPLEMENT_DYNCREATE(StartPageChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(StartPageChildFrame, CMDIChildWnd)
ON_MESSAGE(WM_CHILDACTIVATE, &StartPageChildFrame::OnChildActivateMessage)
ON_WM_MOUSEACTIVATE()
ON_MESSAGE(WM_SETICON, &StartPageChildFrame::OnSetIcon)
END_MESSAGE_MAP()

// Known among the application's templates by its class.
class StartPageTemplate : public CMultiDocTemplate {
public:
    StartPageTemplate()
        : CMultiDocTemplate(GetMainResourceId(), RUNTIME_CLASS(CStartPageDocument),
                            RUNTIME_CLASS(StartPageChildFrame), RUNTIME_CLASS(CManagedStartPage)) {}
};

CMultiDocTemplate& GetStartPageTemplate() {
    if (CMultiDocTemplate* known = FindStartPageTemplate())
        return *known;
    auto* pages = new StartPageTemplate;
    if (CWinApp* app = AfxGetApp()) {
        app->AddDocTemplate(pages);
    } else {
        static std::unique_ptr<StartPageTemplate> detached;
        detached.reset(pages);
    }
    return *pages;
}

// A main frame on its way out takes no new tab: the tab would go with it before anyone saw it.
bool IsClosing(CMainFrame& main) {
    if (!::IsWindow(main.m_hWnd) || main.IsBeingDestroyed())
        return true;
    const CDVDocTemplate* documents = CDVDocTemplate::AutoMainFrame::FindDocTemplate();
    return documents != nullptr && documents->IsMainFrameClosing(&main);
}

} // namespace

CMultiDocTemplate* FindStartPageTemplate() {
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return nullptr;
    // Looked for each time: the application owns its templates and deletes them at its end.
    for (CDocTemplate* known : app->GetDocTemplates())
        if (auto* pages = dynamic_cast<StartPageTemplate*>(known))
            return pages;
    return nullptr;
}

CStartPageDocument* OpenStartPage() {
    CMainFrame* main = GetMainFrame();
    if (main == nullptr)
        return nullptr;
    if (IsClosing(*main)) {
        DVLog_Write(DVLogInfo, "The start page is not opened in a main window that is closing");
        return nullptr;
    }
    CMultiDocTemplate& pages = GetStartPageTemplate();
    for (POSITION documents = pages.GetFirstDocPosition(); documents != nullptr;) {
        auto* page = dynamic_cast<CStartPageDocument*>(pages.GetNextDoc(documents));
        if (CMDIChildWnd* tab = page != nullptr ? DocumentTabIn(*page, *main) : nullptr) {
            ActivateDocumentTab(*main, *tab, *page);
            return page;
        }
    }
    auto* page = dynamic_cast<CStartPageDocument*>(OpenDocumentTabIn(pages, main));
    if (page == nullptr)
        return nullptr;
    page->SetTitle(CStartPageDocument::LoadTitle());
    if (CMDIChildWnd* tab = DocumentTabIn(*page, *main))
        ActivateDocumentTab(*main, *tab, *page);
    return page;
}

void OpenStartPages() {
    // 0 asks for the start page, 1 for the PDM work-mix page in its place and any other value
    // for both; where the work mix offers no page the start page stands alone.
    const int which = GetSettings().startPage;
    DVLog_Write(DVLogInfo, "Opening the start pages (start-page setting %d)", which);
    const bool workmix = which != 0 && IsWorkmixPageAvailable();
    if (which != 1 || !workmix)
        OpenStartPage();
    if (workmix)
        OpenWorkmixPage();
}

void ForEachStartPageView(const std::function<void(IStartPageView*)>& callback) {
    CMultiDocTemplate* pages = FindStartPageTemplate();
    if (pages == nullptr || !callback)
        return;
    for (POSITION documents = pages->GetFirstDocPosition(); documents != nullptr;) {
        CDocument* document = pages->GetNextDoc(documents);
        for (POSITION views = document->GetFirstViewPosition(); views != nullptr;)
            if (auto* view = dynamic_cast<IStartPageView*>(document->GetNextView(views)))
                callback(view);
    }
}
