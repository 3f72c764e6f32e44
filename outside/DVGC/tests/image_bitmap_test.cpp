// Pictures read from files: the four usual formats read alike, anything that is not a whole
// picture of a size a document can hold is refused with its reason, and a picture written back
// keeps its file's own format.
#include "DVGC/ImageBitmap.h"
#include "DVGC/WinBMP.h"

#include "pal/path.h"
#include "pal/test/sandbox_test.h"
#include "win/gdi/objects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Dravik::ImageFault;

// The background the pictures are flattened over when read.
constexpr COLORREF kGrey = RGB(125, 125, 125);

struct Pixel {
    int r, g, b;
};

// The pixels of a top-down 32-bit bitmap, as the picture documents get them.
Pixel pixelAt(HBITMAP bitmap, int x, int y) {
    BITMAP info{};
    ::GetObjectW(bitmap, sizeof info, &info);
    const auto* row =
        static_cast<const std::uint8_t*>(info.bmBits) + static_cast<size_t>(y) * info.bmWidthBytes;
    return Pixel{row[4 * x + 2], row[4 * x + 1], row[4 * x]};
}

bool near(Pixel a, Pixel b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// A BMP file of 24 bits whose header declares the given size, followed by `pixelBytes` bytes.
std::string bmp(std::int32_t width, std::int32_t height, size_t pixelBytes) {
    std::string d(54, '\0');
    const auto put32 = [&](size_t at, std::uint32_t v) { std::memcpy(&d[at], &v, 4); };
    d[0] = 'B';
    d[1] = 'M';
    put32(2, static_cast<std::uint32_t>(54 + pixelBytes));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    d[26] = 1;
    d[28] = 24;
    return d + std::string(pixelBytes, '\x40');
}

class ImageBitmap : public pal::test::SandboxTest {
protected:
    static fs::path fixture(const std::string& name) {
        return sourcePath("outside/DVGC/tests/fixtures/" + name);
    }
    static std::string bytesOf(const std::string& name) { return pal::test::readFile(fixture(name)); }

    // The bitmap of the file, with the reason left for it.
    static HBITMAP read(const fs::path& file, ImageFault& fault) {
        // The fault is read at once on the same thread, because it is kept per thread and replaced
        // by the next read.
        HBITMAP bitmap = Dravik::CreateImageBitmap(pal::path::fromNative(file), kGrey);
        fault = Dravik::GetLastImageFault();
        return bitmap;
    }
};

TEST_F(ImageBitmap, ThePngJpegBmpAndTiffOfOnePictureReadAlike) {
    for (const char* name : {"dial.png", "dial.jpg", "dial.bmp", "dial.tif"}) {
        SCOPED_TRACE(name);
        // The fault starts as something other than None, so the test shows that a good read sets
        // it.
        ImageFault fault = ImageFault::Damaged;
        HBITMAP bitmap = read(fixture(name), fault);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(fault, ImageFault::None);
        const CWinBMP held(bitmap);
        EXPECT_EQ(held.GetSize().cx, 160);
        EXPECT_EQ(held.GetSize().cy, 120);
        // The red frame, and the blue-to-green field inside it (a JPEG is near, not exact).
        const int tolerance = std::string(name).ends_with(".jpg") ? 24 : 0;
        EXPECT_TRUE(near(pixelAt(bitmap, 1, 1), Pixel{200, 30, 30}, tolerance));
        EXPECT_TRUE(near(pixelAt(bitmap, 40, 20), Pixel{63, 42, 180}, tolerance));
    }
}

TEST_F(ImageBitmap, WhatIsNoWholePictureOfAHoldableSizeIsRefusedWithItsReason) {
    struct Case {
        const char* name;
        std::string bytes;
        ImageFault fault;
    };
    const std::string png = bytesOf("dial.png"), jpg = bytesOf("dial.jpg"), tif = bytesOf("dial.tif"),
                      bmpFile = bytesOf("dial.bmp");
    // The format is judged from the bytes, not the name, so text named .png is NotAPicture. An
    // empty file opens no stream and is NotAPicture too. The cut TIFF passes the completeness
    // check and is refused by the codec itself, so it is Damaged.
    const Case cases[] = {
        {"cut.png", png.substr(0, png.size() / 2), ImageFault::CutShort},
        {"cut.jpg", jpg.substr(0, jpg.size() / 2), ImageFault::CutShort},
        {"cut.bmp", bmpFile.substr(0, bmpFile.size() / 2), ImageFault::CutShort},
        {"cut.tif", tif.substr(0, tif.size() / 2), ImageFault::Damaged},
        {"header-only.png", png.substr(0, 40), ImageFault::Damaged},
        {"none.bmp", bmp(0, 0, 0), ImageFault::NoPixels},
        {"huge.bmp", bmp(30000, 30000, 64), ImageFault::TooLarge},
        {"wide.png", bytesOf("wide.png"), ImageFault::TooLarge},
        {"notes.png", "these are notes, not a picture\n", ImageFault::NotAPicture},
        {"empty.jpg", "", ImageFault::NotAPicture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageFault fault = ImageFault::None;
        EXPECT_EQ(read(writeFile(c.name, c.bytes), fault), nullptr);
        EXPECT_EQ(fault, c.fault);
    }
    ImageFault fault = ImageFault::None;
    // Both a missing path and a folder fail the regular-file test in load, so both report Missing.
    EXPECT_EQ(read(root() / "missing.png", fault), nullptr);
    EXPECT_EQ(fault, ImageFault::Missing);
    fs::create_directories(root() / "folder.png");
    EXPECT_EQ(read(root() / "folder.png", fault), nullptr);
    EXPECT_EQ(fault, ImageFault::Missing);
}

TEST_F(ImageBitmap, APictureIsWrittenInTheFormatItsNameCallsForAndReadsBackTheSame) {
    ImageFault fault = ImageFault::None;
    CWinBMP picture;
    const CWinBMP original(read(fixture("dial.png"), fault));
    ASSERT_TRUE(picture.Create(original.GetHandle(), nullptr, 0, 0));
    // Create copies the pixels into a new bitmap rather than taking the handle it was given.
    EXPECT_NE(picture.GetHandle(), original.GetHandle()) << "the caller keeps its own bitmap";
    struct Case {
        const char* name;
        const char* magic; // the first bytes of the file written
        bool lossless;
    };
    // The magic strings are the PNG signature, "BM", little-endian TIFF and the JPEG start marker.
    // The upper-case ".BMP" checks that Save lower-cases the extension.
    const Case cases[] = {
        {"copy.png", "\x89PNG", true},
        {"copy.BMP", "BM", true},
        {"copy.tiff", "II*", true},
        {"copy.jpeg", "\xFF\xD8\xFF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = root() / c.name;
        ASSERT_TRUE(picture.Save(pal::path::fromNative(file).c_str()));
        EXPECT_EQ(pal::test::readFile(file).rfind(c.magic, 0), 0u);
        const CWinBMP back(read(file, fault));
        ASSERT_FALSE(back.IsEmpty());
        // The lossless formats must match every pixel through operator==; JPEG only has to come
        // near.
        if (c.lossless)
            EXPECT_TRUE(back == original);
        else
            EXPECT_TRUE(near(pixelAt(back.GetHandle(), 1, 1), Pixel{200, 30, 30}, 24));
    }
}

TEST_F(ImageBitmap, NothingIsWrittenWithoutANameOfAKnownFormatOrWithoutAPicture) {
    ImageFault fault = ImageFault::None;
    const CWinBMP picture(read(fixture("dial.png"), fault));
    EXPECT_FALSE(picture.Save(nullptr));
    EXPECT_FALSE(picture.Save(L""));
    // ".gif" and ".txt" are not in the encoder's table, "copy" has no extension, and the dot in
    // "folder.d/copy" comes before the slash. No file must be created for any of them.
    for (const char* name : {"copy.gif", "copy.txt", "copy", "folder.d/copy"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(picture.Save(pal::path::fromNative(root() / name).c_str()));
        EXPECT_FALSE(fs::exists(root() / name));
    }
    CWinBMP empty;
    // Create with a null bitmap succeeds and leaves the object empty, and Save then refuses for
    // want of a bitmap.
    EXPECT_TRUE(empty.Create(nullptr, nullptr, 0, 0));
    EXPECT_FALSE(empty.Save(pal::path::fromNative(root() / "empty.png").c_str()));
    EXPECT_FALSE(fs::exists(root() / "empty.png"));
}

} // namespace
