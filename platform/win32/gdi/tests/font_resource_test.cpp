// Fonts a process adds from files for itself: enumerated with the installed families from then on;
// bad requests add nothing.
#include "win/gdi/font_resource.h"

#include "pal/gdi.h"
#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace {

class FontResource : public pal::test::SandboxTest {};

// A copy of an installed DejaVu face whose family is renamed to a name as long as the original:
// the name table's strings are replaced in place, in their one- and two-byte forms.
std::string renamedFont(const std::string& file, const std::string& from, const std::string& to) {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/" + file, std::ios::binary);
    std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string wideFrom, wideTo;
    for (size_t i = 0; i < from.size(); ++i)
        wideFrom += std::string(1, '\0') + from[i], wideTo += std::string(1, '\0') + to[i];
    for (const auto& [a, b] : {std::pair{from, to}, std::pair{wideFrom, wideTo}})
        for (size_t at = font.find(a); at != std::string::npos; at = font.find(a, at + 1))
            font.replace(at, a.size(), b);
    return font;
}

std::vector<std::wstring> families() {
    std::vector<std::wstring> all;
    HDC dc = CreateCompatibleDC(nullptr);
    LOGFONTW any{};
    any.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(
        dc, &any,
        [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM p) -> int {
            reinterpret_cast<std::vector<std::wstring>*>(p)->emplace_back(lf->lfFaceName);
            return 1;
        },
        reinterpret_cast<LPARAM>(&all), 0);
    DeleteDC(dc);
    return all;
}

TEST_F(FontResource, AFontFileAddedForTheProcessIsEnumeratedAndBadRequestsAddNothing) {
    writeFile("drive_c/Fonts/private.ttf", renamedFont("DejaVuSans.ttf", "DejaVu Sans", "Private Abc"));
    writeFile("drive_c/Fonts/not a font.ttf", "plain text");
    struct Case {
        const wchar_t* file;
        DWORD flags;
        int added;
    };
    for (const Case& c :
         {Case{L"C:\\Fonts\\missing.ttf", FR_PRIVATE, 0}, Case{L"C:\\Fonts\\not a font.ttf", FR_PRIVATE, 0},
          Case{L"C:\\Fonts\\private.ttf", 0, 0}, Case{nullptr, FR_PRIVATE, 0},
          Case{L"C:\\Fonts\\private.ttf", FR_PRIVATE, 1}}) {
        SCOPED_TRACE(testing::Message() << (c.file ? c.file : L"(null)") << " flags " << c.flags);
        EXPECT_EQ(AddFontResourceExW(c.file, c.flags, nullptr), c.added);
    }
    const std::vector<std::wstring> now = families();
    EXPECT_NE(std::find(now.begin(), now.end(), L"Private Abc"), now.end());
    EXPECT_NE(std::find(now.begin(), now.end(), L"DejaVu Sans"), now.end()) << "the installed ones stay";
}

struct Measured {
    std::wstring face;
    LONG ascent, descent, average, widest; // as the font gives them
    LONG x, wide;                          // as its text is laid out: "x", the wider of "W" and "Ш"
};

Measured measure(HDC dc, const wchar_t* face, LONG height) {
    LOGFONTW asked{};
    asked.lfHeight = height;
    std::wcsncpy(asked.lfFaceName, face, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&asked);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    EXPECT_TRUE(GetTextMetricsW(dc, &tm));
    wchar_t name[LF_FACESIZE]{};
    GetTextFaceW(dc, LF_FACESIZE, name);
    auto width = [&](const wchar_t* text) {
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32W(dc, text, 1, &size));
        return size.cx;
    };
    const Measured out{name,
                       tm.tmAscent,
                       tm.tmDescent,
                       tm.tmAveCharWidth,
                       tm.tmMaxCharWidth,
                       width(L"x"),
                       std::max(width(L"W"), width(L"\u0428"))};
    SelectObject(dc, old);
    DeleteObject(font);
    return out;
}

// A family added after fonts were made is measured with its own face from then on: a font of it
// gives what its text laid out gives, and what the family it copies gives. (Before it is added the
// fallback family, a sans face, stands in for it and measures otherwise.)
TEST_F(FontResource, AFontOfAFamilyAddedLaterMeasuresWithItsOwnFace) {
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_NE(measure(dc, L"Private Serf", -13).face, L"Private Serf");
    writeFile("drive_c/Fonts/serif.ttf", renamedFont("DejaVuSerif.ttf", "DejaVu Serif", "Private Serf"));
    ASSERT_EQ(AddFontResourceExW(L"C:\\Fonts\\serif.ttf", FR_PRIVATE, nullptr), 1);
    for (const LONG height : {-13L, 40L}) {
        SCOPED_TRACE(testing::Message() << "height " << height);
        const Measured added = measure(dc, L"Private Serf", height);
        const Measured copied = measure(dc, L"DejaVu Serif", height);
        EXPECT_EQ(added.face, L"Private Serf");
        EXPECT_EQ(added.average, added.x);
        EXPECT_EQ(added.widest, added.wide);
        EXPECT_EQ(std::tie(added.ascent, added.descent, added.average, added.widest),
                  std::tie(copied.ascent, copied.descent, copied.average, copied.widest));
    }
    DeleteDC(dc);
}

} // namespace
