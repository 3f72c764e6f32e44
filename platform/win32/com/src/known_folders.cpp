#include "win/com/known_folders.h"

#include "pal/path.h"
#include "win/error.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID id, DWORD, HANDLE, PWSTR* path) {
    if (path == nullptr)
        return E_INVALIDARG;
    *path = nullptr;
    if (id != FOLDERID_LocalAppData)
        return E_INVALIDARG;
    // The sandbox makes the user's folders on first use; one that still is not a folder (a
    // file in its place) is not there for the caller either.
    const std::filesystem::path folder = pal::folders::localAppData();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    const std::wstring text = pal::path::fromNative(folder);
    auto* block = static_cast<PWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    if (block == nullptr)
        return E_OUTOFMEMORY;
    std::copy(text.begin(), text.end(), block);
    block[text.size()] = L'\0';
    *path = block;
    return S_OK;
}
