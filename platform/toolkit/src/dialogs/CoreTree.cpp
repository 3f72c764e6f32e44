/*
 * Keeps a tree of CXTPCoreTreeItem objects, owned through nested CXTPCoreTreeItems collections,
 * and mirrors it into a Win32 tree-view window through CXTPCoreTreeControl. Items hold their own
 * caption, icon, checkbox and expansion state, so the model works with no window at all; a change
 * reaches the window only when the item already has a row (m_hItem), and ShowAll rebuilds every
 * row from the model when the window is created or subclassed. Each row's item data points back at
 * its item, which is how hit tests, painting and input find items. In WindowProc, a press on a
 * label or icon followed by enough movement becomes a captured drag that can cross into other tree
 * controls through their OnDragOver, OnDragLeave and OnDrop. Checkbox clicks and the space key are
 * read back from the window and reported to the parent as XTP_TVN_CHECKCHANGED.
 */
#include "xtp/CoreTree.h"

#include "xtp/ImageManager.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Pixels the pointer must move from the press point, on either axis, before a press on an item
// becomes a drag; a move of exactly 4 does not start one.
constexpr int kDragDistance = 4;

} // namespace

// CXTPCoreTreeItem ------------------------------------------------------------------------------

CXTPCoreTreeItem::~CXTPCoreTreeItem() = default;

// The control is reached through the owning collection, so an item that is in no collection has
// none, and its setters then only update fields.
CXTPCoreTreeControl* CXTPCoreTreeItem::GetTreeControl() const {
    return m_pParentItems != nullptr ? m_pParentItems->GetTreeControl() : nullptr;
}

// A null caption is stored as an empty string; RefreshRow itself does nothing for an item that has
// no row yet.
void CXTPCoreTreeItem::SetCaption(LPCWSTR lpszCaption) {
    m_strCaption = lpszCaption != nullptr ? lpszCaption : L"";
    if (CXTPCoreTreeControl* tree = GetTreeControl())
        tree->RefreshRow(this);
}

// The id goes through ImageOf on refresh, so an id of zero or below shows no image.
void CXTPCoreTreeItem::SetIconId(int nIconId) {
    m_nIconId = nIconId;
    if (CXTPCoreTreeControl* tree = GetTreeControl())
        tree->RefreshRow(this);
}

// With the box hidden the row gets state image 0; the checked flag is kept and shows again once
// the box does.
void CXTPCoreTreeItem::ShowCheckbox(BOOL bShow) {
    m_bCheckbox = bShow;
    if (CXTPCoreTreeControl* tree = GetTreeControl())
        tree->RefreshRow(this);
}

void CXTPCoreTreeItem::SetChecked(BOOL bChecked) {
    m_bChecked = bChecked;
    if (CXTPCoreTreeControl* tree = GetTreeControl())
        tree->RefreshRow(this);
}

// While the item has a live row, the window's expanded bit is the answer, since the user may have
// toggled it there. Otherwise the stored flag is returned, which WM_DESTROY refreshes from the
// window and ShowItem applies when a row is made.
BOOL CXTPCoreTreeItem::IsExpanded() const {
    CXTPCoreTreeControl* tree = GetTreeControl();
    if (tree != nullptr && m_hItem != nullptr && tree->GetSafeHwnd() != nullptr)
        return (tree->GetItemState(m_hItem, TVIS_EXPANDED) & TVIS_EXPANDED) != 0 ? TRUE : FALSE;
    return m_bExpanded;
}

// The flag is stored first so that a row made later by ShowItem opens the same way; a live row is
// expanded or collapsed at once.
void CXTPCoreTreeItem::SetExpanded(BOOL bExpanded) {
    m_bExpanded = bExpanded;
    CXTPCoreTreeControl* tree = GetTreeControl();
    if (tree != nullptr && m_hItem != nullptr && tree->GetSafeHwnd() != nullptr)
        tree->Expand(m_hItem, bExpanded ? TVE_EXPAND : TVE_COLLAPSE);
}

// The collection is made on first request, bound to the same control and owned by this item;
// making it does not make HasChildren true until an item is added.
CXTPCoreTreeItems* CXTPCoreTreeItem::GetChildren() {
    if (!m_pChildren)
        m_pChildren = std::make_unique<CXTPCoreTreeItems>(GetTreeControl(), this);
    return m_pChildren.get();
}

BOOL CXTPCoreTreeItem::HasChildren() const {
    return m_pChildren && m_pChildren->GetCount() > 0;
}

CXTPCoreTreeItem* CXTPCoreTreeItem::GetFirstChildItem() const {
    return m_pChildren ? m_pChildren->GetFirstItem() : nullptr;
}

CXTPCoreTreeItem* CXTPCoreTreeItem::GetParentItem() const {
    return m_pParentItems != nullptr ? m_pParentItems->GetOwnerItem() : nullptr;
}

// For the last sibling, IndexOf + 1 is past the end, and GetAt's range check turns that into null.
CXTPCoreTreeItem* CXTPCoreTreeItem::GetNextSiblingItem() const {
    return m_pParentItems != nullptr ? m_pParentItems->GetAt(m_pParentItems->IndexOf(this) + 1) : nullptr;
}

CXTPCoreTreeItem* CXTPCoreTreeItem::GetPrevSiblingItem() const {
    if (m_pParentItems == nullptr)
        return nullptr;
    const int index = m_pParentItems->IndexOf(this);
    return index > 0 ? m_pParentItems->GetAt(index - 1) : nullptr;
}

// The walk starts at item's parent, so an item is never its own parent, and a null item gives
// FALSE. With A > B > C, A->IsParentOf(C) finds A two steps up; C->IsParentOf(A) runs out at the
// top and is FALSE.
BOOL CXTPCoreTreeItem::IsParentOf(const CXTPCoreTreeItem* item) const {
    for (const CXTPCoreTreeItem* up = item != nullptr ? item->GetParentItem() : nullptr; up != nullptr;
         up = up->GetParentItem())
        if (up == this)
            return TRUE;
    return FALSE;
}

// Ancestors' flags are set even without a window, so a later ShowItem opens them; with a live row
// the window's own EnsureVisible expands and scrolls.
void CXTPCoreTreeItem::EnsureVisible() {
    for (CXTPCoreTreeItem* up = GetParentItem(); up != nullptr; up = up->GetParentItem())
        up->m_bExpanded = TRUE;
    CXTPCoreTreeControl* tree = GetTreeControl();
    if (tree != nullptr && m_hItem != nullptr && tree->GetSafeHwnd() != nullptr)
        tree->EnsureVisible(m_hItem);
}

// Inside a collection, the collection detaches the item (dropping its rows) and deletes it; a free
// item deletes itself. In both cases the pointer is dead afterwards, and the item must have come
// from new.
void CXTPCoreTreeItem::Remove() {
    if (m_pParentItems != nullptr)
        m_pParentItems->RemoveItem(this);
    else
        delete this;
}

// CXTPCoreTreeItems -----------------------------------------------------------------------------

CXTPCoreTreeItems::~CXTPCoreTreeItems() = default;

// Out-of-range indexes, including the -1 that IndexOf gives for a missing item, yield null.
CXTPCoreTreeItem* CXTPCoreTreeItems::GetAt(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_arrItems[static_cast<size_t>(nIndex)].get() : nullptr;
}

// Linear search; a null or foreign item gives -1.
int CXTPCoreTreeItems::IndexOf(const CXTPCoreTreeItem* item) const {
    for (size_t i = 0; i < m_arrItems.size(); ++i)
        if (m_arrItems[i].get() == item)
            return static_cast<int>(i);
    return -1;
}

// A before that is null or not in this collection appends. Otherwise the new item takes before's
// index: in [A, B, C] with before = B, index 1 gives [A, X, B, C].
CXTPCoreTreeItem* CXTPCoreTreeItems::AddItem(CXTPCoreTreeItem* item, CXTPCoreTreeItem* before) {
    const int index = IndexOf(before);
    return InsertAt(index < 0 ? GetCount() : index, item);
}

// Refuses null, an item already in a collection, the owner itself, or any ancestor of the owner,
// so the tree cannot become a cycle; on refusal null is returned and the item is not taken over.
CXTPCoreTreeItem* CXTPCoreTreeItems::InsertAt(int nIndex, CXTPCoreTreeItem* item) {
    if (item == nullptr || item->m_pParentItems != nullptr || item == m_pOwner ||
        (m_pOwner != nullptr && item->IsParentOf(m_pOwner)))
        return nullptr;
    // Out-of-range indexes are clamped: -5 becomes 0, and 99 in a collection of 3 becomes 3, an
    // append.
    nIndex = std::clamp(nIndex, 0, GetCount());
    m_arrItems.insert(m_arrItems.begin() + nIndex, std::unique_ptr<CXTPCoreTreeItem>(item));
    item->m_pParentItems = this;
    // A subtree moved in from elsewhere is rebound to this control all the way down.
    if (item->m_pChildren)
        item->m_pChildren->SetTreeControl(m_pControl);
    // A row is made only when the window exists and the owner has a row, or the item is top level.
    // It is placed after the previous sibling's row, or first. Items under an owner without a row
    // get theirs when the owner is shown.
    if (m_pControl != nullptr && m_pControl->GetSafeHwnd() != nullptr &&
        (m_pOwner == nullptr || m_pOwner->m_hItem != nullptr)) {
        CXTPCoreTreeItem* previous = item->GetPrevSiblingItem();
        m_pControl->ShowItem(item, m_pOwner != nullptr ? m_pOwner->m_hItem : TVI_ROOT,
                             previous != nullptr ? previous->m_hItem : TVI_FIRST);
    }
    return item;
}

// The reverse of InsertAt: the item leaves the collection and the caller takes ownership of the
// returned pointer. Null means the item was not here.
CXTPCoreTreeItem* CXTPCoreTreeItems::DetachItem(CXTPCoreTreeItem* item) {
    const int index = IndexOf(item);
    if (index < 0)
        return nullptr;
    // Rows are forgotten before the erase so the drop mark, the press item and the window rows
    // never point at a detached subtree.
    if (m_pControl != nullptr)
        m_pControl->ForgetRows(item);
    // The item is moved out of its slot first so the erase does not delete it.
    std::unique_ptr<CXTPCoreTreeItem> owned = std::move(m_arrItems[static_cast<size_t>(index)]);
    m_arrItems.erase(m_arrItems.begin() + index);
    owned->m_pParentItems = nullptr;
    if (owned->m_pChildren)
        owned->m_pChildren->SetTreeControl(nullptr);
    return owned.release();
}

// Deleting the null that DetachItem gives for a foreign item does nothing.
void CXTPCoreTreeItems::RemoveItem(CXTPCoreTreeItem* item) {
    delete DetachItem(item);
}

// Removing from the back means each erase shifts no other element.
void CXTPCoreTreeItems::RemoveAll() {
    while (!m_arrItems.empty())
        RemoveItem(m_arrItems.back().get());
}

void CXTPCoreTreeItems::SetTreeControl(CXTPCoreTreeControl* control) {
    m_pControl = control;
    for (const auto& item : m_arrItems)
        if (item->m_pChildren)
            item->m_pChildren->SetTreeControl(control);
}

// CXTPCoreTreeControl ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CXTPCoreTreeControl, CTreeCtrl)

CXTPCoreTreeControl::CXTPCoreTreeControl() = default;

// The items are removed while the control is still whole, because DetachItem calls back into it
// through ForgetRows; the image list is the one ImageOf created.
CXTPCoreTreeControl::~CXTPCoreTreeControl() {
    m_items.RemoveAll();
    if (m_images != nullptr)
        ImageList_Destroy(m_images);
}

// Checkboxes and always-visible selection are forced on, then the existing model is shown.
BOOL CXTPCoreTreeControl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!CTreeCtrl::Create(dwStyle | TVS_CHECKBOXES | TVS_SHOWSELALWAYS, rect, pParentWnd, nID))
        return FALSE;
    ShowAll();
    return TRUE;
}

// For a control from a dialog template the same styles are added after subclassing, then the model
// is shown.
BOOL CXTPCoreTreeControl::SubclassDlgItem(UINT nID, CWnd* pParent) {
    if (!CTreeCtrl::SubclassDlgItem(nID, pParent))
        return FALSE;
    ModifyStyle(0, TVS_CHECKBOXES | TVS_SHOWSELALWAYS);
    ShowAll();
    return TRUE;
}

// This relies on every row's item data being its item pointer, as ShowItem sets it; a null handle
// gives null.
CXTPCoreTreeItem* CXTPCoreTreeControl::ItemOf(const CTreeCtrl& tree, HTREEITEM hItem) {
    return hItem != nullptr ? reinterpret_cast<CXTPCoreTreeItem*>(tree.GetItemData(hItem)) : nullptr;
}

// A full rebuild: every row goes, then each top-level item is shown recursively, in order.
void CXTPCoreTreeControl::ShowAll() {
    DeleteAllItems();
    for (const auto& item : m_items)
        ShowItem(item.get(), TVI_ROOT, TVI_LAST);
}

// Results are cached per icon id, failures included as I_IMAGENONE, so a missing icon is not
// looked up again until SetImageManager clears the cache. The 16×16 image list is made and given
// to the window only when the first icon is found.
int CXTPCoreTreeControl::ImageOf(int iconId) {
    // An item without an icon shows none: -1 would ask the parent for one, which answers the
    // list's first.
    if (m_pImageManager == nullptr || iconId <= 0)
        return I_IMAGENONE;
    if (const auto known = m_imageOfIcon.find(iconId); known != m_imageOfIcon.end())
        return known->second;
    int image = I_IMAGENONE;
    if (CXTPImageManagerIcon* icon = m_pImageManager->GetImage(static_cast<UINT>(iconId), 16)) {
        if (m_images == nullptr) {
            m_images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 8, 8);
            SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(m_images));
        }
        if (HICON handle = icon->GetIcon())
            image = ImageList_AddIcon(m_images, handle);
    }
    m_imageOfIcon[iconId] = image;
    return image;
}

// Expansion is applied last because the children's rows must exist before Expand can open the row.
void CXTPCoreTreeControl::ShowItem(CXTPCoreTreeItem* item, HTREEITEM parent, HTREEITEM after) {
    if (GetSafeHwnd() == nullptr)
        return;
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<LPWSTR>(item->m_strCaption.GetString());
    insert.item.lParam = reinterpret_cast<LPARAM>(item);
    insert.item.iImage = insert.item.iSelectedImage = ImageOf(item->m_nIconId);
    item->m_hItem = InsertItem(&insert);
    if (item->m_hItem == nullptr)
        return;
    // State image 2 shows a checked box, 1 an empty box and 0 none; a shown, unchecked box gives
    // INDEXTOSTATEIMAGEMASK(1).
    SetItemState(item->m_hItem, INDEXTOSTATEIMAGEMASK(item->m_bCheckbox ? (item->m_bChecked ? 2 : 1) : 0),
                 TVIS_STATEIMAGEMASK);
    if (item->m_pChildren)
        for (const auto& child : *item->m_pChildren)
            ShowItem(child.get(), item->m_hItem, TVI_LAST);
    if (item->m_bExpanded && item->HasChildren())
        Expand(item->m_hItem, TVE_EXPAND);
}

// Clears the drop mark and the press item when they lie in the subtree, nulls m_hItem for every
// item in it, and then deletes only the top row, because the window deletes child rows along with
// their parent.
void CXTPCoreTreeControl::ForgetRows(CXTPCoreTreeItem* item) {
    if (item == m_pDropItem)
        SetDropMark(nullptr, xtpCoreTreeDropNone);
    if (item == m_pPressItem || (item != nullptr && item->IsParentOf(m_pPressItem)))
        m_pPressItem = nullptr;
    // The handle is saved before Clear::rows nulls it.
    const HTREEITEM row = item->m_hItem;
    struct Clear {
        static void rows(CXTPCoreTreeItem* i, CXTPCoreTreeControl* tree) {
            i->m_hItem = nullptr;
            if (i == tree->m_pDropItem)
                tree->SetDropMark(nullptr, xtpCoreTreeDropNone);
            if (i->m_pChildren)
                for (const auto& child : *i->m_pChildren)
                    rows(child.get(), tree);
        }
    };
    Clear::rows(item, this);
    if (row != nullptr && GetSafeHwnd() != nullptr)
        DeleteItem(row);
}

// Before each paint, gives every visible item its OnFirstDraw once; m_bDrawn keeps it from
// repeating. If OnFirstDraw changed the icon id, the row is refreshed so that this paint already
// shows the new image.
void CXTPCoreTreeControl::PrepareVisibleRows() {
    // The rows that fit in the window, from the top one shown.
    int left = static_cast<int>(SendMessage(TVM_GETVISIBLECOUNT)) + 1;
    auto next = [this](HTREEITEM from, UINT code) {
        return reinterpret_cast<HTREEITEM>(
            SendMessage(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(from)));
    };
    // TVM_GETVISIBLECOUNT counts only fully visible rows, so the +1 above covers a partly shown
    // bottom row: 10 full rows give at most 11 steps. The count is tested before it is
    // decremented.
    for (HTREEITEM row = next(nullptr, TVGN_FIRSTVISIBLE); row != nullptr && left-- > 0;
         row = next(row, TVGN_NEXTVISIBLE)) {
        CXTPCoreTreeItem* item = ItemOf(*this, row);
        if (item == nullptr || item->m_bDrawn)
            continue;
        item->m_bDrawn = TRUE;
        const int icon = item->m_nIconId;
        item->OnFirstDraw();
        if (item->m_nIconId != icon)
            RefreshRow(item);
    }
}

// Rewrites the text, image and checkbox state of an existing row from the item; with no row or no
// window nothing happens.
void CXTPCoreTreeControl::RefreshRow(CXTPCoreTreeItem* item) {
    if (item->m_hItem == nullptr || GetSafeHwnd() == nullptr)
        return;
    TVITEMW row{};
    row.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
    row.hItem = item->m_hItem;
    row.pszText = const_cast<LPWSTR>(item->m_strCaption.GetString());
    row.iImage = row.iSelectedImage = ImageOf(item->m_nIconId);
    row.state = INDEXTOSTATEIMAGEMASK(item->m_bCheckbox ? (item->m_bChecked ? 2 : 1) : 0);
    row.stateMask = TVIS_STATEIMAGEMASK;
    SetItem(&row);
}

// The cache and image list are dropped, after detaching the list from the window, and every row is
// rebuilt so that no row keeps an index into the old list.
void CXTPCoreTreeControl::SetImageManager(CXTPImageManager* pImageManager) {
    m_pImageManager = pImageManager;
    m_imageOfIcon.clear();
    if (m_images != nullptr) {
        if (GetSafeHwnd() != nullptr)
            SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
        ImageList_Destroy(m_images);
        m_images = nullptr;
    }
    if (GetSafeHwnd() != nullptr)
        ShowAll();
}

CXTPCoreTreeItem* CXTPCoreTreeControl::GetFocusedItem() const {
    return GetSafeHwnd() != nullptr ? ItemOf(*this, GetSelectedItem()) : nullptr;
}

// Ancestors are opened first so the row can be reached; null clears the selection.
void CXTPCoreTreeControl::SetFocusedItem(CXTPCoreTreeItem* item) {
    if (GetSafeHwnd() == nullptr)
        return;
    if (item != nullptr)
        item->EnsureVisible();
    SelectItem(item != nullptr ? item->m_hItem : nullptr);
}

// Points outside any row give null. The position is before in the upper half of the row and after
// otherwise: for a row with top 40 and height 18, y = 48 is before and y = 49 is after. Child is
// never returned here.
CXTPCoreTreeItem* CXTPCoreTreeControl::HitTestItem(CPoint point, XTPCoreTreeDropPosition* position) const {
    if (GetSafeHwnd() == nullptr)
        return nullptr;
    UINT flags = 0;
    const HTREEITEM row = HitTest(point, &flags);
    if (row == nullptr || (flags & (TVHT_NOWHERE | TVHT_ABOVE | TVHT_BELOW)) != 0)
        return nullptr;
    if (position != nullptr) {
        CRect r;
        CTreeCtrl::GetItemRect(row, &r, FALSE);
        *position = point.y < r.top + r.Height() / 2 ? xtpCoreTreeDropBefore : xtpCoreTreeDropAfter;
    }
    return ItemOf(*this, row);
}

// Items without a row give an empty rectangle, which PaintDropMark takes as nothing to draw.
CRect CXTPCoreTreeControl::GetItemRect(const CXTPCoreTreeItem* item) const {
    CRect r(0, 0, 0, 0);
    if (item != nullptr && item->m_hItem != nullptr && GetSafeHwnd() != nullptr)
        CTreeCtrl::GetItemRect(item->m_hItem, &r, FALSE);
    return r;
}

// Locks nest: only the first stops redrawing, and only the matching last unlock turns it back on
// and repaints. Lock, Lock, Unlock leaves redraw off; the second Unlock restores it. An unlock at
// zero is ignored.
void CXTPCoreTreeControl::LockRedraw() {
    if (m_nLock++ == 0 && GetSafeHwnd() != nullptr)
        SendMessage(WM_SETREDRAW, FALSE);
}

void CXTPCoreTreeControl::UnlockRedraw() {
    if (m_nLock == 0 || --m_nLock > 0 || GetSafeHwnd() == nullptr)
        return;
    SendMessage(WM_SETREDRAW, TRUE);
    Invalidate();
}

// A null item forces none, and an unchanged pair does nothing. Child uses the window's drop
// highlight; before and after are drawn by PaintDropMark after painting, which is why the window
// is invalidated.
void CXTPCoreTreeControl::SetDropMark(CXTPCoreTreeItem* item, XTPCoreTreeDropPosition position) {
    if (item == nullptr)
        position = xtpCoreTreeDropNone;
    if (item == m_pDropItem && position == m_dropPosition)
        return;
    m_pDropItem = item;
    m_dropPosition = position;
    if (GetSafeHwnd() == nullptr)
        return;
    SelectDropTarget(item != nullptr && position == xtpCoreTreeDropChild ? item->m_hItem : nullptr);
    Invalidate();
}

void CXTPCoreTreeControl::PaintDropMark() {
    if (m_pDropItem == nullptr ||
        (m_dropPosition != xtpCoreTreeDropBefore && m_dropPosition != xtpCoreTreeDropAfter))
        return;
    const CRect row = GetItemRect(m_pDropItem);
    if (row.IsRectEmpty())
        return;
    CRect label;
    CTreeCtrl::GetItemRect(m_pDropItem->m_hItem, &label, TRUE);
    // A 2-pixel line at the row's top edge, or just inside its bottom, starting at the label's
    // left edge and at least 40 pixels long.
    const int y = m_dropPosition == xtpCoreTreeDropBefore ? row.top : row.bottom - 2;
    CClientDC dc(this);
    dc.FillSolidRect(label.left, y, std::max(40, row.right - label.left - 4), 2,
                     ::GetSysColor(COLOR_WINDOWTEXT));
}

// Only this control's own items can be dragged, and only when some drag effect is allowed. Capture
// makes moves and the release come here even outside the window.
void CXTPCoreTreeControl::BeginDrag(CXTPCoreTreeItem* item) {
    if (item == nullptr || item->GetTreeControl() != this || m_dragEffects == DROPEFFECT_NONE ||
        GetSafeHwnd() == nullptr)
        return;
    m_pDragItem = item;
    m_pDragTarget = nullptr;
    m_dragEffect = DROPEFFECT_NONE;
    ::SetCapture(m_hWnd);
}

// Refuses the dragged item itself and its descendants, since either would put the item inside
// itself. Within one control the effect is move and across controls copy, if the source allows it:
// a source allowing only copy gets none for a drop in its own tree.
DROPEFFECT CXTPCoreTreeControl::OnDragOver(CXTPCoreTreeControl* source, CXTPCoreTreeItem* dragged,
                                           CPoint point) {
    XTPCoreTreeDropPosition position = xtpCoreTreeDropNone;
    CXTPCoreTreeItem* target = HitTestItem(point, &position);
    if (target == nullptr || target == dragged || (dragged != nullptr && dragged->IsParentOf(target))) {
        SetDropMark(nullptr, xtpCoreTreeDropNone);
        return DROPEFFECT_NONE;
    }
    SetDropMark(target, position);
    const DROPEFFECT wanted = source == this ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    return (source->GetDragEffects() & wanted) != 0 ? wanted : DROPEFFECT_NONE;
}

// Does nothing and reports FALSE; EndDrag does not look at the result.
BOOL CXTPCoreTreeControl::OnDrop(CXTPCoreTreeControl*, CXTPCoreTreeItem*, CXTPCoreTreeItem*,
                                 XTPCoreTreeDropPosition, DROPEFFECT) {
    return FALSE;
}

void CXTPCoreTreeControl::OnDragLeave() {
    SetDropMark(nullptr, xtpCoreTreeDropNone);
}

// Only windows with a permanent MFC object that is a CXTPCoreTreeControl accepting drops are
// targets. Leaving one target calls its OnDragLeave, the effect is worked out again on each move,
// and the cursor shows a no-entry sign when it is none.
void CXTPCoreTreeControl::DragTo(CPoint screen) {
    CXTPCoreTreeControl* over = nullptr;
    if (HWND hwnd = ::WindowFromPoint(screen))
        over = dynamic_cast<CXTPCoreTreeControl*>(CWnd::FromHandlePermanent(hwnd));
    if (over != nullptr && !over->IsAcceptDrop())
        over = nullptr;
    if (over != m_pDragTarget && m_pDragTarget != nullptr)
        m_pDragTarget->OnDragLeave();
    m_pDragTarget = over;
    m_dragEffect = DROPEFFECT_NONE;
    if (over != nullptr) {
        CPoint client = screen;
        over->ScreenToClient(&client);
        m_dragEffect = over->OnDragOver(this, m_pDragItem, client);
    }
    ::SetCursor(::LoadCursorW(nullptr, m_dragEffect == DROPEFFECT_NONE ? IDC_NO : IDC_ARROW));
}

// The drag state is cleared before anything is called. That way the WM_CAPTURECHANGED sent by
// ReleaseCapture finds no drag and does not end it a second time. The drop mark is read before
// OnDragLeave clears it, and OnDrop runs only for a real drop with an effect and a mark.
void CXTPCoreTreeControl::EndDrag(BOOL drop) {
    CXTPCoreTreeItem* dragged = m_pDragItem;
    CXTPCoreTreeControl* target = m_pDragTarget;
    const DROPEFFECT effect = m_dragEffect;
    m_pDragItem = nullptr;
    m_pDragTarget = nullptr;
    m_dragEffect = DROPEFFECT_NONE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (target == nullptr)
        return;
    CXTPCoreTreeItem* at = target->GetDropMarkItem();
    const XTPCoreTreeDropPosition position = target->GetDropMarkPosition();
    target->OnDragLeave();
    if (drop && effect != DROPEFFECT_NONE && at != nullptr && dragged != nullptr)
        target->OnDrop(this, dragged, at, position, effect);
}

// Runs after the window has toggled a box by click or space. For an item without a box, or a
// disabled one, the row is rewritten from the model, which undoes the window's toggle. Otherwise
// the model takes the window's value, and the parent hears of it only when that value differs from
// before.
void CXTPCoreTreeControl::AfterCheckInput(CXTPCoreTreeItem* item, BOOL before) {
    if (item == nullptr || item->m_hItem == nullptr)
        return;
    // TVIS_STATEIMAGEMASK is the top 4 bits of the low word, so the shift by 12 gives the state
    // image index, and 2 means checked.
    const UINT image = (GetItemState(item->m_hItem, TVIS_STATEIMAGEMASK) >> 12);
    if (!item->m_bCheckbox || !item->m_bEnabled) {
        RefreshRow(item); // the window's own toggle does not count for an item without a box
        return;
    }
    item->m_bChecked = image == 2 ? TRUE : FALSE;
    if (item->m_bChecked == before)
        return;
    NMTREEVIEWW nm{};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = XTP_TVN_CHECKCHANGED;
    nm.itemNew.hItem = item->m_hItem;
    nm.itemNew.lParam = reinterpret_cast<LPARAM>(item);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

LRESULT CXTPCoreTreeControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Default handling runs first. The press is kept only on a label or icon, so a press on an
    // expand button or checkbox never starts a drag.
    case WM_LBUTTONDOWN: {
        const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        const LRESULT result = CTreeCtrl::WindowProc(message, wParam, lParam);
        UINT flags = 0;
        const HTREEITEM row = HitTest(point, &flags);
        m_pPressItem = (flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON)) != 0 ? ItemOf(*this, row) : nullptr;
        m_pressPoint = point;
        return result;
    }
    case WM_MOUSEMOVE: {
        const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (m_pDragItem != nullptr) {
            CPoint screen = point;
            ClientToScreen(&screen);
            DragTo(screen);
            return 0;
        }
        // Past the threshold on either axis, the press is used up so that the drag starts once,
        // and the window still sees this move before the capture.
        if (m_pPressItem != nullptr && (std::abs(point.x - m_pressPoint.x) > kDragDistance ||
                                        std::abs(point.y - m_pressPoint.y) > kDragDistance)) {
            CXTPCoreTreeItem* item = m_pPressItem;
            m_pPressItem = nullptr;
            CTreeCtrl::WindowProc(message, wParam, lParam);
            BeginDrag(item);
            if (m_pDragItem != nullptr) {
                CPoint screen = point;
                ClientToScreen(&screen);
                DragTo(screen);
            }
            return 0;
        }
        break;
    }
    // A release during a drag first updates the target at the final point, then drops. Otherwise
    // the checked value is read before default handling, because the window toggles the box during
    // it.
    case WM_LBUTTONUP: {
        m_pPressItem = nullptr;
        if (m_pDragItem != nullptr) {
            CPoint screen(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            ClientToScreen(&screen);
            DragTo(screen);
            EndDrag(TRUE);
            return 0;
        }
        UINT flags = 0;
        CXTPCoreTreeItem* item =
            ItemOf(*this, HitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), &flags));
        const BOOL before = item != nullptr ? item->m_bChecked : FALSE;
        const LRESULT result = CTreeCtrl::WindowProc(message, wParam, lParam);
        if (item != nullptr && (flags & TVHT_ONITEMSTATEICON) != 0)
            AfterCheckInput(item, before);
        return result;
    }
    // While dragging, every key is swallowed and Escape cancels without a drop.
    case WM_KEYDOWN:
        if (m_pDragItem != nullptr) {
            if (wParam == VK_ESCAPE)
                EndDrag(FALSE);
            return 0;
        }
        // Space toggles the focused item's box in the window, so the value before it is kept for
        // comparison.
        if (wParam == VK_SPACE) {
            CXTPCoreTreeItem* item = GetFocusedItem();
            const BOOL before = item != nullptr ? item->m_bChecked : FALSE;
            const LRESULT result = CTreeCtrl::WindowProc(message, wParam, lParam);
            AfterCheckInput(item, before);
            return result;
        }
        break;
    // Capture taken by another window cancels the drag without a drop.
    case WM_CAPTURECHANGED:
        if (m_pDragItem != nullptr && reinterpret_cast<HWND>(lParam) != m_hWnd)
            EndDrag(FALSE);
        break;
    // First draws are prepared before the window paints so changed icons show at once; the drop
    // line is drawn over the finished paint.
    case WM_PAINT: {
        PrepareVisibleRows();
        const LRESULT result = CTreeCtrl::WindowProc(message, wParam, lParam);
        PaintDropMark();
        return result;
    }
    case WM_DESTROY: {
        if (m_pDragItem != nullptr)
            EndDrag(FALSE);
        // The rows go with the window; the items stay for a window made again.
        struct Clear {
            static void rows(CXTPCoreTreeItems& items) {
                for (const auto& item : items) {
                    // Expansion is read from the window before m_hItem is cleared, since
                    // afterwards IsExpanded can only return the stored flag.
                    item->m_bExpanded = item->IsExpanded();
                    item->m_hItem = nullptr;
                    if (item->m_pChildren)
                        rows(*item->m_pChildren);
                }
            }
        };
        Clear::rows(m_items);
        m_pDropItem = nullptr;
        m_pPressItem = nullptr;
        break;
    }
    default:
        break;
    }
    return CTreeCtrl::WindowProc(message, wParam, lParam);
}
