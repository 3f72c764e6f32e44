#include "app/TutorialDocument.h"

#include "app/DocumentTabs.h"
#include "app/Dvw32App.h"
#include "app/HtmlLinks.h"

#include "DVTextCore/I18n.h"
#include "ribbon/EmbeddedHelpFrame.h"
#include "ribbon/EmbeddedHtmlView.h"
#include "ribbon/FrameToolsEngine.h"

#include <functional>
#include <memory>

namespace {

// Known among the application's templates by its class.
class TutorialTemplate : public CMultiDocTemplate {
public:
    TutorialTemplate()
        : CMultiDocTemplate(GetMainResourceId(), RUNTIME_CLASS(TutorialDocument), RUNTIME_CLASS(CMDIChildWnd),
                            RUNTIME_CLASS(CEmbeddedHtmlView)) {}
};

// Calls `visit` for every embedded page of every tutorial document until it answers true.
bool ForEachTutorialView(CMultiDocTemplate& tutorials, const std::function<bool(CEmbeddedHtmlView&)>& visit) {
    for (POSITION documents = tutorials.GetFirstDocPosition(); documents != nullptr;) {
        CDocument* document = tutorials.GetNextDoc(documents);
        for (POSITION views = document->GetFirstViewPosition(); views != nullptr;) {
            auto* page = dynamic_cast<CEmbeddedHtmlView*>(document->GetNextView(views));
            if (page != nullptr && visit(*page))
                return true;
        }
    }
    return false;
}

// The tab of the current main frame goes to the page and comes to the front.
bool ShowInTabOfMainFrame(CMultiDocTemplate& tutorials, const wchar_t* url) {
    CMainFrame* main = GetMainFrame();
    return ForEachTutorialView(tutorials, [&](CEmbeddedHtmlView& page) {
        auto* tab = dynamic_cast<CMDIChildWnd*>(page.GetParentFrame());
        if (tab == nullptr || main == nullptr || tab->GetMDIFrame() != main)
            return false;
        page.Navigate2(url);
        ::SendMessageW(main->m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(tab->m_hWnd), 0);
        return true;
    });
}

} // namespace

IMPLEMENT_DYNCREATE(TutorialDocument, CDocument)

BOOL TutorialDocument::OnNewDocument() {
    if (!CDocument::OnNewDocument())
        return FALSE;
    SetTitle(Dravik::I18n::Translate("tutorial").c_str());
    const HICON icon = ::LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(kIconId));
    for (POSITION views = GetFirstViewPosition(); views != nullptr;)
        if (CFrameWnd* frame = GetNextView(views)->GetParentFrame())
            frame->SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    return TRUE;
}

CMultiDocTemplate* FindTutorialTemplate() {
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return nullptr;
    // Looked for each time: the application owns its templates and deletes them at its end.
    for (CDocTemplate* known : app->GetDocTemplates())
        if (auto* tutorials = dynamic_cast<TutorialTemplate*>(known))
            return tutorials;
    return nullptr;
}

CMultiDocTemplate& GetTutorialTemplate() {
    if (CMultiDocTemplate* known = FindTutorialTemplate())
        return *known;
    auto* tutorials = new TutorialTemplate;
    if (CWinApp* app = AfxGetApp()) {
        app->AddDocTemplate(tutorials);
    } else {
        static std::unique_ptr<TutorialTemplate> detached;
        detached.reset(tutorials);
    }
    return *tutorials;
}

void OpenInTutorialDocument(const wchar_t* url) {
    if (url == nullptr || *url == L'\0')
        return;
    CMultiDocTemplate& tutorials = GetTutorialTemplate();
    if (ShowInTabOfMainFrame(tutorials, url))
        return;
    // A new tab goes to the main frame the person works in, which need not be the first one.
    if (OpenDocumentTabIn(tutorials, GetMainFrame()) != nullptr)
        ShowInTabOfMainFrame(tutorials, url);
}

void RedrawPendingTutorialViews() {
    // Idle time never makes the template: no tutorial shown, nothing to redraw.
    if (CMultiDocTemplate* tutorials = FindTutorialTemplate())
        ForEachTutorialView(*tutorials, [](CEmbeddedHtmlView& page) {
            page.RedrawIfPending();
            return false;
        });
    for (CMainFrame* main : CDvw32App::GetMainFrames()) {
        CFrameToolsEngine* tools = main;
        if (CEmbeddedHelpFrame* help = tools->GetEmbeddedHelpFrame();
            help != nullptr && help->GetView() != nullptr)
            help->GetView()->RedrawIfPending();
    }
}
