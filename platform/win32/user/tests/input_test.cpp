// Simulated mouse and keyboard: the window under the point, mouse activation, double
// clicks, the wheel and the key-state tables.
#include "recorder.h"

#include <gtest/gtest.h>

namespace usertest {
namespace {

using Seq = std::vector<std::string>;

class InputTest : public RecordedTest {
protected:
    void SetUp() override {
        RecordedTest::SetUp();
        back = create("back", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {0, 0, 400, 400});
        view = create("view", WS_CHILD | WS_VISIBLE, back, {10, 10, 210, 210}, 1);
        front = create("front", WS_POPUP | WS_VISIBLE, nullptr, {500, 0, 700, 200});
        pal::test::pump();
        take();
    }
    HWND back = nullptr, view = nullptr, front = nullptr;
};

TEST_F(InputTest, WindowFromPointFindsTheDeepestVisibleEnabledWindow) {
    POINT origin{0, 0};
    ClientToScreen(back, &origin);
    const POINT inView{origin.x + 20, origin.y + 20};
    EXPECT_EQ(WindowFromPoint(inView), view);
    EXPECT_EQ(WindowFromPoint(POINT{550, 50}), front);
    EXPECT_EQ(WindowFromPoint(POINT{1500, 900}), nullptr);
    EnableWindow(view, FALSE);
    EXPECT_EQ(WindowFromPoint(inView), back) << "a disabled child leaves the point to its parent";
    ShowWindow(view, SW_HIDE);
    EnableWindow(view, TRUE);
    EXPECT_EQ(WindowFromPoint(inView), back);
}

// A modal dialog's owner is disabled: the point still names its enabled children (a drag begun
// in the dialog finds the owner's bars there), while the owner and its children take no click.
TEST_F(InputTest, ADisabledTopLevelWindowStillAnswersWithItsChildrenButTakesNoClick) {
    POINT origin{0, 0};
    ClientToScreen(back, &origin);
    const POINT inView{origin.x + 20, origin.y + 20};
    const POINT inBack{origin.x + 300, origin.y + 300};
    EnableWindow(back, FALSE);
    struct Case {
        POINT at;
        HWND expected;
    };
    for (const Case& c : {Case{inView, view}, Case{inBack, back}, Case{POINT{550, 50}, front}})
        EXPECT_EQ(WindowFromPoint(c.at), c.expected);
    pal::test::pump();
    take();
    pal::test::click(inView);
    pal::test::pump();
    for (const std::string& seen : take())
        EXPECT_EQ(seen.find("WM_LBUTTON"), std::string::npos) << seen;
    EnableWindow(back, TRUE);
}

TEST_F(InputTest, AClickInAnInactiveWindowAsksMouseActivationThenActivates) {
    ASSERT_EQ(GetActiveWindow(), front);
    POINT p{0, 0};
    ClientToScreen(view, &p);
    p.x += 5;
    p.y += 7;
    LPARAM down = 0;
    recorder.hook = [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT&) {
        if (m == WM_LBUTTONDOWN)
            down = l;
        return false;
    };
    pal::test::click(p);
    pal::test::pump();
    EXPECT_EQ(GET_X_LPARAM(down), 5);
    EXPECT_EQ(GET_Y_LPARAM(down), 7);
    EXPECT_EQ(GetActiveWindow(), back);
    EXPECT_EQ(GetForegroundWindow(), back);
    EXPECT_EQ(take(), (Seq{"view:WM_MOUSEACTIVATE", "back:WM_MOUSEACTIVATE", "front:WM_NCACTIVATE",
                           "front:WM_ACTIVATE", "back:WM_WINDOWPOSCHANGING", "back:WM_WINDOWPOSCHANGED",
                           "back:WM_NCACTIVATE", "back:WM_ACTIVATE", "front:WM_KILLFOCUS", "back:WM_SETFOCUS",
                           "view:WM_LBUTTONDOWN", "view:WM_LBUTTONUP"}));
}

TEST_F(InputTest, NoActivateAndEatKeepsActivationAndSwallowsTheClick) {
    recorder.hook = [this](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (h == view && m == WM_MOUSEACTIVATE) {
            r = MA_NOACTIVATEANDEAT;
            return true;
        }
        return false;
    };
    POINT p{1, 1};
    ClientToScreen(view, &p);
    pal::test::click(p);
    pal::test::pump();
    EXPECT_EQ(GetActiveWindow(), front);
    EXPECT_EQ(take(), (Seq{"view:WM_MOUSEACTIVATE", "view:WM_LBUTTONUP"}));
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyle) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Recorder::proc;
    wc.lpszClassName = L"NoDouble";
    RegisterClassExW(&wc);
    HWND plain = CreateWindowExW(0, L"NoDouble", L"", WS_POPUP | WS_VISIBLE, 800, 0, 100, 100, nullptr,
                                 nullptr, nullptr, const_cast<char*>("plain"));
    pal::test::pump();
    take();
    pal::test::doubleClick(POINT{550, 50});
    pal::test::doubleClick(POINT{850, 50});
    pal::test::pump();
    Seq clicks;
    for (const auto& e : take()) {
        if (e.find("BUTTON") != std::string::npos)
            clicks.push_back(e);
    }
    EXPECT_EQ(clicks, (Seq{"front:WM_LBUTTONDOWN", "front:WM_LBUTTONUP", "front:WM_LBUTTONDBLCLK",
                           "front:WM_LBUTTONUP", "plain:WM_LBUTTONDOWN", "plain:WM_LBUTTONUP",
                           "plain:WM_LBUTTONDOWN", "plain:WM_LBUTTONUP"}));
    DestroyWindow(plain);
}

TEST_F(InputTest, ALeaveTrackedWindowHearsWmMouseLeaveOnceWhenThePointerGoes) {
    std::vector<HWND> left;
    recorder.hook = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m == WM_MOUSELEAVE)
            left.push_back(h);
        return false;
    };
    POINT inView{5, 5};
    ClientToScreen(view, &inView);
    pal::test::mouseMove(inView);
    pal::test::pump();
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, view, 0};
    ASSERT_TRUE(TrackMouseEvent(&track));
    TRACKMOUSEEVENT query{sizeof query, TME_QUERY, nullptr, 0};
    ASSERT_TRUE(TrackMouseEvent(&query));
    EXPECT_EQ(query.hwndTrack, view);
    EXPECT_EQ(query.dwFlags, TME_LEAVE);
    // Moving within the window keeps the tracking; moving onto its parent ends it, once.
    pal::test::mouseMove(POINT{inView.x + 10, inView.y + 10});
    pal::test::pump();
    EXPECT_TRUE(left.empty());
    POINT onBack{300, 300};
    ClientToScreen(back, &onBack);
    pal::test::mouseMove(onBack);
    pal::test::mouseMove(POINT{onBack.x + 1, onBack.y});
    pal::test::pump();
    EXPECT_EQ(left, std::vector<HWND>{view});
    // Asked while the pointer is elsewhere, the window hears at once that it left.
    track.hwndTrack = front;
    ASSERT_TRUE(TrackMouseEvent(&track));
    pal::test::pump();
    EXPECT_EQ(left, (std::vector<HWND>{view, front}));
}

TEST_F(InputTest, TheWheelGoesToTheWindowUnderThePointAndUpToItsParent) {
    POINT p{3, 3};
    ClientToScreen(view, &p);
    WPARAM seen = 0;
    recorder.hook = [&](HWND h, UINT m, WPARAM w, LPARAM, LRESULT&) {
        if (h == back && m == WM_MOUSEWHEEL)
            seen = w;
        return false;
    };
    pal::test::keyDown(VK_CONTROL);
    pal::test::wheel(p, -WHEEL_DELTA);
    pal::test::keyUp(VK_CONTROL);
    pal::test::pump();
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(seen), -WHEEL_DELTA);
    EXPECT_EQ(GET_KEYSTATE_WPARAM(seen), MK_CONTROL);
    const Seq log = take();
    EXPECT_NE(std::find(log.begin(), log.end(), "view:WM_MOUSEWHEEL"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "back:WM_MOUSEWHEEL"), log.end());
}

// A drag a quick hand (or a busy program) queued whole: the press, the moves onto another window
// and the release all wait before the press is handled and takes (or gives up) the capture. Each
// goes to the window holding the capture when the thread comes to it, in that window's
// coordinates; with no capture, to the window under the pointer (a menu elsewhere that held the
// capture when the click came and let it go keeps nothing of what follows).
TEST_F(InputTest, AQueuedDragGoesWhereTheCaptureIsWhenTheThreadComesToEachPart) {
    HWND other = create("other", WS_CHILD | WS_VISIBLE, back, {220, 10, 320, 110}, 2);
    pal::test::pump();
    POINT inView{30, 40}, inOther{50, 60};
    ClientToScreen(view, &inView);
    ClientToScreen(other, &inOther);
    POINT frontOrigin{0, 0};
    ClientToScreen(front, &frontOrigin);
    const std::string fromFront =
        std::to_string(inView.x - frontOrigin.x) + "," + std::to_string(inView.y - frontOrigin.y);
    struct Case {
        const char* name;
        HWND* heldBefore; // who has the capture when the drag is queued
        HWND* onPress;    // who takes it when the press is handled (nobody: it is let go)
        Seq expected;
    };
    const Case cases[] = {
        {"nobody holds it", nullptr, nullptr,
         Seq{"view:WM_LBUTTONDOWN 30,40", "view:WM_MOUSEMOVE 40,40", "other:WM_MOUSEMOVE 50,60",
             "other:WM_LBUTTONUP 50,60"}},
        {"the pressed window takes it", nullptr, &view,
         Seq{"view:WM_LBUTTONDOWN 30,40", "view:WM_MOUSEMOVE 40,40", "view:WM_MOUSEMOVE 260,60",
             "view:WM_LBUTTONUP 260,60"}},
        {"its parent takes it", nullptr, &back,
         Seq{"view:WM_LBUTTONDOWN 30,40", "back:WM_MOUSEMOVE 50,50", "back:WM_MOUSEMOVE 270,70",
             "back:WM_LBUTTONUP 270,70"}},
        {"a window elsewhere holds it and lets it go", &front, nullptr,
         Seq{"front:WM_LBUTTONDOWN " + fromFront, "view:WM_MOUSEMOVE 40,40", "other:WM_MOUSEMOVE 50,60",
             "other:WM_LBUTTONUP 50,60"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.heldBefore)
            SetCapture(*c.heldBefore);
        Seq seen;
        recorder.hook = [&](HWND h, UINT m, WPARAM, LPARAM l, LRESULT&) {
            if (m != WM_LBUTTONDOWN && m != WM_LBUTTONUP && m != WM_MOUSEMOVE)
                return false;
            const char* who = h == view    ? "view"
                              : h == other ? "other"
                              : h == back  ? "back"
                              : h == front ? "front"
                                           : "?";
            const char* what = m == WM_LBUTTONDOWN ? "WM_LBUTTONDOWN"
                               : m == WM_LBUTTONUP ? "WM_LBUTTONUP"
                                                   : "WM_MOUSEMOVE";
            seen.push_back(std::string(who) + ":" + what + " " + std::to_string(GET_X_LPARAM(l)) + "," +
                           std::to_string(GET_Y_LPARAM(l)));
            if (m == WM_LBUTTONDOWN && c.onPress)
                SetCapture(*c.onPress);
            else if (m == WM_LBUTTONDOWN || m == WM_LBUTTONUP)
                ReleaseCapture();
            return false;
        };
        pal::test::mouseDown(inView);
        pal::test::mouseMove(POINT{inView.x + 10, inView.y});
        pal::test::mouseMove(inOther);
        pal::test::mouseUp(inOther);
        pal::test::pump();
        EXPECT_EQ(seen, c.expected);
        EXPECT_EQ(GetCapture(), nullptr);
        recorder.hook = nullptr;
        take();
    }
    DestroyWindow(other);
}

TEST_F(InputTest, KeyStatesFollowTheMessagesTakenAndTheAsyncTableFollowsTheKeys) {
    SHORT ctrl = 0, shift = 0, alt = 0;
    recorder.hook = [&](HWND, UINT m, WPARAM w, LPARAM, LRESULT&) {
        if (m == WM_KEYDOWN && w == 'A') {
            ctrl = GetKeyState(VK_CONTROL);
            shift = GetKeyState(VK_SHIFT);
            alt = GetKeyState(VK_MENU);
        }
        return false;
    };
    pal::test::keyDown(VK_CONTROL);
    pal::test::keyDown(VK_SHIFT);
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "not yet taken from the queue";
    pal::test::pressKey('A');
    pal::test::keyUp(VK_SHIFT);
    pal::test::keyUp(VK_CONTROL);
    pal::test::pump();
    EXPECT_LT(ctrl, 0);
    EXPECT_LT(shift, 0);
    EXPECT_GE(alt, 0);
    EXPECT_GE(GetAsyncKeyState(VK_CONTROL), 0);
    pal::test::pressKey(VK_CAPITAL);
    pal::test::pump();
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1) << "a press toggles";
}

TEST_F(InputTest, AltTurnsKeysIntoSystemKeys) {
    pal::test::pressKey(VK_F4, {VK_MENU});
    pal::test::pump();
    Seq keys;
    for (const auto& e : take()) {
        if (e.find("KEY") != std::string::npos)
            keys.push_back(e);
    }
    EXPECT_EQ(keys,
              (Seq{"front:WM_SYSKEYDOWN", "front:WM_SYSKEYDOWN", "front:WM_SYSKEYUP", "front:WM_SYSKEYUP"}));
}

// Keys typed ahead go where the focus is when each is taken: the Enter typed right after a Tab
// that moves the focus reaches the window the Tab gave it to.
TEST_F(InputTest, KeysTypedAheadFollowTheFocusTheEarlierKeysGave) {
    HWND other = create("other", WS_CHILD | WS_VISIBLE, back, {220, 10, 320, 110}, 2);
    SetActiveWindow(back);
    SetFocus(view);
    pal::test::pump();
    take();
    recorder.hook = [&](HWND h, UINT m, WPARAM w, LPARAM, LRESULT&) {
        if (h == view && m == WM_KEYDOWN && w == VK_TAB)
            SetFocus(other);
        return false;
    };
    pal::test::pressKey(VK_TAB);
    pal::test::pressKey(VK_RETURN);
    pal::test::pump();
    Seq downs;
    for (const auto& e : take()) {
        if (e.find("WM_KEYDOWN") != std::string::npos && (downs.empty() || downs.back() != e))
            downs.push_back(e);
    }
    EXPECT_EQ(downs, (Seq{"view:WM_KEYDOWN", "other:WM_KEYDOWN"}));
}

// Keys typed while no window has the focus are the active window's system keys. Taken once a
// window has the focus, each is what it would have been there: a plain key, unless Alt without
// Ctrl or F10 makes it a system key. A Ctrl+PgDn typed while a dialog makes its next page, its
// focus nowhere for a moment, still reaches the dialog as the page key it is.
TEST_F(InputTest, KeysTypedWhileNothingHadTheFocusComeAsTheFocusThatTakesThemWouldHaveHadThem) {
    struct Case {
        const char* name;
        int key;
        std::initializer_list<int> modifiers;
        Seq expected;
    };
    const Case cases[] = {
        {"a plain key", 'A', {}, {"view:WM_KEYDOWN", "view:WM_KEYUP"}},
        {"Ctrl+PgDn",
         VK_NEXT,
         {VK_CONTROL},
         {"view:WM_KEYDOWN", "view:WM_KEYDOWN", "view:WM_KEYUP", "view:WM_KEYUP"}},
        {"Alt+F4",
         VK_F4,
         {VK_MENU},
         {"view:WM_SYSKEYDOWN", "view:WM_SYSKEYDOWN", "view:WM_SYSKEYUP", "view:WM_SYSKEYUP"}},
        {"Ctrl+Alt+A",
         'A',
         {VK_CONTROL, VK_MENU},
         {"view:WM_KEYDOWN", "view:WM_KEYDOWN", "view:WM_KEYDOWN", "view:WM_KEYUP", "view:WM_KEYUP",
          "view:WM_KEYUP"}},
        {"F10", VK_F10, {}, {"view:WM_SYSKEYDOWN", "view:WM_SYSKEYUP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetActiveWindow(back);
        SetFocus(nullptr);
        pal::test::pump();
        take();
        pal::test::pressKey(c.key, c.modifiers);
        SetFocus(view);
        pal::test::pump();
        Seq keys;
        for (const auto& e : take()) {
            if (e.find("KEY") != std::string::npos)
                keys.push_back(e);
        }
        EXPECT_EQ(keys, c.expected);
    }
}

} // namespace
} // namespace usertest
