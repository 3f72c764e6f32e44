// The controls' visual style: which classes open one, when styled drawing is off, and how the
// check box of the button class looks in each of its states.
#include "win/controls.h"
#include "win/controls/uxtheme.h"
#include "win/gdi.h"

#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

namespace {

class Theme : public pal::test::SandboxTest {
protected:
    // All three app properties are put back, so a test that cleared some of them does not leave
    // styled drawing switched off for the tests that follow.
    void TearDown() override {
        SetThemeAppProperties(STAP_ALLOW_NONCLIENT | STAP_ALLOW_CONTROLS | STAP_ALLOW_WEBCONTENT);
        SandboxTest::TearDown();
    }
};

// A 16 x 16 memory canvas on magenta, as a program draws an image list's picture.
struct Canvas {
    // Members are initialised in declaration order: the DC, then the 32-bit bitmap, then old from
    // selecting the bitmap in. The constructor body fills all 16 by 16 pixels with magenta, so any
    // pixel a draw leaves alone reads as magenta.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(16, 16, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    Canvas() {
        RECT all{0, 0, 16, 16};
        const HBRUSH ground = CreateSolidBrush(RGB(255, 0, 255));
        FillRect(dc, &all, ground);
        DeleteObject(ground);
    }
    ~Canvas() {
        // The original bitmap is selected back before the deletes, because GDI does not delete a
        // bitmap that is still selected into a DC.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

TEST_F(Theme, OnlyTheButtonClassOpensAStyleAndOnlyWhileControlsMayBeStyled) {
    struct Case {
        const wchar_t* classes;
        DWORD properties;
        bool opens;
    };
    // The class string may list several names separated by semicolons, and it opens a theme if any
    // of them is Button, in any letter case. An empty or null list opens nothing.
    // STAP_ALLOW_CONTROLS must be among the properties, or even BUTTON fails.
    const Case cases[] = {
        {L"BUTTON", STAP_ALLOW_CONTROLS, true},
        {L"Button", STAP_ALLOW_CONTROLS | STAP_ALLOW_NONCLIENT, true},
        {L"Explorer::TreeView; Button", STAP_ALLOW_CONTROLS, true},
        {L"TREEVIEW", STAP_ALLOW_CONTROLS, false},
        {L"", STAP_ALLOW_CONTROLS, false},
        {nullptr, STAP_ALLOW_CONTROLS, false},
        {L"BUTTON", STAP_ALLOW_NONCLIENT, false},
        {L"BUTTON", 0, false},
    };
    for (const Case& c : cases) {
        SetThemeAppProperties(c.properties);
        EXPECT_EQ(GetThemeAppProperties(), c.properties);
        // IsAppThemed follows the STAP_ALLOW_CONTROLS bit alone, so STAP_ALLOW_NONCLIENT on its
        // own reports no theme.
        EXPECT_EQ(IsAppThemed() != FALSE, (c.properties & STAP_ALLOW_CONTROLS) != 0);
        const HTHEME theme = OpenThemeData(nullptr, c.classes);
        EXPECT_EQ(theme != nullptr, c.opens) << (c.classes ? c.classes : L"(none)") << " " << c.properties;
        // Only a handle that opened is closed; closing null answers E_HANDLE, as the last test
        // shows.
        if (theme != nullptr) {
            EXPECT_EQ(CloseThemeData(theme), S_OK);
        }
    }
}

TEST_F(Theme, TheCheckBoxIsAFlatFramedBoxWithItsMarkInTheAccentColour) {
    const HTHEME theme = OpenThemeData(nullptr, L"BUTTON");
    ASSERT_NE(theme, nullptr);
    constexpr COLORREF magenta = RGB(255, 0, 255), white = RGB(255, 255, 255), ink = RGB(51, 51, 51),
                       accent = RGB(0, 95, 184), grey = RGB(160, 160, 160);
    struct Case {
        int state;
        COLORREF frame;  // the glyph's outer ring
        COLORREF inside; // just inside the frame
        COLORREF mark;   // the tick's or the square's colour; the inside's when there is none
    };
    // The rectangle the profiles page gives, (-1, -1) to (15, 15): the 13-pixel glyph lands at
    // (0, 0); outside it the magenta stays.
    const Case cases[] = {
        {CBS_UNCHECKEDNORMAL, ink, white, white},
        {CBS_CHECKEDNORMAL, ink, white, accent},
        {CBS_MIXEDNORMAL, ink, white, accent},
        {CBS_MIXEDDISABLED, grey, RGB(242, 242, 242), grey},
        {CBS_UNCHECKEDDISABLED, grey, RGB(242, 242, 242), RGB(242, 242, 242)},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        const RECT r{-1, -1, 15, 15};
        ASSERT_EQ(DrawThemeBackground(theme, canvas.dc, BP_CHECKBOX, c.state, &r, nullptr), S_OK);
        // The frame is checked at both corners of the 13-pixel glyph, (0, 0) and (12, 12), and the
        // inside at (1, 1). In the unchecked states the mark colour equals the inside colour, so
        // the count then checks that the inside is filled.
        EXPECT_EQ(GetPixel(canvas.dc, 0, 0), c.frame) << c.state;
        EXPECT_EQ(GetPixel(canvas.dc, 12, 12), c.frame) << c.state;
        EXPECT_EQ(GetPixel(canvas.dc, 1, 1), c.inside) << c.state;
        int marked = 0;
        // The scan covers the 9 by 9 inside of the box, rows and columns 2 to 10, and needs more
        // than 8 pixels in the mark colour.
        for (int y = 2; y < 11; ++y)
            for (int x = 2; x < 11; ++x)
                marked += GetPixel(canvas.dc, x, y) == c.mark;
        EXPECT_GT(marked, 8) << c.state;
        // (13, 13) lies just past the glyph and (15, 0) in the far corner, so both must keep the
        // magenta ground.
        EXPECT_EQ(GetPixel(canvas.dc, 13, 13), magenta) << c.state;
        EXPECT_EQ(GetPixel(canvas.dc, 15, 0), magenta) << c.state;
    }
    // The mixed mark is a square; the tick leaves the box's upper-left quarter clear.
    Canvas mixed, ticked;
    const RECT r{-1, -1, 15, 15};
    DrawThemeBackground(theme, mixed.dc, BP_CHECKBOX, CBS_MIXEDNORMAL, &r, nullptr);
    DrawThemeBackground(theme, ticked.dc, BP_CHECKBOX, CBS_CHECKEDNORMAL, &r, nullptr);
    // (4, 4) is in the box's upper-left quarter: the mixed square covers it, while the tick leaves
    // it white.
    EXPECT_EQ(GetPixel(mixed.dc, 4, 4), accent);
    EXPECT_EQ(GetPixel(ticked.dc, 4, 4), white);
    // A clip keeps the drawing inside it.
    Canvas clipped;
    // The clip covers columns 0 to 5. The frame corner at (0, 0) is drawn, while (12, 12), outside
    // the clip, keeps its magenta.
    const RECT left{0, 0, 6, 16};
    DrawThemeBackground(theme, clipped.dc, BP_CHECKBOX, CBS_MIXEDNORMAL, &r, &left);
    EXPECT_EQ(GetPixel(clipped.dc, 0, 0), ink);
    EXPECT_EQ(GetPixel(clipped.dc, 12, 12), magenta);
    CloseThemeData(theme);
}

TEST_F(Theme, DrawingRefusesWhatTheStyleDoesNotKnow) {
    const HTHEME theme = OpenThemeData(nullptr, L"BUTTON");
    ASSERT_NE(theme, nullptr);
    Canvas canvas;
    const RECT r{0, 0, 16, 16};
    struct Case {
        HTHEME theme;
        HDC dc;
        int part;
        int state;
        const RECT* rect;
        HRESULT result;
    };
    // Each case breaks one argument. A null theme gives E_HANDLE. A null DC, a part other than the
    // check box, state 0, a state past CBS_MIXEDDISABLED and a null rectangle each give
    // E_INVALIDARG.
    const Case cases[] = {
        {nullptr, canvas.dc, BP_CHECKBOX, CBS_MIXEDNORMAL, &r, E_HANDLE},
        {theme, nullptr, BP_CHECKBOX, CBS_MIXEDNORMAL, &r, E_INVALIDARG},
        {theme, canvas.dc, BP_PUSHBUTTON, 1, &r, E_INVALIDARG},
        {theme, canvas.dc, BP_CHECKBOX, 0, &r, E_INVALIDARG},
        {theme, canvas.dc, BP_CHECKBOX, CBS_MIXEDDISABLED + 1, &r, E_INVALIDARG},
        {theme, canvas.dc, BP_CHECKBOX, CBS_MIXEDNORMAL, nullptr, E_INVALIDARG},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawThemeBackground(c.theme, c.dc, c.part, c.state, c.rect, nullptr), c.result);
    // All the cases failed, so the canvas must still be the magenta it was filled with.
    EXPECT_EQ(GetPixel(canvas.dc, 6, 6), RGB(255, 0, 255)) << "nothing drawn";
    // Closing a null handle fails too, and the real handle is closed after it.
    EXPECT_EQ(CloseThemeData(nullptr), E_HANDLE);
    CloseThemeData(theme);
}

} // namespace
