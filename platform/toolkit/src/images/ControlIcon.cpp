/*
 * Works out how a command-bar control draws its icon. controlIcon rejects controls that show no
 * icon, picks an icon size from the bar or the command bars' options, and fetches the image at
 * that width. showsCaption decides whether text goes with the icon, and iconState turns the
 * control's state into an image state.
 */
#include "ControlIcon.h"

#include "xtp/CommandBar.h"
#include "xtp/CommandBars.h"

namespace dv::toolkit {

// Returns null for caption-only buttons, for controls lacking a parent bar or command bars, and
// for automatic buttons on a docked menu bar; size is an output, set only once those checks pass.
CXTPImageManagerIcon* controlIcon(CXTPControl* pControl, CSize& size) {
    if (pControl == nullptr || pControl->GetStyle() == xtpButtonCaption)
        return nullptr;
    CXTPCommandBar* bar = pControl->GetParent();
    CXTPCommandBars* bars = pControl->GetCommandBars();
    if (bar == nullptr || bars == nullptr)
        return nullptr;
    if (!bar->IsPopupBar() && bar->GetType() == xtpBarTypeMenuBar &&
        pControl->GetStyle() == xtpButtonAutomatic)
        return nullptr;
    const CXTPCommandBarsOptions* options = bars->GetCommandBarsOptions();
    size = bar->IsPopupBar()      ? options->szPopupIcons
           : options->bLargeIcons ? options->szLargeIcons
                                  : options->szIcons;
    // A docked bar's own icon size wins over the options only when both sides are positive, e.g.
    // 24x24 replaces szIcons or szLargeIcons.
    if (!bar->IsPopupBar() && bar->GetIconSize().cx > 0 && bar->GetIconSize().cy > 0)
        size = bar->GetIconSize();
    return pControl->GetImage(size.cx);
}

bool showsCaption(CXTPControl* pControl, bool hasIcon) {
    if (!hasIcon)
        return true;
    // A bar docked on the left or right is as wide as a button: a caption beside the icon would
    // run past its edge.
    if (CXTPCommandBar* bar = pControl->GetParent();
        bar != nullptr && !bar->IsPopupBar() && !bar->IsHorizontal())
        return false;
    switch (pControl->GetStyle()) {
    case xtpButtonCaption:
    case xtpButtonIconAndCaption:
    case xtpButtonIconAndCaptionBelow:
    case xtpButtonCaptionAndDescription:
        return true;
    default:
        return false;
    }
}

// Disabled outranks pressed, and pressed outranks checked, so a pressed checked button draws as
// pressed; hot matters only when none of these apply.
XTPImageState iconState(CXTPControl* pControl, bool hot, bool pressed) {
    if (!pControl->GetEnabled())
        return xtpImageDisabled;
    if (pressed)
        return xtpImagePressed;
    if (pControl->GetChecked())
        return xtpImageChecked;
    return hot ? xtpImageHot : xtpImageNormal;
}

} // namespace dv::toolkit
