/*
 * Implements a gallery, a grid of selectable items that can scroll and can open a drop-down bar. A
 * CXTPControlGalleryItems list holds ref-counted items and the galleries that show it; each insert
 * or remove renumbers the items and calls every registered gallery's OnItemsChanged.
 * CXTPControlGallery lays items out in flowItem and scrolls vertically with a scroll bar it draws
 * itself when the content outgrows the size set for it. It can hold a popup command bar shown
 * behind a drop-down button. m_nHot is the highlighted item, m_nSelected the last one executed,
 * and m_nChecked an item id.
 */
#include "xtp/ControlGallery.h"

#include "xtp/CommandBar.h"
#include "xtp/PaintManager.h"
#include "xtp/PopupBar.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CXTPControlGalleryItem, CCmdTarget)
IMPLEMENT_DYNCREATE(CXTPControlGalleryItems, CCmdTarget)
IMPLEMENT_DYNCREATE(CXTPControlGallery, CXTPControl)

CSize CXTPControlGalleryItem::GetSize() {
    // The size comes from the owning list, so every item in one list shares it; an item in no list
    // falls back to 80x24 scaled.
    return m_pItems != nullptr ? m_pItems->GetItemSize() : CSize(CXTPDpi::ScaleX(80), CXTPDpi::ScaleY(24));
}

CRect CXTPControlGalleryItem::DrawFace(CDC* pDC, CRect rcItem, BOOL bSelected, BOOL bPressed,
                                       BOOL bChecked) const {
    const XTP_THEME_COLORS& c = CXTPPaintManager::Current()->GetColors();
    CRect face = rcItem;
    face.DeflateRect(1, 1);
    // The face colour is chosen in order: label, then pressed, then selected, then checked, else
    // the edit face. The returned face is the item rect shrunk by 1 px.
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
    // Labels sit left-aligned on the gutter colour with no checked border; other items are
    // centred.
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
    // The list drops its reference on each item it holds.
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
    // Labels are added with id -1, which InsertItem treats as leaving m_nId untouched. HitTestItem
    // and nextItem skip labels.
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
    // The index is clamped, so -5 inserts at the front and 99 in a three-item list appends.
    nIndex = std::clamp(nIndex, 0, GetItemCount());
    m_arrItems.insert(m_arrItems.begin() + nIndex, pItem);
    changed();
    return pItem;
}

void CXTPControlGalleryItems::Remove(int nIndex) {
    if (nIndex < 0 || nIndex >= GetItemCount())
        return;
    // The list's reference is released before the pointer leaves the vector.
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
    // Erase-remove drops every occurrence of the gallery.
    m_galleries.erase(std::remove(m_galleries.begin(), m_galleries.end(), pGallery), m_galleries.end());
}

void CXTPControlGalleryItems::changed() {
    // m_nIndex is reset to each item's position, then every gallery is told, which resets its hot
    // item and scroll position.
    for (size_t i = 0; i < m_arrItems.size(); ++i)
        m_arrItems[i]->m_nIndex = static_cast<int>(i);
    for (CXTPControlGallery* gallery : m_galleries)
        gallery->OnItemsChanged();
}

CXTPControlGallery::CXTPControlGallery() {
    m_controlType = xtpControlGallery;
}

CXTPControlGallery::~CXTPControlGallery() {
    // Releases the drop-down bar and the item list. The list also unregisters this gallery, so it
    // never calls it after destruction.
    SetCommandBar(nullptr);
    SetItems(nullptr);
}

void CXTPControlGallery::SetCommandBar(CXTPCommandBar* pBar) {
    if (pBar == m_pCommandBar)
        return;
    // Any open drop-down is closed before the swap. The new bar's reference is taken before the
    // old one is dropped, and a bar without a CommandBars object gets this gallery's.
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
    // Returns FALSE without a popup bar, or when the bar is already in the requested state.
    // Opening also needs the parent's window.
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

CRect CXTPControlGallery::plainBorders() const {
    // There are 2 px on each side, plus the split drop-down width on the right when a drop-down
    // bar exists and this gallery is not itself a drop-down. GetBorders adds the scroll bar on top
    // of this.
    const int button = m_pCommandBar != nullptr && !m_bDropDownGallery
                           ? CXTPPaintManager::Current()->GetSplitDropDownWidth()
                           : 0;
    return CRect(2, 2, 2 + button, 2);
}

CRect CXTPControlGallery::GetBorders() const {
    CRect borders = plainBorders();
    if (HasScrollBar())
        borders.right += ::GetSystemMetrics(SM_CXVSCROLL);
    return borders;
}

// The bar is added beside the grid a size was set for, so the grid keeps its columns; a gallery
// with a drop-down button leaves its overflow to the drop-down.
BOOL CXTPControlGallery::HasScrollBar() const {
    // For example, 4 columns and 2 rows of 50x24 items give 204x52. Nine such items fill 3 rows
    // (72 high) in the 200 inner width, which is more than the 48 available, so a scroll bar
    // appears.
    if ((m_pCommandBar != nullptr && !m_bDropDownGallery) || m_szControl.cx <= 0 || m_szControl.cy <= 0)
        return FALSE;
    const CRect plain = plainBorders();
    return contentHeight(m_szControl.cx - plain.left - plain.right) >
           m_szControl.cy - plain.top - plain.bottom;
}

CRect CXTPControlGallery::GetScrollBarRect() const {
    if (!HasScrollBar())
        return CRect(0, 0, 0, 0);
    const int width = ::GetSystemMetrics(SM_CXVSCROLL);
    // The bar lies against the right side, inside the 1 px frame.
    return CRect(m_rcControl.right - 1 - width, m_rcControl.top + 1, m_rcControl.right - 1,
                 m_rcControl.bottom - 1);
}

CRect CXTPControlGallery::GetScrollThumbRect() const {
    const CRect bar = GetScrollBarRect();
    if (bar.IsRectEmpty())
        return bar;
    // The arrow buttons are square, as tall as the bar is wide; the track lies between them.
    const int arrow = bar.Width();
    const CRect track(bar.left, bar.top + arrow, bar.right, bar.bottom - arrow);
    const int shown = GetItemsRect().Height();
    const int content = shown + GetScrollLimit();
    if (track.Height() <= 0 || content <= 0)
        return CRect(0, 0, 0, 0);
    // Thumb length is track times shown over content, at least half an arrow and at most the
    // track. A track of 100 showing 48 of 72 gives 66; with limit 24 and position 12, the top sits
    // (100-66)*12/24 = 17 into the track. 64-bit products keep the multiplication from
    // overflowing.
    const int length = std::min<int>(
        track.Height(),
        std::max(arrow / 2, static_cast<int>(static_cast<long long>(track.Height()) * shown / content)));
    const int limit = GetScrollLimit();
    const int top =
        track.top +
        (limit > 0 ? static_cast<int>(static_cast<long long>(track.Height() - length) * m_nScrollPos / limit)
                   : 0);
    return CRect(track.left, top, track.right, top + length);
}

int CXTPControlGallery::GetScrollLimit() const {
    const CRect items = GetItemsRect();
    if (items.IsRectEmpty())
        return 0;
    // The limit is the content height at the current width minus the visible height, never
    // negative, and 0 when there is no items rect.
    return std::max(0, contentHeight(items.Width()) - items.Height());
}

void CXTPControlGallery::SetScrollPos(int nPos) {
    // The position is clamped to [0, limit]; an unchanged position causes no redraw.
    nPos = std::clamp(nPos, 0, GetScrollLimit());
    if (nPos == m_nScrollPos)
        return;
    m_nScrollPos = nPos;
    RedrawParent();
}

void CXTPControlGallery::EnsureVisible(int nIndex) {
    const CRect items = GetItemsRect();
    const CRect rc = GetItemRect(nIndex);
    if (rc.IsRectEmpty() || items.IsRectEmpty())
        return;
    // An item above the view scrolls up until its top meets the view's top. An item below scrolls
    // down by its overhang, but never past putting its top at the view's top, so an item taller
    // than the view shows its top.
    if (rc.top < items.top)
        SetScrollPos(m_nScrollPos - (items.top - rc.top));
    else if (rc.bottom > items.bottom)
        SetScrollPos(m_nScrollPos + std::min<int>(rc.bottom - items.bottom, rc.top - items.top));
}

int CXTPControlGallery::rowStep() const {
    const int row = m_pItems != nullptr ? m_pItems->GetItemSize().cy : 0;
    // One scroll step is one item row, falling back to 24 scaled.
    return row > 0 ? row : CXTPDpi::ScaleY(24);
}

void CXTPControlGallery::DragThumb(CPoint point) {
    const CRect bar = GetScrollBarRect();
    const CRect thumb = GetScrollThumbRect();
    // room is the track length minus the thumb length. A negative m_nThumbGrab means no drag is in
    // progress.
    const int room = bar.Height() - 2 * bar.Width() - thumb.Height();
    if (m_nThumbGrab < 0 || room <= 0)
        return;
    // The thumb's top is the pointer minus the grab offset, measured from the track top. It maps
    // linearly onto the scroll range, 0 to 0 and room to the limit.
    const int top = point.y - m_nThumbGrab - (bar.top + bar.Width());
    SetScrollPos(
        static_cast<int>(static_cast<long long>(std::clamp(top, 0, room)) * GetScrollLimit() / room));
}

BOOL CXTPControlGallery::OnMouseWheel(short zDelta) {
    if (GetScrollLimit() == 0)
        return FALSE;
    // One row moves per wheel notch, up for a positive delta. A delta under one notch still moves
    // one row its way; -240 moves down two rows.
    const int notches = zDelta / WHEEL_DELTA;
    SetScrollPos(m_nScrollPos - (notches != 0 ? notches : (zDelta < 0 ? -1 : 1)) * rowStep());
    return TRUE;
}

void CXTPControlGallery::scrollBarClick(CPoint pt) {
    const CRect bar = GetScrollBarRect();
    const CRect thumb = GetScrollThumbRect();
    // A page is the view height less one row, but at least one row. The arrows step one row and
    // the track beside the thumb pages; the thumb itself is handled in OnClick.
    const int page = std::max(rowStep(), GetItemsRect().Height() - rowStep());
    if (pt.y < bar.top + bar.Width())
        SetScrollPos(m_nScrollPos - rowStep());
    else if (pt.y >= bar.bottom - bar.Width())
        SetScrollPos(m_nScrollPos + rowStep());
    else if (pt.y < thumb.top)
        SetScrollPos(m_nScrollPos - page);
    else if (pt.y >= thumb.bottom)
        SetScrollPos(m_nScrollPos + page);
}

CRect CXTPControlGallery::GetDropDownRect() const {
    // The button exists only with a drop-down bar on a gallery that is not itself a drop-down. It
    // fills the extra right border inside the frame.
    if (m_pCommandBar == nullptr || m_bDropDownGallery)
        return CRect(0, 0, 0, 0);
    const CRect borders = plainBorders();
    return CRect(m_rcControl.right - borders.right + 1, m_rcControl.top + 1, m_rcControl.right - 1,
                 m_rcControl.bottom - 1);
}

void CXTPControlGallery::SetControlSize(int nColumns, int nRows, CSize szItem) {
    if (m_pItems != nullptr)
        m_pItems->SetItemSize(szItem);
    const CRect borders = plainBorders(); // a scroll bar comes beside the grid
    // Setting the size also sets the list's item size, which every gallery sharing that list uses.
    // For example, 4 columns and 2 rows of 50x24 with no drop-down give 204x52.
    m_szControl = CSize(std::max(0, nColumns) * szItem.cx + borders.left + borders.right,
                        std::max(0, nRows) * szItem.cy + borders.top + borders.bottom);
}

void CXTPControlGallery::SetItems(CXTPControlGalleryItems* pItems) {
    if (pItems == m_pItems)
        return;
    // The gallery unregisters from the old list before releasing it, and registers with the new
    // list after taking a reference. OnItemsChanged runs even when the list is set to null.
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
    // Any index outside the list becomes -1.
    m_nSelected = nSelected >= 0 && nSelected < GetItemCount() ? nSelected : -1;
    RedrawParent();
}

void CXTPControlGallery::SetCheckedItem(int nId) {
    // This is an item id, not an index; Draw treats 0 as nothing checked.
    m_nChecked = nId;
    RedrawParent();
}

void CXTPControlGallery::OnItemsChanged() {
    // The selection survives if it is still in range, while the hot item and scroll position
    // always reset.
    if (m_nSelected >= GetItemCount())
        m_nSelected = -1;
    m_nHot = -1;
    m_nScrollPos = 0;
    DelayLayoutParent();
}

CRect CXTPControlGallery::GetItemsRect() const {
    CRect rc = m_rcControl;
    const CRect borders = GetBorders();
    // This is the control rect minus the borders, scroll bar included.
    rc.DeflateRect(&borders);
    return rc;
}

void CXTPControlGallery::SetResizable(BOOL bResizeWidth, BOOL bResizeHeight) {
    m_bResizeWidth = bResizeWidth;
    m_bResizeHeight = bResizeHeight;
}

// Items flow left to right and wrap; a label takes a whole line. The flow stops at nIndex; the
// bottom reached is given when asked for.
CRect CXTPControlGallery::flowItem(const CRect& area, int nIndex, int* pBottom) const {
    // With area width 120 and items 50 wide, items 0 and 1 sit at x 0 and 50. Item 2 would end at
    // 150, so it wraps to the next line. An item wider than the area still gets a line of its own,
    // and a label forces a new line after it too. An nIndex not found, or -1, returns an empty
    // rect.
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
        if (pBottom != nullptr)
            *pBottom = std::max<int>(*pBottom, rc.bottom);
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

int CXTPControlGallery::contentHeight(int nWidth) const {
    if (nWidth <= 0)
        return 0;
    int bottom = 0;
    // Only the width matters: the area has zero height, and the bottom is measured from 0.
    flowItem(CRect(0, 0, nWidth, 0), -1, &bottom);
    return bottom;
}

CRect CXTPControlGallery::GetItemRect(int nIndex) const {
    CRect area = GetItemsRect();
    // Rects are shifted up by the scroll position, so items outside the view get rects outside it
    // too.
    area.OffsetRect(0, -m_nScrollPos);
    return flowItem(area, nIndex, nullptr);
}

int CXTPControlGallery::HitTestItem(CPoint point) const {
    if (!GetItemsRect().PtInRect(point))
        return -1; // items scrolled out of view are under the borders, not at the pointer
    for (int i = 0; i < GetItemCount(); ++i) {
        if (!GetItem(i)->IsLabel() && GetItemRect(i).PtInRect(point))
            return i;
    }
    return -1;
}

CSize CXTPControlGallery::GetSize(CDC*) {
    // With a size set, the width grows by the scroll bar only when one is needed.
    if (m_szControl.cx > 0 && m_szControl.cy > 0)
        return HasScrollBar() ? CSize(m_szControl.cx + ::GetSystemMetrics(SM_CXVSCROLL), m_szControl.cy)
                              : m_szControl;
    // Otherwise up to 4 columns are used, with enough rows to hold every item: 6 items give 4
    // columns and 2 rows, and an empty list counts as one item. Inside a popup bar, the width is
    // capped at the bar's width.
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
        // Items are never drawn pressed; checked means the item's id equals a nonzero m_nChecked.
        item->Draw(pDC, this, GetItemRect(i), m_bEnabled, i == m_nHot, FALSE,
                   item->GetID() == m_nChecked && m_nChecked != 0);
    }
    pDC->RestoreDC(saved);
    if (const CRect bar = GetScrollBarRect(); !bar.IsRectEmpty()) {
        const COLORREF arrow = m_bEnabled ? c.clrText : c.clrTextDisabled;
        pDC->FillSolidRect(&bar, c.clrBarFace);
        pDC->FillSolidRect(bar.left, bar.top, 1, bar.Height(), c.clrEditBorder);
        const CRect up(bar.left, bar.top, bar.right, bar.top + bar.Width());
        const CRect down(bar.left, bar.bottom - bar.Width(), bar.right, bar.bottom);
        const CPoint u = up.CenterPoint();
        const int size = CXTPDpi::ScaleX(3);
        // The up arrow is drawn by hand as rows 2 px wider each step; the down arrow uses
        // DrawArrow.
        for (int i = 0; i <= size; ++i)
            pDC->FillSolidRect(u.x - i, u.y - size / 2 + i, 2 * i + 1, 1, arrow);
        CXTPPaintManager::Current()->DrawArrow(pDC, down, TRUE, arrow);
        CRect thumb = GetScrollThumbRect();
        // The thumb is inset 3 px on the left and 2 px on the right.
        thumb.DeflateRect(CXTPDpi::ScaleX(3), 0, CXTPDpi::ScaleX(2), 0);
        if (!thumb.IsRectEmpty()) {
            pDC->FillSolidRect(&thumb, c.clrHotFace);
            pDC->Draw3dRect(&thumb, c.clrEditBorder, c.clrEditBorder);
        }
    }
    const CRect button = GetDropDownRect();
    if (button.IsRectEmpty())
        return;
    const BOOL open = GetPopuped();
    // The button shows the pressed face while its popup is open.
    pDC->FillSolidRect(&button, open ? c.clrPressedFace : c.clrBarFace);
    pDC->FillSolidRect(button.left, button.top, 1, button.Height(), c.clrEditBorder);
    CXTPPaintManager::Current()->DrawArrow(pDC, button, TRUE, m_bEnabled ? c.clrText : c.clrTextDisabled);
}

void CXTPControlGallery::OnClick(BOOL bKeyboard, CPoint pt) {
    // A mouse click is tested in order against the drop-down button, the scroll bar, and then the
    // items.
    if (!bKeyboard && GetDropDownRect().PtInRect(pt)) {
        OnSetPopup(!GetPopuped());
        return;
    }
    if (!bKeyboard && GetScrollBarRect().PtInRect(pt)) {
        if (const CRect thumb = GetScrollThumbRect(); thumb.PtInRect(pt)) {
            // Pressing the thumb records the grab offset and captures the mouse on the parent
            // window, so DragThumb keeps following the pointer.
            m_nThumbGrab = pt.y - thumb.top;
            if (m_pParent != nullptr && m_pParent->GetSafeHwnd() != nullptr)
                ::SetCapture(m_pParent->GetSafeHwnd());
            return;
        }
        scrollBarClick(pt);
        return;
    }
    // Keys with no item under them open the drop-down, as they do a popup's.
    if (bKeyboard && m_nHot < 0 && openDropDownByKeyboard())
        return;
    // The keyboard acts on the hot item and the mouse on the item under the pointer; a hit becomes
    // the selection before OnExecute.
    const int hit = bKeyboard ? m_nHot : HitTestItem(pt);
    if (hit < 0 || !m_bEnabled)
        return;
    m_nSelected = hit;
    RedrawParent();
    OnExecute();
}

void CXTPControlGallery::OnMouseMove(CPoint point) {
    const int hit = HitTestItem(point);
    // A redraw happens only when the hot item changes.
    if (hit != m_nHot) {
        m_nHot = hit;
        RedrawParent();
    }
}

void CXTPControlGallery::SetHotItem(int nIndex) {
    m_nHot = nIndex >= 0 && nIndex < GetItemCount() ? nIndex : -1;
    // A valid hot item is scrolled into view.
    if (m_nHot >= 0)
        EnsureVisible(m_nHot);
    RedrawParent();
}

// The item a key moves to from nFrom: Left and Right step through the items (round), Up and Down
// go to the nearest item of the row above or below, Page Up and Page Down a view's height, Home
// and End the ends. Labels are passed over; -1 when the key moves nowhere.
int CXTPControlGallery::nextItem(int nFrom, UINT nChar) const {
    const int count = GetItemCount();
    auto choosable = [this](int i) { return !GetItem(i)->IsLabel(); };
    auto firstFrom = [&](int i, int step) {
        for (; i >= 0 && i < count; i += step)
            if (choosable(i))
                return i;
        return -1;
    };
    // With no current item, End, Up and Page Up start from the last choosable item, and other keys
    // start from the first.
    if (nFrom < 0 || nFrom >= count)
        return nChar == VK_END || nChar == VK_UP || nChar == VK_PRIOR ? firstFrom(count - 1, -1)
                                                                      : firstFrom(0, 1);
    switch (nChar) {
    case VK_HOME:
        return firstFrom(0, 1);
    case VK_END:
        return firstFrom(count - 1, -1);
    case VK_RIGHT:
    case VK_LEFT: {
        int next = nFrom;
        for (int step = 0; step < count; ++step) {
            // Adding count-1 instead of subtracting 1 keeps the modulo non-negative: with 5 items,
            // Left from 0 gives 4. If no other item can be chosen, the item stays where it is.
            next = (next + (nChar == VK_RIGHT ? 1 : count - 1)) % count;
            if (choosable(next))
                return next;
        }
        return nFrom;
    }
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        const BOOL down = nChar == VK_DOWN || nChar == VK_NEXT;
        const CRect from = GetItemRect(nFrom);
        // Up and Down aim just past half the item height, 13 for a 24-high item, so the target
        // lands in the next row. Page keys aim about one view height away.
        const int distance = nChar == VK_PRIOR || nChar == VK_NEXT
                                 ? std::max(from.Height(), GetItemsRect().Height() - from.Height() / 2)
                                 : from.Height() / 2 + 1;
        const int wantedY = down ? from.CenterPoint().y + distance : from.CenterPoint().y - distance;
        // The row nearest the wanted height on the side the key goes (of two as near, the one
        // nearer the item), then the item nearest across in that row.
        int best = -1;
        int bestRow = 0;
        int bestAway = 0;
        int bestAcross = 0;
        for (int i = 0; i < count; ++i) {
            if (!choosable(i) || i == nFrom)
                continue;
            const CRect rc = GetItemRect(i);
            // Only items wholly past the current item's edge, in the key's direction, are
            // candidates.
            if (down ? rc.top < from.bottom : rc.bottom > from.top)
                continue;
            const int row = std::abs(rc.CenterPoint().y - wantedY);
            const int away = std::abs(rc.CenterPoint().y - from.CenterPoint().y);
            const int across = std::abs(rc.CenterPoint().x - from.CenterPoint().x);
            if (best < 0 || row < bestRow || (row == bestRow && away < bestAway) ||
                (row == bestRow && away == bestAway && across < bestAcross)) {
                best = i;
                bestRow = row;
                bestAway = away;
                bestAcross = across;
            }
        }
        // With nothing on that side, the key keeps the current item.
        return best >= 0 ? best : nFrom;
    }
    default:
        return -1;
    }
}

BOOL CXTPControlGallery::openDropDownByKeyboard() {
    // This needs a drop-down button on an enabled gallery. It opens the popup if needed, then
    // selects the first gallery in that bar and makes its selected item, or else its first
    // choosable one, hot. It returns TRUE even when the bar holds no gallery.
    if (GetDropDownRect().IsRectEmpty() || !m_bEnabled)
        return FALSE;
    if (!GetPopuped() && !OnSetPopup(TRUE))
        return FALSE;
    CXTPCommandBar* bar = m_pCommandBar;
    for (int i = 0; bar != nullptr && i < bar->GetControlCount(); ++i) {
        if (auto* gallery = dynamic_cast<CXTPControlGallery*>(bar->GetControl(i))) {
            bar->SetSelected(i, TRUE);
            const int chosen = gallery->GetSelectedItem();
            gallery->SetHotItem(chosen >= 0 ? chosen : gallery->nextItem(-1, VK_HOME));
            break;
        }
    }
    return TRUE;
}

BOOL CXTPControlGallery::OnHookKeyDown(UINT nChar, LPARAM) {
    const BOOL dropDown = !GetDropDownRect().IsRectEmpty();
    // The high bit of GetKeyState is set while Alt is down. F4, Alt+Down, or Down with no hot item
    // opens the drop-down.
    const BOOL alt = (::GetKeyState(VK_MENU) & 0x8000) != 0;
    if (dropDown && (nChar == VK_F4 || (nChar == VK_DOWN && (alt || m_nHot < 0))))
        return openDropDownByKeyboard();
    if (nChar == VK_RETURN) {
        // Enter with no hot item is passed on.
        if (m_nHot < 0)
            return FALSE;
        OnClick(TRUE); // may close the bar that holds this gallery
        return TRUE;
    }
    if (GetItemCount() == 0)
        return FALSE;
    // A key nextItem does not handle returns -1, so it is passed on.
    const int next = nextItem(m_nHot, nChar);
    if (next < 0)
        return FALSE;
    SetHotItem(next);
    return TRUE;
}

BOOL CXTPControlGallery::OnSetSelected(int bSelected) {
    // Losing selection clears the hot item.
    if (!bSelected)
        m_nHot = -1;
    return CXTPControl::OnSetSelected(bSelected);
}

// The drop-down is not taken: its gallery is usually a copy of this one, and a copy holding the
// bar that holds it would never be freed.
void CXTPControlGallery::Copy(CXTPControl* pControl, BOOL bRecursive) {
    CXTPControl::Copy(pControl, bRecursive);
    if (auto* other = dynamic_cast<CXTPControlGallery*>(pControl)) {
        // The item list is shared through SetItems, not duplicated. Size and checked id are
        // copied; hot, selection and scroll are not.
        SetItems(other->m_pItems);
        m_szControl = other->m_szControl;
        m_nChecked = other->m_nChecked;
    }
}
