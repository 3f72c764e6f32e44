// A bitmap owned by the object that holds it: made from a handle it takes over, copied pixel
// for pixel, compared by its pixels, and written to a picture file.
#pragma once

#include "pal/visibility.h"
#include "win/gdi/bitmap.h"
#include "win/types.h"

DV_EXPORTS_BEGIN

class CWinBMP {
public:
    CWinBMP() = default;
    // Takes over `bitmap` (may be null).
    explicit CWinBMP(HBITMAP bitmap) : bitmap_(bitmap) {}
    ~CWinBMP();
    CWinBMP(const CWinBMP& other);
    CWinBMP& operator=(const CWinBMP& other);
    CWinBMP(CWinBMP&& other) noexcept;
    CWinBMP& operator=(CWinBMP&& other) noexcept;

    // Holds a copy of `bitmap` (null: holds none); the caller keeps its own. Bitmaps of 32 bits
    // have no palette, so `palette` and the two reserved numbers are not used. False when a
    // bitmap was given and could not be copied.
    bool Create(HBITMAP bitmap, HANDLE palette, int reserved1, int reserved2);
    // Writes the picture in the format the name's extension calls for (.bmp, .dib, .png, .jpg,
    // .jpeg, .tif, .tiff, .tga), so a file is never overwritten in a format other than its own.
    // False, writing nothing, without a name, for any other extension or an empty bitmap, and
    // when the file cannot be written.
    bool Save(const wchar_t* path = nullptr) const;

    // Takes over `bitmap`, releasing the one held before.
    void Attach(HBITMAP bitmap);
    void Release();
    HBITMAP GetHandle() const { return bitmap_; }
    bool IsEmpty() const { return bitmap_ == nullptr; }
    // Zero for an empty bitmap.
    SIZE GetSize() const;

    // Equal when both are empty or both hold the same size and the same pixels.
    bool operator==(const CWinBMP& other) const;

private:
    HBITMAP bitmap_ = nullptr;
};

DV_EXPORTS_END
