/*
 * Reads uncompressed 24-bit BMP files into top-down BGRA pictures, and read() sends PNG data to
 * readPng and everything else here. The headers, sizes and pixel offset are checked before any
 * pixel is copied.
 */
#include "pal/ordinary_picture.h"

#include <cstring>

namespace pal::ordinary {

namespace {

// Copies the bytes instead of casting the pointer, so an unaligned offset is harmless; the caller
// must keep offset plus sizeof(T) within the data.
template <class T> T at(const std::uint8_t* data, std::size_t offset) {
    T v;
    std::memcpy(&v, data + offset, sizeof v);
    return v;
}

// Together the two headers are 54 bytes, and every fixed offset read below falls inside them.
constexpr std::size_t kFileHeader = 14, kInfoHeader = 40;

} // namespace

std::optional<Picture> readBmp(const std::uint8_t* data, std::size_t size, int maxSide) {
    if (size < kFileHeader + kInfoHeader || data[0] != 'B' || data[1] != 'M')
        return std::nullopt;
    const std::uint32_t offBits = at<std::uint32_t>(data, 10);
    const std::int32_t width = at<std::int32_t>(data, 18);
    const std::int32_t height = at<std::int32_t>(data, 22);
    // One header kind, one plane, 24 bits a pixel, rows as they are: anything else is the codec's.
    if (at<std::uint32_t>(data, 14) != kInfoHeader || at<std::uint16_t>(data, 26) != 1 ||
        at<std::uint16_t>(data, 28) != 24 || at<std::uint32_t>(data, 30) != 0)
        return std::nullopt;
    // INT32_MIN is refused because negating it to count the rows would overflow.
    if (width <= 0 || height == 0 || height == INT32_MIN || width > maxSide)
        return std::nullopt;
    const bool topDown = height < 0;
    const std::int64_t rows = topDown ? -std::int64_t(height) : height;
    if (rows > maxSide || offBits < kFileHeader + kInfoHeader)
        return std::nullopt;
    // Rows are padded to four bytes: a width of 5 gives 15 bytes, rounded up to 16.
    const std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    // Dividing the remaining bytes by the stride avoids the overflow that stride times rows could
    // cause.
    if (offBits > size || (size - offBits) / stride < std::size_t(rows))
        return std::nullopt;
    Picture picture{width, int(rows), std::vector<std::uint8_t>(std::size_t(width) * std::size_t(rows) * 4)};
    for (int y = 0; y < picture.height; ++y) {
        // Bottom-up files store the last row first, so output row y comes from stored row
        // height-1-y.
        const std::uint8_t* in = data + offBits + stride * std::size_t(topDown ? y : picture.height - 1 - y);
        std::uint8_t* out = picture.bgra.data() + std::size_t(y) * width * 4;
        for (int x = 0; x < width; ++x, in += 3, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 0xFF;
        }
    }
    return picture;
}

std::optional<Picture> read(const std::uint8_t* data, std::size_t size, int maxSide) {
    if (isPng(data, size))
        return readPng(data, size, maxSide);
    return readBmp(data, size, maxSide);
}

} // namespace pal::ordinary
