// The ribbon page of DravikCad's customise sheet on a real X11 display, driven with the mouse as a
// person drives it: a command carried from the command tree into a group and a group carried to
// another tab, then OK, and the live ribbon shows both.
#include "x11_program_fixture.h"

namespace {

using namespace dvapp::test::x11;

class RibbonPageOnX11 : public ProgramOnX11 {
protected:
    // Pressed at one point, carried in steps to another and released there, as a hand drags.
    void drag(POINT from, POINT to) {
        XTestFakeMotionEvent(dpy_, 0, from.x, from.y, CurrentTime);
        XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
        XSync(dpy_, False);
        for (int step = 1; step <= 10; ++step) {
            XTestFakeMotionEvent(dpy_, 0, from.x + (to.x - from.x) * step / 10,
                                 from.y + (to.y - from.y) * step / 10, CurrentTime);
            XSync(dpy_, False);
        }
        XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
        XSync(dpy_, False);
    }
    // How many pixels of `area` two pictures show differently.
    static int changedIn(const pal::gdi::Surface& a, const pal::gdi::Surface& b, RECT area) {
        int changed = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                changed += a.pixel(x, y) != b.pixel(x, y);
        return changed;
    }
};

// From the sheet window's top-left corner: the plus of the ribbon tree's first tab (Home), the
// File category's last command (Exit), the Home tab's last group (Help) once Home is open, the 2D
// tab's row once Exit has joined Help (Help open beneath it), and OK.
constexpr POINT kHomePlus{443, 110};
constexpr POINT kHomeRow{506, 110};
constexpr POINT kExitCommand{72, 304};
constexpr POINT kHelpGroup{520, 182};
constexpr POINT kTabBelowOpenHelp{498, 308};
constexpr POINT kOk{524, 497};
// Rows of the ribbon tree well below its first tabs, from the sheet's corner: every step below
// moves them (rows open above them or leave), while a row's selection, a drop mark on the way or
// the area a closed menu leaves to be painted again lie outside.
constexpr RECT kLowerRibbonRows{455, 330, 720, 395};
// The ribbon's band of buttons, from the main window's top-left corner.
constexpr RECT kRibbonBand{0, 75, 1000, 165};
// The ribbon's second tab (2D), from the same corner.
constexpr POINT kSecondTab{153, 50};

TEST_F(RibbonPageOnX11, ACommandAndAGroupCarriedWithTheMouseShowOnTheLiveRibbonAfterOk) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(keepPicture(main, "x11-ribbon-page-main-before"));
    const pal::gdi::Surface mainBefore = pictureOf(main);
    const RECT at = onScreen(main);
    const std::vector<Window> shown = topLevel();
    // A right click on the Home tab's caption offers to customise that tab.
    const POINT homeTab{at.left + 120, at.top + 40};
    pal::test::clickAt(dpy_, homeTab.x, homeTab.y, 3);
    Window menu = 0;
    ASSERT_TRUE(eventually([&] { return (menu = newPopup(shown)) != 0; }))
        << "a right click opens the ribbon's menu";
    ASSERT_TRUE(keepPicture(DefaultRootWindow(dpy_), "x11-ribbon-page-context-menu"));
    // The menu's second item customises the tab.
    const RECT menuAt = onScreen(menu);
    pal::test::clickAt(dpy_, menuAt.left + 60, menuAt.top + 37);
    Window sheet = 0;
    ASSERT_TRUE(eventually([&] { return (sheet = titled("Customize")) != 0 && focused() == sheet; }))
        << "Customize this tab opens the sheet on its ribbon page";
    ASSERT_TRUE(keepPicture(sheet, "x11-ribbon-page-opened"));
    const RECT sheetAt = onScreen(sheet);
    const auto onSheet = [&](POINT p) { return POINT{sheetAt.left + p.x, sheetAt.top + p.y}; };
    // The step has been taken and drawn: the lower rows moved, and two looks agree on them.
    const auto settledChange = [&](const pal::gdi::Surface& before) {
        return eventually([&] {
            const pal::gdi::Surface first = pictureOf(sheet), second = pictureOf(sheet);
            return first && second && changedIn(before, first, kLowerRibbonRows) > 0 &&
                   changedIn(first, second, kLowerRibbonRows) == 0;
        });
    };

    // A tab's own menu in the ribbon tree, looked at, and Escape closes only the menu.
    const std::vector<Window> withSheet = topLevel();
    pal::test::clickAt(dpy_, onSheet(kHomeRow).x, onSheet(kHomeRow).y, 3);
    ASSERT_TRUE(eventually([&] { return newPopup(withSheet) != 0; }))
        << "a right click on a tab opens its menu";
    ASSERT_TRUE(keepPicture(DefaultRootWindow(dpy_), "x11-ribbon-page-tab-menu"));
    keys({XK_Escape});
    ASSERT_TRUE(eventually([&] { return newPopup(withSheet) == 0 && titled("Customize") == sheet; }));

    pal::gdi::Surface before = pictureOf(sheet);
    pal::test::clickAt(dpy_, onSheet(kHomePlus).x, onSheet(kHomePlus).y);
    ASSERT_TRUE(settledChange(before)) << "the plus opens the Home tab on its groups";
    ASSERT_TRUE(keepPicture(sheet, "x11-ribbon-page-home-open"));

    before = pictureOf(sheet);
    drag(onSheet(kExitCommand), onSheet(kHelpGroup));
    ASSERT_TRUE(settledChange(before)) << "Exit dropped on the Help group joins it";
    ASSERT_TRUE(keepPicture(sheet, "x11-ribbon-page-command-dropped"));

    before = pictureOf(sheet);
    drag(onSheet(kHelpGroup), onSheet(kTabBelowOpenHelp));
    ASSERT_TRUE(settledChange(before)) << "the Help group dropped on the 2D tab moves there";
    ASSERT_TRUE(keepPicture(sheet, "x11-ribbon-page-group-dropped"));

    pal::test::clickAt(dpy_, onSheet(kOk).x, onSheet(kOk).y);
    ASSERT_TRUE(eventually([&] { return titled("Customize") == 0 && focused() == main; }))
        << "OK closes the sheet";
    ASSERT_TRUE(keepPicture(main, "x11-ribbon-page-main-after"));
    const pal::gdi::Surface mainAfter = pictureOf(main);
    ASSERT_TRUE(mainAfter);
    EXPECT_GT(changedIn(mainBefore, mainAfter, kRibbonBand), 0)
        << "the Home tab no longer shows its Help group";
    // The 2D tab now ends with the Help group, Exit among its buttons.
    pal::test::clickAt(dpy_, at.left + kSecondTab.x, at.top + kSecondTab.y);
    ASSERT_TRUE(eventually([&] { return pal::test::differingPixels(mainAfter, pictureOf(main)) > 0; }))
        << "a click on 2D shows its groups";
    EXPECT_TRUE(keepPicture(main, "x11-ribbon-page-main-2d"));
}

} // namespace
