/*
 * Registers the documents browser's SVG command pictures with an image manager, in a light or dark
 * set. Each table pairs a command id with a file base name. load turns the name into a path under
 * the program's Images\Commands folder for the theme, and registers the picture under the id when
 * the file can be read.
 */
#include "docbrowser/BrowserIcons.h"

#include "DravikKernel/KernelServices.h"
#include "xtp/ImageManager.h"

#include <string>

namespace DocumentsMenu {

namespace {

// A command id and the base name of its SVG file, without folder or extension.
struct Icon {
    unsigned id;
    const wchar_t* file;
};

// The browser's own pictures, registered by LoadBrowserIcons.
constexpr Icon kIcons[] = {
    {4300, L"view-list-tree"}, {4309, L"favorite"},      {4380, L"network-connect"},
    {4381, L"cloud-upload"},   {446, L"object-group"},   {4302, L"folder-open"},
    {4307, L"data-error"},     {4310, L"tab-duplicate"}, {40749, L"document-new"},
    {40753, L"view-visible"},  {40754, L"view-hidden"},  {40823, L"layer-visible-on"},
};

// The collapse button's picture is 496, kept under its command 497.
constexpr Icon kToolBarIcons[] = {
    {690, L"folder-new"},    {691, L"document-open"},       {1912, L"document-import"},   {693, L"edit-find"},
    {696, L"dialog-cancel"}, {40780, L"view-list-details"}, {497, L"format-indent-less"},
};

// The preview's bar: level up, back, forward.
constexpr Icon kPreviewToolBarIcons[] = {{40819, L"go-up"}, {40812, L"go-previous"}, {40813, L"go-next"}};

// The pictures of the browser's menu entries, in the order the UI module loads them: the
// resource's picture under the id the entries name (the Update entries show 1459 as 43207).
struct MenuIcon {
    // The picture's source id. Only id is handed to the image manager, and it differs from this
    // value in one entry.
    unsigned resource;
    unsigned id;
    const wchar_t* file;
};
// Entries may share a file, so several commands can show the same picture.
constexpr MenuIcon kMenuIcons[] = {
    {1026, 1026, L"document-import"},
    {1077, 1077, L"insert-image"},
    {1032, 1032, L"edit-delete"},
    {8011, 8011, L"document-edit"},
    {1113, 1113, L"document-properties"},
    {8002, 8002, L"edit-cut"},
    {1735, 1735, L"edit-copy"},
    {1459, 43207, L"view-refresh"},
    {1059, 1059, L"window-new"},
    {1736, 1736, L"edit-paste"},
    {4309, 4309, L"favorite"},
    {1029, 1029, L"document-save"},
    {1093, 1093, L"document-save-as"},
    {1119, 1119, L"folder-new"},
    {1109, 1109, L"folder-open"},
    {1912, 1912, L"document-import"},
    {1201, 1201, L"document-save-all"},
    {1127, 1127, L"document-close"},
    {1231, 1231, L"view-split-left-right"},
    {1232, 1232, L"view-split-top-bottom"},
    {4302, 4302, L"folder-open"},
    {446, 446, L"object-group"},
    {40817, 40817, L"configure-toolbars"},
    {40819, 40819, L"document-open-folder"},
    {40818, 40818, L"edit-delete"},
    {1001, 1001, L"document-open"},
    {40820, 40820, L"document-close"},
    {1065, 1065, L"document-new"},
    {1064, 1064, L"draw-cuboid"},
    {2044, 2044, L"document-multiple"},
    {2043, 2043, L"object-group"},
    {40753, 40753, L"view-visible"},
    {40754, 40754, L"view-hidden"},
};

// Example: "favorite" in dark mode becomes Images\Commands\dark\favorite.svg under the program
// path and is registered as 4309. A file that cannot be read is skipped silently, leaving any
// picture already under that id.
template <std::size_t N> void load(CXTPImageManager& images, const Icon (&icons)[N], bool dark) {
    const std::wstring folder = dark ? L"Images\\Commands\\dark\\" : L"Images\\Commands\\light\\";
    for (const Icon& icon : icons) {
        const std::wstring name = folder + icon.file + L".svg";
        const std::wstring path = DVAppendProgramPath(name.c_str(), 0, false);
        if (auto handle = CXTPImageManagerVectorImageHandle::CreateSvgHandle(path.c_str()))
            images.SetVectorIcon(handle, icon.id);
    }
}

} // namespace

void LoadBrowserIcons(CXTPImageManager& images, bool dark) {
    load(images, kIcons, dark);
}

void LoadToolBarIcons(CXTPImageManager& images, bool dark) {
    load(images, kToolBarIcons, dark);
}

void LoadPreviewToolBarIcons(CXTPImageManager& images, bool dark) {
    load(images, kPreviewToolBarIcons, dark);
}

// Copies the table into plain id and file pairs, keyed by id rather than by resource.
int LoadContextMenuIcons(CXTPImageManager& images, bool dark) {
    Icon icons[std::size(kMenuIcons)];
    for (std::size_t i = 0; i < std::size(kMenuIcons); ++i)
        icons[i] = {kMenuIcons[i].id, kMenuIcons[i].file};
    load(images, icons, dark);
    // The count is the number of table entries, which includes pictures that failed to load.
    return static_cast<int>(std::size(kMenuIcons));
}

} // namespace DocumentsMenu
