#include "xtp/CommandBars.h"
#include "xtp/Customize.h"

#include "CustomizeImages.h"
#include "win/ole/clipboard.h"

namespace {

// One drag at a time: the pointer has one button.
struct Drag {
    CXTPControl* control = nullptr;
    CXTPCommandBar* source = nullptr;
} gDrag;

// The control a person last pressed or right-clicked on a bar: the image commands act on it. A
// reference keeps it while it is chosen, even if its bar lets it go.
CXTPControl* gChosen = nullptr;

void choose(CXTPControl* control) {
    if (control != nullptr)
        control->InternalAddRef();
    if (gChosen != nullptr)
        gChosen->InternalRelease();
    gChosen = control;
}

// The control's menu in customise mode: its image reset, a picture of the clipboard pasted on it,
// or its image edited; the choice goes to the open sheet.
void imageMenu(CXTPCommandBar* bar, CPoint point) {
    CXTPCustomizeSheet* sheet = xtp::customize::openSheet();
    if (sheet == nullptr || sheet->m_hWnd == nullptr)
        return;
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuW(menu, MF_STRING, xtp::customize::kResetImage, L"&Reset Button Image");
    ::AppendMenuW(menu, MF_STRING | (::IsClipboardFormatAvailable(CF_DIB) ? 0 : MF_GRAYED),
                  xtp::customize::kPasteImage, L"&Paste Button Image");
    ::AppendMenuW(menu, MF_STRING, xtp::customize::kEditImage, L"&Edit Button Image...");
    CPoint screen = point;
    bar->ClientToScreen(&screen);
    const UINT chosen = static_cast<UINT>(::TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, screen.x, screen.y, 0, bar->m_hWnd, nullptr));
    ::DestroyMenu(menu);
    if (chosen != 0)
        sheet->SendMessage(WM_COMMAND, chosen);
}

void relayout(CXTPCommandBar* bar) {
    if (bar == nullptr)
        return;
    if (bar->m_hWnd != nullptr) {
        bar->OnRecalcLayout();
        bar->Invalidate();
    }
    if (CXTPCommandBars* bars = bar->GetCommandBars())
        bars->RecalcFrameLayout();
}

} // namespace

BOOL CXTPCustomizeDropSource::DropControl(CXTPControl* pControl, CXTPCommandBar* pTarget, int nBefore,
                                          BOOL bCopy) {
    if (pControl == nullptr || pTarget == nullptr)
        return FALSE;
    CXTPCommandBar* source = pControl->GetParent();
    CXTPControls* target = pTarget->GetControls();
    if (nBefore < 0 || nBefore > target->GetCount())
        nBefore = -1;
    if (!bCopy && source == pTarget) {
        const int at = target->IndexOf(pControl);
        if (at == nBefore || (nBefore == at + 1) || (nBefore < 0 && at == target->GetCount() - 1))
            return FALSE;
        target->MoveBefore(pControl, nBefore);
    } else {
        target->AddClone(pControl, nBefore, TRUE);
        if (!bCopy && source != nullptr)
            source->GetControls()->Remove(pControl);
    }
    relayout(pTarget);
    if (source != pTarget)
        relayout(source);
    return TRUE;
}

BOOL CXTPCustomizeDropSource::RemoveControl(CXTPControl* pControl) {
    CXTPCommandBar* source = pControl != nullptr ? pControl->GetParent() : nullptr;
    if (source == nullptr)
        return FALSE;
    source->GetControls()->Remove(pControl);
    relayout(source);
    return TRUE;
}

int CXTPCustomizeDropSource::GetDropIndex(CXTPCommandBar* pTarget, CPoint point) {
    if (pTarget == nullptr)
        return -1;
    // Menus and bars docked on a side run down, the others across.
    const bool down = pTarget->IsPopupBar() || !pTarget->IsHorizontal();
    const int count = pTarget->GetControlCount();
    for (int i = 0; i < count; ++i) {
        CXTPControl* control = pTarget->GetControl(i);
        const CRect rc = control->GetRect();
        if (!control->IsVisible() || rc.IsRectEmpty())
            continue;
        if (rc.PtInRect(point)) {
            const bool trailing = down ? point.y >= rc.CenterPoint().y : point.x >= rc.CenterPoint().x;
            return trailing ? (i + 1 < count ? i + 1 : -1) : i;
        }
        // A point in the gap before a control, where a group begins, goes before that control:
        // only a point past every shown control goes at the end.
        const bool before = down ? point.x >= rc.left && point.x < rc.right && point.y < rc.top
                                 : point.y >= rc.top && point.y < rc.bottom && point.x < rc.left;
        if (before)
            return i;
    }
    return -1;
}

CXTPControl* CXTPCustomizeDropSource::GetDraggedControl() {
    if (gDrag.control != nullptr)
        return gDrag.control;
    // A chosen control whose bars are gone (customise mode ended) is let go.
    if (gChosen != nullptr && (xtp::customize::openSheet() == nullptr || gChosen->GetParent() == nullptr))
        choose(nullptr);
    return gChosen;
}

BOOL CXTPCustomizeDropSource::OnBarMouse(CXTPCommandBar* pBar, UINT message, CPoint point) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const int hit = pBar->HitTest(point);
        gDrag = {};
        // Off the controls (the gripper, the bar's edge) the bar keeps its own handling.
        if (hit < 0)
            return FALSE;
        gDrag = {pBar->GetControl(hit), pBar};
        choose(gDrag.control);
        ::SetCapture(pBar->m_hWnd);
        return TRUE;
    }
    case WM_MOUSEMOVE:
        return gDrag.control != nullptr;
    case WM_LBUTTONUP: {
        // The capture brings the release to the source bar; any bar that gets it ends the drag.
        if (gDrag.control == nullptr)
            return FALSE;
        const Drag drag = gDrag;
        gDrag = {};
        ::ReleaseCapture();
        CPoint screen = point;
        pBar->ClientToScreen(&screen);
        CXTPCommandBar* target = nullptr;
        for (HWND h = ::WindowFromPoint(screen); h != nullptr && target == nullptr; h = ::GetParent(h))
            target = dynamic_cast<CXTPCommandBar*>(CWnd::FromHandlePermanent(h));
        if (target == nullptr) {
            RemoveControl(drag.control);
            return TRUE;
        }
        CPoint local = screen;
        target->ScreenToClient(&local);
        DropControl(drag.control, target, GetDropIndex(target, local), ::GetKeyState(VK_CONTROL) < 0);
        return TRUE;
    }
    case WM_RBUTTONDOWN:
        return TRUE;
    case WM_RBUTTONUP: {
        const int hit = pBar->HitTest(point);
        if (hit >= 0) {
            choose(pBar->GetControl(hit));
            imageMenu(pBar, point);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}
