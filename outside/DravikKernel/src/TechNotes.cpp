// A sheet's technical notes: its requirements as numbered text lines inside the frame, above
// the title block. The lines are plain text elements under one name, so the file keeps them as
// it keeps any text, and every change of them is part of the undo step that made it.
#include "DravikKernel/DVDocument.h"
#include "DravikKernel/TechRequirements.h"
#include "DravikKernel/TitleBlock.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Dravik {
namespace {

// Where a sheet's notes go: inside its frame, over the width of its title block and above it;
// millimetres on the page. A sheet without a frame or a block takes the usual ones.
struct NotesArea {
    double left = 0, right = 0, bottom = 0, top = 0;
};

NotesArea notesArea(const DVDocument& content, int page) {
    const Page& sheet = content.GetPages()[static_cast<std::size_t>(page)];
    double margins[4] = {20, 5, 5, 5}; // left, right, top, bottom
    double blockRight = sheet.width - 5, blockBottom = 5;
    for (const Element& e : content.GetElements()) {
        if (static_cast<int>(e.page) != page)
            continue;
        if (e.kind == ElementKind::SheetFrame && e.coords.size() == 4)
            std::copy(e.coords.begin(), e.coords.end(), margins);
        else if (e.kind == ElementKind::TitleBlock && e.coords.size() == 2) {
            blockRight = e.coords[0];
            blockBottom = e.coords[1];
        }
    }
    constexpr double kGap = 5.0;
    NotesArea area;
    area.right = std::min(blockRight, sheet.width - margins[1]);
    area.left = std::max(margins[0], area.right - kTitleBlockWidth) + kGap;
    area.right -= kGap;
    area.bottom = blockBottom + kTitleBlockHeight + kGap;
    area.top = sheet.height - margins[2] - kGap;
    return area;
}

// A text broken at spaces into lines of at most `columns` characters; a word longer than a line
// is cut where the line ends. Later lines begin with `indent`.
std::vector<std::wstring> wrapNoteText(const std::wstring& text, std::size_t columns,
                                       const std::wstring& indent) {
    std::vector<std::wstring> lines;
    std::wstring line;
    std::size_t at = 0;
    const auto room = [&] { return columns - (lines.empty() ? 0 : std::min(indent.size(), columns - 1)); };
    const auto flush = [&] {
        lines.push_back((lines.empty() ? L"" : indent) + line);
        line.clear();
    };
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(L' ', at), text.size());
        std::wstring word = text.substr(at, end - at);
        at = end + 1;
        while (!word.empty()) {
            const std::size_t needed = line.empty() ? word.size() : line.size() + 1 + word.size();
            if (needed <= room()) {
                line += (line.empty() ? L"" : L" ") + word;
                word.clear();
            } else if (!line.empty()) {
                flush();
            } else {
                line = word.substr(0, room());
                word.erase(0, room());
                flush();
            }
        }
    }
    if (!line.empty() || lines.empty())
        flush();
    return lines;
}

// The lines of the requirements, numbered from 1 in the order given, in the usual height,
// lowered together when they would not fit the area.
std::vector<Element> noteLines(const std::vector<TechRequirement*>& requirements, const NotesArea& area,
                               std::uint32_t page) {
    constexpr double kHeight = 3.5, kStepPerHeight = 6.0 / 3.5, kAdvancePerHeight = 0.8;
    std::vector<std::wstring> lines;
    double height = kHeight;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const auto columns = static_cast<std::size_t>(
            std::max(8.0, std::floor((area.right - area.left) / (height * kAdvancePerHeight))));
        lines.clear();
        int number = 1;
        for (const TechRequirement* r : requirements) {
            const std::wstring lead = std::to_wstring(number++) + L". ";
            for (std::wstring& piece :
                 wrapNoteText(lead + r->GetText(), columns, std::wstring(lead.size(), L' ')))
                lines.push_back(std::move(piece));
        }
        if (height * kStepPerHeight * static_cast<double>(lines.size()) <= area.top - area.bottom)
            break;
        height *= 0.8;
    }
    const double step = height * kStepPerHeight;
    // A text's place is the top of its first line; the last line ends just above the block.
    double top = area.bottom + step * static_cast<double>(lines.size());
    std::vector<Element> made;
    for (std::wstring& text : lines) {
        Element line;
        line.kind = ElementKind::Text;
        line.page = page;
        line.name = kTechNotesElementName;
        line.coords = {area.left, top, height};
        line.text = std::move(text);
        made.push_back(std::move(line));
        top -= step;
    }
    return made;
}

} // namespace

std::vector<std::size_t> TechRequirementManager::placedNotes(int page) const {
    std::vector<std::size_t> found;
    const auto& elements = content_.GetElements();
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (elements[i].name == kTechNotesElementName && elements[i].page == static_cast<std::uint32_t>(page))
            found.push_back(i);
    return found;
}

bool TechRequirementManager::PlaceTechNotes(int page) {
    if (!IsValidPageToCreateTechNotes(page))
        return false;
    const std::vector<std::size_t> placed = placedNotes(page);
    const auto requirements = GetSorted(page, false);
    if (requirements.empty() && placed.empty())
        return false;
    std::vector<Element> lines =
        noteLines(requirements, notesArea(content_, page), static_cast<std::uint32_t>(page));
    // Notes that already read and stand as they would are left alone: no change, no step.
    const bool same = std::ranges::equal(placed, lines, [&](std::size_t at, const Element& line) {
        const Element& there = content_.GetElements()[at];
        return there.text == line.text && there.coords == line.coords;
    });
    if (same)
        return true;
    content_.start_undo_block(std::wstring{});
    for (auto at = placed.rbegin(); at != placed.rend(); ++at)
        content_.DeleteElement(*at);
    for (Element& line : lines)
        content_.AddNewElement(std::move(line));
    content_.end_undo_block();
    return true;
}

void TechRequirementManager::UpdateTechNotes(int page, bool create, DVDocRegenContext*) {
    if (!IsValidPage(page))
        return;
    const bool placed = !placedNotes(page).empty();
    if (placed || (create && !GetSorted(page, false).empty()))
        PlaceTechNotes(page);
}

void TechRequirementManager::UpdateAllTechNotes(bool create, DVDocRegenContext* context) {
    for (const int page : FindSuitablePages())
        UpdateTechNotes(page, create, context);
}

} // namespace Dravik
