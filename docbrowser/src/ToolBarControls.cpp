/*
 * Builds the toolbar controls of the documents panel and sends each click to the configuration
 * group, the documents tree or the find filter. Most buttons get their id, icon, caption and tip
 * from one number through makeButton, and they opt out of automatic command updates. The open
 * button is a split popup whose menu is rebuilt from the installed configurations each time it
 * opens; each menu item toggles its configuration between open and closed. The find box and the
 * find button work as a pair: the box applies a trimmed, lowercased filter to the tree, and the
 * button's icon shows whether the next click searches or clears.
 */
#include "docbrowser/ToolBarControls.h"

#include "docbrowser/DocumentsStructure.h"

#include "DVDiagnostics/DVLog.h"
#include "DVPDMProxy/WorkMix.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/DocumentsMenu.h"
#include "DravikKernel/KernelServices.h"
#include "xtp/CommandBar.h"
#include "xtp/PaintManager.h"
#include "xtp/PopupBar.h"

#include <algorithm>
#include <cwctype>
#include <utility>
#include <vector>

namespace DocumentsMenu {

namespace {

// A bar button of the panel: its id is its icon, its tip a string of the same number, and the
// command routing leaves it alone.
void makeButton(CXTPControl* control, int id, int tip) {
    control->SetID(id);
    control->SetIconId(id);
    control->SetFlags(control->GetFlags() | xtpFlagManualUpdate);
    const std::wstring text = DVLoadString(static_cast<UINT>(tip));
    control->SetCaption(text.c_str());
    control->SetTooltip(text.c_str());
}

// Returns the window of the site that holds the control's bar, or null when the control has no
// parent bar or the bar has no site. OpenConfigurationFromORSA receives this handle, which may be
// null.
HWND siteOf(CXTPControl* control) {
    CXTPCommandBar* bar = control->GetParent();
    CWnd* site = bar != nullptr ? bar->GetSite() : nullptr;
    return site != nullptr ? site->GetSafeHwnd() : nullptr;
}

} // namespace

ButtonNewConfiguration::ButtonNewConfiguration() {
    makeButton(this, ToolBarIds::kNewConfiguration, ToolBarIds::kNewConfiguration);
}

void ButtonNewConfiguration::OnExecute() {
    CreateNewConfiguration(GlobalCfgGroup());
}

OpenConfigurationButton::OpenConfigurationButton(CXTPCommandBars* commandBars) {
    m_controlType = xtpControlSplitButtonPopup;
    makeButton(this, ToolBarIds::kOpenConfiguration, ToolBarIds::kOpenConfiguration);
    SetStyle(xtpButtonIcon);
    CXTPPopupBar* bar = CXTPPopupBar::CreatePopupBar(commandBars);
    SetCommandBar(bar);
    bar->InternalRelease();
}

// Splits the control into a button part and an arrow part, taking the arrow's width from the paint
// manager. It returns 1 or 2 for the part under the point, together with that part's rectangle and
// tip. On a horizontal bar, or with no parent, the arrow is the right strip; otherwise it is the
// bottom strip. Example: whole (0,0,40,22), arrow width 12, horizontal, gives button (0,0,28,22);
// a point at x 30 gives part (28,0,40,22), the arrow tip and 2.
int OpenConfigurationButton::OnToolTipPart(CPoint point, CRect& part, CString& tip) {
    const CRect whole = GetRect();
    const int arrow = CXTPPaintManager::Current()->GetSplitDropDownWidth();
    const bool across = GetParent() == nullptr || GetParent()->IsHorizontal();
    const CRect button = across ? CRect(whole.left, whole.top, whole.right - arrow, whole.bottom)
                                : CRect(whole.left, whole.top, whole.right, whole.bottom - arrow);
    if (button.PtInRect(point)) {
        part = button;
        tip = DVLoadString(ToolBarIds::kOpenConfiguration).c_str();
        return 1;
    }
    part = across ? CRect(button.right, whole.top, whole.right, whole.bottom)
                  : CRect(whole.left, button.bottom, whole.right, whole.bottom);
    tip = DVLoadString(ToolBarIds::kOpenArrowTip).c_str();
    return 2;
}

void OpenConfigurationButton::OnExecute() {
    CXTPControlPopup::OnExecute();
    OpenConfiguration(GlobalCfgGroup());
}

// Rebuilds the menu on every opening. Old items are removed, names are paired with paths by index
// up to the shorter list, and the pairs are sorted by name ignoring case. The sort is stable, so
// equal names keep their installed order: names b, A, a give A, a, b.
void OpenConfigurationButton::FillPopup() {
    CXTPCommandBar* bar = GetCommandBar();
    if (bar == nullptr)
        return;
    bar->GetControls()->RemoveAll();
    std::vector<std::wstring> names;
    std::vector<std::wstring> paths;
    GetInstalledConfigurations(names, paths);
    std::vector<std::pair<std::wstring, std::wstring>> entries;
    for (std::size_t i = 0; i < names.size() && i < paths.size(); ++i)
        entries.emplace_back(names[i], paths[i]);
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return CString(a.first.c_str()).CompareNoCase(b.first.c_str()) < 0;
    });
    for (const auto& [name, path] : entries)
        bar->GetControls()->Add(new OpenInstalledConfigurationItem(name, path));
}

BOOL OpenConfigurationButton::OnSetPopup(BOOL bPopup) {
    // The menu is filled only when the popup opens and before the base call shows it, so it
    // reflects what is installed and open at that moment.
    if (bPopup)
        FillPopup();
    return CXTPControlPopup::OnSetPopup(bPopup);
}

OpenOrsaConfigurationButton::OpenOrsaConfigurationButton() {
    makeButton(this, ToolBarIds::kOpenOrsaConfiguration, ToolBarIds::kOpenOrsaConfiguration);
    UpdateVisibility();
}

void OpenOrsaConfigurationButton::OnExecute() {
    OpenConfigurationFromORSA(GlobalCfgGroup(), siteOf(this));
}

void OpenOrsaConfigurationButton::UpdateVisibility() {
    // Shown only while the work mix is enabled; SetVisible is called only when the state changes.
    const BOOL show = DVPDMWorkMix::Instance().IsEnabled() ? TRUE : FALSE;
    if (show != IsVisible())
        SetVisible(show);
}

OpenInstalledConfigurationItem::OpenInstalledConfigurationItem(const std::wstring& name,
                                                               const std::wstring& path)
    : name_(name), path_(path) {
    SetCaption(name.c_str());
    SetFlags(xtpFlagManualUpdate);
    // Checked when a configuration with this path is already open in the global group. SetFlags
    // here replaces all flags with the manual-update flag alone.
    SetChecked(FindConfigurationByPath(GlobalCfgGroup(), path.c_str()) != nullptr);
}

// Toggles the item. A checked item closes the open configuration with its path and unchecks; it
// stays checked if no such configuration is found. An unchecked item creates, loads and adds a
// configuration, and becomes checked only after the group accepts it and it is made active. A null
// creation or a null result from Add leaves the item unchecked with nothing opened.
void OpenInstalledConfigurationItem::OnExecute() {
    CXTPControlButton::OnExecute();
    IConfigurationsGroup& group = GlobalCfgGroup();
    if (GetChecked()) {
        if (IConfiguration* open = FindConfigurationByPath(group, path_.c_str()); open != nullptr) {
            open->Close(true);
            SetChecked(FALSE);
        }
        return;
    }
    std::unique_ptr<IConfiguration> made = CreateConfiguration(name_.c_str(), false);
    if (!made)
        return;
    made->SetPath(path_);
    // The file's contents come in before the group shows the configuration.
    if (!made->Load()) {
        DVLog_Write(DVLogWarning, "The installed configuration cannot be opened: %ls",
                    made->LastError().c_str());
        return; // the configuration, in no group yet, goes with `made`
    }
    IConfiguration* added = group.Add(std::move(made));
    if (added == nullptr)
        return;
    added->SetActive(true);
    SetChecked(TRUE);
}

CollapseButton::CollapseButton(DocumentsStructure* structure) : structure_(structure) {
    SetID(ToolBarIds::kCollapse);
    SetIconId(ToolBarIds::kCollapse);
    SetFlags(xtpFlagManualUpdate);
    SetStyle(xtpButtonIcon);
    const std::wstring tip = Dravik::I18n::Translate("Collapse all");
    SetCaption(tip.c_str());
    SetTooltip(tip.c_str());
}

void CollapseButton::OnExecute() {
    if (structure_ != nullptr)
        structure_->CollapseAll();
}

ColumnsSelector::ColumnsSelector(DocumentsStructure* structure) : structure_(structure) {
    SetIconId(ToolBarIds::kColumns);
    SetStyle(xtpButtonIcon);
    SetFlags(xtpFlagRightAlign | xtpFlagManualUpdate);
    const std::wstring tip = Dravik::I18n::Translate("docs_menu.columns");
    SetCaption(tip.c_str());
    SetTooltip(tip.c_str());
}

std::vector<CXTPReportColumn*> ColumnsSelector::GetColumns() {
    return structure_ != nullptr ? structure_->GetShownColumns() : std::vector<CXTPReportColumn*>();
}

ComboBoxFind::ComboBoxFind(DocumentsStructure* structure) : structure_(structure) {
    makeButton(this, ToolBarIds::kFindBox, ToolBarIds::kFindBox);
    // The caption from makeButton is cleared so the box starts empty, while the tooltip stays. The
    // SetFlags call that follows replaces the flags makeButton set.
    SetCaption(L"");
    SetDropDownListStyle(FALSE);
    SetFlags(xtpFlagManualUpdate | xtpFlagControlStretched);
}

// Trims the edit text, lowercases it one character at a time and sets it as the tree's filter. An
// empty text is passed on too, which clears the filter. Example: edit text "  M8 Bolt " gives the
// filter "m8 bolt", which may also go to the top of the history.
void ComboBoxFind::ApplyText() {
    CString text = GetEditText();
    text.Trim();
    std::wstring lower(text.GetString());
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    if (structure_ != nullptr)
        structure_->SetFilter(lower);
    // The history keeps each text once: one that begins a listed text adds nothing.
    if (!lower.empty() && FindString(0, lower.c_str()) == CB_ERR)
        InsertString(0, lower.c_str());
}

void ComboBoxFind::Find() {
    if (button_ != nullptr)
        button_->ShowClear(true);
    ApplyText();
}

void ComboBoxFind::OnExecute() {
    CXTPControlComboBox::OnExecute();
    Find();
}

void ComboBoxFind::OnSelChanged(int nIndex) {
    CXTPControlComboBox::OnSelChanged(nIndex);
    Find();
}

void ComboBoxFind::OnEditChanged() {
    CXTPControlComboBox::OnEditChanged();
    // Without a paired button nothing is applied here, not even when the box is emptied.
    if (button_ == nullptr)
        return;
    if (GetEditText().IsEmpty()) {
        // An emptied box shows everything at once.
        button_->ShowClear(false);
        ApplyText();
    } else if (button_->OffersClear()) {
        // The typed text is not applied until asked for.
        button_->ShowClear(false);
    }
}

ButtonFind::ButtonFind(ComboBoxFind* box) : box_(box) {
    makeButton(this, ToolBarIds::kFind, ToolBarIds::kFind);
}

void ButtonFind::ShowClear(bool clear) {
    SetIconId(clear ? ToolBarIds::kClearFind : ToolBarIds::kFind);
    RedrawParent();
}

// With the clear icon, a click empties the box, clears the filter and shows the find icon again.
// With the find icon, it applies non-empty text and switches to clear. An empty box showing the
// find icon does nothing.
void ButtonFind::OnExecute() {
    if (box_ == nullptr)
        return;
    if (OffersClear()) {
        box_->SetEditText(L"");
        box_->ApplyText();
        ShowClear(false);
    } else if (!box_->GetEditText().IsEmpty()) {
        ShowClear(true);
        box_->ApplyText();
    }
}

} // namespace DocumentsMenu
