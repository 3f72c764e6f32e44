/*
 * Holds the one application object: its constructor records it in a file-level pointer that
 * AfxGetApp, AfxGetAppName and AfxGetInstanceHandle read. AfxWinMain drives a run: AfxWinInit
 * fills the instance, command line, program name and title, then InitApplication and InitInstance
 * run, then Run, or ExitInstance when InitInstance fails. Document work goes to a CDocManager made
 * by the first AddDocTemplate; until then those calls do nothing or return null, 0 or FALSE,
 * except SaveAllModified, which reports success. pal::mfc::winMain turns UTF-8 arguments into the
 * wide command line that AfxWinMain takes.
 */
#include "afx/app.h"
#include "afx/frame.h"
#include "afx/olefactory.h"
#include "afx/recent.h"
#include "afx/wndmsg.h"
#include "afxres.h"

#include "pal/journal.h"
#include "pal/path.h"
#include "pal/registry.h"
#include "pal/sandbox.h"

#include <cstdlib>
#include <cwchar>

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

// Set by the constructor and cleared by the destructor only while it still points at that object,
// so the Afx globals see null before and after the application's life.
CWinApp* theApp = nullptr;

} // namespace

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CWinApp::OnOpenRecentFile)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, &CWinApp::OnUpdateRecentFileMenu)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCWSTR lpszAppName) {
    ASSERT(theApp == nullptr && "one application object per program");
    theApp = this;
    // The application object is not deleted when its thread ends.
    m_bAutoDelete = FALSE;
    // The thread that makes the application object is the one its windows live on.
    m_nThreadID = ::GetCurrentThreadId();
    // With no name given, m_pszAppName stays null and AfxWinInit fills it from the title resource
    // or the program name.
    if (lpszAppName != nullptr)
        replace(m_pszAppName, lpszAppName);
}

CWinApp::~CWinApp() {
    delete m_pDocManager;
    delete m_pRecentFileList;
    for (LPCWSTR* field :
         {&m_pszAppName, &m_pszExeName, &m_pszHelpFilePath, &m_pszRegistryKey, &m_pszProfileName})
        replace(*field, nullptr);
    if (theApp == this)
        theApp = nullptr;
}

// Each string field owns a heap copy: the old one is freed (free of null does nothing) before the
// new one is duplicated, so fields must only change through here or through wcsdup.
void CWinApp::replace(LPCWSTR& field, LPCWSTR value) {
    std::free(const_cast<wchar_t*>(field));
    field = value ? wcsdup(value) : nullptr;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

// The recent-file list outlives the run in the profile.
int CWinApp::ExitInstance() {
    if (m_pRecentFileList != nullptr)
        SaveStdProfileSettings();
    // m_msgCur is still zero when InitInstance failed and the loop never ran, so that path exits
    // with 0.
    return static_cast<int>(m_msgCur.wParam);
}

// Without a main window, an application that the user started has nothing to run; one started
// for a client waits for it only so long.
int CWinApp::Run() {
    // Under user control with no main window, the posted quit ends the loop at once. Started for a
    // client instead, the bounded wait for its first lock is armed before the loop starts.
    if (m_pMainWnd == nullptr && AfxOleGetUserCtrl())
        AfxPostQuitMessage(0);
    else if (!AfxOleGetUserCtrl() && pal::mfc::startedForAClient())
        pal::mfc::awaitFirstClient();
    return CWinThread::Run();
}

// Count 0 updates the command states; count 1 frees temporary objects; then idle work ends.
BOOL CWinApp::OnIdle(LONG lCount) {
    if (lCount <= 0)
        CWinThread::OnIdle(lCount);
    else if (lCount == 1)
        CWinThread::OnIdle(lCount);
    // TRUE only for count 0, so the loop makes exactly two idle calls, with counts 0 and 1, before
    // it waits for messages.
    return lCount < 1;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
    return CWinThread::PreTranslateMessage(pMsg);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    pal::mfc::parseArguments(rCmdInfo, pal::mfc::arguments());
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    BOOL result = TRUE;
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // A handler that OnCmdMsg routes ID_FILE_NEW to takes precedence; the default runs only
        // when none takes the command. Success is judged by whether a main window exists
        // afterwards.
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr))
            OnFileNew();
        if (m_pMainWnd == nullptr)
            result = FALSE;
        break;
    case CCommandLineInfo::FileOpen:
        if (OpenDocumentFile(rCmdInfo.m_strFileName) == nullptr)
            result = FALSE;
        break;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        // Print without showing anything, then end.
        m_nCmdShow = SW_HIDE;
        // m_pCmdInfo points at the caller's command-line info only while the synchronous send
        // runs, and is cleared before returning.
        if (OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr && m_pMainWnd != nullptr) {
            m_pCmdInfo = &rCmdInfo;
            m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
            m_pCmdInfo = nullptr;
        }
        // FALSE even after a successful print, so the program ends instead of staying open hidden.
        result = FALSE;
        break;
    case CCommandLineInfo::FileDDE:
        // The command arrives later by DDE; the window stays hidden until then.
        m_nCmdShow = SW_HIDE;
        break;
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister:
        // Registration is all such a run does.
        result = FALSE;
        break;
    case CCommandLineInfo::FileNothing:
    default:
        break;
    }
    return result;
}

// Understands [open("path")]; anything else is not a command of the application.
BOOL CWinApp::OnDDECommand(LPWSTR lpszCommand) {
    CString command(lpszCommand);
    command.Trim();
    const CString prefix(L"[open(\"");
    // The prefix compares without case, the closing `")]` exactly; 11 characters or fewer are
    // refused. Example: `[open("C:\a.txt")]` has 18 characters, so Mid(7, 18 - 7 - 3 = 8) gives
    // C:\a.txt.
    if (command.GetLength() <= prefix.GetLength() + 4 ||
        command.Left(prefix.GetLength()).CompareNoCase(prefix) != 0 || command.Right(3) != L"\")]")
        return FALSE;
    const CString path = command.Mid(prefix.GetLength(), command.GetLength() - prefix.GetLength() - 3);
    OpenDocumentFile(path);
    // TRUE is returned whether or not the file opened; a main window hidden by a DDE start is
    // shown here.
    if (m_pMainWnd != nullptr && !m_pMainWnd->IsWindowVisible())
        m_pMainWnd->ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    if (pTemplate == nullptr)
        return;
    // Made on the first template; the application owns the manager and deletes it in the
    // destructor.
    if (m_pDocManager == nullptr)
        m_pDocManager = new CDocManager;
    m_pDocManager->AddDocTemplate(pTemplate);
}

const std::vector<CDocTemplate*>& CWinApp::GetDocTemplates() const {
    // A static empty list gives callers a valid reference while there is no manager.
    static const std::vector<CDocTemplate*> none;
    return m_pDocManager != nullptr ? m_pDocManager->templates() : none;
}

CDocument* CWinApp::OpenDocumentFile(LPCWSTR lpszFileName) {
    return OpenDocumentFile(lpszFileName, TRUE);
}

CDocument* CWinApp::OpenDocumentFile(LPCWSTR lpszFileName, BOOL bAddToMRU) {
    return m_pDocManager != nullptr ? m_pDocManager->OpenDocumentFile(lpszFileName, bAddToMRU) : nullptr;
}

BOOL CWinApp::SaveAllModified() {
    return m_pDocManager == nullptr || m_pDocManager->SaveAllModified();
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
    if (m_pDocManager != nullptr)
        m_pDocManager->CloseAllDocuments(bEndSession);
}

int CWinApp::GetOpenDocumentCount() const {
    return m_pDocManager != nullptr ? m_pDocManager->GetOpenDocumentCount() : 0;
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate) {
    return m_pDocManager != nullptr &&
           m_pDocManager->DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate);
}

void CWinApp::AddToRecentFileList(LPCWSTR lpszPathName) {
    if (m_pRecentFileList != nullptr)
        m_pRecentFileList->Add(lpszPathName);
}

void CWinApp::SaveStdProfileSettings() {
    // batch lives until the function returns, covering both the list's write and the preview
    // count.
    pal::reg::Batch batch;
    if (m_pRecentFileList != nullptr)
        m_pRecentFileList->WriteList();
    // A count of 0 is not written.
    if (m_nNumPreviewPages != 0)
        WriteProfileInt(L"Settings", L"PreviewPages", static_cast<int>(m_nNumPreviewPages));
}

// Help goes to the application's help file; without one nothing is shown.
void CWinApp::WinHelpInternal(DWORD_PTR dwData, UINT nCmd) {
    if (m_pszHelpFilePath == nullptr || *m_pszHelpFilePath == L'\0')
        return;
    HWND owner = m_pMainWnd != nullptr ? m_pMainWnd->GetSafeHwnd() : nullptr;
    // Only HELP_CONTEXT uses dwData as a topic; every other command opens the contents.
    if (nCmd == HELP_CONTEXT)
        HtmlHelpW(owner, m_pszHelpFilePath, HH_HELP_CONTEXT, dwData);
    else
        HtmlHelpW(owner, m_pszHelpFilePath, HH_DISPLAY_TOC, 0);
}

void CWinApp::OnFilePrintSetup() {
    pal::journal::record("PrintSetup");
}

// A recent file that no longer opens leaves the list.
BOOL CWinApp::OnOpenRecentFile(UINT nID) {
    if (m_pRecentFileList == nullptr)
        return FALSE;
    // Example: ID_FILE_MRU_FILE1 + 2 gives index 2, the third entry. An index outside the list
    // returns FALSE, so the command is not taken as handled.
    const int index = static_cast<int>(nID) - static_cast<int>(ID_FILE_MRU_FILE1);
    if (index < 0 || index >= m_pRecentFileList->GetCount())
        return FALSE;
    const CString path = (*m_pRecentFileList)[index];
    // TRUE after a failed open too: the entry is dropped and the command still counts as handled.
    if (OpenDocumentFile(path) == nullptr)
        m_pRecentFileList->Remove(index);
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
    if (m_pRecentFileList != nullptr)
        m_pRecentFileList->UpdateMenu(pCmdUI);
    else if (pCmdUI != nullptr)
        pCmdUI->Enable(FALSE);
}

int CWinApp::DoMessageBox(LPCWSTR lpszPrompt, UINT nType, UINT) {
    constexpr UINT kIconMask = 0xF0;
    // Only when the caller chose no icon: OK and OK/Cancel boxes get the exclamation icon, Yes/No
    // and Yes/No/Cancel the question icon; for example MB_YESNO becomes MB_YESNO |
    // MB_ICONQUESTION. Other types stay without an icon.
    if ((nType & kIconMask) == 0) {
        switch (nType & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL:
            nType |= MB_ICONEXCLAMATION;
            break;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            nType |= MB_ICONQUESTION;
            break;
        default:
            break;
        }
    }
    // The box belongs to the window the person works in: a dialog open over the main window
    // rather than the main window it disabled.
    CWnd* main = AfxGetMainWnd();
    HWND owner = main ? main->m_hWnd : nullptr;
    if (const HWND active = ::GetActiveWindow(); active != nullptr && ::IsWindowEnabled(active))
        owner = active;
    return ::MessageBoxW(owner, lpszPrompt, m_pszAppName, nType);
}

void CWinApp::OnFileNew() {
    if (m_pDocManager != nullptr)
        m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen() {
    CString name;
    if (DoPromptFileName(name, 0, 0, TRUE, nullptr))
        OpenDocumentFile(name);
}

void CWinApp::OnAppExit() {
    // The main window's own close handling decides whether the program ends; without a main window
    // nothing happens.
    if (m_pMainWnd != nullptr)
        m_pMainWnd->SendMessage(WM_CLOSE, 0, 0);
}

// Globals -----------------------------------------------------------------------------------

CWinApp* AfxGetApp() {
    return theApp;
}

CWnd* AfxGetMainWnd() {
    // Asks the calling thread's CWinThread, so a worker thread gets its own main window, not the
    // application's.
    CWinThread* thread = AfxGetThread();
    return thread ? thread->GetMainWnd() : nullptr;
}

LPCWSTR AfxGetAppName() {
    return theApp ? theApp->m_pszAppName : L"";
}

HINSTANCE AfxGetInstanceHandle() {
    return theApp ? theApp->m_hInstance : nullptr;
}

BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPWSTR lpCmdLine, int nCmdShow) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return FALSE;
    app->m_hInstance = hInstance;
    app->m_lpCmdLine = lpCmdLine;
    app->m_nCmdShow = nCmdShow;
    // The program's own name, without folder or extension.
    std::wstring exe = pal::path::textOf(pal::folders::programFile().stem());
    if (exe.empty())
        exe = L"app";
    std::free(const_cast<wchar_t*>(app->m_pszExeName));
    app->m_pszExeName = wcsdup(exe.c_str());
    // A name given to the constructor is kept; otherwise the AFX_IDS_APP_TITLE string, else the
    // program name.
    if (app->m_pszAppName == nullptr) {
        CString title;
        if (!title.LoadString(AFX_IDS_APP_TITLE))
            title = exe.c_str();
        app->m_pszAppName = wcsdup(title);
    }
    return TRUE;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR lpCmdLine, int nCmdShow) {
    CWinApp* app = AfxGetApp();
    // -1 before InitInstance is reached, whether there is no application object or either
    // initialisation step fails.
    if (app == nullptr || !AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow) ||
        !app->InitApplication())
        return -1;
    // A main window made before the failure is destroyed, and ExitInstance still saves the
    // recent-file list and gives the exit code.
    if (!app->InitInstance()) {
        if (app->m_pMainWnd != nullptr)
            app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}

int AfxMessageBox(LPCWSTR lpszText, UINT nType, UINT nIDHelp) {
    if (CWinApp* app = AfxGetApp())
        return app->DoMessageBox(lpszText, nType, nIDHelp);
    return ::MessageBoxW(nullptr, lpszText, nullptr, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    text.LoadString(nIDPrompt);
    // A help id of UINT(-1) means the prompt's own id serves as the help id.
    return AfxMessageBox(text, nType, nIDHelp == UINT(-1) ? nIDPrompt : nIDHelp);
}

namespace pal::mfc {

int winMain(int argc, char** argv) {
    std::vector<std::wstring> args;
    for (int i = 0; i < argc; ++i)
        args.push_back(pal::text::fromUtf8(argv[i]));
    setArguments(args);
    std::wstring line;
    // Arguments after the program name are joined by single spaces without quoting: {"app", "a",
    // "b"} gives "a b".
    for (size_t i = 1; i < args.size(); ++i)
        line += (i > 1 ? L" " : L"") + args[i];
    // Static because AfxWinMain keeps a pointer into it as m_lpCmdLine for the whole run.
    static std::wstring commandLine;
    commandLine = line;
    return AfxWinMain(nullptr, nullptr, commandLine.data(), SW_SHOWNORMAL);
}

} // namespace pal::mfc
