// Icons read from streams: an icon file at the size asked for, and streams that are no icon file,
// hold only frames too small, or end inside a frame.
#include "DravikKernel/IconFile.h"

#include "Compression/Streams.h"
#include "pal/test/sandbox_test.h"
#include "win/gdi/icon.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using IconFile = pal::test::SandboxTest;

// Writes the low width bytes of value, least significant first; higher bytes are dropped.
void put(std::string& bytes, std::uint32_t value, int width) {
    for (int k = 0; k < width; ++k)
        bytes += static_cast<char>((value >> (8 * k)) & 0xFF);
}

// An icon file with one opaque square frame of each side given (32-bit pixels and a mask).
std::string iconFile(const std::vector<int>& sides) {
    std::vector<std::string> frames;
    for (int side : sides) {
        std::string frame;
        put(frame, 40, 4);
        put(frame, static_cast<std::uint32_t>(side), 4);
        put(frame, static_cast<std::uint32_t>(side * 2), 4); // the colour and the mask halves
        // One plane and 32 bits per pixel, followed by six zero fields (compression, image size,
        // resolutions, colour counts) that end the 40-byte header.
        put(frame, 1, 2);
        put(frame, 32, 2);
        for (int k = 0; k < 6; ++k)
            put(frame, 0, 4);
        for (int k = 0; k < side * side; ++k)
            put(frame, 0xFF2060C0, 4);
        // Mask rows are padded to a multiple of 4 bytes: side 16 gives 4 bytes, side 48 gives 8.
        // All-zero mask bits leave every pixel shown.
        const int maskRow = ((side + 31) / 32) * 4;
        frame.append(static_cast<size_t>(maskRow * side), '\0');
        frames.push_back(frame);
    }
    std::string bytes;
    // The header holds a reserved 0, type 1 and the frame count.
    put(bytes, 0, 2);
    put(bytes, 1, 2);
    put(bytes, static_cast<std::uint32_t>(sides.size()), 2);
    // The first frame follows the 6-byte header and a 16-byte entry per frame; three frames start
    // at 54.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * sides.size());
    for (size_t k = 0; k < sides.size(); ++k) {
        // Width and height are single bytes, so a side of 256 is written as 0.
        put(bytes, static_cast<std::uint32_t>(sides[k] & 0xFF), 1);
        put(bytes, static_cast<std::uint32_t>(sides[k] & 0xFF), 1);
        put(bytes, 0, 1);
        put(bytes, 0, 1);
        put(bytes, 1, 2);
        put(bytes, 32, 2);
        put(bytes, static_cast<std::uint32_t>(frames[k].size()), 4);
        put(bytes, offset, 4);
        offset += static_cast<std::uint32_t>(frames[k].size());
    }
    for (const std::string& frame : frames)
        bytes += frame;
    return bytes;
}

// GetIconInfo hands back bitmaps that the caller must delete; the colour bitmap's width is
// returned, or 0 if the handle gives no info.
int widthOf(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return 0;
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

TEST_F(IconFile, AnIconFileGivesItsIconAtTheSizeAsked) {
    const struct {
        const char* name;
        std::vector<int> sides;
        int minimum;
        int size;
    } cases[] = {
        {"one small frame, scaled up", {16}, 16, 32},
        {"the frame of the size", {16, 32, 48}, 16, 32},
        {"a large frame, scaled down", {48}, 16, 24},
    };
    // The minimum is the least frame side accepted, and size is the width wanted. In the third
    // case a 48-pixel frame is scaled to 24.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = iconFile(c.sides);
        dvio::MemoryReadStream stream(bytes);
        HICON icon = LoadIconFromFile(stream, c.minimum, c.size);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(widthOf(icon), c.size);
        DestroyIcon(icon);
    }
}

TEST_F(IconFile, WhatIsNoWholeIconFileOrOnlyTooSmallGivesNone) {
    const std::string good = iconFile({16});
    std::string wrongType = good;
    // Byte 2 is the type field, and 2 marks a cursor.
    wrongType[2] = 2; // a cursor file
    std::string noFrames = good.substr(0, 6);
    // The file is kept to the 6-byte header with a frame count of 0.
    noFrames[4] = 0;
    const struct {
        const char* name;
        std::string bytes;
        int minimum;
    } cases[] = {
        {"empty", "", 16},
        {"text", "not an icon at all", 16},
        {"a cursor file", wrongType, 16},
        {"no frames", noFrames, 16},
        {"cut inside the directory", good.substr(0, 12), 16},
        {"cut inside the frame", good.substr(0, good.size() - 1), 16},
        {"frames smaller than the least size", good, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dvio::MemoryReadStream stream(c.bytes);
        EXPECT_EQ(LoadIconFromFile(stream, c.minimum, 32), nullptr);
    }
}

} // namespace
