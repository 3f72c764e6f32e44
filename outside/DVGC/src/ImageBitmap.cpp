/*
 * Reads a picture file into a top-down 32-bit GDI bitmap, flattened over a background colour. load
 * checks that the path names a regular file under kMaxFileBytes, reads every byte and passes them
 * to decodePicture with the side and pixel limits. It then maps the codec's fault and blends the
 * pixels. CreateImageBitmap stores the fault per thread, so GetLastImageFault reports the last
 * call made on the same thread.
 */
#include "DVGC/ImageBitmap.h"

#include "PictureCodec.h"
#include "TopDownDib.h"

#include "pal/path.h"
#include "win/gdi/objects.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace Dravik {

namespace {

// No picture a person opens is larger; a file past it would only be read to be refused.
constexpr std::uintmax_t kMaxFileBytes = 512u << 20;

thread_local ImageFault t_lastFault = ImageFault::None;

ImageFault faultOf(dvgc::DecodeFault fault) {
    switch (fault) {
    case dvgc::DecodeFault::None:
        return ImageFault::None;
    case dvgc::DecodeFault::NotAPicture:
        return ImageFault::NotAPicture;
    case dvgc::DecodeFault::CutShort:
        return ImageFault::CutShort;
    case dvgc::DecodeFault::NoPixels:
        return ImageFault::NoPixels;
    case dvgc::DecodeFault::TooLarge:
        return ImageFault::TooLarge;
    case dvgc::DecodeFault::Damaged:
        // Damaged, and any value not listed, reaches the return below.
        break;
    }
    return ImageFault::Damaged;
}

// The picture over the background, as a top-down DIB section.
HBITMAP toBitmap(const dvgc::DecodedPicture& picture, COLORREF background) {
    void* bits = nullptr;
    HBITMAP result = dvgc::createTopDownDib(picture.width, picture.height, &bits);
    if (result == nullptr)
        return nullptr;
    const std::uint32_t under[3] = {GetBValue(background), GetGValue(background), GetRValue(background)};
    auto* out = static_cast<std::uint8_t*>(bits);
    // decodePicture makes bgra width × height × 4 bytes, matching the DIB section just created.
    const size_t count = picture.bgra.size() / 4;
    for (size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &picture.bgra[4 * i];
        const std::uint32_t a = p[3];
        for (int k = 0; k < 3; ++k)
            out[4 * i + k] = static_cast<std::uint8_t>((p[k] * a + under[k] * (255 - a) + 127) / 255);
        // Every output pixel is opaque, since the background is already blended in.
        out[4 * i + 3] = 0xFF;
    }
    return result;
}

HBITMAP load(const std::wstring& path, COLORREF background, ImageFault& fault) {
    std::uint32_t error = 0;
    const std::filesystem::path native = pal::path::toNative(path, error);
    std::error_code ec;
    // Missing stands for every early return before the size test: a path that cannot be converted,
    // a folder, an unreadable size or a file that will not open.
    fault = ImageFault::Missing;
    if (error != 0 || !std::filesystem::is_regular_file(native, ec))
        return nullptr;
    const std::uintmax_t size = std::filesystem::file_size(native, ec);
    if (ec)
        return nullptr;
    if (size > kMaxFileBytes) {
        fault = ImageFault::TooLarge;
        return nullptr;
    }
    std::ifstream in(native, std::ios::binary);
    if (!in)
        return nullptr;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const dvgc::DecodedPicture picture = dvgc::decodePicture(bytes, kMaxImageSide, kMaxImagePixels);
    fault = faultOf(picture.fault);
    if (fault != ImageFault::None)
        return nullptr;
    HBITMAP result = toBitmap(picture, background);
    if (result == nullptr)
        fault = ImageFault::TooLarge; // the bitmap's memory could not be had
    return result;
}

} // namespace

HBITMAP CreateImageBitmap(const std::wstring& path, COLORREF background) {
    ImageFault fault = ImageFault::None;
    HBITMAP result = load(path, background, fault);
    t_lastFault = fault;
    return result;
}

ImageFault GetLastImageFault() {
    return t_lastFault;
}

} // namespace Dravik
