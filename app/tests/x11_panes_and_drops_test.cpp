// Windows a person handles all day, on a real X11 display with a window manager, driven only by
// the pointer and keys: a drawing dropped from the desktop on an open drawing goes into it, the
// variables pane follows a change another program makes, and closing a second main window
// leaves the first one's panes showing what they showed.
#include "x11_program_fixture.h"

#include "DravikKernel/DVDocument.h"
#include "DravikKernel/Document.h"
#include "pal/test/unusable_roots.h"

namespace {

using namespace dvapp::test::x11;

// The elements of a drawing's file, and those that go into another drawing when the file is
// dropped on it: the current page's, less its sheet frame and title block.
struct Drawn {
    long all = -1;
    long portable = -1;
};

Drawn drawnIn(const fs::path& file) {
    std::wstring error;
    auto document = Dravik::grb::LoadFile(pal::path::fromNative(file), &error);
    if (!document)
        return {};
    const Dravik::DVDocument& content = *document->Cont2D();
    Drawn drawn{static_cast<long>(content.GetElements().size()), 0};
    for (const Dravik::Element& e : content.GetElements())
        drawn.portable += e.page == static_cast<std::uint32_t>(content.GetCurrentPage()) &&
                          e.kind != Dravik::ElementKind::SheetFrame &&
                          e.kind != Dravik::ElementKind::TitleBlock;
    return drawn;
}

TEST_F(ProgramOnX11, ADrawingDroppedFromTheDesktopOnAnOpenDrawingGoesInAsAFragment) {
    const fs::path part = documents() / "flange.grb";
    fs::copy_file(binDir() / "Samples" / "sample-a3.grb", part);
    const Drawn dropped = drawnIn(part);
    ASSERT_GT(dropped.portable, 0);
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    const fs::path plan = documents() / "plan.grb";
    const long before = drawnIn(plan).all;
    ASSERT_GT(before, 0);
    const RECT r = onScreen(main);
    const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2 + 40};
    pal::test::Peer source(
        (binDir() / "dvpal_ole_x11_dnd_source").string(),
        {server_.name(), titleOf(main), std::to_string(at.x), std::to_string(at.y), fileUri(part) + "\r\n"});
    ASSERT_TRUE(eventually([&] { return source.ended(); }));
    EXPECT_EQ(source.heard(), "status 1 XdndActionCopy\nfinished 1 XdndActionCopy\n");
    ASSERT_TRUE(eventually([&] { return focused() == main; }));
    chord({XK_Control_L}, XK_s);
    EXPECT_TRUE(eventually([&] { return drawnIn(plan).all == before + dropped.portable; }))
        << drawnIn(plan).all << " elements, " << before << " before";
    EXPECT_TRUE(keepPicture(main, "x11-dropped-drawing-as-fragment"));
    EXPECT_EQ(titleOf(main).find("flange"), std::string::npos) << "inserted, not opened: " << titleOf(main);
    chord({XK_Control_L}, XK_z);
    chord({XK_Control_L}, XK_s);
    EXPECT_TRUE(eventually([&] { return drawnIn(plan).all == before; })) << "one Ctrl+Z took it all out";
}

// The pixels the X server shows of the lower left of a main window, where the variables pane
// lies under the pane tabs in the default layout.
std::vector<unsigned long> lowerLeft(Display* dpy, Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(dpy, w, &a);
    const int top = a.height * 4 / 5;
    return pixelsIn(dpy, w, RECT{0, top, 280, top + a.height * 3 / 20});
}

// A title-block editor changes the designer through the automation server while the drawing is
// open: the variables pane shows the new name as the drawing does, and the old one again once
// Ctrl+Z took the change back.
TEST_F(ProgramOnX11, TheVariablesPaneFollowsAChangeATitleBlockEditorMakes) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    const fs::path plan = documents() / "plan.grb";
    std::vector<unsigned long> before;
    ASSERT_TRUE(eventually([&] {
        const auto first = lowerLeft(dpy_, main);
        before = lowerLeft(dpy_, main);
        return !before.empty() && first == before;
    }));
    const pal::test::ProgramEnding client =
        pal::test::runProgram(binDir() / "dvserver_client", {"--title-block", plan.string()},
                              root() / "dvserver_client.err", {{"DV_PAL_DISPLAY", "null"}});
    ASSERT_EQ(client.exitCode, 0) << client.err;
    EXPECT_TRUE(eventually([&] { return lowerLeft(dpy_, main) != before; }))
        << "the pane shows the designer the editor wrote";
    EXPECT_TRUE(keepPicture(main, "x11-variables-pane-after-title-block"));
    ASSERT_TRUE(eventually([&] { return focused() == main; }));
    chord({XK_Control_L}, XK_z);
    EXPECT_TRUE(eventually([&] { return lowerLeft(dpy_, main) == before; }))
        << "and the earlier one after Ctrl+Z";
    EXPECT_TRUE(keepPicture(main, "x11-variables-pane-after-undo"));
}

// A second main window, opened by a click on New main window and closed by Alt+F4, takes the
// shared pane windows while it is open; the first one shows its panes again once it is gone.
TEST_F(ProgramOnX11, ClosingASecondMainWindowLeavesTheFirstOnesPanesAsTheyWere) {
    const Window first = startedWithPlan();
    ASSERT_NE(first, 0u);
    std::vector<unsigned long> documentsPane, variablesPane;
    ASSERT_TRUE(eventually([&] {
        const auto a = panes(first), b = lowerLeft(dpy_, first);
        documentsPane = panes(first);
        variablesPane = lowerLeft(dpy_, first);
        return !documentsPane.empty() && a == documentsPane && b == variablesPane;
    }));
    // Home > Window > New main window.
    const RECT r = onScreen(first);
    pal::test::clickAt(dpy_, r.left + 330, r.top + 77);
    Window second = 0;
    ASSERT_TRUE(eventually([&] {
        second = 0;
        for (const Window w : mainWindows())
            if (w != first)
                second = w;
        return second != 0 && focused() == second;
    })) << "a second main window opens and takes the keyboard";
    EXPECT_TRUE(keepPicture(second, "x11-second-main-window"));
    chord({XK_Alt_L}, XK_F4);
    ASSERT_TRUE(eventually([&] { return mainWindows() == std::vector<Window>{first} && focused() == first; }))
        << "only the second window closed";
    EXPECT_TRUE(eventually([&] { return panes(first) == documentsPane; })) << "the documents pane is back";
    EXPECT_TRUE(eventually([&] { return lowerLeft(dpy_, first) == variablesPane; }))
        << "the variables pane shows the drawing's variables again";
    EXPECT_TRUE(keepPicture(first, "x11-first-main-window-after-second-closed"));
}

} // namespace
