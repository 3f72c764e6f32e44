// The trackbar: its range, position and steps, the keys and the mouse that move it, what it tells
// its parent (the recorder names the trackbar's WM_HSCROLL codes by the scroll bar's codes of the
// same values: TB_LINEUP is SB_LINEUP ... TB_ENDTRACK is SB_ENDSCROLL), and how it looks.
#include "notifications.h"

#include "pal/test/snapshot.h"

#include <gtest/gtest.h>

#include <functional>

namespace controlstest {
namespace {

class TrackbarTest : public ControlTest {
public:
    void SetUp() override {
        ControlTest::SetUp();
        const INITCOMMONCONTROLSEX init{sizeof init, ICC_BAR_CLASSES};
        ASSERT_TRUE(InitCommonControlsEx(&init));
        // The trackbar gets id 7, which is why every recorded line below starts with "7:".
        bar = make(TRACKBAR_CLASSW, L"", WS_TABSTOP, {10, 10, 226, 40}, 7);
    }
    int pos() const { return static_cast<int>(SendMessageW(bar, TBM_GETPOS, 0, 0)); }
    // The centre of the thumb rectangle is in the bar's client coordinates. It is used for presses
    // and drags, and its row guides the scan in the drawing test.
    POINT thumbCentre() const {
        RECT r{};
        SendMessageW(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&r));
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    HWND bar = nullptr;
};

// Setting the position clamps it to the range: 400 becomes 100 and -5 becomes 0. The page and line
// sizes answer with the sizes they replace, 20 and 1 here. Raising the minimum to 10 pulls
// position 0 up to 10, and lowering the maximum to 50 leaves 10 as it is.
TEST_F(TrackbarTest, RangePositionAndStepsAnswerAsSet) {
    const struct {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT answer;
        int pos;
    } steps[] = {
        {"range", TBM_SETRANGE, TRUE, MAKELPARAM(0, 100), 0, 0},
        {"position", TBM_SETPOS, TRUE, 37, 0, 37},
        {"past the end", TBM_SETPOS, TRUE, 400, 0, 100},
        {"below the start", TBM_SETPOS, TRUE, -5, 0, 0},
        {"page", TBM_SETPAGESIZE, 0, 25, 20, 0},
        {"line", TBM_SETLINESIZE, 0, 5, 1, 0},
        {"narrower range pulls the position in", TBM_SETRANGEMIN, TRUE, 10, 0, 10},
        {"upper end", TBM_SETRANGEMAX, TRUE, 50, 0, 10},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(SendMessageW(bar, s.message, s.wParam, s.lParam), s.answer) << s.name;
        EXPECT_EQ(pos(), s.pos) << s.name;
    }
    EXPECT_EQ(SendMessageW(bar, TBM_GETRANGEMIN, 0, 0), 10);
    EXPECT_EQ(SendMessageW(bar, TBM_GETRANGEMAX, 0, 0), 50);
    EXPECT_EQ(SendMessageW(bar, TBM_GETPAGESIZE, 0, 0), 25);
    EXPECT_EQ(SendMessageW(bar, TBM_GETLINESIZE, 0, 0), 5);
    // DLGC_WANTARROWS lets a dialog pass the arrow keys to the bar instead of using them to move
    // the focus.
    EXPECT_EQ(SendMessageW(bar, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
    // The recorder logged nothing for any step, so programmatic changes do not notify the parent.
    EXPECT_TRUE(log.empty()) << "setting from the program tells the parent nothing";
}

TEST_F(TrackbarTest, KeysAndPressesMoveTheThumbAndTellTheParent) {
    SendMessageW(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendMessageW(bar, TBM_SETPOS, TRUE, 50);
    SetFocus(bar);
    // The focus change and the setup may have logged lines; they are dropped so the first case
    // compares only its own.
    take();
    // The cases share one bar and run in order, each starting where the last one stopped: 50, 51,
    // 50, then 70 after one page of 20, 50, 100, still 100, 0, 20 after a press one page on, and
    // finally 16.
    const struct {
        const char* name;
        std::function<void(TrackbarTest&)> act;
        Log heard;
        // A press left of the thumb at 20 would page back to 0, but the bar stops at the value
        // under the pointer, 16. Both presses are still reported as a page.
        int pos;
    } cases[] = {
        {"right arrow",
         [](TrackbarTest& t) { t.press(VK_RIGHT); },
         {"7:WM_HSCROLL SB_LINEDOWN", "7:WM_HSCROLL SB_ENDSCROLL"},
         51},
        {"up arrow goes back",
         [](TrackbarTest& t) { t.press(VK_UP); },
         {"7:WM_HSCROLL SB_LINEUP", "7:WM_HSCROLL SB_ENDSCROLL"},
         50},
        {"page down",
         [](TrackbarTest& t) { t.press(VK_NEXT); },
         {"7:WM_HSCROLL SB_PAGEDOWN", "7:WM_HSCROLL SB_ENDSCROLL"},
         70},
        {"page up",
         [](TrackbarTest& t) { t.press(VK_PRIOR); },
         {"7:WM_HSCROLL SB_PAGEUP", "7:WM_HSCROLL SB_ENDSCROLL"},
         50},
        {"end",
         [](TrackbarTest& t) { t.press(VK_END); },
         {"7:WM_HSCROLL SB_BOTTOM", "7:WM_HSCROLL SB_ENDSCROLL"},
         100},
        {"right at the end stays",
         [](TrackbarTest& t) { t.press(VK_RIGHT); },
         {"7:WM_HSCROLL SB_LINEDOWN", "7:WM_HSCROLL SB_ENDSCROLL"},
         100},
        {"home",
         [](TrackbarTest& t) { t.press(VK_HOME); },
         {"7:WM_HSCROLL SB_TOP", "7:WM_HSCROLL SB_ENDSCROLL"},
         0},
        {"a press near the far end moves one page",
         [](TrackbarTest& t) { t.clickAt(t.bar, 200, 15); },
         {"7:WM_HSCROLL SB_PAGEDOWN", "7:WM_HSCROLL SB_ENDSCROLL"},
         20},
        {"a press just left of the thumb stops where pressed",
         [](TrackbarTest& t) { t.clickAt(t.bar, t.thumbCentre().x - 8, 15); },
         {"7:WM_HSCROLL SB_PAGEUP", "7:WM_HSCROLL SB_ENDSCROLL"},
         16},
    };
    for (const auto& c : cases) {
        c.act(*this);
        EXPECT_EQ(take(), c.heard) << c.name;
        EXPECT_EQ(pos(), c.pos) << c.name;
    }
}

TEST_F(TrackbarTest, DraggingTheThumbTracksThenSetsThePosition) {
    SendMessageW(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    take();
    POINT start = thumbCentre();
    RECT channel{};
    SendMessageW(bar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    // The drag ends three quarters along the channel, which the range 0 to 100 maps to 75. That
    // value is reported first while tracking, then as the final position, before the end of the
    // scroll.
    POINT end{channel.left + (channel.right - channel.left) * 3 / 4, start.y};
    ClientToScreen(bar, &start);
    ClientToScreen(bar, &end);
    pal::test::mouseDown(start);
    pal::test::mouseMove(end);
    pal::test::mouseUp(end);
    pump();
    EXPECT_EQ(take(), (Log{"7:WM_HSCROLL SB_THUMBTRACK 75", "7:WM_HSCROLL SB_THUMBPOSITION 75",
                           "7:WM_HSCROLL SB_ENDSCROLL"}));
    EXPECT_EQ(pos(), 75);
    // Pressing the thumb also gave the bar the focus.
    EXPECT_EQ(GetFocus(), bar);
}

TEST_F(TrackbarTest, TheThumbIsDrawnWhereThePositionIs) {
    SendMessageW(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    // For each position the bar is repainted and photographed, and the scan looks along the row 4
    // pixels above the thumb's centre for the first highlight pixel.
    const auto thumbLeftEdge = [&](int at) {
        SendMessageW(bar, TBM_SETPOS, TRUE, at);
        pump();
        const auto picture = pal::test::snapshot(bar, true);
        const int y = thumbCentre().y - 4;
        // The thumb's light raised edge is the first highlight pixel on the row above the channel.
        for (int x = 0; x < 216; ++x) {
            if (picture.pixel(x, y) == GetSysColor(COLOR_3DHILIGHT))
                return x;
        }
        return -1;
    };
    const int left = thumbLeftEdge(0), middle = thumbLeftEdge(50), right = thumbLeftEdge(100);
    EXPECT_GE(left, 0);
    // The drawn thumb must move in step with the value. For example, edges at 5 and 205 allow a
    // middle edge from 103 to 107.
    EXPECT_NEAR(middle - left, (right - left) / 2, 2);
    EXPECT_GT(right, middle);
    // The parent's picture is kept for a person to look at; nothing reads it back.
    pal::test::keepSnapshot(parent, "trackbar");
}

} // namespace
} // namespace controlstest
