// What the clipart kinds share in placing themselves: the main frame, a view put into its pane
// and whether the pane takes the view's icon.
#pragma once

#include "docbrowser/Clipart.h"

namespace Dravik::UI {
class GenericMainFrame;
}

namespace clipartkinds {

// The application's main frame; null when there is none.
Dravik::UI::GenericMainFrame* MainFrame();
// The view becomes the pane's child unless it is already.
void Attach(CClipartView& view, CXTPDockingPane* pane);
// Whether the pane wants its icon from the view: there is no pane, or it has no icon of its own.
bool WantsViewIcon(CXTPDockingPane* pane);

} // namespace clipartkinds
