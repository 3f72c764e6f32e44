// The variables a stored text may name with %NAME%: the user profile's, in their Windows form and
// inside the sandbox, never the host's environment.
#pragma once

#include "pal/visibility.h"

#include <string>
#include <string_view>

DV_EXPORTS_BEGIN

namespace pal::folders {

// `text` with each %NAME% of the user profile's variables (USERPROFILE, APPDATA, LOCALAPPDATA,
// TEMP, ProgramData, SystemRoot and their kin, names without case) replaced by its folder in the
// sandbox, in Windows form. Any other name, the host's environment included, stays as it stands.
std::wstring expandProfileVariables(std::wstring_view text);

} // namespace pal::folders

DV_EXPORTS_END
