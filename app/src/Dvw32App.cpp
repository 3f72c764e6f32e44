/*
 * The application object of an MFC program. Its message map sends command ranges to application,
 * add-on, recent-file, theme and help handlers. InitInstance brings up the kernel, add-ons,
 * document template, theme, main frames and server registration in a fixed order, and then handles
 * the shell's command and the last session's documents. ExitInstance undoes this and writes
 * settings only when startup got far enough to set m_saveAtExit. Application commands sit in a
 * vector whose position is their id minus 17000. FrameApplication is how the main frames reach
 * this object, and RegistryKey owns one open registry handle.
 */
#include "app/Dvw32App.h"
#include "app/FindCommandPane.h"
#include "app/StructurePanes.h"

#include "CriticalErrorRecord.h"
#include "frame/RegistryTransaction.h"

#include "app/AppCustomToolBar.h"
#include "app/DVServer.h"
#include "app/DocumentPipeline.h"
#include "app/GenerateDumpFileAppContext.h"
#include "app/HelpPath.h"
#include "app/HtmlHelp.h"
#include "app/KernelCommandIdentifiers.h"
#include "app/PrototypeFaces.h"
#include "app/RecentFileList.h"
#include "app/ServerAppProxy.h"
#include "app/Splash.h"
#include "app/StartPages.h"
#include "app/StartupIni.h"
#include "app/TextBrowsers.h"
#include "docbrowser/DocumentsMenuDlg.h"
#include "ribbon/RibbonBar.h"

#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/Module.h"
#include "DVDiagnostics/NotBuiltYet.h"
#include "DravikKernel/ApplicationManager.h"
#include "DravikKernel/DocTemplate.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/GlobalContainer.h"
#include "DravikKernel/KernelRuntime.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/ProfileManager.h"
#include "DravikKernel/Settings.h"
#include "DravikKernel/View.h"
#include "DravikKernel/WSDocManager.h"
#include "DravikManagedUIProxy/DravikManagedUIProxy.h"
#include "DravikUI/ChildFrame.h"
#include "DravikUI/Forms.h"
#include "DravikUI/TabView.h"
#include "afx/oletemplate.h"
#include "win/base.h"
#include "xtp/CommandBars.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

// Gives the class run-time type data, so the DYNAMIC_DOWNCAST in GetDvw32App returns null for an
// application object of any other class.
IMPLEMENT_DYNAMIC(CDvw32App, dvaux::MfcApplication)

BEGIN_MESSAGE_MAP(CDvw32App, dvaux::MfcApplication)
ON_COMMAND_RANGE(17000, 32000, &CDvw32App::OnApplicationCommand)
ON_COMMAND_RANGE(15000, 16999, &CDvw32App::OnAddonCommand)
ON_UPDATE_COMMAND_UI_RANGE(15000, 16999, &CDvw32App::OnUpdateAddonCommand)
ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CDvw32App::OnRecentFileCommand)
// The application's own commands, after the main frame's routing has passed them on.
ON_COMMAND(ID_APP_ABOUT, &CDvw32App::OnAppAbout)
ON_COMMAND(1601, &CDvw32App::OnContextHelpCommand)
ON_COMMAND(ID_HELP, &CDvw32App::OnContextHelpCommand)
ON_COMMAND(ID_CONTEXT_HELP, &CDvw32App::OnContextHelpCommand)
ON_COMMAND(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup)
ON_COMMAND_RANGE(1863, 1866, &CDvw32App::OnInfoTipCommand)
ON_COMMAND(1868, &CDvw32App::OnFixedSize)
ON_COMMAND(1206, &CDvw32App::OnTutorials)
ON_COMMAND_RANGE(3401, 3449, &CDvw32App::OnThemeCommand)
ON_UPDATE_COMMAND_UI_RANGE(3401, 3449, &CDvw32App::OnUpdateThemeCommand)
ON_COMMAND(2074, &CDvw32App::OnOrsaConnect)
ON_UPDATE_COMMAND_UI(2074, &CDvw32App::OnUpdateOrsaConnect)
ON_COMMAND(2075, &CDvw32App::OnOrsaDisconnect)
ON_UPDATE_COMMAND_UI(2075, &CDvw32App::OnUpdateOrsaConnected)
ON_COMMAND(9311, &CDvw32App::OnOrsaWorkMixCommand)
ON_UPDATE_COMMAND_UI(9311, &CDvw32App::OnUpdateOrsaConnected)
ON_COMMAND(7306, &CDvw32App::OnLogWindow)
ON_UPDATE_COMMAND_UI(7306, &CDvw32App::OnUpdateLogWindow)
ON_THREAD_MESSAGE(1339, &CDvw32App::OnIs3DMessage)
END_MESSAGE_MAP()

namespace {

// Id 17000 is index 0 of m_applicationCommands, so at most 15001 commands fit. These bounds repeat
// the literals in the first ON_COMMAND_RANGE; if the two differ, some ids can be assigned but
// never routed, or routed but never assigned.
constexpr UINT kFirstApplicationCommand = 17000;
constexpr UINT kLastApplicationCommand = 32000;

// The title text paired with AFX_IDS_APP_TITLE, which is the id GetApplicationName loads.
const AFX_STRING_RESOURCE kDvw32AppStrings[] = {
    {AFX_IDS_APP_TITLE, L"DRAVIK CAD"},
};
AFX_STRING_TABLE(kDvw32AppStrings);

} // namespace

// ServerAppProxy gets a reference to an object that is still being built, so it must not call back
// into it here. The document manager is set before InitInstance calls AddDocTemplate, so the class
// library uses it instead of making its own.
CDvw32App::CDvw32App()
    : m_serverAppProxy(std::make_unique<ServerAppProxy>(*this)),
      m_paneWindows(std::make_unique<dvapp::PaneWindowSlots>()),
      m_serverFactory(std::make_unique<DVServerFactory>()),
      m_templateServer(std::make_unique<COleTemplateServer>()) {
    m_mainThreadId = GetCurrentThreadId();
    // The kernel's document manager keeps where the person last opened documents with the
    // settings profile; the class library would make a plain one with the first template.
    m_pDocManager = new CWSDocManager;
    m_textBrowsers = std::make_unique<CTextBowserArray>();
    m_findCommandPane = dvapp::InstallFindCommandPane(*this);
    // The lambda captures this; the destructor clears it first, so the documents menu cannot call
    // into an application that is being destroyed.
    DocumentsMenu::DocumentsMenuDlg::SetProgramPanelSource(
        [this](bool create) { return GetDrawMenuWindow(create); });
}

// ExitInstance closes the mutex and sets it to null, so the check here closes it only when
// ExitInstance did not, and never twice.
CDvw32App::~CDvw32App() {
    DocumentsMenu::DocumentsMenuDlg::SetProgramPanelSource(nullptr);
    if (m_clearSettingsMutex != nullptr)
        CloseHandle(m_clearSettingsMutex);
    // The listener registration goes with the listener base; the callback object, the first
    // member, goes last of the members.
}

// Compares ordinally and ignores case (the TRUE argument), so the result is the same in any
// culture. "Name" and "NAME" count as equal, and the set keeps only one of them.
bool CDvw32App::NoCaseLess::operator()(const std::wstring& a, const std::wstring& b) const {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                TRUE) == CSTR_LESS_THAN;
}

// Main frames ------------------------------------------------------------------------------

std::vector<CMainFrame*> CDvw32App::GetMainFrames() {
    std::vector<CMainFrame*> frames;
    // Collects the frames in the order ForEachMainFrame visits them; CreateFirstMainFrame makes
    // the first of them the main window.
    ForEachMainFrame([&](CMainFrame* frame) { frames.push_back(frame); });
    return frames;
}

size_t CDvw32App::NumMainFrames() {
    size_t count = 0;
    ForEachMainFrame([&](CMainFrame*) { ++count; });
    return count;
}

// Enabling a window sends it messages, and a handler may call back here; the flag makes such a
// nested call do nothing. Frames that have no window yet are skipped.
void CDvw32App::EnableMainFrames(bool enable) {
    if (m_enablingMainFrames)
        return;
    m_enablingMainFrames = true;
    ForEachMainFrame([&](CMainFrame* frame) {
        if (frame->m_hWnd != nullptr)
            frame->EnableWindow(enable ? TRUE : FALSE);
    });
    m_enablingMainFrames = false;
}

CDvw32App* GetDvw32App() {
    // Null when the running application object is not a CDvw32App.
    return DYNAMIC_DOWNCAST(CDvw32App, AfxGetApp());
}

CMainFrame* GetMainFrame() {
    // The UI module owns the main window; the result is null when that window is not a CMainFrame.
    return DYNAMIC_DOWNCAST(CMainFrame, UIModuleProxy::Instance().GetMainWindow());
}

// Main initialisation ------------------------------------------------------------------------

BOOL CDvw32App::InitInstance(DVCommandLineInfo& commandLine, const dvapp::StartupIni& ini) {
    // A failing base initialisation ends startup before anything of ours is built.
    if (!CWinApp::InitInstance())
        return FALSE;
    // The callback writes the primary monitor through the pointer passed as the LPARAM.
    EnumDisplayMonitors(nullptr, nullptr, FindPrimaryMonitorProc,
                        reinterpret_cast<LPARAM>(&m_primaryMonitor));
    // ExitInstance writes settings only when this is true, so an early FALSE return leaves the
    // stored settings untouched until the flag is set again further down.
    m_saveAtExit = false;
    m_orsaProfileFileName = GetProfileStringW(L"Settings", L"OrsaProfileFileName", L"").GetString();
    EnableDockingPaneWindows(ini);

    // Profile, add-ons and text browsers come before the commands are registered and the
    // applications started, which in turn come before any frame exists.
    ImportStartupProfile();
    LoadAddOns();
    m_textBrowsers->Load();
    if (CDVCom_Is3D* module3D = CDVCom_Is3D::Instance())
        module3D->OnStartup();
    // The kernel's commands that the shell names, before any main frame asks for them.
    RegisterApplicationCommands();
    // The add-ons' commands of the last session, so that the bars saved with them still work.
    LoadApplicationCommandsFile();
    ApplicationManager::Get().Refresh();
    DravikManagedUIProxy::StringResourceAccessor::UpdateResourcesCulture();
    CDVApplicationManager::Instance().StartApplications(1, 1);
    ApplicationManager::Get().StartApplications(1, 1);
    // Adds the program-options flag and keeps the flags the options application already had.
    if (CDVBaseApplication* options = CDVApplicationManager::Instance().GetApplication(L"DVOPT"))
        options->SetFlags(options->GetFlags() | CDVBaseApplication::ProgramOptions);

    // Only a help file that was found replaces the class library's own path. The old string is
    // freed and a private copy is stored in its place.
    m_helpFilePath =
        dvapp::FindHelpFile(*this, m_startup.Company, m_startup.RegistryName, m_startup.Language);
    // The class library's own help route reads its field, not ours: both name the same file.
    if (!m_helpFilePath.empty()) {
        std::free(const_cast<wchar_t*>(m_pszHelpFilePath));
        m_pszHelpFilePath = wcsdup(m_helpFilePath.c_str());
    }
    // A value longer than the buffer the variable is read into leaves the switch as it was.
    wchar_t trace[256] = L"";
    // The call returns 0 for a missing variable, which leaves the empty text and so a false
    // switch. For a value of 256 characters or more it returns the needed size, which skips the
    // assignment. Only the exact value "1" turns tracing on.
    if (GetEnvironmentVariableW(L"DRAVIK_STRING_ID", trace, 256) < 256)
        g_bTraceMessages = std::wcscmp(trace, L"1") == 0;

    // Kernel drawings shown in the UI library's child frames, by tab views.
    m_docTemplate =
        CDVDocTemplate::Create(GetDocTemplateResourceId(), RUNTIME_CLASS(CDvw32Doc),
                               RUNTIME_CLASS(Dravik::UI::MdiChildFrame), RUNTIME_CLASS(CDVTabView));
    // Only a template that was created is registered.
    if (m_docTemplate != nullptr)
        AddDocTemplate(m_docTemplate);

    // A first start, or a theme name this version does not know, takes the UI module's default.
    const std::wstring savedTheme = GetProfileStringW(L"Settings", L"UIStyle", L"").GetString();
    // The saved name is tried first, even when it is empty. Startup fails only when the default
    // theme also fails.
    if (!SetTheme(savedTheme) && !SetTheme(UIModuleProxy::Instance().GetDefaultThemeName())) {
        DVLog_Write(DVLogFailure, "Failed to initialize theme");
        return FALSE;
    }

    // Server registration and the language ribbon need a main frame, so they follow it.
    if (!CreateFirstMainFrame()) {
        DVLog_Write(DVLogFailure, "Failed to create main window");
        return FALSE;
    }
    RegisterServer();
    LoadLanguageSpecificRibbon();

    CDVApplicationManager::Instance().StartApplications(0, 1);
    ApplicationManager::Get().StartApplications(0, 1);
    CDVApplicationManager::Instance().CreateApplicationTools();
    if (CMainFrame* frame = GetMainFrame()) {
        // Later resets of the menu bar go back to what it holds now.
        if (CXTPCommandBar* menu = frame->GetMenuBar())
            menu->GetControls()->CreateOriginalControls();
    }
    // When the help context is nested at this point, the context set during startup stays;
    // otherwise it goes back to 1 with no file.
    if (m_helpContextNesting == 0) {
        m_helpContextId = 1;
        m_helpContextFile.clear();
    }
    automenu(0);
    ShowSyspanelSet(0);
    m_serverAppProxy->DisableSyspanelControls();
    // From here on ExitInstance saves the settings.
    m_saveAtExit = true;

    // The startup title wins over the string resource. An empty resource string keeps the name the
    // class library set, and each replaced name is freed before the copy is stored.
    if (!m_startup.AppTitle.empty()) {
        free(const_cast<wchar_t*>(m_pszAppName));
        m_pszAppName = wcsdup(m_startup.AppTitle.c_str());
    } else if (const std::wstring title = DVLoadString(GetTitleStringId()); !title.empty()) {
        free(const_cast<wchar_t*>(m_pszAppName));
        m_pszAppName = wcsdup(title.c_str());
    }

    if (!GlobalContainer::Instance().FinishInitSession())
        return FALSE;
    // Either the settings or a non-zero SETTINGS/SERVER entry in the ini switches on server mode.
    m_serverMode = GetSettings().serverMode || ini.Effective().GetInt(L"SETTINGS", L"SERVER", 0) != 0;
    if (m_serverMode)
        ApplicationManager::Get().EnterServerMode();
    // A result of 3 from the integration ends startup; every other result goes on.
    if (InitOrsaIntegration() == 3)
        return FALSE;
    InitializeMacroManager();
    // The standard settings without the class library's own recent-file list: ours is made below.
    LoadStdProfileSettings(0);
    // The list's length comes from the settings, not from the class library's default.
    CreateRecentFileList(GetSettings().recentFileCount);
    if (CDVCom_Is3D* module3D = CDVCom_Is3D::Instance())
        module3D->OnStartupFinished();
    if (auto* materials = dynamic_cast<CMaterial3DWnd*>(GetMaterialWindow(true)))
        materials->InitializeContent();

    // An embedded or automated start returns here. It skips start pages, recovery, the shell
    // command and reopened documents, and only lays the frame out again.
    if (commandLine.m_bRunEmbedded || commandLine.m_bRunAutomated) {
        m_saveAtExit = true;
        if (CMainFrame* frame = GetMainFrame())
            frame->RecalcLayout();
        return TRUE;
    }

    ProbeClassesRootWrite();

    // What the crash report may have left for this start.
    if (GetProfileStringW(L"ErrorRestore", L"BugReportFolder", L"").IsEmpty())
        WriteProfileStringW(L"ErrorRestore", L"BugReportFolder", L"");
    // Cleared so that the next start does not see the restart request again.
    if (GetProfileInt(L"ErrorRestore", L"Restart", 0) != 0)
        WriteProfileInt(L"ErrorRestore", L"Restart", 0);

    if (WantsStartPages())
        OpenStartPages();

    // The program does not open an empty drawing of its own accord.
    if (commandLine.m_nShellCommand == CCommandLineInfo::FileNew)
        commandLine.m_nShellCommand = CCommandLineInfo::FileNothing;
    // Recovery runs before the shell command, so a file named on the command line opens after the
    // recovered documents.
    RecoverDocuments();
    if (!ProcessShellCommand(commandLine))
        return FALSE;

    ApplyDisplaySettings();
    // Frames are shown only after the display settings have been applied to all of them.
    ForEachMainFrame([](CMainFrame* frame) { frame->ShowFirstTime(); });

    // The shell's requests that came while starting run now, once, in the order they came.
    m_ddeReady = true;
    // The ready flag is set before the queue is drained. AfxOleSetUserCtrl(TRUE) marks the
    // application as under the user's control before the queued requests run.
    if (!m_ddeQueue.empty()) {
        AfxOleSetUserCtrl(TRUE);
        ProcessQueuedDDECommands();
    }

    // The last session's library configurations, then its documents when the settings ask for
    // them; the documents' list is used once.
    ReopenConfigurations();
    std::vector<std::wstring> reopen;
    {
        // Taken and emptied at once: a list another program writes meanwhile is not lost.
        CRegistryTransaction take;
        // The count is reset even when reopening is switched off, so the list never survives to a
        // later start.
        if (GetReopenDocuments())
            reopen = GetDocumentsToReopen();
        WriteProfileInt(L"OpenDocuments", L"Count", 0);
        take.Commit();
    }
    // One wait cursor covers every document opened; each path is opened in the order of the list.
    if (!reopen.empty()) {
        BeginWaitCursor();
        for (const std::wstring& path : reopen)
            OpenDocumentFile(path.c_str());
        EndWaitCursor();
    }

    // What draining the waiting messages returns becomes the result of startup.
    return AfxPumpWaitingMessages();
}

namespace {

// What the main frames ask of the application object.
class FrameApplication : public MainFrameApplication {
public:
    // Holds a reference to the application. CreateFirstMainFrame creates it, and ExitInstance
    // resets it before removing the frame hooks.
    explicit FrameApplication(CDvw32App& app) : app_(app) {}
    std::shared_ptr<MainFrameState> GetDefaultMainFrameState() override {
        return app_.GetDefaultMainFrameState();
    }
    bool SaveAllModified() override { return app_.SaveAllModified() != FALSE; }
    bool SaveModified(CDocument& document) override {
        // Documents the application closes without asking skip the base class's prompt through
        // short-circuiting.
        return app_.ClosesUnasked(document) || MainFrameApplication::SaveModified(document);
    }
    void SaveOpenDocuments() override { app_.SaveOpenDocuments(); }
    void CloseAllDocuments() override { app_.CloseAllDocuments(FALSE); }
    // Open in whichever frame shows its window.
    bool IsDockingPaneOpen(int paneId) override {
        CXTPDockingPane* pane = app_.FindDockingPane(paneId, nullptr, nullptr);
        return pane != nullptr && !pane->IsClosed();
    }
    int GetPumpNesting() const override { return app_.GetPumpNesting(); }
    // What the frame's routing reaches.
    std::unique_ptr<GenerateDumpFileContextBase> CreateCrashContext() override {
        return std::make_unique<GenerateDumpFileAppContext>();
    }
    CDvw32Doc* GetActiveDocument() const override { return app_.GetActiveDocument(); }
    // True once the class library has a command-line info object.
    bool HasCommandLineInfo() const override { return app_.m_pCmdInfo != nullptr; }
    bool ShowHelpTopic(UINT topic) override { return app_.ShowHelpTopic(topic); }
    void SetRibbonMode(bool ribbon) override { app_.SetRibbonMode(ribbon); }
    bool IsRibbonMode() const override { return app_.GetRibbonMode(); }
    bool OnDDECommand(const CString& command) override {
        // The handler needs a writable buffer, which the const argument cannot give, so a copy is
        // made.
        CString text = command;
        return app_.OnDDECommand(text.GetBuffer()) != FALSE;
    }
    void QueueDDECommand(const CString& command) override { app_.QueueDDECommand(command); }
    bool ShowContextHelp() override { return app_.ShowContextHelp(); }
    UINT SetHelpContext(UINT id) override { return app_.SetHelpContext(id, nullptr, 0); }
    void EnableMainFrames(bool enable) override { app_.EnableMainFrames(enable); }
    bool GetSaveAtExit() const override { return app_.GetSaveAtExit(); }
    void SetSaveAtExit(bool save) override { app_.SetSaveAtExit(save); }
    CWnd* GetFindCommandWindow() override { return app_.GetFindCommandWindow(false); }
    void OnIdle(long count) override { app_.OnIdle(count); }
    // The last main frame closes: the profiles keep their state, and through the kernel's
    // callback the application's commands and the frames' state; from then on the program may
    // end without asking about its documents again.
    void PrepareExit() override {
        if (app_.GetSaveAtExit()) {
            app_.GetTextBrowsers().WriteProfiles();
            DravikProfileManager::SaveState();
        }
        // The state is set even when saving at exit is off.
        app_.SetApplicationState(CDvw32App::kStateSafeToExit);
    }
    void SignalSplashClose() override { ::SignalSplashClose(); }
    void RemoveAddOnToolBars(CMainFrame& frame) override {
        // Walks backwards because Remove shifts later bars down. Going forwards with custom bars
        // at 2 and 3 would move bar 3 into slot 2 after removing 2, then move on to 3 and skip it.
        if (CXTPCommandBars* bars = frame.GetCommandBars())
            for (int i = bars->GetCount() - 1; i >= 0; --i)
                if (auto* bar = dynamic_cast<CDVAppCustomToolBar*>(bars->GetAt(i)))
                    bars->Remove(bar);
    }
    // A bar the layout kept without a visibility stays as the add-on left it.
    void CreateAddOnTools(CMainFrame& frame) override {
        CDVApplicationManager::Instance().CreateApplicationTools();
        // Only bars that carry a stored visibility are changed.
        if (CXTPCommandBars* bars = frame.GetCommandBars())
            for (int i = 0; i < bars->GetCount(); ++i)
                if (auto* bar = dynamic_cast<CDVAppCustomToolBar*>(bars->GetAt(i));
                    bar != nullptr && bar->GetStoredVisibility())
                    bar->SetVisible(*bar->GetStoredVisibility());
    }
    // Shell requests that waited while a frame was modal.
    void ProcessQueuedDDECommands() override { app_.ProcessQueuedDDECommands(); }
    void UpdateMainFrameTitles() override { app_.UpdateMainFrameTitles(); }
    // The closing frame is the main window: the one after it takes over.
    void ActivateNextMainFrame(CMainFrame&) override { app_.ActivateNextMainFrame(); }
    // The interface wants an int, so the global resource id is cast.
    int GetMainResourceId() const override { return static_cast<int>(::GetMainResourceId()); }
    // A cloned frame takes the size the person chose, like every other frame.
    void ReapplyToolBarIconSize() override { app_.SetToolBarIconSize(CSize(app_.GetToolBarIconSize())); }
    std::optional<std::wstring> GetApplicationCommandText(UINT id) const override {
        return app_.GetApplicationCommandName(id);
    }
    void AddThemeControls(CXTPControlPopup* popup) override { CDvw32App::AddThemeControls(popup); }
    void AppendThemeMenuItems(HMENU menu) override { CDvw32App::AppendThemeMenuItems(menu); }

private:
    CDvw32App& app_;
};

} // namespace

// The frames of the last session's saved state when there is one, else one frame of the
// default state; the first becomes the application's main window.
bool CDvw32App::CreateFirstMainFrame() {
    // Created once and reused if a frame has to be made again later.
    if (!m_frameApplication)
        m_frameApplication = std::make_unique<FrameApplication>(*this);
    InstallFrameHooks();
    if (!m_mainFrameStates)
        m_mainFrameStates = std::make_unique<MainFrameStates>();
    SetStateFrames(m_mainFrameStates.get());
    // The default state is loaded only once, and only when the startup names a file for it.
    if (!m_defaultFrameState && !m_startup.DefaultStateFile.empty())
        m_defaultFrameState = LoadDefaultMainFrameState(m_startup.DefaultStateFile);
    // The first frame is made in the layout the person left (the display settings apply it to
    // every frame again later): an add-on's tools made for it find the frame as it will stay.
    m_ribbonMode = GetProfileInt(L"Settings", L"RibbonMode", m_ribbonMode ? 1 : 0) != 0;
    // Whether the saved layout loaded is passed to the server proxy. When it made no frame, one
    // frame of the default state is created.
    m_serverAppProxy->SetStartUpStateLoad(LoadState(nullptr, false) != FALSE);
    if (NumMainFrames() == 0)
        CMainFrame::CreateFromState(nullptr, false, true); // the default state names no place
    const std::vector<CMainFrame*> frames = GetMainFrames();
    if (frames.empty())
        return false;
    UIModuleProxy& ui = UIModuleProxy::Instance();
    // An existing main window stays as it is; otherwise the first frame takes that role.
    // m_pMainWnd is set to the same window so the class library's message loop and quit handling
    // use it.
    if (ui.GetMainWindow() == nullptr)
        ui.SetMainWindow(frames.front());
    m_pMainWnd = ui.GetMainWindow();
    return true;
}

// Shut-down ----------------------------------------------------------------------------------

int CDvw32App::ExitInstance() {
    dvpf::OnIdle(1);
    // All four settings are written in one registry transaction, and only when startup got past
    // the point where m_saveAtExit was set.
    if (m_saveAtExit) {
        CRegistryTransaction settings;
        WriteProfileInt(L"Settings", L"ToolBarIconSize", m_toolBarIconSize.cx);
        WriteProfileInt(L"Settings", L"RibbonMode", m_ribbonMode ? 1 : 0);
        WriteProfileStringW(L"Settings", L"UIStyle", m_uiStyle.c_str());
        WriteProfileStringW(L"Settings", L"OrsaProfileFileName", m_orsaProfileFileName.c_str());
        settings.Commit();
    }
    std::vector<std::unique_ptr<IApplicationCommand>> commands;
    // Swapping empties the member first, so lookups made while the kernel unregisters the commands
    // find nothing. The commands are destroyed only after all of them are unregistered.
    commands.swap(m_applicationCommands);
    for (const auto& command : commands)
        GlobalContainer::Instance().UnregisterCmd(command->GetID());
    commands.clear();
    // Add-ons unload before the managed dispatcher, the text browsers, the modules and the kernel
    // session.
    CDVApplicationManager::Instance().UnloadApplications();
    DravikManagedUIProxy::WpfAccessor::ShutdownDispatcher();
    m_textBrowsers->Unload();
    Dravik::Module::shutdownAll();
    CloseKernelSession();

    // Each atom is deleted only when it is set, then zeroed, so running this a second time deletes
    // nothing.
    for (ATOM* atom : {&m_ddeAppAtom, &m_ddeTopicAtom}) {
        if (*atom != 0)
            GlobalDeleteAtom(*atom);
        *atom = 0;
    }
    // The frames stop pointing at the states before the states object is destroyed.
    SetStateFrames(nullptr);
    m_mainFrameStates.reset();
    m_frameApplication.reset();
    RemoveFrameHooks();
    // With the list deleted and null, the class library's exit code has no recent-file list to
    // write.
    if (m_writeNothingAtExit) {
        delete m_pRecentFileList;
        m_pRecentFileList = nullptr;
    }
    const int result = CWinApp::ExitInstance();
    AfxPostQuitMessage(0);
    if (m_clearSettingsMutex != nullptr) {
        CloseHandle(m_clearSettingsMutex);
        m_clearSettingsMutex = nullptr;
    }
    // Any non-zero result from the base class becomes 1.
    return result != 0 ? 1 : 0;
}

// Application commands ---------------------------------------------------------------------

IApplicationCommand* CDvw32App::GetApplicationCommand(UINT id) const {
    // For example, id 17005 gives index 5. An id outside the range gives null, and so does an
    // index past the last command.
    if (id < kFirstApplicationCommand || id > kLastApplicationCommand)
        return nullptr;
    return GetApplicationCommandAt(id - kFirstApplicationCommand);
}

bool CDvw32App::IsInternalApplicationCommand(UINT id) const {
    const IApplicationCommand* command = GetApplicationCommand(id);
    return command != nullptr && command->IsInternal();
}

std::vector<const IApplicationCommand*> CDvw32App::ListApplicationCommands() const {
    std::vector<const IApplicationCommand*> commands;
    for (const auto& command : m_applicationCommands)
        commands.push_back(command.get());
    return commands;
}

IApplicationCommand* CDvw32App::GetApplicationCommandAt(size_t index) const {
    return index < m_applicationCommands.size() ? m_applicationCommands[index].get() : nullptr;
}

IApplicationCommand* CDvw32App::AddApplicationCommand(std::unique_ptr<IApplicationCommand> command) {
    // Ids follow the order of addition: the third command gets 17002. Once the range is full, the
    // next id would be 32001, so the call returns null and the command passed in is destroyed. The
    // kernel learns of a command before it is stored.
    const size_t id = kFirstApplicationCommand + m_applicationCommands.size();
    if (!command || id > kLastApplicationCommand)
        return nullptr;
    command->SetID(static_cast<int>(id));
    GlobalContainer::Instance().RegisterCmd(command->GetID(), L"", command->GetID(), DVCommandFlags());
    m_applicationCommands.push_back(std::move(command));
    return m_applicationCommands.back().get();
}

// Returns the first command whose internal id and key both match, and 0 when there is none.
UINT CDvw32App::FindApplicationCommandId(const Dravik::UniqueIdentifier& key, int internalId) const {
    for (const auto& command : m_applicationCommands) {
        const auto* managed = dynamic_cast<const ApplicationCommand*>(command.get());
        if (managed && managed->GetInternalID() == internalId && managed->GetKeyID() == key)
            return static_cast<UINT>(managed->GetID());
    }
    return 0;
}

UINT CDvw32App::FindApplicationCommandId(const wchar_t* key, int internalId) const {
    // A null or empty key returns the internal id itself, without any search.
    if (key == nullptr || *key == L'\0')
        return static_cast<UINT>(internalId);
    // Managed commands match by parsed identifier and classic ones by add-on name. A key that does
    // not parse can match only a classic command.
    const auto identifier = Dravik::UniqueIdentifier::TryParse(key);
    for (const auto& command : m_applicationCommands) {
        if (command->GetInternalID() != internalId)
            continue;
        if (const auto* managed = dynamic_cast<const ApplicationCommand*>(command.get())) {
            if (identifier && managed->GetKeyID() == *identifier)
                return static_cast<UINT>(managed->GetID());
        } else if (const auto* classic = dynamic_cast<const CDVAppCommand*>(command.get())) {
            if (classic->GetAddOnName() == key)
                return static_cast<UINT>(classic->GetID());
        }
    }
    return 0;
}

// The last session's documents --------------------------------------------------------------

bool CDvw32App::GetReopenDocuments() {
    return GetSettings().reopenDocuments;
}

void CDvw32App::SetReopenDocuments(bool reopen) {
    GetSettings().reopenDocuments = reopen;
}

// Registered names, DDE queue, ids ---------------------------------------------------------

void CDvw32App::AddRegisteredName(const wchar_t* name) {
    // Empty names are ignored. Because of the case-insensitive set, a name that differs from a
    // stored one only in case is not added again.
    if (name != nullptr && *name != L'\0')
        m_registeredNames.insert(name);
}

bool CDvw32App::IsRegisteredName(const wchar_t* name) const {
    return name != nullptr && *name != L'\0' && m_registeredNames.count(name) > 0;
}

// Returns the previous id, so a caller can restore it.
UINT CDvw32App::SetTitleStringId(UINT id) {
    const UINT old = m_titleStringId;
    m_titleStringId = id;
    return old;
}

UINT CDvw32App::SetDocTemplateResourceId(UINT id) {
    const UINT old = m_docTemplateResourceId;
    m_docTemplateResourceId = id;
    return old;
}

void CDvw32App::SetRegistryProfileName(const wchar_t* name) {
    std::free(const_cast<wchar_t*>(m_pszProfileName));
    // The old copy is freed; a null name leaves the field null.
    m_pszProfileName = name ? wcsdup(name) : nullptr;
}

CString CDvw32App::GetApplicationTitle() {
    // The startup title always wins. The resource string is loaded once and cached, but an empty
    // resource is loaded again on each call.
    if (!m_startup.AppTitle.empty())
        return m_startup.AppTitle.c_str();
    if (m_cachedTitle.IsEmpty())
        m_cachedTitle = DVLoadString(m_titleStringId).c_str();
    return m_cachedTitle;
}

// Commands ---------------------------------------------------------------------------------

int CDvw32App::OnExitCommand() {
    // Running commands stop first. Cancelling the save prompt, or any add-on refusing to close,
    // returns 0 and leaves the program running. On success this calls ExitInstance itself and
    // returns 1.
    if (DravikServerAppProxy* proxy = DravikServerAppProxy::Instance())
        proxy->TerminateAllCommands(nullptr, true);
    if (!SaveAllModified())
        return 0;
    if (IApplicationManagerProxy* addOns = ApplicationManager::Proxy();
        addOns != nullptr && !addOns->CanClose())
        return 0;
    SaveOpenDocuments();
    ExitInstance();
    return 1;
}

int CDvw32App::OnCloseAllCommand() {
    // Documents close only when every save succeeded; the result is 1 either way.
    if (SaveAllModified())
        CloseAllDocuments(FALSE);
    return 1;
}

// Callbacks --------------------------------------------------------------------------------

void CDvw32App::OnRecentFilePinStateChanged(int index) {
    if (CDVRecentFileList* list = GetRecentFileList())
        list->OnPinStateChanged(index);
}

void CDvw32App::CreateDocumentFromPrototype(const wchar_t* prototypePath) {
    // The new document shows in the main frame, not under its backstage.
    if (CMainFrame* frame = GetMainFrame())
        if (DVRibbonBar* ribbon = frame->GetDVRibbonBar())
            ribbon->CloseBackstage();
    CreateShownDocumentFromPrototype(prototypePath);
}

DravikManagedUIProxy::PrototypeFace CDvw32App::DescribePrototype(const wchar_t* prototypePath,
                                                                 int pictureSize) {
    // A null path gives a default-built face.
    return prototypePath != nullptr ? dvapp::DescribePrototype(prototypePath, pictureSize)
                                    : DravikManagedUIProxy::PrototypeFace{};
}

void CDvw32App::OnApplicationEvent(int event, ApplicationEventArgs& args) {
    constexpr unsigned kNotForPopupToolbar = 0x20;
    // Only the popup-toolbar event without the excluding flag counts, and only for the active
    // document while it runs no command. Such a document is stored so its toolbar can be shown
    // later.
    if (event != kPopupToolbarEvent || (args.Flags & kNotForPopupToolbar) != 0)
        return;
    if (args.Document == nullptr || args.Document != m_activeDocument)
        return;
    CDvw32Doc* document = args.Document;
    if (document->IsInCommand())
        return;
    if (CDVView* view = PopupToolbarViewOf(document); view != nullptr && view->IsShowPopupToolbar())
        m_pendingPopupToolbarDocument = document;
}

CDVView* CDvw32App::PopupToolbarViewOf(CDvw32Doc* document) {
    // The document's active view, or the drawing view inside it when that view holds tabs.
    if (auto* view = dynamic_cast<CDVView*>(document->GetActiveView()))
        return view;
    CDVView* active = DVGetActiveView();
    return active != nullptr && active->GetDvwDocument() == document ? active : nullptr;
}

// Utilities --------------------------------------------------------------------------------

CString GetApplicationName() {
    // The alternate product variant always gets its fixed name; otherwise the name comes from the
    // title resource.
    if (GlobalContainer::Instance().IsVirelo())
        return L"VIRELO CAD 3D";
    CString name;
    name.LoadString(AFX_IDS_APP_TITLE);
    return name;
}

int FormatFixedBuffer32(wchar_t* buffer, size_t count, const wchar_t* format, ...) {
    // Null arguments, a zero count and any failure give -1. At most count-1 characters are
    // written, and longer output is cut and also gives -1: with count 4, formatting 12345 leaves
    // "123" and returns -1.
    if (buffer == nullptr || count == 0 || format == nullptr)
        return -1;
    va_list args;
    va_start(args, format);
    const int written = _vsnwprintf_s(buffer, count, count - 1, format, args);
    va_end(args);
    return written < 0 ? -1 : written;
}

namespace Dravik {

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
    // Closes its own key before taking the other's. A move into itself does nothing. The source is
    // left empty, so its destructor closes nothing.
    if (this != &other) {
        if (key_ != nullptr)
            RegCloseKey(key_);
        key_ = std::exchange(other.key_, nullptr);
    }
    return *this;
}

RegistryKey::~RegistryKey() {
    // Closes the handle only when one is held; an empty key needs no closing.
    if (key_ != nullptr)
        RegCloseKey(key_);
}

RegistryKey RegistryKey::Open(HKEY parent, const wchar_t* subKey, REGSAM access) {
    HKEY key = nullptr;
    // A null parent or a failed open gives an empty key, and reading from an empty key then fails.
    if (parent == nullptr || RegOpenKeyExW(parent, subKey, 0, access, &key) != ERROR_SUCCESS)
        return RegistryKey();
    return RegistryKey(key);
}

bool RegistryKey::GetStringValue(const wchar_t* name, std::wstring& value) const {
    DWORD type = REG_NONE;
    DWORD size = 0;
    // Only REG_SZ values count. The first query asks only for the size in bytes.
    if (key_ == nullptr || RegQueryValueExW(key_, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    // A stored size of one character or less means there is nothing but a terminator, so the value
    // is empty.
    if (size <= sizeof(wchar_t)) {
        value.clear();
        return true;
    }
    // One more character than stored, so that a value saved without its terminator still ends.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    // The second read passes the first size, not the larger buffer. A value that grew in the
    // meantime makes the call fail, and so does a type that changed.
    DWORD read = size;
    if (RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &read) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    // Copying through c_str stops at the first terminator, which drops the padding. For example,
    // "ab" stored as 6 bytes reads into 4 characters and yields "ab".
    value = text.c_str();
    return true;
}

} // namespace Dravik
