// The windows of the panes: tabbed containers with their caption and tabs, the bars between
// nodes, floating frames and the auto-hide strips; all painted through GDI.
#include "DockTargets.h"
#include "Palette.h"
#include "SplitterBar.h"
#include "xtp/DockingPaneManager.h"
#include "xtp/ImageManager.h"
#include "xtp/PaintManager.h"
#include "xtp/ResourceManager.h"
#include "xtp/TabManager.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace dvtk::docking {
namespace {

// Returns the current palette whatever manager is passed, so every window below paints with the
// same colours.
Palette paletteOf(const CXTPDockingPaneManager*) {
    return currentPalette();
}

// Measures the caption in the paint manager's regular font on a screen DC of the window, then puts
// back the DC's old font before releasing it, so the DC is returned as it was lent.
int textWidth(HWND hwnd, const CString& text) {
    HDC dc = ::GetDC(hwnd);
    HGDIOBJ old = ::SelectObject(dc, CXTPPaintManager::Current()->GetRegularFont()->m_hObject);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text, text.GetLength(), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(hwnd, dc);
    return size.cx;
}

// A tab's width and its drawing: the pane's icon (when it has one) before its caption.
int tabWidth(HWND hwnd, const CXTPDockingPaneManager* manager, const CXTPDockingPane* pane) {
    // Room for the icon is its size plus a 4 px gap. With a 60 px caption and 16 px icons a tab is
    // 60 + 20 + 16 + 4 = 100 px, and without an icon it is 80 px.
    const int icon = manager != nullptr && manager->GetPaneIcon(pane) != nullptr
                         ? CXTPDockingPaneManager::GetPaneIconSize() + 4
                         : 0;
    return textWidth(hwnd, pane->GetTabCaption()) + 20 + icon;
}

// The width of a tab that shows its pane's icon alone; a pane without an icon keeps its caption.
int iconTabWidth(const CXTPDockingPaneManager* manager, const CXTPDockingPane* pane, int whole) {
    // An icon-only tab is the icon plus 8 px on each side: with 16 px icons, 32 px. A pane without
    // an icon gets back the whole width passed in, so it never shrinks.
    return manager != nullptr && manager->GetPaneIcon(pane) != nullptr
               ? CXTPDockingPaneManager::GetPaneIconSize() + 16
               : whole;
}

// Whether a tab too narrow for its caption shows its icon alone (its caption in the tooltip).
bool showsIconOnly(HWND hwnd, const CXTPDockingPaneManager* manager, const CXTPDockingPane* pane,
                   const CRect& tab) {
    // Uses the same measure as tabWidth, so a tab laid out narrower than its full width switches
    // to its icon. A 50 px tab for a pane whose full width is 100 px shows only the icon.
    return manager != nullptr && manager->GetPaneIcon(pane) != nullptr &&
           tab.Width() < tabWidth(hwnd, manager, pane);
}

// The icon-only test, the 8 px inset and the 4 px gap here match tabWidth's sums, so a full-width
// tab fits its icon and caption exactly.
void drawTab(HWND hwnd, CDC& dc, const CXTPDockingPaneManager* manager, const CXTPDockingPane* pane,
             CRect tab, COLORREF ink) {
    CXTPImageManagerIcon* icon = manager != nullptr ? manager->GetPaneIcon(pane) : nullptr;
    if (icon == nullptr) {
        drawText(dc, pane->GetTabCaption(), tab, ink, DT_CENTER | DT_VCENTER);
        return;
    }
    const int size = CXTPDockingPaneManager::GetPaneIconSize();
    // The icon-only case centres the icon both ways in the tab; otherwise the icon sits 8 px from
    // the left and the caption starts after it.
    if (showsIconOnly(hwnd, manager, pane, tab)) {
        icon->Draw(&dc, CPoint(tab.left + (tab.Width() - size) / 2, tab.top + (tab.Height() - size) / 2),
                   CSize(size, size));
        return;
    }
    icon->Draw(&dc, CPoint(tab.left + 8, tab.top + (tab.Height() - size) / 2), CSize(size, size));
    // The caption's rectangle starts past the icon and its 4 px gap, and is then drawn
    // left-aligned rather than centred.
    tab.left += 8 + size + 4;
    drawText(dc, pane->GetTabCaption(), tab, ink, DT_LEFT | DT_VCENTER);
}

// A tab down a side strip: the icon upright at its top, the caption turned to read downwards.
void drawTurnedTab(CDC& dc, const CXTPDockingPaneManager* manager, const CXTPDockingPane* pane, CRect tab,
                   COLORREF ink) {
    // Without an icon the caption starts 10 px down. With one, it starts below the icon's 8 px
    // inset, the icon and a 4 px gap: 28 px down for a 16 px icon.
    int at = tab.top + 10;
    if (CXTPImageManagerIcon* icon = manager != nullptr ? manager->GetPaneIcon(pane) : nullptr) {
        const int size = CXTPDockingPaneManager::GetPaneIconSize();
        icon->Draw(&dc, CPoint(tab.left + (tab.Width() - size) / 2, tab.top + 8), CSize(size, size));
        at = tab.top + 8 + size + 4;
    }
    LOGFONTW lf{};
    CXTPPaintManager::Current()->GetRegularFont()->GetLogFont(&lf);
    // Escapement and orientation are in tenths of a degree, so 2700 turns both the run of the text
    // and each glyph 270 degrees. The text then reads from top to bottom.
    lf.lfEscapement = lf.lfOrientation = 2700;
    CFont turned;
    // A fresh font is built on each call from the regular font's description. It is selected out
    // again before the CFont goes out of scope, so GDI never deletes a font that is still
    // selected.
    turned.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&turned);
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc.m_hDC, &tm);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(ink);
    // Turned a quarter clockwise, the run's cell hangs to the left of its corner.
    const CString caption = pane->GetTabCaption();
    // The x given is the cell's right edge, and the cell reaches tmHeight to its left. A 24 px tab
    // with 16 px text gives x = right - 4, so the text covers right-20 to right-4 and is centred.
    dc.TextOut(tab.right - (tab.Width() - tm.tmHeight) / 2, at, caption);
    dc.SelectObject(old);
}

// The tooltips of a container: its caption buttons say what they do, and each tab that shows its
// icon alone names its pane.
struct TabTip {
    // The tooltip window made for this container. It is created on first use and made again if it
    // has been destroyed.
    HWND tip = nullptr;
    // The tabs and caption buttons the tip's tools stand for (empty captions for tabs without a
    // tip), numbered from 1.
    std::vector<std::pair<CRect, CString>> tools;
};
// Keyed by container window. The map is allocated once and never deleted, so it is still there
// during static destruction at exit. forgetTabTip removes a window's entry.
std::map<HWND, TabTip>& tabTips() {
    static auto* tips = new std::map<HWND, TabTip>;
    return *tips;
}

// Called for mouse moves while not dragging. Each call rebuilds the tool list from the current
// layout, re-registers the tools only if they changed, and then passes the message on so the
// tooltip can track hover.
void relayTabTip(CXTPDockingPaneTabbedContainer& container, const CXTPDockingPaneManager* manager,
                 UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND hwnd = container.m_hWnd;
    TabTip& t = tabTips()[hwnd];
    // A new tooltip window holds no tools, so the remembered list is cleared. The comparison below
    // then registers everything again.
    if (t.tip == nullptr || !::IsWindow(t.tip)) {
        t.tip =
            ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, L"", WS_POPUP | TTS_NOPREFIX, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr, nullptr, nullptr);
        t.tools.clear();
    }
    if (t.tip == nullptr)
        return;
    // Tool ids are positions in this list plus one: the open panes' tabs in order, then the close
    // button, then the pin when there is one. A tab with an empty caption keeps its slot but gets
    // no tool.
    std::vector<std::pair<CRect, CString>> now;
    const std::vector<CRect> tabs = container.GetTabRects();
    // GetTabRects gives rectangles only for open panes, in m_panes order, so skipping closed panes
    // keeps each tab matched with its rectangle. With fewer than two visible panes there are no
    // tabs, and only the buttons are listed.
    std::size_t i = 0;
    for (const CXTPDockingPane* pane : container.GetPanes()) {
        if (pane->IsClosed() || i >= tabs.size())
            continue;
        const CRect& tab = tabs[i++];
        now.emplace_back(tab, showsIconOnly(hwnd, manager, pane, tab) ? pane->GetTabCaption() : CString());
    }
    now.emplace_back(container.GetCloseButtonRect(),
                     XTPResourceManager()->LoadString(XTP_IDS_DOCKINGPANE_CLOSE));
    // In a floating container the pin rectangle is empty, so it gets no tooltip there.
    if (const CRect pin = container.GetPinButtonRect(); !pin.IsRectEmpty())
        now.emplace_back(pin, XTPResourceManager()->LoadString(container.IsAutoHidden()
                                                                   ? XTP_IDS_DOCKINGPANE_KEEPOPEN
                                                                   : XTP_IDS_DOCKINGPANE_AUTOHIDE));
    // The tools follow the tabs only when these changed, so that a tip shown stays up.
    if (now != t.tools) {
        // Deletes every id the old list used, including slots that were never added because their
        // caption was empty.
        for (std::size_t id = 1; id <= t.tools.size(); ++id) {
            TTTOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            tool.hwnd = hwnd;
            tool.uId = id;
            ::SendMessageW(t.tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
        // Registers the new tools by position. A tab's tooltip rectangle is its rectangle in this
        // container's client coordinates.
        for (std::size_t id = 1; id <= now.size(); ++id) {
            const auto& [tab, caption] = now[id - 1];
            if (caption.IsEmpty())
                continue;
            TTTOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            tool.hwnd = hwnd;
            tool.uId = id;
            tool.rect = tab;
            tool.lpszText = const_cast<LPWSTR>(static_cast<LPCWSTR>(caption));
            ::SendMessageW(t.tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
        // Stored only after re-registering, so the next call's comparison is against what the
        // tooltip actually holds.
        t.tools = std::move(now);
    }
    // The message is rebuilt with this container as its window. The tooltip matches the tools it
    // was given for this hwnd against the client point in lParam.
    MSG msg{hwnd, message, wParam, lParam, 0, {}};
    ::SendMessageW(t.tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

// Run when the container is destroyed. It destroys the tooltip window if it still exists and drops
// the map entry, so a later window that reuses the handle starts afresh.
void forgetTabTip(HWND hwnd) {
    if (auto it = tabTips().find(hwnd); it != tabTips().end()) {
        if (::IsWindow(it->second.tip))
            ::DestroyWindow(it->second.tip);
        tabTips().erase(it);
    }
}

// The pointer's screen position at the time of the call, not the one stored in the message being
// handled.
CPoint cursor() {
    POINT p{};
    ::GetCursorPos(&p);
    return CPoint(p);
}

} // namespace

// The pointer of a mouse message in screen coordinates.
CPoint SplitterBar::screenPoint(LPARAM lParam) const {
    // Each coordinate is cast to short, so the sign is kept. While the mouse is captured the
    // pointer may be left of or above the client area, giving negative values.
    CPoint p(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    ClientToScreen(&p);
    return p;
}

// SplitterBar -----------------------------------------------------------------------------------

void SplitterBar::place(const CRect& rc, HWND parent, CXTPDockingPaneBase* before,
                        CXTPDockingPaneBase* after) {
    // The two nodes are updated every time, because the same bar may be placed again between other
    // neighbours.
    before_ = before;
    after_ = after;
    // The window is created on the first placement only. After that it is moved under a new parent
    // if the layout gives it one.
    if (m_hWnd == nullptr)
        CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_CLIPSIBLINGS, rc, CWnd::FromHandle(parent), 0);
    else if (::GetParent(m_hWnd) != parent)
        ::SetParent(m_hWnd, parent);
    MoveWindow(&rc);
    // SW_SHOWNA shows the bar without activating it, so focus stays where it was.
    ShowWindow(SW_SHOWNA);
}

// Room moves between the two nodes: the client's side keeps what the other gives up.
void SplitterBar::drag(CPoint screen) {
    // On a horizontal split the bar moves along x; otherwise it moves along y.
    const bool horiz = split_->IsHorizontal();
    const int delta = horiz ? screen.x - last_.x : screen.y - last_.y;
    if (delta == 0 || before_ == nullptr || after_ == nullptr)
        return;
    // A node's length along the split axis, taken from its last laid-out window rectangle.
    auto length = [horiz](const CXTPDockingPaneBase* n) {
        return horiz ? n->m_rcWindow.Width() : n->m_rcWindow.Height();
    };
    // The walk goes from the client node up through its containers. It reports whether a node is
    // the client or one of its ancestors.
    const CXTPDockingPaneBase* client = split_->GetLayout()->GetClient();
    auto holdsClient = [client](const CXTPDockingPaneBase* n) {
        for (const CXTPDockingPaneBase* c = client; c != nullptr; c = c->GetContainer()) {
            if (c == n)
                return true;
        }
        return false;
    };
    constexpr int kLeast = 20;
    const int a = length(before_), b = length(after_);
    // Each side keeps at least 20 px. With a = 100, b = 50 and a pointer move of +40, moved =
    // clamp(40, -80, 30) = 30.
    const int moved = std::clamp(delta, kLeast - a, b - kLeast);
    if (moved == 0)
        return;
    // The side holding the client takes whatever room is left, so only the other side's docking
    // size is set, by the amount moved.
    if (holdsClient(before_)) {
        after_->SetDockingSize(b - moved);
    } else if (holdsClient(after_)) {
        before_->SetDockingSize(a + moved);
    } else {
        // Shares in proportion: every node of the row takes its present length as its share.
        for (CXTPDockingPaneBase* child : split_->GetChildren()) {
            if (child->IsVisibleInLayout())
                child->SetDockingSize(std::max(1, length(child)));
        }
        before_->SetDockingSize(a + moved);
        after_->SetDockingSize(b - moved);
    }
    // last_ advances by the amount actually moved, not by the pointer's delta. Pointer travel past
    // the 20 px limit is held back and applies once the pointer comes back.
    last_.x += horiz ? moved : 0;
    last_.y += horiz ? 0 : moved;
    // The new docking sizes take effect only when the frame layout is recalculated.
    manager_->RecalcFrameLayout();
}

LRESULT SplitterBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // Returning 1 leaves the background unerased; WM_PAINT fills the whole bar anyway, so
        // nothing is drawn twice.
        return 1;
    case WM_PAINT: {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, paletteOf(manager_).background);
        return 0;
    }
    case WM_LBUTTONDOWN:
        // Locked panes ignore the press, so no drag starts and no capture is taken.
        if (manager_->IsPanesLocked())
            return 0;
        dragging_ = true;
        last_ = screenPoint(lParam);
        ::SetCapture(m_hWnd);
        return 0;
    case WM_MOUSEMOVE:
        if (dragging_)
            drag(screenPoint(lParam));
        return 0;
    case WM_LBUTTONUP:
        if (dragging_) {
            // The release point is applied once more before the drag ends, so the final position
            // is not lost.
            drag(screenPoint(lParam));
            dragging_ = false;
            ::ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // When capture is lost to another window, the drag ends where it is, without a final move.
        dragging_ = false;
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

} // namespace dvtk::docking

using namespace dvtk::docking;

// CXTPDockingPaneTabbedContainer ---------------------------------------------------------------

CRect CXTPDockingPaneTabbedContainer::GetCaptionRect() const {
    // Uses an empty rectangle when there is no window. The caption is the top captionHeight() px
    // of the client area, but never taller than the client.
    CRect rc;
    if (m_hWnd != nullptr)
        GetClientRect(&rc);
    return CRect(0, 0, rc.right, std::min(static_cast<int>(rc.bottom), captionHeight()));
}

bool CXTPDockingPaneTabbedContainer::IsFloatingContainer() const {
    // A container counts as floating when its parent node is a mini frame.
    return m_pParentContainer != nullptr && m_pParentContainer->GetType() == xtpPaneTypeMiniWnd;
}

CRect CXTPDockingPaneTabbedContainer::GetCloseButtonRect() const {
    const CRect cap = GetCaptionRect();
    // The button is centred vertically in the caption and set 4 px in from the right. With a
    // 200×22 caption and 14 px buttons it is (182,4,196,18).
    const int top = (cap.Height() - buttonSize()) / 2;
    return CRect(cap.right - 4 - buttonSize(), top, cap.right - 4, top + buttonSize());
}

// A floating container has no side to collapse to: no pin.
CRect CXTPDockingPaneTabbedContainer::GetPinButtonRect() const {
    if (IsFloatingContainer())
        return CRect(GetCloseButtonRect().left, 0, GetCloseButtonRect().left, 0);
    CRect rc = GetCloseButtonRect();
    // Docked, the pin sits one button and 2 px left of the close button. In the example above it
    // is (166,4,180,18).
    rc.OffsetRect(-(buttonSize() + 2), 0);
    return rc;
}

CRect CXTPDockingPaneTabbedContainer::GetContentRect() const {
    CRect rc;
    if (m_hWnd != nullptr)
        GetClientRect(&rc);
    // The content starts under the caption. The tab strip is taken off the bottom only when more
    // than one pane is visible, the same condition under which GetTabRects makes tabs.
    rc.top = std::min(static_cast<int>(rc.bottom), captionHeight());
    if (GetVisiblePaneCount() > 1)
        rc.bottom = std::max(rc.top, rc.bottom - tabHeight());
    // Leaves 1 px for the border on the left, right and bottom; the clamps keep the result from
    // going negative when the window is tiny.
    rc.DeflateRect(1, 0, 1, 1);
    if (rc.right < rc.left)
        rc.right = rc.left;
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
    return rc;
}

std::vector<CRect> CXTPDockingPaneTabbedContainer::GetTabRects() const {
    std::vector<CRect> tabs;
    // A single visible pane has no tab strip, and neither does a container without a window.
    if (m_hWnd == nullptr || GetVisiblePaneCount() < 2)
        return tabs;
    CRect client;
    GetClientRect(&client);
    // The strip is the bottom tabHeight() px, clipped to the client area's top.
    const int top = std::max(static_cast<int>(client.top), static_cast<int>(client.bottom) - tabHeight());
    std::vector<int> widths, compact;
    int total = 0, compactTotal = 0, selected = -1;
    const CXTPDockingPane* shown = GetSelected();
    // widths holds each open pane's full width, and compact holds its icon-only width. selected is
    // the index of the shown pane among the open panes, or -1 when it is not found.
    for (const CXTPDockingPane* pane : m_panes) {
        if (pane->IsClosed())
            continue;
        if (pane == shown)
            selected = static_cast<int>(widths.size());
        widths.push_back(tabWidth(m_hWnd, GetDockingPaneManager(), pane));
        total += widths.back();
        compact.push_back(iconTabWidth(GetDockingPaneManager(), pane, widths.back()));
        compactTotal += compact.back();
    }
    // Size-to-fit tabs share the width evenly; fixed tabs take the paint manager's width, evenly
    // shared when they do not fit. Tabs sized by their captions that do not fit show their icons
    // alone, the selected one its caption too while there is room for it; only tabs that do not
    // fit even so share the width evenly.
    if (widths.empty())
        return tabs;
    // The strip leaves 2 px at each side; tabs start at x = 2 below.
    const int room = std::max(0, client.Width() - 4);
    const int count = static_cast<int>(widths.size());
    CXTPDockingPaneManager* manager = GetDockingPaneManager();
    const CXTPTabPaintManager* paint = manager != nullptr ? manager->GetTabPaintManager() : nullptr;
    // With no tab paint manager, the layout is auto-size. So a fixed layout implies that paint is
    // non-null when m_nFixedTabWidth is read.
    const XTPTabLayoutStyle layout = paint != nullptr ? paint->GetLayout() : xtpTabLayoutAutoSize;
    if (layout == xtpTabLayoutFixed) {
        for (int& w : widths)
            w = CXTPDpi::ScaleX(paint->m_nFixedTabWidth);
        // Under a fixed layout every tab has the same width, so the total is the count times the
        // first.
        total = count * widths.front();
    }
    if (layout == xtpTabLayoutSizeToFit ||
        (total > room && (layout != xtpTabLayoutAutoSize || compactTotal > room))) {
        for (int& w : widths)
            w = room / count;
    } else if (total > room) {
        // The selected tab stays whole if the others' compact widths plus its full width fit. With
        // room 240 and pane 0 selected, 154 - 32 + 100 = 222 ≤ 240, so the tabs are 100, 32 and
        // 90. With room 200 the sum does not fit, and all three are compact.
        const bool selectedWhole = selected >= 0 && compactTotal - compact[static_cast<size_t>(selected)] +
                                                            widths[static_cast<size_t>(selected)] <=
                                                        room;
        for (int i = 0; i < count; ++i)
            if (i != selected || !selectedWhole)
                widths[static_cast<size_t>(i)] = compact[static_cast<size_t>(i)];
    }
    int x = 2;
    for (int w : widths) {
        // Tabs are laid side by side from x = 2 and stop 2 px above the client's bottom. An even
        // share drops the remainder of room / count.
        tabs.emplace_back(x, top, x + w, client.bottom - 2);
        x += w;
    }
    return tabs;
}

void CXTPDockingPaneTabbedContainer::OnPaintContainer(CDC& dc) {
    const Palette p = paletteOf(GetDockingPaneManager());
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, p.content);

    CXTPDockingPane* selected = GetSelected();
    HWND focus = ::GetFocus();
    // The caption shows as active while the focus is this container or any window inside it; the
    // focus handlers invalidate so this is checked again.
    const bool active = focus != nullptr && (focus == m_hWnd || ::IsChild(m_hWnd, focus));
    const CRect cap = GetCaptionRect();
    dc.FillSolidRect(&cap, active ? p.activeCaption : p.caption);
    const COLORREF capText = active ? p.activeCaptionText : p.captionText;
    CRect text = cap;
    text.left += 6;
    // Caption text stops 2 px short of the pin. When floating, that rectangle is the zero-width
    // one at the close button, so the text runs up to the close button.
    text.right = GetPinButtonRect().left - 2;
    // A floating frame has no tab strip for a single pane: its caption is where the icon shows.
    CXTPDockingPaneManager* manager = GetDockingPaneManager();
    if (CXTPImageManagerIcon* icon = IsFloatingContainer() && selected != nullptr && manager != nullptr
                                         ? manager->GetPaneIcon(selected)
                                         : nullptr) {
        const int size = CXTPDockingPaneManager::GetPaneIconSize();
        icon->Draw(&dc, CPoint(text.left, cap.top + (cap.Height() - size) / 2), CSize(size, size));
        text.left += size + 4;
    }
    drawText(dc, selected != nullptr ? selected->GetTitle() : CString(), text, capText, DT_LEFT | DT_VCENTER);
    if (!IsFloatingContainer())
        drawPinGlyph(dc, GetPinButtonRect(), capText, !m_bAutoHide);
    drawCloseGlyph(dc, GetCloseButtonRect(), capText);

    const std::vector<CRect> tabs = GetTabRects();
    if (!tabs.empty()) {
        CRect strip(client.left, tabs.front().top, client.right, client.bottom);
        dc.FillSolidRect(&strip, p.background);
        size_t i = 0;
        // Walks m_panes, skipping closed panes as GetTabRects does, so the i-th open pane gets the
        // i-th rectangle.
        for (const CXTPDockingPane* pane : m_panes) {
            if (pane->IsClosed())
                continue;
            const CRect& tab = tabs[i++];
            const bool on = pane == selected;
            dc.FillSolidRect(&tab, on ? p.selectedTab : p.tab);
            if (on)
                dc.FillSolidRect(tab.left, tab.bottom - 2, tab.Width(), 2, p.activeCaption);
            drawTab(m_hWnd, dc, GetDockingPaneManager(), pane, tab, on ? p.selectedTabText : p.tabText);
        }
    }
    // The border is drawn last, so it lies over the caption and the tab strip.
    dc.Draw3dRect(&client, p.border, p.border);
}

void CXTPDockingPaneTabbedContainer::OnClick(CPoint point) {
    CXTPDockingPaneManager* manager = GetDockingPaneManager();
    if (manager == nullptr)
        return;
    CXTPDockingPane* selected = GetSelected();
    // The close button closes only the selected pane, not the whole container.
    if (GetCloseButtonRect().PtInRect(point)) {
        if (selected != nullptr)
            manager->ClosePane(selected);
        return;
    }
    // When floating, the pin rectangle is empty, so a click there falls through to the tabs and
    // the caption.
    if (GetPinButtonRect().PtInRect(point)) {
        manager->ToggleAutoHide(this);
        return;
    }
    const std::vector<CRect> tabs = GetTabRects();
    size_t i = 0;
    for (CXTPDockingPane* pane : m_panes) {
        if (pane->IsClosed())
            continue;
        // i advances only for open panes that have a rectangle, keeping tabs and panes in step as
        // in painting.
        if (i < tabs.size() && tabs[i++].PtInRect(point)) {
            manager->ShowPane(pane, TRUE);
            return;
        }
    }
    // Any press that is not on a button or a tab moves the focus to the selected pane.
    if (selected != nullptr)
        manager->focusPane(selected);
    if (GetCaptionRect().PtInRect(point) && !m_bAutoHide) {
        m_bDragging = true;
        // The grab offset is not known yet: the first move after the press works it out against
        // the frame's position at that time.
        m_bGrabKnown = false;
        m_ptDrag = point;
        // The press point is kept in screen coordinates. The container may change windows or move
        // during the drag, so client coordinates would go stale.
        ClientToScreen(&m_ptDrag);
        ::SetCapture(m_hWnd);
    }
}

LRESULT CXTPDockingPaneTabbedContainer::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        CPaintDC dc(this);
        OnPaintContainer(dc);
        return 0;
    }
    case WM_LBUTTONDOWN:
        // Any open tooltip is hidden first, so it does not stay over a tab that is being pressed.
        if (auto it = tabTips().find(m_hWnd); it != tabTips().end())
            ::SendMessageW(it->second.tip, TTM_POP, 0, 0);
        OnClick(CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
        return 0;
    case WM_DESTROY:
        // The tooltip is removed before default handling; its map entry would otherwise outlive
        // the window.
        forgetTabTip(m_hWnd);
        return CWnd::WindowProc(message, wParam, lParam);
    case WM_LBUTTONDBLCLK: {
        // On the caption (not its buttons): docked panes float, floating ones dock back.
        const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        // A double-click away from the caption, or on one of its buttons, is handled as a single
        // click. In that position the double-click message stands in for the second press.
        if (!GetCaptionRect().PtInRect(point) || GetCloseButtonRect().PtInRect(point) ||
            GetPinButtonRect().PtInRect(point)) {
            OnClick(point);
            return 0;
        }
        if (CXTPDockingPaneManager* manager = GetDockingPaneManager())
            manager->toggleDocking(this); // may end this container: nothing of it is touched after
        return 0;
    }
    case WM_MOUSEMOVE:
        // Tooltips follow the pointer only when no drag is in progress.
        if (!m_bDragging)
            relayTabTip(*this, GetDockingPaneManager(), message, wParam, lParam);
        if (m_bDragging) {
            // The pointer as the screen has it: the point of the message is from where this
            // window was when the pointer moved, which a frame moved since no longer is.
            const CPoint at = cursor();
            CXTPDockingPaneManager* manager = GetDockingPaneManager();
            auto* mini = dynamic_cast<CXTPDockingPaneMiniWnd*>(m_pParentContainer);
            // When floating, the frame is moved so the grab point stays under the pointer. With a
            // press at (500,300) and the frame at (450,290), the grab is (50,10), and a pointer at
            // (600,400) puts the frame at (550,390).
            if (mini != nullptr && mini->m_hWnd != nullptr) {
                CRect rc;
                mini->GetWindowRect(&rc);
                if (!m_bGrabKnown) {
                    m_szGrab = m_ptDrag - rc.TopLeft();
                    m_bGrabKnown = true;
                }
                rc.MoveToXY(at - m_szGrab);
                mini->SetWindowPos(nullptr, rc.left, rc.top, 0, 0,
                                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                m_ptDrag = at;
                // Holding Ctrl is passed to the dock targets along with this container and the
                // pointer.
                if (manager != nullptr)
                    manager->dockTargets().track(this, at, (wParam & MK_CONTROL) != 0);
            } else if (manager != nullptr && !manager->IsPanesLocked() &&
                       (std::abs(at.x - m_ptDrag.x) > dragThreshold() ||
                        std::abs(at.y - m_ptDrag.y) > dragThreshold())) {
                // Torn off: it floats at its size with its caption under the pointer, and the
                // drag goes on moving the new frame.
                CRect rc;
                // The container's own screen rectangle, moved by the pointer's travel and grown by
                // the float border, becomes the new frame's rectangle.
                GetWindowRect(&rc);
                rc.OffsetRect(at - m_ptDrag);
                rc.InflateRect(floatBorder(), floatBorder());
                m_ptDrag = at;
                // The grab offset is set now, so once this container's parent is a mini frame,
                // later moves take the branch above and keep the same offset.
                m_szGrab = at - rc.TopLeft();
                m_bGrabKnown = true;
                manager->FloatPane(this, rc);
                manager->dockTargets().track(this, at, (wParam & MK_CONTROL) != 0);
            }
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (m_bDragging) {
            // The flag is cleared before ReleaseCapture. The WM_CAPTURECHANGED that releasing
            // sends then finds no drag and does nothing.
            m_bDragging = false;
            if (message == WM_LBUTTONUP)
                ::ReleaseCapture();
            CXTPDockingPaneManager* manager = GetDockingPaneManager();
            auto* mini = dynamic_cast<CXTPDockingPaneMiniWnd*>(m_pParentContainer);
            // A container that never became floating has nothing to drop or place.
            if (manager == nullptr || mini == nullptr || mini->m_hWnd == nullptr)
                return 0;
            if (message == WM_LBUTTONUP) {
                const CPoint at = cursor();
                // Let go over a target: docked there (this container may be gone after).
                if (manager->dockTargets().drop(this, at, (wParam & MK_CONTROL) != 0))
                    return 0;
            } else {
                // When capture is lost, no drop happens; the targets are hidden and the frame
                // stays where it is.
                manager->dockTargets().hide();
            }
            // Let go elsewhere: the frame stays where it was let go, brought onto a screen.
            CRect rc;
            mini->GetWindowRect(&rc);
            // On a button-up the frame is placed from the pointer and the grab offset, rather than
            // from its last moved position.
            if (message == WM_LBUTTONUP && m_bGrabKnown) {
                const CPoint at = cursor();
                rc.MoveToXY(at - m_szGrab);
            }
            manager->FloatPane(this, rc);
        }
        return 0;
    case WM_SETFOCUS:
        // The focus goes on into the content.
        if (CXTPDockingPane* selected = GetSelected(); selected != nullptr &&
                                                       selected->GetChildHwnd() != nullptr &&
                                                       ::IsWindowVisible(selected->GetChildHwnd()))
            ::SetFocus(selected->GetChildHwnd());
        // Repaints so the caption shows its active colours.
        Invalidate();
        return 0;
    case WM_KILLFOCUS:
        // Repaints so the caption goes back to its inactive colours.
        Invalidate();
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

// CXTPDockingPaneMiniWnd -----------------------------------------------------------------------

CXTPDockingPaneMiniWnd::CXTPDockingPaneMiniWnd(CXTPDockingPaneLayout* pLayout, const CRect& rc)
    : CXTPDockingPaneBase(xtpPaneTypeMiniWnd, pLayout), m_rcFloat(rc) {}

CXTPDockingPaneMiniWnd::~CXTPDockingPaneMiniWnd() {
    // The window is destroyed with the object if it still exists.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

bool CXTPDockingPaneMiniWnd::IsVisibleInLayout() const {
    // The frame counts in the layout only while its top container has a visible pane.
    return m_pTop != nullptr && m_pTop->GetVisiblePaneCount() > 0;
}

CRect CXTPDockingPaneMiniWnd::GetPaneWindowRect() const {
    // A frame with no window, or a hidden one, reports an empty rectangle.
    if (m_hWnd == nullptr || !::IsWindowVisible(m_hWnd))
        return CRect();
    CRect rc;
    GetWindowRect(&rc);
    return rc;
}

void CXTPDockingPaneMiniWnd::Collapse() {
    // The flag is set before the relayout, so the recalculated layout sees the frame as collapsed.
    m_bCollapsed = true;
    if (CXTPDockingPaneManager* manager = GetDockingPaneManager())
        manager->RecalcFrameLayout();
}

void CXTPDockingPaneMiniWnd::Expand() {
    // The flag is cleared before the relayout, so the recalculated layout sees the frame as
    // expanded.
    m_bCollapsed = false;
    if (CXTPDockingPaneManager* manager = GetDockingPaneManager())
        manager->RecalcFrameLayout();
}

LRESULT CXTPDockingPaneMiniWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // WM_PAINT fills the whole client area, so erasing is skipped.
        return 1;
    case WM_PAINT: {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        const Palette p = paletteOf(GetDockingPaneManager());
        dc.FillSolidRect(&rc, p.background);
        dc.Draw3dRect(&rc, p.border, p.border);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        // The border sizes the frame: the edges near the press move.
        CPoint at(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        CRect rc;
        GetClientRect(&rc);
        constexpr int kCorner = 12;
        // The edges are bit flags: 1 left, 2 right, 4 top, 8 bottom. A press within 12 px of two
        // edges sets both. At (5,5) the value is 1|4, so the top-left corner moves.
        m_nSizingEdges = (at.x < kCorner ? 1u : 0u) | (at.x >= rc.right - kCorner ? 2u : 0u) |
                         (at.y < kCorner ? 4u : 0u) | (at.y >= rc.bottom - kCorner ? 8u : 0u);
        // A press away from every edge, or on a collapsed frame, starts no sizing.
        if (m_nSizingEdges == 0 || m_bCollapsed)
            return 0;
        ClientToScreen(&at);
        m_ptSizing = at;
        // The screen point and window rectangle at the press are kept. Each move is computed from
        // these, so steps do not add up errors.
        GetWindowRect(&m_rcSizing);
        ::SetCapture(m_hWnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_nSizingEdges != 0) {
            CPoint at(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
            ClientToScreen(&at);
            const CSize d = at - m_ptSizing;
            CRect rc = m_rcSizing;
            constexpr int kLeastW = 120, kLeastH = 80;
            // Each moving edge stops where the frame would be narrower than 120 px or shorter than
            // 80 px. A 300 px wide frame dragged 250 px in from the left gets its left edge at
            // right - 120.
            if (m_nSizingEdges & 1u)
                rc.left = std::min(rc.left + d.cx, rc.right - kLeastW);
            if (m_nSizingEdges & 2u)
                rc.right = std::max(rc.right + d.cx, rc.left + kLeastW);
            if (m_nSizingEdges & 4u)
                rc.top = std::min(rc.top + d.cy, rc.bottom - kLeastH);
            if (m_nSizingEdges & 8u)
                rc.bottom = std::max(rc.bottom + d.cy, rc.top + kLeastH);
            SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (m_nSizingEdges != 0) {
            // Cleared before ReleaseCapture, so the WM_CAPTURECHANGED that follows does nothing.
            m_nSizingEdges = 0;
            if (message == WM_LBUTTONUP)
                ::ReleaseCapture();
        }
        return 0;
    case WM_WINDOWPOSCHANGED: {
        // Default handling runs first; the new rectangle is read after it.
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        // A person moved or sized the frame: that is its floating place from now on.
        if (!m_bPlacing && !m_bCollapsed && IsWindowVisible()) {
            GetWindowRect(&m_rcFloat);
            if (CXTPDockingPaneManager* manager = GetDockingPaneManager())
                manager->RecalcFrameLayout();
        }
        return result;
    }
    case WM_CLOSE:
        // Closing the frame closes its panes (each may refuse); the frame hides with the last.
        if (CXTPDockingPaneManager* manager = GetDockingPaneManager();
            manager != nullptr && m_pTop != nullptr) {
            // The pane list is copied first, because ClosePane may change the container's own list
            // during the loop.
            for (CXTPDockingPane* pane : std::vector<CXTPDockingPane*>(m_pTop->GetPanes()))
                manager->ClosePane(pane);
        }
        // Returning 0 skips default handling, so the frame window itself is not destroyed here.
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

// CXTPDockingPaneAutoHidePanel -----------------------------------------------------------------

CXTPDockingPaneAutoHidePanel::CXTPDockingPaneAutoHidePanel(CXTPDockingPaneManager* pManager,
                                                           XTPDockingPaneDirection side)
    : CXTPDockingPaneBase(xtpPaneTypeAutoHidePanel, pManager->GetLayout()), m_pPanelManager(pManager),
      m_side(side) {}

int CXTPDockingPaneAutoHidePanel::Thickness() {
    // The same thickness is used for every side.
    return autoHideThickness();
}

bool CXTPDockingPaneAutoHidePanel::IsVisibleInLayout() const {
    // The strip is shown only while some auto-hidden tabbed container on this side has a visible
    // pane.
    for (CXTPDockingPaneBase* node : m_pPanelManager->GetLayout()->GetNodes()) {
        auto* tabbed = dynamic_cast<CXTPDockingPaneTabbedContainer*>(node);
        if (tabbed != nullptr && tabbed->IsAutoHidden() && tabbed->GetAutoHideSide() == m_side &&
            tabbed->GetVisiblePaneCount() > 0)
            return true;
    }
    return false;
}

std::vector<std::pair<CRect, CXTPDockingPane*>> CXTPDockingPaneAutoHidePanel::GetTabs() const {
    std::vector<std::pair<CRect, CXTPDockingPane*>> tabs;
    if (m_hWnd == nullptr)
        return tabs;
    const bool vertical = m_side == xtpPaneDockLeft || m_side == xtpPaneDockRight;
    CRect client;
    GetClientRect(&client);
    // Tabs run along the strip in node order, starting 4 px in. Each tab is as long as its full
    // tab width and is followed by a 4 px gap. A container that has panes adds 8 px after its last
    // gap.
    int at = 4;
    for (CXTPDockingPaneBase* node : m_pPanelManager->GetLayout()->GetNodes()) {
        auto* tabbed = dynamic_cast<CXTPDockingPaneTabbedContainer*>(node);
        if (tabbed == nullptr || !tabbed->IsAutoHidden() || tabbed->GetAutoHideSide() != m_side)
            continue;
        for (CXTPDockingPane* pane : tabbed->GetPanes()) {
            if (pane->IsClosed())
                continue;
            // Down the side strips the caption is turned to run along the side.
            const int length = tabWidth(m_hWnd, m_pPanelManager, pane);
            // Along a side strip the length runs downward and the tab spans the strip's width less
            // 2 px each side. Along a top or bottom strip the length runs across.
            CRect tab = vertical ? CRect(2, at, client.right - 2, at + length)
                                 : CRect(at, 2, at + length, client.bottom - 2);
            tabs.emplace_back(tab, pane);
            // With two panes of 100 and 80 px in one container, the tabs cover 4–104 and 108–188,
            // and the next container starts at 196.
            at += length + 4;
        }
        at += 8; // a gap between containers
    }
    return tabs;
}

LRESULT CXTPDockingPaneAutoHidePanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    CXTPDockingPaneManager* manager = m_pPanelManager;
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        CPaintDC dc(this);
        const Palette p = paletteOf(manager);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, p.background);
        const bool vertical = m_side == xtpPaneDockLeft || m_side == xtpPaneDockRight;
        for (const auto& [tab, pane] : GetTabs()) {
            // A tab is highlighted while its pane is the one slid out, or while the pointer is
            // over it.
            const bool on = pane == manager->GetActiveAutoHidePane() || pane == m_pHover;
            dc.FillSolidRect(&tab, on ? p.selectedTab : p.tab);
            dc.Draw3dRect(&tab, p.border, p.border);
            const COLORREF ink = on ? p.selectedTabText : p.tabText;
            if (!vertical) {
                drawTab(m_hWnd, dc, manager, pane, tab, ink);
                continue;
            }
            drawTurnedTab(dc, manager, pane, tab, ink);
        }
        return 0;
    }
    case WM_LBUTTONDOWN: {
        const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        for (const auto& [tab, pane] : GetTabs()) {
            if (!tab.PtInRect(point))
                continue;
            // Clicking the pane that is already slid out hides it. Clicking any other pane calls
            // ShowPane with TRUE, where hovering passes FALSE.
            if (manager->GetActiveAutoHidePane() == pane)
                manager->HideAutoHideWindow();
            else
                manager->ShowPane(pane, TRUE);
            Invalidate();
            return 0;
        }
        return 0;
    }
    case WM_MOUSEMOVE: {
        const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        CXTPDockingPane* over = nullptr;
        // The pointer's tab is the last one containing it; tabs do not overlap, so at most one
        // does.
        for (const auto& [tab, pane] : GetTabs()) {
            if (tab.PtInRect(point))
                over = pane;
        }
        // Only a change of hovered tab repaints and restarts the hover timer. Setting the same
        // timer id again restarts its delay.
        if (over != m_pHover) {
            m_pHover = over;
            Invalidate();
            if (over != nullptr)
                SetTimer(kHoverTimer, kHoverDelay);
        }
        return 0;
    }
    case WM_TIMER:
        if (wParam == kHoverTimer) {
            // The hover timer fires once: it is killed, and it is started again only on the next
            // change of hovered tab.
            KillTimer(kHoverTimer);
            CPoint point = cursor();
            ScreenToClient(&point);
            for (const auto& [tab, pane] : GetTabs()) {
                // The pointer is checked again when the timer fires. The pane slides out only if
                // the pointer is still over the same tab and the pane is not already out.
                if (tab.PtInRect(point) && pane == m_pHover && manager->GetActiveAutoHidePane() != pane)
                    manager->ShowPane(pane, FALSE);
            }
            return 0;
        }
        if (wParam == kDismissTimer) {
            CXTPDockingPane* slid = manager->GetActiveAutoHidePane();
            CXTPDockingPaneTabbedContainer* container =
                slid != nullptr ? slid->GetTabbedContainer() : nullptr;
            // With no pane slid out, or no window for its container, the dismiss check has nothing
            // to watch and stops itself.
            if (container == nullptr || container->m_hWnd == nullptr) {
                KillTimer(kDismissTimer);
                return 0;
            }
            const CPoint at = cursor();
            CRect fly, strip;
            container->GetWindowRect(&fly);
            GetWindowRect(&strip);
            HWND focus = ::GetFocus();
            const bool focused =
                focus != nullptr && (focus == container->m_hWnd || ::IsChild(container->m_hWnd, focus));
            // The pane is hidden only when the pointer is over neither the slid-out window nor the
            // strip and the focus is outside the slid-out window. Otherwise the timer keeps
            // checking.
            if (!fly.PtInRect(at) && !strip.PtInRect(at) && !focused) {
                KillTimer(kDismissTimer);
                m_pHover = nullptr;
                manager->HideAutoHideWindow();
                Invalidate();
            }
            return 0;
        }
        // Timers other than the hover and dismiss timers go to default handling.
        return CWnd::WindowProc(message, wParam, lParam);
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
