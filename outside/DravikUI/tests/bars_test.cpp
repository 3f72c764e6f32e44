// Definitions applied onto live bars of a frame, saved back, and the UI library's own bar
// classes: fixable bars, the redraw lock, the main menu as one popup, the pane list, the popup
// that stands for the item chosen from it and the pop-up tool bar.
#include "DravikUI/AutoMenu.h"
#include "DravikUI/CommandBarHelpers.h"
#include "DravikUI/FixableToolBar.h"
#include "DravikUI/PopupControls.h"
#include "DravikUI/PopupToolBar.h"
#include "DravikUI/ToolBars.h"
#include "DravikUI/XML.h"
#include "DravikUI/XMLMainFrameState.h"

#include "XTToolkitPro.h"
#include "afxwin.h"
#include "pal/test/mfc_app.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"
#include "xtp/DockingPaneManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

namespace XML = Dravik::UI::XML;

// A control the frame makes itself from a definition, as the program's factory does.
class FileButton : public CXTPControlButton {};

// A frame that creates its command bars together with a menu bar on creation. The tests reach
// those bars through app.frame.GetCommandBars().
class Frame : public CXTPMDIFrameWnd {
public:
    int OnCreate(LPCREATESTRUCTW lpcs) {
        if (CXTPMDIFrameWnd::OnCreate(lpcs) == -1 || !InitCommandBars())
            return -1;
        // Gives the command bars the menu bar that the tests fetch with GetMenuBar.
        GetCommandBars()->SetMenu(L"Menu Bar");
        return 0;
    }
    // Every command has a handler here, so that the bars show them enabled.
    void OnAnyCommand(UINT) {}
    void OnUpdateAny(CCmdUI* ui) { ui->Enable(TRUE); }

protected:
    // Left empty because MFC's default PostNcDestroy deletes the frame object, and here the frame
    // is a member of App and must not be deleted.
    void PostNcDestroy() override {}
    DECLARE_MESSAGE_MAP()
};

// The ranges cover command ids 1 to 60000, which includes every id the tests use.
BEGIN_MESSAGE_MAP(Frame, CXTPMDIFrameWnd)
ON_WM_CREATE()
ON_COMMAND_RANGE(1, 60000, &Frame::OnAnyCommand)
ON_UPDATE_COMMAND_UI_RANGE(1, 60000, &Frame::OnUpdateAny)
END_MESSAGE_MAP()

using App = pal::test::OneFrameApp<Frame>;

class BarsTest : public pal::test::SandboxTest {
protected:
    // The app run starts after the sandbox is set up, and a failed init stops the test.
    void SetUp() override {
        SandboxTest::SetUp();
        run = std::make_unique<pal::test::AppRun>(app);
        ASSERT_TRUE(run->init());
    }
    // Teardown runs in the reverse order of SetUp: the run first, then user state, then the
    // sandbox.
    void TearDown() override {
        run.reset();
        pal::test::resetUserState();
        SandboxTest::TearDown();
    }
    CXTPCommandBars* bars() { return app.frame.GetCommandBars(); }
    // Reads a fixture file from the tests' fixture folder under DV_SOURCE_DIR, falling back to the
    // current directory, and returns the loaded state with its popups resolved.
    static Dravik::UI::MainFrameState fixtureState(const char* name) {
        const char* source = std::getenv("DV_SOURCE_DIR");
        XML::Document document;
        // EXPECT is used rather than ASSERT because gtest's ASSERT macros only compile in
        // functions returning void.
        EXPECT_TRUE(document.loadFile(std::filesystem::path(source ? source : ".") /
                                      "outside/DravikUI/tests/fixtures/xml" / name));
        Dravik::UI::MainFrameState state;
        // The fixture's root is loaded directly, so it must be the main window element itself, not
        // a "state" wrapper of the kind loadDefault also accepts.
        EXPECT_TRUE(state.load(document.root(), XML::FormatVersion));
        // Popups are resolved as loadDefault would resolve them, so the fixture's menus come
        // already filled.
        state.resolvePopupBars();
        return state;
    }
    static void snapshot(HWND hwnd, const std::string& name) {
        ASSERT_TRUE(pal::test::keepSnapshot(hwnd, name));
    }

    App app{L"Definitions", CRect(40, 40, 900, 400)};
    std::unique_ptr<pal::test::AppRun> run;
};

// Captions as the program gives them from its commands, for a picture a person can read.
void nameCommands(CXTPCommandBar* bar) {
    // Gives every control without a caption the caption "Command <id>", and descends into each
    // popup that has a bar.
    for (CXTPControl* control : *bar->GetControls()) {
        if (control->GetCaption().IsEmpty())
            control->SetCaption((L"Command " + std::to_wstring(control->GetID())).c_str());
        if (auto* popup = dynamic_cast<CXTPControlPopup*>(control); popup && popup->GetCommandBar())
            nameCommands(popup->GetCommandBar());
    }
}

std::vector<int> idsOf(const std::vector<XML::Control>& controls) {
    std::vector<int> ids;
    for (const XML::Control& control : controls)
        ids.push_back(control.id);
    return ids;
}

TEST_F(BarsTest, DefinitionsAppliedOntoLiveBarsSaveBackAsTheyWere) {
    const Dravik::UI::MainFrameState state = fixtureState("full.xml");
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    XML::ApplicationParameters parameters;
    // A definition carrying a fileName extra is made as a FileButton; for any other definition the
    // callback returns null.
    parameters.createControl = [](const XML::Control& definition, CXTPCommandBar*) -> CXTPControl* {
        return definition.findExtra(L"fileName") != nullptr ? new FileButton : nullptr;
    };
    // Records every extra attribute in the order the bars meet it. A fileName value also goes into
    // the control's parameter, which the save below reads back.
    parameters.handleAttribute = [&](CXTPControl* control, const std::wstring& name,
                                     const std::wstring& value) {
        attributes.emplace_back(name, value);
        if (name == L"fileName")
            control->SetParameter(value.c_str());
    };

    CXTPMenuBar* menuBar = bars()->GetMenuBar();
    state.menuBar->apply(menuBar, parameters);
    std::vector<CXTPToolBar*> toolBars;
    for (const XML::ToolBar& definition : state.toolBars) {
        CXTPToolBar* bar = bars()->Add(definition.caption.c_str(), xtpBarTop);
        bar->SetBarID(static_cast<UINT>(definition.id));
        definition.apply(bar, parameters);
        toolBars.push_back(bar);
    }
    bars()->RecalcFrameLayout();
    run->pump();
    // The first tool bar in the fixture is hidden by its definition, and the second is shown.
    EXPECT_FALSE(toolBars[0]->IsVisible()) << "the definition hides it";
    EXPECT_TRUE(toolBars[1]->IsVisible());

    // The fixture's menu has two top-level controls: a File popup with five items, and an
    // application-made FileButton.
    ASSERT_EQ(menuBar->GetControlCount(), 2);
    auto* file = dynamic_cast<CXTPControlPopup*>(menuBar->GetControl(0));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetCaption(), L"&File");
    ASSERT_NE(file->GetCommandBar(), nullptr);
    EXPECT_EQ(file->GetCommandBar()->GetControlCount(), 5);
    EXPECT_TRUE(file->GetCommandBar()->GetControl(2)->GetBeginGroup());
    EXPECT_NE(dynamic_cast<FileButton*>(menuBar->GetControl(1)), nullptr) << "the application made it";
    EXPECT_EQ(menuBar->GetControl(1)->GetParameter(), L"<Standard>bolt.grb");
    EXPECT_EQ(attributes, (std::vector<std::pair<std::wstring, std::wstring>>{
                              {L"fileName", L"<Standard>bolt.grb"}, {L"anchor", L"help"}}));
    nameCommands(menuBar);
    toolBars[0]->SetVisible(TRUE);
    for (CXTPToolBar* bar : toolBars)
        nameCommands(bar);
    bars()->RecalcFrameLayout();
    run->pump();
    // File's popup is opened with a real click at its centre, which is converted to screen
    // coordinates first.
    CRect rc = file->GetRect();
    CPoint middle = rc.CenterPoint();
    menuBar->ClientToScreen(&middle);
    pal::test::click(middle);
    run->pump();
    ASSERT_TRUE(file->GetPopuped());
    snapshot(app.frame.GetSafeHwnd(), "definitions-applied");
    snapshot(file->GetCommandBar()->GetSafeHwnd(), "definitions-applied-file-menu");
    // Popups are closed before saving, so the save reads the bars at rest.
    bars()->ClosePopups();
    run->pump();

    XML::ToolBar saved;
    XML::SavingParameters saving;
    // Puts the control's parameter back as fileName, so the saved definition matches the one that
    // was applied.
    saving.writeExtraAttributes = [](CXTPControl* control, XML::Control& definition) {
        if (!control->GetParameter().IsEmpty())
            definition.extra.push_back({L"fileName", control->GetParameter().GetString()});
    };
    saved.save(menuBar, XML::FormatVersion, saving);
    ASSERT_EQ(saved.controls.size(), 2u);
    EXPECT_EQ(saved.controls[0].caption, L"&File");
    // Ids are compared against the resolved state, so the File popup's saved items must match the
    // ones it was filled with.
    EXPECT_EQ(idsOf(saved.controls[0].controls), idsOf(state.menuBar->controls[0].controls));
    EXPECT_EQ(saved.controls[0].controls[2].toolTip, L"Open a document");
    EXPECT_EQ(saved.controls[0].controls[3].controls.size(), 3u) << "a popup's controls are saved with it";
    EXPECT_EQ(*saved.controls[1].findExtra(L"fileName"), L"<Standard>bolt.grb");

    XML::ToolBar context;
    // The first tool bar is saved with default parameters, and its third control keeps the group
    // start it was applied with.
    context.save(toolBars[0], XML::FormatVersion, {});
    EXPECT_EQ(idsOf(context.controls), idsOf(state.toolBars[0].controls));
    EXPECT_TRUE(context.controls[2].beginGroup);
}

// A popup the application makes with buttons of its own (a command's popup comes filled) shows
// the stored buttons in their place: applied and saved again, session after session, the state
// stays as it was instead of gaining a copy of the buttons each time.
TEST_F(BarsTest, AStoredPopupsButtonsReplaceThoseItsControlWasMadeWith) {
    XML::ApplicationParameters parameters;
    // Imitates an application whose split-button popups come with buttons of their own: 1065, 2044
    // and 1202.
    parameters.createControl = [this](const XML::Control& definition, CXTPCommandBar*) -> CXTPControl* {
        if (definition.tag != XML::TagNames::SplitButtonPopup)
            return nullptr;
        CXTPControlPopup* popup = CXTPControlPopup::CreateControlPopup(xtpControlSplitButtonPopup);
        CXTPPopupBar* bar = CXTPPopupBar::CreatePopupBar(bars());
        popup->SetCommandBar(bar);
        bar->InternalRelease();
        for (const int id : {1065, 2044, 1202})
            bar->GetControls()->Add(xtpControlButton, id);
        return popup;
    };
    // Builds a bare definition carrying only a tag and an id.
    const auto control = [](std::wstring_view tag, int id) {
        XML::Control made;
        made.tag = tag;
        made.id = id;
        return made;
    };
    XML::ToolBar stored;
    stored.caption = L"Standard";
    // The stored popup lists 2044 and then 1065, which differs from the buttons createControl puts
    // in.
    XML::Control split = control(XML::TagNames::SplitButtonPopup, 1065);
    split.controls = {control(XML::TagNames::Button, 2044), control(XML::TagNames::Button, 1065)};
    stored.controls = {split, control(XML::TagNames::Button, 1001)};
    CXTPToolBar* bar = bars()->Add(L"Standard", xtpBarTop);
    // Runs three rounds, each feeding its saved result into the next apply. The ids must stay
    // {2044,1065}, without gaining 1202 and without doubling.
    for (int session = 1; session <= 3; ++session) {
        SCOPED_TRACE("session " + std::to_string(session));
        stored.apply(bar, parameters);
        XML::ToolBar saved;
        saved.save(bar, XML::FormatVersion, {});
        ASSERT_EQ(idsOf(saved.controls), (std::vector<int>{1065, 1001}));
        EXPECT_EQ(idsOf(saved.controls[0].controls), (std::vector<int>{2044, 1065}));
        stored = saved;
    }
}

// composedForSaving is passed as a plain function, so its call count lives in a global that each
// case resets.
int g_savedTipsComposed = 0;

// Composes nothing for id 2 and returns "Composed tip" for any other id.
std::optional<std::wstring> composedForSaving(CXTPCommandBars*, int id) {
    ++g_savedTipsComposed;
    if (id == 2)
        return std::nullopt;
    return std::wstring(L"Composed tip");
}

// A tip that is still to be composed belongs to whoever composes it at each start: a bar saved
// keeps no such tip and does not compose it to find out, unless the control holds a tip of its
// own meanwhile; a tip read once is saved as every other tip is.
TEST_F(BarsTest, ASavedBarKeepsOnlyTheTipsThatAreNotComposedForIt) {
    struct Case {
        const char* name;
        int id;
        const wchar_t* held; // the tip it holds while its tip waits to be composed
        bool readBeforeSaving;
        std::wstring saved;
        int composed;
    };
    // The expectations per case are as follows. Never read: the saved tip is empty and nothing is
    // composed. Read first: the composed tip is saved. Holding a tip: the composer runs once and
    // replaces the held tip. For id 2 the composer runs but yields nothing, so the held tip is
    // saved.
    const Case cases[] = {
        {"never read", 1, nullptr, false, L"", 0},
        {"read before the save", 1, nullptr, true, L"Composed tip", 1},
        {"holding a tip of its own", 1, L"Held", false, L"Composed tip", 1},
        {"holding a tip of its own, nothing composed", 2, L"Held", false, L"Held", 1},
    };
    CXTPToolBar* bar = bars()->Add(L"Tips", xtpBarTop);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_savedTipsComposed = 0;
        // Each case starts from a bar holding one fresh control.
        bar->GetControls()->RemoveAll();
        CXTPControl* control = bar->GetControls()->Add(xtpControlButton, c.id);
        control->SetCaption(L"&Button");
        if (c.held != nullptr)
            control->SetTooltip(c.held);
        control->ComposeTooltipWhenRead(&composedForSaving);
        // Reading the tip composes it right away, so the save then keeps it like any other tip.
        if (c.readBeforeSaving)
            control->GetTooltip();
        XML::ToolBar saved;
        saved.save(bar, XML::FormatVersion, {});
        ASSERT_EQ(saved.controls.size(), 1u);
        EXPECT_EQ(saved.controls[0].toolTip, c.saved);
        EXPECT_EQ(g_savedTipsComposed, c.composed);
    }
}

TEST_F(BarsTest, AFixedBarHasNoGripperAndDoesNotDock) {
    auto* bar = new Dravik::UI::FixableToolBar;
    ASSERT_TRUE(bars()->Add(bar, L"Fixable", xtpBarTop));
    CXTPToolBar* plain = bars()->Add(L"Plain", xtpBarTop);
    EXPECT_TRUE(Dravik::UI::IsFixable(bar));
    EXPECT_FALSE(Dravik::UI::IsFixable(plain));
    EXPECT_FALSE(Dravik::UI::IsFixable(nullptr));

    // The docking flags are kept so the test can check that unfixing restores exactly them.
    const DWORD docking = bar->GetDockingFlags();
    Dravik::UI::Fix(bar, true);
    EXPECT_TRUE(Dravik::UI::IsFixed(bar));
    EXPECT_FALSE(bar->IsShowGripper());
    EXPECT_EQ(bar->GetDockingFlags(), 0u);
    // The dock context of a fixed bar refuses to start a drag.
    EXPECT_FALSE(Dravik::UI::FixableToolBarDockContext(bar).CanStartDrag());
    Dravik::UI::Fix(plain, true);
    EXPECT_FALSE(Dravik::UI::IsFixed(plain)) << "a plain bar is left alone";

    Dravik::UI::Fix(bar, false);
    EXPECT_FALSE(Dravik::UI::IsFixed(bar));
    EXPECT_TRUE(bar->IsShowGripper());
    EXPECT_EQ(bar->GetDockingFlags(), docking);
    EXPECT_TRUE(Dravik::UI::FixableToolBarDockContext(bar).CanStartDrag());

    // Any tool-bar class made fixable is fixable: the menu bar too.
    auto* menu = new Dravik::UI::GenericFixableToolBar<CXTPMenuBar>;
    ASSERT_TRUE(bars()->Add(menu, L"Fixable menu", xtpBarTop));
    EXPECT_TRUE(Dravik::UI::IsFixable(menu));
    Dravik::UI::Fix(menu, true);
    EXPECT_TRUE(Dravik::UI::IsFixed(menu));
    EXPECT_FALSE(menu->IsShowGripper());
}

// A bar that counts its paintings.
class CountingBar : public CXTPToolBar {
public:
    // Counts every call to DrawCommandBar before painting as usual.
    void DrawCommandBar(CDC* pDC, CRect rcClipBox) override {
        ++paintings;
        CXTPToolBar::DrawCommandBar(pDC, rcClipBox);
    }
    int paintings = 0;
};

TEST_F(BarsTest, TheRedrawLockNestsAndReleasesAtTheLastUnlock) {
    auto* bar = new CountingBar;
    ASSERT_TRUE(bars()->Add(bar, L"Locked", xtpBarTop));
    bar->GetControls()->Add(xtpControlButton, 1)->SetCaption(L"Button");
    bar->SetVisible(TRUE);
    app.frame.ShowWindow(SW_SHOW);
    app.frame.RecalcLayout();
    // Invalidate followed by UpdateWindow paints at once, so any paint shows in the counter before
    // the next line runs.
    const auto paintNow = [bar] {
        bar->Invalidate(FALSE);
        bar->UpdateWindow();
    };
    paintNow();
    const int before = bar->paintings;
    ASSERT_GT(before, 0) << "an unlocked bar paints";
    // Two locks need two unlocks: after the first unlock the bar is still locked.
    Dravik::UI::LockRedraw(bar);
    Dravik::UI::LockRedraw(bar);
    paintNow();
    Dravik::UI::UnlockRedraw(bar);
    EXPECT_TRUE(Dravik::UI::IsRedrawLocked(bar));
    paintNow();
    EXPECT_EQ(bar->paintings, before) << "a locked bar paints nothing";
    Dravik::UI::UnlockRedraw(bar);
    EXPECT_FALSE(Dravik::UI::IsRedrawLocked(bar));
    // All the paints missed while locked come to exactly one.
    EXPECT_EQ(bar->paintings, before + 1) << "the last unlock paints what was missed, once";
    Dravik::UI::UnlockRedraw(bar); // one unlock too many changes nothing
    EXPECT_FALSE(Dravik::UI::IsRedrawLocked(bar));
}

TEST_F(BarsTest, ThePseudoMenuBarShowsTheMenusAsTheyAreWhenItOpens) {
    CXTPMenuBar* menuBar = bars()->GetMenuBar();
    auto* file = static_cast<CXTPControlPopup*>(menuBar->GetControls()->Add(xtpControlPopup, 0));
    file->SetCaption(L"&File");
    auto* menus = new Dravik::UI::PseudoMenuBar(menuBar, L"Menu", 1);
    CXTPToolBar* bar = bars()->Add(L"Bar", xtpBarTop);
    bar->GetControls()->Add(menus, 900);
    // UpdateControls copies the menu bar's current popups, so the Help popup added below appears
    // only after the second call.
    menus->UpdateControls();
    ASSERT_NE(menus->GetCommandBar(), nullptr);
    EXPECT_EQ(menus->GetCommandBar()->GetControlCount(), 1);

    menuBar->GetControls()->Add(xtpControlPopup, 0)->SetCaption(L"&Help");
    menus->UpdateControls();
    ASSERT_EQ(menus->GetCommandBar()->GetControlCount(), 2);
    EXPECT_EQ(menus->GetCommandBar()->GetControl(1)->GetCaption(), L"&Help");
    EXPECT_EQ(menus->GetCaption(), L"Menu");
}

TEST_F(BarsTest, ThePaneListHasOneItemPerTitledPaneCheckedWhileOpen) {
    CXTPDockingPaneManager manager;
    ASSERT_TRUE(manager.InstallDockingPanes(&app.frame));
    CXTPDockingPane* tree = manager.CreatePane(1001, CRect(0, 0, 200, 200), xtpPaneDockLeft);
    CXTPDockingPane* log = manager.CreatePane(1002, CRect(0, 0, 200, 200), xtpPaneDockBottom);
    // Pane 1003 never gets a title, so it must not be listed.
    manager.CreatePane(1003, CRect(0, 0, 200, 200), xtpPaneDockRight);
    tree->SetTitle(L"Tree");
    tree->SetIconID(785);
    log->SetTitle(L"Log");
    // Closing the log pane leaves its item unchecked.
    manager.ClosePane(log);

    auto* popup = new Dravik::UI::DockingPanesPopup(&manager);
    CXTPToolBar* bar = bars()->Add(L"Panes", xtpBarTop);
    bar->GetControls()->Add(popup, 2852);
    popup->UpdateControls();
    app.frame.RecalcLayout();
    run->pump();
    // Opening the popup from the bar is what fills its command bar with the pane items.
    ASSERT_TRUE(bar->SetPopuped(popup->GetIndex()));
    CXTPCommandBar* items = popup->GetCommandBar();
    ASSERT_EQ(items->GetControlCount(), 2) << "the pane without a title is not listed";
    // Log comes first even though Tree was created first.
    EXPECT_EQ(items->GetControl(0)->GetCaption(), L"Log");
    EXPECT_FALSE(items->GetControl(0)->GetChecked());
    EXPECT_EQ(items->GetControl(1)->GetCaption(), L"Tree");
    EXPECT_TRUE(items->GetControl(1)->GetChecked());
    EXPECT_EQ(items->GetControl(1)->GetIconId(), 785) << "a pane's picture is its command's";
    EXPECT_NE(items->GetControl(0)->GetIconId(), 1002) << "a pane without a picture shows none";

    // Executing the item for a closed pane opens that pane and closes the list. After
    // UpdateControls the item shows as checked.
    items->GetControl(0)->OnExecute();
    EXPECT_FALSE(log->IsClosed()) << "choosing a closed pane opens it";
    EXPECT_FALSE(popup->GetPopuped()) << "the list closes as any chosen item's popup does";
    popup->UpdateControls();
    EXPECT_TRUE(popup->GetCommandBar()->GetControl(0)->GetChecked());
}

TEST_F(BarsTest, AnAutoPopupTakesOverTheChosenItemOnlyWithItsMirrorFlag) {
    auto* popup = new Dravik::UI::AutoPopup;
    CXTPToolBar* bar = bars()->Add(L"Auto", xtpBarTop);
    bar->GetControls()->Add(popup, 1270);
    popup->SetCaption(L"Snaps");
    CXTPControl chosen;
    chosen.SetID(1271);
    chosen.SetCaption(L"Horizontal");
    chosen.SetDescription(L"Snaps horizontally");
    chosen.SetChecked(TRUE);

    // Copies the chosen item's id, check state and description only once the mirror flag is set;
    // the caption is copied only with the take-caption flag as well.
    popup->TakeOver(&chosen);
    EXPECT_EQ(popup->GetID(), 1270) << "without the mirror flag nothing changes";
    popup->SetMirrorChosenItem(true);
    popup->TakeOver(&chosen);
    EXPECT_EQ(popup->GetID(), 1271);
    EXPECT_TRUE(popup->GetChecked());
    EXPECT_EQ(popup->GetDescription(), L"Snaps horizontally");
    EXPECT_EQ(popup->GetCaption(), L"Snaps") << "the caption stays without the take-caption flag";
    popup->SetTakeCaption(true);
    popup->TakeOver(&chosen);
    EXPECT_EQ(popup->GetCaption(), L"Horizontal");
}

TEST_F(BarsTest, ThePopupToolBarShowsASetAndEveryOneHides) {
    auto* popup = new Dravik::UI::PopupToolBar;
    ASSERT_TRUE(bars()->Add(popup, L"Pop-up", xtpBarFloating));
    Dravik::UI::PopupToolBar::ButtonSet set;
    set.objectType = 3;
    // The three entries give two controls.
    set.buttons = {{1713, true}, {0, false}, {1714, false}};
    popup->ShowButtonSet(set, CPoint(300, 300));
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_EQ(popup->GetControlCount(), 2);
    EXPECT_EQ(popup->GetButtonSet(), set);
    popup->GetControls()->GetAt(0)->SetCaption(L"Properties");
    // Looks up a caption by command id; an id with no control gives an empty caption.
    EXPECT_EQ(popup->GetCommandCaption(1713), L"Properties");
    EXPECT_EQ(popup->GetCommandCaption(1), L"");

    Dravik::UI::PopupToolBar::HidePopupToolBar();
    EXPECT_FALSE(popup->IsVisible());
    // Showing an empty set leaves the bar hidden.
    popup->ShowButtonSet({}, CPoint(0, 0));
    EXPECT_FALSE(popup->IsVisible()) << "an empty set shows nothing";
}

} // namespace

namespace {

TEST_F(BarsTest, TheAutoMenuShowsTheRunningCommandsButtonsWithTheirHints) {
    // Instance is set only while a controller lives: null before it, its address while it exists,
    // and null again after it is destroyed.
    EXPECT_EQ(Dravik::UI::AutoMenuController::Instance(), nullptr);
    {
        Dravik::UI::AutoMenuController controller;
        EXPECT_EQ(Dravik::UI::AutoMenuController::Instance(), &controller);
        auto* bar = new Dravik::UI::AutoMenuToolBar;
        ASSERT_TRUE(bars()->Add(bar, L"Auto menu", xtpBarTop));
        CXTPToolBar* other = bars()->Add(L"Other", xtpBarTop);
        EXPECT_TRUE(controller.HasToolBar(bar));
        EXPECT_FALSE(controller.HasToolBar(other));

        // Of the three buttons, only 6001 and 6500 become controls, since 7000 is not an auto-menu
        // id. The 1713 given for 6500 becomes its icon id, and each hint text becomes the tooltip
        // and the value GetButtonHint returns.
        controller.SetButtons({{6001, 0, L"Chamfer", L"Make a chamfer"},
                               {6500, 1713, L"Radius", L"Enter the radius"},
                               {7000, 0, L"Not an auto-menu id", L""}});
        ASSERT_EQ(bar->GetControlCount(), 2);
        EXPECT_EQ(bar->GetControl(0)->GetCaption(), L"Chamfer");
        EXPECT_EQ(bar->GetControl(0)->GetTooltip(), L"Make a chamfer");
        EXPECT_EQ(bar->GetControl(1)->GetIconId(), 1713);
        EXPECT_EQ(controller.GetButtonHint(6500), L"Enter the radius");
        // No button has id 6000, so its hint is empty.
        EXPECT_EQ(controller.GetButtonHint(6000), L"");
        std::wstring hint;
        EXPECT_FALSE(controller.GetCmdHint(7000, hint));

        XTP_COMMANDBARS_CREATECONTROL request;
        request.nID = 6001;
        request.pCommandBar = other;
        // A create request coming from a bar that is not an auto-menu bar is refused.
        EXPECT_FALSE(controller.OnCreateControl(&request)) << "only the auto menu's bars";

        // An empty button list removes every control from the bar.
        controller.SetButtons({});
        EXPECT_EQ(bar->GetControlCount(), 0);
    }
    EXPECT_EQ(Dravik::UI::AutoMenuController::Instance(), nullptr);
}

} // namespace

namespace {

TEST_F(BarsTest, AFixedBarStaysWhereItIsWhenDraggedByItsGripper) {
    auto* bar = new Dravik::UI::FixableToolBar;
    ASSERT_TRUE(bars()->Add(bar, L"Fixable", xtpBarTop));
    bar->GetControls()->Add(xtpControlButton, 1065)->SetCaption(L"New");
    bars()->RecalcFrameLayout();
    run->pump();
    CPoint grip = bar->GetGripperRect().CenterPoint();
    bar->ClientToScreen(&grip);
    CRect client;
    ::GetWindowRect(app.frame.m_hWndMDIClient, &client);
    const CPoint middle = client.CenterPoint();
    // Presses on the gripper, moves a little so the drag starts, then releases over the centre of
    // the MDI client.
    const auto drag = [&] {
        pal::test::mouseDown(grip);
        run->pump();
        pal::test::mouseMove(CPoint(grip.x + 20, grip.y + 20));
        run->pump();
        pal::test::mouseUp(middle);
        run->pump();
    };

    Dravik::UI::Fix(bar, true);
    bars()->RecalcFrameLayout();
    run->pump();
    drag();
    // Fixed, the bar stays docked at the top; free, the same drag leaves it floating.
    EXPECT_EQ(bar->GetPosition(), xtpBarTop) << "fixed, it does not move";

    Dravik::UI::Fix(bar, false);
    bars()->RecalcFrameLayout();
    run->pump();
    drag();
    EXPECT_EQ(bar->GetPosition(), xtpBarFloating) << "free again, it floats where it is let go";
}

} // namespace

namespace {

TEST_F(BarsTest, ThePopupTriangleSitsInTheControlsBottomRightCorner) {
    CXTPToolBar* bar = bars()->Add(L"Triangle", xtpBarTop);
    CXTPControl* control = bar->GetControls()->Add(xtpControlButtonPopup, 1065);
    // The control's rectangle is set by hand, so drawing needs no layout pass.
    control->SetRect(CRect(0, 0, 40, 30));
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    // A white 40x30 bitmap selected into a memory DC receives the drawing and is read back pixel
    // by pixel.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 40, 30);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    RECT all{0, 0, 40, 30};
    ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    CDC* dc = CDC::FromHandle(memory);
    Dravik::UI::DrawPopupTriangle(dc, control);
    const COLORREF text = CXTPPaintManager::Current()->GetColors().clrText;
    // The pixel at (36,26) lies inside the triangle and takes the text colour. The pixel at
    // (30,20) lies above the slope and stays white.
    EXPECT_EQ(::GetPixel(memory, 36, 26), text) << "inside the triangle";
    EXPECT_EQ(::GetPixel(memory, 30, 20), RGB(255, 255, 255)) << "above its slope";
    EXPECT_EQ(::GetPixel(memory, 5, 5), RGB(255, 255, 255));
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
}

TEST(FramelessToolBarPositions, EveryBarIsOnUntilTheSettingsSayOtherwise) {
    using Dravik::UI::FramelessToolBarPositions;
    // The positions are process-wide settings, so the test restores the initial values at the end
    // for the tests that follow.
    const FramelessToolBarPositions initial = Dravik::UI::GetFramelessToolBarPositions();
    for (int position : {initial.autoMenu, initial.selectionFilter, initial.split, initial.view,
                         initial.editInPlace, initial.feaTaskModel, initial.drawingView})
        EXPECT_GE(position, 0);
    FramelessToolBarPositions changed = initial;
    // Negative positions are stored exactly as given, and the fields left unchanged keep their
    // values.
    changed.view = -2;
    changed.split = -1;
    Dravik::UI::SetFramelessToolBarPositions(changed);
    EXPECT_EQ(Dravik::UI::GetFramelessToolBarPositions().view, -2);
    EXPECT_EQ(Dravik::UI::GetFramelessToolBarPositions().split, -1);
    EXPECT_EQ(Dravik::UI::GetFramelessToolBarPositions().autoMenu, initial.autoMenu);
    Dravik::UI::SetFramelessToolBarPositions(initial);
}

} // namespace
