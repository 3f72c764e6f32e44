// A drawing context lays its world window over the device at one scale, centred, and converts
// both ways; a window of no size is refused.
#include "DVGC/GC.h"

#include "win/gdi.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

namespace {

// One case: a device rectangle, a world window, a world point and the pixel that point must land
// on.
struct MappingCase {
    const char* what;
    RECT device;
    double window[4]; // left bottom right top
    double world[2];
    POINT pixel;
};

// Example, "tall device": the scale is min(100/100, 400/100) = 1 and originY is (400 − 100) / 2 =
// 150, so world (100, 0) lands at (100, 150 + 100) = (100, 250). For "offset device and window",
// world (0, 0) lands at (10 + 50, 20 + 50) = (60, 70).
const MappingCase kMappings[] = {
    {"same aspect, corner", {0, 0, 420, 297}, {0, 0, 420, 297}, {0, 297}, {0, 0}},
    {"same aspect, far corner", {0, 0, 420, 297}, {0, 0, 420, 297}, {420, 0}, {420, 297}},
    {"half scale", {0, 0, 210, 150}, {0, 0, 420, 300}, {210, 150}, {105, 75}},
    {"wide device: centred across", {0, 0, 400, 100}, {0, 0, 100, 100}, {0, 100}, {150, 0}},
    {"tall device: centred down", {0, 0, 100, 400}, {0, 0, 100, 100}, {100, 0}, {100, 250}},
    {"offset device and window", {10, 20, 110, 120}, {-50, -50, 50, 50}, {0, 0}, {60, 70}},
};

TEST(DVGCMapping, WorldPointsLandOnTheirPixelsAndComeBack) {
    for (const MappingCase& c : kMappings) {
        DVEmptyGC gc(c.device);
        ASSERT_TRUE(gc.Window(c.window[0], c.window[1], c.window[2], c.window[3])) << c.what;
        const POINT p = gc.WCtoDC(c.world[0], c.world[1]);
        EXPECT_EQ(p.x, c.pixel.x) << c.what;
        EXPECT_EQ(p.y, c.pixel.y) << c.what;
        double x = 0, y = 0;
        gc.DCtoWC(p, &x, &y);
        // WCtoDC rounds to a pixel, so the round trip is only good to one pixel, which in world
        // units is 1 / scale.
        EXPECT_NEAR(x, c.world[0], 1 / gc.GetScale()) << c.what;
        EXPECT_NEAR(y, c.world[1], 1 / gc.GetScale()) << c.what;
    }
}

TEST(DVGCMapping, AWindowOfNoSizeIsRefusedAndTheLastOneKept) {
    DVEmptyGC gc(RECT{0, 0, 100, 100});
    ASSERT_TRUE(gc.Window(0, 0, 10, 10));
    // In order: zero width, zero height, right left of left, and infinite width.
    const std::array<double, 4> refused[] = {
        {5, 0, 5, 10}, {0, 5, 10, 5}, {10, 0, 0, 10}, {0, 0, std::numeric_limits<double>::infinity(), 10}};
    for (const auto& w : refused)
        EXPECT_FALSE(gc.Window(w[0], w[1], w[2], w[3]));
    // The accepted 10×10 window over 100 pixels gave a scale of 10, and no refused window changed
    // it.
    EXPECT_DOUBLE_EQ(gc.GetScale(), 10.0);
    // A device of no pixels still converts.
    DVEmptyGC none(RECT{0, 0, 0, 0});
    EXPECT_TRUE(none.Window(0, 0, 10, 10));
    EXPECT_GT(none.GetScale(), 0.0);
}

TEST(DVScreenGCDrawing, EraseFillsTheDeviceRectangleWithTheBackgroundOnly) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 8;
    info.bmiHeader.biHeight = -8;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    DVScreenGC gc(dc, RECT{2, 2, 6, 6});
    gc.SetBackground(RGB(255, 0, 0));
    gc.Erase();
    ::GdiFlush();
    const auto* p = static_cast<const std::uint32_t*>(bits);
    // Each pixel reads as 0x00RRGGBB, so red is 0xFF0000. Pixel (3, 3) lies inside the device
    // rectangle 2..6.
    EXPECT_EQ(p[3 * 8 + 3] & 0xFFFFFF, 0xFF0000u) << "inside";
    EXPECT_EQ(p[0] & 0xFFFFFF, 0u) << "outside";
    // FillRect leaves out the right and bottom edges, so pixel (6, 6) stays unpainted.
    EXPECT_EQ(p[6 * 8 + 6] & 0xFFFFFF, 0u) << "the right and bottom edges are outside";
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
}

} // namespace
