// The technical-requirements pane: application events become pending work that one idle pass
// hands over, a hidden pane catches up when shown, and the leaders command commits picks, ends by
// its keys and is held only while it runs.
#include "techreq_fixture.h"

#include "techreq/LeadersCmd.h"

#include "DravikKernel/ApplicationEvents.h"
#include "xtp/PropExchange.h"

namespace techreq::test {
namespace {

using WindowTest = PaneTest;

TEST_F(WindowTest, EventsBetweenTwoIdlePassesGiveOneRefreshWithAllTheirWork) {
    CDvw32Doc* doc = open("events", {true}, {{L"One.", 1, {0}}});
    CDvw32Doc* other = open("other", {true}, {{L"Other.", 1, {0}}});
    pane().SetDocument(doc);
    // An idle pass clears what opening and SetDocument left pending, so each later check sees only
    // the events that follow.
    pane().OnIdleUpdate();
    ASSERT_EQ(pane().GetPendingFlags(), 0u);
    for (int event : {768, 778, 790, 515, 772, 773})
        ApplicationEventManager::runEvent(event, ApplicationEventArgs(other));
    EXPECT_EQ(pane().GetPendingFlags(), 0u) << "another drawing's events";
    ApplicationEventManager::runEvent(773, ApplicationEventArgs(doc, 7));
    EXPECT_EQ(pane().GetPendingFlags(), 0u) << "a change of an object of another kind";

    // The requirement made here raises 768 itself.
    GetTechRequirementManager(doc)->Create(L"Two.", {}, {0});
    ApplicationEventManager::runEvent(778, ApplicationEventArgs(doc));
    ApplicationEventManager::runEvent(790, ApplicationEventArgs(doc));
    // The pending flags of several events are combined into one set, and none of the work runs
    // until the idle pass.
    EXPECT_EQ(pane().GetPendingFlags(), RefreshFlag::Refresh | RefreshFlag::Structure | RefreshFlag::Types);
    EXPECT_EQ(dialog().GetModel().GetRowCount(), 1) << "nothing is done before the idle pass";
    pane().OnIdleUpdate();
    EXPECT_EQ(pane().GetPendingFlags(), 0u);
    EXPECT_EQ(dialog().GetModel().GetRowCount(), 2);

    // A document that goes takes the pane's rows with it.
    app_.CloseAllDocuments(TRUE);
    // Closing the documents must also drop the pane's drawing, clear the rows and hide the form,
    // with no idle pass between.
    EXPECT_EQ(pane().GetDocument(), nullptr);
    EXPECT_EQ(dialog().GetModel().GetRowCount(), 0);
    EXPECT_FALSE(dialog().IsVisible());
}

// A changed requirement text (an object of kind 5) asks for a refresh; a change of any other
// object only for the structure check; a changed page list (kind 342) for a refresh, else nothing.
TEST_F(WindowTest, ObjectChangesAskForTheWorkTheirKindNeeds) {
    CDvw32Doc* doc = open("kinds", {true}, {{L"One.", 1, {0}}});
    pane().SetDocument(doc);
    struct Case {
        int event;
        unsigned kind, pending;
    };
    const Case cases[] = {
        {772, 5, RefreshFlag::Refresh},   {772, 4, RefreshFlag::Structure}, {772, 6, RefreshFlag::Structure},
        {772, 0, RefreshFlag::Structure}, {773, 342, RefreshFlag::Refresh}, {773, 5, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from an idle pass, so the flags checked afterwards come from that one
        // event alone.
        pane().OnIdleUpdate();
        ASSERT_EQ(pane().GetPendingFlags(), 0u);
        ApplicationEventManager::runEvent(c.event, ApplicationEventArgs(doc, c.kind));
        EXPECT_EQ(pane().GetPendingFlags(), c.pending) << c.event << " of kind " << c.kind;
    }
}

TEST_F(WindowTest, AHiddenPaneGivenANewDrawingCatchesUpFullyWhenShownKeepingWhatWasPending) {
    CDvw32Doc* first = open("first", {true, true}, {{L"One.", 1, {0}}});
    CDvw32Doc* second = open("second", {true, true}, {{L"Two.", 1, {0}}, {L"Three.", 1, {1}}});
    pane().SetDocument(first);
    // The column hidden on the first drawing's form is meant to survive every later switch of
    // drawing.
    dialog().GetList().SetColumnVisible(7, false);
    pane().SetDocument(second);
    pane().ShowWindow(SW_HIDE);
    pane().SetDocument(first);
    ApplicationEventManager::runEvent(778, ApplicationEventArgs(first));
    pane().SetDocument(second);
    // The work pending from the event on the first drawing is kept and combined with what the
    // switch to the second asks for.
    EXPECT_EQ(pane().GetPendingFlags(), RefreshFlag::Refresh | RefreshFlag::Full | RefreshFlag::Types)
        << "the new drawing's refresh is added to the work pending";
    EXPECT_EQ(dialog().GetModel().GetRowCount(), 0) << "the earlier drawing's rows are let go at once";
    pane().OnIdleUpdate();
    // A hidden pane does nothing in its idle pass, so the flags stay set until it is shown.
    EXPECT_NE(pane().GetPendingFlags(), 0u) << "hidden: the work waits";
    pane().SetDocument(first);
    pane().ShowWindow(SW_SHOW);
    pane().OnIdleUpdate();
    EXPECT_EQ(pane().GetPendingFlags(), 0u);
    // Shown again on the first drawing, one idle pass does all the pending work and shows its
    // single requirement.
    EXPECT_EQ(dialog().GetModel().GetRowCount(), 1);
    EXPECT_FALSE(dialog().GetList().IsColumnVisible(7)) << "the refresh was full";
}

// The pane layout stores the form's column layout and a pane made later, even before its form,
// takes it back; a damaged or foreign entry changes nothing.
TEST_F(WindowTest, TheFormsColumnLayoutIsKeptWithThePaneLayout) {
    CDvw32Doc* doc = open("layout", {true, true}, {{L"One.", 1, {0}}});
    pane().SetDocument(doc);
    dialog().GetList().SetColumnVisible(7, false);
    CXTPPropExchangeXMLNode stored(FALSE, nullptr, L"Pane");
    ASSERT_TRUE(pane().DoPropExchange(&stored, nullptr));
    const std::wstring kept = stored.GetXML().GetString();
    // Builds a pane entry holding only a FormSettings string with the given text, matching how the
    // pane stores its form.
    const auto layoutOf = [](const wchar_t* settings) {
        CXTPPropExchangeXMLNode px(FALSE, nullptr, L"Pane");
        CString value(settings);
        PX_String(&px, L"FormSettings", value, L"");
        return std::wstring(px.GetXML().GetString());
    };
    struct Case {
        const char* what;
        std::wstring layout;
        bool seventhShown;
    };
    const Case cases[] = {
        {"the stored layout", kept, false},
        {"a damaged entry", layoutOf(L"List:0000000x"), true},
        {"another list's entry", layoutOf(L"Other:00000001"), true},
        {"no entry", layoutOf(L""), true},
    };
    for (const Case& c : cases) {
        pane_.reset();
        // A fresh pane without a form stands in for one made on start-up before its form exists;
        // dialog() then reaches this pane, since pane_ is no longer null.
        pane_ = std::make_unique<TechRequirementWindow>();
        ASSERT_TRUE(
            pane_->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 300), app_.main(), 1038));
        CXTPPropExchangeXMLNode loading(TRUE, nullptr, L"Pane");
        ASSERT_TRUE(loading.LoadFromString(c.layout.c_str())) << c.what;
        pane_->DoPropExchange(&loading, nullptr);
        // Stored again before the form is made: what was loaded is not lost.
        CXTPPropExchangeXMLNode again(FALSE, nullptr, L"Pane");
        pane_->DoPropExchange(&again, nullptr);
        // Storing before the form exists must write back exactly the loaded entry, so a layout is
        // not lost when a pane is never shown.
        EXPECT_EQ(std::wstring(again.GetXML().GetString()), c.layout) << c.what;
        pane_->SetDocument(doc);
        pane_->OnShowPane(nullptr);
        ASSERT_NE(pane_->GetDialog(), nullptr);
        EXPECT_EQ(dialog().GetList().IsColumnVisible(7), c.seventhShown) << c.what;
        // Column 6 stays visible in every case, so only the stored seventh column is affected by
        // the layout.
        EXPECT_TRUE(dialog().GetList().IsColumnVisible(6)) << c.what;
        dialog().Refresh(false);
        EXPECT_EQ(dialog().GetList().IsColumnVisible(7), c.seventhShown) << c.what << ", after a refresh";
    }
}

class Leaders : public PaneTest {
protected:
    void SetUp() override {
        PaneTest::SetUp();
        // Three requirements on page 0, with indexes 1 to 3 matching rows 0 to 2, as the picks
        // below assume.
        doc = open("leaders", {true}, {{L"One.", 1, {0}}, {L"Two.", 1, {0}}, {L"Three.", 1, {0}}});
        pane().SetDocument(doc);
        manager = GetTechRequirementManager(doc);
    }
    void pick(int row) {
        const RECT cell = dialog().GetList().GetCellRect(row, 3);
        // Clicks the centre of the cell in column 3: a cell from 100 to 200 across is hit at 150.
        const LPARAM at = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        ::SendMessageW(dialog().GetList().GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(dialog().GetList().GetHwnd(), WM_LBUTTONUP, 0, at);
    }
    // Takes the 1-based index that open gave, not a row number.
    std::size_t leadersOf(int index) const { return manager->GetByIndex(index)->GetInscriptions().size(); }
    CDvw32Doc* doc = nullptr;
    TechRequirementManager* manager = nullptr;
};

TEST_F(Leaders, TwoPicksCommitTheFirstAtOnceAndTheSecondAtTheCommandsNextStep) {
    pane().StartLeadersCommand();
    ASSERT_NE(dialog().GetLeadersCommand(), nullptr);
    EXPECT_TRUE(doc->IsInCommand());
    pane().OnIdleUpdate();
    ASSERT_EQ(dialog().GetMode(), TechRequirementDialog::Leaders);
    // Entering leaders mode must move the View list to a page that can hold leaders.
    EXPECT_EQ(dialog().GetViewPage(), 0) << "leaders need a page: the View list went to the last that can be";
    EXPECT_TRUE(dialog().IsHighlightOn());

    pick(0);
    EXPECT_EQ(leadersOf(1), 1u);
    EXPECT_EQ(dialog().GetCommittedLink(), (TechReqLink{1, 0}));
    EXPECT_TRUE(dialog().GetList().GetSelectedRows().empty()) << "the pick leaves no row selected";
    pick(1);
    // Only the first pick is committed at once; a later one waits as the command's pending link
    // until the next step of the command runs.
    EXPECT_EQ(leadersOf(2), 0u) << "waits for the command's next step";
    EXPECT_EQ(dialog().GetLeadersCommand()->GetPendingLink(), (TechReqLink{2, 0}));
    pump();
    EXPECT_EQ(leadersOf(2), 1u);
    EXPECT_EQ(dialog().GetCommittedLink(), (TechReqLink{2, 0}));
    // Compares only which kind of value the background holds, a colour, not the colour itself.
    EXPECT_EQ(dialog().GetModel().GetData(1, 3, dvpf::Role::Background).index(),
              dvpf::Value(dvpf::Color{}).index());
    EXPECT_EQ(leadersOf(1), 1u);
    // Undo takes back only the second leader, leaving the first in place.
    ASSERT_TRUE(doc->Cont2D()->Undo());
    EXPECT_EQ(leadersOf(2), 0u) << "each leader is a step of its own";
}

TEST_F(Leaders, ItsKeysShowThePaneOrEndIt) {
    struct Case {
        int key;
        bool handled, ends;
    };
    const Case cases[] = {{87, true, false}, {1014, true, true}, {1021, true, true}, {13, false, false}};
    for (const Case& c : cases) {
        MSG drop{};
        // Clears earlier WM_COMMAND messages so the peek below sees only what this key posted.
        while (::PeekMessageW(&drop, app_.m_pMainWnd->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
        }
        // Each key gets a fresh command; the cases that do not end it terminate it below, so the
        // next Run is not refused for a running command.
        const auto command = TechRequirementDialog::LeadersCmd::Run(dialog());
        ASSERT_NE(command, nullptr) << c.key;
        EXPECT_EQ(command->OnDvKeyPressed(c.key), c.handled) << c.key;
        EXPECT_EQ(doc->IsInCommand(), !c.ends) << c.key;
        EXPECT_EQ(dialog().GetLeadersCommand() == nullptr, c.ends) << c.key;
        MSG posted{};
        const bool shown =
            ::PeekMessageW(&posted, app_.m_pMainWnd->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE) &&
            posted.wParam == TechRequirementDialog::LeadersCmd::kShowPaneCommand;
        // Only key 87 posts the show-pane command, and it does not end the command.
        EXPECT_EQ(shown, c.key == 87) << c.key;
        if (!c.ends)
            command->Terminate();
    }
    // The command value is read from one constructed directly, never started.
    EXPECT_EQ(TechRequirementDialog::LeadersCmd(dialog()).GetCommandValue(), 8250);
}

TEST_F(Leaders, TheDialogHoldsTheCommandOnlyWhileItRuns) {
    // One that never started: the document runs another command.
    doc->BeginCommand(L"Line");
    // Run refuses while the document runs another command, and the dialog holds no command.
    EXPECT_EQ(TechRequirementDialog::LeadersCmd::Run(dialog()), nullptr);
    EXPECT_EQ(dialog().GetLeadersCommand(), nullptr);
    doc->EndCommand();

    // One ended from outside, with a leader committed.
    std::weak_ptr<TechRequirementDialog::LeadersCmd> held = TechRequirementDialog::LeadersCmd::Run(dialog());
    dialog().GetLeadersCommand()->AddLeader(3, 0);
    EXPECT_TRUE(dialog().GetCommittedLink());
    EXPECT_TRUE(doc->TerminateCommand());
    EXPECT_TRUE(held.expired());
    EXPECT_EQ(dialog().GetLeadersCommand(), nullptr);
    // Ending from outside also clears the committed link, not only the held command.
    EXPECT_FALSE(dialog().GetCommittedLink());

    // One whose dialog goes first.
    held = TechRequirementDialog::LeadersCmd::Run(dialog());
    ASSERT_FALSE(held.expired());
    // Destroying the pane destroys its dialog, which must release the command and end the
    // document's command.
    pane_.reset();
    EXPECT_TRUE(held.expired());
    EXPECT_FALSE(doc->IsInCommand());
}

} // namespace
} // namespace techreq::test
