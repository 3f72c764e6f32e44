// More of the platform's message order, as tables: showing maximised, hiding through
// SetWindowPos, children made maximised or placed again, and re-parenting. Each case records
// every window it names; a row the platform sends on some systems only is optional.
#include "recorder.h"

#include <gtest/gtest.h>

namespace usertest {
namespace {

using Rows = std::vector<std::string>;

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

void PrintTo(const RoundCase& c, std::ostream* os) {
    *os << c.name;
}

class SecondRoundTest : public RecordedTest, public ::testing::WithParamInterface<RoundCase> {
public:
    using RecordedTest::create;
    using RecordedTest::win;
};

SecondRoundTest& as(RecordedTest& t) {
    return static_cast<SecondRoundTest&>(t);
}

constexpr DWORD kOverlapped = WS_OVERLAPPEDWINDOW;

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
         SetWindowPos(as(t).win("window"), nullptr, 0, 0, 0, 0,
                      SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
     },
     {"window:WM_WINDOWPOSCHANGING", optional("window:WM_WINDOWPOSCHANGING"),
      optional("window:WM_ACTIVATEAPP"), optional("window:WM_NCACTIVATE"), optional("window:WM_ACTIVATE"),
      "window:WM_WINDOWPOSCHANGED"},
     [](RecordedTest& t) {
         EXPECT_EQ(GetActiveWindow(), as(t).win("window"));
         EXPECT_FALSE(IsWindowVisible(as(t).win("window")));
     }},
    // Made where its maximised place is, so that its client does not move.
    {"AChildMadeMaximisedIsSizedAfterCreateWithoutMovingItsClient",
     [](RecordedTest& t) { as(t).create("parent", kOverlapped | WS_VISIBLE); },
     [](RecordedTest& t) {
         as(t).create("child", WS_CHILD | WS_MAXIMIZE, as(t).win("parent"), {0, 0, 100, 80});
     },
     {"child:WM_NCCREATE", "child:WM_NCCALCSIZE", "child:WM_CREATE", "child:WM_SIZE", "child:WM_MOVE",
      "child:WM_GETMINMAXINFO", "child:WM_WINDOWPOSCHANGING", "child:WM_NCCALCSIZE",
      "child:WM_WINDOWPOSCHANGED", "child:WM_SIZE", "parent:WM_PARENTNOTIFY"},
     nullptr},
    {"ShowingAVisibleChildWithACaptionAgainOnlyActivatesIt",
     [](RecordedTest& t) {
         as(t).create("child", WS_CHILD | WS_CAPTION | WS_VISIBLE,
                      as(t).create("parent", kOverlapped | WS_VISIBLE), {10, 10, 110, 90});
     },
     [](RecordedTest& t) {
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
         as(t).create("child", WS_CHILD | WS_VISIBLE, as(t).create("old", kOverlapped), {10, 10, 110, 90});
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
         MapWindowPoints(nullptr, as(t).win("new"), reinterpret_cast<POINT*>(&r), 2);
         EXPECT_EQ(r.left, 10);
         EXPECT_EQ(r.top, 10);
     }},
    {"AVisibleActivePopupMovedUnderAChildGivesUpActivationAndIsShownThere",
     [](RecordedTest& t) {
         as(t).create("child", WS_CHILD | WS_VISIBLE, as(t).create("top", kOverlapped | WS_VISIBLE),
                      {10, 10, 310, 210});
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

INSTANTIATE_TEST_SUITE_P(Table, SecondRoundTest, ::testing::ValuesIn(kRoundCases),
                         [](const ::testing::TestParamInfo<RoundCase>& info) { return info.param.name; });

} // namespace
} // namespace usertest
