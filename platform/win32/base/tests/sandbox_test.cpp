/*
 * Tests the sandbox that maps a Windows-style machine onto a host folder. It covers where the root
 * and run folder come from, how drive, share, long-path and device names map to host paths and
 * back, which system and user folders are made and with which modes, and how a start sweeps what
 * dead processes left, both sockets and temporaries. It also covers how Win32 calls for the module
 * name, the environment, ticks and virtual memory behave inside the sandbox. Tests that change
 * DV_PAL_ROOT, USER, PATH, the umask or the current folder set them back and call
 * pal::sandbox::reset, so later tests see the fixture's root again.
 */
#include "pal/test/sandbox_test.h"
#include "pal/clock.h"
#include "pal/journal.h"
#include "pal/path.h"
#include "pal/sandbox.h"
#include "pal/test/unusable_roots.h"
#include "pal/text.h"
#include "win/base.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Adds nothing to SandboxTest; it only names the suite.
class Sandbox : public pal::test::SandboxTest {};

// The system folder holds the platform's own system libraries, copied from the program folder,
// from the moment it is made; one made before gets them once. A library taken out stays out.
TEST_F(Sandbox, TheSystemFolderHoldsThePlatformsLibraries) {
    // The library is copied from the program folder, so the test can only run where it was built.
    const fs::path built = binDir() / "mapi32.so";
    if (!fs::exists(built))
        GTEST_SKIP() << "the mail library is not built";
    const std::string library = pal::test::readFile(built);
    // Runs once with no System32 folder and once with an empty one that already exists.
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "a folder made before" : "a new folder");
        const fs::path folder = root() / "drive_c" / "Windows" / "System32";
        fs::remove_all(folder);
        if (older)
            fs::create_directories(folder);
        // Asking for the system folder creates it if needed and copies the libraries in.
        EXPECT_EQ(pal::folders::system(), folder);
        EXPECT_EQ(pal::test::readFile(folder / "mapi32.so"), library);
        fs::remove(folder / "mapi32.so");
        // A second call must not copy the removed library back.
        pal::folders::system();
        EXPECT_FALSE(fs::exists(folder / "mapi32.so")) << "taken out, it stays out";
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder.parent_path()))
            names.push_back(e.path().filename().string());
        // The whole listing of the Windows folder is compared, so any entry beside System32 fails
        // the check.
        EXPECT_EQ(names, std::vector<std::string>{"System32"}) << "no half-made folder is left";
    }
}

TEST_F(Sandbox, RootComesFromTheEnvironment) {
    // root() is the fixture's folder, which the sandbox reads from the environment, and the run
    // folder is created beneath it.
    EXPECT_EQ(pal::sandbox::root(), root());
    EXPECT_EQ(pal::sandbox::runDir(), root() / "run");
    EXPECT_TRUE(fs::is_directory(root() / "run"));
}

TEST_F(Sandbox, ARootThatCannotBeMadeStopsTheProgramWithTheReason) {
    const char* user = std::getenv("USER");
    // USER is saved so it can be set back after each case that changes it.
    const std::optional<std::string> ownUser = user ? std::optional<std::string>(user) : std::nullopt;
    // Each case gives a name, a root and environment settings under which making a sandbox folder
    // fails.
    for (const auto& c : pal::test::unusableRoots(root() / "scratch")) {
        ::setenv("DV_PAL_ROOT", c.root.c_str(), 1);
        for (const auto& [name, value] : c.environment)
            ::setenv(name.c_str(), value->c_str(), 1);
        // reset drops the cached root, so prepare reads DV_PAL_ROOT again.
        pal::sandbox::reset();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(pal::sandbox::prepare("prog")) << c.name;
        const std::string said = testing::internal::GetCapturedStderr();
        // prepare returns false and prints a message that starts with the program name it was
        // given.
        EXPECT_EQ(said.rfind("prog: cannot create the ", 0), 0u) << c.name << ": " << said;
        EXPECT_NE(said.find("folder '"), std::string::npos) << c.name << ": " << said;
        if (ownUser)
            ::setenv("USER", ownUser->c_str(), 1);
        else
            ::unsetenv("USER");
    }
    ::setenv("DV_PAL_ROOT", root().c_str(), 1);
    // With the fixture's root back in place, preparation succeeds again, which shows the failed
    // cases left nothing that blocks it.
    pal::sandbox::reset();
    EXPECT_TRUE(pal::sandbox::prepare("prog"));
}

// A socket bound at `path`, listening or not; -1 when it cannot be made.
int boundSocket(const fs::path& path, bool listening) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most sun_path's size minus one bytes are copied; the zero-initialised address keeps the
    // copy terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // listen is called only when asked for, so a socket can be bound without listening.
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        (listening && ::listen(fd, 4) != 0))
        return -1;
    return fd;
}

// A start sweeps the sockets that processes which did not end cleanly left in the run folder, and
// only those: the sockets of live processes and anything that is no socket stay.
TEST_F(Sandbox, AStartSweepsTheSocketsOfProcessesThatAreGone) {
    const fs::path run = pal::sandbox::runDir();
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0); // a process id nobody holds now
    const std::string gone = std::to_string(child), alive = std::to_string(::getpid());
    struct Case {
        std::string name;
        bool socket;
        bool listening;
        bool stays;
    };
    // com-{live} listens and stays, and com-{nobody} is bound but not listening, so it goes. The
    // drop- and .new- names carry a pid and go only when that pid is gone, and a regular file with
    // a socket-like name stays.
    const Case cases[] = {
        {"com-{live}", true, true, true},
        {"com-{nobody}", true, false, false},
        {"drop-" + gone, true, true, false},
        {"drop-" + alive, true, true, true},
        {".new-" + gone + "-0-com-{x}", true, false, false},
        {".new-" + alive + "-0-com-{y}", true, false, true},
        {"com-{a-file}", false, false, true},
    };
    std::vector<int> open;
    for (const Case& c : cases) {
        if (c.socket) {
            const int fd = boundSocket(run / c.name, c.listening);
            ASSERT_GE(fd, 0) << c.name;
            open.push_back(fd);
        } else {
            std::ofstream(run / c.name) << "not a socket";
        }
    }
    // A process that ended leaves its bound socket behind; only its descriptor goes.
    ::close(open[2]);
    // The sweep happens inside prepare, so every row's fate is decided by this one call.
    EXPECT_TRUE(pal::sandbox::prepare("prog"));
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(run / c.name), c.stays) << c.name;
    for (int fd : open)
        ::close(fd);
}

// Temporary files go with the process that made them: at its end, or at the next start when it
// was killed. Files outside the temporary folder and those of live processes stay.
TEST_F(Sandbox, TemporaryFilesGoWithTheProcessThatMadeThem) {
    const fs::path temp = pal::folders::temp();
    const fs::path outside = pal::folders::documents() / "kept.TMP";
    struct Case {
        const char* name;
        bool endsCleanly;
        bool staysUntilNextStart;
    };
    const Case cases[] = {
        {"clean.TMP", true, false},
        {"killed.TMP", false, true},
    };
    for (const Case& c : cases) {
        std::ofstream(temp / c.name) << "data";
        std::ofstream(outside) << "data";
        // Flushes the stdio buffers before fork, so the child's std::exit does not write the same
        // buffered data a second time.
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            // The child claims both files; the one outside the temporary folder must survive every
            // kind of end.
            pal::sandbox::ownTemporary(temp / c.name);
            pal::sandbox::ownTemporary(outside);
            // std::exit runs the exit handlers, which remove the owned temporary, while _exit
            // skips them, as a killed process would.
            if (c.endsCleanly)
                std::exit(0);
            ::_exit(0);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << c.name;
        // After a clean end the file is already gone; after _exit it is still there until the next
        // start.
        EXPECT_EQ(fs::exists(temp / c.name), c.staysUntilNextStart) << c.name;
        EXPECT_TRUE(pal::sandbox::prepare("prog"));
        EXPECT_FALSE(fs::exists(temp / c.name)) << c.name;
        // No temp-<pid> entry for the child is left in the run folder once the start has swept it.
        EXPECT_FALSE(fs::exists(pal::sandbox::runDir() / ("temp-" + std::to_string(child)))) << c.name;
        EXPECT_TRUE(fs::exists(outside)) << c.name;
    }
    // This process is alive: a start by another process leaves its files.
    std::ofstream(temp / "mine.TMP") << "data";
    // Owned by this live process, so a start leaves it in place.
    pal::sandbox::ownTemporary(temp / "mine.TMP");
    EXPECT_TRUE(pal::sandbox::prepare("prog"));
    EXPECT_TRUE(fs::exists(temp / "mine.TMP"));
}

TEST_F(Sandbox, ARelativeRootIsMadeAbsoluteForChildren) {
    const fs::path before = fs::current_path();
    // The relative root is resolved against the current folder, which is root() here, at the first
    // root() call after reset.
    fs::current_path(root());
    ::setenv("DV_PAL_ROOT", "relative/root", 1);
    pal::sandbox::reset();
    const fs::path made = pal::sandbox::root();
    fs::current_path(before);
    EXPECT_EQ(made, root() / "relative" / "root");
    // The variable is rewritten to the absolute path, so a child started from another folder finds
    // the same root.
    EXPECT_EQ(std::string(std::getenv("DV_PAL_ROOT")), made.string());
    ::setenv("DV_PAL_ROOT", root().c_str(), 1);
    pal::sandbox::reset();
}

TEST_F(Sandbox, PrivateFoldersAndTheJournalAreTheUsersAlone) {
    // Under umask 0 the default modes would be wide open, so the 0700 and 0600 checks show that
    // the code sets the modes itself.
    const mode_t old = ::umask(0); // what is private must not depend on the umask
    ::setenv("DV_PAL_ROOT", (root() / "fresh").c_str(), 1);
    // A fresh root means every folder in the table is created during this test.
    pal::sandbox::reset();
    const fs::path r = pal::sandbox::root();
    // Recording one entry makes journal.log exist.
    pal::journal::record("test.private", {});
    // roamingAppData's parent's parent is the user's own folder under Users.
    const struct {
        fs::path path;
        unsigned mode;
    } cases[] = {
        {r, 0700},
        {pal::sandbox::runDir(), 0700},
        {pal::folders::roamingAppData().parent_path().parent_path(), 0700},
        {pal::folders::roamingAppData(), 0700},
        {pal::folders::localAppData(), 0700},
        {pal::folders::documents(), 0700},
        {pal::folders::temp(), 0700},
        {r / "journal.log", 0600},
    };
    for (const auto& c : cases) {
        struct stat st {};
        ASSERT_EQ(::stat(c.path.c_str(), &st), 0) << c.path;
        EXPECT_EQ(st.st_mode & 07777, c.mode) << c.path;
    }
    ::umask(old);
    ::setenv("DV_PAL_ROOT", root().c_str(), 1);
    pal::sandbox::reset();
}

TEST_F(Sandbox, UserNamesThatWouldLeaveUsersGiveWayToAFixedName) {
    const char* saved = std::getenv("USER");
    const std::string keep = saved ? saved : "";
    // A name that is empty, is ".", ".." or "...", or contains a slash, backslash, colon or tab,
    // becomes "user"; other names, non-Latin ones included, are used as they are.
    const struct {
        const char* user;
        const char* folder;
    } cases[] = {
        {"alice", "alice"}, {"Анна", "Анна"}, {"../../../../../tmp/out", "user"},
        {"/etc", "user"},   {"a/b", "user"},  {"a\\b", "user"},
        {".", "user"},      {"..", "user"},   {"...", "user"},
        {"C:", "user"},     {"x\ty", "user"}, {"", "user"},
    };
    const fs::path users = root() / "drive_c" / "Users";
    for (const auto& c : cases) {
        ::setenv("USER", c.user, 1);
        const fs::path expected = users / c.folder;
        EXPECT_EQ(pal::folders::roamingAppData(), expected / "AppData" / "Roaming") << c.user;
        EXPECT_EQ(pal::folders::localAppData(), expected / "AppData" / "Local") << c.user;
        EXPECT_EQ(pal::folders::documents(), expected / "Documents") << c.user;
        EXPECT_EQ(pal::folders::temp(), expected / "AppData" / "Local" / "Temp") << c.user;
    }
    if (saved)
        ::setenv("USER", keep.c_str(), 1);
    else
        ::unsetenv("USER");
    // The traversal name must not have created anything outside the root.
    EXPECT_FALSE(fs::exists(root().parent_path() / "tmp" / "out"));
}

TEST_F(Sandbox, PathsMapByThePlatformRules) {
    // Drive letters map to root/drive_ plus the lowercase letter, and shares map to
    // root/unc/server/share. The long-path and device prefixes are dropped first, while host
    // absolute paths starting with a slash, and relative paths, pass through with their separators
    // turned.
    const struct {
        const wchar_t* in;
        fs::path expected;
    } cases[] = {
        {L"C:\\Program Files\\Dravik\\app.ini", root() / "drive_c/Program Files/Dravik/app.ini"},
        {L"c:/x/y", root() / "drive_c/x/y"},
        {L"D:\\", root() / "drive_d"},
        {L"/usr/share/x", "/usr/share/x"},
        {L"relative\\sub\\f.txt", "relative/sub/f.txt"},
        {L"\\\\server\\share\\f", root() / "unc/server/share/f"},
        {L"\\\\?\\C:\\long", root() / "drive_c/long"},
        // ".." stops at the drive's or the share's root, so no path leaves the sandbox.
        {L"C:\\..\\..\\etc\\passwd", root() / "drive_c/etc/passwd"},
        {L"C:\\a\\.\\missing\\..\\b", root() / "drive_c/a/b"},
        {L"\\\\server\\share\\..\\..\\x", root() / "unc/server/share/x"},
        {L"\\\\?\\UNC\\server\\share\\f", root() / "unc/server/share/f"},
        {L"\\\\?\\unc\\server\\share\\f", root() / "unc/server/share/f"},
        {L"\\\\.\\Unc\\server\\share", root() / "unc/server/share"},
        {L"\\\\.\\C:\\x", root() / "drive_c/x"},
        // One leading backslash is the root of the current drive; a leading slash is the host's.
        {L"\\tmp\\x", root() / "drive_c/tmp/x"},
        {L"\\..\\..\\etc", root() / "drive_c/etc"},
        {L"/tmp/x", "/tmp/x"},
    };
    // Both sides are normalised lexically, so trailing slashes and "." parts do not decide the
    // comparison.
    for (const auto& c : cases)
        EXPECT_EQ(pal::path::toNative(c.in).lexically_normal(), c.expected.lexically_normal()) << c.expected;
    EXPECT_EQ(pal::path::fromNative(root() / "drive_c" / "Users" / "a.txt"), L"C:\\Users\\a.txt");
    EXPECT_EQ(pal::path::fromNative("/etc/hosts"), L"/etc/hosts");
    EXPECT_EQ(pal::path::toNative(L"C:\\dir\\"), root() / "drive_c/dir/");
    // A neighbour of a drive folder is not a drive.
    EXPECT_EQ(pal::path::fromNative(root() / "drive_cx" / "a"),
              pal::text::fromUtf8((root() / "drive_cx/a").string()));
    EXPECT_TRUE(pal::path::isAbsolute(L"C:\\x"));
    EXPECT_TRUE(pal::path::isAbsolute(L"/x"));
    EXPECT_FALSE(pal::path::isAbsolute(L"x\\y"));
    // "C:x" is relative to drive C's current folder, so it is not absolute.
    EXPECT_FALSE(pal::path::isAbsolute(L"C:x"));
}

// The program's own folder lies outside the sandbox and goes by the drive path of an installed
// program's, both ways; its neighbours, other drives and ".." out of it stay in the sandbox.
TEST_F(Sandbox, TheProgramFolderGoesByItsDrivePathBothWays) {
    const fs::path program = pal::folders::programDir();
    ASSERT_FALSE(program.empty());
    const struct {
        const wchar_t* in;
        fs::path expected;
    } cases[] = {
        {L"C:\\Program Files\\DravikCad", program},
        {L"C:\\Program Files\\DravikCad\\Images\\a.svg", program / "Images/a.svg"},
        {L"c:/program files/dravikcad/x", program / "x"},
        {L"\\\\?\\C:\\Program Files\\DravikCad\\x", program / "x"},
        {L"C:\\Program Files\\Other\\..\\DravikCad\\x", program / "x"},
        {L"C:\\Program Files\\DravikCad\\..\\Other", root() / "drive_c/Program Files/Other"},
        {L"C:\\Program Files\\DravikCad\\..\\..\\..\\etc", root() / "drive_c/etc"},
        {L"C:\\Program Files\\DravikCadX\\a", root() / "drive_c/Program Files/DravikCadX/a"},
        {L"C:\\Program Files", root() / "drive_c/Program Files"},
        {L"D:\\Program Files\\DravikCad\\x", root() / "drive_d/Program Files/DravikCad/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pal::path::toNative(c.in).lexically_normal(), c.expected.lexically_normal())
            << pal::text::toUtf8(c.in);
    EXPECT_EQ(pal::path::fromNative(program), L"C:\\Program Files\\DravikCad");
    EXPECT_EQ(pal::path::fromNative(program / "Images" / "a.svg"),
              L"C:\\Program Files\\DravikCad\\Images\\a.svg");
    // A neighbour of the program folder is a host path still.
    const fs::path neighbour = program.string() + "x";
    EXPECT_EQ(pal::path::fromNative(neighbour / "a"), pal::text::fromUtf8((neighbour / "a").string()));
    wchar_t buffer[4096];
    ASSERT_GT(GetModuleFileNameW(nullptr, buffer, 4096), 0u);
    // The running binary is reported under the program's drive path, not under its host path.
    EXPECT_STREQ(buffer, L"C:\\Program Files\\DravikCad\\dvpal_base_tests");
}

TEST_F(Sandbox, RootedPathsFollowTheCurrentDrive) {
    const fs::path before = fs::current_path();
    // drive(L'D') is the host folder of D:, so with it as the current folder, a path that starts
    // with one backslash maps onto drive D.
    fs::current_path(pal::sandbox::drive(L'D'));
    const fs::path mapped = pal::path::toNative(L"\\tmp\\x");
    fs::current_path(before);
    EXPECT_EQ(mapped, root() / "drive_d/tmp/x");
}

// After the long-path and device prefixes only drive paths and shares are known; the rest is
// refused, never read as a file relative to the current folder.
TEST_F(Sandbox, NamesThePlatformRefusesFailWithItsErrors) {
    // ERROR_INVALID_NAME is for a name that is empty or starts with a separator after the prefix,
    // or a share lacking a server or share name. ERROR_PATH_NOT_FOUND is for other names after a
    // prefix that are neither a drive nor a share.
    const struct {
        const wchar_t* in;
        DWORD error;
    } cases[] = {
        {L"\\\\?\\\\tmp\\x", ERROR_INVALID_NAME},
        {L"\\\\?\\/tmp/x", ERROR_INVALID_NAME},
        {L"\\\\?\\", ERROR_INVALID_NAME},
        {L"\\\\.\\pipe\\dravik", ERROR_PATH_NOT_FOUND},
        {L"\\\\?\\GLOBALROOT\\Device\\x", ERROR_PATH_NOT_FOUND},
        {L"\\\\?\\unc", ERROR_PATH_NOT_FOUND},
        {L"\\\\?\\tmp\\x", ERROR_PATH_NOT_FOUND},
        {L"\\\\?\\UNC\\", ERROR_INVALID_NAME},
        {L"\\\\?\\UNC\\server", ERROR_INVALID_NAME},
        {L"\\\\?\\UNC\\..\\..\\x", ERROR_INVALID_NAME},
        {L"\\\\server", ERROR_INVALID_NAME},
        {L"\\\\server\\\\x", ERROR_INVALID_NAME},
    };
    // Each name must fail both in toNative, which returns an empty path and sets the error, and in
    // GetFileAttributesW, which sets the same code as the last error.
    for (const auto& c : cases) {
        const std::string shown = pal::text::toUtf8(c.in);
        std::uint32_t error = 0;
        EXPECT_EQ(pal::path::toNative(c.in, error), fs::path()) << shown;
        EXPECT_EQ(error, c.error) << shown;
        EXPECT_EQ(GetFileAttributesW(c.in), INVALID_FILE_ATTRIBUTES) << shown;
        EXPECT_EQ(GetLastError(), c.error) << shown;
    }
}

TEST_F(Sandbox, KnownFoldersLiveInsideTheSandbox) {
    wchar_t path[MAX_PATH];
    for (int folder : {CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_COMMON_APPDATA, CSIDL_PERSONAL}) {
        ASSERT_EQ(SHGetFolderPathW(nullptr, folder, nullptr, 0, path), S_OK);
        EXPECT_EQ(std::wstring(path).rfind(L"C:\\", 0), 0u) << path;
        EXPECT_TRUE(fs::is_directory(pal::path::toNative(path)));
    }
    // A folder id the sandbox does not know is refused with E_INVALIDARG.
    EXPECT_EQ(SHGetFolderPathW(nullptr, 0x7777, nullptr, 0, path), E_INVALIDARG);
    // C:\Windows\System32 does not exist before anything asks for it; the path GetSystemDirectoryW
    // returns is a directory once the call has been made.
    EXPECT_EQ(GetFileAttributesW(L"C:\\Windows\\System32"), INVALID_FILE_ATTRIBUTES);
    ASSERT_GT(GetSystemDirectoryW(path, MAX_PATH), 0u);
    EXPECT_EQ(GetFileAttributesW(path) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(Sandbox, ProgramFileAndEnvironment) {
    wchar_t buffer[4096];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, 4096);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(std::wstring(buffer).substr(std::wstring(buffer).rfind(L'\\') + 1), L"dvpal_base_tests");
    wchar_t small[4];
    // With a 4-character buffer, the name is cut to 3 characters and a terminator, and the call
    // returns the buffer size and sets ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 4), 4u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(small[3], L'\0');

    ASSERT_TRUE(SetEnvironmentVariableW(L"DV_TEST_VAR", L"\u0416value"));
    EXPECT_EQ(GetEnvironmentVariableW(L"DV_TEST_VAR", small, 4), 7u); // size needed with terminator
    // On success the call returns the length without the terminator: the one wide letter plus
    // five, 6 in all.
    EXPECT_EQ(GetEnvironmentVariableW(L"DV_TEST_VAR", buffer, 4096), 6u);
    EXPECT_STREQ(buffer, L"\u0416value");
    // A reference to an unset variable is kept as written; 6 + 1 + 11 characters plus the
    // terminator make 19.
    EXPECT_EQ(ExpandEnvironmentStringsW(L"%DV_TEST_VAR%\\%NOT_SET_X%", buffer, 4096), 19u);
    EXPECT_STREQ(buffer, L"\u0416value\\%NOT_SET_X%");
    ASSERT_TRUE(SetEnvironmentVariableW(L"DV_TEST_VAR", nullptr));
    EXPECT_EQ(GetEnvironmentVariableW(L"DV_TEST_VAR", buffer, 4096), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);

    // The search path is a Windows list in the program and the host's list outside it.
    const char* hostPath = std::getenv("PATH");
    const std::string savedPath = hostPath ? hostPath : "";
    ::setenv("PATH", "/usr/bin:/bin", 1);
    // Reading PATH turns colons into semicolons, and "/usr/bin;/bin" is 13 characters.
    ASSERT_EQ(GetEnvironmentVariableW(L"PATH", buffer, 4096), 13u);
    EXPECT_STREQ(buffer, L"/usr/bin;/bin");
    // Setting PATH turns the semicolons back into colons for the host.
    ASSERT_TRUE(SetEnvironmentVariableW(L"PATH", (std::wstring(buffer) + L";/opt/help").c_str()));
    EXPECT_STREQ(std::getenv("PATH"), "/usr/bin:/bin:/opt/help");
    ::setenv("PATH", savedPath.c_str(), 1);
}

TEST_F(Sandbox, ManualClockMovesOnlyWhenAdvanced) {
    // Two reads in a row give the same value, since the manual clock moves only through advance.
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(GetTickCount64(), start);
    int heard = 0;
    // The listener runs once per advance; it is removed by its id so that it does not outlive
    // heard, which it captures by reference.
    const int id = pal::clock::addAdvanceListener([&] { ++heard; });
    advance(250);
    EXPECT_EQ(GetTickCount64(), start + 250);
    EXPECT_EQ(heard, 1);
    pal::clock::removeAdvanceListener(id);
}

// Whether /proc/self/maps has a mapping that holds `address`.
bool mapped(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::uintptr_t begin = 0, end = 0;
        char dash = 0;
        std::istringstream fields(line);
        // Each maps line starts with begin-end in hexadecimal; the range is half-open, so end
        // itself lies outside.
        if (fields >> std::hex >> begin >> dash >> end && at >= begin && at < end)
            return true;
    }
    return false;
}

// Large blocks start on a large page's boundary; all of a block is writable and goes at its
// release.
TEST_F(Sandbox, VirtualMemoryOfAnySizeIsWholeAndLargeBlocksAreAligned) {
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    // 1 MiB is below two large pages, so its alignment is not checked; 4 MiB and 6 MiB + 123 reach
    // two large pages and must start on a boundary.
    for (const SIZE_T size : {SIZE_T{1} << 20, SIZE_T{4} << 20, (SIZE_T{6} << 20) + 123}) {
        SCOPED_TRACE(size);
        auto* p = static_cast<char*>(VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        ASSERT_NE(p, nullptr);
        // Writing the first and last bytes shows that the whole requested size is usable, the odd
        // 123-byte tail included.
        p[0] = 1;
        p[size - 1] = 1;
        if (size >= 2 * kLargePage) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % kLargePage, 0u);
        }
        EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
        // After release, neither end of the block is mapped.
        EXPECT_FALSE(mapped(p));
        EXPECT_FALSE(mapped(p + size - 1));
    }
}

TEST_F(Sandbox, VirtualMemoryIsReleasedWithSizeZero) {
    void* p = VirtualAlloc(nullptr, 1 << 20, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    ASSERT_NE(p, nullptr);
    static_cast<char*>(p)[(1 << 20) - 1] = 1;
    // MEM_RELEASE needs a size of 0, so a nonzero size fails and leaves the block. The next call
    // then frees it, and a third finds nothing to free.
    EXPECT_FALSE(VirtualFree(p, 10, MEM_RELEASE));
    EXPECT_TRUE(VirtualFree(p, 0, MEM_RELEASE));
    EXPECT_FALSE(VirtualFree(p, 0, MEM_RELEASE));
}

} // namespace
