/*
 * Builds captions, icons and lists for editing the popup toolbar's button sets. Each set is keyed
 * by a view type or by an object type, subtype and flags. BuildPopupToolBarSets reads the sets
 * through the editor, captions each set and button, and sorts them for the tree.
 * PopupToolBarSetChoices and the dialog let the person pick a key for a new set. The remaining
 * helpers forward changes to the editor and set kButtonSetModified on the caller's key.
 */
#include "ribbon/PopupToolBarButtonSets.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/Parameters.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/Forms.h"
#include "DravikUI/FormsToolBar.h"
#include "DravikUI/GenericMainFrame.h"
#include "xtp/Controls.h"
#include "xtp/ImageManager.h"
#include "xtp/PaintManager.h"

#include <algorithm>
#include <memory>
#include <string>

namespace Dravik::UI {

// Object type and subtype pairs offered for new sets; subtype -1 stands for the type alone and
// drops the subtype suffix from the caption key.
const std::pair<int, int> kPopupToolBarObjectKinds[73] = {
    {0, -1},   {1, -1},   {1, 0},    {1, 1},    {1, 2},    {1, 3},    {1, 5},    {1, 6},    {1, 7},
    {2, -1},   {3, -1},   {3, 0},    {3, 1},    {3, 2},    {3, 3},    {3, 4},    {3, 5},    {3, 6},
    {4, -1},   {5, -1},   {9, -1},   {11, -1},  {13, -1},  {14, -1},  {15, -1},  {21, -1},  {22, -1},
    {23, -1},  {24, -1},  {24, 0},   {24, 1},   {24, 2},   {24, 3},   {24, 4},   {24, 5},   {25, -1},
    {25, 0},   {25, 1},   {25, 2},   {25, 3},   {25, 4},   {25, 5},   {27, -1},  {28, -1},  {29, -1},
    {53, -1},  {57, -1},  {63, -1},  {65, -1},  {70, -1},  {74, -1},  {74, 1},   {74, 2},   {77, -1},
    {77, 0},   {77, 1},   {77, 2},   {107, -1}, {108, -1}, {108, 0},  {108, 1},  {114, -1}, {117, -1},
    {119, -1}, {126, -1}, {143, -1}, {177, -1}, {178, -1}, {179, -1}, {214, -1}, {223, -1}, {225, -1},
    {701, -1},
};

namespace {

// Dialog button ids; DoModal treats any result other than kAccept as a cancel.
constexpr int kAccept = 0;
constexpr int kCancel = 3;

CString translated(const std::wstring& key) {
    return CString(Dravik::I18n::Translate(key).c_str());
}

// Ordinal order: by the characters' codes, case counting.
bool ordinalLess(const CString& a, const CString& b) {
    // Compares UTF-16 code units, so "Zeta" sorts before "alpha".
    return std::wstring_view(a.GetString()) < std::wstring_view(b.GetString());
}

} // namespace

// Only view types 1 to 5 have captions; any other gives an empty caption, which
// PopupToolBarSetChoices skips.
CString PopupToolBarViewTypeCaption(int viewType) {
    switch (viewType) {
    case 1:
        return CString(DVLoadString(43362).c_str());
    case 2:
        return CString(DVLoadString(43359).c_str());
    case 3:
        return CString(DVLoadString(43358).c_str());
    case 4:
        return translated(L"panels.dynamic_toolbar.view_types.cam");
    case 5:
        return translated(L"panels.dynamic_toolbar.view_types.fea");
    default:
        return CString();
    }
}

// For example, type 3 subtype 2 looks up "panels.dynamic_toolbar.objects.3_2". Type 0 uses
// "...objects.any" whatever the subtype. The multiple flag appends the translated word in
// parentheses.
CString PopupToolBarObjectCaption(int objectType, int objectSubType, unsigned flags) {
    std::wstring key = L"panels.dynamic_toolbar.objects.";
    if (objectType == 0) {
        key += L"any";
    } else {
        key += std::to_wstring(objectType);
        if (objectSubType >= 0)
            key += L"_" + std::to_wstring(objectSubType);
    }
    CString caption = translated(key);
    if ((flags & kButtonSetMultiple) != 0)
        caption += CString(L" (") + translated(L"panels.dynamic_toolbar.objects.multiple") + L")";
    return caption;
}

CString PopupToolBarSetCaption(const ButtonSetKey& key) {
    // A nonzero view type decides the caption; the object fields are then ignored.
    return key.viewType != 0 ? PopupToolBarViewTypeCaption(key.viewType)
                             : PopupToolBarObjectCaption(key.objectType, key.objectSubType, key.flags);
}

// Tries the command's registered caption first, then the string resource, then the bar's own
// caption.
CString PopupToolBarButtonCaption(int commandId, const PopupToolBar* bar) {
    if (commandId > 0)
        if (const auto strings =
                UIModuleProxy::Instance().GetCommandStrings(static_cast<unsigned>(commandId));
            strings && !strings->Caption.empty())
            return CString(strings->Caption.c_str());
    std::wstring text = commandId > 0 ? DVLoadString(static_cast<UINT>(commandId)) : std::wstring();
    // Keeps only the text after the first newline, so "Status\n&Open" becomes "&Open", then "Open"
    // once mnemonics are stripped.
    if (const auto newline = text.find(L'\n'); newline != std::wstring::npos)
        text.erase(0, newline + 1);
    CString caption = CXTPDrawHelpers::StripMnemonics(text.c_str());
    if (caption.IsEmpty() && bar != nullptr)
        caption = bar->GetCommandCaption(commandId);
    return caption;
}

int ButtonSetIconId(const ButtonSetKey& key, CXTPImageManager* images) {
    // The kinds' pictures share the image manager with the commands' icons: they go above every
    // command id, and stay positive as tree items take only such ids.
    constexpr int kObjectKindIcons = 0x7F000000;
    // 0 means no icon: view-type sets and a missing image manager get none.
    if (key.viewType != 0 || images == nullptr)
        return 0;
    const int picture = CDVObject::GetDefaultIconID(key.objectType, key.objectSubType);
    if (picture < 1)
        return 0;
    const int id = kObjectKindIcons + picture;
    // Each picture is loaded and registered once; later calls for the same kind reuse it. For
    // example, picture 5 becomes id 0x7F000005.
    if (images->GetIconSet(static_cast<UINT>(id)) == nullptr) {
        const HICON icon = UIModuleProxy::Instance().LoadIcon(picture, false);
        if (icon == nullptr)
            return 0;
        const BOOL entered = images->SetIcon(icon, static_cast<UINT>(id), CSize(16, 16));
        ::DestroyIcon(icon);
        if (!entered)
            return 0;
    }
    return id;
}

std::vector<PopupToolBarSetNode> MainFrameTreeBuilder::Build(const PopupToolBarEditor& editor) const {
    // Without a main frame the tree is empty.
    if (frame_ == nullptr)
        return {};
    return BuildPopupToolBarSets(frame_->GetPopupToolbar(), editor);
}

std::vector<PopupToolBarSetNode> BuildPopupToolBarSets(const PopupToolBar* bar,
                                                       const PopupToolBarEditor& editor) {
    std::vector<PopupToolBarSetNode> sets;
    // Buttons whose caption comes out empty are left out of the node.
    editor.EnumerateSets([&](const PopupToolBar::ButtonSet& set) {
        PopupToolBarSetNode node;
        node.key = {set.viewType, set.objectType, set.objectSubType, set.flags};
        node.caption = PopupToolBarSetCaption(node.key);
        for (const PopupToolBar::Button& button : set.buttons) {
            CString caption = PopupToolBarButtonCaption(button.id, bar);
            if (!caption.IsEmpty())
                node.buttons.push_back({button, caption});
        }
        sets.push_back(std::move(node));
    });
    // View-type sets come first, then object sets by ordinal caption. The stable sort keeps the
    // editor's order among equal captions.
    std::stable_sort(sets.begin(), sets.end(),
                     [](const PopupToolBarSetNode& a, const PopupToolBarSetNode& b) {
                         const bool aView = a.key.viewType != 0, bView = b.key.viewType != 0;
                         if (aView != bView)
                             return aView;
                         return ordinalLess(a.caption, b.caption);
                     });
    return sets;
}

std::vector<ButtonSetChoice> PopupToolBarSetChoices() {
    std::vector<ButtonSetChoice> choices;
    // Keys with an empty caption are not offered.
    auto offer = [&](const ButtonSetKey& key) {
        CString caption = PopupToolBarSetCaption(key);
        if (!caption.IsEmpty())
            choices.push_back({caption, key});
    };
    // Five view types, then two choices per object kind, single and multiple, both with
    // kButtonSetAddBase. That gives at most 151 choices.
    for (int viewType = 1; viewType <= 5; ++viewType)
        offer({viewType, 0, -1, 0});
    for (const auto& [type, subType] : kPopupToolBarObjectKinds) {
        offer({0, type, subType, kButtonSetAddBase});
        offer({0, type, subType, kButtonSetAddBase | kButtonSetMultiple});
    }
    std::stable_sort(choices.begin(), choices.end(), [](const ButtonSetChoice& a, const ButtonSetChoice& b) {
        return ordinalLess(a.caption, b.caption);
    });
    return choices;
}

std::shared_ptr<dvpf::SelectControl>
PopupToolBarButtonSetDialog::MakeForm(dvpf::WpfDockFormView& view,
                                      const std::vector<ButtonSetChoice>& choices) {
    std::shared_ptr<dvpf::SelectControl> select = dvpf::SelectControl::Create(L"kind");
    for (size_t i = 0; i < choices.size(); ++i)
        select->AddItem(choices[i].caption.GetString(), static_cast<std::int64_t>(i));
    if (!choices.empty())
        select->SetSelectedIndex(0);
    select->SetMinWidth(320);
    view.AddControl(select);
    view.SetActiveControl(select.get());
    view.FinishUiSetup();
    return select;
}

void PopupToolBarButtonSetDialog::Arrange(dvpf::ModalDialog& dialog, const dvpf::WpfDockFormView& view) {
    dialog.AddButton(kAccept);
    dialog.AddButton(kCancel);
    // As large as the form asks, with room for the frame, the margins and the buttons' row; the
    // person may make it larger.
    const SIZE form = view.GetMinSize();
    // For example, a 300×200 form gives a 380×310 dialog, and a 400-wide form gives 440.
    const SIZE fits{std::max<LONG>(form.cx + 40, 380), form.cy + 110};
    dialog.SetSize(fits, fits);
}

std::optional<ButtonSetKey> PopupToolBarButtonSetDialog::DoModal() {
    const std::vector<ButtonSetChoice> choices = PopupToolBarSetChoices();
    dvpf::WpfDockFormView view(kName);
    const std::shared_ptr<dvpf::SelectControl> select = MakeForm(view, choices);

    dvpf::ModalDialog dialog(owner_, view, kName);
    Arrange(dialog, view);
    dialog.AnswerWith([&select](const std::wstring& text) {
        // Selects the first item whose text matches exactly, and returns false when none does.
        for (int i = 0; i < select->GetItemCount(); ++i)
            if (select->GetItemText(i) == text) {
                select->SetSelectedIndex(i);
                return true;
            }
        return false;
    });
    if (dialog.DoModal() != kAccept)
        return std::nullopt;
    const std::optional<std::int64_t> chosen = select->GetSelectedCustomId();
    // A missing or out-of-range id yields no choice.
    if (!chosen || *chosen < 0 || *chosen >= static_cast<std::int64_t>(choices.size()))
        return std::nullopt;
    return choices[static_cast<size_t>(*chosen)].key;
}

std::optional<std::size_t> FindButtonSet(const std::vector<ButtonSetKey>& sets, const ButtonSetKey& choice) {
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const ButtonSetKey& set = sets[i];
        // Only the multiple bit of the flags counts, so AddBase and Modified differences still
        // match. The first match wins.
        if (set.viewType == choice.viewType && set.objectType == choice.objectType &&
            set.objectSubType == choice.objectSubType &&
            (set.flags & kButtonSetMultiple) == (choice.flags & kButtonSetMultiple))
            return i;
    }
    return std::nullopt;
}

bool CanPutIntoButtonSet(const CXTPControl* control) {
    // Only plain buttons with a positive id qualify; a popup that carries its own command bar does
    // not.
    if (control == nullptr || control->GetType() != xtpControlButton || control->GetID() < 1)
        return false;
    const auto* popup = DYNAMIC_DOWNCAST(CXTPControlPopup, const_cast<CXTPControl*>(control));
    return popup == nullptr || popup->GetCommandBar() == nullptr;
}

bool PutButtonIntoSet(ButtonSetKey& key, int commandId, bool showInPanel, int index,
                      PopupToolBarEditor& editor) {
    // A negative result from the editor is a failure, and the key is then left unmarked.
    if (editor.PutButton(key.viewType, key.objectType, key.objectSubType, key.flags,
                         PopupToolBar::Button{commandId, showInPanel}, index) < 0)
        return false;
    key.flags |= kButtonSetModified;
    return true;
}

void RemoveButtonFromSet(ButtonSetKey& key, int commandId, PopupToolBarEditor& editor) {
    // The key is marked modified whatever the editor did.
    editor.RemoveButton(key.viewType, key.objectType, key.objectSubType, key.flags, commandId);
    key.flags |= kButtonSetModified;
}

void DeleteButtonSet(const ButtonSetKey& key, PopupToolBarEditor& editor) {
    editor.DeleteSet(key.viewType, key.objectType, key.objectSubType, key.flags);
}

bool ToggleButtonSetAddBase(ButtonSetKey& key, PopupToolBarEditor& editor) {
    const unsigned flags = key.flags ^ kButtonSetAddBase;
    // The editor gets the current flags to find the set and the toggled ones to store. On success
    // the key takes the new flags plus kButtonSetModified.
    if (!editor.ChangeFlags(key.viewType, key.objectType, key.objectSubType, key.flags, flags))
        return false;
    key.flags = flags | kButtonSetModified;
    return true;
}

bool ToggleButtonShowInPanel(ButtonSetKey& key, PopupToolBar::Button& button, PopupToolBarEditor& editor) {
    // The button is flipped first and flipped back if the put fails, so it keeps matching what the
    // editor holds.
    button.showInPanel = !button.showInPanel;
    if (!PutButtonIntoSet(key, button.id, button.showInPanel, -1, editor)) {
        button.showInPanel = !button.showInPanel;
        return false;
    }
    return true;
}

} // namespace Dravik::UI
