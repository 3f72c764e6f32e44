// Document files: the sample drawing's round trip, the bundled prototypes, refused files and
// failed saves, and the document manager that opens and makes documents.
#include "DravikKernel/DocumentFile.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/ModelVars.h"
#include "DravikKernel/test/hooks.h"

#include "pal/share_lock.h"
#include "pal/test/hooks.h"
#include "pal/test/sandbox_test.h"
#include "pal/text.h"
#include "win/error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace Dravik;

// Converts a path to the wide string the kernel's API takes, going through the path's narrow form
// as UTF-8, so Cyrillic names such as копия.grb or Новый.grb reach the kernel intact.
std::wstring w(const fs::path& p) {
    return pal::text::fromUtf8(p.string());
}

// The whole file as a byte string; the tests compare these before and after an operation to prove
// a file was left byte for byte.
std::string bytesOf(const fs::path& p) {
    return pal::test::readFile(p);
}

// Binary mode keeps the bytes exactly as given, and the temporary stream is closed at the end of
// the statement, so a read right after sees them; an empty string makes an empty file.
void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Each test gets a sandbox with a "work" folder and its own copy of the sample drawing. The
// kernel's test state is reset on both sides, so documents left open by one test do not show up in
// the next test's GetDocumentCount checks.
class Files : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        // Reset before anything is opened, so the zero document counts expected by the tests start
        // from an empty manager.
        dvkernel::test::reset();
        dir_ = root() / "work";
        fs::create_directories(dir_);
        // A copy of the bundled sample: a drawing opened for editing is held by its opener, and
        // tests running side by side would otherwise hold one file.
        sample_ = root() / "sample-a3.grb";
        // copy_file without options throws if the target already exists, so this relies on the
        // sandbox root being empty when the test starts.
        fs::copy_file(binDir() / "Samples/sample-a3.grb", sample_);
    }
    void TearDown() override {
        // The kernel state is cleared first, before the permissions pass below and the sandbox
        // teardown.
        dvkernel::test::reset();
        // Whatever a test locked is opened again so that the sandbox can be removed.
        for (const auto& entry : fs::recursive_directory_iterator(dir_))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        SandboxTest::TearDown();
    }
    // The bundled documents as the build puts them beside the binaries.
    fs::path prototype(const char* name) const { return binDir() / "Prototypes" / name; }
    // Static because it needs no fixture state; these files come from the source tree, not from
    // the build output as the prototypes do.
    static fs::path fixture(const char* name) {
        return sourcePath(std::string("outside/DravikKernel/tests/fixtures/") + name);
    }
    // The writable folder that every test in this fixture saves and corrupts files in.
    fs::path dir_;
    // This test's private copy of the bundled sample drawing.
    fs::path sample_;
};

// Opens the sample as a drawing, checks its one 420 by 297 page and a title field, edits that
// field, undoes and redoes the edit, saves under a new name, and reopens the copy to find the edit
// kept.
TEST_F(Files, TheSampleOpensChangesUndoesRedoesAndSurvivesSavingElsewhere) {
    const std::string original = bytesOf(sample_);
    auto& manager = DocumentManager::Instance();
    std::wstring error;
    // Passing DocumentKind::Drawing makes the open refuse a file of another kind, as the refusal
    // test below shows.
    CDvw32Doc* doc = manager.OpenDocument(w(sample_), &error, DocumentKind::Drawing);
    ASSERT_NE(doc, nullptr) << pal::text::toUtf8(error);
    EXPECT_EQ(doc->GetTitle(), L"sample-a3.grb");
    EXPECT_EQ(doc->GetKind(), DocumentKind::Drawing);
    const DVDocument& c = *doc->Cont2D();
    ASSERT_EQ(c.GetPages().size(), 1u);
    EXPECT_EQ(c.GetPages()[0].width, 420.0);
    EXPECT_EQ(c.GetPages()[0].height, 297.0);
    EXPECT_NE(c.FindElementByName(L"FRAME", true), nullptr);
    EXPECT_EQ(c.GetTextValue(L"$naimen1"), L"Плита опорная");
    // The second open passes no kind and gets the same pointer back: the manager finds the
    // document already open under that path.
    EXPECT_EQ(manager.OpenDocument(w(sample_), &error), doc) << "an open file is found, not read twice";

    ModelVars& vars = *doc->GetModelVars();
    vars.SetVarExpression(L"$naimen1", L"Плита опорная усиленная");
    // The expression only takes effect through OK, which is given a label. The test expects the
    // document to be modified once it returns true.
    ASSERT_TRUE(vars.OK(L"Редактирование форматки"));
    EXPECT_TRUE(doc->IsModified());
    // Undo brings back the old text, and Redo puts the new one back, so the save below writes the
    // edited value that the reopen at the end expects.
    ASSERT_TRUE(doc->Cont2D()->Undo());
    EXPECT_EQ(c.GetTextValue(L"$naimen1"), L"Плита опорная");
    ASSERT_TRUE(doc->Cont2D()->Redo());

    const fs::path copy = dir_ / "копия.grb";
    // Saving with a path moves the document there and clears its modified flag, while the sample
    // it was read from keeps the bytes it had at the start.
    ASSERT_TRUE(doc->DoFileSave(w(copy), &error)) << pal::text::toUtf8(error);
    EXPECT_EQ(doc->GetPathName(), w(copy));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(bytesOf(sample_), original);
    // Counted while the document is still open, because c is a reference into it and the document
    // is closed on the next line.
    const std::size_t elements = c.GetElements().size();
    manager.CloseDocument(doc);
    EXPECT_EQ(manager.GetDocumentCount(), 0u);

    CDvw32Doc* again = manager.OpenDocument(w(copy), &error);
    ASSERT_NE(again, nullptr) << pal::text::toUtf8(error);
    EXPECT_EQ(again->Cont2D()->GetTextValue(L"$naimen1"), L"Плита опорная усиленная");
    EXPECT_EQ(again->Cont2D()->GetElements().size(), elements);
    // A freshly loaded document starts with no undo history; undo steps are not part of the file.
    EXPECT_EQ(again->Cont2D()->GetUndoCount(), 0u);
}

// Each bundled prototype is loaded directly with grb::LoadFile, so none of them is registered with
// the manager. The kind comes from the file, and only the three sheet-based kinds are expected to
// carry a title block.
TEST_F(Files, EveryBundledPrototypeOpensAsItsKind) {
    struct Case {
        const char* file;
        DocumentKind kind;
        bool hasTitleBlock;
    };
    const Case cases[] = {
        {"drawing.grb", DocumentKind::Drawing, true},
        {"2dassembly.grb", DocumentKind::AssemblyDrawing, true},
        {"text.grb", DocumentKind::TextDocument, true},
        {"fragment.grb", DocumentKind::Fragment, false},
        {"part.grb", DocumentKind::Part3D, false},
        {"3dassembly.grb", DocumentKind::Assembly3D, false},
        {"sheetpart.grb", DocumentKind::SheetMetalPart, false},
    };
    for (const Case& k : cases) {
        std::wstring error;
        auto doc = grb::LoadFile(w(prototype(k.file)), &error);
        ASSERT_NE(doc, nullptr) << pal::text::toUtf8(error);
        EXPECT_EQ(doc->GetKind(), k.kind) << k.file;
        EXPECT_EQ(doc->Cont2D()->FindElementByName(L"title block", false) != nullptr, k.hasTitleBlock)
            << k.file;
        EXPECT_FALSE(doc->IsModified());
        // Kinds without a title block have no fields to check.
        if (!k.hasTitleBlock)
            continue;
        // Every editor finds every field it reads.
        for (const wchar_t* name : {L"$razrab", L"$utverd", L"$t_contr", L"$naim_pred", L"$name_pred",
                                    L"$format", L"$copy", L"sprav_tabl", L"$data4"})
            EXPECT_GE(doc->Cont2D()->FindVariable(name), 0) << k.file;
    }
}

// Makes a new document from a prototype copy that cannot be written, saves it under a Cyrillic
// name, and checks that the prototype's bytes are unchanged and that the new document is open and
// writable.
TEST_F(Files, ANewDocumentFromAPrototypeIsSavedWhereAskedAndThePrototypeStays) {
    const fs::path copy = dir_ / "drawing.grb";
    fs::copy_file(prototype("drawing.grb"), copy);
    // Without owner write permission, any write to the prototype fails for a non-root user; the
    // byte comparison at the end catches a write in either case.
    fs::permissions(copy, fs::perms::owner_write, fs::perm_options::remove);
    const std::string before = bytesOf(copy);

    DocInitParams params;
    params.pathName = w(dir_ / "Новый.grb");
    std::wstring error;
    CDvw32Doc* doc =
        DocumentManager::Instance().CreateAndSaveNewDocumentFromPrototype(w(copy).c_str(), params, &error);
    ASSERT_NE(doc, nullptr) << pal::text::toUtf8(error);
    EXPECT_EQ(doc->GetTitle(), L"Новый.grb");
    EXPECT_FALSE(doc->IsReadOnly());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(fs::exists(dir_ / "Новый.grb"));
    EXPECT_TRUE(DocumentManager::Instance().IsOpen(doc));
    EXPECT_EQ(bytesOf(copy), before);

    // Empty parameters give no path: the document stays unsaved, and its title is the prototype's
    // stem, "drawing".
    CDvw32Doc* unsaved =
        DocumentManager::Instance().CreateAndSaveNewDocumentFromPrototype(w(copy).c_str(), {});
    ASSERT_NE(unsaved, nullptr);
    EXPECT_EQ(unsaved->GetPathName(), L"");
    EXPECT_EQ(unsaved->GetTitle(), L"drawing");

    // A file that opens is found by its path name, relative ones against a base folder first.
    EXPECT_EQ(DravikDocument2::FindPathName(L"Новый.grb", w(dir_)), w(dir_ / "Новый.grb"));
    // A name that resolves to no existing file gives an empty string rather than a guessed path.
    EXPECT_EQ(DravikDocument2::FindPathName(L"none.grb", w(dir_)), L"");
    // An absolute path needs no base folder.
    EXPECT_EQ(DravikDocument2::FindPathName(w(dir_ / "drawing.grb")), w(dir_ / "drawing.grb"));
}

// A file of the wrong kind and a missing prototype both give null with the file's name in the
// error, and neither leaves a document registered.
TEST_F(Files, ADocumentOfAnotherKindOrAMissingPrototypeIsRefused) {
    std::wstring error;
    EXPECT_EQ(
        DocumentManager::Instance().OpenDocument(w(prototype("part.grb")), &error, DocumentKind::Drawing),
        nullptr);
    EXPECT_NE(error.find(L"part.grb"), std::wstring::npos);
    EXPECT_EQ(DocumentManager::Instance().CreateAndSaveNewDocumentFromPrototype(w(dir_ / "none.grb").c_str(),
                                                                                {}, &error),
              nullptr);
    EXPECT_NE(error.find(L"none.grb"), std::wstring::npos);
    EXPECT_EQ(DocumentManager::Instance().GetDocumentCount(), 0u);
}

// Each bad file fails to open with its name in the error and is left byte for byte.
TEST_F(Files, BadFilesFailNamingTheFileAndStayUntouched) {
    // Each corruption below starts from the sample's good bytes.
    const std::string good = bytesOf(sample_);
    std::string flipped = good;
    // XOR with 0x20 flips one bit of the middle byte and keeps the length, so the file is expected
    // to fail as damaged rather than cut short.
    flipped[good.size() / 2] ^= 0x20;
    std::string longer = good;
    // Despite its name the string keeps the same length; only the lowest bit of the last byte is
    // flipped.
    longer.back() ^= 1;
    struct Case {
        const char* name;
        std::string bytes;
        const wchar_t* reason;
    };
    // Each case gives the bytes to write and the word the error must contain: header-cut keeps
    // only 12 bytes, truncated drops the last 7, trailing adds 2 bytes after a good file.
    const Case cases[] = {
        {"empty.grb", "", L"empty"},
        {"foreign.grb", "\x89PNG\r\n\x1a\n and then an image", L"not a document"},
        {"header-cut.grb", good.substr(0, 12), L"cut short"},
        {"truncated.grb", good.substr(0, good.size() - 7), L"cut short"},
        {"flipped.grb", flipped, L"damaged"},
        {"last-byte.grb", longer, L"damaged"},
        {"trailing.grb", good + "xx", L"damaged"},
        {"huge-count.grb", bytesOf(fixture("huge-count.grb")), L"damaged"},
        {"newer-version.grb", bytesOf(fixture("newer-version.grb")), L"newer version"},
    };
    for (const Case& k : cases) {
        const fs::path file = dir_ / k.name;
        writeBytes(file, k.bytes);
        std::wstring error;
        EXPECT_EQ(DocumentManager::Instance().OpenDocument(w(file), &error), nullptr) << k.name;
        // The error must carry the full path exactly as it was passed in, not just the reason.
        EXPECT_NE(error.find(w(file)), std::wstring::npos) << pal::text::toUtf8(error);
        EXPECT_NE(error.find(k.reason), std::wstring::npos) << pal::text::toUtf8(error);
        EXPECT_EQ(bytesOf(file), k.bytes) << k.name;
        // A failed open must not leave a backup file beside the one it read.
        EXPECT_FALSE(fs::exists(file.string() + ".bak")) << k.name;
    }
    EXPECT_EQ(DocumentManager::Instance().GetDocumentCount(), 0u);
    std::wstring error;
    // minimal.grb, which is written before properties existed, must load, so each fixture's
    // failure comes from its one flaw.
    EXPECT_NE(grb::LoadFile(w(fixture("minimal.grb")), &error), nullptr)
        << "the fixtures differ from a good file only where they say";
}

// A document loaded outside the manager is given the sample's path and a change, then saved to
// places that refuse writing. Each failure must keep the path, the modified flag and the existing
// target file.
TEST_F(Files, ASaveThatCannotBeWrittenFailsAndKeepsTheOldFile) {
    std::wstring error;
    auto doc = grb::LoadFile(w(sample_), &error);
    ASSERT_NE(doc, nullptr);
    doc->SetPathName(w(sample_));
    const fs::path folder = dir_ / "locked";
    fs::create_directories(folder);
    const fs::path target = folder / "plate.grb";
    fs::copy_file(sample_, target);
    const std::string before = bytesOf(target);
    // Adding a line leaves unsaved changes, which the loop checks survive every failed save.
    doc->Cont2D()->AddElement({ElementKind::Line, 0, 0, L"", {0, 0, 10, 10}, {}});

    // A locked folder refuses new files to all but root, the kernel's own folder to everyone.
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
    // /proc refuses new files even to root, so at least one target fails whoever runs the test.
    std::vector<fs::path> targets = {"/proc/plate.grb"};
    // access checks the real user: for root the folder stays writable, so its target is tested
    // only when removing the permission took effect.
    if (::access(folder.c_str(), W_OK) != 0)
        targets.push_back(target);
    for (const fs::path& place : targets) {
        EXPECT_FALSE(doc->DoFileSave(w(place), &error)) << place;
        EXPECT_NE(error.find(w(place)), std::wstring::npos) << pal::text::toUtf8(error);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(doc->GetPathName(), w(sample_));
    }
    EXPECT_EQ(bytesOf(target), before);
}

// Saves once to a target, changes the document, then makes each step of the next save fail in
// turn. Every time, the old file and the path must stay, and so must the unsaved state.
TEST_F(Files, ASaveThatFailsHalfWayKeepsTheOldFileAndThePath) {
    std::wstring error;
    CDvw32Doc* doc = DocumentManager::Instance().OpenDocument(w(sample_), &error);
    ASSERT_NE(doc, nullptr);
    const fs::path target = dir_ / "plate.grb";
    // This first save sets the path, so the DoFileSave calls without a path below write to the
    // target.
    ASSERT_TRUE(doc->DoFileSave(w(target), &error));
    const std::string before = bytesOf(target);
    // A circle is added so that the failing saves have unsaved changes to lose.
    doc->Cont2D()->AddElement({ElementKind::Circle, 0, 0, L"", {10, 10, 5}, {}});
    for (auto step :
         {pal::test::WriteStep::Open, pal::test::WriteStep::Write, pal::test::WriteStep::Rename}) {
        pal::test::injectWriteFailure(step, 13); // EACCES, as from a folder that refuses writing
        EXPECT_FALSE(doc->DoFileSave(&error));
        EXPECT_NE(error.find(w(target)), std::wstring::npos) << pal::text::toUtf8(error);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(bytesOf(target), before);
    }
    // Cleared here, so the saves that follow fail or succeed for their own reasons.
    pal::test::clearWriteFailure();
    EXPECT_FALSE(doc->DoFileSave(L"", &error)) << "a new document has nowhere to go";

    // A read-only document refuses to save to its own path with "read-only" in the error, but
    // saving under another name succeeds and makes it writable.
    doc->SetReadOnly(true);
    EXPECT_FALSE(doc->DoFileSave(&error));
    EXPECT_NE(error.find(L"read-only"), std::wstring::npos);
    EXPECT_EQ(bytesOf(target), before);
    ASSERT_TRUE(doc->DoFileSave(w(dir_ / "elsewhere.grb"), &error)) << "saved elsewhere";
    EXPECT_FALSE(doc->IsReadOnly());
}

// A file without write permission loads as read-only. As root, access still reports it writable,
// so the check would mean nothing and the test is skipped.
TEST_F(Files, AFileThatCannotBeWrittenOpensReadOnly) {
    const fs::path file = dir_ / "locked.grb";
    fs::copy_file(sample_, file);
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::remove);
    if (::access(file.c_str(), W_OK) == 0)
        GTEST_SKIP() << "running with the power to write anywhere";
    std::wstring error;
    auto doc = grb::LoadFile(w(file), &error);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsReadOnly());
}

} // namespace

namespace {

// The manager keeps an active document for each frame and one overall. The frame handles are
// made-up values that the test only hands to the manager and to DVGetActiveDoc.
TEST(ActiveDocument, FollowsTheViewsPerFrameAndEndsWithTheDocument) {
    dvkernel::test::reset();
    auto& manager = DocumentManager::Instance();
    CDvw32Doc* a = manager.CreateDocument(Dravik::DocumentKind::Drawing, L"Чертёж 1");
    CDvw32Doc* b = manager.CreateDocument(Dravik::DocumentKind::Part3D, L"Деталь 1");
    const HWND frame1 = reinterpret_cast<HWND>(0x10), frame2 = reinterpret_cast<HWND>(0x20);
    EXPECT_EQ(DVGetActiveDoc(), nullptr);
    manager.SetActiveDocument(a, frame1);
    manager.SetActiveDocument(b, frame2);
    EXPECT_EQ(DVGetActiveDoc(), b);
    EXPECT_EQ(DVGetActiveDoc(frame1), a);
    // A frame with no document of its own falls back to the document that was made active last.
    EXPECT_EQ(DVGetActiveDoc(reinterpret_cast<HWND>(0x30)), b) << "a frame without one: the last active";

    // This document was not made by the manager, so making it active changes nothing.
    CDvw32Doc stranger;
    manager.SetActiveDocument(&stranger);
    EXPECT_EQ(DVGetActiveDoc(), b) << "only listed documents become active";

    // While a hold is taken, closing fails and the document stays active; once it is released, the
    // close succeeds.
    b->AddHold();
    EXPECT_FALSE(manager.CloseDocument(b)) << "held";
    EXPECT_EQ(DVGetActiveDoc(), b);
    b->ReleaseHold();
    EXPECT_TRUE(manager.CloseDocument(b));
    // Closing b clears both the overall active document and frame2's entry, but frame1 keeps a.
    EXPECT_EQ(DVGetActiveDoc(), nullptr);
    EXPECT_EQ(DVGetActiveDoc(frame2), nullptr);
    EXPECT_EQ(DVGetActiveDoc(frame1), a);
    // The reset clears the per-frame entries as well.
    dvkernel::test::reset();
    EXPECT_EQ(DVGetActiveDoc(frame1), nullptr);
}

} // namespace

namespace {

// A bare sandbox: these tests need neither the work folder nor the sample copy of Files.
class FileInfo : public pal::test::SandboxTest {};

// ReadDocumentFileInfo returns an HRESULT for each path; only on S_OK does the info it fills in
// hold a kind to check.
TEST_F(FileInfo, TellsTheKindOrWhyTheFileIsNotADocument) {
    const fs::path dir = root() / "info";
    fs::create_directories(dir);
    writeBytes(dir / "empty.grb", "");
    // A file that starts like a zip archive, so it has content yet is not a drawing.
    writeBytes(dir / "foreign.grb", "PK\x03\x04 an archive with something else in it");
    fs::copy_file(sourcePath("outside/DravikKernel/tests/fixtures/newer-version.grb"), dir / "newer.grb");
    // A regular file used as a folder in the next case's path, which is expected to give the same
    // result as a missing folder.
    writeBytes(dir / "a-file", "x");
    std::string noVersion = pal::test::readFile(binDir() / "Samples/sample-a3.grb");
    // Zeroes the four bytes from offset 8 of a good sample; the picture test below reads the
    // file's version from byte 8.
    noVersion.replace(8, 4, std::string(4, '\0'));
    writeBytes(dir / "no-version.grb", noVersion);
    // A FIFO under a drawing's name would hold a reader until someone wrote to it.
    ASSERT_EQ(::mkfifo((dir / "pipe.grb").c_str(), 0600), 0);
    struct Case {
        fs::path path;
        HRESULT result;
        Dravik::DocumentKind kind;
    };
    // The folder itself and the FIFO share one result: both exist but are not regular files.
    const Case cases[] = {
        {binDir() / "Samples/sample-a3.grb", S_OK, Dravik::DocumentKind::Drawing},
        {binDir() / "Prototypes/3dassembly.grb", S_OK, Dravik::DocumentKind::Assembly3D},
        {dir / "none.grb", static_cast<HRESULT>(0x80030002), {}},
        {dir / "no-folder" / "x.grb", static_cast<HRESULT>(0x80030003), {}},
        {dir / "a-file" / "x.grb", static_cast<HRESULT>(0x80030003), {}},
        {dir / "empty.grb", static_cast<HRESULT>(0x800300FB), {}},
        {dir / "foreign.grb", static_cast<HRESULT>(0x800300FB), {}},
        {dir / "newer.grb", static_cast<HRESULT>(0x80030105), {}},
        {dir / "no-version.grb", static_cast<HRESULT>(0x80030109), {}},
        {dir, static_cast<HRESULT>(0x8003001E), {}},
        {dir / "pipe.grb", static_cast<HRESULT>(0x8003001E), {}},
    };
    for (const Case& k : cases) {
        DocumentFileInfo info;
        EXPECT_EQ(ReadDocumentFileInfo(w(k.path).c_str(), &info), k.result) << k.path;
        if (k.result == S_OK) {
            EXPECT_EQ(info.kind, k.kind) << k.path;
        }
    }
    // Loading a folder or a FIFO must fail with "it is not a file" in the error.
    for (const fs::path& notAFile : {dir, dir / "pipe.grb"}) {
        std::wstring error;
        EXPECT_EQ(grb::LoadFile(w(notAFile), &error), nullptr) << notAFile;
        EXPECT_NE(error.find(L"it is not a file"), std::wstring::npos) << pal::text::toUtf8(error);
    }
}

} // namespace

namespace {

// A copy leaves the document's path and modified state alone, while save-as moves it and clears
// the flag. SaveAfterCreatingIfNeed writes only when there are changes. DoFileSaveOrsa fails.
TEST_F(Files, ACopyAsAndAfterCreatingSaveWhereTheyShould) {
    std::wstring error;
    CDvw32Doc* doc = DocumentManager::Instance().OpenDocument(w(sample_), &error);
    ASSERT_NE(doc, nullptr);
    // Given the index of the existing $massa variable, create_text_var sets its value to "3,1" and
    // leaves the document modified.
    doc->Cont2D()->create_text_var(L"$massa", doc->Cont2D()->FindVariable(L"$massa"), L"3,1", 0, 0);
    ASSERT_TRUE(doc->IsModified());

    // A copy leaves the document where and as it was.
    const fs::path copy = dir_ / "copy.grb";
    ASSERT_TRUE(doc->DoFileSaveCopy(w(copy).c_str()));
    EXPECT_EQ(std::wstring(doc->GetPathName()), w(sample_));
    EXPECT_TRUE(doc->IsModified());
    auto read = grb::LoadFile(w(copy), &error);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Cont2D()->GetTextValue(L"$massa"), L"3,1");

    // Save as moves it; after that the creation save has nothing to do until it changes again.
    const fs::path moved = dir_ / "moved.grb";
    ASSERT_TRUE(doc->DoFileSaveAs(nullptr, w(moved).c_str()));
    EXPECT_EQ(std::wstring(doc->GetPathName()), w(moved));
    EXPECT_FALSE(doc->IsModified());
    // The write time is recorded so that the following call can be shown to succeed without
    // touching the file when there is nothing to save.
    const auto stamp = fs::last_write_time(moved);
    EXPECT_TRUE(doc->SaveAfterCreatingIfNeed());
    EXPECT_EQ(fs::last_write_time(moved), stamp);
    // Once marked modified, the same call writes and clears the flag.
    doc->SetModifiedFlag(TRUE);
    EXPECT_TRUE(doc->SaveAfterCreatingIfNeed());
    EXPECT_FALSE(doc->IsModified());

    EXPECT_FALSE(doc->DoFileSaveOrsa(L"", TRUE)) << "no PDM system in this build";
}

// A document's lock on a file excludes a second document until the first is destroyed. A failed
// lock on a missing file leaves the second document holding no lock, even though it held one just
// before.
TEST_F(Files, ALockedFileIsTakenUntilItsDocumentLetsGo) {
    const fs::path file = dir_ / "original.grb";
    fs::copy_file(sample_, file);
    // Kept in a unique_ptr so that it can be destroyed halfway through the test with reset.
    auto first = std::make_unique<CDvw32Doc>();
    CDvw32Doc second;
    ASSERT_TRUE(first->LockDocumentFile(SharedPathName(w(file))));
    EXPECT_TRUE(first->IsDocumentFileLocked());
    EXPECT_FALSE(second.LockDocumentFile(SharedPathName(w(file)))) << "taken";
    first.reset();
    EXPECT_TRUE(second.LockDocumentFile(SharedPathName(w(file)))) << "let go with its document";
    EXPECT_FALSE(second.LockDocumentFile(SharedPathName(w(dir_ / "none.grb"))));
    EXPECT_FALSE(second.IsDocumentFileLocked());
}

// A drawing opened for editing holds its file, saves included; opened while another holds it, it
// is read-only, the person is told, and its own save goes nowhere near the holder's file.
TEST_F(Files, AnOpenedDrawingHoldsItsFileAndASecondOpenerGetsItReadOnly) {
    const fs::path file = dir_ / "plan.grb";
    fs::copy_file(sample_, file);
    auto& manager = DocumentManager::Instance();
    std::wstring error;
    CDvw32Doc* editing = manager.OpenDocument(w(file), &error);
    ASSERT_NE(editing, nullptr) << pal::text::toUtf8(error);
    EXPECT_FALSE(editing->IsReadOnly());
    // takeShareLock returns -1 while another holder has the file and a handle of zero or more once
    // it is free.
    EXPECT_EQ(pal::takeShareLock(file), -1) << "held from the open";
    editing->Cont2D()->create_text_var(L"$note", -1, L"\"mine\"", 0, 0);
    ASSERT_TRUE(editing->DoFileSave());
    EXPECT_EQ(pal::takeShareLock(file), -1) << "the saved file is held too";
    ASSERT_TRUE(manager.CloseDocument(editing));
    // Opening, saving and closing a file that nobody else holds shows no prompt.
    EXPECT_TRUE(journal("prompt").empty());

    // Another program holds it now.
    const int other = pal::takeShareLock(file);
    ASSERT_GE(other, 0) << "let go with its document";
    const std::string before = pal::test::readFile(file);
    // Queues the answer to the prompt that the read-only open below is expected to show.
    answer(IDOK);
    CDvw32Doc* reading = manager.OpenDocument(w(file), &error);
    ASSERT_NE(reading, nullptr) << pal::text::toUtf8(error);
    EXPECT_TRUE(reading->IsReadOnly());
    const auto prompts = journal("prompt");
    ASSERT_EQ(prompts.size(), 1u);
    // rfind with position 0 returns 0 only when the text starts with the given words.
    EXPECT_EQ(prompts[0].get("text").rfind("\"plan.grb\" is in use by ", 0), 0u) << prompts[0].get("text");
    EXPECT_NE(prompts[0].get("text").find("opened read-only"), std::string::npos);
    reading->Cont2D()->create_text_var(L"$note", -1, L"\"theirs\"", 0, 0);
    // Saving over the held file is refused, and the bytes read before the open are still there.
    EXPECT_FALSE(reading->OnSaveDocument(w(file).c_str())) << "read-only";
    EXPECT_EQ(pal::test::readFile(file), before);
    // The flag is cleared so that the close that follows succeeds without a save.
    reading->SetModifiedFlag(FALSE);
    ASSERT_TRUE(manager.CloseDocument(reading));
    // Releases the other holder's lock, which was taken by hand.
    pal::releaseShareLock(other);
}

// A picture element: a small drawing with one 4 by 3 pixel PNG over the rectangle 10 10 30 25.
TEST_F(Files, APictureKeepsItsRectangleAndBytesThroughASave) {
    std::wstring error;
    auto read = grb::LoadFile(w(fixture("picture.grb")), &error);
    ASSERT_NE(read, nullptr) << pal::text::toUtf8(error);
    const auto& elements = read->Cont2D()->GetElements();
    ASSERT_EQ(elements.size(), 1u);
    const Element& picture = elements[0];
    EXPECT_EQ(picture.kind, ElementKind::Picture);
    EXPECT_EQ(picture.name, L"logo");
    EXPECT_EQ(picture.coords, (std::vector<double>{10, 10, 30, 25}));
    // The picture's bytes begin with the PNG signature.
    EXPECT_EQ(picture.picture.substr(0, 8), "\x89PNG\r\n\x1a\n");

    const fs::path copy = dir_ / "copy.grb";
    ASSERT_TRUE(grb::SaveFile(*read, w(copy), &error)) << pal::text::toUtf8(error);
    auto again = grb::LoadFile(w(copy), &error);
    ASSERT_NE(again, nullptr) << pal::text::toUtf8(error);
    EXPECT_EQ(again->Cont2D()->GetElements(), elements);
    // Byte 8 holds the format version: a file containing a picture is written as version 5.
    EXPECT_EQ(bytesOf(copy).substr(8, 1), "\x05") << "pictures need version 5";

    // Without a picture the drawing is written as before, for a program that reads none.
    read->Cont2D()->DeleteElement(0);
    ASSERT_TRUE(grb::SaveFile(*read, w(copy), &error));
    EXPECT_EQ(bytesOf(copy).substr(8, 1), "\x04");
}

// Each fixture is picture.grb with one thing wrong, its checksum made good again.
TEST_F(Files, ADamagedPictureFailsTheFile) {
    // Each name says what is wrong with the picture, and each file must fail as damaged rather
    // than load a broken element.
    for (const char* name : {"picture-in-v4.grb", "picture-without-bytes.grb",
                             "picture-turned-inside-out.grb", "picture-longer-than-file.grb"}) {
        std::wstring error;
        EXPECT_EQ(grb::LoadFile(w(fixture(name)), &error), nullptr) << name;
        EXPECT_NE(error.find(L"damaged"), std::wstring::npos) << name << ": " << pal::text::toUtf8(error);
    }
}

// A file is read piece by piece: a text far longer than a piece comes back whole wherever the
// pieces cut it, and a byte changed deep inside it is found by the checksum after the reading.
TEST_F(Files, ATextLongerThanTheReadingsPiecesComesBackWholeAndItsDamageIsFound) {
    std::wstring error;
    auto read = grb::LoadFile(w(sample_), &error);
    ASSERT_NE(read, nullptr) << pal::text::toUtf8(error);
    std::wstring text;
    // Grows the text until it holds at least 300000 wide characters, each piece adding a number
    // and an emoji from outside the Basic Multilingual Plane.
    for (int i = 0; text.size() < 300000; ++i)
        text += L"Поз. " + std::to_wstring(i) + L" \U0001F600 ";
    Element note{ElementKind::Text, 0, 0, L"long note", {20, 20, 3.5}, text};
    read->Cont2D()->AddElement(note);
    const fs::path copy = dir_ / "long.grb";
    ASSERT_TRUE(grb::SaveFile(*read, w(copy), &error)) << pal::text::toUtf8(error);
    read.reset();

    auto again = grb::LoadFile(w(copy), &error);
    ASSERT_NE(again, nullptr) << pal::text::toUtf8(error);
    const auto& elements = again->Cont2D()->GetElements();
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ(elements.back().text.Wide(), text);
    // Length counts characters, and the emoji counts as one; on this platform a wide character
    // holds a whole code point, so it equals the wide string's size.
    EXPECT_EQ(elements.back().text.Length(), text.size());
    again.reset();

    std::string bytes = bytesOf(copy);
    // Finds the emoji's UTF-8 bytes F0 9F 98 80 at or after the middle of the file. Flipping the
    // lowest bit turns 9F into 9E, which keeps the text valid UTF-8, so only the checksum can see
    // the change.
    const std::size_t inside = bytes.find("\xF0\x9F\x98\x80", bytes.size() / 2);
    ASSERT_NE(inside, std::string::npos);
    bytes[inside + 1] ^= 0x01;
    writeBytes(copy, bytes);
    EXPECT_EQ(grb::LoadFile(w(copy), &error), nullptr);
    EXPECT_NE(error.find(L"damaged"), std::wstring::npos) << pal::text::toUtf8(error);
}

// An element's text as a file gives it: malformed bytes read as U+FFFD, one character each,
// and the first characters of a text are shown without the rest.
TEST(ElementTexts, ReadMalformedBytesAsReplacementsAndShowTheFirstCharacters) {
    // The literal is split in two so that "b" is not read as another hex digit of \xff. \xff is
    // malformed on its own, and \xe2\x82 is a three-byte sequence cut after two bytes, so each
    // gives one U+FFFD and the length is 4.
    const ElementText read = ElementText::FromUtf8("a\xff"
                                                   "b\xe2\x82");
    EXPECT_EQ(read.Wide(), L"a\uFFFDb\uFFFD");
    EXPECT_EQ(read.Length(), 4u);
    EXPECT_EQ(read, ElementText(L"a\uFFFDb\uFFFD"));

    // The text has seven characters: П, о, з, the dot, the space, the emoji and "!". Wide(6)
    // therefore drops only the "!", and a count past the end gives the whole text.
    const ElementText text(L"Поз. \U0001F600!");
    EXPECT_EQ(text.Length(), 7u);
    EXPECT_EQ(text.Wide(0), L"");
    EXPECT_EQ(text.Wide(6), L"Поз. \U0001F600");
    EXPECT_EQ(text.Wide(100), text.Wide());
}

// A bare sandbox in which the tool writes its output.
class BundledDocuments : public pal::test::SandboxTest {};

// The committed documents are what the tool makes now: a change of the layout or of the
// previews that was not followed by a new run of the tool shows here.
TEST_F(BundledDocuments, AreWhatTheToolMakes) {
    const fs::path made = root() / "made";
    // The output folder is wrapped in single quotes so the shell takes it as one argument;
    // std::system returns 0 when the command succeeds.
    const std::string command = (binDir() / "dvkernel_make_documents").string() + " '" + made.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(made)) {
        // Only files are compared; folders in the output are skipped.
        if (!entry.is_regular_file())
            continue;
        const fs::path relative = fs::relative(entry.path(), made);
        EXPECT_EQ(bytesOf(entry.path()), bytesOf(sourcePath("outside/DravikKernel/documents" / relative)))
            << relative << ": run dvkernel_make_documents outside/DravikKernel/documents";
        ++compared;
    }
    // The count catches a run that produced fewer files, which the loop alone would let pass.
    EXPECT_EQ(compared, 9);
}

} // namespace
