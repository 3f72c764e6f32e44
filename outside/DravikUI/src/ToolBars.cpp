/*
 * Helpers that test and set the fixed state of bars implementing Fixable, change control flags
 * across a bar, lay out visible bars again, and hold the frameless toolbar positions in one value
 * for the whole program.
 */
#include "DravikUI/ToolBars.h"

namespace Dravik::UI {

IMPLEMENT_DYNCREATE(FixableToolBar, CXTPToolBar)

bool IsFixable(CXTPCommandBar* bar) {
    return dynamic_cast<Fixable*>(bar) != nullptr;
}

bool IsFixed(CXTPCommandBar* bar) {
    auto* fixable = dynamic_cast<Fixable*>(bar);
    // A bar that is not Fixable is never fixed.
    return fixable && fixable->IsFixed();
}

bool IsDockedWithNothingToShow(CXTPToolBar* bar) {
    // A null bar, or one at any position after xtpBarRight, is not counted. A docked bar with no
    // controls at all counts as having nothing to show.
    if (bar == nullptr || bar->GetPosition() > xtpBarRight)
        return false;
    CXTPControls* controls = bar->GetControls();
    for (int i = 0; i < controls->GetCount(); ++i)
        if (controls->GetAt(i)->IsVisible())
            return false;
    return true;
}

void Fix(CXTPCommandBar* bar, bool fixed) {
    if (auto* fixable = dynamic_cast<Fixable*>(bar))
        fixable->SetFixed(fixed);
}

void SetLeftPopups(CXTPCommandBar* bar, bool left) {
    if (!bar)
        return;
    for (int i = 0; i < bar->GetControlCount(); ++i) {
        CXTPControl* control = bar->GetControl(i);
        const DWORD flags = control->GetFlags();
        // Only the left-popup flag changes; other flags stay as they were.
        control->SetFlags(left ? (flags | xtpFlagLeftPopup)
                               : (flags & ~static_cast<DWORD>(xtpFlagLeftPopup)));
    }
}

bool IsRibbonFreeControl(CXTPControl* control) {
    return control && (control->GetFlags() & xtpFlagRightAlign) != 0;
}

void UpdateToolBars(CXTPCommandBars* bars) {
    if (!bars)
        return;
    // Hidden bars and bars without a window are updated but not laid out.
    bars->UpdateCommandBars();
    for (int i = 0; i < bars->GetCount(); ++i) {
        CXTPToolBar* bar = bars->GetAt(i);
        if (bar && bar->IsVisible() && ::IsWindow(bar->GetSafeHwnd()))
            bar->DelayLayout();
    }
}

namespace {
FramelessToolBarPositions& positions() {
    // The getter returns a copy, so changes go only through SetFramelessToolBarPositions.
    static FramelessToolBarPositions held;
    return held;
}
} // namespace

FramelessToolBarPositions GetFramelessToolBarPositions() {
    return positions();
}

void SetFramelessToolBarPositions(const FramelessToolBarPositions& changed) {
    positions() = changed;
}

} // namespace Dravik::UI
