// The command tree's nodes as items of the page's trees: each kind by its item class, a file
// button's and a gallery's icon found when its row is first drawn, and the pop-up tool-bar
// view's sets with their buttons.
#include "../src/CommandTreeItems.h"

#include "ribbon/FileButton.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/DocumentsMenu.h"
#include "DravikUI/ImageManager.h"
#include "docbrowser/LibraryGallery.h"
#include "pal/path.h"
#include "pal/test/user_test.h"
#include "xtp/CommandBars.h"
#include "xtp/CoreTree.h"
#include "xtp/MenuBar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace RibbonTreeItems;
using Dravik::UI::CommandTreeNode;

// The icon registered for ".grb" files; a file button in the tree should take it once its row is
// drawn.
constexpr UINT kDrawingIcon = 7001;

class CommandTreeItemsTest : public pal::test::UserTest {
protected:
    CWinApp app{L"CommandTree"};
    void SetUp() override {
        UserTest::SetUp();
        // The tree is a child of a visible host window, so a paint reaches it.
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"page", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  CRect(0, 0, 400, 400), nullptr, 0));
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT,
                                CRect(0, 0, 380, 360), &host, 3960));
        // Created here and released with InternalRelease in TearDown.
        images = new Dravik::UI::ImageManager;
        images->SetExtensionIcon(L".grb", kDrawingIcon);
        tree.SetImageManager(images);
    }
    void TearDown() override {
        // Items are removed first, while the tree, host and image manager still exist. The shared
        // configuration group is cleared so no test sees another's libraries.
        tree.GetItems()->RemoveAll();
        host.DestroyWindow();
        images->InternalRelease();
        DocumentsMenu::GlobalCfgGroup().Clear();
        UserTest::TearDown();
    }
    void paint() {
        // UpdateWindow paints at once, so draw-time icon lookups happen before the next check.
        tree.Invalidate();
        tree.UpdateWindow();
    }

    CWnd host;
    CXTPCoreTreeControl tree;
    Dravik::UI::ImageManager* images = nullptr;
};

TEST_F(CommandTreeItemsTest, EachNodeBecomesItsItemAndFilesFindTheirIconsWhenFirstDrawn) {
    fs::create_directories(root() / "Hex");
    // One .grb file in the Hex library gives the gallery a single file button, captioned "m8".
    std::ofstream(root() / "Hex" / "m8.grb") << "x";
    auto configuration = DocumentsMenu::CreateConfiguration(L"Parts", false);
    DocumentsMenu::IConfiguration* parts = DocumentsMenu::GlobalCfgGroup().Add(std::move(configuration));
    ASSERT_NE(parts, nullptr);
    parts->SetActive(true); // library paths resolve in the active configuration
    DocumentsMenu::ILibrary* hex =
        parts->AddLibrary(DocumentsMenu::CreateLibrary(pal::path::fromNative(root() / "Hex").c_str()));
    ASSERT_NE(hex, nullptr);

    Dravik::UI::CommandSources sources;
    // The bars are released right after the items are added, so the checks below rely on the items
    // alone.
    CXTPCommandBars* bars = CXTPCommandBars::CreateCommandBars();
    sources.menuBar = bars->SetMenu(L"Menu bar");
    sources.menuBar->GetControls()->Add(xtpControlButton, 1200)->SetCaption(L"&Help");
    Dravik::UI::CommandCaches caches(sources);
    std::vector<CommandTreeNode> nodes =
        Dravik::UI::CommandTreeBuilder(L"").Build(Dravik::UI::kFragmentCommands, sources, caches);
    std::vector<CommandTreeNode> menu = Dravik::UI::CommandTreeBuilder(L"").Build(0, sources, caches);
    nodes.insert(nodes.end(), menu.begin(), menu.end());
    CommandTreeNode separator;
    separator.kind = CommandTreeNode::Kind::Separator;
    nodes.push_back(separator);
    AddCommandTreeItems(tree.GetItems(), nodes);
    bars->InternalRelease();

    CXTPCoreTreeItems* top = tree.GetItems();
    // Three top items: the configuration gallery, Help, and the separator.
    ASSERT_EQ(top->GetCount(), 3);
    auto* group = dynamic_cast<LibraryGalleryItem*>(top->GetAt(0));
    ASSERT_NE(group, nullptr) << "a configuration with a library";
    EXPECT_EQ(KindOf(group), Control);
    auto* library = dynamic_cast<LibraryGalleryItem*>(group->GetFirstChildItem());
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->GetCaption(), CString(L"Hex"));
    auto* file = dynamic_cast<FileButtonItem*>(library->GetFirstChildItem());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetCaption(), CString(L"m8"));
    EXPECT_EQ(std::wstring(file->GetFileButton()->GetParameter().GetString()), L"<Hex>m8.grb");
    EXPECT_EQ(dynamic_cast<ObjectItem*>(top->GetAt(1))->GetControl()->GetID(), 1200);
    EXPECT_EQ(top->GetAt(1)->GetCaption(), CString(L"Help"));
    EXPECT_EQ(KindOf(top->GetAt(2)), Separator);

    // The fragment command's id serves as a placeholder icon until the row is drawn.
    EXPECT_EQ(file->GetIconId(), Dravik::UI::kFragmentCommand) << "not looked up before it is drawn";
    paint();
    EXPECT_EQ(file->GetIconId(), Dravik::UI::kFragmentCommand) << "its library is collapsed";
    library->SetExpanded(TRUE);
    group->SetExpanded(TRUE);
    paint();
    // With the gallery and library expanded, the file row is drawn and its icon is looked up by
    // extension.
    EXPECT_TRUE(file->IsDrawn());
    EXPECT_EQ(file->GetIconId(), static_cast<int>(kDrawingIcon));
    EXPECT_EQ(file->GetFileButton()->GetIconId(), Dravik::UI::kFragmentCommand)
        << "the button lies in no bar of the tree's image manager";
    // A library item shows its gallery's own icon.
    EXPECT_EQ(library->GetIconId(), library->GetGallery()->GetGalleryIconId());

    std::unique_ptr<CXTPCoreTreeItem> copy = file->MakeCopy();
    EXPECT_NE(dynamic_cast<FileButtonItem*>(copy.get()), nullptr) << "a copy finds its icon the same way";
}

TEST_F(CommandTreeItemsTest, TheSetsBecomeSetItemsWithTheirButtons) {
    // Two sets: the first holds one button, and the second holds none and so gets no children.
    std::vector<Dravik::UI::PopupToolBarSetNode> sets(2);
    sets[0].key = {1, 0, -1, 0};
    sets[0].caption = L"Drawing views";
    // The pair is the command id and whether it shows in the panel; the button's icon id is the
    // command id.
    sets[0].buttons.push_back({{1738, true}, L"Move"});
    sets[1].key = {0, 24, 3, 3};
    sets[1].caption = L"Objects";
    AddPopupToolBarSetItems(tree.GetItems(), sets);
    ASSERT_EQ(tree.GetItems()->GetCount(), 2);
    auto* view = dynamic_cast<PopupToolBarButtonSetItem*>(tree.GetItems()->GetAt(0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetCaption(), CString(L"Drawing views"));
    // KeyOf must give back the key the set was built with.
    EXPECT_TRUE(KeyOf(*view) == sets[0].key);
    auto* button = dynamic_cast<PopupToolBarButtonItem*>(view->GetFirstChildItem());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetCommandId(), 1738);
    EXPECT_EQ(button->GetShowInPanel(), 1);
    EXPECT_EQ(button->GetIconId(), 1738);
    EXPECT_EQ(button->GetCaption(), CString(L"Move"));
    auto* objects = dynamic_cast<PopupToolBarButtonSetItem*>(tree.GetItems()->GetAt(1));
    ASSERT_NE(objects, nullptr);
    EXPECT_TRUE(KeyOf(*objects) == sets[1].key);
    EXPECT_FALSE(objects->HasChildren());
}

} // namespace
