/*
 * Builds the description record a command's card or tooltip shows and keeps one record per command
 * id for the whole process. ReadCommandDescription takes the name, title and short description
 * from the kernel's command container and the user-interface module's strings. It then lets a text
 * file under "CommandInfo" override the description and add an extended one with a picture beside
 * it. It finally merges the key code, the shortcut and the shortcut manager's accelerators into
 * one keyboard call. The first answer for an id is cached. RefreshCommandToolTips later recomputes
 * only the keyboard call of every cached record, and a card's picture is decoded only when it is
 * first asked for.
 */
#include "ribbon/CommandDescriptions.h"

#include "Compression/TextFileReadStream.h"
#include "DVDiagnostics/DVLog.h"
#include "DVGC/ImageBitmap.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/CommandCatalogue.h"
#include "DravikKernel/Commands.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/UIModuleProxy.h"
#include "xtp/CommandBars.h"
#include "xtp/ShortcutManager.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cwctype>
#include <map>
#include <utility>
#include <vector>

namespace {

// An inclusive id range: both first and last belong to it.
struct Range {
    UINT first;
    UINT last;
};

// An id inside any of these ranges gets no description record: ReadCommandDescription answers null
// for it before reading any strings.
constexpr Range kNoLookup[] = {{1116, 1116},   {0, 599},       {2701, 2790},   {6000, 6999},
                               {9000, 9100},   {9313, 9800},   {17000, 32000}, {37000, 39199},
                               {46000, 47999}, {61440, 61824}, {65000, 65049}, {65536, UINT_MAX}};

// Ids for which ShowsHelpHint answers false, besides every id of 17000-32000.
constexpr UINT kNoHelpHint[] = {1048, 1068, 1128,  1129,  1130,  1205,  1206,  1236, 1575,
                                1582, 1601, 1735,  1736,  1763,  1996,  2110,  2113, 2115,
                                2871, 7306, 57664, 57666, 57668, 57669, 57670, 57671};

// True when the id lies within any of the ranges, both bounds included.
bool inAny(UINT id, std::initializer_list<Range> ranges) {
    return std::any_of(ranges.begin(), ranges.end(), [id](Range r) { return id >= r.first && id <= r.last; });
}

// True when the id lies in none of the kNoLookup ranges.
bool hasLookup(UINT id) {
    return !std::any_of(std::begin(kNoLookup), std::end(kNoLookup),
                        [id](Range r) { return id >= r.first && id <= r.last; });
}

// Every record lives for the process; only the user-interface thread reads it.
std::map<UINT, CommandDescriptionRecord>& cache() {
    // The map is allocated once and never freed, and std::map nodes do not move when others are
    // inserted, so every record pointer handed out stays valid until the process ends.
    static auto* records = new std::map<UINT, CommandDescriptionRecord>;
    return *records;
}

std::wstring_view trimStart(std::wstring_view text) {
    while (!text.empty() && std::iswspace(static_cast<wint_t>(text.front())))
        text.remove_prefix(1);
    return text;
}

std::wstring_view trimEnd(std::wstring_view text) {
    while (!text.empty() && std::iswspace(static_cast<wint_t>(text.back())))
        text.remove_suffix(1);
    return text;
}

std::wstring trim(std::wstring_view text) {
    return std::wstring(trimEnd(trimStart(text)));
}

// The keyboard code a caption may start with ("Ctrl+L: Line"), and the caption after it.
std::pair<std::wstring, std::wstring> splitKeyCode(const std::wstring& caption) {
    // Only the first colon splits, so "A: B: C" gives the code "A" and the caption "B: C". A
    // leading colon or none leaves the whole caption and no code. Spaces before the colon stay in
    // the code; only those after it are trimmed.
    const std::size_t colon = caption.find(L':');
    if (colon == std::wstring::npos || colon == 0)
        return {std::wstring(), caption};
    return {caption.substr(0, colon), std::wstring(trimStart(std::wstring_view(caption).substr(colon + 1)))};
}

// Forwards the variable arguments to the log's wide-character writer at the given level.
void logWide(int level, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    DVLog_WriteWV(level, format, args);
    va_end(args);
}

// The kernel container's non-empty name wins; otherwise the user-interface module's name, or empty
// when the module had no strings for the id.
std::wstring internalName(UINT id, const std::optional<UIModuleProxy::CommandStrings>& strings) {
    if (auto name = DVCommandContainer::Instance().GetCommandName(id); name && !name->empty())
        return *name;
    return strings ? strings->Name : std::wstring();
}

void readDescriptionFile(const std::wstring& fileName, COLORREF background,
                         CommandDescriptionRecord& record) {
    // The text and the picture share this base, e.g. "CommandInfo\1234" gives
    // "CommandInfo\1234.txt" and "CommandInfo\1234.png" under the program folder.
    const std::wstring folder = L"CommandInfo\\" + fileName;
    const std::wstring path = DVAppendProgramPath((folder + L".txt").c_str(), 0, false);
    dvio::TextFileReadStream stream;
    // A file that cannot be opened is passed over silently, leaving the record as the module's
    // strings made it; only a file that opens but cannot be read is logged.
    if (!stream.Open(path, 32, 0, true))
        return;
    std::wstring text;
    if (!stream.ReadAll(text)) {
        logWide(DVLogWarning, L"Failed to read command description from \"%ls\"", path.c_str());
        return;
    }
    const auto parsed = ParseCommandDescription(text);
    if (!parsed)
        return;
    // An empty description in the file keeps the one from the module's strings, while the extended
    // description is always replaced, possibly by an empty one.
    if (!parsed->description.empty())
        record.description = parsed->description;
    record.extendedDescription = parsed->extendedDescription;
    // The picture is only looked for when there is extended text to show beside it; FromFile only
    // records its path, so a missing picture costs nothing here.
    if (!record.extendedDescription.empty()) {
        record.picture = CommandCardPicture::FromFile(
            DVAppendProgramPath((folder + L".png").c_str(), 0, false), background);
    }
}

} // namespace

CommandCardPicture CommandCardPicture::FromFile(std::wstring path, COLORREF background) {
    CommandCardPicture picture;
    // Only the path and background are kept; decoded() makes the bitmap on first use.
    picture.file_ = File{std::move(path), background};
    return picture;
}

const CWinBMP& CommandCardPicture::decoded() const {
    if (file_) {
        // The file is moved out and cleared before decoding, so the decode is tried once: a failed
        // decode is not retried, and later calls return whatever bitmap_ holds.
        const File file = std::move(*file_);
        file_.reset();
        bitmap_.Attach(Dravik::CreateImageBitmap(file.path, file.background));
    }
    return bitmap_;
}

bool ShowsHelpHint(UINT id) {
    // False for every id of 17000-32000 and for each id listed in kNoHelpHint; true otherwise.
    return !inAny(id, {{17000, 32000}}) &&
           std::find(std::begin(kNoHelpHint), std::end(kNoHelpHint), id) == std::end(kNoHelpHint);
}

std::optional<CommandDescriptionText> ParseCommandDescription(std::wstring_view text) {
    // The whole text is trimmed first, so text of only blanks counts as no description and gives
    // nullopt.
    text = trimEnd(trimStart(text));
    if (text.empty())
        return std::nullopt;
    CommandDescriptionText parsed;
    // The first "---" divides the short description from the extended one; texts under three
    // characters cannot hold it.
    const std::size_t marker = text.size() < 3 ? std::wstring_view::npos : text.find(L"---");
    if (marker == std::wstring_view::npos) {
        parsed.description = std::wstring(text);
        return parsed;
    }
    // Example: "Short\n---\nLong text" gives "Short" and "Long text". Anything after "---" on the
    // marker's own line is dropped, so "A\n---ignored\nB" gives "A" and "B".
    parsed.description = std::wstring(trimEnd(text.substr(0, marker)));
    const std::size_t feed = text.find(L'\n', marker + 3);
    // Without a line break after the marker the extended text starts right after "---"; min keeps
    // substr within the text when the marker ends it.
    const std::size_t start = feed == std::wstring_view::npos ? marker + 3 : feed + 1;
    parsed.extendedDescription = std::wstring(trimStart(text.substr(std::min(start, text.size()))));
    return parsed;
}

std::optional<std::wstring> CommandDescriptionFileName(UINT id, std::wstring_view name) {
    // Without a name the file is named after the decimal id, e.g. 1234 gives "1234", except that
    // ids of 15000-16999 get no file at all.
    if (name.empty()) {
        if (id >= 15000 && id <= 16999)
            return std::nullopt;
        return std::to_wstring(id);
    }
    // An add-on names its commands: the name must not lead the file out of the folder.
    if (name.find_first_of(L"\\/:") != std::wstring_view::npos || name.find(L"..") != std::wstring_view::npos)
        return std::nullopt;
    return std::wstring(name);
}

std::wstring CommandKeyboardCall(UINT id, std::wstring_view keyCode, std::wstring_view shortcut,
                                 CXTPCommandBars* commandBars) {
    // Each entry carries a sort priority: the caption's key code always comes first (INT_MIN),
    // then the module's shortcut at -1, then the accelerators by the priority Format reports for
    // them.
    std::vector<std::pair<int, std::wstring>> entries;
    if (!keyCode.empty())
        entries.emplace_back(INT_MIN, std::wstring(keyCode));
    if (!shortcut.empty())
        entries.emplace_back(-1, std::wstring(shortcut));
    if (commandBars != nullptr) {
        const CXTPShortcutManager* shortcuts = commandBars->GetShortcutManager();
        // Each accelerator assigned to the id is formatted to text; Format also sets the priority
        // it is sorted by.
        for (const CXTPShortcutManagerAccel& accel : shortcuts->FindShortcuts(static_cast<int>(id))) {
            int priority = 0;
            const CString keys = shortcuts->Format(&accel, &priority);
            entries.emplace_back(priority, keys.GetString());
        }
    }
    // A stable sort keeps equal priorities in insertion order, so an accelerator at priority -1
    // stays after the shortcut and one below -1 moves before it.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::wstring call;
    const std::wstring* previous = nullptr;
    for (const auto& [priority, text] : entries) {
        // Only a repeat of the text just appended is skipped, e.g. key code "Ctrl+L", shortcut
        // "Ctrl+L" and an accelerator "Ctrl+L" give "Ctrl+L"; equal texts apart after sorting
        // would both appear, joined by "; ".
        if (previous != nullptr && *previous == text)
            continue;
        if (!call.empty())
            call += L"; ";
        call += text;
        previous = &text;
    }
    return call;
}

const CommandDescriptionRecord* ReadCommandDescription(UINT id, CXTPCommandBars* commandBars,
                                                       COLORREF background) {
    // A cached record is returned as it is, whatever commandBars and background are now: they only
    // shape the first build of an id's record.
    if (const auto it = cache().find(id); it != cache().end())
        return &it->second;
    // Null answers are never cached, so an id without a lookup or a nameless add-on command is
    // checked again on every call.
    if (!hasLookup(id))
        return nullptr;
    const auto strings = UIModuleProxy::Instance().GetCommandStrings(id);
    CommandDescriptionRecord record;
    record.name = internalName(id, strings);
    // A command of 15000-16999 needs a name, since its description file is named after it and
    // never after its id.
    const bool addOn = id >= 15000 && id <= 16999;
    if (addOn && record.name.empty())
        return nullptr;
    std::wstring keyCode;
    if (strings) {
        // With a separate title the tooltip (without its key code) becomes the description;
        // otherwise the tooltip is the title and the description stays empty unless the file gives
        // one.
        auto [code, caption] = splitKeyCode(strings->ToolTip);
        keyCode = std::move(code);
        if (!strings->Title.empty()) {
            record.title = strings->Title;
            record.description = std::move(caption);
        } else {
            record.title = std::move(caption);
        }
    }
    if (const auto fileName = CommandDescriptionFileName(id, record.name))
        readDescriptionFile(*fileName, background, record);
    // A command the kernel cannot carry out keeps saying so, whatever its description file says.
    if (const DVCatalogueCommand* entry = DVFindCatalogueCommand(id); entry != nullptr && !entry->runs) {
        const std::wstring cannot = Dravik::I18n::Translate("commands.not_in_this_kernel");
        if (record.description.find(cannot) == std::wstring::npos)
            record.description += (record.description.empty() ? L"" : L"\n") + cannot;
    }
    record.keyboardCall = CommandKeyboardCall(
        id, keyCode, strings ? std::wstring_view(strings->Shortcut) : std::wstring_view(), commandBars);
    // Every part is trimmed last, so blanks from the strings, the file or the appended notice
    // never reach the card.
    record.title = trim(record.title);
    record.description = trim(record.description);
    record.extendedDescription = trim(record.extendedDescription);
    record.keyboardCall = trim(record.keyboardCall);
    // Inserted into the process-wide map; the returned pointer lasts for the process.
    return &cache().emplace(id, std::move(record)).first->second;
}

bool CacheCommandDescription(UINT id, const CommandDescriptionRecord& record) {
    // An existing record is never overwritten: true when the record was inserted or the cached one
    // equals it, false when a different record already holds the id.
    const auto [it, inserted] = cache().emplace(id, record);
    return inserted || it->second == record;
}

void RefreshCommandToolTips(CXTPCommandBars* commandBars) {
    // Updated in place, so pointers ReadCommandDescription returned stay valid and see the new
    // keyboard calls; titles and descriptions keep their first values.
    for (auto& [id, record] : cache()) {
        const auto strings = UIModuleProxy::Instance().GetCommandStrings(id);
        const std::wstring keyCode = strings ? splitKeyCode(strings->ToolTip).first : std::wstring();
        record.keyboardCall = trim(CommandKeyboardCall(
            id, keyCode, strings ? std::wstring_view(strings->Shortcut) : std::wstring_view(), commandBars));
    }
}
