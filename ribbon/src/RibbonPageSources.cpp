// The sources of the ribbon page: the command categories and the command tree (built by the
// command-tree builder, its caches kept for the life of the page), and the pop-up tool bar's
// button sets with the page's edits of them.
#include "RibbonPageFill.h"

#include "CommandTreeItems.h"
#include "RibbonTreeItems.h"
#include "ribbon/CommandTree.h"
#include "ribbon/FrameToolsApplication.h"
#include "ribbon/FrameToolsEngine.h"
#include "ribbon/PopupToolBarButtonSets.h"

#include "DravikKernel/Commands.h"
#include "DravikKernel/Settings.h"
#include "DravikUI/GenericMainFrame.h"
#include "DravikUI/PopupToolBar.h"
#include "XTToolkitPro.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

using namespace RibbonTreeItems;

namespace {

Dravik::UI::GenericMainFrame* mainFrameOf(RibbonPropertyPage& page) {
    return page.GetFrame() != nullptr ? page.GetFrame()->GetMainFrame() : nullptr;
}

CXTPMenuBar* menuBarOf(RibbonPropertyPage& page) {
    Dravik::UI::GenericMainFrame* frame = mainFrameOf(page);
    CXTPCommandBars* bars = frame != nullptr ? frame->GetCommandBars() : nullptr;
    return bars != nullptr ? bars->GetMenuBar() : nullptr;
}

// What the builder reads, gathered once per page.
struct PageSources {
    Dravik::UI::CommandSources sources;
    std::unique_ptr<Dravik::UI::CommandCaches> caches;
};

// The pages open now, each with its sources; a page forgets its own when it goes.
std::map<const RibbonPropertyPage*, PageSources>& openPages() {
    static std::map<const RibbonPropertyPage*, PageSources> pages;
    return pages;
}

PageSources& sourcesOf(RibbonPropertyPage& page) {
    auto [it, made] = openPages().try_emplace(&page);
    if (made) {
        if (page.GetFrame() != nullptr)
            it->second.sources = Dravik::UI::CommandSourcesOf(*page.GetFrame(), IsSpecialCommandId);
        else
            it->second.sources.isSpecial = IsSpecialCommandId;
        it->second.caches = std::make_unique<Dravik::UI::CommandCaches>(it->second.sources);
    }
    return it->second;
}

} // namespace

void FillCommandCategories(RibbonPropertyPage& page, CComboBox& categories) {
    categories.ResetContent();
    for (const Dravik::UI::CommandCategoryEntry& entry :
         Dravik::UI::CommandCategoryEntries(menuBarOf(page))) {
        const int row = categories.AddString(entry.caption);
        categories.SetItemData(row, static_cast<DWORD_PTR>(static_cast<INT_PTR>(entry.data)));
    }
    categories.SetCurSel(0);
}

void FillCommandItems(RibbonPropertyPage& page, int category, const std::wstring& search,
                      CXTPCoreTreeItems& into) {
    PageSources& own = sourcesOf(page);
    const Dravik::UI::CommandTreeBuilder builder(search);
    AddCommandTreeItems(&into, builder.Build(category, own.sources, *own.caches));
}

void ForgetCommandSources(const RibbonPropertyPage& page) {
    openPages().erase(&page);
}

void FillPopupToolBarItems(RibbonPropertyPage& page, CXTPCoreTreeItems& into) {
    Dravik::UI::GenericMainFrame* frame = mainFrameOf(page);
    if (frame == nullptr)
        return;
    AddPopupToolBarSetItems(&into, Dravik::UI::MainFrameTreeBuilder(frame).Build());
}

bool InsertIntoButtonSet(RibbonPropertyPage&, CXTPCoreTreeItem* source, CXTPCoreTreeItem* target,
                         RibbonPropertyPage::Position position, bool) {
    auto* set = dynamic_cast<PopupToolBarButtonSetItem*>(target);
    if (set == nullptr && target != nullptr)
        set = dynamic_cast<PopupToolBarButtonSetItem*>(target->GetParentItem());
    if (set == nullptr)
        return false;
    int commandId = 0;
    bool showInPanel = true;
    if (auto* button = dynamic_cast<PopupToolBarButtonItem*>(source)) {
        commandId = button->GetCommandId();
        showInPanel = button->GetShowInPanel() != 0;
    } else if (auto* object = dynamic_cast<ObjectItem*>(source)) {
        if (!Dravik::UI::CanPutIntoButtonSet(object->GetControl()))
            return false;
        commandId = object->GetControl()->GetID();
    } else {
        return false;
    }
    int index = -1;
    if (target != set) {
        int before = 0;
        for (const auto& child : *set->GetChildren()) {
            if (child.get() == target)
                break;
            if (child.get() != source)
                ++before;
        }
        index = position == RibbonPropertyPage::After ? before + 1 : before;
    }
    Dravik::UI::ButtonSetKey key = KeyOf(*set);
    if (!Dravik::UI::PutButtonIntoSet(key, commandId, showInPanel, index))
        return false;
    set->SetFlags(key.flags);
    set->MarkModified();
    return true;
}

void RemoveFromButtonSets(RibbonPropertyPage& page, CXTPCoreTreeItem* item) {
    if (auto* button = dynamic_cast<PopupToolBarButtonItem*>(item)) {
        auto* set = dynamic_cast<PopupToolBarButtonSetItem*>(item->GetParentItem());
        if (set == nullptr)
            return;
        Dravik::UI::ButtonSetKey key = KeyOf(*set);
        Dravik::UI::RemoveButtonFromSet(key, button->GetCommandId());
        set->SetFlags(key.flags);
        set->MarkModified();
        item->Remove();
    } else if (auto* set = dynamic_cast<PopupToolBarButtonSetItem*>(item)) {
        Dravik::UI::DeleteButtonSet(KeyOf(*set));
        item->Remove();
    }
    page.UpdateButtons();
}

void NewButtonSet(RibbonPropertyPage& page) {
    const std::optional<Dravik::UI::ButtonSetKey> chosen =
        Dravik::UI::PopupToolBarButtonSetDialog(&page).DoModal();
    if (!chosen)
        return;
    CXTPCoreTreeItems& top = *page.GetRibbonTree().GetItems();
    for (const auto& item : top)
        if (auto* set = dynamic_cast<PopupToolBarButtonSetItem*>(item.get());
            set != nullptr && set->GetViewType() == chosen->viewType &&
            set->GetObjectType() == chosen->objectType && set->GetObjectSubType() == chosen->objectSubType &&
            (set->GetFlags() & PopupToolBarButtonSetItem::kMultiple) ==
                (chosen->flags & PopupToolBarButtonSetItem::kMultiple)) {
            page.GetRibbonTree().SetFocusedItem(set);
            return;
        }
    auto* set = new PopupToolBarButtonSetItem(chosen->viewType, chosen->objectType, chosen->objectSubType,
                                              chosen->flags);
    set->SetCaption(Dravik::UI::PopupToolBarSetCaption(*chosen));
    top.AddItem(set);
    page.GetRibbonTree().SetFocusedItem(set);
}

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
        Dravik::UI::PopupToolBar::Button value{button->GetCommandId(), button->GetShowInPanel() != 0};
        if (Dravik::UI::ToggleButtonShowInPanel(key, value)) {
            button->SetShowInPanel(value.showInPanel ? 1 : 0);
            owner->SetFlags(key.flags);
            owner->MarkModified();
        }
    }
    page.UpdateButtons();
}
