// The configuration commands, those on all open configurations, and what the command families
// share.
#include "CommandSupport.h"

#include "docbrowser/ContextMenuItems.h"

#include "DVPDMProxy/Files.h"
#include "DVPDMProxy/Vault.h"
#include "DVPDMProxy/WorkMix.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/Settings.h"
#include "afxwin.h"
#include "win/system/shell.h"
#include "xtp/CommandBar.h"

namespace DocumentsMenu {

// Each "%s" in the translated text becomes the name, and every other character is copied as it is.
// For "Cannot save %s" and the name "A", the result is "Cannot save A". A trailing lone '%' stays.
std::wstring FormatWithName(const char* key, const std::wstring& name) {
    const std::wstring format = Dravik::I18n::Translate(key);
    std::wstring out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == L'%' && i + 1 < format.size() && format[i + 1] == L's') {
            out += name;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::wstring FolderOf(const std::wstring& path) {
    // Either separator counts. For "C:\cfg\a.cfg" the cut falls at the last backslash and the
    // result is "C:\cfg\". A path with no separator gives an empty string.
    const std::size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

void ShowInFileManager(const std::wstring& folder, const std::wstring& file) {
    PIDLIST_ABSOLUTE folderItem = nullptr;
    // A folder that does not parse shows nothing. On every other path the folder's item list is
    // freed at the end.
    if (FAILED(::SHParseDisplayName(folder.c_str(), nullptr, &folderItem, 0, nullptr)) ||
        folderItem == nullptr)
        return;
    // With no file, the folder window opens with nothing selected. A file that does not parse
    // opens no window at all.
    if (file.empty()) {
        ::SHOpenFolderAndSelectItems(folderItem, 0, nullptr, 0);
    } else {
        PIDLIST_ABSOLUTE fileItem = nullptr;
        if (SUCCEEDED(::SHParseDisplayName(file.c_str(), nullptr, &fileItem, 0, nullptr)) &&
            fileItem != nullptr) {
            PCUITEMID_CHILD child = reinterpret_cast<PCUITEMID_CHILD>(fileItem);
            ::SHOpenFolderAndSelectItems(folderItem, 1, &child, 0);
            ::ILFree(fileItem);
        }
    }
    ::ILFree(folderItem);
}

HWND OwnerOf(CXTPControl* control) {
    CXTPCommandBar* bar = control != nullptr ? control->GetParent() : nullptr;
    CWnd* site = bar != nullptr ? bar->GetSite() : nullptr;
    // An entry with no bar, or a bar with no site, falls back to the application's main window.
    if (site == nullptr)
        site = AfxGetMainWnd();
    return site != nullptr ? site->GetSafeHwnd() : nullptr;
}

bool PdmUpdateFlag() {
    return GetSettings().pdmUpdate == 1;
}

bool RunPdm(const std::function<void()>& work) {
    // Only the two PDM exception types are caught; any other exception leaves this function
    // unchanged.
    try {
        work();
        return true;
    } catch (const DVPDMExceptionProxy& e) {
        e.ReportError();
    } catch (const DVPDMException& e) {
        DVPDMExceptionProxy(e.what()).ReportError();
    }
    return false;
}

namespace Actions {

// Acts on GetOne's configuration only, and does nothing when it gives none.
void SetActive(ConfigurationMenuItem& item) {
    if (IConfiguration* c = item.GetOne())
        c->SetActive(true);
}

void ShowConfigurationFile(ConfigurationMenuItem& item) {
    if (IConfiguration* c = item.GetOne(); c != nullptr && !c->GetPath().empty())
        ShowInFileManager(FolderOf(c->GetPath()), c->GetPath());
}

void Save(ConfigurationMenuItem& item) {
    // A failed save is told and the others are saved all the same.
    item.ForEachTarget([](IConfiguration* c) {
        if (!c->Save(true))
            DVMessageBox::Show(FormatWithName("docs_menu.saving_config_error", c->GetName()).c_str(), MB_OK);
    });
}

void SaveAs(ConfigurationMenuItem& item) {
    if (IConfiguration* c = item.GetOne(); c != nullptr && !c->SaveAs())
        DVMessageBox::Show(FormatWithName("docs_menu.saving_config_error", c->GetName()).c_str(), MB_OK);
}

void Close(ConfigurationMenuItem& item) {
    item.ForEachTarget([](IConfiguration* c) {
        // When a save fails, the user is asked whether to close anyway. Only a Yes closes that
        // configuration, and the loop goes on to the next one either way.
        if (!c->Save(false) &&
            DVMessageBox::Show(
                FormatWithName("docs_menu.saving_config_error_close_anyway", c->GetName()).c_str(),
                MB_YESNO) != IDYES)
            return;
        c->Close(false);
    });
}

void Update(ConfigurationMenuItem& item) {
    // The setting is read once, so all targets get the same flag. The whole loop runs inside one
    // RunPdm call, so the first PDM failure stops the remaining configurations.
    const bool flag = PdmUpdateFlag();
    RunPdm([&] {
        item.ForEachTarget([&](IConfiguration* c) {
            if (auto file = DVPDMWorkMix::Instance().FindFile(c->GetPath())) {
                file->Update(flag);
                // The configuration as the update left its file.
                c->Reload();
            }
            // Each library of the configuration has its folder updated when the PDM work mix knows
            // that folder; libraries it does not know are passed over.
            for (ILibrary* library : CollectAllLibraries(c))
                if (auto folder = DVPDMWorkMix::Instance().FindFolder(GetLibraryAbsolutePath(library)))
                    folder->Update(flag);
        });
    });
}

void Exclude(ConfigurationMenuItem& item) {
    item.ForEachTarget([](IConfiguration* c) { c->SetExcluded(true); });
}

void Include(ConfigurationMenuItem& item) {
    item.ForEachTarget([](IConfiguration* c) { c->SetExcluded(false); });
}

} // namespace Actions

namespace ConfigurationsGroupMenuItems {

void New(ContextMenuItem&) {
    CreateNewConfiguration(GlobalCfgGroup());
}

void Open(ContextMenuItem&) {
    OpenConfiguration(GlobalCfgGroup());
}

void OpenFromOrsa(ContextMenuItem& item) {
    CXTPCommandBar* bar = item.GetParent();
    // Unlike OwnerOf, there is no fallback to the main window: an entry without a bar or site
    // passes a null owner.
    CWnd* site = bar != nullptr ? bar->GetSite() : nullptr;
    OpenConfigurationFromORSA(GlobalCfgGroup(), site != nullptr ? site->GetSafeHwnd() : nullptr);
}

void SaveAll(ContextMenuItem&) {
    SaveAllConfigurations(GlobalCfgGroup());
}

void CloseAll(ContextMenuItem&) {
    CloseAllConfigurations(GlobalCfgGroup());
}

} // namespace ConfigurationsGroupMenuItems

} // namespace DocumentsMenu
