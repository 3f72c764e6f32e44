/*
 * Shows a small dialog, built from the template table below rather than from a resource, that
 * names the document being saved automatically. The title given at construction fills the second
 * static at creation, and can be changed later.
 */
#include "app/AutoSaveDialog.h"

#include "windows.h"

#include <iterator>
#include <utility>

namespace {

constexpr DWORD kAutoSaveDialogStaticStyle = WS_CHILD | WS_VISIBLE | SS_LEFT;

const AFX_DLGITEM kAutoSaveDialogItems[] = {
    {L"Static", L"Saving automatically:", 0, kAutoSaveDialogStaticStyle, 8, 8, 184, 10},
    {L"Static", L"", CAutoSaveDialog::kTitleText, kAutoSaveDialogStaticStyle | SS_ENDELLIPSIS, 16, 22, 176,
     10},
};
const AFX_DLGTEMPLATE kAutoSaveDialogTemplates[] = {
    {static_cast<WORD>(CAutoSaveDialog::IDD), L"Auto-save", WS_POPUP | WS_CAPTION | WS_BORDER, 0, 0, 200, 42,
     kAutoSaveDialogItems, std::size(kAutoSaveDialogItems)},
};
AFX_DIALOG_TEMPLATES(kAutoSaveDialogTemplates);

} // namespace

CAutoSaveDialog::CAutoSaveDialog(std::wstring title, CWnd* owner)
    : CDravikDialog(IDD, owner), m_title(std::move(title)) {}

// The title is stored even before the window exists, so OnInitDialog shows the latest one; only a
// created window has its static updated at once.
void CAutoSaveDialog::SetDocumentTitle(const std::wstring& title) {
    m_title = title;
    if (m_hWnd != nullptr)
        SetDlgItemText(kTitleText, m_title.c_str());
}

BOOL CAutoSaveDialog::OnInitDialog() {
    CDravikDialog::OnInitDialog();
    SetDlgItemText(kTitleText, m_title.c_str());
    CenterWindow();
    return TRUE;
}
