// Enhanced metafiles: drawing recorded on a metafile DC plays back stretched over any
// rectangle, the scaling modes apply inside the recording, the header tells the frame, the
// bounds and the description, and bad arguments are refused.
#include "canvas.h"

#include "win/gdi.h"
#include "win/gdi/metafile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// At the screen's 96 dots per inch, 2540 hundredths of a millimetre are 96 pixels.
constexpr RECT kInch{0, 0, 2540, 2540};

// Records into memory only: no reference DC and no file name, so the recording takes the screen as
// its device. The caller owns the returned handle and must pass it to DeleteEnhMetaFile. The draw
// callback must not close the DC, because CloseEnhMetaFile consumes it. A null DC is flagged as a
// test failure and returned as null, so each caller asserts on it.
HENHMETAFILE record(const RECT& frame, const std::function<void(HDC)>& draw, LPCWSTR description = nullptr) {
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, description);
    EXPECT_NE(dc, nullptr);
    if (dc == nullptr)
        return nullptr;
    draw(dc);
    return CloseEnhMetaFile(dc);
}

void fillBlack(HDC dc, RECT r) {
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// The leftmost and rightmost columns holding a black pixel on a row, or -1.
std::pair<int, int> blackRun(const Canvas& canvas, int row) {
    // Both ends stay -1 when the row has no black pixel, which is what the "nothing drawn" case
    // expects. The scan runs left to right, so first is set once and last keeps moving to the
    // newest hit.
    int first = -1, last = -1;
    for (int x = 0; x < canvas.width; ++x)
        if (GetPixel(canvas.dc, x, row) == RGB(0, 0, 0)) {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}

TEST(Metafiles, WhatIsRecordedPlaysStretchedOverTheTargetRectangle) {
    // The frame is one inch, which is 96 pixels, so the playback scale is the target width over
    // 96. For "half size", 48/96 halves the fill: its columns 10..49 become 5..24 on row 10.
    // "moved" adds 4 to that, giving 9..28. "mirrored" swaps left and right, sending x to 96-x:
    // the span [10,50) becomes [46,86), shown as 46..85.
    struct Case {
        const char* what;
        RECT frame;
        std::function<void(HDC)> draw;
        RECT target;
        int row;
        std::pair<int, int> run; // the black columns on that row of the 100 x 100 canvas
    };
    const Case cases[] = {
        {"as recorded",
         kInch,
         [](HDC dc) {
             fillBlack(dc, {10, 10, 50, 50});
         },
         {0, 0, 96, 96},
         20,
         {10, 49}},
        {"half size",
         kInch,
         [](HDC dc) {
             fillBlack(dc, {10, 10, 50, 50});
         },
         {0, 0, 48, 48},
         10,
         {5, 24}},
        {"moved",
         kInch,
         [](HDC dc) {
             fillBlack(dc, {10, 10, 50, 50});
         },
         {4, 4, 52, 52},
         10,
         {9, 28}},
        {"mirrored",
         kInch,
         [](HDC dc) {
             fillBlack(dc, {10, 10, 50, 50});
         },
         {96, 0, 0, 96},
         20,
         {46, 85}},
        {"a frame not at the origin",
         {2540, 2540, 5080, 5080},
         [](HDC dc) {
             // The frame starts at 2540, which is 96 pixels in, so coordinates offset by 96 land
             // at the target's origin and give the same run as "as recorded".
             fillBlack(dc, {96 + 10, 96 + 10, 96 + 50, 96 + 50});
         },
         {0, 0, 96, 96},
         20,
         {10, 49}},
        {"a pen's line",
         kInch,
         [](HDC dc) {
             HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
             HGDIOBJ old = SelectObject(dc, pen);
             MoveToEx(dc, 0, 30, nullptr);
             // LineTo leaves out its end point, so the line covers columns 0..59 and not 60.
             LineTo(dc, 60, 30);
             SelectObject(dc, old);
             DeleteObject(pen);
         },
         {0, 0, 96, 96},
         30,
         {0, 59}},
        {"drawn past the frame, kept to it",
         kInch,
         [](HDC dc) {
             fillBlack(dc, {-50, 0, 500, 40});
         },
         {0, 0, 96, 96},
         20,
         {0, 95}},
        {"nothing drawn", kInch, [](HDC) {}, {0, 0, 96, 96}, 20, {-1, -1}},
    };
    // Each case records a fresh picture, plays it onto its own 100 x 100 canvas and deletes it, so
    // no case sees another's pixels.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HENHMETAFILE picture = record(c.frame, c.draw);
        ASSERT_NE(picture, nullptr);
        Canvas canvas(100, 100);
        EXPECT_TRUE(PlayEnhMetaFile(canvas.dc, picture, &c.target));
        EXPECT_EQ(blackRun(canvas, c.row), c.run);
        EXPECT_TRUE(DeleteEnhMetaFile(picture));
    }
}

// The scaling modes keep logical coordinates small while the picture is large: a window of 10
// over a viewport of 80 draws each logical unit as 8 of the metafile's pixels.
TEST(Metafiles, TheScalingModesApplyInsideTheRecordingOnly) {
    struct Case {
        int mode;
        SIZE window, viewport;
        // MM_TEXT ignores the extents, so the square keeps its pixels and its right edge is column
        // 4. In the other rows x scales by 80/10 = 8, so 5 maps to 40, and the exclusive edge
        // leaves 39. MM_ISOTROPIC uses the smaller of the two axis scales, so {80,160} and
        // {160,80} both give 8.
        int right; // the right end of a square drawn from 1 to 5 logical units, played as recorded
    };
    const Case cases[] = {
        {MM_TEXT, {10, 10}, {80, 80}, 4},         {MM_ANISOTROPIC, {10, 10}, {80, 80}, 39},
        {MM_ANISOTROPIC, {10, 20}, {80, 20}, 39}, {MM_ISOTROPIC, {10, 10}, {80, 160}, 39},
        {MM_ISOTROPIC, {10, 10}, {160, 80}, 39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        HENHMETAFILE picture = record(kInch, [&](HDC dc) {
            // SetMapMode returns the previous mode, and a new metafile DC starts in MM_TEXT.
            EXPECT_EQ(SetMapMode(dc, c.mode), MM_TEXT);
            EXPECT_TRUE(SetWindowExtEx(dc, c.window.cx, c.window.cy, nullptr));
            EXPECT_TRUE(SetViewportExtEx(dc, c.viewport.cx, c.viewport.cy, nullptr));
            fillBlack(dc, {1, 1, 5, 5});
        });
        ASSERT_NE(picture, nullptr);
        Canvas canvas(100, 100);
        const RECT asRecorded{0, 0, 96, 96};
        ASSERT_TRUE(PlayEnhMetaFile(canvas.dc, picture, &asRecorded));
        int right = -1;
        // Every row is scanned because the square's vertical span changes with the scale; only the
        // widest black column matters.
        for (int y = 0; y < canvas.height; ++y)
            right = std::max(right, blackRun(canvas, y).second);
        EXPECT_EQ(right, c.right);
        DeleteEnhMetaFile(picture);
    }

    Canvas pixels(10, 10);
    EXPECT_EQ(SetMapMode(pixels.dc, MM_ANISOTROPIC), 0) << "drawing on pixels does not scale";
    EXPECT_EQ(GetMapMode(pixels.dc), MM_TEXT);
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &kInch, nullptr);
    ASSERT_NE(dc, nullptr);
    // A zero extent is refused, and the window extent stays at 1, its value in MM_TEXT.
    EXPECT_FALSE(SetWindowExtEx(dc, 0, 5, nullptr)) << "a zero extent";
    SIZE extent{};
    EXPECT_TRUE(GetWindowExtEx(dc, &extent));
    EXPECT_EQ(extent.cx, 1);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 10, 10, nullptr);
    SetViewportExtEx(dc, 80, 80, nullptr);
    // With a scale of 8, (5,2) maps to (40,16). DPtoLP brings it back exactly because the ratio is
    // a whole number.
    POINT p{5, 2};
    EXPECT_TRUE(LPtoDP(dc, &p, 1));
    EXPECT_EQ(p.x, 40);
    EXPECT_EQ(p.y, 16);
    EXPECT_TRUE(DPtoLP(dc, &p, 1));
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 2);
    DeleteEnhMetaFile(CloseEnhMetaFile(dc));
}

// Text is kept as text: played three times as large, its ink is three times as wide, not a
// blurred enlargement of the pixels it had.
TEST(Metafiles, TextIsRecordedAsTextAndScalesWithThePicture) {
    HENHMETAFILE picture = record(kInch, [](HDC dc) {
        // A negative height asks for a character height of 12 units. The transparent background
        // leaves only glyph ink differing from white.
        HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                                 L"DejaVu Sans");
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        EXPECT_TRUE(TextOutW(dc, 2, 2, L"IIII", 4));
        SelectObject(dc, old);
        DeleteObject(font);
    });
    ASSERT_NE(picture, nullptr);
    // first starts at size and last at -1, so a canvas with no ink yields a width no greater than
    // zero, which the check on small rejects.
    auto inkWidth = [&](int size) {
        Canvas canvas(size, size);
        const RECT all{0, 0, size, size};
        PlayEnhMetaFile(canvas.dc, picture, &all);
        // Glyphs are smoothed: ink is whatever is not the white it was played on.
        int first = size, last = -1;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (GetPixel(canvas.dc, x, y) != RGB(255, 255, 255)) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return last - first + 1;
    };
    // 96 plays the picture as recorded, and 288 plays it three times as large. The tolerance of 4
    // leaves room for glyph rasterising and rounding at each size.
    const int small = inkWidth(96), large = inkWidth(288);
    ASSERT_GT(small, 5);
    EXPECT_NEAR(large, 3 * small, 4);

    ENHMETAHEADER header{};
    ASSERT_EQ(GetEnhMetaFileHeader(picture, sizeof header, &header), sizeof header);
    // The text starts at x=2, so the recorded bounds should not begin left of it, and their width
    // should stay close to the ink measured at 96.
    EXPECT_GE(header.rclBounds.left, 2);
    EXPECT_LE(header.rclBounds.right - header.rclBounds.left + 1, small + 6);
    DeleteEnhMetaFile(picture);
}

TEST(Metafiles, TheHeaderTellsTheFrameTheBoundsAndTheDescription) {
    // Two strings, each ending in a null, plus the literal's own terminator: 8 + 8 + 1 = 17 wide
    // characters. nDescription and the description call both report this count.
    static constexpr wchar_t kDescription[] = L"Program\0Picture\0";
    HENHMETAFILE picture = record(
        {0, 0, 5080, 2540},
        [](HDC dc) {
            fillBlack(dc, {10, 20, 30, 40});
        },
        kDescription);
    ASSERT_NE(picture, nullptr);
    // A null buffer asks only for the size the header needs.
    EXPECT_EQ(GetEnhMetaFileHeader(picture, 0, nullptr), sizeof(ENHMETAHEADER));
    ENHMETAHEADER header{};
    ASSERT_EQ(GetEnhMetaFileHeader(picture, sizeof header, &header), sizeof header);
    EXPECT_EQ(header.iType, EMR_HEADER);
    EXPECT_EQ(header.dSignature, ENHMETA_SIGNATURE);
    EXPECT_EQ(header.rclFrame.right, 5080);
    EXPECT_EQ(header.rclFrame.bottom, 2540);
    EXPECT_EQ(header.rclBounds.left, 10);
    EXPECT_EQ(header.rclBounds.top, 20);
    // Bounds are inclusive, so the fill's exclusive right and bottom edges of 30 and 40 appear as
    // 29 and 39.
    EXPECT_EQ(header.rclBounds.right, 29);
    EXPECT_EQ(header.rclBounds.bottom, 39);
    EXPECT_EQ(header.nDescription, 17u);
    EXPECT_EQ(header.szlDevice.cx, 1920);

    wchar_t text[32] = {};
    ASSERT_EQ(GetEnhMetaFileDescriptionW(picture, 32, text), 17u);
    // The expected literal spells out the final null so that all 17 characters, terminators
    // included, are compared.
    EXPECT_EQ(std::wstring(text, 17), std::wstring(L"Program\0Picture\0\0", 17));
    EXPECT_TRUE(DeleteEnhMetaFile(picture));

    HENHMETAFILE blank = record(kInch, [](HDC) {});
    ASSERT_NE(blank, nullptr);
    ASSERT_EQ(GetEnhMetaFileHeader(blank, sizeof header, &header), sizeof header);
    EXPECT_TRUE(IsRectEmpty(&header.rclBounds)) << "nothing drawn, no bounds";
    // A recording made without a description reports a length of zero.
    EXPECT_EQ(GetEnhMetaFileDescriptionW(blank, 0, nullptr), 0u);
    DeleteEnhMetaFile(blank);
}

TEST(Metafiles, BadArgumentsAreRefusedAndStaleHandlesAnswerNothing) {
    struct Bad {
        const char* what;
        LPCWSTR file;
        RECT frame;
    };
    // A file target, a frame with no width, an inverted frame and a width too large to address are
    // all expected to make creation fail.
    const Bad bads[] = {
        {"a file", L"picture.emf", kInch},
        {"no width", nullptr, {10, 0, 10, 100}},
        {"inside out", nullptr, {100, 100, 0, 0}},
        {"too long to address", nullptr, {0, 0, 2000000000, 100}},
    };
    for (const Bad& b : bads) {
        SCOPED_TRACE(b.what);
        EXPECT_EQ(CreateEnhMetaFileW(nullptr, b.file, &b.frame, nullptr), nullptr);
    }

    Canvas canvas(10, 10);
    EXPECT_EQ(CloseEnhMetaFile(canvas.dc), nullptr) << "a DC that records nothing";
    EXPECT_EQ(GetDeviceCaps(canvas.dc, BITSPIXEL), 32) << "and it is left alone";

    // With no frame, creation is expected to succeed, taking its size from the reference device.
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dc, nullptr) << "no frame: the reference device's";
    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(dc)), OBJ_ENHMETADC);
    EXPECT_EQ(GetPixel(dc, 1, 1), CLR_INVALID) << "a recording has no pixels to read";
    // A recording cannot serve as a copy source, just as it has no pixels to read.
    EXPECT_FALSE(BitBlt(canvas.dc, 0, 0, 5, 5, dc, 0, 0, SRCCOPY));
    HENHMETAFILE picture = CloseEnhMetaFile(dc);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(picture)), OBJ_ENHMETAFILE);
    // After closing, the old DC handle no longer answers, so a device query returns 0.
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 0) << "the DC went with the recording";
    // A null target rectangle is refused even for a live picture.
    EXPECT_FALSE(PlayEnhMetaFile(canvas.dc, picture, nullptr));
    EXPECT_TRUE(DeleteEnhMetaFile(picture));
    // The second delete fails because the handle is already gone. After that, every query fails:
    // playback returns false, the header size is 0, and the description returns GDI_ERROR.
    EXPECT_FALSE(DeleteEnhMetaFile(picture));
    const RECT all{0, 0, 10, 10};
    EXPECT_FALSE(PlayEnhMetaFile(canvas.dc, picture, &all));
    EXPECT_EQ(GetEnhMetaFileHeader(picture, 0, nullptr), 0u);
    EXPECT_EQ(GetEnhMetaFileDescriptionW(picture, 0, nullptr), GDI_ERROR);
}

} // namespace
