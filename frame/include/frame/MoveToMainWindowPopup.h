// The popup that offers to move the active document to another main window: a new one (command
// 2826) and, while there are several, each main window by its title (3450 on).
#pragma once

#include "XTToolkitPro.h"
#include "pal/visibility.h"

DV_EXPORTS_BEGIN

class MoveToMainWindowPopup : public CXTPControlPopup {
    DECLARE_DYNCREATE(MoveToMainWindowPopup)
public:
    static constexpr int kNewMainWindow = 2826;
    static constexpr int kFirstMainWindow = 3450;
    // One past the last id a listed window may take: at most 49 windows are offered.
    static constexpr int kMainWindowsEnd = 3499;

    // Without command bars the popup gets a bar of no command bars.
    explicit MoveToMainWindowPopup(CXTPCommandBars* bars = nullptr);
    // The list is made again each time it opens, unless the bars are customised.
    BOOL OnSetPopup(BOOL bPopup) override;
    CXTPControl* Clone(BOOL bRecursive = FALSE) override;

private:
    void Rebuild();
};

DV_EXPORTS_END
