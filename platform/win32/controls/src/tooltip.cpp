// "tooltips_class32": tools are windows or rectangles of windows. The mouse messages relayed to
// the control start the initial delay on a tool; when it passes the tip shows under the pointer
// until the automatic delay passes, the pointer leaves the tool, or a button is pressed.
#include "win/controls/tooltip.h"
#include "control.h"
#include "item_support.h"
#include "paint.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace pal::ctl {
namespace {

// Drives one tip window for a list of tools, each a whole window or a rectangle in one. Mouse
// messages come in through TTM_RELAYEVENT, either from the owner or from a tool window that
// relayingProc has subclassed. relay finds the tool under the pointer with toolAt and arms
// kShowTimer with the initial or reshow delay. On WM_TIMER, show gets the text from textFor, sizes
// and places the tip, and arms kHideTimer for the autopop delay. hide stops both timers and sends
// TTN_POP. Tips.current is an index into tools, so TTM_DELTOOLW has to shift it when a tool is
// erased.
struct Tool {
    // TTF_ flags as the caller gave them. With TTF_IDISHWND the id is itself a window handle, and
    // that whole window is the tool.
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    // Client coordinates of hwnd. toolAt reads it only for tools without TTF_IDISHWND.
    RECT rect{};
    std::wstring text;
    // When set, textFor asks the owner for the text each time the tip shows, until the owner
    // answers with TTF_DI_SETITEM.
    bool callback = false;
    LPARAM param = 0;
};

struct Tips {
    // Kept in the order added. current and findTool's results are indexes into it, so an erase
    // moves later tools down by one.
    std::vector<Tool> tools;
    int current = -1;     // the tool the pointer rests on
    bool shown = false;   // its tip is on the screen
    bool clicked = false; // a button went down on the current tool: no tip until it is left
    // Cleared by TTM_ACTIVATE with wParam 0. While false, relay ignores every message and show
    // returns without showing.
    bool active = true;
    int initial = -1, autopop = -1, reshow = -1; // -1: from the double-click time
    // -1 keeps the tip on one line, measured against a 10000-pixel width. Any value of zero or
    // more turns on word wrap at that width.
    int maxWidth = -1;
    COLORREF bk = CLR_DEFAULT, text = CLR_DEFAULT;
    RECT margin{};
    HFONT font = nullptr;
    // The text last shown. paintTip draws this, so a callback tool is not asked again for each
    // paint.
    std::wstring shownText;
    // Tick count of the last hide of a shown tip. 0 means none yet, which turns off the quicker
    // reshow in relay.
    DWORD hiddenAt = 0;
    // Set by TTM_TRACKACTIVATE. The tip is then placed at trackAt and gets no autopop timer.
    bool tracking = false;
    POINT trackAt{};
};

// Both timers belong to the tip window, and WM_TIMER tells them apart by these ids.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kHideTimer = 2;
constexpr int kPadding = 4;

// Resolves a delay, deriving unset ones from the double-click time. With 500 ms that gives initial
// 500, autopop 5000 and reshow 100. An unknown selector gets the base value.
int delay(const Tips& t, WPARAM which) {
    const int base = static_cast<int>(GetDoubleClickTime());
    switch (which) {
    case TTDT_INITIAL:
        return t.initial >= 0 ? t.initial : base;
    case TTDT_AUTOPOP:
        return t.autopop >= 0 ? t.autopop : base * 10;
    case TTDT_RESHOW:
        return t.reshow >= 0 ? t.reshow : base / 5;
    default:
        return base;
    }
}

// Tools are identified by owner window and id only. A second TTM_ADDTOOLW with the same pair adds
// another entry, and findTool only ever reaches the first.
bool sameTool(const Tool& tool, HWND hwnd, UINT_PTR id) {
    return tool.hwnd == hwnd && tool.id == id;
}

// Linear search that returns the first match. Null info gives -1.
int findTool(const Tips& t, const TTTOOLINFOW* info) {
    if (!info)
        return -1;
    for (size_t i = 0; i < t.tools.size(); ++i)
        if (sameTool(t.tools[i], info->hwnd, info->uId))
            return static_cast<int>(i);
    return -1;
}

// The cbSize range accepted here lets later code read lParam only when cbSize reaches past its
// offset (see fillInfo and applyInfo).
bool validInfo(const TTTOOLINFOW* info) {
    // Older, shorter forms of the structure end before lParam.
    return info && info->cbSize >= offsetof(TTTOOLINFOW, lParam) && info->cbSize <= sizeof(TTTOOLINFOW) * 2;
}

// The tool under a point given in the coordinates of `window`.
int toolAt(const Tips& t, HWND window, POINT p) {
    // The first tool in list order wins, so of two overlapping tools the one added earlier is
    // reported. A TTF_IDISHWND tool matches anywhere in its window, whatever p is.
    for (size_t i = 0; i < t.tools.size(); ++i) {
        const Tool& tool = t.tools[i];
        if (tool.flags & TTF_IDISHWND) {
            if (reinterpret_cast<HWND>(tool.id) == window)
                return static_cast<int>(i);
        } else if (tool.hwnd == window && PtInRect(&tool.rect, p)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Sends WM_NOTIFY to the tool's window, or to the tip's parent when the tool has none, with idFrom
// set to the tool id. Returns 0 when there is no target.
LRESULT notifyTool(HWND hwnd, const Tool& tool, UINT code, NMHDR* h) {
    h->hwndFrom = hwnd;
    h->idFrom = tool.id;
    h->code = code;
    const HWND target = tool.hwnd ? tool.hwnd : GetParent(hwnd);
    return target ? SendMessageW(target, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(h)) : 0;
}

// A plain tool returns its stored text. A callback tool gets TTN_GETDISPINFOW with its flags and
// param. The answer is read from lpszText when that holds a pointer above 0xFFFF and is not the
// callback marker; otherwise from szText, bounded by the array's length.
std::wstring textFor(HWND hwnd, Tips& t, int index) {
    Tool& tool = t.tools[static_cast<size_t>(index)];
    if (!tool.callback)
        return tool.text;
    NMTTDISPINFOW di{};
    di.uFlags = tool.flags;
    di.lParam = tool.param;
    notifyTool(hwnd, tool, TTN_GETDISPINFOW, &di.hdr);
    std::wstring text =
        di.lpszText && !isTextCallback(di.lpszText) && reinterpret_cast<ULONG_PTR>(di.lpszText) > 0xFFFF
            ? std::wstring(di.lpszText)
            : std::wstring(di.szText, wcsnlen(di.szText, std::size(di.szText)));
    // The parent may ask that its answer be kept.
    if ((di.uFlags & TTF_DI_SETITEM) && index < static_cast<int>(t.tools.size())) {
        // The size check guards against tools removed while the owner handled the notification.
        // Once stored, the text replaces the callback, so later shows skip the notification.
        t.tools[static_cast<size_t>(index)].text = text;
        t.tools[static_cast<size_t>(index)].callback = false;
    }
    return text;
}

// DT_EXPANDTABS always; DT_NOPREFIX with TTS_NOPREFIX, so '&' is drawn literally.
UINT textFormat(HWND hwnd, const Tips& t) {
    UINT format = DT_LEFT | DT_NOCLIP | DT_EXPANDTABS;
    if (styleOf(hwnd) & TTS_NOPREFIX)
        format |= DT_NOPREFIX;
    // Line breaks and wrapping only for a tip given a width.
    format |= t.maxWidth >= 0 ? DT_WORDBREAK : DT_SINGLELINE;
    return format;
}

// Measures with DT_CALCRECT and adds padding on both sides, the margins and 2 more pixels across.
// Example: text 100 by 16 with zero margins gives a tip 110 by 24.
SIZE tipSize(HWND hwnd, const Tips& t, const std::wstring& text) {
    const HDC dc = GetDC(hwnd);
    const HGDIOBJ old = SelectObject(dc, fontOrDefault(t.font));
    RECT r{0, 0, t.maxWidth >= 0 ? t.maxWidth : 10000, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, textFormat(hwnd, t) | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return SIZE{r.right - r.left + 2 * kPadding + t.margin.left + t.margin.right + 2,
                r.bottom - r.top + 2 * kPadding + t.margin.top + t.margin.bottom};
}

// Kills both timers even when nothing is shown, so a pending show is cancelled too. Only a tip
// that was on screen records hiddenAt and sends TTN_POP.
void hide(HWND hwnd, Tips& t) {
    KillTimer(hwnd, kShowTimer);
    KillTimer(hwnd, kHideTimer);
    if (!t.shown)
        return;
    t.shown = false;
    t.hiddenAt = GetTickCount();
    ShowWindow(hwnd, SW_HIDE);
    if (t.current >= 0 && t.current < static_cast<int>(t.tools.size())) {
        NMHDR h{};
        notifyTool(hwnd, t.tools[static_cast<size_t>(t.current)], TTN_POP, &h);
    }
}

// Callers set current first. The text is fetched before anything is placed.
void show(HWND hwnd, Tips& t) {
    KillTimer(hwnd, kShowTimer);
    if (t.current < 0 || t.current >= static_cast<int>(t.tools.size()) || !t.active)
        return;
    const std::wstring text = textFor(hwnd, t, t.current);
    // textFor can run owner code that deletes tools, so current is checked again. Empty text shows
    // nothing.
    if (text.empty() || t.current >= static_cast<int>(t.tools.size()))
        return;
    t.shownText = text;
    const SIZE size = tipSize(hwnd, t, text);
    POINT at{};
    if (t.tracking) {
        at = t.trackAt;
    } else {
        GetCursorPos(&at);
        // The tip goes 20 pixels below the pointer's hot spot.
        at.y += 20; // below the pointer
    }
    // Kept on the screen the pointer is on.
    const HMONITOR monitor = MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (GetMonitorInfoW(monitor, &mi)) {
        // x is kept so the right edge stays inside the work area and the left edge never goes left
        // of it. Example: work area 0..1920, width 200, x 1850 becomes 1720. If the bottom would
        // pass the work area, the tip moves above the pointer with a 4-pixel gap. Example: pointer
        // y 1000, height 24, work bottom 1040: 1020 + 24 > 1040, so y becomes 972.
        at.x =
            std::clamp<LONG>(at.x, mi.rcWork.left, std::max<LONG>(mi.rcWork.left, mi.rcWork.right - size.cx));
        if (at.y + size.cy > mi.rcWork.bottom)
            at.y = std::max<LONG>(mi.rcWork.top, at.y - 20 - size.cy - 4);
    }
    NMHDR h{};
    // A copy, so the notification below does not refer into a vector the owner may change while
    // handling it.
    const Tool tool = t.tools[static_cast<size_t>(t.current)];
    // Sized, placed and made topmost before it is shown, so it never appears at its old place.
    SetWindowPos(hwnd, HWND_TOPMOST, at.x, at.y, size.cx, size.cy, SWP_NOACTIVATE);
    // TRUE from the owner: it has placed the tip itself.
    notifyTool(hwnd, tool, TTN_SHOW, &h);
    t.shown = true;
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    InvalidateRect(hwnd, nullptr, TRUE);
    // A tracked tip stays until TTM_TRACKACTIVATE or TTM_POP removes it.
    if (!t.tracking)
        SetTimer(hwnd, kHideTimer, static_cast<UINT>(delay(t, TTDT_AUTOPOP)), nullptr);
}

// Only mouse moves and button messages matter. Anything else passes through unused.
void relay(HWND hwnd, Tips& t, const MSG* msg) {
    if (!msg || !t.active)
        return;
    switch (msg->message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE: {
        POINT p{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
        // Non-client coordinates are screen coordinates. They are converted so toolAt can compare
        // them with client-relative tool rectangles.
        if (msg->message == WM_NCMOUSEMOVE)
            ScreenToClient(msg->hwnd, &p);
        const int tool = toolAt(t, msg->hwnd, p);
        // Same tool as before. Calling SetTimer again with the same id restarts it, so the initial
        // delay counts from the last move, and no timer starts after a click.
        if (tool == t.current) {
            if (tool >= 0 && !t.shown && !t.clicked)
                SetTimer(hwnd, kShowTimer, static_cast<UINT>(delay(t, TTDT_INITIAL)), nullptr);
            return;
        }
        // A new tool soon after a tip went shows its own after the shorter reshow delay.
        const bool wasShown = t.shown || (t.hiddenAt && GetTickCount() - t.hiddenAt <
                                                            static_cast<DWORD>(delay(t, TTDT_RESHOW)));
        // Hides before changing current, so TTN_POP reaches the tool that was shown.
        hide(hwnd, t);
        t.current = tool;
        t.clicked = false;
        if (tool >= 0)
            SetTimer(hwnd, kShowTimer, static_cast<UINT>(delay(t, wasShown ? TTDT_RESHOW : TTDT_INITIAL)),
                     nullptr);
        return;
    }
    // Any button press or release on the tool hides the tip. clicked then stops re-arming until
    // the pointer reaches another tool.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_NCLBUTTONDOWN:
        hide(hwnd, t);
        t.clicked = true;
        return;
    default:
        return;
    }
}

// Tools added with TTF_SUBCLASS: the tool's window hands its mouse messages to the tips itself,
// through a window procedure put in front of its own, so that its owner need not relay them.
struct Relayed {
    // The window procedure that relayingProc replaced. Every message is passed to it, and it is
    // put back on WM_NCDESTROY.
    WNDPROC proc = nullptr;
    // Each tip window that gets this window's mouse messages, without duplicates.
    std::vector<HWND> tips;
};
// Guards the map, which tips running on other threads may share.
std::mutex gRelayedMutex;
// Allocated once and never deleted, so it is not destroyed at exit.
std::map<HWND, Relayed>& relayedWindows() {
    static auto* windows = new std::map<HWND, Relayed>;
    return *windows;
}

// The entry is copied under the lock and the messages are sent after it is released.
// TTM_RELAYEVENT runs tip code, and TTM_ADDTOOLW from there would lock the mutex again. On
// WM_NCDESTROY the old procedure is restored and the entry dropped, but this last message still
// reaches the old procedure.
LRESULT relayingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = nullptr;
    std::vector<HWND> tips;
    {
        std::lock_guard lock(gRelayedMutex);
        const auto it = relayedWindows().find(window);
        if (it == relayedWindows().end())
            return DefWindowProcW(window, message, wParam, lParam);
        proc = it->second.proc;
        tips = it->second.tips;
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
            relayedWindows().erase(it);
        }
    }
    // WM_MOUSEMOVE through WM_MBUTTONDBLCLK covers every client button down, up and double-click.
    if ((message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) || message == WM_NCMOUSEMOVE) {
        // Time and point are left zero. relay reads only hwnd, message and lParam.
        MSG msg{window, message, wParam, lParam, 0, {}};
        for (HWND tip : tips)
            if (IsWindow(tip))
                SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }
    return CallWindowProcW(proc, window, message, wParam, lParam);
}

// For TTF_IDISHWND tools the window is the id. Only TTF_SUBCLASS tools are hooked. The first tip
// for a window installs relayingProc and keeps the old procedure; later tips are only added to the
// list.
void relayFrom(HWND tip, const Tool& tool) {
    const HWND window = (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.hwnd;
    if (!(tool.flags & TTF_SUBCLASS) || !IsWindow(window))
        return;
    std::lock_guard lock(gRelayedMutex);
    Relayed& r = relayedWindows()[window];
    if (r.proc == nullptr)
        r.proc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&relayingProc)));
    if (std::find(r.tips.begin(), r.tips.end(), tip) == r.tips.end())
        r.tips.push_back(tip);
}

// Default colours come from the system info colours. The text rectangle applies the same padding,
// margins and 1-pixel left shift that tipSize measured for.
void paintTip(HWND hwnd, Tips& t, UINT message, WPARAM wParam) {
    paintControl(hwnd, message, wParam, [&](HDC dc, const RECT& client) {
        const HBRUSH back = CreateSolidBrush(t.bk == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : t.bk);
        FillRect(dc, &client, back);
        DeleteObject(back);
        FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
        const HGDIOBJ old = SelectObject(dc, fontOrDefault(t.font));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, t.text == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : t.text);
        RECT r{client.left + kPadding + t.margin.left + 1, client.top + kPadding + t.margin.top,
               client.right - kPadding - t.margin.right, client.bottom - kPadding - t.margin.bottom};
        DrawTextW(dc, t.shownText.c_str(), static_cast<int>(t.shownText.size()), &r, textFormat(hwnd, t));
        SelectObject(dc, old);
    });
}

// lParam is written only when the caller's cbSize reaches past it. Text is copied into the
// caller's buffer unless it is null or the callback marker.
void fillInfo(const Tool& tool, TTTOOLINFOW* out) {
    out->uFlags = tool.flags;
    out->hwnd = tool.hwnd;
    out->uId = tool.id;
    out->rect = tool.rect;
    if (out->cbSize > offsetof(TTTOOLINFOW, lParam))
        out->lParam = tool.param;
    if (out->lpszText && !isTextCallback(out->lpszText))
        copyText(tool.text, out->lpszText, 80); // the platform's tooltip text buffer size
}

// Replaces every field. A pointer at or below 0xFFFF is not read as text and leaves it empty, and
// a short structure leaves param 0.
void applyInfo(Tool& tool, const TTTOOLINFOW* in) {
    tool.flags = in->uFlags;
    tool.hwnd = in->hwnd;
    tool.id = in->uId;
    tool.rect = in->rect;
    tool.callback = isTextCallback(in->lpszText);
    tool.text = reinterpret_cast<ULONG_PTR>(in->lpszText) > 0xFFFF ? textFrom(in->lpszText) : L"";
    tool.param = in->cbSize > offsetof(TTTOOLINFOW, lParam) ? in->lParam : 0;
}

} // namespace

LRESULT toolTipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that come before the state exists, or after it is gone, get default handling.
    Tips* t = attachState<Tips>(hwnd, message);
    if (!t)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // Cast for every message, but only the TTM_ cases that take a TTTOOLINFOW read it.
    auto* info = reinterpret_cast<TTTOOLINFOW*>(lParam);
    switch (message) {
    case WM_CREATE:
        // A tip is always a top-level window over the others, whatever it was made with.
        SetWindowLongW(
            hwnd, GWL_STYLE,
            static_cast<LONG>((styleOf(hwnd) & ~(WS_CHILD | WS_CAPTION | WS_THICKFRAME)) | WS_POPUP));
        return 0;
    case WM_TIMER:
        if (wParam == kShowTimer)
            show(hwnd, *t);
        else if (wParam == kHideTimer)
            hide(hwnd, *t);
        return 0;
    // Clicking the tip never takes activation from the owner's window.
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    // A click on the tip hides it. clicked then keeps it hidden until the pointer moves to another
    // tool.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        hide(hwnd, *t);
        t->clicked = true;
        return 0;
    case WM_SETFONT:
        t->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(t->font);
    case WM_ERASEBKGND:
        // Nothing is erased here because paintTip fills the whole client area.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        paintTip(hwnd, *t, message, wParam);
        return 0;
    case TTM_ADDTOOLW: {
        if (!validInfo(info))
            return FALSE;
        Tool tool;
        applyInfo(tool, info);
        // Hooks the tool's window now if TTF_SUBCLASS asks for it. relayFrom reads only the local
        // copy.
        relayFrom(hwnd, tool);
        t->tools.push_back(tool);
        return TRUE;
    }
    case TTM_DELTOOLW: {
        const int index = validInfo(info) ? findTool(*t, info) : -1;
        if (index < 0)
            return 0;
        // Keeps current on the same tool after the erase. Example: current 2, deleting tool 1
        // makes it 1.
        if (index == t->current) {
            hide(hwnd, *t);
            t->current = -1;
        } else if (index < t->current) {
            --t->current;
        }
        t->tools.erase(t->tools.begin() + index);
        return 0;
    }
    case TTM_RELAYEVENT:
        relay(hwnd, *t, reinterpret_cast<const MSG*>(lParam));
        return 0;
    case TTM_POP:
        hide(hwnd, *t);
        return 0;
    case TTM_POPUP:
        if (t->current >= 0)
            show(hwnd, *t);
        return 0;
    case TTM_ACTIVATE:
        t->active = wParam != 0;
        if (!t->active)
            hide(hwnd, *t);
        return 0;
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(t->tools.size());
    case TTM_GETTOOLINFOW:
    case TTM_GETCURRENTTOOLW: {
        // The current tool counts only while its tip is shown. For that query info may be null;
        // TRUE is then returned with nothing filled in.
        const int index = message == TTM_GETCURRENTTOOLW ? (t->shown ? t->current : -1)
                                                         : (validInfo(info) ? findTool(*t, info) : -1);
        if (index < 0)
            return FALSE;
        if (info && validInfo(info))
            fillInfo(t->tools[static_cast<size_t>(index)], info);
        return TRUE;
    }
    case TTM_SETTOOLINFOW: {
        const int index = validInfo(info) ? findTool(*t, info) : -1;
        if (index >= 0)
            applyInfo(t->tools[static_cast<size_t>(index)], info);
        return 0;
    }
    case TTM_NEWTOOLRECTW: {
        const int index = validInfo(info) ? findTool(*t, info) : -1;
        if (index >= 0)
            t->tools[static_cast<size_t>(index)].rect = info->rect;
        return 0;
    }
    case TTM_UPDATETIPTEXTW: {
        const int index = validInfo(info) ? findTool(*t, info) : -1;
        if (index < 0)
            return 0;
        Tool& tool = t->tools[static_cast<size_t>(index)];
        tool.callback = isTextCallback(info->lpszText);
        tool.text = reinterpret_cast<ULONG_PTR>(info->lpszText) > 0xFFFF ? textFrom(info->lpszText) : L"";
        // Shows again, so the tip takes the new text and size.
        if (index == t->current && t->shown)
            show(hwnd, *t);
        return 0;
    }
    case TTM_GETTEXTW: {
        const int index = validInfo(info) ? findTool(*t, info) : -1;
        if (index < 0 || !info->lpszText)
            return 0;
        const std::wstring text = textFor(hwnd, *t, index);
        // wParam is the caller's buffer length, 80 when zero. The full length is returned even if
        // less fitted.
        copyText(text, info->lpszText, wParam ? static_cast<int>(wParam) : 80);
        return static_cast<LRESULT>(text.size());
    }
    case TTM_HITTESTW: {
        auto* hit = reinterpret_cast<TTHITTESTINFOW*>(lParam);
        if (!hit)
            return FALSE;
        const int index = toolAt(*t, hit->hwnd, hit->pt);
        if (index < 0)
            return FALSE;
        // Full size, so fillInfo also writes lParam.
        hit->ti.cbSize = sizeof hit->ti;
        fillInfo(t->tools[static_cast<size_t>(index)], &hit->ti);
        return TRUE;
    }
    case TTM_SETDELAYTIME: {
        // The low word is read as signed, so 0xFFFF gives -1, which puts the default back.
        const int ms = static_cast<short>(LOWORD(lParam));
        switch (wParam) {
        case TTDT_INITIAL:
            t->initial = ms;
            break;
        case TTDT_AUTOPOP:
            t->autopop = ms;
            break;
        case TTDT_RESHOW:
            t->reshow = ms;
            break;
        case TTDT_AUTOMATIC:
            t->initial = ms;
            // Example: 500 sets initial 500, autopop 5000 and reshow 100. A negative value returns
            // all three to their defaults.
            t->autopop = ms < 0 ? -1 : ms * 10;
            t->reshow = ms < 0 ? -1 : ms / 5;
            break;
        default:
            break;
        }
        return 0;
    }
    case TTM_GETDELAYTIME:
        // Reports the delay in effect, with defaults already resolved.
        return delay(*t, wParam);
    case TTM_SETMAXTIPWIDTH: {
        const int old = t->maxWidth;
        // The old width is returned. -1 goes back to one line.
        t->maxWidth = static_cast<int>(lParam);
        return old;
    }
    case TTM_GETMAXTIPWIDTH:
        return t->maxWidth;
    case TTM_SETTIPBKCOLOR:
        t->bk = static_cast<COLORREF>(wParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case TTM_GETTIPBKCOLOR:
        // Reports the colour in effect, not CLR_DEFAULT.
        return static_cast<LRESULT>(t->bk == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : t->bk);
    case TTM_SETTIPTEXTCOLOR:
        t->text = static_cast<COLORREF>(wParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case TTM_GETTIPTEXTCOLOR:
        return static_cast<LRESULT>(t->text == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : t->text);
    case TTM_SETMARGIN:
        if (lParam)
            t->margin = *reinterpret_cast<const RECT*>(lParam);
        return 0;
    case TTM_GETMARGIN:
        if (lParam)
            *reinterpret_cast<RECT*>(lParam) = t->margin;
        return 0;
    case TTM_TRACKACTIVATE: {
        // Hides first in every case. Tracking starts only for wParam nonzero and a known tool, and
        // show may still show nothing if the text is empty.
        const int index = wParam && validInfo(info) ? findTool(*t, info) : -1;
        hide(hwnd, *t);
        t->tracking = index >= 0;
        if (t->tracking) {
            t->current = index;
            show(hwnd, *t);
        }
        return 0;
    }
    case TTM_TRACKPOSITION:
        // Stored even while hidden, so the next show in tracking mode is placed here.
        t->trackAt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (t->tracking && t->shown)
            SetWindowPos(hwnd, nullptr, t->trackAt.x, t->trackAt.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    case TTM_UPDATE:
        // Shows again, asking a callback tool for its text once more.
        if (t->shown)
            show(hwnd, *t);
        return 0;
    case TTM_WINDOWFROMPOINT: {
        const auto* p = reinterpret_cast<const POINT*>(lParam);
        return p ? reinterpret_cast<LRESULT>(WindowFromPoint(*p)) : 0;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace pal::ctl
