/*
 * Implements the base command-bar control and the plain button. A factory picks the concrete class
 * from a control type. Setters change state only when the value really differs; then they either
 * repaint the control's rectangle on its parent bar or ask that bar for a delayed relayout.
 * Execution goes first to the command bars, which handle modal tracking and closing popups, and
 * then to the site window: an XTP_CN_EXECUTE notification comes first and WM_COMMAND follows. Idle
 * update runs the site's update handlers through a CCmdUI adapter, and Copy, Clone, Compare and
 * DoPropExchange share one set of per-control fields.
 */
#include "xtp/CommandBars.h"
#include "xtp/ControlComboBox.h"
#include "xtp/ControlEdit.h"
#include "xtp/ControlGallery.h"
#include "xtp/ControlLabel.h"
#include "xtp/ImageManager.h"
#include "xtp/PaintManager.h"
#include "xtp/PropExchange.h"

#include <utility>

IMPLEMENT_DYNCREATE(CXTPControl, CCmdTarget)
IMPLEMENT_DYNCREATE(CXTPControlButton, CXTPControl)

namespace {

// The idle update's view of a control: the update handler's answers land on the control, which
// repaints only what changed.
class ControlCmdUI : public CCmdUI {
public:
    // The id comes from the control, so only update handlers registered for that command id answer
    // for it.
    explicit ControlCmdUI(CXTPControl* control) : control_(control) {
        m_nID = static_cast<UINT>(control->GetID());
        // The bar that shows the command, for handlers that fill a bar as they update it.
        m_pOther = control->GetParent();
    }
    void Enable(BOOL bOn) override {
        // A reason is the handler's to give again each time it disables the command.
        control_->SetDisabledReason(L"");
        control_->SetEnabled(bOn);
        // MFC's DoUpdate reads this flag: when it is still FALSE after the handler ran, no handler
        // answered, and the command is enabled or disabled by whether a command handler exists.
        m_bEnableChanged = TRUE;
    }
    void SetDisabledReason(LPCWSTR lpszWhy) override { control_->SetDisabledReason(lpszWhy); }
    // Any non-zero state, including an indeterminate 2, shows as checked.
    void SetCheck(int nCheck) override { control_->SetChecked(nCheck != 0); }
    void SetRadio(BOOL bOn) override { control_->SetChecked(bOn); }
    void SetText(LPCTSTR lpszText) override { control_->SetCaption(lpszText); }

private:
    CXTPControl* control_;
};

} // namespace

CXTPControl::CXTPControl() = default;
CXTPControl::~CXTPControl() = default;

// Popup kinds are made by the popup factory. A radio button is a plain button whose type is
// overwritten so it keeps reporting xtpControlRadioButton. Any type not listed falls back to a
// plain button.
CXTPControl* CXTPControl::CreateControl(XTPControlType type) {
    switch (type) {
    case xtpControlPopup:
    case xtpControlButtonPopup:
    case xtpControlSplitButtonPopup:
        return CXTPControlPopup::CreateControlPopup(type);
    case xtpControlComboBox:
        return new CXTPControlComboBox;
    case xtpControlEdit:
        return new CXTPControlEdit;
    case xtpControlLabel:
        return new CXTPControlLabel;
    case xtpControlCheckBox:
        return new CXTPControlCheckBox;
    case xtpControlGallery:
        return new CXTPControlGallery;
    case xtpControlRadioButton: {
        auto* c = new CXTPControlButton;
        c->m_controlType = xtpControlRadioButton;
        return c;
    }
    default:
        return new CXTPControlButton;
    }
}

// The count is read into a local before `this` may be deleted, and the returned value is that
// local. A count that goes below zero reports 0 rather than a negative number.
DWORD CXTPControl::InternalRelease() {
    const LONG left = --m_dwRef;
    if (left == 0)
        delete this;
    return static_cast<DWORD>(left < 0 ? 0 : left);
}

void CXTPControl::SetID(int nId) {
    if (m_nId == nId)
        return;
    m_nId = nId;
    RedrawParent();
}

// A null caption is stored as empty. A caption change asks for relayout rather than a repaint,
// because the control's size may change with its text.
void CXTPControl::SetCaption(LPCWSTR lpszCaption) {
    const CString caption(lpszCaption != nullptr ? lpszCaption : L"");
    if (caption == m_strCaption)
        return;
    m_strCaption = caption;
    DelayLayoutParent();
}

// std::exchange clears the composer before it is called, so composition runs at most once per
// control. An empty result leaves the stored tooltip as it was, so GetTooltipAsIs then falls back
// to the caption passed through StripMnemonics.
CString CXTPControl::GetTooltip() const {
    if (m_composeTooltip != nullptr) {
        const TooltipComposer compose = std::exchange(m_composeTooltip, nullptr);
        if (const auto tip = compose(GetCommandBars(), m_nId))
            m_strTooltip = tip->c_str();
    }
    return GetTooltipAsIs();
}

CString CXTPControl::GetTooltipShown() const {
    CString tip = GetTooltip();
    // The reason is added on a second line only while the control is disabled and a reason exists.
    if (!m_bEnabled && !m_disabledReason.empty()) {
        tip += L"\n";
        tip += m_disabledReason.c_str();
    }
    return tip;
}

CString CXTPControl::GetTooltipAsIs() const {
    if (!m_strTooltip.IsEmpty())
        return m_strTooltip;
    return CXTPDrawHelpers::StripMnemonics(m_strCaption.GetString());
}

void CXTPControl::SetStyle(XTPButtonStyle style) {
    if (style == m_buttonStyle)
        return;
    m_buttonStyle = style;
    DelayLayoutParent();
}

void CXTPControl::SetBeginGroup(BOOL bBeginGroup) {
    // BOOLs are compared by truth, so switching between TRUE and another non-zero value is not a
    // change and triggers no relayout.
    if ((bBeginGroup != FALSE) == (m_bBeginGroup != FALSE))
        return;
    m_bBeginGroup = bBeginGroup;
    DelayLayoutParent();
}

void CXTPControl::SetVisible(BOOL bVisible) {
    if ((bVisible != FALSE) == (m_bVisible != FALSE))
        return;
    m_bVisible = bVisible;
    DelayLayoutParent();
}

void CXTPControl::SetHideFlag(DWORD dwFlag, BOOL bSet) {
    // Reasons are set while a bar lays out: no further layout is asked for.
    if (dwFlag & xtpHideGeneric)
        m_bVisible = !bSet;
    // xtpHideGeneric is carried by m_bVisible rather than by the hide mask. The remaining bits are
    // set or cleared together, so passing 0x6 with bSet TRUE ORs both bits in.
    dwFlag &= ~DWORD(xtpHideGeneric);
    m_dwHideFlags = bSet ? (m_dwHideFlags | dwFlag) : (m_dwHideFlags & ~dwFlag);
}

void CXTPControl::SetEnabled(BOOL bEnabled) {
    if ((bEnabled != FALSE) == (m_bEnabled != FALSE))
        return;
    m_bEnabled = bEnabled;
    // The subclass hook runs before the repaint, so a hook that changes its own drawing state is
    // shown in the same paint.
    OnEnabledChanged();
    RedrawParent();
}

void CXTPControl::SetChecked(BOOL bChecked) {
    if ((bChecked != FALSE) == (m_bChecked != FALSE))
        return;
    m_bChecked = bChecked;
    RedrawParent();
}

void CXTPControl::SetWidth(int nWidth) {
    if (nWidth == m_nWidth)
        return;
    m_nWidth = nWidth;
    DelayLayoutParent();
}

void CXTPControl::SetHeight(int nHeight) {
    if (nHeight == m_nHeight)
        return;
    m_nHeight = nHeight;
    DelayLayoutParent();
}

// The parent bar's command bars are preferred. A control that sits only in a controls list takes
// the list's.
CXTPCommandBars* CXTPControl::GetCommandBars() const {
    if (m_pParent != nullptr && m_pParent->GetCommandBars() != nullptr)
        return m_pParent->GetCommandBars();
    return m_pControls != nullptr ? m_pControls->GetCommandBars() : nullptr;
}

int CXTPControl::GetIndex() const {
    return m_pControls != nullptr ? m_pControls->IndexOf(this) : -1;
}

void CXTPControl::RedrawParent(BOOL) {
    // Only the control's own rectangle is invalidated, without erasing. Nothing happens before the
    // bar has a window or before the control has been laid out and its rectangle is still empty.
    if (m_pParent != nullptr && m_pParent->m_hWnd != nullptr && !m_rcControl.IsRectEmpty())
        ::InvalidateRect(m_pParent->m_hWnd, &m_rcControl, FALSE);
}

void CXTPControl::DelayLayoutParent() {
    if (m_pParent != nullptr)
        m_pParent->DelayLayout();
}

CSize CXTPControl::GetSize(CDC* pDC) {
    // Controls in popup bars, in vertical bars, or without a parent are measured as horizontal
    // only in the parentless case; popups and vertical bars use the vertical layout.
    const BOOL horizontal = m_pParent == nullptr || (m_pParent->IsHorizontal() && !m_pParent->IsPopupBar());
    return CXTPPaintManager::Current()->GetControlSize(pDC, this, horizontal);
}

void CXTPControl::Draw(CDC* pDC) {
    CXTPPaintManager::Current()->DrawControl(pDC, this);
}

// A disabled control swallows clicks without executing.
void CXTPControl::OnClick(BOOL, CPoint) {
    if (m_bEnabled)
        OnExecute();
}

void CXTPControl::OnLButtonUp(CPoint point) {
    OnClick(FALSE, point);
}

BOOL CXTPControl::IsFocusable() const {
    // Hidden controls and labels are skipped when keyboard focus moves.
    return m_bVisible && m_controlType != xtpControlLabel;
}

void CXTPControl::OnExecute() {
    CXTPCommandBars* bars = GetCommandBars();
    CWnd* site = m_pParent != nullptr ? m_pParent->GetSite() : nullptr;
    const int id = m_nId;
    const BOOL closePopups = m_bCloseSubMenuOnClick;
    // The command may rebuild the bars and this control with them: nothing of `this` is used
    // once the command is on its way.
    if (bars != nullptr) {
        // While the bars track modally, the command is only recorded in them and the popups are
        // closed; no WM_COMMAND is sent.
        if (bars->m_bTrackingModal) {
            bars->m_nTrackedCommand = static_cast<UINT>(id);
            bars->ClosePopups();
            return;
        }
        if (closePopups)
            bars->ClosePopups();
    }
    // The site hears of the execution first (a control that takes values lets its twins take
    // this one); a site that acted on it itself answers non-zero, and no command follows.
    if (site != nullptr && site->m_hWnd != nullptr && id != 0 && NotifySite(XTP_CN_EXECUTE) == 0)
        site->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

// The record lives on the stack; SendMessage is synchronous, so it stays valid for the handler's
// whole call. With no site window the answer is 0, which OnExecute treats as "not handled".
LRESULT CXTPControl::NotifySite(UINT code, UINT message) {
    CWnd* site = m_pParent != nullptr ? m_pParent->GetSite() : nullptr;
    if (site == nullptr || site->m_hWnd == nullptr)
        return 0;
    NMXTPCONTROL record{};
    record.hdr.hwndFrom = m_pParent->GetSafeHwnd();
    record.hdr.idFrom = static_cast<UINT_PTR>(m_nId);
    record.hdr.code = code;
    record.pControl = this;
    return site->SendMessage(message, static_cast<WPARAM>(m_nId), reinterpret_cast<LPARAM>(&record));
}

// Returns TRUE only when the selection state actually changed and a repaint was asked for.
BOOL CXTPControl::OnSetSelected(int bSelected) {
    if ((bSelected != 0) == (m_bSelected != FALSE))
        return FALSE;
    m_bSelected = bSelected != 0;
    RedrawParent();
    return TRUE;
}

void CXTPControl::OnIdleUpdate(CCmdTarget* pTarget) {
    // Manually updated controls and ids of zero or below are left out of idle update entirely.
    if ((m_dwFlags & xtpFlagManualUpdate) || m_nId <= 0 || pTarget == nullptr)
        return;
    ControlCmdUI ui(this);
    // The TRUE argument makes MFC disable a command that has no handler at all.
    ui.DoUpdate(pTarget, TRUE);
}

// Only the descriptive and state fields are copied. The parent bar, the owning list, the
// rectangle, selection, the hide mask and the disabled reason stay the receiver's own.
void CXTPControl::Copy(CXTPControl* pControl, BOOL) {
    if (pControl == nullptr || pControl == this)
        return;
    m_nId = pControl->m_nId;
    m_controlType = pControl->m_controlType;
    m_strCaption = pControl->m_strCaption;
    m_strDescription = pControl->m_strDescription;
    m_strTooltip = pControl->m_strTooltip;
    m_composeTooltip = pControl->m_composeTooltip;
    m_strPrompt = pControl->m_strPrompt;
    m_strParameter = pControl->m_strParameter;
    m_strShortcutText = pControl->m_strShortcutText;
    m_nTag = pControl->m_nTag;
    m_dwFlags = pControl->m_dwFlags;
    m_buttonStyle = pControl->m_buttonStyle;
    m_bBeginGroup = pControl->m_bBeginGroup;
    m_bVisible = pControl->m_bVisible;
    m_bEnabled = pControl->m_bEnabled;
    m_bChecked = pControl->m_bChecked;
    m_strCategory = pControl->m_strCategory;
    m_nWidth = pControl->m_nWidth;
    m_nHeight = pControl->m_nHeight;
    m_nIconId = pControl->m_nIconId;
    m_szIcon = pControl->m_szIcon;
    m_bCloseSubMenuOnClick = pControl->m_bCloseSubMenuOnClick;
    m_bTemporary = pControl->m_bTemporary;
    m_bDefaultItem = pControl->m_bDefaultItem;
}

CXTPImageManagerIcon* CXTPControl::GetImage(int nWidth) {
    CXTPCommandBars* bars = GetCommandBars();
    const int id = GetIconId();
    // An icon is looked up only when the control is reachable from command bars and its icon id is
    // positive.
    return bars != nullptr && id > 0 ? bars->GetImageManager()->GetImage(static_cast<UINT>(id), nWidth)
                                     : nullptr;
}

CXTPControl* CXTPControl::Clone(BOOL bRecursive) {
    // Creating from the runtime class keeps the clone's dynamic type. If that object is not a
    // control, it is deleted and the type-based factory is used instead.
    CObject* made = GetRuntimeClass()->CreateObject();
    auto* control = dynamic_cast<CXTPControl*>(made);
    if (control == nullptr) {
        delete made;
        control = CreateControl(m_controlType);
    }
    control->Copy(this, bRecursive);
    return control;
}

BOOL CXTPControl::Compare(CXTPControl* pOther) {
    // Tooltip, description, enabled and checked state play no part in equality; the runtime class
    // must match as well as the listed fields.
    return pOther != nullptr && pOther->m_nId == m_nId && pOther->m_controlType == m_controlType &&
           pOther->m_strCaption == m_strCaption && pOther->m_bBeginGroup == m_bBeginGroup &&
           pOther->m_buttonStyle == m_buttonStyle && pOther->m_bVisible == m_bVisible &&
           pOther->m_strParameter == m_strParameter && pOther->m_nWidth == m_nWidth &&
           pOther->GetRuntimeClass() == GetRuntimeClass();
}

void CXTPControl::DoPropExchange(CXTPPropExchange* pPX) {
    // The type and id are read by the list before the control is made.
    int type = m_controlType;
    // The exchanged type is kept in a local and is never written back to m_controlType.
    PX_Int(pPX, L"Type", type, xtpControlButton);
    PX_Int(pPX, L"Id", m_nId, 0);
    PX_String(pPX, L"Caption", m_strCaption, L"");
    PX_String(pPX, L"Description", m_strDescription, L"");
    // A stored control keeps the tip it shows; a loaded tip is the control's own.
    if (pPX->IsStoring())
        GetTooltip();
    PX_String(pPX, L"Tooltip", m_strTooltip, L"");
    if (pPX->IsLoading())
        m_composeTooltip = nullptr;
    PX_String(pPX, L"Prompt", m_strPrompt, L"");
    PX_String(pPX, L"Parameter", m_strParameter, L"");
    PX_String(pPX, L"Category", m_strCategory, L"");
    DWORD tag = static_cast<DWORD>(m_nTag);
    // The tag goes through a DWORD temporary so that PX_DWord gets a reference of its own type.
    PX_DWord(pPX, L"Tag", tag, 0);
    m_nTag = tag;
    PX_DWord(pPX, L"Flags", m_dwFlags, 0);
    int style = m_buttonStyle;
    PX_Int(pPX, L"Style", style, xtpButtonAutomatic);
    // A style value out of the enum's range leaves the current style in place rather than storing
    // an invalid enum.
    if (style >= xtpButtonAutomatic && style <= xtpButtonCaptionAndDescription)
        m_buttonStyle = static_cast<XTPButtonStyle>(style);
    PX_Bool(pPX, L"BeginGroup", m_bBeginGroup, FALSE);
    PX_Bool(pPX, L"Visible", m_bVisible, TRUE);
    PX_Int(pPX, L"Width", m_nWidth, 0);
    PX_Int(pPX, L"Height", m_nHeight, 0);
    PX_Int(pPX, L"IconId", m_nIconId, 0);
    // Sizes from a damaged file cannot make a control absurdly large.
    m_nWidth = std::clamp(m_nWidth, 0, 10000);
    m_nHeight = std::clamp(m_nHeight, 0, 2000);
}
