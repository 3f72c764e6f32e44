/*
 * Moves the identifiers of libraries and libraries groups between windows, through the system
 * clipboard for cut, copy and paste, and through OLE drag and drop. Each payload is a global
 * memory block that MakePayload writes and ReadPayload reads back, under one format for libraries
 * and another for groups. The single instance remembers in pending_ whether the last put was a cut
 * or a copy. Paste reads it to choose between a move and a copy through DropOnGroup, and clears it
 * after a cut. Drops onto a group add the objects found to that group, while Drop opens each found
 * object's clipart window at the drop point.
 */
#include "docbrowser/LibrariesClipboard.h"

#include "docbrowser/DocumentsMenuClipart.h"

#include "DravikUI/ClipboardManager.h"
#include "afx/oledata.h"
#include "afxwin.h"
#include "win/ole/clipboard.h"
#include "win/user/messages.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace DocumentsMenu {

namespace {

// Null targets are skipped, so the list may be shorter than the selection; an empty selection
// gives an empty list and a payload holding only its count.
template <class T> std::vector<Guid> idsOf(const std::vector<T*>& objects) {
    std::vector<Guid> ids;
    for (const T* o : objects)
        if (o != nullptr)
            ids.push_back(o->GetGuid());
    return ids;
}

// The clipboard's owner is the main window; without one the clipboard is opened with no owner.
HWND librariesOwnerWindow() {
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}

// A null data object offers nothing, so callers can test formats before reading.
bool offers(COleDataObject* data, UINT format) {
    return data != nullptr && data->IsDataAvailable(static_cast<CLIPFORMAT>(format));
}

// The identifiers under a format the data offers; none when the block cannot be had or read.
std::optional<std::vector<Guid>> readOffered(COleDataObject* data, UINT format) {
    HGLOBAL block = data->GetGlobalData(static_cast<CLIPFORMAT>(format));
    if (block == nullptr)
        return std::nullopt;
    // The block from GetGlobalData is the caller's to free, so it is freed once ReadPayload has
    // copied the identifiers out.
    auto ids = LibrariesClipboard::ReadPayload(block);
    ::GlobalFree(block);
    return ids;
}

// Both payloads the data offers: false when either offered block cannot be read or neither is
// offered, so a drop acts on all it was given or on nothing.
bool readPayloads(COleDataObject* data, std::optional<std::vector<Guid>>& libraries,
                  std::optional<std::vector<Guid>>& groups) {
    // A format that is offered but fails to read stops the whole read; a format not offered leaves
    // its optional empty, and both empty means false.
    if (offers(data, LibrariesClipboard::LibraryFormat()) &&
        !(libraries = readOffered(data, LibrariesClipboard::LibraryFormat())))
        return false;
    if (offers(data, LibrariesClipboard::GroupFormat()) &&
        !(groups = readOffered(data, LibrariesClipboard::GroupFormat())))
        return false;
    return libraries || groups;
}

} // namespace

// Created on the first call and shared by every menu action, so pending_ lasts from a cut or copy
// to the paste that follows.
LibrariesClipboard& LibrariesClipboard::Instance() {
    static LibrariesClipboard clipboard;
    return clipboard;
}

UINT LibrariesClipboard::LibraryFormat() {
    return Dravik::ClipboardManager::registerFormat(L"Library");
}

UINT LibrariesClipboard::GroupFormat() {
    return Dravik::ClipboardManager::registerFormat(L"Libraries group");
}

HGLOBAL LibrariesClipboard::MakePayload(const std::vector<Guid>& ids) {
    // Eight bytes of count, then sixteen per identifier: two identifiers take 8 + 32 = 40 bytes.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 8 + 16 * ids.size());
    if (block == nullptr)
        return nullptr;
    auto* bytes = static_cast<std::uint8_t*>(::GlobalLock(block));
    if (bytes == nullptr) {
        ::GlobalFree(block);
        return nullptr;
    }
    // The count is written low byte first: a count of 2 gives 02 00 00 00 00 00 00 00.
    const std::uint64_t count = ids.size();
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(count >> (8 * i));
    // The identifier keeps the bytes of its text; the platform's layout has its first three
    // fields little-endian.
    for (std::size_t n = 0; n < ids.size(); ++n) {
        const auto& b = ids[n].bytes;
        const std::uint8_t memory[16] = {b[3], b[2], b[1],  b[0],  b[5],  b[4],  b[7],  b[6],
                                         b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]};
        std::memcpy(bytes + 8 + 16 * n, memory, 16);
    }
    ::GlobalUnlock(block);
    return block;
}

std::optional<std::vector<Guid>> LibrariesClipboard::ReadPayload(HGLOBAL block) {
    if (block == nullptr)
        return std::nullopt;
    const SIZE_T size = ::GlobalSize(block);
    const auto* bytes = static_cast<const std::uint8_t*>(::GlobalLock(block));
    if (bytes == nullptr)
        return std::nullopt;
    // Left empty for a block under 8 bytes or with a count that does not match; a block of exactly
    // 8 bytes with a count of 0 gives an empty list, not none.
    std::optional<std::vector<Guid>> ids;
    std::uint64_t count = 0;
    // Read from byte 7 down to byte 0, which undoes the low-byte-first order MakePayload wrote.
    if (size >= 8)
        for (int i = 7; i >= 0; --i)
            count = (count << 8) | bytes[i];
    // Any program can put a block under these names: the count must fit the block exactly
    // before it sizes anything or a single identifier is read.
    if (size >= 8 && count <= (size - 8) / 16 && size == 8 + count * 16) {
        ids.emplace();
        ids->reserve(static_cast<std::size_t>(count));
        for (std::uint64_t n = 0; n < count; ++n) {
            const std::uint8_t* m = bytes + 8 + n * 16;
            Guid id;
            // The same byte swap as in MakePayload, applied again, restores the identifier's text
            // order.
            id.bytes = {m[3], m[2], m[1],  m[0],  m[5],  m[4],  m[7],  m[6],
                        m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15]};
            ids->push_back(id);
        }
    }
    ::GlobalUnlock(block);
    return ids;
}

bool LibrariesClipboard::Put(UINT format, const std::vector<Guid>& ids, Pending pending) {
    // The clipboard is emptied whether or not the block is then made, so a failed put still clears
    // what was there.
    if (!::OpenClipboard(librariesOwnerWindow()))
        return false;
    ::EmptyClipboard();
    bool put = false;
    if (HGLOBAL block = MakePayload(ids)) {
        // Once SetClipboardData succeeds the system owns the block, so it is freed here only when
        // the call fails.
        put = ::SetClipboardData(format, block) != nullptr;
        if (!put)
            ::GlobalFree(block);
    }
    ::CloseClipboard();
    pending_ = pending;
    return put;
}

bool LibrariesClipboard::Copy(const std::vector<ILibrariesGroup*>& groups) {
    return Put(GroupFormat(), idsOf(groups), Pending::Copy);
}
bool LibrariesClipboard::Copy(const std::vector<ILibrary*>& libraries) {
    return Put(LibraryFormat(), idsOf(libraries), Pending::Copy);
}
bool LibrariesClipboard::Cut(const std::vector<ILibrariesGroup*>& groups) {
    return Put(GroupFormat(), idsOf(groups), Pending::Cut);
}
bool LibrariesClipboard::Cut(const std::vector<ILibrary*>& libraries) {
    return Put(LibraryFormat(), idsOf(libraries), Pending::Cut);
}

// Needs both a remembered cut or copy and a block under either format, so data another program
// leaves under these names is not pasted before this instance has put something.
bool LibrariesClipboard::CanPaste() const {
    return pending_ != Pending::None && (Dravik::ClipboardManager::isFormatAvailable(LibraryFormat()) ||
                                         Dravik::ClipboardManager::isFormatAvailable(GroupFormat()));
}

bool LibrariesClipboard::Paste(ILibrariesGroup* target) {
    if (pending_ == Pending::None)
        return false;
    // AttachClipboard gives a view of what the clipboard holds now, which may no longer be what
    // Put left there.
    COleDataObject clipboard;
    if (!clipboard.AttachClipboard())
        return false;
    // The Ctrl key plays no part here: a cut pastes as a move and a copy as a copy.
    const bool cut = pending_ == Pending::Cut;
    if (!DropOnGroup(&clipboard, target, cut ? DROPEFFECT_MOVE : DROPEFFECT_COPY))
        return false;
    if (cut) {
        // The view is let go before the clipboard is opened and emptied, and pending_ is cleared,
        // so a cut pastes only once while a copy can be pasted again and again.
        clipboard.Release();
        if (::OpenClipboard(librariesOwnerWindow())) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
        pending_ = Pending::None;
    }
    return true;
}

bool LibrariesClipboard::Drag(UINT format, const std::vector<Guid>& ids) {
    HGLOBAL block = MakePayload(ids);
    if (block == nullptr)
        return false;
    // The data source caches the block under the format; DoDragDrop runs the whole drag before
    // returning, whatever its result.
    COleDataSource source;
    source.CacheGlobalData(static_cast<CLIPFORMAT>(format), block);
    // The target carries out a move itself: the source has nothing to take away.
    source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
    return true;
}

bool LibrariesClipboard::StartDrag(const std::vector<ILibrariesGroup*>& groups) {
    return Drag(GroupFormat(), idsOf(groups));
}
bool LibrariesClipboard::StartDrag(const std::vector<ILibrary*>& libraries) {
    return Drag(LibraryFormat(), idsOf(libraries));
}

// Group identifiers are read only when a move of groups onto a real target needs the containment
// check; a drop of libraries alone is never refused once offered.
DROPEFFECT LibrariesClipboard::GetDropEffectOnGroup(COleDataObject* data, DWORD keyState,
                                                    ILibrariesGroup* target) {
    const bool libraries = offers(data, LibraryFormat());
    const bool groups = offers(data, GroupFormat());
    if (!libraries && !groups)
        return DROPEFFECT_NONE;
    // Holding Ctrl makes the drop a move; without it the drop is a copy.
    const DROPEFFECT effect = (keyState & MK_CONTROL) != 0 ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    // A move of a group into itself or below itself would be refused: show it so.
    if (effect == DROPEFFECT_MOVE && groups && target != nullptr)
        if (auto ids = readOffered(data, GroupFormat()))
            for (const Guid& id : *ids)
                if (ILibrariesGroup* g = FindLibrariesGroup(GlobalCfgGroup(), id); g && g->Contains(target))
                    return DROPEFFECT_NONE;
    // Also reached when the group block cannot be read: the check is then skipped and the move
    // stays allowed.
    return effect;
}

// Returns false for null input or an unreadable payload; otherwise true, even when no identifier
// is found.
bool LibrariesClipboard::DropOnGroup(COleDataObject* data, ILibrariesGroup* target, DROPEFFECT effect) {
    if (data == nullptr || target == nullptr)
        return false;
    std::optional<std::vector<Guid>> libraries, groups;
    if (!readPayloads(data, libraries, groups))
        return false;
    // Each object is looked up when its turn comes: one an earlier step took away is skipped.
    if (libraries)
        for (const Guid& id : *libraries)
            if (ILibrary* library = FindLibrary(GlobalCfgGroup(), id)) {
                // A copy adds a new library built from the found one; a move hands the found
                // object itself to the target.
                if (effect == DROPEFFECT_COPY)
                    target->AddLibrary(CreateLibrary(*library));
                else
                    target->AddLibrary(library);
            }
    if (groups)
        for (const Guid& id : *groups)
            if (ILibrariesGroup* group = FindLibrariesGroup(GlobalCfgGroup(), id)) {
                // A copy makes a new group from the source's name; a move skips any group that is
                // a configuration, which stays where it is.
                if (effect == DROPEFFECT_COPY)
                    target->AddSubGroup(CreateLibrariesGroup(group->GetName().c_str()));
                else if (group->AsConfiguration() == nullptr)
                    target->AddSubGroup(group);
            }
    return true;
}

// Outside a group, a drop always shows a move once either format is offered; Drop ignores the
// effect.
DROPEFFECT LibrariesClipboard::GetDropEffect(COleDataObject* data) {
    return offers(data, LibraryFormat()) || offers(data, GroupFormat()) ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
}

bool LibrariesClipboard::Drop(CWnd* window, COleDataObject* data, DROPEFFECT, POINT point) {
    if (data == nullptr)
        return false;
    // The point comes in the window's client coordinates and is turned into screen coordinates for
    // the clipart windows; with no window it is used as given.
    if (window != nullptr)
        window->ClientToScreen(&point);
    std::optional<std::vector<Guid>> libraries, groups;
    if (!readPayloads(data, libraries, groups))
        return false;
    // Each found library, then each found group, opens its clipart window at the same screen
    // point.
    if (libraries)
        for (const Guid& id : *libraries)
            if (ILibrary* library = FindLibrary(GlobalCfgGroup(), id))
                OpenLibraryClipart(library, nullptr, &point);
    if (groups)
        for (const Guid& id : *groups)
            if (ILibrariesGroup* group = FindLibrariesGroup(GlobalCfgGroup(), id))
                OpenLibrariesGroupClipart(group, nullptr, &point);
    return true;
}

} // namespace DocumentsMenu
