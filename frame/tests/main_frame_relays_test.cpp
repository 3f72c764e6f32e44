// What the kernel asks of a live main frame while a command runs: its requests reach the
// ribbon's copy of a control before the system panel's, its questions get neutral answers where
// the frame has nothing to answer from; the PDM controls, the ribbon's groups and the properties
// pane follow the connection, the defaults and the active frame.
#include "add_on_frame_fixture.h"

#include "DVPDMProxy/test/hooks.h"
#include "DravikKernel/Commands.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/Settings.h"
#include "DravikKernel/View.h"
#include "DravikUI/AutoMenu.h"
#include "DravikUI/CommandBarHelpers.h"
#include "DravikUI/Ribbon.h"
#include "DravikUI/SelectionButtons.h"
#include "DravikUI/SelectionFilterToolBar.h"
#include "DravikUI/ToolBars.h"
#include "frame/FindCommandButton.h"
#include "panels/SysPanelControls.h"
#include "ribbon/RibbonBar.h"

#include "pal/test/snapshot.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace addons;

// MFC code expects one CWinApp object in the process; it is built at namespace scope, so it exists
// before any test makes a frame.
CWinApp application(L"Dravik");

// A parameter control that notes every value it is given, and where it stands.
class NotingControl : public CXTPControlButton, public IDataExchange {
public:
    // log_ is held by reference, so the vector must outlive the control; the fixture passes its
    // own log member, which lasts the whole test, and both copies of a control append to that one
    // vector.
    NotingControl(std::vector<std::wstring>& log, std::wstring side) : log_(log), side_(std::move(side)) {}
    // Reset puts the value back to a default SysPanelValue, which is what the disabling test
    // expects to read afterwards.
    void Reset() override { value_ = {}; }
    // The value is stored before the side is logged and before onSet runs, so a hook already sees
    // the new value; the document pointer is ignored.
    void SetValue(Dravik::DVDocument*, const SysPanelValue& value) override {
        value_ = value;
        log_.push_back(side_);
        if (onSet)
            onSet();
    }
    // Empty unless a test sets it; SetValue checks it before calling, so controls without a hook
    // only log.
    std::function<void()> onSet;
    // Returns the address of its own member, valid only while the control exists.
    const SysPanelValue* GetValue() override { return &value_; }
    // Copying from another exchange does nothing, so every entry in log stands for exactly one
    // SetValue call.
    void CopyValueFrom(const IDataExchange&) override {}

private:
    std::vector<std::wstring>& log_;
    std::wstring side_;
    SysPanelValue value_;
};

// The command id both copies share; the tests also use 911, 907 and 909 as control ids, and 4242
// as an id no control is registered under.
constexpr int kControl = 930;

// Each addControl call overwrites ribbonControl and panelControl, so they always point at the
// copies made last.
class RelaysTest : public AddOnsTest {
protected:
    // The same parameter control in the ribbon's first group and in the system panel.
    void addControl(CMainFrame* frame, int id = kControl) {
        // Takes the first group of the first tab, so the frame's ribbon must already have at least
        // one tab with one group.
        auto* group = frame->GetRibbonBar()->GetTab(0)->GetGroups()->GetAt(0);
        ribbonControl = new NotingControl(log, L"ribbon");
        // Both copies are placed under the same id, which is how the frame finds the ribbon copy
        // and the panel copy of one command.
        group->Add(ribbonControl, id);
        // A frame without a system panel gets only the ribbon copy; panelControl then keeps its
        // earlier value, which is nullptr on a first call.
        if (CSysPanelToolbar* panel = frame->GetSysPanelToolbar()) {
            panelControl = new NotingControl(log, L"panel");
            panelControl->SetID(id);
            // The original is registered as the panel's data exchange for this id and receives the
            // values, which is why the tests read panelControl.
            panel->RegisterControl(id, panelControl);
            panelControl->InternalRelease();
            // A clone is what goes onto the panel's visible controls. The tests find that clone by
            // id with FindControl and check enabling and checking on it.
            panel->GetControls()->Add(panelControl->Clone(), id);
        }
    }
    // The panel's update as a drawing's view makes it, the view gone again afterwards.
    static void updateSystemPanelWithAView(CMainFrame& frame) {
        // The document lives only for this call and the view is allocated on the heap, so both
        // must be undone before returning.
        CDvw32Doc document;
        auto* view = new CDVView;
        document.AddView(view);
        // The view is made active only around UpdateSystemPanel, so the update runs as it does
        // with a drawing in front.
        frame.SetActiveView(view, true);
        frame.UpdateSystemPanel();
        // The view is deactivated before it is removed and deleted, so the frame is left with no
        // pointer to a deleted view.
        frame.SetActiveView(nullptr, true);
        document.RemoveView(view);
        delete view;
    }
    std::vector<std::wstring> log;
    NotingControl* ribbonControl = nullptr;
    NotingControl* panelControl = nullptr;
};

TEST_F(RelaysTest, ValuesReachTheRibbonFirstThenThePanel) {
    struct Case {
        const char* name;
        std::function<void(CMainFrame&)> request;
        SysPanelValue expected;
    };
    // The expected values show how the frame packs each form. A real and its code fill the first
    // two fields. An integer given to SetSyspanelIntVar becomes a real, so 3 with code 9 becomes
    // {3.0, 9, 0, ""}. Text leaves the real at 0.0 with code -1.
    const Case cases[] = {
        {"real", [](CMainFrame& f) { f.SetSyspanelDoubleVar(nullptr, kControl, 2.5, 7); }, {2.5, 7, 0, L""}},
        {"integer", [](CMainFrame& f) { f.SetSyspanelInt(nullptr, kControl, 42); }, IntegerValue(42)},
        {"integer as real",
         [](CMainFrame& f) { f.SetSyspanelIntVar(nullptr, kControl, 3, 9); },
         {3.0, 9, 0, L""}},
        {"text", [](CMainFrame& f) { f.SetSyspanelCString(nullptr, kControl, L"M6"); }, {0.0, -1, 0, L"M6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh frame per case, destroyed and pumped at the end of the case, so no registration
        // carries over to the next case.
        CMainFrame* frame = make();
        ASSERT_NE(frame->GetSysPanelToolbar(), nullptr);
        // The fixture's log outlives the loop, so it is cleared before each case.
        log.clear();
        addControl(frame);
        c.request(*frame);
        // The order of entries is the point: the ribbon's copy is given the value before the
        // panel's.
        EXPECT_EQ(log, (std::vector<std::wstring>{L"ribbon", L"panel"}));
        EXPECT_EQ(*ribbonControl->GetValue(), c.expected);
        EXPECT_EQ(*panelControl->GetValue(), c.expected);
        frame->DestroyWindow();
        pal::test::pump();
    }
}

TEST_F(RelaysTest, WithoutASystemPanelOnlyTheRibbonIsReached) {
    // BareFrame has no system panel, which the ASSERT confirms before anything is relayed.
    auto* frame = make<BareFrame>();
    ASSERT_EQ(frame->GetSysPanelToolbar(), nullptr);
    addControl(frame);
    // Of the five calls below, the log ends with exactly two SetValue calls, both on the ribbon
    // side; the rest change state only.
    frame->SetSyspanelCString(nullptr, kControl, L"M6");
    frame->SetSyspanelFont(nullptr, kControl, L"Arial");
    frame->SetSyspanelControls({{kControl, 0, 0}});
    frame->SyspanelStatusChanged();
    // Enabled false and checked true, read back on the ribbon copy just below.
    frame->SetSyspanelButtonStatus(kControl, false, true);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"ribbon", L"ribbon"}));
    EXPECT_FALSE(ribbonControl->GetEnabled());
    EXPECT_TRUE(ribbonControl->GetChecked());
    // A command id no control has reaches nothing.
    frame->SetSyspanelInt(nullptr, 4242, 1);
    // Neither call finds a control, so the log keeps its two entries.
    frame->EnableSyspanelControl(4242, false);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(RelaysTest, StatesAndTheDisablingReachBothCopies) {
    CMainFrame* frame = make();
    addControl(frame);
    // onPanel is the clone on the panel's visible controls; enabling and checking are checked on
    // it, while values are read from panelControl.
    CXTPControl* onPanel = frame->GetSysPanelToolbar()->GetControls()->FindControl(kControl);
    ASSERT_NE(onPanel, nullptr);
    frame->SetSyspanelButtonStatus(kControl, true, true);
    EXPECT_TRUE(ribbonControl->GetEnabled() && ribbonControl->GetChecked());
    EXPECT_TRUE(onPanel->GetEnabled() && onPanel->GetChecked());
    frame->EnableSyspanelControl(kControl, false);
    EXPECT_FALSE(ribbonControl->GetEnabled());
    EXPECT_FALSE(onPanel->GetEnabled());
    // Re-enabled and given 5 so that DisableSyspanelControls starts from enabled controls holding
    // a non-default value. The ASSERTs make sure the reset that follows can be seen.
    frame->EnableSyspanelControl(kControl, true);
    frame->SetSyspanelInt(nullptr, kControl, 5);
    ASSERT_EQ(ribbonControl->GetValue()->Integer, 5) << "the value the disabling must clear";
    ASSERT_EQ(panelControl->GetValue()->Integer, 5);
    // One call both disables and resets. The ribbon copy and the panel clone end disabled, and
    // both registered values go back to the default SysPanelValue.
    frame->DisableSyspanelControls();
    EXPECT_FALSE(ribbonControl->GetEnabled());
    EXPECT_EQ(*ribbonControl->GetValue(), SysPanelValue{}) << "reset";
    EXPECT_EQ(*panelControl->GetValue(), SysPanelValue{}) << "reset";
    EXPECT_FALSE(onPanel->GetEnabled());
}

TEST_F(RelaysTest, QuestionsGetNeutralAnswersWhereNothingCanAnswer) {
    auto* bare = make<BareFrame>();
    CMainFrame* full = make();
    for (CMainFrame* frame : {static_cast<CMainFrame*>(bare), full}) {
        SCOPED_TRACE(frame == full ? "a system panel without the control" : "no system panel");
        // The outputs start at non-default values so a call that touches them would show. Only the
        // return value of GetSyspanelButtonStatus is checked here.
        bool checked = true, disabled = true;
        EXPECT_FALSE(frame->GetSyspanelButtonStatus(4242, checked, disabled));
        EXPECT_FALSE(frame->GetSyspanelControlValue(4242).has_value());
        std::int32_t value = 77;
        // With no control to ask, the integer output is left as it was: 77 stays 77.
        frame->GetSyspanelIntValue(4242, value);
        EXPECT_EQ(value, 77);
        std::wstring font = L"left over";
        // Unlike the integer, the font name output is emptied even when nothing answers, so "left
        // over" becomes "".
        frame->GetSyspanelFontName(font, 4242);
        EXPECT_EQ(font, L"");
    }
    // With no panel there is no mode to report, and the answer is -1.
    EXPECT_EQ(bare->GetSyspanelMode(), -1);
    double real = 1.0;
    std::int32_t code = 1;
    // Without a panel the split writes nothing: real stays 1.0 and code stays 1.
    bare->SplitSyspanelRealValue({2.0, 3, 0, L""}, real, code);
    EXPECT_EQ(real, 1.0);
    EXPECT_EQ(code, 1);

    // The mode is the panel's selection filter set: set 13, read back 13.
    full->GetSysPanelToolbar()->SetSelectionFilterSet(13);
    EXPECT_EQ(full->GetSyspanelMode(), 13);
    // With a panel the split copies the first two fields: {2.5, 3, ...} gives real 2.5 and code 3.
    full->SplitSyspanelRealValue({2.5, 3, 0, L""}, real, code);
    EXPECT_EQ(real, 2.5);
    EXPECT_EQ(code, 3);
    int whole = 0;
    // Only the real is converted; the code passes through unchanged, as the check for 4 shows.
    full->SplitSyspanelRealValueAsInt({1e300, 4, 0, L""}, whole, code);
    EXPECT_EQ(whole, std::numeric_limits<int>::max()) << "too large for an integer: its nearest end";
    EXPECT_EQ(code, 4);
}

TEST_F(RelaysTest, TheFontNameIsAnsweredForFontListsOnly) {
    CMainFrame* frame = make();
    CSysPanelToolbar* panel = frame->GetSysPanelToolbar();
    // The panel registered its own font box when the frame was made.
    auto* font = dynamic_cast<CFontComboBox*>(panel->FindControlById(914));
    ASSERT_NE(font, nullptr);
    // Its list holds the default entry first, then the installed fonts.
    ASSERT_GT(font->GetCount(), 1);
    int installed = -1;
    // The loop stops at the first installed entry, so installed is the lowest index of an
    // installed font, or -1 if there is none.
    for (int i = 0; i < font->GetCount() && installed < 0; ++i)
        if (const FontEntry* entry = font->GetFontList()->GetEntry(i);
            entry != nullptr && entry->type == FontEntry::Installed)
            installed = i;
    ASSERT_GE(installed, 0) << "the screen has fonts";
    // The list text at that index is the answer expected whenever a real font is selected.
    const std::wstring face(font->GetLBText(installed));
    struct Case {
        int selected;
        int asked;
        std::wstring expected;
    };
    // Asking with -1 answers from the font box just as asking 914 does. Selecting entry 0 (the
    // default entry) or nothing (-1) gives "". Asking 915, which is not the font box, gives ""
    // even with a font selected.
    for (const Case& c : {Case{installed, -1, face}, Case{installed, 914, face}, Case{0, 914, L""},
                          Case{-1, 914, L""}, Case{installed, 915, L""}}) {
        SCOPED_TRACE(testing::Message() << "item " << c.selected << " asked " << c.asked);
        font->SetCurSel(c.selected);
        std::wstring text;
        frame->GetSyspanelFontName(text, c.asked);
        EXPECT_EQ(text, c.expected);
    }
}

TEST_F(RelaysTest, SelectionFiltersReachTheUIBaseAndThePanel) {
    CMainFrame* frame = make();
    CSysPanelToolbar* panel = frame->GetSysPanelToolbar();
    // A plain button added straight to the panel under 951, so the frame's relays can be seen on a
    // control the panel did not create.
    CXTPControl* button = panel->GetControls()->Add(xtpControlButton, 951);
    // Configuration nests: the panel's depth is 1 between Begin and End and returns to 0 after.
    frame->BeginSelectionFilterConfiguration();
    EXPECT_TRUE(frame->GetSelectionFilters().IsConfiguring());
    EXPECT_EQ(panel->GetConfigurationDepth(), 1u);
    // The set is recorded by the frame whatever the panel does; the panel only takes sets it has.
    frame->SetSelectionFilterSet(3);
    // Disabled and checked. The UI base records the button as ticked, and the panel button shows
    // both states.
    frame->SetSelectionFilterButtonState(951, false, true);
    frame->EndSelectionFilterConfiguration();
    EXPECT_EQ(panel->GetConfigurationDepth(), 0u);
    EXPECT_EQ(frame->GetSelectionFilterSet(), 3);
    EXPECT_EQ(panel->GetCurrentFilterSet(), -1) << "the panel has no set 3 and stays as it was";
    ASSERT_NE(frame->GetSelectionFilters().GetButton(951), nullptr);
    EXPECT_TRUE(frame->GetSelectionFilters().GetButton(951)->Ticked);
    EXPECT_FALSE(button->GetEnabled());
    EXPECT_TRUE(button->GetChecked());
    // Enabled true and checked false, and the tooltip text reaches the panel button. The second
    // argument is not checked here.
    frame->SetSelectionFilterButtonProperties(951, 5, L"Edges", true, false);
    EXPECT_TRUE(button->GetEnabled());
    EXPECT_FALSE(button->GetChecked());
    EXPECT_EQ(std::wstring(button->GetTooltip()), L"Edges");
}

TEST_F(RelaysTest, WithoutAFilterSetTheSystemPanelControlsAreDisabled) {
    for (int set : {0, 2}) {
        SCOPED_TRACE(testing::Message() << "filter set " << set);
        CMainFrame* frame = make();
        // The set first: a set the panel has lays out its own buttons.
        frame->SetSelectionFilterSet(set);
        addControl(frame);
        frame->EnableSyspanelControl(kControl, true);
        // The update runs after the explicit enable. With set 0 it disables both copies again;
        // with set 2 they stay enabled.
        frame->UpdateSystemPanel();
        CXTPControl* onPanel = frame->GetSysPanelToolbar()->GetControls()->FindControl(kControl);
        EXPECT_EQ(ribbonControl->GetEnabled() != FALSE, set != 0);
        EXPECT_EQ(onPanel->GetEnabled() != FALSE, set != 0);
        frame->DestroyWindow();
        pal::test::pump();
    }
}

// The frame's own filter bar shows the running command's filters over a drawing view, unless
// the system panel shows them already, the settings turn it off, no filter set is active or the
// command hid every button.
TEST_F(RelaysTest, TheFilterBarGivesWayToAVisibleSystemPanel) {
    CMainFrame* frame = make();
    // The frame is made active, and given a drawing view, so the conditions in the comment above
    // can be varied one at a time.
    frame->MakeActive();
    auto* filters = dynamic_cast<Dravik::UI::SelectionFilterToolBar*>(frame->GetSelectionFilterToolBar());
    ASSERT_NE(filters, nullptr) << "the frame makes its own";
    CDvw32Doc document;
    auto* view = new CDVView;
    document.AddView(view);
    ASSERT_NE(view->GetViewKind(), 0);
    // A window for the bar to stand over.
    ASSERT_TRUE(view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), frame, 0xE901));
    frame->SetActiveView(view, true);
    auto& settings = GetSettings();
    // The settings are global, so they are copied here and written back after the cases, leaving
    // later tests unaffected.
    const auto saved = settings;
    constexpr UINT kEdges = 2701;
    struct Case {
        const char* name;
        bool panelShown;
        int set;
        int position;
        bool button;
        bool barShown;
    };
    const Case cases[] = {
        {"the panel shows the filters", true, 3, 1, true, false},
        {"the bar shows them", false, 3, 1, true, true},
        {"at the view's bottom", false, 3, 3, true, true},
        {"no filter set", false, 0, 1, true, false},
        {"turned off in the settings", false, 3, -1, true, false},
        {"every button hidden", false, 3, 1, false, false},
        {"the panel again", true, 3, 1, true, false},
    };
    // All cases share one frame and one view, so each case sets every input again and starts from
    // the state the previous case left. The last case checks that the bar hides again once the
    // panel returns.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.framelessBars.selectionFilter = c.position;
        // Reapplied every case, so an earlier HideAllSelectionFilterButtons does not leave the
        // button hidden.
        frame->SetSelectionFilterButtonProperties(kEdges, 0, L"Edges", true, false);
        if (c.button)
            frame->ShowSelectionFilterButton(kEdges, true);
        else
            frame->HideAllSelectionFilterButtons();
        // 0 means no filter set is active.
        frame->SetSelectionFilterSet(c.set);
        // The panel's visibility is changed after the other inputs, and the bar is read straight
        // after, so the bar must react to that change.
        frame->ShowToolbar(CFrameToolsEngine::kSystemPanelToolBarId, c.panelShown);
        EXPECT_EQ(frame->GetSystemPanelToolBar()->IsVisible() != FALSE, c.panelShown);
        EXPECT_EQ(filters->IsVisible() != FALSE, c.barShown);
        if (c.barShown) {
            // The bar's place in the view is the settings value itself: 1 or 3 in these cases,
            // while -1 turns the bar off.
            EXPECT_EQ(filters->GetViewPosition(), c.position);
            CXTPControl* edges = filters->GetControls()->FindControl(static_cast<int>(kEdges));
            ASSERT_NE(edges, nullptr);
            EXPECT_EQ(std::wstring(edges->GetTooltip()), L"Edges");
            // keepSnapshot keeps an image of the bar's window under a name built from the case.
            EXPECT_TRUE(pal::test::keepSnapshot(filters->m_hWnd, std::string("filter-bar-") + c.name));
        }
    }
    // The settings go back before the view is deactivated and removed from the document.
    settings = saved;
    frame->SetActiveView(nullptr, true);
    document.RemoveView(view);
    view->DestroyWindow();
}

TEST_F(RelaysTest, HidingPdmCommandsHidesGroupsThatHoldNothingElse) {
    // Registered in the global command container before the frame is made, so the frame sees these
    // ids as PDM commands when it builds its menu and ribbon.
    for (unsigned id : {2101u, 2102u, 2103u})
        DVCommandContainer::Instance().RegisterCommand(id, L"pdm", DVCommandFlag::Pdm);
    CMainFrame* frame = make();
    ASSERT_TRUE(frame->InsertUserMenuItem(2101, L"Check in", 57601, 1));
    CXTPRibbonTab* pdm = frame->GetRibbonBar()->GetTab(1);
    CXTPRibbonGroup* archive = pdm->GetGroups()->GetAt(0);
    CXTPRibbonGroup* mixed = pdm->GetGroups()->GetAt(1);
    // The menu's copy of 2101 is looked up once; the same pointer is checked after each call.
    CXTPControl* inMenu = frame->GetMenuBar()->GetControls()->FindControl(xtpControlError, 2101, FALSE, TRUE);
    ASSERT_NE(inMenu, nullptr);
    // A control that asks to stay keeps showing.
    archive->GetAt(1)->SetFlags(archive->GetAt(1)->GetFlags() | 16);

    // A group is hidden only when none of its controls stays shown. The archive group keeps its
    // flagged control, and the mixed group keeps its non-PDM control.
    frame->ShowOrsaCommands(false);
    EXPECT_FALSE(inMenu->IsVisible());
    EXPECT_FALSE(archive->GetAt(0)->IsVisible());
    EXPECT_TRUE(archive->GetAt(1)->IsVisible());
    EXPECT_TRUE(archive->IsVisible()) << "its other control stays";
    EXPECT_FALSE(mixed->GetAt(0)->IsVisible());
    EXPECT_TRUE(mixed->GetAt(1)->IsVisible());
    EXPECT_TRUE(mixed->IsVisible());

    archive->GetAt(1)->SetFlags(archive->GetAt(1)->GetFlags() & ~16u);
    // With the flag cleared, every control in the archive group is a hidden PDM command, so the
    // group itself goes.
    frame->ShowOrsaCommands(false);
    EXPECT_FALSE(archive->IsVisible()) << "every control a PDM command";
    EXPECT_TRUE(mixed->IsVisible());

    // Showing brings back the menu item, the group and every control in it.
    frame->ShowOrsaCommands(true);
    EXPECT_TRUE(inMenu->IsVisible());
    EXPECT_TRUE(archive->IsVisible());
    EXPECT_TRUE(archive->GetAt(0)->IsVisible() && archive->GetAt(1)->IsVisible());
    EXPECT_TRUE(mixed->GetAt(0)->IsVisible());
}

TEST_F(RelaysTest, ThePdmPopupFollowsTheConnectionTheTextAndTheInstalledPrograms) {
    struct Case {
        const char* name;
        OrsaState state;
        bool shown;
        const wchar_t* caption;
        bool setUp, connect, disconnect;
    };
    // The first field of the state decides the tab's visibility. The caption is the connection
    // name only when connected with a non-empty name, and otherwise the generic one. Set-up and
    // connect appear only while disconnected, disconnect only while connected.
    const Case cases[] = {
        {"nothing to offer", {false, L"", false, false, L""}, false, L"", false, false, false},
        {"a PDM text", {false, L"archive", false, false, L""}, true, L"DRAVIK Orsa", true, false, false},
        {"programs, can connect", {false, L"", true, true, L""}, true, L"DRAVIK Orsa", true, true, false},
        {"connected", {true, L"archive", false, false, L"Archive A"}, true, L"Archive A", false, false, true},
        {"connected, no name", {true, L"", true, true, L""}, true, L"DRAVIK Orsa", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* frame = make<PdmFrame>();
        // Each case makes a new PdmFrame, so the popup pointer belongs to that case's frame.
        CXTPControlPopup* popup = frame->GetDVRibbonBar()->GetOrsaPopup();
        ASSERT_NE(popup, nullptr);
        frame->orsa = c.state;
        // The state is assigned first and then the controls are updated from it; nothing changes
        // until UpdateOrsaControls runs.
        frame->UpdateOrsaControls();
        // The tab is looked up by its GUID rather than by position.
        auto* tab = DVRibbonBar::FindTabByGuid(
            frame->GetRibbonBar(),
            GUID{0x29A47DB0, 0x83AC, 0x47B8, {0xAC, 0xC9, 0xEF, 0x36, 0x4D, 0x9C, 0xD8, 0x73}});
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->IsVisible() != FALSE, c.state.enabled);
        EXPECT_EQ(popup->IsVisible() != FALSE, c.shown);
        if (c.shown) {
            EXPECT_EQ(std::wstring(popup->GetCaption()), c.caption);
            CXTPControls* items = popup->GetCommandBar()->GetControls();
            EXPECT_EQ(items->FindControl(1203)->IsVisible() != FALSE, c.setUp);
            EXPECT_EQ(items->FindControl(2074)->IsVisible() != FALSE, c.connect);
            EXPECT_EQ(items->FindControl(2075)->IsVisible() != FALSE, c.disconnect);
            EXPECT_TRUE(popup->GetEnabled());
        }
        frame->DestroyWindow();
        pal::test::pump();
    }
}

TEST_F(RelaysTest, AGroupIsResetFromTheDefaultsOnlyWhenTheyDefineIt) {
    // The defaults are loaded before the frame is made, and the frame builds its ribbon from them.
    app->defaults = loadState("add_on_menus.xml");
    CMainFrame* frame = make();
    CXTPRibbonGroup* edit = frame->GetRibbonBar()->GetTab(0)->GetGroups()->GetAt(0);
    auto* own = dynamic_cast<Dravik::UI::RibbonGroup*>(edit);
    ASSERT_NE(own, nullptr);
    // Removing the first control leaves 1066 alone, a state a reset can be seen to undo.
    edit->Remove(edit->GetAt(0));
    ASSERT_EQ(idsOf(edit->GetControls()), std::vector<int>{1066});

    own->SetGUIDText(L"{99999999-2222-3333-4444-555555555555}");
    // A reset is refused, returning false and leaving the controls as they are, for an unknown
    // GUID, an empty GUID or a null group.
    EXPECT_FALSE(frame->ResetRibbonGroup(edit)) << "a GUID the defaults do not know";
    EXPECT_EQ(idsOf(edit->GetControls()), std::vector<int>{1066});
    own->SetGUIDText(L"");
    EXPECT_FALSE(frame->ResetRibbonGroup(edit)) << "no GUID";
    EXPECT_FALSE(frame->ResetRibbonGroup(nullptr));

    own->SetGUIDText(L"{21111111-2222-3333-4444-555555555555}");
    // With a GUID the defaults define, the group is rebuilt in the defaults' order, 1065 then
    // 1066.
    EXPECT_TRUE(frame->ResetRibbonGroup(edit));
    EXPECT_EQ(idsOf(edit->GetControls()), (std::vector<int>{1065, 1066}));
}

// A frame whose running command and whose 3D module's answer the test chooses.
class CommandFrame : public CMainFrame {
public:
    int GetActiveCommandId() const override { return command; }
    bool DrawingControlsReset() const override { return reset; }
    void RegisterSystemPanelControls(CXTPToolBar&) override {}
    // 0 stands for no command running.
    int command = 0;
    bool reset = true;
};

TEST_F(RelaysTest, ATabIsResetFromTheDefaultsOnlyWhenTheyDefineIt) {
    app->defaults = loadState("add_on_menus.xml");
    CMainFrame* frame = make();
    CXTPRibbonTab* home = frame->GetRibbonBar()->GetTab(0);
    auto* own = dynamic_cast<Dravik::UI::RibbonTab*>(home);
    ASSERT_NE(own, nullptr);
    // Lists each group's control ids in tab order, so one comparison covers every group and
    // control.
    auto groupIds = [&] {
        std::vector<std::vector<int>> ids;
        for (int i = 0; i < home->GetGroups()->GetCount(); ++i)
            ids.push_back(idsOf(home->GetGroups()->GetAt(i)->GetControls()));
        return ids;
    };
    // The state the frame built from the defaults: one group holding 1065 and 1066.
    const auto defined = groupIds();
    ASSERT_EQ(defined, (std::vector<std::vector<int>>{{1065, 1066}}));
    CXTPRibbonGroup* edit = home->GetGroups()->GetAt(0);
    edit->Remove(edit->GetAt(0));
    const auto changed = groupIds();

    struct Case {
        const char* name;
        std::vector<std::wstring> guids;
        std::vector<std::vector<int>> expected;
    };
    // The cases run in order on one frame. The defined GUID comes last, because earlier cases must
    // start from the changed state to show that it is kept.
    const Case cases[] = {
        {"a GUID the defaults do not know", {L"{99999999-2222-3333-4444-555555555555}"}, changed},
        {"no GUID", {}, changed},
        {"the defaults define it", {L"{11111111-2222-3333-4444-555555555555}"}, defined},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        own->SetGUIDs(c.guids);
        frame->ResetRibbonTab(home);
        EXPECT_EQ(groupIds(), c.expected);
    }
    // A null tab must be accepted; nothing is returned or checked.
    frame->ResetRibbonTab(nullptr);
}

TEST_F(RelaysTest, TheSystemPanelsFilterButtonsFollowTheFrame) {
    CMainFrame* frame = make();
    CSysPanelToolbar* panel = frame->GetSysPanelToolbar();
    ASSERT_NE(panel, nullptr);
    // The panel registers its controls here, before the filter buttons are asked for.
    panel->RegisterSyspanelControls();
    constexpr UINT kEdges = 2701;
    constexpr UINT kFaces = 2702;
    auto onPanel = [&](UINT id) { return panel->GetControls()->FindControl(static_cast<int>(id)); };

    frame->ShowSelectionFilterButton(kEdges, true);
    ASSERT_NE(onPanel(kEdges), nullptr) << "the panel puts its own button up";
    EXPECT_TRUE(onPanel(kEdges)->IsVisible());
    // The tooltip given by string id is the system panel's string of that number.
    frame->SetSelectionFilterButtonIconAndToolTip(kFaces, 7, 161u);
    ASSERT_NE(onPanel(kFaces), nullptr);
    EXPECT_TRUE(onPanel(kFaces)->IsVisible());
    // The tooltip comes from the system panel's string table through the string id, not from text
    // passed in.
    EXPECT_EQ(std::wstring(onPanel(kFaces)->GetTooltip()), L"System panel");

    // Hiding every button hides both panel buttons. Showing Edges afterwards brings back only
    // Edges.
    frame->HideAllSelectionFilterButtons();
    EXPECT_FALSE(onPanel(kEdges)->IsVisible());
    EXPECT_FALSE(onPanel(kFaces)->IsVisible());
    frame->ShowSelectionFilterButton(kEdges, true);
    EXPECT_TRUE(onPanel(kEdges)->IsVisible());
    EXPECT_FALSE(onPanel(kFaces)->IsVisible());
    frame->ShowSelectionFilterButton(kEdges, false);
    EXPECT_FALSE(onPanel(kEdges)->IsVisible());
    // Without an icon or a text the button leaves the panel.
    frame->SetSelectionFilterButtonIconAndToolTip(kFaces, 7, 0u);
    // The panel removes the button, so FindControl returns nullptr.
    EXPECT_EQ(onPanel(kFaces), nullptr);
}

// A frame whose panel registers only the controls the test gives it; its 3D module's answer is
// the real one.
class QuietPanelFrame : public CMainFrame {
public:
    void RegisterSystemPanelControls(CXTPToolBar&) override {}
};

TEST_F(RelaysTest, TheThreeDModuleDecidesWhetherTheDrawingControlsGoBack) {
    struct Case {
        const char* name;
        bool attached;
        bool a;
        bool b;
        bool expected;
    };
    const Case cases[] = {
        {"no 3D module", false, true, false, false},
        {"first state only", true, true, false, true},
        {"both states", true, true, true, false},
        {"neither state", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Attach and SetStates are static, process-wide state, so each case sets them before
        // making its frame.
        if (c.attached)
            CDVCom_Is3D::Attach(CDVCom_Is3D::Modelling);
        CDVCom_Is3D::SetStates(c.a, c.b);
        CMainFrame* frame = make<QuietPanelFrame>();
        // A filter set in use keeps the controls enabled, so a reset shows as a change of value,
        // not as disabling.
        frame->SetSelectionFilterSet(1);
        addControl(frame, 911);
        frame->SetSyspanelInt(nullptr, 911, 5);
        updateSystemPanelWithAView(*frame);
        // The controls go back only when the module is attached with the first state set and the
        // second clear. Only then does 5 become 0 on both copies.
        EXPECT_EQ(panelControl->GetValue()->Integer, c.expected ? 0 : 5);
        EXPECT_EQ(ribbonControl->GetValue()->Integer, c.expected ? 0 : 5);
        frame->DestroyWindow();
        pal::test::pump();
        // Detached and both states cleared after each case, so the next case, and later tests,
        // start with no 3D module.
        if (c.attached)
            CDVCom_Is3D::Detach(CDVCom_Is3D::Modelling);
        CDVCom_Is3D::SetStates(false, false);
    }
}

TEST_F(RelaysTest, TheSystemPanelIsRedrawnOnceAfterItsUpdate) {
    auto* frame = make<CommandFrame>();
    frame->SetSelectionFilterSet(1);
    addControl(frame, 911);
    CXTPCommandBar* panel = frame->GetSysPanelToolbar();
    CXTPCommandBar* ribbon = frame->GetRibbonBar();
    int changesWhileLocked = 0;
    // The hooks count SetValue calls made while both bars are redraw-locked. They capture by
    // reference and fire only inside this test.
    for (NotingControl* control : {ribbonControl, panelControl})
        control->onSet = [&] {
            if (Dravik::UI::IsRedrawLocked(panel) && Dravik::UI::IsRedrawLocked(ribbon))
                ++changesWhileLocked;
        };
    updateSystemPanelWithAView(*frame);
    // Two changes: the reset of 911 reached each copy once, both times inside the locked span.
    EXPECT_EQ(changesWhileLocked, 2) << "both copies of 911 changed under both locks";
    EXPECT_FALSE(Dravik::UI::IsRedrawLocked(panel)) << "unlocked at the end";
    EXPECT_FALSE(Dravik::UI::IsRedrawLocked(ribbon));
}

TEST_F(RelaysTest, AnOpenedPdmPaneIsSavedAndRestored) {
    CMainFrame* frame = make();
    // Panes come into view once the frame lays itself out, from its first showing on.
    frame->ShowFirstTime();
    Dravik::UI::DockingPaneManager& panes = frame->GetPaneManager();
    // Starting from the record the frame already holds means the checks test only the bit these
    // panes add or remove.
    const std::uint32_t before = frame->GetOpenOrsaPanes();
    panes.CreatePane(1013, CRect(0, 0, 200, 200), xtpPaneDockLeft);  // desktop
    panes.CreatePane(1016, CRect(0, 0, 200, 200), xtpPaneDockRight); // the form pane: no PDM pane
    // A layout pass and a pump let the panes come into view before the record is read.
    frame->RecalcLayout();
    pal::test::pump();
    EXPECT_EQ(frame->GetOpenOrsaPanes(), before | PdmPaneDesktop);
    XML::Document document;
    XML::Node root = document.resetRoot(XML::TagNames::MainWindow);
    frame->SaveXmlState(root);
    // The record is saved as the orsaWindows attribute and parsed back. A missing attribute parses
    // from "".
    EXPECT_EQ(ParsePdmPanes(root.attribute(L"orsaWindows").value_or(L"")), before | PdmPaneDesktop);

    // Another frame made from that state holds the same record.
    auto state = LoadMainFrameState(root, XML::FormatVersion, nullptr);
    ASSERT_NE(state, nullptr);
    CMainFrame* other = make();
    // The applied state carries the record over, so the new frame reports the same bits without
    // showing any pane.
    other->ApplyState(*state, false, false);
    EXPECT_EQ(other->GetOpenOrsaPanes(), before | PdmPaneDesktop);

    panes.ClosePane(1013);
    EXPECT_EQ(frame->GetOpenOrsaPanes(), before) << "a pane the person closes leaves the record";
    // Panes the disconnection closes stay recorded for the next connection.
    panes.ShowPane(1013, FALSE);
    frame->OnChangeOrsaConnectionState(false);
    EXPECT_TRUE(panes.FindPane(1013)->IsClosed());
    // The pane is closed, yet its bit stays set; only a close by the person clears it.
    EXPECT_EQ(frame->GetOpenOrsaPanes() & PdmPaneDesktop, PdmPaneDesktop);
}

TEST_F(RelaysTest, TheKernelsSettingsPlaceTheFramelessBars) {
    CMainFrame* frame = make();
    auto& settings = GetSettings();
    const auto saved = settings;
    struct Case {
        const char* name;
        int selectionFilter;
        int view;
        bool hideExpandButtons;
    };
    const Case cases[] = {
        {"the defaults", 1, 1, false},
        {"filters off, view bar off, no expand buttons", -1, -2, true},
        {"popups to the left", 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.framelessBars.selectionFilter = c.selectionFilter;
        settings.framelessBars.view = c.view;
        settings.hideExpandButtons = c.hideExpandButtons;
        // The frame reads the global settings only when the view-dependent bars are updated, so
        // each case calls this after changing them.
        frame->UpdateViewDependentToolBars();
        const dvframe::FramelessBarRules& rules = frame->GetFramelessBarRules();
        // Only -1 turns the filter bar off; positions 1 and 2 leave it on.
        EXPECT_EQ(rules.selectionFilterOff, c.selectionFilter == -1);
        EXPECT_EQ(rules.expandButtons, !c.hideExpandButtons);
        if (CXTPToolBar* classic = frame->GetAutoMenuToolBar()) {
            EXPECT_EQ(classic->IsExpandButtonShown() != FALSE, !c.hideExpandButtons)
                << "the classic auto-menu bar shows its expand button as the settings say";
        }
        const auto positions = Dravik::UI::GetFramelessToolBarPositions();
        // The UI library keeps its own copy of the positions, and the update passes the settings'
        // values to it unchanged.
        EXPECT_EQ(positions.selectionFilter, c.selectionFilter) << "the UI library's record follows";
        EXPECT_EQ(positions.view, c.view);
    }
    settings = saved;
    // Updating again after the restore leaves the frame and the UI library matching the restored
    // settings.
    frame->UpdateViewDependentToolBars();
}

// A frame that has the frameless bars the UI library leaves to the program.
class FramelessFrame : public CMainFrame {
public:
    // Each getter returns a bar made by addBars, or nullptr before it runs.
    Dravik::UI::FramelessToolBar* GetFramelessAutoMenuToolBar() const override { return autoMenu; }
    Dravik::UI::FramelessToolBar* GetFramelessViewToolBar() const override { return view; }
    Dravik::UI::FramelessToolBar* GetSplitToolBar() const override { return split; }
    Dravik::UI::FramelessToolBar* GetEditInPlaceToolBar() const override { return editInPlace; }
    Dravik::UI::FramelessToolBar* GetFeaTaskModelToolBar() const override { return feaTaskModel; }
    Dravik::UI::FramelessToolBar* GetDrawingViewToolBar() const override { return drawingView; }
    void addBars() {
        // The collection is made only if the frame has none yet.
        if (GetFramelessToolBars() == nullptr)
            InitFramelessToolBars();
        UINT id = 3100;
        // Ids run 3100 to 3105, and each bar gets its own mask bit (1u << 0 to 1u << 5). Each
        // bar's first control is a popup with the bar's own id, which is what the left-popup check
        // reads.
        for (auto* bar : {&autoMenu, &view, &split, &editInPlace, &feaTaskModel, &drawingView}) {
            *bar = GetFramelessToolBars()->AddFramelessBar(L"Bar", id, 1u << (id - 3100),
                                                           Dravik::UI::kViewTypesAll, 1);
            (*bar)->GetControls()->Add(xtpControlPopup, static_cast<int>(id));
            ++id;
        }
    }
    Dravik::UI::FramelessToolBar* autoMenu = nullptr;
    Dravik::UI::FramelessToolBar* view = nullptr;
    Dravik::UI::FramelessToolBar* split = nullptr;
    Dravik::UI::FramelessToolBar* editInPlace = nullptr;
    Dravik::UI::FramelessToolBar* feaTaskModel = nullptr;
    Dravik::UI::FramelessToolBar* drawingView = nullptr;
};

TEST_F(RelaysTest, TheRulesReachTheFramelessAndTheFixedBars) {
    // The context, full-screen and view bars of the default tool bars, all shown.
    for (UINT id : {1070u, 1065u, 1063u})
        app->defaultBars.push_back({L"Bar", GUID{}, id, true, 2, {57600}});
    auto* frame = make<FramelessFrame>();
    // The frameless bars exist only after addBars, so it runs before ribbon mode is switched on
    // and the bars are updated.
    frame->addBars();
    frame->SetRibbonMode(true);
    auto& settings = GetSettings();
    const auto saved = settings;
    // Reads the flag on the bar's first control, the popup addBars added.
    auto leftPopups = [](CXTPCommandBar* bar) {
        return (bar->GetControl(0)->GetFlags() & xtpFlagLeftPopup) != 0;
    };
    struct Case {
        const char* name;
        int position;
        bool off;
        bool left;
    };
    const Case cases[] = {
        {"off", -1, true, false},
        {"popups to the left", 2, false, true},
        {"in their own place", 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every frameless position takes the case's value except the second field, which stays at
        // 1. -1 turns the bars off and 2 puts popups to the left.
        settings.framelessBars = {c.position, 1, c.position, c.position, c.position, c.position, c.position};
        frame->UpdateViewDependentToolBars();
        for (Dravik::UI::FramelessToolBar* bar :
             {frame->view, frame->split, frame->editInPlace, frame->feaTaskModel, frame->drawingView})
            EXPECT_EQ(bar->IsVisibilityLocked() && !bar->GetLockedVisibility(), c.off);
        EXPECT_EQ(leftPopups(frame->autoMenu), c.left);
        EXPECT_EQ(leftPopups(frame->view), c.left);
        // The view bar takes the frameless view bar's place while that is off.
        CXTPToolBar* viewBar = frame->GetRememberedToolBar(1063);
        ASSERT_NE(viewBar, nullptr);
        // The fixed view bar 1063 is shown exactly when the frameless bars are off.
        EXPECT_EQ(viewBar->IsVisible() != FALSE, c.off);
        EXPECT_FALSE(frame->GetRememberedToolBar(1070)->IsVisible()) << "the ribbon takes its place";
        EXPECT_TRUE(frame->GetRememberedToolBar(1065)->IsVisible()) << "not the ribbon's affair";
    }
    // The frameless auto-menu bar gives way to the classic one when off, and is off outside
    // ribbon mode.
    settings.framelessBars.autoMenu = -1;
    frame->UpdateViewDependentToolBars();
    EXPECT_TRUE(frame->autoMenu->IsVisibilityLocked());
    // The settings are restored before ribbon mode is switched off, so the locks seen after come
    // from leaving ribbon mode, not from the settings.
    settings = saved;
    frame->SetRibbonMode(false);
    EXPECT_TRUE(frame->autoMenu->IsVisibilityLocked());
    EXPECT_TRUE(frame->split->IsVisibilityLocked() && !frame->split->GetLockedVisibility())
        << "the split bar is the ribbon's";
    EXPECT_FALSE(frame->view->IsVisibilityLocked());
}

TEST_F(RelaysTest, ThePropertiesPaneFollowsTheFrameThatBecomesActive) {
    CMainFrame* first = make();
    CMainFrame* second = make();
    for (CMainFrame* frame : {first, second}) {
        // Both frames start with the properties pane created and closed, so an open pane
        // afterwards can only come from the change of active frame.
        frame->GetPaneManager().CreatePane(1007, CRect(0, 0, 200, 200), xtpPaneDockRight);
        frame->GetPaneManager().ClosePane(1007);
    }
    app->propertiesOpen = true;
    // Every frame is told the second one became active; only the frame that is the new active one
    // opens its pane.
    for (CMainFrame* frame : {first, second})
        frame->OnChangeActiveMainFrame(second);
    EXPECT_TRUE(first->GetPaneManager().FindPane(1007)->IsClosed());
    EXPECT_FALSE(second->GetPaneManager().FindPane(1007)->IsClosed());

    app->propertiesOpen = false;
    // With propertiesOpen false, the frame that becomes active leaves its pane closed.
    first->OnChangeActiveMainFrame(first);
    EXPECT_TRUE(first->GetPaneManager().FindPane(1007)->IsClosed()) << "closed everywhere: not opened";
    // A change to no active frame must be handled; nothing is checked after it.
    first->OnChangeActiveMainFrame(nullptr);
}

TEST_F(RelaysTest, TheFindCommandButtonFloatsItsPaneBelowItself) {
    CMainFrame* frame = make();
    // A frame lays itself out from its first showing on.
    frame->ShowFirstTime();
    Dravik::UI::DockingPaneManager& panes = frame->GetPaneManager();
    CXTPDockingPane* pane =
        panes.CreatePane(FindCommandButton::kPaneId, CRect(0, 0, 260, 340), xtpPaneDockLeft);
    ASSERT_NE(pane, nullptr);
    CWnd content;
    ASSERT_TRUE(content.Create(nullptr, L"Find command", WS_CHILD, CRect(0, 0, 260, 340), frame, 1));
    pane->Attach(&content);
    panes.ClosePane(pane);
    CXTPToolBar* bar = frame->GetSystemPanelToolBar();
    bar->SetVisible(TRUE);
    for (int id = 700; id < 720; ++id) // the button away from the screen's edge
        bar->GetControls()->Add(xtpControlButton, id);
    CXTPControl* button = bar->GetControls()->Add(new FindCommandButton, 799);
    frame->RecalcLayout();
    pal::test::pump();
    CRect before;
    // The content's size before the button runs, compared later against the floating window's
    // width.
    content.GetWindowRect(&before);

    // Executing the button opens the pane as a floating window; the pump lets it be placed.
    button->OnExecute();
    pal::test::pump();
    EXPECT_FALSE(pane->IsClosed());
    ASSERT_TRUE(pane->IsFloating());
    CRect place;
    ::GetWindowRect(::GetAncestor(content.m_hWnd, GA_ROOT), &place);
    CRect under = button->GetRect();
    bar->ClientToScreen(&under);
    EXPECT_EQ(place.top, under.bottom) << "just below the button";
    EXPECT_NEAR(place.CenterPoint().x, under.CenterPoint().x, 1) << "centred on it";
    EXPECT_GE(place.Width(), before.Width()) << "as wide as the widest of its windows";
    // content is a stack CWnd, so its window is destroyed before the object goes out of scope.
    content.DestroyWindow();
}

TEST_F(RelaysTest, TheDrawingControlsGoBackToTheirDefaultsOnlyWhenNothingHoldsThem) {
    struct Case {
        const char* name;
        std::int32_t mode;
        int command;
        bool reset;
        bool view;
        bool expected;
    };
    // Going back needs all four at once: a panel mode other than 5 or 13, no running command, the
    // 3D module asking, and an active view.
    const Case cases[] = {
        {"idle, the 3D module asks", 0, 0, true, true, true},
        {"panel mode 5", 5, 0, true, true, false},
        {"panel mode 13", 13, 0, true, true, false},
        {"another panel mode", 7, 0, true, true, true},
        {"a command runs", 0, 1234, true, true, false},
        {"the 3D module does not ask", 0, 0, false, true, false},
        {"no view", 0, 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* frame = make<CommandFrame>();
        frame->command = c.command;
        frame->reset = c.reset;
        // The panel's own filter set is the mode GetSyspanelMode reports, so this sets the mode
        // the frame checks.
        frame->GetSysPanelToolbar()->SetSelectionFilterSet(c.mode);
        // A filter set in use keeps the controls enabled (and their values) afterwards.
        frame->SetSelectionFilterSet(1);
        struct Copies {
            int id;
            std::vector<std::wstring> log;
            NotingControl* ribbon;
            NotingControl* panel;
        };
        std::vector<Copies> copies;
        copies.reserve(3);
        for (int id : {911, 907, 909}) {
            addControl(frame, id);
            copies.push_back({id, {}, ribbonControl, panelControl});
            // A value that going back to the defaults changes.
            frame->SetSyspanelIntVar(nullptr, id, 5, 3);
        }
        CDvw32Doc document;
        CDVView* view = nullptr;
        if (c.view) {
            view = new CDVView;
            document.AddView(view);
        }
        // With no view this passes nullptr, so the update runs with no active view.
        frame->SetActiveView(view, true);
        frame->UpdateSystemPanel();
        frame->SetActiveView(nullptr, true);
        if (view != nullptr) {
            document.RemoveView(view);
            delete view;
        }
        const SysPanelValue held{5.0, 3, 0, L""};
        // The defaults are the ones the controls return to here: real 0.0 and code -1.
        const SysPanelValue defaults{0.0, -1, 0, L""};
        for (const Copies& copy : copies) {
            EXPECT_EQ(*copy.ribbon->GetValue(), c.expected ? defaults : held) << copy.id;
            EXPECT_EQ(*copy.panel->GetValue(), c.expected ? defaults : held) << copy.id;
        }
        frame->DestroyWindow();
        pal::test::pump();
    }
}

// The system panel's update brings the ribbon to the tabs the active view wants now, as a command
// may have changed them: another view's contextual tab goes. Outside ribbon mode the ribbon is
// left alone.
TEST_F(RelaysTest, TheSystemPanelsUpdateShowsTheTabsTheActiveViewWantsInRibbonMode) {
    for (const bool ribbonMode : {true, false}) {
        SCOPED_TRACE(ribbonMode ? "ribbon mode" : "classic");
        CMainFrame* frame = make();
        // Ribbon mode is set before the tabs are arranged, so each pass checks the update under
        // its own mode.
        frame->GetRibbonCommandBars()->SetRibbonMode(ribbonMode);
        auto* ribbon = frame->GetDVRibbonBar();
        ASSERT_NE(ribbon, nullptr);
        auto* contextual =
            ribbon->GetTabCount() > 1 ? dynamic_cast<Dravik::UI::RibbonTab*>(ribbon->GetTab(1)) : nullptr;
        ASSERT_NE(contextual, nullptr);
        const GUID guid = {0x5D7E2F11, 0x1A2B, 0x4C3D, {0x8E, 0x9F, 0x10, 0x21, 0x32, 0x43, 0x54, 0x65}};
        // The tab's GUID text and the view's GUID name the same tab, so the view asks for this
        // contextual tab when it becomes active.
        contextual->SetGUIDs({L"{5D7E2F11-1A2B-4C3D-8E9F-102132435465}"});
        contextual->SetContextTab(xtpRibbonTabContextColorBlue, L"Welding");
        CDvw32Doc document;
        auto* view = new CDVView;
        document.AddView(view);
        view->SetRibbonGUID(guid);
        frame->SetActiveView(view, true);
        // Shown by hand, so that hiding it later can only come from the update.
        contextual->SetVisible(TRUE);
        // A command turns the view to what the default tab serves.
        view->SetRibbonGUID(DVRibbonBar::kDefaultTabGuid);
        // In ribbon mode the update brings the tabs to what the view wants now, hiding the
        // contextual tab. In classic mode it stays visible.
        frame->UpdateSystemPanel();
        EXPECT_EQ(contextual->IsVisible() != FALSE, !ribbonMode);
        frame->SetActiveView(nullptr, true);
        document.RemoveView(view);
        delete view;
        frame->DestroyWindow();
        pal::test::pump();
    }
}

TEST_F(RelaysTest, ThePanelShowsItsSelectionModeControlsWhileTheFilterBarShowsItsPopup) {
    CMainFrame* frame = make();
    Dravik::UI::FramelessToolBar* filters = frame->GetSelectionFilterToolBar();
    ASSERT_NE(filters, nullptr) << "the frame makes its own";
    CXTPControl* mode = filters->GetControls()->Add(new Dravik::UI::SelectionModePopup, 0);
    CSysPanelToolbar* panel = frame->GetSysPanelToolbar();
    // The sequence true, false, true checks that the panel follows the popup both ways, not only
    // in one direction.
    for (bool shown : {true, false, true}) {
        mode->SetVisible(shown);
        // Each change of the popup's visibility is followed by an update of the filters; the panel
        // reads its state from there.
        frame->UpdateSelectionFilters(nullptr, 0, true);
        EXPECT_EQ(panel->AreSelectionModeControlsShown(), shown);
    }
}

TEST_F(RelaysTest, ThePdmControlsAskTheWorkMixAndTheSettings) {
    CMainFrame* frame = make();
    CXTPControlPopup* popup = frame->GetDVRibbonBar()->GetOrsaPopup();
    CXTPControls* items = popup->GetCommandBar()->GetControls();
    auto visible = [&](int id) { return items->FindControl(id)->IsVisible() != FALSE; };

    // With no PDM text and no programs installed, the popup is hidden.
    frame->UpdateOrsaControls();
    EXPECT_FALSE(popup->IsVisible()) << "no PDM text, no PDM programs";
    GetSettings().pdmText = L"Archive";
    frame->UpdateOrsaControls();
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_TRUE(visible(1203));
    EXPECT_FALSE(visible(2074)) << "the stand-in can never connect";
    GetSettings().pdmText.clear();
    dvpdm::test::setProgramsInstalled(true);
    // Installed programs alone are enough to show the popup, with the text cleared again.
    frame->UpdateOrsaControls();
    EXPECT_TRUE(popup->IsVisible());

    // The connection's change is what the controls follow, whatever the work mix said before.
    dvpdm::test::setConnectionName(L"Archive A");
    dvpdm::test::setWorkMixEnabled(true);
    // On connection the caption becomes the connection name, disconnect is shown and set-up is
    // hidden.
    frame->OnChangeOrsaConnectionState(true);
    EXPECT_EQ(std::wstring(popup->GetCaption()), L"Archive A");
    EXPECT_TRUE(visible(2075));
    EXPECT_FALSE(visible(1203));
    dvpdm::test::setWorkMixEnabled(false);
    // On disconnection the generic caption returns and disconnect is hidden.
    frame->OnChangeOrsaConnectionState(false);
    EXPECT_EQ(std::wstring(popup->GetCaption()), L"DRAVIK Orsa");
    EXPECT_FALSE(visible(2075));
    dvpdm::test::setConnectionName(L"");
    dvpdm::test::setProgramsInstalled(false);
}

TEST_F(RelaysTest, TheThemeReachesTheBackstageAndTheFrame) {
    CMainFrame* frame = make();
    for (int theme : {3, 7}) {
        // One call sets both the backstage's theme and the frame's own, for each of the two
        // values.
        frame->SetTheme(theme);
        EXPECT_EQ(frame->GetDVRibbonBar()->GetBackstageTheme(), theme);
        EXPECT_EQ(frame->GetTheme(), theme);
    }
    // The workbook tabs are set up again for the new theme.
    frame->SetWorkbookMode(true);
    CDVTabClientWnd* tabs = frame->GetTabClient();
    ASSERT_NE(tabs, nullptr);
    ASSERT_NE(tabs->m_hWnd, nullptr);
    const DWORD flags = tabs->GetFlags();
    // The flags are cleared so that the next theme change can be seen restoring them.
    tabs->SetFlags(0);
    frame->SetTheme(4);
    // The theme change sets the tab client's flags again, back to the values they had before they
    // were cleared.
    EXPECT_EQ(tabs->GetFlags(), flags);
}

} // namespace
