// The sources of the ribbon page: the command categories with the command tree, and the
// pop-up tool bar's button sets. The categories of programs, documents and libraries, the
// caches of the page and the edits of the button sets come with the command-tree builders.
#include "RibbonPageFill.h"

#include "RibbonTreeItems.h"
#include "ribbon/FrameToolsApplication.h"
#include "ribbon/FrameToolsEngine.h"
#include "ribbon/PopupToolBarSets.h"
#include "ribbon/UserCommands.h"

#include "DVTextCore/I18n.h"
#include "DVTextCore/SearchableText.h"
#include "DravikKernel/Commands.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/GenericMainFrame.h"
#include "DravikUI/Ribbon.h"
#include "XTToolkitPro.h"

#include <map>
#include <string>

using namespace RibbonTreeItems;

namespace {

struct Category {
    int data;
    const wchar_t* key;
};
constexpr Category kCategories[] = {
    {-1, L"command_categories.system_commands"},   {-2, L"command_categories.application_commands"},
    {-3, L"command_categories.user_commands"},     {-4, L"command_categories.all_commands"},
    {-5, L"command_categories.text_menu"},         {-6, L"command_categories.new_document_commands"},
    {-7, L"command_categories.fragment_commands"},
};

bool matches(const CString& caption, const std::wstring& search) {
    return search.empty() ||
           Dravik::GetSearchableEquivalent(
               std::wstring_view(CXTPDrawHelpers::StripMnemonics(caption.GetString()).GetString()))
                   .find(search) != std::wstring::npos;
}

// The controls of a collection kept by the search: a control whose caption holds it, a pop-up
// whose caption holds it with all its controls, one whose controls hold it with just those.
void addNarrowed(CXTPCoreTreeItems& into, CXTPControls* controls, const std::wstring& search) {
    if (search.empty()) {
        AddControlItems(into, controls);
        return;
    }
    if (controls == nullptr)
        return;
    for (CXTPControl* control : *controls) {
        if (control->IsTemporary() || IsSpecialCommandId(static_cast<unsigned>(control->GetID())))
            continue;
        const bool own = matches(control->GetCaption(), search);
        auto item = MakeControlItem(control);
        if (own) {
            AddCommandBarItems(*item, control, false);
        } else if (Dravik::UI::HasCustomizableCommandBar(control)) {
            addNarrowed(*item->GetChildren(),
                        static_cast<CXTPControlPopup*>(control)->GetCommandBar()->GetControls(), search);
            if (!item->HasChildren())
                continue;
        } else {
            continue;
        }
        item->SetExpanded(TRUE);
        into.AddItem(item.release());
    }
}

// Commands by caption: the controls are made for the tree and live as long as its items.
using ByCaption = std::multimap<std::wstring, CXTPControl*>;

void systemCommands(RibbonPropertyPage& page, ByCaption& out) {
    CFrameToolsEngine* frame = page.GetFrame();
    if (frame == nullptr)
        return;
    for (unsigned id : DVCommandContainer::Instance().GetCommandIds()) {
        if (IsSpecialCommandId(id))
            continue;
        CXTPControl* control = frame->CreateCustomizeCommandControl(id);
        if (control == nullptr)
            continue;
        if (control->GetCaption().IsEmpty() || control->IsTemporary()) {
            control->InternalRelease();
            continue;
        }
        out.emplace(CXTPDrawHelpers::StripMnemonics(control->GetCaption().GetString()).GetString(), control);
    }
}

void userCommands(ByCaption& out) {
    FrameToolsApplication* application = FrameToolsApplication::Instance();
    CDVUserCommands* commands = application != nullptr ? application->GetUserCommands() : nullptr;
    if (commands == nullptr)
        return;
    for (const auto& [id, command] : commands->GetCommands()) {
        CXTPControl* control =
            command ? CDVUserCommand::CreateControl(command.get(), false, nullptr) : nullptr;
        if (control == nullptr)
            continue;
        if (control->GetCaption().IsEmpty())
            control->SetCaption(CString(L"#") + std::to_wstring(id).c_str());
        out.emplace(CXTPDrawHelpers::StripMnemonics(control->GetCaption().GetString()).GetString(), control);
    }
}

void addCommands(CXTPCoreTreeItems& into, ByCaption& commands, const std::wstring& search) {
    for (auto& [caption, control] : commands) {
        if (matches(control->GetCaption(), search))
            into.AddItem(MakeControlItem(control).release());
        control->InternalRelease(); // the item holds its own reference
    }
}

} // namespace

void FillCommandCategories(RibbonPropertyPage& page, CComboBox& categories) {
    categories.ResetContent();
    if (CFrameToolsEngine* frame = page.GetFrame(); frame != nullptr)
        if (CXTPCommandBars* bars =
                frame->GetMainFrame() != nullptr ? frame->GetMainFrame()->GetCommandBars() : nullptr)
            if (CXTPMenuBar* menu = bars->GetMenuBar()) {
                int index = 0;
                for (CXTPControl* control : *menu->GetControls()) {
                    const int row = categories.AddString(
                        CXTPDrawHelpers::StripMnemonics(control->GetCaption().GetString()));
                    categories.SetItemData(row, static_cast<DWORD_PTR>(index++));
                }
            }
    for (const Category& category : kCategories) {
        const int row = categories.AddString(Dravik::I18n::Translate(category.key).c_str());
        categories.SetItemData(row, static_cast<DWORD_PTR>(static_cast<INT_PTR>(category.data)));
    }
    categories.SetCurSel(0);
}

void FillCommandItems(RibbonPropertyPage& page, int category, const std::wstring& search,
                      CXTPCoreTreeItems& into) {
    CFrameToolsEngine* frame = page.GetFrame();
    CXTPCommandBars* bars = frame != nullptr && frame->GetMainFrame() != nullptr
                                ? frame->GetMainFrame()->GetCommandBars()
                                : nullptr;
    CXTPMenuBar* menu = bars != nullptr ? bars->GetMenuBar() : nullptr;
    ByCaption commands;
    switch (category) {
    case -1:
        systemCommands(page, commands);
        addCommands(into, commands, search);
        return;
    case -3:
        userCommands(commands);
        addCommands(into, commands, search);
        return;
    case -4:
        // The only source of separators for the ribbon.
        into.AddItem(new SeparatorItem);
        systemCommands(page, commands);
        userCommands(commands);
        addCommands(into, commands, search);
        return;
    case -5:
        if (menu != nullptr)
            addNarrowed(into, menu->GetControls(), search);
        return;
    default:
        break;
    }
    if (menu == nullptr || category < 0 || category >= menu->GetControls()->GetCount())
        return;
    CXTPControl* top = menu->GetControls()->GetAt(category);
    if (Dravik::UI::HasCustomizableCommandBar(top))
        addNarrowed(into, static_cast<CXTPControlPopup*>(top)->GetCommandBar()->GetControls(), search);
    else if (matches(top->GetCaption(), search))
        into.AddItem(MakeControlItem(top).release());
}

void FillPopupToolBarItems(RibbonPropertyPage& page, CXTPCoreTreeItems& into) {
    if (page.GetFrame() == nullptr)
        return;
    Dravik::UI::PopupToolBarEditor::instance().EnumerateSets(
        [&](const Dravik::UI::PopupToolBar::ButtonSet& set) {
            auto* item =
                new PopupToolBarButtonSetItem(set.viewType, set.objectType, set.objectSubType, set.flags);
            item->SetCaption(set.viewType != 0 ? (L"View " + std::to_wstring(set.viewType)).c_str()
                                               : (L"Objects " + std::to_wstring(set.objectType)).c_str());
            into.AddItem(item);
            for (const auto& button : set.buttons) {
                const auto strings =
                    UIModuleProxy::Instance().GetCommandStrings(static_cast<unsigned>(button.id));
                if (!strings || strings->Caption.empty())
                    continue;
                auto* child = new PopupToolBarButtonItem(button.id, button.showInPanel ? 1 : 0);
                child->SetCaption(CXTPDrawHelpers::StripMnemonics(strings->Caption.c_str()));
                item->GetChildren()->AddItem(child);
            }
        });
}

bool InsertIntoButtonSet(RibbonPropertyPage&, CXTPCoreTreeItem*, CXTPCoreTreeItem*,
                         RibbonPropertyPage::Position, bool) {
    return false;
}

void RemoveFromButtonSets(RibbonPropertyPage&, CXTPCoreTreeItem*) {}

void NewButtonSet(RibbonPropertyPage&) {}
