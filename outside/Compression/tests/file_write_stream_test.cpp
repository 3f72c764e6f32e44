// The file write stream: nothing reaches the disk before Commit, a commit replaces the file whole,
// and a file that cannot be written says so and leaves what was there.
#include "Compression/FileWriteStream.h"

#include "pal/path.h"
#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class FileWriteStreamTest : public pal::test::SandboxTest {};

TEST_F(FileWriteStreamTest, TheFileChangesOnlyWhenTheStreamIsCommitted) {
    // The file starts with other contents, so the test can tell bytes that reached the disk from
    // bytes that stayed in the stream's memory.
    const auto file = writeFile("tools.dvcmd", "old contents");
    dvio::FileWriteStream stream(pal::path::fromNative(file));
    ASSERT_EQ(stream.Write("new", 3), 3u);
    EXPECT_EQ(pal::test::readFile(file), "old contents") << "written, not yet committed";
    const pal::WriteOutcome outcome = stream.Commit();
    EXPECT_TRUE(outcome) << outcome.message;
    EXPECT_EQ(pal::test::readFile(file), "new");
}

TEST_F(FileWriteStreamTest, AFileThatCannotBeWrittenFailsWithAReason) {
    const auto blocker = writeFile("blocker", "a file where a folder should be");
    // Whatever the reason a case fails, each must report a nonzero error and a message rather than
    // only a false outcome.
    const struct {
        const char* name;
        std::wstring path;
    } cases[] = {
        {"a missing folder", pal::path::fromNative(root() / "missing" / "tools.dvcmd")},
        {"a file in the folder's place", pal::path::fromNative(blocker / "tools.dvcmd")},
        {"a name the platform refuses", L"\\\\?\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dvio::FileWriteStream stream(c.path);
        // The stream holds bytes, so a failure below comes from the path and not from having
        // nothing to write.
        stream.Write("bytes", 5);
        const pal::WriteOutcome outcome = stream.Commit();
        EXPECT_FALSE(outcome);
        EXPECT_NE(outcome.error, 0);
        EXPECT_FALSE(outcome.message.empty());
    }
    // The blocking file still holds its text: a failed commit leaves what was already on the disk
    // untouched.
    EXPECT_EQ(pal::test::readFile(blocker), "a file where a folder should be");
}

} // namespace
