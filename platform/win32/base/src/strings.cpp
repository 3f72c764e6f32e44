/*
 * Implements Windows string routines on wide strings: the two lstrcmp forms reduce order to -1, 0
 * or 1, CompareStringOrdinal to the CSTR_ constants, and _wtoi parses a decimal int.
 */
#include "win/base.h"
#include "win/crt.h"

#include "pal/text.h"

#include <climits>
#include <cwchar>
#include <cwctype>
#include <string_view>

namespace {

std::wstring_view viewOf(LPCWSTR s, int count) {
    return count < 0 ? std::wstring_view(s) : std::wstring_view(s, static_cast<size_t>(count));
}

int sign(int value) {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

} // namespace

int lstrcmpiW(LPCWSTR a, LPCWSTR b) {
    // A null string sorts before any other and two nulls are equal, so lstrcmpW(nullptr, L"") is
    // -1.
    if (a == nullptr || b == nullptr)
        return a == b ? 0 : a == nullptr ? -1 : 1;
    return sign(pal::text::compareNoCase(a, b));
}

int lstrcmpW(LPCWSTR a, LPCWSTR b) {
    if (a == nullptr || b == nullptr)
        return a == b ? 0 : a == nullptr ? -1 : 1;
    return sign(std::wstring_view(a).compare(b));
}

int CompareStringOrdinal(LPCWSTR a, int countA, LPCWSTR b, int countB, BOOL ignoreCase) {
    // A null pointer with a count of zero is taken as an empty string; with any other count the
    // call fails and returns 0.
    if ((a == nullptr && countA != 0) || (b == nullptr && countB != 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::wstring_view x = a ? viewOf(a, countA) : std::wstring_view();
    const std::wstring_view y = b ? viewOf(b, countB) : std::wstring_view();
    const int order = ignoreCase ? pal::text::compareNoCase(x, y) : x.compare(y);
    return order < 0 ? CSTR_LESS_THAN : order > 0 ? CSTR_GREATER_THAN : CSTR_EQUAL;
}

int _wtoi(const wchar_t* text) {
    if (text == nullptr)
        return 0;
    while (std::iswspace(static_cast<wint_t>(*text)))
        ++text;
    const bool negative = *text == L'-';
    if (*text == L'-' || *text == L'+')
        ++text;
    long long value = 0;
    for (; *text >= L'0' && *text <= L'9'; ++text) {
        value = value * 10 + (*text - L'0');
        // Accumulation stops just past INT_MAX, so the long long never overflows; the limit
        // INT_MAX+1 lets "-2147483648" yield INT_MIN exactly, while "2147483648" is clamped to
        // INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1)
            return negative ? INT_MIN : INT_MAX;
    }
    if (negative)
        return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}
