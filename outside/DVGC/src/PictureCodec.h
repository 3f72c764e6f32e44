// The codec side of pictures, kept apart from the platform's GDI names: FreeImage declares
// bitmap structures of its own under the same names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dvgc {

enum class DecodeFault { None, NotAPicture, CutShort, Damaged, NoPixels, TooLarge };

struct DecodedPicture {
    DecodeFault fault = DecodeFault::None;
    int width = 0;
    int height = 0;
    // Top-down rows of straight-alpha pixels, bytes blue, green, red, alpha.
    std::vector<std::uint8_t> bgra;
};

DecodedPicture decodePicture(std::vector<std::uint8_t>& bytes, int maxSide, long long maxPixels);

// Top-down 32-bit rows (blue, green, red, unused) encoded in the format of `extension` (lower
// case, with its dot); false for a format it does not write or when encoding fails.
bool encodePicture(int width, int height, std::vector<std::uint8_t>& bgrx, const std::wstring& extension,
                   std::string& encoded);

} // namespace dvgc
