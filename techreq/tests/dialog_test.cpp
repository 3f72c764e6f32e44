// The requirements form: the View list against the active view's page, the modes the pending
// mode check chooses, which tools the default mode enables for a selection, and the leaders a
// selection marks on the drawing.
#include "techreq_fixture.h"

#include "techreq/LeadersCmd.h"

#include "DravikKernel/DVDocument.h"
#include "DravikKernel/MarkContainer.h"
#include "pal/test/hooks.h"

namespace techreq::test {
namespace {

using DialogTest = PaneTest;

TEST_F(DialogTest, AViewOnAModelPageLeavesTheActiveViewEntryAndCreateTextDisabled) {
    // With pages {true, false}, the view is put on page 1, the second page, before the form is
    // shown.
    CDvw32Doc* doc = open("model-view", {true, false}, {{L"One.", 1, {0}}});
    CDVView* view = viewOf(doc);
    ASSERT_NE(view, nullptr);
    view->SetParentPage(1);
    pane().SetDocument(doc);
    auto& list = dialog().GetViewList();
    // There is no active page while the view stands on page 1, so the active-view entry 0 is off.
    EXPECT_FALSE(dialog().GetActivePage());
    EXPECT_FALSE(list.IsItemEnabled(0));
    list.Choose(0);
    EXPECT_EQ(list.GetSelectedCustomId(), TechRequirementDialog::kAllViewsEntry)
        << "a disabled entry stays unchosen";
    EXPECT_FALSE(dialog().FindControl(L"CreateText")->IsEnabled());

    view->SetParentPage(0);
    // The form is told of the view's move and recomputes its tools. The entry, the page filter and
    // CreateText then all follow page 0.
    dialog().OnActiveViewChanged(view);
    dialog().updateEnabilityDefaultMode();
    EXPECT_EQ(dialog().GetActivePage(), 0);
    EXPECT_TRUE(list.IsItemEnabled(0));
    list.Choose(0);
    EXPECT_EQ(dialog().GetModel().GetPageFilter(), 0);
    EXPECT_TRUE(dialog().FindControl(L"CreateText")->IsEnabled());

    dialog().Refresh(true);
    EXPECT_EQ(list.GetSelectedCustomId(), TechRequirementDialog::kAllViewsEntry)
        << "a full refresh falls back to all views";
    EXPECT_FALSE(dialog().GetModel().GetPageFilter());
    EXPECT_FALSE(dialog().FindControl(L"CreateText")->IsEnabled());
}

TEST_F(DialogTest, TheModeCheckChoosesLockedLeadersOrDefault) {
    CDvw32Doc* doc = open("modes", {true}, {{L"One.", 1, {0}}});
    pane().SetDocument(doc);
    std::shared_ptr<TechRequirementDialog::LeadersCmd> leaders;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        unsigned flags;
        int mode;
    };
    // Cases run in order and share the drawing's state. A command begun in the first case stays
    // open until the second ends it, and only a ModeCheck flag makes the form choose a new mode.
    const Case cases[] = {
        {"another command runs", [&] { doc->BeginCommand(L"Line"); }, RefreshFlag::ModeCheck,
         TechRequirementDialog::Locked},
        {"it ended, but the check was not asked for", [&] { doc->EndCommand(); },
         RefreshFlag::Structure | RefreshFlag::Types, TechRequirementDialog::Locked},
        {"it ended", [] {}, RefreshFlag::ModeCheck, TechRequirementDialog::Default},
        {"the leaders command runs", [&] { leaders = TechRequirementDialog::LeadersCmd::Run(dialog()); },
         RefreshFlag::ModeCheck, TechRequirementDialog::Leaders},
        {"it ended", [&] { leaders->Terminate(); }, RefreshFlag::ModeCheck, TechRequirementDialog::Default},
    };
    for (const Case& c : cases) {
        c.arrange();
        dialog().ApplyPendingChanges(c.flags);
        EXPECT_EQ(dialog().GetMode(), c.mode) << c.what;
        // The form itself is disabled only when Locked. Create is enabled in Default but not in
        // Leaders mode.
        EXPECT_EQ(dialog().IsEnabled(), c.mode != TechRequirementDialog::Locked) << c.what;
        if (c.mode != TechRequirementDialog::Locked) {
            EXPECT_EQ(dialog().FindControl(L"Create")->IsEnabled(), c.mode == TechRequirementDialog::Default)
                << c.what;
        }
    }
}

TEST_F(DialogTest, TheDefaultModeEnablesTheToolsForTheSelection) {
    CDvw32Doc* doc =
        open("enabling", {true}, {{L"First.", 1, {0}}, {L"Second.", 1, {0}}, {L"Coat.", 3, {0}, 0, true}});
    pane().SetDocument(doc);
    struct Case {
        std::vector<int> rows;
        bool edit, some, up, down;
    };
    // Edit needs exactly one selected row. Row 0 cannot go up and row 1 cannot go down, and the
    // two together move neither way. Coat. at row 2 cannot move in either direction.
    const Case cases[] = {
        {{}, false, false, false, false}, {{0}, true, true, false, true},
        {{1}, true, true, true, false},   {{0, 1}, false, true, false, false},
        {{2}, true, true, false, false},  {{1, 2}, false, true, false, false},
    };
    const auto on = [&](const wchar_t* id) { return dialog().FindControl(id)->IsEnabled(); };
    for (const Case& c : cases) {
        dialog().GetList().SetSelectedRows(c.rows);
        dialog().updateEnabilityDefaultMode();
        const std::string rows = ::testing::PrintToString(c.rows);
        EXPECT_EQ(on(L"Edit"), c.edit) << rows;
        for (const wchar_t* id : {L"Duplicate", L"Copy", L"Remove"})
            EXPECT_EQ(on(id), c.some) << rows;
        EXPECT_EQ(on(L"MoveUp"), c.up) << rows;
        EXPECT_EQ(on(L"MoveDown"), c.down) << rows;
        // No PDM system is connected here: its tools stay off whatever is selected.
        for (const wchar_t* id : {L"ExportToOrsa", L"SyncWithOrsa", L"RemoveFromOrsa"})
            EXPECT_FALSE(on(id)) << rows;
        // Import from the PDM system, source 1, stays off as well.
        EXPECT_FALSE(dialog().GetImportSource().IsItemEnabled(1)) << rows;
        EXPECT_TRUE(on(L"CreateInscription")) << rows;
    }
    // Takes every requirement off page 0 except the one that is now suppressed.
    GetTechRequirementManager(doc)->GetByIndex(1)->RemoveFromPage(0);
    GetTechRequirementManager(doc)->GetByIndex(2)->SetSuppressed(true, -1);
    GetTechRequirementManager(doc)->GetByIndex(3)->RemoveFromPage(0);
    dialog().updateEnabilityDefaultMode();
    EXPECT_FALSE(on(L"CreateInscription")) << "no page has an unsuppressed requirement";
}

TEST_F(DialogTest, ImportOpensItsSourcesBelowItAndAChoiceClosesThem) {
    CDvw32Doc* doc = open("import", {true}, {{L"One.", 1, {0}}});
    pane().SetDocument(doc);
    auto& popup = dialog().GetImportPopup();
    auto& sources = dialog().GetImportSource();
    auto* import = dynamic_cast<dvpf::ButtonControl*>(dialog().FindControl(L"Import"));
    ASSERT_NE(import, nullptr);
    ::SendMessageW(import->GetHwnd(), BM_CLICK, 0, 0);
    // Clicking Import opens the popup, with its three sources listed below the button.
    ASSERT_TRUE(popup.IsOpen());
    ASSERT_NE(sources.GetHwnd(), nullptr);
    RECT button{}, list{};
    ::GetWindowRect(import->GetHwnd(), &button);
    ::GetWindowRect(sources.GetHwnd(), &list);
    EXPECT_GE(list.top, button.bottom) << "below the button";
    EXPECT_EQ(sources.GetItemCount(), 3);

    sources.Choose(1); // from the PDM system: off without one
    // Choosing a disabled source leaves the popup open.
    EXPECT_TRUE(popup.IsOpen());
    pal::test::pushAnswer(IDCANCEL); // the file to read from is not chosen
    sources.Choose(2);
    EXPECT_EQ(pal::test::pendingAnswers(), 0u) << "the file dialog asked";
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_EQ(sources.GetSelectedIndex(), -1) << "the choice is not kept";
    // The sources window is destroyed along with the popup.
    EXPECT_EQ(sources.GetHwnd(), nullptr);
}

TEST_F(DialogTest, TheSelectedRequirementsLeadersOnTheViewPageAreMarkedOnTheDrawing) {
    CDvw32Doc* doc =
        open("marks", {true, true}, {{L"One.", 1, {0}, 1}, {L"Two.", 1, {1}, 1}, {L"Three.", 1, {0, 1}}});
    // A second drawing, used for leaving doc at the end.
    CDvw32Doc* other = open("marks-other", {true}, {});
    pane().SetDocument(doc);
    const Dravik::DVMarkContainer& marks = doc->Cont2D()->GetMarkContainer();
    auto& list = dialog().GetList();
    struct Case {
        const char* what;
        std::int64_t view;
        std::vector<int> rows;
        std::vector<int> marked; // requirement indexes
    };
    // Marks are compared as requirement indexes counted from 1. With all views, rows 0 to 2 mark
    // One. and Two.; sheet 0 keeps only One.'s leader, and sheet 1 only Two.'s.
    const Case cases[] = {
        {"all views: every leader of the selection",
         TechRequirementDialog::kAllViewsEntry,
         {0, 1, 2},
         {1, 2}},
        {"a selection without leaders", TechRequirementDialog::kAllViewsEntry, {2}, {}},
        {"the first sheet: its leaders only", 0, {0, 1}, {1}},
        {"the second sheet", 1, {0}, {2}},
        {"nothing selected", 1, {}, {}},
    };
    for (const Case& c : cases) {
        dialog().GetViewList().Choose(dialog().GetViewList().FindByCustomId(c.view));
        list.SetSelectedRows(c.rows);
        list.OnSelectionChanged(); // as the person's choice is heard
        std::vector<int> marked;
        // Every mark must belong to the requirements context.
        for (const Dravik::DVMark& mark : marks.GetMarks()) {
            EXPECT_EQ(mark.contextKind, Dravik::kTechRequirementMarkContext) << c.what;
            marked.push_back(mark.requirement);
        }
        EXPECT_EQ(marked, c.marked) << c.what;
    }
    dialog().GetViewList().Choose(
        dialog().GetViewList().FindByCustomId(TechRequirementDialog::kAllViewsEntry));
    list.SetSelectedRows({0});
    list.OnSelectionChanged();
    ASSERT_FALSE(marks.GetMarks().empty());
    pane().SetDocument(other);
    EXPECT_TRUE(marks.GetMarks().empty()) << "the drawing the form leaves keeps no marks of it";
}

} // namespace
} // namespace techreq::test
