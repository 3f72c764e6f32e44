// Lists of paths that every program on the sandbox writes at its end, such as the documents and
// the library configurations to open again: one program's write must not drop another's entries.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <windows.h>

namespace dvapp {

inline bool ListsPath(const std::vector<std::wstring>& list, const std::wstring& path) {
    return std::any_of(list.begin(), list.end(), [&](const std::wstring& held) {
        return CompareStringOrdinal(held.c_str(), -1, path.c_str(), -1, TRUE) == CSTR_EQUAL;
    });
}

// This program's own entries first, each once, then what the stored list holds besides, up to
// `most`. An entry this program knew (it read or wrote it before) and no longer holds was closed
// here, and is not taken back from the stored list.
inline std::vector<std::wstring> MergeSharedPathList(const std::vector<std::wstring>& own,
                                                     const std::vector<std::wstring>& stored,
                                                     const std::vector<std::wstring>& known,
                                                     std::size_t most) {
    std::vector<std::wstring> merged;
    for (const std::wstring& path : own)
        if (merged.size() < most && !ListsPath(merged, path))
            merged.push_back(path);
    for (const std::wstring& path : stored)
        if (merged.size() < most && !ListsPath(merged, path) && !ListsPath(known, path))
            merged.push_back(path);
    return merged;
}

} // namespace dvapp
