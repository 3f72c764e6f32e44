// The error pane (1005): it shows the diagnostics dialog of the active drawing, tells by its
// icon whether there are messages, pops up by itself when new errors arrive, and runs the
// diagnostics commands.
#pragma once

#include "DravikUI/DockingPane.h"
#include "DravikUI/ErrorWindowBase.h"

namespace dvpf {
class CDVDiagnosticsDialog;
}

namespace dvapp {

class ErrorWindow : public Dravik::UI::DockingPaneChildWindow, public Dravik::UI::ErrorWindowBase {
public:
    static constexpr int kPaneId = 1005;
    // Posted to the window to show the pane without taking the keyboard.
    static constexpr UINT kShowPaneMessage = WM_USER + 369;

    // The pane's icon states.
    enum IconState : unsigned { NotSet = 0, NoMessages = 1, Messages = 2, ErrorsArrived = 3 };
    // The icon of the kernel's icon library a state shows: blocked is "there is a dialog and
    // every message of its container is blocked, or its drawing's list is not whole"; hidden
    // is "the person hid messages".
    static int IconFor(unsigned state, bool blocked, bool hidden);

    ErrorWindow();
    ~ErrorWindow() override;

    void SetActiveWnd(CWnd* dialog) override;
    void OnErrorsChanged(bool hasErrors, bool mayShow) override;

    unsigned GetIconState() const { return m_iconState; }
    bool IsAutoShow() const { return m_autoShow; }
    dvpf::CDVDiagnosticsDialog* GetDialog() const;

    // The active drawing's messages to the pane (none without an active drawing or messages).
    void ShowActiveDocumentErrors();
    // The idle pass: the dialog catches up with its container.
    void OnIdleUpdate();

    BOOL DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane* pane) override;
    using Dravik::UI::DockingPaneChildWindow::DoPropExchange;

    // What runs each command, from the message map.
    void HideSelectedMessages();

protected:
    int OnCreate(LPCREATESTRUCTW create);
    void OnSize(UINT type, int cx, int cy);
    void OnShowWindow(BOOL show, UINT status);
    void OnDestroy();
    void OnPaint();
    LRESULT OnShowPaneMessage(WPARAM, LPARAM);
    void OnClosePane();
    void OnHiddenMessages();
    void OnToggleAutoShow();
    void OnToggleKernelDiagnostics();
    void OnUpdateDialog();
    void OnToggleGrouping();
    void OnDeleteObjects();
    void OnEdit();
    void OnEditVariable();
    void OnVariableInfo();
    void OnZoom();
    DECLARE_MESSAGE_MAP()

private:
    void setIconState(unsigned state);
    void placeDialog(UINT flags);
    void showCommandStates();

    unsigned m_iconState = NotSet;
    bool m_autoShow = true;
    bool m_showedDialogs = false; // the pane window of the program, not a stray one
};

} // namespace dvapp
