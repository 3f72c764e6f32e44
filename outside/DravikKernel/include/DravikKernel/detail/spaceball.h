// The 3D-mouse stand-in's device, plugged in and read from outside the library: the seam the
// test-only hooks library is built on. Nothing in a program calls these.
#pragma once

#include "DravikKernel/Spaceball.h"

DV_EXPORTS_BEGIN

namespace dvkernel::detail {

// A device with these buttons serves every window from now on; an empty list unplugs it.
void plugSpaceball(const std::wstring& name, const std::vector<CDVSpaceballDeviceManager::Button>& buttons);
// How often the presets were taken up, and the window the buttons last answered for.
int spaceballPresetUpdates();
HWND spaceballButtonsWindow();

} // namespace dvkernel::detail

DV_EXPORTS_END
