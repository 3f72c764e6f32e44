// Help on a real X11 display with a window manager, by keys alone: F1 over the ribbon opens the
// program's own help contents in the help window beside the main window.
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

} // namespace
