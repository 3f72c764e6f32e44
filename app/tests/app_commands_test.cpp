/*
 * Exercises the application object's commands and dialogs against real windows: main-frame titles
 * and cycling, ribbon mode and icon size, the statistics and log-window commands, the PDM
 * connection commands, fixed size, the About and support dialogs, and the add-on dialogs. Every
 * test gets a fresh CommandsApp from AppCommands::SetUp, and TearDown destroys the log window and
 * every main frame and turns the work-mix hook off before the base fixture tears down. Frames come
 * from newFrame, which registers them with the UI module proxy so the app's frame-wide commands
 * reach them. ApplicationsDialog builds on this by registering five add-ons and a registry key for
 * one of them. Results are read from window texts and from the fixture's boxes(), journal() and
 * countCalls() helpers.
 */
#include "startup_fixture.h"

#include "app/AboutDlg.h"
#include "app/AddAddonDlg.h"
#include "app/AppDlg.h"
#include "app/LogWindowHost.h"
#include "app/SupportDialog.h"
#include "frame/LogWindow.h"

#include "Compression/IniFile.h"
#include "DVDiagnostics/DVLog.h"
#include "DVPDMProxy/WorkMix.h"
#include "DVPDMProxy/test/hooks.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/ApplicationManager.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/GlobalContainer.h"
#include "DravikKernel/Settings.h"
#include "DravikUI/PaneControlSites.h"
#include "pal/path.h"
#include "pal/test/recording_cmd_ui.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"
#include "xtp/CommandBars.h"
#include "xtp/ImageManager.h"

namespace dvapp::test {
namespace {

namespace fs = std::filesystem;

// Opens protected DravikApp state to the tests. The setters write the fixed size and the startup
// title, company, registry name and applications file before a command reads them, and pdmObject
// exposes the PDM object a connection keeps.
class CommandsApp : public DravikApp {
public:
    void setFixedSize(CSize size) { m_fixedSize = size; }
    void setTitle(const wchar_t* title) { m_startup.AppTitle = title; }
    const std::shared_ptr<DVPDMObject>& pdmObject() const { return m_pdmObject; }
    void setApplicationsFile(std::wstring file) { m_startup.ApplicationsFile = std::move(file); }
    void setCompany(const wchar_t* company, const wchar_t* registryName) {
        m_startup.Company = company;
        m_startup.RegistryName = registryName;
    }
};

class AppCommands : public StartupTest {
protected:
    // The base fixture runs first, then the app is created, then the session locale is set to
    // L"Eng"; the English texts the tests expect below depend on that locale.
    void SetUp() override {
        StartupTest::SetUp();
        app = std::make_unique<CommandsApp>();
        GlobalContainer::Instance().InitSessionLocale(L"Eng", true, 0);
    }
    void TearDown() override {
        // The log window and all main frames go before the base teardown. Work mix is switched off
        // so the next test starts without a PDM connection.
        dvapp::LogWindowHost::Instance().Destroy();
        for (CMainFrame* frame : CDvw32App::GetMainFrames())
            frame->DestroyWindow();
        dvpdm::test::setWorkMixEnabled(false);
        StartupTest::TearDown();
    }
    // The cast is valid because SetUp always stores a CommandsApp in app.
    CommandsApp& commands() { return static_cast<CommandsApp&>(*app); }

    // A main frame with its window, listed with the UI module; it deletes itself with its window.
    CMainFrame* newFrame(const wchar_t* caption) {
        auto* frame = new CMainFrame;
        EXPECT_TRUE(frame->Create(nullptr, caption));
        UIModuleProxy::Instance().AddMainFrame(frame);
        // Only the first frame created becomes the main window; later frames just join the list.
        // Tests that cycle frames therefore start from the first one.
        if (UIModuleProxy::Instance().GetMainWindow() == nullptr)
            UIModuleProxy::Instance().SetMainWindow(frame);
        return frame;
    }

    // Reads a window's caption, or a control's text, into a std::wstring.
    static std::wstring text(CWnd* window) {
        CString value;
        window->GetWindowText(value);
        return value.GetString();
    }
};

// With three frames, frames[k] is titled with its number k+1 in parentheses, e.g. the third gets
// "DravikCad (3)". Once only one frame is left, UpdateMainFrameTitles drops the number.
TEST_F(AppCommands, SeveralMainFramesAreNumberedAndOneIsNot) {
    commands().setTitle(L"DravikCad");
    std::vector<CMainFrame*> frames = {newFrame(L"a"), newFrame(L"b"), newFrame(L"c")};
    app->UpdateMainFrameTitles();
    for (size_t k = 0; k < frames.size(); ++k)
        EXPECT_EQ(text(frames[k]), L"DravikCad (" + std::to_wstring(k + 1) + L")");
    // The recount works only because destroyed frames no longer count among the main frames.
    frames[0]->DestroyWindow();
    frames[1]->DestroyWindow();
    app->UpdateMainFrameTitles();
    EXPECT_EQ(text(frames[2]), L"DravikCad");
}

// With a single frame, activating the next one leaves the main window unchanged. With three frames
// the order wraps, so the step from the third lands on the first.
TEST_F(AppCommands, TheFrameAfterTheLastIsTheFirst) {
    UIModuleProxy& ui = UIModuleProxy::Instance();
    CMainFrame* only = newFrame(L"only");
    app->ActivateNextMainFrame();
    EXPECT_EQ(ui.GetMainWindow(), only) << "one frame: nothing to switch to";
    CMainFrame* second = newFrame(L"second");
    CMainFrame* third = newFrame(L"third");
    struct Step {
        CMainFrame* from;
        CMainFrame* to;
    };
    for (const Step& step : {Step{only, second}, Step{second, third}, Step{third, only}}) {
        // Each step sets its starting frame explicitly, so every transition is checked on its own.
        // Both the main window and the active main frame must follow.
        ui.SetMainWindow(step.from);
        app->ActivateNextMainFrame();
        EXPECT_EQ(ui.GetMainWindow(), step.to);
        EXPECT_EQ(ui.GetActiveMainFrame(), step.to);
    }
}

TEST_F(AppCommands, RibbonModeAndIconSizeReachEveryMainFrame) {
    std::vector<CMainFrame*> frames = {newFrame(L"a"), newFrame(L"b")};
    for (CMainFrame* frame : frames)
        ASSERT_NE(frame->GetCommandBars(), nullptr);
    // Off, on, off: this checks that the mode is switched back off on every frame, not only
    // switched on.
    for (bool ribbon : {false, true, false}) {
        app->SetRibbonMode(ribbon);
        EXPECT_EQ(app->GetRibbonMode(), ribbon);
        for (CMainFrame* frame : frames)
            EXPECT_EQ(frame->IsRibbonMode(), ribbon);
    }
    struct Case {
        CSize size;
        bool large;
    };
    // Only the large icon size follows the request; the small size stays 16x16. bLargeIcons is
    // expected off only for 16x16. 16x24 has one side above 16 and still turns it on.
    for (const Case& c : {Case{{32, 32}, true}, Case{{16, 16}, false}, Case{{16, 24}, true}}) {
        app->SetToolBarIconSize(c.size);
        for (CMainFrame* frame : frames) {
            const CXTPCommandBarsOptions* options = frame->GetCommandBars()->GetCommandBarsOptions();
            EXPECT_EQ(options->szLargeIcons, c.size);
            EXPECT_EQ(options->szIcons, CSize(16, 16));
            EXPECT_EQ(options->bLargeIcons != FALSE, c.large);
        }
    }
}

TEST_F(AppCommands, TheStatisticsButtonCountsOnlyWithCtrlHeld) {
    CMainFrame* frame = newFrame(L"main");
    ASSERT_NE(frame->GetCommandBars(), nullptr);
    // Registers one icon in the frame's image manager before the report is produced.
    frame->GetCommandBars()->GetImageManager()->SetIcon(::LoadIconW(nullptr, IDI_APPLICATION), 40001,
                                                        CSize(16, 16));
    // Without Ctrl held, the command opens no message box at all.
    app->ShowCommandStatistics();
    EXPECT_TRUE(boxes().empty()) << "without Ctrl the button does nothing";

    // The frame is shown and brought to the foreground, and messages are pumped, so the pressed
    // Ctrl key is in effect when the command runs. The answer is queued before the call that opens
    // the box.
    frame->ShowWindow(SW_SHOW);
    ::SetForegroundWindow(frame->m_hWnd);
    pal::test::keyDown(VK_CONTROL);
    pal::test::pump();
    answer(IDOK);
    app->ShowCommandStatistics();
    // Ctrl is released at once, so later code does not see it held. Exactly one box must appear,
    // holding both the command count and the icon total.
    pal::test::keyUp(VK_CONTROL);
    const std::vector<std::string> shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("system command(s)\n"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("icon(s) total: "), std::string::npos) << shown[0];
}

TEST_F(AppCommands, TheLogWindowCommandNeedsTheLogFileOrTheWindow) {
    // Writing a line gives the log a file name. The file is then removed, so the update handler
    // sees neither a file nor a window.
    DVLog_Write(DVLogInfo, "a first line");
    const fs::path log = pal::path::toNative(DVLog_GetFileName());
    fs::remove(log);
    pal::test::RecordingCmdUI item;
    app->OnUpdateLogWindow(&item);
    // The RecordingCmdUI keeps the last enable state as 0 or 1. With nothing to show, the command
    // creates no window.
    EXPECT_EQ(item.enabled, 0) << "no log file, no window";
    app->OnLogWindow();
    EXPECT_FALSE(LogWindowHost::Instance().Exists());

    // Rewrites the log file at its path relative to the fixture root. The edit control shows each
    // "\n" as "\r\n", so both lines come back with CRLF.
    writeFile(fs::relative(log, root()).string(), "2026-12-10 one line\nanother line\n");
    app->OnUpdateLogWindow(&item);
    EXPECT_EQ(item.enabled, 1);
    app->OnLogWindow();
    ASSERT_TRUE(LogWindowHost::Instance().Exists());
    Dravik::UI::LogWindow* window = LogWindowHost::Instance().Get();
    EXPECT_EQ(text(window), L"Log");
    EXPECT_EQ(text(&window->GetEdit()), L"2026-12-10 one line\r\nanother line\r\n");

    // Closing hides it; the command brings the same window back, with the log file gone too.
    window->SendMessage(WM_CLOSE);
    EXPECT_FALSE(window->IsWindowVisible());
    // With the file gone, the command stays enabled because the window exists. Get returns the
    // same pointer, so the window is shown again rather than created anew.
    fs::remove(log);
    app->OnUpdateLogWindow(&item);
    EXPECT_EQ(item.enabled, 1);
    app->OnLogWindow();
    EXPECT_EQ(LogWindowHost::Instance().Get(), window);
    EXPECT_TRUE(window->IsWindowVisible());
}

// Each case fixes the connection state and sends CN_UPDATE_COMMAND_UI for three ids through
// OnCmdMsg. Disconnected, only connect is enabled. Connected, disconnect and work mix are enabled
// and connect is not.
TEST_F(AppCommands, PdmCommandsFollowTheConnection) {
    struct Case {
        bool connected;
        int connect, disconnect, workMix;
    };
    for (const Case& c : {Case{false, 1, 0, 0}, Case{true, 0, 1, 1}}) {
        dvpdm::test::setWorkMixEnabled(c.connected);
        pal::test::RecordingCmdUI connect, disconnect, workMix;
        for (auto [id, item] : {std::pair{2074u, &connect}, {2075u, &disconnect}, {9311u, &workMix}}) {
            // m_nID is set on each recorder to match the id routed with it, pairing each id with
            // the recorder named for its command.
            item->m_nID = id;
            app->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, item, nullptr);
        }
        EXPECT_EQ(connect.enabled, c.connect);
        EXPECT_EQ(disconnect.enabled, c.disconnect);
        EXPECT_EQ(workMix.enabled, c.workMix);
    }
    // Without a PDM system the work-mix operation's failure is reported, never thrown.
    dvlog::test::clearCapture();
    // Work mix is off at this point after the last case, and these calls must not throw. After the
    // disconnect, the work-mix singleton reports no connection.
    app->OnOrsaWorkMixCommand();
    app->OnOrsaDisconnect();
    EXPECT_FALSE(DVPDMWorkMix::Instance().IsConnected());
}

// Connecting keeps the PDM object, tells the assembly-structure site, and starts the managed
// applications once. Disconnecting clears the object and the site's flag but starts nothing more.
// The count is compared with `started` because calls made before the test also count.
TEST_F(AppCommands, AConnectionKeepsThePdmObjectAndTellsTheAssemblyStructure) {
    newFrame(L"main");
    auto& site = Dravik::UI::AssemblyStructureControlSite::Instance();
    dvpdm::test::setWorkMixEnabled(true);
    const std::string managedStart = "ApplicationManager::StartApplications 0 1";
    const size_t started = countCalls("DravikKernel", managedStart);
    app->OnChangeOrsaConnectionState(true);
    EXPECT_NE(commands().pdmObject(), nullptr);
    EXPECT_TRUE(site.IsOrsaConnected());
    EXPECT_EQ(countCalls("DravikKernel", managedStart), started + 1) << "the managed add-ons start too";
    dvpdm::test::setWorkMixEnabled(false);
    app->OnChangeOrsaConnectionState(false);
    EXPECT_EQ(commands().pdmObject(), nullptr);
    EXPECT_FALSE(site.IsOrsaConnected());
    EXPECT_EQ(countCalls("DravikKernel", managedStart), started + 1);
}

TEST_F(AppCommands, TheThreeDModuleHearsItsMessageWhenOneIsAttached) {
    // The message is handled whether or not a 3D module is attached. Only an attached module logs
    // its wParam,lParam pair, here 5,6.
    MSG message{nullptr, 1339, 5, 6, 0, {}};
    EXPECT_TRUE(app->DispatchThreadMessageEx(&message));
    EXPECT_EQ(countCalls("DravikKernel", "3D module message: 5,6"), 0u) << "no 3D module";
    CDVCom_Is3D::Attach(CDVCom_Is3D::Modelling);
    EXPECT_TRUE(app->DispatchThreadMessageEx(&message));
    EXPECT_EQ(countCalls("DravikKernel", "3D module message: 5,6"), 1u);
    // Detached again so the attached module does not reach later tests.
    CDVCom_Is3D::Detach(CDVCom_Is3D::Modelling);
}

// The window sits at (120,80) and each case must keep that corner. A side below one is refused:
// {0,600} fails on its width and {800,-1} on its height. A refused case leaves the size from the
// case before, 1024x768, and adds exactly one capturedAt(6) entry.
TEST_F(AppCommands, FixedSizeKeepsTheTopLeftCornerAndRefusesSidesBelowOne) {
    CMainFrame* frame = newFrame(L"main");
    frame->MoveWindow(120, 80, 700, 500);
    struct Case {
        CSize fixed;
        CSize expected;
        bool refused;
    };
    const Case cases[] = {
        {{1024, 768}, {1024, 768}, false},
        {{0, 600}, {1024, 768}, true},
        {{800, -1}, {1024, 768}, true},
        {{640, 480}, {640, 480}, false},
    };
    for (const Case& c : cases) {
        // The capture is cleared per case, so each case counts only its own refusal.
        dvlog::test::clearCapture();
        commands().setFixedSize(c.fixed);
        app->OnFixedSize();
        CRect rect;
        ::GetWindowRect(frame->m_hWnd, &rect);
        EXPECT_EQ(rect.left, 120);
        EXPECT_EQ(rect.top, 80);
        EXPECT_EQ(rect.Width(), c.expected.cx);
        EXPECT_EQ(rect.Height(), c.expected.cy);
        EXPECT_EQ(dvlog::test::capturedAt(6).size(), c.refused ? 1u : 0u);
    }
}

// OwnerText adds the organization after "\r\n" only when it is not empty. Each part is cut to 255
// characters: 300 'o's and 256 'w's both come back as 255.
TEST_F(AppCommands, TheAboutBoxShowsTheOwnerTheVersionAndTheProduct) {
    EXPECT_EQ(CAboutDlg::OwnerText(L"Ann", L""), L"Ann");
    EXPECT_EQ(CAboutDlg::OwnerText(L"Ann", L"Works"), L"Ann\r\nWorks");
    EXPECT_EQ(CAboutDlg::OwnerText(std::wstring(300, L'o'), std::wstring(256, L'w')),
              std::wstring(255, L'o') + L"\r\n" + std::wstring(255, L'w'));
    // Every placeholder is replaced, including both occurrences of <year>.
    EXPECT_EQ(
        CAboutDlg::ReplacePlaceholders(L"<program> <version> for <system>, <year> <year>", L"DRAVIK CAD"),
        L"DRAVIK CAD 18 for Windows 7, 8, 10, 11, 2025 2025");

    // Owner and organization values are written under HKLM. setCompany points the app at the same
    // registry name, so the dialog finds them. Each value's byte size includes the terminating
    // null: (size + 1) * sizeof(wchar_t).
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Dravik\\DRAVIK CAD 18.0", 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (const auto& [name, value] :
         {std::pair<const wchar_t*, std::wstring>{L"SetupRegisteredOwner", L"Ann Smith"},
          {L"SetupRegisteredOrganization", L"Smith Engineering"}})
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    commands().setCompany(L"Dravik", L"DRAVIK CAD 18.0");

    CAboutDlg dialog;
    ASSERT_TRUE(dialog.Create(CAboutDlg::IDD));
    const std::wstring product = GetApplicationName().GetString();
    EXPECT_EQ(text(&dialog), L"About " + product);
    EXPECT_EQ(text(dialog.GetDlgItem(1324)), product + L" 18");
    EXPECT_EQ(text(dialog.GetDlgItem(3324)), L"For Windows 7, 8, 10, 11");
    EXPECT_NE(text(dialog.GetDlgItem(3325)).find(L"2025"), std::wstring::npos);
    EXPECT_EQ(text(dialog.GetDlgItem(CAboutDlg::kOwnerText)), L"Ann Smith\r\nSmith Engineering");
    const std::wstring version = text(dialog.GetDlgItem(CAboutDlg::kVersionText));
    // The version text must start with the version and platform prefix and end with CRLF; the line
    // after it stays empty without a PDM connection.
    EXPECT_EQ(version.rfind(L"18.0.21.0 x64 ", 0), 0u) << pal::text::toUtf8(version);
    EXPECT_TRUE(version.ends_with(L"\r\n")) << "without a PDM connection its line is empty";
    CWnd* link = dialog.GetDlgItem(CAboutDlg::kLink);
    ASSERT_NE(link, nullptr);
    EXPECT_NE(text(link).find(L"Visit the " + product + L" web site"), std::wstring::npos);

    // Once the dialog is shown, the link control is visible and the kLinkText control is hidden.
    dialog.ShowWindow(SW_SHOW);
    EXPECT_TRUE(link->IsWindowVisible());
    EXPECT_FALSE(dialog.GetDlgItem(CAboutDlg::kLinkText)->IsWindowVisible());
    EXPECT_TRUE(pal::test::keepSnapshot(dialog.m_hWnd, "about_dialog"));

    // A click on the link is the link's own business.
    NMHDR click{link->m_hWnd, CAboutDlg::kLink, NM_CLICK};
    EXPECT_EQ(dialog.SendMessage(WM_NOTIFY, CAboutDlg::kLink, reinterpret_cast<LPARAM>(&click)), 0);
    dialog.DestroyWindow();
}

// The support dialog the About box opens: its addresses become links in place of their texts;
// the mail link makes the whole support request, a web link opens its page.
TEST_F(AppCommands, TheSupportDialogsAddressesBecomeLinksThatRequestSupportAndOpenPages) {
    CSupportDialog dialog;
    ASSERT_TRUE(dialog.Create(CSupportDialog::IDD));
    dialog.ShowWindow(SW_SHOW);
    std::vector<std::wstring> web;
    CWnd* mail = nullptr;
    HWND firstWeb = nullptr;
    // The dialog's children are walked by hand because both web links share the kWebLink id, and
    // GetDlgItem would find only one of them. firstWeb keeps the first match, which the click
    // below targets.
    for (HWND child = ::GetWindow(dialog.m_hWnd, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(child) == static_cast<int>(CSupportDialog::kWebLink)) {
            web.push_back(text(CWnd::FromHandle(child)));
            firstWeb = firstWeb != nullptr ? firstWeb : child;
        }
        if (::GetDlgCtrlID(child) == static_cast<int>(CSupportDialog::kMailLink))
            mail = CWnd::FromHandle(child);
    }
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(text(mail), L"<A HREF=\"mailto:support@dravik.example\">support@dravik.example</A>");
    EXPECT_EQ(web, (std::vector<std::wstring>{
                       L"<A HREF=\"http://www.dravik.example/support\">www.dravik.example/support</A>",
                       L"<A HREF=\"http://www.dravik.example/downloads\">www.dravik.example/downloads</A>"}));
    // These three controls must be hidden once the dialog is shown, while the mail link is
    // visible.
    for (UINT converted : {1401u, 1402u, 1403u})
        EXPECT_FALSE(dialog.GetDlgItem(converted)->IsWindowVisible()) << converted;
    EXPECT_TRUE(mail->IsWindowVisible());
    EXPECT_TRUE(pal::test::keepSnapshot(dialog.m_hWnd, "support_dialog"));

    // A web-link click opens exactly one ShellExecute whose file is the URL carried in szUrl.
    NMLINK page{};
    page.hdr = {firstWeb, CSupportDialog::kWebLink, NM_CLICK};
    wcscpy(page.item.szUrl, L"http://www.dravik.example/support");
    EXPECT_EQ(dialog.SendMessage(WM_NOTIFY, CSupportDialog::kWebLink, reinterpret_cast<LPARAM>(&page)), 0);
    const auto opened = journal("ShellExecute");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].get("file"), "http://www.dravik.example/support");

    // The request itself: here its form is missing, which it tells.
    GetSettings().supportFormPath = pal::path::fromNative(root() / "none.txt");
    answer(IDOK);
    NMLINK request{};
    request.hdr = {mail->m_hWnd, CSupportDialog::kMailLink, NM_RETURN};
    EXPECT_EQ(dialog.SendMessage(WM_NOTIFY, CSupportDialog::kMailLink, reinterpret_cast<LPARAM>(&request)),
              0);
    GetSettings().supportFormPath.clear();
    const auto told = journal("prompt");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].get("text").rfind("The technical support request form cannot be opened:\n", 0), 0u);
    // The ShellExecute count is still one from the web click, so the request opened nothing
    // itself.
    EXPECT_TRUE(journal("ShellExecute").size() == 1u) << "the mail address itself is not opened";
    dialog.DestroyWindow();
}

// The applications dialog over add-ons of every origin: one from the applications INI, one the
// person registered (its key with a sub-key of its own), one installed by a setup, one whose
// module is missing, and one without a module, which is not listed.
class ApplicationsDialog : public AppCommands {
protected:
    // The registry key and profile name make the app's per-user path begin like kMine. The
    // applications file lives under the fixture root, so INI writes stay inside the test folder.
    void SetUp() override {
        AppCommands::SetUp();
        commands().SetRegistryKey(L"Dravik");
        commands().SetRegistryProfileName(L"DRAVIK CAD 18.0");
        commands().setApplicationsFile(pal::path::fromNative(root() / "apps.ini"));
        // Builds an add-on, sets its installed flag, and hands ownership to the manager. The
        // pointer the manager returns is what `mine` keeps.
        const auto add = [](const wchar_t* id, const wchar_t* name, const wchar_t* path, unsigned flags,
                            bool fromIni, bool installed) {
            auto application = std::make_unique<CDVBaseApplication>(id, name, path, flags, fromIni);
            application->SetInstalled(installed);
            return CDVApplicationManager::Instance().AddApplication(std::move(application));
        };
        // Five add-ons: from the INI with flags 3, the user's own, installed by a setup, one with
        // a missing module, and one with an empty path.
        add(L"Listed", L"Listed add-on", L"DVSampleApplication.dll", 3, true, false);
        mine = add(L"Mine", L"My add-on", L"DVSampleApplication.dll", 0, false, false);
        add(L"Setup", L"Installed add-on", L"DVSampleApplication.dll", 0, false, true);
        add(L"Gone", L"Missing add-on", L"DVGone.dll", 0, false, false);
        add(L"Bare", L"No module", L"", 0, false, false);
        HKEY key = nullptr;
        // A Settings sub-key is created under Mine, so deleting Mine must remove a key that has
        // sub-keys.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (kMine + L"\\Settings").c_str(), 0, nullptr, 0,
                                  KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // Collects the texts of the first three columns of a row.
    static std::vector<std::wstring> row(CDVAppDlg& dialog, int index) {
        std::vector<std::wstring> texts;
        for (int column = 0; column < 3; ++column)
            texts.emplace_back(dialog.GetList().GetItemText(index, column).GetString());
        return texts;
    }
    static bool enabled(CDVAppDlg& dialog, UINT id) {
        return dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE;
    }
    // Finds a row by its application pointer with a linear search over the list; -1 if no row
    // holds it.
    int rowOf(CDVAppDlg& dialog, CDVBaseApplication* application) const {
        for (int i = 0; i < dialog.GetList().GetItemCount(); ++i)
            if (dialog.GetApplication(i) == application)
                return i;
        return -1;
    }

    CDVBaseApplication* mine = nullptr;
    const std::wstring kMine = L"Software\\Dravik\\DRAVIK CAD 18.0\\Applications\\Mine";
};

TEST_F(ApplicationsDialog, ListsEveryAddOnWithAModuleInColumnsOfNinthsAndEnablesByTheSelection) {
    CDVAppDlg dialog;
    ASSERT_TRUE(dialog.Create(CDVAppDlg::IDD));
    dialog.ShowWindow(SW_SHOW);
    CListCtrl& list = dialog.GetList();
    // The add-on with an empty path is not listed, leaving four rows in registration order. The
    // third column is empty except for the add-on whose module is missing.
    ASSERT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(row(dialog, 0), (std::vector<std::wstring>{L"Listed add-on", L"DVSampleApplication.dll", L""}));
    EXPECT_EQ(row(dialog, 1), (std::vector<std::wstring>{L"My add-on", L"DVSampleApplication.dll", L""}));
    EXPECT_EQ(row(dialog, 2),
              (std::vector<std::wstring>{L"Installed add-on", L"DVSampleApplication.dll", L""}));
    const std::vector<std::wstring> gone = row(dialog, 3);
    EXPECT_EQ(gone[1], L"DVGone.dll");
    EXPECT_EQ(gone[2].rfind(L"The module of the application was not found: ", 0), 0u);

    CRect client;
    list.GetClientRect(&client);
    // Columns 1 and 2 each get 2*(width/9), and column 0 takes the rest, so the three add up to
    // the width. For width 500: 500/9 = 55, columns 110 and 110, column 0 gets 280.
    const int width = client.Width() - ::GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(list.GetColumnWidth(0), width - 4 * (width / 9));
    EXPECT_EQ(list.GetColumnWidth(1), 2 * (width / 9));
    EXPECT_EQ(list.GetColumnWidth(2), 2 * (width / 9));

    for (UINT id : {CDVAppDlg::kStartNow, CDVAppDlg::kDelete, CDVAppDlg::kProperties})
        EXPECT_FALSE(enabled(dialog, id)) << id << " before a row is chosen";
    struct Case {
        int row;
        bool startable;
    };
    // Row 1 has its module and can start; row 3's module is missing, so Start now stays disabled.
    // Delete and Properties are enabled for any selected row.
    for (const Case& c : {Case{1, true}, Case{3, false}}) {
        dialog.SelectRow(c.row);
        EXPECT_EQ(enabled(dialog, CDVAppDlg::kStartNow), c.startable) << c.row;
        EXPECT_TRUE(enabled(dialog, CDVAppDlg::kDelete));
        EXPECT_TRUE(enabled(dialog, CDVAppDlg::kProperties));
    }
    // The caption shows the command's icon from the kernel's icon library.
    HINSTANCE icons = GlobalContainer::GetIconsDll();
    ASSERT_NE(icons, nullptr);
    const auto* icon =
        static_cast<HICON>(::LoadImageW(icons, MAKEINTRESOURCEW(1258), IMAGE_ICON, 16, 16, LR_SHARED));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(reinterpret_cast<HICON>(dialog.SendMessage(WM_GETICON, ICON_SMALL)), icon);
    // GetIconInfo creates copies of the icon's bitmaps that the caller must delete, hence the two
    // DeleteObject calls.
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(const_cast<HICON>(icon), &info));
    BITMAP picture{};
    ::GetObjectW(info.hbmColor, sizeof(picture), &picture);
    EXPECT_EQ(picture.bmWidth, 16);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    dialog.SelectRow(1);
    EXPECT_TRUE(pal::test::keepSnapshot(dialog.m_hWnd, "applications_dialog"));
    dialog.DestroyWindow();
}

// Deleting: what the add-on's origin forbids only informs; the person's own add-on goes with
// its whole key, sub-keys and all, and only then leaves the list and the manager.
TEST_F(ApplicationsDialog, DeletingInformsForListedAndInstalledAddOnsAndRemovesTheWholeKeyOfTheOthers) {
    CDVAppDlg dialog;
    ASSERT_TRUE(dialog.Create(CDVAppDlg::IDD));
    // Row 0 comes from the INI and row 2 from a setup; each deletion only shows a box, so one
    // answer is queued per attempt. The list keeps all four rows.
    for (int listed : {0, 2}) {
        answer(IDOK);
        dialog.SelectRow(listed);
        dialog.DeleteSelected();
    }
    EXPECT_EQ(dialog.GetList().GetItemCount(), 4);
    const std::vector<std::string> told = boxes();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].rfind("In order to delete this application you should edit file ", 0), 0u) << told[0];
    EXPECT_EQ(told[1], "In order to delete this application you should uninstall it");

    // The user's own add-on is removed from the registry along with its Settings sub-key. It also
    // leaves the list and the manager, with no further box.
    dialog.SelectRow(rowOf(dialog, mine));
    dialog.DeleteSelected();
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, kMine.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(dialog.GetList().GetItemCount(), 3);
    EXPECT_EQ(CDVApplicationManager::Instance().GetApplication(L"Mine"), nullptr);
    EXPECT_EQ(boxes().size(), 2u) << "an add-on not loaded goes without a word";
    dialog.DestroyWindow();
}

// The start modes a person may choose depend on the add-on's own; choosing "only when asked"
// clears the automatic start and marks the explicit one.
// Start now by a double click on a row: an add-on not loaded yet starts and the dialog closes;
// the same row once the add-on is loaded starts nothing and the dialog stays.
TEST_F(ApplicationsDialog, ADoubleClickStartsAnAddOnOnlyWhileItIsNotLoaded) {
    // The passes depend on each other: the first double click loads Mine, and the second pass
    // asserts it is loaded.
    for (const bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "loaded" : "not loaded");
        ASSERT_EQ(mine->IsLoaded(), loaded);
        CDVAppDlg dialog;
        ASSERT_TRUE(dialog.Create(CDVAppDlg::IDD));
        dialog.ShowWindow(SW_SHOW);
        const int row = rowOf(dialog, mine);
        dialog.SelectRow(row);
        // The trace is cleared before each click, so the call count covers only this click. The
        // dialog stays visible only when nothing was started.
        dvtrace::test::clear();
        NMITEMACTIVATE click{};
        click.hdr = {dialog.GetList().m_hWnd, CDVAppDlg::kList, NM_DBLCLK};
        click.iItem = row;
        dialog.SendMessage(WM_NOTIFY, CDVAppDlg::kList, reinterpret_cast<LPARAM>(&click));
        EXPECT_EQ(countCalls("DravikKernel", "application started: Mine"), loaded ? 0u : 1u);
        EXPECT_EQ(dialog.IsWindowVisible() != FALSE, loaded);
        dialog.DestroyWindow();
    }
}

// Flags 3 offers before_all and preselects it; flags 0 offers automatic and preselects on_demand.
// Choosing item 2, manual, and pressing OK changes the flags: 3 becomes 1|512 = 513 and 0 becomes
// 512.
TEST_F(ApplicationsDialog, PropertiesOfferTheStartModesOfTheAddOnsKindAndKeepTheChoice) {
    struct Case {
        unsigned flags;
        std::vector<const char*> offered;
        const char* selected;
        unsigned afterManual;
    };
    const Case cases[] = {
        {3,
         {"dialogs.application.start.on_demand", "dialogs.application.start.before_all",
          "dialogs.application.start.manual"},
         "dialogs.application.start.before_all",
         1 | 512},
        {0,
         {"dialogs.application.start.on_demand", "dialogs.application.start.automatic",
          "dialogs.application.start.manual"},
         "dialogs.application.start.on_demand",
         512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        mine->SetFlags(c.flags);
        CAddonProp properties(*mine);
        ASSERT_TRUE(properties.Create(CAddonProp::IDD));
        properties.ShowWindow(SW_SHOW);
        EXPECT_EQ(text(properties.GetDlgItem(CAddonProp::kName)), L"My add-on");
        // A module beside the program is shown in the program's folder, by its drive path.
        EXPECT_EQ(text(properties.GetDlgItem(CAddonProp::kModule)),
                  L"C:\\Program Files\\DravikCad\\DVSampleApplication.dll");
        CWnd* modes = properties.GetDlgItem(CAddonProp::kStartMode);
        std::vector<std::wstring> offered, expected;
        // The combo box items are read back one by one through CB_GETLBTEXT into a fixed buffer.
        // They are compared with the translations of the expected keys.
        for (int i = 0; i < static_cast<int>(modes->SendMessage(CB_GETCOUNT)); ++i) {
            wchar_t item[128] = L"";
            modes->SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
            offered.emplace_back(item);
        }
        for (const char* key : c.offered)
            expected.push_back(TranslateKey(key));
        EXPECT_EQ(offered, expected);
        const auto selected = static_cast<size_t>(modes->SendMessage(CB_GETCURSEL));
        ASSERT_LT(selected, offered.size());
        EXPECT_EQ(offered[selected], TranslateKey(c.selected));
        if (c.flags == 3) {
            EXPECT_TRUE(pal::test::keepSnapshot(properties.m_hWnd, "application_properties"));
        }
        modes->SendMessage(CB_SETCURSEL, 2);
        properties.SendMessage(WM_COMMAND, IDOK, 0);
        EXPECT_EQ(mine->GetFlags(), c.afterManual);
        // OK may already have closed the dialog, so it is destroyed only if its window still
        // exists.
        if (::IsWindow(properties.m_hWnd))
            properties.DestroyWindow();
    }
}

// The add dialog offers each add-on of the folder's description files that the program does
// not know yet, whatever else the files hold; one chosen is listed, selected, and kept in the
// applications INI.
TEST_F(ApplicationsDialog, TheAddDialogOffersTheUnknownAddOnsOfTheDescriptionFilesAndOneChosenIsKept) {
    // Fixture files are copied into an add-ons folder, and many.dva is written with 10000
    // sections, each with a module path and a type. The 10003 entries are those 10000 plus the
    // three named add-ons.
    const fs::path addOns = root() / "add-ons";
    fs::create_directories(addOns);
    for (const char* name : {"tools.dva", "truncated.dva", "binary.dva", "readme.txt"})
        fs::copy_file(sourcePath(std::string("app/tests/fixtures/addons/") + name), addOns / name);
    std::string many;
    for (int i = 0; i < 10000; ++i)
        many += "[Many" + std::to_string(i) + "]\nPath=DVSampleApplication.dll\nType=1\n";
    writeFile("add-ons/many.dva", many);
    CAddAddonDlg::Folder() = pal::path::fromNative(addOns);

    CAddAddonDlg choice;
    ASSERT_TRUE(choice.Create(CAddAddonDlg::IDD));
    std::vector<std::wstring> shown;
    // The generated sections are filtered out by their "Many" prefix, and the rest is sorted, so
    // the comparison does not depend on the order entries are read.
    for (const auto& entry : choice.GetEntries())
        if (entry.section.rfind(L"Many", 0) != 0)
            shown.push_back(entry.ShownName());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"Cut add-on", L"Extra tools", L"Plain add-on"}))
        << "known, typeless and moduleless sections and other files are left out";
    EXPECT_EQ(choice.GetEntries().size(), 10003u);
    EXPECT_FALSE(choice.GetDlgItem(IDOK)->IsWindowEnabled()) << "nothing chosen yet";
    choice.ShowWindow(SW_SHOW);
    EXPECT_TRUE(pal::test::keepSnapshot(choice.m_hWnd, "add_application_dialog"));
    choice.DestroyWindow();

    // An empty folder yields no entries, and OK stays disabled.
    CAddAddonDlg::Folder() = pal::path::fromNative(root() / "empty");
    fs::create_directories(root() / "empty");
    CAddAddonDlg none;
    ASSERT_TRUE(none.Create(CAddAddonDlg::IDD));
    EXPECT_TRUE(none.GetEntries().empty());
    EXPECT_FALSE(none.GetDlgItem(IDOK)->IsWindowEnabled());
    none.DestroyWindow();

    // No folder chosen yet: the program's, by its drive path.
    CAddAddonDlg::Folder().clear();
    CAddAddonDlg program;
    ASSERT_TRUE(program.Create(CAddAddonDlg::IDD));
    EXPECT_EQ(text(program.GetDlgItem(CAddAddonDlg::kFolder)), L"C:\\Program Files\\DravikCad");
    program.DestroyWindow();

    // The Extra section of tools.dva is read and added through the applications dialog. The list
    // gains a fifth row, which is selected, the manager knows Extra, and apps.ini gets its Name
    // and Flags 2.
    dvaux::ApplicationIniFileEntry extra;
    dvio::IniFile tools;
    ASSERT_TRUE(tools.Load(pal::path::fromNative(addOns / "tools.dva").c_str()));
    ASSERT_TRUE(extra.Read(tools, L"Extra"));
    CDVAppDlg dialog;
    ASSERT_TRUE(dialog.Create(CDVAppDlg::IDD));
    dialog.Add(extra);
    ASSERT_EQ(dialog.GetList().GetItemCount(), 5);
    EXPECT_EQ(dialog.GetSelectedRow(), 4);
    EXPECT_EQ(row(dialog, 4)[0], L"Extra tools");
    ASSERT_NE(CDVApplicationManager::Instance().GetApplication(L"Extra"), nullptr);
    dvio::IniFile saved;
    ASSERT_TRUE(saved.Load(pal::path::fromNative(root() / "apps.ini").c_str()));
    EXPECT_EQ(saved.GetString(L"Extra", L"Name", L""), L"Extra tools");
    EXPECT_EQ(saved.GetInt(L"Extra", L"Flags", -1), 2);
    dialog.DestroyWindow();
}

} // namespace
} // namespace dvapp::test
