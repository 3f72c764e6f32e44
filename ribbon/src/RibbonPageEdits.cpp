// The ribbon page's edits of the live ribbon: what may go where, copying or moving an item,
// new tabs and groups, renaming, removing, hiding, tags, styles and view types. Each edit acts on
// the ribbon at once and the ribbon lays itself out again.
#include "ribbon/RibbonPropertyPage.h"

#include "RibbonPageFill.h"
#include "RibbonTreeItems.h"
#include "ribbon/FrameToolsEngine.h"
#include "ribbon/PopupToolBarButtonSets.h"
#include "ribbon/RibbonBar.h"

#include "DVTextCore/I18n.h"
#include "DravikUI/CommandBarHelpers.h"
#include "DravikUI/GenericMainFrame.h"
#include "DravikUI/Ribbon.h"
#include "XTToolkitPro.h"
#include "xtp/RibbonRenameDialog.h"

#include <string>

using namespace RibbonTreeItems;

namespace {

// Union of all seven view-type bits in kViewTypes (0x1000 through 0x40000 together give 0x7f000);
// InsertControl sets every one of them on a control copied into the view toolbar.
constexpr DWORD kAllViewTypes = 0x7f000;

// One view type: the menu command id, its translation key, and the bit it stands for in a
// control's flags; ToggleViewType and the context menu match on the id and test the bit.
struct ViewType {
    UINT id;
    const wchar_t* key;
    DWORD bit;
};
constexpr ViewType kViewTypes[] = {
    {9334, L"panels.view.view_type.2d", 0x1000},
    {9335, L"panels.view.view_type.default_camera", 0x2000},
    {9336, L"panels.view.view_type.user_camera", 0x4000},
    {9337, L"panels.view.view_type.workplane", 0x8000},
    {9338, L"panels.view.view_type.cam", 0x10000},
    {9339, L"panels.view.view_type.fea", 0x20000},
    {9340, L"panels.view.view_type.photo", 0x40000},
};

// One button style: the menu command id and its translation key; the id minus kStyleFirst gives
// the XTPButtonStyle value.
struct Style {
    UINT id;
    const wchar_t* key;
};
// The order the style menu lists them in.
constexpr Style kStyles[] = {
    {3401, L"panels.ribbon.control_style.automatic"},
    {3405, L"panels.ribbon.control_style.icon_and_caption_below"},
    {3404, L"panels.ribbon.control_style.icon_and_caption"},
    {3403, L"panels.ribbon.control_style.icon"},
    {3402, L"panels.ribbon.control_style.caption"},
};
// The command-bar library has no style beyond icon and caption below.
constexpr int kLastButtonStyle = 4;

// Translates a key and wraps the result in a CString for Win32 and control calls.
CString ribbonPageEditsTranslated(const wchar_t* key) {
    return Dravik::I18n::Translate(key).c_str();
}

// The control of a tree item that is an ObjectItem, else null; a null item also gives null, as
// dynamic_cast of null is null.
CXTPControl* controlOf(const CXTPCoreTreeItem* item) {
    const auto* object = dynamic_cast<const ObjectItem*>(item);
    return object != nullptr ? object->GetControl() : nullptr;
}

// The bar beneath a popup-type control, else null; the edits use it to test whether a control can
// hold other controls.
CXTPCommandBar* ribbonPageEditsPopupBarOf(CXTPControl* control) {
    auto* popup = dynamic_cast<CXTPControlPopup*>(control);
    return popup != nullptr ? popup->GetCommandBar() : nullptr;
}

// The ribbon group whose controls hold the control directly.
CXTPRibbonGroup* groupOf(CXTPControl* control) {
    // Only a control whose parent is a ribbon bar can belong to a group; the group is found by
    // comparing each group's controls collection with the control's, across every tab.
    auto* ribbon = control != nullptr ? dynamic_cast<CXTPRibbonBar*>(control->GetParent()) : nullptr;
    if (ribbon == nullptr)
        return nullptr;
    for (int t = 0; t < ribbon->GetTabCount(); ++t) {
        CXTPRibbonGroups* groups = ribbon->GetTab(t)->GetGroups();
        for (int g = 0; g < groups->GetCount(); ++g)
            if (groups->GetAt(g)->GetControls() == control->GetControls())
                return groups->GetAt(g);
    }
    return nullptr;
}

// Puts a control into a collection at an index, through its ribbon group when it is one.
void placeControl(CXTPControls* controls, CXTPRibbonGroup* group, CXTPControl* control, int index) {
    // A ribbon group gets the control through its own Add; any other collection takes it directly
    // with an empty parameter string.
    if (group != nullptr)
        group->Add(control, control->GetID(), index);
    else
        controls->Add(control, control->GetID(), L"", index);
}

bool plainButton(CXTPControl* control) {
    // True for a button with an id of 1 or more and no bar beneath it; only such controls may go
    // into a button set or beside a popup button.
    return control != nullptr && control->GetType() == xtpControlButton && control->GetID() >= 1 &&
           ribbonPageEditsPopupBarOf(control) == nullptr;
}

bool takesDropDown(CXTPControl* control) {
    // Controls that can take others dropped into them: any type but a plain button, or a button
    // whose command bar can be customized.
    return control != nullptr &&
           (control->GetType() != xtpControlButton || Dravik::UI::HasCustomizableCommandBar(control));
}

void takeStates(CXTPCoreTreeItem& copy, const CXTPCoreTreeItem& source) {
    // Copies the display states (checkbox, check, icon, enabled, expanded, item data) so a copied
    // tree item looks like its source.
    copy.ShowCheckbox(source.IsCheckboxVisible());
    copy.SetChecked(source.IsChecked());
    copy.SetIconId(source.GetIconId());
    copy.SetEnabled(source.IsEnabled());
    copy.SetExpanded(source.IsExpanded());
    copy.SetItemData(source.GetItemData());
}

} // namespace

// Pairs -----------------------------------------------------------------------------------------

bool RibbonPropertyPage::Allows(CXTPCoreTreeItem* source, CXTPCoreTreeItem* target, Position position) const {
    // Null items, dropping onto itself and dropping into its own descendant are refused before the
    // kinds are looked at.
    if (source == nullptr || target == nullptr || target == source || source->IsParentOf(target))
        return false;
    const int from = KindOf(source), to = KindOf(target);
    const bool beside = position == Before || position == After;
    // A table by source and target kind: a control beside a control or into one that takes
    // drop-downs, into a group; a group beside a group or into a tab; a tab only beside a tab; a
    // separator only beside a control.
    switch (from) {
    case Control:
        if (to == Control)
            return beside || (position == Into && takesDropDown(controlOf(target)));
        if (to == Group)
            return position == Into;
        // A control reaches a button set or popup button only as a plain button: into a set,
        // beside a popup button.
        if (to == ButtonSet || to == PopupButton)
            return plainButton(controlOf(source)) && (to == ButtonSet ? position == Into : beside);
        return false;
    case Group:
        return (to == Group && beside) || (to == Tab && position == Into);
    case Tab:
        return to == Tab && beside;
    case Separator:
        return to == Control && beside;
    case PopupButton:
        return (to == PopupButton && beside) || (to == ButtonSet && position == Into);
    default:
        return false;
    }
}

RibbonPropertyPage::Position RibbonPropertyPage::DropPosition(CXTPCoreTreeItem* source,
                                                              CXTPCoreTreeItem* target, bool upperHalf, int y,
                                                              int height) const {
    // Pairs that can only go Into get Into wherever the pointer is.
    const int from = KindOf(source), to = KindOf(target);
    if ((from == Control && (to == Group || to == ButtonSet)) || (from == Group && to == Tab) ||
        (from == PopupButton && to == ButtonSet))
        return Into;
    // Over a control that takes drop-downs the row is split in quarters; everywhere else in halves
    // by upperHalf.
    if (from == Control && to == Control && takesDropDown(controlOf(target))) {
        // Example: height 20 gives quarter 5, so y 0 to 4 is Before, 15 to 19 After and 5 to 14
        // Into.
        const int quarter = height / 4;
        return y < quarter ? Before : y >= height - quarter ? After : Into;
    }
    return upperHalf ? Before : After;
}

bool RibbonPropertyPage::CanAdd(CXTPCoreTreeItem* source, CXTPCoreTreeItem* target,
                                Position* position) const {
    // The target must lie in the ribbon tree; the source may come from either tree.
    if (source == nullptr || target == nullptr || target->GetTreeControl() != &m_ribbonTree)
        return false;
    const int from = KindOf(source), to = KindOf(target);
    // Container pairs go Into and everything else After; the position is reported through the
    // pointer even when Allows refuses it.
    const Position at = (from == Control && (to == Group || to == ButtonSet)) ||
                                (from == Group && to == Tab) || (from == PopupButton && to == ButtonSet)
                            ? Into
                            : After;
    if (position != nullptr)
        *position = at;
    return Allows(source, target, at);
}

void RibbonPropertyPage::OnAdd() {
    CXTPCoreTreeItem* source = m_commandTree.GetFocusedItem();
    CXTPCoreTreeItem* target = m_ribbonTree.GetFocusedItem();
    Position position = After;
    if (!CanAdd(source, target, &position))
        return;
    // A source from the command tree is copied, one already in the ribbon tree is moved.
    CopyOrMoveItem(source, target, position, source->GetTreeControl() != &m_ribbonTree);
    UpdateButtons();
}

void RibbonPropertyPage::RecalcRibbonLayout() {
    if (m_ribbon == nullptr)
        return;
    // DelayLayout always marks the ribbon; the immediate RecalcLayout runs only once the ribbon
    // has a window.
    m_ribbon->DelayLayout();
    if (m_ribbon->GetSafeHwnd() != nullptr)
        m_ribbon->RecalcLayout();
}

// Copy or move ----------------------------------------------------------------------------------

bool RibbonPropertyPage::CopyOrMoveItem(CXTPCoreTreeItem* source, CXTPCoreTreeItem* target, Position position,
                                        bool copy) {
    // Applies one edit to the live ribbon and to the tree: the ribbon part runs per source kind
    // with redraw locked, then on success the tree item is placed at the target and focused.
    // Returns whether it was done.
    if (source == nullptr || target == nullptr || target->GetTreeControl() != &m_ribbonTree)
        return false;
    if (source == target)
        return true; // nothing to move
    if (source->IsParentOf(target) || !Allows(source, target, position))
        return false;
    const bool fromRibbonTree = source->GetTreeControl() == &m_ribbonTree;
    // Copies only come from the command tree and moves only stay within the ribbon tree; the other
    // pairings are refused.
    if (copy && fromRibbonTree)
        return false;
    if (!copy && !fromRibbonTree)
        return false;

    // Holds a copied tree item until it is placed; on a move it later takes the detached source
    // item.
    std::unique_ptr<CXTPCoreTreeItem> made;
    if (copy) {
        // Own item types copy themselves; any other item gets a bare copy with only the caption.
        auto* own = dynamic_cast<Item*>(source);
        if (own != nullptr) {
            made = own->MakeCopy();
        } else {
            made = std::make_unique<CXTPCoreTreeItem>();
            made->SetCaption(source->GetCaption());
        }
        takeStates(*made, *source);
    }
    CXTPCoreTreeItem* placedItem = copy ? made.get() : source;

    // Tree and ribbon redraw stay locked through the edit and are unlocked on every path below.
    m_ribbonTree.LockRedraw();
    if (m_ribbon != nullptr)
        Dravik::UI::LockRedraw(m_ribbon);
    bool done = false;
    switch (KindOf(source)) {
    case Control: {
        CXTPControl* placed = nullptr;
        // InsertControl gives 0 when nothing changed, 1 for a control placed in the ribbon, 2 for
        // a button placed in a button set.
        const int result = InsertControl(source, target, position, copy, placed);
        done = result != 0;
        // A copy's tree item must point at the cloned control, not at the source's control.
        if (result == 1 && copy)
            static_cast<ObjectItem*>(placedItem)->SetControl(placed);
        if (result == 2 && copy) {
            // In a set the control is one of its buttons: shown as the set's own buttons are.
            const int id = controlOf(source)->GetID();
            Dravik::UI::GenericMainFrame* frame = m_frame != nullptr ? m_frame->GetMainFrame() : nullptr;
            // The copy made above is dropped for an item of the set's own kind.
            made = std::make_unique<PopupToolBarButtonItem>(id, 1);
            made->SetCaption(Dravik::UI::PopupToolBarButtonCaption(
                id, frame != nullptr ? frame->GetPopupToolbar() : nullptr));
            placedItem = made.get();
        }
        if (result == 1 && placed != nullptr) {
            // A copied pop-up shows the controls of its copied bar below it.
            placedItem->GetChildren()->RemoveAll();
            AddCommandBarItems(*placedItem, placed, m_view == ViewToolBarView);
        }
        break;
    }
    case Tab: {
        auto* tab = static_cast<ObjectItem*>(source)->GetTab();
        auto* at = static_cast<ObjectItem*>(target)->GetTab();
        // Tabs only move, and only within the same ribbon; a copy or a drop onto another ribbon's
        // tab leaves done false.
        if (!copy && tab != nullptr && at != nullptr && tab->GetRibbonBar() == at->GetRibbonBar()) {
            // Example: tab 1 moved after tab 3 gives index 4, and as the tab stood before that
            // spot the index drops to 3 once it leaves index 1.
            int index = at->GetIndex() + (position == After ? 1 : 0);
            if (tab->GetIndex() < index)
                --index; // the tab leaves its own place first
            tab->Move(index);
            done = true;
        }
        break;
    }
    case Group: {
        auto* old = static_cast<ObjectItem*>(source)->GetGroup();
        CXTPRibbonTab* tab = nullptr;
        int index = 0;
        // Into a tab the group goes last; beside a group it goes before or after that group, in
        // that group's tab.
        if (KindOf(target) == Tab) {
            tab = static_cast<ObjectItem*>(target)->GetTab();
            index = tab != nullptr ? tab->GetGroups()->GetCount() : 0;
        } else if (CXTPRibbonGroup* at = static_cast<ObjectItem*>(target)->GetGroup()) {
            tab = at->GetParentTab();
            index = at->GetIndex() + (position == After ? 1 : 0);
        }
        // Groups only move; for a copy, or with no old group or tab, nothing changes.
        if (copy || old == nullptr || tab == nullptr)
            break;
        // The move builds a new group at the place, carries the old group's settings and controls
        // over, then removes the old group.
        CXTPRibbonGroup* moved = tab->GetGroups()->InsertAt(index, old->GetCaption(), old->GetID());
        // An icon id equal to the old group's id is stored as 0 on the new group.
        moved->SetIconId(old->GetIconId() == old->GetID() ? 0 : old->GetIconId());
        moved->SetReducePriority(old->GetReducePriority());
        moved->ShowOptionButton(old->IsOptionButtonVisible());
        moved->SetVisible(old->IsVisible());
        auto* ownOld = dynamic_cast<Dravik::UI::RibbonGroup*>(old);
        auto* ownNew = dynamic_cast<Dravik::UI::RibbonGroup*>(moved);
        // The own group fields carry over only when both groups are the own RibbonGroup type.
        if (ownOld != nullptr && ownNew != nullptr) {
            ownNew->SetGUIDText(ownOld->GetGUIDText());
            ownNew->SetCode(ownOld->GetCode());
            ownNew->SetViewTypeRequirement(ownOld->GetViewTypeRequirement());
            ownNew->SetAnalysisId(ownOld->GetAnalysisId());
            ownNew->SetDisabledByUser(ownOld->IsDisabledByUser());
        }
        // Controls leave from index 0 until the old group is empty, keeping their order and their
        // optional mark.
        while (old->GetCount() > 0) {
            CXTPControl* control = old->GetAt(0);
            const bool optional = ownOld != nullptr && ownOld->IsOptional(control);
            // The reference taken here goes over to the new group.
            control->InternalAddRef();
            Dravik::UI::RemoveControl(control);
            moved->Add(control, control->GetID());
            if (optional && ownNew != nullptr)
                ownNew->SetOptional(control, true);
        }
        // The old group is removed by its index read now, after the insert, so a new group placed
        // before it in the same tab is taken into account.
        CXTPRibbonTab* oldTab = old->GetParentTab();
        oldTab->GetGroups()->Remove(old->GetIndex());
        // The tree item now points at the new group.
        static_cast<ObjectItem*>(source)->SetGroup(moved);
        done = true;
        break;
    }
    case Separator: {
        // A separator in the tree stands for the begin-group mark of the control below it: the
        // target for Before, the target's next sibling for After.
        CXTPCoreTreeItem* at = position == Before ? target : target->GetNextSiblingItem();
        if (at == nullptr) {
            done = true; // after the last control: nothing to begin
            break;
        }
        CXTPControl* chosen = controlOf(at);
        // Nothing is done when that spot is another separator, holds no control, or already begins
        // a group.
        if (KindOf(at) == Separator || chosen == nullptr || chosen->GetBeginGroup())
            break;
        // On a move the mark leaves the control that followed the separator's old place.
        if (!copy) {
            CXTPCoreTreeItem* follower = source->GetNextSiblingItem();
            if (CXTPControl* following = controlOf(follower))
                following->SetBeginGroup(FALSE);
        }
        chosen->SetBeginGroup(TRUE);
        done = true;
        break;
    }
    default:
        done = InsertIntoButtonSet(*this, source, target, position, copy);
        break;
    }

    if (done) {
        // On a move the source item is detached into made, so one placing step serves copies and
        // moves alike.
        if (!copy)
            made.reset(source->GetParentItems()->DetachItem(source));
        // The tree owns the item from here.
        CXTPCoreTreeItem* item = made.release();
        if (position == Into)
            target->GetChildren()->AddItem(item);
        else if (position == Before)
            target->GetParentItems()->AddItem(item, target);
        else
            target->GetParentItems()->AddItem(item, target->GetNextSiblingItem());
        SettleButtonSetItem(item);
        m_ribbonTree.SetFocusedItem(item);
    }
    if (m_ribbon != nullptr)
        Dravik::UI::UnlockRedraw(m_ribbon);
    m_ribbonTree.UnlockRedraw();
    // The ribbon is laid out again whether or not the edit was done.
    RecalcRibbonLayout();
    return done;
}

int RibbonPropertyPage::InsertControl(CXTPCoreTreeItem* source, CXTPCoreTreeItem* target, Position position,
                                      bool copy, CXTPControl*& placed) {
    // Returns 0 when nothing changed, with a moved control put back; 1 when the control went into
    // the ribbon and placed is set; 2 when it went into a button set. A separator with no
    // collection around it also gives 1, with placed left untouched.
    CXTPControl* original = controlOf(source);
    if (original == nullptr)
        return 0;
    const int targetKind = KindOf(target);
    // Button sets and popup buttons are handled by InsertIntoButtonSet.
    if (targetKind == ButtonSet || targetKind == PopupButton)
        return InsertIntoButtonSet(*this, source, target, position, copy) ? 2 : 0;
    // Refused before anything is taken out: onto a tab, into a separator, or beside a group.
    if (targetKind == Tab || (targetKind == Separator && position == Into) ||
        (targetKind == Group && position != Into))
        return 0;

    // Where the control goes, found before anything is taken out.
    CXTPControls* controls = nullptr;
    CXTPRibbonGroup* group = nullptr;
    int index = -1;
    CXTPControl* beginsAfter = nullptr; // the control that stops beginning a group
    bool beginGroup = false;
    CXTPControl* targetControl = controlOf(target);
    switch (targetKind) {
    case Control:
        // Into a control the collection stays null; the host's bar is found once the control has
        // been taken out.
        if (position == Into) {
            if (targetControl == original)
                return 0;
        } else {
            controls = targetControl->GetControls();
            group = groupOf(targetControl);
        }
        break;
    case Group:
        group = static_cast<ObjectItem*>(target)->GetGroup();
        controls = group != nullptr ? group->GetControls() : nullptr;
        // Into a group, the control begins a group when the group's first tree child is a
        // separator.
        beginGroup = KindOf(target->GetFirstChildItem()) == Separator;
        break;
    case Separator: {
        // The collection comes from the control below the separator, else the one above, else the
        // separator's parent: a popup's bar or a group.
        CXTPCoreTreeItem* next = target->GetNextSiblingItem();
        CXTPCoreTreeItem* previous = target->GetPrevSiblingItem();
        if (CXTPControl* following = controlOf(next)) {
            controls = following->GetControls();
            group = groupOf(following);
            // After a separator with a control below, the new control takes over the begin-group
            // mark from that control.
            if (position == After) {
                beginGroup = true;
                beginsAfter = following;
            }
        } else if (CXTPControl* before = controlOf(previous)) {
            controls = before->GetControls();
            group = groupOf(before);
        } else if (CXTPCoreTreeItem* parent = target->GetParentItem()) {
            if (CXTPControl* owner = controlOf(parent);
                owner != nullptr && ribbonPageEditsPopupBarOf(owner) != nullptr)
                controls = ribbonPageEditsPopupBarOf(owner)->GetControls();
            else if (auto* object = dynamic_cast<ObjectItem*>(parent);
                     object != nullptr && object->GetGroup())
                controls = (group = object->GetGroup())->GetControls();
        }
        if (controls == nullptr)
            return 1; // nowhere to go: nothing changes
        break;
    }
    default:
        return 0;
    }

    // Taken: a full copy, or the control itself out of its old place.
    CXTPControl* control = original;
    // Old collection, group, index and mark are read before removal, so a failed insert can put
    // the control back and a move can pass the mark on.
    CXTPControls* oldControls = original->GetControls();
    CXTPRibbonGroup* oldGroup = groupOf(original);
    const int oldIndex = Dravik::UI::GetIndexOfControl(original);
    const BOOL remembered = original->GetBeginGroup();
    // The reference held here (the copy's own, or one taken before the control leaves its
    // collection) goes over to the collection that takes the control.
    if (copy) {
        // Clone(TRUE) copies the control together with what lies beneath it.
        control = original->Clone(TRUE);
    } else {
        control->InternalAddRef();
        Dravik::UI::RemoveControl(control);
    }
    // The mark is cleared here and set again below from the spot the control goes to.
    control->SetBeginGroup(FALSE);

    bool ok = true;
    switch (targetKind) {
    case Control:
        if (position == Into) {
            // A control without a bar is turned into a split-button popup so it can hold children,
            // and the tree item takes the new control.
            CXTPControl* host = targetControl;
            if (ribbonPageEditsPopupBarOf(host) == nullptr) {
                host = Dravik::UI::ChangeControlType(host, xtpControlSplitButtonPopup);
                if (host != nullptr)
                    static_cast<ObjectItem*>(target)->SetControl(host);
            }
            CXTPCommandBar* bar = ribbonPageEditsPopupBarOf(host);
            if (bar == nullptr) {
                ok = false;
                break;
            }
            // Begins a group when the target's first child in the tree is a separator.
            control->SetBeginGroup(KindOf(target->GetFirstChildItem()) == Separator);
            bar->GetControls()->Add(control, control->GetID());
        } else {
            // Read after the moved control has left, so one taken from earlier in the same
            // collection still lands in the right place. Example: a target at index 2 gives 2 for
            // Before and 3 for After.
            index = Dravik::UI::GetIndexOfControl(targetControl);
            if (position == Before) {
                // Before takes over the target's mark so the group break stays in front of the
                // pair.
                control->SetBeginGroup(targetControl->GetBeginGroup());
                targetControl->SetBeginGroup(FALSE);
            } else {
                ++index;
            }
            placeControl(controls, group, control, index);
        }
        break;
    case Group:
        control->SetBeginGroup(beginGroup);
        placeControl(controls, group, control, -1);
        break;
    case Separator: {
        // Read after removal: before the control below the separator, after the one above, or at
        // 0.
        CXTPControl* following = controlOf(target->GetNextSiblingItem());
        if (following != nullptr) {
            index = Dravik::UI::GetIndexOfControl(following);
        } else if (CXTPControl* before = controlOf(target->GetPrevSiblingItem())) {
            index = Dravik::UI::GetIndexOfControl(before) + 1;
        } else {
            index = 0;
        }
        if (beginGroup) {
            control->SetBeginGroup(TRUE);
            beginsAfter->SetBeginGroup(FALSE);
        }
        placeControl(controls, group, control, index);
        break;
    }
    default:
        ok = false;
        break;
    }

    if (!ok) {
        // Nothing lost: a moved control goes back where it was.
        control->SetBeginGroup(remembered);
        // A moved control goes back to its old index; a copy is released instead.
        if (!copy && oldControls != nullptr)
            placeControl(oldControls, oldGroup, control, oldIndex);
        else
            control->InternalRelease();
        return 0;
    }
    if (!copy) {
        // The control now at the old index inherits the mark; e.g. a marked control moved from
        // index 3 passes the mark to the one that was at index 4.
        if (remembered && oldControls != nullptr)
            if (CXTPControl* follower = oldControls->GetAt(oldIndex))
                follower->SetBeginGroup(TRUE);
        // A pop-up the move left empty becomes a plain button again.
        CXTPCoreTreeItem* parentItem = source->GetParentItem();
        CXTPControl* owner = controlOf(parentItem);
        if (owner != nullptr && ribbonPageEditsPopupBarOf(owner) != nullptr &&
            ribbonPageEditsPopupBarOf(owner)->GetControls() == oldControls && oldControls->GetCount() == 0)
            if (CXTPControl* button = Dravik::UI::ChangeControlType(owner, xtpControlButton))
                static_cast<ObjectItem*>(parentItem)->SetControl(button);
    } else if (m_view == ViewToolBarView) {
        // A copy placed in the view toolbar gets every view-type bit set.
        control->SetFlags(control->GetFlags() | kAllViewTypes);
    }
    placed = control;
    return 1;
}

// New tab and group ---------------------------------------------------------------------------

void RibbonPropertyPage::OnNewTab() {
    // Works only in the tabs view and with a ribbon.
    if (m_view != RibbonTabsView || m_ribbon == nullptr)
        return;
    CXTPRibbonTab* tab = m_ribbon->AddTab(ribbonPageEditsTranslated(L"panels.ribbon.new_tab"));
    if (tab == nullptr)
        return;
    CXTPCoreTreeItem* item = m_ribbonTree.GetItems()->AddItem(MakeTabItem(tab).release());
    // Focus must be on the new tab first, as OnNewGroup adds its group to the focused tab item.
    m_ribbonTree.SetFocusedItem(item);
    OnNewGroup();
    item->SetExpanded(TRUE);
    RecalcRibbonLayout();
}

void RibbonPropertyPage::OnNewGroup() {
    // In the popup toolbars view a new button set is made instead of a group.
    if (m_view == PopupToolBarsView) {
        NewButtonSet(*this);
        return;
    }
    // The focused item must be a tab item; anything else does nothing.
    auto* tabItem = dynamic_cast<ObjectItem*>(m_ribbonTree.GetFocusedItem());
    if (tabItem == nullptr || tabItem->GetTab() == nullptr)
        return;
    CXTPRibbonGroup* group =
        tabItem->GetTab()->AddGroup(ribbonPageEditsTranslated(L"panels.ribbon.new_group"));
    if (group == nullptr)
        return;
    CXTPCoreTreeItem* item = tabItem->GetChildren()->AddItem(MakeGroupItem(group).release());
    m_ribbonTree.SetFocusedItem(item);
    RecalcRibbonLayout();
    UpdateButtons();
}

// Rename, tags --------------------------------------------------------------------------------

void RibbonPropertyPage::OnRename() {
    // The name is read from the control if the item holds one, else the group, else the tab, and
    // written back to the same object.
    auto* object = dynamic_cast<ObjectItem*>(m_ribbonTree.GetFocusedItem());
    if (object == nullptr || object->GetKind() == None)
        return;
    CXTPRibbonRenameDialog dialog(this);
    if (CXTPControl* control = object->GetControl())
        dialog.m_strName = control->GetCaption();
    else if (CXTPRibbonGroup* group = object->GetGroup())
        dialog.m_strName = group->GetCaption();
    else
        dialog.m_strName = object->GetTab()->GetCaption();
    if (dialog.DoModal() != IDOK)
        return;
    if (CXTPControl* control = object->GetControl())
        control->SetCaption(dialog.m_strName);
    else if (CXTPRibbonGroup* group = object->GetGroup())
        group->SetCaption(dialog.m_strName);
    else
        object->GetTab()->SetCaption(dialog.m_strName);
    // The tree shows the name without mnemonic ampersands.
    object->SetCaption(CXTPDrawHelpers::StripMnemonics(dialog.m_strName.GetString()));
    RecalcRibbonLayout();
}

void RibbonPropertyPage::OnEditTags() {
    auto* object = dynamic_cast<ObjectItem*>(m_ribbonTree.GetFocusedItem());
    // Only the own RibbonTab type has tags; the dialog edits them as one string through TagString
    // and SetTagString.
    auto* tab = object != nullptr ? dynamic_cast<Dravik::UI::RibbonTab*>(object->GetTab()) : nullptr;
    if (tab == nullptr)
        return;
    CXTPRibbonRenameDialog dialog(this);
    dialog.m_strName = TagString(*tab).c_str();
    if (dialog.DoModal() != IDOK)
        return;
    SetTagString(*tab, dialog.m_strName.GetString());
    RecalcRibbonLayout();
}

// Remove --------------------------------------------------------------------------------------

void RibbonPropertyPage::OnRemove() {
    CXTPCoreTreeItem* item = m_ribbonTree.GetFocusedItem();
    if (item == nullptr)
        return;
    switch (KindOf(item)) {
    case PopupButton:
    case ButtonSet:
        RemoveFromButtonSets(*this, item);
        return;
    case Separator: {
        // Removing a separator clears the mark of the control below it, unless another separator
        // directly above still marks the break.
        if (KindOf(item->GetPrevSiblingItem()) != Separator)
            if (CXTPControl* following = controlOf(item->GetNextSiblingItem()))
                following->SetBeginGroup(FALSE);
        item->Remove();
        break;
    }
    case Control: {
        CXTPControl* control = controlOf(item);
        // Collection, index and mark are read before the control leaves its collection.
        CXTPControls* controls = control->GetControls();
        const int index = Dravik::UI::GetIndexOfControl(control);
        const BOOL began = control->GetBeginGroup();
        CXTPCoreTreeItem* parentItem = item->GetParentItem();
        CXTPCoreTreeItem* separator =
            KindOf(item->GetPrevSiblingItem()) == Separator ? item->GetPrevSiblingItem() : nullptr;
        Dravik::UI::RemoveControl(control);
        // The control that moves up into the freed index inherits the mark.
        CXTPControl* follower = controls != nullptr ? controls->GetAt(index) : nullptr;
        if (follower != nullptr && began)
            follower->SetBeginGroup(TRUE);
        item->Remove();
        if (separator != nullptr && follower == nullptr)
            separator->Remove(); // nothing left for it to stand before
        // A popup left empty becomes a plain button, and its tree item takes the new control.
        CXTPControl* owner = controlOf(parentItem);
        if (owner != nullptr && ribbonPageEditsPopupBarOf(owner) != nullptr &&
            ribbonPageEditsPopupBarOf(owner)->GetControls() == controls && controls->GetCount() == 0)
            if (CXTPControl* button = Dravik::UI::ChangeControlType(owner, xtpControlButton))
                static_cast<ObjectItem*>(parentItem)->SetControl(button);
        break;
    }
    case Group: {
        CXTPRibbonGroup* group = static_cast<ObjectItem*>(item)->GetGroup();
        auto* own = dynamic_cast<Dravik::UI::RibbonGroup*>(group);
        // A group with a definition in the frame is only disabled and unchecked, staying in the
        // tree; any other group is removed from its tab and the tree.
        if (own != nullptr && m_frame != nullptr && m_frame->HasRibbonGroupDefinition(group)) {
            own->SetDisabledByUser(true);
            item->SetChecked(FALSE);
        } else {
            group->GetParentTab()->GetGroups()->Remove(group->GetIndex());
            item->Remove();
        }
        break;
    }
    case Tab: {
        CXTPRibbonTab* tab = static_cast<ObjectItem*>(item)->GetTab();
        const int index = tab->GetIndex();
        // Before the tab goes, selection moves to the nearest visible tab, looking left first,
        // then right; e.g. removing tab 2 while tabs 0 and 1 are visible selects 1.
        int nearest = -1;
        for (int i = index - 1; i >= 0 && nearest < 0; --i)
            if (m_ribbon->GetTab(i)->IsVisible())
                nearest = i;
        for (int i = index + 1; i < m_ribbon->GetTabCount() && nearest < 0; ++i)
            if (m_ribbon->GetTab(i)->IsVisible())
                nearest = i;
        if (nearest >= 0) {
            if (auto* own = dynamic_cast<DVRibbonBar*>(m_ribbon))
                own->SelectTab(nearest);
            else
                m_ribbon->SetCurSel(nearest);
        }
        auto* own = dynamic_cast<Dravik::UI::RibbonTab*>(tab);
        // As with groups, a tab with a definition in the frame is only disabled and unchecked.
        if (own != nullptr && m_frame != nullptr && m_frame->HasRibbonTabDefinition(tab)) {
            own->SetDisabledByUser(true);
            item->SetChecked(FALSE);
        } else {
            m_ribbon->RemoveTab(index);
            item->Remove();
        }
        break;
    }
    default:
        return;
    }
    RecalcRibbonLayout();
    UpdateButtons();
}

// Hide or show, style, view types -------------------------------------------------------------

void RibbonPropertyPage::HideOrShow(CXTPCoreTreeItem* item) {
    // Follows the item's checkbox: own tabs and groups set their user-disabled state, other tabs
    // and groups their visibility, and controls their optional mark.
    auto* object = dynamic_cast<ObjectItem*>(item);
    if (object == nullptr)
        return;
    const bool checked = item->IsChecked() != FALSE;
    if (CXTPRibbonTab* tab = object->GetTab()) {
        if (auto* own = dynamic_cast<Dravik::UI::RibbonTab*>(tab))
            own->SetDisabledByUser(!checked);
        else
            tab->SetVisible(checked ? TRUE : FALSE);
    } else if (CXTPRibbonGroup* group = object->GetGroup()) {
        if (auto* own = dynamic_cast<Dravik::UI::RibbonGroup*>(group))
            own->SetDisabledByUser(!checked);
        else
            group->SetVisible(checked ? TRUE : FALSE);
    } else if (CXTPControl* control = object->GetControl()) {
        Dravik::UI::MakeControlOptional(control, !checked, true);
    }
    RecalcRibbonLayout();
}

void RibbonPropertyPage::SetControlStyle(UINT id) {
    CXTPControl* control = controlOf(m_ribbonTree.GetFocusedItem());
    // The menu id minus kStyleFirst gives the style; e.g. kStyleFirst plus 2 gives style 2.
    const int style = static_cast<int>(id) - static_cast<int>(kStyleFirst);
    // Only the styles the command-bar library has; 3406 and beyond change nothing.
    if (control == nullptr || style < 0 || style > kLastButtonStyle)
        return;
    // The parent's layout is delayed only when the style actually changes.
    if (control->GetStyle() != static_cast<XTPButtonStyle>(style)) {
        control->SetStyle(static_cast<XTPButtonStyle>(style));
        control->DelayLayoutParent();
    }
    RecalcRibbonLayout();
}

void RibbonPropertyPage::ToggleViewType(UINT id) {
    CXTPControl* control = controlOf(m_ribbonTree.GetFocusedItem());
    if (control == nullptr)
        return;
    // The matching entry's bit flips in the control's flags; an id that is in no entry leaves them
    // alone. Example: id 9336 with 0x4000 set clears that bit.
    for (const ViewType& type : kViewTypes) {
        if (type.id != id)
            continue;
        const DWORD flags = control->GetFlags();
        control->SetFlags((flags & type.bit) == type.bit ? flags & ~type.bit : flags | type.bit);
    }
    RecalcRibbonLayout();
}

// The context menu ----------------------------------------------------------------------------

HMENU RibbonPropertyPage::CreateContextMenu(CXTPCoreTreeItem* item) {
    // Builds a popup menu for the item's kind; the caller owns the menu returned.
    const int kind = KindOf(item);
    if (item == nullptr)
        return nullptr;
    HMENU menu = ::CreatePopupMenu();
    // Each entry's text is the translated key, checked when asked.
    auto add = [](HMENU into, UINT id, const wchar_t* key, bool checked = false) {
        ::AppendMenuW(into, MF_STRING | (checked ? MF_CHECKED : 0), id, ribbonPageEditsTranslated(key));
    };
    switch (kind) {
    case Separator:
        add(menu, kTreeRemove, L"panels.ribbon.remove");
        break;
    case PopupButton:
        add(menu, kToggleFlag, L"panels.dynamic_toolbar.flags.show_in_panel",
            static_cast<PopupToolBarButtonItem*>(item)->GetShowInPanel() != 0);
        add(menu, kTreeRemove, L"panels.ribbon.remove");
        break;
    case ButtonSet:
        add(menu, kToggleFlag, L"panels.dynamic_toolbar.flags.add_base",
            (static_cast<PopupToolBarButtonSetItem*>(item)->GetFlags() &
             PopupToolBarButtonSetItem::kAddBase) != 0);
        add(menu, kTreeRemove, L"panels.ribbon.remove");
        break;
    case Control: {
        CXTPControl* control = controlOf(item);
        // In the view toolbar view, one entry per view type comes first, checked when the control
        // has that bit.
        if (m_view == ViewToolBarView) {
            for (const ViewType& type : kViewTypes)
                add(menu, type.id, type.key, (control->GetFlags() & type.bit) == type.bit);
            ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        }
        const XTPControlType type = control->GetType();
        // Only these control types get the styles submenu; its check sits on the entry whose id
        // minus kStyleFirst equals the current style.
        if (type == xtpControlButton || type == xtpControlPopup || type == xtpControlButtonPopup ||
            type == xtpControlSplitButtonPopup || type == xtpControlGallery) {
            HMENU styles = ::CreatePopupMenu();
            for (const Style& style : kStyles)
                add(styles, style.id, style.key,
                    static_cast<UINT>(control->GetStyle()) == style.id - kStyleFirst);
            ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(styles),
                          ribbonPageEditsTranslated(L"panels.ribbon.control_style"));
            ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        }
        add(menu, kTreeRename, L"panels.ribbon.rename");
        add(menu, kTreeRemove, L"panels.ribbon.remove");
        break;
    }
    default:
        // Other kinds get entries only when the item is an ObjectItem; tabs also get export, and
        // tag editing when they are the own RibbonTab type.
        if (dynamic_cast<ObjectItem*>(item) == nullptr)
            break;
        add(menu, kTreeRename, L"panels.ribbon.rename");
        add(menu, kTreeRemove, L"panels.ribbon.remove");
        if (kind == Tab) {
            ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            if (dynamic_cast<Dravik::UI::RibbonTab*>(static_cast<ObjectItem*>(item)->GetTab()) != nullptr)
                add(menu, kEditTags, L"panels.ribbon.edit_tags");
            add(menu, kExportTab, L"panels.ribbon.export_tab");
        }
        break;
    }
    // A menu with no entries is destroyed and null returned.
    if (::GetMenuItemCount(menu) == 0) {
        ::DestroyMenu(menu);
        return nullptr;
    }
    return menu;
}
