// A dialog holding every kind of control, drawn so that a person recognises each: checked boxes
// checked, the focus rectangle where the focus is, the selected combo item in its field.
#include "notifications.h"

#include "pal/test/snapshot.h"

#include <gtest/gtest.h>

namespace controlstest {
namespace {

// The ids count up from 200 in declaration order, so every control in kAll has its own id, apart
// from OK and Cancel, which keep IDOK and IDCANCEL. The test finds each control again with
// GetDlgItem by these ids.
enum : WORD {
    kShotLabel = 200,
    kShotEdit,
    kShotPassword,
    kShotNotes,
    kShotCheck,
    kShotThird,
    kShotGroup,
    kShotRadioA,
    kShotRadioB,
    kShotList,
    kShotCombo,
    kShotDrop,
    kShotScroll,
    kShotProgress,
    kShotCalendar,
    kShotLink,
    kShotEtched,
    kShotIcon,
    kShotIconButton,
    kShotOwnerDrawn
};

// Each entry gives the class, the text, the id, the style, then x, y, width and height, with an
// optional extended style last. The left column ends at x 137 minus a gap; the calendar, the link
// and the icon stand to its right; the etched line and the button row cross the full width.
const pal::win::DialogItem kAll[] = {
    {L"Static", L"&Title:", kShotLabel, SS_LEFT, 7, 9, 30, 8},
    {L"Edit", L"Чертёж 1", kShotEdit, WS_TABSTOP, 40, 7, 90, 12, WS_EX_CLIENTEDGE},
    {L"Edit", L"secret", kShotPassword, WS_TABSTOP | ES_PASSWORD, 40, 22, 90, 12, WS_EX_CLIENTEDGE},
    {L"Edit", L"Read-only notes\r\nsecond line", kShotNotes, ES_MULTILINE | ES_READONLY, 7, 38, 123, 22,
     WS_EX_CLIENTEDGE},
    {L"Button", L"&Checked box", kShotCheck, WS_TABSTOP | BS_AUTOCHECKBOX, 7, 64, 70, 10},
    {L"Button", L"Third state", kShotThird, WS_TABSTOP | BS_AUTO3STATE, 80, 64, 60, 10},
    {L"Button", L"Sheet", kShotGroup, BS_GROUPBOX, 7, 76, 123, 30},
    {L"Button", L"A&3", kShotRadioA, WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 14, 88, 40, 10},
    {L"Button", L"A&4", kShotRadioB, BS_AUTORADIOBUTTON, 60, 88, 40, 10},
    {L"ListBox", L"", kShotList, WS_GROUP | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 7, 110, 60, 40,
     WS_EX_CLIENTEDGE},
    {L"ComboBox", L"", kShotCombo, WS_TABSTOP | CBS_DROPDOWNLIST, 72, 110, 58, 60},
    {L"ComboBox", L"", kShotDrop, WS_TABSTOP | CBS_DROPDOWN, 72, 127, 58, 60},
    {L"ScrollBar", L"", kShotScroll, SBS_HORZ, 72, 143, 58, 9},
    {L"msctls_progress32", L"", kShotProgress, 0, 7, 155, 123, 9},
    {L"Static", L"", kShotEtched, SS_ETCHEDHORZ, 7, 168, 250, 1},
    {L"SysMonthCal32", L"", kShotCalendar, WS_TABSTOP, 137, 7, 120, 100},
    {L"SysLink", L"Help: <a href=\"http://www.example.org\">www.example.org</a>", kShotLink, WS_TABSTOP, 137,
     112, 120, 10},
    {L"Static", L"", kShotIcon, SS_ICON, 137, 128, 20, 20},
    {L"Button", L"", kShotIconButton, WS_TABSTOP | BS_PUSHBUTTON | BS_ICON, 7, 175, 20, 14},
    {L"Button", L"", kShotOwnerDrawn, WS_TABSTOP | BS_OWNERDRAW, 32, 175, 40, 14},
    {L"Button", L"OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 150, 175, 50, 14},
    {L"Button", L"Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 207, 175, 50, 14},
};
// At 264 by 196 the dialog holds the 250-wide etched line that starts at x 7 (ending at 257) and
// the button row that ends at 175 + 14 = 189. DS_SETFONT makes the dialog use the named font and
// point size given at the end.
const pal::win::DialogTemplate kDialog{900,
                                       L"Every control",
                                       WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                       0,
                                       0,
                                       264,
                                       196,
                                       kAll,
                                       std::size(kAll),
                                       L"MS Shell Dlg",
                                       8};

// The dialog draws its owner-drawn button in green.
INT_PTR drawingProc(HWND, UINT message, WPARAM, LPARAM lParam) {
    // Only WM_DRAWITEM is answered. Returning FALSE for any other message leaves it to the
    // dialog's default handling. Of the items in kAll only kShotOwnerDrawn has BS_OWNERDRAW, so
    // this fill reaches just that button.
    if (message != WM_DRAWITEM)
        return FALSE;
    const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // The brush is made and deleted within one draw, so no GDI object outlives the message. The
    // test later expects exactly this green at the button's centre.
    const HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
    FillRect(d->hDC, &d->rcItem, green);
    DeleteObject(green);
    return TRUE;
}

class SnapshotTest : public ControlTest {
public:
    void SetUp() override {
        ControlTest::SetUp();
        // The progress bar, the month calendar and the link are common-control classes. They are
        // registered here, before any test builds the dialog, so the template can create those
        // items.
        const INITCOMMONCONTROLSEX init{sizeof init, ICC_PROGRESS_CLASS | ICC_DATE_CLASSES | ICC_LINK_CLASS};
        ASSERT_TRUE(InitCommonControlsEx(&init));
    }
};

// Where a control's client point lies in the window's picture.
POINT inPicture(HWND dialog, HWND control, POINT p) {
    // The point goes from the control's client coordinates to the screen. Subtracting the dialog's
    // window rectangle then measures it from the dialog's outer corner, caption and frame
    // included, which is where the picture starts.
    ClientToScreen(control, &p);
    RECT window{};
    GetWindowRect(dialog, &window);
    return POINT{p.x - window.left, p.y - window.top};
}

TEST_F(SnapshotTest, EveryControlIsDrawnSoThatAPersonRecognisesIt) {
    // drawingProc becomes the dialog's procedure, so it receives the owner-drawn button's
    // WM_DRAWITEM.
    const HWND dialog = pal::win::createDialog(kDialog, parent, &drawingProc, 0);
    ASSERT_TRUE(dialog);
    const auto item = [&](int id) { return GetDlgItem(dialog, id); };
    // The same four names go into the list and into both combo boxes. None of the three has a sort
    // style, so they keep this order, and the indices chosen below pick known entries.
    for (const wchar_t* name : {L"GOST type A", L"GOST type B", L"Arial", L"Times New Roman"}) {
        SendMessageW(item(kShotList), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        SendMessageW(item(kShotCombo), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        SendMessageW(item(kShotDrop), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    // The list selects row 1, which is checked later against the highlight colour. The drop-down
    // list shows index 2 in its field, and that field is scanned for ink.
    SendMessageW(item(kShotList), LB_SETCURSEL, 1, 0);
    SendMessageW(item(kShotCombo), CB_SETCURSEL, 2, 0);
    SendMessageW(item(kShotDrop), CB_SETCURSEL, 0, 0);
    CheckDlgButton(dialog, kShotCheck, BST_CHECKED);
    // The three-state box is set indeterminate and the second radio button is checked, so each
    // shows a state other than its default in the picture.
    CheckDlgButton(dialog, kShotThird, BST_INDETERMINATE);
    CheckDlgButton(dialog, kShotRadioB, BST_CHECKED);
    // The fields are size, mask, minimum 0, maximum 99, page 20 and position 40, so the thumb
    // covers 40 to 59 of the 100 steps.
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 20, 40, 0};
    SetScrollInfo(item(kShotScroll), SB_CTL, &si, TRUE);
    // In the bar's default range of 0 to 100, position 60 fills three fifths of it. The probes
    // below sit at a quarter (filled) and at nine tenths (empty).
    SendMessageW(item(kShotProgress), PBM_SETPOS, 60, 0);
    // One fixed day serves as both today and the selection, so the calendar's picture does not
    // depend on the machine's clock.
    SYSTEMTIME day{2025, 3, 0, 20, 0, 0, 0, 0};
    SendMessageW(item(kShotCalendar), MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(&day));
    SendMessageW(item(kShotCalendar), MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&day));
    SendMessageW(item(kShotIcon), STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_INFORMATION)),
                 0);
    // A 16 by 16 system icon is loaded explicitly so it fits inside the small 20 by 14 button. The
    // test later counts the icon's pixels against the button face.
    const HICON small = static_cast<HICON>(LoadImageW(nullptr, IDI_WARNING, IMAGE_ICON, 16, 16, 0));
    SendMessageW(item(kShotIconButton), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(small));
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);
    // WM_NEXTDLGCTL with lParam TRUE takes wParam as the handle of the control to focus. This puts
    // the dotted focus rectangle on the check box, and pump() lets all painting finish before the
    // snapshot.
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(kShotCheck)), TRUE);
    pump();

    const auto picture = pal::test::snapshot(dialog);
    ASSERT_TRUE(picture);
    // The picture is kept for a person to look at. Every check below reads pixels from this same
    // picture.
    ASSERT_TRUE(pal::test::keepSnapshot(picture, "controls.png"));

    // at() takes a point in a control's client coordinates and reads the pixel there from the
    // dialog's picture.
    const auto at = [&](int id, int x, int y) {
        const POINT p = inPicture(dialog, item(id), POINT{x, y});
        return picture.pixel(p.x, p.y);
    };
    RECT r{};
    // The checked box: a dark tick inside the white box.
    GetClientRect(item(kShotCheck), &r);
    // The glyph is taken as 13 pixels tall and centred in the client height. For example, a height
    // of 17 gives boxTop 2, so the scan covers rows 4 to 12 and columns 2 to 10, the inside of the
    // box.
    const int boxTop = (r.bottom - 13) / 2;
    int dark = 0;
    for (int y = boxTop + 2; y < boxTop + 11; ++y) {
        for (int x = 2; x < 11; ++x)
            dark += at(kShotCheck, x, y) == GetSysColor(COLOR_WINDOWTEXT);
    }
    // At least 10 window-text pixels in that 9 by 9 area count as the tick. The area's top-left
    // pixel is expected to stay in the window colour, because the tick does not reach that corner.
    EXPECT_GE(dark, 10) << "the tick of the checked box";
    EXPECT_EQ(at(kShotCheck, 2, boxTop + 2), GetSysColor(COLOR_WINDOW))
        << "inside the box, away from the tick";
    // The focus is on the check box: its text has the dotted focus rectangle.
    GetClientRect(item(kShotCheck), &r);
    // A dot is a black pixel whose right neighbour is not black, which matches a dotted line.
    // Columns start at 16, past the glyph, so only the text area is counted.
    int dots = 0;
    for (int x = 16; x < r.right; ++x) {
        for (int y = 0; y < r.bottom; ++y)
            dots += at(kShotCheck, x, y) == RGB(0, 0, 0) && at(kShotCheck, x + 1, y) != RGB(0, 0, 0);
    }
    EXPECT_GE(dots, 20) << "the dotted focus rectangle";
    // The drop-down list shows its selected item's text in its field.
    GetClientRect(item(kShotCombo), &r);
    int ink = 0;
    // The scan leaves out a 3-pixel border and the drop button, whose width is taken as
    // SM_CXVSCROLL plus 2. Any pixel not in the window colour counts as text ink.
    for (int x = 3; x < r.right - GetSystemMetrics(SM_CXVSCROLL) - 2; ++x) {
        for (int y = 3; y < r.bottom - 3; ++y)
            ink += at(kShotCombo, x, y) != GetSysColor(COLOR_WINDOW);
    }
    EXPECT_GT(ink, 20) << "the selected item's text";
    // The template gives this combo box a height of 60, but its client rectangle must be only as
    // tall as its field.
    EXPECT_LT(r.bottom, 30) << "a drop-down box is as tall as its field";
    // The list shows its selected item in the selection colour.
    RECT second{};
    // Row 1's rectangle is in the list's client coordinates. The probe sits 3 pixels in from its
    // right edge, past the end of the text, at mid height, so it hits the selection background.
    SendMessageW(item(kShotList), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    EXPECT_EQ(at(kShotList, second.right - 3, (second.top + second.bottom) / 2),
              GetSysColor(COLOR_HIGHLIGHT));
    // The progress bar is filled to 60 %.
    GetClientRect(item(kShotProgress), &r);
    // For a 200-pixel bar, x 50 must be inside the 120 filled pixels and x 180 outside them.
    EXPECT_EQ(at(kShotProgress, r.right / 4, r.bottom / 2), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(at(kShotProgress, r.right * 9 / 10, r.bottom / 2), GetSysColor(COLOR_3DFACE));
    // The owner-drawn button is what its dialog drew; the icon button shows its icon.
    GetClientRect(item(kShotOwnerDrawn), &r);
    // drawingProc filled the whole item rectangle, so the centre of the owner-drawn button must be
    // exactly its green.
    EXPECT_EQ(at(kShotOwnerDrawn, r.right / 2, r.bottom / 2), RGB(0, 160, 0));
    GetClientRect(item(kShotIconButton), &r);
    int icon = 0;
    // A 4-pixel border on each side and 3 at the top and bottom keep the button's edges out of the
    // count, so only the icon's pixels differ from the face colour.
    for (int x = 4; x < r.right - 4; ++x) {
        for (int y = 3; y < r.bottom - 3; ++y)
            icon += at(kShotIconButton, x, y) != GetSysColor(COLOR_3DFACE);
    }
    EXPECT_GT(icon, 20) << "the icon inside the button";
    // The default button has its dark frame.
    EXPECT_EQ(at(IDOK, 0, 5), GetSysColor(COLOR_WINDOWFRAME));
}

TEST_F(SnapshotTest, ControlsTakeTheColoursTheirParentAnswers) {
    const HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    // The parent answers both colour messages with the yellow brush and blue text. Returning false
    // leaves any other message to the parent's usual handling.
    answer = [&](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        if (message != WM_CTLCOLORSTATIC && message != WM_CTLCOLOREDIT)
            return false;
        SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 255));
        result = reinterpret_cast<LRESULT>(yellow);
        return true;
    };
    const HWND label = make(L"Static", L"Label", SS_LEFT, {10, 10, 110, 30}, 1);
    const HWND edit = make(L"Edit", L"WWW", 0, {10, 40, 110, 60}, 2);
    pump();
    // The picture is of the parent. at() maps each control's client point into the parent's
    // coordinates with MapWindowPoints before reading it.
    const auto picture = pal::test::snapshot(parent, true);
    const auto at = [&](HWND hwnd, int x, int y) {
        POINT p{x, y};
        MapWindowPoints(hwnd, parent, &p, 1);
        return picture.pixel(p.x, p.y);
    };
    // x 95 lies well right of the short texts, so it shows the background brush the parent
    // returned.
    EXPECT_EQ(at(label, 95, 15), RGB(255, 255, 0)) << "the label's background";
    EXPECT_EQ(at(edit, 95, 15), RGB(255, 255, 0)) << "the edit's background";
    int blue = 0;
    for (int x = 0; x < 40; ++x) {
        // Yellow has red 255 and blue 0, so no background pixel passes. A pixel passes only where
        // the blue ink outweighs red by more than 60.
        for (int y = 0; y < 16; ++y)
            blue += GetBValue(at(edit, x, y)) > GetRValue(at(edit, x, y)) + 60; // text is smoothed
    }
    EXPECT_GT(blue, 10) << "the edit's text in the parent's colour";
    // The brush is deleted only after the snapshot, because the parent handed it out for the
    // painting the picture shows.
    DeleteObject(yellow);
}

} // namespace
} // namespace controlstest
