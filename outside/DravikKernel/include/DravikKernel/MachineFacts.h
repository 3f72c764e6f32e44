// Facts about the machine the program runs on, as texts for a person to read (a support
// request quotes them).
#pragma once

#include "pal/visibility.h"

#include <string>

DV_EXPORTS_BEGIN

// The operating system: its name, release and processor architecture.
std::wstring GetSystemVersion();
// The screens the display offers: one line each, with its size in pixels, colour depth and
// resolution.
std::wstring GetVideoControllersInfo();
// The printers the program can print to; a line saying there are none when it has none.
std::wstring GetPrintersInfo();

DV_EXPORTS_END
