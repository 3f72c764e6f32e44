/*
 * Checks the wide-text helpers and the Win32-style string calls declared beside them. Every sample
 * must survive a round trip through UTF-8, UTF-16 and little-endian UTF-16 bytes, and malformed
 * input must decode to U+FFFD while utf8Length refuses it. Case folding and comparison must work
 * beyond ASCII without touching the signs next to the ASCII letter ranges. The later tests cover
 * how the code-page calls size and fill buffers and what errors they report, how lstrcmpiW and
 * CompareStringOrdinal order strings, and how _wtoi clamps.
 */
#include "pal/text.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace pal::text;

TEST(Text, RoundTripsEveryPlaneThroughUtf8AndUtf16) {
    const std::wstring samples[] = {L"",
                                    L"plain",
                                    L"\u0422\u0435\u0445\u043d\u0438\u0447\u0435\u0441\u043a\u0438\u0435",
                                    L"\u00e9\u20ac",
                                    L"\U0001F600 emoji",
                                    L"tab\there"};
    for (const auto& s : samples) {
        EXPECT_EQ(fromUtf8(toUtf8(s)), s);
        EXPECT_EQ(fromUtf16(toUtf16(s)), s);
        EXPECT_EQ(fromUtf16leBytes(toUtf16leBytes(s)), s);
    }
    // U+1F600 lies above U+FFFF, so UTF-16 needs a surrogate pair: two code units for one
    // character.
    EXPECT_EQ(toUtf16(L"\U0001F600").size(), 2u);
    // Little-endian puts the low byte first, so 'A' gives 0x41 then 0x00; the explicit length
    // keeps that NUL in the expected string.
    EXPECT_EQ(toUtf16leBytes(L"A"), std::string("A\0", 2));
}

TEST(Text, MalformedInputBecomesReplacementCharacters) {
    struct Case {
        std::string utf8;
        std::wstring expected;
    } cases[] = {
        {"\xff", L"\uFFFD"},
        {"a\xc3", L"a\uFFFD"},           // truncated sequence at the end
        {"\xc0\xaf", L"\uFFFD"},         // overlong slash
        {"\xed\xa0\x80", L"\uFFFD"},     // encoded surrogate
        {"\xf4\x90\x80\x80", L"\uFFFD"}, // beyond U+10FFFF
        {"\xe2\x82x", L"\uFFFDx"},       // broken middle keeps the next character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fromUtf8(c.utf8), c.expected) << c.utf8;
        // Malformed input is never counted: utf8Length answers npos instead of counting
        // replacement characters.
        EXPECT_EQ(utf8Length(c.utf8), std::string_view::npos) << c.utf8;
    }
    // Well-formed text, a written replacement character included, is counted in characters.
    EXPECT_EQ(utf8Length("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xef\xbf\xbd"), 5u);
    // Empty text is well formed, so it counts as zero, not npos.
    EXPECT_EQ(utf8Length(""), 0u);

    // A high surrogate followed by 'b', and a low surrogate with nothing before it, each become
    // one U+FFFD, and the letters around them survive.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00};
    EXPECT_EQ(fromUtf16(std::u16string_view(lone, 4)), L"a\uFFFDb\uFFFD");
    // 0x110000 is one past the largest code point, so it is written as the three-byte replacement
    // character.
    EXPECT_EQ(toUtf8(std::wstring(1, static_cast<wchar_t>(0x110000))), "\xef\xbf\xbd");
    // "A\0" is one full unit decoding to 'A'; the odd trailing byte "B" cannot form a unit and
    // becomes U+FFFD.
    EXPECT_EQ(fromUtf16leBytes(std::string("A\0B", 3)), L"A\uFFFD");
}

TEST(Text, NamesCompareWithoutCase) {
    EXPECT_TRUE(equalsNoCase(L"Software\\Dravik", L"SOFTWARE\\dravik"));
    EXPECT_FALSE(equalsNoCase(L"abc", L"abcd"));
    EXPECT_LT(compareNoCase(L"Apple", L"banana"), 0);
    EXPECT_EQ(toUpper(L"MixEd"), L"MIXED");
    EXPECT_TRUE(equalsNoCase(L"Чертёж", L"ЧЕРТЁЖ")) << "case beyond ASCII, whatever the locale";
    EXPECT_EQ(toLower(L"ЯЖ"), L"яж");
    // Only letters change, the signs around them in ASCII do not, in names mixing both scripts.
    EXPECT_EQ(toLower(L"@AZ[`az{Ё"), L"@az[`az{ё");
    // '@', '[', '`' and '{' sit right beside the ASCII letter ranges, so a range check off by one
    // would change them.
    EXPECT_EQ(toUpper(L"@az[`AZ{ё"), L"@AZ[`AZ{Ё");
    EXPECT_TRUE(equalsNoCase(L"Лист_A1", L"лист_a1"));
    EXPECT_GT(compareNoCase(L"a_b", L"A[B"), 0) << "folded to capitals, '_' comes after '['";
}

} // namespace

#include "win/base.h"
#include "win/crt.h"

namespace {

TEST(CodePages, SizesQueriedThenConvertedWithTheTerminatorWhenAskedFor) {
    const wchar_t* wide = L"\u0416a";
    // A null buffer with size 0 asks only for the needed size; length -1 makes the count include
    // the terminator.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(bytes, 4); // two bytes, one byte, terminator
    char narrow[8];
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, narrow, 8, nullptr, nullptr), 4);
    EXPECT_STREQ(narrow, "\xd0\x96"
                         "a");
    // A buffer of 2 cannot hold the 4 bytes, so the call returns 0 and reports
    // ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, narrow, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    wchar_t back[8];
    // Three wide characters come back: two letters and the terminator.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, narrow, -1, back, 8), 3);
    EXPECT_STREQ(back, wide);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, narrow, -1, back, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // A size without a buffer is refused, not written through.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, narrow, -1, nullptr, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 8, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

} // namespace

namespace {

TEST(Strings, CompareWithAndWithoutCase) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int noCase;  // lstrcmpiW
        int ordinal; // CompareStringOrdinal, case kept
    };
    // In the first case, index 4 holds 'l' (0x6C) against 'L' (0x4C), so the ordinal comparison
    // that keeps case finds the first string greater.
    const Case cases[] = {
        {L"MDIClient", L"MDICLIENT", 0, CSTR_GREATER_THAN},
        {L"abc", L"abcd", -1, CSTR_LESS_THAN},
        {L"b", L"A", 1, CSTR_GREATER_THAN},
        // Folding goes to upper case: "_" sorts after the letters.
        {L"_", L"a", 1, CSTR_LESS_THAN},
        {L"", L"", 0, CSTR_EQUAL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lstrcmpiW(c.a, c.b), c.noCase) << c.a << " " << c.b;
        EXPECT_EQ(CompareStringOrdinal(c.a, -1, c.b, -1, FALSE), c.ordinal) << c.a << " " << c.b;
        // Written as CSTR_EQUAL plus the sign from lstrcmpiW, so -1, 0 and 1 must land on
        // CSTR_LESS_THAN, CSTR_EQUAL and CSTR_GREATER_THAN.
        EXPECT_EQ(CompareStringOrdinal(c.a, -1, c.b, -1, TRUE), CSTR_EQUAL + c.noCase) << c.a << " " << c.b;
    }
    // Null sorts before the empty string, and two nulls compare equal.
    EXPECT_LT(lstrcmpiW(nullptr, L""), 0);
    EXPECT_EQ(lstrcmpiW(nullptr, nullptr), 0);
    // A length of 2 takes only "GS" from "GS3D", which matches "gs" once case is ignored.
    EXPECT_EQ(CompareStringOrdinal(L"GS3D", 2, L"gs", -1, TRUE), CSTR_EQUAL);
    // A null string with a positive length is refused: the result is 0, which is not one of the
    // CSTR values.
    EXPECT_EQ(CompareStringOrdinal(nullptr, 1, L"a", -1, TRUE), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// Leading white space is skipped and one sign is taken, then digits until the first non-digit; no
// digits gives 0, and overflow clamps to INT_MAX or INT_MIN.
TEST(Strings, WholeNumbersAreReadFromTheStartOfTheText) {
    const std::pair<const wchar_t*, int> cases[] = {
        {L"5", 5},
        {L"  \t-42 seconds", -42},
        {L"+7#8", 7},
        {L"", 0},
        {L"five", 0},
        {L"- 3", 0},
        {L"2147483647", INT_MAX},
        {L"2147483648", INT_MAX},
        {L"99999999999999999999999", INT_MAX},
        {L"-2147483648", INT_MIN},
        {L"-99999999999999999999999", INT_MIN},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(_wtoi(text), value) << text;
    EXPECT_EQ(_wtoi(nullptr), 0);
}

} // namespace
