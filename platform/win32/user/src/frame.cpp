// The non-client area in the classic look: the raised frame, the caption with its gradient
// and buttons, the menu bar's band, the client edge and the scroll bars. Sizes follow the
// same system metrics that place the client area.
#include "menus.h"
#include "model.h"

#include "pal/detail/scroll_thumb.h"

#include <algorithm>
#include <atomic>

namespace pal::win {
namespace {

// A copy of the window fields the painting needs, taken under the model lock in paintFrame so that
// all drawing afterwards runs without the lock. `window` and `client` are moved so that the
// window's top-left corner is 0,0.
struct FrameFacts {
    DWORD style = 0;
    DWORD exStyle = 0;
    bool menuBar = false;
    RECT window{}; // 0,0 at the window's top-left corner
    RECT client{}; // in the same coordinates
    std::wstring text;
    HICON icon = nullptr; // the window's own small icon
};

// GetSysColorBrush hands out a shared system brush, so nothing is created here and nothing is
// deleted.
void fill(HDC dc, const RECT& r, int colorIndex) {
    FillRect(dc, &r, GetSysColorBrush(colorIndex));
}

// Each call makes a one-pixel pen and selects the old pen back before deleting the new one,
// because GDI does not delete an object while it is still selected.
void line(HDC dc, int x0, int y0, int x1, int y1, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

enum class Glyph { Close, Maximize, Restore, Minimize };

// With BF_ADJUST, DrawEdge shrinks `r` to the inside of the edge, so `w` and `h` measure the face.
// The glyph is a square of side `s`, centred on the face. For example, a 13 by 11 face gives s =
// max(4, 11-6) = 5, x = left+4, y = top+3.
void captionButton(HDC dc, RECT r, Glyph glyph, bool enabled) {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    const COLORREF ink = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int s = std::max(4, std::min(w, h) - 6); // the glyph's square
    const int x = r.left + (w - s) / 2, y = r.top + (h - s) / 2;
    switch (glyph) {
    case Glyph::Close:
        // Each diagonal is drawn twice, one pixel apart, so the cross has two-pixel strokes.
        // LineTo leaves out its end point, which is why the second diagonal ends at y-1 to reach
        // row y.
        for (int d = 0; d < 2; ++d) {
            line(dc, x + d, y, x + s + d, y + s, ink);
            line(dc, x + d, y + s - 1, x + s + d, y - 1, ink);
        }
        break;
    case Glyph::Maximize: {
        // A framed box, plus a second filled row under its top edge that thickens it like a title
        // bar.
        RECT box{x, y, x + s + 1, y + s};
        HBRUSH b = CreateSolidBrush(ink);
        FrameRect(dc, &box, b);
        RECT top{x, y + 1, x + s + 1, y + 2};
        FillRect(dc, &top, b);
        DeleteObject(b);
        break;
    }
    case Glyph::Restore: {
        HBRUSH b = CreateSolidBrush(ink);
        // The back box is framed first. The front box is then filled with the face colour, hiding
        // the part of the back box it covers, and framed on top.
        RECT back{x + 2, y, x + s + 1, y + s - 2}, front{x, y + 3, x + s - 2, y + s + 1};
        FrameRect(dc, &back, b);
        FillRect(dc, &front, GetSysColorBrush(COLOR_3DFACE));
        FrameRect(dc, &front, b);
        DeleteObject(b);
        break;
    }
    case Glyph::Minimize: {
        // A two-row bar along the bottom of the glyph's square.
        RECT bar{x, y + s - 2, x + s - 2, y + s};
        HBRUSH b = CreateSolidBrush(ink);
        FillRect(dc, &bar, b);
        DeleteObject(b);
        break;
    }
    }
}

void caption(HDC dc, const FrameFacts& f, bool active) {
    // `band` and the button boxes come from captionBoxes, the same place paintFrame uses to find
    // where the caption ends.
    const CaptionBoxes boxes = captionBoxes(f.style, f.exStyle, f.window);
    RECT r = boxes.band;
    // The caption's last row is a line of the face colour between caption and what follows.
    fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, COLOR_3DFACE);
    // The gradient and the title use the band without its last row.
    --r.bottom;
    const COLORREF from = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    const COLORREF to = GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
    // TRIVERTEX colours carry 16 bits per channel, so each 8-bit value is shifted up by 8.
    // GRADIENT_FILL_RECT_H blends from the left vertex's colour to the right one's.
    TRIVERTEX v[2] = {{r.left, r.top, COLOR16(GetRValue(from) << 8), COLOR16(GetGValue(from) << 8),
                       COLOR16(GetBValue(from) << 8), 0},
                      {r.right, r.bottom, COLOR16(GetRValue(to) << 8), COLOR16(GetGValue(to) << 8),
                       COLOR16(GetBValue(to) << 8), 0}};
    GRADIENT_RECT g{0, 1};
    GradientFill(dc, v, 2, &g, 1, GRADIENT_FILL_RECT_H);
    // `textRight` moves left past each button drawn, so the title never runs under the buttons.
    int textRight = r.right - 2;
    if (!IsRectEmpty(&boxes.close)) {
        captionButton(dc, boxes.close, Glyph::Close, true);
        textRight = boxes.close.left - 2;
    }
    // captionBoxes fills `maximize` only together with `minimize`, so this one test covers both
    // boxes. Each glyph is greyed when its WS_ bit is missing.
    if (!IsRectEmpty(&boxes.minimize)) {
        captionButton(dc, boxes.maximize, (f.style & WS_MAXIMIZE) ? Glyph::Restore : Glyph::Maximize,
                      f.style & WS_MAXIMIZEBOX);
        captionButton(dc, boxes.minimize, (f.style & WS_MINIMIZE) ? Glyph::Restore : Glyph::Minimize,
                      f.style & WS_MINIMIZEBOX);
        textRight = boxes.minimize.left - 2;
    }
    // A window menu's window shows its own small icon at the caption's left, the title after it.
    int textLeft = r.left + 6;
    if (f.icon != nullptr && (f.style & WS_SYSMENU) && !(f.exStyle & WS_EX_TOOLWINDOW)) {
        const int size = std::min<int>(GetSystemMetrics(SM_CXSMICON), r.bottom - r.top - 2);
        // The icon is drawn only when it fits left of the buttons; otherwise the title keeps the
        // left margin of 6.
        if (size > 0 && r.left + 2 + size < textRight) {
            DrawIconEx(dc, r.left + 2, r.top + (r.bottom - r.top - size) / 2, f.icon, size, size, 0, nullptr,
                       DI_NORMAL);
            textLeft = r.left + 2 + size + 4;
        }
    }
    // The title, left of the buttons, cut with an ellipsis when it does not fit.
    if (f.text.empty() || textRight <= textLeft)
        return;
    RECT text{textLeft, r.top, textRight, r.bottom};
    // The font, background mode and text colour are each put back afterwards, leaving the DC as
    // the caller gave it.
    const HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor =
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawTextW(dc, f.text.c_str(), static_cast<int>(f.text.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

enum class Arrow { Up, Down, Left, Right };

// A raised button with a small solid triangle in its middle.
void arrowButton(HDC dc, RECT r, Arrow arrow) {
    // Without BF_ADJUST the rectangle stays whole, so the triangle is centred on the full button.
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // The triangle's half-base is a quarter of the shorter side, at least 2. For a 16 by 16
    // button, s = 4: the up arrow's base runs from cx-4 to cx+4 on row cy+2, and its tip is at
    // cy-3.
    const int s = std::max(2, std::min<int>(r.right - r.left, r.bottom - r.top) / 4);
    POINT p[3];
    switch (arrow) {
    case Arrow::Up:
        p[0] = {cx - s, cy + s / 2}, p[1] = {cx + s, cy + s / 2}, p[2] = {cx, cy - s / 2 - 1};
        break;
    case Arrow::Down:
        p[0] = {cx - s, cy - s / 2}, p[1] = {cx + s, cy - s / 2}, p[2] = {cx, cy + s / 2 + 1};
        break;
    case Arrow::Left:
        p[0] = {cx + s / 2, cy - s}, p[1] = {cx + s / 2, cy + s}, p[2] = {cx - s / 2 - 1, cy};
        break;
    case Arrow::Right:
        p[0] = {cx - s / 2, cy - s}, p[1] = {cx - s / 2, cy + s}, p[2] = {cx + s / 2 + 1, cy};
        break;
    }
    // SaveDC and RestoreDC put back the brush and the pen selected for the polygon.
    const int saved = SaveDC(dc);
    SelectObject(dc, GetSysColorBrush(COLOR_BTNTEXT));
    SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, p, 3);
    RestoreDC(dc, saved);
}

// Set through pal::detail::setScrollThumbSource and read at each paint; it is atomic so the two
// may happen on different threads. While it is null, bars show no thumb.
std::atomic<pal::detail::ScrollThumbSource> thumbSource{nullptr};

void scrollBar(HWND hwnd, HDC dc, RECT r, bool vertical) {
    fill(dc, r, COLOR_SCROLLBAR);
    const int size = vertical ? r.right - r.left : r.bottom - r.top;
    // The arrow buttons are squares as long as the bar is thick. They are clamped to the bar, so
    // on a bar shorter than two buttons they overlap.
    RECT first = r, second = r;
    if (vertical) {
        first.bottom = std::min(r.bottom, r.top + size);
        second.top = std::max(r.top, r.bottom - size);
    } else {
        first.right = std::min(r.right, r.left + size);
        second.left = std::max(r.left, r.right - size);
    }
    arrowButton(dc, first, vertical ? Arrow::Up : Arrow::Left);
    arrowButton(dc, second, vertical ? Arrow::Down : Arrow::Right);
    // The track lies between the two buttons. For example, a vertical bar 17 wide and 100 tall has
    // 100 - 34 = 66 pixels, and the thumb's `start` counts from the bottom of the up button.
    const int track = (vertical ? r.bottom - r.top : r.right - r.left) - 2 * size;
    int start = 0, length = 0;
    const auto source = thumbSource.load();
    // The thumb is skipped when there is no source, no track, the source returns false, or the
    // length is not positive.
    if (!source || track <= 0 || !source(hwnd, vertical, track, &start, &length) || length <= 0)
        return;
    RECT thumb = vertical ? RECT{r.left, first.bottom + start, r.right, first.bottom + start + length}
                          : RECT{first.right + start, r.top, first.right + start + length, r.bottom};
    fill(dc, thumb, COLOR_3DFACE);
    DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
}

} // namespace

CaptionBoxes captionBoxes(DWORD style, DWORD exStyle, const RECT& window) {
    CaptionBoxes boxes;
    // WS_CAPTION is WS_BORDER together with WS_DLGFRAME; a window with only one of the two bits
    // gets empty boxes.
    if ((style & WS_CAPTION) != WS_CAPTION)
        return boxes;
    // The caption starts inside the frame. A sizing frame takes precedence over a dialog frame,
    // which takes precedence over a plain one-pixel border; this is the same order paintFrame
    // follows.
    int edge = 0;
    if (style & WS_THICKFRAME)
        edge = GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        edge = GetSystemMetrics(SM_CXFIXEDFRAME);
    else if (style & WS_BORDER)
        edge = 1;
    const int height = GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    boxes.band = RECT{window.left + edge, window.top + edge, window.right - edge, window.top + edge + height};
    if (!(style & WS_SYSMENU))
        return boxes;
    // The last row of the band is the line under the caption; the boxes sit in the rows above.
    const RECT& r = boxes.band;
    // The buttons are 4 pixels shorter than the band without its last row, and at least 4 tall.
    // For example, a band of height 18 gives bh = 13 and bw = 15, so the close box spans right-17
    // to right-2 and top+2 to top+15.
    const int bh = std::max(4, int(r.bottom - 1 - r.top) - 4);
    const int bw = bh + 2;
    boxes.close = RECT{r.right - 2 - bw, r.top + 2, r.right - 2, r.top + 2 + bh};
    // Tool windows get a close box only. Maximize sits bw+2 left of close, and minimize touches
    // maximize.
    if ((style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) && !(exStyle & WS_EX_TOOLWINDOW)) {
        boxes.maximize = boxes.close;
        OffsetRect(&boxes.maximize, -bw - 2, 0);
        boxes.minimize = boxes.maximize;
        OffsetRect(&boxes.minimize, -bw, 0);
    }
    return boxes;
}

void paintFrame(HWND hwnd, HDC dc, bool active) {
    FrameFacts f;
    {
        // The lock covers only the copy. paintFrame returns early without painting when the handle
        // no longer names a window.
        Lock lock = lockModel();
        Window* w = find(hwnd);
        if (!w)
            return;
        f.style = w->style;
        f.exStyle = w->exStyle;
        // Only a top-level window with a menu gets a menu bar.
        f.menuBar = !w->parent && w->menu;
        f.window = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
        f.client = w->client;
        OffsetRect(&f.client, -w->rect.left, -w->rect.top);
        f.text = w->text;
        f.icon = w->iconSmall;
    }
    // A window whose client area fills it has no non-client area to paint.
    if (EqualRect(&f.window, &f.client))
        return;
    const int saved = SaveDC(dc);
    // Clipping out the client area lets the whole-window fills below leave the client's pixels
    // alone.
    ExcludeClipRect(dc, f.client.left, f.client.top, f.client.right, f.client.bottom);
    RECT r = f.window;
    const bool thick = f.style & WS_THICKFRAME;
    if (thick || (f.style & WS_DLGFRAME) || (f.exStyle & WS_EX_DLGMODALFRAME)) {
        const int width = thick ? GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER)
                                : GetSystemMetrics(SM_CXFIXEDFRAME);
        fill(dc, r, thick ? COLOR_ACTIVEBORDER : COLOR_3DFACE);
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
        // `r` shrinks past each band drawn, so the next band starts inside the previous one.
        InflateRect(&r, -width, -width);
    } else if (f.style & WS_BORDER) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    if ((f.style & WS_CAPTION) == WS_CAPTION) {
        caption(dc, f, active);
        // The caption ends at the bottom of the band that captionBoxes computes from the same
        // frame widths.
        r.top = captionBoxes(f.style, f.exStyle, f.window).band.bottom;
    }
    if (f.menuBar) {
        const int height = GetSystemMetrics(SM_CYMENU);
        const RECT band{r.left, r.top, r.right, r.top + height};
        fill(dc, band, COLOR_MENU);
        menus::paintBar(dc, GetMenu(hwnd), band, menus::hotBarItem(hwnd));
        r.top += height;
    }
    // BF_ADJUST shrinks `r` inside the edges, so the scroll bars reach only up to them.
    if (f.exStyle & WS_EX_CLIENTEDGE)
        DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    if (f.exStyle & WS_EX_STATICEDGE)
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    const RECT& c = f.client;
    if (f.style & WS_VSCROLL)
        scrollBar(hwnd, dc, RECT{c.right, c.top, r.right, c.bottom}, true);
    if (f.style & WS_HSCROLL)
        scrollBar(hwnd, dc, RECT{c.left, c.bottom, c.right, r.bottom}, false);
    // The square where both bars meet is filled with the face colour.
    if ((f.style & WS_VSCROLL) && (f.style & WS_HSCROLL))
        fill(dc, RECT{c.right, c.bottom, r.right, r.bottom}, COLOR_3DFACE);
    RestoreDC(dc, saved);
}

} // namespace pal::win

namespace pal::detail {

void setScrollThumbSource(ScrollThumbSource source) {
    // The store is atomic because scrollBar may read it from another thread.
    pal::win::thumbSource.store(source);
}

namespace {
// Set through setScrollClickHandler and used by clickWindowScrollBar; while it is null, clicks on
// the window's scroll bars do nothing.
std::atomic<ScrollMouseHandler> clickHandler{nullptr};
} // namespace

void setScrollClickHandler(ScrollMouseHandler handler) {
    clickHandler.store(handler);
}

void clickWindowScrollBar(HWND hwnd, bool vertical, UINT message, POINT screen) {
    if (const auto handler = clickHandler.load())
        handler(hwnd, vertical, message, screen);
}

} // namespace pal::detail
