// The open road every caller shares: a drawing opens (once), a work session opens its drawings,
// and every other path ends in the message its failure calls for; for a recent entry the
// person's "No" keeps it.
#include "main_initialisation_fixture.h"

#include "app/DocumentOpening.h"
#include "app/RecentFileList.h"
#include "frame/MainFrame.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/WorkSession.h"
#include "pal/text.h"

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace dvapp::test {
namespace {

namespace fs = std::filesystem;

using DocumentOpening = MainInitialisation;

// A message of the table with the file it names in place of its '@'.
std::string naming(std::string box, const fs::path& file) {
    // Only the first '@' is replaced; a message without one comes back unchanged.
    if (const size_t at = box.find('@'); at != std::string::npos)
        box.replace(at, 1, file.string());
    return box;
}

TEST_F(DocumentOpening, AFailedOpenSaysWhyAndARecentEntryIsKeptOnlyWhenThePersonSaysNo) {
    // A .grb and a .txt holding plain text, and a sample drawing cut to its first half, give the
    // format and cut-short failures.
    writeFile("notes.grb", "not a drawing\n");
    writeFile("notes.txt", "not a drawing either\n");
    const std::string good = pal::test::readFile(binDir() / "Samples" / "sample-a3.grb");
    writeFile("cut.grb", good.substr(0, good.size() / 2));
    ASSERT_TRUE(start());
    CDVRecentFileList* list = app->GetRecentFileList();
    ASSERT_NE(list, nullptr);
    // The format-failure message is taken from the same string resource the program loads, so the
    // expectation follows whatever text it holds.
    const std::string format = pal::text::toUtf8(DVLoadString(10046));
    struct Case {
        const char* file;
        bool recent;
        // The button pressed in the expected box; cases without a box never use it.
        int reply;
        std::string box; // empty: no box
        // Whether the path is still in the recent list after the case.
        bool staysRecent;
    };
    // For a recent entry a failure asks whether to remove it: No keeps the entry, Yes removes it;
    // a path with the .gri extension is expected to open nothing and show no box.
    const Case cases[] = {
        {"missing.grb", false, IDOK, "File not found", false},
        {"missing.grb", true, IDNO, "File not found, remove from recent?", true},
        {"missing.grb", true, IDYES, "File not found, remove from recent?", false},
        {"nofolder/missing.grb", false, IDOK, "File not found", false},
        {"notes.txt", false, IDOK, format, false},
        {"notes.txt", true, IDNO, "Format not supported, remove from recent?", true},
        {"notes.grb", false, IDOK, format, false},
        {"cut.grb", true, IDNO, "Cannot open \"@\": the file is cut short.\nRemove from recent?", true},
        {"plan.gri", false, IDOK, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.recent ? " (recent)" : ""));
        const std::wstring path = pal::path::fromNative(root() / c.file);
        // Add is expected to put the path first, where the first recent-file command opens it and
        // Remove(0) takes it out again.
        if (c.recent)
            list->Add(path.c_str());
        const size_t before = boxes().size();
        // A reply is queued only when a box is expected, so none is left over to answer another
        // case's box.
        if (!c.box.empty())
            answer(c.reply);
        // As the recent-file list's command opens: a refused entry is removed unless kept.
        const BOOL handled = c.recent ? app->OnRecentFileCommand(ID_FILE_MRU_FILE1) : TRUE;
        if (!c.recent) {
            // Cases outside the recent list go through the plain open, which must return no
            // document.
            EXPECT_EQ(app->OpenDocumentFile(path.c_str()), nullptr);
        }
        EXPECT_TRUE(handled);
        const std::vector<std::string> shown = boxes();
        // Only the boxes this case added are compared; the record of shown boxes keeps growing
        // across cases.
        const std::vector<std::string> added(shown.begin() + static_cast<long>(before), shown.end());
        // Every expected message names the case's full native path in place of '@'.
        EXPECT_EQ(added, c.box.empty() ? std::vector<std::string>{}
                                       : std::vector<std::string>{naming(c.box, root() / c.file)});
        EXPECT_EQ(list->Contains(path.c_str()), c.staysRecent);
        // The keep mark is cleared whatever the reply, so it cannot carry over into a later
        // command.
        EXPECT_FALSE(list->GetKeepMark());
        // A kept entry is taken out so the next case starts without it.
        if (list->Contains(path.c_str()))
            list->Remove(0);
    }
    // No failed open leaves a document behind.
    EXPECT_TRUE(DocumentManager::Instance().GetDocuments().empty());
}

TEST_F(DocumentOpening, ABadDrawingFailsWithTheTablesMessageAndStaysAsItWas) {
    const std::string good = pal::test::readFile(binDir() / "Samples" / "sample-a3.grb");
    const std::string huge =
        pal::test::readFile(sourcePath("outside/DravikKernel/tests/fixtures/huge-count.grb"));
    // An empty read would turn this case into a copy of empty.grb, so the fixture must have
    // content.
    ASSERT_FALSE(huge.empty());
    ASSERT_TRUE(start());
    const std::string format = pal::text::toUtf8(DVLoadString(10046));
    struct Case {
        const char* file;
        std::string bytes;
        std::string box;
        // These flags choose what is made at the path; unreadable writes the file and then takes
        // all its permissions away.
        bool unreadable = false;
        bool folder = false; // a folder where the drawing should be
        bool fifo = false;   // a FIFO, which would hold a reader until someone wrote to it
        bool socket = false; // a socket, which no reader can open as a file
        bool device = false; // a link to a device, which gives what it gives for ever
    };
    std::string newer = good;
    newer[8] = '\x7f'; // the format version, far past what this program reads
    // A drawing the reader finds wrong is told what is wrong, in place of an unknown error.
    const Case cases[] = {
        {"empty.grb", "", format},
        {"foreign.grb", "\x89PNG\r\n\x1a\n and then an image", format},
        {"newer.grb", newer, "Cannot open \"@\": the file was written by a newer version of the program."},
        {"truncated.grb", good.substr(0, good.size() - 7), "Cannot open \"@\": the file is cut short."},
        {"huge-count.grb", huge, "Cannot open \"@\": the file is damaged."},
        {"unreadable.grb", good, "Access denied", true},
        {"folder.grb", "", "I/O error", false, true},
        {"pipe.grb", "", "I/O error", false, false, true},
        {"socket.grb", "", "I/O error", false, false, false, true},
        {"device.grb", "", "I/O error", false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Special nodes are made by hand below, so only ordinary cases write bytes through
        // writeFile, which returns the native path.
        const bool special = c.folder || c.fifo || c.socket || c.device;
        const fs::path native = special ? root() / c.file : writeFile(c.file, c.bytes);
        if (c.folder)
            fs::create_directories(native);
        if (c.fifo) {
            ASSERT_EQ(::mkfifo(native.c_str(), 0600), 0);
        }
        if (c.socket) {
            sockaddr_un at{};
            at.sun_family = AF_UNIX;
            // sun_path must hold the path and its terminator, so the length must be strictly below
            // its size before strcpy.
            ASSERT_LT(native.string().size(), sizeof at.sun_path);
            std::strcpy(at.sun_path, native.c_str());
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at), 0);
            ::close(fd); // the socket's node stays
        }
        // The path itself is a link; the checks below follow it to the character device.
        if (c.device)
            fs::create_symlink("/dev/zero", native);
        if (c.unreadable) {
            fs::permissions(native, fs::perms::none);
            // If the file is still readable, the permission case cannot be tried; its permissions
            // are given back and the case is skipped.
            if (::access(native.c_str(), R_OK) == 0) {
                fs::permissions(native, fs::perms::owner_read | fs::perms::owner_write);
                continue; // the super-user reads anything
            }
        }
        const size_t before = boxes().size();
        // Every case here expects exactly one box, so one OK is queued before each open.
        answer(IDOK);
        // The open must fail and return no document.
        EXPECT_EQ(OpenDocumentByPath(pal::path::fromNative(native).c_str()), nullptr);
        const std::vector<std::string> shown = boxes();
        EXPECT_EQ(std::vector<std::string>(shown.begin() + static_cast<long>(before), shown.end()),
                  std::vector<std::string>{naming(c.box, native)});
        if (c.folder) {
            // The failed open left nothing inside the folder.
            EXPECT_TRUE(fs::is_empty(native));
            continue;
        }
        if (c.fifo || c.socket || c.device) {
            // The node keeps its kind; these checks follow the device link to the character device
            // it names.
            EXPECT_TRUE(fs::is_fifo(native) || fs::is_socket(native) || fs::is_character_file(native));
            continue;
        }
        // Read permission is given back first so the unreadable case's bytes can be compared too.
        fs::permissions(native, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(pal::test::readFile(native), c.bytes) << "the file is left as it was";
    }
    // No case leaves a document open.
    EXPECT_TRUE(DocumentManager::Instance().GetDocuments().empty());
}

TEST_F(DocumentOpening, ADrawingOpensOnceAndAWorkSessionOpensItsDrawingsShowingItsActiveOne) {
    const std::wstring first = copySample("first.grb");
    const std::wstring second = copySample("second.grb");
    ASSERT_TRUE(start());
    // This first open also adds the drawing to the recent list.
    CDocument* opened = OpenDocumentByPath(first.c_str());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(OpenDocumentByPath(first.c_str()), opened) << "an open drawing is found, not opened twice";
    EXPECT_TRUE(app->GetRecentFileList()->Contains(first.c_str()));

    // A session of both drawings; the 1 is expected to make the second one the shown document, as
    // checked below.
    Dravik::WorkSession session{L"Bench", {first, second}, 1, false};
    wchar_t temp[MAX_PATH + 1] = L"";
    // GetTempPathW returns the folder's length, zero on failure; the folder it gives ends in a
    // separator, to which the file name is appended.
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    struct Case {
        std::wstring file;
        bool removed; // a session handed over in the temporary folder is not left behind
    };
    // One session file in the test folder, one in the temporary folder.
    for (const Case& c : {Case{pal::path::fromNative(root() / "bench.grs"), false},
                          Case{std::wstring(temp) + L"handed.grs", true}}) {
        SCOPED_TRACE(pal::text::toUtf8(c.file));
        std::wstring error;
        ASSERT_TRUE(Dravik::SaveWorkSession(c.file, session, &error)) << pal::text::toUtf8(error);
        CDocument* shown = OpenDocumentByPath(c.file.c_str());
        ASSERT_NE(shown, nullptr);
        // The document returned is the session's active drawing, second.
        EXPECT_EQ(std::wstring(shown->GetPathName().GetString()), second);
        // Still two documents: first was already open and is found, and second opens only once
        // across both cases.
        EXPECT_EQ(DocumentManager::Instance().GetDocuments().size(), 2u);
        // A session file in the temporary folder is deleted once it is opened; the one in the test
        // folder stays.
        EXPECT_EQ(fs::exists(pal::path::toNative(c.file)), !c.removed);
    }
    // No path in this test shows a message box.
    EXPECT_TRUE(boxes().empty());
}

TEST_F(DocumentOpening, FilesDroppedOnTheFrameOutsideAnyDrawingOpenTogether) {
    const std::wstring first = copySample("first.grb"), second = copySample("second.grb");
    ASSERT_TRUE(start());
    CMainFrame* frame = onlyFrame();
    ASSERT_NE(frame, nullptr);
    // The drop list: each path as UTF-16 units followed by a null, then one more null ending the
    // list.
    std::u16string names;
    for (const std::wstring& path : {first, second}) {
        for (const wchar_t c : path)
            names += static_cast<char16_t>(c);
        names += u'\0';
    }
    names += u'\0';
    // The block holds the DROPFILES header with the name list right after it.
    const SIZE_T bytes = sizeof(DROPFILES) + names.size() * sizeof(char16_t);
    // Zero-initialised, so the header fields not set below stay zero.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    ASSERT_NE(block, nullptr);
    auto* header = static_cast<DROPFILES*>(::GlobalLock(block));
    // pFiles is the offset of the list from the start of the header.
    header->pFiles = sizeof(DROPFILES);
    header->pt = POINT{5, 5};
    // fWide marks the names as wide characters, matching the UTF-16 units copied in.
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(),
                names.size() * sizeof(char16_t));
    ::GlobalUnlock(block);
    // SendMessage runs the frame's handler before it returns, so the documents exist when they are
    // listed.
    frame->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(block), 0);
    std::vector<std::wstring> opened;
    for (CDvw32Doc* document : DocumentManager::Instance().GetDocuments())
        opened.emplace_back(document->GetPathName());
    // Both drawings open, in the order they were dropped.
    EXPECT_EQ(opened, (std::vector<std::wstring>{first, second}));
    EXPECT_TRUE(boxes().empty());
}

} // namespace
} // namespace dvapp::test
