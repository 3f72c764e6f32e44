// On a real X11 display, by pointer and keys: an add-on's own tool bar stays out of the ribbon
// layout, and the product structure's command on the classic bars shows its pane.
#include "x11_program_fixture.h"

namespace {

using namespace dvapp::test::x11;

// The sample add-on installed for the person, who left the program in the layout of the
// parameter (true: the ribbon).
class SampleBarOnX11 : public ProgramOnX11, public ::testing::WithParamInterface<bool> {
protected:
    void arrange() override {
        if (!GetParam())
            settleOnTheClassicLayout();
        ASSERT_NO_FATAL_FAILURE(installSampleAddOn());
    }
};

// The green of the sample's "Say hello" picture, which only its bar shows of the window.
constexpr std::uint32_t kHelloGreen = 0x2e7d32;

// Under the ribbon the add-on's bar would only repeat its commands: it stays hidden there, and
// shows in the classic layout.
TEST_P(SampleBarOnX11, TheAddOnsBarShowsInTheClassicLayoutAndNotUnderTheRibbon) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    EXPECT_TRUE(keepPicture(main, GetParam() ? "x11-sample-add-on-ribbon" : "x11-sample-add-on-classic"));
    if (GetParam())
        EXPECT_EQ(pixelsOf(main, kHelloGreen), 0) << "no bar of the add-on under the ribbon";
    else
        EXPECT_GT(pixelsOf(main, kHelloGreen), 0) << "the add-on's bar among the classic bars";
}

INSTANTIATE_TEST_SUITE_P(Layouts, SampleBarOnX11, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "ribbon" : "classic";
                         });

class StructurePaneOnX11 : public ProgramOnX11 {
protected:
    void clickIn(Window w, POINT at) {
        const RECT frame = onScreen(w);
        pal::test::clickAt(dpy_, frame.left + at.x, frame.top + at.y);
        XSync(dpy_, False);
    }
};

// The 3D Assembly tab, and its Arrange group's "Document structure" button, from the main
// window's top-left corner.
constexpr POINT kAssemblyTab{375, 50};
constexpr POINT kDocumentStructure{621, 101};

// A person opens the 3D Assembly tab and clicks "Document structure": the product-structure pane
// comes up in the panes below the drawings, where the empty window showed before.
TEST_F(StructurePaneOnX11, DocumentStructureClickedOnTheRibbonShowsItsPane) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    XWindowAttributes a{};
    XGetWindowAttributes(dpy_, main, &a);
    const RECT bottom{340, a.height - 160, a.width - 40, a.height - 60};
    const std::vector<unsigned long> before = pixelsIn(dpy_, main, bottom);
    clickIn(main, kAssemblyTab);
    XSync(dpy_, False);
    clickIn(main, kDocumentStructure);
    EXPECT_TRUE(eventually([&] { return pixelsIn(dpy_, main, bottom) != before; }))
        << "the pane shows below the drawings";
    EXPECT_TRUE(keepPicture(main, "x11-document-structure-pane"));
}

} // namespace
