// The backstage view and the pages of the ribbon's own.
#include "ribbon/RibbonBackstage.h"

#include "ribbon/FrameToolsApplication.h"
#include "ribbon/RibbonControls.h"

#include "DVPDMProxy/WorkMix.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/HelpIDModifier.h"
#include "DravikKernel/KernelHelpers.h"
#include "DravikKernel/ModuleProxies.h"
#include "DravikKernel/PrintWindow.h"
#include "DravikKernel/Settings.h"
#include "DravikUI/DockingPane.h"
#include "DravikUI/GenericMainFrame.h"

namespace {

// The floating window a pane shows in: the mini frame at the top of its containers.
CWnd* floatingWindowOf(CXTPDockingPane* pane) {
    // Follows container links up to the root. A root that is not a mini window gives null, and the
    // hide lambda skips null.
    CXTPDockingPaneBase* node = pane;
    while (node->GetContainer() != nullptr)
        node = node->GetContainer();
    return dynamic_cast<CXTPDockingPaneMiniWnd*>(node);
}

} // namespace

// ---- the view ---------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(RibbonBackstageView, CXTPRibbonBackstageView)

BOOL RibbonBackstageView::Popup(CXTPControlPopup* pSystemButton) {
    // Only the ribbon's own system button opens this view; any other popup is refused.
    if (dynamic_cast<RibbonSystemButton*>(pSystemButton) == nullptr)
        return FALSE;
    // Controls with kTabOrCommandId come in two forms. The setting shows the command form and
    // hides the tab form, or the reverse.
    const bool command = GetSettings().backstageCommand;
    for (CXTPControl* control : *GetControls())
        if (control->GetID() == static_cast<int>(kTabOrCommandId))
            control->SetVisible(dynamic_cast<CXTPRibbonBackstageTab*>(control) != nullptr ? !command
                                                                                          : command);
    // Tabs are updated and windows hidden before the base Popup, so the view opens on an enabled
    // tab with floating windows out of the way.
    UpdatePdmTabs();
    HideFloatingWindows();
    return CXTPRibbonBackstageView::Popup(pSystemButton);
}

void RibbonBackstageView::UpdatePdmTabs() {
    const bool connected = DVPDMWorkMix::Instance().IsConnected();
    for (CXTPControl* control : *GetControls()) {
        auto* tab = dynamic_cast<CXTPRibbonBackstageTab*>(control);
        // Only tabs whose pane is the Orsa export page depend on the PDM connection.
        if (tab == nullptr ||
            dynamic_cast<DVRibbonExportOrsaBackstagePage*>(tab->GetControlPane()) == nullptr)
            continue;
        tab->SetEnabled(connected);
        // The view would open on a tab that can no longer be chosen: it takes the first one that can.
        if (!connected && GetActiveTab() == tab && !IsOpen())
            SetActiveTab(nullptr);
    }
}

// Each hidden window's handle goes into m_hidden so that OnCancel restores exactly those. Windows
// that were already hidden are not recorded and stay hidden.
void RibbonBackstageView::HideFloatingWindows() {
    auto* frame = dynamic_cast<Dravik::UI::GenericMainFrame*>(GetSite());
    if (frame == nullptr)
        return;
    auto hide = [this](CWnd* window) {
        if (window != nullptr && window->m_hWnd != nullptr && window->IsWindowVisible()) {
            window->ShowWindow(SW_HIDE);
            m_hidden.insert(window->m_hWnd);
        }
    };
    if (CXTPDockingPaneManager* panes = frame->GetDockingPaneManager())
        for (CXTPDockingPane* pane : panes->GetPaneList())
            if (pane->IsFloating())
                hide(floatingWindowOf(pane));
    if (CXTPCommandBars* bars = frame->GetCommandBars())
        for (int i = 0; i < bars->GetCount(); ++i)
            if (CXTPToolBar* bar = bars->GetAt(i); bar->GetPosition() == xtpBarFloating)
                hide(bar);
}

void RibbonBackstageView::OnCancel() {
    // Cancelling a view that is not open does nothing, so windows are not shown twice and the
    // print preview is kept.
    if (!IsOpen())
        return;
    CXTPRibbonBackstageView::OnCancel();
    // A window may have gone while the backstage covered the frame (a pane closed by a command,
    // a bar deleted): only those that still exist come back.
    for (HWND window : m_hidden)
        if (::IsWindow(window))
            ::ShowWindow(window, SW_SHOWNORMAL);
    // Clearing the set means the next Popup records only the windows it hides itself.
    m_hidden.clear();
    // The print preview is dropped on close; the page builds a new one on its next activation.
    for (CXTPControl* control : *GetControls())
        if (auto* tab = dynamic_cast<CXTPRibbonBackstageTab*>(control))
            if (auto* print = dynamic_cast<DVRibbonBackstagePrintPage*>(tab->GetControlPane()))
                print->ReleasePrintWindow();
}

// ---- pages ------------------------------------------------------------------------------------

DVRibbonHelpChangingBackstagePage::DVRibbonHelpChangingBackstagePage(UINT helpId, UINT templateId)
    : DVRibbonBackstagePage(templateId), m_helpId(helpId) {}

DVRibbonHelpChangingBackstagePage::~DVRibbonHelpChangingBackstagePage() = default;

BOOL DVRibbonHelpChangingBackstagePage::OnSetActive() {
    // The topic a page set before goes first: the application keeps pushed topics as a count,
    // and one left pushed would keep the page's topic after the page has gone.
    m_help.reset();
    // The topic stays set as long as m_help lives; OnKillActive resets it to end the topic.
    m_help = std::make_unique<HelpIDModifier>();
    m_help->set(m_helpId, nullptr, false);
    return DVRibbonBackstagePage::OnSetActive();
}

BOOL DVRibbonHelpChangingBackstagePage::OnKillActive() {
    m_help.reset();
    return DVRibbonBackstagePage::OnKillActive();
}

// ---- print ------------------------------------------------------------------------------------

DVRibbonBackstagePrintPage::DVRibbonBackstagePrintPage() : DVRibbonHelpChangingBackstagePage(kHelpId) {}

DVRibbonBackstagePrintPage::~DVRibbonBackstagePrintPage() {
    // The preview, a child of the page, goes before the page's own window.
    DestroyPrintWindow();
    if (m_hWnd != nullptr)
        CWnd::DestroyWindow();
}

bool DVRibbonBackstagePrintPage::CreatePage(CWnd* parent) {
    // The window class is registered once per process, on first use. A failed registration is
    // remembered, and every later CreatePage then fails.
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kClassName;
        return ::RegisterClassW(&wc) != 0;
    }();
    // The page starts with zero size; WindowProc fits the preview when WM_SIZE arrives.
    return registered && parent != nullptr && parent->m_hWnd != nullptr &&
           CWnd::Create(kClassName, L"Print", kStyle, CRect(0, 0, 0, 0), parent, 0) != FALSE;
}

void DVRibbonBackstagePrintPage::DestroyPrintWindow() {
    // The window is destroyed only if it still has a handle, but the object is released either
    // way.
    if (m_printWindow && m_printWindow->m_hWnd != nullptr)
        m_printWindow->DestroyWindow();
    m_printWindow.reset();
}

void DVRibbonBackstagePrintPage::SetDocument(CDvw32Doc* document) {
    // The same document keeps the preview and context. A new document drops both, because the
    // context belonged to the previous document.
    if (document == m_document)
        return;
    DestroyPrintWindow();
    m_document = document;
    m_context.reset();
}

void DVRibbonBackstagePrintPage::SetDrawingContext(
    std::shared_ptr<Dravik::Print::PrintDrawingContext> context) {
    // A different context invalidates the preview, which is rebuilt on the next activation.
    if (context == m_context)
        return;
    DestroyPrintWindow();
    m_context = std::move(context);
}

void DVRibbonBackstagePrintPage::ReleasePrintWindow() {
    // After this, the next activation previews the document unless a context is set again.
    DestroyPrintWindow();
    m_context.reset();
}

BOOL DVRibbonBackstagePrintPage::OnSetActive() {
    // The preview is built lazily on activation, and only when none exists. A drawing context
    // takes precedence over the document.
    if (!m_printWindow && m_hWnd != nullptr) {
        CRect client;
        GetClientRect(&client);
        CWnd* window = m_context ? Dravik::Print::create_print_wnd(m_context, this, kPreviewStyle, client)
                                 : Dravik::Print::create_print_wnd(m_document, this, kPreviewStyle, client);
        m_printWindow.reset(window);
    }
    return DVRibbonHelpChangingBackstagePage::OnSetActive();
}

LRESULT DVRibbonBackstagePrintPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The base handles the message first, so the client rectangle already has the new size when
    // the preview is moved.
    const LRESULT result = DVRibbonHelpChangingBackstagePage::WindowProc(message, wParam, lParam);
    if (message == WM_SIZE && m_printWindow && m_printWindow->m_hWnd != nullptr) {
        CRect client;
        GetClientRect(&client);
        m_printWindow->MoveWindow(&client);
    }
    return result;
}

// ---- pages of managed controls ----------------------------------------------------------------

BOOL DVRibbonManagedBackstagePage::DestroyWindow() {
    if (m_hWnd == nullptr)
        return FALSE;
    // The handle is detached first and then handed to the subclass's controller, which destroys
    // the managed control. The CWnd no longer owns it afterwards.
    const HWND control = Detach();
    DestroyControl(control);
    return TRUE;
}

DVRibbonNewDocumentBackstagePage::DVRibbonNewDocumentBackstagePage(CWnd* parent)
    : DVRibbonManagedBackstagePage(kHelpId) {
    FrameToolsApplication* app = FrameToolsApplication::Instance();
    // The control is created hidden and attached. If creation fails, the page has no window, and
    // the methods that check m_hWnd do nothing.
    if (HWND control = DravikManagedUIProxy::PrototypesController::CreateControl(
            parent != nullptr ? parent->m_hWnd : nullptr, nullptr,
            app != nullptr ? app->GetPrototypesCallback() : nullptr)) {
        ::ShowWindow(control, SW_HIDE);
        Attach(control);
    }
}

DVRibbonNewDocumentBackstagePage::~DVRibbonNewDocumentBackstagePage() {
    DestroyWindow();
}

void DVRibbonNewDocumentBackstagePage::DestroyControl(HWND control) {
    DravikManagedUIProxy::PrototypesController::DestroyControl(control);
}

void DVRibbonNewDocumentBackstagePage::SetPrototypeFolder(const wchar_t* folder, bool refresh) {
    if (m_hWnd == nullptr)
        return;
    DravikManagedUIProxy::PrototypesController::SetPrototypeFolder(m_hWnd, folder, refresh);
    // m_folderSet stops OnSetActive from replacing this folder with the template folder from the
    // settings.
    m_folderSet = true;
}

// Themes 12 and 16 map to 2 and 4, any other theme to 0, and a dark background adds one. For
// example, theme 12 on black gives luminance 0 and so 3; on white, luminance 1.0 gives 2.
int DVRibbonNewDocumentBackstagePage::PrototypesThemeType(int pageTheme, COLORREF background) {
    const double luminance =
        (0.299 * GetRValue(background) + 0.587 * GetGValue(background) + 0.114 * GetBValue(background)) /
        255.0;
    const int light = pageTheme == 12 ? 2 : pageTheme == 16 ? 4 : 0;
    return luminance > 0.5 ? light : light + 1;
}

void DVRibbonNewDocumentBackstagePage::SetTheme(int theme) {
    // The base runs first, so m_clrBack is read after the base has applied the theme.
    DVRibbonManagedBackstagePage::SetTheme(theme);
    if (m_hWnd != nullptr)
        DravikManagedUIProxy::PrototypesController::SetTheme(m_hWnd, PrototypesThemeType(theme, m_clrBack));
}

BOOL DVRibbonNewDocumentBackstagePage::OnSetActive() {
    // The template folder from the settings is applied only on the first activation, and only if
    // no folder was set explicitly.
    if (!m_folderSet && m_hWnd != nullptr) {
        const std::wstring folder = TemplateFolderToFullPath(GetSettings().templateFolder.c_str());
        DravikManagedUIProxy::PrototypesController::SetPrototypeFolder(m_hWnd, folder.c_str(), false);
        m_folderSet = true;
    }
    return DVRibbonManagedBackstagePage::OnSetActive();
}

DVRibbonExportBackstagePageBase::DVRibbonExportBackstagePageBase(CWnd* parent, UINT helpId, bool toOrsa)
    : DVRibbonManagedBackstagePage(helpId), m_toOrsa(toOrsa) {
    if (HWND control = DravikManagedUIProxy::ExportController::CreateControl(
            parent != nullptr ? parent->m_hWnd : nullptr, {}, this)) {
        ::ShowWindow(control, SW_HIDE);
        Attach(control);
        // Both pages hold the same control: the PDM one says where its exports go.
        if (toOrsa)
            SetWindowText(Dravik::I18n::Translate("commands.BackstageExportToPdm.caption").c_str());
    }
}

DVRibbonExportBackstagePageBase::~DVRibbonExportBackstagePageBase() {
    DestroyWindow();
}

void DVRibbonExportBackstagePageBase::DestroyControl(HWND control) {
    DravikManagedUIProxy::ExportController::DestroyControl(control);
}

// The document is looked up from the main window's active frame on each call. It is null when the
// main window is not a frame or nothing is active.
CDvw32Doc* DVRibbonExportBackstagePageBase::ActiveDocument() const {
    CWnd* main = AfxGetMainWnd();
    auto* frame = dynamic_cast<CFrameWnd*>(main);
    CFrameWnd* active = frame != nullptr ? frame->GetActiveFrame() : nullptr;
    return active != nullptr ? dynamic_cast<CDvw32Doc*>(active->GetActiveDocument()) : nullptr;
}

void DVRibbonExportBackstagePageBase::SetTheme(int theme) {
    DVRibbonManagedBackstagePage::SetTheme(theme);
    if (m_hWnd != nullptr)
        DravikManagedUIProxy::ExportController::SetTheme(m_hWnd, m_clrBack, m_clrText);
}

BOOL DVRibbonExportBackstagePageBase::OnSetActive() {
    // Formats load on first activation and again after OnApplicationEvent clears the flag. Without
    // a module, an empty list is set and the flag is still set.
    if (!m_filtersLoaded) {
        std::vector<DravikManagedUIProxy::ExportFilter> filters;
        if (LTModuleProxy* module = LTModuleProxy::Instance())
            for (const ImportExportItem& item : module->GetExportFormats(ActiveDocument()))
                filters.push_back({item.description, item.extension});
        DravikManagedUIProxy::ExportController::SetFilters(m_hWnd, filters);
        m_filtersLoaded = true;
    }
    // The theme is pushed once on first activation; later changes come through SetTheme.
    if (!m_themed && m_hWnd != nullptr) {
        DravikManagedUIProxy::ExportController::SetTheme(m_hWnd, m_clrBack, m_clrText);
        m_themed = true;
    }
    return DVRibbonManagedBackstagePage::OnSetActive();
}

void DVRibbonExportBackstagePageBase::OnApplicationEvent(int, ApplicationEventArgs& args) {
    // Formats change with what the document holds; the list is read again when the page shows.
    constexpr unsigned kContentChanged = 4;
    constexpr unsigned kViewOnly = 2;
    // Only document content changes that are not view-only mark the list stale; every other event
    // leaves it loaded.
    const auto* change = dynamic_cast<const DocumentContentChangedArgs*>(&args);
    if (change != nullptr && (change->Flags & kContentChanged) != 0 && (change->ChangeFlags & kViewOnly) == 0)
        m_filtersLoaded = false;
}

void DVRibbonExportBackstagePageBase::OnExportFormatChosen(int formatIndex) {
    // m_toOrsa tells the module which of the two pages asked for the export.
    if (LTModuleProxy* module = LTModuleProxy::Instance())
        module->Export(ActiveDocument(), m_toOrsa, formatIndex);
}

// ---- recent files -----------------------------------------------------------------------------

BOOL RecentFilesBackstagePage::OnSetActive() {
    // The base fills the items first. Each entry whose path is empty or a network path is then
    // marked as network.
    const BOOL result = CXTPRibbonBackstagePageRecent::OnSetActive();
    for (int i = 0; i < GetItemCount(); ++i) {
        const CString path = GetItemPath(i);
        SetItemNetwork(i, path.IsEmpty() || ::PathIsNetworkPathW(path) != FALSE);
    }
    return result;
}

BOOL RecentFilesBackstagePage::OnKillActive() {
    if (FrameToolsApplication* app = FrameToolsApplication::Instance())
        app->OnRecentFilePinStateChanged(-1);
    return CXTPRibbonBackstagePageRecent::OnKillActive();
}

// ---- command updates --------------------------------------------------------------------------

BackstageTabCmdUi::BackstageTabCmdUi(CXTPControl* tab) : m_tab(tab) {
    // The control's ID becomes the command ID, so the update handler for that tab is found through
    // it.
    m_nID = static_cast<UINT>(tab->GetID());
}

void BackstageTabCmdUi::Enable(BOOL bOn) {
    m_tab->SetEnabled(bOn);
    // Both the framework's change flag and m_handled are set, so the caller can see that a handler
    // answered for the tab.
    m_bEnableChanged = TRUE;
    m_handled = true;
}
