// The text-browser plug-ins: the list read from "TextBrowsers.ini", loading on first use, and
// the calls into the plug-ins, whose failures never reach the kernel's text editor.
#include "app/TextBrowsers.h"

#include "app/Logging.h"

#include "Compression/IniFile.h"
#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/Module.h"
#include "DVPDMProxy/WorkMix.h"
#include "DravikKernel/GlobalContainer.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/KeyState.h"
#include "afx/except.h"
#include "win/controls/message_box.h"
#include "win/system/module.h"
#include "win/user/input.h"
#include "xtp/ShortcutManager.h"

#include <cwctype>
#include <iterator>
#include <memory>

namespace {

using namespace dvapp::textbrowser;

// Resource number of the message box text shown when a plug-in's library cannot be loaded and the
// caller asked to be told; it is read through DVLoadString.
constexpr UINT kLoadFailedString = 11660;

// Compares a library name with a text one character at a time after towlower, so "Find.dll"
// matches "FIND.DLL"; a prefix does not match.
bool sameNameIgnoringCase(const std::wstring& a, const wchar_t* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != L'\0'; ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    // One side has ended here, and both must have: for a = "ab" and b = "abc" the loop stops at i
    // = 2 with b[2] = 'c', so the result is false.
    return i == a.size() && b[i] == L'\0';
}

// Looks up an export by name in the plug-in's module and casts it to the caller's function type;
// an absent export gives null, which every caller checks before calling.
template <class Fn> Fn exportOf(const CTextBrowser& browser, const char* name) {
    return reinterpret_cast<Fn>(GetProcAddress(browser.m_module, name));
}

// A class-library exception from a plug-in is shown with its message and deleted; anything
// else a plug-in throws is swallowed. False when the call did not return normally.
template <class Call> bool callReporting(Call call) {
    try {
        call();
        return true;
    } catch (CException* e) {
        std::wstring text = L"Text browser error:";
        wchar_t message[1024] = L"";
        // The message is copied into a fixed buffer of 1024 characters; an empty message leaves
        // the bare prefix as the whole text.
        if (e->GetErrorMessage(message, static_cast<UINT>(std::size(message))) && message[0] != L'\0') {
            text += L' ';
            text += message;
        }
        // The exception is deleted before the modal box runs, since its message has already been
        // copied into text.
        e->Delete();
        DVMessageBox::Show(text.c_str(), MB_ICONERROR);
    } catch (...) {
        // Other exceptions are only logged; no box is shown for them.
        DVLog_Write(DVLogFailure, "A text browser failed with an exception of its own");
    }
    return false;
}

// Catches like callReporting but shows and logs nothing; used where a plug-in's failure must pass
// unnoticed, as in InitializeProfileItems.
template <class Call> void callSilently(Call call) {
    try {
        call();
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
}

bool pdmConnected() {
    return DVPDMWorkMix::Instance().IsConnected();
}

} // namespace

namespace dvapp::textbrowser {

// Commands of letter and digit keys without and with Control, and of the keys of the
// kernel's text editor.
KeyOfCommand KeyForCommand(UINT id, bool control) {
    // A run of command ids mapped onto consecutive key codes from firstKey, with the Control state
    // the range fixes.
    struct Range {
        UINT first;
        UINT last;
        UINT firstKey;
        bool control;
    };
    // Ranges are tried in order and the first hit wins: 3002 gives 'A' + 2 = 'C' without Control,
    // 4027 gives '1' with Control, and 1005 gives VK_F1 + 1 + 3 = VK_F5.
    static constexpr Range kRanges[] = {
        {3000, 3025, 'A', false},       {3026, 3035, '0', false},       {4000, 4025, 'A', true},
        {4026, 4035, '0', true},        {1001, 1001, VK_F1, false},     {1032, 1032, VK_F1, false},
        {1002, 1010, VK_F1 + 1, false}, {1033, 1041, VK_F1 + 1, false}, {1022, 1031, VK_F1, true},
        {1051, 1051, VK_F11, false},    {1055, 1055, VK_F11, false},    {1052, 1052, VK_F12, false},
        {1056, 1056, VK_F12, false},    {1053, 1053, VK_F11, true},     {1054, 1054, VK_F12, true},
        {1011, 1011, VK_INSERT, false}, {1012, 1012, VK_DELETE, false}, {1013, 1013, VK_HOME, false},
        {1014, 1014, VK_END, false},    {1015, 1015, VK_PRIOR, false},  {1016, 1016, VK_NEXT, false},
        {1017, 1017, VK_UP, false},     {1018, 1018, VK_DOWN, false},   {1019, 1019, VK_RIGHT, false},
        {1020, 1020, VK_LEFT, false},   {1021, 1021, VK_ESCAPE, false},
    };
    for (const Range& r : kRanges)
        if (id >= r.first && id <= r.last)
            return {r.firstKey + (id - r.first), r.control};
    // An id outside every range is itself taken as the key code, with the Control state the caller
    // passed.
    return {id, control};
}

} // namespace dvapp::textbrowser

CTextBowserArray::~CTextBowserArray() {
    // The array owns its browser objects: destroying it unloads and deletes them.
    Clear();
}

void CTextBowserArray::Clear() {
    // Unload runs before the deletes because it reads each browser's module handle.
    Unload();
    for (INT_PTR i = 0; i < GetSize(); ++i)
        delete GetAt(i);
    RemoveAll();
    // The standard index falls back to 0, the first entry, not to -1.
    m_standard = 0;
}

void CTextBowserArray::Unload() {
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CTextBrowser* browser = GetAt(i);
        if (browser == nullptr || browser->m_module == nullptr)
            continue;
        // The handle is forgotten first: the modules' shut-down at exit may already have
        // unloaded it, and a plug-in is never unloaded twice.
        const HMODULE module = browser->m_module;
        browser->m_module = nullptr;
        Dravik::Module::shutdownAndUnloadMfc(module);
    }
}

void CTextBowserArray::Load() {
    Load(DVAppendProgramPath(L"TextBrowsers.ini", 0, false).c_str());
}

void CTextBowserArray::Load(const wchar_t* iniPath) {
    // Any earlier list is unloaded and dropped first; a file that cannot be read leaves the list
    // empty.
    Clear();
    dvio::IniFile ini;
    if (!ini.Load(iniPath))
        return;
    // Each section is one plug-in. A section with no DLL or a Char of 0 is skipped, so every entry
    // kept has a library and a key.
    for (const auto& section : ini) {
        const wchar_t* name = section.name().c_str();
        auto browser = std::make_unique<CTextBrowser>();
        browser->m_library = ini.GetString(name, L"DLL", L"");
        if (browser->m_library.empty())
            continue;
        browser->m_key = static_cast<UINT>(ini.GetInt(name, L"Char", 0));
        if (browser->m_key == 0)
            continue;
        // Any nonzero integer counts as set; an absent key reads as 0.
        auto flag = [&](const wchar_t* key) { return ini.GetInt(name, key, 0) != 0; };
        browser->m_control = flag(L"Control");
        browser->m_shift = flag(L"Shift");
        browser->m_alt = flag(L"Alt");
        browser->m_modal = flag(L"Modal");
        browser->m_needsPdm = flag(L"PDM");
        browser->m_standard = flag(L"Standard");
        browser->m_caption = ini.GetString(name, L"Text", L"");
        // Read before release, because once Add takes the object the unique_ptr no longer holds
        // it.
        const bool standard = browser->m_standard;
        const INT_PTR index = Add(browser.release());
        // When several sections are marked Standard, the last one read wins.
        if (standard)
            m_standard = static_cast<int>(index);
    }
}

// Loads a plug-in on first use and returns true when its module is there. A failed load is
// remembered in m_loadFailed, so it is logged and told at most once and never retried until Load
// or Clear rebuilds the list.
bool CTextBowserArray::EnsureLoaded(CTextBrowser& browser, bool tell) {
    if (browser.m_module != nullptr)
        return true;
    if (browser.m_loadFailed)
        return false;
    browser.m_module = Dravik::Module::loadMfcAndInitialize(browser.m_library.c_str(), 0);
    if (browser.m_module == nullptr) {
        browser.m_loadFailed = true;
        DVLog_WriteW(DVLogFailure, L"The text browser \"%ls\" cannot be loaded", browser.m_library.c_str());
        if (tell)
            DVMessageBox::Show(DVLoadString(kLoadFailedString).c_str(), 0);
    }
    // Runs after every load attempt, whether it worked or not, but not when the module was already
    // loaded or had failed before.
    GlobalContainer::Instance().RestoreSessionLanguage();
    return browser.m_module != nullptr;
}

// Picks a plug-in. Without text it takes the index, or the standard entry when the index is
// negative; with text it takes the first entry whose library matches ignoring case. It then loads
// the plug-in, calls its browse export and registers the metafile callback. True only when browse
// existed and returned normally.
bool CTextBowserArray::Browse(int index, void* request, const wchar_t* text) {
    CTextBrowser* browser = nullptr;
    if (text == nullptr || *text == L'\0') {
        // Example: index -1 with m_standard 2 picks the third entry; an index past the end picks
        // none, and the call returns false.
        const INT_PTR at = index < 0 ? m_standard : index;
        if (at >= 0 && at < GetSize())
            browser = GetAt(at);
    } else {
        for (INT_PTR i = 0; i < GetSize() && browser == nullptr; ++i)
            if (GetAt(i) != nullptr && sameNameIgnoringCase(GetAt(i)->m_library, text))
                browser = GetAt(i);
    }
    if (browser == nullptr)
        return false;
    // A plug-in marked PDM gets a connection attempt first when the work mix is not connected;
    // loading follows either way.
    if (browser->m_needsPdm && !pdmConnected())
        DVPDMWorkMix::Instance().Connect(0, L"");
    if (!EnsureLoaded(*browser, true))
        return false;
    bool browsed = false;
    if (auto browse = exportOf<BrowseFn>(*browser, kBrowse))
        browsed = callReporting([&] { browse(request); });
    // The callback is registered after browsing, even when browse is missing or threw, and its
    // outcome does not change the result.
    if (auto registerCallback = exportOf<RegisterCallbackFn>(*browser, kRegisterCallback))
        callReporting([&] { registerCallback(&CreateEnhMetafileFromRichText); });
    return browsed;
}

int CTextBowserArray::FindByCommand(UINT commandId) const {
    // Only ids outside every range use the live Control state. Example: command 3002 with Shift up
    // matches a browser with Char 67 ('C'), Control 0 and Shift 0. Alt is never compared; the
    // result is -1 when nothing matches.
    const KeyOfCommand key = KeyForCommand(commandId, DVGetControlKeyState());
    const bool shift = DVGetShiftKeyState();
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        const CTextBrowser* browser = GetAt(i);
        if (browser != nullptr && browser->m_key == key.key && browser->m_control == key.control &&
            browser->m_shift == shift)
            return static_cast<int>(i);
    }
    return -1;
}

void CTextBowserArray::GetCaptions(std::vector<std::wstring>& captions) const {
    // Made on the first call and kept; used only to name keys.
    static const CXTPShortcutManager names;
    const bool connected = pdmConnected();
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        const CTextBrowser* browser = GetAt(i);
        // Plug-ins that need PDM are left out while it is not connected, so a caption's position
        // need not equal its browser's index.
        if (browser == nullptr || (browser->m_needsPdm && !connected))
            continue;
        std::wstring caption = browser->m_caption;
        const CString keyName = names.GetKeyNameText(browser->m_key);
        if (!keyName.IsEmpty()) {
            // Shaped as caption, tab, then Ctrl+, Shift+ and Alt+ in that order, then the key
            // name; with no key name there is no tab.
            caption += L'\t';
            if (browser->m_control)
                caption += L"Ctrl+";
            if (browser->m_shift)
                caption += L"Shift+";
            if (browser->m_alt)
                caption += L"Alt+";
            caption += keyName.GetString();
        }
        captions.push_back(std::move(caption));
    }
}

void CTextBowserArray::WriteProfiles() {
    // Only plug-ins already loaded are told; this never loads one.
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (CTextBrowser* browser = GetAt(i); browser != nullptr && browser->m_module != nullptr)
            if (auto write = exportOf<NotifyFn>(*browser, kWriteProfile))
                callReporting(write);
}

void CTextBowserArray::SetEdit(HWND edit) {
    // Hands the editor window only to plug-ins already loaded.
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (CTextBrowser* browser = GetAt(i); browser != nullptr && browser->m_module != nullptr)
            if (auto setEdit = exportOf<SetEditFn>(*browser, kSetEdit))
                callReporting([&] { setEdit(edit); });
}

void CTextBowserArray::InitializeProfileItems() {
    // Unlike the other notifications, this loads every plug-in, without a message box, and
    // silences their failures; an entry whose load failed before is skipped.
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CTextBrowser* browser = GetAt(i);
        if (browser == nullptr || !EnsureLoaded(*browser, false))
            continue;
        if (auto initialize = exportOf<NotifyFn>(*browser, kInitializeProfileItems))
            callSilently(initialize);
    }
}
