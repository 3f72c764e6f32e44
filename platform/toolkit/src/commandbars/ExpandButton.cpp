// What a docked bar does when its row is shorter than its controls: the controls past the end
// are hidden, and a small button at the end of the bar opens a popup with copies of them, so
// that every command of the bar stays one click away.
#include "xtp/CommandBar.h"
#include "xtp/CommandBars.h"
#include "xtp/PaintManager.h"
#include "xtp/PopupBar.h"

#include <algorithm>

namespace {

// The bar's margin at its far end, as the tool bar sizes itself around its controls.
constexpr int kEndMargin = 4;

int expandButtonLength() {
    return CXTPDpi::ScaleX(14);
}

} // namespace

void CXTPCommandBar::ShowExpandButton(BOOL bShow) {
    if ((bShow != FALSE) == (m_bShowExpandButton != FALSE))
        return;
    m_bShowExpandButton = bShow;
    DelayLayout();
}

void CXTPCommandBar::hideWhatDoesNotFit(BOOL bHorizontal, int nThickness) {
    m_rcExpandButton.SetRectEmpty();
    if (m_nFitLength <= 0 || IsPopupBar())
        return;
    const auto end = [bHorizontal](const CXTPControl* c) {
        return bHorizontal ? c->m_rcControl.right : c->m_rcControl.bottom;
    };
    const int limit = m_nFitLength - kEndMargin;
    int last = 0;
    for (CXTPControl* c : *m_pControls)
        if (c->IsVisible())
            last = std::max(last, end(c));
    if (last <= limit)
        return;
    const int button = m_bShowExpandButton ? expandButtonLength() : 0;
    const int room = limit - button;
    // The controls keep their order: from the first that runs past the room on, none shows.
    bool cut = false;
    for (CXTPControl* c : *m_pControls) {
        if (!c->IsVisible())
            continue;
        cut = cut || end(c) > room;
        if (!cut)
            continue;
        c->SetHideFlag(xtpHideWrap, TRUE);
        c->m_rcControl.SetRectEmpty();
        m_bHidForRoom = TRUE;
    }
    if (button == 0)
        return;
    m_rcExpandButton =
        bHorizontal ? CRect(room, 2, limit, 2 + nThickness) : CRect(2, room, 2 + nThickness, limit);
}

void CXTPCommandBar::setExpandHot(BOOL bHot) {
    if ((bHot != FALSE) == (m_bExpandHot != FALSE))
        return;
    m_bExpandHot = bHot;
    if (m_hWnd != nullptr && !m_rcExpandButton.IsRectEmpty())
        InvalidateRect(&m_rcExpandButton, FALSE);
}

CXTPPopupBar* CXTPCommandBar::GetExpandPopup() const {
    return m_pExpandButton != nullptr ? dynamic_cast<CXTPPopupBar*>(m_pExpandButton->GetCommandBar())
                                      : nullptr;
}

BOOL CXTPCommandBar::OpenExpandPopup(BOOL bKeyboard) {
    if (m_rcExpandButton.IsRectEmpty() || m_hWnd == nullptr)
        return FALSE;
    if (m_pExpandButton == nullptr) {
        m_pExpandButton = CXTPControlPopup::CreateControlPopup(xtpControlButtonPopup);
        m_pExpandButton->m_pParent = this;
        CXTPPopupBar* made = CXTPPopupBar::CreatePopupBar(m_pCommandBars);
        m_pExpandButton->SetCommandBar(made);
        made->InternalRelease();
    }
    CXTPPopupBar* popup = GetExpandPopup();
    if (popup->IsOpen())
        popup->Close();
    popup->GetControls()->RemoveAll();
    for (CXTPControl* c : *m_pControls) {
        if (c->GetHideFlags() != DWORD(xtpHideWrap))
            continue; // shown, or hidden for a reason of its own
        CXTPControl* copy = popup->GetControls()->AddClone(c, -1, TRUE);
        copy->SetHideFlag(xtpHideWrap, FALSE);
        copy->SetBeginGroup(popup->GetControlCount() > 1 && c->GetBeginGroup());
    }
    if (popup->GetControlCount() == 0)
        return FALSE;
    SetPopuped(-1);
    m_pExpandButton->m_rcControl = m_rcExpandButton;
    m_pExpandButton->m_bPopup = TRUE;
    InvalidateRect(&m_rcExpandButton, FALSE);
    if (!popup->Popup(m_pExpandButton, bKeyboard)) {
        m_pExpandButton->m_bPopup = FALSE;
        return FALSE;
    }
    return TRUE;
}
