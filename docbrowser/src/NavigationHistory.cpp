/*
 * Records where the preview pane has been and finds reachable steps back and forward. HistoryEntry
 * holds a kind, a key that KeyOf makes from the shown object, and a path for documents and
 * folders; its Find methods turn the key back into an object only when the kind matches.
 * NavigationHistory keeps the entries with a current index. Add drops the entries ahead of that
 * index before appending, and the search methods skip entries whose targets no longer resolve.
 */
#include "docbrowser/NavigationHistory.h"

namespace DocumentsMenu {

HistoryEntry HistoryEntry::Of(IConfiguration* configuration) {
    return {Kind::Configuration, KeyOf(configuration), {}};
}

HistoryEntry HistoryEntry::Of(ILibrariesGroup* group) {
    return {Kind::LibrariesGroup, KeyOf(group), {}};
}

HistoryEntry HistoryEntry::Of(ILibrary* library) {
    return {Kind::Library, KeyOf(library), {}};
}

HistoryEntry HistoryEntry::OfDocument(ILibrary* library, const std::wstring& relativePath) {
    return {Kind::Document, KeyOf(library), relativePath};
}

HistoryEntry HistoryEntry::OfFolder(const std::wstring& path) {
    return {Kind::Folder, {}, path};
}

IConfiguration* HistoryEntry::FindConfiguration() const {
    return kind == Kind::Configuration ? FindTarget(object, static_cast<IConfiguration*>(nullptr)) : nullptr;
}

ILibrariesGroup* HistoryEntry::FindLibrariesGroup() const {
    return kind == Kind::LibrariesGroup ? FindTarget(object, static_cast<ILibrariesGroup*>(nullptr))
                                        : nullptr;
}

ILibrary* HistoryEntry::FindLibrary() const {
    return kind == Kind::Library || kind == Kind::Document
               ? FindTarget(object, static_cast<ILibrary*>(nullptr))
               : nullptr;
}

bool HistoryEntry::IsReachable() const {
    switch (kind) {
    case Kind::Configuration:
        return FindConfiguration() != nullptr;
    case Kind::LibrariesGroup:
        return FindLibrariesGroup() != nullptr;
    case Kind::Library:
    case Kind::Document:
        return FindLibrary() != nullptr;
    case Kind::Folder:
        // A folder counts as reachable whenever it has a path; whether it exists on disk is not
        // checked.
        return !path.empty();
    }
    return false;
}

NavigationHistory::NavigationHistory() : entries_(kCapacity) {}

// Example: with entries A, B, C and current_ at A, adding D removes B and C, leaving A, D with
// current_ at D.
void NavigationHistory::Add(HistoryEntry entry) {
    if (!entries_.empty())
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(current_) + 1, entries_.end());
    // A full ring overwrites its oldest entry.
    entries_.push_back(std::move(entry));
    current_ = entries_.size() - 1;
}

// Walks from the entry just before current_ down to the first, returning the nearest index that
// the predicate accepts.
std::optional<std::size_t> NavigationHistory::FindBack(const Reachable& reachable) const {
    for (std::size_t i = current_; i > 0; --i)
        if (reachable(entries_[i - 1]))
            return i - 1;
    return std::nullopt;
}

std::optional<std::size_t> NavigationHistory::FindForward(const Reachable& reachable) const {
    for (std::size_t i = current_ + 1; i < entries_.size(); ++i)
        if (reachable(entries_[i]))
            return i;
    return std::nullopt;
}

void NavigationHistory::MoveTo(std::size_t index) {
    if (index < entries_.size())
        current_ = index;
}

} // namespace DocumentsMenu
