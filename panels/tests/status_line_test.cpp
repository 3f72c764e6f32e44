// The status line on a live frame: its panes by screen width, the nesting of the two kinds of
// progress on one counter, the redraw throttle on the manual clock and the background buttons.
#include "panels/StatusLine.h"

#include "panel_fixture.h"

#include "DravikKernel/KernelRuntime.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/ImageManager.h"
#include "afxwin.h"
#include "pal/test/mfc_app.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"
#include "panels/SysPanelControls.h"
#include "panels/SysPanelToolbar.h"
#include "xtp/CommandBars.h"
#include "xtp/FrameWnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A test frame that hosts the status line. It records the id of every command from 1 to 60000 that
// reaches it, so the tests can check what the status line's buttons post. The empty PostNcDestroy
// keeps MFC's default from deleting the frame object when its window is destroyed.
class StatusLineFrame : public CXTPFrameWnd {
public:
    CStatusLine status;
    std::vector<UINT> commands;
    // Command bars must be initialised before the status line is created on the frame, and the
    // panes only exist after CreatePanes. Returning -1 makes window creation fail, so app
    // initialisation fails too.
    int OnCreate(LPCREATESTRUCTW lpcs) {
        if (CXTPFrameWnd::OnCreate(lpcs) == -1 || !InitCommandBars())
            return -1;
        if (!status.Create(this))
            return -1;
        status.CreatePanes();
        return 0;
    }
    // Ids are appended in the order they arrive; the ShowPane check reads this list before and
    // after pumping the queue.
    void OnAnyCommand(UINT id) { commands.push_back(id); }
    // As the program's main frame does for what no command carries out, which takes in the
    // panes' ids.
    void OnPaneIdUpdate(CCmdUI* ui) { ui->Enable(FALSE); }

protected:
    void PostNcDestroy() override {}
    DECLARE_MESSAGE_MAP()
};

// The update range 104 to 110 covers the status line's pane ids. It lets the idle update check
// show that the panes stay enabled although the frame would disable them.
BEGIN_MESSAGE_MAP(StatusLineFrame, CXTPFrameWnd)
ON_WM_CREATE()
ON_COMMAND_RANGE(1, 60000, &StatusLineFrame::OnAnyCommand)
ON_UPDATE_COMMAND_UI_RANGE(104, 110, &StatusLineFrame::OnPaneIdUpdate)
END_MESSAGE_MAP()

using App = pal::test::OneFrameApp<StatusLineFrame>;

// The UI module's one answer the status line needs: the frame of a window.
using StatusLineModule = panels::test::FrameModule;

// start() must run before a test touches the status line. It initialises the app run, gives the
// frame to the module before handing the module to the proxy, then lays out the frame and pumps
// pending messages. TearDown clears the module from the proxy, ends the run, then resets user
// state.
class StatusLineTest : public pal::test::SandboxTest {
protected:
    void start() {
        run = std::make_unique<pal::test::AppRun>(app);
        ASSERT_TRUE(run->init());
        module.frame = &app.frame;
        UIModuleProxy::Instance().SetModule(&module);
        app.frame.RecalcLayout();
        run->pump();
    }
    void TearDown() override {
        UIModuleProxy::Instance().SetModule(nullptr);
        run.reset();
        pal::test::resetUserState();
        SandboxTest::TearDown();
    }
    CStatusLine& status() { return app.frame.status; }
    static void snapshot(HWND hwnd, const std::string& name) {
        ASSERT_TRUE(pal::test::keepSnapshot(hwnd, name));
    }

    // The frame is 1000 by 260 pixels, the size the button layout test later widens to 1300.
    App app{L"Status line", CRect(0, 0, 1000, 260)};
    StatusLineModule module;
    std::unique_ptr<pal::test::AppRun> run;
};

// For each width of a single 96 dpi monitor, the eight pane widths are fixed. Pane 1 is always
// pane 0 plus 30, panes 5 and 6 are equal, and pane 7 stays 140 at every width. For example, 1920
// gives 465 and 495, and 3840 gives 945 and 975.
TEST_F(StatusLineTest, PaneWidthsFollowTheScreenWidth) {
    struct Case {
        int screen;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {1920, {465, 495, 96, 96, 96, 266, 266, 140}},
        {1280, {305, 335, 70, 70, 70, 154, 154, 140}},
        {1366, {326, 356, 70, 70, 70, 169, 169, 140}},
        {3840, {945, 975, 100, 100, 100, 602, 602, 140}},
    };
    start();
    for (const Case& c : cases) {
        pal::test::setMonitors({{{0, 0, c.screen, 1080}, {0, 0, c.screen, 1040}, 96}});
        // CreatePanes runs again for each case. The count check shows that a second call rebuilds
        // the eight panes for the current screen rather than adding more.
        status().CreatePanes();
        ASSERT_EQ(status().GetPaneCount(), 8);
        for (int i = 0; i < 8; ++i) {
            const CXTPStatusBarPane* pane = status().GetPane(i);
            EXPECT_EQ(pane->GetWidth(), c.widths[static_cast<size_t>(i)]) << c.screen << " pane " << i;
            EXPECT_EQ(pane->GetID(), CStatusLine::kPaneIds[i]);
            // Only the first five panes are visible. Panes 2 to 4 are pop-out and the rest
            // stretch.
            EXPECT_EQ(pane->IsVisible() != FALSE, i < 5);
            EXPECT_EQ(pane->GetStyle(), (i >= 2 && i <= 4) ? UINT(SBPS_POPOUT) : UINT(SBPS_STRETCH));
        }
        EXPECT_EQ(status().GetPane(0)->GetText(), CString(L">"));
        EXPECT_EQ(status().GetPane(5)->GetTextAlignment(), UINT(DT_RIGHT));
    }
}

// The prompt keeps only its first line, with the surrounding spaces cut. Everything after "\r\n"
// is dropped.
TEST_F(StatusLineTest, PromptShowsItsFirstLineTrimmed) {
    start();
    EXPECT_STREQ(status().GetRuntimeClass()->m_lpszClassName, "CStatusLine");
    status().SetPrompt(L"  Pick the first point \r\nsecond line", false);
    EXPECT_EQ(status().GetPrompt(), L"Pick the first point");
    EXPECT_EQ(status().GetPane(1)->GetText(), CString(L"Pick the first point"));
    // The X coordinate is shown with an "X=" prefix. An empty Y leaves pane 3 empty rather than
    // showing a bare prefix.
    status().SetCoordinateX(L"12.5", true);
    status().SetCoordinateY(L"", true);
    EXPECT_EQ(status().GetPane(2)->GetText(), CString(L"X=12.5"));
    EXPECT_EQ(status().GetPane(3)->GetText(), CString(L""));
    // The panes are the kernel's to write, not commands: the frame's idle update, which disables
    // every command nothing carries out, leaves them shown.
    status().OnUpdateCmdUI(&app.frame, TRUE);
    EXPECT_EQ(status().GetPane(2)->GetStyle() & SBPS_DISABLED, 0u);
    EXPECT_EQ(status().GetPane(2)->GetText(), CString(L"X=12.5"));
    // The message is also cut at its first line break.
    status().SetMessage(L"Saved\nmore");
    EXPECT_EQ(status().GetMessage(), L"Saved");
}

// BeginProgress returns true only when the shared counter goes from 0 to 1. EndProgress returns
// true only when it comes back from 1 to 0. Calls in between only change the count.
TEST_F(StatusLineTest, OneCounterNestsBothKindsOfProgress) {
    start();
    CStatusLine& s = status();
    EXPECT_TRUE(s.BeginProgress());
    EXPECT_FALSE(s.BeginProgress());
    EXPECT_EQ(s.GetUpdateCounter(), 2);
    EXPECT_FALSE(s.EndProgress());
    EXPECT_TRUE(s.IsProgressActive());
    EXPECT_TRUE(s.EndProgress());
    EXPECT_FALSE(s.IsProgressActive());

    // Unmatched ends never take the counter below 0, so the next begin still opens a bar.
    EXPECT_FALSE(s.EndProgress());
    // Unmatched ends of either kind return false.
    EXPECT_FALSE(s.EndBackgroundProgress());
    EXPECT_EQ(s.GetUpdateCounter(), 0);
    // With the background level open, the foreground begin only raises the counter to 2. No
    // foreground bar is active, and SetPos is not taken.
    EXPECT_TRUE(s.BeginBackgroundProgress(false));
    EXPECT_FALSE(s.BeginProgress()); // the background level is open
    EXPECT_FALSE(s.IsProgressActive());
    s.SetPos(50);
    EXPECT_EQ(s.GetPos(), 0);
    EXPECT_FALSE(s.EndProgress());
    // The foreground end takes the counter from 2 to 1, so the background end is the one that
    // closes at 0.
    EXPECT_TRUE(s.EndBackgroundProgress());
    EXPECT_EQ(s.GetUpdateCounter(), 0);

    // Traced counter: BeginProgress gives 1, SuspendUpdates(false) takes it to 0,
    // SuspendUpdates(true) raises it to 2, and the later SuspendUpdates(false) brings it to 1.
    // That is why the final EndProgress reports the close.
    s.BeginProgress();
    s.SuspendUpdates(false); // counter 1 becomes 0
    EXPECT_EQ(s.GetUpdateCounter(), 0);
    s.SuspendUpdates(true);
    EXPECT_EQ(s.GetUpdateCounter(), 2);
    // While updates are suspended, the prompt is not taken and stays empty.
    s.SetPrompt(L"ignored", false);
    EXPECT_EQ(s.GetPrompt(), L"");
    s.SuspendUpdates(false);
    EXPECT_TRUE(s.EndProgress());
}

// advance moves the sandbox's manual clock. Of 25 positions set in one window, the bar is moved
// only for the first 20, while GetPos keeps the last value, 25.
TEST_F(StatusLineTest, ProgressThrottleAdmitsTwentyRedrawsAWindow) {
    start();
    CStatusLine& s = status();
    ASSERT_TRUE(s.BeginProgress());
    advance(300); // the window opened at construction is over
    for (int i = 1; i <= 25; ++i)
        s.SetPos(i);
    EXPECT_EQ(s.GetProgressBar().GetPos(), 20);
    EXPECT_EQ(s.GetPos(), 25);
    // After 250 more milliseconds a new window opens. Position 30 reaches the bar; 31 does not, as
    // the existing comment says.
    advance(250);
    s.SetPos(30);
    s.SetPos(31);
    EXPECT_EQ(s.GetProgressBar().GetPos(), 30); // after a saturated window only the opening one
    s.EndProgress();
}

// With the counter at 0, every SetPos-free prompt change repaints, so two prompts give two
// repaints. During progress, 30 identical prompts are throttled to fewer than 30 repaints.
// Switching to an empty prompt still adds exactly one repaint.
TEST_F(StatusLineTest, PromptRedrawsWhenItsEmptinessChangesWhateverTheThrottle) {
    start();
    CStatusLine& s = status();
    s.SetPrompt(L"a", true);
    s.SetPrompt(L"b", true);
    EXPECT_EQ(s.GetRepaintCount(), 2); // counter 0: every redraw
    ASSERT_TRUE(s.BeginProgress());
    const int base = s.GetRepaintCount();
    for (int i = 0; i < 30; ++i)
        s.SetPrompt(L"same", true);
    const int throttled = s.GetRepaintCount() - base;
    EXPECT_LT(throttled, 30);
    s.SetPrompt(L"", true);
    EXPECT_EQ(s.GetRepaintCount(), base + throttled + 1);
    s.EndProgress();
}

// Progress starts with the marquee running, a range of 100 and a step of 1. A position above the
// range is clamped to it, 80 to 50, and a real position stops the marquee. A negative position
// starts the marquee again.
TEST_F(StatusLineTest, ProgressClampsAndRunsTheMarqueeForANegativePosition) {
    start();
    CStatusLine& s = status();
    ASSERT_TRUE(s.BeginProgress());
    EXPECT_TRUE(s.IsMarqueeRunning());
    EXPECT_EQ(s.GetRange(), 100);
    EXPECT_EQ(s.GetStep(), 1);
    s.SetRange(50);
    s.SetPos(80);
    EXPECT_EQ(s.GetPos(), 50);
    EXPECT_FALSE(s.IsMarqueeRunning());
    s.SetPos(-1);
    EXPECT_TRUE(s.IsMarqueeRunning());
    // With range 0 the bar shows position 0. The taskbar state journalled last is indeterminate,
    // and StepIt leaves the position at 0.
    s.SetRange(0);
    s.SetPos(0); // a zero range: shown, nothing divided
    EXPECT_EQ(s.GetPos(), 0);
    const auto entries = journal("taskbar.progress");
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().get("state"), "indeterminate");
    s.StepIt();
    EXPECT_EQ(s.GetPos(), 0);
    s.EndProgress();
    // Ending the progress journals the taskbar state "none".
    EXPECT_EQ(journal("taskbar.progress").back().get("state"), "none");

    ASSERT_TRUE(s.BeginBackgroundProgress(false));
    // The background bar clamps to 0 through 100: 150 shows 100 and -5 shows 0.
    s.SetBackgroundProgress(150);
    EXPECT_EQ(s.GetBackgroundProgressBar().GetPos(), 100);
    s.SetBackgroundProgress(-5);
    EXPECT_EQ(s.GetBackgroundProgressBar().GetPos(), 0);
    s.EndBackgroundProgress();
}

// Opening background progress with true shows the buttons in pane 7. They are placed from the
// right, each 18 pixels wide and spaced by 21. The last button ends 3 pixels inside the pane's
// right edge. For a pane whose right edge is R, the last button spans R-21 to R-3 and the one
// before it spans R-42 to R-24.
TEST_F(StatusLineTest, BackgroundButtonsStandRightToLeftAndDriveTheTasks) {
    start();
    CStatusLine& s = status();
    ASSERT_TRUE(s.BeginBackgroundProgress(true));
    CRect pane;
    s.GetItemRect(7, &pane);
    int right = pane.right - 3;
    for (int b = CStatusLine::ButtonCount - 1; b >= 0; --b) {
        CXTPButton* button = s.GetButton(static_cast<CStatusLine::Button>(b));
        ASSERT_NE(button, nullptr);
        CRect rect;
        button->GetWindowRect(&rect);
        s.ScreenToClient(&rect);
        EXPECT_EQ(rect, CRect(right - 18, pane.top, right, pane.bottom)) << b;
        // Each button's control id is its entry in kButtonCommands.
        EXPECT_EQ(button->GetDlgCtrlID(), int(CStatusLine::kButtonCommands[b]));
        right -= 21;
    }
    CRect bar;
    s.GetBackgroundProgressBar().GetWindowRect(&bar);
    s.ScreenToClient(&bar);
    CRect leftmost;
    s.GetButton(CStatusLine::Pause)->GetWindowRect(&leftmost);
    s.ScreenToClient(&leftmost);
    // The background bar ends at least 5 pixels left of the Pause button, which the test takes as
    // the leftmost one.
    EXPECT_LE(bar.right, leftmost.left - 5);

    // A wider frame: the bar and the buttons follow their panes.
    app.frame.MoveWindow(0, 0, 1300, 260);
    app.frame.RecalcLayout();
    run->pump();
    s.GetItemRect(7, &pane);
    CRect rightmost;
    s.GetButton(CStatusLine::ShowPane)->GetWindowRect(&rightmost);
    s.ScreenToClient(&rightmost);
    EXPECT_EQ(rightmost.right, pane.right - 3);

    // The lambda sends the status line the same WM_COMMAND with BN_CLICKED and the button's window
    // that a real click would send.
    auto click = [&](CStatusLine::Button b) {
        CXTPButton* button = s.GetButton(b);
        s.SendMessage(WM_COMMAND, MAKEWPARAM(button->GetDlgCtrlID(), BN_CLICKED),
                      reinterpret_cast<LPARAM>(button->GetSafeHwnd()));
    };
    // Pause sets the background task manager's paused state. The next idle update disables Pause
    // and enables Resume.
    click(CStatusLine::Pause);
    EXPECT_TRUE(dvrt::StatusLineBkProcManager::Instance().IsPaused());
    s.OnUpdateCmdUI(&app.frame, TRUE);
    EXPECT_FALSE(s.GetButton(CStatusLine::Pause)->IsWindowEnabled());
    EXPECT_TRUE(s.GetButton(CStatusLine::Resume)->IsWindowEnabled());
    click(CStatusLine::Resume);
    EXPECT_FALSE(dvrt::StatusLineBkProcManager::Instance().IsPaused());

    click(CStatusLine::ShowPane);
    EXPECT_TRUE(app.frame.commands.empty()); // posted, not sent
    run->pump();
    // Only after the queue is pumped does command 822 reach the frame, and it arrives exactly
    // once.
    EXPECT_EQ(app.frame.commands, std::vector<UINT>{822});

    // Closing the background level hides the buttons and pane 7.
    EXPECT_TRUE(s.EndBackgroundProgress());
    EXPECT_FALSE(s.GetButton(CStatusLine::Pause)->IsWindowVisible());
    EXPECT_FALSE(s.GetPane(7)->IsVisible());
}

// Builds a frame with a system panel toolbar holding two edits (907, 909) and a font combo box
// (914), sets the status line's texts, and runs a foreground progress to 60 and ends it. It then
// keeps a background progress at 45 open while the snapshot is taken. Widths are set before each
// control is added and the texts after.
TEST_F(StatusLineTest, SnapshotOfAFrameWithItsSystemPanelAndProgress) {
    start();
    CXTPToolBar* bar = app.frame.GetCommandBars()->Add(L"System panel", xtpBarTop);
    auto* level = new CSyspanelEdit(L"Level", 2, -1.0);
    level->SetCaption(L"Level");
    level->SetWidth(120);
    bar->GetControls()->Add(level, 907);
    level->SetEditText(L"3");
    auto* priority = new CSyspanelEdit(L"Priority", 2, -1.0);
    priority->SetCaption(L"Priority");
    priority->SetWidth(120);
    bar->GetControls()->Add(priority, 909);
    priority->SetEditText(L"1");
    auto* font = new CFontComboBox(nullptr);
    font->SetWidth(150);
    bar->GetControls()->Add(font, 914);
    font->AddString(L"Arial");
    font->SetCurSel(0);
    app.frame.RecalcLayout();

    CStatusLine& s = status();
    s.SetImageManager(Dravik::UI::ImageManager::GetInstance(true));
    s.SetMessage(L"> LINE");
    s.SetPrompt(L"Pick the end point of the line", true);
    s.SetCoordinateX(L"125.40", true);
    s.SetCoordinateY(L"88.00", true);
    ASSERT_TRUE(s.BeginProgress());
    // The clock is advanced past the first throttle window so that position 60 reaches the bar.
    advance(300);
    s.SetPos(60);
    s.EndProgress();
    ASSERT_TRUE(s.BeginBackgroundProgress(false));
    s.SetBackgroundTaskText(L"Regenerating");
    s.SetBackgroundProgress(45);
    run->pump();
    snapshot(app.frame.GetSafeHwnd(), "status_line_with_system_panel");
    s.EndBackgroundProgress();
}

} // namespace
