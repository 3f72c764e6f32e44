/*
 * Implements a bar of controls, docked or as a popup, that owns a reference-counted control list,
 * lays the controls out along its orientation, paints them with the current paint manager and
 * routes window messages to them. Three indices into the list (m_nSelected, m_nPopuped,
 * m_nPressed) hold the mouse and keyboard state, with -1 for none. Changes only mark the layout
 * pending through DelayLayout; OnRecalcLayout clears the mark and places every control, and the
 * idle update or the next paint runs it. Tracking mode registers the bar with the mouse manager
 * and the bars' tracking stack, and leaving it (or destruction) removes it again.
 */
#include "xtp/CommandBar.h"
#include "../shortcuts/ControlTooltip.h"
#include "resting_message.h"
#include "xtp/Customize.h"

#include "xtp/CommandBars.h"
#include "xtp/ControlEdit.h"
#include "xtp/ControlGallery.h"
#include "xtp/MouseManager.h"
#include "xtp/PaintManager.h"
#include "xtp/PopupBar.h"
#include "xtp/PropExchange.h"
#include "xtp/ToolTipContext.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CXTPCommandBar, CWnd)

CXTPCommandBar::CXTPCommandBar() : m_pControls(new CXTPControls) {
    m_pControls->SetParent(this);
}

// Unregisters from the mouse manager and the tracking stack first, then detaches and releases the
// control list, then the expand button, and destroys the window last.
CXTPCommandBar::~CXTPCommandBar() {
    XTPMouseManager()->RemoveTrackArray(this);
    if (m_pCommandBars != nullptr)
        m_pCommandBars->popTracking(this);
    m_pControls->SetParent(nullptr);
    m_pControls->RemoveAll();
    m_pControls->InternalRelease();
    if (m_pExpandButton != nullptr) {
        if (CXTPPopupBar* popup = GetExpandPopup(); popup != nullptr && popup->IsOpen())
            popup->Close();
        // The expand button's parent is cleared before its reference is dropped, so the button no
        // longer refers to this bar.
        m_pExpandButton->m_pParent = nullptr;
        m_pExpandButton->InternalRelease();
    }
    if (m_hWnd != nullptr)
        DestroyWindow();
}

// Reference count: deletes the bar when the count reaches exactly zero and never returns a
// negative count, so releasing past zero gives 0.
DWORD CXTPCommandBar::InternalRelease() {
    const LONG left = --m_dwRef;
    if (left == 0)
        delete this;
    return static_cast<DWORD>(left < 0 ? 0 : left);
}

// A null list or the current list is ignored. The new list is taken with no reference added, and
// the destructor later releases it, so the bar takes over the caller's reference.
void CXTPCommandBar::SetControls(CXTPControls* pControls) {
    if (pControls == nullptr || pControls == m_pControls)
        return;
    m_pControls->SetParent(nullptr);
    m_pControls->InternalRelease();
    m_pControls = pControls;
    m_pControls->SetParent(this);
    controlsChanged();
}

void CXTPCommandBar::SetTitle(LPCWSTR lpszTitle) {
    m_strTitle = lpszTitle != nullptr ? lpszTitle : L"";
    if (m_hWnd != nullptr)
        SetWindowText(m_strTitle);
}

// The layout is delayed only when the flags really change; adding a flag that is already set, or
// removing one that is clear, does nothing.
void CXTPCommandBar::SetFlags(DWORD dwFlagsAdd, DWORD dwFlagsRemove) {
    const DWORD before = m_dwFlags;
    m_dwFlags = (m_dwFlags | dwFlagsAdd) & ~dwFlagsRemove;
    if (before != m_dwFlags)
        DelayLayout();
}

void CXTPCommandBar::SetWidth(int nWidth) {
    // Clamped to 0..10000: 20000 becomes 10000 and -5 becomes 0.
    m_nMRUWidth = std::clamp(nWidth, 0, 10000);
    DelayLayout();
}

BOOL CXTPCommandBar::IsVisible() const {
    return m_bVisible && m_hWnd != nullptr && ::IsWindowVisible(m_hWnd);
}

// SW_SHOWNA shows the window without activating it; the flag is kept even when there is no window
// yet.
void CXTPCommandBar::SetVisible(BOOL bVisible) {
    m_bVisible = bVisible;
    if (m_hWnd != nullptr)
        ShowWindow(bVisible ? SW_SHOWNA : SW_HIDE);
}

void CXTPCommandBar::SetCommandBars(CXTPCommandBars* pCommandBars) {
    m_pCommandBars = pCommandBars;
    m_pControls->SetCommandBars(pCommandBars);
    // The popups of the controls belong to the same bars.
    for (CXTPControl* c : *m_pControls) {
        // Only popups that have no bars yet are given these; a popup bar that already has bars
        // keeps them. The call recurses into that popup's own controls.
        if (auto* popup = dynamic_cast<CXTPControlPopup*>(c);
            popup != nullptr && popup->GetCommandBar() != nullptr &&
            popup->GetCommandBar()->GetCommandBars() == nullptr)
            popup->GetCommandBar()->SetCommandBars(pCommandBars);
    }
}

CWnd* CXTPCommandBar::GetSite() const {
    if (m_pOwner != nullptr)
        return m_pOwner;
    return m_pCommandBars != nullptr ? m_pCommandBars->GetSite() : nullptr;
}

// Walks up through the popup control that opened each bar, at most 64 steps, and returns the last
// bar reached, or this bar when it was not opened from a control.
CXTPCommandBar* CXTPCommandBar::GetRootParent() const {
    const CXTPCommandBar* bar = this;
    for (int guard = 0;
         bar->m_pControlPopup != nullptr && bar->m_pControlPopup->GetParent() != nullptr && guard < 64;
         ++guard)
        bar = bar->m_pControlPopup->GetParent();
    return const_cast<CXTPCommandBar*>(bar);
}

void CXTPCommandBar::controlsChanged() {
    // A selection past the end is dropped: with 5 controls, a selected index of 7 becomes -1.
    if (m_nSelected >= GetControlCount())
        m_nSelected = -1;
    DelayLayout();
}

// --- selection, popups, tracking ---

BOOL CXTPCommandBar::SetSelected(int nSelected, BOOL bKeyboard) {
    // An index past the end means no selection. The keyboard flag is updated even when the
    // selection stays the same and FALSE is returned.
    if (nSelected >= GetControlCount())
        nSelected = -1;
    m_bKeyboardSelect = bKeyboard;
    if (nSelected == m_nSelected)
        return FALSE;
    if (CXTPControl* old = GetControl(m_nSelected))
        old->OnSetSelected(FALSE);
    m_nSelected = nSelected;
    if (CXTPControl* now = GetControl(m_nSelected)) {
        // The control is told 2 for a keyboard selection and 1 for the mouse.
        now->OnSetSelected(bKeyboard ? 2 : 1);
        // The frame's status bar shows what the control does, its own text kept for after.
        dvtk::commandbars::keepRestingMessage(m_pCommandBars);
        if (CWnd* site = GetSite(); site != nullptr && site->m_hWnd != nullptr)
            site->SendMessage(WM_SETMESSAGESTRING, 0,
                              reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(
                                  now->GetPrompt().IsEmpty() ? now->GetDescription() : now->GetPrompt())));
    } else if (m_pCommandBars != nullptr && m_pCommandBars->m_tracking.empty()) {
        // The frame's own text comes back only when no bar is tracking, so moving between bars of
        // a menu keeps the prompt text.
        dvtk::commandbars::restoreRestingMessage(m_pCommandBars);
    }
    return TRUE;
}

// Returns TRUE only when the request took effect: closing everything (-1) counts as success, while
// a control that is not a popup or has no popup bar gives FALSE.
BOOL CXTPCommandBar::SetPopuped(int nPopuped, BOOL bKeyboard) {
    if (nPopuped == m_nPopuped)
        return FALSE;
    // Close what is open first (with everything opened from it).
    if (m_nPopuped >= 0) {
        auto* open = dynamic_cast<CXTPControlPopup*>(GetControl(m_nPopuped));
        // The index is cleared before Close, so anything Close calls back into this bar sees no
        // popup open.
        m_nPopuped = -1;
        if (open != nullptr) {
            open->m_bPopup = FALSE;
            if (auto* bar = dynamic_cast<CXTPPopupBar*>(open->GetCommandBar()))
                bar->Close();
            open->RedrawParent();
        }
    }
    auto* control = dynamic_cast<CXTPControlPopup*>(GetControl(nPopuped));
    if (control == nullptr || control->GetCommandBar() == nullptr)
        return nPopuped < 0;
    auto* popup = dynamic_cast<CXTPPopupBar*>(control->GetCommandBar());
    if (popup == nullptr)
        return FALSE;
    SetSelected(nPopuped, bKeyboard);
    m_nPopuped = nPopuped;
    control->m_bPopup = TRUE;
    control->RedrawParent();
    popup->m_bKeyboardSelect = bKeyboard;
    // If the popup fails to open, the open state is undone but the control stays selected.
    if (!popup->Popup(control, bKeyboard)) {
        control->m_bPopup = FALSE;
        m_nPopuped = -1;
        return FALSE;
    }
    return TRUE;
}

BOOL CXTPCommandBar::SetTrackingMode(int bMode, BOOL bSelectFirst, BOOL bKeyboard) {
    // Any nonzero mode means on; asking for the state the bar is already in does nothing and
    // returns FALSE.
    if ((bMode != 0) == (m_bTracking != FALSE))
        return FALSE;
    m_bTracking = bMode != 0;
    if (m_bTracking) {
        XTPMouseManager()->AddTrackArray(this);
        if (m_pCommandBars != nullptr)
            m_pCommandBars->pushTracking(this);
        m_bKeyboardSelect = bKeyboard;
        if (bSelectFirst)
            SetSelected(GetNextFocusable(-1, +1), bKeyboard);
    } else {
        // Leaving closes the open popup and drops the selection before the bar unregisters, so the
        // controls are told while the bar is still tracked.
        SetPopuped(-1);
        SetSelected(-1);
        m_bKeyboardSelect = FALSE;
        XTPMouseManager()->RemoveTrackArray(this);
        if (m_pCommandBars != nullptr)
            m_pCommandBars->popTracking(this);
    }
    if (m_pCommandBars != nullptr)
        m_pCommandBars->OnTrackingModeChanged(this, bMode);
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
    return TRUE;
}

BOOL CXTPCommandBar::IsKeyboardCuesVisible() const {
    return m_bKeyboardSelect || (m_pCommandBars != nullptr && m_pCommandBars->IsKeyboardCuesVisible());
}

// Steps from nIndex in nDirection with wrap-around over at most count steps, skipping controls
// that cannot take focus or that were hidden for room (empty rect). With 4 controls, -1 forward
// gives 0, -1 backward gives 3, and 3 forward wraps to 0.
int CXTPCommandBar::GetNextFocusable(int nIndex, int nDirection) const {
    const int count = GetControlCount();
    if (count == 0)
        return -1;
    int i = nIndex;
    for (int step = 0; step < count; ++step) {
        i += nDirection;
        if (i < 0)
            i = count - 1;
        if (i >= count)
            i = 0;
        CXTPControl* c = GetControl(i);
        if (c->IsFocusable() && !c->GetRect().IsRectEmpty())
            return i;
    }
    return -1;
}

// The first visible control in list order whose rectangle holds the point wins.
int CXTPCommandBar::HitTest(CPoint point) const {
    for (int i = 0; i < GetControlCount(); ++i) {
        CXTPControl* c = GetControl(i);
        if (c->IsVisible() && c->GetRect().PtInRect(point))
            return i;
    }
    return -1;
}

int CXTPCommandBar::FindAccel(WCHAR chAccel) const {
    if (chAccel == 0)
        return -1;
    const CString key(std::wstring(1, chAccel).c_str());
    for (int i = 0; i < GetControlCount(); ++i) {
        CXTPControl* c = GetControl(i);
        if (!c->IsVisible() || c->GetRect().IsRectEmpty())
            continue;
        const WCHAR m = CXTPDrawHelpers::GetMnemonic(c->GetCaption());
        // The key goes through GetMnemonic as "&" plus the key, so it is compared in the same form
        // as the caption's mnemonic.
        if (m != 0 && CXTPDrawHelpers::GetMnemonic(CString(L"&") + key) == m)
            return i;
    }
    return -1;
}

// The selected control gets the key first, so an edit or gallery can keep the arrow keys for
// itself.
BOOL CXTPCommandBar::OnHookKeyDown(UINT nChar, LPARAM lParam) {
    CXTPControl* selected = GetControl(m_nSelected);
    if (selected != nullptr && selected->OnHookKeyDown(nChar, lParam))
        return TRUE;
    // Popups always step vertically; docked bars follow their orientation, and Tab always moves
    // forward.
    const BOOL vertical = IsPopupBar() || !IsHorizontal();
    const UINT next = vertical ? VK_DOWN : VK_RIGHT;
    const UINT previous = vertical ? VK_UP : VK_LEFT;
    if (nChar == next || nChar == previous || nChar == VK_TAB) {
        const int to = GetNextFocusable(m_nSelected, nChar == previous ? -1 : +1);
        const BOOL reopen = m_nPopuped >= 0;
        SetSelected(to, TRUE);
        // While a popup is open, moving to another control opens that control's popup in its
        // place.
        if (reopen && to >= 0)
            SetPopuped(to, TRUE);
        return TRUE;
    }
    switch (nChar) {
    case VK_RETURN:
    case VK_SPACE:
        // Return and Space are consumed even when nothing is selected or the control is disabled.
        if (selected != nullptr && selected->GetEnabled())
            selected->OnClick(TRUE);
        return TRUE;
    case VK_ESCAPE:
        // Escape closes the popups only from a docked bar, and it is consumed either way.
        if (m_pCommandBars != nullptr && !IsPopupBar())
            m_pCommandBars->ClosePopups();
        return TRUE;
    default:
        return FALSE;
    }
}

// --- layout and painting ---

CSize CXTPCommandBar::CalcDynamicSize(int nLength, DWORD dwMode) {
    for (CXTPControl* c : *m_pControls)
        c->OnCalcDynamicSize(dwMode);
    OnRecalcLayout();
    // The union starts empty, and CRect::UnionRect of an empty rectangle yields the other, so the
    // result covers only the visible controls and the expand button. Taking right and bottom from
    // the origin keeps the leading margin and gripper inside the size.
    CRect all(0, 0, 0, 0);
    for (CXTPControl* c : *m_pControls) {
        if (c->IsVisible())
            all.UnionRect(&all, &c->m_rcControl);
    }
    if (!m_rcExpandButton.IsRectEmpty())
        all.UnionRect(&all, &m_rcExpandButton);
    return CSize(all.right, all.bottom);
}

void CXTPCommandBar::OnRecalcLayout() {
    // The pending mark is cleared at the start, so a DelayLayout raised while laying out marks the
    // layout pending again.
    m_bLayoutPending = FALSE;
    CXTPPaintManager* pm = CXTPPaintManager::Current();
    // Without a window, CClientDC of null measures on the screen's device context.
    CClientDC dc(m_hWnd != nullptr ? this : nullptr);
    CFont* old = dc.SelectObject(pm->GetRegularFont());
    const BOOL horizontal = IsHorizontal();
    const CRect gripper = GetGripperRect();
    int x = 2;
    int y = 2;
    // Floating and vertical bars start under the gripper; horizontal docked bars start to its
    // right. For example, with a gripper ending at x 8 the first control starts at x 10.
    if (m_barPosition == xtpBarFloating || !horizontal)
        y = gripper.bottom + 2;
    else
        x = gripper.right + 2;
    const int separator = CXTPDpi::ScaleX(7);
    const int thickness = pm->GetButtonHeight();
    // Every control asks for its room again; what does not fit is hidden once all are placed.
    if (m_bHidForRoom) {
        // Controls hidden for lack of room last time are shown again, so that each measures afresh
        // before hideWhatDoesNotFit decides.
        for (CXTPControl* c : *m_pControls)
            c->SetHideFlag(xtpHideWrap, FALSE);
        m_bHidForRoom = FALSE;
    }
    for (int i = 0; i < GetControlCount(); ++i) {
        CXTPControl* c = GetControl(i);
        if (!c->IsVisible()) {
            c->m_rcControl.SetRectEmpty();
            continue;
        }
        // For example, a 23-pixel control placed at x 10 ends at 33; if the next one begins a
        // group it starts at 33 plus the scaled 7-pixel gap, 40 at 100% scaling.
        if (IsSeparatorShown(i))
            (horizontal ? x : y) += separator;
        const CSize size = c->GetSize(&dc);
        if (horizontal) {
            // Across the row each control is at least one button height thick, so short controls
            // line up with the buttons.
            c->m_rcControl = CRect(x, y, x + size.cx, y + std::max<int>(size.cy, thickness));
            x += size.cx;
        } else {
            c->m_rcControl = CRect(x, y, x + std::max<int>(size.cx, thickness), y + size.cy);
            y += size.cy;
        }
    }
    dc.SelectObject(old);
    // In a stretched row the controls from the first right-aligned one on move to its end.
    if (horizontal && m_nStretchedLength > 0) {
        int first = -1, right = 0;
        for (int i = 0; i < GetControlCount(); ++i) {
            CXTPControl* c = GetControl(i);
            if (!c->IsVisible())
                continue;
            if (first < 0 && (c->GetFlags() & xtpFlagRightAlign))
                first = i;
            right = std::max<int>(right, c->m_rcControl.right);
        }
        // Example: a stretched length of 500 with controls ending at 300 gives a shift of 196.
        // Every visible control from the first right-aligned one on moves by that amount, and
        // nothing moves when the shift is not positive.
        const int shift = m_nStretchedLength - 4 - right;
        for (int i = first; first >= 0 && shift > 0 && i < GetControlCount(); ++i)
            if (CXTPControl* c = GetControl(i); c->IsVisible())
                c->m_rcControl.OffsetRect(shift, 0);
    }
    hideWhatDoesNotFit(horizontal, thickness);
    // Each control's own window is shown only when the bar has a window and the control stayed
    // visible after the hiding.
    for (CXTPControl* c : *m_pControls)
        c->OnShowWindow(m_hWnd != nullptr && c->IsVisible());
}

void CXTPCommandBar::DelayLayout() {
    m_bLayoutPending = TRUE;
    // Docked bars ask the frame to lay out again; the layout of the bar itself waits for the idle
    // update or the next paint.
    if (m_pCommandBars != nullptr && !IsPopupBar())
        m_pCommandBars->RecalcFrameLayout(TRUE);
    // An open popup is small: it takes its new size at once.
    if (IsPopupBar() && m_hWnd != nullptr && ::IsWindowVisible(m_hWnd))
        applyPendingLayout();
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

// A separator shows only before a visible control that begins a group and has some visible control
// before it, so a bar never starts with a separator.
BOOL CXTPCommandBar::IsSeparatorShown(int nIndex) const {
    CXTPControl* c = GetControl(nIndex);
    if (c == nullptr || !c->GetBeginGroup() || !c->IsVisible())
        return FALSE;
    for (int i = 0; i < nIndex; ++i) {
        if (GetControl(i)->IsVisible())
            return TRUE; // not the first visible control
    }
    return FALSE;
}

void CXTPCommandBar::DrawCommandBar(CDC* pDC, CRect rcClipBox) {
    CXTPPaintManager* pm = CXTPPaintManager::Current();
    pm->FillCommandBarEntry(pDC, this);
    const CRect gripper = GetGripperRect();
    if (!gripper.IsRectEmpty())
        pm->DrawGripper(pDC, this, gripper);
    CFont* old = pDC->SelectObject(pm->GetRegularFont());
    // Separators are drawn whatever the clip box; a control is drawn only when its rectangle meets
    // the clip box.
    for (int i = 0; i < GetControlCount(); ++i) {
        CXTPControl* c = GetControl(i);
        if (!c->IsVisible() || c->m_rcControl.IsRectEmpty())
            continue;
        if (IsSeparatorShown(i))
            pm->DrawSeparator(pDC, this, c, IsHorizontal() && !IsPopupBar());
        CRect meet;
        if (meet.IntersectRect(&rcClipBox, &c->m_rcControl))
            c->Draw(pDC);
    }
    // The expand button is drawn pressed while its popup is open and hot while the pointer is over
    // it.
    if (!m_rcExpandButton.IsRectEmpty())
        pm->DrawExpandButton(pDC, this, m_rcExpandButton, m_bExpandHot,
                             m_pExpandButton != nullptr && m_pExpandButton->GetPopuped());
    pDC->SelectObject(old);
}

// --- command update ---

void CXTPCommandBar::OnUpdateCmdUI() {
    CWnd* site = GetSite();
    if (site == nullptr)
        return;
    // By position: an update handler may add controls to the bar while it is updated.
    for (int i = 0; i < m_pControls->GetCount(); ++i) {
        CXTPControl* c = m_pControls->GetAt(i);
        if (c != nullptr && (c->IsVisible() || IsPopupBar()))
            c->OnIdleUpdate(site);
    }
}

void CXTPCommandBar::applyPendingLayout() {
    // An open popup takes the size its controls now ask for.
    if (IsPopupBar()) {
        // Measuring already lays the controls out. Resizing the window also reaches WM_SIZE, which
        // lays them out again, and OnRecalcLayout then runs once more either way.
        const CSize size = CalcDynamicSize(-1, 0);
        CRect rc;
        GetWindowRect(&rc);
        if (rc.Size() != size)
            SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    OnRecalcLayout();
}

void CXTPCommandBar::OnIdleUpdateCmdUI() {
    // A pending layout is applied only once the bar has a window; until then the mark stays set.
    if (m_bLayoutPending && m_hWnd != nullptr) {
        applyPendingLayout();
        Invalidate(FALSE);
    }
    OnUpdateCmdUI();
}

// --- storage ---

void CXTPCommandBar::DoPropExchange(CXTPPropExchange* pPX) {
    // The current values are given as the defaults, so entries missing from the store leave the
    // bar as it is.
    PX_String(pPX, L"Title", m_strTitle, m_strTitle);
    UINT id = m_nBarID;
    PX_UInt(pPX, L"BarId", id, m_nBarID);
    m_nBarID = id;
    PX_DWord(pPX, L"Flags", m_dwFlags, m_dwFlags);
    CXTPPropExchangeSection controls(pPX, L"Controls");
    m_pControls->DoPropExchange(controls);
}

void CXTPCommandBar::Copy(CXTPCommandBar* pCommandBar, BOOL bRecursive) {
    // Copying from null or from the bar itself does nothing. The bars are adopted from the source
    // only when this bar has none yet, and bRecursive is passed on to the control list's copy.
    if (pCommandBar == nullptr || pCommandBar == this)
        return;
    m_strTitle = pCommandBar->m_strTitle;
    m_nBarID = pCommandBar->m_nBarID;
    m_dwFlags = pCommandBar->m_dwFlags;
    m_barType = pCommandBar->m_barType;
    m_nMRUWidth = pCommandBar->m_nMRUWidth;
    m_bCustomizable = pCommandBar->m_bCustomizable;
    if (m_pCommandBars == nullptr)
        SetCommandBars(pCommandBar->m_pCommandBars);
    m_pControls->Copy(pCommandBar->m_pControls, bRecursive);
}

CXTPCommandBar* CXTPCommandBar::Clone(BOOL bRecursive) {
    // A new bar of the same runtime class is made. If that fails or gives something other than a
    // command bar, it is deleted and a plain popup or tool bar is made instead, chosen by
    // IsPopupBar.
    CObject* made = GetRuntimeClass()->CreateObject();
    auto* bar = dynamic_cast<CXTPCommandBar*>(made);
    if (bar == nullptr) {
        delete made;
        bar = IsPopupBar() ? static_cast<CXTPCommandBar*>(new CXTPPopupBar) : new CXTPToolBar;
    }
    bar->SetCommandBars(m_pCommandBars);
    bar->Copy(this, bRecursive);
    return bar;
}

// --- window ---

BOOL CXTPCommandBar::EnsureWindow() {
    // The base class only reports whether the window already exists.
    return m_hWnd != nullptr;
}

namespace {

// The gallery of the bar whose scroll bar thumb the pointer holds; null for none.
CXTPControlGallery* draggingGallery(CXTPControls* controls) {
    // Returns the first gallery found whose thumb is being dragged.
    for (CXTPControl* c : *controls)
        if (auto* gallery = dynamic_cast<CXTPControlGallery*>(c);
            gallery != nullptr && gallery->IsDraggingThumb())
            return gallery;
    return nullptr;
}

} // namespace

LRESULT CXTPCommandBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    // In customize mode the drag-and-drop handling sees mouse messages first and may consume them.
    if (m_pCommandBars != nullptr && m_pCommandBars->IsCustomizeMode() &&
        CXTPCustomizeDropSource::OnBarMouse(this, message, point))
        return 0;
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        // Nothing is erased, because painting fills the whole bar and erasing first would show as
        // flicker.
        return 1;
    case WM_MOUSEMOVE:
        OnMouseMove(static_cast<UINT>(wParam), point);
        return 0;
    case WM_MOUSELEAVE:
        setExpandHot(FALSE);
        // The selection stays while a popup is open, the keyboard drives the bar, or this bar
        // holds the capture, as it does while a button is pressed.
        if (m_nPopuped < 0 && !m_bKeyboardSelect && ::GetCapture() != m_hWnd)
            SetSelected(-1);
        if (m_pCommandBars != nullptr)
            m_pCommandBars->GetToolTipContext()->CancelToolTips();
        return 0;
    case WM_LBUTTONDBLCLK:
        // A double click goes to the control under it outside customize mode; if the control does
        // not consume it, it counts as a second press.
        if (CXTPControl* c = GetControl(HitTest(point));
            c != nullptr && (m_pCommandBars == nullptr || !m_pCommandBars->IsCustomizeMode()) &&
            c->OnLButtonDblClk(point))
            return 0;
        OnLButtonDown(static_cast<UINT>(wParam), point);
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(static_cast<UINT>(wParam), point);
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(static_cast<UINT>(wParam), point);
        return 0;
    case WM_CAPTURECHANGED:
        // A thumb held by the pointer is let go with the capture, whoever takes it.
        if (CXTPControlGallery* gallery = draggingGallery(m_pControls))
            gallery->EndThumbDrag();
        break;
    case WM_MOUSEWHEEL: {
        // The wheel scrolls the gallery under the pointer (the message carries screen points).
        CPoint at = point;
        ScreenToClient(&at);
        if (auto* gallery = dynamic_cast<CXTPControlGallery*>(GetControl(HitTest(at)));
            gallery != nullptr && gallery->OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam)))
            return 0;
        break;
    }
    case WM_RBUTTONUP:
        OnRButtonUp(static_cast<UINT>(wParam), point);
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        // The edit fields of controls in the theme's colours.
        const XTP_THEME_COLORS& c = CXTPPaintManager::Current()->GetColors();
        ::SetTextColor(reinterpret_cast<HDC>(wParam), c.clrWindowText);
        ::SetBkColor(reinterpret_cast<HDC>(wParam), c.clrEditFace);
        return reinterpret_cast<LRESULT>(CXTPPaintManager::Current()->GetEditBrush());
    }
    case WM_MOUSEACTIVATE:
        // Bars never take the activation from their frame.
        return IsPopupBar() ? MA_NOACTIVATE : CWnd::WindowProc(message, wParam, lParam);
    case WM_SIZE:
        // The bar lays out again at its new size, then the message also reaches the default
        // handler.
        OnRecalcLayout();
        Invalidate(FALSE);
        break;
    case WM_COMMAND:
        // An edit of a control changed: the control takes the text and tells the frame itself.
        if (HIWORD(wParam) == EN_CHANGE) {
            if (auto* edit = dynamic_cast<CXTPControlEditCtrl*>(
                    CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lParam)));
                edit != nullptr) {
                if (auto* control = dynamic_cast<CXTPControlEdit*>(edit->GetControl()))
                    control->textFromWindow();
                return 0;
            }
        }
        [[fallthrough]];
    case WM_NOTIFY:
        // The windows of controls (edits) talk to the bar; their commands belong to the frame.
        if (CWnd* site = GetSite(); site != nullptr && site->m_hWnd != nullptr)
            return site->SendMessage(message, wParam, lParam);
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CXTPCommandBar::OnPaint() {
    // The paint DC is created before the check, so the invalid region is validated even while
    // redrawing is suppressed.
    CPaintDC dc(this);
    if (m_bRedrawSuppressed)
        return;
    CRect clip;
    dc.GetClipBox(&clip);
    // An empty clip box is widened to the whole client area.
    if (clip.IsRectEmpty())
        GetClientRect(&clip);
    // A pending layout is applied before drawing, so controls are never painted at stale places.
    if (m_bLayoutPending)
        OnRecalcLayout();
    DrawCommandBar(&dc, clip);
}

void CXTPCommandBar::updateToolTip(CPoint point) {
    if (m_pCommandBars == nullptr)
        return;
    CXTPToolTipContext* tips = m_pCommandBars->GetToolTipContext();
    const int hit = HitTest(point);
    CXTPControl* c = GetControl(hit);
    CRect rect = c != nullptr ? c->GetRect() : CRect();
    CString tip;
    const int part = c != nullptr ? c->OnToolTipPart(point, rect, tip) : 0;
    // Each part of a control with parts is a tool of its own.
    const int tool = hit < 0 ? hit : hit * 8 + part;
    // The tip is set only when the pointer reaches another tool, but every move is relayed so the
    // tooltip control can time its display.
    if (tool != m_nToolTip) {
        m_nToolTip = tool;
        // Menus carry their captions already: only bars and button popups show tips, and a
        // menu's disabled entry the reason its command gave.
        const BOOL wanted = c != nullptr && (!IsPopupBar() || (c->GetFlags() & xtpFlagShowPopupBarTip) ||
                                             (!c->GetEnabled() && !c->GetDisabledReason().empty()));
        tips->SetToolTip(m_hWnd, c != nullptr ? static_cast<UINT>(c->GetID()) : 0, rect,
                         !wanted     ? CString()
                         : part != 0 ? tip
                                     : dv::toolkit::tooltipOf(c));
    }
    tips->RelayEvent(m_hWnd, WM_MOUSEMOVE, point);
}

void CXTPCommandBar::OnMouseMove(UINT, CPoint point) {
    // While a gallery thumb is held, all pointer moves go to the gallery.
    if (CXTPControlGallery* gallery = draggingGallery(m_pControls)) {
        gallery->DragThumb(point);
        return;
    }
    // TrackMouseEvent is asked again on every move, so a WM_MOUSELEAVE always follows when the
    // pointer leaves.
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    ::TrackMouseEvent(&track);
    setExpandHot(m_rcExpandButton.PtInRect(point));
    updateToolTip(point);
    const int hit = HitTest(point);
    CXTPControl* c = GetControl(hit);
    if (c != nullptr)
        c->OnMouseMove(point);
    // Over a control that cannot take focus, such as a label, the selection stays as it is.
    if (hit >= 0 && !c->IsFocusable())
        return;
    // Off all controls, the selection stays while a popup is open or the keyboard drives the bar.
    if (hit < 0 && (m_nPopuped >= 0 || m_bKeyboardSelect))
        return;
    SetSelected(hit, FALSE);
    // Over a bar with an open popup, moving onto another popup control moves the popup.
    if (m_nPopuped >= 0 && hit >= 0 && hit != m_nPopuped && dynamic_cast<CXTPControlPopup*>(c) != nullptr &&
        c->GetType() != xtpControlSplitButtonPopup)
        SetPopuped(hit);
    else if (IsPopupBar() && hit >= 0 && hit != m_nPopuped) {
        // In a menu the submenu under the pointer opens; any other closes.
        if (c->GetType() == xtpControlPopup)
            SetPopuped(hit);
        else if (m_nPopuped >= 0)
            SetPopuped(-1);
    }
}

void CXTPCommandBar::OnLButtonDown(UINT, CPoint point) {
    // Any tooltip shown is cancelled by the press before it is handled.
    if (m_pCommandBars != nullptr)
        m_pCommandBars->GetToolTipContext()->CancelToolTips();
    if (m_rcExpandButton.PtInRect(point) &&
        (m_pCommandBars == nullptr || !m_pCommandBars->IsCustomizeMode())) {
        OpenExpandPopup(FALSE);
        return;
    }
    const int hit = HitTest(point);
    CXTPControl* c = GetControl(hit);
    if (c == nullptr)
        return;
    if (m_pCommandBars != nullptr && m_pCommandBars->IsCustomizeMode())
        return;
    auto* popup = dynamic_cast<CXTPControlPopup*>(c);
    // Popup controls act on the press itself; a split button does so only on its arrow, and its
    // button part is pressed like an ordinary button.
    if (popup != nullptr && (c->GetType() != xtpControlSplitButtonPopup || popup->IsSplitArrow(point))) {
        SetSelected(hit, FALSE);
        c->OnClick(FALSE, point);
        return;
    }
    // Edits, combo boxes and galleries take every click, even while disabled.
    if (c->GetType() == xtpControlEdit || c->GetType() == xtpControlComboBox ||
        c->GetType() == xtpControlGallery) {
        c->OnClick(FALSE, point);
        return;
    }
    if (!c->GetEnabled())
        return;
    // Ordinary buttons are only marked pressed here with the capture taken; the command runs at
    // button up.
    m_nPressed = hit;
    c->SetPressed(TRUE);
    c->RedrawParent();
    ::SetCapture(m_hWnd);
}

void CXTPCommandBar::OnLButtonUp(UINT, CPoint point) {
    // The capture is let go before anything else, which also ends a thumb drag through
    // WM_CAPTURECHANGED.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (CXTPControlGallery* gallery = draggingGallery(m_pControls)) {
        gallery->EndThumbDrag();
        return;
    }
    const int pressed = m_nPressed;
    // The pressed index is cleared before the control is called, because the control's command may
    // run and remove the bars.
    m_nPressed = -1;
    CXTPControl* c = GetControl(pressed);
    if (c == nullptr)
        return;
    c->SetPressed(FALSE);
    c->RedrawParent();
    if (HitTest(point) == pressed)
        c->OnLButtonUp(point); // may execute, and the bars may be gone afterwards
}

void CXTPCommandBar::OnRButtonUp(UINT, CPoint point) {
    // Only docked bars open the context menu of the bars; for a bar that is not a tool bar the
    // cast gives null, and that null is what gets passed.
    if (m_pCommandBars == nullptr || IsPopupBar())
        return;
    CPoint screen = point;
    ClientToScreen(&screen);
    m_pCommandBars->ContextMenu(dynamic_cast<CXTPToolBar*>(this), screen);
}
