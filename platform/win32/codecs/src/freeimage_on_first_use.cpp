// The codec library's functions that the platform and the graphics library call, each passing
// its call on to the library opened at the first of them. The codec library brings a score of
// format libraries with it, and a start reads only ordinary PNG files (pal/png.h), so the program
// maps none of them until a picture of another kind is read. A function whose library cannot be
// had answers as the library does when it fails: null, false, FIF_UNKNOWN, zero.
#include "pal/lazy_library.h"

#include <FreeImage.h>

namespace {

pal::LazyLibrary& codecs() {
    static pal::LazyLibrary library(DV_FREEIMAGE_FILE, "image codecs");
    return library;
}

template <class F> F resolved(const char* name) {
    return reinterpret_cast<F>(codecs().symbol(name));
}

} // namespace

// Each definition's type is checked against the library's header, which declares them all.
#define DV_PASS_ON(result, failure, name, parameters, arguments)                                             \
    result DLL_CALLCONV name parameters {                                                                    \
        static const auto real = resolved<decltype(&name)>(#name);                                           \
        if (real == nullptr)                                                                                 \
            return failure;                                                                                  \
        return real arguments;                                                                               \
    }

extern "C" {

DV_PASS_ON(FIMEMORY*, nullptr, FreeImage_OpenMemory, (BYTE * data, DWORD size), (data, size))
DV_PASS_ON(void, void(), FreeImage_CloseMemory, (FIMEMORY * stream), (stream))
DV_PASS_ON(BOOL, FALSE, FreeImage_SeekMemory, (FIMEMORY * stream, long offset, int origin),
           (stream, offset, origin))
DV_PASS_ON(BOOL, FALSE, FreeImage_AcquireMemory, (FIMEMORY * stream, BYTE** data, DWORD* size),
           (stream, data, size))
DV_PASS_ON(FREE_IMAGE_FORMAT, FIF_UNKNOWN, FreeImage_GetFileTypeFromMemory, (FIMEMORY * stream, int size),
           (stream, size))
DV_PASS_ON(BOOL, FALSE, FreeImage_FIFSupportsReading, (FREE_IMAGE_FORMAT fif), (fif))
DV_PASS_ON(BOOL, FALSE, FreeImage_FIFSupportsNoPixels, (FREE_IMAGE_FORMAT fif), (fif))
DV_PASS_ON(FIBITMAP*, nullptr, FreeImage_LoadFromMemory, (FREE_IMAGE_FORMAT fif, FIMEMORY* stream, int flags),
           (fif, stream, flags))
DV_PASS_ON(BOOL, FALSE, FreeImage_SaveToMemory,
           (FREE_IMAGE_FORMAT fif, FIBITMAP* dib, FIMEMORY* stream, int flags), (fif, dib, stream, flags))
DV_PASS_ON(FIMULTIBITMAP*, nullptr, FreeImage_LoadMultiBitmapFromMemory,
           (FREE_IMAGE_FORMAT fif, FIMEMORY* stream, int flags), (fif, stream, flags))
DV_PASS_ON(BOOL, FALSE, FreeImage_CloseMultiBitmap, (FIMULTIBITMAP * bitmap, int flags), (bitmap, flags))
DV_PASS_ON(int, 0, FreeImage_GetPageCount, (FIMULTIBITMAP * bitmap), (bitmap))
DV_PASS_ON(FIBITMAP*, nullptr, FreeImage_LockPage, (FIMULTIBITMAP * bitmap, int page), (bitmap, page))
DV_PASS_ON(void, void(), FreeImage_UnlockPage, (FIMULTIBITMAP * bitmap, FIBITMAP* data, BOOL changed),
           (bitmap, data, changed))
DV_PASS_ON(void, void(), FreeImage_Unload, (FIBITMAP * dib), (dib))
DV_PASS_ON(unsigned, 0u, FreeImage_GetWidth, (FIBITMAP * dib), (dib))
DV_PASS_ON(unsigned, 0u, FreeImage_GetHeight, (FIBITMAP * dib), (dib))
DV_PASS_ON(FREE_IMAGE_TYPE, FIT_UNKNOWN, FreeImage_GetImageType, (FIBITMAP * dib), (dib))
DV_PASS_ON(BYTE*, nullptr, FreeImage_GetScanLine, (FIBITMAP * dib, int scanline), (dib, scanline))
DV_PASS_ON(FIBITMAP*, nullptr, FreeImage_ConvertTo24Bits, (FIBITMAP * dib), (dib))
DV_PASS_ON(FIBITMAP*, nullptr, FreeImage_ConvertTo32Bits, (FIBITMAP * dib), (dib))
DV_PASS_ON(FIBITMAP*, nullptr, FreeImage_ConvertToStandardType, (FIBITMAP * src, BOOL scaleLinear),
           (src, scaleLinear))
DV_PASS_ON(FIBITMAP*, nullptr, FreeImage_ConvertFromRawBits,
           (BYTE * bits, int width, int height, int pitch, unsigned bpp, unsigned redMask, unsigned greenMask,
            unsigned blueMask, BOOL topDown),
           (bits, width, height, pitch, bpp, redMask, greenMask, blueMask, topDown))

} // extern "C"
