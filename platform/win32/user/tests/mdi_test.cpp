// Document windows in an "MDICLIENT": the order of the messages on creating, activating,
// maximising and closing them, the maximised state moving with the active window, the frame's
// caption, the arrangements and the command ids.
#include "recorder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace usertest {
namespace {

using MdiSeq = std::vector<std::string>;

// The id given to the first document window through CLIENTCREATESTRUCT; later windows take the ids
// that follow, and itemsOf reports menu ids as offsets from it.
constexpr UINT kFirstChild = 0xFF00;

class MdiTest : public RecordedTest {
public:
    using RecordedTest::create;
    using RecordedTest::recorder;
    using RecordedTest::take;
    using RecordedTest::win;

    // The routing hook is installed before the frame exists, so while the frame is being made
    // client is still null and the frame's messages take the hook's false branch; take() at the
    // end drops everything SetUp caused.
    void SetUp() override {
        RecordedTest::SetUp();
        // The frame passes what it leaves to DefFrameProcW, the documents to DefMDIChildProcW.
        recorder.hook = [this](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT& result) {
            // This is checked before the frame test, so any window with WS_EX_MDICHILD goes to
            // DefMDIChildProcW; a window that is neither a document nor the frame with its client
            // gets false.
            if (GetWindowLongPtrW(h, GWL_EXSTYLE) & WS_EX_MDICHILD)
                result = DefMDIChildProcW(h, m, w, l);
            else if (h == frame && client)
                result = DefFrameProcW(h, client, m, w, l);
            else
                return false;
            return true;
        };
        frame = create("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {0, 0, 640, 480});
        CLIENTCREATESTRUCT ccs{nullptr, kFirstChild};
        RECT r{};
        GetClientRect(frame, &r);
        // The client covers the frame's whole client area, which the arrangement tests rely on
        // through kW and kH; ccs makes it number its documents from kFirstChild.
        client = CreateWindowExW(0, L"MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                 r.right, r.bottom, frame,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(0xE900)), nullptr, &ccs);
        ASSERT_NE(client, nullptr);
        // The client's rows carry the "client:" prefix, which rows and significant filter on.
        recorder.watch(client, "client");
        SetWindowTextW(frame, L"Frame");
        take();
    }

    // Sets recorder.pending around CreateMDIWindowW so that rows produced while the window is
    // being made, such as WM_NCCREATE, carry its name; the title widens the name one char at a
    // time, so names must be plain ASCII, and style 0 makes a hidden window.
    HWND child(const char* name, DWORD style = WS_VISIBLE) {
        recorder.pending = name;
        const std::wstring title(name, name + std::char_traits<char>::length(name));
        HWND h = CreateMDIWindowW(L"Recorded", title.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, client, nullptr, 0);
        recorder.pending = nullptr;
        EXPECT_NE(h, nullptr) << name;
        return h;
    }

    // WM_MDIGETACTIVE returns the active document window, or null when there is none, and writes
    // through lParam whether that window is maximised when a pointer is given.
    HWND active(BOOL* maximised = nullptr) const {
        return reinterpret_cast<HWND>(
            SendMessageW(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximised)));
    }

    std::wstring frameText() const {
        wchar_t text[128]{};
        GetWindowTextW(frame, text, 128);
        return text;
    }

    // The messages of the document windows and the client, in order, leaving out the frame's
    // and the requests the test itself sends the client.
    MdiSeq rows() {
        MdiSeq out;
        for (const std::string& entry : take()) {
            // Entries read "who:message"; an entry with no colon gives npos, and npos + 1 wraps to
            // 0, so the whole entry is taken as the message.
            const std::string message = entry.substr(entry.find(':') + 1);
            // A client row counts as a request when its message is a named WM_MDI one or is
            // recorded as a hex number beginning 0x022; the client keeps its focus and
            // WM_PARENTNOTIFY rows.
            const bool request = message.rfind("WM_MDI", 0) == 0 || message.rfind("0x022", 0) == 0;
            if (entry.rfind("frame:", 0) == 0 || (entry.rfind("client:", 0) == 0 && request))
                continue;
            out.push_back(entry);
        }
        return out;
    }

    // The messages that tell a document window what happened to it, and the focus passing
    // through the client, in order.
    MdiSeq significant() {
        static const char* const kKept[] = {
            "WM_CREATE",      "WM_SHOWWINDOW", "WM_SIZE",      "WM_CHILDACTIVATE", "WM_NCACTIVATE",
            "WM_MDIACTIVATE", "WM_SETFOCUS",   "WM_KILLFOCUS", "WM_CLOSE",         "WM_DESTROY"};
        // Filters rows() further: a document keeps only the kKept messages and the client only its
        // focus pair, so client:WM_PARENTNOTIFY is compared only in cases with everything set.
        return keptRows(rows(), [](const std::string& who, const std::string& message) {
            if (who == "client" && message != "WM_SETFOCUS" && message != "WM_KILLFOCUS")
                return false;
            return std::any_of(std::begin(kKept), std::end(kKept),
                               [&](const char* k) { return message == k; });
        });
    }

    HWND frame = nullptr;
    HWND client = nullptr;
};

struct OrderCase {
    const char* name;
    // Runs before the recording is cleared, so none of its messages are compared; only what act
    // produces is checked against expected.
    std::function<void(MdiTest&)> setup;
    std::function<void(MdiTest&)> act;
    MdiSeq expected;
    bool everything = false; // every message of the windows, not only the significant ones
};

// Lets gtest print a case by its name instead of by its bytes.
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

class MdiOrderTest : public MdiTest, public ::testing::WithParamInterface<OrderCase> {};

void none(MdiTest&) {}
void two(MdiTest& t) {
    t.child("a");
    t.child("b");
}

// Where a modal dialog of the frame stands when it ends: shown, its owner disabled, the active
// document window's edit holding the focus before the dialog took it.
void dialogOverTwo(MdiTest& t) {
    two(t);
    // The edit is a child of b with id 7 and takes the focus, so the control that should get the
    // focus back is b's edit, not b itself.
    SetFocus(t.create("edit", WS_CHILD | WS_VISIBLE, t.win("b"), {5, 5, 105, 25}, 7));
    HWND dialog = t.create("dialog", WS_POPUP | WS_CAPTION, t.frame, {50, 50, 250, 150});
    // The frame is disabled before the dialog is shown, as a modal loop would do, so the dialog
    // becomes the active window while its owner takes no input.
    EnableWindow(t.frame, FALSE);
    ShowWindow(dialog, SW_SHOW);
}

void endDialog(MdiTest& t) {
    // The frame is enabled again before the dialog is hidden, so when hiding the active dialog
    // moves the activation, the frame can take it; the expected rows then show the focus going
    // back to the edit.
    EnableWindow(t.frame, TRUE);
    SetWindowPos(t.win("dialog"), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
}

// The focus reaches a document window through the client: the client takes it and hands it on.
const std::vector<std::string> kThroughClient = {"client:WM_SETFOCUS", "client:WM_KILLFOCUS"};

// Concatenates the parts in order, so each case's expected rows can reuse kThroughClient.
MdiSeq join(std::initializer_list<MdiSeq> parts) {
    MdiSeq out;
    for (const MdiSeq& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Each case names itself, builds its windows, acts once and lists the rows the act must produce,
// compared after significant() unless everything is set. In CloseTheLastChild the client takes the
// focus with no WM_KILLFOCUS, since no document is left to hand it to.
const OrderCase kOrder[] = {
    {"CreateTheFirstChild", none, [](MdiTest& t) { t.child("a"); },
     join({{"a:WM_CREATE", "a:WM_SIZE", "a:WM_SHOWWINDOW", "a:WM_CHILDACTIVATE", "a:WM_NCACTIVATE"},
           kThroughClient,
           {"a:WM_SETFOCUS", "a:WM_MDIACTIVATE"}})},
    {"CreateASecondChildDeactivatesTheFirst", [](MdiTest& t) { t.child("a"); },
     [](MdiTest& t) { t.child("b"); },
     join({{"b:WM_CREATE", "b:WM_SIZE", "b:WM_SHOWWINDOW", "b:WM_CHILDACTIVATE", "a:WM_NCACTIVATE",
            "a:WM_MDIACTIVATE", "b:WM_NCACTIVATE", "a:WM_KILLFOCUS"},
           kThroughClient,
           {"b:WM_SETFOCUS", "b:WM_MDIACTIVATE"}})},
    {"ActivateTheOtherChild", two,
     [](MdiTest& t) { SendMessageW(t.client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(t.win("a")), 0); },
     join({{"a:WM_CHILDACTIVATE", "b:WM_NCACTIVATE", "b:WM_MDIACTIVATE", "a:WM_NCACTIVATE", "b:WM_KILLFOCUS"},
           kThroughClient,
           {"a:WM_SETFOCUS", "a:WM_MDIACTIVATE"}})},
    {"MaximiseTheActiveChild",
     two,
     [](MdiTest& t) { SendMessageW(t.client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(t.win("b")), 0); },
     {"b:WM_SIZE"}},
    {"ActivatingAnotherChildMovesTheMaximisedState",
     [](MdiTest& t) {
         two(t);
         // b is maximised before a is activated, so the expected a:WM_SIZE then b:WM_SIZE are a
         // taking the maximised state and b giving it up.
         SendMessageW(t.client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(t.win("b")), 0);
     },
     [](MdiTest& t) { SendMessageW(t.client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(t.win("a")), 0); },
     join({{"a:WM_CHILDACTIVATE", "b:WM_NCACTIVATE", "b:WM_MDIACTIVATE", "a:WM_SIZE", "b:WM_SIZE",
            "a:WM_NCACTIVATE", "b:WM_KILLFOCUS"},
           kThroughClient,
           {"a:WM_SETFOCUS", "a:WM_MDIACTIVATE"}})},
    {"CloseTheActiveChildActivatesTheNext", two, [](MdiTest& t) { SendMessageW(t.win("b"), WM_CLOSE, 0, 0); },
     join({{"b:WM_CLOSE", "a:WM_CHILDACTIVATE", "b:WM_NCACTIVATE", "b:WM_MDIACTIVATE", "a:WM_NCACTIVATE",
            "b:WM_KILLFOCUS"},
           kThroughClient,
           {"a:WM_SETFOCUS", "a:WM_MDIACTIVATE", "b:WM_SHOWWINDOW", "b:WM_DESTROY"}})},
    {"CloseTheMaximisedChildRestoresItFirstAndMaximisesTheNext",
     [](MdiTest& t) {
         two(t);
         // With b maximised, closing it first restores it (b:WM_SIZE right after WM_CLOSE), and a
         // is maximised only once it holds the focus (a:WM_SIZE after a:WM_MDIACTIVATE).
         SendMessageW(t.client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(t.win("b")), 0);
     },
     [](MdiTest& t) { SendMessageW(t.win("b"), WM_CLOSE, 0, 0); },
     join({{"b:WM_CLOSE", "b:WM_SIZE", "a:WM_CHILDACTIVATE", "b:WM_NCACTIVATE", "b:WM_MDIACTIVATE",
            "a:WM_NCACTIVATE", "b:WM_KILLFOCUS"},
           kThroughClient,
           {"a:WM_SETFOCUS", "a:WM_MDIACTIVATE", "a:WM_SIZE", "b:WM_SHOWWINDOW", "b:WM_DESTROY"}})},
    {"ShowingADisabledChildDoesNotActivateIt",
     [](MdiTest& t) {
         t.child("a");
         // b is made hidden with style 0 and then disabled, so the show in act finds a disabled
         // window: b is sent WM_CHILDACTIVATE and no activation follows.
         EnableWindow(t.child("b", 0), FALSE);
     },
     [](MdiTest& t) {
         SetWindowPos(t.win("b"), nullptr, 0, 0, 0, 0,
                      SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
     },
     {"b:WM_CHILDACTIVATE"}},
    {"CloseTheLastChild",
     [](MdiTest& t) { t.child("a"); },
     [](MdiTest& t) { SendMessageW(t.win("a"), WM_CLOSE, 0, 0); },
     {"a:WM_CLOSE", "a:WM_NCACTIVATE", "a:WM_MDIACTIVATE", "a:WM_KILLFOCUS", "client:WM_SETFOCUS",
      "a:WM_SHOWWINDOW", "a:WM_DESTROY"}},
    {"MdiDestroyOfAnInactiveChildLeavesTheActiveOneAlone",
     two,
     [](MdiTest& t) { SendMessageW(t.client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(t.win("a")), 0); },
     {"a:WM_SHOWWINDOW", "a:WM_DESTROY"}},
    {"TheFrameTakingTheFocusHandsItThroughTheClientToTheActiveChild", two,
     [](MdiTest& t) { SetFocus(t.frame); }, join({{"b:WM_KILLFOCUS"}, kThroughClient, {"b:WM_SETFOCUS"}})},
    {"AfterAModalDialogTheFocusGoesBackToTheActiveChildsControl",
     dialogOverTwo,
     endDialog,
     {"dialog:WM_NCACTIVATE", "b:WM_NCACTIVATE", "dialog:WM_KILLFOCUS", "edit:WM_SETFOCUS"}},
    {"AfterAModalDialogThatClosedTheFocusedChildTheFocusGoesThroughTheClientToTheNext",
     [](MdiTest& t) {
         dialogOverTwo(t);
         // Destroying b while the dialog is up takes the edit with it, so when the dialog ends
         // there is no control to return to, and the focus passes through the client to a.
         SendMessageW(t.client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(t.win("b")), 0);
     },
     endDialog,
     join({{"dialog:WM_NCACTIVATE", "a:WM_NCACTIVATE", "dialog:WM_KILLFOCUS"},
           kThroughClient,
           {"a:WM_SETFOCUS"}})},
    // WM_MDIACTIVATE in full, between restored windows: the raise's WM_CHILDACTIVATE does the
    // switch, with the raise asked again, and the raise is reported changed only at the end.
    {"MdiActivateSwitchesBetweenRestoredChildrenInsideTheRaise", two,
     [](MdiTest& t) { SendMessageW(t.client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(t.win("a")), 0); },
     join({{"a:WM_WINDOWPOSCHANGING", "a:WM_CHILDACTIVATE", "b:WM_NCACTIVATE", "b:WM_MDIACTIVATE",
            "a:WM_WINDOWPOSCHANGING", "a:WM_NCACTIVATE", "b:WM_KILLFOCUS"},
           kThroughClient,
           {"a:WM_SETFOCUS", "a:WM_MDIACTIVATE", "a:WM_WINDOWPOSCHANGED"}}),
     true},
    // WM_CHILDACTIVATE sent to an enabled inactive window activates it and raises it.
    {"ChildActivateToAnInactiveChildActivatesAndRaisesIt", two,
     [](MdiTest& t) { SendMessageW(t.win("a"), WM_CHILDACTIVATE, 0, 0); },
     join({{"a:WM_CHILDACTIVATE", "b:WM_NCACTIVATE", "b:WM_MDIACTIVATE", "a:WM_WINDOWPOSCHANGING",
            "a:WM_WINDOWPOSCHANGED", "a:WM_NCACTIVATE", "b:WM_KILLFOCUS"},
           kThroughClient,
           {"a:WM_SETFOCUS", "a:WM_MDIACTIVATE"}}),
     true},
    // WM_MDICREATE in full: the window is made (maximised after WM_CREATE when the active one is
    // maximised), shown, raised and told WM_CHILDACTIVATE, then activated with the focus.
    {"MdiCreateMakesShowsAndActivatesTheWindow", none, [](MdiTest& t) { t.child("a"); },
     join({{"a:WM_NCCREATE", "a:WM_NCCALCSIZE", "a:WM_CREATE", "a:WM_SIZE", "a:WM_MOVE",
            "client:WM_PARENTNOTIFY", "a:WM_SHOWWINDOW", "a:WM_WINDOWPOSCHANGING", "a:WM_WINDOWPOSCHANGED",
            "a:WM_WINDOWPOSCHANGING", "a:WM_CHILDACTIVATE", "a:WM_WINDOWPOSCHANGING", "a:WM_NCACTIVATE"},
           kThroughClient,
           {"a:WM_SETFOCUS", "a:WM_MDIACTIVATE"}}),
     true},
    {"MdiCreateBesideAMaximisedChildMakesTheNewOneMaximised",
     [](MdiTest& t) { SendMessageW(t.client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(t.child("a")), 0); },
     [](MdiTest& t) { t.child("b"); },
     join({{"b:WM_NCCREATE",
            "b:WM_NCCALCSIZE",
            "b:WM_CREATE",
            "b:WM_SIZE",
            "b:WM_MOVE",
            "b:WM_GETMINMAXINFO",
            "b:WM_WINDOWPOSCHANGING",
            "b:WM_NCCALCSIZE",
            "b:WM_WINDOWPOSCHANGED",
            "b:WM_MOVE",
            "b:WM_SIZE",
            "client:WM_PARENTNOTIFY",
            "b:WM_SHOWWINDOW",
            "b:WM_WINDOWPOSCHANGING",
            "b:WM_WINDOWPOSCHANGED",
            "b:WM_WINDOWPOSCHANGING",
            "b:WM_CHILDACTIVATE",
            "a:WM_NCACTIVATE",
            "a:WM_MDIACTIVATE",
            "b:WM_WINDOWPOSCHANGING",
            "a:WM_WINDOWPOSCHANGING",
            "a:WM_GETMINMAXINFO",
            "a:WM_NCCALCSIZE",
            "a:WM_WINDOWPOSCHANGED",
            "a:WM_MOVE",
            "a:WM_SIZE",
            "b:WM_NCACTIVATE",
            "a:WM_KILLFOCUS"},
           kThroughClient,
           {"b:WM_SETFOCUS", "b:WM_MDIACTIVATE", "b:WM_WINDOWPOSCHANGED"}}),
     true},
};

// setup runs before take() discards its rows, so only act's messages are compared; on failure
// describeOrder explains how the two sequences differ.
TEST_P(MdiOrderTest, Sequence) {
    const OrderCase& c = GetParam();
    c.setup(*this);
    take();
    c.act(*this);
    const MdiSeq got = c.everything ? rows() : significant();
    EXPECT_TRUE(sameOrder(got, c.expected)) << describeOrder(got, c.expected);
}

// Each test is named after its case, and gtest accepts only letters, digits and underscores there,
// which every name in kOrder keeps to.
INSTANTIATE_TEST_SUITE_P(Mdi, MdiOrderTest, ::testing::ValuesIn(kOrder),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MdiTest, BothWindowsOfAnActivationAreNamedInWParamAndLParam) {
    HWND a = child("a");
    HWND b = child("b");
    std::vector<std::pair<WPARAM, LPARAM>> seen;
    // Wraps the current hook: inner is a copy taken now, so the routing to the default procedures
    // still runs, and seen is captured by reference so the test can read what was recorded.
    recorder.hook = [&, inner = recorder.hook](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT& r) {
        if (m == WM_MDIACTIVATE)
            seen.emplace_back(w, l);
        return inner(h, m, w, l, r);
    };
    SendMessageW(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
    const std::pair<WPARAM, LPARAM> bToA{reinterpret_cast<WPARAM>(b), reinterpret_cast<LPARAM>(a)};
    // Both notifications carry b, the window losing activation, in wParam and a, the one gaining
    // it, in lParam; the client's own request, which named a in wParam, is not among the two.
    EXPECT_EQ(seen, (std::vector<std::pair<WPARAM, LPARAM>>{bToA, bToA}));
    EXPECT_EQ(active(), a);
    EXPECT_EQ(GetFocus(), a);
}

TEST_F(MdiTest, AMaximisedChildSharesTheFrameCaptionAndNewChildrenJoinMaximised) {
    HWND a = child("a");
    SendMessageW(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(a), 0);
    BOOL maximised = FALSE;
    EXPECT_EQ(active(&maximised), a);
    EXPECT_TRUE(maximised);
    // The caption joins the frame's title and the maximised document's title as "title -
    // [document]", and each part follows later SetWindowText calls on either window.
    EXPECT_EQ(frameText(), L"Frame - [a]");
    SetWindowTextW(a, L"renamed");
    EXPECT_EQ(frameText(), L"Frame - [renamed]");
    SetWindowTextW(frame, L"App");
    EXPECT_EQ(frameText(), L"App - [renamed]");

    HWND b = child("b");
    EXPECT_EQ(active(&maximised), b);
    // A new document joins maximised, and the one before it is restored, so only one is zoomed.
    EXPECT_TRUE(maximised && IsZoomed(b));
    EXPECT_FALSE(IsZoomed(a));
    // The maximised window covers the client with its frame outside it.
    RECT inClient{}, area{};
    GetClientRect(client, &area);
    GetWindowRect(b, &inClient);
    // Maps both corners of the screen rectangle into client coordinates; left at or below 0 and
    // right at or beyond the client width mean b's borders lie outside the visible area.
    MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&inClient), 2);
    EXPECT_LE(inClient.left, 0);
    EXPECT_GE(inClient.right, area.right);

    SendMessageW(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(b), 0);
    EXPECT_EQ(active(&maximised), b);
    EXPECT_FALSE(maximised);
    EXPECT_EQ(frameText(), L"App");
}

// The client is made without asking its frame anything: the frame's own title is read when a
// maximised window first lends it its own, and it is the title the frame had.
TEST_F(MdiTest, AClientIsMadeWithoutAskingItsFrameAndReadsTheTitleWhenFirstNeeded) {
    HWND other = create("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, {0, 0, 640, 480});
    // Calls DefWindowProcW directly rather than SetWindowTextW, so the title is set without the
    // message going through the window procedure and its hook.
    DefWindowProcW(other, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Other"));
    int asked = 0;
    const auto frameHook = recorder.hook;
    // Counts only text queries sent to other and passes every message on to the hook SetUp
    // installed, which is put back at the end.
    recorder.hook = [&](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT& result) {
        if (h == other && (m == WM_GETTEXT || m == WM_GETTEXTLENGTH))
            ++asked;
        return frameHook(h, m, w, l, result);
    };
    CLIENTCREATESTRUCT ccs{nullptr, kFirstChild};
    HWND second = CreateWindowExW(0, L"MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 600, 400, other,
                                  nullptr, nullptr, &ccs);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(asked, 0) << "the frame is asked nothing while its client is made";
    recorder.pending = "c";
    HWND c = CreateMDIWindowW(L"Recorded", L"c", WS_VISIBLE | WS_MAXIMIZE, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, second, nullptr, 0);
    recorder.pending = nullptr;
    ASSERT_NE(c, nullptr);
    // c was made with WS_MAXIMIZE and is maximised again here; the caption check then shows the
    // title other already had, read only at this point.
    SendMessageW(second, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(c), 0);
    wchar_t text[64]{};
    GetWindowTextW(other, text, 64);
    EXPECT_STREQ(text, L"Other - [c]");
    recorder.hook = frameHook;
}

// A document window made visible straight into the client, without WM_MDICREATE, is taken in
// as one made by it: the client refreshes its menu and activates it, and it holds the focus.
TEST_F(MdiTest, AVisibleChildMadeWithCreateWindowIsTakenInAndActivated) {
    recorder.pending = "a";
    // Made with CreateWindowExW and WS_EX_MDICHILD instead of WM_MDICREATE; the expected rows show
    // the client answering with WM_MDIREFRESHMENU and then activating a as it would a window it
    // made itself.
    HWND a = CreateWindowExW(WS_EX_MDICHILD, L"Recorded", L"a", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                             10, 10, 200, 150, client, nullptr, nullptr, nullptr);
    recorder.pending = nullptr;
    ASSERT_NE(a, nullptr);
    const MdiSeq expected =
        join({{"a:WM_NCCREATE", "a:WM_NCCALCSIZE", "a:WM_CREATE", "a:WM_SIZE", "a:WM_MOVE",
               "client:WM_PARENTNOTIFY", "a:WM_SHOWWINDOW", "a:WM_WINDOWPOSCHANGING", "a:WM_WINDOWPOSCHANGED",
               "client:WM_MDIREFRESHMENU", "a:WM_WINDOWPOSCHANGING", "a:WM_CHILDACTIVATE",
               "a:WM_WINDOWPOSCHANGING", "a:WM_NCACTIVATE"},
              kThroughClient,
              {"a:WM_SETFOCUS", "a:WM_MDIACTIVATE"}});
    const MdiSeq got = keptRows(take(), [](const std::string& who, const std::string& message) {
        // Keeps every row that is neither the frame's nor a WM_MDIACTIVATE; of the rest, only a's
        // are kept, which drops the frame's rows and the client's WM_MDIACTIVATE.
        return who != "frame" && message != "WM_MDIACTIVATE" ? true : who == "a";
    });
    EXPECT_TRUE(sameOrder(got, expected)) << describeOrder(got, expected);
    EXPECT_EQ(active(), a);
    EXPECT_EQ(GetFocus(), a);
}

// Document windows made and destroyed straight through CreateWindowEx and DestroyWindow, as the
// window and its frame hear it. WM_PARENTNOTIFY goes to the client and on past it to the frame,
// as to every ancestor; the client's own copy is how it takes such a window in and lets it go,
// and the rows name the frame's.
struct DirectCase {
    const char* name;
    std::function<void(MdiTest&)> setup;
    std::function<void(MdiTest&)> act;
    MdiSeq expected;
};

void PrintTo(const DirectCase& c, std::ostream* os) {
    *os << c.name;
}

class MdiDirectTest : public MdiTest, public ::testing::WithParamInterface<DirectCase> {};

// style is added to WS_CHILD | WS_OVERLAPPEDWINDOW; the cases pass 0, so the window stays hidden,
// and each case then checks that no document is active.
HWND madeDirectly(MdiTest& t, DWORD style) {
    t.recorder.pending = "a";
    HWND a = CreateWindowExW(WS_EX_MDICHILD, L"Recorded", L"a", WS_CHILD | WS_OVERLAPPEDWINDOW | style, 10,
                             10, 200, 150, t.client, nullptr, nullptr, nullptr);
    t.recorder.pending = nullptr;
    EXPECT_NE(a, nullptr);
    return a;
}

// The frame's WM_PARENTNOTIFY follows the window's WM_MOVE on creation and comes before the
// window's WM_DESTROY on destruction.
const DirectCase kDirect[] = {
    {"AHiddenChildIsMadeAndItsFrameToldOnce",
     none,
     [](MdiTest& t) { madeDirectly(t, 0); },
     {"a:WM_NCCREATE", "a:WM_NCCALCSIZE", "a:WM_CREATE", "a:WM_SIZE", "a:WM_MOVE", "frame:WM_PARENTNOTIFY"}},
    {"AHiddenChildIsDestroyedAfterItsFrameIsTold",
     [](MdiTest& t) { madeDirectly(t, 0); },
     [](MdiTest& t) { DestroyWindow(t.win("a")); },
     {optional("a:0x0090"), "frame:WM_PARENTNOTIFY", "a:WM_DESTROY", "a:WM_NCDESTROY"}},
};

TEST_P(MdiDirectTest, Sequence) {
    const DirectCase& c = GetParam();
    c.setup(*this);
    take();
    c.act(*this);
    const MdiSeq got =
        keptRows(take(), [](const std::string& who, const std::string&) { return who != "client"; });
    EXPECT_TRUE(sameOrder(got, c.expected)) << describeOrder(got, c.expected);
    EXPECT_EQ(active(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Mdi, MdiDirectTest, ::testing::ValuesIn(kDirect),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MdiTest, NextAndPreviousCycleThroughTheVisibleChildren) {
    HWND a = child("a");
    HWND b = child("b");
    HWND c = child("c");
    child("hidden", 0);
    // With c active after creation, WM_MDINEXT with lParam 0 steps from c to b to a and then back
    // to c, never landing on the hidden window; lParam 1 steps the other way, from c to a.
    SendMessageW(client, WM_MDINEXT, 0, 0);
    EXPECT_EQ(active(), b);
    SendMessageW(client, WM_MDINEXT, 0, 0);
    EXPECT_EQ(active(), a);
    SendMessageW(client, WM_MDINEXT, 0, 0);
    EXPECT_EQ(active(), c);
    SendMessageW(client, WM_MDINEXT, 0, 1);
    EXPECT_EQ(active(), a);
}

struct Arrangement {
    const char* name;
    UINT message;
    // Sent as the message's wParam: the tile direction, or 0 for a cascade.
    WPARAM how;
    std::vector<RECT> expected; // window rectangles in client coordinates, oldest first
};

void PrintTo(const Arrangement& c, std::ostream* os) {
    *os << c.name;
}

class MdiArrangeTest : public MdiTest, public ::testing::WithParamInterface<Arrangement> {};

TEST_P(MdiArrangeTest, Rectangles) {
    const Arrangement& a = GetParam();
    HWND first = child("a");
    HWND second = child("b");
    // b is maximised before the arrangement, so each arrangement must also restore it: neither
    // window is zoomed afterwards, and the caption is back to "Frame".
    SendMessageW(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(second), 0);
    SendMessageW(client, a.message, a.how, 0);
    std::vector<RECT> got;
    for (HWND h : {first, second}) {
        RECT r{};
        GetWindowRect(h, &r);
        MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&r), 2);
        got.push_back(r);
        EXPECT_FALSE(IsZoomed(h));
    }
    ASSERT_EQ(got.size(), a.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(EqualRect(&got[i], &a.expected[i]))
            << i << ": " << got[i].left << "," << got[i].top << "," << got[i].right << "," << got[i].bottom;
    }
    EXPECT_EQ(frameText(), L"Frame");
}

// The client size of a 640 by 480 WS_OVERLAPPEDWINDOW frame without a menu, found by how far
// AdjustWindowRectEx grows an empty rectangle: if it became {-8, -31, 8, 8}, the client would be
// 624 by 441.
RECT clientOfFrame() {
    RECT r{0, 0, 640, 480};
    RECT nc{0, 0, 0, 0};
    AdjustWindowRectEx(&nc, WS_OVERLAPPEDWINDOW, FALSE, 0);
    return RECT{0, 0, r.right - (nc.right - nc.left), r.bottom - (nc.bottom - nc.top)};
}

const int kW = clientOfFrame().right;
const int kH = clientOfFrame().bottom;
// The cascade offset between windows: a caption plus a sizing frame in height. All three constants
// are computed once, while the program's statics are initialised.
const int kStep = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);

// Each cascaded window is max(kW - kStep, kW * 2 / 3) wide, and likewise high, with the next one
// offset by kStep; with kW 624 and kStep 27 that is 597 wide, and the second window spans x 27 to
// 624.
INSTANTIATE_TEST_SUITE_P(Mdi, MdiArrangeTest,
                         ::testing::Values(Arrangement{"TileSideBySide",
                                                       WM_MDITILE,
                                                       MDITILE_VERTICAL,
                                                       {RECT{0, 0, kW / 2, kH}, RECT{kW / 2, 0, kW, kH}}},
                                           Arrangement{"TileOneAboveTheOther",
                                                       WM_MDITILE,
                                                       MDITILE_HORIZONTAL,
                                                       {RECT{0, 0, kW, kH / 2}, RECT{0, kH / 2, kW, kH}}},
                                           Arrangement{
                                               "Cascade",
                                               WM_MDICASCADE,
                                               0,
                                               {RECT{0, 0, std::max(kW - kStep, kW * 2 / 3),
                                                     std::max(kH - kStep, kH * 2 / 3)},
                                                RECT{kStep, kStep, kStep + std::max(kW - kStep, kW * 2 / 3),
                                                     kStep + std::max(kH - kStep, kH * 2 / 3)}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window menu as "text:id", a checked item marked with "*".
std::vector<std::string> itemsOf(HMENU menu) {
    std::vector<std::string> out;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (state & MF_SEPARATOR) {
            out.push_back("-");
            continue;
        }
        wchar_t text[64]{};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        std::string item(text, text + wcslen(text));
        // The id is written as an offset from kFirstChild, so the first document shows as 0 and an
        // id below kFirstChild comes out negative.
        item +=
            ":" + std::to_string(static_cast<int>(GetMenuItemID(menu, i)) - static_cast<int>(kFirstChild));
        if (state & MF_CHECKED)
            item += "*";
        out.push_back(item);
    }
    return out;
}

TEST_F(MdiTest, TheWindowMenuListsTheDocumentWindowsAndChecksTheActiveOne) {
    HMENU bar = CreateMenu();
    HMENU windows = CreatePopupMenu();
    AppendMenuW(windows, MF_STRING, 0xE132, L"&Cascade");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(windows), L"&Window");
    SetMenu(frame, bar);
    // WM_MDISETMENU with wParam 0 leaves the frame menu as it is and sets the window menu; the
    // result is compared with bar, the menu set on the frame.
    EXPECT_EQ(SendMessageW(client, WM_MDISETMENU, 0, reinterpret_cast<LPARAM>(windows)),
              reinterpret_cast<LRESULT>(bar));
    const auto cascade = std::to_string(0xE132 - static_cast<int>(kFirstChild));
    EXPECT_EQ(itemsOf(windows), MdiSeq{"&Cascade:" + cascade}) << "nothing to list yet";

    HWND a = child("a");
    HWND b = child("b");
    child("hidden", 0);
    // Only visible documents are listed, after a separator, numbered from &1 with ids from 0 in
    // creation order, and the active one is checked; the hidden window is left out.
    EXPECT_EQ(itemsOf(windows), (MdiSeq{"&Cascade:" + cascade, "-", "&1 a:0", "&2 b:1*"}));
    SendMessageW(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
    SetWindowTextW(b, L"renamed");
    EXPECT_EQ(itemsOf(windows), (MdiSeq{"&Cascade:" + cascade, "-", "&1 a:0*", "&2 renamed:1"}));
    SendMessageW(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(a), 0);
    // Destroying a renumbers the list: b moves to &1 and id 0, and is checked as the active
    // window.
    EXPECT_EQ(itemsOf(windows), (MdiSeq{"&Cascade:" + cascade, "-", "&1 renamed:0*"}));

    // A new window menu takes the list; the old one is left as it was.
    HMENU other = CreatePopupMenu();
    SendMessageW(client, WM_MDISETMENU, 0, reinterpret_cast<LPARAM>(other));
    EXPECT_EQ(itemsOf(windows), MdiSeq{"&Cascade:" + cascade});
    EXPECT_EQ(itemsOf(other), (MdiSeq{"-", "&1 renamed:0*"}));
    DestroyWindow(b);
    // Destroying the last listed window removes its separator too, leaving the new menu empty.
    EXPECT_TRUE(itemsOf(other).empty());
    DestroyMenu(other);
}

TEST_F(MdiTest, MinimisedChildrenLineUpAlongTheBottom) {
    HWND a = child("a");
    HWND b = child("b");
    child("c");
    ShowWindow(a, SW_MINIMIZE);
    ShowWindow(b, SW_MINIMIZE);
    // a is moved away from the bottom first, so the arrangement has to put it back.
    SetWindowPos(a, nullptr, 100, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(client, WM_MDIICONARRANGE, 0, 0);
    RECT area{}, ra{}, rb{};
    GetClientRect(client, &area);
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&ra), 2);
    MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&rb), 2);
    // The minimised windows are laid out from the bottom-left corner, a first and b directly to
    // its right, both resting on the client's bottom edge.
    EXPECT_EQ(ra.left, 0);
    EXPECT_EQ(ra.bottom, area.bottom);
    EXPECT_EQ(rb.left, ra.right);
    EXPECT_EQ(rb.bottom, area.bottom);
    // Activating a minimised child restores it.
    SendMessageW(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a), 0);
    EXPECT_FALSE(IsIconic(a));
    EXPECT_EQ(active(), a);
}

TEST_F(MdiTest, CommandIdsFollowCreationOrderAndCloseUpWhenAWindowGoes) {
    HWND a = child("a");
    HWND b = child("b");
    HWND c = child("c");
    EXPECT_EQ(GetDlgCtrlID(a), static_cast<int>(kFirstChild));
    EXPECT_EQ(GetDlgCtrlID(c), static_cast<int>(kFirstChild + 2));
    SendMessageW(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(b), 0);
    EXPECT_FALSE(IsWindow(b));
    // Destroying b closes the gap: c moves from kFirstChild + 2 to kFirstChild + 1, so the ids
    // stay contiguous.
    EXPECT_EQ(GetDlgCtrlID(c), static_cast<int>(kFirstChild + 1));
    // The frame's default procedure activates a window from its command.
    DefFrameProcW(frame, client, WM_COMMAND, kFirstChild, 0);
    EXPECT_EQ(active(), a);
    DefFrameProcW(frame, client, WM_COMMAND, kFirstChild + 1, 0);
    EXPECT_EQ(active(), c);
}

TEST_F(MdiTest, AChildDestroyedDirectlyIsForgotten) {
    HWND a = child("a");
    HWND b = child("b");
    // Destroying the active b directly, without WM_MDIDESTROY, makes a active; once both are gone,
    // WM_MDICASCADE has nothing to arrange and returns 0.
    DestroyWindow(b);
    EXPECT_EQ(active(), a);
    DestroyWindow(a);
    EXPECT_EQ(active(), nullptr);
    EXPECT_EQ(SendMessageW(client, WM_MDICASCADE, 0, 0), 0);
}

TEST_F(MdiTest, BadRequestsAreRefusedQuietly) {
    HWND a = child("a");
    // stranger is a top-level window, not a child of the client; each of the four requests naming
    // it is ignored, leaving it alive and unzoomed, with a still active.
    HWND stranger = CreateWindowExW(0, L"Recorded", L"x", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                                    nullptr, const_cast<char*>("stranger"));
    for (UINT m : {WM_MDIACTIVATE, WM_MDIDESTROY, WM_MDIMAXIMIZE, WM_MDIRESTORE})
        SendMessageW(client, m, reinterpret_cast<WPARAM>(stranger), 0);
    EXPECT_TRUE(IsWindow(stranger));
    EXPECT_EQ(active(), a);
    EXPECT_FALSE(IsZoomed(stranger));
    // WM_MDICREATE returns 0 both without a creation struct and with a class that is not
    // registered, and the active window does not change.
    EXPECT_EQ(SendMessageW(client, WM_MDICREATE, 0, 0), 0);
    MDICREATESTRUCTW unknown{L"NoSuchClass", L"x", nullptr, 0, 0, 10, 10, WS_VISIBLE, 0};
    EXPECT_EQ(SendMessageW(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&unknown)), 0);
    EXPECT_EQ(active(), a);
}

} // namespace
} // namespace usertest
