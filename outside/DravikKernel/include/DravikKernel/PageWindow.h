// A page seen through a graphics context: the page a screen shows when the one asked for is gone,
// the context laid over the page's extents, and the window the next zoom of the active view goes
// to (set here, carried out by the view's zoom-to-window command).
#pragma once

#include "DravikKernel/DVDocument.h"
#include "DravikKernel/PageRender.h"
#include "pal/visibility.h"

DV_EXPORTS_BEGIN

class DVGC;

namespace Dravik {

// The view command that zooms the active view to the window set by set_next_zoom.
constexpr unsigned kZoomToNextWindowCommand = 1107;

// `page` when the document has it; otherwise the first page (a document always has one).
int FindValidPage(const DVDocument& document, int page);

// Sets the context's world window to the page's extents (its status) and answers the view that
// draws the page onto the context's device at the same place.
PageView PrepareGC(DVGC& gc, const DVDocument& document, int page);

// The window, in page millimetres, that the next zoom-to-window command shows. Corners in any
// order; a window of no width or height is not kept.
void set_next_zoom(double x1, double y1, double x2, double y2);
// Takes the window set (left, bottom, right, top); false when none is waiting.
bool TakeNextZoom(double window[4]);

} // namespace Dravik

DV_EXPORTS_END
