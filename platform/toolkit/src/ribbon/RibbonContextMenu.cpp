// A right click on the ribbon: the site and the control are asked first, then the control's
// menu shows; by default that menu puts commands in the quick access bar or takes them out.
#include "xtp/RibbonBar.h"

#include "xtp/ResourceManager.h"

namespace {

// The notification code of a right click (the common controls' NM_RCLICK).
constexpr UINT kRightClick = static_cast<UINT>(-5);

// Compares the control's own collection pointer with the quick access collection, so a ribbon
// button whose clone sits in the bar still counts as outside it and is offered Add rather than
// Remove.
bool inQuickAccess(const CXTPRibbonBar* ribbon, const CXTPControl* control) {
    return control->GetControls() == ribbon->GetQuickAccessControls();
}

} // namespace

CXTPRibbonControlQuickAccessCommand::CXTPRibbonControlQuickAccessCommand(CXTPRibbonBar* pRibbonBar,
                                                                         CXTPControl* pTarget, BOOL bAdd)
    : m_pRibbonBar(pRibbonBar), m_pTarget(pTarget) {
    // The id is what OnExecute later checks to choose between removing and adding.
    m_nId = bAdd ? XTP_ID_RIBBONCUSTOMIZE_QUICKACCESS_ADD : XTP_ID_RIBBONCUSTOMIZE_QUICKACCESS_REMOVE;
    m_dwFlags |= xtpFlagManualUpdate;
    // Keeps the target alive as long as the command; the destructor's InternalRelease balances it.
    m_pTarget->InternalAddRef();
    SetCaption(XTPResourceManager()->LoadString(bAdd ? XTP_IDS_RIBBON_QUICKACCESS_ADD
                                                     : XTP_IDS_RIBBON_QUICKACCESS_REMOVE));
    // A command the bar holds already is not added twice.
    if (bAdd && pRibbonBar->GetQuickAccessControls()->FindControl(pTarget->GetID()) != nullptr)
        SetEnabled(FALSE);
}

CXTPRibbonControlQuickAccessCommand::~CXTPRibbonControlQuickAccessCommand() {
    m_pTarget->InternalRelease();
}

// Remove acts only if this exact control object is in the bar. Add checks again by ID, so a second
// add never puts a duplicate in the bar, even though the constructor only disables the entry.
void CXTPRibbonControlQuickAccessCommand::OnExecute() {
    CXTPRibbonQuickAccessControls* access = m_pRibbonBar->GetQuickAccessControls();
    if (m_nId == XTP_ID_RIBBONCUSTOMIZE_QUICKACCESS_REMOVE) {
        if (access->IndexOf(m_pTarget) >= 0)
            access->Remove(m_pTarget);
    } else if (access->FindControl(m_pTarget->GetID()) == nullptr) {
        // The clone is appended at the end (-1). Its begin-group and hidden state are reset so it
        // sits in the bar's row with no separator.
        CXTPControl* copy = access->AddClone(m_pTarget, -1, TRUE);
        copy->SetBeginGroup(FALSE);
        copy->SetVisible(TRUE);
    }
    // Runs after either branch, even when nothing was removed or added.
    m_pRibbonBar->OnControlsChanged();
}

// Null, the system button and the tab control get an empty popup, which ShowContextMenu then never
// tracks. Controls with an ID of zero or less get no Add entry.
CXTPPopupBar* CXTPRibbonBar::CreateContextMenu(CXTPControl* pControl) {
    CXTPPopupBar* menu = CXTPPopupBar::CreatePopupBar(m_pCommandBars);
    if (pControl == nullptr || pControl == m_pSystemButton || pControl == m_pControlTab)
        return menu;
    if (inQuickAccess(this, pControl))
        menu->GetControls()->Add(new CXTPRibbonControlQuickAccessCommand(this, pControl, FALSE),
                                 XTP_ID_RIBBONCUSTOMIZE_QUICKACCESS_REMOVE);
    else if (pControl->GetID() > 0)
        menu->GetControls()->Add(new CXTPRibbonControlQuickAccessCommand(this, pControl, TRUE),
                                 XTP_ID_RIBBONCUSTOMIZE_QUICKACCESS_ADD);
    return menu;
}

// The site is asked first; a nonzero reply means it handled the click. Otherwise the control's own
// OnRButtonUp decides, and TRUE stops the ribbon's menu.
BOOL CXTPRibbonBar::OfferRButtonUp(CXTPControl* pControl, CPoint point) {
    if (pControl == nullptr)
        return FALSE;
    if (pControl->NotifySite(kRightClick, WM_XTP_CONTROLCONTEXTMENU) != 0)
        return TRUE;
    return pControl->OnRButtonUp(point);
}

// The popup is tracked only if at least one entry is visible. It is released on every path once it
// has been created.
void CXTPRibbonBar::ShowContextMenu(CXTPControl* pControl, CPoint ptScreen) {
    if (m_pCommandBars == nullptr)
        return;
    CXTPPopupBar* menu = CreateContextMenu(pControl);
    if (menu == nullptr)
        return;
    bool any = false;
    for (CXTPControl* entry : *menu->GetControls())
        any = any || entry->IsVisible();
    if (any)
        m_pCommandBars->TrackPopupMenu(menu, TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y);
    menu->InternalRelease();
}

// Right clicks are ignored in customize mode. The hit test takes client coordinates, while the
// menu is placed with the screen copy made first.
void CXTPRibbonBar::OnRibbonRButtonUp(UINT nFlags, CPoint point) {
    if (m_pCommandBars == nullptr || m_pCommandBars->IsCustomizeMode())
        return;
    CPoint screen = point;
    ClientToScreen(&screen);
    const XTP_RIBBON_HITINFO hit = HitTestPoint(point);
    CXTPControl* control = hit.pControl;
    if (control == nullptr && hit.bTabRow)
        control = m_pControlTab;
    if (control == nullptr) {
        // Off the ribbon's own pieces: the bars' list, as on any bar.
        CXTPMenuBar::WindowProc(WM_RBUTTONUP, nFlags, MAKELPARAM(point.x, point.y));
        return;
    }
    // The tab control is never offered the click itself and goes straight to the menu.
    if (control != m_pControlTab && OfferRButtonUp(control, point))
        return;
    ShowContextMenu(control, screen);
}
