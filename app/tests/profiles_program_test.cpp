// DravikCad on the null display: the Profiles command opens the customise sheet on the profiles
// page over the program's own profile items, and ApplyProfile1 makes the first stored profile
// the current settings. The picture is kept for a person to look at (DV_PAL_SNAPSHOTS).
#include "main_initialisation_fixture.h"

#include "DravikKernel/Commands.h"
#include "DravikKernel/ProfileManager.h"
#include "pal/test/pump.h"
#include "pal/test/snapshot.h"
#include "ribbon/CustomizeSheet.h"
#include "ribbon/ProfilePage.h"

#include <functional>
#include <utility>

namespace dvapp::test {
namespace {

// Command ids for RunCommand: the first opens the customise sheet, the second applies stored
// profile 1, and the second plus 2 would apply a third profile.
constexpr UINT kProfilesCommand = 1061;
constexpr UINT kApplyFirstProfile = 1190;

// A one-shot step to run on the modal dialog; it is static so the plain window procedure frameHook
// can reach it.
std::function<void(HWND)>& whileModal() {
    static std::function<void(HWND)> step;
    return step;
}
// Holds the frame's previous window procedure, so frameHook can forward every message to it and
// the test can put it back.
WNDPROC& frameProc() {
    static WNDPROC proc = nullptr;
    return proc;
}
// During the frame's modal loop, WM_ENTERIDLE carries the dialog's handle in lParam; std::exchange
// empties the step before calling it, so it runs only once even if its own pumping brings more
// idle messages.
LRESULT frameHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ENTERIDLE)
        if (auto step = std::exchange(whileModal(), {}))
            step(reinterpret_cast<HWND>(lParam));
    return ::CallWindowProcW(frameProc(), hwnd, message, wParam, lParam);
}

using ProfilesProgram = MainInitialisation;

TEST_F(ProfilesProgram, TheProfilesCommandOpensThePageAndApplyProfile1SwitchesToTheFirstProfile) {
    ASSERT_TRUE(start());
    pal::test::pump();
    CMainFrame* frame = onlyFrame();
    ASSERT_NE(frame, nullptr);
    // Two stored profiles, in this order, so the tree lists them after the current settings and
    // profile 1 is Drafting.
    DravikProfileManager::SaveState();
    for (const wchar_t* name : {L"Drafting", L"Modelling"})
        ASSERT_TRUE(DravikProfileManager::Copy(nullptr, name));

    std::vector<std::wstring> topLevel;
    bool onProfilesPage = false;
    // Runs inside the sheet's modal loop; pressing Cancel at the end lets that loop, and so
    // RunCommand, return.
    whileModal() = [&](HWND dialog) {
        auto* sheet = dynamic_cast<CDVCustomizeSheet*>(CWnd::FromHandlePermanent(dialog));
        ASSERT_NE(sheet, nullptr);
        auto* page = dynamic_cast<DravikProfilePage*>(sheet->GetActivePage());
        onProfilesPage = page != nullptr;
        if (page != nullptr) {
            CTreeCtrl& tree = page->GetTree();
            for (HTREEITEM item = tree.GetRootItem(); item != nullptr; item = tree.GetNextSiblingItem(item))
                topLevel.emplace_back(tree.GetItemText(item).GetString());
            // Selects and expands the second top-level item, Drafting, so the snapshot shows a
            // profile's contents.
            tree.SelectItem(tree.GetNextSiblingItem(tree.GetRootItem()));
            tree.Expand(tree.GetSelectedItem(), TVE_EXPAND);
            pal::test::pump();
            EXPECT_TRUE(pal::test::keepSnapshot(dialog, "program-profiles-page"));
        }
        sheet->PressButton(PSBTN_CANCEL);
    };
    // Subclassed before the command so its idle messages reach frameHook; afterwards the old
    // procedure is restored and the step cleared, in case the dialog never went idle.
    frameProc() = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(frame->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&frameHook)));
    DVCommandContainer::Instance().RunCommand(kProfilesCommand, nullptr, 0);
    pal::test::pump();
    ::SetWindowLongPtrW(frame->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(frameProc()));
    whileModal() = {};
    EXPECT_TRUE(onProfilesPage);
    EXPECT_EQ(topLevel, (std::vector<std::wstring>{L"Current settings", L"Drafting", L"Modelling"}));

    EXPECT_EQ(DVCommandContainer::Instance().RunCommand(kApplyFirstProfile, nullptr, 0), 1);
    EXPECT_EQ(DravikProfileManager::GetCurrentProfileName(), L"Drafting");
    EXPECT_EQ(DVCommandContainer::Instance().RunCommand(kApplyFirstProfile + 2, nullptr, 0), 0)
        << "no third profile";
}

} // namespace
} // namespace dvapp::test
