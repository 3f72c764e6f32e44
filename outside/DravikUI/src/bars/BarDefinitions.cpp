// Definitions applied onto live command bars, and live bars saved as definitions.
#include "ControlDefinitions.h"

#include "DravikUI/XML.h"
#include "DravikUI/XMLDefinitions.h"

#include "DVDiagnostics/DVLog.h"
#include "pal/text.h"
#include "xtp/CommandBar.h"
#include "xtp/CommandBars.h"
#include "xtp/Controls.h"
#include "xtp/MenuBar.h"
#include "xtp/PopupBar.h"

#include <array>
#include <string_view>

namespace Dravik::UI::XML {
namespace {

struct Kind {
    std::wstring_view tag;
    XTPControlType type;
};
// Maps tags to control types and back. Each type appears once, so `tagOf` finds exactly one tag
// for a listed type.
constexpr std::array<Kind, 9> kKinds = {{
    {TagNames::Button, xtpControlButton},
    {TagNames::Popup, xtpControlPopup},
    {TagNames::ButtonPopup, xtpControlButtonPopup},
    {TagNames::SplitButtonPopup, xtpControlSplitButtonPopup},
    {TagNames::Gallery, xtpControlGallery},
    {TagNames::Edit, xtpControlEdit},
    {TagNames::ComboBox, xtpControlComboBox},
    {TagNames::CheckBox, xtpControlCheckBox},
    {TagNames::Label, xtpControlLabel},
}};

struct Style {
    std::wstring_view name;
    XTPButtonStyle style;
};
// "large" is a second name for the same style as "iconAndCaptionBelow". Applying accepts either
// name, and saving always writes "iconAndCaptionBelow".
constexpr std::array<Style, 7> kStyles = {{
    {L"automatic", xtpButtonAutomatic},
    {L"caption", xtpButtonCaption},
    {L"icon", xtpButtonIcon},
    {L"iconAndCaption", xtpButtonIconAndCaption},
    {L"iconAndCaptionBelow", xtpButtonIconAndCaptionBelow},
    {L"large", xtpButtonIconAndCaptionBelow},
    {L"captionAndDescription", xtpButtonCaptionAndDescription},
}};

// An unknown tag makes a plain button.
XTPControlType typeOf(const std::wstring& tag) {
    for (const Kind& kind : kKinds)
        if (kind.tag == tag)
            return kind.type;
    return xtpControlButton;
}

// Types missing from `kKinds` are saved under the Button tag, so after a save and a reload such a
// control comes back as a button.
std::wstring tagOf(XTPControlType type) {
    for (const Kind& kind : kKinds)
        if (kind.type == type)
            return std::wstring(kind.tag);
    return std::wstring(TagNames::Button);
}

// Drops each '&' and keeps the character after it. "Save &As" becomes "Save As", "&&" becomes "&",
// and a trailing '&' has nothing after it and is kept, so "A&" stays "A&".
std::wstring withoutAccelerators(const CString& text) {
    const std::wstring_view source(text.GetString());
    std::wstring plain;
    plain.reserve(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == L'&' && i + 1 < source.size())
            ++i;
        plain += source[i];
    }
    return plain;
}

// Returns null for non-popup controls. A popup without a bar gets one made from `parent`'s command
// bars, so `parent` must be non-null in that case.
CXTPCommandBar* popupBarOf(CXTPControl* control, CXTPCommandBar* parent) {
    auto* popup = dynamic_cast<CXTPControlPopup*>(control);
    if (popup == nullptr)
        return nullptr;
    if (popup->GetCommandBar() == nullptr) {
        CXTPPopupBar* bar = CXTPPopupBar::CreatePopupBar(parent->GetCommandBars());
        popup->SetCommandBar(bar);
        bar->InternalRelease(); // the control holds its own reference
    }
    return popup->GetCommandBar();
}

} // namespace

namespace detail {

// The application's `createControl` gets the first chance to make the control. When it returns
// null, `add` makes one of the tag's type. Text and icon are set only when the definition holds
// them: an empty caption or an icon id of -1 leaves what the control already had.
CXTPControl* applyControl(const Control& definition, const ControlAdder& add, CXTPCommandBar* bar,
                          const ApplicationParameters& parameters) {
    CXTPControl* made = parameters.createControl ? parameters.createControl(definition, bar) : nullptr;
    CXTPControl* control = add(typeOf(definition.tag), definition.id, made);
    if (control == nullptr) {
        DVLog_Write(DVLogWarning, "UI XML: no control could be made for %s %d",
                    pal::text::toUtf8(definition.tag).c_str(), definition.id);
        return nullptr;
    }
    if (!definition.caption.empty())
        control->SetCaption(definition.caption.c_str());
    if (!definition.description.empty())
        control->SetDescription(definition.description.c_str());
    if (!definition.toolTip.empty())
        control->SetTooltip(definition.toolTip.c_str());
    if (definition.iconId != -1)
        control->SetIconId(definition.iconId);
    // There is no break: an unknown style name leaves the style as it is, and the one duplicate
    // style sets the same value again.
    for (const Style& style : kStyles)
        if (style.name == definition.style)
            control->SetStyle(style.style);
    control->SetBeginGroup(definition.beginGroup);
    // A control marked optional starts hidden even when the definition says visible.
    control->SetVisible(definition.visible && !definition.optional);
    if (parameters.handleAttribute)
        for (const ExtraAttribute& extra : definition.extra)
            parameters.handleAttribute(control, extra.name, extra.value);
    // Nested definitions are applied only under popup-type controls; under any other type they are
    // ignored.
    if (!definition.controls.empty())
        if (CXTPCommandBar* popup = popupBarOf(control, bar)) {
            // The stored buttons stand in place of those the control was made with (a command's
            // popup comes filled), as a bar's do: added to them, every saved state would hold
            // one more copy.
            popup->GetControls()->RemoveAll();
            ApplyControls(definition.controls, popup, parameters);
        }
    return control;
}

// Skips temporary controls and recurses into the bar of each popup that has one. Null controls
// give an empty list.
std::vector<Control> saveControls(CXTPControls* controls, const SavingParameters& parameters) {
    std::vector<Control> definitions;
    if (controls == nullptr)
        return definitions;
    definitions.reserve(static_cast<std::size_t>(controls->GetCount()));
    for (CXTPControl* control : *controls) {
        if (control->IsTemporary())
            continue;
        // Made where it stays: a definition is large.
        Control& definition = definitions.emplace_back();
        definition.tag = tagOf(control->GetType());
        definition.id = control->GetID();
        const CString caption = control->GetCaption();
        // The caption is kept with its accelerators; only the tooltip comparison uses the plain
        // form.
        definition.caption = caption.GetString();
        definition.description = control->GetDescription().GetString();
        // A tip still to be composed is the one whoever finished the control composes at each
        // start, never the person's own: it is not kept, and not composed to find that out,
        // unless the tip the control holds meanwhile would be kept.
        const std::wstring plainCaption = withoutAccelerators(caption);
        // Worked case: with caption "&Open", a tip of "Open" is not saved, while "Open file" is
        // saved. A tip equal to the plain caption is always left out, since the caption can stand
        // in for it.
        if (!control->HasTooltipToCompose() || control->GetTooltipAsIs().GetString() != plainCaption)
            if (const std::wstring toolTip = control->GetTooltip().GetString(); toolTip != plainCaption)
                definition.toolTip = toolTip;
        // An icon id equal to the control's id is left out of the definition.
        if (control->GetIconId() != control->GetID())
            definition.iconId = control->GetIconId();
        // Automatic style is never written. "iconAndCaptionBelow" comes before "large" in
        // `kStyles`, so the break stops on it first.
        for (const Style& style : kStyles)
            if (style.style == control->GetStyle() && style.style != xtpButtonAutomatic &&
                style.name != L"large") {
                definition.style = style.name;
                break;
            }
        definition.beginGroup = control->GetBeginGroup() != FALSE;
        definition.visible = control->IsVisible() != FALSE;
        // The callbacks are optional; without them the definition keeps its default state and
        // extra attributes.
        if (parameters.controlStateName)
            definition.state = parameters.controlStateName(control);
        if (parameters.writeExtraAttributes)
            parameters.writeExtraAttributes(control, definition);
        if (auto* popup = dynamic_cast<CXTPControlPopup*>(control); popup && popup->GetCommandBar())
            definition.controls = saveControls(popup->GetCommandBar()->GetControls(), parameters);
    }
    return definitions;
}

} // namespace detail

// Appends to the bar's existing controls without removing any; `ToolBar::apply` empties the bar
// before calling this. A null bar does nothing.
void ApplyControls(const std::vector<Control>& controls, CXTPCommandBar* bar,
                   const ApplicationParameters& parameters) {
    if (bar == nullptr)
        return;
    CXTPControls* into = bar->GetControls();
    const detail::ControlAdder add = [into](XTPControlType type, int id, CXTPControl* made) {
        return made != nullptr ? into->Add(made, id) : into->Add(type, id);
    };
    for (const Control& definition : controls)
        detail::applyControl(definition, add, bar, parameters);
}

std::vector<Control> SaveControls(CXTPCommandBar* bar, const SavingParameters& parameters) {
    return bar == nullptr ? std::vector<Control>() : detail::saveControls(bar->GetControls(), parameters);
}

// Replaces the bar's controls entirely. An empty caption keeps the bar's current title.
void ToolBar::apply(CXTPCommandBar* bar, const ApplicationParameters& parameters) const {
    if (bar == nullptr)
        return;
    bar->GetControls()->RemoveAll();
    if (!caption.empty())
        bar->SetTitle(caption.c_str());
    // The menu bar shows or hides with the ribbon mode, not with its definition.
    if (dynamic_cast<CXTPMenuBar*>(bar) == nullptr)
        bar->SetVisible(visible);
    ApplyControls(controls, bar, parameters);
}

// Resets every field first, so a null bar yields a default definition and nothing from an earlier
// save survives.
void ToolBar::save(CXTPCommandBar* bar, const VersionNumber& savedVersion,
                   const SavingParameters& parameters) {
    *this = ToolBar{};
    if (bar == nullptr)
        return;
    version = savedVersion;
    id = static_cast<int>(bar->GetBarID());
    caption = bar->GetTitle().GetString();
    visible = bar->IsVisible() != FALSE;
    controls = SaveControls(bar, parameters);
}

// Stamps the definition with `FormatVersion` before storing it into the element.
void SaveToolBar(CXTPCommandBar* bar, Node element, const SavingParameters& parameters) {
    ToolBar definition;
    definition.save(bar, FormatVersion, parameters);
    definition.store(element);
}

} // namespace Dravik::UI::XML
