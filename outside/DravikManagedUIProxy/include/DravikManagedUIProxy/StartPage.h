// The managed start page: a control that lists the recent documents with their pins, offers
// opening, a new document from a chosen or a listed prototype and a few links, and tells its
// host what the person asked for through a callback. No managed runtime runs here: the control
// is a plain child window that paints the page itself.
#pragma once

#include "pal/visibility.h"
#include "win/types.h"

#include <cstdint>
#include <string>
#include <vector>

DV_EXPORTS_BEGIN

namespace DravikManagedUIProxy {

// A recent document as the page lists it.
struct RecentItem {
    std::wstring path;
    bool pinned = false;
};

// What the page asks of its host. An index is the entry's place in the list the host gave
// (and kept up to date); `closeStartPage` is the person's choice of closing the page once a
// document is open.
class IStartPageCallback {
public:
    virtual void OpenRecentDocument(int index, bool closeStartPage) = 0;
    virtual void RemoveRecentDocument(int index) = 0;
    virtual void SetRecentDocumentPinned(int index, bool pinned) = 0;
    virtual void OpenDocument(bool closeStartPage) = 0;
    virtual void NewDocumentFrom(bool closeStartPage) = 0;
    virtual void CreateDocumentFromPrototype(const wchar_t* prototypePath, bool closeStartPage) = 0;
    // The person's choice of showing the page when the program starts.
    virtual void SetDisplayOption(bool show) = 0;
    virtual void FollowLink(const wchar_t* url) = 0;

protected:
    ~IStartPageCallback() = default;
};

class StartPageController {
public:
    // A visible child of `parent` showing the page; 0 when it cannot be made. The handle is the
    // control's window. `templateFolder` holds the prototypes offered (none: no folder).
    static std::int64_t CreateControl(HWND parent, const wchar_t* templateFolder,
                                      const std::vector<RecentItem>& recentItems,
                                      IStartPageCallback* callback, bool displayOption, bool closeStartPage);
    static void DestroyControl(std::int64_t control);
    // The host's list changed: an entry joined at the top, one left, one's pin changed. An
    // index outside the page's list is ignored.
    static void RecentDocumentAdded(std::int64_t control, const wchar_t* path, bool pinned);
    static void RecentDocumentRemoved(std::int64_t control, int index);
    static void RecentDocumentPinStateChanged(std::int64_t control, int index, bool pinned);
    // The folder's documents become the prototypes; `refresh` reads the folder again even when
    // it is the one shown.
    static void SetPrototypeFolder(std::int64_t control, const wchar_t* folder, bool refresh);
    // 1, 3 and 5 are dark looks, 0, 2 and 4 light ones.
    static void SetTheme(std::int64_t control, int theme);

    // What the page shows now: its recent entries, its prototypes (full paths), its look.
    static std::vector<RecentItem> GetRecentItems(std::int64_t control);
    static std::vector<std::wstring> GetPrototypes(std::int64_t control);
    static int GetTheme(std::int64_t control);
};

} // namespace DravikManagedUIProxy

DV_EXPORTS_END
