/*
 * Drives the crash report directly and through RunCrashGuarded. Context stands for the
 * application: each callback appends its tag to calls, so the order in which the report called
 * them is checked as one string, and the dialog gives back the answer the test chose. CrashReport
 * counts the entries of the report folder under local app data, named from the context's product
 * name. The signal test runs nested guards with SIGUSR1 blocked beforehand, so the mask compared
 * after each fault is not an empty one.
 */
#include "DVDiagnostics/CrashGuard.h"
#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/GenerateDumpFile.h"
#include "DVDiagnostics/test/hooks.h"

#include "pal/path.h"
#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A context that records what the filter asked of it and answers the dialog as told.
class Context : public GenerateDumpFileContextBase {
public:
    explicit Context(int answer) : answer(answer) {}
    std::wstring GetProductName() const override { return L"Test Product"; }
    std::wstring GetActiveDocumentPath() const override { return L"C:\\Work\\part.dvd"; }
    void SetErrorRestoreFlag() override { calls += "restore;"; }
    void SetSafeToExitFlag() override { calls += "safe;"; }
    void SaveDocuments() override { calls += "save;"; }
    void FreeResources() override { calls += "free;"; }
    void PrepareRestart() override { calls += "restart;"; }
    int ShowErrorDialog(const std::wstring& text) override {
        calls += "dialog;";
        return answer;
    }
    int answer;
    std::string calls;
};

class CrashReport : public pal::test::SandboxTest {
protected:
    // The product part matches what GetProductName gives, so the reports land here.
    static fs::path reports() { return pal::folders::localAppData() / "Dravik" / "Test Product" / "Reports"; }
    static std::size_t reportCount() {
        std::error_code ec;
        std::size_t n = 0;
        // With the error_code overload, a missing folder counts 0 instead of throwing.
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(reports(), ec))
            ++n;
        return n;
    }
};

TEST_F(CrashReport, AFaultIsReportedOnceAndTheAnswerDecidesTheRestart) {
    struct Case {
        int answer;
        const char* calls;
    };
    // kClose calls safe and free after the dialog; kRestart puts restore, save and restart between
    // the dialog and them.
    const Case cases[] = {
        {GenerateDumpFileContextBase::kClose, "dialog;safe;free;"},
        {GenerateDumpFileContextBase::kRestart, "dialog;restore;save;restart;safe;free;"},
    };
    for (const Case& c : cases) {
        Context context(c.answer);
        EXPECT_EQ(GenerateDumpFileAndReportError(nullptr, &context), 1);
        EXPECT_EQ(context.calls, c.calls);
        EXPECT_TRUE(context.HasErrorMark());
        context.calls.clear();
        // Once the error mark is set, a second report on the same context still answers 1 but
        // calls nothing.
        EXPECT_EQ(GenerateDumpFileAndReportError(nullptr, &context), 1) << "a fault inside the report";
        EXPECT_EQ(context.calls, "");
    }
    // One report file per case: the repeated calls wrote none.
    EXPECT_EQ(reportCount(), 2u);
    // No context gives 0, the answer on which the guard falls back to the signal's default action.
    EXPECT_EQ(GenerateDumpFileAndReportError(nullptr, nullptr), 0);
}

TEST_F(CrashReport, TheReportCarriesTheContextAndTheLog) {
    DVLog_Write(DVLogInfo, "a line before the fault");
    Context context(GenerateDumpFileContextBase::kClose);
    std::wstring report, folder, logCopy;
    ASSERT_TRUE(context.GenerateReportFiles(L"What happened", report, folder, logCopy));
    const std::string text = pal::test::readFile(pal::path::toNative(report));
    EXPECT_NE(text.find("Product: Test Product"), std::string::npos);
    EXPECT_NE(text.find("Active document: C:\\Work\\part.dvd"), std::string::npos);
    EXPECT_NE(text.find("What happened"), std::string::npos);
    // Context gives no PDM fact, so that line is absent.
    EXPECT_EQ(text.find("PDM:"), std::string::npos) << "empty facts are left out";
    EXPECT_EQ(pal::path::toNative(report).parent_path(), pal::path::toNative(folder));
    ASSERT_FALSE(logCopy.empty());
    EXPECT_NE(pal::test::readFile(pal::path::toNative(logCopy)).find("a line before the fault"),
              std::string::npos);
}

// The signals blocked on this thread, among the ones the cases below block or raise.
std::string blockedSignals() {
    sigset_t now;
    // A null new set with SIG_SETMASK only reads the mask.
    pthread_sigmask(SIG_SETMASK, nullptr, &now);
    std::string blocked;
    for (int signal : {SIGUSR1, SIGUSR2, SIGSEGV, SIGFPE})
        if (sigismember(&now, signal))
            blocked += std::to_string(signal) + ";";
    return blocked;
}

TEST_F(CrashReport, AFaultInsideNestedGuardsEndsTheInnerOneAndLeavesTheSignalMaskAsItWas) {
    sigset_t before, usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    // SIGUSR1 stays blocked through every case, and before is put back at the end.
    pthread_sigmask(SIG_BLOCK, &usr1, &before);
    const std::string expected = blockedSignals();
    Context context(GenerateDumpFileContextBase::kClose);
    struct Case {
        const char* name;
        int signal;
        bool blocksMore; // the body blocks another signal before its fault
    };
    // The second row blocks SIGUSR2 inside the body, which the jump back must undo; the third
    // raises SIGSEGV again, reported only if the first fault's signal was unblocked after its
    // jump.
    const Case cases[] = {
        {"a segmentation fault", SIGSEGV, false},
        {"a fault after the body blocked a signal", SIGFPE, true},
        {"the same kind of fault again", SIGSEGV, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int reachedAfterInner = 0;
        const int outer = dvdiag::RunCrashGuarded(
            &context,
            [&] {
                const int inner = dvdiag::RunCrashGuarded(
                    &context,
                    [&] {
                        if (c.blocksMore) {
                            sigset_t usr2;
                            sigemptyset(&usr2);
                            sigaddset(&usr2, SIGUSR2);
                            pthread_sigmask(SIG_BLOCK, &usr2, nullptr);
                        }
                        // raise makes the guard describe the signal as raised by the program
                        // rather than by an address.
                        raise(c.signal);
                        return 1;
                    },
                    -7);
                // Counts one return from the inner guard, showing the outer body goes on after the
                // fault.
                ++reachedAfterInner;
                EXPECT_EQ(blockedSignals(), expected) << "back in the outer guard";
                return inner;
            },
            -1);
        EXPECT_EQ(outer, -7) << "the inner guard answers the fault, the outer one goes on";
        EXPECT_EQ(reachedAfterInner, 1);
        EXPECT_EQ(blockedSignals(), expected);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

} // namespace
