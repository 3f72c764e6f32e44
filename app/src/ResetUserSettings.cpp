#include "app/ResetUserSettings.h"

#include "app/Dvw32App.h"

#include "win/com/known_folders.h"
#include "win/system/reparse_points.h"
#include "windows.h"

#include <algorithm>
#include <cwctype>
#include <string_view>
#include <vector>

namespace {

constexpr std::wstring_view kSoftware = L"SOFTWARE\\";
constexpr const wchar_t* kFamilyPrograms[] = {L"DravikCad.exe", L"DravikViewer.exe", L"VireloCad.exe",
                                              L"VireloViewer.exe"};
constexpr std::wstring_view kGeneratedExtensions[] = {L".xml", L".accdb", L".act", L".dic", L".dmp",
                                                      L".ini", L".log",   L".dvd", L".mdb"};

bool isPlainName(std::wstring_view name) {
    return !name.empty() && name != L"." && name != L".." &&
           name.find_first_of(L"\\/") == std::wstring_view::npos;
}

bool startsWithSoftware(std::wstring_view key) {
    if (key.size() < kSoftware.size())
        return false;
    return std::equal(kSoftware.begin(), kSoftware.end(), key.begin(),
                      [](wchar_t a, wchar_t b) { return std::towupper(a) == std::towupper(b); });
}

// The part below "SOFTWARE\" when it is exactly "<plain name>\<plain name>"; empty otherwise.
std::wstring applicationPart(std::wstring_view key) {
    if (!startsWithSoftware(key))
        return {};
    const std::wstring_view rest = key.substr(kSoftware.size());
    const size_t split = rest.find(L'\\');
    if (split == std::wstring_view::npos || !isPlainName(rest.substr(0, split)) ||
        !isPlainName(rest.substr(split + 1)))
        return {};
    return std::wstring(rest);
}

// Only the letters A to Z are lowered: the list of extensions is plain ASCII, and a name in
// another script must not be matched by a locale's idea of case.
std::wstring asciiLower(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return text;
}

bool isGenerated(const std::wstring& fileName) {
    const std::wstring name = asciiLower(fileName);
    const size_t dot = name.rfind(L'.');
    if (dot == std::wstring::npos || dot == 0)
        return false;
    const std::wstring_view extension = std::wstring_view(name).substr(dot);
    return std::find(std::begin(kGeneratedExtensions), std::end(kGeneratedExtensions), extension) !=
           std::end(kGeneratedExtensions);
}

struct Collected {
    std::wstring path;
    bool folder = false;
};

// Every entry of the folder and its sub-folders, parents before what they hold. A linked
// folder is an entry of its own and is not entered: what it points at belongs elsewhere.
// False when a folder could not be read whole.
bool walk(const std::wstring& folder, std::vector<Collected>& collected) {
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    bool whole = true;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring path = folder + L"\\" + name;
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const bool isLink = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        if (isGenerated(name))
            collected.push_back({path, isFolder && !isLink});
        if (isFolder && !isLink)
            whole = walk(path, collected) && whole;
    } while (FindNextFileW(find, &found));
    whole = whole && GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(find);
    return whole;
}

// Whether every generated entry of the folder and its sub-folders is gone afterwards.
bool removeGeneratedFiles(const std::wstring& folder) {
    std::vector<Collected> collected;
    bool clean = walk(folder, collected);
    // The last found first: what a folder holds goes before the folder.
    for (auto entry = collected.rbegin(); entry != collected.rend(); ++entry) {
        const BOOL removed =
            entry->folder ? RemoveDirectoryW(entry->path.c_str()) : DeleteFileW(entry->path.c_str());
        // An entry that vanished meanwhile is gone all the same.
        if (!removed && GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_PATH_NOT_FOUND)
            clean = false;
    }
    return clean;
}

bool keyIsGone(const std::wstring& subKey) {
    HKEY key = nullptr;
    const LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, KEY_READ, &key);
    if (status == ERROR_SUCCESS)
        RegCloseKey(key);
    return status == ERROR_FILE_NOT_FOUND;
}

} // namespace

int ResetUserSettings(const std::wstring& subKey) {
    const std::wstring application = applicationPart(subKey);
    if (application.empty())
        return 0;
    SHDeleteKeyW(HKEY_CURRENT_USER, subKey.c_str());
    for (const wchar_t* program : kFamilyPrograms)
        SHDeleteKeyW(HKEY_CURRENT_USER,
                     (std::wstring(L"SOFTWARE\\Classes\\Applications\\") + program).c_str());
    const bool keyGone = keyIsGone(subKey);

    PWSTR local = nullptr;
    const HRESULT found = SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DONT_UNEXPAND, nullptr, &local);
    const std::wstring localFolder = SUCCEEDED(found) && local != nullptr ? local : L"";
    CoTaskMemFree(local);
    if (FAILED(found))
        return keyGone && found == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND) ? 1 : 0;

    const std::wstring folder = localFolder + L"\\" + application;
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return keyGone && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) ? 1 : 0;
    }
    return keyGone && removeGeneratedFiles(folder) ? 1 : 0;
}

int CDvw32App::ResetUserSettings(const std::wstring& subKey) {
    return ::ResetUserSettings(subKey);
}
