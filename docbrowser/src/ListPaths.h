// Path pieces the preview's lists take apart: either separator counts, as the libraries' own paths
// may hold both.
#pragma once

#include "DravikKernel/KernelHelpers.h"

#include <string>

namespace DocumentsMenu::listpaths {

inline bool isSeparator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// The last name of a path, trailing separators passed over.
inline std::wstring lastName(const std::wstring& path) {
    std::size_t end = path.size();
    while (end > 0 && isSeparator(path[end - 1]))
        --end;
    std::size_t begin = end;
    while (begin > 0 && !isSeparator(path[begin - 1]))
        --begin;
    return path.substr(begin, end - begin);
}

// What follows a path's last separator: the whole path when it has none, nothing when it ends
// with one.
inline std::wstring fileNameOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The separator the path itself uses last; a bare name takes the backslash.
inline wchar_t separatorOf(const std::wstring& path) {
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        if (isSeparator(*it))
            return *it;
    return L'\\';
}

inline bool folderExists(const std::wstring& path) {
    return !path.empty() &&
           Dravik::GetFileSystemEntryType(path.c_str()) == Dravik::FileSystemEntryType::Directory;
}

} // namespace DocumentsMenu::listpaths
