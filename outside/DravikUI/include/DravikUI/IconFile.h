// Icons from the bytes of an icon file that a caller holds in memory (an add-on's pane icon).
#pragma once

#include "pal/visibility.h"
#include "win/types.h"

#include <cstddef>
#include <functional>

DV_EXPORTS_BEGIN

namespace Dravik::UI {

// Calls `action` with every image of the icon file's bytes, in the file's order, as an icon at
// its own size, and destroys each icon after its call. Damaged images are left out; bytes that
// are no icon file give none. Answers how many icons `action` was given.
int ForEachIcon(const void* data, std::size_t size, const std::function<void(HICON)>& action);

} // namespace Dravik::UI

DV_EXPORTS_END
