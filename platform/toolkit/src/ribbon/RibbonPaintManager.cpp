/*
 * Draws every part of the ribbon: caption, caption buttons, context headers, tabs, the band of
 * groups with captions and launchers, buttons, tab scroll buttons, key tips and the quick access
 * customise button. One shared instance comes from Current(); colours come from the general paint
 * manager's theme colours, and sizes pass through CXTPDpi scaling. GetButtonWidth and DrawButton
 * use the same size levels (0 large with a two-line caption, 1 small with a caption, anything else
 * icon only) and the same caption split, so a measured button fits what is drawn. The methods that
 * draw or measure text select the regular font and put the DC's previous font back before
 * returning.
 */
#include "xtp/RibbonPaintManager.h"

#include <algorithm>
#include <utility>

namespace {

// A caption of a large button on two lines: split at the space that makes the wider line
// narrowest.
std::pair<CString, CString> splitCaption(CDC* dc, const CString& caption) {
    // Starts with the whole caption on one line; a space is taken only if it makes the wider half
    // strictly narrower, so among equal splits the first wins. "Paste Special" becomes "Paste" and
    // "Special" when "Special" is narrower than the whole caption. With no space the second line
    // is empty. Widths use the DC's selected font, so callers select the ribbon font first.
    std::pair<CString, CString> best{caption, CString()};
    int bestWidth = dc->GetTextExtent(caption).cx;
    for (int i = caption.Find(L' '); i >= 0; i = caption.Find(L' ', i + 1)) {
        const CString a = caption.Left(i), b = caption.Mid(i + 1);
        const int w = std::max(dc->GetTextExtent(a).cx, dc->GetTextExtent(b).cx);
        if (w < bestWidth) {
            bestWidth = w;
            best = {a, b};
        }
    }
    return best;
}

void frameRect(CDC* dc, const CRect& r, COLORREF c) {
    // The same colour for both edges gives a one-pixel frame just inside r.
    dc->Draw3dRect(&r, c, c);
}

// The DC's own pen in the line's colour: a pen made and destroyed for every line of every paint
// costs more than the line.
void line(CDC* dc, int x1, int y1, int x2, int y2, COLORREF c) {
    // SetDCPenColor only affects drawing while the stock DC_PEN is selected, so it is selected
    // first; the colour and the previous object are restored after. LineTo leaves out its end
    // point, which is why callers add 1 where a line must reach a pixel.
    CGdiObject* old = dc->SelectStockObject(DC_PEN);
    const COLORREF previous = dc->SetDCPenColor(c);
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
    dc->SetDCPenColor(previous);
    dc->SelectObject(old);
}

// A placeholder picture for a button without an icon: a rounded square in the accent colour.
void drawNoIcon(CDC* dc, const CRect& r, COLORREF c) {
    CRect inner = r;
    // An eighth is taken off each side; a 32-pixel icon square leaves a 24 by 24 fill.
    inner.DeflateRect(r.Width() / 8, r.Height() / 8);
    dc->FillSolidRect(&inner, c);
}

// A small filled triangle pointing down, centred in `r`.
void drawArrowDown(CDC* dc, const CRect& r, COLORREF c) {
    const CPoint centre = r.CenterPoint();
    // At least 2 rows, so the arrow stays visible at small scales. Each row is one pixel shorter
    // at both ends than the one above; with half 3 the rows are 7, 5 and 3 pixels wide, starting
    // one row above the centre.
    const int half = std::max(2, CXTPDpi::ScaleX(3));
    for (int row = 0; row < half; ++row)
        dc->FillSolidRect(CRect(centre.x - half + row, centre.y - half / 2 + row, centre.x + half - row + 1,
                                centre.y - half / 2 + row + 1),
                          c);
}

} // namespace

CXTPRibbonPaintManager* CXTPRibbonPaintManager::Current() {
    // Created on the first call and kept for the life of the process; every caller shares it.
    static CXTPRibbonPaintManager* instance = new CXTPRibbonPaintManager;
    return instance;
}

const XTP_THEME_COLORS& CXTPRibbonPaintManager::Colors() const {
    return CXTPPaintManager::Current()->GetColors();
}

int CXTPRibbonPaintManager::GetCaptionHeight() const {
    return CXTPDpi::ScaleY(30);
}
int CXTPRibbonPaintManager::GetTabsHeight() const {
    return CXTPDpi::ScaleY(25);
}
int CXTPRibbonPaintManager::GetGroupsHeight() const {
    return CXTPDpi::ScaleY(96);
}
int CXTPRibbonPaintManager::GetGroupCaptionHeight() const {
    return CXTPDpi::ScaleY(18);
}
int CXTPRibbonPaintManager::GetEditHeight() const {
    return CXTPDpi::ScaleY(22);
}
int CXTPRibbonPaintManager::GetSmallRowHeight() const {
    return CXTPDpi::ScaleY(23);
}
int CXTPRibbonPaintManager::GetLargeIconSize() const {
    return CXTPDpi::ScaleIcon(32);
}
int CXTPRibbonPaintManager::GetSmallIconSize() const {
    return CXTPDpi::ScaleIcon(16);
}

COLORREF CXTPRibbonPaintManager::GetContextColor(XTPRibbonTabContextColor color) const {
    static const COLORREF colors[] = {RGB(0, 0, 0),      RGB(52, 120, 200), RGB(232, 180, 30),
                                      RGB(70, 160, 70),  RGB(210, 60, 60),  RGB(140, 80, 180),
                                      RGB(40, 170, 190), RGB(235, 120, 30)};
    const int index = static_cast<int>(color);
    // Index 0 and any value past the table fall back to the theme's accent colour.
    return index > 0 && index < static_cast<int>(std::size(colors)) ? colors[index] : Colors().clrAccent;
}

COLORREF CXTPRibbonPaintManager::GetGroupsFace() const {
    // The band of groups sits a shade apart from the tabs above it.
    const XTP_THEME_COLORS& c = Colors();
    return CXTPPaintManager::Current()->IsDarkTheme()
               ? CXTPDrawHelpers::BlendColors(c.clrBarFace, c.clrWindow, 0.6)
               : CXTPDrawHelpers::BlendColors(c.clrWindow, c.clrBarBorder, 0.7);
}
COLORREF CXTPRibbonPaintManager::GetTabsFace() const {
    return Colors().clrBarFace;
}
COLORREF CXTPRibbonPaintManager::GetCaptionFace() const {
    return Colors().clrCaptionFace;
}
COLORREF CXTPRibbonPaintManager::GetCaptionText() const {
    return Colors().clrCaptionText;
}

COLORREF CXTPRibbonPaintManager::StateFace(int nState, COLORREF clrNormal) const {
    const XTP_THEME_COLORS& c = Colors();
    // Disabled wins over every other bit, then pressed, checked and hot in that order, so a hot
    // disabled button keeps its normal face.
    if (nState & xtpRibbonButtonDisabled)
        return clrNormal;
    if (nState & xtpRibbonButtonPressed)
        return c.clrPressedFace;
    if (nState & xtpRibbonButtonChecked)
        return c.clrCheckedFace;
    if (nState & xtpRibbonButtonHot)
        return c.clrHotFace;
    return clrNormal;
}

void CXTPRibbonPaintManager::FillRibbonBar(CDC* pDC, const CRect& rcCaption, const CRect& rcTabs,
                                           const CRect& rcGroups) {
    // An empty caption rectangle is skipped; the tabs are always filled.
    if (!rcCaption.IsRectEmpty())
        pDC->FillSolidRect(&rcCaption, GetCaptionFace());
    pDC->FillSolidRect(&rcTabs, GetTabsFace());
    if (!rcGroups.IsRectEmpty()) {
        pDC->FillSolidRect(&rcGroups, GetGroupsFace());
        // Both borders sit inside the band, the lower one at bottom - 1 since a rectangle's bottom
        // is exclusive.
        line(pDC, rcGroups.left, rcGroups.top, rcGroups.right, rcGroups.top, Colors().clrBarBorder);
        line(pDC, rcGroups.left, rcGroups.bottom - 1, rcGroups.right, rcGroups.bottom - 1,
             Colors().clrBarBorder);
    } else {
        // Without a band of groups, a border closes the tabs row instead.
        line(pDC, rcTabs.left, rcTabs.bottom - 1, rcTabs.right, rcTabs.bottom - 1, Colors().clrBarBorder);
    }
}

void CXTPRibbonPaintManager::DrawCaptionText(CDC* pDC, CRect rc, LPCWSTR lpszTitle) {
    CFont* old = pDC->SelectObject(CXTPPaintManager::Current()->GetRegularFont());
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetCaptionText());
    pDC->DrawText(lpszTitle, -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    pDC->SelectObject(old);
}

void CXTPRibbonPaintManager::DrawCaptionControl(CDC* pDC, CRect rc, LPCWSTR lpszCaption, HICON hIcon,
                                                int nIconSize, int nState, BOOL bDropDown) {
    const COLORREF text = GetCaptionText();
    // A highlight is drawn only for an enabled control that is hot or pressed.
    if (!(nState & xtpRibbonButtonDisabled) && (nState & (xtpRibbonButtonHot | xtpRibbonButtonPressed)))
        pDC->FillSolidRect(&rc, CXTPDrawHelpers::BlendColors(text, GetCaptionFace(), 0.2));
    int x = rc.left + 3;
    if (hIcon != nullptr) {
        ::DrawIconEx(pDC->GetSafeHdc(), x, rc.CenterPoint().y - nIconSize / 2, hIcon, nIconSize, nIconSize, 0,
                     nullptr, DI_NORMAL);
        x += nIconSize + 3;
    }
    // The drop-down arrow takes a fixed scaled 10 pixels on the right, and the caption ends 2
    // pixels before it.
    const int arrow = bDropDown ? CXTPDpi::ScaleX(10) : 0;
    CRect caption(x, rc.top, rc.right - arrow - 2, rc.bottom);
    CFont* old = pDC->SelectObject(CXTPPaintManager::Current()->GetRegularFont());
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(text);
    pDC->DrawText(CXTPDrawHelpers::StripMnemonics(lpszCaption), -1, &caption,
                  DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
    pDC->SelectObject(old);
    if (bDropDown)
        drawArrowDown(pDC, CRect(rc.right - arrow - 2, rc.top, rc.right - 2, rc.bottom), text);
}

void CXTPRibbonPaintManager::DrawCaptionButton(CDC* pDC, CRect rc, UINT nCommand, int nState) {
    const COLORREF text = GetCaptionText();
    // Hot or pressed shows a highlight whatever else is set; the close button uses a fixed red,
    // the others a blend of the caption colours.
    if (nState & (xtpRibbonButtonHot | xtpRibbonButtonPressed))
        pDC->FillSolidRect(&rc, nCommand == SC_CLOSE
                                    ? RGB(232, 17, 35)
                                    : CXTPDrawHelpers::BlendColors(text, GetCaptionFace(), 0.2));
    const CPoint c = rc.CenterPoint();
    // Each glyph is drawn from the centre outward by h in every direction.
    const int h = CXTPDpi::ScaleX(5);
    switch (nCommand) {
    case SC_CLOSE:
        line(pDC, c.x - h, c.y - h, c.x + h + 1, c.y + h + 1, text);
        line(pDC, c.x + h, c.y - h, c.x - h - 1, c.y + h + 1, text);
        break;
    case SC_MINIMIZE:
        line(pDC, c.x - h, c.y, c.x + h + 1, c.y, text);
        break;
    case SC_MAXIMIZE:
        frameRect(pDC, CRect(c.x - h, c.y - h, c.x + h + 1, c.y + h + 1), text);
        break;
    case SC_RESTORE:
        // Restore draws two overlapping squares: the back one shifted right and up, then the front
        // one filled with the caption face to hide the overlap before its frame is drawn.
        frameRect(pDC, CRect(c.x - h + 2, c.y - h, c.x + h + 1, c.y + h - 1), text);
        pDC->FillSolidRect(CRect(c.x - h, c.y - h + 2, c.x + h - 1, c.y + h + 1), GetCaptionFace());
        frameRect(pDC, CRect(c.x - h, c.y - h + 2, c.x + h - 1, c.y + h + 1), text);
        break;
    default:
        break;
    }
}

void CXTPRibbonPaintManager::DrawContextHeader(CDC* pDC, CRect rc, LPCWSTR lpszCaption,
                                               XTPRibbonTabContextColor color) {
    const COLORREF c = GetContextColor(color);
    pDC->FillSolidRect(&rc, CXTPDrawHelpers::BlendColors(c, GetCaptionFace(), 0.35));
    // A strip in the full context colour marks the top; the text is laid out below it.
    pDC->FillSolidRect(CRect(rc.left, rc.top, rc.right, rc.top + CXTPDpi::ScaleY(4)), c);
    CFont* old = pDC->SelectObject(CXTPPaintManager::Current()->GetRegularFont());
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetCaptionText());
    rc.top += CXTPDpi::ScaleY(4);
    pDC->DrawText(lpszCaption, -1, &rc,
                  DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    pDC->SelectObject(old);
}

void CXTPRibbonPaintManager::DrawTab(CDC* pDC, CRect rc, LPCWSTR lpszCaption, BOOL bSelected, int nState,
                                     XTPRibbonTabContextColor color) {
    const XTP_THEME_COLORS& c = Colors();
    if (color != xtpRibbonTabContextColorNone) {
        const COLORREF context = GetContextColor(color);
        pDC->FillSolidRect(&rc, CXTPDrawHelpers::BlendColors(context, GetTabsFace(), 0.15));
        pDC->FillSolidRect(CRect(rc.left, rc.top, rc.right, rc.top + 2), context);
    }
    if (bSelected) {
        CRect face = rc;
        face.bottom += 1; // joins the band of groups below
        pDC->FillSolidRect(&face, GetGroupsFace());
        // Only the left, top and right borders are drawn, leaving the tab open into the band
        // below.
        line(pDC, rc.left, rc.bottom, rc.left, rc.top, c.clrBarBorder);
        line(pDC, rc.left, rc.top, rc.right - 1, rc.top, c.clrBarBorder);
        line(pDC, rc.right - 1, rc.top, rc.right - 1, rc.bottom, c.clrBarBorder);
        // The face fill above covered the context strip, so it is painted again.
        if (color != xtpRibbonTabContextColorNone)
            pDC->FillSolidRect(CRect(rc.left, rc.top, rc.right, rc.top + 2), GetContextColor(color));
    } else if (nState & xtpRibbonButtonHot) {
        CRect face = rc;
        face.DeflateRect(1, 2, 1, 1);
        pDC->FillSolidRect(&face, c.clrHotFace);
    }
    CFont* old = pDC->SelectObject(CXTPPaintManager::Current()->GetRegularFont());
    pDC->SetBkMode(TRANSPARENT);
    // The selected ordinary tab shows its caption in the accent colour, but a dark theme always
    // uses the plain text colour.
    pDC->SetTextColor(bSelected && color == xtpRibbonTabContextColorNone ? c.clrAccent : c.clrText);
    if (CXTPPaintManager::Current()->IsDarkTheme())
        pDC->SetTextColor(c.clrText);
    CXTPDrawHelpers::DrawTextWithMnemonic(pDC, lpszCaption, rc, DT_SINGLELINE | DT_VCENTER | DT_CENTER,
                                          FALSE);
    pDC->SelectObject(old);
}

void CXTPRibbonPaintManager::DrawSystemButton(CDC* pDC, CRect rc, LPCWSTR lpszCaption, int nState) {
    const XTP_THEME_COLORS& c = Colors();
    COLORREF face = c.clrAccent;
    // Hot or pressed lightens the accent face; the caption is always white.
    if (nState & (xtpRibbonButtonHot | xtpRibbonButtonPressed))
        face = CXTPDrawHelpers::BlendColors(c.clrAccent, RGB(255, 255, 255), 0.85);
    pDC->FillSolidRect(&rc, face);
    CFont* old = pDC->SelectObject(CXTPPaintManager::Current()->GetRegularFont());
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(255, 255, 255));
    CXTPDrawHelpers::DrawTextWithMnemonic(pDC, lpszCaption, rc, DT_SINGLELINE | DT_VCENTER | DT_CENTER,
                                          FALSE);
    pDC->SelectObject(old);
}

CRect CXTPRibbonPaintManager::GetLauncherRect(CRect rcGroup) const {
    const int size = CXTPDpi::ScaleX(14);
    // A square of scaled 14 pixels, 3 pixels in from the group's right edge, centred on the
    // caption strip. With those sizes at 14 and 18 and a group bottom of 120, the middle is 111
    // and the square spans 104 to 118.
    const int captionMid = rcGroup.bottom - GetGroupCaptionHeight() / 2;
    return CRect(rcGroup.right - size - 3, captionMid - size / 2, rcGroup.right - 3,
                 captionMid - size / 2 + size);
}

void CXTPRibbonPaintManager::DrawGroup(CDC* pDC, CRect rcGroup, LPCWSTR lpszCaption, BOOL bLauncher,
                                       int nLauncherState) {
    const XTP_THEME_COLORS& c = Colors();
    // A separator after the group, its caption along the bottom.
    line(pDC, rcGroup.right, rcGroup.top + 4, rcGroup.right, rcGroup.bottom - 4, c.clrSeparator);
    CRect caption(rcGroup.left, rcGroup.bottom - GetGroupCaptionHeight(), rcGroup.right, rcGroup.bottom);
    // The caption ends where the launcher begins so the two never overlap.
    if (bLauncher)
        caption.right = GetLauncherRect(rcGroup).left;
    CFont* old = pDC->SelectObject(CXTPPaintManager::Current()->GetRegularFont());
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(CXTPDrawHelpers::BlendColors(c.clrText, GetGroupsFace(), 0.75));
    CXTPDrawHelpers::DrawTextWithMnemonic(pDC, lpszCaption, caption,
                                          DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS, FALSE);
    pDC->SelectObject(old);
    if (!bLauncher)
        return;
    // The launcher: a corner with an arrow pointing out of it.
    const CRect r = GetLauncherRect(rcGroup);
    if (nLauncherState & (xtpRibbonButtonHot | xtpRibbonButtonPressed))
        pDC->FillSolidRect(&r, StateFace(nLauncherState, GetGroupsFace()));
    const COLORREF ink = CXTPDrawHelpers::BlendColors(c.clrText, GetGroupsFace(), 0.8);
    // The glyph: a short top edge, a left edge, a bottom edge and a short right edge, plus a
    // diagonal from near the top-left corner down to the bottom-right.
    const int l = r.left + 3, t = r.top + 3, rt = r.right - 4, b = r.bottom - 4;
    line(pDC, l, t, l + 4, t, ink);
    line(pDC, l, t, l, b + 1, ink);
    line(pDC, l, b, rt + 1, b, ink);
    line(pDC, rt, b, rt, b - 5, ink);
    line(pDC, l + 3, t + 3, rt + 1, b + 1, ink);
}

void CXTPRibbonPaintManager::DrawTabScrollButton(CDC* pDC, CRect rc, BOOL bRight, int nState) {
    const XTP_THEME_COLORS& c = Colors();
    pDC->FillSolidRect(&rc, StateFace(nState, GetTabsFace()));
    if (nState & (xtpRibbonButtonHot | xtpRibbonButtonPressed))
        frameRect(pDC, rc, c.clrHotBorder);
    const COLORREF ink = (nState & xtpRibbonButtonDisabled) ? c.clrTextDisabled : c.clrText;
    const CPoint m = rc.CenterPoint();
    const int h = CXTPDpi::ScaleX(4);
    const int dir = bRight ? 1 : -1;
    // A solid triangle, drawn column by column from its point.
    for (int i = 0; i <= h; ++i) {
        const int x = m.x + dir * (h / 2 - i);
        line(pDC, x, m.y - i, x, m.y + i + 1, ink);
    }
}

int CXTPRibbonPaintManager::GetButtonWidth(CDC* pDC, LPCWSTR lpszCaption, int nSize, BOOL bDropDown,
                                           int nIconSize) {
    // A positive nIconSize replaces both default icon sizes.
    const int large = nIconSize > 0 ? nIconSize : GetLargeIconSize();
    const int small = nIconSize > 0 ? nIconSize : GetSmallIconSize();
    CFont* old = pDC->SelectObject(CXTPPaintManager::Current()->GetRegularFont());
    const CString caption = CXTPDrawHelpers::StripMnemonics(lpszCaption);
    int width = 0;
    const int arrow = bDropDown ? CXTPDpi::ScaleX(10) : 0;
    // Large: the widest of the icon, the first line and the second line with the arrow, each plus
    // scaled 10. When the caption stays on one line the arrow adds no width, as DrawButton then
    // puts it alone beneath the caption.
    if (nSize == 0) {
        const auto lines = splitCaption(pDC, caption);
        const int second = pDC->GetTextExtent(lines.second).cx + (lines.second.IsEmpty() ? 0 : arrow);
        width =
            std::max({large + CXTPDpi::ScaleX(10), pDC->GetTextExtent(lines.first).cx + CXTPDpi::ScaleX(10),
                      second + CXTPDpi::ScaleX(10)});
    } else if (nSize == 1) {
        // Small with caption: icon, scaled 12 of padding, the whole caption on one line and the
        // arrow. With 16, 12, 40 and 10 that gives 78.
        width = small + CXTPDpi::ScaleX(12) + pDC->GetTextExtent(caption).cx + arrow;
    } else {
        // Icon only: the icon, scaled 8 of padding and the arrow.
        width = small + CXTPDpi::ScaleX(8) + arrow;
    }
    pDC->SelectObject(old);
    return width;
}

void CXTPRibbonPaintManager::DrawButton(CDC* pDC, CRect rc, LPCWSTR lpszCaption, HICON hIcon, int nSize,
                                        int nState, BOOL bDropDown, int nIconSize) {
    const XTP_THEME_COLORS& c = Colors();
    // The face changes only for an enabled button that is hot, pressed or checked; checked uses
    // its own border colour.
    if (!(nState & xtpRibbonButtonDisabled) &&
        (nState & (xtpRibbonButtonHot | xtpRibbonButtonPressed | xtpRibbonButtonChecked))) {
        pDC->FillSolidRect(&rc, StateFace(nState, GetGroupsFace()));
        frameRect(pDC, rc, (nState & xtpRibbonButtonChecked) ? c.clrCheckedBorder : c.clrHotBorder);
    }
    const COLORREF text = (nState & xtpRibbonButtonDisabled) ? c.clrTextDisabled : c.clrText;
    CFont* old = pDC->SelectObject(CXTPPaintManager::Current()->GetRegularFont());
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(text);
    const CString caption = CXTPDrawHelpers::StripMnemonics(lpszCaption);
    // An explicit icon size wins; otherwise level 0 uses the large size and every other level the
    // small one.
    const int icon = nIconSize > 0 ? nIconSize : nSize == 0 ? GetLargeIconSize() : GetSmallIconSize();
    CRect rcIcon;
    // Large icons are centred across the top, 3 pixels down; other icons sit 3 pixels from the
    // left, centred vertically.
    if (nSize == 0)
        rcIcon = CRect(rc.CenterPoint().x - icon / 2, rc.top + 3, rc.CenterPoint().x - icon / 2 + icon,
                       rc.top + 3 + icon);
    else
        rcIcon = CRect(rc.left + 3, rc.CenterPoint().y - icon / 2, rc.left + 3 + icon,
                       rc.CenterPoint().y - icon / 2 + icon);
    // A button without an icon still shows a placeholder, so the icon space never looks empty.
    if (hIcon)
        ::DrawIconEx(pDC->GetSafeHdc(), rcIcon.left, rcIcon.top, hIcon, icon, icon, 0, nullptr, DI_NORMAL);
    else
        drawNoIcon(pDC, rcIcon, (nState & xtpRibbonButtonDisabled) ? c.clrTextDisabled : c.clrAccent);
    const int arrowSize = CXTPDpi::ScaleX(3);
    if (nSize == 0) {
        const auto lines = splitCaption(pDC, caption);
        // "Ag" has both a tall letter and a descender, giving a full line height for either
        // caption line.
        const int lineHeight = pDC->GetTextExtent(L"Ag").cy;
        CRect first(rc.left, rcIcon.bottom + 2, rc.right, rcIcon.bottom + 2 + lineHeight);
        pDC->DrawText(lines.first, &first, DT_SINGLELINE | DT_CENTER | DT_TOP | DT_NOPREFIX);
        CRect second = first;
        second.OffsetRect(0, lineHeight);
        if (!lines.second.IsEmpty()) {
            // The second line and its arrow are centred together, so the text starts left of
            // centre and the arrow sits in the last scaled 9 pixels.
            const int w = pDC->GetTextExtent(lines.second).cx + (bDropDown ? CXTPDpi::ScaleX(10) : 0);
            CRect t(rc.CenterPoint().x - w / 2, second.top, rc.CenterPoint().x + w / 2 + 1, second.bottom);
            pDC->DrawText(lines.second, &t, DT_SINGLELINE | DT_LEFT | DT_TOP | DT_NOPREFIX);
            if (bDropDown)
                drawArrowDown(pDC, CRect(t.right - CXTPDpi::ScaleX(9), t.top, t.right, t.bottom), text);
        } else if (bDropDown) {
            // A one-line caption with a drop-down gets its arrow alone on the second line, where
            // GetButtonWidth reserved no extra width.
            drawArrowDown(pDC,
                          CRect(rc.CenterPoint().x - 4, second.top, rc.CenterPoint().x + 5,
                                second.top + 2 * arrowSize + 2),
                          text);
        }
    } else {
        CRect t = rc;
        t.left = rcIcon.right + 4;
        if (bDropDown) {
            // The arrow takes the right scaled 10 pixels and the caption stops before it.
            CRect arrow(rc.right - CXTPDpi::ScaleX(10), rc.top, rc.right - 1, rc.bottom);
            drawArrowDown(pDC, arrow, text);
            t.right = arrow.left;
        }
        // Only level 1 draws its caption; the icon-only level draws just the icon and arrow.
        if (nSize == 1)
            pDC->DrawText(caption, &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    pDC->SelectObject(old);
}

CSize CXTPRibbonPaintManager::GetKeyTipSize(CDC* pDC, LPCWSTR lpszText) {
    CFont* old = pDC->SelectObject(CXTPPaintManager::Current()->GetRegularFont());
    const CSize text = pDC->GetTextExtent(lpszText, static_cast<int>(wcslen(lpszText)));
    pDC->SelectObject(old);
    // Padding of 8 across and 4 down around the text, with a scaled minimum width so a one-letter
    // tip is not narrower than a two-character one. DrawKeyTips centres a rectangle of this size
    // on each tip's point.
    return CSize(std::max<int>(text.cx + 8, CXTPDpi::ScaleX(16)), text.cy + 4);
}

void CXTPRibbonPaintManager::DrawKeyTip(CDC* pDC, CRect rc, LPCWSTR lpszText) {
    const XTP_THEME_COLORS& c = Colors();
    // Dark on light themes, light on dark ones, so the tips stand out of the bar either way.
    const BOOL dark = CXTPPaintManager::Current()->IsDarkTheme();
    const COLORREF face = dark ? RGB(240, 240, 240) : RGB(64, 64, 64);
    pDC->FillSolidRect(&rc, face);
    // The border uses the bar border colour on either face.
    frameRect(pDC, rc, c.clrBarBorder);
    CFont* old = pDC->SelectObject(CXTPPaintManager::Current()->GetRegularFont());
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(dark ? RGB(20, 20, 20) : RGB(255, 255, 255));
    pDC->DrawText(lpszText, -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    pDC->SelectObject(old);
}

void CXTPRibbonPaintManager::DrawQuickAccessCustomize(CDC* pDC, CRect rc, int nState, BOOL bOnCaption) {
    // On the caption the glyph and highlight take the caption colours; below it they take the
    // tabs' colours.
    const COLORREF ink = bOnCaption ? GetCaptionText() : Colors().clrText;
    if (nState & (xtpRibbonButtonHot | xtpRibbonButtonPressed))
        pDC->FillSolidRect(&rc, bOnCaption ? CXTPDrawHelpers::BlendColors(ink, GetCaptionFace(), 0.2)
                                           : StateFace(nState, GetTabsFace()));
    const CPoint c = rc.CenterPoint();
    // A short bar above a down arrow.
    line(pDC, c.x - 3, c.y - 3, c.x + 4, c.y - 3, ink);
    drawArrowDown(pDC, CRect(c.x - 4, c.y - 1, c.x + 5, c.y + 4), ink);
}
