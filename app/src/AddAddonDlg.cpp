/*
 * Lets a person pick one add-on described in the .dva files of a folder. Fill reads each *.dva
 * file as an INI file and each section as an application entry. It lists only entries of nonzero
 * kind that the application manager does not know yet. Each list row keeps as item data the index
 * of its entry in m_entries. The folder is a function-local static, so the last folder browsed to
 * is offered again on the next opening. OnOK copies the selected entry into m_chosen before the
 * dialog closes.
 */
#include "app/AddAddonDlg.h"

#include "Compression/IniFile.h"
#include "DravikKernel/ApplicationManager.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/SelectFolders.h"
#include "windows.h"

#include <iterator>

namespace {

const AFX_DLGITEM kAddAddonDlgItems[] = {
    {L"Static", L"Folder:", 0, WS_CHILD | WS_VISIBLE | SS_LEFT, 7, 9, 30, 10},
    {L"Edit", L"", CAddAddonDlg::kFolder, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY,
     40, 7, 170, 12},
    {L"Button", L"...", CAddAddonDlg::kBrowse, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 214, 6, 20,
     14},
    {L"ListBox", L"", CAddAddonDlg::kList,
     WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 7, 24,
     227, 100},
    {L"Button", L"OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 124, 130, 52, 14},
    {L"Button", L"Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 182, 130, 52, 14},
};
const AFX_DLGTEMPLATE kAddAddonDlgTemplates[] = {
    {static_cast<WORD>(CAddAddonDlg::IDD), L"Add application",
     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 241, 151, kAddAddonDlgItems,
     std::size(kAddAddonDlgItems)},
};
AFX_DIALOG_TEMPLATES(kAddAddonDlgTemplates);

// Whether the manager already knows an add-on of the entry (by its identifier or its name).
bool isKnown(const dvaux::ApplicationIniFileEntry& entry) {
    const CDVApplicationManager& manager = CDVApplicationManager::Instance();
    return manager.GetApplication(entry.section.c_str()) != nullptr ||
           manager.GetApplication(entry.name.c_str()) != nullptr;
}

} // namespace

CAddAddonDlg::CAddAddonDlg(CWnd* parent) : CDravikDialog(IDD, parent) {}

// Without the list control the result is LB_ERR. Callers test for a negative result, so this reads
// as no selection or no row added.
LRESULT CAddAddonDlg::ToList(UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* list = GetDlgItem(kList);
    return list != nullptr ? list->SendMessage(message, wParam, lParam) : LB_ERR;
}

// One string shared by every instance of the dialog for the life of the program.
std::wstring& CAddAddonDlg::Folder() {
    static std::wstring folder;
    return folder;
}

BOOL CAddAddonDlg::OnInitDialog() {
    CDravikDialog::OnInitDialog();
    // Only an empty folder is replaced by the program path, so a folder chosen earlier is kept.
    if (Folder().empty())
        Folder() = DVAppendProgramPath(L"", 0, false);
    Fill();
    return TRUE;
}

void CAddAddonDlg::Fill() {
    // Both are cleared together so that item data indices start again at zero.
    m_entries.clear();
    ToList(LB_RESETCONTENT);
    SetDlgItemText(kFolder, Folder().c_str());
    if (!Folder().empty()) {
        std::wstring folder = Folder();
        // The folder is known to be non-empty here. A trailing separator is added so names can be
        // appended: "C:\Addons" gives the pattern "C:\Addons\*.dva".
        if (folder.back() != L'\\' && folder.back() != L'/')
            folder += L'\\';
        WIN32_FIND_DATAW found{};
        HANDLE find = FindFirstFileW((folder + L"*.dva").c_str(), &found);
        // The loop runs only when FindFirstFileW found a file; each pass then asks FindNextFileW
        // for the next, until it returns FALSE.
        for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = FindNextFileW(find, &found)) {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                continue;
            dvio::IniFile ini;
            // Files that fail to load as INI are skipped without a message.
            if (!ini.Load((folder + found.cFileName).c_str()))
                continue;
            for (const dvio::IniFile::Section& section : ini) {
                dvaux::ApplicationIniFileEntry entry;
                if (!entry.Read(ini, section.name()) || entry.kind == 0 || isKnown(entry))
                    continue;
                const LRESULT row =
                    ToList(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.ShownName().c_str()));
                // A negative row means the string was not added; the entry is then not stored, so
                // indices and rows stay in step.
                if (row < 0)
                    continue;
                // The stored value is the index the entry gets on the next line. OnOK reads the
                // index from the row, not the row's position.
                ToList(LB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(m_entries.size()));
                m_entries.push_back(std::move(entry));
            }
        }
        if (find != INVALID_HANDLE_VALUE)
            FindClose(find);
    }
    // After a refill nothing is selected, so OK starts disabled.
    UpdateOk();
}

void CAddAddonDlg::UpdateOk() {
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(ToList(LB_GETCURSEL) >= 0 ? TRUE : FALSE);
}

void CAddAddonDlg::Browse() {
    // Only the first chosen folder is used; an empty choice leaves both the folder and the list as
    // they were.
    const std::vector<std::wstring> chosen = SelectFolders(m_hWnd, Folder().c_str(), L"", true, false);
    if (chosen.empty() || chosen.front().empty())
        return;
    Folder() = chosen.front();
    Fill();
}

BOOL CAddAddonDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kBrowse) {
        Browse();
        return TRUE;
    }
    // A selection change updates OK, and a double-click on a selected row acts as OK. Every list
    // notification is consumed here.
    if (LOWORD(wParam) == kList) {
        if (HIWORD(wParam) == LBN_SELCHANGE)
            UpdateOk();
        else if (HIWORD(wParam) == LBN_DBLCLK && ToList(LB_GETCURSEL) >= 0)
            OnOK();
        return TRUE;
    }
    return CDravikDialog::OnCommand(wParam, lParam);
}

void CAddAddonDlg::OnOK() {
    const LRESULT row = ToList(LB_GETCURSEL);
    if (row < 0)
        return;
    // Only an index inside m_entries is copied. The dialog closes with IDOK in either case.
    const auto index = static_cast<size_t>(ToList(LB_GETITEMDATA, static_cast<WPARAM>(row)));
    if (index < m_entries.size())
        m_chosen = m_entries[index];
    CDravikDialog::OnOK();
}
