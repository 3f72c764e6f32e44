// Icons of files and folders in an image list of one size: the icon of a path is looked up once,
// when a list first draws it, and the same index is answered afterwards.
#pragma once

#include "pal/visibility.h"
#include "win/gdi/imagelist.h"

#include <map>
#include <string>

DV_EXPORTS_BEGIN

class CachingImageList {
public:
    CachingImageList() = default;
    CachingImageList(const CachingImageList&) = delete;
    CachingImageList& operator=(const CachingImageList&) = delete;
    ~CachingImageList();

    // A new, empty list of images `size` pixels square (the old one is destroyed).
    bool Create(int size);
    // Destroys the list and forgets every path.
    void Clear();
    HIMAGELIST GetSafeHandle() const { return list_; }
    int GetImageSize() const { return size_; }
    // The index of the path's icon, added on the first call; -1 when the path has none (the
    // answer is kept too) or there is no list.
    int AddForPath(const std::wstring& path);
    // How many paths have been looked up.
    std::size_t GetPathCount() const { return paths_.size(); }

private:
    HIMAGELIST list_ = nullptr;
    int size_ = 0;
    std::map<std::wstring, int> paths_; // by the path folded to lower case
};

// The first images of the browser's lists, in this order: 0 configuration, 1 libraries group,
// 2 active configuration, 3 folder or library, 4 open folder, 5 drawing, 6 drawing of another
// kind, 7 picture, 8 missing folder, 9 PDM configuration, 10 cloud, 11 a name borne twice.
// Answers how many were added.
int LoadStandardLibIcons(HIMAGELIST list, int size);

namespace Dravik {

// The icon a path shows, `size` pixels square, for the caller to destroy: a drawing (".grb") its
// stored icon (its page at sizes above the icon's own), a folder its "icon.ico" or
// "library.svg". Null for anything else or when the file holds no picture.
HICON GetIconFromPath(const std::wstring& path, int size);

} // namespace Dravik

DV_EXPORTS_END
