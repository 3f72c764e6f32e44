// The program's own button for configuring the selection filters: the frame makes it wherever a
// bar names the command, and it runs the command as any button does.
#pragma once

#include "DravikUI/SelectionFilterConfigurationButton.h"
#include "pal/visibility.h"

DV_EXPORTS_BEGIN

class CDVSelectionFilterConfigurationButton : public Dravik::UI::SelectionFilterConfigurationButton {
public:
    ~CDVSelectionFilterConfigurationButton() override;
};

DV_EXPORTS_END
