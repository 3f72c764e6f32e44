/*
 * Docking pane that hosts a tree control whose behaviour the macro manager supplies through a
 * controller. The tree is made lazily by makeTree, only once the pane is visible and has a
 * nonempty client area; OnCreate, OnShowWindow and OnSize each try again until it exists. The tree
 * passes commands, context menus, double-clicks and right-clicks to the controller first and falls
 * back to the tree's own handling. Changing the active document tells the manager and replaces an
 * image callback that pushes the document's 16-pixel icon to the manager.
 */
#include "app/MacroWnd.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/KernelRuntime.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/Themes.h"
#include "afx/wndmsg.h"

namespace {

// Child, visible, clipping its siblings, with buttons, lines and lines at the root, and the
// selection shown while the tree has no focus.
constexpr DWORD kTreeStyle = 0x54000027;

// The coordinates are read as signed shorts, so points left of or above the primary monitor stay
// negative: 0xFFFF gives -1.
CPoint pointOf(LPARAM lParam) {
    return CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
}

} // namespace

BEGIN_MESSAGE_MAP(CMacroWnd, Dravik::UI::DockingPaneChildWindow)
ON_WM_CREATE()
ON_WM_SHOWWINDOW()
ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CMacroWnd::Tree::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (m_controller != nullptr &&
        m_controller->OnCommand(LOWORD(wParam), static_cast<std::intptr_t>(lParam)))
        return TRUE;
    return CXTPTreeCtrl::OnCommand(wParam, lParam);
}

LRESULT CMacroWnd::Tree::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The controller is copied before the switch so that WM_DESTROY can clear the member and still
    // notify it.
    IMacroTreeController* controller = m_controller;
    switch (message) {
    case WM_CONTEXTMENU:
        // The controller returning true means it handled the message, so 0 is returned and the
        // tree's own handling is skipped.
        if (controller != nullptr &&
            controller->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), pointOf(lParam).x,
                                      pointOf(lParam).y))
            return 0;
        break;
    case WM_DESTROY:
        // The controller is not used past the tree's end.
        m_controller = nullptr;
        if (controller != nullptr)
            controller->OnDestroy(this);
        break;
    case WM_LBUTTONDBLCLK:
        if (controller != nullptr &&
            controller->OnLButtonDblClk(static_cast<unsigned>(wParam), pointOf(lParam).x, pointOf(lParam).y))
            return 0;
        break;
    case WM_RBUTTONDOWN:
        if (controller != nullptr &&
            controller->OnRButtonDown(static_cast<unsigned>(wParam), pointOf(lParam).x, pointOf(lParam).y))
            return 0;
        break;
    default:
        break;
    }
    return CXTPTreeCtrl::WindowProc(message, wParam, lParam);
}

// The tree is never made while the client area has zero width or height.
bool CMacroWnd::hasRoom() const {
    CRect client;
    GetClientRect(&client);
    return !client.IsRectEmpty();
}

void CMacroWnd::makeTree() {
    IMacroManager* manager = MacroManagerInstance();
    if (HasTree() || manager == nullptr || m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    if (!m_tree.Create(kTreeStyle, client, this, 0))
        return;
    // The tree takes the current theme before the controller is attached.
    if (const auto current = UIModuleProxy::Instance().GetCurrentTheme())
        takeTheme(current->Number);
    IMacroTreeController* controller = manager->CreateTree(&m_tree);
    if (controller == nullptr) {
        // A later showing tries again.
        m_tree.DestroyWindow();
        return;
    }
    m_tree.m_controller = controller;
    // The new tree is brought in step with the document already active.
    SetActiveDocument(false, DVGetActiveDoc());
}

void CMacroWnd::SetTheme(int theme, CXTPDockingPane* pane) {
    // The base is updated even without a tree; a tree made later reads the current theme in
    // makeTree.
    Dravik::UI::DockingPaneChildWindow::SetTheme(theme, pane);
    if (HasTree())
        takeTheme(theme);
}

void CMacroWnd::takeTheme(int theme) {
    if (const Dravik::UI::ThemeInfo* info = Dravik::UI::GetTheme(theme))
        m_tree.CXTPTreeBase::SetTheme(info->ControlTheme);
}

void CMacroWnd::EnsureTree() {
    if (m_hWnd != nullptr && IsWindowVisible() && hasRoom())
        makeTree();
}

// A null document hands the base a null image manager.
CMacroWndImageCallback::CMacroWndImageCallback(CDvw32Doc* document)
    : CDVDocumentImageCallback(document != nullptr ? document->GetImageManager() : nullptr),
      m_document(document) {}

void CMacroWndImageCallback::OnImageChanged() {
    // The icon is pushed only when the macro manager exists and the base holds an image manager.
    if (IMacroManager* manager = MacroManagerInstance(); manager != nullptr && GetManager() != nullptr)
        manager->SetDocumentIcon(m_document, m_document->LoadIconW(16));
}

CMacroWnd::~CMacroWnd() = default;

void CMacroWnd::SetActiveDocument(bool flag, CDvw32Doc* document) {
    IMacroManager* manager = MacroManagerInstance();
    if (manager == nullptr)
        return;
    manager->SetActiveDocument(document, flag ? 1 : 0);
    // The old callback is dropped before a new one is made, so only the current document's changes
    // reach the manager. A null document leaves no callback.
    m_imageCallback.reset();
    if (document != nullptr) {
        m_imageCallback = std::make_unique<CMacroWndImageCallback>(document);
        // The tree shows the icon the document has now, not only the next one.
        m_imageCallback->OnImageChanged();
    }
}

// The first document is ignored; the second is forwarded with the flag false.
void CMacroWnd::SetActiveDocument(CDvw32Doc*, CDvw32Doc* document) {
    SetActiveDocument(false, document);
}

int CMacroWnd::OnCreate(LPCREATESTRUCTW lpCreateStruct) {
    if (Dravik::UI::DockingPaneChildWindow::OnCreate(lpCreateStruct) == -1)
        return -1;
    EnsureTree();
    return 0;
}

// The message comes before the window is visible: the tree is made without asking.
void CMacroWnd::OnShowWindow(BOOL bShow, UINT nStatus) {
    Dravik::UI::DockingPaneChildWindow::OnShowWindow(bShow, nStatus);
    if (bShow && hasRoom())
        makeTree();
}

void CMacroWnd::OnSize(UINT nType, int cx, int cy) {
    Dravik::UI::DockingPaneChildWindow::OnSize(nType, cx, cy);
    // An existing tree is sized to fill the client area; otherwise the new size may be the first
    // with room for one.
    if (HasTree())
        m_tree.MoveWindow(0, 0, cx, cy);
    else
        EnsureTree();
}
