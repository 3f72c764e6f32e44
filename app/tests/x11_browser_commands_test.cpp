// The documents browser's menu commands in DravikCad on a real X11 display: a person opens the
// menu of a library with a right click on its row in the browser pane and chooses a command with
// the keyboard; the command acts on the library's folder on disk, or opens the library in a
// window of its own.
#include "x11_program_fixture.h"

namespace {

using namespace dvapp::test::x11;

// From the main window's top-left corner, in the browser pane's tree: the expanding box of the
// first configuration's row, and the row of its first library below it.
constexpr POINT kExpandConfiguration{16, 283};
constexpr POINT kLibraryRow{75, 305};

class BrowserCommandsOnX11 : public ProgramOnX11 {
protected:
    void arrange() override {
        // A library of the person's with one drawing, in a configuration that was open when the
        // last session ended.
        fs::create_directories(documents() / "Parts");
        std::ofstream(documents() / "Parts" / "bolt.grb") << "a drawing";
        std::ofstream(documents() / "Parts.tws")
            << R"(<?xml version="1.0" encoding="utf-8"?>)"
               "\n"
            << R"(<LibraryConfiguration version="1" id="{3D5F7A92-1B4C-4E6D-8F01-23456789ABC1}" name="Mine">)"
            << R"(<Library id="{3D5F7A92-1B4C-4E6D-8F01-23456789ABC2}" name="Parts" path="Parts" />)"
            << "</LibraryConfiguration>\n";
        openAtLastExit({documents() / "Parts.tws"});
    }
    // The popup a right click at the point of the main window opens; 0 when none opens.
    Window menuAt(Window main, POINT at) {
        const std::vector<Window> before = topLevel();
        const RECT window = onScreen(main);
        pal::test::clickAt(dpy_, window.left + at.x, window.top + at.y, 3);
        Window popup = 0;
        eventually([&] { return (popup = newPopup(before)) != 0; });
        return popup;
    }
};

TEST_F(BrowserCommandsOnX11, ALibrarysFolderIsDeletedFromDiskByItsMenu) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const RECT window = onScreen(main);
    pal::test::clickAt(dpy_, window.left + kExpandConfiguration.x, window.top + kExpandConfiguration.y);
    EXPECT_TRUE(keepPicture(DefaultRootWindow(dpy_), "x11-browser-library"));
    // The row is chosen, then its menu opened: the menu is that of the rows chosen.
    pal::test::clickAt(dpy_, window.left + kLibraryRow.x, window.top + kLibraryRow.y);
    const Window menu = menuAt(main, kLibraryRow);
    ASSERT_NE(menu, 0u);
    EXPECT_TRUE(keepPicture(menu, "x11-browser-library-menu"));
    // Open in file manager, Open in a window, Create, Use absolute path, Create tool bar,
    // Remove, Delete from disk.
    keys({XK_Down, XK_Down, XK_Down, XK_Down, XK_Down, XK_Down, XK_Down});
    EXPECT_TRUE(keepPicture(menu, "x11-browser-library-menu-chosen"));
    keys({XK_Return});
    EXPECT_TRUE(eventually([&] { return !fs::exists(documents() / "Parts"); }));
    EXPECT_TRUE(fs::exists(documents() / "Parts.tws")) << "the configuration stays";
}

// Open in a window: the library comes up in a floating pane of its own, named after it.
TEST_F(BrowserCommandsOnX11, ALibraryOpensInAWindowOfItsOwnFromItsMenu) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const RECT window = onScreen(main);
    pal::test::clickAt(dpy_, window.left + kExpandConfiguration.x, window.top + kExpandConfiguration.y);
    pal::test::clickAt(dpy_, window.left + kLibraryRow.x, window.top + kLibraryRow.y);
    const Window menu = menuAt(main, kLibraryRow);
    ASSERT_NE(menu, 0u);
    // Open in file manager, Open in a window.
    keys({XK_Down, XK_Down, XK_Return});
    Window pane = 0;
    ASSERT_TRUE(eventually([&] { return (pane = titled("Parts")) != 0; }));
    EXPECT_TRUE(keepPicture(pane, "x11-library-in-a-window"));
}

} // namespace
