// The ribbon page of DravikCad's customise sheet on a real X11 display, driven with the mouse as a
// person drives it: a command carried from the command tree into a group and a group carried to
// another tab, then OK, and the live ribbon shows both; the page's other views and the menus of
// its items, looked at.
#include "x11_program_fixture.h"

namespace {

using namespace dvapp::test::x11;

class RibbonPageOnX11 : public ProgramOnX11 {
protected:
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
// File menu category's "Save as prototype", the Home tab's last group (Help) once Home is open, the
// second tab's row (View) once that command has joined Help (Help open beneath it), and OK.
constexpr POINT kHomePlus{443, 110};
constexpr POINT kHomeRow{506, 110};
constexpr POINT kSaveAsPrototypeCommand{72, 304};
constexpr POINT kHelpGroup{520, 182};
constexpr POINT kTabBelowOpenHelp{498, 326};
constexpr POINT kOk{618, 497};
// Rows of the ribbon tree well below its first tabs, from the sheet's corner: every step below
// moves them (rows open above them or leave), while a row's selection, a drop mark on the way or
// the area a closed menu leaves to be painted again lie outside.
constexpr RECT kLowerRibbonRows{455, 330, 720, 395};
// The ribbon's band of buttons, from the main window's top-left corner.
constexpr RECT kRibbonBand{0, 75, 1000, 165};
// The ribbon's second tab (View), from the same corner.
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
    drag(onSheet(kSaveAsPrototypeCommand), onSheet(kHelpGroup));
    ASSERT_TRUE(settledChange(before)) << "Save as prototype dropped on the Help group joins it";
    ASSERT_TRUE(keepPicture(sheet, "x11-ribbon-page-command-dropped"));

    before = pictureOf(sheet);
    drag(onSheet(kHelpGroup), onSheet(kTabBelowOpenHelp));
    ASSERT_TRUE(settledChange(before)) << "the Help group dropped on the View tab moves there";
    ASSERT_TRUE(keepPicture(sheet, "x11-ribbon-page-group-dropped"));

    pal::test::clickAt(dpy_, onSheet(kOk).x, onSheet(kOk).y);
    ASSERT_TRUE(eventually([&] { return titled("Customize") == 0 && focused() == main; }))
        << "OK closes the sheet";
    ASSERT_TRUE(keepPicture(main, "x11-ribbon-page-main-after"));
    const pal::gdi::Surface mainAfter = pictureOf(main);
    ASSERT_TRUE(mainAfter);
    EXPECT_GT(changedIn(mainBefore, mainAfter, kRibbonBand), 0)
        << "the Home tab no longer shows its Help group";
    // The View tab now ends with the Help group, Save as prototype among its buttons.
    pal::test::clickAt(dpy_, at.left + kSecondTab.x, at.top + kSecondTab.y);
    ASSERT_TRUE(eventually([&] { return pal::test::differingPixels(mainAfter, pictureOf(main)) > 0; }))
        << "a click on View shows its groups";
    EXPECT_TRUE(keepPicture(main, "x11-ribbon-page-main-2d"));
}

// From the sheet window's top-left corner: the ribbon-view box, the plus of the Home tab's Help
// group once Home is open, and the first button of that group once it is open too.
constexpr POINT kViewBox{506, 62};
constexpr POINT kHelpPlus{462, 182};
constexpr POINT kHelpFirstButton{540, 200};

// The menus of a group and of a control, and the page's three other views, each looked at.
TEST_F(RibbonPageOnX11, TheOtherViewsAndTheMenusOfAGroupAndAControlShow) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const Window sheet = openCustomiseFromHomeTab(main);
    ASSERT_NE(sheet, 0u) << "Customize this tab opens the sheet on its ribbon page";
    const RECT sheetAt = onScreen(sheet);
    const auto onSheet = [&](POINT p) { return POINT{sheetAt.left + p.x, sheetAt.top + p.y}; };
    const auto clickOnSheet = [&](POINT p, int button = 1) {
        const pal::gdi::Surface before = pictureOf(sheet);
        pal::test::clickAt(dpy_, onSheet(p).x, onSheet(p).y, button);
        return eventually([&] { return pal::test::differingPixels(before, pictureOf(sheet)) > 0; });
    };
    ASSERT_TRUE(clickOnSheet(kHomePlus)) << "the plus opens the Home tab on its groups";
    ASSERT_TRUE(clickOnSheet(kHelpPlus)) << "the plus opens the Help group on its buttons";

    const std::vector<Window> withSheet = topLevel();
    const struct {
        POINT row;
        const char* picture;
    } menus[] = {
        {kHelpGroup, "x11-ribbon-page-group-menu"},
        {kHelpFirstButton, "x11-ribbon-page-control-menu"},
    };
    for (const auto& m : menus) {
        SCOPED_TRACE(m.picture);
        pal::test::clickAt(dpy_, onSheet(m.row).x, onSheet(m.row).y, 3);
        ASSERT_TRUE(eventually([&] { return newPopup(withSheet) != 0; }))
            << "a right click opens the item's menu";
        EXPECT_TRUE(keepPicture(DefaultRootWindow(dpy_), m.picture));
        keys({XK_Escape});
        ASSERT_TRUE(eventually([&] { return newPopup(withSheet) == 0 && titled("Customize") == sheet; }));
    }

    // The box of views opened and the next view chosen with the keyboard, three times.
    for (const char* picture :
         {"x11-ribbon-page-quick-access", "x11-ribbon-page-popup-bars", "x11-ribbon-page-view-tool-bar"}) {
        SCOPED_TRACE(picture);
        pal::test::clickAt(dpy_, onSheet(kViewBox).x, onSheet(kViewBox).y);
        ASSERT_TRUE(eventually([&] { return newPopup(withSheet) != 0; })) << "the box drops its list";
        const pal::gdi::Surface before = pictureOf(sheet);
        keys({XK_Down, XK_Return});
        ASSERT_TRUE(eventually([&] {
            return newPopup(withSheet) == 0 && pal::test::differingPixels(before, pictureOf(sheet)) > 0;
        })) << "the next view fills the tree";
        EXPECT_TRUE(keepPicture(sheet, picture));
    }
}

} // namespace
