// The image manager: icons per command and size from each kind of source, vector icons drawn
// sharp at any scale, and bad files that give no icon and say so.
#include "XTToolkitPro.h"
#include "pal/gdi.h"
#include "pal/notice.h"
#include "pal/test/user_test.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The fixture path macro is a narrow literal joined to L"", which makes the whole a wide string;
// it ends in a slash, so file names are appended directly, and the folder case below passes it as
// it stands.
const std::wstring kFixtures = L"" DVTOOLKIT_FIXTURES "/icons/";

// Every line sent to the notice sink during a test lands here, so tests can tell whether a failure
// was reported (non-empty) or how often (its size); cases clear it again before each attempt.
std::vector<std::string> gNotices;
void keepNotice(const std::string& line) {
    gNotices.push_back(line);
}

// Routes notices into gNotices for the length of each test and detaches the sink afterwards, so
// the global vector is not written to outside a test.
class ImageManagerTest : public pal::test::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        gNotices.clear();
        // The vector is emptied before the sink is attached, so notices left over from an earlier
        // test are not counted here.
        pal::notice::setSink(&keepNotice);
    }
    void TearDown() override {
        // The sink is detached before the base teardown runs, so anything reported during that
        // teardown is not collected.
        pal::notice::setSink(nullptr);
        UserTest::TearDown();
    }
};

// What `paint` draws on white in a square of `side`, as a copy of its pixels.
template <typename Paint> pal::gdi::Surface onWhite(int side, Paint paint) {
    // A memory DC with a 32-bit section selected: it is filled white, then painted on. Pixels that
    // `paint` leaves alone therefore read back as RGB(255,255,255), which the tests use to mean
    // clear.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.Attach(CXTPImageManager::Create32BPPDIBSection(nullptr, side, side));
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, side, side, RGB(255, 255, 255));
    paint(dc);
    // The old bitmap is put back before the section is read, so the DC no longer holds it when its
    // pixels are copied.
    dc.SelectObject(old);
    // The pixels are copied into a surface that the caller owns, because the CBitmap and the DC
    // are destroyed when this function returns.
    pal::gdi::Surface copy = pal::gdi::Surface::create(side, side);
    cairo_t* cr = cairo_create(copy.get());
    cairo_set_source_surface(cr, pal::gdi::surfaceOf(static_cast<HBITMAP>(bitmap.GetSafeHandle())).get(), 0,
                             0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return copy;
}

// The icon drawn on white at its size; the caller reads its pixels.
pal::gdi::Surface drawn(const CXTPImageManagerIcon& icon, int side, XTPImageState state = xtpImageNormal) {
    // The icon is drawn at the origin and stretched to side by side, so the caller reads pixel
    // coordinates in that square.
    return onWhite(side, [&](CDC& dc) { icon.Draw(&dc, CPoint(0, 0), CSize(side, side), state); });
}

// A plain square icon of one colour.
HICON squareIcon(int side, COLORREF colour) {
    CImageList list;
    list.Create(side, side, ILC_COLOR32, 1, 1);
    // Each pixel is 0xAARRGGBB with full alpha, the reverse of COLORREF's order. For example,
    // RGB(200,0,0) becomes 0xFFC80000, with red in bits 16 to 23.
    std::vector<DWORD> bits(static_cast<size_t>(side * side), 0xFF000000u | (GetRValue(colour) << 16) |
                                                                  (GetGValue(colour) << 8) |
                                                                  GetBValue(colour));
    // The bitmap is deleted once it has been added, because the image list keeps its own copy; the
    // HICON returned belongs to the caller, which destroys it.
    HBITMAP bitmap = ::CreateBitmap(side, side, 1, 32, bits.data());
    ImageList_Add(list, bitmap, nullptr);
    ::DeleteObject(bitmap);
    return list.ExtractIcon(0);
}

// Reads the whole file as bytes. A path that cannot be opened yields an empty vector, because the
// iterators meet at end at once.
std::vector<char> readFile(const std::wstring& path) {
    std::ifstream in(pal::text::toUtf8(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// SetIcon files each picture under its command and under the width of the picture itself, so one
// id holds both 16 and 32. A null icon is refused.
TEST_F(ImageManagerTest, IconsAreKeptPerCommandAndSizeAndLookedUpByWidth) {
    CXTPImageManager images;
    HICON small = squareIcon(16, RGB(200, 0, 0));
    HICON large = squareIcon(32, RGB(0, 150, 0));
    EXPECT_TRUE(images.SetIcon(small, 100));
    EXPECT_TRUE(images.SetIcon(large, 100));
    EXPECT_FALSE(images.SetIcon(nullptr, 101));
    ::DestroyIcon(small);
    ::DestroyIcon(large);

    // The handles were destroyed just above, so these lookups and draws expect the manager to hold
    // pictures of its own. Lookup matches the width exactly, which is why 24 finds nothing here.
    ASSERT_NE(images.Lookup(100, 16), nullptr);
    ASSERT_NE(images.Lookup(100, 32), nullptr);
    EXPECT_EQ(images.Lookup(100, 24), nullptr);
    // Lookup without a width on an id that was never set gives null, in the same way as an id that
    // was removed.
    EXPECT_EQ(images.Lookup(101), nullptr);
    // Without the width asked for, the nearest larger one serves.
    EXPECT_EQ(images.GetImage(100, 24), images.Lookup(100, 32));
    EXPECT_EQ(drawn(*images.Lookup(100, 16), 16).pixel(8, 8), RGB(200, 0, 0));
    EXPECT_EQ(drawn(*images.Lookup(100, 32), 32).pixel(16, 16), RGB(0, 150, 0));

    // Removing the command drops every size, so even a lookup without a width finds nothing.
    images.RemoveIcon(100);
    EXPECT_EQ(images.Lookup(100), nullptr);
}

// Only normal and hot are set. Checked has no picture and draws the normal one, while disabled is
// derived from normal instead of being stored.
TEST_F(ImageManagerTest, StatesFallBackToTheNormalImageAndDisabledFades) {
    CXTPImageManager images;
    HICON normal = squareIcon(16, RGB(200, 0, 0));
    HICON hot = squareIcon(16, RGB(0, 0, 220));
    images.SetIcon(normal, 7);
    images.SetIcon(hot, 7, CSize(16, 16), xtpImageHot);
    ::DestroyIcon(normal);
    ::DestroyIcon(hot);
    const CXTPImageManagerIcon& icon = *images.Lookup(7, 16);
    EXPECT_TRUE(icon.HasState(xtpImageHot));
    EXPECT_FALSE(icon.HasState(xtpImageChecked));
    EXPECT_EQ(drawn(icon, 16, xtpImageHot).pixel(8, 8), RGB(0, 0, 220));
    EXPECT_EQ(drawn(icon, 16, xtpImageChecked).pixel(8, 8), RGB(200, 0, 0));
    // Disabled: grey and lighter than the red it comes from.
    const COLORREF faded = drawn(icon, 16, xtpImageDisabled).pixel(8, 8);
    EXPECT_EQ(GetRValue(faded), GetGValue(faded));
    EXPECT_EQ(GetGValue(faded), GetBValue(faded));
    EXPECT_GT(GetRValue(faded), 100);
}

TEST_F(ImageManagerTest, BitmapStripsAndImageListsGiveOneIconPerId) {
    // Three 16x16 squares: red, magenta (the background: transparent), blue.
    std::vector<DWORD> bits(48 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 48; ++x)
            bits[static_cast<size_t>(y * 48 + x)] = x < 16 ? 0xC80000 : x < 32 ? 0xFF00FF : 0x0000DC;
    // 24+8 gives 32 bits per pixel, matching the DWORD per pixel above.
    HBITMAP strip = ::CreateBitmap(48, 16, 1, 24 + 8, bits.data());
    CXTPImageManager images;
    // Ids line up with frames by position. The zero sits on the magenta frame, so id 3 takes the
    // blue third frame, and 4 has no frame at all.
    const UINT ids[] = {1, 0, 3, 4};
    // It returns false for the id without a frame, but the next lines expect the ids that did have
    // frames to be set.
    EXPECT_FALSE(images.SetIcons(strip, ids, 4, CSize(16, 16))); // the strip holds three
    EXPECT_EQ(drawn(*images.Lookup(1, 16), 16).pixel(4, 4), RGB(200, 0, 0));
    EXPECT_EQ(drawn(*images.Lookup(3, 16), 16).pixel(4, 4), RGB(0, 0, 220));
    EXPECT_EQ(images.Lookup(4), nullptr);
    ::DeleteObject(strip);

    CImageList list;
    list.Create(32, 32, ILC_COLOR32, 1, 1);
    HICON green = squareIcon(32, RGB(0, 150, 0));
    list.Add(green);
    ::DestroyIcon(green);
    const UINT listIds[] = {9};
    // With no size given, the list's own 32-pixel size is used, which is why the lookup asks for
    // 32.
    EXPECT_TRUE(images.SetIcons(list, listIds, 1));
    EXPECT_EQ(drawn(*images.Lookup(9, 32), 32).pixel(16, 16), RGB(0, 150, 0));
}

// A module's own pictures by id: its icon group at both sizes, and its strip of tools cut into
// one icon per command.
TEST_F(ImageManagerTest, AModulesIconsAndStripLoadByResourceId) {
    // The test module is found on the library search path and freed at the end. Its icon group 128
    // holds a red 16 and a blue 32, so the colour shows which frame each size took.
    HMODULE module = ::LoadLibraryW(L"dvpal_test_module.dll");
    ASSERT_NE(module, nullptr);
    CXTPImageManager images;
    // Asked for one size at a time, each call adds that frame alone under command 7.
    EXPECT_TRUE(images.SetIconFromResource(module, MAKEINTRESOURCEW(128), 7, CSize(16, 16)));
    EXPECT_TRUE(images.SetIconFromResource(module, MAKEINTRESOURCEW(128), 7, CSize(32, 32)));
    EXPECT_EQ(drawn(*images.Lookup(7, 16), 16).pixel(8, 8), RGB(220, 0, 0));
    EXPECT_EQ(drawn(*images.Lookup(7, 32), 32).pixel(16, 16), RGB(0, 0, 220));
    EXPECT_FALSE(images.SetIconFromResource(module, MAKEINTRESOURCEW(999), 8, CSize(16, 16)));
    // Without a size the group gives every size it holds, each its own picture.
    EXPECT_TRUE(images.SetIconFromResource(module, MAKEINTRESOURCEW(128), 10));
    // The set for command 10 holds one icon per frame in the group, two here.
    ASSERT_NE(images.GetIconSet(10), nullptr);
    EXPECT_EQ(images.GetIconSet(10)->GetIcons().size(), 2u);
    EXPECT_EQ(drawn(*images.Lookup(10, 16), 16).pixel(8, 8), RGB(220, 0, 0));
    EXPECT_EQ(drawn(*images.Lookup(10, 32), 32).pixel(16, 16), RGB(0, 0, 220));
    EXPECT_FALSE(images.SetIconFromResource(module, MAKEINTRESOURCEW(999), 8));
    // The failed load above leaves no set behind for command 8.
    EXPECT_EQ(images.GetIconSet(8), nullptr);

    // Zero sizes and no flags load the bitmap at its stored size; four 16-wide tools are expected
    // to be cut from it.
    HBITMAP strip = static_cast<HBITMAP>(::LoadImageW(module, MAKEINTRESOURCEW(300), IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(strip, nullptr);
    const UINT tools[] = {11, 12, 13, 14};
    EXPECT_TRUE(images.SetIcons(strip, tools, 4, CSize(16, 16)));
    const COLORREF colours[] = {RGB(220, 0, 0), RGB(0, 160, 0), RGB(0, 0, 220), RGB(240, 200, 0)};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(drawn(*images.Lookup(tools[i], 16), 16).pixel(8, 8), colours[i]) << i;
    ::DeleteObject(strip);
    ::FreeLibrary(module);
}

TEST_F(ImageManagerTest, AnIcoFileGivesEverySizeItHolds) {
    CXTPImageManager images;
    // One call stores each frame of the file under command 50 at that frame's own width.
    EXPECT_TRUE(images.SetIconFromIcoFile((kFixtures + L"two_sizes.ico").c_str(), 50));
    ASSERT_NE(images.Lookup(50, 16), nullptr);
    ASSERT_NE(images.Lookup(50, 32), nullptr);
    EXPECT_EQ(drawn(*images.Lookup(50, 16), 16).pixel(8, 8), RGB(200, 40, 40));
    EXPECT_EQ(drawn(*images.Lookup(50, 32), 32).pixel(16, 16), RGB(40, 160, 40));
    // The border of each frame is clear.
    EXPECT_EQ(drawn(*images.Lookup(50, 32), 32).pixel(2, 2), RGB(255, 255, 255));
}

TEST_F(ImageManagerTest, AVectorIconIsSharpAtOneAndTwoTimesScale) {
    const std::vector<char> svg = readFile(kFixtures + L"square.svg");
    auto handle = CXTPImageManagerVectorImageHandle::CreateSvgHandle(svg.data(), svg.size());
    ASSERT_TRUE(handle.IsValid());
    // The size comes from the document's own width and height.
    EXPECT_EQ(handle.GetSize(), CSize(16, 16));
    CXTPImageManager images;
    ASSERT_TRUE(images.SetVectorIcon(handle, 60));
    EXPECT_TRUE(images.IsVectorIcon(60));
    // Any width answers with the vector icon, drawn at that width.
    CXTPImageManagerIcon* icon = images.GetImage(60, 32);
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->IsVectorIcon());
    for (int scale : {1, 2}) {
        // At scale 2, in is 8 and out is 24: pixels 8 and 23 must be blue, and 7 and 24 white.
        const int side = 16 * scale;
        const pal::gdi::Surface picture = drawn(*icon, side);
        // The square covers 4..12 of 16 at 1x: every pixel either fully blue or fully white,
        // the edge falling exactly between two pixels.
        const int in = 4 * scale, out = 12 * scale;
        EXPECT_EQ(picture.pixel(in, in), RGB(0x20, 0x60, 0xD0)) << scale;
        EXPECT_EQ(picture.pixel(out - 1, out - 1), RGB(0x20, 0x60, 0xD0)) << scale;
        EXPECT_EQ(picture.pixel(in - 1, in - 1), RGB(255, 255, 255)) << scale;
        EXPECT_EQ(picture.pixel(out, out), RGB(255, 255, 255)) << scale;
        // The midline check catches a left edge blurred into grey along the side, not just at the
        // corners.
        EXPECT_EQ(picture.pixel(in - 1, side / 2), RGB(255, 255, 255)) << scale;
    }
}

// An icon handle drawn on white at `side`.
pal::gdi::Surface iconPicture(HICON icon, int side) {
    // Draws a raw HICON with DrawIconEx, so what Render returned is checked without going through
    // CXTPImageManagerIcon.
    return onWhite(
        side, [&](CDC& dc) { ::DrawIconEx(dc.GetSafeHdc(), 0, 0, icon, side, side, 0, nullptr, DI_NORMAL); });
}

// A 16-pixel document: a square of one colour over 4..12.
std::string squareSvg(const char* colour) {
    // No viewBox, so the square spans 4 to 12 of the 16-pixel document.
    return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)") +
           R"(<rect x="4" y="4" width="8" height="8" fill=")" + colour + R"("/></svg>)";
}

// Documents of the same bytes are shared and what one drew is drawn again from what it kept, so
// each drawing must still be that of its own document at its own size.
TEST_F(ImageManagerTest, EveryDrawingOfAVectorIconIsItsOwnDocumentAtItsOwnSize) {
    const std::string blue = squareSvg("#2060D0"), red = squareSvg("#D02020");
    const auto first = CXTPImageManagerVectorImageHandle::CreateSvgHandle(blue.data(), blue.size());
    const auto again = CXTPImageManagerVectorImageHandle::CreateSvgHandle(blue.data(), blue.size());
    const auto other = CXTPImageManagerVectorImageHandle::CreateSvgHandle(red.data(), red.size());
    ASSERT_TRUE(first && again && other);
    // Handles made from identical bytes share one data block, as the equal pointers show, which is
    // why each drawing must be checked separately.
    EXPECT_EQ(again.GetData(), first.GetData());
    struct Case {
        const char* name;
        // Held by reference, so the cases refer to the three handles above and must not outlive
        // them.
        const CXTPImageManagerVectorImageHandle& handle;
        int side;
        COLORREF inside;
    };
    // Each size drawn twice, the second time after the other size.
    const Case cases[] = {
        {"first at 16", first, 16, RGB(0x20, 0x60, 0xD0)},
        {"first at 32", first, 32, RGB(0x20, 0x60, 0xD0)},
        {"first at 16 again", first, 16, RGB(0x20, 0x60, 0xD0)},
        {"same bytes at 32", again, 32, RGB(0x20, 0x60, 0xD0)},
        {"other colour at 16", other, 16, RGB(0xD0, 0x20, 0x20)},
        {"other colour at 32", other, 32, RGB(0xD0, 0x20, 0x20)},
        {"first at 32 again", first, 32, RGB(0x20, 0x60, 0xD0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Render gives a new HICON each time, and this loop destroys it once it has been pictured.
        HICON icon = c.handle.Render(c.side, c.side);
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        // GetIconInfo hands back colour and mask bitmaps that the caller must delete, which the
        // next lines do after reading the width.
        ASSERT_TRUE(::GetIconInfo(icon, &info));
        BITMAP colour{};
        ::GetObjectW(info.hbmColor, sizeof colour, &colour);
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
        // The colour bitmap's width equals the side asked for, so a picture kept from the other
        // size would fail here.
        EXPECT_EQ(colour.bmWidth, c.side);
        const pal::gdi::Surface picture = iconPicture(icon, c.side);
        ::DestroyIcon(icon);
        // At 16, in is 4 and out is 12; at 32, in is 8 and out is 24, the same square scaled.
        const int in = c.side / 4, out = c.side * 3 / 4;
        EXPECT_EQ(picture.pixel(in, in), c.inside);
        EXPECT_EQ(picture.pixel(out - 1, out - 1), c.inside);
        EXPECT_EQ(picture.pixel(in - 1, in - 1), RGB(255, 255, 255));
        EXPECT_EQ(picture.pixel(out, out), RGB(255, 255, 255));
    }
}

// A file that cannot be read whole gives no document and says so; an empty one gives none.
TEST_F(ImageManagerTest, AnSvgFileIsReadWholeOrGivesNoDocument) {
    struct Case {
        const char* name;
        std::wstring path;
        bool valid;
        bool told;
    };
    // A folder and a missing path are both reported as notices, while an empty file quietly gives
    // an invalid handle.
    const Case cases[] = {
        {"a document", kFixtures + L"square.svg", true, false},
        {"a folder", kFixtures, false, true},
        {"no such file", kFixtures + L"no_such_file.svg", false, true},
        {"an empty file", L"/dev/null", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gNotices.clear();
        // This is the path overload, unlike the byte overload used in the tests above.
        const auto handle = CXTPImageManagerVectorImageHandle::CreateSvgHandle(c.path.c_str());
        EXPECT_EQ(handle.IsValid(), c.valid);
        if (c.valid) {
            EXPECT_EQ(handle.GetSize(), CSize(16, 16));
        }
        EXPECT_EQ(!gNotices.empty(), c.told);
    }
}

// Each case uses a fresh manager and a cleared notice list, so the empty command list shows that
// nothing was half-added and the notice belongs to that file.
TEST_F(ImageManagerTest, CorruptFilesGiveNoIconAndALogLine) {
    struct Case {
        const char* name;
        const wchar_t* file;
    };
    const Case cases[] = {
        {"truncated ico", L"truncated.ico"},
        {"broken svg", L"broken.svg"},
        {"missing file", L"no_such_file.ico"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gNotices.clear();
        CXTPImageManager images;
        const std::wstring path = kFixtures + c.file;
        // Zero is the id that means nothing was added.
        EXPECT_EQ(images.AddCustomIconFromFile(path.c_str()), 0u);
        EXPECT_FALSE(images.SetIconFromIcoFile(path.c_str(), 5));
        EXPECT_EQ(images.Lookup(5), nullptr);
        EXPECT_TRUE(images.GetCommands().empty());
        EXPECT_FALSE(gNotices.empty());
    }
    // Passed with sizeof, so the trailing NUL is part of the bytes; only validity is checked for
    // this in-memory case, not notices.
    const char garbage[] = "\x89PNG not really";
    EXPECT_FALSE(CXTPImageManagerVectorImageHandle::CreateSvgHandle(garbage, sizeof garbage).IsValid());
}

TEST_F(ImageManagerTest, CustomIconsFromFilesGetIdsOfTheirOwn) {
    CXTPImageManager images;
    // Each file gets an id of its own, which must be non-zero and different from the other file's.
    const UINT svg = images.AddCustomIconFromFile((kFixtures + L"square.svg").c_str());
    const UINT ico = images.AddCustomIconFromFile((kFixtures + L"two_sizes.ico").c_str());
    ASSERT_NE(svg, 0u);
    ASSERT_NE(ico, 0u);
    EXPECT_NE(svg, ico);
    EXPECT_TRUE(images.IsVectorIcon(svg));
    // The .ico file keeps its 32-pixel frame under the id it was given.
    EXPECT_NE(images.Lookup(ico, 32), nullptr);
}

TEST_F(ImageManagerTest, ThirtyTwoBitSectionsAreClearedAndReadable) {
    LPBYTE bits = nullptr;
    // Given a null DC, the section is still created, and its pixel pointer is returned through the
    // last argument.
    HBITMAP bitmap = CXTPImageManager::Create32BPPDIBSection(nullptr, 5, 3, &bits);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bits, nullptr);
    // 5 × 3 pixels × 4 bytes gives 60 bytes; rows of 32-bit pixels need no padding, so every byte
    // of the section is counted as zero.
    EXPECT_EQ(std::count(bits, bits + 5 * 3 * 4, 0), 5 * 3 * 4);
    BITMAP info{};
    ::GetObjectW(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 5);
    EXPECT_EQ(info.bmHeight, 3);
    EXPECT_EQ(info.bmBitsPixel, 32);
    ::DeleteObject(bitmap);
    // A zero width gives no bitmap.
    EXPECT_EQ(CXTPImageManager::Create32BPPDIBSection(nullptr, 0, 3), nullptr);
}

} // namespace

namespace {

TEST_F(ImageManagerTest, IconsSurviveAPropertyExchangeAndDamagedOnesChangeNothing) {
    CXTPImageManager images;
    HICON red = squareIcon(16, RGB(200, 0, 0));
    HICON blue = squareIcon(16, RGB(0, 0, 220));
    images.SetIcon(red, 70);
    images.SetIcon(blue, 70, CSize(16, 16), xtpImageHot);
    images.SetVectorIcon(
        CXTPImageManagerVectorImageHandle::CreateSvgHandle((kFixtures + L"square.svg").c_str()), 71);
    ::DestroyIcon(red);
    ::DestroyIcon(blue);

    // In this test the FALSE node is written to and then turned into text, while the TRUE nodes
    // below are read from strings.
    CXTPPropExchangeXMLNode store(FALSE, nullptr, L"Settings");
    for (UINT id : {70u, 71u}) {
        // Each command goes into a section of its own, raster or vector, which the loader opens by
        // the same names.
        CXTPPropExchangeSection section(store.GetSection(id == 70 ? L"Raster" : L"Vector"));
        EXPECT_TRUE(images.DoPropExchange(id, section));
    }
    // Only this text carries the icons over; the loaded manager starts empty.
    const CString xml = store.GetXML();

    CXTPImageManager loaded;
    CXTPPropExchangeXMLNode load(TRUE, nullptr, nullptr);
    ASSERT_TRUE(load.LoadFromString(xml));
    {
        CXTPPropExchangeSection raster(load.GetSection(L"Raster"));
        EXPECT_TRUE(loaded.DoPropExchange(70, raster));
        CXTPPropExchangeSection vector(load.GetSection(L"Vector"));
        EXPECT_TRUE(loaded.DoPropExchange(71, vector));
    }
    ASSERT_NE(loaded.Lookup(70, 16), nullptr);
    EXPECT_EQ(drawn(*loaded.Lookup(70, 16), 16).pixel(8, 8), RGB(200, 0, 0));
    // The hot picture comes back as well, not just the normal one.
    EXPECT_EQ(drawn(*loaded.Lookup(70, 16), 16, xtpImageHot).pixel(8, 8), RGB(0, 0, 220));
    EXPECT_TRUE(loaded.IsVectorIcon(71));

    // A section whose second picture is damaged leaves the command's icon as it was.
    CString broken = xml;
    // The search for the second `Data="` starts one past the first. Adding 6, the length of
    // `Data="`, puts the inserted characters just after its opening quote.
    const int second = broken.Find(L"Data=\"", broken.Find(L"Data=\"") + 1);
    ASSERT_GT(second, 0);
    broken.Insert(second + 6, L"!!");
    CXTPPropExchangeXMLNode damaged(TRUE, nullptr, nullptr);
    ASSERT_TRUE(damaged.LoadFromString(broken));
    CXTPImageManager kept;
    HICON green = squareIcon(16, RGB(0, 150, 0));
    // The command starts green with no hot picture. After the failed exchange it must still be
    // green with no hot state, even though the red first picture in the section was intact.
    kept.SetIcon(green, 70);
    ::DestroyIcon(green);
    gNotices.clear();
    CXTPPropExchangeSection raster(damaged.GetSection(L"Raster"));
    EXPECT_FALSE(kept.DoPropExchange(70, raster));
    EXPECT_EQ(drawn(*kept.Lookup(70, 16), 16).pixel(8, 8), RGB(0, 150, 0));
    EXPECT_FALSE(kept.Lookup(70, 16)->HasState(xtpImageHot));
    // The damage is reported exactly once.
    EXPECT_EQ(gNotices.size(), 1u);
}

} // namespace
