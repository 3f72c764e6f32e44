// The look of the bars: flat grounds, a hairline where bars meet, hot and pressed states as
// filled rectangles, captions in the theme's text colour, small filled arrows.
#include "../images/ControlIcon.h"
#include "xtp/CommandBars.h"
#include "xtp/PaintManager.h"

#include <algorithm>

namespace {

// Brightness from 0 to 255 with the weights 299/587/114. Pure red gives 255*299/1000 = 76, and
// white gives 255.
int luma(COLORREF c) {
    return (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000;
}

// Text that reads on a ground: the theme's own when it does, else black or white.
COLORREF textOn(COLORREF ground, COLORREF preferred) {
    // A brightness gap of at least 110 keeps the theme's colour. White text (255) on a ground of
    // 120 differs by 135 and is kept. Grey 160 on the same ground differs by 40 and falls through.
    if (std::abs(luma(ground) - luma(preferred)) >= 110)
        return preferred;
    // A ground of 120 is below 140, so it gets white text.
    return luma(ground) < 140 ? RGB(255, 255, 255) : RGB(20, 20, 20);
}

// A one-pixel outline with no bevel, because both Draw3dRect colours are the same.
void frameRect(CDC* pDC, const CRect& rc, COLORREF clr) {
    pDC->Draw3dRect(&rc, clr, clr);
}

// The popup icon column, scaled by CXTPDpi::ScaleX. The background fill, separators, rows and
// sizes all use it, so they line up.
int gutterWidth() {
    return CXTPDpi::ScaleX(28);
}

// Mnemonic underlines show only when the parent bar reports visible keyboard cues. A control
// without a parent hides them.
UINT prefixFlags(CXTPControl* c) {
    CXTPCommandBar* bar = c->GetParent();
    return bar != nullptr && bar->IsKeyboardCuesVisible() ? 0 : DT_HIDEPREFIX;
}

// The control kinds that open a submenu. In popups they choose which arrow is drawn at the right.
bool isPopupControl(CXTPControl* c) {
    return c->GetType() == xtpControlPopup || c->GetType() == xtpControlButtonPopup ||
           c->GetType() == xtpControlSplitButtonPopup;
}

// False for any control that is not a CXTPControlPopup, because the dynamic_cast fails.
bool popupOpen(CXTPControl* c) {
    auto* popup = dynamic_cast<CXTPControlPopup*>(c);
    return popup != nullptr && popup->GetPopuped();
}

} // namespace

// Popups get a face, a gutter and a border, then return. Floating bars get a border. Docked
// toolbars get a hairline. A docked menu bar is only filled.
void CXTPPaintManager::FillCommandBarEntry(CDC* pDC, CXTPCommandBar* pBar) {
    const XTP_THEME_COLORS& c = GetColors();
    CRect rc;
    pBar->GetClientRect(&rc);
    if (pBar->IsPopupBar()) {
        pDC->FillSolidRect(&rc, c.clrPopupFace);
        // The gutter sits inside the one-pixel border, hence the insets of 1.
        CRect gutter(rc.left + 1, rc.top + 1, rc.left + 1 + gutterWidth(), rc.bottom - 1);
        // Skipped when the theme gives the gutter the face colour.
        if (c.clrPopupGutter != c.clrPopupFace)
            pDC->FillSolidRect(&gutter, c.clrPopupGutter);
        frameRect(pDC, rc, c.clrPopupBorder);
        return;
    }
    const BOOL menu = pBar->GetType() == xtpBarTypeMenuBar;
    pDC->FillSolidRect(&rc, menu ? c.clrMenuBarFace : c.clrBarFace);
    // A floating bar is framed on every side instead of getting a hairline.
    if (pBar->GetPosition() == xtpBarFloating) {
        frameRect(pDC, rc, c.clrBarBorder);
        return;
    }
    // A hairline along the edge that faces the client separates the bar from what follows.
    if (!menu) {
        CPen pen(PS_SOLID, 1, c.clrBarBorder);
        CPen* old = pDC->SelectObject(&pen);
        // Right and bottom edges are exclusive, so top and left bars draw at bottom - 1 and right
        // - 1.
        switch (pBar->GetPosition()) {
        case xtpBarTop:
            pDC->MoveTo(rc.left, rc.bottom - 1);
            pDC->LineTo(rc.right, rc.bottom - 1);
            break;
        case xtpBarBottom:
            pDC->MoveTo(rc.left, rc.top);
            pDC->LineTo(rc.right, rc.top);
            break;
        case xtpBarLeft:
            pDC->MoveTo(rc.right - 1, rc.top);
            pDC->LineTo(rc.right - 1, rc.bottom);
            break;
        // Right-docked bars, and any other position, get the line on the left edge.
        default:
            pDC->MoveTo(rc.left, rc.top);
            pDC->LineTo(rc.left, rc.bottom);
            break;
        }
        // The old pen goes back before the local CPen is destroyed.
        pDC->SelectObject(old);
    }
}

void CXTPPaintManager::DrawGripper(CDC* pDC, CXTPCommandBar* pBar, CRect rcGripper) {
    const XTP_THEME_COLORS& c = GetColors();
    if (pBar->GetPosition() == xtpBarFloating) {
        // The title strip of a floating bar.
        pDC->FillSolidRect(&rcGripper, c.clrCaptionFace);
        CFont* old = pDC->SelectObject(GetRegularBoldFont());
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(c.clrCaptionText);
        CRect text = rcGripper;
        text.DeflateRect(CXTPDpi::ScaleX(6), 0);
        // DT_NOPREFIX shows an ampersand in a title as typed.
        pDC->DrawText(pBar->GetTitle(), &text,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        pDC->SelectObject(old);
        return;
    }
    // Two columns of small dots.
    const BOOL horizontal = pBar->IsHorizontal();
    // Dots run along the bar's thickness, starting and ending 2 pixels in. The two 2-pixel columns
    // sit at across and across + 3, spanning centre - 2 to centre + 3.
    const int along0 = horizontal ? rcGripper.top + 2 : rcGripper.left + 2;
    const int along1 = horizontal ? rcGripper.bottom - 2 : rcGripper.right - 2;
    const int across = horizontal ? rcGripper.CenterPoint().x - 2 : rcGripper.CenterPoint().y - 2;
    // A dot is placed every 4 pixels while a whole one fits. With along0 2 and along1 20, dots
    // start at 2, 6, 10, 14 and 18.
    for (int a = along0; a + 2 <= along1; a += 4) {
        for (int k = 0; k < 2; ++k) {
            if (horizontal)
                pDC->FillSolidRect(across + k * 3, a, 2, 2, c.clrGripper);
            else
                pDC->FillSolidRect(a, across + k * 3, 2, 2, c.clrGripper);
        }
    }
}

void CXTPPaintManager::DrawSeparator(CDC* pDC, CXTPCommandBar* pBar, CXTPControl* pControl, BOOL bHorz) {
    const XTP_THEME_COLORS& c = GetColors();
    const CRect rc = pControl->GetRect();
    const int gap = CXTPDpi::ScaleX(4);
    // In a popup the line starts past the gutter and sits gap pixels above the control. With
    // client.left 0, it ends gap + 2 pixels short of the right edge.
    if (pBar->IsPopupBar()) {
        CRect client;
        pBar->GetClientRect(&client);
        pDC->FillSolidRect(client.left + gutterWidth() + gap, rc.top - gap,
                           client.right - gutterWidth() - 2 * gap - 2, 1, c.clrSeparator);
    } else if (bHorz) {
        // In a horizontal bar, a vertical line gap pixels left of the control, inset 4 at top and
        // bottom.
        pDC->FillSolidRect(rc.left - gap, rc.top + 4, 1, rc.Height() - 8, c.clrSeparator);
    } else {
        // In a vertical bar, a horizontal line gap pixels above the control, inset 4 at each side.
        pDC->FillSolidRect(rc.left + 4, rc.top - gap, rc.Width() - 8, 1, c.clrSeparator);
    }
}

// Draws size + 1 lines, each 2 pixels shorter than the last. When size is 3, a down arrow has rows
// 7, 5, 3 and 1 wide, the first at centre.x - 3, centre.y - 1. The other branch draws columns, so
// the arrow points right.
void CXTPPaintManager::DrawArrow(CDC* pDC, CRect rc, BOOL bDown, COLORREF clr) {
    const CPoint centre = rc.CenterPoint();
    const int size = CXTPDpi::ScaleX(3);
    for (int i = 0; i <= size; ++i) {
        if (bDown)
            pDC->FillSolidRect(centre.x - size + i, centre.y - size / 2 + i, 2 * (size - i) + 1, 1, clr);
        else
            pDC->FillSolidRect(centre.x - size / 2 + i, centre.y - size + i, 1, 2 * (size - i) + 1, clr);
    }
}

void CXTPPaintManager::DrawExpandButton(CDC* pDC, CXTPCommandBar* pBar, CRect rc, BOOL bHot, BOOL bOpen) {
    const XTP_THEME_COLORS& c = GetColors();
    CRect face = rc;
    face.DeflateRect(1, 1);
    COLORREF ground = c.clrBarFace;
    // Open wins over hot. An idle button is not filled, but the bar face still chooses the ink.
    if (bOpen) {
        ground = c.clrPressedFace;
        pDC->FillSolidRect(&face, ground);
    } else if (bHot) {
        ground = c.clrHotFace;
        pDC->FillSolidRect(&face, ground);
        if (c.clrHotBorder != c.clrHotFace)
            frameRect(pDC, face, c.clrHotBorder);
    }
    // The hot text colour is used only when hot and not open, and it is checked against the ground
    // actually painted.
    const COLORREF ink = textOn(ground, bHot && !bOpen ? c.clrHotText : c.clrText);
    // Two chevrons pointing along the bar (more lies that way), a drop arrow across it.
    const BOOL horizontal = pBar == nullptr || pBar->IsHorizontal();
    const int arm = CXTPDpi::ScaleX(2);
    const int step = CXTPDpi::ScaleX(4);
    const CPoint centre = face.CenterPoint();
    const CPoint tip = horizontal ? CPoint(centre.x - step / 2, face.top + CXTPDpi::ScaleY(4) + arm)
                                  : CPoint(face.left + CXTPDpi::ScaleX(4) + arm, centre.y - step / 2);
    // Each chevron has 2*arm + 1 rows. back = arm - |i| shifts the middle row furthest, so with
    // arm 2 the rows shift 0, 1, 2, 1, 0 and point along the bar. The second chevron sits step
    // pixels further on.
    for (int k = 0; k < 2; ++k) {
        for (int i = -arm; i <= arm; ++i) {
            const int back = arm - std::abs(i);
            if (horizontal)
                pDC->FillSolidRect(tip.x + k * step + back, tip.y + i, 2, 1, ink);
            else
                pDC->FillSolidRect(tip.x + i, tip.y + k * step + back, 1, 2, ink);
        }
    }
    // The drop arrow takes the last 10 scaled pixels across the bar: the bottom strip when
    // horizontal, the right strip when vertical.
    const CRect arrow = horizontal
                            ? CRect(face.left, face.bottom - CXTPDpi::ScaleY(10), face.right, face.bottom)
                            : CRect(face.right - CXTPDpi::ScaleX(10), face.top, face.right, face.bottom);
    // Passing horizontal as bDown makes the arrow point down in horizontal bars and right in
    // vertical ones.
    DrawArrow(pDC, arrow, horizontal, ink);
}

CSize CXTPPaintManager::GetControlSize(CDC* pDC, CXTPControl* pControl, BOOL bHorz) {
    const CString caption = pControl->GetCaption();
    // Measured without the '&' markers, which are not drawn.
    const CSize text = pDC->GetTextExtent(CXTPDrawHelpers::StripMnemonics(caption.GetString()));
    CXTPCommandBar* bar = pControl->GetParent();
    const BOOL inPopup = bar != nullptr && bar->IsPopupBar();
    CSize size;
    if (inPopup) {
        // A popup row is the gutter, 10 of padding, the caption and 36 more. A shortcut adds its
        // own width plus 24. The height is always GetPopupItemHeight.
        size.cx = gutterWidth() + CXTPDpi::ScaleX(10) + text.cx + CXTPDpi::ScaleX(36);
        if (!pControl->GetShortcutText().IsEmpty())
            size.cx += pDC->GetTextExtent(pControl->GetShortcutText()).cx + CXTPDpi::ScaleX(24);
        size.cy = GetPopupItemHeight();
    } else {
        // Menu-bar items pad 10 on each side, toolbar buttons 8.
        const int pad = CXTPDpi::ScaleX(bar != nullptr && bar->GetType() == xtpBarTypeMenuBar ? 10 : 8);
        CSize icon;
        const bool hasIcon = dv::toolkit::controlIcon(pControl, icon) != nullptr;
        size.cx = text.cx + 2 * pad;
        // A button showing its caption adds the icon width plus 4 to the padded text. An icon-only
        // button is the icon width plus 8, whatever its caption.
        if (hasIcon)
            size.cx = dv::toolkit::showsCaption(pControl, true) ? size.cx + icon.cx + CXTPDpi::ScaleX(4)
                                                                : icon.cx + CXTPDpi::ScaleX(8);
        if (pControl->GetType() == xtpControlButtonPopup)
            size.cx += CXTPDpi::ScaleX(10);
        if (pControl->GetType() == xtpControlSplitButtonPopup)
            size.cx += GetSplitDropDownWidth();
        // At least the button height, or taller when the icon plus 6 exceeds it. An icon-less
        // button is at least as wide as that height.
        size.cy = std::max<int>(GetButtonHeight(), hasIcon ? icon.cy + CXTPDpi::ScaleY(6) : 0);
        size.cx = std::max<int>(size.cx, hasIcon ? 0 : GetButtonHeight());
        // In a vertical bar, every button is at least button-height wide.
        if (!bHorz)
            size.cx = std::max<int>(size.cx, GetButtonHeight());
    }
    // A width or height set on the control replaces the computed one. Zero or less leaves it
    // computed.
    if (pControl->GetWidth() > 0)
        size.cx = pControl->GetWidth();
    if (pControl->GetHeight() > 0)
        size.cy = pControl->GetHeight();
    return size;
}

void CXTPPaintManager::DrawControl(CDC* pDC, CXTPControl* pControl) {
    const XTP_THEME_COLORS& c = GetColors();
    CXTPCommandBar* bar = pControl->GetParent();
    const CRect rc = pControl->GetRect();
    const BOOL enabled = pControl->GetEnabled();
    const BOOL open = popupOpen(pControl);
    // Disabled rows in popups still highlight when selected; in bars only enabled controls do.
    const BOOL hot = pControl->GetSelected() && (enabled || (bar != nullptr && bar->IsPopupBar()));
    const BOOL pressed = pControl->GetPressed() && enabled;
    pDC->SetBkMode(TRANSPARENT);
    // The default item is bold. The previous font is restored before each return.
    CFont* oldFont = pDC->SelectObject(pControl->IsDefaultItem() ? GetRegularBoldFont() : GetRegularFont());

    if (bar != nullptr && bar->IsPopupBar()) {
        CRect row = rc;
        COLORREF ground = c.clrPopupFace;
        if (hot || open) {
            ground = c.clrHotFace;
            pDC->FillSolidRect(&row, ground);
            if (c.clrHotBorder != c.clrHotFace)
                frameRect(pDC, row, c.clrHotBorder);
        }
        // On checked rows the box takes the icon's place, as the icon condition below shows.
        if (pControl->GetChecked()) {
            // The check in the icon column: a box in the accent colour with a tick.
            CRect box(rc.left + 3, rc.top + 3, rc.left + gutterWidth() - 3, rc.bottom - 3);
            pDC->FillSolidRect(&box, c.clrCheckedFace);
            frameRect(pDC, box, c.clrCheckedBorder);
            // The pen is never thinner than 2 pixels.
            CPen pen(PS_SOLID, std::max(2, CXTPDpi::ScaleX(2)), enabled ? c.clrAccent : c.clrTextDisabled);
            CPen* old = pDC->SelectObject(&pen);
            const CPoint m = box.CenterPoint();
            // A short stroke down, then a long stroke up, at fixed unscaled offsets from the box
            // centre.
            pDC->MoveTo(m.x - 5, m.y);
            pDC->LineTo(m.x - 2, m.y + 3);
            pDC->LineTo(m.x + 5, m.y - 4);
            pDC->SelectObject(old);
        }
        CSize iconSize;
        // The icon is centred in the gutter.
        if (CXTPImageManagerIcon* icon = dv::toolkit::controlIcon(pControl, iconSize);
            icon != nullptr && !pControl->GetChecked())
            icon->Draw(
                pDC,
                CPoint(rc.left + (gutterWidth() - iconSize.cx) / 2, rc.top + (rc.Height() - iconSize.cy) / 2),
                iconSize, dv::toolkit::iconState(pControl, hot, false));
        // Disabled text skips the contrast check.
        const COLORREF ink =
            enabled ? textOn(ground, (hot || open) ? c.clrHotText : c.clrText) : c.clrTextDisabled;
        pDC->SetTextColor(ink);
        // The caption runs from gutter + 8 to 20 short of the right, leaving room for the arrow.
        // The shortcut is right-aligned in the same rectangle.
        CRect text(rc.left + gutterWidth() + CXTPDpi::ScaleX(8), rc.top, rc.right - CXTPDpi::ScaleX(20),
                   rc.bottom);
        pDC->DrawText(pControl->GetCaption(), &text,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | prefixFlags(pControl));
        if (!pControl->GetShortcutText().IsEmpty()) {
            // The shortcut is 75% ink and 25% ground. Black ink on a white ground gives 64 in each
            // channel.
            pDC->SetTextColor(enabled ? CXTPDrawHelpers::BlendColors(ink, ground, 0.75) : c.clrTextDisabled);
            pDC->DrawText(pControl->GetShortcutText(), &text,
                          DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            pDC->SetTextColor(ink);
        }
        // A submenu item gets a right-pointing arrow. The other popup kinds get a down arrow.
        if (pControl->GetType() == xtpControlPopup)
            DrawArrow(pDC,
                      CRect(rc.right - CXTPDpi::ScaleX(18), rc.top, rc.right - CXTPDpi::ScaleX(6), rc.bottom),
                      FALSE, ink);
        else if (isPopupControl(pControl))
            DrawArrow(pDC,
                      CRect(rc.right - CXTPDpi::ScaleX(18), rc.top, rc.right - CXTPDpi::ScaleX(6), rc.bottom),
                      TRUE, ink);
        pDC->SelectObject(oldFont);
        return;
    }

    // In a bar.
    COLORREF ground = bar != nullptr && bar->GetType() == xtpBarTypeMenuBar ? c.clrMenuBarFace : c.clrBarFace;
    CRect face = rc;
    face.DeflateRect(1, 1);
    const int split = pControl->GetType() == xtpControlSplitButtonPopup ? GetSplitDropDownWidth() : 0;
    // Priority is pressed or open, then checked, then hot. An idle control keeps the bar's fill.
    if (pressed || open) {
        ground = c.clrPressedFace;
        pDC->FillSolidRect(&face, ground);
    } else if (pControl->GetChecked()) {
        ground = c.clrCheckedFace;
        pDC->FillSolidRect(&face, ground);
        frameRect(pDC, face, c.clrCheckedBorder);
    } else if (hot) {
        ground = c.clrHotFace;
        pDC->FillSolidRect(&face, ground);
        if (c.clrHotBorder != c.clrHotFace)
            frameRect(pDC, face, c.clrHotBorder);
    }
    // A hot, checked control uses the hot text colour, tested against the checked ground.
    const COLORREF ink =
        enabled ? textOn(ground, hot && !pressed ? c.clrHotText : c.clrText) : c.clrTextDisabled;
    pDC->SetTextColor(ink);
    CRect text = rc;
    // The caption area gives up the split part and the button-popup arrow's 10 pixels.
    text.right -= split;
    if (pControl->GetType() == xtpControlButtonPopup)
        text.right -= CXTPDpi::ScaleX(10);
    CSize iconSize;
    CXTPImageManagerIcon* icon = dv::toolkit::controlIcon(pControl, iconSize);
    const bool caption = dv::toolkit::showsCaption(pControl, icon != nullptr);
    if (icon != nullptr) {
        // With a caption, the icon sits 4 in. Without one it is centred in what remains: a 40-wide
        // area with a 16-wide icon puts it at left + 12.
        const int x = caption ? text.left + CXTPDpi::ScaleX(4) : text.left + (text.Width() - iconSize.cx) / 2;
        icon->Draw(pDC, CPoint(x, rc.top + (rc.Height() - iconSize.cy) / 2), iconSize,
                   dv::toolkit::iconState(pControl, hot, pressed));
        // The caption is centred in the space right of the icon.
        text.left = x + iconSize.cx;
    }
    if (caption)
        pDC->DrawText(pControl->GetCaption(), &text,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE | prefixFlags(pControl));
    // The arrow spans from 4 left of the caption area's end to 2 inside the control's right edge.
    if (pControl->GetType() == xtpControlButtonPopup)
        DrawArrow(pDC, CRect(text.right - CXTPDpi::ScaleX(4), rc.top, rc.right - 2, rc.bottom), TRUE, ink);
    if (split > 0) {
        // The divider between the button and its drop part shows only when hot or open.
        if (hot || open)
            pDC->FillSolidRect(rc.right - split, face.top + 2, 1, face.Height() - 4, c.clrHotBorder);
        DrawArrow(pDC, CRect(rc.right - split, rc.top, rc.right, rc.bottom), TRUE, ink);
    }
    pDC->SelectObject(oldFont);
}
