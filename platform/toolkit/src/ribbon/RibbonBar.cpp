/*
 * Implements the ribbon: a command bar docked at the top and laid out in rows. From the top, the
 * rows are an optional caption row (when the ribbon draws the frame's caption, or when the quick
 * access controls sit above the tabs), the tab row with the File button, the selected tab's groups
 * unless minimised, and an optional quick access row below. OnRecalcLayout fills the row and item
 * rectangles, handing group placement to CXTPRibbonGroupsLayout. DrawCommandBar paints from those
 * rectangles, and HitTestRibbon resolves a point against them for the mouse handlers. Tab changes
 * pass through SetCurSel, which lets OnTabChanging and the site veto them. A minimised ribbon
 * shows a clicked tab in a CXTPRibbonTabPopupToolBar of copied groups, and a collapsed group opens
 * a popup of clones.
 */
#include "xtp/RibbonBar.h"

#include "RibbonGroupsLayout.h"
#include "xtp/ControlEdit.h"
#include "xtp/RibbonBackstageView.h"
#include "xtp/ToolTipContext.h"

#include <algorithm>

namespace {

// The paint manager is fetched again at each call rather than stored in the ribbon.
CXTPRibbonPaintManager* paint() {
    return CXTPRibbonPaintManager::Current();
}

// Height of a caption row that holds only the quick access controls, and of the quick access row
// below the ribbon: 26 pixels at 96 DPI.
int quickAccessRowHeight() {
    return CXTPDpi::ScaleY(26);
}

// Width of each frame caption button: 46 pixels at 96 DPI.
int captionButtonWidth() {
    return CXTPDpi::ScaleX(46);
}

} // namespace

// What lies under a point of the ribbon.
struct CXTPRibbonBar::Hit {
    CXTPControl* control = nullptr; // a group's, the quick access bar's or the File button
    CXTPRibbonTab* tab = nullptr;
    CXTPRibbonGroup* launcher = nullptr; // a group's launcher, or a collapsed group
    // TRUE when the launcher is a reduced group, whose press opens a popup of its controls instead
    // of running the launcher.
    BOOL collapsed = FALSE;
    // The SC_ command of the frame caption button under the point, 0 for none.
    UINT captionButton = 0;
    // TRUE only when the point is in the caption row and on no caption button, quick access
    // control, File button or free control.
    BOOL caption = FALSE;
};

// ---- the tab strip control --------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CXTPRibbonControlTab, CXTPControlPopup)

CXTPRibbonControlTab::CXTPRibbonControlTab() : m_pPaintManager(std::make_unique<CXTPTabPaintManager>()) {
    m_controlType = xtpControlPopup;
    m_dwFlags |= xtpFlagNoMovable | xtpFlagManualUpdate;
}

CXTPRibbonControlTab::~CXTPRibbonControlTab() = default;

CXTPRibbonBar* CXTPRibbonControlTab::GetRibbonBar() const {
    return dynamic_cast<CXTPRibbonBar*>(GetParent());
}

CXTPTabPaintManager* CXTPRibbonControlTab::GetPaintManager() const {
    return m_pPaintManager.get();
}

// A null item, or a strip with no ribbon parent, goes straight to the base class with no veto.
void CXTPRibbonControlTab::SetSelectedItem(CXTPTabManagerItem* pItem) {
    // Selection from the tab manager's side goes through the ribbon, which asks first.
    if (CXTPRibbonBar* ribbon = GetRibbonBar(); ribbon && pItem)
        ribbon->SetCurSel(pItem->GetIndex());
    else
        CXTPTabManager::SetSelectedItem(pItem);
}

void CXTPRibbonControlTab::RedrawControl() {
    // While SetCurSel itself switches the tab, the delayed layout is skipped because SetCurSel
    // lays the ribbon out right afterwards.
    if (CXTPRibbonBar* ribbon = GetRibbonBar(); ribbon && !ribbon->m_bSelectingTab)
        ribbon->DelayLayout();
}

void CXTPRibbonControlTab::Copy(CXTPControl* pControl, BOOL bRecursive) {
    CXTPControlPopup::Copy(pControl, bRecursive);
}

// ---- the File button --------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CXTPRibbonControlSystemButton, CXTPControlPopup)

CXTPRibbonControlSystemButton::CXTPRibbonControlSystemButton() {
    m_controlType = xtpControlPopup;
    // The & marks the mnemonic. LayoutTabs strips it before measuring the button's width.
    m_strCaption = L"&File";
    m_dwFlags |= xtpFlagNoMovable | xtpFlagManualUpdate;
}

// When the button's bar is a backstage view, opening goes to Popup, which returns FALSE if there
// is no site window, and closing goes to OnCancel. Any other bar opens as an ordinary popup.
BOOL CXTPRibbonControlSystemButton::OnSetPopup(BOOL bPopup) {
    if (auto* view = dynamic_cast<CXTPRibbonBackstageView*>(GetCommandBar())) {
        if (bPopup)
            return view->Popup(this);
        view->OnCancel();
        return TRUE;
    }
    return CXTPControlPopup::OnSetPopup(bPopup);
}

void CXTPRibbonControlSystemButton::OnClick(BOOL, CPoint) {
    auto* view = dynamic_cast<CXTPRibbonBackstageView*>(GetCommandBar());
    // Toggles: a click on an open backstage view closes it, and a click on a closed one opens it.
    OnSetPopup(view ? !view->IsOpen() : !GetPopuped());
}

IMPLEMENT_DYNCREATE(CXTPRibbonQuickAccessControls, CXTPControls)

// ---- the frame's caption buttons --------------------------------------------------------------

IMPLEMENT_DYNCREATE(CXTPRibbonControlCaptionButton, CXTPControlButton)

CXTPRibbonControlCaptionButton::CXTPRibbonControlCaptionButton() {
    // The frame acts on them, not the command routing: the idle update leaves them alone.
    m_dwFlags |= xtpFlagNoMovable | xtpFlagManualUpdate;
}

void CXTPRibbonControlCaptionButton::OnExecute() {
    CWnd* site = m_pParent != nullptr ? m_pParent->GetSite() : nullptr;
    // The constructor gives each caption button its SC_ command as its id. Posting it runs the
    // frame's action after the current mouse message is handled.
    if (site != nullptr && site->m_hWnd != nullptr)
        site->PostMessage(WM_SYSCOMMAND, static_cast<WPARAM>(m_nId), 0);
}

// ---- the ribbon -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CXTPRibbonBar, CXTPMenuBar)

CXTPRibbonBar::CXTPRibbonBar() {
    m_barType = xtpBarTypeRibbon;
    m_dwFlags |= xtpFlagStretched;
    m_bShowGripper = FALSE;
    m_dwDockingFlags = xtpFlagAlignTop;
    m_pSystemButton = new CXTPRibbonControlSystemButton;
    // The File button and the tab strip sit in m_pControls beside any controls added later.
    // IsFreeControl tells them apart by pointer.
    m_pControls->Add(m_pSystemButton, XTP_ID_RIBBONCONTROLSYSTEMBUTTON);
    m_pControlTab = new CXTPRibbonControlTab;
    m_pControls->Add(m_pControlTab, XTP_ID_RIBBONCONTROLTAB);
    // The quick access controls are a separate collection parented to the ribbon. The destructor
    // empties and releases it.
    m_pQuickAccessControls = new CXTPRibbonQuickAccessControls;
    m_pQuickAccessControls->SetParent(this);
    // Right to left, in the order the caption row shows them; those the frame does not ask for
    // stay hidden.
    for (UINT command :
         {UINT(SC_CLOSE), UINT(SC_MAXIMIZE), UINT(SC_RESTORE), UINT(SC_MINIMIZE), UINT(SC_CONTEXTHELP)}) {
        // Added in the order close, maximise, restore, minimise, help. LayoutCaptionButtons places
        // each one left of the last, so close is rightmost.
        CXTPControl* button = m_pControls->Add(new CXTPRibbonControlCaptionButton, static_cast<int>(command));
        button->SetVisible(FALSE);
    }
}

CXTPRibbonBar::~CXTPRibbonBar() {
    HideKeyTips();
    // The ribbon holds one reference to each popup it opened: it closes the popup and then drops
    // that reference.
    if (m_pTabPopup) {
        m_pTabPopup->Close();
        m_pTabPopup->InternalRelease();
    }
    if (m_pGroupPopup) {
        m_pGroupPopup->Close();
        m_pGroupPopup->InternalRelease();
    }
    // Tabs are deleted here, while the ribbon still exists.
    m_pControlTab->DeleteAllItems();
    m_pQuickAccessControls->RemoveAll();
    m_pQuickAccessControls->InternalRelease();
}

// ---- tabs -------------------------------------------------------------------------------------

CXTPRibbonTab* CXTPRibbonBar::AddTab(LPCWSTR lpszCaption, int nId) {
    return InsertTab(GetTabCount(), lpszCaption, nId);
}

CXTPRibbonTab* CXTPRibbonBar::InsertTab(int nIndex, LPCWSTR lpszCaption, int nId) {
    // Held by unique_ptr until AttachItem takes ownership, so the tab is freed if anything before
    // that throws.
    std::unique_ptr<CXTPRibbonTab> tab(CreateRibbonTab());
    tab->m_pRibbonBar = this;
    tab->m_nId = nId;
    tab->SetCaption(lpszCaption);
    // AttachItem puts the tab at nIndex; a tab added later goes after the tabs already there.
    auto* made = static_cast<CXTPRibbonTab*>(m_pControlTab->AttachItem(nIndex, std::move(tab)));
    // The first tab is selected as it comes, without asking anyone.
    if (!m_pControlTab->GetSelectedItem())
        m_pControlTab->CXTPTabManager::SetSelectedItem(made);
    DelayLayout();
    return made;
}

void CXTPRibbonBar::RemoveTab(int nIndex) {
    // Clears hot and pressed pointers, which may point into the removed tab's groups, before the
    // tab is deleted.
    OnControlsChanged();
    // The hot tab may be the one being removed.
    m_pHotTab = nullptr;
    m_pControlTab->DeleteItem(nIndex);
    DelayLayout();
}

void CXTPRibbonBar::RemoveAllTabs() {
    HideKeyTips();
    m_pHotTab = nullptr;
    m_pHotControl = m_pPressedControl = nullptr;
    m_pHotLauncher = m_pPressedLauncher = nullptr;
    m_pControlTab->DeleteAllItems();
    DelayLayout();
}

int CXTPRibbonBar::GetTabCount() const {
    return m_pControlTab->GetItemCount();
}

CXTPRibbonTab* CXTPRibbonBar::GetTab(int nIndex) const {
    return static_cast<CXTPRibbonTab*>(m_pControlTab->GetItem(nIndex));
}

// Id 0 never matches, so tabs added without an id cannot be found. With duplicate ids, the first
// in tab order is returned.
CXTPRibbonTab* CXTPRibbonBar::FindTab(int nId) const {
    for (int i = 0; i < GetTabCount(); ++i) {
        if (GetTab(i)->GetID() == nId && nId != 0)
            return GetTab(i);
    }
    return nullptr;
}

CXTPRibbonTab* CXTPRibbonBar::GetSelectedTab() const {
    return static_cast<CXTPRibbonTab*>(m_pControlTab->GetSelectedItem());
}

int CXTPRibbonBar::GetCurSel() const {
    return m_pControlTab->GetCurSel();
}

// Returning TRUE vetoes the change. The default allows every change.
BOOL CXTPRibbonBar::OnTabChanging(CXTPRibbonTab*) {
    return FALSE;
}

// Called after the selection and layout have changed, and before the site's TCN_XTP_SELCHANGE
// notification.
void CXTPRibbonBar::OnTabChanged(CXTPRibbonTab*) {}

BOOL CXTPRibbonBar::SetCurSel(int nIndex) {
    CXTPRibbonTab* tab = GetTab(nIndex);
    // A missing or hidden tab is refused with FALSE. An index out of range comes back from GetTab
    // as no tab.
    if (!tab || !tab->IsVisible())
        return FALSE;
    // Reselecting the current tab succeeds without asking or notifying anyone.
    if (tab == GetSelectedTab())
        return TRUE;
    if (OnTabChanging(tab))
        return FALSE;
    CWnd* site = GetSite();
    // The site receives the ribbon's handle, the tab strip id and the tab. A nonzero reply vetoes
    // the change.
    NMXTPTABCHANGE nm{{m_hWnd, static_cast<UINT_PTR>(XTP_ID_RIBBONCONTROLTAB), TCN_XTP_SELCHANGING}, tab};
    if (site && site->m_hWnd &&
        site->SendMessage(WM_NOTIFY, XTP_ID_RIBBONCONTROLTAB, reinterpret_cast<LPARAM>(&nm)) != 0)
        return FALSE;
    // Tabs may have been inserted or removed while the site handled the notification, so the tab
    // now at nIndex is compared by pointer.
    if (!GetTab(nIndex) || GetTab(nIndex) != tab)
        return FALSE; // the ribbon changed while it was asked
    // The flag makes CXTPRibbonControlTab::RedrawControl skip its delayed layout during this one
    // call.
    m_bSelectingTab = true;
    m_pControlTab->CXTPTabManager::SetSelectedItem(tab);
    m_bSelectingTab = false;
    // A minimised ribbon's popup that shows another tab is closed; one that shows this tab stays.
    if (m_pTabPopup && m_pTabPopup->GetRibbonTab() != tab)
        m_pTabPopup->Close();
    // A tab chosen while scrolled out of its row (by a key tip, say) is brought into it.
    if (!m_rcTabScroll[0].IsRectEmpty() && m_hWnd) {
        // Worked example: tabs 0..5 fit, 0 is shown first, and tab 8 is chosen. The first shown
        // stays 0, and each pass moves it one on until tab 8 gets a rectangle. A tab before the
        // first shown becomes the first shown at once.
        m_nFirstTab = std::min(m_nFirstTab, nIndex);
        OnRecalcLayout();
        while (tab->GetRect().IsRectEmpty() && m_nFirstTab < nIndex) {
            ++m_nFirstTab;
            OnRecalcLayout();
        }
    }
    // The new tab's groups are laid out; the frame is involved only if the ribbon's height
    // changes.
    RecalcRibbonLayout();
    OnTabChanged(tab);
    // The same structure is sent again with the code changed. The reply is ignored.
    nm.hdr.code = TCN_XTP_SELCHANGE;
    if (site && site->m_hWnd)
        site->SendMessage(WM_NOTIFY, XTP_ID_RIBBONCONTROLTAB, reinterpret_cast<LPARAM>(&nm));
    return TRUE;
}

// ---- File button, quick access, minimise, frame ---------------------------------------------

void CXTPRibbonBar::ShowSystemButton(BOOL bShow) {
    m_bSystemButtonVisible = bShow;
    m_pSystemButton->SetVisible(bShow);
    DelayLayout();
}

// A view without command bars takes the ribbon's. The File button's bar becomes the view, which
// OnSetPopup detects by type. Null detaches it.
void CXTPRibbonBar::SetBackstageView(CXTPRibbonBackstageView* pView) {
    if (pView && !pView->GetCommandBars())
        pView->SetCommandBars(GetCommandBars());
    m_pSystemButton->SetCommandBar(pView);
}

CXTPRibbonBackstageView* CXTPRibbonBar::GetBackstageView() const {
    return dynamic_cast<CXTPRibbonBackstageView*>(m_pSystemButton->GetCommandBar());
}

void CXTPRibbonBar::ShowQuickAccess(BOOL bShow) {
    m_bShowQuickAccess = bShow;
    RecalcLayout();
}

void CXTPRibbonBar::ShowQuickAccessBelowRibbon(BOOL bBelow) {
    // Both sides are negated so they compare as booleans. For example, 2 and TRUE count as the
    // same, and nothing is done.
    if (!bBelow == !m_bQuickAccessBelow)
        return;
    m_bQuickAccessBelow = bBelow;
    RecalcLayout();
}

void CXTPRibbonBar::SetRibbonMinimized(BOOL bMinimized) {
    if (!bMinimized == !m_bMinimized)
        return;
    m_bMinimized = bMinimized;
    // Expanding the ribbon closes the tab popup, because the groups are shown in place again.
    if (!bMinimized && m_pTabPopup)
        m_pTabPopup->Close();
    RecalcLayout();
    // The site is told only after the layout, so it can read the ribbon's new size.
    if (CWnd* site = GetSite(); site != nullptr && site->m_hWnd != nullptr)
        site->SendMessage(WM_XTP_RIBBONMINIMIZED, 0, reinterpret_cast<LPARAM>(this));
}

CXTPRibbonTabPopupToolBar* CXTPRibbonBar::CreateTabPopupToolBar(CXTPRibbonTab* pTab) {
    return new CXTPRibbonTabPopupToolBar(pTab);
}

void CXTPRibbonBar::EnableFrameTheme(BOOL bEnable) {
    if (!bEnable == !m_bFrameTheme)
        return;
    m_bFrameTheme = bEnable;
    // The frame's own caption gives way to the ribbon's, and comes back with it off.
    if (CWnd* site = GetSite(); site && site->m_hWnd) {
        const LONG_PTR style = ::GetWindowLongPtrW(site->m_hWnd, GWL_STYLE);
        if (bEnable) {
            // Only the WS_CAPTION bits the frame had are saved, so turning the theme off restores
            // exactly those.
            m_savedFrameStyle = style & WS_CAPTION;
            ::SetWindowLongPtrW(site->m_hWnd, GWL_STYLE, style & ~WS_CAPTION);
        } else {
            ::SetWindowLongPtrW(site->m_hWnd, GWL_STYLE, style | m_savedFrameStyle);
        }
        ::SetWindowPos(site->m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    // SWP_FRAMECHANGED above makes the system recompute the frame's non-client area for the new
    // style. The ribbon's height also changes with the caption row, so the frame is laid out
    // again.
    RecalcLayout();
}

void CXTPRibbonBar::OnControlsChanged() {
    // What the pointer was over may be gone.
    HideKeyTips();
    m_pHotControl = m_pPressedControl = nullptr;
    m_pHotLauncher = m_pPressedLauncher = nullptr;
    // The layout is deferred rather than run here, so several changes in a row are laid out once.
    DelayLayout();
}

HICON CXTPRibbonBar::GetControlIcon(CXTPControl*, int) {
    return nullptr;
}

CSize CXTPRibbonBar::GetIconSize() const {
    const int size = paint()->GetSmallIconSize();
    return CSize(size, size);
}

CSize CXTPRibbonBar::GetLargeIconSize() const {
    const int size = paint()->GetLargeIconSize();
    return CSize(size, size);
}

void CXTPRibbonBar::RecalcLayout() {
    // The frame re-docks its bars first, which can resize the ribbon. The ribbon's own layout then
    // works on the final size.
    if (m_pCommandBars)
        m_pCommandBars->RecalcFrameLayout();
    if (m_hWnd) {
        OnRecalcLayout();
        Invalidate(FALSE);
    }
}

void CXTPRibbonBar::RecalcRibbonLayout() {
    CRect window;
    // If the ribbon has a window and the height CalcDynamicSize gives equals its current height,
    // only the ribbon is laid out again. Otherwise, for example after minimising, the frame is
    // involved. With no window, the frame layout runs and OnRecalcLayout does nothing.
    if (m_hWnd == nullptr || !::GetWindowRect(m_hWnd, &window) ||
        CalcDynamicSize(window.Width(), 0).cy != window.Height()) {
        RecalcLayout();
        return;
    }
    OnRecalcLayout();
    Invalidate(FALSE);
}

// ---- layout -----------------------------------------------------------------------------------

CSize CXTPRibbonBar::CalcDynamicSize(int nLength, DWORD) {
    // The rows counted here must match those OnRecalcLayout lays out, otherwise RecalcRibbonLayout
    // would always find a height mismatch.
    const BOOL captionRow = m_bFrameTheme || (m_bShowQuickAccess && !m_bQuickAccessBelow &&
                                              m_pQuickAccessControls->GetCount() > 0);
    int height = paint()->GetTabsHeight();
    if (captionRow)
        height += m_bFrameTheme ? paint()->GetCaptionHeight() : quickAccessRowHeight();
    if (!m_bMinimized)
        height += paint()->GetGroupsHeight();
    if (m_bShowQuickAccess && m_bQuickAccessBelow && m_pQuickAccessControls->GetCount() > 0)
        height += quickAccessRowHeight();
    // A length of zero or less gives a width of 600 pixels at 96 DPI.
    return CSize(nLength > 0 ? nLength : CXTPDpi::ScaleX(600), height);
}

void CXTPRibbonBar::LayoutQuickAccess(CDC*) {
    const int size = CXTPDpi::ScaleX(24);
    // Worked example with three visible controls starting at x = L: they take L+4..L+28,
    // L+29..L+53 and L+54..L+78. The area's right edge is trimmed to at most L+83.
    int x = m_rcQuickAccess.left + 4;
    for (CXTPControl* c : *m_pQuickAccessControls) {
        // Hidden controls, or all of them when quick access is off, get empty rectangles, which
        // drawing and hit testing skip.
        if (!c->IsVisible() || !m_bShowQuickAccess) {
            c->SetRect(CRect());
            continue;
        }
        const int top = m_rcQuickAccess.CenterPoint().y - size / 2;
        c->SetRect(CRect(x, top, x + size, top + size));
        x += size + 1;
    }
    m_rcQuickAccess.right = std::min<int>(m_rcQuickAccess.right, x + 4);
}

void CXTPRibbonBar::LayoutCaption(CDC* pDC) {
    m_rcCaptionText = m_rcCaption;
    // Buttons are placed first, from the right. The quick access controls and the title then share
    // the space left of them.
    const int right = LayoutCaptionButtons(m_rcCaption.right);
    m_rcQuickAccess = CRect(m_rcCaption.left + 4, m_rcCaption.top, right, m_rcCaption.bottom);
    if (m_bShowQuickAccess && !m_bQuickAccessBelow)
        LayoutQuickAccess(pDC);
    else
        m_rcQuickAccess.right = m_rcQuickAccess.left;
    // The title runs from 8 pixels past the quick access controls to 8 pixels before the leftmost
    // caption button. With no quick access above, that is 12 pixels from the row's left edge.
    m_rcCaptionText = CRect(m_rcQuickAccess.right + 8, m_rcCaption.top, right - 8, m_rcCaption.bottom);
}

int CXTPRibbonBar::LayoutCaptionButtons(int right) {
    // Rebuilt at each layout. HitTestRibbon and DrawCommandBar use this list, not the controls'
    // own rectangles.
    m_captionButtons.clear();
    CWnd* site = GetSite();
    const HWND frame = site != nullptr ? site->m_hWnd : nullptr;
    // The frame keeps the styles it had with its own caption; without a frame, the usual three.
    const DWORD style = frame != nullptr ? static_cast<DWORD>(::GetWindowLongPtrW(frame, GWL_STYLE))
                                         : DWORD(WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    // Only WS_EX_CONTEXTHELP is read from the extended style.
    const DWORD exStyle = frame != nullptr ? static_cast<DWORD>(::GetWindowLongPtrW(frame, GWL_EXSTYLE)) : 0;
    const bool zoomed = frame != nullptr && ::IsZoomed(frame);
    // For example, a dialog-style frame with neither size box and with WS_EX_CONTEXTHELP shows
    // close and help. A frame with a minimise box hides help.
    const bool sizeBoxes = (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
    for (CXTPControl* c : *m_pControls) {
        if (dynamic_cast<CXTPRibbonControlCaptionButton*>(c) == nullptr)
            continue;
        bool shown = false;
        switch (c->GetID()) {
        case SC_CLOSE:
            shown = true;
            break;
        case SC_MAXIMIZE:
            shown = (style & WS_MAXIMIZEBOX) != 0 && !zoomed;
            break;
        case SC_RESTORE:
            shown = (style & WS_MAXIMIZEBOX) != 0 && zoomed;
            break;
        case SC_MINIMIZE:
            shown = (style & WS_MINIMIZEBOX) != 0;
            break;
        case SC_CONTEXTHELP:
            // As with the frame's own caption: the help button only where there is no room
            // taken by the size buttons.
            shown = (exStyle & WS_EX_CONTEXTHELP) != 0 && !sizeBoxes;
            break;
        default:
            break;
        }
        // Without the frame theme the frame draws its own caption, so no caption button is shown.
        shown = shown && m_bFrameTheme;
        c->SetVisible(shown);
        if (!shown) {
            c->SetRect(CRect());
            continue;
        }
        // Each button is as tall as the caption row and sits left of the one placed before it.
        const CRect place(right - captionButtonWidth(), m_rcCaption.top, right, m_rcCaption.bottom);
        c->SetRect(place);
        m_captionButtons.emplace_back(static_cast<UINT>(c->GetID()), place);
        right = place.left;
    }
    return right;
}

void CXTPRibbonBar::LayoutTabs(CDC* pDC) {
    m_pControlTab->SetRect(m_rcTabs);
    int x = m_rcTabs.left;
    CFont* old = pDC->SelectObject(CXTPPaintManager::Current()->GetRegularFont());
    if (m_bSystemButtonVisible) {
        // The File button is as wide as its caption without the mnemonic mark, plus 28 pixels.
        const int width =
            pDC->GetTextExtent(CXTPDrawHelpers::StripMnemonics(m_pSystemButton->GetCaption())).cx +
            CXTPDpi::ScaleX(28);
        m_pSystemButton->SetRect(CRect(x, m_rcTabs.top, x + width, m_rcTabs.bottom));
        x += width;
    } else {
        m_pSystemButton->SetRect(CRect());
    }
    x += CXTPDpi::ScaleX(4);
    // Hidden tabs keep width 0, so the total counts only visible tabs.
    std::vector<int> widths(static_cast<size_t>(GetTabCount()), 0);
    int total = 0;
    for (int i = 0; i < GetTabCount(); ++i) {
        CXTPRibbonTab* tab = GetTab(i);
        if (tab->IsVisible())
            widths[static_cast<size_t>(i)] =
                pDC->GetTextExtent(CXTPDrawHelpers::StripMnemonics(tab->GetCaption())).cx +
                CXTPDpi::ScaleX(22);
        total += widths[static_cast<size_t>(i)];
    }
    pDC->SelectObject(old);
    // Too many tabs for the row: an arrow at each end, and the tabs from the first shown on, as
    // many as fit whole.
    int right = m_rcTabs.right;
    // The arrows exist only while the tabs overflow; SetCurSel and the wheel handler check the
    // left one to know whether scrolling applies.
    m_rcTabScroll[0].SetRectEmpty();
    m_rcTabScroll[1].SetRectEmpty();
    // The arrows take 18 pixels at each end.
    if (total > right - x) {
        const int arrow = CXTPDpi::ScaleX(18);
        m_rcTabScroll[0] = CRect(x, m_rcTabs.top + 2, x + arrow, m_rcTabs.bottom);
        m_rcTabScroll[1] = CRect(right - arrow, m_rcTabs.top + 2, right, m_rcTabs.bottom);
        x += arrow;
        right -= arrow;
        // Never scrolled further than needed to show the last tab.
        int fromEnd = 0, first = GetTabCount();
        // Worked example: 300 pixels between the arrows and widths 120, 100, 90, 80. Counting from
        // the end gives 80, 170, 270; adding 120 would exceed 300. So no tab before index 1 can be
        // the first shown.
        while (first > 0 && fromEnd + widths[static_cast<size_t>(first - 1)] <= right - x)
            fromEnd += widths[static_cast<size_t>(--first)];
        // Clamped, so a first-shown index left over from a row that has since grown or shrunk
        // stays in range.
        m_nFirstTab = std::clamp(m_nFirstTab, 0, first);
    } else {
        m_nFirstTab = 0;
    }
    m_bTabsCutOff = FALSE;
    for (int i = 0; i < GetTabCount(); ++i) {
        CXTPRibbonTab* tab = GetTab(i);
        const int width = widths[static_cast<size_t>(i)];
        // Once one visible tab does not fit, every later tab is left out too, so a narrower tab
        // never jumps past it.
        if (!tab->IsVisible() || i < m_nFirstTab || m_bTabsCutOff || x + width > right) {
            // Tabs before the first shown are scrolled out, not cut off, and do not set the flag.
            m_bTabsCutOff = m_bTabsCutOff || (tab->IsVisible() && i >= m_nFirstTab);
            tab->SetRect(CRect());
            continue;
        }
        tab->SetRect(CRect(x, m_rcTabs.top + 2, x + width, m_rcTabs.bottom));
        x += width;
    }
}

void CXTPRibbonBar::OnRecalcLayout() {
    if (!m_hWnd)
        return;
    CClientDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    int y = rc.top;
    // Emptied first, so a row that is now off leaves empty rectangles that drawing and hit testing
    // skip.
    m_rcCaption.SetRectEmpty();
    m_rcQuickAccess.SetRectEmpty();
    const BOOL quickAbove =
        m_bShowQuickAccess && !m_bQuickAccessBelow && m_pQuickAccessControls->GetCount() > 0;
    if (m_bFrameTheme || quickAbove) {
        const int height = m_bFrameTheme ? paint()->GetCaptionHeight() : quickAccessRowHeight();
        m_rcCaption = CRect(rc.left, y, rc.right, y + height);
        y += height;
    }
    // Runs even without a caption row, so the caption buttons are hidden and the quick access area
    // collapses to that empty row.
    LayoutCaption(&dc);
    m_rcTabs = CRect(rc.left, y, rc.right, y + paint()->GetTabsHeight());
    y += m_rcTabs.Height();
    LayoutTabs(&dc);
    if (!m_bMinimized) {
        m_rcGroups = CRect(rc.left, y, rc.right, y + paint()->GetGroupsHeight());
        y += m_rcGroups.Height();
        // Places the selected tab's groups and their controls inside m_rcGroups.
        CXTPRibbonGroupsLayout::Layout(&dc, this, GetSelectedTab(), m_rcGroups);
    } else {
        m_rcGroups.SetRectEmpty();
    }
    // The edit fields of the selected tab's controls take the keys in windows of their own; the
    // other tabs' have none.
    for (int t = 0; t < GetTabCount(); ++t) {
        // Every tab is visited, so the edit windows of tabs that are not selected are hidden, not
        // just left where they were.
        CXTPRibbonTab* tab = GetTab(t);
        const BOOL selected = !m_bMinimized && m_hWnd != nullptr && tab == GetSelectedTab();
        for (int g = 0; g < tab->GetGroups()->GetCount(); ++g) {
            CXTPRibbonGroup* group = tab->GetGroups()->GetAt(g);
            for (int i = 0; i < group->GetCount(); ++i) {
                CXTPControl* c = group->GetAt(i);
                // An edit shows its window only when it is on the selected, expanded tab, its
                // group and the edit are visible, and it has been given a place.
                if (auto* edit = dynamic_cast<CXTPControlEdit*>(c))
                    edit->OnShowWindow(selected && group->IsVisible() && c->IsVisible() &&
                                       !c->GetRect().IsRectEmpty());
            }
        }
    }
    if (m_bShowQuickAccess && m_bQuickAccessBelow && m_pQuickAccessControls->GetCount() > 0) {
        m_rcQuickAccess = CRect(rc.left, y, rc.right, y + quickAccessRowHeight());
        LayoutQuickAccess(&dc);
        // LayoutQuickAccess trims the right edge. It is set back to the full width so
        // DrawCommandBar fills the whole row.
        m_rcQuickAccess.right = rc.right;
    }
    // Key tips already shown are rebuilt at their level so they follow the controls to their new
    // places.
    if (!m_keyTips.empty())
        BuildKeyTips(m_nKeyTipLevel, GetSelectedTab());
    m_bLayoutPending = FALSE;
}

// ---- painting ---------------------------------------------------------------------------------

int CXTPRibbonBar::ButtonState(CXTPControl* pControl) const {
    // A disabled control is drawn only as disabled, whatever else holds.
    int state = 0;
    if (!pControl->GetEnabled())
        return xtpRibbonButtonDisabled;
    if (pControl == m_pHotControl)
        state |= xtpRibbonButtonHot;
    // The pressed look needs the pointer to be over the control too. Dragging off a pressed button
    // shows it raised again, which matches OnRibbonLButtonUp not running it there.
    if (pControl == m_pPressedControl && pControl == m_pHotControl)
        state |= xtpRibbonButtonPressed;
    // A popup control shows pressed while its popup is open.
    if (auto* popup = dynamic_cast<CXTPControlPopup*>(pControl); popup && popup->GetPopuped())
        state |= xtpRibbonButtonPressed;
    if (pControl->GetChecked())
        state |= xtpRibbonButtonChecked;
    return state;
}

void CXTPRibbonBar::DrawQuickAccess(CDC* pDC) {
    for (CXTPControl* c : *m_pQuickAccessControls) {
        if (!c->IsVisible() || c->GetRect().IsRectEmpty())
            continue;
        DrawQuickAccessControl(pDC, c);
    }
}

void CXTPRibbonBar::DrawQuickAccessControl(CDC* pDC, CXTPControl* pControl) {
    paint()->DrawButton(pDC, pControl->GetRect(), pControl->GetCaption(),
                        GetControlIcon(pControl, GetIconSize().cx), 2, ButtonState(pControl), FALSE,
                        GetIconSize().cx);
}

// A free control is one added directly to the ribbon, other than the File button, the tab strip
// and the caption buttons, that is visible and has been given a place.
BOOL CXTPRibbonBar::IsFreeControl(const CXTPControl* pControl) const {
    return pControl != m_pSystemButton && pControl != m_pControlTab &&
           dynamic_cast<const CXTPRibbonControlCaptionButton*>(pControl) == nullptr &&
           pControl->IsVisible() && !pControl->GetRect().IsRectEmpty();
}

void CXTPRibbonBar::DrawFreeControls(CDC* pDC) {
    for (CXTPControl* c : *m_pControls) {
        if (!IsFreeControl(c))
            continue;
        // An icon-only control is drawn with no caption, in drawing mode 2.
        const BOOL iconOnly = c->GetStyle() == xtpButtonIcon;
        const CString caption = iconOnly ? CString() : c->GetCaption();
        const BOOL dropDown = dynamic_cast<CXTPControlPopup*>(c) != nullptr;
        HICON icon = GetControlIcon(c, GetIconSize().cx);
        // A control that starts inside the caption row is drawn in the caption's style.
        if (!m_rcCaption.IsRectEmpty() && c->GetRect().top < m_rcCaption.bottom)
            paint()->DrawCaptionControl(pDC, c->GetRect(), caption, icon, GetIconSize().cx, ButtonState(c),
                                        dropDown);
        else
            paint()->DrawButton(pDC, c->GetRect(), caption, icon, iconOnly ? 2 : 1, ButtonState(c), dropDown,
                                GetIconSize().cx);
    }
}

// Steps are painted in order, so later ones cover earlier ones: rows, caption, tabs, free
// controls, groups, quick access below, and key tips last.
void CXTPRibbonBar::DrawCommandBar(CDC* pDC, CRect) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, paint()->GetTabsFace());
    paint()->FillRibbonBar(pDC, m_rcCaption, m_rcTabs, m_rcGroups);
    if (!m_rcCaption.IsRectEmpty() && CXTPRibbonGroupsLayout::Shows(pDC, m_rcCaption)) {
        CRect text = m_rcCaptionText;
        // Contextual headers stand above their tabs, in the caption row.
        for (int i = 0; i < GetTabCount();) {
            // Context tabs are grouped into runs, each run under one header in the caption row.
            CXTPRibbonTab* tab = GetTab(i);
            if (!tab->IsVisible() || tab->GetContextColor() == xtpRibbonTabContextColorNone) {
                ++i;
                continue;
            }
            CRect header(tab->GetRect().left, m_rcCaption.top, tab->GetRect().right, m_rcCaption.bottom);
            // A run goes on through hidden tabs and stops at the first visible tab with another
            // colour or caption. For example, context tabs 3 and 4 give one header from tab 3's
            // left to tab 4's right, and scanning resumes at 5.
            int j = i + 1;
            for (; j < GetTabCount(); ++j) {
                CXTPRibbonTab* next = GetTab(j);
                if (!next->IsVisible())
                    continue;
                if (next->GetContextColor() != tab->GetContextColor() ||
                    next->GetContextCaption() != tab->GetContextCaption())
                    break;
                header.right = next->GetRect().right;
            }
            if (m_bFrameTheme)
                paint()->DrawContextHeader(pDC, header, tab->GetContextCaption(), tab->GetContextColor());
            // A header left of the title's centre pushes the title to start 4 pixels after it.
            // Otherwise it ends the title 4 pixels before it.
            if (header.left < text.CenterPoint().x)
                text.left = std::max<int>(text.left, header.right + 4);
            else
                text.right = std::min<int>(text.right, header.left - 4);
            i = j;
        }
        if (m_bFrameTheme) {
            CString title;
            if (CWnd* site = GetSite(); site && site->m_hWnd)
                site->GetWindowText(title);
            paint()->DrawCaptionText(pDC, text, title);
            for (const auto& [command, rc] : m_captionButtons)
                paint()->DrawCaptionButton(pDC, rc, command,
                                           command == m_nHotCaptionButton ? xtpRibbonButtonHot : 0);
        }
        // Quick access controls above the tabs are drawn only here, with the caption row.
        if (!m_bQuickAccessBelow)
            DrawQuickAccess(pDC);
    }
    if (m_bSystemButtonVisible)
        paint()->DrawSystemButton(pDC, m_pSystemButton->GetRect(), m_pSystemButton->GetCaption(),
                                  ButtonState(m_pSystemButton));
    for (int i = 0; i < GetTabCount(); ++i) {
        CXTPRibbonTab* tab = GetTab(i);
        if (!tab->IsVisible() || tab->GetRect().IsRectEmpty() ||
            !CXTPRibbonGroupsLayout::Shows(pDC, tab->GetRect()))
            continue;
        // In a minimised ribbon the selected tab looks selected only while its popup is open.
        const BOOL selected =
            tab == GetSelectedTab() && (!m_bMinimized || (m_pTabPopup && m_pTabPopup->IsOpen()));
        paint()->DrawTab(pDC, tab->GetRect(), tab->GetCaption(), selected,
                         tab == m_pHotTab ? xtpRibbonButtonHot : 0, tab->GetContextColor());
    }
    DrawTabScrollButtons(pDC);
    DrawFreeControls(pDC);
    if (!m_bMinimized)
        CXTPRibbonGroupsLayout::Draw(pDC, this, GetSelectedTab());
    // The row below the ribbon is filled first, so its controls are drawn over the tab face.
    if (m_bQuickAccessBelow && !m_rcQuickAccess.IsRectEmpty()) {
        pDC->FillSolidRect(&m_rcQuickAccess, paint()->GetTabsFace());
        DrawQuickAccess(pDC);
    }
    DrawKeyTips(pDC);
}

// ---- the mouse --------------------------------------------------------------------------------

CXTPRibbonBar::Hit CXTPRibbonBar::HitTestRibbon(CPoint point) const {
    // Checks run in priority order, and the first match wins: caption buttons, quick access, File
    // button, free controls, tabs, groups, then the caption row.
    Hit hit;
    for (const auto& [command, rc] : m_captionButtons) {
        if (rc.PtInRect(point)) {
            hit.captionButton = command;
            return hit;
        }
    }
    for (CXTPControl* c : *m_pQuickAccessControls) {
        if (c->IsVisible() && c->GetRect().PtInRect(point)) {
            hit.control = c;
            return hit;
        }
    }
    if (m_bSystemButtonVisible && m_pSystemButton->GetRect().PtInRect(point)) {
        hit.control = m_pSystemButton;
        return hit;
    }
    for (CXTPControl* c : *m_pControls) {
        if (IsFreeControl(c) && c->GetRect().PtInRect(point)) {
            hit.control = c;
            return hit;
        }
    }
    if (m_rcTabs.PtInRect(point)) {
        // The whole tab row is searched; a point between tabs yields an empty hit, not the
        // caption.
        for (int i = 0; i < GetTabCount(); ++i) {
            if (GetTab(i)->IsVisible() && GetTab(i)->GetRect().PtInRect(point))
                hit.tab = GetTab(i);
        }
        return hit;
    }
    if (m_rcGroups.PtInRect(point)) {
        const CXTPRibbonGroupsLayout::Hit g = CXTPRibbonGroupsLayout::HitTest(GetSelectedTab(), point);
        hit.control = g.control;
        // A reduced group counts as a launcher even without a launcher button, and collapsed marks
        // it so the press opens the group.
        if (g.launcher || (g.group && g.group->IsReduced())) {
            hit.launcher = g.group;
            hit.collapsed = g.group->IsReduced();
        }
        return hit;
    }
    // Any other point is the caption only if it lies in the caption row.
    hit.caption = m_rcCaption.PtInRect(point);
    return hit;
}

// Public form of the hit test. It adds which rows the point is in and, in the groups row, which
// group.
XTP_RIBBON_HITINFO CXTPRibbonBar::HitTestPoint(CPoint point) const {
    const Hit hit = HitTestRibbon(point);
    XTP_RIBBON_HITINFO info;
    info.pControl = hit.control;
    info.pTab = hit.tab;
    info.bCaption = hit.caption;
    info.bTabRow = m_rcTabs.PtInRect(point);
    info.bGroups = m_rcGroups.PtInRect(point);
    info.bGroupButton = hit.launcher != nullptr;
    // The group is looked up again because HitTestRibbon keeps only a group that is a launcher or
    // collapsed.
    if (info.bGroups && GetSelectedTab() != nullptr)
        info.pGroup = CXTPRibbonGroupsLayout::HitTest(GetSelectedTab(), point).group;
    return info;
}

void CXTPRibbonBar::SetHot(CXTPControl* pControl, CXTPRibbonTab* pTab, CXTPRibbonGroup* pLauncher) {
    if (pControl == m_pHotControl && pTab == m_pHotTab && pLauncher == m_pHotLauncher)
        return;
    // Only what gains or loses the highlight is drawn again: a pointer crossing the ribbon would
    // otherwise repaint all of it at every control it passes. The place the old highlight had is
    // kept rather than asked of its items, which may be gone since.
    m_pHotControl = pControl;
    m_pHotTab = pTab;
    m_pHotLauncher = pLauncher;
    const CRect before = m_rcHot;
    m_rcHot = HotPlace();
    if (!m_hWnd)
        return;
    // Both the old and the new highlight places are repainted. An empty one, such as after leaving
    // the ribbon, is skipped.
    for (const CRect& rc : {before, m_rcHot}) {
        if (!rc.IsRectEmpty())
            ::InvalidateRect(m_hWnd, &rc, FALSE);
    }
}

// The union of the hot items' rectangles. For example, a control at (10,10,50,30) alone gives
// (8,8,52,32).
CRect CXTPRibbonBar::HotPlace() const {
    CRect place;
    for (CRect rc :
         {m_pHotControl ? m_pHotControl->GetRect() : CRect(), m_pHotTab ? m_pHotTab->GetRect() : CRect(),
          m_pHotLauncher ? m_pHotLauncher->GetRect() : CRect()}) {
        if (rc.IsRectEmpty())
            continue;
        rc.InflateRect(2, 2); // a highlight's border may lie on the item's edge
        place.UnionRect(&place, &rc);
    }
    return place;
}

// Re-armed at each move, so WM_MOUSELEAVE arrives when the pointer leaves the ribbon.
void CXTPRibbonBar::OnRibbonMouseMove(CPoint point) {
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    ::TrackMouseEvent(&track);
    const Hit hit = HitTestRibbon(point);
    // A caption button gaining or losing hover repaints the whole bar.
    if (hit.captionButton != m_nHotCaptionButton) {
        m_nHotCaptionButton = hit.captionButton;
        Invalidate(FALSE);
    }
    SetHot(hit.control, hit.tab, hit.launcher);
    // Tooltips are set only for controls other than the File button.
    if (m_pCommandBars && hit.control && hit.control != m_pSystemButton) {
        m_pCommandBars->GetToolTipContext()->SetToolTip(m_hWnd, static_cast<UINT>(hit.control->GetID()),
                                                        hit.control->GetRect(),
                                                        hit.control->GetTooltipShown());
        m_pCommandBars->GetToolTipContext()->RelayEvent(m_hWnd, WM_MOUSEMOVE, point);
    }
}

void CXTPRibbonBar::OnRibbonLButtonDown(CPoint point) {
    // Any press hides key tips and cancels tooltips first.
    HideKeyTips();
    if (m_pCommandBars)
        m_pCommandBars->GetToolTipContext()->CancelToolTips();
    // Scroll arrows are checked before the hit test, which does not know about them.
    if (const int way = HitTestTabScroll(point)) {
        ScrollTabs(way);
        return;
    }
    const Hit hit = HitTestRibbon(point);
    if (hit.control == m_pSystemButton) {
        m_pSystemButton->OnClick(FALSE, point);
        return;
    }
    if (hit.tab) {
        const BOOL wasSelected = hit.tab == GetSelectedTab();
        // Nothing more happens if the tab is hidden or its change was vetoed.
        if (!SetCurSel(hit.tab->GetIndex()))
            return;
        if (m_bMinimized) {
            // In a minimised ribbon, clicking the shown tab again closes its popup. Any other
            // click replaces the popup with a new one for that tab.
            if (wasSelected && m_pTabPopup && m_pTabPopup->IsOpen()) {
                m_pTabPopup->Close();
                Invalidate(FALSE);
                return;
            }
            if (m_pTabPopup) {
                m_pTabPopup->Close();
                m_pTabPopup->InternalRelease();
            }
            m_pTabPopup = CreateTabPopupToolBar(hit.tab);
            if (m_pTabPopup) {
                m_pTabPopup->SetCommandBars(GetCommandBars());
                m_pTabPopup->PopupUnder(this);
            }
            Invalidate(FALSE);
        }
        return;
    }
    // Tested before hit.launcher, because a collapsed group sets both.
    if (hit.collapsed) {
        OpenCollapsedGroup(hit.launcher);
        return;
    }
    // Capture means the release reaches OnRibbonLButtonUp even if it happens off the ribbon.
    if (hit.launcher) {
        m_pPressedLauncher = hit.launcher;
        ::SetCapture(m_hWnd);
        Invalidate(FALSE);
        return;
    }
    if (hit.captionButton) {
        ::SetCapture(m_hWnd);
        return;
    }
    if (hit.caption && m_bFrameTheme) {
        // The ribbon's caption is the frame's: a press there moves the frame.
        if (CWnd* site = GetSite(); site && site->m_hWnd) {
            CPoint screen = point;
            ClientToScreen(&screen);
            // SC_MOVE with HTCAPTION asks the frame to move with the pointer for as long as the
            // button stays down.
            site->SendMessage(WM_SYSCOMMAND, SC_MOVE | HTCAPTION, MAKELPARAM(screen.x, screen.y));
        }
        return;
    }
    CXTPControl* c = hit.control;
    if (!c || !c->GetEnabled())
        return;
    // A popup with a bar of its own opens through OnSetPopup. A split button is excluded here and
    // handled below.
    if (auto* popup = dynamic_cast<CXTPControlPopup*>(c);
        popup && c->GetType() != xtpControlSplitButtonPopup && popup->GetCommandBar()) {
        // The control may fill its popup first, or refuse to open it.
        popup->OnSetPopup(TRUE);
        return;
    }
    // A popup that drops a window of its own rather than a bar opens it on the press, as it does
    // on a tool bar; a split one only from its arrow, its button part running its command.
    if (auto* popup = dynamic_cast<CXTPControlPopup*>(c);
        popup && !popup->GetCommandBar() &&
        (c->GetType() != xtpControlSplitButtonPopup || popup->IsSplitArrow(point))) {
        c->OnClick(FALSE, point);
        return;
    }
    // Group controls that are not buttons, per CXTPRibbonGroupsLayout::IsButton, act on the press.
    // Buttons and quick access controls are held pressed and run on release.
    if (!CXTPRibbonGroupsLayout::IsButton(c) && m_pQuickAccessControls->IndexOf(c) < 0) {
        c->OnClick(FALSE, point);
        return;
    }
    // Capture keeps the release coming here, where the control runs only if the pointer is still
    // on it.
    m_pPressedControl = c;
    ::SetCapture(m_hWnd);
    Invalidate(FALSE);
}

void CXTPRibbonBar::OnRibbonLButtonUp(CPoint point) {
    // The capture is read before it is released, so a caption-button press, which only captured,
    // still repaints.
    const bool captured = ::GetCapture() == m_hWnd;
    if (captured)
        ::ReleaseCapture();
    const Hit hit = HitTestRibbon(point);
    CXTPControl* pressed = m_pPressedControl;
    CXTPRibbonGroup* launcher = m_pPressedLauncher;
    m_pPressedControl = nullptr;
    m_pPressedLauncher = nullptr;
    // Only a press the ribbon showed (a button, a launcher, a caption button it held the mouse
    // for) changes its look on the release. A tab was switched and painted on the press: its
    // release, often read after that paint, would put the whole ribbon on screen a second time.
    if (pressed || launcher || captured)
        Invalidate(FALSE);
    // A press released over another control, or after the control became disabled, runs nothing.
    if (pressed && hit.control == pressed && pressed->GetEnabled()) {
        pressed->OnExecute();
        return;
    }
    // A launcher sends its group's id to the site as WM_COMMAND. A collapsed group already opened
    // on the press.
    if (launcher && hit.launcher == launcher && !hit.collapsed) {
        if (CWnd* site = GetSite(); site && site->m_hWnd)
            site->SendMessage(WM_COMMAND, MAKEWPARAM(launcher->GetID(), 0), 0);
        return;
    }
    // Caption buttons act on release, through the frame's WM_SYSCOMMAND.
    if (hit.captionButton) {
        if (CWnd* site = GetSite(); site && site->m_hWnd)
            site->PostMessage(WM_SYSCOMMAND, hit.captionButton, 0);
    }
}

void CXTPRibbonBar::OnRibbonLButtonDblClk(CPoint point) {
    const Hit hit = HitTestRibbon(point);
    if (hit.tab) {
        // The first click of the pair already went through OnRibbonLButtonDown and selected the
        // tab; the second toggles minimising.
        SetRibbonMinimized(!m_bMinimized);
        return;
    }
    if (hit.caption && m_bFrameTheme) {
        CWnd* site = GetSite();
        if (site && site->m_hWnd)
            site->PostMessage(WM_SYSCOMMAND, ::IsZoomed(site->m_hWnd) ? SC_RESTORE : SC_MAXIMIZE, 0);
        return;
    }
    // Elsewhere a double click counts as a second press.
    OnRibbonLButtonDown(point);
}

BOOL CXTPRibbonBar::OpenCollapsedGroup(CXTPRibbonGroup* pGroup) {
    if (!pGroup || !pGroup->IsReduced() || !m_hWnd)
        return FALSE;
    // The group's controls, copied into a popup under the collapsed group; the ribbon keeps it
    // until the next one.
    if (m_pGroupPopup) {
        m_pGroupPopup->Close();
        m_pGroupPopup->InternalRelease();
    }
    // The ribbon keeps this popup in m_pGroupPopup and closes and releases it before opening the
    // next, or in its destructor.
    CXTPPopupBar* popup = CXTPPopupBar::CreatePopupBar(GetCommandBars());
    m_pGroupPopup = popup;
    for (int i = 0; i < pGroup->GetCount(); ++i) {
        if (pGroup->GetAt(i)->IsVisible())
            popup->GetControls()->AddClone(pGroup->GetAt(i));
    }
    // Opened at the collapsed group's bottom-left corner, in screen coordinates, with the group's
    // rectangle passed along.
    CRect rc = pGroup->GetRect();
    ClientToScreen(&rc);
    return popup->Popup(rc.left, rc.bottom, &rc);
}

void CXTPRibbonBar::OnUpdateCmdUI() {
    CXTPMenuBar::OnUpdateCmdUI();
    CWnd* site = GetSite();
    if (!site)
        return;
    // Quick access controls are all updated, whatever their flags.
    for (CXTPControl* c : *m_pQuickAccessControls)
        c->OnIdleUpdate(site);
    if (CXTPRibbonTab* tab = GetSelectedTab()) {
        for (int g = 0; g < tab->GetGroups()->GetCount(); ++g) {
            CXTPRibbonGroup* group = tab->GetGroups()->GetAt(g);
            for (int i = 0; i < group->GetCount(); ++i) {
                // Only the selected tab's group controls are updated, and controls flagged for
                // manual update are skipped.
                if (!(group->GetAt(i)->GetFlags() & xtpFlagManualUpdate))
                    group->GetAt(i)->OnIdleUpdate(site);
            }
        }
    }
}

LRESULT CXTPRibbonBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
    case WM_MOUSEMOVE:
        OnRibbonMouseMove(point);
        return 0;
    case WM_MOUSELEAVE:
        m_nHotCaptionButton = 0;
        // While a press holds the capture, the hot item is kept, so the pressed look comes back
        // when the pointer returns.
        if (::GetCapture() != m_hWnd)
            SetHot(nullptr, nullptr, nullptr);
        if (m_pCommandBars)
            m_pCommandBars->GetToolTipContext()->CancelToolTips();
        Invalidate(FALSE);
        return 0;
    case WM_LBUTTONDOWN:
        OnRibbonLButtonDown(point);
        return 0;
    case WM_LBUTTONDBLCLK:
        OnRibbonLButtonDblClk(point);
        return 0;
    case WM_LBUTTONUP:
        OnRibbonLButtonUp(point);
        return 0;
    case WM_RBUTTONUP:
        OnRibbonRButtonUp(static_cast<UINT>(wParam), point);
        return 0;
    case WM_MOUSEWHEEL: {
        // Over a row of tabs too long for the ribbon the wheel scrolls it, a tab a notch.
        CPoint at = point;
        // The wheel message gives the point in screen coordinates, so it is converted before
        // testing against m_rcTabs.
        ScreenToClient(&at);
        if (m_rcTabs.PtInRect(at) && !m_rcTabScroll[0].IsRectEmpty()) {
            const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            // Worked example: a delta of 240 gives 2 notches and scrolls by -2. A delta of 60,
            // less than a notch, gives 0 notches and scrolls by -1, or by 1 when the delta is
            // negative.
            ScrollTabs(notches != 0 ? -notches : (GET_WHEEL_DELTA_WPARAM(wParam) < 0 ? 1 : -1));
            return 0;
        }
        return CXTPMenuBar::WindowProc(message, wParam, lParam);
    }
    case WM_SIZE: {
        const LRESULT result = CXTPMenuBar::WindowProc(message, wParam, lParam);
        OnRecalcLayout();
        Invalidate(FALSE);
        return result;
    }
    default:
        return CXTPMenuBar::WindowProc(message, wParam, lParam);
    }
}

int CXTPRibbonBar::OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult) {
    // A title change, an activation change or a size change of the hooked window repaints the
    // caption row, which shows the title and the active look.
    if (m_hWnd && (nMessage == WM_SETTEXT || nMessage == WM_NCACTIVATE || nMessage == WM_SIZE))
        ::InvalidateRect(m_hWnd, &m_rcCaption, FALSE);
    return CXTPMenuBar::OnHookMessage(hWnd, nMessage, wParam, lParam, lResult);
}

// ---- a minimised ribbon's tab popup -----------------------------------------------------------

IMPLEMENT_DYNCREATE(CXTPRibbonTabPopupToolBar, CXTPPopupBar)

CXTPRibbonTabPopupToolBar::CXTPRibbonTabPopupToolBar() : m_pCopies(std::make_unique<CXTPRibbonTab>()) {}

// m_pCopies is a tab owned by the popup that holds copies of the source tab's groups. The popup
// lays these out and draws them, not the ribbon's own groups.
CXTPRibbonTabPopupToolBar::CXTPRibbonTabPopupToolBar(CXTPRibbonTab* pRibbonTab)
    : m_pRibbonTab(pRibbonTab), m_pCopies(std::make_unique<CXTPRibbonTab>()) {
    if (pRibbonTab == nullptr)
        return;
    // The copies are made with the ribbon's group class and icons, but act in the popup: a copy
    // that runs tells the site of itself, not of the ribbon's control.
    m_pCopies->m_pRibbonBar = pRibbonTab->GetRibbonBar();
    m_pCopies->SetCaption(pRibbonTab->GetCaption());
    CXTPRibbonGroups* groups = pRibbonTab->GetGroups();
    for (int g = 0; g < groups->GetCount(); ++g) {
        CXTPRibbonGroup* source = groups->GetAt(g);
        CXTPRibbonGroup* copy = m_pCopies->GetGroups()->Add(source->GetCaption(), source->GetID());
        copy->SetVisible(source->IsVisible());
        copy->ShowOptionButton(source->IsOptionButtonVisible());
        copy->SetReducePriority(source->GetReducePriority());
        copy->SetIconId(source->GetIconId());
        // Hidden controls are not copied, so the popup lays out only what the ribbon would show.
        for (CXTPControl* control : *source->GetControls())
            if (control->IsVisible())
                copy->GetControls()->AddClone(control, -1, TRUE);
        // The copies' parent is the popup, so their actions and redraws go to it.
        copy->GetControls()->SetParent(this);
    }
}

CXTPRibbonTabPopupToolBar::~CXTPRibbonTabPopupToolBar() = default;

CXTPRibbonGroups* CXTPRibbonTabPopupToolBar::GetGroups() const {
    return m_pCopies->GetGroups();
}

CXTPRibbonBar* CXTPRibbonTabPopupToolBar::GetRibbonBar() const {
    return m_pRibbonTab ? m_pRibbonTab->GetRibbonBar() : nullptr;
}

BOOL CXTPRibbonTabPopupToolBar::PopupUnder(CXTPRibbonBar* pRibbon) {
    CRect tabs = pRibbon->GetTabsRect();
    pRibbon->ClientToScreen(&tabs);
    // The popup is as wide as the tab row and opens just below it.
    m_nWidth = tabs.Width();
    return Popup(tabs.left, tabs.bottom, &tabs);
}

CSize CXTPRibbonTabPopupToolBar::GetLargeIconSize() const {
    CXTPRibbonBar* ribbon = GetRibbonBar();
    return ribbon ? ribbon->GetLargeIconSize()
                  : CSize(paint()->GetLargeIconSize(), paint()->GetLargeIconSize());
}

// At least 200 pixels wide at 96 DPI, and exactly as tall as the ribbon's groups row.
CSize CXTPRibbonTabPopupToolBar::CalcDynamicSize(int, DWORD) {
    return CSize(std::max(m_nWidth, CXTPDpi::ScaleX(200)), paint()->GetGroupsHeight());
}

// The copied groups are laid out with the ribbon's settings, so they match what the ribbon shows
// when expanded.
void CXTPRibbonTabPopupToolBar::OnRecalcLayout() {
    if (!m_hWnd || !GetRibbonBar())
        return;
    CClientDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CXTPRibbonGroupsLayout::Layout(&dc, GetRibbonBar(), m_pCopies.get(), rc);
    m_bLayoutPending = FALSE;
}

void CXTPRibbonTabPopupToolBar::DrawCommandBar(CDC* pDC, CRect) {
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, paint()->GetGroupsFace());
    pDC->Draw3dRect(&rc, CXTPPaintManager::Current()->GetColors().clrBarBorder,
                    CXTPPaintManager::Current()->GetColors().clrBarBorder);
    if (GetRibbonBar())
        CXTPRibbonGroupsLayout::Draw(pDC, GetRibbonBar(), m_pCopies.get());
}

LRESULT CXTPRibbonTabPopupToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONUP && GetRibbonBar()) {
        const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        const CXTPRibbonGroupsLayout::Hit hit = CXTPRibbonGroupsLayout::HitTest(m_pCopies.get(), point);
        CXTPRibbonBar* ribbon = GetRibbonBar();
        if (hit.control && hit.control->GetEnabled()) {
            CXTPControl* control = hit.control;
            // The popup closes before the command runs, so the command's handler finds it gone.
            Close();
            control->OnExecute();
            // The groups go back to the ribbon's own layout.
            ribbon->RecalcLayout();
        } else if (hit.launcher && hit.group) {
            // The group's id is read before Close. It is then sent as WM_COMMAND, as the ribbon
            // does for its own launchers.
            const int id = hit.group->GetID();
            Close();
            if (CWnd* site = ribbon->GetSite(); site && site->m_hWnd)
                site->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
        }
        return 0;
    }
    // Presses and moves are swallowed: the popup keeps no hot or pressed state, and all action
    // happens on release.
    if (message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE)
        return 0;
    if (message == WM_SIZE) {
        const LRESULT result = CXTPPopupBar::WindowProc(message, wParam, lParam);
        OnRecalcLayout();
        return result;
    }
    return CXTPPopupBar::WindowProc(message, wParam, lParam);
}
