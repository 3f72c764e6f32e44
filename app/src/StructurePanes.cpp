/*
 * Docking-pane child windows that host content owned elsewhere: a materials window made by the 3D
 * module, two process-wide structure sites and the product structure editor. Each host passes its
 * pane events (size, theme, attach, show, document) on to what it hosts and keeps only a pointer
 * or reference to it. The materials host makes its content lazily and remembers which module made
 * it, so the same module destroys it. The structure and product hosts register their pane command
 * with the main frame when their window is created. When destroyed, they detach the shared objects
 * they reach through Instance() instead of deleting them.
 */
#include "app/StructurePanes.h"
#include "app/Dvw32App.h"
#include "frame/MainFrame.h"

#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/PaneContent.h"
#include "DravikKernel/UIModuleProxy.h"
#include "XTToolkitPro.h"

namespace {

// Control id of the site's child window, passed to CreateWindowIn when a structure host is
// created.
constexpr UINT kContentId = 100;
// The panes and the commands that show them, for the commands outside the frame's own pane
// commands (the bars carry the product structure's kernel command) and for the twins alike.
constexpr int kStructurePanesModelElementsId = 1022;
// Each id and command pair is passed together to RegisterPaneCommand; this pair belongs to
// CModelElementsListWnd.
constexpr UINT kStructurePanesModelElementsCommand = 795;
// Pair used by AssemblyStructureWindow.
constexpr int kStructurePanesAssemblyId = 1023;
constexpr UINT kStructurePanesAssemblyCommand = 796;
// Pair used by CProductStructWnd::OnCreate, and only when GetMainFrame returns a frame.
constexpr int kStructurePanesProductId = 1020;
constexpr UINT kStructurePanesProductCommand = 1553;

} // namespace

// ---- materials ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMaterial3DWnd, Dravik::UI::DockingPaneChildWindow)
ON_WM_DESTROY()
ON_WM_SIZE()
ON_MESSAGE(CMaterial3DWnd::kNotifyMessage, &CMaterial3DWnd::OnNotify3D)
ON_MESSAGE(CMaterial3DWnd::kUpdateMessage, &CMaterial3DWnd::OnUpdateMessage)
ON_MESSAGE(CMaterial3DWnd::kRefreshMessage, &CMaterial3DWnd::OnRefreshMessage)
END_MESSAGE_MAP()

CMaterial3DWnd::CMaterial3DWnd(int contentId) : m_contentId(contentId) {}

// Runs ReleaseContent again even if OnDestroy already did; the second call finds both pointers
// null and does nothing.
CMaterial3DWnd::~CMaterial3DWnd() {
    ReleaseContent();
}

// Content is destroyed only through the module that made it. Both pointers are cleared in every
// case, so later calls do nothing and a stale pointer is never reused.
void CMaterial3DWnd::ReleaseContent() {
    if (m_content != nullptr && m_maker != nullptr)
        m_maker->DestroyMaterialWindow(m_content);
    m_content = nullptr;
    m_maker = nullptr;
}

// Reuses content whose window is still alive. Otherwise it needs both the module and this window's
// handle, and returns false if either is missing.
bool CMaterial3DWnd::EnsureContent() {
    if (m_content != nullptr && ::IsWindow(m_content->m_hWnd))
        return true;
    CDVCom_Is3D* module = CDVCom_Is3D::Instance();
    if (module == nullptr || m_hWnd == nullptr)
        return false;
    // Content whose window has died is handed back to its maker before a new one is made in its
    // place.
    ReleaseContent();
    m_content = module->CreateMaterialWindow(m_contentId, this);
    if (m_content != nullptr) {
        m_maker = module;
        // A document set before any content existed is applied now, because SetActiveDocument can
        // only store it in that case.
        if (m_document != nullptr)
            module->SetMaterialWindowDocument(m_content, m_document);
    }
    return m_content != nullptr;
}

// Removes every pending message of this id for this window, so a burst of posts leads to a single
// handling by the caller.
void CMaterial3DWnd::DropQueued(UINT message) {
    MSG queued;
    while (::PeekMessageW(&queued, m_hWnd, message, message, PM_REMOVE)) {
    }
}

// Makes or reuses the content once the pane takes this window, then asks the module to attach it.
void CMaterial3DWnd::OnAttachedToPane(CXTPDockingPane* pane) {
    DockingPaneChildWindow::OnAttachedToPane(pane);
    if (EnsureContent())
        CDVCom_Is3D::Instance()->AttachMaterialWindow(m_content);
}

BOOL CMaterial3DWnd::DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane* pane) {
    // The module's materials window keeps no state of its own in the layout yet; a layout that
    // loads still finds the content made.
    if (pPX != nullptr && pPX->IsLoading())
        EnsureContent();
    // Returns TRUE both when loading and when storing, because nothing is exchanged.
    return TRUE;
}

void CMaterial3DWnd::SetTheme(int theme, CXTPDockingPane* pane) {
    DockingPaneChildWindow::SetTheme(theme, pane);
    if (m_content != nullptr && CDVCom_Is3D::Instance() != nullptr)
        CDVCom_Is3D::Instance()->SetMaterialWindowTheme(m_content, theme);
}

// The content is released before the base class destroys this window, which the content was
// created against.
void CMaterial3DWnd::OnDestroy() {
    ReleaseContent();
    DockingPaneChildWindow::OnDestroy();
}

// Default processing runs first; the content then covers the whole client area, so a resize to 300
// by 200 moves it to 0,0 with size 300 by 200.
void CMaterial3DWnd::OnSize(UINT nType, int cx, int cy) {
    Default();
    if (m_content != nullptr && ::IsWindow(m_content->m_hWnd))
        m_content->MoveWindow(0, 0, cx, cy, TRUE);
}

// Passes module notifications to the content; returns 1 whether or not any content received them.
LRESULT CMaterial3DWnd::OnNotify3D(WPARAM wParam, LPARAM lParam) {
    if (m_content != nullptr && CDVCom_Is3D::Instance() != nullptr)
        CDVCom_Is3D::Instance()->NotifyMaterialWindow(m_content, wParam, lParam);
    return 1;
}

// Coalesces posted updates: the queue is drained, then one update runs.
LRESULT CMaterial3DWnd::OnUpdateMessage(WPARAM, LPARAM) {
    DropQueued(kUpdateMessage);
    UpdateContent();
    return 1;
}

// Same coalescing as for updates: drain the queued refreshes, then refresh once.
LRESULT CMaterial3DWnd::OnRefreshMessage(WPARAM, LPARAM) {
    DropQueued(kRefreshMessage);
    if (m_content != nullptr && CDVCom_Is3D::Instance() != nullptr)
        CDVCom_Is3D::Instance()->RefreshMaterialWindow(m_content);
    return 1;
}

void CMaterial3DWnd::InitializeContent() {
    if (m_content != nullptr && CDVCom_Is3D::Instance() != nullptr)
        CDVCom_Is3D::Instance()->InitializeMaterialWindow(m_content);
}

// Returns the module's result, or 0 when there is no content or no module.
int CMaterial3DWnd::UpdateContent() {
    CDVCom_Is3D* module = CDVCom_Is3D::Instance();
    return m_content != nullptr && module != nullptr ? module->UpdateMaterialWindow(m_content) : 0;
}

// The document is stored even when there is no content, so EnsureContent can apply it later.
void CMaterial3DWnd::SetActiveDocument(CDvw32Doc* document) {
    m_document = document;
    if (m_content != nullptr && CDVCom_Is3D::Instance() != nullptr)
        CDVCom_Is3D::Instance()->SetMaterialWindowDocument(m_content, document);
}

int CMaterial3DWnd::ReloadContent() {
    CDVCom_Is3D* module = CDVCom_Is3D::Instance();
    return m_content != nullptr && module != nullptr ? module->ReloadMaterialWindow(m_content) : 0;
}

void CMaterial3DWnd::SaveContentState() {
    if (m_content != nullptr && CDVCom_Is3D::Instance() != nullptr)
        CDVCom_Is3D::Instance()->StoreMaterialWindow(m_content);
}

// ---- model elements and assembly structure ----------------------------------------------------

BEGIN_MESSAGE_MAP(StructureSiteWindow, Dravik::UI::DockingPaneChildWindow)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

StructureSiteWindow::StructureSiteWindow(Dravik::UI::PaneContentSite& site, DWORD childStyle, int paneId,
                                         UINT command)
    : m_site(site), m_childStyle(childStyle), m_paneId(paneId), m_command(command) {}

// The site is one per process and outlives its host: it keeps neither the host's child nor a
// document nobody will tell it about any more.
StructureSiteWindow::~StructureSiteWindow() {
    m_site.DestroyWindow();
    m_site.SetDocument(nullptr);
}

// Creation fails only when the base class fails. The pane command is registered only if the main
// window is a CMainFrame; the site's child is then made inside this window with the subclass's
// style.
int StructureSiteWindow::OnCreate(LPCREATESTRUCTW lpcs) {
    if (DockingPaneChildWindow::OnCreate(lpcs) == -1)
        return -1;
    if (auto* frame = DYNAMIC_DOWNCAST(CMainFrame, UIModuleProxy::Instance().GetMainWindow()))
        UIModuleProxy::Instance().RegisterPaneCommand(frame, m_paneId, m_command);
    m_site.CreateWindowIn(this, kContentId, m_childStyle);
    return 0;
}

// Without a live child nothing is moved; the child fills the client area at the origin.
void StructureSiteWindow::OnSize(UINT nType, int cx, int cy) {
    if (CWnd* child = m_site.GetWindow(); child != nullptr && ::IsWindow(child->m_hWnd))
        child->MoveWindow(0, 0, cx, cy, TRUE);
}

// Default handling runs first; the subclass then learns the new visibility through OnSiteShown.
void StructureSiteWindow::OnShowWindow(BOOL bShow, UINT nStatus) {
    Default();
    OnSiteShown(bShow != FALSE);
}

void StructureSiteWindow::SetTheme(int theme, CXTPDockingPane* pane) {
    DockingPaneChildWindow::SetTheme(theme, pane);
    m_site.SetTheme(theme);
}

// Hosts the process-wide model elements list with a plain visible child style.
CModelElementsListWnd::CModelElementsListWnd()
    : StructureSiteWindow(CModelElementsList::Instance(), WS_CHILD | WS_VISIBLE,
                          kStructurePanesModelElementsId, kStructurePanesModelElementsCommand) {}

void CModelElementsListWnd::OnSiteShown(bool shown) {
    CModelElementsList::Instance().OnShow(shown);
}

// Hosts the assembly structure site; its child also clips siblings and children.
AssemblyStructureWindow::AssemblyStructureWindow()
    : StructureSiteWindow(Dravik::UI::AssemblyStructureControlSite::Instance(),
                          WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                          kStructurePanesAssemblyId, kStructurePanesAssemblyCommand) {}

void AssemblyStructureWindow::OnSiteShown(bool shown) {
    Dravik::UI::AssemblyStructureControlSite::Instance().OnShow(shown);
}

// ---- product structure ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CProductStructWnd, Dravik::UI::DockingPaneChildWindow)
ON_WM_CREATE()
ON_WM_SIZE()
END_MESSAGE_MAP()

int CProductStructWnd::OnCreate(LPCREATESTRUCTW lpcs) {
    if (DockingPaneChildWindow::OnCreate(lpcs) == -1)
        return -1;
    if (CMainFrame* frame = GetMainFrame())
        UIModuleProxy::Instance().RegisterPaneCommand(frame, kStructurePanesProductId,
                                                      kStructurePanesProductCommand);
    return 0;
}

// The editor is shared through Instance(): it is detached from this window here, not destroyed.
CProductStructWnd::~CProductStructWnd() {
    ProductStructEditorProxy::Instance().DetachFromWindow();
}

// After default processing, the editor takes the new client size.
void CProductStructWnd::OnSize(UINT nType, int cx, int cy) {
    Default();
    ProductStructEditorProxy::Instance().Resize(cx, cy);
}

void CProductStructWnd::OnAttachedToPane(CXTPDockingPane* pane) {
    DockingPaneChildWindow::OnAttachedToPane(pane);
    ProductStructEditorProxy::Instance().OnAttachedToPane();
}

void CProductStructWnd::SetTheme(int theme, CXTPDockingPane* pane) {
    DockingPaneChildWindow::SetTheme(theme, pane);
    ProductStructEditorProxy::Instance().SetTheme(theme);
}

// Idle work reaches the editor only while this window has a handle.
void CProductStructWnd::OnIdle() {
    if (m_hWnd != nullptr)
        ProductStructEditorProxy::Instance().OnIdle();
}

// Does nothing without a window, or when the editor already shows this document in a live window.
// The same document with no editor window is attached again, sized to the current client
// rectangle.
void CProductStructWnd::SetActiveDocument(CDvw32Doc* document) {
    ProductStructEditorProxy& editor = ProductStructEditorProxy::Instance();
    if (m_hWnd == nullptr || (editor.GetDocument() == document && editor.GetWindow() != nullptr))
        return;
    CRect client;
    GetClientRect(&client);
    editor.AttachToDocument(document, this, client);
}

// Forwards to the editor, which receives the document being closed.
void CProductStructWnd::OnDocumentClosed(CDvw32Doc* document) {
    ProductStructEditorProxy::Instance().OnDocumentClosed(document);
}
