// Start-up on the bundled configuration, on the null display: the first main frame made from the
// default state or from the last session's saved state and shown, the command line's document
// opened in its window, and a start by COM that stops before anything is shown or opened.
#include "main_initialisation_fixture.h"

#include "app/RecentFileList.h"

#include "DVDiagnostics/DVLog.h"
#include "DravikKernel/ApplicationManager.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/KernelRuntime.h"
#include "DravikUI/ChildFrame.h"
#include "DravikUI/TabView.h"
#include "frame/CommandBars.h"
#include "pal/path.h"
#include "pal/test/pump.h"
#include "pal/test/snapshot.h"
#include "ribbon/RibbonBackstage.h"
#include "ribbon/RibbonBar.h"
#include "ribbon/UserCommands.h"
#include "xtp/CommandBars.h"
#include "xtp/MenuBar.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>

namespace dvapp::test {
namespace {

namespace fs = std::filesystem;

TEST_F(MainInitialisation, WithoutASavedStateTheFrameOfTheDefaultStateIsShown) {
    // start() must succeed before anything else is checked; a false result would leave the fixture
    // with no frame to test.
    ASSERT_TRUE(start());
    // Pumping lets anything start-up left pending run before the frame and its window state are
    // read.
    pal::test::pump();
    CMainFrame* frame = onlyFrame();
    ASSERT_NE(frame, nullptr);
    // The class library's main-window pointer and GetMainFrame() must both name the single frame
    // that onlyFrame() found.
    EXPECT_EQ(app->m_pMainWnd, frame);
    EXPECT_EQ(GetMainFrame(), frame);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_TRUE(frame->IsDropTargetRegistered()) << "start-up makes the thread ready for drops";
    ASSERT_NE(frame->GetMenuBar(), nullptr);
    EXPECT_GT(frame->GetMenuBar()->GetControlCount(), 3) << "the default state's menus";
    CRect rect;
    frame->CWnd::GetWindowRect(&rect);
    // The expected rectangle is 1890 wide (1905 - 15) and 1010 high (1025 - 15), with the same 15
    // offset at the left and top.
    EXPECT_EQ(rect, CRect(15, 15, 1905, 1025)) << "a default frame fills its monitor's work area, inset";
    EXPECT_NE(app->GetDocTemplate(), nullptr);
    CString title;
    frame->GetWindowText(title);
    EXPECT_FALSE(app->GetApplicationTitle().IsEmpty());
    // With no document open the caption is the bare application title, without the " - name"
    // suffix that the command-line test expects.
    EXPECT_EQ(title, app->GetApplicationTitle());
    EXPECT_TRUE(DocumentManager::Instance().GetDocuments().empty()) << "no empty drawing of its own";
    // Exactly one "initialized" line shows that start-up ran through once and was not repeated.
    EXPECT_EQ(initializedLines(), 1u);
    EXPECT_FALSE(hasLine(DVLogFailure, "Failed to create main window"));
}

TEST_F(MainInitialisation, TheLastSessionsSavedStatePlacesTheFrame) {
    ASSERT_TRUE(start());
    CMainFrame* first = onlyFrame();
    ASSERT_NE(first, nullptr);
    // The moved rectangle differs from the default one, so the second start can only reproduce it
    // by loading the saved state.
    first->MoveWindow(CRect(100, 80, 1300, 900));
    // The layout is written now, while the frame still exists; stop() and reset() below tear
    // everything down.
    ASSERT_TRUE(app->SaveState());
    stop();
    app.reset();
    pal::test::pump();
    // The next start must build its own frame, so no main frame may survive from the first
    // session.
    ASSERT_TRUE(CDvw32App::GetMainFrames().empty());
    // Clearing the captured log means the "Loaded state in " check below sees only lines from the
    // second start.
    dvlog::test::clearCapture();

    ASSERT_TRUE(start());
    CMainFrame* second = onlyFrame();
    ASSERT_NE(second, nullptr);
    CRect rect;
    second->CWnd::GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(100, 80, 1300, 900));
    EXPECT_TRUE(second->IsShown());
    const auto info = dvlog::test::capturedAt(DVLogInfo);
    EXPECT_TRUE(std::any_of(info.begin(), info.end(),
                            [](const std::string& line) { return line.rfind("Loaded state in ", 0) == 0; }));
    EXPECT_EQ(initializedLines(), 1u);
}

// Without a PDM system the File menu offers none of its commands (saving into the PDM, as an
// assembly, as a revision): not in the first session's frame, made from the default state, nor
// in the next one's, which loads the layout the first one kept.
TEST_F(MainInitialisation, TheFileMenuOffersNoPdmCommandsWithoutThePdmInEverySession) {
    // The first pass builds its frame from the default state; the second loads the layout that the
    // first pass saved at its end.
    for (const char* session : {"first", "next"}) {
        SCOPED_TRACE(session);
        ASSERT_TRUE(start());
        CMainFrame* frame = onlyFrame();
        ASSERT_NE(frame, nullptr);
        // Ribbon mode is switched off so that the classic menu bar, the one searched below, is
        // laid out; RecalcLayout and the pump let that take effect.
        frame->GetRibbonCommandBars()->SetRibbonMode(false);
        frame->RecalcLayout();
        pal::test::pump();
        CXTPMenuBar* menu = frame->GetMenuBar();
        ASSERT_NE(menu, nullptr);
        // The first control of the menu bar is taken as the File popup; if it is not a popup, the
        // cast yields null and the assertion stops the pass.
        auto* filePopup = dynamic_cast<CXTPControlPopup*>(menu->GetControl(0));
        ASSERT_NE(filePopup, nullptr);
        CXTPCommandBar* file = filePopup->GetCommandBar();
        ASSERT_NE(file, nullptr);
        int shownCommands = 0;
        for (int i = 0; i < file->GetControlCount(); ++i) {
            CXTPControl* control = file->GetControl(i);
            const int id = control->GetID();
            // These three ids must be present but hidden; any other visible control counts toward
            // the check that the rest of the File menu is still offered.
            if (id == 1765 || id == 1657 || id == 1133)
                EXPECT_FALSE(control->IsVisible()) << id;
            else if (control->IsVisible())
                ++shownCommands;
        }
        EXPECT_GT(shownCommands, 5) << "the other File commands stay";
        // Opening popup 0 gives the File bar a window, which the snapshot needs; the session name
        // makes the two snapshots distinct.
        menu->SetPopuped(0);
        pal::test::pump();
        ASSERT_TRUE(file->IsVisible());
        EXPECT_TRUE(pal::test::keepSnapshot(file->m_hWnd, std::string("file-menu-without-pdm-") + session));
        // Popups are closed and ribbon mode restored before SaveState, so the layout passed to the
        // next pass is saved with the ribbon on, as the session began.
        frame->GetCommandBars()->ClosePopups();
        frame->GetRibbonCommandBars()->SetRibbonMode(true);
        ASSERT_TRUE(app->SaveState());
        stop();
        app.reset();
        pal::test::pump();
    }
}

TEST_F(MainInitialisation, TheCommandLinesDrawingOpensInItsWindowOfTheMainFrame) {
    // The sample is copied into the test root, so the document's path is known and belongs to this
    // test.
    const std::wstring path = copySample("plate.grb");
    // The path is the only argument, so it should be opened as an ordinary document.
    ASSERT_TRUE(start({path}));
    pal::test::pump();
    CMainFrame* frame = onlyFrame();
    ASSERT_NE(frame, nullptr);
    const auto documents = DocumentManager::Instance().GetDocuments();
    ASSERT_EQ(documents.size(), 1u);
    // Both paths go through toNative so that differences in separators or notation between the two
    // forms do not make equal paths unequal.
    EXPECT_EQ(pal::path::toNative(documents.front()->GetPathName().GetString()), pal::path::toNative(path));
    // The active MDI child must be the program's own child frame, showing the opened document in a
    // tab view in splitter pane 0.
    auto* child = dynamic_cast<Dravik::UI::MdiChildFrame*>(frame->MDIGetActive());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetActiveDocument(), documents.front());
    EXPECT_TRUE(child->IsWindowVisible());
    ASSERT_NE(child->GetSplitter(), nullptr);
    EXPECT_NE(dynamic_cast<CDVTabView*>(child->GetSplitter()->GetPaneView(0)), nullptr);
    CString title;
    frame->GetWindowText(title);
    // With a document open, the caption becomes the title followed by " - " and the file name,
    // here "<title> - plate.grb".
    EXPECT_EQ(title, app->GetApplicationTitle() + L" - plate.grb");
    EXPECT_TRUE(pal::test::keepSnapshot(frame->m_hWnd, "main-initialisation-drawing"));
}

TEST_F(MainInitialisation, StartedByComTheFrameIsMadeButNothingIsShownOrOpened) {
    // Each COM flag gets its own fresh surroundings and configuration, so the second pass is not
    // affected by the first.
    for (const wchar_t* flag : {L"/Automation", L"/Embedding"}) {
        SCOPED_TRACE(pal::text::toUtf8(flag));
        resetOutside();
        bundledConfiguration();
        // flag + 1 skips the leading slash, so "/Automation" copies a sample named
        // "Automation.grb" and "/Embedding" one named "Embedding.grb".
        const std::wstring path = copySample(pal::text::toUtf8(flag + 1) + ".grb");
        // A document path follows the flag, and the test checks that it is not opened.
        ASSERT_TRUE(start({flag, path}));
        CMainFrame* frame = onlyFrame();
        ASSERT_NE(frame, nullptr);
        // The frame is built but is neither shown nor visible, and the document list stays empty.
        EXPECT_FALSE(frame->IsShown());
        EXPECT_FALSE(frame->IsWindowVisible());
        EXPECT_TRUE(DocumentManager::Instance().GetDocuments().empty());
        stop();
        app.reset();
        pal::test::pump();
    }
}

// Drawings are told to the desktop at every start, by COM too, as the program's own type and
// inside the sandbox; the template ids without a string register nothing.
TEST_F(MainInitialisation, TheDrawingsTypeIsToldToTheDesktopInsideTheSandbox) {
    // One pass starts with no arguments, as a person would; the other starts with /Automation, as
    // a COM start does.
    for (const std::vector<std::wstring>& arguments : {std::vector<std::wstring>{}, {L"/Automation"}}) {
        SCOPED_TRACE(arguments.empty() ? "for a person" : "by COM");
        resetOutside();
        // Removing the share folder means the two files checked below can only have been written
        // by this start.
        fs::remove_all(root() / "share");
        bundledConfiguration();
        // The journal is counted before the start, so exactly one new file-type entry must come
        // from it.
        const size_t before = journal("desktop.filetype").size();
        ASSERT_TRUE(start(arguments));
        const auto types = journal("desktop.filetype");
        ASSERT_EQ(types.size(), before + 1);
        EXPECT_EQ(types.back().get("extension"), ".grb");
        // The journal records "1" for default, which is the value the test expects when the
        // program claims the type as its own.
        EXPECT_EQ(types.back().get("default"), "1");
        EXPECT_TRUE(fs::is_regular_file(root() / "share/mime/packages/x-dravikcad-grb.xml"));
        EXPECT_TRUE(fs::is_regular_file(root() / "share/applications/dravikcad.desktop"));
        stop();
        app.reset();
        pal::test::pump();
    }
}

// The options add-on is marked by the program once the first phase of starts has run; no other
// add-on is.
TEST_F(MainInitialisation, TheOptionsAddOnAloneIsMarkedAtStart) {
    // Both add-ons point to the same DLL with the same type and flags and differ only in name, so
    // only the name can decide which one gets the ProgramOptions bit.
    writeFile("apps.ini", "[DVOPT]\nName=DVOPT\nPath=DVSampleApplication.dll\nType=1\nFlags=0\n"
                          "[Other]\nName=Other\nPath=DVSampleApplication.dll\nType=1\nFlags=0\n");
    bundledConfiguration("ApplicationsFile=" + (root() / "apps.ini").string() + "\n");
    ASSERT_TRUE(start());
    const CDVBaseApplication* options = CDVApplicationManager::Instance().GetApplication(L"DVOPT");
    const CDVBaseApplication* other = CDVApplicationManager::Instance().GetApplication(L"Other");
    ASSERT_NE(options, nullptr);
    ASSERT_NE(other, nullptr);
    // Only DVOPT has the ProgramOptions bit set after start; Other, which is otherwise identical,
    // does not.
    EXPECT_NE(options->GetFlags() & CDVBaseApplication::ProgramOptions, 0u);
    EXPECT_EQ(other->GetFlags() & CDVBaseApplication::ProgramOptions, 0u);
}

// Each initialisation of the macro manager, at start and before a document opens, gives it the
// application's configuration as it is then.
TEST_F(MainInitialisation, TheMacroManagerTakesTheApplicationsConfigurationEachTime) {
    ASSERT_TRUE(start());
    ASSERT_NE(MacroManagerInstance(), nullptr);
    // At start no macro configuration has been set, so the manager holds an empty one.
    EXPECT_EQ(MacroManagerInstance()->GetConfiguration(), L"");
    app->SetMacroConfiguration(L"Macros=C:\\Macros");
    // Opening a document initialises the macro manager again; the value set just before must reach
    // it, which shows that it is read afresh and not kept from start.
    ASSERT_NE(app->OpenDocumentFile(copySample("macros.grb").c_str()), nullptr);
    EXPECT_EQ(MacroManagerInstance()->GetConfiguration(), L"Macros=C:\\Macros");
}

// The 3D module's two steps frame the start; the managed add-ons are refreshed and started in
// both phases beside the classic ones, and told of the server mode only when it is asked for;
// between them the automatic menus and the system panel are put away.
TEST_F(MainInitialisation, TheModulesAndTheManagedAddOnsTakeTheirStepsOfTheStartInOrder) {
    // The list gives the expected order. Trace calls that are not in it are ignored, so only the
    // relative order of these steps is checked.
    const std::vector<std::string> steps = {
        "CDVCom_Is3D::OnStartup()",
        "ApplicationManager::Refresh",
        "ApplicationManager::StartApplications 1 1",
        "ApplicationManager::StartApplications 0 1",
        // The automatic menus and the system panel's set wait for a document.
        "automenu(0)",
        "ShowSyspanelSet(0)",
        "ApplicationManager::EnterServerMode",
        "CDVCom_Is3D::OnStartupFinished()",
    };
    for (const bool server : {false, true}) {
        SCOPED_TRACE(server ? "server mode" : "for a person");
        resetOutside();
        bundledConfiguration(server ? "SERVER=1\n" : "");
        ASSERT_TRUE(start());
        std::vector<std::string> taken;
        // Matching calls are kept in trace order; a step that ran twice would appear twice and
        // make the comparison fail.
        for (const std::string& call : dvtrace::test::callsOf("DravikKernel"))
            if (std::ranges::find(steps, call) != steps.end())
                taken.push_back(call);
        std::vector<std::string> expected = steps;
        // Without SERVER=1 in the configuration, EnterServerMode must not be called at all, so it
        // is removed from what is expected.
        if (!server)
            std::erase(expected, "ApplicationManager::EnterServerMode");
        EXPECT_EQ(taken, expected);
        EXPECT_EQ(ApplicationManager::Get().IsInServerMode(), server);
        // The managed UI's resource culture is updated exactly once during the start, in either
        // mode.
        EXPECT_EQ(countCalls("DravikManagedUIProxy", "UpdateResourcesCulture()"), 1u);
        EXPECT_TRUE(app->GetSaveAtExit()) << "a started program keeps its settings at its end";
        stop();
        app.reset();
        pal::test::pump();
    }
}

// The class library's standard settings are read (the pages of a print preview), while the
// recent files stay the program's own list.
TEST_F(MainInitialisation, TheStandardSettingsAreReadBesideTheProgramsOwnRecentFiles) {
    ASSERT_TRUE(start());
    // Written during the first session, the value is read by the class library's own settings
    // loading on the next start.
    app->WriteProfileInt(L"Settings", L"PreviewPages", 2);
    stop();
    app.reset();
    pal::test::pump();
    ASSERT_TRUE(start());
    EXPECT_EQ(app->m_nNumPreviewPages, 2u);
    // The recent file list must be the program's CDVRecentFileList and not the class library's
    // default; the cast yields null for any other type.
    EXPECT_NE(dynamic_cast<CDVRecentFileList*>(app->m_pRecentFileList), nullptr);
}

TEST_F(MainInitialisation, TheThemeIsTheSavedOneOrElseTheUiModulesDefault) {
    ASSERT_TRUE(start());
    UIModuleProxy& ui = UIModuleProxy::Instance();
    // The UI module's default theme is what a start with no saved UIStyle must choose.
    const std::wstring fallback = ui.GetDefaultThemeName();
    ASSERT_TRUE(ui.GetCurrentTheme().has_value());
    EXPECT_EQ(ui.GetCurrentTheme()->Name, fallback) << "a first start";
    const std::vector<std::wstring> names = ui.GetThemeNames();
    // Any theme name other than the default will do; the assertion needs at least two themes to
    // exist.
    const auto other = std::find_if(names.begin(), names.end(), [&](const auto& n) { return n != fallback; });
    ASSERT_NE(other, names.end());
    stop();
    // A name the UI module knows is kept, while an unknown name ("No such theme") falls back to
    // the default theme.
    for (const std::wstring& saved : {*other, std::wstring(L"No such theme")}) {
        SCOPED_TRACE(pal::text::toUtf8(saved));
        // The setting is written after stop() but before reset(), while the application object
        // still exists to write it.
        app->WriteProfileStringW(L"Settings", L"UIStyle", saved.c_str());
        app.reset();
        pal::test::pump();
        ASSERT_TRUE(start());
        ASSERT_TRUE(ui.GetCurrentTheme().has_value());
        EXPECT_EQ(ui.GetCurrentTheme()->Name, saved == *other ? saved : fallback);
        stop();
    }
}

// Creates the key, or opens it if it exists, with write access, and stores value as REG_SZ; an
// empty value still writes an entry with an empty string.
void setString(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    HKEY opened = nullptr;
    // ASSERT_EQ in a void helper returns from the helper only; the test carries on and fails on
    // its later checks.
    ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(opened);
}

// The search path as the program sees it: a Windows list.
std::wstring environmentPath() {
    // The call with a null buffer returns the size needed, including the terminating null; an
    // unset PATH gives 0 and so an empty string.
    std::wstring path(GetEnvironmentVariableW(L"PATH", nullptr, 0), L'\0');
    // On success the second call returns the number of characters copied without the null, so
    // resize drops the trailing terminator.
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), static_cast<DWORD>(path.size())));
    return path;
}

TEST_F(MainInitialisation, TheHelpFileIsFoundByItsRules) {
    const std::wstring withHelp = pal::path::fromNative(root() / "help");
    const std::wstring withoutHelp = pal::path::fromNative(root() / "nohelp");
    // The trailing "/" lets installed + L"Dravik.chm" form a file path directly.
    const std::wstring installed = pal::path::fromNative(root() / "installed") + L"/";
    writeFile("help/Dravik.chm", "help");
    fs::create_directories(root() / "nohelp");
    struct Case {
        const char* name;
        std::wstring settings, setup, installedHelp; // empty: none
        std::wstring helpFile, keptInSettings;
        bool onPath;
    };
    // Each case sets the user's help folder, set-up's folder and the installed help folder, then
    // gives the help file expected, the folder expected in the settings afterward, and whether
    // that folder is appended to PATH.
    const Case cases[] = {
        {"the settings' folder", withHelp, L"", installed, withHelp + L"\\Dravik.chm", withHelp, true},
        {"set-up's folder, then kept", L"", withHelp, L"", withHelp + L"\\Dravik.chm", withHelp, true},
        {"no help file there: the installed help", withoutHelp, L"", installed, installed + L"Dravik.chm",
         withoutHelp, true},
        {"a folder on A or B is ignored", L"b:\\help", L"", installed, installed + L"Dravik.chm", L"b:\\help",
         false},
        {"nothing at all", L"", L"", L"", L"", L"", false},
    };
    // PATH is restored before each case, so the onPath check compares against the original value
    // and not against a previous case's addition.
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::setenv("PATH", savedPath.c_str(), 1);
        // All three registry values are written in every case, and empty ones too, so no case sees
        // a value left by the one before.
        setString(HKEY_CURRENT_USER, L"Software\\Dravik\\DRAVIK CAD 18.0\\Help", L"Path", c.settings);
        setString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Dravik\\DRAVIK CAD 18.0", L"SetupHelpPath", c.setup);
        setString(HKEY_LOCAL_MACHINE, L"SOFTWARE\\WOW6432Node\\Dravik\\DRAVIK CadHelp 18\\Eng",
                  L"SetupDirectory", c.installedHelp);
        ASSERT_TRUE(start());
        EXPECT_EQ(app->GetHelpFilePath(), c.helpFile);
        // The class library's own route opens the same file, or nothing without one.
        const size_t viewerBefore = journal("HtmlHelp").size();
        // InvokeWinHelp(42) must lead to exactly one HtmlHelp call with this help file and data
        // "42", or to none when no help file was found.
        app->InvokeWinHelp(42);
        const auto viewer = journal("HtmlHelp");
        if (c.helpFile.empty()) {
            EXPECT_EQ(viewer.size(), viewerBefore);
        } else {
            ASSERT_EQ(viewer.size(), viewerBefore + 1);
            EXPECT_EQ(viewer.back().get("file"), pal::text::toUtf8(c.helpFile));
            EXPECT_EQ(viewer.back().get("data"), "42");
        }
        // The "?" default would show if the entry were missing; every case expects the entry to
        // exist, possibly as an empty string.
        EXPECT_EQ(app->GetProfileStringW(L"Help", L"Path", L"?"), CString(c.keptInSettings.c_str()));
        const std::wstring path = environmentPath();
        const std::wstring suffix = L";" + c.keptInSettings;
        // On PATH means that PATH grew and ends with ";" plus the kept folder, for example
        // "<saved>;<root>/help"; a case that adds nothing leaves PATH unchanged.
        const bool onPath = path.size() > savedPath.size() && path.ends_with(suffix);
        EXPECT_EQ(onPath, c.onPath) << pal::text::toUtf8(path);
        stop();
        app.reset();
        pal::test::pump();
    }
    ::setenv("PATH", savedPath.c_str(), 1);
}

TEST_F(MainInitialisation, TheMainFramesAskTheApplicationForTheirResourceTheNextWindowAndTheIconSize) {
    ASSERT_TRUE(start());
    CMainFrame* first = onlyFrame();
    ASSERT_NE(first, nullptr);
    // The frame's control factory must use the same main resource id that the application reports,
    // and that id must not be 0.
    EXPECT_EQ(first->GetControlFactoryFrame().mainResourceId, static_cast<int>(GetMainResourceId()))
        << "the pseudo menu bar opens the edition's menus";
    EXPECT_NE(GetMainResourceId(), 0u);

    // A further window takes the icon size the person chose, not the screen's default.
    app->SetToolBarIconSize(16, 16);
    CMainFrame* second = first->Clone();
    ASSERT_NE(second, nullptr);
    const CXTPCommandBarsOptions* options = second->GetCommandBars()->GetCommandBarsOptions();
    EXPECT_FALSE(options->bLargeIcons);
    EXPECT_EQ(options->szLargeIcons, CSize(16, 16));
    CMainFrame* third = first->Clone();
    ASSERT_NE(third, nullptr);

    // A closing main window hands the part to the frame after it; the last one to the first.
    MainFrameApplication* frames = MainFrameApplication::Instance();
    ASSERT_NE(frames, nullptr);
    UIModuleProxy& ui = UIModuleProxy::Instance();
    struct Step {
        CMainFrame* closing;
        CMainFrame* next;
    };
    // Closing second hands over to third, and closing third wraps around to first, the frame that
    // came before them.
    for (const Step& step : {Step{second, third}, Step{third, first}}) {
        // The closing frame is made active first, so the UI module reports it as the main window
        // before the hand-over.
        step.closing->MakeActive();
        ASSERT_EQ(ui.GetMainWindow(), step.closing);
        // After the hand-over, both the UI module's main window and its active main frame must be
        // the next frame.
        frames->ActivateNextMainFrame(*step.closing);
        EXPECT_EQ(ui.GetMainWindow(), step.next);
        EXPECT_EQ(ui.GetActiveMainFrame(), step.next);
    }
}

TEST_F(MainInitialisation, CrashRecoveryOpensTheFirstHundredListedAndKeepsTheCopies) {
    const std::wstring copy = copySample("plate.grb.ERR");
    const std::wstring plain = copySample("bracket.grb");
    // The hundredth entry is the last one read, the hundred-and-first the first one dropped.
    const std::wstring hundredth = copySample("hundredth.grb");
    const std::wstring late = copySample("late.grb");
    const std::wstring missing = pal::path::fromNative(root() / "missing.grb");
    ASSERT_TRUE(start());
    // 250 entries are listed, but only indexes 0 to 99 are read: index 99 (hundredth) opens and
    // index 100 (late) does not.
    app->WriteProfileInt(L"ErrorRestore", L"DocsCount", 250);
    // Apart from five indexes, every entry is an empty string; empty entries produce no message
    // box, since only one box is expected.
    for (int i = 0; i < 250; ++i) {
        const std::wstring path = i == 0     ? copy
                                  : i == 1   ? plain
                                  : i == 2   ? missing
                                  : i == 99  ? hundredth
                                  : i == 100 ? late
                                             : L"";
        app->WriteProfileStringW(L"ErrorRestore", std::to_wstring(i).c_str(), path.c_str());
    }
    // Restart=1 makes the next start recover the listed documents.
    app->WriteProfileInt(L"ErrorRestore", L"Restart", 1);
    stop();
    app.reset();
    pal::test::pump();

    // One OK is queued for the box about the missing file at index 2.
    answer(IDOK); // the drawing that is gone
    ASSERT_TRUE(start());
    std::vector<std::wstring> titles, paths;
    for (CDvw32Doc* document : DocumentManager::Instance().GetDocuments()) {
        titles.emplace_back(document->GetTitle().GetString());
        paths.push_back(pal::path::toNative(document->GetPathName().GetString()).wstring());
    }
    // Dropping the last 4 characters removes ".ERR", so "plate.grb.ERR" opens as "plate.grb".
    const std::wstring original = copy.substr(0, copy.size() - 4);
    EXPECT_EQ(paths, (std::vector<std::wstring>{pal::path::toNative(original).wstring(),
                                                pal::path::toNative(plain).wstring(),
                                                pal::path::toNative(hundredth).wstring()}))
        << "the copy under its original's name, the plain one as it is, nothing past the hundredth";
    ASSERT_EQ(titles.size(), 3u);
    // The recovered copy's title is the original's full path followed by " (recovered)".
    EXPECT_EQ(titles[0], original + L" (recovered)");
    EXPECT_TRUE(fs::exists(pal::path::toNative(copy))) << "kept until the recovered drawing is saved";
    EXPECT_EQ(boxes(), std::vector<std::string>{"The document \"" + pal::text::toUtf8(missing) +
                                                "\" cannot be opened."});
    // After recovery the count is reset to 0 and all 250 entries are removed, including the 150
    // that were never read; Restart goes back to 0.
    EXPECT_EQ(app->GetProfileInt(L"ErrorRestore", L"DocsCount", -1), 0u);
    for (int i = 0; i < 250; ++i)
        EXPECT_EQ(app->GetProfileStringW(L"ErrorRestore", std::to_wstring(i).c_str(), L"gone"),
                  CString(L"gone"))
            << i;
    EXPECT_EQ(app->GetProfileInt(L"ErrorRestore", L"Restart", -1), 0u);
}

// Leaves the last session's list of open documents: the paths given, and an empty entry.
void listOpenDocuments(CDvw32App& app, const std::vector<std::wstring>& paths) {
    // Count is set one higher than the number of paths while entries are written only for
    // Document0 to Document(n-1): two paths give Count 3 with Document0 and Document1.
    app.WriteProfileInt(L"OpenDocuments", L"Count", static_cast<int>(paths.size()) + 1);
    for (size_t i = 0; i < paths.size(); ++i)
        app.WriteProfileStringW(L"OpenDocuments", (L"Document" + std::to_wstring(i)).c_str(),
                                paths[i].c_str());
}

TEST_F(MainInitialisation, TheLastSessionsDocumentsAreReopenedOnlyWhenTheSettingsSaySo) {
    const std::wstring first = copySample("first.grb");
    const std::wstring second = copySample("second.grb");
    for (const bool reopen : {true, false}) {
        SCOPED_TRACE(reopen ? "reopen" : "keep none");
        ASSERT_TRUE(start());
        // The person's choice, kept with the settings of the profile as the session ends.
        CDvw32App::SetReopenDocuments(reopen);
        stop();
        // The list is written after stop(), while the application still exists, so it is the list
        // the next start finds.
        listOpenDocuments(*app, {first, second});
        app.reset();
        pal::test::pump();
        resetOutside(); // the settings in memory are a fresh process's: the profile's decide
        bundledConfiguration();

        ASSERT_TRUE(start());
        // The reopen choice read back at start must equal the one set in the previous session.
        EXPECT_EQ(CDvw32App::GetReopenDocuments(), reopen);
        std::vector<std::wstring> open;
        for (CDvw32Doc* document : DocumentManager::Instance().GetDocuments())
            open.push_back(pal::path::toNative(document->GetPathName().GetString()).wstring());
        if (reopen) {
            EXPECT_EQ(open, (std::vector<std::wstring>{pal::path::toNative(first).wstring(),
                                                       pal::path::toNative(second).wstring()}));
        } else {
            EXPECT_TRUE(open.empty());
        }
        // The count is reset to 0 whether or not the documents were reopened.
        EXPECT_EQ(app->GetProfileInt(L"OpenDocuments", L"Count", -1), 0u) << "the list is used once";
        stop();
        app.reset();
        pal::test::pump();
    }
}

TEST_F(MainInitialisation, ListCountsPastWhatAListHoldsAreReadAsItsLimitAndLogged) {
    const std::wstring recovered = copySample("recovered.grb");
    const std::wstring reopened = copySample("reopened.grb");
    const std::wstring recent = copySample("recent.grb");
    ASSERT_TRUE(start());
    CDvw32App::SetReopenDocuments(true);
    stop();
    // Each entry gives a list's section, its count name and first-entry name (null when not
    // written), the first entry's path, the warning fragment expected, whether the start resets
    // its count, and the count stored.
    struct List {
        const wchar_t* section;
        const wchar_t* count;
        const wchar_t* first;
        std::wstring path;
        const char* logged;
        bool usedOnce = true; // emptied by the start that read it
        DWORD stored = INT_MAX;
    };
    // A configuration list is kept until the session ends; its file gone, it is only logged.
    const std::wstring goneConfiguration = (root() / "gone.cfg").wstring();
    // The user commands' first entry is a key of its own, written below.
    const wchar_t* const userCommands = L"Profiles\\Current\\UserCommands";
    // Every count holds INT_MAX except the user commands, which hold 0xFFFFFFFF; the warnings show
    // the limits as 100, 256, 256, 1000 and 100.
    const List lists[] = {
        {L"ErrorRestore", L"DocsCount", L"0", recovered,
         "\"ErrorRestore\\DocsCount\" holds 2147483647; only the first 100"},
        {L"OpenDocuments", L"Count", L"Document0", reopened,
         "\"OpenDocuments\\Count\" holds 2147483647; only the first 256"},
        {L"OpenConfigurations", L"Count", L"Configuration0", goneConfiguration,
         "\"OpenConfigurations\\Count\" holds 2147483647; only the first 256", false},
        {userCommands,
         L"Count",
         nullptr,
         {},
         "UserCommands\\Count\" holds 4294967295; only the first 1000",
         false,
         0xFFFFFFFF},
        // The recent list's length is a setting, kept as text; its entries are read up to it.
        {L"Recent File List", nullptr, L"File1", recent,
         "\"Settings\\RecentFileCount\" holds 2147483647; only the first 100", false},
    };
    for (const List& list : lists) {
        if (list.count != nullptr)
            app->WriteProfileInt(list.section, list.count, static_cast<int>(list.stored));
        if (list.first != nullptr)
            app->WriteProfileStringW(list.section, list.first, list.path.c_str());
    }
    const std::wstring firstCommand = std::wstring(userCommands) + L"\\Command0";
    app->WriteProfileInt(firstCommand.c_str(), L"Type", CDVUserCommand::kMacro);
    app->WriteProfileStringW(firstCommand.c_str(), L"Prompt", L"Kept");
    // The recent list's length is stored as text under Settings, so it is written here instead of
    // through the count loop.
    app->WriteProfileStringW(L"Profiles\\Current\\Settings", L"RecentFileCount", L"2147483647");
    app.reset();
    pal::test::pump();
    resetOutside();
    bundledConfiguration();

    ASSERT_TRUE(start()) << "start-up reads no more than the lists can hold";
    std::vector<std::wstring> open;
    for (CDvw32Doc* document : DocumentManager::Instance().GetDocuments())
        open.push_back(pal::path::toNative(document->GetPathName().GetString()).wstring());
    // Only the recovered and reopened documents open; the recent file stays in its list and the
    // missing configuration is only logged.
    EXPECT_EQ(open, (std::vector<std::wstring>{pal::path::toNative(recovered).wstring(),
                                               pal::path::toNative(reopened).wstring()}));
    const std::vector<std::string> warnings = dvlog::test::capturedAt(DVLogWarning);
    for (const List& list : lists) {
        // Only the recovery and open-document counts are reset to 0; the others keep what was
        // stored.
        if (list.usedOnce) {
            EXPECT_EQ(app->GetProfileInt(list.section, list.count, -1), 0u);
        }
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [&](const std::string& line) {
            return line.find(list.logged) != std::string::npos;
        })) << list.logged;
    }
    // The recovery entry that was read is removed, as the recovery test also checks.
    EXPECT_EQ(app->GetProfileStringW(L"ErrorRestore", L"0", L"gone"), CString(L"gone"));
    // The one command written under Command0 is read with its prompt, even though the count claims
    // far more.
    ASSERT_EQ(app->GetUserCommands()->GetCount(), 1u);
    EXPECT_EQ(app->GetUserCommands()->Find(CDVUserCommands::CM_USER_COMMAND_FIRST)->Prompt, L"Kept");
    ASSERT_NE(app->GetRecentFileList(), nullptr);
    // The recent list is read up to its limit and still holds the recent file.
    EXPECT_TRUE(app->GetRecentFileList()->Contains(recent.c_str()));
}

TEST_F(MainInitialisation, TheConfigurationChoosesThePaneWindowsBeforeTheFrameIsMade) {
    // The product configuration is replaced before start, so the pane slots are chosen from it
    // before any frame exists.
    writeProductIni("[SETTINGS]\nConfig=3D\nDefaultStateFile=DefaultState.xml\nDockingPanes=macros\n");
    ASSERT_TRUE(start());
    // Slot 1010 is enabled and slot 1006 is not, and the frame's panes match: only 1010 has a
    // pane.
    EXPECT_TRUE(app->GetPaneWindowSlots().IsEnabled(1010));
    EXPECT_FALSE(app->GetPaneWindowSlots().IsEnabled(1006));
    CMainFrame* frame = onlyFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetPaneManager().FindPane(1006), nullptr) << "no model tree pane without its window";
    EXPECT_NE(frame->GetPaneManager().FindPane(1010), nullptr);
    // The File button's backstage as the shipped default state lays it out: its print page
    // opens in the program's own frame.
    DVRibbonBar* ribbon = frame->GetDVRibbonBar();
    ASSERT_NE(ribbon, nullptr);
    // The backstage of the shipped default state has 11 controls.
    EXPECT_EQ(ribbon->GetRibbonBackstageView()->GetControls()->GetCount(), 11);
    ASSERT_NE(ribbon->GetPrintPage(false), nullptr);
    // The print page must be shown in a backstage tab with id 57607; the backstage is then closed
    // so the frame is left as it was.
    EXPECT_TRUE(ribbon->ShowBackstageTab(57607, ribbon->GetPrintPage(false)));
    ribbon->CloseBackstage();
}

TEST_F(MainInitialisation, ADocumentThatDoesNotOpenEndsStartUp) {
    // OK is queued in advance for the box that the missing file raises.
    answer(IDOK);
    // start() must return false, because the document given on the command line does not exist.
    ASSERT_FALSE(start({pal::path::fromNative(root() / "missing.grb")}));
    EXPECT_EQ(boxes(), std::vector<std::string>{"File not found"});
    // Start-up still reports "initialized" exactly once, even though it returns false.
    EXPECT_EQ(initializedLines(), 1u);
}

} // namespace
} // namespace dvapp::test
