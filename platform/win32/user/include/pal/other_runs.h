// The windows of this program's other runs, as the display shows them.
#pragma once

#include "pal/visibility.h"
#include "win/types.h"

#include <vector>

DV_EXPORTS_BEGIN

namespace pal::win {

// Where the top-level windows of this program's other runs on the same display lie, in screen
// coordinates: a window a second run opens may then keep off the first run's. Empty without a
// display that other programs share.
std::vector<RECT> otherRunsWindows();

} // namespace pal::win

DV_EXPORTS_END
