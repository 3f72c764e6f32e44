// The folder chooser: a tree of the sandbox's drives and their folders, where a person chooses
// one folder, or several with Ctrl held when the caller allows it, and may make a new folder.
#pragma once

#include "pal/visibility.h"
#include "win/types.h"

#include <string>
#include <vector>

DV_EXPORTS_BEGIN

namespace pal::folderdialog {

struct Request {
    HWND owner = nullptr;
    // Where the tree opens, chosen; the person's Documents when empty or not a folder.
    std::wstring initial;
    std::wstring title;
    // A folder the responder names that does not exist is refused.
    bool mustExist = true;
    bool multiple = false;
};

// The folders chosen, each ending with a separator, in the order they were chosen; none when the
// dialog was cancelled. Nobody at the display: the responder's "FolderDialog" answer is a folder
// path (several separated by "|"), 1 (OK: the initial folder) or 2 (Cancel).
std::vector<std::wstring> choose(const Request& request);

} // namespace pal::folderdialog

DV_EXPORTS_END
