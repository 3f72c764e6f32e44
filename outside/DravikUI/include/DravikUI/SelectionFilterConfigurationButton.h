// The button that begins the configuration of the selection filters. Programs make their own kind
// of it, so that the bars can tell it apart from the plain buttons they hold.
#pragma once

#include "afxwin.h"
#include "pal/visibility.h"
#include "xtp/Controls.h"

DV_EXPORTS_BEGIN

namespace Dravik::UI {

class SelectionFilterConfigurationButton : public CXTPControlButton {
public:
    static constexpr int kCommandId = 2438;

    SelectionFilterConfigurationButton();
    ~SelectionFilterConfigurationButton() override;
};

} // namespace Dravik::UI

DV_EXPORTS_END
