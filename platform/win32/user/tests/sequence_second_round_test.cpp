// More of the platform's message order, as tables: showing maximised, hiding through
// SetWindowPos, children made maximised or placed again, and re-parenting. Each case records
// every window it names; a row the platform sends on some systems only is optional.
#include "recorder.h"

#include "pal/test/pump.h"
#include "pal/test/user_hooks.h"

#include <gtest/gtest.h>

#include <set>

namespace usertest {
namespace {

using Rows = std::vector<std::string>;

// One row of the table: setup builds windows with its messages discarded, act runs while the log
// is collected, expected is compared with sameOrder so optional rows may be missing, after checks
// what was left, and only, when set, keeps just that window's rows.
struct RoundCase {
    const char* name;
    std::function<void(RecordedTest&)> setup; // not recorded
    std::function<void(RecordedTest&)> act;   // recorded
    Rows expected;
    // Checked after the act: what the sequence leaves behind.
    std::function<void(RecordedTest&)> after;
    // The one window whose messages are compared, or all of them.
    const char* only = nullptr;
};

// Lets the test framework print a case by its name rather than its bytes.
void PrintTo(const RoundCase& c, std::ostream* os) {
    *os << c.name;
}

// The using declarations make create and win public here, so the table's free lambdas can call
// them through as.
class SecondRoundTest : public RecordedTest, public ::testing::WithParamInterface<RoundCase> {
public:
    using RecordedTest::create;
    using RecordedTest::win;
};

// The table's functions are only called with the running SecondRoundTest, so the downcast names
// the right object.
SecondRoundTest& as(RecordedTest& t) {
    return static_cast<SecondRoundTest&>(t);
}

constexpr DWORD kOverlapped = WS_OVERLAPPEDWINDOW;

// Each case's name becomes its test name, so names must be unique and valid as identifiers.
const RoundCase kRoundCases[] = {
    {"AHiddenOverlappedWindowShownMaximisedAsksItsLimitsAgainWhileChanging",
     [](RecordedTest& t) { as(t).create("window", kOverlapped); },
     [](RecordedTest& t) { ShowWindow(as(t).win("window"), SW_SHOWMAXIMIZED); },
     {"window:WM_GETMINMAXINFO", "window:WM_WINDOWPOSCHANGING", "window:WM_GETMINMAXINFO",
      "window:WM_NCCALCSIZE", optional("window:WM_WINDOWPOSCHANGING"), optional("window:WM_ACTIVATEAPP"),
      optional("window:WM_NCACTIVATE"), optional("window:WM_ACTIVATE"), optional("window:WM_SETFOCUS"),
      "window:WM_WINDOWPOSCHANGED", "window:WM_MOVE", "window:WM_SIZE", optional("window:WM_NCCALCSIZE")},
     [](RecordedTest& t) { EXPECT_TRUE(IsZoomed(as(t).win("window"))); }},
    {"HidingTheOnlyWindowThroughSetWindowPosLeavesItActive",
     [](RecordedTest& t) { as(t).create("window", kOverlapped | WS_VISIBLE); },
     [](RecordedTest& t) {
         // Hides without moving, sizing or changing the z-order, so only the hide itself produces
         // messages.
         SetWindowPos(as(t).win("window"), nullptr, 0, 0, 0, 0,
                      SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
     },
     {"window:WM_WINDOWPOSCHANGING", optional("window:WM_WINDOWPOSCHANGING"),
      optional("window:WM_ACTIVATEAPP"), optional("window:WM_NCACTIVATE"), optional("window:WM_ACTIVATE"),
      "window:WM_WINDOWPOSCHANGED"},
     [](RecordedTest& t) {
         // With no other window to take activation, the hidden window stays active.
         EXPECT_EQ(GetActiveWindow(), as(t).win("window"));
         EXPECT_FALSE(IsWindowVisible(as(t).win("window")));
     }},
    // Made where its maximised place is, so that its client does not move.
    {"AChildMadeMaximisedIsSizedAfterCreateWithoutMovingItsClient",
     [](RecordedTest& t) { as(t).create("parent", kOverlapped | WS_VISIBLE); },
     [](RecordedTest& t) {
         // The expected rows show the size given at creation, then a later WM_SIZE from the
         // maximise step, with no second WM_MOVE, since the client stays where it was made.
         as(t).create("child", WS_CHILD | WS_MAXIMIZE, as(t).win("parent"), {0, 0, 100, 80});
     },
     {"child:WM_NCCREATE", "child:WM_NCCALCSIZE", "child:WM_CREATE", "child:WM_SIZE", "child:WM_MOVE",
      "child:WM_GETMINMAXINFO", "child:WM_WINDOWPOSCHANGING", "child:WM_NCCALCSIZE",
      "child:WM_WINDOWPOSCHANGED", "child:WM_SIZE", "parent:WM_PARENTNOTIFY"},
     nullptr},
    {"ShowingAVisibleChildWithACaptionAgainOnlyActivatesIt",
     [](RecordedTest& t) {
         // The parent is created inside the argument list, so it exists before the child that
         // names it.
         as(t).create("child", WS_CHILD | WS_CAPTION | WS_VISIBLE,
                      as(t).create("parent", kOverlapped | WS_VISIBLE), {10, 10, 110, 90});
     },
     [](RecordedTest& t) {
         // The child is already visible, so the expected rows hold no WM_WINDOWPOSCHANGED, only
         // the activation of the child.
         SetWindowPos(as(t).win("child"), nullptr, 0, 0, 0, 0,
                      SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
     },
     {"child:WM_WINDOWPOSCHANGING", "child:WM_CHILDACTIVATE"},
     nullptr},
    // Re-parenting hides the window, places it on top of its new siblings where it was in its
    // old parent's client area, and shows it again; a window whose parent is hidden is shown and
    // hidden without being placed.
    {"AVisibleChildMovedToAnotherHiddenParentIsHiddenPlacedAndShown",
     [](RecordedTest& t) {
         // old is never shown, so the child is not visible on screen even though it has
         // WS_VISIBLE.
         as(t).create("child", WS_CHILD | WS_VISIBLE, as(t).create("old", kOverlapped), {10, 10, 110, 90});
         // new is hidden too and placed at 200,150, so the child's screen position changes while
         // its offset in the client stays the same.
         as(t).create("new", kOverlapped, nullptr, {200, 150, 600, 450});
     },
     [](RecordedTest& t) { SetParent(as(t).win("child"), as(t).win("new")); },
     {"child:WM_SHOWWINDOW", "child:WM_WINDOWPOSCHANGING", "child:WM_CHILDACTIVATE",
      "child:WM_WINDOWPOSCHANGED", "child:WM_MOVE", "child:WM_SHOWWINDOW"},
     [](RecordedTest& t) {
         const HWND child = as(t).win("child");
         EXPECT_EQ(GetParent(child), as(t).win("new"));
         EXPECT_TRUE(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE);
         RECT r{};
         GetWindowRect(child, &r);
         // Maps the two corners of the screen rectangle into new's client coordinates.
         MapWindowPoints(nullptr, as(t).win("new"), reinterpret_cast<POINT*>(&r), 2);
         EXPECT_EQ(r.left, 10);
         EXPECT_EQ(r.top, 10);
     }},
    {"AVisibleActivePopupMovedUnderAChildGivesUpActivationAndIsShownThere",
     [](RecordedTest& t) {
         as(t).create("child", WS_CHILD | WS_VISIBLE, as(t).create("top", kOverlapped | WS_VISIBLE),
                      {10, 10, 310, 210});
         // The popup is created and activated last, so it is the active window when the act runs.
         SetActiveWindow(as(t).create("popup", WS_POPUP | WS_VISIBLE, nullptr, {50, 60, 150, 160}));
     },
     [](RecordedTest& t) { SetParent(as(t).win("popup"), as(t).win("child")); },
     {"popup:WM_SHOWWINDOW", "popup:WM_WINDOWPOSCHANGING", "popup:WM_WINDOWPOSCHANGED",
      optional("popup:WM_NCACTIVATE"), optional("popup:WM_ACTIVATE"), optional("popup:WM_ACTIVATEAPP"),
      "popup:WM_KILLFOCUS", "popup:WM_WINDOWPOSCHANGING", optional("popup:WM_WINDOWPOSCHANGING"),
      optional("popup:WM_NCACTIVATE"), optional("popup:WM_ACTIVATE"), optional("popup:WM_SETFOCUS"),
      "popup:WM_WINDOWPOSCHANGED", "popup:WM_MOVE", "popup:WM_SHOWWINDOW", "popup:WM_WINDOWPOSCHANGING",
      "popup:WM_WINDOWPOSCHANGED"},
     [](RecordedTest& t) {
         const HWND popup = as(t).win("popup");
         EXPECT_EQ(GetAncestor(popup, GA_PARENT), as(t).win("child"));
         EXPECT_TRUE(IsWindowVisible(popup));
         // Once it is a child the popup can no longer be active, so activation is back on top.
         EXPECT_EQ(GetActiveWindow(), as(t).win("top"));
     },
     "popup"},
};

TEST_P(SecondRoundTest, MessagesArriveInThePlatformsOrder) {
    const RoundCase& c = GetParam();
    if (c.setup)
        c.setup(*this);
    take();
    c.act(*this);
    Rows got = take();
    if (c.only)
        got = keptRows(got, [&](const std::string& who, const std::string&) { return who == c.only; });
    EXPECT_TRUE(sameOrder(got, c.expected)) << describeOrder(got, c.expected);
    if (c.after)
        c.after(*this);
}

// Names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Table, SecondRoundTest, ::testing::ValuesIn(kRoundCases),
                         [](const ::testing::TestParamInfo<RoundCase>& info) { return info.param.name; });

// The menu bar by keys: Alt+F opens File on its first item, Right opens that item's submenu on
// its first item, Enter chooses it. The menu takes the keys from the press of F on, and the
// command comes once its loop is over.
class MenuBarKeysTest : public RecordedTest {};

TEST_F(MenuBarKeysTest, AltFRightEnterChoosesFromTheBarsSubmenu) {
    constexpr UINT kNewFile = 100;
    // Builds a bar of File and Help, where File's first item opens a submenu whose first item has
    // the id kNewFile.
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    HMENU newMenu = CreatePopupMenu();
    AppendMenuW(newMenu, MF_STRING, kNewFile, L"New &file");
    AppendMenuW(newMenu, MF_STRING, 101, L"New &drawing");
    AppendMenuW(file, MF_POPUP, reinterpret_cast<UINT_PTR>(newMenu), L"&New...");
    AppendMenuW(file, MF_STRING, 102, L"&Open");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
    AppendMenuW(bar, MF_STRING, 103, L"&Help");
    const HWND window = create("window", kOverlapped | WS_VISIBLE);
    ASSERT_TRUE(SetMenu(window, bar));
    // Keys go to the focus window, so the menu loop starts from it.
    SetFocus(window);
    // Dispatches what showing the window and setting its menu produced, before the log is cleared
    // below.
    pal::test::pump();
    std::vector<std::pair<UINT, WPARAM>> told;
    // Keeps the wParam of the menu messages as well, so the selections and the command can be
    // checked beyond their order.
    recorder.hook = [&](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        if (message == WM_MENUSELECT || message == WM_COMMAND || message == WM_ENTERMENULOOP ||
            message == WM_EXITMENULOOP)
            told.emplace_back(message, wParam);
        return false;
    };
    take();
    pal::test::pressKey('F', {VK_MENU});
    pal::test::pressKey(VK_RIGHT);
    pal::test::pressKey(VK_RETURN);
    pal::test::pump();
    // Dropped before the checks, so told is not changed by later messages.
    recorder.hook = nullptr;
    const Rows expected = {"window:WM_SYSKEYDOWN",
                           "window:WM_SYSKEYDOWN",
                           "window:WM_SYSCHAR",
                           "window:WM_ENTERMENULOOP",
                           "window:WM_INITMENU",
                           "window:WM_MENUSELECT",
                           "window:WM_INITMENUPOPUP",
                           optional("window:WM_MENUSELECT"),
                           optional("window:WM_INITMENUPOPUP"),
                           "window:WM_MENUSELECT",
                           optional("window:WM_INITMENUPOPUP"),
                           optional("window:WM_MENUSELECT"),
                           "window:WM_UNINITMENUPOPUP",
                           "window:WM_UNINITMENUPOPUP",
                           "window:WM_MENUSELECT",
                           "window:WM_EXITMENULOOP",
                           "window:WM_COMMAND",
                           "window:WM_KEYUP"};
    // The keys the menu takes are compared too: none of them reaches the window.
    const Rows got = keptRows(take(), [](const std::string& who, const std::string& message) {
        // Only keyboard and menu messages are compared; other rows, such as painting, are left
        // out.
        static const std::set<std::string> spoken = {
            "WM_SYSKEYDOWN", "WM_SYSKEYUP",      "WM_SYSCHAR",         "WM_KEYDOWN",
            "WM_KEYUP",      "WM_CHAR",          "WM_ENTERMENULOOP",   "WM_INITMENU",
            "WM_MENUSELECT", "WM_INITMENUPOPUP", "WM_UNINITMENUPOPUP", "WM_EXITMENULOOP",
            "WM_COMMAND"};
        return who == "window" && spoken.count(message) > 0;
    });
    EXPECT_TRUE(sameOrder(got, expected)) << describeOrder(got, expected);
    ASSERT_FALSE(told.empty());
    // WM_ENTERMENULOOP with FALSE marks a loop that TrackPopupMenu did not start.
    EXPECT_EQ(told.front(), (std::pair<UINT, WPARAM>{WM_ENTERMENULOOP, FALSE}));
    // The first selection is item 0 of the bar, flagged as a highlighted popup.
    EXPECT_EQ(told[1], (std::pair<UINT, WPARAM>{WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP | MF_HILITE)}));
    // The command comes last, with the chosen item's id, after the loop has ended.
    EXPECT_EQ(told.back(), (std::pair<UINT, WPARAM>{WM_COMMAND, kNewFile}));
    EXPECT_EQ(told[told.size() - 2], (std::pair<UINT, WPARAM>{WM_EXITMENULOOP, FALSE}));
    // Just before the loop ends, a WM_MENUSELECT with flags 0xFFFF reports the menu closing.
    EXPECT_EQ(told[told.size() - 3], (std::pair<UINT, WPARAM>{WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF)}));
}

// Right on an item without a submenu opens the bar's next menu; Escape ends the loop with
// nothing chosen; a letter no bar item has opens nothing.
TEST_F(MenuBarKeysTest, RightMovesAlongTheBarAndEscapeChoosesNothing) {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    HMENU edit = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, 102, L"&Open");
    AppendMenuW(edit, MF_STRING, 104, L"&Undo");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
    AppendMenuW(bar, MF_STRING, 103, L"&Help");
    // The bar's order is File, Help, Edit; Help has no submenu, so the Right press leads from File
    // to Edit.
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), L"&Edit");
    const HWND window = create("window", kOverlapped | WS_VISIBLE);
    ASSERT_TRUE(SetMenu(window, bar));
    SetFocus(window);
    pal::test::pump();
    std::vector<HMENU> opened;
    bool commanded = false;
    recorder.hook = [&](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        // The wParam of WM_INITMENUPOPUP is the menu that is being opened.
        if (message == WM_INITMENUPOPUP)
            opened.push_back(reinterpret_cast<HMENU>(wParam));
        commanded = commanded || message == WM_COMMAND;
        return false;
    };
    // Alt with Q matches no mnemonic on the bar, so no menu opens.
    pal::test::pressKey('Q', {VK_MENU});
    pal::test::pump();
    EXPECT_TRUE(opened.empty()) << "no item of the bar has Q";
    pal::test::pressKey('F', {VK_MENU});
    pal::test::pressKey(VK_RIGHT);
    pal::test::pressKey(VK_ESCAPE);
    pal::test::pump();
    recorder.hook = nullptr;
    // Only File and then Edit opened, and Escape ended the loop with no command.
    EXPECT_EQ(opened, (std::vector<HMENU>{file, edit}));
    EXPECT_FALSE(commanded);
}

} // namespace
} // namespace usertest
