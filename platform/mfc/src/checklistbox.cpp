// The check list box: the marks are kept beside the list's items, following every insertion and
// deletion the list is asked for, and drawn with the items.
#include "afx/checklistbox.h"

#include "win/controls/button.h"
#include "win/controls/listbox.h"
#include "win/gdi.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)

namespace {

// Side of the drawn check box in pixels; the tick points in paint lie inside it.
constexpr int kBoxSize = 11;

bool isThreeState(UINT style) {
    // Only these styles let a mark take the third value, 2, and cycle through it.
    return style == BS_3STATE || style == BS_AUTO3STATE;
}

} // namespace

void CCheckListBox::SetCheck(int nIndex, int nCheck) {
    if (!valid(nIndex))
        return;
    // Out-of-range values are clamped: 5 becomes 2 and -1 becomes 0. Only this item's rectangle is
    // repainted, and only once the window exists.
    m_marks[static_cast<size_t>(nIndex)].check = std::clamp(nCheck, 0, 2);
    RECT item{};
    if (m_hWnd != nullptr && GetItemRect(nIndex, &item) != LB_ERR)
        ::InvalidateRect(m_hWnd, &item, FALSE);
}

int CCheckListBox::GetCheck(int nIndex) const {
    return valid(nIndex) ? m_marks[static_cast<size_t>(nIndex)].check : 0;
}

void CCheckListBox::Enable(int nIndex, BOOL bEnabled) {
    if (!valid(nIndex))
        return;
    // Greys the item's tick; the whole client area is repainted.
    m_marks[static_cast<size_t>(nIndex)].enabled = bEnabled != FALSE;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

BOOL CCheckListBox::IsEnabled(int nIndex) const {
    return valid(nIndex) && m_marks[static_cast<size_t>(nIndex)].enabled;
}

// A disabled item is ignored entirely, without a notification. Auto styles cycle the mark (0, 1, 0
// or 0, 1, 2, 0); other styles keep it and only tell the parent, which must call SetCheck itself.
void CCheckListBox::toggle(int index) {
    if (!valid(index) || !m_marks[static_cast<size_t>(index)].enabled)
        return;
    if (m_style == BS_AUTOCHECKBOX || m_style == BS_AUTO3STATE) {
        const int next = (GetCheck(index) + 1) % (isThreeState(m_style) ? 3 : 2);
        SetCheck(index, next);
    }
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CLBN_CHKCHANGE),
                            reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT CCheckListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        // The base returns the new item's index, or a negative error; the mark is inserted at the
        // same index, so when an item goes in at 1 the old mark 1 moves to 2.
        const LRESULT at = CListBox::WindowProc(message, wParam, lParam);
        if (at >= 0 && at <= static_cast<LRESULT>(m_marks.size()))
            m_marks.insert(m_marks.begin() + at, Mark{});
        return at;
    }
    case LB_DELETESTRING: {
        const LRESULT left = CListBox::WindowProc(message, wParam, lParam);
        // On success the mark at the deleted index goes too, keeping the marks index for index
        // with the items.
        if (left != LB_ERR && valid(static_cast<int>(wParam)))
            m_marks.erase(m_marks.begin() + static_cast<std::ptrdiff_t>(wParam));
        return left;
    }
    case LB_RESETCONTENT:
        // After clearing the marks, break passes the message on to the list.
        m_marks.clear();
        break;
    case WM_NCDESTROY:
        m_marks.clear();
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // LB_ITEMFROMPOINT packs the nearest item in its low word and a nonzero high word when the
        // point is outside the client area; only a press inside it and left of kBoxColumn is a box
        // hit.
        const LRESULT hit = SendMessage(LB_ITEMFROMPOINT, 0, lParam);
        const int index = LOWORD(hit);
        const bool onBox = HIWORD(hit) == 0 && GET_X_LPARAM(lParam) < kBoxColumn;
        if (!onBox || !valid(index))
            break;
        // The press selects the item as any press would; a double click on the box is a second
        // toggle, not the list's double click.
        if (message == WM_LBUTTONDOWN)
            CListBox::WindowProc(message, wParam, lParam);
        else
            CListBox::WindowProc(WM_LBUTTONDOWN, wParam, lParam);
        toggle(index);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) {
            // The current selection is toggled; toggle ignores any index that valid refuses.
            toggle(GetCurSel());
            return 0;
        }
        break;
    case WM_PAINT:
        // Painting is done entirely here; the base list never paints.
        paint();
        return 0;
    default:
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}

void CCheckListBox::paint() {
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const bool enabled = IsWindowEnabled() != FALSE;
    ::FillRect(dc, &client, ::GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    HGDIOBJ oldFont = nullptr;
    if (auto font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)))
        oldFont = ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    // Three pens are made for each paint and deleted only after the old pen has been selected back
    // into the DC.
    HPEN frame = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_WINDOWTEXT));
    HPEN mark = ::CreatePen(PS_SOLID, 2, ::GetSysColor(COLOR_WINDOWTEXT));
    HPEN grey = ::CreatePen(PS_SOLID, 2, ::GetSysColor(COLOR_GRAYTEXT));
    const HGDIOBJ oldPen = ::SelectObject(dc, frame);
    const HGDIOBJ oldBrush = ::SelectObject(dc, ::GetSysColorBrush(COLOR_WINDOW));
    const int selected = GetCurSel();
    for (int i = GetTopIndex(); i < GetCount(); ++i) {
        RECT item{};
        // Stops at the first item that starts below the client area, so only visible items are
        // drawn.
        if (GetItemRect(i, &item) == LB_ERR || item.top >= client.bottom)
            break;
        const Mark& m = m_marks[static_cast<size_t>(i)];
        // Centres the box: an item 16 pixels high at top 32 gives 32 + (16 - 11) / 2 = 34.
        const int top = item.top + (item.bottom - item.top - kBoxSize) / 2;
        const int left = item.left + 2;
        ::SelectObject(dc, frame);
        ::Rectangle(dc, left, top, left + kBoxSize, top + kBoxSize);
        if (m.check != 0) {
            ::SelectObject(dc, m.check == 2 || !m.enabled ? grey : mark);
            const POINT tick[] = {{left + 3, top + 6}, {left + 5, top + 9}, {left + 10, top + 3}};
            ::Polyline(dc, tick, 3);
        }
        RECT text = item;
        text.left += kBoxColumn + 2;
        const bool isSelected = i == selected;
        if (isSelected) {
            RECT band = item;
            // The highlight starts at kBoxColumn, so the box column is never highlighted.
            band.left += kBoxColumn;
            ::FillRect(dc, &band, ::GetSysColorBrush(COLOR_HIGHLIGHT));
        }
        ::SetTextColor(dc, ::GetSysColor(!enabled     ? COLOR_GRAYTEXT
                                         : isSelected ? COLOR_HIGHLIGHTTEXT
                                                      : COLOR_WINDOWTEXT));
        CString caption;
        GetText(i, caption);
        ::DrawTextW(dc, caption.GetString(), caption.GetLength(), &text,
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS);
    }
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(frame);
    ::DeleteObject(mark);
    ::DeleteObject(grey);
    // The control's font goes out of the DC before EndPaint, like the pen and brush.
    if (oldFont != nullptr)
        ::SelectObject(dc, oldFont);
    ::EndPaint(m_hWnd, &ps);
}
