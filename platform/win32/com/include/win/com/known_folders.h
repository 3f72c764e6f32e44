// Known folders by their identifiers. Only the folders a caller asks for by identifier are
// known; each lives inside the sandbox, as SHGetFolderPathW's do.
#pragma once

#include "pal/visibility.h"
#include "win/com/guid.h"

DV_EXPORTS_BEGIN

using KNOWNFOLDERID = GUID;
using REFKNOWNFOLDERID = const KNOWNFOLDERID&;

inline constexpr KNOWNFOLDERID FOLDERID_LocalAppData = {
    0xF1B32785, 0x6FBA, 0x4FCF, {0x9D, 0x55, 0x7B, 0x8E, 0x7F, 0x15, 0x70, 0x91}};

constexpr DWORD KF_FLAG_DEFAULT = 0x00000000;
constexpr DWORD KF_FLAG_DONT_UNEXPAND = 0x00002000;
constexpr DWORD KF_FLAG_CREATE = 0x00008000;

// The folder's path in memory the caller frees with CoTaskMemFree, also on failure (null
// then). An identifier this layer does not know answers E_INVALIDARG; a folder that is not
// there (and KF_FLAG_CREATE not given) answers HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND).
HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID id, DWORD flags, HANDLE token, PWSTR* path);

DV_EXPORTS_END
