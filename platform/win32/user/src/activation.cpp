// Activation, focus, the foreground window, enabling and mouse capture.
#include "model.h"

#include "driver.h"

#include "pal/format.h"
#include "pal/journal.h"
#include "pal/text.h"

namespace pal::win {

// Makes hwnd's top-level window the active one of the calling thread, or clears activation when
// hwnd is null. State changes under the model lock and messages go out after it is released: the
// old window's deactivation, the raise, WM_ACTIVATEAPP TRUE when nothing was active, then the new
// window's WM_NCACTIVATE and WM_ACTIVATE. reportedByDisplay keeps an activation the display
// reported from being sent back to it.
void activate(HWND hwnd, WORD how, bool reportedByDisplay) {
    HWND old = nullptr;
    std::vector<HWND> threadWindows;
    bool raisedLast = false;
    {
        Lock lock = lockModel();
        Queue& q = currentQueue();
        if (hwnd) {
            Window* w = find(hwnd);
            // An unknown handle or another thread's window leaves activation untouched: each
            // thread activates only its own windows.
            if (!w || w->thread != q.thread)
                return;
            hwnd = rootOf(w);
            // The platform activates a dialog being shown first and raises it after, its focus
            // placed; a hidden one (focused from its WM_INITDIALOG) is raised first as any window.
            const Window* top = find(hwnd);
            raisedLast = top && top->cls && top->cls->name == L"#32770" && (top->style & WS_VISIBLE);
        }
        old = live(q.active);
        // Activating the window that is already active sends nothing.
        if (old == hwnd)
            return;
        q.active = hwnd;
        Model& m = model();
        Window* fg = find(m.foreground);
        if (hwnd) {
            // A thread brings its window to the foreground when it holds the foreground or nobody does.
            if (!fg || fg->thread == q.thread)
                m.foreground = hwnd;
        } else if (fg && fg->thread == q.thread) {
            m.foreground = nullptr;
        }
        // Taken under the lock, so the WM_ACTIVATEAPP loops below do not read the model while
        // handlers run.
        threadWindows = topLevelOf(q.thread);
    }
    if (old) {
        send(old, WM_NCACTIVATE, FALSE, 0);
        // The high word is 1 for a minimized window, e.g. MAKEWPARAM(WA_INACTIVE, 1) is
        // 0x00010000; lParam names the window taking over.
        send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0),
             reinterpret_cast<LPARAM>(hwnd));
    }
    if (hwnd) {
        if (!raisedLast)
            raiseOnActivation(hwnd);
        if (!reportedByDisplay)
            driver().activated(hwnd);
    }
    if (!old && hwnd) {
        for (HWND t : threadWindows)
            send(t, WM_ACTIVATEAPP, TRUE, 0);
    }
    if (hwnd) {
        send(hwnd, WM_NCACTIVATE, TRUE, 0);
        send(hwnd, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(hwnd) ? 1 : 0), reinterpret_cast<LPARAM>(old));
        // A WM_ACTIVATE handler may destroy the window, so it is checked before the raise.
        if (raisedLast && IsWindow(hwnd))
            raiseOnActivation(hwnd);
    } else {
        for (HWND t : threadWindows)
            send(t, WM_ACTIVATEAPP, FALSE, 0);
        // With nothing active, the thread's focus goes too.
        setFocus(nullptr);
    }
}

// Activates the target's top-level window first when it is not active, then moves the focus with
// WM_KILLFOCUS to the old holder and WM_SETFOCUS to the new one. Returns the previous focus, or
// null when the target is refused.
HWND setFocus(HWND hwnd) {
    if (hwnd) {
        HWND top = nullptr;
        bool inactive = false;
        {
            Lock lock = lockModel();
            Window* w = findOwnedHere(hwnd);
            if (!w)
                return nullptr;
            top = rootOf(w);
            inactive = currentQueue().active != top;
        }
        if (inactive)
            activate(top, WA_ACTIVE);
    }
    HWND old = nullptr;
    {
        Lock lock = lockModel();
        Queue& q = currentQueue();
        old = live(q.focus);
        if (old == hwnd)
            return old;
        // The activation above sends messages whose handlers may destroy the target, so it is
        // looked up again.
        if (hwnd && !find(hwnd))
            return nullptr;
        q.focus = hwnd;
        // The focus leaves a top-level window: the control that held it is remembered there.
        if (Window* leaving = find(old)) {
            Window* top = find(rootOf(leaving));
            // Remembered only when the focus moves out of that window's tree; a move between two
            // of its own controls updates nothing.
            if (top && top != leaving && !inTree(top->handle, hwnd))
                top->lastFocus = old;
        }
    }
    if (old)
        send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd) {
        bool still = false;
        {
            Lock lock = lockModel();
            // The WM_KILLFOCUS handler may have moved the focus or destroyed the target;
            // WM_SETFOCUS goes out only if the focus still rests there.
            still = currentQueue().focus == hwnd && find(hwnd);
        }
        if (still)
            send(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    return old;
}

// Returns the control remembered in lastFocus while it is still a live, visible and enabled
// descendant of hwnd, otherwise hwnd itself.
HWND focusOnActivation(HWND hwnd) {
    Lock lock = lockModel();
    Window* w = find(hwnd);
    Window* last = w ? find(w->lastFocus) : nullptr;
    if (!last || last == w || !isDescendant(hwnd, last->handle) || !visibleInTree(last) ||
        !enabledInTree(last) || last->life != Life::Alive)
        return hwnd;
    return last->handle;
}

// Picks what to activate when leaving goes away: its owner, else the first top-level window in the
// model's list, each only if on the same thread, visible, enabled, activatable, not being
// destroyed and not owned by leaving.
HWND nextToActivate(HWND leaving) {
    Lock lock = lockModel();
    Window* w = find(leaving);
    const DWORD thread = w ? w->thread : currentThread();
    auto usable = [&](Window* o) {
        return o && o->handle != leaving && o->thread == thread && o->life != Life::Destroying &&
               (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED) && !(o->exStyle & WS_EX_NOACTIVATE) &&
               o->owner != leaving;
    };
    if (w && w->owner) {
        if (Window* o = find(w->owner); usable(o))
            return o->handle;
    }
    for (HWND h : model().topLevel) {
        if (Window* o = find(h); usable(o))
            return h;
    }
    return nullptr;
}

} // namespace pal::win

using namespace pal::win;

HWND GetFocus() {
    Lock lock = lockModel();
    return live(currentQueue().focus);
}

HWND SetFocus(HWND hwnd) {
    return setFocus(hwnd);
}

HWND GetActiveWindow() {
    Lock lock = lockModel();
    return live(currentQueue().active);
}

HWND SetActiveWindow(HWND hwnd) {
    HWND old = nullptr;
    {
        Lock lock = lockModel();
        if (!findOwnedHere(hwnd))
            return nullptr;
        old = currentQueue().active;
    }
    activate(hwnd, WA_ACTIVE);
    return old;
}

HWND GetForegroundWindow() {
    Lock lock = lockModel();
    return live(model().foreground);
}

// Sets the foreground to the root at once and journals it with the handle as eight hex digits,
// e.g. 0x00001001; the root is activated on its own thread, at once here and later through that
// thread otherwise.
BOOL SetForegroundWindow(HWND hwnd) {
    HWND root = nullptr;
    std::string text, cls;
    bool here = false;
    {
        Lock lock = lockModel();
        Window* w = findOrFail(hwnd);
        if (!w)
            return FALSE;
        root = rootOf(w);
        Window* r = find(root);
        text = pal::text::toUtf8(r->text);
        cls = pal::text::toUtf8(r->cls->name);
        here = r->thread == currentThread();
        model().foreground = root;
    }
    pal::journal::record(
        "foreground",
        {{"window", pal::format("0x%08x", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(root)))},
         {"class", cls},
         {"text", text}});
    if (here)
        activate(root, WA_ACTIVE);
    else
        runOnOwnerLater(root, [root] {
            activate(root, WA_ACTIVE);
            return LRESULT{0};
        });
    return TRUE;
}

BOOL AllowSetForegroundWindow(DWORD) {
    return TRUE;
}

// Returns whether the window was disabled before: enabling a disabled one gives TRUE, enabling an
// enabled one FALSE without a message, disabling gives TRUE or FALSE alike. Another thread's
// window is changed on that thread while this call waits.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    bool here = false;
    bool wasDisabled = false;
    {
        Lock lock = lockModel();
        Window* w = findOrFail(hwnd);
        if (!w)
            return FALSE;
        here = w->thread == currentThread();
        wasDisabled = w->style & WS_DISABLED;
    }
    if (!here) {
        LRESULT r = 0;
        runOnOwner(
            hwnd, [=] { return static_cast<LRESULT>(EnableWindow(hwnd, enable)); }, &r);
        return static_cast<BOOL>(r);
    }
    if (enable) {
        if (!wasDisabled)
            return FALSE;
        {
            Lock lock = lockModel();
            if (Window* w = find(hwnd))
                w->style &= ~WS_DISABLED;
        }
        send(hwnd, WM_ENABLE, TRUE, 0);
        return TRUE;
    }
    if (wasDisabled)
        return TRUE;
    // Sent while the window is still enabled, so it can end capture or a mode it is in.
    send(hwnd, WM_CANCELMODE, 0, 0);
    bool focusInside = false;
    {
        Lock lock = lockModel();
        Window* w = find(hwnd);
        if (!w)
            return FALSE;
        w->style |= WS_DISABLED;
        const HWND focus = currentQueue().focus;
        focusInside = inTree(hwnd, focus);
    }
    // A disabled window cannot keep the focus; clearing it sends WM_KILLFOCUS before WM_ENABLE.
    if (focusInside)
        setFocus(nullptr);
    send(hwnd, WM_ENABLE, FALSE, 0);
    return FALSE;
}

HWND GetCapture() {
    Lock lock = lockModel();
    return live(model().capture);
}

// Setting the window that already holds the capture sends no WM_CAPTURECHANGED; otherwise the old
// holder gets it with the new one in lParam.
HWND SetCapture(HWND hwnd) {
    HWND old = nullptr;
    {
        Lock lock = lockModel();
        if (!findOrFail(hwnd))
            return nullptr;
        old = live(model().capture);
        model().capture = hwnd;
        // The pointer follows the capture outside the program's windows too.
        driver().capture(rootOf(find(hwnd)));
    }
    if (old && old != hwnd)
        send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

// Returns TRUE even when nothing held the capture; then neither the display nor any window hears
// of it.
BOOL ReleaseCapture() {
    HWND old = nullptr;
    {
        Lock lock = lockModel();
        old = live(model().capture);
        model().capture = nullptr;
        if (old)
            driver().capture(nullptr);
    }
    if (old)
        send(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}
