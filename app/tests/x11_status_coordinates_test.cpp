// DravikCad on a real X11 display: the status line shows where the pointer is on the drawing as it
// moves over a view, and the system panel as a person sees it in the ribbon and classic layouts
// while a command runs.
#include "x11_program_fixture.h"

#include "pal/test/unusable_roots.h"

#include <set>

namespace {

using namespace dvapp::test::x11;

// The columns of the main window's status line whose pixels differ between two pictures.
std::set<int> changedColumns(const pal::gdi::Surface& a, const pal::gdi::Surface& b, const RECT& line) {
    std::set<int> columns;
    for (int x = std::max<int>(0, line.left); x < line.right && x < a.width(); ++x)
        for (int y = std::max<int>(0, line.top); y < line.bottom && y < a.height(); ++y)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                columns.insert(x);
                break;
            }
    return columns;
}

class StatusCoordinatesOnX11 : public ProgramOnX11 {
protected:
    void moveTo(Window main, POINT at) {
        const RECT window = onScreen(main);
        XTestFakeMotionEvent(dpy_, 0, window.left + at.x, window.top + at.y, CurrentTime);
        XSync(dpy_, False);
    }
    // The status line: the bottom rows of the main window.
    static RECT statusLine(const pal::gdi::Surface& picture) {
        return RECT{0, picture.height() - kStatusLineHeight, picture.width(), picture.height()};
    }
    // The status line's picture once two looks in a row agree.
    pal::gdi::Surface settled(Window main) {
        pal::gdi::Surface picture;
        eventually([&] {
            const pal::gdi::Surface first = pictureOf(main);
            picture = pictureOf(main);
            return picture && differingPixelsIn(first, picture, statusLine(picture)) == 0;
        });
        return picture;
    }
    static constexpr int kStatusLineHeight = 22;
};

// The pointer moved along the drawing's X axis changes the X pane alone, moved along its Y axis the
// Y pane alone, the X pane standing left of the Y pane; back where it was, the line shows what it
// showed there.
TEST_F(StatusCoordinatesOnX11, TheStatusLineFollowsThePointerOverTheDrawing) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    const RECT window = onScreen(main);
    const POINT middle{(window.right - window.left) / 2, (window.bottom - window.top) / 2};
    const pal::gdi::Surface before = settled(main);
    const RECT line = statusLine(before);

    moveTo(main, middle);
    ASSERT_TRUE(eventually([&] { return differingPixelsIn(before, pictureOf(main), line) > 0; }))
        << "the coordinates show as the pointer comes over the view";
    const pal::gdi::Surface atMiddle = settled(main);
    ASSERT_TRUE(keepPicture(main, "x11-status-coordinates"));

    moveTo(main, {middle.x + 90, middle.y});
    ASSERT_TRUE(eventually([&] { return differingPixelsIn(atMiddle, pictureOf(main), line) > 0; }));
    const std::set<int> alongX = changedColumns(atMiddle, settled(main), line);

    moveTo(main, middle);
    ASSERT_TRUE(eventually([&] { return differingPixelsIn(atMiddle, pictureOf(main), line) == 0; }))
        << "the same place shows the same coordinates";

    moveTo(main, {middle.x, middle.y + 70});
    ASSERT_TRUE(eventually([&] { return differingPixelsIn(atMiddle, pictureOf(main), line) > 0; }));
    const std::set<int> alongY = changedColumns(atMiddle, settled(main), line);

    ASSERT_FALSE(alongX.empty());
    ASSERT_FALSE(alongY.empty());
    EXPECT_LT(*alongX.rbegin(), *alongY.begin()) << "X only changes, then Y only, X left of Y";
}

// The system panel as a person sees it while Text or Move runs, kept as pictures to be looked at:
// in the ribbon layout on the Command tab, in the classic layout on its row under the bars. Each
// command runs in a program of its own, so that the end of one is no step of the other's.
template <class Layout> class SystemPanelPicturesOnX11 : public Layout {
protected:
    // Text, started as the automation client starts it: the panel takes its parameters.
    void whileTextRuns(const std::string& layout) {
        const Window main = this->startedWithPlan();
        ASSERT_NE(main, 0u);
        const pal::gdi::Surface idle = this->pictureOf(main);
        const pal::test::ProgramEnding client =
            pal::test::runProgram(this->binDir() / "dvserver_client", {"--commands", "1791"},
                                  this->root() / "dvserver_client.err", {{"DV_PAL_DISPLAY", "null"}});
        ASSERT_EQ(client.exitCode, 0) << client.err;
        ASSERT_TRUE(eventually([] { return logged("Switched system panel to selection filter set #2"); }));
        ASSERT_TRUE(eventually([&] {
            return differingPixelsIn(idle, this->pictureOf(main), RECT{0, 20, 1250, 160}) > 0;
        })) << "the panel shows the text's parameters";
        ASSERT_TRUE(this->keepPicture(main, "x11-system-panel-" + layout + "-text"));
    }
    // Move, started by its key: the panel shows its filters and its offsets.
    void whileMoveRuns(const std::string& layout) {
        const Window main = this->startedWithPlan();
        ASSERT_NE(main, 0u);
        this->type("m");
        ASSERT_TRUE(eventually([] { return logged("Switched system panel to selection filter set #5"); }));
        ASSERT_TRUE(this->keepPicture(main, "x11-system-panel-" + layout + "-move"));
    }
};

using RibbonSystemPanelOnX11 = SystemPanelPicturesOnX11<ProgramOnX11>;
using ClassicSystemPanelOnX11 = SystemPanelPicturesOnX11<ClassicProgramOnX11>;

TEST_F(RibbonSystemPanelOnX11, ThePanelWhileTextRuns) {
    whileTextRuns("ribbon");
}

TEST_F(RibbonSystemPanelOnX11, ThePanelWhileMoveRuns) {
    whileMoveRuns("ribbon");
}

TEST_F(ClassicSystemPanelOnX11, ThePanelWhileTextRuns) {
    whileTextRuns("classic");
}

TEST_F(ClassicSystemPanelOnX11, ThePanelWhileMoveRuns) {
    whileMoveRuns("classic");
}

} // namespace
