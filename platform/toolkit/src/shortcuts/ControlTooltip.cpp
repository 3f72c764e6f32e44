/*
 * Builds a command control's tooltip from its own tip text. When the command bars enable
 * accelerator tips, its default shortcut follows in parentheses. A disabled control also gets its
 * disabled reason on a second line.
 */
#include "ControlTooltip.h"

#include "xtp/CommandBars.h"
#include "xtp/ShortcutManager.h"

namespace dv::toolkit {

CString tooltipOf(CXTPControl* pControl) {
    if (pControl == nullptr)
        return CString();
    CString tip = pControl->GetTooltip();
    CXTPCommandBars* bars = pControl->GetCommandBars();
    CString keys;
    // No shortcut is added to an empty tip; for example, the tip "Save" with keys "Ctrl+S" becomes
    // "Save (Ctrl+S)".
    if (!tip.IsEmpty() && bars != nullptr && bars->GetCommandBarsOptions()->bToolBarAccelTips &&
        bars->GetShortcutManager()->FindDefaultAccelerator(pControl->GetID(), keys))
        tip += L" (" + keys + L")";
    // The reason a disabled command gives follows its name and keys.
    if (!pControl->GetEnabled() && !pControl->GetDisabledReason().empty()) {
        tip += L"\n";
        tip += pControl->GetDisabledReason().c_str();
    }
    return tip;
}

} // namespace dv::toolkit
