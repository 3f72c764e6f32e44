// Applying a stored profile from the menus, and the menu entries that list the profiles.
#include "frame_tools_fixture.h"

#include "ribbon/FrameToolsApplication.h"
#include "ribbon/ProfileCommands.h"

#include "DVDiagnostics/test/hooks.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/ProfileManager.h"
#include "DravikKernel/test/hooks.h"
#include "XTToolkitPro.h"
#include "pal/test/pump.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/system_hooks.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using dvribbon::test::EngineFrame;

// An update's target that keeps what it was told.
struct EnableRecord : CCmdUI {
    // -1 means Enable was never called, so a test can tell "not updated" apart from disabled (0)
    // and enabled (1).
    int enabled = -1;
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
};

// A category that counts its reloads and may fail them.
class CountingItem : public DravikProfileItem {
public:
    // The tree and the failure report show the name; the section is the key below a profile that
    // holds the category's values. The tests here pass the same text for both.
    CountingItem(const wchar_t* section, const wchar_t* name) : DravikProfileItem(section, name) {}
    // Each reload is counted, and the cursor on screen at that moment is kept. The hourglass test
    // can then check that the reload ran under the wait cursor.
    int LoadState() override {
        ++loads;
        loadCursor = GetCursor();
        return result;
    }
    int loads = 0;
    HCURSOR loadCursor = nullptr; // the cursor shown at the last reload
    // Loaded by default; the reporting test sets VersionNote so that Colours is reported as
    // "applied in part".
    int result = Loaded;
};

// Builds the registry path below HKEY_CURRENT_USER for a profile: the application key, a
// backslash, then the manager's section name for the profile. The tests use "Current" for the live
// settings.
std::wstring profileKey(const std::wstring& profile) {
    return DravikProfileManager::GetApplicationKey() + L"\\" +
           DravikProfileManager::GetProfileSectionName(profile.c_str());
}

// A category key with a value and, when asked, the version its summary keeps.
void writeCategory(const std::wstring& profile, const std::wstring& section, DWORD value, bool version) {
    HKEY key = nullptr;
    // Creates the category key together with any missing parents. An ASSERT in a void helper only
    // returns from the helper, so the calling test goes on.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (profileKey(profile) + L"\\" + section).c_str(), 0, nullptr,
                              0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, L"Value", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    // A category written without a version has no ~Summary key. The reporting test shows that such
    // a category ("Scratch") is left out of the report.
    if (!version)
        return;
    // The summary's Version is what makes a category count for the apply's report. "Plotter" has
    // one and is reported as not known to this program, while "Scratch" has none and is not
    // reported.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER,
                              (profileKey(profile) + L"\\" + section + L"\\~Summary").c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD one = 1;
    RegSetValueExW(key, L"Version", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(key);
}

// Reads a category's Value so that the live settings ("Current") can be compared with what a
// profile held.
DWORD valueIn(const std::wstring& profile, const std::wstring& section) {
    DWORD value = 0, size = sizeof value;
    RegGetValueW(HKEY_CURRENT_USER, (profileKey(profile) + L"\\" + section).c_str(), L"Value",
                 RRF_RT_REG_DWORD, nullptr, &value, &size);
    return value;
}

// Every test starts with two registered categories, Colours and Libraries, and live settings
// holding 9 in both with a version. The profiles the tests store hold 1 or 2, so any copy shows up
// in the value.
class ProfileApplyTest : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        // The kernel's test state is reset at both ends, so each test starts from the same kernel
        // state and leaves it that way.
        dvkernel::test::reset();
        // English is loaded because the tests compare message box texts word for word.
        ASSERT_TRUE(Dravik::I18n::LoadLanguage(L"Eng"));
        colours_ = std::make_unique<CountingItem>(L"Colours", L"Colours");
        libraries_ = std::make_unique<CountingItem>(L"Libraries", L"Libraries");
        for (const wchar_t* section : {L"Colours", L"Libraries"})
            writeCategory(L"Current", section, 9, true);
    }
    void TearDown() override {
        // The categories are released before the kernel is reset, the reverse of SetUp.
        colours_.reset();
        libraries_.reset();
        dvkernel::test::reset();
        SandboxTest::TearDown();
    }
    // Stores a profile whose two categories both hold the given value and a version.
    void storeProfile(const std::wstring& name, DWORD value) {
        for (const wchar_t* section : {L"Colours", L"Libraries"})
            writeCategory(name, section, value, true);
    }
    // Returns the text of every message box in the prompt journal, oldest first, including boxes
    // from earlier steps of the same test.
    std::vector<std::string> boxes() const {
        std::vector<std::string> texts;
        for (const auto& entry : journal("prompt"))
            if (entry.get("kind") == "MessageBox")
                texts.push_back(entry.get("text"));
        return texts;
    }

    std::unique_ptr<CountingItem> colours_, libraries_;
};

// Home holds 1 and Work holds 2, and the index is counted from zero in the manager's order. Index
// 1 is therefore Work, and index 2 is past the end.
TEST_F(ProfileApplyTest, TheNthProfileReplacesTheLiveSettingsAndEveryCategoryButTheLibrariesReloads) {
    storeProfile(L"Home", 1);
    storeProfile(L"Work", 2);
    EXPECT_FALSE(apply_profile(2)) << "no third profile";
    // The tenth entry's command returns 0 and leaves the live settings at 9.
    EXPECT_EQ(ApplyProfileCommand<9>(0), 0);
    EXPECT_EQ(valueIn(L"Current", L"Colours"), 9u);

    // Work's values replace the live ones. Colours is reloaded, while Libraries is copied but not
    // reloaded, and Work becomes the current profile.
    EXPECT_TRUE(apply_profile(1));
    EXPECT_EQ(valueIn(L"Current", L"Colours"), 2u);
    EXPECT_EQ(valueIn(L"Current", L"Libraries"), 2u) << "copied with the profile";
    EXPECT_EQ(colours_->loads, 1);
    EXPECT_EQ(libraries_->loads, 0) << "but not reloaded";
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(DravikProfileManager::GetCurrentProfileName(), L"Work");
}

// Three problems meet in one apply: Colours reloads only in part, Plotter has no registered item,
// and Scratch has no summary. The report lists only the first two, in one box.
TEST_F(ProfileApplyTest, WhatCouldNotBeReloadedIsReportedInOneBoxAndTheResultIsFalse) {
    storeProfile(L"Home", 1);
    writeCategory(L"Home", L"Plotter", 4, true);  // a category of a part not here, with a version
    writeCategory(L"Home", L"Scratch", 5, false); // and one without: not reported
    colours_->result = DravikProfileItem::VersionNote;
    // The one reply queued here is for the report box; a second box would find no reply.
    answer(IDOK);
    EXPECT_EQ(ApplyProfileCommand<0>(0), 0);
    EXPECT_EQ(boxes(),
              std::vector<std::string>{"Some settings of the profile could not be applied:\n"
                                       "Colours - applied in part\nPlotter - not known to this program"});
    // The partial reload of Colours does not stop its copied value from staying.
    EXPECT_EQ(valueIn(L"Current", L"Colours"), 1u) << "the rest of the apply went on";
}

// The live Libraries key is made read-only, so the copy fails on it. Colours, which could have
// been written, also keeps 9, because the copy is all or nothing, and no category is reloaded.
TEST_F(ProfileApplyTest, ACopyThatFailsLeavesTheLiveSettingsAndReloadsNothing) {
    storeProfile(L"Home", 1);
    const std::wstring locked = profileKey(L"Current") + L"\\Libraries";
    // The lock is lifted straight after the apply, before any check that could end the test early.
    ASSERT_EQ(pal::test::setRegistryKeyReadOnly(HKEY_CURRENT_USER, locked.c_str(), true), ERROR_SUCCESS);
    answer(IDOK);
    EXPECT_FALSE(apply_profile(0));
    ASSERT_EQ(pal::test::setRegistryKeyReadOnly(HKEY_CURRENT_USER, locked.c_str(), false), ERROR_SUCCESS);
    EXPECT_EQ(boxes(), std::vector<std::string>{
                           "The settings of the profile could not be copied. Nothing has been changed."});
    EXPECT_EQ(valueIn(L"Current", L"Colours"), 9u);
    EXPECT_EQ(valueIn(L"Current", L"Libraries"), 9u);
    EXPECT_EQ(colours_->loads, 0);
}

// The apply shows the hourglass from the moment the running commands have ended to its end: over
// the reloads and over a failure's box, and the arrow back afterwards.
TEST_F(ProfileApplyTest, TheApplyShowsTheHourglassUntilItEndsAlsoWhenItFails) {
    storeProfile(L"Home", 1);
    // The system cursors are shared handles, so cursors can be compared by handle.
    const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT), arrow = LoadCursorW(nullptr, IDC_ARROW);
    struct Case {
        const char* what;
        size_t index;
        std::wstring locked; // a key of the live settings that will not change, or none
        std::string seen;    // the cursor's shapes and the boxes, in order
        bool reloaded;
    };
    // The cases share state in order. "applied" makes the live Colours equal to Home's, and "no
    // such profile" asks for index 1 with only Home stored, so nothing starts and the journal
    // records nothing.
    const Case cases[] = {
        {"applied", 0, L"", "wait arrow", true},
        {"the copy refused", 0, profileKey(L"Current") + L"\\Libraries", "wait MessageBox arrow", false},
        {"no such profile", 1, L"", "", false},
    };
    for (const Case& c : cases) {
        // Each case starts from the arrow and a cleared reload cursor, so a case can only see what
        // its own apply set.
        SetCursor(arrow);
        colours_->loadCursor = nullptr;
        if (!c.locked.empty()) {
            // The live settings differ from the profile, as the case before made them alike.
            writeCategory(L"Current", L"Colours", 9, false);
            // This reply is for the failure box the locked copy raises.
            answer(IDOK);
            ASSERT_EQ(pal::test::setRegistryKeyReadOnly(HKEY_CURRENT_USER, c.locked.c_str(), true),
                      ERROR_SUCCESS);
        }
        // Only journal entries after this mark are compared, so earlier cases' cursor changes and
        // prompts are ignored.
        const size_t mark = journal().size();
        apply_profile(c.index);
        if (!c.locked.empty()) {
            ASSERT_EQ(pal::test::setRegistryKeyReadOnly(HKEY_CURRENT_USER, c.locked.c_str(), false),
                      ERROR_SUCCESS);
        }
        EXPECT_EQ(dvribbon::test::cursorsAndPrompts(journal(), mark), c.seen) << c.what;
        // The arrow must be back after a success, after a failure's box, and when no apply
        // started.
        EXPECT_EQ(GetCursor(), arrow) << c.what;
        // The reload cursor is the hourglass only when a reload ran. Otherwise it stays null, as
        // cleared at the start of the case.
        EXPECT_EQ(colours_->loadCursor, c.reloaded ? wait : nullptr) << c.what;
    }
}

// A kernel whose ending commands take a stored profile away, as a command that deletes it
// would: the profile was listed when the apply began and its key is gone when it is read.
class ProfileTakingKernel : public DravikServerAppProxy {
public:
    explicit ProfileTakingKernel(std::wstring key) : key_(std::move(key)) {}
    // Deletes the whole profile key when the apply ends the running commands. The test expects
    // this to happen after the profile was chosen and before its key is read, and a failed delete
    // fails the test.
    void TerminateAllCommands(CDvw32Doc*, bool) override {
        ASSERT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, key_.c_str()), ERROR_SUCCESS);
    }

private:
    std::wstring key_;
};

// Once Home's key is gone the apply returns false. It copies nothing, reloads nothing, shows no
// box, and does not make Home the current profile.
TEST_F(ProfileApplyTest, AProfileWhoseKeyIsGoneWhenTheApplyReadsItLeavesTheLiveSettingsAlone) {
    storeProfile(L"Home", 1);
    ProfileTakingKernel kernel(profileKey(L"Home"));
    EXPECT_FALSE(apply_profile(0));
    EXPECT_EQ(valueIn(L"Current", L"Colours"), 9u);
    EXPECT_EQ(valueIn(L"Current", L"Libraries"), 9u);
    EXPECT_EQ(colours_->loads, 0);
    EXPECT_TRUE(boxes().empty());
    EXPECT_NE(DravikProfileManager::GetCurrentProfileName(), L"Home");
}

// An application that keeps the order of what an apply asked of it; the frame's item was saved
// with the UI style "Dark".
class ApplyingApplication : public FrameToolsApplication {
public:
    // frameItem_ names the one item whose UI style is "Dark"; with nullptr every item reports an
    // empty style.
    explicit ApplyingApplication(const DravikProfileItem* frameItem) : frameItem_(frameItem) {}
    size_t GetMainFrameCount() const override { return 1; }
    void RegisterTextBrowserProfileItems() override { steps.push_back("text browsers"); }
    // Records the profile whose frame state is loaded, and reports success.
    bool LoadProfileState(const std::wstring& profile, bool) override {
        steps.push_back("frame state of " + pal::text::toUtf8(profile));
        return true;
    }
    std::wstring ProfileItemUIStyle(DravikProfileItem& item) const override {
        return &item == frameItem_ ? L"Dark" : L"";
    }
    // Records the theme, and keeps the kernel calls traced up to this moment. The test then checks
    // what the apply finished before the theme changed.
    bool SwitchTheme(const std::wstring& theme) override {
        steps.push_back("theme " + pal::text::toUtf8(theme));
        kernelCallsBeforeTheme = dvtrace::test::callsOf("DravikKernel");
        return true;
    }
    // Recorded as "idle" only so that the test can show the menu's apply never asks for an idle
    // pass.
    void RunIdleOnce() override { steps.push_back("idle"); }

    std::vector<std::string> steps, kernelCallsBeforeTheme;

private:
    const DravikProfileItem* frameItem_;
};

// The frame's item was saved with the style "Dark", so the apply switches to that theme last.
// Before it, the library materials are cleared, the attached 3D module reloads its data, and its
// windows are refreshed, in that order.
TEST_F(ProfileApplyTest, TheThemeFollowsTheFramesStyleOnceTheModuleHasDroppedItsLibraryMaterialsAndReloaded) {
    CountingItem frame(L"MainFrame", L"Main frame");
    storeProfile(L"Home", 1);
    writeCategory(L"Home", L"MainFrame", 1, true);
    ApplyingApplication application(&frame);
    // The module is attached only around the apply, so its reload belongs to this apply alone.
    CDVCom_Is3D::Attach(CDVCom_Is3D::Modelling);
    // The trace is cleared so that the calls kept at the theme switch start with this apply.
    dvtrace::test::clear();
    EXPECT_TRUE(apply_profile(0));
    CDVCom_Is3D::Detach(CDVCom_Is3D::Modelling);

    EXPECT_EQ(application.steps,
              (std::vector<std::string>{"text browsers", "frame state of Home", "theme Dark"}))
        << "the menu's apply has no idle pass of its own";
    EXPECT_EQ(frame.loads, 1);
    const std::vector<std::string> expected{"DVLibraryMaterialManager::ClearAll()",
                                            "3D module reloads its data", "CDVCom_Is3D::RefreshWindows()"};
    // Only the three expected calls are kept, in the order they were traced, so other kernel calls
    // in between do not matter.
    std::vector<std::string> seen;
    for (const std::string& call : application.kernelCallsBeforeTheme)
        if (std::find(expected.begin(), expected.end(), call) != expected.end())
            seen.push_back(call);
    EXPECT_EQ(seen, expected);
}

// With no item reporting a style, the apply makes no theme step; the text browsers and the frame
// state still come first.
TEST_F(ProfileApplyTest, AProfileWithoutAFrameStyleKeepsTheTheme) {
    storeProfile(L"Home", 1);
    ApplyingApplication application(nullptr);
    EXPECT_TRUE(apply_profile(0));
    EXPECT_EQ(application.steps, (std::vector<std::string>{"text browsers", "frame state of Home"}));
}

// Adds a real frame with a pop-up bar of two buttons, 1190 and 1061 captioned "Profiles...", so
// that the menu's update can be watched as a person would see it.
class ProfileMenuTest : public ProfileApplyTest {
protected:
    void SetUp() override {
        ProfileApplyTest::SetUp();
        app_ = std::make_unique<dvribbon::test::PaneApplication>(std::set<int>{});
        frame_ = new EngineFrame; // deletes itself with its window
        ASSERT_TRUE(
            frame_->Create(nullptr, L"Dravik", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 40, 900, 640)));
        frame_->RecalcLayout();
        // Pumps the queued creation messages before checking that the frame finished creating
        // itself.
        pal::test::pump();
        ASSERT_TRUE(frame_->created);
        // The pop-up bar is reference counted; TearDown releases it with InternalRelease before
        // the frame goes.
        menu_ = CXTPPopupBar::CreatePopupBar(frame_->GetCommandBars());
        menu_->GetControls()->Add(xtpControlButton, 1190);
        menu_->GetControls()->Add(xtpControlButton, 1061)->SetCaption(L"Profiles...");
    }
    void TearDown() override {
        // The bar is released before the frame that owns its command bars is destroyed, and the
        // application is released last.
        if (menu_ != nullptr)
            menu_->InternalRelease();
        if (::IsWindow(frame_->m_hWnd))
            frame_->DestroyWindow();
        pal::test::pump();
        app_.reset();
        ProfileApplyTest::TearDown();
    }
    // The menu as a person sees it after the first entry's update: visible captions, a bar
    // before each that begins a group.
    std::vector<std::wstring> update() {
        // The update of entry 1190 receives the menu through m_pOther. That update fills the menu
        // with one entry per stored profile, as the results of update show.
        EnableRecord first;
        first.m_nID = 1190;
        first.m_pOther = menu_;
        UpdateApplyProfileCommand(&first);
        std::vector<std::wstring> shown;
        // Only visible controls are listed, since the test asks what a person sees.
        for (int i = 0; i < menu_->GetControls()->GetCount(); ++i) {
            CXTPControl* control = menu_->GetControls()->GetAt(i);
            if (control->IsVisible())
                shown.push_back((control->GetBeginGroup() ? L"| " : L"") +
                                std::wstring(control->GetCaption()));
        }
        return shown;
    }
    // Runs the update for one id without a menu, and returns the Enable state: 1, 0, or -1 if
    // Enable was never called.
    int enabled(UINT id) {
        EnableRecord item;
        item.m_nID = id;
        UpdateApplyProfileCommand(&item);
        return item.enabled;
    }

    std::unique_ptr<dvribbon::test::PaneApplication> app_;
    EngineFrame* frame_ = nullptr;
    CXTPPopupBar* menu_ = nullptr;
};

TEST_F(ProfileMenuTest, TheMenuListsExactlyTheStoredProfilesBeforeTheProfilesEntry) {
    // With no profiles only "Profiles..." shows, and it has no group bar because nothing stands
    // before it.
    EXPECT_EQ(update(), std::vector<std::wstring>{L"Profiles..."}) << "no profiles, no entries, no group";
    EXPECT_EQ(enabled(1190), 0);

    for (const wchar_t* name : {L"Home", L"Office", L"Work"})
        storeProfile(name, 1);
    // Each profile is numbered with an accelerator, and the "Profiles..." entry begins a new group
    // after them.
    EXPECT_EQ(update(), (std::vector<std::wstring>{L"&1 Home", L"&2 Office", L"&3 Work", L"| Profiles..."}));
    EXPECT_EQ(enabled(1192), 1);
    for (const UINT id : {1193u, 1199u})
        EXPECT_EQ(enabled(id), 0) << id;

    // Adds P4 to P10, for ten profiles. In the manager's order "P10" sorts before "P4", giving
    // Home, Office, P10, P4 to P9, Work, so Work is the tenth entry. Its number 10 takes its
    // accelerator on the 0.
    for (int i = 4; i <= 10; ++i)
        storeProfile(L"P" + std::to_wstring(i), 1);
    const std::vector<std::wstring> ten = update();
    // The ten profile entries plus "Profiles..." make 11 rows.
    ASSERT_EQ(ten.size(), 11u);
    EXPECT_EQ(ten[9], L"1&0 Work") << "names in the manager's order";
    EXPECT_EQ(enabled(1199), 1);
}

} // namespace
