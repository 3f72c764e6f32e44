// Drawing objects and DCs behind their handles: selection rules, the save stack, origins,
// refused sizes and handles that are stale, forged or of another kind.
#include "canvas.h"

#include "pal/gdi.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace {

// Selecting the pen hands back the fresh canvas's stock black pen. While selected, the pen refuses
// deletion but still draws. Only after the old pen goes back does DeleteObject succeed, and
// GetObjectType then reports 0 for the freed handle.
TEST(Selection, AnObjectSelectedIntoADcIsNotDeleted) {
    Canvas c(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(c.dc, pen);
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    EXPECT_FALSE(DeleteObject(pen));
    MoveToEx(c.dc, 0, 0, nullptr);
    LineTo(c.dc, 4, 0);
    EXPECT_EQ(GetPixel(c.dc, 1, 0), RGB(255, 0, 0)) << "the pen still draws";
    // Putting the old pen back returns the red pen, which leaves it selected nowhere.
    EXPECT_EQ(SelectObject(c.dc, old), pen);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), 0u);
}

TEST(Selection, ABitmapLivesInOneMemoryDcAtATime) {
    Canvas a(2, 2);
    HDC other = CreateCompatibleDC(nullptr);
    // The canvas's DC already holds this bitmap, so the second memory DC is refused it. The
    // bitmap's description stays whole: 2 pixels wide at 32 bits per pixel.
    EXPECT_EQ(SelectObject(other, a.bitmap), nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObjectW(a.bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 2);
    EXPECT_EQ(info.bmBitsPixel, 32);
    DeleteDC(other);
}

TEST(Selection, SaveAndRestoreBringBackObjectsColoursAndOrigins) {
    Canvas c(4, 4);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The first save on a fresh DC is level 1, and each SaveDC pushes one level and returns its
    // number.
    const int level = SaveDC(c.dc);
    EXPECT_EQ(level, 1);
    SelectObject(c.dc, red);
    SetBkColor(c.dc, RGB(1, 1, 1));
    SetViewportOrgEx(c.dc, 2, 2, nullptr);
    EXPECT_EQ(SaveDC(c.dc), 2);
    // Only the raster mode changes after the level 2 save, so popping that level undoes it and
    // keeps the background colour set before it.
    SetROP2(c.dc, R2_XORPEN);
    EXPECT_TRUE(RestoreDC(c.dc, -1));
    EXPECT_EQ(GetROP2(c.dc), R2_COPYPEN);
    EXPECT_EQ(GetBkColor(c.dc), RGB(1, 1, 1));
    // Going back to level 1 brings back the stock white brush and a zero viewport origin, as they
    // stood before the red brush and the origin of 2 were set.
    EXPECT_TRUE(RestoreDC(c.dc, level));
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    POINT org{};
    GetViewportOrgEx(c.dc, &org);
    EXPECT_EQ(org.x, 0);
    // Restoring a level also drops it, so with levels 1 and 2 both popped the stack is empty and
    // asking for 1 fails.
    EXPECT_FALSE(RestoreDC(c.dc, 1)) << "that level is gone";
    EXPECT_TRUE(DeleteObject(red)) << "restoring released the brush";
}

// Device coordinates are logical ones minus the window origin plus the viewport origin. The second
// case gives (4, 3) − (2, 2) + (0, 0) = (2, 1), and in the third equal shifts cancel: 5 − 5 + 6 =
// 6.
TEST(Origins, WindowAndViewportOriginsMoveLogicalCoordinates) {
    struct Case {
        POINT window, viewport, logical, device;
    };
    for (const Case& k : {Case{{0, 0}, {3, 1}, {0, 0}, {3, 1}}, Case{{2, 2}, {0, 0}, {4, 3}, {2, 1}},
                          Case{{5, 5}, {6, 6}, {5, 5}, {6, 6}}}) {
        Canvas c(8, 8);
        SetWindowOrgEx(c.dc, k.window.x, k.window.y, nullptr);
        SetViewportOrgEx(c.dc, k.viewport.x, k.viewport.y, nullptr);
        // SetPixel takes logical coordinates, so the black pixel lands at the case's device point.
        SetPixel(c.dc, k.logical.x, k.logical.y, RGB(0, 0, 0));
        POINT p = k.logical;
        LPtoDP(c.dc, &p, 1);
        EXPECT_EQ(p.x, k.device.x);
        EXPECT_EQ(p.y, k.device.y);
        DPtoLP(c.dc, &p, 1);
        EXPECT_EQ(p.x, k.logical.x);
        // With both origins back at zero, logical and device coordinates coincide, so the read
        // below looks at the device point directly.
        SetWindowOrgEx(c.dc, 0, 0, nullptr);
        SetViewportOrgEx(c.dc, 0, 0, nullptr);
        EXPECT_EQ(GetPixel(c.dc, k.device.x, k.device.y), RGB(0, 0, 0));
    }
}

// The count from pal::gdi::liveObjects is taken before the refused calls and compared after them.
// The sizes include a product past 32 bits (100000 × 100000 = 10^10), a negative width, and sizes
// such as 40000 × 1 whose pixel counts fit an int yet are still refused.
TEST(BadInput, AbsurdBitmapSizesAreRefusedBeforeAnythingIsMade) {
    HDC dc = CreateCompatibleDC(nullptr);
    const size_t before = pal::gdi::liveObjects();
    struct Size {
        int w, h;
    };
    for (Size s :
         {Size{100000, 100000}, Size{INT_MAX, INT_MAX}, Size{-5, 10}, Size{40000, 1}, Size{10000, 10000}}) {
        // Clearing the last error first makes the ERROR_INVALID_PARAMETER checked below come from
        // this call; CreateBitmap is checked only for its null result.
        SetLastError(0);
        EXPECT_EQ(CreateCompatibleBitmap(dc, s.w, s.h), nullptr) << s.w << "x" << s.h;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(CreateBitmap(s.w, s.h, 1, 32, nullptr), nullptr);
    }
    EXPECT_EQ(pal::gdi::liveObjects(), before);
    DeleteDC(dc);
}

TEST(BadInput, HugeTransfersWorkOnlyOnWhatCanBeDrawn) {
    Canvas c(4, 4), source(4, 4, RGB(0, 0, 0));
    // The rectangle covers the 4 by 4 surface many times over; only its clipped part is inverted,
    // which turns the corner pixel black.
    EXPECT_TRUE(PatBlt(c.dc, -1000000000, -1000000000, 2000000000, 2000000000, DSTINVERT));
    EXPECT_EQ(GetPixel(c.dc, 3, 3), RGB(0, 0, 0));
    // XOR with the all-black source leaves every pixel as it was, so this checks only that extents
    // near INT_MAX are accepted.
    EXPECT_TRUE(BitBlt(c.dc, INT_MIN / 2, 0, INT_MAX, INT_MAX, source.dc, 0, 0, SRCINVERT));
    // The copy is clipped to the 2 by 2 corner from (2, 2), carrying the source's black to (3, 3).
    EXPECT_TRUE(BitBlt(c.dc, 2, 2, INT_MAX, INT_MAX, source.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(c.dc, 3, 3), RGB(0, 0, 0));
    // A line from far outside draws only where it crosses the surface, on the same pixels.
    c.fill(RGB(255, 255, 255));
    MoveToEx(c.dc, -2000000000, 1, nullptr);
    EXPECT_TRUE(LineTo(c.dc, 2000000000, 1));
    EXPECT_EQ(GetPixel(c.dc, 0, 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(c.dc, 3, 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(c.dc, 3, 2), RGB(255, 255, 255));
    // Shapes reaching far outside, under a raster operation that works on the pixels.
    SetROP2(c.dc, R2_NOT);
    // Under R2_NOT the fill inverts what lies beneath it. The canvas sits deep inside the ellipse,
    // so the white pixel at (3, 2) turns black.
    EXPECT_TRUE(Ellipse(c.dc, -2000000000, -2000000000, 2000000000, 2000000000));
    EXPECT_EQ(GetPixel(c.dc, 3, 2), RGB(0, 0, 0));
    const POINT far[] = {{-2000000000, -5}, {2000000000, -5}, {0, 2000000000}};
    // The triangle also covers the whole canvas, inverting (3, 2) back to white.
    EXPECT_TRUE(Polygon(c.dc, far, 3));
    EXPECT_EQ(GetPixel(c.dc, 3, 2), RGB(255, 255, 255));
}

TEST(BadInput, StaleAndForgedHandlesFailAndReachNoOtherObject) {
    Canvas c(2, 2);
    HPEN stale = CreatePen(PS_SOLID, 1, 0);
    ASSERT_TRUE(DeleteObject(stale));
    // Objects made afterwards never answer to the old handle.
    std::set<HGDIOBJ> later;
    for (int i = 0; i < 64; ++i)
        later.insert(CreateSolidBrush(RGB(i, 0, 0)));
    EXPECT_FALSE(later.count(stale));
    // The stale handle is refused alike by selection, deletion and type lookup.
    EXPECT_EQ(SelectObject(c.dc, stale), nullptr);
    EXPECT_FALSE(DeleteObject(stale));
    EXPECT_EQ(GetObjectType(stale), 0u);
    for (HGDIOBJ b : later)
        DeleteObject(b);

    HDC gone = CreateCompatibleDC(nullptr);
    ASSERT_TRUE(DeleteDC(gone));
    EXPECT_FALSE(DeleteDC(gone));
    EXPECT_EQ(GetPixel(gone, 0, 0), CLR_INVALID);
    EXPECT_FALSE(Rectangle(gone, 0, 0, 1, 1));

    // The three are an arbitrary value, a value with every bit set except the lowest four, and a
    // genuine bitmap handle posing as a DC.
    const HDC forged[] = {reinterpret_cast<HDC>(0x12345678),
                          reinterpret_cast<HDC>(~std::uintptr_t{0} & ~0xFull),
                          reinterpret_cast<HDC>(c.bitmap) /* an object of another kind */};
    for (HDC f : forged) {
        EXPECT_EQ(SelectObject(f, GetStockObject(BLACK_PEN)), nullptr);
        EXPECT_EQ(SetPixel(f, 0, 0, 0), CLR_INVALID);
        EXPECT_FALSE(BitBlt(c.dc, 0, 0, 1, 1, f, 0, 0, SRCCOPY));
        EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(f)) == OBJ_MEMDC, false);
    }
    EXPECT_EQ(SelectObject(c.dc, reinterpret_cast<HGDIOBJ>(c.dc)), nullptr) << "a DC is not selectable";
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(c.dc))) << "a DC goes with DeleteDC";
}

// The screen's DC by its driver name: what pictures for the screen are made from.
TEST(DisplayDc, OnlyTheDisplayDriverGivesADcWhoseBitmapsDraw) {
    // The driver name matches in any case; WINSPOOL, an empty name and null make no DC.
    const struct {
        const wchar_t* driver;
        bool made;
    } cases[] = {
        {L"DISPLAY", true}, {L"display", true}, {L"WINSPOOL", false}, {L"", false}, {nullptr, false}};
    for (const auto& c : cases) {
        HDC screen = CreateDCW(c.driver, nullptr, nullptr, nullptr);
        EXPECT_EQ(screen != nullptr, c.made) << (c.driver ? "driver" : "null");
        if (screen == nullptr)
            continue;
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 500, 75);
        ASSERT_NE(bitmap, nullptr);
        HGDIOBJ old = SelectObject(memory, bitmap);
        SetPixel(memory, 499, 74, RGB(10, 20, 30));
        EXPECT_EQ(GetPixel(memory, 499, 74), RGB(10, 20, 30));
        // The old bitmap goes back first, since a selected object cannot be deleted.
        SelectObject(memory, old);
        EXPECT_TRUE(DeleteObject(bitmap));
        EXPECT_TRUE(DeleteDC(memory));
        EXPECT_TRUE(DeleteDC(screen));
    }
}

TEST(Surfaces, NewSurfacesOfEverySizeStartClearedAndOutliveTheirFirstOwner) {
    struct Case {
        int w, h;
        bool alpha;
    };
    // A button's, and a full-screen main window's, whose pixels are kept apart from the heap;
    // the second of those takes over the first one's pixels, drawn on, once it is let go.
    for (Case c : {Case{16, 16, false}, Case{16, 16, true}, Case{1890, 1010, false}, Case{1890, 1010, true},
                   Case{4096, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.alpha ? " alpha" : " opaque"));
        // copy is declared outside the block so that it outlives s, the surface it is assigned
        // from.
        pal::gdi::Surface copy;
        {
            pal::gdi::Surface s = pal::gdi::Surface::create(c.w, c.h, c.alpha);
            ASSERT_TRUE(s);
            EXPECT_EQ(s.width(), c.w);
            EXPECT_EQ(s.height(), c.h);
            EXPECT_EQ(s.hasAlpha(), c.alpha);
            EXPECT_EQ(s.pixel(0, 0), RGB(0, 0, 0));
            EXPECT_EQ(s.pixel(c.w - 1, c.h - 1), RGB(0, 0, 0));
            cairo_t* cr = cairo_create(s.get());
            cairo_set_source_rgb(cr, 1, 0, 0);
            cairo_rectangle(cr, c.w - 1, c.h - 1, 1, 1);
            cairo_fill(cr);
            cairo_destroy(cr);
            // Both now hold the same surface. s is released at the block's end, and copy must
            // still show the red pixel.
            copy = s;
        }
        EXPECT_EQ(copy.pixel(c.w - 1, c.h - 1), RGB(255, 0, 0)) << "the copy holds the same pixels";
        EXPECT_EQ(copy.pixel(0, 0), RGB(0, 0, 0));
    }
}

TEST(Stock, StockObjectsSurviveDeletion) {
    // Deleting a stock brush reports success, yet the handle still reports a brush afterwards.
    HGDIOBJ white = GetStockObject(WHITE_BRUSH);
    EXPECT_EQ(GetObjectType(white), OBJ_BRUSH);
    EXPECT_TRUE(DeleteObject(white));
    EXPECT_EQ(GetObjectType(white), OBJ_BRUSH);
    EXPECT_EQ(GetObjectType(GetStockObject(NULL_PEN)), OBJ_PEN);
    EXPECT_EQ(GetStockObject(99), nullptr);
    LOGBRUSH lb{};
    ASSERT_EQ(GetObjectW(GetStockObject(NULL_BRUSH), sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbStyle, BS_NULL);
}

} // namespace
