// DravikCad on a real X11 display: the View list of the technical-requirements pane drops with its
// first entry, "Active view", in sight above the choice, and a click on that first row chooses it.
#include "x11_program_fixture.h"

namespace {

using namespace dvapp::test::x11;

// From the main window's top-left corner in the ribbon layout: the View tab, its "Technical
// requirements" button, and in the pane that opens at the bottom the View list's arrow.
constexpr POINT kViewListViewTab{158, 50};
constexpr POINT kViewListPaneButton{25, 77};
constexpr POINT kViewListArrow{786, 759};

class RequirementsViewListOnX11 : public ProgramOnX11 {
protected:
    void click(Window main, POINT at) {
        const RECT window = onScreen(main);
        pal::test::clickAt(dpy_, window.left + at.x, window.top + at.y);
    }
    // Drops the View list by its arrow; the list, 0 when it does not drop.
    Window drop(Window main) {
        const std::vector<Window> before = topLevel();
        click(main, kViewListArrow);
        Window list = 0;
        return eventually([&] { return (list = newPopup(before)) != 0; }) ? list : 0;
    }
    // The top of the chosen row in the dropped list: the first row down its right part, clear of
    // the texts, that is not the list's ground; -1 for none.
    int chosenRowTop(Window list) {
        pal::gdi::Surface shown;
        eventually([&] {
            const pal::gdi::Surface first = pictureOf(list);
            shown = pictureOf(list);
            return shown && pal::test::differingPixels(first, shown) == 0;
        });
        if (!shown)
            return -1;
        const int x = shown.width() - 25;
        const std::uint32_t ground = shown.pixel(x, shown.height() - 4);
        for (int y = 2; y < shown.height() - 4; ++y)
            if (shown.pixel(x, y) != ground)
                return y;
        return -1;
    }
    bool closed(Window list) {
        return eventually([&] {
            const std::vector<Window> now = topLevel();
            return std::find(now.begin(), now.end(), list) == now.end();
        });
    }
};

// "All views" is chosen at first: the list drops with "Active view" above it in sight, and a click
// on that first row chooses it, which the list then shows chosen.
TEST_F(RequirementsViewListOnX11, TheDroppedListShowsActiveViewAboveTheChoiceAndItsFirstRowChoosesIt) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    click(main, kViewListViewTab);
    const pal::gdi::Surface ribbon = pictureOf(main);
    click(main, kViewListPaneButton);
    ASSERT_TRUE(eventually([&] { return pal::test::differingPixels(ribbon, pictureOf(main)) > 0; }))
        << "the requirements pane opens";

    Window list = drop(main);
    ASSERT_NE(list, 0u) << "the View list drops";
    ASSERT_TRUE(keepPicture(list, "x11-requirements-view-list"));
    EXPECT_GT(chosenRowTop(list), 8) << "a row stands above the chosen one";
    const RECT dropped = onScreen(list);
    pal::test::clickAt(dpy_, dropped.left + 30, dropped.top + 6);
    ASSERT_TRUE(closed(list)) << "the pick closes the list";

    list = drop(main);
    ASSERT_NE(list, 0u);
    EXPECT_LE(chosenRowTop(list), 4) << "the first row is chosen now";
    ASSERT_TRUE(keepPicture(list, "x11-requirements-view-list-active"));
    keys({XK_Escape});
    EXPECT_TRUE(closed(list));
}

} // namespace
