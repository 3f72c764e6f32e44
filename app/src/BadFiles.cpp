/*
 * Checks whether a path is a plain file, and moves a settings file that is too large or that
 * failed to read to "<path>.bad", logging the outcome through DVLog at failure level. logWide is
 * the one route to the log, and it takes a printf-style wide format.
 */
#include "BadFiles.h"

#include "DVDiagnostics/DVLog.h"
#include "win/base.h"
#include "win/system/file.h"

#include <cstdarg>

namespace {

// Packs the variadic arguments into a va_list for DVLog_WriteWV; every va_start here is paired
// with a va_end.
void logWide(int level, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    DVLog_WriteWV(level, format, args);
    va_end(args);
}

} // namespace

namespace dvapp {

// False when the attributes cannot be read, as for a missing path, and also when the path names a
// directory.
bool FileExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Size and attributes come from the directory entry, so the file is never opened. The result is
// false when nothing is found, when the path is a directory or when the size is within the limit.
// It is true for any oversized file, whether or not the move succeeded.
bool SetAsideOversizedFile(const std::wstring& path, const wchar_t* what) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    // Joins the two 32-bit halves: a high word of 1 and a low word of 0 give 4294967296 bytes.
    const unsigned long long size =
        (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    // The limit is 16 << 20 = 16777216 bytes, so a file of exactly that size is still read.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || size <= kLargestSettingsFile)
        return false;
    const std::wstring aside = path + L".bad";
    if (MoveFileExW(path.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING))
        logWide(DVLogFailure, L"The %s in %s is %llu bytes, more than the %llu read; kept as %s unread", what,
                path.c_str(), size, kLargestSettingsFile, aside.c_str());
    else
        logWide(DVLogFailure,
                L"The %s in %s is %llu bytes, more than the %llu read, and could not be set aside", what,
                path.c_str(), size, kLargestSettingsFile);
    return true;
}

// Always logs. The move replaces an older "<path>.bad" left by an earlier failure.
void SetAsideBadFile(const std::wstring& path, const wchar_t* what) {
    const std::wstring aside = path + L".bad";
    if (MoveFileExW(path.c_str(), aside.c_str(), MOVEFILE_REPLACE_EXISTING))
        logWide(DVLogFailure, L"Could not read the %s from %s; kept as %s", what, path.c_str(),
                aside.c_str());
    else
        logWide(DVLogFailure, L"Could not read the %s from %s, nor set it aside", what, path.c_str());
}

} // namespace dvapp
