/*
 * A technical-support dialog built from an in-memory template of static texts and a Close button.
 * At start, its mail and web address texts are swapped for clickable link controls. Clicking the
 * mail link builds and sends the whole request through SendSupportRequest; a web link is opened by
 * the shell.
 */
#include "app/SupportDialog.h"

#include "app/SupportRequest.h"

#include "windows.h"

#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr DWORD kSupportDialogStaticStyle = WS_CHILD | WS_VISIBLE | SS_LEFT;
// Most web texts turned into links; only one mail text is converted, tracked separately.
constexpr int kWebLinks = 2;

const AFX_DLGITEM kSupportDialogItems[] = {
    {L"Static", L"Our technical support answers your questions about the program by mail:", 0,
     kSupportDialogStaticStyle, 10, 10, 250, 10},
    {L"Static", L"support@dravik.example", 1401, kSupportDialogStaticStyle, 20, 24, 230, 10},
    {L"Static", L"Answers to frequent questions, updates and manuals are on the web:", 0,
     kSupportDialogStaticStyle, 10, 42, 250, 10},
    {L"Static", L"www.dravik.example/support", 1402, kSupportDialogStaticStyle, 20, 56, 230, 10},
    {L"Static", L"www.dravik.example/downloads", 1403, kSupportDialogStaticStyle, 20, 68, 230, 10},
    {L"Static", L"Please name your registration number in every request.", 0, kSupportDialogStaticStyle, 10,
     86, 250, 10},
    {L"Button", L"Close", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 210, 104, 50, 14},
};
const AFX_DLGTEMPLATE kSupportDialogTemplates[] = {
    {static_cast<WORD>(CSupportDialog::IDD), L"Technical support",
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 270, 126, kSupportDialogItems,
     std::size(kSupportDialogItems)},
};
AFX_DIALOG_TEMPLATES(kSupportDialogTemplates);

// The buffer has room for the terminator that GetWindowTextW writes, then shrinks to the count
// actually copied; an empty text yields an empty string.
std::wstring textOf(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

// Compares the class name without regard to case; names longer than 15 characters are cut short
// and do not match.
bool isStatic(HWND window) {
    wchar_t name[16] = L"";
    ::GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return lstrcmpiW(name, L"Static") == 0;
}

} // namespace

CSupportDialog::CSupportDialog(CWnd* parent) : CDravikDialog(IDD, parent) {}

BOOL CSupportDialog::OnInitDialog() {
    CDravikDialog::OnInitDialog();
    // The children as they were: the links made below join the list and are not walked.
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    bool mail = false;
    int web = 0;
    for (HWND child : children) {
        // Stops early once one mail link and both web links exist.
        if (mail && web == kWebLinks)
            break;
        const std::wstring text = textOf(child);
        // Non-static children and texts that already carry link markup are left alone.
        if (!isStatic(child) || text.find(L"<A HREF=") != std::wstring::npos)
            continue;
        UINT id = 0;
        std::wstring address;
        if (!mail && text.find(L'@') != std::wstring::npos) {
            id = kMailLink;
            address = L"mailto:" + text;
        } else if (web < kWebLinks && text.find(L"www.") != std::wstring::npos) {
            id = kWebLink;
            address = L"http://" + text;
        } else {
            continue;
        }
        // The static's screen rectangle is mapped into dialog client coordinates, so the link
        // takes exactly its place.
        RECT place{};
        ::GetWindowRect(child, &place);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&place), 2);
        const std::wstring markup = L"<A HREF=\"" + address + L"\">" + text + L"</A>";
        HWND link =
            ::CreateWindowExW(0, WC_LINK, markup.c_str(), WS_VISIBLE | WS_CHILD | WS_TABSTOP, place.left,
                              place.top, place.right - place.left, place.bottom - place.top, m_hWnd,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
        // If a link cannot be made, conversion stops and the remaining statics stay plain text.
        if (link == nullptr)
            break;
        ::SendMessageW(link, WM_SETFONT, ::SendMessageW(child, WM_GETFONT, 0, 0), FALSE);
        ::ShowWindow(child, SW_HIDE);
        if (id == kMailLink)
            mail = true;
        else
            ++web;
    }
    // TRUE leaves the default focus to the dialog manager.
    return TRUE;
}

// Handles only clicks or Enter on the two link ids; every other notification goes to the base
// class.
BOOL CSupportDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && (header->code == NM_CLICK || header->code == NM_RETURN) &&
        (header->idFrom == kWebLink || header->idFrom == kMailLink)) {
        // The mail link makes the whole request rather than an empty mail to the address.
        if (header->idFrom == kMailLink)
            SendSupportRequest();
        else
            ::ShellExecuteW(nullptr, nullptr, reinterpret_cast<const NMLINK*>(lParam)->item.szUrl, nullptr,
                            nullptr, 0);
        *pResult = 0;
        return TRUE;
    }
    return CDravikDialog::OnNotify(wParam, lParam, pResult);
}
