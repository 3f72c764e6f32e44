// A command-bar button that stands for one file (a template, a library drawing): the file's
// path is the control's parameter, and the button takes the file's icon the first time it is
// brought up to date.
#pragma once

#include "xtp/Controls.h"

namespace Dravik::UI {

class FileButton : public CXTPControlButton {
    DECLARE_DYNCREATE(FileButton)
public:
    FileButton() = default;

    // Once per button, and only for a path: the library path is resolved and its icon asked of
    // the UI library's image manager. A path that does not resolve keeps the button's icon and
    // is not looked at again.
    void OnIdleUpdate(CCmdTarget* pTarget) override;
    CXTPControl* Clone(BOOL bRecursive = FALSE) override;

    bool IsIconResolved() const { return m_iconResolved; }

private:
    bool m_iconResolved = false;
};

} // namespace Dravik::UI
