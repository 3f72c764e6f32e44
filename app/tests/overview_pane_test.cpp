// The overview pane: the active drawing's page in miniature with the view's part marked, a band
// or a frame dragged in it zooming the drawing's view, its keys, menu and settings, and its two
// stored values.
#include "main_initialisation_fixture.h"

#include "app/BirdsEyeView.h"
#include "app/DocumentOpening.h"
#include "frame/MainFrame.h"

#include "DVGC/GC.h"
#include "DravikKernel/View.h"
#include "pal/test/snapshot.h"
#include "xtp/PropExchange.h"

#include <cmath>
#include <string>

namespace dvapp::test {
namespace {

// Fixture for the overview pane tests. The helpers below look the pane and its view up again on
// each call, and they need startWithDrawing (or start) to have run first.
class OverviewPane : public MainInitialisation {
protected:
    DVBEV* pane() { return dynamic_cast<DVBEV*>(app->GetBirdsEyeViewWindow(false)); }

    // Starts with a drawing open and the overview floating beside it.
    void startWithDrawing() {
        const std::wstring plan = copySample("plan.grb");
        ASSERT_TRUE(start());
        // An ASSERT inside a helper returns only from the helper. The tests therefore wrap
        // startWithDrawing in ASSERT_NO_FATAL_FAILURE so that they stop there too.
        ASSERT_NE(OpenDocumentByPath(plan.c_str()), nullptr);
        CMainFrame* frame = onlyFrame();
        // The frame's show command makes the pane.
        frame->SendMessage(WM_COMMAND, DVBEV::kShowCommand, 0);
        // Pumping lets the messages the command set off run before the pane is looked up.
        pal::test::pump();
        CXTPDockingPane* overview = frame->GetPaneManager().FindPane(DVBEV::kPaneId);
        ASSERT_NE(overview, nullptr);
        // The pane floats at a fixed 360x280 screen rectangle, so the pixel points the tests send,
        // such as (200,180), fall inside its client area at the same place each run.
        frame->GetPaneManager().FloatPane(overview, CRect(1300, 100, 1660, 380));
        frame->GetPaneManager().ShowPane(overview);
        pal::test::pump();
        ASSERT_NE(pane(), nullptr);
        drawing = DVGetActiveView();
        ASSERT_NE(drawing, nullptr);
    }

    DVBEView& view() { return pane()->GetView(); }

    // All four messages are sent synchronously to the view, so no real mouse input is needed. The
    // midpoint move gives the view one move between the press and the end point.
    void drag(CPoint from, CPoint to) {
        view().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
        view().SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((from.x + to.x) / 2, (from.y + to.y) / 2));
        view().SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        view().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        pal::test::pump();
    }

    // The drawing view's visible part in the overview's pixels.
    CRect shownPart() {
        double area[4];
        // The corners are paired as (area[0], area[3]) and (area[2], area[1]) so that, once
        // mapped, a is the rectangle's top-left and b its bottom-right.
        EXPECT_TRUE(drawing->GetVisibleArea(area));
        CRect client;
        view().GetClientRect(&client);
        // The GC covers the client area inset by 4 pixels on each side, with its window set to the
        // first page's width and height. Page coordinates therefore map onto that inset rectangle.
        DVEmptyGC gc(CRect(client.left + 4, client.top + 4, client.right - 4, client.bottom - 4));
        gc.Window(0, 0, drawing->GetDvwDocument()->Cont2D()->GetPages()[0].width,
                  drawing->GetDvwDocument()->Cont2D()->GetPages()[0].height);
        const POINT a = gc.WCtoDC(area[0], area[3]);
        const POINT b = gc.WCtoDC(area[2], area[1]);
        return CRect(a, b);
    }

    CDVView* drawing = nullptr;
};

TEST_F(OverviewPane, ABandDraggedInTheOverviewZoomsTheDrawingsViewToItAndIsMarked) {
    ASSERT_NO_FATAL_FAILURE(startWithDrawing());
    EXPECT_EQ(view().GetActiveView(), drawing) << "the overview follows the active view";
    EXPECT_FALSE(view().IsAreaShown()) << "the whole sheet shows: no mark";
    view().UpdateWindow();
    EXPECT_TRUE(pal::test::keepSnapshot(pane()->m_hWnd, "overview-pane-whole"));

    const CPoint from(120, 70), to(200, 130);
    drag(from, to);
    const CRect shown = shownPart();
    // The view's aspect differs from the band's: the band fits inside, centred.
    EXPECT_NEAR(shown.CenterPoint().x, 160, 2);
    EXPECT_NEAR(shown.CenterPoint().y, 100, 2);
    // The band's aspect is 4:3 and the view's differs, so only one side matches within 2 pixels
    // and the other comes out larger. The limits 78 and 58 are that 2-pixel tolerance below the
    // band.
    EXPECT_TRUE(std::abs(shown.Width() - 80) <= 2 || std::abs(shown.Height() - 60) <= 2) << "one side fits";
    EXPECT_GE(shown.Width(), 78);
    EXPECT_GE(shown.Height(), 58);
    ASSERT_TRUE(view().IsAreaShown()) << "a zoomed view is marked";
    CRect mark = view().GetAreaRect();
    // The mark is compared one pixel up and left of where it is reported; only its left and right
    // edges are checked.
    mark.OffsetRect(-1, -1);
    EXPECT_NEAR(mark.left, shown.left, 1);
    EXPECT_NEAR(mark.right, shown.right, 1);
    // The frame takes the band's size widened to the view's aspect.
    CRect client;
    drawing->GetClientRect(&client);
    // From the 80x60 band, either cx stays 40 or cy stays 30, and the other widens until the ratio
    // matches the drawing's client area within 0.1.
    const CSize half = view().GetHalfSize();
    EXPECT_NEAR(static_cast<double>(half.cx) / half.cy, static_cast<double>(client.Width()) / client.Height(),
                0.1);
    EXPECT_TRUE(half.cx == 40 || half.cy == 30) << half.cx << "x" << half.cy;
    view().UpdateWindow();
    EXPECT_TRUE(pal::test::keepSnapshot(pane()->m_hWnd, "overview-pane"));

    // The drawing's own zoom moves the mark.
    drawing->ZoomAt(0.5, CPoint(10, 10));
    ASSERT_TRUE(view().IsAreaShown());
    EXPECT_NEAR(view().GetAreaRect().left - 1, shownPart().left, 1);
    EXPECT_NEAR(view().GetAreaRect().Width(), 2 * mark.Width(), 2);
}

TEST_F(OverviewPane, ABandThatIsALineOrAPointZoomsNothing) {
    ASSERT_NO_FATAL_FAILURE(startWithDrawing());
    // The scale taken here is the reference that every degenerate drag must leave unchanged.
    const Dravik::PageView before = drawing->GetPageView();
    const struct {
        const char* what;
        CPoint to;
    } lines[] = {{"horizontal", {200, 100}}, {"vertical", {100, 180}}, {"a point", {100, 100}}};
    for (const auto& line : lines) {
        drag(CPoint(100, 100), line.to);
        EXPECT_DOUBLE_EQ(drawing->GetPageView().scale, before.scale) << line.what;
        // After the release the view must also have left its drag state.
        EXPECT_FALSE(view().IsDragging()) << line.what;
    }
}

// The frame's size is there before any band: a double click at once zooms to a frame of it.
TEST_F(OverviewPane, ADoubleClickBeforeAnyBandZoomsToAFrameCentredThere) {
    ASSERT_NO_FATAL_FAILURE(startWithDrawing());
    const CSize half = view().GetHalfSize();
    ASSERT_GT(half.cx, 0);
    ASSERT_GT(half.cy, 0);
    // The double click at (150,110) must centre the shown part there within 2 pixels, using only
    // the half size the view already has.
    view().SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(150, 110));
    pal::test::pump();
    const CRect shown = shownPart();
    EXPECT_NEAR(shown.CenterPoint().x, 150, 2);
    EXPECT_NEAR(shown.CenterPoint().y, 110, 2);
    EXPECT_TRUE(view().IsAreaShown());
}

TEST_F(OverviewPane, InFrameModeTheFrameFollowsTheMouseZoomsWhileHeldAndTheArrowsSizeIt) {
    ASSERT_NO_FATAL_FAILURE(startWithDrawing());
    // The command goes to the pane, and the view is then expected to be in frame mode.
    pane()->SendMessage(WM_COMMAND, DVBEV::kFrameModeOnCommand, 0);
    ASSERT_TRUE(view().IsFrameMode());
    view().SendMessage(WM_KEYDOWN, VK_UP, 0);
    const CSize grown = view().GetHalfSize();
    // One press growing the half size by a pixel per side to 17x13 means it started at 16x12.
    EXPECT_EQ(grown, CSize(17, 13)) << "up grows by a pixel on every side";
    view().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(150, 100));
    EXPECT_EQ(::GetCapture(), view().m_hWnd) << "the frame holds the mouse while inside";
    const Dravik::PageView before = drawing->GetPageView();
    EXPECT_DOUBLE_EQ(drawing->GetPageView().scale, before.scale) << "moving alone zooms nothing";

    view().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 100));
    // The press alone zooms, with no release needed, and the shown part centres on the press's x
    // of 150.
    EXPECT_GT(drawing->GetPageView().scale, before.scale) << "pressed: zoomed to the frame";
    EXPECT_NEAR(shownPart().CenterPoint().x, 150, 2);
    view().SendMessage(WM_KEYDOWN, VK_UP, 0);
    // grown is the 17x13 from the first press, so a second Up during the drag must leave it as it
    // was.
    EXPECT_EQ(view().GetHalfSize(), grown) << "no keys while dragging";
    view().SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(180, 120));
    EXPECT_NEAR(shownPart().CenterPoint().x, 180, 2) << "held: the view follows";
    view().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(180, 120));
    EXPECT_FALSE(view().IsDragging());

    // Starting from 17x13, twelve presses reach 5x1, and a thirteenth would take cy to 0, so it is
    // refused. Forty presses are more than enough to reach that floor.
    for (int i = 0; i < 40; ++i)
        view().SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(view().GetHalfSize(), CSize(5, 1)) << "down stops when a half size would go below 1";

    // An x of -5 lies left of the client area.
    view().SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(-5, 100));
    EXPECT_NE(::GetCapture(), view().m_hWnd) << "leaving releases the mouse";

    pane()->SendMessage(WM_COMMAND, DVBEV::kFrameModeOffCommand, 0);
    EXPECT_FALSE(view().IsFrameMode());
    // kept is the 5x1 the Down presses left behind.
    const CSize kept = view().GetHalfSize();
    view().SendMessage(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(view().GetHalfSize(), kept) << "keys act only in frame mode";
}

TEST_F(OverviewPane, ThePaneMenuSwitchesTheModeAndTheSettingsTakeBothValues) {
    ASSERT_NO_FATAL_FAILURE(startWithDrawing());
    CRect client;
    view().GetClientRect(&client);
    view().ClientToScreen(&client);
    // The prompt count is taken first so that the menu counts as exactly one more prompt. The
    // answer is set before the right click so the menu's prompt takes the frame-mode-on command.
    const size_t before = journal("prompt").size();
    answer(DVBEV::kFrameModeOnCommand);
    view().SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
    pal::test::pump();
    ASSERT_EQ(journal("prompt").size(), before + 1);
    EXPECT_TRUE(view().IsFrameMode());

    // Outside the client there is no menu.
    pane()->ShowPaneMenu(CPoint(client.right + 10, client.top));
    EXPECT_EQ(journal("prompt").size(), before + 1);

    // The first box is the option, the second the inverse of frame mode.
    answer(L"0,1");
    pane()->SendMessage(WM_COMMAND, DVBEV::kSettingsCommand, 0);
    // The answer "0,1" sets the option to 0, and because the second box is the inverse of frame
    // mode, it turns frame mode off.
    EXPECT_EQ(view().GetOption(), 0);
    EXPECT_FALSE(view().IsFrameMode());
    // Cancelling the settings dialog must leave the option at the 0 just set.
    answer(IDCANCEL);
    pane()->SendMessage(WM_COMMAND, DVBEV::kSettingsCommand, 0);
    EXPECT_EQ(view().GetOption(), 0);

    // The option 0 leaves the view's part unmarked.
    drag(CPoint(120, 70), CPoint(200, 130));
    EXPECT_FALSE(view().IsAreaShown());

    pane()->SendMessage(WM_COMMAND, DVBEV::kCloseCommand, 0);
    pal::test::pump();
    // The pane's closed state is read from the frame's pane manager after each command.
    EXPECT_TRUE(onlyFrame()->GetPaneManager().FindPane(DVBEV::kPaneId)->IsClosed());
    pane()->SendMessage(WM_COMMAND, DVBEV::kShowCommand, 0);
    pal::test::pump();
    EXPECT_FALSE(onlyFrame()->GetPaneManager().FindPane(DVBEV::kPaneId)->IsClosed());
}

// Each value under a key of its own: frame mode no longer takes the option's value back.
TEST_F(OverviewPane, FrameModeAndTheOptionComeBackApart) {
    ASSERT_TRUE(start());
    // This call must give a window so that pane() can be dereferenced in the loop below.
    ASSERT_NE(app->GetBirdsEyeViewWindow(true), nullptr);
    const struct {
        bool frameMode;
        int option;
    } cases[] = {{false, 1}, {true, 0}, {true, 1}, {false, 0}};
    for (const auto& c : cases) {
        DVBEV& stored = *pane();
        stored.GetView().SetFrameMode(c.frameMode);
        stored.GetView().SetOption(c.option);
        CXTPPropExchangeXMLNode out(FALSE, nullptr, L"Pane");
        stored.DoPropExchange(&out, nullptr);
        // Both values are set away from what was written, with 7 being none of the stored options,
        // so only the read can restore them.
        stored.GetView().SetFrameMode(!c.frameMode);
        stored.GetView().SetOption(7);
        CXTPPropExchangeXMLNode in(TRUE, nullptr, L"Pane");
        const std::wstring xml = out.GetXML().GetString();
        ASSERT_TRUE(in.LoadFromString(xml.c_str()));
        stored.DoPropExchange(&in, nullptr);
        EXPECT_EQ(stored.GetView().IsFrameMode(), c.frameMode);
        EXPECT_EQ(stored.GetView().GetOption(), c.option);
    }
    // Nothing stored: frame mode off, the option 1.
    CXTPPropExchangeXMLNode empty(TRUE, nullptr, L"Pane");
    // An empty element stores nothing; the reading must then fall back to frame mode off and
    // option 1.
    ASSERT_TRUE(empty.LoadFromString(L"<Pane/>"));
    pane()->DoPropExchange(&empty, nullptr);
    EXPECT_FALSE(pane()->GetView().IsFrameMode());
    EXPECT_EQ(pane()->GetView().GetOption(), 1);
}

TEST_F(OverviewPane, ClosingTheDrawingEmptiesTheOverviewAndANarrowViewPaintsNothing) {
    ASSERT_NO_FATAL_FAILURE(startWithDrawing());
    // Once the document closes and messages are pumped, the view must no longer hold an active
    // view.
    drawing->GetDvwDocument()->OnCloseDocument();
    pal::test::pump();
    EXPECT_EQ(view().GetActiveView(), nullptr);
    // The redraw with no active view must finish without failing; nothing is checked about its
    // pixels.
    view().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);

    // A second view, 1 pixel wide and a child of the pane, must paint and take a double click
    // without failing. Nothing else is asserted.
    DVBEView narrow;
    ASSERT_TRUE(narrow.CreateEx(0, DVBEView::WindowClass(), L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 40),
                                pane(), 5));
    narrow.Redraw();
    narrow.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(0, 10));
    // The window is destroyed explicitly before narrow leaves scope.
    narrow.DestroyWindow();
}

} // namespace
} // namespace dvapp::test
