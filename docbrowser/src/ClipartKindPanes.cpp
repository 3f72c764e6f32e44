/*
 * Helpers the clipart kinds share when they place themselves: finding the main frame through the
 * UI module, putting a view into a docking pane, and deciding whether the pane takes the view's
 * icon.
 */
#include "ClipartKindPanes.h"

#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/DockingPane.h"
#include "DravikUI/GenericMainFrame.h"
#include "XTToolkitPro.h"

namespace clipartkinds {

Dravik::UI::GenericMainFrame* MainFrame() {
    return dynamic_cast<Dravik::UI::GenericMainFrame*>(UIModuleProxy::Instance().GetMainWindow());
}

void Attach(CClipartView& view, CXTPDockingPane* pane) {
    if (pane != nullptr && ::IsWindow(view.GetSafeHwnd()) && pane->GetChildHwnd() != view.GetSafeHwnd())
        Dravik::UI::AttachDockingPaneChild(pane, &view);
}

bool WantsViewIcon(CXTPDockingPane* pane) {
    return pane == nullptr || pane->GetIconID() < 0;
}

} // namespace clipartkinds
