// The C runtime's reading of numbers from wide text, as the callers written against it expect.
#pragma once

#include "pal/visibility.h"

DV_EXPORTS_BEGIN

// A number read from the start of a text as the C runtime reads it: leading white space is
// skipped, the longest prefix that forms a number is taken (with "inf", "nan" and hexadecimal
// forms), the decimal point is always '.' whatever the locale, and 0 when nothing forms one.
// A number too large for a double reads as infinity.
double _wtof(const wchar_t* text);

DV_EXPORTS_END
