// What several families of browser commands share: the shell windows, the PDM update and the
// owner of shell operations.
#pragma once

#include "win/types.h"

#include <functional>
#include <string>

class CXTPControl;

namespace DocumentsMenu {

// A file-manager window on the folder, with the file selected when one is given; nothing when
// either cannot be parsed.
void ShowInFileManager(const std::wstring& folder, const std::wstring& file);
// The part of a path before its last separator, the separator kept.
std::wstring FolderOf(const std::wstring& path);
// The frame window the UI module gives for the bar that holds the entry; null when none.
HWND OwnerOf(CXTPControl* control);
// Whether the PDM update asks for the full update (the kernel setting's value 1).
bool PdmUpdateFlag();
// Runs PDM work; a PDM failure reports itself once and ends the work (false).
bool RunPdm(const std::function<void()>& work);

} // namespace DocumentsMenu
