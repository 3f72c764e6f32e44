// The profiles page's export: to a file the person picks, or, while the PDM system is connected
// and the person asks for it, into a folder of the vault as a new document of the system.
#include "ribbon/ProfilePage.h"

#include "DVPDMProxy/AddDocument.h"
#include "DVPDMProxy/Vault.h"
#include "DVPDMProxy/WorkMix.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/DVFileDialog.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/ProfileManager.h"
#include "DravikKernel/UIModuleProxy.h"
#include "ProfileStrings.h"
#include "XTToolkitPro.h"
#include "afx/waitcursor.h"
#include "windows.h"

namespace {

// The PDM system's state of a document that is open for editing already.
constexpr int kEditableState = 2;

// A command's string is its prompt, a line break and its short name: the menu shows the name.
std::wstring entryText(UINT id) {
    const std::wstring text = DVLoadString(id);
    const size_t cut = text.rfind(L'\n');
    return cut == std::wstring::npos ? text : text.substr(cut + 1);
}

} // namespace

UINT DravikProfilePage::ChooseExportWay() {
    if (!DVPDMWorkMix::Instance().IsConnected())
        return kExportToFile;
    const HMENU menu = ::CreatePopupMenu();
    if (menu == nullptr)
        return 0;
    ::AppendMenuW(menu, MF_STRING, kExportToFile,
                  Dravik::I18n::Translate("docs_menu.ctx_menu.save_as").c_str());
    ::AppendMenuW(menu, MF_STRING, kExportToPdm, entryText(kExportToPdm).c_str());
    RECT button{};
    if (CWnd* exportButton = GetDlgItem(static_cast<int>(kExport)))
        exportButton->GetWindowRect(&button);
    const UINT chosen = static_cast<UINT>(::TrackPopupMenu(
        menu,
        TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | TPM_VERPOSANIMATION,
        button.left, button.bottom, 0, m_hWnd, nullptr));
    ::DestroyMenu(menu);
    return chosen;
}

std::wstring DravikProfilePage::ChooseExportFile(const std::wstring& fileName,
                                                 const std::wstring& extension) {
    FileDialogInfo info;
    info.open = false;
    info.defaultExtension = extension;
    info.fileName = fileName;
    info.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    info.filter = BuildProfileFileFilter(extension);
    return UIModuleProxy::Instance().SelectFile(info, this);
}

std::wstring DravikProfilePage::AddExportToPdm(const std::wstring& fileName, const std::wstring& extension) {
    // The system hands out its objects only while connected: a connection that ended while the
    // menu was open ends the export.
    try {
        const DVPDMAddDialogParameters parameters(fileName, {extension, L"dvenv"});
        DVPDMAddDialogResult chosen;
        if (!dvpdm::RunAddDocumentDialog(m_hWnd, parameters, chosen))
            return {};
        if (chosen.fileName.empty() || chosen.folder == nullptr)
            return {};
        const std::wstring path = chosen.folder->GetPath() + L"\\" + chosen.fileName;
        const std::shared_ptr<DVPDMFileObject> document = dvpdm::AddDocument(path, *chosen.folder);
        if (document == nullptr)
            return {};
        if (document->GetState() != kEditableState)
            document->Edit(1, 0, 1, 1);
        return path;
    } catch (const DVPDMExceptionProxy& failure) {
        failure.ReportError();
    } catch (const DVPDMException& failure) {
        // A failure that cannot tell the person itself is still not a success.
        failure.Report();
        DVMessageBox::Show(DVLoadString(profile_strings::kWriteFailed).c_str(), MB_OK | MB_ICONERROR);
    }
    return {};
}

void DravikProfilePage::OnExportProfile() {
    const HTREEITEM profile = ProfileOf(m_tree.GetSelectedItem());
    if (profile == nullptr)
        return;
    const std::wstring extension = DravikProfileManager::GetProfileFileExtension();
    CString proposed;
    if (profile == m_current)
        proposed.Format(DVLoadString(profile_strings::kNewProfile).c_str(), 1);
    else
        proposed = m_tree.GetItemText(profile);
    const std::wstring fileName = std::wstring(proposed.GetString()) + L"." + extension;
    std::wstring path;
    switch (ChooseExportWay()) {
    case kExportToFile:
        path = ChooseExportFile(fileName, extension);
        break;
    case kExportToPdm:
        path = AddExportToPdm(fileName, extension);
        break;
    default:
        return;
    }
    if (path.empty())
        return;
    CWaitCursor wait;
    SaveCurrentState();
    // Written through the atomic writer: a failure keeps the file that was there, and leaves no
    // part of a file in the vault.
    if (!DravikProfileManager::Export(ProfileNameOf(profile).c_str(), path.c_str()))
        DVMessageBox::Show(DVLoadString(profile_strings::kWriteFailed).c_str(), MB_OK | MB_ICONERROR);
}
