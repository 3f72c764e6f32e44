/*
 * Implements an edit box that lives on a command bar. CXTPControlEdit keeps the text in
 * m_strEditText and owns a CXTPControlEditCtrl child window only while its bar shows it;
 * OnShowWindow creates and destroys that window. The child's WindowProc sends key-downs to the
 * control's hook and focus changes to OnSetFocus and OnKillFocus. Text moves in both directions:
 * SetEditText writes into the window, and textFromWindow reads it back and reports EN_CHANGE
 * through OnEditChanged. A label and spin buttons take space out of m_rcControl. While no window
 * exists, Draw paints the text itself.
 */
#include "xtp/ControlEdit.h"

#include "xtp/CommandBars.h"
#include "xtp/PaintManager.h"
#include "xtp/PropExchange.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CXTPControlEditCtrl, CEdit)
IMPLEMENT_DYNCREATE(CXTPControlEdit, CXTPControl)

LRESULT CXTPControlEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Key-downs go to the owning control first, and a TRUE from its hook swallows the key so the
    // edit never sees it. With no owning control, keys go straight to the edit.
    if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && m_pControl != nullptr &&
        m_pControl->OnHookKeyDown(static_cast<UINT>(wParam), lParam))
        return 0;
    // Enter and Esc have done their work in the hook; the edit would only beep.
    if (message == WM_CHAR && (wParam == VK_RETURN || wParam == VK_ESCAPE))
        return 0;
    if (message == WM_KILLFOCUS) {
        // The default handler runs first, so the edit has finished losing focus before the control
        // reacts. Here wParam is the window that gains focus. Only an owning edit control is told.
        const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        if (auto* edit = dynamic_cast<CXTPControlEdit*>(m_pControl))
            edit->OnKillFocus(reinterpret_cast<HWND>(wParam));
        return result;
    }
    if (message == WM_SETFOCUS) {
        // The same order as for WM_KILLFOCUS applies; here wParam is the window that lost focus.
        const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        if (auto* edit = dynamic_cast<CXTPControlEdit*>(m_pControl))
            edit->OnSetFocus(reinterpret_cast<HWND>(wParam));
        return result;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

CXTPControlEdit::CXTPControlEdit() {
    m_controlType = xtpControlEdit;
}

CXTPControlEdit::~CXTPControlEdit() {
    // OnShowWindow(FALSE) destroys and deletes any edit window, so none outlives the control.
    OnShowWindow(FALSE);
}

CString CXTPControlEdit::GetEditText() const {
    return m_strEditText;
}

void CXTPControlEdit::SetEditText(LPCWSTR lpszText) {
    // A null pointer counts as empty text. An unchanged text returns before any window write or
    // redraw.
    const CString text(lpszText != nullptr ? lpszText : L"");
    if (text == m_strEditText)
        return;
    m_strEditText = text;
    if (m_pEdit != nullptr && m_pEdit->m_hWnd != nullptr) {
        // m_bSettingText marks this write as the control's own. If textFromWindow is reached
        // during it, it reads nothing back and raises no EN_CHANGE.
        m_bSettingText = TRUE;
        m_pEdit->SetWindowText(text);
        m_bSettingText = FALSE;
    }
    RedrawParent();
}

// Copies the window text into m_strEditText. It does nothing when there is no window, while the
// control is writing the window, or when the text is unchanged, so OnEditChanged fires only for a
// real difference.
void CXTPControlEdit::textFromWindow() {
    if (m_pEdit == nullptr || m_pEdit->m_hWnd == nullptr || m_bSettingText)
        return;
    CString text;
    m_pEdit->GetWindowText(text);
    if (text == m_strEditText)
        return;
    m_strEditText = text;
    OnEditChanged();
}

void CXTPControlEdit::OnEditChanged() {
    CXTPCommandBar* bar = GetParent();
    CWnd* site = bar != nullptr ? bar->GetSite() : nullptr;
    // The notification goes as WM_COMMAND to the bar's site, with the control id, EN_CHANGE and
    // the bar's window handle, the same shape a standard edit child sends. An id of 0 or a missing
    // site window sends nothing.
    if (site != nullptr && site->m_hWnd != nullptr && m_nId != 0)
        site->SendMessage(WM_COMMAND, MAKEWPARAM(m_nId, EN_CHANGE), reinterpret_cast<LPARAM>(bar->m_hWnd));
}

BOOL CXTPControlEdit::OnHookKeyDown(UINT nChar, LPARAM) {
    if (nChar == VK_RETURN) {
        // Enter pulls the typed text in before OnExecute runs, so the command sees what was typed.
        textFromWindow();
        OnExecute();
        return TRUE;
    }
    if (nChar == VK_ESCAPE) {
        // Escape only moves focus back to the site; m_strEditText is not refreshed from the window
        // here.
        if (CXTPCommandBar* bar = GetParent(); bar != nullptr && bar->GetSite() != nullptr)
            bar->GetSite()->SetFocus();
        return TRUE;
    }
    return FALSE;
}

void CXTPControlEdit::OnKillFocus(HWND) {
    // Losing focus drops the selected state, which also turns Draw's accent border back to the
    // plain one.
    if (m_bSelected)
        OnSetSelected(FALSE);
}

void CXTPControlEdit::ShowSpinButtons(BOOL bShow) {
    if (m_bShowSpinButtons == bShow)
        return;
    m_bShowSpinButtons = bShow;
    // Spin buttons change the width GetEditRect returns, so the window is moved and the parent
    // repainted.
    PlaceEditWindow();
    RedrawParent();
}

CRect CXTPControlEdit::GetSpinButtonsRect() const {
    if (!m_bShowSpinButtons)
        return CRect(0, 0, 0, 0);
    // At scale 1, a control at (0,0,150,22) gives spin buttons at (135,3,148,19): 13 wide, 2 from
    // the right edge, 3 in from the top and bottom.
    CRect rc = m_rcControl;
    rc.DeflateRect(0, CXTPDpi::ScaleY(3));
    rc.right -= CXTPDpi::ScaleX(2);
    rc.left = rc.right - CXTPDpi::ScaleX(13);
    return rc;
}

CRect CXTPControlEdit::GetEditRect() const {
    CRect rc = m_rcControl;
    // Spin buttons take 15 off the right: their 13 plus a 2 gap. The label is measured in the
    // regular font with mnemonics stripped, plus an 8 gap, and only when the parent has a window.
    // At scale 1, a 150x22 control with spin buttons and a 40-wide label gives (51,3,132,19).
    if (m_bShowSpinButtons)
        rc.right -= CXTPDpi::ScaleX(15);
    if (m_bShowLabel && m_pParent != nullptr && m_pParent->m_hWnd != nullptr) {
        CClientDC dc(m_pParent);
        CFont* old = dc.SelectObject(CXTPPaintManager::Current()->GetRegularFont());
        rc.left += dc.GetTextExtent(CXTPDrawHelpers::StripMnemonics(m_strCaption.GetString())).cx +
                   CXTPDpi::ScaleX(8);
        dc.SelectObject(old);
    }
    rc.DeflateRect(CXTPDpi::ScaleX(3), CXTPDpi::ScaleY(3));
    return rc;
}

CSize CXTPControlEdit::GetSize(CDC* pDC) {
    // Width defaults to 120 scaled, widened by the label. Height takes an explicit m_nHeight
    // first, then the popup item height inside a popup bar, else the button height.
    int width = m_nWidth > 0 ? m_nWidth : CXTPDpi::ScaleX(120);
    if (m_bShowLabel)
        width += pDC->GetTextExtent(CXTPDrawHelpers::StripMnemonics(m_strCaption.GetString())).cx +
                 CXTPDpi::ScaleX(8);
    const CXTPPaintManager* pm = CXTPPaintManager::Current();
    const int height = m_nHeight > 0                                     ? m_nHeight
                       : m_pParent != nullptr && m_pParent->IsPopupBar() ? pm->GetPopupItemHeight()
                                                                         : pm->GetButtonHeight();
    return CSize(width, height);
}

void CXTPControlEdit::Draw(CDC* pDC) {
    const XTP_THEME_COLORS& c = CXTPPaintManager::Current()->GetColors();
    if (m_bShowLabel) {
        CRect label = m_rcControl;
        label.right = GetEditRect().left;
        label.left += CXTPDpi::ScaleX(3);
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(m_bEnabled ? c.clrText : c.clrTextDisabled);
        pDC->DrawText(m_strCaption, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_HIDEPREFIX);
    }
    CRect field = GetEditRect();
    // The field is drawn 2 px outside the edit rect, so its frame surrounds the child window
    // instead of lying under it.
    field.InflateRect(2, 2);
    pDC->FillSolidRect(&field, m_bEnabled ? c.clrEditFace : c.clrBarFace);
    // The accent border shows only when the control is both selected and enabled.
    const COLORREF border = m_bSelected && m_bEnabled ? c.clrAccent : c.clrEditBorder;
    pDC->Draw3dRect(&field, border, border);
    if (m_bShowSpinButtons) {
        const CRect spin = GetSpinButtonsRect();
        const COLORREF arrow = m_bEnabled ? c.clrText : c.clrTextDisabled;
        for (int half = 0; half < 2; ++half) {
            CRect button = spin;
            (half == 0 ? button.bottom : button.top) = spin.top + spin.Height() / 2;
            pDC->FillSolidRect(&button, c.clrBarFace);
            pDC->Draw3dRect(&button, c.clrEditBorder, c.clrEditBorder);
            // A small triangle, pointing up in the upper half and down in the lower.
            const int cx = button.CenterPoint().x;
            const int cy = button.CenterPoint().y;
            for (int row = 0; row < 3; ++row) {
                // Rows 0 to 2 are 1, 3 and 5 px wide. In the upper half they run from cy-1
                // downward, giving an up arrow; in the lower half from cy+1 upward, giving a down
                // arrow.
                const int y = half == 0 ? cy - 1 + row : cy + 1 - row;
                pDC->FillSolidRect(cx - row, y, 2 * row + 1, 1, arrow);
            }
        }
    }
    // Without its window (not shown yet) the field shows the text itself.
    if (m_pEdit == nullptr || m_pEdit->m_hWnd == nullptr) {
        CRect text = GetEditRect();
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(m_bEnabled ? c.clrWindowText : c.clrTextDisabled);
        pDC->DrawText(m_strEditText, &text,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
}

void CXTPControlEdit::OnClick(BOOL bKeyboard, CPoint pt) {
    // Only a mouse click inside the spin buttons of an enabled control spins it: the upper half
    // passes 1 and the lower half -1.
    if (const CRect spin = GetSpinButtonsRect(); !bKeyboard && m_bEnabled && spin.PtInRect(pt)) {
        NotifySpinChanged(1, pt.y < spin.top + spin.Height() / 2 ? 1 : -1);
        return;
    }
    if (m_pEdit != nullptr && m_pEdit->m_hWnd != nullptr && m_bEnabled) {
        // Any other click focuses the edit window and selects all of its text.
        m_pEdit->SetFocus();
        m_pEdit->SetSel(0, -1);
    }
}

void CXTPControlEdit::PlaceEditWindow() {
    if (m_pEdit == nullptr || m_pEdit->m_hWnd == nullptr)
        return;
    const CRect rc = GetEditRect();
    // FALSE skips the child's repaint; callers that change layout redraw the parent themselves.
    m_pEdit->MoveWindow(&rc, FALSE);
}

void CXTPControlEdit::OnShowWindow(BOOL bShow) {
    // Deleting the stale object makes the show path below create a fresh window.
    if (m_pEdit != nullptr && m_pEdit->m_hWnd == nullptr) {
        delete m_pEdit; // its window went with its bar's
        m_pEdit = nullptr;
    }
    // Hiding, a parent without a window, or an empty rect that has not been laid out yet all tear
    // the window down; the next show builds it again.
    if (!bShow || m_pParent == nullptr || m_pParent->m_hWnd == nullptr || m_rcControl.IsRectEmpty()) {
        if (m_pEdit != nullptr) {
            if (m_pEdit->m_hWnd != nullptr)
                m_pEdit->DestroyWindow();
            delete m_pEdit;
            m_pEdit = nullptr;
        }
        return;
    }
    if (m_pEdit == nullptr) {
        // The window takes the control's id and the regular font, the font GetEditRect measures
        // the label with. Its text is seeded under m_bSettingText and its enabled state is copied.
        // If Create fails, the object is freed and Draw keeps painting the text.
        m_pEdit = CreateEditCtrl();
        DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
        if (m_bReadOnly)
            style |= ES_READONLY;
        if (!m_pEdit->Create(style, GetEditRect(), m_pParent, static_cast<UINT>(m_nId))) {
            delete m_pEdit;
            m_pEdit = nullptr;
            return;
        }
        m_pEdit->SendMessage(
            WM_SETFONT,
            reinterpret_cast<WPARAM>(CXTPPaintManager::Current()->GetRegularFont()->GetSafeHandle()), TRUE);
        m_bSettingText = TRUE;
        m_pEdit->SetWindowText(m_strEditText);
        m_bSettingText = FALSE;
        m_pEdit->EnableWindow(m_bEnabled);
        return;
    }
    // An existing window is only moved to the current edit rect.
    PlaceEditWindow();
}

void CXTPControlEdit::OnEnabledChanged() {
    // Keeps the window's enabled state in step with m_bEnabled.
    if (m_pEdit != nullptr && m_pEdit->m_hWnd != nullptr)
        m_pEdit->EnableWindow(m_bEnabled);
}

void CXTPControlEdit::Copy(CXTPControl* pControl, BOOL bRecursive) {
    CXTPControl::Copy(pControl, bRecursive);
    // Edit fields are copied only from another edit control; m_pEdit and its window stay with each
    // control.
    if (auto* other = dynamic_cast<CXTPControlEdit*>(pControl)) {
        m_strEditText = other->m_strEditText;
        m_bShowLabel = other->m_bShowLabel;
        m_bReadOnly = other->m_bReadOnly;
        m_bShowSpinButtons = other->m_bShowSpinButtons;
    }
}

void CXTPControlEdit::DoPropExchange(CXTPPropExchange* pPX) {
    CXTPControl::DoPropExchange(pPX);
    // Only ShowLabel and ReadOnly are exchanged, each defaulting to FALSE; the text and the
    // spin-button setting are not.
    PX_Bool(pPX, L"ShowLabel", m_bShowLabel, FALSE);
    PX_Bool(pPX, L"ReadOnly", m_bReadOnly, FALSE);
}
