// The requirements form's commands over drawings: each change is one named undo step that undo
// takes back, moves keep the moved requirements selected, cell edits follow the selection, and
// requirements travel through the clipboard and through text files.
#include "techreq_fixture.h"

#include "DVTextCore/I18n.h"
#include "DVTextCore/RichText.h"
#include "DravikKernel/DVDocument.h"
#include "pal/path.h"
#include "pal/test/hooks.h"
#include "pal/test/sandbox_test.h"
#include "pal/text.h"
#include "win/ole/clipboard.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>

namespace techreq::test {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// Fixture over PaneTest. texts reads what the drawing holds and rows reads what the form's list
// shows, so a test can compare the two to see that the list followed a change.
class CommandsTest : public PaneTest {
protected:
    // The texts of the drawing's requirements in list order.
    static std::vector<std::wstring> texts(CDvw32Doc* doc) {
        std::vector<std::wstring> all;
        for (const TechRequirement* r : GetTechRequirementManager(doc)->GetAll())
            all.push_back(r->GetText());
        return all;
    }
    // The texts of the rows, in the list's order.
    std::vector<std::wstring> rows() {
        std::vector<std::wstring> all;
        for (int row = 0; row < dialog().GetModel().GetRowCount(); ++row)
            all.push_back(dialog().GetModel().GetRow(row)->GetText());
        return all;
    }
    void select(const std::vector<int>& rows) {
        dialog().GetList().SetSelectedRows(rows);
        // Recomputes the enabled tools for the new selection before a command runs.
        dialog().updateEnabilityDefaultMode();
    }
    // A Windows path of the sandbox, and the same file for this process.
    static std::wstring file(const std::wstring& name) { return L"C:\\Requirements\\" + name; }
    static std::filesystem::path native(const std::wstring& name) {
        // The sandbox maps the Windows path to one this process can open. Its folder is created so
        // that std::ofstream writes to it succeed.
        const auto path = pal::path::toNative(file(name));
        std::filesystem::create_directories(path.parent_path());
        return path;
    }
    // Expected step names are taken from TechRequirement::GetUndoName by action number rather than
    // written out.
    static std::wstring undoName(int action) { return TechRequirement::GetUndoName(action); }
};

TEST_F(CommandsTest, EachChangeIsOneNamedUndoStepThatUndoTakesBack) {
    CDvw32Doc* doc = open("steps", {true},
                          {{L"One.", 1, {0}}, {L"Two.", 1, {0}}, {L"Three.", 1, {0}}, {L"Four.", 2, {0}}});
    pane().SetDocument(doc);
    // The texts before any case. The type-cell case expects them unchanged even though it makes an
    // undo step.
    const std::vector<std::wstring> before = texts(doc);
    // answers are queued for the prompts a command raises. "1" and "2" stand for OK and Cancel of
    // a message; anything else is typed in.
    struct Case {
        const char* what;
        std::vector<int> selection;
        std::vector<std::wstring> answers;
        std::function<void()> run;
        std::vector<std::wstring> after; // empty: nothing changed and no step
        std::wstring step;
    };
    auto& d = dialog();
    // Each case starts from the same drawing, because each change is undone before the next.
    // Duplicate of rows 0, 1 and 3 appends copies in that order. Edit with nothing selected edits
    // every text at once, and an answer of three lines leaves three requirements where there were
    // four.
    const Case cases[] = {
        {"Create, two lines",
         {},
         {L"Five.\\nSix."},
         [&] { d.onCreate(); },
         {L"One.", L"Two.", L"Three.", L"Four.", L"Five.", L"Six."},
         undoName(1)},
        {"Create cancelled", {}, {L"2"}, [&] { d.onCreate(); }, {}, {}},
        {"Create of blank lines", {}, {L" \\n "}, [&] { d.onCreate(); }, {}, {}},
        {"Duplicate of three",
         {0, 1, 3},
         {},
         [&] { d.onDuplicate(); },
         {L"One.", L"Two.", L"Three.", L"Four.", L"One.", L"Two.", L"Four."},
         Dravik::I18n::Translate("TechRequirement.UndoNames.Duplicate")},
        {"Duplicate of none", {}, {}, [&] { d.onDuplicate(); }, {}, {}},
        {"Remove of two", {1, 3}, {}, [&] { d.onRemove(); }, {L"One.", L"Three."}, undoName(4)},
        {"Edit of the first selected",
         {2, 0},
         {L"Third, changed."},
         [&] { d.onEdit(); },
         {L"One.", L"Two.", L"Third, changed.", L"Four."},
         undoName(3)},
        {"Edit left unchanged", {1}, {L"1"}, [&] { d.onEdit(); }, {}, {}},
        {"Edit of all",
         {},
         {L"One.\\nTwo, changed.\\nThree."},
         [&] { d.onEdit(); },
         {L"One.", L"Two, changed.", L"Three."},
         undoName(3)},
        {"the type cell of a selected row", {0, 1}, {}, [&] { d.onTypeChosen(1, -1); }, before, undoName(3)},
    };
    for (const Case& c : cases) {
        select(c.selection);
        for (const std::wstring& answer : c.answers) {
            if (answer == L"1" || answer == L"2")
                pal::test::pushAnswer(answer == L"1" ? IDOK : IDCANCEL);
            else
                pal::test::pushAnswer(answer);
        }
        // The undo count and state are taken just before the command. This lets the test check
        // that exactly one step follows and that undo restores the state whole.
        const std::size_t steps = doc->Cont2D()->GetUndoCount();
        const Dravik::TechReqState state = GetTechRequirementManager(doc)->GetState();
        c.run();
        // Each queued answer must have been consumed, so a command that asks fewer questions than
        // the case expects fails here.
        EXPECT_EQ(pal::test::pendingAnswers(), 0u) << c.what;
        if (c.after.empty()) {
            // An empty after stands for a refused or cancelled command: no step is made and the
            // state does not change.
            EXPECT_EQ(doc->Cont2D()->GetUndoCount(), steps) << c.what;
            EXPECT_EQ(GetTechRequirementManager(doc)->GetState(), state) << c.what;
            continue;
        }
        EXPECT_EQ(texts(doc), c.after) << c.what;
        EXPECT_EQ(rows().size(), c.after.size()) << c.what << ": the list was refreshed";
        EXPECT_EQ(doc->Cont2D()->GetUndoCount(), steps + 1) << c.what;
        EXPECT_EQ(doc->Cont2D()->GetUndoName(), c.step) << c.what;
        // ASSERT rather than EXPECT, because later cases rely on this undo having restored the
        // starting drawing.
        ASSERT_TRUE(doc->Cont2D()->Undo()) << c.what;
        EXPECT_EQ(GetTechRequirementManager(doc)->GetState(), state) << c.what << ": undone whole";
        // Lets the pane do its idle update after the undo, before the next case selects rows.
        pane().OnIdleUpdate();
    }
}

TEST_F(CommandsTest, ANewRequirementStandsOnTheActiveSheet) {
    CDvw32Doc* doc = open("create", {true, true}, {{L"One.", 1, {0}}});
    pane().SetDocument(doc);
    ASSERT_EQ(dialog().GetActivePage(), 0);
    pal::test::pushAnswer(L"Two.");
    dialog().onCreate();
    // GetByIndex counts from 1 in these tests: One. is 1, so the created requirement is 2.
    const TechRequirement* made = GetTechRequirementManager(doc)->GetByIndex(2);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetText(), L"Two.");
    // It stands only on active sheet 0 of the two sheets, and it gets no type.
    EXPECT_EQ(made->GetProperties().pages, std::vector<int>{0});
    EXPECT_TRUE(made->GetTechTypeId().IsNull());
}

TEST_F(CommandsTest, MovedRequirementsAreSelectedAgainWhereverTheyWent) {
    CDvw32Doc* doc =
        open("moves", {true},
             {{L"A.", 1, {0}}, {L"B.", 1, {0}}, {L"C.", 1, {0}}, {L"D.", 1, {0}}, {L"E.", 2, {0}}});
    pane().SetDocument(doc);
    struct Case {
        const char* what;
        std::vector<int> selection;
        bool up;
        std::vector<std::wstring> order;
        std::vector<int> selected;
        std::size_t steps;
    };
    // Cases run in sequence on the order the previous case left, with no undo between them. In the
    // first, B. and C. at rows 1 and 2 pass D. and stay selected at rows 2 and 3.
    const Case cases[] = {
        {"rows 2 and 3 down", {1, 2}, false, {L"A.", L"D.", L"B.", L"C.", L"E."}, {2, 3}, 1},
        {"back up", {2, 3}, true, {L"A.", L"B.", L"C.", L"D.", L"E."}, {1, 2}, 1},
        // The last of its type cannot go down: only the first moves, and each stays selected.
        {"a move only one can make", {0, 4}, false, {L"B.", L"A.", L"C.", L"D.", L"E."}, {1, 4}, 1},
        {"nothing can move", {4}, true, {L"B.", L"A.", L"C.", L"D.", L"E."}, {4}, 0},
    };
    for (const Case& c : cases) {
        select(c.selection);
        const std::size_t steps = doc->Cont2D()->GetUndoCount();
        // Expected counts of 0 or 1 show that moveSelected makes at most one step, however many
        // rows move.
        dialog().moveSelected(c.up);
        EXPECT_EQ(rows(), c.order) << c.what;
        auto selected = dialog().GetList().GetSelectedRows();
        // Sorted because only which rows are selected matters, not the order the list reports them
        // in.
        std::ranges::sort(selected);
        EXPECT_EQ(selected, c.selected) << c.what;
        EXPECT_EQ(doc->Cont2D()->GetUndoCount(), steps + c.steps) << c.what;
        // A move that made no step leaves the previous step's name in place, so the name is
        // checked only when a step was made.
        if (c.steps == 1) {
            EXPECT_EQ(doc->Cont2D()->GetUndoName(), undoName(3)) << c.what;
        }
    }
}

TEST_F(CommandsTest, CellEditsFollowTheSelection) {
    CDvw32Doc* doc = open("cells", {true}, {{L"A.", 1, {0}}, {L"B.", 1, {0}}, {L"C.", 1, {0}}});
    pane().SetDocument(doc);
    const TechRequirementManager& manager = *GetTechRequirementManager(doc);
    // Types in catalogue order, indexed by the position that onTypeChosen takes as its second
    // argument.
    const auto types = manager.GetTypesDb().GetAllSorted(false);
    const auto typeOf = [&](int index) { return manager.GetByIndex(index)->GetTechTypeId(); };

    select({0, 1});
    dialog().onTypeChosen(1, 2); // "Surfaces\Coating" for both selected rows
    // Rows 0 and 1 are A. and B., indexes 1 and 2; C. at index 3 keeps its type.
    EXPECT_EQ(typeOf(1), types[2]);
    EXPECT_EQ(typeOf(2), types[2]);
    EXPECT_EQ(typeOf(3), types[0]) << "not selected";
    EXPECT_EQ(doc->Cont2D()->GetUndoName(), undoName(3));

    select({0});
    const std::size_t steps = doc->Cont2D()->GetUndoCount();
    // After the type change the rows are ordered by type: row 0 is C. of the first type.
    dialog().onTypeChosen(2, -1);
    // Row 2 is B. under that order. Being outside the selection, it alone changes, and -1 leaves
    // it without a type, while C. keeps types[0].
    EXPECT_TRUE(typeOf(2).IsNull()) << "a row outside the selection changes alone";
    EXPECT_EQ(typeOf(3), types[0]);
    EXPECT_EQ(doc->Cont2D()->GetUndoCount(), steps + 1);
    dialog().onTypeChosen(0, 99);
    EXPECT_EQ(doc->Cont2D()->GetUndoCount(), steps + 1) << "a position the catalogue has not";

    // The suppression picture turns the selection's suppression over, in one step.
    select({0, 1});
    // Held as pointers, so the checks follow these requirements whatever rows they end up in.
    const TechRequirement* first = dialog().GetModel().GetRow(0);
    const TechRequirement* second = dialog().GetModel().GetRow(1);
    // The centre of row 1's cell in column 5, where the suppression picture is drawn. A click
    // there acts on both selected rows.
    const RECT icon = dialog().GetList().GetCellRect(1, 5);
    ASSERT_TRUE(dialog().GetList().ClickedAt({(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2}));
    EXPECT_TRUE(first->IsSuppressed());
    EXPECT_TRUE(second->IsSuppressed());
    // Two steps since the count was taken: the type change and this one click.
    EXPECT_EQ(doc->Cont2D()->GetUndoCount(), steps + 2);
    // A single undo brings both back, so the two rows changed in one step.
    ASSERT_TRUE(doc->Cont2D()->Undo());
    EXPECT_FALSE(first->IsSuppressed());
    EXPECT_FALSE(second->IsSuppressed());
}

// A person double-clicks a cell: the Type cell offers the types to choose from, the Text cell
// opens the editor, and cells that cannot be edited do nothing.
TEST_F(CommandsTest, DoubleClickedCellsAreEditedByAChoiceOrInTheEditor) {
    CDvw32Doc* doc = open("double", {true}, {{L"A.", 1, {0}}});
    pane().SetDocument(doc);
    const TechRequirement& r = *GetTechRequirementManager(doc)->GetByIndex(1);
    const auto types = GetTechRequirementManager(doc)->GetTypesDb().GetAllSorted(false);
    // Sends the mouse messages of a double click (down, up, double-click, up) at the centre of the
    // given cell in row 0.
    const auto doubleClick = [&](int column) {
        const RECT cell = dialog().GetList().GetCellRect(0, column);
        const LPARAM at = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        ::SendMessageW(dialog().GetList().GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(dialog().GetList().GetHwnd(), WM_LBUTTONUP, 0, at);
        ::SendMessageW(dialog().GetList().GetHwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        ::SendMessageW(dialog().GetList().GetHwnd(), WM_LBUTTONUP, 0, at);
    };
    const std::size_t steps = doc->Cont2D()->GetUndoCount();
    // The answer picks the type by its path. The type cell is column 2 and the text cell is column
    // 3.
    pal::test::pushAnswer(L"Surfaces\\Coating");
    doubleClick(2);
    EXPECT_EQ(pal::test::pendingAnswers(), 0u) << "the types were offered";
    EXPECT_EQ(r.GetTechTypeId(), types[2]);
    pal::test::pushAnswer(L"B, changed.");
    doubleClick(3);
    EXPECT_EQ(r.GetText(), L"B, changed.");
    // One step for the type and one for the text.
    EXPECT_EQ(doc->Cont2D()->GetUndoCount(), steps + 2);
    doubleClick(0); // the Id cannot be edited: nothing is asked
    doubleClick(4);
    EXPECT_EQ(doc->Cont2D()->GetUndoCount(), steps + 2);
}

TEST_F(CommandsTest, CopiedRequirementsArePastedIntoAnotherDrawingWithTheirTypes) {
    // The source has one sheet. The target has two, with its own requirement on the second sheet,
    // while the form's active page is 0.
    CDvw32Doc* from = open("copy-from", {true}, {{L"One.", 1, {0}}, {L"Two.", 3, {0}}, {L"Three.", 2, {0}}});
    CDvw32Doc* to = open("copy-to", {true, true}, {{L"Own.", 1, {1}}});
    pane().SetDocument(from);
    select({1, 2});
    dialog().onCopy();
    pane().SetDocument(to);
    ASSERT_EQ(dialog().GetActivePage(), 0);
    // Recomputes the tools' enabled state for the newly shown drawing before the paste command is
    // sent.
    dialog().updateEnabilityDefaultMode();
    const std::size_t steps = to->Cont2D()->GetUndoCount();
    // The pane's paste command, as the frame sends it while the pane has the keyboard.
    pane().SendMessage(WM_COMMAND, 57637, 0);
    const TechRequirementManager& manager = *GetTechRequirementManager(to);
    // The rows were in the order of their types: the coating came last.
    ASSERT_EQ(texts(to), (std::vector<std::wstring>{L"Own.", L"Three.", L"Two."}));
    const TechRequirementManager& source = *GetTechRequirementManager(from);
    // Each pasted requirement carries the type it had in the source drawing. Three. is source
    // index 3 and Two. is source index 2.
    EXPECT_EQ(manager.GetByIndex(2)->GetTechTypeId(), source.GetByIndex(3)->GetTechTypeId());
    EXPECT_EQ(manager.GetByIndex(3)->GetTechTypeId(), source.GetByIndex(2)->GetTechTypeId());
    // pages {0} is the target's active sheet, not sheet 1, where the target's own requirement
    // stands.
    EXPECT_EQ(manager.GetByIndex(3)->GetProperties().pages, std::vector<int>{0}) << "on the active sheet";
    EXPECT_EQ(to->Cont2D()->GetUndoCount(), steps + 1);
    // The paste step is named by the Paste control's hint text.
    EXPECT_EQ(to->Cont2D()->GetUndoName(), dialog().FindControl(L"Paste")->GetHint());
    EXPECT_EQ(dialog().GetModel().GetRowCount(), 3);
}

// Requirements data that cannot be read entirely is someone else's: nothing is made of it, and
// text becomes one requirement a line.
TEST_F(CommandsTest, ClipboardDataThatIsShortOrForeignIsRefused) {
    CDvw32Doc* doc = open("paste", {true}, {{L"One.", 1, {0}}, {L"Два.", 2, {0}}});
    TechRequirementManager& manager = *GetTechRequirementManager(doc);
    // Encoding every requirement, the Cyrillic text included, gives data that must decode. Each
    // check below alters it in one way.
    const std::string good = manager.EncodeClipboardData(manager.GetAll());
    ASSERT_TRUE(TechRequirementManager::DecodeClipboardData(good));
    // Every prefix is refused, from empty up to one byte short, so decoding must reach the exact
    // end of the data.
    for (std::size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(TechRequirementManager::DecodeClipboardData(good.substr(0, cut))) << "cut at " << cut;
    EXPECT_FALSE(TechRequirementManager::DecodeClipboardData(good + "x")) << "a byte after the end";
    std::string huge = good;
    huge[8] = '\xFF'; // the count
    // With the count at byte 8 changed, the data no longer matches it and decoding refuses it.
    EXPECT_FALSE(TechRequirementManager::DecodeClipboardData(huge));
    std::string notUtf8 = good;
    // 0xC3 begins a two-byte UTF-8 sequence, so putting it last leaves an incomplete character.
    notUtf8[good.size() - 1] = '\xC3';
    EXPECT_FALSE(TechRequirementManager::DecodeClipboardData(notUtf8));

    pane().SetDocument(doc);
    // Replaces the clipboard's contents with one movable block of the given format. After
    // SetClipboardData, the system owns the block.
    const auto put = [](UINT format, const void* bytes, std::size_t size) {
        ASSERT_TRUE(::OpenClipboard(nullptr));
        ::EmptyClipboard();
        HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
        std::memcpy(::GlobalLock(block), bytes, size);
        ::GlobalUnlock(block);
        ::SetClipboardData(format, block);
        ::CloseClipboard();
    };
    const UINT format = ::RegisterClipboardFormatW(Dravik::kTechRequirementsFormat);
    const std::size_t steps = doc->Cont2D()->GetUndoCount();
    // Three payloads under the requirements format: a ten-byte prefix of good data, an eight-byte
    // block, and four plain bytes. Each is refused, with no requirement added and no step made.
    for (const std::string& foreign :
         {good.substr(0, 10), std::string("DVTR\x02\0\0\0", 8), std::string("text")}) {
        put(format, foreign.data(), foreign.size());
        dialog().onPaste();
        EXPECT_EQ(manager.GetCount(), 2u);
        EXPECT_EQ(doc->Cont2D()->GetUndoCount(), steps);
    }
    // With text, each non-empty line becomes a requirement and the empty line between them is
    // skipped. The byte size counts the UTF-16 terminator as well.
    const std::u16string lines = u"First line\r\n\r\nSecond line\r\n";
    put(CF_UNICODETEXT, lines.c_str(), (lines.size() + 1) * 2);
    dialog().onPaste();
    EXPECT_EQ(texts(doc), (std::vector<std::wstring>{L"One.", L"Два.", L"First line", L"Second line"}));
    // Both lines come in as one step.
    EXPECT_EQ(doc->Cont2D()->GetUndoCount(), steps + 1);
}

TEST_F(CommandsTest, TextFilesMakeRequirementsAndExportReadsBackTheSame) {
    CDvw32Doc* doc = open("files", {true}, {{L"One.", 1, {0}}});
    pane().SetDocument(doc);
    // The file has a UTF-8 byte order mark, both LF and CRLF endings, a blank line and no final
    // newline. The mark is dropped, the blank line is skipped and the last line is kept.
    std::ofstream(native(L"five.txt"), std::ios::binary)
        << "\xEF\xBB\xBFПервое.\nSecond.\r\nThird.\n\nFourth.\nFifth.";
    // Answers the file dialog with the path, then chooses source 2, which reads from a file.
    const auto fromFile = [&](const std::wstring& name) {
        pal::test::pushAnswer(file(name));
        dialog().GetImportSource().Choose(2);
        EXPECT_EQ(pal::test::pendingAnswers(), 0u);
    };
    const std::size_t steps = doc->Cont2D()->GetUndoCount();
    fromFile(L"five.txt");
    EXPECT_EQ(texts(doc),
              (std::vector<std::wstring>{L"One.", L"Первое.", L"Second.", L"Third.", L"Fourth.", L"Fifth."}));
    EXPECT_EQ(doc->Cont2D()->GetUndoCount(), steps + 1);
    // The import step is named after the chosen source's text.
    EXPECT_EQ(doc->Cont2D()->GetUndoName(), dialog().GetImportSource().GetItemText(2));

    pal::test::pushAnswer(file(L"export.txt"));
    dialog().onExport();
    Rich::SingleRectDoc exported;
    ASSERT_TRUE(exported.readFile(file(L"export.txt")));
    // The export reads back as one line per requirement, with the last line ending in a newline
    // too.
    EXPECT_EQ(exported.getText(), L"One.\nПервое.\nSecond.\nThird.\nFourth.\nFifth.\n");

    // What cannot be taken changes nothing, and the person is told why.
    std::ofstream(native(L"latin1.txt"), std::ios::binary) << "Caf\xE9 au lait.\n";
    std::ofstream(native(L"empty.txt"), std::ios::binary);
    {
        std::ofstream large(native(L"large.txt"), std::ios::binary);
        // 100000 lines of 99 x's plus a newline make ten million bytes.
        const std::string line(99, 'x');
        for (int i = 0; i < 100000; ++i)
            large << line << '\n';
    }
    // The state after the good import; each refused file must leave it unchanged.
    const Dravik::TechReqState state = GetTechRequirementManager(doc)->GetState();
    const struct {
        const wchar_t* name;
        const char* told;
    } refusals[] = {
        {L"latin1.txt", "the file is not UTF-8 text"},
        {L"empty.txt", "the file is empty"},
        {L"large.txt", "the file is too large"},
    };
    for (const auto& [name, told] : refusals) {
        // Counts the prompts shown so far, to find the ones this import raises.
        const std::size_t shown = journal("prompt").size();
        pal::test::pushAnswer(file(name));
        pal::test::pushAnswer(IDOK); // the message that says why
        dialog().GetImportSource().Choose(2);
        EXPECT_EQ(pal::test::pendingAnswers(), 0u);
        const auto prompts = journal("prompt");
        // At least two new prompts are expected: the file dialog, then the message.
        ASSERT_GT(prompts.size(), shown + 1) << pal::text::toUtf8(name);
        EXPECT_EQ(prompts.back().get("kind"), "MessageBox");
        EXPECT_THAT(prompts.back().get("text"),
                    AllOf(HasSubstr(pal::text::toUtf8(file(name))), HasSubstr(told)));
        EXPECT_EQ(GetTechRequirementManager(doc)->GetState(), state) << pal::text::toUtf8(name);
        // Still only the one step of the good import.
        EXPECT_EQ(doc->Cont2D()->GetUndoCount(), steps + 1) << pal::text::toUtf8(name);
        // The rich-text reader refuses the same files, keeps the text it had and reports an error.
        Rich::SingleRectDoc refused;
        refused.setText(L"kept");
        EXPECT_FALSE(refused.readFile(file(name)));
        EXPECT_EQ(refused.getText(), L"kept");
        EXPECT_FALSE(refused.error().empty());
    }
}

TEST_F(CommandsTest, AnExportThatFailsKeepsTheEarlierFileWholeAndSaysSo) {
    CDvw32Doc* doc = open("failed export", {true}, {{L"One.", 1, {0}}, {L"Two.", 1, {0}}});
    pane().SetDocument(doc);
    const std::string earlier = "Earlier export.\n";
    std::ofstream(native(L"export.txt"), std::ios::binary) << earlier;
    // Each run fails at one write step with ENOSPC. After any of them, the earlier export.txt must
    // be byte for byte what it was.
    for (const auto step : {pal::test::WriteStep::Write, pal::test::WriteStep::Fsync,
                            pal::test::WriteStep::Rename, pal::test::WriteStep::DiskFull}) {
        pal::test::pushAnswer(file(L"export.txt"));
        pal::test::pushAnswer(IDYES); // replace it
        pal::test::pushAnswer(IDOK);  // the failure told
        pal::test::injectWriteFailure(step, ENOSPC);
        dialog().onExport();
        // Cleared before the checks, so that the next run and the final export write normally.
        pal::test::clearWriteFailure();
        EXPECT_EQ(pal::test::pendingAnswers(), 0u) << static_cast<int>(step);
        const auto prompts = journal("prompt");
        ASSERT_FALSE(prompts.empty());
        EXPECT_EQ(prompts.back().get("kind"), "MessageBox");
        EXPECT_THAT(prompts.back().get("text"),
                    AllOf(HasSubstr(pal::text::toUtf8(file(L"export.txt"))), HasSubstr("not written")));
        EXPECT_EQ(pal::test::readFile(native(L"export.txt")), earlier) << static_cast<int>(step);
    }
    // Without an injected failure, the export replaces the file using only the path and the
    // replace answer; no failure message is answered.
    pal::test::pushAnswer(file(L"export.txt"));
    pal::test::pushAnswer(IDYES);
    dialog().onExport();
    EXPECT_EQ(pal::test::pendingAnswers(), 0u);
    EXPECT_EQ(pal::test::readFile(native(L"export.txt")), "One.\nTwo.\n");
}

} // namespace
} // namespace techreq::test
