// "ComboBox": an edit box (simple and drop-down) or a selection field (drop-down list) over a
// list. The list of a drop-down box is a popup window of its own ("ComboLBox") that opens under
// the box; the box speaks for the list to its parent, in the platform's order of CBN_*.
#include "combo_private.h"
#include "control.h"
#include "paint.h"

#include <algorithm>

namespace pal::ctl {
namespace {

// Child ids: the simple box's list and the edit carry them. kListId is also the id in the
// LBN_SELCHANGE the box sends itself. A dropped list's popup gets no id.
constexpr UINT kEditId = 1001;
constexpr UINT kListId = 1000;
// Caps the rows listHeight makes room for when the height the box was made with is too small.
constexpr int kDefaultVisibleItems = 8;

// Per-box state, attached by attachState. `committed` is set when the list drops and when a choice
// is made, and a cancelled drop returns to it. `droppedWidth` of 0 means as wide as the box.
// `editProc` is the edit's own procedure, which comboEditProc passes on to.
struct Combo {
    HWND list = nullptr;
    HWND edit = nullptr;
    bool dropped = false;
    bool focused = false;
    bool pressed = false;
    bool extendedUI = false;
    bool quiet = false; // the box changes its own edit: no CBN_EDITCHANGE
    int committed = -1; // the selection the parent last heard of
    int droppedWidth = 0;
    int fieldHeight = 0;
    int droppedHeight = 0; // the height the box was made with: field and dropped list together
    HFONT font = nullptr;
    WNDPROC editProc = nullptr;
};

// The low two bits pick the kind: CBS_SIMPLE, CBS_DROPDOWN or CBS_DROPDOWNLIST.
DWORD kindOf(DWORD style) {
    return style & 3;
}

// The drop button is as wide as a vertical scroll bar.
int buttonWidth() {
    return GetSystemMetrics(SM_CXVSCROLL);
}

// LB_GETCURSEL gives -1 (LB_ERR) when nothing is selected, and callers test for a negative value.
int selection(const Combo& c) {
    return static_cast<int>(SendMessageW(c.list, LB_GETCURSEL, 0, 0));
}

// An index the list does not have gives an empty string. The buffer holds one more character for
// the terminator, which is then cut off.
std::wstring itemText(const Combo& c, int index) {
    const LRESULT n = SendMessageW(c.list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (n == LB_ERR)
        return {};
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    SendMessageW(c.list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(n));
    return text;
}

// The edit shows the chosen item, selected, as the platform does.
void showSelectionInEdit(HWND hwnd, Combo& c) {
    if (c.edit) {
        const int sel = selection(c);
        // While `quiet` is set, the edit notifications this change raises are not passed on as
        // CBN_EDITUPDATE or CBN_EDITCHANGE.
        c.quiet = true;
        SetWindowTextW(c.edit, sel >= 0 ? itemText(c, sel).c_str() : L"");
        c.quiet = false;
        if (GetFocus() == c.edit)
            SendMessageW(c.edit, EM_SETSEL, 0, -1);
    }
    // The whole box is invalidated even without an edit, because a drop-down list paints the
    // selected item's text itself.
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Only a simple box has its field as a strip at the top, `fieldHeight` tall. Other kinds are sized
// to their field, so it is the whole client area.
RECT fieldRect(HWND hwnd, const Combo& c) {
    RECT r{};
    GetClientRect(hwnd, &r);
    if (kindOf(styleOf(hwnd)) == CBS_SIMPLE)
        r.bottom = r.top + c.fieldHeight;
    return r;
}

// In a simple box the edit takes the top strip and the list fills the rest, clamped at zero. A
// drop-down's edit is inset by two pixels and leaves room for the button. For example, a 120x24
// client with a 17-pixel button gives an edit at (2,2) of 97x20. A drop-down list has no edit
// here, and its popup is placed by drop.
void layout(HWND hwnd, Combo& c) {
    RECT r{};
    GetClientRect(hwnd, &r);
    const DWORD kind = kindOf(styleOf(hwnd));
    if (kind == CBS_SIMPLE) {
        if (c.edit)
            MoveWindow(c.edit, 0, 0, r.right, c.fieldHeight, TRUE);
        MoveWindow(c.list, 0, c.fieldHeight, r.right, std::max(0, static_cast<int>(r.bottom) - c.fieldHeight),
                   TRUE);
    } else if (c.edit) {
        MoveWindow(c.edit, 2, 2, std::max(0, static_cast<int>(r.right) - buttonWidth() - 4),
                   std::max(0, static_cast<int>(r.bottom) - 4), TRUE);
    }
}

// The dropped list takes the height the box was made with below its field, or room for a few
// items when that is too little.
int listHeight(const Combo& c) {
    // Example: made 150 tall with a 24-pixel field and 16-pixel items, given is 126, which is at
    // least 18, so 126 is used. Made 24 tall, given is 0. Three items then give 3*16+2 = 50, and
    // an empty list still makes room for one row (18).
    const int item = static_cast<int>(SendMessageW(c.list, LB_GETITEMHEIGHT, 0, 0));
    const int given = c.droppedHeight - c.fieldHeight;
    if (given >= item + 2)
        return given;
    const int items =
        std::clamp(static_cast<int>(SendMessageW(c.list, LB_GETCOUNT, 0, 0)), 1, kDefaultVisibleItems);
    return items * item + 2;
}

// Does nothing when already dropped or simple. CBN_DROPDOWN goes out before the height is worked
// out, so items the parent adds in answer to it are counted. The popup is placed in screen
// coordinates under the box, at least as wide as the box.
void drop(HWND hwnd, Combo& c) {
    if (c.dropped || kindOf(styleOf(hwnd)) == CBS_SIMPLE)
        return;
    notifyCommand(hwnd, CBN_DROPDOWN);
    RECT r{};
    GetWindowRect(hwnd, &r);
    const int height = listHeight(c);
    const int width = std::max(static_cast<int>(r.right - r.left), c.droppedWidth);
    SetWindowPos(c.list, HWND_TOP, r.left, r.bottom, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    c.dropped = true;
    // The selection at drop time is what a cancel restores.
    c.committed = selection(c);
    // The list opens on its first items when the current one is among them, else with the current
    // one in its last row: either way the current item shows.
    const int sel = c.committed;
    // Example: with 8 rows and selection 12, the top index is 5, so rows 5 to 12 show and 12 is
    // last. With selection 3, or none (-1), the top index is 0.
    const int item = std::max(1, static_cast<int>(SendMessageW(c.list, LB_GETITEMHEIGHT, 0, 0)));
    RECT inside{};
    GetClientRect(c.list, &inside);
    const int rows = std::max(1, static_cast<int>(inside.bottom - inside.top) / item);
    SendMessageW(c.list, LB_SETTOPINDEX, static_cast<WPARAM>(std::max(0, sel - rows + 1)), 0);
    // The open list holds the mouse capture, and closeUp takes it back only if the list still has
    // it.
    SetCapture(c.list);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Closes the dropped list; `ok` says whether the person's choice stands.
void closeUp(HWND hwnd, Combo& c, bool ok) {
    if (!c.dropped)
        return;
    notifyCommand(hwnd, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
    c.dropped = false;
    // What the mouse only hovered over is not a choice.
    if (!ok && selection(c) != c.committed) {
        SendMessageW(c.list, LB_SETCURSEL, static_cast<WPARAM>(c.committed), 0);
        showSelectionInEdit(hwnd, c);
    }
    if (GetCapture() == c.list)
        ReleaseCapture();
    ShowWindow(c.list, SW_HIDE);
    // The drop button stops drawing pressed on any close, whether by click, key or focus loss.
    c.pressed = false;
    InvalidateRect(hwnd, nullptr, FALSE);
    notifyCommand(hwnd, CBN_CLOSEUP);
}

// A key or a click chose `index` while the list was closed, or the person picked it in the list.
void chooseClosed(HWND hwnd, Combo& c, int index) {
    // An empty list takes no choice. Otherwise the index is clamped, so Down on the last item
    // clamps back to it and nothing is sent. Up with no selection gives index 0.
    const int count = static_cast<int>(SendMessageW(c.list, LB_GETCOUNT, 0, 0));
    if (count == 0)
        return;
    index = std::clamp(index, 0, count - 1);
    if (index == selection(c))
        return;
    SendMessageW(c.list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // The list tells the box of its new selection, as the platform's list does, before the
    // box tells its parent.
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(kListId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(c.list));
    // The message to the box can end in the box being destroyed; nothing more is sent then.
    if (!IsWindow(hwnd))
        return;
    showSelectionInEdit(hwnd, c);
    // A choice made while closed reports CBN_SELENDOK before CBN_SELCHANGE, as a closing list
    // does.
    notifyCommand(hwnd, CBN_SELENDOK);
    notifyCommand(hwnd, CBN_SELCHANGE);
}

void picked(HWND hwnd, Combo& c, int index) {
    // `before` is the selection the parent last heard of, so CBN_SELCHANGE goes out only when the
    // pick differs from it. A negative index keeps the list's current selection.
    const int before = c.committed;
    if (index >= 0)
        SendMessageW(c.list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    showSelectionInEdit(hwnd, c);
    // A dropped list closes with CBN_SELENDOK and CBN_CLOSEUP. A simple box sends CBN_SELENDOK
    // itself, and only on a change.
    if (c.dropped)
        closeUp(hwnd, c, true);
    else if (selection(c) != before)
        notifyCommand(hwnd, CBN_SELENDOK); // the list of a simple box is always open
    c.committed = selection(c);
    if (selection(c) != before)
        notifyCommand(hwnd, CBN_SELCHANGE);
    // Picking returns the focus to the edit, so typing goes on there.
    if (c.edit)
        SetFocus(c.edit);
}

// Keys that the box handles itself, whether the focus is on it or on its edit. True when taken.
bool key(HWND hwnd, Combo& c, WPARAM vk) {
    // GetKeyState sets the high bit, giving a negative value, while Alt is down.
    const bool alt = GetKeyState(VK_MENU) < 0;
    const DWORD kind = kindOf(styleOf(hwnd));
    const int sel = selection(c);
    // F4 or Alt+Up/Down toggles the list. With extended UI, Down also opens it, but only while
    // closed. A simple box declines, so the key goes on to the edit or the default procedure.
    if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP)) ||
        (c.extendedUI && vk == VK_DOWN && !c.dropped)) {
        if (kind == CBS_SIMPLE)
            return false;
        if (c.dropped)
            closeUp(hwnd, c, true);
        else
            drop(hwnd, c);
        return true;
    }
    // While open, Return picks the current item, Escape cancels, navigation keys move within the
    // list, and every other key is left untaken.
    if (c.dropped) {
        switch (vk) {
        case VK_RETURN:
            picked(hwnd, c, sel);
            return true;
        case VK_ESCAPE:
            closeUp(hwnd, c, false);
            return true;
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END: {
            SendMessageW(c.list, WM_KEYDOWN, vk, 0);
            return true;
        }
        default:
            return false;
        }
    }
    // While closed, Up and Down step through the items in every kind. Home and End choose the ends
    // only in a drop-down list. In an edit kind they are declined, so the edit moves its caret.
    switch (vk) {
    case VK_UP:
        chooseClosed(hwnd, c, sel < 0 ? 0 : sel - 1);
        return true;
    case VK_DOWN:
        chooseClosed(hwnd, c, sel + 1);
        return true;
    case VK_HOME:
        if (kind != CBS_DROPDOWNLIST)
            return false;
        chooseClosed(hwnd, c, 0);
        return true;
    case VK_END:
        if (kind != CBS_DROPDOWNLIST)
            return false;
        chooseClosed(hwnd, c, static_cast<int>(SendMessageW(c.list, LB_GETCOUNT, 0, 0)) - 1);
        return true;
    default:
        return false;
    }
}

// The edit of a combo box hands the box its navigation keys.
LRESULT comboEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    // The box's state is reached through the edit's parent. Without it, messages go to
    // DefWindowProcW, not to the edit's own procedure.
    const HWND hwnd = GetParent(edit);
    Combo* c = stateOf<Combo>(hwnd);
    if (!c)
        return DefWindowProcW(edit, message, wParam, lParam);
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (key(hwnd, *c, wParam))
            return 0;
        break;
    case WM_CHAR:
        // Return and Escape characters are swallowed only while the list is open.
        if ((wParam == L'\r' || wParam == 0x1B) && c->dropped)
            return 0;
        break;
    case WM_GETDLGCODE: {
        LRESULT code = CallWindowProcW(c->editProc, edit, message, wParam, lParam);
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        // While the list is open, Return and Escape are claimed from the dialog manager, so they
        // act on the list instead of pressing the default or cancel button.
        if (c->dropped && msg && msg->message == WM_KEYDOWN &&
            (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    default:
        break;
    }
    return CallWindowProcW(c->editProc, edit, message, wParam, lParam);
}

void create(HWND hwnd, Combo& c) {
    const DWORD style = styleOf(hwnd);
    const DWORD kind = kindOf(style);
    // Scroll bars asked of a combo box are its list's: the box itself has none.
    const DWORD bars = style & (WS_VSCROLL | WS_HSCROLL);
    if (bars != 0) {
        SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(style & ~bars));
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Uses the font the box has at creation; WM_SETFONT recomputes it later.
    c.fieldHeight = lineHeight(c.font) + 8;
    RECT made{};
    GetClientRect(hwnd, &made);
    // The client height at creation, for example 150 for a box made 120x150, is kept for
    // listHeight before a drop-down box shrinks to its field.
    c.droppedHeight = made.bottom;
    const HINSTANCE instance = nullptr;
    DWORD listStyle = LBS_COMBOBOX | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | (bars & WS_HSCROLL);
    if (style & CBS_SORT)
        listStyle |= LBS_SORT;
    if (style & CBS_OWNERDRAWFIXED)
        listStyle |= LBS_OWNERDRAWFIXED;
    if (style & CBS_OWNERDRAWVARIABLE)
        listStyle |= LBS_OWNERDRAWVARIABLE;
    if (style & CBS_HASSTRINGS)
        listStyle |= LBS_HASSTRINGS;
    // A simple box's list is a visible child carrying kListId. A drop-down's list is a hidden,
    // topmost, non-activating popup owned by the box.
    if (kind == CBS_SIMPLE)
        c.list = CreateWindowExW(0, L"ComboLBox", L"", listStyle | WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kListId)), instance, nullptr);
    else
        c.list = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, L"ComboLBox", L"",
                                 listStyle | WS_POPUP, 0, 0, 0, 0, hwnd, nullptr, instance, nullptr);
    // The list is told which box it belongs to, before the box resizes or creates its edit.
    SendMessageW(c.list, kListSetCombo, reinterpret_cast<WPARAM>(hwnd), 0);
    // A drop-down box is as tall as its field; the rest of its height is for the dropped list.
    if (kind != CBS_SIMPLE)
        SetWindowPos(hwnd, nullptr, 0, 0, made.right, c.fieldHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (kind != CBS_DROPDOWNLIST) {
        DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
        if (style & CBS_UPPERCASE)
            editStyle |= ES_UPPERCASE;
        if (style & CBS_LOWERCASE)
            editStyle |= ES_LOWERCASE;
        c.edit =
            CreateWindowExW(0, L"Edit", L"", editStyle | (kind == CBS_SIMPLE ? WS_BORDER : 0), 0, 0, 0, 0,
                            hwnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kEditId)), instance, nullptr);
        // The edit is subclassed so that comboEditProc sees its keys first, and its old procedure
        // is kept for everything else.
        c.editProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(c.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&comboEditProc)));
    }
    layout(hwnd, c);
}

// Forwards a CB_* message to the list as its LB_* twin, with the box's error value.
LRESULT toList(const Combo& c, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageW(c.list, message, wParam, lParam);
}

bool focusInside(HWND hwnd, HWND focus) {
    return focus == hwnd || (focus && IsChild(hwnd, focus));
}

// Only a drop-down list paints the selected item's text and a focus look; edit kinds leave the
// text to the edit.
void paint(HWND hwnd, UINT message, WPARAM wParam, Combo& c) {
    const DWORD style = styleOf(hwnd);
    std::wstring text;
    const bool list = kindOf(style) == CBS_DROPDOWNLIST;
    if (list && selection(c) >= 0)
        text = itemText(c, selection(c));
    ComboLook look{style, list ? &text : nullptr, c.focused && list, c.dropped, c.pressed, buttonWidth(),
                   c.font};
    paintControl(hwnd, message, wParam, [&](HDC dc, const RECT&) {
        const RECT field = fieldRect(hwnd, c);
        paintCombo(hwnd, dc, field, look);
    });
}

} // namespace

LRESULT comboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Combo* c = attachState<Combo>(hwnd, message);
    if (!c)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    const DWORD style = styleOf(hwnd);
    const DWORD kind = kindOf(style);
    switch (message) {
    case WM_CREATE:
        create(hwnd, *c);
        // Returning -1 when the list could not be made cancels creating the box.
        return c->list ? 0 : -1;
    case WM_DESTROY:
        // Only a popup list is destroyed here; a child list goes with the box.
        if (c->list && !IsChild(hwnd, c->list))
            DestroyWindow(c->list);
        c->list = nullptr;
        break;
    case WM_SIZE:
        layout(hwnd, *c);
        return 0;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
        // lParam may be null. Return and Escape are claimed only while open and only for a
        // WM_KEYDOWN.
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        if (c->dropped && msg && msg->message == WM_KEYDOWN &&
            (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETFOCUS:
        // Focus goes on to the edit with all of its text selected. CBN_SETFOCUS then comes from
        // the edit's EN_SETFOCUS.
        if (c->edit) {
            SetFocus(c->edit);
            SendMessageW(c->edit, EM_SETSEL, 0, -1);
            return 0;
        }
        if (!c->focused) {
            c->focused = true;
            InvalidateRect(hwnd, nullptr, FALSE);
            notifyCommand(hwnd, CBN_SETFOCUS);
        }
        return 0;
    case WM_KILLFOCUS:
        // Focus moving to the box itself or to one of its children, such as the edit, is not a
        // loss of focus.
        if (focusInside(hwnd, reinterpret_cast<HWND>(wParam)))
            return 0;
        closeUp(hwnd, *c, false);
        if (c->focused) {
            c->focused = false;
            InvalidateRect(hwnd, nullptr, FALSE);
            notifyCommand(hwnd, CBN_KILLFOCUS);
        }
        return 0;
    case WM_COMMAND: {
        // From the edit: its changes and focus become the box's.
        if (reinterpret_cast<HWND>(lParam) != c->edit || !c->edit)
            return 0;
        switch (HIWORD(wParam)) {
        case EN_UPDATE:
            if (!c->quiet)
                notifyCommand(hwnd, CBN_EDITUPDATE);
            break;
        case EN_CHANGE:
            if (!c->quiet)
                notifyCommand(hwnd, CBN_EDITCHANGE);
            break;
        case EN_SETFOCUS:
            if (!c->focused) {
                c->focused = true;
                notifyCommand(hwnd, CBN_SETFOCUS);
            }
            break;
        case EN_KILLFOCUS:
            if (!focusInside(hwnd, GetFocus())) {
                closeUp(hwnd, *c, false);
                if (c->focused) {
                    c->focused = false;
                    notifyCommand(hwnd, CBN_KILLFOCUS);
                }
            }
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // A simple box ignores clicks on itself; its edit and list take their own.
        if (kind == CBS_SIMPLE)
            return 0;
        if (c->edit && GetFocus() != c->edit)
            SetFocus(c->edit);
        else if (!c->edit)
            SetFocus(hwnd);
        // A click while open cancels and closes the list. Otherwise the button shows pressed and
        // the list drops.
        if (c->dropped) {
            closeUp(hwnd, *c, false);
            return 0;
        }
        c->pressed = true;
        drop(hwnd, *c);
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (key(hwnd, *c, wParam))
            return 0;
        break;
    case WM_CHAR:
        // A drop-down list moves to the next item starting with the typed letter.
        if (kind == CBS_DROPDOWNLIST && wParam >= 0x20) {
            const wchar_t text[2] = {static_cast<wchar_t>(wParam), 0};
            const LRESULT found = SendMessageW(c->list, LB_FINDSTRING, static_cast<WPARAM>(selection(*c)),
                                               reinterpret_cast<LPARAM>(text));
            if (found != LB_ERR) {
                if (c->dropped) {
                    SendMessageW(c->list, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
                    c->committed = static_cast<int>(found);
                    notifyCommand(hwnd, CBN_SELCHANGE);
                } else
                    chooseClosed(hwnd, *c, static_cast<int>(found));
            }
        }
        return 0;
    // The list reports here. wParam is the picked index, and a negative index keeps the current
    // selection.
    case kComboPicked:
        picked(hwnd, *c, static_cast<int>(wParam));
        return 0;
    case kComboDismissed:
        closeUp(hwnd, *c, false);
        return 0;
    // The list's selection moved. A simple box shows it and confirms it, an open drop-down only
    // shows it, and a closed one does neither. In each case `committed` follows, so a later cancel
    // returns to this item.
    case kComboTracked:
        if (kind == CBS_SIMPLE) {
            showSelectionInEdit(hwnd, *c);
            notifyCommand(hwnd, CBN_SELENDOK);
        } else if (c->dropped) {
            showSelectionInEdit(hwnd, *c);
        }
        c->committed = selection(*c);
        notifyCommand(hwnd, CBN_SELCHANGE);
        return 0;
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
        // Owner-drawn items of the list are the box's: its parent draws them under the box's id.
        if (message == WM_MEASUREITEM)
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlType = ODT_COMBOBOX;
        return SendMessageW(GetParent(hwnd), message, static_cast<WPARAM>(idOf(hwnd)), lParam);
    case CB_ADDSTRING:
        return toList(*c, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING:
        return toList(*c, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING:
        return toList(*c, LB_DELETESTRING, wParam, lParam);
    case CB_RESETCONTENT:
        toList(*c, LB_RESETCONTENT, 0, 0);
        if (c->edit) {
            c->quiet = true;
            SetWindowTextW(c->edit, L"");
            c->quiet = false;
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return CB_OKAY;
    case CB_GETCOUNT:
        return toList(*c, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL:
        return toList(*c, LB_GETCURSEL, 0, 0);
    case CB_SETCURSEL: {
        // An index that is not there clears the selection.
        const LRESULT result = toList(*c, LB_SETCURSEL, wParam, 0);
        if (result == LB_ERR)
            toList(*c, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        showSelectionInEdit(hwnd, *c);
        return result;
    }
    case CB_GETLBTEXT:
        return toList(*c, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return toList(*c, LB_GETTEXTLEN, wParam, 0);
    case CB_GETITEMDATA:
        return toList(*c, LB_GETITEMDATA, wParam, 0);
    case CB_SETITEMDATA:
        return toList(*c, LB_SETITEMDATA, wParam, lParam) == LB_ERR ? CB_ERR : CB_OKAY;
    case CB_FINDSTRING:
        return toList(*c, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT:
        return toList(*c, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: {
        // This is a prefix search from after wParam. When nothing is found, the selection and the
        // edit stay as they were.
        const LRESULT found = toList(*c, LB_FINDSTRING, wParam, lParam);
        if (found != LB_ERR) {
            toList(*c, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
            showSelectionInEdit(hwnd, *c);
        }
        return found;
    }
    case CB_GETTOPINDEX:
        return toList(*c, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX:
        return toList(*c, LB_SETTOPINDEX, wParam, 0) == LB_ERR ? CB_ERR : CB_OKAY;
    case CB_GETITEMHEIGHT:
        // Index -1 asks for the selection field, whose height is fieldHeight less 6. Setting it
        // takes 1 to 255 and adds 6 back, so 18 gives a 24-pixel field. This relays the children
        // out but does not resize the box.
        if (static_cast<int>(wParam) == -1)
            return c->fieldHeight - 6;
        return toList(*c, LB_GETITEMHEIGHT, wParam == static_cast<WPARAM>(-1) ? 0 : wParam, 0);
    case CB_SETITEMHEIGHT:
        if (static_cast<int>(wParam) == -1) {
            if (lParam <= 0 || lParam > 255)
                return CB_ERR;
            c->fieldHeight = static_cast<int>(lParam) + 6;
            layout(hwnd, *c);
            return CB_OKAY;
        }
        return toList(*c, LB_SETITEMHEIGHT, wParam, lParam);
    case CB_SHOWDROPDOWN:
        if (wParam) {
            drop(hwnd, *c);
        } else {
            closeUp(hwnd, *c, false);
        }
        // Always TRUE; opening a simple box or closing a closed one does nothing.
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return c->dropped ? TRUE : FALSE;
    // Screen coordinates. It uses the open list's real height, or, while closed, the height
    // listHeight would give.
    case CB_GETDROPPEDCONTROLRECT: {
        if (!lParam)
            return CB_ERR;
        RECT r{};
        GetWindowRect(hwnd, &r);
        RECT list{};
        GetWindowRect(c->list, &list);
        const int height = c->dropped ? static_cast<int>(list.bottom - list.top) : listHeight(*c);
        *reinterpret_cast<RECT*>(lParam) =
            RECT{r.left, r.top, r.left + std::max(static_cast<int>(r.right - r.left), c->droppedWidth),
                 r.bottom + height};
        return TRUE;
    }
    case CB_GETDROPPEDWIDTH: {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return std::max(static_cast<int>(r.right - r.left), c->droppedWidth);
    }
    case CB_SETDROPPEDWIDTH:
        c->droppedWidth = static_cast<int>(wParam);
        // Returns the width that now applies, so 0 gives back the box's own width.
        return comboBoxProc(hwnd, CB_GETDROPPEDWIDTH, 0, 0);
    case CB_SETEXTENDEDUI:
        c->extendedUI = wParam != 0;
        return CB_OKAY;
    case CB_GETEXTENDEDUI:
        return c->extendedUI ? TRUE : FALSE;
    case CB_LIMITTEXT:
        if (!c->edit)
            return CB_ERR;
        SendMessageW(c->edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    case CB_GETEDITSEL:
        return c->edit ? SendMessageW(c->edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
        if (!c->edit)
            return CB_ERR;
        // The start and end are taken as signed 16-bit values so that -1 reaches the edit as -1.
        SendMessageW(c->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lParam))),
                     static_cast<LPARAM>(static_cast<short>(HIWORD(lParam))));
        return TRUE;
    case CB_GETCOMBOBOXINFO: {
        auto* info = reinterpret_cast<COMBOBOXINFO*>(lParam);
        if (!info || info->cbSize != sizeof(COMBOBOXINFO))
            return FALSE;
        RECT r{};
        GetClientRect(hwnd, &r);
        info->rcItem = fieldRect(hwnd, *c);
        // The button is a strip at the right of the client area, as wide as buttonWidth. hwndItem
        // is the box itself when there is no edit.
        info->rcButton =
            kind == CBS_SIMPLE ? RECT{} : RECT{r.right - buttonWidth(), r.top, r.right, r.bottom};
        info->stateButton = 0;
        info->hwndCombo = hwnd;
        info->hwndItem = c->edit ? c->edit : hwnd;
        info->hwndList = c->list;
        return TRUE;
    }
    case WM_SETTEXT:
        // Edit kinds keep the text as the window's own and, quietly, in the edit. A drop-down list
        // instead selects the exact match, or returns CB_ERR and keeps its selection.
        if (c->edit) {
            DefWindowProcW(hwnd, message, wParam, lParam);
            c->quiet = true;
            SetWindowTextW(c->edit, reinterpret_cast<LPCWSTR>(lParam));
            c->quiet = false;
            return TRUE;
        } else {
            const LRESULT found = toList(*c, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
            if (found == LB_ERR)
                return CB_ERR;
            toList(*c, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
            InvalidateRect(hwnd, nullptr, FALSE);
            return TRUE;
        }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        std::wstring text;
        if (c->edit)
            text = textOf(c->edit);
        else if (selection(*c) >= 0)
            text = itemText(*c, selection(*c));
        if (message == WM_GETTEXTLENGTH)
            return static_cast<LRESULT>(text.size());
        auto* out = reinterpret_cast<wchar_t*>(lParam);
        if (!out || wParam == 0)
            return 0;
        // The text is cut to fit wParam with its terminator. For example, "Apple" into 4
        // characters gives "App" and returns 3.
        const size_t n = std::min(text.size(), static_cast<size_t>(wParam) - 1);
        std::copy_n(text.data(), n, out);
        out[n] = L'\0';
        return static_cast<LRESULT>(n);
    }
    case WM_SETFONT:
        c->font = reinterpret_cast<HFONT>(wParam);
        if (c->edit)
            SendMessageW(c->edit, WM_SETFONT, wParam, lParam);
        SendMessageW(c->list, WM_SETFONT, wParam, lParam);
        // A new font gives a new field height. Drop-down boxes are resized to it and keep their
        // width, while a simple box keeps its size and relays out.
        c->fieldHeight = lineHeight(c->font) + 8;
        if (kindOf(styleOf(hwnd)) != CBS_SIMPLE) {
            RECT r{};
            GetClientRect(hwnd, &r);
            SetWindowPos(hwnd, nullptr, 0, 0, r.right, c->fieldHeight,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        layout(hwnd, *c);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(c->font);
    case WM_ENABLE:
        // Enabling or disabling passes on to the edit but not to the list.
        if (c->edit)
            EnableWindow(c->edit, static_cast<BOOL>(wParam));
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        paint(hwnd, message, wParam, *c);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

BOOL getComboBoxInfo(HWND combo, PCOMBOBOXINFO info) {
    // The work is done by CB_GETCOMBOBOXINFO, so the cbSize check and the FALSE result come from
    // the box.
    return static_cast<BOOL>(SendMessageW(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(info)));
}

} // namespace pal::ctl

BOOL GetComboBoxInfo(HWND combo, PCOMBOBOXINFO info) {
    return pal::ctl::getComboBoxInfo(combo, info);
}
