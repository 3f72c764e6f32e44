// The host's environment is not the program's world: %HOME% or %PATH% in a registry value would
// put a host path where the program expects one of its own.
#include "pal/profile_variables.h"

#include "pal/path.h"

#include <cwctype>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace pal::folders {
namespace {

// Pairs a variable name with a function that builds its value on each expansion, so a folder is
// only looked up when its variable actually appears in the text.
struct ProfileVariable {
    const wchar_t* name;
    std::function<std::wstring()> value;
};

std::wstring windowsForm(const fs::path& folder) {
    return pal::path::fromNative(folder);
}

std::wstring profileFolder() {
    // The profile folder is taken as the parent of the program's documents folder, converted to
    // Windows form.
    return windowsForm(documents().parent_path());
}

// HOMEPATH drops the first two characters of the profile folder, so HOMEDRIVE ("C:") followed by
// HOMEPATH rebuilds USERPROFILE when that folder starts with "C:".
const ProfileVariable kProfileVariables[] = {
    {L"USERPROFILE", profileFolder},
    {L"HOMEDRIVE", [] { return std::wstring(L"C:"); }},
    {L"HOMEPATH", [] { return profileFolder().substr(2); }},
    {L"APPDATA", [] { return windowsForm(roamingAppData()); }},
    {L"LOCALAPPDATA", [] { return windowsForm(localAppData()); }},
    {L"TEMP", [] { return windowsForm(temp()); }},
    {L"TMP", [] { return windowsForm(temp()); }},
    {L"ProgramData", [] { return windowsForm(commonAppData()); }},
    {L"ALLUSERSPROFILE", [] { return windowsForm(commonAppData()); }},
    {L"SystemDrive", [] { return std::wstring(L"C:"); }},
    {L"SystemRoot", [] { return windowsForm(system().parent_path()); }},
    {L"windir", [] { return windowsForm(system().parent_path()); }},
};

// Compares character by character after towupper, so "userprofile", "UserProfile" and
// "USERPROFILE" all match; different lengths fail at once.
bool sameName(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towupper(a[i]) != std::towupper(b[i]))
            return false;
    return true;
}

} // namespace

// A '%' is replaced together with its name and the next '%' only when the name is in the table;
// otherwise the '%' alone is copied and scanning goes on at the next character, so a closing '%'
// can still open a later name. Trace "%X%%TEMP%": "%X%" is unknown, so "%X" is copied; at the '%'
// after X the name is empty, so that '%' is copied too; then "%TEMP%" is replaced. Names such as
// %HOME% are left as written.
std::wstring expandProfileVariables(std::wstring_view text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t close = text[i] == L'%' ? text.find(L'%', i + 1) : std::wstring_view::npos;
        const ProfileVariable* known = nullptr;
        if (close != std::wstring_view::npos)
            for (const ProfileVariable& variable : kProfileVariables)
                if (sameName(text.substr(i + 1, close - i - 1), variable.name))
                    known = &variable;
        if (known == nullptr) {
            out += text[i++];
            continue;
        }
        out += known->value();
        // Resume after the closing '%', so the inserted value is never scanned for further
        // variables.
        i = close + 1;
    }
    return out;
}

} // namespace pal::folders
