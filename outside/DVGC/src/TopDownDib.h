// The one bitmap shape the library keeps pictures in: 32 bits a pixel, rows top-down.
#pragma once

#include "win/gdi/objects.h"

namespace dvgc {

inline BITMAPINFO topDownInfo(LONG width, LONG height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Null, with no bitmap left behind, when the memory cannot be had.
inline HBITMAP createTopDownDib(LONG width, LONG height, void** bits) {
    const BITMAPINFO info = topDownInfo(width, height);
    *bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
    if (bitmap != nullptr && *bits == nullptr) {
        ::DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

} // namespace dvgc
