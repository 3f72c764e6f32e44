// A drawing's pages as tabs: the sample drawing with a model page and a second sheet added, in
// a document window of an MDI frame.
#include "DravikUI/ChildFrame.h"
#include "DravikUI/TabView.h"

#include "DravikKernel/DocTemplate.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/View.h"
#include "pal/path.h"
#include "pal/test/mfc_app.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_test.h"
#include "xtp/PaintManager.h"

#include <gtest/gtest.h>

namespace {

// The string resource of the drawing document template and the resource of the main frame, both
// defined in the table below.
constexpr UINT kDrawingResource = 420;
constexpr UINT kTabViewAppResource = 421;
// In MFC's document template string, the newline-separated fields are window title, document name,
// new-file name, filter name and extension; the window title field is left empty.
const AFX_STRING_RESOURCE kTabViewStrings[] = {
    {kDrawingResource, L"\nDrawing\nDrawing\nDrawings (*.grb)\n.grb"}, {kTabViewAppResource, L"Dravik"}};
AFX_STRING_TABLE(kTabViewStrings);

// Set in SetUp and read when the document is opened.
std::filesystem::path samplePath;

class TabViewApp : public CWinApp {
public:
    CDVDocTemplate* drawings = nullptr;
    // The steps run in this order: register the template, then load the main MDI frame; returning
    // FALSE when LoadFrame fails makes run.init() fail in SetUp.
    BOOL InitInstance() override {
        // The program's main document template: kernel documents in the UI library's child
        // frames, shown by tab views.
        drawings =
            CDVDocTemplate::Create(kDrawingResource, RUNTIME_CLASS(CDvw32Doc),
                                   RUNTIME_CLASS(Dravik::UI::MdiChildFrame), RUNTIME_CLASS(CDVTabView));
        AddDocTemplate(drawings);
        // No delete is needed: MFC's CFrameWnd deletes itself after its window is destroyed.
        auto* main = new CMDIFrameWnd;
        if (!main->LoadFrame(kTabViewAppResource))
            return FALSE;
        m_pMainWnd = main;
        // A fixed frame size keeps the tab strip and page geometry the same on every run.
        main->MoveWindow(20, 20, 900, 640);
        main->ShowWindow(SW_SHOW);
        return TRUE;
    }
};

class TabViewTest : public pal::test::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        // A copy of the bundled sample: a drawing opened for editing is held by its opener, and
        // tests running side by side would otherwise hold one file.
        samplePath = root() / "sample-a3.grb";
        // std::filesystem::copy_file throws if the target already exists, so each test's root must
        // start without the copy.
        std::filesystem::copy_file(binDir() / "Samples" / "sample-a3.grb", samplePath);
        // The tab defaults are global and tests change them, so they are saved here and restored
        // in TearDown.
        saved = CDVTabCtrl::GetDefaults();
        ASSERT_TRUE(run.init());
        auto* document = dynamic_cast<CDvw32Doc*>(
            app.drawings->OpenDocumentFile(pal::path::fromNative(samplePath).c_str()));
        ASSERT_NE(document, nullptr);
        // A model page and a second, unnamed sheet after the sample's sheet.
        auto pages = document->Cont2D()->GetPages();
        ASSERT_EQ(pages.size(), 1u);
        pages.push_back(Dravik::Page{Dravik::PageKind::Model, 420, 297, L""});
        pages.push_back(Dravik::Page{Dravik::PageKind::Sheet, 297, 210, L""});
        document->Cont2D()->SetPages(pages);
        // UpdateAllViews makes the tab view rebuild its tabs from the new page list; the pump lets
        // the resulting messages run.
        document->UpdateAllViews(nullptr);
        run.pump();
        auto* main = static_cast<CMDIFrameWnd*>(app.m_pMainWnd);
        child = main->MDIGetActive();
        ASSERT_NE(child, nullptr);
        // The child is maximized so that the tab view has the whole client area of the MDI frame.
        main->MDIMaximize(child);
        run.pump();
        // The tab view is either the child's first pane directly or pane 0 of the frame's
        // splitter; both layouts are accepted.
        tabView = dynamic_cast<CDVTabView*>(child->GetDlgItem(AFX_IDW_PANE_FIRST));
        if (!tabView) {
            auto* frame = dynamic_cast<Dravik::UI::MdiChildFrame*>(child);
            ASSERT_NE(frame, nullptr);
            ASSERT_NE(frame->GetSplitter(), nullptr);
            tabView = dynamic_cast<CDVTabView*>(frame->GetSplitter()->GetPaneView(0));
        }
        ASSERT_NE(tabView, nullptr);
    }
    void TearDown() override {
        // The defaults are restored before the base teardown, so the next test starts from the
        // original tab settings.
        CDVTabCtrl::SetDefaults(saved);
        UserTest::TearDown();
    }
    // The app is declared before run because run is built from it and members are constructed in
    // declaration order.
    TabViewApp app;
    pal::test::AppRun run{app};
    CMDIChildWnd* child = nullptr;
    CDVTabView* tabView = nullptr;
    CDVTabCtrl::Defaults saved;
};

TEST_F(TabViewTest, EachPageOfTheDrawingIsATabAndTheChosenOnesViewIsActive) {
    // The sample's sheet plus the two pages added in SetUp make three pages.
    ASSERT_EQ(tabView->GetPageCount(), 3);
    auto& tabs = tabView->GetTabCtrl();
    auto* drawing = dynamic_cast<CDvw32Doc*>(tabView->GetDocument());
    const std::wstring sheetName = drawing->Cont2D()->GetPages()[0].name;
    // The sample's sheet may have no name of its own, in which case it is expected to be numbered
    // "Sheet 1".
    EXPECT_EQ(tabs.GetItemText(0), sheetName.empty() ? L"Sheet 1" : sheetName);
    EXPECT_EQ(tabs.GetItemText(1), L"Model");
    EXPECT_EQ(tabs.GetItemText(2), L"Sheet 2") << "sheets without a name are numbered among the sheets";
    for (int page = 0; page < 3; ++page)
        EXPECT_EQ(dynamic_cast<CDVView*>(tabView->GetPageView(page))->GetParentPage(), page);

    // From the last page, the sheet of the sample is chosen with the mouse, as a person would.
    ASSERT_TRUE(tabView->SelectPage(2));
    // Pages are numbered 0 to 2, so selecting page 3 is refused.
    EXPECT_FALSE(tabView->SelectPage(3));
    // The centre of tab 0 is turned into screen coordinates because the click is sent as real
    // mouse input at a screen point.
    CPoint at = tabs.GetItemRect(0).CenterPoint();
    tabs.ClientToScreen(&at);
    pal::test::click(at);
    run.pump();
    EXPECT_EQ(tabView->GetActivePage(), 0);
    // Choosing a tab also moves the drawing's current page, not only the tab view's active page.
    EXPECT_EQ(drawing->Cont2D()->GetCurrentPage(), 0);
    EXPECT_EQ(child->GetActiveView(), tabView->GetPageView(0)) << "commands go to the page that shows";
    EXPECT_TRUE(tabView->GetPageView(0)->IsWindowVisible());
    EXPECT_FALSE(tabView->GetPageView(2)->IsWindowVisible());

    ASSERT_TRUE(pal::test::keepSnapshot(app.m_pMainWnd->m_hWnd, "tab-view-sample-drawing"));
    // The drawing's paper in the page view, the strip below it.
    const auto picture = pal::test::snapshot(tabView->m_hWnd, true);
    CRect view, strip;
    tabView->GetPageView(0)->GetWindowRect(&view);
    tabs.GetWindowRect(&strip);
    // Both rectangles are converted into the tab view's client coordinates so that their edges can
    // be compared.
    tabView->ScreenToClient(&view);
    tabView->ScreenToClient(&strip);
    EXPECT_EQ(strip.top, view.bottom) << "the tabs lie under the page";
    // The centre of the page view is expected to show the white paper of the drawing.
    EXPECT_EQ(picture.pixel(view.CenterPoint().x, view.CenterPoint().y), RGB(255, 255, 255));
}

TEST_F(TabViewTest, TheStripMovesAndHidesWithTheProgramsSettings) {
    // With these defaults the strip is expected above the page; UpdateAllTabViews applies them to
    // views that already exist.
    CDVTabCtrl::SetDefaults({true, true});
    CDVTabView::UpdateAllTabViews();
    CRect view, strip;
    tabView->GetPageView(0)->GetWindowRect(&view);
    tabView->GetTabCtrl().GetWindowRect(&strip);
    EXPECT_EQ(strip.bottom, view.top) << "on top";

    // A drawing of one page shows no strip when the settings say so.
    auto* drawing = dynamic_cast<CDvw32Doc*>(tabView->GetDocument());
    // The drawing is cut down to its first page before the defaults change, so the single-page
    // rule is what gets tested.
    drawing->Cont2D()->SetPages({drawing->Cont2D()->GetPages()[0]});
    CDVTabCtrl::SetDefaults({false, false});
    // The views re-read the pages and defaults only after this update and the pump.
    drawing->UpdateAllViews(nullptr);
    run.pump();
    EXPECT_EQ(tabView->GetPageCount(), 1);
    EXPECT_FALSE(tabView->GetTabCtrl().IsWindowVisible());
    CRect client;
    tabView->GetClientRect(&client);
    tabView->GetPageView(0)->GetWindowRect(&view);
    EXPECT_EQ(view.Height(), client.Height()) << "the page takes the whole view";
}

} // namespace

namespace {

TEST_F(TabViewTest, RulersFrameThePagesAndThePageTabsCanBeHidden) {
    // The test starts from the strip below the page with no rulers, so "plain" is the page
    // rectangle with the tabs shown.
    CDVTabCtrl::SetDefaults({false, false});
    CDVTabView::UpdateAllTabViews();
    auto pageRect = [&] {
        CRect view;
        tabView->GetPageView(tabView->GetActivePage())->GetWindowRect(&view);
        tabView->ScreenToClient(&view);
        return view;
    };
    CRect client;
    tabView->GetClientRect(&client);
    const CRect plain = pageRect();
    const int ruler = CDVTabView::GetRulerSize();

    struct Case {
        bool rulers;
        bool tabs;
        CRect pages;
    };
    // The strip's height is whatever lies below the page; it must be positive, or the cases could
    // not tell shown tabs from hidden ones.
    const int strip = client.bottom - plain.bottom;
    ASSERT_GT(strip, 0);
    // Rulers push the page's left and top edges in by one ruler size; hiding the tabs lets the
    // page reach the bottom of the client area.
    const Case cases[] = {
        {false, true, plain},
        {true, true, CRect(plain.left + ruler, plain.top + ruler, plain.right, plain.bottom)},
        {true, false, CRect(client.left + ruler, client.top + ruler, client.right, client.bottom)},
        {false, false, client},
    };
    for (const Case& c : cases) {
        // std::to_string on a bool gives "0" or "1", so each case is traced as "rulers,tabs"
        // digits, for example "10".
        SCOPED_TRACE(std::to_string(c.rulers) + std::to_string(c.tabs));
        tabView->ShowRulers(c.rulers);
        tabView->ShowPageTabs(c.tabs);
        run.pump();
        EXPECT_EQ(tabView->AreRulersShown(), c.rulers);
        EXPECT_EQ(tabView->ArePageTabsShown(), c.tabs);
        EXPECT_EQ(pageRect(), c.pages);
        EXPECT_EQ(tabView->GetTabCtrl().IsWindowVisible() != FALSE, c.tabs);
    }
    tabView->ShowRulers(true);
    tabView->ShowPageTabs(true);
    // Every child is repainted synchronously, so the snapshot shows the rulers and not stale
    // pixels.
    tabView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    run.pump();
    ASSERT_TRUE(pal::test::keepSnapshot(app.m_pMainWnd->m_hWnd, "tab-view-rulers"));
    // The rulers' band is painted, the corner too.
    const auto picture = pal::test::snapshot(tabView->m_hWnd, true);
    // The point at half a ruler in from the top-left corner lies where both rulers meet, and it is
    // expected to be painted something other than white.
    EXPECT_NE(picture.pixel(ruler / 2, ruler / 2), RGB(255, 255, 255));
    tabView->ShowRulers(false);
}

} // namespace
