/*
 * A property sheet that puts its own page navigator, a tab control by default, above the pages and
 * lays out the pages and the standard buttons itself, with pages that run a resize helper on each
 * WM_SIZE. The sheet creates the navigator in OnInitDialog, grows the window by the room the
 * navigator takes around the pages, records that size as the minimum and calls RecalcLayout.
 * RecalcLayout puts the buttons at the bottom right and gives the rest to the navigator, whose
 * display area becomes the page rectangle. Tab changes arrive as WM_NOTIFY from kTabsId and become
 * SetActivePage calls, which move the page into place and tell the navigator the selection.
 */
#include "xtp/PropertyPage.h"

#include "afx/wndmsg.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CXTPPropertyPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CXTPPropertySheet, CPropertySheet)

namespace {

// The tab control's id, used to recognise its TCN_SELCHANGE in the sheet's WM_NOTIFY.
constexpr UINT kTabsId = 0x3020;
constexpr int kPropertySheetMargin = 7; // pixels around the navigator, the pages and the buttons
// Placed from the last entry leftwards, so Apply ends rightmost, then Cancel, then OK.
constexpr UINT kButtonIds[] = {IDOK, IDCANCEL, ID_APPLY_NOW};

} // namespace

// CXTPPropertyPage ----------------------------------------------------------------------------

CXTPPropertyPage::CXTPPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CPropertyPage(nIDTemplate, nIDCaption), m_resize(this) {}

// Null when the page sits in a sheet that is not a CXTPPropertySheet.
CXTPPropertySheet* CXTPPropertyPage::GetParentSheet() const {
    return dynamic_cast<CXTPPropertySheet*>(m_pSheet);
}

// An explicit caption wins, then the dialog template's caption; with neither the result is empty.
CString CXTPPropertyPage::GetCaption() const {
    if (!m_strCaption.IsEmpty())
        return m_strCaption;
    if (const auto* t = pal::win::findDialogTemplate(static_cast<WORD>(m_nIDTemplate)))
        return t->caption != nullptr ? t->caption : L"";
    return CString();
}

BOOL CXTPPropertyPage::OnInitDialog() {
    const BOOL result = CPropertyPage::OnInitDialog();
    // The resize helper starts after the base init, when the page's controls exist.
    m_resize.Init();
    return result;
}

LRESULT CXTPPropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CPropertyPage::WindowProc(message, wParam, lParam);
    // The helper resizes after the page itself has handled the new size.
    if (message == WM_SIZE)
        m_resize.Size();
    return result;
}

// CXTPPropertyPageTabNavigator ----------------------------------------------------------------

CXTPPropertyPageTabNavigator::CXTPPropertyPageTabNavigator() = default;
CXTPPropertyPageTabNavigator::~CXTPPropertyPageTabNavigator() = default;

// Toggles TCS_MULTILINE on a live tab control, and the sheet is laid out again because the number
// of tab rows changes the height the tabs take.
void CXTPPropertyPageTabNavigator::SetLayout(int nLayout) {
    layout_ = nLayout;
    if (tabs_.m_hWnd != nullptr) {
        tabs_.ModifyStyle(layout_ == kMultiRowLayout ? 0 : TCS_MULTILINE,
                          layout_ == kMultiRowLayout ? TCS_MULTILINE : 0);
        if (m_pSheet != nullptr)
            m_pSheet->RecalcLayout();
    }
}

// Needs the sheet's window. The tabs are made at a placeholder size; the real placement comes from
// Layout through RecalcLayout.
BOOL CXTPPropertyPageTabNavigator::Create() {
    if (m_pSheet == nullptr || m_pSheet->m_hWnd == nullptr)
        return FALSE;
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP |
                        (layout_ == kMultiRowLayout ? TCS_MULTILINE : 0);
    if (!tabs_.Create(style, CRect(0, 0, 10, 10), m_pSheet, kTabsId))
        return FALSE;
    tabs_.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    OnPageChanged();
    return TRUE;
}

// Rebuilds one tab per page. The caption comes from CXTPPropertyPage::GetCaption, else from the
// page's caption, else from its template, and the active page is then selected.
void CXTPPropertyPageTabNavigator::OnPageChanged() {
    if (tabs_.m_hWnd == nullptr)
        return;
    tabs_.DeleteAllItems();
    for (int i = 0; i < m_pSheet->GetPageCount(); ++i) {
        CPropertyPage* page = m_pSheet->GetPage(i);
        CString caption;
        if (auto* xtp = dynamic_cast<CXTPPropertyPage*>(page))
            caption = xtp->GetCaption();
        else if (!page->m_strCaption.IsEmpty())
            caption = page->m_strCaption;
        else if (const auto* t = pal::win::findDialogTemplate(static_cast<WORD>(page->m_nIDTemplate)))
            caption = t->caption != nullptr ? t->caption : L"";
        tabs_.InsertItem(i, caption);
    }
    tabs_.SetCurSel(m_pSheet->GetActiveIndex());
}

void CXTPPropertyPageTabNavigator::OnPageSelected(int nPage) {
    // Setting the same selection again is skipped.
    if (tabs_.m_hWnd != nullptr && tabs_.GetCurSel() != nPage)
        tabs_.SetCurSel(nPage);
}

// The tab control fills rc, and the area inside its tabs and border is returned; with no tab
// control rc comes back unchanged.
CRect CXTPPropertyPageTabNavigator::Layout(CRect rc) {
    if (tabs_.m_hWnd == nullptr)
        return rc;
    tabs_.MoveWindow(&rc);
    CRect display = rc;
    tabs_.AdjustRect(FALSE, &display);
    return display;
}

// CXTPPropertySheet ---------------------------------------------------------------------------

CXTPPropertySheet::CXTPPropertySheet(LPCWSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage),
      navigator_(std::make_unique<CXTPPropertyPageTabNavigator>()) {
    navigator_->m_pSheet = this;
}

CXTPPropertySheet::~CXTPPropertySheet() = default;

// Null is ignored; the previous navigator is destroyed by reset.
void CXTPPropertySheet::SetNavigator(CXTPPropertyPageNavigator* pNavigator) {
    if (pNavigator == nullptr)
        return;
    navigator_.reset(pNavigator);
    navigator_->m_pSheet = this;
}

// The sheet made by the class library has room for the largest page and the buttons; the
// navigator needs more above the pages, so the sheet grows by what the tabs take.
BOOL CXTPPropertySheet::OnInitDialog() {
    // The sizes of tab control and window are measured only after the navigator exists.
    if (resizable_)
        XTPMakeResizable(this);
    navigator_->Create();
    CRect client;
    GetClientRect(&client);
    // What the navigator takes around the pages, measured on a sample rectangle.
    const CRect probe(0, 0, 400, 400);
    const CRect display = navigator_->Layout(probe);
    // Horizontal room also takes the side margins. If the tabs take 24 pixels on top and 4 on each
    // other side, the display area is 392×372, so extraX = 8 + 14 = 22 and extraY = 28.
    const int extraX = probe.Width() - display.Width() + 2 * kPropertySheetMargin;
    const int extraY = probe.Height() - display.Height();
    CRect before;
    GetWindowRect(&before);
    SetWindowPos(nullptr, 0, 0, before.Width() + extraX, before.Height() + extraY,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect window;
    GetWindowRect(&window);
    // The grown size becomes the minimum that WM_GETMINMAXINFO enforces, so the pages cannot be
    // shrunk below their original room.
    minimum_ = window.Size();
    RecalcLayout();
    return TRUE;
}

CRect CXTPPropertySheet::GetPageRect() const {
    return pages_;
}

void CXTPPropertySheet::RecalcLayout() {
    if (m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    // Buttons along the bottom right, as the class library placed them, kept there.
    int buttonsTop = client.bottom - kPropertySheetMargin;
    int right = client.right - kPropertySheetMargin;
    // Buttons keep their own sizes and are set right to left with 6-pixel gaps; buttonsTop ends at
    // the tallest. With client bottom 400 and 23-pixel buttons, they sit at y = 370 and the page
    // area ends at 363. A missing button is skipped.
    for (int i = 2; i >= 0; --i) {
        CWnd* button = GetDlgItem(static_cast<int>(kButtonIds[i]));
        if (button == nullptr)
            continue;
        CRect r;
        button->GetWindowRect(&r);
        ScreenToClient(&r);
        const int w = r.Width(), h = r.Height();
        button->MoveWindow(right - w, client.bottom - kPropertySheetMargin - h, w, h);
        right -= w + 6;
        buttonsTop = std::min(buttonsTop, static_cast<int>(client.bottom) - kPropertySheetMargin - h);
    }
    // What is left inside the margins and above the buttons goes to the navigator.
    CRect area(client.left + kPropertySheetMargin, client.top + kPropertySheetMargin,
               client.right - kPropertySheetMargin, buttonsTop - kPropertySheetMargin);
    pages_ = navigator_->Layout(area);
    // The page sits 2 pixels inside the navigator's display area.
    pages_.DeflateRect(2, 2);
    if (CPropertyPage* page = GetActivePage(); page != nullptr && page->m_hWnd != nullptr)
        page->MoveWindow(&pages_);
}

// The base class places a newly shown page itself, so it is moved to pages_ and raised above its
// siblings. The navigator is told the active index even when the change failed.
BOOL CXTPPropertySheet::SetActivePage(int nPage) {
    const BOOL changed = CPropertySheet::SetActivePage(nPage);
    if (m_hWnd == nullptr)
        return changed;
    if (CPropertyPage* page = GetActivePage(); page != nullptr && page->m_hWnd != nullptr) {
        page->MoveWindow(&pages_);
        ::SetWindowPos(page->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    navigator_->OnPageSelected(GetActiveIndex());
    return changed;
}

LRESULT CXTPPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE: {
        const LRESULT r = CPropertySheet::WindowProc(message, wParam, lParam);
        RecalcLayout();
        return r;
    }
    case WM_GETMINMAXINFO:
        // Zero until OnInitDialog has measured the sheet, so the default limits apply until then.
        if (minimum_.cx > 0) {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            info->ptMinTrackSize.x = minimum_.cx;
            info->ptMinTrackSize.y = minimum_.cy;
            return 0;
        }
        break;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header != nullptr && header->idFrom == kTabsId && header->code == TCN_SELCHANGE) {
            auto* tabs = dynamic_cast<CXTPPropertyPageTabNavigator*>(navigator_.get());
            // When the sheet refuses the change, for example a page that fails to leave, the tabs
            // are set back to the page still active.
            if (tabs != nullptr && !SetActivePage(tabs->GetTabControl()->GetCurSel()))
                tabs->OnPageSelected(GetActiveIndex());
            return 0;
        }
        break;
    }
    default:
        break;
    }
    return CPropertySheet::WindowProc(message, wParam, lParam);
}
