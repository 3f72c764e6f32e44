// Which one of several files dropped on a drawing goes into it: the modal "FileSelectionDialog"
// lists them by file name, one a row, and only its accept button with a row selected picks one.
#pragma once

#include "Compression/SharedPathName.h"

#include <optional>
#include <string>
#include <vector>

class CWnd;

// The name a file is listed by: its file-name part, or the whole path when it has none.
std::wstring FileSelectionRowText(const std::wstring& path);

// The index of the chosen file; none when the dialog was cancelled or closed, or accepted with
// no row selected. Without a person the responder answers it with a row's text (that row, then
// accept) or a button kind (0 accept, 3 cancel).
std::optional<size_t> ChooseFileInDialog(CWnd* owner, const std::vector<SharedPathName>& files);
