// Running and editing user commands.
#include "ribbon/UserCommands.h"

#include "ribbon/UserCommandDialogs.h"

#include "docbrowser/DocumentsMenuClipart.h"

#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/DocumentsMenu.h"
#include "DravikKernel/FragmentPath.h"
#include "DravikKernel/KernelHelpers.h"
#include "DravikKernel/KernelRuntime.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/SelectFolders.h"
#include "DravikKernel/UIModuleProxy.h"
#include "afx/filedialog.h"
#include "afxwin.h"
#include "win/controls/commdlg.h"
#include "win/system/access.h"
#include "win/system/process.h"
#include "win/user/sync.h"

namespace {

constexpr UINT kCannotReadProgram = 10238;
constexpr UINT kCannotStartProgram = 10234;
constexpr UINT kDocumentFilter = 10815;
constexpr UINT kInsertFragmentMessage = 1387;
constexpr WPARAM kInsertFragmentCode = 1211;
constexpr DWORD kStillActive = 259;

// The stored text, or what its library form stands for.
std::wstring resolved(const std::wstring& text) {
    std::wstring path = ResolveLibraryPath(text);
    return path.empty() ? text : path;
}

// The document a person picks to open, starting at `current`; empty when cancelled.
std::wstring chooseDocument(CWnd* parent, const std::wstring& current, const std::wstring& filter) {
    CFileDialog dialog(TRUE, L"grb", current.c_str(), OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING,
                       filter.c_str(), parent);
    return dialog.DoModal() == IDOK ? std::wstring(dialog.GetPathName().GetString()) : std::wstring();
}

CWnd* mainFrame() {
    return AfxGetMainWnd();
}

} // namespace

bool CDVMacroUserCommand::Execute() {
    IMacroManager* macros = MacroManagerInstance();
    if (Macro.empty() || macros == nullptr)
        return false;
    return macros->RunMacro(Macro.c_str(), DVGetActiveDoc());
}

bool CDVMacroUserCommand::Edit(CWnd* parent) {
    IMacroManager* macros = MacroManagerInstance();
    std::wstring chosen;
    if (macros == nullptr || !macros->ChooseMacro(parent, chosen) || chosen.empty())
        return false;
    Macro = chosen;
    return true;
}

namespace {

// One argument as the platform splits a command line: in quotes, a quote inside it and the
// backslashes just before a quote (or before the closing one) escaped.
std::wstring quotedArgument(const std::wstring& text) {
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : text) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

} // namespace

bool CDVExternalAppUserCommand::Execute() {
    const std::wstring program = resolved(App);
    if (_waccess(program.c_str(), 4) != 0) {
        DVMessageBox::Show(DVLoadFormatString(kCannotReadProgram, App).c_str(), 0);
        return false;
    }
    // The program path is quoted and the arguments go as the person wrote them, to be split by
    // the platform's rules: a path with blanks starts the right program, and no shell ever reads
    // the line.
    std::wstring commandLine = quotedArgument(program) + L" " + (Args.empty() ? std::wstring(L" ") : Args);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                                        nullptr, nullptr, &startup, &process) != FALSE;
    if (started && process.hThread != nullptr)
        CloseHandle(process.hThread);
    if (!Wait) {
        if (started)
            CloseHandle(process.hProcess);
        return started;
    }
    if (!started) {
        DVMessageBox::Show(DVLoadFormatString(kCannotStartProgram, App).c_str(), 0);
        return false;
    }

    CWnd* frame = mainFrame();
    if (frame != nullptr)
        frame->EnableWindow(FALSE);
    bool result = true;
    for (;;) {
        // The messages that came first: a quit among them ends the wait at once, and is posted
        // again so that the program's own loop sees it and ends.
        MSG msg;
        bool quit = false;
        while (!quit && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                quit = true;
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        DWORD code = 0;
        if (quit || !GetExitCodeProcess(process.hProcess, &code)) {
            result = false;
            break;
        }
        if (code != kStillActive)
            break;
        // Sleeps until the program ends or a message is there. Messages already in the queue
        // count too: a message a dispatch above left behind would otherwise be slept over until
        // the program ends.
        MsgWaitForMultipleObjectsEx(1, &process.hProcess, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    if (frame != nullptr)
        frame->EnableWindow(TRUE);
    CloseHandle(process.hProcess);
    return result;
}

bool CDVExternalAppUserCommand::Edit(CWnd* parent) {
    CDVExternalAppDlg dialog(parent);
    dialog.App = App;
    dialog.Args = Args;
    dialog.Wait = Wait;
    if (dialog.DoModal() != IDOK)
        return false;
    App = dialog.App;
    Args = dialog.Args;
    Wait = dialog.Wait;
    return true;
}

bool CDVOpenFileUserCommand::Execute() {
    const std::wstring path = resolved(File);
    CWinApp* app = AfxGetApp();
    return !path.empty() && app != nullptr && app->OpenDocumentFile(path.c_str()) != nullptr;
}

bool CDVOpenFileUserCommand::Edit(CWnd* parent) {
    const std::wstring chosen = chooseDocument(parent, File, DVLoadString(kDocumentFilter) + L"|");
    if (chosen.empty())
        return false;
    File = chosen;
    return true;
}

bool CDVOpenFolderUserCommand::Execute() {
    const std::wstring path = resolved(Folder);
    return !path.empty() && OpenFolderClipart(path, nullptr, nullptr) != nullptr;
}

bool CDVOpenFolderUserCommand::Edit(CWnd* parent) {
    const std::vector<std::wstring> chosen =
        SelectFolders(parent != nullptr ? parent->GetSafeHwnd() : nullptr, Folder.c_str(), L"", true, false);
    if (chosen.empty() || chosen.front().empty())
        return false;
    Folder = chosen.front();
    return true;
}

bool CDVOpenLibraryUserCommand::Execute() {
    DocumentsMenu::ILibrary* library =
        DocumentsMenu::FindLibraryByName(DocumentsMenu::GlobalCfgGroup(), Library.c_str());
    return library != nullptr && OpenLibraryClipart(library, nullptr, nullptr) != nullptr;
}

bool CDVOpenLibraryUserCommand::Edit(CWnd* parent) {
    CDVOpenLibraryDlg dialog(parent);
    dialog.Library = Library;
    dialog.Mode = Mode;
    if (dialog.DoModal() != IDOK)
        return false;
    Library = dialog.Library;
    Mode = dialog.Mode;
    return true;
}

bool CDVFragmentUserCommand::Execute() {
    CFragmentPath& record = CFragmentPath::InitInstance();
    record.Reset();
    record.path = Path;
    record.libraryPath = Path;
    CFrameWnd* frame = UIModuleProxy::Instance().GetActiveMainFrame();
    DravikSafeSendMessage(frame != nullptr ? frame->GetSafeHwnd() : nullptr, kInsertFragmentMessage,
                          kInsertFragmentCode, reinterpret_cast<LPARAM>(&record));
    return true;
}

bool CDVFragmentUserCommand::Edit(CWnd* parent) {
    const std::wstring chosen = chooseDocument(parent, Path, DVLoadString(kDocumentFilter) + L"|");
    if (chosen.empty())
        return false;
    Path = chosen;
    return true;
}

bool CDVCreateDocumentUserCommand::Execute() {
    CDvw32Doc* document = Dravik::DocumentManager::Instance().CreateAndSaveNewDocumentFromPrototype(
        Prototype.c_str(), Dravik::DocumentManager::GetDefaultInitParams());
    return document != nullptr && document->SaveAfterCreatingIfNeed() != FALSE;
}

bool CDVCreateDocumentUserCommand::Edit(CWnd* parent) {
    const std::wstring start = Prototype.empty() ? TemplateFolderToFullPath(L"") : Prototype;
    const std::wstring chosen = chooseDocument(parent, start, DVLoadString(kDocumentFilter) + L"|");
    if (chosen.empty())
        return false;
    Prototype = chosen;
    return true;
}
