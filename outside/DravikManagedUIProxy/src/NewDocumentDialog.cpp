/*
 * Runs a modal dialog, built from an in-memory template, that either picks a prototype document to
 * start from or names a document to save as a prototype, depending on the mode. ShowDialog puts a
 * Session on its stack and passes its address to the dialog, which keeps it in DWLP_USER and reads
 * it back on every message. accept fills the caller's Choice. When a prototype is taken, it also
 * stores that file name in the caller's state string, which fillPrototypes uses to preselect the
 * same row next time.
 */
#include "DravikManagedUIProxy/NewDocumentDialog.h"

#include "win/controls.h"
#include "win/system.h"
#include "win/user.h"

#include <iterator>
#include <string>
#include <utility>

namespace DravikManagedUIProxy::NewDocumentDialog {
namespace {

constexpr WORD kTemplateId = 24160;
constexpr WORD kPrototypes = 1001;
constexpr WORD kName = 1002;
constexpr WORD kPrototypesLabel = 1003;
constexpr WORD kDesignation = 1004;
constexpr WORD kItemName = 1005;
constexpr WORD kDesignationLabel = 1006;
constexpr WORD kItemNameLabel = 1007;

// The product-structure values' edits and the variables they fill.
constexpr std::pair<WORD, const wchar_t*> kProductStructureEdits[] = {
    {kDesignation, kDesignationVariable},
    {kItemName, kItemNameVariable},
};

// The layout is in dialog units. The Name label has id 0 because nothing looks it up, and it is
// never hidden.
const pal::win::DialogItem kItems[] = {
    {L"Static", L"Prototype:", kPrototypesLabel, SS_LEFT, 7, 7, 200, 10},
    {L"ListBox", L"", kPrototypes, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 7,
     19, 226, 90},
    {L"Static", L"Name:", 0, SS_LEFT, 7, 116, 40, 10},
    {L"Edit", L"", kName, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 70, 114, 163, 12},
    {L"Static", L"Designation:", kDesignationLabel, SS_LEFT, 7, 134, 60, 10},
    {L"Edit", L"", kDesignation, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 70, 132, 163, 12},
    {L"Static", L"Item name:", kItemNameLabel, SS_LEFT, 7, 150, 60, 10},
    {L"Edit", L"", kItemName, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 70, 148, 163, 12},
    {L"Button", L"OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 123, 170, 52, 14},
    {L"Button", L"Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 181, 170, 52, 14},
};
const pal::win::DialogTemplate kTemplate{
    kTemplateId, L"New document",  WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 240, 191,
    kItems,      std::size(kItems)};

// Lives on ShowDialog's stack for the whole modal loop; state and choice point at the caller's
// objects.
struct Session {
    int mode;
    std::wstring folder;
    std::wstring proposedName;
    std::wstring* state;
    Choice* choice;
};

// Appends a backslash unless the folder is empty or already ends in either separator. An empty
// folder stays empty, so the search pattern becomes a bare *.grb.
std::wstring withSeparator(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    return folder;
}

// Drops the directory part and the last extension, so a\b.c.grb gives b.c. A name whose only dot
// is its first character, such as .grb, is kept whole.
std::wstring stemOf(const std::wstring& name) {
    const size_t slash = name.find_last_of(L"\\/");
    std::wstring file = slash == std::wstring::npos ? name : name.substr(slash + 1);
    const size_t dot = file.rfind(L'.');
    return dot == std::wstring::npos || dot == 0 ? file : file.substr(0, dot);
}

// Reads at most MAX_PATH - 1 characters; longer text is truncated.
std::wstring textOf(HWND dialog, int id) {
    wchar_t text[MAX_PATH] = L"";
    GetDlgItemTextW(dialog, id, text, MAX_PATH);
    return text;
}

// Adds each non-directory file matching *.grb to the listbox in find order, since the listbox has
// no sort style. It then selects the row whose name matches the remembered state, ignoring case.
void fillPrototypes(HWND dialog, const Session& session) {
    const std::wstring folder = withSeparator(session.folder);
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((folder + L"*.grb").c_str(), &found);
    for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = FindNextFileW(find, &found)) {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            continue;
        const LRESULT row = SendDlgItemMessageW(dialog, kPrototypes, LB_ADDSTRING, 0,
                                                reinterpret_cast<LPARAM>(found.cFileName));
        // Negative results are listbox errors and are never selected.
        if (row >= 0 && lstrcmpiW(found.cFileName, session.state->c_str()) == 0)
            SendDlgItemMessageW(dialog, kPrototypes, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    }
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
}

// A prototype is needed to make a document, a name to save one as a prototype.
void updateOk(HWND dialog, const Session& session) {
    // Runs on init, on selection changes and on Name edits, so OK stays disabled until the
    // requirement holds.
    const bool ready = session.mode == SaveAsPrototype
                           ? !textOf(dialog, kName).empty()
                           : SendDlgItemMessageW(dialog, kPrototypes, LB_GETCURSEL, 0, 0) >= 0;
    EnableWindow(GetDlgItem(dialog, IDOK), ready ? TRUE : FALSE);
}

// Returning false keeps the dialog open. The choice is reset first, so nothing from an earlier
// call survives.
bool accept(HWND dialog, Session& session) {
    Choice& choice = *session.choice;
    choice = Choice();
    choice.fileName = textOf(dialog, kName);
    if (session.mode == SaveAsPrototype) {
        if (choice.fileName.empty())
            return false;
        choice.title = stemOf(choice.fileName);
        return true;
    }
    const LRESULT row = SendDlgItemMessageW(dialog, kPrototypes, LB_GETCURSEL, 0, 0);
    if (row < 0)
        return false;
    wchar_t name[MAX_PATH] = L"";
    // Rejects a row whose text would not fit the buffer with its terminator, before LB_GETTEXT
    // could write past it.
    if (SendDlgItemMessageW(dialog, kPrototypes, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0) >= MAX_PATH)
        return false;
    SendDlgItemMessageW(dialog, kPrototypes, LB_GETTEXT, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(name));
    choice.prototype = withSeparator(session.folder) + name;
    for (const auto& [edit, variable] : kProductStructureEdits)
        if (std::wstring value = textOf(dialog, edit); !value.empty())
            choice.productStructure.emplace_back(variable, std::move(value));
    // With no name typed, the title comes from the prototype file, so report.grb gives report.
    choice.title = stemOf(choice.fileName.empty() ? std::wstring(name) : choice.fileName);
    *session.state = name;
    return true;
}

INT_PTR dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG stores the pointer; earlier messages fall to the default case or
    // the WM_COMMAND guard.
    auto* session = reinterpret_cast<Session*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        session = reinterpret_cast<Session*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        if (session->mode == SaveAsPrototype) {
            SetWindowTextW(dialog, L"Save as prototype");
            ShowWindow(GetDlgItem(dialog, kPrototypes), SW_HIDE);
            ShowWindow(GetDlgItem(dialog, kPrototypesLabel), SW_HIDE);
            // A prototype is no item of a product structure.
            for (const WORD id : {kDesignation, kItemName, kDesignationLabel, kItemNameLabel})
                ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
        } else {
            fillPrototypes(dialog, *session);
        }
        SetDlgItemTextW(dialog, kName, session->proposedName.c_str());
        updateOk(dialog, *session);
        // TRUE lets the dialog manager set the default focus.
        return TRUE;
    case WM_COMMAND:
        if (session == nullptr)
            return FALSE;
        if (LOWORD(wParam) == IDOK) {
            if (accept(dialog, *session))
                EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        if ((LOWORD(wParam) == kPrototypes && HIWORD(wParam) == LBN_SELCHANGE) ||
            (LOWORD(wParam) == kName && HIWORD(wParam) == EN_CHANGE))
            updateOk(dialog, *session);
        // FALSE leaves the remaining commands to default dialog handling.
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

bool DialogForwarder::ShowDialog(HWND owner, int mode, const std::wstring& folder,
                                 const std::wstring& proposedName, std::wstring& state, Choice& choice) {
    Session session{mode, folder, proposedName, &state, &choice};
    // Only an IDOK end counts as accepted; Cancel, closing the dialog and any other result give
    // false.
    return pal::win::dialogBox(kTemplate, owner, dialogProc, reinterpret_cast<LPARAM>(&session)) == IDOK;
}

} // namespace DravikManagedUIProxy::NewDocumentDialog
