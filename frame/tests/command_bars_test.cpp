// The main frame's command bars on a live frame: the menu bar and the ribbon by mode, the
// tool-bar list popup, and the buttons of split-button popups.
#include "frame/CommandBars.h"
#include "frame/CommandPopups.h"
#include "frame/ControlFactory.h"
#include "frame/FixedToolBars.h"

#include "DravikUI/CommandBarHelpers.h"
#include "DravikUI/PopupControls.h"
#include "DravikUI/ToolBars.h"
#include "DravikUI/XML.h"
#include "frame/TabToolBar.h"
#include "frame/TabbedMainToolBarAdapter.h"
#include "panels/SysPanelControls.h"
#include "xtp/PropExchange.h"

#include "win/user/menu.h"

#include "XTToolkitPro.h"
#include "afxwin.h"
#include "pal/test/mfc_app.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"
#include "pal/text.h"
#include "xtp/PropExchange.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A live MDI frame whose command bars are CDVRibbonCommandBars. Every command id from 1 to 60000
// is recorded in arrival order and enabled, so tests can check which commands reached the frame
// and when.
class Frame : public CXTPMDIFrameWnd {
public:
    std::vector<UINT> commands;
    int OnCreate(LPCREATESTRUCTW lpcs) {
        // Returning -1 aborts creation of the window, so a frame without its command bars never
        // comes up.
        if (CXTPMDIFrameWnd::OnCreate(lpcs) == -1 || !InitCommandBars(RUNTIME_CLASS(CDVRibbonCommandBars)))
            return -1;
        return 0;
    }
    void OnAnyCommand(UINT id) { commands.push_back(id); }
    void OnUpdateAny(CCmdUI* ui) { ui->Enable(TRUE); }
    CDVRibbonCommandBars* bars() const { return static_cast<CDVRibbonCommandBars*>(GetCommandBars()); }

protected:
    // Left empty so the frame object, a member of the App, is not deleted when its window goes.
    void PostNcDestroy() override {}
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Frame, CXTPMDIFrameWnd)
ON_WM_CREATE()
ON_COMMAND_RANGE(1, 60000, &Frame::OnAnyCommand)
ON_UPDATE_COMMAND_UI_RANGE(1, 60000, &Frame::OnUpdateAny)
END_MESSAGE_MAP()

using App = pal::test::OneFrameApp<Frame>;

class CommandBarsTest : public pal::test::SandboxTest {
protected:
    // Each test gets a freshly started app with its frame; init must succeed before any bar is
    // touched.
    void SetUp() override {
        SandboxTest::SetUp();
        run = std::make_unique<pal::test::AppRun>(app);
        ASSERT_TRUE(run->init());
    }
    void TearDown() override {
        // Cleared first, so a list-menu source set by one test cannot answer in the next.
        SetToolBarListMenuSource(nullptr);
        run.reset();
        pal::test::resetUserState();
        SandboxTest::TearDown();
    }
    CDVRibbonCommandBars* bars() { return app.frame.bars(); }
    static void snapshot(HWND hwnd, const std::string& name) {
        ASSERT_TRUE(pal::test::keepSnapshot(hwnd, name));
    }
    // The buttons of a popup run while it is open, as a person chooses them.
    void open(CXTPToolBar* bar, CXTPControlPopup* popup) {
        // The layout is recalculated and messages pumped so the bar has a placed window before it
        // starts tracking.
        bars()->RecalcFrameLayout();
        run->pump();
        bar->SetTrackingMode(TRUE, FALSE);
        ASSERT_TRUE(popup->OnSetPopup(TRUE));
        // The popup must hang under this bar, so commands chosen in it are routed through the bar.
        ASSERT_EQ(popup->GetCommandBar()->GetRootParent(), bar);
    }
    CXTPToolBar* addBar(const wchar_t* title, UINT id) {
        CXTPToolBar* bar = bars()->Add(title, xtpBarTop, RUNTIME_CLASS(CDVToolBar));
        bar->SetBarID(id);
        return bar;
    }

    App app{L"Bars", CRect(40, 40, 900, 400)};
    std::unique_ptr<pal::test::AppRun> run;
};

TEST_F(CommandBarsTest, RibbonModeSwitchesBetweenMenuBarAndRibbon) {
    CDVRibbonCommandBars* set = bars();
    // A new set starts with the menu bar, not the ribbon.
    EXPECT_FALSE(set->IsRibbonMode());
    CXTPMenuBar* menu = set->GetMainMenuBar();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(set->GetMainMenuBar(), menu);
    EXPECT_EQ(set->GetMenuBar(), menu);
    EXPECT_EQ(menu->GetBarID(), 1u);
    EXPECT_TRUE(Dravik::UI::IsFixable(menu));
    EXPECT_FALSE(menu->IsCustomizable());

    // In ribbon mode the ribbon stands in as the menu bar, and the tool-bar context menu is turned
    // off; neither bar appears in the tool-bar list.
    set->SetRibbonMode(true);
    CXTPRibbonBar* ribbon = set->GetRibbonBar();
    ASSERT_NE(ribbon, nullptr);
    EXPECT_EQ(set->GetMenuBar(), ribbon);
    EXPECT_TRUE(ribbon->IsVisible());
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_FALSE(menu->IsContextMenuPresent());
    EXPECT_FALSE(set->IsToolBarContextMenuEnabled());
    EXPECT_TRUE(set->GetCommandBarsOptions()->bShowRibbon);
    EXPECT_FALSE(IsToolBarListed(set, ribbon));
    EXPECT_FALSE(IsToolBarListed(set, menu));

    set->SetRibbonMode(false);
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_TRUE(menu->IsContextMenuPresent());
    EXPECT_FALSE(ribbon->IsVisible());
    EXPECT_TRUE(set->IsToolBarContextMenuEnabled());
    EXPECT_FALSE(set->GetCommandBarsOptions()->bShowRibbon);

    // After the tool kit drops the menu bar, GetMainMenuBar makes a new one; the loop checks that
    // only one such bar is in the set.
    set->Remove(menu); // forgotten when the tool kit removes it, made anew when asked
    CXTPMenuBar* again = set->GetMainMenuBar();
    ASSERT_NE(again, nullptr);
    int menuBars = 0;
    for (int i = 0; i < set->GetCount(); ++i)
        menuBars += set->GetAt(i) == again ? 1 : 0;
    EXPECT_EQ(menuBars, 1);
}

TEST_F(CommandBarsTest, TheListPopupListsBarsByGroupAndTitle) {
    addBar(L"B", 59392);
    addBar(L"A", 59393);
    CXTPToolBar* hidden = addBar(L"C", 59394);
    hidden->SetVisible(FALSE);
    // The untitled bar is left out of the list, so three entries are expected, not four.
    addBar(L"", 59395);
    // Makes sure the menu bar exists; it is never listed.
    bars()->GetMainMenuBar();
    // Stands in for menu resource 1100: a View menu with the tool-bar submenu, the two PDM toggles
    // 787 and 819, and the pane toggle 781.
    SetToolBarListMenuSource([](UINT id) -> HMENU {
        EXPECT_EQ(id, 1100u);
        HMENU menu = CreatePopupMenu();
        HMENU outer = CreatePopupMenu();
        HMENU list = CreatePopupMenu();
        AppendMenuW(list, MF_STRING, 1, L"placeholder");
        AppendMenuW(outer, MF_POPUP, reinterpret_cast<UINT_PTR>(list), L"Tool bars");
        AppendMenuW(outer, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(outer, MF_STRING, 787, L"Archives");
        AppendMenuW(outer, MF_STRING, 819, L"PDM pane");
        AppendMenuW(outer, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(outer, MF_STRING, 781, L"Properties");
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(outer), L"View");
        return menu;
    });
    CXTPPopupBar* popup = bars()->GetToolbarsPopup();
    ASSERT_NE(popup, nullptr);
    const auto& list = bars()->GetToolBarList();
    // Entries are sorted by title, so A, added second, comes first, and the hidden C is still
    // listed with visible false.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].title, L"A");
    EXPECT_EQ(list[1].title, L"B");
    EXPECT_EQ(list[2].title, L"C");
    EXPECT_FALSE(list[2].visible);
    // List commands count from 700 in list order: 700 is A with bar id 59393, 701 is B and 702 is
    // C; 703 lies past the three entries and gives 0.
    EXPECT_EQ(bars()->GetListedBarId(700), 59393u);
    EXPECT_EQ(bars()->GetListedBarId(703), 0u);

    // The work mix is off: the PDM toggles are gone, the pane toggle stays and keeps the popup open.
    ASSERT_EQ(popup->GetControls()->GetCount(), 2);
    auto* sub = dynamic_cast<CXTPControlPopup*>(popup->GetControls()->GetAt(0));
    ASSERT_TRUE(sub != nullptr && sub->GetCommandBar() != nullptr);
    // One button per listed bar, each a caption-only button that leaves the menu open when
    // clicked.
    EXPECT_EQ(sub->GetCommandBar()->GetControls()->GetCount(), 3);
    CXTPControl* first = sub->GetCommandBar()->GetControls()->GetAt(0);
    EXPECT_EQ(first->GetID(), 700);
    EXPECT_FALSE(first->GetCloseSubMenuOnClick());
    EXPECT_EQ(first->GetStyle(), xtpButtonCaption);
    CXTPControl* pane = popup->GetControls()->GetAt(1);
    EXPECT_EQ(pane->GetID(), 781);
    EXPECT_FALSE(pane->GetCloseSubMenuOnClick());

    // When tracking ends the list is emptied, so ids from 700 up no longer name a bar.
    bars()->OnTrackingModeChanged(popup, FALSE);
    EXPECT_TRUE(bars()->GetToolBarList().empty());
    popup->InternalRelease();
}

TEST_F(CommandBarsTest, ADeferredCommandIsPostedToTheFrame) {
    CXTPToolBar* bar = addBar(L"View", 59392);
    auto* popup = static_cast<CXTPControlPopup*>(bar->GetControls()->Add(xtpControlButtonPopup, 1340));
    popup->SetCommandBar(CXTPPopupBar::CreatePopupBar(bars()));
    // The reference from CreatePopupBar is dropped; from here the popup keeps its bar.
    popup->GetCommandBar()->InternalRelease();
    CXTPControl* button = popup->GetCommandBar()->GetControls()->Add(new CDVControlButton, 1273);
    app.frame.commands.clear();
    button->OnExecute();
    // The command is posted rather than sent, so it only reaches the frame once messages are
    // pumped.
    EXPECT_TRUE(app.frame.commands.empty()); // not run in place
    run->pump();
    EXPECT_EQ(app.frame.commands, std::vector<UINT>{1273});
}

// Choosing an item of a split popup runs it, and the split takes its id, and its caption and
// tooltip without the accelerator part: the "(&A)" is cut off.
TEST_F(CommandBarsTest, ASplitButtonTakesTheLastChosenCommand) {
    CXTPToolBar* bar = addBar(L"Draw", 59392);
    auto* split = static_cast<CXTPControlPopup*>(bar->GetControls()->Add(xtpControlSplitButtonPopup, 1404));
    split->SetCommandBar(CXTPPopupBar::CreatePopupBar(bars()));
    split->GetCommandBar()->InternalRelease();
    CXTPControls* items = split->GetCommandBar()->GetControls();
    items->Add(new CDVControlButton, 1404)->SetCaption(L"&Line");
    CXTPControl* arc = items->Add(new CDVControlButton, 2980);
    arc->SetCaption(L"Дуга (&A)");
    open(bar, split);
    app.frame.commands.clear();
    arc->OnExecute();
    EXPECT_EQ(app.frame.commands, std::vector<UINT>{2980});
    EXPECT_EQ(split->GetID(), 2980);
    EXPECT_EQ(std::wstring(split->GetCaption().GetString()), L"Дуга");
    EXPECT_EQ(std::wstring(split->GetTooltip().GetString()), L"Дуга");
}

// The bar holds 1001, the split popup 1308 and 1002; the popup lists 1308, 1468 and 1472 and then
// the expand button.
TEST_F(CommandBarsTest, TheExpandButtonPutsThePopupsCommandsOnTheBar) {
    CXTPToolBar* bar = addBar(L"Draw", 59392);
    bar->GetControls()->Add(xtpControlButton, 1001);
    auto* popup = static_cast<CXTPControlPopup*>(bar->GetControls()->Add(xtpControlSplitButtonPopup, 1308));
    popup->SetCommandBar(CXTPPopupBar::CreatePopupBar(bars()));
    popup->GetCommandBar()->InternalRelease();
    bar->GetControls()->Add(xtpControlButton, 1002);
    CXTPControls* items = popup->GetCommandBar()->GetControls();
    for (const int id : {1308, 1468, 1472})
        items->Add(new CDVControlButton, id)->SetCaption((L"&Command " + std::to_wstring(id)).c_str());
    CXTPControl* expand = items->Add(new CDVControlButton, CDVControlButton::kExpandId);
    open(bar, popup);
    expand->OnExecute();

    std::vector<int> ids;
    std::vector<bool> groups;
    for (int i = 0; i < bar->GetControls()->GetCount(); ++i) {
        ids.push_back(bar->GetControls()->GetAt(i)->GetID());
        groups.push_back(bar->GetControls()->GetAt(i)->GetBeginGroup() != FALSE);
    }
    // The popup is replaced in place by its three commands, without the expand button; the first
    // of them and 1002 after them begin groups, so the expanded commands stand in a group of their
    // own.
    EXPECT_EQ(ids, (std::vector<int>{1001, 1308, 1468, 1472, 1002}));
    EXPECT_EQ(groups, (std::vector<bool>{false, true, false, false, true}));
    // Tooltips come from the captions without the accelerator mark.
    EXPECT_EQ(std::wstring(bar->GetControls()->GetAt(2)->GetTooltip().GetString()), L"Command 1468");
    EXPECT_NE(dynamic_cast<CDVControlButton*>(bar->GetControls()->GetAt(1)), nullptr);

    // The bar as a person sees it: the three commands in their own group where the popup was.
    for (int i = 0; i < bar->GetControls()->GetCount(); ++i) {
        CXTPControl* control = bar->GetControls()->GetAt(i);
        control->SetCaption((L"Command " + std::to_wstring(control->GetID())).c_str());
        control->SetStyle(xtpButtonCaption);
    }
    bars()->RecalcFrameLayout();
    run->pump();
    snapshot(app.frame.GetSafeHwnd(), "frame_expanded_popup");
}

// A split popup filed under the Draw tab; once expanded, each of its buttons must carry the Draw
// category, show its icon over the caption and be visible, so it stays on that tab.
TEST_F(CommandBarsTest, ExpandedButtonsJoinTheCurrentTab) {
    auto* bar = static_cast<CDVTabToolBar*>(bars()->Add(L"Modes", xtpBarTop, RUNTIME_CLASS(CDVTabToolBar)));
    const UINT ids[] = {1001};
    bar->AddTab(L"Draw", ids, 1, Dravik::UniqueIdentifier{}, L"", std::nullopt, true, false);
    bar->SetShowPrompts(true);
    auto* popup = static_cast<CXTPControlPopup*>(bar->GetControls()->Add(xtpControlSplitButtonPopup, 1308));
    popup->SetCategory(L"Draw");
    popup->SetCommandBar(CXTPPopupBar::CreatePopupBar(bars()));
    popup->GetCommandBar()->InternalRelease();
    CXTPControls* items = popup->GetCommandBar()->GetControls();
    for (const int id : {1308, 1468})
        items->Add(new CDVControlButton, id)->SetCaption((L"Command " + std::to_wstring(id)).c_str());
    CXTPControl* expand = items->Add(new CDVControlButton, CDVControlButton::kExpandId);
    // The tabs are updated before opening so the popup itself counts as part of Draw.
    bar->UpdateTabs();
    open(bar, popup);
    expand->OnExecute();

    for (const int id : {1308, 1468}) {
        CXTPControl* button = bar->GetControls()->FindControl(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->GetCategory(), L"Draw") << id;
        EXPECT_EQ(button->GetStyle(), xtpButtonIconAndCaptionBelow) << id;
        EXPECT_TRUE(button->IsVisible()) << id;
    }
}

TEST_F(CommandBarsTest, TheGripperMenuFixesTheBar) {
    // The gripper lies across a horizontal bar's start and along a vertical bar's top.
    CXTPToolBar* side = addBar(L"Side", 59393);
    side->GetControls()->Add(xtpControlButton, 1002);
    side->SetPosition(xtpBarLeft);
    CXTPToolBar* bar = addBar(L"Draw", 59392);
    bar->GetControls()->Add(xtpControlButton, 1001);
    bars()->RecalcFrameLayout();
    run->pump();
    struct Case {
        CXTPToolBar* bar;
        bool vertical;
    };
    // The same gripper checks run for the top bar and the left bar; at() maps a distance along the
    // bar and a distance across it to screen coordinates for either direction.
    for (const Case& c : {Case{bar, false}, Case{side, true}}) {
        SCOPED_TRACE(c.vertical ? "vertical" : "horizontal");
        CRect window;
        ::GetWindowRect(c.bar->GetSafeHwnd(), &window);
        const CRect gripper = c.bar->GetGripperRect();
        // For a horizontal bar the gripper's depth is its width. If it were 8 pixels wide, at(7,
        // thickness - 1) would lie on it and at(12, 2) would not.
        const int depth = c.vertical ? gripper.Height() : gripper.Width();
        ASSERT_GT(depth, 0);
        // Along the bar's length from its start, across its whole thickness.
        const auto at = [&](int along, int across) {
            return c.vertical ? CPoint(window.left + across, window.top + along)
                              : CPoint(window.left + along, window.top + across);
        };
        const int thickness = c.vertical ? window.Width() : window.Height();
        EXPECT_TRUE(CDVCommandBars::IsOnGripper(c.bar, at(1, 2)));
        EXPECT_TRUE(CDVCommandBars::IsOnGripper(c.bar, at(depth - 1, thickness - 1)));
        EXPECT_FALSE(CDVCommandBars::IsOnGripper(c.bar, at(depth + 4, 2)));
        // One pixel past the bar's thickness is outside the bar, even within the gripper's depth.
        EXPECT_FALSE(CDVCommandBars::IsOnGripper(c.bar, at(1, thickness + 1))) << "beside the bar";
    }
    CRect window;
    ::GetWindowRect(bar->GetSafeHwnd(), &window);

    // The fix menu holds one toggle, unchecked while the bar is free and updated by hand rather
    // than through command UI.
    CXTPPopupBar* menu = bars()->CreateFixMenu(bar);
    ASSERT_EQ(menu->GetControls()->GetCount(), 1);
    CXTPControl* toggle = menu->GetControls()->GetAt(0);
    EXPECT_FALSE(toggle->GetChecked());
    EXPECT_NE(toggle->GetFlags() & xtpFlagManualUpdate, 0u);
    toggle->OnExecute();
    EXPECT_TRUE(Dravik::UI::IsFixed(bar));
    menu->InternalRelease();

    // A new menu made for the now-fixed bar shows the toggle checked.
    CXTPPopupBar* again = bars()->CreateFixMenu(bar);
    EXPECT_TRUE(again->GetControls()->GetAt(0)->GetChecked());
    again->InternalRelease();
    // A fixed bar shows no gripper, so its menu is the tool kit's there.
    EXPECT_FALSE(CDVCommandBars::IsOnGripper(bar, CPoint(window.left + 1, window.top + 2)));
}

// Builds the controls of a Draw tab from TabCommandIds, where a 0 marks a group break: it is
// skipped, and the next command begins a group. A sequence 1300, 0, 1301 would give 1300 without a
// group and 1301 with one.
std::vector<TabControl> drawTab(const wchar_t* caption = L"Draw") {
    std::vector<TabControl> controls;
    const UINT ids[] = {1300, 1301};
    bool group = false;
    for (const UINT id : TabCommandIds(ids, true)) {
        if (id == 0) {
            group = true;
            continue;
        }
        controls.push_back({static_cast<int>(id), caption, group});
        group = false;
    }
    return controls;
}

std::vector<int> buttonIds(CXTPCommandBar* bar) {
    std::vector<int> ids;
    for (int i = 0; i < bar->GetControls()->GetCount(); ++i)
        ids.push_back(bar->GetControls()->GetAt(i)->GetID());
    return ids;
}

TEST_F(CommandBarsTest, ATabBecomesAToolBar) {
    // With IDNO as the reply, the new bar holds only the tab's commands. It takes 59392, the first
    // free custom id.
    answer(IDNO);
    ASSERT_TRUE(CreateToolBarFromTab(bars(), drawTab(), L"Draw"));
    CXTPToolBar* bar = bars()->GetToolBar(59392);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(std::wstring(bar->GetTitle().GetString()), L"Draw");
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(buttonIds(bar), (std::vector<int>{1300, 1301}));

    // With IDYES a fixed set of commands comes before the tab's; the fourth of them, 1001, begins
    // a group. This bar takes the next free id, 59393.
    answer(IDYES);
    ASSERT_TRUE(CreateToolBarFromTab(bars(), drawTab(L"Edit"), L"Edit"));
    CXTPToolBar* full = bars()->GetToolBar(59393);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(buttonIds(full),
              (std::vector<int>{1065, 1064, 1072, 1001, 1029, 1027, 1115, 1117, 1300, 1301}));
    EXPECT_TRUE(full->GetControls()->GetAt(3)->GetBeginGroup());
}

TEST_F(CommandBarsTest, ATabWhoseCaptionIsABarsTitleIsNotConverted) {
    // A bar titled Draw already exists, so converting a tab captioned Draw must add no bar; two
    // replies are queued for the questions asked on the way.
    addBar(L"Draw", 100);
    const int before = bars()->GetCount();
    answer(IDNO);
    answer(IDOK);
    EXPECT_FALSE(CreateToolBarFromTab(bars(), drawTab(), L"Draw"));
    EXPECT_EQ(bars()->GetCount(), before);
}

TEST_F(CommandBarsTest, WithNoFreeBarIdNothingIsMade) {
    // Takes every id from 59392 to 59646, 255 bars, so ChooseCustomBarId finds none free.
    for (UINT id = 59392; id < 59647; ++id)
        bars()->AddCustomBar((L"Bar " + std::to_wstring(id)).c_str(), id);
    EXPECT_EQ(ChooseCustomBarId(bars()), std::nullopt);
    const int before = bars()->GetCount();
    answer(IDNO);
    answer(IDOK);
    EXPECT_FALSE(CreateToolBarFromTab(bars(), drawTab(), L"Draw"));
    EXPECT_EQ(bars()->GetCount(), before);
    // Freeing one id in the middle makes exactly that id the next choice.
    bars()->Remove(bars()->GetToolBar(59500));
    EXPECT_EQ(ChooseCustomBarId(bars()), std::optional<UINT>(59500));
}

// The engine's tabbed main tool bar made on the live frame, as the frame tools make it: named
// buttons under two tabs, the second with a shortcut.
// In one run (as the engine adds its default tabs) the tab lists are made at its end.
CDVTabToolBar* addMainModes(CXTPCommandBars* bars, std::unique_ptr<CDVTabbedMainToolBar>& adapter,
                            bool oneRun = false) {
    // Each call makes a new bar on the set; the adapter is handed back to the caller, who owns it.
    adapter = CDVTabbedMainToolBar::Create(bars, L"Main modes");
    if (adapter == nullptr)
        return nullptr;
    if (oneRun)
        adapter->BeginTabs();
    // In both tabs 1075 is the tab-list entry, and each 0 is a group break; the counts 6 and 4
    // match the array lengths.
    const UINT draw[] = {1075, 0, 1300, 1301, 0, 1302};
    const UINT edit[] = {1075, 0, 1400, 1401};
    const GUID drawKey = UniqueIdentifierToGuid(
        Dravik::UniqueIdentifier::TryParse(L"{D773CF70-44FC-4055-ACC1-FA1AB0FDB95A}").value());
    const GUID editKey = UniqueIdentifierToGuid(
        Dravik::UniqueIdentifier::TryParse(L"{84452293-56D2-4E91-BF71-BDD2EED1B4D5}").value());
    adapter->AddOriginalTab(L"Draw", draw, 6, drawKey, true, true);
    adapter->AddOriginalTab(L"Edit", edit, 4, editKey, true, true);
    // Ctrl+3 goes on the Edit tab; a GUID that no tab has gives false and changes nothing.
    EXPECT_TRUE(adapter->SetTabAccelerator(editKey, '3', FCONTROL | FVIRTKEY));
    EXPECT_FALSE(adapter->SetTabAccelerator(GUID_NULL, '1', FCONTROL | FVIRTKEY));
    if (oneRun)
        adapter->EndTabs();
    CDVTabToolBar* bar = adapter->GetTabToolBar();
    // Plain captions for the snapshot; 1075, the tab list, keeps its own.
    for (CXTPControl* control : *bar->GetControls())
        if (control->GetID() != 1075)
            control->SetCaption((L"Cmd " + std::to_wstring(control->GetID())).c_str());
    bar->ShowTabs(TRUE);
    return bar;
}

TEST_F(CommandBarsTest, TheMainModesBarOnTheFrame) {
    std::unique_ptr<CDVTabbedMainToolBar> adapter;
    CDVTabToolBar* bar = addMainModes(bars(), adapter);
    ASSERT_NE(bar, nullptr);
    // The adapter's bar and its tab bar are one and the same object.
    EXPECT_EQ(adapter->GetToolBar(), bar);
    EXPECT_EQ(bar->GetTabManager()->GetItemCount(), 2);
    EXPECT_EQ(bar->GetAccelKey(bar->GetTabManager()->GetItem(1)), '3');
    bars()->RecalcFrameLayout();
    run->pump();
    ASSERT_TRUE(::IsWindowVisible(bar->GetSafeHwnd()));
    snapshot(bar->GetSafeHwnd(), "tab_tool_bar_main_modes");

    // A live tab becomes a bar of its own; the tab list stays behind.
    answer(IDYES);
    // The Draw tab becomes a bar of 1300, 1301 and 1302. The tab-list entry and the leading break
    // are left out, and 1302 begins a group because of the 0 before it.
    ASSERT_TRUE(bar->CreateToolBarFromTab(bar->GetTabManager()->GetItem(0)));
    CXTPToolBar* made = bars()->GetToolBar(59392);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::wstring(made->GetTitle().GetString()), L"Draw");
    EXPECT_EQ(buttonIds(made), (std::vector<int>{1300, 1301, 1302}));
    EXPECT_TRUE(made->GetControls()->GetAt(2)->GetBeginGroup());
    EXPECT_FALSE(bar->CreateToolBarFromTab(nullptr));

    // The bar's layout round trip keeps one tab per command set, however often it is loaded.
    CXTPPropExchangeXMLNode out(FALSE, nullptr, L"Bar");
    bar->DoPropExchange(&out);
    const CString xml = out.GetXML();
    for (int i = 0; i < 2; ++i) {
        CXTPPropExchangeXMLNode in(TRUE, nullptr, L"Bar");
        ASSERT_TRUE(in.LoadFromString(xml));
        bar->DoPropExchange(&in);
    }
    ASSERT_EQ(bar->GetTabManager()->GetItemCount(), 2);
    EXPECT_EQ(bar->GetTabManager()->GetItem(1)->GetCaption(), L"Edit");
    EXPECT_EQ(bar->GetAccelKey(bar->GetTabManager()->GetItem(1)), '3');
    EXPECT_TRUE(bar->IsTabsVisible());
    CXTPPropExchangeXMLNode again(FALSE, nullptr, L"Bar");
    bar->DoPropExchange(&again);
    EXPECT_EQ(std::wstring(again.GetXML().GetString()), std::wstring(xml.GetString()));
}

// Each control of the bar, and for a pop-up the items of its menu.
std::string describeControls(CXTPToolBar* bar) {
    std::string out;
    for (CXTPControl* control : *bar->GetControls()) {
        out += std::to_string(control->GetID()) + " type " + std::to_string(control->GetType()) + " in " +
               pal::text::toUtf8(control->GetCategory().GetString()) +
               (control->IsVisible() ? " shown" : "") + (control->GetBeginGroup() ? " group" : "");
        if (auto* popup = dynamic_cast<CXTPControlPopup*>(control); popup && popup->GetCommandBar())
            for (CXTPControl* item : *popup->GetCommandBar()->GetControls())
                out += " [" + std::to_string(item->GetID()) + " " +
                       pal::text::toUtf8(item->GetCaption().GetString()) + "]";
        out += "\n";
    }
    return out;
}

TEST_F(CommandBarsTest, TabsAddedInOneRunEndWithTheTabListsOfTabsAddedOneByOne) {
    std::unique_ptr<CDVTabbedMainToolBar> adapter;
    std::string expected;
    // The first pass, tab by tab, sets the expected text; the run pass must end with the same
    // controls. Each bar is removed so the next pass starts on a set without it.
    for (const bool oneRun : {false, true}) {
        SCOPED_TRACE(oneRun ? "in one run" : "one by one");
        CDVTabToolBar* bar = addMainModes(bars(), adapter, oneRun);
        ASSERT_NE(bar, nullptr);
        const std::string made = describeControls(bar);
        EXPECT_NE(made.find("1075 type " + std::to_string(xtpControlPopup)), std::string::npos)
            << "the tab list is a menu:\n"
            << made;
        if (expected.empty())
            expected = made;
        else
            EXPECT_EQ(made, expected);
        bars()->Remove(bar);
    }
}

// Every command except 2987 and 1431 counts as registered; group titles load as "Group &id" and
// command captions as "Command id".
CommandPopupServices services() {
    CommandPopupServices out;
    out.isRegistered = [](int id) { return id != 2987 && id != 1431; };
    out.loadString = [](int id) { return L"Group &" + std::to_wstring(id); };
    out.commandCaption = [](int id) { return L"Command " + std::to_wstring(id); };
    return out;
}

TEST_F(CommandBarsTest, AGroupsPopupListsItsRegisteredCommands) {
    CXTPControlPopup* popup = CreateCommandPopup(bars(), 3104, services());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetType(), xtpControlSplitButtonPopup);
    EXPECT_EQ(popup->GetID(), 3104);
    auto* bar = dynamic_cast<CXTPPopupBar*>(popup->GetCommandBar());
    ASSERT_NE(bar, nullptr);
    // The group's popup lists its commands, the last of them 1202, which InitCommandPopupBar then
    // removes.
    EXPECT_EQ(buttonIds(bar), (std::vector<int>{1404, 2980, 3104, 3117, 3133, 1475, 1393, 1202}));
    CString title;
    UINT id = 0;
    int width = 0;
    ASSERT_TRUE(bar->IsTearOffPopup(title, id, width));
    // The tear-off title is the group string with its "&" dropped: "Group &9026" becomes "Group
    // 9026", and the tear-off carries the popup's id and a width of 400.
    EXPECT_EQ(std::wstring(title.GetString()), L"Group 9026");
    EXPECT_EQ(id, 3104u);
    EXPECT_EQ(width, 400);
    EXPECT_NE(dynamic_cast<CDVControlButton*>(bar->GetControls()->GetAt(0)), nullptr);

    // In a popup (not a tool bar) the expand button goes before it shows.
    InitCommandPopupBar(bar);
    EXPECT_EQ(bar->GetControls()->FindControl(1202), nullptr);
    popup->InternalRelease();

    CXTPControlPopup* own = CreateCommandPopup(bars(), 2945, services());
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(dynamic_cast<CXTPPopupBar*>(own->GetCommandBar())->IsTearOffPopup(title, id, width));
    EXPECT_EQ(std::wstring(title.GetString()), L"Command 2945"); // group -1: the command's own caption
    own->InternalRelease();

    // 1001 is a plain command, so no popup is made for it.
    EXPECT_EQ(CreateCommandPopup(bars(), 1001, services()), nullptr);
}

TEST_F(CommandBarsTest, PopupOf1341IsRefilledBeforeItShows) {
    CXTPControlPopup* popup = CreateCommandPopup(bars(), 1341, services());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetType(), xtpControlButtonPopup);
    CXTPCommandBar* bar = popup->GetCommandBar();
    // As made, the popup of 1341 lists twelve ids, 1338 among them twice; refilling it before it
    // shows leaves ten, from 1346 to 1353 and then 1336 and 1337, without 1338.
    EXPECT_EQ(buttonIds(bar),
              (std::vector<int>{1352, 1348, 1353, 1338, 1350, 1346, 1351, 1347, 1336, 1349, 1337, 1338}));
    InitCommandPopupBar(bar);
    EXPECT_EQ(buttonIds(bar), (std::vector<int>{1346, 1347, 1348, 1349, 1350, 1351, 1352, 1353, 1336, 1337}));
    popup->InternalRelease();

    CXTPControlPopup* tools = CreateCommandPopup(bars(), 1122, services());
    ASSERT_NE(tools, nullptr);
    // The popup of 1122 keeps 1202 as its last item, the eleventh.
    EXPECT_EQ(tools->GetCommandBar()->GetControls()->GetCount(), 11);
    EXPECT_EQ(tools->GetCommandBar()->GetControls()->GetAt(10)->GetID(), 1202);
    tools->InternalRelease();
}

TEST_F(CommandBarsTest, ControlTextsLoseTheirAcceleratorLetters) {
    CXTPControlButton button;
    // Both "&&" and each single "&" are stripped, which leaves two spaces in "Save  close"; the
    // tooltip also loses its "(&S)" part.
    button.SetDescription(L"Save && &close");
    button.SetTooltip(L"&Save (&S)");
    FinishControlTexts(&button);
    EXPECT_EQ(std::wstring(button.GetDescription().GetString()), L"Save  close");
    EXPECT_EQ(std::wstring(button.GetTooltip().GetString()), L"Save");
}

// True when the control is of class T or derives from it.
template <class T> bool is(CXTPControl* control) {
    return dynamic_cast<T*>(control) != nullptr;
}

struct MadeCase {
    int id;
    std::wstring_view tag;
    // The check a made control must pass; a null check means no control is expected.
    bool (*check)(CXTPControl*); // null: nothing is made
};

TEST_F(CommandBarsTest, FixedIdsMakeTheirControls) {
    namespace Tags = Dravik::UI::XML::TagNames;
    ControlFactoryFrame frame;
    frame.bars = bars();
    frame.mainMenuBar = bars()->GetMainMenuBar();
    frame.mainResourceId = 128;
    // The table ends with the fixed ids that make nothing: 1026 as a popup, 0, and 2852 while the
    // frame has no pane manager.
    const MadeCase cases[] = {
        {799, L"", &is<CXTPControlButton>},
        {900, L"", &is<Dravik::UI::PseudoMenuBar>},
        {904, L"", &is<CColorPopupControl>},
        {905, L"", &is<CMaterialPopup>},
        {907, L"", &is<CSyspanelEdit>},
        {910, L"", &is<CStaticImageControl>},
        {911, L"", &is<CLayerPopupControl>},
        {912, L"", &is<LCSPopupControl>},
        {914, L"", &is<CFontComboBox>},
        {2851, Tags::SplitButtonPopup, &is<CXTPControlPopup>},
        {1026, Tags::Popup, nullptr},
        {0, L"", nullptr},
        {2852, L"", nullptr}, // no pane manager on this frame
    };
    for (const MadeCase& c : cases) {
        const auto entry = FindCustomControl(c.id, c.tag);
        // Every id in the table, even one that makes nothing, must have an entry in the fixed
        // table.
        ASSERT_TRUE(entry.has_value()) << c.id;
        CXTPControl* control = CreateFixedControl(*entry, c.tag, frame);
        EXPECT_EQ(control != nullptr, c.check != nullptr) << c.id;
        if (control != nullptr) {
            EXPECT_TRUE(c.check(control)) << c.id;
            control->InternalRelease();
        }
    }
    // The font-size edit is an edit control with its own name, edit flags and second settings id.
    auto* size = static_cast<CSyspanelEdit*>(CreateFixedControl(*FindCustomControl(915, L""), L"", frame));
    EXPECT_EQ(size->GetName(), L"FontSize");
    EXPECT_EQ(size->GetEditFlags(), 9);
    EXPECT_EQ(size->GetSettingsId2(), 1023);
    size->InternalRelease();
    CXTPControl* themes = CreateFixedControl(*FindCustomControl(2851, L""), Tags::SplitButtonPopup, frame);
    EXPECT_EQ(themes->GetType(), xtpControlSplitButtonPopup);
    // The themes split popup is made with flag bit 8 set.
    EXPECT_NE(themes->GetFlags() & 8u, 0u);
    themes->InternalRelease();
}

TEST_F(CommandBarsTest, TheFactoryAsksTheLibraryThenTheUserCommands) {
    namespace Tags = Dravik::UI::XML::TagNames;
    std::vector<std::string> asked;
    ControlFactoryFrame frame;
    frame.bars = bars();
    // The library is asked first; the user commands only when it makes nothing, and split is
    // passed for a split-button tag.
    frame.libraryControl = [&](int id, std::wstring_view, CXTPCommandBar*) -> CXTPControl* {
        asked.push_back("library " + std::to_string(id));
        return id == 5000 ? new CXTPControlButton : nullptr;
    };
    frame.userCommandControl = [&](int id, bool split) -> CXTPControl* {
        asked.push_back("user " + std::to_string(id) + (split ? " split" : ""));
        return id >= 37000 ? CXTPControlPopup::CreateControlPopup(xtpControlSplitButtonPopup) : nullptr;
    };
    frame.applicationCommand = [](int id) -> std::optional<std::wstring> {
        return id == 17001 ? std::optional<std::wstring>(L"Run the script") : std::nullopt;
    };

    CXTPControl* library = CreateCustomControl(5000, Tags::Button, nullptr, frame);
    ASSERT_NE(library, nullptr);
    library->InternalRelease();
    CXTPControl* user = CreateCustomControl(37001, Tags::SplitButtonPopup, nullptr, frame);
    ASSERT_NE(user, nullptr);
    user->InternalRelease();
    EXPECT_EQ(CreateCustomControl(1001, Tags::Button, nullptr, frame), nullptr);
    CXTPControl* colour =
        CreateCustomControl(904, Tags::Button, nullptr, frame); // fixed: nobody else is asked
    ASSERT_NE(colour, nullptr);
    colour->InternalRelease();
    // 904 is a fixed control, so neither the library nor the user commands were asked for it; 1001
    // went to both and got nothing.
    EXPECT_EQ(asked, (std::vector<std::string>{"library 5000", "library 37001", "user 37001 split",
                                               "library 1001", "user 1001"}));

    // A command put on a bar: a plain button where the factory makes nothing.
    CXTPControl* file = CreateCommandControl(1026, nullptr, frame);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetID(), 1026);
    EXPECT_EQ(file->GetRuntimeClass(), RUNTIME_CLASS(CXTPControlButton));
    file->InternalRelease();
    // An application command gets its text as the prompt; 17002 is neither a plain nor an
    // application command, so nothing is made.
    CXTPControl* script = CreateCommandControl(17001, nullptr, frame);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(std::wstring(script->GetPrompt().GetString()), L"Run the script");
    script->InternalRelease();
    EXPECT_EQ(CreateCommandControl(17002, nullptr, frame), nullptr);

    // Definitions go through the same factory, and their attributes through the frame's handler.
    const auto parameters = FrameApplicationParameters(AttributeScope::MenuBar, frame);
    Dravik::UI::XML::Control definition;
    definition.id = 914;
    definition.tag = Tags::ComboBox;
    CXTPControl* font = parameters.createControl(definition, nullptr);
    EXPECT_NE(dynamic_cast<CFontComboBox*>(font), nullptr);
    font->InternalRelease();
    CXTPControlButton button;
    // The frame's handler maps anchor="help" onto the control's tag.
    parameters.handleAttribute(&button, L"anchor", L"help");
    EXPECT_EQ(button.GetTag(), 0x1000u);
}

TEST_F(CommandBarsTest, RequestsForControlsAreAnsweredByIdAndBar) {
    CXTPToolBar* bar = addBar(L"Draw", 59392);
    ControlFactoryFrame frame;
    frame.bars = bars();
    struct Case {
        UINT id;
        bool forToolBar;
        int answer;
        // Number of controls in the popup made, or -1 when the control is not a popup.
        int controls; // of the popup made, -1 when the control is no popup
    };
    // 1341 gets its popup only when the request is for a tool bar; 1001 gets nothing; 904 is
    // answered for both kinds of bar.
    const Case cases[] = {
        {1341, true, 1, 12},  {3104, true, 1, 8},  {1001, true, 0, -1},
        {1341, false, 0, -1}, {904, false, 1, -1}, {904, true, 1, -1},
    };
    for (const Case& c : cases) {
        XTP_COMMANDBARS_CREATECONTROL request;
        request.nID = c.id;
        request.pCommandBar = bar;
        request.bToolBar = c.forToolBar;
        EXPECT_EQ(AnswerCreateControl(&request, frame, services()), c.answer) << c.id;
        // Cases that make no control have nothing to check or release.
        if (request.pControl == nullptr)
            continue;
        auto* popup = dynamic_cast<CXTPControlPopup*>(request.pControl);
        if (c.controls >= 0) {
            ASSERT_TRUE(popup != nullptr && popup->GetCommandBar() != nullptr) << c.id;
            EXPECT_EQ(popup->GetCommandBar()->GetControls()->GetCount(), c.controls) << c.id;
        }
        request.pControl->InternalRelease();
    }
}

TEST_F(CommandBarsTest, CopiesKeepTheProgramsClasses) {
    CXTPToolBar* bar = addBar(L"Draw", 59392);
    CXTPControl* button = bar->GetControls()->Add(new CDVControlButton, 1300);
    // Copies of controls and bars keep the program's own classes, not the tool kit's base classes.
    CXTPControl* copy = button->Clone();
    EXPECT_NE(dynamic_cast<CDVControlButton*>(copy), nullptr);
    copy->InternalRelease();
    CXTPCommandBar* barCopy = bar->Clone(TRUE);
    EXPECT_NE(dynamic_cast<CDVToolBar*>(barCopy), nullptr);
    barCopy->InternalRelease();
    CXTPMenuBar* menu = bars()->GetMainMenuBar();
    // An idle update must leave the menu bar's redraw unlocked, and its copy stays fixable.
    menu->OnIdleUpdateCmdUI();
    EXPECT_FALSE(Dravik::UI::IsRedrawLocked(menu));
    CXTPCommandBar* menuCopy = menu->Clone(FALSE);
    EXPECT_TRUE(Dravik::UI::IsFixable(menuCopy));
    menuCopy->InternalRelease();
}

} // namespace

namespace {

class FixedToolBarsTest : public CommandBarsTest {
protected:
    // Adds a FixableToolBar under the given id; the bar object is handed to the set on Add.
    Dravik::UI::FixableToolBar* addFixable(const wchar_t* title, UINT id) {
        auto* bar = new Dravik::UI::FixableToolBar;
        EXPECT_TRUE(bars()->Add(bar, title, xtpBarTop));
        bar->SetBarID(id);
        return bar;
    }
};

TEST_F(FixedToolBarsTest, FixedBarsAreSavedByIdAndFixedAgainOnLoad) {
    auto* drawing = addFixable(L"Drawing", 1063);
    auto* views = addFixable(L"Views", 1065);
    auto* snaps = addFixable(L"Snaps", 1070);
    Dravik::UI::Fix(drawing, true);
    Dravik::UI::Fix(snaps, true);

    CXTPPropExchangeXMLNode store(FALSE, nullptr, L"Settings");
    // Storing lists each fixed bar by its id, here 1063 and 1070.
    dvframe::ExchangeFixedToolBars(&store, bars());
    EXPECT_NE(std::wstring(store.GetXML()).find(L"Id=\"1070\""), std::wstring::npos);

    // The state is changed before loading, so the checks show that loading sets it back.
    Dravik::UI::Fix(drawing, false);
    Dravik::UI::Fix(views, true);
    CXTPPropExchangeXMLNode load(TRUE, nullptr, L"Settings");
    ASSERT_TRUE(load.LoadFromString(store.GetXML()));
    dvframe::ExchangeFixedToolBars(&load, bars());
    EXPECT_TRUE(Dravik::UI::IsFixed(drawing));
    // Loading fixes exactly the listed bars: 1063 and 1070 are fixed again and 1065 is freed.
    EXPECT_FALSE(Dravik::UI::IsFixed(views)) << "a bar the layout does not list is freed";
    EXPECT_TRUE(Dravik::UI::IsFixed(snaps));
}

TEST_F(FixedToolBarsTest, AnEntryWithoutAnIdFixesNoBar) {
    auto* bar = addFixable(L"Drawing", 1063);
    Dravik::UI::Fix(bar, true);
    CXTPPropExchangeXMLNode load(TRUE, nullptr, L"Settings");
    // One entry has no Id and the other has -1, so neither names a bar; the fixed bar is freed
    // because the layout does not list it.
    ASSERT_TRUE(load.LoadFromString(
        L"<Settings><FixedToolBars Count=\"2\"><ToolBar/><ToolBar Id=\"-1\"/></FixedToolBars></Settings>"));
    dvframe::ExchangeFixedToolBars(&load, bars());
    EXPECT_FALSE(Dravik::UI::IsFixed(bar));
}

} // namespace
