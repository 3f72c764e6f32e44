// Fonts a process adds for itself from font files (AddFontResourceExW with FR_PRIVATE): they are
// enumerated and drawn with the installed ones until the process ends.
#pragma once

#include "pal/visibility.h"
#include "win/types.h"

DV_EXPORTS_BEGIN

constexpr DWORD FR_PRIVATE = 0x10;
constexpr DWORD FR_NOT_ENUM = 0x20;

// Adds the fonts of a file (a path of the program's world) for this process only; the number of
// fonts added, 0 when the file holds none or the flags ask for anything but FR_PRIVATE.
int AddFontResourceExW(LPCWSTR name, DWORD flags, PVOID reserved);

DV_EXPORTS_END
