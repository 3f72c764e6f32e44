// The 3D-mouse page: mapping files read whole or not at all, the page in the customise sheet only
// while a device serves the frame, the edits kept as presets whichever button closed the sheet,
// and pictures of the page and its two dialogs.
#include "frame_tools_fixture.h"

#include "ribbon/CustomizeSheet.h"
#include "ribbon/SpaceballConfigPage.h"

#include "DVDiagnostics/test/hooks.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/Commands.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/test/hooks.h"
#include "DravikKernel/test/spaceball.h"
#include "XTToolkitPro.h"
#include "pal/test/hooks.h"
#include "pal/test/pump.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using dvribbon::test::EngineFrame;
using dvribbon::test::PaneApplication;
using Event = CDVSpaceballMapping::ButtonEvent;

// Four mappings that differ from the defaults everywhere a file could change them.
SpaceballMappings edited() {
    // Mode m (0 to 3) gets axis 0 with first field 3, factor 0.1*(m+1) and the flag set,
    // sensitivity 0.2+m/10, and button 9 bound to command 1000+m; e.g. mode 2 gives factor 0.3,
    // sensitivity 0.4 and command 1002.
    SpaceballMappings mappings;
    for (int mode = 0; mode < kSpaceballModeCount; ++mode) {
        auto& m = mappings[static_cast<size_t>(mode)];
        m.m_axes[0] = {3, 0.1 * (mode + 1), true};
        m.m_sensitivity = 0.2 + mode / 10.0;
        m.SetButtonEvent(9, {Event::Command, static_cast<std::uint32_t>(1000 + mode), 0, 0});
    }
    return mappings;
}

class SpaceballFileTest : public pal::test::SandboxTest {
protected:
    static std::wstring fixture(const char* name) {
        // Fixture files are read from the source tree, not from the sandbox root.
        return sourcePath(std::string("ribbon/tests/fixtures/spaceball/") + name).wstring();
    }
};

TEST_F(SpaceballFileTest, AFileRefusedAnywhereChangesNothing) {
    const std::wstring huge =
        writeFile("huge.d3c", "[SpaceballConfig]\r\nversion=2\r\n[3D]\r\nSensitivity=0." +
                                  std::string(5 * 1024 * 1024, '5') + "x\r\n")
            .wstring();
    const struct {
        const char* name;
        std::wstring path;
    } refused[] = {
        {"empty", fixture("empty.d3c")},
        {"missing", (root() / "none.d3c").wstring()},
        {"garbage", fixture("garbage.d3c")},
        {"foreign", fixture("foreign.d3c")},
        {"no header section", fixture("no-header.d3c")},
        {"version 3", fixture("version-3.d3c")},
        {"truncated in the header", fixture("truncated-in-header.d3c")},
        {"bad in the second section", fixture("bad-second-section.d3c")},
        {"truncated in the second section", fixture("truncated-in-second-section.d3c")},
        {"truncated in the last section", fixture("truncated-in-last-section.d3c")},
        {"a 5 MB line", huge},
    };
    // Each refused file starts from the same edited set and must leave it equal to a fresh
    // edited(), even where earlier sections of the file were good.
    for (const auto& r : refused) {
        SpaceballMappings mappings = edited();
        EXPECT_FALSE(LoadSpaceballMappingFile(mappings, r.path.c_str())) << r.name;
        EXPECT_EQ(mappings, edited()) << r.name;
    }
}

TEST_F(SpaceballFileTest, AGoodFileChangesTheModesItHasSectionsFor) {
    SpaceballMappings mappings = edited();
    ASSERT_TRUE(LoadSpaceballMappingFile(mappings, fixture("good.d3c").c_str()));
    EXPECT_EQ(mappings[0].m_axes[0], (CDVSpaceballMapping::Axis{5, 0.37, true}));
    EXPECT_DOUBLE_EQ(mappings[0].m_sensitivity, 0.5);
    EXPECT_EQ(mappings[0].GetButtonEvent(1), (Event{Event::Command, 1001, 0, 0}));
    EXPECT_EQ(mappings[1].m_axes[1], (CDVSpaceballMapping::Axis{0, 0.25, false}));
    EXPECT_EQ(mappings[2].GetButtonEvent(2), (Event{Event::Key, 0, 'X', 0}));
    // Index 3 is mode none, which a loaded file leaves as it was.
    EXPECT_EQ(mappings[3], edited()[3]) << "mode none is never in a file";

    mappings = edited();
    // A version 1 file with only a 2D section changes only index 2; indexes 0 and 1 keep their
    // edited values.
    ASSERT_TRUE(LoadSpaceballMappingFile(mappings, fixture("only-2d-version-1.d3c").c_str()));
    EXPECT_EQ(mappings[0], edited()[0]);
    EXPECT_EQ(mappings[1], edited()[1]);
    EXPECT_DOUBLE_EQ(mappings[2].m_sensitivity, 0.8);

    // What the page saves it loads back, mode none aside.
    const std::wstring saved = (root() / "saved.d3c").wstring();
    ASSERT_TRUE(SaveSpaceballMappingFile(edited(), saved.c_str()));
    SpaceballMappings reread;
    // Reading back into a default set shows what was written: modes 0 to 2 match edited(), and
    // index 3 stays default because mode none is not saved.
    ASSERT_TRUE(LoadSpaceballMappingFile(reread, saved.c_str()));
    for (int mode = 0; mode < 3; ++mode)
        EXPECT_EQ(reread[static_cast<size_t>(mode)], edited()[static_cast<size_t>(mode)]) << mode;
    EXPECT_EQ(reread[3], CDVSpaceballMapping{});
    // Saving into a folder that does not exist reports failure.
    EXPECT_FALSE(SaveSpaceballMappingFile(edited(), (root() / "no-folder" / "x.d3c").wstring().c_str()));
}

class SpaceballPageTest : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        dvkernel::test::reset();
        ASSERT_TRUE(Dravik::I18n::LoadLanguage(L"Eng"));
        // One 1920-by-1080 monitor at 96 DPI, with a work area 1040 high, keeps window placement
        // and snapshots the same from run to run.
        pal::test::setMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 96}});
        // Each sheet opens on its first page whatever an earlier test left remembered.
        CDVCustomizeSheet::SetRememberedPage(0);
        app_ = std::make_unique<PaneApplication>(std::set<int>{});
        const struct {
            unsigned id;
            const wchar_t* description;
        } commands[] = {{1001, L"&Line"}, {1002, L"Circle && arc"}, {1003, L""}};
        for (const auto& c : commands) {
            DVCommandContainer::Instance().RegisterCommand(c.id, L"", DVCommandFlags{});
            UIModuleProxy::CommandStrings strings;
            strings.Caption = c.description;
            strings.Description = c.description;
            UIModuleProxy::Instance().SetCommandStrings(c.id, strings);
        }
        frame_ = new EngineFrame; // deletes itself with its window
        ASSERT_TRUE(
            frame_->Create(nullptr, L"Dravik", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 40, 1300, 840)));
        frame_->GetCommandBars()->SetMenu(L"Menu bar");
        frame_->RecalcLayout();
        pal::test::pump();
        UIModuleProxy::Instance().AddMainFrame(frame_);
    }
    void TearDown() override {
        // The device is unplugged before the frame goes; the frame is destroyed only if its window
        // still exists, and the pump lets destruction messages run before the application and
        // monitors are released.
        dvkernel::test::plugSpaceball({});
        UIModuleProxy::Instance().RemoveMainFrame(frame_);
        if (::IsWindow(frame_->m_hWnd))
            frame_->DestroyWindow();
        pal::test::pump();
        app_.reset();
        pal::test::resetMonitors();
        dvkernel::test::reset();
        SandboxTest::TearDown();
    }

    // Runs the frame's sheet; `step` runs on the 3D-mouse page (null when there is none) once the
    // sheet waits for the person, then the button given closes it.
    void run(const std::function<void(CDVCustomizeSheet&, CDVSpaceballConfigDlgImpl*)>& step, int closeWith) {
        bool ran = false;
        // The hook runs each time the modal sheet goes idle; `ran` keeps the step from running
        // again on idle messages that arrive after it has pressed the close button.
        frame_->onEnterIdle = [&](HWND dialog) {
            auto* sheet = dynamic_cast<CDVCustomizeSheet*>(CWnd::FromHandlePermanent(dialog));
            ASSERT_NE(sheet, nullptr);
            if (ran)
                return;
            ran = true;
            CDVSpaceballConfigDlgImpl* page = nullptr;
            for (int i = 0; i < sheet->GetPageCount(); ++i) {
                if (auto* p = dynamic_cast<CDVSpaceballConfigDlgImpl*>(sheet->GetPage(i))) {
                    // Making the 3D-mouse page active and pumping creates its window, so the step
                    // can read its controls.
                    sheet->SetActivePage(i);
                    pal::test::pump();
                    page = p;
                }
            }
            step(*sheet, page);
            // IDOK closes with the OK button; any other value closes with Cancel.
            sheet->PressButton(closeWith == IDOK ? PSBTN_OK : PSBTN_CANCEL);
        };
        // This call returns only once the sheet has closed, so `ran` is known by the next line.
        frame_->ShowCustomizeDialog(0);
        EXPECT_TRUE(ran) << "the sheet never waited for the person";
        // The hook captures this call's locals by reference, so it is cleared before they go.
        frame_->onEnterIdle = nullptr;
    }

    std::unique_ptr<PaneApplication> app_;
    EngineFrame* frame_ = nullptr;
};

TEST_F(SpaceballPageTest, WithoutADeviceTheSheetHasNoPage) {
    run([](CDVCustomizeSheet&, CDVSpaceballConfigDlgImpl* page) { EXPECT_EQ(page, nullptr); }, IDOK);
    // Without a device, closing the sheet leaves the presets untouched.
    EXPECT_EQ(dvkernel::test::spaceballPresetUpdates(), 0);
}

// The page shows the 3D mode's presets; edits there and in a second mode reach the presets
// whichever button closed the sheet, and mode none's preset stays as it was.
TEST_F(SpaceballPageTest, EditsOfEveryModeBecomeThePresetsWhicheverButtonClosedTheSheet) {
    for (int closeWith : {IDOK, IDCANCEL}) {
        dvkernel::test::plugSpaceball({{1, L"Button 1"}, {2, L"Button 2"}});
        const SpaceballMappings presets = edited();
        // Only the 3D and none presets are stored, and mode none's must come back unchanged.
        presets[0].SavePreset(SpaceballView3D);
        presets[3].SavePreset(SpaceballViewNone);
        run(
            [&](CDVCustomizeSheet&, CDVSpaceballConfigDlgImpl* page) {
                ASSERT_NE(page, nullptr);
                EXPECT_EQ(page->GetEditedMode(), SpaceballView3D);
                // Mode 0's values show on the page: the axis combo selects 3, the factor 0.1 puts
                // its slider at 10, and the sensitivity 0.2 puts the overall slider at 20; sliders
                // are the value times 100.
                EXPECT_EQ(::SendDlgItemMessageW(page->m_hWnd, page->kAxisControls[0][0], CB_GETCURSEL, 0, 0),
                          3);
                EXPECT_EQ(::SendDlgItemMessageW(page->m_hWnd, page->kAxisControls[0][2], TBM_GETPOS, 0, 0),
                          10);
                EXPECT_EQ(::SendDlgItemMessageW(page->m_hWnd, page->kOverall, TBM_GETPOS, 0, 0), 20);
                EXPECT_EQ(page->GetButtonText(9), CString()) << "a button the device does not have";
                // 3D: a slider moved and a command given to button 2.
                ::SendDlgItemMessageW(page->m_hWnd, page->kAxisControls[1][2], TBM_SETPOS, TRUE, 37);
                page->ClearButton(1);
                // Then the 2D mode, with its own overall sensitivity.
                ::SendDlgItemMessageW(page->m_hWnd, page->kMode, CB_SETCURSEL, 2, 0);
                page->SendMessage(WM_COMMAND, MAKEWPARAM(page->kMode, CBN_SELCHANGE),
                                  reinterpret_cast<LPARAM>(page->GetDlgItem(page->kMode)->m_hWnd));
                EXPECT_EQ(page->GetEditedMode(), SpaceballView2D);
                ::SendDlgItemMessageW(page->m_hWnd, page->kOverall, TBM_SETPOS, TRUE, 64);
            },
            closeWith);
        CDVSpaceballMapping stored;
        ASSERT_TRUE(CDVSpaceballDeviceManager::GetPresetForMode(SpaceballView3D, stored));
        EXPECT_DOUBLE_EQ(stored.m_axes[1].factor, 0.37) << closeWith;
        EXPECT_DOUBLE_EQ(stored.m_axes[0].factor, 0.1) << "untouched rows keep their factor";
        EXPECT_EQ(stored.GetButtonEvent(1), Event{}) << "the cleared button";
        ASSERT_TRUE(CDVSpaceballDeviceManager::GetPresetForMode(SpaceballView2D, stored));
        EXPECT_DOUBLE_EQ(stored.m_sensitivity, 0.64);
        ASSERT_TRUE(CDVSpaceballDeviceManager::GetPresetForMode(SpaceballViewNone, stored));
        EXPECT_EQ(stored, presets[3]);
        // All the edits reach the presets as a single update.
        EXPECT_EQ(dvkernel::test::spaceballPresetUpdates(), 1);
        EXPECT_EQ(CDVSpaceballDeviceManager::GetLockedWindow(), nullptr) << "the page let the device go";
    }
}

TEST_F(SpaceballPageTest, ALoadedFileShowsAtOnceAndAButtonShowsItsCommandOrKey) {
    dvkernel::test::plugSpaceball({{1, L"Button 1"}, {2, L"Button 2"}});
    run(
        [&](CDVCustomizeSheet& sheet, CDVSpaceballConfigDlgImpl* page) {
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(
                page->LoadFile(sourcePath("ribbon/tests/fixtures/spaceball/good.d3c").wstring().c_str()));
            // The file's factor 0.37 shows as 37 at once, and its flag ticks the box, without the
            // sheet being closed.
            EXPECT_EQ(::SendDlgItemMessageW(page->m_hWnd, page->kAxisControls[0][2], TBM_GETPOS, 0, 0), 37);
            EXPECT_EQ(::IsDlgButtonChecked(page->m_hWnd, page->kAxisControls[0][1]), BST_CHECKED);
            EXPECT_EQ(page->GetButtonText(1), CString(L"Line"));
            // In the 3D mode button 2 is unbound; after switching to the 2D mode it shows the key
            // X from the file.
            EXPECT_EQ(page->GetButtonText(2), CString());
            ::SendDlgItemMessageW(page->m_hWnd, page->kMode, CB_SETCURSEL, 2, 0);
            page->SendMessage(WM_COMMAND, MAKEWPARAM(page->kMode, CBN_SELCHANGE),
                              reinterpret_cast<LPARAM>(page->GetDlgItem(page->kMode)->m_hWnd));
            EXPECT_EQ(page->GetButtonText(2), CString(L"X"));
            pal::test::pump();
            EXPECT_TRUE(pal::test::keepSnapshot(sheet.m_hWnd, "customize-3d-mouse"));

            // The dialog gets the three commands with 1002 preselected, the all-modes box ticked,
            // a position of 200,200, and the page as parent.
            CDVSpaceballConfigDlgImpl::CommandDialog commands({1001, 1002, 1003}, 1002, true, {200, 200},
                                                              page);
            ASSERT_TRUE(commands.Create(commands.IDD, page));
            CListBox* list = static_cast<CListBox*>(commands.GetDlgItem(commands.kList));
            // Command 1003 has an empty description, which leaves two entries.
            EXPECT_EQ(list->GetCount(), 2) << "a command without a description is left out";
            CString selected;
            list->GetText(list->GetCurSel(), selected);
            EXPECT_EQ(selected, CString(L"Circle & arc"));
            EXPECT_EQ(commands.IsDlgButtonChecked(page->kAllModes), BST_CHECKED);
            commands.ShowWindow(SW_SHOW);
            pal::test::pump();
            EXPECT_TRUE(pal::test::keepSnapshot(commands.m_hWnd, "spaceball-command-dialog"));
            commands.DestroyWindow();

            CDVSpaceballConfigDlgImpl::KeyDialog key({200, 200}, page);
            ASSERT_TRUE(key.Create(key.IDD, page));
            key.ShowWindow(SW_SHOW);
            pal::test::pump();
            EXPECT_TRUE(pal::test::keepSnapshot(key.m_hWnd, "spaceball-key-dialog"));
            key.DestroyWindow();
        },
        IDCANCEL);
}

// Alt held and X pressed gives X, with no modifier; the right-hand Ctrl carries the extended flag.
TEST_F(SpaceballPageTest, TheKeyDialogKeepsTheLastKeyPressedBeforeTheFirstIsLetGo) {
    struct Key {
        UINT message;
        WPARAM vk;
        LPARAM param;
    };
    const struct {
        std::vector<Key> keys;
        BYTE key;
        bool extended;
    } cases[] = {
        {{{WM_SYSKEYDOWN, VK_MENU, 0x20380001},
          {WM_SYSKEYDOWN, 'X', 0x202D0001},
          {WM_SYSKEYUP, 'X', static_cast<LPARAM>(0xE02D0001)}},
         'X',
         false},
        {{{WM_KEYDOWN, VK_CONTROL, 0x011D0001}, {WM_KEYUP, VK_CONTROL, static_cast<LPARAM>(0xC11D0001)}},
         VK_CONTROL,
         true},
    };
    for (const auto& c : cases) {
        CDVSpaceballConfigDlgImpl::KeyDialog key({200, 200}, frame_);
        ASSERT_TRUE(key.Create(key.IDD, frame_));
        for (const Key& k : c.keys) {
            MSG m{};
            m.hwnd = key.m_hWnd;
            m.message = k.message;
            m.wParam = k.vk;
            m.lParam = k.param;
            // The dialog must take every key message itself instead of passing it on.
            EXPECT_TRUE(key.PreTranslateMessage(&m));
        }
        EXPECT_EQ(key.m_key, c.key);
        EXPECT_EQ(((key.m_keyParam >> 24) & 1) != 0, c.extended);
        if (::IsWindow(key.m_hWnd))
            key.DestroyWindow();
    }
}

// The sheet owns the button's command dialog: when that waits for the person, its all-modes box
// is ticked as a click would tick it.
bool tickAllModes = false;
// Holds the sheet's own window procedure while tickingSheet replaces it; it is put back once the
// command dialog has closed.
WNDPROC sheetProcedure = nullptr;
LRESULT tickingSheet(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // When the sheet owns a modal dialog that goes idle, lParam is that dialog's handle, so the
    // box is ticked inside it; the message is then passed on so the sheet's usual handling still
    // runs.
    if (message == WM_ENTERIDLE && tickAllModes) {
        const HWND dialog = reinterpret_cast<HWND>(lParam);
        ::CheckDlgButton(dialog, CDVSpaceballConfigDlgImpl::kAllModes, BST_CHECKED);
    }
    return ::CallWindowProcW(sheetProcedure, window, message, wParam, lParam);
}

// The command dialog's all-modes box puts the button's command into the 3D, workplane and 2D
// mappings, never into mode none's; left clear, only the mode shown gets it.
TEST_F(SpaceballPageTest, TheAllModesBoxGivesTheCommandToTheThreeModesButNotToModeNone) {
    const struct {
        bool tick;
        bool inOtherModes;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        dvkernel::test::plugSpaceball({{1, L"Button 1"}, {2, L"Button 2"}});
        const SpaceballMappings presets = edited();
        // All four presets are stored from edited(), so button 1 starts unbound in every mode, and
        // only the 3D preset gets command 1002 below.
        for (int mode = 0; mode < kSpaceballModeCount; ++mode)
            presets[static_cast<size_t>(mode)].SavePreset(mode);
        CDVSpaceballMapping first = presets[0];
        first.SetButtonEvent(1, {Event::Command, 1002, 0, 0});
        first.SavePreset(SpaceballView3D);
        run(
            [&](CDVCustomizeSheet&, CDVSpaceballConfigDlgImpl* page) {
                ASSERT_NE(page, nullptr);
                // The dialog opens on the button's command; the person ticks the box (or not)
                // once it waits, then the responder presses OK.
                tickAllModes = c.tick;
                const HWND sheet = page->GetParent()->m_hWnd;
                sheetProcedure = reinterpret_cast<WNDPROC>(
                    ::SetWindowLongPtrW(sheet, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&tickingSheet)));
                // The queued answer presses OK in the command dialog; the check after the sheet
                // closes shows it was used.
                pal::test::pushAnswer(IDOK);
                // AddCommand runs the command dialog modally, owned by the sheet, so the swapped
                // procedure sees its idle messages; the old procedure is put back right after.
                page->AddCommand(1, {300, 300});
                ::SetWindowLongPtrW(sheet, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sheetProcedure));
                EXPECT_EQ(page->GetButtonText(1), CString(L"Circle & arc")) << c.tick;
            },
            IDOK);
        EXPECT_EQ(pal::test::pendingAnswers(), 0u);
        CDVSpaceballMapping stored;
        for (int mode = 0; mode < kSpaceballModeCount; ++mode) {
            ASSERT_TRUE(CDVSpaceballDeviceManager::GetPresetForMode(mode, stored));
            // The 3D mode always gets command 1002; the workplane and 2D modes get it only when
            // the box was ticked, and mode none never does.
            const bool expected = mode == SpaceballView3D || (c.inOtherModes && mode != SpaceballViewNone);
            EXPECT_EQ(stored.GetButtonEvent(1) == (Event{Event::Command, 1002, 0, 0}), expected)
                << "tick " << c.tick << ", mode " << mode;
        }
    }
}

// Default puts the device's own mapping into the mode shown, at once and in the presets, and
// leaves the other modes as they were.
TEST_F(SpaceballPageTest, DefaultResetsOnlyTheModeShown) {
    dvkernel::test::plugSpaceball({{1, L"Button 1"}, {2, L"Button 2"}});
    const SpaceballMappings presets = edited();
    for (int mode = 0; mode < kSpaceballModeCount; ++mode)
        presets[static_cast<size_t>(mode)].SavePreset(mode);
    CDVSpaceballMapping first = presets[0];
    // The 3D preset binds button 2 to command 1001, so Default has something to clear.
    first.SetButtonEvent(2, {Event::Command, 1001, 0, 0});
    first.SavePreset(SpaceballView3D);
    run(
        [&](CDVCustomizeSheet&, CDVSpaceballConfigDlgImpl* page) {
            ASSERT_NE(page, nullptr);
            ASSERT_EQ(page->GetButtonText(2), CString(L"Line"));
            // The click is sent as the BN_CLICKED notification the button itself would send.
            page->SendMessage(WM_COMMAND, MAKEWPARAM(page->kDefault, BN_CLICKED),
                              reinterpret_cast<LPARAM>(page->GetDlgItem(page->kDefault)->m_hWnd));
            EXPECT_EQ(::SendDlgItemMessageW(page->m_hWnd, page->kAxisControls[0][0], CB_GETCURSEL, 0, 0), 0);
            EXPECT_EQ(::IsDlgButtonChecked(page->m_hWnd, page->kAxisControls[0][1]), BST_UNCHECKED);
            // The default mapping shows 100 on the factor and overall sliders, and each of the six
            // rows selects its own axis.
            EXPECT_EQ(::SendDlgItemMessageW(page->m_hWnd, page->kAxisControls[0][2], TBM_GETPOS, 0, 0), 100);
            EXPECT_EQ(::SendDlgItemMessageW(page->m_hWnd, page->kOverall, TBM_GETPOS, 0, 0), 100);
            EXPECT_EQ(page->GetButtonText(2), CString()) << "the default binds no button";
            for (int row = 0; row < 6; ++row)
                EXPECT_EQ(
                    ::SendDlgItemMessageW(page->m_hWnd, page->kAxisControls[row][0], CB_GETCURSEL, 0, 0), row)
                    << row;
        },
        IDOK);
    CDVSpaceballMapping stored;
    ASSERT_TRUE(CDVSpaceballDeviceManager::GetPresetForMode(SpaceballView3D, stored));
    const CDVSpaceballMapping byDefault;
    EXPECT_EQ(stored.m_axes, byDefault.m_axes);
    EXPECT_DOUBLE_EQ(stored.m_sensitivity, byDefault.m_sensitivity);
    EXPECT_EQ(stored.GetButtonEvent(2), Event{});
    // Modes 1 to 3 must equal their stored presets, so Default touched only mode 0, the 3D mode.
    for (int mode = 1; mode < kSpaceballModeCount; ++mode) {
        ASSERT_TRUE(CDVSpaceballDeviceManager::GetPresetForMode(mode, stored));
        EXPECT_EQ(stored, presets[static_cast<size_t>(mode)]) << mode;
    }
}

// A file that cannot be read or written is said in an error box that names it, and the page
// keeps what it showed.
TEST_F(SpaceballPageTest, AFileThatCannotBeReadOrWrittenIsSaidInAnErrorBoxNamingIt) {
    dvkernel::test::plugSpaceball({{1, L"Button 1"}});
    // The 3D preset's sensitivity of 0.2 puts the overall slider at 20, the value each failure
    // must leave as it was.
    edited()[0].SavePreset(SpaceballView3D);
    const std::wstring missing = (root() / "none.d3c").wstring();
    const std::wstring unwritable = (root() / "no-folder" / "x.d3c").wstring();
    const std::wstring garbage = sourcePath("ribbon/tests/fixtures/spaceball/garbage.d3c").wstring();
    const std::wstring notRead =
        L" is not a 3D-mouse settings file this program can read. Nothing was changed.";
    const struct {
        bool save;
        std::wstring path;
        std::wstring text;
    } cases[] = {
        {false, missing, missing + notRead},
        {false, garbage, garbage + notRead},
        {true, unwritable, L"The 3D-mouse settings could not be written to " + unwritable + L"."},
    };
    run(
        [&](CDVCustomizeSheet&, CDVSpaceballConfigDlgImpl* page) {
            ASSERT_NE(page, nullptr);
            for (const auto& c : cases) {
                dvtrace::test::clear();
                // One answer is queued for each case's error box, which is answered with OK.
                pal::test::pushAnswer(IDOK);
                EXPECT_FALSE(c.save ? page->SaveFile(c.path.c_str()) : page->LoadFile(c.path.c_str()));
                // The expected trace line names the box's text, with the path inside it, its OK
                // and error-icon flags, and the answer; exactly one such box must be shown for
                // each failure.
                const std::string box = "DVMessageBox::Show(" + pal::text::toUtf8(c.text) + "," +
                                        std::to_string(MB_OK | MB_ICONERROR) + ") -> " + std::to_string(IDOK);
                const auto calls = dvtrace::test::callsOf("DravikKernel");
                EXPECT_EQ(std::count(calls.begin(), calls.end(), box), 1) << box;
                EXPECT_EQ(::SendDlgItemMessageW(page->m_hWnd, page->kOverall, TBM_GETPOS, 0, 0), 20)
                    << "the page keeps what it showed";
            }
        },
        IDCANCEL);
}

} // namespace
