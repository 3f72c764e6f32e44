// The macros pane: its tree is made once the pane shows with room for it, is filled by the
// macro manager, follows the active document, and gives its controller up with its window.
#include "main_initialisation_fixture.h"

#include "app/DocumentOpening.h"
#include "app/MacroWnd.h"
#include "frame/MainFrame.h"

#include "DravikKernel/KernelRuntime.h"
#include "DravikUI/Themes.h"
#include "pal/test/snapshot.h"

namespace dvapp::test {
namespace {

class MacrosPane : public MainInitialisation {
protected:
    CMacroWnd* paneWindow() { return dynamic_cast<CMacroWnd*>(app->GetMacrosWindow(false)); }

    // The texts of the tree's top items, in order.
    static std::vector<std::wstring> headings(CMacroWnd& pane) {
        std::vector<std::wstring> texts;
        CTreeCtrl& tree = pane.GetTree();
        for (HTREEITEM item = tree.GetRootItem(); item != nullptr; item = tree.GetNextSiblingItem(item))
            texts.emplace_back(tree.GetItemText(item).GetString());
        return texts;
    }

    void showPane(CMainFrame* frame) {
        CXTPDockingPane* pane = frame->GetPaneManager().FindPane(1010);
        ASSERT_NE(pane, nullptr);
        frame->GetPaneManager().FloatPane(pane, CRect(1300, 100, 1600, 500));
        frame->GetPaneManager().ShowPane(pane);
        pal::test::pump();
    }
};

TEST_F(MacrosPane, TheTreeComesWithTheFirstShowingAndFollowsTheActiveDocument) {
    const std::wstring plan = copySample("plan.grb");
    ASSERT_TRUE(start());
    CMacroWnd* pane = paneWindow();
    ASSERT_NE(pane, nullptr) << "start-up makes the macros pane's window";
    EXPECT_FALSE(pane->HasTree()) << "the pane is hidden in the default layout";
    showPane(onlyFrame());
    ASSERT_TRUE(pane->HasTree());
    EXPECT_EQ(headings(*pane), std::vector<std::wstring>{L"Application"});
    CRect client, tree;
    pane->GetClientRect(&client);
    pane->GetTree().GetWindowRect(&tree);
    EXPECT_EQ(tree.Size(), client.Size()) << "the tree fills the pane";
    for (const wchar_t* theme : {L"office2016dark", L"office2013light"}) {
        const Dravik::UI::ThemeInfo* info = Dravik::UI::FindTheme(theme);
        ASSERT_NE(info, nullptr);
        ASSERT_TRUE(app->SetTheme(theme));
        pal::test::pump();
        EXPECT_EQ(pane->GetTree().GetTheme(), info->ControlTheme) << "the tree follows the theme";
    }

    CDocument* document = OpenDocumentByPath(plan.c_str());
    ASSERT_NE(document, nullptr);
    pal::test::pump();
    EXPECT_EQ(headings(*pane), (std::vector<std::wstring>{L"Application", document->GetTitle().GetString()}));
    EXPECT_TRUE(pal::test::keepSnapshot(pane->m_hWnd, "macros-pane"));
    document->OnCloseDocument();
    pal::test::pump();
    EXPECT_EQ(headings(*pane), std::vector<std::wstring>{L"Application"});
}

TEST_F(MacrosPane, WithoutRoomThereIsNoTreeUntilThePaneHasSomeAndTheTreeGivesItsControllerUpWithItsWindow) {
    ASSERT_TRUE(start());
    CMacroWnd* pane = paneWindow();
    ASSERT_NE(pane, nullptr);
    CMacroWnd hidden;
    ASSERT_TRUE(hidden.CreateEx(0, nullptr, L"macros", WS_CHILD, CRect(0, 0, 200, 300), onlyFrame(), 0));
    hidden.EnsureTree();
    EXPECT_FALSE(hidden.HasTree()) << "hidden";
    hidden.MoveWindow(0, 0, 0, 0);
    hidden.ShowWindow(SW_SHOW);
    EXPECT_FALSE(hidden.HasTree()) << "shown without room";
    hidden.MoveWindow(0, 0, 200, 300);
    EXPECT_TRUE(hidden.HasTree()) << "given room";

    // The tree gives its controller up with its window: the manager no longer fills it.
    hidden.DestroyWindow();
    MacroManagerInstance()->SetActiveDocument(nullptr, 0);
    EXPECT_FALSE(hidden.HasTree());
}

} // namespace
} // namespace dvapp::test
