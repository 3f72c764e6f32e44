// The run and update functions of the settings-profile commands that the application
// registers: apply one of the first ten profiles, reset every setting, open the profiles page.
#pragma once

#include "pal/visibility.h"

#include <cstddef>
#include <cstdint>

DV_EXPORTS_BEGIN

class CCmdUI;

// Makes the stored profile at `index` of the profile list the current settings and reloads
// every profile item; true when it was applied and nothing had to be reported.
bool apply_profile(size_t index);

// The ten apply commands: the settings profile at position `Index` (0 ... 9) of the profile
// list; non-zero when applied.
template <std::size_t Index> int ApplyProfileCommand(std::int64_t) {
    static_assert(Index < 10, "ten profiles have a command");
    return apply_profile(Index) ? 1 : 0;
}
// Shared by the ten: enables a command (1190 ... 1199) when its profile exists. Updating 1190
// in a command bar also lays out the bar's ten entries: one per stored profile, captioned
// with its number and name, the rest hidden; Profiles (1061) begins a group after them.
void UpdateApplyProfileCommand(CCmdUI* cmdUI);

// After the user confirms, saves the changed documents and, with the add-ons' consent, throws
// away the user's stored settings and restarts the program; a failed reset is reported and
// the program restarts all the same. 0 when the user declines or the restart began, 1 when
// the save or an add-on stopped it.
int ResetSettingsCommand(std::int64_t);
// The customise sheet on its settings-profiles page.
int ShowProfilesPage(std::int64_t);

DV_EXPORTS_END
