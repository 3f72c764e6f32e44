// A tree of item objects over the platform's tree view: the items keep their captions, icons
// (by image-manager id), check boxes, enabled and expanded states and children; the window shows
// them. Items may be dragged from one tree to another (or within one) with drop marks before,
// after or into the item under the cursor.
#pragma once

#include "afxcmn.h"
#include "afxwin.h"
#include "pal/visibility.h"
#include "win/ole/dragdrop.h"

#include <map>
#include <memory>
#include <vector>

DV_EXPORTS_BEGIN

class CXTPCoreTreeControl;
class CXTPCoreTreeItems;
class CXTPImageManager;

// Where a dragged item would land relative to the item under the cursor.
enum XTPCoreTreeDropPosition {
    xtpCoreTreeDropNone = 0,
    xtpCoreTreeDropBefore = 1,
    xtpCoreTreeDropAfter = 2,
    xtpCoreTreeDropChild = 4,
};

// The notification (WM_NOTIFY to the tree's parent, an NMTREEVIEWW whose itemNew.lParam is the
// item) sent when the person ticks or clears an item's check box.
constexpr UINT XTP_TVN_CHECKCHANGED = 0xFFFFFB00u;

class CXTPCoreTreeItem {
public:
    CXTPCoreTreeItem() = default;
    virtual ~CXTPCoreTreeItem();
    CXTPCoreTreeItem(const CXTPCoreTreeItem&) = delete;
    CXTPCoreTreeItem& operator=(const CXTPCoreTreeItem&) = delete;

    CString GetCaption() const { return m_strCaption; }
    void SetCaption(LPCWSTR lpszCaption);
    int GetIconId() const { return m_nIconId; }
    void SetIconId(int nIconId);

    BOOL IsCheckboxVisible() const { return m_bCheckbox; }
    void ShowCheckbox(BOOL bShow = TRUE);
    BOOL IsChecked() const { return m_bChecked; }
    void SetChecked(BOOL bChecked = TRUE);
    BOOL IsEnabled() const { return m_bEnabled; }
    void SetEnabled(BOOL bEnabled = TRUE) { m_bEnabled = bEnabled; }
    BOOL IsExpanded() const;
    void SetExpanded(BOOL bExpanded = TRUE);
    DWORD_PTR GetItemData() const { return m_dwData; }
    void SetItemData(DWORD_PTR dwData) { m_dwData = dwData; }

    // The children, made on first use.
    CXTPCoreTreeItems* GetChildren();
    BOOL HasChildren() const;
    CXTPCoreTreeItem* GetFirstChildItem() const;
    CXTPCoreTreeItem* GetParentItem() const;
    // The collection that holds the item (the tree's top level or a parent's children).
    CXTPCoreTreeItems* GetParentItems() const { return m_pParentItems; }
    CXTPCoreTreeItem* GetNextSiblingItem() const;
    CXTPCoreTreeItem* GetPrevSiblingItem() const;
    CXTPCoreTreeControl* GetTreeControl() const;
    // Whether this item holds `item` among its children at any depth.
    BOOL IsParentOf(const CXTPCoreTreeItem* item) const;

    // Scrolls the item into view, expanding its parents.
    void EnsureVisible();
    // Whether the tree has drawn the item's row.
    BOOL IsDrawn() const { return m_bDrawn; }
    // Takes the item (and its children) out of its tree and deletes it.
    void Remove();

protected:
    // Once, when the tree is about to draw the item's row for the first time: an item whose
    // icon costs a look-up (a file's) finds it here.
    virtual void OnFirstDraw() {}

private:
    friend class CXTPCoreTreeItems;
    friend class CXTPCoreTreeControl;

    BOOL m_bDrawn = FALSE;
    CString m_strCaption;
    int m_nIconId = 0;
    BOOL m_bCheckbox = FALSE;
    BOOL m_bChecked = FALSE;
    BOOL m_bEnabled = TRUE;
    BOOL m_bExpanded = FALSE;
    DWORD_PTR m_dwData = 0;
    std::unique_ptr<CXTPCoreTreeItems> m_pChildren;
    CXTPCoreTreeItems* m_pParentItems = nullptr;
    HTREEITEM m_hItem = nullptr; // its row while the tree shows it
};

// An ordered, owning list of items: the top level of a tree or the children of an item.
class CXTPCoreTreeItems {
public:
    CXTPCoreTreeItems(CXTPCoreTreeControl* control, CXTPCoreTreeItem* owner)
        : m_pControl(control), m_pOwner(owner) {}
    ~CXTPCoreTreeItems();
    CXTPCoreTreeItems(const CXTPCoreTreeItems&) = delete;
    CXTPCoreTreeItems& operator=(const CXTPCoreTreeItems&) = delete;

    int GetCount() const { return static_cast<int>(m_arrItems.size()); }
    CXTPCoreTreeItem* GetAt(int nIndex) const;
    int IndexOf(const CXTPCoreTreeItem* item) const;
    CXTPCoreTreeItem* GetFirstItem() const { return GetAt(0); }
    CXTPCoreTreeItem* GetLastItem() const { return GetAt(GetCount() - 1); }
    // The item whose children these are; none at the top level.
    CXTPCoreTreeItem* GetOwnerItem() const { return m_pOwner; }
    CXTPCoreTreeControl* GetTreeControl() const { return m_pControl; }

    // Takes the item over (it must belong to no collection) and places it before `before` (a
    // member; none: at the end). Returns the item.
    CXTPCoreTreeItem* AddItem(CXTPCoreTreeItem* item, CXTPCoreTreeItem* before = nullptr);
    CXTPCoreTreeItem* InsertAt(int nIndex, CXTPCoreTreeItem* item);
    // Gives the item up without deleting it; it belongs to no collection afterwards.
    CXTPCoreTreeItem* DetachItem(CXTPCoreTreeItem* item);
    void RemoveItem(CXTPCoreTreeItem* item);
    void RemoveAll();

    std::vector<std::unique_ptr<CXTPCoreTreeItem>>::const_iterator begin() const {
        return m_arrItems.begin();
    }
    std::vector<std::unique_ptr<CXTPCoreTreeItem>>::const_iterator end() const { return m_arrItems.end(); }

private:
    friend class CXTPCoreTreeControl;
    friend class CXTPCoreTreeItem;
    // The collection and every one below it move to another tree (or to none).
    void SetTreeControl(CXTPCoreTreeControl* control);

    CXTPCoreTreeControl* m_pControl;
    CXTPCoreTreeItem* m_pOwner;
    std::vector<std::unique_ptr<CXTPCoreTreeItem>> m_arrItems;
};

class CXTPCoreTreeControl : public CTreeCtrl {
    DECLARE_DYNAMIC(CXTPCoreTreeControl)
public:
    CXTPCoreTreeControl();
    ~CXTPCoreTreeControl() override;

    // A tree window of its own, or a dialog's child window of that id made into one.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);

    CXTPCoreTreeItems* GetItems() { return &m_items; }
    CXTPCoreTreeItem* GetFocusedItem() const;
    void SetFocusedItem(CXTPCoreTreeItem* item);
    // The item under a client point, and what a drop there would mean (before or after by the
    // row's halves).
    CXTPCoreTreeItem* HitTestItem(CPoint point, XTPCoreTreeDropPosition* position = nullptr) const;
    CRect GetItemRect(const CXTPCoreTreeItem* item) const;
    // The item of a row of the window.
    static CXTPCoreTreeItem* ItemOf(const CTreeCtrl& tree, HTREEITEM hItem);

    // Icons come from the manager by the items' icon ids, at 16 pixels.
    void SetImageManager(CXTPImageManager* pImageManager);
    CXTPImageManager* GetImageManager() const { return m_pImageManager; }

    // Edits of many items show once the lock is released.
    void LockRedraw();
    void UnlockRedraw();

    // Dragging: the effects items of this tree may be dragged with (0: none), and whether the
    // tree takes drops.
    void SetDragEffects(DROPEFFECT effects) { m_dragEffects = effects; }
    DROPEFFECT GetDragEffects() const { return m_dragEffects; }
    void SetAcceptDrop(BOOL bAccept) { m_bAcceptDrop = bAccept; }
    BOOL IsAcceptDrop() const { return m_bAcceptDrop; }
    // The mark of the coming drop: an item and where on it; none clears it.
    void SetDropMark(CXTPCoreTreeItem* item, XTPCoreTreeDropPosition position);
    CXTPCoreTreeItem* GetDropMarkItem() const { return m_pDropItem; }
    XTPCoreTreeDropPosition GetDropMarkPosition() const { return m_dropPosition; }
    // The drag under way from this tree: the item dragged; none when no drag runs.
    CXTPCoreTreeItem* GetDraggedItem() const { return m_pDragItem; }

    // Starts dragging an item of this tree (the mouse with its left button held takes it on);
    // a drag runs until the button comes up or Escape is pressed.
    void BeginDrag(CXTPCoreTreeItem* item);
    // One step of a drag over this tree at a client point: the effect a drop would have and the
    // mark shown. The tree decides target and position; DROPEFFECT_NONE refuses.
    virtual DROPEFFECT OnDragOver(CXTPCoreTreeControl* source, CXTPCoreTreeItem* dragged, CPoint point);
    // The drop at the mark last shown; returns whether it was taken.
    virtual BOOL OnDrop(CXTPCoreTreeControl* source, CXTPCoreTreeItem* dragged, CXTPCoreTreeItem* target,
                        XTPCoreTreeDropPosition position, DROPEFFECT effect);
    // The drag left this tree or ended.
    virtual void OnDragLeave();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CXTPCoreTreeItem;
    friend class CXTPCoreTreeItems;

    void ShowItem(CXTPCoreTreeItem* item, HTREEITEM parent, HTREEITEM after);
    void ForgetRows(CXTPCoreTreeItem* item);
    void RefreshRow(CXTPCoreTreeItem* item);
    int ImageOf(int iconId);
    void ShowAll();
    // The rows about to be drawn whose items were never drawn hear it first.
    void PrepareVisibleRows();
    void AfterCheckInput(CXTPCoreTreeItem* item, BOOL before);
    void DragTo(CPoint screen);
    void EndDrag(BOOL drop);
    void PaintDropMark();

    CXTPCoreTreeItems m_items{this, nullptr};
    CXTPImageManager* m_pImageManager = nullptr;
    HIMAGELIST m_images = nullptr;
    std::map<int, int> m_imageOfIcon;
    int m_nLock = 0;
    DROPEFFECT m_dragEffects = DROPEFFECT_NONE;
    BOOL m_bAcceptDrop = FALSE;
    CXTPCoreTreeItem* m_pDropItem = nullptr;
    XTPCoreTreeDropPosition m_dropPosition = xtpCoreTreeDropNone;
    // The press that may become a drag, and the drag itself.
    CXTPCoreTreeItem* m_pPressItem = nullptr;
    CPoint m_pressPoint;
    CXTPCoreTreeItem* m_pDragItem = nullptr;
    CXTPCoreTreeControl* m_pDragTarget = nullptr;
    DROPEFFECT m_dragEffect = DROPEFFECT_NONE;
};

DV_EXPORTS_END
