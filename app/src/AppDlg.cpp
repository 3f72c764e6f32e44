/*
 * Holds two dialogs: the Applications list of add-ons known to the application manager, and a
 * properties box for one add-on's start mode. Each list row stores a pointer to its
 * CDVBaseApplication as item data, so every button acts on the manager's own object. UpdateButtons
 * runs after each selection change. Adding goes through CAddAddonDlg, the manager, a new row and
 * the applications INI. Deleting removes the add-on's registry key first and drops the row only
 * when that succeeds. The list dialog also resizes, with its buttons keeping their distance from
 * the bottom-right corner.
 */
#include "app/AppDlg.h"

#include "app/AddAddonDlg.h"
#include "app/Dvw32App.h"

#include "DVPDMProxy/WorkMix.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/ApplicationManager.h"
#include "DravikKernel/GlobalContainer.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/ProfileManager.h"
#include "windows.h"

#include <iterator>
#include <memory>
#include <string>

namespace {

// String ids loaded through DVLoadString for the column headings and the state texts.
constexpr UINT kNameHeading = 10123;
constexpr UINT kModuleHeading = 10714;
constexpr UINT kStateHeading = 10715;
constexpr UINT kNotFoundText = 10710;
constexpr UINT kLoadedText = 10716;
constexpr UINT kStillLoadedText = 11648;
constexpr UINT kApplicationsIcon = 1258;
constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

const AFX_DLGITEM kApplicationsItems[] = {
    {L"SysListView32", L"", CDVAppDlg::kList,
     WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 7, 7,
     316, 140},
    {L"Button", L"Add...", CDVAppDlg::kAdd, kButtonStyle, 7, 154, 56, 14},
    {L"Button", L"Delete", CDVAppDlg::kDelete, kButtonStyle, 67, 154, 56, 14},
    {L"Button", L"Properties...", CDVAppDlg::kProperties, kButtonStyle, 127, 154, 56, 14},
    {L"Button", L"Start now", CDVAppDlg::kStartNow, kButtonStyle, 187, 154, 56, 14},
    {L"Button", L"Close", IDCANCEL, kButtonStyle | BS_DEFPUSHBUTTON, 267, 154, 56, 14},
};

const AFX_DLGITEM kPropertiesItems[] = {
    {L"Static", L"Name:", 0, WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 9, 40, 10},
    {L"Static", L"", CAddonProp::kName, WS_CHILD | WS_VISIBLE | SS_LEFT, 50, 9, 190, 10},
    {L"Static", L"Module:", 0, WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 24, 40, 10},
    {L"Static", L"", CAddonProp::kModule, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_PATHELLIPSIS, 50, 24, 190, 10},
    {L"Static", L"Start:", 0, WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 42, 40, 10},
    {L"ComboBox", L"", CAddonProp::kStartMode, WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 50, 40,
     190, 80},
    {L"Button", L"OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 130, 64, 52, 14},
    {L"Button", L"Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 188, 64, 52, 14},
};

// Both templates share one table; each is found by its dialog class's IDD.
const AFX_DLGTEMPLATE kAppDlgTemplates[] = {
    {static_cast<WORD>(CDVAppDlg::IDD), L"Applications",
     WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME, 0, 0, 330, 175, kApplicationsItems,
     std::size(kApplicationsItems)},
    {static_cast<WORD>(CAddonProp::IDD), L"Application properties",
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 248, 85, kPropertiesItems,
     std::size(kPropertiesItems)},
};
AFX_DIALOG_TEMPLATES(kAppDlgTemplates);

// The start modes a person chooses from, as the flags each stands for.
struct StartMode {
    unsigned flags;
    const char* key;
};
constexpr StartMode kStartModes[] = {
    {0, "dialogs.application.start.on_demand"},
    {2, "dialogs.application.start.automatic"},
    {3, "dialogs.application.start.before_all"},
    {512, "dialogs.application.start.manual"},
};

// Empty when there is no application object; otherwise GetApplicationsIniPath fills it.
std::wstring applicationsIniPath() {
    std::wstring path;
    if (const CDvw32App* app = GetDvw32App())
        app->GetApplicationsIniPath(path);
    return path;
}

// A loaded add-on shows the loaded text, and a missing one shows its error text or the not-found
// text. Any other add-on shows nothing.
std::wstring stateText(const CDVBaseApplication& application) {
    if (application.IsLoaded())
        return DVLoadString(kLoadedText);
    if (!application.IsNotFound())
        return {};
    const std::wstring error = application.GetErrorText();
    return error.empty() ? DVLoadString(kNotFoundText) : error;
}

} // namespace

CDVAppDlg::CDVAppDlg(CWnd* parent) : CDravikDialog(IDD, parent) {}

BOOL CDVAppDlg::OnInitDialog() {
    CDravikDialog::OnInitDialog();
    m_list.SubclassDlgItem(kList, this);
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_LABELTIP);
    CRect window, client, list;
    GetWindowRect(&window);
    GetClientRect(&client);
    // The starting window size becomes the minimum tracking size in WindowProc; the client size is
    // the base for the differences Layout applies.
    m_initialSize = {window.Width(), window.Height()};
    m_clientSize = {client.Width(), client.Height()};

    m_list.GetClientRect(&list);
    // The list width less a scroll bar is split in ninths. Module and state get two ninths each
    // and the name the rest: with 450, ninth is 50 and the columns are 250, 100 and 100.
    const int width = list.Width() - ::GetSystemMetrics(SM_CXVSCROLL);
    const int ninth = width / 9;
    m_list.InsertColumn(0, DVLoadString(kNameHeading).c_str(), LVCFMT_LEFT, width - 4 * ninth);
    m_list.InsertColumn(1, DVLoadString(kModuleHeading).c_str(), LVCFMT_LEFT, 2 * ninth);
    m_list.InsertColumn(2, DVLoadString(kStateHeading).c_str(), LVCFMT_LEFT, 2 * ninth);

    // The managed add-ons are the native manager's here (its proxy speaks for it), so one walk
    // lists every add-on once.
    for (const auto& application : CDVApplicationManager::Instance())
        if (!application->GetPath().empty())
            AddRow(*application);
    // No row is selected yet, so Start now, Delete and Properties all start disabled.
    UpdateButtons();
    // The command's own icon in the caption; the kernel's library keeps it (shared, never destroyed).
    if (HINSTANCE icons = GlobalContainer::GetIconsDll())
        if (auto* icon = static_cast<HICON>(
                ::LoadImageW(icons, MAKEINTRESOURCEW(kApplicationsIcon), IMAGE_ICON, 16, 16, LR_SHARED)))
            SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    return TRUE;
}

// Only the file name part of the path goes in the module column. The item data pointer stays
// usable only while the manager keeps the object.
void CDVAppDlg::AddRow(CDVBaseApplication& application) {
    const int row = m_list.InsertItem(m_list.GetItemCount(), application.GetName().c_str());
    m_list.SetItemText(row, 1, PathFindFileNameW(application.GetPath().c_str()));
    m_list.SetItemText(row, 2, stateText(application).c_str());
    m_list.SetItemData(row, reinterpret_cast<DWORD_PTR>(&application));
}

// A negative row, as GetNextItem gives when nothing is selected, yields null.
CDVBaseApplication* CDVAppDlg::GetApplication(int row) const {
    return row >= 0 ? reinterpret_cast<CDVBaseApplication*>(m_list.GetItemData(row)) : nullptr;
}

int CDVAppDlg::GetSelectedRow() const {
    return m_list.GetNextItem(-1, LVNI_SELECTED);
}

// Selection and focus are cleared on every other row, so exactly the given row ends up marked.
void CDVAppDlg::SelectRow(int row) {
    constexpr UINT kMarks = LVIS_SELECTED | LVIS_FOCUSED;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        m_list.SetItemState(i, i == row ? kMarks : 0, kMarks);
    UpdateButtons();
}

void CDVAppDlg::UpdateButtons() {
    const CDVBaseApplication* selected = GetApplication(GetSelectedRow());
    // Startable means selected, not loaded, found, and, when the NeedsPdm flag is set, with the
    // PDM connection enabled.
    const bool startable =
        selected != nullptr && !selected->IsLoaded() && !selected->IsNotFound() &&
        ((selected->GetFlags() & CDVBaseApplication::NeedsPdm) == 0 || DVPDMWorkMix::Instance().IsEnabled());
    const auto enable = [this](UINT id, bool on) {
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(on ? TRUE : FALSE);
    };
    enable(kStartNow, startable);
    enable(kDelete, selected != nullptr);
    enable(kProperties, selected != nullptr);
}

void CDVAppDlg::Add(const dvaux::ApplicationIniFileEntry& entry) {
    // The managed add-ons are the native manager's here, whatever the entry's kind.
    CDVBaseApplication* added =
        CDVApplicationManager::Instance().AddApplication(std::make_unique<CDVBaseApplication>(
            entry.section, entry.ShownName(), entry.path, entry.flags, false));
    // When the manager returns null, no row is added and nothing is saved.
    if (added == nullptr)
        return;
    AddRow(*added);
    // The new row is the last one; selecting it also refreshes the buttons.
    SelectRow(m_list.GetItemCount() - 1);
    added->SaveInINI(applicationsIniPath().c_str());
}

void CDVAppDlg::AddChosen() {
    CAddAddonDlg choice(this);
    // Only a dialog closed with OK that actually holds a chosen entry leads to an add.
    if (choice.DoModal() == IDOK && choice.GetChosen())
        Add(*choice.GetChosen());
}

void CDVAppDlg::DeleteSelected() {
    const int row = GetSelectedRow();
    CDVBaseApplication* application = GetApplication(row);
    if (application == nullptr)
        return;
    // Add-ons from the INI file or from an installation are not deleted here; the user is told
    // where to remove them.
    if (application->IsFromINI()) {
        DVMessageBox::Show(
            (L"In order to delete this application you should edit file " + applicationsIniPath()).c_str(),
            MB_ICONINFORMATION);
        return;
    }
    if (application->IsInstalled()) {
        DVMessageBox::Show(L"In order to delete this application you should uninstall it",
                           MB_ICONINFORMATION);
        return;
    }
    // The whole key goes, with whatever the add-on keeps below it; while it stays, so does the row.
    const std::wstring key =
        DravikProfileManager::GetApplicationKey() + L"\\Applications\\" + application->GetId();
    // SHDeleteKeyW removes the key with all its subkeys. A key that is already missing counts as
    // deleted.
    const LSTATUS status = SHDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
        wchar_t text[512];
        swprintf_s(text, std::size(text),
                   L"The application \"%s\" cannot be deleted: its registry key stays (0x%08x).",
                   application->GetName().c_str(), static_cast<unsigned>(status));
        DVMessageBox::Show(text, MB_ICONERROR);
        return;
    }
    // The row goes before the manager removes the application, so no row is left holding its
    // pointer. A loaded add-on stays with the manager, and the user is told.
    m_list.DeleteItem(row);
    if (application->IsLoaded())
        DVMessageBox::Show(DVLoadString(kStillLoadedText).c_str(), MB_ICONINFORMATION);
    else
        CDVApplicationManager::Instance().RemoveApplication(application);
    UpdateButtons();
}

void CDVAppDlg::StartSelected() {
    CDVBaseApplication* application = GetApplication(GetSelectedRow());
    if (application == nullptr || application->IsLoaded() || application->IsNotFound())
        return;
    // The dialog is ended before Start runs. CreateTools follows only a successful start.
    EndDialog(IDOK);
    if (application->Start())
        application->CreateTools();
}

void CDVAppDlg::ShowProperties() {
    if (CDVBaseApplication* application = GetApplication(GetSelectedRow())) {
        CAddonProp properties(*application, this);
        properties.DoModal();
    }
}

BOOL CDVAppDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case kAdd:
        AddChosen();
        return TRUE;
    case kDelete:
        DeleteSelected();
        return TRUE;
    case kStartNow:
        StartSelected();
        return TRUE;
    case kProperties:
        ShowProperties();
        return TRUE;
    default:
        return CDravikDialog::OnCommand(wParam, lParam);
    }
}

// A double-click or Return on the list starts the selected add-on. Every notification still goes
// on to the base class.
BOOL CDVAppDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && header->idFrom == kList) {
        if (header->code == LVN_ITEMCHANGED) {
            UpdateButtons();
        } else if (header->code == NM_DBLCLK || header->code == NM_RETURN) {
            StartSelected();
        }
    }
    return CDravikDialog::OnNotify(wParam, lParam, pResult);
}

// Applies the change since the last size. The list grows by dx and dy and the buttons move by the
// same amounts: 40 wider and 20 taller moves each button 40 right and 20 down.
void CDVAppDlg::Layout(int width, int height) {
    // WM_SIZE that comes before OnInitDialog has recorded the client size or subclassed the list
    // is ignored.
    if (m_clientSize.cx == 0 || m_list.m_hWnd == nullptr)
        return;
    const int dx = width - m_clientSize.cx, dy = height - m_clientSize.cy;
    m_clientSize = {width, height};
    CRect place;
    m_list.GetWindowRect(&place);
    ScreenToClient(&place);
    m_list.SetWindowPos(nullptr, 0, 0, place.Width() + dx, place.Height() + dy, SWP_NOMOVE | SWP_NOZORDER);
    for (UINT id : {kAdd, kDelete, kProperties, kStartNow, static_cast<UINT>(IDCANCEL)}) {
        if (CWnd* button = GetDlgItem(id)) {
            button->GetWindowRect(&place);
            ScreenToClient(&place);
            button->SetWindowPos(nullptr, place.left + dx, place.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
    }
}

LRESULT CDVAppDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The check on cx keeps the default limits until OnInitDialog has recorded the starting size.
    if (message == WM_GETMINMAXINFO && m_initialSize.cx > 0) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = {m_initialSize.cx, m_initialSize.cy};
        return 0;
    }
    const LRESULT result = CDravikDialog::WindowProc(message, wParam, lParam);
    // The base class runs first; Layout then gets the new client width and height packed into
    // lParam.
    if (message == WM_SIZE)
        Layout(LOWORD(lParam), HIWORD(lParam));
    return result;
}

CAddonProp::CAddonProp(CDVBaseApplication& application, CWnd* parent)
    : CDravikDialog(IDD, parent), m_application(application) {}

BOOL CAddonProp::OnInitDialog() {
    CDravikDialog::OnInitDialog();
    SetDlgItemText(kName, m_application.GetName().c_str());
    SetDlgItemText(kModule, m_application.GetPath().c_str());
    const unsigned flags = m_application.GetFlags();
    CWnd* modes = GetDlgItem(kStartMode);
    if (modes == nullptr)
        return TRUE;
    int selected = -1;
    for (const StartMode& mode : kStartModes) {
        // Automatic and before-all differ in bit 0: only the one of the add-on's kind is offered.
        if ((mode.flags & 2) != 0 && (mode.flags & 1) != (flags & 1))
            continue;
        const int row = static_cast<int>(
            modes->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TranslateKey(mode.key).c_str())));
        modes->SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(mode.flags));
        // A mode matches when all its bits are set in the add-on's flags. On-demand has none, so
        // it always matches, and a later match overrides it because the last match wins.
        if ((mode.flags & flags) == mode.flags)
            selected = row;
    }
    modes->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(selected));
    return TRUE;
}

void CAddonProp::OnOK() {
    if (CWnd* modes = GetDlgItem(kStartMode)) {
        const LRESULT row = modes->SendMessage(CB_GETCURSEL);
        if (row >= 0) {
            const auto chosen =
                static_cast<unsigned>(modes->SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(row)));
            // Only bit 1 and StartExplicitly are taken from the choice; every other flag, bit 0
            // included, is kept. Before-all is offered only when bit 0 is already set.
            const unsigned kept = m_application.GetFlags() & ~(2u | CDVBaseApplication::StartExplicitly);
            m_application.SetFlags(kept | (chosen & 2u) | (chosen & CDVBaseApplication::StartExplicitly));
        }
    }
    // The flags are saved even when no mode is selected and they are left unchanged.
    m_application.SaveInINI(applicationsIniPath().c_str());
    CDravikDialog::OnOK();
}
