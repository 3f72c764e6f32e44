/*
 * Draws small vector pictures with GDI on a 16-unit grid and turns them into image-list entries
 * and standalone icons. DrawIcon is the one painter: each known id becomes lines, ellipses and
 * polygons drawn with scoped Ink pens and brushes, and ids in the object-kind range fall back to a
 * coloured shape badge. GetObjectImageList paints the four object pictures once into a 16-pixel
 * image list, with masks made from the white they were drawn on, and ImageIndex gives an id's
 * position in that list. CreateIcon paints onto a 32-bit top-down DIB and turns the white into
 * transparent alpha.
 */
#include "DravikKernel/IconCache.h"

#include "DravikKernel/Objects.h"
#include "win/gdi.h"
#include "win/user.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace {

// This order is the image list's order: GetObjectImageList adds pictures in it, and ImageIndex
// returns positions in it.
constexpr int kObjectIcons[] = {Dravik::kIconLayer, Dravik::kIconLCS, Dravik::kIconPage, Dravik::kIconCS3D};

// A pen or brush selected for the length of a scope.
class Ink {
public:
    // Selects a new solid pen and either a new solid brush or the stock null brush, keeping
    // whatever was selected before so the destructor can put it back.
    Ink(HDC dc, COLORREF color, int width, bool fill) : dc_(dc) {
        pen_ = CreatePen(PS_SOLID, width, color);
        brush_ = fill ? CreateSolidBrush(color) : static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        oldPen_ = SelectObject(dc, pen_);
        oldBrush_ = SelectObject(dc, brush_);
        fill_ = fill;
    }
    // The old objects go back into the DC before deleting, because a pen or brush still selected
    // into a DC should not be deleted; the stock null brush is never deleted.
    ~Ink() {
        SelectObject(dc_, oldPen_);
        SelectObject(dc_, oldBrush_);
        DeleteObject(pen_);
        if (fill_)
            DeleteObject(brush_);
    }
    // Copying is refused: two copies would restore the DC twice and delete the same pen and brush
    // twice.
    Ink(const Ink&) = delete;
    Ink& operator=(const Ink&) = delete;

private:
    HDC dc_;
    HPEN pen_;
    HBRUSH brush_;
    HGDIOBJ oldPen_, oldBrush_;
    bool fill_;
};

void line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// Each picture is drawn on a 16-unit grid scaled to the square.
struct Grid {
    int x, y, size;
    // Multiplies before dividing so the scale keeps its precision, with integer division: for size
    // 24 and v 5, 5 * 24 / 16 = 120 / 16 = 7.
    int operator()(int v) const { return v * size / 16; }
    int X(int v) const { return x + (*this)(v); }
    int Y(int v) const { return y + (*this)(v); }
};

// A kind's badge: one of six outlines filled with one of seven colours, so that the types a
// list shows side by side differ at a glance.
bool drawKindBadge(HDC dc, const Grid& g, int badge) {
    // Seven colours times six shapes gives 42 badges. The colour comes from badge / 6 and the
    // shape from badge % 6: badge 15 gives colour index 2 and shape 3, a diamond.
    static constexpr COLORREF kColours[] = {
        RGB(0x2F, 0x80, 0xD0), RGB(0x3A, 0xA0, 0x50), RGB(0xD0, 0x80, 0x20), RGB(0xB0, 0x40, 0xB0),
        RGB(0xC8, 0x38, 0x38), RGB(0x20, 0xA0, 0xA0), RGB(0x80, 0x80, 0x30)};
    constexpr int kShapes = 6;
    // A badge outside 0..41 returns false before any GDI object is created.
    if (badge < 0 || badge >= kShapes * static_cast<int>(std::size(kColours)))
        return false;
    const HPEN pen = CreatePen(PS_SOLID, 1, RGB(0x30, 0x30, 0x30));
    const HBRUSH brush = CreateSolidBrush(kColours[badge / kShapes]);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    const HGDIOBJ oldBrush = SelectObject(dc, brush);
    // An initializer_list keeps its POINTs contiguous, so begin() can be passed to Polygon as an
    // array.
    const auto polygon = [&](std::initializer_list<POINT> points) {
        Polygon(dc, points.begin(), static_cast<int>(points.size()));
    };
    switch (badge % kShapes) {
    case 0:
        Ellipse(dc, g.X(2), g.Y(2), g.X(14), g.Y(14));
        break;
    case 1:
        Rectangle(dc, g.X(2), g.Y(2), g.X(14), g.Y(14));
        break;
    case 2:
        polygon({{g.X(8), g.Y(1)}, {g.X(15), g.Y(14)}, {g.X(1), g.Y(14)}});
        break;
    case 3:
        polygon({{g.X(8), g.Y(1)}, {g.X(15), g.Y(8)}, {g.X(8), g.Y(15)}, {g.X(1), g.Y(8)}});
        break;
    case 4:
        polygon({{g.X(4), g.Y(2)},
                 {g.X(12), g.Y(2)},
                 {g.X(15), g.Y(8)},
                 {g.X(12), g.Y(14)},
                 {g.X(4), g.Y(14)},
                 {g.X(1), g.Y(8)}});
        break;
    default:
        polygon({{g.X(1), g.Y(2)}, {g.X(15), g.Y(2)}, {g.X(8), g.Y(15)}});
        break;
    }
    // The previous objects are restored before the new pen and brush are deleted, for the same
    // reason as in Ink.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    return true;
}

} // namespace

CIconCache& CIconCache::Instance() {
    static CIconCache cache;
    return cache;
}

bool CIconCache::DrawIcon(HDC dc, int id, int x, int y, int size) const {
    const Grid g{x, y, size};
    // The line width grows with the picture but stays at least 1: size 16 gives 1, and size 36
    // gives 3.
    const int thin = std::max(1, size / 12);
    const COLORREF ink = RGB(0x40, 0x40, 0x40);
    switch (id) {
    // Both ellipses are drawn with the null brush, so they are outlines. The red Ink is made
    // second, so it is destroyed first and restores the grey pen, and then the grey Ink restores
    // the DC's original objects.
    case kHidden: { // an eye struck through
        Ink pen(dc, ink, thin, false);
        Ellipse(dc, g.X(1), g.Y(4), g.X(15), g.Y(12));
        Ellipse(dc, g.X(6), g.Y(6), g.X(10), g.Y(10));
        Ink red(dc, RGB(0xD0, 0x20, 0x20), thin + 1, false);
        line(dc, g.X(2), g.Y(14), g.X(14), g.Y(2));
        return true;
    }
    case kFrozen: { // a snowflake
        Ink pen(dc, RGB(0x20, 0x80, 0xD0), thin + 1, false);
        line(dc, g.X(8), g.Y(1), g.X(8), g.Y(15));
        line(dc, g.X(2), g.Y(4), g.X(14), g.Y(12));
        line(dc, g.X(2), g.Y(12), g.X(14), g.Y(4));
        return true;
    }
    case kLocked: { // a padlock
        {
            Ink shackle(dc, ink, thin + 1, false);
            Ellipse(dc, g.X(4), g.Y(1), g.X(12), g.Y(11));
        }
        Ink body(dc, RGB(0xC8, 0x90, 0x20), 1, true);
        Rectangle(dc, g.X(2), g.Y(7), g.X(14), g.Y(15));
        return true;
    }
    case kLineWidth: { // lines growing heavier
        for (int i = 0; i < 3; ++i) {
            // Each line gets a heavier pen: at size 16, g(1), g(2) and g(3) are 1, 2 and 3, for
            // lines at y 3, 8 and 13.
            Ink pen(dc, ink, std::max(1, g(1 + i)), false);
            line(dc, g.X(1), g.Y(3 + 5 * i), g.X(15), g.Y(3 + 5 * i));
        }
        return true;
    }
    case kNotPrinted: { // a printer struck through
        {
            Ink pen(dc, ink, thin, false);
            Rectangle(dc, g.X(1), g.Y(6), g.X(15), g.Y(12));
            Rectangle(dc, g.X(4), g.Y(2), g.X(12), g.Y(6));
            Rectangle(dc, g.X(4), g.Y(10), g.X(12), g.Y(15));
        }
        Ink red(dc, RGB(0xD0, 0x20, 0x20), thin + 1, false);
        line(dc, g.X(1), g.Y(15), g.X(15), g.Y(1));
        return true;
    }
    case kBackground: { // a sheet behind another
        {
            Ink back(dc, RGB(0x90, 0x90, 0x90), 1, true);
            Rectangle(dc, g.X(1), g.Y(1), g.X(11), g.Y(11));
        }
        Ink pen(dc, ink, thin, false);
        Rectangle(dc, g.X(5), g.Y(5), g.X(15), g.Y(15));
        return true;
    }
    case Dravik::kIconLayer: { // three stacked sheets
        // The sheets are drawn bottom first (i = 2), so the darker top sheet (i = 0) is painted
        // last, over the other two.
        for (int i = 2; i >= 0; --i) {
            Ink fill(dc, i == 0 ? RGB(0x40, 0x90, 0xE0) : RGB(0xB0, 0xC8, 0xE8), 1, true);
            const POINT sheet[] = {{g.X(1), g.Y(5 + 3 * i)},
                                   {g.X(8), g.Y(2 + 3 * i)},
                                   {g.X(15), g.Y(5 + 3 * i)},
                                   {g.X(8), g.Y(8 + 3 * i)}};
            Polygon(dc, sheet, 4);
        }
        return true;
    }
    case Dravik::kIconLCS: { // two axes at a point
        {
            Ink x(dc, RGB(0xD0, 0x20, 0x20), thin + 1, false);
            line(dc, g.X(2), g.Y(13), g.X(15), g.Y(13));
            line(dc, g.X(15), g.Y(13), g.X(12), g.Y(10));
        }
        Ink yAxis(dc, RGB(0x20, 0xA0, 0x20), thin + 1, false);
        line(dc, g.X(2), g.Y(13), g.X(2), g.Y(1));
        line(dc, g.X(2), g.Y(1), g.X(5), g.Y(4));
        return true;
    }
    case kFontFile: { // a letter of strokes over a sheet
        Ink sheet(dc, RGB(0x80, 0x80, 0x80), thin, false);
        const POINT edge[] = {
            {g.X(2), g.Y(1)}, {g.X(14), g.Y(1)}, {g.X(14), g.Y(15)}, {g.X(2), g.Y(15)}, {g.X(2), g.Y(1)}};
        Polyline(dc, edge, 5);
        Ink stroke(dc, RGB(0x20, 0x50, 0xD0), thin + 1, false);
        const POINT letter[] = {{g.X(4), g.Y(13)}, {g.X(8), g.Y(3)}, {g.X(12), g.Y(13)}};
        Polyline(dc, letter, 3);
        line(dc, g.X(6), g.Y(9), g.X(10), g.Y(9));
        return true;
    }
    case kInstalledFont: { // two letters T, the second smaller
        Ink big(dc, RGB(0x30, 0x30, 0x30), thin + 1, false);
        line(dc, g.X(1), g.Y(2), g.X(9), g.Y(2));
        line(dc, g.X(5), g.Y(2), g.X(5), g.Y(14));
        Ink small(dc, RGB(0x70, 0x70, 0x70), thin + 1, false);
        line(dc, g.X(8), g.Y(7), g.X(15), g.Y(7));
        line(dc, g.X(11), g.Y(7), g.X(11), g.Y(14));
        return true;
    }
    case Dravik::kIconPage: { // a sheet with a folded corner
        Ink pen(dc, ink, thin, false);
        const POINT sheet[] = {{g.X(3), g.Y(1)},   {g.X(10), g.Y(1)}, {g.X(14), g.Y(5)},
                               {g.X(14), g.Y(15)}, {g.X(3), g.Y(15)}, {g.X(3), g.Y(1)}};
        Polyline(dc, sheet, 6);
        line(dc, g.X(10), g.Y(1), g.X(10), g.Y(5));
        line(dc, g.X(10), g.Y(5), g.X(14), g.Y(5));
        return true;
    }
    case Dravik::kIconCS3D: { // three axes at a point
        const POINT o{g.X(6), g.Y(10)};
        {
            Ink x(dc, RGB(0xD0, 0x20, 0x20), thin + 1, false);
            line(dc, o.x, o.y, g.X(15), o.y);
        }
        {
            Ink yAxis(dc, RGB(0x20, 0xA0, 0x20), thin + 1, false);
            line(dc, o.x, o.y, o.x, g.Y(1));
        }
        Ink z(dc, RGB(0x20, 0x50, 0xD0), thin + 1, false);
        line(dc, o.x, o.y, g.X(1), g.Y(15));
        return true;
    }
    case kAnyObject: { // a dashed frame round a pointer
        {
            Ink frame(dc, RGB(0x60, 0x60, 0x60), 1, false);
            // Each side gets five dashes two units long, starting at 1, 4, 7, 10 and 13, with a
            // one-unit gap between them.
            for (int i = 1; i < 15; i += 3) {
                line(dc, g.X(i), g.Y(1), g.X(i + 2), g.Y(1));
                line(dc, g.X(i), g.Y(14), g.X(i + 2), g.Y(14));
                line(dc, g.X(1), g.Y(i), g.X(1), g.Y(i + 2));
                line(dc, g.X(14), g.Y(i), g.X(14), g.Y(i + 2));
            }
        }
        Ink arrow(dc, RGB(0x20, 0x50, 0xD0), 1, true);
        const POINT pointer[] = {{g.X(5), g.Y(4)},   {g.X(5), g.Y(12)}, {g.X(7), g.Y(10)}, {g.X(9), g.Y(13)},
                                 {g.X(10), g.Y(12)}, {g.X(8), g.Y(9)},  {g.X(11), g.Y(9)}};
        Polygon(dc, pointer, 7);
        return true;
    }
    default:
        // Any other id is drawn only if it lies in kObjectKindFirst..kObjectKindLast, as badge id
        // - kObjectKindFirst; drawKindBadge still returns false for offsets of 42 or more.
        return id >= kObjectKindFirst && id <= kObjectKindLast && drawKindBadge(dc, g, id - kObjectKindFirst);
    }
}

int CIconCache::ImageIndex(int id) const {
    // A linear search over the four object ids; an id that is not among them gives -1.
    const auto* it = std::find(std::begin(kObjectIcons), std::end(kObjectIcons), id);
    return it == std::end(kObjectIcons) ? -1 : static_cast<int>(it - std::begin(kObjectIcons));
}

HIMAGELIST CIconCache::GetObjectImageList() {
    // The list is built on the first call; every later call returns the same handle.
    if (objects_ != nullptr)
        return objects_;
    constexpr int kSize = 16;
    // The list starts with room for the four pictures and a growth step of zero.
    objects_ =
        ImageList_Create(kSize, kSize, ILC_COLOR32 | ILC_MASK, static_cast<int>(std::size(kObjectIcons)), 0);
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    for (int id : kObjectIcons) {
        const HBITMAP image = CreateCompatibleBitmap(screen, kSize, kSize);
        const HBITMAP mask = CreateCompatibleBitmap(screen, kSize, kSize);
        // The picture on white, and a mask that keeps what was drawn: white where nothing was.
        const HGDIOBJ old = SelectObject(dc, image);
        const RECT all{0, 0, kSize, kSize};
        // The white fill gives every pixel that DrawIcon leaves untouched a known colour, which
        // the mask step tests for.
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        DrawIcon(dc, id, 0, 0, kSize);
        // The mask goes black wherever the picture is not pure white; its white pixels are the
        // ones the image list treats as transparent.
        SelectObject(dc, mask);
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // A second DC is needed because the mask is selected into dc, so the picture can only be
        // read through another DC; this costs 256 GetPixel and SetPixel checks per picture.
        const HDC pictureDc = CreateCompatibleDC(screen);
        const HGDIOBJ oldPicture = SelectObject(pictureDc, image);
        for (int py = 0; py < kSize; ++py)
            for (int px = 0; px < kSize; ++px)
                if (GetPixel(pictureDc, px, py) != RGB(255, 255, 255))
                    SetPixel(dc, px, py, RGB(0, 0, 0));
        SelectObject(pictureDc, oldPicture);
        DeleteDC(pictureDc);
        // Both bitmaps are deselected before ImageList_Add. The list copies them, so they are
        // deleted straight after.
        SelectObject(dc, old);
        ImageList_Add(objects_, image, mask);
        DeleteObject(image);
        DeleteObject(mask);
    }
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return objects_;
}

HICON CIconCache::CreateIcon(int id, int size) const {
    // A size below 1 gives no icon and no GDI objects.
    if (size < 1)
        return nullptr;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = size;
    // A negative height makes the DIB top-down, so the pixel at (x, y) sits at index y * size + x
    // in bits.
    format.bmiHeader.biHeight = -size;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP colour = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (colour == nullptr || bits == nullptr) {
        if (colour != nullptr)
            DeleteObject(colour);
        return nullptr;
    }
    const HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, colour);
    const RECT all{0, 0, size, size};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const bool drawn = DrawIcon(dc, id, 0, 0, size);
    // GdiFlush makes sure all batched GDI drawing has reached the DIB memory before the pixels are
    // read directly.
    GdiFlush();
    SelectObject(dc, old);
    DeleteDC(dc);
    // An id that DrawIcon does not know frees the bitmap and gives no icon.
    if (!drawn) {
        DeleteObject(colour);
        return nullptr;
    }
    // What was drawn is opaque; the white it was drawn on lets the background through.
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int i = 0; i < size * size; ++i)
        pixels[i] = (pixels[i] & 0xFFFFFFu) == 0xFFFFFFu ? 0u : (pixels[i] | 0xFF000000u);
    // Monochrome bitmap rows are padded to 16-bit words, so each row takes (size + 15) / 16 * 2
    // bytes: size 20 gives 4 bytes per row and 80 in all. Every mask bit is set, leaving
    // transparency to the colour bitmap's alpha.
    const std::vector<BYTE> keepAll(
        static_cast<std::size_t>((size + 15) / 16 * 2) * static_cast<std::size_t>(size), 0xFF);
    const HBITMAP mask = CreateBitmap(size, size, 1, 1, keepAll.data());
    // fIcon is TRUE, so the hotspot fields are ignored. CreateIconIndirect copies both bitmaps, so
    // they are deleted once the icon exists.
    ICONINFO info{TRUE, 0, 0, mask, colour};
    const HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}
