// Windows: bad handles, destruction under way, subclassing, text, geometry, the tree,
// properties, window longs, classes, the foreground journal and the tree dump.
#include "recorder.h"

#include "pal/format.h"

#include <gtest/gtest.h>

namespace usertest {
namespace {

using WindowSeq = std::vector<std::string>;

class WindowTest : public RecordedTest {};

// Destroys a window and creates another so that a reused handle would show. Each of four bad
// handles goes through twelve calls, and every call must fail in its own way and set
// ERROR_INVALID_WINDOW_HANDLE.
TEST_F(WindowTest, DestroyedAndUnknownHandlesFailAndNeverReachANewWindow) {
    HWND old = create("old", WS_OVERLAPPEDWINDOW);
    ASSERT_TRUE(DestroyWindow(old));
    HWND fresh = create("fresh", WS_OVERLAPPEDWINDOW);
    ASSERT_NE(fresh, old);
    // Discards what creating the windows logged, so the emptiness check at the end sees only what
    // the bad-handle calls let through.
    take();
    RECT r{};
    wchar_t text[8];
    // Each entry returns true when its API reported failure in its own way: zero from
    // SendMessageW, GetWindowTextW and SetWindowLongPtrW, FALSE from the rest. text and r are
    // captured by reference because they must outlive the calls.
    const std::function<bool(HWND)> calls[] = {
        [](HWND h) { return SendMessageW(h, WM_USER, 0, 0) == 0; },
        [](HWND h) { return !PostMessageW(h, WM_USER, 0, 0); },
        [](HWND h) { return !SetWindowTextW(h, L"x"); },
        [&](HWND h) { return GetWindowTextW(h, text, 8) == 0; },
        [&](HWND h) { return !GetWindowRect(h, &r); },
        [](HWND h) { return !ShowWindow(h, SW_SHOW); },
        [](HWND h) { return !SetWindowPos(h, nullptr, 0, 0, 5, 5, SWP_NOZORDER); },
        [](HWND h) { return !DestroyWindow(h); },
        [](HWND h) { return SetWindowLongPtrW(h, GWLP_USERDATA, 5) == 0; },
        [](HWND h) { return !SetTimer(h, 1, 10, nullptr); },
        [](HWND h) { return !KillTimer(h, 1); },
        [](HWND h) { return !InvalidateRect(h, nullptr, TRUE); },
    };
    // The destroyed handle, followed by three arbitrary values that create never returned in this
    // test.
    for (HWND bad : {old, reinterpret_cast<HWND>(0x1234), reinterpret_cast<HWND>(0x7FFF0000),
                     reinterpret_cast<HWND>(~std::uintptr_t{0} - 7)}) {
        for (size_t i = 0; i < std::size(calls); ++i) {
            // Clearing the last error first means the check below proves that the failing call set
            // ERROR_INVALID_WINDOW_HANDLE itself, rather than it being left over from an earlier
            // call.
            SetLastError(0);
            EXPECT_TRUE(calls[i](bad)) << "call " << i;
            EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE) << "call " << i;
        }
        EXPECT_FALSE(IsWindow(bad));
    }
    // Delivers anything queued by PostMessageW or SetTimer, so a post or timer that wrongly
    // reached fresh would appear in take().
    pal::test::pump();
    EXPECT_TRUE(take().empty()) << "nothing meant for the old window reached the new one";
    // The GWLP_USERDATA write of 5 to the bad handles must not have landed on the new window.
    EXPECT_EQ(GetWindowLongPtrW(fresh, GWLP_USERDATA), 0);
}

TEST_F(WindowTest, MessagesToAWindowBeingDestroyedDoNotCrash) {
    HWND frame = create("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND child = create("child", WS_CHILD | WS_VISIBLE, frame);
    PostMessageW(child, WM_USER + 3, 0, 0);
    // The values start at -1, so the expectations also prove that the hook ran and stored a
    // result.
    LRESULT duringDestroy = -1;
    BOOL again = FALSE;
    LRESULT afterGone = -1;
    // Returning false leaves the message to the recorder's usual handling. Returning true with r
    // set, as the next test does, replaces the result.
    recorder.hook = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (h == child && m == WM_DESTROY) {
            // While the child's WM_DESTROY runs, the frame is still a live window, so WM_SETTEXT
            // must answer TRUE.
            duringDestroy = SendMessageW(frame, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"going"));
            SendMessageW(child, WM_USER + 1, 0, 0);
            DestroyWindow(child); // already on its way
        }
        // WM_NCDESTROY is the frame's last message. Destroying it again still returns TRUE, and
        // the child is gone by then, so the send returns 0 and is never logged.
        if (h == frame && m == WM_NCDESTROY) {
            again = DestroyWindow(frame);
            afterGone = SendMessageW(child, WM_USER + 2, 0, 0);
        }
        return false;
    };
    take();
    EXPECT_TRUE(DestroyWindow(frame));
    EXPECT_EQ(duringDestroy, TRUE) << "a window is still there while WM_DESTROY runs";
    EXPECT_TRUE(again);
    EXPECT_EQ(afterGone, 0);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_FALSE(IsWindow(child));
    const WindowSeq log = take();
    // Counts are checked instead of an exact sequence, because only duplicates and messages
    // reaching dead windows matter here.
    EXPECT_EQ(std::count(log.begin(), log.end(), "child:WM_DESTROY"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "frame:WM_NCDESTROY"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "child:WM_USER+2"), 0);
    // Flushes the WM_USER+3 posted to the child before destruction; it must be dropped.
    pal::test::pump();
    EXPECT_TRUE(take().empty()) << "messages posted to a destroyed window are dropped";
}

TEST_F(WindowTest, CreateFailsCleanlyWhenTheProcedureRefuses) {
    // Answering WM_CREATE with -1 makes CreateWindowExW give up and return null.
    recorder.hook = [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (m == WM_CREATE) {
            r = -1;
            return true;
        }
        return false;
    };
    take();
    // The name under which the refused window's messages are logged, as the expected sequence
    // shows.
    recorder.pending = "refused";
    EXPECT_EQ(CreateWindowExW(0, L"Recorded", L"", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr,
                              nullptr, const_cast<char*>("refused")),
              nullptr);
    // Even a refused window gets WM_DESTROY and WM_NCDESTROY after WM_CREATE, and nothing follows
    // them.
    EXPECT_EQ(take(), (WindowSeq{"refused:WM_GETMINMAXINFO", "refused:WM_NCCREATE", "refused:WM_NCCALCSIZE",
                                 "refused:WM_CREATE", "refused:WM_DESTROY", "refused:WM_NCDESTROY"}));
}

LRESULT subclassProc(HWND h, UINT m, WPARAM w, LPARAM l);
// Holds the procedure that was replaced, so that subclassProc can forward to it.
WNDPROC gOriginal = nullptr;
// Every message subclassProc saw, in order; it is global, so each test must clear it.
std::vector<UINT> gSubclassed;
// Answers WM_USER+1 with 99 without forwarding it, so the recorder never logs it. Everything else
// passes through CallWindowProcW to the original.
LRESULT subclassProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    gSubclassed.push_back(m);
    if (m == WM_USER + 1)
        return 99;
    return CallWindowProcW(gOriginal, h, m, w, l);
}

TEST_F(WindowTest, SubclassingReplacesTheProcedureAndForwardsTheRest) {
    HWND w = create("w", WS_OVERLAPPEDWINDOW);
    gSubclassed.clear();
    // Setting GWLP_WNDPROC returns the previous procedure, which must be the recorder's own.
    gOriginal = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&subclassProc)));
    ASSERT_EQ(gOriginal, &Recorder::proc);
    take();
    EXPECT_EQ(SendMessageW(w, WM_USER + 1, 0, 0), 99);
    SendMessageW(w, WM_USER + 2, 0, 0);
    EXPECT_EQ(gSubclassed, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
    // Only the forwarded message reached the recorder.
    EXPECT_EQ(take(), (WindowSeq{"w:WM_USER+2"}));
}

TEST_F(WindowTest, TextGoesThroughTheProcedureAndIsCutToTheBuffer) {
    HWND w = create("w", WS_OVERLAPPEDWINDOW);
    wchar_t buffer[5];
    // The window's title is its creation name, "w": one character plus its terminator.
    EXPECT_EQ(GetWindowTextW(w, buffer, 5), 1);
    EXPECT_STREQ(buffer, L"w");
    take();
    EXPECT_TRUE(SetWindowTextW(w, L"Technical requirements"));
    EXPECT_EQ(take(), (WindowSeq{"w:WM_SETTEXT"}));
    EXPECT_EQ(GetWindowTextLengthW(w), 22);
    // A 5-character buffer keeps 4 characters and the terminator: the 22-character title becomes
    // "Tech", and the call returns 4.
    EXPECT_EQ(GetWindowTextW(w, buffer, 5), 4);
    EXPECT_STREQ(buffer, L"Tech");
    // A zero-length buffer copies nothing and returns 0.
    EXPECT_EQ(GetWindowTextW(w, buffer, 0), 0);
}

TEST_F(WindowTest, GeometryOfFramesAndChildren) {
    // The outer rectangle (100,50)-(900,650) is 800 by 600. Growing the client rectangle by
    // AdjustWindowRectEx must give back exactly that size.
    HWND frame = create("frame", WS_OVERLAPPEDWINDOW, nullptr, {100, 50, 900, 650});
    RECT client{};
    GetClientRect(frame, &client);
    RECT expected{0, 0, client.right, client.bottom};
    AdjustWindowRectEx(&expected, WS_OVERLAPPEDWINDOW, FALSE, 0);
    EXPECT_EQ(expected.right - expected.left, 800) << "client and frame agree with AdjustWindowRectEx";
    EXPECT_EQ(expected.bottom - expected.top, 600);
    // The child's rectangle is relative to the frame's client area and is 100 pixels wide; with
    // WS_BORDER, 1 pixel per side leaves a client width of 98.
    HWND child = create("child", WS_CHILD | WS_BORDER, frame, {10, 20, 110, 70});
    RECT r{};
    GetWindowRect(child, &r);
    POINT origin{0, 0};
    ClientToScreen(frame, &origin);
    EXPECT_EQ(r.left, origin.x + 10);
    EXPECT_EQ(r.top, origin.y + 20);
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 98) << "a border takes a pixel each side";
    // One pixel in from the outer corner is past the border, so it maps to the child's client
    // origin.
    POINT p{r.left + 1, r.top + 1};
    ScreenToClient(child, &p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    POINT q{0, 0};
    // The child's client origin sits at offset (10,20) plus the 1-pixel border in the frame's
    // client area, giving (11,21).
    MapWindowPoints(child, frame, &q, 1);
    EXPECT_EQ(q.x, 11);
    EXPECT_EQ(q.y, 21);
}

TEST_F(WindowTest, TheTreeKeepsCreationOrderAndAnswersRelations) {
    HWND frame = create("frame", WS_OVERLAPPEDWINDOW);
    HWND a = create("a", WS_CHILD, frame, {0, 0, 10, 10}, 101);
    HWND b = create("b", WS_CHILD, frame, {0, 0, 10, 10}, 102);
    HWND inner = create("inner", WS_CHILD, a, {0, 0, 5, 5}, 103);
    HWND popup = create("popup", WS_POPUP, a);
    EXPECT_EQ(GetWindow(frame, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
    EXPECT_EQ(GetParent(inner), a);
    EXPECT_EQ(GetParent(popup), frame) << "a popup's parent is its owner, the top-level window";
    EXPECT_EQ(GetWindow(popup, GW_OWNER), frame);
    EXPECT_EQ(GetParent(frame), nullptr);
    EXPECT_EQ(GetAncestor(inner, GA_ROOT), frame);
    EXPECT_EQ(GetAncestor(frame, GA_PARENT), GetDesktopWindow());
    EXPECT_TRUE(IsChild(frame, inner));
    EXPECT_FALSE(IsChild(frame, popup));
    EXPECT_EQ(GetDlgItem(frame, 102), b);
    EXPECT_EQ(GetDlgItem(frame, 103), nullptr) << "only direct children";
    EXPECT_EQ(GetDlgCtrlID(inner), 103);
    std::vector<HWND> all;
    EnumChildWindows(
        frame,
        [](HWND h, LPARAM p) {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    // Enumeration is depth first in creation order: a, then a's child inner, then b. The popup is
    // not a child, so it is left out.
    EXPECT_EQ(all, (std::vector<HWND>{a, inner, b}));
    std::vector<HWND> tops;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM p) {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tops));
    // The thread's top-level windows are frame and popup.
    EXPECT_EQ(tops.size(), 2u);
    // SetParent returns the previous parent.
    EXPECT_EQ(SetParent(inner, b), a);
    EXPECT_EQ(GetParent(inner), b);
    // inner is now b's child, so putting b under inner would make a cycle. The call fails with
    // ERROR_INVALID_PARAMETER.
    EXPECT_EQ(SetParent(b, inner), nullptr) << "a window cannot move under its own descendant";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(WindowTest, ChildAndPopupStylesTogetherMakeAnOwnedPopupOnTheScreen) {
    HWND frame = create("frame", WS_OVERLAPPEDWINDOW, nullptr, {100, 50, 900, 650});
    HWND inner = create("inner", WS_CHILD, frame, {0, 0, 50, 50}, 101);
    // With both styles, the window behaves as a popup owned by the frame. It stays out of the
    // frame's child list, and its rectangle (100,100)-(400,130) is screen coordinates, not offset
    // by the frame at (100,50).
    HWND strip = create("strip", WS_POPUP | WS_CHILD, inner, {100, 100, 400, 130});
    EXPECT_EQ(GetWindow(strip, GW_OWNER), frame);
    EXPECT_EQ(GetParent(strip), frame);
    EXPECT_FALSE(IsChild(frame, strip));
    EXPECT_EQ(GetWindow(frame, GW_CHILD), inner);
    EXPECT_EQ(GetWindow(inner, GW_HWNDNEXT), nullptr);
    RECT r{};
    GetWindowRect(strip, &r);
    EXPECT_EQ(r.left, 100) << "screen coordinates, not the frame's";
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right, 400);
}

TEST_F(WindowTest, PropertiesAndWindowLongs) {
    HWND w = create("w", WS_OVERLAPPEDWINDOW);
    int data = 0;
    // Property names match regardless of case, and RemovePropW returns the stored pointer.
    EXPECT_TRUE(SetPropW(w, L"DvPane", &data));
    EXPECT_EQ(GetPropW(w, L"dvpane"), &data);
    EXPECT_EQ(RemovePropW(w, L"DVPANE"), &data);
    EXPECT_EQ(GetPropW(w, L"DvPane"), nullptr);

    // The pattern of index checks pins the class's extra bytes at 16: 8+8 fits and 9+8 does not,
    // 12+4 fits and 13+4 does not.
    EXPECT_EQ(SetWindowLongPtrW(w, 8, 0x1122334455667788), 0);
    EXPECT_EQ(GetWindowLongPtrW(w, 8), 0x1122334455667788);
    SetLastError(0);
    EXPECT_EQ(GetWindowLongPtrW(w, 9), 0) << "past the class's extra bytes";
    // A repeated failing read still returns 0 and leaves ERROR_INVALID_INDEX set.
    EXPECT_EQ(GetWindowLongPtrW(w, 9), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    // The 32-bit forms reach the same bytes, four at a time.
    EXPECT_EQ(SetWindowLongW(w, 0, 0x01020304), 0);
    EXPECT_EQ(SetWindowLongW(w, 0, 0x05060708), 0x01020304);
    EXPECT_EQ(GetWindowLongW(w, 0), 0x05060708);
    // The bytes are stored little endian, so bytes 8–11 hold 0x55667788 and bytes 12–15 hold
    // 0x11223344.
    EXPECT_EQ(GetWindowLongW(w, 8), 0x55667788) << "the low half of the 64-bit value";
    EXPECT_EQ(GetWindowLongW(w, 12), 0x11223344) << "and its high half";
    SetLastError(0);
    EXPECT_EQ(SetWindowLongW(w, 13, 1), 0) << "past the class's extra bytes";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    // The refused write at index 13 left bytes 12–15 untouched.
    EXPECT_EQ(GetWindowLongW(w, 12), 0x11223344);

    take();
    const LONG style = GetWindowLongW(w, GWL_STYLE);
    SetWindowLongW(w, GWL_STYLE, style | WS_CLIPCHILDREN);
    // A style change goes through the procedure as WM_STYLECHANGING, then WM_STYLECHANGED.
    EXPECT_EQ(take(), (WindowSeq{"w:WM_STYLECHANGING", "w:WM_STYLECHANGED"}));
    EXPECT_TRUE(GetWindowLongW(w, GWL_STYLE) & WS_CLIPCHILDREN);
}

TEST_F(WindowTest, ClassesAreUniqueByNameAndFoundByAtom) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    // Class names match regardless of case, so "RECORDED" collides with the fixture's "Recorded".
    wc.lpszClassName = L"RECORDED";
    EXPECT_EQ(RegisterClassExW(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    wc.lpszClassName = L"Plain";
    const ATOM atom = RegisterClassExW(&wc);
    ASSERT_NE(atom, 0);
    HWND w = CreateWindowExW(0, MAKEINTATOM(atom), L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(w, nullptr);
    wchar_t name[16];
    EXPECT_EQ(GetClassNameW(w, name, 16), 5);
    EXPECT_STREQ(name, L"Plain");
    // A class cannot be unregistered while any window of it exists; once w is destroyed,
    // unregistering succeeds and the name is no longer found.
    EXPECT_FALSE(UnregisterClassW(L"Plain", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClassW(L"Plain", nullptr));
    EXPECT_EQ(CreateWindowExW(0, L"Plain", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    EXPECT_EQ(
        CreateWindowExW(0, L"Recorded", L"", WS_CHILD, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    // WS_CHILD without a parent is refused with ERROR_TLW_WITH_WSCHILD.
    EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
}

TEST_F(WindowTest, ForegroundChangesAreJournaled) {
    HWND a = create("Main window", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND b = create("Second window", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // The window created last is in front.
    EXPECT_EQ(GetForegroundWindow(), b);
    EXPECT_TRUE(SetForegroundWindow(a));
    EXPECT_EQ(GetForegroundWindow(), a);
    EXPECT_EQ(GetActiveWindow(), a);
    const auto entries = journal("foreground");
    // Exactly one entry, naming a by its text and class.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].get("text"), "Main window");
    EXPECT_EQ(entries[0].get("class"), "Recorded");
}

TEST_F(WindowTest, TheTreeDumpShowsClassIdTextStyleRectangleAndState) {
    HWND frame = create("Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {10, 20, 810, 620});
    HWND pane = create("Pane", WS_CHILD | WS_VISIBLE, frame, {0, 0, 100, 50}, 59648);
    // Disabling adds WS_DISABLED, so the pane's style is WS_CHILD | WS_VISIBLE | WS_DISABLED,
    // which is 0x58000000.
    EnableWindow(pane, FALSE);
    RECT fr{}, pr{};
    GetWindowRect(frame, &fr);
    GetWindowRect(pane, &pr);
    // The dump writes one line per window, indenting children by two spaces. The frame's style is
    // read back, and the pane's rectangle is taken from GetWindowRect in screen coordinates.
    const std::string expected = pal::format(
        "Recorded id=0 \"Main\" style=0x%08X rect=(10,20)-(810,620) visible enabled\n"
        "  Recorded id=59648 \"Pane\" style=0x58000000 rect=(%d,%d)-(%d,%d) visible disabled\n",
        static_cast<unsigned>(GetWindowLongW(frame, GWL_STYLE)), pr.left, pr.top, pr.right, pr.bottom);
    EXPECT_EQ(pal::test::dumpWindowTree(frame), expected);
    // Dumping without a root must give the same text here, with frame as the only top-level
    // window.
    EXPECT_EQ(pal::test::dumpWindowTree(), expected);
}

} // namespace
} // namespace usertest
