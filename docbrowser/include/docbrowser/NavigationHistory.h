// Where a preview pane has been: up to 256 places, the oldest dropped first. A place keeps the
// identity of its object, never the object: a configuration, group or library closed or deleted
// meanwhile is simply not found again, and going back or forward passes over it.
#pragma once

#include "docbrowser/ContextMenuItems.h"

#include "pal/visibility.h"

#include <boost/circular_buffer.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

DV_EXPORTS_BEGIN

namespace DocumentsMenu {

struct HistoryEntry {
    enum class Kind { Configuration = 0, LibrariesGroup = 1, Library = 2, Document = 3, Folder = 4 };
    Kind kind = Kind::Folder;
    // The configuration, group or library; the document's library.
    TargetKey object;
    // The document's path within its library; the folder's full path.
    std::wstring path;

    static HistoryEntry Of(IConfiguration* configuration);
    static HistoryEntry Of(ILibrariesGroup* group);
    static HistoryEntry Of(ILibrary* library);
    static HistoryEntry OfDocument(ILibrary* library, const std::wstring& relativePath);
    static HistoryEntry OfFolder(const std::wstring& path);

    // The objects as they are now; null when gone (or of another kind).
    IConfiguration* FindConfiguration() const;
    ILibrariesGroup* FindLibrariesGroup() const;
    ILibrary* FindLibrary() const;
    // Whether the place can still be shown: its object is still open (a folder always is).
    bool IsReachable() const;
};

class NavigationHistory {
public:
    static constexpr std::size_t kCapacity = 256;
    using Reachable = std::function<bool(const HistoryEntry&)>;

    NavigationHistory();

    // Drops every place after the current one and appends the entry, dropping the oldest when
    // full; the entry becomes the current place.
    void Add(HistoryEntry entry);
    bool IsEmpty() const { return entries_.empty(); }
    std::size_t GetSize() const { return entries_.size(); }
    std::size_t GetCurrent() const { return current_; }
    const HistoryEntry& GetAt(std::size_t index) const { return entries_[index]; }

    // The nearest place before (after) the current one that can still be shown; none at the
    // first (last) place or when every such place is gone.
    std::optional<std::size_t> FindBack(const Reachable& reachable) const;
    std::optional<std::size_t> FindForward(const Reachable& reachable) const;
    // Moves to a place found by FindBack or FindForward.
    void MoveTo(std::size_t index);

private:
    boost::circular_buffer_space_optimized<HistoryEntry> entries_;
    std::size_t current_ = 0;
};

} // namespace DocumentsMenu

DV_EXPORTS_END
