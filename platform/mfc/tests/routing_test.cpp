// Command routing through message maps: ranges, declining handlers, update handlers, base-class
// maps, and the order in which a frame offers a command to its view, document and application.
#include "afxwin.h"
#include "pal/test/mfc_app.h"
#include "pal/test/recording_cmd_ui.h"
#include "pal/test/sandbox_test.h"

#include <string>
#include <vector>

namespace {

// Log shared by the handlers of Base, Target and Spliced; each message-map test clears it first,
// so its expectation sees only its own calls, in dispatch order.
std::vector<std::string> calls;

using pal::test::RecordingCmdUI;

// Root of the two test hierarchies: its table answers commands 10 and 11, and a lookup that misses
// in a derived class's table falls back to it.
class Base : public CCmdTarget {
public:
    void OnBaseOnly() { calls.push_back("Base::OnBaseOnly"); }
    // Shadowed on a Target: Target's own entry for 11 is found before this one, so command 11 logs
    // "Target::OnShared".
    void OnShared() { calls.push_back("Base::OnShared"); }

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Base, CCmdTarget)
ON_COMMAND(10, &Base::OnBaseOnly)
ON_COMMAND(11, &Base::OnShared)
END_MESSAGE_MAP()

class Target : public Base {
public:
    // Chooses what OnEx returns, so the same id 300 can be tested both declining and accepting.
    bool acceptEx = false;
    // One entry covers 100 to 199 inclusive and passes the actual id, e.g. command 150 logs "range
    // 150".
    void OnRange(UINT id) { calls.push_back("range " + std::to_string(id)); }
    // An ON_COMMAND_EX handler's return value is what OnCmdMsg reports, so FALSE leaves the
    // command unhandled even though the handler ran.
    BOOL OnEx(UINT id) {
        calls.push_back("ex " + std::to_string(id));
        return acceptEx ? TRUE : FALSE;
    }
    void OnShared() { calls.push_back("Target::OnShared"); }
    // Only disables and never touches the check, so the recorder's check stays unset (-1) for id
    // 400.
    void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnUpdateChecked(CCmdUI* ui) {
        ui->Enable(TRUE);
        ui->SetCheck(1);
        ui->SetText(L"On");
    }
    // Declines: ContinueRouting makes DoUpdate report 402 as not handled, leaving its state to
    // disableIfNoHandler.
    void OnUpdatePassOn(CCmdUI* ui) { ui->ContinueRouting(); }
    // Only the check changes, following the id's parity: 503 % 2 = 1 checks it, 504 % 2 = 0
    // unchecks it, and enable stays unset.
    void OnUpdateRange(CCmdUI* ui) { ui->SetCheck(static_cast<int>(ui->m_nID % 2)); }

protected:
    DECLARE_MESSAGE_MAP()
};
// Target's table is searched before Base's, so its entry for 11 hides Base's while 10 still falls
// through to Base.
BEGIN_MESSAGE_MAP(Target, Base)
ON_COMMAND_RANGE(100, 199, &Target::OnRange)
ON_COMMAND_EX(300, &Target::OnEx)
ON_COMMAND(11, &Target::OnShared)
ON_UPDATE_COMMAND_UI(400, &Target::OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(401, &Target::OnUpdateChecked)
ON_UPDATE_COMMAND_UI(402, &Target::OnUpdatePassOn)
ON_UPDATE_COMMAND_UI_RANGE(500, 509, &Target::OnUpdateRange)
END_MESSAGE_MAP()

BOOL command(CCmdTarget& t, UINT id) {
    // A plain command with no extra data and no handler-info request, so a match runs its handler;
    // the result says whether any entry took it.
    return t.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
}

TEST(MessageMapTest, RangeHandlerGetsTheIdAndOnlyItsRange) {
    Target t;
    calls.clear();
    // Both ends, 100 and 199, lie inside the range; their neighbours 99 and 200 must find no entry
    // and log nothing.
    for (UINT id : {99u, 100u, 150u, 199u, 200u})
        command(t, id);
    EXPECT_EQ(calls, (std::vector<std::string>{"range 100", "range 150", "range 199"}));
}

TEST(MessageMapTest, BaseMapsAreWalkedAndDerivedEntriesWin) {
    Target t;
    calls.clear();
    // 10 is only in Base's table, so it is reached by walking up from Target; 12 is in neither
    // table, so OnCmdMsg returns FALSE and logs nothing.
    EXPECT_TRUE(command(t, 10));
    EXPECT_TRUE(command(t, 11));
    EXPECT_FALSE(command(t, 12));
    EXPECT_EQ(calls, (std::vector<std::string>{"Base::OnBaseOnly", "Target::OnShared"}));
}

TEST(MessageMapTest, CommandExAnswersWhetherItHandled) {
    Target t;
    calls.clear();
    // The handler runs and logs but declines while acceptEx is false; the second call runs it
    // again, hence two "ex 300" entries.
    EXPECT_FALSE(command(t, 300));
    t.acceptEx = true;
    EXPECT_TRUE(command(t, 300));
    EXPECT_EQ(calls, (std::vector<std::string>{"ex 300", "ex 300"}));
}

TEST(MessageMapTest, HandlerQueryDoesNotRunTheHandler) {
    Target t;
    calls.clear();
    // Passing a handler-info pointer turns OnCmdMsg into a query: it fills pTarget with the object
    // that would handle 150 and returns TRUE without calling OnRange.
    AFX_CMDHANDLERINFO info;
    EXPECT_TRUE(t.OnCmdMsg(150, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &t);
    EXPECT_TRUE(calls.empty());
}

// A class whose map splices a second table between its own entries and its base's.
class Spliced : public Base {
public:
    void OnOwn() { calls.push_back("Spliced::OnOwn"); }
    void OnSpliced() { calls.push_back("Spliced::OnSpliced"); }
    // Named as the base in BEGIN_MESSAGE_MAP, so the base link of Spliced's own table leads to
    // GetSpliceMap's table, whose own base link leads on to Base's.
    struct Splice {
        static constexpr bool kMessageMapSplice = true;
        static const AFX_MSGMAP* GetThisMessageMap() { return Spliced::GetSpliceMap(); }
    };
    // Builds the spliced table once, in function-local statics: 20 and 21 both go to OnSpliced,
    // and the table's base link is Base's map, giving the chain Spliced, splice, Base.
    static const AFX_MSGMAP* GetSpliceMap() {
        using ThisClass [[maybe_unused]] = Spliced;
        static const AFX_MSGMAP_ENTRY entries[] = {ON_COMMAND(20, &Spliced::OnSpliced) ON_COMMAND(
            21, &Spliced::OnSpliced){0, 0, 0, 0, nullptr, nullptr}};
        static const AFX_MSGMAP map = {&Base::GetThisMessageMap, &entries[0]};
        return &map;
    }

protected:
    DECLARE_MESSAGE_MAP()
};
// Spliced's own table holds only 21, which therefore beats the splice's 21 and logs
// "Spliced::OnOwn"; 20 falls to the splice, 10 to Base, and 12 matches nothing.
BEGIN_MESSAGE_MAP(Spliced, Spliced::Splice)
ON_COMMAND(21, &Spliced::OnOwn)
END_MESSAGE_MAP()

TEST(MessageMapTest, ASplicedTableLiesBetweenTheClassesOwnEntriesAndItsBases) {
    Spliced t;
    calls.clear();
    for (UINT id : {21u, 20u, 10u, 12u})
        command(t, id);
    EXPECT_EQ(calls, (std::vector<std::string>{"Spliced::OnOwn", "Spliced::OnSpliced", "Base::OnBaseOnly"}));
}

TEST(MessageMapTest, TheTabbedClientsRegisteredMessageIsOneForEveryone) {
    // Registered message ids lie at 0xC000 or above, and registering the same name again yields
    // the same id, so the library's constant must match what any program registers under that
    // name.
    EXPECT_GE(AFX_WM_CHANGING_ACTIVE_TAB, 0xC000u);
    EXPECT_EQ(AFX_WM_CHANGING_ACTIVE_TAB, ::RegisterWindowMessageW(L"AFX_WM_CHANGING_ACTIVE_TAB"));
}

// One row of the update table: disableIfNoHandler is DoUpdate's argument, handled is its expected
// result, and enabled and checked are the recorded states, -1 where the row expects no call.
struct UpdateCase {
    UINT id;
    BOOL disableIfNoHandler;
    BOOL handled;
    int enabled;
    int checked;
};

TEST(MessageMapTest, UpdateHandlersEnableCheckAndPassOn) {
    // Row 150 traced: Target has no update entry for 150, but OnRange handles the command, so with
    // disableIfNoHandler TRUE it is enabled while DoUpdate still returns FALSE.
    const UpdateCase cases[] = {
        {400, FALSE, TRUE, FALSE, -1}, // disabled by its handler
        {401, FALSE, TRUE, TRUE, 1},   // enabled and checked
        {402, FALSE, FALSE, -1, -1},   // the handler passes it on: nobody decided
        {402, TRUE, FALSE, FALSE, -1}, // ... and with no command handler it is disabled
        {150, TRUE, FALSE, TRUE, -1},  // no update handler, but a command handler: enabled
        {999, TRUE, FALSE, FALSE, -1}, // neither: disabled
        {999, FALSE, FALSE, -1, -1},   // neither, and left alone
        {503, FALSE, TRUE, -1, 1},     // range update handler sees its id
        {504, FALSE, TRUE, -1, 0},
    };
    Target t;
    for (const UpdateCase& c : cases) {
        // A new recorder for each row, so states set by one case cannot leak into the next.
        RecordingCmdUI ui;
        ui.m_nID = c.id;
        EXPECT_EQ(ui.DoUpdate(&t, c.disableIfNoHandler), c.handled) << c.id;
        EXPECT_EQ(ui.enabled, c.enabled) << c.id;
        EXPECT_EQ(ui.checked, c.checked) << c.id;
    }
    // The text is checked on its own run, since UpdateCase has no text column.
    RecordingCmdUI ui;
    ui.m_nID = 401;
    ui.DoUpdate(&t, FALSE);
    EXPECT_EQ(ui.text, L"On");
}

// Windows ------------------------------------------------------------------------------------

class RoutingFixture : public pal::test::SandboxTest {};

// Each target of the chain handles command 700 when it is told to, and names itself.
struct RoutingHandles {
    // A true flag makes that target's ON_COMMAND_EX handler accept command 700; a false one makes
    // it decline so routing goes on to the next target.
    bool view = false, document = false, frame = false, app = false;
};
// Globals, because the view is created by the framework from its runtime class and the test
// reaches the handlers only through these.
RoutingHandles routingHandles;
std::vector<std::string> handledBy;

class RouteDoc : public CDocument {
public:
    BOOL OnCmd(UINT) {
        handledBy.push_back("document");
        return routingHandles.document;
    }

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RouteDoc, CDocument)
ON_COMMAND_EX(700, &RouteDoc::OnCmd)
END_MESSAGE_MAP()

class RouteView : public CView {
    // Dynamic creation lets the frame build the view from context.m_pNewViewClass.
    DECLARE_DYNCREATE(RouteView)
public:
    BOOL OnCmd(UINT) {
        handledBy.push_back("view");
        return routingHandles.view;
    }
    // Disabling 701 here is what stops OnBlocked: a WM_COMMAND that comes from no control is first
    // checked through its update handler and dropped when disabled.
    void OnUpdateBlocked(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnBlocked() { handledBy.push_back("blocked ran"); }

protected:
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RouteView, CView)
BEGIN_MESSAGE_MAP(RouteView, CView)
ON_COMMAND_EX(700, &RouteView::OnCmd)
ON_COMMAND(701, &RouteView::OnBlocked)
ON_UPDATE_COMMAND_UI(701, &RouteView::OnUpdateBlocked)
END_MESSAGE_MAP()

class RouteFrame : public CFrameWnd {
public:
    BOOL OnCmd(UINT) {
        handledBy.push_back("frame");
        return routingHandles.frame;
    }

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RouteFrame, CFrameWnd)
ON_COMMAND_EX(700, &RouteFrame::OnCmd)
END_MESSAGE_MAP()

class RouteApp : public CWinApp {
public:
    // Owned by the application and handed to the frame through the create context, so the created
    // view is attached to it and GetActiveDocument returns its address.
    RouteDoc document;
    BOOL OnCmd(UINT) {
        handledBy.push_back("app");
        return routingHandles.app;
    }
    BOOL InitInstance() override {
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(RouteView);
        context.m_pCurrentDoc = &document;
        // Allocated on the heap because a frame window deletes its own object once its window is
        // destroyed.
        auto* frame = new RouteFrame;
        if (!frame->Create(nullptr, L"Routing", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, nullptr,
                           0, &context))
            return FALSE;
        // The main window is set only after Create succeeds; on failure InitInstance returns FALSE
        // and initialization reports it.
        m_pMainWnd = frame;
        return TRUE;
    }

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RouteApp, CWinApp)
ON_COMMAND_EX(700, &RouteApp::OnCmd)
END_MESSAGE_MAP()

struct RouteCase {
    RoutingHandles handles;
    // The targets expected to see command 700, in the order they are offered it.
    std::vector<std::string> offeredTo;
};

TEST_F(RoutingFixture, FrameOffersViewThenDocumentThenItselfThenTheApplication) {
    // Each row stops at the first target that accepts; in the last row nobody accepts, so all four
    // are asked and the command counts as unhandled.
    const RouteCase cases[] = {
        {{true, true, true, true}, {"view"}},
        {{false, true, true, true}, {"view", "document"}},
        {{false, false, true, true}, {"view", "document", "frame"}},
        {{false, false, false, true}, {"view", "document", "frame", "app"}},
        {{false, false, false, false}, {"view", "document", "frame", "app"}},
    };
    RouteApp app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    auto* frame = static_cast<RouteFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame->GetActiveView(), nullptr);
    EXPECT_EQ(frame->GetActiveDocument(), &app.document);
    for (const RouteCase& c : cases) {
        routingHandles = c.handles;
        handledBy.clear();
        // Sent through the frame's handle; the result is non-zero exactly when some target
        // accepted, which is compared with the OR of the four flags.
        const LRESULT handled = ::SendMessageW(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(700, 0), 0);
        EXPECT_EQ(handledBy, c.offeredTo);
        EXPECT_EQ(handled != 0, c.handles.view || c.handles.document || c.handles.frame || c.handles.app);
    }
}

TEST_F(RoutingFixture, CommandDisabledByItsUpdateHandlerDoesNotRun) {
    RouteApp app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    handledBy.clear();
    ::PostMessageW(app.m_pMainWnd->m_hWnd, WM_COMMAND, MAKEWPARAM(701, 0), 0);
    EXPECT_TRUE(run.pump());
    EXPECT_TRUE(handledBy.empty());
}

// Window messages, notifications and control notifications reach their handlers with the
// parameters cracked.
class MessageWnd : public CWnd {
public:
    // Assigned during static initialization by RegisterWindowMessageW, before the map entry that
    // names it is ever used.
    static UINT registered;
    std::vector<std::string> seen;
    // ON_WM_SIZE cracks wParam into the type and lParam into cx (low word) and cy (high word):
    // SIZE_MAXIMIZED with MAKELPARAM(640, 480) logs "size 2 640x480".
    void OnSize(UINT type, int cx, int cy) {
        seen.push_back("size " + std::to_string(type) + " " + std::to_string(cx) + "x" + std::to_string(cy));
    }
    // The value an ON_MESSAGE handler returns is what SendMessage returns, here 42.
    LRESULT OnUser(WPARAM w, LPARAM l) {
        seen.push_back("user " + std::to_string(w) + " " + std::to_string(l));
        return 42;
    }
    LRESULT OnRegistered(WPARAM w, LPARAM) {
        seen.push_back("registered " + std::to_string(w));
        return 7;
    }
    void OnClicked() { seen.push_back("clicked"); }
    // The header comes from lParam; what the handler writes to *result becomes SendMessage's
    // result (5).
    void OnDblClk(NMHDR* header, LRESULT* result) {
        seen.push_back("dblclk " + std::to_string(header->idFrom));
        *result = 5;
    }
    // Returning FALSE leaves the notification unhandled so routing may continue; the test only
    // checks that the handler saw idFrom as its id.
    BOOL OnNotifyEx(UINT id, NMHDR*, LRESULT*) {
        seen.push_back("notify-ex " + std::to_string(id));
        return FALSE;
    }

protected:
    DECLARE_MESSAGE_MAP()
};
UINT MessageWnd::registered = ::RegisterWindowMessageW(L"DravikTestRegistered");
BEGIN_MESSAGE_MAP(MessageWnd, CWnd)
ON_WM_SIZE()
ON_MESSAGE(WM_USER + 1, &MessageWnd::OnUser)
ON_REGISTERED_MESSAGE(MessageWnd::registered, &MessageWnd::OnRegistered)
ON_BN_CLICKED(1001, &MessageWnd::OnClicked)
ON_NOTIFY(NM_DBLCLK, 1002, &MessageWnd::OnDblClk)
ON_NOTIFY_EX(NM_CLICK, 1002, &MessageWnd::OnNotifyEx)
END_MESSAGE_MAP()

// A window whose object goes while it is still attached is destroyed with it; its class's own
// procedure still hears the end of the window (a control frees what it keeps for it then).
TEST_F(RoutingFixture, AWindowDestroyedWithItsObjectStillReachesItsClassProcedureAtItsEnd) {
    // Static because the lambda below must have no captures to serve as a window procedure; reset
    // since it persists across repeated runs.
    static int ends = 0;
    ends = 0;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // The class's own procedure counts WM_NCDESTROY, the last message a window receives.
    wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_NCDESTROY)
            ++ends;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    };
    wc.lpszClassName = L"EndCounting";
    ASSERT_NE(RegisterClassExW(&wc), 0);
    HWND made = nullptr;
    {
        // Leaving this scope destroys the CWnd while its window is still attached, which must
        // destroy the window too and still deliver WM_NCDESTROY exactly once.
        CWnd window;
        ASSERT_TRUE(window.CreateEx(0, L"EndCounting", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        made = window.m_hWnd;
    }
    EXPECT_FALSE(::IsWindow(made));
    EXPECT_EQ(ends, 1);
}

TEST_F(RoutingFixture, WindowMessagesAndNotificationsReachTheirHandlers) {
    MessageWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"messages", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
    // The object is attached permanently to its handle, so messages sent to the handle are
    // dispatched through wnd's map.
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    wnd.seen.clear();
    wnd.SendMessage(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(640, 480));
    EXPECT_EQ(wnd.SendMessage(WM_USER + 1, 3, 4), 42);
    EXPECT_EQ(wnd.SendMessage(MessageWnd::registered, 9, 0), 7);
    const HWND control =
        ::CreateWindowExW(0, L"Static", L"", WS_CHILD, 0, 0, 1, 1, wnd.m_hWnd,
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1001)), nullptr, nullptr);
    // A BN_CLICKED from child 1001 is matched by control id and notification code; a handled
    // WM_COMMAND returns 1.
    EXPECT_EQ(wnd.SendMessage(WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), reinterpret_cast<LPARAM>(control)),
              1);
    // NMHDR is hwndFrom, idFrom, code; WM_NOTIFY entries are matched on code and idFrom.
    NMHDR header{control, 1002, NM_DBLCLK};
    EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 1002, reinterpret_cast<LPARAM>(&header)), 5);
    header.code = NM_CLICK;
    // The same header with NM_CLICK reaches the ON_NOTIFY_EX entry instead, whose handler receives
    // idFrom as its id.
    wnd.SendMessage(WM_NOTIFY, 1002, reinterpret_cast<LPARAM>(&header));
    EXPECT_EQ(wnd.seen, (std::vector<std::string>{"size 2 640x480", "user 3 4", "registered 9", "clicked",
                                                  "dblclk 1002", "notify-ex 1002"}));
    // DestroyWindow detaches the object, so m_hWnd is null afterwards and wnd's destructor finds
    // no window left to destroy.
    wnd.DestroyWindow();
    EXPECT_EQ(wnd.m_hWnd, nullptr);
}

} // namespace
