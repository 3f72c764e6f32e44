/*
 * Keeps named settings profiles in the registry under HKEY_CURRENT_USER, below the application key
 * and "Profiles\\<name>". Each profile has a data folder of the same name, which also holds a
 * Profile.<extension> file copying its keys. DravikProfileItem objects register themselves in a
 * shared list guarded by a recursive mutex, and each saves or loads its own category.
 * DravikProfileManager copies, renames, deletes, applies, imports and exports profiles. Where both
 * keys and folder change, the new folder is built in a staging folder, swapped in by rename and
 * only then are the keys rewritten; if the keys fail, the swap is undone. LoadProfiles turns
 * profile files that have no keys back into keys, and SaveState writes every profile's file from
 * its keys.
 */
#include "DravikKernel/ProfileManager.h"

#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/KernelServices.h"
#include "KernelState.h"
#include "RegistryTree.h"

#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/Trace.h"
#include "pal/atomic_file.h"
#include "pal/path.h"
#include "pal/registry.h"
#include "pal/text.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kDefaultApplicationKey = L"Software\\Dravik\\DRAVIK CAD 18.0";
constexpr const wchar_t* kProfilesSection = L"Profiles";
// The live settings. Copy with a null target writes here, IsValidProfileName refuses the name, and
// Delete, Rename and Import leave it alone.
constexpr const wchar_t* kDefaultProfile = L"Current";
// Subkey of each item's category holding its Name and Version values.
constexpr const wchar_t* kSummary = L"~Summary";

struct Profiles {
    // Recursive, so a thread already holding the lock may take it again.
    std::recursive_mutex mutex;
    std::wstring applicationKey = kDefaultApplicationKey;
    std::wstring currentName;
    // Not owned: items add themselves when constructed and remove themselves when destroyed.
    std::vector<DravikProfileItem*> items;
};

Profiles& profiles() {
    // Never destroyed, so items torn down late at exit can still lock it and unregister.
    static Profiles* p = new Profiles;
    return *p;
}

std::wstring orDefault(const wchar_t* name) {
    // A null or empty name means "Current".
    return name && *name ? std::wstring(name) : std::wstring(kDefaultProfile);
}

std::wstring absoluteSection(const std::wstring& section) {
    // Relative to HKEY_CURRENT_USER, e.g. "<application key>\\Profiles\\Work".
    return DravikProfileManager::GetApplicationKey() + L"\\" + section;
}

// The last component of a section path: the profile's name.
std::wstring lastComponent(const std::wstring& section) {
    // "Profiles\\Work" gives "Work"; a section without a backslash is returned whole.
    const std::size_t slash = section.find_last_of(L'\\');
    return slash == std::wstring::npos ? section : section.substr(slash + 1);
}

fs::path profilesFolder() {
    return pal::path::toNative(DVAppendProgramPath(kProfilesSection, 1, false));
}

fs::path profileFile(const std::wstring& profile) {
    // For profile "Work" and extension "dvenv" this is <profiles folder>/Work/Profile.dvenv.
    return profilesFolder() / pal::text::toUtf8(profile) /
           ("Profile." + pal::text::toUtf8(DravikProfileManager::GetProfileFileExtension()));
}

// The whole file is read in binary mode; nullopt only when it cannot be opened.
std::optional<std::string> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Keeps a profile's keys in its file; a profile without keys has nothing to keep.
bool keepOnDisk(const std::wstring& profile) {
    const auto tree = dvkernel::readRegistryTree(
        HKEY_CURRENT_USER, absoluteSection(DravikProfileManager::GetProfileSectionName(profile.c_str())));
    // A profile with no key returns true without touching the disk.
    if (!tree)
        return true;
    const fs::path file = profileFile(profile);
    std::error_code ec;
    // A folder that cannot be made surfaces as a failed write below.
    fs::create_directories(file.parent_path(), ec);
    // Most exits change no setting of a profile: its file is left as it is then.
    const pal::WriteOutcome outcome = pal::writeFileUnlessSame(file, dvkernel::formatProfileFile(*tree));
    if (!outcome)
        DVLog_Write(DVLogOptionalFailure, "Failed to keep the profile \"%s\": %s",
                    pal::text::toUtf8(profile).c_str(), outcome.message.c_str());
    // A failure is logged and returned; Delete and SaveState go on regardless.
    return outcome.ok;
}

// Whether two folders hold the same files, byte for byte, and nothing else.
bool sameFiles(const fs::path& one, const fs::path& other) {
    // Each non-directory entry under one is compared with the file at the same relative path under
    // other. The second walk then counts other's non-directories, so a file present only in other
    // also makes the folders differ. A folder that cannot be walked counts as different.
    std::error_code ec;
    std::size_t files = 0;
    for (auto it = fs::recursive_directory_iterator(one, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec)
            return false;
        if (it->is_directory(ec))
            continue;
        ++files;
        const auto mine = readFile(it->path());
        const auto theirs = readFile(other / it->path().lexically_relative(one));
        if (!mine || !theirs || *mine != *theirs)
            return false;
    }
    if (ec)
        return false;
    std::size_t otherFiles = 0;
    for (auto it = fs::recursive_directory_iterator(other, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        otherFiles += it->is_directory(ec) ? 0 : 1;
    return !ec && files == otherFiles;
}

bool copyFolder(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // A missing source counts as copied, since there is nothing to bring.
    if (!fs::exists(from, ec))
        return true;
    fs::create_directories(to, ec);
    // overwrite_existing replaces files already in the target; files found only in the target
    // stay.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    return !ec;
}

// A folder put together by copying keeps the source's permissions; it is the program's own and
// must stay removable.
void makeOwnerWritable(const fs::path& folder) {
    std::error_code ec;
    // Permissions are added, never taken away. The folder gets owner read, write and execute, each
    // entry owner read and write, and directories execute as well; the walk stops at the first
    // error.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(),
                        fs::perms::owner_read | fs::perms::owner_write |
                            (it->is_directory(ec) ? fs::perms::owner_exec : fs::perms::none),
                        fs::perm_options::add, ec);
}

// Removes every key equal to the given one ignoring case, so a category spelled differently in
// source and target is not kept twice.
template <typename Map> void eraseNoCase(Map& map, const std::wstring& key) {
    for (auto it = map.begin(); it != map.end();)
        it = pal::text::equalsNoCase(it->first, key) ? map.erase(it) : std::next(it);
}

// Beside the profiles' folder, so that nothing put together there is ever taken for a profile.
fs::path stagingFolder() {
    return profilesFolder().parent_path() / "Profiles.staging";
}

// A profile's data folder as it will be: a copy of the present one, changed at leisure, that
// takes the present one's place in one rename.
class StagedFolder {
public:
    // The target is the live folder, "new-<name>" the copy being built, and "old-<name>" where the
    // live folder waits during a swap.
    explicit StagedFolder(const std::wstring& profile)
        : target_(profilesFolder() / pal::text::toUtf8(profile)),
          path_(stagingFolder() / ("new-" + pal::text::toUtf8(profile))),
          old_(stagingFolder() / ("old-" + pal::text::toUtf8(profile))) {}
    // After a successful swap path_ no longer exists and old_ holds the replaced folder, which is
    // dropped here. After restore, old_ has been moved back. After an early failure, the leftovers
    // go.
    ~StagedFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
        fs::remove_all(old_, ec);
    }
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;

    // Leftovers from an earlier run are cleared, then the live folder is copied in. A profile
    // without a folder stages an empty one.
    bool prepare() {
        std::error_code ec;
        fs::remove_all(path_, ec);
        if (!ec)
            fs::remove_all(old_, ec);
        if (!ec)
            fs::create_directories(profilesFolder(), ec);
        if (!ec)
            fs::create_directories(path_, ec);
        const bool copied = !ec && copyFolder(target_, path_);
        // Run even when the copy failed, so the destructor can remove what was copied.
        makeOwnerWritable(path_);
        if (!copied) {
            DVLog_Write(DVLogOptionalFailure, "Cannot stage the profile folder \"%s\": %s",
                        target_.string().c_str(), ec ? ec.message().c_str() : "copy failed");
            return false;
        }
        return true;
    }
    const fs::path& path() const { return path_; }

    // The staged folder in the target's place; the old one kept aside until Drop or Restore.
    bool swapIn() {
        std::error_code ec;
        // had_ records whether a live folder existed, so restore knows whether there is one to
        // bring back.
        had_ = fs::exists(target_, ec);
        if (had_)
            fs::rename(target_, old_, ec);
        if (!ec)
            fs::rename(path_, target_, ec);
        // If the second rename fails, the old folder is moved back, provided nothing took the
        // target's place.
        if (ec) {
            std::error_code back;
            if (had_ && !fs::exists(target_, back))
                fs::rename(old_, target_, back);
            return false;
        }
        return true;
    }
    // Only meaningful after a successful swapIn: the swapped-in folder is removed and, if there
    // was one, the old folder returns.
    void restore() {
        std::error_code ec;
        fs::remove_all(target_, ec);
        if (had_)
            fs::rename(old_, target_, ec);
    }

private:
    fs::path target_, path_, old_;
    bool had_ = false;
};

// The profile's keys and folder replaced by the ones put together, both or neither.
bool replaceProfile(const std::wstring& profile, const dvkernel::RegistryTree& tree, StagedFolder& staged) {
    // The file is written inside the staged folder, so the file and the folder arrive together in
    // the one rename.
    const pal::WriteOutcome kept = pal::writeFileAtomically(
        staged.path() / ("Profile." + pal::text::toUtf8(DravikProfileManager::GetProfileFileExtension())),
        dvkernel::formatProfileFile(tree));
    // A failure here comes before any key changed; the staged folder is left for the destructor.
    if (!kept || !staged.swapIn())
        return false;
    const std::wstring key = absoluteSection(DravikProfileManager::GetProfileSectionName(profile.c_str()));
    // The present keys are kept so they can be written back if the new ones fail.
    const auto before = dvkernel::readRegistryTree(HKEY_CURRENT_USER, key);
    // Deleting a tree is all or nothing: a key that will not go leaves the old keys whole.
    if (before && !dvkernel::deleteRegistryTree(HKEY_CURRENT_USER, key)) {
        staged.restore();
        return false;
    }
    // The partly written keys are removed, the old tree rewritten and the old folder restored; the
    // results of these undo steps are not checked.
    if (!dvkernel::writeRegistryTree(HKEY_CURRENT_USER, key, tree)) {
        dvkernel::deleteRegistryTree(HKEY_CURRENT_USER, key);
        if (before)
            dvkernel::writeRegistryTree(HKEY_CURRENT_USER, key, *before);
        staged.restore();
        return false;
    }
    return true;
}

} // namespace

namespace dvkernel {
// For the kernel's reset (detail/control.h): the items belong to their owners and stay.
void resetProfiles() {
    // The application key goes back to its default and the current name is emptied; registered
    // items are not touched.
    std::lock_guard lock(profiles().mutex);
    profiles().applicationKey = kDefaultApplicationKey;
    profiles().currentName.clear();
}
} // namespace dvkernel

// ---- DravikProfileItem --------------------------------------------------------------------

DravikProfileItem::DravikProfileItem(const wchar_t* sectionName, const wchar_t* name)
    : m_section(sectionName ? sectionName : L""), m_name(name ? name : m_section.c_str()) {
    // A null name makes the item's name its section; a null section is empty.
    std::lock_guard lock(profiles().mutex);
    profiles().items.push_back(this);
}

DravikProfileItem::~DravikProfileItem() {
    std::lock_guard lock(profiles().mutex);
    auto& items = profiles().items;
    // Removes every occurrence of this pointer, so a later walk of the list never reaches a
    // destroyed item.
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
}

std::wstring DravikProfileItem::GetCurrentSection() const {
    // The item's section is placed under the profile section that GetProfileSectionName gives
    // without a name.
    return DravikProfileManager::GetProfileSectionName() + L"\\" + m_section;
}

// Only the key and the summary version are checked. NotFound when the category key is missing,
// Loaded when no DWORD Version exists, and VersionNote when the version falls outside the
// supported range. For example, a stored 2 against a range of 3 to 3 gives VersionNote.
int DravikProfileItem::LoadState() {
    const std::wstring key = absoluteSection(GetCurrentSection());
    if (!dvkernel::registryKeyExists(HKEY_CURRENT_USER, key))
        return NotFound;
    DWORD version = 0, size = sizeof version;
    if (RegGetValueW(HKEY_CURRENT_USER, (key + L"\\" + kSummary).c_str(), L"Version", RRF_RT_REG_DWORD,
                     nullptr, &version, &size) != ERROR_SUCCESS)
        return Loaded; // a category written before versions were kept
    unsigned lowest = 0, highest = 0;
    GetSupportedVersionRange(lowest, highest);
    return version < lowest || version > highest ? VersionNote : Loaded;
}

int DravikProfileItem::SaveState() {
    dvkernel::RegistryTree summary;
    // The appended terminator puts the REG_SZ's final zero into the bytes, (length + 1) *
    // sizeof(wchar_t) in all.
    const std::wstring wide = m_name + L'\0';
    summary.values[L"Name"] = {REG_SZ,
                               std::vector<BYTE>(reinterpret_cast<const BYTE*>(wide.c_str()),
                                                 reinterpret_cast<const BYTE*>(wide.c_str() + wide.size()))};
    const DWORD version = GetVersion();
    // The DWORD's bytes are stored in memory order, which is the layout REG_DWORD reads back on
    // Windows.
    summary.values[L"Version"] = {REG_DWORD, std::vector<BYTE>(reinterpret_cast<const BYTE*>(&version),
                                                               reinterpret_cast<const BYTE*>(&version + 1))};
    // Only the summary subkey is written; 0 means success and 1 failure.
    return dvkernel::writeRegistryTree(HKEY_CURRENT_USER,
                                       absoluteSection(GetCurrentSection()) + L"\\" + kSummary, summary)
               ? 0
               : 1;
}

// By default an item has no state data to list.
void DravikProfileItem::GetStateData(unsigned, std::vector<std::wstring>&) const {}

void DravikProfileItem::GetSupportedVersionRange(unsigned& lowest, unsigned& highest) const {
    // By default only the present version is accepted.
    lowest = highest = GetVersion();
}

// ---- DravikProfileManager -----------------------------------------------------------------

void DravikProfileManager::SetApplicationKey(const wchar_t* key) {
    std::lock_guard lock(profiles().mutex);
    // A null or empty key brings back the default.
    profiles().applicationKey = key && *key ? key : kDefaultApplicationKey;
}

std::wstring DravikProfileManager::GetApplicationKey() {
    std::lock_guard lock(profiles().mutex);
    return profiles().applicationKey;
}

std::wstring DravikProfileManager::GetProfilesSectionName() {
    return kProfilesSection;
}

std::wstring DravikProfileManager::GetDefaultProfileName() {
    return kDefaultProfile;
}

std::wstring DravikProfileManager::GetProfileSectionName(const wchar_t* profileName) {
    // "Work" gives "Profiles\\Work", null gives "Profiles\\Current".
    return std::wstring(kProfilesSection) + L"\\" + orDefault(profileName);
}

std::wstring DravikProfileManager::GetProfileFileExtension() {
    // The server application's extension when a proxy exists, otherwise "dvenv".
    if (DravikServerAppProxy* proxy = DravikServerAppProxy::Instance())
        return proxy->GetProfileFileExtension();
    return L"dvenv";
}

// "C:/in/Work.v2.dvenv" gives "Work.v2"; ".dvenv" stays whole because its dot is first. Names are
// cut to 259 characters, although IsValidProfileName later refuses anything over 128.
std::wstring DravikProfileManager::GetProfileName(const wchar_t* filePath) {
    const std::wstring path = filePath ? filePath : L"";
    const std::size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    if (const std::size_t dot = name.find_last_of(L'.'); dot != std::wstring::npos && dot > 0)
        name.resize(dot);
    if (name.size() > 259)
        name.resize(259);
    return name;
}

bool DravikProfileManager::IsValidProfileName(const wchar_t* profileName) {
    const std::wstring name = profileName ? profileName : L"";
    // Refuses empty names, names over 128 characters, "." and "..", "Current" in any case, and any
    // control character, DEL or slash.
    if (name.empty() || name.size() > 128 || name == L"." || name == L".." ||
        pal::text::equalsNoCase(name, kDefaultProfile))
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](wchar_t c) { return c < 32 || c == L'\\' || c == L'/' || c == 127; });
}

bool DravikProfileManager::ProfileExists(const wchar_t* profileName) {
    // Only the registry key decides; the data folder is not consulted.
    return dvkernel::registryKeyExists(HKEY_CURRENT_USER,
                                       absoluteSection(GetProfileSectionName(profileName)));
}

void DravikProfileManager::GetProfiles(std::vector<std::wstring>& names, bool storedOnly) {
    names.clear();
    // With storedOnly the live "Current" profile is left out; names come as the registry stores
    // them.
    for (std::wstring& name : dvkernel::registrySubKeys(HKEY_CURRENT_USER, absoluteSection(kProfilesSection)))
        if (!storedOnly || !pal::text::equalsNoCase(name, kDefaultProfile))
            names.push_back(std::move(name));
}

std::wstring DravikProfileManager::GetProfileSectionAppDataPath(const wchar_t* profileSection,
                                                                const wchar_t* category,
                                                                bool trailingSeparator, bool create) {
    // The path is built from the profiles folder, the section's last component and the category.
    // For example, "Profiles\\Work" with "Grid" gives <profiles folder>\\Work\\Grid.
    std::wstring path = DVAppendProgramPath(kProfilesSection, 1, false);
    // A drive path goes on with the platform's separator, a native folder with its own.
    const std::wstring separator = !path.empty() && path.front() == L'/' ? L"/" : L"\\";
    if (profileSection && *profileSection)
        path += separator + lastComponent(profileSection);
    if (category && *category)
        path += separator + std::wstring(category);
    const fs::path folder = pal::path::toNative(path);
    std::error_code ec;
    if (create)
        fs::create_directories(folder, ec);
    // An empty string when the folder does not exist, even after create was asked for.
    if (!fs::is_directory(folder, ec))
        return {};
    if (trailingSeparator)
        path += separator;
    return path;
}

std::wstring DravikProfileManager::GetCurrentProfileName() {
    std::lock_guard lock(profiles().mutex);
    // Whatever was last set, empty until then; it is not checked against the registry.
    return profiles().currentName;
}

void DravikProfileManager::SetCurrentProfileName(const wchar_t* name) {
    std::lock_guard lock(profiles().mutex);
    profiles().currentName = name ? name : L"";
}

bool DravikProfileManager::Copy(const wchar_t* source, const wchar_t* target) {
    // An empty category list copies the whole profile.
    return Copy(source, target, {});
}

bool DravikProfileManager::Copy(const wchar_t* source, const wchar_t* target,
                                const std::vector<std::wstring>& categories) {
    const std::wstring from = orDefault(source), to = orDefault(target);
    // The same name ignoring case is a successful no-op.
    if (pal::text::equalsNoCase(from, to))
        return true;
    // The target must be "Current" or a valid stored name.
    if (!pal::text::equalsNoCase(to, kDefaultProfile) && !IsValidProfileName(to.c_str()))
        return false;
    const auto tree =
        dvkernel::readRegistryTree(HKEY_CURRENT_USER, absoluteSection(GetProfileSectionName(from.c_str())));
    if (!tree) {
        DVLog_Write(DVLogOptionalFailure, "Cannot copy the profile \"%s\": it does not exist",
                    pal::text::toUtf8(from).c_str());
        return false;
    }
    const bool whole = categories.empty();
    const auto wanted = [&](const std::wstring& category) {
        return whole || std::any_of(categories.begin(), categories.end(), [&](const std::wstring& name) {
                   return pal::text::equalsNoCase(name, category);
               });
    };
    // The target as it will be, put together in memory and beside its folder first.
    const std::wstring targetKey = absoluteSection(GetProfileSectionName(to.c_str()));
    const std::optional<dvkernel::RegistryTree> present =
        dvkernel::readRegistryTree(HKEY_CURRENT_USER, targetKey);
    // The result starts from the target's present keys, so categories not being copied stay as
    // they are.
    dvkernel::RegistryTree result = present.value_or(dvkernel::RegistryTree{});
    std::vector<std::string> copied;
    for (const auto& [category, content] : tree->keys) {
        if (!wanted(category))
            continue;
        // Each wanted category replaces the target's one whole. For example, with {"Grid"} only
        // the Grid key changes, the target's own values stay and only the Grid folder is brought
        // over.
        eraseNoCase(result.keys, category);
        result.keys[category] = content;
        copied.push_back(pal::text::toUtf8(category));
    }
    // Values at the profile's top level are copied only in a whole copy.
    if (whole)
        for (const auto& [name, value] : tree->values)
            result.values[name] = value;
    // A target that holds every value it would be given already, and its file those values, with
    // no data folder to bring, is left as it is: staging its folder, swapping it in and writing
    // its keys again cost a dozen syncs to the disk for nothing (a profile applied twice, or
    // applied over the settings it was made from).
    const auto bringsFolders = [&] {
        // True when a copied category has a source folder whose files differ from the target's
        // folder of that category.
        return std::any_of(copied.begin(), copied.end(), [&](const std::string& category) {
            std::error_code ec;
            const fs::path source = profilesFolder() / pal::text::toUtf8(from) / category;
            return fs::exists(source, ec) &&
                   !sameFiles(source, profilesFolder() / pal::text::toUtf8(to) / category);
        });
    };
    // The early return needs an existing target, an unchanged tree, no folder to bring, and a file
    // already holding the formatted result.
    if (present && result == *present && !bringsFolders())
        if (const auto kept = readFile(profileFile(to)); kept && *kept == dvkernel::formatProfileFile(result))
            return true;
    // Staged from the target's present folder, so the target's data in categories not copied
    // survives.
    StagedFolder staged(to);
    if (!staged.prepare())
        return false;
    for (const std::string& category : copied) {
        std::error_code ec;
        const fs::path sourceFolder = profilesFolder() / pal::text::toUtf8(from) / category;
        // A copied category with no source folder keeps the target's folder, although its keys are
        // replaced.
        if (!fs::exists(sourceFolder, ec))
            continue;
        fs::remove_all(staged.path() / category, ec);
        const bool copiedCategory = !ec && copyFolder(sourceFolder, staged.path() / category);
        // Permissions are fixed even after a failed copy, so the staging destructor can remove it.
        makeOwnerWritable(staged.path());
        if (!copiedCategory)
            return false;
    }
    return replaceProfile(to, result, staged);
}

bool DravikProfileManager::Rename(const wchar_t* oldName, const wchar_t* newName) {
    const std::wstring from = oldName ? oldName : L"", to = newName ? newName : L"";
    // The old name must be non-empty and not "Current"; the new one must be valid.
    if (!IsValidProfileName(to.c_str()) || pal::text::equalsNoCase(from, kDefaultProfile) || from.empty())
        return false;
    std::vector<std::wstring> names;
    GetProfiles(names, false);
    // The new name must not match any existing profile ignoring case, the one being renamed
    // included.
    for (const std::wstring& name : names)
        if (pal::text::equalsNoCase(name, to))
            return false;
    std::error_code ec;
    const fs::path oldFolder = profilesFolder() / pal::text::toUtf8(from);
    const fs::path newFolder = profilesFolder() / pal::text::toUtf8(to);
    // A folder can exist without a key, so the clash is checked on disk as well.
    if (fs::exists(newFolder, ec)) {
        DVLog_Write(DVLogOptionalFailure, "Cannot rename a profile to \"%s\": a folder of that name exists",
                    pal::text::toUtf8(to).c_str());
        return false;
    }
    const std::wstring oldKey = absoluteSection(GetProfileSectionName(from.c_str()));
    const std::wstring newKey = absoluteSection(GetProfileSectionName(to.c_str()));
    const auto tree = dvkernel::readRegistryTree(HKEY_CURRENT_USER, oldKey);
    // A profile without keys cannot be renamed.
    if (!tree)
        return false;
    // The new key is written before the old one goes; if either step fails, the old key is left as
    // the only one.
    if (!dvkernel::writeRegistryTree(HKEY_CURRENT_USER, newKey, *tree)) {
        dvkernel::deleteRegistryTree(HKEY_CURRENT_USER, newKey);
        return false;
    }
    if (!dvkernel::deleteRegistryTree(HKEY_CURRENT_USER, oldKey)) {
        dvkernel::deleteRegistryTree(HKEY_CURRENT_USER, newKey);
        return false;
    }
    // The folder moves last; a profile without a folder needs no move.
    if (fs::exists(oldFolder, ec)) {
        fs::rename(oldFolder, newFolder, ec);
        if (ec) {
            // Key, folder and name agree again: the key goes back where its folder stayed.
            dvkernel::writeRegistryTree(HKEY_CURRENT_USER, oldKey, *tree);
            dvkernel::deleteRegistryTree(HKEY_CURRENT_USER, newKey);
            DVLog_Write(DVLogOptionalFailure, "Cannot move the folder of the profile \"%s\": %s",
                        pal::text::toUtf8(from).c_str(), ec.message().c_str());
            return false;
        }
    }
    return true;
}

bool DravikProfileManager::Delete(const wchar_t* profileName, const wchar_t* category) {
    const std::wstring name = profileName ? profileName : L"";
    // "Current" cannot be deleted, nor can a profile without keys.
    if (name.empty() || pal::text::equalsNoCase(name, kDefaultProfile) || !ProfileExists(name.c_str()))
        return false;
    std::wstring key = absoluteSection(GetProfileSectionName(name.c_str()));
    fs::path folder = profilesFolder() / pal::text::toUtf8(name);
    const bool oneCategory = category != nullptr && *category != 0;
    // With a category only that subkey and its subfolder go, e.g. "Profiles\\Work\\Grid" and
    // <profiles folder>/Work/Grid.
    if (oneCategory) {
        key += L"\\" + std::wstring(category);
        folder /= pal::text::toUtf8(category);
    }
    // The folder is set aside first, so that a key that will not go can have it back.
    std::error_code ec;
    // One aside path per profile, emptied first so the rename has somewhere free to go.
    const fs::path aside = stagingFolder() / ("deleted-" + pal::text::toUtf8(name));
    fs::remove_all(aside, ec);
    const bool hadFolder = fs::exists(folder, ec);
    if (hadFolder) {
        fs::create_directories(aside.parent_path(), ec);
        fs::rename(folder, aside, ec);
        if (ec)
            return false;
    }
    // If the keys will not go, the folder is renamed back and nothing is lost.
    if (!dvkernel::deleteRegistryTree(HKEY_CURRENT_USER, key)) {
        if (hadFolder)
            fs::rename(aside, folder, ec);
        return false;
    }
    // The folder is removed for good only after its keys are gone.
    makeOwnerWritable(aside);
    fs::remove_all(aside, ec);
    // The profile's file is rewritten without the deleted category; after a whole deletion, the
    // file left with its folder.
    if (oneCategory)
        keepOnDisk(name);
    return true;
}

bool DravikProfileManager::Apply(const wchar_t* profileName) {
    // The named profile is copied over "Current" before anything reloads.
    if (!profileName || !*profileName || !ProfileExists(profileName) || !Copy(profileName, nullptr))
        return false;
    SetCurrentProfileName(profileName);
    // Every item reloads from the new live settings; load results are ignored and the walk always
    // goes on.
    ForEachItem([](DravikProfileItem& item) {
        item.LoadState();
        return true;
    });
    if (DravikServerAppProxy* proxy = DravikServerAppProxy::Instance())
        proxy->LoadState();
    return true;
}

long DravikProfileManager::Import(const wchar_t* filePath, bool overwrite) {
    const std::wstring path = filePath ? filePath : L"";
    const fs::path file = pal::path::toNative(path);
    // The profile is named after the file, e.g. "D:/in/Work.dvenv" imports as "Work"; the checks
    // below decide which error code comes back.
    const std::wstring name = GetProfileName(path.c_str());
    std::error_code ec;
    if (name.empty() || !fs::is_regular_file(file, ec))
        return kFileNotFound;
    if (pal::text::equalsNoCase(name, kDefaultProfile))
        return kAccessDenied; // the live settings are never a stored profile
    if (!IsValidProfileName(name.c_str()))
        return kInvalidName;
    // A file whose size cannot be read counts as too large.
    if (const auto size = fs::file_size(file, ec); ec || size > kLargestProfileFile) {
        DVLog_Write(DVLogOptionalFailure, "The profile file \"%s\" is too large",
                    pal::text::toUtf8(path).c_str());
        return kInvalidHeader;
    }
    // An existing profile is replaced only when overwrite is set.
    if (ProfileExists(name.c_str()) && !overwrite)
        return kAlreadyExists;
    const auto bytes = readFile(file);
    if (!bytes)
        return kAccessDenied;
    const auto tree = dvkernel::parseProfileFile(*bytes);
    if (!tree) {
        DVLog_Write(DVLogOptionalFailure, "The profile file \"%s\" is damaged",
                    pal::text::toUtf8(path).c_str());
        return kInvalidHeader;
    }
    // The staged folder starts as a copy of any present folder, so an overwritten profile keeps
    // its data folders and gets the imported keys and file.
    StagedFolder staged(name);
    if (!staged.prepare() || !replaceProfile(name, *tree, staged))
        return kAccessDenied;
    return kImported;
}

bool DravikProfileManager::Export(const wchar_t* profileName, const wchar_t* filePath) {
    // A null name exports "Current".
    const std::wstring key = absoluteSection(GetProfileSectionName(profileName));
    HKEY open = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &open) != ERROR_SUCCESS)
        return false;
    const bool written = SaveRegistryKey(open, profileName, filePath);
    RegCloseKey(open);
    return written;
}

bool DravikProfileManager::SaveRegistryKey(HKEY key, const wchar_t* profileName, const wchar_t* filePath) {
    // The empty subkey makes readRegistryTree read the opened key itself and all below it.
    const auto tree = key != nullptr ? dvkernel::readRegistryTree(key, L"") : std::nullopt;
    if (!tree || !filePath || !*filePath)
        return false;
    const pal::WriteOutcome outcome =
        pal::writeFileAtomically(pal::path::toNative(filePath), dvkernel::formatProfileFile(*tree));
    if (!outcome)
        DVLog_Write(DVLogOptionalFailure, "Cannot write the profile \"%s\" to \"%s\": %s",
                    pal::text::toUtf8(orDefault(profileName)).c_str(), pal::text::toUtf8(filePath).c_str(),
                    outcome.message.c_str());
    return outcome.ok;
}

void DravikProfileManager::SaveState() {
    // Every item's settings in one registry transaction: one sync of the disk, not one a value.
    pal::reg::Batch batch;
    // Items save first, then the server application, then every profile's file is written again
    // from its keys.
    ForEachItem([](DravikProfileItem& item) {
        item.SaveState();
        return true;
    });
    if (DravikServerAppProxy* proxy = DravikServerAppProxy::Instance())
        proxy->SaveState();
    std::vector<std::wstring> names;
    GetProfiles(names, false);
    for (const std::wstring& name : names)
        keepOnDisk(name);
    dvtrace::record(dvkernel::kTraceName, "DravikProfileManager::SaveState");
}

// Returns false as soon as a visit does, leaving the rest unvisited.
bool DravikProfileManager::ForEachItem(const std::function<bool(DravikProfileItem&)>& visit) {
    // A visit may register or unregister items: walk a copy, skipping the ones gone meanwhile.
    std::vector<DravikProfileItem*> items;
    {
        std::lock_guard lock(profiles().mutex);
        // Items registered after this copy is taken are not visited in this walk.
        items = profiles().items;
    }
    for (DravikProfileItem* item : items) {
        {
            // The lock is held only for the lookup, never during the visit, so a visit may
            // register or unregister items itself.
            std::lock_guard lock(profiles().mutex);
            const auto& live = profiles().items;
            if (std::find(live.begin(), live.end(), item) == live.end())
                continue;
        }
        if (!visit(*item))
            return false;
    }
    return true;
}

void DravikProfileManager::LoadProfiles() {
    std::error_code ec;
    // A missing profiles folder sets ec and the loop does not run.
    for (const auto& entry : fs::directory_iterator(profilesFolder(), ec)) {
        if (!entry.is_directory(ec))
            continue;
        const std::wstring name = pal::path::fromNative(entry.path().filename());
        const fs::path file = profileFile(name);
        // Keys already in the registry win over the file; only profiles with a folder and a file
        // but no key are rebuilt.
        if (ProfileExists(name.c_str()) || !fs::is_regular_file(file, ec))
            continue;
        const std::wstring key = absoluteSection(GetProfileSectionName(name.c_str()));
        const auto bytes = readFile(file);
        const auto tree = bytes ? dvkernel::parseProfileFile(*bytes) : std::nullopt;
        if (tree) {
            dvkernel::writeRegistryTree(HKEY_CURRENT_USER, key, *tree);
            continue;
        }
        // The damaged file is set aside and the profile is created empty, so it still appears
        // among the profiles.
        const fs::path aside = pal::setAsideBadFile(file);
        DVLog_Write(DVLogOptionalFailure,
                    "The profile file \"%s\" is damaged; the profile starts from defaults (kept as \"%s\")",
                    file.string().c_str(), aside.string().c_str());
        dvkernel::writeRegistryTree(HKEY_CURRENT_USER, key, {});
    }
}
