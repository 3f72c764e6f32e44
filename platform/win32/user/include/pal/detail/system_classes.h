// Classes that belong to the system rather than to a program: the standard controls and the
// dialog class. A layer above the window layer hands over the function that registers them; it
// runs at once and again whenever the window layer is cleared, so the classes are always there.
#pragma once

#include "pal/visibility.h"
#include "win/types.h"

DV_EXPORTS_BEGIN

namespace pal::detail {

using ClassRegistrar = void (*)();
void addSystemClasses(ClassRegistrar registrar);

// Windows of a registered class that, by their style, let the pointer through to the windows
// beneath them (their WM_NCHITTEST answers HTTRANSPARENT): a group box over the controls it
// frames. The pointer's hit test cannot ask a window while it holds the window layer, so the
// class tells it here once; a null test lets nothing through.
using PointerThrough = bool (*)(DWORD style);
void letPointerThrough(LPCWSTR className, PointerThrough test);

} // namespace pal::detail

DV_EXPORTS_END
