// The hourglass for the length of a scope: shown when the object is made, the cursor it replaced
// back when it goes, however the scope is left.
#pragma once

#include "pal/visibility.h"
#include "windows.h"

DV_EXPORTS_BEGIN

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    // Shows the hourglass again, after a box or a dialog put its own cursor up.
    void Restore();

private:
    HCURSOR m_previous = nullptr;
};

DV_EXPORTS_END
