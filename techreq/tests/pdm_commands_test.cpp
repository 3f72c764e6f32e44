// The requirements form and the PDM system's standard requirements: the import dialog's offer,
// choice and holds, the import, export, delete and sync commands with their undo steps, and the
// requirements placed on a sheet.
#include "techreq_fixture.h"

#include "techreq/TechRequirementOrsaImportDialog.h"

#include "DVPDMProxy/WorkMix.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/DVDocument.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "pal/test/hooks.h"
#include "pal/test/idle_script_owner.h"
#include "pal/test/snapshot.h"
#include "pal/text.h"

#include <fstream>
#include <sstream>
#include <tuple>

namespace techreq::test {
namespace {

namespace fs = std::filesystem;

// Every test starts and ends disconnected from the PDM system, so a connection made in one test
// cannot reach the next one.
class PdmCommandsTest : public PaneTest {
protected:
    void SetUp() override {
        PaneTest::SetUp();
        DVPDMWorkMix::Instance().Disconnect();
    }
    void TearDown() override {
        DVPDMWorkMix::Instance().Disconnect();
        PaneTest::TearDown();
    }
    static fs::path control() { return dvpdm::VaultFolder() / ".pdm"; }
    // Each vault line is "id<TAB>text\n". The file is written and read in binary, so vaultList can
    // compare the exact bytes with no newline translation.
    static void vault(const std::string& requirements) {
        fs::create_directories(control());
        std::ofstream(control() / "requirements", std::ios::binary) << requirements;
    }
    static std::string vaultList() {
        std::ifstream in(control() / "requirements", std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // A fatal assertion here returns only from this helper. The test goes on but is already marked
    // failed.
    static void connect() { ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L"")); }
    // Requirements as "text", with "@id" when linked to the PDM system.
    static std::vector<std::wstring> rows(CDvw32Doc* doc) {
        std::vector<std::wstring> out;
        for (const TechRequirement* r : GetTechRequirementManager(doc)->GetAll())
            out.push_back(r->GetText() + (r->GetSourceType() == Dravik::kTechRequirementFromPdm
                                              ? L"@" + r->GetPdmId()
                                              : L""));
        return out;
    }
    // The enabled state of the buttons is recomputed after each selection, since the tests read it
    // straight away.
    void select(const std::vector<int>& rows) {
        dialog().GetList().SetSelectedRows(rows);
        dialog().updateEnabilityDefaultMode();
    }
    bool enabled(const wchar_t* id) { return dialog().FindControl(id)->IsEnabled(); }

    // An owner that acts in the import dialog's loop.
    struct Owner : pal::test::IdleScriptOwner {
        // A real window is created so the import dialog has an owner whose idle script runs inside
        // the dialog's modal loop. It is destroyed with the Owner.
        Owner() { CreateEx(0, nullptr, L"Owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr); }
        ~Owner() override { DestroyWindow(); }
    };
};

using Rows = std::vector<std::wstring>;
// These are the button indexes given to IsButtonEnabled and PressButton.
constexpr int kOk = 0, kCancel = 1;

// Each case builds a new dialog over the three-line vault and runs its script once inside DoModal.
// OK's state is recorded before any pick and after each pick. Entries come back in pick order, so
// picks {2, 0} give ids "3" then "1".
TEST_F(PdmCommandsTest, TheImportDialogOffersTheVaultsRequirementsAndReturnsThoseChosenInTheirOrder) {
    vault("1\tRoughness Ra 3.2\n2\tSharp edges blunted\n3\tPaint grey\n");
    connect();
    Owner owner;
    struct Case {
        const char* what;
        std::vector<int> picks; // rows chosen one after the other; none: nothing chosen
        int button;
        std::optional<int> result;
        Rows chosen;
    };
    const Case cases[] = {
        {"two rows, the last first, OK", {2, 0}, kOk, 0, {L"3", L"1"}},
        {"one row, Cancel", {1}, kCancel, 3, {}},
        {"nothing chosen, OK greyed, Cancel", {}, kCancel, 3, {}},
    };
    for (const Case& c : cases) {
        TechRequirementOrsaImportDialog import(nullptr, &owner);
        ASSERT_EQ(import.GetOffered().size(), 3u) << c.what;
        DVPDMTechReqObjectProxy* third = import.GetOffered()[2].get();
        std::vector<bool> okAfterEach;
        // The script position is reset so that each case's script runs from its first step.
        owner.next = 0;
        owner.script = {[&](HWND) {
            okAfterEach.push_back(import.GetDialog().IsButtonEnabled(kOk));
            std::vector<int> selection;
            for (const int row : c.picks) {
                selection.push_back(row);
                import.GetList().SetSelectedRows(selection);
                import.GetList().OnSelectionChanged();
                okAfterEach.push_back(import.GetDialog().IsButtonEnabled(kOk));
            }
            // With nothing chosen, OK is pressed while greyed. The dialog must stay open, so the
            // Cancel that follows decides the result.
            if (c.picks.empty())
                import.GetDialog().PressButton(kOk); // greyed: the dialog stays
            import.GetDialog().PressButton(c.button);
        }};
        EXPECT_EQ(import.DoModal(), c.result) << c.what;
        // The expected list is false before any pick and then true after each pick. For picks {2,
        // 0} it is {false, true, true}.
        std::vector<bool> expected{false};
        expected.resize(c.picks.size() + 1, true);
        EXPECT_EQ(okAfterEach, expected) << c.what << ": OK exactly with a selection";
        const auto chosen = import.GetChosenEntries();
        Rows ids;
        for (const auto& entry : chosen)
            ids.push_back(entry->GetId());
        EXPECT_EQ(ids, c.chosen) << c.what;
        // The offer holds one reference on the third entry. Returning it as a chosen entry adds
        // exactly one more.
        EXPECT_EQ(third->References(), c.chosen.empty() ? 1 : 2) << c.what << ": one hold each";
    }
}

// OK follows every change of the selection, back to greyed when nothing is chosen any more.
TEST_F(PdmCommandsTest, TheImportDialogsOkFollowsEverySelectionChange) {
    vault("1\tRoughness Ra 3.2\n2\tSharp edges blunted\n");
    connect();
    Owner owner;
    TechRequirementOrsaImportDialog import(nullptr, &owner);
    std::vector<bool> ok;
    owner.next = 0;
    owner.script = {[&](HWND) {
        // Each selection is applied and announced before OK is read, so {0}, {}, {1}, {0, 1}, {}
        // must give true, false, true, true, false.
        for (const std::vector<int>& selection : std::vector<std::vector<int>>{{0}, {}, {1}, {0, 1}, {}}) {
            import.GetList().SetSelectedRows(selection);
            import.GetList().OnSelectionChanged();
            ok.push_back(import.GetDialog().IsButtonEnabled(kOk));
        }
        import.GetDialog().PressButton(kOk); // greyed: the dialog stays
        import.GetDialog().PressButton(kCancel);
    }};
    EXPECT_EQ(import.DoModal(), 3);
    EXPECT_EQ(ok, (std::vector<bool>{true, false, true, true, false}));
}

TEST_F(PdmCommandsTest, AnEmptyOfferLeavesTheListEmptyAndOkGreyed) {
    vault("");
    connect();
    Owner owner;
    TechRequirementOrsaImportDialog import(nullptr, &owner);
    owner.next = 0;
    owner.script = {[&](HWND) {
        EXPECT_EQ(import.GetList().GetModel()->GetRowCount(), 0);
        EXPECT_FALSE(import.GetDialog().IsButtonEnabled(kOk));
        // With an empty offer, dialog control 1000 is disabled as well as OK.
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(import.GetDialog().GetHwnd(), 1000)));
        import.GetDialog().PressButton(kCancel);
    }};
    EXPECT_EQ(import.DoModal(), 3);
    EXPECT_TRUE(import.GetChosenEntries().empty());
}

// What a person sees: the offer filling the dialog under its header, two rows chosen.
TEST_F(PdmCommandsTest, TheImportDialogAsAPersonSeesIt) {
    vault("1\tRoughness of machined surfaces Ra 3.2 unless stated otherwise\n2\tSharp edges blunted "
          "0.5 x 45\n3\tPaint grey RAL 7035 after assembly\n4\tMark per the company standard\n");
    connect();
    Owner owner;
    TechRequirementOrsaImportDialog import(nullptr, &owner);
    owner.next = 0;
    owner.script = {[&](HWND shown) {
        import.GetList().SetSelectedRows({0, 2});
        import.GetList().OnSelectionChanged();
        // Pending messages are pumped so the list and its selection are painted before the
        // snapshot is taken.
        run_->pump();
        EXPECT_TRUE(pal::test::keepSnapshot(shown, "tech-requirement-orsa-import-dialog"));
        import.GetDialog().PressButton(kCancel);
    }};
    EXPECT_EQ(import.DoModal(), 3);
}

TEST_F(PdmCommandsTest, FromThePdmSystemDoesNothingWhilePdmWorkIsDisabledAndCancelImportsNothing) {
    vault("1\tRoughness Ra 3.2\n");
    CDvw32Doc* doc = open("import", {true}, {{L"Own.", 1, {0}}});
    pane().SetDocument(doc);
    const std::size_t steps = doc->Cont2D()->GetUndoCount();
    // While not connected, the PDM source shows no dialog. Any dialog would find no queued answer.
    dialog().onImportSource(1); // no dialog shows: an unanswered one would fail the test
    connect();
    // After connecting, a queued Cancel is consumed by the import dialog, which pendingAnswers()
    // reaching zero proves. Cancelling adds no rows and no undo step.
    pal::test::pushAnswer(Dravik::I18n::Translate("dvpf.Button.Cancel"));
    dialog().onImportSource(1);
    EXPECT_EQ(pal::test::pendingAnswers(), 0u);
    EXPECT_EQ(rows(doc), Rows{L"Own."});
    EXPECT_EQ(doc->Cont2D()->GetUndoCount(), steps);
}

// Import and sync each add one undo step. Export and remove from the PDM system change only the
// vault file.
TEST_F(PdmCommandsTest, ImportAndSyncAreOneStepEachAndExportAndDeleteThereAreNone) {
    vault("1\tRoughness Ra 3.2\n2\tSharp edges blunted\n");
    CDvw32Doc* doc = open("pdm", {true}, {{L"Own.", 1, {0}}});
    pane().SetDocument(doc);
    connect();
    dialog().updateEnabilityDefaultMode();
    Dravik::DVDocument& content = *doc->Cont2D();
    const std::size_t steps = content.GetUndoCount();

    // The standard requirements are read from the vault file written above. Each imported row is
    // appended with its vault id.
    ASSERT_TRUE(dialog().importStandardRequirements(DVPDMTechReqService::GetStandardRequirements()));
    EXPECT_EQ(content.GetUndoCount(), steps + 1);
    EXPECT_EQ(content.GetUndoName(), Dravik::I18n::Translate("TechRequirementDialog.ImportSource.FromOrsa"));
    EXPECT_EQ(rows(doc), (Rows{L"Own.", L"Roughness Ra 3.2@1", L"Sharp edges blunted@2"}));

    select({0});
    EXPECT_TRUE(enabled(L"ExportToOrsa"));
    EXPECT_FALSE(enabled(L"RemoveFromOrsa"));
    // "Own." is exported under the next free id, 3. Once linked it can no longer be exported, and
    // it can be removed from the vault.
    dialog().onExportToOrsa();
    EXPECT_EQ(content.GetUndoCount(), steps + 1) << "the PDM side only";
    EXPECT_EQ(vaultList(), "1\tRoughness Ra 3.2\n2\tSharp edges blunted\n3\tOwn.\n");
    select({0});
    EXPECT_FALSE(enabled(L"ExportToOrsa")) << "now linked";
    EXPECT_TRUE(enabled(L"RemoveFromOrsa"));

    select({1});
    // Removing requirement 1 from the vault drops its line and unlinks its row, without an undo
    // step.
    dialog().onRemoveFromOrsa();
    EXPECT_EQ(content.GetUndoCount(), steps + 1);
    EXPECT_EQ(vaultList(), "2\tSharp edges blunted\n3\tOwn.\n");
    EXPECT_EQ(rows(doc), (Rows{L"Own.@3", L"Roughness Ra 3.2", L"Sharp edges blunted@2"}));

    // The vault now holds only id 2 with new text. Sync updates that row's text and unlinks
    // "Own.", whose id 3 is gone, all in one step.
    vault("2\tSharp edges blunted 0.5\n");
    dialog().onSyncWithOrsa();
    EXPECT_EQ(content.GetUndoCount(), steps + 2);
    EXPECT_EQ(content.GetUndoName(), Dravik::I18n::Translate("TechRequirementDialog.SyncWithOrsa"));
    EXPECT_EQ(rows(doc), (Rows{L"Own.", L"Roughness Ra 3.2", L"Sharp edges blunted 0.5@2"}));
    dialog().onSyncWithOrsa();
    EXPECT_EQ(content.GetUndoCount(), steps + 2) << "nothing to bring up to date, no step";

    // The first Undo reverses the sync and the second reverses the import.
    content.Undo();
    content.Undo();
    EXPECT_EQ(rows(doc), (Rows{L"Own.@3"})) << "the import undone; the export was the PDM side's";
}

// Remove takes requirements out of this drawing only: those that came from the PDM system lose
// their link, and the vault keeps its standard requirements for every other drawing.
TEST_F(PdmCommandsTest, RemoveDropsOnlyTheLinkAndNeverDeletesTheVaultsRequirement) {
    // Two vault requirements are imported beside the drawing's own one.
    vault("1\tRoughness Ra 3.2\n2\tSharp edges blunted\n");
    CDvw32Doc* doc = open("remove", {true}, {{L"Own.", 1, {0}}});
    pane().SetDocument(doc);
    connect();
    ASSERT_TRUE(dialog().importStandardRequirements(DVPDMTechReqService::GetStandardRequirements()));
    const Rows imported{L"Own.", L"Roughness Ra 3.2@1", L"Sharp edges blunted@2"};
    ASSERT_EQ(rows(doc), imported);
    // Rows 1 and 2 are the two imported, linked requirements.
    select({1, 2});
    ASSERT_TRUE(enabled(L"Remove"));
    dialog().onRemove();
    EXPECT_EQ(rows(doc), Rows{L"Own."});
    EXPECT_EQ(vaultList(), "1\tRoughness Ra 3.2\n2\tSharp edges blunted\n");
    // Undo restores the removed rows together with their links, while the vault file stays
    // unchanged throughout.
    doc->Cont2D()->Undo();
    EXPECT_EQ(rows(doc), imported) << "undone with their links";
    EXPECT_EQ(vaultList(), "1\tRoughness Ra 3.2\n2\tSharp edges blunted\n");
}

// The import source of the PDM system is offered while one is connected, after each pass of
// the pane's pending work as after a change of selection.
TEST_F(PdmCommandsTest, FromThePdmSystemIsOfferedExactlyWhileOneIsConnected) {
    vault("");
    CDvw32Doc* doc = open("offer", {true}, {{L"Own.", 1, {0}}});
    pane().SetDocument(doc);
    // The PDM entry's enabled state is checked after both a full refresh and a types refresh, for
    // each of connected, disconnected and connected again.
    const auto offered = [&] {
        auto& sources = dialog().GetImportSource();
        return sources.IsItemEnabled(sources.FindByCustomId(1));
    };
    for (const bool connected : {true, false, true}) {
        if (connected)
            connect();
        else
            DVPDMWorkMix::Instance().Disconnect();
        dialog().ApplyPendingChanges(RefreshFlag::Refresh);
        EXPECT_EQ(offered(), connected) << "after a refresh";
        dialog().ApplyPendingChanges(RefreshFlag::Types);
        EXPECT_EQ(offered(), connected) << "after the types changed";
    }
}

// The dictionary's text browser opens over the form's parent window.
TEST_F(PdmCommandsTest, FromTheDictionaryOpensTheTextBrowserOverTheFormsParent) {
    struct Shell : DravikServerAppProxy {
        std::vector<std::tuple<int, void*, std::wstring>> browsed;
        bool BrowseText(int index, void* request, const wchar_t* text) override {
            browsed.emplace_back(index, request, text);
            return false;
        }
    } shell;
    CDvw32Doc* doc = open("dictionary", {true}, {});
    pane().SetDocument(doc);
    const HWND form = dialog().GetHwnd();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(::GetParent(form), nullptr);
    // Choosing the dictionary source must call the browser once with index -1, the form's parent
    // window and an empty text.
    dialog().onImportSource(0);
    using Browsed = std::vector<std::tuple<int, void*, std::wstring>>;
    EXPECT_EQ(shell.browsed, (Browsed{{-1, ::GetParent(form), L""}}));
}

TEST_F(PdmCommandsTest, CreatedRequirementsGoToThePdmSystemWhileItIsConnected) {
    vault("");
    CDvw32Doc* doc = open("created", {true}, {});
    pane().SetDocument(doc);
    connect();
    // The single answer holds both texts. It yields two requirements, given vault ids 1 and 2 and
    // written to the vault in that order.
    pal::test::pushAnswer(L"First\\nSecond");
    dialog().onCreate();
    EXPECT_EQ(rows(doc), (Rows{L"First@1", L"Second@2"}));
    EXPECT_EQ(vaultList(), "1\tFirst\n2\tSecond\n");
}

// The text goes on the View page's sheet: at once when the active view shows it, after a Yes
// in a view turned to it otherwise, and not at all after a No.
TEST_F(PdmCommandsTest, CreateTextPlacesTheRequirementsOnTheSheetTheViewShows) {
    // "Blunt edges." is on pages 0 and 1, and "Paint." only on page 1. Each placed line is
    // numbered by its position among the placed requirements.
    CDvw32Doc* doc = open("text", {true, true}, {{L"Blunt edges.", 1, {0, 1}}, {L"Paint.", 2, {1}}});
    pane().SetDocument(doc);
    const auto placed = [&](int page) {
        Rows texts;
        for (const Dravik::Element& e : doc->Cont2D()->GetElements())
            if (e.kind == Dravik::ElementKind::Text && e.page == static_cast<std::uint32_t>(page))
                texts.push_back(e.text);
        return texts;
    };
    auto& view = dialog().GetViewList();
    struct Case {
        const char* what;
        int page;
        std::optional<int> answer; // the question's answer; none: no question
        Rows onPage;
        int activePage;
    };
    const Case cases[] = {
        {"the active view's sheet", 0, std::nullopt, {L"1. Blunt edges."}, 0},
        {"another sheet, No", 1, IDNO, {}, 0},
        {"another sheet, Yes", 1, IDYES, {L"1. Blunt edges.", L"2. Paint."}, 1},
    };
    for (const Case& c : cases) {
        // The View page decides which sheet gets the text. A No leaves the active view on page 0,
        // and a Yes turns it to page 1.
        view.Choose(view.FindByCustomId(c.page));
        const std::size_t steps = doc->Cont2D()->GetUndoCount();
        if (c.answer)
            pal::test::pushAnswer(*c.answer);
        dialog().onCreateText();
        EXPECT_EQ(pal::test::pendingAnswers(), 0u) << c.what;
        EXPECT_EQ(placed(c.page), c.onPage) << c.what;
        // An undo step is added only when something was placed.
        EXPECT_EQ(doc->Cont2D()->GetUndoCount(), steps + (c.onPage.empty() ? 0 : 1)) << c.what;
        EXPECT_EQ(viewOf(doc)->GetParentPage(), c.activePage) << c.what;
    }
    // Undo takes back the Yes case's text on page 1.
    doc->Cont2D()->Undo();
    EXPECT_TRUE(placed(1).empty());
    dialog().onCreateText(); // placed again over what was placed before, not beside it
    dialog().onCreateText();
    // Two runs leave two lines, not four, because the second run replaces the first run's text.
    EXPECT_EQ(placed(1).size(), 2u);
}

// However long the requirements, their lines stay on the sheet inside its frame (20 mm from the
// left edge, 5 mm from the others) and above the title block (55 mm high over the bottom margin):
// a long one goes on over several lines, and many are set smaller.
TEST_F(PdmCommandsTest, CreateTextKeepsTheNotesInsideTheFrameAboveTheTitleBlock) {
    // The long requirement repeats its phrase thirty times so it must wrap. The forty short ones
    // push the text size down.
    std::wstring longText;
    for (int i = 0; i < 30; ++i)
        longText += L"Surfaces marked shall be ground ";
    std::vector<Req> requirements{{longText, 1, {0}}};
    for (int i = 0; i < 40; ++i)
        requirements.push_back({L"Blunt edge " + std::to_wstring(i) + L".", 1, {0}});
    CDvw32Doc* doc = open("long", {true}, requirements);
    pane().SetDocument(doc);
    auto& view = dialog().GetViewList();
    view.Choose(view.FindByCustomId(0));
    dialog().onCreateText();
    std::vector<const Dravik::Element*> lines;
    for (const Dravik::Element& e : doc->Cont2D()->GetElements())
        if (e.kind == Dravik::ElementKind::Text)
            lines.push_back(&e);
    ASSERT_GT(lines.size(), requirements.size()) << "the long one takes several lines";
    // Only the first line carries "1. ". Its continuation lines start with three spaces so they
    // sit under the text.
    EXPECT_EQ(lines[0]->text.Wide().substr(0, 3), L"1. ");
    EXPECT_EQ(lines[1]->text.Wide().substr(0, 3), L"   ") << "its next line is set in under its text";
    for (const Dravik::Element* line : lines) {
        // coords holds x, top and text height. Width is taken as 0.8 times the height per
        // character, and the line's bottom is 1.45 heights below its top.
        const double x = line->coords[0], top = line->coords[1], height = line->coords[2];
        const double right = x + height * 0.8 * static_cast<double>(line->text.Length());
        const double bottom = top - height * 1.45;
        // The right bound 415 and top bound 292 are 5 mm inside a 420 by 297 sheet. The bottom
        // bound 60 is the 5 mm margin plus the 55 mm title block.
        EXPECT_GE(x, 20.0) << line->text;
        EXPECT_LE(right, 415.0) << line->text;
        EXPECT_LE(top, 292.0) << line->text;
        EXPECT_GE(bottom, 60.0) << line->text;
    }
}

} // namespace
} // namespace techreq::test
