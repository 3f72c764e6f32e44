// The program's own picture files (icons, the splash banner, the backdrop, command pictures) read
// through the PNG library the drawing layer maps anyway, or as the plain rows they are, so that a
// start needs no image codec library. Only the ordinary kinds are read here: PNG files of 8 bits or
// fewer a sample without colour-space or gamma chunks and with transparency only by palette, and
// uncompressed 24-bit BMP files. Their pixels are exactly what the codec library gives for the same
// file converted to 32 bits; anything else is left to that library.
#pragma once

#include "pal/visibility.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

DV_EXPORTS_BEGIN

namespace pal::ordinary {

// Rows top-down, four bytes a pixel in the order blue, green, red, alpha (not premultiplied).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgra;
    const std::uint8_t* row(int y) const { return bgra.data() + std::size_t(y) * width * 4; }
};

// Whether the bytes begin as a PNG file does.
bool isPng(const std::uint8_t* data, std::size_t size);

// The picture of an ordinary PNG or BMP file no larger than `maxSide` on either side; nullopt for
// anything else: another kind of file or of PNG or BMP, a larger one, a damaged or cut one, a
// warning from the PNG library.
std::optional<Picture> read(const std::uint8_t* data, std::size_t size, int maxSide);

std::optional<Picture> readPng(const std::uint8_t* data, std::size_t size, int maxSide);
std::optional<Picture> readBmp(const std::uint8_t* data, std::size_t size, int maxSide);

} // namespace pal::ordinary

DV_EXPORTS_END
