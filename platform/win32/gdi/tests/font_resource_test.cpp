// Fonts a process adds from files for itself: enumerated with the installed families from then on;
// bad requests add nothing.
#include "win/gdi/font_resource.h"

#include "pal/gdi.h"
#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

class FontResource : public pal::test::SandboxTest {};

// A copy of DejaVu Sans whose family is called "Private Ab" (as long as the original name): the
// name table's strings are replaced in place, in their one- and two-byte forms.
std::string renamedFont() {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = "DejaVu Sans", to = "Private Abc";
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
    writeFile("drive_c/Fonts/private.ttf", renamedFont());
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

} // namespace
