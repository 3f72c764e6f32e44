// How the ribbon page fills its trees: items for the live ribbon's tabs, groups and controls,
// and the sources of the command tree and of the pop-up tool-bar view (RibbonPageSources.cpp),
// which build on the same control items.
#pragma once

#include "ribbon/RibbonPropertyPage.h"

#include "DravikUI/PopupToolBarEditor.h"

#include <memory>
#include <string>

class CComboBox;
class CXTPControls;
class CXTPRibbonGroup;
class CXTPRibbonTab;

namespace Dravik::UI {
class RibbonTab;
}

// Items made as the ribbon tree shows them: caption without mnemonics, icon, check box.
std::unique_ptr<CXTPCoreTreeItem> MakeTabItem(CXTPRibbonTab* tab);
std::unique_ptr<CXTPCoreTreeItem> MakeGroupItem(CXTPRibbonGroup* group);
std::unique_ptr<CXTPCoreTreeItem> MakeControlItem(CXTPControl* control);
// The controls of a collection as items, a separator item before each control that begins a
// group; special commands and transient entries left out; the controls of a bar a person may
// fill as children, at any depth. In the view tool bar's view nothing differs but the caller.
void AddControlItems(CXTPCoreTreeItems& into, CXTPControls* controls);
// The children of a control's item: the controls of its customisable bar.
void AddCommandBarItems(CXTPCoreTreeItem& item, CXTPControl* control, bool viewToolBar);
// An empty caption of a command whose own update gives it one asks for it.
CString ControlCaption(CXTPControl* control);
// Asks that update for the caption of such a control; others are left as they are.
void RefreshCommandCaption(CXTPControl* control);

// The tags of a contextual tab as one editable text, and back.
std::wstring TagString(const Dravik::UI::RibbonTab& tab);
void SetTagString(Dravik::UI::RibbonTab& tab, const std::wstring& text);

// The sources (RibbonPageSources.cpp): the command categories and the command tree, and the
// pop-up tool bar's button sets with their edits.
void FillCommandCategories(RibbonPropertyPage& page, CComboBox& categories);
void FillCommandItems(RibbonPropertyPage& page, int category, const std::wstring& search,
                      CXTPCoreTreeItems& into);
void FillPopupToolBarItems(RibbonPropertyPage& page, CXTPCoreTreeItems& into);
bool InsertIntoButtonSet(RibbonPropertyPage& page, CXTPCoreTreeItem* source, CXTPCoreTreeItem* target,
                         RibbonPropertyPage::Position position, bool copy);
// A button item just placed in a set's item shows the set as the editor holds it: the one item
// of its command, at the command's place.
void SettleButtonSetItem(CXTPCoreTreeItem* placed, const Dravik::UI::PopupToolBarEditor& editor =
                                                       Dravik::UI::PopupToolBarEditor::instance());
void RemoveFromButtonSets(RibbonPropertyPage& page, CXTPCoreTreeItem* item);
void NewButtonSet(RibbonPropertyPage& page);
// Toggles add-base on a button set, or show-in-panel on one of its buttons.
void ToggleButtonSetFlag(RibbonPropertyPage& page, CXTPCoreTreeItem* item);
// The sources a page gathered for its command tree go with the page.
void ForgetCommandSources(const RibbonPropertyPage& page);
