// The frame's commands that its tools answer: the rulers and page tabs of the active tab view, the
// user commands and their dialog, the paths a document sends the frame, and the help window that
// stands beside the frame.
#include "frame_tools_fixture.h"

#include "ribbon/EmbeddedHelpFrame.h"
#include "ribbon/EmbeddedHtmlView.h"
#include "ribbon/UserCommands.h"
#include "ribbon/UserToolsPage.h"

#include "DVDiagnostics/test/hooks.h"
#include "DravikKernel/ModuleProxies.h"
#include "DravikKernel/View.h"
#include "DravikKernel/test/hooks.h"
#include "DravikUI/TabView.h"
#include "XTToolkitPro.h"
#include "afx/controls.h"
#include "afx/mdi.h"
#include "pal/path.h"
#include "pal/test/pump.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using dvribbon::test::EngineFrame;
using dvribbon::test::PaneApplication;

// What an update handler said of a command.
class RecordingCmdUI : public CCmdUI {
public:
    // Records only what an update handler passes to Enable and SetCheck; the defaults are enabled
    // and unchecked.
    explicit RecordingCmdUI(UINT id) { m_nID = id; }
    void Enable(BOOL on) override { enabled = on != FALSE; }
    void SetCheck(int check) override { checked = check != 0; }
    bool enabled = true;
    bool checked = false;
};

// A user command that counts its runs.
class CountingCommand : public CDVUserCommand {
public:
    // Prompt is the only text of the command. runs may be null for commands whose runs are not
    // counted.
    explicit CountingCommand(std::wstring prompt, int* runs = nullptr) : runs_(runs) {
        Prompt = std::move(prompt);
    }
    bool Execute() override {
        if (runs_ != nullptr)
            ++*runs_;
        return true;
    }
    int GetType() const override { return 3; }
    // The dialog test expects exactly this text in the command list, e.g. "Bracket (Open file:
    // Bracket.grb)".
    std::wstring GetDescription() const override { return Prompt + L" (Open file: " + Prompt + L".grb)"; }
    bool Edit(CWnd*) override { return false; }

private:
    int* runs_;
};

class UserCommandApplication : public PaneApplication {
public:
    // withCommands lets a case make the application report no collection at all.
    UserCommandApplication() : PaneApplication({1004}) {}
    CDVUserCommands* GetUserCommands() override { return withCommands ? &commands : nullptr; }
    CDVUserCommands commands;
    bool withCommands = true;
};

// A view that remembers the document-path messages it was sent.
class PathView : public CView {
public:
    std::vector<std::pair<WPARAM, std::wstring>> received;

protected:
    // Returns 7 so that the tests can tell a result passed on from the view from the frame's own
    // 0.
    LRESULT OnDocumentPath(WPARAM code, LPARAM path) {
        received.emplace_back(code, reinterpret_cast<const wchar_t*>(path));
        return 7;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(PathView, CView)
ON_MESSAGE(CFrameToolsEngine::kDocumentPathMessage, &PathView::OnDocumentPath)
END_MESSAGE_MAP()

// A kernel view that hosts tool bars of its own.
class HostingView : public CDVView {
public:
    // The view owns its own command bars and releases them when it is destroyed; the auto-menu
    // test reads their options.
    HostingView() : bars(CXTPCommandBars::CreateCommandBars()) {}
    ~HostingView() override { bars->InternalRelease(); }
    CXTPCommandBars* GetToolBarHost() override { return bars; }
    CXTPCommandBars* bars;
};

class FrameCommandsTest : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        dvkernel::test::reset();
        // One 1920x1080 monitor at 96 DPI with a 1040-high work area, so window rectangles do not
        // depend on the machine running the test.
        pal::test::setMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 96}});
        app_ = std::make_unique<UserCommandApplication>();
        frame_ = new EngineFrame; // deletes itself with its window
        frame_->Create(nullptr, L"Dravik", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 40, 1300, 840));
        frame_->RecalcLayout();
        pal::test::pump();
        // created is checked only after the pump, once the queued creation messages have run.
        ASSERT_TRUE(frame_->created);
    }
    void TearDown() override {
        // A test may already have destroyed the frame and set frame_ to null; in that case it is
        // skipped here.
        if (frame_ != nullptr && ::IsWindow(frame_->m_hWnd))
            frame_->DestroyWindow();
        // The pump lets posted destruction messages run while the application object still exists;
        // the application is reset only afterwards.
        pal::test::pump();
        app_.reset();
        pal::test::resetMonitors();
        dvkernel::test::reset();
        SandboxTest::TearDown();
    }
    // A document window of the frame; the frame owns it.
    CMDIChildWnd* addChild() {
        // Made with new and not deleted by the test; the frame owns it.
        auto* child = new CMDIChildWnd;
        EXPECT_TRUE(child->Create(nullptr, L"Drawing", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                  CRect(0, 0, 500, 400), frame_));
        return child;
    }
    static std::wstring textOf(CWnd* window) {
        CString text;
        window->GetWindowText(text);
        return text.GetString();
    }
    static CRect rectOf(CWnd* window) {
        CRect rect;
        window->GetWindowRect(&rect);
        return rect;
    }

    std::unique_ptr<UserCommandApplication> app_;
    EngineFrame* frame_ = nullptr;
};

TEST_F(FrameCommandsTest, RulersAndPageTabsSwitchOnTheActiveTabViewAndAreOffWithoutOne) {
    CMDIChildWnd* child = addChild();
    auto* tabView = new CDVTabView; // views delete themselves with their windows
    ASSERT_TRUE(tabView->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), child,
                                AFX_IDW_PANE_FIRST));
    auto* page = new PathView;
    // The page is a child of the tab view, so it can be told apart from the tab view itself when
    // it is made active.
    ASSERT_TRUE(page->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), tabView, 0xE9F0));
    auto* stray = new PathView; // a view of no tab view
    ASSERT_TRUE(stray->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), child, 0xE9F1));

    struct Command {
        UINT id;
        void (CFrameToolsEngine::*run)();
        void (CFrameToolsEngine::*update)(CCmdUI*);
        // Reads the tab view's state, so a case can compare it before and after the command runs.
        bool (CDVTabView::*shown)() const;
        // State the tab view starts in: rulers hidden, page tabs shown. Each case must leave it
        // this way.
        bool initially;
    };
    const Command commands[] = {
        {803, &CFrameToolsEngine::OnShowRulers, &CFrameToolsEngine::OnUpdateShowRulers,
         &CDVTabView::AreRulersShown, false},
        {804, &CFrameToolsEngine::OnTabs, &CFrameToolsEngine::OnUpdateTabs, &CDVTabView::ArePageTabsShown,
         true},
    };
    struct Active {
        const char* name;
        CView* view;
        bool hasTabView;
    };
    // Only the last two give the frame an active tab view. With no view, or a view outside the tab
    // view, the command is disabled and must change nothing.
    const Active actives[] = {{"no view", nullptr, false},
                              {"a view outside tab views", stray, false},
                              {"a page of the tab view", page, true},
                              {"the tab view itself", tabView, true}};
    // Called through a local: GCC 12 with -fsanitize=vptr (the asan preset) miscompiles a call
    // through a member-function pointer whose object is a member of a base class (`frame_` of the
    // fixture): the object is worked out only on the branch for a virtual member, and a
    // non-virtual one is called on whatever a register held.
    CFrameToolsEngine* const engine = frame_;
    // Trace for rulers with the page active: before is false, the update enables and leaves it
    // unchecked, run shows the rulers, and the second run hides them again, matching initially.
    for (const Command& command : commands) {
        for (const Active& active : actives) {
            SCOPED_TRACE(std::to_string(command.id) + " with " + active.name);
            // The active view is changed first, so that GetActiveTabView and both handlers see the
            // view of this case.
            frame_->SetActiveView(active.view, true);
            EXPECT_EQ(frame_->GetActiveTabView(), active.hasTabView ? tabView : nullptr);
            const bool before = (tabView->*command.shown)();
            RecordingCmdUI ui(command.id);
            (engine->*command.update)(&ui);
            // The check follows the tab view's current state, but only while a tab view is active.
            EXPECT_EQ(ui.enabled, active.hasTabView);
            EXPECT_EQ(ui.checked, active.hasTabView && before);
            (engine->*command.run)();
            EXPECT_EQ((tabView->*command.shown)(), active.hasTabView ? !before : before);
            // Back as it was for the next case.
            if (active.hasTabView)
                (engine->*command.run)();
            EXPECT_EQ((tabView->*command.shown)(), command.initially);
        }
    }
    // No view is left active before teardown destroys the child windows.
    frame_->SetActiveView(nullptr, true);
}

TEST_F(FrameCommandsTest, UserCommandsRunAndEnableOnlyWhileTheApplicationHoldsTheirId) {
    int runs = 0;
    std::unique_ptr<CDVUserCommand> command = std::make_unique<CountingCommand>(L"Bracket", &runs);
    // An empty collection gives the first command the first id of the range, 37000.
    ASSERT_EQ(app_->commands.AddUserCommand(command), 37000u);

    struct Case {
        const char* name;
        UINT id;
        bool withCommands;
        bool enabled;
    };
    // A free id inside the range, even the last one, is disabled and never runs; so is a held id
    // while the application reports no collection.
    const Case cases[] = {
        {"held", 37000, true, true},
        {"free id of the range", 37001, true, false},
        {"last id of the range", 37999, true, false},
        {"no collection", 37000, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app_->withCommands = c.withCommands;
        RecordingCmdUI ui(c.id);
        frame_->OnUpdateUserCommand(&ui);
        EXPECT_EQ(ui.enabled, c.enabled);
        const int before = runs;
        frame_->OnUserCommand(c.id);
        // The run handler is called for every case, and it counts only where the update handler
        // enabled the command.
        EXPECT_EQ(runs - before, c.enabled ? 1 : 0);
    }
}

TEST_F(FrameCommandsTest, UserCommandsTakeTheFirstFreeIdOfTheirRange) {
    CDVUserCommands commands;
    struct Case {
        const char* name;
        UINT ownId;
        UINT expected;
    };
    // In order: each case sees the commands the earlier ones added.
    const Case cases[] = {
        {"no id yet", 0, 37000},
        {"an id of its own", 37500, 37500},
        {"its own id taken", 37500, 37501},
        {"an id outside the range", 812, 37001},
        {"the last id", 37999, 37999},
        {"the last id taken: the range has ended", 37999, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CDVUserCommand> command = std::make_unique<CountingCommand>(L"Cmd");
        command->id = c.ownId;
        CDVUserCommand* raw = command.get();
        // AddUserCommand takes the unique_ptr by reference: on success it empties it and stamps
        // the id into the command.
        EXPECT_EQ(commands.AddUserCommand(command), c.expected);
        if (c.expected != 0) {
            EXPECT_EQ(command, nullptr) << "the collection owns it";
            EXPECT_EQ(commands.Find(c.expected), raw);
            EXPECT_EQ(raw->id, c.expected);
        } else {
            // On failure the pointer and the command's own id are left as they were.
            EXPECT_EQ(command.get(), raw) << "a command that finds no id stays the caller's";
            EXPECT_EQ(raw->id, c.ownId);
        }
    }
    std::unique_ptr<CDVUserCommand> none;
    // An empty pointer is refused with 0, like a full range.
    EXPECT_EQ(commands.AddUserCommand(none), 0u);
    // Remove reports whether the id was held, so a second removal of the same id fails.
    EXPECT_TRUE(commands.Remove(37500));
    EXPECT_FALSE(commands.Remove(37500));
    EXPECT_EQ(commands.Find(37500), nullptr);
}

TEST_F(FrameCommandsTest, TheUserToolsDialogListsTheCommandsModallyWithItsHelpId) {
    for (const wchar_t* prompt : {L"Bracket", L"Flange"}) {
        std::unique_ptr<CDVUserCommand> command = std::make_unique<CountingCommand>(prompt);
        ASSERT_NE(app_->commands.AddUserCommand(command), 0u);
    }
    std::vector<std::wstring> listed;
    bool frameDisabled = false;
    bool seen = false;
    // OnUserTools runs the dialog modally and does not return while it is open. This hook runs
    // when the dialog waits for input, reads its list and then clicks OK, which ends the modal
    // loop.
    frame_->onEnterIdle = [&](HWND dialog) {
        seen = true;
        frameDisabled = !::IsWindowEnabled(frame_->m_hWnd);
        // The list box is read straight through Win32 messages, in the order the dialog filled it.
        const HWND list = ::GetDlgItem(dialog, static_cast<int>(CDVUserToolsPage::kCommandList));
        const int count = static_cast<int>(::SendMessageW(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            wchar_t text[256] = {};
            ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            listed.emplace_back(text);
        }
        // Only a window that MFC made permanently is found here, so a non-null page means the
        // dialog object itself.
        auto* page = dynamic_cast<CDVUserToolsPage*>(CWnd::FromHandlePermanent(dialog));
        EXPECT_NE(page, nullptr);
        if (page != nullptr) {
            EXPECT_EQ(page->m_nIDHelp, CFrameToolsEngine::kUserToolsHelpId);
        }
        EXPECT_TRUE(pal::test::keepSnapshot(dialog, "user-tools-dialog"));
        ::SendMessageW(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    };
    frame_->OnUserTools();
    ASSERT_TRUE(seen) << "the dialog never waited for input";
    // frameDisabled was read inside the modal loop; after OK the frame is expected to be enabled
    // again.
    EXPECT_TRUE(frameDisabled) << "the dialog is modal over the frame";
    EXPECT_EQ(listed, (std::vector<std::wstring>{L"Bracket (Open file: Bracket.grb)",
                                                 L"Flange (Open file: Flange.grb)"}));
    EXPECT_TRUE(::IsWindowEnabled(frame_->m_hWnd));
}

TEST_F(FrameCommandsTest, DocumentPathsGoToTheActiveViewOrOpenThroughTheAnnotationModule) {
    CMDIChildWnd* child = addChild();
    auto* view = new PathView;
    ASSERT_TRUE(
        view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), child, AFX_IDW_PANE_FIRST));
    frame_->SetActiveView(view, true);
    // With the proxy attached, the open calls it receives show up in the DravikKernel trace that
    // each case reads.
    AnnotateModuleProxy::Attach();

    struct Case {
        WPARAM code;
        bool toView;
        bool opened;
    };
    // Codes 1211, 1214 and 1216 go to the active view; 1212, 1609 and 1610 open the file through
    // the annotation module; 1213, 1215 and 0 do neither, and the frame returns 0.
    const Case cases[] = {{1211, true, false},  {1214, true, false},  {1216, true, false},
                          {1212, false, true},  {1609, false, true},  {1610, false, true},
                          {1213, false, false}, {1215, false, false}, {0, false, false}};
    const std::wstring path = L"C:/Parts/bracket.grb";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        view->received.clear();
        // The trace is cleared for each case, so the count below is for this code only.
        dvtrace::test::clear();
        const LRESULT result = frame_->OnDocumentPathMessage(c.code, reinterpret_cast<LPARAM>(path.c_str()));
        // 7 can only come from PathView, so it shows that the view's own result was passed back.
        EXPECT_EQ(result, c.toView ? 7 : 0);
        EXPECT_EQ(view->received.size(), c.toView ? 1u : 0u);
        if (c.toView && !view->received.empty()) {
            EXPECT_EQ(view->received.front(), std::make_pair(c.code, path));
        }
        const auto calls = dvtrace::test::callsOf("DravikKernel");
        const std::string open =
            "AnnotateModuleProxy::OpenFile(C:/Parts/bracket.grb," + std::to_string(c.code) + ",0)";
        EXPECT_EQ(std::count(calls.begin(), calls.end(), open), c.opened ? 1 : 0)
            << ::testing::PrintToString(calls);
    }
    // Without an active view nothing is sent anywhere.
    frame_->SetActiveView(nullptr, true);
    // With no active view even a view code gets 0, and nothing is sent.
    EXPECT_EQ(frame_->OnDocumentPathMessage(1211, reinterpret_cast<LPARAM>(path.c_str())), 0);
    AnnotateModuleProxy::Detach();
}

TEST_F(FrameCommandsTest, TheHelpWindowTakesTheRightQuarterAndStaysBesideTheFrame) {
    const CRect before = rectOf(frame_);
    EXPECT_TRUE(frame_->ShowEmbeddedHelp(L"mk:@MSITStore:tutorials/sketch.chm::/start.htm"));
    CEmbeddedHelpFrame* help = frame_->GetEmbeddedHelpFrame();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(::IsWindow(help->m_hWnd));
    EXPECT_TRUE(help->IsWindowVisible());
    // The help window takes the right quarter of the frame's width. For a frame at 100..1300 that
    // is 1300 - 1200/4 = 1000: the help window covers 1000..1300 and the frame shrinks to
    // 100..1000, keeping its top and bottom.
    const int split = before.right - before.Width() / 4;
    EXPECT_EQ(rectOf(help), CRect(split, before.top, before.right, before.bottom));
    EXPECT_EQ(rectOf(frame_), CRect(before.left, before.top, split, before.bottom));
    // The help window has no parent: it is a top-level window beside the frame, not inside it.
    EXPECT_EQ(help->GetParent(), nullptr) << "a window of its own";

    // Again: the same window goes to the new page.
    EXPECT_TRUE(frame_->ShowEmbeddedHelp(L"mk:@MSITStore:tutorials/sketch.chm::/lines.htm"));
    // A second call navigates the existing window and makes no new one.
    EXPECT_EQ(frame_->GetEmbeddedHelpFrame(), help);
    EXPECT_EQ(help->GetUrl(), L"mk:@MSITStore:tutorials/sketch.chm::/lines.htm");
    pal::test::pump();
    ASSERT_TRUE(pal::test::keepSnapshot(help->m_hWnd, "embedded-help-window"));

    // The frame grows narrower and taller: the help window follows its right edge and height,
    // keeping its own right edge; a frame that grows past it leaves it alone.
    struct Move {
        CRect frame;
        CRect help;
    };
    // First move: the frame's right edge 900 lies left of the help window, so the help window's
    // left edge, top and bottom follow the frame while its right edge stays at before.right.
    // Second move: the right edge 1400 passes the help window's left edge, so the help window
    // stays where the first move left it.
    const Move moves[] = {
        {CRect(100, 60, 900, 900), CRect(900, 60, before.right, 900)},
        {CRect(100, 60, 1400, 900), CRect(900, 60, before.right, 900)},
    };
    for (const Move& move : moves) {
        frame_->MoveWindow(move.frame);
        frame_->UpdateEmbeddedHelpPosition(SIZE_RESTORED, move.frame.Width(), move.frame.Height());
        EXPECT_EQ(rectOf(help), move.help);
    }
    // Not while the frame is minimised or maximised.
    frame_->MoveWindow(CRect(100, 60, 800, 700));
    // Minimised and maximised sizes are ignored, so the frame's move to 800 does not reach the
    // help window.
    frame_->UpdateEmbeddedHelpPosition(SIZE_MINIMIZED, 0, 0);
    frame_->UpdateEmbeddedHelpPosition(SIZE_MAXIMIZED, 0, 0);
    EXPECT_EQ(rectOf(help), moves[1].help);

    // Closing is posted: the frame forgets the window at once, the window goes later.
    const HWND window = help->m_hWnd;
    // The frame drops its pointer at once, but the window is destroyed only when the posted close
    // message is pumped.
    frame_->CloseEmbeddedHelp();
    EXPECT_EQ(frame_->GetEmbeddedHelpFrame(), nullptr);
    EXPECT_TRUE(::IsWindow(window));
    pal::test::pump();
    EXPECT_FALSE(::IsWindow(window));
    // The frame gets back the rectangle it had before the help window first came.
    EXPECT_EQ(rectOf(frame_), before) << "the frame gets back the room it had when the help came";
}

TEST_F(FrameCommandsTest, TheHelpWindowGoesWithoutAPageAndWithItsFrame) {
    // Without a page the window is destroyed and forgotten.
    ASSERT_TRUE(frame_->ShowEmbeddedHelp(L"tutor.htm"));
    HWND window = frame_->GetEmbeddedHelpFrame()->m_hWnd;
    // A null page destroys the window at once, not through a posted message, so it is gone without
    // a pump.
    EXPECT_TRUE(frame_->ShowEmbeddedHelp(nullptr));
    EXPECT_EQ(frame_->GetEmbeddedHelpFrame(), nullptr);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_TRUE(frame_->ShowEmbeddedHelp(nullptr)) << "nothing to destroy is no failure";

    // A frame that goes takes its help window along.
    ASSERT_TRUE(frame_->ShowEmbeddedHelp(L"tutor.htm"));
    window = frame_->GetEmbeddedHelpFrame()->m_hWnd;
    frame_->DestroyWindow();
    // The frame deleted itself with its window; frame_ is cleared so that TearDown does not touch
    // it.
    frame_ = nullptr;
    pal::test::pump();
    EXPECT_FALSE(::IsWindow(window));

    // A help window posted to close outlives the frame's tools without reaching them.
    {
        // Not deleted here: the frame deletes itself with its window.
        auto* frame = new EngineFrame;
        ASSERT_TRUE(
            frame->Create(nullptr, L"Second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
        ASSERT_TRUE(frame->ShowEmbeddedHelp(L"tutor.htm"));
        window = frame->GetEmbeddedHelpFrame()->m_hWnd;
        // The close is posted before the frame and its tools are destroyed. The pump below must
        // destroy the window without calling back into them.
        frame->CloseEmbeddedHelp();
        frame->DestroyWindow();
    }
    pal::test::pump();
    EXPECT_FALSE(::IsWindow(window));

    // Without a frame there is no help window to make.
    CFrameToolsEngine detached;
    EXPECT_FALSE(detached.ShowEmbeddedHelp(L"tutor.htm"));
    EXPECT_EQ(detached.GetEmbeddedHelpFrame(), nullptr);
}

TEST_F(FrameCommandsTest, TheHelpWindowShowsThePageGoesBackAndForthAndPullsTheFrameAlong) {
    writeFile("help/one.htm", "<html><head><title>First page</title></head><body><h1>One</h1>"
                              "<p>Lines are drawn from point to point.</p></body></html>");
    writeFile("help/two.htm", "<html><head><title>Second page</title></head><body><p>Two</p></body></html>");
    const std::wstring one = pal::path::fromNative(root() / "help/one.htm");
    const std::wstring two = pal::path::fromNative(root() / "help/two.htm");
    // The help files are written into the sandbox, so the page loads from local files and the
    // titles can be checked.
    ASSERT_TRUE(frame_->ShowEmbeddedHelp(one.c_str()));
    CEmbeddedHelpFrame* help = frame_->GetEmbeddedHelpFrame();
    ASSERT_NE(help, nullptr);
    CEmbeddedHtmlView* view = help->GetView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsInHelpFrame());
    pal::test::pump();
    // Navigation completes only during the pump, so the location and title are checked after it.
    EXPECT_NE(std::wstring(view->GetLocationURL().GetString()).find(L"one.htm"), std::wstring::npos);
    EXPECT_EQ(textOf(help), L"First page") << "the page's title names the window";
    EXPECT_TRUE(view->NeedsRedraw());
    // The view marks itself as needing a redraw after the page loads, and RedrawIfPending clears
    // the mark.
    view->RedrawIfPending();
    EXPECT_FALSE(view->NeedsRedraw());
    ASSERT_TRUE(pal::test::keepSnapshot(help->m_hWnd, "embedded-help-page"));

    help->Navigate(two);
    pal::test::pump();
    EXPECT_EQ(textOf(help), L"Second page");
    // Back and forward are plain WM_COMMAND ids, handled synchronously by SendMessage; the pump
    // lets the page load before its title is read.
    help->SendMessage(WM_COMMAND, CEmbeddedHelpFrame::kBackCommand);
    pal::test::pump();
    EXPECT_EQ(textOf(help), L"First page");
    help->SendMessage(WM_COMMAND, CEmbeddedHelpFrame::kForwardCommand);
    pal::test::pump();
    EXPECT_EQ(textOf(help), L"Second page");

    // Moving the help window to the right pulls the frame's right edge along; keep-beside off,
    // nothing else moves.
    const CRect frameBefore = rectOf(frame_);
    CRect moved = rectOf(help);
    moved.OffsetRect(60, 10);
    help->MoveWindow(moved);
    // While the help window is kept beside the frame, moving it sets the frame's right edge to its
    // left edge and the frame's top and bottom to its own; the frame's left edge stays.
    EXPECT_EQ(rectOf(frame_), CRect(frameBefore.left, moved.top, moved.left, moved.bottom));
    help->SendMessage(WM_COMMAND, CEmbeddedHelpFrame::kKeepBesideCommand);
    EXPECT_FALSE(help->IsKeptBeside());
    const CRect frameNow = rectOf(frame_);
    moved.OffsetRect(40, 0);
    help->MoveWindow(moved);
    // With keep-beside off, moving either window leaves the other where it is, in both directions.
    EXPECT_EQ(rectOf(frame_), frameNow);
    frame_->MoveWindow(CRect(frameNow.left, frameNow.top, frameNow.right - 100, frameNow.bottom));
    frame_->UpdateEmbeddedHelpPosition(SIZE_RESTORED, 0, 0);
    EXPECT_EQ(rectOf(help), moved);
    help->SendMessage(WM_COMMAND, CEmbeddedHelpFrame::kKeepBesideCommand);
    EXPECT_TRUE(help->IsKeptBeside());
    // Switching keep-beside back on aligns the frame with the help window without waiting for
    // another move.
    EXPECT_EQ(rectOf(frame_).right, moved.left) << "switching it on aligns the frame at once";
}

TEST(EmbeddedHtmlView, NothingDroppedOnAPageIsTakenAndLinksGoToTheHandlerFirst) {
    // The page's drop target refuses every effect it is offered, on enter, over and drop alike.
    CEmbeddedHtmlView::DropTarget target;
    POINTL at{10, 10};
    const DWORD offered[] = {DROPEFFECT_COPY, DROPEFFECT_MOVE,
                             DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK};
    for (DWORD effects : offered) {
        DWORD effect = effects;
        EXPECT_EQ(target.DragEnter(nullptr, 0, at, &effect), S_OK);
        EXPECT_EQ(effect, DROPEFFECT_NONE);
        effect = effects;
        EXPECT_EQ(target.DragOver(0, at, &effect), S_OK);
        EXPECT_EQ(effect, DROPEFFECT_NONE);
        effect = effects;
        EXPECT_EQ(target.Drop(nullptr, 0, at, &effect), S_OK);
        // A move dropped here must report no effect, or the drag source would delete its data.
        EXPECT_EQ(effect, DROPEFFECT_NONE) << "a move dropped here must not delete its source";
    }
    // A null effect pointer is refused with E_INVALIDARG, not ignored.
    EXPECT_EQ(target.DragEnter(nullptr, 0, at, nullptr), E_INVALIDARG);
    EXPECT_EQ(target.Drop(nullptr, 0, at, nullptr), E_INVALIDARG);
    void* object = nullptr;
    EXPECT_EQ(target.QueryInterface(IID_IDropTarget, &object), S_OK);
    EXPECT_EQ(object, &target);
    EXPECT_EQ(target.QueryInterface(IID_IDataObject, &object), E_NOINTERFACE);

    // Static because the handler is a captureless lambda that must still reach the list.
    static std::vector<std::wstring> asked;
    // Every link is offered to the handler before navigation; true means it has been handled and
    // the navigation is cancelled.
    CEmbeddedHtmlView::SetLinkHandler([](const wchar_t* url) {
        asked.push_back(url);
        return std::wstring(url).find(L"dvcommand") != std::wstring::npos;
    });
    CEmbeddedHtmlView view;
    CByteArray posted;
    BOOL cancel = FALSE;
    view.OnBeforeNavigate2(L"page.htm?dvcommand=support", 0, L"", posted, L"", &cancel);
    EXPECT_TRUE(cancel);
    cancel = FALSE;
    view.OnBeforeNavigate2(L"page.htm", 0, L"", posted, L"", &cancel);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(asked, (std::vector<std::wstring>{L"page.htm?dvcommand=support", L"page.htm"}));
    // A failed navigation is cancelled, so no error page is shown.
    view.OnNavigateError(L"missing.htm", L"", 0, &cancel);
    EXPECT_TRUE(cancel) << "no error page";
    CEmbeddedHtmlView::SetLinkHandler(nullptr);
}

TEST_F(FrameCommandsTest, DocumentViewsAndFramelessBarsTakeTheAutoMenuOptions) {
    ASSERT_TRUE(frame_->InitFramelessToolBars());
    Dravik::UI::FramelessToolBars* frameless = frame_->GetFramelessToolBars();
    // The last argument of AddFramelessBar separates the bars whose icon size is set here (0 and
    // 1) from the filters bar (3), which keeps its own.
    frame_->framelessAutoMenu =
        frameless->AddFramelessBar(L"Auto menu", 3001, 1, Dravik::UI::kViewTypesAll, 0);
    frame_->framelessView = frameless->AddFramelessBar(L"View", 3002, 2, Dravik::UI::kViewTypesAll, 1);
    frame_->drawingView = frameless->AddFramelessBar(L"Drawing view", 3004, 8, Dravik::UI::kViewTypesAll, 1);
    Dravik::UI::FramelessToolBar* filters =
        frameless->AddFramelessBar(L"Filters", 3003, 4, Dravik::UI::kViewTypesAll, 3);
    // Two document windows, each with a kernel view hosting bars; the second is active.
    std::vector<HostingView*> views;
    for (int i = 0; i < 2; ++i) {
        CMDIChildWnd* child = addChild();
        auto* view = new HostingView;
        ASSERT_TRUE(view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), child,
                                 AFX_IDW_PANE_FIRST));
        views.push_back(view);
        // Each child is activated in turn, so the second one ends up active.
        frame_->MDIActivate(child);
    }

    struct Case {
        CSize frameIcons;
        SIZE appIcons;
        bool framelessLarge;
        CSize barIcons; // the auto-menu bars' large or normal size
    };
    // The auto-menu bars take the application's icon size when it is square (24x24 over a frame at
    // 16x16) and the frame's size when it is not (32x24 gives 24x24). Of these cases only 32x32
    // turns on large icons for the frameless bars and the hosted bars.
    const Case cases[] = {
        {{16, 16}, {16, 16}, false, {16, 16}},
        {{16, 16}, {24, 24}, false, {24, 24}},
        {{32, 32}, {32, 32}, true, {32, 32}},
        {{24, 24}, {32, 24}, false, {24, 24}},
    };
    CXTPCommandBarsOptions* frameOptions = frame_->GetCommandBars()->GetCommandBarsOptions();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.appIcons.cx) + "x" + ::testing::PrintToString(c.appIcons.cy));
        frameOptions->szIcons = c.frameIcons;
        // Screen tips are flipped in every case, so the hosted bars are checked against both
        // values and not just a default.
        frameOptions->bToolBarScreenTips = !frameOptions->bToolBarScreenTips;
        app_->iconSize = c.appIcons;
        frame_->ApplyCommandBarOptions(false);
        EXPECT_EQ(frameless->GetCommandBarsOptions()->bLargeIcons, c.framelessLarge);
        for (HostingView* view : views) {
            const CXTPCommandBarsOptions* hosted = view->bars->GetCommandBarsOptions();
            // Both views get the frame's options, not only the active one.
            EXPECT_EQ(hosted->szIcons, c.frameIcons);
            EXPECT_EQ(hosted->bLargeIcons, c.framelessLarge);
            EXPECT_EQ(hosted->bToolBarScreenTips, frameOptions->bToolBarScreenTips);
        }
        for (Dravik::UI::FramelessToolBar* bar :
             {frame_->framelessAutoMenu, frame_->framelessView, frame_->drawingView})
            EXPECT_EQ(bar->GetIconSize(), c.barIcons) << pal::text::toUtf8(bar->GetTitle().GetString());
        // 0x0 shows that the filters bar never received a size from ApplyCommandBarOptions.
        EXPECT_EQ(filters->GetIconSize(), CSize(0, 0)) << "the filters keep the frameless bars' own size";
    }
}

} // namespace
