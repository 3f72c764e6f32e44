/*
 * Shows a full-window page over the frame's client area, below the ribbon's caption row, when the
 * ribbon's File button opens it. A menu column on the left holds command rows and tab rows. Each
 * tab owns a pane window that is re-parented into the view and placed in the area to the right.
 * Popup creates the window on first use, picks a tab, sizes itself, runs OnRecalcLayout (which
 * fills m_rcMenu, m_rcBack, each row's rectangle and m_rcPane) and then ShowActivePane. OnCancel
 * reverses all of this, removing WS_CLIPCHILDREN from the frame only if Popup added it. WindowProc
 * tracks the hot row and sends each release to the back button, a tab switch or a command.
 */
#include "xtp/RibbonBackstageView.h"

#include "xtp/CommandBars.h"
#include "xtp/RibbonBackstagePage.h"
#include "xtp/RibbonBar.h"

#include <algorithm>

namespace {

// The section in which DrawCommandBar looks up colour overrides with XTPIniColor; each lookup
// falls back to a theme colour when no value is set.
constexpr LPCWSTR kSection = L"CommandBars.Ribbon.Backstage";

// Height of one menu row: 38 pixels at 96 DPI, scaled. OnRecalcLayout uses it both to size a row
// and to move down to the next one.
int itemHeight() {
    return CXTPDpi::ScaleY(38);
}

} // namespace

IMPLEMENT_DYNCREATE(CXTPRibbonBackstageCommand, CXTPControlButton)
IMPLEMENT_DYNCREATE(CXTPRibbonBackstageTab, CXTPControl)
IMPLEMENT_DYNCREATE(CXTPRibbonBackstageView, CXTPCommandBar)

void CXTPRibbonBackstageTab::SetControlPane(CWnd* pPane) {
    m_pPane = pPane;
    // The raw handle is kept beside the pointer so the destructor can test the window with
    // IsWindow without going through a CWnd that may already be destroyed. A pane with no window
    // yet stores null until ShowActivePane refreshes it.
    m_hWndPane = pPane ? pPane->m_hWnd : nullptr;
}

void CXTPRibbonBackstageTab::OnExecute() {
    // A tab run as a command, not clicked, switches the page the same way a click does, but only
    // when its parent bar is a backstage view.
    if (auto* view = dynamic_cast<CXTPRibbonBackstageView*>(GetParent()))
        view->SetActiveTab(this);
}

CXTPRibbonBackstageView::CXTPRibbonBackstageView() {
    // Declared a popup bar, so the command bar code treats the view as a popup and not as a docked
    // bar.
    m_barType = xtpBarTypePopup;
    m_barPosition = xtpBarPopup;
}

CXTPRibbonBackstageView::~CXTPRibbonBackstageView() {
    // The pages are their owners' windows: they leave with their owners, not with the view.
    // A page may be gone already, so only its handle is trusted here.
    for (CXTPControl* c : *m_pControls) {
        auto* tab = dynamic_cast<CXTPRibbonBackstageTab*>(c);
        // A child window is destroyed with its parent, so a pane that is still a child of the view
        // is hidden and handed to the view's own parent first. A view that never got a window has
        // no m_hWnd, and nothing is moved.
        if (tab && m_hWnd && ::IsWindow(tab->m_hWndPane) && ::GetParent(tab->m_hWndPane) == m_hWnd) {
            ::ShowWindow(tab->m_hWndPane, SW_HIDE);
            ::SetParent(tab->m_hWndPane, ::GetParent(m_hWnd));
        }
    }
}

CXTPRibbonBackstageView* CXTPRibbonBackstageView::CreateBackstageView(CXTPCommandBars* pCommandBars) {
    // No window is made here: EnsureWindow creates it on the first Popup, once a site window
    // exists.
    auto* view = new CXTPRibbonBackstageView;
    view->SetCommandBars(pCommandBars);
    return view;
}

CXTPRibbonBackstageCommand* CXTPRibbonBackstageView::AddCommand(UINT nID, LPCWSTR lpszCaption) {
    auto* command = new CXTPRibbonBackstageCommand;
    // The control id is nID. When lpszCaption is null, the caption is left as Add set it.
    m_pControls->Add(command, static_cast<int>(nID));
    if (lpszCaption)
        command->SetCaption(lpszCaption);
    return command;
}

CXTPRibbonBackstageTab* CXTPRibbonBackstageView::AddTab(CWnd* pPane, UINT nID, LPCWSTR lpszCaption) {
    auto* tab = new CXTPRibbonBackstageTab;
    tab->SetControlPane(pPane);
    m_pControls->Add(tab, static_cast<int>(nID));
    if (lpszCaption)
        tab->SetCaption(lpszCaption);
    else if (pPane && pPane->m_hWnd) {
        CString text;
        pPane->GetWindowText(text);
        tab->SetCaption(text);
    }
    return tab;
}

void CXTPRibbonBackstageView::SetActiveTab(CXTPRibbonBackstageTab* pTab) {
    // Null is accepted and clears the active tab. A tab that belongs to another bar, is disabled
    // or is hidden is ignored, and the current page stays.
    if (pTab && (pTab->GetParent() != this || !pTab->GetEnabled() || !pTab->IsVisible()))
        return;
    CXTPRibbonBackstageTab* old = m_pActiveTab;
    if (old == pTab)
        return;
    if (old && old->GetControlPane() && old->GetControlPane()->m_hWnd) {
        // OnKillActive is called only while the view is open, to match ShowActivePane, which calls
        // OnSetActive only then. The old pane is hidden either way.
        if (auto* page = dynamic_cast<CPropertyPage*>(old->GetControlPane()); page && IsOpen())
            page->OnKillActive();
        old->GetControlPane()->ShowWindow(SW_HIDE);
    }
    m_pActiveTab = pTab;
    // When the view is closed this does nothing, and the new page is shown at the next Popup. The
    // invalidate moves the row highlight.
    ShowActivePane();
    if (m_hWnd)
        Invalidate(FALSE);
}

void CXTPRibbonBackstageView::ShowActivePane() {
    // A closed view, a missing tab or a pane with no window places nothing. The tab stays recorded
    // as active.
    if (!m_hWnd || !IsOpen() || !m_pActiveTab)
        return;
    CWnd* pane = m_pActiveTab->GetControlPane();
    if (!pane || !pane->m_hWnd)
        return;
    // Refreshed here because a pane added before its window existed stored a null handle in
    // AddTab.
    m_pActiveTab->m_hWndPane = pane->m_hWnd;
    // A page becomes active once when it comes into view, not at every layout that moves it.
    const bool arriving = ::GetParent(pane->m_hWnd) != m_hWnd || !::IsWindowVisible(pane->m_hWnd);
    if (::GetParent(pane->m_hWnd) != m_hWnd)
        ::SetParent(pane->m_hWnd, m_hWnd);
    if (auto* page = dynamic_cast<CPropertyPage*>(pane); page && arriving)
        page->OnSetActive();
    ::SetWindowPos(pane->m_hWnd, HWND_TOP, m_rcPane.left, m_rcPane.top, m_rcPane.Width(), m_rcPane.Height(),
                   SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

// Creates the view as a zero-size child of the site window; Popup then sizes it. Without a site
// window, returns FALSE.
BOOL CXTPRibbonBackstageView::EnsureWindow() {
    if (m_hWnd)
        return TRUE;
    CWnd* site = GetSite();
    if (!site || !site->m_hWnd)
        return FALSE;
    // The class is registered once, on the first call. CS_DBLCLKS lets the view receive double
    // clicks.
    static LPCWSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW));
    return CreateEx(0, cls, L"Backstage", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                    site->m_hWnd, nullptr);
}

// Remembers the File button, so OnCancel can redraw it and Popup can find the ribbon and the
// command bars.
BOOL CXTPRibbonBackstageView::Popup(CXTPControlPopup* pSystemButton) {
    m_pSystemButton = pSystemButton;
    if (!m_pCommandBars && pSystemButton)
        SetCommandBars(pSystemButton->GetCommandBars());
    if (!EnsureWindow())
        return FALSE;
    CWnd* site = GetSite();
    CRect rc;
    site->GetClientRect(&rc);
    // Below the ribbon's caption row, which stays as it is.
    if (auto* ribbon = pSystemButton ? dynamic_cast<CXTPRibbonBar*>(pSystemButton->GetParent()) : nullptr;
        ribbon && ribbon->m_hWnd) {
        CRect bar;
        ribbon->GetWindowRect(&bar);
        site->ScreenToClient(&bar);
        // For example, with the ribbon's window at client y 0 and a caption row 30 pixels high,
        // the view starts at y 30 and covers the rest of the client area.
        rc.top = bar.top + ribbon->GetCaptionRect().Height();
    }
    // A tab chosen on an earlier opening is kept. Otherwise the first visible, enabled tab is
    // chosen. With none, the pane area stays empty.
    if (!m_pActiveTab) {
        for (CXTPControl* c : *m_pControls) {
            auto* tab = dynamic_cast<CXTPRibbonBackstageTab*>(c);
            if (tab && tab->IsVisible() && tab->GetEnabled()) {
                m_pActiveTab = tab;
                break;
            }
        }
    }
    // The window is shown before the layout runs, so IsOpen is already true when OnRecalcLayout
    // calls ShowActivePane.
    m_bVisible = TRUE;
    ::SetWindowPos(m_hWnd, HWND_TOP, rc.left, rc.top, rc.Width(), rc.Height(), SWP_SHOWWINDOW);
    // Computes m_rcPane from the new client size; the pane is then placed in that rectangle.
    OnRecalcLayout();
    ShowActivePane();
    SetTrackingMode(TRUE, FALSE, FALSE);
    // While the view covers the frame, the frame's own painting must leave it alone.
    const LONG_PTR style = ::GetWindowLongPtrW(site->m_hWnd, GWL_STYLE);
    // Records whether Popup added the style, so OnCancel removes only what was added and keeps a
    // style the frame had already.
    m_bSiteClipped = (style & WS_CLIPCHILDREN) == 0;
    if (m_bSiteClipped)
        ::SetWindowLongPtrW(site->m_hWnd, GWL_STYLE, style | WS_CLIPCHILDREN);
    Invalidate(FALSE);
    return TRUE;
}

BOOL CXTPRibbonBackstageView::IsOpen() const {
    return m_hWnd && ::IsWindowVisible(m_hWnd);
}

// Does nothing when the view is already closed, so repeated closes, such as Escape followed by the
// File button, are harmless.
void CXTPRibbonBackstageView::OnCancel() {
    if (!IsOpen())
        return;
    // The active tab is kept, so the next Popup shows the same page again.
    if (m_pActiveTab && m_pActiveTab->GetControlPane() && m_pActiveTab->GetControlPane()->m_hWnd) {
        if (auto* page = dynamic_cast<CPropertyPage*>(m_pActiveTab->GetControlPane()))
            page->OnKillActive();
        m_pActiveTab->GetControlPane()->ShowWindow(SW_HIDE);
    }
    SetTrackingMode(FALSE);
    m_bVisible = FALSE;
    ShowWindow(SW_HIDE);
    if (CWnd* site = GetSite(); site && site->m_hWnd && m_bSiteClipped)
        ::SetWindowLongPtrW(site->m_hWnd, GWL_STYLE,
                            ::GetWindowLongPtrW(site->m_hWnd, GWL_STYLE) & ~WS_CLIPCHILDREN);
    m_bSiteClipped = FALSE;
    // Redraws the File button's parent so the button loses its pressed look.
    if (m_pSystemButton)
        m_pSystemButton->RedrawParent();
    // RDW_ALLCHILDREN repaints the frame's child windows as well, which the view covered while
    // open.
    if (CWnd* site = GetSite(); site && site->m_hWnd)
        site->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// Stores the value and repaints the view if its window exists.
void CXTPRibbonBackstageView::SetTheme(int nTheme) {
    m_nTheme = nTheme;
    if (m_hWnd)
        Invalidate(FALSE);
}

void CXTPRibbonBackstageView::OnRecalcLayout() {
    if (!m_hWnd)
        return;
    CRect rc;
    GetClientRect(&rc);
    // Menu column 150 pixels wide at 96 DPI, and a back-button area 48 pixels high at its top.
    m_rcMenu = CRect(rc.left, rc.top, rc.left + CXTPDpi::ScaleX(150), rc.bottom);
    m_rcBack = CRect(m_rcMenu.left, m_rcMenu.top, m_rcMenu.right, m_rcMenu.top + CXTPDpi::ScaleY(48));
    // Worked example at 96 DPI: rows start at 48 + 6 = 54. The first row takes 54..92, and a
    // following row marked BeginGroup starts 10 lower, at 102.
    int y = m_rcBack.bottom + CXTPDpi::ScaleY(6);
    for (CXTPControl* c : *m_pControls) {
        // A hidden control gets an empty rectangle, which drawing and hit testing both skip.
        if (!c->IsVisible()) {
            c->SetRect(CRect());
            continue;
        }
        if (c->GetBeginGroup())
            y += CXTPDpi::ScaleY(10);
        c->SetRect(CRect(m_rcMenu.left, y, m_rcMenu.right, y + itemHeight()));
        y += itemHeight();
    }
    m_rcPane = CRect(m_rcMenu.right, rc.top, rc.right, rc.bottom);
    // The pane area is everything right of the menu column. ShowActivePane then moves the open
    // page into it.
    m_bLayoutPending = FALSE;
    ShowActivePane();
}

// The update rectangle is ignored: the whole client area is painted each time.
void CXTPRibbonBackstageView::DrawCommandBar(CDC* pDC, CRect) {
    CRect rc;
    GetClientRect(&rc);
    const XTP_THEME_COLORS& colors = CXTPPaintManager::Current()->GetColors();
    const COLORREF menuFace = XTPIniColor(kSection, L"MenuBackground", colors.clrAccent);
    const COLORREF menuText = XTPIniColor(kSection, L"MenuText", colors.clrCaptionText);
    pDC->FillSolidRect(&rc, XTPIniColor(kSection, L"PageBackground", colors.clrWindow));
    pDC->FillSolidRect(&m_rcMenu, menuFace);
    // The back button: a circle with an arrow pointing left.
    const CPoint c = m_rcBack.CenterPoint();
    const int r = CXTPDpi::ScaleX(12);
    CPen pen(PS_SOLID, 2, menuText);
    CPen* oldPen = pDC->SelectObject(&pen);
    // NULL_BRUSH leaves the circle unfilled, so only its outline is drawn.
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    // The +1 is needed because GDI's Ellipse excludes the right and bottom edges of its rectangle.
    pDC->Ellipse(c.x - r, c.y - r, c.x + r + 1, c.y + r + 1);
    pDC->MoveTo(c.x - 6, c.y);
    pDC->LineTo(c.x + 7, c.y);
    pDC->MoveTo(c.x - 6, c.y);
    pDC->LineTo(c.x - 1, c.y - 5);
    pDC->MoveTo(c.x - 6, c.y);
    pDC->LineTo(c.x - 1, c.y + 5);
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
    CFont* oldFont = pDC->SelectObject(CXTPPaintManager::Current()->GetRegularFont());
    pDC->SetBkMode(TRANSPARENT);
    // One row is marked at a time: the one under the pointer, else the page shown.
    CXTPControl* hot = GetControl(m_nHot);
    if (hot != nullptr && hot->GetRect().IsRectEmpty())
        hot = nullptr;
    const CXTPControl* marked = hot != nullptr ? hot : m_pActiveTab;
    for (int i = 0; i < GetControlCount(); ++i) {
        CXTPControl* control = GetControl(i);
        CRect item = control->GetRect();
        if (item.IsRectEmpty())
            continue;
        // The active tab and a merely hovered row are blended with white by different amounts, so
        // they look different.
        if (control == marked)
            pDC->FillSolidRect(&item, CXTPDrawHelpers::BlendColors(menuFace, RGB(255, 255, 255),
                                                                   control == m_pActiveTab ? 0.75 : 0.88));
        // A disabled row's text is drawn halfway between the text colour and the menu colour.
        pDC->SetTextColor(control->GetEnabled() ? menuText
                                                : CXTPDrawHelpers::BlendColors(menuText, menuFace, 0.5));
        // Text starts 24 pixels right of the column's edge.
        item.left += CXTPDpi::ScaleX(24);
        CXTPDrawHelpers::DrawTextWithMnemonic(pDC, control->GetCaption(), item,
                                              DT_SINGLELINE | DT_VCENTER | DT_LEFT, FALSE);
    }
    pDC->SelectObject(oldFont);
}

// Escape closes the view; other keys go to the base class.
BOOL CXTPRibbonBackstageView::OnHookKeyDown(UINT nChar, LPARAM lParam) {
    if (nChar == VK_ESCAPE) {
        OnCancel();
        return TRUE;
    }
    return CXTPCommandBar::OnHookKeyDown(nChar, lParam);
}

LRESULT CXTPRibbonBackstageView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
    case WM_MOUSEMOVE: {
        const int hit = HitTest(point);
        if (hit != m_nHot) {
            m_nHot = hit;
            Invalidate(FALSE);
        }
        // Re-armed on each move, so WM_MOUSELEAVE arrives and clears the hot row.
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&track);
        return 0;
    }
    case WM_MOUSELEAVE:
        if (m_nHot != -1) {
            m_nHot = -1;
            Invalidate(FALSE);
        }
        return 0;
    // The press is swallowed, so the base command bar does not act on it. Every action happens on
    // release.
    case WM_LBUTTONDOWN:
        return 0;
    case WM_LBUTTONUP: {
        // The back area lies above the first row, so testing it first cannot hide a row.
        if (m_rcBack.PtInRect(point)) {
            OnCancel();
            return 0;
        }
        // Releasing over no row, or over a disabled one, does nothing.
        CXTPControl* control = GetControl(HitTest(point));
        if (!control || !control->GetEnabled())
            return 0;
        if (auto* tab = dynamic_cast<CXTPRibbonBackstageTab*>(control)) {
            SetActiveTab(tab);
            return 0;
        }
        // A command closes the view and then runs.
        OnCancel();
        control->OnExecute();
        return 0;
    }
    case WM_SIZE: {
        // The base class handles the size first; the layout then reads the new client rectangle
        // and moves the open page with it.
        const LRESULT result = CXTPCommandBar::WindowProc(message, wParam, lParam);
        OnRecalcLayout();
        return result;
    }
    default:
        return CXTPCommandBar::WindowProc(message, wParam, lParam);
    }
}
