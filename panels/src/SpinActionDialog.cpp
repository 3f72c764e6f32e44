/*
 * Lets the user choose how spin buttons step, as a mode 0, 1 or 2 matching the three radios,
 * together with a step value. The constructor takes the current mode and step, and OnInitDialog
 * checks the matching radio and shows the step. OnCommand keeps the step box enabled only while
 * the second radio is checked. OnOK checks the input and stores it in m_mode and m_step.
 */
#include "panels/SpinActionDialog.h"

#include "panels/SyspanelEdit.h"
#include "win/numbers.h"

#include <cmath>
#include <iterator>

namespace {

constexpr DWORD kRadio = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON;
constexpr DWORD kSpinActionDialogPush = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// Radio ids run from kFirstMode to kFirstMode + 2, so mode n is the radio at kFirstMode + n;
// WS_GROUP on the first one starts the automatic radio group.
const AFX_DLGITEM kSpinActionDialogItems[] = {
    {L"Button", L"Spin buttons", 0xFFFF, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 7, 4, 172, 64},
    {L"Button", L"Step by the standard step", CSpinActionDialog::kFirstMode, kRadio | WS_GROUP | WS_TABSTOP,
     14, 16, 158, 10},
    {L"Button", L"Step by:", CSpinActionDialog::kFirstMode + 1, kRadio, 14, 32, 60, 10},
    {L"Edit", L"", CSpinActionDialog::kStepEdit,
     WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 78, 30, 60, 12},
    {L"Button", L"Step through the list of values", CSpinActionDialog::kFirstMode + 2, kRadio, 14, 50, 158,
     10},
    {L"Button", L"OK", IDOK, kSpinActionDialogPush | BS_DEFPUSHBUTTON, 72, 76, 50, 14},
    {L"Button", L"Cancel", IDCANCEL, kSpinActionDialogPush, 129, 76, 50, 14},
};
const AFX_DLGTEMPLATE kSpinActionDialogTemplates[] = {
    {static_cast<WORD>(CSpinActionDialog::IDD), L"Spin settings",
     WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME, 0, 0, 186, 97,
     kSpinActionDialogItems, std::size(kSpinActionDialogItems)},
};
AFX_DIALOG_TEMPLATES(kSpinActionDialogTemplates);

} // namespace

CSpinActionDialog::CSpinActionDialog(int mode, double step, CWnd* parent)
    : CDravikXTPResizeDialog(IDD, parent), m_mode(mode), m_step(step) {}

BOOL CSpinActionDialog::OnInitDialog() {
    CDravikXTPResizeDialog::OnInitDialog();
    // A mode outside 0 to 2 leaves every radio unchecked, and OnOK then keeps that mode.
    if (m_mode >= 0 && m_mode <= 2)
        ::CheckRadioButton(m_hWnd, kFirstMode, kFirstMode + 2, kFirstMode + static_cast<UINT>(m_mode));
    wchar_t text[64];
    // The step is shown even when its box is disabled, so choosing the second radio offers the
    // current value; %lg writes 0.5 as "0.5".
    std::swprintf(text, std::size(text), L"%lg", m_step);
    SetDlgItemText(kStepEdit, text);
    enableStep();
    // The frame is resizable, so both buttons are anchored to stay in the bottom-right corner.
    SetResize(IDOK, XTP_ANCHOR_BOTTOMRIGHT, XTP_ANCHOR_BOTTOMRIGHT);
    SetResize(IDCANCEL, XTP_ANCHOR_BOTTOMRIGHT, XTP_ANCHOR_BOTTOMRIGHT);
    CenterWindow();
    return TRUE;
}

void CSpinActionDialog::enableStep() {
    if (CWnd* step = GetDlgItem(kStepEdit))
        step->EnableWindow(IsDlgButtonChecked(kFirstMode + 1) == BST_CHECKED);
}

BOOL CSpinActionDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id >= kFirstMode && id <= kFirstMode + 2 && HIWORD(wParam) == BN_CLICKED) {
        ::CheckRadioButton(m_hWnd, kFirstMode, kFirstMode + 2, id);
        enableStep();
    }
    // Radio clicks still reach the base class, as do OK and Cancel.
    return CDravikXTPResizeDialog::OnCommand(wParam, lParam);
}

void CSpinActionDialog::OnOK() {
    int mode = -1;
    // The last checked radio wins; with none checked, mode stays -1.
    for (UINT id = kFirstMode; id <= kFirstMode + 2; ++id)
        if (IsDlgButtonChecked(id) == BST_CHECKED)
            mode = static_cast<int>(id - kFirstMode);
    CString text;
    GetDlgItemText(kStepEdit, text);
    // _wtof gives 0 for text that is not a number, such as "abc", which the check below rejects
    // for mode 1.
    const double step = _wtof(text);
    // Only the typed-step mode needs a step. It must be finite and above 0; otherwise the dialog
    // beeps, selects the box's text and stays open.
    if (mode == 1 && !(std::isfinite(step) && step > 0.0)) {
        MessageBeep(static_cast<UINT>(-1));
        if (CWnd* edit = GetDlgItem(kStepEdit)) {
            edit->SetFocus();
            // The box is the dialog's own window, not an edit object of ours: it is asked directly.
            edit->SendMessage(EM_SETSEL, 0, -1);
        }
        return;
    }
    // With no radio checked, the previous mode is kept. A step is stored only for mode 1, so text
    // typed while another mode is chosen is dropped.
    m_mode = mode < 0 ? m_mode : mode;
    if (mode == 1)
        m_step = step;
    CDravikXTPResizeDialog::OnOK();
}
