// Files and folders with the platform's dispositions, path rules and error codes.
#include "win/system.h"
#include "win/system/reparse_points.h"

#include "pal/test/sandbox_test.h"
#include "pal/text.h"

#include <set>

namespace fs = std::filesystem;

namespace {

// Every test in this fixture starts with an empty C:\data folder inside the sandbox.
class Files : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        ASSERT_TRUE(CreateDirectoryW(L"C:\\data", nullptr));
    }

    // True only when every byte was written; CREATE_ALWAYS replaces any earlier contents of the
    // file.
    static bool put(const wchar_t* path, const std::string& bytes) {
        HANDLE h =
            CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        DWORD n = 0;
        const BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
        CloseHandle(h);
        return ok && n == bytes.size();
    }

    // "<missing>" tells a file that cannot be opened apart from an empty one, which reads as "".
    // The loop stops at the first read that returns 0 bytes.
    static std::string get(const wchar_t* path) {
        HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return "<missing>";
        std::string out;
        char buffer[4096];
        DWORD n = 0;
        while (ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n > 0)
            out.append(buffer, n);
        CloseHandle(h);
        return out;
    }

    // The outcome of CreateFileW: "ok" or the last error, with the handle closed.
    static std::string open(const wchar_t* path, DWORD access, DWORD disposition, DWORD flags = 0) {
        HANDLE h = CreateFileW(path, access, 0, nullptr, disposition, flags, nullptr);
        // Read right after the call, because on success CreateFileW reports ERROR_ALREADY_EXISTS
        // when OPEN_ALWAYS or CREATE_ALWAYS found the file, and CloseHandle could overwrite that.
        const DWORD error = GetLastError();
        if (h == INVALID_HANDLE_VALUE)
            return "error " + std::to_string(error);
        CloseHandle(h);
        return error == ERROR_ALREADY_EXISTS ? "ok, existed" : "ok";
    }
};

TEST_F(Files, CreateFileDispositions) {
    ASSERT_TRUE(put(L"C:\\data\\old.txt", "old contents"));
    // The expected outcomes are built in exactly the form open() returns, "error " followed by the
    // code.
    const std::string fileExists = "error " + std::to_string(ERROR_FILE_EXISTS);
    const std::string notFound = "error " + std::to_string(ERROR_FILE_NOT_FOUND);
    const std::string pathNotFound = "error " + std::to_string(ERROR_PATH_NOT_FOUND);
    const std::string denied = "error " + std::to_string(ERROR_ACCESS_DENIED);
    const std::string badName = "error " + std::to_string(ERROR_INVALID_NAME);
    // The cases run in order and depend on it: new.txt, made by the second case, is what the
    // OPEN_ALWAYS read later finds as existing. A missing folder gives ERROR_PATH_NOT_FOUND even
    // for CREATE_ALWAYS, while a missing file in an existing folder gives ERROR_FILE_NOT_FOUND.
    const struct {
        const wchar_t* path;
        DWORD access;
        DWORD disposition;
        std::string outcome;
    } cases[] = {
        {L"C:\\data\\old.txt", GENERIC_WRITE, CREATE_NEW, fileExists},
        {L"C:\\data\\new.txt", GENERIC_WRITE, CREATE_NEW, "ok"},
        {L"C:\\data\\old.txt", GENERIC_READ, OPEN_EXISTING, "ok"},
        {L"C:\\data\\none.txt", GENERIC_READ, OPEN_EXISTING, notFound},
        {L"C:\\nofolder\\none.txt", GENERIC_READ, OPEN_EXISTING, pathNotFound},
        {L"C:\\nofolder\\none.txt", GENERIC_WRITE, CREATE_ALWAYS, pathNotFound},
        {L"C:\\data\\new.txt", GENERIC_READ, OPEN_ALWAYS, "ok, existed"},
        {L"C:\\data\\other.txt", GENERIC_WRITE, OPEN_ALWAYS, "ok"},
        {L"C:\\data\\none.txt", GENERIC_WRITE, TRUNCATE_EXISTING, notFound},
        {L"C:\\data", GENERIC_READ, OPEN_EXISTING, denied}, // a folder needs backup semantics
        {L"C:\\data\\a?b.txt", GENERIC_WRITE, CREATE_ALWAYS, badName},
        {L"C:\\data\\a:b.txt", GENERIC_WRITE, CREATE_ALWAYS, badName},
        {L"C:\\data\\a|b.txt", GENERIC_WRITE, CREATE_ALWAYS, badName},
    };
    for (const auto& c : cases)
        EXPECT_EQ(open(c.path, c.access, c.disposition), c.outcome) << pal::text::toUtf8(c.path);
    // The same folder that was denied above opens once backup semantics are asked for.
    EXPECT_EQ(open(L"C:\\data", GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS), "ok");
    EXPECT_EQ(get(L"C:\\data\\old.txt"), "old contents");
    // Opening an existing file with CREATE_ALWAYS succeeds, yet still reports that the file
    // existed.
    EXPECT_EQ(open(L"C:\\data\\old.txt", GENERIC_WRITE, CREATE_ALWAYS), "ok, existed");
    EXPECT_EQ(get(L"C:\\data\\old.txt"), "") << "CREATE_ALWAYS truncates";
}

// Names the platform refuses are refused here too: nothing is made in the current folder (no
// file named "unc", no "tmp" folder) and nothing outside the sandbox.
TEST_F(Files, RefusedNamesCreateNothingAnywhere) {
    // The current folder is moved into an empty folder, so any refused name wrongly taken as
    // relative would show up there.
    const fs::path before = fs::current_path();
    const fs::path here = root() / "here";
    fs::create_directories(here);
    fs::current_path(here);
    const struct {
        const wchar_t* path;
        DWORD error;
    } cases[] = {
        {L"\\\\?\\unc", ERROR_PATH_NOT_FOUND},
        {L"\\\\?\\UNC\\", ERROR_INVALID_NAME},
        {L"\\\\?\\tmp\\dv-refused", ERROR_PATH_NOT_FOUND},
        {L"\\\\?\\\\tmp\\dv-refused", ERROR_INVALID_NAME},
        {L"\\\\?\\/tmp/dv-refused", ERROR_INVALID_NAME},
        {L"\\\\.\\pipe\\dv-refused", ERROR_PATH_NOT_FOUND},
        {L"\\\\?\\GLOBALROOT\\dv-refused", ERROR_PATH_NOT_FOUND},
    };
    // CREATE_ALWAYS is the disposition that would make a file, so a refusal here shows that
    // nothing was created.
    for (const auto& c : cases)
        EXPECT_EQ(open(c.path, GENERIC_WRITE, CREATE_ALWAYS), "error " + std::to_string(c.error))
            << pal::text::toUtf8(c.path);
    // The old current folder is restored before the checks, so a failing expectation cannot leave
    // the process elsewhere.
    fs::current_path(before);
    EXPECT_TRUE(fs::is_empty(here));
    // This checks the host's own /tmp, outside the sandbox, for a file one of the refused names
    // could have made.
    EXPECT_FALSE(fs::exists("/tmp/dv-refused"));
    // A path rooted with one backslash is on the current drive, in the sandbox.
    ASSERT_TRUE(put(L"\\data\\rooted.txt", "rooted"));
    // Drive C maps to the drive_c folder under the sandbox root.
    EXPECT_EQ(pal::test::readFile(root() / "drive_c/data/rooted.txt"), "rooted");
}

TEST_F(Files, ReadWriteSeekAndSize) {
    HANDLE h =
        CreateFileW(L"C:\\data\\x.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    // Ten bytes are written, leaving the position at 10.
    ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
    LARGE_INTEGER size{}, pos{}, distance{};
    ASSERT_TRUE(GetFileSizeEx(h, &size));
    EXPECT_EQ(size.QuadPart, 10);
    // Four back from the end of the 10-byte file is position 6, so the next read returns the last
    // four bytes.
    distance.QuadPart = -4;
    ASSERT_TRUE(SetFilePointerEx(h, distance, &pos, FILE_END));
    EXPECT_EQ(pos.QuadPart, 6);
    char buffer[16] = {};
    ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));
    EXPECT_EQ(std::string(buffer, n), "6789");
    ASSERT_TRUE(ReadFile(h, buffer, sizeof buffer, &n, nullptr));
    EXPECT_EQ(n, 0u) << "the end of a file is a successful read of nothing";
    distance.QuadPart = -100;
    // From position 10, moving by -100 would land before the start; the call fails with
    // ERROR_NEGATIVE_SEEK rather than clamping to 0.
    EXPECT_FALSE(SetFilePointerEx(h, distance, &pos, FILE_CURRENT));
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    distance.QuadPart = 3;
    ASSERT_TRUE(SetFilePointerEx(h, distance, nullptr, FILE_BEGIN));
    // With the position at 3, the file is cut to its first three bytes.
    ASSERT_TRUE(SetEndOfFile(h));
    ASSERT_TRUE(FlushFileBuffers(h));
    ASSERT_TRUE(GetFileSizeEx(h, &size));
    EXPECT_EQ(size.QuadPart, 3);
    FILETIME created{}, written{};
    ASSERT_TRUE(GetFileTime(h, &created, nullptr, &written));
    // A nonzero high word shows that a real write time was filled in, not left at zero.
    EXPECT_NE(written.dwHighDateTime, 0u);
    EXPECT_EQ(GetFileType(h), FILE_TYPE_DISK);
    CloseHandle(h);

    // A handle opened for reading only refuses writes and truncation with ERROR_ACCESS_DENIED.
    h = CreateFileW(L"C:\\data\\x.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(SetEndOfFile(h));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // A null buffer with a nonzero count is ERROR_NOACCESS, while a count of 0 succeeds without
    // any buffer.
    EXPECT_FALSE(ReadFile(h, nullptr, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_NOACCESS);
    EXPECT_TRUE(ReadFile(h, nullptr, 0, &n, nullptr)) << "nothing to read needs no buffer";
    CloseHandle(h);
    // A handle opened for writing only refuses reads; a null source buffer for a write is
    // ERROR_NOACCESS.
    h = CreateFileW(L"C:\\data\\x.bin", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_FALSE(ReadFile(h, buffer, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(WriteFile(h, nullptr, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_NOACCESS);
    CloseHandle(h);
    // h was closed on the line above, so it is no longer a valid handle.
    EXPECT_FALSE(ReadFile(h, buffer, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(Files, ReadOnlyFilesRefuseWritesEvenToAnAdministrator) {
    ASSERT_TRUE(put(L"C:\\data\\locked.txt", "keep"));
    ASSERT_TRUE(SetFileAttributesW(L"C:\\data\\locked.txt", FILE_ATTRIBUTE_READONLY));
    // The attributes must equal READONLY alone; FILE_ATTRIBUTE_NORMAL is not added to it.
    EXPECT_EQ(GetFileAttributesW(L"C:\\data\\locked.txt"), FILE_ATTRIBUTE_READONLY);
    // Error 5 is ERROR_ACCESS_DENIED. CREATE_ALWAYS is refused as well, even when only read access
    // is asked for.
    EXPECT_EQ(open(L"C:\\data\\locked.txt", GENERIC_WRITE, OPEN_EXISTING), "error 5");
    EXPECT_EQ(open(L"C:\\data\\locked.txt", GENERIC_READ, CREATE_ALWAYS), "error 5");
    EXPECT_FALSE(DeleteFileW(L"C:\\data\\locked.txt"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    ASSERT_TRUE(put(L"C:\\data\\other.txt", "other"));
    // Copying onto the file, deleting it and moving onto it all leave its contents untouched.
    EXPECT_FALSE(CopyFileW(L"C:\\data\\other.txt", L"C:\\data\\locked.txt", FALSE));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(MoveFileExW(L"C:\\data\\other.txt", L"C:\\data\\locked.txt", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(get(L"C:\\data\\locked.txt"), "keep");
    ASSERT_TRUE(SetFileAttributesW(L"C:\\data\\locked.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFileW(L"C:\\data\\locked.txt"));
    // Once the file is deleted, changing its attributes fails with ERROR_FILE_NOT_FOUND.
    EXPECT_FALSE(SetFileAttributesW(L"C:\\data\\locked.txt", FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(Files, FoldersAndTheirErrors) {
    EXPECT_FALSE(CreateDirectoryW(L"C:\\data", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectoryW(L"C:\\none\\sub", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // A trailing backslash on the new folder's name is accepted.
    ASSERT_TRUE(CreateDirectoryW(L"C:\\data\\sub\\", nullptr));
    ASSERT_TRUE(put(L"C:\\data\\sub\\f.txt", "f"));
    EXPECT_FALSE(RemoveDirectoryW(L"C:\\data\\sub"));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
    // Removing a file as a folder gives ERROR_DIRECTORY, while deleting a folder as a file gives
    // ERROR_ACCESS_DENIED.
    EXPECT_FALSE(RemoveDirectoryW(L"C:\\data\\sub\\f.txt"));
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
    EXPECT_FALSE(DeleteFileW(L"C:\\data\\sub"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // A missing name in an existing folder is ERROR_FILE_NOT_FOUND; a missing folder on the way is
    // ERROR_PATH_NOT_FOUND.
    EXPECT_FALSE(DeleteFileW(L"C:\\data\\sub\\g.txt"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(DeleteFileW(L"C:\\data\\nosub\\g.txt"));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_TRUE(DeleteFileW(L"C:\\data\\sub\\f.txt"));
    EXPECT_TRUE(RemoveDirectoryW(L"C:\\data\\sub"));
    // A folder that is already gone reports ERROR_FILE_NOT_FOUND, not ERROR_PATH_NOT_FOUND.
    EXPECT_FALSE(RemoveDirectoryW(L"C:\\data\\sub"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(Files, FindMatchesWildcardsWithoutCaseInNameOrder) {
    for (const wchar_t* f : {L"C:\\data\\b.TXT", L"C:\\data\\a.txt", L"C:\\data\\c.doc", L"C:\\data\\noext"})
        ASSERT_TRUE(put(f, "12345"));
    ASSERT_TRUE(CreateDirectoryW(L"C:\\data\\Dir", nullptr));
    // Collects matches in the order returned, with "/" appended to folder names. Every file must
    // show its 5-byte size. A failed first match returns a single entry "error N".
    auto find = [](const wchar_t* pattern) {
        std::vector<std::string> names;
        WIN32_FIND_DATAW d;
        HANDLE h = FindFirstFileW(pattern, &d);
        if (h == INVALID_HANDLE_VALUE)
            return std::vector<std::string>{"error " + std::to_string(GetLastError())};
        do {
            std::string n = pal::text::toUtf8(d.cFileName);
            if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                n += "/";
            else
                EXPECT_EQ(d.nFileSizeLow, 5u);
            names.push_back(n);
        } while (FindNextFileW(h, &d));
        // The enumeration must end because it ran out of names, not because of another error.
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(h));
        return names;
    };
    using V = std::vector<std::string>;
    // Matching ignores case, so *.txt finds b.TXT, and names are returned in case-insensitive
    // order.
    EXPECT_EQ(find(L"C:\\data\\*.txt"), (V{"a.txt", "b.TXT"}));
    // The dot entries come first, and Dir sorts between c.doc and noext because case is ignored.
    EXPECT_EQ(find(L"C:\\data\\*"), (V{"./", "../", "a.txt", "b.TXT", "c.doc", "Dir/", "noext"}));
    // Forward slashes work like backslashes, and *.* also matches a name with no extension.
    EXPECT_EQ(find(L"C:/data/*.*"), find(L"C:\\data\\*"));
    EXPECT_EQ(find(L"C:\\data\\?.DOC"), (V{"c.doc"}));
    // A name without wildcards matches the folder whatever its case, and the name is returned as
    // stored.
    EXPECT_EQ(find(L"C:\\data\\dir"), (V{"Dir/"}));
    // Error 2 is ERROR_FILE_NOT_FOUND, for no match in an existing folder. Error 3 is
    // ERROR_PATH_NOT_FOUND, for a folder that does not exist.
    EXPECT_EQ(find(L"C:\\data\\*.xls"), (V{"error 2"}));
    EXPECT_EQ(find(L"C:\\none\\*"), (V{"error 3"}));
    const auto rootNames = find(L"C:\\*");
    EXPECT_EQ(std::count(rootNames.begin(), rootNames.end(), "data/"), 1);
    EXPECT_EQ(std::count(rootNames.begin(), rootNames.end(), "./"), 0) << "a drive's root has no dot entries";
}

// A walk through folders must not leave the folder it was given through a link in it.
TEST_F(Files, FindMarksSymbolicLinksAsReparsePoints) {
    ASSERT_TRUE(CreateDirectoryW(L"C:\\elsewhere", nullptr));
    ASSERT_TRUE(put(L"C:\\elsewhere\\kept.xml", "kept"));
    const fs::path data = root() / "drive_c" / "data";
    // The links are made directly on the host file system inside drive_c, pointing to targets in
    // the sandbox.
    fs::create_directory_symlink(root() / "drive_c" / "elsewhere", data / "folder link");
    fs::create_symlink(root() / "drive_c" / "elsewhere" / "kept.xml", data / "file link.xml");
    ASSERT_TRUE(put(L"C:\\data\\plain.xml", "plain"));
    struct Case {
        const wchar_t* pattern;
        DWORD attributes;
    };
    // A link to a folder carries both the directory and reparse-point bits. A link to a file
    // carries only the reparse-point bit. The link's target folder carries only the directory bit.
    const Case cases[] = {
        {L"C:\\data\\folder link", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT},
        {L"C:\\data\\file link.xml", FILE_ATTRIBUTE_REPARSE_POINT},
        {L"C:\\data\\plain.xml", FILE_ATTRIBUTE_NORMAL},
        {L"C:\\elsewhere", FILE_ATTRIBUTE_DIRECTORY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(pal::text::toUtf8(c.pattern));
        WIN32_FIND_DATAW d;
        HANDLE h = FindFirstFileW(c.pattern, &d);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        // The attributes are compared for equality, so no other bit may be set.
        EXPECT_EQ(d.dwFileAttributes, c.attributes);
        FindClose(h);
    }
}

TEST_F(Files, CopyMoveAndTemporaryNames) {
    ASSERT_TRUE(put(L"C:\\data\\a.txt", "first"));
    ASSERT_TRUE(put(L"C:\\data\\b.txt", "second"));
    // With the fail-if-exists flag set, the copy is refused with ERROR_FILE_EXISTS and the target
    // keeps its contents.
    EXPECT_FALSE(CopyFileW(L"C:\\data\\a.txt", L"C:\\data\\b.txt", TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(get(L"C:\\data\\b.txt"), "second");
    EXPECT_TRUE(CopyFileW(L"C:\\data\\a.txt", L"C:\\data\\b.txt", FALSE));
    EXPECT_EQ(get(L"C:\\data\\b.txt"), "first");
    EXPECT_FALSE(CopyFileW(L"C:\\data\\none.txt", L"C:\\data\\c.txt", FALSE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(CopyFileW(L"C:\\data\\a.txt", L"C:\\nofolder\\c.txt", FALSE));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    // A move without the replace flag fails with ERROR_ALREADY_EXISTS, a different code from the
    // copy's above.
    EXPECT_FALSE(MoveFileExW(L"C:\\data\\a.txt", L"C:\\data\\b.txt", 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // The failed move left a.txt in place; this write gives it new contents before the replacing
    // move.
    ASSERT_TRUE(put(L"C:\\data\\a.txt", "third"));
    EXPECT_TRUE(MoveFileExW(L"C:\\data\\a.txt", L"C:\\data\\b.txt",
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(get(L"C:\\data\\b.txt"), "third");
    EXPECT_EQ(get(L"C:\\data\\a.txt"), "<missing>");
    // A folder is renamed together with everything in it.
    EXPECT_TRUE(MoveFileW(L"C:\\data", L"C:\\moved"));
    EXPECT_EQ(get(L"C:\\moved\\b.txt"), "third");
    // Nothing of a copy is left beside its target.
    std::set<std::string> left;
    // The listing is taken before any temporary names are made, so b.txt must be the only file
    // left.
    for (const auto& e : fs::directory_iterator(root() / "drive_c" / "moved"))
        left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"b.txt"}));

    wchar_t first[MAX_PATH], second[MAX_PATH], named[MAX_PATH];
    // With a number of 0, a unique name is chosen and the file is created. Only the prefix's first
    // three characters are used, and the name ends in .TMP.
    const UINT n1 = GetTempFileNameW(L"C:\\moved", L"DVtmp", 0, first);
    // A trailing backslash on the folder is accepted too, and the second call must not reuse the
    // first name.
    const UINT n2 = GetTempFileNameW(L"C:\\moved\\", L"DV", 0, second);
    ASSERT_NE(n1, 0u);
    ASSERT_NE(n2, 0u);
    EXPECT_STRNE(first, second);
    EXPECT_EQ(std::wstring(first).rfind(L"C:\\moved\\DVt", 0), 0u) << "three characters of the prefix";
    EXPECT_EQ(std::wstring(first).substr(std::wcslen(first) - 4), L".TMP");
    EXPECT_NE(GetFileAttributesW(first), INVALID_FILE_ATTRIBUTES) << "a new name is created";
    // A given number is returned as is and written in hex into the name, here x1AB.TMP, and no
    // file is created.
    EXPECT_EQ(GetTempFileNameW(L"C:\\moved", L"x", 0x1AB, named), 0x1ABu);
    EXPECT_STREQ(named, L"C:\\moved\\x1AB.TMP");
    EXPECT_EQ(GetFileAttributesW(named), INVALID_FILE_ATTRIBUTES) << "a given number creates nothing";
    // A folder that does not exist makes the call return 0 with ERROR_DIRECTORY.
    EXPECT_EQ(GetTempFileNameW(L"C:\\nowhere", L"x", 0, named), 0u);
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);

    ASSERT_TRUE(CreateDirectoryW(L"C:\\moved\\folder", nullptr));
    // The replace flag does not let a folder take a file's place; the file keeps its contents.
    EXPECT_FALSE(MoveFileExW(L"C:\\moved\\folder", L"C:\\moved\\b.txt", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << "a folder does not replace a file";
    EXPECT_EQ(get(L"C:\\moved\\b.txt"), "third");
}

} // namespace
