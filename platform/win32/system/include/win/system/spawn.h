// The C runtime's start of a program from a list of arguments (outside the conventional header,
// as in the runtime).
#pragma once

#include "pal/visibility.h"

#include <cstdint>

DV_EXPORTS_BEGIN

constexpr int _P_WAIT = 0;
constexpr int _P_NOWAIT = 1;

// The arguments, up to a null, are joined with blanks into the program's command line as they
// stand (quoting is the caller's). _P_WAIT answers the program's exit code, _P_NOWAIT a handle to
// the running process (closed with CloseHandle); -1 when it cannot start, or for another mode.
intptr_t _wspawnl(int mode, const wchar_t* program, const wchar_t* argument0, ...);

DV_EXPORTS_END
