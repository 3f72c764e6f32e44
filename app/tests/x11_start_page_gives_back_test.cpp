// The drawing given back after the start page, on a real X11 display with a window manager and by
// pointer and keys alone: the start page shown at start-up, a drawing opened by Ctrl+O, the page
// brought to the front by a click on its tab and the drawing by a click on its own; the drawing
// is the one the program works on again, and Ctrl+S writes it.
#include "x11_program_fixture.h"

#include <chrono>

namespace {

using namespace dvapp::test::x11;

// The document tabs, from the main window's top-left corner: the start page's, the first, and
// the drawing's beside it.
constexpr POINT kStartPageTab{340, 172};
constexpr POINT kDrawingTab{440, 172};

class StartPageGivesBackOnX11 : public ProgramOnX11 {
protected:
    void arrange() override { setSetting(L"StartPageDisplayOption", L"1"); }
    void clickIn(Window w, POINT at) {
        const RECT frame = onScreen(w);
        pal::test::clickAt(dpy_, frame.left + at.x, frame.top + at.y);
        XSync(dpy_, False);
    }
    bool titled(Window main, const std::string& text) {
        return eventually([&] { return titleOf(main).find(text) != std::string::npos; });
    }
};

TEST_F(StartPageGivesBackOnX11, TheDrawingClickedBackFromTheStartPageIsWorkedOnAgainAndCtrlSWritesIt) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    const fs::path plan = documents() / "plan.grb";
    // An hour older than now, so that any write shows.
    const fs::file_time_type before = fs::last_write_time(plan) - std::chrono::hours(1);
    fs::last_write_time(plan, before);

    clickIn(main, kStartPageTab);
    ASSERT_TRUE(titled(main, "Start page")) << titleOf(main);
    EXPECT_TRUE(keepPicture(main, "x11-start-page-in-front"));
    clickIn(main, kDrawingTab);
    ASSERT_TRUE(titled(main, "plan")) << titleOf(main);
    EXPECT_TRUE(eventually([&] { return focused() == main; }));

    // Pressed again while nothing is written yet, as a person does when a key seems lost.
    EXPECT_TRUE(eventually([&] {
        chord({XK_Control_L}, XK_s);
        return fs::last_write_time(plan) != before;
    })) << "the drawing is written";
    EXPECT_TRUE(keepPicture(main, "x11-drawing-given-back"));
}

} // namespace
