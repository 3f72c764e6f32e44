/*
 * Helpers behind numeric edit fields: captions for a default value, a syntax check for decimal
 * numbers, rounding to a precision, reading an angle given as degrees, minutes and seconds, and
 * stepping a font size along a fixed ladder of standard sizes. The same ladder fills the size list
 * that the single EditSettingsManager registers when it is first built. That manager keeps its
 * lists in a vector keyed by a pair of ids and searched in order; setting a pair replaces its
 * list, and an empty list removes it.
 */
#include "DravikKernel/NumericEdit.h"

#include "DravikKernel/DVDocument.h"
#include "DravikKernel/Settings.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <iterator>

namespace {

std::wstring formatted(const wchar_t* format, double value) {
    wchar_t text[64];
    std::swprintf(text, std::size(text), format, value);
    return text;
}

std::wstring_view numericEditTrimmed(std::wstring_view text) {
    while (!text.empty() && std::iswspace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && std::iswspace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

} // namespace

const double g_fDefaultCtrlValue = 0.0;

// Zero, NaN and the infinities all give the bare caption; 2.5 gives "Default (2.5)".
std::wstring GetDefaultEditString(double value) {
    if (value == g_fDefaultCtrlValue || !std::isfinite(value))
        return L"Default";
    return L"Default (" + formatted(L"%g", value) + L")";
}

std::wstring GetDefaultEditString(const std::wstring& text) {
    return text.empty() ? L"Default" : L"Default (" + text + L")";
}

// Accepts an optional sign, digits with at most one '.' or ',' among them, and an optional
// exponent, with white space allowed around the whole: " -3,5e+2 " passes, while "1.2.3" fails
// because the second '.' ends the loop and is left over, and "1e" fails because its exponent has
// no digits.
bool IsNumericEx(const wchar_t* text) {
    if (text == nullptr)
        return false;
    std::wstring_view s = numericEditTrimmed(text);
    std::size_t i = 0;
    if (i < s.size() && (s[i] == L'+' || s[i] == L'-'))
        ++i;
    std::size_t digits = 0;
    bool separator = false;
    for (; i < s.size(); ++i) {
        if (isDigit(s[i]))
            ++digits;
        else if ((s[i] == L'.' || s[i] == L',') && !separator)
            separator = true;
        else
            break;
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == L'e' || s[i] == L'E')) {
        ++i;
        if (i < s.size() && (s[i] == L'+' || s[i] == L'-'))
            ++i;
        const std::size_t start = i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
        if (i == start)
            return false;
    }
    return i == s.size();
}

double FONT_STYLE::GetSizeFromPage(const Dravik::PageStatus&, int) {
    // Every page of the stand-in writes its texts with the settings' height.
    return GetSettings().page.fontHeight;
}

const std::vector<double>& FontSizeManager::GetStandardSizes() {
    static const std::vector<double> sizes{1.8, 2.5, 3.5, 5.0, 7.0, 10.0, 14.0, 20.0};
    return sizes;
}

// upper_bound picks the first standard size strictly above size, and each further step moves one
// more up, stopping at the largest. From 3.0 with 2 steps, next is 3.5 at index 2, left is 5 and
// the offset clamp(1, 0, 5) is 1, giving 5.0. A size of 20 or more comes back unchanged, and steps
// of 1 or less count as one.
double FontSizeManager::GetIncreasedSize(double size, int steps) {
    const auto& sizes = GetStandardSizes();
    auto next = std::upper_bound(sizes.begin(), sizes.end(), size);
    if (next == sizes.end())
        return size;
    const auto left = std::distance(next, sizes.end()) - 1;
    return *(next + std::clamp<std::ptrdiff_t>(steps - 1, 0, left));
}

// lower_bound finds the first size not below size, so the one before it is strictly smaller. From
// 5.0 with 1 step the result is 3.5; with 5 steps the offset clamps to left = 2 and gives 1.8.
double FontSizeManager::GetReducedSize(double size, int steps) {
    const auto& sizes = GetStandardSizes();
    auto below = std::lower_bound(sizes.begin(), sizes.end(), size);
    if (below == sizes.begin())
        return size;
    const auto left = std::distance(sizes.begin(), below) - 1;
    return *(below - 1 - std::clamp<std::ptrdiff_t>(steps - 1, 0, left));
}

// Decimals are the ceiling of -log10(precision), kept within 0 to 15: 0.01 gives 2, 0.05 gives 2,
// 10 gives 0. The 1e-9 stops a power of ten whose logarithm lands just above an integer from
// gaining a decimal. Trailing zeros are then dropped, so 2.50 shows as "2.5" and 3.00 as "3".
std::wstring CDockFormEdit::FloatFormat(double value, double precision, const CDvw32Doc*) {
    if (!(precision > 0.0) || !std::isfinite(value))
        return formatted(L"%.10g", value);
    const int decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(precision) - 1e-9)), 0, 15);
    wchar_t text[400];
    std::swprintf(text, std::size(text), L"%.*f", decimals, value);
    std::wstring result = text;
    if (result.find(L'.') != std::wstring::npos) {
        while (result.back() == L'0')
            result.pop_back();
        if (result.back() == L'.')
            result.pop_back();
    }
    // A small negative value rounded away, such as -0.001 at two decimals, would otherwise show as
    // "-0".
    return result == L"-0" ? L"0" : result;
}

std::optional<std::wstring> CDVBasicEdit::GetAngleInfo(const std::wstring& text) {
    // Degrees, minutes and seconds, each a plain number, parted by white space or their marks.
    std::vector<double> parts;
    std::wstring number;
    auto flush = [&] {
        if (number.empty())
            return true;
        // Commas are refused here although IsNumericEx accepts them.
        if (!IsNumericEx(number.c_str()) || number.find(L',') != std::wstring::npos)
            return false;
        parts.push_back(std::wcstod(number.c_str(), nullptr));
        number.clear();
        return true;
    };
    for (wchar_t c : text) {
        if (std::iswspace(c) || c == L'\u00B0' || c == L'\'' || c == L'"') {
            if (!flush())
                return std::nullopt;
        } else
            number += c;
    }
    if (!flush() || parts.empty() || parts.size() > 3)
        return std::nullopt;
    // The sign of the degrees applies to the whole angle: "-12°30'36\"" gives 12 + 30/60 + 36/3600
    // = 12.51, returned as "-12.51".
    const double sign = parts[0] < 0 ? -1.0 : 1.0;
    double degrees = std::abs(parts[0]);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] < 0 || parts[i] >= 60)
            return std::nullopt;
        degrees += parts[i] / (i == 1 ? 60.0 : 3600.0);
    }
    return formatted(L"%.10g", sign * degrees);
}

std::wstring FORMULA::GetNameOrExpression(const Dravik::Variable& variable) {
    return variable.name.empty() ? variable.expression : variable.name;
}

namespace Dravik::ControlSettings {

EditSettingsManager::EditSettingsManager() {
    // The font sizes of text, offered by the font-size edit of the ribbon.
    std::vector<std::wstring> sizes;
    for (double size : FontSizeManager::GetStandardSizes())
        sizes.push_back(formatted(L"%g", size));
    entries_.push_back(Entry{1016, 1023, EditSettings(std::move(sizes))});
}

// Built on the first call; C++ makes that construction happen once even across threads.
EditSettingsManager& EditSettingsManager::Settings() {
    static EditSettingsManager manager;
    return manager;
}

// Returns the first entry with both ids, or null; the last two arguments are ignored. The pointer
// points into the vector, so it stays valid only until the next SetEditSettings.
const EditSettings* EditSettingsManager::GetEditSettigns(int first, int second, int, bool) const {
    for (const Entry& entry : entries_)
        if (entry.first == first && entry.second == second)
            return &entry.settings;
    return nullptr;
}

// Every entry for the pair goes first, so a pair keeps at most one list.
void EditSettingsManager::SetEditSettings(int first, int second, std::vector<std::wstring> items) {
    std::erase_if(entries_,
                  [&](const Entry& entry) { return entry.first == first && entry.second == second; });
    if (!items.empty())
        entries_.push_back(Entry{first, second, EditSettings(std::move(items))});
}

} // namespace Dravik::ControlSettings
