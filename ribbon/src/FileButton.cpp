/*
 * Gives a ribbon button, once, the shell icon of the file path that its parameter names. On each
 * idle update it runs the base update first. Then, while the icon is still unresolved, it looks up
 * the path through the document, asks the command bars' image manager for that path's icon and
 * redraws the parent when the icon changes. Clone makes a new FileButton and copies the base
 * button's state into it.
 */
#include "ribbon/FileButton.h"

#include "DravikKernel/Document.h"
#include "DravikUI/ImageManager.h"
#include "xtp/CommandBar.h"
#include "xtp/CommandBars.h"

namespace Dravik::UI {

IMPLEMENT_DYNCREATE(FileButton, CXTPControlButton)

namespace {

// Uses the command bars' own image manager when the control sits on a bar; otherwise it uses the
// library's global manager.
CXTPImageManager* imageManagerOf(const CXTPControl& control) {
    if (CXTPCommandBar* bar = control.GetParent())
        if (CXTPCommandBars* bars = bar->GetCommandBars())
            return bars->GetImageManager();
    return XTPImageManager();
}

} // namespace

void FileButton::OnIdleUpdate(CCmdTarget* pTarget) {
    CXTPControlButton::OnIdleUpdate(pTarget);
    if (m_iconResolved)
        return;
    const std::wstring parameter = GetParameter().GetString();
    // An empty parameter returns before the flag is set, so the button checks again on the next
    // idle update. A missing path or a foreign image manager still marks it resolved.
    if (parameter.empty())
        return;
    const std::wstring path = DravikDocument2::FindPathName(parameter);
    if (!path.empty())
        if (auto* images = dynamic_cast<ImageManager*>(imageManagerOf(*this))) {
            const int icon = static_cast<int>(images->GetPathIconId(path, true));
            if (icon >= 1 && icon != GetIconId()) {
                SetIconId(icon);
                RedrawParent();
            }
        }
    m_iconResolved = true;
}

CXTPControl* FileButton::Clone(BOOL bRecursive) {
    auto* clone = new FileButton;
    clone->CXTPControlButton::Copy(this, bRecursive);
    return clone;
}

} // namespace Dravik::UI
