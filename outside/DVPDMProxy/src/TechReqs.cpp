// The vault's standard requirements: the lines of ".pdm/requirements", each "<id><tab><text>"
// (a line without a tab is its own id). Written whole through a new file put in place, so a
// failure leaves the old list standing.
#include "DVPDMProxy/TechReqs.h"

#include "state.h"

#include "pal/text.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// One requirement: its id and its one-line text.
struct TechReqsEntry {
    std::wstring id;
    std::wstring text;
};

fs::path listFile() {
    return dvpdm::VaultFolder() / ".pdm" / "requirements";
}

void failWhenTold(const char* operation) {
    // A requirement operation fails only when the vault's fail list names it.
    if (dvpdm::detail::Fails(operation))
        throw DVPDMExceptionProxy(std::string("The vault refused the requirements operation \"") + operation +
                                  "\"");
}

std::vector<TechReqsEntry> readEntries() {
    std::vector<TechReqsEntry> entries;
    std::error_code error;
    // A missing list, or one whose existence cannot be checked, reads as no requirements.
    if (!fs::exists(listFile(), error))
        return entries;
    std::ifstream in(listFile(), std::ios::binary);
    if (!in)
        throw DVPDMExceptionProxy("The vault's standard requirements cannot be read");
    for (std::string line; std::getline(in, line);) {
        // Trailing CR and spaces are trimmed, so CRLF files read the same.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.empty())
            continue;
        const std::wstring wide = pal::text::fromUtf8(line);
        const std::size_t tab = wide.find(L'\t');
        // "7\tPaint all edges" gives id "7" and that text. A lone "Deburr" serves as both id and
        // text. A line with an empty id or empty text is dropped.
        if (tab == std::wstring::npos)
            entries.push_back({wide, wide});
        else if (tab > 0 && tab + 1 < wide.size())
            entries.push_back({wide.substr(0, tab), wide.substr(tab + 1)});
    }
    return entries;
}

void writeEntries(const std::vector<TechReqsEntry>& entries) {
    std::string bytes;
    for (const TechReqsEntry& e : entries)
        bytes += pal::text::toUtf8(e.id) + '\t' + pal::text::toUtf8(e.text) + '\n';
    const fs::path file = listFile();
    const fs::path fresh = fs::path(file).concat(".new");
    std::error_code error;
    // A failure here leaves error set, which skips the rename and removes the new file.
    fs::create_directories(file.parent_path(), error);
    {
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        out << bytes;
        // The flush is checked while the stream is open, since its close result is not seen.
        if (!out.flush())
            error = std::make_error_code(std::errc::io_error);
    }
    if (!error)
        fs::rename(fresh, file, error);
    // On any failure the partial new file is removed and the old list stays as it was.
    if (error) {
        fs::remove(fresh, error);
        throw DVPDMExceptionProxy("The vault's standard requirements cannot be written");
    }
}

DVPDMTechReqHandle handleOf(const TechReqsEntry& e) {
    // Each call allocates a new proxy and hands it to Adopt.
    return DVPDMTechReqHandle::Adopt(new DVPDMTechReqObjectProxy(e.id, e.text));
}

// Ids the vault gives are numbers; one above every number in use.
std::wstring nextId(const std::vector<TechReqsEntry>& entries) {
    unsigned long long next = 1;
    for (const TechReqsEntry& e : entries) {
        // Ids that are not all digits, or longer than 18 digits, are skipped. 18 digits fit in
        // unsigned long long, so neither stoull nor the +1 can overflow. Ids {"3","12","A7"} give
        // "13", and an empty list gives "1".
        if (e.id.empty() || e.id.size() > 18 ||
            !std::ranges::all_of(e.id, [](wchar_t c) { return std::iswdigit(c); }))
            continue;
        next = std::max(next, std::stoull(e.id) + 1);
    }
    return std::to_wstring(next);
}

} // namespace

std::vector<DVPDMTechReqHandle> DVPDMTechReqService::GetStandardRequirements() {
    // Empty while the work mix is off; throws when the fail list names "requirements".
    std::vector<DVPDMTechReqHandle> offered;
    if (!DVPDMWorkMix::Instance().IsEnabled())
        return offered;
    failWhenTold("requirements");
    for (const TechReqsEntry& e : readEntries())
        offered.push_back(handleOf(e));
    return offered;
}

DVPDMTechReqHandle DVPDMTechReqService::Export(const std::wstring& text) {
    if (!DVPDMWorkMix::Instance().IsEnabled())
        return {};
    // One requirement is one line of the list.
    std::wstring line = text;
    // "Deburr\r\nall edges " becomes "Deburr  all edges" once trailing spaces go.
    std::ranges::replace_if(
        line, [](wchar_t c) { return c == L'\n' || c == L'\r' || c == L'\t'; }, L' ');
    while (!line.empty() && line.back() == L' ')
        line.pop_back();
    // Text that is empty after this gives a null handle without reading or writing the list.
    if (line.empty())
        return {};
    failWhenTold("requirement-export");
    std::vector<TechReqsEntry> entries = readEntries();
    entries.push_back({nextId(entries), line});
    writeEntries(entries);
    return handleOf(entries.back());
}

DVPDMTechReqHandle DVPDMTechReqService::Find(const std::wstring& id) {
    if (!DVPDMWorkMix::Instance().IsEnabled())
        return {};
    failWhenTold("requirements");
    // The first entry with exactly this id wins; none gives a null handle.
    for (const TechReqsEntry& e : readEntries())
        if (e.id == id)
            return handleOf(e);
    return {};
}

bool DVPDMTechReqService::Delete(const std::wstring& id) {
    if (!DVPDMWorkMix::Instance().IsEnabled())
        return false;
    failWhenTold("requirement-delete");
    std::vector<TechReqsEntry> entries = readEntries();
    // Every entry with the id is removed. With none, false is returned and the list is left
    // untouched.
    if (std::erase_if(entries, [&](const TechReqsEntry& e) { return e.id == id; }) == 0)
        return false;
    writeEntries(entries);
    return true;
}
