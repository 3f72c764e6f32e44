// How a main frame arranges itself: screen modes, workbook and ribbon modes, the analysis
// ribbon, and what follows the active view.
#include "frame/MainFrame.h"

#include "frame/CommandBars.h"
#include "ribbon/RibbonBackstage.h"
#include "ribbon/RibbonBar.h"

#include "DVDiagnostics/DVLog.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/View.h"
#include "DravikUI/AutoMenu.h"
#include "DravikUI/ChildFrame.h"
#include "DravikUI/Ribbon.h"
#include "DravikUI/ToolBars.h"
#include "XTToolkitPro.h"
#include "docbrowser/Clipart.h"
#include "panels/DataExchange.h"
#include "panels/StatusLine.h"
#include "xtp/PropExchange.h"

#include <vector>

namespace {

namespace XML = Dravik::UI::XML;

// Removed from the main frame for screen modes 1 and 2 and put back for mode 0; a frame without
// these styles has no title bar or sizing border, so it can cover the monitor.
constexpr DWORD kFrameEdges = WS_CAPTION | WS_THICKFRAME;
// Each document window loses these styles when workbook mode turns on and gets them back when it
// turns off.
constexpr DWORD kChildFrameStyles = WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// SWP_FRAMECHANGED makes Windows recompute the non-client area after ModifyStyle changes the
// styles; the other two flags leave repainting to the layout that follows.
constexpr UINT kStyleChange = SWP_FRAMECHANGED | SWP_NOREDRAW | SWP_DEFERERASE;

// The part of the ribbon that holds the analysis ribbons' elements.
// {034C0869-5691-4818-AF01-454EEB76F27E}
constexpr GUID kAnalysisRibbonPart = {
    0x034C0869, 0x5691, 0x4818, {0xAF, 0x01, 0x45, 0x4E, 0xEB, 0x76, 0xF2, 0x7E}};

// The document windows, from the last sibling of the active one backwards.
std::vector<HWND> childFrames(HWND client) {
    // Stays empty when there is no MDI client, so both workbook branches then restyle nothing.
    std::vector<HWND> children;
    if (client == nullptr)
        return children;
    // GW_HWNDLAST of the first child is the bottom of the Z order, and GW_HWNDPREV walks upwards,
    // so the vector runs from the bottom window to the top one; only windows with a permanent
    // CMDIChildWnd object are taken.
    for (HWND h = ::GetWindow(::GetWindow(client, GW_CHILD), GW_HWNDLAST); h != nullptr;
         h = ::GetWindow(h, GW_HWNDPREV))
        if (dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(h)) != nullptr)
            children.push_back(h);
    return children;
}

// Only hides the bars; none are removed, so a layout loaded later can show them again.
void hideAllBars(CXTPCommandBars* bars) {
    if (bars == nullptr)
        return;
    for (int i = 0; i < bars->GetCount(); ++i)
        bars->GetAt(i)->SetVisible(FALSE);
}

} // namespace

// Makes an empty XML document whose root carries the given name; SetScreenMode fills one each time
// it leaves mode 0 or 1.
std::shared_ptr<XML::Document> CMainFrame::MakeLayoutNode(const wchar_t* name) {
    auto node = std::make_shared<XML::Document>();
    node->resetRoot(name);
    return node;
}

// The FALSE passed to the exchange makes it store, so the frame's current layout is written under
// the node's root.
void CMainFrame::SaveLayout(const XML::Document& node) {
    CXTPPropExchangeXMLNode exchange(FALSE, node.root());
    ExchangeLayout(&exchange, false, true);
}

void CMainFrame::LoadLayout(const XML::Document& node) {
    // A node with no root is ignored, and the current bar layout stays as it is.
    if (!node.root())
        return;
    CXTPPropExchangeXMLNode exchange(TRUE, node.root());
    ExchangeLayout(&exchange, false, true);
}

void CMainFrame::CoverMonitor() {
    // Sizes the frame to the screen area that CXTPMultiMonitor gives for this window, keeping its
    // Z order; used when entering modes 1 and 2.
    const CRect area = CXTPMultiMonitor::GetScreenArea(this);
    SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(), SWP_NOZORDER | SWP_NOREDRAW);
}

// False when the status line object or its window is missing, so a mode saved without one comes
// back with the status line hidden.
bool CMainFrame::isStatusLineVisible() {
    return GetStatusLine() != nullptr && GetStatusLine()->m_hWnd != nullptr &&
           GetStatusLine()->IsWindowVisible();
}

// Does nothing until the status line has a window.
void CMainFrame::showStatusLine(bool show) {
    if (GetStatusLine() != nullptr && GetStatusLine()->m_hWnd != nullptr)
        GetStatusLine()->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CMainFrame::CloseAllPanes() {
    m_paneManager.CloseAll();
}

// Accepts modes 0 to 2 and works in two steps: the mode being left first saves or undoes its
// state, then the new mode is applied; m_screenMode changes only at the end, so the first switch
// still reads the old mode.
bool CMainFrame::SetScreenMode(int mode) {
    if (mode < 0 || mode > 2)
        return false;
    // Asking for the current mode succeeds without touching any bar.
    if (mode == m_screenMode)
        return true;
    // While the lock is held, RecalcLayout returns at once, so the many style and bar changes
    // below do not each lay the frame out.
    Dravik::UI::LayoutLock lock(static_cast<Dravik::UI::MainFrame*>(this));

    // What the mode left keeps for its return.
    switch (m_screenMode) {
    case 0:
    case 1: {
        // A fresh snapshot replaces the one stored for this mode each time the mode is left, so
        // the latest arrangement is the one restored.
        std::shared_ptr<XML::Document> node =
            MakeLayoutNode(m_screenMode == 0 ? L"normalLayout" : L"fullscreenLayout");
        if (!node)
            return false;
        SaveLayout(*node);
        // The status line is no bar of the layout: its state is kept beside it.
        (m_screenMode == 0 ? m_statusLineInWindow : m_statusLineInFullScreen) = isStatusLineVisible();
        if (m_screenMode == 0) {
            m_normalLayout = std::move(node);
            // The window rect is taken only when leaving mode 0; modes 1 and 2 cover the monitor,
            // and mode 0 later restores this rect.
            CWnd::GetWindowRect(&m_normalRect);
        } else {
            fullScreenLayout = std::move(node);
        }
        break;
    }
    case 2:
        // Leaving mode 2: the ribbon comes back only in ribbon mode, workbook mode returns to what
        // it was before mode 2, and the tabs are shown again; the bars it hid are set again by the
        // new mode below.
        if (CXTPRibbonBar* ribbon = GetRibbonBar())
            ribbon->SetVisible(IsRibbonMode());
        SetWorkbookMode(m_workbookBeforeCleanScreen, nullptr);
        if (m_tabClient)
            m_tabClient->SetTabsHidden(false);
        break;
    default:
        break;
    }

    // Read after the old mode was left, so the new mode applies the ribbon state left behind by
    // the undo above.
    const bool ribbonMode = IsRibbonMode();
    CXTPCommandBars* bars = GetCommandBars();
    switch (mode) {
    case 0:
        ModifyStyle(0, kFrameEdges, kStyleChange);
        // Skipped while the rect is empty, e.g. when mode 0 was never left, so the frame keeps its
        // current place.
        if (!m_normalRect.IsRectEmpty())
            SetWindowPos(nullptr, m_normalRect.left, m_normalRect.top, m_normalRect.Width(),
                         m_normalRect.Height(), SWP_NOZORDER | SWP_NOREDRAW);
        if (m_normalLayout)
            LoadLayout(*m_normalLayout);
        // Comes after LoadLayout because SetRibbonMode sets the visibility of the system panel,
        // the tabbed bar and the auto menu again, over whatever the loaded layout said.
        SetRibbonMode(ribbonMode);
        showStatusLine(m_statusLineInWindow);
        break;
    case 1:
        ModifyStyle(kFrameEdges, 0, kStyleChange);
        // A layout saved by an earlier full screen wins; only the first full screen builds its
        // bars from the kept list below.
        if (fullScreenLayout && fullScreenLayout->root()) {
            LoadLayout(*fullScreenLayout);
            SetRibbonMode(ribbonMode);
            showStatusLine(m_statusLineInFullScreen);
        } else if (bars != nullptr) {
            // The first full screen keeps the menu (and outside ribbon mode the system panel
            // and the tabbed bar) and shows them, whichever mode hid them before.
            std::vector<CXTPToolBar*> kept{
                GetRibbonCommandBars() != nullptr ? GetRibbonCommandBars()->GetMenuBar() : nullptr};
            if (!ribbonMode) {
                kept.push_back(GetSystemPanelToolBar());
                if (TabbedMainToolBar* tabbed = GetTabbedMainToolBar())
                    kept.push_back(tabbed->GetToolBar());
            }
            for (int i = 0; i < bars->GetCount(); ++i) {
                CXTPToolBar* bar = bars->GetAt(i);
                // Every bar is either shown or hidden here, so bars hidden by mode 2 or by the
                // person come back only if kept.
                bar->SetVisible(std::find(kept.begin(), kept.end(), bar) != kept.end());
            }
            CloseAllPanes();
            showStatusLine(false);
        }
        // Runs in both branches, so full screen always covers the monitor, whether its layout was
        // loaded or built.
        CoverMonitor();
        break;
    case 2:
        // Taken before workbook mode is forced on; leaving mode 2 hands it back to
        // SetWorkbookMode.
        m_workbookBeforeCleanScreen = m_workbook;
        SetWorkbookMode(true, nullptr);
        if (m_tabClient)
            m_tabClient->SetTabsHidden(true);
        // While this flag is set, the frame's toolbar-visibility and ribbon-minimize handlers
        // ignore notifications, so hiding everything is not remembered as a choice.
        m_hidingBars = true;
        if (CXTPRibbonBar* ribbon = GetRibbonBar())
            ribbon->EnableFrameTheme(FALSE);
        hideAllBars(bars);
        hideAllBars(GetAutoMenuCommandBars());
        CloseAllPanes();
        showStatusLine(false);
        m_hidingBars = false;
        ModifyStyle(kFrameEdges, 0, kStyleChange);
        CoverMonitor();
        break;
    default:
        break;
    }

    if (isStatusLineVisible())
        GetStatusLine()->Invalidate();
    // Set only after the new mode is fully applied, so that UpdateViewDependentToolBars sees the
    // new mode.
    m_screenMode = mode;
    UpdateViewDependentToolBars();
    return true;
}

// previous receives the old state even when nothing changes. The call returns early when the state
// is unchanged or when the frame or MDI client has no window yet.
void CMainFrame::SetWorkbookMode(bool on, bool* previous) {
    if (previous != nullptr)
        *previous = m_workbook;
    if (on == m_workbook || m_hWnd == nullptr || m_hWndMDIClient == nullptr)
        return;
    // Attaching or detaching the tabs and restyling every child would each lay the frame out.
    Dravik::UI::LayoutLock lock(static_cast<Dravik::UI::MainFrame*>(this));
    // No document would mean every document's commands.
    auto* active = dynamic_cast<CDvw32Doc*>(GetActiveDocument());
    // Commands of the active drawing end before its window is restyled; with no active drawing
    // nothing is terminated.
    if (DravikServerAppProxy* proxy = DravikServerAppProxy::Instance(); proxy != nullptr && active != nullptr)
        proxy->TerminateAllCommands(active, true);
    const std::vector<HWND> children = childFrames(m_hWndMDIClient);
    if (!on) {
        // The tabs are detached first, and then every child gets its caption and sizing border
        // back.
        if (m_tabClient)
            m_tabClient->Detach();
        for (HWND child : children) {
            CWnd* window = CWnd::FromHandle(child);
            window->ModifyStyle(0, kChildFrameStyles, SWP_FRAMECHANGED);
            // Without SWP_NOSIZE or SWP_NOMOVE this puts the child at zero size at the client's
            // origin; the cascade below sizes every child again.
            window->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
            if (auto* frame = dynamic_cast<Dravik::UI::GenericChildFrame*>(window))
                if (Dravik::UI::Splitter* splitter = frame->GetSplitter();
                    splitter != nullptr && splitter->m_hWnd)
                    splitter->ShowWindow(SW_SHOW);
        }
        ::InvalidateRect(m_hWndMDIClient, nullptr, TRUE);
        // Activating from the bottom window upwards leaves the topmost window active last, so the
        // window that was in front stays in front after the cascade.
        for (HWND child : children)
            ::SendMessageW(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
        ::SendMessageW(m_hWndMDIClient, WM_MDICASCADE, 0, 0);
        m_maximizeChildren = false;
        // The MDI client wrapper is created once and is subclassed only while it has no window, so
        // repeated switches do not subclass twice.
        if (!m_mdiClient)
            m_mdiClient = std::make_unique<CDVMDIClientWnd>();
        if (m_mdiClient->m_hWnd == nullptr)
            m_mdiClient->SubclassWindow(m_hWndMDIClient);
    } else {
        if (m_mdiClient && m_mdiClient->m_hWnd != nullptr)
            m_mdiClient->UnsubclassWindow();
        CMDIChildWnd* activeChild = MDIGetActive();
        for (HWND child : children) {
            CWnd* window = CWnd::FromHandle(child);
            // A minimized child is restored before it loses its caption; otherwise it would stay
            // an icon with no frame.
            if (window->IsIconic())
                ::SendMessageW(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child), 0);
            // The plain styles change without a frame update; the extended-style call that follows
            // sends SWP_FRAMECHANGED once for both.
            window->ModifyStyle(kChildFrameStyles, 0, 0);
            window->ModifyStyleEx(WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE, 0, SWP_FRAMECHANGED);
            window->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (activeChild != nullptr)
            MDIRestore(activeChild);
        m_maximizeChildren = false;
        if (!m_tabClient)
            m_tabClient = std::make_unique<CDVTabClientWnd>();
        // SetUp runs only when Attach succeeds, while m_workbook is set to true either way.
        if (m_tabClient->Attach(this, TRUE))
            m_tabClient->SetUp();
    }
    m_workbook = on;
}

// Applies every setting again even when the mode has not changed, which is why SetScreenMode calls
// it after loading a layout to restore ribbon-mode visibility.
void CMainFrame::SetRibbonMode(bool on) {
    Dravik::UI::LayoutLock lock(static_cast<Dravik::UI::MainFrame*>(this));
    if (CDVRibbonCommandBars* bars = GetRibbonCommandBars())
        bars->SetRibbonMode(on);
    // The auto menu's bars offer the bars' right-click list only where the frame's own do.
    if (auto* autoMenuBars = dynamic_cast<CDVCommandBars*>(GetAutoMenuCommandBars()))
        autoMenuBars->EnableToolBarContextMenu(!on);
    if (CXTPToolBar* autoMenu = GetAutoMenuToolBar())
        autoMenu->SetVisible(!on && showClassicAutoMenu);
    // The fixed bars take part in the classic layout only: outside ribbon mode a person may
    // close them and finds them in the bars' menu.
    for (CXTPToolBar* bar : fixedToolBars()) {
        // fixedToolBars can hold null entries when a bar does not exist.
        if (bar == nullptr)
            continue;
        bar->SetCloseable(!on);
        bar->SetContextMenuPresent(!on);
    }
    if (CXTPToolBar* panel = GetSystemPanelToolBar())
        panel->SetVisible(!on);
    if (TabbedMainToolBar* tabbed = GetTabbedMainToolBar();
        tabbed != nullptr && tabbed->GetToolBar() != nullptr)
        tabbed->GetToolBar()->SetVisible(!on);
    UpdateViewDependentToolBars();
}

void CMainFrame::SetRibbonModeFromApplication() {
    if (MainFrameApplication* app = MainFrameApplication::Instance())
        SetRibbonMode(app->IsRibbonMode());
}

// Always six entries, with nulls where the tabbed bar or a remembered bar is missing.
std::vector<CXTPToolBar*> CMainFrame::fixedToolBars() const {
    TabbedMainToolBar* tabbed = GetTabbedMainToolBar();
    return {GetSystemPanelToolBar(),    tabbed != nullptr ? tabbed->GetToolBar() : nullptr,
            GetRememberedToolBar(1065), GetRememberedToolBar(1070),
            GetRememberedToolBar(1063), GetRememberedToolBar(1071)};
}

void CMainFrame::RecalcLayout(BOOL bNotify) {
    // Does nothing until the frame has been shown and while a LayoutLock is held.
    if (!m_shown || IsLayoutLocked())
        return;
    MdiMainFrame::RecalcLayout(bNotify);
    // The bars' states follow the new layout. Their own layout is not asked again: it would
    // lay the frame out once more, and so on at every idle time.
    if (m_updatingBars)
        return;
    m_updatingBars = true;
    // Both the frame's bars and the auto menu's bars are updated.
    for (CXTPCommandBars* bars : {GetCommandBars(), GetAutoMenuCommandBars()})
        if (bars != nullptr)
            bars->UpdateCommandBars();
    m_updatingBars = false;
}

void CMainFrame::SetActiveView(CView* view, bool force) {
    // The previous view and document are read before the base call, which changes the active view.
    CView* previous = GetActiveDravikView();
    CDocument* previousDocument = previous != nullptr ? previous->GetDocument() : nullptr;
    MdiMainFrame::SetActiveView(view, force);
    // The base call always runs; the ribbon work runs only for a new view, or when force is set.
    if (view == previous && !force)
        return;
    CDocument* document = view != nullptr ? view->GetDocument() : nullptr;
    DVRibbonBar* ribbon = GetDVRibbonBar();
    if (ribbon != nullptr) {
        // Three tab GUIDs, zeroed so that unfilled slots stay empty, are filled for the view and
        // passed to the ribbon.
        GUID tabs[3] = {};
        DVRibbonBar::GetActiveViewRibbonTabs(view, tabs);
        ribbon->UpdateViewTabs(tabs, true, document);
    }
    UpdateViewDependentRibbonGroups();
    if (ribbon != nullptr)
        ribbon->ForEachControl(
            [view](CXTPControl* control) {
                if (auto* exchange = dynamic_cast<IDataExchange*>(control))
                    exchange->OnActiveViewChanged(view);
            },
            true);
    // The ribbon has been updated by now; a frame being destroyed skips the print page, the 3D
    // module and the message bars.
    if (IsBeingDestroyed())
        return;
    // Null when there is no document or it is not a CDvw32Doc; the print page and the 3D module
    // then receive null.
    auto* drawing = dynamic_cast<CDvw32Doc*>(document);
    if (ribbon != nullptr) {
        if (DVRibbonBackstagePrintPage* page = ribbon->GetPrintPage(false))
            page->SetDocument(drawing);
        // Contextual tabs are rebuilt only when the document changes, so switching between two
        // views of one document keeps them.
        if (document != previousDocument)
            ribbon->UpdateContextualTabs(document);
    }
    if (CDVCom_Is3D* module3D = CDVCom_Is3D::Instance())
        module3D->SetActiveDocument(drawing);
    ShowDocumentMessageBars();
    CDVBasicEditEx::ChangePage();
}

// Returns false for an unchanged mode unless forced, and for any mode other than 1 or 2.
bool CMainFrame::SetAnalysisMode(int mode, bool force) {
    if (mode == analysisMode && !force)
        return false;
    if (mode != 1 && mode != 2)
        return false;
    Dravik::UI::LayoutLock lock(static_cast<Dravik::UI::MainFrame*>(this));
    UIModuleProxy::Instance().FilterRibbonPart(GetRibbonBar(), kAnalysisRibbonPart,
                                               [mode](AnalysisRibbonId id) { return id < 1 || id == mode; });
    analysisMode = mode;
    return true;
}

void CMainFrame::SwitchAnalysisMode(int mode) {
    // When SetAnalysisMode refuses, for example for mode 3, the mode is stored anyway and the
    // ribbon is left unfiltered.
    if (!SetAnalysisMode(mode, true))
        analysisMode = mode;
}

DWORD CMainFrame::GetViewTypeMask() {
    // Bit 1 is never set here, and UpdateViewDependentRibbonGroups also drops it from every
    // group's requirement. Example: a visible panel and a view of kind 1 with only state 2 set
    // give 4|8 = 12.
    DWORD mask = 0;
    CXTPToolBar* panel = GetSystemPanelToolBar();
    if (panel == nullptr || !panel->IsVisible())
        mask |= 2;
    CView* view = GetActiveDravikView();
    auto* drawing = dynamic_cast<CDVView*>(view);
    // Bit 16 is set both when there is no view and for a kind-2 view without state 1.
    if (view == nullptr)
        mask |= 16;
    if (drawing != nullptr) {
        const int kind = drawing->GetViewKind();
        if (kind == 1 || drawing->QueryState(1))
            mask |= 4;
        if (drawing->QueryState(2))
            mask |= 8;
        if (kind == 2 && !drawing->QueryState(1))
            mask |= 16;
        if (drawing->QueryState(3))
            mask |= 32;
    }
    if (view != nullptr)
        if (const auto* document = dynamic_cast<const Dravik::DravikDocument2*>(view->GetDocument());
            document != nullptr && document->IsFlagSet(0x10000))
            mask |= 64;
    return mask;
}

void CMainFrame::UpdateViewDependentRibbonGroups() {
    DVRibbonBar* ribbon = GetDVRibbonBar();
    if (ribbon == nullptr)
        return;
    const DWORD mask = GetViewTypeMask();
    ribbon->ForEachGroup([mask](CXTPRibbonGroup* candidate) {
        auto* group = dynamic_cast<Dravik::UI::RibbonGroup*>(candidate);
        // Groups whose requirement is 0 or only bit 1 are never touched here.
        const DWORD required = group != nullptr ? group->GetViewTypeRequirement() & ~DWORD(1) : 0;
        // A group shows only when every required bit is set: a requirement of 12 hides it for mask
        // 4 and shows it for masks 12 or 13.
        if (required != 0)
            group->SetVisible((mask & required) == required);
    });
}

void CMainFrame::ShowDocumentMessageBars() {
    Dravik::UI::LayoutLock lock(static_cast<Dravik::UI::MainFrame*>(this));
    // The document pointer is compared as an integer with each bar's value; with no active view it
    // is 0, so every bar that has a value is hidden.
    const auto active = reinterpret_cast<std::uint64_t>(
        GetActiveDravikView() != nullptr ? GetActiveDravikView()->GetDocument() : nullptr);
    for (const auto& bar : m_messageBars)
        if (bar->GetValue() != 0 && bar->m_hWnd != nullptr)
            bar->ShowWindow(bar->GetValue() == active ? SW_SHOW : SW_HIDE);
}

void CMainFrame::OnChangeDocumentState(CDocument* document) {
    CView* view = GetActiveDravikView();
    // Only a change to the active view's document updates the contextual tabs.
    if (view == nullptr || document == nullptr || view->GetDocument() != document)
        return;
    if (DVRibbonBar* ribbon = GetDVRibbonBar())
        ribbon->UpdateContextualTabs(document);
}

CXTPDockingPane* CMainFrame::FindPaneShowing(const CWnd* window, CMainFrame** frame) {
    // *frame is cleared first, so on a miss the caller reads null.
    if (frame != nullptr)
        *frame = nullptr;
    if (window == nullptr || window->m_hWnd == nullptr)
        return nullptr;
    // Searches every main frame the UI module knows and returns the first pane whose child is the
    // window.
    for (CFrameWnd* candidate : UIModuleProxy::Instance().GetMainFrames()) {
        auto* main = dynamic_cast<CMainFrame*>(candidate);
        if (main == nullptr)
            continue;
        for (CXTPDockingPane* pane : main->GetPaneManager().GetPaneList())
            if (pane != nullptr && pane->GetChildHwnd() == window->m_hWnd) {
                if (frame != nullptr)
                    *frame = main;
                return pane;
            }
    }
    return nullptr;
}

namespace {

// A clipart's pane shows its clipart, taken from a pane of another frame when one shows it, and
// the clipart makes its content.
void attachClipart(CXTPDockingPane* pane) {
    CClipartView* clipart = FindClipartById(pane->GetID());
    // Nothing happens when no clipart has the pane's id or the pane already shows it.
    if (clipart == nullptr || pane->GetChildHwnd() == clipart->GetSafeHwnd())
        return;
    Dravik::UI::AttachDockingPaneChild(pane, clipart);
    clipart->CreateContent(nullptr);
    clipart->FitContent();
}

} // namespace

void CMainFrame::AttachPaneWindow(CXTPDockingPane* pane) {
    if (pane == nullptr)
        return;
    const int id = pane->GetID();
    // Clipart panes are attached in any main frame; every other pane is handled only in the UI
    // module's main window.
    if (IsClipartPaneId(id)) {
        attachClipart(pane);
        return;
    }
    if (UIModuleProxy::Instance().GetMainWindow() != this)
        return;
    // A pane that already has a child keeps it, except pane 1007 while its child is still the
    // properties placeholder.
    if (pane->GetChildHwnd() != nullptr) {
        // The properties pane gives its placeholder up for the real window.
        CWnd* placeholder = id == 1007 ? GetPropertiesWindowPlaceholder(false) : nullptr;
        if (placeholder == nullptr || pane->GetChildHwnd() != placeholder->m_hWnd)
            return;
    }
    CWnd* window = GetDockingPaneWindow(pane);
    if (window == nullptr)
        return;
    CMainFrame* holder = nullptr;
    // A window shown by a pane in any frame, this one included, is detached there first, so it is
    // never the child of two panes.
    if (FindPaneShowing(window, &holder) != nullptr && holder != nullptr)
        holder->DetachDockingPaneChildWindow(id, id != 1007);
    Dravik::UI::AttachDockingPaneChild(pane, window);
}
