// Help on a real X11 display with a window manager, by keys alone: F1 over the ribbon opens the
// program's own help contents in the help window beside the main window, and F1 while a command
// runs opens that command's page.
#include "x11_program_fixture.h"

namespace {

using namespace dvapp::test::x11;

// The help window takes the title of the page it shows.
constexpr const char* kContentsTitle = "DravikCad help";

TEST_F(ProgramOnX11, F1OverTheRibbonOpensTheHelpContentsBesideTheMainWindow) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    keys({XK_F1});
    Window help = 0;
    ASSERT_TRUE(eventually([&] { return (help = titled(kContentsTitle)) != 0; })) << "the help window opens";
    EXPECT_TRUE(logged("Help: topic 1 shows")) << "the contents, as no command runs";
    const RECT helpPlace = onScreen(help), mainPlace = onScreen(main);
    EXPECT_GE(helpPlace.left, mainPlace.right - 16) << "it stands beside the main window, not over it";
    EXPECT_TRUE(keepPicture(help, "x11-help-contents"));
}

// Move, started by its typed key, hands the keyboard to its offset edit, which keeps F1 from the
// shortcuts; F1 still asks for help, and help opens the running command's own page.
TEST_F(ProgramOnX11, F1WhileMoveRunsOpensMovesPageFromItsEditBox) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    type("m");
    ASSERT_TRUE(eventually([] { return logged("Switched system panel to selection filter set #5"); }))
        << "M runs Move";
    keys({XK_F1});
    Window help = 0;
    ASSERT_TRUE(eventually([&] { return (help = titled("Move")) != 0; })) << "Move's page opens";
    EXPECT_TRUE(logged("Help: topic 1738 shows")) << "the running command's topic, not the contents";
    EXPECT_TRUE(keepPicture(help, "x11-help-move"));
}

} // namespace
