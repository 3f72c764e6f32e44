/*
 * Ribbon tabs and groups that carry GUIDs, tags and a user-disabled flag, and groups that track
 * optional controls. An optional control is hidden until a person shows it again from the group's
 * context menu. The free functions find a control's group by matching its control collection
 * across every tab. Through that search they toggle optional state, remove controls, and replace a
 * control with one of another type. Through all of these, `optional_` holds only controls still in
 * the group, the option button is shown while any of them remain, and an optional control keeps
 * that state when its type changes.
 */
#include "DravikUI/Ribbon.h"

#include "DravikUI/XMLDefinitions.h"

#include "ControlDefinitions.h"

#include "xtp/PopupBar.h"

#include <algorithm>
#include <cwctype>

IMPLEMENT_DYNCREATE(Dravik::UI::RibbonGroup, CXTPRibbonGroup)
IMPLEMENT_DYNCREATE(Dravik::UI::RibbonBar, CXTPRibbonBar)

namespace Dravik::UI {
namespace {

// Strings of different length never match; otherwise each character is compared after `towlower`.
bool equalNoCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(x) == std::towlower(y);
           });
}

// The group that holds a control directly, when it is one of the library's.
RibbonGroup* groupOf(const CXTPControl* control) {
    if (control == nullptr)
        return nullptr;
    auto* ribbon = dynamic_cast<CXTPRibbonBar*>(control->GetParent());
    if (ribbon == nullptr)
        return nullptr;
    for (int t = 0; t < ribbon->GetTabCount(); ++t) {
        CXTPRibbonGroups* groups = ribbon->GetTab(t)->GetGroups();
        for (int g = 0; g < groups->GetCount(); ++g)
            if (groups->GetAt(g)->GetControls() == control->GetControls())
                return dynamic_cast<RibbonGroup*>(groups->GetAt(g));
    }
    return nullptr;
}

// An item of a group's context menu that shows or hides one optional control.
class OptionalItem : public CXTPControlButton {
public:
    explicit OptionalItem(CXTPControl* control) : control_(control) {}
    void OnExecute() override {
        // Flips the control's optional state, relays out the ribbon, then closes the menu.
        MakeControlOptional(control_, !IsOptionalControl(control_), true);
        if (CXTPCommandBars* bars = GetCommandBars())
            bars->ClosePopups();
    }

private:
    CXTPControl* control_;
};

} // namespace

bool RibbonTab::HasGUID(const GUID& guid) const {
    return HasGUID(pal::com::guidToString(guid));
}

bool RibbonTab::HasGUID(std::wstring_view guid) const {
    // A GUID string that does not normalize never matches.
    const auto normal = XML::NormalizeGuid(guid);
    return normal && std::find(guids_.begin(), guids_.end(), *normal) != guids_.end();
}

GUID RibbonTab::GetGUID() const {
    // A tab without GUIDs gives the all-zero GUID.
    GUID guid{};
    if (!guids_.empty())
        CLSIDFromString(guids_.front().c_str(), &guid);
    return guid;
}

bool RibbonTab::HasTag(std::wstring_view tag) const {
    return std::any_of(tags_.begin(), tags_.end(),
                       [&](const std::wstring& t) { return equalNoCase(t, tag); });
}

void RibbonTab::SetDisabledByUser(bool disabled) {
    disabledByUser_ = disabled;
    // Hiding follows the flag, so a disabled tab is also invisible.
    SetVisible(!disabled);
}

void RibbonTab::Copy(const CXTPRibbonTab* pSource) {
    CXTPRibbonTab::Copy(pSource);
    if (const auto* other = dynamic_cast<const RibbonTab*>(pSource); other != nullptr && other != this) {
        guids_ = other->guids_;
        tags_ = other->tags_;
        disabledByUser_ = other->disabledByUser_;
    }
}

void RibbonGroup::Copy(const CXTPRibbonGroup* pSource) {
    CXTPRibbonGroup::Copy(pSource);
    const auto* other = dynamic_cast<const RibbonGroup*>(pSource);
    if (other == nullptr || other == this)
        return;
    guid_ = other->guid_;
    code_ = other->code_;
    viewTypes_ = other->viewTypes_;
    analysisId_ = other->analysisId_;
    disabledByUser_ = other->disabledByUser_;
    optional_.clear();
    // The source's control pointers are not reused. Each optional control maps to this group's
    // control at the same index, which relies on the base `Copy` having copied the controls in
    // order.
    for (const CXTPControl* control : other->optional_)
        if (CXTPControl* copy = GetAt(other->IndexOf(control)))
            optional_.push_back(copy);
}

void RibbonGroup::SetDisabledByUser(bool disabled) {
    disabledByUser_ = disabled;
    SetVisible(!disabled);
}

bool RibbonGroup::IsOptional(const CXTPControl* control) const {
    // Pointers to controls that have left the group report false.
    return control != nullptr && IndexOf(control) >= 0 &&
           std::find(optional_.begin(), optional_.end(), control) != optional_.end();
}

void RibbonGroup::SetOptional(CXTPControl* control, bool optional) {
    if (control == nullptr || IndexOf(control) < 0)
        return;
    // Controls that left the group are forgotten on the way.
    std::erase_if(optional_, [&](const CXTPControl* c) { return c == control || IndexOf(c) < 0; });
    if (optional)
        optional_.push_back(control);
    // Making a control optional hides it, and clearing the flag shows it again.
    control->SetVisible(!optional);
    UpdateOptionButton();
}

// The option button stays shown while any optional control still belongs to the group.
void RibbonGroup::UpdateOptionButton() {
    const bool hidden = std::any_of(optional_.begin(), optional_.end(),
                                    [&](const CXTPControl* c) { return IndexOf(c) >= 0; });
    ShowOptionButton(hidden);
}

// Appends one checked-when-shown item per control that can be optional.
void RibbonGroup::GetContextMenu(CXTPPopupBar* popup) {
    if (popup == nullptr)
        return;
    bool first = true;
    for (int i = 0; i < GetCount(); ++i) {
        CXTPControl* control = GetAt(i);
        if (!CanBeOptional(control))
            continue;
        CXTPControl* item =
            popup->GetControls()->Add(new OptionalItem(control), control->GetID(), L"", -1, TRUE);
        item->SetCaption(control->GetCaption());
        item->SetChecked(!IsOptional(control));
        item->SetFlags(item->GetFlags() | xtpFlagManualUpdate);
        // A count above 1 right after adding means the menu already had items, so the first
        // optional item opens a new group.
        item->SetBeginGroup(first && popup->GetControlCount() > 1);
        first = false;
    }
}

bool CanBeOptional(const CXTPControl* control) {
    return control != nullptr && control->GetID() > 0 && groupOf(control) != nullptr;
}

bool IsOptionalControl(const CXTPControl* control) {
    const RibbonGroup* group = groupOf(control);
    return group != nullptr && group->IsOptional(control);
}

std::vector<bool> XML::detail::optionalControls(const CXTPRibbonGroup* group) {
    std::vector<bool> optional;
    // The group a control answers to follows from its bar and its collection alone, which the
    // controls of one group share: it is searched for again only when they change, not for each
    // control across every tab.
    const CXTPCommandBar* parent = nullptr;
    const CXTPControls* collection = nullptr;
    const UI::RibbonGroup* holder = nullptr;
    // Gives one entry per index, with false for null controls, so the result lines up with
    // `GetAt`.
    for (int i = 0; i < group->GetCount(); ++i) {
        const CXTPControl* control = group->GetAt(i);
        if (control == nullptr) {
            optional.push_back(false);
            continue;
        }
        if (i == 0 || control->GetParent() != parent || control->GetControls() != collection) {
            parent = control->GetParent();
            collection = control->GetControls();
            holder = groupOf(control);
        }
        optional.push_back(holder != nullptr && holder->IsOptional(control));
    }
    return optional;
}

void MakeControlOptional(CXTPControl* control, bool optional, bool updateLayout) {
    RibbonGroup* group = groupOf(control);
    // Controls outside a library group, or with an id of 0 or less, are ignored. The ribbon is
    // relaid out only when `updateLayout` asks for it.
    if (group == nullptr || control->GetID() <= 0)
        return;
    group->SetOptional(control, optional);
    if (updateLayout)
        if (CXTPRibbonBar* ribbon = group->GetRibbonBar())
            ribbon->RecalcLayout();
}

void RemoveControl(CXTPControl* control) {
    if (control == nullptr)
        return;
    // Optional state is cleared before removal, so `optional_` holds no pointer to the removed
    // control.
    if (RibbonGroup* group = groupOf(control))
        group->SetOptional(control, false);
    if (CXTPControls* controls = control->GetControls())
        controls->Remove(control);
}

int GetIndexOfControl(const CXTPControl* control) {
    CXTPControls* controls = control != nullptr ? control->GetControls() : nullptr;
    return controls != nullptr ? controls->IndexOf(control) : -1;
}

namespace {

bool isPopupType(XTPControlType type) {
    return type == xtpControlPopup || type == xtpControlButtonPopup || type == xtpControlSplitButtonPopup;
}

} // namespace

// Returns the same control when the type already matches, and null, leaving the control in place,
// when it has no collection or the new control cannot be made.
CXTPControl* ChangeControlType(CXTPControl* control, XTPControlType type) {
    if (control == nullptr || control->GetControls() == nullptr)
        return nullptr;
    if (control->GetType() == type)
        return control;
    CXTPControl* made = CXTPControl::CreateControl(type);
    if (made == nullptr)
        return nullptr;
    CXTPControls* controls = control->GetControls();
    const int index = controls->IndexOf(control);
    made->Copy(control, FALSE);
    made->SetType(type);
    auto* popup = dynamic_cast<CXTPControlPopup*>(made);
    if (popup != nullptr && popup->GetCommandBar() == nullptr) {
        CXTPPopupBar* bar = CXTPPopupBar::CreatePopupBar(controls->GetCommandBars());
        popup->SetCommandBar(bar);
        bar->InternalRelease();
    }
    // The group and the optional state are read before removal, because `groupOf` finds nothing
    // once the control has left its collection.
    RibbonGroup* group = groupOf(control);
    const bool optional = group != nullptr && group->IsOptional(control);
    // The extra reference keeps the old control alive until after the new one is in place.
    control->InternalAddRef();
    RemoveControl(control);
    // The new control takes the old one's index, and then its optional state.
    controls->Add(made, made->GetID(), L"", index);
    if (group != nullptr && optional)
        group->SetOptional(made, true);
    control->InternalRelease();
    if (CXTPCommandBar* parent = made->GetParent())
        parent->DelayLayout();
    return made;
}

bool HasCustomizableCommandBar(const CXTPControl* control) {
    // Only popup types that already have a command bar count.
    if (control == nullptr || !isPopupType(control->GetType()))
        return false;
    const auto* popup = dynamic_cast<const CXTPControlPopup*>(control);
    return popup != nullptr && popup->GetCommandBar() != nullptr;
}

} // namespace Dravik::UI
