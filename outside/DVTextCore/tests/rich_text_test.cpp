// Plain text documents: only UTF-8 throughout is read, and what is written reads back the same.
#include "DVTextCore/RichText.h"

#include "pal/path.h"
#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "pal/text.h"
#include "win/controls/dialog.h"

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

namespace {

std::string selectionWritten(const Rich::Document& document) {
    std::ostringstream out;
    EXPECT_TRUE(document.writeSelectionToFile(out));
    return out.str();
}

// Rich text comes in as a buffer pasted at the cursor in edit mode and goes out as the
// selection written to a stream; a buffer that is not this library's rich text changes nothing.
TEST(RichText, BuffersArePastedAtTheCursorAndTheSelectionIsWrittenBack) {
    const struct {
        const char* what;
        std::string buffer;
        bool editing;
        bool pasted;
        std::wstring text; // the document's text after the paste over "Tail"
    } cases[] = {
        {"UTF-8", "Размер ", true, true, L"Размер Tail"},
        {"empty", "", true, true, L"Tail"},
        {"outside edit mode", "Head ", false, false, L"Tail"},
        {"Latin-1", "Caf\xE9 ", true, false, L"Tail"},
        {"binary", std::string("\x00\xFF\xFE\x01", 4), true, false, L"Tail"},
        {"too large", std::string(Rich::Document::kLargestFile + 1, 'x'), true, false, L"Tail"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rich::SingleRectDoc document;
        document.setText(L"Tail");
        if (c.editing)
            document.beginEdit();
        document.moveToFirstObject();
        EXPECT_EQ(document.pasteFromBuffer(reinterpret_cast<const BYTE*>(c.buffer.data()), c.buffer.size()),
                  c.pasted);
        document.endEdit();
        EXPECT_EQ(document.getText(), c.text);
        EXPECT_EQ(selectionWritten(document), "") << "nothing selected yet";
        document.selectAll();
        EXPECT_EQ(selectionWritten(document), pal::text::toUtf8(c.text));
    }

    Rich::SingleRectDoc document;
    EXPECT_FALSE(document.insertText(L"x")) << "outside edit mode";
    document.beginEdit();
    EXPECT_TRUE(document.insertText(L"one "));
    EXPECT_TRUE(document.insertText(L"two"));
    document.moveToFirstObject();
    EXPECT_TRUE(document.insertText(L"zero "));
    EXPECT_EQ(document.getText(), L"zero one two");
}

// The lines are measured in the font's height: twice the height, twice the extent; more lines,
// more height; no text, no extent.
TEST(RichText, TheLayoutMeasuresTheLinesInTheFontsHeight) {
    Rich::SingleRectDoc document;
    document.regenerate();
    EXPECT_EQ(document.width(), 0.0);
    EXPECT_EQ(document.height(), 0.0);

    document.setText(L"Shaft 40");
    document.setFont(L"DejaVu Sans", 5.0);
    document.regenerate();
    const double width = document.width(), height = document.height();
    EXPECT_GT(width, 5.0 * 3);
    EXPECT_GT(height, 5.0);
    EXPECT_LT(height, 5.0 * 2);

    document.setFont(L"DejaVu Sans", 10.0);
    document.regenerate();
    EXPECT_NEAR(document.width(), 2 * width, 0.2);
    EXPECT_NEAR(document.height(), 2 * height, 0.2);

    document.setText(L"Shaft 40\r\nShaft 40\n");
    document.regenerate();
    EXPECT_NEAR(document.height(), 3 * 2 * height, 0.3) << "a line ending ends a line; the last is empty";
    document.setFont(L"", -1.0);
    EXPECT_EQ(document.fontFace(), L"DejaVu Sans") << "no face and no height keep the ones before";
    EXPECT_EQ(document.fontHeight(), 10.0);
    EXPECT_EQ(Rich::SingleRectDoc(2.0).fontHeight(), 10.0) << "the document's scale multiplies the height";
}

using RichTextEditor = pal::test::SandboxTest;

// The editor opens over the text and answers how the person left it; the text changes only when
// they confirm.
TEST_F(RichTextEditor, TheEditorAnswersConfirmedOrCancelledAndKeepsTheText) {
    for (const int answer : {IDOK, IDCANCEL}) {
        Rich::SingleRectDoc document;
        document.setText(L"First line\nSecond line");
        this->answer(answer);
        EXPECT_EQ(Rich::editInModalWindow(document, nullptr), answer);
        EXPECT_EQ(document.getText(), L"First line\nSecond line") << "line ends come back as they went";
    }
}

} // namespace
