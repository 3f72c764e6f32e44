// The printer DCs of this layer, for the DC functions that treat them apart.
#pragma once

#include "win/types.h"

namespace pal::gdi {

// A new printer DC for the device, or null when no such printer exists.
HDC createPrinterDC(LPCWSTR driver, LPCWSTR device);
// The DC goes: a document still open on it is abandoned.
void forgetPrinterDC(HDC dc);

} // namespace pal::gdi
