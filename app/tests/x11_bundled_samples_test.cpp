// The bundled samples as a new person finds them in DravikCad on a real X11 display: the View
// tab's gallery of the sample drawings opens the one clicked, and the sample screw, chosen in the
// Documents pane by keys, shows its sizes in the preview and goes into the open drawing in the size
// a person picks from a row's menu.
#include "x11_program_fixture.h"

#include "DravikKernel/Document.h"

// Named: the batch build shares the unit with other X11 tests that have points of the same names.
namespace bundled_samples_on_x11 {
namespace {

using namespace dvapp::test::x11;

// From the main window's top-left corner: the ribbon's View tab, and the first two items of its
// gallery of sample drawings.
constexpr POINT kViewTab{158, 51};
constexpr POINT kFirstGalleryItem{380, 88};
constexpr POINT kSecondGalleryItem{476, 88};
// Where the first start lays out the Documents pane (screen pixels): the configuration's row in
// the structure, and the second row of the sizes' table once the preview beside it shows it.
constexpr POINT kSamplesRow{87, 297};
constexpr POINT kSecondSize{240, 346};

class BundledSamplesOnX11 : public ProgramOnX11 {
protected:
    void arrange() override {
        // The bundled configuration was open when the last session ended.
        openAtLastExit({binDir() / "Configurations" / "Samples.tws"});
    }
    void clickIn(Window w, POINT at) {
        const RECT r = onScreen(w);
        pal::test::clickAt(dpy_, r.left + at.x, r.top + at.y);
    }
    static long elementsIn(const fs::path& file) {
        std::wstring error;
        auto document = Dravik::grb::LoadFile(pal::path::fromNative(file), &error);
        return document ? static_cast<long>(document->Cont2D()->GetElements().size()) : -1;
    }
};

TEST_F(BundledSamplesOnX11, TheViewTabsGalleryOpensTheSampleDrawingClicked) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    clickIn(main, kViewTab);
    EXPECT_TRUE(keepPicture(main, "x11-bundled-samples-gallery"));
    clickIn(main, kSecondGalleryItem);
    EXPECT_TRUE(eventually([&] { return titleOf(main).find("screw") != std::string::npos; }))
        << titleOf(main);
    clickIn(main, kViewTab);
    clickIn(main, kFirstGalleryItem);
    EXPECT_TRUE(eventually([&] { return titleOf(main).find("sample-a3") != std::string::npos; }))
        << titleOf(main);
}

// The configuration, its library and the screw below the sample drawing: the preview shows the
// sizes' table in place of a picture, and the second row's insert command puts the screw into
// the open drawing.
TEST_F(BundledSamplesOnX11, TheSampleScrewShowsItsSizesAndGoesIntoTheDrawingInTheOnePicked) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    const Window root = DefaultRootWindow(dpy_);
    const fs::path plan = documents() / "plan.grb";
    const long before = elementsIn(plan);
    ASSERT_GT(before, 0);
    auto changes = [&](const std::function<void()>& act) {
        const pal::gdi::Surface was = pictureOf(root);
        act();
        return eventually([&] { return pal::test::differingPixels(was, pictureOf(root)) > 20; });
    };
    ASSERT_TRUE(changes([&] { pal::test::clickAt(dpy_, kSamplesRow.x, kSamplesRow.y); }));
    for (const KeySym key : {XK_Right, XK_Down, XK_Right, XK_Down, XK_Down})
        ASSERT_TRUE(changes([&] { keys({key}); }));
    EXPECT_TRUE(keepPicture(root, "x11-bundled-samples-screw-sizes"));
    const std::vector<Window> shown = topLevel();
    pal::test::clickAt(dpy_, kSecondSize.x, kSecondSize.y, 3);
    ASSERT_TRUE(eventually([&] { return newPopup(shown) != 0; })) << "a right click opens the row's menu";
    // Its second command: insert as a fragment.
    keys({XK_Down, XK_Down, XK_Return});
    EXPECT_TRUE(eventually([&] { return newPopup(shown) == 0; })) << "the choice closes it";
    EXPECT_TRUE(eventually([&] { return focused() == main; }));
    EXPECT_TRUE(eventually([&] {
        chord({XK_Control_L}, XK_s);
        return elementsIn(plan) == before + 3;
    })) << elementsIn(plan);
}

} // namespace
} // namespace bundled_samples_on_x11
