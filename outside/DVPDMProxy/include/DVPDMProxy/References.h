// The PDM system's choice of an object to follow in a reference control of its own.
#pragma once

#include "pal/visibility.h"
#include "win/types.h"

#include <string>

DV_EXPORTS_BEGIN

namespace dvpdm {

// The system's own choice, shown over `owner`: a file dialog that starts in the vault, the
// reference that names the chosen file answered (as the vault's references list writes it).
// Empty when the person cancels, the work mix is not enabled or no reference names the file;
// throws DVPDMExceptionProxy for a file outside the vault or when told to fail
// ("choose-reference").
std::wstring ChooseReference(HWND owner);

} // namespace dvpdm

DV_EXPORTS_END
