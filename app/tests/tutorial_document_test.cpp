// Tutorial pages in document tabs: one tab for each main frame, reused by the next tutorial
// there, titled and redrawn once its page has loaded; page links reach the program's handler.
#include "startup_fixture.h"

#include "app/HtmlLinks.h"
#include "app/TutorialDocument.h"

#include "pal/path.h"
#include "pal/test/snapshot.h"
#include "ribbon/EmbeddedHtmlView.h"

namespace dvapp::test {
namespace {

namespace fs = std::filesystem;

class TutorialDocuments : public StartupTest {
protected:
    // The app and locale are set up before any frame exists, and the link handler is installed so
    // that page links reach HandleHtmlLink.
    void SetUp() override {
        StartupTest::SetUp();
        app = std::make_unique<DravikApp>();
        GlobalContainer::Instance().InitSessionLocale(L"Eng", true, 0);
        CEmbeddedHtmlView::SetLinkHandler(HandleHtmlLink);
        writeFile("tutorials/index.htm",
                  "<html><head><title>Lessons</title></head><body><h1>Tutorials</h1>"
                  "<p><a href=\"index.htm?dvcommand=support\">Ask for help</a></p></body></html>");
        writeFile("tutorials/lines.htm",
                  "<html><body><h2>Lines</h2><p>From point to point.</p></body></html>");
    }
    void TearDown() override {
        for (CMainFrame* f : CDvw32App::GetMainFrames())
            f->DestroyWindow();
        // The link handler is static, so it is reset here to keep it from reaching later tests.
        CEmbeddedHtmlView::SetLinkHandler(nullptr);
        StartupTest::TearDown();
    }
    CMainFrame* newFrame(const wchar_t* caption) {
        auto* frame = new CMainFrame;
        EXPECT_TRUE(frame->Create(nullptr, caption));
        frame->SetWindowPos(nullptr, 20, 20, 900, 640, SWP_NOZORDER | SWP_SHOWWINDOW);
        ::MoveWindow(frame->m_hWndMDIClient, 0, 0, 880, 600, TRUE);
        UIModuleProxy::Instance().AddMainFrame(frame);
        // Becoming the main window makes this frame the one the next tutorial opens in.
        UIModuleProxy::Instance().SetMainWindow(frame);
        // Only the first frame becomes the app's main window; frames made later do not replace it.
        if (app->m_pMainWnd == nullptr)
            app->m_pMainWnd = frame;
        return frame;
    }
    std::wstring page(const char* name) const { return pal::path::fromNative(root() / "tutorials" / name); }
    // The views of every document of the tutorial template, one view for each tab.
    static std::vector<CEmbeddedHtmlView*> tabs() {
        std::vector<CEmbeddedHtmlView*> views;
        CMultiDocTemplate& tutorials = GetTutorialTemplate();
        for (POSITION p = tutorials.GetFirstDocPosition(); p != nullptr;) {
            CDocument* document = tutorials.GetNextDoc(p);
            for (POSITION v = document->GetFirstViewPosition(); v != nullptr;)
                views.push_back(dynamic_cast<CEmbeddedHtmlView*>(document->GetNextView(v)));
        }
        return views;
    }
    static std::wstring location(CEmbeddedHtmlView* view) { return view->GetLocationURL().GetString(); }
};

TEST_F(TutorialDocuments, OneTabForEachMainFrameReusedByTheNextTutorial) {
    CMainFrame* first = newFrame(L"First");
    OpenInTutorialDocument(page("index.htm").c_str());
    pal::test::pump();
    auto views = tabs();
    ASSERT_EQ(views.size(), 1u);
    CEmbeddedHtmlView* tab = views[0];
    EXPECT_EQ(std::wstring(tab->GetDocument()->GetTitle().GetString()), L"Tutorial");
    EXPECT_NE(location(tab).find(L"index.htm"), std::wstring::npos);
    EXPECT_EQ(dynamic_cast<CMDIChildWnd*>(tab->GetParentFrame())->GetMDIFrame(), first);
    // A loaded page marks its view for a redraw, which happens later in
    // RedrawPendingTutorialViews.
    EXPECT_TRUE(tab->NeedsRedraw());
    RedrawPendingTutorialViews();
    EXPECT_FALSE(tab->NeedsRedraw()) << "redrawn once at idle time";
    tab->GetParentFrame()->MoveWindow(0, 0, 600, 400);
    pal::test::pump();
    EXPECT_TRUE(pal::test::keepSnapshot(tab->GetParentFrame()->m_hWnd, "tutorial-tab"));

    // With the same frame as main window the open tutorial tab is navigated; no second tab is
    // made.
    OpenInTutorialDocument(page("lines.htm").c_str());
    pal::test::pump();
    ASSERT_EQ(tabs().size(), 1u) << "the same tab";
    EXPECT_NE(location(tab).find(L"lines.htm"), std::wstring::npos);

    // The second frame is now the main window, so the tutorial opens in a new tab there.
    CMainFrame* second = newFrame(L"Second");
    OpenInTutorialDocument(page("index.htm").c_str());
    pal::test::pump();
    views = tabs();
    ASSERT_EQ(views.size(), 2u) << "another main frame gets a tab of its own";
    EXPECT_EQ(dynamic_cast<CMDIChildWnd*>(views[1]->GetParentFrame())->GetMDIFrame(), second);
    EXPECT_NE(location(tab).find(L"lines.htm"), std::wstring::npos) << "the first tab stays where it was";

    // An empty or null path is ignored and opens no tab.
    OpenInTutorialDocument(L"");
    OpenInTutorialDocument(nullptr);
    EXPECT_EQ(tabs().size(), 2u);
}

TEST_F(TutorialDocuments, APagesCommandLinkActsInsteadOfNavigating) {
    CMainFrame* frame = newFrame(L"Main");
    OpenInTutorialDocument(page("index.htm").c_str());
    pal::test::pump();
    CEmbeddedHtmlView* tab = tabs().at(0);
    MSG msg;
    // Old WM_COMMAND messages are drained first, so the Peek below sees only what the link posts.
    while (::PeekMessageW(&msg, frame->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    }
    // As the page's own link resolves: against the page's address.
    tab->Navigate2((location(tab) + L"?dvcommand=support").c_str()); // asks the handler at once
    EXPECT_NE(location(tab).find(L"index.htm"), std::wstring::npos);
    EXPECT_EQ(location(tab).find(L"dvcommand"), std::wstring::npos) << "the page stays";
    // The handler posts its command to the frame instead of navigating; 1048 is the id this link
    // is expected to post.
    ASSERT_TRUE(::PeekMessageW(&msg, frame->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1048u);
}

} // namespace
} // namespace dvapp::test
