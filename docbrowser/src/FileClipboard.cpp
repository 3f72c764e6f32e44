/*
 * Moves document files between this program and the Windows shell through the OLE clipboard and
 * drag and drop. On the way out, a file list is built as a CF_HDROP block (a DROPFILES header
 * followed by wide, double-null-terminated paths) along with a "Preferred DropEffect" DWORD. Both
 * blocks go to a data object that is either put on the clipboard or dragged. On the way in, paste
 * and drop both end in Transfer, which reads the CF_HDROP names, keeps only ".grb" files and asks
 * the shell to copy or move them into a folder. One shared instance serves every caller.
 */
#include "docbrowser/FileClipboard.h"

#include "docbrowser/DataObject.h"

#include "DravikUI/ClipboardManager.h"

#include "afx/oledata.h"
#include "afxwin.h"
#include "win/ole/clipboard.h"
#include "win/system/shell.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace DocumentsMenu {

namespace {

// Returns the extension with its dot. "C:\a.b\doc.grb" gives ".grb", while "C:\a.b\doc" gives an
// empty string because the last dot lies before the last slash. A name with no dot also gives an
// empty string.
std::wstring extensionOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return {};
    return path.substr(dot);
}

// The clipboard's file lists are in UTF-16 units.
std::u16string utf16(const std::wstring& text) {
    std::u16string units;
    for (wchar_t c : text) {
        const auto code = static_cast<std::uint32_t>(c);
        if (code < 0x10000) {
            units.push_back(static_cast<char16_t>(code));
        } else {
            // Code values of 0x10000 and above become a surrogate pair. For example, 0x1F600
            // leaves 0xF600, whose top bits 0x3D give 0xD83D and whose low ten bits 0x200 give
            // 0xDE00.
            units.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        }
    }
    return units;
}

// Owner window for the shell's progress and confirmation dialogs. It is null when the application
// has no main window.
HWND mainWindow() {
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}

} // namespace

// Only a four-character extension equal to ".grb", ignoring case, counts as a document. "x.GRB"
// qualifies, but "x.grbx" and "x" do not.
bool IsDocumentFileName(const std::wstring& path) {
    const std::wstring ext = extensionOf(path);
    return ext.size() == 4 && CString(ext.c_str()).CompareNoCase(L".grb") == 0;
}

// Function-local static, built on the first call and shared by all later ones.
FileClipboard& FileClipboard::Instance() {
    static FileClipboard clipboard;
    return clipboard;
}

UINT FileClipboard::PreferredEffectFormat() {
    // The shell reads this format to learn whether the listed files should be copied or moved.
    return Dravik::ClipboardManager::registerFormat(L"Preferred DropEffect");
}

// For {"a","bc"} the list is a\0bc\0\0, which is six units. An empty vector gives a single null,
// which is an empty list.
HGLOBAL FileClipboard::MakeFileList(const std::vector<std::wstring>& files) {
    std::u16string list;
    for (const std::wstring& f : files) {
        list += utf16(f);
        list.push_back(u'\0');
    }
    list.push_back(u'\0');
    // The size is the header plus two bytes per unit plus two spare units, which GMEM_ZEROINIT
    // leaves as zeros. For the six-unit example it is sizeof(DROPFILES) + 16.
    const std::size_t bytes = sizeof(DROPFILES) + 2 * (list.size() + 2);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (block == nullptr)
        return nullptr;
    auto* p = static_cast<unsigned char*>(::GlobalLock(block));
    // If the lock fails, the block is freed so the caller gets null and owns nothing.
    if (p == nullptr) {
        ::GlobalFree(block);
        return nullptr;
    }
    DROPFILES header{};
    // pFiles is the byte offset of the first path, right after the header. fWide marks the paths
    // as UTF-16.
    header.pFiles = sizeof(DROPFILES);
    header.fNC = TRUE;
    header.fWide = TRUE;
    std::memcpy(p, &header, sizeof header);
    std::memcpy(p + sizeof header, list.data(), list.size() * 2);
    ::GlobalUnlock(block);
    return block;
}

// A movable block holding the drop effect as a DWORD, the form PasteData reads back. It returns
// null, with nothing left allocated, if allocation or locking fails.
HGLOBAL FileClipboard::MakeEffect(DROPEFFECT effect) {
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DWORD));
    if (block == nullptr)
        return nullptr;
    if (void* p = ::GlobalLock(block)) {
        const DWORD value = effect;
        std::memcpy(p, &value, sizeof value);
        ::GlobalUnlock(block);
        return block;
    }
    ::GlobalFree(block);
    return nullptr;
}

bool FileClipboard::SetFiles(const std::vector<std::wstring>& files, DROPEFFECT effect) {
    HGLOBAL list = MakeFileList(files);
    HGLOBAL preferred = MakeEffect(effect);
    // If either block is missing, the clipboard is left untouched and whichever block was made is
    // freed here.
    if (list == nullptr || preferred == nullptr) {
        if (list)
            ::GlobalFree(list);
        if (preferred)
            ::GlobalFree(preferred);
        return false;
    }
    // The clipboard takes the blocks from the object, which owns them until it goes.
    IDataObject* object = CDataObject::Create();
    for (const auto& [format, block] :
         {std::pair{static_cast<CLIPFORMAT>(CF_HDROP), list},
          std::pair{static_cast<CLIPFORMAT>(PreferredEffectFormat()), preferred}}) {
        // lindex -1 asks for all of the content.
        FORMATETC f{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM m{};
        m.tymed = TYMED_HGLOBAL;
        m.hGlobal = block;
        object->SetData(&f, &m, TRUE);
    }
    // The result reflects only OleSetClipboard. The flush renders the data onto the clipboard so
    // it outlives the object, and Release drops this function's reference.
    const bool set = SUCCEEDED(::OleSetClipboard(object));
    ::OleFlushClipboard();
    object->Release();
    return set;
}

// The same two blocks are cached in an MFC data source. DoDragDrop runs until the drop or cancel,
// offering copy or move whatever the preferred effect. The function returns true once the drag has
// run, whatever its outcome.
bool FileClipboard::DragFiles(const std::vector<std::wstring>& files, DROPEFFECT effect) {
    HGLOBAL list = MakeFileList(files);
    HGLOBAL preferred = MakeEffect(effect);
    if (list == nullptr || preferred == nullptr) {
        if (list)
            ::GlobalFree(list);
        if (preferred)
            ::GlobalFree(preferred);
        return false;
    }
    COleDataSource source;
    source.CacheGlobalData(CF_HDROP, list);
    source.CacheGlobalData(static_cast<CLIPFORMAT>(PreferredEffectFormat()), preferred);
    source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
    return true;
}

void FileClipboard::GetFiles(std::vector<std::wstring>& files) const {
    COleDataObject clipboard;
    // With no clipboard to attach, files is left exactly as passed in.
    if (clipboard.AttachClipboard())
        GetFiles(&clipboard, files);
}

void FileClipboard::GetFiles(COleDataObject* data, std::vector<std::wstring>& files) const {
    if (data == nullptr || !data->IsDataAvailable(CF_HDROP))
        return;
    HGLOBAL block = data->GetGlobalData(CF_HDROP);
    if (block == nullptr)
        return;
    auto drop = reinterpret_cast<HDROP>(block);
    // files is cleared only once CF_HDROP data is in hand.
    files.clear();
    // Index 0xFFFFFFFF makes DragQueryFileW return the number of files.
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // With a null buffer, DragQueryFileW returns the name length without its terminator. Empty
        // names are skipped.
        const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
        if (length == 0)
            continue;
        std::wstring name(length + 1, L'\0');
        // The buffer has room for the terminator, then is cut to the number of characters actually
        // copied.
        name.resize(::DragQueryFileW(drop, i, name.data(), length + 1));
        files.push_back(std::move(name));
    }
    ::GlobalFree(block);
}

bool FileClipboard::Paste(const std::wstring& folder) {
    COleDataObject clipboard;
    if (!clipboard.AttachClipboard())
        return false;
    return PasteData(&clipboard, folder);
}

bool FileClipboard::PasteData(COleDataObject* data, const std::wstring& folder) {
    if (data == nullptr || !data->IsDataAvailable(CF_HDROP))
        return false;
    // effect stays 0 when the preferred-effect format is missing, too small or cannot be locked.
    // Transfer then copies, because 0 is not DROPEFFECT_MOVE.
    DWORD effect = 0;
    if (HGLOBAL block = data->GetGlobalData(static_cast<CLIPFORMAT>(PreferredEffectFormat()))) {
        if (::GlobalSize(block) >= sizeof(DWORD))
            if (const void* p = ::GlobalLock(block)) {
                std::memcpy(&effect, p, sizeof effect);
                ::GlobalUnlock(block);
            }
        ::GlobalFree(block);
    }
    return Transfer(data, folder, effect);
}

bool FileClipboard::DropData(COleDataObject* data, const std::wstring& folder, DROPEFFECT effect) {
    // A drop uses the effect chosen by the drag rather than the one stored with the data.
    return Transfer(data, folder, effect);
}

bool FileClipboard::Transfer(COleDataObject* data, const std::wstring& folder, DROPEFFECT effect) {
    if (data == nullptr || !data->IsDataAvailable(CF_HDROP))
        return false;
    std::vector<std::wstring> files;
    GetFiles(data, files);
    // Each kept name is followed by a null, and c_str adds the last one, giving the double-null
    // list the shell expects. Files without a ".grb" extension are silently left out.
    std::wstring from;
    for (const std::wstring& f : files)
        if (IsDocumentFileName(f))
            from.append(f).push_back(L'\0');
    // Nothing to copy: no shell call, and nothing was pasted.
    if (from.empty())
        return false;
    std::wstring to = folder;
    to.push_back(L'\0');
    SHFILEOPSTRUCTW op{};
    op.hwnd = mainWindow();
    // Only an effect of exactly DROPEFFECT_MOVE moves the files. Any other value, including
    // COPY|MOVE, copies them.
    op.wFunc = effect == DROPEFFECT_MOVE ? FO_MOVE : FO_COPY;
    op.pFrom = from.c_str();
    op.pTo = to.c_str();
    op.fFlags = FOF_ALLOWUNDO;
    // Success needs both a zero result and no operation cancelled by the user in the shell's
    // dialogs.
    return ::SHFileOperationW(&op) == 0 && !op.fAnyOperationsAborted;
}

} // namespace DocumentsMenu
