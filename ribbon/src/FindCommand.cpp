/*
 * Searches the program's commands by a typed filter. The index is built from the kernel's command
 * table plus registered add-on commands, then sorted by name and cached; a mutex guards it, and it
 * is rebuilt whenever the kernel's table version changes. FillCommandList walks the cached entries
 * and keeps those that isOffered allows and isFound matches, by id number, by tags from the
 * CommandTags files or by searchable text. MatchCommand applies the same two tests to a single
 * caption without the index. Each FoundCommand's text may hold a description, a line feed and then
 * the name, and sorting uses the name.
 */
#include "ribbon/FindCommand.h"

#include "ribbon/FrameToolsApplication.h"

#include "Compression/TextFileReadStream.h"
#include "DVTextCore/SearchableText.h"
#include "DravikKernel/CommandCatalogue.h"
#include "DravikKernel/Commands.h"
#include "DravikKernel/GlobalContainer.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/ProfileManager.h"
#include "DravikKernel/Settings.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/XMLNumbers.h"
#include "TrimmedText.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <mutex>
#include <optional>
#include <string_view>

namespace {

// Add-on ids that rebuild checks one by one; only registered ids that the kernel table lacks are
// added.
constexpr int kFirstAddOnCommand = 15000;
constexpr int kLastAddOnCommand = 16999;

bool inRange(int id, int first, int last) {
    return id >= first && id <= last;
}

// For example, "Opens a drawing\nOpen" yields "Open". Text without a line feed is all name.
std::wstring_view nameOf(const FoundCommand& found) {
    const std::wstring_view text(found.text);
    const std::size_t feed = text.find(L'\n');
    return feed == std::wstring_view::npos ? text : text.substr(feed + 1);
}

// Read once per process; edits of the files take effect after a restart.
const CommandTagsMap& commandTags() {
    // Built once, in a thread-safe way, on first use. The general file loads first and the
    // language file second, and LoadCommandTags appends tags for an id already present after a
    // ";".
    static const CommandTagsMap table = [] {
        CommandTagsMap loaded;
        LoadCommandTags(loaded, DVAppendProgramPath(L"CommandTags.txt", 0, true));
        // "CommandTags.%s.txt" with the language's two-letter code.
        const std::wstring language =
            L"CommandTags." + GlobalContainer::Instance().GetLocaleAlpha2Code() + L".txt";
        LoadCommandTags(loaded, DVAppendProgramPath(language.c_str(), 0, true));
        return loaded;
    }();
    return table;
}

// Only ids from 17000 to 32000 are put to the application. With no application instance, no id
// counts as internal.
bool isInternalApplicationCommand(int id) {
    if (!inRange(id, 17000, 32000))
        return false;
    const FrameToolsApplication* app = FrameToolsApplication::Instance();
    return app != nullptr && app->IsInternalApplicationCommand(static_cast<UINT>(id));
}

} // namespace

// Single ampersands are dropped and a doubled one is kept doubled. For example, "Sa&ve && Exit"
// becomes "Save && Exit", and a trailing lone "&" disappears.
std::wstring RemoveSingleAmpersands(const std::wstring& caption) {
    std::wstring out;
    out.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != L'&') {
            out += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == L'&') {
            out += L"&&";
            ++i;
        }
    }
    return out;
}

namespace {

// Whether a command may be offered at all: steps that hold whatever the filter.
bool isOffered(const MatchCommandContext& context, int id) {
    if (!IsCommandVisible(static_cast<unsigned>(id)))
        return false;
    // Ids from 1190 to 1199 are offered by position against the profile count. With 3 profiles,
    // 1190 to 1192 pass and 1193 does not.
    if (inRange(id, 1190, 1199) && static_cast<std::size_t>(id - 1190) >= context.profileCount)
        return false;
    return !isInternalApplicationCommand(id);
}

// Whether the filter finds an offered command, by its id, its tags or its searchable text.
bool isFound(const MatchCommandContext& context, int id, const std::wstring& searchable) {
    // An exact id number or an empty filter matches before any text is tested, so an empty filter
    // lists every offered command.
    if (id == context.filterNumber || context.filter.empty())
        return true;
    if (context.findBySynonyms)
        if (const std::wstring* tags = FindCommandTags(commandTags(), id);
            tags != nullptr && tags->find(context.filter) != std::wstring::npos)
            return true;
    return searchable.find(context.filter) != std::wstring::npos;
}

// A command of the search as every search tests it: its shown and its searchable text made
// once, not at every keystroke.
struct SearchEntry {
    // found is what gets shown and sorted; searchable is its searchable form, which the filter is
    // matched against.
    int id = 0;
    FoundCommand found;
    std::wstring searchable;
};

// The commands the search walks, in the order of their names, made again when the kernel's
// table or a command's texts change.
struct SearchIndex {
    // Guards every field below. version stays empty until the first build, so the first
    // FillCommandList always rebuilds.
    std::mutex mutex;
    std::optional<std::uint64_t> version;
    // Size of the kernel table, used only to reserve the result vector.
    std::size_t tableSize = 0;
    std::vector<SearchEntry> entries;
};

// Empty captions make no entry, so such commands can never be found.
void addEntry(std::vector<SearchEntry>& entries, int id, const std::wstring& caption) {
    if (caption.empty())
        return;
    SearchEntry entry;
    entry.id = id;
    entry.found = {id, RemoveSingleAmpersands(caption)};
    entry.searchable = Dravik::GetSearchableEquivalent(entry.found.text);
    entries.push_back(std::move(entry));
}

void rebuild(SearchIndex& index) {
    // Takes a copy, so the walk below does not depend on the kernel's table afterwards.
    const std::map<int, std::wstring> table = GlobalContainer::Instance().GetCommandTable();
    index.tableSize = table.size();
    index.entries.clear();
    for (const auto& [id, caption] : table)
        addEntry(index.entries, id, caption);
    const DVCommandContainer& container = DVCommandContainer::Instance();
    for (int id = kFirstAddOnCommand; id <= kLastAddOnCommand; ++id) {
        // Ids the kernel table already has are skipped, so no command appears twice.
        if (!container.IsRegistered(static_cast<unsigned>(id)) || table.contains(id))
            continue;
        const auto strings = UIModuleProxy::Instance().GetCommandStrings(static_cast<unsigned>(id));
        if (!strings)
            continue;
        // For example, the description "Opens a drawing" with the caption "Open" gives "Opens a
        // drawing\nOpen". A description that is empty or equal to the caption leaves just "Open".
        const std::wstring caption = !strings->Description.empty() && strings->Description != strings->Caption
                                         ? strings->Description + L"\n" + strings->Caption
                                         : strings->Caption;
        addEntry(index.entries, id, caption);
    }
    // Walked in this order, the commands a search keeps come out sorted already.
    std::sort(index.entries.begin(), index.entries.end(),
              [](const SearchEntry& a, const SearchEntry& b) { return FoundCommandLess(a.found, b.found); });
    // The texts made again in that order lie in memory as the search walks them.
    std::vector<SearchEntry> walked;
    walked.reserve(index.entries.size());
    for (const SearchEntry& entry : index.entries)
        walked.push_back(
            {entry.id, {entry.id, std::wstring(entry.found.text)}, std::wstring(entry.searchable)});
    index.entries = std::move(walked);
}

SearchIndex& searchIndex() {
    // Allocated on first call and shared by every caller; it is never deleted.
    static auto* index = new SearchIndex;
    return *index;
}

} // namespace

// Converts the caption to searchable form on every call, unlike the cached entries, and appends
// matches to context.result in the order the calls come.
void MatchCommand(MatchCommandContext& context, int id, const std::wstring& caption) {
    if (caption.empty() || !isOffered(context, id))
        return;
    std::wstring text = RemoveSingleAmpersands(caption);
    if (isFound(context, id, Dravik::GetSearchableEquivalent(text)))
        context.result.push_back({id, std::move(text)});
}

// Profiles and the synonym option are read on each call, so changes to them show without a
// rebuild.
std::vector<FoundCommand> FillCommandList(const std::wstring& filter) {
    SearchIndex& index = searchIndex();
    std::lock_guard lock(index.mutex);
    const std::uint64_t version = GlobalContainer::Instance().GetCommandTableVersion();
    if (index.version != version) {
        rebuild(index);
        index.version = version;
    }
    std::vector<FoundCommand> result;
    result.reserve(index.tableSize);
    std::vector<std::wstring> profiles;
    DravikProfileManager::GetProfiles(profiles, true);
    const std::size_t profileCount = profiles.size();
    // A filter that reads as a decimal number also matches the command with that id.
    const int filterNumber = DravikXML::StringToInt(filter, 0, 10);
    const bool findBySynonyms = GetOptions().findBySynonyms != 0;
    MatchCommandContext context{profileCount, findBySynonyms, filterNumber, filter, result};
    // The walk keeps index order, so the result is already sorted by FoundCommandLess.
    for (const SearchEntry& entry : index.entries)
        if (isOffered(context, entry.id) && isFound(context, entry.id, entry.searchable))
            result.push_back(entry.found);
    return result;
}

// A file that fails to open adds nothing. Each line holds a command name or decimal id, a space,
// and then its tags.
void LoadCommandTags(CommandTagsMap& table, const std::wstring& path) {
    dvio::TextFileReadStream stream;
    if (!stream.Open(path, 32, 0, true))
        return;
    std::wstring line;
    while (stream.ReadString(line)) {
        const std::wstring_view text = trimmed_text::trimmed(line);
        const std::size_t space = text.find(L' ');
        // Lines that are blank or have no space, and so no tags, are skipped.
        if (text.empty() || space == std::wstring_view::npos)
            continue;
        const std::wstring_view name = text.substr(0, space);
        std::optional<int> id;
        // A known command name wins; otherwise the first word is parsed as a decimal id, and a
        // line that fails both is skipped.
        if (const auto known = DVCommandContainer::Instance().GetCommandId(name))
            id = static_cast<int>(*known);
        else
            id = DravikXML::TryStringToInt(name, 10);
        // Ids that are invisible or in these ranges never get tags.
        if (!id || !IsCommandVisible(static_cast<unsigned>(*id)) || inRange(*id, 9334, 9800) ||
            inRange(*id, 17000, 32000) || inRange(*id, 46000, 47999))
            continue;
        const std::wstring tags =
            RemoveSingleAmpersands(Dravik::GetSearchableEquivalent(text.substr(space + 1)));
        if (tags.empty())
            continue;
        // For example, two lines for id 40 with tags "load" and "import" leave "load;import".
        const auto [entry, inserted] = table.emplace(*id, tags);
        if (!inserted)
            entry->second += L";" + tags;
    }
}

// The pointer points into the table and stays valid only while the table is unchanged.
const std::wstring* FindCommandTags(const CommandTagsMap& table, int id) {
    const auto it = table.find(id);
    return it == table.end() ? nullptr : &it->second;
}

// Orders by name: empty names come after all others and sort among themselves by id. A name that
// is a prefix of another sorts first, and otherwise the first differing character decides.
bool FoundCommandLess(const FoundCommand& a, const FoundCommand& b) {
    const std::wstring_view nameA = nameOf(a);
    const std::wstring_view nameB = nameOf(b);
    if (nameA.empty())
        return nameB.empty() && a.id < b.id;
    if (nameB.empty())
        return true;
    // By UTF-16 code unit: a character past U+FFFF sorts by its high surrogate, below U+E000.
    const auto firstUnit = [](wchar_t c) {
        const auto point = static_cast<std::uint32_t>(c);
        return point >= 0x10000 ? 0xD800 + ((point - 0x10000) >> 10) : point;
    };
    const auto mismatch = std::mismatch(nameA.begin(), nameA.end(), nameB.begin(), nameB.end());
    if (mismatch.first == nameA.end())
        return mismatch.second != nameB.end();
    if (mismatch.second == nameB.end())
        return false;
    const std::uint32_t unitA = firstUnit(*mismatch.first), unitB = firstUnit(*mismatch.second);
    if (unitA != unitB)
        return unitA < unitB;
    return static_cast<std::uint32_t>(*mismatch.first) < static_cast<std::uint32_t>(*mismatch.second);
}
