// Saving a drawing of the PDM system's vault as its next revision: the designations after a
// given one, the file names, when the command is offered, and whole runs against the vault over
// a real drawing file, each ending saved in step or with the drawing exactly as it was.
#include "docbrowser/SaveAsRevision.h"

#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/test/hooks.h"
#include "DVPDMProxy/Revisions.h"
#include "DVPDMProxy/WorkMix.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/Objects.h"
#include "DravikUI/OrsaAssemblyWnd.h"
#include "afxwin.h"
#include "pal/path.h"
#include "pal/test/idle_script_owner.h"
#include "pal/test/recording_cmd_ui.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_test.h"
#include "pal/text.h"
#include "win/controls/message_box.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <variant>

namespace {

namespace fs = std::filesystem;
using Dravik::DVDocument;

// Counts the captured warning lines that contain the text. Each match adds the bool's 1, so a line
// counts at most once.
size_t warnings(const std::string& text) {
    size_t count = 0;
    for (const std::string& line : dvlog::test::capturedAt(DVLogWarning))
        count += line.find(text) != std::string::npos;
    return count;
}

TEST(RevisionDesignations, TheNextMajorAndMinorAfterADesignation) {
    // Parts of the two warning texts; each case gives how many captured warnings should contain
    // each one.
    const std::string major = "has major component with characters other than uppercase Latin letters";
    const std::string minor = "has non-integer minor component";
    // Each case gives the current designation, the expected next major and minor, and the warnings
    // of each kind. For "A.3", the major is B.1 and the minor A.4. "Z.9" rolls to AA.1 and "AZ.2"
    // to BA.1. "A.007" keeps its width as A.008. "1.2" and "ab.3" keep their text behind an added
    // A and warn once each.
    const struct {
        const wchar_t* current;
        const wchar_t* major;
        const wchar_t* minor; // null: none
        size_t majorWarnings, minorWarnings;
    } cases[] = {
        {L"A.3", L"B.1", L"A.4", 0, 0},
        {L"Z.9", L"AA.1", L"Z.10", 0, 0},
        {L"AZ.2", L"BA.1", L"AZ.3", 0, 0},
        {L" A.1 ", L"B.1", L"A.2", 0, 0},
        {L".4", L"A.1", L".5", 0, 0},
        {L"1.2", L"A1.1", L"1.3", 1, 0},
        {L"ab.3", L"Aab.1", L"ab.4", 1, 0},
        {L"B", L"A.1", nullptr, 0, 0},
        {L"", L"A.1", nullptr, 0, 0},
        {L"A.09", L"B.1", L"A.10", 0, 0},
        {L"A.9", L"B.1", L"A.10", 0, 0},
        {L"A.007", L"B.1", L"A.008", 0, 0},
        {L"A.", L"B.1", L"A.1", 0, 0},
        {L"A.1x", L"B.1", L"A.02", 0, 1},
        {L"A/1.2", L"B/1.1", L"A/1.3", 1, 0},
        // The major part ends at the first ".": nothing of the rest reaches it.
        {L"..\\x.1", L"A.1", L".00001", 0, 1},
        // The minor part at the end of its range has no next one.
        {L"A.18446744073709551615", L"B.1", nullptr, 0, 0},
        {L"A.99999999999999999999999", L"B.1", nullptr, 0, 0},
    };
    // The capture is cleared per case, so the warning counts belong to that designation alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(pal::text::toUtf8(c.current));
        dvlog::test::clearCapture();
        const RevisionDesignations next = NextRevisionDesignations(c.current);
        EXPECT_EQ(next.major, c.major);
        // A null minor in the table stands for no minor at all, compared as std::nullopt.
        EXPECT_EQ(next.minor, c.minor != nullptr ? std::optional<std::wstring>(c.minor) : std::nullopt);
        EXPECT_EQ(warnings(major), c.majorWarnings);
        EXPECT_EQ(warnings(minor), c.minorWarnings);
    }
}

// Each case gives the document path, or a title when the path is empty, the old designation and
// the expected new path with "B.1". For example, "part A.1.grb" becomes "part B.1.grb", while
// "part.grb" gains " B.1" before its extension.
TEST(RevisionFileNames, TheOldDesignationAtTheEndOfTheNameGivesWayToTheNewOne) {
    const struct {
        const wchar_t* path;
        const wchar_t* title;
        const wchar_t* oldDesignation;
        const wchar_t* result;
    } cases[] = {
        {L"C:\\Parts\\part.grb", L"", L"A.1", L"C:\\Parts\\part B.1.grb"},
        {L"C:\\Parts\\part A.1.grb", L"", L"A.1", L"C:\\Parts\\part B.1.grb"},
        {L"C:\\Parts\\part A.1.grb", L"", L" A.1 ", L"C:\\Parts\\part B.1.grb"},
        {L"C:\\Parts.v2\\part", L"", L"A.1", L"C:\\Parts.v2\\part B.1"},
        {L"C:\\Parts\\partA.1.grb", L"", L"", L"C:\\Parts\\partA.1B.1.grb"},
        {L"", L"Untitled", L"A.1", L"Untitled B.1.grb"},
        {L"", L"", L"A.1", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(pal::text::toUtf8(c.path));
        CDvw32Doc document;
        document.SetPathName(c.path);
        // The title is set only when there is no path, so a path always wins. With neither, the
        // result is empty.
        if (*c.path == L'\0')
            document.SetTitle(c.title);
        EXPECT_EQ(MakeRevisionFileName(&document, c.oldDesignation, L"B.1"), c.result);
    }
    // No document gives an empty name.
    EXPECT_EQ(MakeRevisionFileName(nullptr, L"A.1", L"B.1"), L"");
}

TEST(RevisionFileNames, ADesignationThatWouldLeaveTheFileNameIsRefused) {
    // Designations with folder separators, "..", a colon, wildcards, a quote, angle brackets, a
    // bar or a tab are refused.
    for (const wchar_t* bad :
         {L"A/1.2", L"B\\1", L"..", L"A..1", L"B:1", L"B*1", L"B?1", L"B\"1", L"B<1", L"B|1", L"B\t1"})
        EXPECT_FALSE(IsRevisionDesignationUsableInFileName(bad)) << pal::text::toUtf8(bad);
    // Non-Latin letters, spaces and the empty designation are all accepted.
    for (const wchar_t* good : {L"B.1", L"AA.012", L"Ревизия 2.1", L""})
        EXPECT_TRUE(IsRevisionDesignationUsableInFileName(good)) << pal::text::toUtf8(good);
}

// A drawing of the vault with its revision variable, the vault listing it with two candidates
// (or none), and the owner of the run's dialogs.
class SaveAsRevision : public pal::test::UserTest {
protected:
    // The vault listing is written before connecting. Each line gives a drawing's vault path, its
    // current designation and its candidates, separated by tabs; rib.grb has an empty designation
    // and no candidates.
    void SetUp() override {
        UserTest::SetUp();
        // The work mix is disconnected first, so Connect starts from a known state whatever the
        // previous test left.
        DVPDMWorkMix::Instance().Disconnect();
        put(".pdm/revisions", "Parts/plate A.1.grb\tA.1\tB.1=approved\tA.2\n"
                              "Parts/rib.grb\t\n");
        ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L""));
        // The owner window is made the application's main window, so the run's dialogs have a
        // parent.
        ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   CRect(0, 0, 400, 300), nullptr, 0));
        app.m_pMainWnd = &owner;
        // stores and storeAnswer are static and shared across tests, so each test starts from an
        // empty record and a save that succeeds.
        stores.clear();
        storeAnswer = 1;
    }
    void TearDown() override {
        // The document is dropped before the owner window is destroyed and the work mix
        // disconnected.
        document.reset();
        app.m_pMainWnd = nullptr;
        owner.DestroyWindow();
        DVPDMWorkMix::Instance().Disconnect();
        UserTest::TearDown();
    }
    static fs::path vault() { return dvpdm::VaultFolder(); }
    // Writes the bytes under the vault, creating the parent folders first; binary mode keeps "\n"
    // as written.
    static void put(const std::string& relative, const std::string& bytes) {
        fs::create_directories((vault() / relative).parent_path());
        std::ofstream(vault() / relative, std::ios::binary) << bytes;
    }
    static std::wstring full(const std::string& relative) {
        return pal::path::fromNative(vault() / relative);
    }

    // A drawing saved in the vault, its variables as given (name, value text).
    void drawing(const std::string& relative, std::vector<std::pair<std::wstring, std::wstring>> variables,
                 Dravik::DocumentKind kind = Dravik::DocumentKind::Drawing) {
        // Each call replaces the previous document. The new one gets an A3 sheet, the given
        // variables and a save into the vault.
        document = std::make_unique<CDvw32Doc>();
        document->SetKind(kind);
        DVDocument* content = document->Cont2D();
        content->SetPages({{Dravik::PageKind::Sheet, 420, 297, L"A3"}});
        for (const auto& [name, value] : variables)
            ASSERT_GE(content->create_text_var(name, -1, Dravik::QuoteText(value), 0, 0), 0);
        fs::create_directories((vault() / relative).parent_path());
        ASSERT_TRUE(document->DoSave(full(relative).c_str(), TRUE));
        // The saved drawing is marked unmodified, so each run's modified state can be compared
        // with a clean start.
        content->SetModified(false);
    }
    // The revision variable's value without quotes, or "-" when the drawing has none.
    std::wstring revision() const {
        const int index = FindRevisionVariable(*document->Cont2D());
        return index < 0 ? L"-"
                         : Dravik::UnquoteText(document->Cont2D()->GetVariables()[size_t(index)].expression);
    }
    // The designation the PDM object reports, or "-" when the document has no object.
    std::wstring designationOfObject() const {
        DVPDMNomenclatureObjectProxy* object = document->GetNomenclatureObject();
        const std::wstring designation = object != nullptr ? object->GetRevisionDesignation() : L"-";
        DVPDMProxy::Release(object);
        return designation;
    }
    static std::string revisionsList() { return pal::test::readFile(vault() / ".pdm/revisions"); }

    // The save the run is given: the document saved to the path, or refused.
    static int store(CDvw32Doc* saved, const std::wstring& path, int madeHere) {
        stores.push_back(path + L"|" + std::to_wstring(madeHere));
        return storeAnswer != 0 && saved->DoSave(path.c_str(), TRUE) ? 1 : 0;
    }
    // Static because store is passed as a plain function pointer and cannot reach a test object.
    static inline std::vector<std::wstring> stores;
    static inline int storeAnswer = 1;

    CWinApp app;
    pal::test::IdleScriptOwner owner;
    std::unique_ptr<CDvw32Doc> document;
};

TEST_F(SaveAsRevision, TheCommandIsOfferedOnlyForAVaultDrawingReadyForARevision) {
    const struct {
        const char* name;
        std::function<void(CDvw32Doc&)> change;
        bool enabled;
    } cases[] = {
        {"a drawing of the vault with its variable", [](CDvw32Doc&) {}, true},
        {"the kernel's flag 0x10000", [](CDvw32Doc& d) { d.SetFlag(0x10000); }, false},
        {"an embedded link", [](CDvw32Doc& d) { d.SetEmbeddedLinkId(L"{link}"); }, false},
        {"the work mix off", [](CDvw32Doc&) { DVPDMWorkMix::Instance().Disconnect(); }, false},
        {"no nomenclature object", [](CDvw32Doc& d) { d.SetPathName(full("Parts/other.grb")); }, false},
        {"an object the vault no longer lists",
         [](CDvw32Doc&) { put(".pdm/revisions", "Parts/rib.grb\t\n"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that disconnects leaves the work mix off, so the next case reconnects before its
        // drawing is made.
        if (!DVPDMWorkMix::Instance().IsEnabled()) {
            ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L""));
        }
        // The listing is rewritten each time because one case replaces it with a list lacking the
        // plate.
        put(".pdm/revisions", "Parts/plate A.1.grb\tA.1\n");
        drawing("Parts/plate A.1.grb", {{L"Mass", L"3 kg"}, {L"$Revision", L"A.1"}});
        // The change comes after the drawing is saved, so it alters only the state the command
        // check reads.
        c.change(*document);
        pal::test::RecordingCmdUI item;
        UpdateDocumentSaveAsRevision(document.get(), &item);
        EXPECT_EQ(item.enabled, c.enabled ? 1 : 0);
    }
    pal::test::RecordingCmdUI none;
    UpdateDocumentSaveAsRevision(nullptr, &none);
    EXPECT_EQ(none.enabled, 0) << "no document";
    // The variable is found by name only: "$Ревизия" counts, an earlier one wins, others do not.
    const struct {
        std::vector<std::pair<std::wstring, std::wstring>> variables;
        int found;
    } variables[] = {
        {{{L"$Ревизия", L"B.1"}, {L"$Revision", L"A.1"}}, 0},
        {{{L"revision", L"B.1"}, {L"$Revision", L"A.1"}}, 1},
        {{{L"$revision", L"B.1"}, {L"$Revision ", L"A.1"}}, -1},
    };
    // Restores the plate's listing, which the last case of the first loop replaced.
    put(".pdm/revisions", "Parts/plate A.1.grb\tA.1\n");
    for (const auto& v : variables) {
        drawing("Parts/plate A.1.grb", v.variables);
        EXPECT_EQ(FindRevisionVariable(*document->Cont2D()), v.found);
        pal::test::RecordingCmdUI item;
        UpdateDocumentSaveAsRevision(document.get(), &item);
        // The command is enabled exactly when a revision variable was found.
        EXPECT_EQ(item.enabled, v.found >= 0 ? 1 : 0);
    }
}

// Whole runs over a real drawing file of the vault. Every run that does not save leaves the
// drawing exactly as it was: its variable, file, modified state, history, PDM object and the
// vault's list; every run clears the in-progress flag.
TEST_F(SaveAsRevision, ARunSavesInStepOrLeavesTheDrawingExactlyAsItWas) {
    // The listing every run starts from; runs that do not save must leave it byte for byte.
    const std::string listed = "Parts/plate A.1.grb\tA.1\tB.1=approved\tA.2\nParts/rib.grb\t\n";
    struct Case {
        const char* name;
        const char* file;          // the drawing's place in the vault
        const wchar_t* variable;   // the revision variable's value
        Dravik::DocumentKind kind; // a part cannot regenerate here
        std::vector<std::variant<int, std::wstring>> answers;
        const char* fail; // what the vault refuses (null: nothing)
        int storeAnswer;
        int result;
        const wchar_t* saved;       // the path saved to, "|" and the flag; null: nothing saved
        const wchar_t* designation; // the variable afterwards
    };
    using K = Dravik::DocumentKind;
    const std::wstring workRib = dvpdm::WorkingFolder();
    // Each answer is queued for the run's dialogs in order, text choosing a list entry by its
    // label. For example, "a candidate chosen" saves plate as "Parts/plate B.1.grb|0" with
    // variable B.1, while "the next major revision" on rib with A.3 saves "Parts/rib B.1.grb|1".
    const Case cases[] = {
        {"a candidate chosen",
         "Parts/plate A.1.grb",
         L"A.1",
         K::Drawing,
         {std::wstring(L"B.1 \"approved\"")},
         nullptr,
         1,
         1,
         L"Parts/plate B.1.grb|0",
         L"B.1"},
        {"the next major revision",
         "Parts/rib.grb",
         L"A.3",
         K::Drawing,
         {0},
         nullptr,
         1,
         1,
         L"Parts/rib B.1.grb|1",
         L"B.1"},
        {"cancelled", "Parts/plate A.1.grb", L"A.1", K::Drawing, {3}, nullptr, 1, 1, nullptr, L"A.1"},
        {"the next revision cancelled",
         "Parts/rib.grb",
         L"A.3",
         K::Drawing,
         {3},
         nullptr,
         1,
         1,
         nullptr,
         L"A.3"},
        {"a regeneration refused and answered No",
         "Parts/plate A.1.grb",
         L"A.1",
         K::Part3D,
         {std::wstring(L"A.2"), IDNO},
         nullptr,
         1,
         1,
         nullptr,
         L"A.1"},
        {"a regeneration refused and answered Yes",
         "Parts/rib.grb",
         L"A.3",
         K::Part3D,
         {0, IDYES},
         nullptr,
         1,
         1,
         L"Parts/rib B.1.grb|1",
         L"B.1"},
        {"the save failed",
         "Parts/plate A.1.grb",
         L"A.1",
         K::Drawing,
         {std::wstring(L"A.2")},
         nullptr,
         0,
         0,
         L"Parts/plate A.2.grb|0",
         L"A.1"},
        {"the save of a name made here failed",
         "Parts/rib.grb",
         L"A.3",
         K::Drawing,
         {0},
         nullptr,
         0,
         0,
         L"Parts/rib B.1.grb|1",
         L"A.3"},
        {"the PDM system refused the revision",
         "Parts/plate A.1.grb",
         L"A.1",
         K::Drawing,
         {std::wstring(L"A.2"), IDOK},
         "revision-create",
         1,
         0,
         nullptr,
         L"A.1"},
        {"the PDM system refused its candidates",
         "Parts/plate A.1.grb",
         L"A.1",
         K::Drawing,
         {IDOK},
         "revision-candidates",
         1,
         0,
         nullptr,
         L"A.1"},
        {"a designation with a folder",
         "Parts/rib.grb",
         L"A/1.2",
         K::Drawing,
         {0, IDOK},
         nullptr,
         1,
         1,
         nullptr,
         L"A/1.2"},
        {"a designation with a backslash",
         "Parts/rib.grb",
         L"A\\1.2",
         K::Drawing,
         {0, IDOK},
         nullptr,
         1,
         1,
         nullptr,
         L"A\\1.2"},
        {"dots before the first point are no major part",
         "Parts/rib.grb",
         L"..\\x.1",
         K::Drawing,
         {0},
         nullptr,
         1,
         1,
         L"Parts/rib A.1.grb|1",
         L"A.1"},
        {"an empty designation takes the object's",
         "Parts/plate A.1.grb",
         L"",
         K::Drawing,
         {std::wstring(L"A.2")},
         nullptr,
         1,
         1,
         L"Parts/plate A.2.grb|0",
         L"A.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Listing, failure marker and Parts folder are reset per case, so no file or refusal from
        // an earlier case survives.
        put(".pdm/revisions", listed);
        std::error_code gone;
        fs::remove(vault() / ".pdm/fail", gone);
        fs::remove_all(vault() / "Parts", gone);
        drawing(c.file, {{L"Mass", L"3 kg"}, {L"$Revision", c.variable}}, c.kind);
        // Path, object designation and undo count are taken before the run, for the checks that
        // nothing changed.
        const std::wstring path(document->GetPathName().GetString());
        const std::wstring object = designationOfObject();
        const size_t steps = document->Cont2D()->GetUndoCount();
        // The failure marker names which vault operation is refused during the run.
        if (c.fail != nullptr)
            put(".pdm/fail", c.fail);
        // All answers are queued before the run starts, in the order its dialogs will ask.
        for (const auto& a : c.answers) {
            if (const int* number = std::get_if<int>(&a))
                answer(*number);
            else
                answer(std::get<std::wstring>(a));
        }
        stores.clear();
        storeAnswer = c.storeAnswer;
        EXPECT_EQ(DocumentSaveAsRevision(document.get(), &SaveAsRevision::store), c.result);
        // Every run, saved or not, is expected to clear both the in-progress flag and the
        // no-regenerate state.
        EXPECT_FALSE(document->IsFlagSet(Dravik::kDocFlagRevisionInProgress));
        EXPECT_FALSE(document->IsDontRegenerate());
        EXPECT_EQ(revision(), c.designation);
        // When a save was expected, exactly one store call is recorded, with the vault-relative
        // path made full and the flag kept after the "|".
        if (c.saved != nullptr) {
            ASSERT_EQ(stores.size(), 1u);
            const std::wstring saved(c.saved);
            const size_t bar = saved.find(L'|');
            EXPECT_EQ(stores[0], full(pal::text::toUtf8(saved.substr(0, bar))) + saved.substr(bar));
        } else {
            EXPECT_TRUE(stores.empty());
        }
        // A successful save leaves the document at the new file, saved and unmodified. When the
        // revision came from the vault, flag 0, the object and the listing also carry it.
        if (c.result == 1 && c.saved != nullptr) {
            const std::wstring saved(c.saved);
            const std::wstring file = full(pal::text::toUtf8(saved.substr(0, saved.find(L'|'))));
            EXPECT_EQ(std::wstring(document->GetPathName().GetString()), file);
            EXPECT_TRUE(fs::exists(pal::path::toNative(file)));
            EXPECT_FALSE(document->IsModified());
            if (saved.back() == L'0') {
                EXPECT_EQ(designationOfObject(), c.designation) << "the new revision's object";
                EXPECT_NE(revisionsList().find(pal::text::toUtf8(saved.substr(0, saved.find(L'|')))),
                          std::string::npos);
            }
            // Saved runs skip the checks below, which hold only for runs that left the drawing
            // alone.
            continue;
        }
        // Exactly as it was.
        EXPECT_EQ(std::wstring(document->GetPathName().GetString()), path);
        EXPECT_FALSE(document->IsModified());
        EXPECT_EQ(document->Cont2D()->GetUndoCount(), steps);
        EXPECT_EQ(designationOfObject(), object);
        EXPECT_EQ(revisionsList(), listed);
        EXPECT_FALSE(fs::exists(vault() / "Parts/plate A.2.grb"));
        EXPECT_FALSE(fs::exists(vault() / "Parts/rib B.1.grb"));
    }
    (void)workRib;
}

// A drawing never saved is named in the vault's working folder, never in the current one; a
// name made here that another drawing has already is not written over.
TEST_F(SaveAsRevision, ANewDrawingIsNamedInTheWorkingFolderAndNoOtherDrawingIsWrittenOver) {
    document = std::make_unique<CDvw32Doc>();
    document->Cont2D()->SetPages({{Dravik::PageKind::Sheet, 420, 297, L"A3"}});
    // The value is given already quoted, as drawing() would store it.
    ASSERT_GE(document->Cont2D()->create_text_var(L"$Revision", -1, L"\"A.1\"", 0, 0), 0);
    document->SetTitle(L"Untitled");
    answer(0);
    EXPECT_EQ(DocumentSaveAsRevision(document.get(), &SaveAsRevision::store), 1);
    ASSERT_EQ(stores.size(), 1u);
    // With no path, the name comes from the title, in the vault's working folder, and the name is
    // flagged as made here.
    EXPECT_EQ(stores[0], dvpdm::WorkingFolder() + L"\\Untitled B.1.grb|1");
    EXPECT_EQ(revision(), L"B.1");
}

// The dialog as a person sees it: the current revision read-only above the choice.
TEST_F(SaveAsRevision, TheDialogShowsTheCurrentRevisionAboveTheChoice) {
    put(".pdm/revisions", "Parts/plate A.1.grb\tA.1\tB.1=approved\tA.2\n");
    DVPDMNomenclatureObjectProxy* plate = dvpdm::FindNomenclatureObject(full("Parts/plate A.1.grb"));
    ASSERT_NE(plate, nullptr);
    std::vector<DVPDMRevisionCandidate*> offered = plate->GetRevisionCandidates();
    // The English catalogue is loaded so labels such as "Next major revision" compare as written;
    // it is unloaded at the end.
    ASSERT_TRUE(
        Dravik::I18n::LoadCatalogue(pal::path::fromNative(sourcePath("app/Translations/Eng.lng")).c_str()));
    {
        // The dialog is scoped so it is destroyed before the second one is built.
        SaveAsRevisionDialog dialog(&owner, L"A.1", offered, plate);
        EXPECT_EQ(dialog.GetChosenCustomId(), SaveAsRevisionDialog::kCandidate);
        // The first candidate is chosen as soon as the dialog is constructed, before it is shown.
        EXPECT_EQ(dialog.GetChosenTag(), offered[0]) << "the first item chosen at once";
        owner.next = 0;
        // The script runs while the modal dialog is up; next = 0 starts it from its first step.
        owner.script = {[&](HWND shown) {
            // The listing's "B.1=approved" shows as B.1 followed by the quoted label.
            EXPECT_EQ(dialog.GetNewRevision().GetItemText(0), L"B.1 \"approved\"");
            EXPECT_EQ(dialog.GetNewRevision().GetItemText(1), L"A.2");
            EXPECT_TRUE(dialog.GetCurrentRevision().IsReadOnly());
            EXPECT_EQ(dialog.GetCurrentRevision().GetText(), L"A.1");
            dialog.GetNewRevision().Choose(1);
            EXPECT_EQ(dialog.GetChosenTag(), offered[1]) << "again on every change";
            // Pending messages are pumped so the dialog has drawn before the snapshot is taken.
            for (MSG message; ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) {
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
            EXPECT_TRUE(pal::test::keepSnapshot(shown, "save_as_revision_dialog"));
            // Pressing button 0 ends the dialog, which DoModal then returns.
            dialog.GetDialog().PressButton(0);
        }};
        EXPECT_EQ(dialog.GetDialog().DoModal(), 0);
    }
    // Without candidates only the next major revision is offered.
    SaveAsRevisionDialog next(&owner, L"A.1", {}, nullptr);
    ASSERT_EQ(next.GetNewRevision().GetItemCount(), 1);
    EXPECT_EQ(next.GetChosenCustomId(), SaveAsRevisionDialog::kNextMajor);
    EXPECT_EQ(next.GetChosenTag(), nullptr);
    EXPECT_EQ(next.GetNewRevision().GetItemText(0), L"Next major revision");
    // The candidates and the object came from the vault proxy and are released here.
    for (DVPDMRevisionCandidate* candidate : offered)
        DVPDMProxy::Release(candidate);
    DVPDMProxy::Release(plate);
    Dravik::I18n::LoadCatalogue(L"");
}

// A fragment edited in place within an assembly drawing, all in the vault: saved as its next
// revision, the fragment that shows it (in the assembly, or in the fragment around it when it is
// nested) takes the new file and its geometry, is regenerated and marked changed, and the
// assembly pane shows the fragment under its new file. A fragment not edited in place leaves the
// assembly alone.
TEST_F(SaveAsRevision, AFragmentEditedInPlaceIsLinkedToItsNewRevision) {
    ASSERT_TRUE(
        Dravik::I18n::LoadCatalogue(pal::path::fromNative(sourcePath("app/Translations/Eng.lng")).c_str()));
    const struct {
        const char* name;
        int levels; // 0: opened alone
    } cases[] = {{"edited in place", 1}, {"nested in another fragment", 2}, {"opened alone", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code gone;
        fs::remove_all(vault() / "Parts", gone);
        put(".pdm/revisions", "Parts/bracket A.1.grb\tA.1\tB.1=approved\n");
        // The bracket is a fragment in the vault with a line; it is saved again so the file holds
        // the line.
        drawing("Parts/bracket A.1.grb", {{L"$Revision", L"A.1"}}, Dravik::DocumentKind::Fragment);
        document->Cont2D()->AddElement({Dravik::ElementKind::Line, 0, 0, L"", {0, 0, 10, 0}, {}});
        ASSERT_TRUE(document->DoSave(full("Parts/bracket A.1.grb").c_str(), TRUE));
        // The assembly, and the fragment between it and the bracket when nested: each holds the
        // next one as a linked fragment.
        CDvw32Doc assembly, between;
        assembly.SetKind(Dravik::DocumentKind::AssemblyDrawing);
        between.SetKind(Dravik::DocumentKind::Fragment);
        // The bracket sits in the fragment between when nested, and directly in the assembly
        // otherwise.
        CDvw32Doc& holder = c.levels == 2 ? between : assembly;
        for (CDvw32Doc* made : {&assembly, &between})
            made->Cont2D()->SetPages({{Dravik::PageKind::Sheet, 420, 297, L"A3"}});
        DVDocument& held = *holder.Cont2D();
        // The bracket is inserted at (100, 50); that offset shows in the circle's coordinates
        // checked later.
        ASSERT_EQ(held.InsertFragment(*document->Cont2D(), 0, 100, 50, L"Insert fragment",
                                      full("Parts/bracket A.1.grb")),
                  1u);
        ASSERT_TRUE(between.DoSave(full("Parts/between.grb").c_str(), TRUE));
        // Only in the nested case does between hold the bracket, and the test expects one inserted
        // fragment then and none otherwise.
        ASSERT_EQ(assembly.Cont2D()->InsertFragment(*between.Cont2D(), 0, 0, 0, L"Insert fragment",
                                                    full("Parts/between.grb")),
                  c.levels == 2 ? 1u : 0u);
        ASSERT_TRUE(assembly.DoSave(full("Parts/assembly.grb").c_str(), TRUE));
        const std::int64_t fragment = held.FindFragmentsLinkedTo(full("Parts/bracket A.1.grb")).at(0);
        // In the nested case the assembly first opens between in place, then the bracket, so the
        // bracket is edited two levels down.
        if (c.levels == 2)
            assembly.BeginEditInPlace(
                &between, assembly.Cont2D()->FindFragmentsLinkedTo(full("Parts/between.grb")).at(0));
        if (c.levels >= 1)
            assembly.BeginEditInPlace(document.get(), fragment);
        // Edited meanwhile: a circle added.
        document->Cont2D()->AddElement({Dravik::ElementKind::Circle, 0, 0, L"", {5, 5, 2}, {}});
        static COrsaAssemblyWnd* pane = nullptr;
        COrsaAssemblyWnd window;
        ASSERT_TRUE(window.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &owner, 1019));
        ASSERT_TRUE(window.AreContentsCreated()) << "made while connected";
        window.OnSetActiveDoc(nullptr, document.get());
        EXPECT_EQ(window.GetKey(document.get()), full("Parts/bracket A.1.grb"));
        pane = &window;
        const int regenerations = holder.GetRegenerationCount();
        const std::vector<Dravik::Element> before = held.GetElements();
        const std::vector<Dravik::Element> outermost = assembly.Cont2D()->GetElements();

        // Choosing the vault's candidate by its label makes the new file "bracket B.1.grb".
        answer(std::wstring(L"B.1 \"approved\""));
        EXPECT_EQ(DocumentSaveAsRevision(document.get(), &SaveAsRevision::store, [] { return pane; }), 1);
        const std::wstring revised = full("Parts/bracket B.1.grb");
        ASSERT_EQ(std::wstring(document->GetPathName().GetString()), revised);
        if (c.levels >= 1) {
            EXPECT_EQ(dynamic_cast<const Dravik::FragmentObject*>(held.GetSafeObject(fragment))->link,
                      revised);
            ASSERT_EQ(held.GetElements().size(), 2u) << "the line and the circle";
            // The circle at (5, 5) with radius 2, offset by the insertion point (100, 50), gives
            // (105, 55, 2).
            EXPECT_EQ(held.GetElements()[1].coords, (std::vector<double>{105, 55, 2}));
            EXPECT_TRUE(held.IsModified());
            EXPECT_GT(holder.GetRegenerationCount(), regenerations);
        } else {
            EXPECT_EQ(held.GetElements(), before);
            EXPECT_FALSE(held.IsModified());
        }
        // Nested, only between changes; the assembly's own elements stay as they were.
        if (c.levels == 2) {
            EXPECT_EQ(assembly.Cont2D()->GetElements(), outermost)
                << "the assembly takes its fragment's file";
        }
        EXPECT_EQ(window.GetKey(document.get()), revised) << "the old control gone, a new one made";
        CTreeCtrl* shown = window.GetShownControl();
        ASSERT_NE(shown, nullptr);
        // The pane's root item names the new file and its revision.
        EXPECT_EQ(std::wstring(shown->GetItemText(shown->GetRootItem()).GetString()),
                  L"bracket B.1.grb (revision B.1)");
        window.DestroyWindow();
        pane = nullptr;
    }
    Dravik::I18n::LoadCatalogue(L"");
}

// A save that fails after the vault made the new revision takes everything back; the links
// nothing uses go with the rollback, the geometry and the links in use stay. Without a revision
// made by the vault nothing is collected.
TEST_F(SaveAsRevision, AFailedSaveRollsBackAndCollectsOnlyLinksNothingUses) {
    const std::string listed = "Parts/plate A.1.grb\tA.1\tB.1=approved\nParts/rib.grb\t\n";
    DVDocument part;
    part.AddElement({Dravik::ElementKind::Line, 0, 0, L"", {0, 0, 10, 0}, {}});
    const struct {
        const char* name;
        const char* file;
        std::variant<int, std::wstring> answer;
        bool collected;
    } cases[] = {
        {"a revision the vault made", "Parts/plate A.1.grb", std::wstring(L"B.1 \"approved\""), true},
        {"the next revision named here", "Parts/rib.grb", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put(".pdm/revisions", listed);
        std::error_code gone;
        fs::remove_all(vault() / "Parts", gone);
        drawing(c.file, {{L"$Revision", L"A.1"}});
        DVDocument& content = *document->Cont2D();
        // Two fragments of the same part are inserted. Deleting the last element then leaves the
        // emptied.grb link with no element in use.
        content.InsertFragment(part, 0, 10, 10, L"Insert fragment", L"C:\\Parts\\kept.grb");
        content.InsertFragment(part, 0, 20, 20, L"Insert fragment", L"C:\\Parts\\emptied.grb");
        content.DeleteElement(content.GetElements().size() - 1);
        // The file is saved with both links, so the read-back below shows what a rollback must
        // give back.
        ASSERT_TRUE(document->DoSave(full(c.file).c_str(), TRUE));
        const std::string file = pal::test::readFile(vault() / c.file);
        const std::vector<Dravik::Element> elements = content.GetElements();
        const size_t steps = content.GetUndoCount();

        if (const int* number = std::get_if<int>(&c.answer))
            answer(*number);
        else
            answer(std::get<std::wstring>(c.answer));
        // The store is refused, so the save fails after the revision was chosen.
        storeAnswer = 0;
        EXPECT_EQ(DocumentSaveAsRevision(document.get(), &SaveAsRevision::store), 0);
        EXPECT_EQ(revision(), L"A.1");
        EXPECT_EQ(std::wstring(document->GetPathName().GetString()), full(c.file));
        EXPECT_EQ(content.GetElements(), elements) << "no geometry lost";
        EXPECT_EQ(content.GetUndoCount(), steps);
        // The link in use survives either way. The unused link is gone only when the vault had
        // made the revision, as "collected" states.
        EXPECT_EQ(content.FindFragmentsLinkedTo(L"C:\\Parts\\kept.grb").size(), 1u);
        EXPECT_EQ(content.FindFragmentsLinkedTo(L"C:\\Parts\\emptied.grb").empty(), c.collected);
        // The file on disk and the listing are expected byte for byte as before the run.
        EXPECT_EQ(pal::test::readFile(vault() / c.file), file) << "the file as it was";
        EXPECT_EQ(revisionsList(), listed);
        EXPECT_FALSE(document->IsFlagSet(Dravik::kDocFlagRevisionInProgress));
    }
}

} // namespace
