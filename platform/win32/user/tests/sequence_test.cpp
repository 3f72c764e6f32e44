// The platform's message order on create, show, activate, focus, enable, move and destroy,
// as tables of expected sequences.
#include "recorder.h"

#include <gtest/gtest.h>

namespace usertest {
namespace {

using SequenceSeq = std::vector<std::string>;

// One row of the table. Setup builds the windows and state, act is the single step whose messages
// are compared with expected, and name becomes the gtest test name, so each name must be unique
// and usable as an identifier. A null setup is skipped by the test body, but act is always called
// and must be set.
struct Case {
    const char* name;
    std::function<void(RecordedTest&)> setup; // not recorded
    std::function<void(RecordedTest&)> act;   // recorded
    SequenceSeq expected;
};

// gtest calls this overload to print a parameter, so a failing row is reported by its name rather
// than as the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The fixture is both the recording base and the parameterised test. The table's lambdas receive
// it as RecordedTest& and cast it back, which holds because the test body always passes *this, a
// SequenceTest.
class SequenceTest : public RecordedTest, public ::testing::WithParamInterface<Case> {
public:
    // Made public so the table's lambdas can build their windows.
    using RecordedTest::create;
    using RecordedTest::recorder;
    using RecordedTest::win;
};

// kFrame gives an overlapped top-level window that stays hidden unless a call adds WS_VISIBLE.
// kChild children are visible from creation, so they appear as soon as their parent does.
constexpr DWORD kFrame = WS_OVERLAPPEDWINDOW;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// A new visible top-level becomes active, so the frame is the active window here, with edit (id 7)
// holding the focus. Later rows that start from this helper expect frame to hand the focus back to
// edit.
void frameWithChild(RecordedTest& t) {
    auto& s = static_cast<SequenceTest&>(t);
    HWND frame = s.create("frame", kFrame | WS_VISIBLE);
    HWND edit = s.create("edit", kChild, frame, {5, 5, 105, 25}, 7);
    SetFocus(edit);
}

// A list inside the frame holds an item, and the item holds the focus.
void frameWithNestedFocus(RecordedTest& t) {
    auto& s = static_cast<SequenceTest&>(t);
    HWND frame = s.create("frame", kFrame | WS_VISIBLE);
    HWND list = s.create("list", kChild, frame, {5, 30, 105, 90}, 8);
    // The item is created and focused in one expression, so the focus sits two levels below the
    // frame. The destroy rows use this to see where a lost focus goes.
    SetFocus(s.create("item", kChild, list, {1, 1, 20, 20}, 9));
}

// The edit lacks WS_VISIBLE, so it starts hidden. The inner create runs first and so gives the
// edit its parent.
void frameWithHiddenChild(RecordedTest& t) {
    auto& s = static_cast<SequenceTest&>(t);
    s.create("edit", WS_CHILD, s.create("frame", kFrame | WS_VISIBLE), {5, 5, 105, 25}, 7);
}

// With SWP_NOSIZE, SWP_NOMOVE and SWP_NOZORDER the zero coordinates are ignored. Only visibility
// changes, plus activation unless extra adds SWP_NOACTIVATE. Rows that show through this path
// expect no WM_SHOWWINDOW, unlike ShowWindow.
void showWithSetWindowPos(RecordedTest& t, const char* name, UINT extra) {
    SetWindowPos(static_cast<SequenceTest&>(t).win(name), nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | extra);
}

// Each row is its own gtest test, and only the messages its act causes are compared. The first two
// rows differ in one way: a hidden overlapped frame hears WM_GETMINMAXINFO first and gets no
// WM_SIZE or WM_MOVE at creation, while a hidden popup gets both at once.
const Case kCases[] = {
    {"CreateHiddenTopLevelWaitsForShowToSizeIt",
     nullptr,
     [](RecordedTest& t) { static_cast<SequenceTest&>(t).create("frame", kFrame); },
     {"frame:WM_GETMINMAXINFO", "frame:WM_NCCREATE", "frame:WM_NCCALCSIZE", "frame:WM_CREATE"}},
    {"CreateHiddenPopupSizesItAtOnce",
     nullptr,
     [](RecordedTest& t) { static_cast<SequenceTest&>(t).create("popup", WS_POPUP); },
     {"popup:WM_NCCREATE", "popup:WM_NCCALCSIZE", "popup:WM_CREATE", "popup:WM_SIZE", "popup:WM_MOVE"}},
    {"FirstShowSizesAHiddenTopLevel",
     [](RecordedTest& t) { static_cast<SequenceTest&>(t).create("frame", kFrame); },
     [](RecordedTest& t) { ShowWindow(static_cast<SequenceTest&>(t).win("frame"), SW_SHOWNA); },
     {"frame:WM_SHOWWINDOW", "frame:WM_WINDOWPOSCHANGING", "frame:WM_WINDOWPOSCHANGED", "frame:WM_SIZE",
      "frame:WM_MOVE"}},
    {"LaterShowsDoNotSizeAgain",
     [](RecordedTest& t) {
         // The first show gives the frame its first WM_SIZE and WM_MOVE during setup. Act's second
         // show, set against FirstShowSizesAHiddenTopLevel, therefore lists only the show and
         // position messages.
         HWND frame = static_cast<SequenceTest&>(t).create("frame", kFrame);
         ShowWindow(frame, SW_SHOWNA);
         ShowWindow(frame, SW_HIDE);
     },
     [](RecordedTest& t) { ShowWindow(static_cast<SequenceTest&>(t).win("frame"), SW_SHOWNA); },
     {"frame:WM_SHOWWINDOW", "frame:WM_WINDOWPOSCHANGING", "frame:WM_WINDOWPOSCHANGED"}},
    {"CreateVisibleTopLevelActivatesItThenSizesIt",
     nullptr,
     [](RecordedTest& t) { static_cast<SequenceTest&>(t).create("frame", kFrame | WS_VISIBLE); },
     {"frame:WM_GETMINMAXINFO", "frame:WM_NCCREATE", "frame:WM_NCCALCSIZE", "frame:WM_CREATE",
      "frame:WM_SHOWWINDOW", "frame:WM_WINDOWPOSCHANGING", "frame:WM_WINDOWPOSCHANGING",
      "frame:WM_ACTIVATEAPP", "frame:WM_NCACTIVATE", "frame:WM_ACTIVATE", "frame:WM_SETFOCUS",
      "frame:WM_WINDOWPOSCHANGED", "frame:WM_SIZE", "frame:WM_MOVE"}},
    {"CreateVisibleChildNotifiesParentBeforeShowing",
     [](RecordedTest& t) { static_cast<SequenceTest&>(t).create("frame", kFrame | WS_VISIBLE); },
     [](RecordedTest& t) {
         // Because its parent already exists, the child gets WM_SIZE and WM_MOVE at creation, as a
         // popup does and a hidden overlapped frame does not, before the parent is notified.
         auto& s = static_cast<SequenceTest&>(t);
         s.create("edit", kChild, s.win("frame"), {5, 5, 105, 25}, 7);
     },
     {"edit:WM_NCCREATE", "edit:WM_NCCALCSIZE", "edit:WM_CREATE", "edit:WM_SIZE", "edit:WM_MOVE",
      "frame:WM_PARENTNOTIFY", "edit:WM_SHOWWINDOW", "edit:WM_WINDOWPOSCHANGING",
      "edit:WM_WINDOWPOSCHANGED"}},
    {"ShowTakesActivationAndFocusFromAnother",
     [](RecordedTest& t) {
         // other is created visible, so it is active. frame is shown without activation and hidden
         // again so that its first sizing falls in setup. That leaves act's SW_SHOW to show only
         // the hand-over of activation and focus from other.
         auto& s = static_cast<SequenceTest&>(t);
         s.create("other", kFrame | WS_VISIBLE);
         ShowWindow(s.create("frame", kFrame), SW_SHOWNA);
         ShowWindow(s.win("frame"), SW_HIDE);
     },
     [](RecordedTest& t) { ShowWindow(static_cast<SequenceTest&>(t).win("frame"), SW_SHOW); },
     {"frame:WM_SHOWWINDOW", "frame:WM_WINDOWPOSCHANGING", "other:WM_NCACTIVATE", "other:WM_ACTIVATE",
      "frame:WM_WINDOWPOSCHANGING", "frame:WM_NCACTIVATE", "frame:WM_ACTIVATE", "other:WM_KILLFOCUS",
      "frame:WM_SETFOCUS", "frame:WM_WINDOWPOSCHANGED"}},
    {"ActivatingALowerWindowRaisesItBeforeActivatingIt",
     [](RecordedTest& t) {
         // frame is created last and visible, so it is active and above other. Activating other
         // therefore first deactivates frame and then raises other, which is why other's position
         // messages come before its WM_NCACTIVATE.
         auto& s = static_cast<SequenceTest&>(t);
         s.create("other", kFrame | WS_VISIBLE);
         s.create("frame", kFrame | WS_VISIBLE);
     },
     [](RecordedTest& t) { SetActiveWindow(static_cast<SequenceTest&>(t).win("other")); },
     {"frame:WM_NCACTIVATE", "frame:WM_ACTIVATE", "other:WM_WINDOWPOSCHANGING", "other:WM_WINDOWPOSCHANGED",
      "other:WM_NCACTIVATE", "other:WM_ACTIVATE", "frame:WM_KILLFOCUS", "other:WM_SETFOCUS"}},
    {"ShowNoActivateLeavesActivationAlone",
     [](RecordedTest& t) {
         // The setup matches ShowTakesActivationAndFocusFromAnother; only act's SW_SHOWNA differs.
         // It leaves other active, so neither window hears activation or focus messages.
         auto& s = static_cast<SequenceTest&>(t);
         s.create("other", kFrame | WS_VISIBLE);
         ShowWindow(s.create("frame", kFrame), SW_SHOWNA);
         ShowWindow(s.win("frame"), SW_HIDE);
     },
     [](RecordedTest& t) { ShowWindow(static_cast<SequenceTest&>(t).win("frame"), SW_SHOWNA); },
     {"frame:WM_SHOWWINDOW", "frame:WM_WINDOWPOSCHANGING", "frame:WM_WINDOWPOSCHANGED"}},
    {"HidingTheActiveWindowActivatesTheNext",
     [](RecordedTest& t) {
         // frame is the active window and other the next visible top-level, so hiding frame passes
         // activation to other. The WM_SIZE and WM_MOVE between the two are marked optional.
         auto& s = static_cast<SequenceTest&>(t);
         s.create("other", kFrame | WS_VISIBLE);
         s.create("frame", kFrame | WS_VISIBLE);
     },
     [](RecordedTest& t) { ShowWindow(static_cast<SequenceTest&>(t).win("frame"), SW_HIDE); },
     {"frame:WM_SHOWWINDOW", "frame:WM_WINDOWPOSCHANGING", "frame:WM_WINDOWPOSCHANGED",
      optional("frame:WM_SIZE"), optional("frame:WM_MOVE"), "frame:WM_NCACTIVATE", "frame:WM_ACTIVATE",
      "other:WM_WINDOWPOSCHANGING", "other:WM_WINDOWPOSCHANGED", "other:WM_NCACTIVATE", "other:WM_ACTIVATE",
      "frame:WM_KILLFOCUS", "other:WM_SETFOCUS"}},
    // A window made hidden and shown by SetWindowPos has not heard its first size yet; when it
    // hides, it hears it before it is deactivated.
    {"AHiddenWindowHearsItsSizeBeforeItIsDeactivated",
     [](RecordedTest& t) {
         auto& s = static_cast<SequenceTest&>(t);
         s.create("other", kFrame | WS_VISIBLE);
         s.create("frame", kFrame);
         // extra is 0, so this show also activates frame, making it the active window that act
         // hides. Unlike the row above, frame never went through ShowWindow before act.
         showWithSetWindowPos(t, "frame", 0);
     },
     [](RecordedTest& t) { ShowWindow(static_cast<SequenceTest&>(t).win("frame"), SW_HIDE); },
     {"frame:WM_SHOWWINDOW", "frame:WM_WINDOWPOSCHANGING", "frame:WM_WINDOWPOSCHANGED",
      optional("frame:WM_SIZE"), optional("frame:WM_MOVE"), "frame:WM_NCACTIVATE", "frame:WM_ACTIVATE",
      "other:WM_WINDOWPOSCHANGING", "other:WM_WINDOWPOSCHANGED", "other:WM_NCACTIVATE", "other:WM_ACTIVATE",
      "frame:WM_KILLFOCUS", "other:WM_SETFOCUS"}},
    {"AHiddenWindowShownMaximisedIsActivatedThenSizedWithoutShowWindow",
     [](RecordedTest& t) { static_cast<SequenceTest&>(t).create("frame", kFrame); },
     [](RecordedTest& t) { ShowWindow(static_cast<SequenceTest&>(t).win("frame"), SW_SHOWMAXIMIZED); },
     {"frame:WM_GETMINMAXINFO", "frame:WM_WINDOWPOSCHANGING", optional("frame:WM_GETMINMAXINFO"),
      "frame:WM_NCCALCSIZE", "frame:WM_WINDOWPOSCHANGING", "frame:WM_ACTIVATEAPP", "frame:WM_NCACTIVATE",
      "frame:WM_ACTIVATE", "frame:WM_SETFOCUS", "frame:WM_WINDOWPOSCHANGED", "frame:WM_MOVE",
      "frame:WM_SIZE"}},
    {"HidingTheActiveWindowWithNoActivateStillPassesActivationOn",
     [](RecordedTest& t) {
         auto& s = static_cast<SequenceTest&>(t);
         s.create("other", kFrame | WS_VISIBLE);
         s.create("frame", kFrame | WS_VISIBLE);
     },
     [](RecordedTest& t) {
         // SWP_NOACTIVATE does not keep activation on the window being hidden: the expected list
         // still moves activation to other. SetWindowPos sends no WM_SHOWWINDOW here.
         SetWindowPos(static_cast<SequenceTest&>(t).win("frame"), nullptr, 0, 0, 0, 0,
                      SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
     },
     {"frame:WM_WINDOWPOSCHANGING", "frame:WM_WINDOWPOSCHANGED", optional("frame:WM_SIZE"),
      optional("frame:WM_MOVE"), "frame:WM_NCACTIVATE", "frame:WM_ACTIVATE", "other:WM_WINDOWPOSCHANGING",
      "other:WM_WINDOWPOSCHANGED", "other:WM_NCACTIVATE", "other:WM_ACTIVATE", "frame:WM_KILLFOCUS",
      "other:WM_SETFOCUS"}},
    // How a modal dialog ends: its owner is enabled first, so the activation the hidden dialog
    // passes on goes to the owner, and the owner's control that had the focus gets it back.
    {"AnOwnerEnabledBeforeItsPopupHidesTakesActivationAndItsFocusBack",
     [](RecordedTest& t) {
         // frameWithChild leaves edit with the focus, and other then takes activation. frame keeps
         // edit as the focus it will restore.
         frameWithChild(t);
         auto& s = static_cast<SequenceTest&>(t);
         s.create("other", kFrame | WS_VISIBLE);
         HWND popup = s.create("popup", WS_POPUP | WS_CAPTION, s.win("frame"));
         // Disabling the owner and then showing its popup activates the popup. Being WS_POPUP, the
         // popup has frame as its owner, not its parent, and it is the window act hides.
         EnableWindow(s.win("frame"), FALSE);
         ShowWindow(popup, SW_SHOW);
     },
     [](RecordedTest& t) {
         auto& s = static_cast<SequenceTest&>(t);
         // The activation goes to frame, not to other, even though other was the active window
         // before the popup was shown.
         EnableWindow(s.win("frame"), TRUE);
         SetWindowPos(s.win("popup"), nullptr, 0, 0, 0, 0,
                      SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
     },
     {"frame:WM_ENABLE", "popup:WM_WINDOWPOSCHANGING", "popup:WM_WINDOWPOSCHANGED", "popup:WM_NCACTIVATE",
      "popup:WM_ACTIVATE", "frame:WM_WINDOWPOSCHANGING", "frame:WM_WINDOWPOSCHANGED", "frame:WM_NCACTIVATE",
      "frame:WM_ACTIVATE", "popup:WM_KILLFOCUS", "edit:WM_SETFOCUS"}},
    {"ActivationGivesTheFocusBackToTheChildThatHeldIt",
     [](RecordedTest& t) {
         // other is created after frameWithChild, so it is active. Reactivating frame gives the
         // focus back to edit, which held it when frame lost activation.
         frameWithChild(t);
         static_cast<SequenceTest&>(t).create("other", kFrame | WS_VISIBLE);
     },
     [](RecordedTest& t) { SetActiveWindow(static_cast<SequenceTest&>(t).win("frame")); },
     {"other:WM_NCACTIVATE", "other:WM_ACTIVATE", "frame:WM_WINDOWPOSCHANGING", "frame:WM_WINDOWPOSCHANGED",
      "frame:WM_NCACTIVATE", "frame:WM_ACTIVATE", "other:WM_KILLFOCUS", "edit:WM_SETFOCUS"}},
    {"ActivationTakesTheFocusItselfWhenItsChildCanNoLongerHaveIt",
     [](RecordedTest& t) {
         // The edit is hidden while frame is inactive. On reactivation the remembered focus can no
         // longer go to it, so frame takes the focus itself.
         frameWithChild(t);
         auto& s = static_cast<SequenceTest&>(t);
         s.create("other", kFrame | WS_VISIBLE);
         ShowWindow(s.win("edit"), SW_HIDE);
     },
     [](RecordedTest& t) { SetActiveWindow(static_cast<SequenceTest&>(t).win("frame")); },
     {"other:WM_NCACTIVATE", "other:WM_ACTIVATE", "frame:WM_WINDOWPOSCHANGING", "frame:WM_WINDOWPOSCHANGED",
      "frame:WM_NCACTIVATE", "frame:WM_ACTIVATE", "other:WM_KILLFOCUS", "frame:WM_SETFOCUS"}},
    {"ShowingAHiddenChildWithSetWindowPosActivatesTheChild",
     frameWithHiddenChild,
     [](RecordedTest& t) { showWithSetWindowPos(t, "edit", 0); },
     {"edit:WM_WINDOWPOSCHANGING", "edit:WM_CHILDACTIVATE", "edit:WM_WINDOWPOSCHANGED"}},
    {"ShowingAHiddenChildWithNoActivateLeavesItAlone",
     frameWithHiddenChild,
     [](RecordedTest& t) { showWithSetWindowPos(t, "edit", SWP_NOACTIVATE); },
     {"edit:WM_WINDOWPOSCHANGING", "edit:WM_WINDOWPOSCHANGED"}},
    {"HidingTheFocusChildGivesTheFocusToItsParent",
     frameWithChild,
     [](RecordedTest& t) { ShowWindow(static_cast<SequenceTest&>(t).win("edit"), SW_HIDE); },
     {"edit:WM_SHOWWINDOW", "edit:WM_WINDOWPOSCHANGING", "edit:WM_WINDOWPOSCHANGED", "edit:WM_KILLFOCUS",
      "frame:WM_SETFOCUS"}},
    {"FocusMovesBetweenChildren",
     [](RecordedTest& t) {
         // The list is created after the focus was set, so edit still holds it and act moves it
         // from edit to list.
         frameWithChild(t);
         auto& s = static_cast<SequenceTest&>(t);
         s.create("list", kChild, s.win("frame"), {5, 30, 105, 90}, 8);
     },
     [](RecordedTest& t) { SetFocus(static_cast<SequenceTest&>(t).win("list")); },
     {"edit:WM_KILLFOCUS", "list:WM_SETFOCUS"}},
    {"DisablingTakesTheFocusAway",
     frameWithChild,
     [](RecordedTest& t) { EnableWindow(static_cast<SequenceTest&>(t).win("frame"), FALSE); },
     {"frame:WM_CANCELMODE", "edit:WM_KILLFOCUS", "frame:WM_ENABLE"}},
    {"EnablingSendsEnableOnly",
     [](RecordedTest& t) {
         // Disabling the focused edit during setup takes its focus away there. Enabling it in act
         // then has no focus change to report.
         frameWithChild(t);
         EnableWindow(static_cast<SequenceTest&>(t).win("edit"), FALSE);
     },
     [](RecordedTest& t) { EnableWindow(static_cast<SequenceTest&>(t).win("edit"), TRUE); },
     {"edit:WM_ENABLE"}},
    {"MovingSendsMoveOnly",
     [](RecordedTest& t) { static_cast<SequenceTest&>(t).create("frame", kFrame | WS_VISIBLE); },
     [](RecordedTest& t) {
         // SWP_NOSIZE keeps the size, so no WM_SIZE follows; the only addition to the position
         // pair is WM_MOVE.
         SetWindowPos(static_cast<SequenceTest&>(t).win("frame"), nullptr, 50, 60, 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER);
     },
     {"frame:WM_WINDOWPOSCHANGING", "frame:WM_WINDOWPOSCHANGED", "frame:WM_MOVE"}},
    {"MovingWithTheSameSizeIsNoResize",
     [](RecordedTest& t) { static_cast<SequenceTest&>(t).create("frame", kFrame | WS_VISIBLE); },
     [](RecordedTest& t) { MoveWindow(static_cast<SequenceTest&>(t).win("frame"), 50, 60, 400, 300, TRUE); },
     {"frame:WM_WINDOWPOSCHANGING", "frame:WM_WINDOWPOSCHANGED", "frame:WM_MOVE"}},
    {"SizingAsksLimitsWhileChangingAndRecalculatesTheClient",
     [](RecordedTest& t) { static_cast<SequenceTest&>(t).create("frame", kFrame | WS_VISIBLE); },
     [](RecordedTest& t) {
         // SWP_NOMOVE keeps the position, so the list ends with WM_SIZE and no WM_MOVE. Compared
         // with the next row, it shows WM_GETMINMAXINFO arising from the default handling of
         // WM_WINDOWPOSCHANGING.
         SetWindowPos(static_cast<SequenceTest&>(t).win("frame"), nullptr, 0, 0, 600, 500,
                      SWP_NOMOVE | SWP_NOZORDER);
     },
     {"frame:WM_WINDOWPOSCHANGING", "frame:WM_GETMINMAXINFO", "frame:WM_NCCALCSIZE",
      "frame:WM_WINDOWPOSCHANGED", "frame:WM_SIZE"}},
    {"SizingAWindowThatHandlesPosChangingItselfAsksNoLimits",
     [](RecordedTest& t) {
         auto& s = static_cast<SequenceTest&>(t);
         s.create("frame", kFrame | WS_VISIBLE);
         // The hook answers WM_WINDOWPOSCHANGING with 0 and returns true only for it, so that
         // message skips default handling and the WM_GETMINMAXINFO of the row above disappears.
         s.recorder.hook = [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
             r = 0;
             return m == WM_WINDOWPOSCHANGING;
         };
     },
     [](RecordedTest& t) {
         SetWindowPos(static_cast<SequenceTest&>(t).win("frame"), nullptr, 0, 0, 600, 500,
                      SWP_NOMOVE | SWP_NOZORDER);
     },
     {"frame:WM_WINDOWPOSCHANGING", "frame:WM_NCCALCSIZE", "frame:WM_WINDOWPOSCHANGED", "frame:WM_SIZE"}},
    {"MaximisingMovesAndSizes",
     [](RecordedTest& t) { static_cast<SequenceTest&>(t).create("frame", kFrame | WS_VISIBLE); },
     [](RecordedTest& t) { ShowWindow(static_cast<SequenceTest&>(t).win("frame"), SW_MAXIMIZE); },
     {"frame:WM_GETMINMAXINFO", "frame:WM_WINDOWPOSCHANGING", "frame:WM_NCCALCSIZE",
      "frame:WM_WINDOWPOSCHANGED", "frame:WM_MOVE", "frame:WM_SIZE"}},
    {"DestroyingAChildNotifiesTheParentFirst",
     frameWithChild,
     [](RecordedTest& t) { DestroyWindow(static_cast<SequenceTest&>(t).win("edit")); },
     {"frame:WM_PARENTNOTIFY", "edit:WM_SHOWWINDOW", "edit:WM_WINDOWPOSCHANGING", "edit:WM_WINDOWPOSCHANGED",
      "edit:WM_KILLFOCUS", "frame:WM_SETFOCUS", "edit:WM_DESTROY", "edit:WM_NCDESTROY"}},
    {"DestroyingAChildHandsTheFocusOfItsDescendantToTheParent",
     frameWithNestedFocus,
     [](RecordedTest& t) { DestroyWindow(static_cast<SequenceTest&>(t).win("list")); },
     {"frame:WM_PARENTNOTIFY", "list:WM_SHOWWINDOW", "list:WM_WINDOWPOSCHANGING", "list:WM_WINDOWPOSCHANGED",
      "item:WM_KILLFOCUS", "frame:WM_SETFOCUS", "list:WM_DESTROY", "item:WM_DESTROY", "item:WM_NCDESTROY",
      "list:WM_NCDESTROY"}},
    {"DestroyingAHiddenChildWithTheFocusHandsItToTheParent",
     [](RecordedTest& t) {
         // Hiding edit moves the focus to frame; SetFocus then gives it back to the hidden edit.
         // Act therefore destroys a hidden window that has the focus, and expects no WM_SHOWWINDOW
         // or position messages for it.
         frameWithChild(t);
         auto& s = static_cast<SequenceTest&>(t);
         ShowWindow(s.win("edit"), SW_HIDE);
         SetFocus(s.win("edit"));
     },
     [](RecordedTest& t) { DestroyWindow(static_cast<SequenceTest&>(t).win("edit")); },
     {"frame:WM_PARENTNOTIFY", "edit:WM_KILLFOCUS", "frame:WM_SETFOCUS", "edit:WM_DESTROY",
      "edit:WM_NCDESTROY"}},
    {"DestroyingAChildWithoutTheFocusLeavesTheFocusAlone",
     [](RecordedTest& t) {
         // This second edit is created without the focus, which stays on item, so destroying it
         // moves no focus.
         frameWithNestedFocus(t);
         auto& s = static_cast<SequenceTest&>(t);
         s.create("edit", kChild, s.win("frame"), {5, 5, 105, 25}, 7);
     },
     [](RecordedTest& t) { DestroyWindow(static_cast<SequenceTest&>(t).win("edit")); },
     {"frame:WM_PARENTNOTIFY", "edit:WM_SHOWWINDOW", "edit:WM_WINDOWPOSCHANGING", "edit:WM_WINDOWPOSCHANGED",
      "edit:WM_DESTROY", "edit:WM_NCDESTROY"}},
    {"DestroyGoesParentFirstAndNcDestroyChildrenFirst",
     [](RecordedTest& t) {
         // The tree is frame over edit, list and item, with the focus on edit. WM_DESTROY runs
         // from the parent down in creation order, and each window's WM_NCDESTROY comes after
         // those of its children, frame's last.
         frameWithChild(t);
         auto& s = static_cast<SequenceTest&>(t);
         HWND list = s.create("list", kChild, s.win("frame"), {5, 30, 105, 90}, 8);
         s.create("item", kChild, list, {1, 1, 20, 20}, 9);
     },
     [](RecordedTest& t) { DestroyWindow(static_cast<SequenceTest&>(t).win("frame")); },
     {"frame:WM_WINDOWPOSCHANGING", "frame:WM_WINDOWPOSCHANGED", "frame:WM_NCACTIVATE", "frame:WM_ACTIVATE",
      "frame:WM_ACTIVATEAPP", "edit:WM_KILLFOCUS", "frame:WM_DESTROY", "edit:WM_DESTROY", "list:WM_DESTROY",
      "item:WM_DESTROY", "edit:WM_NCDESTROY", "item:WM_NCDESTROY", "list:WM_NCDESTROY",
      "frame:WM_NCDESTROY"}},
    {"DestroyingAnOwnerDestroysItsOwnedWindowsFirst",
     [](RecordedTest& t) {
         // frame is hidden, and the popup has frame as its owner. The popup is destroyed
         // completely, WM_NCDESTROY included, before frame hears WM_DESTROY.
         auto& s = static_cast<SequenceTest&>(t);
         HWND frame = s.create("frame", kFrame);
         s.create("popup", WS_POPUP, frame);
     },
     [](RecordedTest& t) { DestroyWindow(static_cast<SequenceTest&>(t).win("frame")); },
     {"popup:WM_DESTROY", "popup:WM_NCDESTROY", "frame:WM_DESTROY", "frame:WM_NCDESTROY"}},
    {"CloseDestroysByDefault",
     [](RecordedTest& t) { static_cast<SequenceTest&>(t).create("frame", kFrame); },
     [](RecordedTest& t) { SendMessageW(static_cast<SequenceTest&>(t).win("frame"), WM_CLOSE, 0, 0); },
     {"frame:WM_CLOSE", "frame:WM_DESTROY", "frame:WM_NCDESTROY"}},
    {"SetParentPutsAChildOnTopOfItsNewSiblingsAndTellsIt",
     [](RecordedTest& t) {
         frameWithChild(t);
         auto& s = static_cast<SequenceTest&>(t);
         s.create("list", kChild, s.win("frame"), {5, 30, 105, 90}, 8);
     },
     [](RecordedTest& t) {
         auto& s = static_cast<SequenceTest&>(t);
         SetParent(s.win("edit"), s.win("list"));
     },
     // Hidden (the focus going up to its old parent), placed on top where it was, shown again.
     {"edit:WM_SHOWWINDOW", "edit:WM_WINDOWPOSCHANGING", "edit:WM_WINDOWPOSCHANGED", "edit:WM_KILLFOCUS",
      "frame:WM_SETFOCUS", "edit:WM_WINDOWPOSCHANGING", "edit:WM_CHILDACTIVATE", "edit:WM_WINDOWPOSCHANGED",
      "edit:WM_MOVE", "edit:WM_SHOWWINDOW", "edit:WM_WINDOWPOSCHANGING", "edit:WM_WINDOWPOSCHANGED"}},
    {"SetParentOfTheActivePopupHandsActivationToItsNewTopLevelWindow",
     [](RecordedTest& t) {
         auto& s = static_cast<SequenceTest&>(t);
         s.create("frame", kFrame | WS_VISIBLE);
         // The popup has no owner and is created visible after frame, so it is the active window
         // when act makes it frame's child.
         s.create("popup", WS_POPUP | WS_VISIBLE, nullptr, {20, 20, 120, 120});
     },
     [](RecordedTest& t) {
         auto& s = static_cast<SequenceTest&>(t);
         SetParent(s.win("popup"), s.win("frame"));
     },
     // Its hiding hands the activation on before it is placed in the frame and shown there.
     {"popup:WM_SHOWWINDOW", "popup:WM_WINDOWPOSCHANGING", "popup:WM_WINDOWPOSCHANGED", "popup:WM_NCACTIVATE",
      "popup:WM_ACTIVATE", "frame:WM_WINDOWPOSCHANGING", "frame:WM_WINDOWPOSCHANGED", "frame:WM_NCACTIVATE",
      "frame:WM_ACTIVATE", "popup:WM_KILLFOCUS", "frame:WM_SETFOCUS", "popup:WM_WINDOWPOSCHANGING",
      "popup:WM_WINDOWPOSCHANGED", "popup:WM_MOVE", "popup:WM_SHOWWINDOW", "popup:WM_WINDOWPOSCHANGING",
      "popup:WM_WINDOWPOSCHANGED"}},
    {"AnotherApplicationTakingTheForegroundDeactivates",
     frameWithChild,
     [](RecordedTest&) { pal::test::activateOtherApplication(); },
     {"frame:WM_NCACTIVATE", "frame:WM_ACTIVATE", "frame:WM_ACTIVATEAPP", "edit:WM_KILLFOCUS"}},
};

// The first take() empties what setup caused, so the comparison sees only act's messages.
// describeOrder's text is printed only when sameOrder fails.
TEST_P(SequenceTest, MessagesArriveInThePlatformsOrder) {
    const Case& c = GetParam();
    if (c.setup)
        c.setup(*this);
    take();
    c.act(*this);
    const SequenceSeq got = take();
    EXPECT_TRUE(sameOrder(got, c.expected)) << describeOrder(got, c.expected);
}

// The fourth argument names each instance after its row, so a failure report ends in the row's
// name.
INSTANTIATE_TEST_SUITE_P(Table, SequenceTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

class PaintTest : public RecordedTest {};

TEST_F(PaintTest, PumpPaintsParentsBeforeChildrenOnceFrameAndBackgroundFirst) {
    HWND frame = create("frame", kFrame | WS_VISIBLE);
    create("edit", kChild, frame, {5, 5, 105, 25}, 7);
    // take() drops the creation messages. Neither window has painted yet, so the pump below
    // delivers the first WM_PAINT to each.
    take();
    pal::test::pump();
    // WM_NCPAINT and WM_ERASEBKGND follow frame's WM_PAINT because the default WM_PAINT handling
    // calls BeginPaint, which sends them. The borderless child's list has no WM_NCPAINT.
    EXPECT_EQ(take(), (SequenceSeq{"frame:WM_PAINT", "frame:WM_NCPAINT", "frame:WM_ERASEBKGND",
                                   "edit:WM_PAINT", "edit:WM_ERASEBKGND"}));
    // BeginPaint validated both windows, so a second pump finds nothing to paint.
    pal::test::pump();
    EXPECT_TRUE(take().empty()) << "a painted window is not painted again";
}

TEST_F(PaintTest, ClipChildrenKeepsTheInvalidationToTheParent) {
    HWND frame = create("frame", kFrame | WS_VISIBLE | WS_CLIPCHILDREN);
    create("edit", kChild, frame, {5, 5, 105, 25}, 7);
    // The pump and take() clear the first paints, so the invalidation below starts from a
    // validated frame and edit.
    pal::test::pump();
    take();
    // WS_CLIPCHILDREN keeps the invalidation out of the edit, so only frame paints. FALSE skips
    // erasing, hence no WM_ERASEBKGND.
    InvalidateRect(frame, nullptr, FALSE);
    pal::test::pump();
    EXPECT_EQ(take(), (SequenceSeq{"frame:WM_PAINT"}));
    // RDW_ALLCHILDREN carries the invalidation into edit despite WS_CLIPCHILDREN. RDW_UPDATENOW
    // sends the WM_PAINTs before RedrawWindow returns.
    RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_EQ(take(), (SequenceSeq{"frame:WM_PAINT", "edit:WM_PAINT"}))
        << "painted at once, without the pump";
}

TEST_F(PaintTest, PaintComesAfterPostedMessagesAndUpdateRegionsMerge) {
    HWND frame = create("frame", kFrame | WS_VISIBLE);
    pal::test::pump();
    // The hook checks that the one WM_PAINT covers both rectangles. Their bounding box runs from
    // 10,10 to 60,40, so rcPaint's left is 10, its right 60 and its bottom 40. Returning true
    // after EndPaint keeps the default handling out.
    recorder.hook = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m == WM_PAINT) {
            PAINTSTRUCT ps{};
            BeginPaint(h, &ps);
            EXPECT_EQ(ps.rcPaint.left, 10);
            EXPECT_EQ(ps.rcPaint.right, 60);
            EXPECT_EQ(ps.rcPaint.bottom, 40);
            EndPaint(h, &ps);
            return true;
        }
        return false;
    };
    take();
    RECT a{10, 10, 20, 20}, b{50, 30, 60, 40};
    InvalidateRect(frame, &a, FALSE);
    InvalidateRect(frame, &b, FALSE);
    // The message is posted after both invalidations, yet the expected order puts it first,
    // because WM_PAINT is produced only when no posted message is waiting.
    PostMessageW(frame, WM_USER + 1, 0, 0);
    pal::test::pump();
    EXPECT_EQ(take(), (SequenceSeq{"frame:WM_USER+1", "frame:WM_PAINT"}));
}

TEST_F(PaintTest, AProcedureThatDoesNotPaintIsNotAskedForever) {
    HWND frame = create("frame", kFrame | WS_VISIBLE);
    // The hook leaves the update region untouched. The test expects pump to dispatch the WM_PAINT
    // once and then find the region cleared, rather than sending the message again and again.
    recorder.hook = [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
        r = 0;
        return m == WM_PAINT; // neither BeginPaint nor DefWindowProc
    };
    const auto result = pal::test::pump();
    EXPECT_EQ(result.dispatched, 1u);
    RECT r{};
    EXPECT_FALSE(GetUpdateRect(frame, &r, FALSE));
}

} // namespace
} // namespace usertest
