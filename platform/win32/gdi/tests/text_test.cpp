// Text on real pixels: DrawTextW's formatting against the ink it leaves, measuring against
// drawing, Cyrillic, mnemonic underlines, the fallback family, the system's fonts and the
// edges (empty and very long texts, bad arguments).
#include "ink.h"

#include "pal/gdi.h"
#include "pal/test/snapshot.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Long enough to wrap in a 110-pixel-wide rectangle and to be shortened by every ellipsis style
// below; it is also the run drawn first and again in the redrawing test.
const wchar_t* const kSentence = L"The quick brown fox jumps over the lazy dog near the river bank";
// Backslash-separated, so DT_PATH_ELLIPSIS has folders it can drop; it also serves as a long text
// measured between drawings.
const wchar_t* const kPath = L"C:\\Program Files\\Dravik\\Templates\\Sheets\\A3 landscape.dwt";

// Every installed scalable family, once, by its Western name.
std::vector<std::wstring> installedFamilies(HDC dc) {
    std::vector<std::wstring> families;
    // Keeps only TrueType entries in ANSI_CHARSET: the enumeration offers a family once per
    // character set, so filtering on one set yields each family once. Returning 1 lets the
    // enumeration go on.
    auto collect = [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM p) -> int {
        auto& out = *reinterpret_cast<std::vector<std::wstring>*>(p);
        if (type == TRUETYPE_FONTTYPE && lf->lfCharSet == ANSI_CHARSET)
            out.emplace_back(lf->lfFaceName);
        return 1;
    };
    LOGFONTW all{};
    // DEFAULT_CHARSET with an empty face name asks for every family in every set.
    all.lfCharSet = DEFAULT_CHARSET;
    // The vector's address travels through the LPARAM and is cast back inside the callback.
    EnumFontFamiliesExW(dc, &all, collect, LPARAM(&families), 0);
    return families;
}

// Picks the alignment assertion a case makes after the containment checks that all cases share.
enum class Check { Left, Center, Right, Top, VCenter, Bottom };

struct FitCase {
    const char* name;
    const wchar_t* text;
    UINT format;
    // Canvas pixels, given as left, top, right, bottom; every rectangle lies within the 220 by 120
    // canvas.
    RECT rect;
    Check check;
};

TEST(DrawText, TheInkStaysInsideTheRectangleAndFollowsTheAlignment) {
    const FitCase cases[] = {
        {"left", L"Status", DT_LEFT | DT_SINGLELINE, {10, 10, 200, 30}, Check::Left},
        {"centre", L"Status", DT_CENTER | DT_SINGLELINE, {10, 10, 200, 30}, Check::Center},
        {"right", L"Status", DT_RIGHT | DT_SINGLELINE, {10, 10, 200, 30}, Check::Right},
        {"top", L"Status", DT_SINGLELINE, {10, 10, 200, 90}, Check::Top},
        {"vertical centre", L"Status", DT_SINGLELINE | DT_VCENTER, {10, 10, 200, 90}, Check::VCenter},
        {"bottom", L"Status", DT_SINGLELINE | DT_BOTTOM, {10, 10, 200, 90}, Check::Bottom},
        {"word break", kSentence, DT_WORDBREAK | DT_NOCLIP, {10, 10, 120, 110}, Check::Left},
        {"word break centred",
         kSentence,
         DT_WORDBREAK | DT_CENTER | DT_NOCLIP,
         {10, 10, 120, 110},
         Check::Center},
        {"word break right",
         kSentence,
         DT_WORDBREAK | DT_RIGHT | DT_NOCLIP,
         {10, 10, 120, 110},
         Check::Right},
        {"end ellipsis",
         kSentence,
         DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP,
         {10, 10, 100, 30},
         Check::Left},
        {"end ellipsis right",
         kSentence,
         DT_SINGLELINE | DT_END_ELLIPSIS | DT_RIGHT | DT_NOCLIP,
         {10, 10, 100, 30},
         Check::Right},
        {"end ellipsis on the last wrapped line",
         L"Short words then Supercalifragilisticexpialidocious",
         DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOCLIP,
         {10, 10, 70, 80},
         Check::Left},
        {"path ellipsis",
         kPath,
         DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_NOCLIP,
         {10, 10, 190, 30},
         Check::Left},
        {"word ellipsis",
         kSentence,
         DT_SINGLELINE | DT_WORD_ELLIPSIS | DT_NOCLIP,
         {10, 10, 150, 30},
         Check::Left},
        {"cyrillic ellipsis",
         L"Дополнительные параметры чертежа",
         DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP,
         {10, 10, 110, 30},
         Check::Left},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh canvas for each case, so ink left by one case never counts in the next.
        TextCanvas canvas(220, 120);
        // A copy is passed, so c.rect stays untouched as the reference for every check below.
        RECT r = c.rect;
        // A count of -1 makes DrawTextW take the length from the terminating null; the return
        // value is the height of the drawn text.
        const int height = DrawTextW(canvas.dc, c.text, -1, &r, c.format);
        EXPECT_GT(height, 0);
        const Ink ink = inkOf(canvas);
        ASSERT_FALSE(ink.empty());
        EXPECT_TRUE(inside(ink.bounds, withBearings(c.rect)))
            << ink.bounds.left << "," << ink.bounds.top << " " << ink.bounds.right << ","
            << ink.bounds.bottom;
        // What DT_CALCRECT measures for the same format fits as well.
        RECT measured = c.rect;
        DrawTextW(canvas.dc, c.text, -1, &measured, c.format | DT_CALCRECT);
        // Only the breaking or shortening formats promise to stay within the width; a plain single
        // line reports its natural width, which may pass the right edge.
        if (c.format & (DT_WORDBREAK | DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) {
            EXPECT_LE(measured.right, c.rect.right);
        }
        const TEXTMETRICW tm = canvas.metrics();
        switch (c.check) {
        case Check::Left:
            // Two pixels of slack allow for a glyph's side bearing; Check::Right allows the same
            // slack on the right.
            EXPECT_LE(ink.bounds.left, c.rect.left + 2);
            break;
        case Check::Right:
            EXPECT_GE(ink.bounds.right, c.rect.right - 2);
            break;
        case Check::Center:
            // Centred means equal margins: the gap left of the ink and the gap right of it may
            // differ by at most 3 pixels, which covers odd leftover widths and bearings.
            EXPECT_NEAR(ink.bounds.left - c.rect.left, c.rect.right - ink.bounds.right, 3);
            break;
        case Check::Top:
            // Ink starts below the cell top by the internal leading, so a top-aligned line's first
            // inked row may sit that far down.
            EXPECT_LE(ink.bounds.top, c.rect.top + tm.tmInternalLeading + 2);
            break;
        case Check::VCenter:
            // With DT_VCENTER the height runs from the rectangle's top to the bottom of the
            // centred line. For the 80-pixel rectangle and a 15-pixel cell, the line starts (80 -
            // 15) / 2 = 32 down, so the height is 32 + 15 = 47 = (80 + 15) / 2.
            EXPECT_NEAR(height, (c.rect.bottom - c.rect.top + tm.tmHeight) / 2, 1);
            // The midpoints of the ink and the rectangle agree within 3 pixels; for the rectangle
            // the midpoint row is (10 + 90) / 2 = 50.
            EXPECT_NEAR((ink.bounds.top + ink.bounds.bottom) / 2, (c.rect.top + c.rect.bottom) / 2, 3);
            break;
        case Check::Bottom:
            // A bottom-aligned line ends at the rectangle's bottom, so the height from the top is
            // the whole rectangle, 80 here.
            EXPECT_EQ(height, c.rect.bottom - c.rect.top);
            // The baseline sits tmDescent above the bottom. The letters of "Status" reach the
            // baseline, so the ink must get at least that low, less one pixel of slack.
            EXPECT_GE(ink.bounds.bottom, c.rect.bottom - tm.tmDescent - 1);
            break;
        }
    }
}

TEST(DrawText, WrappedTextShortensOnlyItsEnd) {
    TextCanvas canvas(10, 10);
    // The canvas is tiny because this test only measures and draws nothing.
    const LONG word = canvas.width(L"Supercalifragilisticexpialidocious");
    // A zero-height rectangle 70 pixels wide; DT_CALCRECT fills in its bottom and right.
    RECT middle{0, 0, 70, 0};
    DrawTextW(canvas.dc, L"Supercalifragilisticexpialidocious end", -1, &middle,
              DT_WORDBREAK | DT_END_ELLIPSIS | DT_CALCRECT);
    // The long word comes first and is not on the last line, so it is not shortened: the measured
    // width is its full width, and cutting it is left to the clip.
    EXPECT_EQ(middle.right, word) << "a long word before the end is left to the clip";
    RECT last{0, 0, 70, 0};
    DrawTextW(canvas.dc, L"end Supercalifragilisticexpialidocious", -1, &last,
              DT_WORDBREAK | DT_END_ELLIPSIS | DT_CALCRECT);
    // Here the long word comes last, so the end ellipsis shortens it to fit within 70 pixels.
    EXPECT_LE(last.right, 70);
}

// As an edit control wraps: a word too wide for its line goes on on the next from where the line
// is full, and only whole lines are shown, the last of them ending in the ellipsis asked for.
TEST(DrawText, AsAnEditControlAWordWiderThanTheLineGoesOnOnTheNext) {
    const wchar_t* const word = L"Supercalifragilisticexpialidocious";
    TextCanvas canvas(200, 120);
    // The height of one line, used to size the rectangle below in whole lines.
    const LONG line = canvas.metrics().tmHeight;
    RECT calc{10, 10, 80, 10};
    // DT_EDITCONTROL breaks a word wider than the line where the line fills, instead of letting
    // the word run past the edge.
    DrawTextW(canvas.dc, word, -1, &calc, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT);
    EXPECT_LE(calc.right, 80);
    // At 70 pixels the word needs at least three lines, so the measured height is at least three
    // line heights.
    EXPECT_GE(calc.bottom - calc.top, 3 * line) << "the word goes on over further lines";

    // Room for two lines and a half.
    const auto drawn = [&](UINT ellipsis) {
        TextCanvas twoLines(200, 120);
        // The bottom sits at two and a half lines. With a 15-pixel line it is 10 + 30 + 7 = 47,
        // which would cut a third line halfway through.
        RECT r{10, 10, 80, 10 + 2 * line + line / 2};
        // DT_NOCLIP lets a partial third line, if one were drawn, show below the rectangle instead
        // of being clipped away.
        DrawTextW(twoLines.dc, word, -1, &r, DT_WORDBREAK | DT_EDITCONTROL | DT_NOCLIP | ellipsis);
        return inkOf(twoLines);
    };
    // The same drawing is made with and without DT_END_ELLIPSIS, and the two are compared below.
    const Ink plain = drawn(0), ended = drawn(DT_END_ELLIPSIS);
    for (const Ink& ink : {plain, ended}) {
        // The ink passes the first line's bottom, so a second line was drawn.
        EXPECT_GT(ink.bounds.bottom, 10 + line) << "two lines shown";
        // The ink stops by the second line's bottom, with one pixel of slack: the third line, only
        // half inside the rectangle, is left out altogether.
        EXPECT_LE(ink.bounds.bottom, 10 + 2 * line + 1) << "and not the third in part";
        EXPECT_LE(ink.bounds.right, 80 + 2);
    }
    // Only the counts of inked pixels are compared; the ellipsis replaces the second line's tail,
    // so the count changes.
    EXPECT_NE(plain.pixels, ended.pixels) << "the second line ends in the ellipsis";
}

TEST(DrawText, WithoutNoClipNothingLeavesTheRectangle) {
    TextCanvas canvas(220, 60);
    // The rectangle is twelve pixels high, while the wrapped sentence needs several lines;
    // whatever does not fit must be cut.
    RECT r{10, 10, 60, 22};
    // Without DT_NOCLIP, drawing is clipped to the rectangle.
    DrawTextW(canvas.dc, kSentence, -1, &r, DT_WORDBREAK);
    EXPECT_TRUE(inside(inkOf(canvas).bounds, RECT{10, 10, 60, 22})) << "clipped exactly";
}

TEST(DrawText, CalcRectAgreesWithWhatIsDrawn) {
    struct Case {
        const char* name;
        const wchar_t* text;
        UINT format;
        LONG width; // of the rectangle given to DT_CALCRECT
    };
    // Two cases give a rectangle narrower than the text: a single line in 20 pixels, and a word
    // wider than its 40-pixel rectangle. In both, the measured rectangle must grow to the text
    // rather than keep the given width.
    const Case cases[] = {
        {"one line", L"Layer properties", DT_SINGLELINE, 300},
        {"one line wider than the rectangle", L"Layer properties", DT_SINGLELINE, 20},
        {"line breaks", L"First line\nSecond, longer line\r\nThird", 0, 300},
        {"wrapped", kSentence, DT_WORDBREAK, 120},
        {"wrapped, a word wider than the rectangle", L"Tiny Extraordinarily tiny", DT_WORDBREAK, 40},
        {"prefix", L"Save &As...", DT_SINGLELINE, 300},
        {"cyrillic wrapped", L"Изм. Лист N докум. Подп. Дата", DT_WORDBREAK, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextCanvas canvas(320, 160);
        // The rectangle starts with zero height at top 10 and the case's width. DT_CALCRECT sets
        // its bottom to the text's height and its right edge to the text's width.
        RECT calc{10, 10, 10 + c.width, 10};
        const int height = DrawTextW(canvas.dc, c.text, -1, &calc, c.format | DT_CALCRECT);
        // The returned height and the height written into the rectangle agree.
        EXPECT_EQ(height, calc.bottom - calc.top);
        EXPECT_TRUE(inkOf(canvas).empty()) << "DT_CALCRECT draws nothing";
        RECT draw = calc;
        // The text is drawn into the measured rectangle with DT_NOCLIP, so any text that outgrew
        // the measurement would show outside it.
        DrawTextW(canvas.dc, c.text, -1, &draw, c.format | DT_NOCLIP);
        const Ink ink = inkOf(canvas);
        EXPECT_TRUE(inside(ink.bounds, withBearings(calc))) << ink.bounds.right << " " << calc.right;
        // The ink reaches within 4 pixels of the measured right edge, so DT_CALCRECT reported no
        // extra width.
        EXPECT_GE(ink.bounds.right, calc.right - 4) << "the rectangle is no wider than the text";
        // The ink reaches into the last line's band, one line height above the measured bottom, so
        // no line was left undrawn.
        EXPECT_GT(ink.bounds.bottom, calc.bottom - canvas.metrics().tmHeight) << "the last line is drawn";
    }
}

TEST(Text, CyrillicRendersAndMeasuresTheSameEveryTime) {
    const std::wstring caption = L"Изм. Лист N докум. Подп. Дата";
    TextCanvas canvas(260, 30);
    const LONG width = canvas.width(caption.c_str());
    // Spaces are added until they are as wide as the caption, so the blank run covers at least the
    // span the caption will take.
    std::wstring spaces;
    while (canvas.width(spaces.c_str()) < width)
        spaces += L' ';
    // The blank run must leave no ink before the caption is drawn over the same span.
    TextOutW(canvas.dc, 5, 5, spaces.c_str(), int(spaces.size()));
    EXPECT_TRUE(inkOf(canvas).empty());
    TextOutW(canvas.dc, 5, 5, caption.c_str(), int(caption.size()));
    const Ink ink = inkOf(canvas);
    // More than 200 inked pixels show that the Cyrillic glyphs themselves were drawn.
    EXPECT_GT(ink.pixels, 200);
    // The ink ends within one pixel past the measured width, so measuring and drawing agree.
    EXPECT_LE(ink.bounds.right, 5 + width + 1);

    // Another font object, another DC: the same figure, and the one this family gives
    // wherever it is installed.
    TextCanvas again(10, 10);
    EXPECT_EQ(again.width(caption.c_str()), width);
    // Exact figures pin the width and cell height of the canvas's default font.
    EXPECT_EQ(width, 215);
    EXPECT_EQ(again.metrics().tmHeight, 15);

    pal::test::keepSnapshot(pal::gdi::surfaceOf(canvas.dc), "cyrillic");
}

// A font keeps the runs it drew laid out. A run drawn again, after others were drawn and measured
// with the font (more than it keeps among them), gives the pixels a new font object of the same
// kind draws, with its underline or strike-out.
TEST(Text, ARunDrawnAgainLooksAsAFreshFontDrawsIt) {
    struct Kind {
        const char* name;
        BYTE underline, strikeOut;
    };
    std::vector<std::vector<COLORREF>> looks;
    // The plain, underlined and struck-out kinds are tested in turn; each records how the sentence
    // first looked.
    for (const Kind kind : {Kind{"plain", 0, 0}, Kind{"underlined", 1, 0}, Kind{"struck out", 0, 1}}) {
        SCOPED_TRACE(kind.name);
        LOGFONTW lf{};
        // The negative value asks for a 15-pixel character height.
        lf.lfHeight = -15;
        lf.lfUnderline = kind.underline;
        lf.lfStrikeOut = kind.strikeOut;
        // At most LF_FACESIZE - 1 characters are copied, and lf was zeroed, so the name stays
        // null-terminated.
        std::wcsncpy(lf.lfFaceName, L"Tahoma", LF_FACESIZE - 1);
        const auto drawWith = [&](HFONT font, const wchar_t* text) {
            // Each drawing gets a new canvas, so each result holds the pixels of that one run
            // alone.
            auto canvas = std::make_unique<Canvas>(320, 24);
            // The previous font is put back before returning, so no DC holds the font when it is
            // deleted later.
            HGDIOBJ previous = SelectObject(canvas->dc, font);
            SetBkMode(canvas->dc, TRANSPARENT);
            TextOutW(canvas->dc, 4, 3, text, int(std::wcslen(text)));
            SelectObject(canvas->dc, previous);
            return canvas->pixels();
        };
        // This one font object draws every run below, and first holds its first drawing of the
        // sentence.
        HFONT kept = CreateFontIndirectW(&lf);
        const std::vector<COLORREF> first = drawWith(kept, kSentence);
        SIZE size{};
        // Six hundred distinct runs, "Run 0" to "Run 599", are drawn with the same font between
        // the first drawing of the sentence and the next.
        for (int i = 0; i < 600; ++i) {
            const std::wstring other = L"Run " + std::to_wstring(i);
            drawWith(kept, other.c_str());
        }
        {
            // The font is also used for measuring through another DC between the drawings.
            Canvas measuring(4, 4);
            HGDIOBJ previous = SelectObject(measuring.dc, kept);
            GetTextExtentPoint32W(measuring.dc, kPath, int(std::wcslen(kPath)), &size);
            SelectObject(measuring.dc, previous);
        }
        // After all those runs, the sentence must draw to the very pixels it first did.
        EXPECT_EQ(drawWith(kept, kSentence), first);
        // Drawing the same run twice in a row gives the same pixels.
        EXPECT_EQ(drawWith(kept, L"Run 599"), drawWith(kept, L"Run 599"));

        // A new font object made from the same LOGFONTW draws the sentence as the first one did,
        // underline or strike-out included.
        HFONT fresh = CreateFontIndirectW(&lf);
        EXPECT_EQ(drawWith(fresh, kSentence), first);
        DeleteObject(fresh);
        DeleteObject(kept);
        looks.push_back(first);
    }
    // The lines are drawn: each kind looks apart from the others.
    EXPECT_NE(looks[0], looks[1]);
    EXPECT_NE(looks[0], looks[2]);
    EXPECT_NE(looks[1], looks[2]);
}

TEST(DrawText, TheMnemonicIsUnderlinedUnderItsLetter) {
    struct Case {
        const wchar_t* text;
        const wchar_t* shown;
        int letter; // index in the shown text
    };
    // In "A&&B &C" the doubled ampersand shows as one, so the shown text is "A&B C" and C sits at
    // index 4.
    const Case cases[] = {
        {L"&File", L"File", 0},    {L"F&ile", L"File", 1},     {L"Sa&ve as", L"Save as", 2},
        {L"A&&B &C", L"A&B C", 4}, {L"&Отмена", L"Отмена", 0},
    };
    for (const auto& c : cases) {
        // The length of the raw text labels the case in failure messages.
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text).size()));
        TextCanvas canvas(120, 30);
        RECT r{10, 5, 110, 25};
        DrawTextW(canvas.dc, c.text, -1, &r, DT_SINGLELINE);
        const TEXTMETRICW tm = canvas.metrics();
        // One row below the baseline, which lies tmAscent below the rectangle's top at 5; the
        // underline is looked for there.
        const int row = 5 + tm.tmAscent + 1;
        // The letter spans from the width of the shown text before it to the width that includes
        // it. For "F&ile" that is from 10 + width("F") to 10 + width("Fi").
        const LONG from = 10 + canvas.width(c.shown, c.letter);
        const LONG to = 10 + canvas.width(c.shown, c.letter + 1);
        // Only that single row is examined, with white taken as the background.
        const Ink line = inkOf(canvas, RGB(255, 255, 255), RECT{0, row, 120, row + 1});
        EXPECT_EQ(line.bounds.left, from);
        EXPECT_EQ(line.bounds.right, to);
        // The inked pixels in the row number exactly the letter's width, so the underline has no
        // gaps and bounds.right lies one past its last pixel.
        EXPECT_EQ(line.pixels, to - from) << "one unbroken line";

        TextCanvas plain(120, 30);
        RECT p{10, 5, 110, 25};
        // DT_HIDEPREFIX still removes the ampersand but draws no underline, so the same row holds
        // no ink.
        DrawTextW(plain.dc, c.text, -1, &p, DT_SINGLELINE | DT_HIDEPREFIX);
        EXPECT_TRUE(inkOf(plain, RGB(255, 255, 255), RECT{0, row, 120, row + 1}).empty());
    }
}

TEST(DrawText, NoPrefixShowsTheAmpersand) {
    TextCanvas canvas(10, 10);
    RECT a{0, 0, 0, 0}, b{0, 0, 0, 0};
    // An empty rectangle at the origin; DT_CALCRECT with DT_SINGLELINE sets its right edge to the
    // text's width.
    DrawTextW(canvas.dc, L"A&B", -1, &a, DT_CALCRECT | DT_SINGLELINE);
    DrawTextW(canvas.dc, L"A&B", -1, &b, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // Without DT_NOPREFIX the ampersand is consumed as a prefix and takes no width.
    EXPECT_EQ(a.right, canvas.width(L"AB"));
    EXPECT_EQ(b.right, canvas.width(L"A&B"));
}

TEST(Font, AFaceNotInstalledFallsBackToTheFixedFamilyAtTheRequestedHeight) {
    struct Case {
        const wchar_t* face;
        LONG height;
    };
    // Positive heights ask for a cell height and negative ones for a character height. An unknown
    // face and an empty face are asked for alongside named faces.
    const Case cases[] = {
        {L"Tahoma", -13}, {L"Tahoma", 20}, {L"No Such Face", -30}, {L"", 16}, {L"Segoe UI", -12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        TextCanvas asked(10, 10, c.face, c.height);
        TextCanvas fallback(10, 10, pal::gdi::fallbackFamily, c.height);
        const TEXTMETRICW tm = asked.metrics();
        // A positive height is the cell height, tmHeight. A negative one is the cell less the
        // internal leading, so -13 means tmHeight - tmInternalLeading = 13.
        if (c.height > 0)
            EXPECT_EQ(tm.tmHeight, c.height);
        else
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height);
        wchar_t face[LF_FACESIZE];
        // This is the face the DC actually draws with, which is the fallback family in every case
        // here.
        GetTextFaceW(asked.dc, LF_FACESIZE, face);
        EXPECT_EQ(std::wstring(face), pal::gdi::fallbackFamily);
        // The font gives the same width and cell height as a font asked for directly by the
        // fallback family's name.
        EXPECT_EQ(asked.width(L"Percentage 42%"), fallback.width(L"Percentage 42%"));
        EXPECT_EQ(tm.tmHeight, fallback.metrics().tmHeight);

        LOGFONTW back{};
        // GetObjectW returns the number of bytes it copied, and a full LOGFONTW is expected.
        ASSERT_EQ(GetObjectW(asked.font, sizeof back, &back), int(sizeof back));
        EXPECT_EQ(std::wstring(back.lfFaceName), c.face) << "the font keeps the face it was asked for";
    }
}

TEST(Font, HeavierAndLargerFontsMeasureWider) {
    TextCanvas normal(10, 10, L"Tahoma", -13);
    TextCanvas large(10, 10, L"Tahoma", -26);
    HFONT bold = makeFont(L"Tahoma", -13, FW_BOLD);
    Canvas c(10, 10);
    HGDIOBJ old = SelectObject(c.dc, bold);
    SIZE b{};
    // The count is 7, the length of "Drawing".
    GetTextExtentPoint32W(c.dc, L"Drawing", 7, &b);
    // The bold font is deselected before DeleteObject, so it is not selected when deleted.
    SelectObject(c.dc, old);
    DeleteObject(bold);
    EXPECT_GT(b.cx, normal.width(L"Drawing"));
    // Twice the height gives about twice the width; 3 pixels of slack allow for per-glyph
    // rounding.
    EXPECT_NEAR(large.width(L"Drawing"), 2 * normal.width(L"Drawing"), 3);
}

// The text engine prepared on another thread (as a program's start does) while this one measures:
// every font measures the same during the preparing and after it, its own fonts among them.
TEST(Text, TextMeasuredWhileTheEngineIsPreparedMeasuresAsAfterIt) {
    const struct {
        const wchar_t* face;
        int height, weight;
        const wchar_t* text;
    } cases[] = {{L"", -12, FW_NORMAL, L"Home"},
                 {L"", -12, FW_BOLD, L"\u0416 Insert"},
                 {L"Tahoma", -15, FW_NORMAL, kPath},
                 {L"DejaVu Sans Mono", -11, FW_NORMAL, kSentence},
                 {L"", 16, FW_BOLD, L"File"}};
    // One DC is shared: each measurement selects a new font, restores the previous one and deletes
    // the new font.
    Canvas c(10, 10);
    const auto measure = [&](const auto& one) {
        HFONT font = makeFont(one.face, one.height, one.weight);
        HGDIOBJ old = SelectObject(c.dc, font);
        SIZE size{};
        GetTextExtentPoint32W(c.dc, one.text, static_cast<int>(std::wcslen(one.text)), &size);
        SelectObject(c.dc, old);
        DeleteObject(font);
        return size;
    };
    std::vector<SIZE> during;
    // prepareText runs on its own thread while this thread measures every case.
    std::thread preparing([] { pal::gdi::prepareText(); });
    for (const auto& one : cases)
        during.push_back(measure(one));
    // The thread is joined before the second round of measurements, so those see the engine fully
    // prepared.
    preparing.join();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const SIZE after = measure(cases[i]);
        EXPECT_EQ(during[i].cx, after.cx) << i;
        EXPECT_EQ(during[i].cy, after.cy) << i;
        // A zero width on both sides would pass the equality checks, so a positive width is
        // required as well.
        EXPECT_GT(after.cx, 0) << i;
    }
}

TEST(Text, EmptyAndVeryLongTextsDrawWithoutHarm) {
    TextCanvas canvas(200, 60);
    // A zero-length run is accepted and draws nothing.
    EXPECT_TRUE(TextOutW(canvas.dc, 0, 0, L"", 0));
    RECT r{0, 0, 200, 60};
    // An empty DrawTextW still reports the height of one line.
    EXPECT_EQ(DrawTextW(canvas.dc, L"", 0, &r, DT_SINGLELINE), canvas.metrics().tmHeight);
    EXPECT_TRUE(inkOf(canvas).empty());

    std::wstring longText;
    // Latin and Cyrillic words alternate until the text has at least 100000 characters; it is then
    // cut to exactly that many.
    for (int i = 0; longText.size() < 100000; ++i)
        longText += i % 2 ? L"Чертёж " : L"drawing ";
    longText.resize(100000);
    const int n = int(longText.size());
    SIZE size{};
    ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc, longText.c_str(), n, &size));
    // The width averages more than 4 pixels a character across the 100000 characters.
    EXPECT_GT(size.cx, 400000);
    // The run starts 1000 pixels left of the canvas, so most of it lies outside.
    EXPECT_TRUE(TextOutW(canvas.dc, -1000, 5, longText.c_str(), n));
    // With a null advance array the font's own advances apply, and the output is clipped to r.
    EXPECT_TRUE(ExtTextOutW(canvas.dc, 0, 20, ETO_CLIPPED, &r, longText.c_str(), UINT(n), nullptr));
    // The canvas is cleared to white so that only the ellipsis drawing below leaves ink.
    canvas.fill(RGB(255, 255, 255));
    RECT ellipsis{10, 10, 190, 30};
    EXPECT_GT(
        DrawTextW(canvas.dc, longText.c_str(), n, &ellipsis, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP), 0);
    // Shortened to one line with an ellipsis, the whole text stays within the rectangle.
    EXPECT_TRUE(inside(inkOf(canvas).bounds, withBearings(ellipsis)));
    RECT wrapped{0, 0, 200, 60};
    // Wrapped into 200-pixel lines, the text measures more than 10000 pixels high.
    EXPECT_GT(DrawTextW(canvas.dc, longText.c_str(), n, &wrapped, DT_WORDBREAK | DT_CALCRECT), 10000);
    const std::wstring giant(100000, L'W');
    ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc, giant.c_str(), 100000, &size));
    // 100000 wide letters add up to more than 100000 pixels, a total the width arithmetic must
    // carry.
    EXPECT_GT(size.cx, 100000) << "no overflow on the way";
}

TEST(Text, ExtentExPointCountsWhatFitsAndTheAdvanceAfterEachCharacter) {
    TextCanvas canvas(10, 10);
    const wchar_t* text = L"Hello, Мир";
    const int n = int(std::wcslen(text));
    std::vector<INT> after(size_t(n), 0);
    SIZE size{};
    INT fit = -1;
    // The maximum extent is exactly the width of "Hello", so fit must be 5, the first five
    // characters; after receives the width of each prefix.
    ASSERT_TRUE(GetTextExtentExPointW(canvas.dc, text, n, canvas.width(L"Hello"), &fit, after.data(), &size));
    EXPECT_EQ(fit, 5);
    // size covers the whole text, not only the part that fits.
    EXPECT_EQ(size.cx, canvas.width(text));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(after[size_t(i)], canvas.width(text, i + 1)) << i;
}

TEST(Text, BadArgumentsAreRefused) {
    TextCanvas canvas(10, 10);
    SIZE s{};
    RECT r{0, 0, 10, 10};
    // A null string with a nonzero count is refused.
    EXPECT_FALSE(TextOutW(canvas.dc, 0, 0, nullptr, 3));
    // Unlike DrawTextW, these calls treat a count of -1 as bad rather than as null-terminated.
    EXPECT_FALSE(TextOutW(canvas.dc, 0, 0, L"abc", -1));
    EXPECT_FALSE(GetTextExtentPoint32W(canvas.dc, L"abc", -1, &s));
    EXPECT_FALSE(GetTextExtentPoint32W(nullptr, L"abc", 3, &s));
    EXPECT_EQ(DrawTextW(canvas.dc, nullptr, 4, &r, 0), 0);
    EXPECT_EQ(DrawTextW(canvas.dc, L"abc", 3, nullptr, 0), 0);
    // A made-up handle value that names no DC.
    EXPECT_EQ(DrawTextW(reinterpret_cast<HDC>(0x1234), L"abc", 3, &r, 0), 0);
    EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);

    // Heights no font has are held to the largest the layer draws.
    for (const LONG height : {LONG(INT_MIN), LONG(INT_MAX)}) {
        // The most extreme heights, negative and positive, still give a font.
        HFONT huge = makeFont(L"Tahoma", height);
        ASSERT_NE(huge, nullptr);
        HGDIOBJ old = SelectObject(canvas.dc, huge);
        EXPECT_TRUE(TextOutW(canvas.dc, 0, 0, L"Ж", 1));
        TEXTMETRICW tm{};
        GetTextMetricsW(canvas.dc, &tm);
        // The font draws and reports a cell height of more than 10000 pixels instead of being
        // refused.
        EXPECT_GT(tm.tmHeight, 10000);
        SelectObject(canvas.dc, old);
        DeleteObject(huge);
    }
}

TEST(Text, ExtTextOutFillsAndClipsToItsRectangle) {
    TextCanvas canvas(100, 30);
    // ETO_OPAQUE fills the rectangle with the background colour, yellow here.
    SetBkColor(canvas.dc, RGB(255, 255, 0));
    RECT r{10, 5, 40, 25};
    ExtTextOutW(canvas.dc, 12, 7, ETO_OPAQUE | ETO_CLIPPED, &r, L"Clipped text", 12, nullptr);
    // These are the rectangle's top-left and bottom-right pixels; right and bottom are exclusive,
    // so 39,24 is the last pixel inside.
    EXPECT_EQ(GetPixel(canvas.dc, 10, 5), RGB(255, 255, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 39, 24), RGB(255, 255, 0));
    // ETO_CLIPPED keeps "Clipped text", wider than the 30-pixel rectangle, inside it.
    EXPECT_TRUE(inside(inkOf(canvas).bounds, r));
    // Counted against yellow, more than 20 of the text's pixels lie over the fill.
    EXPECT_GT(inkOf(canvas, RGB(255, 255, 0), r).pixels, 20) << "text over the fill";
}

TEST(Text, AdvancesGivenForEachCharacterPlaceThem) {
    TextCanvas canvas(100, 20);
    // Each character advances 30 pixels from the previous one, whatever its own width.
    const INT dx[] = {30, 30, 30};
    // Starting at x = 5, the three letters begin at 5, 35 and 65.
    ExtTextOutW(canvas.dc, 5, 2, 0, nullptr, L"III", 3, dx);
    for (const int x : {5, 35, 65})
        EXPECT_FALSE(inkOf(canvas, RGB(255, 255, 255), RECT{x, 0, x + 10, 20}).empty()) << x;
    // Between the first letter, narrower than 10 pixels, and the second there is only background.
    EXPECT_TRUE(inkOf(canvas, RGB(255, 255, 255), RECT{15, 0, 35, 20}).empty());
}

TEST(Text, AlignmentMovesTheReferencePoint) {
    struct Case {
        UINT align;
        LONG left; // where the text starts relative to x
        LONG top;  // where the cell starts relative to y
    };
    TextCanvas probe(10, 10);
    // Measured once on a probe canvas, since each case's canvas has the same default font.
    const LONG w = probe.width(L"Mark");
    const TEXTMETRICW tm = probe.metrics();
    // TA_CENTER puts the text's middle at x, so it starts half its width to the left. TA_BOTTOM
    // puts the cell's bottom at y, and TA_BASELINE puts the baseline there, which is tmAscent
    // below the cell top.
    const Case cases[] = {
        {TA_LEFT | TA_TOP, 0, 0},
        {TA_RIGHT | TA_TOP, -w, 0},
        {TA_CENTER | TA_TOP, -w / 2, 0},
        {TA_LEFT | TA_BOTTOM, 0, -tm.tmHeight},
        {TA_LEFT | TA_BASELINE, 0, -tm.tmAscent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        TextCanvas canvas(120, 60);
        // An opaque blue background fills the whole cell, so the ink bounds are the cell's rather
        // than only the glyphs'.
        SetBkMode(canvas.dc, OPAQUE);
        SetBkColor(canvas.dc, RGB(0, 0, 255));
        SetTextAlign(canvas.dc, c.align);
        // The reference point is the middle of the 120 by 60 canvas, so every alignment stays on
        // the canvas.
        TextOutW(canvas.dc, 60, 30, L"Mark", 4);
        const Ink ink = inkOf(canvas);
        EXPECT_EQ(ink.bounds.left, 60 + c.left);
        EXPECT_EQ(ink.bounds.top, 30 + c.top);
        EXPECT_EQ(ink.bounds.bottom - ink.bounds.top, tm.tmHeight) << "the opaque cell";
    }
}

TEST(Text, UpdateCpAdvancesTheCurrentPosition) {
    TextCanvas canvas(100, 20);
    // TA_UPDATECP ignores the x and y that TextOutW is given and draws at the current position.
    SetTextAlign(canvas.dc, TA_UPDATECP);
    MoveToEx(canvas.dc, 5, 2, nullptr);
    // The text is drawn at 5,2 even though 0,0 is passed.
    TextOutW(canvas.dc, 0, 0, L"ab", 2);
    POINT p{};
    GetCurrentPositionEx(canvas.dc, &p);
    // The current position has moved on by the text's width.
    EXPECT_EQ(p.x, 5 + canvas.width(L"ab"));
}

TEST(SystemFonts, NonClientMetricsAndTheStockFonts) {
    NONCLIENTMETRICSW m{};
    m.cbSize = sizeof m;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0));
    EXPECT_EQ(std::wstring(m.lfMessageFont.lfFaceName), pal::gdi::fallbackFamily);
    // The status font gives a negative height, which is a character height.
    EXPECT_LT(m.lfStatusFont.lfHeight, 0);
    // A size one int short of the full structure is accepted, both as cbSize and as the size
    // argument.
    m.cbSize = sizeof m - sizeof(int);
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, m.cbSize, &m, 0));
    // A size of twelve bytes is refused.
    m.cbSize = 12;
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, 12, &m, 0));

    // A LOGFONTW taken from the metrics makes a usable font.
    HFONT menu = CreateFontIndirectW(&m.lfMenuFont);
    EXPECT_NE(menu, nullptr);
    DeleteObject(menu);

    LOGFONTW gui{};
    ASSERT_EQ(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui), int(sizeof gui));
    // A character height of 11 pixels.
    EXPECT_EQ(gui.lfHeight, -11);
    EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_GUI_FONT)), OBJ_FONT);
    // DeleteObject reports success on a stock object, yet the object is still a font afterwards.
    EXPECT_TRUE(DeleteObject(GetStockObject(DEFAULT_GUI_FONT))) << "stock objects stay";
    EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_GUI_FONT)), OBJ_FONT);

    Canvas c(4, 4);
    // A new DC starts with the SYSTEM_FONT stock object selected.
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_FONT), GetStockObject(SYSTEM_FONT)) << "a new DC's font";
}

TEST(SystemFonts, FamiliesAreEnumeratedOncePerCharacterSet) {
    Canvas c(4, 4);
    struct Seen {
        // The face and character set of each callback, in the order given.
        std::vector<std::pair<std::wstring, BYTE>> fonts;
    } seen;
    auto collect = [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM p) -> int {
        // Every entry offered must be TrueType.
        EXPECT_EQ(type, TRUETYPE_FONTTYPE);
        reinterpret_cast<Seen*>(p)->fonts.emplace_back(lf->lfFaceName, lf->lfCharSet);
        return 1;
    };
    LOGFONTW all{};
    all.lfCharSet = DEFAULT_CHARSET;
    // The enumeration returns the callback's last return value, which is 1 when it runs to the
    // end.
    EXPECT_EQ(EnumFontFamiliesExW(c.dc, &all, collect, LPARAM(&seen), 0), 1);
    auto count = [&](const std::wstring& face, BYTE set) {
        // Counts how often a face appears in a given character set.
        return std::count(seen.fonts.begin(), seen.fonts.end(), std::make_pair(face, set));
    };
    // DejaVu Sans is offered in both sets, exactly once in each.
    EXPECT_EQ(count(L"DejaVu Sans", ANSI_CHARSET), 1);
    EXPECT_EQ(count(L"DejaVu Sans", RUSSIAN_CHARSET), 1);

    seen.fonts.clear();
    LOGFONTW one{};
    // A named face in one set lists that face in that set alone.
    one.lfCharSet = RUSSIAN_CHARSET;
    std::wcscpy(one.lfFaceName, L"DejaVu Sans Mono");
    EnumFontFamiliesExW(c.dc, &one, collect, LPARAM(&seen), 0);
    ASSERT_EQ(seen.fonts.size(), 1u);
    EXPECT_EQ(seen.fonts[0], std::make_pair(std::wstring(L"DejaVu Sans Mono"), RUSSIAN_CHARSET));

    auto stop = [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM) -> int { return 0; };
    // A callback that returns 0 stops the enumeration, which then returns 0.
    EXPECT_EQ(EnumFontFamiliesExW(c.dc, &all, stop, 0, 0), 0);
}

// Every family installed on this machine, in each character set offered: what the enumeration
// hands out is what a font made from its face, set and the enumeration's 12-pixel height
// measures, field by field.
TEST(SystemFonts, EachEnumeratedFamilyCarriesTheMetricsOfTheFontItNames) {
    Canvas c(4, 4);
    struct Listed {
        LOGFONTW log;
        TEXTMETRICW metrics;
    };
    std::vector<Listed> listed;
    auto collect = [](const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD type, LPARAM p) -> int {
        // Only TrueType entries are kept, together with the metrics offered for each.
        if (type == TRUETYPE_FONTTYPE)
            reinterpret_cast<std::vector<Listed>*>(p)->push_back({*lf, *tm});
        return 1;
    };
    LOGFONTW all{};
    all.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(c.dc, &all, collect, LPARAM(&listed), 0);
    ASSERT_FALSE(listed.empty());
    size_t cyrillic = 0;
    for (const Listed& l : listed) {
        SCOPED_TRACE(testing::Message()
                     << std::string(l.log.lfFaceName, l.log.lfFaceName + wcslen(l.log.lfFaceName)) << " set "
                     << int(l.log.lfCharSet));
        cyrillic += l.log.lfCharSet == RUSSIAN_CHARSET;
        LOGFONTW asked = l.log;
        // The same face and set are asked for at the 12-pixel character height the enumeration's
        // metrics describe.
        asked.lfHeight = -12;
        HFONT font = CreateFontIndirectW(&asked);
        HGDIOBJ old = SelectObject(c.dc, font);
        TEXTMETRICW made{};
        ASSERT_TRUE(GetTextMetricsW(c.dc, &made));
        SelectObject(c.dc, old);
        DeleteObject(font);
        EXPECT_EQ(l.metrics.tmHeight, made.tmHeight);
        EXPECT_EQ(l.metrics.tmAscent, made.tmAscent);
        EXPECT_EQ(l.metrics.tmDescent, made.tmDescent);
        EXPECT_EQ(l.metrics.tmInternalLeading, made.tmInternalLeading);
        EXPECT_EQ(l.metrics.tmAveCharWidth, made.tmAveCharWidth);
        EXPECT_EQ(l.metrics.tmMaxCharWidth, made.tmMaxCharWidth);
        EXPECT_EQ(l.metrics.tmWeight, made.tmWeight);
        EXPECT_EQ(l.metrics.tmPitchAndFamily, made.tmPitchAndFamily);
        EXPECT_EQ(l.metrics.tmCharSet, made.tmCharSet);
        // The metrics name the set the entry was offered in.
        EXPECT_EQ(l.metrics.tmCharSet, l.log.lfCharSet);
    }
    // At least one entry is in RUSSIAN_CHARSET.
    EXPECT_GT(cyrillic, 0u) << "the machine's fonts offer a second set, so one font serves two";
}

// The ascent and descent a font is given, for every installed family in each weight and slant,
// are Pango's own figures for the same face: read at the largest height a font takes, so that a
// ratio off by the least would round to another pixel.
TEST(SystemFonts, EveryFamilysAscentAndDescentAreThoseOfItsPangoMetrics) {
    Canvas c(4, 4);
    std::vector<std::wstring> families = installedFamilies(c.dc);
    ASSERT_FALSE(families.empty());

    // A Pango font map on cairo's FreeType backend supplies the reference figures.
    PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    PangoContext* context = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    // Gray antialiasing, slight hinting with hinted metrics and 96 dpi are the settings the
    // comparison is made under.
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context, 96);

    // At 16384 pixels, a ratio off by 1/16384 moves the result by a pixel; a ratio of 0.75, for
    // example, gives exactly 12288.
    constexpr LONG kHeight = 16384;
    int compared = 0;
    // The FW_ weights share the 100 to 900 scale with PangoWeight, so a plain cast converts them.
    const struct {
        LONG weight;
        bool italic;
    } styles[] = {{FW_NORMAL, false}, {FW_BOLD, false},       {FW_NORMAL, true},
                  {FW_BOLD, true},    {FW_EXTRALIGHT, false}, {FW_SEMIBOLD, true}};
    for (const std::wstring& family : families) {
        const std::string name(family.begin(), family.end());
        for (const auto& style : styles) {
            SCOPED_TRACE(testing::Message()
                         << name << " weight " << style.weight << " italic " << style.italic);
            PangoFontDescription* d = pango_font_description_new();
            pango_font_description_set_family(d, name.c_str());
            pango_font_description_set_weight(d, static_cast<PangoWeight>(style.weight));
            pango_font_description_set_style(d, style.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
            // The size is 1000 pixels in Pango units, so dividing by PANGO_SCALE and then by 1000
            // gives the ascent per pixel of size.
            pango_font_description_set_absolute_size(d, 1000.0 * PANGO_SCALE);
            PangoFont* font = pango_font_map_load_font(map, context, d);
            pango_font_description_free(d);
            ASSERT_NE(font, nullptr);
            // A generic name ("Sans") resolves to a face of another name: only a family that names
            // its face is compared.
            PangoFontDescription* loaded = pango_font_describe(font);
            const bool named =
                g_ascii_strcasecmp(pango_font_description_get_family(loaded), name.c_str()) == 0;
            pango_font_description_free(loaded);
            if (!named) {
                // The font that was not used is released before the style is skipped.
                g_object_unref(font);
                continue;
            }
            ++compared;
            PangoFontMetrics* m = pango_font_get_metrics(font, nullptr);
            const double ascent = pango_font_metrics_get_ascent(m) / double(PANGO_SCALE) / 1000;
            const double descent = pango_font_metrics_get_descent(m) / double(PANGO_SCALE) / 1000;
            pango_font_metrics_unref(m);
            g_object_unref(font);

            LOGFONTW asked{};
            // A negative height asks for the em height, matching the size that Pango's ratio is
            // taken per.
            asked.lfHeight = -kHeight;
            asked.lfWeight = style.weight;
            asked.lfItalic = style.italic;
            std::wcsncpy(asked.lfFaceName, family.c_str(), LF_FACESIZE - 1);
            HFONT made = CreateFontIndirectW(&asked);
            HGDIOBJ old = SelectObject(c.dc, made);
            TEXTMETRICW tm{};
            ASSERT_TRUE(GetTextMetricsW(c.dc, &tm));
            SelectObject(c.dc, old);
            DeleteObject(made);
            // The ratio scaled to 16384 and rounded to the nearest integer must equal the GDI
            // figure exactly.
            EXPECT_EQ(tm.tmAscent, std::lround(ascent * kHeight));
            EXPECT_EQ(tm.tmDescent, std::lround(descent * kHeight));
        }
    }
    g_object_unref(context);
    g_object_unref(map);
    // At least one family was compared, so skipping every family cannot pass.
    EXPECT_GT(compared, 0);
}

} // namespace

// Text measured and drawn leaves fontconfig's current configuration the platform's own, made from
// memory: no configuration file of the system or of the user was read for it.
TEST(SystemFonts, TextLeavesTheProcessOnThePlatformsFontConfigurationWithoutReadingAnyFile) {
    Canvas c(64, 16);
    SIZE size{};
    // Measuring first brings up the text engine before fontconfig is inspected.
    ASSERT_TRUE(GetTextExtentPoint32W(c.dc, L"Ready", 5, &size));
    EXPECT_GT(size.cx, 0);
    FcConfig* current = FcConfigGetCurrent();
    ASSERT_NE(current, nullptr);
    // The configuration lists the files it loaded, and that list must be empty.
    FcStrList* files = FcConfigGetConfigFiles(current);
    std::vector<std::string> read;
    while (FcChar8* file = FcStrListNext(files))
        read.emplace_back(reinterpret_cast<const char*>(file));
    FcStrListDone(files);
    // On failure, the first file read is printed.
    EXPECT_TRUE(read.empty()) << read.front();
    // The configuration holds the installed fonts the platform answers with.
    EXPECT_TRUE(FcConfigGetFonts(current, FcSetSystem) != nullptr);
}

// A font's average and widest character widths are those of "x", and of the wider of "W" and "Ш",
// laid out as any text is: for every installed family in each weight and slant, at sizes from
// small to large, a family lacking a character measuring it with the font that stands in. The
// widths of a size come from its family's face at another size, scaled: cell heights (positive)
// give character heights of a fraction of a pixel, and the enumeration's 12 pixels are among them.
TEST(SystemFonts, EveryFamilysCharacterWidthsAreThoseOfItsLaidOutText) {
    Canvas c(4, 4);
    std::vector<std::wstring> families = installedFamilies(c.dc);
    ASSERT_FALSE(families.empty());
    // The unknown name is measured with the fallback family.
    families.push_back(L"No Such Family"); // drawn with the fallback family
    const struct {
        LONG weight;
        bool italic;
    } styles[] = {{FW_NORMAL, false}, {FW_BOLD, false},       {FW_NORMAL, true},
                  {FW_BOLD, true},    {FW_EXTRALIGHT, false}, {FW_SEMIBOLD, true}};
    // Measures only the first character, with whatever font is selected in c.dc.
    auto width = [&](const wchar_t* text) {
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32W(c.dc, text, 1, &size));
        return size.cx;
    };
    // Each family and style is tried at cell heights (positive) and character heights (negative),
    // -12 among them.
    for (const std::wstring& family : families)
        for (const auto& style : styles)
            for (const LONG height : {-7L, 9L, -11L, -12L, -13L, 15L, -20L, 37L, -96L, 150L}) {
                SCOPED_TRACE(testing::Message()
                             << std::string(family.begin(), family.end()) << " weight " << style.weight
                             << " italic " << style.italic << " height " << height);
                LOGFONTW asked{};
                asked.lfHeight = height;
                asked.lfWeight = style.weight;
                asked.lfItalic = style.italic;
                std::wcsncpy(asked.lfFaceName, family.c_str(), LF_FACESIZE - 1);
                HFONT made = CreateFontIndirectW(&asked);
                HGDIOBJ old = SelectObject(c.dc, made);
                TEXTMETRICW tm{};
                ASSERT_TRUE(GetTextMetricsW(c.dc, &tm));
                // The average width must equal the width of "x" at every size.
                EXPECT_EQ(tm.tmAveCharWidth, width(L"x"));
                EXPECT_EQ(tm.tmMaxCharWidth, std::max(width(L"W"), width(L"\u0428")));
                // The previous font is restored before the made one is deleted.
                SelectObject(c.dc, old);
                DeleteObject(made);
            }
}
