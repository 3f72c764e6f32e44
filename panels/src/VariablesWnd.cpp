/*
 * Hosts the variable editor in a docking pane. The window creates the editor during its own
 * WM_CREATE, keeps it sized to its client area, and passes persistence, pane attachment, theme and
 * document changes on to it through VariableEditorProxy. m_editor stays null until creation
 * succeeds, which is why SetDocument and OnApplicationEvent check it. The destructor both destroys
 * the editor's window and deletes the object.
 */
#include "panels/VariablesWnd.h"

#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/VariableEditor.h"
#include "DravikUI/Themes.h"

namespace {

// The pane of the weld tree, which the kernel pairs with the variables pane.
constexpr int kPairedPaneId = 1011;

// The editor in the look of the theme's lists, as the other panes' lists take it; a theme whose
// controls keep the system's look keeps the editor's system colours.
VariableEditorColors editorColors(int theme) {
    // Returns the system colours when the theme is unknown or keeps the default control look.
    // Otherwise the six colours come from the theme's list colours, with text and hot face each
    // used twice.
    const Dravik::UI::ThemeInfo* info = Dravik::UI::GetTheme(theme);
    if (info == nullptr || info->ControlTheme == xtpControlThemeDefault)
        return VariableEditorProxy::SystemColors();
    const XTP_CONTROL_THEME_COLORS list = Dravik::UI::GetListColors(theme);
    return {list.clrFace, list.clrText, list.clrHotFace, list.clrText, list.clrHotFace, list.clrDisabledText};
}

} // namespace

// The pane owns the editor the proxy created: its window is destroyed first, then the object is
// deleted.
CVariablesWnd::~CVariablesWnd() {
    if (m_editor != nullptr) {
        if (m_editor->m_hWnd != nullptr)
            m_editor->DestroyWindow();
        delete m_editor;
    }
}

LRESULT CVariablesWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        const LRESULT result = DockingPaneChildWindow::WindowProc(message, wParam, lParam);
        // A result of -1 from WM_CREATE means creation failed, so no editor is made.
        if (result == -1)
            return result;
        // Only a main window that is a frame is told of the new pane and its paired pane.
        if (auto* frame = dynamic_cast<CFrameWnd*>(UIModuleProxy::Instance().GetMainWindow()))
            UIModuleProxy::Instance().NotifyPaneWindowCreated(frame, kPaneId, kPairedPaneId, true);
        CRect client;
        GetClientRect(&client);
        m_editor = VariableEditorProxy::Instance().Create(WS_CHILD | WS_VISIBLE, client, this);
        // A pane attached before its window was made was told its theme already.
        VariableEditorProxy::Instance().SetColors(m_editor, editorColors(GetTheme()));
        return result;
    }
    if (message == WM_SIZE) {
        const LRESULT result = DockingPaneChildWindow::WindowProc(message, wParam, lParam);
        if (m_editor != nullptr && m_editor->m_hWnd != nullptr) {
            CRect client;
            GetClientRect(&client);
            // The editor is moved without repainting, then redrawn with erase and all children in
            // one pass.
            m_editor->MoveWindow(&client, FALSE);
            m_editor->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        }
        return result;
    }
    return DockingPaneChildWindow::WindowProc(message, wParam, lParam);
}

BOOL CVariablesWnd::DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane*) {
    VariableEditorProxy::Instance().DoPropExchange(m_editor, pPX);
    return TRUE;
}

void CVariablesWnd::OnAttachedToPane(CXTPDockingPane* pane) {
    DockingPaneChildWindow::OnAttachedToPane(pane);
    VariableEditorProxy::Instance().OnAttachedToPane(m_editor);
}

void CVariablesWnd::SetTheme(int theme, CXTPDockingPane* pane) {
    DockingPaneChildWindow::SetTheme(theme, pane);
    VariableEditorProxy::Instance().SetColors(m_editor, editorColors(theme));
    VariableEditorProxy::Instance().SetTheme(m_editor, theme);
}

void CVariablesWnd::SetDocument(CDvw32Doc* document) {
    if (m_hWnd != nullptr && m_editor != nullptr)
        VariableEditorProxy::Instance().SetDocument(m_editor, document);
}

void CVariablesWnd::OnApplicationEvent(int event, ApplicationEventArgs& args) {
    if (event != Dravik::kVariablesChangedEvent || m_hWnd == nullptr || m_editor == nullptr)
        return;
    VariableEditorProxy& editor = VariableEditorProxy::Instance();
    // Only a change for the document the editor shows reloads it, by setting that same document
    // again. Events for other documents, or without a document, are ignored.
    if (args.Document != nullptr && args.Document == editor.GetDocument(m_editor))
        editor.SetDocument(m_editor, args.Document);
}
