/*
 * Implements the combo-box control. Items (text plus data) live in m_items and are mirrored into
 * the list object's list-box window when it has one. Dropping down takes one of two paths. A list
 * window is placed below the control, subclassed and given the mouse capture, so an outside press,
 * Escape, lost capture or app deactivation closes it. Otherwise a popup bar is rebuilt from
 * ComboItem buttons. File-scope registries map list windows to their list objects, so the site can
 * route owner-draw and command messages to them, and to their original window procedures. A single
 * pointer names the one combo whose window list is down. Choosing an item sets the selection,
 * sends CBN_SELCHANGE and then executes the control.
 */
#include "xtp/ControlComboBox.h"

#include "xtp/CommandBars.h"
#include "xtp/PaintManager.h"
#include "xtp/PropExchange.h"

#include <algorithm>
#include <map>

IMPLEMENT_DYNAMIC(CXTPControlComboBoxEditCtrl, CXTPControlEditCtrl)
IMPLEMENT_DYNAMIC(CXTPControlComboBoxList, CXTPPopupBar)
IMPLEMENT_DYNCREATE(CXTPControlComboBox, CXTPControlEdit)

namespace {

// A row of the dropped-down list: choosing it chooses the item.
class ComboItem : public CXTPControlButton {
public:
    ComboItem(CXTPControlComboBox* combo, int index) : combo_(combo), index_(index) {
        // Manual update keeps idle command updates from enabling or disabling the rows by their
        // command ids.
        m_dwFlags = xtpFlagManualUpdate;
    }
    void OnExecute() override {
        // Both values are copied into locals before the list closes, because the row's members
        // must not be read once it is gone.
        CXTPControlComboBox* combo = combo_;
        const int index = index_;
        combo->ShowDropDown(FALSE); // this row goes with the list
        combo->OnSelChanged(index);
    }

private:
    CXTPControlComboBox* combo_;
    int index_;
};

// The lists that show their items in a window of their own, by that window.
std::map<HWND, CXTPControlComboBoxList*>& listWindows() {
    // The maps are allocated once and never deleted, so they remain usable even during static
    // destruction.
    static auto* lists = new std::map<HWND, CXTPControlComboBoxList*>;
    return *lists;
}

// This is the maximum number of rows in a dropped list window. The window is this many rows tall,
// plus 2 pixels for its border, when there are at least this many items.
constexpr int kVisibleListRows = 12;

// The combo box whose own list window is down now: one at a time, as the pointer is one.
CXTPControlComboBox*& droppedCombo() {
    static CXTPControlComboBox* combo = nullptr;
    return combo;
}

// Null when no combo is dropped, when it has no list object, or when its list has no window.
HWND droppedListWindow() {
    CXTPControlComboBox* combo = droppedCombo();
    CXTPControlComboBoxList* list = combo != nullptr ? combo->GetListBox() : nullptr;
    return list != nullptr ? list->GetListWindow() : nullptr;
}

// The list windows' own procedures, which the dropped list's handling passes everything on to.
std::map<HWND, WNDPROC>& listProcedures() {
    static auto* procedures = new std::map<HWND, WNDPROC>;
    return *procedures;
}

void closeDroppedList() {
    if (CXTPControlComboBox* combo = droppedCombo())
        combo->ShowDropDown(FALSE);
}

// A dropped list holds the mouse, as the platform's combo box's does: a press outside it closes
// it (and does nothing else), as does losing the mouse to another window or the program losing
// activation.
LRESULT droppedListProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Windows that are not in the map fall back to DefWindowProcW.
    const auto found = listProcedures().find(hwnd);
    const WNDPROC next = found != listProcedures().end() ? found->second : ::DefWindowProcW;
    // On final destruction the original procedure is restored and the entry removed. The dropped
    // pointer is cleared if this window was the dropped one, so nothing keeps referring to a dead
    // window.
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(next));
        listProcedures().erase(hwnd);
        if (droppedListWindow() == hwnd)
            droppedCombo() = nullptr;
        return ::CallWindowProcW(next, hwnd, message, wParam, lParam);
    }
    // Only the visible list that is currently dropped gets the extra handling; all others pass
    // straight through.
    if (hwnd != droppedListWindow() || !::IsWindowVisible(hwnd))
        return ::CallWindowProcW(next, hwnd, message, wParam, lParam);
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // With the capture held, presses anywhere arrive here in client coordinates. Testing in
        // screen space against the window rectangle counts the border and scroll bar as inside.
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::ClientToScreen(hwnd, &at);
        RECT window{};
        ::GetWindowRect(hwnd, &window);
        if (!::PtInRect(&window, at)) {
            closeDroppedList();
            return 0;
        }
        break;
    }
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            closeDroppedList();
            return 0;
        }
        break;
    case WM_ACTIVATEAPP:
        // A zero wParam means this application is being deactivated.
        if (!wParam)
            closeDroppedList();
        break;
    case WM_CAPTURECHANGED: {
        const LRESULT result = ::CallWindowProcW(next, hwnd, message, wParam, lParam);
        // The list's own click handling lets the mouse go when the button is released: the list
        // takes it back while it stays down. Another window taking it closes the list.
        const HWND taker = reinterpret_cast<HWND>(lParam);
        if (taker != nullptr && taker != hwnd)
            closeDroppedList();
        else if (taker == nullptr && ::IsWindowVisible(hwnd))
            ::SetCapture(hwnd);
        return result;
    }
    default:
        break;
    }
    return ::CallWindowProcW(next, hwnd, message, wParam, lParam);
}

// Each window is subclassed only once, and its original procedure is kept for chaining. The
// capture is taken on every drop.
void holdMouseFor(HWND list) {
    if (listProcedures().count(list) == 0)
        listProcedures()[list] = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&droppedListProcedure)));
    ::SetCapture(list);
}

} // namespace

// Escape is caught in the message loop before dispatch, because keyboard focus may be in another
// window while the list is down. TRUE tells the caller the message is consumed.
BOOL CXTPControlComboBox::PreTranslateDroppedList(const MSG* pMsg) {
    const HWND list = droppedListWindow();
    if (pMsg == nullptr || list == nullptr || !::IsWindowVisible(list))
        return FALSE;
    if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) && pMsg->wParam == VK_ESCAPE) {
        closeDroppedList();
        return TRUE;
    }
    return FALSE;
}

CXTPControlComboBoxList::CXTPControlComboBoxList(CXTPControlComboBox* pCombo) : m_pCombo(pCombo) {}

CXTPControlComboBoxList::~CXTPControlComboBoxList() {
    DestroyListWindow();
}

BOOL CXTPControlComboBoxList::CreateListWindow(CWnd*) {
    return FALSE;
}

// Attaching a window destroys any previous one and registers the new one so site messages can find
// this list.
void CXTPControlComboBoxList::AttachListWindow(HWND hWnd) {
    DestroyListWindow();
    m_hListWnd = hWnd;
    if (hWnd != nullptr)
        listWindows()[hWnd] = this;
}

void CXTPControlComboBoxList::DestroyListWindow() {
    const HWND hWnd = std::exchange(m_hListWnd, nullptr);
    if (hWnd == nullptr)
        return;
    // Its items' ends still reach this list while the window goes.
    ::SendMessageW(hWnd, LB_RESETCONTENT, 0, 0);
    // The window is unregistered only after the reset, so the WM_DELETEITEM messages it produces
    // still route here.
    listWindows().erase(hWnd);
    ::DestroyWindow(hWnd);
}

void CXTPControlComboBoxList::DrawListItem(const DRAWITEMSTRUCT&) {}

void CXTPControlComboBoxList::DeleteListItem(const DELETEITEMSTRUCT&) {}

// The site passes these messages in. A message is claimed (TRUE, with *pResult set to TRUE) only
// when it comes from a registered list window. Only an LBN_SELCHANGE notification leads to a
// choice; other commands from that window are still claimed.
BOOL CXTPControlComboBoxList::RouteSiteMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    HWND from = nullptr;
    switch (message) {
    case WM_DRAWITEM:
        from = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
        break;
    case WM_DELETEITEM:
        from = reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->hwndItem;
        break;
    case WM_COMMAND:
        from = reinterpret_cast<HWND>(lParam);
        break;
    default:
        return FALSE;
    }
    const auto found = from != nullptr ? listWindows().find(from) : listWindows().end();
    if (found == listWindows().end())
        return FALSE;
    CXTPControlComboBoxList* list = found->second;
    switch (message) {
    case WM_DRAWITEM:
        list->DrawListItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        break;
    case WM_DELETEITEM:
        list->DeleteListItem(*reinterpret_cast<const DELETEITEMSTRUCT*>(lParam));
        break;
    default:
        if (HIWORD(wParam) == LBN_SELCHANGE && list->m_pCombo != nullptr)
            list->m_pCombo->listChosen();
        break;
    }
    *pResult = TRUE;
    return TRUE;
}

// The rows are recreated on every drop from the current items, and only the selected row is
// checked.
void CXTPControlComboBoxList::Rebuild() {
    m_pControls->RemoveAll();
    if (m_pCombo == nullptr)
        return;
    for (int i = 0; i < m_pCombo->GetCount(); ++i) {
        auto* row = new ComboItem(m_pCombo, i);
        row->SetCaption(m_pCombo->GetLBText(i));
        row->SetChecked(i == m_pCombo->GetCurSel());
        m_pControls->Add(row);
    }
}

CXTPControlComboBox::CXTPControlComboBox() {
    m_controlType = xtpControlComboBox;
}

CXTPControlComboBox::~CXTPControlComboBox() {
    // Clearing the dropped pointer keeps the window procedure from reaching a destroyed combo.
    if (droppedCombo() == this)
        droppedCombo() = nullptr;
    if (m_pList != nullptr) {
        m_pList->Close();
        m_pList->InternalRelease();
    }
}

int CXTPControlComboBox::AddString(LPCWSTR lpszString) {
    return InsertString(-1, lpszString);
}

// A negative or past-the-end index appends, and the list window gets -1 so it appends too. The
// window is told first, while GetCount still gives the old count.
int CXTPControlComboBox::InsertString(int nIndex, LPCWSTR lpszString) {
    Item item{CString(lpszString != nullptr ? lpszString : L""), 0};
    if (HWND list = m_pList != nullptr ? m_pList->GetListWindow() : nullptr)
        ::SendMessageW(list, LB_INSERTSTRING,
                       static_cast<WPARAM>(nIndex < 0 || nIndex >= GetCount() ? -1 : nIndex),
                       reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(item.text)));
    if (nIndex < 0 || nIndex >= GetCount()) {
        m_items.push_back(item);
        return GetCount() - 1;
    }
    m_items.insert(m_items.begin() + nIndex, item);
    // For example, with the selection at 2, inserting at 1 moves the selection to 3.
    if (m_nCurSel >= nIndex)
        ++m_nCurSel;
    return nIndex;
}

// Returns the remaining count. For example, with 5 items and the selection at 3, deleting 1 leaves
// the selection at 2 and returns 4; deleting 3 clears the selection to -1.
int CXTPControlComboBox::DeleteString(int nIndex) {
    if (nIndex < 0 || nIndex >= GetCount())
        return CB_ERR;
    if (HWND list = m_pList != nullptr ? m_pList->GetListWindow() : nullptr)
        ::SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(nIndex), 0);
    m_items.erase(m_items.begin() + nIndex);
    if (m_nCurSel == nIndex)
        m_nCurSel = -1;
    else if (m_nCurSel > nIndex)
        --m_nCurSel;
    return GetCount();
}

void CXTPControlComboBox::ResetContent() {
    if (HWND list = m_pList != nullptr ? m_pList->GetListWindow() : nullptr)
        ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
    m_items.clear();
    m_nCurSel = -1;
}

void CXTPControlComboBox::GetLBText(int nIndex, CString& rString) const {
    rString = GetLBText(nIndex);
}

CString CXTPControlComboBox::GetLBText(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_items[static_cast<size_t>(nIndex)].text : CString();
}

int CXTPControlComboBox::FindStringExact(int nStartAfter, LPCWSTR lpszString) const {
    // This is a whole-text, case-insensitive match. The search starts after nStartAfter (or at 0
    // for -1) and does not wrap.
    for (int i = std::max(0, nStartAfter + 1); i < GetCount(); ++i) {
        if (m_items[static_cast<size_t>(i)].text.CompareNoCase(lpszString) == 0)
            return i;
    }
    return CB_ERR;
}

// This is a case-insensitive prefix match that wraps. For example, with 4 items and nStartAfter 2,
// indexes 3, 0, 1, 2 are checked in that order. An empty prefix matches the first index checked.
int CXTPControlComboBox::FindString(int nStartAfter, LPCWSTR lpszString) const {
    const int count = GetCount();
    const CString prefix(lpszString);
    const int start = nStartAfter >= 0 && nStartAfter < count ? nStartAfter + 1 : 0;
    for (int n = 0; n < count; ++n) {
        const int i = (start + n) % count;
        if (m_items[static_cast<size_t>(i)].text.Left(prefix.GetLength()).CompareNoCase(prefix) == 0)
            return i;
    }
    return CB_ERR;
}

DWORD_PTR CXTPControlComboBox::GetItemData(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_items[static_cast<size_t>(nIndex)].data : 0;
}

// Returns 0 on success and CB_ERR for an index out of range.
int CXTPControlComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
    if (nIndex < 0 || nIndex >= GetCount())
        return CB_ERR;
    m_items[static_cast<size_t>(nIndex)].data = dwItemData;
    return 0;
}

// -1 clears the selection; GetLBText(-1) is empty, so the edit text is cleared too.
int CXTPControlComboBox::SetCurSel(int nSelect) {
    if (nSelect < -1 || nSelect >= GetCount())
        return CB_ERR;
    m_nCurSel = nSelect;
    SetEditText(GetLBText(nSelect));
    RedrawParent();
    return nSelect;
}

void CXTPControlComboBox::SetDropDownListStyle(BOOL bDropDownListStyle) {
    m_bDropDownList = bDropDownListStyle;
    DelayLayoutParent();
}

// The combo takes ownership: a previous list is closed and released, and the new one is linked
// back to this combo.
void CXTPControlComboBox::SetListBox(CXTPControlComboBoxList* pList) {
    if (m_pList != nullptr) {
        m_pList->Close();
        m_pList->InternalRelease();
    }
    m_pList = pList;
    if (pList != nullptr)
        pList->SetComboBox(this);
}

// With a list window, the state is that window's visibility; otherwise it is whether the popup
// list is open.
BOOL CXTPControlComboBox::GetDroppedState() const {
    if (HWND list = m_pList != nullptr ? m_pList->GetListWindow() : nullptr)
        return ::IsWindowVisible(list);
    return m_pList != nullptr && m_pList->IsOpen();
}

// Reached from LBN_SELCHANGE and from Enter. The window's selection is read before the list is
// hidden, and it is applied only when it names an existing item.
void CXTPControlComboBox::listChosen() {
    HWND list = m_pList->GetListWindow();
    const int index = list != nullptr ? static_cast<int>(::SendMessageW(list, LB_GETCURSEL, 0, 0)) : -1;
    ShowDropDown(FALSE);
    if (index >= 0 && index < GetCount())
        OnSelChanged(index);
}

BOOL CXTPControlComboBox::ShowDropDown(BOOL bShow) {
    // Asking for the current state again returns FALSE and changes nothing.
    if ((bShow != FALSE) == (GetDroppedState() != FALSE))
        return FALSE;
    HWND listWindow = m_pList != nullptr ? m_pList->GetListWindow() : nullptr;
    if (!bShow) {
        if (listWindow != nullptr) {
            if (droppedCombo() == this)
                droppedCombo() = nullptr;
            ::ShowWindow(listWindow, SW_HIDE);
            if (::GetCapture() == listWindow)
                ::ReleaseCapture();
        } else {
            m_pList->Close();
        }
        RedrawParent();
        return TRUE;
    }
    CXTPCommandBar* bar = GetParent();
    // Dropping needs the parent bar's window, since positions are converted to screen from its
    // client area.
    if (bar == nullptr || bar->m_hWnd == nullptr)
        return FALSE;
    if (listWindow != nullptr) {
        // The list's own window drops below the control, as wide as it (or the drop-down width).
        CRect rc = m_rcControl;
        bar->ClientToScreen(&rc);
        // For example, an item height of 16 with 30 items gives 12 rows, so the window is 194
        // pixels tall; with no items it still shows one row.
        const int rowHeight =
            std::max(1, static_cast<int>(::SendMessageW(listWindow, LB_GETITEMHEIGHT, 0, 0)));
        const int rows = std::clamp(GetCount(), 1, kVisibleListRows);
        const int width = std::max(m_nDropDownWidth, rc.Width());
        // The site the control stands on now hears of the list's items (the control may have
        // been made before it had one).
        if (CWnd* site = bar->GetSite();
            site != nullptr && ::GetWindow(listWindow, GW_OWNER) != site->GetSafeHwnd())
            ::SetWindowLongPtrW(listWindow, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(site->GetSafeHwnd()));
        ::SendMessageW(listWindow, LB_SETCURSEL, static_cast<WPARAM>(m_nCurSel), 0);
        // Another list that is down goes up first: one list is down at a time.
        if (CXTPControlComboBox* other = droppedCombo(); other != nullptr && other != this)
            other->ShowDropDown(FALSE);
        ::SetWindowPos(listWindow, HWND_TOP, rc.left, rc.bottom, width, rows * rowHeight + 2,
                       SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // The pointer is set before the capture is taken, so the subclassed procedure already
        // treats this window as the dropped one.
        droppedCombo() = this;
        holdMouseFor(listWindow);
        RedrawParent();
        return TRUE;
    }
    // The popup path creates its list lazily and rebuilds its rows on every drop. It is as wide as
    // the control or the drop-down width, whichever is larger.
    if (m_pList == nullptr)
        m_pList = new CXTPControlComboBoxList(this);
    m_pList->SetCommandBars(bar->GetCommandBars());
    m_pList->SetOwner(bar->GetSite());
    m_pList->Rebuild();
    m_pList->SetWidth(std::max(m_nDropDownWidth, m_rcControl.Width()));
    CRect rc = m_rcControl;
    bar->ClientToScreen(&rc);
    const BOOL shown = m_pList->Popup(rc.left, rc.bottom, &rc);
    if (shown && m_nCurSel >= 0)
        m_pList->SetSelected(m_nCurSel, TRUE);
    RedrawParent();
    return shown;
}

void CXTPControlComboBox::OnSelChanged(int nIndex) {
    // SetCurSel also refreshes the edit text. The base OnExecute is called by name, so any execute
    // override in a subclass is bypassed here.
    SetCurSel(nIndex);
    notify(CBN_SELCHANGE);
    CXTPControl::OnExecute();
}

void CXTPControlComboBox::notify(UINT nCode) {
    CXTPCommandBar* bar = GetParent();
    CWnd* site = bar != nullptr ? bar->GetSite() : nullptr;
    // This follows the platform combo box's notification layout: the id in the low word, the code
    // in the high word, and the bar's window in lParam.
    if (site != nullptr && site->m_hWnd != nullptr && m_nId != 0)
        site->SendMessage(WM_COMMAND, MAKEWPARAM(m_nId, nCode), reinterpret_cast<LPARAM>(bar->m_hWnd));
}

void CXTPControlComboBox::OnEditChanged() {
    notify(CBN_EDITCHANGE);
}

BOOL CXTPControlComboBox::OnHookKeyDown(UINT nChar, LPARAM lParam) {
    // F4 or Alt+Down toggles the list; the 0x8000 bit of GetKeyState means Alt is held down.
    if (nChar == VK_F4 || (nChar == VK_DOWN && (::GetKeyState(VK_MENU) & 0x8000))) {
        ShowDropDown(!GetDroppedState());
        return TRUE;
    }
    // While the list is down, the keys of the edit part move in the list.
    if (HWND list = m_pList != nullptr ? m_pList->GetListWindow() : nullptr;
        list != nullptr && GetDroppedState()) {
        switch (nChar) {
        case VK_DOWN:
        case VK_UP: {
            const int current = static_cast<int>(::SendMessageW(list, LB_GETCURSEL, 0, 0));
            // For example, with 5 items at index 4 Down stays at 4, and with no selection (-1)
            // Down goes to 0.
            const int next =
                std::clamp(current + (nChar == VK_DOWN ? 1 : -1), 0, std::max(0, GetCount() - 1));
            ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(next), 0);
            return TRUE;
        }
        case VK_RETURN:
            listChosen();
            return TRUE;
        case VK_ESCAPE:
            ShowDropDown(FALSE);
            return TRUE;
        default:
            break;
        }
    } else if (GetDroppedState()) {
        switch (nChar) {
        case VK_DOWN:
        case VK_UP:
            return m_pList->OnHookKeyDown(nChar, lParam);
        case VK_RETURN:
            if (CXTPControl* row = m_pList->GetControl(m_pList->GetSelected()))
                row->OnExecute();
            else
                ShowDropDown(FALSE);
            return TRUE;
        case VK_ESCAPE:
            ShowDropDown(FALSE);
            return TRUE;
        default:
            break;
        }
    }
    return CXTPControlEdit::OnHookKeyDown(nChar, lParam);
}

// The button is the rightmost 16 DPI-scaled pixels of the edit area grown by 2 on each side;
// GetEditRect trims the same width off the text area.
CRect CXTPControlComboBox::GetDropButtonRect() const {
    CRect rc = CXTPControlEdit::GetEditRect();
    rc.InflateRect(2, 2);
    rc.left = rc.right - CXTPDpi::ScaleX(16);
    return rc;
}

CRect CXTPControlComboBox::GetEditRect() const {
    CRect rc = CXTPControlEdit::GetEditRect();
    rc.right -= CXTPDpi::ScaleX(16);
    return rc;
}

CSize CXTPControlComboBox::GetSize(CDC* pDC) {
    CSize size = CXTPControlEdit::GetSize(pDC);
    // The button's width is added only when the width is automatic; an explicit width already
    // includes it.
    if (m_nWidth <= 0)
        size.cx += CXTPDpi::ScaleX(16);
    return size;
}

void CXTPControlComboBox::Draw(CDC* pDC) {
    const XTP_THEME_COLORS& c = CXTPPaintManager::Current()->GetColors();
    CXTPControlEdit::Draw(pDC);
    const CRect button = GetDropButtonRect();
    const BOOL dropped = GetDroppedState();
    // The button face shows the pressed colour while dropped and the hot colour while only
    // selected.
    if (dropped || m_bSelected)
        pDC->FillSolidRect(button.left, button.top + 1, button.Width() - 1, button.Height() - 2,
                           dropped ? c.clrPressedFace : c.clrHotFace);
    CXTPPaintManager::Current()->DrawArrow(pDC, button, TRUE, m_bEnabled ? c.clrText : c.clrTextDisabled);
}

void CXTPControlComboBox::OnClick(BOOL bKeyboard, CPoint pt) {
    if (!m_bEnabled)
        return;
    // The keyboard always toggles the list, and in drop-down-list style any click does; otherwise
    // only a click on the button does.
    if (bKeyboard || m_bDropDownList || GetDropButtonRect().PtInRect(pt)) {
        ShowDropDown(!GetDroppedState());
        return;
    }
    CXTPControlEdit::OnClick(bKeyboard, pt);
}

void CXTPControlComboBox::OnShowWindow(BOOL bShow) {
    // In drop-down-list style the edit window is never shown.
    CXTPControlEdit::OnShowWindow(bShow && !m_bDropDownList);
}

void CXTPControlComboBox::Copy(CXTPControl* pControl, BOOL bRecursive) {
    CXTPControlEdit::Copy(pControl, bRecursive);
    // The items with their data, the selection and the drop-down settings are copied; the list
    // object is not.
    if (auto* other = dynamic_cast<CXTPControlComboBox*>(pControl)) {
        m_items = other->m_items;
        m_nCurSel = other->m_nCurSel;
        m_bDropDownList = other->m_bDropDownList;
        m_nDropDownWidth = other->m_nDropDownWidth;
    }
}

void CXTPControlComboBox::DoPropExchange(CXTPPropExchange* pPX) {
    CXTPControlEdit::DoPropExchange(pPX);
    // Only the drop-list flag is stored beyond the edit's fields; items are not persisted.
    PX_Bool(pPX, L"DropDownList", m_bDropDownList, FALSE);
}
