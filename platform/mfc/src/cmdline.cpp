/*
 * Keeps process-wide command-line state and turns an argument vector into a CCommandLineInfo. The
 * state is an OLE user-control flag, an `embedded` flag and a copy of the arguments held under a
 * mutex. parseArguments walks argv from index 1, decides for each argument whether it is a switch
 * and hands it to CCommandLineInfo::ParseParam. ParseParam sends switches to ParseParamFlag and
 * plain words to ParseParamNotFlag, then lets ParseLast settle the shell command and the splash
 * flag on the final argument. ParseParamFlag writes the shared flags, so startedForAClient reports
 * true only after an Embedding switch has been parsed.
 */
#include "afx/cmdline.h"

#include <atomic>
#include <cstring>
#include <cwchar>
#include <mutex>

namespace {

// Atomic, so other threads can read or set these flags without taking the arguments mutex.
std::atomic<bool> userControl{true};
std::atomic<bool> embedded{false};

// Function-local statics are built on first call, so the mutex and the store exist even when
// reached during static initialisation elsewhere.
std::mutex& argumentsMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::wstring>& argumentStore() {
    static std::vector<std::wstring> args;
    return args;
}

// Folds only ASCII A to Z, and is true only when both strings end together: "REGSERVER" matches
// "Regserver", but "Registerx" does not match "Register".
bool equalsNoCaseAscii(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        const char ca = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
        const char cb = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (ca != cb)
            return false;
    }
    return *a == *b;
}

} // namespace

void AfxOleSetUserCtrl(BOOL bUserCtrl) {
    userControl = bUserCtrl != FALSE;
}
BOOL AfxOleGetUserCtrl() {
    return userControl ? TRUE : FALSE;
}

namespace pal::mfc {

bool startedForAClient() {
    return embedded;
}

void setArguments(std::vector<std::wstring> arguments) {
    std::lock_guard lock(argumentsMutex());
    argumentStore() = std::move(arguments);
}

// Returns a copy taken under the lock, so the caller keeps a stable list even if setArguments runs
// later.
std::vector<std::wstring> arguments() {
    std::lock_guard lock(argumentsMutex());
    return argumentStore();
}

void parseArguments(CCommandLineInfo& info, const std::vector<std::wstring>& argv) {
    // Index 0 is the program itself and is skipped; with no further arguments ParseParam, and so
    // ParseLast, never runs.
    for (size_t i = 1; i < argv.size(); ++i) {
        const wchar_t* param = argv[i].c_str();
        // A POSIX absolute path also begins with a slash; a switch never holds a second one.
        const bool path = param[0] == L'/' && std::wcschr(param + 1, L'/') != nullptr;
        // "/p" counts as a switch and passes "p", while "/home/a.txt" holds a second slash and is
        // passed whole as a file; "-Embedding" passes "Embedding".
        const BOOL flag = !path && (param[0] == L'-' || param[0] == L'/') ? TRUE : FALSE;
        // bLast is TRUE only for the final element: with argv of size 3, i = 2 gives 2 + 1 == 3.
        info.ParseParam(flag ? param + 1 : param, flag, i + 1 == argv.size() ? TRUE : FALSE);
    }
}

} // namespace pal::mfc

void CCommandLineInfo::ParseParam(const wchar_t* pszParam, BOOL bFlag, BOOL bLast) {
    if (bFlag)
        ParseParamFlag(CStringA(pszParam).GetString());
    else
        ParseParamNotFlag(pszParam);
    // Runs after every parameter but acts only when bLast is set.
    ParseLast(bLast);
}

// The shell's own switches (p, pt, dde) are compared with case; the registration and COM
// switches without.
void CCommandLineInfo::ParseParamFlag(const char* pszParam) {
    if (std::strcmp(pszParam, "pt") == 0) {
        m_nShellCommand = FilePrintTo;
    } else if (std::strcmp(pszParam, "p") == 0) {
        m_nShellCommand = FilePrint;
    } else if (equalsNoCaseAscii(pszParam, "Register") || equalsNoCaseAscii(pszParam, "Regserver")) {
        m_nShellCommand = AppRegister;
    } else if (equalsNoCaseAscii(pszParam, "Unregister") || equalsNoCaseAscii(pszParam, "Unregserver")) {
        m_nShellCommand = AppUnregister;
    } else if (std::strcmp(pszParam, "dde") == 0) {
        AfxOleSetUserCtrl(FALSE);
        m_nShellCommand = FileDDE;
    } else if (equalsNoCaseAscii(pszParam, "Embedding")) {
        AfxOleSetUserCtrl(FALSE);
        // Nothing here ever resets `embedded`, so startedForAClient stays true for the rest of the
        // process.
        embedded = true;
        m_bRunEmbedded = TRUE;
        m_bShowSplash = FALSE;
    } else if (equalsNoCaseAscii(pszParam, "Automation")) {
        AfxOleSetUserCtrl(FALSE);
        m_bRunAutomated = TRUE;
        m_bShowSplash = FALSE;
    }
}

// The first plain parameter is the file; for print-to the next three are the printer, the
// driver and the port. Anything further is ignored.
void CCommandLineInfo::ParseParamNotFlag(const wchar_t* pszParam) {
    if (m_strFileName.IsEmpty())
        m_strFileName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = pszParam;
}

void CCommandLineInfo::ParseLast(BOOL bLast) {
    if (!bLast)
        return;
    // "app.exe doc.txt" leaves the command at FileNew with a file name set, so it becomes
    // FileOpen.
    if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
    // Overrides the splash choices made by the switches: the splash shows unless the run is
    // embedded or automated.
    m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
}
