// The document prototypes as a person meets them: shown by a name a person reads and by the
// preview kept in the prototype itself, and made into a new drawing in its own window.
#pragma once

#include "DravikManagedUIProxy/DravikManagedUIProxy.h"

#include <string>

namespace dvapp {

// The name of the prototype at `path`: the translation of "prototypes.<file stem>" where the
// language has one, else the stem made readable (its first letter capital, '_' and '-' spaces).
std::wstring PrototypeDisplayName(const std::wstring& path);

// The name above and the prototype's preview fitted on white, `pictureSize` pixels square and
// owned by the caller; no picture for a prototype that keeps none or cannot be read.
DravikManagedUIProxy::PrototypeFace DescribePrototype(const std::wstring& path, int pictureSize);

} // namespace dvapp
