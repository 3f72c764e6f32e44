/*
 * Gives each test a fresh temporary folder as its sandbox root: SetUp creates it, points
 * DV_PAL_ROOT at it while remembering any earlier value, marks the process as under test and
 * resets the sandbox, manual clock, answer queue and write-failure state. TearDown fails the test
 * on unanswered prompts, refused answers or unused queued answers, switches the display and clock
 * settings back, deletes the folder and restores or removes DV_PAL_ROOT. killIfOurs and writeFile
 * rely on that same root.
 */
#include "pal/test/sandbox_test.h"

#include "pal/sandbox.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace pal::test {

void SandboxTest::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "dvtest-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so afterwards the buffer holds the path it created; a
    // failed assertion leaves the environment untouched.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr)
        << "cannot make a sandbox under " << fs::temp_directory_path();
    root_ = pattern;
    // Saved before it is overwritten so TearDown can put it back; the optional keeps "unset"
    // distinct from an empty value.
    if (const char* previous = std::getenv("DV_PAL_ROOT"))
        previousRoot_ = previous;
    ::setenv("DV_PAL_ROOT", root_.c_str(), 1);
    ::setenv("DV_PAL_TEST", "1", 1);
    ::unsetenv("DV_PAL_ANSWERS");
    sandbox::reset();
    setManualClock(true);
    clearAnswers();
    clearWriteFailure();
}

void SandboxTest::TearDown() {
    if (!allowUnansweredPrompts) {
        for (const auto& e : journal("prompt.unanswered"))
            ADD_FAILURE() << "a prompt went unanswered: " << e.get("kind") << " \"" << e.get("caption")
                          << "\": " << e.get("text");
    }
    if (!allowRefusedAnswers) {
        for (const auto& e : journal("prompt.refused"))
            ADD_FAILURE() << "an answer was refused: " << e.get("kind") << " \"" << e.get("text")
                          << "\" answered \"" << e.get("answer") << "\": " << e.get("reason");
    }
    EXPECT_EQ(pendingAnswers(), 0u) << "answers were queued that no prompt used";
    clearAnswers();
    setNobodyAtADisplay(false);
    setManualClock(false);
    std::error_code ec;
    // The folder survives only when the test failed and DV_KEEP_SANDBOX is set; the error_code
    // form keeps a removal failure from throwing.
    if (!HasFailure() || std::getenv("DV_KEEP_SANDBOX") == nullptr)
        fs::remove_all(root_, ec);
    if (previousRoot_)
        ::setenv("DV_PAL_ROOT", previousRoot_->c_str(), 1);
    else
        ::unsetenv("DV_PAL_ROOT");
    sandbox::reset();
}

fs::path SandboxTest::binDir() {
    std::error_code ec;
    // Reads the Linux link to the running executable; if that fails, ec is set and the result is
    // an empty path.
    return fs::read_symlink("/proc/self/exe", ec).parent_path();
}

fs::path SandboxTest::sourcePath(const std::string& relative) {
    const char* env = std::getenv("DV_SOURCE_DIR");
    // A non-empty DV_SOURCE_DIR in the environment overrides the compiled-in value.
    return fs::path(env && *env ? env : DV_SOURCE_DIR) / relative;
}

std::vector<journal::Entry> SandboxTest::journal(const std::string& kind) const {
    auto all = journal::readAll();
    if (kind.empty())
        return all;
    std::vector<journal::Entry> some;
    for (auto& e : all)
        if (e.kind == kind)
            some.push_back(std::move(e));
    return some;
}

bool SandboxTest::killIfOurs(long pid) const {
    if (pid <= 0)
        return false;
    // Its environment names this sandbox: every program the test starts inherits the root.
    const std::string environment = readFile("/proc/" + std::to_string(pid) + "/environ");
    const std::string mark = "DV_PAL_ROOT=" + root_.string();
    bool ours = false;
    // The environ file is NUL-separated and may lack a final NUL, hence the min; each whole entry
    // is compared, so a root ending "dvtest-ab" never matches one ending "dvtest-abc". An
    // unreadable file (process gone) reads empty, so it is not ours.
    for (size_t at = 0; at < environment.size() && !ours;) {
        const size_t end = std::min(environment.find('\0', at), environment.size());
        ours = environment.compare(at, end - at, mark) == 0;
        at = end + 1;
    }
    // Returns true only when the pid carries this root and the signal was delivered.
    return ours && ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
}

fs::path SandboxTest::writeFile(const std::string& relative, const std::string& bytes) const {
    const fs::path file = root_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

// A file that cannot be opened yields an empty string.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace pal::test
