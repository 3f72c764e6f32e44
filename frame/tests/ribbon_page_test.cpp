// The customise sheet's ribbon page over a main frame with the bundled default ribbon: what its
// trees show, what may go where, copies and moves that change the live ribbon at once, removing
// and hiding, the ribbon search, styles, and the ribbon saved to a file and loaded back.
#include "frame/CommandBars.h"
#include "frame/ControlAttributes.h"
#include "frame/FrameState.h"
#include "frame/MainFrame.h"
#include "ribbon/FrameToolsApplication.h"
#include "ribbon/PopupToolBarButtonSets.h"
#include "ribbon/RibbonBar.h"
#include "ribbon/RibbonPropertyPage.h"

#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/test/hooks.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/Commands.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/CommandBarHelpers.h"
#include "DravikUI/PopupToolBarEditor.h"
#include "DravikUI/Ribbon.h"
#include "DravikUI/XML.h"
#include "DravikUI/XMLDefinitions.h"
#include "DravikUI/XMLMainFrameState.h"
#include "XTToolkitPro.h"
#include "frame_fixtures.h"
#include "frame_sandbox.h"
#include "pal/path.h"
#include "pal/sandbox.h"
#include "pal/test/hooks.h"
#include "pal/test/pump.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace XML = Dravik::UI::XML;
using Position = RibbonPropertyPage::Position;

// The one application object of the program. make() points its m_pMainWnd at each frame it builds,
// and TearDown clears it again after the frames are destroyed.
CWinApp application(L"Dravik");

// Loads the bundled state file and builds a main-frame state from its main-window child at the
// current format version. A failed load is recorded by the EXPECT without stopping the test, and
// the state is then read from whatever root the document holds.
std::shared_ptr<MainFrameState> defaultState(const std::filesystem::path& file) {
    XML::Document document;
    EXPECT_TRUE(document.loadFile(file));
    // The bundled file holds the state of a main window among other states.
    return LoadMainFrameState(document.root().child(XML::TagNames::MainWindow), XML::FormatVersion, nullptr);
}

// The application the sandbox runs. The frame count comes from the module proxy's list of main
// frames, the default state is whatever the fixture put into defaults, and exactly one command id
// is counted as internal. The first test adds that id among the specials and expects neither tree
// to show it.
class Application : public FrameToolsApplication, public MainFrameApplication {
public:
    size_t GetMainFrameCount() const override { return UIModuleProxy::Instance().GetMainFrames().size(); }
    // SetUp fills defaults before any frame is made, because make() dereferences it.
    std::shared_ptr<MainFrameState> GetDefaultMainFrameState() override { return defaults; }
    bool IsInternalApplicationCommand(UINT id) const override { return id == 17001; }
    std::shared_ptr<MainFrameState> defaults;
};

// What a ribbon holds, as one text a test can compare: tabs, groups, controls with their
// attributes as the library writes them.
std::string definitionOf(CXTPRibbonBar* ribbon) {
    XML::Document document;
    XML::Node root = document.resetRoot(XML::TagNames::RibbonBar);
    XML::SaveRibbonBar(ribbon, root, FrameSavingParameters(false));
    return document.toString();
}

// Only the items' own captions, in tree order; their children are not visited.
std::vector<std::wstring> captions(CXTPCoreTreeItems* items) {
    std::vector<std::wstring> out;
    for (const auto& item : *items)
        out.emplace_back(item->GetCaption().GetString());
    return out;
}

// Each test gets a frame built from the bundled default state in ribbon mode, and at most one page
// open over it. The helpers below look items up by caption, by icon id or by depth-first pick, so
// a test can say what it moves or checks without holding tree positions.
class RibbonPageTest : public frame_test::FrameSandbox<Application> {
protected:
    // The language is loaded before the frame is made, so captions such as Home and Document are
    // the English ones the tests look for. The ribbon must have more than one tab, because tabs
    // are moved after and removed relative to others.
    void SetUp() override {
        FrameSandbox::SetUp();
        Dravik::I18n::LoadLanguage(L"Eng");
        XML::SetProduct(1);
        XML::SetMode(8);
        app->defaults = defaultState(sourcePath("app/DefaultState.xml"));
        frame = make();
        ASSERT_NE(frame, nullptr);
        ribbon = frame->GetRibbonBar();
        ASSERT_NE(ribbon, nullptr);
        ASSERT_GT(ribbon->GetTabCount(), 1);
    }
    // Undoes SetUp in reverse: the page, which works on the frame's ribbon, is closed before the
    // frames go. m_pMainWnd is then cleared so it points at no destroyed frame, and the XML
    // product, mode and catalogue are set back.
    void TearDown() override {
        closePage();
        destroyFrames();
        application.m_pMainWnd = nullptr;
        XML::SetProduct(-1);
        XML::SetMode(0);
        Dravik::I18n::LoadCatalogue(L"");
        FrameSandbox::TearDown();
    }
    // Builds a frame from the default state. When creation fails it returns null and leaves
    // m_pMainWnd as it was. On success the frame becomes the main window, is switched to the
    // ribbon layout, is shown, sized and laid out, and the pending messages are handled before
    // anything reads the layout.
    CMainFrame* make() {
        CMainFrame* made = CMainFrame::Create(*app->defaults, true, true);
        if (made == nullptr)
            return nullptr;
        application.m_pMainWnd = made;
        made->GetRibbonCommandBars()->SetRibbonMode(true);
        made->ShowFirstTime();
        // The bundled state names no place: the window takes one a person's screen gives it.
        ::MoveWindow(made->m_hWnd, 0, 0, 1280, 900, TRUE);
        made->RecalcLayout();
        pal::test::pump();
        return made;
    }
    // Any earlier page is closed first, so the fixture never holds two. The page is built over the
    // given frame's ribbon (the fixture's frame when none is given) with the optional selection.
    // Its caption is taken off and it is placed at the top-left at 760 by 520 and shown. The
    // returned reference lasts until the next open() or closePage().
    RibbonPropertyPage& open(CMainFrame* over = nullptr,
                             const RibbonPropertyPage::Selection* selection = nullptr) {
        closePage();
        over = over != nullptr ? over : frame;
        page = std::make_unique<RibbonPropertyPage>(over->GetRibbonBar(), selection);
        EXPECT_TRUE(page->Create(RibbonPropertyPage::IDD, over));
        // Over the frame's window, where the sheet would show it.
        page->ModifyStyle(WS_CAPTION, 0);
        ::SetWindowPos(page->m_hWnd, HWND_TOP, 0, 0, 760, 520, SWP_SHOWWINDOW | SWP_FRAMECHANGED);
        pal::test::pump();
        return *page;
    }
    // With no page, or with a page whose window is already gone, only the pointer is reset.
    void closePage() {
        if (page != nullptr && ::IsWindow(page->m_hWnd))
            page->DestroyWindow();
        page.reset();
    }
    // The top level of the page's ribbon tree. It needs an open page.
    CXTPCoreTreeItems& ribbonItems() { return *page->GetRibbonTree().GetItems(); }
    // The ribbon-tree item of a tab, a group of it, or a control of that group, by caption.
    CXTPCoreTreeItem* find(std::initializer_list<const wchar_t*> path) {
        CXTPCoreTreeItems* level = &ribbonItems();
        CXTPCoreTreeItem* found = nullptr;
        for (const wchar_t* caption : path) {
            found = nullptr;
            for (const auto& item : *level)
                if (item->GetCaption() == caption)
                    found = item.get();
            if (found == nullptr)
                return nullptr;
            level = found->GetChildren();
        }
        return found;
    }
    // The first item, depth first, that the test picks.
    static CXTPCoreTreeItem* first(CXTPCoreTreeItems* items,
                                   const std::function<bool(CXTPCoreTreeItem*)>& pick) {
        for (const auto& item : *items) {
            if (pick(item.get()))
                return item.get();
            if (item->HasChildren())
                if (CXTPCoreTreeItem* below = first(item->GetChildren(), pick))
                    return below;
        }
        return nullptr;
    }
    // A control's item shows the control's icon, which is its command's.
    CXTPCoreTreeItem* controlItem(int id) {
        return first(&ribbonItems(), [&](CXTPCoreTreeItem* item) {
            return item->GetIconId() == id && item->GetParentItem() != nullptr &&
                   item->GetParentItem()->GetParentItem() != nullptr;
        });
    }
    // Found by the translated caption, so it is the first separator anywhere in the ribbon tree,
    // depth first.
    CXTPCoreTreeItem* separatorItem() {
        const std::wstring separator = Dravik::I18n::Translate(L"panels.separator");
        return first(&ribbonItems(),
                     [&](CXTPCoreTreeItem* item) { return item->GetCaption() == separator.c_str(); });
    }
    // The command tree showing a category (item data: a menu's index, or -1 to -7).
    void showCategory(int data) {
        auto* combo = static_cast<CComboBox*>(page->GetDlgItem(RibbonPropertyPage::kCategoryCombo));
        for (int i = 0; i < combo->GetCount(); ++i)
            if (static_cast<int>(combo->GetItemData(i)) == data)
                combo->SetCurSel(i);
        page->FillCommandTree();
    }
    // The first command-tree item with the caption, searched depth first.
    CXTPCoreTreeItem* commandItem(const wchar_t* caption) {
        return first(page->GetCommandTree().GetItems(),
                     [&](CXTPCoreTreeItem* item) { return item->GetCaption() == caption; });
    }
    // The group's control ids, in the group's order.
    static std::vector<int> ids(CXTPRibbonGroup* group) {
        std::vector<int> out;
        for (int i = 0; i < group->GetCount(); ++i)
            out.push_back(group->GetAt(i)->GetID());
        return out;
    }
    CXTPRibbonTab* tab(const wchar_t* caption) {
        for (int t = 0; t < ribbon->GetTabCount(); ++t)
            if (ribbon->GetTab(t)->GetCaption() == caption)
                return ribbon->GetTab(t);
        return nullptr;
    }
    // Null when the tab is missing or has no group of that caption.
    CXTPRibbonGroup* group(const wchar_t* tabCaption, const wchar_t* caption) {
        CXTPRibbonTab* in = tab(tabCaption);
        for (int g = 0; in != nullptr && g < in->GetGroups()->GetCount(); ++g)
            if (in->GetGroups()->GetAt(g)->GetCaption() == caption)
                return in->GetGroups()->GetAt(g);
        return nullptr;
    }
    // Makes an id known to the command container (empty string, no flags) and gives it a caption
    // through the module proxy. The command trees list it under that caption even when no ribbon
    // control uses it.
    static void registerCommand(unsigned id, const wchar_t* caption) {
        DVCommandContainer::Instance().RegisterCommand(id, L"", DVCommandFlags{});
        UIModuleProxy::CommandStrings strings;
        strings.Caption = caption;
        UIModuleProxy::Instance().SetCommandStrings(id, strings);
    }

    // Set by SetUp and kept for the whole test; ribbon is the frame's ribbon bar.
    CMainFrame* frame = nullptr;
    CXTPRibbonBar* ribbon = nullptr;
    // Owned here and destroyed through closePage(), so a page never outlives the fixture's frame.
    std::unique_ptr<RibbonPropertyPage> page;
};

TEST_F(RibbonPageTest, TheRibbonTreeShowsTheLiveRibbonAndNeitherTreeShowsSpecialOrTransientCommands) {
    CXTPRibbonGroup* document = group(L"Home", L"Document");
    ASSERT_NE(document, nullptr);
    // Each special id gets a button in Document and a registration under the one caption Special,
    // so a single caption search covers all six in the command tree.
    const int specials[] = {3002, 35000, 35003, 1190, 1199, 17001};
    for (int id : specials) {
        document->Add(xtpControlButton, id, L"Special");
        registerCommand(static_cast<unsigned>(id), L"Special");
    }
    // Added to the ribbon and marked transient, but never registered.
    Dravik::UI::MarkTransient(document->Add(xtpControlButton, 1500, L"Transient"));
    // Registered but placed in no group, so the command tree is the only place it can appear.
    registerCommand(1501, L"Bracket tool");
    open();
    std::vector<std::wstring> tabs;
    // The tree shows tab captions without their mnemonic marks, so they are compared stripped.
    for (int t = 0; t < ribbon->GetTabCount(); ++t)
        tabs.emplace_back(
            CXTPDrawHelpers::StripMnemonics(ribbon->GetTab(t)->GetCaption().GetString()).GetString());
    EXPECT_EQ(captions(&ribbonItems()), tabs);
    EXPECT_EQ(captions(find({L"Home"})->GetChildren()),
              (std::vector<std::wstring>{L"Document", L"Window", L"Settings", L"Help"}));
    // A shown standard tab carries a visible, checked box; removing it unchecks the box, as a
    // later test shows.
    EXPECT_TRUE(find({L"Home"})->IsCheckboxVisible());
    EXPECT_TRUE(find({L"Home"})->IsChecked());

    // Two of the combo's negative category values; in both, the registered command is listed and
    // no special one is.
    for (int category : {-1, -4}) {
        SCOPED_TRACE(category);
        showCategory(category);
        EXPECT_NE(commandItem(L"Bracket tool"), nullptr);
        EXPECT_EQ(commandItem(L"Special"), nullptr);
    }
    // The ribbon tree leaves out the special controls even though the group holds them.
    for (int id : specials) {
        SCOPED_TRACE(id);
        EXPECT_EQ(controlItem(id), nullptr);
    }
    EXPECT_EQ(controlItem(1500), nullptr) << "a transient entry";
}

// One table over the kinds that meet, where and how: what Add and a drop allow.
// In the ribbon layout the command bars answer the ribbon when asked for their menu bar: the
// categories are still the main menu's, and the File menu's commands show their icons.
TEST_F(RibbonPageTest, TheCategoriesAreTheMainMenusAndTheFileMenusCommandsShowTheirIcons) {
    // The combo holds one entry per control of the main menu bar plus seven more, which carry the
    // data -1 to -7. Example: a menu bar of 8 controls gives 15 entries, the first of them File.
    open();
    // Both sides are cast to the tool-bar base, so the pointers compare as the same object.
    ASSERT_EQ(static_cast<CXTPToolBar*>(frame->GetCommandBars()->GetMenuBar()),
              static_cast<CXTPToolBar*>(ribbon));
    auto* combo = static_cast<CComboBox*>(page->GetDlgItem(RibbonPropertyPage::kCategoryCombo));
    CString first;
    combo->GetLBText(0, first);
    EXPECT_EQ(first, L"File");
    EXPECT_EQ(combo->GetCount(), frame->GetMenuBar()->GetControlCount() + 7);
    // Data 0 is the first menu's index, so this fills the command tree with the File menu's
    // commands.
    showCategory(0);
    const std::wstring separator = Dravik::I18n::Translate(L"panels.separator");
    CXTPImageManager* images = page->GetCommandTree().GetImageManager();
    ASSERT_NE(images, nullptr);
    int commands = 0;
    for (const auto& item : *page->GetCommandTree().GetItems()) {
        if (item->GetCaption() == separator.c_str())
            continue;
        ++commands;
        SCOPED_TRACE(pal::text::toUtf8(item->GetCaption().GetString()));
        // Each listed command other than the separator must have a 16-pixel image under its icon
        // id in the tree's image manager.
        EXPECT_NE(images->GetImage(static_cast<UINT>(item->GetIconId()), 16), nullptr);
    }
    // At least ten commands, so the loop above checked something.
    EXPECT_GE(commands, 10) << "the File menu's commands";
}

TEST_F(RibbonPageTest, OneTableDecidesWhatMayGoWhere) {
    CXTPRibbonGroup* window = group(L"Home", L"Window");
    ASSERT_NE(window, nullptr);
    // Control 2 begins a group, so the ribbon tree has a separator item to move and test.
    window->GetAt(2)->SetBeginGroup(TRUE); // a separator stands before it
    // A split pop-up with one button inside gives the table a pop-up target and an item below it.
    auto* split = static_cast<CXTPControlPopup*>(window->Add(xtpControlSplitButtonPopup, 1600, L"Arrange"));
    split->SetCommandBar(CXTPPopupBar::CreatePopupBar(frame->GetCommandBars()));
    // The control keeps its own reference to the bar; this drops the one held since creation, so
    // the bar goes when the control does.
    split->GetCommandBar()->InternalRelease();
    split->GetCommandBar()->GetControls()->Add(xtpControlButton, 1601)->SetCaption(L"Align");
    registerCommand(1501, L"Bracket tool");
    open();
    showCategory(-1);
    CXTPCoreTreeItem* command = commandItem(L"Bracket tool");
    // Two controls of the bundled ribbon's Home tab. The loop below asserts that every item was
    // found before the table is checked.
    CXTPCoreTreeItem* button = controlItem(1072);
    CXTPCoreTreeItem* other = controlItem(1001);
    CXTPCoreTreeItem* popup = controlItem(1600);
    CXTPCoreTreeItem* inPopup = controlItem(1601);
    CXTPCoreTreeItem* groupItem = find({L"Home", L"Document"});
    CXTPCoreTreeItem* otherGroup = find({L"Home", L"Settings"});
    CXTPCoreTreeItem* tabItem = find({L"Home"});
    CXTPCoreTreeItem* otherTab = find({L"2D"});
    CXTPCoreTreeItem* separator = separatorItem();
    for (CXTPCoreTreeItem* item :
         {command, button, other, popup, inPopup, groupItem, otherGroup, tabItem, otherTab, separator})
        ASSERT_NE(item, nullptr);

    // Each row asks Allows whether the source may go at the position relative to the target. Taken
    // together the rows say: a control goes before or after a control, or into a pop-up or a
    // group; a group goes before a group or into a tab; a tab goes after a tab; a separator goes
    // only next to a control. Nothing goes onto itself or next to its own descendant.
    struct Case {
        const char* name;
        CXTPCoreTreeItem* source;
        CXTPCoreTreeItem* target;
        Position position;
        bool allowed;
    } const cases[] = {
        {"control before control", other, button, Position::Before, true},
        {"control after control", command, button, Position::After, true},
        {"control into a plain button: no", command, button, Position::Into, false},
        {"control into a pop-up", command, popup, Position::Into, true},
        {"control into a group", command, groupItem, Position::Into, true},
        {"control before a group: no", command, groupItem, Position::Before, false},
        {"control onto a tab: no", command, tabItem, Position::Into, false},
        {"group before group", otherGroup, groupItem, Position::Before, true},
        {"group into group: no", otherGroup, groupItem, Position::Into, false},
        {"group into a tab", groupItem, otherTab, Position::Into, true},
        {"group onto a control: no", groupItem, other, Position::After, false},
        {"tab after tab", tabItem, otherTab, Position::After, true},
        {"tab into tab: no", tabItem, otherTab, Position::Into, false},
        {"tab onto a group: no", otherTab, groupItem, Position::Before, false},
        {"separator before control", separator, button, Position::Before, true},
        {"separator into control: no", separator, popup, Position::Into, false},
        {"separator onto a group: no", separator, groupItem, Position::Into, false},
        {"onto itself: no", button, button, Position::Before, false},
        {"below itself: no", popup, inPopup, Position::Before, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(page->Allows(c.source, c.target, c.position), c.allowed);
    }

    // Add: from the command tree into a group, after a control; never to the command tree.
    struct AddCase {
        const char* name;
        CXTPCoreTreeItem* target;
        bool enabled;
        Position position;
    } const adds[] = {
        {"into a group", groupItem, true, Position::Into},
        {"after a control", button, true, Position::After},
        {"onto a tab", tabItem, false, Position::After},
        {"onto the command tree", command, false, Position::After},
    };
    for (const AddCase& c : adds) {
        SCOPED_TRACE(c.name);
        Position at = Position::Before;
        EXPECT_EQ(page->CanAdd(command, c.target, &at), c.enabled);
        if (c.enabled) {
            EXPECT_EQ(at, c.position);
        }
    }
    // A plain button takes a drop before or after; a pop-up takes one into it in its middle.
    EXPECT_EQ(page->DropPosition(command, button, true, 10, 20), Position::Before);
    EXPECT_EQ(page->DropPosition(command, button, false, 10, 20), Position::After);
    EXPECT_EQ(page->DropPosition(command, popup, true, 8, 20), Position::Into);
    EXPECT_EQ(page->DropPosition(command, popup, true, 2, 20), Position::Before);
    EXPECT_EQ(page->DropPosition(command, popup, false, 17, 20), Position::After);
    EXPECT_EQ(page->DropPosition(otherGroup, otherTab, true, 2, 20), Position::Into);
}

TEST_F(RibbonPageTest, CopiesAndMovesChangeTheLiveRibbonAtOnce) {
    registerCommand(1501, L"Bracket tool");
    open();
    showCategory(-1);
    CXTPRibbonGroup* document = group(L"Home", L"Document");
    // The Document group's ids before any change; the steps below build their expected order from
    // it.
    const std::vector<int> before = ids(document);

    // A command copied into a group goes at its end; the command tree keeps its item.
    ASSERT_TRUE(page->CopyOrMoveItem(commandItem(L"Bracket tool"), find({L"Home", L"Document"}),
                                     Position::Into, true));
    std::vector<int> expected = before;
    expected.push_back(1501);
    EXPECT_EQ(ids(document), expected);
    EXPECT_NE(commandItem(L"Bracket tool"), nullptr);
    EXPECT_EQ(page->GetRibbonTree().GetFocusedItem(), controlItem(1501));

    // Moved before the first control.
    ASSERT_TRUE(page->CopyOrMoveItem(controlItem(1501), controlItem(before[0]), Position::Before, false));
    expected.pop_back();
    expected.insert(expected.begin(), 1501);
    EXPECT_EQ(ids(document), expected);

    // Onto itself: nothing moves, and that is no failure.
    const std::string unchanged = definitionOf(ribbon);
    // Placing an item next to itself returns true, and the saved ribbon is unchanged.
    EXPECT_TRUE(page->CopyOrMoveItem(controlItem(1501), controlItem(1501), Position::After, false));
    EXPECT_EQ(definitionOf(ribbon), unchanged);
    // A copy from the ribbon tree itself is refused.
    EXPECT_FALSE(page->CopyOrMoveItem(controlItem(1501), controlItem(before[0]), Position::After, true));
    EXPECT_EQ(definitionOf(ribbon), unchanged);

    // A group moved into another tab keeps its identity and its controls.
    auto* window = dynamic_cast<Dravik::UI::RibbonGroup*>(group(L"Home", L"Window"));
    ASSERT_NE(window, nullptr);
    const std::wstring guid = window->GetGUIDText();
    const std::vector<int> windowIds = ids(window);
    const int groupsOf2D = tab(L"2D")->GetGroups()->GetCount();
    ASSERT_TRUE(page->CopyOrMoveItem(find({L"Home", L"Window"}), find({L"2D"}), Position::Into, false));
    EXPECT_EQ(group(L"Home", L"Window"), nullptr);
    auto* moved = dynamic_cast<Dravik::UI::RibbonGroup*>(group(L"2D", L"Window"));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetIndex(), groupsOf2D);
    EXPECT_EQ(moved->GetGUIDText(), guid);
    EXPECT_EQ(ids(moved), windowIds);
    EXPECT_NE(find({L"2D", L"Window"}), nullptr);

    // A tab moved after a later one: the tabs between close up behind it.
    const int index2D = tab(L"2D")->GetIndex();
    ASSERT_LT(tab(L"Home")->GetIndex(), index2D);
    ASSERT_TRUE(page->CopyOrMoveItem(find({L"Home"}), find({L"2D"}), Position::After, false));
    EXPECT_EQ(tab(L"2D")->GetIndex(), index2D - 1);
    EXPECT_EQ(tab(L"Home")->GetIndex(), index2D);
    EXPECT_EQ(ribbonItems().IndexOf(find({L"Home"})), index2D);
}

// A person's mouse: a command dragged from the command tree onto a group, and a group dragged
// onto another tab, each change the live ribbon when the button comes up.
TEST_F(RibbonPageTest, DraggingWithTheMouseChangesTheLiveRibbon) {
    registerCommand(1501, L"Bracket tool");
    open();
    showCategory(-1);
    // The middle of the item's caption, where a person takes it.
    auto screenPoint = [](CXTPCoreTreeControl& tree, CXTPCoreTreeItem* item) {
        // Scrolls the item into view, and the pump lets the tree lay it out before its rectangle
        // is read.
        item->EnsureVisible();
        pal::test::pump();
        const CRect r = tree.GetItemRect(item);
        int left = -1, right = -1;
        for (int x = r.left; x < r.right; ++x) {
            UINT flags = 0;
            tree.HitTest(CPoint(x, r.CenterPoint().y), &flags);
            if ((flags & TVHT_ONITEMLABEL) != 0) {
                left = left < 0 ? x : left;
                right = x;
            }
        }
        CPoint p((left + right) / 2, r.CenterPoint().y);
        tree.ClientToScreen(&p);
        return POINT{p.x, p.y};
    };
    // Both points are computed before the press. Each mouse step is followed by a pump so the tree
    // handles it before the next one: a press that focuses the item, a 12-pixel move off the press
    // point that starts the drag, a move over the target that marks it, and the release that
    // drops.
    auto drag = [&](CXTPCoreTreeControl& from, CXTPCoreTreeItem* source, CXTPCoreTreeItem* target) {
        const POINT start = screenPoint(from, source);
        const POINT end = screenPoint(page->GetRibbonTree(), target);
        pal::test::mouseMove(start);
        pal::test::mouseDown(start);
        pal::test::pump();
        EXPECT_EQ(from.GetFocusedItem(), source) << "the press takes the item";
        pal::test::mouseMove(POINT{start.x + 12, start.y + 12});
        pal::test::pump();
        EXPECT_EQ(from.GetDraggedItem(), source) << "the drag starts";
        pal::test::mouseMove(end);
        pal::test::pump();
        EXPECT_EQ(page->GetRibbonTree().GetDropMarkItem(), target) << "the target is marked";
        pal::test::mouseUp(end);
        pal::test::pump();
    };

    CXTPRibbonGroup* document = group(L"Home", L"Document");
    const int controls = document->GetCount();
    // A command dropped on a group is appended, so the new control sits at the old count.
    drag(page->GetCommandTree(), commandItem(L"Bracket tool"), find({L"Home", L"Document"}));
    ASSERT_EQ(document->GetCount(), controls + 1);
    EXPECT_EQ(document->GetAt(controls)->GetID(), 1501);
    EXPECT_NE(commandItem(L"Bracket tool"), nullptr) << "a drag from the command tree copies";

    const int groupsOf2D = tab(L"2D")->GetGroups()->GetCount();
    // A drag that starts in the ribbon tree moves the group: Home loses Help, and 2D gains one
    // group.
    drag(page->GetRibbonTree(), find({L"Home", L"Help"}), find({L"2D"}));
    EXPECT_EQ(group(L"Home", L"Help"), nullptr);
    ASSERT_NE(group(L"2D", L"Help"), nullptr);
    EXPECT_EQ(tab(L"2D")->GetGroups()->GetCount(), groupsOf2D + 1);
}

TEST_F(RibbonPageTest,
       AControlDroppedIntoAControlWithoutABarMakesASplitPopupAndMovingTheLastOutMakesItAButton) {
    registerCommand(1501, L"Bracket tool");
    // A check box takes drops into it (a plain button only before or after it).
    ASSERT_NE(
        Dravik::UI::ChangeControlType(group(L"Home", L"Document")->FindControl(1029), xtpControlCheckBox),
        nullptr);
    open();
    showCategory(-1);
    CXTPRibbonGroup* document = group(L"Home", L"Document");
    const int index = Dravik::UI::GetIndexOfControl(document->FindControl(1029));
    // Dropping Into a control that has no bar keeps its place and id but turns it into a split
    // pop-up. The pop-up gets a customizable bar holding only the dropped command.
    ASSERT_TRUE(page->CopyOrMoveItem(commandItem(L"Bracket tool"), controlItem(1029), Position::Into, true));
    CXTPControl* host = document->GetAt(index);
    ASSERT_EQ(host->GetID(), 1029);
    EXPECT_EQ(host->GetType(), xtpControlSplitButtonPopup);
    ASSERT_TRUE(Dravik::UI::HasCustomizableCommandBar(host));
    CXTPControls* inside = static_cast<CXTPControlPopup*>(host)->GetCommandBar()->GetControls();
    ASSERT_EQ(inside->GetCount(), 1);
    EXPECT_EQ(inside->GetAt(0)->GetID(), 1501);

    // Copying it out is not possible within the ribbon tree, moving it out empties the pop-up.
    ASSERT_TRUE(page->CopyOrMoveItem(controlItem(1501), controlItem(document->GetAt(0)->GetID()),
                                     Position::After, false));
    EXPECT_EQ(document->GetAt(index + 1)->GetID(), 1029);
    EXPECT_EQ(document->GetAt(index + 1)->GetType(), xtpControlButton);
    EXPECT_EQ(document->GetAt(1)->GetID(), 1501);
}

TEST_F(RibbonPageTest, ASeparatorMovesOnlyOntoAControlThatBeginsNoGroup) {
    CXTPRibbonGroup* window = group(L"Home", L"Window");
    // Controls 2 and 4 begin groups, so Window shows two separators.
    window->GetAt(2)->SetBeginGroup(TRUE);
    window->GetAt(4)->SetBeginGroup(TRUE);
    open();
    const std::string before = definitionOf(ribbon);
    // Before the control that already begins a group: nothing changes.
    EXPECT_FALSE(page->CopyOrMoveItem(separatorItem(), controlItem(window->GetAt(4)->GetID()),
                                      Position::Before, false));
    EXPECT_EQ(definitionOf(ribbon), before);
    // Before another control: the group boundary moves with it.
    ASSERT_TRUE(page->CopyOrMoveItem(separatorItem(), controlItem(window->GetAt(1)->GetID()),
                                     Position::Before, false));
    EXPECT_TRUE(window->GetAt(1)->GetBeginGroup());
    EXPECT_FALSE(window->GetAt(2)->GetBeginGroup());
    EXPECT_TRUE(window->GetAt(4)->GetBeginGroup());
}

TEST_F(RibbonPageTest, RemovingHidesStandardTabsAndGroupsAndDeletesThoseThePersonMade) {
    open();
    CXTPRibbonTab* home = tab(L"Home");
    // Home is made the current tab, so the test can see that hiding it moves the ribbon's
    // selection off it.
    ribbon->SetCurSel(home->GetIndex());
    const int homeIndex = home->GetIndex();
    page->GetRibbonTree().SetFocusedItem(find({L"Home"}));
    // Remove works on the focused item: the standard tab stays on the ribbon as the same object,
    // its box is cleared, and it is marked disabled by the user.
    page->OnRemove();
    auto* own = dynamic_cast<Dravik::UI::RibbonTab*>(home);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->IsDisabledByUser());
    EXPECT_EQ(tab(L"Home"), home) << "a standard tab is only hidden";
    EXPECT_FALSE(find({L"Home"})->IsChecked());
    EXPECT_NE(ribbon->GetCurSel(), homeIndex);

    page->GetRibbonTree().SetFocusedItem(find({L"2D"}));
    // With 2D focused, a new tab is made with the translated new-tab caption and one new group.
    // Removing a tab of that kind deletes it from both the ribbon and the tree.
    page->OnNewTab();
    const std::wstring made = Dravik::I18n::Translate(L"panels.ribbon.new_tab");
    CXTPRibbonTab* user = tab(made.c_str());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->GetGroups()->GetCount(), 1) << "a new tab comes with a new group";
    const int tabs = ribbon->GetTabCount();
    page->GetRibbonTree().SetFocusedItem(find({made.c_str()}));
    page->OnRemove();
    EXPECT_EQ(ribbon->GetTabCount(), tabs - 1);
    EXPECT_EQ(tab(made.c_str()), nullptr);
    EXPECT_EQ(find({made.c_str()}), nullptr);

    auto* settings = dynamic_cast<Dravik::UI::RibbonGroup*>(group(L"Home", L"Settings"));
    page->GetRibbonTree().SetFocusedItem(find({L"Home", L"Settings"}));
    // A standard group is hidden in the same way as a standard tab: it is still found in Home,
    // marked disabled by the user.
    page->OnRemove();
    EXPECT_TRUE(settings->IsDisabledByUser());
    EXPECT_EQ(group(L"Home", L"Settings"), settings);

    // The box shows it again.
    CXTPCoreTreeItem* item = find({L"Home", L"Settings"});
    // Checking the box alone does not change the group; HideOrShow reads the box and clears the
    // mark.
    item->SetChecked(TRUE);
    page->HideOrShow(item);
    EXPECT_FALSE(settings->IsDisabledByUser());
}

TEST_F(RibbonPageTest, FindNextGoesThroughTheMatchesAndStartsAgainAfterTheLast) {
    open();
    // The expected matches are gathered the same way the search is assumed to go: depth first, any
    // caption containing the text, in any case.
    page->SetRibbonSearchText(L"set");
    std::vector<CXTPCoreTreeItem*> matches;
    struct Walk {
        static void run(CXTPCoreTreeItems* items, std::vector<CXTPCoreTreeItem*>& out) {
            for (const auto& item : *items) {
                // The copy is lowered, since MakeLower changes its string in place.
                if (CString(item->GetCaption()).MakeLower().Find(L"set") >= 0)
                    out.push_back(item.get());
                if (item->HasChildren())
                    run(item->GetChildren(), out);
            }
        }
    };
    Walk::run(&ribbonItems(), matches);
    ASSERT_GE(matches.size(), 2u);
    // One round more than there are matches, so the last round wraps to the first. With 3 matches,
    // rounds 0 to 3 focus m0, m1, m2 and then m0 again.
    for (size_t round = 0; round < matches.size() + 1; ++round) {
        page->FindNext();
        EXPECT_EQ(page->GetRibbonTree().GetFocusedItem(), matches[round % matches.size()]) << round;
    }
    // With nothing to find, FindNext leaves the focus where it was.
    page->SetRibbonSearchText(L"no such caption anywhere");
    CXTPCoreTreeItem* focused = page->GetRibbonTree().GetFocusedItem();
    page->FindNext();
    EXPECT_EQ(page->GetRibbonTree().GetFocusedItem(), focused);
}

TEST_F(RibbonPageTest, AStyleTheToolKitLacksChangesNothing) {
    open();
    CXTPControl* control = group(L"Home", L"Document")->GetAt(0);
    // SetControlStyle works on the focused item's control.
    page->GetRibbonTree().SetFocusedItem(controlItem(control->GetID()));
    struct Case {
        UINT id;
        XTPButtonStyle style;
    } const cases[] = {{3402, xtpButtonCaption},
                       {3406, xtpButtonCaption},
                       {3449, xtpButtonCaption},
                       {3405, xtpButtonIconAndCaptionBelow},
                       {3401, xtpButtonAutomatic}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        page->SetControlStyle(c.id);
        EXPECT_EQ(control->GetStyle(), c.style);
    }
}

// The ribbon to a file and back ------------------------------------------------------------------

TEST_F(RibbonPageTest, TheDefaultRibbonSavedAndLoadedIntoAFreshFrameIsTheSame) {
    // Exporting with null writes the whole ribbon; passing a tab writes only that tab, as the next
    // test does.
    open();
    const std::wstring file = pal::path::fromNative(pal::sandbox::root() / "ribbon.xml");
    ASSERT_TRUE(page->ExportFile(file, nullptr));
    const std::string original = definitionOf(ribbon);
    // The page is closed before the fresh frame is made, and make() points the main window at the
    // new frame.
    closePage();

    CMainFrame* fresh = make();
    ASSERT_NE(fresh, nullptr);
    CXTPRibbonBar* freshRibbon = fresh->GetRibbonBar();
    // Without its first tab, the fresh ribbon differs from the original, so the equality after the
    // import shows the import rebuilt it.
    freshRibbon->RemoveTab(0);
    ASSERT_NE(definitionOf(freshRibbon), original);
    open(fresh);
    // An empty string means the import succeeded; failures return an error key, as the bad-file
    // test shows.
    EXPECT_EQ(page->ImportFile(file), L"");
    EXPECT_EQ(definitionOf(freshRibbon), original);
    EXPECT_EQ(page->GetRibbonTree().GetItems()->GetCount(), freshRibbon->GetTabCount());
}

TEST_F(RibbonPageTest, ATabFileIsAddedAtTheEnd) {
    open();
    const std::wstring file = pal::path::fromNative(pal::sandbox::root() / "tab.xml");
    // Only the 2D tab is written. On import it is added after all the tabs while the original 2D
    // stays, so the ribbon then has two tabs named 2D.
    ASSERT_TRUE(page->ExportFile(file, tab(L"2D")));
    const int tabs = ribbon->GetTabCount();
    EXPECT_EQ(page->ImportFile(file), L"");
    ASSERT_EQ(ribbon->GetTabCount(), tabs + 1);
    EXPECT_EQ(ribbon->GetTab(tabs)->GetCaption(), L"2D");
    EXPECT_EQ(ribbon->GetTab(tabs)->GetGroups()->GetCount(), tab(L"2D")->GetGroups()->GetCount());
    EXPECT_EQ(captions(&ribbonItems()).back(), L"2D");
}

// A tab saved while an add-on was loaded names commands the program does not know now: nothing of
// it is lost, and each such command is logged once.
TEST_F(RibbonPageTest, ATabNamingCommandsTheProgramDoesNotKnowKeepsTheirButtonsAndLogsEachOnce) {
    open();
    // The captured warning lines that come from the ribbon import.
    const auto told = [] {
        std::vector<std::string> lines;
        for (const std::string& line : dvlog::test::capturedAt(DVLogWarning))
            if (line.find("Ribbon import") != std::string::npos)
                lines.push_back(line);
        return lines;
    };
    // The program's own ribbon, saved and loaded, names none.
    const std::wstring whole = pal::path::fromNative(pal::sandbox::root() / "whole.xml");
    ASSERT_TRUE(page->ExportFile(whole, nullptr));
    // The capture is cleared before each import, so only that import's lines are counted.
    dvlog::test::clearCapture();
    EXPECT_EQ(page->ImportFile(whole), L"");
    EXPECT_EQ(told(), std::vector<std::string>{});

    dvlog::test::clearCapture();
    const int tabs = ribbon->GetTabCount();
    EXPECT_EQ(page->ImportFile(pal::path::fromNative(frame_test::fixture("ribbon_tab_unknown_commands.xml"))),
              L"");
    ASSERT_EQ(ribbon->GetTabCount(), tabs + 1);
    CXTPRibbonGroup* added = group(L"Add-on", L"Tools of an add-on");
    ASSERT_NE(added, nullptr);
    // The fixture names one command twice. All four buttons are kept, but there are only two log
    // lines, one per unknown id, in the order the ids first appear.
    EXPECT_EQ(ids(added), (std::vector<int>{1019, 45001, 45002, 45001}));
    const std::vector<std::string> lines = told();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("45001"), std::string::npos);
    EXPECT_NE(lines[1].find("45002"), std::string::npos);
}

TEST_F(RibbonPageTest, CancellingEitherDialogChangesNothingAndShowsNothing) {
    open();
    const std::string before = definitionOf(ribbon);
    // Each reply is queued before the call whose dialog it answers. A cancelled file dialog leaves
    // the ribbon unchanged, and no message box is shown.
    answer(IDCANCEL);
    page->Import();
    answer(IDCANCEL);
    page->Export(nullptr);
    EXPECT_EQ(definitionOf(ribbon), before);
    for (const auto& entry : journal("prompt"))
        EXPECT_NE(entry.get("kind"), "MessageBox");
}

// A save that fails at any step of the write leaves the file that was there whole, and through
// the dialog the person is told.
TEST_F(RibbonPageTest, AFailedExportKeepsTheFileThatWasThereWhole) {
    open();
    // Known bytes, read back after every failed export to show that the file was left as it was.
    const std::filesystem::path file = writeFile("kept.xml", "<?xml version=\"1.0\"?><ribbonBar/>");
    const auto contents = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string before = contents();
    struct Case {
        pal::test::WriteStep step;
        int error;
    } const cases[] = {{pal::test::WriteStep::Open, EACCES},
                       {pal::test::WriteStep::Write, EIO},
                       {pal::test::WriteStep::Fsync, EIO},
                       {pal::test::WriteStep::Rename, EXDEV},
                       {pal::test::WriteStep::DiskFull, ENOSPC}};
    // Each row makes one step of the write fail with the given errno. ExportFile must return
    // false, and the failure is cleared right after the call so it affects that export only.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        pal::test::injectWriteFailure(c.step, c.error);
        EXPECT_FALSE(page->ExportFile(pal::path::fromNative(file), nullptr));
        pal::test::clearWriteFailure();
        EXPECT_EQ(contents(), before);
    }
    // Through the dialog, the replies are taken in order: the file name, yes to replace it, and OK
    // for the box that follows. The write still fails, the file keeps its old bytes, and the last
    // box shows the translated export error.
    pal::test::injectWriteFailure(pal::test::WriteStep::Write, EIO);
    answer(pal::path::fromNative(file));
    answer(IDYES); // replace it
    answer(IDOK);
    page->Export(nullptr);
    pal::test::clearWriteFailure();
    EXPECT_EQ(contents(), before);
    std::vector<std::string> boxes;
    for (const auto& entry : journal("prompt"))
        if (entry.get("kind") == "MessageBox")
            boxes.push_back(entry.get("text"));
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(),
              pal::text::toUtf8(Dravik::I18n::Translate(L"panels.ribbon.import_export.errors.export")));
}

TEST_F(RibbonPageTest, ABadFileIsToldAndLeavesTheRibbonAsItWas) {
    open();
    const std::filesystem::path good = pal::sandbox::root() / "good.xml";
    ASSERT_TRUE(page->ExportFile(pal::path::fromNative(good), nullptr));
    std::string whole;
    {
        std::ifstream in(good, std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // 5000 nested pop-ups, each holding a pop-up bar, make 10000 element levels inside one group.
    std::string deep =
        "<?xml version=\"1.0\"?><ribbonBar><ribbonTab caption=\"Deep\"><ribbonGroup caption=\"G\">";
    for (int i = 0; i < 5000; ++i)
        deep += "<popup id=\"1001\"><popupBar>";
    for (int i = 0; i < 5000; ++i)
        deep += "</popupBar></popup>";
    deep += "</ribbonGroup></ribbonTab></ribbonBar>";
    // A comment of 50 MiB (52,428,800 bytes of x) inside an otherwise valid root.
    std::string large = "<?xml version=\"1.0\"?><ribbonBar><!--";
    large.append(50u * 1024u * 1024u, 'x');
    large += "--></ribbonBar>";
    const std::wstring loadKey = L"panels.ribbon.import_export.errors.load_xml";
    const std::wstring rootKey = L"panels.ribbon.import_export.errors.xml_root_element";
    // Each row holds a file's bytes and the error key that ImportFile must return for them. Files
    // that do not parse, including an empty, truncated or oversized one, give the load key. A
    // wrong root, a file nested too deep, or a bare tab element gives the root key. In every row
    // the ribbon stays as it was.
    struct Case {
        const char* name;
        std::string bytes;
        std::wstring key;
    } const cases[] = {
        {"not XML", "this is not a ribbon", loadKey},
        {"empty", "", loadKey},
        {"a tool bar's root", "<?xml version=\"1.0\"?><toolBar id=\"1\"/>", rootKey},
        {"truncated", whole.substr(0, whole.size() / 2), loadKey},
        {"50 MB", large, loadKey},
        {"too deep", deep, rootKey},
        {"a tab that does not load", "<?xml version=\"1.0\"?><ribbonTab/>", rootKey},
    };
    const std::string before = definitionOf(ribbon);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row rewrites the same file in the sandbox.
        const std::filesystem::path file = writeFile("bad.xml", c.bytes);
        EXPECT_EQ(page->ImportFile(pal::path::fromNative(file)), c.key);
        EXPECT_EQ(definitionOf(ribbon), before);
    }
    // Through the dialog the person is told in a box over the page.
    writeFile("bad.xml", "<?xml version=\"1.0\"?><toolBar id=\"1\"/>");
    answer(pal::path::fromNative(pal::sandbox::root() / "bad.xml"));
    answer(IDOK);
    page->Import();
    std::vector<std::string> boxes;
    for (const auto& entry : journal("prompt"))
        if (entry.get("kind") == "MessageBox")
            boxes.push_back(entry.get("text"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], pal::text::toUtf8(Dravik::I18n::Translate(rootKey)));
    EXPECT_EQ(definitionOf(ribbon), before);
}

TEST_F(RibbonPageTest, TheNewButtonIsCaptionedForTheViewAndBothSearchBoxesShowTheirCue) {
    open();
    auto text = [&](int id) {
        CString out;
        page->GetDlgItem(id)->GetWindowText(out);
        return std::wstring(out.GetString());
    };
    // Both empty search boxes show the cue text Search.
    EXPECT_EQ(text(RibbonPropertyPage::kCommandSearch), L"Search");
    EXPECT_EQ(text(RibbonPropertyPage::kRibbonSearch), L"Search");
    const struct {
        int view;
        const wchar_t* caption;
    } cases[] = {
        {RibbonPropertyPage::PopupToolBarsView, L"New &button set"},
        {RibbonPropertyPage::RibbonTabsView, L"New &group"},
        {RibbonPropertyPage::QuickAccessView, L"New &group"},
        {RibbonPropertyPage::ViewToolBarView, L"New &group"},
    };
    for (const auto& c : cases) {
        page->SetView(c.view);
        EXPECT_EQ(text(RibbonPropertyPage::kNewGroup), c.caption) << c.view;
    }
}

TEST_F(RibbonPageTest, ThePopUpToolBarViewListsTheSameSetsWhateverTheRibbonSearchHolds) {
    open();
    // The sets and, under each, its buttons, as one list of lines.
    auto listed = [&] {
        std::vector<std::wstring> lines;
        for (const auto& set : ribbonItems()) {
            lines.emplace_back(set->GetCaption().GetString());
            if (set->HasChildren())
                for (const auto& button : *set->GetChildren())
                    lines.push_back(L"  " + std::wstring(button->GetCaption().GetString()));
        }
        return lines;
    };
    // The listing with no search is taken first and serves as the reference.
    page->SetView(RibbonPropertyPage::PopupToolBarsView);
    const std::vector<std::wstring> plain = listed();
    ASSERT_FALSE(plain.empty());
    // Each search is typed in the tabs view, the view is switched back, and the search is cleared
    // after each round so the next one starts empty.
    for (const wchar_t* search : {L"set", L"no such caption anywhere"}) {
        page->SetView(RibbonPropertyPage::RibbonTabsView);
        page->SetRibbonSearchText(search);
        page->SetView(RibbonPropertyPage::PopupToolBarsView);
        EXPECT_EQ(listed(), plain) << search;
        page->SetRibbonSearchText(L"");
    }
}

TEST_F(RibbonPageTest, TheTreesFlagCommandTogglesAddBaseOnASetAndShowInPanelOnAButton) {
    open();
    page->SetView(RibbonPropertyPage::PopupToolBarsView);
    auto sets = [] {
        std::vector<Dravik::UI::PopupToolBar::ButtonSet> out;
        Dravik::UI::PopupToolBarEditor::instance().EnumerateSets(
            [&](const Dravik::UI::PopupToolBar::ButtonSet& set) { out.push_back(set); });
        return out;
    };
    // The first top-level set that has buttons, and its first button.
    CXTPCoreTreeItem* setItem = nullptr;
    for (const auto& item : ribbonItems())
        if (item->HasChildren() && setItem == nullptr)
            setItem = item.get();
    ASSERT_NE(setItem, nullptr) << "a set with buttons";
    CXTPCoreTreeItem* buttonItem = setItem->GetChildren()->begin()->get();
    // Each row names an item and the change one toggle should make to its set in the editor. For a
    // set it flips bit 0 of the flags; for a button it flips the show-in-panel of the set's first
    // button.
    const struct {
        const char* what;
        CXTPCoreTreeItem* item;
        // What one toggle changes in the editor's set of the item.
        std::function<void(Dravik::UI::PopupToolBar::ButtonSet&)> change;
    } cases[] = {
        {"set", setItem, [](auto& set) { set.flags ^= 1u; }},
        {"button", buttonItem,
         [](auto& set) { set.buttons.front().showInPanel = !set.buttons.front().showInPanel; }},
    };
    for (const auto& c : cases) {
        const std::vector<Dravik::UI::PopupToolBar::ButtonSet> before = sets();
        page->GetRibbonTree().SetFocusedItem(c.item);
        // The flag command, sent to the tree as WM_COMMAND for the focused item.
        page->GetRibbonTree().SendMessage(WM_COMMAND, 3968, 0);
        std::vector<Dravik::UI::PopupToolBar::ButtonSet> after = sets();
        ASSERT_EQ(after.size(), before.size()) << c.what;
        int changed = 0;
        // Only bit 0 of the flags and the button list are compared. Exactly one set may differ,
        // and it must differ by the row's change alone.
        for (size_t i = 0; i < before.size(); ++i)
            if (after[i].buttons != before[i].buttons || (after[i].flags & 1u) != (before[i].flags & 1u)) {
                ++changed;
                Dravik::UI::PopupToolBar::ButtonSet expected = before[i];
                c.change(expected);
                EXPECT_EQ(after[i].flags & 1u, expected.flags & 1u) << c.what;
                EXPECT_EQ(after[i].buttons, expected.buttons) << c.what;
            }
        EXPECT_EQ(changed, 1) << c.what << ": the set of the item, and it alone";
        // Toggled again, all is as it was.
        page->GetRibbonTree().SetFocusedItem(c.item);
        page->GetRibbonTree().SendMessage(WM_COMMAND, 3968, 0);
        after = sets();
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(after[i].flags & 1u, before[i].flags & 1u) << c.what;
            EXPECT_EQ(after[i].buttons, before[i].buttons) << c.what;
        }
    }
}

TEST_F(RibbonPageTest, AnEmptyCaptionIsAskedOfTheCommandsOwnUpdateOnlyInItsRange) {
    CXTPRibbonGroup* document = group(L"Home", L"Document");
    ASSERT_NE(document, nullptr);
    // A captureless lambda; the unary plus turns it into the function pointer the command takes.
    auto captioning = [](CCmdUI* update) { update->SetText(L"Measured length"); };
    const struct {
        unsigned id;
        bool updates;
        const wchar_t* shown;
    } cases[] = {
        {7221, true, L"Measured length"},
        {7300, true, L"Measured length"},
        {7260, false, L""}, // no update of its own: nothing to ask
        {7220, true, L""},  // below the range: its update is not asked
        {7301, true, L""},  // above it
    };
    for (const auto& c : cases) {
        // Each control is added with an empty caption, so any text the tree shows can only come
        // from the command's update.
        document->Add(xtpControlButton, static_cast<int>(c.id), L"");
        DVCommandContainer::Instance().RegisterCommand(
            new DVSystemCommand(c.id, L"", nullptr, c.updates ? +captioning : nullptr, DVCommandFlags{}),
            c.id);
    }
    open();
    for (const auto& c : cases) {
        CXTPCoreTreeItem* item = controlItem(static_cast<int>(c.id));
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(std::wstring(item->GetCaption().GetString()), c.shown) << c.id;
    }
}

TEST_F(RibbonPageTest, ACommandCopiedIntoASetShowsAsOneOfTheSetsButtons) {
    open();
    // Data 0 fills the command tree with the first menu's commands, and the tree stays filled
    // after the switch to the pop-up tool-bar view.
    showCategory(0);
    page->SetView(RibbonPropertyPage::PopupToolBarsView);
    CXTPCoreTreeItem* set = ribbonItems().begin()->get();
    ASSERT_NE(set, nullptr);
    // The first command of the tree that a set takes.
    CXTPCoreTreeItem* copied = first(page->GetCommandTree().GetItems(), [&](CXTPCoreTreeItem* item) {
        return page->CopyOrMoveItem(item, set, RibbonPropertyPage::Into, true);
    });
    ASSERT_NE(copied, nullptr) << "no command went into the set";
    CXTPCoreTreeItem* placed = page->GetRibbonTree().GetFocusedItem();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetParentItem(), set);
    const int id = placed->GetIconId();
    EXPECT_EQ(id, copied->GetIconId()) << "the command's icon";
    // The button's caption is the one the pop-up tool bar gives its id, not the command tree's.
    EXPECT_EQ(std::wstring(placed->GetCaption().GetString()),
              std::wstring(Dravik::UI::PopupToolBarButtonCaption(id, frame->GetPopupToolbar()).GetString()));
    // It is a button of the set: the flag command turns its show-in-panel off in the editor.
    auto showInPanel = [&]() -> std::optional<bool> {
        std::optional<bool> shown;
        Dravik::UI::PopupToolBarEditor::instance().EnumerateSets(
            [&](const Dravik::UI::PopupToolBar::ButtonSet& s) {
                for (const auto& button : s.buttons)
                    if (button.id == id)
                        shown = button.showInPanel;
            });
        return shown;
    };
    ASSERT_EQ(showInPanel(), std::optional<bool>(true));
    page->GetRibbonTree().SendMessage(WM_COMMAND, 3968, 0);
    EXPECT_EQ(showInPanel(), std::optional<bool>(false));
}

// A set holds a command once: copied again, or dropped elsewhere in the set, the command shows
// once, where the editor keeps it.
TEST_F(RibbonPageTest, ACommandCopiedTwiceIntoASetShowsOnceWhereTheSetHoldsIt) {
    open();
    showCategory(0);
    page->SetView(RibbonPropertyPage::PopupToolBarsView);
    CXTPCoreTreeItem* set = nullptr;
    // The first set that shows at least two buttons, so that first and last differ.
    for (const auto& item : ribbonItems())
        if (set == nullptr && item->HasChildren() && item->GetChildren()->GetCount() >= 2)
            set = item.get();
    ASSERT_NE(set, nullptr) << "a set with two buttons";
    const CString setCaption = set->GetCaption();
    const auto shown = [&] {
        std::vector<int> ids;
        for (const auto& button : *set->GetChildren())
            ids.push_back(button->GetIconId());
        return ids;
    };
    // The editor's buttons of the set with the same caption. Buttons with no caption are skipped,
    // which makes this comparable with what the tree shows.
    const auto held = [&] {
        std::vector<int> ids;
        Dravik::UI::PopupToolBarEditor::instance().EnumerateSets([&](const auto& s) {
            if (Dravik::UI::PopupToolBarSetCaption({s.viewType, s.objectType, s.objectSubType, s.flags}) ==
                setCaption)
                for (const auto& button : s.buttons)
                    if (!Dravik::UI::PopupToolBarButtonCaption(button.id, frame->GetPopupToolbar()).IsEmpty())
                        ids.push_back(button.id);
        });
        return ids;
    };
    const std::vector<int> before = shown();
    ASSERT_EQ(before, held());
    // A command of the tree the set does not hold yet, copied in once.
    CXTPCoreTreeItem* command = first(page->GetCommandTree().GetItems(), [&](CXTPCoreTreeItem* item) {
        const std::vector<int> ids = shown();
        return std::find(ids.begin(), ids.end(), item->GetIconId()) == ids.end() &&
               page->CopyOrMoveItem(item, set, RibbonPropertyPage::Into, true);
    });
    ASSERT_NE(command, nullptr) << "no command went into the set";
    const int id = command->GetIconId();
    struct Case {
        const char* what;
        std::function<bool()> act;
        bool first; // the command's button leads the set afterwards
    };
    // After each row the command shows once, in the same order as the editor holds. The row's flag
    // says whether it then leads the set: copied Into again it does not, copied before the first
    // button it moves to the front, and copied after the last it does not lead.
    const Case cases[] = {
        {"copied into the set again",
         [&] { return page->CopyOrMoveItem(command, set, RibbonPropertyPage::Into, true); }, false},
        {"copied before the set's first button",
         [&] {
             return page->CopyOrMoveItem(command, set->GetChildren()->begin()->get(),
                                         RibbonPropertyPage::Before, true);
         },
         true},
        {"copied after the set's last button",
         [&] {
             return page->CopyOrMoveItem(command, set->GetChildren()->GetLastItem(),
                                         RibbonPropertyPage::After, true);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.act());
        const std::vector<int> ids = shown();
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1);
        EXPECT_EQ(ids, held());
        EXPECT_EQ(ids.front() == id, c.first);
        EXPECT_EQ(page->GetRibbonTree().GetFocusedItem()->GetIconId(), id)
            << "the command's button is focused";
    }
    // The focused item is the command's button, as the last row checked, so Remove takes it out of
    // the set, and both the tree and the editor are back to the start.
    page->OnRemove();
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(held(), before);
}

// Grown, the page gives the trees the room; the buttons under the ribbon tree stay their size at
// its foot, and Add stays its size half-way down between the trees.
TEST_F(RibbonPageTest, TheGrownPageGivesTheTreesTheRoom) {
    open();
    // A control's rectangle in the page's client coordinates.
    const auto rectOf = [&](UINT id) {
        CRect r;
        page->GetDlgItem(id)->GetWindowRect(&r);
        page->ScreenToClient(&r);
        return r;
    };
    CRect page0;
    page->GetClientRect(&page0);
    const CRect tree0 = rectOf(RibbonPropertyPage::kRibbonTree),
                newTab0 = rectOf(RibbonPropertyPage::kNewTab), add0 = rectOf(RibbonPropertyPage::kAdd);
    EXPECT_TRUE(pal::test::keepSnapshot(page->m_hWnd, "ribbon-page-small"));
    constexpr int grow = 200;
    // Grown by 200 each way. The ribbon tree takes all 200 of the height, New tab keeps its height
    // and moves down 200, and Add keeps its size and moves 100 right and 100 down.
    page->SetWindowPos(nullptr, 0, 0, page0.Width() + grow, page0.Height() + grow, SWP_NOMOVE | SWP_NOZORDER);
    pal::test::pump();
    // Repainted with its children before the rectangles are read and the snapshot is taken.
    page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const CRect tree1 = rectOf(RibbonPropertyPage::kRibbonTree),
                newTab1 = rectOf(RibbonPropertyPage::kNewTab), add1 = rectOf(RibbonPropertyPage::kAdd);
    EXPECT_EQ(tree1.Height(), tree0.Height() + grow);
    EXPECT_EQ(newTab1.Height(), newTab0.Height());
    EXPECT_EQ(newTab1.top, newTab0.top + grow);
    EXPECT_EQ(add1.Size(), add0.Size());
    EXPECT_EQ(add1.left, add0.left + grow / 2);
    EXPECT_EQ(add1.top, add0.top + grow / 2);
    EXPECT_TRUE(pal::test::keepSnapshot(page->m_hWnd, "ribbon-page-grown"));
}

// The view tool-bar view lists the frame's frameless view bar, which the bundled state fills; a
// command copied onto it shows in every view until a view type of its menu is toggled off.
TEST_F(RibbonPageTest, TheViewToolBarViewCopiesShowEverywhereAndTheMenuTogglesOneViewType) {
    Dravik::UI::FramelessToolBar* bar = frame->GetFramelessViewToolBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetControls()->FindControl(1254), nullptr) << "the bundled state's view commands";
    registerCommand(1501, L"Bracket tool");
    open();
    page->SetView(3);
    // The tree lists the bar's controls; 1254 is one that the bundled state puts there.
    CXTPCoreTreeItem* screen =
        first(&ribbonItems(), [](CXTPCoreTreeItem* item) { return item->GetIconId() == 1254; });
    ASSERT_NE(screen, nullptr) << "the tree lists the bar's controls";
    showCategory(-1);
    // Copied after an existing control, the new control carries every view-type bit of the mask.
    ASSERT_TRUE(page->CopyOrMoveItem(commandItem(L"Bracket tool"), screen, Position::After, true));
    CXTPControl* copied = bar->GetControls()->FindControl(1501);
    ASSERT_NE(copied, nullptr);
    constexpr DWORD kEveryView = 0x7F000;
    EXPECT_EQ(copied->GetFlags() & kEveryView, kEveryView);
    struct Step {
        UINT command;
        DWORD types;
    };
    // Each row toggles one view type and gives the bits expected afterwards. 0x7F000 without
    // 0x1000 is 0x7E000, then 0x3E000 after the second row, and 0x3F000 once the first type is
    // toggled back on.
    const Step steps[] = {
        {9334, kEveryView & ~0x1000u},  // 2D views off
        {9340, kEveryView & ~0x41000u}, // photo views off too
        {9334, kEveryView & ~0x40000u}, // 2D views on again
    };
    for (const Step& step : steps) {
        page->ToggleViewType(step.command);
        EXPECT_EQ(copied->GetFlags() & kEveryView, step.types) << step.command;
    }
    // The state keeps what the menu left: the bar saved and loaded into a fresh frame.
    XML::Document saved;
    // The saved main window must hold a frameless tool-bar child.
    frame->SaveXmlState(saved.resetRoot(L"mainWindow"));
    const XML::Node element = saved.root().child(L"framelessToolBar");
    ASSERT_TRUE(element) << "the state keeps the frame's view tool bar";
    // A copy of the default state whose frameless tool bar is replaced by the one just saved.
    MainFrameState state = *app->defaults;
    state.framelessToolBar.emplace();
    ASSERT_TRUE(state.framelessToolBar->load(element, XML::FormatVersion, true));
    // The frame built from it keeps the flags the menu left on the copied control, 0x3F000. A
    // control whose saved state holds no view types of its own reports the whole mask.
    CMainFrame* again = CMainFrame::Create(state, false, true);
    ASSERT_NE(again, nullptr);
    CXTPControl* loaded = again->GetFramelessViewToolBar()->GetControls()->FindControl(1501);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetFlags() & kEveryView, kEveryView & ~0x40000u);
    EXPECT_EQ(again->GetFramelessViewToolBar()->GetControls()->FindControl(1254)->GetFlags() & kEveryView,
              kEveryView)
        << "a control of no view types of its own shows in every view";
}

TEST_F(RibbonPageTest, SnapshotsOfThePageInEachView) {
    // A selection given when the page opens focuses the item of that group in the ribbon tree.
    RibbonPropertyPage::Selection selection;
    selection.kind = 2;
    selection.item = group(L"Home", L"Window");
    open(nullptr, &selection);
    EXPECT_EQ(page->GetRibbonTree().GetFocusedItem(), find({L"Home", L"Window"}));
    showCategory(0);
    const char* names[] = {"ribbon-page-tabs", "ribbon-page-quick-access", "ribbon-page-popup-bars",
                           "ribbon-page-view-tool-bar"};
    // Each view is set and read back, then pumped and repainted with its children before its
    // snapshot is kept under the name at the same index.
    for (int view = 0; view < 4; ++view) {
        page->SetView(view);
        EXPECT_EQ(page->GetView(), view);
        pal::test::pump();
        page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_TRUE(pal::test::keepSnapshot(page->m_hWnd, names[view])) << names[view];
    }
}

} // namespace
