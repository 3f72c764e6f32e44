// The file read stream: a file's bytes from any position, what is missing or no regular file
// (a FIFO is not waited on), and a file that another writes while it is read.
#include "Compression/FileReadStream.h"

#include "pal/path.h"
#include "pal/test/sandbox_test.h"
#include "win/system/file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

class FileReadStreamTest : public pal::test::SandboxTest {
protected:
    // Writes in binary mode, so NUL bytes and line ends land exactly as given, and returns the
    // path in the form the stream's Open takes.
    std::wstring write(const std::string& name, const std::string& bytes) {
        const auto path = root() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return pal::path::fromNative(path);
    }
    static std::string readAll(dvio::IReadStream& stream, std::size_t piece) {
        std::string all;
        std::string buffer(piece, '\0');
        // Reads in pieces of `piece` bytes until a read returns 0, so a size that does not divide
        // the file exercises the short last read: 10 bytes in pieces of 3 come as 3, 3, 3, then 1.
        for (std::size_t got; (got = stream.Read(buffer.data(), piece)) > 0;)
            all.append(buffer, 0, got);
        return all;
    }
};

TEST_F(FileReadStreamTest, ReadsTheFilesBytesFromWhereItStands) {
    // Ten bytes with a NUL in the sixth place; the explicit length keeps the string from stopping
    // at the NUL.
    const std::wstring path = write("ten.bin", std::string("01234\0"
                                                           "6789",
                                                           10));
    dvio::FileReadStream stream(path, dvio::FileReadStream::kShareWrite);
    ASSERT_TRUE(stream.IsOpen());
    EXPECT_EQ(stream.Size(), 10u);
    EXPECT_EQ(readAll(stream, 3), std::string("01234\0"
                                              "6789",
                                              10));
    char byte = 'x';
    EXPECT_EQ(stream.Read(&byte, 1), 0u) << "at the end";
    // Seeking from the start to 7 leaves the last three bytes, which one read larger than the rest
    // returns whole.
    EXPECT_EQ(stream.Seek(0, 7), 7u);
    EXPECT_EQ(readAll(stream, 100), "789");
    stream.Rewind();
    EXPECT_EQ(stream.Tell(), 0u);
    EXPECT_EQ(stream.SeekToEnd(), 10u);

    // An empty file still opens; its first read returns 0, so readAll gives back nothing.
    dvio::FileReadStream empty(write("empty.bin", ""), 0);
    ASSERT_TRUE(empty.IsOpen());
    EXPECT_EQ(readAll(empty, 4), "");
}

TEST_F(FileReadStreamTest, WhatIsNoReadableFileDoesNotOpenAndReadsNothing) {
    std::filesystem::create_directories(root() / "folder");
    // Nobody writes to the FIFO: opening it must not wait for a writer.
    ASSERT_EQ(::mkfifo((root() / "fifo.bin").c_str(), 0600), 0);
    const std::wstring cases[] = {
        pal::path::fromNative(root() / "missing.bin"),
        pal::path::fromNative(root() / "folder"),
        pal::path::fromNative(root() / "fifo.bin"),
        L"",
    };
    // Each case fails to open, and the stream left closed answers 0 to Read and Size because those
    // check IsOpen before touching a file.
    for (const std::wstring& path : cases) {
        dvio::FileReadStream stream;
        EXPECT_FALSE(stream.Open(path, dvio::FileReadStream::kShareWrite)) << pal::path::toNative(path);
        EXPECT_FALSE(stream.IsOpen());
        char byte = 0;
        EXPECT_EQ(stream.Read(&byte, 1), 0u);
        EXPECT_EQ(stream.Size(), 0u);
    }
    // An open stream opened on what is not there is closed.
    dvio::FileReadStream stream(write("one.bin", "1"), 0);
    ASSERT_TRUE(stream.IsOpen());
    // Open closes the earlier file before it tries the new path, so after this failure the stream
    // is closed rather than still on one.bin.
    EXPECT_FALSE(stream.Open(cases[0], 0));
    EXPECT_FALSE(stream.IsOpen());
}

TEST_F(FileReadStreamTest, WhatAnotherWritesWhileTheStreamIsOpenIsRead) {
    const std::wstring path = write("shared.bin", "abc");
    dvio::FileReadStream stream(path, dvio::FileReadStream::kShareWrite);
    ASSERT_TRUE(stream.IsOpen());
    // The stream was opened with kShareWrite, which adds FILE_SHARE_WRITE to its sharing, so this
    // second handle may open the same file for writing.
    const HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    LARGE_INTEGER none{};
    // Moving the writer to the end makes "def" land after "abc" rather than over it.
    SetFilePointerEx(writer, none, nullptr, FILE_END);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(writer, "def", 3, &written, nullptr));
    CloseHandle(writer);
    // The stream is still at position 0 and sees the appended bytes: pieces of 2 come as ab, cd,
    // ef, then a read of 0 ends readAll.
    EXPECT_EQ(readAll(stream, 2), "abcdef");
}

} // namespace
