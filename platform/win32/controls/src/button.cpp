// "Button": its check state, the pushed look while the mouse or Space holds it, the click it
// reports, and what auto buttons do for themselves before they report it. A split button asks
// its parent for a drop-down (BCN_DROPDOWN) when its arrow part is pressed.
#include "control.h"
#include "paint.h"

#include <algorithm>
#include <vector>

namespace pal::ctl {
namespace {

struct Button {
    int check = BST_UNCHECKED;
    bool pushed = false;
    bool focused = false;
    bool spaceDown = false;
    HANDLE image = nullptr;
    UINT imageKind = IMAGE_ICON;
    HFONT font = nullptr;
    BUTTON_SPLITINFO split{};
    bool dropDownPushed = false;
};

DWORD typeOf(DWORD style) {
    return style & BS_TYPEMASK;
}

bool isCheck(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
bool isRadio(DWORD type) {
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool isSplit(DWORD type) {
    return type == BS_SPLITBUTTON || type == BS_DEFSPLITBUTTON;
}

void redraw(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, FALSE);
}

// The arrow part of a split button: a strip at its right (left with BCSS_ALIGNLEFT) as wide as
// the split info asks, 16 pixels by default; the whole button when it is not split.
RECT arrowPart(HWND hwnd, const Button& b) {
    RECT r{};
    GetClientRect(hwnd, &r);
    if (b.split.uSplitStyle & BCSS_NOSPLIT)
        return r;
    const LONG width = std::min<LONG>(b.split.size.cx > 0 ? b.split.size.cx : 16, r.right - r.left);
    if (b.split.uSplitStyle & BCSS_ALIGNLEFT)
        r.right = r.left + width;
    else
        r.left = r.right - width;
    return r;
}

bool inArrowPart(HWND hwnd, const Button& b, LPARAM lParam) {
    const RECT part = arrowPart(hwnd, b);
    return PtInRect(&part, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
}

// The parent is asked for the drop-down while the arrow part shows pushed; a menu it tracks
// then opens under a button that looks held.
void askDropDown(HWND hwnd, Button& b) {
    b.dropDownPushed = true;
    redraw(hwnd);
    UpdateWindow(hwnd);
    NMBCDROPDOWN request{};
    request.rcButton = arrowPart(hwnd, b);
    notify(hwnd, BCN_DROPDOWN, &request.hdr);
    if (IsWindow(hwnd)) {
        b.dropDownPushed = false;
        redraw(hwnd);
    }
}

// Sent only to buttons that ask for them (BS_NOTIFY), as the platform does.
void notifyIfAsked(HWND hwnd, UINT code) {
    if (styleOf(hwnd) & BS_NOTIFY)
        notifyCommand(hwnd, code);
}

void setCheck(HWND hwnd, Button& b, WPARAM value) {
    const DWORD type = typeOf(styleOf(hwnd));
    if (!isCheck(type) && !isRadio(type))
        return;
    int check = static_cast<int>(value & 3);
    if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE)
        check = BST_CHECKED;
    if (check > BST_INDETERMINATE)
        check = BST_UNCHECKED;
    // A radio button is reached by Tab only while it is the checked one of its group.
    if (isRadio(type)) {
        const DWORD style = styleOf(hwnd);
        const DWORD wanted = check ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
        if (wanted != style)
            SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(wanted));
    }
    if (b.check != check) {
        b.check = check;
        redraw(hwnd);
    }
}

// An auto radio button clears every other radio button of its group, automatic or not, going
// through the group from its first control as the platform does.
void clearGroup(HWND hwnd) {
    const HWND parent = GetParent(hwnd);
    if (!parent)
        return;
    std::vector<HWND> group;
    bool mine = false;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if ((GetWindowLongW(c, GWL_STYLE) & WS_GROUP) && !group.empty()) {
            if (mine)
                break;
            group.clear();
        }
        group.push_back(c);
        mine = mine || c == hwnd;
    }
    if (!mine)
        return;
    for (HWND other : group) {
        if (other == hwnd || !IsWindow(other))
            continue;
        if (SendMessageW(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
            SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// What a click changes of an auto button, as messages to itself as the platform sends them: a
// radio button asks what it is, checks itself and clears the rest of its group.
void changeByClick(HWND hwnd, const Button& b) {
    switch (typeOf(styleOf(hwnd))) {
    case BS_AUTOCHECKBOX:
        SendMessageW(hwnd, BM_SETCHECK, b.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    case BS_AUTO3STATE:
        SendMessageW(hwnd, BM_SETCHECK, static_cast<WPARAM>((b.check + 1) % 3), 0);
        break;
    case BS_AUTORADIOBUTTON:
        if (SendMessageW(hwnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
            SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
        clearGroup(hwnd);
        break;
    default:
        break;
    }
}

// The click itself: auto buttons change their state first, then the parent hears BN_CLICKED.
void click(HWND hwnd, Button& b) {
    changeByClick(hwnd, b);
    if (IsWindow(hwnd))
        notifyCommand(hwnd, BN_CLICKED);
}

// A click: a split button that is not split has only its drop-down to offer.
void clickOrDropDown(HWND hwnd, Button& b) {
    if (isSplit(typeOf(styleOf(hwnd))) && (b.split.uSplitStyle & BCSS_NOSPLIT))
        askDropDown(hwnd, b);
    else
        click(hwnd, b);
}

void setPushed(HWND hwnd, Button& b, bool pushed, bool notifyParent) {
    if (b.pushed == pushed)
        return;
    b.pushed = pushed;
    redraw(hwnd);
    if (notifyParent)
        notifyIfAsked(hwnd, pushed ? BN_HILITE : BN_UNHILITE);
}

// The pointer's press and release show through BM_SETSTATE, as the platform sends it; the
// parent that asked hears of them as of any other change of the pushed state.
void pushByPointer(HWND hwnd, const Button& b, bool pushed) {
    const bool was = b.pushed;
    SendMessageW(hwnd, BM_SETSTATE, pushed ? TRUE : FALSE, 0);
    if (was != pushed && IsWindow(hwnd))
        notifyIfAsked(hwnd, pushed ? BN_HILITE : BN_UNHILITE);
}

bool inside(HWND hwnd, LPARAM lParam) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
}

LRESULT buttonDialogCode(DWORD type) {
    switch (type) {
    case BS_DEFPUSHBUTTON:
    case BS_DEFSPLITBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_SPLITBUTTON:
    case BS_PUSHBOX:
    case BS_USERBUTTON:
    case BS_OWNERDRAW:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
        return DLGC_STATIC;
    default:
        return DLGC_BUTTON;
    }
}

} // namespace

// A group box lets the pointer through to the controls it frames.
bool buttonLetsPointerThrough(DWORD style) {
    return typeOf(style) == BS_GROUPBOX;
}

bool buttonIsDefault(DWORD style) {
    return (buttonDialogCode(typeOf(style)) & DLGC_DEFPUSHBUTTON) != 0;
}

LRESULT buttonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Button* b = attachState<Button>(hwnd, message);
    if (!b)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    const DWORD style = styleOf(hwnd);
    const DWORD type = typeOf(style);
    switch (message) {
    case WM_GETDLGCODE:
        return buttonDialogCode(type);
    case WM_NCHITTEST:
        if (buttonLetsPointerThrough(style))
            return HTTRANSPARENT;
        break;
    case WM_LBUTTONDBLCLK:
        if (type == BS_GROUPBOX)
            return 0;
        if (isRadio(type) || type == BS_OWNERDRAW || (style & BS_NOTIFY)) {
            notifyCommand(hwnd, BN_DOUBLECLICKED);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (type == BS_GROUPBOX)
            return 0;
        if (isSplit(type) && inArrowPart(hwnd, *b, lParam)) {
            SetFocus(hwnd);
            askDropDown(hwnd, *b);
            return 0;
        }
        SetFocus(hwnd);
        SetCapture(hwnd);
        pushByPointer(hwnd, *b, true);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == hwnd)
            setPushed(hwnd, *b, inside(hwnd, lParam), true);
        return 0;
    case WM_LBUTTONUP: {
        if (GetCapture() != hwnd)
            return 0;
        const bool wasPushed = b->pushed && inside(hwnd, lParam);
        pushByPointer(hwnd, *b, false);
        // A split button's drop-down may track a menu: the capture goes first. Any other button
        // changes its state while it still holds it, and tells its parent once it let it go.
        if (!IsWindow(hwnd) || !wasPushed || isSplit(type)) {
            ReleaseCapture();
            if (wasPushed && IsWindow(hwnd))
                clickOrDropDown(hwnd, *b);
            return 0;
        }
        changeByClick(hwnd, *b);
        if (GetCapture() == hwnd)
            ReleaseCapture();
        if (IsWindow(hwnd))
            notifyCommand(hwnd, BN_CLICKED);
        return 0;
    }
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != hwnd && !b->spaceDown)
            setPushed(hwnd, *b, false, true);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && type != BS_GROUPBOX) {
            b->spaceDown = true;
            setPushed(hwnd, *b, true, true);
            return 0;
        }
        break;
    case WM_KEYUP:
        if (wParam == VK_SPACE && b->spaceDown) {
            b->spaceDown = false;
            setPushed(hwnd, *b, false, true);
            clickOrDropDown(hwnd, *b);
            return 0;
        }
        break;
    case WM_SETFOCUS:
        b->focused = true;
        redraw(hwnd);
        notifyIfAsked(hwnd, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        b->focused = false;
        b->spaceDown = false;
        if (GetCapture() == hwnd)
            ReleaseCapture();
        setPushed(hwnd, *b, false, true);
        redraw(hwnd);
        notifyIfAsked(hwnd, BN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        redraw(hwnd);
        if (!wParam)
            notifyIfAsked(hwnd, BN_DISABLE);
        return 0;
    case BM_GETCHECK:
        return isCheck(type) || isRadio(type) ? b->check : BST_UNCHECKED;
    case BM_SETCHECK:
        setCheck(hwnd, *b, wParam);
        return 0;
    case BM_GETSTATE:
        return b->check | (b->pushed ? BST_PUSHED : 0) | (b->focused ? BST_FOCUS : 0) |
               (b->dropDownPushed ? BST_DROPDOWNPUSHED : 0);
    case BM_SETSTATE:
        setPushed(hwnd, *b, wParam != 0, false);
        return 0;
    case BM_SETSTYLE: {
        // The dialog makes its default button by push-button styles: a split button stays split.
        WPARAM wanted = wParam & 0xFFFF;
        if (isSplit(type) && (wanted & BS_TYPEMASK) == BS_PUSHBUTTON)
            wanted = (wanted & ~BS_TYPEMASK) | BS_SPLITBUTTON;
        else if (isSplit(type) && (wanted & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            wanted = (wanted & ~BS_TYPEMASK) | BS_DEFSPLITBUTTON;
        SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>((style & ~0xFFFFu) | wanted));
        if (lParam)
            redraw(hwnd);
        return 0;
    }
    case BCM_SETSPLITINFO: {
        const auto* info = reinterpret_cast<const BUTTON_SPLITINFO*>(lParam);
        if (info == nullptr)
            return FALSE;
        if (info->mask & BCSIF_GLYPH)
            b->split.himlGlyph = info->himlGlyph;
        if (info->mask & BCSIF_STYLE)
            b->split.uSplitStyle = info->uSplitStyle;
        if (info->mask & BCSIF_SIZE)
            b->split.size = info->size;
        redraw(hwnd);
        return TRUE;
    }
    case BCM_GETSPLITINFO: {
        auto* info = reinterpret_cast<BUTTON_SPLITINFO*>(lParam);
        if (info == nullptr)
            return FALSE;
        if (info->mask & BCSIF_GLYPH)
            info->himlGlyph = b->split.himlGlyph;
        if (info->mask & BCSIF_STYLE)
            info->uSplitStyle = b->split.uSplitStyle;
        if (info->mask & BCSIF_SIZE)
            info->size = b->split.size.cx > 0 ? b->split.size : SIZE{16, 0};
        return TRUE;
    }
    case BCM_SETDROPDOWNSTATE:
        if (b->dropDownPushed != (wParam != 0)) {
            b->dropDownPushed = wParam != 0;
            redraw(hwnd);
        }
        return TRUE;
    case BM_CLICK:
        if (!IsWindowEnabled(hwnd))
            return 0;
        SendMessageW(hwnd, WM_LBUTTONDOWN, 0, 0);
        SendMessageW(hwnd, WM_LBUTTONUP, 0, 0);
        return 0;
    case BM_SETIMAGE: {
        if (wParam != IMAGE_ICON && wParam != IMAGE_BITMAP)
            return 0;
        const HANDLE old = b->image;
        b->image = reinterpret_cast<HANDLE>(lParam);
        b->imageKind = static_cast<UINT>(wParam);
        redraw(hwnd);
        return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
        return wParam == b->imageKind ? reinterpret_cast<LRESULT>(b->image) : 0;
    case WM_SETFONT:
        b->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam))
            redraw(hwnd);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(b->font);
    case WM_SETTEXT: {
        const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
        redraw(hwnd);
        return result;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        ButtonLook look{type,         style,   b->check, b->pushed, b->focused, b->image,
                        b->imageKind, b->font, false,    RECT{},    false,      false};
        if (isSplit(type)) {
            look.split = true;
            look.arrow = arrowPart(hwnd, *b);
            look.noSplit = (b->split.uSplitStyle & BCSS_NOSPLIT) != 0;
            look.dropDownPushed = b->dropDownPushed;
        }
        paintControl(hwnd, message, wParam, [&](HDC dc, const RECT& r) { paintButton(hwnd, dc, r, look); });
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace pal::ctl
