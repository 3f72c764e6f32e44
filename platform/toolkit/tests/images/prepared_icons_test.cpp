// Icons drawn at build time: an icon file whose folder holds its prepared pictures shows exactly
// what the SVG library draws at that size, and anything the pictures do not answer for (another
// size, other bytes, a missing or damaged file) is drawn by the library as before.
#include "XTToolkitPro.h"
#include "pal/gdi.h"
#include "pal/notice.h"
#include "pal/test/user_test.h"
#include "pal/text.h"
#include "xtp/PreparedIcons.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using dv::toolkit::PreparedIcons;

std::vector<std::string> gPreparedNotices;
void keepPreparedNotice(const std::string& line) {
    gPreparedNotices.push_back(line);
}

class PreparedIconsTest : public pal::test::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        gPreparedNotices.clear();
        pal::notice::setSink(&keepPreparedNotice);
    }
    void TearDown() override {
        pal::notice::setSink(nullptr);
        UserTest::TearDown();
    }
    // A folder of its own for each case: the image manager opens a folder's prepared icons once.
    fs::path folder(const std::string& name) const {
        const fs::path at = root() / "icons" / name;
        fs::create_directories(at);
        return at;
    }
};

std::string fixture(const char* name) {
    std::ifstream in(std::string(DVTOOLKIT_FIXTURES "/icons/") + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void putBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The pixels of an icon (premultiplied ARGB rows, tight), destroying the icon; empty for none.
std::vector<unsigned char> iconBytes(HICON icon) {
    std::vector<unsigned char> bytes;
    ICONINFO info{};
    if (icon == nullptr || !::GetIconInfo(icon, &info))
        return bytes;
    const pal::gdi::Surface colour = pal::gdi::surfaceOf(info.hbmColor);
    cairo_surface_flush(colour.get());
    const unsigned char* rows = cairo_image_surface_get_data(colour.get());
    const int stride = cairo_image_surface_get_stride(colour.get());
    for (int y = 0; y < colour.height(); ++y)
        bytes.insert(bytes.end(), rows + y * stride, rows + y * stride + colour.width() * 4);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    ::DestroyIcon(icon);
    return bytes;
}

// What the SVG library draws of these bytes at cx by cy, with no prepared icons about.
std::vector<unsigned char> drawnByTheLibrary(const std::string& svg, int cx, int cy) {
    const auto handle = CXTPImageManagerVectorImageHandle::CreateSvgHandle(svg.data(), svg.size());
    return iconBytes(handle.Render(cx, cy));
}

// What an icon file shows at cx by cy.
std::vector<unsigned char> shownFromFile(const fs::path& file, int cx, int cy) {
    const auto handle =
        CXTPImageManagerVectorImageHandle::CreateSvgHandle(pal::text::fromUtf8(file.string()).c_str());
    return iconBytes(handle.Render(cx, cy));
}

// A 20 by 12 document in millimetres: its size is librsvg's to work out.
const std::string kWideInMillimetres =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="5.29mm" height="3.175mm" viewBox="0 0 20 12">)"
    R"(<ellipse cx="10" cy="6" rx="9" ry="5" fill="#3070c0" stroke="#102040"/></svg>)";

TEST_F(PreparedIconsTest, APreparedPictureIsWhatTheLibraryDrawsAtThatSize) {
    struct Case {
        const char* name;
        std::string svg;
    };
    const Case cases[] = {
        {"sized in pixels", fixture("square.svg")},
        {"curves, strokes and a view box", fixture("warning.svg")},
        {"sized only by its view box",
         R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 22 22"><path d="M3 19 Q11 1 19 19" )"
         R"(fill="none" stroke="#d04020" stroke-width="2.2" opacity="0.8"/></svg>)"},
        {"sized in another unit", kWideInMillimetres},
    };
    const std::vector<int> sides{16, 22, 24, 32};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path at = folder(c.name);
        putBytes(at / "icon.svg", c.svg);
        const auto icon = PreparedIcons::draw(c.svg, sides);
        ASSERT_TRUE(icon);
        ASSERT_TRUE(PreparedIcons::write(at / PreparedIcons::kFileName, {*icon}));
        const auto prepared = PreparedIcons::open(at / PreparedIcons::kFileName);
        ASSERT_TRUE(prepared);
        ASSERT_TRUE(prepared->find(c.svg));

        CSize librarySize;
        {
            const auto fromBytes =
                CXTPImageManagerVectorImageHandle::CreateSvgHandle(c.svg.data(), c.svg.size());
            librarySize = fromBytes.GetSize();
        }
        EXPECT_EQ(CXTPImageManagerVectorImageHandle::CreateSvgHandle(
                      pal::text::fromUtf8((at / "icon.svg").string()).c_str())
                      .GetSize(),
                  librarySize);
        for (int side : sides) {
            SCOPED_TRACE(side);
            const std::vector<unsigned char> reference = drawnByTheLibrary(c.svg, side, side);
            ASSERT_EQ(reference.size(), std::size_t(side * side * 4));
            const pal::gdi::Surface picture = prepared->picture(*prepared->find(c.svg), side, side);
            ASSERT_TRUE(picture);
            EXPECT_EQ(shownFromFile(at / "icon.svg", side, side), reference);
        }
    }
    EXPECT_EQ(gPreparedNotices, std::vector<std::string>{});
}

// A prepared file whose pictures are not the library's (one colour all over) tells which road a
// picture took: the prepared one only for the very bytes at a prepared size, from a whole file.
TEST_F(PreparedIconsTest, OnlyTheSameBytesAtAPreparedSizeFromAWholeFileAreShownFromIt) {
    const std::string svg = fixture("warning.svg");
    std::string changed = svg;
    changed[changed.find("#f0b400") + 1] = 'e';
    constexpr int kSide = 24;
    pal::gdi::Surface plain = pal::gdi::Surface::create(kSide, kSide, true);
    cairo_t* cr = cairo_create(plain.get());
    cairo_set_source_rgba(cr, 0.8, 0.1, 0.6, 1.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    const PreparedIcons::Icon marked{svg, 32, 32, {plain}};
    std::vector<unsigned char> plainBytes;
    cairo_surface_flush(plain.get());
    for (int y = 0; y < kSide; ++y) {
        const unsigned char* row =
            cairo_image_surface_get_data(plain.get()) + y * cairo_image_surface_get_stride(plain.get());
        plainBytes.insert(plainBytes.end(), row, row + kSide * 4);
    }

    // Each case spoils the file or the icon in its own way, or not at all.
    struct Case {
        const char* name;
        std::function<void(const fs::path& file, const fs::path& icon)> spoil;
        int side;
        bool fromTheFile;
        bool told;
    };
    const auto flipLastByte = [](const fs::path& file, const fs::path&) {
        std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
        f.seekg(-1, std::ios::end);
        const char last = static_cast<char>(f.get());
        f.seekp(-1, std::ios::end);
        f.put(static_cast<char>(last ^ 0x40));
    };
    const Case cases[] = {
        {"the same bytes at the prepared size", [](const fs::path&, const fs::path&) {}, kSide, true, false},
        {"the same bytes at another size", [](const fs::path&, const fs::path&) {}, 16, false, false},
        {"the icon file changed since",
         [&](const fs::path&, const fs::path& icon) { putBytes(icon, changed); }, kSide, false, false},
        {"no prepared file", [](const fs::path& file, const fs::path&) { fs::remove(file); }, kSide, false,
         false},
        {"a prepared file cut short",
         [](const fs::path& file, const fs::path&) { fs::resize_file(file, fs::file_size(file) - 100); },
         kSide, false, true},
        {"a prepared file of something else",
         [](const fs::path& file, const fs::path&) { putBytes(file, std::string(4096, 'x')); }, kSide, false,
         true},
        {"an empty prepared file", [](const fs::path& file, const fs::path&) { putBytes(file, ""); }, kSide,
         false, true},
        {"a prepared picture's pixel changed", flipLastByte, kSide, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gPreparedNotices.clear();
        const fs::path at = folder(c.name);
        putBytes(at / "icon.svg", svg);
        ASSERT_TRUE(PreparedIcons::write(at / PreparedIcons::kFileName, {marked}));
        c.spoil(at / PreparedIcons::kFileName, at / "icon.svg");
        const std::string now = [&] {
            std::ifstream in(at / "icon.svg", std::ios::binary);
            return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        }();
        const std::vector<unsigned char> shown = shownFromFile(at / "icon.svg", c.side, c.side);
        if (c.fromTheFile)
            EXPECT_EQ(shown, plainBytes);
        else
            EXPECT_EQ(shown, drawnByTheLibrary(now, c.side, c.side));
        EXPECT_EQ(!gPreparedNotices.empty(), c.told)
            << (gPreparedNotices.empty() ? "" : gPreparedNotices.front());
    }
}

} // namespace

namespace {

// The build names the sides to draw in one argument; anything but a list of sensible sides is none.
TEST(PreparedIconSides, AreAListOfSidesSeparatedByCommasOrNone) {
    struct Case {
        const char* text;
        std::vector<int> sides;
    };
    const Case cases[] = {
        {"16,22,24,32", {16, 22, 24, 32}},
        {"48", {48}},
        {"", {}},
        {"16,,22", {}},
        {"16,", {}},
        {"16, 22", {}},
        {"16,x", {}},
        {"0", {}},
        {"-16", {}},
        {"2048", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreparedIcons::sidesFromText(c.text), c.sides) << '"' << c.text << '"';
}

} // namespace
