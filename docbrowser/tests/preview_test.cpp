// The preview pane: its levels, the level-up button, the history of a clipart's pane (kept by
// identity, so a place whose object is gone is passed over), the icon sizes and the theme's
// colours, and a drawing's picture.
#include "preview_fixture.h"

#include "xtp/ControlTheme.h"
#include "xtp/PaintManager.h"
#include "xtp/ToolBar.h"

#include "pal/test/snapshot.h"

namespace rows_test {
namespace {

using Preview = PreviewTest;

// Wraps HistoryEntry::OfFolder so the ring tests can build a place from a path alone, and the
// predicates below judge entries only by that path.
HistoryEntry folderEntry(const std::wstring& path) {
    return HistoryEntry::OfFolder(path);
}

// 257 adds into a ring of 256 leave /f1/ through /f256/ at indices 0 to 255, with the current
// place last. Two steps back put the current place at 253. Adding there drops indices 254 and 255
// before it appends, so the size becomes 254 + 1 = 255.
TEST(NavigationHistoryRing, KeepsTheLast256PlacesAndDropsWhatLayAheadOfANewOne) {
    NavigationHistory history;
    EXPECT_TRUE(history.IsEmpty());
    for (int i = 0; i < 257; ++i)
        history.Add(folderEntry(L"/f" + std::to_wstring(i) + L"/"));
    EXPECT_EQ(history.GetSize(), 256u);
    EXPECT_EQ(history.GetCurrent(), 255u);
    EXPECT_EQ(history.GetAt(0).path, L"/f1/") << "the 257th place dropped the first";

    const auto all = [](const HistoryEntry&) { return true; };
    // FindBack returns an optional index, and dereferencing it relies on a place existing behind
    // the current one, which a full ring has here.
    history.MoveTo(*history.FindBack(all));
    history.MoveTo(*history.FindBack(all));
    EXPECT_EQ(history.GetCurrent(), 253u);
    history.Add(folderEntry(L"/new/"));
    EXPECT_EQ(history.GetSize(), 255u) << "the two places ahead are gone";
    // After the places ahead are dropped, the new place is the last one, so no forward place
    // exists even for a predicate that accepts every entry.
    EXPECT_FALSE(history.FindForward(all).has_value());
    EXPECT_EQ(history.GetAt(history.GetCurrent()).path, L"/new/");
}

// Five places, with the current one at index 4. Going back from /c/ passes over /gone2/ at 3 and
// lands on /b/ at 2. From index 0, going forward passes over /gone1/ at 1 and also lands on 2.
TEST(NavigationHistoryRing, BackAndForwardPassOverPlacesThatCannotBeShown) {
    NavigationHistory history;
    for (const wchar_t* p : {L"/a/", L"/gone1/", L"/b/", L"/gone2/", L"/c/"})
        history.Add(folderEntry(p));
    const auto reachable = [](const HistoryEntry& e) { return e.path.find(L"gone") == std::wstring::npos; };
    EXPECT_EQ(history.FindBack(reachable), 2u);
    history.MoveTo(0);
    EXPECT_EQ(history.FindForward(reachable), 2u);
    // At either end there is nothing to pass over to, so the search yields an empty optional
    // rather than the current index.
    EXPECT_FALSE(history.FindBack(reachable).has_value()) << "nothing before the first place";
    history.MoveTo(4);
    EXPECT_FALSE(history.FindForward(reachable).has_value()) << "nothing after the last place";
}

// A pane made with history set to false has a navigation bar holding a single control and no back
// button, so GoBack leaves the last shown library in place.
TEST_F(Preview, APaneWithoutHistoryHasOnlyTheLevelUpButton) {
    PreviewWnd& p = makePane(false);
    ASSERT_NE(p.GetNavigationBar(), nullptr);
    EXPECT_EQ(p.GetNavigationBar()->GetControls()->GetCount(), 1);
    EXPECT_EQ(p.GetBackButton(), nullptr);
    p.ShowLibrary(boltsLibrary, true);
    p.ShowLibrary(nutsLibrary, true);
    p.GoBack();
    EXPECT_EQ(p.GetShownLibrary(), nutsLibrary) << "back does nothing without a history";
}

// A library is recorded on every show, and a folder only when it differs from the current place. A
// show whose second argument is false records nothing, so the count stays at three.
TEST_F(Preview, TheHistoryRecordsLibrariesAlwaysAndFoldersOnlyWhenTheyChange) {
    PreviewWnd& p = makePane(true);
    p.ShowLibrary(boltsLibrary, true);
    p.ShowLibrary(boltsLibrary, true);
    EXPECT_EQ(p.GetHistory()->GetSize(), 2u) << "the same library shown twice is two places";
    p.ShowFolder(bolts, true);
    p.ShowFolder(bolts, true);
    EXPECT_EQ(p.GetHistory()->GetSize(), 3u) << "the same folder shown twice is one";
    p.ShowLibrary(nutsLibrary, false);
    EXPECT_EQ(p.GetHistory()->GetSize(), 3u);
}

// The history here is Works, then the bolts folder, then the nuts library. The back tip names the
// place it leads to when that place is a folder, using the catalogue text the fixture loads.
TEST_F(Preview, BackAndForwardShowThePlacesAndTheirButtonsFollow) {
    PreviewWnd& p = makePane(true);
    EXPECT_FALSE(p.GetBackButton()->GetEnabled());
    p.ShowConfiguration(worksConfiguration, true);
    p.ShowFolder(bolts, true);
    p.ShowLibrary(nutsLibrary, true);
    EXPECT_TRUE(p.GetBackButton()->GetEnabled());
    EXPECT_FALSE(p.GetForwardButton()->GetEnabled());
    EXPECT_EQ(std::wstring(p.GetBackButton()->GetTooltip()), L"Back to " + bolts)
        << "a folder before names its path";

    p.GoBack();
    EXPECT_EQ(p.GetLevel(), PreviewLevel::Folder);
    EXPECT_EQ(std::wstring(p.GetBackButton()->GetTooltip()), L"Back")
        << "a configuration before is not named";
    // The second step back reaches the first place, which disables back, so a further GoBack
    // changes nothing. Forward now names the folder ahead.
    p.GoBack();
    EXPECT_EQ(p.GetShownConfiguration(), worksConfiguration);
    EXPECT_FALSE(p.GetBackButton()->GetEnabled());
    p.GoBack();
    EXPECT_EQ(p.GetShownConfiguration(), worksConfiguration) << "back on the first place does nothing";
    EXPECT_EQ(std::wstring(p.GetForwardButton()->GetTooltip()), L"Forward to " + bolts);

    // Showing a new place from index 0 drops the two places ahead, leaving only Works and the
    // bolts library.
    p.ShowLibrary(boltsLibrary, true);
    EXPECT_FALSE(p.GetForwardButton()->GetEnabled()) << "opening something drops the places ahead";
    EXPECT_EQ(p.GetHistory()->GetSize(), 2u);
}

// No command handler answers the navigation buttons' ids: the pane enables them itself, and the
// tool kit's idle update leaves them as it set them, so a click still acts.
TEST_F(Preview, TheIdleUpdateLeavesTheNavigationButtonsAsThePaneSetThem) {
    // The history becomes group, library, group, and one step back puts the current place on the
    // library. From there, forward, back and level up each have a place to go, in the order the
    // cases run.
    PreviewWnd& p = makePane(true);
    p.ShowLibrariesGroup(fastenersGroup, true);
    p.ShowLibrary(boltsLibrary, true);
    p.ShowLibrariesGroup(fastenersGroup, true);
    p.GoBack();
    ASSERT_TRUE(p.GetNavigationBar()->IsVisible());
    struct Case {
        const char* name;
        CXTPControl* button;
        std::function<bool()> arrived;
    };
    const Case cases[] = {
        {"forward", p.GetForwardButton(), [&] { return p.GetShownLibrariesGroup() == fastenersGroup; }},
        {"back", p.GetBackButton(), [&] { return p.GetShownLibrary() == boltsLibrary; }},
        {"level up", p.GetLevelUpButton(), [&] { return p.GetShownLibrariesGroup() == fastenersGroup; }},
    };
    for (const Case& c : cases) {
        // UpdateCommandBars runs the tool kit's idle pass before each check, so if that pass
        // disabled a button the pane had enabled, the check would fail.
        p.GetCommandBars()->UpdateCommandBars();
        EXPECT_TRUE(c.button->GetEnabled()) << c.name;
        c.button->OnExecute();
        EXPECT_TRUE(c.arrived()) << c.name;
    }
}

// The history is Works, Empty, then the bolts library. Closing Empty leaves its place in the ring,
// and both back and forward pass over it by identity.
TEST_F(Preview, PlacesOfAClosedConfigurationArePassedOver) {
    PreviewWnd& p = makePane(true);
    p.ShowConfiguration(worksConfiguration, true);
    p.ShowConfiguration(emptyConfiguration, true);
    p.ShowLibrary(boltsLibrary, true);
    ASSERT_TRUE(emptyConfiguration->Close(false));
    emptyConfiguration = nullptr;
    p.GoBack();
    EXPECT_EQ(p.GetShownConfiguration(), worksConfiguration);
    p.GoForward();
    EXPECT_EQ(p.GetShownLibrary(), boltsLibrary) << "forward passes over the closed one too";

    // Every place before is gone: back is disabled and does nothing.
    p.ShowConfiguration(worksConfiguration, false);
    ILibrary* nuts = nutsLibrary;
    p.ShowLibrary(nuts, true);
    p.GoBack();
    EXPECT_EQ(p.GetShownLibrary(), boltsLibrary);
    // After Works closes, the pump runs pending messages before navigation is tried. From then on,
    // no place on either side is expected to be shown, so both buttons end disabled.
    worksConfiguration->Close(false);
    worksConfiguration = nullptr;
    pal::test::pump();
    p.GoBack();
    p.GoForward();
    EXPECT_FALSE(p.GetBackButton()->GetEnabled()) << "every place before is gone";
    EXPECT_FALSE(p.GetForwardButton()->GetEnabled());
}

// Each case shows a place, checks the level-up button's state and tip, clicks the button, and then
// checks the level and what is shown. A configuration has no parent, so the button is disabled
// with an empty tip and the configuration stays shown.
TEST_F(Preview, TheLevelUpButtonNamesTheParentAndGoesThere) {
    // This drawing creates the Sub folder under bolts, so the folder case has a real child folder
    // to show. Its parent's tip drops the trailing separator that bolts ends with.
    drawing("lib/Bolts/Sub/inner.grb");
    PreviewWnd& p = makePane(false);
    struct Case {
        const char* name;
        std::function<void()> show;
        bool enabled;
        std::wstring tooltip;
        PreviewLevel after;
        std::function<bool()> shows;
    };
    const Case cases[] = {
        {"configuration", [&] { p.ShowConfiguration(worksConfiguration, true); }, false, L"",
         PreviewLevel::Configuration, [&] { return p.GetShownConfiguration() == worksConfiguration; }},
        {"group", [&] { p.ShowLibrariesGroup(fastenersGroup, true); }, true, L"Go to Works",
         PreviewLevel::Configuration, [&] { return p.GetShownConfiguration() == worksConfiguration; }},
        {"library", [&] { p.ShowLibrary(boltsLibrary, true); }, true, L"Go to Fasteners",
         PreviewLevel::LibrariesGroup, [&] { return p.GetShownLibrariesGroup() == fastenersGroup; }},
        {"library of a configuration", [&] { p.ShowLibrary(oldLibrary, true); }, true, L"Go to Works",
         PreviewLevel::Configuration, [&] { return p.GetShownConfiguration() == worksConfiguration; }},
        {"drawing", [&] { p.ShowDocument(boltsLibrary, L"a.grb", true); }, true, L"Go to Bolts",
         PreviewLevel::Library, [&] { return p.GetShownLibrary() == boltsLibrary; }},
        {"folder", [&] { p.ShowFolder(bolts + L"Sub/", true); }, true,
         L"Go to " + bolts.substr(0, bolts.size() - 1), PreviewLevel::Folder,
         [&] { return p.GetShownFolder() == bolts; }},
    };
    for (const Case& c : cases) {
        c.show();
        EXPECT_EQ(p.GetLevelUpButton()->GetEnabled() != FALSE, c.enabled) << c.name;
        EXPECT_EQ(std::wstring(p.GetLevelUpButton()->GetTooltip()), c.tooltip) << c.name;
        p.GetLevelUpButton()->OnExecute();
        EXPECT_EQ(p.GetLevel(), c.after) << c.name;
        EXPECT_TRUE(c.shows()) << c.name;
    }
}

// The drawing is saved with its page picture. Showing it moves the pane to the Document level and
// hides the bar, and more than 100 non-white pixels show that the picture was drawn.
TEST_F(Preview, ADrawingShowsItsPictureAndOneWithoutLeavesWhite) {
    savedDrawing("lib/Bolts/pictured.grb");
    PreviewWnd& p = makePane(false);
    p.ShowDocument(boltsLibrary, L"pictured.grb", true);
    EXPECT_EQ(p.GetLevel(), PreviewLevel::Document);
    EXPECT_FALSE(p.GetNavigationBar()->IsVisible()) << "a drawing hides the bar";
    FilePreview& picture = p.GetFilePreview();
    ASSERT_NE(picture.GetPicture(), nullptr);
    const pal::gdi::Surface shown = pal::test::snapshot(picture.GetSafeHwnd(), true);
    pal::test::keepSnapshot(shown, "preview_drawing_picture");
    int inked = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            inked += shown.pixel(x, y) != RGB(255, 255, 255);
    EXPECT_GT(inked, 100) << "the page's frame shows";

    // A resize draws the picture into the new rectangle.
    p.MoveWindow(CRect(0, 0, 240, 180));
    // After the pane shrinks, the picture's width equals the pane's new client width and its
    // pixels differ from the first snapshot, so the picture was drawn again at the new size.
    const pal::gdi::Surface smaller = pal::test::snapshot(picture.GetSafeHwnd(), true);
    CRect client;
    p.GetClientRect(&client);
    EXPECT_EQ(smaller.width(), client.Width());
    EXPECT_NE(pal::test::differingPixels(shown, smaller), 0u);

    // b.grb carries no stored picture, and missing.grb does not exist. Both leave the picture
    // null, and the first is checked to paint entirely white.
    p.ShowDocument(boltsLibrary, L"b.grb", true);
    EXPECT_EQ(picture.GetPicture(), nullptr);
    const pal::gdi::Surface white = pal::test::snapshot(picture.GetSafeHwnd(), true);
    for (int y = 0; y < white.height(); ++y)
        for (int x = 0; x < white.width(); ++x)
            ASSERT_EQ(white.pixel(x, y), RGB(255, 255, 255)) << x << "," << y;
    p.ShowDocument(boltsLibrary, L"missing.grb", true);
    EXPECT_EQ(picture.GetPicture(), nullptr);
}

// Setting the size already in use keeps the same image list handle. A new size rebuilds the images
// of both browsers checked, each scaled through CXTPDpi::ScaleX.
TEST_F(Preview, TheIconSizeRebuildsTheImagesOnlyWhenItChanges) {
    PreviewWnd& p = makePane(false);
    p.ShowLibrary(boltsLibrary, true);
    LibraryBrowser& list = p.GetLibraryBrowser();
    const HIMAGELIST before = list.GetImages().GetSafeHandle();
    ASSERT_NE(before, nullptr);
    p.SetIconSize(32);
    EXPECT_EQ(list.GetImages().GetSafeHandle(), before) << "the size in use rebuilds nothing";
    p.SetIconSize(64);
    EXPECT_EQ(list.GetImages().GetImageSize(), CXTPDpi::ScaleX(64));
    EXPECT_EQ(p.GetFolderBrowser().GetImages().GetImageSize(), CXTPDpi::ScaleX(64)) << "every list follows";

    // The view entries of the lists' menu tick the size in use.
    auto* popup = CXTPPopupBar::CreatePopupBar(nullptr);
    // The point lies far outside the pane, yet the menu is still built. Its last group lists the
    // four sizes with the one in use ticked, which after 64 is large_icons.
    ASSERT_TRUE(p.BuildContextMenu(popup, CPoint(-5000, -5000)));
    const std::vector<std::string> menu = entries(popup);
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu.back(), "|[huge_icons *large_icons medium_icons small_icons ]");
    popup->InternalRelease();
}

// For each theme number, the pane's background and every browser's back, text and text-back
// colours must match the case's colours. The last check stops the first two cases from passing
// with a single colour.
TEST_F(Preview, TheThemeColoursTheListsAndTheGround) {
    PreviewWnd& p = makePane(false);
    struct Case {
        int theme;
        COLORREF ground;
        COLORREF text;
    };
    const Case cases[] = {
        {12, XTPGetControlThemeColors(xtpControlThemeOffice2013).clrFace,
         XTPGetControlThemeColors(xtpControlThemeOffice2013).clrText},
        {16, XTPGetControlThemeColors(xtpControlThemeVisualStudio2015).clrFace,
         XTPGetControlThemeColors(xtpControlThemeVisualStudio2015).clrText},
        {3, ::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_WINDOWTEXT)},
    };
    for (const Case& c : cases) {
        p.ApplyTheme(c.theme);
        EXPECT_EQ(p.GetBackgroundColor(), c.ground) << c.theme;
        for (Browser* b :
             {static_cast<Browser*>(&p.GetLibraryBrowser()), static_cast<Browser*>(&p.GetFolderBrowser()),
              static_cast<Browser*>(&p.GetConfigurationBrowser()),
              static_cast<Browser*>(&p.GetLibrariesGroupBrowser())}) {
            EXPECT_EQ(b->GetBkColor(), c.ground) << c.theme;
            EXPECT_EQ(b->GetTextColor(), c.text) << c.theme;
            EXPECT_EQ(b->GetTextBkColor(), c.ground) << c.theme;
        }
    }
    EXPECT_NE(cases[0].ground, cases[1].ground);
}

// Deleting the shown library clears the library browser's pointer at once. The level stays Library
// until the pump runs, after which the pane moves to None and hides the bar.
TEST_F(Preview, ALibraryRemovedWhileShownClearsThePaneAfterItsNotice) {
    PreviewWnd& p = makePane(false);
    p.ShowLibrary(nutsLibrary, true);
    ASSERT_EQ(p.GetLevel(), PreviewLevel::Library);
    delete nutsLibrary;
    nutsLibrary = nullptr;
    EXPECT_EQ(p.GetLevel(), PreviewLevel::Library) << "nothing changes while the model tells";
    EXPECT_EQ(p.GetLibraryBrowser().GetLibrary(), nullptr) << "the destroyed library is forgotten";
    pal::test::pump();
    EXPECT_EQ(p.GetLevel(), PreviewLevel::None);
    EXPECT_FALSE(p.GetNavigationBar()->IsVisible());
}

} // namespace
} // namespace rows_test
