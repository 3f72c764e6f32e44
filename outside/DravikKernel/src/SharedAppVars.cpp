/*
 * Stores named expression variables as REG_SZ values in the application's SharedVariables profile
 * section and offers a modal dialog to edit them. GetVariables enumerates the section, keeps only
 * strings with valid names and sorts them by name. SetVariables rejects a list with an invalid or
 * repeated name, writes every value, then deletes stored ones no longer listed. RunEditDlg loads
 * the list and passes a pointer to it to a dialog built from an in-memory template, whose list box
 * and fields edit that vector through the pointer kept in DWLP_USER; on OK the vector is written
 * back.
 */
#include "DravikKernel/SharedAppVars.h"

#include "afx/app.h"
#include "win/controls.h"
#include "win/system.h"
#include "win/user.h"

#include <algorithm>
#include <cwctype>
#include <iterator>

namespace {

constexpr const wchar_t* kSharedAppVarsSection = L"SharedVariables";
// Longest accepted name; it also sizes the name buffer in GetVariables.
constexpr std::size_t kLongestName = 64;

constexpr WORD kSharedAppVarsTemplateId = 24170;
constexpr WORD kList = CSharedAppVars::kList;
constexpr WORD kName = CSharedAppVars::kName;
constexpr WORD kExpression = CSharedAppVars::kExpression;
constexpr WORD kSet = CSharedAppVars::kSet;
constexpr WORD kRemove = CSharedAppVars::kRemove;
constexpr WORD kNote = CSharedAppVars::kNote;

// OK is the default button; the kNote static shows the message applyFields sets for a rejected
// name.
const pal::win::DialogItem kItems[] = {
    {L"ListBox", L"", kList, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 7, 7,
     226, 96},
    {L"Static", L"Name:", 0, SS_LEFT, 7, 111, 50, 10},
    {L"Edit", L"", kName, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 60, 109, 173, 12},
    {L"Static", L"Expression:", 0, SS_LEFT, 7, 127, 50, 10},
    {L"Edit", L"", kExpression, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 60, 125, 173, 12},
    {L"Static", L"", kNote, SS_LEFT, 7, 143, 226, 10},
    {L"Button", L"Set", kSet, WS_TABSTOP | BS_PUSHBUTTON, 7, 158, 52, 14},
    {L"Button", L"Remove", kRemove, WS_TABSTOP | BS_PUSHBUTTON, 63, 158, 52, 14},
    {L"Button", L"OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 123, 158, 52, 14},
    {L"Button", L"Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 181, 158, 52, 14},
};
const pal::win::DialogTemplate kTemplate{kSharedAppVarsTemplateId,
                                         L"Global variables",
                                         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                         0,
                                         0,
                                         240,
                                         179,
                                         kItems,
                                         std::size(kItems)};

using Variables = std::vector<CSharedAppVars::Variable>;

std::wstring sharedAppVarsTextOf(HWND dialog, int id) {
    const int length = GetWindowTextLengthW(GetDlgItem(dialog, id));
    // One extra character leaves room for the terminator the copy writes; a negative length is
    // treated as zero.
    std::wstring text(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
    // The result is cut to the character count actually copied.
    text.resize(
        static_cast<std::size_t>(GetDlgItemTextW(dialog, id, text.data(), static_cast<int>(text.size()))));
    return text;
}

void fill(HWND dialog, const Variables& variables, const std::wstring& selected) {
    // The list is rebuilt from scratch; without LBS_SORT each row is appended, so row indexes
    // follow the vector's order, which the selection handler relies on.
    SendDlgItemMessageW(dialog, kList, LB_RESETCONTENT, 0, 0);
    for (const auto& [name, expression] : variables) {
        const std::wstring row = name + L" = " + expression;
        const LRESULT at =
            SendDlgItemMessageW(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
        if (at >= 0 && name == selected)
            SendDlgItemMessageW(dialog, kList, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
}

// Compares names as raw wide strings, so the order is case-sensitive.
void sortByName(Variables& variables) {
    std::sort(variables.begin(), variables.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
}

// Sets (or removes) the variable the name and expression fields hold; false when the name is
// not acceptable, which the dialog's note says.
bool applyFields(HWND dialog, Variables& variables, bool remove) {
    const std::wstring name = sharedAppVarsTextOf(dialog, kName);
    const auto found = std::find_if(variables.begin(), variables.end(),
                                    [&name](const auto& variable) { return variable.first == name; });
    // Removal does not check the name, and an unknown name changes nothing but still clears the
    // note and refreshes the list.
    if (remove) {
        if (found != variables.end())
            variables.erase(found);
    } else if (!CSharedAppVars::IsValidName(name)) {
        SetDlgItemTextW(dialog, kNote, L"A name begins with a letter and holds letters, digits and _.");
        return false;
    } else if (found != variables.end()) {
        found->second = sharedAppVarsTextOf(dialog, kExpression);
    } else {
        variables.emplace_back(name, sharedAppVarsTextOf(dialog, kExpression));
        sortByName(variables);
    }
    SetDlgItemTextW(dialog, kNote, L"");
    fill(dialog, variables, name);
    return true;
}

INT_PTR dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The vector pointer is stored at WM_INITDIALOG; commands arriving before then see null and
    // are ignored.
    auto* variables = reinterpret_cast<Variables*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        fill(dialog, *reinterpret_cast<Variables*>(lParam), {});
        return TRUE;
    case WM_COMMAND: {
        if (variables == nullptr)
            return FALSE;
        const WORD id = LOWORD(wParam);
        if (id == kList && HIWORD(wParam) == LBN_SELCHANGE) {
            const LRESULT row = SendDlgItemMessageW(dialog, kList, LB_GETCURSEL, 0, 0);
            // The row index maps straight into the vector because fill added the rows in vector
            // order.
            if (row >= 0 && static_cast<std::size_t>(row) < variables->size()) {
                SetDlgItemTextW(dialog, kName, (*variables)[static_cast<std::size_t>(row)].first.c_str());
                SetDlgItemTextW(dialog, kExpression,
                                (*variables)[static_cast<std::size_t>(row)].second.c_str());
            }
            return TRUE;
        }
        if (id == kSet || id == kRemove) {
            applyFields(dialog, *variables, id == kRemove);
            return TRUE;
        }
        // A variable typed but not yet set is kept too.
        if (id == IDOK && !sharedAppVarsTextOf(dialog, kName).empty() &&
            !applyFields(dialog, *variables, false))
            return TRUE;
        if (id == IDOK || id == IDCANCEL) {
            EndDialog(dialog, id);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

} // namespace

bool CSharedAppVars::IsValidName(const std::wstring& name) {
    // A name has 1 to 64 characters: a letter, '_' or '$' first, then letters, digits or '_'.
    // "$x1" passes, while "1x" and "a-b" fail.
    if (name.empty() || name.size() > kLongestName)
        return false;
    if (!std::iswalpha(name.front()) && name.front() != L'_' && name.front() != L'$')
        return false;
    return std::all_of(name.begin() + 1, name.end(), [](wchar_t c) { return std::iswalnum(c) || c == L'_'; });
}

std::vector<CSharedAppVars::Variable> CSharedAppVars::GetVariables() {
    std::vector<Variable> variables;
    CWinApp* app = AfxGetApp();
    // With no application object or no section, the list is empty.
    HKEY key = app != nullptr ? app->GetSectionKey(kSharedAppVarsSection) : nullptr;
    if (key == nullptr)
        return variables;
    for (DWORD index = 0;; ++index) {
        wchar_t name[kLongestName + 2] = {};
        DWORD nameLength = static_cast<DWORD>(std::size(name));
        DWORD type = 0;
        DWORD bytes = 0;
        if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS)
            break;
        if (type != REG_SZ || !IsValidName(name))
            continue; // what the kernel did not write is not a variable
        // The buffer is sized from the enumerated byte count plus one spare character, and the
        // text is cut at the first null within what was read, so a stored string without a
        // terminator is still bounded.
        std::wstring expression(bytes / sizeof(wchar_t) + 1, L'\0');
        DWORD size = static_cast<DWORD>(expression.size() * sizeof(wchar_t));
        if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(expression.data()), &size) !=
            ERROR_SUCCESS)
            continue;
        expression.resize(wcsnlen(expression.c_str(), size / sizeof(wchar_t)));
        variables.emplace_back(name, expression);
    }
    RegCloseKey(key);
    sortByName(variables);
    return variables;
}

bool CSharedAppVars::SetVariables(const std::vector<Variable>& variables) {
    for (auto at = variables.begin(); at != variables.end(); ++at) {
        // Each name is checked against the ones before it, so one duplicate or invalid name
        // rejects the whole list before anything is written.
        if (!IsValidName(at->first) || std::any_of(variables.begin(), at, [&at](const Variable& before) {
                return before.first == at->first;
            }))
            return false;
    }
    CWinApp* app = AfxGetApp();
    HKEY key = app != nullptr ? app->GetSectionKey(kSharedAppVarsSection) : nullptr;
    if (key == nullptr)
        return false;
    // The new values are written before any old one goes, so that a failure loses nothing.
    bool written = true;
    for (const auto& [name, expression] : variables)
        written =
            RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(expression.c_str()),
                           static_cast<DWORD>((expression.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS &&
            written;
    // Only when every write succeeded are stored variables absent from the list deleted, found by
    // re-reading the section.
    if (written) {
        for (const Variable& kept : GetVariables())
            if (std::none_of(variables.begin(), variables.end(),
                             [&kept](const Variable& variable) { return variable.first == kept.first; }))
                RegDeleteValueW(key, kept.first.c_str());
    }
    RegCloseKey(key);
    return written;
}

int CSharedAppVars::RunEditDlg(HWND owner) {
    std::vector<Variable> variables = GetVariables();
    const INT_PTR answer =
        pal::win::dialogBox(kTemplate, owner, dialogProc, reinterpret_cast<LPARAM>(&variables));
    // Cancel or any other close leaves the registry untouched.
    if (answer != IDOK)
        return IDCANCEL;
    SetVariables(variables);
    // IDOK is returned whenever the dialog closed with OK, whatever SetVariables reports.
    return IDOK;
}
