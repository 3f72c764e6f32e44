// The editor of the type catalogue: its buttons over the fixture's catalogue (General, Surfaces
// and Surfaces\Coating), which of them the selection enables, which check edits change a flag,
// the name editor, and the requirements form's command that opens it.
#include "techreq_fixture.h"

#include "techreq/TechRequirementTypesDialog.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/DVDocument.h"
#include "pal/test/hooks.h"
#include "pal/test/snapshot.h"

namespace techreq::test {
namespace {

class TypesDialogTest : public PaneTest {
protected:
    void SetUp() override {
        PaneTest::SetUp();
        // A one-sheet drawing whose only requirement has type General on page 0; the catalogue
        // rows are then General, Surfaces and Surfaces\Coating at rows 0, 1 and 2.
        doc = open("types", {true}, {{L"One.", 1, {0}}});
        db = GetTechRequirementManager(doc)->GetTypesDb();
        // The dialog is given the fixture's db member, and every check reads db after an edit, so
        // edits are expected to land in it rather than in the drawing.
        types = std::make_unique<TechRequirementTypesDialog>(db, app_.main());
    }
    void TearDown() override {
        // The dialog has the main frame as its parent, so it goes before PaneTest takes the
        // application down.
        types.reset();
        PaneTest::TearDown();
    }
    // The names in catalogue order, sub-types after a backslash.
    std::vector<std::wstring> names() const {
        std::vector<std::wstring> all;
        for (const auto& id : db.GetAllSorted(false))
            all.push_back(db.GetFullName(id, L"\\"));
        return all;
    }
    void select(const std::vector<int>& rows) {
        types->GetList().SetSelectedRows(rows);
        // Setting rows from code does not recompute the buttons here, so enabling is updated by
        // hand after each selection.
        types->updateEnabling();
    }
    static int numberOf(const std::wstring& name) {
        // For "Type 12", the last non-digit is the space at 4, so digits is 5 and the result is
        // 12; an all-digit name wraps npos + 1 to 0 and parses whole, and a name with no trailing
        // digits throws.
        const std::size_t digits = name.find_last_not_of(L"0123456789") + 1;
        return std::stoi(name.substr(digits));
    }

    CDvw32Doc* doc = nullptr;
    TechRequirementTypesDb db;
    std::unique_ptr<TechRequirementTypesDialog> types;
};

TEST_F(TypesDialogTest, TheButtonsChangeTheCatalogueAndKeepTheSelection) {
    struct Case {
        const char* what;
        std::vector<int> selection;
        std::function<void(TechRequirementTypesDialog&)> press;
        std::vector<std::wstring> names; // "*" for the new type's name
    };
    const Case cases[] = {
        {"Add without a selection: a main type at the end",
         {},
         [](auto& d) { d.onAdd(); },
         {L"General", L"Surfaces", L"Surfaces\\Coating", L"*"}},
        {"Add on a main type: after it and its sub-types",
         {1},
         [](auto& d) { d.onAdd(); },
         {L"General", L"Surfaces", L"Surfaces\\Coating", L"*"}},
        {"Add on a sub-type: a sub-type beside it",
         {2},
         [](auto& d) { d.onAdd(); },
         {L"General", L"Surfaces", L"Surfaces\\Coating", L"Surfaces\\*"}},
        {"Add on the first main type",
         {0},
         [](auto& d) { d.onAdd(); },
         {L"General", L"*", L"Surfaces", L"Surfaces\\Coating"}},
        {"AddEmbedded under each selected",
         {0, 1},
         [](auto& d) { d.onAddEmbedded(); },
         {L"General", L"General\\*", L"Surfaces", L"Surfaces\\Coating", L"Surfaces\\*"}},
        {"Remove a main type with its sub-types", {1}, [](auto& d) { d.onRemove(); }, {L"General"}},
        {"Remove a sub-type and a main type", {2, 0}, [](auto& d) { d.onRemove(); }, {L"Surfaces"}},
        {"Clear", {1}, [](auto& d) { d.onClear(); }, {}},
        {"MoveUp of a main type with its sub-types",
         {1},
         [](auto& d) { d.onMove(true); },
         {L"Surfaces", L"Surfaces\\Coating", L"General"}},
        {"MoveDown of the first",
         {0},
         [](auto& d) { d.onMove(false); },
         {L"Surfaces", L"Surfaces\\Coating", L"General"}},
    };
    const TechRequirementTypesDb original = db;
    for (const Case& c : cases) {
        // Each case starts from the same catalogue: db is restored, then the model is refilled and
        // reset so its rows and the list match the restored db.
        db = original;
        types->GetModel().Refill();
        types->GetModel().NotifyDataReset();
        select(c.selection);
        std::vector<Dravik::UniqueIdentifier> kept;
        // The ids under the selection are taken before the press, since rows move and are removed
        // by it.
        for (int row : c.selection)
            kept.push_back(types->GetModel().GetRows()[static_cast<std::size_t>(row)]);
        c.press(*types);
        const std::vector<std::wstring> got = names();
        ASSERT_EQ(got.size(), c.names.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const std::wstring& want = c.names[i];
            if (want.ends_with(L"*")) {
                const std::wstring prefix = want.substr(0, want.size() - 1);
                // The wildcard matches a new name directly after the prefix with no further level,
                // so "Surfaces\\*" accepts "Surfaces\\X" but not "Surfaces" or "Surfaces\\X\\Y".
                EXPECT_TRUE(got[i].starts_with(prefix) && got[i].size() > prefix.size() &&
                            got[i].find(L"\\", prefix.size()) == std::wstring::npos)
                    << c.what << ": " << pal::text::toUtf8(got[i]);
            } else {
                EXPECT_EQ(got[i], want) << c.what;
            }
        }
        // The model must show one row per catalogue type after the press, with no stale or missing
        // rows.
        EXPECT_EQ(types->GetModel().GetRowCount(), static_cast<int>(got.size())) << c.what;
        // What stays of the selection is selected again by identity.
        std::vector<Dravik::UniqueIdentifier> selected;
        for (int row : types->GetList().GetSelectedRows())
            selected.push_back(types->GetModel().GetRows()[static_cast<std::size_t>(row)]);
        std::vector<Dravik::UniqueIdentifier> stayed;
        for (const auto& id : kept)
            if (db.Find(id) != nullptr)
                stayed.push_back(id);
        // Both lists are sorted because the selection can be given out of row order, as in {2, 0}.
        std::ranges::sort(selected);
        std::ranges::sort(stayed);
        // Removing and clearing leave nothing selected, even where a selected type outlives the
        // press, as General does not here.
        if (std::string(c.what).starts_with("Remove") || std::string(c.what) == "Clear") {
            EXPECT_TRUE(selected.empty()) << c.what;
        } else {
            EXPECT_EQ(selected, stayed) << c.what;
        }
    }
}

TEST_F(TypesDialogTest, NewNamesAreNumberedAcrossOpenings) {
    // With no selection the new type goes last, so names().back() is its full name.
    types->onAdd();
    const std::wstring first = names().back();
    types.reset();
    // A second dialog over the same db must continue the numbering: if the first name ends in 1,
    // the second must end in 2.
    types = std::make_unique<TechRequirementTypesDialog>(db, app_.main());
    types->onAdd();
    const std::wstring second = names().back();
    EXPECT_EQ(numberOf(second), numberOf(first) + 1)
        << pal::text::toUtf8(first) << " " << pal::text::toUtf8(second);
}

TEST_F(TypesDialogTest, TheSelectionEnablesTheButtons) {
    struct Case {
        std::vector<int> rows;
        bool some, up, down;
    };
    // Rows 0, 1 and 2 are General, Surfaces and Coating. Only a single main type with a main type
    // above can move up (Surfaces), only one with a main type below can move down (General), a
    // sub-type alone can do neither, and any multi-row selection disables both moves.
    const Case cases[] = {
        {{}, false, false, false}, {{0}, true, false, true},     {{1}, true, true, false},
        {{2}, true, false, false}, {{0, 1}, true, false, false}, {{0, 2}, true, false, false},
    };
    for (const Case& c : cases) {
        select(c.rows);
        const std::string rows = ::testing::PrintToString(c.rows);
        // Add and Clear stay enabled for every selection, including none.
        EXPECT_TRUE(types->GetButton(L"AddButton").IsEnabled()) << rows;
        EXPECT_TRUE(types->GetButton(L"ClearButton").IsEnabled()) << rows;
        EXPECT_EQ(types->GetButton(L"AddEmbeddedButton").IsEnabled(), c.some) << rows;
        EXPECT_EQ(types->GetButton(L"RemoveButton").IsEnabled(), c.some) << rows;
        EXPECT_EQ(types->GetButton(L"MoveUpButton").IsEnabled(), c.up) << rows;
        EXPECT_EQ(types->GetButton(L"MoveDownButton").IsEnabled(), c.down) << rows;
    }
}

// Only a check state changes a flag: a text handed to a check column changes nothing.
TEST_F(TypesDialogTest, OnlyACheckOfTheTypesOwnColumnChangesAFlag) {
    auto& model = types->GetModel();
    const auto flags = [&] {
        std::vector<bool> all;
        // Main types contribute showHeader and sub-types resetNumeration, in catalogue order, so
        // the vector lines up with rows 0 to 2.
        for (const auto& type : db.GetTypes())
            all.push_back(type.IsMainType() ? type.showHeader : type.resetNumeration);
        return all;
    };
    const std::vector<bool> before = flags(); // General, Surfaces show headers; Coating does not restart
    struct Case {
        const char* what;
        int row, column, role;
        dvpf::Value value;
        bool accepted;
        std::vector<bool> after;
    };
    const dvpf::Value off = dvpf::CheckState::Unchecked, on = dvpf::CheckState::Checked;
    // Column 1 is a main type's header and column 2 a sub-type's numbering. A check on the other
    // kind's column is refused. A value of the wrong role or type is accepted without a change, as
    // is a check on the name column.
    const Case cases[] = {
        {"a main type's header off", 0, 1, dvpf::Role::Check, off, true, {false, true, false}},
        {"a text on the header column", 1, 1, dvpf::Role::Text, dvpf::Value(std::wstring(L"x")), true,
         before},
        {"an integer on the header column", 1, 1, dvpf::Role::Check, dvpf::Value(1), true, before},
        {"a main type's numbering", 0, 2, dvpf::Role::Check, on, false, before},
        {"a sub-type's header", 2, 1, dvpf::Role::Check, off, false, before},
        {"a sub-type's numbering on", 2, 2, dvpf::Role::Check, on, true, {true, true, true}},
        {"the name column", 0, 0, dvpf::Role::Check, off, true, before},
    };
    const TechRequirementTypesDb original = db;
    for (const Case& c : cases) {
        db = original;
        model.Refill();
        // An empty selection makes each edit apply to its own row only.
        select({});
        EXPECT_EQ(model.TryChangeData(c.row, c.column, c.role, c.value), c.accepted) << c.what;
        EXPECT_EQ(flags(), c.after) << c.what;
    }
    // A selected row's edit goes to the selection's types of that kind.
    db = original;
    model.Refill();
    select({0, 1, 2});
    EXPECT_TRUE(model.TryChangeData(1, 1, dvpf::Role::Check, off));
    // Coating's numbering flag was already false, so this result holds whether or not the sub-type
    // was touched; the two main types' headers are what changed.
    EXPECT_EQ(flags(), (std::vector<bool>{false, false, false}));
}

TEST_F(TypesDialogTest, AnEmptyNameIsRefusedAndANameGoesToTheWholeSelection) {
    select({0, 1});
    // Row 1 is inside the selection {0, 1}, so the edit is meant for both selected rows.
    types->beginNameEdit(1);
    EXPECT_EQ(types->GetNameEditor().GetText(), L"Surfaces");
    types->GetNameEditor().SetText(L"");
    types->GetNameEditor().OnTextChanged();
    // The queued answer closes the message box the empty name raises; pendingAnswers reaching 0
    // proves that a box consumed it.
    pal::test::pushAnswer(IDOK); // the error is shown
    types->endNameEdit();
    EXPECT_EQ(pal::test::pendingAnswers(), 0u) << "the error was shown";
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"General", L"Surfaces", L"Surfaces\\Coating"}));

    types->beginNameEdit(1);
    types->GetNameEditor().SetText(L"Finish");
    types->GetNameEditor().OnTextChanged();
    types->endNameEdit();
    // Both selected main types take the name, and Coating's full name follows its parent.
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"Finish", L"Finish", L"Finish\\Coating"}));

    // A row outside the selection is renamed alone and becomes the selection.
    select({0});
    types->beginNameEdit(2);
    types->GetNameEditor().SetText(L"Paint");
    types->GetNameEditor().OnTextChanged();
    types->endNameEdit();
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"Finish", L"Finish", L"Finish\\Paint"}));
    EXPECT_EQ(types->GetList().GetSelectedRows(), std::vector<int>{2});
}

// What a person sees of the editor: the catalogue with its sub-type indented, the two check
// columns and the buttons the selection enables.
TEST_F(TypesDialogTest, TheEditorShowsTheCatalogueAsAPersonSeesIt) {
    CWnd owner;
    // A fixed 320 by 420 owner gives the snapshot the same size on every run.
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"Types", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 420,
                               nullptr, nullptr));
    RECT client{};
    ::GetClientRect(owner.m_hWnd, &client);
    ASSERT_NE(types->GetView().Create(owner.m_hWnd, client), nullptr);
    select({1});
    // Pumping lets the view lay out and paint before the cell is measured and the window captured.
    pump();
    const RECT box = types->GetList().GetCellRect(0, 1);
    EXPECT_GT(box.right, box.left) << "the header column is shown";
    EXPECT_TRUE(pal::test::keepSnapshot(owner.m_hWnd, "tech-requirement-types-dialog"));
    owner.DestroyWindow();
}

// The form's command edits a copy: Cancel keeps the catalogue, OK without a change leaves no
// undo step.
TEST_F(TypesDialogTest, TheFormsCommandKeepsTheCatalogueUnlessTheEditChangedIt) {
    // Only the form's own dialog is wanted here, so the fixture's dialog is dropped first.
    types.reset();
    pane().SetDocument(doc);
    const TechRequirementTypesDb before = GetTechRequirementManager(doc)->GetTypesDb();
    for (const char* button : {"dvpf.Button.Cancel", "dvpf.Button.Ok"}) {
        const std::size_t steps = doc->Cont2D()->GetUndoCount();
        // The translated label is the button the dialog's modal loop is answered with; Cancel is
        // tried first, then OK with nothing changed.
        pal::test::pushAnswer(Dravik::I18n::Translate(button));
        dialog().onTypesSettings();
        EXPECT_EQ(pal::test::pendingAnswers(), 0u) << button;
        EXPECT_EQ(GetTechRequirementManager(doc)->GetTypesDb(), before) << button;
        EXPECT_EQ(doc->Cont2D()->GetUndoCount(), steps) << button;
    }
}

// Inside the dialog's own loop, a type added through its tool bar and OK: the drawing takes the
// changed catalogue as one step, which undo takes back.
TEST_F(TypesDialogTest, TheCatalogueChangedThroughTheToolBarInsideTheDialogBecomesTheDrawingsInOneStep) {
    types.reset();
    pane().SetDocument(doc);
    const TechRequirementTypesDb before = GetTechRequirementManager(doc)->GetTypesDb();
    const std::size_t steps = doc->Cont2D()->GetUndoCount();
    // The answers are used in order: first the tool bar's Add, which appends a main type since
    // nothing is selected, then OK.
    pal::test::pushAnswer(Dravik::I18n::Translate("TechRequirementTypesDialog.AddButton"));
    pal::test::pushAnswer(Dravik::I18n::Translate("dvpf.Button.Ok"));
    dialog().onTypesSettings();
    EXPECT_EQ(pal::test::pendingAnswers(), 0u);
    const auto& after = GetTechRequirementManager(doc)->GetTypesDb().GetTypes();
    ASSERT_EQ(after.size(), before.GetTypes().size() + 1);
    EXPECT_TRUE(after.back().IsMainType());
    EXPECT_EQ(doc->Cont2D()->GetUndoCount(), steps + 1);
    // The one new step carries the catalogue's undo name, and undoing it restores a catalogue
    // equal to the earlier one.
    EXPECT_EQ(doc->Cont2D()->GetUndoName(), Dravik::I18n::Translate("TechRequirementType.UndoBlockName"));
    doc->Cont2D()->Undo();
    EXPECT_EQ(GetTechRequirementManager(doc)->GetTypesDb(), before);
}

} // namespace
} // namespace techreq::test
