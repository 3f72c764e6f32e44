// The ribbon tree in each of its four views, and the items every tree of the page makes for
// tabs, groups and controls.
#include "RibbonPageFill.h"

#include "RibbonTreeItems.h"
#include "ribbon/FrameToolsEngine.h"

#include "DravikKernel/Commands.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikUI/GenericMainFrame.h"
#include "DravikUI/Ribbon.h"
#include "DravikUI/XML.h"
#include "XTToolkitPro.h"

using namespace RibbonTreeItems;

namespace {

// Groups of this id are the ribbon's own and are never offered.
constexpr int kHiddenGroupId = static_cast<int>(0x80000000u);

// A control is offered only when it exists, is not temporary and its id is not a special command.
// AddControlItems skips every other control, along with the separator it would have added.
bool offered(CXTPControl* control) {
    return control != nullptr && !control->IsTemporary() &&
           !IsSpecialCommandId(static_cast<unsigned>(control->GetID()));
}

// Carries a command's update to the control it asks about: only the caption is taken, so
// that asking changes no state a person sees.
class CaptionCmdUi : public CCmdUI {
public:
    // The id is set so that the command container's update answers for the command being asked
    // about.
    explicit CaptionCmdUi(CXTPControl& control) : control_(control) {
        m_nID = static_cast<UINT>(control.GetID());
    }
    // Enable, SetCheck and SetRadio do nothing, so an update run through this object can change
    // only the caption.
    void Enable(BOOL) override {}
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    // A null text sets an empty caption instead of being passed on.
    void SetText(LPCTSTR text) override { control_.SetCaption(text != nullptr ? text : L""); }

private:
    // Held by reference and not owned. The object lives only for the one update call in
    // RefreshCommandCaption.
    CXTPControl& control_;
};

// The commands whose caption only their own update knows.
constexpr int kCaptionedByUpdateFirst = 7221, kCaptionedByUpdateLast = 7300;

} // namespace

// It asks only when the caption is empty and the id lies in the inclusive range 7221 to 7300. For
// example, id 7250 with an empty caption is asked, while id 7301, or any control that already has
// a caption, is left as it is.
void RefreshCommandCaption(CXTPControl* control) {
    if (control == nullptr || !control->GetCaption().IsEmpty() ||
        control->GetID() < kCaptionedByUpdateFirst || control->GetID() > kCaptionedByUpdateLast)
        return;
    CaptionCmdUi update(*control);
    DVCommandContainer::Instance().UpdateCommandUI(static_cast<unsigned>(control->GetID()), DVGetActiveDoc(),
                                                   &update);
}

// A null control gives an empty string, and the refresh before it returns at once on null.
CString ControlCaption(CXTPControl* control) {
    RefreshCommandCaption(control);
    return control != nullptr ? control->GetCaption() : CString();
}

std::unique_ptr<CXTPCoreTreeItem> MakeControlItem(CXTPControl* control) {
    auto item = std::make_unique<ObjectItem>(control);
    // Mnemonic markers are stripped so that the tree shows plain text.
    item->SetCaption(CXTPDrawHelpers::StripMnemonics(ControlCaption(control).GetString()));
    item->SetIconId(control->GetIconId());
    // Only controls that can be optional get a check box, and it is ticked when the control is not
    // currently optional.
    if (Dravik::UI::CanBeOptional(control)) {
        item->ShowCheckbox(TRUE);
        item->SetChecked(Dravik::UI::IsOptionalControl(control) ? FALSE : TRUE);
    }
    return item;
}

std::unique_ptr<CXTPCoreTreeItem> MakeGroupItem(CXTPRibbonGroup* group) {
    auto item = std::make_unique<ObjectItem>(group);
    CString caption = group->GetCaption();
    // An empty group caption falls back to the first control, in order, whose caption is
    // non-empty. A nameless group whose first control has no caption and whose second shows
    // "Paste" is listed as "Paste".
    for (int i = 0; caption.IsEmpty() && i < group->GetCount(); ++i)
        caption = ControlCaption(group->GetAt(i));
    item->SetCaption(CXTPDrawHelpers::StripMnemonics(caption.GetString()));
    // An icon id below 1 counts as unset, and the group's own id is shown instead.
    item->SetIconId(group->GetIconId() >= 1 ? group->GetIconId() : group->GetID());
    // Only groups of the application's own type get a check box, ticked unless the user disabled
    // the group.
    if (auto* own = dynamic_cast<Dravik::UI::RibbonGroup*>(group)) {
        item->ShowCheckbox(TRUE);
        item->SetChecked(own->IsDisabledByUser() ? FALSE : TRUE);
    }
    AddControlItems(*item->GetChildren(), group->GetControls());
    return item;
}

std::unique_ptr<CXTPCoreTreeItem> MakeTabItem(CXTPRibbonTab* tab) {
    auto item = std::make_unique<ObjectItem>(tab);
    item->SetCaption(CXTPDrawHelpers::StripMnemonics(tab->GetCaption().GetString()));
    if (auto* own = dynamic_cast<Dravik::UI::RibbonTab*>(tab)) {
        item->ShowCheckbox(TRUE);
        item->SetChecked(own->IsDisabledByUser() ? FALSE : TRUE);
    }
    CXTPRibbonGroups* groups = tab->GetGroups();
    // Groups with the hidden id are left out together with all their controls.
    for (int g = 0; g < groups->GetCount(); ++g)
        if (groups->GetAt(g)->GetID() != kHiddenGroupId)
            item->GetChildren()->AddItem(MakeGroupItem(groups->GetAt(g)).release());
    return item;
}

void AddControlItems(CXTPCoreTreeItems& into, CXTPControls* controls) {
    // A null collection adds nothing.
    if (controls == nullptr)
        return;
    for (CXTPControl* control : *controls) {
        if (!offered(control))
            continue;
        // The separator goes before the control, so it falls between this control and the previous
        // offered one.
        if (control->GetBeginGroup())
            into.AddItem(new SeparatorItem);
        CXTPCoreTreeItem* item = into.AddItem(MakeControlItem(control).release());
        // This recurses through AddCommandBarItems, so nested customisable bars appear at any
        // depth.
        AddCommandBarItems(*item, control, false);
    }
}

void AddCommandBarItems(CXTPCoreTreeItem& item, CXTPControl* control, bool) {
    // Controls without a customisable bar get no children, which ends the recursion.
    if (!Dravik::UI::HasCustomizableCommandBar(control))
        return;
    auto* popup = static_cast<CXTPControlPopup*>(control);
    AddControlItems(*item.GetChildren(), popup->GetCommandBar()->GetControls());
}

std::wstring TagString(const Dravik::UI::RibbonTab& tab) {
    std::wstring text;
    for (const std::wstring& tag : tab.GetTags())
        text += (text.empty() ? L"" : L", ") + tag;
    return text;
}

void SetTagString(Dravik::UI::RibbonTab& tab, const std::wstring& text) {
    std::vector<std::wstring> tags;
    // The flag passed with each value is ignored. Every parsed value becomes a tag in order, and
    // SetTags replaces the whole set.
    Dravik::UI::XML::ParseValueSet(text, [&](std::wstring_view tag, bool) { tags.emplace_back(tag); });
    tab.SetTags(std::move(tags));
}

void RibbonPropertyPage::FillRibbonTree() {
    m_ribbonTree.LockRedraw();
    m_ribbonTree.GetItems()->RemoveAll();
    // Old matches point at removed items, so they are cleared and find-next starts over.
    m_matches.clear();
    m_findNextIndex = -1;
    // With no ribbon the tree stays empty, but matches are still recomputed.
    if (m_ribbon != nullptr) {
        CXTPCoreTreeItems& top = *m_ribbonTree.GetItems();
        switch (m_view) {
        case RibbonTabsView:
            for (int t = 0; t < m_ribbon->GetTabCount(); ++t)
                top.AddItem(MakeTabItem(m_ribbon->GetTab(t)).release());
            break;
        case QuickAccessView:
            AddControlItems(top, m_ribbon->GetQuickAccessControls());
            break;
        case PopupToolBarsView:
            FillPopupToolBarItems(*this, top);
            break;
        case ViewToolBarView: {
            // A missing frame, main frame or view tool bar leaves this view empty.
            Dravik::UI::GenericMainFrame* frame = m_frame != nullptr ? m_frame->GetMainFrame() : nullptr;
            if (CXTPCommandBar* bar = frame != nullptr ? frame->GetFramelessViewToolBar() : nullptr)
                AddControlItems(top, bar->GetControls());
            break;
        }
        default:
            break;
        }
    }
    m_ribbonTree.UnlockRedraw();
    // This runs after unlocking so that the matches refer to the newly made items.
    ComputeRibbonMatches();
}

void RibbonPropertyPage::FillSourceTree() {
    // Categories are filled first because FillCommandTree reads its selection from them.
    FillCommandCategories(*this, m_categories);
    FillCommandTree();
}

void RibbonPropertyPage::FillCommandTree() {
    m_commandTree.LockRedraw();
    m_commandTree.GetItems()->RemoveAll();
    // With no combo box window or no selection, the command tree stays empty.
    const int chosen = m_categories.GetSafeHwnd() != nullptr ? m_categories.GetCurSel() : -1;
    if (chosen >= 0)
        FillCommandItems(*this, static_cast<int>(m_categories.GetItemData(chosen)), m_commandSearchText,
                         *m_commandTree.GetItems());
    m_commandTree.UnlockRedraw();
    // Buttons are updated after every refill, even when nothing was added.
    UpdateButtons();
}
