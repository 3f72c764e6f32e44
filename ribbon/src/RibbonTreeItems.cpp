/*
 * Describes the items of the ribbon page's trees, with the kind of each read through KindOf, which
 * gives None for any tree item not derived from Item. An ObjectItem holds exactly one of a
 * control, a group or a tab, and switching what it holds clears the other two. It also moves the
 * control's counted reference, so the item keeps at most one reference. Each MakeCopy rebuilds an
 * item from what it holds plus its caption. The button-set item picks its icon only when first
 * drawn, because it needs the tree's image manager.
 */
#include "RibbonTreeItems.h"

#include "ribbon/PopupToolBarButtonSets.h"

#include "DVTextCore/I18n.h"
#include "xtp/Controls.h"
#include "xtp/RibbonGroup.h"
#include "xtp/RibbonTab.h"

namespace RibbonTreeItems {

// Folders and headings are plain CXTPCoreTreeItem objects, so the cast fails for them and they
// count as None.
int KindOf(const CXTPCoreTreeItem* item) {
    const auto* own = dynamic_cast<const Item*>(item);
    return own != nullptr ? own->GetKind() : None;
}

ObjectItem::ObjectItem(CXTPControl* control) {
    SetControl(control);
}

ObjectItem::ObjectItem(CXTPRibbonGroup* group) : m_group(group) {}

ObjectItem::ObjectItem(CXTPRibbonTab* tab) : m_tab(tab) {}

ObjectItem::~ObjectItem() {
    if (m_control != nullptr)
        m_control->InternalRelease();
}

// The new control is referenced before the old one is released, so passing the control already
// held never drops its count to zero in between.
void ObjectItem::SetControl(CXTPControl* control) {
    if (control != nullptr)
        control->InternalAddRef();
    if (m_control != nullptr)
        m_control->InternalRelease();
    m_control = control;
    // Clearing the group and the tab keeps a single pointer set, so GetKind reports Control from
    // here on.
    m_group = nullptr;
    m_tab = nullptr;
}

void ObjectItem::SetGroup(CXTPRibbonGroup* group) {
    // Passing null releases any held control and also clears the tab, which leaves the group as
    // the only pointer.
    SetControl(nullptr);
    m_group = group;
}

// The checks run in the order control, group, tab; since the setters clear the other pointers, at
// most one of them is set at a time.
int ObjectItem::GetKind() const {
    if (m_control != nullptr)
        return Control;
    if (m_group != nullptr)
        return Group;
    if (m_tab != nullptr)
        return Tab;
    return None;
}

std::unique_ptr<CXTPCoreTreeItem> ObjectItem::MakeCopy() const {
    std::unique_ptr<ObjectItem> copy;
    // The constructor taking a control adds its own reference, so the copy and the original each
    // release their own. When nothing is held, the tab constructor receives null and the copy's
    // kind is None.
    if (m_control != nullptr)
        copy = std::make_unique<ObjectItem>(m_control);
    else if (m_group != nullptr)
        copy = std::make_unique<ObjectItem>(m_group);
    else
        copy = std::make_unique<ObjectItem>(m_tab);
    copy->SetCaption(GetCaption());
    return copy;
}

SeparatorItem::SeparatorItem() {
    // The caption is translated when the item is built, so a copy made later gets the current
    // translation.
    SetCaption(Dravik::I18n::Translate(L"panels.separator").c_str());
}

std::unique_ptr<CXTPCoreTreeItem> SeparatorItem::MakeCopy() const {
    // A separator carries nothing beyond its caption, and the constructor rebuilds that caption.
    return std::make_unique<SeparatorItem>();
}

PopupToolBarButtonItem::PopupToolBarButtonItem(int commandId, unsigned char showInPanel)
    : m_commandId(commandId), m_showInPanel(showInPanel) {
    // The icon is looked up by the command's id, so a button shows its command's picture.
    SetIconId(commandId);
}

std::unique_ptr<CXTPCoreTreeItem> PopupToolBarButtonItem::MakeCopy() const {
    auto copy = std::make_unique<PopupToolBarButtonItem>(m_commandId, m_showInPanel);
    copy->SetCaption(GetCaption());
    return copy;
}

PopupToolBarButtonSetItem::PopupToolBarButtonSetItem(int viewType, int objectType, int objectSubType,
                                                     unsigned flags)
    : m_viewType(viewType), m_objectType(objectType), m_objectSubType(objectSubType), m_flags(flags) {}

void PopupToolBarButtonSetItem::OnFirstDraw() {
    CXTPCoreTreeControl* tree = GetTreeControl();
    if (tree == nullptr)
        return;
    // The tree is only reachable once the item is in it, so the icon lookup waits until the first
    // draw. A result below 1 leaves whatever icon the item already has.
    if (const int icon = Dravik::UI::ButtonSetIconId({m_viewType, m_objectType, m_objectSubType, m_flags},
                                                     tree->GetImageManager());
        icon >= 1)
        SetIconId(icon);
}

std::unique_ptr<CXTPCoreTreeItem> PopupToolBarButtonSetItem::MakeCopy() const {
    auto copy =
        std::make_unique<PopupToolBarButtonSetItem>(m_viewType, m_objectType, m_objectSubType, m_flags);
    copy->SetCaption(GetCaption());
    return copy;
}

} // namespace RibbonTreeItems
