// Painting shared by the controls, and the look of buttons, statics and the dialog's background,
// in the classic style of the platform.
#include "paint.h"

#include <algorithm>
#include <cstdint>

namespace pal::ctl {
namespace {

// A memory device context of this thread for measuring text.
HDC measuringDc() {
    // Created on a thread's first call and reused for every later measurement on that thread, so
    // measuring needs no window.
    thread_local HDC dc = CreateCompatibleDC(nullptr);
    return dc;
}

// Selects an object into a DC and puts the previous one back when it leaves scope; copying is
// deleted so that restore happens once.
struct Selected {
    HDC dc;
    HGDIOBJ old;
    Selected(HDC d, HGDIOBJ o) : dc(d), old(SelectObject(d, o)) {}
    ~Selected() { SelectObject(dc, old); }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;
};

int buttonTextFormat(DWORD style) {
    UINT format = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
    // BS_CENTER is BS_LEFT and BS_RIGHT together, so the masked value tells the three apart, and a
    // style with neither is centred too.
    switch (style & BS_CENTER) {
    case BS_LEFT:
        format |= DT_LEFT;
        break;
    case BS_RIGHT:
        format |= DT_RIGHT;
        break;
    default:
        format |= DT_CENTER;
        break;
    }
    return static_cast<int>(format);
}

// The image's own size: a bitmap's, an icon's colour bitmap's, else the system's icon size.
SIZE imageSize(HANDLE image, UINT kind) {
    BITMAP bm{};
    // A bitmap whose object cannot be read gets the size 0 by 0, which drawImage treats as nothing
    // to draw.
    if (kind == IMAGE_BITMAP)
        return GetObjectW(image, sizeof bm, &bm) ? SIZE{bm.bmWidth, bm.bmHeight} : SIZE{0, 0};
    SIZE size{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
    ICONINFO info{};
    // GetIconInfo hands back bitmaps that the caller must delete, hence the DeleteObject calls; an
    // icon with only a mask keeps the system icon size.
    if (GetIconInfo(static_cast<HICON>(image), &info)) {
        if (info.hbmColor && GetObjectW(info.hbmColor, sizeof bm, &bm))
            size = {bm.bmWidth, bm.bmHeight};
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
    }
    return size;
}

void drawImageAt(HDC dc, int x, int y, SIZE size, HANDLE image, UINT kind) {
    if (kind != IMAGE_BITMAP) {
        DrawIconEx(dc, x, y, static_cast<HICON>(image), size.cx, size.cy, 0, nullptr, DI_NORMAL);
        return;
    }
    const HDC source = CreateCompatibleDC(dc);
    const HGDIOBJ old = SelectObject(source, image);
    BitBlt(dc, x, y, size.cx, size.cy, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

// A disabled control's image: its shape in a light grey at half strength, so that a person sees
// at once that the control does not act, whatever colours the image has.
void drawImageDisabled(HDC dc, int x, int y, SIZE size, HANDLE image, UINT kind) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size.cx;
    // A negative height makes the section top-down, so its rows run from the top like the image.
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (section == nullptr)
        return;
    const HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ old = SelectObject(memory, section);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    const size_t count = static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy);
    // Cleared to zero so that pixels the image leaves untouched stay fully transparent.
    std::fill(pixels, pixels + count, 0u);
    drawImageAt(memory, 0, 0, size, image, kind);
    // GDI may batch its drawing; the flush makes sure the image is in the bits before they are
    // read directly.
    GdiFlush();
    for (size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        // A bitmap has no alpha of its own: all of it is seen.
        const std::uint32_t a = kind == IMAGE_BITMAP ? 0xFF : p >> 24;
        const std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        // The weights 30, 59 and 11 turn the colour into a brightness, kept no higher than alpha
        // because premultiplied colour must not exceed it.
        const std::uint32_t luminance = std::min<std::uint32_t>(a, (r * 30 + g * 59 + b * 11) / 100);
        const std::uint32_t faded = a / 2;
        // The grey lies halfway between that brightness and full alpha and is then scaled by faded
        // / a to stay premultiplied at half alpha: an opaque black pixel gives 127 * 127 / 255 =
        // 63 at alpha 127, and an opaque white one gives 127.
        const std::uint32_t grey = a != 0 ? (luminance + (a - luminance) / 2) * faded / a : 0;
        pixels[i] = (faded << 24) | (grey << 16) | (grey << 8) | grey;
    }
    // AC_SRC_ALPHA blends with the per-pixel alpha just computed, which AlphaBlend takes as
    // premultiplied.
    AlphaBlend(dc, x, y, size.cx, size.cy, memory, 0, 0, size.cx, size.cy,
               BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(section);
}

void drawImage(HDC dc, const RECT& r, HANDLE image, UINT kind, bool center, bool enabled = true) {
    if (!image)
        return;
    const SIZE size = imageSize(image, kind);
    if (size.cx <= 0 || size.cy <= 0)
        return;
    // Centring puts the image's middle on the rectangle's middle: a 32-wide icon in a rectangle
    // from 10 to 90 starts at x 34.
    const int x = center ? (r.left + r.right - size.cx) / 2 : r.left;
    const int y = center ? (r.top + r.bottom - size.cy) / 2 : r.top;
    if (enabled)
        drawImageAt(dc, x, y, size, image, kind);
    else
        drawImageDisabled(dc, x, y, size, image, kind);
}

// The split button's arrow: a small triangle pointing down in the middle of its part, with an
// etched line between the part and the rest unless the button is not split.
void splitArrow(HWND hwnd, HDC dc, const RECT& inside, const ButtonLook& look) {
    RECT part = look.arrow;
    // In a split button the arrow's part spans the full height inside the edge, clipped to it; a
    // pushed drop-down is framed in shadow and shifted a pixel to look pressed.
    if (!look.noSplit) {
        part.top = inside.top;
        part.bottom = inside.bottom;
        part.left = std::max(part.left, inside.left);
        part.right = std::min(part.right, inside.right);
        if (look.dropDownPushed) {
            FrameRect(dc, &part, GetSysColorBrush(COLOR_3DSHADOW));
            OffsetRect(&part, 1, 1);
        }
        RECT line = part;
        // The etched divider, 2 pixels wide, goes on the part's side that faces the caption and is
        // shortened by 3 pixels at top and bottom.
        const bool arrowAtLeft = look.arrow.left <= inside.left;
        if (arrowAtLeft)
            line.left = line.right - 2;
        else
            line.right = line.left + 2;
        InflateRect(&line, 0, -3);
        DrawEdge(dc, &line, EDGE_ETCHED, arrowAtLeft ? BF_RIGHT : BF_LEFT);
    } else {
        // Without a split, the part is the last 16 pixels of look.arrow and the triangle is drawn
        // 4 pixels left of its middle.
        part.left = part.right - 16;
    }
    const int cx = (part.left + part.right) / 2 + (look.noSplit ? -4 : 0);
    const int cy = (part.top + part.bottom) / 2;
    const HBRUSH ink = GetSysColorBrush(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    // Three rows of 7, 5 and 3 pixels, each one lower, make a triangle that points down from the
    // centre.
    for (int row = 0; row < 3; ++row) {
        RECT stroke{cx - 3 + row, cy - 1 + row, cx + 4 - row, cy + row};
        FillRect(dc, &stroke, ink);
    }
}

void pushButton(HWND hwnd, HDC dc, RECT r, const ButtonLook& look) {
    fill(dc, r, COLOR_3DFACE);
    // A default button gets an extra frame in the window frame colour, and the rest is drawn one
    // pixel inside it.
    if (look.type == BS_DEFPUSHBUTTON || look.type == BS_DEFSPLITBUTTON) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    // Pressed shows a flat shadow frame and released a raised edge; either way r ends up inside
    // the border.
    if (look.pushed) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_3DSHADOW));
        InflateRect(&r, -1, -1);
    } else {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    }
    RECT content = r;
    if (look.split) {
        splitArrow(hwnd, dc, r, look);
        // The caption keeps clear of the arrow.
        if (look.noSplit)
            content.right -= 16;
        else if (look.arrow.left <= r.left)
            content.left = std::max(content.left, look.arrow.right);
        else
            content.right = std::min(content.right, look.arrow.left);
    }
    // While pressed, the caption or image moves one pixel down and right with the press.
    if (look.pushed)
        OffsetRect(&content, 1, 1);
    // An image replaces the caption only when the style asks for one and the look holds one; a
    // disabled button shows it greyed.
    if ((look.style & (BS_ICON | BS_BITMAP)) && look.image) {
        drawImage(dc, content, look.image, look.imageKind, true, IsWindowEnabled(hwnd) != FALSE);
    } else {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        const std::wstring text = textOf(hwnd);
        DrawTextW(dc, text.c_str(), -1, &content, static_cast<UINT>(buttonTextFormat(look.style)));
    }
    if (look.focused) {
        RECT focus = r;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(dc, &focus);
    }
}

void checkMark(HDC dc, const RECT& box, COLORREF color) {
    const HPEN pen = CreatePen(PS_SOLID, 1, color);
    Selected selected(dc, pen);
    // Three strokes, each a pixel lower, make a check 3 pixels thick: down two from (x, y), then
    // up five to the right.
    const int x = box.left + 3, y = box.top + 5;
    for (int k = 0; k < 3; ++k) {
        MoveToEx(dc, x, y + k, nullptr);
        LineTo(dc, x + 2, y + 2 + k);
        LineTo(dc, x + 7, y - 3 + k);
    }
    // The pen is deselected by hand before it is deleted, since the destructor of selected runs
    // only after DeleteObject.
    SelectObject(dc, selected.old);
    DeleteObject(pen);
}

void checkOrRadio(HWND hwnd, HDC dc, const RECT& client, const ButtonLook& look) {
    const HBRUSH background = prepareColors(hwnd, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &client, background);
    // The 13-pixel box is centred vertically and sits at the right with BS_LEFTTEXT, else at the
    // left.
    constexpr int kBox = 13;
    const bool right = (look.style & BS_LEFTTEXT) != 0;
    const int top = (client.top + client.bottom - kBox) / 2;
    RECT box{right ? client.right - kBox : client.left, top, 0, top + kBox};
    box.right = box.left + kBox;
    const bool radio = look.type == BS_RADIOBUTTON || look.type == BS_AUTORADIOBUTTON;
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    // The inside takes the face colour while pressed, disabled or indeterminate, and the window
    // colour otherwise.
    const int inside =
        look.pushed || !enabled || look.check == BST_INDETERMINATE ? COLOR_3DFACE : COLOR_WINDOW;
    if (radio) {
        // The shadow pen is deleted only after the inner block, where both Selected objects
        // restore the original pen and brush, undoing the NULL_PEN and dot brush chosen inside.
        const HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
        {
            Selected pen(dc, shadow);
            Selected brush(dc, GetSysColorBrush(inside));
            Ellipse(dc, box.left, box.top, box.right, box.bottom);
            if (look.check == BST_CHECKED) {
                SelectObject(dc, GetStockObject(NULL_PEN));
                SelectObject(dc, GetSysColorBrush(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
                Ellipse(dc, box.left + 4, box.top + 4, box.right - 3, box.bottom - 3);
            }
        }
        DeleteObject(shadow);
    } else {
        RECT frame = box;
        fill(dc, frame, inside);
        DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
        if (look.check != BST_UNCHECKED)
            checkMark(
                dc, box,
                GetSysColor(look.check == BST_INDETERMINATE || !enabled ? COLOR_3DSHADOW : COLOR_WINDOWTEXT));
    }
    // The caption takes the rest of the client area, 4 pixels away from the box.
    RECT text = client;
    if (right)
        text.right = box.left - 4;
    else
        text.left = box.right + 4;
    SetBkMode(dc, TRANSPARENT);
    if (!enabled)
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    const std::wstring caption = textOf(hwnd);
    const UINT format = (look.style & BS_MULTILINE) ? DT_WORDBREAK | DT_VCENTER : DT_SINGLELINE | DT_VCENTER;
    DrawTextW(dc, caption.c_str(), -1, &text, format | (right ? DT_RIGHT : DT_LEFT));
    // The focus rectangle hugs the text as measured, one pixel outside it and centred vertically
    // as the caption is.
    if (look.focused && !caption.empty()) {
        RECT measured = text;
        DrawTextW(dc, caption.c_str(), -1, &measured, format | DT_CALCRECT);
        const int height = measured.bottom - measured.top;
        RECT focus{text.left - 1, (text.top + text.bottom - height) / 2 - 1,
                   text.left + (measured.right - measured.left) + 1,
                   (text.top + text.bottom + height) / 2 + 1};
        DrawFocusRect(dc, &focus);
    }
}

void groupBox(HWND hwnd, HDC dc, const RECT& client, const ButtonLook& look) {
    const HBRUSH background = prepareColors(hwnd, dc, WM_CTLCOLORSTATIC);
    const std::wstring caption = textOf(hwnd);
    const int height = lineHeight(look.font);
    RECT frame = client;
    // The frame starts half a line down so that its top edge runs through the middle of the
    // caption.
    frame.top += height / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (caption.empty())
        return;
    RECT text{client.left + 8, client.top, client.right - 8, client.top + height};
    RECT measured = text;
    DrawTextW(dc, caption.c_str(), -1, &measured, DT_SINGLELINE | DT_CALCRECT);
    // Background is painted behind the caption, 2 pixels wider on each side and no wider than the
    // text area, to hide the frame line there.
    RECT behind{text.left - 2, text.top, std::min(text.right, measured.right) + 2, text.bottom};
    FillRect(dc, &behind, background);
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, caption.c_str(), -1, &text, DT_SINGLELINE | DT_LEFT);
}

void ownerDrawn(HWND hwnd, HDC dc, const RECT& client, UINT ctlType, UINT state) {
    // Filled in declaration order: type, id, item 0, a full redraw, the state, the control, the
    // DC, its rectangle and no item data; the parent draws it on WM_DRAWITEM.
    DRAWITEMSTRUCT d{ctlType, static_cast<UINT>(idOf(hwnd)), 0, ODA_DRAWENTIRE, state, hwnd, dc, client, 0};
    if (!IsWindowEnabled(hwnd))
        d.itemState |= ODS_DISABLED;
    SendMessageW(GetParent(hwnd), WM_DRAWITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
}

UINT staticTextFormat(DWORD kind, DWORD style) {
    UINT format = DT_EXPANDTABS;
    // Centre and right alignment wrap words, SS_SIMPLE is one line, SS_LEFTNOWORDWRAP neither
    // wraps nor adds a flag, and every other kind wraps left-aligned.
    switch (kind) {
    case SS_CENTER:
        format |= DT_CENTER | DT_WORDBREAK;
        break;
    case SS_RIGHT:
        format |= DT_RIGHT | DT_WORDBREAK;
        break;
    case SS_SIMPLE:
        format |= DT_SINGLELINE;
        break;
    case SS_LEFTNOWORDWRAP:
        break;
    default:
        format |= DT_WORDBREAK;
        break;
    }
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    // SS_CENTERIMAGE overrides wrapping: the text becomes one line, centred vertically.
    if (style & SS_CENTERIMAGE)
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS:
        format |= DT_END_ELLIPSIS;
        break;
    case SS_PATHELLIPSIS:
        format |= DT_PATH_ELLIPSIS;
        break;
    case SS_WORDELLIPSIS:
        format |= DT_WORD_ELLIPSIS;
        break;
    default:
        break;
    }
    return format;
}

} // namespace

HFONT fontOrDefault(HFONT font) {
    // A control that was never given a font draws and measures with the stock GUI font.
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void paintControl(HWND hwnd, UINT message, WPARAM wParam, const std::function<void(HDC, const RECT&)>& draw) {
    RECT client{};
    GetClientRect(hwnd, &client);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    const auto paintOn = [&](HDC dc) {
        // SaveDC and RestoreDC undo the font and any colours or modes the draw callback leaves in
        // the DC.
        const int saved = SaveDC(dc);
        SelectObject(dc, fontOrDefault(font));
        draw(dc, client);
        RestoreDC(dc, saved);
    };
    // WM_PRINTCLIENT brings its own DC in wParam and has no update region to validate, so
    // BeginPaint is skipped.
    if (message == WM_PRINTCLIENT) {
        paintOn(reinterpret_cast<HDC>(wParam));
        return;
    }
    PAINTSTRUCT ps{};
    const HDC dc = BeginPaint(hwnd, &ps);
    if (dc)
        paintOn(dc);
    EndPaint(hwnd, &ps);
}

void paintDialogBackground(HWND dialog, HDC dc) {
    if (!dc)
        return;
    RECT client{};
    GetClientRect(dialog, &client);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_3DFACE));
    // The dialog is asked for its brush as the dialog manager would ask it, with the face colour
    // used when it gives none.
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dialog)));
    FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_3DFACE));
}

int textWidth(HFONT font, const std::wstring& text) {
    const HDC dc = measuringDc();
    Selected selected(dc, fontOrDefault(font));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

int lineHeight(HFONT font) {
    const HDC dc = measuringDc();
    Selected selected(dc, fontOrDefault(font));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    // A font that reports no height counts as 13 pixels tall.
    return tm.tmHeight > 0 ? tm.tmHeight : 13;
}

void fill(HDC dc, const RECT& r, int sysColor) {
    FillRect(dc, &r, GetSysColorBrush(sysColor));
}

void fillColor(HDC dc, const RECT& r, COLORREF color) {
    const HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

HBRUSH prepareColors(HWND hwnd, HDC dc, UINT message) {
    // Edit and list box messages take the window text and background colours, every other message
    // the button face; the brush then comes from controlColor.
    const bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    SetTextColor(dc, GetSysColor(window ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_3DFACE));
    return controlColor(hwnd, dc, message);
}

void triangle(HDC dc, const RECT& r, int direction, COLORREF color) {
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // The half-width s is a quarter of the smaller side and at least 2: a 16 by 16 rectangle gives
    // s 4, so an upward triangle spans cx-4 to cx+4 at cy+2 with its tip at cy-3.
    const int s = std::max(2, std::min(r.right - r.left, r.bottom - r.top) / 4);
    POINT p[3];
    // Direction 0 points up, 1 down, 2 left, and any other value right.
    switch (direction) {
    case 0:
        p[0] = {cx - s, cy + s / 2}, p[1] = {cx + s, cy + s / 2}, p[2] = {cx, cy - s / 2 - 1};
        break;
    case 1:
        p[0] = {cx - s, cy - s / 2}, p[1] = {cx + s, cy - s / 2}, p[2] = {cx, cy + s / 2 + 1};
        break;
    case 2:
        p[0] = {cx + s / 2, cy - s}, p[1] = {cx + s / 2, cy + s}, p[2] = {cx - s / 2 - 1, cy};
        break;
    default:
        p[0] = {cx - s / 2, cy - s}, p[1] = {cx - s / 2, cy + s}, p[2] = {cx + s / 2 + 1, cy};
        break;
    }
    const HBRUSH brush = CreateSolidBrush(color);
    // Pen and brush share the colour so the outline adds no other edge; the inner block deselects
    // both before they are deleted.
    const HPEN pen = CreatePen(PS_SOLID, 1, color);
    {
        Selected b(dc, brush);
        Selected q(dc, pen);
        Polygon(dc, p, 3);
    }
    DeleteObject(brush);
    DeleteObject(pen);
}

void paintButton(HWND hwnd, HDC dc, const RECT& client, const ButtonLook& look) {
    switch (look.type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        // A push-like check box or radio button is drawn as a push button that looks pressed while
        // checked or indeterminate.
        if (look.style & BS_PUSHLIKE) {
            ButtonLook pushed = look;
            pushed.pushed = look.pushed || look.check != BST_UNCHECKED;
            pushed.type = BS_PUSHBUTTON;
            pushButton(hwnd, dc, client, pushed);
        } else {
            checkOrRadio(hwnd, dc, client, look);
        }
        break;
    case BS_GROUPBOX:
        groupBox(hwnd, dc, client, look);
        break;
    case BS_OWNERDRAW:
        ownerDrawn(hwnd, dc, client, ODT_BUTTON,
                   (look.pushed ? ODS_SELECTED : 0) | (look.focused ? ODS_FOCUS : 0));
        break;
    // Push, default and split buttons, and any type not named above, take the button colours and
    // the push button look.
    default:
        prepareColors(hwnd, dc, WM_CTLCOLORBTN);
        pushButton(hwnd, dc, client, look);
        break;
    }
}

void paintStatic(HWND hwnd, HDC dc, const RECT& client, const StaticLook& look) {
    RECT r = client;
    const auto colorFill = [&](int color, bool frame) {
        if (frame)
            FrameRect(dc, &r, GetSysColorBrush(color));
        else
            fill(dc, r, color);
    };
    switch (look.kind) {
    // Rectangles, frames and etched lines are drawn in system colours with no text, and
    // owner-drawn statics are drawn by the parent.
    case SS_BLACKRECT:
        return colorFill(COLOR_WINDOWFRAME, false);
    case SS_GRAYRECT:
        return colorFill(COLOR_3DSHADOW, false);
    case SS_WHITERECT:
        return colorFill(COLOR_3DHIGHLIGHT, false);
    case SS_BLACKFRAME:
        return colorFill(COLOR_WINDOWFRAME, true);
    case SS_GRAYFRAME:
        return colorFill(COLOR_3DSHADOW, true);
    case SS_WHITEFRAME:
        return colorFill(COLOR_3DHIGHLIGHT, true);
    case SS_ETCHEDHORZ:
        DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP);
        return;
    case SS_ETCHEDVERT:
        DrawEdge(dc, &r, EDGE_ETCHED, BF_LEFT);
        return;
    case SS_ETCHEDFRAME:
        DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
        return;
    case SS_OWNERDRAW:
        ownerDrawn(hwnd, dc, client, ODT_STATIC, 0);
        return;
    default:
        break;
    }
    const HBRUSH background = prepareColors(hwnd, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &r, background);
    // BF_ADJUST shrinks r to inside the sunken border, so the image or text stays within it.
    if (look.style & SS_SUNKEN)
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    // Images are centred only with SS_CENTERIMAGE and otherwise drawn at the top-left.
    if (look.kind == SS_ICON || look.kind == SS_BITMAP) {
        drawImage(dc, r, look.image, look.kind == SS_ICON ? IMAGE_ICON : IMAGE_BITMAP,
                  (look.style & SS_CENTERIMAGE) != 0);
        return;
    }
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(hwnd))
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    const std::wstring text = textOf(hwnd);
    DrawTextW(dc, text.c_str(), -1, &r, staticTextFormat(look.kind, look.style));
}

} // namespace pal::ctl
