/*
 * A resizable dialog that lists the libraries of the global configurations and hands back the one
 * picked. Its template is built in code. OnInitDialog fills the list with one row per library,
 * keeping the library pointer as item data. OnOK returns the selection only if that library is
 * still part of an open configuration.
 */
#include "docbrowser/ChooseLibDlg.h"

#include "DravikKernel/DocumentsMenu.h"
#include "DravikKernel/GlobalContainer.h"
#include "DravikKernel/KernelServices.h"
#include "afx/dialog.h"

#include <algorithm>
#include <vector>

namespace {

// The dialog's own template: the list above, OK and Cancel at the bottom right, and a note (3)
// that this dialog does not show.
const AFX_DLGITEM kChooseLibItems[] = {
    {L"Static", L"", 3, 0, 7, 7, 206, 10},
    {L"ListBox", L"", CChooseLibDlg::kListId,
     WS_TABSTOP | WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 7, 7, 206, 140},
    {L"Button", L"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 108, 154, 50, 14},
    {L"Button", L"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 163, 154, 50, 14},
};
// One template, under the dialog's template id, which the constructor passes to the base.
const AFX_DLGTEMPLATE kChooseLibTemplates[] = {
    {static_cast<WORD>(CChooseLibDlg::kTemplateId), L"",
     WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME, 0, 0, 220, 175, kChooseLibItems,
     std::size(kChooseLibItems)},
};
AFX_DIALOG_TEMPLATES(kChooseLibTemplates);

constexpr UINT kDialogIcon = 1243;
constexpr UINT kTitleString = 10644;

} // namespace

CChooseLibDlg::CChooseLibDlg(CWnd* parent) : CXTPResizeDialog(kTemplateId, parent) {}

// The small icon is loaded in OnInitDialog and owned by the dialog, so it goes with it.
CChooseLibDlg::~CChooseLibDlg() {
    if (m_icon != nullptr)
        ::DestroyIcon(m_icon);
}

void CChooseLibDlg::DoDataExchange(CDataExchange* pDX) {
    CXTPResizeDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kListId, m_list);
}

BOOL CChooseLibDlg::OnInitDialog() {
    CXTPResizeDialog::OnInitDialog();
    // The icon comes from the shared icons library at 16 by 16 and is loaded only once per dialog
    // object.
    if (HINSTANCE icons = GlobalContainer::GetIconsDll(); icons != nullptr && m_icon == nullptr)
        m_icon =
            static_cast<HICON>(::LoadImageW(icons, MAKEINTRESOURCEW(kDialogIcon), IMAGE_ICON, 16, 16, 0));
    if (m_icon != nullptr)
        SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
    SetWindowText(DVLoadString(kTitleString).c_str());
    if (CWnd* note = GetDlgItem(3))
        note->ShowWindow(SW_HIDE);

    // The libraries each configuration holds itself, in the model's order; a sub-group's are
    // not offered.
    const DocumentsMenu::IConfigurationsGroup& configurations = DocumentsMenu::GlobalCfgGroup();
    // widest tracks the widest row in pixels, measured with the list's own font so it matches what
    // the list draws. The scroll extent adds two edge widths: a 300-pixel row with 2-pixel edges
    // gives 304.
    int widest = 0;
    CClientDC dc(&m_list);
    const auto font = reinterpret_cast<HFONT>(m_list.SendMessage(WM_GETFONT));
    const HGDIOBJ old = font != nullptr ? ::SelectObject(dc.m_hDC, font) : nullptr;
    for (std::size_t c = 0; c < configurations.GetCount(); ++c) {
        DocumentsMenu::IConfiguration* configuration = configurations.GetAt(c);
        if (configuration == nullptr)
            continue;
        for (std::size_t l = 0; l < configuration->GetLibrariesCount(); ++l) {
            DocumentsMenu::ILibrary* library = configuration->GetLibrary(l);
            if (library == nullptr)
                continue;
            // Rows read "library (configuration)". A row the list cannot add is skipped, so item
            // data and width stay in step with the real rows.
            CString row;
            row.Format(L"%s (%s)", library->GetName().c_str(), configuration->GetName().c_str());
            const int at = m_list.AddString(row);
            if (at < 0)
                continue;
            m_list.SetItemData(at, reinterpret_cast<DWORD_PTR>(library));
            SIZE extent{};
            if (::GetTextExtentPoint32W(dc.m_hDC, row.GetString(), row.GetLength(), &extent))
                widest = std::max(widest, static_cast<int>(extent.cx));
        }
    }
    // The previous font goes back into the device context before it is released.
    if (old != nullptr)
        ::SelectObject(dc.m_hDC, old);
    // Long rows scroll into view.
    m_list.SendMessage(LB_SETHORIZONTALEXTENT,
                       static_cast<WPARAM>(widest + 2 * ::GetSystemMetrics(SM_CXEDGE)));

    // The list grows with the dialog while OK and Cancel keep to the bottom right corner.
    SetResize(kListId, XTP_ANCHOR_TOPLEFT, XTP_ANCHOR_BOTTOMRIGHT);
    SetResize(IDOK, XTP_ANCHOR_BOTTOMRIGHT, XTP_ANCHOR_BOTTOMRIGHT);
    SetResize(IDCANCEL, XTP_ANCHOR_BOTTOMRIGHT, XTP_ANCHOR_BOTTOMRIGHT);
    // With no library to offer, OK stays disabled.
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(m_list.GetCount() > 0);
    return TRUE;
}

// No selection, or a library that is gone, leaves m_library as it was; the dialog still closes as
// with OK.
void CChooseLibDlg::OnOK() {
    const int row = m_list.GetCurSel();
    auto* library = row >= 0 ? reinterpret_cast<DocumentsMenu::ILibrary*>(m_list.GetItemData(row)) : nullptr;
    // A configuration closed while the dialog was open took its libraries along: only a library
    // the model still holds is handed back.
    const std::vector<DocumentsMenu::ILibrary*> open =
        DocumentsMenu::CollectAllLibraries(DocumentsMenu::GlobalCfgGroup());
    if (library != nullptr && std::find(open.begin(), open.end(), library) != open.end())
        m_library = library;
    CXTPResizeDialog::OnOK();
}
