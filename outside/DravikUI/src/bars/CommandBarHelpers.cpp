/*
 * Counts nested redraw locks per command bar: only the first `LockRedraw` suppresses drawing, and
 * only the matching last `UnlockRedraw` restores and repaints it, so every lock needs one unlock.
 * Also draws a small triangle in a control's corner and marks controls as temporary.
 */
#include "DravikUI/CommandBarHelpers.h"

#include "xtp/PaintManager.h"

#include <map>

namespace Dravik::UI {
namespace {

// Lock counts by bar; a bar is only ever locked on the user-interface thread.
std::map<const CXTPCommandBar*, int>& locks() {
    // Allocated and never freed, so the map stays usable during static destruction.
    static auto* counts = new std::map<const CXTPCommandBar*, int>;
    return *counts;
}

} // namespace

void LockRedraw(CXTPCommandBar* bar) {
    // Null bars are ignored; only the count's move from 0 to 1 suppresses redraw.
    if (bar != nullptr && ++locks()[bar] == 1)
        bar->SuppressRedraw(TRUE);
}

// Unlocking a bar that is not locked does nothing. On the last unlock the entry is erased, so
// `IsRedrawLocked` turns false, and the bar repaints at once only when its window exists.
void UnlockRedraw(CXTPCommandBar* bar) {
    const auto found = locks().find(bar);
    if (found == locks().end())
        return;
    if (--found->second > 0)
        return;
    locks().erase(found);
    bar->SuppressRedraw(FALSE);
    if (bar->GetSafeHwnd() != nullptr) {
        bar->Invalidate(FALSE);
        bar->UpdateWindow();
    }
}

bool IsRedrawLocked(const CXTPCommandBar* bar) {
    return locks().count(bar) != 0;
}

void DrawPopupTriangle(CDC* pDC, CXTPControl* control) {
    if (pDC == nullptr || control == nullptr)
        return;
    const CRect rc = control->GetRect();
    const int size = CXTPDpi::ScaleX(5);
    const CXTPPaintManager* paint = CXTPPaintManager::Current();
    const COLORREF colour = paint == nullptr        ? RGB(0, 0, 0)
                            : control->GetEnabled() ? paint->GetColors().clrText
                                                    : paint->GetColors().clrTextDisabled;
    // A right-angled triangle inset 2 pixels from the bottom-right corner, with legs of 5 pixels
    // scaled for DPI.
    const CPoint corner(rc.right - 2, rc.bottom - 2);
    const POINT points[3] = {{corner.x, corner.y - size}, {corner.x, corner.y}, {corner.x - size, corner.y}};
    CBrush brush(colour);
    CPen pen(PS_SOLID, 1, colour);
    CBrush* oldBrush = pDC->SelectObject(&brush);
    CPen* oldPen = pDC->SelectObject(&pen);
    pDC->Polygon(points, 3);
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
}

// The control must be non-null. Temporary controls are skipped by `saveControls`, so a marked
// control never reaches a saved definition.
void MarkTransient(CXTPControl* control) {
    control->SetFlags(control->GetFlags() | xtpFlagManualUpdate);
    control->SetTemporary(TRUE);
}

} // namespace Dravik::UI
