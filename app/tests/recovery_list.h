// The crash-recovery list as a crash leaves it for the next DravikCad, and as that program leaves
// it: a changed copy of a drawing, listed under the program's registry key.
#pragma once

#include "DravikKernel/DocumentFile.h"
#include "pal/path.h"
#include "pal/text.h"
#include "win/system/registry.h"

#include <filesystem>
#include <string>

namespace dvapp::test {

inline constexpr wchar_t kErrorRestoreKey[] = L"Software\\Dravik\\DRAVIK CAD 18.0\\ErrorRestore";

// Entry `index` of the list; empty when there is none.
inline std::filesystem::path listedForRecovery(int index) {
    wchar_t path[1024] = {};
    DWORD size = sizeof path;
    if (RegGetValueW(HKEY_CURRENT_USER, kErrorRestoreKey, std::to_wstring(index).c_str(), RRF_RT_REG_SZ,
                     nullptr, path, &size) != ERROR_SUCCESS)
        return {};
    return pal::path::toNative(path);
}

// Writes `copy` as a recovery copy of `drawing` that holds a change, and makes it the list's
// only entry. Empty when done, else what failed.
inline std::string leaveRecoveryCopy(const std::filesystem::path& drawing,
                                     const std::filesystem::path& copy) {
    std::wstring error;
    auto changed = Dravik::grb::LoadFile(pal::path::fromNative(drawing), &error);
    if (changed == nullptr)
        return pal::text::toUtf8(error);
    changed->Cont2D()->create_text_var(L"$crash_note", -1, L"\"before the crash\"", 0, 0);
    if (!Dravik::grb::SaveFile(*changed, pal::path::fromNative(copy), &error))
        return pal::text::toUtf8(error);
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kErrorRestoreKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return "the list's key cannot be made";
    const std::wstring listed = pal::path::fromNative(copy);
    RegSetValueExW(key, L"0", 0, REG_SZ, reinterpret_cast<const BYTE*>(listed.c_str()),
                   static_cast<DWORD>((listed.size() + 1) * sizeof(wchar_t)));
    const DWORD one = 1;
    RegSetValueExW(key, L"DocsCount", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(key);
    return {};
}

// Whether the file is a drawing that holds the change leaveRecoveryCopy made.
inline bool holdsTheChange(const std::filesystem::path& file) {
    std::wstring error;
    auto document = Dravik::grb::LoadFile(pal::path::fromNative(file), &error);
    return document && document->Cont2D()->FindVariable(L"$crash_note") >= 0;
}

} // namespace dvapp::test
