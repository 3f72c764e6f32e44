/*
 * A modal find-and-replace dialog built from an in-memory template, with two labelled edit fields
 * and OK and Cancel, plus the string replacement it feeds. Data exchange copies the two
 * std::wstring members through CString in both directions, since DDX_Text works on CString.
 */
#include "docbrowser/ReplaceDlg.h"

#include "afx/dialog.h"
#include "windows.h"

#include <iterator>

namespace {

constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT;
constexpr DWORD kField = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;

const AFX_DLGITEM kItems[] = {
    {L"Static", L"Find what:", 0, kLabel, 7, 9, 60, 10},
    {L"Edit", L"", CReplaceDlg::kFindWhat, kField, 70, 7, 150, 13},
    {L"Static", L"Replace with:", 0, kLabel, 7, 28, 60, 10},
    {L"Edit", L"", CReplaceDlg::kReplaceWith, kField, 70, 26, 150, 13},
    {L"Button", L"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 116, 48, 50, 14},
    {L"Button", L"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 170, 48, 50, 14},
};
const AFX_DLGTEMPLATE kTemplates[] = {
    {static_cast<WORD>(CReplaceDlg::kTemplateId), L"Replace in paths",
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 228, 70, kItems, std::size(kItems)},
};
AFX_DIALOG_TEMPLATES(kTemplates);

} // namespace

void CReplaceDlg::DoDataExchange(CDataExchange* pDX) {
    CDravikDialog::DoDataExchange(pDX);
    CString what(m_findWhat.c_str()), with(m_replaceWith.c_str());
    DDX_Text(pDX, kFindWhat, what);
    DDX_Text(pDX, kReplaceWith, with);
    m_findWhat = static_cast<const wchar_t*>(what);
    m_replaceWith = static_cast<const wchar_t*>(with);
}

// Replaces non-overlapping matches from left to right: ReplaceAll(L"aaa", L"aa", L"b") gives
// L"ba". An empty pattern returns the text unchanged, since find would match it at every position
// without advancing.
std::wstring ReplaceAll(const std::wstring& text, const std::wstring& what, const std::wstring& with) {
    if (what.empty())
        return text;
    std::wstring out;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(what, from)) != std::wstring::npos; from = at + what.size())
        out.append(text, from, at - from).append(with);
    return out.append(text, from, std::wstring::npos);
}
