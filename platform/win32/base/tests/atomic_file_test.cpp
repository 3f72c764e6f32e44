/*
 * Exercises pal's atomic file writer and its helpers in the per-test sandbox folder that
 * SandboxTest provides. The tests cover the backup of the previous version, skipping a rewrite of
 * identical bytes, injected failures at each write step, keeping permissions, setting a bad file
 * aside, sweeping the temporaries of dead writers, and a stress run that forks a writer and kills
 * it. Results are checked by reading files back with pal::test::readFile, listing folders and
 * comparing inode numbers, not by trusting the writer's return value alone. An injected failure is
 * armed through pal::test::injectWriteFailure just before the write it should hit.
 */
#include "pal/atomic_file.h"
#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class AtomicFile : public pal::test::SandboxTest {
protected:
    // Counts every entry directly in the folder, files and subfolders alike, without recursing, so
    // any leftover temporary shows up as an extra entry.
    size_t filesIn(const fs::path& folder) {
        size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder))
            ++n;
        return n;
    }
};

TEST_F(AtomicFile, WritesAndKeepsThePreviousVersionAsBackup) {
    const fs::path file = root() / "state.xml";
    ASSERT_TRUE(pal::writeFileAtomically(file, "one"));
    ASSERT_TRUE(pal::writeFileAtomically(file, "two"));
    EXPECT_EQ(pal::test::readFile(file), "two");
    EXPECT_EQ(pal::test::readFile(root() / "state.xml.bak"), "one");
    // Exactly the file and its .bak; a third entry would be a temporary that was left behind.
    EXPECT_EQ(filesIn(root()), 2u);
}

// A file written again whether or not it changed is left as it is when it holds the same bytes:
// the same file, its ".bak" the version before it; other bytes, or no file yet, are written as
// every file is.
TEST_F(AtomicFile, AFileHoldingTheSameBytesIsLeftAsItIs) {
    // A null held means no file exists before the call, while an empty string means a file exists
    // and holds no bytes; the two cases behave differently.
    struct Case {
        const char* held; // the file's bytes before; none: no file
        const char* written;
        bool rewritten;
    };
    // The rows are: the same bytes are kept; one more byte is rewritten; emptying an existing file
    // is rewritten; empty over empty is kept; writing where no file exists is rewritten.
    const Case cases[] = {
        {"settings", "settings", false}, {"settings", "settings!", true},
        {"settings", "", true},          {"", "", false},
        {nullptr, "settings", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.held ? c.held : "<none>") + " -> " + c.written);
        const fs::path file = root() / "kept.xml";
        const fs::path bak = root() / "kept.xml.bak";
        fs::remove(file);
        fs::remove(bak);
        ino_t before = 0;
        if (c.held != nullptr) {
            // Writing "older" first and then held leaves "older" in the .bak, so a skipped rewrite
            // shows because the .bak still reads "older" rather than held.
            ASSERT_TRUE(pal::writeFileAtomically(file, "older"));
            ASSERT_TRUE(pal::writeFileAtomically(file, c.held));
            struct stat st {};
            ASSERT_EQ(::stat(file.c_str(), &st), 0);
            // An atomic replace renames a new file over the old one and so gives a new inode,
            // while a skipped write keeps the old one; with no held file, before stays 0 and the
            // created file's inode differs from it.
            before = st.st_ino;
        }
        ASSERT_TRUE(pal::writeFileUnlessSame(file, c.written));
        std::ifstream in(file, std::ios::binary);
        const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(now, c.written);
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_ino != before, c.rewritten);
        if (c.held != nullptr) {
            std::ifstream old(bak, std::ios::binary);
            const std::string kept((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
            // A rewrite moves held into the .bak; a skipped write leaves the .bak holding "older"
            // from the setup.
            EXPECT_EQ(kept, c.rewritten ? c.held : "older");
        }
    }
}

TEST_F(AtomicFile, InjectedFailuresLeaveTheOldFileUntouchedAndNoTemporaryBehind) {
    using pal::test::WriteStep;
    const struct {
        WriteStep step;
        int error;
    } cases[] = {{WriteStep::Open, EACCES},
                 {WriteStep::Write, EIO},
                 {WriteStep::Fsync, EIO},
                 {WriteStep::Rename, EXDEV},
                 {WriteStep::DiskFull, ENOSPC}};
    const fs::path file = root() / "settings.ini";
    const std::string old = "[SETTINGS]\nConfig=3D\n";
    for (const auto& c : cases) {
        // Each round starts from freshly written old content with no .bak, so a leftover from the
        // previous round cannot hide a failure in this one.
        ASSERT_TRUE(pal::writeFileAtomically(file, old));
        fs::remove(root() / "settings.ini.bak");
        // Arms a failure for the next write only; the writeFileAtomically call right after it
        // consumes it.
        pal::test::injectWriteFailure(c.step, c.error);
        const auto outcome = pal::writeFileAtomically(file, std::string(100000, 'x'));
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.error, c.error);
        // The message must name the file, so the report shows which write failed.
        EXPECT_NE(outcome.message.find("settings.ini"), std::string::npos) << outcome.message;
        // The old content survives every failing step, the final rename included.
        EXPECT_EQ(pal::test::readFile(file), old);
        // No entry whose name contains ".tmp" may remain after any of the failures.
        for (const auto& e : fs::directory_iterator(root()))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
}

TEST_F(AtomicFile, ReplacementKeepsThePermissionsOfTheOldFile) {
    const fs::path file = root() / "private.ini";
    ASSERT_TRUE(pal::writeFileAtomically(file, "one"));
    // Narrows the file to owner read and write, so the check below shows whether the replacement
    // took the old mode or a default one.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(pal::writeFileAtomically(file, "two"));
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(pal::test::readFile(file), "two");
}

TEST_F(AtomicFile, AFolderThatDoesNotExistIsReportedNotCreatedSilently) {
    // The missing folder must not be created on the way; the outcome carries ENOENT instead.
    const auto outcome = pal::writeFileAtomically(root() / "missing" / "x.xml", "x");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, ENOENT);
}

TEST_F(AtomicFile, BadFileIsSetAside) {
    const fs::path file = writeFile("state.xml", "<broken");
    const fs::path aside = pal::setAsideBadFile(file);
    // The bad file is renamed to its own name with ".bad" appended, and it keeps its bytes.
    EXPECT_EQ(aside, root() / "state.xml.bad");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(pal::test::readFile(aside), "<broken");
}

// A pid no process has: a child's once it has ended and been waited for.
pid_t endedPid() {
    // The child exits at once, and once waitpid has reaped it, no live process holds its pid, so a
    // sweep treats the pid as gone.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// The temporaries of killed writers go at the next start; a live writer's stay, and so does
// everything that only looks like one.
TEST_F(AtomicFile, TheSweepRemovesTheTemporariesOfWritersThatAreGone) {
    // dead names a pid with no process; live is this test's own pid, which is running while the
    // sweep runs.
    const std::string dead = std::to_string(endedPid());
    const std::string live = std::to_string(::getpid());
    struct Case {
        std::string file;
        bool stays;
    };
    // A writer temporary is named as "." plus the file name, ".tmp.", the pid, "." and a counter.
    // Only well-formed names with a dead pid go: a non-numeric pid, a missing counter or a missing
    // leading dot keeps the file.
    const Case cases[] = {
        {"Roaming/Maker/Product/Profiles/Default/.state.xml.tmp." + dead + ".3", false},
        {"Roaming/.application.xml.tmp." + dead + ".0", false},
        {"Roaming/Maker/Product/Profiles/Default/.state.xml.tmp." + live + ".0", true},
        {"Roaming/Maker/Product/Profiles/Default/state.xml", true},
        {"Roaming/.state.xml.tmp.x.1", true},
        {"Roaming/.state.xml.tmp." + dead, true},
        {"Roaming/state.xml.tmp." + dead + ".1", true},
        {"Roaming/1/2/3/4/5/.state.xml.tmp." + dead + ".1", true}, // deeper than asked
    };
    for (const Case& c : cases)
        writeFile("AppData/" + c.file, "x");
    // With a depth of 5, Roaming/Maker/Product/Profiles/Default is five folders below AppData and
    // is swept, while Roaming/1/2/3/4/5 is six below and is left.
    pal::sweepWriterTemporariesIn(root() / "AppData", 5);
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(root() / "AppData" / c.file), c.stays) << c.file;

    // Beside a drawing, only the drawing's own.
    const fs::path drawing = writeFile("Documents/d.grb", "x");
    for (const std::string& name :
         {".d.grb.tmp." + dead + ".0", ".d.grb.tmp." + live + ".1", ".e.grb.tmp." + dead + ".0"})
        writeFile("Documents/" + name, "x");
    // The sweep looks only beside the drawing and only at temporaries named after it: the dead
    // writer's temporary goes, while the live writer's, the one for another file, and the drawing
    // itself stay.
    pal::sweepWriterTemporariesOf(drawing);
    EXPECT_FALSE(fs::exists(root() / "Documents" / (".d.grb.tmp." + dead + ".0")));
    EXPECT_TRUE(fs::exists(root() / "Documents" / (".d.grb.tmp." + live + ".1")));
    EXPECT_TRUE(fs::exists(root() / "Documents" / (".e.grb.tmp." + dead + ".0")));
    EXPECT_TRUE(fs::exists(drawing));
}

// A writer killed at random points never leaves a torn or empty file: what is there is
// always one whole version. Seeded, bounded in kills and time.
TEST_F(AtomicFile, KilledWriterNeverLeavesATornFile) {
    // The stress run needs the child writer binary built next to the tests.
    const fs::path child = binDir() / "dvpal_atomic_writer_child";
    ASSERT_TRUE(fs::exists(child));
    const fs::path target = root() / "document.lst";
    // A fixed seed gives the same kill delays on every run, so a failure can be reproduced.
    std::mt19937 random(20261210);
    // Each kill comes between 0.2 ms and 20 ms after the fork.
    std::uniform_int_distribution<int> delayUs(200, 20000);
    for (int kill = 0; kill < 25; ++kill) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // If exec fails, the child exits with 127, and the WIFSIGNALED assertion below then
            // reports it as stopping on its own.
            execl(child.c_str(), child.c_str(), target.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own";
        if (!fs::exists(target))
            continue; // killed before the first version landed
        const std::string bytes = pal::test::readFile(target);
        ASSERT_FALSE(bytes.empty());
        unsigned long version = 0;
        size_t length = 0;
        // Each version starts with the header line "version N length L", and both numbers must
        // parse.
        ASSERT_EQ(std::sscanf(bytes.c_str(), "version %lu length %zu", &version, &length), 2)
            << bytes.substr(0, 40);
        // The body starts after the first newline. For "version 3 length 5\n" followed by five
        // bytes, the size minus the header is 5, which equals length.
        const size_t header = bytes.find('\n') + 1;
        ASSERT_EQ(bytes.size() - header, length) << "torn file at kill " << kill;
        // The body is the one letter 'a' + version % 26 repeated, so version 27 gives 'b'; any
        // other byte means two versions got mixed.
        EXPECT_EQ(bytes.find_first_not_of(static_cast<char>('a' + version % 26), header), std::string::npos);
    }
}

} // namespace
