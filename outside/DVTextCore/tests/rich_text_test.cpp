// Plain text documents: only UTF-8 throughout is read, and what is written reads back the same.
#include "DVTextCore/RichText.h"

#include "pal/path.h"
#include "pal/test/hooks.h"
#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "pal/text.h"
#include "win/controls/dialog.h"

namespace {

// Each case starts with the output holding "before", so the checks show both the answer and that a
// refused buffer leaves the output untouched while an accepted one replaces it whole.
TEST(RichText, OnlyUtf8ThroughoutIsTaken) {
    const struct {
        const char* what;
        std::string bytes;
        bool taken;
        // Holds the expected decoding. It is read only when `taken` is true; the refused cases
        // leave it empty.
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
        // The `what` label streamed after each expectation names the failing case in the test
        // output.
        EXPECT_EQ(Rich::SingleRectDoc::decodeUtf8(c.bytes, text), c.taken) << c.what;
        EXPECT_EQ(text, c.taken ? c.text : L"before") << c.what;
    }
}

using RichTextFiles = pal::test::SandboxTest;

TEST_F(RichTextFiles, WhatIsWrittenReadsBackAndWhatCannotBeReadLeavesTheText) {
    const std::wstring path = L"C:\\Texts\\notes.txt";
    // The parent folder is made first, because a write into a folder that does not exist is
    // expected to fail, as the last check of this test shows.
    std::filesystem::create_directories(pal::path::toNative(path).parent_path());
    Rich::SingleRectDoc written;
    written.setText(L"Первое.\nSecond.\n");
    // The later checks compare against the written text, so the test stops here if the write or
    // the read fails.
    ASSERT_TRUE(written.writeFile(path));
    Rich::SingleRectDoc read;
    ASSERT_TRUE(read.readFile(path));
    // The comparison is of wide text, so the non-ASCII letters and both line ends must survive the
    // write and the read unchanged.
    EXPECT_EQ(read.getText(), written.getText());

    // One byte over kLargestFile is the smallest size that must be refused as too large.
    std::ofstream(pal::path::toNative(L"C:\\Texts\\large.txt"), std::ios::binary)
        << std::string(Rich::SingleRectDoc::kLargestFile + 1, 'x');
    // Opening and flushing without writing leaves a zero-byte file for the empty case.
    std::ofstream(pal::path::toNative(L"C:\\Texts\\empty.txt"), std::ios::binary).flush();
    // Nobody ever writes to the FIFO: reading it must not wait for a writer.
    ASSERT_EQ(::mkfifo(pal::path::toNative(L"C:\\Texts\\fifo.txt").c_str(), 0600), 0);
    // A directory with a text file's name must be refused as not a file, just as the FIFO is.
    std::filesystem::create_directories(pal::path::toNative(L"C:\\Texts\\folder.txt"));
    const struct {
        const wchar_t* name;
        const wchar_t* error;
    } refused[] = {
        {L"C:\\Texts\\large.txt", L"the file is too large"},
        {L"C:\\Texts\\empty.txt", L"the file is empty"},
        {L"C:\\Texts\\missing.txt", L"the file cannot be read"},
        {L"C:\\Texts\\fifo.txt", L"it is not a file"},
        {L"C:\\Texts\\folder.txt", L"it is not a file"},
    };
    // All refusals go through `read`, which still holds the round-tripped text. Each case
    // therefore checks that a failed read sets the listed error and keeps the earlier text.
    for (const auto& r : refused) {
        EXPECT_FALSE(read.readFile(r.name));
        EXPECT_EQ(read.error(), r.error);
        EXPECT_EQ(read.getText(), written.getText());
    }
    EXPECT_FALSE(written.writeFile(L"C:\\No such folder\\x.txt"));
    EXPECT_FALSE(written.error().empty());
}

TEST_F(RichTextFiles, AWriteThatFailsLeavesTheEarlierFileWhole) {
    const std::wstring path = L"C:\\Texts\\notes.txt";
    const auto native = pal::path::toNative(path);
    std::filesystem::create_directories(native.parent_path());
    // The earlier file is written directly rather than through writeFile, so its exact bytes are
    // known before the failing write.
    std::ofstream(native, std::ios::binary) << "Earlier notes.\n";
    Rich::SingleRectDoc text;
    text.setText(L"Later notes.\n");
    // ENOSPC is injected at the write step, so writeFile fails partway through as it would on a
    // full disk.
    pal::test::injectWriteFailure(pal::test::WriteStep::Write, ENOSPC);
    EXPECT_FALSE(text.writeFile(path));
    // The failure is cleared before the retry below, so the second writeFile can succeed.
    pal::test::clearWriteFailure();
    EXPECT_NE(text.error().find(L"cannot be written"), std::wstring::npos);
    // The earlier contents must still be whole, so a failed write must not have truncated the
    // file.
    EXPECT_EQ(pal::test::readFile(native), "Earlier notes.\n");
    ASSERT_TRUE(text.writeFile(path));
    EXPECT_EQ(pal::test::readFile(native), "Later notes.\n");
}

} // namespace

namespace {

// A failed write is recorded as a test failure, and whatever reached the stream is still returned.
std::string selectionWritten(const Rich::Document& document) {
    std::ostringstream out;
    EXPECT_TRUE(document.writeSelectionToFile(out));
    return out.str();
}

// Rich text comes in as a buffer pasted at the cursor in edit mode and goes out as the
// selection written to a stream; a buffer that is not this library's rich text changes nothing.
TEST(RichText, BuffersArePastedAtTheCursorAndTheSelectionIsWrittenBack) {
    // Every case pastes into a document holding "Tail" with the cursor at its start. A successful
    // paste therefore puts the buffer in front, as in "Размер Tail".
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
        // Without beginEdit the paste must be refused, even for valid UTF-8.
        if (c.editing)
            document.beginEdit();
        document.moveToFirstObject();
        // The size is passed explicitly, so the binary case's zero byte and all four bytes reach
        // the paste.
        EXPECT_EQ(document.pasteFromBuffer(reinterpret_cast<const BYTE*>(c.buffer.data()), c.buffer.size()),
                  c.pasted);
        document.endEdit();
        EXPECT_EQ(document.getText(), c.text);
        // Nothing is selected before selectAll, so the written selection is empty even after a
        // successful paste.
        EXPECT_EQ(selectionWritten(document), "") << "nothing selected yet";
        document.selectAll();
        // After selectAll the written selection is the whole text in UTF-8, for example just
        // "Tail" where the paste was refused.
        EXPECT_EQ(selectionWritten(document), pal::text::toUtf8(c.text));
    }

    Rich::SingleRectDoc document;
    // Inside edit mode each insertion goes at the cursor, which moves past what was inserted.
    // After moveToFirstObject the next insertion goes at the start, giving "zero one two".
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
    // An empty document, once laid out, has no width and no height.
    document.regenerate();
    EXPECT_EQ(document.width(), 0.0);
    EXPECT_EQ(document.height(), 0.0);

    document.setText(L"Shaft 40");
    document.setFont(L"DejaVu Sans", 5.0);
    document.regenerate();
    const double width = document.width(), height = document.height();
    // At height 5, the eight characters are expected to be wider than three heights, and one
    // line's height lies between one and two font heights.
    EXPECT_GT(width, 5.0 * 3);
    EXPECT_GT(height, 5.0);
    EXPECT_LT(height, 5.0 * 2);

    document.setFont(L"DejaVu Sans", 10.0);
    document.regenerate();
    // Doubling the font height from 5 to 10 should double both extents, within 0.2.
    EXPECT_NEAR(document.width(), 2 * width, 0.2);
    EXPECT_NEAR(document.height(), 2 * height, 0.2);

    document.setText(L"Shaft 40\r\nShaft 40\n");
    document.regenerate();
    // Two line endings of different kinds give three lines at the doubled height, so 3 × 2 × the
    // first height, within 0.3.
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
        // The window has no parent. Each pass uses a fresh document and the answer set just
        // before, and the call must return that answer.
        EXPECT_EQ(Rich::editInModalWindow(document, nullptr), answer);
        EXPECT_EQ(document.getText(), L"First line\nSecond line") << "line ends come back as they went";
    }
}

} // namespace
