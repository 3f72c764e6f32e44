// DravikCad on a real X11 display runs a program command that waits for its program, and the
// program's automation server is told to quit while it waits: the wait ends, the quit reaches the
// program's own loop and DravikCad ends by its regular road, the command's call answered and the
// started program left running (it is the person's, not DravikCad's).
#include "x11_program_fixture.h"

#include "pal/test/unusable_roots.h"

#include <fcntl.h>
#include <sys/file.h>

namespace {

using namespace dvapp::test::x11;

constexpr DWORD kExternalApp = 2;
constexpr unsigned kCommandId = 37000;
const wchar_t* const kTool = L"C:\\Program Files\\My Tools\\tool";

class UserCommandQuitOnX11 : public ProgramOnX11 {
protected:
    void arrange() override {
        // The program the command starts, in a folder with blanks; it holds on while the lock is
        // held here.
        fs::create_directories(pal::path::toNative(L"C:\\Program Files\\My Tools"));
        fs::copy_file(binDir() / "dvribbon_user_program", pal::path::toNative(kTool));
        out_ = root() / "out";
        fs::create_directories(out_);
        const fs::path lock = root() / "hold.lock";
        std::ofstream(lock).put('h');
        hold_ = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(hold_, 0);
        ASSERT_EQ(::flock(hold_, LOCK_EX), 0);
        ::setenv("DVUP_DIR", out_.c_str(), 1);
        ::setenv("DVUP_HOLD", lock.c_str(), 1);

        // The person's one user command, as an earlier session saved it: the program, waited for.
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER,
                                  L"Software\\Dravik\\DRAVIK CAD 18.0\\UserCommands\\Command0", 0, nullptr, 0,
                                  KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const auto dword = [&](const wchar_t* name, DWORD value) {
            RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        };
        const auto text = [&](const wchar_t* name, const std::wstring& value) {
            RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        };
        dword(L"Type", kExternalApp);
        dword(L"ID", kCommandId);
        text(L"Prompt", L"Tool");
        text(L"App", kTool);
        text(L"Args", L"--report");
        dword(L"Wait", 1);
        RegCloseKey(key);
        HKEY section = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Dravik\\DRAVIK CAD 18.0\\UserCommands", 0,
                                KEY_WRITE, &section),
                  ERROR_SUCCESS);
        const DWORD count = 1;
        RegSetValueExW(section, L"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
        RegCloseKey(section);
    }
    void TearDown() override {
        if (client_ > 0) {
            kill(client_, SIGKILL);
            waitpid(client_, nullptr, 0);
        }
        if (hold_ >= 0) {
            ::flock(hold_, LOCK_UN);
            ::close(hold_);
        }
        ::unsetenv("DVUP_DIR");
        ::unsetenv("DVUP_HOLD");
        ProgramOnX11::TearDown();
    }

    // A client of the program's automation server running `args`, left to run on its own.
    pid_t startClient(const std::vector<std::string>& args) {
        const std::string client = (binDir() / "dvserver_client").string();
        const std::string err = (root() / "client.err").string();
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("DV_PAL_DISPLAY", "null", 1);
            const int file = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (file >= 0)
                ::dup2(file, 2);
            std::vector<char*> argv{const_cast<char*>(client.c_str())};
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(client.c_str(), argv.data());
            _exit(127);
        }
        return pid;
    }
    // The process running the program file, or 0.
    static pid_t processOf(const fs::path& program) {
        std::error_code error;
        const fs::path wanted = fs::canonical(program, error);
        for (const auto& entry : fs::directory_iterator("/proc", error)) {
            const std::string name = entry.path().filename().string();
            if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit))
                continue;
            std::error_code unreadable;
            if (fs::read_symlink(entry.path() / "exe", unreadable) == wanted)
                return static_cast<pid_t>(std::stol(name));
        }
        return 0;
    }
    // Running, not a process that has ended and waits to be reaped.
    static bool running(pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string pidText, command, state;
        return stat >> pidText >> command >> state && state != "Z";
    }
    // Whether the process has ended, with its status.
    static bool ended(pid_t pid, int& status) { return waitpid(pid, &status, WNOHANG) == pid; }

    fs::path out_;
    int hold_ = -1;
    pid_t client_ = 0;
};

TEST_F(UserCommandQuitOnX11, AQuitDuringAProgramCommandsWaitEndsDravikCadAndLeavesItsProgramRunning) {
    const Window main = started();
    ASSERT_NE(main, 0u);

    // The command runs as a menu or a button runs it: its id sent to the main frame.
    client_ = startClient({"--commands", std::to_string(kCommandId)});
    ASSERT_GT(client_, 0);
    // The command came back from the person's earlier session, and its program started.
    ASSERT_TRUE(eventually([&] { return fs::exists(out_ / "args.txt"); })) << "the program started";
    EXPECT_EQ(pal::test::readFile(out_ / "args.txt"), "--report\n");
    int status = 0;
    EXPECT_FALSE(ended(client_, status)) << "the command waits for its program";
    pid_t tool = 0;
    ASSERT_TRUE(eventually([&] { return (tool = processOf(pal::path::toNative(kTool))) > 0; }));

    const pal::test::ProgramEnding quit = pal::test::runProgram(
        binDir() / "dvserver_client", {"--quit"}, root() / "quit.err", {{"DV_PAL_DISPLAY", "null"}});
    EXPECT_EQ(quit.exitCode, 0) << quit.err;

    int programStatus = 0;
    ASSERT_TRUE(eventually([&] { return ended(pid_, programStatus); })) << "DravikCad ended";
    pid_ = 0;
    EXPECT_TRUE(WIFEXITED(programStatus));
    EXPECT_EQ(WEXITSTATUS(programStatus), 0);
    ASSERT_TRUE(eventually([&] { return ended(client_, status); })) << "the command's call was answered";
    client_ = 0;
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << pal::test::readFile(root() / "client.err");

    // The program is still there, DravikCad's no longer: it ends when it is let go.
    ASSERT_GT(tool, 0);
    EXPECT_EQ(::kill(tool, 0), 0) << "the program runs on";
    ::flock(hold_, LOCK_UN);
    EXPECT_TRUE(eventually([&] { return !running(tool); })) << "the program ended when let go";
}

} // namespace
