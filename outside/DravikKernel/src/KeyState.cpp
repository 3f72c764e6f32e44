/*
 * Reports whether Ctrl or Shift is held down, from the sign of GetKeyState's result.
 */
#include "DravikKernel/KeyState.h"

#include "win/user/input.h"

bool DVGetControlKeyState() {
    return GetKeyState(VK_CONTROL) < 0;
}

bool DVGetShiftKeyState() {
    return GetKeyState(VK_SHIFT) < 0;
}
