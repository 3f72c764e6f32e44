// The documents browser's preview in DravikCad on a real X11 display: a person clicks the
// bundled sample library in the Documents pane and the preview under the structure shows its
// drawing's icon.
#include "x11_program_fixture.h"

namespace {

using namespace dvapp::test::x11;

class DocumentsPreviewOnX11 : public ProgramOnX11 {
protected:
    void arrange() override {
        // The bundled configuration was open when the last session ended.
        openAtLastExit({binDir() / "Configurations" / "Samples.tws"});
    }
};

// Where the first start lays out the Documents pane (screen pixels): the configuration's name in
// the structure, and the preview's list beside it.
constexpr POINT kSamplesRow{87, 297};
constexpr RECT kPreviewList{215, 270, 318, 760};
constexpr POINT kFirstIcon{245, 300};

// The dark pixels the preview's list shows: its icons and their names.
long inkIn(const pal::gdi::Surface& screen) {
    long ink = 0;
    for (int y = kPreviewList.top; y < kPreviewList.bottom && y < screen.height(); ++y)
        for (int x = kPreviewList.left; x < kPreviewList.right && x < screen.width(); ++x) {
            const COLORREF c = screen.pixel(x, y);
            ink += GetRValue(c) + GetGValue(c) + GetBValue(c) < 384;
        }
    return ink;
}

TEST_F(DocumentsPreviewOnX11,
       TheSampleConfigurationClickedInTheDocumentsPaneShowsItsLibraryAndThenItsDrawing) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const Window root = DefaultRootWindow(dpy_);
    EXPECT_EQ(inkIn(pictureOf(root)), 0) << "nothing selected, nothing previewed";

    pal::test::clickAt(dpy_, kSamplesRow.x, kSamplesRow.y);
    long library = 0;
    EXPECT_TRUE(eventually([&] { return (library = inkIn(pictureOf(root))) > 40; })) << library;
    EXPECT_TRUE(keepPicture(root, "x11-documents-preview-configuration"));

    // A double click on the library's icon goes down to its drawings.
    const pal::gdi::Surface before = pictureOf(root);
    XTestFakeMotionEvent(dpy_, 0, kFirstIcon.x, kFirstIcon.y, CurrentTime);
    pal::test::click(dpy_);
    pal::test::click(dpy_);
    EXPECT_TRUE(eventually([&] {
        const pal::gdi::Surface now = pictureOf(root);
        return inkIn(now) > 40 && pal::test::differingPixels(before, now) > 200;
    }));
    EXPECT_TRUE(keepPicture(root, "x11-documents-preview-library"));
}

// From the keyboard: a click picks the library's icon and Enter goes down to its drawings.
TEST_F(DocumentsPreviewOnX11, EnterOnALibrarysIconGoesDownToItsDrawings) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const Window root = DefaultRootWindow(dpy_);
    pal::test::clickAt(dpy_, kSamplesRow.x, kSamplesRow.y);
    ASSERT_TRUE(eventually([&] { return inkIn(pictureOf(root)) > 40; }));

    pal::test::clickAt(dpy_, kFirstIcon.x, kFirstIcon.y);
    pal::gdi::Surface picked = pictureOf(root);
    EXPECT_TRUE(eventually([&] {
        const pal::gdi::Surface now = pictureOf(root);
        const bool settled = pal::test::differingPixels(picked, now) == 0;
        picked = now;
        return settled;
    }));
    keys({XK_Return});
    EXPECT_TRUE(eventually([&] {
        const pal::gdi::Surface now = pictureOf(root);
        return inkIn(now) > 40 && pal::test::differingPixels(picked, now) > 200;
    }));
    EXPECT_TRUE(keepPicture(root, "x11-documents-preview-enter"));
}

} // namespace
