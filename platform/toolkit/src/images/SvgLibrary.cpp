/*
 * Forwards three librsvg calls to the library that pal::LazyLibrary opens on first need. Each
 * wrapper looks up its symbol once, into a function-local static. When the symbol is absent, the
 * wrapper returns what a failing librsvg call returns (null or FALSE) and leaves the error
 * untouched.
 */
#include "SvgLibrary.h"

#include "pal/lazy_library.h"

namespace dv::toolkit::svglib {
namespace {

pal::LazyLibrary& vectorPictureLibrary() {
    static pal::LazyLibrary library(DV_RSVG_FILE, "SVG picture library");
    return library;
}

// The library's own function of `name`, whose type the library's header gives.
template <class F> F svgLibraryFunction(const char* name) {
    // F must be the exact pointer type of the named function. A missing symbol casts to a null
    // pointer, which the callers test.
    return reinterpret_cast<F>(vectorPictureLibrary().symbol(name));
}

} // namespace

RsvgHandle* handleFromData(const guint8* data, gsize size, GError** error) {
    // The lookup runs once, so a missing library stays a cached null for the rest of the process.
    static const auto real =
        svgLibraryFunction<decltype(&rsvg_handle_new_from_data)>("rsvg_handle_new_from_data");
    return real != nullptr ? real(data, size, error) : nullptr;
}

gboolean intrinsicSizeInPixels(RsvgHandle* handle, gdouble* width, gdouble* height) {
    static const auto real = svgLibraryFunction<decltype(&rsvg_handle_get_intrinsic_size_in_pixels)>(
        "rsvg_handle_get_intrinsic_size_in_pixels");
    return real != nullptr ? real(handle, width, height) : FALSE;
}

gboolean renderDocument(RsvgHandle* handle, cairo_t* cr, const RsvgRectangle* viewport, GError** error) {
    static const auto real =
        svgLibraryFunction<decltype(&rsvg_handle_render_document)>("rsvg_handle_render_document");
    return real != nullptr ? real(handle, cr, viewport, error) : FALSE;
}

} // namespace dv::toolkit::svglib
