/*
 * Gives the ribbon backstage a base page that paints its background in a theme colour, and a
 * recent-files page that lists the application's recent file list and opens an entry on click.
 * XTPIniColor maps section and entry names through a fixed table to colours of the current paint
 * manager. SetTheme refreshes the page's two colours and repaints if the window exists. The recent
 * page lays out fixed-height rows below m_nTop. Painting, hit testing and opening all use the same
 * item count and row rectangles.
 */
#include "xtp/RibbonBackstagePage.h"

#include "afx/recent.h"
#include "xtp/PaintManager.h"

#include <algorithm>
#include <iterator>

namespace {

const AFX_DLGTEMPLATE kRibbonBackstagePageTemplates[] = {
    {XTP_IDD_RIBBONBACKSTAGEPAGE_RECENT, L"Recent", WS_CHILD, 0, 0, 320, 240, nullptr, 0},
};
AFX_DIALOG_TEMPLATES(kRibbonBackstagePageTemplates);

// The theme settings the backstage reads, as roles of the theme's colours.
struct IniColor {
    LPCWSTR section;
    LPCWSTR entry;
    // Pointer to the member of XTP_THEME_COLORS that answers this section and entry pair.
    COLORREF XTP_THEME_COLORS::*role;
};
const IniColor kIniColors[] = {
    {L"CommandBars.Ribbon.Backstage", L"PageBackground", &XTP_THEME_COLORS::clrWindow},
    {L"CommandBars.Ribbon.Backstage", L"PageText", &XTP_THEME_COLORS::clrWindowText},
    {L"CommandBars.Ribbon.Backstage", L"MenuBackground", &XTP_THEME_COLORS::clrAccent},
    {L"CommandBars.Ribbon.Backstage", L"MenuText", &XTP_THEME_COLORS::clrCaptionText},
};

} // namespace

// Compares section and entry without regard to case against kIniColors and returns the current
// theme's colour for the first match. For example, "commandbars.ribbon.backstage" with "pagetext"
// yields clrWindowText. A null name or an unknown pair yields clrDefault.
COLORREF XTPIniColor(LPCWSTR lpszSection, LPCWSTR lpszEntry, COLORREF clrDefault) {
    if (!lpszSection || !lpszEntry)
        return clrDefault;
    const XTP_THEME_COLORS& colors = CXTPPaintManager::Current()->GetColors();
    for (const IniColor& c : kIniColors) {
        if (CString(c.section).CompareNoCase(lpszSection) == 0 &&
            CString(c.entry).CompareNoCase(lpszEntry) == 0)
            return colors.*c.role;
    }
    return clrDefault;
}

// ---- the page ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CXTPRibbonBackstagePage, CPropertyPage)

BEGIN_MESSAGE_MAP(CXTPRibbonBackstagePage, CPropertyPage)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CXTPRibbonBackstagePage::CXTPRibbonBackstagePage(UINT nIDTemplate)
    : CPropertyPage(nIDTemplate), m_clrBack(GetXtremeColor(COLOR_WINDOW)),
      m_clrText(GetXtremeColor(COLOR_WINDOWTEXT)) {}

void CXTPRibbonBackstagePage::SetTheme(int nTheme) {
    // The colours below come from the current paint manager, not from nTheme, which is only
    // stored.
    m_nTheme = nTheme;
    m_clrBack = XTPIniColor(L"CommandBars.Ribbon.Backstage", L"PageBackground", GetXtremeColor(COLOR_WINDOW));
    m_clrText = XTPIniColor(L"CommandBars.Ribbon.Backstage", L"PageText", GetXtremeColor(COLOR_WINDOWTEXT));
    // SetTheme may run before the window is created, so it repaints only when there is a window.
    if (m_hWnd)
        Invalidate();
}

BOOL CXTPRibbonBackstagePage::OnEraseBkgnd(CDC* pDC) {
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, m_clrBack);
    // Returning TRUE reports the background as erased, so default erasing does not paint over the
    // fill.
    return TRUE;
}

// ---- recent files -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CXTPRibbonBackstagePageRecent, CXTPRibbonBackstagePage)

BEGIN_MESSAGE_MAP(CXTPRibbonBackstagePageRecent, CXTPRibbonBackstagePage)
ON_WM_PAINT()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CXTPRibbonBackstagePageRecent::CXTPRibbonBackstagePageRecent()
    : CXTPRibbonBackstagePage(XTP_IDD_RIBBONBACKSTAGEPAGE_RECENT) {
    m_strCaption = L"Recent";
}

CRecentFileList* CXTPRibbonBackstagePageRecent::GetRecentFileList() const {
    CWinApp* app = AfxGetApp();
    return app ? app->m_pRecentFileList : nullptr;
}

int CXTPRibbonBackstagePageRecent::GetItemCount() const {
    CRecentFileList* list = GetRecentFileList();
    if (!list)
        return 0;
    int count = 0;
    // Counting stops at the first empty entry. Entries "a", "b", "", "c" give a count of 2, so
    // later entries are never shown or opened.
    while (count < list->GetCount() && !(*list)[count].IsEmpty())
        ++count;
    return count;
}

CString CXTPRibbonBackstagePageRecent::GetItemPath(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetItemCount())
        return CString();
    return (*GetRecentFileList())[nIndex];
}

CRect CXTPRibbonBackstagePageRecent::GetItemRect(int nIndex) const {
    CRect rc;
    if (m_hWnd)
        GetClientRect(&rc);
    // With m_nTop 60 and m_nItemHeight 40, item 2 spans y 140 to 180 and is inset 8 pixels on each
    // side. Without a window, the client rect is empty and the row runs from x 8 to x -8.
    return CRect(rc.left + 8, m_nTop + nIndex * m_nItemHeight, rc.right - 8,
                 m_nTop + (nIndex + 1) * m_nItemHeight);
}

int CXTPRibbonBackstagePageRecent::HitTest(CPoint point) const {
    for (int i = 0; i < GetItemCount(); ++i) {
        if (GetItemRect(i).PtInRect(point))
            return i;
    }
    return -1;
}

BOOL CXTPRibbonBackstagePageRecent::OpenItem(int nIndex) {
    CRecentFileList* list = GetRecentFileList();
    // This also rejects the -1 that HitTest returns for a miss, and any index past the non-empty
    // entries.
    if (!list || nIndex < 0 || nIndex >= GetItemCount())
        return FALSE;
    CWnd* main = AfxGetMainWnd();
    if (!main)
        return FALSE;
    // The command goes to the main window after the click is over: opening a file may close the
    // backstage and this page with it. The list's own start only numbers its entries; the
    // command of an entry is always the recent-file command of its index.
    main->PostMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_MRU_FILE1 + static_cast<UINT>(nIndex), 0), 0);
    return TRUE;
}

void CXTPRibbonBackstagePageRecent::SetItemNetwork(int nIndex, BOOL bNetwork) {
    if (nIndex < 0)
        return;
    // The vector grows with false entries. Setting index 5 on an empty vector gives six entries,
    // of which only the last can be true.
    if (static_cast<size_t>(nIndex) >= m_network.size())
        m_network.resize(static_cast<size_t>(nIndex) + 1, false);
    m_network[static_cast<size_t>(nIndex)] = bNetwork != FALSE;
}

BOOL CXTPRibbonBackstagePageRecent::IsItemNetwork(int nIndex) const {
    return nIndex >= 0 && static_cast<size_t>(nIndex) < m_network.size() &&
           m_network[static_cast<size_t>(nIndex)];
}

BOOL CXTPRibbonBackstagePageRecent::OnSetActive() {
    if (m_hWnd)
        Invalidate();
    return CXTPRibbonBackstagePage::OnSetActive();
}

void CXTPRibbonBackstagePageRecent::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, m_clrBack);
    dc.SetBkMode(TRANSPARENT);
    CXTPPaintManager* paint = CXTPPaintManager::Current();
    CFont* old = dc.SelectObject(paint->GetRegularBoldFont());
    dc.SetTextColor(m_clrText);
    // The heading fills the band from 8 pixels below the top to 8 pixels above the first row.
    CRect title(rc.left + 8, rc.top + 8, rc.right - 8, m_nTop - 8);
    dc.DrawText(L"Recent Documents", &title, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    const COLORREF faint = paint->GetColors().clrTextDisabled;
    for (int i = 0; i < GetItemCount(); ++i) {
        const CString path = GetItemPath(i);
        // Finds the last separator of either kind. If there is none, the result is -1 and the name
        // is the whole path.
        const int slash = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
        const CString name = slash >= 0 ? path.Mid(slash + 1) : path;
        CRect item = GetItemRect(i);
        CRect upper = item, lower = item;
        // Each row is split in half: the file name sits at the bottom of the upper half, and the
        // full path is drawn faint in the lower half, shortened in the middle if too long.
        upper.bottom = item.top + item.Height() / 2;
        lower.top = upper.bottom;
        dc.SelectObject(paint->GetRegularFont());
        dc.SetTextColor(m_clrText);
        dc.DrawText(name, &upper, DT_SINGLELINE | DT_BOTTOM | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
        dc.SetTextColor(faint);
        dc.DrawText(path, &lower, DT_SINGLELINE | DT_TOP | DT_LEFT | DT_NOPREFIX | DT_PATH_ELLIPSIS);
    }
    // Puts back the font that was selected before painting began.
    dc.SelectObject(old);
}

void CXTPRibbonBackstagePageRecent::OnLButtonUp(UINT, CPoint point) {
    // A click outside every row gives -1, and OpenItem ignores it.
    OpenItem(HitTest(point));
}
