// The C runtime's check of a file's permissions (outside the conventional header, as in the
// runtime).
#pragma once

#include "pal/visibility.h"

DV_EXPORTS_BEGIN

// `mode`: 0 the file exists, 2 it may be written, 4 read, 6 both. 0 when it holds, else -1 with
// errno set (ENOENT when there is no such file, EACCES when the permission is missing, EINVAL for
// another mode).
int _waccess(const wchar_t* path, int mode);

DV_EXPORTS_END
