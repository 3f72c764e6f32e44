// A folder tree taken into a group as libraries.
#pragma once

#include "DravikKernel/DocumentsMenu.h"

#include "pal/visibility.h"

#include <string>

DV_EXPORTS_BEGIN

namespace DocumentsMenu {

// The folder (its text as chosen, with or without a trailing separator) goes into the group:
// a folder with sub-folders as a group of its name with one member per sub-folder, in the
// order the listing gives them; one without as a library of its name, stored in the form the
// model computes once it belongs to a configuration. Drawings lying directly in a folder that
// has sub-folders are not reached. Linked sub-folders become libraries and are not listed, so a
// link back up the tree ends.
void ImportFolder(ILibrariesGroup* parent, const std::wstring& folder);

} // namespace DocumentsMenu

DV_EXPORTS_END
