// Buttons and statics: what a click, Space and BM_* do to their state, and what the parent hears.
#include "notifications.h"

#include "pal/test/snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace controlstest {
namespace {

// One row of the parameterised table below. `act` drives the control, `expected` is what the
// parent should have heard afterwards, and `check` is compared only when the class is Button.
struct ButtonCase {
    const char* name;
    LPCWSTR className;
    DWORD style;
    std::function<void(ControlTest&, HWND)> act;
    Log expected;
    int check; // BM_GETCHECK afterwards
};

// Google Test names a failing parameter with this, so the row's name is shown rather than a dump
// of its bytes.
void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.name;
}

// The using-declarations make `clickAt` and `press` public here. The free lambdas below hold only
// a `ControlTest&`, and they reach those members by casting to this fixture.
class ButtonOrder : public ControlTest, public ::testing::WithParamInterface<ButtonCase> {
public:
    using ControlTest::clickAt;
    using ControlTest::press;
};

// The cast holds because the test always calls `act` with `*this`, which is a ButtonOrder. The
// point (5, 5) is in the button's client area, inside every control the table makes.
auto clickIt = [](ControlTest& t, HWND b) { static_cast<ButtonOrder&>(t).clickAt(b, 5, 5); };
// On an auto check box, the second click undoes the first, so the box ends clear after two
// BN_CLICKED.
auto clickTwice = [](ControlTest& t, HWND b) {
    static_cast<ButtonOrder&>(t).clickAt(b, 5, 5);
    static_cast<ButtonOrder&>(t).clickAt(b, 5, 5);
};
// Focus goes first so that the Space key reaches the button. On an auto three-state box, three
// presses go unchecked, checked, indeterminate, then unchecked again, which is why the row expects
// BST_UNCHECKED.
auto spaceThrice = [](ControlTest& t, HWND b) {
    SetFocus(b);
    for (int i = 0; i < 3; ++i)
        static_cast<ButtonOrder&>(t).press(VK_SPACE);
};

// Every control gets id 7, so each log entry reads "7:" and then the notification. Rows with an
// empty log expect the parent to hear nothing: the group box, the plain static and the disabled
// button.
const ButtonCase kButtons[] = {
    {"PushButtonClick", L"Button", BS_PUSHBUTTON, clickIt, {"7:BN_CLICKED"}, BST_UNCHECKED},
    {"NotifyingPushButtonTellsFocusAndHighlight",
     L"Button",
     BS_PUSHBUTTON | BS_NOTIFY,
     clickIt,
     {"7:BN_SETFOCUS", "7:BN_HILITE", "7:BN_UNHILITE", "7:BN_CLICKED"},
     BST_UNCHECKED},
    {"AutoCheckBoxChecksBeforeItTells", L"Button", BS_AUTOCHECKBOX, clickIt, {"7:BN_CLICKED"}, BST_CHECKED},
    {"AutoCheckBoxClickedTwiceIsClear",
     L"Button",
     BS_AUTOCHECKBOX,
     clickTwice,
     {"7:BN_CLICKED", "7:BN_CLICKED"},
     BST_UNCHECKED},
    {"PlainCheckBoxLeavesItsStateToTheParent",
     L"Button",
     BS_CHECKBOX,
     clickIt,
     {"7:BN_CLICKED"},
     BST_UNCHECKED},
    {"Auto3StateCyclesWithSpace",
     L"Button",
     BS_AUTO3STATE,
     spaceThrice,
     {"7:BN_CLICKED", "7:BN_CLICKED", "7:BN_CLICKED"},
     BST_UNCHECKED},
    {"AutoRadioChecksItself", L"Button", BS_AUTORADIOBUTTON, clickIt, {"7:BN_CLICKED"}, BST_CHECKED},
    {"OwnerDrawnButtonClick", L"Button", BS_OWNERDRAW, clickIt, {"7:BN_CLICKED"}, BST_UNCHECKED},
    {"GroupBoxLetsClicksThrough", L"Button", BS_GROUPBOX, clickIt, {}, BST_UNCHECKED},
    {"DisabledButtonIgnoresBmClick",
     L"Button",
     BS_PUSHBUTTON | WS_DISABLED,
     [](ControlTest&, HWND b) { SendMessageW(b, BM_CLICK, 0, 0); },
     {},
     BST_UNCHECKED},
    {"NotifyingStaticTellsClicks", L"Static", SS_LEFT | SS_NOTIFY, clickIt, {"7:STN_CLICKED"}, BST_UNCHECKED},
    {"PlainStaticIsTransparentToClicks", L"Static", SS_LEFT, clickIt, {}, BST_UNCHECKED},
};

// For each row, the parent's log must match in content and in order, not just in the set of
// notifications.
TEST_P(ButtonOrder, ParentHearsThePlatformsOrder) {
    const ButtonCase& c = GetParam();
    // The caption carries a mnemonic. The rectangle {10, 10, 110, 34} makes a 100 by 24 control.
    const HWND b = make(c.className, L"&Option", c.style, {10, 10, 110, 34}, 7);
    // This discards whatever was heard while the control was made, so the comparison sees only
    // what `act` caused.
    take();
    c.act(*this, b);
    EXPECT_EQ(take(), c.expected);
    // BM_GETCHECK is asked only of buttons; a static has no check state, so its `check` column is
    // not compared.
    if (std::wstring(c.className) == L"Button") {
        EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), c.check);
    }
}

// Each row's name becomes its test name, so names must stay unique and be valid identifiers.
INSTANTIATE_TEST_SUITE_P(Buttons, ButtonOrder, ::testing::ValuesIn(kButtons),
                         [](const auto& info) { return std::string(info.param.name); });

using ButtonTest = ControlTest;

// A group box made before the controls it frames lies above them, as in a dialog template, yet
// lets the pointer through: a click on a framed check box ticks it. A plain static lets the
// pointer through too; one with SS_NOTIFY takes it.
TEST_F(ButtonTest, AGroupBoxAboveTheControlsItFramesLetsThePointerThroughToThem) {
    // The group box is made first and covers every other control here, so it lies above them in
    // the sibling order.
    make(L"Button", L"Axes", BS_GROUPBOX, {5, 5, 300, 200}, 1);
    const HWND check = make(L"Button", L"Invert", BS_AUTOCHECKBOX, {20, 30, 120, 50}, 2);
    make(L"Static", L"Axis 1:", SS_LEFT, {20, 60, 120, 80}, 3);
    const HWND link = make(L"Static", L"More", SS_LEFT | SS_NOTIFY, {20, 90, 120, 110}, 4);
    // The expected window for each point in the parent's client area. A plain label and the bare
    // frame resolve to the parent itself, not to the group box.
    const struct {
        const char* what;
        POINT at; // in the parent's client area
        HWND under;
    } cases[] = {
        {"the framed check box", {40, 40}, check},
        {"a plain label in the frame", {40, 70}, parent},
        {"a notifying label in the frame", {40, 100}, link},
        {"the frame alone", {200, 150}, parent},
    };
    for (const auto& c : cases) {
        POINT p = c.at;
        // WindowFromPoint takes screen coordinates, so each client point is converted first.
        ClientToScreen(parent, &p);
        EXPECT_EQ(WindowFromPoint(p), c.under) << c.what;
    }
    // After the hit tests, the log is emptied so the click's notification from the check box (id
    // 2) is the only entry.
    take();
    clickAt(check, 5, 5);
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(take(), (Log{"2:BN_CLICKED"}));
}

// A static that holds windows of its own (a pane's view made of the class) hands the pointer to
// them, however deep; where none of them is, a plain one gives its own area to its parent and a
// notifying one keeps it.
TEST_F(ButtonTest, AStaticHandsThePointerToTheWindowsItHolds) {
    // This makes a visible child of `holder` rather than of the test's parent. The RECT is turned
    // into a width and height, and the id travels in the HMENU argument.
    auto inside = [](HWND holder, LPCWSTR cls, DWORD style, RECT r, int id) {
        return CreateWindowExW(0, cls, L"", style | WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, holder, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                               nullptr, nullptr);
    };
    // The view sits at (10, 10) in the parent, so the list at (10, 10)–(190, 90) inside it covers
    // (20, 20)–(200, 100) in the parent, which contains the point (50, 50).
    const HWND view = make(L"Static", L"", SS_LEFT, {10, 10, 210, 210}, 1);
    const HWND list = inside(view, L"ListBox", 0, {10, 10, 190, 90}, 2);
    const HWND nested = inside(view, L"Static", SS_LEFT, {10, 100, 190, 190}, 3);
    // The nested static is at (20, 110) in the parent, so the check box covers (30, 120)–(130,
    // 140) there, and the point (30, 125) falls on it two levels down.
    const HWND check = inside(nested, L"Button", BS_AUTOCHECKBOX, {10, 10, 110, 30}, 4);
    // The hidden button would cover (30, 150)–(130, 170) in the parent, which takes in the point
    // (30, 155). Hidden, it must not take the pointer, and the plain statics around it pass the
    // point on to the parent.
    const HWND hidden = inside(nested, L"Button", BS_PUSHBUTTON, {10, 40, 110, 60}, 5);
    ShowWindow(hidden, SW_HIDE);
    // The point (150, 205) lies in the view but below the nested static, which ends at 200, so it
    // hits the view's own area. The notifying static keeps (300, 150) for itself, while its edit
    // box at (230, 20)–(410, 50) in the parent takes (250, 30).
    const HWND notifying = make(L"Static", L"", SS_LEFT | SS_NOTIFY, {220, 10, 420, 210}, 6);
    const HWND edit = inside(notifying, L"Edit", 0, {10, 10, 190, 40}, 7);
    const struct {
        const char* what;
        POINT at; // in the parent's client area
        HWND under;
    } cases[] = {
        {"a list in a plain static", {50, 50}, list},
        {"a check box two statics deep", {30, 125}, check},
        {"a hidden button in a static", {30, 155}, parent},
        {"a plain static's own area", {150, 205}, parent},
        {"an edit box in a notifying static", {250, 30}, edit},
        {"a notifying static's own area", {300, 150}, notifying},
    };
    for (const auto& c : cases) {
        POINT p = c.at;
        ClientToScreen(parent, &p);
        EXPECT_EQ(WindowFromPoint(p), c.under) << c.what;
    }
    // A real click must reach the check box through both statics, not just pass the hit test.
    clickAt(check, 5, 5);
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED) << "the click reached it";
}

// WS_GROUP on `a` starts a group that takes in `b` and `plain`, since `plain` lacks WS_GROUP;
// `other` starts a second group.
TEST_F(ButtonTest, AutoRadioButtonsOfAGroupClearEachOtherAndOnlyTheCheckedOneIsATabStop) {
    const HWND a = make(L"Button", L"A", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, {10, 10, 110, 30}, 1);
    const HWND b = make(L"Button", L"B", BS_AUTORADIOBUTTON, {10, 40, 110, 60}, 2);
    const HWND plain = make(L"Button", L"P", BS_RADIOBUTTON, {120, 10, 220, 30}, 4);
    const HWND other = make(L"Button", L"C", BS_AUTORADIOBUTTON | WS_GROUP, {10, 70, 110, 90}, 3);
    // Both are checked beforehand so the test can see which checks a click clears and which it
    // leaves.
    SendMessageW(other, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(plain, BM_SETCHECK, BST_CHECKED, 0);
    // Clicking `a` clears `plain` even though `plain` is BS_RADIOBUTTON, because it shares the
    // group.
    clickAt(a, 5, 5);
    EXPECT_EQ(SendMessageW(plain, BM_GETCHECK, 0, 0), BST_UNCHECKED)
        << "a radio button that is not automatic too";
    clickAt(b, 5, 5);
    EXPECT_EQ(SendMessageW(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(other, BM_GETCHECK, 0, 0), BST_CHECKED) << "another group is left alone";
    // The tab stop moves with the check: `a` loses WS_TABSTOP and `b`, now checked, gains it.
    EXPECT_FALSE(GetWindowLongW(a, GWL_STYLE) & WS_TABSTOP);
    EXPECT_TRUE(GetWindowLongW(b, GWL_STYLE) & WS_TABSTOP);
}

// BM_SETCHECK is limited to the states the style can show. A two-state box turns indeterminate
// into checked, a three-state box turns the unknown value 7 into unchecked, and a push button
// stays unchecked.
TEST_F(ButtonTest, CheckValuesAreKeptToWhatTheStyleCanShow) {
    const HWND twoState = make(L"Button", L"", BS_AUTOCHECKBOX, {0, 0, 50, 20}, 1);
    const HWND threeState = make(L"Button", L"", BS_AUTO3STATE, {0, 30, 50, 50}, 2);
    const HWND push = make(L"Button", L"", BS_PUSHBUTTON, {0, 60, 50, 80}, 3);
    const struct {
        HWND button;
        WPARAM set;
        LRESULT got;
    } cases[] = {
        {twoState, BST_INDETERMINATE, BST_CHECKED},
        {threeState, BST_INDETERMINATE, BST_INDETERMINATE},
        {threeState, 7, BST_UNCHECKED},
        {push, BST_CHECKED, BST_UNCHECKED},
    };
    for (const auto& c : cases) {
        SendMessageW(c.button, BM_SETCHECK, c.set, 0);
        EXPECT_EQ(SendMessageW(c.button, BM_GETCHECK, 0, 0), c.got) << "set " << c.set;
    }
}

// The image is kept by kind: asking for a bitmap returns 0, and setting an unknown kind (9)
// returns 0 and leaves the icon in place.
TEST_F(ButtonTest, IconButtonKeepsItsImageByKind) {
    const HWND b = make(L"Button", L"", BS_ICON | BS_PUSHBUTTON, {0, 0, 24, 24}, 1);
    const auto icon = reinterpret_cast<HICON>(static_cast<ULONG_PTR>(0x1234));
    // The first BM_SETIMAGE returns 0, since the button held no earlier image.
    EXPECT_EQ(SendMessageW(b, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)), 0);
    EXPECT_EQ(SendMessageW(b, BM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(icon));
    EXPECT_EQ(SendMessageW(b, BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    EXPECT_EQ(SendMessageW(b, BM_SETIMAGE, 9, 0), 0) << "an unknown kind changes nothing";
    EXPECT_EQ(SendMessageW(b, BM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(icon));
}

// A 16 by 16 picture all of one colour, as a 32-bit section with every pixel seen.
HBITMAP solidSection(COLORREF color) {
    // A negative height makes the rows run top down. At 32 bits with BI_RGB, each pixel is stored
    // as 0xAARRGGBB.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 16;
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The colour is packed with full alpha; for example, RGB(220, 0, 0) becomes 0xFFDC0000.
    const std::uint32_t pixel =
        0xFF000000u | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
    std::fill_n(static_cast<std::uint32_t*>(bits), 16 * 16, pixel);
    return section;
}

// A disabled button shows its image faded to grey, so that its state is seen; an enabled one
// shows the image as it is. Icons and bitmaps alike.
TEST_F(ButtonTest, ADisabledImageButtonShowsItsImageGreyed) {
    const COLORREF red = RGB(220, 0, 0);
    const HBITMAP bitmap = solidSection(red);
    // The mask is 16 rows of 16 one-bit pixels, two bytes per row, every bit set.
    const std::vector<BYTE> ones(2 * 16, 0xFF);
    const HBITMAP mask = CreateBitmap(16, 16, 1, 1, ones.data());
    // TRUE makes an icon rather than a cursor, with its hot spot at (0, 0), the mask above and the
    // red section as its colour.
    ICONINFO iconInfo{TRUE, 0, 0, mask, bitmap};
    const HICON icon = CreateIconIndirect(&iconInfo);
    ASSERT_TRUE(icon);
    const struct {
        DWORD style;
        UINT kind;
        HANDLE image;
        bool enabled;
    } cases[] = {
        {BS_ICON, IMAGE_ICON, icon, true},
        {BS_ICON, IMAGE_ICON, icon, false},
        {BS_BITMAP, IMAGE_BITMAP, bitmap, true},
        {BS_BITMAP, IMAGE_BITMAP, bitmap, false},
    };
    for (const auto& c : cases) {
        // Each case makes and destroys its own button, so id 1 is reused.
        const HWND b = make(L"Button", L"", c.style | BS_PUSHBUTTON, {0, 0, 32, 32}, 1);
        SendMessageW(b, BM_SETIMAGE, c.kind, reinterpret_cast<LPARAM>(c.image));
        EnableWindow(b, c.enabled);
        // Messages are pumped so the button has painted its new enabled state before the snapshot.
        pump();
        // The point (16, 16) is the centre of the 32 by 32 button, and the mask keeps only the
        // colour bytes.
        const COLORREF centre = pal::test::snapshot(b, true).pixel(16, 16) & 0xFFFFFF;
        const int r = GetRValue(centre), g = GetGValue(centre), bl = GetBValue(centre);
        if (c.enabled) {
            EXPECT_EQ(centre, red) << "kind " << c.kind;
        } else {
            // Half seen over the button's face: close to the face's own light grey, not red.
            EXPECT_LT(std::max({r, g, bl}) - std::min({r, g, bl}), 16)
                << "kind " << c.kind << ": grey, not red";
            EXPECT_GT(g, 150) << "kind " << c.kind << ": lighter than the picture's own shade";
        }
        DestroyWindow(b);
    }
    DestroyIcon(icon);
    DeleteObject(bitmap);
    DeleteObject(mask);
}

// A press inside shows BST_PUSHED; moving outside with the button still down clears it. Releasing
// out there must not click.
TEST_F(ButtonTest, PressedStateFollowsTheMouseAndALeaveCancelsTheClick) {
    const HWND b = make(L"Button", L"Go", BS_PUSHBUTTON, {10, 10, 110, 34}, 7);
    POINT inside{5, 5}, outside{300, 300};
    ClientToScreen(b, &inside);
    ClientToScreen(b, &outside);
    pal::test::mouseDown(inside);
    pump();
    EXPECT_TRUE(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    pal::test::mouseMove(outside);
    pump();
    EXPECT_FALSE(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    pal::test::mouseUp(outside);
    EXPECT_EQ(take(), Log{}) << "released outside: no click";
}

// An SS_ICON static returns through STM_GETICON what STM_SETIMAGE stored as an icon, and holds no
// bitmap. A text static refuses an image and keeps none.
TEST_F(ButtonTest, StaticShowsOnlyTheImageKindOfItsStyle) {
    const HWND icon = make(L"Static", L"", SS_ICON, {0, 0, 32, 32}, 1);
    const HWND text = make(L"Static", L"Label", SS_LEFT, {0, 40, 100, 60}, 2);
    const auto image = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x4321));
    SendMessageW(icon, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(image));
    EXPECT_EQ(SendMessageW(icon, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(image));
    EXPECT_EQ(SendMessageW(icon, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    EXPECT_EQ(SendMessageW(text, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(image)), 0);
    EXPECT_EQ(SendMessageW(text, STM_GETIMAGE, IMAGE_ICON, 0), 0);
}

// A split button asks its parent for the drop-down when its arrow part is pressed, with that
// part's place and its arrow showing pushed meanwhile; its other part clicks as a push button.
// Not split, the whole button is its arrow, for the mouse and for Space.
TEST_F(ButtonTest, ASplitButtonAsksForItsDropDownFromItsArrowPart) {
    struct Case {
        const char* what;
        DWORD style;
        UINT splitStyle;
        // A point with x below zero stands for pressing Space instead of clicking.
        POINT at; // in the button, 100 x 24; -1: Space
        Log heard;
    };
    const Case cases[] = {
        {"the caption part", BS_SPLITBUTTON, 0, {20, 12}, {"7:BN_CLICKED"}},
        {"the arrow part", BS_SPLITBUTTON, 0, {92, 12}, {"7:BCN_DROPDOWN"}},
        {"the arrow part of a default split button", BS_DEFSPLITBUTTON, 0, {92, 12}, {"7:BCN_DROPDOWN"}},
        {"Space", BS_SPLITBUTTON, 0, {-1, -1}, {"7:BN_CLICKED"}},
        {"the left part, arrow aligned left", BS_SPLITBUTTON, BCSS_ALIGNLEFT, {5, 12}, {"7:BCN_DROPDOWN"}},
        {"the caption part, not split", BS_SPLITBUTTON, BCSS_NOSPLIT, {20, 12}, {"7:BCN_DROPDOWN"}},
        {"Space, not split", BS_SPLITBUTTON, BCSS_NOSPLIT, {-1, -1}, {"7:BCN_DROPDOWN"}},
        {"a push button's right edge", BS_PUSHBUTTON, 0, {92, 12}, {"7:BN_CLICKED"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case's button is 100 by 24 in its client area, the size the expected rectangles
        // below assume.
        const HWND b = make(L"Button", L"Rename", c.style, {10, 10, 110, 34}, 7);
        BUTTON_SPLITINFO info{};
        info.mask = BCSIF_STYLE;
        info.uSplitStyle = c.splitStyle;
        // The split style is set even on the plain push button of the last case, which still only
        // clicks.
        EXPECT_TRUE(SendMessageW(b, BCM_SETSPLITINFO, 0, reinterpret_cast<LPARAM>(&info)));
        RECT asked{};
        LRESULT stateMeanwhile = 0;
        // The hook records, while the drop-down notification is being delivered, the part the
        // button reports and its state at that moment.
        answer = [&](UINT message, WPARAM, LPARAM lParam, LRESULT&) {
            if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == BCN_DROPDOWN) {
                asked = reinterpret_cast<const NMBCDROPDOWN*>(lParam)->rcButton;
                stateMeanwhile = SendMessageW(b, BM_GETSTATE, 0, 0);
            }
            return false;
        };
        take();
        if (c.at.x < 0) {
            SetFocus(b);
            press(VK_SPACE);
        } else {
            clickAt(b, c.at.x, c.at.y);
        }
        EXPECT_EQ(take(), c.heard);
        // The hook captures this iteration's locals by reference, so it is cleared before they go
        // out of scope.
        answer = nullptr;
        if (c.heard == Log{"7:BCN_DROPDOWN"}) {
            // The arrow part is 16 pixels wide: x 84–100 on the right, 0–16 when aligned left, and
            // the whole button when not split.
            const RECT whole{0, 0, 100, 24}, right{84, 0, 100, 24}, left{0, 0, 16, 24};
            const RECT& part = (c.splitStyle & BCSS_NOSPLIT)     ? whole
                               : (c.splitStyle & BCSS_ALIGNLEFT) ? left
                                                                 : right;
            EXPECT_TRUE(EqualRect(&asked, &part));
            EXPECT_TRUE(stateMeanwhile & BST_DROPDOWNPUSHED);
        }
        // Whatever was pressed, the arrow must show released once the press ends.
        EXPECT_FALSE(SendMessageW(b, BM_GETSTATE, 0, 0) & BST_DROPDOWNPUSHED) << "released afterwards";
        DestroyWindow(b);
    }
}

// The dialog makes its default button with push-button styles: a split button stays split, and
// says which it is to the dialog; its arrow is drawn in its arrow part.
TEST_F(ButtonTest, ASplitButtonStaysSplitAsTheDefaultButtonAndDrawsItsArrow) {
    const HWND split = make(L"Button", L"", BS_SPLITBUTTON, {10, 10, 110, 34}, 7);
    const HWND plain = make(L"Button", L"", BS_PUSHBUTTON, {10, 40, 110, 64}, 8);
    const struct {
        WPARAM set;
        DWORD type;
        LRESULT code;
    } cases[] = {
        {BS_DEFPUSHBUTTON, BS_DEFSPLITBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_PUSHBUTTON, BS_SPLITBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
    };
    for (const auto& c : cases) {
        // Push-button styles sent through BM_SETSTYLE keep the split kind: BS_DEFPUSHBUTTON
        // becomes BS_DEFSPLITBUTTON, and BS_PUSHBUTTON becomes BS_SPLITBUTTON.
        SendMessageW(split, BM_SETSTYLE, c.set, TRUE);
        EXPECT_EQ(GetWindowLongW(split, GWL_STYLE) & BS_TYPEMASK, c.type);
        // The dialog code tells the dialog whether the split button is now its default.
        EXPECT_EQ(SendMessageW(split, WM_GETDLGCODE, 0, 0), c.code);
    }
    // Dark pixels of the arrow strip: the arrow, and the line that splits the button.
    const auto inkInArrowStrip = [](HWND b) {
        // The strip x 86–97, y 4–19 lies inside the right arrow part (x 84–100), and only pure
        // black pixels are counted.
        const pal::gdi::Surface picture = pal::test::snapshot(b, true);
        int ink = 0;
        for (int y = 4; y < 20; ++y)
            for (int x = 86; x < 98; ++x)
                ink += (picture.pixel(x, y) & 0xFFFFFF) == 0;
        return ink;
    };
    // The split button must draw more than 4 black pixels there, and the plain push button none.
    EXPECT_GT(inkInArrowStrip(split), 4);
    EXPECT_EQ(inkInArrowStrip(plain), 0);
}

} // namespace
} // namespace controlstest
