/*
 * Edits the requirement types held in a TechRequirementTypesDb: main types with their sub-types
 * indented beneath them, a toolbar to add, add embedded, remove, clear and move, and a separate
 * name editor. ListModel keeps only a vector of type ids in the database's sorted order and looks
 * each row up again on every read. After any change through the types:: helpers, the dialog
 * therefore refills it and sends a reset or change notice. Because rows shift on a refill, the
 * selection is saved as ids before a change and restored from them afterwards. Every toolbar
 * action first ends an open name edit, and updateEnabling then sets which buttons apply.
 */
#include "techreq/TechRequirementTypesDialog.h"

#include "DVTextCore/I18n.h"
#include "afxwin.h"

#include <algorithm>

namespace techreq {

namespace {

using Dravik::UniqueIdentifier;
namespace Role = dvpf::Role;

// The buttons in their order, with their pictures.
struct ButtonRow {
    // Control id, also the key that GetButton looks buttons up by.
    const wchar_t* id;
    const wchar_t* image;
    // Called with the dialog when the button is clicked.
    void (*press)(TechRequirementTypesDialog&);
};
// Array order is toolbar order; the first entry is also what GetButton falls back to.
constexpr ButtonRow kButtons[] = {
    {L"AddButton", L"AssemblyStructureGeneratorAddElement.svg",
     [](TechRequirementTypesDialog& d) { d.onAdd(); }},
    {L"AddEmbeddedButton", L"AssemblyStructureGeneratorAddEmbededElement.svg",
     [](TechRequirementTypesDialog& d) { d.onAddEmbedded(); }},
    {L"RemoveButton", L"AssemblyStructureGeneratorDeleteElement.svg",
     [](TechRequirementTypesDialog& d) { d.onRemove(); }},
    {L"ClearButton", L"AssemblyStructureGeneratorClear.svg",
     [](TechRequirementTypesDialog& d) { d.onClear(); }},
    {L"MoveUpButton", L"AssemblyStructureGeneratorMoveUp.svg",
     [](TechRequirementTypesDialog& d) { d.onMove(true); }},
    {L"MoveDownButton", L"AssemblyStructureGeneratorMoveDown.svg",
     [](TechRequirementTypesDialog& d) { d.onMove(false); }},
};

constexpr int kTypesOkButton = 0, kTypesCancelButton = 3;
// Sub-types stand indented under their main type.
constexpr const wchar_t* kIndent = L"      ";

// Shared by every dialog in this file and never reset here, so new-type numbers keep rising from
// one dialog to the next while the program runs.
int newTypeCounter = 1;

} // namespace

// --- the list ---

TechRequirementTypesDialog::ListModel::ListModel(TechRequirementTypesDb& types,
                                                 TechRequirementTypesDialog& dialog)
    : types_(types), dialog_(dialog) {}

// Takes a fresh copy of the ids in the database's sorted order; no row data is copied, because
// GetData looks each id up again.
void TechRequirementTypesDialog::ListModel::Refill() {
    rows_ = types_.GetAllSorted(false);
}

// Linear search; gives -1 when the id is not among the current rows.
int TechRequirementTypesDialog::ListModel::RowOf(const UniqueIdentifier& id) const {
    const auto at = std::ranges::find(rows_, id);
    return at == rows_.end() ? -1 : static_cast<int>(at - rows_.begin());
}

dvpf::Value TechRequirementTypesDialog::ListModel::GetData(int row, int column, int role) const {
    if (row < 0 || row >= GetRowCount())
        return {};
    const Dravik::TechRequirementType* type = types_.Find(rows_[static_cast<std::size_t>(row)]);
    if (type == nullptr)
        return {};
    // Main types have no parent row (-1). A sub-type gives its parent's row, or GetRowCount(), one
    // past the last row, when the parent is not in the list. Example: rows [A, a1, B] with a1
    // under A give a1 the parent row 0.
    if (role == Role::ParentRow) {
        if (type->IsMainType())
            return -1;
        const int parent = RowOf(type->parent);
        return parent < 0 ? GetRowCount() : parent;
    }
    if (role == Role::RowIdentity)
        return row;
    const bool main = type->IsMainType();
    switch (column) {
    case kName:
        if (role == Role::Text)
            return main ? type->name : kIndent + type->name;
        if (role == Role::Editable || role == Role::TreeColumn)
            return true;
        return {};
    case kShowHeader:
    case kResetNumeration: {
        // Each row has exactly one check cell: the header check belongs to main types, the
        // numeration check to sub-types. For a main type, kShowHeader gives (true == true) and
        // kResetNumeration gives (false == true), so only the first is shown and editable.
        const bool mine = (column == kShowHeader) == main;
        if (role == Role::CheckShown || role == Role::Editable)
            return mine;
        if (role == Role::Check && mine)
            return (column == kShowHeader ? type->showHeader : type->resetNumeration)
                       ? dvpf::CheckState::Checked
                       : dvpf::CheckState::Unchecked;
        if (role == Role::Align)
            return dvpf::Alignment{1};
        return {};
    }
    default:
        return {};
    }
}

dvpf::Value TechRequirementTypesDialog::ListModel::GetHeaderData(int column, int role) const {
    if (column == kName) {
        if (role == Role::Text)
            return Dravik::I18n::Translate("TechRequirementTypesDialog.TypeName");
        if (role == Role::TreeColumn)
            return true;
        if (role == Role::Width)
            return 1.0;
        return {};
    }
    if (column != kShowHeader && column != kResetNumeration)
        return {};
    switch (role) {
    case Role::Icon:
        return dvpf::ImageFromFile(column == kShowHeader ? L"CreateText.svg" : L"EditConnectionTypes.svg",
                                   {16});
    case Role::ToolTip:
        return Dravik::I18n::Translate(column == kShowHeader ? "TechRequirementTypesDialog.ShowHeader"
                                                             : "TechRequirementTypesDialog.ResetNumeration");
    case Role::Align:
        return dvpf::Alignment{1};
    case Role::Width:
        return -24;
    default:
        return {};
    }
}

// A text edit of a check column changes no flag: only the check state does.
bool TechRequirementTypesDialog::ListModel::TryChangeData(int row, int column, int role,
                                                          const dvpf::Value& value) {
    // Edits to other columns are accepted here without changing anything; names change through the
    // name editor instead.
    if (column != kShowHeader && column != kResetNumeration)
        return true;
    const Dravik::TechRequirementType* type =
        row >= 0 && row < GetRowCount() ? types_.Find(rows_[static_cast<std::size_t>(row)]) : nullptr;
    // A row that is gone, or a check this kind of type does not carry, is refused.
    if (type == nullptr || (column == kShowHeader) != type->IsMainType())
        return false;
    const auto* state = std::get_if<dvpf::CheckState>(&value);
    if (role != Role::Check || state == nullptr)
        return true;
    const bool on = *state == dvpf::CheckState::Checked;
    // affectedBy adds the row to the selection if it was not already there, and the flag is then
    // set on every selected type of the column's kind. Example: with main type A and its sub-type
    // a1 selected, ticking A's header check sets it on A and skips a1.
    const auto affected = dialog_.affectedBy(row);
    for (const UniqueIdentifier& id : affected) {
        const Dravik::TechRequirementType* t = types_.Find(id);
        if (t == nullptr)
            continue;
        if (column == kShowHeader && t->IsMainType())
            types::SetShowHeader(types_, id, on);
        else if (column == kResetNumeration && !t->IsMainType())
            types::SetResetNumeration(types_, id, on);
    }
    // Refilled before RowOf so that the notified rows match the new order.
    Refill();
    for (const UniqueIdentifier& id : affected)
        if (const int at = RowOf(id); at >= 0)
            NotifyDataChanged(at, 1, column, 1);
    return true;
}

// --- the dialog ---

TechRequirementTypesDialog::TechRequirementTypesDialog(TechRequirementTypesDb& types, CWnd* owner)
    : types_(types), dialog_(owner, view_, L"TechRequirementTypesDialog"),
      model_(std::make_unique<ListModel>(types, *this)) {
    // Runs after model_ is made in the initializer list, because build attaches it to the list.
    build();
}

TechRequirementTypesDialog::~TechRequirementTypesDialog() {
    list_->SetModel(nullptr);
}

// Puts the next counter value in place of the first %d in the translated text, or after a space
// when there is none. Example: with the counter at 3, "New type %d" gives "New type 3", "New type"
// also gives "New type 3", and the counter moves to 4.
std::wstring TechRequirementTypesDialog::NextNewName() {
    std::wstring format = Dravik::I18n::Translate("TechRequirementTypesDialog.NewType");
    const std::wstring number = std::to_wstring(newTypeCounter++);
    const std::size_t at = format.find(L"%d");
    if (at != std::wstring::npos)
        return format.replace(at, 2, number);
    return format + L" " + number;
}

void TechRequirementTypesDialog::build() {
    toolbar_ = dvpf::ToolBarControl::Create(L"Toolbar");
    for (const ButtonRow& row : kButtons) {
        auto button = dvpf::ButtonControl::Create(row.id);
        button->SetImage(dvpf::ImageFromFile(row.image, {16, 24, 32}));
        // Each button calls its table entry on this dialog.
        button->OnClick = [this, press = row.press] { press(*this); };
        buttons_.push_back(button);
        toolbar_->AddControl(button);
    }
    list_ = dvpf::ListControl::Create(L"List");
    list_->SetSelectionMode(1);
    list_->SetEditMode(13);
    list_->SetMinWidth(250);
    // Rows are loaded before the model is attached, so the list has them from the start.
    model_->Refill();
    list_->SetModel(model_.get());
    // An open name edit is closed before the buttons are set for the new selection.
    list_->OnSelectionChanged = [this] {
        endNameEdit();
        updateEnabling();
    };
    // Only the name column opens the separate name editor; check columns are handled in
    // TryChangeData.
    list_->OnCellEditBegin = [this](int row, int column) {
        if (column == ListModel::kName)
            beginNameEdit(row);
    };
    nameEditor_ = dvpf::CompoundStringControl::Create(L"Name");
    nameEditor_->SetEnabled(false);
    nameEditor_->OnTextChanged = [this] { applyName(false); };
    view_.AddControl(toolbar_);
    view_.AddControl(list_);
    view_.AddControl(nameEditor_);
    view_.SetActiveControl(list_.get());
    view_.FinishUiSetup();
    dialog_.AddButton(kTypesOkButton);
    dialog_.AddButton(kTypesCancelButton);
    // With no selection, this leaves only Add and Clear enabled.
    updateEnabling();
}

std::optional<int> TechRequirementTypesDialog::DoModal() {
    const std::optional<int> result = dialog_.DoModal();
    // An edit still open when the dialog closes is dropped without the final empty-name check.
    editing_.reset();
    return result;
}

dvpf::ButtonControl& TechRequirementTypesDialog::GetButton(const std::wstring& id) const {
    for (const auto& button : buttons_)
        if (button->GetId() == id)
            return *button;
    // An unknown id gives the first button, so buttons_ must not be empty; build fills it.
    return *buttons_.front();
}

// Turns selected rows into ids, skipping rows beyond the model.
std::vector<UniqueIdentifier> TechRequirementTypesDialog::selectedIds() const {
    std::vector<UniqueIdentifier> ids;
    for (const int row : list_->GetSelectedRows())
        if (row >= 0 && row < model_->GetRowCount())
            ids.push_back(model_->GetRows()[static_cast<std::size_t>(row)]);
    return ids;
}

// Ids no longer in the list are dropped, and the new selection is set while user events for the
// list are suppressed.
void TechRequirementTypesDialog::selectIds(const std::vector<UniqueIdentifier>& ids) {
    std::vector<int> rows;
    for (const UniqueIdentifier& id : ids)
        if (const int row = model_->RowOf(id); row >= 0)
            rows.push_back(row);
    dvpf::EventHost::SuppressUserEvents quiet(*list_);
    list_->SetSelectedRows(rows);
}

void TechRequirementTypesDialog::refill() {
    model_->Refill();
    // Sends a full reset notice, used after changes that add or remove rows.
    model_->NotifyDataReset();
}

// If the row is outside the selection, the selection becomes that row alone; either way the result
// is the selected ids. Example: with rows 1 and 3 selected, row 3 gives both types, while row 2
// gives only its own.
std::vector<UniqueIdentifier> TechRequirementTypesDialog::affectedBy(int row) {
    const auto& rows = list_->GetSelectedRows();
    if (std::ranges::find(rows, row) == rows.end()) {
        dvpf::EventHost::SuppressUserEvents quiet(*list_);
        list_->SetSelectedRows({row});
    }
    return selectedIds();
}

void TechRequirementTypesDialog::onAdd() {
    endNameEdit();
    const auto kept = selectedIds();
    // The last selected row decides where the new type goes.
    const int current = list_->GetSelectedRows().empty() ? -1 : list_->GetSelectedRows().back();
    const std::wstring name = NextNewName();
    if (current >= 0 && current < model_->GetRowCount()) {
        const UniqueIdentifier id = model_->GetRows()[static_cast<std::size_t>(current)];
        const Dravik::TechRequirementType* type = types_.Find(id);
        // A selected sub-type gets a new sibling under the same main type, passed the selected id.
        // A selected main type, or one no longer found, gets a new main type, also passed that id.
        // With nothing selected, a main type is added without it.
        if (type != nullptr && !type->IsMainType())
            types::AddChild(types_, type->parent, name, id);
        else
            types::AddMainType(types_, name, id);
    } else {
        types::AddMainType(types_, name);
    }
    refill();
    // The old selection is restored, so the new type is not selected.
    selectIds(kept);
    updateEnabling();
}

void TechRequirementTypesDialog::onAddEmbedded() {
    endNameEdit();
    const auto kept = selectedIds();
    // One new sub-type per selected type: selecting a main type and one of its sub-types adds two
    // under that main type.
    for (const UniqueIdentifier& id : kept) {
        const Dravik::TechRequirementType* type = types_.Find(id);
        // A sub-type takes the new one beside it, under the same main type.
        if (type != nullptr)
            types::AddChild(types_, type->IsMainType() ? id : type->parent, NextNewName());
    }
    refill();
    selectIds(kept);
    updateEnabling();
}

void TechRequirementTypesDialog::onRemove() {
    endNameEdit();
    auto ids = selectedIds();
    // Sorted by descending row, so the rows furthest down are removed first; an id not found gets
    // key 1 and comes last.
    std::ranges::sort(ids, {}, [this](const UniqueIdentifier& id) { return -model_->RowOf(id); });
    for (const UniqueIdentifier& id : ids) {
        int count = 0;
        types::Remove(types_, id, count);
    }
    refill();
    updateEnabling();
}

void TechRequirementTypesDialog::onClear() {
    endNameEdit();
    types::Clear(types_);
    refill();
    updateEnabling();
}

void TechRequirementTypesDialog::onMove(bool up) {
    endNameEdit();
    auto ids = selectedIds();
    // Moving up handles the topmost type first and moving down handles the lowest first, so each
    // type moves before the one that follows it in that direction.
    std::ranges::sort(ids, {}, [this](const UniqueIdentifier& id) { return model_->RowOf(id); });
    if (!up)
        std::ranges::reverse(ids);
    for (const UniqueIdentifier& id : ids)
        types::Move(types_, id, up);
    // The row count does not change, so a change notice over every cell and row is sent instead of
    // a reset, and the moved types are selected again by id.
    model_->Refill();
    model_->NotifyDataChanged(0, model_->GetRowCount(), 0, model_->GetColumnCount());
    model_->NotifyRowDataChanged(0, model_->GetRowCount());
    selectIds(ids);
    updateEnabling();
}

// Any earlier edit is finished first. affectedBy then makes sure the clicked row is selected,
// because applyName renames the whole selection.
void TechRequirementTypesDialog::beginNameEdit(int row) {
    endNameEdit();
    if (row < 0 || row >= model_->GetRowCount())
        return;
    affectedBy(row);
    // editing_ holds the clicked type's id; the editor shows its name, or nothing if the type is
    // gone.
    editing_ = model_->GetRows()[static_cast<std::size_t>(row)];
    const Dravik::TechRequirementType* type = types_.Find(*editing_);
    dvpf::EventHost::SuppressUserEvents quietList(*list_);
    dvpf::EventHost::SuppressUserEvents quietEditor(*nameEditor_);
    nameEditor_->SetEnabled(true);
    nameEditor_->SetText(type != nullptr ? type->name : std::wstring());
    if (nameEditor_->GetHwnd() != nullptr)
        ::SetFocus(nameEditor_->GetHwnd());
}

// The name goes to every selected type as it is typed; an empty one waits for the end of the
// edit, which refuses it.
void TechRequirementTypesDialog::applyName(bool final) {
    if (!editing_)
        return;
    const std::wstring name = nameEditor_->GetText();
    if (name.empty()) {
        // The error box is owned by this window when it has a handle, otherwise by the view.
        if (final)
            ::MessageBoxW(GetHwnd() != nullptr ? GetHwnd() : view_.GetHwnd(),
                          Dravik::I18n::Translate("TechRequirementDialog.ErrorEmptyTypeName").c_str(),
                          Dravik::I18n::Translate("TechRequirementTypesDialog").c_str(),
                          MB_OK | MB_ICONERROR);
        return;
    }
    // Every selected type is renamed, not only editing_, and only the name cell of each is
    // reported changed.
    const auto ids = selectedIds();
    for (const UniqueIdentifier& id : ids)
        types::SetName(types_, id, name);
    model_->Refill();
    for (const UniqueIdentifier& id : ids)
        if (const int row = model_->RowOf(id); row >= 0)
            model_->NotifyDataChanged(row, 1, ListModel::kName, 1);
}

void TechRequirementTypesDialog::endNameEdit() {
    if (!editing_)
        return;
    // Runs before editing_ is reset, because applyName does nothing without an open edit. Example:
    // erasing "Foo" key by key applies "Fo" and then "F" and skips the empty text; at the end the
    // error shows and the types keep "F".
    applyName(true);
    editing_.reset();
    dvpf::EventHost::SuppressUserEvents quiet(*nameEditor_);
    nameEditor_->SetText({});
    nameEditor_->SetEnabled(false);
}

void TechRequirementTypesDialog::updateEnabling() {
    // Add and Clear are always enabled, and Add embedded and Remove need a selection. Each move
    // button needs every selected type to share the first one's parent and to be movable in that
    // direction.
    const auto ids = selectedIds();
    const bool any = !ids.empty();
    GetButton(L"AddButton").SetEnabled(true);
    GetButton(L"ClearButton").SetEnabled(true);
    GetButton(L"AddEmbeddedButton").SetEnabled(any);
    GetButton(L"RemoveButton").SetEnabled(any);
    bool sameParent = any;
    for (const UniqueIdentifier& id : ids) {
        const auto* type = types_.Find(id);
        const auto* first = types_.Find(ids.front());
        if (type == nullptr || first == nullptr || type->parent != first->parent)
            sameParent = false;
    }
    const auto movable = [&](bool up) {
        return sameParent && std::ranges::all_of(ids, [&](const UniqueIdentifier& id) {
                   return types::CanMove(types_, id, up);
               });
    };
    GetButton(L"MoveUpButton").SetEnabled(movable(true));
    GetButton(L"MoveDownButton").SetEnabled(movable(false));
}

} // namespace techreq
