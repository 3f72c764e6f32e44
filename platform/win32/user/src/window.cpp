// Creating and destroying windows, and the window tree: parents, owners, siblings, text,
// window longs and properties.
#include "atoms.h"
#include "model.h"

#include "pal/text.h"

#include <algorithm>
#include <cstring>

namespace pal::win {
namespace {

// Top-level windows enter the z-order at the top of their band: topmost ones above all,
// the others right below the topmost ones.
void insertTopLevel(HWND hwnd, bool topmost) {
    // The front of the list is the top of the z-order. Example: with [T1, T2, A] where T1 and T2
    // are topmost, a non-topmost window goes in at index 2, before A, while a topmost one goes in
    // at index 0. A handle that can no longer be found also ends the scan.
    auto& list = model().topLevel;
    auto it = list.begin();
    if (!topmost) {
        while (it != list.end()) {
            Window* o = find(*it);
            if (!o || !(o->exStyle & WS_EX_TOPMOST))
                break;
            ++it;
        }
    }
    list.insert(it, hwnd);
}

// Only x decides whether the position is defaulted, and y is then overwritten; likewise cx decides
// for cy. Example: with a work area of 0,0,1600,900 and cascade 1, an overlapped window gets x = y
// = 26 and a size of 1200 by 675. Because of the % 8, the ninth defaulted window starts again at
// the work area's corner.
void defaultPlacement(DWORD style, int& x, int& y, int& cx, int& cy) {
    const bool overlapped = !(style & (WS_POPUP | WS_CHILD));
    const RECT work = primaryWorkArea();
    if (x == CW_USEDEFAULT) {
        if (overlapped) {
            const int step = 26 * (model().cascade++ % 8);
            x = work.left + step;
            y = work.top + step;
        } else {
            x = y = 0;
        }
    }
    if (cx == CW_USEDEFAULT) {
        if (overlapped) {
            cx = (work.right - work.left) * 3 / 4;
            cy = (work.bottom - work.top) * 3 / 4;
        } else {
            cx = cy = 0;
        }
    }
}

// Destroyed windows are gone for good once their WM_NCDESTROY has run.
void freeTree(HWND hwnd) {
    // Children are freed first, depth-first, so WM_NCDESTROY reaches the deepest windows before
    // their parents. The lock is dropped around each send because the handler may call back into
    // the model.
    std::vector<HWND> children;
    {
        Lock lock = lockModel();
        Window* w = find(hwnd);
        if (!w)
            return;
        children = w->children;
    }
    for (HWND c : children)
        freeTree(c);
    send(hwnd, WM_NCDESTROY, 0, 0);
    {
        Lock lock = lockModel();
        Window* w = find(hwnd);
        // The WM_NCDESTROY handler may already have removed the window.
        if (!w)
            return;
        for (HWND late : std::vector<HWND>(w->children)) // created while their parent was going
            removeSilently(late);
        forget(w);
        release(hwnd);
    }
    pal::wait::notifyAll();
}

// WM_DESTROY goes to a parent before its children, the reverse of freeTree. Children are marked
// Destroying first, so a DestroyWindow call on them from a handler returns TRUE at once instead of
// starting over.
void sendDestroy(HWND hwnd) {
    send(hwnd, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        Lock lock = lockModel();
        Window* w = find(hwnd);
        if (!w)
            return;
        children = w->children;
        for (HWND c : children) {
            if (Window* cw = find(c))
                cw->life = Life::Destroying;
        }
    }
    for (HWND c : children)
        sendDestroy(c);
}

// A window's extra bytes, read or written as a T at `index`: ERROR_INVALID_INDEX, and 0 for the
// value, when they lie outside what its class asked for.
template <class T> bool extraFits(const Window* w, int index) {
    // The index is checked to be non-negative before the sum is formed. Example: with 8 extra
    // bytes, a LONG_PTR (8 bytes) fits only at index 0, while a LONG (4 bytes) fits at indexes 0
    // to 4.
    if (index >= 0 && static_cast<size_t>(index) + sizeof(T) <= w->extra.size())
        return true;
    SetLastError(ERROR_INVALID_INDEX);
    return false;
}

template <class T> T getExtra(const Window* w, int index) {
    T v{};
    if (extraFits<T>(w, index))
        std::memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
}

// Stores `value`; the value it replaced.
template <class T> T setExtra(Window* w, int index, T value) {
    T old{};
    // When the value does not fit, nothing is written and 0 is returned as the old value.
    if (extraFits<T>(w, index)) {
        std::memcpy(&old, w->extra.data() + index, sizeof old);
        std::memcpy(w->extra.data() + index, &value, sizeof value);
    }
    return old;
}

std::wstring propKey(LPCWSTR name) {
    // An integer atom becomes "#" followed by its number, for example "#5". A string name is
    // lowercased, so names match regardless of case.
    return isIntAtom(name) ? L"#" + std::to_wstring(intAtom(name)) : pal::text::toLower(name);
}

} // namespace

// The walk climbs one ancestor at a time. Each parent gets the event in the low word and the id of
// the link just below it in the high word, while lParam always carries the window the walk started
// from. It stops at the first link that is not a WS_CHILD with a parent, or that has
// WS_EX_NOPARENTNOTIFY. The lock is released around each send.
void notifyParents(HWND hwnd, UINT event) {
    HWND child = hwnd;
    for (;;) {
        HWND parent;
        LONG_PTR id;
        {
            Lock lock = lockModel();
            Window* w = find(child);
            if (!w || !w->parent || !(w->style & WS_CHILD) || (w->exStyle & WS_EX_NOPARENTNOTIFY))
                return;
            parent = w->parent;
            id = w->id;
        }
        send(parent, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<WORD>(event), static_cast<WORD>(id)),
             reinterpret_cast<LPARAM>(hwnd));
        child = parent;
    }
}

} // namespace pal::win

using namespace pal::win;

// The model entry is built under the lock. Then WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE and
// WM_CREATE are sent without it, followed by size and move, the min/max state, parent notification
// and showing. After every send the window is looked up again, because any handler may have
// destroyed it.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    HWND hwnd = nullptr;
    CREATESTRUCTW cs{};
    {
        Lock lock = lockModel();
        auto cls = findClass(className);
        if (!cls) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        const bool messageOnly = parent == HWND_MESSAGE;
        // HWND_MESSAGE and the desktop both leave the window without a parent window.
        HWND parentHandle = messageOnly || isDesktop(parent) ? nullptr : parent;
        Window* p = nullptr;
        if (parentHandle && !(p = findOrFail(parentHandle)))
            return nullptr;
        if ((style & WS_CHILD) && !p && !messageOnly) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        auto w = std::make_shared<Window>();
        w->thread = currentThread();
        w->cls = cls;
        w->proc = cls->proc;
        // Visibility and the minimised or maximised state are applied once the window exists.
        w->style = style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
        w->exStyle = exStyle;
        w->instance = instance;
        w->extra.resize(static_cast<size_t>(cls->wndExtra));
        w->messageOnly = messageOnly;
        // Only overlapped windows, neither child nor popup nor message-only, start with
        // sizePending set. Those skip the sendSizeAndMove call after WM_CREATE.
        w->sizePending = !(style & (WS_CHILD | WS_POPUP)) && !messageOnly;
        // With WS_POPUP beside it, WS_CHILD no longer makes a child: the window is an owned
        // popup placed on the screen, as the platform does.
        if ((style & (WS_CHILD | WS_POPUP)) == WS_CHILD && p) {
            w->parent = parentHandle;
            w->id = reinterpret_cast<LONG_PTR>(menu);
        } else {
            // A popup or overlapped window is owned by the top-level window of the handle it was
            // given, not by that handle itself.
            w->owner = p ? rootOf(p) : nullptr;
            w->menu = menu;
        }
        defaultPlacement(style, x, y, width, height);
        // Negative sizes are stored as zero width or height.
        w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
        w->client = w->rect;
        w->normal = w->rect;
        hwnd = allocate(w);
        if (!hwnd)
            return nullptr;
        if (w->parent)
            p->children.push_back(hwnd); // new children go to the bottom: creation order is tab order
        else if (messageOnly)
            model().messageOnly.push_back(hwnd);
        else
            insertTopLevel(hwnd, exStyle & WS_EX_TOPMOST);
        ++cls->windows;
        currentQueue();
        // The fields follow CREATESTRUCTW's order: params, instance, menu, parent, cy, cx, y, x,
        // style, name, class, exStyle. hwndParent keeps the caller's value, HWND_MESSAGE included.
        cs = CREATESTRUCTW{
            param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
            windowName, className, exStyle};
    }

    if (!(style & WS_CHILD) && asksMinMax(style)) {
        MINMAXINFO mmi{};
        {
            Lock lock = lockModel();
            Window* w = find(hwnd);
            if (!w)
                return nullptr;
            mmi = defaultMinMax(w);
        }
        send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        Lock lock = lockModel();
        if (Window* w = find(hwnd)) {
            // Example: a width of 100 with a minimum of 150 and a maximum of 1000 becomes 150.
            // When a handler sets the maximum below the minimum, the std::max raises the upper
            // bound to the minimum, so std::clamp always gets a valid range.
            const LONG cx = std::clamp(w->rect.right - w->rect.left, mmi.ptMinTrackSize.x,
                                       std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
            const LONG cy = std::clamp(w->rect.bottom - w->rect.top, mmi.ptMinTrackSize.y,
                                       std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
            w->rect.right = w->rect.left + cx;
            w->rect.bottom = w->rect.top + cy;
            w->client = w->normal = w->rect;
            cs.cx = cx;
            cs.cy = cy;
        }
    }

    bool ok = false;
    // If NCCREATE is delivered and returns 0, the window is freed through freeTree: it gets
    // WM_NCDESTROY but never WM_DESTROY. If the send was not delivered, nothing is freed here.
    if (!send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs), &ok) || !ok) {
        if (ok)
            freeTree(hwnd);
        return nullptr;
    }
    RECT r{};
    {
        Lock lock = lockModel();
        Window* w = find(hwnd);
        if (!w)
            return nullptr;
        r = w->rect;
    }
    // With FALSE, the handler gets the window rectangle and shrinks it in place to the client
    // area, which is then stored.
    send(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
    {
        Lock lock = lockModel();
        Window* w = find(hwnd);
        if (!w)
            return nullptr;
        w->client = r;
    }
    // Unlike a failed WM_NCCREATE, a -1 here goes through the full DestroyWindow, including
    // WM_DESTROY.
    if (send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    bool sizePending = false;
    {
        Lock lock = lockModel();
        Window* w = find(hwnd);
        if (!w)
            return nullptr;
        // A window whose destruction began during creation keeps its Destroying state.
        if (w->life == Life::Creating)
            w->life = Life::Alive;
        sizePending = w->sizePending;
    }
    if (!sizePending)
        sendSizeAndMove(hwnd);
    if (style & (WS_MAXIMIZE | WS_MINIMIZE))
        changeState(hwnd, (style & WS_MINIMIZE) ? SW_MINIMIZE : SW_MAXIMIZE, SWP_NOACTIVATE);
    // The parent hears of the child before anything shows it.
    notifyParents(hwnd, WM_CREATE);
    if (!IsWindow(hwnd))
        return nullptr;
    if (style & WS_VISIBLE) {
        ShowWindow(hwnd, SW_SHOW);
        if ((exStyle & WS_EX_MDICHILD) && IsWindow(hwnd))
            documentWindowShown(hwnd);
    }
    Lock lock = lockModel();
    return live(hwnd);
}

// The window is marked Destroying. Then its parents hear of it, it is hidden, activation, focus
// and capture move away, owned windows are destroyed, WM_DESTROY travels down the tree and finally
// WM_NCDESTROY travels up it.
BOOL DestroyWindow(HWND hwnd) {
    bool visible = false;
    bool child = false;
    HWND parent = nullptr;
    {
        Lock lock = lockModel();
        Window* w = findOwnedHere(hwnd);
        if (!w)
            return FALSE;
        if (w->life == Life::Destroying)
            return TRUE; // already on its way; the first call finishes the work
        w->life = Life::Destroying;
        visible = w->style & WS_VISIBLE;
        child = w->parent && (w->style & WS_CHILD);
        parent = w->parent;
    }
    if (visible)
        snapshotOnDestroy(hwnd); // the last picture it showed, when snapshots are asked for
    notifyParents(hwnd, WM_DESTROY);
    // A child is hidden as ShowWindow hides it, which hands its focus to the parent; a
    // top-level window just leaves the screen.
    if (visible && child)
        ShowWindow(hwnd, SW_HIDE);
    else if (visible)
        setWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    bool wasActive = false;
    bool hadFocus = false;
    bool hadCapture = false;
    std::vector<HWND> owned;
    {
        Lock lock = lockModel();
        Queue& q = currentQueue();
        wasActive = q.active == hwnd;
        hadFocus = inTree(hwnd, q.focus);
        hadCapture = inTree(hwnd, model().capture);
        // A combo box's drop-down list belongs to its box, which destroys it: the box and the
        // dialog that reads it as it goes must find the list (its items and selection) there.
        for (HWND t : model().topLevel) {
            if (Window* o = find(t); o && o->owner == hwnd && !(o->cls && o->cls->name == L"ComboLBox"))
                owned.push_back(t);
        }
    }
    if (wasActive)
        activate(nextToActivate(hwnd), WA_ACTIVE);
    // Activating another window may have moved the focus already, so it is checked again. A parent
    // that is itself being destroyed does not receive the focus.
    if (hadFocus) {
        Lock lock = lockModel();
        Queue& q = currentQueue();
        hadFocus = inTree(hwnd, q.focus);
        if (child) {
            Window* p = find(parent);
            parent = p && p->life != Life::Destroying ? parent : nullptr;
        }
    }
    if (hadFocus)
        setFocus(child ? parent : nullptr);
    if (hadCapture)
        ReleaseCapture();
    // An owned window that refuses with ERROR_ACCESS_DENIED is destroyed by running the same call
    // on its owner's thread.
    for (HWND o : owned) {
        if (!DestroyWindow(o) && GetLastError() == ERROR_ACCESS_DENIED)
            runOnOwner(o, [o] { return static_cast<LRESULT>(DestroyWindow(o)); });
    }
    sendDestroy(hwnd);
    freeTree(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    Lock lock = lockModel();
    // The desktop handle counts as a window although it has no model entry.
    return isDesktop(hwnd) || find(hwnd) ? TRUE : FALSE;
}

HWND GetDesktopWindow() {
    return desktopHandle();
}

HWND GetParent(HWND hwnd) {
    Lock lock = lockModel();
    Window* w = findOrFail(hwnd);
    if (!w)
        return nullptr;
    // A child returns its parent and a popup returns its owner. An overlapped window returns null
    // even when it has an owner.
    if ((w->style & (WS_CHILD | WS_POPUP)) == WS_CHILD)
        return w->parent;
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND SetParent(HWND child, HWND newParent) {
    HWND previous = nullptr;
    bool wasVisible = false;
    {
        Lock lock = lockModel();
        Window* w = findOrFail(child);
        if (!w)
            return nullptr;
        if (isDesktop(newParent))
            newParent = nullptr;
        // A new parent inside the child's own subtree is refused, since it would make a cycle.
        // ERROR_INVALID_PARAMETER is set only when that parent exists; otherwise findOrFail's
        // error stands.
        if (newParent && (!findOrFail(newParent) || inTree(child, newParent))) {
            if (find(newParent))
                SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // With no parent before, the previous parent is reported as the desktop handle.
        previous = w->parent ? w->parent : desktopHandle();
        wasVisible = w->style & WS_VISIBLE;
    }
    // The window leaves hidden, giving up the activation and the focus as any window hiding does.
    if (wasVisible)
        ShowWindow(child, SW_HIDE);
    RECT place{};
    bool wasActive = false;
    {
        Lock lock = lockModel();
        Window* w = find(child);
        if (!w)
            return nullptr;
        // Only a top-level window on this thread can hand its activation on here.
        wasActive = !w->parent && currentQueue().active == child && w->thread == currentThread();
        std::erase(siblingsOf(w), child);
        w->parent = newParent;
        w->messageOnly = false;
        if (newParent) {
            auto& kids = find(newParent)->children;
            // The window goes to the front of its new parent's children, the top of its new
            // siblings, and loses any owner.
            kids.insert(kids.begin(), child);
            w->owner = nullptr;
        } else {
            insertTopLevel(child, w->exStyle & WS_EX_TOPMOST);
        }
        place = w->rect;
    }
    // An active window made a child is active no longer: its new top-level window takes over.
    if (wasActive && newParent)
        activate(nextToActivate(child), WA_ACTIVE);
    // It arrives on top of its new siblings where it was in its old parent, and hears of that
    // place as of any move; then it is shown again there.
    setWindowPos(child, HWND_TOP, place.left, place.top, 0, 0, SWP_NOSIZE | kParentChanged);
    if (wasVisible)
        ShowWindow(child, SW_SHOWNOACTIVATE);
    return previous;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    Lock lock = lockModel();
    Window* w = findOrFail(hwnd);
    if (!w)
        return nullptr;
    switch (relation) {
    case GW_HWNDFIRST:
    case GW_HWNDLAST:
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
        // Sibling lists run from top to bottom. GW_HWNDNEXT moves toward the back of the list and
        // GW_HWNDPREV toward the front.
        const auto& sib = siblingsOf(w);
        if (sib.empty())
            return nullptr;
        if (relation == GW_HWNDFIRST)
            return sib.front();
        if (relation == GW_HWNDLAST)
            return sib.back();
        auto it = std::find(sib.begin(), sib.end(), hwnd);
        if (it == sib.end())
            return nullptr;
        if (relation == GW_HWNDNEXT)
            return std::next(it) == sib.end() ? nullptr : *std::next(it);
        return it == sib.begin() ? nullptr : *std::prev(it);
    }
    case GW_OWNER:
        return w->owner;
    case GW_CHILD:
        return w->children.empty() ? nullptr : w->children.front();
    case GW_ENABLEDPOPUP:
        // This is the first visible, enabled top-level window in z-order that hwnd owns.
        for (HWND t : model().topLevel) {
            Window* o = find(t);
            if (o && o->owner == hwnd && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED))
                return t;
        }
        return nullptr;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    Lock lock = lockModel();
    Window* w = findOrFail(hwnd);
    if (!w)
        return nullptr;
    switch (flags) {
    case GA_PARENT:
        return w->parent ? w->parent : desktopHandle();
    case GA_ROOT:
        return rootOf(w);
    case GA_ROOTOWNER: {
        Window* r = find(rootOf(w));
        // From the root, the walk climbs owners and stops at an owner handle that no longer
        // exists.
        while (r && r->owner && find(r->owner))
            r = find(r->owner);
        return r ? r->handle : nullptr;
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd) {
    Lock lock = lockModel();
    // Null or the desktop gives the top of the top-level z-order.
    if (!hwnd || isDesktop(hwnd))
        return model().topLevel.empty() ? nullptr : model().topLevel.front();
    Window* w = findOrFail(hwnd);
    return w && !w->children.empty() ? w->children.front() : nullptr;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    Lock lock = lockModel();
    return isDescendant(parent, hwnd) ? TRUE : FALSE;
}

namespace {
// Calls `proc` for each window of a snapshot that still exists when its turn comes.
BOOL enumerate(const std::vector<HWND>& windows, WNDENUMPROC proc, LPARAM param) {
    // The lock is held only for the existence check, so the callback may create or destroy
    // windows. Windows destroyed by earlier callbacks are skipped.
    if (!proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (HWND h : windows) {
        {
            Lock lock = lockModel();
            if (!find(h))
                continue;
        }
        if (!proc(h, param))
            return FALSE;
    }
    return TRUE;
}
} // namespace

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
    std::vector<HWND> windows;
    {
        Lock lock = lockModel();
        windows = model().topLevel;
    }
    return enumerate(windows, proc, param);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
    if (!parent || isDesktop(parent))
        return EnumWindows(proc, param);
    std::vector<HWND> windows;
    {
        Lock lock = lockModel();
        Window* w = findOrFail(parent);
        if (!w)
            return FALSE;
        // Children are pushed in reverse, so they are visited in list order, depth-first. Example:
        // P with children [A, B], where A has [A1], yields A, A1, B.
        std::vector<HWND> stack(w->children.rbegin(), w->children.rend());
        while (!stack.empty()) {
            const HWND h = stack.back();
            stack.pop_back();
            windows.push_back(h);
            if (Window* c = find(h))
                stack.insert(stack.end(), c->children.rbegin(), c->children.rend());
        }
    }
    // The callback's stop is not passed on: once the parent is found, the result is TRUE.
    enumerate(windows, proc, param);
    return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM param) {
    std::vector<HWND> windows;
    {
        Lock lock = lockModel();
        windows = topLevelOf(threadId ? threadId : currentThread());
    }
    // A thread with no top-level windows yields FALSE even though nothing failed.
    return enumerate(windows, proc, param) && !windows.empty() ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
    Lock lock = lockModel();
    Window* w = findOrFail(hwnd);
    if (!w)
        return 0;
    if (processId)
        *processId = GetCurrentProcessId();
    return w->thread;
}

HWND GetDlgItem(HWND dialog, int id) {
    Lock lock = lockModel();
    Window* w = findOrFail(dialog);
    if (!w)
        return nullptr;
    for (HWND c : w->children) {
        // Only direct children are searched, and each stored id is truncated to int before the
        // comparison.
        if (Window* cw = find(c); cw && static_cast<int>(cw->id) == id)
            return c;
    }
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    Lock lock = lockModel();
    Window* w = findOrFail(hwnd);
    return w ? static_cast<int>(w->id) : 0;
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
    bool ok = false;
    const LRESULT r = send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), &ok);
    // Success needs both a delivered message and a nonzero result from the handler.
    return ok && r ? TRUE : FALSE;
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    // The buffer holds an empty string even when the handler writes nothing.
    buffer[0] = L'\0';
    return static_cast<int>(
        send(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int InternalGetWindowText(HWND hwnd, LPWSTR buffer, int size) {
    std::wstring text;
    {
        Lock lock = lockModel();
        Window* w = findOrFail(hwnd);
        if (!w)
            return 0;
        // The stored text is read directly, without sending the window any message.
        text = w->text;
    }
    return copyText(text, buffer, size);
}

int GetWindowTextLengthW(HWND hwnd) {
    return static_cast<int>(send(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    Lock lock = lockModel();
    Window* w = findOrFail(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        // Children report their parent; other windows report their owner.
        return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID:
        return w->parent ? w->id : reinterpret_cast<LONG_PTR>(w->menu);
    case GWL_STYLE:
        // The style passes through LONG, so WS_POPUP's high bit comes back as a negative value.
        return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA:
        return w->userData;
    default:
        // Non-negative indexes read a LONG_PTR from the window's extra bytes.
        return getExtra<LONG_PTR>(w, index);
    }
}

LONG GetWindowLongW(HWND hwnd, int index) {
    // Negative indexes are the named fields. Non-negative ones read only 4 bytes, a LONG.
    if (index < 0)
        return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
    Lock lock = lockModel();
    Window* w = findOrFail(hwnd);
    return w ? getExtra<LONG>(w, index) : 0;
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    // The WM_STYLECHANGING handler may rewrite ss.styleNew, and whatever it leaves is stored. The
    // old style is returned with sign extension, as when it is read.
    if (index == GWL_STYLE || index == GWL_EXSTYLE) {
        STYLESTRUCT ss{};
        {
            Lock lock = lockModel();
            Window* w = findOrFail(hwnd);
            if (!w)
                return 0;
            ss.styleOld = index == GWL_STYLE ? w->style : w->exStyle;
        }
        ss.styleNew = static_cast<DWORD>(value);
        send(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
        {
            Lock lock = lockModel();
            Window* w = findOrFail(hwnd);
            if (!w)
                return 0;
            (index == GWL_STYLE ? w->style : w->exStyle) = ss.styleNew;
        }
        send(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
        return static_cast<LONG_PTR>(static_cast<LONG>(ss.styleOld));
    }
    Lock lock = lockModel();
    Window* w = findOrFail(hwnd);
    if (!w)
        return 0;
    LONG_PTR old = 0;
    switch (index) {
    case GWLP_WNDPROC:
        if (!value) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        old = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWLP_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(value);
        return old;
    case GWLP_HWNDPARENT:
        // Only a window without a parent can take a new owner, and the value is stored without
        // being looked up.
        if (w->parent) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        old = reinterpret_cast<LONG_PTR>(w->owner);
        w->owner = reinterpret_cast<HWND>(value);
        return old;
    case GWLP_ID:
        if (w->parent) {
            old = w->id;
            w->id = value;
        } else {
            old = reinterpret_cast<LONG_PTR>(w->menu);
            w->menu = reinterpret_cast<HMENU>(value);
        }
        return old;
    case GWLP_USERDATA:
        old = w->userData;
        w->userData = value;
        return old;
    default:
        return setExtra<LONG_PTR>(w, index, value);
    }
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
    if (index < 0)
        return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
    Lock lock = lockModel();
    Window* w = findOrFail(hwnd);
    return w ? setExtra<LONG>(w, index, value) : 0;
}

BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Lock lock = lockModel();
    Window* w = findOrFail(hwnd);
    if (!w)
        return FALSE;
    // Setting a name that is already present replaces its data.
    w->props[propKey(name)] = data;
    return TRUE;
}

HANDLE GetPropW(HWND hwnd, LPCWSTR name) {
    if (!name)
        return nullptr;
    Lock lock = lockModel();
    Window* w = findOrFail(hwnd);
    if (!w)
        return nullptr;
    auto it = w->props.find(propKey(name));
    return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropW(HWND hwnd, LPCWSTR name) {
    if (!name)
        return nullptr;
    Lock lock = lockModel();
    Window* w = findOrFail(hwnd);
    if (!w)
        return nullptr;
    auto it = w->props.find(propKey(name));
    if (it == w->props.end())
        return nullptr;
    // Null is returned both for a missing name and for a stored null.
    HANDLE data = it->second;
    w->props.erase(it);
    return data;
}
