// Test hooks of the 3D-mouse stand-in: a device plugged in with its buttons, and what the
// device manager was told.
#pragma once

#include "DravikKernel/detail/spaceball.h"

namespace dvkernel::test {

// Plugs in a device with these buttons (an empty list unplugs it); presets start from the
// default mappings again.
void plugSpaceball(const std::vector<CDVSpaceballDeviceManager::Button>& buttons,
                   const std::wstring& name = L"Test device");
int spaceballPresetUpdates();
HWND spaceballButtonsWindow();

} // namespace dvkernel::test
