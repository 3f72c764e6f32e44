// A drawing's page exported to the files a person opens elsewhere: each offered format is read
// back by a library that knows it, at the page's own paper size; a refused export says why and
// leaves the file that was there.
#include "DravikKernel/DocumentFile.h"
#include "DravikKernel/PageExport.h"

#include "pal/path.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/unusable_roots.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <fstream>
#include <regex>
#include <sstream>
#include <tiffio.h>

namespace {

using namespace Dravik;
namespace fs = std::filesystem;

// What the PDF reader says of a file.
std::string pdfInfo(const fs::path& file, const fs::path& scratch) {
    // Runs pdfinfo, sends its errors to a file in scratch, and returns what it printed.
    return pal::test::runProgram("/usr/bin/pdfinfo", {file.string()}, scratch / "pdfinfo.err", {}).out;
}

// A file that cannot be opened gives an empty string.
std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The page's pixels as a reader of the format sees them, and how many of them are ink.
struct ReadBack {
    int width = 0;
    int height = 0;
    // Pixels whose green channel is below 128.
    long dark = 0;
};

// A PNG that cairo cannot read leaves all fields at 0, and the surface is destroyed either way.
// Byte 1 of each 4-byte pixel is green in cairo's native-endian ARGB32 on a little-endian host.
ReadBack readPng(const fs::path& file) {
    ReadBack back;
    cairo_surface_t* image = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        back.width = cairo_image_surface_get_width(image);
        back.height = cairo_image_surface_get_height(image);
        const unsigned char* data = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        for (int y = 0; y < back.height; ++y)
            for (int x = 0; x < back.width; ++x)
                if (data[y * stride + 4 * x + 1] < 128)
                    ++back.dark;
    }
    cairo_surface_destroy(image);
    return back;
}

// Reads through libtiff as packed RGBA. A file that cannot be opened, an empty image or a failed
// read leaves the fields at 0.
ReadBack readTiff(const fs::path& file) {
    ReadBack back;
    TIFF* tiff = TIFFOpen(file.c_str(), "r");
    if (tiff == nullptr)
        return back;
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    if (!pixels.empty() && TIFFReadRGBAImage(tiff, width, height, pixels.data(), 0)) {
        back.width = static_cast<int>(width);
        back.height = static_cast<int>(height);
        for (const uint32_t pixel : pixels)
            if (TIFFGetG(pixel) < 128)
                ++back.dark;
    }
    TIFFClose(tiff);
    return back;
}

class PageExport : public pal::test::SandboxTest {
protected:
    // Each test loads the A3 sample from the build's Samples folder; a failed load stops the test
    // here.
    void SetUp() override {
        SandboxTest::SetUp();
        std::wstring error;
        doc_ = grb::LoadFile(pal::text::fromUtf8((binDir() / "Samples/sample-a3.grb").string()), &error);
        ASSERT_NE(doc_, nullptr) << pal::text::toUtf8(error);
        fs::create_directories(root() / "out");
    }
    fs::path out(const char* name) const { return root() / "out" / name; }
    // The format comes from the extension argument, not from the file's name.
    bool exportTo(const fs::path& file, const wchar_t* extension, std::wstring& error) const {
        return ExportPage(*doc_, pal::path::fromNative(file), extension, error);
    }

    std::unique_ptr<CDvw32Doc> doc_;
};

// The sample is an A3 sheet, 420 x 297 mm: at 150 dpi 2480 x 1754 pixels, 1190.55 x 841.89 points.
TEST_F(PageExport, EachOfferedPictureFormatIsReadBackAtThePagesSizeWithItsInk) {
    struct Case {
        const char* name;
        const wchar_t* extension;
        ReadBack (*read)(const fs::path&);
    };
    // The upper-case TIF case shows the extension is matched regardless of case.
    for (const Case& c : {Case{"sheet.png", L"png", readPng}, Case{"sheet.tif", L"tif", readTiff},
                          Case{"SHEET.TIF", L"TIF", readTiff}}) {
        SCOPED_TRACE(c.name);
        std::wstring error;
        ASSERT_TRUE(exportTo(out(c.name), c.extension, error)) << pal::text::toUtf8(error);
        const ReadBack back = c.read(out(c.name));
        EXPECT_EQ(back.width, 2480);
        EXPECT_EQ(back.height, 1754);
        // The frame, the title block and the geometry: more than a border's worth of ink, far
        // less than a dark page.
        EXPECT_GT(back.dark, 2 * (2480 + 1754));
        EXPECT_LT(back.dark, 2480L * 1754 / 4);
    }
}

TEST_F(PageExport, APdfIsOnePageOfThePagesPaperSize) {
    std::wstring error;
    ASSERT_TRUE(exportTo(out("sheet.pdf"), L"pdf", error)) << pal::text::toUtf8(error);
    const std::string info = pdfInfo(out("sheet.pdf"), root());
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(\nPages:\s+1\n)"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(\nPage size:\s+1190.55 x 841.89 pts)"))) << info;
}

TEST_F(PageExport, APictureNamedForAnotherFormatGetsItsOwnExtension) {
    std::wstring error;
    // The png extension is appended to the whole name rather than replacing .jpg, and nothing is
    // written under the name given.
    ASSERT_TRUE(exportTo(out("sheet.jpg"), L"png", error)) << pal::text::toUtf8(error);
    EXPECT_FALSE(fs::exists(out("sheet.jpg")));
    EXPECT_EQ(readPng(out("sheet.jpg.png")).width, 2480);
}

TEST_F(PageExport, ARefusedExportSaysWhyAndLeavesTheFileThatWasThere) {
    struct Case {
        const char* name;
        fs::path file;
        const wchar_t* extension;
        const char* said;
    };
    // kept.pdf holds earlier content and taken.png is a folder, so every refusal below meets
    // something already on disk.
    std::ofstream(out("kept.pdf")) << "the earlier file";
    fs::create_directories(out("taken.png"));
    const Case cases[] = {
        {"a format no writer here has", out("kept.pdf"), L"dxf", "cannot be exported to \"dxf\""},
        {"a folder that is not there", root() / "no such folder" / "x.pdf", L"pdf", "Cannot write"},
        {"a folder in place of the file", out("taken.png"), L"png", "Cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring error;
        EXPECT_FALSE(exportTo(c.file, c.extension, error));
        EXPECT_NE(pal::text::toUtf8(error).find(c.said), std::string::npos) << pal::text::toUtf8(error);
    }
    // The dxf refusal was aimed at kept.pdf, and its bytes are still the earlier ones.
    EXPECT_EQ(bytesOf(out("kept.pdf")), "the earlier file");
}

} // namespace
