// The profiles page over a sandbox registry and profile folders: the tree, the tick rules, the
// buttons, and what each operation leaves in storage, also when a step of it fails.
#include "frame_tools_fixture.h"

#include "ribbon/ApplicationMode.h"
#include "ribbon/ProfilePage.h"

#include "DVPDMProxy/Vault.h"
#include "DVPDMProxy/WorkMix.h"
#include "DVPDMProxy/test/hooks.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/ProfileManager.h"
#include "DravikKernel/test/hooks.h"
#include "pal/path.h"
#include "pal/test/hooks.h"
#include "pal/test/pump.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/test/system_hooks.h"
#include "pal/test/user_hooks.h"
#include "pal/text.h"
#include "uxtheme.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

using dvribbon::test::EngineFrame;
using dvribbon::test::PaneApplication;

// A category of settings: one value below its section of the current settings.
class ValueItem : public DravikProfileItem {
public:
    ValueItem(const wchar_t* section, const wchar_t* name) : DravikProfileItem(section, name) {}
    // Counts the reload and keeps the cursor shown during it. A failing item returns 1, which the
    // apply reports by the item's name; otherwise the base class reloads the value.
    int LoadState() override {
        ++loads;
        loadCursor = GetCursor();
        return failing ? 1 : DravikProfileItem::LoadState();
    }
    // Keeps the cursor shown while the category is saved, then saves as the base class does.
    int SaveState() override {
        saveCursor = GetCursor();
        return DravikProfileItem::SaveState();
    }
    // Writes the value into the category's section of the live settings, below the application
    // key.
    void Write(DWORD value) const {
        const std::wstring key = DravikProfileManager::GetApplicationKey() + L"\\" + GetCurrentSection();
        HKEY open = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &open, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(open, L"Value", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(open);
    }
    int loads = 0;
    bool failing = false;
    // Cleared before each hourglass case, so a null value means the category was not asked in that
    // case.
    HCURSOR loadCursor = nullptr, saveCursor = nullptr; // the cursor shown when last asked
};

// Returns 0 when the key or its value is missing, which the delete test uses to see that a
// category has gone from storage.
DWORD profilePageValueIn(const std::wstring& profile, const std::wstring& section) {
    const std::wstring key = DravikProfileManager::GetApplicationKey() + L"\\" +
                             DravikProfileManager::GetProfileSectionName(profile.c_str()) + L"\\" + section;
    DWORD value = 0, size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"Value", RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS)
        return 0;
    return value;
}

// A Return key-down aimed at a window, for PreTranslateMessage to end a label edit with.
MSG enterIn(HWND window) {
    MSG message{};
    message.hwnd = window;
    message.message = WM_KEYDOWN;
    message.wParam = VK_RETURN;
    return message;
}

// Each test gets the English texts and edition code 0. There is one 1920×1080 monitor at 96 dpi,
// so the snapshots keep their pixels. Three categories are registered, and the profiles Home,
// Office and Work hold 1, 2 and 3 while the live settings hold 9.
class ProfilePageTest : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        dvkernel::test::reset();
        SetFixedEditionCode(0);
        ASSERT_TRUE(Dravik::I18n::LoadLanguage(L"Eng"));
        // The work area is 40 pixels shorter than the screen, as with a task bar.
        pal::test::setMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 96}});
        app_ = std::make_unique<PaneApplication>(std::set<int>{});
        colours_ = std::make_unique<ValueItem>(L"Colours", L"Colours");
        keys_ = std::make_unique<ValueItem>(L"Keys", L"Keyboard");
        grid_ = std::make_unique<ValueItem>(L"Grid", L"Grid");
        // The live settings, and three profiles each of its own values.
        storeProfiles({{L"Home", 1}, {L"Office", 2}, {L"Work", 3}});
        frame_ = new EngineFrame; // deletes itself with its window
        frame_->Create(nullptr, L"Dravik", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 40, 900, 640));
        pal::test::pump();
    }
    void TearDown() override {
        // The page is destroyed before the frame it was created in, and the categories and
        // application only after both windows are gone.
        if (page_ != nullptr && ::IsWindow(page_->m_hWnd))
            page_->DestroyWindow();
        page_.reset();
        if (frame_ != nullptr && ::IsWindow(frame_->m_hWnd))
            frame_->DestroyWindow();
        pal::test::pump();
        colours_.reset();
        keys_.reset();
        grid_.reset();
        app_.reset();
        // Restores the global state some tests change: the edition code, the theme's properties
        // (changed by the check box test) and the monitors.
        SetFixedEditionCode(0);
        SetThemeAppProperties(STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS | STAP_ALLOW_WEBCONTENT);
        pal::test::resetMonitors();
        dvkernel::test::reset();
        SandboxTest::TearDown();
    }

    // For each profile, its value is written into every live category and the manager saves its
    // state. The live settings are then copied into a new profile of that name. Last, the live
    // values go back to 9 and are saved again, so Home holds 1s while the live settings hold 9s.
    void storeProfiles(const std::vector<std::pair<std::wstring, DWORD>>& profiles) {
        for (const auto& [name, value] : profiles) {
            for (ValueItem* item : {colours_.get(), keys_.get(), grid_.get()})
                item->Write(value);
            DravikProfileManager::SaveState();
            // A null source copies the live settings, as Home's values show.
            ASSERT_TRUE(DravikProfileManager::Copy(nullptr, name.c_str()));
        }
        for (ValueItem* item : {colours_.get(), keys_.get(), grid_.get()})
            item->Write(9);
        DravikProfileManager::SaveState();
    }

    // Opens the page inside the frame at 520×400 and pumps, so the tree is filled before the test
    // reads it.
    DravikProfilePage& open() {
        page_ = std::make_unique<DravikProfilePage>();
        EXPECT_TRUE(page_->Create(DravikProfilePage::IDD, frame_));
        page_->SetWindowPos(nullptr, 0, 0, 520, 400, SWP_NOZORDER | SWP_SHOWWINDOW);
        pal::test::pump();
        return *page_;
    }
    CTreeCtrl& tree() { return page_->GetTree(); }
    // Finds a root-level item by its text, or returns nullptr. The current settings and every
    // profile are root items.
    HTREEITEM top(const std::wstring& text) {
        for (HTREEITEM item = tree().GetRootItem(); item != nullptr; item = tree().GetNextSiblingItem(item))
            if (text == tree().GetItemText(item).GetString())
                return item;
        return nullptr;
    }
    HTREEITEM child(HTREEITEM parent, const std::wstring& text) {
        for (HTREEITEM item = tree().GetChildItem(parent); item != nullptr;
             item = tree().GetNextSiblingItem(item))
            if (text == tree().GetItemText(item).GetString())
                return item;
        return nullptr;
    }
    // The tree as text: each item with its tick (" ", "x", "-"), children indented; of the
    // categories only this test's own (the frame and the kernel register theirs too).
    std::vector<std::wstring> shown() {
        std::vector<std::wstring> rows;
        // Indexed by GetCheckState: 0 unticked, 1 ticked and 2 mixed, as the expectations use the
        // marks.
        const wchar_t marks[] = {L' ', L'x', L'-'};
        for (HTREEITEM item = tree().GetRootItem(); item != nullptr; item = tree().GetNextSiblingItem(item)) {
            // An unticked root row starts with two spaces, such as "  Home": the blank mark and
            // the separator.
            rows.push_back(std::wstring(1, marks[page_->GetCheckState(item)]) + L" " +
                           tree().GetItemText(item).GetString());
            for (HTREEITEM sub = tree().GetChildItem(item); sub != nullptr;
                 sub = tree().GetNextSiblingItem(sub))
                if (ours(tree().GetItemText(sub).GetString()))
                    rows.push_back(L"  " + std::wstring(1, marks[page_->GetCheckState(sub)]) + L" " +
                                   tree().GetItemText(sub).GetString());
        }
        return rows;
    }
    // Plotter is included so that the tree test can see a category written by a part that has no
    // item here.
    static bool ours(const std::wstring& category) {
        return category == L"Colours" || category == L"Grid" || category == L"Keyboard" ||
               category == L"Plotter";
    }
    // Sends the page's check message with the item in lParam and 0 in wParam, as a click on the
    // item's box does.
    void clickBox(HTREEITEM item) {
        page_->SendMessage(DravikProfilePage::kCheckMessage, 0, reinterpret_cast<LPARAM>(item));
        pal::test::pump();
    }
    void select(HTREEITEM item) {
        tree().SelectItem(item);
        pal::test::pump();
    }
    // A button click as its owner sees it; lParam carries no control handle.
    void click(UINT id) {
        page_->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        pal::test::pump();
    }
    bool enabled(UINT id) {
        return ::IsWindowEnabled(page_->GetDlgItem(static_cast<int>(id))->m_hWnd) != FALSE;
    }
    std::vector<std::string> boxes() const {
        std::vector<std::string> texts;
        for (const auto& entry : journal("prompt"))
            if (entry.get("kind") == "MessageBox")
                texts.push_back(entry.get("text"));
        return texts;
    }
    // The profile names the manager lists; every expectation here has them in alphabetical order.
    static std::vector<std::wstring> stored() {
        std::vector<std::wstring> names;
        DravikProfileManager::GetProfiles(names, true);
        return names;
    }

    std::unique_ptr<PaneApplication> app_;
    std::unique_ptr<ValueItem> colours_, keys_, grid_;
    EngineFrame* frame_ = nullptr;
    std::unique_ptr<DravikProfilePage> page_;
};

// The current settings come first, ticked with all their categories, and the profiles follow
// unticked. Work also lists "Plotter" by its key, not by the summary's name, while "Scratch",
// which has no summary, is left out.
TEST_F(ProfilePageTest, TheTreeShowsTheCurrentSettingsFirstThenEveryProfileWithItsCategories) {
    // A category written by a program part that is not here: listed by its key when its
    // summary names it, left out when it does not.
    const std::wstring work = DravikProfileManager::GetApplicationKey() + L"\\Profiles\\Work\\";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (work + L"Plotter\\~Summary").c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const wchar_t name[] = L"Plotter settings";
    // sizeof name counts the terminating null, which a REG_SZ value stores.
    RegSetValueExW(key, L"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(name), sizeof name);
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (work + L"Scratch").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);

    open();
    EXPECT_EQ(shown(),
              (std::vector<std::wstring>{L"x Current settings", L"  x Colours", L"  x Grid", L"  x Keyboard",
                                         L"  Home", L"    Colours", L"    Grid", L"    Keyboard", L"  Office",
                                         L"    Colours", L"    Grid", L"    Keyboard", L"  Work",
                                         L"    Colours", L"    Grid", L"    Keyboard", L"    Plotter"}));
    // Selecting Work and expanding it and the current settings shapes the snapshot.
    select(top(L"Work"));
    tree().Expand(top(L"Work"), TVE_EXPAND);
    tree().Expand(page_->GetCurrentSettingsItem(), TVE_EXPAND);
    pal::test::pump();
    EXPECT_TRUE(pal::test::keepSnapshot(page_->m_hWnd, "profiles-page-three-profiles"));
}

// The steps run in order on one page, each starting from the ticks the step before left.
TEST_F(ProfilePageTest, TicksFollowTheirRules) {
    open();
    const HTREEITEM home = top(L"Home"), office = top(L"Office");
    struct Step {
        const char* what;
        std::function<HTREEITEM()> item;
        std::vector<std::wstring> homeAndOffice; // the two profiles' rows after the click
    };
    const Step steps[] = {
        {"a profile ticks with all its categories and takes the ticks from the rest",
         [&] { return home; },
         {L"x Home", L"  x Colours", L"  x Grid", L"  x Keyboard", L"  Office", L"    Colours", L"    Grid",
          L"    Keyboard"}},
        {"a fully ticked profile stays so",
         [&] { return home; },
         {L"x Home", L"  x Colours", L"  x Grid", L"  x Keyboard", L"  Office", L"    Colours", L"    Grid",
          L"    Keyboard"}},
        {"one category off makes its profile mixed",
         [&] { return child(home, L"Grid"); },
         {L"- Home", L"  x Colours", L"    Grid", L"  x Keyboard", L"  Office", L"    Colours", L"    Grid",
          L"    Keyboard"}},
        {"another off",
         [&] { return child(home, L"Colours"); },
         {L"- Home", L"    Colours", L"    Grid", L"  x Keyboard", L"  Office", L"    Colours", L"    Grid",
          L"    Keyboard"}},
        {"and the kernel's own",
         [&] { return child(home, L"Settings"); },
         {L"- Home", L"    Colours", L"    Grid", L"  x Keyboard", L"  Office", L"    Colours", L"    Grid",
          L"    Keyboard"}},
        {"the last ticked category stays",
         [&] { return child(home, L"Keyboard"); },
         {L"- Home", L"    Colours", L"    Grid", L"  x Keyboard", L"  Office", L"    Colours", L"    Grid",
          L"    Keyboard"}},
        {"a category of another profile selects it, which moves every tick there",
         [&] { return child(office, L"Grid"); },
         {L"  Home", L"    Colours", L"    Grid", L"    Keyboard", L"x Office", L"  x Colours", L"  x Grid",
          L"  x Keyboard"}},
    };
    for (const Step& step : steps) {
        clickBox(step.item());
        const std::vector<std::wstring> rows = shown();
        // Rows 0 to 3 are the current settings and their three categories, rows 4 to 7 Home, and
        // rows 8 to 11 Office.
        const std::vector<std::wstring> part(rows.begin() + 4, rows.begin() + 12);
        EXPECT_EQ(part, step.homeAndOffice) << step.what;
        // Once a profile holds the ticks, the current settings stay unticked, whatever the step.
        EXPECT_EQ(page_->GetCheckState(page_->GetCurrentSettingsItem()), DravikProfilePage::Unticked)
            << step.what;
    }
    // Unticking one of Office's three categories leaves the profile mixed.
    clickBox(child(office, L"Keyboard"));
    EXPECT_EQ(page_->GetCheckState(office), DravikProfilePage::Mixed);
    tree().Expand(office, TVE_EXPAND);
    select(office);
    pal::test::pump();
    EXPECT_TRUE(pal::test::keepSnapshot(page_->m_hWnd, "profiles-page-mixed-check"));
}

// The tree's boxes take the button class's style while controls are styled, and the classic
// flat box otherwise; either way the mixed box is a box of its own, masked on its magenta.
TEST_F(ProfilePageTest, TheCheckBoxesFollowTheControlsStyle) {
    // The expected pixel colours: white is the fill behind the drawn box, and ink, accent and
    // black are the frames and marks the two styles draw.
    constexpr COLORREF white = RGB(255, 255, 255), accent = RGB(0, 95, 184), ink = RGB(51, 51, 51),
                       black = RGB(0, 0, 0);
    struct Case {
        const char* what;
        DWORD properties;
        POINT corner;       // the box's top-left pixel
        COLORREF frame;     // its colour
        COLORREF mixedMark; // the middle of the mixed box
        const char* snapshot;
    };
    // Styled boxes fill the image from (0,0) in ink, with an accent mixed mark. Classic boxes
    // start at (2,2) in black, with a black mixed mark.
    const Case cases[] = {
        {"styled",
         STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS,
         {0, 0},
         ink,
         accent,
         "profiles-page-mixed-styled"},
        {"classic", 0, {2, 2}, black, black, "profiles-page-mixed-classic"},
    };
    for (const Case& c : cases) {
        // The theme properties are set before the page opens, because the page builds its state
        // images when it is created.
        SetThemeAppProperties(c.properties);
        open();
        CImageList* states = tree().GetImageList(TVSIL_STATE);
        ASSERT_NE(states, nullptr) << c.what;
        // A tree's state image 0 means no box, so the four images are that one and then the
        // unticked, ticked and mixed boxes as 1 to 3.
        ASSERT_EQ(states->GetImageCount(), 4) << c.what;
        for (int image = 1; image <= 3; ++image) {
            CDC dc;
            dc.CreateCompatibleDC(nullptr);
            CBitmap bitmap;
            // A 32-bit 16×16 bitmap filled white, so anything the mask leaves out reads as white.
            bitmap.CreateBitmap(16, 16, 1, 32, nullptr);
            CBitmap* old = dc.SelectObject(&bitmap);
            dc.FillSolidRect(0, 0, 16, 16, white);
            states->Draw(&dc, image, CPoint(0, 0), ILD_TRANSPARENT);
            EXPECT_EQ(dc.GetPixel(c.corner.x, c.corner.y), c.frame) << c.what << " image " << image;
            // The bottom-right pixel is the box's magenta background, which must be masked out.
            EXPECT_EQ(dc.GetPixel(15, 15), white)
                << c.what << " image " << image << ": the magenta is masked";
            const COLORREF middle = dc.GetPixel(7, 7);
            if (image == 3) {
                EXPECT_EQ(middle, c.mixedMark) << c.what;
            } else if (image == 1) {
                // The unticked box is empty in its middle.
                EXPECT_EQ(middle, white) << c.what;
            }
            dc.SelectObject(old);
        }
        const HTREEITEM office = top(L"Office");
        select(office);
        clickBox(child(office, L"Keyboard"));
        ASSERT_EQ(page_->GetCheckState(office), DravikProfilePage::Mixed);
        tree().Expand(office, TVE_EXPAND);
        pal::test::pump();
        EXPECT_TRUE(pal::test::keepSnapshot(page_->m_hWnd, c.snapshot));
        // The page is rebuilt for the next case, under its own theme properties.
        page_->DestroyWindow();
        page_.reset();
    }
}

// Space on the selected item follows the click rules. A ticked profile stays ticked, one category
// off makes the profile mixed, and the last ticked category cannot be unticked. An unticked
// category ticks again.
TEST_F(ProfilePageTest, SpaceInTheTreeTicksByTheSameRulesAsAClick) {
    open();
    const HTREEITEM home = top(L"Home");
    // What the message loop does with a key: the page sees it first, the tree only what the
    // page leaves.
    const auto space = [&] {
        MSG key{tree().m_hWnd, WM_KEYDOWN, VK_SPACE, 0, 0, {}};
        if (!page_->PreTranslateMessage(&key))
            ::DispatchMessageW(&key);
        pal::test::pump();
    };
    select(home);
    space();
    EXPECT_EQ(page_->GetCheckState(home), DravikProfilePage::Ticked) << "a ticked profile stays ticked";
    select(child(home, L"Grid"));
    space();
    EXPECT_EQ(page_->GetCheckState(child(home, L"Grid")), DravikProfilePage::Unticked);
    EXPECT_EQ(page_->GetCheckState(home), DravikProfilePage::Mixed);
    // Colours goes off, then the kernel's own Settings, then Keyboard. Keyboard is then the last
    // ticked and stays ticked.
    for (const wchar_t* category : {L"Colours", L"Settings", L"Keyboard"}) {
        select(child(home, category));
        space();
    }
    EXPECT_EQ(page_->GetCheckState(child(home, L"Keyboard")), DravikProfilePage::Ticked)
        << "the last ticked category stays";
    select(child(home, L"Grid"));
    space();
    EXPECT_EQ(page_->GetCheckState(child(home, L"Grid")), DravikProfilePage::Ticked);
}

// Office is cut down to its Keyboard category, in storage and in the tree. Then, for each kind of
// selection, the state of all seven buttons is compared.
TEST_F(ProfilePageTest, TheButtonsFollowTheSelection) {
    open();
    // Office keeps one category only, which therefore cannot be deleted.
    std::map<std::wstring, std::wstring> sections;
    // Maps each category's display name to its section, because Delete takes the section while the
    // tree shows the name.
    DravikProfileManager::ForEachItem([&](DravikProfileItem& item) {
        sections[item.GetName()] = item.GetSectionName();
        return true;
    });
    for (HTREEITEM item = tree().GetChildItem(top(L"Office")); item != nullptr;) {
        // The next sibling is taken before the item is deleted, since its handle is gone
        // afterwards.
        const HTREEITEM next = tree().GetNextSiblingItem(item);
        const std::wstring name = tree().GetItemText(item).GetString();
        if (name != L"Keyboard") {
            ASSERT_TRUE(DravikProfileManager::Delete(L"Office", sections[name].c_str()))
                << pal::text::toUtf8(name);
            tree().DeleteItem(item);
        }
        item = next;
    }
    const UINT ids[] = {DravikProfilePage::kApply,  DravikProfilePage::kSave,   DravikProfilePage::kCopy,
                        DravikProfilePage::kExport, DravikProfilePage::kDelete, DravikProfilePage::kRename,
                        DravikProfilePage::kImport};
    struct Case {
        const char* what;
        std::function<HTREEITEM()> item;
        std::vector<bool> on; // in the order of ids
    };
    const HTREEITEM current = page_->GetCurrentSettingsItem();
    // With nothing selected only rename and import are on. The current settings and their
    // categories allow copy, export and import. A profile allows every button. A category turns
    // off rename, and turns off delete as well when it is its profile's only category.
    const Case cases[] = {
        {"nothing", [] { return nullptr; }, {false, false, false, false, false, true, true}},
        {"the current settings", [&] { return current; }, {false, false, true, true, false, false, true}},
        {"a current category",
         [&] { return child(current, L"Grid"); },
         {false, false, true, true, false, false, true}},
        {"a profile", [&] { return top(L"Home"); }, {true, true, true, true, true, true, true}},
        {"a category with others",
         [&] { return child(top(L"Home"), L"Grid"); },
         {true, true, true, true, true, false, true}},
        {"a profile's only category",
         [&] { return child(top(L"Office"), L"Keyboard"); },
         {true, true, true, true, false, false, true}},
    };
    for (const Case& c : cases) {
        select(c.item());
        if (c.item() == nullptr) {
            tree().SelectItem(nullptr);
            // Sends the page's check message with 2 in wParam and no item.
            page_->SendMessage(DravikProfilePage::kCheckMessage, 2, 0);
            // No notice comes for an emptied selection; the page asks afresh.
            NMTREEVIEW change{};
            change.hdr.idFrom = DravikProfilePage::kTree;
            change.hdr.code = TVN_SELCHANGED;
            change.hdr.hwndFrom = tree().m_hWnd;
            page_->SendMessage(WM_NOTIFY, DravikProfilePage::kTree, reinterpret_cast<LPARAM>(&change));
        }
        // The flags in on follow the order of ids.
        for (size_t i = 0; i < std::size(ids); ++i)
            EXPECT_EQ(enabled(ids[i]), c.on[i]) << c.what << " button " << ids[i];
    }
}

// Work is applied with its Grid category unticked. With the live Keys key locked, nothing is
// copied and nothing reloads. Once unlocked, Colours and Keys take Work's 3 while Grid keeps 9,
// and only ticked categories reload.
TEST_F(ProfilePageTest, ApplyCopiesTheTickedCategoriesAndReloadsThemAndAFailureChangesNothing) {
    open();
    const HTREEITEM work = top(L"Work");
    select(work);
    clickBox(child(work, L"Grid"));
    ASSERT_EQ(page_->GetCheckState(child(work, L"Grid")), DravikProfilePage::Unticked);

    // The live settings' key that will not change: nothing is copied, nothing reloaded.
    const std::wstring locked = DravikProfileManager::GetApplicationKey() + L"\\Profiles\\Current\\Keys";
    ASSERT_EQ(pal::test::setRegistryKeyReadOnly(HKEY_CURRENT_USER, locked.c_str(), true), ERROR_SUCCESS);
    answer(IDOK);
    click(DravikProfilePage::kApply);
    ASSERT_EQ(pal::test::setRegistryKeyReadOnly(HKEY_CURRENT_USER, locked.c_str(), false), ERROR_SUCCESS);
    EXPECT_EQ(boxes(), std::vector<std::string>{
                           "The settings of the profile could not be copied. Nothing has been changed."});
    for (const wchar_t* section : {L"Colours", L"Keys", L"Grid"})
        EXPECT_EQ(profilePageValueIn(L"Current", section), 9u) << pal::text::toUtf8(section);
    EXPECT_EQ(colours_->loads + keys_->loads + grid_->loads, 0);

    click(DravikProfilePage::kApply);
    EXPECT_EQ(profilePageValueIn(L"Current", L"Colours"), 3u);
    EXPECT_EQ(profilePageValueIn(L"Current", L"Keys"), 3u);
    EXPECT_EQ(profilePageValueIn(L"Current", L"Grid"), 9u) << "an unticked category stays";
    EXPECT_EQ(colours_->loads, 1);
    EXPECT_EQ(grid_->loads, 0);
    // The one box is the earlier copy failure; this apply added none.
    EXPECT_EQ(boxes().size(), 1u) << "everything reloaded: no report";

    // A category that fails to reload is reported, and the rest goes on.
    keys_->failing = true;
    answer(IDOK);
    click(DravikProfilePage::kApply);
    ASSERT_EQ(boxes().size(), 2u);
    // The failed category is named by its display name, "Keyboard", not by its section, "Keys".
    EXPECT_EQ(boxes().back(), "Some settings of the profile could not be applied:\nKeyboard");
    EXPECT_EQ(colours_->loads, 2);
}

// Save, copy, rename and delete are checked against both the manager's storage and the tree.
TEST_F(ProfilePageTest, SaveCopyDeleteAndRenameKeepStorageAndTreeInStep) {
    open();
    // Save: the live settings into the ticked categories of Home; a failure leaves Home whole.
    select(top(L"Home"));
    const std::wstring homeKeys = DravikProfileManager::GetApplicationKey() + L"\\Profiles\\Home\\Keys";
    // Home's Keys key is locked, so the save into Home fails partway through.
    ASSERT_EQ(pal::test::setRegistryKeyReadOnly(HKEY_CURRENT_USER, homeKeys.c_str(), true), ERROR_SUCCESS);
    answer(IDOK); // replace?
    answer(IDOK); // could not be written
    click(DravikProfilePage::kSave);
    ASSERT_EQ(pal::test::setRegistryKeyReadOnly(HKEY_CURRENT_USER, homeKeys.c_str(), false), ERROR_SUCCESS);
    // Colours, which could have been written, still holds 1, so a failed save leaves all of Home
    // as it was.
    EXPECT_EQ(profilePageValueIn(L"Home", L"Colours"), 1u);
    EXPECT_NE(top(L"Home"), nullptr) << "the profile stays in the tree and in storage";
    answer(IDOK);
    click(DravikProfilePage::kSave);
    EXPECT_EQ(profilePageValueIn(L"Home", L"Colours"), 9u);

    // Copy: a new profile of the ticked categories, named by the first free number, in rename.
    clickBox(child(top(L"Home"), L"Grid"));
    // Home has Grid unticked, so the copy, named "Profile 1", holds Colours and Keyboard, and its
    // label edit starts at once.
    click(DravikProfilePage::kCopy);
    ASSERT_NE(top(L"Profile 1"), nullptr);
    EXPECT_TRUE(page_->IsEditingLabel());
    EXPECT_TRUE(pal::test::keepSnapshot(page_->m_hWnd, "profiles-page-label-edit"));
    CEdit* edit = tree().GetEditControl();
    ASSERT_NE(edit, nullptr);
    edit->SetWindowText(L"Office");
    answer(IDOK); // the name is taken
    const MSG enter = enterIn(edit->m_hWnd);
    // The page takes the Return itself and ends the edit; the taken name is refused, and the copy
    // keeps "Profile 1".
    EXPECT_TRUE(page_->PreTranslateMessage(const_cast<MSG*>(&enter)));
    pal::test::pump();
    EXPECT_FALSE(page_->IsEditingLabel());
    EXPECT_EQ(boxes().back(), "A profile of this name exists already.");
    EXPECT_EQ(stored(), (std::vector<std::wstring>{L"Home", L"Office", L"Profile 1", L"Work"}));
    // The rows are 4 for the current settings plus 4 each for Home, Office and Work, and 3 for the
    // copy with its two categories: 19.
    EXPECT_EQ(shown().size(), 19u) << "the copy holds the ticked categories";

    // Rename in place, refused for names a person cannot give, done for a good one.
    struct Rename {
        std::wstring name;
        const char* box; // null: renamed
    };
    // A backslash, "..", and a 300-character name are refused, and a plain name with a space is
    // taken.
    const Rename renames[] = {
        {L"a\\b", "A profile cannot be given this name"},
        {L"..", "A profile cannot be given this name"},
        {std::wstring(300, L'n'), "A profile cannot be given this name"},
        {L"Drawing office", nullptr},
    };
    for (const Rename& r : renames) {
        // Profile 1 is selected until the good name renames it.
        select(top(L"Profile 1") != nullptr ? top(L"Profile 1") : top(L"Drawing office"));
        click(DravikProfilePage::kRename);
        ASSERT_NE(tree().GetEditControl(), nullptr);
        tree().GetEditControl()->SetWindowText(r.name.c_str());
        if (r.box != nullptr)
            answer(IDOK);
        MSG key = enterIn(tree().GetEditControl()->m_hWnd);
        page_->PreTranslateMessage(&key);
        pal::test::pump();
        if (r.box != nullptr) {
            // Only the start of the box is compared, so any text after it does not matter.
            EXPECT_EQ(boxes().back().substr(0, std::string(r.box).size()), r.box);
        }
    }
    EXPECT_EQ(stored(), (std::vector<std::wstring>{L"Drawing office", L"Home", L"Office", L"Work"}));
    EXPECT_NE(top(L"Drawing office"), nullptr);

    // Delete: a category, then a whole profile.
    select(child(top(L"Work"), L"Grid"));
    answer(IDYES);
    click(DravikProfilePage::kDelete);
    EXPECT_EQ(child(top(L"Work"), L"Grid"), nullptr);
    EXPECT_EQ(profilePageValueIn(L"Work", L"Grid"), 0u);
    select(top(L"Work"));
    answer(IDYES);
    click(DravikProfilePage::kDelete);
    EXPECT_EQ(top(L"Work"), nullptr);
    EXPECT_EQ(stored(), (std::vector<std::wstring>{L"Drawing office", L"Home", L"Office"}));
    // Once Work is gone, the ticks are back on the current settings.
    EXPECT_EQ(page_->GetCheckState(page_->GetCurrentSettingsItem()), DravikProfilePage::Ticked);
}

// Each long step shows the hourglass from its start to its end: over the categories' saving
// and reloading, over the error box of a step that failed, and the arrow back afterwards. The
// questions before a step are asked with the arrow.
TEST_F(ProfilePageTest, TheLongStepsShowTheHourglassUntilTheyEndAlsoWhenTheyFail) {
    open();
    // The system cursors are shared handles, so cursors can be compared by handle.
    const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT), arrow = LoadCursorW(nullptr, IDC_ARROW);
    const std::wstring key = DravikProfileManager::GetApplicationKey() + L"\\Profiles\\";
    // Starts a rename of the selected item, types the name, and ends the edit with Return.
    const auto rename = [&](const wchar_t* to) {
        click(DravikProfilePage::kRename);
        ASSERT_NE(tree().GetEditControl(), nullptr);
        tree().GetEditControl()->SetWindowText(to);
        MSG enter = enterIn(tree().GetEditControl()->m_hWnd);
        page_->PreTranslateMessage(&enter);
        pal::test::pump();
    };
    struct Case {
        const char* what;
        std::function<HTREEITEM()> selected;
        // An int answers a message box and a string answers a file dialog. All the answers are
        // queued before the step runs.
        std::vector<std::variant<int, std::wstring>> answers;
        std::wstring locked;        // a key below the profiles that will not change, or none
        std::function<void()> act;  // the step
        std::string seen;           // the cursor's shapes and the prompts, in order
        // A pointer to the ValueItem field to check against the hourglass, or nullptr for no
        // check.
        HCURSOR ValueItem::*cursor; // the cursor a category saw while the step ran, or none
    };
    const std::wstring out = pal::path::fromNative(root() / "Work.dvenv");
    // A file the dialog lets by whose writing then fails (the disk full as it is written).
    const std::wstring refused = pal::path::fromNative(root() / "Refused.dvenv");
    // The cases change storage in order. The copy creates "Profile 1", "rename" turns Office into
    // Branch, and the taken name Home is then refused for Branch.
    const Case cases[] = {
        {"apply",
         [&] { return top(L"Work"); },
         {},
         L"",
         [&] { click(DravikProfilePage::kApply); },
         "wait arrow",
         &ValueItem::loadCursor},
        {"apply, the copy refused",
         [&] {
             // After the first case's apply the live settings equal Work's, so without this write
             // there would be nothing to copy onto the locked key.
             colours_->Write(41); // the live settings differ from the profile: there is something to copy
             return top(L"Work");
         },
         {IDOK},
         key + L"Current\\Keys",
         [&] { click(DravikProfilePage::kApply); },
         "wait MessageBox arrow",
         nullptr},
        {"copy of the current settings",
         [&] { return page_->GetCurrentSettingsItem(); },
         {},
         L"",
         [&] { click(DravikProfilePage::kCopy); },
         "wait arrow",
         &ValueItem::saveCursor},
        {"save into a profile",
         [&] { return top(L"Home"); },
         {IDOK},
         L"",
         [&] { click(DravikProfilePage::kSave); },
         "MessageBox wait arrow",
         &ValueItem::saveCursor},
        {"save into a profile, refused",
         [&] {
             // The save case before made Home equal to the live settings, so this write gives the
             // save something to write onto the locked key.
             colours_->Write(42); // the live settings differ from the profile: there is something to save
             return top(L"Home");
         },
         {IDOK, IDOK},
         key + L"Home\\Keys",
         [&] { click(DravikProfilePage::kSave); },
         "MessageBox wait MessageBox arrow",
         nullptr},
        {"rename",
         [&] { return top(L"Office"); },
         {},
         L"",
         [&] { rename(L"Branch"); },
         "wait arrow",
         nullptr},
        {"rename to a taken name",
         [&] { return top(L"Branch"); },
         {IDOK},
         L"",
         [&] { rename(L"Home"); },
         "MessageBox",
         nullptr},
        {"export",
         [&] { return top(L"Work"); },
         {out},
         L"",
         [&] { click(DravikProfilePage::kExport); },
         "FileDialog wait arrow",
         nullptr},
        {"export, the write refused",
         [&] { return top(L"Work"); },
         {refused, IDOK},
         L"",
         [&] {
             // The export's write fails as if the disk were full. The failure is cleared straight
             // after, so later writes are not affected.
             pal::test::injectWriteFailure(pal::test::WriteStep::DiskFull, ENOSPC);
             click(DravikProfilePage::kExport);
             pal::test::clearWriteFailure();
         },
         "FileDialog wait MessageBox arrow",
         nullptr},
    };
    for (const Case& c : cases) {
        if (page_->IsEditingLabel()) { // a copy ends in renaming its new profile: Escape keeps the name
            tree().EndEditLabelNow(TRUE);
            pal::test::pump();
        }
        select(c.selected());
        SetCursor(arrow);
        for (ValueItem* item : {colours_.get(), keys_.get(), grid_.get()})
            item->loadCursor = item->saveCursor = nullptr;
        for (const auto& a : c.answers)
            std::visit([&](const auto& value) { answer(value); }, a);
        if (!c.locked.empty()) {
            ASSERT_EQ(pal::test::setRegistryKeyReadOnly(HKEY_CURRENT_USER, c.locked.c_str(), true),
                      ERROR_SUCCESS);
        }
        // Only entries journalled after this mark are compared with the case.
        const size_t mark = journal().size();
        c.act();
        if (!c.locked.empty()) {
            ASSERT_EQ(pal::test::setRegistryKeyReadOnly(HKEY_CURRENT_USER, c.locked.c_str(), false),
                      ERROR_SUCCESS);
        }
        EXPECT_EQ(dvribbon::test::cursorsAndPrompts(journal(), mark), c.seen) << c.what;
        EXPECT_EQ(GetCursor(), arrow) << c.what;
        if (c.cursor != nullptr) {
            // Only the Colours category's cursor is checked, read through the case's pointer to a
            // member.
            EXPECT_EQ(colours_.get()->*c.cursor, wait) << c.what;
        }
    }
    EXPECT_TRUE(std::filesystem::exists(root() / "Work.dvenv"));
    // Branch from the rename, Profile 1 from the copy; Office's new name survived the refused
    // second rename.
    EXPECT_EQ(stored(), (std::vector<std::wstring>{L"Branch", L"Home", L"Profile 1", L"Work"}));
}

// An empty file, a cut-off one, an archive of another program, and a 21 MiB file (21 << 20 bytes)
// are each refused with the same box, naming the file. Storage is unchanged afterwards.
TEST_F(ProfilePageTest, ImportTellsWhatIsWrongWithAFileAndAFailedOverwriteKeepsTheProfile) {
    open();
    const std::string big(21 << 20, 'x');
    struct Case {
        const char* file;
        const char* bytes; // null: no file
        const char* box;
    };
    const Case cases[] = {
        {"Empty.dvenv", "", "The file \"%\" is not a settings profile."},
        {"Cut.dvenv", "DravikProfile 1\n[Colours]\n4 Value=0", "The file \"%\" is not a settings profile."},
        {"Other.dvenv", "PK\x03\x04 an archive of another program",
         "The file \"%\" is not a settings profile."},
        {"Big.dvenv", big.c_str(), "The file \"%\" is not a settings profile."},
    };
    for (const Case& c : cases) {
        // writeFile puts the bytes below the sandbox's root and returns the file's path.
        const std::filesystem::path file =
            c.bytes != nullptr ? writeFile(std::string("Documents/") + c.file, c.bytes) : root() / c.file;
        const std::wstring path = pal::path::fromNative(file);
        // The path answers the file dialog, and IDOK answers the error box.
        answer(path);
        answer(IDOK);
        click(DravikProfilePage::kImport);
        ASSERT_FALSE(boxes().empty()) << c.file;
        std::string expected = c.box;
        // The % in the expected text is replaced by the chosen path.
        expected.replace(expected.find('%'), 1, pal::text::toUtf8(path));
        EXPECT_EQ(boxes().back(), expected) << c.file;
    }
    EXPECT_EQ(stored(), (std::vector<std::wstring>{L"Home", L"Office", L"Work"}));

    // Over an existing profile: a damaged file leaves it as it was.
    const std::wstring damaged =
        pal::path::fromNative(writeFile("Documents/Home.dvenv", "DravikProfile 1\n[x"));
    // The file is named like Home, so the import first asks to replace Home, and only then finds
    // the file damaged.
    answer(damaged);
    answer(IDOK); // replace?
    answer(IDOK); // not a settings profile
    click(DravikProfilePage::kImport);
    EXPECT_EQ(profilePageValueIn(L"Home", L"Colours"), 1u);
    EXPECT_NE(top(L"Home"), nullptr);

    // A good file: imported, shown ticked and selected, and applied when the person agrees.
    const std::wstring good = pal::path::fromNative(root() / "Documents" / "Shared.dvenv");
    // A real export of Work is imported back; the new profile takes its name, "Shared", from the
    // file.
    ASSERT_TRUE(DravikProfileManager::Export(L"Work", good.c_str()));
    answer(good);
    // Applying is declined, yet the imported profile is still selected and ticked.
    answer(IDNO); // apply now?
    click(DravikProfilePage::kImport);
    EXPECT_EQ(stored(), (std::vector<std::wstring>{L"Home", L"Office", L"Shared", L"Work"}));
    EXPECT_EQ(tree().GetSelectedItem(), top(L"Shared"));
    EXPECT_EQ(page_->GetCheckState(top(L"Shared")), DravikProfilePage::Ticked);
}

// An older file is replaced after the question. The new file starts with the profile header, and
// importing it back with true returns 0 and restores Work's Grid value of 3.
TEST_F(ProfilePageTest, ExportWritesTheProfileAtomically) {
    open();
    const std::filesystem::path file = writeFile("Documents/Work.dvenv", "an older export");
    // A category is selected; the export still writes its profile.
    select(child(top(L"Work"), L"Grid"));
    answer(pal::path::fromNative(file));
    answer(IDYES); // replace the old export
    click(DravikProfilePage::kExport);
    EXPECT_EQ(pal::test::readFile(file).substr(0, 15), "DravikProfile 1");
    ASSERT_EQ(DravikProfileManager::Import(pal::path::fromNative(file).c_str(), true), 0);
    EXPECT_EQ(profilePageValueIn(L"Work", L"Grid"), 3u);
    // The current settings go out under the first new-profile name.
    select(page_->GetCurrentSettingsItem());
    // With the current settings selected, the dialog is answered with the first new-profile name.
    answer(pal::path::fromNative(root() / "Documents" / "Profile 1.dvenv"));
    click(DravikProfilePage::kExport);
    EXPECT_TRUE(std::filesystem::exists(root() / "Documents" / "Profile 1.dvenv"));
}

// The import's file dialog opens below its button, its left edge on the button's.
TEST_F(ProfilePageTest, TheImportDialogOpensAtItsButton) {
    open();
    // The dialog's owner is the page's top-level window, which hears that it waits.
    const HWND owner = ::GetAncestor(page_->m_hWnd, GA_ROOT);
    // These are static, because the window procedure below is a lambda without captures, converted
    // to a plain function pointer by the unary plus.
    static std::function<void(HWND)> whileChoosing;
    static WNDPROC pageProc = nullptr;
    pageProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND hwnd, UINT message, WPARAM w, LPARAM l) {
            // std::exchange empties the step before it runs, so later idle messages do nothing.
            if (message == WM_ENTERIDLE)
                if (auto step = std::exchange(whileChoosing, {}))
                    step(reinterpret_cast<HWND>(l));
            return ::CallWindowProcW(pageProc, hwnd, message, w, l);
        })));
    RECT chooser{};
    // Keeps the dialog's rectangle, then cancels it by a posted IDCANCEL so that click returns.
    whileChoosing = [&](HWND dialog) {
        ::GetWindowRect(dialog, &chooser);
        ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    click(DravikProfilePage::kImport);
    ::SetWindowLongPtrW(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pageProc));
    RECT button{};
    ::GetWindowRect(page_->GetDlgItem(static_cast<int>(DravikProfilePage::kImport))->m_hWnd, &button);
    // The dialog's left edge lines up with the button's left edge, and its top sits on the
    // button's bottom.
    EXPECT_EQ(chooser.left, button.left);
    EXPECT_EQ(chooser.top, button.bottom);
    EXPECT_EQ(stored(), (std::vector<std::wstring>{L"Home", L"Office", L"Work"}))
        << "cancelled, nothing changes";
}

// What the materials pane shows is part of the current settings: it is saved into them before
// they are copied into a profile or a file, and not for a copy of a stored profile.
TEST_F(ProfilePageTest, TheMaterialsPaneIsSavedBeforeTheCurrentSettingsAreCopied) {
    open();
    struct Case {
        const char* name;
        bool current; // the current settings selected, else the profile "Work"
        UINT button;
        std::vector<std::variant<int, std::wstring>> answers;
        // How many times the application must save the materials pane during the click.
        int saves;
    };
    const std::wstring out = pal::path::fromNative(root() / "Out.dvenv");
    // A copy of the current settings saves the pane, and so do a save into a profile and an
    // export. A copy of a stored profile does not.
    const Case cases[] = {
        {"a copy of the current settings", true, DravikProfilePage::kCopy, {}, 1},
        {"a copy of a stored profile", false, DravikProfilePage::kCopy, {}, 0},
        {"the current settings saved into a profile", false, DravikProfilePage::kSave, {IDOK}, 1},
        {"an export", false, DravikProfilePage::kExport, {out}, 1},
    };
    for (const Case& c : cases) {
        // A copy starts renaming the new profile: Enter keeps its name.
        if (page_->IsEditingLabel()) {
            MSG key = enterIn(tree().GetEditControl()->m_hWnd);
            page_->PreTranslateMessage(&key);
            pal::test::pump();
        }
        select(c.current ? page_->GetCurrentSettingsItem() : top(L"Work"));
        for (const auto& a : c.answers)
            std::visit([&](const auto& value) { answer(value); }, a);
        // Only the saves made during this click are counted.
        const int before = app_->materialSaves;
        click(c.button);
        EXPECT_EQ(app_->materialSaves - before, c.saves) << c.name;
    }
}

// While the PDM system is connected the export asks where to: a file, or a new document of the
// vault. The system's refusals leave the vault as it was.
TEST_F(ProfilePageTest, ExportGoesToAFileOrIntoTheVaultAsTheMenuSays) {
    // The PDM test hooks read the vault folder. A "fail" file inside its .pdm folder names the
    // call the vault refuses, and an empty file refuses none.
    const std::filesystem::path vault = dvpdm::VaultFolder();
    std::filesystem::create_directories(vault / ".pdm");
    // A file the vault already holds; exporting over it must leave it unchanged.
    std::ofstream(vault / "Kept.dvenv") << "the vault's own";
    dvpdm::test::clearScript();
    open();
    select(child(top(L"Work"), L"Grid"));
    const auto menus = [&] {
        std::vector<std::string> texts;
        for (const auto& entry : journal("prompt"))
            if (entry.get("kind") == "PopupMenu")
                texts.push_back(entry.get("text"));
        return texts;
    };
    // Not connected: straight to the file dialog, no menu.
    answer(IDCANCEL);
    // Without a connection the export shows no menu; the cancelled file dialog ends it.
    click(DravikProfilePage::kExport);
    EXPECT_TRUE(menus().empty());

    ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L""));
    const std::wstring inVault = pal::path::fromNative(vault / "Work.dvenv");
    struct Case {
        const char* name;
        std::vector<std::variant<int, std::wstring>> answers; // the menu's, then the dialogs' and boxes'
        const char* fail;                                     // what the vault refuses, or ""
        std::filesystem::path written;                        // the file the export makes, or none
    };
    // In each case the menu's reply comes first. Zero dismisses the menu, while the file and vault
    // ids lead to a file dialog and any boxes. Only "to a file" and the last case write a profile.
    const Case cases[] = {
        {"the menu dismissed", {0}, "", {}},
        {"to a file",
         {int(DravikProfilePage::kExportToFile), pal::path::fromNative(vault.parent_path() / "Out.dvenv")},
         "",
         vault.parent_path() / "Out.dvenv"},
        {"into the vault, cancelled", {int(DravikProfilePage::kExportToPdm), IDCANCEL}, "", {}},
        {"into the vault over a file it holds",
         {int(DravikProfilePage::kExportToPdm), pal::path::fromNative(vault / "Kept.dvenv"), IDOK},
         "",
         {}},
        {"into the vault, the add refused",
         {int(DravikProfilePage::kExportToPdm), inVault, IDOK},
         "add-document",
         {}},
        {"into the vault", {int(DravikProfilePage::kExportToPdm), inVault}, "", vault / "Work.dvenv"},
    };
    for (const Case& c : cases) {
        // The refusal is set per case, so "add-document" applies to its case alone.
        std::ofstream(vault / ".pdm" / "fail") << c.fail;
        for (const auto& a : c.answers)
            std::visit([&](const auto& value) { answer(value); }, a);
        click(DravikProfilePage::kExport);
        if (!c.written.empty()) {
            ASSERT_TRUE(std::filesystem::exists(c.written)) << c.name;
            EXPECT_EQ(pal::test::readFile(c.written).substr(0, 15), "DravikProfile 1") << c.name;
        }
        // Work.dvenv may be in the vault only in the case that writes it there.
        EXPECT_FALSE(std::filesystem::exists(vault / "Work.dvenv") && c.written != vault / "Work.dvenv")
            << c.name << ": nothing of a refused or cancelled export is in the vault";
    }
    // Once connected, every case shows the menu, so the count equals the number of cases, the
    // unconnected click having shown none.
    ASSERT_EQ(menus().size(), std::size(cases));
    EXPECT_EQ(menus().front(), "Save as... | Save to PDM");
    EXPECT_EQ(pal::test::readFile(vault / "Kept.dvenv"), "the vault's own");
    // The document was registered, then opened for editing, before the profile was written.
    const std::wstring added = pal::path::fromNative(vault) + L"\\Work.dvenv";
    // Only the successful vault export reaches the vault's calls: the add comes first, then the
    // edit, before the profile is written.
    EXPECT_EQ(dvpdm::test::calls(),
              (std::vector<std::wstring>{L"add " + added, L"edit " + added + L" 1 0 1 1"}));
    ASSERT_EQ(DravikProfileManager::Import(pal::path::fromNative(vault / "Work.dvenv").c_str(), true), 0);
    EXPECT_EQ(profilePageValueIn(L"Work", L"Grid"), 3u);
    DVPDMWorkMix::Instance().Disconnect();
}

// The extension is taken in lower case. An extension other than "dvenv" is listed before "dvenv"
// in both the caption and the pattern. Edition codes 0x80 and 0x200 change the product named in
// the filter, while 0 and 0x40 keep it.
TEST(ProfileFileFilter, NamesTheEditionsExtensionAndProduct) {
    struct Case {
        const wchar_t* extension;
        std::uint32_t mode;
        const wchar_t* filter;
    };
    const Case cases[] = {
        {L"dvenv", 0, L"Settings profiles of DRAVIK CAD (*.dvenv)|*.dvenv|All files (*.*)|*.*|"},
        {L"DVENV", 0, L"Settings profiles of DRAVIK CAD (*.dvenv)|*.dvenv|All files (*.*)|*.*|"},
        {L"alderenv", 0,
         L"Settings profiles of DRAVIK CAD (*.alderenv, *.dvenv)|*.alderenv;*.dvenv|All files (*.*)|*.*|"},
        {L"dvenv", 0x80, L"Settings profiles of DRAVIK ALDER (*.dvenv)|*.dvenv|All files (*.*)|*.*|"},
        {L"dvenv", 0x200, L"Settings profiles of DRAVIK ALDER (*.dvenv)|*.dvenv|All files (*.*)|*.*|"},
        {L"dvenv", 0x40, L"Settings profiles of DRAVIK CAD (*.dvenv)|*.dvenv|All files (*.*)|*.*|"},
    };
    for (const Case& c : cases) {
        SetFixedEditionCode(c.mode);
        EXPECT_EQ(DravikProfilePage::BuildProfileFileFilter(c.extension), c.filter)
            << pal::text::toUtf8(c.extension) << " " << c.mode;
    }
    // The edition code goes back to 0, since it is process-wide and other tests expect it.
    SetFixedEditionCode(0);
}

} // namespace
