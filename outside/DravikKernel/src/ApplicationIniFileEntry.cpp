/*
 * Fills one add-on entry from a named section of a loaded INI file. Read succeeds only when the
 * section exists and has a Type key and a non-empty Path key. Other keys default to empty text or
 * zero, and an empty Name falls back to the section name.
 */
#include "DravikKernel/ApplicationIniFileEntry.h"

#include "Compression/IniFile.h"

#include <cwchar>

namespace dvaux {

bool ApplicationIniFileEntry::Read(const dvio::IniFile& ini, const std::wstring& sectionName) {
    const dvio::IniFile::Section* found = ini.FindSection(sectionName.c_str());
    if (found == nullptr)
        return false;
    const std::wstring* type = found->find(L"Type");
    const std::wstring* module = found->find(L"Path");
    if (type == nullptr || module == nullptr || module->empty())
        return false;
    // Numbers are parsed with base 0, so "0x10" gives 16 and "010" gives 8. A missing key or
    // non-numeric text gives 0.
    const auto number = [found](const wchar_t* key) {
        const std::wstring* text = found->find(key);
        return text != nullptr ? static_cast<unsigned>(std::wcstoul(text->c_str(), nullptr, 0)) : 0u;
    };
    const auto text = [found](const wchar_t* key) {
        const std::wstring* value = found->find(key);
        return value != nullptr ? *value : std::wstring();
    };
    section = sectionName;
    displayName = text(L"DisplayName");
    name = text(L"Name");
    path = *module;
    help = text(L"Help");
    kind = number(L"Type");
    flags = number(L"Flags");
    reserved = 0;
    // Name is checked after reading, so a key that is present but empty also takes the section
    // name.
    if (name.empty())
        name = section;
    return true;
}

} // namespace dvaux
