// The main frame's screens and modes, and the pane windows that move between frames, on the null
// display.
#include "frame/MainFrame.h"

#include "frame/CommandBars.h"
#include "frame/FrameState.h"

#include "DVDiagnostics/test/hooks.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/test/hooks.h"
#include "DravikUI/AutoMenu.h"
#include "DravikUI/DockingPane.h"
#include "DravikUI/Ribbon.h"
#include "DravikUI/Windows.h"
#include "DravikUI/XML.h"
#include "XTToolkitPro.h"
#include "frame_fixtures.h"
#include "frame_sandbox.h"
#include "pal/test/pump.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/user_hooks.h"
#include "panels/StatusLine.h"
#include "ribbon/FrameToolsApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

namespace {

using frame_test::fixture;
using frame_test::loadState;
namespace XML = Dravik::UI::XML;

// MFC's window and command-bar code expects one application object to exist before any frame is
// created.
CWinApp application(L"Dravik");

// Supplies the frame with its default tool bars and makes pane windows on demand, keyed by id.
// Each window is a child of the shared docking-pane dummy window, and the object keeps ownership
// of it. The destructor destroys any of these windows that are still alive.
class Application : public FrameToolsApplication, public MainFrameApplication {
public:
    ~Application() override {
        for (auto& [id, window] : windows_)
            if (::IsWindow(window->m_hWnd))
                window->DestroyWindow();
    }
    size_t GetMainFrameCount() const override { return UIModuleProxy::Instance().GetMainFrames().size(); }
    // The documents browser's window is id 1004. The layouts test finds it both as pane 1004 and
    // through existing(1004).
    CWnd* GetDrawMenuWindow(bool create) override { return window(1004, create); }
    CWnd* GetPropertiesWindow(bool create) override { return window(1007, create); }
    std::vector<DefaultToolBarRow> GetDefaultToolBars() override { return toolBars; }
    // Two default rows. The Draw bar's id, 1065, is the bar the screen-mode and fixed-bar tests
    // look at.
    std::vector<DefaultToolBarRow> toolBars{
        {L"Main", {}, 1000, true, 1, {57600, 57601, 57603}},
        {L"Draw", {}, 1065, true, 3, {1300, 1301, 1302}},
    };
    // Looks a window up without making it; nullptr when it was never made.
    CWnd* existing(int id) const {
        const auto it = windows_.find(id);
        return it == windows_.end() ? nullptr : it->second.get();
    }

private:
    CWnd* window(int id, bool create) {
        // operator[] leaves an empty slot for an id even when create is false. existing() then
        // still reports nullptr for that id.
        auto& slot = windows_[id];
        if (!slot && create) {
            // The dummy parent is fetched once, on the first window made, and shared by all later
            // ones.
            if (!parent_)
                parent_ = Dravik::UI::GetDockingPaneDummyWindow(true);
            slot = std::make_unique<Dravik::UI::DockingPaneChildWindow>();
            slot->Create(nullptr, L"", WS_CHILD, CRect(0, 0, 10, 10), parent_.get(), static_cast<UINT>(id));
        }
        return slot.get();
    }
    std::shared_ptr<CWnd> parent_;
    std::map<int, std::unique_ptr<CWnd>> windows_;
};

// A frame whose layouts cannot be saved.
class FrameWithoutLayoutNodes : public CMainFrame {
protected:
    // With no layout node to save into, every screen switch that has to keep the current layout
    // fails.
    std::shared_ptr<XML::Document> MakeLayoutNode(const wchar_t*) override { return nullptr; }
};

// A frame that counts the layouts it really makes (a locked layout makes none).
class LayoutCountingFrame : public CMainFrame {
public:
    // Only layouts of a shown frame whose layout is not locked are counted, because a locked or
    // hidden frame's RecalcLayout lays nothing out.
    void RecalcLayout(BOOL notify = TRUE) override {
        if (IsShown() && !IsLayoutLocked())
            ++layouts;
        CMainFrame::RecalcLayout(notify);
    }
    int layouts = 0;
};

class FrameLayoutTest : public frame_test::FrameSandbox<Application> {
protected:
    // Returns nullptr when the frame cannot be created from main_frame.xml, and callers assert on
    // it. Otherwise the frame is shown for the first time and its messages are pumped before it is
    // returned.
    CMainFrame* make() {
        CMainFrame* frame = CMainFrame::Create(*loadState("main_frame.xml"), true, true);
        if (frame != nullptr) {
            frame->ShowFirstTime();
            pal::test::pump();
        }
        return frame;
    }
};

struct Bars {
    // Whether the menu bar, system panel, tabbed main bar, Draw bar (1065), pane 1004, status line
    // and frame caption are shown.
    bool menu, panel, tabbed, draw, panes, status, caption;
    bool operator==(const Bars&) const = default;
};

void PrintTo(const Bars& b, std::ostream* os) {
    *os << "{menu " << b.menu << ", panel " << b.panel << ", tabbed " << b.tabbed << ", draw " << b.draw
        << ", panes " << b.panes << ", status " << b.status << ", caption " << b.caption << "}";
}

// In ribbon mode the ribbon draws the caption itself: the frame's own caption is the ribbon's
// affair there and is not compared.
Bars barsOf(CMainFrame& frame) {
    CXTPCommandBars* bars = frame.GetCommandBars();
    auto visible = [](CXTPToolBar* bar) { return bar != nullptr && bar->IsVisible() != FALSE; };
    CXTPDockingPane* pane = frame.GetPaneManager().FindPane(1004);
    // The menu is read from the ribbon command bars in both modes. The panes field is true only
    // when pane 1004 exists and is not closed, and the caption field is always false in ribbon
    // mode.
    return Bars{visible(frame.GetRibbonCommandBars()->GetMenuBar()),
                visible(frame.GetSystemPanelToolBar()),
                visible(frame.GetTabbedMainToolBar() ? frame.GetTabbedMainToolBar()->GetToolBar() : nullptr),
                visible(bars->GetToolBar(1065)),
                pane != nullptr && !pane->IsClosed(),
                frame.GetStatusLine()->IsWindowVisible() != FALSE,
                frame.IsRibbonMode() ? false : (frame.GetStyle() & WS_CAPTION) != 0};
}

CRect windowRect(CMainFrame& frame) {
    CRect rect;
    // The call names CWnd's version explicitly, so the rectangle comes straight from the window.
    frame.CWnd::GetWindowRect(&rect);
    return rect;
}

// Every move of the screen modes, in ribbon and classic mode. The first full screen keeps the
// menu (and outside ribbon mode the system panel and the tabbed bar) whichever mode it comes
// from; a later one comes back as it was left.
TEST_F(FrameLayoutTest, ScreenModesHideWhatTheirModeHidesAndBringBackWhatTheyLeft) {
    // The ribbon and classic members are the bars expected in each mode after switching to mode.
    // The workbook member is whether the frame should then be in workbook mode, which is true only
    // in clean screen because workbook mode is switched off beforehand.
    struct Step {
        int mode;
        Bars classic, ribbon;
        bool workbook;
    };
    const Bars windowed{true, true, true, true, true, true, true};
    const Bars windowedRibbon{true, false, false, true, true, true, false};
    const Bars clean{false, false, false, false, false, false, false};
    // Modes run 0 windowed, 1 full screen and 2 clean screen. The sequence goes clean → full →
    // windowed → clean → windowed → full, which covers each move once from a windowed start.
    const Step steps[] = {
        // From clean screen to a first full screen: the kept bars show again.
        {2, clean, clean, true},
        {1,
         {true, true, true, false, false, false, false},
         {true, false, false, false, false, false, false},
         false},
        {0, windowed, windowedRibbon, false},
        {2, clean, clean, true},
        {0, windowed, windowedRibbon, false},
        // Full screen left with the drawing bar shown by hand comes back so.
        {1,
         {true, true, true, false, false, false, false},
         {true, false, false, false, false, false, false},
         false},
    };
    for (const bool ribbon : {false, true}) {
        SCOPED_TRACE(ribbon ? "ribbon mode" : "classic mode");
        CMainFrame* frame = make();
        ASSERT_NE(frame, nullptr);
        // Workbook mode is switched off before the normal rectangle is taken, so every step starts
        // from the same windowed state.
        frame->SetRibbonMode(ribbon);
        frame->GetPaneManager().ShowPane(1004, FALSE);
        frame->SetWorkbookMode(false);
        const CRect normal = windowRect(*frame);
        for (const Step& step : steps) {
            SCOPED_TRACE("to screen mode " + std::to_string(step.mode));
            ASSERT_TRUE(frame->SetScreenMode(step.mode));
            pal::test::pump();
            EXPECT_EQ(frame->GetScreenMode(), step.mode);
            EXPECT_EQ(barsOf(*frame), ribbon ? step.ribbon : step.classic);
            EXPECT_EQ(frame->IsWorkbookMode(), step.workbook) << "clean screen restores the workbook state";
            // Both full and clean screen cover 1920 by 1080; going back to windowed restores the
            // exact rectangle from before.
            EXPECT_EQ(windowRect(*frame), step.mode == 0 ? normal : CRect(0, 0, 1920, 1080));
            if (frame->GetTabClient() != nullptr && frame->GetTabClient()->IsAttached()) {
                // Document tabs are hidden only in clean screen, and only checked when a tab
                // client is attached.
                EXPECT_EQ(frame->GetTabClient()->AreTabsHidden(), step.mode == 2);
            }
        }
        // The second full screen: the drawing bar shown while it lasted comes back with it.
        frame->GetCommandBars()->GetToolBar(1065)->SetVisible(TRUE);
        ASSERT_TRUE(frame->SetScreenMode(0));
        ASSERT_TRUE(frame->SetScreenMode(1));
        EXPECT_TRUE(barsOf(*frame).draw);
        ASSERT_TRUE(frame->SetScreenMode(0));
        frame->DestroyWindow();
        pal::test::pump();
    }
}

TEST_F(FrameLayoutTest, WhatCannotBeSwitchedChangesNothing) {
    CMainFrame* frame = make();
    ASSERT_NE(frame, nullptr);
    const Bars before = barsOf(*frame);
    // Only modes 0 to 2 exist. Anything else is refused and the frame stays in mode 0.
    for (const int mode : {-1, 3, 100}) {
        EXPECT_FALSE(frame->SetScreenMode(mode)) << mode;
        EXPECT_EQ(frame->GetScreenMode(), 0);
    }
    EXPECT_TRUE(frame->SetScreenMode(0)) << "the current mode is no switch";
    EXPECT_EQ(barsOf(*frame), before);

    // A layout that cannot be kept cancels the switch.
    auto* stuck = new FrameWithoutLayoutNodes;
    ASSERT_TRUE(stuck->CFrameWnd::Create(nullptr, L"", CMainFrame::kStyle));
    stuck->ApplyState(*loadState("main_frame.xml"), true, true);
    stuck->ShowFirstTime();
    pal::test::pump();
    const Bars stuckBefore = barsOf(*stuck);
    const CRect rect = windowRect(*stuck);
    for (const int mode : {1, 2}) {
        EXPECT_FALSE(stuck->SetScreenMode(mode)) << mode;
        EXPECT_EQ(stuck->GetScreenMode(), 0);
        EXPECT_EQ(barsOf(*stuck), stuckBefore);
        EXPECT_EQ(windowRect(*stuck), rect);
    }
}

// The analysis part of the ribbon shows the elements of the analysis ribbon in use; elements of
// every analysis ribbon, and the same ids outside the part, are left as they are.
TEST_F(FrameLayoutTest, TheAnalysisRibbonSwitchesBetweenItsTwoModes) {
    struct Case {
        int mode;
        bool force, result;
        int after;
    };
    // Only 1 and 2 are analysis modes. Switching to the mode already in use returns false unless
    // forced, and forced calls with 0 or 3 still fail. Traced: the frame starts at 1, so (1, not
    // forced) is false; (2) is true; (2) again is false; (2, forced) is true.
    const Case cases[] = {
        {1, false, false, 1}, // a new frame starts at 1
        {2, false, true, 2},  {2, false, false, 2}, {2, true, true, 2},    {1, true, true, 1},
        {0, true, false, 1},  {3, true, false, 1},  {-1, false, false, 1},
    };
    CMainFrame* frame = make();
    ASSERT_NE(frame, nullptr);
    CXTPRibbonBar* ribbon = frame->GetRibbonBar();
    ASSERT_NE(ribbon, nullptr);
    auto* analysis = dynamic_cast<Dravik::UI::RibbonTab*>(ribbon->AddTab(L"Analysis"));
    auto* other = dynamic_cast<Dravik::UI::RibbonTab*>(ribbon->AddTab(L"Other"));
    ASSERT_TRUE(analysis != nullptr && other != nullptr);
    // This GUID on a tab marks the tab as the analysis part. The Other tab carries none, so its
    // group with analysis id 2 is never filtered.
    analysis->SetGUIDs({L"{034C0869-5691-4818-AF01-454EEB76F27E}"});
    auto group = [](Dravik::UI::RibbonTab* tab, const wchar_t* caption, int analysisId) {
        auto* made = dynamic_cast<Dravik::UI::RibbonGroup*>(tab->AddGroup(caption));
        made->SetAnalysisId(analysisId);
        return made;
    };
    Dravik::UI::RibbonGroup* strength = group(analysis, L"Strength", 1);
    Dravik::UI::RibbonGroup* motion = group(analysis, L"Motion", 2);
    // Analysis id 0 marks an element of every analysis ribbon. It is hidden first so the test can
    // show a switch leaves that hidden state alone.
    Dravik::UI::RibbonGroup* common = group(analysis, L"Mesh", 0);
    Dravik::UI::RibbonGroup* outside = group(other, L"Elsewhere", 2);
    common->SetVisible(FALSE);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.force ? " forced" : ""));
        EXPECT_EQ(frame->SetAnalysisMode(c.mode, c.force), c.result);
        EXPECT_EQ(frame->GetAnalysisMode(), c.after);
        if (c.result) {
            // Visibility is checked only after a switch that succeeded: id 1 shows in mode 1 and
            // id 2 in mode 2.
            EXPECT_EQ(strength->IsVisible() != FALSE, c.after == 1);
            EXPECT_EQ(motion->IsVisible() != FALSE, c.after == 2);
        }
        EXPECT_FALSE(common->IsVisible()) << "an element of every analysis ribbon keeps its state";
        EXPECT_TRUE(outside->IsVisible()) << "outside the analysis part nothing is filtered";
    }
    // A state the frame takes switches the ribbon's analysis part as the frame's own switch does.
    std::shared_ptr<MainFrameState> state = loadState("main_frame.xml");
    // Without a ribbon definition in the state, ApplyState keeps the existing tabs. Only the
    // state's analysis mode 2 is applied to them.
    state->ribbonBar.reset();
    state->analysisMode = 2;
    frame->ApplyState(*state, false, false);
    EXPECT_EQ(frame->GetAnalysisMode(), 2);
    EXPECT_FALSE(strength->IsVisible());
    EXPECT_TRUE(motion->IsVisible()) << "the state's analysis ribbon";
}

// Outside ribbon mode the classic auto menu shows as the frame's setting says, and the fixed
// bars take part in the layout: a person may close them and finds them in the bars' menu.
TEST_F(FrameLayoutTest, RibbonModeDecidesTheClassicAutoMenuAndWhetherTheFixedBarsTakePart) {
    struct Case {
        bool ribbon, showClassicAutoMenu, autoMenuShown;
    };
    // The classic auto menu shows only outside ribbon mode and only when the state asks for it; in
    // ribbon mode the setting does not matter.
    const Case cases[] = {
        {false, true, true},
        {false, false, false},
        {true, true, false},
        {true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ribbon ? "ribbon" : "classic") +
                     (c.showClassicAutoMenu ? ", auto menu wanted" : ", auto menu not wanted"));
        std::shared_ptr<MainFrameState> state = loadState("main_frame.xml");
        state->showClassicAutoMenu = c.showClassicAutoMenu;
        CMainFrame* frame = CMainFrame::Create(*state, true, true);
        ASSERT_NE(frame, nullptr);
        frame->ShowFirstTime();
        frame->SetRibbonMode(c.ribbon);
        pal::test::pump();
        ASSERT_NE(frame->GetAutoMenuToolBar(), nullptr);
        EXPECT_EQ(frame->GetAutoMenuToolBar()->IsVisible() != FALSE, c.autoMenuShown);
        // Right-click bar lists are enabled on both the frame's command bars and the auto menu's
        // command bars only outside ribbon mode.
        for (CXTPCommandBars* owner : {frame->GetCommandBars(), frame->GetAutoMenuCommandBars()}) {
            auto* bars = dynamic_cast<CDVCommandBars*>(owner);
            ASSERT_NE(bars, nullptr);
            EXPECT_EQ(bars->IsToolBarContextMenuEnabled(), !c.ribbon) << "a right click lists the bars";
        }
        // The system panel, the tabbed main bar and the remembered Draw bar can be closed and
        // carry a context menu only outside ribbon mode.
        CXTPToolBar* fixed[] = {frame->GetSystemPanelToolBar(), frame->GetTabbedMainToolBar()->GetToolBar(),
                                frame->GetRememberedToolBar(1065)};
        for (CXTPToolBar* bar : fixed) {
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->IsCloseable() != FALSE, !c.ribbon) << bar->GetBarID();
            EXPECT_EQ(bar->IsContextMenuPresent() != FALSE, !c.ribbon) << bar->GetBarID();
        }
        frame->DestroyWindow();
        pal::test::pump();
    }
}

// Leaving and taking the workbook mode lays the frame out once, when everything has moved.
TEST_F(FrameLayoutTest, AWorkbookSwitchLaysTheFrameOutOnce) {
    auto* frame = new LayoutCountingFrame;
    ASSERT_TRUE(frame->CFrameWnd::Create(nullptr, L"", CMainFrame::kStyle));
    frame->ApplyState(*loadState("main_frame.xml"), true, true);
    frame->ShowFirstTime();
    pal::test::pump();
    // The first switch goes to the opposite of the current workbook state and the second comes
    // back to it. Each switch must lay the frame out exactly once.
    for (const bool on : {!frame->IsWorkbookMode(), frame->IsWorkbookMode()}) {
        SCOPED_TRACE(on ? "into the workbook" : "out of the workbook");
        frame->layouts = 0;
        frame->SetWorkbookMode(on);
        EXPECT_EQ(frame->IsWorkbookMode(), on);
        EXPECT_EQ(frame->layouts, 1);
    }
    frame->DestroyWindow();
    pal::test::pump();
}

// The Application owns one window per pane id, and only the application's active main frame may
// take it. While the first frame is active, the second's attach leaves the window where it is.
// Once the second is active, its attach moves the window and leaves the first pane with no child.
TEST_F(FrameLayoutTest, APaneShownInASecondFrameTakesTheOneWindowFromTheFirst) {
    CMainFrame* first = make();
    ASSERT_NE(first, nullptr);
    CWnd* draw = app->existing(1004);
    ASSERT_NE(draw, nullptr) << "the first frame's documents browser made the window";
    CXTPDockingPane* firstPane = first->GetPaneManager().FindPane(1004);
    ASSERT_NE(firstPane, nullptr);
    EXPECT_EQ(firstPane->GetChildHwnd(), draw->m_hWnd);

    CMainFrame* second = first->Clone();
    ASSERT_NE(second, nullptr);
    second->ShowFirstTime();
    CXTPDockingPane* secondPane = second->GetPaneManager().FindPane(1004);
    ASSERT_NE(secondPane, nullptr);
    // Only the application's main frame takes pane windows.
    UIModuleProxy::Instance().MakeActiveMainFrame(first);
    first->AttachPaneWindow(firstPane);
    ASSERT_EQ(firstPane->GetChildHwnd(), draw->m_hWnd) << "the first frame took its window back";
    second->AttachPaneWindow(secondPane);
    EXPECT_EQ(firstPane->GetChildHwnd(), draw->m_hWnd);

    UIModuleProxy::Instance().MakeActiveMainFrame(second);
    second->AttachPaneWindow(secondPane);
    EXPECT_EQ(secondPane->GetChildHwnd(), draw->m_hWnd);
    EXPECT_EQ(firstPane->GetChildHwnd(), nullptr) << "the window left the first frame's pane";

    // A window no frame holds yet goes straight into the pane.
    CXTPDockingPane* properties = second->GetPaneManager().FindPane(1007);
    if (properties == nullptr)
        properties = Dravik::UI::CreateDockingPane(&second->GetPaneManager(), 1007, L"Properties",
                                                   CRect(0, 0, 200, 200), xtpPaneDockLeft, nullptr);
    ASSERT_NE(properties, nullptr);
    second->AttachPaneWindow(properties);
    ASSERT_NE(app->existing(1007), nullptr);
    EXPECT_EQ(properties->GetChildHwnd(), app->existing(1007)->m_hWnd);
}

} // namespace
