// librsvg, opened at its first use. A start draws the program's own icons from the pictures
// prepared at build time (xtp/PreparedIcons.h), so the library and the score of libraries it
// brings (gio, gdk-pixbuf, libxml2, ICU...) are mapped only when a picture of another kind, size or
// content must be drawn. Without the library every call answers as a failing librsvg does, with no
// error set: the library's absence is said once when it is first asked for.
#pragma once

#include <librsvg/rsvg.h>

namespace dv::toolkit::svglib {

RsvgHandle* handleFromData(const guint8* data, gsize size, GError** error);
gboolean intrinsicSizeInPixels(RsvgHandle* handle, gdouble* width, gdouble* height);
gboolean renderDocument(RsvgHandle* handle, cairo_t* cr, const RsvgRectangle* viewport, GError** error);

} // namespace dv::toolkit::svglib
