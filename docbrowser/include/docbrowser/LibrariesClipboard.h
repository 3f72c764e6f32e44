// The clipboard of libraries and groups: they travel by identity, as a list of identifiers under
// one of two private formats ("Library", "Libraries group"), through the system clipboard or a
// drag, and the receiving side looks them up again in the open configurations. A paste or drop
// onto a group adds the objects themselves (move) or copies (copy); onto a main window each
// opens in a pane of its own.
#pragma once

#include "DravikKernel/DocumentsMenu.h"

#include "pal/visibility.h"
#include "win/global_memory.h"
#include "win/ole/dragdrop.h"

#include <optional>
#include <vector>

DV_EXPORTS_BEGIN

class COleDataObject;
class CWnd;

namespace DocumentsMenu {

class LibrariesClipboard {
public:
    // What a paste does with what the clipboard holds; not kept on the clipboard itself.
    enum class Pending { Copy = 0, Cut = 1, None = 2 };

    static LibrariesClipboard& Instance();

    // The clipboard is emptied and holds the payload; the pending operation becomes the one
    // asked for. False when the payload could not be made (the clipboard is left empty).
    bool Copy(const std::vector<ILibrariesGroup*>& groups);
    bool Copy(const std::vector<ILibrary*>& libraries);
    bool Cut(const std::vector<ILibrariesGroup*>& groups);
    bool Cut(const std::vector<ILibrary*>& libraries);
    Pending GetPending() const { return pending_; }
    bool HasPending() const { return pending_ != Pending::None; }
    // A copy or cut waits and the clipboard still offers one of the two formats.
    bool CanPaste() const;
    // Drops the clipboard's objects onto the group (a copy as copies, a cut as a move). A cut
    // pasted once is done: the clipboard is emptied and nothing waits any more.
    bool Paste(ILibrariesGroup* target);

    // A modal drag of the objects, copy and move allowed; false when the payload could not be
    // made (no drag then).
    bool StartDrag(const std::vector<ILibrariesGroup*>& groups);
    bool StartDrag(const std::vector<ILibrary*>& libraries);
    // Onto a group: a copy, or a move with Ctrl held, of library or group data; none for any
    // other data, and none onto a group the dragged groups hold (it cannot go into itself).
    DROPEFFECT GetDropEffectOnGroup(COleDataObject* data, DWORD keyState, ILibrariesGroup* target);
    // Libraries, then groups, that are still known: a copy adds new libraries copied from them
    // and new empty groups of their names; another effect moves them into the target (a group
    // into itself or one of its own members is refused by the model and stays). False when the
    // data offers neither format or a payload cannot be read or is damaged; nothing changes
    // then.
    bool DropOnGroup(COleDataObject* data, ILibrariesGroup* target, DROPEFFECT effect);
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
    // A payload: the count (unsigned 64-bit, little-endian), then the identifiers in the
    // platform's GUID memory layout, in order; exactly 8 + 16 * n bytes. Null when the block
    // cannot be allocated.
    static HGLOBAL MakePayload(const std::vector<Guid>& ids);
    // The identifiers of a payload block; none when it is not exactly that shape (a count that
    // does not fit the block is refused before any identifier is read).
    static std::optional<std::vector<Guid>> ReadPayload(HGLOBAL block);

private:
    LibrariesClipboard() = default;
    bool Put(UINT format, const std::vector<Guid>& ids, Pending pending);
    bool Drag(UINT format, const std::vector<Guid>& ids);

    Pending pending_ = Pending::None;
};

} // namespace DocumentsMenu

DV_EXPORTS_END
