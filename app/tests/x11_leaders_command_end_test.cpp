// DravikCad in its classic layout on a real X11 display: the leaders command of the technical
// requirements, started from the requirements pane by the pointer, places a leader and ends by
// Escape in the drawing's view; Undo then takes the leader away.
#include "x11_program_fixture.h"

#include "DravikKernel/TechRequirements.h"

namespace {

using namespace dvapp::test::x11;

// From the main window's top-left corner at the test screen's size, in the ribbon layout: the
// View tab, its "Technical requirements" button, and in the pane that opens at the bottom its
// leaders button, its first row, and the left edge of the plate drawn on the sheet above it.
constexpr POINT kViewTab{158, 50};
constexpr POINT kRequirementsButton{25, 77};
constexpr POINT kLeadersButton{841, 759};
constexpr POINT kFirstRow{507, 813};
constexpr POINT kPlateOutline{561, 445};

class LeadersOnX11 : public ProgramOnX11 {
protected:
    void click(Window main, POINT at) {
        const RECT window = onScreen(main);
        pal::test::clickAt(dpy_, window.left + at.x, window.top + at.y);
    }
    // The leaders the drawing's file keeps; -1 while it does not read.
    int leadersIn(const fs::path& file) {
        std::wstring error;
        auto document = Dravik::grb::LoadFile(pal::path::fromNative(file), &error);
        if (!document)
            return -1;
        int count = 0;
        for (const auto* requirement : document->Cont2D()->GetTechRequirements().GetAll())
            count += static_cast<int>(requirement->GetInscriptions().size());
        return count;
    }
};

TEST_F(LeadersOnX11, EscapeEndsTheLeadersCommandAndUndoTakesTheLeaderAway) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    const fs::path plan = documents() / "plan.grb";
    const int before = leadersIn(plan);
    ASSERT_GE(before, 0);

    click(main, kViewTab);
    const pal::gdi::Surface ribbon = pictureOf(main);
    click(main, kRequirementsButton);
    ASSERT_TRUE(eventually([&] { return pal::test::differingPixels(ribbon, pictureOf(main)) > 0; }))
        << "the requirements pane opens";
    ASSERT_TRUE(keepPicture(main, "x11-leaders-pane"));
    // The leaders command starts, and a pick in the list places the leader of that requirement.
    click(main, kLeadersButton);
    const pal::gdi::Surface running = pictureOf(main);
    click(main, kFirstRow);
    ASSERT_TRUE(eventually([&] { return pal::test::differingPixels(running, pictureOf(main)) > 0; }));
    ASSERT_TRUE(keepPicture(main, "x11-leaders-placed"));

    // Escape in the view ends the command; the save keeps the leader.
    // The click picks the plate's outline: once it shows picked, the view has the keyboard.
    const pal::gdi::Surface placed = pictureOf(main);
    click(main, kPlateOutline);
    ASSERT_TRUE(eventually([&] { return pal::test::differingPixels(placed, pictureOf(main)) > 0; }));
    keys({XK_Escape});
    chord({XK_Control_L}, XK_s);
    ASSERT_TRUE(eventually([&] { return leadersIn(plan) == before + 1; }))
        << "the leader was placed and kept";
    ASSERT_TRUE(keepPicture(main, "x11-leaders-ended"));

    // Undo waits for no command: it takes the leader away at once.
    chord({XK_Control_L}, XK_z);
    chord({XK_Control_L}, XK_s);
    EXPECT_TRUE(eventually([&] { return leadersIn(plan) == before; })) << "Undo took the leader away";
    ASSERT_TRUE(keepPicture(main, "x11-leaders-undone"));
}

} // namespace
