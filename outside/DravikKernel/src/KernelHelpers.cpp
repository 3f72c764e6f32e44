/*
 * Gathers helpers built on Win32, std::filesystem and the registry that the rest of the kernel
 * shares. Most stand alone. FileHash first checks the kernel state's failFileHash flag under its
 * mutex. The font folder is a static string behind its own mutex. The path manager and the colour
 * section name build registry key names from the profile manager's application key and profile
 * section.
 */
#include "DravikKernel/KernelHelpers.h"

#include "DravikKernel/KernelServices.h"
#include "DravikKernel/ProfileManager.h"
#include "KernelState.h"

#include "DVDiagnostics/DVLog.h"
#include "pal/path.h"
#include "pal/text.h"
#include "win/base.h"
#include "win/system.h"
#include "win/user.h"

#include <nettle/sha2.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace Dravik {

std::wstring GetProcessFileName() {
    std::wstring buffer(1024, L'\0');
    for (;;) {
        // When the path does not fit, GetModuleFileNameW returns the buffer size, so the buffer
        // doubles and the call is retried: a 1500-character path returns 1024 first, then 1500
        // from a 2048-character buffer.
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring QuoteCommandLineArgument(std::wstring_view argument) {
    // Backslashes are literal unless they come before a quote; there, and before the closing
    // quote, each one is doubled.
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    quoted += L'"';
    return quoted;
}

FileSystemEntryType GetFileSystemEntryType(const wchar_t* path) {
    if (path == nullptr || *path == 0)
        return FileSystemEntryType::None;
    const std::filesystem::path native = pal::path::toNative(path);
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(native, ec);
    // A status error, an empty native path or a missing entry all give None.
    if (native.empty() || ec || !std::filesystem::exists(status))
        return FileSystemEntryType::None;
    if (std::filesystem::is_regular_file(status))
        return FileSystemEntryType::File;
    // Other covers anything that exists but is neither a regular file nor a directory.
    return std::filesystem::is_directory(status) ? FileSystemEntryType::Directory
                                                 : FileSystemEntryType::Other;
}

bool FileHash(const wchar_t* path, std::vector<BYTE>& hash) {
    // The hash is cleared first, so it is empty after every false return.
    hash.clear();
    if (!path)
        return false;
    {
        std::lock_guard lock(dvkernel::state().mutex);
        // The flag is read in its own block, so the mutex is released before any file reading
        // starts.
        if (dvkernel::state().failFileHash)
            return false;
    }
    std::ifstream in(pal::path::toNative(path), std::ios::binary);
    if (!in)
        return false;
    sha512_ctx context;
    sha512_init(&context);
    char block[65536];
    // The last, partial block is still hashed through gcount. bad() then tells a read error apart
    // from the normal end of file.
    while (in) {
        in.read(block, sizeof block);
        if (in.gcount() > 0)
            sha512_update(&context, static_cast<size_t>(in.gcount()),
                          reinterpret_cast<const uint8_t*>(block));
    }
    if (in.bad())
        return false;
    hash.resize(SHA512_DIGEST_SIZE);
    sha512_digest(&context, SHA512_DIGEST_SIZE, hash.data());
    return true;
}

// stored 500 with most 100 logs a warning and gives 100, stored -3 gives 0, and stored 42 gives
// 42; the cast happens only once the value lies in 0..most.
int BoundedStoredCount(long long stored, int most, std::wstring_view where) {
    if (stored > most) {
        DVLog_Write(DVLogWarning, "The registry value \"%s\" holds %lld; only the first %d are read",
                    pal::text::toUtf8(where).c_str(), stored, most);
        return most;
    }
    return stored < 0 ? 0 : static_cast<int>(stored);
}

} // namespace Dravik

LRESULT DravikSafeSendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(hwnd))
        return 0;
    // On the window's own thread SendMessageW is used directly. Any other thread waits at most
    // 5000 ms and gives up if the target is hung, returning 0, the same as a real result of 0.
    if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId())
        return SendMessageW(hwnd, message, wParam, lParam);
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(hwnd, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result))
        return 0;
    return static_cast<LRESULT>(result);
}

BOOL DravikPostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return IsWindow(hwnd) && PostMessageW(hwnd, message, wParam, lParam);
}

std::wstring TemplateFolderToFullPath(const wchar_t* folder) {
    // A null or empty folder falls back to Prototypes; either way, the name goes through
    // DVAppendProgramPath.
    const std::wstring_view given = folder ? folder : L"";
    if (given.empty())
        return DVAppendProgramPath(L"Prototypes", 0, false);
    return DVAppendProgramPath(std::wstring(given).c_str(), 0, false);
}

namespace SHXFONT {
namespace {
std::mutex& fontPathMutex() {
    static std::mutex mutex;
    return mutex;
}
std::wstring& fontPath() {
    static std::wstring path;
    return path;
}
} // namespace

void set_font_path(const wchar_t* folder) {
    std::lock_guard lock(fontPathMutex());
    // A null folder stores an empty path.
    fontPath() = folder != nullptr ? folder : L"";
}

std::wstring FontPath() {
    std::lock_guard lock(fontPathMutex());
    // Returns a copy, so the caller never holds a reference to the string once the lock is
    // released.
    return fontPath();
}
} // namespace SHXFONT

namespace {

std::wstring pathsKey() {
    // The key name is Paths under the profile section, inside the application key; SavePath and
    // GetPath both open it under HKEY_CURRENT_USER.
    return DravikProfileManager::GetApplicationKey() + L"\\" + DravikProfileManager::GetProfileSectionName() +
           L"\\Paths";
}

} // namespace

bool CPathManager::SavePath(const wchar_t* key, const wchar_t* path) {
    // Refuses a null or empty key, a null path, and a path longer than kLongestPath characters.
    if (!key || !*key || !path || std::wcslen(path) > kLongestPath)
        return false;
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, pathsKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &handle, nullptr) != ERROR_SUCCESS)
        return false;
    const std::wstring value = path;
    // The size is in bytes and includes the terminator: a 4-character path stores 10 bytes.
    const LSTATUS status =
        RegSetValueExW(handle, key, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
}

std::wstring CPathManager::GetPath(const wchar_t* key) {
    if (!key || !*key)
        return {};
    wchar_t buffer[kLongestPath + 1];
    // size is the buffer's size in bytes, (kLongestPath + 1) * 2. With RRF_RT_REG_SZ, RegGetValueW
    // accepts only string values and terminates the result; a missing, wrong-typed or too-long
    // value gives an empty string.
    DWORD size = sizeof buffer;
    if (RegGetValueW(HKEY_CURRENT_USER, pathsKey().c_str(), key, RRF_RT_REG_SZ, nullptr, buffer, &size) !=
        ERROR_SUCCESS)
        return {};
    return buffer;
}

bool no_set_focus_color_dlg = false;

std::wstring DVGetColorsCurrentSectionName() {
    const std::wstring profile = DravikProfileManager::GetCurrentProfileName();
    // An empty current profile name is passed as nullptr rather than as an empty string.
    return DravikProfileManager::GetProfileSectionName(profile.empty() ? nullptr : profile.c_str()) +
           L"\\Colors";
}
