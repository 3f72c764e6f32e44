// Key names by scan code, and the virtual keys behind scan codes.
#pragma once

#include "pal/visibility.h"
#include "win/types.h"

DV_EXPORTS_BEGIN

// The name of the key a key message's parameter describes (scan code in bits 16-23, the
// extended-key flag in bit 24; bit 25 set merges the left and right keys of a kind); the name's
// length, 0 for a key without a name. A name longer than the buffer is cut to fit with its
// terminating zero.
int GetKeyNameTextW(LONG lParam, LPWSTR buffer, int size);
// A virtual key's scan code (MAPVK_VK_TO_VSC) or a scan code's virtual key (MAPVK_VSC_TO_VK, the
// key without the extended flag); 0 when there is none.
constexpr UINT MAPVK_VK_TO_VSC = 0;
constexpr UINT MAPVK_VSC_TO_VK = 1;
UINT MapVirtualKeyW(UINT code, UINT mapType);

inline int GetKeyNameText(LONG lParam, LPWSTR buffer, int size) {
    return GetKeyNameTextW(lParam, buffer, size);
}
inline UINT MapVirtualKey(UINT code, UINT mapType) {
    return MapVirtualKeyW(code, mapType);
}

DV_EXPORTS_END
