// User commands that start real programs: a program in a folder with blanks gets its arguments as
// the platform splits them and no shell ever reads them; with Wait the main frame is disabled while
// the program runs and enabled after, and a quit that comes during the wait ends the wait and
// reaches the program's own loop.
#include "frame_tools_fixture.h"

#include "ribbon/UserCommandDialogs.h"
#include "ribbon/UserCommands.h"

#include "DravikKernel/test/hooks.h"
#include "afx/app.h"
#include "pal/handles.h"
#include "pal/path.h"
#include "pal/test/eventually.h"
#include "pal/test/pump.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using dvribbon::test::EngineFrame;
using dvribbon::test::PaneApplication;

// A window whose posted message runs a step of the test inside the command's wait.
class StepWindow : public CWnd {
public:
    static constexpr UINT kStep = WM_APP + 17;
    std::function<void()> step;

protected:
    LRESULT OnStep(WPARAM, LPARAM) {
        if (step)
            step();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(StepWindow, CWnd)
ON_MESSAGE(kStep, &StepWindow::OnStep)
END_MESSAGE_MAP()

class UserCommandRun : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        dvkernel::test::reset();
        pal::test::setMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 96}});
        app_ = std::make_unique<PaneApplication>(std::set<int>{});
        frame_ = new EngineFrame; // deletes itself with its window
        frame_->Create(nullptr, L"Dravik", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 40, 1300, 840));
        frame_->RecalcLayout();
        pal::test::pump();
        ASSERT_TRUE(frame_->created);
        thread_ = AfxGetThread();
        ASSERT_NE(thread_, nullptr);
        mainWindow_ = thread_->m_pMainWnd;
        thread_->m_pMainWnd = frame_;
    }
    void TearDown() override {
        releaseProgram();
        if (guard_.joinable())
            guard_.join();
        if (hold_ >= 0)
            ::close(hold_);
        if (thread_ != nullptr)
            thread_->m_pMainWnd = mainWindow_;
        if (frame_ != nullptr && ::IsWindow(frame_->m_hWnd))
            frame_->DestroyWindow();
        pal::test::pump();
        app_.reset();
        pal::test::resetMonitors();
        dvkernel::test::reset();
        ::unsetenv("DVUP_DIR");
        ::unsetenv("DVUP_HOLD");
        SandboxTest::TearDown();
    }

    // The test program copied into a folder with blanks; its path as the person wrote it.
    std::wstring installProgram() {
        const std::wstring folder = L"C:\\Program Files\\My Tools";
        fs::create_directories(pal::path::toNative(folder));
        fs::copy_file(pal::folders::programDir() / "dvribbon_user_program",
                      pal::path::toNative(folder + L"\\tool"));
        out_ = root() / "out";
        fs::create_directories(out_);
        ::setenv("DVUP_DIR", out_.c_str(), 1);
        return folder + L"\\tool";
    }
    // From now on the programs started hold on until releaseProgram. Should a test never let
    // them go, a guard does after a minute, so that a wait for the program fails the test
    // rather than hanging it.
    void holdPrograms() {
        const fs::path lock = root() / "hold.lock";
        std::ofstream(lock).put('h');
        hold_ = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(hold_, 0);
        ASSERT_EQ(::flock(hold_, LOCK_EX), 0);
        ::setenv("DVUP_HOLD", lock.c_str(), 1);
        guard_ = std::thread([this] {
            std::unique_lock lock(guardMutex_);
            if (!guardDone_.wait_for(lock, std::chrono::minutes(1), [this] { return released_; }))
                ::flock(hold_, LOCK_UN);
        });
    }
    void releaseProgram() {
        if (hold_ < 0)
            return;
        ::flock(hold_, LOCK_UN);
        {
            std::lock_guard lock(guardMutex_);
            released_ = true;
        }
        guardDone_.notify_all();
    }
    bool started() const { return fs::exists(out_ / "args.txt"); }
    std::vector<std::string> argsSeen() const {
        std::ifstream in(out_ / "args.txt");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    std::vector<std::string> boxes() const {
        std::vector<std::string> texts;
        for (const auto& entry : journal("prompt"))
            if (entry.get("kind") == "MessageBox")
                texts.push_back(entry.get("text"));
        return texts;
    }

    std::unique_ptr<PaneApplication> app_;
    EngineFrame* frame_ = nullptr;
    CWinThread* thread_ = nullptr;
    CWnd* mainWindow_ = nullptr;
    fs::path out_;
    int hold_ = -1;
    std::thread guard_;
    std::mutex guardMutex_;
    std::condition_variable guardDone_;
    bool released_ = false;
};

TEST_F(UserCommandRun, AProgramInAFolderWithBlanksGetsItsArgumentsAsWrittenAndNoShellReadsThem) {
    CDVExternalAppUserCommand command;
    command.App = installProgram();
    command.Wait = true; // the arguments are there to be read once the command returns
    struct Case {
        std::wstring args;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {L"\"two words\" plain", {"two words", "plain"}},
        {L"a;b $(touch made) `x` | > out.txt", {"a;b", "$(touch", "made)", "`x`", "|", ">", "out.txt"}},
        {L"", {}}, // one blank: no argument at all
        {L"Чертёж.grb \"C:\\Program Files\\\\\"", {"Чертёж.grb", "C:\\Program Files\\"}},
    };
    const size_t handles = pal::handles::liveCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(pal::text::toUtf8(c.args));
        fs::remove(out_ / "args.txt");
        command.Args = c.args;
        ASSERT_TRUE(command.Execute());
        EXPECT_EQ(argsSeen(), c.seen);
    }
    EXPECT_EQ(pal::handles::liveCount(), handles) << "each program's handles are closed";
    EXPECT_FALSE(fs::exists(out_ / "out.txt"));
    EXPECT_FALSE(fs::exists(out_ / "made"));
    EXPECT_FALSE(fs::exists(pal::folders::programDir() / "made"));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(UserCommandRun, WithoutWaitTheCommandReturnsWhileTheProgramRuns) {
    CDVExternalAppUserCommand command;
    command.App = installProgram();
    command.Args = L"--first";
    holdPrograms();
    const size_t handles = pal::handles::liveCount();
    ASSERT_TRUE(command.Execute());
    EXPECT_TRUE(frame_->IsWindowEnabled());
    EXPECT_EQ(pal::handles::liveCount(), handles);
    // The program holds on until it is let go, so it has started and said what it got.
    ASSERT_TRUE(pal::test::eventually([&] { return started(); }));
    EXPECT_EQ(argsSeen(), std::vector<std::string>{"--first"});
}

TEST_F(UserCommandRun, WaitingDisablesTheFrameUntilTheProgramEndsThenEnablesIt) {
    CDVExternalAppUserCommand command;
    command.App = installProgram();
    command.Wait = true;
    holdPrograms();
    StepWindow steps;
    ASSERT_TRUE(steps.CreateEx(0, L"STATIC", L"", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
    // The step runs inside the wait: the frame is disabled there, and the program is let go.
    std::vector<bool> enabledDuringWait;
    steps.step = [&] {
        enabledDuringWait.push_back(frame_->IsWindowEnabled() != FALSE);
        releaseProgram();
    };
    steps.PostMessage(StepWindow::kStep);
    const size_t handles = pal::handles::liveCount();
    EXPECT_TRUE(command.Execute());
    EXPECT_EQ(enabledDuringWait, std::vector<bool>{false});
    EXPECT_TRUE(frame_->IsWindowEnabled());
    EXPECT_EQ(pal::handles::liveCount(), handles);
    EXPECT_TRUE(started());
    steps.DestroyWindow();
}

TEST_F(UserCommandRun, AQuitDuringTheWaitEndsItEnablesTheFrameAndIsLeftForTheProgramsLoop) {
    CDVExternalAppUserCommand command;
    command.App = installProgram();
    command.Wait = true;
    holdPrograms();
    StepWindow steps;
    ASSERT_TRUE(steps.CreateEx(0, L"STATIC", L"", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
    // The program is still held when the quit comes: the wait ends because of the quit alone.
    steps.step = [] { ::PostQuitMessage(7); };
    steps.PostMessage(StepWindow::kStep);
    const size_t handles = pal::handles::liveCount();
    EXPECT_FALSE(command.Execute());
    EXPECT_TRUE(frame_->IsWindowEnabled());
    EXPECT_EQ(pal::handles::liveCount(), handles) << "the program's handle is closed";
    MSG msg{};
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
    steps.DestroyWindow();
}

TEST_F(UserCommandRun, AProgramThatCannotBeReadIsToldOnceAndNotStarted) {
    installProgram();
    struct Case {
        std::wstring app;
        bool wait;
    };
    const Case cases[] = {
        {L"C:\\Program Files\\None\\tool", false},
        {L"C:\\Program Files\\None\\tool", true},
    };
    for (const Case& c : cases) {
        CDVExternalAppUserCommand command;
        command.App = c.app;
        command.Wait = c.wait;
        const size_t before = boxes().size();
        answer(IDOK);
        EXPECT_FALSE(command.Execute());
        const std::vector<std::string> told = boxes();
        ASSERT_EQ(told.size(), before + 1);
        EXPECT_NE(told.back().find("C:\\Program Files\\None\\tool"), std::string::npos) << told.back();
        EXPECT_TRUE(frame_->IsWindowEnabled());
    }
}

// The editors of the two kinds with dialogs of their own show what the command holds, and OK
// takes what the person changed.
TEST_F(UserCommandRun, TheProgramAndLibraryEditorsShowTheCommandAndTakeTheChange) {
    const auto text = [](HWND dialog, int id) {
        wchar_t buffer[300] = {};
        ::GetDlgItemTextW(dialog, id, buffer, 300);
        return std::wstring(buffer);
    };
    CDVExternalAppUserCommand program;
    program.App = L"C:\\Program Files\\My Tools\\tool";
    program.Args = L"\"two words\" plain";
    std::wstring shownApp, shownArgs;
    bool shownWait = true;
    frame_->onEnterIdle = [&](HWND dialog) {
        shownApp = text(dialog, CDVExternalAppDlg::kApp);
        shownArgs = text(dialog, CDVExternalAppDlg::kArgs);
        shownWait = ::IsDlgButtonChecked(dialog, CDVExternalAppDlg::kWait) == BST_CHECKED;
        ::SetDlgItemTextW(dialog, CDVExternalAppDlg::kArgs, L"--Чертёж");
        ::CheckDlgButton(dialog, CDVExternalAppDlg::kWait, BST_CHECKED);
        pal::test::pump();
        EXPECT_TRUE(pal::test::keepSnapshot(dialog, "user-command-program-editor"));
        ::SendMessageW(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    };
    ASSERT_TRUE(program.Edit(frame_));
    EXPECT_EQ(shownApp, L"C:\\Program Files\\My Tools\\tool");
    EXPECT_EQ(shownArgs, L"\"two words\" plain");
    EXPECT_FALSE(shownWait);
    EXPECT_EQ(program.Args, L"--Чертёж");
    EXPECT_TRUE(program.Wait);
    EXPECT_EQ(program.App, L"C:\\Program Files\\My Tools\\tool");

    CDVOpenLibraryUserCommand library;
    library.Library = L"Fasteners";
    library.Mode = 2;
    std::wstring shownLibrary;
    LRESULT shownMode = -1;
    frame_->onEnterIdle = [&](HWND dialog) {
        shownLibrary = text(dialog, CDVOpenLibraryDlg::kLibrary);
        const HWND modes = ::GetDlgItem(dialog, CDVOpenLibraryDlg::kMode);
        shownMode = ::SendMessageW(modes, CB_GETCURSEL, 0, 0);
        ::SetDlgItemTextW(dialog, CDVOpenLibraryDlg::kLibrary, L"Washers");
        ::SendMessageW(modes, CB_SETCURSEL, 3, 0);
        pal::test::pump();
        EXPECT_TRUE(pal::test::keepSnapshot(dialog, "user-command-library-editor"));
        ::SendMessageW(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    };
    ASSERT_TRUE(library.Edit(frame_));
    EXPECT_EQ(shownLibrary, L"Fasteners");
    EXPECT_EQ(shownMode, 2);
    EXPECT_EQ(library.Library, L"Washers");
    EXPECT_EQ(library.Mode, 3);

    // Cancelled, nothing changes.
    frame_->onEnterIdle = [](HWND dialog) {
        ::SetDlgItemTextW(dialog, CDVOpenLibraryDlg::kLibrary, L"Other");
        ::SendMessageW(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    };
    EXPECT_FALSE(library.Edit(frame_));
    EXPECT_EQ(library.Library, L"Washers");
}

} // namespace
