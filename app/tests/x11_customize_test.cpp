// The customise sheet of DravikCad on a real X11 display, driven as a person drives it: a shortcut
// typed into the keyboard page's box is assigned and then runs its command in the main window.
#include "x11_program_fixture.h"

namespace {

using namespace dvapp::test::x11;

// Whether a sheet's picture shows the tab strip's tab under `x` chosen: the chosen tab stands
// taller than the others, its white top edge on a row where the others show the sheet's grey.
// Keys typed at once are read while the pages they pass are made, so a test waits for the page
// the last one asks for before it looks at the sheet or clicks in it.
bool tabChosen(const pal::gdi::Surface& sheet, int x) {
    return sheet && (sheet.pixel(x, 7) & 0xFFFFFF) == 0xFFFFFF;
}
// The tabs' middles, from the sheet window's left edge.
constexpr int kCommandsTab = 162, kKeyboardTab = 237;

// The keyboard page's Assign button, from the sheet window's top-left corner.
constexpr POINT kAssignButton{310, 243};
// The sheet's OK button, from the same corner.
constexpr POINT kOkButton{352, 374};

// The Tools menu of the classic layout opens on its first item, Settings.
TEST_F(ClassicProgramOnX11, AShortcutTypedIntoTheKeyboardPageIsAssignedAndRunsItsCommand) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const std::string title = titleOf(main);
    const std::vector<Window> shown = topLevel();
    keys({XK_Alt_L, XK_t});
    ASSERT_TRUE(eventually([&] { return newPopup(shown) != 0; })) << "Alt, T opens the Tools menu";
    keys({XK_Return});
    Window sheet = 0;
    ASSERT_TRUE(eventually([&] { return (sheet = titled("Customize")) != 0 && focused() == sheet; }))
        << "Settings opens the customise sheet with the keyboard";
    // Options, Ribbon, Commands, then Keyboard: its first category (File) and command (New) are
    // chosen when it opens.
    for (int i = 0; i < 3; ++i)
        chord({XK_Control_L}, XK_Next);
    chord({XK_Alt_L}, XK_n); // the box of the new shortcut
    keys({XK_F7});
    // Assign shows black once the typed key waits in the box.
    const auto assignShowsBlack = [&] {
        const pal::gdi::Surface now = pictureOf(sheet);
        if (!now)
            return true;
        int black = 0;
        for (int y = kAssignButton.y - 6; y <= kAssignButton.y + 6; ++y)
            for (int x = kAssignButton.x - 30; x <= kAssignButton.x + 30; ++x)
                black += (now.pixel(x, y) & 0xFFFFFF) == 0;
        return black > 0;
    };
    ASSERT_TRUE(eventually([&] { return tabChosen(pictureOf(sheet), kKeyboardTab) && assignShowsBlack(); }))
        << "three Ctrl+PgDn typed at once reach the keyboard page, where F7 waits in the box";
    ASSERT_TRUE(keepPicture(sheet, "x11-customize-keyboard-typed"));
    // The box takes every key as the shortcut, Alt+S and Escape too: Assign is clicked.
    const RECT at = onScreen(sheet);
    pal::test::clickAt(dpy_, at.left + kAssignButton.x, at.top + kAssignButton.y);
    // Assigned, the key leaves the box and Assign greys: the pointer stays on it until then, or
    // its release would be taken where the pointer went next.
    ASSERT_TRUE(eventually([&] { return !assignShowsBlack(); })) << "the key is listed as the command's";
    ASSERT_TRUE(keepPicture(sheet, "x11-customize-keyboard-assigned"));
    pal::test::clickAt(dpy_, at.left + kOkButton.x, at.top + kOkButton.y);
    ASSERT_TRUE(eventually([&] { return titled("Customize") == 0 && focused() == main; }))
        << "the sheet closes and the main window has the keyboard again";
    keys({XK_F7});
    EXPECT_TRUE(eventually([&] { return titleOf(main) != title; }))
        << "F7 makes a new drawing, whose name the main window shows";
}

} // namespace

namespace {

using namespace dvapp::test::x11;

// The first command of the commands page's list, from the sheet window's top-left corner.
constexpr POINT kFirstCommand{230, 90};

// A command pressed in the commands page's list and released over a tool bar of the main window
// lands on that bar, and the sheet keeps its pixels all the while.
TEST_F(ClassicProgramOnX11, ACommandDraggedFromTheCommandsPageLandsOnABar) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const Window sheet = openSettings();
    ASSERT_NE(sheet, 0u) << "Alt, T and Enter open the settings from the Tools menu";
    chord({XK_Control_L}, XK_Next);
    chord({XK_Control_L}, XK_Next);
    ASSERT_TRUE(eventually([&] { return tabChosen(pictureOf(sheet), kCommandsTab); }))
        << "two Ctrl+PgDn typed at once pass the ribbon page to the commands page";
    ASSERT_TRUE(keepPicture(sheet, "x11-customize-commands"));
    const pal::gdi::Surface sheetBefore = pictureOf(sheet);
    // The vertical bar at the main window's right edge, from its top to its bottom.
    const RECT mainAt = onScreen(main);
    const RECT bar{mainAt.right - 40, mainAt.top + 110, mainAt.right - 6, mainAt.bottom - 40};
    const auto barPixels = [&] {
        pal::gdi::Surface whole = pictureOf(DefaultRootWindow(dpy_));
        std::vector<std::uint32_t> out;
        if (!whole)
            return out;
        cairo_surface_flush(whole.get());
        const unsigned char* data = cairo_image_surface_get_data(whole.get());
        const int stride = cairo_image_surface_get_stride(whole.get());
        for (int y = bar.top; y < bar.bottom; ++y)
            for (int x = bar.left; x < bar.right; ++x)
                out.push_back(*reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF);
        return out;
    };
    const std::vector<std::uint32_t> barBefore = barPixels();

    // "New", the first command of the File category, pressed and carried over to the bar.
    const RECT sheetAt = onScreen(sheet);
    const POINT from{sheetAt.left + kFirstCommand.x, sheetAt.top + kFirstCommand.y};
    const POINT to{(bar.left + bar.right) / 2, bar.top + 20};
    XTestFakeMotionEvent(dpy_, 0, from.x, from.y, CurrentTime);
    XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
    XSync(dpy_, False);
    for (int step = 1; step <= 10; ++step) {
        XTestFakeMotionEvent(dpy_, 0, from.x + (to.x - from.x) * step / 10,
                             from.y + (to.y - from.y) * step / 10, CurrentTime);
        XSync(dpy_, False);
    }
    ASSERT_TRUE(keepPicture(sheet, "x11-customize-commands-dragging"));
    XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
    XSync(dpy_, False);
    EXPECT_TRUE(eventually([&] { return barPixels() != barBefore; })) << "the bar shows the dropped command";
    ASSERT_TRUE(keepPicture(DefaultRootWindow(dpy_), "x11-customize-dropped"));
    const pal::gdi::Surface sheetAfter = pictureOf(sheet);
    ASSERT_TRUE(sheetAfter);
    EXPECT_LT(pal::test::differingPixels(sheetBefore, sheetAfter),
              sheetAfter.width() * sheetAfter.height() / 10)
        << "the sheet keeps its pixels";
}

} // namespace

namespace {

using namespace dvapp::test::x11;

// The middle of the image editor's grid, from the top-left corner of its window's client area.
constexpr POINT kEditorGridMiddle{140, 140};

// A button of the main window's right-hand bar right-clicked while the sheet runs: its image
// edited, a pixel painted with a click and the editor closed with Enter, the bar shows the new
// picture.
TEST_F(ClassicProgramOnX11, AButtonsImageEditedWhileTheSheetRunsShowsOnItsBar) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    std::vector<Window> shown = topLevel();
    keys({XK_Alt_L, XK_t});
    ASSERT_TRUE(eventually([&] { return newPopup(shown) != 0; })) << "Alt, T opens the Tools menu";
    keys({XK_Return});
    Window sheet = 0;
    ASSERT_TRUE(eventually([&] { return (sheet = titled("Customize")) != 0 && focused() == sheet; }));
    chord({XK_Control_L}, XK_Next);
    chord({XK_Control_L}, XK_Next); // the commands page: the bars are customised
    ASSERT_TRUE(eventually([&] { return tabChosen(pictureOf(sheet), kCommandsTab); }))
        << "two Ctrl+PgDn typed at once pass the ribbon page to the commands page";
    const RECT mainAt = onScreen(main);
    const RECT bar{mainAt.right - 40, mainAt.top + 110, mainAt.right - 6, mainAt.top + 300};
    const auto barPixels = [&] {
        std::vector<std::uint32_t> out;
        const pal::gdi::Surface whole = pictureOf(DefaultRootWindow(dpy_));
        if (whole)
            for (int y = bar.top; y < bar.bottom; ++y)
                for (int x = bar.left; x < bar.right; ++x)
                    out.push_back(whole.pixel(x, y) & 0xFFFFFF);
        return out;
    };

    shown = topLevel();
    pal::test::clickAt(dpy_, (bar.left + bar.right) / 2, bar.top + 75, 3);
    ASSERT_TRUE(eventually([&] { return newPopup(shown) != 0; })) << "the button's menu in customise mode";
    keys({XK_e}); // Edit Button Image...
    Window editor = 0;
    ASSERT_TRUE(
        eventually([&] { return (editor = titled("Edit Button Image")) != 0 && focused() == editor; }));
    // The middle of the grid of pixels, painted with the palette's first colour, black.
    const RECT at = onScreen(editor);
    pal::test::clickAt(dpy_, at.left + kEditorGridMiddle.x, at.top + kEditorGridMiddle.y);
    const auto blackInGrid = [&] {
        const pal::gdi::Surface now = pictureOf(editor);
        int black = 0;
        if (now)
            for (int y = kEditorGridMiddle.y - 20; y <= kEditorGridMiddle.y + 20; ++y)
                for (int x = kEditorGridMiddle.x - 20; x <= kEditorGridMiddle.x + 20; ++x)
                    black += (now.pixel(x, y) & 0xFFFFFF) == 0;
        return black;
    };
    ASSERT_TRUE(eventually([&] { return blackInGrid() > 100; })) << "the clicked pixel shows black, enlarged";
    ASSERT_TRUE(keepPicture(editor, "x11-image-editor"));
    // The bar as it is with its button chosen and the pointer gone from it; the editor lies over
    // the sheet, not over the bar.
    const std::vector<std::uint32_t> before = barPixels();
    ASSERT_FALSE(before.empty());
    keys({XK_Return});
    ASSERT_TRUE(eventually([&] { return titled("Edit Button Image") == 0; })) << "Enter is OK";
    EXPECT_TRUE(eventually([&] { return barPixels() != before; })) << "the button shows its edited image";
    ASSERT_TRUE(keepPicture(DefaultRootWindow(dpy_), "x11-image-edited"));
    // The editor's owner is the sheet: the keyboard goes back to it, though the main window was
    // clicked last, and the sheet's Escape closes it.
    ASSERT_TRUE(eventually([&] { return focused() == sheet; })) << "the sheet has the keyboard again";
    keys({XK_Escape});
    EXPECT_TRUE(eventually([&] { return titled("Customize") == 0 && focused() == main; }))
        << "Escape closes the sheet, and the main window has the keyboard";
}

} // namespace

namespace {

using namespace dvapp::test::x11;

// The 3D mouse's pages are there only while a device serves the program: the kernel stand-in is
// given one with four buttons.
class SpaceMouseProgramOnX11 : public ClassicProgramOnX11 {
protected:
    void arrange() override {
        ClassicProgramOnX11::arrange();
        environment_.push_back({"DV_KERNEL_SPACEBALL", "4"});
    }
};

// The invert box of the first axis row and the sheet's OK button, from the sheet window's
// top-left corner.
constexpr RECT kFirstInvertBox{233, 90, 245, 102};
constexpr POINT kSheetOk{688, 374};
// The 3D-mouse tab's middle, from the sheet window's left edge.
constexpr int k3DMouseTab = 300;

// A box ticked on the 3D-mouse page with a click, the sheet closed with OK: opened again, the
// sheet comes back at that page with the box still ticked.
TEST_F(SpaceMouseProgramOnX11, ABoxTickedOnThe3DMousePageIsKeptAfterOk) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    Window sheet = openSettings();
    ASSERT_NE(sheet, 0u) << "Settings opens the customise sheet";
    // Options, Ribbon, Commands, Keyboard, then the 3D mouse.
    for (int i = 0; i < 4; ++i)
        chord({XK_Control_L}, XK_Next);
    ASSERT_TRUE(eventually([&] { return tabChosen(pictureOf(sheet), k3DMouseTab); }))
        << "four Ctrl+PgDn typed at once reach the 3D-mouse page";
    ASSERT_TRUE(keepPicture(sheet, "x11-customize-3d-mouse"));
    const auto box = [&] {
        std::vector<std::uint32_t> pixels;
        const pal::gdi::Surface now = pictureOf(sheet);
        if (now)
            for (int y = kFirstInvertBox.top; y < kFirstInvertBox.bottom; ++y)
                for (int x = kFirstInvertBox.left; x < kFirstInvertBox.right; ++x)
                    pixels.push_back(now.pixel(x, y) & 0xFFFFFF);
        return pixels;
    };
    const std::vector<std::uint32_t> clear = box();
    ASSERT_FALSE(clear.empty());
    // The invert box lies under the page's group box of axes, which lets the click through.
    const RECT at = onScreen(sheet);
    pal::test::clickAt(dpy_, at.left + (kFirstInvertBox.left + kFirstInvertBox.right) / 2,
                       at.top + (kFirstInvertBox.top + kFirstInvertBox.bottom) / 2);
    // Ticked: the black tick on the box's white, not the grey of the box still held down.
    const auto showsTick = [](const std::vector<std::uint32_t>& pixels) {
        return std::count(pixels.begin(), pixels.end(), 0u) >= 10 &&
               std::count(pixels.begin(), pixels.end(), 0xFFFFFFu) >= 60;
    };
    ASSERT_FALSE(showsTick(clear));
    std::vector<std::uint32_t> ticked;
    ASSERT_TRUE(eventually([&] { return showsTick(ticked = box()); })) << "the box ticks";
    ASSERT_TRUE(keepPicture(sheet, "x11-customize-3d-mouse-ticked"));
    pal::test::clickAt(dpy_, at.left + kSheetOk.x, at.top + kSheetOk.y);
    ASSERT_TRUE(eventually([&] { return titled("Customize") == 0 && focused() == main; }))
        << "OK closes the sheet";

    sheet = openSettings();
    ASSERT_NE(sheet, 0u) << "the sheet opens again, at the page it was left on";
    EXPECT_TRUE(eventually([&] { return box() == ticked; })) << "the box is still ticked";
    ASSERT_TRUE(keepPicture(sheet, "x11-customize-3d-mouse-again"));
}

} // namespace
