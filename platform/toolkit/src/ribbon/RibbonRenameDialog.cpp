/*
 * Builds the rename dialog from an in-memory template rather than a resource: a label, an edit
 * box, and OK and Cancel buttons. The caller sets m_strName before showing the dialog.
 * OnInitDialog copies it into the edit box, and OnOK reads the edited text back before closing, so
 * after IDOK m_strName holds the new name and after Cancel it is unchanged.
 */
#include "xtp/RibbonRenameDialog.h"

#include <iterator>

namespace {

const AFX_DLGITEM kRibbonRenameDialogItems[] = {
    {L"Static", L"&Display name:", 0xFFFF, WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 9, 60, 8},
    {L"Edit", L"", XTP_IDC_RIBBONCUSTOMIZE_NAME,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 68, 7, 150, 13},
    {L"Button", L"OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 110, 28, 50, 14},
    {L"Button", L"Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 168, 28, 50, 14},
};
const AFX_DLGTEMPLATE kRibbonRenameDialogTemplates[] = {
    {XTP_IDD_RIBBONCUSTOMIZE_RENAME, L"Rename",
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 225, 49, kRibbonRenameDialogItems,
     std::size(kRibbonRenameDialogItems), L"MS Shell Dlg", 8},
};
AFX_DIALOG_TEMPLATES(kRibbonRenameDialogTemplates);

} // namespace

IMPLEMENT_DYNAMIC(CXTPRibbonRenameDialog, CDialog)

CXTPRibbonRenameDialog::CXTPRibbonRenameDialog(CWnd* pParent)
    : CDialog(XTP_IDD_RIBBONCUSTOMIZE_RENAME, pParent) {}

BOOL CXTPRibbonRenameDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWnd* edit = GetDlgItem(XTP_IDC_RIBBONCUSTOMIZE_NAME)) {
        edit->SetWindowText(m_strName);
        edit->SetFocus();
        edit->SendMessage(EM_SETSEL, 0, -1);
        // Returning FALSE tells the dialog manager that focus was set here, so it keeps the focus
        // and the full selection in the edit box.
        return FALSE;
    }
    return TRUE;
}

void CXTPRibbonRenameDialog::OnOK() {
    if (CWnd* edit = GetDlgItem(XTP_IDC_RIBBONCUSTOMIZE_NAME))
        edit->GetWindowText(m_strName);
    CDialog::OnOK();
}
