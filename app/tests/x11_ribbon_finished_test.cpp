// The ribbon layout as a person meets it on a real X11 display, by pointer and keys: a new drawing
// from the backstage shows, the settings' keyboard page lists the frame's menus and a key given
// there runs its command, a ribbon tab hovered tells its name, a profile popup added on the
// ribbon page opens at once, and the page's view tool bar lists the view commands.
#include "x11_program_fixture.h"

namespace {

using namespace dvapp::test::x11;

class RibbonLayoutOnX11 : public ProgramOnX11 {
protected:
    // How many pixels of `area` of a window show a dark colour (text, lines).
    int darkIn(Window w, RECT area) {
        const pal::gdi::Surface shown = pictureOf(w);
        int dark = 0;
        if (shown)
            for (int y = area.top; y < std::min<int>(area.bottom, shown.height()); ++y)
                for (int x = area.left; x < std::min<int>(area.right, shown.width()); ++x) {
                    const std::uint32_t p = shown.pixel(x, y) & 0xFFFFFF;
                    dark += ((p >> 16) & 0xFF) < 90 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90;
                }
        return dark;
    }
};

// From the main window's top-left corner: the backstage's New tab and the first prototype tile of
// its page.
constexpr POINT kNewTab{51, 110};
constexpr POINT kFirstPrototype{275, 114};

TEST_F(RibbonLayoutOnX11, ANewDrawingChosenOnTheBackstageShowsInTheMainWindow) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const std::string title = titleOf(main);
    std::vector<unsigned long> before = panes(main);
    keys({XK_Alt_L, XK_f});
    ASSERT_TRUE(eventually([&] { return panes(main) != before; })) << "the backstage opens";
    const RECT frame = onScreen(main);
    pal::test::clickAt(dpy_, frame.left + kNewTab.x, frame.top + kNewTab.y);
    ASSERT_TRUE(keepPicture(main, "x11-backstage-new-page"));
    pal::test::clickAt(dpy_, frame.left + kFirstPrototype.x, frame.top + kFirstPrototype.y);
    EXPECT_TRUE(eventually([&] { return titleOf(main) != title; })) << "the new drawing's name shows";
    ASSERT_TRUE(keepPicture(main, "x11-backstage-new-drawing"));
}

// From the sheet window's top-left corner: the keyboard page's Assign button.
constexpr POINT kRibbonAssignButton{295, 243};
constexpr POINT kRibbonSheetOk{618, 497};

// The settings' keyboard page lists the frame's menus, as the classic layout does: its fifth
// category is the Window menu, whose first command opens a new main window. F7 given to it there
// opens one.
TEST_F(RibbonLayoutOnX11, AKeyGivenOnTheKeyboardPageToAMenusCommandRunsIt) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const Window sheet = openCustomiseFromHomeTab(main);
    ASSERT_NE(sheet, 0u) << "the Home tab's menu opens the settings";
    // Ribbon, Commands, then Keyboard.
    chord({XK_Control_L}, XK_Next);
    chord({XK_Control_L}, XK_Next);
    chord({XK_Alt_L}, XK_a); // the categories
    keys({XK_Down, XK_Down, XK_Down, XK_Down});
    chord({XK_Alt_L}, XK_o); // the commands, the first chosen
    chord({XK_Alt_L}, XK_n); // the box of the new shortcut
    keys({XK_F7});
    const RECT at = onScreen(sheet);
    ASSERT_TRUE(keepPicture(sheet, "x11-ribbon-keyboard-typed"));
    // Assigned, the key leaves the box: the box's pixels change.
    const pal::gdi::Surface typed = pictureOf(sheet);
    pal::test::clickAt(dpy_, at.left + kRibbonAssignButton.x, at.top + kRibbonAssignButton.y);
    ASSERT_TRUE(eventually([&] { return pal::test::differingPixels(typed, pictureOf(sheet)) > 0; }));
    ASSERT_TRUE(keepPicture(sheet, "x11-ribbon-keyboard-assigned"));
    // The box keeps the keyboard and takes Escape as a key too: OK is clicked.
    pal::test::clickAt(dpy_, at.left + kRibbonSheetOk.x, at.top + kRibbonSheetOk.y);
    ASSERT_TRUE(eventually([&] { return titled("Customize") == 0 && focused() == main; }))
        << "OK closes the sheet";
    keys({XK_F7});
    EXPECT_TRUE(eventually([&] { return mainWindows().size() == 2; })) << "F7 opens a second main window";
}

// From the main window's top-left corner: the ribbon's second tab (View).
constexpr POINT kViewTab{153, 50};

// The pointer resting on a ribbon tab shows the tab's tip, its name.
TEST_F(RibbonLayoutOnX11, ARibbonTabUnderThePointerShowsItsTip) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const RECT at = onScreen(main);
    const std::vector<Window> before = topLevel();
    XTestFakeMotionEvent(dpy_, 0, at.left + kViewTab.x - 4, at.top + kViewTab.y, CurrentTime);
    XTestFakeMotionEvent(dpy_, 0, at.left + kViewTab.x, at.top + kViewTab.y, CurrentTime);
    XSync(dpy_, False);
    Window tip = 0;
    ASSERT_TRUE(eventually([&] { return (tip = newPopup(before)) != 0; })) << "a tip shows";
    EXPECT_GT(darkIn(tip, RECT{0, 0, 60, 20}), 0) << "with the tab's name";
    ASSERT_TRUE(keepPicture(DefaultRootWindow(dpy_), "x11-ribbon-tab-tip"));
}

// From the sheet window's top-left corner: the ribbon page's box of command categories, the
// Tools category's last command (Settings profile, the profile popup), the plus of the ribbon
// tree's first tab (Home) and that tab's last group (Help) once it is open. From the main window's
// corner: where the Help group, narrowed by its new button, shows that button.
constexpr POINT kCategoriesBox{171, 55};
constexpr POINT kSettingsProfileCommand{110, 344};
constexpr POINT kHomePlus{443, 110};
constexpr POINT kHelpGroup{520, 182};
constexpr POINT kCopiedProfilePopup{947, 77};

// The profile popup carried onto the Help group opens its list at once after OK, without a restart:
// the copy keeps a bar of its own to list the profiles in.
TEST_F(RibbonLayoutOnX11, AProfilePopupAddedOnTheRibbonPageOpensItsListAtOnce) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const Window sheet = openCustomiseFromHomeTab(main);
    ASSERT_NE(sheet, 0u) << "the Home tab's menu opens the ribbon page";
    const RECT at = onScreen(sheet);
    const auto onSheet = [&](POINT p) { return POINT{at.left + p.x, at.top + p.y}; };
    const std::vector<Window> withSheet = topLevel();
    pal::test::clickAt(dpy_, onSheet(kCategoriesBox).x, onSheet(kCategoriesBox).y);
    ASSERT_TRUE(eventually([&] { return newPopup(withSheet) != 0; })) << "the box drops its list";
    keys({XK_Down, XK_Down, XK_Down, XK_Return}); // File, View, Library, Tools
    ASSERT_TRUE(eventually([&] { return newPopup(withSheet) == 0; }));
    pal::gdi::Surface before = pictureOf(sheet);
    pal::test::clickAt(dpy_, onSheet(kHomePlus).x, onSheet(kHomePlus).y);
    ASSERT_TRUE(eventually([&] { return pal::test::differingPixels(before, pictureOf(sheet)) > 0; }))
        << "the plus opens the Home tab on its groups";
    before = pictureOf(sheet);
    drag(onSheet(kSettingsProfileCommand), onSheet(kHelpGroup));
    ASSERT_TRUE(eventually([&] { return pal::test::differingPixels(before, pictureOf(sheet)) > 0; }))
        << "the popup joins the Help group";
    ASSERT_TRUE(keepPicture(sheet, "x11-ribbon-page-profile-popup-added"));
    pal::test::clickAt(dpy_, onSheet(kRibbonSheetOk).x, onSheet(kRibbonSheetOk).y);
    ASSERT_TRUE(eventually([&] { return titled("Customize") == 0 && focused() == main; }))
        << "OK closes the sheet";

    const RECT frame = onScreen(main);
    const std::vector<Window> shown = topLevel();
    pal::test::clickAt(dpy_, frame.left + kCopiedProfilePopup.x, frame.top + kCopiedProfilePopup.y);
    Window list = 0;
    ASSERT_TRUE(eventually([&] { return (list = newPopup(shown)) != 0; })) << "the copied popup opens";
    EXPECT_TRUE(eventually([&] {
        return darkIn(list, RECT{0, 0, 120, 24}) > 0;
    })) << "listing the profiles, none here";
    ASSERT_TRUE(keepPicture(DefaultRootWindow(dpy_), "x11-ribbon-profile-popup-copied-open"));
}

// From the sheet window's top-left corner: the ribbon page's box of views and its ribbon tree.
constexpr POINT kViewsBox{506, 62};
constexpr RECT kRibbonTree{440, 90, 740, 480};

// With a drawing open, the ribbon page's fourth view lists the frameless view tool bar: the view
// commands the bundled state gives it.
TEST_F(RibbonLayoutOnX11, TheRibbonPagesViewToolBarListsTheViewCommands) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    const Window sheet = openCustomiseFromHomeTab(main);
    ASSERT_NE(sheet, 0u) << "the Home tab's menu opens the ribbon page";
    const RECT at = onScreen(sheet);
    const std::vector<Window> withSheet = topLevel();
    pal::test::clickAt(dpy_, at.left + kViewsBox.x, at.top + kViewsBox.y);
    ASSERT_TRUE(eventually([&] { return newPopup(withSheet) != 0; })) << "the box drops its list";
    keys({XK_Down, XK_Down, XK_Down, XK_Return});
    ASSERT_TRUE(eventually([&] { return newPopup(withSheet) == 0; }));
    ASSERT_TRUE(keepPicture(sheet, "x11-ribbon-page-view-bar-listed"));
    EXPECT_GT(darkIn(sheet, kRibbonTree), 300) << "the tree lists the bar's commands";
}

} // namespace
