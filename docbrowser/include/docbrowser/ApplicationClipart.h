// A pane that an add-on application asked for.
#pragma once

#include "docbrowser/Clipart.h"

#include "pal/visibility.h"

#include <string>

DV_EXPORTS_BEGIN

// A pane that an add-on application asked for: it is known by the application's key and the
// application's own window id, which it keeps in the layout.
class ApplicationClipart : public CClipartView {
public:
    std::wstring appKey;
    int windowId = -1;

    using CClipartView::DoPropExchange;
    BOOL DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane* pane) override;
    bool IsApplicationClipart() const override { return true; }
};

// The application clipart with this window id and application key (exact); null when none.
ApplicationClipart* FindApplicationClipart(const std::wstring& appKey, int windowId);

DV_EXPORTS_END
