/*
 * Shows a modal dialog listing caller-owned rows, each a loaded caption, a text and a checkbox,
 * and writes the ticks back into the rows' flags on OK. OnInitDialog fills a two-column report
 * list from the rows vector in index order. Tick all and Clear all change only the list's
 * checkboxes. OnOK copies the checkbox at each index into the flag of the row at that index. The
 * vector and the flags are reached through pointers, not copied.
 */
#include "panels/SketchSetGlobalDlg.h"

#include "DravikKernel/KernelServices.h"
#include "afx/listctrl.h"

#include <iterator>

namespace {

constexpr DWORD kPush = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// Dialog units: the list fills the top, the two tick buttons sit under it, and OK and Cancel sit
// at the bottom right; the list has no header and allows one selected row.
const AFX_DLGITEM kSketchSetGlobalDlgItems[] = {
    {L"SysListView32", L"", CSketchSetGlobalDlg::kList,
     WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL |
         LVS_SHOWSELALWAYS,
     7, 7, 216, 120},
    {L"Button", L"Tick &all", CSketchSetGlobalDlg::kTickAll, kPush, 7, 133, 56, 14},
    {L"Button", L"&Clear all", CSketchSetGlobalDlg::kClearAll, kPush, 67, 133, 56, 14},
    {L"Button", L"OK", IDOK, kPush | BS_DEFPUSHBUTTON, 119, 156, 50, 14},
    {L"Button", L"Cancel", IDCANCEL, kPush, 173, 156, 50, 14},
};
const AFX_DLGTEMPLATE kSketchSetGlobalDlgTemplates[] = {
    {static_cast<WORD>(CSketchSetGlobalDlg::IDD), L"Global values of the sketch",
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 230, 177, kSketchSetGlobalDlgItems,
     std::size(kSketchSetGlobalDlgItems)},
};
AFX_DIALOG_TEMPLATES(kSketchSetGlobalDlgTemplates);

} // namespace

// rows may be null: the list then stays empty and OK writes nothing.
CSketchSetGlobalDlg::CSketchSetGlobalDlg(std::vector<SketchSetGlobalRow>* rows, CWnd* parent)
    : CDravikDialog(IDD, parent), m_rows(rows) {}

void CSketchSetGlobalDlg::DoDataExchange(CDataExchange* pDX) {
    CDravikDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kList, m_list);
}

BOOL CSketchSetGlobalDlg::OnInitDialog() {
    CDravikDialog::OnInitDialog();
    if (m_list.GetSafeHwnd() == nullptr)
        return TRUE;
    CListCtrl* list = &m_list;
    list->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    int widest = 0;
    {
        // The caption is measured in the list's own font, so that font goes into the device
        // context first and the previous one is restored before the context goes away; the
        // context's default font would give a different width.
        CClientDC dc(list);
        CFont* old =
            dc.SelectObject(CFont::FromHandle(reinterpret_cast<HFONT>(list->SendMessage(WM_GETFONT))));
        widest = dc.GetTextExtent(CString(DVLoadString(kWidestCaption).c_str())).cx;
        dc.SelectObject(old);
    }
    // The checkbox shares the first column with the caption, so 30 pixels are added to the
    // measured text width.
    list->InsertColumn(0, L"", LVCFMT_LEFT, widest + 30);
    list->InsertColumn(1, L"", LVCFMT_LEFT, 45);
    if (m_rows != nullptr)
        for (std::size_t i = 0; i < m_rows->size(); ++i) {
            const SketchSetGlobalRow& row = (*m_rows)[i];
            // Item i is inserted at index i, which is what lets OnOK pair list item i with row i.
            const int item = list->InsertItem(static_cast<int>(i), DVLoadString(row.StringId).c_str());
            list->SetItemText(item, 1, row.Text.c_str());
            // A row without a flag shows unticked.
            list->SetCheck(item, row.Checked != nullptr && *row.Checked != 0);
        }
    CenterWindow();
    return TRUE;
}

void CSketchSetGlobalDlg::tickAll(bool ticked) {
    // Only the ticks change: the caller's flags wait for OK, so Cancel leaves them as they were.
    if (m_list.GetSafeHwnd() == nullptr)
        return;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        m_list.SetCheck(i, ticked);
}

BOOL CSketchSetGlobalDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Both buttons share one handler, and the pressed id picks ticked or cleared; returning TRUE
    // keeps the click from the base class.
    if (HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == kTickAll || LOWORD(wParam) == kClearAll)) {
        tickAll(LOWORD(wParam) == kTickAll);
        return TRUE;
    }
    return CDravikDialog::OnCommand(wParam, lParam);
}

void CSketchSetGlobalDlg::OnOK() {
    // Only indexes present in both the rows and the list are written, and rows without a flag are
    // skipped; each written flag becomes exactly 1 or 0, whatever it held before.
    if (m_list.GetSafeHwnd() != nullptr && m_rows != nullptr)
        for (std::size_t i = 0; i < m_rows->size() && static_cast<int>(i) < m_list.GetItemCount(); ++i)
            if (std::int32_t* flag = (*m_rows)[i].Checked)
                *flag = m_list.GetCheck(static_cast<int>(i)) ? 1 : 0;
    // The base call closes the dialog only after the flags are written.
    CDravikDialog::OnOK();
}
