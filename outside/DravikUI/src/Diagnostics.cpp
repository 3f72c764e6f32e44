/*
 * Keeps one diagnostics dialog per error container and puts the dialog of the active drawing into
 * the error pane. DiagnosticsWindow registers itself as the container listener when it is made.
 * SetErrorContainer creates a dialog on first need and swaps it in as the pane's active window.
 * OnErrorsChanged refreshes the lists and tells the pane whether messages exist, and
 * OnContainerDestroyed drops a dialog when its container goes. CHiddenErrorsDlg lists the hidden
 * messages in a modal dialog and shows again the ones picked once the person confirms.
 */
#include "DravikUI/Diagnostics.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/HiddenErrors.h"
#include "DravikUI/ErrorWindowBase.h"

#include <set>

namespace {

CWnd* errorPane() {
    DravikServerAppProxy* callback = DravikServerAppProxy::Instance();
    return callback != nullptr ? callback->GetErrorWindow() : nullptr;
}

} // namespace

DiagnosticsWindow* DiagnosticsWindow::Instance() {
    // Kept to the end of the process: containers of documents still open at exit tell it of
    // their end.
    static DiagnosticsWindow* instance = new DiagnosticsWindow;
    return instance;
}

DiagnosticsWindow::DiagnosticsWindow() {
    ContainerErrors::SetListener(this);
}

DiagnosticsWindow::~DiagnosticsWindow() {
    // Clears the listener only if it is still this object, so a listener registered since then
    // stays.
    if (ContainerErrors::GetListener() == this)
        ContainerErrors::SetListener(nullptr);
}

dvpf::CDVDiagnosticsDialog* DiagnosticsWindow::FindDialog(const ContainerErrors* container) const {
    const auto it = dialogs_.find(container);
    return it == dialogs_.end() ? nullptr : it->second.get();
}

// Reuses the container's dialog if one exists. A new one is stored only when its window is created
// in the pane; otherwise the result is null and nothing is kept.
dvpf::CDVDiagnosticsDialog* DiagnosticsWindow::dialogFor(ContainerErrors& container, CWnd* pane) {
    if (dvpf::CDVDiagnosticsDialog* dialog = FindDialog(&container))
        return dialog;
    auto dialog = std::make_unique<dvpf::CDVDiagnosticsDialog>(container);
    if (!dialog->Create(pane))
        return nullptr;
    return dialogs_.emplace(&container, std::move(dialog)).first->second.get();
}

void DiagnosticsWindow::SetErrorContainer(ContainerErrors* container) {
    // current_ is set even when there is no usable pane, so later change notices compare against
    // it.
    current_ = container;
    CWnd* pane = errorPane();
    auto* base = dynamic_cast<Dravik::UI::ErrorWindowBase*>(pane);
    if (base == nullptr)
        return;
    // This is worked out before dialogFor runs, because afterwards the dialog exists either way
    // and a new one could no longer be told apart.
    const bool made = container != nullptr && FindDialog(container) == nullptr;
    dvpf::CDVDiagnosticsDialog* dialog = container != nullptr ? dialogFor(*container, pane) : nullptr;
    if (dialog != nullptr)
        dialog->UpdateIfNeed();
    CWnd* previous = base->GetActiveWnd();
    // The old content is hidden only when it is a live window other than the new dialog.
    if (previous != dialog && previous != nullptr && ::IsWindow(previous->GetSafeHwnd()))
        previous->ShowWindow(SW_HIDE);
    // A null container still clears the pane's active window.
    if (previous != dialog || dialog == nullptr)
        base->SetActiveWnd(dialog);
    // Messages found before anyone showed the drawing's list arrived all the same.
    if (made && dialog != nullptr && dialog->GetErrorCount() > 0)
        base->OnErrorsChanged(true, true);
}

void DiagnosticsWindow::ForgetDialogs() {
    current_ = nullptr;
    // The pane hears of each dialog before the map destroys it, so the pane keeps no pointer to a
    // freed dialog.
    if (auto* base = dynamic_cast<Dravik::UI::ErrorWindowBase*>(errorPane()))
        for (const auto& [container, dialog] : dialogs_)
            base->OnDialogDestroyed(dialog.get());
    dialogs_.clear();
}

void DiagnosticsWindow::OnErrorsChanged(ContainerErrors& container, bool mayShow) {
    dvpf::CDVDiagnosticsDialog* dialog = FindDialog(&container);
    // A container other than the current one changes the pane only when it belongs to the active
    // document. Otherwise its dialog, if one was made, is only refreshed.
    if (current_ != &container) {
        // The active drawing's first messages: its list becomes the pane's.
        CDvw32Doc* active = DVGetActiveDoc();
        if (active == nullptr || static_cast<DravikDocument2*>(active) != container.GetDocument()) {
            if (dialog != nullptr)
                dialog->UpdateIfNeed();
            return;
        }
        SetErrorContainer(&container);
        return;
    }
    auto* base = dynamic_cast<Dravik::UI::ErrorWindowBase*>(errorPane());
    if (dialog == nullptr || base == nullptr)
        return;
    dialog->UpdateIfNeed();
    base->OnErrorsChanged(dialog->GetErrorCount() > 0, mayShow);
}

void DiagnosticsWindow::OnContainerDestroyed(ContainerErrors& container) {
    const auto it = dialogs_.find(&container);
    if (current_ == &container)
        current_ = nullptr;
    if (it == dialogs_.end())
        return;
    if (auto* base = dynamic_cast<Dravik::UI::ErrorWindowBase*>(errorPane()))
        base->OnDialogDestroyed(it->second.get());
    dialogs_.erase(it);
}

// --- the hidden messages ---

namespace {

class HiddenModel : public dvpf::ListControlModel {
public:
    std::vector<std::wstring> texts;
    int GetRowCount() const override { return static_cast<int>(texts.size()); }
    int GetColumnCount() const override { return 1; }
    dvpf::Value GetData(int row, int, int role) const override {
        if (role != dvpf::Role::Text || row < 0 || row >= GetRowCount())
            return {};
        return texts[static_cast<std::size_t>(row)];
    }
    dvpf::Value GetHeaderData(int, int role) const override {
        if (role == dvpf::Role::Text)
            return Dravik::I18n::Translate("panes.diagnostics.hidden.columns.message");
        return {};
    }
};

} // namespace

CHiddenErrorsDlg::CHiddenErrorsDlg(DravikDocument2* document, CWnd* parent)
    : document_(document), parent_(parent) {}

INT_PTR CHiddenErrorsDlg::DoModal() {
    // Works on a copy of the hidden texts; the store changes only after confirmation, through
    // shownAgain.
    HiddenModel model;
    const std::set<std::wstring>& hidden = GetHiddenErrorCont().GetHidden();
    model.texts.assign(hidden.begin(), hidden.end());
    std::set<std::wstring> shownAgain;

    dvpf::WpfDockFormView form(L"panes.diagnostics.hidden");
    auto toolbar = dvpf::ToolBarControl::Create(L"Toolbar");
    auto showAgain = dvpf::ButtonControl::Create(L"ShowAgain");
    showAgain->SetImage(dvpf::ImageFromFile(L"Commands/light/view-preview.svg", {16, 24, 32}));
    toolbar->AddControl(showAgain);
    auto list = dvpf::ListControl::Create(L"Messages");
    list->SetSelectionMode(1);
    list->SetModel(&model);
    showAgain->OnClick = [&] {
        std::vector<int> rows = list->GetSelectedRows();
        // Rows are erased from the highest down so the lower indices stay valid: with rows 1 and 3
        // selected, 3 goes first, then 1.
        std::sort(rows.rbegin(), rows.rend());
        for (const int row : rows) {
            if (row < 0 || row >= model.GetRowCount())
                continue;
            shownAgain.insert(model.texts[static_cast<std::size_t>(row)]);
            model.texts.erase(model.texts.begin() + row);
        }
        list->ResetSelection();
        model.NotifyDataReset();
    };
    form.AddControl(toolbar);
    form.AddControl(list);
    form.SetActiveControl(list.get());
    form.FinishUiSetup();

    dvpf::ModalDialog dialog(parent_, form, L"panes.diagnostics.hidden");
    dialog.AddButton(0);
    dialog.AddButton(3);
    const std::optional<int> kind = dialog.DoModal();
    // The list lets go of the model before the local model goes out of scope.
    list->SetModel(nullptr);
    // If the dialog returns no value, or any kind other than 0, nothing is shown again.
    if (kind != 0)
        return IDCANCEL;
    for (const std::wstring& text : shownAgain)
        GetHiddenErrorCont().Show(text);
    return IDOK;
}
