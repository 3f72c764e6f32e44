// What the kernel asks of the shell, reached by pointer and keys in DravikCad on a real X11
// display: a sheet ticked for a requirement in the requirements pane puts the requirement on that
// sheet, and the untick takes it away again, as the saved file says; Move shows its offsets, the
// Copy box and its turn on the two manipulator panels and acts on the selection with them; Text
// starts with the drawing's font on the panel.
#include "x11_program_fixture.h"

#include "DravikKernel/TechRequirements.h"
#include "pal/text.h"

#include <algorithm>

namespace {

using namespace dvapp::test::x11;

// The logged lines that hold the text, for a failure to show.
std::string requestsLinesWith(const std::string& text) {
    std::string found;
    for (const std::string& line : loggedLines())
        if (line.find(text) != std::string::npos)
            found += line + "\n";
    return found;
}

// From the main window's top-left corner in the ribbon layout: the View tab, its "Technical
// requirements" button, in the pane that opens the first sheet's cell of the fourth requirement
// (the sample's one on no sheet), and the left edge of the plate drawn on the sheet.
constexpr POINT kRequestsViewTab{158, 50};
constexpr POINT kRequestsPaneButton{25, 77};
constexpr POINT kRequestsFourthOnFirstSheet{964, 873};
constexpr POINT kRequestsPlateOutline{561, 445};
// From the top-left corner of the bar the manipulator panels stand on over the view: the Copy
// box, and the turn's edit on the second panel.
constexpr POINT kRequestsCopyBox{355, 14};
constexpr POINT kRequestsTurnEdit{505, 14};
constexpr wchar_t kRequestsFourth[] = L"4. Маркировать шрифтом 5 по ГОСТ 2.304.";

class KernelRequestsOnX11 : public ProgramOnX11 {
protected:
    void click(Window main, POINT at) {
        const RECT window = onScreen(main);
        pal::test::clickAt(dpy_, window.left + at.x, window.top + at.y);
    }
    void away() {
        XTestFakeMotionEvent(dpy_, 0, 2, DisplayHeight(dpy_, DefaultScreen(dpy_)) - 2, CurrentTime);
        XSync(dpy_, False);
    }
    // The note lines the file keeps on its first sheet; one line "unreadable" while it does not read.
    static std::vector<std::wstring> notesIn(const fs::path& file) {
        std::wstring error;
        auto document = Dravik::grb::LoadFile(pal::path::fromNative(file), &error);
        if (!document)
            return {L"unreadable"};
        std::vector<std::wstring> lines;
        for (const Dravik::Element& e : document->Cont2D()->GetElements())
            if (e.name == Dravik::kTechNotesElementName && e.page == 0)
                lines.push_back(e.text);
        return lines;
    }
    static bool holds(const std::vector<std::wstring>& lines, const std::wstring& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    static int elementsIn(const fs::path& file) {
        std::wstring error;
        auto document = Dravik::grb::LoadFile(pal::path::fromNative(file), &error);
        return document ? static_cast<int>(document->Cont2D()->GetElements().size()) : -1;
    }
};

TEST_F(KernelRequestsOnX11, TickingASheetPutsTheRequirementOnItAndUntickingTakesItAway) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    const fs::path plan = documents() / "plan.grb";
    ASSERT_TRUE(notesIn(plan).empty()) << "the sample's sheet has no notes yet";

    click(main, kRequestsViewTab);
    const pal::gdi::Surface ribbon = pictureOf(main);
    click(main, kRequestsPaneButton);
    ASSERT_TRUE(eventually([&] { return pal::test::differingPixels(ribbon, pictureOf(main)) > 0; }))
        << "the requirements pane opens";
    away();
    const pal::gdi::Surface unticked = pictureOf(main);
    ASSERT_TRUE(keepPicture(main, "x11-notes-unticked"));

    // The tick puts the four requirements of the sheet on it, numbered; Ctrl+S keeps them.
    click(main, kRequestsFourthOnFirstSheet);
    away();
    ASSERT_TRUE(eventually([&] { return pal::test::differingPixels(unticked, pictureOf(main)) > 200; }))
        << "the notes show on the sheet";
    ASSERT_TRUE(keepPicture(main, "x11-notes-ticked"));
    click(main, kRequestsPlateOutline); // the keyboard goes to the drawing
    chord({XK_Control_L}, XK_s);
    ASSERT_TRUE(eventually([&] { return holds(notesIn(plan), kRequestsFourth); }))
        << "the saved sheet carries the fourth requirement";
    const std::size_t ticked = notesIn(plan).size();

    // The untick takes it away, and the others stay.
    away();
    const pal::gdi::Surface tickedPicture = pictureOf(main);
    click(main, kRequestsFourthOnFirstSheet);
    away();
    ASSERT_TRUE(eventually([&] { return pal::test::differingPixels(tickedPicture, pictureOf(main)) > 200; }))
        << "the notes change on the sheet";
    click(main, kRequestsPlateOutline);
    chord({XK_Control_L}, XK_s);
    ASSERT_TRUE(eventually([&] { return notesIn(plan).size() == ticked - 1; })) << "its line is taken away";
    EXPECT_FALSE(holds(notesIn(plan), kRequestsFourth));
    EXPECT_TRUE(holds(notesIn(plan), L"1. Острые кромки притупить."));
    away();
    ASSERT_TRUE(keepPicture(main, "x11-notes-unticked-again"));
}

// The plan's axes are drawn in their own blue, as a picture's pixel (0x00BBGGRR).
constexpr std::uint32_t kRequestsAxisBlue = RGB(0, 0, 192);
// From the main window's top-left corner: the font list of the ribbon's Command tab.
constexpr RECT kRequestsFontList{250, 70, 420, 86};
// The 2D tab, and its Text button in the group "Curves and text".
constexpr POINT kRequests2DTab{203, 50};
constexpr POINT kRequestsTextButton{800, 101};

// A pixel of the plan's horizontal axis: blue with blue on its left and right (the leader of the
// plan's requirement is blue too, but slanted); {-1, -1} when none shows.
POINT requestsAxisPixel(const pal::gdi::Surface& plan) {
    for (int y = 150; y < plan.height(); ++y)
        for (int x = 3; x + 3 < plan.width(); ++x)
            if ((plan.pixel(x, y) & 0xFFFFFF) == kRequestsAxisBlue &&
                (plan.pixel(x - 3, y) & 0xFFFFFF) == kRequestsAxisBlue &&
                (plan.pixel(x + 3, y) & 0xFFFFFF) == kRequestsAxisBlue)
                return {x, y};
    return {-1, -1};
}

// Move on a selected axis: its offset typed in X, Enter moves it; the Copy box and a turn on the
// second panel, then Enter, add a turned copy. Escape ends it, and the file keeps one element
// more.
TEST_F(KernelRequestsOnX11, MoveShowsTheCopyBoxAndTheTurnOnTheSecondPanelAndActsWithThem) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    const fs::path plan = documents() / "plan.grb";
    const int before = elementsIn(plan);
    ASSERT_GT(before, 0);
    away();
    const pal::gdi::Surface plain = pictureOf(main);
    const POINT axis = requestsAxisPixel(plain);
    ASSERT_GE(axis.x, 0) << "the axes show";
    click(main, axis);
    ASSERT_TRUE(eventually([&] { return pal::test::differingPixels(plain, pictureOf(main)) > 0; }))
        << "the axis shows picked";
    const std::vector<Window> popups = topLevel();
    type("m");
    Window bar = 0;
    ASSERT_TRUE(eventually([&] { return (bar = newPopup(popups)) != 0; }))
        << "the panels stand over the view";
    ASSERT_TRUE(keepPicture(bar, "x11-move-panels"));
    type("25");
    keys({XK_Return});
    ASSERT_TRUE(eventually([] { return logged("Moved the selection by 25, 0 (1 elements)"); }))
        << requestsLinesWith("Moved");

    const RECT place = onScreen(bar);
    pal::test::clickAt(dpy_, place.left + kRequestsCopyBox.x, place.top + kRequestsCopyBox.y);
    pal::test::clickAt(dpy_, place.left + kRequestsTurnEdit.x, place.top + kRequestsTurnEdit.y);
    chord({XK_Control_L}, XK_a);
    type("90");
    keys({XK_Return});
    ASSERT_TRUE(eventually([] { return logged("turned by 90 degrees as a copy (1 elements)"); }))
        << "the Copy box and the turn reached the command: " << requestsLinesWith("Moved");
    ASSERT_TRUE(keepPicture(bar, "x11-move-panels-copy"));
    away();
    ASSERT_TRUE(keepPicture(main, "x11-move-copied"));

    keys({XK_Escape});
    ASSERT_TRUE(eventually([&] { return newPopup(popups) == 0; })) << "the panels leave with the command";
    chord({XK_Control_L}, XK_s);
    EXPECT_TRUE(eventually([&] { return elementsIn(plan) == before + 1; })) << "the copy is kept";
}

// Text starts with the drawing's font on the panel: the font list of the Command tab shows its
// name, and the text placed names it.
TEST_F(KernelRequestsOnX11, TextStartsWithTheDrawingsFontOnThePanel) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    click(main, kRequests2DTab);
    away();
    const std::vector<unsigned long> atRest = pixelsIn(dpy_, main, kRequestsFontList);
    click(main, kRequestsTextButton);
    ASSERT_TRUE(eventually([] { return logged("Switched system panel to selection filter set #2"); }));
    const auto written = [&] {
        const std::vector<unsigned long> now = pixelsIn(dpy_, main, kRequestsFontList);
        int dark = 0;
        for (const unsigned long pixel : now)
            dark += ((pixel >> 16) & 0xFF) < 0x60 && ((pixel >> 8) & 0xFF) < 0x60 && (pixel & 0xFF) < 0x60;
        return now != atRest ? dark : 0;
    };
    EXPECT_TRUE(eventually([&] { return written() > 40; })) << "the font list shows a name: " << written();
    ASSERT_TRUE(keepPicture(main, "x11-text-font"));
    type("Plate");
    keys({XK_Return});
    EXPECT_TRUE(eventually([] { return logged("Placed the text \"Plate\" in the font \"Dravik Type A\""); }))
        << requestsLinesWith("Placed");
}

} // namespace
