// The library configurations open at the end of a session come back at the next start, in their
// order, the active one active again.
#include "app/Dvw32App.h"
#include "frame/RegistryTransaction.h"

#include "SharedPathList.h"

#include "DVDiagnostics/DVLog.h"
#include "DravikKernel/DocumentsMenu.h"

namespace {

constexpr wchar_t kOpenConfigurations[] = L"OpenConfigurations";
// More configurations than the browser ever shows; a longer list is a damaged store.
constexpr int kMostConfigurations = 256;

struct StoredConfigurations {
    std::vector<std::wstring> paths; // in their order, empty entries left out
    std::wstring active;             // empty for none
};

// `count` is the list's stored length, bounded.
StoredConfigurations readStoredConfigurations(CDvw32App& app, int count) {
    StoredConfigurations stored;
    const int active = static_cast<int>(app.GetProfileInt(kOpenConfigurations, L"Active", -1));
    for (int i = 0; i < count; ++i) {
        CString name;
        name.Format(L"Configuration%d", i);
        const CString path = app.GetProfileStringW(kOpenConfigurations, name, L"");
        if (path.IsEmpty())
            continue;
        stored.paths.emplace_back(path.GetString());
        if (i == active)
            stored.active = path.GetString();
    }
    return stored;
}

// What this program read from the list at its start and wrote to it since: an entry of these it
// no longer holds was closed here.
std::vector<std::wstring>& configurationsKnownHere() {
    static auto* known = new std::vector<std::wstring>; // kept to the end
    return *known;
}

} // namespace

void CDvw32App::SaveOpenConfigurations() {
    // Other programs on this sandbox write the same list at their ends: it is read, merged and
    // written in one transaction. A list stored by a failed start is left alone.
    CRegistryTransaction list;
    const StoredConfigurations stored =
        readStoredConfigurations(*this, ReadListCount(kOpenConfigurations, L"Count", kMostConfigurations));
    const DocumentsMenu::IConfigurationsGroup& group = DocumentsMenu::GlobalCfgGroup();
    std::vector<std::wstring> own;
    std::wstring active;
    for (std::size_t i = 0; i < group.GetCount(); ++i) {
        const DocumentsMenu::IConfiguration* configuration = group.GetAt(i);
        // A configuration never saved has no file to open again.
        if (configuration == nullptr || configuration->GetPath().empty())
            continue;
        own.push_back(configuration->GetPath());
        if (configuration->IsActive())
            active = configuration->GetPath();
    }
    std::vector<std::wstring>& known = configurationsKnownHere();
    const std::vector<std::wstring> paths =
        dvapp::MergeSharedPathList(own, stored.paths, known, kMostConfigurations);
    // Another program's active configuration stays active when this one has none.
    if (active.empty())
        active = stored.active;
    // Values of an earlier, longer list must not come back with this one.
    WriteProfileStringW(kOpenConfigurations, nullptr, nullptr);
    int activeIndex = -1;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        CString name;
        name.Format(L"Configuration%d", static_cast<int>(i));
        WriteProfileStringW(kOpenConfigurations, name, paths[i].c_str());
        if (activeIndex < 0 && !active.empty() && dvapp::ListsPath({active}, paths[i]))
            activeIndex = static_cast<int>(i);
    }
    WriteProfileInt(kOpenConfigurations, L"Count", static_cast<int>(paths.size()));
    WriteProfileInt(kOpenConfigurations, L"Active", activeIndex);
    if (list.Commit())
        known.insert(known.end(), own.begin(), own.end());
}

void CDvw32App::ReopenConfigurations() {
    const StoredConfigurations stored =
        readStoredConfigurations(*this, ReadListCount(kOpenConfigurations, L"Count", kMostConfigurations));
    std::vector<std::wstring>& known = configurationsKnownHere();
    known.insert(known.end(), stored.paths.begin(), stored.paths.end());
    DocumentsMenu::IConfiguration* activeConfiguration = nullptr;
    // One batch: the browser shows the configurations once they are all open.
    DocumentsMenu::GlobalCfgGroup().BeginUpdate();
    for (const std::wstring& path : stored.paths) {
        std::wstring error;
        DocumentsMenu::IConfiguration* configuration =
            DocumentsMenu::OpenConfigurationFile(DocumentsMenu::GlobalCfgGroup(), path, &error);
        // A configuration whose file went since is left out; the others still come.
        if (configuration == nullptr)
            DVLog_Write(DVLogWarning, "The configuration of the last session is not opened again: %ls",
                        error.c_str());
        else {
            DVLog_Write(DVLogInfo, "Reopened the library configuration %ls", path.c_str());
            if (path == stored.active)
                activeConfiguration = configuration;
        }
    }
    DocumentsMenu::GlobalCfgGroup().EndUpdate();
    if (activeConfiguration != nullptr)
        activeConfiguration->SetActive(true);
}
