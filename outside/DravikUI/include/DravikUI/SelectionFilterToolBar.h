// The frame's selection-filter tool bar: the frameless bar over the view that shows the running
// command's filter buttons, and the pictures those buttons and the system panel's copies use.
#pragma once

#include "DravikKernel/ManipPanel.h"
#include "DravikUI/GenericMainFrame.h"
#include "DravikUI/SelectionButtons.h"
#include "pal/visibility.h"

#include <vector>

DV_EXPORTS_BEGIN

class CXTPImageManager;

namespace Dravik::UI {

class SelectionFilterToolBar : public FramelessToolBar {
    DECLARE_DYNCREATE(SelectionFilterToolBar)
public:
    // Puts the picture of a filter icon id into `images` under that id, unless it is there
    // already. The icon ids of the filter sets stand for the pictures of the filter commands;
    // an icon id of no filter takes the picture of the geometric type's command, when a type
    // is given. False when nothing has a picture for the id.
    static bool LoadIcon(CXTPImageManager* images, int iconId, GRTypes type);

    // A manipulator panel's control joins the bar after the filter buttons; the bar takes it
    // over. `inMainFrame` tells whether the bar's frame is the application's main frame.
    void AddControl(CXTPControl* control, CDVTypeParentPanel panel, bool inMainFrame);
    // Takes every control of the panel off the bar (each is destroyed); the others stay.
    void RemoveAllControls(CDVTypeParentPanel panel);
    // The bar's controls of the panel, in their order.
    std::vector<CXTPControl*> GetControlsOf(CDVTypeParentPanel panel) const;
    bool IsMainFrameCopy(const CXTPControl* control) const;

private:
    struct PanelControl {
        CXTPControl* control;
        CDVTypeParentPanel panel;
        bool inMainFrame;
    };
    std::vector<PanelControl> m_panelControls;
};

} // namespace Dravik::UI

DV_EXPORTS_END
