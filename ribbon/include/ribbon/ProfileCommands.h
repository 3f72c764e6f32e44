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

// Apply the settings profile at position 0 ... 9 of the profile list; non-zero when applied.
int ApplyProfile1(std::int64_t);
int ApplyProfile2(std::int64_t);
int ApplyProfile3(std::int64_t);
int ApplyProfile4(std::int64_t);
int ApplyProfile5(std::int64_t);
int ApplyProfile6(std::int64_t);
int ApplyProfile7(std::int64_t);
int ApplyProfile8(std::int64_t);
int ApplyProfile9(std::int64_t);
int ApplyProfile10(std::int64_t);
// Shared by the ten: enables a command (1190 ... 1199) when its profile exists. Updating 1190
// in a command bar also lays out the bar's ten entries: one per stored profile, captioned
// with its number and name, the rest hidden; Profiles (1061) begins a group after them.
void UpdateApplyProfile(CCmdUI* cmdUI);

// After the user confirms, saves the changed documents and, with the add-ons' consent, throws
// away the user's stored settings and restarts the program; a failed reset is reported and
// the program restarts all the same. 0 when the user declines or the restart began, 1 when
// the save or an add-on stopped it.
int ResetSettingsCommand(std::int64_t);
// The customise sheet on its settings-profiles page.
int Profiles(std::int64_t);

DV_EXPORTS_END
