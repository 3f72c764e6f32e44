// The items of the ribbon page's two trees: what each holds (a command-bar object, a separator,
// a pop-up tool-bar button or button set, or only a caption) and the kind by which adding and
// dropping decide what may go where. Private to the ribbon library.
#pragma once

#include "xtp/CoreTree.h"

#include <memory>

class CXTPControl;
class CXTPRibbonGroup;
class CXTPRibbonTab;

namespace RibbonTreeItems {

// The kind numbers of the items; a plain item (a caption only) is None.
enum Kind : int {
    None = 0,
    Control = 1,
    Group = 2,
    Tab = 3,
    Separator = 4,
    PopupButton = 5,
    ButtonSet = 6,
};

// An item of the page's trees; a plain CXTPCoreTreeItem (folders, headings) is of kind None.
class Item : public CXTPCoreTreeItem {
public:
    virtual int GetKind() const = 0;
    // A new item in this one's image, for a copy: what it holds, its caption; the caller takes
    // over the check box, icon, enabled, expanded and data states.
    virtual std::unique_ptr<CXTPCoreTreeItem> MakeCopy() const = 0;
};

// The kind of any tree item.
int KindOf(const CXTPCoreTreeItem* item);

// A control, a ribbon group or a ribbon tab. A control is held by a counted reference (it
// outlives its removal from a bar while the item holds it); groups and tabs belong to their
// ribbon, and the page refills its tree whenever it removes one.
class ObjectItem : public Item {
public:
    explicit ObjectItem(CXTPControl* control);
    explicit ObjectItem(CXTPRibbonGroup* group);
    explicit ObjectItem(CXTPRibbonTab* tab);
    ~ObjectItem() override;

    int GetKind() const override;
    std::unique_ptr<CXTPCoreTreeItem> MakeCopy() const override;

    CXTPControl* GetControl() const { return m_control; }
    CXTPRibbonGroup* GetGroup() const { return m_group; }
    CXTPRibbonTab* GetTab() const { return m_tab; }
    // The item comes to hold another control (a copy, or the control a type change made).
    void SetControl(CXTPControl* control);
    void SetGroup(CXTPRibbonGroup* group);

private:
    CXTPControl* m_control = nullptr;
    CXTPRibbonGroup* m_group = nullptr;
    CXTPRibbonTab* m_tab = nullptr;
};

// Stands before a control that begins a group; captioned "panels.separator" translated.
class SeparatorItem : public Item {
public:
    SeparatorItem();
    int GetKind() const override { return Separator; }
    std::unique_ptr<CXTPCoreTreeItem> MakeCopy() const override;
};

// A button of a pop-up tool-bar button set; its icon is its command's.
class PopupToolBarButtonItem : public Item {
public:
    PopupToolBarButtonItem(int commandId, unsigned char showInPanel);
    int GetKind() const override { return PopupButton; }
    std::unique_ptr<CXTPCoreTreeItem> MakeCopy() const override;

    int GetCommandId() const { return m_commandId; }
    unsigned char GetShowInPanel() const { return m_showInPanel; }
    void SetShowInPanel(unsigned char show) { m_showInPanel = show; }

private:
    int m_commandId;
    unsigned char m_showInPanel;
};

// A button set of the pop-up tool bar by its key; flags: bit 0 add base, bit 1 multiple
// selection, bit 2 modified by the page.
class PopupToolBarButtonSetItem : public Item {
public:
    static constexpr unsigned kAddBase = 1, kMultiple = 2, kModified = 4;

    PopupToolBarButtonSetItem(int viewType, int objectType, int objectSubType, unsigned flags);
    int GetKind() const override { return ButtonSet; }
    std::unique_ptr<CXTPCoreTreeItem> MakeCopy() const override;

    int GetViewType() const { return m_viewType; }
    int GetObjectType() const { return m_objectType; }
    int GetObjectSubType() const { return m_objectSubType; }
    unsigned GetFlags() const { return m_flags; }
    void SetFlags(unsigned flags) { m_flags = flags; }
    void MarkModified() { m_flags |= kModified; }
    // An object set shows its kind's picture.
    void OnFirstDraw() override;

private:
    int m_viewType;
    int m_objectType;
    int m_objectSubType;
    unsigned m_flags;
};

} // namespace RibbonTreeItems
