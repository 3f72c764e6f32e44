// The part of the diagnostics pane that the library keeps: the diagnostics dialog it shows for
// the active document, none when no document is active, and the dialog that last made the pane
// pop up by itself.
#pragma once

#include "pal/visibility.h"

DV_EXPORTS_BEGIN

class CWnd;

namespace Dravik::UI {

class ErrorWindowBase {
public:
    virtual ~ErrorWindowBase() = default;
    CWnd* GetActiveWnd() const { return active_; }
    // Null clears the pane.
    virtual void SetActiveWnd(CWnd* dialog) { active_ = dialog; }

    // The active dialog's messages changed: whether it lists errors now, and whether the
    // pane may show itself for them (new messages arrived).
    virtual void OnErrorsChanged(bool hasErrors, bool mayShow) {}

    // A dialog goes away: the pane forgets it.
    void OnDialogDestroyed(CWnd* dialog) {
        if (popped_ == dialog)
            popped_ = nullptr;
        if (active_ == dialog)
            SetActiveWnd(nullptr);
    }

protected:
    CWnd* GetPoppedUpWnd() const { return popped_; }
    void SetPoppedUpWnd(CWnd* dialog) { popped_ = dialog; }

private:
    CWnd* active_ = nullptr;
    CWnd* popped_ = nullptr;
};

} // namespace Dravik::UI

DV_EXPORTS_END
