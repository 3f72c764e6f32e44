// What the clipart kinds share in placing themselves: the main frame, a pane made for a view by
// creation flags, a view put into its pane and an icon given to it.
#pragma once

#include "docbrowser/Clipart.h"

namespace Dravik::UI {
class GenericMainFrame;
}

namespace clipartkinds {

// Creation flags of a clipart's pane.
enum PaneFlags : DWORD {
    DockBesideAnchor = 1, // no anchor pane is known here: the pane floats
    CreateOnRight = 2,
    CreateClosed = 4,
    KeepOutOfPaneLists = 8,
    FloatingRectGiven = 16,
};

// The application's main frame; null when there is none.
Dravik::UI::GenericMainFrame* MainFrame();
// The pane of `frame` for the view by the flags: the view keeps a control id it has, else it
// gets the first free clipart pane id (11000 to 20999); a view without a window gets one in
// `frame`. A pane of that id is made when the frame has none; it floats at the rectangle given
// (else at the default place and size). Null when no id is free or no window or pane can be
// made.
CXTPDockingPane* CreatePane(CClipartView& view, Dravik::UI::GenericMainFrame& frame, const RECT* rect,
                            DWORD flags);
// The view becomes the pane's child unless it is already.
void Attach(CClipartView& view, CXTPDockingPane* pane);
// The icon is registered for the view's pane at its own size; the caller keeps its icon.
void SetPaneIcon(const CClipartView& view, HICON icon, CXTPDockingPane* pane);
// Whether the pane wants its icon from the view: there is no pane, or it has no icon of its own.
bool WantsViewIcon(CXTPDockingPane* pane);

} // namespace clipartkinds
