// A main frame on the null display: made from a state or the default one, copied into a second
// frame, its state written and read back, closed or kept by the answers to its questions.
#include "frame/MainFrame.h"

#include "frame/ApiSamplesPopup.h"
#include "frame/CommandBars.h"
#include "frame/FrameState.h"

#include "picture_helpers.h"

#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/test/hooks.h"
#include "DVPDMProxy/test/hooks.h"
#include "DravikKernel/Commands.h"
#include "DravikKernel/ProfileManager.h"
#include "DravikKernel/Settings.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/test/hooks.h"
#include "DravikUI/ToolBars.h"
#include "DravikUI/Windows.h"
#include "DravikUI/XML.h"
#include "XTToolkitPro.h"
#include "frame_fixtures.h"
#include "frame_sandbox.h"
#include "pal/test/pump.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"
#include "pal/text.h"
#include "panels/StatusLine.h"
#include "ribbon/CommandDescriptions.h"
#include "ribbon/FrameToolsApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>

namespace {

using frame_test::fixture;
using frame_test::loadState;
namespace XML = Dravik::UI::XML;

CWinApp application(L"Dravik");

// Writes the frame's state under a fresh MainWindow root and returns the document's text, so that
// two frames, or one frame before and after a step, can be compared as plain strings.
std::string stateOf(CMainFrame& frame) {
    XML::Document document;
    frame.SaveXmlState(document.resetRoot(XML::TagNames::MainWindow));
    return document.toString();
}

// Stands in for both application interfaces at once; each test steers the frame's answers through
// the public fields (defaults, saveAllModified, addOnsAllow, toolBars) and reads back ddeRuns.
class Application : public FrameToolsApplication, public MainFrameApplication {
public:
    // The count comes from the UI module's list of registered main frames, so it follows frames as
    // they are made and destroyed without a counter here.
    size_t GetMainFrameCount() const override { return UIModuleProxy::Instance().GetMainFrames().size(); }
    // A pane window is handed out only when the caller asks to create one; otherwise null means
    // there is no such pane. The id 1004 is what the default-state test later finds in the pane
    // manager.
    CWnd* GetDrawMenuWindow(bool create) override {
        return create ? panes_.get(1004, L"Draw menu") : nullptr;
    }
    CWnd* GetPropertiesWindow(bool create) override {
        return create ? panes_.get(1007, L"Properties") : nullptr;
    }
    CWnd* GetModelTreeWindow(bool create) override {
        return create ? panes_.get(1006, L"Model tree") : nullptr;
    }

    std::vector<DefaultToolBarRow> GetDefaultToolBars() override { return toolBars; }
    // Stays null unless a test sets it, which is what makes a creation from a null state fail in
    // the first test.
    std::shared_ptr<MainFrameState> GetDefaultMainFrameState() override { return defaults; }
    // Answers the frame's question before closing; false makes a close request refused.
    bool SaveAllModified() override { return saveAllModified; }
    bool AddOnsAllowExit() override { return addOnsAllow; }
    // The frames here are of the classic layout: their states hold a menu bar and no ribbon.
    bool IsRibbonMode() const override { return false; }
    // Counts each call so the modal-state test can tell whether queued requests ran, and how
    // often.
    void ProcessQueuedDDECommands() override { ++ddeRuns; }
    int ddeRuns = 0;
    // Every registered frame gets the same caption.
    void UpdateMainFrameTitles() override {
        for (CFrameWnd* frame : UIModuleProxy::Instance().GetMainFrames())
            frame->SetWindowText(L"DravikCad");
    }

    std::shared_ptr<MainFrameState> defaults;
    bool saveAllModified = true;
    bool addOnsAllow = true;
    std::vector<DefaultToolBarRow> toolBars;

private:
    // Holds the pane windows that the three getters above hand out by id and caption.
    frame_test::NamedPaneWindows panes_;
};

class MainWindowTest : public frame_test::FrameSandbox<Application> {
protected:
    // Loads the named state file from the fixtures, creates a frame from it, and pumps messages so
    // work the frame posts during creation has run before the test looks at it.
    CMainFrame* make(const char* name = "main_frame.xml") {
        CMainFrame* frame = CMainFrame::Create(*loadState(name), true, true);
        pal::test::pump();
        return frame;
    }
};

// With a null state and app->defaults left empty, creation yields null and registers no frame.
TEST_F(MainWindowTest, WithoutAStateOrADefaultNothingIsMade) {
    EXPECT_EQ(CMainFrame::CreateFromState(nullptr, true, true), nullptr);
    EXPECT_TRUE(UIModuleProxy::Instance().GetMainFrames().empty());
}

TEST_F(MainWindowTest, TheDefaultStateStandsForAnEmptyOne) {
    // The fixture's state has a menu bar with four controls; a null state must produce a frame
    // with exactly those.
    app->defaults = loadState("main_frame.xml");
    ASSERT_TRUE(app->defaults->menuBar);
    EXPECT_EQ(app->defaults->menuBar->controls.size(), 4u);
    CMainFrame* frame = CMainFrame::CreateFromState(nullptr, true, true);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(UIModuleProxy::Instance().GetMainFrames(), std::vector<CFrameWnd*>{frame});
    ASSERT_NE(frame->GetMenuBar(), nullptr);
    EXPECT_EQ(frame->GetMenuBar()->GetControlCount(), 4);
    EXPECT_NE(frame->GetStatusLine()->m_hWnd, nullptr);
    // Pane 1004 exists only if the frame asked GetDrawMenuWindow with create set.
    EXPECT_NE(frame->GetPaneManager().FindPane(1004), nullptr);
}

TEST_F(MainWindowTest, AFrameMadeFromItsSavedStateSavesTheSameState) {
    CMainFrame* first = make();
    ASSERT_NE(first, nullptr);
    CRect rect;
    // The call is qualified with CWnd so the base window's rectangle is read; the expected 1200 by
    // 760 rectangle at 40,30 comes from the placement stored in main_frame.xml.
    first->CWnd::GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(40, 30, 1240, 790)) << "the state's placement is taken";
    const std::string saved = stateOf(*first);

    XML::Document document;
    ASSERT_TRUE(document.loadString(saved));
    // The saved text is parsed and loaded at the current format version, so the round trip goes
    // through the same loader a stored state would.
    auto state = LoadMainFrameState(document.root(), XML::FormatVersion, nullptr);
    ASSERT_NE(state, nullptr);
    CMainFrame* second = CMainFrame::Create(*state, true, true);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(stateOf(*second), saved);
}

// Cloning must register a second distinct frame, leave the first frame's saved state byte for byte
// as it was, and copy the menu bar's controls.
TEST_F(MainWindowTest, ACloneIsASecondFrameWithTheSameBarsAndLeavesTheFirstAlone) {
    CMainFrame* first = make();
    ASSERT_NE(first, nullptr);
    const std::string before = stateOf(*first);
    CMainFrame* clone = first->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, first);
    EXPECT_EQ(UIModuleProxy::Instance().GetMainFrames().size(), 2u);
    EXPECT_EQ(stateOf(*first), before);
    ASSERT_NE(clone->GetMenuBar(), nullptr);
    EXPECT_EQ(clone->GetMenuBar()->GetControlCount(), first->GetMenuBar()->GetControlCount());
}

// A new window like another starts afresh in what belongs to the window and not to its bars:
// the analysis ribbon, the open PDM panes and the panes' tab captions.
TEST_F(MainWindowTest, ACloneStartsWithItsOwnAnalysisRibbonPdmPanesAndPaneCaptions) {
    std::shared_ptr<MainFrameState> state = loadState("main_frame.xml");
    // Each of the three fields is set away from its default so that the clone's values can show
    // whether they were copied or started afresh. The state field pdmPanes is what the frame
    // reports through GetOpenOrsaPanes.
    state->analysisMode = 2;
    state->pdmPanes = 0x40;
    state->showDockingPaneTabCaptions = false;
    CMainFrame* first = CMainFrame::Create(*state, true, true);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetAnalysisMode(), 2);
    ASSERT_EQ(first->GetOpenOrsaPanes(), 0x40u);
    // The caption flag is checked in the saved XML text rather than through a getter.
    ASSERT_NE(stateOf(*first).find("showDockingPaneTabCaptions=\"false\""), std::string::npos);
    CMainFrame* clone = first->Clone();
    ASSERT_NE(clone, nullptr);
    // A default-constructed state supplies the fresh values, so the test does not hard-code what
    // the defaults are.
    const MainFrameState fresh;
    EXPECT_EQ(clone->GetAnalysisMode(), fresh.analysisMode);
    EXPECT_EQ(clone->GetOpenOrsaPanes(), fresh.pdmPanes);
    EXPECT_NE(stateOf(*clone).find("showDockingPaneTabCaptions=\"true\""), std::string::npos);
    EXPECT_EQ(first->GetAnalysisMode(), 2) << "the first frame keeps its own";
}

TEST_F(MainWindowTest, ARefusedCloseKeepsTheFrameAndAnAgreedOneRemovesIt) {
    CMainFrame* frame = make();
    ASSERT_NE(frame, nullptr);
    const std::string before = stateOf(*frame);
    // WM_CLOSE is sent synchronously. When the application will not save the modified documents,
    // the window must survive and its state must stay untouched.
    app->saveAllModified = false;
    frame->SendMessage(WM_CLOSE);
    ASSERT_TRUE(::IsWindow(frame->m_hWnd));
    EXPECT_EQ(stateOf(*frame), before);
    app->saveAllModified = true;
    // Saving now succeeds, but the add-ons refuse to let the last frame go, so the close is still
    // refused.
    app->addOnsAllow = false;
    frame->SendMessage(WM_CLOSE);
    ASSERT_TRUE(::IsWindow(frame->m_hWnd)) << "the add-ons keep the last frame";

    app->addOnsAllow = true;
    // The handle is copied before the agreed close because the frame deletes itself; after that
    // only the handle may be checked, and the frame pointer must not be used.
    const HWND hwnd = frame->m_hWnd;
    frame->SendMessage(WM_CLOSE); // the frame deletes itself
    // Pumping lets the destruction finish before the window and the frame list are checked.
    pal::test::pump();
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_TRUE(UIModuleProxy::Instance().GetMainFrames().empty());
}

TEST_F(MainWindowTest, MessageBarsAreListedUntilTheyClose) {
    CMainFrame* frame = make();
    ASSERT_NE(frame, nullptr);
    // With an empty title and message, nothing is shown and the returned id is 0.
    EXPECT_EQ(frame->ShowMessageBar(0, L"", L"", 0, {}, nullptr, false), 0u);
    const unsigned id = frame->ShowMessageBar(0, L"Drawing", L"was saved as a copy", 7, {}, nullptr, false);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(frame->GetMessageBarCount(), 1u);
    // Closing an id that was never handed out reports false and leaves the open bar alone.
    EXPECT_FALSE(frame->CloseMessageBar(id + 1000));
    EXPECT_TRUE(frame->CloseMessageBar(id));
    // The bar's removal is only counted after messages are pumped, so the count is read after the
    // pump.
    pal::test::pump();
    EXPECT_EQ(frame->GetMessageBarCount(), 0u);
    EXPECT_FALSE(frame->IsValidMessageBar(nullptr));

    // The image column comes with a picture of 32, 24 or 16 pixels, not with one of another size.
    CXTPImageManager* images = frame->GetCommandBars()->GetImageManager();
    // The same system warning icon is registered under two image ids, once at 24 and once at 48
    // pixels, so only the size differs between them.
    const HICON icon = ::LoadIconW(nullptr, IDI_WARNING);
    ASSERT_TRUE(images->SetIcon(icon, 52001, CSize(24, 24)));
    ASSERT_TRUE(images->SetIcon(icon, 52002, CSize(48, 48)));
    // Shows a bar with the given image, walks the frame's child windows to find the message bar
    // and take its markup text, then closes the bar again, so each call sees only its own bar.
    const auto markupOf = [frame](int imageId) {
        std::wstring markup;
        const unsigned shown =
            frame->ShowMessageBar(imageId, L"Drawing", L"was saved", 0, {}, nullptr, false);
        for (HWND h = ::GetWindow(frame->m_hWnd, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
            if (auto* bar = dynamic_cast<Dravik::UI::MessageBar*>(CWnd::FromHandlePermanent(h)))
                markup = bar->GetMessage().GetString();
        frame->CloseMessageBar(shown);
        pal::test::pump();
        return markup;
    };
    // The 24-pixel image is one of the accepted sizes, so the markup carries an <Image element; a
    // 48-pixel one gets none.
    EXPECT_NE(markupOf(52001).find(L"<Image"), std::wstring::npos) << "24 pixels only";
    EXPECT_EQ(markupOf(52002).find(L"<Image"), std::wstring::npos) << "48 pixels only";
}

} // namespace

namespace {

// MainFrameStates reaches the frames through the StateFrame interface; the one frame made here
// must be listed as itself and expose the same command bars.
TEST_F(MainWindowTest, TheApplicationsStateCodeSavesAndRestoresTheFrames) {
    CMainFrame* first = make();
    ASSERT_NE(first, nullptr);
    MainFrameStates states;
    const std::vector<dvapp::StateFrame*> frames = states.GetMainFrames();
    ASSERT_EQ(frames, std::vector<dvapp::StateFrame*>{first});
    EXPECT_EQ(frames[0]->GetCommandBars(), first->GetCommandBars());

    XML::Document document;
    // The state is saved through the StateFrame interface and a new frame is made from it, giving
    // two registered frames whose saved text matches the source document.
    frames[0]->SaveXmlState(document.resetRoot(XML::TagNames::MainWindow));
    dvapp::StateFrame* made =
        states.CreateFromState(LoadMainFrameState(document.root(), XML::FormatVersion, nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(states.GetMainFrames().size(), 2u);
    EXPECT_EQ(stateOf(*static_cast<CMainFrame*>(made)), document.toString());
}

} // namespace

namespace {

// An ASSERT inside a void helper only leaves the helper, so the calling test goes on after a
// failed snapshot.
void snapshot(HWND hwnd, const std::string& name) {
    ASSERT_TRUE(pal::test::keepSnapshot(hwnd, name));
}

// What a person sees after start-up: menus and tool bars, the panes, the documents' area and the
// status line, in a light and a dark theme.
TEST_F(MainWindowTest, AFreshFrameShowsItsBarsPanesAndStatusLineInEachTheme) {
    // Two default tool-bar rows that the frame builds from the application on creation.
    app->toolBars = {
        {L"Standard", {}, 1063, true, 2, {57600, 57601, 57603, 0, 57643}},
        {L"Draw", {}, 1065, true, 3, {1300, 1301, 1302, 0, 1303}},
    };
    std::vector<COLORREF> barFaces;
    for (const char* theme : {"office2013light", "office2013dark"}) {
        // The theme is set before the frame is made, so the frame starts in it.
        ASSERT_TRUE(UIModuleProxy::Instance().SetTheme(pal::text::fromUtf8(theme)));
        CMainFrame* frame = make();
        ASSERT_NE(frame, nullptr);
        // Command glyphs are supplied at 16 and 24 pixels so the bars draw pictures in the
        // snapshot.
        for (int size : {16, 24})
            frame_test::GiveCommandGlyphs(frame->GetCommandBars()->GetImageManager(), size);
        frame->ShowFirstTime();
        EXPECT_TRUE(frame->IsWindowVisible());
        // The layout is recalculated and messages are pumped so the picture shows the final
        // arrangement.
        frame->RecalcLayout();
        pal::test::pump();
        snapshot(frame->m_hWnd, std::string("main-window-") + theme);
        const auto picture = pal::test::snapshot(frame->m_hWnd, true);
        CRect client;
        frame->GetClientRect(&client);
        // The menu bar right of its last item, the documents' area right of the panes, and the
        // status line's message pane.
        barFaces.push_back(picture.pixel(client.right - 40, 14));
        EXPECT_EQ(picture.pixel(client.right - 40, client.Height() / 2), CMDIClientWndBackground::kFillColor)
            << theme << ": the fill around the background picture";
        CRect status;
        frame->GetStatusLine()->GetWindowRect(&status);
        // The status line's screen rectangle is converted to client coordinates so its bottom can
        // be compared with the client area's bottom.
        frame->ScreenToClient(&status);
        EXPECT_GT(status.Height(), 0);
        EXPECT_EQ(status.bottom, client.bottom) << "the status line closes the window";
        // Each theme's frame is destroyed before the next one is made, so only one frame is open
        // at a time.
        frame->DestroyWindow();
        pal::test::pump();
    }
    // The light theme is put back so the tests that follow start in it.
    UIModuleProxy::Instance().SetTheme(L"office2013light");
    ASSERT_EQ(barFaces.size(), 2u);
    // The red channel of the bar face tells the themes apart: above 200 for the light bars, below
    // 100 for the dark ones.
    EXPECT_GT(GetRValue(barFaces[0]), 200) << "light bars";
    EXPECT_LT(GetRValue(barFaces[1]), 100) << "dark bars";
}

} // namespace

namespace {

TEST_F(MainWindowTest, AStateNamingWhatDoesNotExistMakesTheFrameWithWhatDoes) {
    // The capture is cleared first, so only warnings logged while this frame is made are searched.
    dvlog::test::clearCapture();
    CMainFrame* frame = make("main_frame_bad.xml");
    ASSERT_NE(frame, nullptr);
    CXTPMenuBar* menu = frame->GetMenuBar();
    ASSERT_NE(menu, nullptr);
    // The bad state names entries that do not exist; what remains is a menu with File and Help,
    // and File holds only New.
    ASSERT_EQ(menu->GetControlCount(), 2) << "File and Help";
    auto* file = DYNAMIC_DOWNCAST(CXTPControlPopup, menu->GetControl(0));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetCommandBar()->GetControlCount(), 1) << "only New";
    for (int i = 0; i < frame->GetCommandBars()->GetCount(); ++i)
        EXPECT_FALSE(Dravik::UI::IsFixed(frame->GetCommandBars()->GetAt(i)));
    const std::vector<std::string> warnings = dvlog::test::capturedAt(DVLogWarning);
    // True when any captured warning line contains the given text.
    const auto names = [&](const char* what) {
        return std::any_of(warnings.begin(), warnings.end(),
                           [&](const std::string& line) { return line.find(what) != std::string::npos; });
    };
    EXPECT_TRUE(names("<gizmo>")) << "what was skipped is logged";
    EXPECT_TRUE(names("<toolBar>"));
    EXPECT_TRUE(names("<paneSet>"));
}

TEST_F(MainWindowTest, TheFramesProfileItemListsItsOwnSectionLast) {
    CMainFrame* frame = make();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetSectionName(), L"MainFrame");
    std::vector<std::wstring> keys;
    // The keys listed for the profile item end with the frame's own section name.
    frame->GetStateData(0, keys);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), L"MainFrame");
}

} // namespace

namespace {

TEST_F(MainWindowTest, TheProfileItemKeepsTheUIStyleAndLoadsWithTheCurrentTheme) {
    // The profile needs an application key and the CWinApp needs a registry key before SaveState
    // can write; 0 is the result expected on success.
    DravikProfileManager::SetApplicationKey(L"Software\\Dravik\\Test");
    application.SetRegistryKey(L"Dravik");
    CMainFrame* frame = make();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(UIModuleProxy::Instance().SetTheme(L"office2013dark"));
    EXPECT_EQ(frame->SaveState(), 0);
    // The saved UI style is the name of the theme that was current when saving.
    EXPECT_EQ(frame->GetUIStyle(), L"office2013dark");

    ASSERT_TRUE(UIModuleProxy::Instance().SetTheme(L"office2013light"));
    // The module's theme and the frame's theme are set apart, so the load shows which one it
    // takes: the module's current one.
    frame->SetTheme(*UIModuleProxy::Instance().GetThemeNumber(L"office2013dark"));
    EXPECT_EQ(frame->LoadState(), 0);
    EXPECT_EQ(frame->GetTheme(), *UIModuleProxy::Instance().GetThemeNumber(L"office2013light"))
        << "loading takes the UI module's theme";
}

} // namespace

namespace {

// A command's card names its shortcuts as the frame's loaded layout has them.
TEST_F(MainWindowTest, LoadingTheFramesLayoutRefreshesTheKeysTheCommandCardsName) {
    CMainFrame* frame = make();
    ASSERT_NE(frame, nullptr);
    CXTPShortcutManager* shortcuts = frame->GetCommandBars()->GetShortcutManager();
    ASSERT_NE(shortcuts, nullptr);
    constexpr UINT kAbout = 57664;
    // The card for the About command starts with no keyboard call.
    const CommandDescriptionRecord* card = ReadCommandDescription(kAbout, frame->GetCommandBars(), 0xF2F2F2);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->keyboardCall, L"");

    // A Ctrl+Shift+A shortcut is added and formatted the way the shortcut manager shows it; the
    // card must carry this text only after the layout is saved and loaded back.
    shortcuts->AddShortcut(CXTPShortcutManagerAccel(kAbout, FVIRTKEY | FCONTROL | FSHIFT, 'A'));
    const CString accel = shortcuts->Format(&shortcuts->FindShortcuts(kAbout)[0]);
    CXTPPropExchangeXMLNode saved(FALSE, nullptr, L"Layout");
    frame->ExchangeLayout(&saved, true, false);
    CXTPPropExchangeXMLNode loaded(TRUE, nullptr, L"Layout");
    ASSERT_TRUE(loaded.LoadFromString(saved.GetXML().GetString()));
    frame->ExchangeLayout(&loaded, true, false);
    // The record fetched before the load is read again afterwards, so loading must update that
    // same record.
    EXPECT_EQ(card->keyboardCall, std::wstring(accel.GetString()));
}

// Large tool-bar icons are the application's choice: the first layout a frame loads sets it, and
// a second frame's layout that says otherwise shows them as the first.
TEST_F(MainWindowTest, TheFirstLoadedLayoutsLargeIconsHoldForEveryFrameLoadedAfter) {
    CMainFrame* first = make();
    CMainFrame* second = make();
    ASSERT_TRUE(first != nullptr && second != nullptr);
    // Sets the frame's large-icon option, saves its layout, and returns the XML text, copied out
    // before the node is freed.
    const auto layoutWith = [](CMainFrame* frame, BOOL large) {
        frame->GetCommandBars()->GetCommandBarsOptions()->bLargeIcons = large;
        auto saved = std::make_unique<CXTPPropExchangeXMLNode>(FALSE, nullptr, L"Layout");
        frame->ExchangeLayout(saved.get(), true, false);
        return CString(saved->GetXML());
    };
    const auto load = [](CMainFrame* frame, const CString& xml) {
        CXTPPropExchangeXMLNode loaded(TRUE, nullptr, L"Layout");
        ASSERT_TRUE(loaded.LoadFromString(xml.GetString()));
        frame->ExchangeLayout(&loaded, true, false);
    };
    const CString large = layoutWith(first, TRUE);
    const CString small = layoutWith(second, FALSE);
    // The first frame loads the large layout first, so large icons become the application's
    // choice.
    load(first, large);
    EXPECT_TRUE(first->GetCommandBars()->GetCommandBarsOptions()->bLargeIcons);
    // The second frame's small layout does not change that choice, and neither does a later small
    // layout loaded into the first frame.
    load(second, small);
    EXPECT_TRUE(second->GetCommandBars()->GetCommandBarsOptions()->bLargeIcons)
        << "the second frame shows what the first loaded";
    load(first, small);
    EXPECT_TRUE(first->GetCommandBars()->GetCommandBarsOptions()->bLargeIcons);
}

// A loaded layout brings a floating bar left off every monitor back onto one, and shows the PDM
// commands only while the PDM works: the settings name a system and the work mix is enabled.
TEST_F(MainWindowTest, ALoadedLayoutBringsBarsBackOnScreenAndShowsPdmCommandsOnlyWithThePdm) {
    constexpr UINT kCheckIn = 2101;
    // Registers the command with the Pdm flag, so that its visibility on loading depends on the
    // PDM.
    DVCommandContainer::Instance().RegisterCommand(kCheckIn, L"pdm", DVCommandFlag::Pdm);
    CMainFrame* frame = make();
    ASSERT_NE(frame, nullptr);
    frame->ShowFirstTime();
    pal::test::pump();
    ASSERT_TRUE(frame->InsertUserMenuItem(kCheckIn, L"Check in", 57601, 1));
    CXTPControl* checkIn =
        frame->GetMenuBar()->GetControls()->FindControl(xtpControlError, kCheckIn, FALSE, TRUE);
    ASSERT_NE(checkIn, nullptr);
    // A floating tool bar with a fixed id, so it can be found again after each load.
    CXTPToolBar* floating = frame->GetCommandBars()->Add(L"Floating", xtpBarFloating);
    ASSERT_NE(floating, nullptr);
    floating->SetBarID(59500);
    floating->GetControls()->Add(xtpControlButton, 57600);
    struct Case {
        const char* name;
        const wchar_t* pdmText;
        bool workMix;
        bool pdmShown;
    };
    const Case cases[] = {
        {"no PDM named", L"", true, false},
        {"the work mix off", L"Archive", false, false},
        {"the PDM works", L"Archive", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bar is moved to 5000,4000, outside the 1920 by 1080 area the check below expects,
        // before the layout is saved.
        floating->SetFloatingPosition(CPoint(5000, 4000));
        floating->SetPosition(xtpBarFloating);
        floating->SetVisible(TRUE);
        frame->GetCommandBars()->RecalcFrameLayout();
        // The command's visibility is set opposite to the expected result, so only the load can
        // make the check pass.
        checkIn->SetVisible(!c.pdmShown);
        CXTPPropExchangeXMLNode saved(FALSE, nullptr, L"Layout");
        frame->ExchangeLayout(&saved, true, false);
        // The PDM settings are changed after the layout is saved, so they act only on loading.
        GetSettings().pdmText = c.pdmText;
        dvpdm::test::setWorkMixEnabled(c.workMix);
        CXTPPropExchangeXMLNode loaded(TRUE, nullptr, L"Layout");
        ASSERT_TRUE(loaded.LoadFromString(saved.GetXML().GetString()));
        frame->ExchangeLayout(&loaded, true, false);
        pal::test::pump();
        // Both controls are fetched again after loading, so the checks read what the loaded layout
        // holds.
        checkIn = frame->GetMenuBar()->GetControls()->FindControl(xtpControlError, kCheckIn, FALSE, TRUE);
        ASSERT_NE(checkIn, nullptr);
        EXPECT_EQ(checkIn->IsVisible() != FALSE, c.pdmShown);
        floating = frame->GetCommandBars()->GetToolBar(59500);
        ASSERT_NE(floating, nullptr);
        CRect placed;
        ::GetWindowRect(floating->m_hWnd, &placed);
        EXPECT_TRUE(placed.left >= 0 && placed.right <= 1920 && placed.top >= 0 && placed.bottom <= 1080)
            << placed.left << "," << placed.top;
    }
    // The global PDM settings are reset so later tests do not see them.
    GetSettings().pdmText.clear();
    dvpdm::test::setWorkMixEnabled(false);
}

TEST_F(MainWindowTest, ApplicationsFindTheirPopupBesideTheConfigurationsCommandOrMakeIt) {
    CMainFrame* frame = make();
    ASSERT_NE(frame, nullptr);
    CXTPMenuBar* menu = frame->GetMenuBar();
    // Without create, nothing is found in the fresh menu; with create, the popup is made.
    EXPECT_EQ(dvframe::FindApiSamplesPopup(menu->GetControls(), menu, false), nullptr);
    CXTPCommandBar* made = dvframe::FindApiSamplesPopup(menu->GetControls(), menu, true);
    ASSERT_NE(made, nullptr);
    // The popup is made in the Help popup (menu control 3) as its third item, carrying the
    // parameter APISamples.
    auto* help = DYNAMIC_DOWNCAST(CXTPControlPopup, menu->GetControl(3));
    ASSERT_NE(help, nullptr);
    CXTPControls* helpItems = help->GetCommandBar()->GetControls();
    ASSERT_EQ(helpItems->GetCount(), 3) << "made in the collection that holds the anchor";
    EXPECT_EQ(std::wstring(helpItems->GetAt(2)->GetParameter()), L"APISamples");
    // Asking again with create set returns the same popup instead of adding a second one.
    EXPECT_EQ(dvframe::FindApiSamplesPopup(menu->GetControls(), menu, true), made)
        << "found again, not made twice";

    // Any case of the name is the same popup; without the anchor nothing is made.
    helpItems->GetAt(2)->SetParameter(L"apisamples");
    EXPECT_EQ(dvframe::FindApiSamplesPopup(menu->GetControls(), menu, false), made);
    // The bad state's menu has no anchor command, so even with create set nothing is made.
    CMainFrame* bare = make("main_frame_bad.xml");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(dvframe::FindApiSamplesPopup(bare->GetMenuBar()->GetControls(), bare->GetMenuBar(), true),
              nullptr);
}

} // namespace

namespace {

TEST_F(MainWindowTest, ACloneOpensOnItsSourcesMonitorInsideTheWorkArea) {
    // Two monitors: the primary is 1920 by 1080 with a work area ending at 1040, and the second
    // spans x 1920 to 3200 with a work area ending at 984.
    pal::test::setMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 96},
                            {RECT{1920, 0, 3200, 1024}, RECT{1920, 0, 3200, 984}, 96}});
    CMainFrame* first = make();
    ASSERT_NE(first, nullptr);
    // Moving the first frame to x 2000 to 3000 places it on the second monitor.
    first->MoveWindow(CRect(2000, 40, 3000, 800));
    UIModuleProxy::Instance().SetMainWindow(first);
    CMainFrame* clone = first->Clone();
    ASSERT_NE(clone, nullptr);
    CRect rect;
    clone->CWnd::GetWindowRect(&rect);
    // The clone fills the second monitor's work area inset by 15 on each side: 1935,15 to
    // 3185,969.
    EXPECT_EQ(rect, CRect(1920 + 15, 15, 3200 - 15, 984 - 15));
}

} // namespace

namespace {

TEST_F(MainWindowTest, ShellRequestsQueuedInAModalStateRunWhenTheLastOneEnds) {
    CMainFrame* frame = make();
    ASSERT_NE(frame, nullptr);
    // Modal states nest; ending the inner one leaves the frame modal, and only ending the outer
    // one runs the queued shell requests, once.
    frame->BeginModalState();
    frame->BeginModalState();
    frame->EndModalState();
    EXPECT_EQ(app->ddeRuns, 0) << "still modal";
    frame->EndModalState();
    EXPECT_EQ(app->ddeRuns, 1);
}

} // namespace
