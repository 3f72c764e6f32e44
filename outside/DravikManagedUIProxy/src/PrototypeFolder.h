// The prototypes a folder offers, as the managed controls list them.
#pragma once

#include <string>
#include <vector>

namespace DravikManagedUIProxy::detail {

// The folder's documents, full native paths in name order; none for a folder that cannot be
// read. The settings name the folder as the person wrote it, a drive path as often as not.
std::vector<std::wstring> ReadPrototypeFolder(const std::wstring& folder);

} // namespace DravikManagedUIProxy::detail
