// The vault's revisions: `.pdm/revisions` lists the files under revision control, one a line:
// the file's path relative to the vault, a tab, its designation, and for each revision the
// system offers next a tab and its name, optionally followed by "=" and the text it adds.
#include "DVPDMProxy/Revisions.h"
#include "DVPDMProxy/WorkMix.h"

#include "state.h"

#include "pal/path.h"
#include "pal/text.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Used both as the name ControlLines reads and in the path writeLines replaces.
constexpr const char* kRevisions = "revisions";

// One parsed line of the list: path and designation from its first two fields, then the offered
// revisions.
struct Entry {
    std::wstring path;
    std::wstring designation;
    std::vector<DVPDMNomenclatureObjectProxy::Candidate> candidates;
};

std::vector<std::wstring> split(const std::wstring& line, wchar_t separator) {
    // Empty pieces are kept, so n separators give n+1 pieces: "a\t\tb" gives {"a","","b"}, and ""
    // gives {""}.
    std::vector<std::wstring> pieces;
    size_t start = 0;
    for (size_t at; (at = line.find(separator, start)) != std::wstring::npos; start = at + 1)
        pieces.push_back(line.substr(start, at - start));
    pieces.push_back(line.substr(start));
    return pieces;
}

Entry parse(const std::wstring& line) {
    const std::vector<std::wstring> fields = split(line, L'\t');
    // split always returns at least one piece, so fields[0] exists. A line with no tab has an
    // empty designation.
    Entry entry{fields[0], fields.size() > 1 ? fields[1] : std::wstring(), {}};
    for (size_t i = 2; i < fields.size(); ++i) {
        const size_t equals = fields[i].find(L'=');
        // Empty fields and fields starting with "=" (no name) are skipped. "B=second issue" gives
        // name "B" and text "second issue", and "C" gives name "C" with empty text.
        if (fields[i].empty() || equals == 0)
            continue;
        entry.candidates.push_back({fields[i].substr(0, equals), equals == std::wstring::npos
                                                                     ? std::wstring()
                                                                     : fields[i].substr(equals + 1)});
    }
    return entry;
}

std::vector<Entry> readRevisionEntries() {
    std::vector<Entry> entries;
    // ControlLines has already dropped blank lines. A missing list gives no entries.
    for (const std::wstring& line : dvpdm::detail::ControlLines(kRevisions))
        entries.push_back(parse(line));
    return entries;
}

const Entry* find(const std::vector<Entry>& entries, const std::wstring& path) {
    // The match is exact and case-sensitive, and the first duplicate wins. The pointer points into
    // entries and is valid only while that vector lives.
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.path == path; });
    return found != entries.end() ? &*found : nullptr;
}

fs::path revisionsFile() {
    return dvpdm::VaultFolder() / ".pdm" / kRevisions;
}

// The list written whole, a new file put in the old one's place.
void writeLines(const std::vector<std::wstring>& lines) {
    const fs::path file = revisionsFile();
    fs::path fresh = file;
    fresh += ".new";
    {
        // Each line is written as UTF-8 ending in "\n". A stream failure throws before the rename,
        // leaving the old list in place.
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        for (const std::wstring& line : lines)
            out << pal::text::toUtf8(line) << '\n';
        if (!out)
            throw DVPDMExceptionProxy("The vault's list of revisions cannot be written");
    }
    std::error_code error;
    // The rename replaces an existing list in one step.
    fs::rename(fresh, file, error);
    if (error)
        throw DVPDMExceptionProxy("The vault's list of revisions cannot be written: " + error.message());
}

// A vault path (with "/" between folders) that stays inside the vault and out of its control
// folder.
bool isVaultPath(const std::wstring& relative) {
    // A backslash anywhere is refused, so only the "/" form passes. Unlike the other checks, a "."
    // piece is refused too: "Parts/./a" and ".pdm/x" both fail.
    const fs::path piece = fs::path(pal::text::toUtf8(relative));
    if (relative.empty() || piece.is_absolute() || relative.find(L'\\') != std::wstring::npos)
        return false;
    for (const fs::path& part : piece)
        if (part == ".." || part == "." || part == ".pdm")
            return false;
    return true;
}

// The vault path of a full path of the vault or its working folder; empty for any other.
std::wstring vaultPathOf(const std::wstring& path) {
    const fs::path native = pal::path::toNative(path).lexically_normal();
    const fs::path vault = dvpdm::VaultFolder().lexically_normal();
    // The working folder is tried first. A working copy at "<vault>/.pdm/work/Parts/a.sldprt" maps
    // to "Parts/a.sldprt", whereas relative to the vault it would start with ".pdm" and be
    // refused. A plain vault file fails the first base with ".." pieces and passes the second.
    for (const fs::path& base : {vault / ".pdm" / "work", vault}) {
        const fs::path relative = native.lexically_relative(base);
        const std::wstring text = pal::path::textOf(fs::path(relative.generic_string()));
        if (!relative.empty() && isVaultPath(text))
            return text;
    }
    return {};
}

} // namespace

std::wstring DVPDMNomenclatureObjectProxy::GetFilePath() const {
    // The "/" separators of the vault path are joined as written onto the native vault folder.
    return pal::path::fromNative(dvpdm::VaultFolder() / pal::text::toUtf8(vaultPath_));
}

bool DVPDMNomenclatureObjectProxy::CanCreateRevision() const {
    // The list is reread on every call, so a revision written since the proxy was made is seen.
    return DVPDMWorkMix::Instance().IsEnabled() && find(readRevisionEntries(), vaultPath_) != nullptr;
}

std::vector<DVPDMRevisionCandidate*> DVPDMNomenclatureObjectProxy::GetRevisionCandidates() const {
    if (dvpdm::detail::Fails("revision-candidates"))
        throw DVPDMExceptionProxy("The vault cannot offer revisions of \"" + pal::text::toUtf8(vaultPath_) +
                                  "\"");
    std::vector<DVPDMRevisionCandidate*> offered;
    // One object per candidate is allocated with new and none is kept, so disposing of them rests
    // with the caller.
    for (const Candidate& candidate : candidates_)
        offered.push_back(new DVPDMRevisionCandidate(candidate.name));
    return offered;
}

std::wstring DVPDMNomenclatureObjectProxy::GetCandidateText(const DVPDMRevisionCandidate& candidate) const {
    // Looked up by name among this proxy's candidates; an unknown name gives empty text.
    for (const Candidate& known : candidates_)
        if (known.name == candidate.GetName())
            return known.text;
    return {};
}

// Adds a list line for a sibling file named by the candidate, but does not create that file. With
// vaultPath_ "Parts/Bracket A.sldprt", designation_ "A" and candidate "B", the stem "Bracket A"
// ends in "A" and becomes "Bracket B", giving "Parts/Bracket B.sldprt". With an empty designation_
// it would be "Bracket A B.sldprt".
DVPDMRefObject* DVPDMNomenclatureObjectProxy::CreateRevision(const DVPDMRevisionCandidate& candidate) {
    const std::string name = pal::text::toUtf8(candidate.GetName());
    if (dvpdm::detail::Fails("revision-create"))
        throw DVPDMExceptionProxy("The vault refused the revision \"" + name + "\"");
    const std::wstring& designation = candidate.GetName();
    // The characters Windows refuses in file names are rejected, and so is tab, which separates
    // the list's fields.
    if (designation.empty() || designation.find_first_of(L"/\\:*?\"<>|\t") != std::wstring::npos)
        throw DVPDMExceptionProxy("\"" + name + "\" cannot name a file of the vault");
    // The file beside this one: its name's designation replaced, or the new one added.
    const size_t slash = vaultPath_.rfind(L'/');
    const std::wstring folder =
        slash == std::wstring::npos ? std::wstring() : vaultPath_.substr(0, slash + 1);
    const std::wstring file = vaultPath_.substr(folder.size());
    const size_t dot = file.rfind(L'.');
    // dot == 0 makes a name such as ".cfg" all stem with no extension.
    std::wstring stem = dot == std::wstring::npos || dot == 0 ? file : file.substr(0, dot);
    const std::wstring extension = file.substr(stem.size());
    if (!designation_.empty() && stem.size() >= designation_.size() &&
        stem.compare(stem.size() - designation_.size(), designation_.size(), designation_) == 0)
        stem.replace(stem.size() - designation_.size(), designation_.size(), designation);
    else
        stem += L" " + designation;
    const std::wstring made = folder + stem + extension;
    std::vector<Entry> entries = readRevisionEntries();
    if (!isVaultPath(made) || find(entries, made) != nullptr)
        throw DVPDMExceptionProxy("The vault holds the revision \"" + pal::text::toUtf8(made) + "\" already");
    // The raw lines are appended to rather than the parsed entries, so existing lines keep their
    // candidates exactly as written. The new line has none.
    std::vector<std::wstring> lines = dvpdm::detail::ControlLines(kRevisions);
    lines.push_back(made + L"\t" + designation);
    writeLines(lines);
    auto* revision = new DVPDMNomenclatureObjectProxy(made, designation, {});
    // Marks this proxy as the one UndoCreation may take back.
    revision->created_ = true;
    DVPDMWorkMix::Instance().NotifyRepositoryChanged({revision->GetFilePath()});
    return revision;
}

void DVPDMNomenclatureObjectProxy::UndoCreation() {
    if (!created_)
        return;
    // Cleared first, so a second call does nothing.
    created_ = false;
    std::vector<std::wstring> lines = dvpdm::detail::ControlLines(kRevisions);
    // Every line with this path goes, including duplicates.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const std::wstring& line) { return parse(line).path == vaultPath_; }),
                lines.end());
    writeLines(lines);
    std::error_code error;
    // Failures are ignored, so a revision whose file was never written undoes cleanly.
    fs::remove(dvpdm::VaultFolder() / pal::text::toUtf8(vaultPath_), error);
    DVPDMWorkMix::Instance().NotifyRepositoryChanged({GetFilePath()});
}

namespace dvpdm {

std::wstring WorkingFolder() {
    const fs::path folder = VaultFolder() / ".pdm" / "work";
    std::error_code error;
    // The path is returned even when the folder cannot be made.
    fs::create_directories(folder, error);
    return pal::path::fromNative(folder);
}

DVPDMNomenclatureObjectProxy* FindNomenclatureObject(const std::wstring& path) {
    // Returns a newly allocated proxy only for a path of the vault or its working folder that the
    // revisions list names. The caller takes ownership.
    if (!DVPDMWorkMix::Instance().IsEnabled() || path.empty())
        return nullptr;
    const std::wstring relative = vaultPathOf(path);
    const std::vector<Entry> entries = readRevisionEntries();
    const Entry* entry = relative.empty() ? nullptr : find(entries, relative);
    return entry != nullptr
               ? new DVPDMNomenclatureObjectProxy(entry->path, entry->designation, entry->candidates)
               : nullptr;
}

} // namespace dvpdm
