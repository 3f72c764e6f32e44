// The sources of the ribbon page: the command categories with the command tree (its caches kept
// for the life of the page), and the pop-up tool bar's button sets with their edits, over the
// command-tree builders.
#include "RibbonPageFill.h"

#include "CommandTreeItems.h"
#include "RibbonTreeItems.h"
#include "ribbon/CommandTree.h"
#include "ribbon/FrameToolsApplication.h"
#include "ribbon/FrameToolsEngine.h"
#include "ribbon/PopupToolBarButtonSets.h"
#include "ribbon/PopupToolBarSets.h"
#include "ribbon/UserCommands.h"

#include "DVTextCore/I18n.h"
#include "DVTextCore/SearchableText.h"
#include "DravikKernel/Commands.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/GenericMainFrame.h"
#include "DravikUI/Ribbon.h"
#include "XTToolkitPro.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace RibbonTreeItems;

namespace {

// Finds the main menu bar through the page's frame. A page without a frame, or a frame without a
// main frame, passes null command bars to MainMenuBarOf.
CXTPMenuBar* menuBarOf(RibbonPropertyPage& page) {
    CFrameToolsEngine* frame = page.GetFrame();
    CXTPCommandBars* bars = frame != nullptr && frame->GetMainFrame() != nullptr
                                ? frame->GetMainFrame()->GetCommandBars()
                                : nullptr;
    return Dravik::UI::MainMenuBarOf(bars);
}

// The set a button item or a set item belongs to; none for other items.
PopupToolBarButtonSetItem* setOf(CXTPCoreTreeItem* item) {
    if (auto* set = dynamic_cast<PopupToolBarButtonSetItem*>(item))
        return set;
    // A null item gives null. For any other item that is not a set, only its direct parent is
    // looked at, so an item two levels under a set is not matched.
    return item != nullptr ? dynamic_cast<PopupToolBarButtonSetItem*>(item->GetParentItem()) : nullptr;
}

// What the builder reads, gathered once per page: the caches would otherwise be made anew at
// each keystroke of the search box.
struct PageSources {
    // Filled once, when the page's entry is made in sourcesOf; the caches below are built from it
    // afterwards.
    Dravik::UI::CommandSources sources;
    // Null until sourcesOf has filled sources. It is made from the finished sources,
    // refreshCaption included.
    std::unique_ptr<Dravik::UI::CommandCaches> caches;
};

// The pages open now, each with its sources; a page forgets its own when it goes.
std::map<const RibbonPropertyPage*, PageSources>& openPages() {
    // Keyed by the page's address and made on first use. An entry lives until ForgetCommandSources
    // erases it, so a page must call that before its address can be reused.
    static std::map<const RibbonPropertyPage*, PageSources> pages;
    return pages;
}

// Returns the page's entry, making it on the first call. Later calls return the stored entry
// whatever frame they pass, so the frame of the first call is the one the sources keep.
PageSources& sourcesOf(RibbonPropertyPage& page, CFrameToolsEngine& frame) {
    // try_emplace inserts a default entry only when the page has none; made is true only for that
    // first insertion.
    auto [it, made] = openPages().try_emplace(&page);
    if (made) {
        it->second.sources =
            Dravik::UI::CommandSourcesOf(frame, [](unsigned id) { return IsSpecialCommandId(id); });
        // Set after CommandSourcesOf returns, so it replaces any caption refresher that call put
        // in the sources.
        it->second.sources.refreshCaption = RefreshCommandCaption;
        // Built last, so the caches see the sources with the filter and refreshCaption already in
        // place.
        it->second.caches = std::make_unique<Dravik::UI::CommandCaches>(it->second.sources);
    }
    return it->second;
}

} // namespace

// Refills the combo from scratch, one row per category entry, each row carrying its entry's data.
// Row 0 is then selected; with no entries the list is empty and no row is selected.
void FillCommandCategories(RibbonPropertyPage& page, CComboBox& categories) {
    categories.ResetContent();
    for (const Dravik::UI::CommandCategoryEntry& entry :
         Dravik::UI::CommandCategoryEntries(menuBarOf(page))) {
        const int row = categories.AddString(entry.caption);
        // Widened through INT_PTR so a negative value keeps its sign: -1 is stored as an all-ones
        // DWORD_PTR and reads back as -1 when cast back to INT_PTR.
        categories.SetItemData(row, static_cast<DWORD_PTR>(static_cast<INT_PTR>(entry.data)));
    }
    categories.SetCurSel(0);
}

// Adds the command items of one category that match the search text. A page without a frame adds
// nothing. The builder is made anew for each call, but the sources and caches are the page's
// stored ones, so repeated searches reuse the same caches.
void FillCommandItems(RibbonPropertyPage& page, int category, const std::wstring& search,
                      CXTPCoreTreeItems& into) {
    CFrameToolsEngine* frame = page.GetFrame();
    if (frame == nullptr)
        return;
    PageSources& own = sourcesOf(page, *frame);
    AddCommandTreeItems(&into,
                        Dravik::UI::CommandTreeBuilder(search).Build(category, own.sources, *own.caches));
}

// Erasing by key does nothing when the page never filled its command tree.
void ForgetCommandSources(const RibbonPropertyPage& page) {
    openPages().erase(&page);
}

// Unlike the command tree, nothing is cached here: each call builds the set items anew from the
// main frame. A page without a frame adds nothing.
void FillPopupToolBarItems(RibbonPropertyPage& page, CXTPCoreTreeItems& into) {
    CFrameToolsEngine* frame = page.GetFrame();
    if (frame == nullptr)
        return;
    AddPopupToolBarSetItems(&into, Dravik::UI::MainFrameTreeBuilder(frame->GetMainFrame()).Build());
}

// Puts the source's command into the button set of the target and reports whether it was done. A
// button target gives an index next to it: with the target at index 2, Before gives 2 and any
// other position gives 3. A set target accepts only Into and passes -1. The source may be a
// button, which keeps its show-in-panel state and, on a move, leaves its own set. It may also be
// an object whose control CanPutIntoButtonSet accepts, which is shown in the panel. Any other
// source, or a failed put, returns false with nothing changed.
bool InsertIntoButtonSet(RibbonPropertyPage&, CXTPCoreTreeItem* source, CXTPCoreTreeItem* target,
                         RibbonPropertyPage::Position position, bool copy) {
    PopupToolBarButtonSetItem* set = setOf(target);
    if (set == nullptr)
        return false;
    int index = -1;
    if (KindOf(target) == PopupButton) {
        const int at = target->GetParentItems()->IndexOf(target);
        index = position == RibbonPropertyPage::Before ? at : at + 1;
    } else if (position != RibbonPropertyPage::Into) {
        return false;
    }
    int commandId = 0;
    bool showInPanel = true;
    PopupToolBarButtonSetItem* from = nullptr;
    if (auto* button = dynamic_cast<PopupToolBarButtonItem*>(source)) {
        commandId = button->GetCommandId();
        showInPanel = button->GetShowInPanel() != 0;
        // A copy leaves the source set alone, so from stays null and nothing is removed below.
        from = copy ? nullptr : setOf(source);
    } else if (auto* object = dynamic_cast<ObjectItem*>(source);
               object != nullptr && Dravik::UI::CanPutIntoButtonSet(object->GetControl())) {
        commandId = object->GetControl()->GetID();
    } else {
        return false;
    }
    Dravik::UI::ButtonSetKey key = KeyOf(*set);
    // The key is read from the set item and may have its flags changed by the put. They are copied
    // back to the item just after, so the item and the stored set agree.
    if (!Dravik::UI::PutButtonIntoSet(key, commandId, showInPanel, index))
        return false;
    set->SetFlags(key.flags);
    // A button moved from another set leaves that one.
    if (from != nullptr && from != set) {
        Dravik::UI::ButtonSetKey old = KeyOf(*from);
        Dravik::UI::RemoveButtonFromSet(old, commandId);
        from->SetFlags(old.flags);
    }
    return true;
}

// Runs after a button item has been placed in a set's tree. It removes the set's other items for
// the same command, then moves the placed item to match the editor's order of the set. Items that
// are not buttons, or not directly under a set, are left as they are. So are sets or buttons the
// editor does not hold.
void SettleButtonSetItem(CXTPCoreTreeItem* placed, const Dravik::UI::PopupToolBarEditor& editor) {
    auto* button = dynamic_cast<PopupToolBarButtonItem*>(placed);
    auto* set =
        button != nullptr ? dynamic_cast<PopupToolBarButtonSetItem*>(placed->GetParentItem()) : nullptr;
    if (set == nullptr)
        return;
    // A set holds a command once: a second copy of it updates the button the set had, so the
    // item that showed that button goes.
    CXTPCoreTreeItems& siblings = *set->GetChildren();
    // Gathered first and removed afterwards, because Remove changes the sibling list that the loop
    // above walks.
    std::vector<CXTPCoreTreeItem*> others;
    for (const auto& sibling : siblings)
        if (auto* other = dynamic_cast<PopupToolBarButtonItem*>(sibling.get());
            other != nullptr && other != button && other->GetCommandId() == button->GetCommandId())
            others.push_back(other);
    for (CXTPCoreTreeItem* other : others)
        other->Remove();
    // The item stands where the editor keeps the button: before the first item of a button that
    // follows it there (buttons without a caption have none).
    const Dravik::UI::ButtonSetKey key = KeyOf(*set);
    const Dravik::UI::PopupToolBar::ButtonSet* held =
        editor.FindSet(key.viewType, key.objectType, key.objectSubType, key.flags);
    if (held == nullptr)
        return;
    // Position of the placed command in the editor's order; the search for a following item starts
    // just after it.
    const auto at = std::find_if(held->buttons.begin(), held->buttons.end(),
                                 [&](const auto& b) { return b.id == button->GetCommandId(); });
    if (at == held->buttons.end())
        return;
    CXTPCoreTreeItem* before = nullptr;
    // Walks the buttons after the placed one in editor order and stops at the first that has an
    // item in the tree. The inner break only leaves the sibling loop; the outer condition ends the
    // walk once before is set.
    for (auto next = std::next(at); next != held->buttons.end() && before == nullptr; ++next)
        for (const auto& sibling : siblings)
            if (auto* item = dynamic_cast<PopupToolBarButtonItem*>(sibling.get());
                item != nullptr && item != button && item->GetCommandId() == next->id) {
                before = item;
                break;
            }
    // Also covers a button with no following item: before stays null, and an item already last has
    // a null next sibling, so nothing moves.
    if (placed->GetNextSiblingItem() == before)
        return;
    // The detached item is owned by the unique_ptr until AddItem takes it back. A null before is
    // passed as is.
    std::unique_ptr<CXTPCoreTreeItem> moved(siblings.DetachItem(placed));
    siblings.AddItem(moved.release(), before);
}

// Removes a button from its set, or a whole set, in the stored data and then in the tree. A button
// whose parent is not a set leaves the tree only. Any other item returns at once, with neither the
// tree nor the buttons touched.
void RemoveFromButtonSets(RibbonPropertyPage& page, CXTPCoreTreeItem* item) {
    if (auto* button = dynamic_cast<PopupToolBarButtonItem*>(item)) {
        if (PopupToolBarButtonSetItem* set = setOf(item)) {
            Dravik::UI::ButtonSetKey key = KeyOf(*set);
            Dravik::UI::RemoveButtonFromSet(key, button->GetCommandId());
            // The flags the removal left in the key are copied back to the set item.
            set->SetFlags(key.flags);
        }
    } else if (auto* set = dynamic_cast<PopupToolBarButtonSetItem*>(item)) {
        Dravik::UI::DeleteButtonSet(KeyOf(*set));
    } else {
        return;
    }
    // The item leaves the tree before UpdateButtons reads the focused items again.
    item->Remove();
    page.UpdateButtons();
}

// Asks for a set's view, object type, subtype and flags, then focuses the set with that key. A
// top-level item is made for it if none exists. A cancelled dialog changes nothing.
void NewButtonSet(RibbonPropertyPage& page) {
    const std::optional<Dravik::UI::ButtonSetKey> choice =
        Dravik::UI::PopupToolBarButtonSetDialog(&page).DoModal();
    if (!choice)
        return;
    CXTPCoreTreeItems* top = page.GetRibbonTree().GetItems();
    // Kept in step with items: both are pushed together, so an index FindButtonSet returns into
    // keys is also the index of that set's item.
    std::vector<Dravik::UI::ButtonSetKey> keys;
    std::vector<CXTPCoreTreeItem*> items;
    for (const auto& item : *top)
        if (auto* set = dynamic_cast<PopupToolBarButtonSetItem*>(item.get())) {
            keys.push_back(KeyOf(*set));
            items.push_back(set);
        }
    CXTPCoreTreeItem* focus = nullptr;
    if (const auto found = Dravik::UI::FindButtonSet(keys, *choice)) {
        focus = items[*found];
    } else {
        // The set lives in the tree alone until a button is put into it.
        auto* set = new PopupToolBarButtonSetItem(choice->viewType, choice->objectType, choice->objectSubType,
                                                  choice->flags);
        set->SetCaption(Dravik::UI::PopupToolBarSetCaption(*choice));
        focus = top->AddItem(set);
    }
    // Scrolled into view and focused whether it was found or newly added.
    focus->EnsureVisible();
    page.GetRibbonTree().SetFocusedItem(focus);
    page.UpdateButtons();
}

// On a set, toggles its add-base flag; on a button inside a set, toggles whether it shows in the
// panel. The item is changed and marked modified only when the toggle reports success. A button
// whose parent is not a set returns before anything is touched. Any other item changes nothing but
// still refreshes the buttons.
void ToggleButtonSetFlag(RibbonPropertyPage& page, CXTPCoreTreeItem* item) {
    if (auto* set = dynamic_cast<PopupToolBarButtonSetItem*>(item)) {
        Dravik::UI::ButtonSetKey key = KeyOf(*set);
        if (Dravik::UI::ToggleButtonSetAddBase(key)) {
            set->SetFlags(key.flags);
            set->MarkModified();
        }
    } else if (auto* button = dynamic_cast<PopupToolBarButtonItem*>(item)) {
        auto* owner = dynamic_cast<PopupToolBarButtonSetItem*>(item->GetParentItem());
        if (owner == nullptr)
            return;
        Dravik::UI::ButtonSetKey key = KeyOf(*owner);
        // Passed with the button's current state; on success the toggle leaves the new state in
        // value, which is then copied to the item.
        Dravik::UI::PopupToolBar::Button value{button->GetCommandId(), button->GetShowInPanel() != 0};
        if (Dravik::UI::ToggleButtonShowInPanel(key, value)) {
            button->SetShowInPanel(value.showInPanel ? 1 : 0);
            owner->SetFlags(key.flags);
            owner->MarkModified();
        }
    }
    page.UpdateButtons();
}
