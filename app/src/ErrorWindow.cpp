/*
 * Hosts a diagnostics dialog inside a docking pane of the main frame, keeps it stretched over the
 * pane, and shows the dialog's error state in the pane's icon. SetActiveWnd takes a new dialog,
 * sets the icon from its error count, lays it out and refreshes the command check marks.
 * OnErrorsChanged updates the icon and, when auto-show is on, posts kShowPaneMessage so the pane
 * opens from the message loop. Pane commands are forwarded to the dialog from GetDialog and do
 * nothing without one. m_iconState caches the last icon state; setting it to NotSet forces the
 * next setIconState to redraw.
 */
#include "app/ErrorWindow.h"

#include "frame/MainFrame.h"

#include "DVDiagnostics/DVLog.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/DVDocument.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/GlobalContainer.h"
#include "DravikKernel/HiddenErrors.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/Settings.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/Diagnostics.h"
#include "afx/app.h"
#include "xtp/DockingPaneManager.h"
#include "xtp/ImageManager.h"
#include "xtp/PropExchange.h"

#include <utility>

namespace dvapp {

namespace {

// Command ids routed to handlers by the message map below; the auto-show and kernel-diagnostics
// ones are also check-marked in the dialog by showCommandStates.
constexpr UINT kClosePane = 1494;
constexpr UINT kHideSelected = 1496;
constexpr UINT kHiddenMessages = 1497;
constexpr UINT kToggleAutoShow = 1603;
constexpr UINT kToggleKernelDiagnostics = 1505;
constexpr UINT kUpdate = 1493;
constexpr UINT kToggleGrouping = 1482;
constexpr UINT kDeleteObjects = 1518;
constexpr UINT kEdit = 1495;
constexpr UINT kEditVariable = 1484;
constexpr UINT kVariableInfo = 1483;
constexpr UINT kZoom = 8245;

// Icon resource ids that setIconState loads from the icons library, chosen by IconFor.
constexpr int kIconMessages = 784;
constexpr int kIconAttention = 4152;
constexpr int kIconNoMessages = 4153;
// String resource for the hide prompt when exactly one message is selected.
constexpr UINT kHidePromptOne = 42349;
// Name under which DoPropExchange stores the auto-show flag, which defaults to true.
constexpr const wchar_t* kAutoShowKey = L"ErrorWnd_AutoShow";
// What the pane says while it shows no list.
constexpr const wchar_t* kNoMessages = L"No messages";

// Null when the window is missing or its handle is gone, so callers skip pane work before creation
// or after destruction; the cast also gives null when the owning frame is not a CMainFrame.
CMainFrame* mainFrameOf(const CWnd* window) {
    if (window == nullptr || !::IsWindow(window->GetSafeHwnd()))
        return nullptr;
    return dynamic_cast<CMainFrame*>(UIModuleProxy::Instance().GetMainFrameOfWindow(window->GetSafeHwnd()));
}

} // namespace

BEGIN_MESSAGE_MAP(ErrorWindow, Dravik::UI::DockingPaneChildWindow)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_MESSAGE(ErrorWindow::kShowPaneMessage, &ErrorWindow::OnShowPaneMessage)
ON_COMMAND(kClosePane, &ErrorWindow::OnClosePane)
ON_COMMAND(kHideSelected, &ErrorWindow::HideSelectedMessages)
ON_COMMAND(kHiddenMessages, &ErrorWindow::OnHiddenMessages)
ON_COMMAND(kToggleAutoShow, &ErrorWindow::OnToggleAutoShow)
ON_COMMAND(kToggleKernelDiagnostics, &ErrorWindow::OnToggleKernelDiagnostics)
ON_COMMAND(kUpdate, &ErrorWindow::OnUpdateDialog)
ON_COMMAND(kToggleGrouping, &ErrorWindow::OnToggleGrouping)
ON_COMMAND(kDeleteObjects, &ErrorWindow::OnDeleteObjects)
ON_COMMAND(kEdit, &ErrorWindow::OnEdit)
ON_COMMAND(kEditVariable, &ErrorWindow::OnEditVariable)
ON_COMMAND(kVariableInfo, &ErrorWindow::OnVariableInfo)
ON_COMMAND(kZoom, &ErrorWindow::OnZoom)
END_MESSAGE_MAP()

ErrorWindow::ErrorWindow() = default;

// Runs ForgetDialogs only if SetActiveWnd ever took a diagnostics dialog and OnDestroy has not
// already cleared the flag, so the two together call it at most once.
ErrorWindow::~ErrorWindow() {
    if (m_showedDialogs)
        DiagnosticsWindow::Instance()->ForgetDialogs();
}

// Blocked counts only for the empty state. Errors just arrived, or any hidden message, also give
// the attention icon. Example: Messages with something hidden gives kIconAttention; Messages with
// nothing hidden gives kIconMessages; NotSet with nothing hidden gives kIconNoMessages.
int ErrorWindow::IconFor(unsigned state, bool blocked, bool hidden) {
    if (state == NoMessages && blocked)
        return kIconAttention;
    if (state == ErrorsArrived || hidden)
        return kIconAttention;
    return state == Messages ? kIconMessages : kIconNoMessages;
}

// Null when the pane holds no window or one that is not a diagnostics dialog; every command
// handler relies on this to do nothing.
dvpf::CDVDiagnosticsDialog* ErrorWindow::GetDialog() const {
    return dynamic_cast<dvpf::CDVDiagnosticsDialog*>(GetActiveWnd());
}

// Passes on the base class's -1 failure and reports 0 otherwise.
int ErrorWindow::OnCreate(LPCREATESTRUCTW create) {
    return Dravik::UI::DockingPaneChildWindow::OnCreate(create) == -1 ? -1 : 0;
}

void ErrorWindow::OnDestroy() {
    // The dialogs are children of this window: they go with it.
    if (std::exchange(m_showedDialogs, false))
        DiagnosticsWindow::Instance()->ForgetDialogs();
    Dravik::UI::DockingPaneChildWindow::OnDestroy();
}

// Without a drawing's list of messages (no drawing, or one the kernel found nothing in) the pane
// says so, rather than staying a blank area a person takes for a fault.
void ErrorWindow::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
    // A visible dialog covers the whole client area, so only the background is painted and the
    // placeholder text is skipped.
    if (CWnd* dialog = GetActiveWnd(); dialog != nullptr && dialog->IsWindowVisible())
        return;
    // Stock GUI font and the system gray text colour, centred on one line over the whole client
    // area.
    dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
    dc.DrawText(kNoMessages, -1, &client, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
}

// Stretches the active dialog over the client area from (0,0). It returns early if either window
// lacks a live handle, which OnSize can meet before any dialog is set.
void ErrorWindow::placeDialog(UINT flags) {
    CWnd* dialog = GetActiveWnd();
    if (dialog == nullptr || !::IsWindow(dialog->GetSafeHwnd()) || !::IsWindow(m_hWnd))
        return;
    CRect client;
    GetClientRect(&client);
    dialog->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), flags);
}

void ErrorWindow::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    placeDialog(SWP_NOZORDER | SWP_NOACTIVATE);
}

void ErrorWindow::OnShowWindow(BOOL show, UINT status) {
    CWnd::OnShowWindow(show, status);
    // Only showing matters. The icon is set from the current count as Messages rather than
    // ErrorsArrived, so errors already present do not raise attention, and the active drawing's
    // errors go to the diagnostics window.
    if (!show)
        return;
    dvpf::CDVDiagnosticsDialog* dialog = GetDialog();
    setIconState(dialog != nullptr && dialog->GetErrorCount() != 0 ? Messages : NoMessages);
    ShowActiveDocumentErrors();
}

// Hands the diagnostics window the active drawing's error container, or null when there is no
// active drawing or it has no container.
void ErrorWindow::ShowActiveDocumentErrors() {
    CDvw32Doc* document = DVGetActiveDoc();
    ContainerErrors* container = nullptr;
    if (document != nullptr) {
        // The regen context is built before the container query and lives until the end of this
        // block.
        DVDocRegenContext regenerate(document, true, false, false);
        if (document->HaveErrorCont())
            container = &document->GetErrorCont();
    }
    DravikServerAppProxy* callback = DravikServerAppProxy::Instance();
    // Skipped when there is no proxy or its diagnostics window is not a DiagnosticsWindow.
    if (auto* diagnostics = dynamic_cast<DiagnosticsWindow*>(
            callback != nullptr ? callback->GetDiagnosticsWindow() : nullptr))
        diagnostics->SetErrorContainer(container);
}

void ErrorWindow::OnIdleUpdate() {
    // Lets the dialog refresh itself on idle only when it reports a need.
    if (dvpf::CDVDiagnosticsDialog* dialog = GetDialog())
        dialog->UpdateIfNeed();
}

// A null or non-diagnostics window resets the icon and leaves m_showedDialogs as it was. A
// diagnostics dialog sets the flag so ForgetDialogs runs on destroy, raises ErrorsArrived if it
// already holds errors, and is placed and shown over the client area before its check marks are
// refreshed.
void ErrorWindow::SetActiveWnd(CWnd* dialog) {
    ErrorWindowBase::SetActiveWnd(dialog);
    auto* diagnostics = dynamic_cast<dvpf::CDVDiagnosticsDialog*>(dialog);
    if (diagnostics == nullptr) {
        setIconState(NoMessages);
        return;
    }
    m_showedDialogs = true;
    setIconState(diagnostics->GetErrorCount() != 0 ? ErrorsArrived : NoMessages);
    placeDialog(SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_DEFERERASE);
    showCommandStates();
}

void ErrorWindow::OnErrorsChanged(bool hasErrors, bool mayShow) {
    setIconState(hasErrors ? ErrorsArrived : NoMessages);
    CWnd* dialog = GetActiveWnd();
    // Once for each dialog: after the person closed the pane, more errors of the same drawing
    // leave it closed.
    if (hasErrors && m_autoShow && mayShow && dialog != nullptr && dialog != GetPoppedUpWnd() &&
        ::IsWindow(m_hWnd)) {
        // Posting defers the opening to OnShowPaneMessage until after this call returns.
        PostMessage(kShowPaneMessage, 0, 0);
        SetPoppedUpWnd(dialog);
    }
}

// An unchanged state does nothing. m_iconState changes only after the image manager takes the
// icon, so a failed attempt is retried on the next call, even with the same state.
void ErrorWindow::setIconState(unsigned state) {
    if (state == m_iconState)
        return;
    bool blocked = false;
    // Blocked means every message in the container is blocked, or the drawing's content reports
    // truncated messages.
    if (dvpf::CDVDiagnosticsDialog* dialog = GetDialog(); dialog != nullptr && state == NoMessages) {
        ContainerErrors& container = dialog->GetContainer();
        DravikDocument2* document = container.GetDocument();
        const DVDocument* content = document != nullptr ? document->Cont2D() : nullptr;
        blocked = container.IsAllMessagesBlocked() || (content != nullptr && content->HasTruncatedMessages());
    }
    const bool hidden = !GetHiddenErrorCont().GetHidden().empty();
    const int icon = IconFor(state, blocked, hidden);
    CMainFrame* frame = mainFrameOf(this);
    if (frame == nullptr)
        return; // not placed yet: the next change tries again
    if (CXTPImageManager* images = frame->GetPaneManager().GetImageManager()) {
        images->SetIconFromResource(GlobalContainer::GetIconsDll(), MAKEINTRESOURCEW(icon), kPaneId);
        m_iconState = state;
    }
    // The pane is pointed at the icon id again and all panes are repainted so the new image shows.
    if (CXTPDockingPane* pane = frame->GetPaneManager().FindPane(kPaneId)) {
        pane->SetIconID(kPaneId);
        frame->GetPaneManager().InvalidatePanes();
    }
}

LRESULT ErrorWindow::OnShowPaneMessage(WPARAM, LPARAM) {
    // A frame gone by the time the posted message arrives makes this a no-op.
    if (CMainFrame* frame = mainFrameOf(this))
        frame->GetPaneManager().ShowPane(kPaneId, FALSE);
    return 0;
}

void ErrorWindow::OnClosePane() {
    if (CMainFrame* frame = mainFrameOf(this))
        frame->GetPaneManager().ClosePane(kPaneId);
}

void ErrorWindow::HideSelectedMessages() {
    dvpf::CDVDiagnosticsDialog* dialog = GetDialog();
    if (dialog == nullptr)
        return;
    // One question covers all selected messages. No hides each by its text in the hidden-error
    // container. Yes blocks each message's first object, skipping messages without objects. Cancel
    // changes nothing.
    const std::vector<ErrorMessage> selected = dialog->GetSelectedErrors();
    if (selected.empty())
        return;
    const std::wstring question = selected.size() == 1
                                      ? DVLoadString(kHidePromptOne)
                                      : Dravik::I18n::Translate("panes.diagnostics.prompts.hide_messages");
    const int answer = AfxMessageBox(question.c_str(), MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL)
        return;
    ContainerErrors& container = dialog->GetContainer();
    for (const ErrorMessage& message : selected) {
        if (answer == IDNO)
            GetHiddenErrorCont().Add(message.text);
        else if (!message.objects.empty())
            container.BlockError(message.objects.front());
    }
    // Hidden or blocked messages can change the icon while the state stays the same, so the cache
    // is cleared. Only Yes rebuilds the dialog's list here.
    m_iconState = NotSet;
    if (answer == IDYES)
        dialog->Update();
}

void ErrorWindow::OnHiddenMessages() {
    dvpf::CDVDiagnosticsDialog* dialog = GetDialog();
    if (dialog == nullptr)
        return;
    CHiddenErrorsDlg hidden(dialog->GetContainer().GetDocument());
    // Only OK from the hidden-messages dialog clears the icon cache and rebuilds the list.
    if (hidden.DoModal() != IDOK)
        return;
    m_iconState = NotSet;
    dialog->Update();
}

// Pushes the auto-show and kernel-diagnostics check marks to the dialog and re-applies its current
// grouping setting.
void ErrorWindow::showCommandStates() {
    if (dvpf::CDVDiagnosticsDialog* dialog = GetDialog()) {
        dialog->SetCommandChecked(kToggleAutoShow, m_autoShow);
        dialog->SetCommandChecked(kToggleKernelDiagnostics, GetSettings().diagnostics);
        dialog->SetGroupFragmentMessages(dialog->IsGroupFragmentMessages());
    }
}

void ErrorWindow::OnToggleAutoShow() {
    m_autoShow = !m_autoShow;
    showCommandStates();
}

void ErrorWindow::OnToggleKernelDiagnostics() {
    // Flips the shared setting in place through the reference.
    bool& diagnostics = GetSettings().diagnostics;
    diagnostics = !diagnostics;
    // The active drawing is checked again under the new rule at once.
    if (CDvw32Doc* document = DVGetActiveDoc(); document != nullptr && document->Cont2D() != nullptr)
        document->Cont2D()->CheckContent();
    showCommandStates();
}

void ErrorWindow::OnUpdateDialog() {
    if (dvpf::CDVDiagnosticsDialog* dialog = GetDialog())
        dialog->Update();
}

void ErrorWindow::OnToggleGrouping() {
    if (dvpf::CDVDiagnosticsDialog* dialog = GetDialog()) {
        // Flips grouping and rebuilds the list at once.
        dialog->SetGroupFragmentMessages(!dialog->IsGroupFragmentMessages());
        dialog->Update();
    }
}

void ErrorWindow::OnDeleteObjects() {
    if (dvpf::CDVDiagnosticsDialog* dialog = GetDialog())
        dialog->DeleteObjects();
}

void ErrorWindow::OnEdit() {
    if (dvpf::CDVDiagnosticsDialog* dialog = GetDialog())
        dialog->Edit();
}

void ErrorWindow::OnEditVariable() {
    if (dvpf::CDVDiagnosticsDialog* dialog = GetDialog())
        dialog->EditVariable();
}

void ErrorWindow::OnVariableInfo() {
    if (dvpf::CDVDiagnosticsDialog* dialog = GetDialog())
        dialog->VariableInfo();
}

void ErrorWindow::OnZoom() {
    if (dvpf::CDVDiagnosticsDialog* dialog = GetDialog())
        dialog->Zoom();
}

BOOL ErrorWindow::DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane* pane) {
    // Reads or writes the flag, defaulting to true when absent; after a load the check marks are
    // refreshed to match.
    PX_Bool(pPX, kAutoShowKey, m_autoShow, true);
    if (pPX->IsLoading())
        showCommandStates();
    return TRUE;
}

} // namespace dvapp
