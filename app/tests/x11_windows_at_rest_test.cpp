// Panes and menus a person reads at a glance, on a real X11 display with a window manager, driven
// only by keys and the pointer: an empty Messages pane says so; a ribbon group's menu closes after
// its command; the backstage marks one row at a time; a pane's caption buttons name what they do;
// a pane that hides automatically slides out whenever the pointer rests on its tab; a pane dragged
// off lands under the pointer and, docked again, takes its former width.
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

// In the classic layout, once the technical requirements pane shows under the drawing, from the
// main window's top-left corner: its tool bar's Create and Requirement types buttons.
constexpr POINT kRequirementsCreate{322, 728};
constexpr POINT kRequirementsTypes{584, 728};

// The technical requirements pane, opened from the View menu on a drawing: the pointer resting on
// a button of its tool bar shows the button's tip.
TEST_F(AtRestClassicOnX11, TheRequirementsPanesToolBarButtonsShowTheirTips) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    const std::vector<Window> shown = topLevel();
    keys({XK_Alt_L, XK_v});
    ASSERT_TRUE(eventually([&] { return newPopup(shown) != 0; })) << "Alt, V opens the View menu";
    // Technical requirements is the last pane of the menu, the twenty-second entry.
    for (int i = 0; i < 21; ++i)
        keys({XK_Down});
    keys({XK_Return});
    ASSERT_TRUE(eventually([&] { return newPopup(shown) == 0; })) << "the menu closes";
    const RECT m = onScreen(main);
    for (const auto& [name, at] :
         {std::pair{"create", kRequirementsCreate}, std::pair{"types", kRequirementsTypes}}) {
        SCOPED_TRACE(name);
        XTestFakeMotionEvent(dpy_, -1, m.left + at.x, m.top + at.y, CurrentTime);
        XSync(dpy_, False);
        Window tip = 0;
        EXPECT_TRUE(eventually([&] { return (tip = newPopup(shown)) != 0; })) << "the button's tip shows";
        if (tip != 0) {
            EXPECT_TRUE(keepPicture(tip, std::string("x11-requirements-") + name + "-tip"));
        }
        // Onto the drawing, where no tip shows, so that the next button's tip is a new one.
        XTestFakeMotionEvent(dpy_, -1, m.left + 700, m.top + 300, CurrentTime);
        XSync(dpy_, False);
        EXPECT_TRUE(eventually([&] { return newPopup(shown) == 0; })) << "the tip goes";
    }
    EXPECT_TRUE(keepPicture(main, "x11-requirements-pane"));
}

// From the main window's top-left corner: the caption of the Home tab's Document group, where a
// right click opens the group's menu, and the Open button of that group; in that menu, from its
// top-left corner, the Open entry (which takes Open off the group or puts it back) and "Reset
// this group".
constexpr POINT kDocumentGroupCaption{125, 149};
constexpr RECT kOpenButton{168, 68, 230, 86};
constexpr POINT kOpenInGroupMenu{52, 138};
constexpr POINT kResetThisGroup{87, 241};

class AtRestOnX11 : public ProgramOnX11 {
protected:
    // The group's menu, opened by a right click on the group's caption; 0 when it does not open.
    Window groupMenu(Window main) {
        const RECT m = onScreen(main);
        const std::vector<Window> before = topLevel();
        XTestFakeMotionEvent(dpy_, -1, m.left + kDocumentGroupCaption.x, m.top + kDocumentGroupCaption.y,
                             CurrentTime);
        pal::test::click(dpy_, 3);
        Window menu = 0;
        eventually([&] { return (menu = newPopup(before)) != 0; });
        return menu;
    }
    // Clicks an entry of an open menu and waits for the menu to go; false when it stays.
    bool chosen(Window menu, POINT entry) {
        const RECT r = onScreen(menu);
        pal::test::clickAt(dpy_, r.left + entry.x, r.top + entry.y);
        return eventually([&] {
            const std::vector<Window> now = topLevel();
            return std::find(now.begin(), now.end(), menu) == now.end();
        });
    }
};

// A person takes Open off the Document group through the group's menu, then puts the group back
// with "Reset this group": the menu closes after each command and Open is back where it was.
TEST_F(AtRestOnX11, TheGroupsMenuClosesAfterResetThisGroupAndTheGroupIsAsItWas) {
    std::vector<unsigned long> settled;
    const Window main = started(&settled);
    ASSERT_NE(main, 0u);
    const auto openButton = [&] { return pixelsIn(dpy_, main, kOpenButton); };
    const std::vector<unsigned long> withOpen = openButton();
    Window menu = groupMenu(main);
    ASSERT_NE(menu, 0u) << "a right click on the group's caption opens its menu";
    ASSERT_TRUE(chosen(menu, kOpenInGroupMenu)) << "the menu closes after Open is taken off";
    ASSERT_TRUE(eventually([&] { return openButton() != withOpen; })) << "Open leaves the group";
    menu = groupMenu(main);
    ASSERT_NE(menu, 0u);
    EXPECT_TRUE(pal::test::keepScreen(dpy_, "x11-ribbon-group-menu"));
    EXPECT_TRUE(chosen(menu, kResetThisGroup)) << "the menu closes after Reset this group";
    EXPECT_TRUE(eventually([&] { return openButton() == withOpen; })) << "Open is back in the group";
    EXPECT_TRUE(keepPicture(main, "x11-ribbon-group-reset"));
}

// The backstage's rows, from the main window's top-left corner: a point at the left of the
// column, clear of the captions, and the middle of each row from New to Exit.
constexpr int kBackstageRowLeft = 8;
constexpr int kBackstageRows[] = {110, 148, 186, 234, 272, 310, 358, 396, 434, 482, 520};

// With the backstage open on New, the pointer passing over Open and on to Save leaves one row
// marked, the one under it.
TEST_F(AtRestOnX11, TheBackstageMarksOneRowAtATime) {
    std::vector<unsigned long> before;
    const Window main = started(&before);
    ASSERT_NE(main, 0u);
    keys({XK_Alt_L, XK_f});
    ASSERT_TRUE(eventually([&] { return panes(main) != before; })) << "the backstage opens";
    const RECT m = onScreen(main);
    for (const int row : {kBackstageRows[1], kBackstageRows[3]}) {
        XTestFakeMotionEvent(dpy_, -1, m.left + 60, m.top + row, CurrentTime);
        XSync(dpy_, False);
    }
    // The rows whose ground differs from the column's, below the last row.
    const auto marked = [&] {
        const pal::gdi::Surface now = pictureOf(main);
        std::vector<int> rows;
        if (!now)
            return rows;
        const std::uint32_t ground = now.pixel(kBackstageRowLeft, kBackstageRows[10] + 40) & 0xFFFFFF;
        for (const int row : kBackstageRows)
            if ((now.pixel(kBackstageRowLeft, row) & 0xFFFFFF) != ground)
                rows.push_back(row);
        return rows;
    };
    EXPECT_TRUE(eventually([&] { return marked() == std::vector<int>{kBackstageRows[3]}; }))
        << "Save alone is marked; see x11-backstage-one-row.png";
    EXPECT_TRUE(keepPicture(main, "x11-backstage-one-row"));
    keys({XK_Escape});
}

// The Documents pane's pin and close buttons, from the main window's top-left corner.
constexpr POINT kDocumentsPin{278, 169};
constexpr POINT kDocumentsClose{296, 169};

// The pointer resting on a pane's pin or close button shows a tip that says what it does.
TEST_F(AtRestOnX11, APanesPinAndCloseButtonsShowTheirTips) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const RECT m = onScreen(main);
    for (const auto& [name, at] : {std::pair{"pin", kDocumentsPin}, std::pair{"close", kDocumentsClose}}) {
        SCOPED_TRACE(name);
        const std::vector<Window> before = topLevel();
        XTestFakeMotionEvent(dpy_, -1, m.left + at.x, m.top + at.y, CurrentTime);
        XSync(dpy_, False);
        Window tip = 0;
        EXPECT_TRUE(eventually([&] { return (tip = newPopup(before)) != 0; })) << "the button's tip shows";
        if (tip != 0) {
            EXPECT_TRUE(keepPicture(tip, std::string("x11-pane-") + name + "-tip"));
        }
        // Into the pane's list, where no tip shows, so that the next button's tip is a new one.
        XTestFakeMotionEvent(dpy_, -1, m.left + 100, m.top + 400, CurrentTime);
        XSync(dpy_, False);
        EXPECT_TRUE(eventually([&] { return newPopup(before) == 0; })) << "the tip goes";
    }
}

// Once the left panes hide automatically, from the main window's top-left corner: the Documents
// tab on the strip at the window's left edge, a place in the drawing area away from the strip,
// and the area the pane slides out over.
constexpr POINT kDocumentsStripTab{20, 465};
constexpr POINT kAwayFromStrip{885, 585};
constexpr RECT kSlidOutPane{40, 250, 300, 600};

// The person pins the left panes away; the Documents pane slides out each time the pointer rests
// on its tab, not only the first time, and slides back when the pointer leaves it.
TEST_F(AtRestOnX11, APaneThatHidesAutomaticallySlidesOutOnEveryHover) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const RECT m = onScreen(main);
    const auto pointAt = [&](POINT at) {
        XTestFakeMotionEvent(dpy_, -1, m.left + at.x, m.top + at.y, CurrentTime);
        XSync(dpy_, False);
    };
    // How much of the area differs from what it showed before: the pane sliding out covers most
    // of it; a caret or a focus mark in the pane under it is a few pixels.
    const auto changedShare = [&](const std::vector<unsigned long>& before) {
        const std::vector<unsigned long> now = pixelsIn(dpy_, main, kSlidOutPane);
        if (now.size() != before.size() || now.empty())
            return 1.0;
        std::size_t changed = 0;
        for (std::size_t i = 0; i < now.size(); ++i)
            changed += now[i] != before[i];
        return static_cast<double>(changed) / static_cast<double>(now.size());
    };
    const std::vector<unsigned long> docked = pixelsIn(dpy_, main, kSlidOutPane);
    pal::test::clickAt(dpy_, m.left + kDocumentsPin.x, m.top + kDocumentsPin.y);
    pointAt(kAwayFromStrip);
    std::vector<unsigned long> hidden;
    ASSERT_TRUE(eventually([&] {
        hidden = pixelsIn(dpy_, main, kSlidOutPane);
        return changedShare(docked) > 0.2 && changedShare(hidden) == 0.0;
    })) << "the panes hide to the strip";
    for (int hover = 1; hover <= 2; ++hover) {
        SCOPED_TRACE(hover);
        pointAt(kDocumentsStripTab);
        EXPECT_TRUE(eventually([&] { return changedShare(hidden) > 0.2; })) << "the pane slides out";
        EXPECT_TRUE(keepPicture(main, "x11-pane-slid-out-" + std::to_string(hover)));
        pointAt(kAwayFromStrip);
        EXPECT_TRUE(eventually([&] { return changedShare(hidden) < 0.01; }))
            << "and back once the pointer leaves";
    }
}

// From the main window's top-left corner: a point of the Variables pane's caption, where the
// drag begins, and the lower left where the pane is docked, with the drawing area right of it.
constexpr POINT kVariablesCaption{105, 795};
constexpr RECT kLowerLeft{0, 780, 420, 930};

// The person drags the Variables pane off by its caption: the floating pane lands with its caption
// under the pointer where it was let go. A double click on that caption docks it back as wide as
// it was.
TEST_F(AtRestOnX11, AFloatedPaneLandsWhereDroppedAndDocksBackAsWideAsItWas) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const RECT m = onScreen(main);
    const auto lowerLeft = [&] { return pixelsIn(dpy_, main, kLowerLeft); };
    const std::vector<unsigned long> docked = lowerLeft();
    POINT at{m.left + kVariablesCaption.x, m.top + kVariablesCaption.y};
    XTestFakeMotionEvent(dpy_, -1, at.x, at.y, CurrentTime);
    XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
    XSync(dpy_, False);
    for (int step = 0; step < 10; ++step) {
        at.x += 60;
        at.y -= 30;
        XTestFakeMotionEvent(dpy_, -1, at.x, at.y, CurrentTime);
        XSync(dpy_, False);
    }
    XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
    XSync(dpy_, False);
    Window floating = 0;
    ASSERT_TRUE(eventually([&] { return (floating = titled("Variables")) != 0; })) << "the pane floats";
    RECT f{};
    EXPECT_TRUE(eventually([&] {
        f = onScreen(floating);
        return at.x > f.left && at.x < f.right && at.y > f.top && at.y < f.top + 24;
    })) << "its caption is under the pointer at "
        << at.x << "," << at.y << ", not at " << f.left << "," << f.top;
    EXPECT_TRUE(pal::test::keepScreen(dpy_, "x11-pane-floated"));
    pal::test::clickAt(dpy_, at.x, at.y);
    pal::test::click(dpy_, 1);
    EXPECT_TRUE(eventually([&] { return titled("Variables") == 0; })) << "a double click docks it";
    EXPECT_TRUE(eventually([&] { return lowerLeft() == docked; })) << "as wide as it was";
    EXPECT_TRUE(keepPicture(main, "x11-pane-docked-back"));
}

} // namespace
