// What add-ons make through the kernel's callback object: commands with their icons in every
// image manager, tool bars found by key and name in every main frame, and the kernel's view of
// its docking panes. Each request goes through DravikServerAppProxy::Instance(), as the kernel
// makes it, with no, one and three main frames.
#include "startup_fixture.h"

#include "DravikUI/ToolBars.h"
#include "app/AppCustomToolBar.h"
#include "app/ServerAppProxy.h"
#include "frame/MainFrame.h"
#include "ribbon/CommandDescriptions.h"
#include "ribbon/FindCommandWnd.h"

#include "DravikKernel/ApplicationCommand.h"
#include "DravikKernel/Commands.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/PaneForm.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/test/hooks.h"
#include "XTToolkitPro.h"
#include "ribbon/ApplicationMode.h"

#include <string>
#include <vector>

namespace dvapp::test {
namespace {

constexpr const char kSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)"
                              R"(<rect width="16" height="16" fill="#c00"/></svg>)";

int g_helloRuns = 0;
int Hello(std::int64_t) {
    ++g_helloRuns;
    return 0;
}

// Each test gets a fresh DravikApp, and frames it makes are registered with UIModuleProxy;
// TearDown undoes every piece of shared state the tests touch, so the order in which tests run
// does not matter.
class ServerAppProxyAddOns : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        // A new application for every test, so panes and bars made by one test are not found by
        // the next.
        app = std::make_unique<DravikApp>();
    }
    void TearDown() override {
        // Tool creation mode is switched off first, so no later step of the teardown can register
        // anything while it is still on.
        dvkernel::test::setCreateToolsMode(false);
        dropFrames();
        // Frames are dropped before the main window is cleared, and the edition code goes back to
        // 0 so a fixed code from one test does not leak into the next.
        UIModuleProxy::Instance().SetMainWindow(nullptr);
        SetFixedEditionCode(0);
        StartupTest::TearDown();
    }

    // The same singleton the kernel itself reaches, so each call here takes the path an add-on's
    // request takes.
    static DravikServerAppProxy& kernel() { return *DravikServerAppProxy::Instance(); }

    // Each frame is removed from UIModuleProxy before its window is destroyed, so the proxy keeps
    // no pointer to a dead frame; the looping tests call this first so each round starts with
    // exactly its own frames.
    static void dropFrames() {
        for (CMainFrame* frame : CDvw32App::GetMainFrames()) {
            UIModuleProxy::Instance().RemoveMainFrame(frame);
            frame->DestroyWindow();
        }
    }

    // Creates and registers count frames; a count of 0 returns an empty vector and leaves the main
    // window as it was.
    std::vector<CMainFrame*> frames(int count) {
        std::vector<CMainFrame*> made;
        for (int i = 0; i < count; ++i) {
            auto* frame = new CMainFrame;
            EXPECT_TRUE(frame->Create(nullptr, L"frame"));
            UIModuleProxy::Instance().AddMainFrame(frame);
            // Only the first frame made becomes the main window when none is set, so with three
            // frames GetMainFrame() is made[0].
            if (UIModuleProxy::Instance().GetMainWindow() == nullptr)
                UIModuleProxy::Instance().SetMainWindow(frame);
            made.push_back(frame);
        }
        return made;
    }
    // Each frame's own image manager, apart from the global XTPImageManager(), so icon tests can
    // check both.
    static CXTPImageManager& imagesOf(CMainFrame* frame) {
        return *frame->GetCommandBars()->GetImageManager();
    }
};

TEST_F(ServerAppProxyAddOns, TheModeFlagsFollowTheEditionCode) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {1, 0}, {2, 2}, {4, 6}, {8, 14}, {16, 0}, {32, 0}, {128, 46}, {256, 78}, {512, 142}};
    for (const auto& [code, expected] : cases) {
        SCOPED_TRACE(code);
        SetFixedEditionCode(code);
        // 77 matches none of the expected results, so each case shows the call overwrites the
        // caller's value; for code 1 it must turn from 77 into 0.
        std::uint32_t flags = 77;
        EXPECT_EQ(kernel().GetApplicationModeFlags(flags), expected);
        EXPECT_EQ(flags, expected) << "written to the caller's value too";
        // Each of the three modes is on for exactly one edition code and off for all others in the
        // table.
        EXPECT_EQ(kernel().IsAlderMode(), code == 128);
        EXPECT_EQ(kernel().IsBirchMode(), code == 256);
        EXPECT_EQ(kernel().IsAlderAdministratorMode(), code == 512);
    }
}

TEST_F(ServerAppProxyAddOns, ApplicationCommandIdsAreThoseFrom17000To32000) {
    // Both ends are inclusive: 17000 and 32000 are in, while 16999 and 32001, one step outside,
    // are not.
    for (const auto& [id, expected] :
         {std::pair{16999u, false}, {17000u, true}, {32000u, true}, {32001u, false}})
        EXPECT_EQ(kernel().IsApplicationCommandId(id), expected) << id;
}

// A command is taken only while the application creates its tools; it then runs as the kernel
// command of the add-on's own number, and its tip takes the add-on's texts.
TEST_F(ServerAppProxyAddOns, ACommandRegisteredWhileToolsAreMadeRunsTheAddOnsCommandWithItsTip) {
    for (int count : {0, 1, 3}) {
        SCOPED_TRACE(count);
        dropFrames();
        frames(count);
        // A different internal number per round (64100, 64101, 64103), so each round registers a
        // new kernel command rather than meeting the previous round's.
        const unsigned internalId = 64100 + count;
        // The kernel command is registered first, so the add-on command's internal number has
        // Hello to run.
        DVCommandContainer::Instance().RegisterCommand(
            new DVSystemCommand(internalId, L"Test.Hello", &Hello, nullptr, {}), internalId);
        const CommandTooltipInfo tip{L"Greet", L"Says hello", L"More about greeting"};
        // A result of 0 is the refusal; no application id is given out while tools are not being
        // made.
        EXPECT_EQ(kernel().RegisterAppCommand(std::make_unique<CDVAppCommand>(L"Test", internalId, false), 0,
                                              nullptr, nullptr, &tip),
                  0u)
            << "outside the tool creation";
        // The mode is switched on only around the call and off straight after, so the checks below
        // run as they would outside tool creation.
        dvkernel::test::setCreateToolsMode(true);
        const UINT id = kernel().RegisterAppCommand(
            std::make_unique<CDVAppCommand>(L"Test", internalId, false), 0, nullptr, nullptr, &tip);
        dvkernel::test::setCreateToolsMode(false);
        ASSERT_TRUE(kernel().IsApplicationCommandId(id));
        EXPECT_EQ(kernel().GetApplicationCommand(id)->GetInternalID(), static_cast<int>(internalId));
        const auto strings = UIModuleProxy::Instance().GetCommandStrings(id);
        ASSERT_TRUE(strings.has_value());
        EXPECT_EQ(strings->Caption, L"Greet");
        EXPECT_EQ(strings->Description, L"Says hello");
        EXPECT_EQ(strings->Extended, L"More about greeting");
        // Its card: application commands have no description files, so these texts are all.
        const CommandDescriptionRecord* card = ReadCommandDescription(id, nullptr, 0xF2F2F2);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->title, L"Greet");
        EXPECT_EQ(card->description, L"Says hello");
        EXPECT_EQ(card->extendedDescription, L"More about greeting");
        // The name is the kernel command's own name, not the add-on's key "Test" or the tip's
        // caption.
        EXPECT_EQ(card->name, L"Test.Hello");
        // Compared as a difference, because the counter is never reset between rounds or tests.
        const int before = g_helloRuns;
        // The application id is turned back into internal number 64100+count and Hello runs once.
        kernel().OnApplicationCommand(id);
        EXPECT_EQ(g_helloRuns, before + 1);
    }
}

// A find-command pane already made is told of a command registered with a caption: its list is
// rebuilt rather than left without the new command.
TEST_F(ServerAppProxyAddOns, ACommandRegisteredWithACaptionTellsAFindCommandPaneAlreadyMade) {
    frames(1);
    auto* find = dynamic_cast<CFindCommandWnd*>(app->GetFindCommandWindow(true));
    ASSERT_NE(find, nullptr);
    ASSERT_NE(find->GetDialog(), nullptr);
    // Refreshing first makes the list current, so a stale list afterwards can only come from the
    // registration.
    find->GetDialog()->RefreshList();
    ASSERT_TRUE(find->GetDialog()->IsListCurrent());
    const CommandTooltipInfo tip{L"Zigzag greeting", L"Says hello", L""};
    dvkernel::test::setCreateToolsMode(true);
    // No kernel command is registered under 64110 here; the test looks only at the id given out
    // and at the pane's list.
    const UINT id = kernel().RegisterAppCommand(std::make_unique<CDVAppCommand>(L"Test", 64110u, false), 0,
                                                nullptr, nullptr, &tip);
    dvkernel::test::setCreateToolsMode(false);
    ASSERT_TRUE(kernel().IsApplicationCommandId(id));
    EXPECT_FALSE(find->GetDialog()->IsListCurrent()) << "the pane rebuilds its list";
}

TEST_F(ServerAppProxyAddOns, AnSvgIconReachesEveryImageManagerAndDataOfNoImageChangesNothing) {
    for (int count : {0, 1, 3}) {
        SCOPED_TRACE(count);
        dropFrames();
        const std::vector<CMainFrame*> made = frames(count);
        // A different id per round (17100, 17101, 17103), so no round sees the icons of another.
        const UINT id = 17100 + count;
        // Bytes that are no image, then a null pointer with a nonzero length: neither may leave an
        // image under the id.
        kernel().SetCommandIcon(id, "not an image", 12);
        kernel().SetCommandIcon(id, static_cast<const void*>(nullptr), 10);
        EXPECT_EQ(XTPImageManager()->GetImage(id), nullptr);
        // The length leaves out the string's terminating null.
        kernel().SetCommandIcon(id, kSvg, sizeof kSvg - 1);
        EXPECT_TRUE(XTPImageManager()->IsVectorIcon(id));
        for (CMainFrame* frame : made)
            EXPECT_TRUE(imagesOf(frame).IsVectorIcon(id));
        // Copied from one image manager's icon, and taken away when a command has no icon.
        kernel().SetCommandIcon(id + 10, *XTPImageManager()->GetImage(id, 16));
        for (CMainFrame* frame : made)
            EXPECT_TRUE(imagesOf(frame).IsVectorIcon(id + 10));
        dvkernel::test::setCreateToolsMode(true);
        // Registered with no tip and no icon, then given the SVG outside tool creation.
        const UINT registered = kernel().RegisterAppCommand(
            std::make_unique<CDVAppCommand>(L"Icons", 5, false), 0, nullptr, nullptr, nullptr);
        dvkernel::test::setCreateToolsMode(false);
        kernel().SetCommandIcon(registered, kSvg, sizeof kSvg - 1);
        dvkernel::test::setCreateToolsMode(true);
        // The same key and internal number registered again with no icon data; the check below
        // shows the icon under the first id is gone.
        kernel().RegisterAppCommand(std::make_unique<CDVAppCommand>(L"Icons", 5, false), 0, nullptr, nullptr,
                                    nullptr);
        dvkernel::test::setCreateToolsMode(false);
        EXPECT_EQ(XTPImageManager()->GetImage(registered), nullptr) << "no icon given: the old one goes";
    }
}

// An add-on's bar is set in every frame that holds it, even past a frame without it, and the
// answer says that one frame lacked it.
TEST_F(ServerAppProxyAddOns, ShowingAnApplicationToolbarSetsEveryFrameHoldingIt) {
    const std::vector<CMainFrame*> made = frames(3);
    dvkernel::test::setCreateToolsMode(true);
    // Made while tools are created, with one command; as the first bar of the run it takes
    // kFirstBarId.
    const UINT id = kernel().CreateCustomToolbar(L"AddOn", L"Tools", {17001}, true);
    dvkernel::test::setCreateToolsMode(false);
    EXPECT_EQ(id, CDVAppCustomToolBar::kFirstBarId);
    // Bars are added by hand to frames 2 and 0 with the kernel's id and the same key and name.
    for (CMainFrame* frame : {made[2], made[0]}) {
        auto* bar = new CDVAppCustomToolBar;
        ASSERT_TRUE(frame->GetCommandBars()->Add(bar, L"Tools", xtpBarTop));
        bar->SetIdentity(L"AddOn", L"Tools");
        bar->SetBarID(id);
    }
    CXTPCommandBars& lacking = *made[1]->GetCommandBars();
    // Frame 1's copy, found by key and name, is removed, so the call meets a frame without the bar
    // between two that hold it.
    lacking.Remove(CDVAppCustomToolBar::Find(lacking, L"AddOn", L"Tools"));

    // False because one frame lacked the bar, yet both frames that hold it are hidden.
    EXPECT_FALSE(kernel().ShowApplicationToolbar(L"AddOn", L"Tools", false));
    for (CMainFrame* frame : {made[0], made[2]})
        EXPECT_FALSE(CDVAppCustomToolBar::Find(*frame->GetCommandBars(), L"AddOn", L"Tools")->IsVisible());
    EXPECT_FALSE(kernel().IsApplicationToolbarVisible(L"AddOn", L"Tools"));
    EXPECT_FALSE(kernel().IsApplicationToolbarVisible(L"addon", L"Tools")) << "the key's case counts";
}

TEST_F(ServerAppProxyAddOns, ToolbarsAreMadeOnceTakeTheSmallestFreeIdAndAcceptAnyName) {
    // Refused with no frame at all, before the mode is even set.
    EXPECT_EQ(kernel().CreateCustomToolbar(L"AddOn", L"Tools", {17001}, true), 0u) << "no frame";
    frames(1);
    dvkernel::test::setCreateToolsMode(true);
    const std::wstring longName(10000, L'x');
    // An empty name and a name of 10000 characters are both taken, getting 21000 and 21001 in
    // turn.
    const UINT first = kernel().CreateCustomToolbar(L"AddOn", L"", {17001}, true);
    const UINT second = kernel().CreateCustomToolbar(L"AddOn", longName, {17002}, true);
    EXPECT_EQ(first, 21000u);
    EXPECT_EQ(second, 21001u);
    // Same key and name returns the existing bar's id even with a different command list; no new
    // bar is made.
    EXPECT_EQ(kernel().CreateCustomToolbar(L"AddOn", longName, {17003}, true), second) << "the same bar";
    CXTPCommandBars& bars = *GetMainFrame()->GetCommandBars();
    bars.Remove(CDVAppCustomToolBar::Find(bars, L"AddOn", L""));
    // With 21000 freed and 21001 in use, the smallest free id is 21000, not the one after the
    // highest.
    EXPECT_EQ(CDVAppCustomToolBar::FreeBarId(bars), 21000u) << "a gap is filled first";
    // Filler bars, with no identity, take every id from 21002 through kLastBarId, leaving 21000 as
    // the only free one.
    for (UINT id = 21002; id <= CDVAppCustomToolBar::kLastBarId; ++id) {
        auto* bar = new CDVAppCustomToolBar;
        bars.Add(bar, L"filler", xtpBarTop);
        bar->SetBarID(id);
    }
    EXPECT_EQ(kernel().CreateCustomToolbar(L"AddOn", L"last", {}, true), 21000u);
    // With 21000 now taken too, no id is left and the answer is 0.
    EXPECT_EQ(kernel().CreateCustomToolbar(L"AddOn", L"none left", {}, true), 0u);
}

// Hot icons are cut at the plain strip's number of icons; a plain strip too narrow for one icon
// is refused before anything is cut.
TEST_F(ServerAppProxyAddOns, StripsTooNarrowForAnIconAreRefusedBeforeAnythingIsCut) {
    frames(1);
    // The mode stays on for every case; TearDown switches it off.
    dvkernel::test::setCreateToolsMode(true);
    const UINT ids[] = {17201, 17202};
    // Plain strip width, hot strip width, and whether the icons are expected to be cut.
    struct Case {
        int width, hotWidth;
        bool cut;
    };
    // Two ids need two 16-pixel icons: width 0 (no bitmap) and 15 are refused, 32 cuts two; the
    // hot strip of 48 is then cut into 48 / 2 = 24-pixel icons, and with no hot bitmap the plain
    // icons are still cut.
    for (const Case& c : {Case{0, 48, false}, Case{15, 48, false}, Case{32, 48, true}, Case{32, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.width) + "/" + std::to_string(c.hotWidth));
        CXTPImageManager& images = imagesOf(GetMainFrame());
        // Cleared each round, so GetImage reflects only this round's call.
        images.RemoveAll();
        // Plain icons are 16 pixels high and hot ones 24.
        HBITMAP plain = c.width > 0 ? CXTPImageManager::Create32BPPDIBSection(nullptr, c.width, 16) : nullptr;
        HBITMAP hot =
            c.hotWidth > 0 ? CXTPImageManager::Create32BPPDIBSection(nullptr, c.hotWidth, 24) : nullptr;
        EXPECT_EQ(kernel().SetToolbarIcons({ids[0], ids[1]}, plain, hot), c.cut);
        EXPECT_EQ(images.GetImage(ids[0]) != nullptr, c.cut);
        // A hot icon is looked for only when a hot strip was given and the strips were cut.
        if (c.cut && hot != nullptr) {
            const CXTPImageManagerIcon* big = images.Lookup(ids[1], 24);
            ASSERT_NE(big, nullptr) << "two hot icons of 24 pixels";
            EXPECT_TRUE(big->HasState(xtpImageHot));
        }
        // The test made both bitmaps and deletes them itself after each round.
        if (plain)
            ::DeleteObject(plain);
        if (hot)
            ::DeleteObject(hot);
    }
}

TEST_F(ServerAppProxyAddOns, MissingPanesLeaveTheRecordAndAreNotMadeToStayHidden) {
    DockingPaneState state;
    // Preset to true to show the getters leave a record untouched when no pane exists.
    state.selected = true;
    // No frame exists yet, so neither pane can be found.
    kernel().GetProductStructurePaneState(state);
    kernel().GetModelTreePaneState(state);
    EXPECT_FALSE(state.valid);
    EXPECT_TRUE(state.selected) << "left as it was";
    EXPECT_FALSE(kernel().SetProductStructurePaneState(state)) << "no frame";
    frames(1);
    // The pane under 1020, the one the product-structure calls act on in the later test, is
    // destroyed before the state is set.
    GetMainFrame()->GetPaneManager().DestroyPane(1020);
    const DockingPaneState everything{true, true, true, true, true, true, true};
    // Setting every flag on a missing pane fails and does not bring it back.
    EXPECT_FALSE(kernel().SetProductStructurePaneState(everything));
    EXPECT_EQ(GetMainFrame()->GetPaneManager().FindPane(1020), nullptr) << "nothing made";
}

} // namespace
} // namespace dvapp::test

namespace dvapp::test {
namespace {

// A form of the kernel: a static window of a fixed least size.
class ServerAppProxyAddonsTestForm : public DVPaneForm {
public:
    // A 50 by 50 popup, far below the form's least size, so the fitting below comes from
    // GetFormMinSize.
    ServerAppProxyAddonsTestForm() {
        window_ = ::CreateWindowExW(0, L"STATIC", L"form", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                                    nullptr);
    }
    // The form owns its window and destroys it only here, which lets the test see that detaching
    // leaves it alive.
    ~ServerAppProxyAddonsTestForm() override { ::DestroyWindow(window_); }
    HWND GetFormWindow() const override { return window_; }
    std::wstring GetFormTitle() const override { return L"Parameters"; }
    SIZE GetFormMinSize() const override { return {240, 160}; }
    // Counts each time the kernel tells the form it leaves its pane.
    void OnLeavePane() override { ++left; }
    int left = 0;

private:
    HWND window_ = nullptr;
};

TEST_F(ServerAppProxyAddOns, AFormFloatsInsideTheFramesCornerFittedToItsLeastSizeAndLeavesThePane) {
    ServerAppProxyAddonsTestForm form;
    // With no frame, attaching, fitting and detaching all do nothing, and the form is never told
    // it left.
    kernel().AttachFormPane(&form);
    kernel().FitFormPane();
    kernel().DetachFormPane();
    EXPECT_EQ(form.left, 0) << "no frame: nothing happens";

    CMainFrame* frame = frames(1)[0];
    frame->ShowFirstTime();
    // The frame spans 100 to 1100 across and 100 to 800 down, the edges the numbers below are
    // taken from.
    frame->MoveWindow(100, 100, 1000, 700, TRUE);
    kernel().AttachFormPane(&form);
    // The form's pane is looked up under 1016.
    CXTPDockingPane* pane = frame->GetPaneManager().FindPane(1016);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->IsFloating());
    EXPECT_EQ(std::wstring(pane->GetTitle()), L"Parameters");
    EXPECT_EQ(pane->GetChildHwnd(), form.GetFormWindow());
    EXPECT_EQ(pane->GetMinTrackSize(), CSize(240, 160));
    // The floating frame: placed at the least size with its right edge 30 and its bottom edge
    // 50 pixels inside the main frame, then fitted (two pixels taller for a form no child fills).
    const HWND floating = ::GetAncestor(form.GetFormWindow(), GA_ROOT);
    ASSERT_NE(floating, frame->GetSafeHwnd());
    RECT placed{};
    ::GetWindowRect(floating, &placed);
    // Right edge 1100 − 30 = 1070; top 800 − 50 − 160 = 590, set from the 160-pixel least height.
    EXPECT_EQ(placed.right, 1100 - 30);
    EXPECT_EQ(placed.top, 800 - 50 - 160);
    EXPECT_EQ(placed.right - placed.left, 240);
    EXPECT_EQ(placed.bottom - placed.top, 162);
    // Fitting again must leave the floating frame exactly where it is.
    kernel().FitFormPane();
    RECT refitted{};
    ::GetWindowRect(floating, &refitted);
    EXPECT_TRUE(::EqualRect(&placed, &refitted)) << "fitted once is fitted";

    // Detaching tells the form once and takes the pane away, but does not destroy the form's
    // window.
    kernel().DetachFormPane();
    EXPECT_EQ(form.left, 1);
    EXPECT_EQ(frame->GetPaneManager().FindPane(1016), nullptr);
    EXPECT_TRUE(::IsWindow(form.GetFormWindow())) << "the kernel keeps its form";
}

} // namespace
} // namespace dvapp::test

namespace dvapp::test {
namespace {

TEST_F(ServerAppProxyAddOns, TheProfileExtensionFollowsTheEditionAndOtherEditionsKeepTheKernels) {
    const std::pair<std::uint32_t, std::wstring> cases[] = {
        {1, L"Viewenv"},   {2, L"2Denv"},  {4, L"SEenv"},    {8, L"3Denv"},    {16, L"GEOenv"},
        {32, L"GEO3Denv"}, {64, L"dvenv"}, {128, L"ALDenv"}, {256, L"BIRenv"}, {512, L"AAenv"}};
    for (const auto& [code, expected] : cases) {
        // Codes are set one after another without a reset; TearDown puts back 0.
        SetFixedEditionCode(code);
        EXPECT_EQ(kernel().GetProfileFileExtension(), expected) << code;
    }
    // The qualified call skips virtual dispatch and runs the base class's version, so with no
    // frame the two must answer alike.
    EXPECT_EQ(kernel().GetWindowsProfileCurrentSectionName(),
              kernel().DravikServerAppProxy::GetWindowsProfileCurrentSectionName())
        << "without a frame";
}

TEST_F(ServerAppProxyAddOns, AnAddOnsErrorIsShownWithItsNameAndNothingIsShownForNothing) {
    struct Case {
        const wchar_t* name;
        const wchar_t* message;
        const char* shown;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr},
        {L"", L"", nullptr},
        {L"", L"Disk full", "Disk full"},
        {L"Pipes", L"Disk full", "Error occurred in application \"Pipes\":\nDisk full"},
        {L"Pipes", nullptr, "Error occurred in application \"Pipes\":\n"},
    };
    // A running count of boxes: answer(IDOK) comes only before a case that must show one, so a box
    // shown for a case that shows nothing breaks the count.
    size_t expected = 0;
    for (const Case& c : cases) {
        if (c.shown != nullptr) {
            answer(IDOK);
            ++expected;
        }
        // Null or empty name and message show nothing; an empty name shows the message alone; a
        // name with no message keeps the heading with nothing after its line break.
        kernel().ReportApplicationError(c.name, c.message);
        const std::vector<std::string> shown = boxes();
        ASSERT_EQ(shown.size(), expected);
        if (c.shown != nullptr) {
            EXPECT_EQ(shown.back(), c.shown);
        }
    }
}

TEST_F(ServerAppProxyAddOns, TheBugReportAddressComesFromTheProductIni) {
    // The second write leaves out the key, and the answer is then an empty string.
    writeProductIni("[SETTINGS]\nBugReportAddress=faults@example.org\n");
    EXPECT_EQ(kernel().GetBugReportAddress(), L"faults@example.org");
    writeProductIni("[SETTINGS]\n");
    EXPECT_EQ(kernel().GetBugReportAddress(), L"");
}

} // namespace
} // namespace dvapp::test

namespace dvapp::test {
namespace {

TEST_F(ServerAppProxyAddOns, TheProductStructurePaneTakesTheRecordedStateAndReportsIt) {
    CMainFrame* frame = frames(1)[0];
    // Shown first so the frame's panes exist before 1020 is looked up.
    frame->ShowFirstTime();
    CXTPDockingPane* pane = frame->GetPaneManager().FindPane(1020);
    ASSERT_NE(pane, nullptr);
    // Only valid and closed are set; every other field keeps its default.
    DockingPaneState closed;
    closed.valid = true;
    closed.closed = true;
    EXPECT_TRUE(kernel().SetProductStructurePaneState(closed));
    EXPECT_TRUE(pane->IsClosed());
    DockingPaneState state;
    kernel().GetProductStructurePaneState(state);
    EXPECT_TRUE(state.valid);
    EXPECT_TRUE(state.closed);

    DockingPaneState open;
    open.valid = true;
    open.selected = true;
    EXPECT_TRUE(kernel().SetProductStructurePaneState(open));
    EXPECT_FALSE(pane->IsClosed());
    EXPECT_TRUE(pane->IsSelected());
    kernel().GetProductStructurePaneState(state);
    EXPECT_FALSE(state.closed);
    EXPECT_TRUE(state.selected);
    // Floating is reported as the pane has it, whatever that is after reopening.
    EXPECT_EQ(state.floating, pane->IsFloating());
}

// A saved layout keeps an add-on bar's identity and visibility, and a copy is of the same kind;
// loaded, the bar's application commands take their captions afresh (empty for a command no
// add-on registered this time), and its other controls stay as they were.
TEST_F(ServerAppProxyAddOns, AnAddOnBarsLayoutKeepsItsIdentityAndVisibility) {
    frames(1);
    CXTPCommandBars& bars = *GetMainFrame()->GetCommandBars();
    auto* bar = new CDVAppCustomToolBar;
    ASSERT_TRUE(bars.Add(bar, L"Tools", xtpBarTop));
    bar->SetIdentity(L"AddOn", L"Tools");
    // Stored visibility is true while the bar is hidden and refresh is on, so saving takes the
    // bar's own false.
    bar->SetStoredVisibility(true);
    bar->SetVisible(FALSE);
    bar->SetRefreshVisibility(true);
    // 17005 lies in the application command range, so its caption is taken afresh; 120 lies
    // outside it and keeps its text.
    CXTPControl* command = bar->GetControls()->Add(xtpControlButton, 17005);
    CXTPControl* other = bar->GetControls()->Add(xtpControlButton, 120);
    command->SetDescription(L"stale");
    other->SetDescription(L"kept");

    // FALSE makes a storing node and TRUE a loading one; the XML string carries the state between
    // them.
    CXTPPropExchangeXMLNode stored(FALSE, nullptr, L"Bar");
    bar->DoPropExchange(&stored);
    CXTPPropExchangeXMLNode loading(TRUE, nullptr, L"Bar");
    ASSERT_TRUE(loading.LoadFromString(stored.GetXML()));
    auto* copy = dynamic_cast<CDVAppCustomToolBar*>(bar->Clone(TRUE));
    ASSERT_NE(copy, nullptr) << "a copy is an add-on bar too";
    // The copy's identity is cleared, so the key and name checked below can only come from the
    // loaded XML.
    copy->SetIdentity(L"", L"");
    copy->DoPropExchange(&loading);
    EXPECT_EQ(copy->GetAppKey(), L"AddOn");
    EXPECT_EQ(copy->GetToolbarName(), L"Tools");
    EXPECT_EQ(copy->GetStoredVisibility(), std::optional<bool>(false))
        << "refreshed from the bar before saving";
    ASSERT_EQ(copy->GetControls()->GetCount(), 2);
    // Empty because no add-on registered 17005 in this test.
    EXPECT_EQ(std::wstring(copy->GetControls()->GetAt(0)->GetDescription()), L"");
    EXPECT_EQ(std::wstring(copy->GetControls()->GetAt(1)->GetDescription()), L"kept");
    // The copy was never added to a bar collection, so the test deletes it; the original stays
    // owned by bars.
    delete copy;

    // Like the frame's own bars, an add-on's bar is fixed in place from its gripper's menu.
    ASSERT_TRUE(Dravik::UI::IsFixable(bar));
    // Fixing hides the gripper, and unfixing shows it again.
    Dravik::UI::Fix(bar, true);
    EXPECT_TRUE(Dravik::UI::IsFixed(bar));
    EXPECT_FALSE(bar->IsShowGripper());
    Dravik::UI::Fix(bar, false);
    EXPECT_TRUE(bar->IsShowGripper());

    // A bar saved before its visibility was known reads as unknown.
    auto* unknownBar = new CDVAppCustomToolBar;
    // This bar never gets a stored visibility before it is saved, and it is deleted once its XML
    // is taken.
    unknownBar->SetIdentity(L"Other", L"Bar");
    CXTPPropExchangeXMLNode unknownStored(FALSE, nullptr, L"Bar");
    unknownBar->DoPropExchange(&unknownStored);
    delete unknownBar;
    CXTPPropExchangeXMLNode unknown(TRUE, nullptr, L"Bar");
    ASSERT_TRUE(unknown.LoadFromString(unknownStored.GetXML()));
    auto* fresh = new CDVAppCustomToolBar;
    // Preset to true, so the empty result shows loading overwrote it.
    fresh->SetStoredVisibility(true);
    fresh->DoPropExchange(&unknown);
    EXPECT_EQ(fresh->GetAppKey(), L"Other");
    EXPECT_EQ(fresh->GetStoredVisibility(), std::nullopt);
    delete fresh;
}

} // namespace
} // namespace dvapp::test
