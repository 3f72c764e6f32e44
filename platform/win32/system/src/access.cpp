#include "win/system/access.h"

#include "win/system/file.h"

#include <cerrno>

int _waccess(const wchar_t* path, int mode) {
    if (path == nullptr || (mode & ~6) != 0) {
        errno = EINVAL;
        return -1;
    }
    // The file's attributes are what the platform's own opens obey (a read-only file refuses
    // writes to everyone), so the answer agrees with what an open would do.
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        errno = ENOENT;
        return -1;
    }
    if ((mode & 2) != 0 && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        errno = EACCES;
        return -1;
    }
    return 0;
}
