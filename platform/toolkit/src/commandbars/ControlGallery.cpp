#include "xtp/ControlGallery.h"

#include "xtp/CommandBar.h"
#include "xtp/PaintManager.h"
#include "xtp/PopupBar.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CXTPControlGalleryItem, CCmdTarget)
IMPLEMENT_DYNCREATE(CXTPControlGalleryItems, CCmdTarget)
IMPLEMENT_DYNCREATE(CXTPControlGallery, CXTPControl)

CSize CXTPControlGalleryItem::GetSize() {
    return m_pItems != nullptr ? m_pItems->GetItemSize() : CSize(CXTPDpi::ScaleX(80), CXTPDpi::ScaleY(24));
}

CRect CXTPControlGalleryItem::DrawFace(CDC* pDC, CRect rcItem, BOOL bSelected, BOOL bPressed,
                                       BOOL bChecked) const {
    const XTP_THEME_COLORS& c = CXTPPaintManager::Current()->GetColors();
    CRect face = rcItem;
    face.DeflateRect(1, 1);
    COLORREF ground = c.clrEditFace;
    if (m_bLabel)
        ground = c.clrPopupGutter;
    else if (bPressed)
        ground = c.clrPressedFace;
    else if (bSelected)
        ground = c.clrHotFace;
    else if (bChecked)
        ground = c.clrCheckedFace;
    pDC->FillSolidRect(&face, ground);
    return face;
}

void CXTPControlGalleryItem::Draw(CDC* pDC, CXTPControlGallery*, CRect rcItem, BOOL bEnabled, BOOL bSelected,
                                  BOOL bPressed, BOOL bChecked) {
    const XTP_THEME_COLORS& c = CXTPPaintManager::Current()->GetColors();
    const CRect face = DrawFace(pDC, rcItem, bSelected, bPressed, bChecked);
    if (bChecked && !m_bLabel)
        pDC->Draw3dRect(&face, c.clrCheckedBorder, c.clrCheckedBorder);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(bEnabled ? c.clrText : c.clrTextDisabled);
    CRect text = face;
    text.DeflateRect(CXTPDpi::ScaleX(4), 0);
    pDC->DrawText(m_strCaption, &text,
                  (m_bLabel ? DT_LEFT : DT_CENTER) | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS |
                      DT_NOPREFIX);
}

CXTPControlGalleryItems::CXTPControlGalleryItems() = default;

CXTPControlGalleryItems::~CXTPControlGalleryItems() {
    for (CXTPControlGalleryItem* item : m_arrItems)
        item->InternalRelease();
}

CXTPControlGalleryItem* CXTPControlGalleryItems::AddItem(int nId, LPCWSTR lpszCaption) {
    auto* item = new CXTPControlGalleryItem;
    item->SetCaption(lpszCaption);
    return AddItem(item, nId);
}

CXTPControlGalleryItem* CXTPControlGalleryItems::AddItem(CXTPControlGalleryItem* pItem, int nId) {
    return InsertItem(GetItemCount(), pItem, nId);
}

CXTPControlGalleryItem* CXTPControlGalleryItems::AddLabel(LPCWSTR lpszCaption) {
    CXTPControlGalleryItem* item = AddItem(-1, lpszCaption);
    item->m_bLabel = TRUE;
    return item;
}

CXTPControlGalleryItem* CXTPControlGalleryItems::InsertItem(int nIndex, CXTPControlGalleryItem* pItem,
                                                            int nId) {
    if (pItem == nullptr)
        return nullptr;
    if (nId != -1)
        pItem->m_nId = nId;
    pItem->m_pItems = this;
    nIndex = std::clamp(nIndex, 0, GetItemCount());
    m_arrItems.insert(m_arrItems.begin() + nIndex, pItem);
    changed();
    return pItem;
}

void CXTPControlGalleryItems::Remove(int nIndex) {
    if (nIndex < 0 || nIndex >= GetItemCount())
        return;
    m_arrItems[static_cast<size_t>(nIndex)]->InternalRelease();
    m_arrItems.erase(m_arrItems.begin() + nIndex);
    changed();
}

void CXTPControlGalleryItems::RemoveAll() {
    for (CXTPControlGalleryItem* item : m_arrItems)
        item->InternalRelease();
    m_arrItems.clear();
    changed();
}

CXTPControlGalleryItem* CXTPControlGalleryItems::GetItem(int nIndex) const {
    return nIndex >= 0 && nIndex < GetItemCount() ? m_arrItems[static_cast<size_t>(nIndex)] : nullptr;
}

void CXTPControlGalleryItems::AddGallery(CXTPControlGallery* pGallery) {
    m_galleries.push_back(pGallery);
}

void CXTPControlGalleryItems::RemoveGallery(CXTPControlGallery* pGallery) {
    m_galleries.erase(std::remove(m_galleries.begin(), m_galleries.end(), pGallery), m_galleries.end());
}

void CXTPControlGalleryItems::changed() {
    for (size_t i = 0; i < m_arrItems.size(); ++i)
        m_arrItems[i]->m_nIndex = static_cast<int>(i);
    for (CXTPControlGallery* gallery : m_galleries)
        gallery->OnItemsChanged();
}

CXTPControlGallery::CXTPControlGallery() {
    m_controlType = xtpControlGallery;
}

CXTPControlGallery::~CXTPControlGallery() {
    SetCommandBar(nullptr);
    SetItems(nullptr);
}

void CXTPControlGallery::SetCommandBar(CXTPCommandBar* pBar) {
    if (pBar == m_pCommandBar)
        return;
    OnSetPopup(FALSE);
    if (pBar != nullptr)
        pBar->InternalAddRef();
    if (m_pCommandBar != nullptr)
        m_pCommandBar->InternalRelease();
    m_pCommandBar = pBar;
    if (pBar != nullptr && pBar->GetCommandBars() == nullptr)
        pBar->SetCommandBars(GetCommandBars());
    DelayLayoutParent(); // the drop-down button comes or goes
}

BOOL CXTPControlGallery::GetPopuped() const {
    const auto* bar = dynamic_cast<const CXTPPopupBar*>(m_pCommandBar);
    return bar != nullptr && bar->IsOpen();
}

// The drop-down opens over the gallery, the way a person reads it as the gallery grown larger.
BOOL CXTPControlGallery::OnSetPopup(BOOL bPopup) {
    auto* bar = dynamic_cast<CXTPPopupBar*>(m_pCommandBar);
    if (bar == nullptr || (bPopup != FALSE) == (GetPopuped() != FALSE))
        return FALSE;
    if (!bPopup) {
        bar->Close();
        RedrawParent();
        return TRUE;
    }
    if (m_pParent == nullptr || m_pParent->GetSafeHwnd() == nullptr)
        return FALSE;
    if (bar->GetCommandBars() == nullptr)
        bar->SetCommandBars(GetCommandBars());
    CRect rc = m_rcControl;
    m_pParent->ClientToScreen(&rc);
    const BOOL opened = bar->Popup(rc.left, rc.top, nullptr);
    RedrawParent();
    return opened;
}

CRect CXTPControlGallery::GetBorders() const {
    const int button = m_pCommandBar != nullptr && !m_bDropDownGallery
                           ? CXTPPaintManager::Current()->GetSplitDropDownWidth()
                           : 0;
    return CRect(2, 2, 2 + button, 2);
}

CRect CXTPControlGallery::GetDropDownRect() const {
    if (m_pCommandBar == nullptr || m_bDropDownGallery)
        return CRect(0, 0, 0, 0);
    const CRect borders = GetBorders();
    return CRect(m_rcControl.right - borders.right + 1, m_rcControl.top + 1, m_rcControl.right - 1,
                 m_rcControl.bottom - 1);
}

void CXTPControlGallery::SetControlSize(int nColumns, int nRows, CSize szItem) {
    if (m_pItems != nullptr)
        m_pItems->SetItemSize(szItem);
    const CRect borders = GetBorders();
    m_szControl = CSize(std::max(0, nColumns) * szItem.cx + borders.left + borders.right,
                        std::max(0, nRows) * szItem.cy + borders.top + borders.bottom);
}

void CXTPControlGallery::SetItems(CXTPControlGalleryItems* pItems) {
    if (pItems == m_pItems)
        return;
    if (m_pItems != nullptr) {
        m_pItems->RemoveGallery(this);
        m_pItems->InternalRelease();
    }
    m_pItems = pItems;
    if (m_pItems != nullptr) {
        m_pItems->InternalAddRef();
        m_pItems->AddGallery(this);
    }
    OnItemsChanged();
}

int CXTPControlGallery::GetItemCount() const {
    return m_pItems != nullptr ? m_pItems->GetItemCount() : 0;
}

CXTPControlGalleryItem* CXTPControlGallery::GetItem(int nIndex) const {
    return m_pItems != nullptr ? m_pItems->GetItem(nIndex) : nullptr;
}

void CXTPControlGallery::SetSelectedItem(int nSelected) {
    m_nSelected = nSelected >= 0 && nSelected < GetItemCount() ? nSelected : -1;
    RedrawParent();
}

void CXTPControlGallery::SetCheckedItem(int nId) {
    m_nChecked = nId;
    RedrawParent();
}

void CXTPControlGallery::OnItemsChanged() {
    if (m_nSelected >= GetItemCount())
        m_nSelected = -1;
    m_nHot = -1;
    DelayLayoutParent();
}

CRect CXTPControlGallery::GetItemsRect() const {
    CRect rc = m_rcControl;
    const CRect borders = GetBorders();
    rc.DeflateRect(&borders);
    return rc;
}

void CXTPControlGallery::SetResizable(BOOL bResizeWidth, BOOL bResizeHeight) {
    m_bResizeWidth = bResizeWidth;
    m_bResizeHeight = bResizeHeight;
}

// Items flow left to right and wrap; a label takes a whole line.
CRect CXTPControlGallery::GetItemRect(int nIndex) const {
    const CRect area = GetItemsRect();
    int x = area.left;
    int y = area.top;
    int lineHeight = 0;
    for (int i = 0; i < GetItemCount(); ++i) {
        CXTPControlGalleryItem* item = GetItem(i);
        CSize size = item->GetSize();
        if (item->IsLabel())
            size.cx = area.Width();
        if (x > area.left && (x + size.cx > area.right || item->IsLabel())) {
            x = area.left;
            y += lineHeight;
            lineHeight = 0;
        }
        const CRect rc(x, y, x + size.cx, y + size.cy);
        if (i == nIndex)
            return rc;
        x += size.cx;
        lineHeight = std::max<int>(lineHeight, size.cy);
        if (item->IsLabel()) {
            x = area.left;
            y += lineHeight;
            lineHeight = 0;
        }
    }
    return CRect(0, 0, 0, 0);
}

int CXTPControlGallery::HitTestItem(CPoint point) const {
    for (int i = 0; i < GetItemCount(); ++i) {
        if (!GetItem(i)->IsLabel() && GetItemRect(i).PtInRect(point))
            return i;
    }
    return -1;
}

CSize CXTPControlGallery::GetSize(CDC*) {
    if (m_szControl.cx > 0 && m_szControl.cy > 0)
        return m_szControl;
    const CSize item = m_pItems != nullptr ? m_pItems->GetItemSize() : CSize(80, 24);
    const int count = std::max(1, GetItemCount());
    const int columns = std::min(count, 4);
    const int rows = (count + columns - 1) / columns;
    const CRect borders = GetBorders();
    int width = m_nWidth > 0 ? m_nWidth : columns * item.cx + borders.left + borders.right;
    if (m_pParent != nullptr && m_pParent->IsPopupBar() && m_pParent->GetWidth() > 0)
        width = std::min(width, m_pParent->GetWidth());
    return CSize(width, rows * item.cy + borders.top + borders.bottom);
}

void CXTPControlGallery::Draw(CDC* pDC) {
    const XTP_THEME_COLORS& c = CXTPPaintManager::Current()->GetColors();
    pDC->FillSolidRect(&m_rcControl, c.clrEditFace);
    pDC->Draw3dRect(&m_rcControl, c.clrEditBorder, c.clrEditBorder);
    // Items past the control's height are cut at its border, not drawn over its neighbours.
    const int saved = pDC->SaveDC();
    const CRect items = GetItemsRect();
    pDC->IntersectClipRect(&items);
    for (int i = 0; i < GetItemCount(); ++i) {
        CXTPControlGalleryItem* item = GetItem(i);
        item->Draw(pDC, this, GetItemRect(i), m_bEnabled, i == m_nHot, FALSE,
                   item->GetID() == m_nChecked && m_nChecked != 0);
    }
    pDC->RestoreDC(saved);
    const CRect button = GetDropDownRect();
    if (button.IsRectEmpty())
        return;
    const BOOL open = GetPopuped();
    pDC->FillSolidRect(&button, open ? c.clrPressedFace : c.clrBarFace);
    pDC->FillSolidRect(button.left, button.top, 1, button.Height(), c.clrEditBorder);
    CXTPPaintManager::Current()->DrawArrow(pDC, button, TRUE, m_bEnabled ? c.clrText : c.clrTextDisabled);
}

void CXTPControlGallery::OnClick(BOOL bKeyboard, CPoint pt) {
    if (!bKeyboard && GetDropDownRect().PtInRect(pt)) {
        OnSetPopup(!GetPopuped());
        return;
    }
    const int hit = bKeyboard ? m_nHot : HitTestItem(pt);
    if (hit < 0 || !m_bEnabled)
        return;
    m_nSelected = hit;
    RedrawParent();
    OnExecute();
}

void CXTPControlGallery::OnMouseMove(CPoint point) {
    const int hit = HitTestItem(point);
    if (hit != m_nHot) {
        m_nHot = hit;
        RedrawParent();
    }
}

BOOL CXTPControlGallery::OnHookKeyDown(UINT nChar, LPARAM) {
    const int count = GetItemCount();
    if (count == 0)
        return FALSE;
    if (nChar == VK_RIGHT || nChar == VK_LEFT) {
        int next = m_nHot;
        for (int step = 0; step < count; ++step) {
            next = (next + (nChar == VK_RIGHT ? 1 : count - 1)) % count;
            if (!GetItem(next)->IsLabel())
                break;
        }
        m_nHot = next;
        RedrawParent();
        return TRUE;
    }
    return FALSE;
}

BOOL CXTPControlGallery::OnSetSelected(int bSelected) {
    if (!bSelected)
        m_nHot = -1;
    return CXTPControl::OnSetSelected(bSelected);
}

// The drop-down is not taken: its gallery is usually a copy of this one, and a copy holding the
// bar that holds it would never be freed.
void CXTPControlGallery::Copy(CXTPControl* pControl, BOOL bRecursive) {
    CXTPControl::Copy(pControl, bRecursive);
    if (auto* other = dynamic_cast<CXTPControlGallery*>(pControl)) {
        SetItems(other->m_pItems);
        m_szControl = other->m_szControl;
        m_nChecked = other->m_nChecked;
    }
}
