/*
 * Keeps an ordered list of owned tab items and, for each one, its position and its link back to
 * the manager. It tracks which tab is selected and which is highlighted, lays out the header
 * strip, the client area and each tab's rectangle, and asks for a redraw after each change. Item
 * methods forward to the manager while they are attached; detaching clears the link, so those
 * methods then do nothing. Every insert, remove or move renumbers the list before the layout runs,
 * because the layout reads each item's index.
 */
#include "xtp/TabManager.h"

#include <algorithm>

void CXTPTabManagerItem::SetCaption(LPCWSTR lpszCaption) {
    // A null caption is stored as an empty string, so an unchanged caption causes no relayout.
    const CString caption = lpszCaption ? lpszCaption : L"";
    if (caption == m_strCaption)
        return;
    m_strCaption = caption;
    if (m_pTabManager)
        m_pTabManager->OnItemsChanged();
}

void CXTPTabManagerItem::SetVisible(BOOL bVisible) {
    // Compares truth values rather than raw BOOLs, so changing from 1 to 2 is not counted as a
    // change.
    if (!bVisible == !m_bVisible)
        return;
    m_bVisible = bVisible;
    if (!m_pTabManager)
        return;
    // A hidden tab cannot stay selected: its nearest visible neighbour takes over.
    if (!bVisible && m_pTabManager->GetSelectedItem() == this) {
        CXTPTabManagerItem* next = nullptr;
        // Searches outward one step at a time, trying the next tab before the previous one at each
        // distance. From index 3 the order is 4, 2, 5, 1 and so on; GetItem returns null past
        // either end. If nothing qualifies, the selection is cleared.
        for (int i = 1; i < m_pTabManager->GetItemCount() && !next; ++i) {
            for (int index : {m_nIndex + i, m_nIndex - i}) {
                CXTPTabManagerItem* candidate = m_pTabManager->GetItem(index);
                if (candidate && m_pTabManager->IsSelectableItem(candidate)) {
                    next = candidate;
                    break;
                }
            }
        }
        m_pTabManager->SetSelectedItem(next);
    }
    m_pTabManager->OnItemsChanged();
}

BOOL CXTPTabManagerItem::IsSelected() const {
    return m_pTabManager && m_pTabManager->GetSelectedItem() == this;
}

void CXTPTabManagerItem::Select() {
    if (m_pTabManager)
        m_pTabManager->SetSelectedItem(this);
}

void CXTPTabManagerItem::Move(int nIndex) {
    if (m_pTabManager)
        m_pTabManager->MoveItem(this, nIndex);
}

void CXTPTabManagerItem::Remove() {
    if (m_pTabManager)
        m_pTabManager->DeleteItem(m_nIndex);
}

CXTPTabManager::CXTPTabManager() = default;
CXTPTabManager::~CXTPTabManager() = default;

CXTPTabManagerItem* CXTPTabManager::GetItem(int nIndex) const {
    // Any index outside the list gives null, so callers can probe neighbours without checking
    // bounds.
    if (nIndex < 0 || nIndex >= GetItemCount())
        return nullptr;
    return m_arrItems[static_cast<size_t>(nIndex)].get();
}

CXTPTabManagerItem* CXTPTabManager::FindItem(HWND hWnd) const {
    // Returns the first item with that window, in tab order.
    for (const auto& item : m_arrItems) {
        if (item->m_hWnd == hWnd)
            return item.get();
    }
    return nullptr;
}

// Restores the rule that each item's index equals its position and that it points back to this
// manager; call it after any change to the list.
void CXTPTabManager::Renumber() {
    for (size_t i = 0; i < m_arrItems.size(); ++i) {
        m_arrItems[i]->m_nIndex = static_cast<int>(i);
        m_arrItems[i]->m_pTabManager = this;
    }
}

CXTPTabManagerItem* CXTPTabManager::InsertItem(int nItem, LPCWSTR lpszCaption, HWND hWnd, HICON hIcon) {
    auto item = std::make_unique<CXTPTabManagerItem>();
    item->m_strCaption = lpszCaption ? lpszCaption : L"";
    item->m_hWnd = hWnd;
    item->m_hIcon = hIcon;
    return AttachItem(nItem, std::move(item));
}

CXTPTabManagerItem* CXTPTabManager::AttachItem(int nItem, std::unique_ptr<CXTPTabManagerItem> pItem) {
    // An out-of-range position is clamped: with 3 tabs, -5 inserts at the front and 99 appends at
    // index 3.
    nItem = std::clamp(nItem, 0, GetItemCount());
    CXTPTabManagerItem* item = pItem.get();
    m_arrItems.insert(m_arrItems.begin() + nItem, std::move(pItem));
    Renumber();
    OnItemsChanged();
    // The manager keeps ownership; the returned pointer lasts until the item is detached or
    // deleted.
    return item;
}

std::unique_ptr<CXTPTabManagerItem> CXTPTabManager::DetachItem(CXTPTabManagerItem* pItem) {
    auto it =
        std::find_if(m_arrItems.begin(), m_arrItems.end(), [&](const auto& p) { return p.get() == pItem; });
    // An item that is not in this manager yields null and changes nothing.
    if (it == m_arrItems.end())
        return nullptr;
    const int index = static_cast<int>(it - m_arrItems.begin());
    std::unique_ptr<CXTPTabManagerItem> taken = std::move(*it);
    m_arrItems.erase(it);
    // Both pointers are cleared so that neither still points at a removed item.
    if (m_pHighlighted == pItem)
        m_pHighlighted = nullptr;
    if (m_pSelected == pItem) {
        // The tab that slid into its place, else the one before it.
        m_pSelected = nullptr;
        CXTPTabManagerItem* next = nullptr;
        // Tries the tab that slid into the freed slot and those after it, then falls back to
        // earlier tabs.
        for (int i = index; i < GetItemCount() && !next; ++i)
            next = IsSelectableItem(GetItem(i)) ? GetItem(i) : nullptr;
        for (int i = index - 1; i >= 0 && !next; --i)
            next = IsSelectableItem(GetItem(i)) ? GetItem(i) : nullptr;
        // The indexes must be right before SetSelectedItem lays out, because the layout measures
        // by index.
        Renumber();
        if (next)
            SetSelectedItem(next);
    }
    Renumber();
    // Unlinking makes the item's own Select, Move and Remove do nothing while the caller holds it.
    taken->m_pTabManager = nullptr;
    taken->m_nIndex = -1;
    OnItemsChanged();
    return taken;
}

void CXTPTabManager::DeleteItem(int nItem) {
    if (CXTPTabManagerItem* item = GetItem(nItem))
        DetachItem(item);
}

void CXTPTabManager::DeleteAllItems() {
    // The pointers are cleared before the items are freed, so they never point at freed items.
    m_pSelected = m_pHighlighted = nullptr;
    m_arrItems.clear();
    OnItemsChanged();
}

void CXTPTabManager::MoveItem(CXTPTabManagerItem* pItem, int nIndex) {
    if (!pItem || pItem->m_pTabManager != this)
        return;
    // Clamped to the last index: with 4 tabs, 10 becomes 3.
    nIndex = std::clamp(nIndex, 0, GetItemCount() - 1);
    if (nIndex == pItem->m_nIndex)
        return;
    auto taken = std::move(m_arrItems[static_cast<size_t>(pItem->m_nIndex)]);
    // After the erase, the target index is read in the shorter list, so moving from 1 to 3 leaves
    // the item at position 3.
    m_arrItems.erase(m_arrItems.begin() + pItem->m_nIndex);
    m_arrItems.insert(m_arrItems.begin() + nIndex, std::move(taken));
    Renumber();
    OnItemsChanged();
}

int CXTPTabManager::GetCurSel() const {
    return m_pSelected ? m_pSelected->m_nIndex : -1;
}

void CXTPTabManager::SetCurSel(int nIndex) {
    SetSelectedItem(GetItem(nIndex));
}

void CXTPTabManager::SetSelectedItem(CXTPTabManagerItem* pItem) {
    // Null is accepted and clears the selection; an item owned by another manager is ignored.
    if (pItem && pItem->m_pTabManager != this)
        return;
    if (m_pSelected == pItem)
        return;
    m_pSelected = pItem;
    Reposition();
    RedrawControl();
}

void CXTPTabManager::SetPosition(XTPTabPosition position) {
    if (m_position == position)
        return;
    m_position = position;
    OnItemsChanged();
}

void CXTPTabManager::SetControlRect(const CRect& rc) {
    m_rcControl = rc;
    Reposition();
}

BOOL CXTPTabManager::IsCloseButtonShown(const CXTPTabManagerItem* pItem) const {
    // A tab must be closable and either all tabs show the button or it is the selected one.
    return pItem && pItem->m_bClosable && (m_bCloseOnAllTabs || (m_bCloseOnSelected && pItem == m_pSelected));
}

void CXTPTabManager::ShowCloseItemButton(BOOL bAll, BOOL bSelected) {
    m_bCloseOnAllTabs = bAll;
    m_bCloseOnSelected = bSelected;
    // Close rectangles depend on these flags, so the tabs are laid out again.
    OnItemsChanged();
}

void CXTPTabManager::Reposition() {
    CXTPTabPaintManager* paint = GetPaintManager();
    CRect area = m_rcControl;
    area.DeflateRect(paint->m_rcControlMargin);
    // The header is limited to the available height and never goes negative, so the client area
    // can shrink to nothing but is not inverted.
    const int header = std::min<int>(paint->GetHeaderHeight(), std::max(0, area.Height()));
    m_rcHeader = area;
    m_rcClient = area;
    if (m_position == xtpTabPositionBottom) {
        m_rcHeader.top = area.bottom - header;
        m_rcClient.bottom = m_rcHeader.top;
    } else {
        m_rcHeader.bottom = area.top + header;
        m_rcClient.top = m_rcHeader.bottom;
    }
    // Tabs one after the other from the left; a tab that does not fit is cut at the edge.
    // Measured on the screen's DC, as the strip's height is: a DC on the owner's window would
    // have its area presented again though nothing was drawn, at every idle update.
    CClientDC dc(nullptr);
    // Tabs start 2 pixels in and are separated by 1 pixel; the 2-pixel inset is on the edge away
    // from the client area.
    int x = m_rcHeader.left + 2;
    for (const auto& item : m_arrItems) {
        if (!item->m_bVisible) {
            item->m_rcItem.SetRectEmpty();
            item->m_rcClose.SetRectEmpty();
            continue;
        }
        const int width = paint->GetItemWidth(&dc, this, item->m_nIndex);
        const int top = m_position == xtpTabPositionBottom ? m_rcHeader.top : m_rcHeader.top + 2;
        const int bottom = m_position == xtpTabPositionBottom ? m_rcHeader.bottom - 2 : m_rcHeader.bottom;
        item->m_rcItem.SetRect(x, top, std::min<int>(x + width, m_rcHeader.right), bottom);
        // The close button sits at the far end, its margin in from the edge, centred across.
        item->m_rcClose.SetRectEmpty();
        if (IsCloseButtonShown(item.get())) {
            const int size = paint->m_nCloseButtonSize;
            const int right = item->m_rcItem.right - 3;
            const int centre = (item->m_rcItem.top + item->m_rcItem.bottom) / 2;
            // Example: with size 12 and a tab from y 2 to 26, the centre is 14, so the button
            // spans y 8 to 20 and ends 3 pixels from the tab's right edge.
            item->m_rcClose.SetRect(right - size, centre - size / 2, right, centre - size / 2 + size);
        }
        x += width + 1;
    }
}

CXTPTabManagerItem* CXTPTabManager::HitTest(CPoint point) const {
    // Points outside the header strip never hit a tab, even if a stale tab rectangle holds them.
    if (!m_rcHeader.PtInRect(point))
        return nullptr;
    for (const auto& item : m_arrItems) {
        if (item->m_bVisible && item->m_rcItem.PtInRect(point))
            return item.get();
    }
    return nullptr;
}

BOOL CXTPTabManager::OnBeforeItemClick(CXTPTabManagerItem*) {
    // By default every click goes ahead.
    return TRUE;
}

void CXTPTabManager::OnNavigateButtonClick(CXTPTabManagerItem*, UINT) {}

BOOL CXTPTabManager::DrawIcon(CDC* pDC, CPoint pt, CXTPTabManagerItem* pItem, BOOL bDraw,
                              CSize& szIcon) const {
    // Returns TRUE whenever an icon exists, even without drawing, so it can be used to ask whether
    // space is needed.
    if (!pItem || !pItem->m_hIcon)
        return FALSE;
    if (bDraw)
        ::DrawIconEx(pDC->GetSafeHdc(), pt.x, pt.y, pItem->m_hIcon, szIcon.cx, szIcon.cy, 0, nullptr,
                     DI_NORMAL);
    return TRUE;
}

void CXTPTabManager::OnItemsChanged() {
    // Layout comes before painting so that the painting uses current rectangles.
    Reposition();
    RedrawControl();
}

void CXTPTabManager::SetHighlightedItem(CXTPTabManagerItem* pItem) {
    if (m_pHighlighted == pItem)
        return;
    m_pHighlighted = pItem;
    // Highlighting changes no geometry, so it only redraws.
    RedrawControl();
}
