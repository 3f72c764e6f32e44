// Combo boxes: choosing in the list by mouse and by keys, typing in the edit, and the order of
// CBN_* the parent hears for each.
#include "notifications.h"

#include <gtest/gtest.h>

namespace controlstest {
namespace {

using ComboTest = ControlTest;

// Item height in pixels that clicks aim with: row n is hit at y = n * kRow + 2, so row 2 is at y
// 28.
constexpr int kRow = 13;

// Every box gets id 4, the "4:" prefix in the expected logs. It holds A0–A3 with A0 chosen. Only a
// style exactly equal to CBS_SIMPLE gets the 150-pixel height its always-shown list needs, and
// every other style gets 34.
HWND makeCombo(ControlTest& t, DWORD style) {
    const HWND combo = t.make(L"ComboBox", L"", style, {10, 10, 210, style == CBS_SIMPLE ? 150 : 34}, 4);
    for (const wchar_t* item : {L"A0", L"A1", L"A2", L"A3"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    return combo;
}

HWND listOf(HWND combo) {
    // `cbSize` must be set before GetComboBoxInfo. On failure the check is recorded and the zeroed
    // `hwndList` (null) is returned.
    COMBOBOXINFO info{sizeof info, {}, {}, 0, nullptr, nullptr, nullptr};
    EXPECT_TRUE(GetComboBoxInfo(combo, &info));
    return info.hwndList;
}

// Each case's `act` drives the box, and `expected` is the whole CBN_* log the parent must hear.
// `selected` and `text` are the box's state afterwards.
struct ComboCase {
    const char* name;
    DWORD style;
    std::function<void(ComboTest&, HWND)> act;
    Log expected;
    int selected;
    std::wstring text;
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const ComboCase& c, std::ostream* os) {
    *os << c.name;
}

class ComboOrder : public ComboTest, public ::testing::WithParamInterface<ComboCase> {};

void openByMouse(ComboTest& t, HWND combo) {
    // x 195 is 5 pixels inside the right edge of the 200-wide box, where its drop arrow sits.
    t.clickAt(combo, 195, 10);
}

const ComboCase kCombos[] = {
    {"MousePicksInTheDroppedList",
     CBS_DROPDOWNLIST,
     [](ComboTest& t, HWND c) {
         openByMouse(t, c);
         // y = 2 * 13 + 2 = 28, inside the third row, so A2 is picked.
         t.clickAt(listOf(c), 5, 2 * kRow + 2);
     },
     {"4:CBN_SETFOCUS", "4:CBN_DROPDOWN", "4:CBN_SELENDOK", "4:CBN_CLOSEUP", "4:CBN_SELCHANGE"},
     2,
     L"A2"},
    {"ClickOutsideCancels",
     CBS_DROPDOWNLIST,
     [](ComboTest& t, HWND c) {
         openByMouse(t, c);
         // A click far from the box, on the parent, closes the list with SELENDCANCEL and no
         // change.
         t.clickAt(t.parent, 400, 300);
     },
     {"4:CBN_SETFOCUS", "4:CBN_DROPDOWN", "4:CBN_SELENDCANCEL", "4:CBN_CLOSEUP"},
     0,
     L"A0"},
    {"ArrowsInTheDroppedListThenEnter",
     CBS_DROPDOWNLIST,
     [](ComboTest& t, HWND c) {
         SetFocus(c);
         // F4 drops the list. Each Down while dropped gives its own SELCHANGE, and Enter commits
         // with SELENDOK before CLOSEUP.
         t.press(VK_F4);
         t.press(VK_DOWN);
         t.press(VK_DOWN);
         t.press(VK_RETURN);
     },
     {"4:CBN_SETFOCUS", "4:CBN_DROPDOWN", "4:CBN_SELCHANGE", "4:CBN_SELCHANGE", "4:CBN_SELENDOK",
      "4:CBN_CLOSEUP"},
     2,
     L"A2"},
    {"EscapeClosesTheListKeepingWhatTheArrowsChose",
     CBS_DROPDOWNLIST,
     [](ComboTest& t, HWND c) {
         SetFocus(c);
         // Alt+Down is the other way to drop the list.
         t.press(VK_DOWN, {VK_MENU});
         t.press(VK_DOWN);
         t.press(VK_ESCAPE);
     },
     {"4:CBN_SETFOCUS", "4:CBN_DROPDOWN", "4:CBN_SELCHANGE", "4:CBN_SELENDCANCEL", "4:CBN_CLOSEUP"},
     1,
     L"A1"},
    {"ArrowsOnTheClosedBoxChooseAtOnce",
     CBS_DROPDOWNLIST,
     [](ComboTest& t, HWND c) {
         SetFocus(c);
         // Down chooses A1 and End chooses A3, each with SELENDOK then SELCHANGE. The last Down
         // finds no item past A3, so it adds nothing to the log.
         t.press(VK_DOWN);
         t.press(VK_END);
         t.press(VK_DOWN);
     },
     {"4:CBN_SETFOCUS", "4:CBN_SELENDOK", "4:CBN_SELCHANGE", "4:CBN_SELENDOK", "4:CBN_SELCHANGE"},
     3,
     L"A3"},
    {"TypingALetterInADropDownList",
     CBS_DROPDOWNLIST,
     [](ComboTest& t, HWND c) {
         // "Beta" becomes index 4, and typing "b" jumps to the first item starting with that
         // letter.
         SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Beta"));
         SetFocus(c);
         t.type(L"b");
     },
     {"4:CBN_SETFOCUS", "4:CBN_SELENDOK", "4:CBN_SELCHANGE"},
     4,
     L"Beta"},
    {"TypingInTheEditOfADropDown",
     CBS_DROPDOWN,
     [](ComboTest& t, HWND c) {
         SetFocus(c);
         // The typed letter replaces the edit text while the list selection stays at 0. A
         // non-ASCII letter checks that UTF-16 text reaches the edit.
         t.type(L"Щ");
     },
     {"4:CBN_SETFOCUS", "4:CBN_EDITUPDATE", "4:CBN_EDITCHANGE"},
     0,
     L"Щ"},
    {"DropDownPicksIntoItsEdit",
     CBS_DROPDOWN,
     [](ComboTest& t, HWND c) {
         openByMouse(t, c);
         // y = 3 * 13 + 2 = 41, the fourth row, so A3 is copied into the edit.
         t.clickAt(listOf(c), 5, 3 * kRow + 2);
     },
     {"4:CBN_SETFOCUS", "4:CBN_DROPDOWN", "4:CBN_SELENDOK", "4:CBN_CLOSEUP", "4:CBN_SELCHANGE"},
     3,
     L"A3"},
    {"SimpleBoxListIsAlwaysThere",
     CBS_SIMPLE,
     [](ComboTest& t, HWND c) { t.clickAt(listOf(c), 5, kRow + 2); },
     {"4:CBN_SETFOCUS", "4:CBN_SELENDOK", "4:CBN_SELCHANGE"},
     1,
     L"A1"},
    {"LeavingTheBoxWhileDroppedCancels",
     CBS_DROPDOWNLIST,
     [](ComboTest& t, HWND c) {
         SetFocus(c);
         t.press(VK_F4);
         // Taking the focus away while dropped cancels, closes the list, and only then reports
         // KILLFOCUS.
         SetFocus(t.parent);
     },
     {"4:CBN_SETFOCUS", "4:CBN_DROPDOWN", "4:CBN_SELENDCANCEL", "4:CBN_CLOSEUP", "4:CBN_KILLFOCUS"},
     0,
     L"A0"},
};

TEST_P(ComboOrder, ParentHearsThePlatformsOrder) {
    const ComboCase& c = GetParam();
    const HWND combo = makeCombo(*this, c.style);
    // Discards what the parent heard while the box was made, so the log holds only what `act`
    // caused.
    take();
    c.act(*this, combo);
    EXPECT_EQ(take(), c.expected);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), c.selected);
    EXPECT_EQ(textOf(combo), c.text);
    // Every case must end with the list closed.
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Combos, ComboOrder, ::testing::ValuesIn(kCombos),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComboTest, TheDroppedListIsAPopupUnderTheBox) {
    const HWND combo = makeCombo(*this, CBS_DROPDOWNLIST);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    const HWND list = listOf(combo);
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_TRUE(GetWindowLongW(list, GWL_STYLE) & WS_POPUP);
    RECT box{}, dropped{};
    GetWindowRect(combo, &box);
    GetWindowRect(list, &dropped);
    // The popup's window rectangle starts right at the box's bottom edge and at its left edge.
    EXPECT_EQ(dropped.top, box.bottom);
    EXPECT_EQ(dropped.left, box.left);
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_FALSE(IsWindowVisible(list));
    DestroyWindow(combo);
    EXPECT_FALSE(IsWindow(list)) << "the list goes with its box";
}

// The dropped list scrolls no further than its last items fill it: a list with room for every
// item starts at the first, whichever is chosen, and a tight one shows the chosen item.
TEST_F(ComboTest, TheDroppedListScrollsNoFurtherThanItsLastItemsFillIt) {
    for (const int chosen : {0, 1, 3}) {
        SCOPED_TRACE(chosen);
        const HWND roomy = make(L"ComboBox", L"", CBS_DROPDOWNLIST, {10, 10, 210, 210}, 4);
        // Bottom 34 + 2 * 13 = 60 leaves too little height for all four rows; it uses id 5 to keep
        // apart from `roomy`.
        const HWND tight = make(L"ComboBox", L"", CBS_DROPDOWNLIST, {10, 10, 210, 34 + 2 * kRow}, 5);
        for (const HWND combo : {roomy, tight}) {
            for (const wchar_t* item : {L"A0", L"A1", L"A2", L"A3"})
                SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
            SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
        }
        EXPECT_EQ(SendMessageW(roomy, CB_GETTOPINDEX, 0, 0), 0) << "room for all";
        // The tight list: rows from its top to the last fit, one row more would not.
        const HWND list = listOf(tight);
        RECT client{};
        GetClientRect(list, &client);
        const int row = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
        // Only whole rows count: the client height divided by the item height, rounded down.
        const int rows = client.bottom / row;
        ASSERT_GT(rows, 0);
        ASSERT_LT(rows, 4) << "the tight list cannot show all";
        const int top = static_cast<int>(SendMessageW(tight, CB_GETTOPINDEX, 0, 0));
        // With 2 rows shown, for example, top may be at most 2, so rows A2 and A3 fill the list.
        EXPECT_LE(top, 4 - rows) << "no further than the last items fill it";
        EXPECT_TRUE(chosen >= top && chosen < top + rows) << "the chosen item shows";
        for (const HWND combo : {roomy, tight})
            DestroyWindow(combo);
    }
}

TEST_F(ComboTest, ScrollBarsAskedOfTheBoxAreItsListsAndTheBoxKeepsItsWholeWidth) {
    for (const DWORD kind : {DWORD(CBS_DROPDOWN), DWORD(CBS_DROPDOWNLIST)}) {
        SCOPED_TRACE(kind == CBS_DROPDOWN ? "drop-down" : "drop-down list");
        const HWND plain = makeCombo(*this, kind);
        const HWND scrolled = makeCombo(*this, kind | WS_VSCROLL | WS_HSCROLL);
        // Scroll styles asked of the box are not kept on the box itself.
        EXPECT_EQ(GetWindowLongW(scrolled, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0);
        RECT a{}, b{};
        GetClientRect(plain, &a);
        GetClientRect(scrolled, &b);
        EXPECT_EQ(b.right, a.right) << "no bar beside the box's own arrow";
        EXPECT_EQ(b.bottom, a.bottom);
        DestroyWindow(plain);
        DestroyWindow(scrolled);
    }
}

// A dialog reads its boxes as its window goes (WM_DESTROY comes before its children go): a
// drop-down box still has its list, items and selection then, whatever its style.
TEST_F(ComboTest, ABoxStillAnswersWhenItsTopLevelWindowIsBeingDestroyed) {
    for (const DWORD style : {static_cast<DWORD>(CBS_DROPDOWNLIST), static_cast<DWORD>(CBS_DROPDOWN),
                              static_cast<DWORD>(CBS_SIMPLE)}) {
        const HWND combo = makeCombo(*this, style);
        SendMessageW(combo, CB_SETCURSEL, 2, 0);
        const HWND list = listOf(combo);
        // -5 is never a combo answer, so it shows whether WM_DESTROY was seen.
        LRESULT selected = -5, count = -5;
        // Returning false leaves each parent message to its default handling.
        answer = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
            if (message == WM_DESTROY) {
                selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
                count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
            }
            return false;
        };
        // The parent hears WM_DESTROY while its children still exist, so the box answers from
        // inside the hook.
        ASSERT_TRUE(DestroyWindow(parent));
        // The destroyed handle is dropped and a new parent is made below for the next style and
        // for the fixture.
        parent = nullptr;
        answer = nullptr;
        EXPECT_EQ(selected, 2) << style;
        EXPECT_EQ(count, 4) << style;
        EXPECT_FALSE(IsWindow(list)) << "the list goes with its box";
        parent = CreateWindowExW(0, L"ControlParent", L"Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                                 600, 400, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(parent);
    }
}

TEST_F(ComboTest, IndexesThatDoNotExistAnswerCbErr) {
    const HWND combo = makeCombo(*this, CBS_DROPDOWNLIST);
    wchar_t buffer[8] = {L'x', 0};
    const struct {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } cases[] = {
        {"GETLBTEXT", CB_GETLBTEXT, 4, reinterpret_cast<LPARAM>(buffer)},
        {"GETLBTEXTLEN", CB_GETLBTEXTLEN, static_cast<WPARAM>(-2), 0},
        {"GETITEMDATA", CB_GETITEMDATA, 10, 0},
        {"SETITEMDATA", CB_SETITEMDATA, 10, 1},
        {"DELETESTRING", CB_DELETESTRING, 4, 0},
        {"SETCURSEL", CB_SETCURSEL, 4, 0},
        {"FINDSTRINGEXACT", CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
         reinterpret_cast<LPARAM>(L"nothing")},
        {"GETEDITSEL without an edit", CB_GETEDITSEL, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SendMessageW(combo, c.message, c.wParam, c.lParam), CB_ERR) << c.name;
    // A refused GETLBTEXT must not write into the buffer.
    EXPECT_EQ(buffer[0], L'x');
    // The refused SETCURSEL of index 4 has cleared the selection set by `makeCombo`.
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR) << "a refused SETCURSEL clears the selection";
}

// A dropped list opens on its first items when the current one is among those it shows, and shows
// the current one otherwise: also when the current one was chosen before the list first dropped
// (a dialog fills its boxes before any is opened).
TEST_F(ComboTest, TheDroppedListShowsItsFirstItemsAndTheCurrentOne) {
    const struct {
        const char* name;
        int items, madeHeight, current;
        int top; // -1: any top that shows the current item
    } cases[] = {
        {"three choices, the last current, in a box with room for five", 3, 24 + 5 * kRow + 2, 2, 0},
        {"the last of four in a box made for two", 4, 24 + 2 * kRow + 2, 3, 2},
        {"the second of many", 20, 24, 1, 0},
        {"one of many far down", 20, 24, 15, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The box's bottom is 10 + `madeHeight`, so the first case's box is 24 + 5 * 13 + 2 = 91
        // high, room for five rows.
        const HWND combo = make(L"ComboBox", L"", CBS_DROPDOWNLIST, {10, 10, 210, 10 + c.madeHeight}, 4);
        for (int i = 0; i < c.items; ++i)
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_wstring(i).c_str()));
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(c.current), 0);
        SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
        RECT inside{};
        GetClientRect(listOf(combo), &inside);
        const int rows = static_cast<int>(inside.bottom - inside.top) /
                         static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
        const int top = static_cast<int>(SendMessageW(combo, CB_GETTOPINDEX, 0, 0));
        if (c.top >= 0) {
            EXPECT_EQ(top, c.top);
        }
        // Whatever the top, the current item must fall in [top, top + rows).
        EXPECT_LE(top, c.current);
        EXPECT_LT(c.current, top + rows) << "the current item shows";
        SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
        DestroyWindow(combo);
    }
}

TEST_F(ComboTest, EditTextIsCutAtTheLimit) {
    const HWND combo = makeCombo(*this, CBS_DROPDOWN);
    SendMessageW(combo, CB_LIMITTEXT, 2, 0);
    SetFocus(combo);
    // 0xFFFF as the end selects to the end of "A0", so the typed text replaces it.
    SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, static_cast<WORD>(-1)));
    type(L"xyz");
    // The limit of 2 keeps "xy" and drops "z".
    EXPECT_EQ(textOf(combo), L"xy");
}

} // namespace
} // namespace controlstest
