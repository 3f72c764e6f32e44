/*
 * Hosts a TechRequirementDialog inside a docking pane and creates it only once the window has a
 * handle and is attached, shown or asked to run the leaders command. The form's column layout
 * travels as a settings string through the pane layout and is held in settings_ until a form
 * exists. Application events about the current document become refresh flags gathered in
 * pendingFlags_. OnIdleUpdate hands these to the form only while the pane is visible, so a hidden
 * pane collects them until it is shown.
 */
#include "techreq/TechRequirementWindow.h"

#include "techreq/LeadersCmd.h"

#include "DravikKernel/Document.h"
#include "xtp/PropExchange.h"

namespace techreq {

namespace {

// The kinds of object whose change is a change of a requirement's text (772) or of the page
// list (773); the events carry the kind in their flags.
constexpr unsigned kTextObjectKind = 5;
constexpr unsigned kPageObjectKind = 342;
// The frame's paste command, which pastes requirements while the pane has the keyboard.
constexpr UINT kEditPaste = 57637;
// The form's column layout in the pane layout.
constexpr const wchar_t* kFormSettingsKey = L"FormSettings";

} // namespace

BEGIN_MESSAGE_MAP(TechRequirementWindow, Dravik::UI::DockingPaneChildWindow)
ON_WM_SIZE()
ON_COMMAND(kEditPaste, &TechRequirementWindow::OnEditPaste)
END_MESSAGE_MAP()

TechRequirementWindow::TechRequirementWindow() = default;

TechRequirementWindow::~TechRequirementWindow() {
    // The form is destroyed here, before the members and the base window are torn down.
    dialog_.reset();
}

bool TechRequirementWindow::IsPaneVisible() const {
    return m_hWnd != nullptr && ::IsWindowVisible(m_hWnd);
}

void TechRequirementWindow::ensureDialog() {
    // Makes the form at most once, and only after this window has a handle.
    if (dialog_ != nullptr || m_hWnd == nullptr)
        return;
    dialog_ = std::make_unique<TechRequirementDialog>(true);
    CRect client;
    GetClientRect(&client);
    dialog_->Create(m_hWnd, client);
    dialog_->SetDocument(document_);
    dialog_->FinishUiSetup();
    dialog_->Refresh(false);
    // Settings loaded before the form existed are applied now.
    if (!settings_.empty()) {
        dialog_->SetSettings(settings_);
        dialog_->LoadSettings();
    }
    // The new form has just been refreshed, so flags gathered before it existed are dropped.
    pendingFlags_ = 0;
}

BOOL TechRequirementWindow::DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane*) {
    // On save, the live form's layout is taken first so that the stored string is current.
    if (!pPX->IsLoading() && dialog_ != nullptr) {
        dialog_->SaveSettings();
        settings_ = dialog_->GetSettings();
    }
    // A layout stored before the form was ever made keeps what the last one loaded.
    CString settings(settings_.c_str());
    PX_String(pPX, kFormSettingsKey, settings, L"");
    if (pPX->IsLoading()) {
        // The loaded string is kept for a form made later, and an existing form gets it at once.
        settings_ = static_cast<const wchar_t*>(settings);
        if (dialog_ != nullptr) {
            dialog_->SetSettings(settings_);
            dialog_->LoadSettings();
        }
    }
    return TRUE;
}

void TechRequirementWindow::OnAttachedToPane(CXTPDockingPane* pane) {
    Dravik::UI::DockingPaneChildWindow::OnAttachedToPane(pane);
    ensureDialog();
}

void TechRequirementWindow::OnShowPane(CXTPDockingPane*) {
    ensureDialog();
}

void TechRequirementWindow::OnSize(UINT type, int cx, int cy) {
    Dravik::UI::DockingPaneChildWindow::OnSize(type, cx, cy);
    // Keeps the form the size of the pane's client area.
    if (dialog_ != nullptr && dialog_->GetHwnd() != nullptr)
        ::SetWindowPos(dialog_->GetHwnd(), nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TechRequirementWindow::OnEditPaste() {
    if (dialog_ != nullptr)
        dialog_->onPaste();
}

void TechRequirementWindow::documentChanged() {
    // Without a form there is nothing to update; ensureDialog picks up document_ when it makes
    // one.
    if (dialog_ == nullptr)
        return;
    dialog_->SetDocument(document_);
    // A visible pane refreshes at once; a hidden one waits for OnIdleUpdate after it is shown.
    if (IsPaneVisible())
        dialog_->Refresh(true);
    else
        // Added to what is pending: a mode check waiting for the next idle pass is kept.
        pendingFlags_ |= RefreshFlag::Refresh | RefreshFlag::Full;
}

void TechRequirementWindow::SetDocument(CDvw32Doc* document) {
    // Setting the same document again does nothing.
    if (document == document_)
        return;
    document_ = document;
    documentChanged();
}

void TechRequirementWindow::StartLeadersCommand() {
    // Without a document no command runs; otherwise the form is created first if needed.
    if (document_ == nullptr)
        return;
    ensureDialog();
    if (dialog_ != nullptr)
        dialog_->RunLeadersCommand();
}

void TechRequirementWindow::OnIdleUpdate() {
    if (!IsPaneVisible() || dialog_ == nullptr || document_ == nullptr)
        return;
    const bool inCommand = document_->IsInCommand();
    // Only a switch into or out of a command queues a mode check.
    if (inCommand != inCommand_) {
        inCommand_ = inCommand;
        pendingFlags_ |= RefreshFlag::ModeCheck;
    }
    // std::exchange clears pendingFlags_ before the call, so flags raised while the form applies
    // these are kept for the next pass.
    if (pendingFlags_ != 0)
        dialog_->ApplyPendingChanges(std::exchange(pendingFlags_, 0u));
}

void TechRequirementWindow::OnApplicationEvent(int event, ApplicationEventArgs& args) {
    // Events about any other document are ignored, and none are taken after the document is
    // dropped.
    if (document_ == nullptr || args.Document != document_)
        return;
    switch (event) {
    // Both events drop the document, and the form is given a null document.
    case 514:
    case 529:
        document_ = nullptr;
        documentChanged();
        break;
    case 515:
        // The active view goes to the form at once; only the refresh waits for idle.
        if (dialog_ != nullptr)
            dialog_->OnActiveViewChanged(args.View);
        pendingFlags_ |= RefreshFlag::Refresh;
        break;
    case 768:
        pendingFlags_ |= RefreshFlag::Structure;
        break;
    case 772:
        // A change to a text object needs only a refresh; any other kind counts as a structure
        // change.
        pendingFlags_ |= args.Flags == kTextObjectKind ? RefreshFlag::Refresh : RefreshFlag::Structure;
        break;
    case 773:
        if (args.Flags == kPageObjectKind)
            pendingFlags_ |= RefreshFlag::Refresh;
        break;
    case 778:
        pendingFlags_ |= RefreshFlag::Types;
        break;
    case 790:
        pendingFlags_ |= RefreshFlag::Refresh;
        break;
    default:
        break;
    }
}

} // namespace techreq
