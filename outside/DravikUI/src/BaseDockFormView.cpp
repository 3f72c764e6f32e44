/*
 * Keeps one process-wide default background colour for dock form views, and grows a proposed size
 * up to the view's minimum.
 */
#include "DravikUI/BaseDockFormView.h"

#include "win/base.h"

namespace {
COLORREF g_background = RGB(255, 255, 255);
}

void CBaseDockFormView::SetDefaultBackgroundColor(COLORREF color) {
    g_background = color;
}

COLORREF CBaseDockFormView::GetDefaultBackgroundColor() {
    return g_background;
}

void CBaseDockFormView::GetBestSize(SIZE& size) const {
    if (size.cx < m_minSize.cx)
        size.cx = m_minSize.cx;
    if (size.cy < m_minSize.cy)
        size.cy = m_minSize.cy;
}
