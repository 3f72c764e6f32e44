// The windows a person handles all day, on a real X11 display with a window manager, driven by
// keys and the pointer: dialogs and message boxes tell the window manager they are dialogs
// without minimise or maximise (the auto-save window without close either), carry the program's
// icon and sit centred on their owner; a second run's main window keeps off the first's.
#include "x11_program_fixture.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>

#include <algorithm>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

using namespace dvapp::test::x11;

// The Home tab's New from prototype button, from the main window's top-left corner.
constexpr POINT kNewFromPrototype{97, 125};

// The row of the document tabs, from the main window's top-left corner.
constexpr RECT kTabRow{312, 165, 900, 180};

// From the main window's top-left corner: the first tab of the left panes, the Home tab's
// Materials button, and the inside of the Materials pane it opens on the right.
constexpr POINT kFirstPaneTab{27, 766};
constexpr POINT kMaterialsButton{651, 101};
constexpr RECT kMaterialsPane{1000, 240, 1240, 900};

// In the classic layout, from the main window's top-left corner: the menu bar's Help item, the
// menu bar's row and the status line's prompt; About in the Help menu, from the menu's corner.
constexpr POINT kClassicHelpMenu{289, 14};
constexpr RECT kClassicMenuBar{0, 3, 1200, 24};
constexpr RECT kClassicStatusPrompt{0, 934, 480, 952};
constexpr POINT kAboutInHelpMenu{54, 194};

// The _MOTIF_WM_HINTS bits a window asks its buttons and actions by.
constexpr long kMotifMinimise = 8, kMotifMaximise = 16, kMotifClose = 32;
constexpr long kMotifDecorMenu = 16, kMotifDecorMinimise = 32, kMotifDecorMaximise = 64;

class EverydayWindowsOnX11 : public ProgramOnX11 {
protected:
    void TearDown() override {
        for (pid_t other : others_) {
            kill(other, SIGKILL);
            waitpid(other, nullptr, 0);
        }
        ProgramOnX11::TearDown();
    }

    // What the window manager is told of a dialog: that it is one, that it has no minimise or
    // maximise (nor close, when `closes` is false), and the program's icon; and that openbox
    // draws its caption with the icon and a close button only.
    void expectDialogHints(Window w, bool closes) {
        EXPECT_EQ(property(w, "_NET_WM_WINDOW_TYPE", XA_ATOM, 2), dialogWithoutButtons(dpy_));
        expectIconAndCloseOnly(w);
        const Atom motif = XInternAtom(dpy_, "_MOTIF_WM_HINTS", False);
        const auto hints = pal::test::property32(dpy_, w, motif, motif, 5);
        ASSERT_EQ(hints.size(), 5u);
        EXPECT_EQ(hints[1] & (kMotifMinimise | kMotifMaximise), 0) << "no minimising or maximising";
        EXPECT_EQ(hints[2] & (kMotifDecorMinimise | kMotifDecorMaximise), 0) << "no such buttons";
        EXPECT_EQ((hints[1] & kMotifClose) != 0, closes);
        EXPECT_EQ((hints[2] & kMotifDecorMenu) != 0, closes);
        const auto icon = property(w, "_NET_WM_ICON", XA_CARDINAL, 1 << 16);
        ASSERT_GE(icon.size(), 2u) << "the caption shows the program's icon";
        EXPECT_GT(icon[0] * icon[1], 0);
    }

    // The viewable main windows titled `prefix` of each run, with the run's process id.
    std::vector<std::pair<Window, long>> runsWindows(const std::string& prefix) {
        std::vector<std::pair<Window, long>> found;
        walkWindows([&](Window w) {
            XWindowAttributes a{};
            const std::string title = titleOf(w);
            XClassHint cls{};
            const bool frame =
                XGetClassHint(dpy_, w, &cls) && cls.res_name && std::string(cls.res_name) == "AfxFrameOrView";
            if (cls.res_name)
                XFree(cls.res_name);
            if (cls.res_class)
                XFree(cls.res_class);
            if (!frame || title.rfind(prefix, 0) != 0 || !XGetWindowAttributes(dpy_, w, &a) ||
                a.map_state != IsViewable)
                return false;
            const auto pid = property(w, "_NET_WM_PID", XA_CARDINAL, 1);
            found.emplace_back(w, pid.empty() ? 0 : pid[0]);
            return true;
        });
        return found;
    }

    std::vector<pid_t> others_;
};

// The Open dialog and the message box it shows for a folder that is not there are dialogs of the
// program to the window manager: no minimise or maximise, and each shows the program's icon;
// the box stands centred on the dialog that asked.
TEST_F(EverydayWindowsOnX11, TheOpenDialogAndItsMessageBoxAreDialogsWithTheProgramsIcon) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    chord({XK_Control_L}, XK_o);
    Window dialog = 0;
    ASSERT_TRUE(eventually([&] { return (dialog = titled("Open")) != 0 && focused() == dialog; }));
    SCOPED_TRACE("the Open dialog");
    expectDialogHints(dialog, true);
    type("nowhere/plan.grb");
    keys({XK_Return});
    Window box = 0;
    ASSERT_TRUE(eventually([&] { return (box = focused()) != dialog && titleOf(box) == "Open"; }))
        << "a message box says the folder is not there";
    SCOPED_TRACE("its message box");
    expectDialogHints(box, true);
    const RECT d = onScreen(dialog), b = onScreen(box);
    EXPECT_LE(std::abs((b.left + b.right) / 2 - (d.left + d.right) / 2), 4);
    EXPECT_TRUE(pal::test::keepScreen(dpy_, "x11-open-dialog-message-box"));
    keys({XK_Return});
    EXPECT_TRUE(eventually([&] { return focused() == dialog; }));
    keys({XK_Escape});
    EXPECT_TRUE(eventually([&] { return focused() == main; }));
}

// New from prototype, clicked on the ribbon, opens its dialog centred on the main window rather
// than at the screen's corner.
TEST_F(EverydayWindowsOnX11, TheNewDocumentDialogOpensCentredOnTheMainWindow) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const RECT m = onScreen(main);
    pal::test::clickAt(dpy_, m.left + kNewFromPrototype.x, m.top + kNewFromPrototype.y);
    Window dialog = 0;
    ASSERT_TRUE(eventually([&] { return (dialog = titled("New document")) != 0 && focused() == dialog; }));
    const RECT d = onScreen(dialog);
    EXPECT_LE(std::abs((d.left + d.right) / 2 - (m.left + m.right) / 2), 4);
    EXPECT_LE(std::abs((d.top + d.bottom) / 2 - (m.top + m.bottom) / 2), 24);
    expectDialogHints(dialog, true);
    EXPECT_TRUE(pal::test::keepScreen(dpy_, "x11-new-document-dialog"));
    keys({XK_Escape});
    EXPECT_TRUE(eventually([&] { return focused() == main; }));
}

// Two drawings of one file name in different folders have tabs that show their folders, so that
// they can be told apart; a tab's tooltip goes when the tab's menu opens over it.
TEST_F(EverydayWindowsOnX11, TabsOfDrawingsOfOneNameShowTheirFoldersAndATabsTooltipGivesWayToItsMenu) {
    for (const char* folder : {"Foundations", "Elevations"}) {
        fs::create_directories(documents() / folder);
        fs::copy_file(binDir() / "Samples" / "sample-a3.grb", documents() / folder / "plan.grb");
    }
    const Window main = started();
    ASSERT_NE(main, 0u);
    // The Open dialog begins in the folder last opened from.
    const auto opened = [&](const std::string& path) {
        chord({XK_Control_L}, XK_o);
        if (!eventually([&] { return titled("Open") != 0 && focused() != main; }))
            return false;
        type(path);
        keys({XK_Return});
        return eventually([&] { return titled("Open") == 0 && focused() == main; }) &&
               eventually([&] { return titleOf(main).find("plan") != std::string::npos; });
    };
    // The dark pixels of the tab row: the tabs' captions and their close marks.
    const auto tabInk = [&] {
        const pal::gdi::Surface shown = pictureOf(main);
        if (!shown)
            return -1;
        cairo_surface_flush(shown.get());
        const unsigned char* data = cairo_image_surface_get_data(shown.get());
        const int stride = cairo_image_surface_get_stride(shown.get());
        int dark = 0;
        for (int y = kTabRow.top; y < kTabRow.bottom; ++y)
            for (int x = kTabRow.left; x < kTabRow.right; ++x) {
                const unsigned char* p = data + y * stride + x * 4;
                dark += p[0] + p[1] + p[2] < 300 ? 1 : 0;
            }
        return dark;
    };
    const auto settledInk = [&] {
        int ink = -1;
        eventually([&] {
            const int first = tabInk();
            return first > 0 && (ink = tabInk()) == first;
        });
        return ink;
    };
    ASSERT_TRUE(opened("Foundations/plan.grb"));
    const int one = settledInk();
    ASSERT_GT(one, 0);
    ASSERT_TRUE(opened("../Elevations/plan.grb"));
    int two = 0;
    EXPECT_TRUE(eventually([&] { return (two = settledInk()) > 3 * one; }))
        << "two tabs that name their folders, not twice the one name: " << one << " then " << two;
    EXPECT_TRUE(keepPicture(main, "x11-tabs-of-one-name"));

    // The first tab, not the selected one, shows its tooltip under the resting pointer; its menu
    // then takes the tooltip's place.
    const RECT m = onScreen(main);
    const std::vector<Window> before = topLevel();
    XTestFakeMotionEvent(dpy_, -1, m.left + kTabRow.left + 30, m.top + (kTabRow.top + kTabRow.bottom) / 2,
                         CurrentTime);
    XSync(dpy_, False);
    Window tip = 0;
    ASSERT_TRUE(eventually([&] { return (tip = newPopup(before)) != 0; })) << "the tab's tooltip shows";
    const std::vector<Window> withTip = topLevel();
    pal::test::click(dpy_, 3);
    Window menu = 0;
    ASSERT_TRUE(eventually([&] { return (menu = newPopup(withTip)) != 0; })) << "the tab's menu opens";
    EXPECT_TRUE(eventually([&] {
        const std::vector<Window> now = topLevel();
        return std::find(now.begin(), now.end(), tip) == now.end();
    })) << "the tooltip is gone while the menu is open";
    EXPECT_TRUE(pal::test::keepScreen(dpy_, "x11-tab-menu-without-tooltip"));
    keys({XK_Escape});
}

// The panes' tabs that have no room for their captions show their icons, each naming its pane in
// a tooltip under the resting pointer, while the selected tab shows its whole caption; the
// Materials pane, opened from the ribbon, has the light ground of the panes beside it.
TEST_F(EverydayWindowsOnX11, PaneTabsWithoutRoomShowIconsThatNameTheirPanesAndMaterialsIsLight) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const RECT m = onScreen(main);
    EXPECT_TRUE(keepPicture(main, "x11-pane-tabs"));
    const std::vector<Window> before = topLevel();
    XTestFakeMotionEvent(dpy_, -1, m.left + kFirstPaneTab.x, m.top + kFirstPaneTab.y, CurrentTime);
    XSync(dpy_, False);
    Window tip = 0;
    EXPECT_TRUE(eventually([&] { return (tip = newPopup(before)) != 0; }))
        << "the icon's tooltip names its pane";

    pal::test::clickAt(dpy_, m.left + kMaterialsButton.x, m.top + kMaterialsButton.y);
    // The pane's ground, once it shows: light, as the panes beside it, not the dark one.
    const auto darkShare = [&] {
        const pal::gdi::Surface shown = pictureOf(main);
        if (!shown)
            return 1.0;
        cairo_surface_flush(shown.get());
        const unsigned char* data = cairo_image_surface_get_data(shown.get());
        const int stride = cairo_image_surface_get_stride(shown.get());
        int dark = 0, all = 0;
        for (int y = kMaterialsPane.top; y < kMaterialsPane.bottom; ++y)
            for (int x = kMaterialsPane.left; x < kMaterialsPane.right; ++x, ++all) {
                const unsigned char* p = data + y * stride + x * 4;
                dark += p[0] + p[1] + p[2] < 240 ? 1 : 0;
            }
        return static_cast<double>(dark) / all;
    };
    ASSERT_TRUE(eventually([&] { return darkShare() < 0.5; }))
        << "the Materials pane shows on a light ground";
    EXPECT_TRUE(keepPicture(main, "x11-materials-pane"));
}

// Started again while it runs, the program's second main window opens a caption's height down
// and right of the first, not exactly over it.
TEST_F(EverydayWindowsOnX11, ASecondRunsMainWindowOpensStepsAwayFromTheFirst) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const RECT first = onScreen(main);
    others_.push_back(launch());
    std::vector<std::pair<Window, long>> mains;
    ASSERT_TRUE(eventually([&] {
        mains = runsWindows(kMain);
        return mains.size() == 2;
    })) << "the second run shows its main window";
    const Window second = mains[0].second == pid_ ? mains[1].first : mains[0].first;
    const RECT other = onScreen(second);
    EXPECT_GT(other.left, first.left);
    EXPECT_GT(other.top, first.top);
    EXPECT_LE(other.top - first.top, 40) << "by a caption's height";
    EXPECT_TRUE(pal::test::keepScreen(dpy_, "x11-second-run-cascaded"));
}

// In the classic layout, a command chosen from the menu bar leaves the bar and the status line as
// they were before the menu opened: no item stays marked, no menu hint stays in the line.
class EverydayClassicOnX11 : public ClassicProgramOnX11 {};

TEST_F(EverydayClassicOnX11, AfterAMenuCommandTheMenuBarAndStatusLineAreAtRestAgain) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    // The pixels of the menu bar and of the status line's prompt, as two looks in a row see them.
    const auto rows = [&] {
        std::vector<unsigned long> pixels;
        for (const RECT& r : {kClassicMenuBar, kClassicStatusPrompt}) {
            XImage* image = XGetImage(dpy_, main, r.left, r.top, static_cast<unsigned>(r.right - r.left),
                                      static_cast<unsigned>(r.bottom - r.top), AllPlanes, ZPixmap);
            if (!image)
                return std::vector<unsigned long>();
            for (int y = 0; y < r.bottom - r.top; ++y)
                for (int x = 0; x < r.right - r.left; ++x)
                    pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
            XDestroyImage(image);
        }
        return pixels;
    };
    std::vector<unsigned long> atRest;
    ASSERT_TRUE(eventually([&] {
        atRest = rows();
        return !atRest.empty() && rows() == atRest;
    }));
    const RECT m = onScreen(main);
    const std::vector<Window> before = topLevel();
    pal::test::clickAt(dpy_, m.left + kClassicHelpMenu.x, m.top + kClassicHelpMenu.y);
    Window popup = 0;
    ASSERT_TRUE(eventually([&] { return (popup = newPopup(before)) != 0; })) << "the Help menu opens";
    ASSERT_TRUE(eventually([&] { return rows() != atRest; })) << "its item is marked while it is open";
    const RECT p = onScreen(popup);
    pal::test::clickAt(dpy_, p.left + kAboutInHelpMenu.x, p.top + kAboutInHelpMenu.y);
    Window about = 0;
    ASSERT_TRUE(eventually([&] { return (about = titled("About")) != 0 && focused() == about; }));
    keys({XK_Escape});
    ASSERT_TRUE(eventually([&] { return titled("About") == 0 && focused() == main; }));
    EXPECT_TRUE(eventually([&] { return rows() == atRest; }))
        << "the menu bar's item and the status line are back at rest";
    EXPECT_TRUE(pal::test::keepScreen(dpy_, "x11-classic-after-menu-command"));
}

} // namespace
