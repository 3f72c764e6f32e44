/*
 * CWinBMP owns at most one GDI bitmap and deletes it in Release. Copying and Create build a new
 * top-down 32-bit DIB section from the source's pixels, so the object never holds the caller's
 * handle; moving hands the handle over instead. pixelsOf reads any bitmap's pixels through
 * GetDIBits, and both operator== and Save work from those pixels. Save chooses the encoder from
 * the name's extension and writes the file through pal::writeFileAtomically.
 */
#include "DVGC/WinBMP.h"

#include "pal/atomic_file.h"
#include "pal/path.h"
#include "pal/text.h"
#include "win/gdi/dc.h"
#include "win/gdi/objects.h"

#include "PictureCodec.h"
#include "TopDownDib.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// The bitmap's pixels as top-down 32-bit rows; empty when it cannot be read.
std::vector<BYTE> pixelsOf(HBITMAP bitmap, SIZE size) {
    if (bitmap == nullptr || size.cx <= 0 || size.cy <= 0)
        return {};
    // The negative height in topDownInfo asks for top-down rows of 4 bytes per pixel, the same
    // layout that createTopDownDib and encodePicture use.
    BITMAPINFO info = dvgc::topDownInfo(size.cx, size.cy);
    std::vector<BYTE> bits(static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy) * 4);
    HDC dc = ::CreateCompatibleDC(nullptr);
    const int rows =
        ::GetDIBits(dc, bitmap, 0, static_cast<UINT>(size.cy), bits.data(), &info, DIB_RGB_COLORS);
    ::DeleteDC(dc);
    // A partial read counts as unreadable.
    return rows == size.cy ? bits : std::vector<BYTE>{};
}

HBITMAP copyOf(HBITMAP bitmap, SIZE size) {
    const std::vector<BYTE> bits = pixelsOf(bitmap, size);
    if (bits.empty())
        return nullptr;
    void* target = nullptr;
    HBITMAP copy = dvgc::createTopDownDib(size.cx, size.cy, &target);
    if (copy != nullptr && target != nullptr)
        std::copy(bits.begin(), bits.end(), static_cast<BYTE*>(target));
    return copy;
}

} // namespace

CWinBMP::~CWinBMP() {
    Release();
}

// Copying an empty CWinBMP gives an empty one, because pixelsOf returns nothing for a null bitmap.
CWinBMP::CWinBMP(const CWinBMP& other) : bitmap_(copyOf(other.bitmap_, other.GetSize())) {}

CWinBMP& CWinBMP::operator=(const CWinBMP& other) {
    if (this != &other)
        Attach(copyOf(other.bitmap_, other.GetSize()));
    return *this;
}

CWinBMP::CWinBMP(CWinBMP&& other) noexcept : bitmap_(std::exchange(other.bitmap_, nullptr)) {}

CWinBMP& CWinBMP::operator=(CWinBMP&& other) noexcept {
    if (this != &other)
        Attach(std::exchange(other.bitmap_, nullptr));
    return *this;
}

void CWinBMP::Attach(HBITMAP bitmap) {
    // Attaching the handle already held is a no-op; otherwise Release would delete it and then
    // keep the dead handle.
    if (bitmap == bitmap_)
        return;
    Release();
    bitmap_ = bitmap;
}

void CWinBMP::Release() {
    if (bitmap_ != nullptr)
        ::DeleteObject(bitmap_);
    bitmap_ = nullptr;
}

SIZE CWinBMP::GetSize() const {
    BITMAP info{};
    if (bitmap_ == nullptr || ::GetObjectW(bitmap_, sizeof info, &info) == 0)
        return SIZE{0, 0};
    // A top-down bitmap reports a negative height, so its magnitude is returned.
    return SIZE{info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight};
}

bool CWinBMP::operator==(const CWinBMP& other) const {
    // Equal handles, including both null, compare equal. Otherwise the sizes and every pixel byte
    // are compared.
    if (bitmap_ == other.bitmap_)
        return true;
    if (bitmap_ == nullptr || other.bitmap_ == nullptr)
        return false;
    const SIZE a = GetSize(), b = other.GetSize();
    return a.cx == b.cx && a.cy == b.cy && pixelsOf(bitmap_, a) == pixelsOf(other.bitmap_, b);
}

// The last three parameters are unused. A null bitmap empties this object and succeeds, while a
// bitmap that cannot be read or copied leaves the held one unchanged.
bool CWinBMP::Create(HBITMAP bitmap, HANDLE, int, int) {
    if (bitmap == nullptr) {
        Release();
        return true;
    }
    BITMAP info{};
    if (::GetObjectW(bitmap, sizeof info, &info) == 0)
        return false;
    HBITMAP copy = copyOf(bitmap, SIZE{info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight});
    if (copy == nullptr)
        return false;
    Attach(copy);
    return true;
}

bool CWinBMP::Save(const wchar_t* path) const {
    if (path == nullptr || *path == 0 || bitmap_ == nullptr)
        return false;
    const std::wstring name(path);
    const size_t dot = name.find_last_of(L'.');
    const size_t slash = name.find_last_of(L"\\/");
    // The extension must sit in the last path component, so "folder.d/copy" is refused because its
    // dot comes before the slash.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return false;
    const SIZE size = GetSize();
    std::vector<BYTE> bits = pixelsOf(bitmap_, size);
    std::string encoded;
    if (bits.empty() ||
        !dvgc::encodePicture(size.cx, size.cy, bits, pal::text::toLower(name.substr(dot)), encoded))
        return false;
    std::uint32_t error = 0;
    const std::filesystem::path native = pal::path::toNative(name, error);
    return error == 0 && pal::writeFileAtomically(native, encoded).ok;
}
