// The ribbon's backstage: the pages it owns, showing one of its tabs, closing it, its theme.
#include "ribbon/RibbonBackstage.h"
#include "ribbon/RibbonBar.h"
#include "ribbon/RibbonControls.h"

#include "XTToolkitPro.h"

#include <array>

namespace {

// The pages a backstage tab of the ribbon's definition can name, by state.
constexpr std::wstring_view kPrintPage = L"printDialog";
// These names tie the ribbon's definition to the pages: GetBackstagePage maps each name to its
// page and GetSpecialControlStateName maps a tab's page back to the same name, so changing a value
// changes both directions.
constexpr std::wstring_view kRecentFilesPage = L"recentFileList";
constexpr std::wstring_view kNewDocumentPage = L"newDocument";
constexpr std::wstring_view kExportPage = L"export";
constexpr std::wstring_view kExportOrsaPage = L"exportToOrsa";

} // namespace

// Null when there is no backstage view or when it is not a RibbonBackstageView; ShowBackstageTab
// then gives up.
RibbonBackstageView* DVRibbonBar::GetRibbonBackstageView() const {
    return dynamic_cast<RibbonBackstageView*>(GetBackstageView());
}

// The page is built on the first call with create set and owned by the ribbon from then on; with
// create false, a page not yet built yields null.
DVRibbonBackstagePrintPage* DVRibbonBar::GetPrintPage(bool create) {
    if (!m_printPage && create) {
        m_printPage = std::make_unique<DVRibbonBackstagePrintPage>();
        // Without the ribbon's window the page waits for its backstage tab without one.
        m_printPage->CreatePage(this);
    }
    return m_printPage.get();
}

// When the ribbon has no window yet, the object is kept without one, and GetBackstagePage reports
// such a page as null.
RecentFilesBackstagePage* DVRibbonBar::GetRecentFilesPage(bool create) {
    if (!m_recentFilesPage && create) {
        m_recentFilesPage = std::make_unique<RecentFilesBackstagePage>();
        if (m_hWnd != nullptr)
            m_recentFilesPage->Create(XTP_IDD_RIBBONBACKSTAGEPAGE_RECENT, this);
    }
    return m_recentFilesPage.get();
}

DVRibbonNewDocumentBackstagePage* DVRibbonBar::GetNewDocumentPage(bool create) {
    if (!m_newDocumentPage && create)
        m_newDocumentPage = std::make_unique<DVRibbonNewDocumentBackstagePage>(this);
    return m_newDocumentPage.get();
}

DVRibbonExportBackstagePage* DVRibbonBar::GetExportPage(bool create) {
    if (!m_exportPage && create)
        m_exportPage = std::make_unique<DVRibbonExportBackstagePage>(this);
    return m_exportPage.get();
}

DVRibbonExportOrsaBackstagePage* DVRibbonBar::GetExportOrsaPage(bool create) {
    if (!m_exportOrsaPage && create)
        m_exportOrsaPage = std::make_unique<DVRibbonExportOrsaBackstagePage>(this);
    return m_exportOrsaPage.get();
}

// Builds the named page on demand; an unknown name, or a page without a window, gives null, so a
// caller only gets a page that has a window.
CWnd* DVRibbonBar::GetBackstagePage(const std::wstring& state) {
    CWnd* page = nullptr;
    if (state == kPrintPage)
        page = GetPrintPage(true);
    else if (state == kRecentFilesPage)
        page = GetRecentFilesPage(true);
    else if (state == kNewDocumentPage)
        page = GetNewDocumentPage(true);
    else if (state == kExportPage)
        page = GetExportPage(true);
    else if (state == kExportOrsaPage)
        page = GetExportOrsaPage(true);
    return page != nullptr && page->m_hWnd != nullptr ? page : nullptr;
}

// The inverse of GetBackstagePage for backstage tabs: the type of the tab's pane decides the name.
// The checks run in order and the first cast that succeeds names the pane, which matters wherever
// a pane would pass more than one. Other controls get an empty name.
std::wstring DVRibbonBar::GetSpecialControlStateName(CXTPControl* control) {
    if (dynamic_cast<RibbonTabsPopup*>(control) != nullptr)
        return L"ribbonTabsPopup";
    auto* tab = dynamic_cast<CXTPRibbonBackstageTab*>(control);
    if (tab == nullptr)
        return {};
    CWnd* page = tab->GetControlPane();
    if (dynamic_cast<DVRibbonBackstagePrintPage*>(page) != nullptr)
        return std::wstring(kPrintPage);
    if (dynamic_cast<RecentFilesBackstagePage*>(page) != nullptr)
        return std::wstring(kRecentFilesPage);
    if (dynamic_cast<DVRibbonNewDocumentBackstagePage*>(page) != nullptr)
        return std::wstring(kNewDocumentPage);
    if (dynamic_cast<DVRibbonExportOrsaBackstagePage*>(page) != nullptr)
        return std::wstring(kExportOrsaPage);
    if (dynamic_cast<DVRibbonExportBackstagePage*>(page) != nullptr)
        return std::wstring(kExportPage);
    return {};
}

// Returns true only when the backstage ends up open on an enabled tab with command id id and, if
// page is given, that pane. Each matching tab is first refreshed through its command's update
// handler unless it is updated by hand, and the first enabled one is chosen. An open view just
// switches tab; a closed one is given the tab and then opened through the File button.
bool DVRibbonBar::ShowBackstageTab(UINT id, CWnd* page) {
    CXTPRibbonControlSystemButton* file = GetSystemButton();
    RibbonBackstageView* view = GetRibbonBackstageView();
    if (file == nullptr || view == nullptr)
        return false;
    view->UpdatePdmTabs();
    CXTPRibbonBackstageTab* chosen = nullptr;
    for (CXTPControl* control : *view->GetControls()) {
        auto* tab = dynamic_cast<CXTPRibbonBackstageTab*>(control);
        if (tab == nullptr || tab->GetID() != static_cast<int>(id) ||
            (page != nullptr && tab->GetControlPane() != page))
            continue;
        if ((tab->GetFlags() & xtpFlagManualUpdate) == 0) {
            // The tab is enabled as the command's update handler says; a command no one
            // handles leaves its tab disabled.
            BackstageTabCmdUi update(tab);
            // The ribbon's own command routing is tried first, then the site's, through MFC's
            // DoUpdate.
            OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &update, nullptr);
            if (!update.IsHandled())
                if (CWnd* site = GetSite())
                    update.DoUpdate(site, TRUE);
        }
        // The loop goes on past the choice, so every matching tab still gets its update.
        if (tab->GetEnabled() && chosen == nullptr)
            chosen = tab;
    }
    if (chosen == nullptr)
        return false;
    if (view->IsOpen()) {
        if (view->GetActiveTab() != chosen)
            view->SetActiveTab(chosen);
        return true;
    }
    // The tab is made active before the popup opens so the view opens on it; the IsOpen check
    // catches an open request that left the view closed.
    view->SetActiveTab(chosen);
    return file->OnSetPopup(TRUE) != FALSE && view->IsOpen();
}

CXTPRibbonBackstageTab* DVRibbonBar::GetActiveBackstageTab() const {
    CXTPRibbonBackstageView* view = GetBackstageView();
    return view != nullptr && view->IsOpen() ? view->GetActiveTab() : nullptr;
}

void DVRibbonBar::CloseBackstage() {
    if (CXTPRibbonBackstageView* view = GetBackstageView())
        view->OnCancel();
    // The site and all its children are invalidated so the area the backstage covered is
    // repainted.
    if (CWnd* site = GetSite(); site != nullptr && site->m_hWnd != nullptr)
        site->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void DVRibbonBar::SetBackstageTheme(int viewTheme, int pageTheme) {
    // The view theme is stored even when no view exists yet; panes get the page theme whether they
    // are this program's pages or the tool kit's, and tabs without a pane are skipped.
    m_backstageTheme = viewTheme;
    CXTPRibbonBackstageView* view = GetBackstageView();
    if (view == nullptr)
        return;
    view->SetTheme(viewTheme);
    for (CXTPControl* control : *view->GetControls()) {
        auto* tab = dynamic_cast<CXTPRibbonBackstageTab*>(control);
        CWnd* pane = tab != nullptr ? tab->GetControlPane() : nullptr;
        if (auto* own = dynamic_cast<DVRibbonBackstagePage*>(pane))
            own->SetTheme(pageTheme);
        else if (auto* kit = dynamic_cast<CXTPRibbonBackstagePage*>(pane))
            kit->SetTheme(pageTheme);
    }
}
