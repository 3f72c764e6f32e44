// The documents browser's model as the program reaches it: the global group, opening and
// making configurations, look-ups, library folders and their drawings.
#include "DravikKernel/DocumentsMenu.h"
#include "DravikKernel/detail/control.h"

#include "ConfigurationDialog.h"

#include "DVPDMProxy/Vault.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/KernelServices.h"
#include "pal/path.h"
#include "pal/text.h"
#include "win/controls/commdlg.h"
#include "win/user.h"

#include "afxdlgs.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace fs = std::filesystem;

namespace DocumentsMenu {

namespace {

// Both separators are accepted, so Windows-style and native forms of a path compare alike.
bool isSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// The components of a path ("C:", "a", "b" for "C:\a\b\"; "", "x" for "/x").
std::vector<std::wstring> components(std::wstring_view path) {
    std::vector<std::wstring> parts;
    std::wstring current;
    for (wchar_t c : path) {
        if (isSeparator(c)) {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // The piece after the last separator is kept too, even when it is empty because the path ends
    // in a separator.
    parts.push_back(current);
    // Empty pieces between separators say nothing, except the root of "/x" and "\\server".
    std::vector<std::wstring> out;
    // Index 0 is kept even when empty, which keeps a leading separator visible: "/x" gives "", "x"
    // and so never equals "x".
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (!parts[i].empty() || i == 0)
            out.push_back(parts[i]);
    return out;
}

// "." and "x\.." taken out of an absolute path, whose separators stay as they were.
std::wstring collapse(const std::wstring& path) {
    // The first character decides the joining separator: a path starting with "/" is rebuilt with
    // "/", any other with "\".
    const wchar_t separator = path.starts_with(L"/") ? L'/' : L'\\';
    std::vector<std::wstring> kept;
    const std::vector<std::wstring> parts = components(path);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0 && parts[i] == L".")
            continue;
        // ".." drops the previous piece only while more than the first piece is kept, so the root
        // is never removed: "C:\a\b\..\c" gives "C:\a\c".
        if (i > 0 && parts[i] == L".." && kept.size() > 1) {
            kept.pop_back();
            continue;
        }
        kept.push_back(parts[i]);
    }
    // A UNC path "\\server\share" splits into "", "server", "share" once the second empty piece is
    // dropped; joining gives "\server\share", so one backslash is put in front to restore the
    // double one.
    std::wstring out = path.starts_with(L"\\\\") ? std::wstring(L"\\") : std::wstring();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0)
            out += separator;
        out += kept[i];
    }
    return out;
}

std::wstring withoutTrailingSeparators(std::wstring path) {
    // Stops at one character, so a lone root "/" survives.
    while (path.size() > 1 && isSeparator(path.back()))
        path.pop_back();
    return path;
}

// Compares piece by piece without letter case and ignores trailing separators, so "C:\Lib\" and
// "c:/lib" are the same path.
bool samePath(std::wstring_view a, std::wstring_view b) {
    const auto x = components(withoutTrailingSeparators(std::wstring(a)));
    const auto y = components(withoutTrailingSeparators(std::wstring(b)));
    if (x.size() != y.size())
        return false;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!pal::text::equalsNoCase(x[i], y[i]))
            return false;
    return true;
}

std::wstring folderOf(const std::wstring& file) {
    // Everything before the last separator, never ending in one: "C:\a\f.grb" gives "C:\a". A bare
    // file name gives an empty string.
    const std::size_t slash = file.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : file.substr(0, slash);
}

std::wstring lastComponent(const std::wstring& path) {
    // Trailing separators are dropped first, so "C:\Lib\" gives "Lib", not an empty string.
    const std::wstring trimmed = withoutTrailingSeparators(path);
    const std::size_t slash = trimmed.find_last_of(L"\\/");
    return slash == std::wstring::npos ? trimmed : trimmed.substr(slash + 1);
}

// The kernel's library-form paths name libraries of the active configuration.
std::wstring activeLibraryFolder(const std::wstring& name) {
    // Empty when no configuration is active, or when the active one has no library of that name.
    const IConfiguration* active = FindActiveCfg(GlobalCfgGroup());
    return active ? GetLibraryAbsolutePath(FindLibraryByName(active, name.c_str())) : std::wstring();
}

void tell(const std::wstring& text) {
    DVMessageBox::Show(text.c_str(), MB_OK | MB_ICONERROR);
}

// Guards the override written by setInstalledConfigurationsFolder and read by
// GetInstalledConfigurationsFolder.
std::mutex installedMutex;
std::wstring installedFolderOverride;

template <class F> void forEachGroup(ILibrariesGroup* group, F&& f) {
    // Visits the group itself first, then each subgroup's tree depth first.
    f(group);
    for (std::size_t i = 0; i < group->GetSubGroupsCount(); ++i)
        forEachGroup(group->GetSubGroup(i), f);
}

template <class F> void forEachLibrary(const IConfigurationsGroup& group, F&& f) {
    // Libraries of every configuration in turn, each in the order CollectAllLibraries gives.
    for (std::size_t i = 0; i < group.GetCount(); ++i)
        for (ILibrary* library : CollectAllLibraries(group.GetAt(i)))
            f(library);
}

} // namespace

IConfigurationsGroup& GlobalCfgGroup() {
    // Made once on the first call and never deleted. The library path finder is installed in the
    // same step, so it is in place before any configuration is reached through the group.
    static IConfigurationsGroup* group = [] {
        Dravik::SetLibraryPathFinder(&activeLibraryFolder);
        return new IConfigurationsGroup;
    }();
    return *group;
}

IConfiguration* OpenConfigurationFile(IConfigurationsGroup& group, const std::wstring& path,
                                      std::wstring* error, bool fromPdm) {
    // A configuration already open from the same path is made active and returned instead of being
    // loaded twice; fromPdm is not applied to it then.
    if (IConfiguration* open = FindConfigurationByPath(group, path.c_str())) {
        open->SetActive(true);
        return open;
    }
    auto made = CreateConfiguration(L"", false);
    made->SetPath(path);
    made->SetFromPdm(fromPdm);
    // On a failed load the error is passed out when asked for, and the unique pointer frees the
    // new configuration.
    if (!made->Load()) {
        if (error)
            *error = made->LastError();
        return nullptr;
    }
    // Add returns null when it refuses the configuration, and then nothing is activated.
    IConfiguration* added = group.Add(std::move(made));
    if (added)
        added->SetActive(true);
    return added;
}

std::wstring AskForConfigurationFile(bool open, const std::wstring& suggested) {
    const std::wstring filter = DVLoadString(2238);
    // Opening requires the file to exist; saving asks before overwriting one. "tws" is the default
    // extension.
    const DWORD flags = OFN_HIDEREADONLY | OFN_EXPLORER | (open ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT);
    CFileDialog dialog(open ? TRUE : FALSE, L"tws", suggested.empty() ? nullptr : suggested.c_str(), flags,
                       filter.empty() ? nullptr : filter.c_str(), nullptr, 0, TRUE);
    // Cancel yields an empty string, which every caller here treats as doing nothing.
    return dialog.DoModal() == IDOK ? std::wstring(dialog.GetPathName().GetString()) : std::wstring();
}

IConfiguration* OpenConfiguration(IConfigurationsGroup& group) {
    const std::wstring path = AskForConfigurationFile(true, {});
    if (path.empty())
        return nullptr;
    std::wstring error;
    IConfiguration* opened = OpenConfigurationFile(group, path, &error);
    // A failure with an empty error shows no message.
    if (opened == nullptr && !error.empty())
        tell(error);
    return opened;
}

IConfiguration* CreateNewConfiguration(IConfigurationsGroup& group) {
    const std::wstring path = AskForConfigurationFile(false, {});
    if (path.empty())
        return nullptr;
    // A path already open is refused before anything is written.
    if (FindConfigurationByPath(group, path.c_str()) != nullptr) {
        tell(L"The library configuration \"" + path + L"\" is open already");
        return nullptr;
    }
    const std::wstring file = lastComponent(path);
    // The name is the file name without its last extension: "C:\cfg\Shop.tws" gives "Shop". With
    // no dot, rfind gives npos and substr keeps the whole name.
    auto made = CreateConfiguration(file.substr(0, file.rfind(L'.')).c_str(), false);
    made->SetPath(path);
    // Written to disk at once, so the file exists before the configuration joins the group.
    if (!made->Save(true)) {
        tell(made->LastError());
        return nullptr;
    }
    IConfiguration* added = group.Add(std::move(made));
    if (added)
        added->SetActive(true);
    return added;
}

IConfiguration* OpenConfigurationFromORSA(IConfigurationsGroup& group, HWND parent) {
    // Returns null at once when PDM work is not enabled.
    if (!DVPDMWorkMix::Instance().IsEnabled())
        return nullptr;
    std::wstring path;
    try {
        // The chosen working copy is used only for its local path and is released right after.
        DVPDMWorkingCopyProxy* copy =
            dvpdm::ChooseFile(parent, L"Open a library configuration of the PDM system",
                              L"Library configurations (*.tws)\0*.tws\0\0");
        if (copy == nullptr)
            return nullptr;
        path = copy->GetLocalPath();
        DVPDMProxy::Release(copy);
    } catch (const DVPDMExceptionProxy& refused) {
        refused.ReportError();
        return nullptr;
    }
    std::wstring error;
    IConfiguration* opened = OpenConfigurationFile(group, path, &error, true);
    if (opened == nullptr && !error.empty())
        tell(error);
    return opened;
}

// The second parameter is ignored, and a null name becomes empty.
std::unique_ptr<IConfiguration> CreateConfiguration(const wchar_t* name, bool) {
    return std::make_unique<IConfiguration>(name ? name : L"");
}

IConfiguration* FindConfigurationByPath(const IConfigurationsGroup& group, const wchar_t* path) {
    // A null or empty path matches nothing. Configurations without a path are skipped, so unsaved
    // ones never match.
    if (!path || !*path)
        return nullptr;
    for (std::size_t i = 0; i < group.GetCount(); ++i)
        if (IConfiguration* c = group.GetAt(i); !c->GetPath().empty() && samePath(c->GetPath(), path))
            return c;
    return nullptr;
}

IConfiguration* FindActiveCfg(const IConfigurationsGroup& group) {
    // Returns the first active one; SetActive(true) on a configuration in a group deactivates the
    // others.
    for (std::size_t i = 0; i < group.GetCount(); ++i)
        if (group.GetAt(i)->IsActive())
            return group.GetAt(i);
    return nullptr;
}

bool SaveAllConfigurations(const IConfigurationsGroup& group) {
    bool all = true;
    for (std::size_t i = 0; i < group.GetCount(); ++i)
        all = group.GetAt(i)->Save(false) && all; // a failure does not stop the others
    return all;
}

bool CloseAllConfigurations(IConfigurationsGroup& group) {
    // Closing takes a configuration out of the group, so the list is taken first.
    std::vector<IConfiguration*> open;
    for (std::size_t i = 0; i < group.GetCount(); ++i)
        open.push_back(group.GetAt(i));
    bool all = true;
    // Close(true) saves a modified configuration and deletes it, and its destructor takes it out
    // of the group. A configuration whose save fails stays open and makes the result false.
    for (IConfiguration* configuration : open)
        all = configuration->Close(true) && all;
    return all;
}

std::wstring GetInstalledConfigurationsFolder() {
    {
        std::lock_guard lock(installedMutex);
        if (!installedFolderOverride.empty())
            return installedFolderOverride;
    }
    return DVAppendProgramPath(L"Configurations", 0, false);
}

void GetInstalledConfigurations(std::vector<std::wstring>& names, std::vector<std::wstring>& paths) {
    names.clear();
    paths.clear();
    const std::wstring folder = GetInstalledConfigurationsFolder();
    std::error_code ec;
    std::vector<fs::path> files;
    // Errors end the listing quietly, so an unreadable folder gives empty lists.
    for (fs::directory_iterator it(pal::path::toNative(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::wstring name = pal::path::textOf(it->path().filename());
        // Keeps only regular .tws files whose names do not begin with a dot; the extension is
        // matched without letter case.
        if (it->is_regular_file(ec) && !name.starts_with(L".") &&
            pal::text::equalsNoCase(pal::path::textOf(it->path().extension()), L".tws"))
            files.push_back(it->path());
    }
    // Sorted by file name without letter case before both lists are filled, so names[i] and
    // paths[i] always belong together.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
        return pal::text::compareNoCase(pal::path::textOf(a.filename()), pal::path::textOf(b.filename())) < 0;
    });
    for (const fs::path& file : files) {
        // The shown name is the file name without its extension.
        names.push_back(pal::path::textOf(file.stem()));
        paths.push_back(pal::path::fromNative(file));
    }
}

std::unique_ptr<ILibrariesGroup> CreateLibrariesGroup(const wchar_t* name) {
    return std::make_unique<ILibrariesGroup>(name ? name : L"");
}

std::unique_ptr<ILibrary> CreateLibrary(const wchar_t* path) {
    auto library = std::make_unique<ILibrary>(path ? path : L"");
    // The name defaults to the folder's last component: "Libs\Pipes\" gives "Pipes".
    library->SetName(lastComponent(library->GetPath()));
    return library;
}

std::unique_ptr<ILibrary> CreateLibrary(const ILibrary& source) {
    // Copies the properties and the excluded-document list but not the parent. The copy is in no
    // group and gets a fresh identifier from ILibraryItem's constructor.
    auto library = std::make_unique<ILibrary>(source.GetPath());
    library->SetName(source.GetName());
    library->SetAuthor(source.GetAuthor());
    library->SetCompany(source.GetCompany());
    library->SetComment(source.GetComment());
    library->SetExcluded(source.IsExcluded());
    library->SetStandardElements(source.IsStandardElements());
    library->SetSymbolElements(source.IsSymbolElements());
    library->excludedDocuments_ = source.excludedDocuments_;
    return library;
}

ILibrariesGroup* FindLibrariesGroup(const IConfigurationsGroup& group, const Guid& id) {
    ILibrariesGroup* found = nullptr;
    // Stops at the first configuration that holds a match; the check inside the visitor keeps the
    // first match within that configuration.
    for (std::size_t i = 0; i < group.GetCount() && !found; ++i)
        forEachGroup(group.GetAt(i), [&](ILibrariesGroup* g) {
            if (!found && g->GetGuid() == id)
                found = g;
        });
    return found;
}

ILibrary* FindLibrary(const IConfigurationsGroup& group, const Guid& id) {
    ILibrary* found = nullptr;
    forEachLibrary(group, [&](ILibrary* library) {
        if (!found && library->GetGuid() == id)
            found = library;
    });
    return found;
}

ILibrary* FindLibraryByName(const ILibrariesGroup* group, const wchar_t* name) {
    if (!group || !name)
        return nullptr;
    // Names match without letter case; the first library in depth-first order wins.
    for (ILibrary* library : CollectAllLibraries(group))
        if (pal::text::equalsNoCase(library->GetName(), name))
            return library;
    return nullptr;
}

ILibrary* FindLibraryByName(const IConfigurationsGroup& group, const wchar_t* name) {
    for (std::size_t i = 0; i < group.GetCount(); ++i)
        if (ILibrary* library = FindLibraryByName(group.GetAt(i), name))
            return library;
    return nullptr;
}

std::vector<ILibrary*> CollectAllLibraries(const ILibrariesGroup* group) {
    std::vector<ILibrary*> libraries;
    if (group == nullptr)
        return libraries;
    // The const_cast only lets the visitor take the tree; collecting changes nothing.
    forEachGroup(const_cast<ILibrariesGroup*>(group), [&](ILibrariesGroup* g) {
        for (std::size_t i = 0; i < g->GetLibrariesCount(); ++i)
            libraries.push_back(g->GetLibrary(i));
    });
    return libraries;
}

std::vector<ILibrary*> CollectAllLibraries(const IConfigurationsGroup& group) {
    std::vector<ILibrary*> libraries;
    forEachLibrary(group, [&](ILibrary* library) { libraries.push_back(library); });
    return libraries;
}

std::vector<ILibrary*> CollectAllLibrariesByPath(const IConfigurationsGroup& group, const wchar_t* folder) {
    std::vector<ILibrary*> libraries;
    if (folder == nullptr || *folder == 0)
        return libraries;
    // Several libraries, even from different configurations, can share a folder, so all of them
    // are returned.
    forEachLibrary(group, [&](ILibrary* library) {
        const std::wstring own = GetLibraryAbsolutePath(library);
        if (!own.empty() && samePath(own, folder))
            libraries.push_back(library);
    });
    return libraries;
}

IConfiguration* GetConfiguration(const ILibrary* library) {
    // A library outside any group belongs to no configuration.
    return library && library->GetParent() ? library->GetParent()->GetConfiguration() : nullptr;
}

namespace {

// The folder that relative library folders lie in: the configuration file's, else the program's.
std::wstring baseFolderOf(const ILibrary* library) {
    const IConfiguration* configuration = GetConfiguration(library);
    // An unsaved configuration has an empty path, which also gives an empty folder here.
    return configuration ? folderOf(configuration->GetPath()) : std::wstring();
}

} // namespace

std::wstring GetLibraryAbsolutePath(const ILibrary* library) {
    if (!library || library->GetPath().empty())
        return {};
    std::wstring path = library->GetPath();
    // A relative path is resolved against the configuration file's folder, or the program's folder
    // when there is none: with "C:\cfg\a.tws" and "..\lib" the result is "C:\lib\".
    if (!pal::path::isAbsolute(path)) {
        const std::wstring base = baseFolderOf(library);
        path = base.empty() ? DVAppendProgramPath(path.c_str(), 0, false)
                            : base + (base.starts_with(L"/") ? L"/" : L"\\") + path;
    }
    path = collapse(path);
    // A drive path ends with the platform's separator, a native folder with its own.
    if (!isSeparator(path.back()))
        path += path.front() == L'/' ? L'/' : L'\\';
    return path;
}

std::wstring GetLibraryRelativePath(const ILibrary* library) {
    const std::wstring absolute = GetLibraryAbsolutePath(library);
    const std::wstring base = baseFolderOf(library);
    // Without an absolute base folder the absolute form is the only one returned.
    if (absolute.empty() || base.empty() || !pal::path::isAbsolute(base))
        return absolute;
    const auto target = components(withoutTrailingSeparators(absolute));
    const auto from = components(collapse(base));
    if (target.empty() || from.empty() || !pal::text::equalsNoCase(target[0], from[0]))
        return absolute; // another drive: no relative form
    // Counts the leading pieces both share. Each remaining base piece becomes "..", and the
    // target's remaining pieces follow: base "C:\cfg\x" and library "C:\lib\a\" give
    // "..\..\lib\a".
    std::size_t common = 0;
    while (common < target.size() && common < from.size() &&
           pal::text::equalsNoCase(target[common], from[common]))
        ++common;
    const wchar_t separator = absolute.front() == L'/' ? L'/' : L'\\';
    std::wstring relative;
    for (std::size_t i = common; i < from.size(); ++i)
        relative += std::wstring(L"..") + separator;
    for (std::size_t i = common; i < target.size(); ++i)
        relative += target[i] + separator;
    // The library folder is the base folder itself.
    if (relative.empty())
        return L".";
    // Drops the separator that the last piece added.
    relative.pop_back();
    return relative;
}

void ForEachLibraryDocument(ILibrary* library, const LibraryDocumentCallback& callback) {
    const std::wstring folder = GetLibraryAbsolutePath(library);
    // With no folder or no callback nothing is listed.
    if (folder.empty() || !callback)
        return;
    // Each name with its case folded once: a library of thousands of drawings would otherwise
    // fold both names again at every comparison of the sort.
    struct Listed {
        bool underscore;
        std::wstring folded;
        std::wstring name;
    };
    std::vector<Listed> names;
    std::error_code ec;
    // A listing error ends the scan with what was found so far; a file whose type cannot be read
    // is skipped.
    for (fs::directory_iterator it(pal::path::toNative(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code typeError;
        std::wstring name = pal::path::textOf(it->path().filename());
        if (!name.starts_with(L".") && it->is_regular_file(typeError) &&
            pal::text::equalsNoCase(pal::path::textOf(it->path().extension()), L".grb"))
            names.push_back({name.starts_with(L"_"), pal::text::toUpper(name), std::move(name)});
    }
    // Names beginning with "_" come first, as the browser lists them; then without letter case,
    // and names that differ only in it by their code units, so the order is always the same.
    std::sort(names.begin(), names.end(), [](const Listed& a, const Listed& b) {
        if (a.underscore != b.underscore)
            return a.underscore;
        if (const int order = a.folded.compare(b.folded); order != 0)
            return order < 0;
        return a.name < b.name;
    });
    // The callback gets the name, the library and the excluded flag; returning false stops the
    // walk.
    for (const Listed& listed : names)
        if (!callback(listed.name, library, library->IsDocumentExcluded(listed.name)))
            return;
}

// The file's folder must be a library folder itself, so files in a library's subfolders do not
// match. The first match in the global group wins.
ILibrary* GetLibraryForFullPath(const wchar_t* path, std::wstring* relativeName) {
    if (path == nullptr || *path == 0)
        return nullptr;
    const std::wstring full = path;
    const std::wstring folder = folderOf(full);
    ILibrary* found = nullptr;
    forEachLibrary(GlobalCfgGroup(), [&](ILibrary* library) {
        const std::wstring own = GetLibraryAbsolutePath(library);
        if (!found && !own.empty() && samePath(own, folder))
            found = library;
    });
    if (found && relativeName)
        *relativeName = full.substr(folder.size() + 1);
    return found;
}

std::wstring BuildLibraryItemPath(const ILibrary* library, const std::wstring& name) {
    const std::wstring folder = GetLibraryAbsolutePath(library);
    // The absolute folder already ends in a separator, so none is added.
    return folder.empty() ? std::wstring() : folder + name;
}

} // namespace DocumentsMenu

namespace dvkernel::detail {

// An empty folder restores the default below the program's folder.
void setInstalledConfigurationsFolder(const std::wstring& folder) {
    std::lock_guard lock(DocumentsMenu::installedMutex);
    DocumentsMenu::installedFolderOverride = folder;
}

} // namespace dvkernel::detail
