// The system panel acting on the drawing in DravikCad on a real X11 display, by pointer and keys:
// a selected element takes the colour and the layer chosen on the ribbon and keeps them in its
// file; Move shows its selection filters each time it runs; the font list closes on Escape.
#include "x11_program_fixture.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/Objects.h"
#include "pal/test/unusable_roots.h"
#include "pal/text.h"

#include <algorithm>

namespace {

using namespace dvapp::test::x11;

// How many lines of the log hold the text.
int timesLogged(const std::string& text) {
    const auto lines = loggedLines();
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != line.npos; }));
}

class PanelOnDrawingOnX11 : public ProgramOnX11 {
protected:
    void clickAtWindow(Window main, POINT at) {
        const RECT window = onScreen(main);
        pal::test::clickAt(dpy_, window.left + at.x, window.top + at.y);
    }
    // The pointer goes where it highlights nothing of the program.
    void away() {
        XTestFakeMotionEvent(dpy_, 0, 2, DisplayHeight(dpy_, DefaultScreen(dpy_)) - 2, CurrentTime);
        XSync(dpy_, False);
    }
    // From the main window's top-left corner, on the Command tab a selection brings: the colour
    // control's arrow, the layer control, and the row of "Contour" (the second layer) in the
    // layer list it drops.
    static constexpr POINT kColourArrow{84, 77};
    static constexpr POINT kLayerButton{55, 125};
    static constexpr POINT kContourRow{69, 177};
    bool gone(Window popup) {
        return eventually([&] {
            const std::vector<Window> now = topLevel();
            return std::find(now.begin(), now.end(), popup) == now.end();
        });
    }
};

// The ribbon's band of tabs and groups, from the main window's top-left corner.
constexpr RECT kPanelRibbonBand{0, 20, 1250, 150};
// The plan's axes are drawn in their own blue (as a picture's pixel, 0x00BBGGRR); red as the X
// server shows it (0xRRGGBB) and as a picture's pixel.
constexpr std::uint32_t kAxisBlue = RGB(0, 0, 192);
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kRedPixel = RGB(255, 0, 0);

// The first pixel of a colour (0x00BBGGRR) inside the rectangle of a picture; none: {-1, -1}.
POINT firstPixel(const pal::gdi::Surface& picture, std::uint32_t colour, const RECT& within) {
    const int top = std::max(0, static_cast<int>(within.top)),
              left = std::max(0, static_cast<int>(within.left));
    const int bottom = std::min(static_cast<int>(within.bottom), picture.height());
    const int right = std::min(static_cast<int>(within.right), picture.width());
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) == colour)
                return {x, y};
    return {-1, -1};
}

// What a person does: select an axis of the plan by a click, choose red and the layer "Contour"
// on the Command tab that shows for it, save with Ctrl+S and end the program; started again on
// the file, the drawing shows the axis in red, and the file says so.
TEST_F(PanelOnDrawingOnX11, ASelectedElementTakesTheColourAndLayerChosenOnTheRibbonAndKeepsThem) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    away();
    const std::vector<unsigned long> ribbonBefore = pixelsIn(dpy_, main, kPanelRibbonBand);
    const pal::gdi::Surface plan = pictureOf(main);
    EXPECT_EQ(pixelsOf(main, kRed), 0) << "nothing of the plan is red yet";
    // A pixel of the horizontal axis: blue with blue on its left and right (the leader of the
    // plan's requirement is blue too, but slanted).
    POINT axis{-1, -1};
    for (int y = kPanelRibbonBand.bottom; y < plan.height() && axis.x < 0; ++y)
        for (int x = 3; x + 3 < plan.width() && axis.x < 0; ++x)
            if ((plan.pixel(x, y) & 0xFFFFFF) == kAxisBlue &&
                (plan.pixel(x - 3, y) & 0xFFFFFF) == kAxisBlue &&
                (plan.pixel(x + 3, y) & 0xFFFFFF) == kAxisBlue)
                axis = {x, y};
    ASSERT_GE(axis.x, 0) << "the axes show";
    clickAtWindow(main, axis);
    ASSERT_TRUE(eventually([&] { return pixelsIn(dpy_, main, kPanelRibbonBand) != ribbonBefore; }))
        << "the Command tab shows the selection's parameters";
    away();
    ASSERT_TRUE(keepPicture(main, "x11-selection-parameters"));

    // The colour control's arrow drops the colours, red among them: the drop-down stands over the
    // main window, so the screen shows it.
    const Window screen = DefaultRootWindow(dpy_);
    const RECT window = onScreen(main);
    clickAtWindow(main, kColourArrow);
    POINT red{-1, -1};
    ASSERT_TRUE(eventually([&] { return (red = firstPixel(pictureOf(screen), kRedPixel, window)).x >= 0; }))
        << "the colours drop";
    ASSERT_TRUE(keepPicture(screen, "x11-selection-colours"));
    pal::test::clickAt(dpy_, red.x, red.y);
    ASSERT_TRUE(eventually([&] { return firstPixel(pictureOf(screen), kRedPixel, window).x < 0; }))
        << "a pick closes the colours";

    // The layer control, under the colour and the level: its list offers the drawing's layers.
    const pal::gdi::Surface beforeLayers = pictureOf(screen);
    clickAtWindow(main, kLayerButton);
    ASSERT_TRUE(eventually([&] {
        return pal::test::differingPixels(beforeLayers, pictureOf(screen)) > 1000;
    })) << "the layers drop";
    ASSERT_TRUE(keepPicture(screen, "x11-selection-layers"));
    clickAtWindow(main, kContourRow);
    ASSERT_TRUE(eventually([&] {
        return pal::test::differingPixels(beforeLayers, pictureOf(screen)) < 1000;
    })) << "a pick closes the layers";
    away();
    ASSERT_TRUE(keepPicture(main, "x11-selection-chosen"));

    const fs::path file = documents() / "plan.grb";
    const std::string asOpened = pal::test::readFile(file);
    ASSERT_TRUE(eventually([&] { return focused() == main; }));
    chord({XK_Control_L}, XK_s);
    ASSERT_TRUE(eventually([&] { return pal::test::readFile(file) != asOpened; })) << "Ctrl+S saves";
    EXPECT_EQ(pal::test::readFile(file)[8], 6) << "in the format that keeps layers";
    chord({XK_Alt_L}, XK_F4);
    ASSERT_TRUE(eventually([&] { return waitpid(pid_, nullptr, WNOHANG) == pid_; })) << "Alt+F4 ends it";
    pid_ = 0;

    // What the file keeps, read as the kernel reads it.
    std::wstring error;
    auto kept = Dravik::grb::LoadFile(pal::path::fromNative(file), &error);
    ASSERT_NE(kept, nullptr) << pal::text::toUtf8(error);
    const Dravik::DVDocument& content = *kept->Cont2D();
    const auto* contour = content.FindLayer(L"Contour");
    ASSERT_NE(contour, nullptr);
    int changed = 0;
    for (const Dravik::Element& e : content.GetElements())
        if (e.name == L"axis x" || e.name == L"axis y")
            if (e.color == RGB(255, 0, 0)) {
                ++changed;
                EXPECT_EQ(e.layer, contour->GetId()) << pal::text::toUtf8(e.name);
            }
    EXPECT_EQ(changed, 1) << "the selected axis, and it alone";

    // Started again on the file, as a file manager starts it: the axis shows red.
    pid_ = launch({file.string()});
    ASSERT_GT(pid_, 0);
    Window again = 0;
    ASSERT_TRUE(eventually(
        [&] { return (again = titled(kMain)) != 0 && titleOf(again).find("plan") != std::string::npos; }));
    ASSERT_TRUE(eventually([&] { return pixelsOf(again, kRed) > 20; })) << "the axis is drawn red";
    ASSERT_TRUE(keepPicture(again, "x11-selection-reopened"));
}

// Ending Move hides every filter button; the second run must lay its set out again, not find it
// "already current" and show nothing.
TEST_F(PanelOnDrawingOnX11, MoveShowsItsSelectionFiltersEachTimeItRuns) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    for (int run = 1; run <= 2; ++run) {
        const std::vector<Window> before = topLevel();
        type("m");
        ASSERT_TRUE(eventually([&] {
            return timesLogged("Switched system panel to selection filter set #5") == run;
        })) << "run "
            << run << " lays the set out";
        Window bar = 0;
        ASSERT_TRUE(eventually([&] { return (bar = newPopup(before)) != 0; }))
            << "run " << run << ": the filters stand over the view";
        ASSERT_TRUE(keepPicture(bar, "x11-move-filters-" + std::to_string(run)));
        keys({XK_Escape});
        ASSERT_TRUE(gone(bar)) << "run " << run << ": the filters leave with the command";
    }
}

class ClassicPanelOnDrawingOnX11 : public ClassicProgramOnX11 {
protected:
    void clickAtWindow(Window main, POINT at) {
        const auto place = onScreen(main, at.x, at.y);
        pal::test::clickAt(dpy_, place.first, place.second);
    }
};

// From the main window's top-left corner in the classic layout: the font list on the system
// panel's row while the text command runs.
constexpr POINT kClassicFontList{632, 94};

TEST_F(ClassicPanelOnDrawingOnX11, TheFontListClosesOnEscapeAndStaysClosed) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    const pal::test::ProgramEnding client =
        pal::test::runProgram(binDir() / "dvserver_client", {"--commands", "1791"},
                              root() / "dvserver_client.err", {{"DV_PAL_DISPLAY", "null"}});
    ASSERT_EQ(client.exitCode, 0) << client.err;
    ASSERT_TRUE(eventually([] { return logged("Switched system panel to selection filter set #2"); }));
    const std::vector<Window> before = topLevel();
    clickAtWindow(main, kClassicFontList);
    Window list = 0;
    ASSERT_TRUE(eventually([&] { return (list = newPopup(before)) != 0; })) << "a click drops the font list";
    ASSERT_TRUE(keepPicture(list, "x11-font-list-dropped"));
    keys({XK_Escape});
    ASSERT_TRUE(eventually([&] {
        const std::vector<Window> now = topLevel();
        return std::find(now.begin(), now.end(), list) == now.end();
    })) << "Escape closes the list";
    EXPECT_FALSE(logged("Placed the text")) << "the list took the key, the command did not end with it";

    // Dropped again, a click on the drawing closes it as well.
    clickAtWindow(main, kClassicFontList);
    ASSERT_TRUE(eventually([&] { return (list = newPopup(before)) != 0; }));
    const RECT window = onScreen(main);
    pal::test::clickAt(dpy_, (window.left + window.right) / 2, (window.top + window.bottom) / 2);
    EXPECT_TRUE(eventually([&] {
        const std::vector<Window> now = topLevel();
        return std::find(now.begin(), now.end(), list) == now.end();
    })) << "a click elsewhere closes the list";
}

} // namespace
