// The backstage's New page on a real X11 display, opened by Alt, F and its tab clicked: the
// bundled prototypes are listed by names a person reads, each beside the preview its drawing
// keeps, and a click on one makes a drawing from it.
#include "x11_program_fixture.h"

namespace {

using namespace dvapp::test::x11;

// From the main window's top-left corner: the backstage's New tab, and on the New page the
// preview of the third prototype ("Drawing") and the tile of the seventh ("Text document").
constexpr POINT kPrototypesNewTab{44, 110};
constexpr RECT kPrototypesDrawingPreview{632, 104, 688, 156};
constexpr POINT kPrototypesTextTile{740, 210};

TEST_F(ProgramOnX11, TheNewPageListsThePrototypesByReadableNamesWithTheirPreviews) {
    std::vector<unsigned long> before;
    const Window main = started(&before);
    ASSERT_NE(main, 0u);
    const std::string title = titleOf(main);
    // Where the window is when each click comes: the window manager may still move it.
    const auto clickIn = [&](POINT at) {
        const RECT frame = onScreen(main);
        pal::test::clickAt(dpy_, frame.left + at.x, frame.top + at.y);
    };
    keys({XK_Alt_L, XK_f});
    ASSERT_TRUE(eventually([&] { return panes(main) != before; })) << "the backstage opens";
    clickIn(kPrototypesNewTab);
    EXPECT_TRUE(eventually([] {
        return logged("lists 7 prototype(s)") &&
               logged(
                   ": Assembly drawing, Assembly, Drawing, Fragment, Part, Sheet metal part, Text document");
    })) << "the bundled prototypes, by the names a person reads, not by the files' stems";
    // The drawing's preview shows its page's frame and title block: grey lines on white.
    const auto darkInPreview = [&] {
        const pal::gdi::Surface shown = pictureOf(main);
        int dark = 0;
        if (shown)
            for (int y = kPrototypesDrawingPreview.top; y < kPrototypesDrawingPreview.bottom; ++y)
                for (int x = kPrototypesDrawingPreview.left; x < kPrototypesDrawingPreview.right; ++x)
                    dark += (shown.pixel(x, y) & 0xFF) < 0xC8;
        return dark;
    };
    EXPECT_TRUE(eventually([&] { return darkInPreview() > 50; })) << "the Drawing tile shows its preview";
    EXPECT_TRUE(keepPicture(main, "x11-prototypes-page"));
    clickIn(kPrototypesTextTile);
    EXPECT_TRUE(eventually([&] { return titleOf(main) != title; }))
        << "a drawing is made from the prototype and shown: " << titleOf(main);
    EXPECT_TRUE(keepPicture(main, "x11-prototypes-made"));
}

} // namespace
