// "msctls_trackbar32", horizontal only: a thumb on a channel over a range. The control moves its
// own thumb (keys, a press on the channel, a drag) and then tells its parent with WM_HSCROLL, the
// move's code first and TB_ENDTRACK once the key or the button is let go.
#include "win/controls/trackbar.h"
#include "control.h"
#include "paint.h"

#include <algorithm>

namespace pal::ctl {
namespace {

// Horizontal slider that keeps a position between a low and high bound and draws a thumb on a
// channel over it. Channel, thumb and pointer-to-position conversions all derive from the client
// rectangle each time, so nothing geometric is cached. Every change goes through moveTo, which
// clamps and repaints. Keys, presses beside the thumb and drags then report to the parent through
// tellParentTrackbarMoved. Mouse work holds the capture, and the release or loss of it ends a drag
// or page run with TB_ENDTRACK.
constexpr int kThumbWidth = 11;
constexpr int kThumbHalfMargin = 8; // room for half the thumb at either end

// pos is kept between low and max(low, high) by moveTo, so a range given backwards pins it at low.
struct Trackbar {
    int low = 0, high = 100, pos = 0;
    int page = 20, line = 1;
    // dragging is set by a press on the thumb, paging by a press beside it. Both end on button-up
    // or loss of capture.
    bool dragging = false, paging = false;
    int grab = 0; // the press's distance from the thumb's centre
    bool focused = false;
};

// A 4-pixel strip centred vertically and inset kThumbHalfMargin at each side; its right edge never
// falls before its left. Example: client 0..200 gives 8..192.
RECT channelOf(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    const int middle = (client.top + client.bottom) / 2;
    return RECT{client.left + kThumbHalfMargin, middle - 2,
                std::max(client.left + kThumbHalfMargin, client.right - kThumbHalfMargin), middle + 2};
}

// Maps pos linearly onto the channel, using 64-bit arithmetic against overflow. Example: channel
// 8..192, range 0..100, pos 50 gives 8 + 184·50/100 = 100. An empty range gives the left end.
int thumbCentre(HWND hwnd, const Trackbar& t) {
    const RECT c = channelOf(hwnd);
    if (t.high <= t.low)
        return c.left;
    return c.left +
           static_cast<int>(static_cast<long long>(c.right - c.left) * (t.pos - t.low) / (t.high - t.low));
}

// Thumb is 11 pixels wide around the centre (x-5 to x+6) and as tall as the client less 4, at most
// 20.
RECT thumbOf(HWND hwnd, const Trackbar& t) {
    RECT client{};
    GetClientRect(hwnd, &client);
    const int x = thumbCentre(hwnd, t);
    const int height = std::min<int>(client.bottom - client.top - 4, 20);
    const int top = (client.top + client.bottom - height) / 2;
    return RECT{x - kThumbWidth / 2, top, x + kThumbWidth / 2 + 1, top + height};
}

// The position whose thumb centre is nearest to `x`.
int positionAt(HWND hwnd, const Trackbar& t, int x) {
    const RECT c = channelOf(hwnd);
    const int width = c.right - c.left;
    if (width <= 0 || t.high <= t.low)
        return t.low;
    // The offset is clamped to the channel, and half the width is added before dividing to round
    // to nearest. Example: width 184, range 0..100, offset 93 gives (9300 + 92) / 184 = 51.
    const long long offset = std::clamp(x - c.left, 0, width);
    return t.low + static_cast<int>((offset * (t.high - t.low) + width / 2) / width);
}

// Returns whether the position changed, which the drag uses to send TB_THUMBTRACK only on real
// moves.
bool moveTo(HWND hwnd, Trackbar& t, int pos) {
    pos = std::clamp(pos, t.low, std::max(t.low, t.high));
    if (pos == t.pos)
        return false;
    t.pos = pos;
    InvalidateRect(hwnd, nullptr, FALSE);
    return true;
}

// The position reaches the parent only with the thumb codes, truncated to 16 bits in the high
// word. Other codes carry 0.
void tellParentTrackbarMoved(HWND hwnd, WORD code, int pos = 0) {
    const WORD shown = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? static_cast<WORD>(pos) : 0;
    SendMessageW(GetParent(hwnd), WM_HSCROLL, MAKEWPARAM(code, shown), reinterpret_cast<LPARAM>(hwnd));
}

void paintTrackbar(HWND hwnd, HDC dc, const RECT& client, const Trackbar& t) {
    const HBRUSH background = controlColor(hwnd, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &client, background);
    RECT channel = channelOf(hwnd);
    DrawEdge(dc, &channel, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    fill(dc, channel, COLOR_WINDOW);
    // A tick at each end and at every page, below the channel, unless the style says none.
    if (!(styleOf(hwnd) & TBS_NOTICKS) && t.high > t.low && t.page > 0) {
        const RECT c = channelOf(hwnd);
        const RECT thumb = thumbOf(hwnd, t);
        const int steps = std::min((t.high - t.low) / t.page, 100);
        for (int i = 0; i <= steps; ++i) {
            // The last tick is always at high. Example: range 0..100, page 30 draws ticks at 0,
            // 30, 60 and 100.
            const int value = i == steps ? t.high : t.low + i * t.page;
            const int x = c.left + static_cast<int>(static_cast<long long>(c.right - c.left) *
                                                    (value - t.low) / (t.high - t.low));
            const RECT tick{x, thumb.bottom, x + 1, std::min<int>(thumb.bottom + 3, client.bottom)};
            fill(dc, tick, COLOR_BTNTEXT);
        }
    }
    RECT thumb = thumbOf(hwnd, t);
    fill(dc, thumb, IsWindowEnabled(hwnd) ? COLOR_3DFACE : COLOR_3DSHADOW);
    DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT);
    if (t.focused) {
        RECT focus = client;
        DrawFocusRect(dc, &focus);
    }
}

} // namespace

LRESULT trackbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Trackbar* t = attachState<Trackbar>(hwnd, message);
    if (!t)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    // Arrow keys reach WM_KEYDOWN even inside a dialog.
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case TBM_GETPOS:
        return t->pos;
    case TBM_GETRANGEMIN:
        return t->low;
    case TBM_GETRANGEMAX:
        return t->high;
    case TBM_SETPOS:
        moveTo(hwnd, *t, static_cast<int>(lParam));
        return 0;
    case TBM_SETRANGE:
        // Both bounds are signed 16-bit halves of lParam. moveTo then clamps pos into the new
        // range.
        t->low = static_cast<short>(LOWORD(lParam));
        t->high = static_cast<short>(HIWORD(lParam));
        moveTo(hwnd, *t, t->pos);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
        (message == TBM_SETRANGEMIN ? t->low : t->high) = static_cast<int>(lParam);
        // Clamps pos into the changed range.
        moveTo(hwnd, *t, t->pos);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case TBM_SETPAGESIZE:
    case TBM_SETLINESIZE: {
        int& size = message == TBM_SETPAGESIZE ? t->page : t->line;
        const int old = size;
        size = static_cast<int>(lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return old;
    }
    case TBM_GETPAGESIZE:
        return t->page;
    case TBM_GETLINESIZE:
        return t->line;
    case TBM_GETTHUMBRECT:
    case TBM_GETCHANNELRECT:
        if (lParam)
            *reinterpret_cast<RECT*>(lParam) =
                message == TBM_GETTHUMBRECT ? thumbOf(hwnd, *t) : channelOf(hwnd);
        return 0;
    case WM_KEYDOWN: {
        WORD code = 0;
        // The move is clamped by moveTo, and the code is sent even when nothing moved, so Home at
        // the low end still reports TB_TOP.
        int target = t->pos;
        switch (wParam) {
        case VK_LEFT:
        case VK_UP:
            code = TB_LINEUP, target = t->pos - t->line;
            break;
        case VK_RIGHT:
        case VK_DOWN:
            code = TB_LINEDOWN, target = t->pos + t->line;
            break;
        case VK_PRIOR:
            code = TB_PAGEUP, target = t->pos - t->page;
            break;
        case VK_NEXT:
            code = TB_PAGEDOWN, target = t->pos + t->page;
            break;
        case VK_HOME:
            code = TB_TOP, target = t->low;
            break;
        case VK_END:
            code = TB_BOTTOM, target = t->high;
            break;
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
        moveTo(hwnd, *t, target);
        tellParentTrackbarMoved(hwnd, code);
        return 0;
    }
    case WM_KEYUP:
        switch (wParam) {
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END:
            // Ends each key run, matching the TB_ENDTRACK that ends a mouse run.
            tellParentTrackbarMoved(hwnd, TB_ENDTRACK);
            return 0;
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(hwnd);
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const RECT thumb = thumbOf(hwnd, *t);
        // Captured for both drag and paging, so the button-up arrives even off the control.
        SetCapture(hwnd);
        if (PtInRect(&thumb, p)) {
            t->dragging = true;
            // The press's offset from the centre is taken off later moves, so the thumb does not
            // jump under the pointer.
            t->grab = p.x - thumbCentre(hwnd, *t);
            return 0;
        }
        // A press beside the thumb moves it a page towards the press, not past it.
        t->paging = true;
        // Example: pos 50, page 20. A press mapping to 60 moves to 60; a press mapping to 90 stops
        // at 70.
        const int at = positionAt(hwnd, *t, p.x);
        if (at < t->pos) {
            moveTo(hwnd, *t, std::max(at, t->pos - t->page));
            tellParentTrackbarMoved(hwnd, TB_PAGEUP);
        } else if (at > t->pos) {
            moveTo(hwnd, *t, std::min(at, t->pos + t->page));
            tellParentTrackbarMoved(hwnd, TB_PAGEDOWN);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (t->dragging && GetCapture() == hwnd) {
            if (moveTo(hwnd, *t, positionAt(hwnd, *t, GET_X_LPARAM(lParam) - t->grab)))
                tellParentTrackbarMoved(hwnd, TB_THUMBTRACK, t->pos);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
        // Flags are cleared before ReleaseCapture, whose WM_CAPTURECHANGED then finds nothing to
        // report, so the run is not reported twice.
        const bool dragged = t->dragging, paged = t->paging;
        t->dragging = t->paging = false;
        if (message == WM_LBUTTONUP && GetCapture() == hwnd)
            ReleaseCapture();
        if (dragged)
            tellParentTrackbarMoved(hwnd, TB_THUMBPOSITION, t->pos);
        if (dragged || paged)
            tellParentTrackbarMoved(hwnd, TB_ENDTRACK);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        t->focused = message == WM_SETFOCUS;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_ERASEBKGND:
        // paintTrackbar fills the whole client area itself.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        paintControl(hwnd, message, wParam, [&](HDC dc, const RECT& r) { paintTrackbar(hwnd, dc, r, *t); });
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace pal::ctl
