// Pictures are decoded only after their declared size and their end are checked against the
// bytes: a codec given a cut file fills the missing rows with grey and calls it a picture, and one
// given a header claiming billions of pixels tries to allocate them.
#include "PictureCodec.h"

#include "pal/ordinary_picture.h"

#include <FreeImage.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

namespace dvgc {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The deleters release FreeImage streams and bitmaps on every early return in decodePicture and
// encodePicture.
struct CloseMemory {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};
struct Unload {
    void operator()(FIBITMAP* dib) const { FreeImage_Unload(dib); }
};
using Memory = std::unique_ptr<FIMEMORY, CloseMemory>;
using Bitmap = std::unique_ptr<FIBITMAP, Unload>;

// A read that would run past the end yields zero, so header checks on a short file see zeros
// instead of reading out of range.
template <class T> T readAt(const Bytes& d, size_t at) {
    T v{};
    if (at + sizeof(T) <= d.size())
        std::memcpy(&v, d.data() + at, sizeof(T));
    return v;
}

// Only the last `window` bytes are searched, or the whole file if it is shorter. A marker followed
// by a little trailing data still counts.
bool containsNearEnd(const Bytes& d, const std::uint8_t* marker, size_t length, size_t window) {
    const size_t from = d.size() > window ? d.size() - window : 0;
    return std::search(d.begin() + static_cast<long>(from), d.end(), marker, marker + length) != d.end();
}

// The offsets follow the BMP file header (14 bytes) and then the info header: pixel offset at 10,
// header size at 14, width at 18, height at 22, bit count at 28 and compression at 30.
bool bmpComplete(const Bytes& d) {
    const std::uint32_t offBits = readAt<std::uint32_t>(d, 10);
    const std::uint32_t header = readAt<std::uint32_t>(d, 14);
    // The info header and the pixel offset must both lie inside the bytes before any further field
    // is trusted.
    if (header < 12 || 14 + std::uint64_t{header} > d.size() || offBits > d.size())
        return false;
    const std::uint32_t compression = readAt<std::uint32_t>(d, 30);
    // The oldest header, and run-length coded rows, leave the end to the codec.
    if (header == 12 || (compression != 0 && compression != 3))
        return true;
    // A negative width counts as zero, which makes the stride zero.
    const std::int64_t width = std::max<std::int64_t>(readAt<std::int32_t>(d, 18), 0);
    const std::int64_t height = readAt<std::int32_t>(d, 22);
    const std::uint64_t bits = readAt<std::uint16_t>(d, 28);
    // Rows are padded to 4 bytes, and 64-bit arithmetic keeps 32-bit header values from
    // overflowing. Example: 160 pixels at 24 bits gives (3840 + 31) / 32 × 4 = 480 bytes per row.
    // A negative height marks top-down rows, so its size is used.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
    return offBits + stride * static_cast<std::uint64_t>(height < 0 ? -height : height) <= d.size();
}

// Whether the pixels the header promises are all in the bytes. Formats whose codecs refuse a cut
// file on their own pass.
bool complete(FREE_IMAGE_FORMAT format, const Bytes& d) {
    static constexpr std::uint8_t kJpegEnd[] = {0xFF, 0xD9};
    static constexpr std::uint8_t kPngEnd[] = {'I', 'E', 'N', 'D'};
    static constexpr std::uint8_t kGifEnd[] = {0x3B};
    switch (format) {
    case FIF_BMP:
        return bmpComplete(d);
    case FIF_JPEG:
        // JPEG looks for its end-of-image marker in the last 1024 bytes; PNG and GIF look for
        // theirs in the last 64.
        return containsNearEnd(d, kJpegEnd, sizeof kJpegEnd, 1024);
    case FIF_PNG:
        return containsNearEnd(d, kPngEnd, sizeof kPngEnd, 64);
    case FIF_GIF:
        return containsNearEnd(d, kGifEnd, sizeof kGifEnd, 64);
    default:
        return true;
    }
}

// NoPixels is tested before TooLarge, and the product is formed only once both sides are within
// maxSide.
DecodeFault sizeFault(long long width, long long height, int maxSide, long long maxPixels) {
    if (width <= 0 || height <= 0)
        return DecodeFault::NoPixels;
    if (width > maxSide || height > maxSide || width * height > maxPixels)
        return DecodeFault::TooLarge;
    return DecodeFault::None;
}

// PNG stores its numbers big-endian. Bytes past the end read as 0, which sizeFault then reports as
// NoPixels.
std::uint32_t bigEndian(const Bytes& d, size_t at) {
    if (at + 4 > d.size())
        return 0;
    return (std::uint32_t{d[at]} << 24) | (std::uint32_t{d[at + 1]} << 16) | (std::uint32_t{d[at + 2]} << 8) |
           d[at + 3];
}

// A side of 0 is told as such: the codecs refuse such a header as damaged.
bool declaresNoPixels(FREE_IMAGE_FORMAT format, const Bytes& d) {
    // After the 8-byte signature, the chunk length and the IHDR type, the PNG width and height sit
    // at 16 and 20.
    if (format == FIF_PNG && d.size() >= 24)
        return bigEndian(d, 16) == 0 || bigEndian(d, 20) == 0;
    // Only headers of 40 bytes or more store 32-bit sides at 18 and 22, so the 12-byte header is
    // not checked here.
    if (format == FIF_BMP && d.size() >= 26 && readAt<std::uint32_t>(d, 14) >= 40)
        return readAt<std::int32_t>(d, 18) == 0 || readAt<std::int32_t>(d, 22) == 0;
    return false;
}

DecodeFault checkHeader(FREE_IMAGE_FORMAT format, FIMEMORY* memory, const Bytes& d, int maxSide,
                        long long maxPixels) {
    if (declaresNoPixels(format, d))
        return DecodeFault::NoPixels;
    // A format that cannot load its header alone passes here; its size is checked after the full
    // decode in decodePicture.
    if (!FreeImage_FIFSupportsNoPixels(format))
        return DecodeFault::None;
    Bitmap header(FreeImage_LoadFromMemory(format, memory, FIF_LOAD_NOPIXELS));
    // Rewinds the stream so the full load in decodePicture starts from the first byte again.
    FreeImage_SeekMemory(memory, 0, SEEK_SET);
    if (!header)
        return DecodeFault::Damaged;
    return sizeFault(FreeImage_GetWidth(header.get()), FreeImage_GetHeight(header.get()), maxSide, maxPixels);
}

// Standard bitmaps and 16-bit RGB(A) convert directly. Other pixel types are first scaled linearly
// to a standard type, and the caller owns the result.
FIBITMAP* to32Bits(FIBITMAP* dib) {
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(dib);
    if (type == FIT_BITMAP || type == FIT_RGB16 || type == FIT_RGBA16)
        return FreeImage_ConvertTo32Bits(dib);
    Bitmap standard(FreeImage_ConvertToStandardType(dib, TRUE));
    return standard ? FreeImage_ConvertTo32Bits(standard.get()) : nullptr;
}

// An ordinary PNG file that passes every check, read without the codec library; nullopt leaves the
// file, whatever is the matter with it, to the codec's road, which tells the fault.
std::optional<DecodedPicture> ordinaryPng(const Bytes& bytes, int maxSide, long long maxPixels) {
    // Any failed test returns nullopt rather than a fault, so a cut or oversized PNG still reaches
    // the codec path and gets its reason there.
    if (!pal::ordinary::isPng(bytes.data(), bytes.size()) || !complete(FIF_PNG, bytes) ||
        sizeFault(bigEndian(bytes, 16), bigEndian(bytes, 20), maxSide, maxPixels) != DecodeFault::None)
        return std::nullopt;
    auto png = pal::ordinary::readPng(bytes.data(), bytes.size(), maxSide);
    if (!png)
        return std::nullopt;
    return DecodedPicture{DecodeFault::None, png->width, png->height, std::move(png->bgra)};
}

} // namespace

DecodedPicture decodePicture(Bytes& bytes, int maxSide, long long maxPixels) {
    if (auto png = ordinaryPng(bytes, maxSide, maxPixels))
        return std::move(*png);
    DecodedPicture picture;
    // Empty bytes open no stream, so they fall through as FIF_UNKNOWN and are reported as
    // NotAPicture.
    Memory memory(bytes.empty() ? nullptr
                                : FreeImage_OpenMemory(bytes.data(), static_cast<DWORD>(bytes.size())));
    const FREE_IMAGE_FORMAT format = memory ? FreeImage_GetFileTypeFromMemory(memory.get(), 0) : FIF_UNKNOWN;
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) {
        picture.fault = DecodeFault::NotAPicture;
        return picture;
    }
    // The header checks run before the completeness check. A huge BMP with only a few pixel bytes
    // is therefore reported TooLarge, not CutShort.
    picture.fault = checkHeader(format, memory.get(), bytes, maxSide, maxPixels);
    if (picture.fault != DecodeFault::None)
        return picture;
    if (!complete(format, bytes)) {
        picture.fault = DecodeFault::CutShort;
        return picture;
    }
    Bitmap dib(FreeImage_LoadFromMemory(format, memory.get(), 0));
    if (!dib) {
        picture.fault = DecodeFault::Damaged;
        return picture;
    }
    // Checked again for formats that skipped the header-only load.
    const long long width = FreeImage_GetWidth(dib.get()), height = FreeImage_GetHeight(dib.get());
    picture.fault = sizeFault(width, height, maxSide, maxPixels);
    if (picture.fault != DecodeFault::None)
        return picture;
    Bitmap b32(to32Bits(dib.get()));
    if (!b32) {
        picture.fault = DecodeFault::Damaged;
        return picture;
    }
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    // This cannot overflow, because sizeFault has already bounded width × height by maxPixels.
    picture.bgra.resize(static_cast<size_t>(width * height * 4));
    for (int y = 0; y < picture.height; ++y) {
        // FreeImage keeps its rows bottom-up.
        const BYTE* row = FreeImage_GetScanLine(b32.get(), picture.height - 1 - y);
        std::uint8_t* out = picture.bgra.data() + static_cast<size_t>(y) * picture.width * 4;
        for (int x = 0; x < picture.width; ++x) {
            const BYTE* p = row + 4 * x;
            // The FI_RGBA_* indices locate each channel in FreeImage's byte order, so the output
            // is blue, green, red, alpha whatever that order is.
            out[4 * x + 0] = p[FI_RGBA_BLUE];
            out[4 * x + 1] = p[FI_RGBA_GREEN];
            out[4 * x + 2] = p[FI_RGBA_RED];
            out[4 * x + 3] = p[FI_RGBA_ALPHA];
        }
    }
    return picture;
}

bool encodePicture(int width, int height, Bytes& bgrx, const std::wstring& extension, std::string& encoded) {
    static const std::pair<const wchar_t*, FREE_IMAGE_FORMAT> kFormats[] = {
        {L".bmp", FIF_BMP},   {L".dib", FIF_BMP},  {L".png", FIF_PNG},   {L".jpg", FIF_JPEG},
        {L".jpeg", FIF_JPEG}, {L".tif", FIF_TIFF}, {L".tiff", FIF_TIFF}, {L".tga", FIF_TARGA},
    };
    // The comparison is exact, so the caller must pass the extension in lower case.
    const auto found = std::find_if(std::begin(kFormats), std::end(kFormats),
                                    [&](const auto& entry) { return extension == entry.first; });
    // The buffer must hold at least width × height × 4 bytes.
    if (found == std::end(kFormats) || width <= 0 || height <= 0 ||
        bgrx.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    // TRUE declares the source rows top-down, so FreeImage stores them in its own bottom-up order.
    Bitmap b32(FreeImage_ConvertFromRawBits(bgrx.data(), width, height, width * 4, 32, FI_RGBA_RED_MASK,
                                            FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, TRUE));
    // Dropping to 24 bits discards the unused fourth byte, so it is never written as alpha.
    Bitmap b24(b32 ? FreeImage_ConvertTo24Bits(b32.get()) : nullptr);
    Memory memory(FreeImage_OpenMemory());
    BYTE* data = nullptr;
    DWORD length = 0;
    if (!b24 || !memory || !FreeImage_SaveToMemory(found->second, b24.get(), memory.get(), 0) ||
        !FreeImage_AcquireMemory(memory.get(), &data, &length) || data == nullptr)
        return false;
    encoded.assign(reinterpret_cast<const char*>(data), length);
    return true;
}

} // namespace dvgc
