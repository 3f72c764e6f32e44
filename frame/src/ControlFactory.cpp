/*
 * Makes the command-bar controls the frame needs in place of plain buttons. CreateCustomControl
 * first looks up the id and XML tag in the control table and builds the fixed control through
 * CreateFixedControl. Failing that, it asks the library callback of the ControlFactoryFrame, then
 * its user-command callback. CreateCommandControl falls back to a plain button for ids with no
 * special control. FrameApplicationParameters hands this factory and HandleControlAttribute to the
 * XML loader.
 */
#include "frame/ControlFactory.h"
#include "frame/FindCommandButton.h"
#include "frame/MoveToMainWindowPopup.h"

#include "docbrowser/LibraryGallery.h"

#include "panels/RenderPopups.h"
#include "panels/SysPanelControls.h"
#include "ribbon/FileButton.h"
#include "ribbon/FindComboBox.h"
#include "ribbon/ProfilePopup.h"
#include "ribbon/RibbonControls.h"

#include "DravikUI/PopupControls.h"
#include "DravikUI/XML.h"
#include "XTToolkitPro.h"

namespace {

namespace Tags = Dravik::UI::XML::TagNames;

// Any tag other than the two button-popup tags gives an ordinary popup.
XTPControlType popupTypeOf(std::wstring_view tag) {
    if (tag == Tags::ButtonPopup)
        return xtpControlButtonPopup;
    if (tag == Tags::SplitButtonPopup)
        return xtpControlSplitButtonPopup;
    return xtpControlPopup;
}

} // namespace

// Returns null when the entry's class has no control here, or when a control needs a frame part
// that is missing (the main menu bar or the docking panes). Any control made is new and goes to
// the caller.
CXTPControl* CreateFixedControl(const CustomControlEntry& entry, std::wstring_view tag,
                                const ControlFactoryFrame& frame) {
    using C = CustomControlClass;
    CXTPControl* control = nullptr;
    switch (entry.type) {
    case C::FindCommandButton:
        control = new FindCommandButton;
        break;
    case C::PseudoMenuBar:
        if (frame.mainMenuBar != nullptr)
            control = new Dravik::UI::PseudoMenuBar(frame.mainMenuBar, frame.mainMenuBar->GetTitle(),
                                                    frame.mainResourceId);
        break;
    case C::ColorPopup:
        control = new CColorPopupControl;
        break;
    case C::MaterialPopup:
        control = new CMaterialPopup(entry.flag);
        break;
    case C::SyspanelEdit:
        control = new CSyspanelEdit(entry.name, entry.editFlags, entry.spinStep, entry.settingsId1,
                                    entry.settingsId2);
        break;
    case C::StaticImage:
        control = new CStaticImageControl(entry.image);
        break;
    case C::LayerPopup:
        control = new CLayerPopupControl;
        break;
    case C::LCSPopup:
        control = new LCSPopupControl;
        break;
    case C::FontComboBox:
        control = new CFontComboBox(frame.bars);
        break;
    case C::OptixCameraPopup:
        control = new OptixCameraPopup(frame.bars);
        break;
    case C::OptixQualityPopup:
        control = new OptixQualityPopup(frame.bars);
        break;
    case C::ThemesPopup: {
        // The popup's kind follows the XML tag, so the themes entry can load as a popup, a button
        // popup or a split button popup.
        CXTPControlPopup* popup = CXTPControlPopup::CreateControlPopup(popupTypeOf(tag));
        popup->SetCommandBar(CXTPPopupBar::CreatePopupBar(frame.bars));
        // Releases the reference CreatePopupBar returned, leaving the popup's hold on the bar.
        popup->GetCommandBar()->InternalRelease();
        // Theme entries are added only when the frame gives a callback; without one the popup
        // stays empty.
        if (frame.addThemeControls)
            frame.addThemeControls(popup);
        control = popup;
        break;
    }
    case C::DockingPanesPopup:
        if (frame.panes != nullptr)
            control = new Dravik::UI::DockingPanesPopup(frame.panes);
        break;
    case C::RibbonTabsPopup:
        control = new RibbonTabsPopup(frame.ribbon);
        break;
    case C::ProfilePopup:
        control = new ProfilePopup(frame.bars);
        break;
    case C::FindComboBox:
        control = new CFindComboBox;
        break;
    case C::FileButton:
        control = new Dravik::UI::FileButton;
        break;
    case C::MoveToMainWindowPopup:
        control = new MoveToMainWindowPopup(frame.bars);
        break;
    case C::LibraryGallery:
        control = new Dravik::UI::LibraryGallery;
        break;
    default:
        // None, and the controls of the ribbon, the documents browser and the customisation that
        // the program does not have yet.
        break;
    }
    // The entry's extra flags are added to those the control set itself and never replace them.
    if (control != nullptr && entry.controlFlags != 0)
        control->SetFlags(control->GetFlags() | static_cast<DWORD>(entry.controlFlags));
    return control;
}

// A table entry ends the search even when it builds nothing. For example, id 0 with an unknown tag
// gives null, and neither callback is asked. Ids the table does not know go to the library
// callback, then to the user-command callback, which is told whether a split button popup is
// wanted.
CXTPControl* CreateCustomControl(int id, std::wstring_view tag, CXTPCommandBar* bar,
                                 const ControlFactoryFrame& frame) {
    if (const auto entry = FindCustomControl(id, tag))
        return CreateFixedControl(*entry, tag, frame);
    if (frame.libraryControl)
        if (CXTPControl* control = frame.libraryControl(id, tag, bar))
            return control;
    if (frame.userCommandControl)
        return frame.userCommandControl(id, tag == Tags::SplitButtonPopup);
    return nullptr;
}

CXTPControl* CreateCommandControl(int id, CXTPCommandBar* bar, const ControlFactoryFrame& frame) {
    std::optional<std::wstring> prompt;
    // Ids 17000 to 32000 are made only when the application gives them a prompt; otherwise no
    // control is made.
    if (id >= 17000 && id <= 32000) {
        prompt = frame.applicationCommand ? frame.applicationCommand(id) : std::nullopt;
        if (!prompt)
            return nullptr;
    }
    // With an empty tag, ids 1026, 1072 and 1314 find a default entry that builds nothing, so they
    // end up as plain buttons below.
    CXTPControl* control = CreateCustomControl(id, L"", bar, frame);
    if (control == nullptr)
        control = new CXTPControlButton;
    // The id is set here even on custom controls, so the control carries the command it was asked
    // for.
    control->SetID(id);
    if (prompt)
        control->SetPrompt(prompt->c_str());
    return control;
}

Dravik::UI::XML::ApplicationParameters FrameApplicationParameters(AttributeScope scope,
                                                                  const ControlFactoryFrame& frame) {
    Dravik::UI::XML::ApplicationParameters parameters;
    // The frame is copied into the lambda, so later changes to the caller's ControlFactoryFrame do
    // not reach the loader.
    parameters.createControl = [frame](const Dravik::UI::XML::Control& definition, CXTPCommandBar* bar) {
        return CreateCustomControl(definition.id, definition.tag, bar, frame);
    };
    parameters.handleAttribute = [scope](CXTPControl* control, const std::wstring& name,
                                         const std::wstring& value) {
        HandleControlAttribute(control, name, value, scope);
    };
    return parameters;
}
