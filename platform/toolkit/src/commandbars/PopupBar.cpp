/*
 * A popup bar is a top-most tool window that lays its controls out in one column, opened next to a
 * popup control of a parent bar and closed again by key, by click or by its owner. Popup(control)
 * turns the control's screen rectangle into a corner and an excluded rectangle. Popup(x, y, rect)
 * makes the window, lets the site fill the controls, sizes and places it on the monitor, then lays
 * it out and starts tracking. CalcDynamicSize and OnRecalcLayout skip the same controls and add
 * the same gaps, and both reserve room for the tear-off strip when one is set. Close clears the
 * opening control's state and destroys the window, which the next Popup makes again.
 */
#include "xtp/PopupBar.h"

#include "window_class.h"
#include "xtp/CommandBars.h"
#include "xtp/ControlGallery.h"
#include "xtp/PaintManager.h"
#include "xtp/ToolBar.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CXTPPopupBar, CXTPCommandBar)

namespace {

// Commands the bars hide from short menus take no room there.
bool isHidden(CXTPControl* c) {
    // Without command bars a control is never counted as hidden.
    CXTPCommandBars* bars = c->GetCommandBars();
    return bars != nullptr && bars->IsControlHidden(c);
}

int tearOffHeight() {
    return CXTPDpi::ScaleY(9);
}

} // namespace

CXTPPopupBar::CXTPPopupBar() {
    m_barType = xtpBarTypePopup;
    m_barPosition = xtpBarPopup;
    m_bVisible = FALSE;
}

CXTPPopupBar::~CXTPPopupBar() = default;

// The new bar belongs to the caller.
CXTPPopupBar* CXTPPopupBar::CreatePopupBar(CXTPCommandBars* pCommandBars) {
    auto* bar = new CXTPPopupBar;
    bar->SetCommandBars(pCommandBars);
    return bar;
}

// The window is made once per opening and sized only later, in Popup; its owner is the site
// window.
BOOL CXTPPopupBar::EnsureWindow() {
    if (m_hWnd != nullptr)
        return TRUE;
    CWnd* site = GetSite();
    return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, pal::xtp::popupWindowClass(), L"", WS_POPUP, 0, 0, 0, 0,
                    site != nullptr ? site->m_hWnd : nullptr, nullptr);
}

// The order matters: the window exists before the site is told, the site adds controls before
// OnUpdateCmdUI sets their states, and only then is the size measured.
BOOL CXTPPopupBar::Popup(int x, int y, LPCRECT rcExclude) {
    if (!EnsureWindow())
        return FALSE;
    // The frame finishes the popup before it shows: its controls, then their states.
    if (CWnd* site = GetSite(); site != nullptr && site->m_hWnd != nullptr) {
        site->SendMessage(WM_XTP_INITCOMMANDSPOPUP, 0, reinterpret_cast<LPARAM>(this));
        site->SendMessage(WM_XTP_INITPOPUP, 0, reinterpret_cast<LPARAM>(static_cast<CXTPCommandBar*>(this)));
    }
    OnUpdateCmdUI();
    const CSize size = CalcDynamicSize(-1, 0);
    // Inside the screen that holds the point; flipped above or to the left of the excluded
    // rectangle when there is no room below or to the right.
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    ::GetMonitorInfoW(::MonitorFromPoint(CPoint(x, y), MONITOR_DEFAULTTONEAREST), &mi);
    const CRect work(mi.rcWork);
    // Only a submenu, opened from an item of another popup, flips to the left of that item.
    // Example: work area right edge 1920, x 1800, width 200. A submenu whose item starts at 1700
    // goes to x 1500; any other popup is pinned to 1720.
    if (x + size.cx > work.right)
        x = rcExclude != nullptr && m_pControlPopup != nullptr && m_pControlPopup->GetParent() != nullptr &&
                    m_pControlPopup->GetParent()->IsPopupBar()
                ? rcExclude->left - size.cx
                : work.right - size.cx;
    if (y + size.cy > work.bottom)
        y = rcExclude != nullptr ? rcExclude->top - size.cy : work.bottom - size.cy;
    // These clamps come last, so a popup larger than the work area keeps its top-left corner on
    // screen and runs off the bottom or right.
    x = std::max<int>(x, work.left);
    y = std::max<int>(y, work.top);
    m_bVisible = TRUE;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, size.cx, size.cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // The layout runs after SetWindowPos because OnRecalcLayout reads the client rectangle.
    OnRecalcLayout();
    Invalidate(FALSE);
    // m_bKeyboardSelect is set by the control overload. A direct call keeps whatever value the
    // last opening left.
    SetTrackingMode(TRUE, m_bKeyboardSelect, m_bKeyboardSelect);
    return TRUE;
}

// A submenu opens at the item's right edge, 2 pixels higher. A drop-down of a vertical bar also
// opens to the right, and one of a horizontal bar opens below. The item's rectangle is what Popup
// flips around.
BOOL CXTPPopupBar::Popup(CXTPControlPopup* pControlPopup, BOOL bSelectFirst) {
    if (pControlPopup == nullptr || pControlPopup->GetParent() == nullptr)
        return FALSE;
    m_pControlPopup = pControlPopup;
    if (m_pCommandBars == nullptr)
        SetCommandBars(pControlPopup->GetCommandBars());
    CXTPCommandBar* parent = pControlPopup->GetParent();
    CRect rc = pControlPopup->GetRect();
    parent->ClientToScreen(&rc);
    m_bKeyboardSelect = bSelectFirst;
    if (parent->IsPopupBar())
        return Popup(rc.right, rc.top - 2, &rc);
    if (!parent->IsHorizontal())
        return Popup(rc.right, rc.top, &rc);
    return Popup(rc.left, rc.bottom, &rc);
}

// The parent's open index is reset only if it still names this control, so a parent that has since
// opened another control keeps that one.
void CXTPPopupBar::Close() {
    SetTrackingMode(FALSE);
    if (m_pControlPopup != nullptr) {
        CXTPControlPopup* control = m_pControlPopup;
        control->m_bPopup = FALSE;
        if (CXTPCommandBar* parent = control->GetParent();
            parent != nullptr && parent->m_nPopuped == control->GetIndex()) {
            parent->m_nPopuped = -1;
            // A bar that opened it without tracking (a click on a menu-bar item) has nothing
            // selected once its popup is gone.
            if (!parent->IsPopupBar() && !parent->m_bTracking)
                parent->SetSelected(-1);
        }
        control->RedrawParent();
    }
    m_bVisible = FALSE;
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CXTPPopupBar::SetTrackingMode(int bMode, BOOL bSelectFirst, BOOL bKeyboard) {
    return CXTPCommandBar::SetTrackingMode(bMode, bSelectFirst, bKeyboard);
}

// parent is read up front because the Escape path uses it after Close.
BOOL CXTPPopupBar::OnHookKeyDown(UINT nChar, LPARAM lParam) {
    CXTPControl* selected = GetControl(m_nSelected);
    CXTPCommandBar* parent = m_pControlPopup != nullptr ? m_pControlPopup->GetParent() : nullptr;
    // A drop-down that holds a gallery walks its items with every key but Escape, even before the
    // pointer or a key has put the gallery under the keyboard.
    if (nChar != VK_ESCAPE) {
        CXTPControl* target = selected != nullptr ? selected : GetControl(GetNextFocusable(-1, +1));
        if (auto* gallery = dynamic_cast<CXTPControlGallery*>(target)) {
            // With nothing selected, the gallery is selected first, so it gets the key as the
            // current control.
            if (selected == nullptr)
                SetSelected(gallery->GetIndex(), TRUE);
            // Once the gallery takes the key, nothing more of this object is touched.
            if (gallery->OnHookKeyDown(nChar, lParam))
                return TRUE; // the bar may be closed and gone now
        }
    }
    switch (nChar) {
    case VK_ESCAPE:
        Close();
        // Escape in a drop-down that a top-level bar opened by mouse closes all popups. One opened
        // by keyboard, or a submenu, closes only itself.
        if (parent != nullptr && !parent->IsPopupBar() && !parent->m_bKeyboardSelect &&
            m_pCommandBars != nullptr)
            m_pCommandBars->ClosePopups();
        return TRUE;
    // Left in a submenu goes back to the popup that opened it. In a drop-down of a horizontal bar
    // it goes to that bar. Otherwise it is swallowed.
    case VK_LEFT:
        if (parent != nullptr && parent->IsPopupBar()) {
            Close();
            return TRUE;
        }
        if (parent != nullptr && parent->IsHorizontal())
            return parent->OnHookKeyDown(VK_LEFT, lParam);
        return TRUE;
    case VK_RIGHT:
        if (selected != nullptr && selected->GetType() == xtpControlPopup)
            return CXTPCommandBar::OnHookKeyDown(nChar, lParam);
        // Right on any other item goes to the root bar, when that root is a horizontal non-popup
        // bar, so the next top-level item can take over.
        if (CXTPCommandBar* root = GetRootParent();
            root != this && !root->IsPopupBar() && root->IsHorizontal())
            return root->OnHookKeyDown(VK_RIGHT, lParam);
        return TRUE;
    default:
        return CXTPCommandBar::OnHookKeyDown(nChar, lParam);
    }
}

void CXTPPopupBar::SetTearOffPopup(LPCWSTR lpszCaption, UINT nID, int nWidth) {
    m_bTearOffPopup = TRUE;
    m_strTearOffCaption = lpszCaption != nullptr ? lpszCaption : L"";
    m_nTearOffID = nID;
    // The width is clamped to 0..10000. DelayLayout follows because the strip changes the popup's
    // height.
    m_nTearOffWidth = std::clamp(nWidth, 0, 10000);
    DelayLayout();
}

BOOL CXTPPopupBar::IsTearOffPopup(CString& strCaption, UINT& nID, int& nWidth) const {
    strCaption = m_strTearOffCaption;
    nID = m_nTearOffID;
    nWidth = m_nTearOffWidth;
    return m_bTearOffPopup;
}

// The strip is empty while there is no window, so neither the hit test nor the drawing sees it
// then.
CRect CXTPPopupBar::GetTearOffRect() const {
    if (!m_bTearOffPopup || m_hWnd == nullptr)
        return CRect(0, 0, 0, 0);
    CRect client;
    GetClientRect(&client);
    return CRect(2, 2, client.right - 2, 2 + tearOffHeight());
}

CXTPToolBar* CXTPPopupBar::TearOff() {
    if (!m_bTearOffPopup || m_pCommandBars == nullptr)
        return nullptr;
    CXTPCommandBars* bars = m_pCommandBars;
    // An existing bar with a nonzero ID is reused as it is. Only a newly added bar gets copies of
    // this popup's controls and its width.
    CXTPToolBar* bar = m_nTearOffID != 0 ? bars->GetToolBar(m_nTearOffID) : nullptr;
    if (bar == nullptr) {
        bar = bars->Add(m_strTearOffCaption, xtpBarFloating);
        if (bar == nullptr)
            return nullptr;
        bar->SetBarID(m_nTearOffID);
        bar->SetBuiltIn(FALSE);
        bar->GetControls()->Copy(m_pControls, TRUE);
        bar->SetWidth(m_nTearOffWidth);
    }
    CRect rc;
    GetWindowRect(&rc);
    bar->SetFloatingPosition(rc.TopLeft());
    bars->ClosePopups();
    bar->SetPosition(xtpBarFloating);
    if (bar->m_hWnd != nullptr)
        bar->SetWindowPos(nullptr, rc.left, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    bar->SetVisible(TRUE);
    bars->RecalcFrameLayout(FALSE);
    return bar;
}

void CXTPPopupBar::OnLButtonDown(UINT nFlags, CPoint point) {
    if (GetTearOffRect().PtInRect(point)) {
        TearOff();
        return;
    }
    CXTPCommandBar::OnLButtonDown(nFlags, point);
}

// The length argument is ignored. Example: no tear-off, two visible 22-pixel controls with a
// separator before the second, at 100% scale. The height is 2+22+7+22 = 53, and 55 is returned.
CSize CXTPPopupBar::CalcDynamicSize(int, DWORD dwMode) {
    for (CXTPControl* c : *m_pControls)
        c->OnCalcDynamicSize(dwMode);
    CXTPPaintManager* pm = CXTPPaintManager::Current();
    CClientDC dc(m_hWnd != nullptr ? this : nullptr);
    CFont* old = dc.SelectObject(pm->GetRegularFont());
    int width = CXTPDpi::ScaleX(120);
    int height = 2 + (m_bTearOffPopup ? tearOffHeight() + 2 : 0);
    for (int i = 0; i < GetControlCount(); ++i) {
        CXTPControl* c = GetControl(i);
        if (!c->IsVisible() || isHidden(c))
            continue;
        if (IsSeparatorShown(i))
            height += CXTPDpi::ScaleY(7);
        const CSize size = c->GetSize(&dc);
        width = std::max<int>(width, size.cx);
        height += size.cy;
    }
    dc.SelectObject(old);
    // A width set on the popup is its widest.
    if (m_nMRUWidth > 0)
        width = std::min(width, std::max(m_nMRUWidth, CXTPDpi::ScaleX(40)));
    return CSize(width + 4, height + 2);
}

// The steps here must match CalcDynamicSize, or the control rectangles would overrun or fall short
// of the window the popup was sized to.
void CXTPPopupBar::OnRecalcLayout() {
    m_bLayoutPending = FALSE;
    if (m_hWnd == nullptr)
        return;
    CXTPPaintManager* pm = CXTPPaintManager::Current();
    CRect client;
    GetClientRect(&client);
    CClientDC dc(this);
    CFont* old = dc.SelectObject(pm->GetRegularFont());
    int y = 2 + (m_bTearOffPopup ? tearOffHeight() + 2 : 0);
    for (int i = 0; i < GetControlCount(); ++i) {
        CXTPControl* c = GetControl(i);
        if (!c->IsVisible() || isHidden(c)) {
            // A skipped control gets an empty rectangle, not its last one.
            c->m_rcControl.SetRectEmpty();
            continue;
        }
        if (IsSeparatorShown(i))
            y += CXTPDpi::ScaleY(7);
        const CSize size = c->GetSize(&dc);
        // Each control spans the full client width, less 2 pixels on each side.
        c->m_rcControl = CRect(2, y, client.right - 2, y + size.cy);
        y += size.cy;
    }
    dc.SelectObject(old);
    for (CXTPControl* c : *m_pControls)
        c->OnShowWindow(c->IsVisible());
}

void CXTPPopupBar::DrawCommandBar(CDC* pDC, CRect rcClipBox) {
    CXTPCommandBar::DrawCommandBar(pDC, rcClipBox);
    const CRect tear = GetTearOffRect();
    if (!tear.IsRectEmpty()) {
        const XTP_THEME_COLORS& c = CXTPPaintManager::Current()->GetColors();
        pDC->FillSolidRect(&tear, c.clrCaptionFace);
        // Dots across the strip say it can be dragged away.
        for (int x = tear.CenterPoint().x - 12; x <= tear.CenterPoint().x + 12; x += 4)
            pDC->FillSolidRect(x, tear.CenterPoint().y - 1, 2, 2, c.clrCaptionText);
    }
}

void CXTPPopupBar::Copy(CXTPCommandBar* pCommandBar, BOOL bRecursive) {
    CXTPCommandBar::Copy(pCommandBar, bRecursive);
    // The tear-off settings are copied only when the source is a popup bar. Any other bar leaves
    // this popup's own settings as they were.
    if (auto* other = dynamic_cast<CXTPPopupBar*>(pCommandBar)) {
        m_bTearOffPopup = other->m_bTearOffPopup;
        m_strTearOffCaption = other->m_strTearOffCaption;
        m_nTearOffID = other->m_nTearOffID;
        m_nTearOffWidth = other->m_nTearOffWidth;
    }
}
