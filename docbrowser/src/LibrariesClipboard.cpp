#include "docbrowser/LibrariesClipboard.h"

#include "docbrowser/Clipart.h"

#include "afx/oledata.h"
#include "afxwin.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace DocumentsMenu {

namespace {

// A payload: an unsigned 64-bit little-endian count, then that many identifiers, each in the
// platform's memory order of a GUID. None when the block cannot be read or is not exactly that.
std::optional<std::vector<Guid>> readPayload(COleDataObject* data, UINT format) {
    HGLOBAL block = data->GetGlobalData(static_cast<CLIPFORMAT>(format));
    if (block == nullptr)
        return std::nullopt;
    std::optional<std::vector<Guid>> ids;
    const SIZE_T size = ::GlobalSize(block);
    if (const auto* bytes = static_cast<const std::uint8_t*>(::GlobalLock(block))) {
        std::uint64_t count = 0;
        if (size >= 8) {
            for (int i = 7; i >= 0; --i)
                count = (count << 8) | bytes[i];
        }
        // The count is checked against the size before it sizes anything: a damaged count
        // never allocates.
        if (size >= 8 && count <= (size - 8) / 16 && size == 8 + count * 16) {
            ids.emplace();
            ids->reserve(static_cast<size_t>(count));
            for (std::uint64_t n = 0; n < count; ++n) {
                const std::uint8_t* m = bytes + 8 + n * 16;
                Guid id;
                id.bytes = {m[3], m[2], m[1],  m[0],  m[5],  m[4],  m[7],  m[6],
                            m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15]};
                ids->push_back(id);
            }
        }
        ::GlobalUnlock(block);
    }
    ::GlobalFree(block);
    return ids;
}

} // namespace

LibrariesClipboard& LibrariesClipboard::Instance() {
    static LibrariesClipboard clipboard;
    return clipboard;
}

UINT LibrariesClipboard::LibraryFormat() {
    return ::RegisterClipboardFormatW(L"Library");
}

UINT LibrariesClipboard::GroupFormat() {
    return ::RegisterClipboardFormatW(L"Libraries group");
}

bool LibrariesClipboard::DragGroups(const std::vector<ILibrariesGroup*>&) {
    return false;
}

bool LibrariesClipboard::DragLibraries(const std::vector<ILibrary*>&) {
    return false;
}

DROPEFFECT LibrariesClipboard::GetDropEffect(COleDataObject*, DWORD, ILibrariesGroup*) {
    return DROPEFFECT_NONE;
}

bool LibrariesClipboard::Drop(COleDataObject*, DROPEFFECT, ILibrariesGroup*) {
    return false;
}

DROPEFFECT LibrariesClipboard::GetDropEffect(COleDataObject* data) {
    if (data == nullptr)
        return DROPEFFECT_NONE;
    const bool offered = data->IsDataAvailable(static_cast<CLIPFORMAT>(LibraryFormat())) ||
                         data->IsDataAvailable(static_cast<CLIPFORMAT>(GroupFormat()));
    return offered ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
}

bool LibrariesClipboard::Drop(CWnd* window, COleDataObject* data, DROPEFFECT, POINT point) {
    if (data == nullptr)
        return false;
    if (window != nullptr)
        window->ClientToScreen(&point);
    std::optional<std::vector<Guid>> libraries, groups;
    if (data->IsDataAvailable(static_cast<CLIPFORMAT>(LibraryFormat())) &&
        !(libraries = readPayload(data, LibraryFormat())))
        return false;
    if (data->IsDataAvailable(static_cast<CLIPFORMAT>(GroupFormat())) &&
        !(groups = readPayload(data, GroupFormat())))
        return false;
    if (!libraries && !groups)
        return false;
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
