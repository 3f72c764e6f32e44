// What the kernel gives the numeric edits: the test for a plain number, written values and
// defaults, font sizes, value lists, angles, and a variable made from a typed text.
#include "DravikKernel/DVDocument.h"
#include "DravikKernel/NumericEdit.h"
#include "DravikKernel/Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// IsNumericEx accepts surrounding spaces, a sign, a comma or a point as the decimal mark, a bare
// leading or trailing mark, and an exponent even when it overflows, as 1e999 does. It refuses
// names, nan and inf, expressions, hex, a doubled sign, two marks and two numbers separated by a
// space.
TEST(NumericEdit, APlainNumberIsNumericANameOrExpressionIsNot) {
    struct Case {
        const wchar_t* text;
        bool numeric;
    };
    const Case cases[] = {
        {L"12", true},     {L" -1,5 ", true}, {L"+.5", true},   {L"2.", true},   {L"1e999", true},
        {L"3E-2", true},   {L"", false},      {L"   ", false},  {L"-", false},   {L"1,5,2", false},
        {L"1.5.2", false}, {L"1e", false},    {L"nan", false},  {L"inf", false}, {L"width", false},
        {L"2*3", false},   {L"--1", false},   {L"0x10", false}, {L"1 2", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsNumericEx(c.text), c.numeric) << std::wstring(c.text).size();
    // A null pointer is answered false rather than read.
    EXPECT_FALSE(IsNumericEx(nullptr));
    EXPECT_TRUE(IsNumericEx(std::wstring(10000, L'7').c_str()));
}

// With precision 0, FloatFormat writes up to ten decimals (1/3 gives 0.3333333333) and uses
// exponent form for 1e20. A non-zero precision rounds to that step (1234.5678 at 0.1 gives 1234.6)
// and drops trailing zeros, so 2 at 0.01 is "2" and -0.001 comes out as a plain "0" with no minus
// sign.
TEST(NumericEdit, ValuesAreWrittenToThePrecisionAndDefaultsSayDefault) {
    struct Case {
        double value;
        double precision;
        const wchar_t* text;
    };
    const Case cases[] = {
        {12.5, 0, L"12.5"}, {1.0 / 3, 0, L"0.3333333333"}, {1.0 / 3, 0.01, L"0.33"},
        {2.0, 0.01, L"2"},  {-0.001, 0.01, L"0"},          {1234.5678, 0.1, L"1234.6"},
        {7, 1, L"7"},       {1e20, 0, L"1e+20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDockFormEdit::FloatFormat(c.value, c.precision, nullptr), c.text) << c.value;
    // The sentinel g_fDefaultCtrlValue gives the bare word; any other default is shown in brackets
    // after it.
    EXPECT_EQ(GetDefaultEditString(g_fDefaultCtrlValue), L"Default");
    EXPECT_EQ(GetDefaultEditString(3.5), L"Default (3.5)");
    EXPECT_EQ(FONT_STYLE::GetSizeFromPage(Dravik::PageStatus{}, 8), GetSettings().page.fontHeight);
}

TEST(NumericEdit, FontSizesStepToTheNextStandardSize) {
    struct Case {
        double size;
        int steps;
        double up;
        double down;
    };
    const Case cases[] = {
        {3.5, 1, 5, 2.5}, {4, 1, 5, 3.5}, {1.8, 1, 2.5, 1.8}, {20, 1, 20, 14},
        {30, 1, 30, 20},  {1, 1, 1.8, 1}, {3.5, 2, 7, 1.8},   {3.5, 99, 20, 1.8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FontSizeManager::GetIncreasedSize(c.size, c.steps), c.up) << c.size << " " << c.steps;
        EXPECT_EQ(FontSizeManager::GetReducedSize(c.size, c.steps), c.down) << c.size << " " << c.steps;
    }
}

// Degrees, minutes and seconds, split by spaces or by the degree, minute and second signs, come
// back as decimal degrees in text form: 30 + 15/60 + 36/3600 = 30.26. A leading minus covers the
// whole angle, 60 minutes is out of range, and a comma is refused here although IsNumericEx
// accepts it.
TEST(NumericEdit, AnglesInDegreesMinutesAndSeconds) {
    struct Case {
        const wchar_t* text;
        const wchar_t* degrees; // null: not an angle
    };
    const Case cases[] = {
        {L"30 15 36", L"30.26"}, {L"30\u00B015'36\"", L"30.26"},
        {L"-10 30", L"-10.5"},   {L"45", L"45"},
        {L"10 60", nullptr},     {L"abc", nullptr},
        {L"", nullptr},          {L"1 2 3 4", nullptr},
        {L"1,5", nullptr},
    };
    for (const Case& c : cases) {
        const auto angle = CDVBasicEdit::GetAngleInfo(c.text);
        if (c.degrees == nullptr)
            EXPECT_FALSE(angle.has_value()) << std::wstring(c.text).size();
        else
            EXPECT_EQ(angle.value_or(L"none"), c.degrees);
    }
}

// Lists are keyed by an ordered pair of ids, so the reversed pair finds nothing. The list under
// 1016, 1023 starts at the smallest standard size and is as long as FontSizeManager's list.
// Setting a list under a new pair makes it found, and setting an empty list removes it.
TEST(NumericEdit, ValueListsByTheirPairOfIds) {
    auto& settings = Dravik::ControlSettings::EditSettingsManager::Settings();
    const auto* sizes = settings.GetEditSettigns(1016, 1023, -1, false);
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(sizes->GetMenuItems().front(), L"1.8");
    EXPECT_EQ(sizes->GetMenuItems().size(), FontSizeManager::GetStandardSizes().size());
    EXPECT_EQ(settings.GetEditSettigns(1023, 1016, -1, false), nullptr);
    settings.SetEditSettings(5, 6, {L"a", L"b"});
    EXPECT_EQ(settings.GetEditSettigns(5, 6, -1, false)->GetMenuItems().size(), 2u);
    settings.SetEditSettings(5, 6, {});
    EXPECT_EQ(settings.GetEditSettigns(5, 6, -1, false), nullptr);
}

// A typed text that is not a number: a name gives or makes a variable, an expression makes one
// without a name, and what is neither is refused; evaluating alone makes nothing.
TEST(NumericEdit, ATypedTextGivesOrMakesARealVariable) {
    // The document starts with two variables, width at index 0 with value 40 and the text variable
    // title, so the counts below start at 2.
    Dravik::DVDocument document;
    document.create_real_var(L"width", -1, L"40", 0);
    document.create_text_var(L"title", -1, L"\"A\"", 0, 0);
    struct Case {
        const wchar_t* text;
        int flags;
        int result;
        int index;
        double value;
        size_t variables;
    };
    // Index and value are in/out. A known real name returns 1 with its index and value. A new name
    // makes a variable holding the passed 7, and an expression makes an unnamed one holding its
    // result, 40/4 = 10. kEvaluateOnly reports the next index, 2, without adding anything.
    // Repeating a name or expression finds the variable already made. Refusals return 0 and leave
    // -1 and 7 in place.
    const Case cases[] = {
        {L"width", 0, 1, 0, 40, 2},
        {L"depth", Dravik::DVDocument::kEvaluateOnly, 1, 2, 7, 2},
        {L"width/4", Dravik::DVDocument::kEvaluateOnly, 1, 2, 10, 2},
        {L"depth", 0, 1, 2, 7, 3},
        {L"depth", 0, 1, 2, 7, 3},
        {L"width/4", 0, 1, 3, 10, 4},
        {L"width/4", 0, 1, 3, 10, 4},
        {L"title", 0, 0, -1, 7, 4},
        {L"nan", 0, 0, -1, 7, 4},
        {L"Infinity", 0, 0, -1, 7, 4},
        {L"--", 0, 0, -1, 7, 4},
        {L"width/0", 0, 0, -1, 7, 4},
        {L"1e999*2", 0, 0, -1, 7, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::wcslen(c.text)));
        // Both outputs are reset before each call, so -1 and 7 afterwards mean the call left them
        // untouched.
        int index = -1;
        double value = 7;
        EXPECT_EQ(document.create_real_var(c.text, index, value, c.flags), c.result);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(document.GetVariables().size(), c.variables);
    }
    // Variable 2 reports its name; variable 3, made from an expression, reports the expression.
    EXPECT_EQ(FORMULA::GetNameOrExpression(document.GetVariables()[2]), L"depth");
    EXPECT_EQ(FORMULA::GetNameOrExpression(document.GetVariables()[3]), L"width/4");
    // A name too long for a variable, and an overflowing value, are refused.
    int index = -1;
    double value = 1;
    EXPECT_EQ(document.create_real_var(std::wstring(256, L'a'), index, value, 0), 0);
    value = INFINITY;
    EXPECT_EQ(document.create_real_var(L"fresh", index, value, 0), 0);
    EXPECT_EQ(document.GetVariables().size(), 4u);
    // The undo mode is 0 outside a block and 1 inside the one opened here.
    EXPECT_EQ(document.GetUndoMode(), 0);
    document.start_undo_block(L"block");
    EXPECT_EQ(document.GetUndoMode(), 1);
    document.end_undo_block();
}

} // namespace
