// Panes and menus a person reads at a glance, on a real X11 display with a window manager, driven
// only by keys and the pointer: an empty Messages pane says so.
#include "x11_program_fixture.h"

#include <X11/extensions/XTest.h>

namespace {

using namespace dvapp::test::x11;

class AtRestClassicOnX11 : public ClassicProgramOnX11 {};

// In the classic layout, once the Messages pane shares the lower left with the Variables pane,
// from the main window's top-left corner: the top of its body, where the Variables pane has its
// headings and first rows, and the band across its middle.
constexpr RECT kMessagesTop{10, 770, 290, 800};
constexpr RECT kMessagesMiddle{10, 820, 290, 850};

// A drawing without errors, its Messages pane opened from the View menu: the pane says in a line
// of text that there are none, rather than showing a blank white list.
TEST_F(AtRestClassicOnX11, AnEmptyMessagesPaneSaysSo) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    const std::vector<Window> shown = topLevel();
    keys({XK_Alt_L, XK_v});
    ASSERT_TRUE(eventually([&] { return newPopup(shown) != 0; })) << "Alt, V opens the View menu";
    // Messages is the tenth entry, after the seven bars and two panes.
    for (int i = 0; i < 9; ++i)
        keys({XK_Down});
    keys({XK_Return});
    ASSERT_TRUE(eventually([&] { return newPopup(shown) == 0; })) << "the menu closes";
    const auto inkIn = [](const pal::gdi::Surface& picture, const RECT& r) {
        int ink = 0;
        for (int y = r.top; picture && y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                ink += (picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        return ink;
    };
    // The pane shows (nothing at the top of its body) with a line of text in its middle.
    const auto written = [&] {
        const pal::gdi::Surface now = pictureOf(main);
        return now && inkIn(now, kMessagesTop) == 0 && inkIn(now, kMessagesMiddle) > 20;
    };
    EXPECT_TRUE(eventually(written)) << "see x11-messages-pane-empty.png";
    EXPECT_TRUE(keepPicture(main, "x11-messages-pane-empty"));
}

} // namespace
