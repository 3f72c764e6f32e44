/*
 * Drives CFrameToolsEngine through the EngineFrame and PaneApplication test doubles inside a
 * sandboxed Windows session. Each test builds an application that offers a set of pane IDs and
 * toolbar rows, creates one or more frames, pumps messages, and then checks the panes, toolbars,
 * shortcuts, saved state, message strings and typed command codes. The FrameToolsEngineTest base
 * holds the application and the frames for the whole test. TearDown destroys leftover frame
 * windows before dropping the application and restoring the edition code, the monitors and the
 * kernel state. A test that needs toolbar rows must call makeApplication before makeFrame, because
 * makeFrame builds an application only when none exists yet.
 */
#include "frame_tools_fixture.h"

#include "ribbon/ApplicationMode.h"
#include "ribbon/FrameToolsEngine.h"

#include "DVDiagnostics/test/hooks.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/Commands.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/HiddenErrors.h"
#include "DravikKernel/ModuleProxies.h"
#include "DravikKernel/test/hooks.h"
#include "DravikUI/AutoMenu.h"
#include "XTToolkitPro.h"
#include "pal/test/pump.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"
#include "pal/text.h"
#include "panels/ManipPanel.h"
#include "panels/StatusLine.h"
#include "panels/SysPanelToolbar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

using dvribbon::test::EngineFrame;
using dvribbon::test::PaneApplication;

// Every pane the engine knows.
const std::set<int> kAllPanes = {1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014,
                                 1015, 1017, 1019, 1020, 1021, 1022, 1023, 1025, 1027, 1028, 1029, 1030,
                                 1031, 1032, 1033, 1034, 1035, 1036, 1038, 1039, 1040, 1041};

// Holds one application and the frames made for it; frames_ keeps raw pointers it does not own, so
// entries must leave the list before their window is destroyed.
class FrameToolsEngineTest : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        dvkernel::test::reset();
        // Pins the monitor layout to a single 1920x1080 screen so the pixel comparisons in the
        // layout tests give the same result on any machine.
        pal::test::setMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 96}});
    }
    void TearDown() override {
        // Only windows that still exist are destroyed, so a frame whose window already went away
        // is skipped.
        for (EngineFrame* frame : frames_)
            if (::IsWindow(frame->m_hWnd))
                frame->DestroyWindow();
        // Lets the destruction messages run while the application still exists; app_ is reset only
        // after this.
        pal::test::pump();
        frames_.clear();
        app_.reset();
        // Tests that set an edition mode leave it set, so it is put back to 0 for the next test.
        SetFixedEditionCode(0);
        pal::test::resetMonitors();
        dvkernel::test::reset();
        SandboxTest::TearDown();
    }
    // Replaces any earlier application, so call it before makeFrame when the test needs its own
    // toolbar rows.
    PaneApplication* makeApplication(std::set<int> panes) {
        app_ = std::make_unique<PaneApplication>(std::move(panes));
        return app_.get();
    }
    // The panes argument is used only when no application exists yet. frameCount is written to the
    // application on every call, so makeFrame(kAllPanes, 2) builds a frame that counts as the
    // second one.
    EngineFrame* makeFrame(std::set<int> panes, size_t frameCount = 1) {
        if (!app_)
            makeApplication(std::move(panes));
        app_->frames = frameCount;
        auto* frame = new EngineFrame;
        // The window is 1200 by 740 and visible, which the layout tests rely on to get non-empty
        // pane rectangles.
        frame->Create(nullptr, L"Dravik", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 1220, 760));
        frames_.push_back(frame);
        // Layout and pumping finish before the frame is handed back, so tests can read positions
        // right away.
        frame->RecalcLayout();
        pal::test::pump();
        return frame;
    }
    // A frame deletes itself with its window.
    void destroyFrame(EngineFrame* frame) {
        // The frame leaves the list before its window goes, so TearDown never touches the deleted
        // object; the pointer is invalid after this call.
        frames_.erase(std::find(frames_.begin(), frames_.end(), frame));
        frame->DestroyWindow();
        pal::test::pump();
    }
    // Collects the IDs of every pane that is not closed, in sorted order, so results compare
    // directly against a std::set literal.
    static std::set<int> openPanes(EngineFrame* frame) {
        std::set<int> open;
        for (CXTPDockingPane* pane : frame->panes.GetPaneList())
            if (!pane->IsClosed())
                open.insert(pane->GetID());
        return open;
    }
    std::unique_ptr<PaneApplication> app_;
    std::vector<EngineFrame*> frames_;
};

TEST_F(FrameToolsEngineTest, TheFirstFrameOpensItsWorkingPanesByModeWithTheDocumentsBrowserSelected) {
    struct Case {
        std::uint32_t mode;
        std::set<int> open;
    };
    // Going from mode 0 to 128 drops 1017, and mode 256 also drops 1006; every other pane is made
    // but stays closed.
    const Case cases[] = {
        {0, {1004, 1006, 1007, 1017, 1022}},
        {128, {1004, 1006, 1007, 1022}},
        {256, {1004, 1007, 1022}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The edition is set before the frame is built, because the pane set is chosen while the
        // frame is created.
        SetFixedEditionCode(c.mode);
        // The application is made only in the first pass, and later passes reuse it with one
        // frame, so each pass builds a fresh first frame.
        EngineFrame* frame = makeFrame(kAllPanes);
        ASSERT_TRUE(frame->created);
        EXPECT_EQ(frame->panes.GetPaneList().size(), kAllPanes.size());
        EXPECT_EQ(openPanes(frame), c.open);
        EXPECT_TRUE(frame->panes.FindPane(1004)->IsSelected());
        // The group below the left one shows its first open pane.
        if (c.open.count(1017) != 0) {
            EXPECT_TRUE(frame->panes.FindPane(1017)->IsSelected());
        }
        ASSERT_NE(frame->GetManipPanel(1), nullptr);
        EXPECT_EQ(frame->GetManipPanel(2)->GetPanelNumber(), 2);
        // Destroyed so that the next case builds a new first frame under its own mode.
        destroyFrame(frame);
    }
}

TEST_F(FrameToolsEngineTest, ASecondFrameStartsWithEveryPaneClosed) {
    // A frame count of 2 makes this frame a later one: every pane is still made, but none is
    // opened.
    EngineFrame* frame = makeFrame(kAllPanes, 2);
    ASSERT_TRUE(frame->created);
    EXPECT_EQ(frame->panes.GetPaneList().size(), kAllPanes.size());
    EXPECT_TRUE(openPanes(frame).empty());
}

TEST_F(FrameToolsEngineTest, PanesTheApplicationDoesNotOfferAreNotMadeAndTheirCommandsFindNothing) {
    // The application offers only 1004 and 1007, so only those two panes exist.
    EngineFrame* frame = makeFrame({1004, 1007});
    ASSERT_TRUE(frame->created);
    EXPECT_EQ(frame->panes.GetPaneList().size(), 2u);
    EXPECT_EQ(frame->FindPaneByCommand(783), frame->panes.FindPane(1004));
    // 785 belongs to a pane that is not offered, so the lookup finds nothing instead of failing.
    EXPECT_EQ(frame->FindPaneByCommand(785), nullptr);
    // The properties pane shows the frame's placeholder.
    EXPECT_EQ(frame->panes.FindPane(1007)->GetChildHwnd(),
              frame->GetPropertiesWindowPlaceholder(false)->m_hWnd);
}

TEST_F(FrameToolsEngineTest, WithoutEarlierLeftPanesTheQualityPaneDocksRightAndLaterLeftPanesJoinIt) {
    // 1032 is the first left pane in this set, so it docks right, 1036 and 1041 share its
    // container, and 1023 goes elsewhere.
    EngineFrame* frame = makeFrame({1032, 1036, 1041, 1023});
    ASSERT_TRUE(frame->created);
    CXTPDockingPane* quality = frame->panes.FindPane(1032);
    for (const int id : {1036, 1041})
        EXPECT_EQ(frame->panes.FindPane(id)->GetContainer(), quality->GetContainer()) << id;
    EXPECT_NE(frame->panes.FindPane(1023)->GetContainer(), quality->GetContainer());
    // Opens the quality pane so that its window gets a real rectangle to measure.
    frame->panes.ShowPane(1032, FALSE);
    pal::test::pump();
    frame->RecalcLayout();
    pal::test::pump();
    CRect frameRect;
    frame->GetWindowRect(&frameRect);
    const CRect paneRect = quality->GetPaneWindowRect();
    EXPECT_FALSE(paneRect.IsRectEmpty());
    // The frame spans x 20 to 1220, so the pane's left edge must lie past 620 to count as docked
    // right.
    EXPECT_GT(paneRect.left, frameRect.CenterPoint().x);
}

TEST_F(FrameToolsEngineTest, PaneToggleCommandsFindTheirPanes) {
    EngineFrame* frame = makeFrame(kAllPanes);
    struct Case {
        UINT command;
        int pane; // 0: none
    };
    // A 0 pane means the command finds nothing: 781 and 827 fall outside the mapped range, 800,
    // 805 and 810 are gaps inside it, and 1004 is a pane ID, not a command.
    const Case cases[] = {{781, 0},    {782, 1003}, {783, 1004}, {786, 1017}, {791, 1015}, {799, 1028},
                          {800, 0},    {805, 0},    {810, 0},    {811, 1007}, {814, 1019}, {818, 1032},
                          {823, 1038}, {826, 1041}, {827, 0},    {1004, 0},   {0, 0}};
    for (const Case& c : cases) {
        CXTPDockingPane* pane = frame->FindPaneByCommand(c.command);
        EXPECT_EQ(pane ? pane->GetID() : 0, c.pane) << c.command;
    }
    // An engine with no frame has no panes to search and returns null.
    CFrameToolsEngine detached;
    EXPECT_EQ(detached.FindPaneByCommand(783), nullptr);
}

TEST_F(FrameToolsEngineTest, StateDataListsTheModuleKeysByFlags) {
    CFrameToolsEngine engine;
    const std::wstring section = engine.GetCurrentSection();
    struct Case {
        unsigned flags;
        bool has2D, has3D;
    };
    // Bit 1 lists both module keys, bit 2 only 2D, bits 4 and 8 only 3D, and bit 16 neither; the
    // three fixed keys come first in every case.
    const Case cases[] = {{0, false, false}, {1, true, true},  {2, true, false},
                          {4, false, true},  {8, false, true}, {16, false, false}};
    for (const Case& c : cases) {
        std::vector<std::wstring> keys;
        // keys starts empty in each case, so the comparison also shows the engine adds nothing
        // beyond the expected entries, in that order.
        engine.GetStateData(c.flags, keys);
        std::vector<std::wstring> expected = {section + L"\\Hidden Errors", section + L"\\PagesTabCtrl",
                                              section + L"\\ExpandedDialog"};
        if (c.has2D)
            expected.push_back(section + L"\\2D");
        if (c.has3D)
            expected.push_back(section + L"\\3D");
        EXPECT_EQ(keys, expected) << c.flags;
    }
    EXPECT_EQ(engine.GetVersion(), 1u);
}

// Tabs that the engine gives Ctrl+1, Ctrl+2 and Ctrl+3, and one it leaves alone.
constexpr GUID kCtrl1Tab = {0x2557C777, 0x3AA3, 0x4DE3, {0x9C, 0x16, 0x10, 0x8D, 0x2E, 0x13, 0xBB, 0x03}};
constexpr GUID kCtrl2Tab = {0xD773CF70, 0x44FC, 0x4055, {0xAC, 0xC1, 0xFA, 0x1A, 0xB0, 0xFD, 0xB9, 0x5A}};
constexpr GUID kCtrl3Tab = {0x84452293, 0x56D2, 0x4E91, {0xBF, 0x71, 0xBD, 0xD2, 0xEE, 0xD1, 0xB4, 0xD5}};
constexpr GUID kOtherTab = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

// Each row gives a title, a tab GUID, a bar ID, a visible flag, a kind and its button IDs, where 0
// is a separator. Kind-1 rows have bar ID 0 and become tabs, kinds 2 to 5 place a bar on an edge,
// kind 6 places it beside the bar before it, and kind 9 leaves it undocked.
std::vector<DefaultToolBarRow> defaultToolBars() {
    return {
        {L"Drawing", kCtrl2Tab, 0, true, 1, {1075, 0, 1101, 1102, 1103}},
        {L"Views", kOtherTab, 0, true, 1, {1075, 0, 1201}},
        {L"Standard", {}, 1065, true, 2, {1001, 1002, 0, 1003}},
        {L"Edit", {}, 1070, true, 3, {1301, 1302}},
        {L"Selection", {}, 1063, false, 4, {1401}},
        {L"Snaps", {}, 1071, true, 5, {1501, 1502}},
        {L"Layers", {}, 1080, true, 6, {1601, 0, 1602}},
        {L"Hidden", {}, 1090, false, 9, {1701}},
        {L"Model", kCtrl1Tab, 0, true, 1, {1075, 0, 1801}},
        {L"Sheets", kCtrl3Tab, 0, true, 1, {1075, 0, 1901}},
    };
}

TEST_F(FrameToolsEngineTest, TheDefaultToolBarsGoWhereTheirKindSays) {
    // The rows are set before any frame exists because the frame reads them while it is created.
    makeApplication(kAllPanes)->toolBars = defaultToolBars();
    // The application already exists, so the empty pane set is ignored and all panes are offered.
    EngineFrame* frame = makeFrame({});
    ASSERT_TRUE(frame->created);
    CXTPCommandBars* bars = frame->GetCommandBars();
    struct Case {
        UINT barId;
        XTPBarPosition position;
        bool visible;
        int buttons; // separators start groups, they are no controls
    };
    // Button counts leave out separators: Standard lists 1001, 1002, 0, 1003 and so has 3
    // controls.
    const Case cases[] = {
        {1065, xtpBarTop, true, 3},    {1070, xtpBarLeft, true, 2},   {1063, xtpBarRight, false, 1},
        {1071, xtpBarBottom, true, 2}, {1080, xtpBarBottom, true, 2}, {1090, xtpBarNone, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barId);
        CXTPToolBar* bar = bars->GetToolBar(c.barId);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetPosition(), c.position);
        EXPECT_EQ(bar->IsVisible() != FALSE, c.visible);
        EXPECT_EQ(bar->GetControls()->GetCount(), c.buttons);
    }
    // Bars of kinds 2 to 5 are remembered by ID, while the kind-6 Layers bar is not.
    for (const UINT remembered : {1063u, 1065u, 1070u, 1071u})
        EXPECT_EQ(frame->GetRememberedToolBar(remembered), bars->GetToolBar(remembered)) << remembered;
    EXPECT_EQ(frame->GetRememberedToolBar(1080), nullptr);

    // Every kind-1 row is a tab of the one tabbed bar; each key goes to its tab once that exists.
    ASSERT_NE(frame->tabbedBar, nullptr);
    EXPECT_EQ(frame->GetTabbedMainToolBar(), frame->tabbedBar.get());
    EXPECT_EQ(frame->tabbedBar->GetToolBar()->GetBarID(), CFrameToolsEngine::kTabbedMainToolBarId);
    // Tabs follow the row order; only the three rows with known GUIDs get a key, and Views gets
    // none.
    EXPECT_EQ(frame->tabbedBar->tabs, (std::vector<std::wstring>{L"Drawing", L"Views", L"Model", L"Sheets"}));
    EXPECT_EQ(frame->tabbedBar->keys, (std::vector<std::pair<std::wstring, WORD>>{
                                          {L"Drawing", '2'}, {L"Model", '1'}, {L"Sheets", '3'}}));

    // Kind 6 stands right of the last visible bar before it (here the bottom one), on its row.
    CRect snaps, layers;
    bars->GetToolBar(1071)->GetWindowRect(&snaps);
    bars->GetToolBar(1080)->GetWindowRect(&layers);
    // Layers starts at or past the right edge of Snaps, on the same top line.
    EXPECT_GE(layers.left, snaps.right);
    EXPECT_EQ(layers.top, snaps.top);

    CXTPToolBar* systemPanel = frame->GetSystemPanelToolBar();
    ASSERT_NE(systemPanel, nullptr);
    EXPECT_EQ(systemPanel->GetBarID(), CFrameToolsEngine::kSystemPanelToolBarId);
    // In the default mode the system panel bar is shown; mode 256 hides it, as a later test
    // checks.
    EXPECT_TRUE(systemPanel->IsVisible());
}

TEST_F(FrameToolsEngineTest, TheAutoMenuBarStandsAtTheLeftAndTakesTheFramesOptions) {
    EngineFrame* frame = makeFrame({1004});
    ASSERT_NE(frame->GetAutoMenuToolBar(), nullptr);
    EXPECT_EQ(frame->GetAutoMenuToolBar()->GetPosition(), xtpBarLeft);
    EXPECT_EQ(frame->GetAutoMenuCommandBars()->GetSite(), frame);

    struct Case {
        CSize frameIcons;
        SIZE appIcons;
        CSize largeIcons;
        BOOL large;
    };
    // In the first case, a frame size of 16 and an application size of 24 give 24 large icons with
    // large on. In the second, 24 and 16 keep 24 but turn large off. In the last, 32x24 and 24
    // keep the frame's 32x24.
    const Case cases[] = {
        {{16, 16}, {24, 24}, {24, 24}, TRUE},
        {{24, 24}, {16, 16}, {24, 24}, FALSE},
        {{32, 32}, {32, 32}, {32, 32}, TRUE},
        {{32, 24}, {24, 24}, {32, 24}, TRUE},
    };
    CXTPCommandBarsOptions* frameOptions = frame->GetCommandBars()->GetCommandBarsOptions();
    CXTPCommandBarsOptions* autoMenu = frame->GetAutoMenuCommandBars()->GetCommandBarsOptions();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.frameIcons.cx) + "x" +
                     ::testing::PrintToString(c.frameIcons.cy));
        frameOptions->szIcons = c.frameIcons;
        // The flag is flipped in each case so the copy is checked with both values, not just one
        // that happens to match.
        frameOptions->bToolBarAccelTips = !frameOptions->bToolBarAccelTips;
        app_->iconSize = c.appIcons;
        // The auto-menu options must follow both the frame's options and the application's icon
        // size after this call.
        frame->ApplyCommandBarOptions(true);
        EXPECT_EQ(autoMenu->szIcons, c.frameIcons);
        EXPECT_EQ(autoMenu->szLargeIcons, c.largeIcons);
        EXPECT_EQ(autoMenu->bLargeIcons, c.large);
        EXPECT_EQ(autoMenu->bToolBarAccelTips, frameOptions->bToolBarAccelTips);
    }
}

TEST_F(FrameToolsEngineTest, TheFramelessToolBarsTakeTheMainBarsShortcuts) {
    EngineFrame* frame = makeFrame({1004});
    // The frameless bars must exist before shortcuts can be copied to them.
    ASSERT_TRUE(frame->InitFramelessToolBars());
    // Ctrl+N runs 1001 and Alt+F4 runs 1002; 1003 gets no key and must stay without one after the
    // copy.
    const ACCEL keys[] = {{FCONTROL | FVIRTKEY, 'N', 1001}, {FALT | FVIRTKEY, VK_F4, 1002}};
    frame->GetCommandBars()->GetShortcutManager()->SetAccelerators(keys, 2);
    frame->CopyShortcutsToFramelessToolBars();
    CXTPShortcutManager* frameless = frame->GetFramelessToolBars()->GetShortcutManager();
    for (const int command : {1001, 1002}) {
        CString main, copied;
        ASSERT_TRUE(frame->GetCommandBars()->GetShortcutManager()->FindDefaultAccelerator(command, main));
        ASSERT_TRUE(frameless->FindDefaultAccelerator(command, copied)) << command;
        EXPECT_EQ(copied, main);
    }
    CString none;
    EXPECT_FALSE(frameless->FindDefaultAccelerator(1003, none));
}

TEST_F(FrameToolsEngineTest, TheManipulatorEditionsReadTheKernelsManipulatorOptions) {
    for (const std::uint32_t mode : {0u, 16u, 128u, 256u, 512u}) {
        SCOPED_TRACE(mode);
        SetFixedEditionCode(mode);
        // The trace is cleared before each frame so that only calls made while building it are
        // counted.
        dvtrace::test::clear();
        EngineFrame* frame = makeFrame({1004});
        const auto calls = dvtrace::test::callsOf("DravikKernel");
        // The options are built exactly once in modes 128 and 512, and never in modes 0, 16 and
        // 256.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "CMainpulatorOptions::CMainpulatorOptions()"),
                  mode == 128 || mode == 512 ? 1 : 0);
        destroyFrame(frame);
    }
}

TEST_F(FrameToolsEngineTest, TheSystemPanelBarIsHiddenInMode256) {
    SetFixedEditionCode(256);
    EngineFrame* frame = makeFrame({1004});
    ASSERT_TRUE(frame->created);
    EXPECT_FALSE(frame->GetSystemPanelToolBar()->IsVisible());
}

TEST_F(FrameToolsEngineTest, TheSystemPanelBarKnowsItsControlsOnceItIsMade) {
    EngineFrame* frame = makeFrame({1004});
    ASSERT_TRUE(frame->created);
    auto* panel = dynamic_cast<CSysPanelToolbar*>(frame->GetSystemPanelToolBar());
    ASSERT_NE(panel, nullptr);
    // These controls are registered when the bar is made, before any definition asks for them.
    for (int id : {904, 907, 914, 2701})
        EXPECT_NE(panel->FindControlById(id), nullptr) << id;
    // The bar's definition asks for them by id, and gets the registered ones.
    XTP_COMMANDBARS_CREATECONTROL request;
    request.nID = 907;
    // A request for a registered ID is answered with that same control instead of a new one.
    ASSERT_TRUE(panel->OnCreateControl(request));
    EXPECT_EQ(request.pControl, panel->FindControlById(907));
    // The test drops the reference that came back in the request.
    request.pControl->InternalRelease();
}

TEST_F(FrameToolsEngineTest, WithoutItsTabbedBarTheFrameIsNotMadeAndNoTabIsAdded) {
    makeApplication({1004, 1007})->toolBars = defaultToolBars();
    auto* frame = new EngineFrame;
    // Makes the tabbed bar fail during Create, which must then fail the whole frame.
    frame->tabbedBarFails = true;
    // The frame is never added to frames_, because it goes away with its window and TearDown must
    // not touch it.
    EXPECT_FALSE(frame->Create(nullptr, L"Dravik", WS_OVERLAPPEDWINDOW, CRect(20, 20, 820, 620)));
    // Lets the failed window's destruction finish before another frame is made.
    pal::test::pump();
    // The failed frame is gone with its window; a frame made next works.
    app_->toolBars.clear();
    EXPECT_TRUE(makeFrame({})->created);
}

TEST_F(FrameToolsEngineTest, BuildingTheFrameIsTimedInTheLog) {
    dvlog::test::clearCapture();
    makeFrame({1004});
    // Only lines captured at level 2 are searched.
    const std::vector<std::string> lines = dvlog::test::capturedAt(2);
    auto logged = [&](const std::string& start) {
        for (const std::string& line : lines)
            if (line.rfind(start, 0) == 0 && line.size() > start.size() + 7 &&
                line.substr(line.size() - 3) == " ms")
                return true;
        return false;
    };
    EXPECT_TRUE(logged("Initialized docking panes in ")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(logged("Initialized tool bars in ")) << ::testing::PrintToString(lines);
}

TEST_F(FrameToolsEngineTest, TheFramesSettingsTravelWithTheProfile) {
    // The profile root sets the start of every registry path checked below.
    DravikProfileManager::SetApplicationKey(L"Software\\Dravik\\Test");
    CDVCom_Is3D::Attach(CDVCom_Is3D::Modelling);
    AnnotateModuleProxy::Attach();
    EngineFrame* frame = makeFrame({1004});
    // One hidden error is saved; the changes after SaveState must all be undone by LoadState.
    GetHiddenErrorCont().Hide(L"Sketch not closed");
    EXPECT_EQ(frame->SaveState(), 0);
    GetHiddenErrorCont().Show(L"Sketch not closed");
    GetHiddenErrorCont().Hide(L"Shown again later");

    // Options the frame took meanwhile reach the auto-menu bars before the settings load.
    frame->GetCommandBars()->GetCommandBarsOptions()->szIcons = CSize(32, 32);

    // Cleared so that only calls made by LoadState are searched.
    dvtrace::test::clear();
    EXPECT_EQ(frame->LoadState(), 0);
    // Loading replaces the hidden set with the saved one, so "Shown again later" is gone and
    // "Sketch not closed" is back.
    EXPECT_EQ(GetHiddenErrorCont().GetHidden(), std::set<std::wstring>{L"Sketch not closed"});
    EXPECT_EQ(frame->GetAutoMenuCommandBars()->GetCommandBarsOptions()->szIcons, CSize(32, 32));
    // The module keys sit under the application key plus the engine's current section, with \2D
    // and \3D added.
    const std::string section = "Software\\Dravik\\Test\\" + pal::text::toUtf8(frame->GetCurrentSection());
    const auto calls = dvtrace::test::callsOf("DravikKernel");
    for (const std::string& call : {"CDVCom_Is3D::LoadState(" + section + "\\3D)",
                                    "AnnotateModuleProxy::LoadState(" + section + "\\2D)"})
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end())
            << call << ::testing::PrintToString(calls);

    // Without its frame the engine loads nothing of its own.
    CFrameToolsEngine detached;
    // A result of 1 here against 0 for a framed engine tells the two cases apart.
    EXPECT_EQ(detached.LoadState(), 1);
    // The hidden-error container outlives the frame, so the test puts it back as it was and
    // detaches the proxy it attached.
    GetHiddenErrorCont().Show(L"Sketch not closed");
    AnnotateModuleProxy::Detach();
}

TEST_F(FrameToolsEngineTest, MessageStringsComeFromTheKernelTheAutoMenuOrTheRunningCommand) {
    EngineFrame* frame = makeFrame({1004});
    CDVCom_Is3D::Attach(CDVCom_Is3D::Modelling);
    // The padding shows that the engine trims the kernel's string.
    CDVCom_Is3D::SetCommandString(1500, L"  Extrude a sketch  ");
    Dravik::UI::AutoMenuController controller;
    controller.SetButtons({{6001, 0, L"Ok", L"Finish the command"}});
    struct Case {
        UINT id;
        int activeCommand;
        bool found;
        std::wstring text;
    };
    // 57345 gives ">" when no command runs, or when the running command has no string; with 1500
    // running it gives that command's trimmed string. 57344 gives nothing.
    const Case cases[] = {
        {1500, 0, true, L"Extrude a sketch"},
        {1502, 0, false, L""},
        {3401, 0, false, L""},
        {999, 0, false, L""},
        {6001, 0, true, L"Finish the command"},
        {6002, 0, false, L""},
        {57345, 0, true, L">"},
        {57345, 1500, true, L"Extrude a sketch"},
        {57345, 1502, true, L">"},
        {57344, 0, false, L""},
        {7000, 0, false, L""},
    };
    for (const Case& c : cases) {
        // The running command is set per case because the 57345 cases depend on it.
        frame->activeCommand = c.activeCommand;
        std::wstring text;
        // The qualified call skips virtual dispatch, so the engine's own version is tested even if
        // EngineFrame overrides it.
        EXPECT_EQ(frame->CFrameToolsEngine::GetMessageString(c.id, text), c.found) << c.id;
        if (c.found) {
            EXPECT_EQ(text, c.text) << c.id;
        }
    }
}

// Posted commands reach the frame's command handling; the test reads them off the queue.
std::vector<UINT> postedCommands(HWND frame) {
    std::vector<UINT> commands;
    MSG msg;
    // Removes only WM_COMMAND messages for this window, so a call also empties the queue; the
    // command ID sits in the low word of wParam.
    while (::PeekMessageW(&msg, frame, WM_COMMAND, WM_COMMAND, PM_REMOVE))
        commands.push_back(LOWORD(msg.wParam));
    return commands;
}

TEST_F(FrameToolsEngineTest, TypedCodesRunTheOneCommandTheyPick) {
    DVCommandContainer& commands = DVCommandContainer::Instance();
    commands.RegisterCommand(1100, L"LA:Label", {});
    commands.RegisterCommand(1101, L"li:Line", {});
    commands.RegisterCommand(1102, L"CIR:Circle by radius", {});
    commands.RegisterCommand(1103, L"CI:Circle", {});
    commands.RegisterCommand(1104, L"A1:Arc", {});
    commands.RegisterCommand(1108, L"A2:Arc by three points", {});
    commands.RegisterCommand(1105, L":No code", {});
    commands.RegisterCommand(1106, L"PLAIN", {});
    commands.RegisterCommand(1107, L"FF:Fillet", {});
    // Names after an exact code with the same start are never reached.
    commands.RegisterCommand(1109, L"A15:Arc by centre", {});
    commands.RegisterCommand(1110, L"A9:Arc by tangent", {});
    commands.RegisterCommand(1113, L"GG:Grid", {});
    CDVCom_Is3D::Attach(CDVCom_Is3D::Modelling);
    // FF matches only 1107, which the 3D module now reports as unavailable, so typing it runs
    // nothing.
    CDVCom_Is3D::SetCommandAvailable(1107, false);
    // A zero result with a zero state is no refusal: only a non-zero state refuses.
    CDVCom_Is3D::SetCommandStateAnswer(1113, 0, 0);

    EngineFrame* frame = makeFrame({1004});
    // The focus in a window of the frame: its first child.
    const HWND child = ::GetWindow(frame->m_hWnd, GW_CHILD);
    ASSERT_NE(child, nullptr);
    ::SetFocus(child);
    // Drains commands posted while the frame was made so they don't show up in the first case.
    postedCommands(frame->m_hWnd);

    struct Case {
        std::vector<UINT> keys;
        std::vector<UINT> posted;
        std::wstring prompt, code; // after the last key
    };
    // The prompt is ">" followed by the code typed so far; once a command is posted, both the
    // prompt and the code are empty.
    const Case cases[] = {
        {{'L', 'I'}, {1101}, L"", L""},        // unique prefix
        {{'C'}, {}, L">C", L"C"},              // ambiguous prefix waits
        {{'C', 'I'}, {}, L">CI", L"CI"},       // exact code, an earlier name counts
        {{'C', 'I', 'R'}, {1102}, L"", L""},   // then unique
        {{'C', VK_ESCAPE}, {}, L">", L""},     // Esc clears
        {{'A', VK_NUMPAD1}, {1104}, L"", L""}, // numpad digits; A15 after A1 is not counted
        {{'A', VK_NUMPAD9}, {1110}, L"", L""}, // the last numpad digit
        {{'G'}, {1113}, L"", L""},             // zero result, zero state: available
        {{'C', VK_F1}, {}, L">C", L"C"},       // function keys never add
        {{'X'}, {}, L">", L""},                // no command
        {{'F', 'F'}, {}, L">", L""},           // not available: not run
        {{VK_SPACE}, {2924}, L"", L""},        // Space without a code
        {{'C', VK_SPACE}, {}, L">C", L"C"},    // Space with a code: ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        // The code and the status line are reset before each case so that no case sees what an
        // earlier one typed.
        app_->GetTypedCommandCode().clear();
        frame->GetStatusLine()->SetMessage(L"");
        for (const UINT key : c.keys)
            frame->OnTypedCommandKey(key);
        EXPECT_EQ(postedCommands(frame->m_hWnd), c.posted);
        EXPECT_EQ(app_->GetTypedCommandCode(), c.code);
        // A command that runs shows its kernel string, which these commands lack.
        EXPECT_EQ(frame->GetStatusLine()->GetMessage(), c.prompt);
    }

    // Only Space is taken; the other keys go on to the frame.
    app_->GetTypedCommandCode().clear();
    // Space is consumed even with an empty code, while a letter is passed on to the frame.
    EXPECT_TRUE(frame->OnTypedCommandKey(VK_SPACE));
    EXPECT_FALSE(frame->OnTypedCommandKey('L'));

    // No typed commands while a command runs, when the 3D module refuses them, or without focus in the frame.
    app_->GetTypedCommandCode().clear();
    // A non-zero active command blocks typed commands until it is cleared again.
    frame->activeCommand = 1500;
    EXPECT_FALSE(frame->OnTypedCommandKey(VK_SPACE));
    frame->activeCommand = 0;
    CDVCom_Is3D::SetTypedCommandsAllowed(false);
    EXPECT_FALSE(frame->OnTypedCommandKey(VK_SPACE));
    CDVCom_Is3D::SetTypedCommandsAllowed(true);
    ::SetFocus(nullptr);
    EXPECT_FALSE(frame->OnTypedCommandKey(VK_SPACE));
    // Drains whatever the blocked keys might have posted so nothing is left in the queue after the
    // test.
    postedCommands(frame->m_hWnd);
}

TEST_F(FrameToolsEngineTest, TheAutoMenuBarTakesItsRoomAlongTheLeftEdgeBesideTheFramesBars) {
    Dravik::UI::AutoMenuController controller;
    makeApplication({1004, 1006})->toolBars = {
        {L"Standard", {}, 1065, true, 2, {1001, 1002}},
        {L"Edit", {}, 1070, true, 3, {1301, 1302}},
    };
    EngineFrame* frame = makeFrame({1004, 1006});
    ASSERT_TRUE(frame->created);
    // Buttons are added after the frame exists, so a relayout is needed to give the bar its room.
    controller.SetButtons({{6001, 0, L"Point", L"A point"}, {6002, 0, L"Chain", L"Lines in a chain"}});
    frame->RecalcLayout();
    pal::test::pump();

    Dravik::UI::AutoMenuToolBar* autoMenu = frame->GetAutoMenuToolBar();
    ASSERT_NE(autoMenu, nullptr);
    ASSERT_TRUE(::IsWindow(autoMenu->GetSafeHwnd()));
    EXPECT_TRUE(autoMenu->IsWindowVisible());
    // Turns a window's screen rectangle into frame client coordinates so that bars, panes and the
    // MDI client can be compared.
    auto clientRectOf = [&](HWND window) {
        CRect rect;
        ::GetWindowRect(window, &rect);
        frame->ScreenToClient(&rect);
        return rect;
    };
    const CRect bar = clientRectOf(autoMenu->m_hWnd);
    const CRect edit = clientRectOf(frame->GetRememberedToolBar(1070)->m_hWnd);
    const CRect standard = clientRectOf(frame->GetRememberedToolBar(1065)->m_hWnd);
    const CRect client = clientRectOf(frame->m_hWndMDIClient);
    const CRect panes = clientRectOf(frame->panes.FindPane(1004)->GetTabbedContainer()->m_hWnd);
    EXPECT_GT(bar.Width(), 0);
    EXPECT_GT(bar.Height(), 0);
    EXPECT_EQ(bar.left, edit.right) << "beside the frame's own left bar";
    EXPECT_GE(bar.top, standard.bottom) << "under the top bars";
    EXPECT_GE(panes.left, bar.right) << "the panes and the documents keep clear of it";
    EXPECT_GE(client.left, bar.right);
}

TEST_F(FrameToolsEngineTest, PanesShowTheIconsOfTheirCommands) {
    EngineFrame* frame = makeFrame(kAllPanes);
    ASSERT_TRUE(frame->created);
    // The PDM panes have none; the PDM assembly pane's window brings its own.
    const std::set<int> without = {1012, 1013, 1014, 1015, 1019, 1027, 1033, 1040};
    for (CXTPDockingPane* pane : frame->panes.GetPaneList()) {
        SCOPED_TRACE(pane->GetID());
        EXPECT_EQ(frame->panes.GetPaneIcon(pane) != nullptr, without.count(pane->GetID()) == 0);
    }
    // The PDM assembly pane shows the icon its window has.
    CWnd* assembly = CFrameToolsEngine::GetPaneWindow(1019);
    ASSERT_NE(assembly, nullptr);
    const HICON icon = ::LoadIconW(nullptr, IDI_WARNING);
    ASSERT_NE(icon, nullptr);
    assembly->SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    // Built after the icon is set, because the icon is read when a pane is made.
    EngineFrame* second = makeFrame(kAllPanes, 2);
    EXPECT_NE(second->panes.GetPaneIcon(second->panes.FindPane(1019)), nullptr);
    // Clears the icon so the window is back to having none.
    assembly->SendMessage(WM_SETICON, ICON_SMALL, 0);
    // Panes of one command share its icon: the task pane and the simulation results' pane.
    EXPECT_EQ(frame->panes.FindPane(1008)->GetIconID(), frame->panes.FindPane(1041)->GetIconID());
}

// The panes below the left group are made 40 high against the group's 140: opened, they take
// that share of the column, enough for their rows to show.
TEST_F(FrameToolsEngineTest, ThePanesBelowTheLeftGroupTakeTheirShareOfItsColumn) {
    EngineFrame* frame = makeFrame(kAllPanes);
    ASSERT_TRUE(frame->created);
    // Opens 1005 so that the group below gets a real rectangle.
    frame->panes.ShowPane(1005, FALSE);
    frame->RecalcLayout();
    pal::test::pump();
    const CRect left = frame->panes.FindPane(1004)->GetContainer()->GetPaneWindowRect();
    const CRect below = frame->panes.FindPane(1005)->GetContainer()->GetPaneWindowRect();
    ASSERT_FALSE(left.IsRectEmpty());
    ASSERT_FALSE(below.IsRectEmpty());
    EXPECT_GT(below.top, left.top) << "below the left group";
    EXPECT_EQ(below.Width(), left.Width());
    // 40 / 180 is about 0.222, so with a 0.03 margin the lower share must fall between about 0.192
    // and 0.252.
    EXPECT_NEAR(static_cast<double>(below.Height()) / (left.Height() + below.Height()), 40.0 / 180.0, 0.03);
}

TEST_F(FrameToolsEngineTest, AFirstFrameShowsItsPanesForAPersonToSee) {
    // Falls back to the current directory when DV_SOURCE_DIR is not set.
    const char* source = std::getenv("DV_SOURCE_DIR");
    ASSERT_TRUE(Dravik::I18n::LoadCatalogue(
        (std::filesystem::path(source ? source : ".") / "ribbon/tests/fixtures/panes.lng")
            .wstring()
            .c_str()));
    Dravik::UI::AutoMenuController autoMenu;
    makeApplication(kAllPanes)->toolBars = defaultToolBars();
    EngineFrame* frame = makeFrame(kAllPanes);
    ASSERT_TRUE(frame->created);
    // The auto menu of a running command, down the left edge.
    autoMenu.SetButtons({{6001, 0, L"Point", L""}, {6002, 0, L"Chain", L""}, {6003, 0, L"Tangent", L""}});
    for (const int id : {1005, 1023})
        frame->panes.ShowPane(id, FALSE);
    frame->panes.FindPane(1004)->Select();
    // The program's commands carry their names and icons; here the buttons show names.
    const std::map<UINT, const wchar_t*> names = {
        {1001, L"New"},  {1002, L"Open"},  {1003, L"Save"},   {1101, L"Line"},   {1102, L"Circle"},
        {1103, L"Arc"},  {1301, L"Undo"},  {1302, L"Redo"},   {1401, L"Select"}, {1501, L"Grid"},
        {1502, L"Snap"}, {1601, L"Layer"}, {1602, L"Colour"}, {1701, L"Hidden"}, {1075, L"Tabs"}};
    CXTPCommandBars* bars = frame->GetCommandBars();
    // Every control of every bar gets its name, or "?" if it has none, shown as a text caption,
    // and each bar is laid out again to fit.
    for (int i = 0; i < bars->GetCount(); ++i) {
        for (CXTPControl* control : *bars->GetAt(i)->GetControls()) {
            const auto name = names.find(control->GetID());
            control->SetCaption(name != names.end() ? name->second : L"?");
            control->SetStyle(xtpButtonCaption);
        }
        bars->GetAt(i)->OnRecalcLayout();
    }
    frame->RecalcLayout();
    pal::test::pump();
    const std::string name = "frame_tools_first_frame";
    // Keeps an image of the frame window under this name, and the test fails if it can't.
    ASSERT_TRUE(pal::test::keepSnapshot(frame->m_hWnd, name));
}

} // namespace
