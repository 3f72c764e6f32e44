// The file stream: its positions, transfers that stop at the end of the file, a stream without a
// file, and system failures as exceptions; the memory streams' positions beside it.
#include "Compression/SimpleFile.h"

#include "pal/path.h"
#include "pal/test/sandbox_test.h"
#include "win/system/file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <system_error>

namespace {

class SimpleFileTest : public pal::test::SandboxTest {
protected:
    // The stream is a temporary, so the file is closed with its bytes written before the path is
    // returned.
    std::wstring write(const std::string& name, const std::string& bytes) {
        const auto path = root() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return pal::path::fromNative(path);
    }
    // OPEN_EXISTING never creates a file, so each path given here must exist already.
    static HANDLE open(const std::wstring& path, DWORD access, DWORD flags = FILE_ATTRIBUTE_NORMAL) {
        return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           flags, nullptr);
    }
};

TEST_F(SimpleFileTest, SeeksFromEachOriginAndStaysPutOnFailure) {
    dvio::SimpleFile file(open(write("ten.bin", "0123456789"), GENERIC_READ));
    ASSERT_TRUE(file.IsOpen());
    // Rows run in order, each from where the last left the file: from 3, origin 1 with 2 gives 5;
    // origin 2 counts from the size, so -1 gives 9 of 10; the refused rows leave 12 in place, and
    // the last returns to 0.
    const struct {
        int origin;
        std::int64_t offset;
        std::uint64_t answer; // 0 also for a refused move
        std::uint64_t after;
    } cases[] = {
        {0, 3, 3, 3},   {1, 2, 5, 5},    {2, -1, 9, 9},
        {2, 0, 10, 10}, {0, 12, 12, 12}, // past the end is allowed
        {7, 4, 12, 12},                  // an unknown origin stays
        {0, -1, 0, 12}, {1, -13, 0, 12}, // before the start
        {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file.Seek(c.origin, c.offset), c.answer) << c.origin << " " << c.offset;
        EXPECT_EQ(file.Tell(), c.after) << c.origin << " " << c.offset;
    }
    EXPECT_EQ(file.SeekToEnd(), 10u);
    file.Rewind();
    EXPECT_EQ(file.Tell(), 0u);
    EXPECT_EQ(file.Size(), 10u);
}

TEST_F(SimpleFileTest, TransfersStopAtTheEndOfTheFile) {
    const std::wstring path = write("data.bin", "");
    {
        // The inner scope ends this stream before the file is opened again for reading, so the
        // read below goes through a fresh handle.
        dvio::SimpleFile file(open(path, GENERIC_READ | GENERIC_WRITE));
        EXPECT_EQ(file.Write("hello world", 11), 11u);
        EXPECT_EQ(file.Size(), 11u);
        // Writing at 6 overwrites the five bytes of world in place, so the size stays 11.
        file.Seek(0, 6);
        EXPECT_EQ(file.Write("WORLD", 5), 5u);
    }
    dvio::SimpleFile file(open(path, GENERIC_READ));
    char buffer[32] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 11u) << "short only at the end";
    EXPECT_EQ(std::string(buffer, 11), "hello WORLD");
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    // From the size 11, -3 is position 8, where R and L of WORLD lie.
    file.Seek(2, -3);
    EXPECT_EQ(file.Read(buffer, 2), 2u);
    EXPECT_EQ(std::string(buffer, 2), "RL");
}

TEST_F(SimpleFileTest, WithoutAFileEverythingAnswersZero) {
    dvio::SimpleFile file;
    EXPECT_FALSE(file.IsOpen());
    // Filled beforehand so the check at the end shows Read left it untouched.
    char buffer[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(file.Write(buffer, sizeof buffer), 0u);
    EXPECT_EQ(file.Size(), 0u);
    EXPECT_EQ(file.SeekToEnd(), 0u);
    EXPECT_EQ(file.Seek(0, 5), 0u);
    EXPECT_EQ(file.Tell(), 0u);
    file.Rewind();
    EXPECT_EQ(std::string(buffer, 4), "abcd");
}

TEST_F(SimpleFileTest, AFailingSystemCallThrowsAnInputOutputError) {
    std::filesystem::create_directory(root() / "folder");
    // Opening a folder with CreateFileW takes FILE_FLAG_BACKUP_SEMANTICS; the handle is valid, yet
    // reading it fails.
    dvio::SimpleFile folder(
        open(pal::path::fromNative(root() / "folder"), GENERIC_READ, FILE_FLAG_BACKUP_SEMANTICS));
    ASSERT_TRUE(folder.IsOpen());
    char buffer[8];
    try {
        folder.Read(buffer, sizeof buffer);
        ADD_FAILURE() << "a folder read as a file";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::make_error_code(std::errc::io_error));
    }

    // Opened for reading only, so the write fails in the system and throws.
    dvio::SimpleFile readOnly(open(write("read-only.bin", "abc"), GENERIC_READ));
    EXPECT_THROW(readOnly.Write("x", 1), std::system_error);
}

TEST(MemoryStreams, PositionsMoveAsInAFile) {
    dvio::MemoryWriteStream out;
    out.Write("hello", 5);
    EXPECT_EQ(out.Seek(0, 1), 1u);
    out.Write("E", 1);
    // Seeking to 7, past the five bytes, is allowed; writing there leaves 5 and 6 as zeros, making
    // eight bytes.
    EXPECT_EQ(out.Seek(0, 7), 7u);
    out.Write("!", 1);
    EXPECT_EQ(out.Bytes(), std::string("hEllo\0\0!", 8)) << "a gap reads as zeros";
    // From 8, -9 would be -1, so the move is refused and the position stays.
    EXPECT_EQ(out.Seek(1, -9), 0u) << "before the start";
    EXPECT_EQ(out.Tell(), 8u);

    dvio::MemoryReadStream in(out.Bytes());
    // Origin 2 counts from the size 8: 8 - 1 is 7, the '!'.
    EXPECT_EQ(in.Seek(2, -1), 7u);
    char c = 0;
    EXPECT_EQ(in.Read(&c, 1), 1u);
    EXPECT_EQ(c, '!');
    EXPECT_EQ(in.Seek(0, 20), 20u);
    EXPECT_EQ(in.Read(&c, 1), 0u) << "past the end there is nothing to read";
    in.Rewind();
    EXPECT_EQ(in.Left(), 8u);
}

} // namespace
