// The clipboard of libraries and groups, as far as rows and main windows call it: their drags
// and drops. The copying and moving of libraries and groups between groups comes with the
// clipboard itself; until then a row starts no drag and takes no drop of them. Onto a main
// window, dragged libraries and groups each open in a pane of their own.
#pragma once

#include "DravikKernel/DocumentsMenu.h"

#include "pal/visibility.h"
#include "win/ole/dragdrop.h"

#include <vector>

DV_EXPORTS_BEGIN

class COleDataObject;
class CWnd;

namespace DocumentsMenu {

class LibrariesClipboard {
public:
    static LibrariesClipboard& Instance();
    bool DragGroups(const std::vector<ILibrariesGroup*>& groups);
    bool DragLibraries(const std::vector<ILibrary*>& libraries);
    DROPEFFECT GetDropEffect(COleDataObject* data, DWORD keyState, ILibrariesGroup* target);
    bool Drop(COleDataObject* data, DROPEFFECT effect, ILibrariesGroup* target);
    // Onto a main window: a move for library or libraries-group data, whatever the keys; none
    // for anything else.
    DROPEFFECT GetDropEffect(COleDataObject* data);
    // Onto a main window, at `point` of its client area: each dragged library that is still
    // known opens in a pane of its own there, then each dragged group. False when neither is
    // offered, or data offered under either format cannot be read or is damaged; the effect is
    // not used.
    bool Drop(CWnd* window, COleDataObject* data, DROPEFFECT effect, POINT point);
    // The clipboard formats of the two payloads: "Library" and "Libraries group".
    static UINT LibraryFormat();
    static UINT GroupFormat();
    // Whether a copy or cut waits to be pasted.
    bool HasPending() const { return false; }

private:
    LibrariesClipboard() = default;
};

} // namespace DocumentsMenu

DV_EXPORTS_END
