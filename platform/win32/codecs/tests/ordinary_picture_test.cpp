// Ordinary PNG and BMP files read without the codec library give the codec library's own pixels,
// and the codec library itself is mapped only when a caller first needs it.
#include "pal/lazy_library.h"
#include "pal/notice.h"
#include "pal/ordinary_picture.h"

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A PNG kind the tests write, given positionally as name, colour type, depth, then the flags in
// order; `ordinary` is whether readPng is expected to accept it.
struct Kind {
    const char* name;
    int colourType;
    int depth;
    bool interlaced = false;
    bool transparency = false; // a tRNS chunk
    bool gamma = false;        // a gAMA chunk
    bool ordinary = true;      // read here rather than left to the codec library
};

// Write callback set by png_set_write_fn: each piece of output libpng produces is appended to the
// Bytes passed as the io pointer, so `out` ends up holding the whole file.
void append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Samples per pixel as stored in the file; a palette pixel is one index sample, and the default
// covers truecolour with alpha.
int channels(int colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

// A PNG file of that kind, 13x7 pixels of noise (odd sides, so packed and interlaced rows end
// part-way through a byte and a pass).
Bytes writePng(const Kind& kind, unsigned seed) {
    constexpr int kWidth = 13, kHeight = 7;
    std::mt19937 random(seed);
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, append, nullptr);
    png_set_IHDR(png, info, kWidth, kHeight, kind.depth, kind.colourType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // Palette size and tRNS entry count, capped at 256 so the shift stays small for 16-bit kinds:
    // depth 2 gives 4, depth 8 or 16 gives 256.
    const int entries = 1 << std::min(kind.depth, 8);
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette(static_cast<size_t>(entries));
        for (png_color& c : palette)
            c = png_color{png_byte(random()), png_byte(random()), png_byte(random())};
        png_set_PLTE(png, info, palette.data(), entries);
    }
    // Per-entry alphas apply only to a palette; for other colour types the count passed is 0 and
    // only the key below is used.
    std::vector<png_byte> alphas(static_cast<size_t>(entries));
    png_color_16 key{};
    if (kind.transparency) {
        for (png_byte& a : alphas)
            a = png_byte(random());
        // The transparent key is the same in every channel and kept below `entries`, so it fits
        // the depth: at 8 bits it is 0 to 255.
        key.gray = key.red = key.green = key.blue = png_uint_16(random() % entries);
        png_set_tRNS(png, info, alphas.data(), kind.colourType == PNG_COLOR_TYPE_PALETTE ? entries : 0, &key);
    }
    if (kind.gamma)
        png_set_gAMA(png, info, 1.0 / 1.8);
    png_write_info(png, info);
    // Row length in bits rounded up to whole bytes: grey at 1 bit is 13 bits, so 2 bytes;
    // truecolour with alpha at 16 bits is 13 * 4 * 16 = 832 bits, so 104 bytes.
    const size_t rowBytes = (size_t(kWidth) * channels(kind.colourType) * kind.depth + 7) / 8;
    std::vector<Bytes> rows(kHeight, Bytes(rowBytes));
    std::vector<png_bytep> pointers;
    for (Bytes& row : rows) {
        for (auto& b : row)
            b = std::uint8_t(random());
        pointers.push_back(row.data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The codec library's picture of the bytes, converted to 32 bits, top-down, as pal::ordinary gives it.
std::optional<pal::ordinary::Picture> codecsPicture(Bytes& bytes, FREE_IMAGE_FORMAT format = FIF_PNG) {
    // The caller's bytes are read in place, which is why `bytes` is taken by non-const reference.
    FIMEMORY* memory = FreeImage_OpenMemory(bytes.data(), DWORD(bytes.size()));
    FIBITMAP* dib = FreeImage_LoadFromMemory(format, memory, 0);
    FIBITMAP* b32 = dib ? FreeImage_ConvertTo32Bits(dib) : nullptr;
    std::optional<pal::ordinary::Picture> picture;
    if (b32) {
        picture.emplace();
        picture->width = int(FreeImage_GetWidth(b32));
        picture->height = int(FreeImage_GetHeight(b32));
        // The codec library keeps scanline 0 at the bottom, so walking y downwards appends rows
        // top-down; only 4 * width bytes of each row are copied, whatever its pitch.
        for (int y = picture->height - 1; y >= 0; --y) {
            const BYTE* row = FreeImage_GetScanLine(b32, y);
            picture->bgra.insert(picture->bgra.end(), row, row + 4 * picture->width);
        }
        FreeImage_Unload(b32);
    }
    if (dib)
        FreeImage_Unload(dib);
    FreeImage_CloseMemory(memory);
    return picture;
}

TEST(OrdinaryPng, EachOrdinaryKindGivesTheCodecLibrarysPixelsAndTheRestIsLeftToIt) {
    const Kind kinds[] = {
        {"truecolour with alpha", PNG_COLOR_TYPE_RGBA, 8},
        {"truecolour", PNG_COLOR_TYPE_RGB, 8},
        {"truecolour, interlaced", PNG_COLOR_TYPE_RGB, 8, true},
        {"grey", PNG_COLOR_TYPE_GRAY, 8},
        {"grey, 1 bit", PNG_COLOR_TYPE_GRAY, 1},
        {"grey, 2 bits", PNG_COLOR_TYPE_GRAY, 2},
        {"grey, 4 bits, interlaced", PNG_COLOR_TYPE_GRAY, 4, true},
        {"grey with alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8},
        {"palette, 1 bit", PNG_COLOR_TYPE_PALETTE, 1},
        {"palette, 4 bits, interlaced", PNG_COLOR_TYPE_PALETTE, 4, true},
        {"palette with transparency", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        {"palette, 2 bits, with transparency", PNG_COLOR_TYPE_PALETTE, 2, false, true},
        {"truecolour with alpha, 16 bits", PNG_COLOR_TYPE_RGBA, 16, false, false, false, false},
        {"grey, 16 bits", PNG_COLOR_TYPE_GRAY, 16, false, false, false, false},
        {"truecolour with a transparent colour", PNG_COLOR_TYPE_RGB, 8, false, true, false, false},
        {"grey with a transparent level", PNG_COLOR_TYPE_GRAY, 8, false, true, false, false},
        {"truecolour with gamma", PNG_COLOR_TYPE_RGB, 8, false, false, true, false},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Three seeds give three different noise patterns for each kind.
        for (unsigned seed = 1; seed <= 3; ++seed) {
            Bytes bytes = writePng(kind, seed);
            // A limit of 64 is well above the 13x7 picture, so only the kind decides acceptance.
            const auto ours = pal::ordinary::readPng(bytes.data(), bytes.size(), 64);
            // Kinds at 16 bits, with a tRNS chunk on a non-palette type, or with gAMA must be
            // refused, matching `ordinary` in the PNG reader; an assert here stops before
            // comparing pixels that were never read.
            ASSERT_EQ(ours.has_value(), kind.ordinary);
            if (!ours)
                continue;
            const auto theirs = codecsPicture(bytes);
            ASSERT_TRUE(theirs.has_value());
            EXPECT_EQ(ours->width, theirs->width);
            EXPECT_EQ(ours->height, theirs->height);
            EXPECT_EQ(ours->bgra, theirs->bgra) << "seed " << seed;
        }
    }
}

TEST(OrdinaryPng, WhatIsNoWholeOrdinaryPngWithinTheSizeIsLeftToTheCodecLibrary) {
    const Bytes good = writePng({"truecolour with alpha", PNG_COLOR_TYPE_RGBA, 8}, 7);
    // A limit of 13 still accepts the 13-pixel width, since the reader refuses only sides greater
    // than the limit.
    ASSERT_TRUE(pal::ordinary::readPng(good.data(), good.size(), 13).has_value());
    Bytes badCrc = good;
    // Byte 40 lies beyond the 8-byte signature and the 25-byte header chunk (33 bytes), so the
    // damage falls in the next chunk.
    badCrc[40] ^= 0x5A; // inside the first data chunk
    Bytes noPng = good;
    // Breaking the signature means isPng refuses the bytes before libpng is ever created.
    noPng[1] = 'Q';
    struct Case {
        const char* name;
        Bytes bytes;
        int maxSide;
    } cases[] = {
        {"wider than the limit", good, 12},
        {"cut in its data", Bytes(good.begin(), good.begin() + long(good.size() / 2)), 64},
        {"cut in its header", Bytes(good.begin(), good.begin() + 20), 64},
        {"a damaged chunk", badCrc, 64},
        {"another kind of file", noPng, 64},
        {"nothing", Bytes{}, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For "nothing", data() may be null, but isPng checks the size against 8 before reading
        // any byte.
        EXPECT_FALSE(pal::ordinary::readPng(c.bytes.data(), c.bytes.size(), c.maxSide).has_value());
    }
}

// A BMP file of `bits` a pixel (a grey palette below 16), `width` by `height` rows (negative:
// top-down), compression `compression`, its pixels noise and its row padding too.
Bytes writeBmp(int width, int height, int bits, std::uint32_t compression, unsigned seed) {
    std::mt19937 random(seed);
    const std::uint32_t colours = bits <= 8 ? 1u << bits : 0;
    // Rows are padded to whole 32-bit words: 13 pixels at 24 bits is 312 bits, 10 words, 40 bytes
    // (one of padding); 4 pixels is 96 bits, 12 bytes, none.
    const std::size_t stride = (std::size_t(width) * bits + 31) / 32 * 4;
    const std::size_t rows = std::size_t(height < 0 ? -height : height);
    // A 14-byte file header, a 40-byte info header and 4 bytes per palette entry: 54 at 24 bits,
    // 1078 at 8 bits.
    const std::uint32_t offBits = 14 + 40 + 4 * colours;
    Bytes out(offBits + stride * rows);
    // Copies the value's raw bytes at a byte offset into the file.
    const auto put = [&](std::size_t at, auto value) { std::memcpy(out.data() + at, &value, sizeof value); };
    out[0] = 'B';
    out[1] = 'M';
    // Offsets follow the BMP file header and the 40-byte info header: file size, pixel offset,
    // header size, width, height, planes, bits, compression, image size, colours used.
    put(2, std::uint32_t(out.size()));
    put(10, offBits);
    put(14, std::uint32_t(40));
    put(18, std::int32_t(width));
    put(22, std::int32_t(height));
    put(26, std::uint16_t(1));
    put(28, std::uint16_t(bits));
    put(30, compression);
    put(34, std::uint32_t(stride * rows));
    put(46, colours);
    for (std::uint32_t i = 0; i < colours; ++i)
        put(54 + 4 * i, std::uint32_t(i * 0x010101u * (255 / (colours - 1))));
    // Padding bytes are noise as well, so a reader that took padding for pixels would not match.
    for (std::size_t i = offBits; i < out.size(); ++i)
        out[i] = std::uint8_t(random());
    return out;
}

TEST(OrdinaryBmp, TwentyFourBitRowsGiveTheCodecLibrarysPixelsAndOtherKindsAreLeftToIt) {
    struct Case {
        const char* name;
        int width, height, bits;
        std::uint32_t compression;
        bool ordinary;
    } cases[] = {
        {"bottom-up, rows padded", 13, 7, 24, 0, true},   {"top-down, rows padded", 13, -7, 24, 0, true},
        {"bottom-up, rows unpadded", 4, 3, 24, 0, true},  {"32 bits", 13, 7, 32, 0, false},
        {"8 bits with a palette", 13, 7, 8, 0, false},    {"16 bits", 13, 7, 16, 0, false},
        {"24 bits with bit fields", 13, 7, 24, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = writeBmp(c.width, c.height, c.bits, c.compression, 5);
        const auto ours = pal::ordinary::read(bytes.data(), bytes.size(), 64);
        ASSERT_EQ(ours.has_value(), c.ordinary);
        if (!ours)
            continue;
        const auto theirs = codecsPicture(bytes, FIF_BMP);
        ASSERT_TRUE(theirs.has_value());
        EXPECT_EQ(ours->width, theirs->width);
        EXPECT_EQ(ours->height, theirs->height);
        EXPECT_EQ(ours->bgra, theirs->bgra);
    }
    const Bytes whole = writeBmp(13, 7, 24, 0, 9);
    // One byte short leaves the last stored row incomplete.
    EXPECT_FALSE(pal::ordinary::read(whole.data(), whole.size() - 1, 64).has_value()) << "a row cut short";
    EXPECT_FALSE(pal::ordinary::read(whole.data(), whole.size(), 12).has_value()) << "wider than the limit";
    // Twenty bytes end inside the 54 bytes of headers.
    EXPECT_FALSE(pal::ordinary::read(whole.data(), 20, 64).has_value()) << "cut in its header";
}

std::string mappedObjects() {
    // On Linux each mapped file of the process appears in this text, so a library's name shows
    // whether it is mapped.
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str();
}

std::vector<std::string>& notices() {
    // Outlives each call so the notice sink's lambda can append to it without capturing anything.
    static std::vector<std::string> lines;
    return lines;
}

// One process of its own (ctest runs each test alone): nothing before it asked for a codec.
TEST(CodecLibrary, IsMappedAtTheFirstCallThatNeedsItAndNotForAnOrdinaryPicture) {
    // A library mapped already cannot be seen to map later, so the check would prove nothing.
    if (mappedObjects().find("libfreeimage") != std::string::npos)
        GTEST_SKIP() << "an earlier test of this process used the codec library";
    const Bytes png = writePng({"palette", PNG_COLOR_TYPE_PALETTE, 8}, 3);
    const Bytes banner = writeBmp(30, 20, 24, 0, 3);
    ASSERT_TRUE(pal::ordinary::read(png.data(), png.size(), 64).has_value());
    ASSERT_TRUE(pal::ordinary::read(banner.data(), banner.size(), 64).has_value());
    // Both ordinary reads succeeded without mapping the codec library.
    EXPECT_EQ(mappedObjects().find("libfreeimage"), std::string::npos);

    // "BM" followed by zero bytes is enough for the codec library to recognise a BMP; this first
    // call is what must map it.
    Bytes bmp = {'B', 'M'};
    bmp.resize(64);
    FIMEMORY* memory = FreeImage_OpenMemory(bmp.data(), DWORD(bmp.size()));
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(FreeImage_GetFileTypeFromMemory(memory, 0), FIF_BMP);
    FreeImage_CloseMemory(memory);
    EXPECT_NE(mappedObjects().find("libfreeimage"), std::string::npos);
}

TEST(LazyLibrary, ALibraryThatCannotBeHadIsToldOnceAndGivesNull) {
    pal::notice::setSink([](const std::string& line) { notices().push_back(line); });
    pal::LazyLibrary missing("libdv-no-such-library.so.9", "picture filters");
    EXPECT_FALSE(missing.opened());
    EXPECT_EQ(missing.symbol("filter"), nullptr);
    // A second lookup on the missing library must not add a notice: only two are counted below.
    EXPECT_EQ(missing.symbol("filter"), nullptr);
    pal::LazyLibrary present("libpng16.so.16", "PNG library");
    EXPECT_NE(present.symbol("png_sig_cmp"), nullptr);
    EXPECT_TRUE(present.opened());
    EXPECT_EQ(present.symbol("png_no_such_function"), nullptr);
    // The sink is cleared before checking, so nothing logged later lands in `notices()`.
    pal::notice::setSink(nullptr);
    // One notice for the library that could not be had, one for the missing symbol; the successful
    // lookup adds none.
    ASSERT_EQ(notices().size(), 2u);
    // rfind at position 0 is a prefix check; the loader's text after the colon is not compared.
    EXPECT_EQ(notices()[0].rfind("The picture filters could not be loaded (libdv-no-such-library.so.9): ", 0),
              0u)
        << notices()[0];
    EXPECT_EQ(notices()[1], "libpng16.so.16 has no png_no_such_function (asked for by the PNG library)");
}

} // namespace
