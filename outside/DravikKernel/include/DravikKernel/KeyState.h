// Whether the modifier keys are held now, as the kernel's key commands read them.
#pragma once

#include "pal/visibility.h"

DV_EXPORTS_BEGIN

bool DVGetControlKeyState();
bool DVGetShiftKeyState();

DV_EXPORTS_END
