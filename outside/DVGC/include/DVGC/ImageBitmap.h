// A picture file (BMP, PNG, JPEG, TIFF, GIF and the other formats the image codecs know) as a
// plain bitmap: its transparent parts take a given colour.
#pragma once

#include "pal/visibility.h"
#include "win/gdi/bitmap.h"
#include "win/types.h"

#include <string>

DV_EXPORTS_BEGIN

namespace Dravik {

// Why the last CreateImageBitmap of the calling thread gave no bitmap.
enum class ImageFault {
    None,
    Missing,     // no such file, or it cannot be read
    NotAPicture, // no codec knows the bytes
    CutShort,    // the file ends before its pixels do
    Damaged,     // the codec refused the bytes
    NoPixels,    // the picture declares a side of 0
    TooLarge,    // more pixels than a document may hold
};

// The largest picture kept as a bitmap: a side and the number of pixels.
inline constexpr int kMaxImageSide = 16384;
inline constexpr long long kMaxImagePixels = 64LL * 1024 * 1024;

// A 32-bit top-down DIB section; null when the file is missing or not a picture, with the reason
// left for GetLastImageFault. The caller deletes the bitmap.
HBITMAP CreateImageBitmap(const std::wstring& path, COLORREF background);
ImageFault GetLastImageFault();

} // namespace Dravik

DV_EXPORTS_END
