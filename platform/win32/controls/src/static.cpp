// "Static": text and pictures that take no input, except clicks reported with SS_NOTIFY.
#include "control.h"
#include "paint.h"

namespace pal::ctl {
namespace {

// Holds the image from STM_SETIMAGE or STM_SETICON and the font from WM_SETFONT as plain handles;
// nothing here destroys either.
struct Static {
    HANDLE image = nullptr;
    HFONT font = nullptr;
};

// The kind is the SS_TYPEMASK part of the style, compared below with SS_ICON and SS_BITMAP.
DWORD kindOf(DWORD style) {
    return style & SS_TYPEMASK;
}

// Which image kind a style shows; the other kinds are refused by STM_SETIMAGE.
bool showsImage(DWORD kind, WPARAM imageKind) {
    // Icon statics accept icons and cursors, and bitmap statics accept bitmaps; every other kind
    // accepts nothing.
    return (kind == SS_ICON && (imageKind == IMAGE_ICON || imageKind == IMAGE_CURSOR)) ||
           (kind == SS_BITMAP && imageKind == IMAGE_BITMAP);
}

} // namespace

// Without SS_NOTIFY the pointer passes through to what lies beneath.
bool staticLetsPointerThrough(DWORD style) {
    return (style & SS_NOTIFY) == 0;
}

LRESULT staticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Static* s = attachState<Static>(hwnd, message);
    if (!s)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    const DWORD style = styleOf(hwnd);
    const DWORD kind = kindOf(style);
    switch (message) {
    case WM_NCHITTEST:
        // HTTRANSPARENT sends the pointer to the window beneath, so only SS_NOTIFY statics receive
        // the clicks handled below.
        return staticLetsPointerThrough(style) ? HTTRANSPARENT : HTCLIENT;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_LBUTTONDOWN:
        if (style & SS_NOTIFY)
            notifyCommand(hwnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (style & SS_NOTIFY)
            notifyCommand(hwnd, STN_DBLCLK);
        return 0;
    case WM_ENABLE:
        if (style & SS_NOTIFY)
            notifyCommand(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case STM_SETICON:
        // Routed through STM_SETIMAGE with IMAGE_ICON, so it is refused on non-icon statics and
        // returns the previous handle.
        return staticProc(hwnd, STM_SETIMAGE, IMAGE_ICON, static_cast<LPARAM>(wParam));
    case STM_GETICON:
        return kind == SS_ICON ? reinterpret_cast<LRESULT>(s->image) : 0;
    case STM_SETIMAGE: {
        if (!showsImage(kind, wParam))
            return 0;
        const HANDLE old = s->image;
        s->image = reinterpret_cast<HANDLE>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        // The caller gets back the previous image; it is not released here.
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
        return showsImage(kind, wParam) ? reinterpret_cast<LRESULT>(s->image) : 0;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        // Repaints only when the low word of `lParam` asks for it.
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT: {
        // DefWindowProcW stores the text; the invalidation follows so the new text is painted.
        const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
    }
    case WM_ERASEBKGND:
        // Reports the background as erased, so nothing is drawn before WM_PAINT.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        // The look is rebuilt from the current style on each paint.
        const StaticLook look{kind, style, s->image, s->font};
        paintControl(hwnd, message, wParam, [&](HDC dc, const RECT& r) { paintStatic(hwnd, dc, r, look); });
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace pal::ctl
