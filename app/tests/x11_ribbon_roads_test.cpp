// The roads a person takes in the default ribbon layout to the parts that had none, by keys and
// the pointer alone: the panes of the View tab, the settings, profiles, libraries and tips of
// the Home and View tabs, the find-command box of the Edit tab, and Move started by its typed key with the
// Command tab of its parameters.
#include "x11_program_fixture.h"

#include "pal/text.h"

#include <string>
#include <vector>

namespace {

using namespace dvapp::test::x11;

const std::wstring kRoadsStoredProfiles = L"Software\\Dravik\\DRAVIK CAD 18.0\\Profiles\\";

// The ribbon's band of tabs and groups, from the main window's top-left corner.
constexpr RECT kRoadsRibbonBand{0, 20, 1250, 150};
// The arrow at the right end of the row of tabs.
constexpr POINT kRoadsTabsRightArrow{1233, 50};
// The PDM tab once the arrow has brought the last tabs into view.
constexpr POINT kRoadsPdmTab{1078, 50};

class RibbonRoadsOnX11 : public ProgramOnX11 {
protected:
    // A settings profile an earlier session stored, for the Settings group to offer.
    void arrange() override {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (kRoadsStoredProfiles + L"Drafting\\Settings").c_str(),
                                  0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const std::wstring organisation = L"Drafting office";
        RegSetValueExW(key, L"Organization", 0, REG_SZ, reinterpret_cast<const BYTE*>(organisation.c_str()),
                       static_cast<DWORD>((organisation.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }

    std::vector<unsigned long> ribbon(Window main) { return pixelsIn(dpy_, main, kRoadsRibbonBand); }

    // Runs `walk` and waits until the main window shows something else, which is then kept as a
    // picture; false when nothing changes.
    bool changesTheWindow(Window main, const std::string& picture, const std::function<void()>& walk) {
        const pal::gdi::Surface before = pictureOf(main);
        walk();
        return eventually([&] { return pal::test::differingPixels(before, pictureOf(main)) > 0; }) &&
               keepPicture(main, picture);
    }

    // Runs `walk` and waits for a popup that was not there before; 0 when none comes.
    Window popupOf(const std::function<void()>& walk) {
        const std::vector<Window> before = topLevel();
        walk();
        Window popup = 0;
        eventually([&] { return (popup = newPopup(before)) != 0; });
        return popup;
    }

    // A window other than the main one that took the keyboard; 0 when none does.
    Window dialogTakingTheKeys(Window main) {
        Window dialog = 0;
        eventually([&] { return (dialog = focused()) != main && dialog != 0 && titleOf(dialog) != ""; });
        return dialog;
    }
};

// The View tab ("V") holds a button for each pane; its key tips open them one after the other.
TEST_F(RibbonRoadsOnX11, EveryPaneOpensFromTheViewTab) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const struct {
        KeySym first, second;
        const char* picture;
    } kPanes[] = {
        {XK_t, XK_1, "x11-road-technical-requirements"},
        {XK_m, XK_1, "x11-road-messages"},
        {XK_m, XK_2, "x11-road-macros"},
        {XK_b, 0, "x11-road-birds-eye-view"},
        {XK_l, XK_2, "x11-road-layers"},
    };
    for (const auto& pane : kPanes)
        EXPECT_TRUE(changesTheWindow(main, pane.picture, [&] {
            keys({XK_Alt_L, XK_v, pane.first});
            if (pane.second != 0)
                keys({pane.second});
        })) << pane.picture;
    // The log has a window of its own.
    keys({XK_Alt_L, XK_v, XK_l, XK_1});
    Window log = 0;
    ASSERT_TRUE(eventually([&] { return (log = titled("Log")) != 0; })) << "the log window opens";
    EXPECT_TRUE(keepPicture(log, "x11-road-log"));
}

// Home's Settings group: Reset settings asks first (No keeps everything), the settings-profile
// popup says when the view has no profiles, and the stored profiles are offered by name.
TEST_F(RibbonRoadsOnX11, ResetSettingsAndTheProfilesOfTheSettingsGroup) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    keys({XK_Alt_L, XK_h, XK_r});
    const Window question = dialogTakingTheKeys(main);
    ASSERT_NE(question, 0u) << "Reset settings asks";
    EXPECT_TRUE(keepPicture(question, "x11-road-reset-settings"));
    keys({XK_Return}); // No, the default button
    ASSERT_TRUE(eventually([&] { return focused() == main; }));

    const Window viewProfiles = popupOf([&] { keys({XK_Alt_L, XK_h, XK_s, XK_6}); });
    ASSERT_NE(viewProfiles, 0u) << "the settings-profile popup opens";
    EXPECT_TRUE(keepPicture(viewProfiles, "x11-road-settings-profile-popup"));
    keys({XK_Escape, XK_Escape});

    const Window stored = popupOf([&] { keys({XK_Alt_L, XK_h, XK_s, XK_5}); });
    ASSERT_NE(stored, 0u) << "the stored profiles open";
    // The stored profile's entry above Profiles: two rows where Profiles alone is one.
    const RECT place = onScreen(stored);
    EXPECT_GT(place.bottom - place.top, 40);
    EXPECT_TRUE(keepPicture(stored, "x11-road-stored-profiles"));
    keys({XK_Escape, XK_Escape});
}

// A person who chooses their drawings' folder when asked for one.
class RibbonRoadsWithAFolderOnX11 : public RibbonRoadsOnX11 {
protected:
    void arrange() override {
        RibbonRoadsOnX11::arrange();
        fs::create_directories(documents() / "Drawings");
        fs::copy_file(binDir() / "Samples" / "sample-a3.grb", documents() / "Drawings" / "plate.grb");
    }
};

// The View tab's Library group opens a library and a folder in windows of their own, and the Help
// group's Tips show the bundled tips in the strip over the drawings.
TEST_F(RibbonRoadsWithAFolderOnX11, LibrariesAndTipsOfTheHomeTab) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    keys({XK_Alt_L, XK_v, XK_o, XK_2});
    const Window library = dialogTakingTheKeys(main);
    ASSERT_NE(library, 0u) << "Open library asks which";
    EXPECT_TRUE(keepPicture(library, "x11-road-open-library"));
    keys({XK_Escape});
    ASSERT_TRUE(eventually([&] { return focused() == main; }));

    // The folder is chosen in the folder chooser, which opens at the person's Documents; the
    // folder then opens in a pane.
    keys({XK_Alt_L, XK_v, XK_o, XK_3});
    Window chooser = 0;
    ASSERT_TRUE(
        eventually([&] { return (chooser = titled("Choose a folder")) != 0 && focused() == chooser; }));
    EXPECT_TRUE(keepPicture(chooser, "x11-road-folder-chooser"));
    const Window folder = popupOf([&] {
        keys({XK_Right});
        type("drawings");
        keys({XK_Return});
    });
    ASSERT_NE(folder, 0u) << "the folder opens in a pane of its own";
    EXPECT_TRUE(keepPicture(folder, "x11-road-open-folder"));

    const Window tips = popupOf([&] { keys({XK_Alt_L, XK_h, XK_t, XK_5}); });
    ASSERT_NE(tips, 0u) << "the tips popup opens";
    EXPECT_TRUE(keepPicture(tips, "x11-road-tips-popup"));
    // Its first entry, Tips, shows the strip over the drawings with the first bundled tip.
    const Window strip = popupOf([&] { keys({XK_Return}); });
    ASSERT_NE(strip, 0u) << "the tip strip shows";
    EXPECT_TRUE(keepPicture(strip, "x11-road-tip-strip"));
}

// The Edit tab's find-command box opens the find-command pane below it, where typing a part of a
// pane's name finds the pane's command.
TEST_F(RibbonRoadsOnX11, TheFindCommandBoxFindsTheTechnicalRequirements) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    const Window pane = popupOf([&] {
        keys({XK_Alt_L, XK_e, XK_1});
        keys({XK_f, XK_1});
    });
    Window found = pane;
    if (found == 0) { // a floating pane may come as a window the manager frames
        ASSERT_TRUE(eventually([&] { return (found = titled("Find a command")) != 0; }));
    }
    // The search box heads the pane.
    const RECT place = onScreen(found);
    pal::test::clickAt(dpy_, place.left + 60, place.top + 20);
    const pal::gdi::Surface everything = pictureOf(found);
    type("requirem");
    EXPECT_TRUE(eventually([&] { return pal::test::differingPixels(everything, pictureOf(found)) > 0; }))
        << "the finds narrow";
    EXPECT_TRUE(keepPicture(found, "x11-road-find-command"));
}

// A drawing open and the keyboard in it: M, the first letter of Move's code MV that no other code
// begins with, runs Move; the Command tab shows the controls the running command put on the
// system panel, and Escape ends the command and gives the ribbon back as it was.
TEST_F(RibbonRoadsOnX11, MovesTypedKeyRunsMoveAndTheCommandTabShowsItsParameters) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    const std::vector<unsigned long> before = ribbon(main);
    type("m");
    ASSERT_TRUE(eventually([] { return logged("Switched system panel to selection filter set #5"); }))
        << "Move runs";
    ASSERT_TRUE(eventually([&] { return ribbon(main) != before; })) << "the Command tab shows";
    EXPECT_TRUE(keepPicture(main, "x11-road-move-parameters"));
    keys({XK_Escape});
    EXPECT_TRUE(eventually([&] { return ribbon(main) == before; })) << "the ribbon is as it was";
}

// A PDM vault in the person's Documents and the settings naming the PDM system.
class RibbonRoadsWithPdmOnX11 : public RibbonRoadsOnX11 {
protected:
    void arrange() override {
        fs::create_directories(documents() / "PDM Vault" / "Settings");
        setSetting(L"PdmText", L"PDM Vault");
    }
};

// Once the PDM system is connected from the caption's popup, the PDM tab offers Save as revision.
TEST_F(RibbonRoadsWithPdmOnX11, ThePdmTabOffersSaveAsRevisionOnceConnected) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(firstPdmEntry(main)) << "the PDM popup connects";
    ASSERT_TRUE(eventually([&] { return titleOf(main).find("Work mix") != std::string::npos; }));
    // The tab row's right arrow brings the last tabs into view.
    const RECT frame = onScreen(main);
    for (int i = 0; i < 8; ++i)
        pal::test::clickAt(dpy_, frame.left + kRoadsTabsRightArrow.x, frame.top + kRoadsTabsRightArrow.y);
    EXPECT_TRUE(changesTheWindow(main, "x11-road-pdm-tab", [&] {
        pal::test::clickAt(dpy_, frame.left + kRoadsPdmTab.x, frame.top + kRoadsPdmTab.y);
    })) << "the PDM tab shows";
}

} // namespace
