// Edit boxes: typing and its notifications, the limit, styles that refuse input, selection by
// keys and messages, undo, and the line messages of multi-line boxes.
#include "notifications.h"

#include <gtest/gtest.h>

#include <climits>

namespace controlstest {
namespace {

using EditTest = ControlTest;

// Reads both ends of the selection through EM_GETSEL and packs them into one value, start in the
// low word and end in the high word, so a result compares directly with a MAKELONG(start, end)
// expectation; positions above 65535 would be cut by the WORD casts.
DWORD selection(HWND edit) {
    DWORD from = 0, to = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return MAKELONG(static_cast<WORD>(from), static_cast<WORD>(to));
}

TEST_F(EditTest, TypingTellsUpdateThenChangeForEachCharacter) {
    const HWND edit = make(L"Edit", L"", ES_AUTOHSCROLL, {10, 10, 210, 34}, 5);
    // Discards whatever creating the box reported, so the log compared below holds only what
    // focusing, typing and leaving the box produce.
    take();
    SetFocus(edit);
    type(L"ab");
    // Handing focus back to the parent is what ends the expected log with EN_KILLFOCUS.
    SetFocus(parent);
    // Each typed character gives its own EN_UPDATE and then EN_CHANGE, so two letters give two
    // pairs between the focus notifications.
    EXPECT_EQ(take(), (Log{"5:EN_SETFOCUS", "5:EN_UPDATE", "5:EN_CHANGE", "5:EN_UPDATE", "5:EN_CHANGE",
                           "5:EN_KILLFOCUS"}));
    EXPECT_EQ(textOf(edit), L"ab");
    EXPECT_TRUE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
}

TEST_F(EditTest, SettingTheTextTellsTheParentOfASingleLineAndClearsTheModifiedFlag) {
    const struct {
        DWORD style;
        Log heard;
    } cases[] = {
        {0, {"5:EN_UPDATE", "5:EN_CHANGE"}},
        {ES_MULTILINE, {}}, // a multi-line edit tells only of what a person changes
    };
    for (const auto& c : cases) {
        const HWND edit = make(L"Edit", L"", c.style, {10, 10, 210, 34}, 5);
        // The modified flag is raised first, so the EM_GETMODIFY check after SetWindowTextW proves
        // that setting the text lowers it.
        SendMessageW(edit, EM_SETMODIFY, TRUE, 0);
        take();
        SetWindowTextW(edit, L"new");
        EXPECT_EQ(take(), c.heard) << c.style;
        EXPECT_EQ(textOf(edit), L"new");
        EXPECT_FALSE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
        EXPECT_EQ(selection(edit), MAKELONG(0, 0));
        DestroyWindow(edit);
    }
}

TEST_F(EditTest, CyrillicTextIsTypedAsItIs) {
    const HWND edit = make(L"Edit", L"", 0, {10, 10, 210, 34}, 5);
    SetFocus(edit);
    type(L"Чертёж №1");
    EXPECT_EQ(textOf(edit), L"Чертёж №1");
    // Each of the nine characters is one UTF-16 unit, so the length in units equals the nine
    // characters typed.
    EXPECT_EQ(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0), 9);
}

TEST_F(EditTest, TextPastTheLimitIsCutAndTheParentIsTold) {
    const HWND edit = make(L"Edit", L"", 0, {10, 10, 210, 34}, 5);
    SendMessageW(edit, EM_LIMITTEXT, 3, 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 3);
    SetFocus(edit);
    take();
    type(L"abcd");
    EXPECT_EQ(textOf(edit), L"abc");
    const Log log = take();
    // Only the last entry is checked: the fourth letter, refused at the limit of 3, is reported
    // last as EN_MAXTEXT.
    EXPECT_EQ(log.back(), "5:EN_MAXTEXT");
    SendMessageW(edit, EM_SETSEL, 1, 1);
    // The caret sits at 1 with nothing selected and the box already holds 3 of its 3 characters,
    // so none of the ten fit.
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"0123456789"));
    EXPECT_EQ(textOf(edit), L"abc") << "a replacement that does not fit is cut to nothing";
    // Selecting all three characters frees three places, so only the first three of the
    // replacement, "012", are kept.
    SendMessageW(edit, EM_SETSEL, 0, 3);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"0123456789"));
    EXPECT_EQ(textOf(edit), L"012");
}

TEST_F(EditTest, StylesThatRefuseInput) {
    const struct {
        const char* name;
        DWORD style;
        std::wstring typed;
        std::wstring kept;
    } cases[] = {
        {"number", ES_NUMBER, L"1a2-3", L"123"},
        {"read-only", ES_READONLY, L"abc", L""},
        {"upper case", ES_UPPERCASE, L"abя", L"ABЯ"},
        {"lower case", ES_LOWERCASE, L"ABЯ", L"abя"},
        {"single line drops line breaks", 0, L"a\rb\tc", L"abc"},
    };
    for (const auto& c : cases) {
        const HWND edit = make(L"Edit", L"", c.style, {10, 10, 210, 34}, 5);
        SetFocus(edit);
        type(c.typed);
        EXPECT_EQ(textOf(edit), c.kept) << c.name;
        DestroyWindow(edit);
    }
    // Two beeps come from the number box refusing 'a' and '-', and three from the read-only box
    // refusing each letter; the case and line-break cases add none.
    EXPECT_EQ(journal("sound").size(), 2u + 3u)
        << "each refused letter of the number and read-only boxes beeps";
}

TEST_F(EditTest, PasswordBoxKeepsItsTextButNeverCopiesIt) {
    const HWND edit = make(L"Edit", L"", ES_PASSWORD, {10, 10, 210, 34}, 5);
    SetFocus(edit);
    type(L"secret");
    EXPECT_EQ(textOf(edit), L"secret");
    EXPECT_NE(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), 0);
    // An end of -1 selects to the end of the text, so the cut is asked for the whole password.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, WM_CUT, 0, 0);
    EXPECT_EQ(textOf(edit), L"secret") << "a password cannot be cut";
}

TEST_F(EditTest, KeysMoveTheCaretAndShiftExtendsTheSelection) {
    const HWND edit = make(L"Edit", L"one two", 0, {10, 10, 210, 34}, 5);
    SetFocus(edit);
    const struct {
        int key;
        std::initializer_list<int> modifiers;
        DWORD sel;
    } steps[] = {
        {VK_END, {}, MAKELONG(7, 7)},
        {VK_LEFT, {VK_SHIFT}, MAKELONG(6, 7)},
        {VK_LEFT, {VK_CONTROL, VK_SHIFT}, MAKELONG(4, 7)},
        {VK_HOME, {VK_SHIFT}, MAKELONG(0, 7)},
        {VK_RIGHT, {}, MAKELONG(7, 7)},
        {VK_LEFT, {VK_CONTROL}, MAKELONG(4, 4)},
    };
    for (const auto& s : steps) {
        press(s.key, s.modifiers);
        EXPECT_EQ(selection(edit), s.sel) << "after key " << s.key;
    }
    // With the caret at 4, Backspace removes the blank before it and leaves the caret at 3, where
    // Delete then removes the 't'.
    press(VK_BACK);
    EXPECT_EQ(textOf(edit), L"onetwo");
    press(VK_DELETE);
    EXPECT_EQ(textOf(edit), L"onewo");
    EXPECT_TRUE(SendMessageW(edit, EM_CANUNDO, 0, 0));
    // Undo takes back only the last edit, the Delete, so the Backspace stays done.
    SendMessageW(edit, EM_UNDO, 0, 0);
    EXPECT_EQ(textOf(edit), L"onetwo");
}

TEST_F(EditTest, SelectionMessagesKeepToTheText) {
    const HWND edit = make(L"Edit", L"abcdef", 0, {10, 10, 210, 34}, 5);
    const struct {
        WPARAM from;
        LPARAM to;
        DWORD sel;
    } cases[] = {
        {1, 3, MAKELONG(1, 3)},
        {4, 2, MAKELONG(2, 4)},
        {0, -1, MAKELONG(0, 6)},
        {2, 100, MAKELONG(2, 6)},
        {static_cast<WPARAM>(-1), 0, MAKELONG(6, 6)},
    };
    for (const auto& c : cases) {
        SendMessageW(edit, EM_SETSEL, c.from, c.to);
        EXPECT_EQ(selection(edit), c.sel) << c.from << ".." << c.to;
    }
}

TEST_F(EditTest, MultiLineMessagesAnswerOutOfRangeAsThePlatformDoes) {
    // Lines start at 0, 7 and 20: "first" is 5 characters plus a CR LF, and "second line" is 11
    // plus a CR LF, so the empty third line begins at 20.
    const HWND edit =
        make(L"Edit", L"first\r\nsecond line\r\n", ES_MULTILINE | ES_AUTOVSCROLL, {10, 10, 210, 110}, 5);
    EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 1, 0), 7);
    EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 3, 0), -1);
    // EM_LINELENGTH takes a character index, not a line number: index 8 lies in "second line",
    // whose length is 11.
    EXPECT_EQ(SendMessageW(edit, EM_LINELENGTH, 8, 0), 11);
    EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, 8, 0), 1);
    // A character index past the end is answered with the last line, 2, and not with an error.
    EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, 5000, 0), 2);
    wchar_t line[8] = {};
    // EM_GETLINE reads the room it has from the buffer's first word.
    line[0] = 4; // room for four characters, and no terminator when it is full
    EXPECT_EQ(SendMessageW(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 4);
    EXPECT_EQ(std::wstring(line, 4), L"seco");
    EXPECT_EQ(SendMessageW(edit, EM_GETLINE, 9, reinterpret_cast<LPARAM>(line)), 0);
    EXPECT_EQ(SendMessageW(edit, EM_POSFROMCHAR, 5000, 0), -1);
    SetFocus(edit);
    press(VK_END, {VK_CONTROL});
    // In a multi-line box a typed CR becomes a CR LF pair, as the expected text shows.
    type(L"x\ry");
    EXPECT_EQ(textOf(edit), L"first\r\nsecond line\r\nx\r\ny");
    EXPECT_TRUE(SendMessageW(edit, EM_SCROLLCARET, 0, 0));
}

TEST_F(EditTest, ScrollingByTheLargestCountStopsAtTheLastLineFromAnywhere) {
    const HWND edit = make(L"Edit", L"1\r\n2\r\n3\r\n4\r\n5", ES_MULTILINE, {10, 10, 210, 110}, 5);
    // Twice over: the second starts below the top, where the sum no longer fits an int.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(SendMessageW(edit, EM_LINESCROLL, 0, INT_MAX));
        EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 4) << round;
    }
    EXPECT_TRUE(SendMessageW(edit, EM_LINESCROLL, 0, INT_MIN));
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_F(EditTest, ReadOnlyCanBeSetAndTurnedOffByMessage) {
    const HWND edit = make(L"Edit", L"fixed", 0, {10, 10, 210, 34}, 5);
    // The message sets the ES_READONLY style bit itself, which the next check reads back.
    SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
    EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY);
    SetFocus(edit);
    type(L"x");
    EXPECT_EQ(textOf(edit), L"fixed");
    SendMessageW(edit, EM_SETREADONLY, FALSE, 0);
    type(L"x");
    EXPECT_NE(textOf(edit), L"fixed");
}

TEST_F(EditTest, ClickPutsTheCaretAndFocusInTheBox) {
    const HWND edit = make(L"Edit", L"abc", 0, {10, 10, 210, 34}, 5);
    take();
    // A click at x 190 in a box 200 wide lies past the end of "abc", so the caret goes to 3.
    clickAt(edit, 190, 5);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(selection(edit), MAKELONG(3, 3));
    // Taking focus by the mouse reports only EN_SETFOCUS; placing the caret reports nothing.
    EXPECT_EQ(take(), Log{"5:EN_SETFOCUS"});
}

} // namespace
} // namespace controlstest

namespace controlstest {
namespace {

using EditClipboardTest = ControlTest;

TEST_F(EditClipboardTest, CutCopyAndPasteGoThroughTheClipboard) {
    const HWND from = make(L"Edit", L"Лист 2 of 5", 0, {10, 10, 210, 34}, 5);
    const HWND to = make(L"Edit", L"", 0, {10, 40, 210, 64}, 6);
    SendMessageW(to, EM_LIMITTEXT, 4, 0);
    SetFocus(from);
    // Characters 0 to 6 are the four Cyrillic letters, the blank and the "2".
    SendMessageW(from, EM_SETSEL, 0, 6);
    press('C', {VK_CONTROL});
    EXPECT_EQ(textOf(from), L"Лист 2 of 5") << "copy leaves the text";
    SetFocus(to);
    take();
    press('V', {VK_CONTROL});
    // The six copied characters meet the target's limit of 4, so only the four letters arrive.
    EXPECT_EQ(textOf(to), L"Лист") << "pasted text is cut at the limit";
    // EN_MAXTEXT comes before the update and change of the text that did fit.
    EXPECT_EQ(take(), (Log{"6:EN_MAXTEXT", "6:EN_UPDATE", "6:EN_CHANGE"}));
    SetFocus(from);
    // From 6 to the end is " of 5", which the cut takes out of the source and puts on the
    // clipboard in place of the earlier copy.
    SendMessageW(from, EM_SETSEL, 6, -1);
    press('X', {VK_CONTROL});
    EXPECT_EQ(textOf(from), L"Лист 2");
    // A limit of 0 sets the platform's default maximum, so the second paste is not cut.
    SendMessageW(to, EM_LIMITTEXT, 0, 0);
    SetFocus(to);
    press(VK_INSERT, {VK_SHIFT});
    // The caret is still after "Лист" from the first paste, so " of 5" is appended to it.
    EXPECT_EQ(textOf(to), L"Лист of 5");
}

} // namespace
} // namespace controlstest

namespace controlstest {
namespace {

using EditWrapTest = ControlTest;

TEST_F(EditWrapTest, AMultiLineEditWithoutHorizontalScrollingWrapsAtWords) {
    const std::wstring text = L"Техническая документация на изделие\r\nshort";
    const HWND wrapped = make(L"Edit", text.c_str(), ES_MULTILINE, {10, 10, 110, 110}, 5);
    const HWND scrolled = make(L"Edit", text.c_str(), ES_MULTILINE | ES_AUTOHSCROLL, {120, 10, 220, 110}, 6);
    // With horizontal scrolling only the CR LF breaks the text, giving two lines.
    EXPECT_EQ(SendMessageW(scrolled, EM_GETLINECOUNT, 0, 0), 2);
    const auto lines = SendMessageW(wrapped, EM_GETLINECOUNT, 0, 0);
    ASSERT_GT(lines, 2);
    for (LRESULT line = 1; line < lines; ++line) {
        const auto start = SendMessageW(wrapped, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
        ASSERT_GT(start, 0);
        // A line can begin after the blank where a word wrapped, or after the LF of the CR LF
        // break; a start of 0 would index before the text, so the check above stops there.
        const wchar_t before = text[static_cast<size_t>(start) - 1];
        EXPECT_TRUE(before == L' ' || before == L'\n')
            << "line " << line << " starts after a blank or a break";
    }
    // Any character index on the last line gives its length; the final character of the text lies
    // on "short".
    EXPECT_EQ(SendMessageW(wrapped, EM_LINELENGTH, text.size() - 1, 0), 5) << "the last line is \"short\"";
    RECT r{};
    GetClientRect(wrapped, &r);
    for (LRESULT line = 0; line < lines; ++line) {
        const auto start = SendMessageW(wrapped, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
        const auto length = SendMessageW(wrapped, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
        // EM_POSFROMCHAR for the index just after a line's last character gives its right end; the
        // low word is the x coordinate.
        const auto end =
            LOWORD(SendMessageW(wrapped, EM_POSFROMCHAR, static_cast<WPARAM>(start + length), 0));
        EXPECT_LE(end, r.right) << "line " << line << " fits";
    }
}

} // namespace
} // namespace controlstest
