/*
 * Forwards the 3D-mouse test controls to the detail namespace.
 */
#include "DravikKernel/test/spaceball.h"

namespace dvkernel::test {

void plugSpaceball(const std::vector<CDVSpaceballDeviceManager::Button>& buttons, const std::wstring& name) {
    // detail::plugSpaceball takes the name first, the reverse of this function's order.
    detail::plugSpaceball(name, buttons);
}
int spaceballPresetUpdates() {
    return detail::spaceballPresetUpdates();
}
HWND spaceballButtonsWindow() {
    return detail::spaceballButtonsWindow();
}

} // namespace dvkernel::test
