// The macros pane: its tree is made once the pane shows with room for it, is filled by the
// macro manager, follows the active document, and gives its controller up with its window.
#include "main_initialisation_fixture.h"

#include "app/DocumentOpening.h"
#include "app/MacroWnd.h"
#include "frame/MainFrame.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentImage.h"
#include "DravikKernel/KernelRuntime.h"
#include "DravikKernel/test/hooks.h"
#include "DravikUI/Themes.h"
#include "pal/test/snapshot.h"

#include <string>
#include <vector>

namespace dvapp::test {
namespace {

// Works on the macros pane that start-up makes. paneWindow returns nullptr when the application's
// macros window is not a CMacroWnd.
class MacrosPane : public MainInitialisation {
protected:
    CMacroWnd* paneWindow() { return dynamic_cast<CMacroWnd*>(app->GetMacrosWindow(false)); }

    // The texts of the tree's top items, in order.
    static std::vector<std::wstring> headings(CMacroWnd& pane) {
        // Only top-level items are walked, from the root along its siblings; the children under
        // each heading are not read.
        std::vector<std::wstring> texts;
        CTreeCtrl& tree = pane.GetTree();
        for (HTREEITEM item = tree.GetRootItem(); item != nullptr; item = tree.GetNextSiblingItem(item))
            texts.emplace_back(tree.GetItemText(item).GetString());
        return texts;
    }

    void showPane(CMainFrame* frame) {
        // The pane with ID 1010 is found, floated at a fixed screen rectangle so it has room, and
        // shown. The pump lets the showing messages run, which is when the tree is made.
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
    // With no document the tree holds only the application's heading.
    EXPECT_EQ(headings(*pane), std::vector<std::wstring>{L"Application"});
    CRect client, tree;
    pane->GetClientRect(&client);
    pane->GetTree().GetWindowRect(&tree);
    EXPECT_EQ(tree.Size(), client.Size()) << "the tree fills the pane";
    // After each theme switch and pump, the tree's theme must equal the control theme that
    // FindTheme gives for that name.
    for (const wchar_t* theme : {L"office2016dark", L"office2013light"}) {
        const Dravik::UI::ThemeInfo* info = Dravik::UI::FindTheme(theme);
        ASSERT_NE(info, nullptr);
        ASSERT_TRUE(app->SetTheme(theme));
        pal::test::pump();
        EXPECT_EQ(pane->GetTree().GetTheme(), info->ControlTheme) << "the tree follows the theme";
    }

    // Opening a document adds its title as a second heading; closing it leaves only the
    // application's heading.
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
    // The pane is made without WS_VISIBLE, so EnsureTree makes nothing while it is hidden. Showing
    // it at zero size still makes nothing; the tree comes with the first move that gives it room.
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
    // After the window is gone, the manager is told there is no active document, and the pane must
    // not come back with a tree, since its controller was given up as it was destroyed.
    MacroManagerInstance()->SetActiveDocument(nullptr, 0);
    EXPECT_FALSE(hidden.HasTree());
}

// A tree the macro manager could not make leaves the pane empty; the next showing tries again.
TEST_F(MacrosPane, ATreeTheManagerCouldNotMakeIsTriedAgainAtTheNextShowing) {
    ASSERT_TRUE(start());
    CMacroWnd pane;
    ASSERT_TRUE(pane.CreateEx(0, nullptr, L"macros", WS_CHILD, CRect(0, 0, 200, 300), onlyFrame(), 0));
    // The macro manager refuses the next tree it is asked to make. The failed attempt must not
    // leave an empty tree window as the pane's child.
    dvkernel::test::refuseMacroTrees(1);
    pane.ShowWindow(SW_SHOW);
    EXPECT_FALSE(pane.HasTree()) << "refused";
    EXPECT_EQ(::GetWindow(pane.m_hWnd, GW_CHILD), nullptr) << "no empty tree is left in the pane";
    // Hiding and showing again retries, and the retry succeeds with only the application's
    // heading.
    pane.ShowWindow(SW_HIDE);
    pane.ShowWindow(SW_SHOW);
    EXPECT_TRUE(pane.HasTree());
    EXPECT_EQ(headings(pane), std::vector<std::wstring>{L"Application"});
    pane.DestroyWindow();
}

TEST_F(MacrosPane, TheDocumentsHeadingShowsItsIconAndTheIconItGetsWhenItChanges) {
    const std::wstring plan = copySample("plan.grb");
    ASSERT_TRUE(start());
    CMacroWnd* pane = paneWindow();
    ASSERT_NE(pane, nullptr);
    showPane(onlyFrame());
    ASSERT_TRUE(pane->HasTree());
    // With no active document there is no image callback.
    EXPECT_EQ(pane->GetImageCallback(), nullptr) << "no document, no callback";

    auto* document = dynamic_cast<CDvw32Doc*>(OpenDocumentByPath(plan.c_str()));
    ASSERT_NE(document, nullptr);
    pal::test::pump();
    // Opening a document registers exactly one callback, with that document's image manager.
    ASSERT_NE(pane->GetImageCallback(), nullptr);
    EXPECT_EQ(pane->GetImageCallback()->GetDocument(), document);
    EXPECT_EQ(document->GetImageManager()->GetCallbackCount(), 1u);
    // Reads the image index of the second top-level item, the document's heading. It gives -1 when
    // there is no such item, no normal image list or no image.
    auto headingImage = [&]() -> int {
        CTreeCtrl& tree = pane->GetTree();
        const HTREEITEM heading = tree.GetNextSiblingItem(tree.GetRootItem());
        int image = -1, selected = -1;
        if (heading == nullptr || tree.GetImageList(TVSIL_NORMAL) == nullptr ||
            !tree.GetItemImage(heading, image, selected))
            return -1;
        return image;
    };
    // Whether the heading shows an image when the document becomes active follows whether the
    // document already has an icon picture.
    const bool hadIcon = document->GetPicture(g_szDocIcon) != nullptr;
    EXPECT_EQ(headingImage() >= 0, hadIcon) << "the icon the document has when it becomes active";

    // A new icon (the page's preview, unlike the icon it has) reaches the tree at once.
    dvtrace::test::clear();
    // The trace is cleared so the count below covers only this change. Setting the preview as the
    // icon reaches the kernel once and gives the heading image index 0.
    document->SetPicture(g_szDocIcon, Dravik::MakePreviewPng(*document));
    EXPECT_EQ(countCalls("DravikKernel", "SetDocumentIcon(icon)"), 1u);
    EXPECT_EQ(headingImage(), 0);
    {
        CTreeCtrl& tree = pane->GetTree();
        int image = 0, selected = 0;
        ASSERT_TRUE(tree.GetItemImage(tree.GetRootItem(), image, selected));
        EXPECT_LT(image, 0) << "the application's heading shows no document icon";
    }
    EXPECT_TRUE(pal::test::keepSnapshot(pane->m_hWnd, "macros-pane-document-icon"));
    // Setting a copy of the same bytes leaves the call count at one.
    const std::string same = *document->GetPicture(g_szDocIcon);
    document->SetPicture(g_szDocIcon, same);
    EXPECT_EQ(countCalls("DravikKernel", "SetDocumentIcon(icon)"), 1u)
        << "the same picture again changes nothing";

    // Clearing the active document removes the callback from both the pane and the document's
    // image manager, before the document is closed.
    pane->SetActiveDocument(false, nullptr);
    EXPECT_EQ(pane->GetImageCallback(), nullptr) << "no document removes the callback and makes none";
    EXPECT_EQ(document->GetImageManager()->GetCallbackCount(), 0u);
    document->OnCloseDocument();
    pal::test::pump();
}

// Records what the tree hands it, and takes what it is told to.
class RecordingController : public IMacroTreeController {
public:
    // Each override records what it heard and returns takes, so the test can try both a controller
    // that takes the message and one that does not.
    bool OnCommand(unsigned id, std::intptr_t) override { return heard("command " + std::to_string(id)); }
    bool OnContextMenu(CWnd*, int x, int y) override { return heard("menu " + at(x, y)); }
    void OnDestroy(CTreeCtrl*) override { heard("destroy"); }
    bool OnLButtonDblClk(unsigned, int x, int y) override { return heard("double " + at(x, y)); }
    bool OnRButtonDown(unsigned, int x, int y) override { return heard("right " + at(x, y)); }

    std::vector<std::string> calls;
    bool takes = false;

private:
    static std::string at(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    bool heard(const std::string& call) {
        calls.push_back(call);
        return takes;
    }
};

TEST_F(MacrosPane, TheTreeHandsEachOfItsMessagesToItsControllerInTheManagersSlots) {
    ASSERT_TRUE(start());
    CMacroWnd pane;
    ASSERT_TRUE(
        pane.CreateEx(0, nullptr, L"macros", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 300), onlyFrame(), 0));
    ASSERT_TRUE(pane.HasTree());
    RecordingController controller;
    CMacroWnd::Tree& tree = pane.GetTree();
    // The manager's controller is kept aside so that it can still be told of the tree's end after
    // the swap.
    IMacroTreeController* managers = tree.m_controller;
    tree.m_controller = &controller;
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        const char* call;
    };
    const Case cases[] = {
        {WM_COMMAND, MAKEWPARAM(4711, 0), 0, "command 4711"},
        {WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree.m_hWnd), MAKELPARAM(30, 40), "menu 30,40"},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 6), "double 5,6"},
        {WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(7, 8), "right 7,8"},
    };
    // For both return values, each message reaches the controller exactly once, carrying its
    // command ID or the x,y point packed in lParam.
    for (const bool takes : {true, false}) {
        controller.takes = takes;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.call);
            controller.calls.clear();
            tree.SendMessage(c.message, c.wParam, c.lParam);
            EXPECT_EQ(controller.calls, std::vector<std::string>{c.call});
        }
    }
    controller.calls.clear();
    // Destroying the pane tells only the controller in place, the recording one, and tells it
    // once.
    pane.DestroyWindow();
    EXPECT_EQ(controller.calls, std::vector<std::string>{"destroy"}) << "told once, as the tree goes";
    managers->OnDestroy(&tree); // the manager's own controller stood aside for the test's
}

} // namespace
} // namespace dvapp::test
