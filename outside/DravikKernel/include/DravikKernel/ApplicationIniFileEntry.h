// One add-on as a description file ("*.dva", an INI file) offers it: one section each.
#pragma once

#include "pal/visibility.h"

#include <string>

DV_EXPORTS_BEGIN

namespace dvio {
class IniFile;
}

namespace dvaux {

struct ApplicationIniFileEntry {
    std::wstring section;     // the add-on's identifier
    std::wstring displayName; // "DisplayName", shown when there is one
    std::wstring name;        // "Name"
    std::wstring path;        // "Path" of its module
    std::wstring help;        // "Help", its help file
    unsigned kind = 0;        // "Type": 0 none, 1 a native add-on, else a managed one
    unsigned flags = 0;       // "Flags": the start mode
    unsigned reserved = 0;

    // Reads the section of the file; false when there is no such section or it names no
    // module or no type.
    bool Read(const dvio::IniFile& ini, const std::wstring& sectionName);
    // The name a list shows: the display name, or the name without one.
    const std::wstring& ShownName() const { return displayName.empty() ? name : displayName; }
};

} // namespace dvaux

DV_EXPORTS_END
