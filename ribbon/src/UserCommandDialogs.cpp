/*
 * Provides two modal dialogs laid out from in-memory templates: one for a program to start with
 * its arguments and a wait flag, one for a library path and a view mode. A caller sets the public
 * fields App, Args and Wait, or Library and Mode, before showing the dialog. OnInitDialog copies
 * those fields into the controls, and OnOK copies the controls back. Cancel therefore leaves the
 * fields as they were. The template table ties each dialog's IDD to its item array through
 * AFX_DIALOG_TEMPLATES.
 */
#include "ribbon/UserCommandDialogs.h"

#include "DravikKernel/KernelServices.h"
#include "afx/filedialog.h"
#include "afxwin.h"
#include "win/controls/button.h"
#include "win/controls/combobox.h"
#include "win/controls/commdlg.h"

#include <iterator>

namespace {

// String resource id of the program browse filter. In OnCommand the loaded text gets one more "|"
// appended before it is passed to the file dialog.
constexpr UINT kProgramFilter = 10830;

// Positions and sizes are in dialog units. Controls the code reads use the class's item constants,
// and the plain labels use id 0.
const AFX_DLGITEM kAppItems[] = {
    {L"Static", L"Program:", 0, WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 9, 50, 10},
    {L"Edit", L"", CDVExternalAppDlg::kApp, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
     60, 7, 180, 13},
    {L"Button", L"...", CDVExternalAppDlg::kBrowse, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 244,
     6, 20, 15},
    {L"Static", L"Arguments:", 0, WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 28, 50, 10},
    {L"Edit", L"", CDVExternalAppDlg::kArgs, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
     60, 26, 204, 13},
    {L"Button", L"Wait until the program ends", CDVExternalAppDlg::kWait,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 60, 45, 204, 12},
    {L"Button", L"OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 156, 66, 52, 15},
    {L"Button", L"Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 212, 66, 52, 15},
};

const AFX_DLGITEM kLibraryItems[] = {
    {L"Static", L"Library:", 0, WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 9, 40, 10},
    {L"Edit", L"", CDVOpenLibraryDlg::kLibrary,
     WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 7, 150, 13},
    {L"Static", L"View:", 0, WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 28, 40, 10},
    {L"ComboBox", L"", CDVOpenLibraryDlg::kMode,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 50, 26, 150, 80},
    {L"Button", L"OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 92, 48, 52, 15},
    {L"Button", L"Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 148, 48, 52, 15},
};

// The first field of each template must equal the IDD that the matching constructor passes to
// CDravikDialog. Item counts come from std::size, so adding an item to an array updates its
// template.
const AFX_DLGTEMPLATE kUserCommandDialogsTemplates[] = {
    {static_cast<WORD>(CDVExternalAppDlg::IDD), L"Start a program",
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 271, 88, kAppItems, std::size(kAppItems)},
    {static_cast<WORD>(CDVOpenLibraryDlg::IDD), L"Open a library",
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 207, 70, kLibraryItems,
     std::size(kLibraryItems)},
};
AFX_DIALOG_TEMPLATES(kUserCommandDialogsTemplates);

// How the documents browser shows the library; the command keeps the choice.
const wchar_t* const kModes[] = {L"Large icons", L"Small icons", L"List", L"Details"};

// Reads a control's text by id into a std::wstring.
std::wstring itemText(const CWnd& dialog, int id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return text.GetString();
}

} // namespace

CDVExternalAppDlg::CDVExternalAppDlg(CWnd* parent) : CDravikDialog(IDD, parent) {}

BOOL CDVExternalAppDlg::OnInitDialog() {
    CDravikDialog::OnInitDialog();
    SetDlgItemText(kApp, App.c_str());
    SetDlgItemText(kArgs, Args.c_str());
    CheckDlgButton(kWait, Wait ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

BOOL CDVExternalAppDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Clicking Browse opens a file dialog seeded with the current text. The dialog requires an
    // existing file and uses ".exe" as the default extension, and OK writes the chosen path back
    // into the edit box.
    if (LOWORD(wParam) == kBrowse && HIWORD(wParam) == BN_CLICKED) {
        const std::wstring filter = DVLoadString(kProgramFilter) + L"|";
        const std::wstring current = itemText(*this, kApp);
        CFileDialog dialog(TRUE, L"*.exe", current.c_str(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                           filter.c_str(), this);
        if (dialog.DoModal() == IDOK)
            SetDlgItemText(kApp, dialog.GetPathName().GetString());
        // TRUE marks Browse as handled, while every other command goes to the base class, so OK
        // and Cancel still close the dialog.
        return TRUE;
    }
    return CDravikDialog::OnCommand(wParam, lParam);
}

void CDVExternalAppDlg::OnOK() {
    App = itemText(*this, kApp);
    Args = itemText(*this, kArgs);
    // The fields change only here, when OK is pressed.
    Wait = IsDlgButtonChecked(kWait) == BST_CHECKED;
    CDravikDialog::OnOK();
}

CDVOpenLibraryDlg::CDVOpenLibraryDlg(CWnd* parent) : CDravikDialog(IDD, parent) {}

BOOL CDVOpenLibraryDlg::OnInitDialog() {
    CDravikDialog::OnInitDialog();
    SetDlgItemText(kLibrary, Library.c_str());
    if (CWnd* combo = GetDlgItem(kMode)) {
        for (const wchar_t* mode : kModes)
            combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(mode));
        // Mode is used directly as the list index. An index outside 0 to 3 leaves the list with no
        // selection, since CB_SETCURSEL clears it for an invalid index.
        combo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(Mode), 0);
    }
    return TRUE;
}

void CDVOpenLibraryDlg::OnOK() {
    Library = itemText(*this, kLibrary);
    if (CWnd* combo = GetDlgItem(kMode)) {
        const LRESULT index = combo->SendMessage(CB_GETCURSEL, 0, 0);
        // CB_GETCURSEL gives CB_ERR (-1) when nothing is selected, and then Mode keeps its earlier
        // value.
        Mode = index >= 0 ? static_cast<int>(index) : Mode;
    }
    CDravikDialog::OnOK();
}
