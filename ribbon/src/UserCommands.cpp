// The collection of user commands: its order, ids, the registry layout of the settings profile and
// the body of command files.
#include "ribbon/UserCommands.h"
#include "ribbon/UserCommandFile.h"

#include "UserCommandValues.h"

#include "Compression/Streams.h"
#include "DravikKernel/KernelHelpers.h"
#include "DravikKernel/KernelServices.h"
#include "win/system/registry.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr UINT kDisplayNameId = 41693;
constexpr const wchar_t* kSection = L"UserCommands";

// Falls back to the section name when the string id loads empty, so the profile item always gets a
// display name.
std::wstring displayName() {
    const std::wstring name = DVLoadString(kDisplayNameId);
    return name.empty() ? std::wstring(kSection) : name;
}

// An open registry key, closed when it goes.
class Key {
public:
    Key() = default;
    // Closes only a key that was opened or created. Copying is deleted, so each handle is closed
    // by exactly one Key.
    ~Key() {
        if (key_ != nullptr)
            RegCloseKey(key_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    bool Open(HKEY parent, const std::wstring& path, REGSAM access) {
        return RegOpenKeyExW(parent, path.c_str(), 0, access, &key_) == ERROR_SUCCESS;
    }
    // RegCreateKeyExW opens the key when it exists and makes it otherwise, so saving works on a
    // first run, while Open fails on a missing key.
    bool Create(HKEY parent, const std::wstring& path, REGSAM access) {
        return RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                               &key_, nullptr) == ERROR_SUCCESS;
    }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// Section keys lie under the application key. The callers place them in HKEY_CURRENT_USER.
std::wstring sectionPath(const std::wstring& section) {
    return DravikProfileManager::GetApplicationKey() + L"\\" + section;
}

// Index 0 gives "Command0"; the loader and the saver both number keys this way from zero.
std::wstring commandKeyName(unsigned index) {
    wchar_t name[32];
    std::swprintf(name, std::size(name), L"Command%u", index);
    return name;
}

} // namespace

CDVUserCommands::CDVUserCommands() : DravikProfileItem(kSection, displayName().c_str()) {}

CDVUserCommands::~CDVUserCommands() = default;

// Splitting the key by 127773 keeps each product below 2^31, and adding 2147483647 brings a
// negative result back into range. For id 1 the hash is 16807, giving bucket 16807 % kBuckets.
unsigned CDVUserCommands::BucketOf(UINT id) {
    // The Park-Miller step of the stored profiles' hash; keeps their order stable.
    const std::int64_t key = id;
    std::int64_t hash = 16807 * (key % 127773) - 2836 * (key / 127773);
    if (hash < 0)
        hash += 2147483647;
    return static_cast<unsigned>(hash % kBuckets);
}

// Only the id's own bucket is searched.
CDVUserCommand* CDVUserCommands::Find(UINT id) const {
    for (const Entry& entry : m_buckets[BucketOf(id)])
        if (entry.id == id)
            return entry.command.get();
    return nullptr;
}

// An id already present has its command replaced in place. A new id goes to the front of its
// bucket, so within a bucket the newest entry comes first in GetCommands and in the saved order.
void CDVUserCommands::Store(UINT id, std::unique_ptr<CDVUserCommand> command) {
    auto& bucket = m_buckets[BucketOf(id)];
    for (Entry& entry : bucket)
        if (entry.id == id) {
            entry.command = std::move(command);
            return;
        }
    bucket.insert(bucket.begin(), Entry{id, std::move(command)});
}

// Starts at the wanted id when it lies in the user-command range, else at the first id, and walks
// upward to the first free one. It never wraps, so 0 means no free id at or above the start even
// when lower ids are free.
UINT CDVUserCommands::FreeId(UINT wanted) const {
    UINT id =
        wanted >= CM_USER_COMMAND_FIRST && wanted <= CM_USER_COMMAND_LAST ? wanted : CM_USER_COMMAND_FIRST;
    while (Find(id) != nullptr)
        if (++id > CM_USER_COMMAND_LAST)
            return 0;
    return id;
}

// The command is moved out only on success. On a null command or a full range it stays with the
// caller and 0 comes back. `added` is taken before the move because the bucket owns the object
// afterwards.
UINT CDVUserCommands::AddUserCommand(std::unique_ptr<CDVUserCommand>& command) {
    if (!command)
        return 0;
    const UINT id = FreeId(command->id);
    if (id == 0)
        return 0;
    command->id = id;
    CDVUserCommand& added = *command;
    Store(id, std::move(command));
    UpdateUserCommandIcon(added);
    return id;
}

bool CDVUserCommands::Remove(UINT id) {
    auto& bucket = m_buckets[BucketOf(id)];
    const auto found =
        std::find_if(bucket.begin(), bucket.end(), [id](const Entry& e) { return e.id == id; });
    if (found == bucket.end())
        return false;
    bucket.erase(found);
    return true;
}

void CDVUserCommands::RemoveAll() {
    for (auto& bucket : m_buckets)
        bucket.clear();
}

std::size_t CDVUserCommands::GetCount() const {
    std::size_t count = 0;
    for (const auto& bucket : m_buckets)
        count += bucket.size();
    return count;
}

// The order is bucket by bucket, front to back within each, which is the same order
// SaveUserCommands writes.
CDVUserCommands::CommandList CDVUserCommands::GetCommands() const {
    CommandList list;
    list.reserve(GetCount());
    for (const auto& bucket : m_buckets)
        for (const Entry& entry : bucket)
            list.emplace_back(entry.id, entry.command);
    return list;
}

// Compares the stored Path exactly, library form or not, and returns the first match in bucket
// order.
CDVFragmentUserCommand* CDVUserCommands::FindFragment(const std::wstring& path) const {
    for (const auto& bucket : m_buckets)
        for (const Entry& entry : bucket)
            if (entry.command->GetType() == CDVUserCommand::kFragment)
                if (auto* fragment = static_cast<CDVFragmentUserCommand*>(entry.command.get());
                    fragment->Path == path)
                    return fragment;
    return nullptr;
}

bool CDVUserCommands::LoadUserCommands(const std::wstring& section) {
    // When the section key is missing, the function returns false and the commands in memory stay
    // as they are.
    Key root;
    if (!root.Open(HKEY_CURRENT_USER, sectionPath(section), KEY_READ))
        return false;
    DWORD stored = 0;
    dvusercmd::ReadDword(root.get(), L"Count", stored);
    // No more commands than the id range holds can ever have been saved.
    const int count = Dravik::BoundedStoredCount(stored, CM_USER_COMMAND_LAST - CM_USER_COMMAND_FIRST + 1,
                                                 section + L"\\Count");
    // Commands are gathered first and replace the collection only afterwards. An index whose key,
    // Type value or kind is missing is skipped and the next index is tried.
    std::vector<std::unique_ptr<CDVUserCommand>> loaded;
    for (int index = 0; index < count; ++index) {
        Key key;
        DWORD type = 0;
        if (!key.Open(root.get(), commandKeyName(static_cast<unsigned>(index)), KEY_READ) ||
            !dvusercmd::ReadDword(key.get(), L"Type", type))
            continue;
        std::unique_ptr<CDVUserCommand> command = CreateUserCommand(static_cast<int>(type));
        if (!command)
            continue;
        command->LoadFromRegistry(key.get());
        loaded.push_back(std::move(command));
    }
    // A stored id is only a wish: one outside the range or already taken moves to the first free
    // id, so no command ever hides another.
    RemoveAll();
    for (auto& command : loaded)
        AddUserCommand(command);
    return true;
}

void CDVUserCommands::SaveUserCommands(const std::wstring& section) const {
    Key root;
    if (!root.Create(HKEY_CURRENT_USER, sectionPath(section), KEY_WRITE))
        return;
    DWORD written = 0;
    for (const auto& bucket : m_buckets)
        for (const Entry& entry : bucket) {
            Key key;
            if (!key.Create(root.get(), commandKeyName(written), KEY_WRITE))
                continue;
            dvusercmd::WriteDword(key.get(), L"Type", static_cast<DWORD>(entry.command->GetType()));
            entry.command->SaveToRegistry(key.get());
            ++written;
        }
    // Count is the number actually written, so keys are numbered without gaps even when one fails
    // to open. Keys from an earlier save numbered at or above Count stay in place but are never
    // read.
    dvusercmd::WriteDword(root.get(), L"Count", written);
}

// VersionNote passes through untouched. A loaded profile reads its current section and any other
// result tries the default section; the result becomes Loaded whenever the command keys opened,
// otherwise the base result stands.
int CDVUserCommands::LoadState() {
    const int base = DravikProfileItem::LoadState();
    if (base == VersionNote)
        return base;
    const std::wstring section = base == Loaded ? GetCurrentSection() : std::wstring(kSection);
    return LoadUserCommands(section) ? Loaded : base;
}

// The base result is returned whatever happens to the command keys, which are written after it.
int CDVUserCommands::SaveState() {
    const int result = DravikProfileItem::SaveState();
    SaveUserCommands(GetCurrentSection());
    return result;
}

// Both directions pass the program's table of kinds to the command-file code.
bool CDVUserCommands::WriteUserCommands(dvio::IWriteStream& stream) const {
    return WriteUserCommandFile(*this, stream, ProgramUserCommandKinds());
}

bool CDVUserCommands::ReadUserCommands(dvio::IReadStream& stream) {
    return ReadUserCommandFile(*this, stream, ProgramUserCommandKinds());
}
