/*
 * Drives the program's start-up and shutdown. DoInitInstance, run under a dump-file guard, reads
 * the INI settings, picks the edition, refuses a kernel DLL of another version, opens the kernel
 * session, may start a splash thread, loads the edition's modules and ends with the base
 * initialisation. ExitInstance runs DoExitInstance once; that saves state, destroys every main
 * frame and releases what start-up took.
 */
#include "app/DravikApp.h"
#include "app/TextBrowsers.h"

#include "app/Editions.h"
#include "app/GenerateDumpFileAppContext.h"
#include "app/HtmlLinks.h"
#include "app/InfoTip.h"
#include "app/ServerAppProxy.h"
#include "app/Splash.h"
#include "app/StartupIni.h"
#include "docbrowser/Clipart.h"
#include "frame/CrashGuard.h"
#include "frame/MdiClient.h"
#include "ribbon/EmbeddedHtmlView.h"

#include "Compression/SharedPathName.h"
#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/Module.h"
#include "DVDiagnostics/VersionNumber.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/ApplicationEvents.h"
#include "DravikKernel/ApplicationManager.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/GlobalContainer.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/ProfileManager.h"
#include "DravikKernel/Settings.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/WSDocManager.h"
#include "DravikManagedUIProxy/DravikManagedUIProxy.h"
#include "DravikUI/Forms.h"
#include "DravikUI/ShellDDERespondWindow.h"
#include "DravikUI/XML.h"
#include "XTToolkitPro.h"
#include "afx/globaldata.h"
#include "afx/oledata.h"
#include "afx/olefactory.h"
#include "app/SystemCommands.h"
#include "ribbon/ApplicationMode.h"
#include "win/base.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(DravikApp, CDvw32App)

namespace {

using Dravik::VersionNumber;

// The program's own file version; the kernel and every edition module must carry it.
constexpr VersionNumber kProgramVersion(DV_PROGRAM_VERSION_MAJOR, DV_PROGRAM_VERSION_MINOR,
                                        DV_PROGRAM_VERSION_PATCH, DV_PROGRAM_VERSION_TWEAK);

constexpr const wchar_t* kSettings = L"SETTINGS";
constexpr const wchar_t* kDefaultCompany = L"Dravik";
constexpr const wchar_t* kDefaultRegistryName = L"DRAVIK CAD 18.0";
constexpr const wchar_t* kClearSettingsMutex = L"Global\\DravikCad_ClearSettingsMutex";
constexpr const wchar_t* kKernelModule = L"DravikKernel.dll";

// Converts UTF-16 to UTF-8 in two passes: the call without a buffer returns the byte count, the
// second fills a string of that size. Empty input or a failed conversion gives a count of 0 and an
// empty string.
std::string narrow(std::wstring_view text) {
    const int size = static_cast<int>(text.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(bytes > 0 ? static_cast<size_t>(bytes) : 0, '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), bytes, nullptr, nullptr);
    return out;
}

// The steady clock, in microseconds.
std::int64_t nowUs() {
    // Returns 0 if the counter or its frequency cannot be read. The count is split into whole
    // seconds and a remainder so that count times a million cannot overflow: with a frequency of
    // 10,000,000 and a count of 25,000,003 it gives 2 * 1,000,000 + 5,000,003 * 1,000,000 /
    // 10,000,000 = 2,500,000.
    LARGE_INTEGER count{}, frequency{};
    if (!QueryPerformanceCounter(&count) || !QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0)
        return 0;
    return count.QuadPart / frequency.QuadPart * 1'000'000 +
           count.QuadPart % frequency.QuadPart * 1'000'000 / frequency.QuadPart;
}

// Show commands under which the main window would not be visible; a splash is then skipped.
bool hiddenOrMinimised(int showCommand) {
    return showCommand == SW_HIDE || showCommand == SW_SHOWMINIMIZED || showCommand == SW_MINIMIZE ||
           showCommand == SW_SHOWMINNOACTIVE;
}

void showStartupError(const std::wstring& text) {
    DVMessageBox::Show(text.c_str(), MB_OK | MB_ICONERROR);
}

// `kind` is "Kernel", "Mandatory" or "Optional".
void logIncompatible(int level, const char* kind, const wchar_t* module, const VersionNumber& version) {
    DVLog_Write(level, "%s module \"%s\" v%u.%u.%u.%u is incompatible with DRAVIK CAD v%u.%u.%u.%u", kind,
                narrow(module).c_str(), version.major(), version.minor(), version.build(), version.revision(),
                kProgramVersion.major(), kProgramVersion.minor(), kProgramVersion.build(),
                kProgramVersion.revision());
}

} // namespace

BOOL DravikApp::InitInstance() {
    // A copy started by a restart reads nothing before the copy that started it has saved.
    WaitForRestartingProcess();
    // The whole of DoInitInstance runs inside RunGuarded, with this dump-file context alive for
    // its whole length.
    GenerateDumpFileAppContext context;
    return dvapp::RunGuarded(&context, FALSE, [this] { return DoInitInstance(); });
}

BOOL DravikApp::DoInitInstance() {
    const std::int64_t started = nowUs();
    // Main frames are drop targets and the automation server answers on this thread.
    m_oleInitialized = AfxOleInit() != FALSE;
    if (!m_oleInitialized)
        DVLog_Write(DVLogOptionalFailure,
                    "OLE could not be initialised: nothing can be dropped on the main frames");

    DVCommandLineInfo commandLine;
    ParseCommandLine(commandLine);

    // Two views of the settings: Language, the brand flags and Config are read only from the
    // product INI, everything else from the effective one, which Load builds from the product file
    // and the command line's configuration file.
    dvapp::StartupIni ini;
    ini.Load(GetServerAppProxy().GetProductIniFileName(), commandLine.m_strConfigurationFile.GetString());
    const dvio::IniFile& product = ini.Product();
    const dvio::IniFile& effective = ini.Effective();

    m_clearSettingsMutex = CreateMutexW(nullptr, FALSE, kClearSettingsMutex);

    m_startup.Company = effective.GetString(kSettings, L"Company", kDefaultCompany);
    m_startup.RegistryName = effective.GetString(kSettings, L"RegistryName", kDefaultRegistryName);
    GetInfoTip().LoadStyle(effective);
    CEmbeddedHtmlView::SetLinkHandler(HandleHtmlLink);
    m_fixedSize.cx = effective.GetInt(L"FIXED_SIZE", L"CX", m_fixedSize.cx);
    m_fixedSize.cy = effective.GetInt(L"FIXED_SIZE", L"CY", m_fixedSize.cy);
    m_startup.Tutor = effective.GetString(kSettings, L"Tutor", L"");
    m_startup.TutorHTM = effective.GetString(kSettings, L"TutorHTM", L"index.htm");
    m_startup.TutorDownloadUri = effective.GetString(kSettings, L"TutorDownloadUri", L"");
    m_startup.VideoPlayer = effective.GetString(kSettings, L"VideoPlayer", L"Pathreel\\Pathreel.exe");
    m_startup.Language = product.GetString(kSettings, L"Language", L"Rus");

    const auto pathSetting = [&](const wchar_t* key) {
        return dvapp::GetIniPathSetting(ini, kSettings, key, L"");
    };
    m_startup.ApplicationsFile = pathSetting(L"ApplicationsFile");
    m_startup.DefaultStateFile = pathSetting(L"DefaultStateFile");
    m_startup.BackgroundImage = pathSetting(L"BackgroundImage");
    CMDIClientWndBackground::SetPicturePath(m_startup.BackgroundImage);
    m_startup.DefaultDynamicToolBarFile = pathSetting(L"DefaultDynamicToolBarFile");
    m_startup.DefaultContextMenuFile = pathSetting(L"DefaultContextMenuFile");
    m_startup.DefaultTemplateFolder = pathSetting(L"DefaultTemplateFolder");

    // German installations are Virelo unless the product INI says otherwise.
    const int vireloDefault = m_startup.Language == L"Ger" ? 1 : 0;
    // Three independent flags; only the first has a language-dependent default, so a "Ger" product
    // INI must set it to 0 to turn it off.
    m_brandCode = dvapp::BrandCode(product.GetInt(kSettings, L"IsVirelo", vireloDefault) != 0,
                                   product.GetInt(kSettings, L"IsMerrow", 0) != 0,
                                   product.GetInt(kSettings, L"IsOstrel", 0) != 0);
    m_startup.AppTitle = effective.GetString(kSettings, L"AppTitle", L"");

    GlobalContainer& kernel = GlobalContainer::Instance();
    kernel.EnableMacros(effective.GetInt(kSettings, L"Macros", 1) != 0);
    kernel.InitSessionLocale(m_startup.Language.c_str(), effective.GetInt(kSettings, L"Metric", 1) != 0,
                             m_brandCode);
    DravikManagedUIProxy::InitManagedResourcesWraps();

    // The edition's mask chooses the title string, the document template resources and, in
    // LoadEditionModules, which rows of the module table load.
    const dvapp::Edition& edition = dvapp::SelectEdition(product.GetString(kSettings, L"Config", L""));
    m_editionMask = edition.mask;
    if (edition.uiProduct)
        Dravik::UI::XML::SetProduct(*edition.uiProduct);
    SetFixedEditionCode(edition.fixedCode);
    SetTitleStringId(dvapp::TitleStringId(m_editionMask, kernel));
    SetDocTemplateResourceId(dvapp::DocTemplateResourceId(m_editionMask, kernel));

    DVMessageBox::SetCaption(GetApplicationName());

    const VersionNumber kernelVersion = VersionNumber::fromFile(kKernelModule);
    // All four version parts must match exactly; a kernel from another build stops start-up before
    // the registry names are set or any session is opened.
    if (kernelVersion != kProgramVersion) {
        logIncompatible(DVLogFailure, "Kernel", kKernelModule, kernelVersion);
        showStartupError(L"Fatal Error: Incorrect Version of DravikKernel.dll");
        return FALSE;
    }

    // IsDocumentProtectionDisabled builds its HKEY_LOCAL_MACHINE path from the application's
    // registry key and profile name.
    SetRegistryKey(m_startup.Company.c_str());
    SetRegistryProfileName(m_startup.RegistryName.c_str());

    m_ddeAppAtom = GlobalAddAtomW(L"dravik");
    m_ddeTopicAtom = GlobalAddAtomW(L"system");
    if (commandLine.m_nShellCommand == CCommandLineInfo::FileDDE)
        QueueDDECommand(ShellDDERespondWindow::GetShellCommand().c_str());

    // The splash needs both the command line and the INI; it is also dropped when the window is to
    // start hidden or minimised, unless embedded: SW_SHOWMINNOACTIVE without embedding gives no
    // splash.
    bool wantSplash = commandLine.m_bShowSplash && effective.GetInt(kSettings, L"Splash", 1) != 0;
    m_startPage = effective.GetInt(kSettings, L"StartPage", 1) != 0;
    if (!commandLine.m_bRunEmbedded && hiddenOrMinimised(m_nCmdShow))
        wantSplash = false;

    // Lives until this method returns, so session set-up, module loading and the base
    // initialisation all run under it.
    SharedPathNameFlagsCacheBlock pathCache;
    // A failed pre-initialisation returns before m_sessionOpened is set, so CloseKernelSession
    // will not destroy a session that was never opened.
    if (!kernel.PreInitSession(1))
        return FALSE;
    m_sessionOpened = true;

    // An edition without a title string keeps the application name, so that no box of the
    // module loading below goes out without a caption.
    const std::wstring title = GetTitleStringId() != 0 ? DVLoadString(GetTitleStringId()) : std::wstring();
    DVMessageBox::SetCaption(title.empty() ? GetApplicationName() : CString(title.c_str()));

    if (wantSplash) {
        const bool drawTexts = m_editionMask != dvapp::EditionGS && m_editionMask != dvapp::EditionGS3D;
        auto* splash =
            new CSplashWnd(dvapp::GetIniPathSetting(ini, kSettings, L"SplashImage", L""), drawTexts);
        // Kept (not deleted when it ends) so that the program's end can wait for it.
        m_splashThread =
            AfxBeginThread(SplashThreadProc, splash, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        // The thread is created suspended so m_bAutoDelete can be cleared before it can run and
        // end; if it could not be created, nothing else owns the splash window, so it is deleted
        // here.
        if (m_splashThread != nullptr) {
            m_splashThread->m_bAutoDelete = FALSE;
            m_splashThread->ResumeThread();
            m_splashStarted = true;
        } else {
            delete splash;
        }
    }

    LoadEditionModules();

    kernel.RestoreSessionLanguage();
    RegisterSystemCommands(m_editionMask);
    const bool sessionReady = kernel.PostInitSession();
    CXTPPaintManager::GetInstanceAddRef();
    m_paintManagerHeld = true;

    // The base initialisation runs only when the session is ready; the splash is told to close
    // whatever the outcome.
    const bool initialised = sessionReady && InitInstance(commandLine, ini);
    SignalSplashClose();
    // Unattended mode needs a query callback, a successful start, neither embedding nor
    // automation, and the callback's own yes; OnIdle then closes the frames.
    m_unattended = initialised && m_unattendedQuery && !commandLine.m_bRunEmbedded &&
                   !commandLine.m_bRunAutomated && m_unattendedQuery();

    if (sessionReady && initialised) {
        // Brought forward last to first, so the first main frame ends in front.
        const std::vector<CMainFrame*> frames = GetMainFrames();
        for (auto it = frames.rbegin(); it != frames.rend(); ++it)
            (*it)->SetForegroundWindow();
        for (CDvw32Doc* document : DocumentManager::Instance().GetDocuments())
            document->UpdateFrameCounts();
    }

    const std::int64_t elapsedUs = nowUs() - started;
    // Microseconds split into milliseconds and a three-digit fraction: 1,234,567 µs prints as
    // 1234.567 ms.
    DVLog_Write(DVLogInfo, "Initialized in %lld.%03lld ms", static_cast<long long>(elapsedUs / 1000),
                static_cast<long long>(elapsedUs % 1000));
    ApplicationEventManager::runEvent(kStartedEvent, ApplicationEventArgs(), nullptr);

    return sessionReady && initialised ? TRUE : FALSE;
}

// Handles only table rows that share a bit with the edition mask. A version other than the
// program's is logged and shown and the module is not loaded; a failed load is logged with the
// system error code and shown. Neither stops the loop, and optional modules differ only in log
// level.
void DravikApp::LoadEditionModules() {
    for (const dvapp::ModuleRow& row : dvapp::kModuleTable) {
        if ((row.flags & m_editionMask) == 0)
            continue;
        const bool optional = (row.flags & dvapp::OptionalModule) != 0;
        const int level = optional ? DVLogOptionalFailure : DVLogFailure;
        const std::string name = narrow(row.name);
        const VersionNumber version = VersionNumber::fromFile(row.name);
        if (version != kProgramVersion) {
            logIncompatible(level, optional ? "Optional" : "Mandatory", row.name, version);
            showStartupError(Dravik::I18n::FormatTranslation(
                L"Incorrect version of \"%s\" (%u.%u.%u.%u)", row.name, unsigned(version.major()),
                unsigned(version.minor()), unsigned(version.build()), unsigned(version.revision())));
        } else {
            DVLog_Write(DVLogInfo, "Loading %s module \"%s\" v%u.%u.%u.%u...",
                        optional ? "optional" : "mandatory", name.c_str(), version.major(), version.minor(),
                        version.build(), version.revision());
            if (Dravik::Module::loadMfcAndInitialize(row.name, 0) != nullptr)
                continue;
            DVLog_Write(level, "Failed to load %s module \"%s\": 0x%08x", optional ? "optional" : "mandatory",
                        name.c_str(), static_cast<unsigned>(GetLastError()));
            showStartupError(Dravik::I18n::FormatTranslation(L"Cannot load module \"%s\"", row.name));
        }
        // Under one edition a missing mandatory module is fatal to what follows; the splash
        // must not hide the box that says so.
        if (!optional && m_editionMask < dvapp::EditionAny)
            SignalSplashClose();
    }
}

CDocument* DravikApp::OpenDocumentFile(LPCWSTR lpszFileName, BOOL bAddToMRU) {
    BeginWaitCursor();
    InitializeMacroManager();
    CDocument* document = CDvw32App::OpenDocumentFile(lpszFileName, bAddToMRU);
    EndWaitCursor();
    return document;
}

// On the first idle pass after messages (lCount 0) saved recovery copies are forgotten. An
// unattended run closes its frames once the base class reports no more idle work;
// m_closingUnattended makes that happen once, and each frame gets a posted WM_CLOSE, handled
// later.
BOOL DravikApp::OnIdle(LONG lCount) {
    const BOOL more = CDvw32App::OnIdle(lCount);
    if (lCount == 0)
        ForgetSavedRecoveryCopies();
    if (m_unattended && !m_closingUnattended && !more) {
        // Everything has painted: the frames close as a person would close them.
        m_closingUnattended = true;
        DVLog_Write(DVLogInfo, "Nobody is at a display: closing the main windows");
        for (CMainFrame* frame : GetMainFrames())
            frame->PostMessage(WM_CLOSE);
    }
    return more;
}

int DravikApp::ExitInstance() {
    // The Exit command, automation's Quit, a restart, the loop's end and a failed start-up all
    // come here: the work is done by the first of them.
    if (m_exited)
        return m_exitCode;
    // Set before the work starts, so a call made from inside DoExitInstance also returns at once
    // with the code stored so far.
    m_exited = true;
    GenerateDumpFileAppContext context;
    m_exitCode = dvapp::RunGuarded(&context, 0, [this] { return DoExitInstance(); });
    return m_exitCode;
}

DravikApp::~DravikApp() {
    EndSplash();
}

void DravikApp::EndSplash() {
    if (m_splashThread == nullptr)
        return;
    SignalSplashClose();
    // What the splash sends to this thread's windows meanwhile is answered, or it could not end.
    HANDLE thread = m_splashThread->m_hThread;
    // Waits for the thread handle while also waking on messages sent to this thread; WAIT_OBJECT_0
    // + 1 means a sent message arrived, and PeekMessageW delivers pending sent messages before it
    // returns. The thread's end or a failure leaves the loop.
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }
    // The thread object was kept with auto-delete off, so it is freed here once the thread has
    // ended.
    delete m_splashThread;
    m_splashThread = nullptr;
}

int DravikApp::DoExitInstance() {
    // A client starting from now on reaches another DravikCad, never this one as it goes.
    COleObjectFactory::RevokeAll();
    // The forms' pop-ups go while the frames that own them are still there.
    dvpf::OnIdle(1);
    // What is opened from here on (nothing, or a recovery's last word) does not move the folder
    // the next session starts from.
    if (auto* documents = dynamic_cast<CWSDocManager*>(m_pDocManager))
        documents->m_bTrackFolders = FALSE;
    EndSplash();
    // The display went away with the windows on it: nobody can be asked about changed drawings,
    // so they are kept as at a crash, and the next start opens them again.
    if (::GetSystemMetrics(SM_SHUTTINGDOWN) != 0) {
        DVLog_Write(DVLogFailure, "The display went away: the open documents are kept for the next start");
        GenerateDumpFileAppContext().KeepDocumentsForRecovery();
    }
    // An end without closing a window (an automation client's Quit) keeps them too; a start that
    // failed leaves the last list alone.
    if (m_saveAtExit)
        SaveOpenConfigurations();
    // Profiles and state are written only while a main frame is left, and only once, since the
    // flag is cleared afterwards.
    if (m_saveAtExit && NumMainFrames() > 0) {
        GetTextBrowsers().WriteProfiles();
        DravikProfileManager::SaveState();
        m_saveAtExit = false;
    }
    // Every frame the UI module still lists, whatever its class.
    for (;;) {
        // The list is asked for again after each destroyed frame, since destroying one can change
        // it; a failed DestroyWindow ends the loop rather than trying the same frame for ever.
        const std::vector<CFrameWnd*> frames = UIModuleProxy::Instance().GetMainFrames();
        const auto live = std::find_if(frames.begin(), frames.end(),
                                       [](CFrameWnd* frame) { return frame->m_hWnd != nullptr; });
        if (live == frames.end())
            break;
        if (!(*live)->DestroyWindow())
            break;
    }
    ApplicationManager::Get().OnExitInstance();
    DestroyAllClipartViews();
    m_paneWindows->DestroyWindows();
    // Pairs with the GetInstanceAddRef made at start-up; the flag keeps the release from happening
    // without it or twice.
    if (m_paintManagerHeld) {
        CXTPPaintManager::ReleaseInstance();
        m_paintManagerHeld = false;
    }
    GetGlobalData()->CleanUp();
    const int result = CDvw32App::ExitInstance();
    // OLE is uninitialised last, after the base class's exit, and only if AfxOleInit had
    // succeeded.
    if (m_oleInitialized) {
        OleUninitialize();
        m_oleInitialized = false;
    }
    return result;
}

void DravikApp::CloseKernelSession() {
    // Destroys the session only if PreInitSession opened it; clearing the flag makes a second call
    // do nothing.
    if (m_sessionOpened) {
        GlobalContainer::Instance().DestroySession(0);
        m_sessionOpened = false;
    }
}

bool DravikApp::WantsStartPages() const {
    // Start pages need both the INI's StartPage switch and the user's display setting.
    return m_startPage && GetSettings().startPageDisplayOption;
}
