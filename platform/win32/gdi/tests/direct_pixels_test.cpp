// A solid fill, a straight thin line or an icon is written straight on the pixels; every byte
// must be the one the general drawing gives for the same shape. The general drawing is reached
// through a twin that paints the same by another road: a one-colour pattern brush for fills, a
// dotted pen whose gaps are painted in the pen's own colour for lines, and Cairo's own paint of
// the icon's picture, under the same clip, for icons.
#include "pal/gdi.h"
#include "win/gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The targets are 24 by 20 pixels, and every table below is laid out against these bounds:
// WhollyOutside starts at x 30 or y 25, both past the edge.
constexpr int kWidth = 24, kHeight = 20;
// Fills, lines and the twins all draw in this one colour; its three channels all differ, so a
// mix-up between channels changes the compared bytes.
constexpr COLORREF kInk = RGB(200, 7, 91);

// Rgb gives a bitmap compatible with a memory DC. Argb gives a 32-bit top-down DIB section.
// expectSameBytes asserts which Cairo image format each one turns out to be.
enum class Format { Rgb, Argb };
// Chooses the state the Target constructor puts on the DC: a clip of several rectangles, shifted
// viewport and window origins, both of these, or neither.
enum class Setup { Plain, ClipRects, Origins, ClipAndOrigins };

// A memory DC over a bitmap of either pixel format, seeded with a pattern (partly transparent
// on the alpha format) so that any pixel written, or combined under a raster operation, shows.
struct Target {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    // The DC's first bitmap; the destructor selects it back so that the target bitmap is no longer
    // selected when it is deleted.
    HGDIOBJ original = nullptr;

    Target(Format format, Setup setup) {
        dc = CreateCompatibleDC(nullptr);
        if (format == Format::Argb) {
            BITMAPINFO bi{};
            // The negative height makes the section top-down, and 32 bits a pixel makes it match
            // the Argb case.
            bi.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
            void* bits = nullptr;
            bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        } else {
            bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
        }
        original = SelectObject(dc, bitmap);
        // Seeding goes through Cairo directly on the bitmap's pixels, so the clip and origins set
        // after it do not limit it.
        seed(format);
        if (setup == Setup::ClipRects || setup == Setup::ClipAndOrigins) {
            // Three pieces, one with a hole: the clip is several rectangles in device units.
            HRGN clip = CreateRectRgn(2, 2, 11, 7);
            HRGN more = CreateRectRgn(13, 1, 22, 18);
            HRGN hole = CreateRectRgn(15, 5, 18, 9);
            HRGN corner = CreateRectRgn(0, 14, 8, 20);
            CombineRgn(more, more, hole, RGN_DIFF);
            CombineRgn(clip, clip, more, RGN_OR);
            CombineRgn(clip, clip, corner, RGN_OR);
            SelectClipRgn(dc, clip);
            for (HRGN r : {clip, more, hole, corner})
                DeleteObject(r);
        }
        if (setup == Setup::Origins || setup == Setup::ClipAndOrigins) {
            // A logical point maps to device x + 2 + 3 and y + 4 - 2, so everything shifts by (5,
            // 2). For example, the fill {-4,-2,9,8} lands on device pixels (1,0)-(14,10).
            SetViewportOrgEx(dc, 3, -2, nullptr);
            SetWindowOrgEx(dc, -2, -4, nullptr);
        }
    }
    // Tears down in reverse order of creation: deselect, delete the bitmap, then the DC.
    ~Target() {
        SelectObject(dc, original);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }

    cairo_surface_t* surface() const { return pal::gdi::surfaceOf(bitmap).get(); }

    // Gives every pixel a distinct value so that any write or raster-op combination shows. level =
    // (x*10 + y*3) & 0x7F. On Argb the alpha cycles 0, 0x80, 0xFF with (x+y) % 3, and the colours
    // are scaled by alpha to stay premultiplied. For example, x 1, y 0 gives alpha 0x80, red 5,
    // green 2, blue 61. On Rgb the alpha is 0, so the last term, and with it blue, is 0.
    void seed(Format format) {
        const pal::gdi::Surface s = pal::gdi::surfaceOf(bitmap);
        // Cairo needs a flush before its data is written directly, and mark_dirty afterwards so it
        // drops anything it had cached about the surface.
        cairo_surface_flush(s.get());
        auto* data = cairo_image_surface_get_data(s.get());
        const int stride = cairo_image_surface_get_stride(s.get());
        for (int y = 0; y < kHeight; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
            for (int x = 0; x < kWidth; ++x) {
                const std::uint32_t level = std::uint32_t(x * 10 + y * 3) & 0x7F;
                const std::uint32_t alpha = format == Format::Rgb ? 0
                                            : (x + y) % 3 == 0    ? 0
                                            : (x + y) % 3 == 1    ? 0x80
                                                                  : 0xFF;
                const std::uint32_t c = format == Format::Rgb ? level : level * alpha / 0xFF;
                row[x] = alpha << 24 | c << 16 | (c / 2) << 8 | (0x7F - c) * alpha / 0xFF;
            }
        }
        cairo_surface_mark_dirty(s.get());
    }

    // Reads the pixels in row-major order, stepping by the surface stride, so index i is pixel (i
    // % kWidth, i / kWidth), as firstDifference prints it.
    std::vector<std::uint32_t> bytes() const {
        const pal::gdi::Surface s = pal::gdi::surfaceOf(bitmap);
        cairo_surface_flush(s.get());
        const auto* data = cairo_image_surface_get_data(s.get());
        const int stride = cairo_image_surface_get_stride(s.get());
        std::vector<std::uint32_t> out;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                out.push_back(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x]);
        return out;
    }
};

// The first pixel that differs, or "" when none does.
std::string firstDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    // Both vectors come from bytes(), so they have the same length. Index 50 reports as pixel 2,2.
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            std::ostringstream os;
            os << "pixel " << i % kWidth << "," << i / kWidth << ": " << std::hex << a[i] << " against "
               << b[i];
            return os.str();
        }
    }
    return "";
}

// Draws the case both ways on fresh targets and compares the bytes; `draws` tells whether any
// pixel should change at all, so that two empty pictures cannot pass for a match.
void expectSameBytes(Format format, Setup setup, bool draws, const std::function<void(HDC)>& direct,
                     const std::function<void(HDC)>& general) {
    // Three targets built with the same format and setup are seeded identically; untouched is
    // never drawn on and serves as the baseline for the draws check.
    Target untouched(format, setup), a(format, setup), b(format, setup);
    // Confirms that the Format chosen really produced the intended Cairo layout; without this,
    // both formats could silently test the same one.
    ASSERT_EQ(cairo_image_surface_get_format(a.surface()),
              format == Format::Argb ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24);
    direct(a.dc);
    general(b.dc);
    EXPECT_EQ(firstDifference(a.bytes(), b.bytes()), "");
    // Without this check, a case where both ways drew nothing would pass as a match.
    EXPECT_EQ(a.bytes() != untouched.bytes(), draws);
}

// Solid makes a brush for the call, DcBrush sets the colour on the DC's stock DC_BRUSH, and
// SystemColour passes a system colour index plus one in place of a brush handle.
enum class BrushKind { Solid, DcBrush, SystemColour };

struct FillCase {
    const char* name;
    // The rectangle is in logical units, so Origins setups move it on the device.
    RECT rect;
    Format format;
    Setup setup;
    BrushKind brush;
    bool draws;
};

// Lets gtest name a failing parameter by its table name instead of dumping the struct.
void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.name;
}

// Cases with draws false each leave nothing to paint. EmptyWidth has left equal to right. Inverted
// has right and bottom before left and top. WhollyOutside lies past x 24. OnlyInTheClipsHole is
// exactly the hole (15,5)-(18,9). FarBeyondCairosExactRange spans nearly the full int range but
// must still paint only rows 5 to 8.
const FillCase kFills[] = {
    {"InsideOnRgb", {3, 4, 15, 12}, Format::Rgb, Setup::Plain, BrushKind::Solid, true},
    {"InsideOnArgb", {3, 4, 15, 12}, Format::Argb, Setup::Plain, BrushKind::Solid, true},
    {"PartlyOutsideEverySide", {-5, -3, 40, 30}, Format::Argb, Setup::Plain, BrushKind::Solid, true},
    {"ThroughSeveralClipRects", {1, 0, 23, 19}, Format::Rgb, Setup::ClipRects, BrushKind::Solid, true},
    {"ClipRectsOnArgb", {4, 3, 20, 16}, Format::Argb, Setup::ClipRects, BrushKind::Solid, true},
    {"ShiftedByBothOrigins", {-4, -2, 9, 8}, Format::Rgb, Setup::Origins, BrushKind::Solid, true},
    {"ClippedAndShifted", {-3, 0, 18, 15}, Format::Argb, Setup::ClipAndOrigins, BrushKind::Solid, true},
    {"OnePixel", {7, 7, 8, 8}, Format::Rgb, Setup::Plain, BrushKind::Solid, true},
    {"DcBrushColour", {2, 2, 12, 9}, Format::Argb, Setup::ClipRects, BrushKind::DcBrush, true},
    {"SystemColourBrush", {0, 0, 10, 10}, Format::Rgb, Setup::Origins, BrushKind::SystemColour, true},
    {"FarBeyondCairosExactRange",
     {-2000000000, 5, 2000000000, 9},
     Format::Rgb,
     Setup::Plain,
     BrushKind::Solid,
     true},
    {"EmptyWidth", {5, 2, 5, 12}, Format::Rgb, Setup::Plain, BrushKind::Solid, false},
    {"Inverted", {12, 10, 3, 2}, Format::Argb, Setup::Plain, BrushKind::Solid, false},
    {"WhollyOutside", {30, 2, 40, 12}, Format::Rgb, Setup::Plain, BrushKind::Solid, false},
    {"OnlyInTheClipsHole", {15, 5, 18, 9}, Format::Argb, Setup::ClipRects, BrushKind::Solid, false},
};

class SolidFills : public ::testing::TestWithParam<FillCase> {};

TEST_P(SolidFills, LandOnTheBytesAPatternBrushOfTheSameColourPaints) {
    const FillCase& c = GetParam();
    // The twin tile must be painted in the colour the index brush gives, so the system colour case
    // reads COLOR_HIGHLIGHT itself.
    const COLORREF colour = c.brush == BrushKind::SystemColour ? GetSysColor(COLOR_HIGHLIGHT) : kInk;
    expectSameBytes(
        c.format, c.setup, c.draws,
        [&](HDC dc) {
            switch (c.brush) {
            case BrushKind::Solid: {
                HBRUSH brush = CreateSolidBrush(colour);
                FillRect(dc, &c.rect, brush);
                DeleteObject(brush);
                break;
            }
            case BrushKind::DcBrush:
                SetDCBrushColor(dc, colour);
                FillRect(dc, &c.rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
                break;
            case BrushKind::SystemColour:
                // FillRect accepts a system colour index plus one in place of an HBRUSH.
                FillRect(dc, &c.rect, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_HIGHLIGHT + 1)));
                break;
            }
        },
        [&](HDC dc) {
            // The twin builds an 8 by 8 tile with every pixel set to the colour and paints it
            // through a pattern brush, so a uniform fill is reached by the pattern route.
            HDC tileDC = CreateCompatibleDC(nullptr);
            HBITMAP tile = CreateCompatibleBitmap(tileDC, 8, 8);
            HGDIOBJ old = SelectObject(tileDC, tile);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    SetPixel(tileDC, x, y, colour);
            // The tile is deselected from tileDC before it becomes the brush's pattern.
            SelectObject(tileDC, old);
            HBRUSH brush = CreatePatternBrush(tile);
            FillRect(dc, &c.rect, brush);
            // The brush is deleted before its tile bitmap, then the tile DC.
            DeleteObject(brush);
            DeleteObject(tile);
            DeleteDC(tileDC);
        });
}

INSTANTIATE_TEST_SUITE_P(Table, SolidFills, ::testing::ValuesIn(kFills),
                         [](const auto& info) { return std::string(info.param.name); });

struct LineCase {
    const char* name;
    // The points are logical. Both cases use width 0 or 1, which makes a one-pixel line; a dotted
    // pen is only available at such widths.
    std::vector<POINT> points;
    bool closed;
    int penWidth;
    // The raster operation is applied on both sides, so combinations with the seeded pixels must
    // also agree.
    int rop2;
    Format format;
    Setup setup;
    bool draws;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

// ZeroLength has equal end points, so nothing is drawn. NopDrawsNothing uses R2_NOP, which leaves
// the pixels as they are. The FallsBack cases use non-copy raster operations, which must still
// match the dotted twin. FromFarOutside starts 100000 pixels off each side.
const LineCase kLines[] = {
    {"RightwardsOnRgb", {{2, 3}, {20, 3}}, false, 1, R2_COPYPEN, Format::Rgb, Setup::Plain, true},
    {"LeftwardsOnArgb", {{20, 3}, {2, 3}}, false, 1, R2_COPYPEN, Format::Argb, Setup::Plain, true},
    {"DownwardsPenWidthZero", {{5, 1}, {5, 18}}, false, 0, R2_COPYPEN, Format::Rgb, Setup::Plain, true},
    {"UpwardsOnArgb", {{9, 18}, {9, 0}}, false, 1, R2_COPYPEN, Format::Argb, Setup::Plain, true},
    {"AcrossSeveralClipRects", {{0, 5}, {24, 5}}, false, 1, R2_COPYPEN, Format::Rgb, Setup::ClipRects, true},
    {"DownThroughTheClipsHole",
     {{16, 0}, {16, 20}},
     false,
     0,
     R2_COPYPEN,
     Format::Argb,
     Setup::ClipRects,
     true},
    {"ShiftedByBothOrigins", {{-4, 0}, {12, 0}}, false, 1, R2_COPYPEN, Format::Rgb, Setup::Origins, true},
    {"ClippedAndShifted",
     {{1, -5}, {1, 30}},
     false,
     1,
     R2_COPYPEN,
     Format::Argb,
     Setup::ClipAndOrigins,
     true},
    {"FromFarOutside", {{-100000, 8}, {100000, 8}}, false, 1, R2_COPYPEN, Format::Rgb, Setup::Plain, true},
    {"StraightAndSlantedSegments",
     {{2, 2}, {18, 2}, {18, 15}, {4, 9}, {4, 2}},
     false,
     1,
     R2_COPYPEN,
     Format::Argb,
     Setup::ClipRects,
     true},
    {"ClosedOutline",
     {{3, 3}, {19, 3}, {19, 16}, {3, 16}},
     true,
     1,
     R2_COPYPEN,
     Format::Rgb,
     Setup::Origins,
     true},
    {"ZeroLength", {{6, 6}, {6, 6}}, false, 1, R2_COPYPEN, Format::Rgb, Setup::Plain, false},
    {"WhollyOutside", {{0, 25}, {24, 25}}, false, 1, R2_COPYPEN, Format::Argb, Setup::Plain, false},
    {"XorFallsBack", {{1, 10}, {23, 10}}, false, 1, R2_XORPEN, Format::Argb, Setup::ClipRects, true},
    {"NotCopyFallsBack", {{12, 1}, {12, 19}}, false, 0, R2_NOTCOPYPEN, Format::Rgb, Setup::Plain, true},
    {"MergeFallsBack", {{2, 12}, {22, 12}}, false, 1, R2_MERGEPEN, Format::Rgb, Setup::Origins, true},
    {"NopDrawsNothing", {{2, 12}, {22, 12}}, false, 1, R2_NOP, Format::Rgb, Setup::Plain, false},
};

class StraightLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(StraightLines, LandOnTheBytesTheSteppedLinePaints) {
    const LineCase& c = GetParam();
    // style is PS_SOLID for the direct way and PS_DOT for the twin; everything else is set the
    // same on both.
    auto draw = [&](HDC dc, int style) {
        HPEN pen = CreatePen(style, c.penWidth, kInk);
        HGDIOBJ old = SelectObject(dc, pen);
        // A dotted pen over an opaque background of its own colour steps every pixel in that colour.
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, kInk);
        SetROP2(dc, c.rop2);
        const int count = static_cast<int>(c.points.size());
        if (c.closed) {
            // The null brush makes Polygon stroke only the outline, without filling the inside.
            SelectObject(dc, GetStockObject(NULL_BRUSH));
            Polygon(dc, c.points.data(), count);
        } else if (count == 2) {
            MoveToEx(dc, c.points[0].x, c.points[0].y, nullptr);
            LineTo(dc, c.points[1].x, c.points[1].y);
        } else {
            Polyline(dc, c.points.data(), count);
        }
        // The old pen is selected back before the created pen is deleted.
        SelectObject(dc, old);
        DeleteObject(pen);
    };
    expectSameBytes(
        c.format, c.setup, c.draws, [&](HDC dc) { draw(dc, PS_SOLID); }, [&](HDC dc) { draw(dc, PS_DOT); });
}

INSTANTIATE_TEST_SUITE_P(Table, StraightLines, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

struct IconCase {
    const char* name;
    // x and y are logical; the Origins setups shift them.
    int x, y;
    int size; // drawn at; the picture is 16 pixels square
    Format format;
    Setup setup;
    bool draws;
};

void PrintTo(const IconCase& c, std::ostream* os) {
    *os << c.name;
}

// OnlyInTheClipsHole draws 3 pixels at (15,5), covering x 15..17 and y 5..7, all inside the hole
// (15,5)-(18,9), so nothing changes.
const IconCase kIcons[] = {
    {"OwnSizeOnRgb", 3, 2, 16, Format::Rgb, Setup::Plain, true},
    {"OwnSizeOnArgb", 3, 2, 16, Format::Argb, Setup::Plain, true},
    {"ScaledDownOnRgb", 5, 1, 11, Format::Rgb, Setup::Plain, true},
    {"ScaledUpOnArgb", 0, 0, 22, Format::Argb, Setup::Plain, true},
    {"PartlyOutsideTopLeft", -7, -9, 16, Format::Argb, Setup::Plain, true},
    {"PartlyOutsideBottomRight", 15, 12, 16, Format::Rgb, Setup::Plain, true},
    {"ThroughSeveralClipRects", 6, 2, 16, Format::Rgb, Setup::ClipRects, true},
    {"ScaledThroughClipRects", 8, 0, 13, Format::Argb, Setup::ClipRects, true},
    {"ShiftedByBothOrigins", -3, 1, 16, Format::Argb, Setup::Origins, true},
    {"ClippedAndShifted", 2, -1, 16, Format::Rgb, Setup::ClipAndOrigins, true},
    {"WhollyOutside", 30, 3, 16, Format::Rgb, Setup::Plain, false},
    {"OnlyInTheClipsHole", 15, 5, 3, Format::Argb, Setup::ClipRects, false},
};

// 16 x 16 premultiplied pixels of every alpha, wholly clear and wholly opaque ones among them.
std::vector<std::uint32_t> patternPixels() {
    // Makes 256 pixels with alpha 0xFF where i % 4 is 0, alpha 0 where it is 1, and (i*37) & 0xFF
    // otherwise. Each channel is alpha times a fraction of at most 1, so the pixels stay
    // premultiplied. For example, i 2 gives alpha 74, red 24, green 37, blue 74.
    std::vector<std::uint32_t> px;
    for (std::uint32_t i = 0; i < 256; ++i) {
        const std::uint32_t a = i % 4 == 0 ? 0xFF : i % 4 == 1 ? 0 : (i * 37) & 0xFF;
        px.push_back(a << 24 | (a * (i % 7)) / 6 << 16 | (a * (i % 5)) / 4 << 8 | (a * (i % 3)) / 2);
    }
    return px;
}

HICON patternIcon() {
    BITMAPINFO bi{};
    // The 16 by 16 colour section is top-down, so the vector's order matches its rows.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP color = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    const std::vector<std::uint32_t> px = patternPixels();
    std::copy(px.begin(), px.end(), static_cast<std::uint32_t*>(bits));
    // The 1-bit mask takes no bits from this code. The colour section carries the picture,
    // including its alpha.
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect works from its own copies of the bitmaps, so both can be deleted once the
    // icon exists.
    DeleteObject(mask);
    DeleteObject(color);
    return icon;
}

// Paints a premultiplied picture with Cairo at a logical place on a DC's pixels, through the
// DC's clip, as the general drawing does.
void cairoPaint(HDC dc, HBITMAP bitmap, const std::vector<std::uint32_t>& picture, int size, POINT at) {
    // Cairo works in device pixels, so the logical place is mapped through the DC's origins first.
    LPtoDP(dc, &at, 1);
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn returns 1 only when the DC has a clip. Otherwise every pixel of the bitmap is
    // added to the Cairo clip.
    const bool clipped = GetClipRgn(dc, clip) == 1;
    const pal::gdi::Surface target = pal::gdi::surfaceOf(bitmap);
    cairo_t* cr = cairo_create(target.get());
    // Building the Cairo clip from one-pixel squares of the region makes it match the GDI clip
    // exactly, pixel for pixel, including the hole.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (!clipped || PtInRegion(clip, x, y))
                cairo_rectangle(cr, x, y, 1, 1);
    cairo_clip(cr);
    DeleteObject(clip);
    // The picture is wrapped without being copied, with a stride of size * 4; it outlives the
    // wrapping surface, which is destroyed before return.
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(picture.data())), CAIRO_FORMAT_ARGB32,
        size, size, size * 4);
    cairo_set_source_surface(cr, image, at.x, at.y);
    // The picture is already at the drawn size and is placed at a whole pixel, so nearest
    // filtering paints it unresampled.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    // Tells Cairo the bitmap's pixels changed outside its view, as seed does.
    cairo_surface_mark_dirty(target.get());
}

// The icon's picture at a size: drawn over clear pixels, which leaves exactly its own.
std::vector<std::uint32_t> pictureOf(HICON icon, int size) {
    // Draws the icon at (0,0) into a fresh top-down section of exactly size by size pixels, then
    // reads it back row by row through the surface stride.
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP clear = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, clear);
    DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    const pal::gdi::Surface s = pal::gdi::surfaceOf(clear);
    cairo_surface_flush(s.get());
    std::vector<std::uint32_t> out;
    for (int y = 0; y < size; ++y) {
        const auto* row = cairo_image_surface_get_data(s.get()) + y * cairo_image_surface_get_stride(s.get());
        for (int x = 0; x < size; ++x)
            out.push_back(reinterpret_cast<const std::uint32_t*>(row)[x]);
    }
    SelectObject(dc, old);
    DeleteObject(clear);
    DeleteDC(dc);
    return out;
}

class Icons : public ::testing::TestWithParam<IconCase> {};

TEST_P(Icons, LandOnTheBytesCairosPaintOfTheirPictureGives) {
    const IconCase& c = GetParam();
    HICON icon = patternIcon();
    ASSERT_NE(icon, nullptr);
    const std::vector<std::uint32_t> picture = pictureOf(icon, c.size);
    // At its own size, the picture drawn over clear pixels is the icon's pixels where they were.
    if (c.size == 16) {
        ASSERT_EQ(picture, patternPixels());
    }
    Target untouched(c.format, c.setup), direct(c.format, c.setup), general(c.format, c.setup);
    DrawIconEx(direct.dc, c.x, c.y, icon, c.size, c.size, 0, nullptr, DI_NORMAL);
    // Gets the logical point, as DrawIconEx does; cairoPaint maps it to device pixels itself.
    cairoPaint(general.dc, general.bitmap, picture, c.size, POINT{c.x, c.y});
    EXPECT_EQ(firstDifference(direct.bytes(), general.bytes()), "");
    EXPECT_EQ(direct.bytes() != untouched.bytes(), c.draws);
    DestroyIcon(icon);
}

INSTANTIATE_TEST_SUITE_P(Table, Icons, ::testing::ValuesIn(kIcons),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
