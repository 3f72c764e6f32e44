// A drawing held for editing: against every other opener, across a replacement by the atomic
// writer, and never by a process that is gone.
#include "pal/share_lock.h"
#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ShareLock : public pal::test::SandboxTest {
protected:
    fs::path drawing() const { return writeFile("plan.grb", "one"); }
};

TEST_F(ShareLock, AHeldFileIsRefusedToEveryOtherOpenerUntilLetGo) {
    const fs::path file = drawing();
    const int held = pal::takeShareLock(file);
    ASSERT_GE(held, 0);
    EXPECT_EQ(pal::takeShareLock(file), -1) << "a second open, even in the same process";
    EXPECT_TRUE(pal::shareLockedElsewhere(file, -1));
    EXPECT_FALSE(pal::shareLockedElsewhere(file, held)) << "the holder's own hold";
    pal::releaseShareLock(held);
    EXPECT_FALSE(pal::shareLockedElsewhere(file, -1));
    const int again = pal::takeShareLock(file);
    EXPECT_GE(again, 0);
    pal::releaseShareLock(again);
}

// What is not a regular file is never held, and never waited on.
TEST_F(ShareLock, NothingButARegularFileIsHeld) {
    const fs::path fifo = root() / "pipe.grb";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(root() / "folder.grb");
    for (const fs::path& path : {fifo, root() / "folder.grb", root() / "none.grb", fs::path()})
        EXPECT_EQ(pal::takeShareLock(path), -1) << path;
}

// The writer replaces the file by another: the hold must be on the new one before it takes the
// old one's place, or another opener could take it in between.
TEST_F(ShareLock, AHeldFileReplacedByTheWriterIsStillHeld) {
    const fs::path file = drawing();
    int held = pal::takeShareLock(file);
    ASSERT_GE(held, 0);
    int replaced = -1;
    ASSERT_TRUE(pal::writeFileAtomicallyHeld(file, "two", replaced));
    ASSERT_GE(replaced, 0);
    pal::releaseShareLock(held);
    EXPECT_EQ(pal::test::readFile(file), "two");
    EXPECT_TRUE(pal::shareLockedElsewhere(file, -1));
    EXPECT_FALSE(pal::shareLockedElsewhere(file, replaced));
    EXPECT_EQ(pal::takeShareLock(file), -1);
    pal::releaseShareLock(replaced);
    EXPECT_FALSE(pal::shareLockedElsewhere(file, -1));
}

TEST_F(ShareLock, AKilledHoldersLockIsNotHeld) {
    const fs::path file = drawing();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const char taken = pal::takeShareLock(file) >= 0 ? 'y' : 'n';
        if (::write(ready[1], &taken, 1) != 1)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char taken = 0;
    ASSERT_EQ(::read(ready[0], &taken, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(taken, 'y');
    EXPECT_TRUE(pal::shareLockedElsewhere(file, -1)) << "held by the other process";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(pal::shareLockedElsewhere(file, -1));
    const int mine = pal::takeShareLock(file);
    EXPECT_GE(mine, 0);
    pal::releaseShareLock(mine);
}

} // namespace
