// An add-on's window in DravikCad on a real X11 display: installed for the person, the add-on
// shows its window in a floating pane of the main window when it makes its tools, with the title
// and the icon (an SVG picture) it gave.
#include "x11_program_fixture.h"

namespace {

using namespace dvapp::test::x11;

// The outline of the add-on's form icon, as the pane's caption shows it.
constexpr std::uint32_t kIconBlue = 0x1565c0;

class AddOnClipartOnX11 : public ProgramOnX11 {
protected:
    void arrange() override {
        ASSERT_NO_FATAL_FAILURE(installAddOn(L"SampleWindow", L"Sample window", L"DVWindowApplication.dll"));
    }
};

TEST_F(AddOnClipartOnX11, TheAddOnsWindowFloatsInAPaneWithItsTitleAndIcon) {
    // The main window is the one with the keyboard once start-up is over (a window of the start
    // carries its title for a while). The pane floats over the panes the fixture's start-up wait
    // looks at, so that wait cannot be used here.
    Window main = 0, pane = 0;
    ASSERT_TRUE(eventually([&] { return (main = focused()) != 0 && titleOf(main) == kMain; }));
    ASSERT_TRUE(eventually([&] { return (pane = titled("Sample window")) != 0; }));
    EXPECT_TRUE(keepPicture(pane, "x11-add-on-clipart"));
    EXPECT_TRUE(eventually([&] { return pixelsOf(pane, kIconBlue) > 0; }))
        << "the add-on's icon in the caption";
    EXPECT_EQ(focused(), main) << "the pane leaves the keyboard with the main window";
}

} // namespace
