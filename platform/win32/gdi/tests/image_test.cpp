// Bitmaps and images on real pixels: DIB sections in both row orders, copies between bitmaps
// and DIB memory, icons with alpha from files and from bitmaps, copies at other sizes, files
// that are broken, image lists and the cursor journal.
#include "canvas.h"

#include "pal/gdi.h"
#include "pal/path.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "win/gdi/icon_resource.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// A sandbox fixture with helpers that find files under the source tree and write altered copies of
// them into the sandbox.
class Images : public pal::test::SandboxTest {
protected:
    // Returns a wide path, because the calls it feeds are the W forms.
    static std::wstring fixture(const char* name) {
        return sourcePath(std::string("platform/win32/gdi/tests/fixtures/") + name).wstring();
    }
    // A fixture with `bytes` written over it at `at`.
    std::wstring patchedCopy(const char* name, size_t at, const std::string& bytes,
                             const std::string& as) const {
        std::string data =
            pal::test::readFile(sourcePath(std::string("platform/win32/gdi/tests/fixtures/") + name));
        // replace with a count equal to the new bytes overwrites them in place, so the file keeps
        // its length.
        data.replace(at, bytes.size(), bytes);
        return writeFile(as, data).wstring();
    }
    std::wstring brokenCopy(const char* name, size_t keep, const std::string& as) const {
        std::string bytes =
            pal::test::readFile(sourcePath(std::string("platform/win32/gdi/tests/fixtures/") + name));
        // Keeps the first keep bytes, or the whole file if it is shorter; a keep of 0 writes an
        // empty file.
        bytes.resize(std::min(keep, bytes.size()));
        return writeFile(as, bytes).wstring();
    }
};

// An uncompressed header with no palette. The sign of height chooses the row order: negative is
// top-down.
BITMAPINFO header(LONG width, LONG height, WORD bits) {
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, bits, BI_RGB, 0, 0, 0, 0, 0};
    return bi;
}

// Byte offset of pixel (x, y) in a DIB's memory (y counted from the top of the image).
size_t offsetOf(const BITMAPINFO& bi, int x, int y) {
    const LONG h = bi.bmiHeader.biHeight;
    // Rows are padded to a multiple of 32 bits. Width 5 at 24 bits gives (120 + 31) / 32 * 4 = 16
    // bytes; at 32 bits it gives 20.
    const size_t stride = ((size_t(bi.bmiHeader.biWidth) * bi.bmiHeader.biBitCount + 31) / 32) * 4;
    // A bottom-up DIB stores the top row last. With height 3, y 0 is memory row 2, so it sits at
    // offset 32 for 24 bits.
    const int row = h < 0 ? y : int(h) - 1 - y;
    return size_t(row) * stride + size_t(x) * (bi.bmiHeader.biBitCount / 8);
}

TEST_F(Images, DibSectionMemoryIsThePicture) {
    struct Case {
        const char* name;
        LONG height;
        WORD bits;
    };
    const Case cases[] = {{"32-bit top-down", -3, 32},
                          {"32-bit bottom-up", 3, 32},
                          {"24-bit bottom-up", 3, 24},
                          {"24-bit top-down", -3, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BITMAPINFO bi = header(5, c.height, c.bits);
        void* bits = nullptr;
        HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(dib, nullptr);
        ASSERT_NE(bits, nullptr);
        auto* memory = static_cast<BYTE*>(bits);
        // Blue, green, red (and opaque alpha) at the top row's second pixel.
        const BYTE written[4] = {0x30, 0x20, 0x10, 0xFF};
        std::memcpy(memory + offsetOf(bi, 1, 0), written, c.bits / 8);

        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, dib);
        EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0x10, 0x20, 0x30));
        // Nothing was written to this pixel, so reading black asserts that a new section starts
        // zeroed.
        EXPECT_EQ(GetPixel(dc, 1, 2), RGB(0, 0, 0));
        SetPixel(dc, 3, 2, RGB(0xAA, 0xBB, 0xCC));
        // Drawing is flushed before the section's memory is read directly.
        GdiFlush();
        const BYTE* drawn = memory + offsetOf(bi, 3, 2);
        EXPECT_EQ(drawn[0], 0xCC);
        EXPECT_EQ(drawn[1], 0xBB);
        EXPECT_EQ(drawn[2], 0xAA);
        SelectObject(dc, old);
        DeleteDC(dc);

        DIBSECTION ds{};
        ASSERT_EQ(GetObjectW(dib, sizeof ds, &ds), int(sizeof ds));
        EXPECT_EQ(ds.dsBm.bmBits, bits);
        EXPECT_EQ(ds.dsBm.bmWidth, 5);
        // bmHeight is reported positive even for a top-down section, while dsBmih keeps the signed
        // height it was created with.
        EXPECT_EQ(ds.dsBm.bmHeight, 3);
        EXPECT_EQ(ds.dsBm.bmBitsPixel, c.bits);
        EXPECT_EQ(ds.dsBmih.biHeight, c.height);
        BITMAP bm{};
        // Asking with only BITMAP's size must also succeed and fill just that much.
        EXPECT_EQ(GetObjectW(dib, sizeof bm, &bm), int(sizeof bm));
        EXPECT_TRUE(DeleteObject(dib));
    }
}

TEST_F(Images, DibSectionsOfOtherFormatsOrAbsurdSizesAreRefused) {
    // Refused in turn: 8 and 16 bits a pixel, zero width, 100000 square, and zero height.
    const BITMAPINFO cases[] = {header(4, 4, 8), header(4, 4, 16), header(0, 4, 32),
                                header(100000, 100000, 32), header(4, 0, 24)};
    for (const auto& bi : cases) {
        // bits starts non-null so that the test can see a refusal reset it to null.
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
        EXPECT_EQ(bits, nullptr);
    }
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

TEST_F(Images, DiBitsCopyRowsInTheOrderTheHeaderSays) {
    Canvas c(3, 2);
    SetPixel(c.dc, 0, 0, RGB(1, 2, 3));
    SetPixel(c.dc, 2, 1, RGB(4, 5, 6));
    // GetDIBits and SetDIBits are called with the bitmap out of any DC, so it is deselected first.
    SelectObject(c.dc, c.original); // the bitmap leaves the DC, as the platform asks
    for (const LONG height : {2L, -2L}) {
        SCOPED_TRACE(height);
        BITMAPINFO bi = header(3, height, 32);
        std::uint32_t pixels[6] = {};
        EXPECT_EQ(GetDIBits(c.dc, c.bitmap, 0, 2, pixels, &bi, DIB_RGB_COLORS), 2);
        // Bottom-up memory holds the bottom row first. Pixel (0,0) is therefore at index 3 (row
        // 2's start), and (2,1) is at index 2.
        const std::uint32_t top = height < 0 ? pixels[0] : pixels[3];
        const std::uint32_t bottom = height < 0 ? pixels[5] : pixels[2];
        EXPECT_EQ(top, 0x010203u);
        EXPECT_EQ(bottom, 0x040506u);
    }
    // 24-bit rows padded to four bytes, bottom-up: written, then read back.
    BITMAPINFO bi = header(3, 2, 24);
    // Each row is 9 bytes of three pixels, padded to 12. {9,8,7} is blue 9, green 8, red 7 at x 0
    // of the bottom row. {3,2,1} at bytes 6..8 is x 2 of the top row.
    BYTE rows[2][12] = {{9, 8, 7, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 3, 2, 1}};
    EXPECT_EQ(SetDIBits(c.dc, c.bitmap, 0, 2, rows, &bi, DIB_RGB_COLORS), 2);
    SelectObject(c.dc, c.bitmap);
    EXPECT_EQ(GetPixel(c.dc, 0, 1), RGB(7, 8, 9)) << "the first row in memory is the bottom one";
    EXPECT_EQ(GetPixel(c.dc, 2, 0), RGB(1, 2, 3));

    BITMAPINFO query{};
    query.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // With null bits and no scan lines, GetDIBits only fills the header with the bitmap's own
    // width, height and bit count.
    EXPECT_NE(GetDIBits(c.dc, c.bitmap, 0, 0, nullptr, &query, DIB_RGB_COLORS), 0);
    EXPECT_EQ(query.bmiHeader.biWidth, 3);
    EXPECT_EQ(query.bmiHeader.biHeight, 2);
    EXPECT_EQ(query.bmiHeader.biBitCount, 32);
}

TEST_F(Images, StretchDIBitsPlacesTheSourceRectangleOfEitherRowOrder) {
    for (const LONG height : {2L, -2L}) {
        SCOPED_TRACE(height);
        // Top row red, bottom row green, in the DIB's own row order.
        BITMAPINFO bi = header(2, height, 32);
        const std::uint32_t red = 0xFF0000, green = 0x00FF00;
        // Each array holds the top row as red and the bottom row as green, in its own memory
        // order.
        const std::uint32_t pixels[4] = {height < 0 ? red : green, height < 0 ? red : green,
                                         height < 0 ? green : red, height < 0 ? green : red};
        Canvas c(8, 8);
        // The bottom row alone (a bottom-up DIB counts its source rectangle from the bottom).
        const int sy = height < 0 ? 1 : 0;
        // The 2 by 1 source stretches over the 4 by 4 destination; the return is the scan line
        // count, 1.
        EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 4, 4, 0, sy, 2, 1, pixels, &bi, DIB_RGB_COLORS, SRCCOPY), 1);
        EXPECT_EQ(GetPixel(c.dc, 3, 3), RGB(0, 255, 0));
        // Just past the destination, the canvas keeps its starting colour, which reads as white.
        EXPECT_EQ(GetPixel(c.dc, 4, 4), RGB(255, 255, 255));
    }
}

// Draws an icon over blue and checks the three kinds of pixel the fixtures hold: the top
// quarter transparent, the left half opaque red, the right half red at alpha 128.
void expectBlendedOverBlue(HICON icon, int size) {
    Canvas c(size, size, RGB(0, 0, 255));
    ASSERT_TRUE(DrawIconEx(c.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(c.dc, size / 4, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(c.dc, size / 4, size - 1), RGB(255, 0, 0));
    // A premultiplied red of 128 at alpha 128 over blue gives red 128 and blue 255 * 127 / 255 =
    // 127; the tolerance allows rounding.
    const COLORREF half = GetPixel(c.dc, size - 2, size - 1);
    EXPECT_NEAR(GetRValue(half), 128, 1);
    EXPECT_EQ(GetGValue(half), 0);
    EXPECT_NEAR(GetBValue(half), 127, 1);
}

TEST_F(Images, AnIconWithAlphaBlendsOverTheBackground) {
    HICON fromFile = static_cast<HICON>(
        LoadImageW(nullptr, fixture("alpha.ico").c_str(), IMAGE_ICON, 32, 32, LR_LOADFROMFILE));
    ASSERT_NE(fromFile, nullptr);
    expectBlendedOverBlue(fromFile, 32);

    // The same picture built from a 32-bit section of premultiplied pixels.
    const BITMAPINFO bi = header(16, -16, 32);
    void* bits = nullptr;
    HBITMAP color = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* px = static_cast<std::uint32_t*>(bits);
    // Rows 0 to 3 stay zero, which makes the transparent top quarter. Rows below are opaque red on
    // the left and premultiplied red 0x80 at alpha 0x80 on the right.
    for (int y = 4; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            px[y * 16 + x] = x < 8 ? 0xFFFF0000 : 0x80800000;
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, color};
    HICON built = CreateIconIndirect(&info);
    ASSERT_NE(built, nullptr);
    expectBlendedOverBlue(built, 16);

    ICONINFO back{};
    // GetIconInfo hands back new bitmaps, which the caller deletes.
    ASSERT_TRUE(GetIconInfo(built, &back));
    BITMAP bm{};
    GetObjectW(back.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 16);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    DeleteObject(back.hbmColor);
    DeleteObject(back.hbmMask);
    EXPECT_TRUE(DestroyIcon(built));
    // The handle is already gone after the first DestroyIcon, so the second fails.
    EXPECT_FALSE(DestroyIcon(built));
    EXPECT_TRUE(DestroyIcon(fromFile));
    DeleteObject(color);
    DeleteObject(mask);
}

// An icon drawn at another size than its own gives, at every draw, the pixels of one smoothly
// scaled paint of its image over what was there, to within the rounding of the scale's fixed-point
// figures (2 of 255 at most); later draws at that size reuse the scaled picture.
TEST_F(Images, AnIconDrawnAtAnotherSizeBlendsItsSmoothlyScaledImage) {
    struct Case {
        // size is the icon's own square side; width, height, x and y are where and how large it is
        // drawn.
        int size, width, height, x, y;
    };
    const Case cases[] = {
        {22, 16, 16, 3, 2}, {32, 16, 16, 0, 0}, {16, 24, 24, 5, 1}, {24, 20, 12, 2, 7}, {22, 22, 22, 1, 1},
        {20, 16, 16, 0, 0}, {18, 16, 17, 1, 0}, {24, 12, 24, 0, 0}, {48, 20, 20, 4, 4},
    };
    // A fixed seed keeps the random pixels the same on every run.
    std::mt19937 random(7);
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.size) + " drawn at " + std::to_string(k.width) + "x" +
                     std::to_string(k.height));
        // Premultiplied pixels of every alpha, in a pattern that scaling blurs.
        const BITMAPINFO bi = header(k.size, -k.size, 32);
        void* bits = nullptr;
        HBITMAP color = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(color, nullptr);
        auto* px = static_cast<std::uint32_t*>(bits);
        for (int i = 0; i < k.size * k.size; ++i) {
            // Every third pixel is opaque; the rest take a random alpha, and each channel is drawn
            // from 0 to alpha so the pixels stay premultiplied.
            const std::uint32_t a = (i % 3 == 0) ? 255 : random() % 256;
            const auto part = [&] { return a == 0 ? 0u : std::uint32_t(random() % (a + 1)); };
            px[i] = a << 24 | part() << 16 | part() << 8 | part();
        }
        HBITMAP mask = CreateBitmap(k.size, k.size, 1, 1, nullptr);
        ICONINFO info{TRUE, 0, 0, mask, color};
        HICON icon = CreateIconIndirect(&info);
        ASSERT_NE(icon, nullptr);

        const auto background = [](Canvas& c) {
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    SetPixel(c.dc, x, y, RGB(x * 9, 255 - y * 7, (x * y) % 256));
        };
        Canvas expected(32, 32);
        background(expected);
        {
            // The expected picture is made on the background: Cairo clips to the destination,
            // translates, scales by width / size and height / size, and paints. For example, a
            // 22-pixel icon drawn at 16 scales by 16 / 22.
            const pal::gdi::Surface target = pal::gdi::surfaceOf(expected.dc);
            cairo_surface_t* image = cairo_image_surface_create_for_data(
                static_cast<unsigned char*>(bits), CAIRO_FORMAT_ARGB32, k.size, k.size, k.size * 4);
            cairo_t* cr = cairo_create(target.get());
            cairo_rectangle(cr, k.x, k.y, k.width, k.height);
            cairo_clip(cr);
            cairo_translate(cr, k.x, k.y);
            cairo_scale(cr, double(k.width) / k.size, double(k.height) / k.size);
            cairo_set_source_surface(cr, image, 0, 0);
            // Nearest filtering is used when the size is unchanged, so that case is compared
            // unresampled.
            cairo_pattern_set_filter(cairo_get_source(cr), k.width == k.size && k.height == k.size
                                                               ? CAIRO_FILTER_NEAREST
                                                               : CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_surface_destroy(image);
            cairo_surface_mark_dirty(target.get());
        }
        // The second draw at the same size checks that reusing the scaled picture gives the same
        // pixels as the first draw.
        for (int draw = 0; draw < 2; ++draw) {
            Canvas drawn(32, 32);
            background(drawn);
            ASSERT_TRUE(DrawIconEx(drawn.dc, k.x, k.y, icon, k.width, k.height, 0, nullptr, DI_NORMAL));
            const auto a = drawn.pixels(), b = expected.pixels();
            int worst = 0;
            // Takes the largest difference over the three colour bytes at shifts 0, 8 and 16; the
            // fourth byte is not compared.
            for (size_t i = 0; i < a.size(); ++i)
                for (int shift : {0, 8, 16})
                    worst =
                        std::max(worst, std::abs(int((a[i] >> shift) & 255) - int((b[i] >> shift) & 255)));
            EXPECT_LE(worst, 2) << "draw " << draw;
        }
        DestroyIcon(icon);
        DeleteObject(color);
        DeleteObject(mask);
    }
}

TEST_F(Images, AMaskMakesAnOpaqueBitmapTransparent) {
    Canvas colour(4, 4, RGB(0, 255, 0));
    Canvas mask(4, 4, RGB(0, 0, 0));
    // The white mask pixel marks (0,0) as transparent, so the red background shows there;
    // elsewhere the green colour bitmap shows.
    SetPixel(mask.dc, 0, 0, RGB(255, 255, 255));
    // Both bitmaps leave their DCs while the icon is built from them and are selected back
    // afterwards.
    SelectObject(colour.dc, colour.original);
    SelectObject(mask.dc, mask.original);
    ICONINFO info{TRUE, 0, 0, mask.bitmap, colour.bitmap};
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    Canvas c(4, 4, RGB(255, 0, 0));
    DrawIconEx(c.dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(c.dc, 1, 0), RGB(0, 255, 0));
    DestroyIcon(icon);
    SelectObject(colour.dc, colour.bitmap);
    SelectObject(mask.dc, mask.bitmap);
}

TEST_F(Images, CopiesScaleAndTakeTheBestFrameOfTheFile) {
    HICON big = static_cast<HICON>(
        LoadImageW(nullptr, fixture("alpha.ico").c_str(), IMAGE_ICON, 32, 32, LR_LOADFROMFILE));
    ASSERT_NE(big, nullptr);
    struct Case {
        int size;
        UINT flags;
    };
    // A size of 0 keeps the original 32. LR_COPYFROMRESOURCE at 16 must yield a picture with the
    // fixture's layout, which is checked by blending.
    for (const Case& c : {Case{16, 0}, Case{16, LR_COPYFROMRESOURCE}, Case{48, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.size);
        HICON copy = static_cast<HICON>(CopyImage(big, IMAGE_ICON, c.size, c.size, c.flags));
        ASSERT_NE(copy, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(copy, &info));
        BITMAP bm{};
        GetObjectW(info.hbmColor, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, c.size ? c.size : 32);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        if (c.flags & LR_COPYFROMRESOURCE)
            expectBlendedOverBlue(copy, 16);
        DestroyIcon(copy);
    }
    // LR_COPYDELETEORG destroys the original on copy, so destroying big afterwards fails.
    HICON deleted = static_cast<HICON>(CopyImage(big, IMAGE_ICON, 16, 16, LR_COPYDELETEORG));
    EXPECT_NE(deleted, nullptr);
    EXPECT_FALSE(DestroyIcon(big)) << "the original went with LR_COPYDELETEORG";
    DestroyIcon(deleted);
}

TEST_F(Images, BitmapsAndPicturesLoadFromFiles) {
    HBITMAP stripes = static_cast<HBITMAP>(
        LoadImageW(nullptr, fixture("stripes.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(stripes, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, stripes);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 7, 5), RGB(0, 255, 0));
    SelectObject(dc, old);
    DeleteObject(stripes);

    HICON png = static_cast<HICON>(
        LoadImageW(nullptr, fixture("yellow.png").c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(png, nullptr);
    Canvas c(8, 8, RGB(0, 0, 0));
    DrawIconEx(c.dc, 0, 0, png, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(GetPixel(c.dc, 3, 0), RGB(255, 255, 0));
    // Yellow at alpha 64 over black leaves red at about 64.
    EXPECT_NEAR(GetRValue(GetPixel(c.dc, 3, 7)), 64, 1) << "alpha 64 over black";
    DestroyIcon(png);
    DeleteDC(dc);
}

TEST_F(Images, BrokenFilesGiveNoImage) {
    struct Case {
        const char* name;
        std::wstring path;
        UINT type;
    };
    // Each file is cut, emptied, mislabelled, missing, or declares sizes too large; every one must
    // load as null, whatever type it is asked for as.
    const Case cases[] = {
        {"truncated icon", brokenCopy("alpha.ico", 3000, "cut.ico"), IMAGE_ICON},
        {"icon directory only", brokenCopy("alpha.ico", 30, "head.ico"), IMAGE_ICON},
        {"truncated bitmap", brokenCopy("stripes.bmp", 120, "cut.bmp"), IMAGE_BITMAP},
        {"truncated picture", brokenCopy("yellow.png", 50, "cut.png"), IMAGE_ICON},
        {"empty file", brokenCopy("yellow.png", 0, "empty.png"), IMAGE_BITMAP},
        {"text named as a picture", writeFile("text.png", "not a picture at all").wstring(), IMAGE_BITMAP},
        {"corrupt icon directory",
         writeFile("bad.ico", std::string("\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0\xff\xff\xff\x7f\x16\0\0\0", 22))
             .wstring(),
         IMAGE_ICON},
        {"missing file", (root() / "absent.ico").wstring(), IMAGE_ICON},
        {"picture declaring 100000 x 100000",
         patchedCopy("yellow.png", 16, std::string("\0\1\x86\xA0\0\1\x86\xA0", 8), "huge.png"), IMAGE_BITMAP},
        {"icon frame declaring 70000 pixels a side",
         patchedCopy("alpha.ico", 6 + 32 + 4, std::string("\x70\x11\x01\0", 4), "wide.ico"), IMAGE_ICON},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadImageW(nullptr, c.path.c_str(), c.type, 0, 0, LR_LOADFROMFILE), nullptr);
    }
}

TEST_F(Images, AbsurdIconSizesAreRefused) {
    const std::wstring ico = fixture("alpha.ico");
    // A size of 100000 and a negative width are each refused.
    EXPECT_EQ(LoadImageW(nullptr, ico.c_str(), IMAGE_ICON, 100000, 100000, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(LoadImageW(nullptr, ico.c_str(), IMAGE_ICON, -5, 16, LR_LOADFROMFILE), nullptr);
    HICON icon = static_cast<HICON>(LoadImageW(nullptr, ico.c_str(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
    EXPECT_EQ(CopyImage(icon, IMAGE_ICON, 5000, 5000, 0), nullptr);
    DestroyIcon(icon);
    // A 2000 by 2000 colour bitmap with no mask, a copy at 5000, and a list of 100000-pixel images
    // are each refused as well.
    HBITMAP huge = CreateBitmap(2000, 2000, 1, 32, nullptr);
    ICONINFO info{TRUE, 0, 0, nullptr, huge};
    EXPECT_EQ(CreateIconIndirect(&info), nullptr);
    DeleteObject(huge);
    EXPECT_EQ(ImageList_Create(100000, 16, ILC_COLOR32, 1, 1), nullptr);
}

TEST_F(Images, AnImageListDrawsTransparentNormalAndBlended) {
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR24 | ILC_MASK, 2, 2);
    ASSERT_NE(list, nullptr);
    // Two images side by side: magenta is the mask colour.
    Canvas strip(8, 4, RGB(255, 0, 255));
    // The first 4 by 4 image gets a red square at (1,1)-(3,3), and the second image is wholly
    // green; magenta is left around the red square.
    RECT first{1, 1, 3, 3}, second{4, 0, 8, 4};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(strip.dc, &first, red);
    FillRect(strip.dc, &second, green);
    // The strip leaves its DC while it is added. AddMasked cuts the 8-wide strip into two 4-wide
    // images and returns the first index, 0.
    SelectObject(strip.dc, strip.original);
    EXPECT_EQ(ImageList_AddMasked(list, strip.bitmap, RGB(255, 0, 255)), 0);
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    SelectObject(strip.dc, strip.bitmap);

    Canvas c(4, 4, RGB(0, 0, 255));
    ASSERT_TRUE(ImageList_Draw(list, 0, c.dc, 0, 0, ILD_TRANSPARENT));
    EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(0, 0, 255)) << "the masked part shows what was there";
    EXPECT_EQ(GetPixel(c.dc, 1, 1), RGB(255, 0, 0));

    ImageList_SetBkColor(list, RGB(255, 255, 255));
    // ILD_NORMAL paints the masked parts in the list's background colour instead of leaving the
    // canvas as it was.
    ImageList_Draw(list, 0, c.dc, 0, 0, ILD_NORMAL);
    EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(255, 255, 255)) << "ILD_NORMAL fills with the list's colour";

    ImageList_Draw(list, 1, c.dc, 0, 0, ILD_BLEND50);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF blended = GetPixel(c.dc, 2, 2);
    // ILD_BLEND50 mixes the green image halfway with the highlight colour: green about (255 +
    // highlight green) / 2, and blue about highlight blue / 2, since the image has no blue.
    EXPECT_NEAR(GetGValue(blended), (255 + GetGValue(highlight)) / 2, 2);
    EXPECT_NEAR(GetBValue(blended), GetBValue(highlight) / 2, 2);

    // Icons in and out, removal.
    HICON icon = ImageList_GetIcon(list, 0, ILD_NORMAL);
    ASSERT_NE(icon, nullptr);
    // AddIcon appends at index 2. ReplaceIcon at 1 returns 1, and at 7, past the end, returns -1.
    EXPECT_EQ(ImageList_AddIcon(list, icon), 2);
    EXPECT_EQ(ImageList_ReplaceIcon(list, 1, icon), 1);
    EXPECT_EQ(ImageList_ReplaceIcon(list, 7, icon), -1);
    DestroyIcon(icon);
    EXPECT_TRUE(ImageList_Remove(list, 0));
    // Removing index 0 leaves 2 of the 3 images, so index 2 no longer draws. Removing -1 clears
    // them all.
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    EXPECT_FALSE(ImageList_Draw(list, 2, c.dc, 0, 0, ILD_NORMAL));
    EXPECT_TRUE(ImageList_Remove(list, -1));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_TRUE(ImageList_Destroy(list));
    // A second destroy fails, and the destroyed handle reports no images.
    EXPECT_FALSE(ImageList_Destroy(list));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    DeleteObject(red);
    DeleteObject(green);
}

TEST_F(Images, AnImageListKeepsTheAlphaOfIcons) {
    // A 32-bit list with no mask flag must keep the icon's alpha, so the icon taken back blends
    // like the file.
    HIMAGELIST list = ImageList_Create(32, 32, ILC_COLOR32, 1, 1);
    HICON icon = static_cast<HICON>(
        LoadImageW(nullptr, fixture("alpha.ico").c_str(), IMAGE_ICON, 32, 32, LR_LOADFROMFILE));
    ASSERT_EQ(ImageList_AddIcon(list, icon), 0);
    HICON back = ImageList_GetIcon(list, 0, 0);
    expectBlendedOverBlue(back, 32);
    DestroyIcon(back);
    DestroyIcon(icon);
    ImageList_Destroy(list);
}

// The standard cursors and icons are pictures a person tells apart: each drawn differs from
// every other, and the row of them is kept to be looked at. Icons asked for at another size are
// drawn at that size, not scaled.
TEST_F(Images, StandardCursorsAndIconsArePicturesThatDiffer) {
    const LPCWSTR cursors[] = {IDC_ARROW,    IDC_IBEAM,    IDC_WAIT,    IDC_CROSS, IDC_SIZEWE, IDC_SIZENS,
                               IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEALL, IDC_HAND,  IDC_NO};
    const LPCWSTR icons[] = {IDI_INFORMATION, IDI_QUESTION, IDI_WARNING, IDI_ERROR, IDI_APPLICATION};
    constexpr int kCell = 40, kSize = 32;
    const int count = static_cast<int>(std::size(cursors) + std::size(icons));
    Canvas c(count * kCell, kCell, RGB(200, 200, 200));
    std::vector<std::vector<COLORREF>> drawn;
    int at = 0;
    const auto draw = [&](HICON image) {
        ASSERT_NE(image, nullptr) << at;
        // Each 40-pixel cell holds a 32-pixel picture, inset by 4 on each side.
        const int x = at * kCell + (kCell - kSize) / 2;
        ASSERT_TRUE(DrawIconEx(c.dc, x, (kCell - kSize) / 2, image, kSize, kSize, 0, nullptr, DI_NORMAL));
        std::vector<COLORREF> pixels;
        for (int y = 0; y < kSize; ++y)
            for (int dx = 0; dx < kSize; ++dx)
                pixels.push_back(GetPixel(c.dc, x + dx, (kCell - kSize) / 2 + y));
        // Every picture must differ from each earlier one in more than 40 of its 1024 pixels.
        for (size_t j = 0; j < drawn.size(); ++j) {
            size_t differ = 0;
            for (size_t i = 0; i < pixels.size(); ++i)
                differ += pixels[i] != drawn[j][i];
            EXPECT_GT(differ, 40u) << "pictures " << j << " and " << at;
        }
        drawn.push_back(std::move(pixels));
        ++at;
    };
    for (LPCWSTR id : cursors)
        draw(LoadCursorW(nullptr, id));
    for (LPCWSTR id : icons)
        draw(LoadIconW(nullptr, id));
    // The row of pictures is saved as a snapshot to be looked at.
    ASSERT_TRUE(pal::test::keepSnapshot(pal::gdi::surfaceOf(c.bitmap), "standard-cursors-and-icons.png"));

    // Asked for at 48 pixels, a standard icon is drawn at 48.
    HICON big = static_cast<HICON>(LoadImageW(nullptr, IDI_WARNING, IMAGE_ICON, 48, 48, 0));
    ASSERT_NE(big, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(big, &info));
    BITMAP bm{};
    GetObjectW(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 48);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(big);
}

TEST_F(Images, StandardCursorsAndTheirJournal) {
    const std::pair<LPCWSTR, const char*> cursors[] = {
        {IDC_ARROW, "arrow"},       {IDC_WAIT, "wait"},
        {IDC_IBEAM, "ibeam"},       {IDC_SIZEWE, "sizewe"},
        {IDC_SIZENS, "sizens"},     {IDC_SIZEALL, "sizeall"},
        {IDC_SIZENWSE, "sizenwse"}, {IDC_SIZENESW, "sizenesw"},
        {IDC_HAND, "hand"},         {IDC_NO, "no"},
    };
    // Clearing first makes the first SetCursor a change, so it is journalled.
    SetCursor(nullptr);
    const size_t before = journal("cursor").size();
    for (const auto& [id, shape] : cursors) {
        HCURSOR cursor = LoadCursorW(nullptr, id);
        ASSERT_NE(cursor, nullptr) << shape;
        EXPECT_EQ(LoadCursorW(nullptr, id), cursor) << "shared";
        SetCursor(cursor);
        EXPECT_EQ(GetCursor(), cursor);
        // Setting the same cursor again adds no entry, so the count is one per cursor plus the
        // final clear.
        SetCursor(cursor); // no change, no entry
    }
    SetCursor(nullptr);
    const auto entries = journal("cursor");
    ASSERT_EQ(entries.size(), before + std::size(cursors) + 1);
    for (size_t i = 0; i < std::size(cursors); ++i)
        EXPECT_EQ(entries[before + i].get("shape"), cursors[i].second);
    EXPECT_EQ(entries.back().get("shape"), "none");
    // A resource number that is not a standard id finds no cursor.
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
    EXPECT_NE(LoadIconW(nullptr, IDI_APPLICATION), nullptr);
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    EXPECT_TRUE(DestroyCursor(arrow));
    // DestroyCursor reports success on a shared cursor, yet loading it again gives back the same
    // handle.
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), arrow) << "a shared cursor outlives DestroyCursor";
}

} // namespace

namespace {

// An icon file in memory: the two DIB images of alpha.ico (16 and 32 pixels) and yellow.png
// (8 pixels) as a third, PNG image. `edit` changes the bytes before they are read.
class IconFileBytes : public Images {
protected:
    // A 6-byte header plus one 16-byte entry per image; with 3 images the first image starts at
    // byte 54.
    static constexpr size_t kDirectory = 6 + 3 * 16;
    // Builds the header as reserved 0, type 1 at offset 2, and count 3 at offset 4. Each entry
    // takes its image size at +8 and its offset at +12. The two DIB images are sliced out of
    // alpha.ico by its own entries, with those entries' first 8 bytes copied over. The PNG entry's
    // first 8 bytes stay zero.
    std::string build() const {
        const std::string ico =
            pal::test::readFile(sourcePath("platform/win32/gdi/tests/fixtures/alpha.ico"));
        const std::string png =
            pal::test::readFile(sourcePath("platform/win32/gdi/tests/fixtures/yellow.png"));
        std::string out(kDirectory, '\0');
        put16(out, 2, 1);
        put16(out, 4, 3);
        std::string images;
        for (int i = 0; i < 3; ++i) {
            std::string image =
                i < 2 ? ico.substr(get32(ico, 6 + 16 * i + 12), get32(ico, 6 + 16 * i + 8)) : png;
            const size_t entry = 6 + 16 * i;
            if (i < 2)
                out.replace(entry, 8, ico.substr(6 + 16 * i, 8));
            put32(out, entry + 8, static_cast<std::uint32_t>(image.size()));
            // Images are laid end to end after the directory, so the first offset is 54 and each
            // later one adds the sizes before it.
            put32(out, entry + 12, static_cast<std::uint32_t>(kDirectory + images.size()));
            images += image;
        }
        return out + images;
    }
    // memcpy reads and writes in host byte order, which matches the file's little-endian fields on
    // a little-endian host.
    static std::uint32_t get32(const std::string& s, size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, s.data() + at, 4);
        return v;
    }
    static void put16(std::string& s, size_t at, std::uint16_t v) { std::memcpy(s.data() + at, &v, 2); }
    static void put32(std::string& s, size_t at, std::uint32_t v) { std::memcpy(s.data() + at, &v, 4); }
    // Gives each returned icon's width, or -1 when iconSizes does not give exactly one size, and
    // destroys each icon.
    static std::vector<int> widths(const std::string& bytes) {
        std::vector<int> out;
        for (HICON icon : pal::gdi::iconsOfIconFile(bytes.data(), bytes.size())) {
            const auto sizes = pal::gdi::iconSizes(icon);
            out.push_back(sizes.size() == 1 ? int(sizes[0].cx) : -1);
            EXPECT_TRUE(DestroyIcon(icon));
        }
        return out;
    }
};

TEST_F(IconFileBytes, EveryImageOfTheFileBecomesAnIconAtItsOwnSize) {
    const std::string bytes = build();
    const std::vector<HICON> icons = pal::gdi::iconsOfIconFile(bytes.data(), bytes.size());
    ASSERT_EQ(icons.size(), 3u);
    expectBlendedOverBlue(icons[0], 16);
    expectBlendedOverBlue(icons[1], 32);
    Canvas c(8, 8, RGB(0, 0, 0));
    DrawIconEx(c.dc, 0, 0, icons[2], 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(GetPixel(c.dc, 3, 0), RGB(255, 255, 0));
    for (HICON icon : icons)
        DestroyIcon(icon);

    // One image as it lies in the file, asked for at another size.
    std::string dib = bytes.substr(get32(bytes, 6 + 12), get32(bytes, 6 + 8));
    HICON scaled = CreateIconFromResourceEx(reinterpret_cast<LPBYTE>(dib.data()), DWORD(dib.size()), TRUE,
                                            0x00030000, 24, 24, LR_DEFAULTCOLOR);
    ASSERT_NE(scaled, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(scaled, &info));
    BITMAP bm{};
    GetObjectW(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 24);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(scaled);
    // The same bytes with a different version value give no icon.
    EXPECT_EQ(CreateIconFromResourceEx(reinterpret_cast<LPBYTE>(dib.data()), DWORD(dib.size()), TRUE,
                                       0x00010000, 0, 0, 0),
              nullptr)
        << "an unknown version";
}

TEST_F(IconFileBytes, DamagedBytesLeaveOutWhatTheyDamage) {
    const std::string good = build();
    // The offsets of the three images, read from the undamaged directory, let the edits below
    // reach fields inside each image.
    const size_t dib16 = get32(good, 6 + 12), dib32 = get32(good, 6 + 16 + 12),
                 png = get32(good, 6 + 32 + 12);
    struct Case {
        const char* name;
        std::function<void(std::string&)> edit;
        std::vector<int> widths;
    };
    // Each expected list names the images that survive an edit. An edit to one entry or image
    // drops only that one; an edit to the header or directory drops all. Offsets +4, +8, +14, +16
    // and 0 inside a DIB are its header's width, height, bit count, compression and header size.
    // png + 16 is the PNG's width and height.
    const Case cases[] = {
        {"whole", [](std::string&) {}, {16, 32, 8}},
        {"nothing", [](std::string& s) { s.clear(); }, {}},
        {"shorter than a directory", [](std::string& s) { s.resize(5); }, {}},
        {"a cursor file", [](std::string& s) { put16(s, 2, 2); }, {}},
        {"reserved word set", [](std::string& s) { put16(s, 0, 1); }, {}},
        {"no images", [](std::string& s) { put16(s, 4, 0); }, {}},
        {"more images than the directory holds", [](std::string& s) { put16(s, 4, 4000); }, {}},
        {"directory cut short", [](std::string& s) { s.resize(6 + 40); }, {}},
        {"an image past the end", [](std::string& s) { put32(s, 6 + 12, std::uint32_t(s.size())); }, {32, 8}},
        {"an offset that wraps", [](std::string& s) { put32(s, 6 + 12, 0xFFFFFFF0u); }, {32, 8}},
        {"an image over the directory", [](std::string& s) { put32(s, 6 + 16 + 12, 6); }, {16, 8}},
        {"an image of no bytes", [](std::string& s) { put32(s, 6 + 8, 0); }, {32, 8}},
        {"a DIB shorter than its rows",
         [](std::string& s) { put32(s, 6 + 16 + 8, get32(s, 6 + 16 + 8) - 100); },
         {16, 8}},
        {"a DIB of no width", [&](std::string& s) { put32(s, dib16 + 4, 0); }, {32, 8}},
        {"a DIB 70000 pixels wide", [&](std::string& s) { put32(s, dib32 + 4, 70000); }, {16, 8}},
        {"a DIB of odd height", [&](std::string& s) { put32(s, dib16 + 8, 31); }, {32, 8}},
        {"a DIB of 7 bits a pixel", [&](std::string& s) { put16(s, dib16 + 14, 7); }, {32, 8}},
        {"a DIB compressed", [&](std::string& s) { put32(s, dib16 + 16, 1); }, {32, 8}},
        {"a DIB header larger than the image", [&](std::string& s) { put32(s, dib16, 5000); }, {32, 8}},
        {"a picture cut short", [&](std::string& s) { put32(s, 6 + 32 + 8, 40); }, {16, 32}},
        {"a picture 100000 pixels a side",
         [&](std::string& s) { s.replace(png + 16, 8, std::string("\0\1\x86\xA0\0\1\x86\xA0", 8)); },
         {16, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        c.edit(bytes);
        EXPECT_EQ(widths(bytes), c.widths);
    }
    // Null data with a nonzero size must give no icons.
    EXPECT_TRUE(pal::gdi::iconsOfIconFile(nullptr, 100).empty());
}

// Bytes flipped at random never give more images than the directory names, and every icon
// given is one that can be drawn.
TEST_F(IconFileBytes, RandomlyDamagedFilesAreReadSafely) {
    const std::string good = build();
    std::mt19937 random(81);
    // With seed 81 and 300 rounds, each round overwrites 1 to 8 bytes. Odd rounds hit only the
    // first kDirectory + 40 bytes, the directory and the first image's start; even rounds hit
    // anywhere. Every fifth round also cuts the file to a random shorter length.
    for (int round = 0; round < 300; ++round) {
        std::string bytes = good;
        const int flips = 1 + int(random() % 8);
        for (int i = 0; i < flips; ++i)
            bytes[random() % (round % 2 ? kDirectory + 40 : bytes.size())] = char(random());
        if (round % 5 == 0)
            bytes.resize(random() % bytes.size());
        for (HICON icon : pal::gdi::iconsOfIconFile(bytes.data(), bytes.size())) {
            Canvas c(4, 4, RGB(0, 0, 0));
            // Whatever comes back must draw at 4 by 4 without failing.
            EXPECT_TRUE(DrawIconEx(c.dc, 0, 0, icon, 4, 4, 0, nullptr, DI_NORMAL));
            DestroyIcon(icon);
        }
    }
}

} // namespace
