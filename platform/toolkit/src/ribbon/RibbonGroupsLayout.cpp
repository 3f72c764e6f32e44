/*
 * Lays out, paints and hit-tests the groups of one ribbon tab. Layout measures each visible group
 * at control size levels 0 to 2 plus a collapsed width, and orders the groups by reduce priority.
 * It then asks reduceToFit for one level per group and places the controls and group rectangles
 * from left to right. Draw and HitTest only read back what Layout stored (each group's rectangle,
 * m_nReduceLevel, m_arrSizes and the control rectangles), so Layout has to run first after any
 * change. At level 0 a control fills the content height; at other levels controls stack up to
 * three to a column.
 */
#include "RibbonGroupsLayout.h"

#include "RibbonReduce.h"
#include "xtp/CommandBars.h"
#include "xtp/ImageManager.h"

#include <algorithm>
#include <numeric>

namespace {

// Padding above and below the controls and at each side of a group.
constexpr int kPad = 3;

CXTPRibbonPaintManager* ribbonGroupsLayoutPaint() {
    return CXTPRibbonPaintManager::Current();
}

// The space controls get under the caption band, after padding above and below; a stacked row is
// one third of it.
int contentHeight() {
    return ribbonGroupsLayoutPaint()->GetGroupsHeight() - ribbonGroupsLayoutPaint()->GetGroupCaptionHeight() -
           2 * kPad;
}

int iconFor(CXTPRibbonBar* ribbon, int size) {
    return size == 0 ? ribbon->GetLargeIconSize().cx : ribbon->GetIconSize().cx;
}

// Buttons are measured by the paint manager from their caption, level and whether they have a
// dropdown (any type but a plain button); other controls report their own size.
int controlWidth(CDC* dc, CXTPRibbonBar* ribbon, CXTPControl* c, int size) {
    if (CXTPRibbonGroupsLayout::IsButton(c))
        return ribbonGroupsLayoutPaint()->GetButtonWidth(
            dc, c->GetCaption(), size, c->GetType() != xtpControlButton, iconFor(ribbon, size));
    return c->GetSize(dc).cx;
}

BOOL shown(const CXTPControl* c) {
    return c->IsVisible();
}

// Places (bPlace) or only measures a group's controls at a level from x; its width.
int placeControls(CDC* dc, CXTPRibbonBar* ribbon, CXTPRibbonGroup* g, int level, int x, int top, BOOL place,
                  std::vector<int>* sizes) {
    // Example: a content height of 60 gives rows of 20.
    const int content = contentHeight();
    const int row = content / 3;
    int cx = x + kPad + 1;
    std::vector<std::pair<CXTPControl*, int>> stack;
    // Closes the pending column: its widest control sets the column width, and each control gets
    // one row. With widths 40, 55 and 30 the column is 55 wide, the rows start at top, top+20 and
    // top+40, and cx moves on by 57.
    auto flush = [&] {
        if (stack.empty())
            return;
        int width = 0;
        for (auto& [c, w] : stack)
            width = std::max(width, w);
        for (size_t i = 0; i < stack.size(); ++i) {
            if (place)
                stack[i].first->SetRect(CRect(cx, top + static_cast<int>(i) * row, cx + width,
                                              top + static_cast<int>(i + 1) * row));
        }
        cx += width + 2;
        stack.clear();
    };
    for (int i = 0; i < g->GetCount(); ++i) {
        CXTPControl* c = g->GetAt(i);
        const int size = CXTPRibbonGroupsLayout::SizeAt(c, level);
        // The level is recorded even for hidden controls, so the vector must already hold GetCount
        // entries.
        if (sizes)
            (*sizes)[static_cast<size_t>(i)] = size;
        // An empty rect makes Draw skip the control and HitTest never match it.
        if (!shown(c)) {
            if (place)
                c->SetRect(CRect());
            continue;
        }
        const int w = controlWidth(dc, ribbon, c, size);
        // A full-height control first closes any pending column, so a stack never straddles it.
        if (size == 0) {
            flush();
            if (place)
                c->SetRect(CRect(cx, top, cx + w, top + content));
            cx += w + 2;
            continue;
        }
        // A new column starts after three stacked controls, or at a begin-group control when the
        // column holds any.
        if (stack.size() == 3 || (c->GetBeginGroup() && !stack.empty()))
            flush();
        stack.emplace_back(c, w);
    }
    flush();
    // cx already includes the 2-pixel gap after the last item, and kPad is added on the right.
    int width = cx - x + kPad;
    // Wide enough for the caption (and the launcher beside it).
    CFont* old = dc->SelectObject(CXTPPaintManager::Current()->GetRegularFont());
    // The caption text plus 16, plus a scaled 16 for a visible launcher, is a floor: a group is
    // never narrower than its caption at any level.
    const int caption = dc->GetTextExtent(CXTPDrawHelpers::StripMnemonics(g->GetCaption())).cx + 16 +
                        (g->IsOptionButtonVisible() ? CXTPDpi::ScaleX(16) : 0);
    dc->SelectObject(old);
    return std::max(width, caption);
}

// Measured as a large dropdown button with the group caption, plus the padding.
int collapsedWidth(CDC* dc, CXTPRibbonBar* ribbon, CXTPRibbonGroup* g) {
    return ribbonGroupsLayoutPaint()->GetButtonWidth(dc, g->GetCaption(), 0, TRUE, iconFor(ribbon, 0)) +
           2 * kPad + 2;
}

// A collapsed group's button shows the group's own picture, or else its first button's, so
// that groups collapsed side by side can be told apart.
HICON collapsedIcon(CXTPRibbonBar* ribbon, CXTPRibbonGroup* g, int size) {
    CXTPCommandBars* bars = ribbon->GetCommandBars();
    // The group's own image is used only when its icon id is above zero and the image manager has
    // that id at this size. Otherwise the first visible button that has an icon is used; a null
    // result means no icon.
    if (bars && bars->GetImageManager() && g->GetIconId() > 0)
        if (CXTPImageManagerIcon* icon =
                bars->GetImageManager()->GetImage(static_cast<UINT>(g->GetIconId()), size))
            return icon->GetIcon();
    for (int i = 0; i < g->GetCount(); ++i) {
        CXTPControl* c = g->GetAt(i);
        if (!c->IsVisible() || !CXTPRibbonGroupsLayout::IsButton(c))
            continue;
        if (HICON icon = ribbon->GetControlIcon(c, size))
            return icon;
    }
    return nullptr;
}

// A null tab gives an empty list; hidden groups are left out.
std::vector<CXTPRibbonGroup*> visibleGroups(CXTPRibbonTab* tab) {
    std::vector<CXTPRibbonGroup*> groups;
    if (!tab)
        return groups;
    for (int i = 0; i < tab->GetGroups()->GetCount(); ++i) {
        CXTPRibbonGroup* g = tab->GetGroups()->GetAt(i);
        if (g->IsVisible())
            groups.push_back(g);
    }
    return groups;
}

} // namespace

BOOL CXTPRibbonGroupsLayout::IsButton(const CXTPControl* c) {
    switch (c->GetType()) {
    case xtpControlButton:
    case xtpControlPopup:
    case xtpControlButtonPopup:
    case xtpControlSplitButtonPopup:
        return TRUE;
    default:
        return FALSE;
    }
}

// The style sets the largest size a button may take: caption below allows 0, icon only allows 2,
// and anything else allows 1. The result is the larger of that and the level, capped at 2. For
// example, a caption-below button at level 1 gets 1, and an icon-only button at level 0 gets 2.
int CXTPRibbonGroupsLayout::SizeAt(const CXTPControl* c, int nLevel) {
    int largest = 1;
    if (c->GetStyle() == xtpButtonIconAndCaptionBelow)
        largest = 0;
    else if (c->GetStyle() == xtpButtonIcon)
        largest = 2;
    // A gallery takes the group's whole height at every level.
    if (c->GetType() == xtpControlGallery)
        return 0;
    if (!IsButton(c))
        return 1;
    return std::min(2, std::max(largest, nLevel));
}

// The sum of every visible group's width at level 0, measured without placing anything.
int CXTPRibbonGroupsLayout::FullWidth(CDC* pDC, CXTPRibbonBar* pRibbon, CXTPRibbonTab* pTab) {
    int width = 0;
    for (CXTPRibbonGroup* g : visibleGroups(pTab))
        width += placeControls(pDC, pRibbon, g, 0, 0, 0, FALSE, nullptr);
    return width;
}

void CXTPRibbonGroupsLayout::Layout(CDC* pDC, CXTPRibbonBar* pRibbon, CXTPRibbonTab* pTab, CRect rc) {
    // Hidden groups are reset as well, so none keeps a stale rectangle.
    for (int i = 0; pTab && i < pTab->GetGroups()->GetCount(); ++i)
        pTab->GetGroups()->GetAt(i)->m_rcGroup.SetRectEmpty();
    const std::vector<CXTPRibbonGroup*> groups = visibleGroups(pTab);
    std::vector<xtp_ribbon::GroupWidths> widths(groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        for (int level = 0; level < 3; ++level)
            widths[i].width[level] = placeControls(pDC, pRibbon, groups[i], level, 0, 0, FALSE, nullptr);
        widths[i].width[3] = collapsedWidth(pDC, pRibbon, groups[i]);
    }
    // Lower priorities give way first; among equals the later group first.
    std::vector<int> order(groups.size());
    std::iota(order.begin(), order.end(), 0);
    // Example: with priorities 1, 0 and 0 for groups 0, 1 and 2, the order is 2, 1, 0.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int pa = groups[static_cast<size_t>(a)]->GetReducePriority();
        const int pb = groups[static_cast<size_t>(b)]->GetReducePriority();
        return pa != pb ? pa < pb : a > b;
    });
    const std::vector<xtp_ribbon::GroupSize> sizes =
        xtp_ribbon::reduceToFit(widths, order, rc.Width() - 2, 0);
    int x = rc.left + 2;
    const int top = rc.top + kPad;
    for (size_t i = 0; i < groups.size(); ++i) {
        CXTPRibbonGroup* g = groups[i];
        g->m_nReduceLevel = sizes[i];
        // Zeros first; placeControls then overwrites them. A collapsed group keeps the zeros, and
        // its controls get empty rects.
        g->m_arrSizes.assign(static_cast<size_t>(g->GetCount()), 0);
        int width = 0;
        if (sizes[i] == xtp_ribbon::kCollapsed) {
            width = widths[i].width[3];
            for (int k = 0; k < g->GetCount(); ++k)
                g->GetAt(k)->SetRect(CRect());
        } else {
            width = placeControls(pDC, pRibbon, g, sizes[i], x, top, TRUE, &g->m_arrSizes);
        }
        g->m_rcGroup = CRect(x, rc.top, x + width, rc.bottom);
        x += width;
    }
}

bool CXTPRibbonGroupsLayout::Shows(CDC* pDC, CRect rc) {
    // Inflating by 2 covers what an item draws on its edge.
    rc.InflateRect(2, 2); // what an item draws on its edge
    return pDC->RectVisible(&rc) != FALSE;
}

void CXTPRibbonGroupsLayout::Draw(CDC* pDC, CXTPRibbonBar* pRibbon, CXTPRibbonTab* pTab) {
    // A repaint of a highlight that came or went draws only the items in its place.
    for (CXTPRibbonGroup* g : visibleGroups(pTab)) {
        const CRect rc = g->GetRect();
        if (!Shows(pDC, rc))
            continue;
        // A reduced group draws as one button, inset by the padding. It is hot only while its
        // launcher is hot and no control is; DrawGroup with no caption then draws its frame.
        if (g->IsReduced()) {
            CRect button = rc;
            button.DeflateRect(kPad, kPad, kPad + 1, kPad);
            const int state =
                pRibbon->m_pHotControl == nullptr && pRibbon->m_pHotLauncher == g ? xtpRibbonButtonHot : 0;
            const int iconSize = iconFor(pRibbon, 0);
            ribbonGroupsLayoutPaint()->DrawButton(
                pDC, button, g->GetCaption(), collapsedIcon(pRibbon, g, iconSize), 0, state, TRUE, iconSize);
            ribbonGroupsLayoutPaint()->DrawGroup(pDC, rc, L"", FALSE, 0);
            continue;
        }
        // Pressed takes precedence over hot.
        const int launcherState = pRibbon->m_pPressedLauncher == g ? xtpRibbonButtonPressed
                                  : pRibbon->m_pHotLauncher == g   ? xtpRibbonButtonHot
                                                                   : 0;
        ribbonGroupsLayoutPaint()->DrawGroup(pDC, rc, g->GetCaption(), g->IsOptionButtonVisible(),
                                             launcherState);
        for (int i = 0; i < g->GetCount(); ++i) {
            CXTPControl* c = g->GetAt(i);
            if (!c->IsVisible() || c->GetRect().IsRectEmpty() || !Shows(pDC, c->GetRect()))
                continue;
            if (!IsButton(c)) {
                c->Draw(pDC);
                continue;
            }
            // Falls back to level 1 when m_arrSizes holds fewer entries than the group has
            // controls.
            const int size =
                i < static_cast<int>(g->m_arrSizes.size()) ? g->m_arrSizes[static_cast<size_t>(i)] : 1;
            const int iconSize = iconFor(pRibbon, size);
            ribbonGroupsLayoutPaint()->DrawButton(
                pDC, c->GetRect(), c->GetCaption(), pRibbon->GetControlIcon(c, iconSize), size,
                pRibbon->ButtonState(c), c->GetType() != xtpControlButton, iconSize);
        }
    }
}

// The first visible group containing the point wins. A reduced group returns the group alone, the
// launcher is tested before the controls, and a point in none of the controls still returns the
// group. A point outside every group returns an empty Hit.
CXTPRibbonGroupsLayout::Hit CXTPRibbonGroupsLayout::HitTest(CXTPRibbonTab* pTab, CPoint point) {
    Hit hit;
    for (CXTPRibbonGroup* g : visibleGroups(pTab)) {
        if (!g->GetRect().PtInRect(point))
            continue;
        hit.group = g;
        if (g->IsReduced())
            return hit;
        if (g->IsOptionButtonVisible() &&
            ribbonGroupsLayoutPaint()->GetLauncherRect(g->GetRect()).PtInRect(point)) {
            hit.launcher = TRUE;
            return hit;
        }
        for (int i = 0; i < g->GetCount(); ++i) {
            CXTPControl* c = g->GetAt(i);
            if (c->IsVisible() && c->GetRect().PtInRect(point)) {
                hit.control = c;
                return hit;
            }
        }
        return hit;
    }
    return hit;
}
