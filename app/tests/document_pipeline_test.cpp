// Opening, saving and closing drawings as a person does it, from the keys and the commands of
// the ribbon and the menus: which commands are on with none, one and two drawings open, the
// whole road of a change from the open dialog to the closed window, and the saves that fail
// without harming the file that was there.
#include "fixture_table.h"
#include "main_initialisation_fixture.h"

#include "app/DocumentPipeline.h"
#include "app/NamedCommandTable.h"
#include "app/RecentFileList.h"

#include "DVPDMProxy/test/hooks.h"
#include "DravikKernel/ApplicationEvents.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentFile.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/test/hooks.h"
#include "frame/MainFrame.h"
#include "pal/test/hooks.h"
#include "pal/text.h"

#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dvapp::test {
namespace {

namespace fs = std::filesystem;

// An item that only notes what its update made of it.
class EnabledProbe : public CCmdUI {
public:
    explicit EnabledProbe(UINT id) { m_nID = id; }
    void Enable(BOOL on) override {
        enabled = on != FALSE;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}
    bool enabled = false;
};

// Reads the whole file as raw bytes. A file that cannot be opened reads as an empty string, so a
// vanished file fails the comparisons made with this.
std::string documentPipelineBytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Helpers for driving the started application the way a person does: pumping its queue, pressing
// keys, reading command states and editing the designer field of the title block.
class DocumentPipeline : public MainInitialisation {
protected:
    // The loop's own handling of what the queue holds, keys through the application's
    // pre-translation.
    void drain() {
        // Loops until PeekMessage with PM_REMOVE finds the queue empty, so every message a key
        // press produced, and those they post in turn, is handled before the caller checks
        // anything.
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A message the application claims in PreTranslateMessage, such as an accelerator key,
            // is consumed there and not dispatched again. This is how Ctrl+O and the other
            // shortcuts reach their commands.
            if (!app->PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
    }

    // The state the bars give the command's control at their idle update.
    bool isEnabled(UINT id) {
        // The probe carries only the command id. DoUpdate with TRUE lets the frame's update route
        // decide the state, and the probe keeps whatever Enable last received.
        EnabledProbe probe(id);
        probe.DoUpdate(onlyFrame(), TRUE);
        return probe.enabled;
    }

    // Modifiers go down in the given order and come up in reverse. For example {VK_CONTROL,
    // VK_SHIFT} with 'S' gives Ctrl down, Shift down, S, Shift up, Ctrl up. The queue is drained
    // at the end so the command has run when press returns.
    void press(int key, std::initializer_list<int> modifiers = {VK_CONTROL}) {
        for (int modifier : modifiers)
            pal::test::keyDown(modifier);
        pal::test::pressKey(key);
        for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
            pal::test::keyUp(*it);
        drain();
    }

    // Null when no drawing is open.
    CDvw32Doc* active() { return app->GetActiveDocument(); }

    static std::wstring designer(CDvw32Doc* document) { return document->Cont2D()->GetTextValue(L"$razrab"); }
    // Wraps the change in one undo block, so a single undo takes it back whole. The undo and redo
    // steps of the tests below rely on this.
    static void setDesigner(CDvw32Doc* document, const std::wstring& name) {
        Dravik::DVDocument* content = document->Cont2D();
        content->start_undo_block(L"Title block");
        content->create_text_var(L"$razrab", content->FindVariable(L"$razrab"), Dravik::QuoteText(name), -1,
                                 0);
        content->end_undo_block();
    }
};

// Every edition, as its Config names it.
class DocumentPipelineOfEdition : public DocumentPipeline, public ::testing::WithParamInterface<const char*> {
protected:
    // The edition started with its main frame, and two drawings to open.
    void startEdition() {
        // The product settings are written before start(), so the edition they name is the one the
        // application starts as.
        writeProductIni(std::string("[SETTINGS]\nConfig=") + GetParam() +
                        "\nLanguage=Eng\nDefaultStateFile=DefaultState.xml\n");
        first = copySample("first.grb");
        second = copySample("second.grb");
        // ASSERT inside a helper returns only from the helper. For that reason the tests call
        // startEdition under ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(start());
        ASSERT_NE(onlyFrame(), nullptr);
    }
    void TearDown() override {
        // The command test connects the PDM system in one of its steps. Disconnecting it here
        // keeps that from reaching the next test on the same process.
        dvpdm::test::setWorkMixEnabled(false);
        DocumentPipeline::TearDown();
    }
    // Paths of the two sample copies, filled by startEdition.
    std::wstring first, second;
};

TEST_P(DocumentPipelineOfEdition, TheFileCommandsFollowTheirUpdatesWithNoneOneAndTwoDrawingsOpen) {
    ASSERT_NO_FATAL_FAILURE(startEdition());
    // Open, new, save, save as, copy, close, save all, undo, redo, and the two PDM saves (of the
    // drawing, of every version of an assembly).
    const UINT ids[] = {57601, 1001, 57600, 1065, 1029, 1093, 2054, 1200, 1201, 1115, 1117, 1765, 1657};
    // The arrange steps are cumulative: each case starts from the state the previous one left. The
    // order of the cases is therefore part of the test.
    struct Case {
        const char* state;
        std::function<void()> arrange;
        std::vector<bool> expected;
    };
    // Each expected vector lines up with ids by position. Positions 4 to 7 are off with no drawing
    // open. Positions 11 and 12 are on only with one drawing open and the PDM system connected.
    // Positions 9 and 10 swap from (true, false) to (false, true) when the change is undone.
    const Case cases[] = {
        {"none",
         [] {},
         {true, true, true, true, false, false, false, false, true, false, false, false, false}},
        {"none, the PDM system connected",
         [] { dvpdm::test::setWorkMixEnabled(true); },
         {true, true, true, true, false, false, false, false, true, false, false, false, false}},
        {"one, the PDM system connected",
         [&] { ASSERT_NE(app->OpenDocumentFile(first.c_str()), nullptr); },
         {true, true, true, true, true, true, true, true, true, false, false, true, true}},
        {"one",
         [&] { dvpdm::test::setWorkMixEnabled(false); },
         {true, true, true, true, true, true, true, true, true, false, false, false, false}},
        {"two, the active one changed",
         [&] {
             // The drawing just opened becomes the active one, so the designer change lands in the
             // second drawing.
             ASSERT_NE(app->OpenDocumentFile(second.c_str()), nullptr);
             setDesigner(active(), L"Петров");
         },
         {true, true, true, true, true, true, true, true, true, true, false, false, false}},
        {"two, the change undone",
         [&] { active()->OnEditUndo(); },
         {true, true, true, true, true, true, true, true, true, false, true, false, false}},
    };
    // SCOPED_TRACE names the state in any failure. Comparing whole vectors shows all thirteen
    // states at once when one differs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        c.arrange();
        std::vector<bool> got;
        for (UINT id : ids)
            got.push_back(isEnabled(id));
        EXPECT_EQ(got, c.expected);
    }
}

// Every named command the edition registers, by its update (none: enabled), with none, one and
// two drawings open, against its golden table: "edition name id none one two".
TEST_P(DocumentPipelineOfEdition, EveryNamedCommandFollowsItsUpdateWithNoneOneAndTwoDrawingsOpen) {
    ASSERT_NO_FATAL_FAILURE(startEdition());
    const auto registered = dvkernel::test::registeredCommands();
    std::vector<const NamedCommandRecord*> rows;
    // Only rows that have a name and whose registration id this edition registered are kept, in
    // the table's own order. That order must match the golden table's.
    for (const NamedCommandRecord& row : NamedCommandTable())
        if (row.name != nullptr && registered.count(row.registrationId) != 0)
            rows.push_back(&row);
    std::vector<std::string> states(rows.size());
    // The steps are cumulative: nothing, then the first drawing, then the second as well. Each
    // step appends " 1" or " 0" to every row. For example, a command enabled only with a drawing
    // open ends as " 0 1 1".
    const std::function<void()> steps[] = {
        [] {},
        [&] { ASSERT_NE(app->OpenDocumentFile(first.c_str()), nullptr); },
        [&] { ASSERT_NE(app->OpenDocumentFile(second.c_str()), nullptr); },
    };
    for (const auto& step : steps) {
        step();
        for (size_t i = 0; i < rows.size(); ++i)
            states[i] += isEnabled(static_cast<UINT>(rows[i]->registrationId)) ? " 1" : " 0";
    }
    std::vector<std::string> got, expected;
    for (size_t i = 0; i < rows.size(); ++i)
        got.push_back(pal::text::toUtf8(rows[i]->name) + " " + std::to_string(rows[i]->registrationId) +
                      states[i]);
    // Only golden rows whose first field is this edition count. That field is dropped before
    // joining, so expected lines read "name id none one two" like got.
    for (const FixtureRow& row : readFixtureTable("named_command_updates.txt"))
        if (!row.empty() && row[0] == GetParam())
            expected.push_back(joinFixtureRow(FixtureRow(row.begin() + 1, row.end())));
    // Guards against an edition missing from the golden table, which would otherwise give only an
    // unhelpful mismatch.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(got, expected);
}

// The name generator turns each edition string into the suffix of the test names.
INSTANTIATE_TEST_SUITE_P(Editions, DocumentPipelineOfEdition,
                         ::testing::Values("2D", "SE", "3D", "GS", "GS3D", "Alder", "AlderAdministrator",
                                           "Birch"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

TEST_F(DocumentPipeline, AChangeGoesFromTheOpenDialogThroughUndoRedoSaveAndSaveAsToTheClosedWindow) {
    const std::wstring path = copySample("plan.grb");
    const fs::path copy = root() / "plan-copy.grb";
    ASSERT_TRUE(start());
    CMainFrame* frame = onlyFrame();
    ASSERT_NE(frame, nullptr);
    // Foreground and focus put the simulated keys on the main frame. The drain settles the
    // activation messages before the first key.
    frame->SetForegroundWindow();
    frame->SetFocus();
    drain();

    // The reply is queued before the key, since the dialog opens inside press and must find it
    // there.
    answer(path); // the open dialog
    press('O');
    CDvw32Doc* document = active();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(std::wstring(document->GetPathName()), path);
    // The designer value and the bytes on disk are taken before the change, to show that undo and
    // redo touch neither the file nor anything saved.
    const std::wstring before = designer(document);
    const std::string bytes = documentPipelineBytesOf(pal::path::toNative(path));

    setDesigner(document, L"Сидоров");
    press('Z');
    EXPECT_EQ(designer(document), before);
    press('Y');
    EXPECT_EQ(designer(document), L"Сидоров");
    EXPECT_EQ(documentPipelineBytesOf(pal::path::toNative(path)), bytes) << "nothing saved yet";

    // Ctrl+S on a drawing that has a path saves there with no dialog. The file is then loaded anew
    // from disk, so the check reads what was stored rather than the document in memory.
    press('S');
    EXPECT_FALSE(document->IsModified());
    std::wstring error;
    auto saved = Dravik::grb::LoadFile(path, &error);
    ASSERT_NE(saved, nullptr) << pal::text::toUtf8(error);
    EXPECT_EQ(saved->Cont2D()->GetTextValue(L"$razrab"), L"Сидоров");

    setDesigner(document, L"Иванов");
    // Save As moves the document to the copy. The original path keeps the value of the earlier
    // save, checked by loading it again.
    answer(pal::path::fromNative(copy)); // the save-as dialog
    press('S', {VK_CONTROL, VK_SHIFT});
    EXPECT_EQ(std::wstring(document->GetPathName()), pal::path::fromNative(copy));
    EXPECT_FALSE(document->IsModified());
    auto again = Dravik::grb::LoadFile(pal::path::fromNative(copy), &error);
    ASSERT_NE(again, nullptr) << pal::text::toUtf8(error);
    EXPECT_EQ(again->Cont2D()->GetTextValue(L"$razrab"), L"Иванов");
    EXPECT_EQ(Dravik::grb::LoadFile(path, &error)->Cont2D()->GetTextValue(L"$razrab"), L"Сидоров");

    // press defaults to Ctrl, so this is Ctrl+F4, closing the only drawing. The recent list then
    // holds the copy's path, because Save As made it the document's path.
    press(VK_F4);
    EXPECT_TRUE(DocumentManager::Instance().GetDocuments().empty());
    EXPECT_TRUE(app->GetRecentFileList()->Contains(pal::path::fromNative(copy).c_str()));
    // No message box appeared anywhere along the way.
    EXPECT_TRUE(boxes().empty());
}

TEST_F(DocumentPipeline, ASaveThatCannotWriteSaysWhyKeepsTheDrawingModifiedAndTheOldFileAsItWas) {
    // The drawing sits in a folder of its own, so removing the folder's write permission touches
    // only this file.
    const fs::path folder = root() / "drawings";
    fs::create_directories(folder);
    const fs::path native = folder / "plan.grb";
    fs::copy_file(binDir() / "Samples" / "sample-a3.grb", native);
    const std::wstring path = pal::path::fromNative(native);
    ASSERT_TRUE(start());
    CDvw32Doc* document = dynamic_cast<CDvw32Doc*>(app->OpenDocumentFile(path.c_str()));
    ASSERT_NE(document, nullptr);
    const std::string bytes = documentPipelineBytesOf(native);
    // Each case pairs a way to make the save fail with its undo, and gives a word the error box
    // must contain.
    struct Case {
        const char* what;
        std::function<void()> arrange, undo;
        const char* reason;
    };
    // Shared by the arrange and undo of the second case: the descriptor opened in one and closed
    // in the other.
    int lock = -1;
    const Case cases[] = {
        {"a read-only folder",
         [&] {
             fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
             // The super-user writes anywhere: the folder's refusal is what it would meet.
             if (::access(folder.c_str(), W_OK) == 0)
                 pal::test::injectWriteFailure(pal::test::WriteStep::Open, EACCES);
         },
         [&] {
             fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
             pal::test::clearWriteFailure();
         },
         "denied"},
        {"a file another program put in its place and holds",
         [&] {
             // The document holds the file it opened: the one that took its place is another's.
             const fs::path theirs = folder / ".theirs";
             // The copy has the same bytes, so the final byte comparison still holds after the
             // swap. Only the file's identity differs from the one the document opened.
             fs::copy_file(native, theirs);
             fs::rename(theirs, native);
             lock = ::open(native.c_str(), O_RDONLY);
             ::flock(lock, LOCK_EX | LOCK_NB);
         },
         [&] { ::close(lock); }, "locked by another program"},
        {"a full disk", [] { pal::test::injectWriteFailure(pal::test::WriteStep::DiskFull, ENOSPC); },
         [] { pal::test::clearWriteFailure(); }, "space"},
    };
    // The cases run one after another on the same document. Each adds another designer change, so
    // the drawing is modified going in, whatever the previous case left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setDesigner(document, L"Сидоров");
        c.arrange();
        // IDOK answers the error box the failed save shows. SaveDocument returning 0 is the
        // failure.
        answer(IDOK);
        EXPECT_EQ(SaveDocument(document), 0);
        // The undo runs before the checks, so a failed assertion still leaves the folder writable
        // and the lock released for the next case.
        c.undo();
        const std::vector<std::string> shown = boxes();
        ASSERT_FALSE(shown.empty());
        EXPECT_NE(shown.back().find("plan.grb"), std::string::npos) << shown.back();
        EXPECT_NE(shown.back().find(c.reason), std::string::npos) << shown.back();
        EXPECT_TRUE(document->IsModified());
        EXPECT_EQ(documentPipelineBytesOf(native), bytes);
        // The hold count back at 0 shows the failed save released whatever it held on the
        // document.
        EXPECT_EQ(document->GetHoldCount(), 0);
    }
}

// Geometry the kernel could not write is told on a bar of the drawing's own, once per save that
// failed so, and no box stops the person.
TEST_F(DocumentPipeline, AGeometrySaveFailureIsToldOnABarOfTheDrawing) {
    const fs::path native = root() / "plan.grb";
    fs::copy_file(binDir() / "Samples" / "sample-a3.grb", native);
    ASSERT_TRUE(start());
    CDvw32Doc* document =
        dynamic_cast<CDvw32Doc*>(app->OpenDocumentFile(pal::path::fromNative(native).c_str()));
    ASSERT_NE(document, nullptr);
    CMainFrame* frame = GetMainFrame();
    ASSERT_NE(frame, nullptr);
    // The counts of bars and boxes are taken first, so only this test's effects are compared.
    const size_t bars = frame->GetMessageBarCount();
    const size_t shown = boxes().size();
    // Without the flag set, reporting adds no bar.
    ReportSaveGeometryError(document);
    EXPECT_EQ(frame->GetMessageBarCount(), bars) << "no failure, no bar";
    document->SetFlag(Dravik::kDocFlagGeometrySaveFailed);
    // With the flag set, one bar appears and the flag is cleared. The third call, on the cleared
    // flag, adds nothing. This is how the test shows the failure is told once.
    ReportSaveGeometryError(document);
    ASSERT_EQ(frame->GetMessageBarCount(), bars + 1);
    EXPECT_FALSE(document->IsFlagSet(Dravik::kDocFlagGeometrySaveFailed));
    EXPECT_EQ(boxes().size(), shown);
    ReportSaveGeometryError(document);
    EXPECT_EQ(frame->GetMessageBarCount(), bars + 1) << "told once";
}

TEST_F(DocumentPipeline, ASaveToThePdmSystemThatStoresNothingTellsNoListenerAndLeavesNoMark) {
    const std::wstring path = copySample("plan.grb");
    ASSERT_TRUE(start());
    CDvw32Doc* document = dynamic_cast<CDvw32Doc*>(app->OpenDocumentFile(path.c_str()));
    ASSERT_NE(document, nullptr);
    // Counts every event it hears. The test expects none from a save that stored nothing.
    struct Saved : TypedApplicationEventListener<1> {
        int heard = 0;
        void OnApplicationEvent(int, ApplicationEventArgs&) override { ++heard; }
    } saved;
    EXPECT_EQ(SaveDocumentVersionsToOrsa(document), 0);
    EXPECT_EQ(saved.heard, 0) << "nothing was stored, so nothing was saved";
    // Bit 512 stays clear and the hold count is back at 0 after the failed save.
    EXPECT_FALSE(document->IsFlagSet(512));
    EXPECT_EQ(document->GetHoldCount(), 0);
}

} // namespace
} // namespace dvapp::test
