// The class library's fonts, bitmaps, image lists and text members of CDC over a memory DC.
#include "afx/waitcursor.h"
#include "afxwin.h"
#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Each test runs inside the sandbox that the base fixture sets up; the wait-cursor tests read its
// `journal` of cursor shapes.
class GdiText : public pal::test::SandboxTest {};

// A memory DC over a white bitmap, as a program builds one.
struct MemoryDC {
    CDC dc;
    CBitmap bitmap;
    // Holds the bitmap the DC had before, so the destructor can select it back before `bitmap` and
    // `dc` are destroyed.
    CBitmap* old = nullptr;
    MemoryDC(int w, int h) {
        dc.CreateCompatibleDC(nullptr);
        // One plane at 32 bits with no initial bits; FillSolidRect then makes every pixel white,
        // so inked() counts only what later drawing changed.
        bitmap.CreateBitmap(w, h, 1, 32, nullptr);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
    }
    ~MemoryDC() { dc.SelectObject(old); }
    // Counts the non-white pixels in the top-left w by h area with one GetPixel per pixel; a 200
    // by 40 area examines 8000 pixels. The caller must not pass sizes larger than the bitmap.
    int inked(int w, int h) const {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                n += dc.GetPixel(x, y) != RGB(255, 255, 255);
        return n;
    }
};

TEST_F(GdiText, APointFontTakesItsPixelHeightFromTheDc) {
    MemoryDC m(4, 4);
    struct Case {
        int tenths;
        LONG height;
    };
    // Each case pairs tenths of a point with the negative lfHeight the DC should produce. The
    // expected values equal points times 96 / 72, rounded: 80 gives 10.67, which rounds to 11, and
    // is stored as -11.
    for (const Case c : {Case{100, -13}, Case{80, -11}, Case{90, -12}, Case{120, -16}}) {
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(c.tenths, L"Tahoma", &m.dc));
        LOGFONTW lf{};
        font.GetLogFont(&lf);
        EXPECT_EQ(lf.lfHeight, c.height) << c.tenths;
        EXPECT_STREQ(lf.lfFaceName, L"Tahoma");
    }
}

TEST_F(GdiText, TextMembersDrawAndMeasureWithTheSelectedFont) {
    MemoryDC m(200, 40);
    CFont font;
    font.CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    CFont* previous = m.dc.SelectObject(&font);
    ASSERT_NE(previous, nullptr);
    // The first font selected into a fresh memory DC replaces the stock system font, and
    // SelectObject hands that font back.
    EXPECT_EQ(HFONT(*previous), GetStockObject(SYSTEM_FONT));
    // GetCurrentFont returns the CFont object that was selected, not a temporary wrapper for it.
    EXPECT_EQ(m.dc.GetCurrentFont(), &font);

    const CString text(L"Масштаб 1:100");
    const CSize extent = m.dc.GetTextExtent(text);
    SIZE direct{};
    // Measured again through the raw API so that the wrapper's width can be checked against it;
    // the height is checked against tmHeight instead.
    GetTextExtentPoint32W(m.dc, text, text.GetLength(), &direct);
    EXPECT_EQ(extent.cx, direct.cx);
    TEXTMETRICW tm{};
    ASSERT_TRUE(m.dc.GetTextMetrics(&tm));
    EXPECT_EQ(extent.cy, tm.tmHeight);
    CString face;
    EXPECT_GT(m.dc.GetTextFace(face), 0);
    // The face the DC reports is not the requested one: the test expects the font to be
    // substituted with another family.
    EXPECT_EQ(face, CString(L"DejaVu Sans"));

    // The transparent background leaves the white cells untouched, so inked() counts only glyph
    // pixels; more than 100 of the 8000 must change.
    m.dc.SetBkMode(TRANSPARENT);
    EXPECT_TRUE(m.dc.TextOut(2, 2, text));
    EXPECT_GT(m.inked(200, 40), 100);
    CRect r(0, 0, 0, 0);
    // With DT_CALCRECT, DrawText draws nothing, widens the empty rectangle to fit the text and
    // returns the line height.
    EXPECT_EQ(m.dc.DrawText(text, &r, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
    EXPECT_EQ(r.Width(), extent.cx);
    // The stock font goes back before `font` leaves scope, so the DC is never left holding a
    // destroyed font.
    m.dc.SelectObject(previous);
}

TEST_F(GdiText, AnImageListOwnedByItsObject) {
    MemoryDC m(8, 8);
    CBitmap strip;
    // With no bits, the 16 by 8 bitmap is all black and holds two 8 by 8 images side by side.
    strip.CreateBitmap(16, 8, 1, 32, nullptr); // black, two images
    BITMAP bm{};
    // GetBitmap returns the number of bytes it wrote into `bm`.
    EXPECT_EQ(strip.GetBitmap(&bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 16);
    {
        CImageList list;
        ASSERT_TRUE(list.Create(8, 8, ILC_COLOR32 | ILC_MASK, 2, 2));
        // Add returns the index of the first image it added. Magenta is the mask colour; since the
        // strip is black, no pixel becomes transparent, so image 1 draws black at (3,3).
        EXPECT_EQ(list.Add(&strip, RGB(255, 0, 255)), 0);
        EXPECT_EQ(list.GetImageCount(), 2);
        EXPECT_TRUE(list.Draw(&m.dc, 1, CPoint(0, 0), ILD_TRANSPARENT));
        EXPECT_EQ(m.dc.GetPixel(3, 3), RGB(0, 0, 0));
        // Image 0 comes back as an icon and is appended as a third image at index 2; the icon
        // handle is released after it is added.
        HICON icon = list.ExtractIcon(0);
        EXPECT_EQ(list.Add(icon), 2);
        DestroyIcon(icon);
        // The raw handle is kept so the test can show that DeleteImageList destroyed it:
        // afterwards the count through that handle is 0.
        HIMAGELIST handle = list;
        EXPECT_TRUE(list.DeleteImageList());
        EXPECT_EQ(ImageList_GetImageCount(handle), 0);
        // The same object can create a new list after deleting its first one.
        EXPECT_TRUE(list.Create(4, 4, ILC_COLOR32, 1, 1));
    } // the destructor destroys the second list
}

TEST_F(GdiText, TheWaitCursorIsTheDisplaysCursor) {
    CCmdTarget target;
    // BeginWaitCursor shows the system wait cursor and EndWaitCursor brings back the arrow; the
    // journal's last two "cursor" entries record that pair in order.
    target.BeginWaitCursor();
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
    target.EndWaitCursor();
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
    const auto shapes = journal("cursor");
    ASSERT_GE(shapes.size(), 2u);
    EXPECT_EQ(shapes[shapes.size() - 2].get("shape"), "wait");
    EXPECT_EQ(shapes.back().get("shape"), "arrow");
}

// The hourglass lasts as long as its scope, however the scope is left, and gives back the
// cursor it replaced: an outer wait keeps its hourglass when an inner one ends.
TEST_F(GdiText, AWaitCursorObjectShowsTheHourglassForItsScope) {
    // Cursors loaded with a null instance are shared system handles, so comparing them with
    // GetCursor compares identity.
    const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT), arrow = LoadCursorW(nullptr, IDC_ARROW),
                  beam = LoadCursorW(nullptr, IDC_IBEAM);
    struct Case {
        const char* what;
        HCURSOR before; // null: no cursor shown yet
        bool nested;
        bool thrown;
        HCURSOR after;
    };
    // The cursor each case starts with is in `before` and the one expected after the scope is in
    // `after`; when no cursor was shown before, the arrow is expected once the scope ends.
    const Case cases[] = {
        {"from the arrow", arrow, false, false, arrow},
        {"from another shape", beam, false, false, beam},
        {"with no cursor before", nullptr, false, false, arrow},
        {"left by an exception", beam, false, true, beam},
        {"inside another wait", arrow, true, false, arrow},
    };
    for (const Case& c : cases) {
        SetCursor(c.before);
        try {
            CWaitCursor outer;
            EXPECT_EQ(GetCursor(), wait) << c.what;
            if (c.nested) {
                { CWaitCursor inner; }
                EXPECT_EQ(GetCursor(), wait) << c.what << ": the outer wait goes on";
            }
            SetCursor(arrow); // a box puts up its own cursor
            // Restore puts the hourglass back after another window has changed the cursor.
            outer.Restore();
            EXPECT_EQ(GetCursor(), wait) << c.what;
            // Throwing leaves the scope by unwinding, so `outer` is destroyed before the catch.
            // The catch swallows the exception so the loop goes on to the next case.
            if (c.thrown)
                throw std::runtime_error("the step failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(GetCursor(), c.after) << c.what;
    }
}

} // namespace
