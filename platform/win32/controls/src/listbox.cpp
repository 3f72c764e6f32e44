// "ListBox" (and "ComboLBox", the list of a combo box): items with text and data, single,
// multiple and extended selection, sorting, owner-drawn items, and scrolling.
#include "combo_private.h"
#include "control.h"
#include "paint.h"

#include "pal/text.h"

#include <algorithm>
#include <utility>

namespace pal::ctl {
namespace {

// WM_LBTRACKPOINT, which the platform's list box sends its parent on a press.
constexpr UINT kTrackPoint = 0x0131;

// One entry of the list. `text` is filled only when the list keeps strings; otherwise `insert`
// stores the caller's lParam in `data`. `selected` matters only outside single mode. `height` is
// used only by LBS_OWNERDRAWVARIABLE lists, and 0 there means the default height.
struct Item {
    std::wstring text;
    ULONG_PTR data = 0;
    bool selected = false;
    int height = 0;
};

// Per-window state that `attachState` hands to the window procedure. Item positions in `current`,
// `caret`, `anchor` and `top` are indexes into `items`, so `insert` and `remove` shift them to
// keep them on the same items.
struct List {
    std::vector<Item> items;
    int current = -1; // the selection of a single-selection list
    int caret = 0;    // the item with the focus rectangle
    int anchor = 0;   // where an extended selection starts
    // Index of the first item drawn at the client's top edge. `setTop` keeps it between 0 and
    // `greatestTop`.
    int top = 0;
    // Stays 0 until a fixed owner-drawn list is measured in WM_CREATE or LB_SETITEMHEIGHT sets it.
    // While it is 0, `defaultItemHeight` falls back to the font's line height.
    int itemHeight = 0;
    // Set in pixels by LB_SETHORIZONTALEXTENT. WM_HSCROLL keeps `scrollX` between 0 and the extent
    // less the client width.
    int extent = 0; // horizontal extent
    int scrollX = 0;
    bool focused = false;
    // True from a press that took the capture until the release. WM_LBUTTONUP ignores releases
    // without it.
    bool tracking = false;
    // The single-mode selection right after the press. The release compares against it to notice a
    // drag onto another item.
    int downSelection = -1;
    bool pressChanged = false; // the press changed the selection: the release tells the parent
    // Set by WM_SETFONT and handed back by WM_GETFONT. Nothing here deletes it.
    HFONT font = nullptr;
    // Set by kListSetCombo. While set, owner-draw and compare messages go to the combo box, and
    // `notifyIfAsked` sends no LBN_* codes.
    HWND combo = nullptr;
    // The bars the list was made with: it hides them while they have nothing to scroll and
    // shows them again when they do.
    bool vbar = false, hbar = false;
};

enum class Mode { Single, Multiple, Extended, None };

// The styles are tested in priority order. For example, LBS_EXTENDEDSEL | LBS_MULTIPLESEL gives
// Extended, and LBS_NOSEL beats both.
Mode modeOf(DWORD style) {
    if (style & LBS_NOSEL)
        return Mode::None;
    if (style & LBS_EXTENDEDSEL)
        return Mode::Extended;
    if (style & LBS_MULTIPLESEL)
        return Mode::Multiple;
    return Mode::Single;
}

bool ownerDrawn(DWORD style) {
    return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}
// A list that is not owner-drawn always keeps strings. An owner-drawn one keeps them only with
// LBS_HASSTRINGS; otherwise an added item's lParam becomes its data.
bool hasStrings(DWORD style) {
    return !ownerDrawn(style) || (style & LBS_HASSTRINGS);
}

// The window that receives owner-draw, measure, delete and compare messages: the combo box when
// the list belongs to one, else the parent.
HWND notifyTarget(HWND hwnd, const List& l) {
    return l.combo ? l.combo : GetParent(hwnd);
}

// The parent hears LBN_* only when the list asks for it (LBS_NOTIFY).
void notifyIfAsked(HWND hwnd, const List& l, UINT code) {
    // A list that belongs to a combo box sends no LBN_* code at all, whatever its style.
    if (l.combo || !(styleOf(hwnd) & LBS_NOTIFY))
        return;
    notifyCommand(hwnd, code);
}

// The index arrives as WPARAM. The signed cast turns -1 (an all-ones WPARAM) into a negative
// value, so it fails here instead of passing as a huge number.
bool valid(const List& l, WPARAM index) {
    return static_cast<LONG_PTR>(index) >= 0 && static_cast<size_t>(index) < l.items.size();
}

int count(const List& l) {
    return static_cast<int>(l.items.size());
}

// Falls back to the font's line height, never less than 1. This keeps the height loops and page
// arithmetic away from zero.
int defaultItemHeight(const List& l) {
    return l.itemHeight > 0 ? l.itemHeight : std::max(1, lineHeight(l.font));
}

// Only variable owner-drawn lists use per-item heights, and only a positive height stored by
// `measure` or LB_SETITEMHEIGHT. Every other case, including an index out of range, gets the
// default height.
int heightOf(HWND hwnd, const List& l, int index) {
    if ((styleOf(hwnd) & LBS_OWNERDRAWVARIABLE) && valid(l, static_cast<WPARAM>(index)) &&
        l.items[static_cast<size_t>(index)].height > 0)
        return l.items[static_cast<size_t>(index)].height;
    return defaultItemHeight(l);
}

// Every change in this file repaints and erases the whole client area, not just the items
// involved.
void invalidateAndEraseList(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
}

int clientHeight(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r.bottom - r.top;
}

// Counts only the items that fit wholly below `top`. For example, with a 50 px client and 16 px
// items, rows end at 16, 32 and 48; the fourth would end at 64, so the count is 3. The result is
// never below 1, even for an empty list or a client shorter than one item.
int visibleCount(HWND hwnd, const List& l) {
    int y = 0, n = 0;
    for (int i = l.top; i < count(l); ++i) {
        y += heightOf(hwnd, l, i);
        if (y > clientHeight(hwnd))
            break;
        ++n;
    }
    return std::max(1, n);
}

// Only the bars the window was created with are updated. The vertical bar works in items: range
// 0..count-1, page = visible items, position = `top`. The horizontal bar works in pixels: page =
// client width, position = `scrollX`.
void updateScrollBars(HWND hwnd, const List& l) {
    const DWORD style = styleOf(hwnd);
    if (l.vbar) {
        SCROLLINFO si{sizeof si,
                      SIF_RANGE | SIF_PAGE | SIF_POS,
                      0,
                      std::max(0, count(l) - 1),
                      static_cast<UINT>(visibleCount(hwnd, l)),
                      l.top,
                      0};
        // With LBS_DISABLENOSCROLL the bar stays shown but disabled when there is nothing to
        // scroll, instead of being hidden.
        if (style & LBS_DISABLENOSCROLL)
            si.fMask |= SIF_DISABLENOSCROLL;
        SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
    }
    if (l.hbar) {
        RECT r{};
        GetClientRect(hwnd, &r);
        SCROLLINFO si{sizeof si,
                      SIF_RANGE | SIF_PAGE | SIF_POS,
                      0,
                      std::max(0, l.extent - 1),
                      static_cast<UINT>(r.right - r.left),
                      l.scrollX,
                      0};
        SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
    }
}

// The furthest the list scrolls: the top at which its last items fill the client area. Counted
// from the end, not from the present top, which may lie past it (a selection made while the
// list had no height scrolled it as far as one row needs).
int greatestTop(HWND hwnd, const List& l) {
    // Walks back from the last item while the next one still fits whole. For example, with ten 16
    // px items and a 50 px client, items 9, 8 and 7 fill 48 px; item 6 would reach 64, so the
    // answer is 7.
    int y = 0, top = count(l);
    while (top > 0 && y + heightOf(hwnd, l, top - 1) <= clientHeight(hwnd))
        y += heightOf(hwnd, l, --top);
    // Capped at count-1 so that a client too short for any item still lets the last item be the
    // top. An empty list answers 0.
    return std::min(top, std::max(0, count(l) - 1));
}

void setTop(HWND hwnd, List& l, int top) {
    const int most = greatestTop(hwnd, l);
    // The `max` keeps the clamp's upper bound no lower than its lower bound, even for an empty
    // list.
    const int wanted = std::clamp(top, 0, std::max(most, 0));
    if (wanted != l.top) {
        l.top = wanted;
        invalidateAndEraseList(hwnd);
    }
    // The bars are refreshed even when the top stays put. WM_SIZE, LB_SETITEMHEIGHT and `remove`
    // call this after sizes or counts change.
    updateScrollBars(hwnd, l);
}

// Scrolls as little as possible. An item above the view becomes the top; one below becomes the
// last whole row. For example, with top 0 and 3 rows visible, index 5 gives a top of 3.
void showItem(HWND hwnd, List& l, int index) {
    if (index < 0 || index >= count(l))
        return;
    if (index < l.top)
        setTop(hwnd, l, index);
    else if (index >= l.top + visibleCount(hwnd, l))
        setTop(hwnd, l, index - visibleCount(hwnd, l) + 1);
}

bool selectedAt(const List& l, Mode mode, int i) {
    // Single mode keeps its selection only in `current` and ignores the items' flags; the other
    // modes read the flags.
    return mode == Mode::Single ? l.current == i : l.items[static_cast<size_t>(i)].selected;
}

// Ordering of a sorted list: strings without case; owner-drawn items without strings ask the parent.
bool before(HWND hwnd, const List& l, const Item& a, const Item& b) {
    if (hasStrings(styleOf(hwnd)))
        return pal::text::compareNoCase(a.text, b.text) < 0;
    // Both item indexes are passed as -1, so only the two data values identify the items. A
    // negative answer from the parent puts `a` first.
    COMPAREITEMSTRUCT c{ODT_LISTBOX, static_cast<UINT>(idOf(hwnd)), hwnd,   static_cast<UINT>(-1),
                        a.data,      static_cast<UINT>(-1),         b.data, 0};
    return SendMessageW(notifyTarget(hwnd, l), WM_COMPAREITEM, static_cast<WPARAM>(idOf(hwnd)),
                        reinterpret_cast<LPARAM>(&c)) < 0;
}

void measure(HWND hwnd, List& l, int index) {
    const DWORD style = styleOf(hwnd);
    // Only LBS_OWNERDRAWVARIABLE lists measure each item. The parent starts from the default
    // height; whatever it writes back is stored, and a 0 later reads as the default through
    // `heightOf`.
    if (!(style & LBS_OWNERDRAWVARIABLE))
        return;
    Item& item = l.items[static_cast<size_t>(index)];
    // When the list belongs to a combo box, the type and id are the combo box's, not the list's.
    MEASUREITEMSTRUCT m{l.combo ? ODT_COMBOBOX : ODT_LISTBOX,
                        static_cast<UINT>(idOf(l.combo ? l.combo : hwnd)),
                        static_cast<UINT>(index),
                        0,
                        static_cast<UINT>(defaultItemHeight(l)),
                        item.data};
    SendMessageW(notifyTarget(hwnd, l), WM_MEASUREITEM, m.CtlID, reinterpret_cast<LPARAM>(&m));
    item.height = static_cast<int>(m.itemHeight);
}

// Answers the new index or LB_ERR, and -1 means the end. A sorted insert ignores the index given
// and places the item before the first existing item it sorts before. Equal items therefore keep
// the order they were added in.
LRESULT insert(HWND hwnd, List& l, int index, LPARAM lParam, bool sorted) {
    const DWORD style = styleOf(hwnd);
    Item item;
    // A null string pointer inserts an empty string.
    if (hasStrings(style))
        item.text = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
    else
        item.data = static_cast<ULONG_PTR>(lParam);
    if (index == -1)
        index = count(l);
    // The range check runs before sorting. Sorted calls come from LB_ADDSTRING with -1, so they
    // never fail it.
    if (index < 0 || index > count(l))
        return LB_ERR;
    if (sorted) {
        index = 0;
        while (index < count(l) && !before(hwnd, l, item, l.items[static_cast<size_t>(index)]))
            ++index;
    }
    l.items.insert(l.items.begin() + index, std::move(item));
    // An insertion at or before the selection moves the selection along with its item. For
    // example, current 2 and an insertion at 2 give current 3.
    if (l.current >= index)
        ++l.current;
    if (l.caret > index && l.caret < count(l))
        ++l.caret;
    // Measured at its final index, after the vector has taken it, so the parent sees the index the
    // item keeps.
    measure(hwnd, l, index);
    updateScrollBars(hwnd, l);
    invalidateAndEraseList(hwnd);
    return index;
}

// Only owner-drawn lists send WM_DELETEITEM, one per item, with the item's data. It must run while
// the item is still in the vector.
void deleteNotice(HWND hwnd, const List& l, int index) {
    const DWORD style = styleOf(hwnd);
    if (!ownerDrawn(style))
        return;
    const Item& item = l.items[static_cast<size_t>(index)];
    DELETEITEMSTRUCT d{l.combo ? ODT_COMBOBOX : ODT_LISTBOX, static_cast<UINT>(idOf(hwnd)),
                       static_cast<UINT>(index), hwnd, item.data};
    SendMessageW(notifyTarget(hwnd, l), WM_DELETEITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
}

// Answers the number of items left, or LB_ERR for a bad index. The notice goes out before `erase`
// because it reads the item.
LRESULT remove(HWND hwnd, List& l, WPARAM index) {
    if (!valid(l, index))
        return LB_ERR;
    const int i = static_cast<int>(index);
    deleteNotice(hwnd, l, i);
    l.items.erase(l.items.begin() + i);
    // Removing the selected item leaves no selection. Removing an earlier item moves the selection
    // down by one, so it stays on the same item.
    if (l.current == i)
        l.current = -1;
    else if (l.current > i)
        --l.current;
    // The caret moves down with its item and is clamped to the new last item; an empty list gives
    // 0. The anchor is only clamped.
    l.caret = std::clamp(l.caret > i ? l.caret - 1 : l.caret, 0, std::max(0, count(l) - 1));
    l.anchor = std::clamp(l.anchor, 0, std::max(0, count(l) - 1));
    // Re-clamps `top` for the shorter list; `setTop` also refreshes the scroll bars.
    setTop(hwnd, l, l.top);
    invalidateAndEraseList(hwnd);
    return count(l);
}

// Each item gets its delete notice before everything is cleared. LB_RESETCONTENT and WM_DESTROY
// both come here.
void reset(HWND hwnd, List& l) {
    for (int i = 0; i < count(l); ++i)
        deleteNotice(hwnd, l, i);
    l.items.clear();
    l.current = -1;
    l.caret = l.anchor = l.top = 0;
    updateScrollBars(hwnd, l);
    invalidateAndEraseList(hwnd);
}

// Finds from the item after `start`, wrapping round; a prefix match or a whole match, without case.
LRESULT find(HWND hwnd, const List& l, WPARAM start, LPARAM lParam, bool exact) {
    if (count(l) == 0)
        return LB_ERR;
    const DWORD style = styleOf(hwnd);
    // An invalid start, such as -1, searches from item 0. A valid start searches from the next
    // item and checks `start` itself last. For example, with 5 items and start 3, the order is 4,
    // 0, 1, 2, 3.
    const int first = valid(l, start) ? static_cast<int>(start) + 1 : 0;
    for (int k = 0; k < count(l); ++k) {
        const int i = (first + k) % count(l);
        const Item& item = l.items[static_cast<size_t>(i)];
        // Lists without strings match the data value exactly, for both kinds of find.
        if (!hasStrings(style)) {
            if (item.data == static_cast<ULONG_PTR>(lParam))
                return i;
            continue;
        }
        const std::wstring wanted = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
        // For a prefix match the item's text is cut to the wanted length. A shorter item text
        // stays shorter and cannot compare equal.
        const std::wstring have =
            exact ? item.text : item.text.substr(0, std::min(item.text.size(), wanted.size()));
        if (pal::text::compareNoCase(have, wanted) == 0)
            return i;
    }
    return LB_ERR;
}

// Answers whether the selection changed; -1 clears it. A real selection also moves the caret and
// the anchor there and scrolls it into view.
bool setCurrent(HWND hwnd, List& l, int index) {
    if (l.current == index)
        return false;
    l.current = index;
    if (index >= 0) {
        l.caret = l.anchor = index;
        showItem(hwnd, l, index);
    }
    invalidateAndEraseList(hwnd);
    return true;
}

// The two ends may come in either order, and indexes outside the list are clipped. Answers whether
// any flag actually changed; it repaints either way.
bool selectRange(HWND hwnd, List& l, int first, int last, bool on) {
    if (first > last)
        std::swap(first, last);
    bool changed = false;
    for (int i = std::max(0, first); i <= std::min(last, count(l) - 1); ++i) {
        Item& item = l.items[static_cast<size_t>(i)];
        changed |= item.selected != on;
        item.selected = on;
    }
    invalidateAndEraseList(hwnd);
    return changed;
}

// Hit-tests by height alone, walking down from `top`. A point above the client answers `top`. A
// point below the last item answers the last item, and an empty list answers -1. In both of those
// last cases `outside` is set, and it is also set for any point not in the client.
int itemAt(HWND hwnd, const List& l, POINT p, bool* outside) {
    RECT r{};
    GetClientRect(hwnd, &r);
    *outside = !PtInRect(&r, p);
    int y = 0;
    for (int i = l.top; i < count(l); ++i) {
        const int h = heightOf(hwnd, l, i);
        if (p.y < y + h)
            return i;
        y += h;
    }
    *outside = true;
    return count(l) - 1;
}

// Client coordinates. Rows above `top` get negative y: for example, with top 2 and 16 px rows,
// item 0 starts at -32. The rectangle is shifted left by `scrollX` and is at least `extent` wide.
RECT itemRect(HWND hwnd, const List& l, int index) {
    RECT r{};
    GetClientRect(hwnd, &r);
    int y = 0;
    if (index >= l.top) {
        for (int i = l.top; i < index; ++i)
            y += heightOf(hwnd, l, i);
    } else {
        for (int i = index; i < l.top; ++i)
            y -= heightOf(hwnd, l, i);
    }
    return RECT{r.left - l.scrollX, y, std::max(r.right, static_cast<LONG>(l.extent)) - l.scrollX,
                y + heightOf(hwnd, l, index)};
}

// A click or a key chose `index` (with the keys and buttons held in `keys`): the selection follows
// the list's mode. Answers whether the selection changed.
bool choose(HWND hwnd, List& l, int index, bool shift, bool control, bool toggle) {
    if (index < 0 || index >= count(l))
        return false;
    bool changed = false;
    switch (modeOf(styleOf(hwnd))) {
    // A no-selection list only moves the caret, and never reports a change.
    case Mode::None:
        l.caret = index;
        invalidateAndEraseList(hwnd);
        return false;
    case Mode::Single:
        changed = setCurrent(hwnd, l, index);
        break;
    case Mode::Multiple:
        // Only clicks and the space key pass `toggle`. Arrow keys in a multiple list move the
        // caret in `keyDown` and never come here.
        if (toggle) {
            l.items[static_cast<size_t>(index)].selected = !l.items[static_cast<size_t>(index)].selected;
            changed = true;
        }
        break;
    case Mode::Extended:
        // A shift range runs from the anchor to `index`; without control, every other item is
        // cleared first. The anchor stays, so repeated shift clicks grow from the same start.
        if (shift) {
            if (!control)
                changed |= selectRange(hwnd, l, 0, count(l) - 1, false);
            changed |= selectRange(hwnd, l, l.anchor, index, true);
        } else if (control) {
            if (toggle) {
                l.items[static_cast<size_t>(index)].selected = !l.items[static_cast<size_t>(index)].selected;
                changed = true;
            }
            l.anchor = index;
        } else {
            // A plain choice leaves `index` as the only selected item and makes it the new anchor.
            for (int i = 0; i < count(l); ++i) {
                const bool on = i == index;
                changed |= l.items[static_cast<size_t>(i)].selected != on;
                l.items[static_cast<size_t>(i)].selected = on;
            }
            l.anchor = index;
        }
        break;
    }
    // The caret always follows the choice, even in a no-selection list.
    l.caret = index;
    showItem(hwnd, l, index);
    invalidateAndEraseList(hwnd);
    return changed;
}

void keyDown(HWND hwnd, List& l, WPARAM key) {
    if (count(l) == 0)
        return;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const Mode mode = modeOf(styleOf(hwnd));
    // Movement starts from the single selection when there is one; otherwise it starts from the
    // caret. Left and right move like up and down.
    const int from = mode == Mode::Single && l.current >= 0 ? l.current : l.caret;
    int to = from;
    switch (key) {
    case VK_UP:
    case VK_LEFT:
        to = from - 1;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        to = from + 1;
        break;
    case VK_PRIOR:
        // A page moves one less than the visible rows, at least 1. For example, 5 visible rows
        // give a page of 4.
        to = from - std::max(1, visibleCount(hwnd, l) - 1);
        break;
    case VK_NEXT:
        to = from + std::max(1, visibleCount(hwnd, l) - 1);
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = count(l) - 1;
        break;
    case VK_SPACE:
        // Space toggles the caret item only in a multiple list or with control in an extended one.
        // In every other case it does nothing.
        if (mode == Mode::Multiple || (mode == Mode::Extended && control)) {
            if (choose(hwnd, l, l.caret, false, true, true))
                notifyIfAsked(hwnd, l, LBN_SELCHANGE);
        }
        return;
    default:
        return;
    }
    if (mode == Mode::Single && l.current < 0)
        to = std::max(0, to);
    // Every target is clamped into the list. For example, Up from item 0 stays at 0, and choosing
    // the same single item again reports no change.
    to = std::clamp(to, 0, count(l) - 1);
    // In these modes the keys move only the caret: no selection changes and no notice is sent.
    if (mode == Mode::Multiple || (mode == Mode::Extended && control && !shift)) {
        l.caret = to;
        showItem(hwnd, l, to);
        invalidateAndEraseList(hwnd);
        return;
    }
    // Any other key move selects, and shift extends from the anchor. A combo box hears
    // kComboTracked with the new index, then the parent may hear LBN_SELCHANGE.
    if (choose(hwnd, l, to, shift, false, false)) {
        if (l.combo)
            SendMessageW(l.combo, kComboTracked, static_cast<WPARAM>(to), 0);
        notifyIfAsked(hwnd, l, LBN_SELCHANGE);
    }
}

// Typing a letter moves to the next item that starts with it.
void typeChar(HWND hwnd, List& l, wchar_t c) {
    // Control characters, and lists without strings, are ignored.
    if (c < 0x20 || !hasStrings(styleOf(hwnd)))
        return;
    const wchar_t text[2] = {c, 0};
    // The search starts after the selection (single mode) or after the caret. A single list with
    // no selection passes -1, which starts at item 0. Typing the same letter again moves on to the
    // next item that starts with it.
    const LRESULT found =
        find(hwnd, l, static_cast<WPARAM>(modeOf(styleOf(hwnd)) == Mode::Single ? l.current : l.caret),
             reinterpret_cast<LPARAM>(text), false);
    if (found != LB_ERR && choose(hwnd, l, static_cast<int>(found), false, false, false))
        notifyIfAsked(hwnd, l, LBN_SELCHANGE);
}

void scroll(HWND hwnd, List& l, WORD code, int thumb) {
    // A page is one less than the visible rows, at least 1.
    const int page = std::max(1, visibleCount(hwnd, l) - 1);
    switch (code) {
    case SB_LINEUP:
        setTop(hwnd, l, l.top - 1);
        break;
    case SB_LINEDOWN:
        setTop(hwnd, l, l.top + 1);
        break;
    case SB_PAGEUP:
        setTop(hwnd, l, l.top - page);
        break;
    case SB_PAGEDOWN:
        setTop(hwnd, l, l.top + page);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // `thumb` is the 32-bit track position read in WM_VSCROLL, not the 16-bit position carried
        // in wParam.
        setTop(hwnd, l, thumb);
        break;
    case SB_TOP:
        setTop(hwnd, l, 0);
        break;
    case SB_BOTTOM:
        // Asks for the item count; `setTop` clamps that to `greatestTop`.
        setTop(hwnd, l, count(l));
        break;
    default:
        break;
    }
}

// Paints through `paintControl` and `paintList`. The look is captured once; the callback reads
// each item when asked and answers false for indexes outside the list.
void paint(HWND hwnd, UINT message, WPARAM wParam, List& l) {
    const DWORD style = styleOf(hwnd);
    const Mode mode = modeOf(style);
    ListLook look{notifyTarget(hwnd, l), l.top, defaultItemHeight(l), l.caret, l.focused, l.scrollX, l.font};
    const bool drawn = ownerDrawn(style);
    paintControl(hwnd, message, wParam, [&](HDC dc, const RECT& r) {
        paintList(
            hwnd, dc, r, look,
            [&](int i, ListItemView& v) {
                if (i < 0 || i >= count(l))
                    return false;
                const Item& item = l.items[static_cast<size_t>(i)];
                v.text = &item.text;
                v.selected = selectedAt(l, mode, i);
                v.height = heightOf(hwnd, l, i);
                v.data = item.data;
                return true;
            },
            drawn, l.combo ? ODT_COMBOBOX : ODT_LISTBOX);
    });
}

} // namespace

LRESULT listBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The window's List comes from `attachState`; with none, the message goes straight to the
    // default procedure. Style and mode are read once per message.
    List* l = attachState<List>(hwnd, message);
    if (!l)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    const DWORD style = styleOf(hwnd);
    const Mode mode = modeOf(style);
    switch (message) {
    case WM_NCCREATE:
        // Remembers which bars the window was created with. The `break` lets default processing
        // continue.
        l->vbar = (style & WS_VSCROLL) != 0;
        l->hbar = (style & WS_HSCROLL) != 0;
        break;
    case WM_MOUSEACTIVATE:
        // The dropped list of a combo box never takes activation from the box's window.
        if (l->combo)
            return MA_NOACTIVATE;
        break;
    case WM_CREATE:
        // A fixed owner-drawn list asks once for the common height. The message goes to the parent
        // as a list box, not through `notifyTarget`.
        if (style & LBS_OWNERDRAWFIXED) {
            MEASUREITEMSTRUCT m{ODT_LISTBOX,
                                static_cast<UINT>(idOf(hwnd)),
                                0,
                                0,
                                static_cast<UINT>(defaultItemHeight(*l)),
                                0};
            SendMessageW(GetParent(hwnd), WM_MEASUREITEM, m.CtlID, reinterpret_cast<LPARAM>(&m));
            l->itemHeight = static_cast<int>(m.itemHeight);
        }
        updateScrollBars(hwnd, *l);
        return 0;
    case kListSetCombo:
        // From here on, `l->combo` routes owner-draw messages to the combo box and silences LBN_*
        // notices.
        l->combo = reinterpret_cast<HWND>(wParam);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING:
        // Only LB_ADDSTRING honours LBS_SORT. LB_INSERTSTRING puts the item at the given index
        // even in a sorted list.
        return insert(hwnd, *l, -1, lParam, (style & LBS_SORT) != 0);
    case LB_INSERTSTRING:
        return insert(hwnd, *l, static_cast<int>(wParam), lParam, false);
    case LB_DELETESTRING:
        return remove(hwnd, *l, wParam);
    case LB_RESETCONTENT:
        reset(hwnd, *l);
        return 0;
    case LB_GETCOUNT:
        return count(*l);
    case LB_GETTEXT: {
        if (!valid(*l, wParam))
            return LB_ERR;
        const Item& item = l->items[wParam];
        // A list without strings writes the data value into the buffer.
        if (!hasStrings(style)) {
            if (lParam)
                *reinterpret_cast<ULONG_PTR*>(lParam) = item.data;
            return sizeof(ULONG_PTR);
        }
        // No buffer size is passed, so the buffer must hold the text plus its terminator
        // (LB_GETTEXTLEN + 1 characters). The answer leaves the terminator out.
        if (lParam) {
            auto* out = reinterpret_cast<wchar_t*>(lParam);
            std::copy(item.text.begin(), item.text.end(), out);
            out[item.text.size()] = L'\0';
        }
        return static_cast<LRESULT>(item.text.size());
    }
    case LB_GETTEXTLEN:
        if (!valid(*l, wParam))
            return LB_ERR;
        return hasStrings(style) ? static_cast<LRESULT>(l->items[wParam].text.size()) : sizeof(ULONG_PTR);
    case LB_GETITEMDATA:
        return valid(*l, wParam) ? static_cast<LRESULT>(l->items[wParam].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!valid(*l, wParam))
            return LB_ERR;
        l->items[wParam].data = static_cast<ULONG_PTR>(lParam);
        return TRUE;
    case LB_SETCURSEL:
        // Only single lists take a current selection. -1 clears it and still answers LB_ERR.
        if (mode != Mode::Single)
            return LB_ERR;
        if (static_cast<int>(wParam) == -1) {
            setCurrent(hwnd, *l, -1);
            return LB_ERR;
        }
        if (!valid(*l, wParam))
            return LB_ERR;
        setCurrent(hwnd, *l, static_cast<int>(wParam));
        return static_cast<LRESULT>(wParam);
    case LB_GETCURSEL:
        if (mode == Mode::Single)
            return l->current >= 0 ? l->current : LB_ERR;
        // Lists in the other modes answer the caret, or LB_ERR when empty.
        return count(*l) ? l->caret : LB_ERR;
    case LB_SETSEL: {
        // lParam names the item and -1 means all of them. A single item's flag is set, and it
        // becomes the caret, without scrolling and without LBN_SELCHANGE.
        if (mode == Mode::Single || mode == Mode::None)
            return LB_ERR;
        const int index = static_cast<int>(lParam);
        if (index == -1) {
            selectRange(hwnd, *l, 0, count(*l) - 1, wParam != 0);
            return LB_OKAY;
        }
        if (!valid(*l, static_cast<WPARAM>(lParam)))
            return LB_ERR;
        l->items[static_cast<size_t>(index)].selected = wParam != 0;
        l->caret = index;
        invalidateAndEraseList(hwnd);
        return LB_OKAY;
    }
    case LB_GETSEL:
        if (!valid(*l, wParam))
            return LB_ERR;
        return selectedAt(*l, mode, static_cast<int>(wParam)) ? 1 : 0;
    case LB_GETSELCOUNT:
        if (mode == Mode::Single)
            return LB_ERR;
        return std::count_if(l->items.begin(), l->items.end(), [](const Item& i) { return i.selected; });
    case LB_GETSELITEMS: {
        if (mode == Mode::Single)
            return LB_ERR;
        // Writes at most wParam indexes, in ascending order. A null buffer writes none and answers
        // 0.
        auto* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        for (int i = 0; i < count(*l) && n < static_cast<int>(wParam) && out; ++i) {
            if (l->items[static_cast<size_t>(i)].selected)
                out[n++] = i;
        }
        return n;
    }
    case LB_SELITEMRANGE:
        if (mode == Mode::Single)
            return LB_ERR;
        // The two ends come as the low and high 16-bit halves of lParam.
        selectRange(hwnd, *l, LOWORD(lParam), HIWORD(lParam), wParam != 0);
        return LB_OKAY;
    case LB_SELITEMRANGEEX: {
        if (mode == Mode::Single)
            return LB_ERR;
        const int first = static_cast<int>(wParam), last = static_cast<int>(lParam);
        // Ends in order select the range; ends reversed deselect it. For example, (5, 2) clears
        // items 2 to 5.
        if (first <= last)
            selectRange(hwnd, *l, first, last, true);
        else
            selectRange(hwnd, *l, last, first, false);
        return LB_OKAY;
    }
    case LB_FINDSTRING:
        return find(hwnd, *l, wParam, lParam, false);
    case LB_FINDSTRINGEXACT:
        return find(hwnd, *l, wParam, lParam, true);
    case LB_SELECTSTRING: {
        const LRESULT found = find(hwnd, *l, wParam, lParam, false);
        if (found == LB_ERR)
            return LB_ERR;
        // A single list selects the item and scrolls to it. Other lists only set its flag: nothing
        // else changes and nothing repaints.
        if (mode == Mode::Single)
            setCurrent(hwnd, *l, static_cast<int>(found));
        else
            l->items[static_cast<size_t>(found)].selected = true;
        return found;
    }
    case LB_GETTOPINDEX:
        return l->top;
    case LB_SETTOPINDEX:
        // An empty list still accepts 0.
        if (!valid(*l, wParam) && !(wParam == 0 && count(*l) == 0))
            return LB_ERR;
        setTop(hwnd, *l, static_cast<int>(wParam));
        return LB_OKAY;
    case LB_GETCARETINDEX:
        return l->caret;
    case LB_SETCARETINDEX:
        if (!valid(*l, wParam))
            return LB_ERR;
        l->caret = static_cast<int>(wParam);
        showItem(hwnd, *l, l->caret);
        invalidateAndEraseList(hwnd);
        return LB_OKAY;
    case LB_GETANCHORINDEX:
        return l->anchor;
    case LB_SETANCHORINDEX:
        if (!valid(*l, wParam))
            return LB_ERR;
        l->anchor = static_cast<int>(wParam);
        return LB_OKAY;
    case LB_GETITEMRECT:
        if (!valid(*l, wParam) || !lParam)
            return LB_ERR;
        *reinterpret_cast<RECT*>(lParam) = itemRect(hwnd, *l, static_cast<int>(wParam));
        return LB_OKAY;
    case LB_GETITEMHEIGHT:
        // A variable owner-drawn list with items answers that item's height. Any other list
        // answers the default height, whatever the index.
        if ((style & LBS_OWNERDRAWVARIABLE) && count(*l) > 0) {
            if (!valid(*l, wParam))
                return LB_ERR;
            return heightOf(hwnd, *l, static_cast<int>(wParam));
        }
        return defaultItemHeight(*l);
    case LB_SETITEMHEIGHT: {
        // The height is the low word of lParam, in the range 1..255.
        const int height = LOWORD(lParam);
        if (height <= 0 || height > 255)
            return LB_ERR;
        if (style & LBS_OWNERDRAWVARIABLE) {
            if (!valid(*l, wParam))
                return LB_ERR;
            l->items[wParam].height = height;
        } else {
            l->itemHeight = height;
        }
        // Re-clamps `top`, since a new height changes how many rows fit.
        setTop(hwnd, *l, l->top);
        invalidateAndEraseList(hwnd);
        return LB_OKAY;
    }
    case LB_GETHORIZONTALEXTENT:
        return l->extent;
    case LB_SETHORIZONTALEXTENT:
        // Negative extents are stored as 0. `scrollX` is not re-clamped here.
        l->extent = std::max(0, static_cast<int>(wParam));
        updateScrollBars(hwnd, *l);
        return 0;
    case LB_ITEMFROMPOINT: {
        bool outside = false;
        const int i = itemAt(hwnd, *l, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &outside);
        // The low word holds the item (at least 0). The high word is 1 when the point is outside
        // the client or below the last item.
        return MAKELONG(static_cast<WORD>(std::max(0, i)), outside ? 1 : 0);
    }
    case WM_SETFOCUS:
        l->focused = true;
        invalidateAndEraseList(hwnd);
        notifyIfAsked(hwnd, *l, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        l->focused = false;
        invalidateAndEraseList(hwnd);
        notifyIfAsked(hwnd, *l, LBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        bool outside = false;
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const int i = itemAt(hwnd, *l, p, &outside);
        // A combo box's list hands the focus to the box when the list is a child window. With the
        // capture held, a press outside the client dismisses the list. A press inside starts
        // tracking and chooses the item under the point.
        if (l->combo) {
            if (styleOf(hwnd) & WS_CHILD)
                SetFocus(l->combo);
            RECT r{};
            GetClientRect(hwnd, &r);
            if (!PtInRect(&r, p)) {
                SendMessageW(l->combo, kComboDismissed, 0, 0);
                return 0;
            }
            l->tracking = true;
            SetCapture(hwnd);
            choose(hwnd, *l, i, false, false, false);
            return 0;
        }
        SetFocus(hwnd);
        // A double click sends LBN_DBLCLK only inside an item and changes no selection.
        if (message == WM_LBUTTONDBLCLK) {
            if (!outside)
                notifyIfAsked(hwnd, *l, LBN_DBLCLK);
            return 0;
        }
        // `i` is negative only when the list is empty.
        if (outside && i < 0)
            return 0;
        // The parent hears where the press began (WM_LBTRACKPOINT), as it may start a drag there.
        if (const HWND parent = GetParent(hwnd))
            SendMessageW(parent, kTrackPoint, static_cast<WPARAM>(std::max(i, 0)), lParam);
        // `toggle` is set, so a click flips the item in a multiple list, and also in an extended
        // list with control held.
        const bool changed = choose(hwnd, *l, i, (wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0, true);
        // The selection as the press left it; the release compares `current` against this.
        l->downSelection = l->current;
        l->pressChanged = changed;
        l->tracking = true;
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE: {
        // A combo box's list follows the mouse even with no button down.
        if (!l->tracking && !l->combo)
            return 0;
        bool outside = false;
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const int i = itemAt(hwnd, *l, p, &outside);
        // Only single lists follow a drag, and only inside the client. No notice goes out here;
        // the release sends it.
        if (!outside && (mode == Mode::Single))
            setCurrent(hwnd, *l, i);
        return 0;
    }
    case WM_LBUTTONUP: {
        if (!l->tracking)
            return 0;
        l->tracking = false;
        // A combo box's list keeps the capture after the release.
        if (GetCapture() == hwnd && !l->combo)
            ReleaseCapture();
        if (l->combo) {
            bool outside = false;
            const int i = itemAt(hwnd, *l, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &outside);
            // Releasing outside dismisses the drop-down; releasing inside picks the item under the
            // point.
            SendMessageW(l->combo, outside ? kComboDismissed : kComboPicked, static_cast<WPARAM>(i), 0);
            return 0;
        }
        // The parent hears of a selection made by the press, or dragged to another item, when the
        // button is released.
        if (std::exchange(l->pressChanged, false) || (mode == Mode::Single && l->current != l->downSelection))
            notifyIfAsked(hwnd, *l, LBN_SELCHANGE);
        return 0;
    }
    case WM_KEYDOWN:
        // With LBS_WANTKEYBOARDINPUT the parent first sees the key and the caret. An answer of -2
        // means the parent handled it; any other answer lets the list handle the key itself.
        if ((style & LBS_WANTKEYBOARDINPUT) && !l->combo) {
            const LRESULT answer =
                SendMessageW(GetParent(hwnd), WM_VKEYTOITEM,
                             MAKEWPARAM(static_cast<WORD>(wParam), static_cast<WORD>(l->caret)),
                             reinterpret_cast<LPARAM>(hwnd));
            if (answer == -2)
                return 0;
        }
        keyDown(hwnd, *l, wParam);
        return 0;
    case WM_CHAR:
        typeChar(hwnd, *l, static_cast<wchar_t>(wParam));
        return 0;
    case WM_VSCROLL: {
        // Reads the 32-bit track position, because the 16-bit one in wParam cannot reach large
        // indexes.
        SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        GetScrollInfo(hwnd, SB_VERT, &si);
        scroll(hwnd, *l, LOWORD(wParam), si.nTrackPos);
        return 0;
    }
    case WM_HSCROLL: {
        RECT r{};
        GetClientRect(hwnd, &r);
        // The furthest horizontal scroll. For example, an extent of 500 in a 300 px client gives
        // 200; an extent no wider than the client gives 0.
        const int most = std::max(0, l->extent - static_cast<int>(r.right - r.left));
        int x = l->scrollX;
        switch (LOWORD(wParam)) {
        case SB_LINELEFT:
            x -= 8;
            break;
        case SB_LINERIGHT:
            x += 8;
            break;
        case SB_PAGELEFT:
            x -= r.right - r.left;
            break;
        case SB_PAGERIGHT:
            x += r.right - r.left;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The thumb position is the signed 16-bit high word of wParam.
            x = static_cast<short>(HIWORD(wParam));
            break;
        case SB_LEFT:
            x = 0;
            break;
        case SB_RIGHT:
            x = most;
            break;
        default:
            break;
        }
        l->scrollX = std::clamp(x, 0, most);
        updateScrollBars(hwnd, *l);
        invalidateAndEraseList(hwnd);
        return 0;
    }
    case WM_MOUSEWHEEL:
        // One WHEEL_DELTA notch moves 3 items, and rolling away from the user moves up. The
        // division comes first, so a partial delta such as 60 moves nothing.
        setTop(hwnd, *l, l->top - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
        return 0;
    case WM_SETFONT:
        l->font = reinterpret_cast<HFONT>(wParam);
        // Repaints only when the low word of lParam asks. Item heights are not measured again.
        if (LOWORD(lParam))
            invalidateAndEraseList(hwnd);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(l->font);
    case WM_SIZE:
        // Re-clamps `top` and the bars for the new client size.
        setTop(hwnd, *l, l->top);
        return 0;
    case WM_DESTROY:
        // Sends the delete notices before the window goes, then lets default processing continue.
        reset(hwnd, *l);
        break;
    case WM_ERASEBKGND:
        // Answering 1 stops the default erase; all drawing happens in WM_PAINT.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        paint(hwnd, message, wParam, *l);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace pal::ctl
