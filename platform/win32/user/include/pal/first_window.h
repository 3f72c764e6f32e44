// What a program's first window needs and takes long to make, made ahead of it.
#pragma once

#include "pal/visibility.h"

DV_EXPORTS_BEGIN

namespace pal::win {

// Starts making, each on a thread of its own, the display's connection with what showing a first
// window needs of it (the locale's text conversions, the shared-memory segment its picture goes
// through), and the text engine with the system's interface font, while the program goes on
// loading its modules and reading its settings: each costs a start several milliseconds that its
// first window (a splash, a main window) would otherwise wait for, holding the window model.
// Whoever needs either first still waits for it, as before. Call it once, early, when the
// environment that chooses the display is set.
void prepareFirstWindow();

} // namespace pal::win

DV_EXPORTS_END
