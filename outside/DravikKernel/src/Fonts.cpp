/*
 * Tells the program's own fonts by a case-insensitive name prefix, sorts font names with those
 * fonts first, and gives the page font from the settings or else the default face.
 */
#include "DravikKernel/Fonts.h"

#include "DravikKernel/Settings.h"
#include "pal/text.h"

#include <cwchar>
#include <string_view>

std::wstring g_csDefaultFontName = L"Dravik Type A";

namespace Dravik {

namespace {

constexpr std::wstring_view kOwnPrefix = L"Dravik";

std::wstring_view viewOf(const wchar_t* text) {
    return text != nullptr ? std::wstring_view(text) : std::wstring_view();
}

} // namespace

// A null name counts as empty, so it is never one of the own fonts.
bool IsDravikFont(const wchar_t* face) {
    const std::wstring_view name = viewOf(face);
    return name.size() >= kOwnPrefix.size() &&
           pal::text::equalsNoCase(name.substr(0, kOwnPrefix.size()), kOwnPrefix);
}

int CompareFontNames(const wchar_t* a, const wchar_t* b) {
    const bool ownA = IsDravikFont(a);
    const bool ownB = IsDravikFont(b);
    if (ownA != ownB)
        return ownA ? -1 : 1;
    const std::wstring_view x = viewOf(a);
    const std::wstring_view y = viewOf(b);
    // Folded order decides first; only names equal when case is ignored, such as "Arial" and
    // "ARIAL", fall through to the exact comparison.
    if (const int folded = pal::text::compareNoCase(x, y); folded != 0)
        return folded < 0 ? -1 : 1;
    return x.compare(y) < 0 ? -1 : (x == y ? 0 : 1);
}

std::wstring GetPageFontName() {
    const std::wstring& name = GetSettings().page.fontName;
    return name.empty() ? g_csDefaultFontName : name;
}

} // namespace Dravik
