// Library galleries on the ribbon of DravikCad on a real X11 display: the person's ribbon holds,
// in its first tab, a gallery of the bundled sample library that opens a drawing and one of a
// library of the person's that inserts a fragment into the active drawing. Each is clicked as a
// person does.
#include "x11_program_fixture.h"

#include "pal/test/unusable_roots.h"

#include <regex>

namespace {

using namespace dvapp::test::x11;

// From the main window's top-left corner: the first item of the opening gallery and of the
// inserting one, the first group of the first tab.
constexpr POINT kOpenItem{60, 95};
constexpr POINT kInsertItem{350, 95};
// The drop-down button at the right edge of the inserting gallery.
constexpr POINT kInsertDropDown{521, 100};

class LibraryGalleryOnX11 : public ProgramOnX11 {
protected:
    void arrange() override {
        const pal::test::ProgramEnding first = pal::test::runProgram(
            binDir() / "DravikCad", {}, root() / "first-start.txt",
            {{"DV_PAL_DISPLAY", "null"}, {"DV_PAL_SNAPSHOTS", std::nullopt}, {"DV_PAL_TEST", std::nullopt}});
        ASSERT_EQ(first.exitCode, 0) << first.err;
        std::filesystem::path state;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root()))
            if (entry.path().filename() == "state.xml")
                state = entry.path();
        ASSERT_FALSE(state.empty());
        std::string text = pal::test::readFile(state);
        const size_t group = text.find("<ribbonGroup ");
        ASSERT_NE(group, std::string::npos);
        text.insert(group, R"(<ribbonGroup guid="{6B1D3C52-0E7A-4F19-9C3E-2A5B7D8E9F10}" caption="Samples">)"
                           R"(<gallery id="1072" library="Sample drawings" width="3"/>)"
                           R"(<gallery id="1026" library="Parts" width="2"/></ribbonGroup>)");
        std::ofstream(state, std::ios::binary | std::ios::trunc) << text;

        // A library of the person's with fragments told apart by their number of lines.
        fs::create_directories(documents() / "Parts");
        for (const auto& [name, lines] : {std::pair{"bolt.grb", 2}, {"nut.grb", 3}, {"washer.grb", 4}}) {
            CDvw32Doc fragment;
            fragment.SetKind(Dravik::DocumentKind::Fragment);
            for (int i = 0; i < lines; ++i)
                fragment.Cont2D()->AddElement(
                    {Dravik::ElementKind::Line, 0, 0, L"a", {-10.0 + i, 0, 10, 10.0 - i}, {}});
            std::wstring error;
            ASSERT_TRUE(fragment.DoFileSave(pal::path::fromNative(documents() / "Parts" / name), &error));
        }
        std::ofstream(documents() / "Parts.tws")
            << R"(<?xml version="1.0" encoding="utf-8"?>)"
               "\n"
            << R"(<LibraryConfiguration version="1" id="{0C2E4A61-83B5-4D7F-9E10-A2B4C6D8E0F1}" name="Mine">)"
            << R"(<Library id="{0C2E4A61-83B5-4D7F-9E10-A2B4C6D8E0F2}" name="Parts" path="Parts" />)"
            << "</LibraryConfiguration>\n";

        // Both configurations, the bundled one and the person's, were open when the last session
        // ended.
        openAtLastExit({binDir() / "Configurations" / "Samples.tws", documents() / "Parts.tws"});
    }
    void clickAtWindow(Window main, POINT at) {
        const RECT window = onScreen(main);
        pal::test::clickAt(dpy_, window.left + at.x, window.top + at.y);
    }
    static long elementsIn(const fs::path& file) {
        std::wstring error;
        auto document = Dravik::grb::LoadFile(pal::path::fromNative(file), &error);
        return document ? static_cast<long>(document->Cont2D()->GetElements().size()) : -1;
    }
};

TEST_F(LibraryGalleryOnX11, AGalleryItemClickedInsertsTheSampleIntoTheDrawingOrOpensIt) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    EXPECT_TRUE(keepPicture(DefaultRootWindow(dpy_), "x11-library-galleries"));
    const fs::path plan = documents() / "plan.grb";
    const long before = elementsIn(plan);
    ASSERT_GT(before, 0);

    // The click's insertion and the save's keys reach the program by different roads: the save
    // is asked again until the file holds the fragment.
    clickAtWindow(main, kInsertItem);
    ASSERT_TRUE(eventually([&] { return focused() == main; }));
    EXPECT_TRUE(eventually([&] {
        chord({XK_Control_L}, XK_s);
        return elementsIn(plan) == before + 2;
    })) << elementsIn(plan);
    EXPECT_EQ(titleOf(main).find("bolt"), std::string::npos) << "inserted, not opened";

    clickAtWindow(main, kOpenItem);
    EXPECT_TRUE(eventually([&] { return titleOf(main).find("sample-a3") != std::string::npos; }))
        << titleOf(main);
    EXPECT_TRUE(keepPicture(DefaultRootWindow(dpy_), "x11-library-gallery-opened"));
}

// The inserting gallery shows two columns; its drop-down lists all three fragments in two columns
// and two rows, and the one chosen there, in the second row, is inserted.
TEST_F(LibraryGalleryOnX11, AFragmentChosenFromTheGallerysDropDownIsInserted) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    const fs::path plan = documents() / "plan.grb";
    const long before = elementsIn(plan);
    ASSERT_GT(before, 0);

    const std::vector<Window> shown = topLevel();
    clickAtWindow(main, kInsertDropDown);
    Window dropDown = 0;
    ASSERT_TRUE(eventually([&] { return (dropDown = newPopup(shown)) != 0; })) << "the button opens it";
    EXPECT_TRUE(keepPicture(DefaultRootWindow(dpy_), "x11-library-gallery-drop-down"));
    // The popup's margins and the gallery's borders take 8 pixels across and down.
    const RECT open = onScreen(dropDown);
    const int itemWidth = (open.right - open.left - 8) / 2;
    const int itemHeight = (open.bottom - open.top - 8) / 2;
    ASSERT_GT(itemWidth, 0);
    ASSERT_GT(itemHeight, 0);
    pal::test::clickAt(dpy_, open.left + 4 + itemWidth / 2, open.top + 4 + itemHeight + itemHeight / 2);
    EXPECT_TRUE(eventually([&] { return newPopup(shown) == 0; })) << "the choice closes it";
    ASSERT_TRUE(eventually([&] { return focused() == main; }));
    EXPECT_TRUE(eventually([&] {
        chord({XK_Control_L}, XK_s);
        return elementsIn(plan) == before + 4;
    })) << "the washer's four lines: "
        << elementsIn(plan);
}

// A library too large for the drop-down: it stops at a third of the screen's height and scrolls.
// The last fragment, reached by the wheel and clicked, and again by the End key and Enter, is
// inserted each time; the gallery's key tip opens the drop-down too.
class LibraryGalleryOverflowOnX11 : public LibraryGalleryOnX11 {
protected:
    static constexpr long kLastLines = 5;
    void arrange() override {
        LibraryGalleryOnX11::arrange();
        // Names after "bolt", "nut" and "washer"; the last one lists last.
        auto save = [this](const std::string& name, long lines) {
            CDvw32Doc fragment;
            fragment.SetKind(Dravik::DocumentKind::Fragment);
            for (long i = 0; i < lines; ++i)
                fragment.Cont2D()->AddElement(
                    {Dravik::ElementKind::Line, 0, 0, L"a", {-5.0 + i, 0, 5, 5.0 - i}, {}});
            std::wstring error;
            return fragment.DoFileSave(pal::path::fromNative(documents() / "Parts" / name), &error);
        };
        for (int i = 0; i < 40; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "x-filler-%02d.grb", i);
            ASSERT_TRUE(save(name, 1));
        }
        ASSERT_TRUE(save("zz-last.grb", kLastLines));
    }
};

TEST_F(LibraryGalleryOverflowOnX11,
       TheLastFragmentOfALargeLibraryIsReachedByWheelAndByKeysAndInsertedAndTheKeyTipOpensTheDropDown) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    const fs::path plan = documents() / "plan.grb";
    const long before = elementsIn(plan);
    ASSERT_GT(before, 0);
    auto savedWith = [&](long added) {
        return eventually([&] {
            chord({XK_Control_L}, XK_s);
            return elementsIn(plan) == before + added;
        });
    };

    const std::vector<Window> shown = topLevel();
    clickAtWindow(main, kInsertDropDown);
    Window dropDown = 0;
    ASSERT_TRUE(eventually([&] { return (dropDown = newPopup(shown)) != 0; }));
    const RECT open = onScreen(dropDown);
    EXPECT_LE(open.bottom - open.top, DisplayHeight(dpy_, DefaultScreen(dpy_)) / 3 + 8)
        << "a third of the screen at most, with the popup's margins";
    // Two columns beside the scroll bar; the last of 44 items ends the second column of the
    // last row, at the bottom once the items are scrolled to their end.
    const int barWidth = 17;
    const int itemWidth = (open.right - open.left - 8 - barWidth) / 2;
    ASSERT_GT(itemWidth, 0);
    const int centreX = (open.left + open.right) / 2;
    XTestFakeMotionEvent(dpy_, 0, centreX, (open.top + open.bottom) / 2, CurrentTime);
    XSync(dpy_, False);
    ASSERT_TRUE(keepPicture(dropDown, "x11-library-gallery-drop-down-top"));
    const pal::gdi::Surface top = pictureOf(dropDown);
    for (int notch = 0; notch < 60; ++notch)
        pal::test::click(dpy_, 5);
    XSync(dpy_, False);
    EXPECT_TRUE(eventually([&] { return pal::test::differingPixels(top, pictureOf(dropDown)) > 0; }))
        << "the wheel moves the items";
    EXPECT_TRUE(keepPicture(dropDown, "x11-library-gallery-drop-down-scrolled"));
    pal::test::clickAt(dpy_, open.left + 4 + itemWidth + itemWidth / 2, open.bottom - 4 - 10);
    EXPECT_TRUE(eventually([&] { return newPopup(shown) == 0; })) << "the choice closes it";
    ASSERT_TRUE(eventually([&] { return focused() == main; }));
    EXPECT_TRUE(savedWith(kLastLines)) << elementsIn(plan);

    // The keys: the drop-down opens by its button, End goes to the last item and Enter chooses it.
    clickAtWindow(main, kInsertDropDown);
    ASSERT_TRUE(eventually([&] { return newPopup(shown) != 0; }));
    keys({XK_End, XK_Return});
    EXPECT_TRUE(eventually([&] { return newPopup(shown) == 0; }));
    ASSERT_TRUE(eventually([&] { return focused() == main; }));
    EXPECT_TRUE(savedWith(2 * kLastLines)) << elementsIn(plan);

    // The key tips: Alt, the Home tab's H and the inserting gallery's I open the drop-down on the
    // item chosen last; Home and Right go to the nut, which Enter inserts.
    keys({XK_Alt_L, XK_H});
    EXPECT_TRUE(keepPicture(DefaultRootWindow(dpy_), "x11-library-gallery-key-tips"));
    keys({XK_I});
    ASSERT_TRUE(eventually([&] { return newPopup(shown) != 0; })) << "the gallery's key tip opens it";
    keys({XK_Home, XK_Right, XK_Return});
    EXPECT_TRUE(eventually([&] { return newPopup(shown) == 0; }));
    ASSERT_TRUE(eventually([&] { return focused() == main; }));
    EXPECT_TRUE(savedWith(2 * kLastLines + 3)) << "the nut's three lines: " << elementsIn(plan);
}

} // namespace
