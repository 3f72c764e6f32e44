// Text files read line by line or whole, whatever their encoding mark and line ends.
#include "Compression/TextFileReadStream.h"

#include "pal/test/sandbox_test.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

class TextFileReadStreamTest : public pal::test::SandboxTest {
protected:
    // Each call replaces the one file text.txt, so a test's streams read only the bytes last
    // written.
    std::wstring write(const std::string& bytes) {
        const auto path = root() / "text.txt";
        std::ofstream(path, std::ios::binary) << bytes;
        return path.wstring();
    }
    // Collects every line until ReadString answers false at the end of the text.
    std::vector<std::wstring> lines(const std::string& bytes) {
        dvio::TextFileReadStream stream;
        EXPECT_TRUE(stream.Open(write(bytes), 32, 0, true));
        std::vector<std::wstring> out;
        std::wstring line;
        while (stream.ReadString(line))
            out.push_back(line);
        return out;
    }
};

TEST_F(TextFileReadStreamTest, LinesEndAtAnyLineEndInEveryEncoding) {
    using Lines = std::vector<std::wstring>;
    // A last line end adds no empty line, a lone CR ends a line too, an encoding mark is dropped,
    // a byte invalid without a mark becomes U+FFFD, and a NUL stays inside its line; lengths are
    // given where the bytes hold NULs.
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"one", {L"one"}},
        {"one\ntwo\n", {L"one", L"two"}},
        {"one\r\ntwo\rthree", {L"one", L"two", L"three"}},
        {"\n\n", {L"", L""}},
        {"\xEF\xBB\xBF\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xB8\xD1\x8F\n", {L"линия"}},
        {std::string("\xFF\xFEl\0i\0\n\0n\0", 10), {L"li", L"n"}},
        {"caf\xE9\n", {L"caf\uFFFD"}},
        {std::string("a\0b\n", 4), {std::wstring(L"a\0b", 3)}},
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(lines(bytes), expected) << bytes;
}

TEST_F(TextFileReadStreamTest, AMissingFileAnUnknownEncodingOrAnOverlongRestFail) {
    dvio::TextFileReadStream stream;
    EXPECT_FALSE(stream.Open((root() / "missing.txt").wstring(), 32, 0, true));
    // The same kind of file opens with 0 in the third place; with 1 it is refused.
    EXPECT_FALSE(stream.Open(write("text"), 32, 1, true));
    std::wstring text;
    EXPECT_FALSE(stream.ReadAll(text)) << "nothing is open";
    // One byte over kMaxWholeText opens; only ReadAll refuses it.
    ASSERT_TRUE(
        stream.Open(write(std::string(dvio::TextFileReadStream::kMaxWholeText + 1, 'a')), 32, 0, true));
    EXPECT_FALSE(stream.ReadAll(text));
    // A stream opens again after failing; ReadAll then gives only what the first ReadString left,
    // its line end kept.
    ASSERT_TRUE(stream.Open(write("first\nrest\nof it"), 32, 0, true));
    ASSERT_TRUE(stream.ReadString(text));
    ASSERT_TRUE(stream.ReadAll(text));
    EXPECT_EQ(text, L"rest\nof it");
}

TEST_F(TextFileReadStreamTest, WhatIsNoRegularFileFailsAtOnce) {
    struct Case {
        const char* name;
        const char* file;
        int (*make)(const char* path);
    };
    // mkdir and mkfifo make each path; a reading open of a fifo waits for a writer, so an Open
    // that did so would hang here instead of failing.
    const Case cases[] = {
        {"a folder", "folder.txt", [](const char* path) { return ::mkdir(path, 0755); }},
        {"a pipe nobody writes to", "pipe.txt", [](const char* path) { return ::mkfifo(path, 0644); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = root() / c.file;
        ASSERT_EQ(c.make(path.c_str()), 0);
        dvio::TextFileReadStream stream;
        EXPECT_FALSE(stream.Open(path.wstring(), 32, 0, true));
        std::wstring text;
        EXPECT_FALSE(stream.ReadAll(text));
    }
}

} // namespace
