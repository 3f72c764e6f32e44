/*
 * Carries the extra attributes of ribbon and tool-bar controls between their saved XML definitions
 * and the live controls. HandleControlAttribute applies one name/value pair read from a definition
 * to a control. WriteControlAttributes writes most of those attributes back under the same names:
 * library, width, fileName, url and viewTypes. A saved tip that equals the one composed from the
 * command description is dropped. FrameSavingParameters hands the writer to the XML saver.
 */
#include "frame/ControlAttributes.h"

#include "frame/ControlTable.h"
#include "frame/FrameState.h"

#include "DVTextCore/I18n.h"
#include "docbrowser/LibraryGallery.h"
#include "ribbon/CommandDescriptions.h"
#include "ribbon/RibbonBar.h"
#include "win/system/shell.h"
#include "xtp/CommandBar.h"
#include "xtp/Controls.h"

#include <climits>
#include <stdexcept>

namespace {

// A bit of the control's tag, not its flags. It is set when the anchor attribute is "help".
constexpr DWORD_PTR kHelpAnchor = 0x1000;
// The view-type bits live in the control's flags, apart from the tag's help anchor.
constexpr DWORD kAllViewTypes = 0x7F000;
// The colour a command card's picture is laid over.
constexpr COLORREF kCommandCardBackground = 0xF2F2F2;

// These are the ids ActOnControlParameter treats as opening a template and inserting a fragment,
// so their parameter is a file name rather than a web address.
bool isFileCommand(int id) {
    return id == 1026 || id == 1072 || id == 1314;
}

bool isButtonOrPopup(const CXTPControl* control) {
    switch (control->GetType()) {
    case xtpControlButton:
    case xtpControlPopup:
    case xtpControlButtonPopup:
    case xtpControlSplitButtonPopup:
        return true;
    default:
        return false;
    }
}

// Overwrites the first extra attribute that already has this name and otherwise appends one, so
// writing the same name twice never gives duplicates.
void setExtra(Dravik::UI::XML::Control& definition, std::wstring name, std::wstring value) {
    for (auto& extra : definition.extra)
        if (extra.name == name) {
            extra.value = std::move(value);
            return;
        }
    definition.extra.push_back({std::move(name), std::move(value)});
}

} // namespace

// Gives -1 for anything but a whole decimal number in int range. "120" gives 120, while "120px"
// and "" both give -1, the last because stol throws.
int ParseGalleryWidth(const std::wstring& text) {
    std::size_t used = 0;
    try {
        const long value = std::stol(text, &used, 10);
        if (used == text.size() && value >= INT_MIN && value <= INT_MAX)
            return static_cast<int>(value);
    } catch (const std::exception&) {
    }
    return -1;
}

void HandleControlAttribute(CXTPControl* control, const std::wstring& name, const std::wstring& value,
                            AttributeScope scope) {
    if (control == nullptr)
        return;
    // A gallery takes its library group and width. These branches do not return, so the checks
    // below still run for it.
    if (auto* gallery = dynamic_cast<Dravik::UI::LibraryGallery*>(control)) {
        if (name == L"library")
            gallery->SetLibrariesGroupId(value.c_str());
        else if (name == L"width")
            gallery->SetWidth(ParseGalleryWidth(value), false);
    }
    if (isFileCommand(control->GetID())) {
        if (name == L"fileName" && isButtonOrPopup(control))
            control->SetParameter(value.c_str());
    } else if (name == L"url" && isButtonOrPopup(control)) {
        if (IsAcceptedControlUrl(value))
            control->SetParameter(value.c_str());
    }
    // The views a control of the frameless view tool bar shows in, as the ribbon page edits them.
    if (name == L"viewTypes") {
        // Only the view-type bits are replaced; the control's other flags survive.
        control->SetFlags((control->GetFlags() & ~kAllViewTypes) | ParseViewTypes(value));
        return;
    }
    if (name == L"anchor") {
        const CXTPCommandBar* parent = control->GetParent();
        // When read for the ribbon, the anchor counts only on controls inside a popup bar; a
        // control without a parent is skipped as well.
        if (scope == AttributeScope::Ribbon && (parent == nullptr || !parent->IsPopupBar()))
            return;
        const DWORD_PTR tag = control->GetTag();
        // Any value other than "help" clears the bit.
        control->SetTag(value == L"help" ? (tag | kHelpAnchor) : (tag & ~kHelpAnchor));
    }
}

void WriteControlAttributes(CXTPControl* control, Dravik::UI::XML::Control& definition, bool frameless) {
    if (control == nullptr)
        return;
    // This one parameter serves as the library group, the file name or the url, depending on the
    // control.
    const CString parameter = control->GetParameter();
    // A saved ribbon keeps what each gallery shows and how wide it is.
    if (const auto* gallery = dynamic_cast<const Dravik::UI::LibraryGallery*>(control)) {
        if (!parameter.IsEmpty())
            setExtra(definition, L"library", parameter.GetString());
        // A width of 0, or the -1 a failed parse leaves, is not written.
        if (gallery->GetWidth() > 0)
            setExtra(definition, L"width", std::to_wstring(gallery->GetWidth()));
    }
    // File commands save their parameter as fileName. Other buttons and popups save it as url, but
    // only when it is a URL.
    if (isButtonOrPopup(control)) {
        if (isFileCommand(control->GetID())) {
            if (!parameter.IsEmpty())
                setExtra(definition, L"fileName", parameter.GetString());
        } else if (PathIsURLW(parameter.GetString())) {
            setExtra(definition, L"url", parameter.GetString());
        }
    }
    // The frame composes this tip again at each start, with the keys of that start: kept, it
    // would stand in the next state as the person's own and keep a key that may since have moved.
    if (!definition.toolTip.empty() && control->GetParent() != nullptr)
        if (ComposedCommandTip(control->GetParent()->GetCommandBars(), control->GetID()) ==
            definition.toolTip)
            definition.toolTip.clear();
    // Only the frameless view tool bar saves view types, and only when ViewTypesToText gives text
    // for the flags.
    if (frameless)
        if (const auto views = ViewTypesToText(static_cast<std::uint32_t>(control->GetFlags())))
            setExtra(definition, L"viewTypes", *views);
}

// Builds the tip as the title and description on separate lines, then a translated label and the
// keyboard call. With title "Save", description "Saves" and call "Ctrl+S" it is three lines; with
// no title the description stands alone. No record or an empty description gives nullopt, which
// never equals a saved tip, so WriteControlAttributes keeps that tip.
std::optional<std::wstring> ComposedCommandTip(CXTPCommandBars* bars, int id) {
    const CommandDescriptionRecord* record =
        ReadCommandDescription(static_cast<UINT>(id), bars, kCommandCardBackground);
    if (record == nullptr || record->description.empty())
        return std::nullopt;
    std::wstring tip =
        record->title.empty() ? record->description : record->title + L"\n" + record->description;
    if (!record->keyboardCall.empty())
        tip +=
            L"\n" + Dravik::I18n::Translate("commands.tooltip_keyboard_call") + L": " + record->keyboardCall;
    return tip;
}

// The composed tip with its & command letters taken out.
std::optional<std::wstring> ShownCommandTip(CXTPCommandBars* bars, int id) {
    if (auto tip = ComposedCommandTip(bars, id))
        return GetStrWithoutCommandLetters(*tip);
    return std::nullopt;
}

Dravik::UI::XML::SavingParameters FrameSavingParameters(bool frameless) {
    Dravik::UI::XML::SavingParameters parameters;
    parameters.controlStateName = &DVRibbonBar::GetSpecialControlStateName;
    // frameless is captured by value, so the saver keeps the choice made here.
    parameters.writeExtraAttributes = [frameless](CXTPControl* control,
                                                  Dravik::UI::XML::Control& definition) {
        WriteControlAttributes(control, definition, frameless);
    };
    return parameters;
}
