/*
 * Hands each icon read from the icon file's bytes to the optional action, destroys it afterwards,
 * and returns how many icons there were.
 */
#include "DravikUI/IconFile.h"

#include "pal/gdi.h"

namespace Dravik::UI {

int ForEachIcon(const void* data, std::size_t size, const std::function<void(HICON)>& action) {
    const std::vector<HICON> icons = pal::gdi::iconsOfIconFile(data, size);
    for (HICON icon : icons) {
        if (action)
            action(icon);
        ::DestroyIcon(icon);
    }
    return static_cast<int>(icons.size());
}

} // namespace Dravik::UI
