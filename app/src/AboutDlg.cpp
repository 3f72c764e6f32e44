/*
 * Shows the About box, built from an in-memory dialog template. Its static texts carry <program>,
 * <version>, <system> and <year> placeholders, a read-only multi-line edit holds the build and PDM
 * details, and it has OK, Support and Statistics buttons. OnInitDialog runs in this order: it
 * fills the registered owner from a machine registry key, writes the version text, and swaps the
 * web-site static for a link control at the same place. Only then does it replace the placeholders
 * in the listed texts, the link and the caption. OnCommand and OnNotify handle the two extra
 * buttons and the link.
 */
#include "app/AboutDlg.h"

#include "app/Dvw32App.h"
#include "app/SupportDialog.h"

#include "DVPDMProxy/WorkMix.h"
#include "DravikKernel/KernelRuntime.h"
#include "DravikKernel/KernelServices.h"
#include "windows.h"

#include <ctime>
#include <iterator>

namespace {

// Owner and organisation are each cut to at most this many characters before they are joined.
constexpr size_t kRegisteredTextLimit = 255;
constexpr UINT kBuiltOnString = 10054;
constexpr DWORD kStaticStyle = WS_CHILD | WS_VISIBLE | SS_LEFT;

// Each item gives the window class, initial text, control id, style, then x, y, width and height
// in dialog units. Texts with placeholders here are rewritten in OnInitDialog.
const AFX_DLGITEM kItems[] = {
    {L"Static", L"<program> <version>", 1324, kStaticStyle, 10, 10, 240, 10},
    {L"Static", L"For <system>", 3324, kStaticStyle, 10, 22, 240, 10},
    {L"Static", L"Registered to:", 0, kStaticStyle, 10, 38, 240, 10},
    {L"Static", L"", CAboutDlg::kOwnerText, kStaticStyle, 20, 50, 230, 20},
    {L"Edit", L"", CAboutDlg::kVersionText,
     WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY, 10, 74, 240,
     40},
    {L"Static", L"Visit the <program> web site", CAboutDlg::kLinkText, kStaticStyle, 10, 120, 240, 10},
    {L"Static", L"Copyright (C) <year> Dravik. All rights reserved.", 3325, kStaticStyle, 10, 136, 240, 10},
    {L"Static", L"<program> is protected by copyright law and international treaties.", 3326, kStaticStyle,
     10, 148, 240, 18},
    {L"Button", L"OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 200, 172, 50, 14},
    {L"Button", L"Support...", CAboutDlg::kSupportButton, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
     144, 172, 50, 14},
    {L"Button", L"Statistics", CAboutDlg::kStatisticsButton,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 10, 172, 50, 14},
};
// The single template has the id CAboutDlg::IDD, the same id the constructor hands to
// CDravikDialog.
const AFX_DLGTEMPLATE kTemplates[] = {
    {static_cast<WORD>(CAboutDlg::IDD), L"About <program>",
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 260, 194, kItems, std::size(kItems)},
};
AFX_DIALOG_TEMPLATES(kTemplates);

// The next search starts just past the inserted value, so a value that contains the placeholder is
// not replaced again. Example: in "<a><a>", replacing "<a>" with "x" gives "x<a>", then the search
// from 1 finds the second, giving "xx".
void ReplaceAll(std::wstring& text, const std::wstring& placeholder, const std::wstring& value) {
    for (size_t at = text.find(placeholder); at != std::wstring::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

// The value starts empty and the result of GetStringValue is not checked, so whatever
// GetStringValue leaves in value is returned.
std::wstring RegisteredValue(const Dravik::RegistryKey& key, const wchar_t* name) {
    std::wstring value;
    key.GetStringValue(name, value);
    return value;
}

std::wstring WindowText(CWnd* window) {
    CString text;
    window->GetWindowText(text);
    return text.GetString();
}

} // namespace

CAboutDlg::CAboutDlg(CWnd* parent) : CDravikDialog(IDD, parent) {}

// resize with min never lengthens a string. An owner of 300 characters keeps its first 255. Owner
// "A" with organisation "B" gives "A\r\nB", and an empty organisation gives just "A".
std::wstring CAboutDlg::OwnerText(std::wstring owner, std::wstring organisation) {
    owner.resize(std::min(owner.size(), kRegisteredTextLimit));
    organisation.resize(std::min(organisation.size(), kRegisteredTextLimit));
    return organisation.empty() ? owner : owner + L"\r\n" + organisation;
}

// Only the program name comes from the caller; version, system list and year are fixed strings.
std::wstring CAboutDlg::ReplacePlaceholders(std::wstring text, const std::wstring& program) {
    ReplaceAll(text, L"<program>", program);
    ReplaceAll(text, L"<version>", L"18");
    ReplaceAll(text, L"<system>", L"Windows 7, 8, 10, 11");
    ReplaceAll(text, L"<year>", L"2025");
    return text;
}

// The text is the version with architecture, the loaded built-on string and the build date in the
// locale's date form (%x). The PDM details follow, with each \n preceded by \r, because a
// multi-line edit breaks lines only on \r\n.
std::wstring CAboutDlg::VersionText() {
    const std::time_t built = DVGetBuildTime();
    wchar_t date[64] = L"";
    // If localtime gives null, date stays empty and the first line still ends with the label and a
    // space.
    if (const std::tm* local = std::localtime(&built))
        std::wcsftime(date, std::size(date), L"%x", local);
    std::wstring text = L"18.0.21.0 x64 " + DVLoadString(kBuiltOnString) + L" " + date + L"\r\n";
    for (wchar_t c : DVPDMWorkMix::Instance().OrsaInfo()) {
        if (c == L'\n')
            text += L'\r';
        text += c;
    }
    return text;
}

BOOL CAboutDlg::OnInitDialog() {
    CDravikDialog::OnInitDialog();
    const CDvw32App* app = GetDvw32App();
    // Without an application object the default settings are used, so the registry path is still
    // built from their Company and RegistryName.
    const CDvw32App::StartupSettings settings =
        app != nullptr ? app->GetStartupSettings() : CDvw32App::StartupSettings();
    // The key is opened read-only under HKEY_LOCAL_MACHINE\SOFTWARE\<Company>\<RegistryName>.
    const Dravik::RegistryKey key = Dravik::RegistryKey::Open(
        HKEY_LOCAL_MACHINE, (L"SOFTWARE\\" + settings.Company + L"\\" + settings.RegistryName).c_str(),
        KEY_READ);
    SetDlgItemText(kOwnerText, OwnerText(RegisteredValue(key, L"SetupRegisteredOwner"),
                                         RegisteredValue(key, L"SetupRegisteredOrganization"))
                                   .c_str());
    // The edit is reached through its window: the dialog holds no edit object for it.
    if (CWnd* version = GetDlgItem(kVersionText)) {
        version->SetWindowText(VersionText().c_str());
        // EM_SETSEL with 0 and 0 puts the caret at the start with nothing selected.
        version->SendMessage(EM_SETSEL, 0, 0);
    }

    // The web address becomes a link at the same place and in the same font.
    if (CWnd* text = GetDlgItem(kLinkText)) {
        // The static's screen rectangle is turned into dialog client coordinates, as a child
        // window's position must be.
        CRect place;
        text->GetWindowRect(&place);
        ScreenToClient(&place);
        // The anchor wraps the static's current text, placeholder still in it; the placeholder is
        // replaced later through the kLink control.
        const std::wstring markup =
            L"<a href=\"" + DVGetWebsiteAddress() + L"\">" + WindowText(text) + L"</a>";
        HWND link = CreateWindowExW(0, WC_LINK, markup.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                    place.left, place.top, place.Width(), place.Height(), m_hWnd,
                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kLink)), nullptr, nullptr);
        // The static is hidden and the font copied only when the link was created, so the plain
        // text stays visible if creation fails.
        if (link != nullptr) {
            ::SendMessageW(link, WM_SETFONT, text->SendMessage(WM_GETFONT), FALSE);
            text->ShowWindow(SW_HIDE);
        }
    }

    const std::wstring program = GetApplicationName().GetString();
    for (UINT id : kTexts) {
        if (CWnd* control = GetDlgItem(id))
            control->SetWindowText(ReplacePlaceholders(WindowText(control), program).c_str());
    }
    // Setting the link's text again runs the whole markup through the replacement, so the anchor
    // stays and only the placeholder changes.
    if (CWnd* link = GetDlgItem(kLink))
        link->SetWindowText(ReplacePlaceholders(WindowText(link), program).c_str());
    SetWindowText(ReplacePlaceholders(WindowText(this), program).c_str());
    // The focus on OK keeps the version text's caret where it was set, nothing selected.
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->SetFocus();
    // FALSE tells the dialog manager that focus was already set here, so it does not move focus
    // itself.
    return FALSE;
}

BOOL CAboutDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case kSupportButton: {
        CSupportDialog support(this);
        support.DoModal();
        return TRUE;
    }
    case kStatisticsButton:
        // ShowCommandStatistics does nothing unless Ctrl is held when the button is pressed.
        if (CDvw32App* app = GetDvw32App())
            app->ShowCommandStatistics();
        return TRUE;
    default:
        return CDravikDialog::OnCommand(wParam, lParam);
    }
}

// A click or Return on the link is reported as handled with result 0 and does not reach the base
// class; every other notification does.
BOOL CAboutDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && header->idFrom == kLink &&
        (header->code == NM_CLICK || header->code == NM_RETURN)) {
        *pResult = 0;
        return TRUE;
    }
    return CDravikDialog::OnNotify(wParam, lParam, pResult);
}
