/*
 * Toolbar that records, for each control, the panel that added it and whether it is a main-frame
 * copy, so a panel's controls can be grouped, listed and removed together. LoadIcon fills a
 * missing filter icon id by copying the picture of the command that icon stands for.
 */
#include "DravikUI/SelectionFilterToolBar.h"

#include "xtp/ImageManager.h"

namespace Dravik::UI {

IMPLEMENT_DYNCREATE(SelectionFilterToolBar, FramelessToolBar)

namespace {

int sourceCommand(int iconId, GRTypes type) {
    // The icon table is tried first; only an unlisted icon falls back to the command of its
    // geometric type.
    if (const int command = GetFilterIconCommand(iconId))
        return command;
    if (type != grNone)
        for (const GeometricType& geometric : GetGeometricTypes())
            if (geometric.Type == type)
                return geometric.Id;
    return 0;
}

} // namespace

bool SelectionFilterToolBar::LoadIcon(CXTPImageManager* images, int iconId, GRTypes type) {
    if (images == nullptr || iconId <= 0)
        return false;
    const UINT id = static_cast<UINT>(iconId);
    // An icon already held under this id is kept as it is.
    if (images->GetImage(id) != nullptr)
        return true;
    const int command = sourceCommand(iconId, type);
    CXTPImageManagerIcon* picture = command != 0 ? images->GetImage(static_cast<UINT>(command)) : nullptr;
    if (picture == nullptr)
        return false;
    // A vector picture is copied as a vector, any other as a plain icon, under the requested id.
    if (picture->IsVectorIcon())
        return images->SetVectorIcon(picture->GetVectorImage(), id) != FALSE;
    return images->SetIcon(picture->GetIcon(), id) != FALSE;
}

void SelectionFilterToolBar::AddControl(CXTPControl* control, CDVTypeParentPanel panel, bool inMainFrame) {
    if (control == nullptr)
        return;
    // A panel's first control begins a group of its own.
    control->SetBeginGroup(GetControlsOf(panel).empty());
    GetControls()->Add(control);
    m_panelControls.push_back({control, panel, inMainFrame});
    if (::IsWindow(GetSafeHwnd()))
        DelayLayout();
}

void SelectionFilterToolBar::RemoveAllControls(CDVTypeParentPanel panel) {
    // The list is taken before the entries are erased, because GetControlsOf reads those entries.
    const std::vector<CXTPControl*> leaving = GetControlsOf(panel);
    std::erase_if(m_panelControls, [panel](const PanelControl& entry) { return entry.panel == panel; });
    for (CXTPControl* control : leaving)
        if (GetControls()->IndexOf(control) >= 0)
            GetControls()->Remove(control);
    // Layout is redone only when something was removed and the bar has a window.
    if (!leaving.empty() && ::IsWindow(GetSafeHwnd()))
        DelayLayout();
}

std::vector<CXTPControl*> SelectionFilterToolBar::GetControlsOf(CDVTypeParentPanel panel) const {
    std::vector<CXTPControl*> controls;
    // Entries whose control is no longer on the bar are left out.
    for (const PanelControl& entry : m_panelControls)
        if (entry.panel == panel && GetControls()->IndexOf(entry.control) >= 0)
            controls.push_back(entry.control);
    return controls;
}

bool SelectionFilterToolBar::IsMainFrameCopy(const CXTPControl* control) const {
    // A control the bar never recorded counts as not a main-frame copy.
    for (const PanelControl& entry : m_panelControls)
        if (entry.control == control)
            return entry.inMainFrame;
    return false;
}

} // namespace Dravik::UI
