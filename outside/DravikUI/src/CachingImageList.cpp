/*
 * Turns file-system paths into icons and caches them in a Win32 image list. GetIconFromPath picks
 * the icon by what the path is: for a folder, its icon.ico or library.svg; for a .grb file, a
 * picture read from the drawing. CachingImageList::AddForPath keys its cache by the lower-cased
 * path, so each path is looked up only once, and Clear or Create drops the list and the cache
 * together. LoadStandardLibIcons appends a fixed set of SVG command pictures to a list, in table
 * order.
 */
#include "DravikUI/CachingImageList.h"

#include "DravikKernel/DocumentImage.h"
#include "DravikKernel/KernelHelpers.h"
#include "DravikKernel/KernelServices.h"
#include "win/gdi/icon.h"
#include "xtp/ImageManager.h"

#include <cwctype>
#include <memory>
#include <vector>

namespace {

// Lower-cases each character on its own, so cache keys and suffix checks ignore case: a path and
// its upper-case spelling hit the same entry.
std::wstring folded(const std::wstring& path) {
    std::wstring out = path;
    for (wchar_t& c : out)
        c = static_cast<wchar_t>(std::towlower(c));
    return out;
}

bool endsWithNoCase(const std::wstring& text, const std::wstring& end) {
    // Only the text's tail is folded, so end must already be lower case: endsWithNoCase(L"A.GRB",
    // L".grb") holds.
    return text.size() >= end.size() && folded(text.substr(text.size() - end.size())) == end;
}

std::wstring withSeparator(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    return folder;
}

HICON iconOfSvg(const std::wstring& file, int size) {
    if (const auto svg = CXTPImageManagerVectorImageHandle::CreateSvgHandle(file.c_str()))
        return svg.Render(size, size);
    return nullptr;
}

// The drawing's own icon is small: a list of larger icons shows its page instead.
HICON iconOfDrawing(const std::wstring& path, int size) {
    const wchar_t* first = size <= Dravik::kIconSize ? g_szDocIcon : g_szDocPV;
    // first is chosen by size, and second is the other of the two names, so a file that lacks one
    // picture can still yield an icon.
    const wchar_t* second = first == g_szDocIcon ? g_szDocPV : g_szDocIcon;
    std::unique_ptr<CDravikImage> image(DvwLoadDVDocImage(path.c_str(), first));
    if (!image)
        image.reset(DvwLoadDVDocImage(path.c_str(), second));
    if (!image)
        return nullptr;
    HBITMAP bitmap = image->CreateBitmap(nullptr, size, size);
    if (bitmap == nullptr)
        return nullptr;
    // The page is opaque: an all-black mask keeps every pixel.
    const std::vector<BYTE> black(static_cast<std::size_t>((size + 15) / 16 * 2 * size), 0);
    // The zero buffer holds rows padded to whole 16-bit words. For size 24 that is (24+15)/16*2 =
    // 4 bytes per row, 96 bytes in all.
    HBITMAP mask = CreateBitmap(size, size, 1, 1, black.data());
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = bitmap;
    info.hbmMask = mask;
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so they are deleted here whether or not the icon was
    // made.
    DeleteObject(mask);
    DeleteObject(bitmap);
    return icon;
}

struct StandardIcon {
    int index;
    const wchar_t* file;
};

constexpr StandardIcon kStandardIcons[] = {
    {0, L"view-list-tree"}, {1, L"object-group"},    {2, L"favorite"},      {3, L"folder-open"},
    {4, L"folder-open"},    {5, L"document-new"},    {6, L"document-new"},  {7, L"insert-image"},
    {8, L"data-error"},     {9, L"network-connect"}, {10, L"cloud-upload"}, {11, L"tab-duplicate"},
};

} // namespace

CachingImageList::~CachingImageList() {
    Clear();
}

bool CachingImageList::Create(int size) {
    // Create always starts from nothing. A size below 1 or a failed list leaves the object empty,
    // with size_ 0.
    Clear();
    if (size < 1)
        return false;
    list_ = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 10, 10);
    size_ = list_ != nullptr ? size : 0;
    return list_ != nullptr;
}

void CachingImageList::Clear() {
    if (list_ != nullptr)
        ImageList_Destroy(list_);
    list_ = nullptr;
    size_ = 0;
    paths_.clear();
}

int CachingImageList::AddForPath(const std::wstring& path) {
    if (list_ == nullptr || path.empty())
        return -1;
    const std::wstring key = folded(path);
    if (const auto found = paths_.find(key); found != paths_.end())
        return found->second;
    int index = -1;
    if (HICON icon = Dravik::GetIconFromPath(path, size_)) {
        index = ImageList_AddIcon(list_, icon);
        DestroyIcon(icon);
    }
    paths_.emplace(key, index);
    return index;
}

int LoadStandardLibIcons(HIMAGELIST list, int size) {
    if (list == nullptr)
        return 0;
    int added = 0;
    for (const StandardIcon& icon : kStandardIcons) {
        const std::wstring name = std::wstring(L"Images\\Commands\\light\\") + icon.file + L".svg";
        HICON made = iconOfSvg(DVAppendProgramPath(name.c_str(), 0, false), size);
        // A picture missing from the program's folder still takes its place, empty, so that the
        // indices keep their meaning.
        if (made == nullptr) {
            ICONINFO info{};
            info.fIcon = TRUE;
            HBITMAP blank = CreateBitmap(size, size, 1, 32, nullptr);
            info.hbmColor = blank;
            info.hbmMask = blank;
            made = CreateIconIndirect(&info);
            DeleteObject(blank);
        }
        if (made != nullptr && ImageList_AddIcon(list, made) >= 0)
            ++added;
        if (made != nullptr)
            DestroyIcon(made);
    }
    return added;
}

namespace Dravik {

HICON GetIconFromPath(const std::wstring& path, int size) {
    if (path.empty() || size < 1)
        return nullptr;
    // Only folders and files can have icons; any other entry type yields null.
    switch (GetFileSystemEntryType(path.c_str())) {
    case FileSystemEntryType::Directory: {
        const std::wstring folder = withSeparator(path);
        const std::wstring ico = folder + L"icon.ico";
        // icon.ico wins over library.svg when both exist, and a folder with neither has no icon.
        if (GetFileSystemEntryType(ico.c_str()) == FileSystemEntryType::File)
            if (HANDLE icon = LoadImageW(nullptr, ico.c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE))
                return static_cast<HICON>(icon);
        const std::wstring svg = folder + L"library.svg";
        if (GetFileSystemEntryType(svg.c_str()) == FileSystemEntryType::File)
            return iconOfSvg(svg, size);
        return nullptr;
    }
    case FileSystemEntryType::File:
        return endsWithNoCase(path, L".grb") ? iconOfDrawing(path, size) : nullptr;
    default:
        return nullptr;
    }
}

} // namespace Dravik
