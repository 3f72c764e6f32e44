// DravikCad in its ribbon layout on a real X11 display: the system panel is hidden there, so a
// running command's selection filters stand in a small bar of their own over the drawing's view,
// and leave with the command.
#include "x11_program_fixture.h"

#include "pal/test/unusable_roots.h"

#include <algorithm>

namespace {

using namespace dvapp::test::x11;

TEST_F(ProgramOnX11, ARunningCommandsFiltersStandOverTheDrawingViewInTheRibbonLayout) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    const std::vector<Window> before = topLevel();
    ASSERT_TRUE(keepPicture(main, "x11-filters-before"));
    // The extrusion, started through the program's automation server as its keys start it.
    const pal::test::ProgramEnding client =
        pal::test::runProgram(binDir() / "dvserver_client", {"--commands", "1162"},
                              root() / "dvserver_client.err", {{"DV_PAL_DISPLAY", "null"}});
    ASSERT_EQ(client.exitCode, 0) << client.err;
    ASSERT_TRUE(eventually([] { return logged("Switched system panel to selection filter set #4"); }));
    Window bar = 0;
    ASSERT_TRUE(eventually([&] { return (bar = newPopup(before)) != 0; }))
        << "the filter bar shows while the command runs";
    const RECT window = onScreen(main);
    const RECT filters = onScreen(bar);
    EXPECT_GE(filters.left, window.left);
    EXPECT_LE(filters.right, window.right);
    EXPECT_GT(filters.top, window.top + 100) << "below the ribbon, over the view";
    EXPECT_LE(filters.bottom, window.bottom);
    EXPECT_GT(filters.right - filters.left, 0);
    ASSERT_TRUE(keepPicture(bar, "x11-filters-bar"));
    // The screen, not the main window: a picture of a window leaves out the bar standing over it.
    ASSERT_TRUE(keepPicture(DefaultRootWindow(dpy_), "x11-filters-running"));

    keys({XK_Escape});
    EXPECT_TRUE(eventually([&] {
        const std::vector<Window> now = topLevel();
        return std::find(now.begin(), now.end(), bar) == now.end();
    })) << "the bar leaves with the command";
}

} // namespace
