// The pop-up tool bar's content: button sets kept by one editor for the whole program, one set
// per kind of view or of selected objects, and the bar shown over a view for what it selects.
#pragma once

#include "DravikUI/PopupToolBarEditor.h"

#include <cstddef>

class CDVView;

namespace Dravik::UI {

// The buttons for `selected` objects of one type and sub-type: the set of the most precise kind
// there is (the type and sub-type, the type alone, any object). Empty when none applies.
PopupToolBar::ButtonSet ButtonsForSelection(int objectType, int objectSubType, std::size_t selected);

// Shows the pop-up tool bar of the view's main frame near the selection, with the buttons for
// what the view selects; false (the bar hidden) when the view has no main frame, selects nothing
// or no set has buttons for it.
bool ShowPopupToolBar(CDVView* view);

} // namespace Dravik::UI
