// The documents browser's keys and tips in DravikCad on a real X11 display, driven by the pointer
// and keys alone: F2 renames the chosen drawing in the structure (the keys typed into its name
// stay the edit's) and Delete deletes it, a drawing's name cut off by its column shows whole in a
// tip (also once a person who had them off turns tips on in the settings sheet), and Backspace and
// Alt+Left/Right walk a floating clipart's levels.
#include "x11_program_fixture.h"

// Named: the batch build shares the unit with other X11 tests that have points of the same names.
namespace browser_keys_on_x11 {
namespace {

using namespace dvapp::test::x11;

// From the main window's top-left corner, in the browser pane's tree: the expanding box of the
// configuration's row, the library's row and its expanding box, and its first drawing's name.
constexpr POINT kExpandConfiguration{16, 283};
constexpr POINT kLibraryRow{75, 305};
constexpr POINT kExpandLibrary{32, 305};
constexpr POINT kFirstDrawing{75, 327};
constexpr POINT kSecondDrawing{75, 349};
// From a floating clipart's top-left corner: its first icon, and where its list begins below its
// caption and its bar.
constexpr POINT kFirstIcon{43, 75};
constexpr int kListTop = 56;
// More pixels of a clipart's list than a selection or a hot icon changes: another level shows.
constexpr long kLevelChange = 500;

// How many pixels of two pictures of a clipart differ in its list.
long listDifference(const pal::gdi::Surface& a, const pal::gdi::Surface& b) {
    return differingPixelsIn(a, b, RECT{0, kListTop, a.width(), a.height()});
}

class BrowserKeysOnX11 : public ProgramOnX11 {
protected:
    void arrange() override {
        // A library of the person's with two drawings, in a configuration that was open when the
        // last session ended.
        fs::create_directories(documents() / "Parts");
        fs::copy_file(binDir() / "Samples" / "sample-a3.grb", documents() / "Parts" / "bolt.grb");
        fs::copy_file(binDir() / "Samples" / "sample-a3.grb",
                      documents() / "Parts" / "nut-with-a-name-longer-than-its-column.grb");
        std::ofstream(documents() / "Parts.tws")
            << R"(<?xml version="1.0" encoding="utf-8"?>)"
               "\n"
            << R"(<LibraryConfiguration version="1" id="{9A41C2E0-5B7D-4F13-8E26-C0D1E2F3A4B1}" name="Mine">)"
            << R"(<Library id="{9A41C2E0-5B7D-4F13-8E26-C0D1E2F3A4B2}" name="Parts" path="Parts" />)"
            << "</LibraryConfiguration>\n";
        openAtLastExit({documents() / "Parts.tws"});
    }
    void clickIn(Window w, POINT at, int button = 1) {
        const RECT r = onScreen(w);
        pal::test::clickAt(dpy_, r.left + at.x, r.top + at.y, button);
    }
    // The picture of a window once two looks in a row agree.
    pal::gdi::Surface settled(Window w) {
        pal::gdi::Surface picture;
        eventually([&] {
            const pal::gdi::Surface first = pictureOf(w);
            picture = pictureOf(w);
            return picture && pal::test::differingPixels(first, picture) == 0;
        });
        return picture;
    }
    // The picture of a window once it differs from `was` and two looks in a row agree.
    pal::gdi::Surface settledOther(Window w, const pal::gdi::Surface& was) {
        eventually([&] { return pal::test::differingPixels(was, pictureOf(w)) > 0; });
        return settled(w);
    }
    // The picture of a clipart once its list shows another level than in `was`.
    pal::gdi::Surface otherLevel(Window clipart, const pal::gdi::Surface& was) {
        EXPECT_TRUE(eventually([&] { return listDifference(was, pictureOf(clipart)) > kLevelChange; }))
            << "another level shows";
        return settled(clipart);
    }
    // The library's drawings unfolded in the tree.
    void unfoldLibrary(Window main) {
        const pal::gdi::Surface before = settled(main);
        clickIn(main, kExpandConfiguration);
        const pal::gdi::Surface unfolded = settledOther(main, before);
        clickIn(main, kExpandLibrary);
        settledOther(main, unfolded);
    }
};

// F2 opens the chosen drawing's name for editing; what is typed there, Backspace among it, is the
// edit's, and Enter renames the file.
TEST_F(BrowserKeysOnX11, F2RenamesTheChosenDrawingWithTheNameTypedIntoItsEdit) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    unfoldLibrary(main);
    const pal::gdi::Surface unfolded = settled(main);
    clickIn(main, kFirstDrawing);
    const pal::gdi::Surface chosen = settledOther(main, unfolded);
    keys({XK_F2});
    settledOther(main, chosen);
    EXPECT_TRUE(keepPicture(main, "x11-browser-keys-rename"));
    type("screwx");
    keys({XK_BackSpace});
    type(".grb");
    keys({XK_Return});
    EXPECT_TRUE(eventually([&] { return fs::exists(documents() / "Parts" / "screw.grb"); }))
        << "the drawing takes the name typed, its last letter taken back";
    EXPECT_FALSE(fs::exists(documents() / "Parts" / "bolt.grb"));
}

// Delete does what the chosen drawing's menu entry does: the file goes, its neighbour stays.
TEST_F(BrowserKeysOnX11, DeleteTakesTheChosenDrawingOutOfItsFolder) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    unfoldLibrary(main);
    const pal::gdi::Surface unfolded = settled(main);
    clickIn(main, kFirstDrawing);
    settledOther(main, unfolded);
    keys({XK_Delete});
    EXPECT_TRUE(eventually([&] { return !fs::exists(documents() / "Parts" / "bolt.grb"); }));
    EXPECT_TRUE(fs::exists(documents() / "Parts" / "nut-with-a-name-longer-than-its-column.grb"));
}

// The second drawing's name is longer than its column: with the pointer on it, a tip shows it
// whole, wider than the column.
TEST_F(BrowserKeysOnX11, ANameCutOffByItsColumnShowsWholeInATip) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    unfoldLibrary(main);
    const std::vector<Window> shown = topLevel();
    const RECT at = onScreen(main);
    XTestFakeMotionEvent(dpy_, 0, at.left + kSecondDrawing.x, at.top + kSecondDrawing.y, CurrentTime);
    XSync(dpy_, False);
    Window tip = 0;
    ASSERT_TRUE(eventually([&] { return (tip = newPopup(shown)) != 0; })) << "a tip shows";
    EXPECT_TRUE(keepPicture(DefaultRootWindow(dpy_), "x11-browser-keys-tip"));
    const RECT box = onScreen(tip);
    EXPECT_GT(box.right - box.left, 2 * kSecondDrawing.x) << "the whole name";
}

// In a library opened in a window of its own, Backspace goes a level up as its button does, and
// Alt+Left and Alt+Right go back and forward.
TEST_F(BrowserKeysOnX11, BackspaceAndAltArrowsWalkAFloatingClipartsLevels) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const pal::gdi::Surface at = settled(main);
    clickIn(main, kExpandConfiguration);
    settledOther(main, at);
    // Its row's menu: Open in file manager, Open in a window.
    clickIn(main, kLibraryRow);
    const std::vector<Window> shown = topLevel();
    clickIn(main, kLibraryRow, 3);
    ASSERT_TRUE(eventually([&] { return newPopup(shown) != 0; }));
    keys({XK_Down, XK_Down, XK_Return});
    Window clipart = 0;
    ASSERT_TRUE(eventually([&] { return (clipart = titled("Parts")) != 0; }));
    const pal::gdi::Surface library = settled(clipart);

    clickIn(clipart, kFirstIcon);
    EXPECT_TRUE(eventually([&] { return listDifference(library, pictureOf(clipart)) > 50; }))
        << "the icon clicked shows selected";
    const pal::gdi::Surface selected = settled(clipart);
    keys({XK_BackSpace});
    const pal::gdi::Surface configuration = otherLevel(clipart, selected);
    EXPECT_GT(listDifference(library, configuration), kLevelChange) << "level up: the configuration";
    EXPECT_TRUE(keepPicture(clipart, "x11-browser-keys-level-up"));
    chord({XK_Alt_L}, XK_Left);
    const pal::gdi::Surface back = otherLevel(clipart, configuration);
    EXPECT_LT(listDifference(back, library), listDifference(configuration, library)) << "back: the library";
    chord({XK_Alt_L}, XK_Right);
    const pal::gdi::Surface forward = otherLevel(clipart, back);
    EXPECT_LT(listDifference(forward, configuration), listDifference(back, configuration))
        << "forward: the configuration";
}

} // namespace
} // namespace browser_keys_on_x11

namespace browser_keys_on_x11 {
namespace {

// In the classic layout, from the main window's top-left corner: the configuration's and the
// library's expanding boxes and the second drawing's name; from the settings sheet's: the box of
// the bars' screen tips on its first page, and OK.
constexpr POINT kClassicExpandConfiguration{8, 210};
constexpr POINT kClassicExpandLibrary{24, 232};
constexpr POINT kClassicSecondDrawing{75, 276};
constexpr RECT kScreenTipsBox{37, 218, 48, 229};
constexpr POINT kScreenTipsBoxMiddle{42, 223};
constexpr POINT kSheetOk{345, 374};

// The classic layout, so that the settings sheet opens from the Tools menu by keys.
class ClassicBrowserTipsOnX11 : public BrowserKeysOnX11 {
protected:
    void arrange() override {
        BrowserKeysOnX11::arrange();
        settleOnTheClassicLayout();
        // The person's last session turned the views' tips off.
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER,
                                  L"Software\\Dravik\\DRAVIK CAD 18.0\\Profiles\\Current\\Settings\\Options",
                                  0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const std::wstring off = L"0";
        RegSetValueExW(key, L"ToolTips", 0, REG_SZ, reinterpret_cast<const BYTE*>(off.c_str()),
                       static_cast<DWORD>((off.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
};

// The person's earlier session turned the tips off. Ticked off and on again in the settings
// sheet, and the sheet closed, the structure shows them: it reads the setting when the settings
// change.
TEST_F(ClassicBrowserTipsOnX11, TipsTurnedOnInTheSettingsSheetShowInTheStructure) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const Window sheet = openSettings();
    ASSERT_NE(sheet, 0u);
    const auto ticked = [&] {
        const pal::gdi::Surface now = pictureOf(sheet);
        long dark = 0;
        for (int y = kScreenTipsBox.top; now && y < kScreenTipsBox.bottom; ++y)
            for (int x = kScreenTipsBox.left; x < kScreenTipsBox.right; ++x)
                dark += (now.pixel(x, y) & 0xFFFFFF) == 0;
        return dark >= 6;
    };
    ASSERT_TRUE(eventually(ticked)) << "the sheet shows the bars' tips on";
    clickIn(sheet, kScreenTipsBoxMiddle);
    ASSERT_TRUE(eventually([&] { return !ticked(); }));
    clickIn(sheet, kScreenTipsBoxMiddle);
    ASSERT_TRUE(eventually(ticked));
    clickIn(sheet, kSheetOk);
    ASSERT_TRUE(eventually([&] { return titled("Customize") == 0 && focused() == main; }));

    const pal::gdi::Surface at = settled(main);
    clickIn(main, kClassicExpandConfiguration);
    const pal::gdi::Surface unfolded = settledOther(main, at);
    clickIn(main, kClassicExpandLibrary);
    settledOther(main, unfolded);
    const std::vector<Window> shown = topLevel();
    const RECT window = onScreen(main);
    XTestFakeMotionEvent(dpy_, 0, window.left + kClassicSecondDrawing.x, window.top + kClassicSecondDrawing.y,
                         CurrentTime);
    XSync(dpy_, False);
    EXPECT_TRUE(eventually([&] { return newPopup(shown) != 0; })) << "a tip shows";
    EXPECT_TRUE(keepPicture(DefaultRootWindow(dpy_), "x11-browser-keys-tip-after-settings"));
}

} // namespace
} // namespace browser_keys_on_x11
