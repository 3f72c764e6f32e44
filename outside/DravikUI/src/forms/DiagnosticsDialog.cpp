/*
 * A docked pane lists diagnostics messages from a ContainerErrors store, with a toolbar whose
 * buttons send their commands to the parent window. Update rebuilds rows_ from the container's
 * messages, skipping blocked and hidden ones and, when grouping is on, merging messages with the
 * same text into one row; each row holds indices into the container's message vector, which Model
 * reads for display. UpdateIfNeed compares the saved versions of the container and the hidden
 * list, so a rebuild runs only when either has changed. Selected rows map back to messages for
 * deleting objects and showing variables.
 */
#include "DravikUI/Diagnostics.h"

#include "DVDiagnostics/DVLog.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/DVDocument.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/HiddenErrors.h"
#include "afx/app.h"

#include <algorithm>
#include <cwchar>
#include <set>

namespace dvpf {

namespace {

struct ToolRow {
    const wchar_t* id; // the hint is the translation of "panes.diagnostics.<id>"
    unsigned command;  // 0: a separator
    const wchar_t* image;
    // Toggle rows become ToggleControls and are kept in toggles_ by command, so their checked
    // state can later be set and read.
    bool toggle = false;
};

// A command of 0 makes a separator; every other row makes a button that sends its command to the
// parent, with its image loaded from Commands/light/ at sizes 16, 24 and 32.
constexpr ToolRow kTools[] = {
    {L"Update", 1493, L"view-refresh.svg"},
    {L"HideSelected", 1496, L"view-hidden.svg"},
    {L"HiddenMessages", 1497, L"view-list-text.svg"},
    {L"", 0, nullptr},
    {L"GroupFragmentMessages", 1482, L"object-group.svg", true},
    {L"DeleteObjects", 1518, L"edit-delete.svg"},
    {L"Edit", 1495, L"document-edit.svg"},
    {L"EditVariable", 1484, L"code-variable.svg"},
    {L"VariableInfo", 1483, L"help-about.svg"},
    {L"Zoom", 8245, L"zoom-fit-best.svg"},
    {L"", 0, nullptr},
    {L"AutoShow", 1603, L"pin.svg", true},
    {L"CheckGeometry", 1505, L"data-warning.svg", true},
};

// The element a message names: "#n" is the n-th from 1, another name is looked up.
std::optional<std::size_t> elementIndex(const DVDocument& content, const std::wstring& object) {
    // "#3" gives index 2; "#0", "#x", "#3a" or a number past the element count give nothing. Any
    // other name gives the first element with that name.
    const std::vector<Dravik::Element>& elements = content.GetElements();
    if (object.size() > 1 && object.front() == L'#') {
        wchar_t* end = nullptr;
        const unsigned long long n = std::wcstoull(object.c_str() + 1, &end, 10);
        // The end check makes sure the whole rest of the text is the number.
        if (end != nullptr && *end == L'\0' && n >= 1 && n <= elements.size())
            return static_cast<std::size_t>(n - 1);
        return std::nullopt;
    }
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (elements[i].name == object)
            return i;
    return std::nullopt;
}

} // namespace

class CDVDiagnosticsDialog::Model : public ListControlModel {
public:
    explicit Model(const CDVDiagnosticsDialog& dialog) : dialog_(dialog) {}
    // The model reads the dialog's rows_ through a reference, so a rebuild shows up after
    // NotifyDataReset without copying.
    int GetRowCount() const override { return static_cast<int>(dialog_.rows_.size()); }
    int GetColumnCount() const override { return 2; }
    Value GetData(int row, int column, int role) const override {
        if (role != Role::Text || row < 0 || row >= GetRowCount())
            return {};
        const Row& r = dialog_.rows_[static_cast<std::size_t>(row)];
        // A grouped row of 3 messages shows as "text (3)".
        if (column == 0)
            return r.messages.size() > 1 ? r.text + L" (" + std::to_wstring(r.messages.size()) + L")"
                                         : r.text;
        // The objects column lists, comma-separated, the objects of the row's first message only.
        std::wstring objects;
        for (const std::wstring& object : dialog_.container_.GetMessages()[r.messages.front()].objects)
            objects += (objects.empty() ? L"" : L", ") + object;
        return objects;
    }
    Value GetHeaderData(int column, int role) const override {
        if (role == Role::Text)
            return Dravik::I18n::Translate(column == 0 ? "panes.diagnostics.columns.message"
                                                       : "panes.diagnostics.columns.objects");
        if (role == Role::Width)
            return column == 0 ? 0.75 : 0.25;
        return {};
    }

private:
    const CDVDiagnosticsDialog& dialog_;
};

// Builds the controls but no windows; Create makes those and fills the list.
CDVDiagnosticsDialog::CDVDiagnosticsDialog(ContainerErrors& container)
    : container_(container), model_(std::make_unique<Model>(*this)),
      form_(std::make_unique<WpfDockFormView>(L"panes.diagnostics")) {
    auto toolbar = ToolBarControl::Create(L"Toolbar");
    for (const ToolRow& row : kTools) {
        if (row.command == 0) {
            toolbar->AddControl(SeparatorControl::Create());
            continue;
        }
        std::shared_ptr<ButtonControl> button;
        if (row.toggle) {
            auto toggle = ToggleControl::Create(row.id);
            toggle->OnCheckedChanged = [this, command = row.command] { sendCommand(command); };
            toggles_[row.command] = toggle;
            button = toggle;
        } else {
            button = ButtonControl::Create(row.id);
            button->OnClick = [this, command = row.command] { sendCommand(command); };
        }
        // The icon path is Commands/light/ joined with the row's image file name.
        button->SetImage(ImageFromFile(std::wstring(L"Commands/light/") + row.image, {16, 24, 32}));
        toolbar->AddControl(button);
    }
    form_->AddControl(toolbar);
    list_ = ListControl::Create(L"Messages");
    list_->SetSelectionMode(1);
    list_->SetModel(model_.get());
    form_->AddControl(list_);
    form_->SetActiveControl(list_.get());
}

CDVDiagnosticsDialog::~CDVDiagnosticsDialog() {
    // The list is detached from the model first, since model_ is destroyed with the dialog.
    list_->SetModel(nullptr);
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

// Returns false unless the parent is a live window. The pane is sized to the parent's client area,
// the form fills the pane, and the list is filled once.
bool CDVDiagnosticsDialog::Create(CWnd* parent) {
    if (parent == nullptr || !::IsWindow(parent->GetSafeHwnd()))
        return false;
    CRect client;
    parent->GetClientRect(&client);
    if (!CWnd::Create(nullptr, L"", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, client, parent, 0))
        return false;
    form_->Create(m_hWnd, CRect(0, 0, client.Width(), client.Height()));
    form_->FinishUiSetup();
    Update();
    return true;
}

LRESULT CDVDiagnosticsDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Keeps the form filling the pane: WM_SIZE carries the width in the low word and the height in
    // the high word.
    if (message == WM_SIZE && form_->GetHwnd() != nullptr)
        ::SetWindowPos(form_->GetHwnd(), nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    return CWnd::WindowProc(message, wParam, lParam);
}

void CDVDiagnosticsDialog::sendCommand(unsigned command) {
    if (CWnd* parent = GetParent(); parent != nullptr && ::IsWindow(parent->GetSafeHwnd()))
        parent->SendMessage(WM_COMMAND, command, 0);
}

// Counts messages, not rows, so a grouped row adds one for each of its messages.
int CDVDiagnosticsDialog::GetErrorCount() const {
    std::size_t count = 0;
    for (const Row& row : rows_)
        count += row.messages.size();
    return static_cast<int>(count);
}

void CDVDiagnosticsDialog::Update() {
    const errorHiddenData& hidden = GetHiddenErrorCont();
    const std::vector<ErrorMessage>& messages = container_.GetMessages();
    // What was selected stays selected when its text is still listed.
    std::set<std::wstring> selectedTexts;
    for (const int row : list_->GetSelectedRows())
        if (row >= 0 && static_cast<std::size_t>(row) < rows_.size())
            selectedTexts.insert(rows_[static_cast<std::size_t>(row)].text);
    rows_.clear();
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const ErrorMessage& message = messages[i];
        if (container_.IsBlocked(message) || hidden.IsHidden(message.text))
            continue;
        if (group_) {
            // With grouping, texts A, B, A give rows A (messages 0 and 2) and B (1); without it,
            // three rows.
            const auto same = std::find_if(rows_.begin(), rows_.end(),
                                           [&](const Row& row) { return row.text == message.text; });
            if (same != rows_.end()) {
                same->messages.push_back(i);
                continue;
            }
        }
        rows_.push_back(Row{message.text, {i}});
    }
    // Saved so UpdateIfNeed can tell when the list is stale.
    version_ = container_.GetVersion();
    hiddenVersion_ = hidden.GetVersion();
    updated_ = true;
    model_->NotifyDataReset();
    std::vector<int> selected;
    for (std::size_t r = 0; r < rows_.size(); ++r)
        if (selectedTexts.count(rows_[r].text) != 0)
            selected.push_back(static_cast<int>(r));
    // The selection is restored with user events suppressed, so it is not reported as a change
    // made by the user.
    EventHost::SuppressUserEvents quiet(*list_);
    list_->SetSelectedRows(selected);
}

void CDVDiagnosticsDialog::UpdateIfNeed() {
    if (!updated_ || version_ != container_.GetVersion() ||
        hiddenVersion_ != GetHiddenErrorCont().GetVersion())
        Update();
}

std::vector<ErrorMessage> CDVDiagnosticsDialog::GetSelectedErrors() const {
    std::vector<int> rows = list_->GetSelectedRows();
    // Sorting makes messages come out in row order whatever order the rows were selected in.
    std::sort(rows.begin(), rows.end());
    std::vector<ErrorMessage> selected;
    const std::vector<ErrorMessage>& messages = container_.GetMessages();
    for (const int row : rows) {
        if (row < 0 || static_cast<std::size_t>(row) >= rows_.size())
            continue;
        for (const std::size_t index : rows_[static_cast<std::size_t>(row)].messages)
            if (index < messages.size())
                selected.push_back(messages[index]);
    }
    return selected;
}

// Sets the flag and the toggle but does not rebuild; the next Update applies the grouping.
void CDVDiagnosticsDialog::SetGroupFragmentMessages(bool group) {
    group_ = group;
    if (auto it = toggles_.find(1482); it != toggles_.end())
        it->second->SetChecked(group);
}

void CDVDiagnosticsDialog::SetCommandChecked(unsigned command, bool checked) {
    if (auto it = toggles_.find(command); it != toggles_.end())
        it->second->SetChecked(checked);
}

bool CDVDiagnosticsDialog::IsCommandChecked(unsigned command) const {
    const auto it = toggles_.find(command);
    return it != toggles_.end() && it->second->IsChecked();
}

const ErrorMessage* CDVDiagnosticsDialog::firstSelected() const {
    const std::vector<int>& rows = list_->GetSelectedRows();
    if (rows.empty() || rows.front() < 0 || static_cast<std::size_t>(rows.front()) >= rows_.size())
        return nullptr;
    // Returns a pointer into the container's vector: the first message of the first selected row.
    return &container_.GetMessages()[rows_[static_cast<std::size_t>(rows.front())].messages.front()];
}

void CDVDiagnosticsDialog::DeleteObjects() {
    DravikDocument2* document = container_.GetDocument();
    DVDocument* content = document != nullptr ? document->Cont2D() : nullptr;
    if (content == nullptr)
        return;
    // A set, so an element named by several messages is deleted once.
    std::set<std::size_t> indices;
    for (const ErrorMessage& message : GetSelectedErrors())
        for (const std::wstring& object : message.objects)
            if (auto index = elementIndex(*content, object))
                indices.insert(*index);
    if (indices.empty())
        return;
    content->start_undo_block(Dravik::I18n::Translate("panes.diagnostics.undo.delete_objects"));
    // From the last, so that the positions of the others hold.
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        content->DeleteElement(*it);
    // The list is rebuilt after the deletion.
    content->end_undo_block();
    Update();
}

void CDVDiagnosticsDialog::VariableInfo() {
    const ErrorMessage* message = firstSelected();
    DravikDocument2* document = container_.GetDocument();
    const DVDocument* content = document != nullptr ? document->Cont2D() : nullptr;
    if (message == nullptr || content == nullptr || message->objects.empty())
        return;
    const int index = content->FindVariable(message->objects.front());
    // A negative index means the first named object is no variable, and nothing is shown.
    if (index < 0)
        return;
    const Dravik::Variable& variable = content->GetVariables()[static_cast<std::size_t>(index)];
    AfxMessageBox((variable.name + L" = " + variable.expression).c_str(), MB_OK | MB_ICONINFORMATION);
}

// Editing an object or a variable in place and zooming the views to an object are the 2D
// editor's; its commands are not part of this program yet.
void CDVDiagnosticsDialog::Edit() {
    // Only writes an info line to the log; the command does nothing else.
    DVLog_Write(DVLogInfo, "Diagnostics: editing the object of a message is not available");
}

void CDVDiagnosticsDialog::EditVariable() {
    DVLog_Write(DVLogInfo, "Diagnostics: editing the variable of a message is not available");
}

void CDVDiagnosticsDialog::Zoom() {
    DVLog_Write(DVLogInfo, "Diagnostics: zooming to the object of a message is not available");
}

} // namespace dvpf
