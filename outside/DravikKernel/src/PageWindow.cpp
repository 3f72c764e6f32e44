/*
 * Maps a drawing page onto a graphics context and keeps a one-shot zoom window. PrepareGC sets the
 * context's world window to the page's stored view, then works out where the page's own origin
 * falls on the device. set_next_zoom stores a normalized rectangle, and TakeNextZoom hands it out
 * once.
 */
#include "DravikKernel/PageWindow.h"

#include "DVGC/GC.h"

#include <algorithm>
#include <array>
#include <optional>

namespace Dravik {

namespace {
std::optional<std::array<double, 4>>& nextZoom() {
    static std::optional<std::array<double, 4>> window;
    return window;
}
} // namespace

// Any index outside the page list falls back to page 0; for example, -1 and size() both give 0.
int FindValidPage(const DVDocument& document, int page) {
    return page >= 0 && page < static_cast<int>(document.GetPages().size()) ? page : 0;
}

PageView PrepareGC(DVGC& gc, const DVDocument& document, int page) {
    page = FindValidPage(document, page);
    const PageStatus status = document.GetPageStatus(page);
    gc.Window(status.left, status.bottom, status.right, status.top);
    // The page's left-top corner on the device, where the drawing's view puts it.
    const POINT corner = gc.WCtoDC(status.left, status.top);
    const double height = document.GetPages()[static_cast<std::size_t>(page)].height;
    PageView view;
    view.scale = gc.GetScale();
    // The device x of world x 0, so callers can place page coordinates directly.
    view.left = corner.x - status.left * view.scale;
    // For example, with height 297, status.top 200, scale 2 and corner.y 10, top is 10 - 97*2 =
    // -184, above the device corner by the unseen part of the page.
    view.top = corner.y - (height - status.top) * view.scale;
    return view;
}

void set_next_zoom(double x1, double y1, double x2, double y2) {
    // A rectangle of zero width or height is ignored, and any earlier pending window stays.
    if (x1 == x2 || y1 == y2)
        return;
    // Corners are stored min-first, so (5,8,1,2) becomes {1,2,5,8} whichever diagonal was given.
    nextZoom() =
        std::array<double, 4>{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

bool TakeNextZoom(double window[4]) {
    auto& waiting = nextZoom();
    if (!waiting)
        return false;
    std::copy(waiting->begin(), waiting->end(), window);
    // Cleared so each stored window is taken at most once; window must hold four doubles.
    waiting.reset();
    return true;
}

} // namespace Dravik
