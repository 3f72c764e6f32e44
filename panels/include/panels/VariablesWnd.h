// The pane that hosts the kernel's editor of the drawing's variables (pane 1017). The editor is
// the kernel's window; the pane makes it, keeps it filling the pane and tells it which drawing
// to show, and has it show the drawing's variables again whenever the kernel says they changed,
// whoever changed them.
#pragma once

#include "DravikKernel/ApplicationEvents.h"
#include "DravikKernel/Document.h"
#include "DravikUI/DockingPane.h"
#include "pal/visibility.h"

DV_EXPORTS_BEGIN

class CDvw32Doc;

class CVariablesWnd : public Dravik::UI::DockingPaneChildWindow,
                      public TypedApplicationEventListener<Dravik::kVariablesChangedEvent> {
public:
    static constexpr int kPaneId = 1017;

    CVariablesWnd() = default;
    ~CVariablesWnd() override;

    // The kernel's editor window; null until this window exists.
    CWnd* GetEditor() const { return m_editor; }

    // The editor's state goes with the pane layout.
    using DockingPaneChildWindow::DoPropExchange;
    BOOL DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane* pane) override;
    void OnAttachedToPane(CXTPDockingPane* pane) override;
    void SetTheme(int theme, CXTPDockingPane* pane) override;
    using DockingPaneChildWindow::SetTheme;
    // The editor shows the document's variables; nothing happens before the window exists.
    void SetDocument(CDvw32Doc* document);
    void OnApplicationEvent(int event, ApplicationEventArgs& args) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CWnd* m_editor = nullptr;
};

DV_EXPORTS_END
