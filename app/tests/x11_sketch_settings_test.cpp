// Sketch settings as a person takes them: the Sketch tab's Settings button opens the check-list of
// the relations a sketch keeps; what is left ticked at OK is what the kernel keeps.
#include "x11_program_fixture.h"

namespace {

using namespace dvapp::test::x11;

// From the main window's top-left corner in the ribbon layout with a drawing open: the Sketch
// tab and its Settings button.
constexpr POINT kSketchTab{236, 50};
constexpr POINT kSketchSettingsButton{860, 79};
// From the check-list's top-left corner: Clear all, the check box of the third relation (tangent
// arcs) and OK.
constexpr POINT kSketchClearAll{165, 227};
constexpr RECT kSketchList{12, 12, 388, 204};
constexpr POINT kSketchTangentArcsBox{21, 61};
constexpr POINT kSketchOk{252, 265};

class SketchSettingsOnX11 : public ProgramOnX11 {};

TEST_F(SketchSettingsOnX11, TheCheckListKeepsTheRelationsLeftTicked) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    const RECT frame = onScreen(main);
    pal::test::clickAt(dpy_, frame.left + kSketchTab.x, frame.top + kSketchTab.y);
    EXPECT_TRUE(keepPicture(main, "x11-sketch-tab"));
    pal::test::clickAt(dpy_, frame.left + kSketchSettingsButton.x, frame.top + kSketchSettingsButton.y);
    Window dialog = 0;
    ASSERT_TRUE(eventually([&] { return (dialog = focused()) != 0 && dialog != main; }))
        << "the check-list opens";
    EXPECT_TRUE(keepPicture(dialog, "x11-sketch-settings"));
    const RECT box = onScreen(dialog);
    const auto press = [&](POINT at) { pal::test::clickAt(dpy_, box.left + at.x, box.top + at.y); };
    // Each click shows on the list before the next.
    const auto pressedAndShown = [&](POINT at) {
        const std::vector<unsigned long> before = pixelsIn(dpy_, dialog, kSketchList);
        press(at);
        return eventually([&] { return pixelsIn(dpy_, dialog, kSketchList) != before; });
    };
    ASSERT_TRUE(pressedAndShown(kSketchClearAll)) << "Clear all takes every tick away";
    ASSERT_TRUE(pressedAndShown(kSketchTangentArcsBox)) << "the third relation ticked";
    press(kSketchOk);
    EXPECT_TRUE(eventually([] { return logged("Sketch relations kept: Tangent arcs"); })) << [] {
        std::string kept;
        for (const std::string& line : loggedLines())
            if (line.find("Sketch relations") != std::string::npos)
                kept += line + "\n";
        return kept;
    }();
}

} // namespace
