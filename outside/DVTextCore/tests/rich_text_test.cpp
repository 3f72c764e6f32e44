// Plain text documents: only UTF-8 throughout is read, and what is written reads back the same.
#include "DVTextCore/RichText.h"

#include "pal/path.h"
#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(RichText, OnlyUtf8ThroughoutIsTaken) {
    const struct {
        const char* what;
        std::string bytes;
        bool taken;
        std::wstring text;
    } cases[] = {
        {"plain", "Line one\nLine two", true, L"Line one\nLine two"},
        {"a byte-order mark goes", "\xEF\xBB\xBFЛист", true, L"Лист"},
        {"Latin-1", "Caf\xE9", false, {}},
        {"a sequence cut short", "ab\xE2\x82", false, {}},
        {"an overlong slash", "\xC0\xAF", false, {}},
        {"a surrogate", "\xED\xA0\x80", false, {}},
        {"past the last character", "\xF4\x90\x80\x80", false, {}},
    };
    for (const auto& c : cases) {
        std::wstring text = L"before";
        EXPECT_EQ(Rich::SingleRectDoc::decodeUtf8(c.bytes, text), c.taken) << c.what;
        EXPECT_EQ(text, c.taken ? c.text : L"before") << c.what;
    }
}

using RichTextFiles = pal::test::SandboxTest;

TEST_F(RichTextFiles, WhatIsWrittenReadsBackAndWhatCannotBeReadLeavesTheText) {
    const std::wstring path = L"C:\\Texts\\notes.txt";
    std::filesystem::create_directories(pal::path::toNative(path).parent_path());
    Rich::SingleRectDoc written;
    written.setText(L"Первое.\nSecond.\n");
    ASSERT_TRUE(written.writeFile(path));
    Rich::SingleRectDoc read;
    ASSERT_TRUE(read.readFile(path));
    EXPECT_EQ(read.getText(), written.getText());

    std::ofstream(pal::path::toNative(L"C:\\Texts\\large.txt"), std::ios::binary)
        << std::string(Rich::SingleRectDoc::kLargestFile + 1, 'x');
    std::ofstream(pal::path::toNative(L"C:\\Texts\\empty.txt"), std::ios::binary).flush();
    for (const wchar_t* name :
         {L"C:\\Texts\\large.txt", L"C:\\Texts\\empty.txt", L"C:\\Texts\\missing.txt"}) {
        EXPECT_FALSE(read.readFile(name));
        EXPECT_FALSE(read.error().empty());
        EXPECT_EQ(read.getText(), written.getText());
    }
    EXPECT_FALSE(written.writeFile(L"C:\\No such folder\\x.txt"));
}

} // namespace
