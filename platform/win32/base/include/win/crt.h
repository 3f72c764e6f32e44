// The C runtime's own additions that the system's code calls, kept out of the conventional
// header as the runtime keeps them out of the platform's.
#pragma once

#include "pal/visibility.h"

DV_EXPORTS_BEGIN

// The whole number at the start of `text`, after blanks and an optional sign; 0 when there is
// none (or no text), INT_MAX or INT_MIN when it does not fit.
int _wtoi(const wchar_t* text);

DV_EXPORTS_END
