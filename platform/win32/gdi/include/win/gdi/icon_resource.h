// Icons from the bytes of one image of an icon or cursor file, as resources hold them.
#pragma once

#include "pal/visibility.h"
#include "win/gdi/icon.h"

DV_EXPORTS_BEGIN

// One image of an icon or cursor file as it lies there (a cursor's after its hot spot): a DIB
// whose height counts the mask too, or a PNG stream. Version 0x00030000 (0x00020000 is taken
// too). Sizes of 0 mean the image's own, or the system's with LR_DEFAULTSIZE. Null for bytes that
// do not hold a whole image.
HICON CreateIconFromResourceEx(LPBYTE bits, DWORD size, BOOL isIcon, DWORD version, int width, int height,
                               UINT flags);

DV_EXPORTS_END
