// The editor of a drawing's catalogue of requirement types: main types and the sub-types under
// them, their names, whether a main type shows its header and whether a sub-type restarts the
// numbering. It edits the catalogue it is given; the caller decides what becomes of it.
#pragma once

#include "DravikKernel/TechRequirements.h"
#include "DravikUI/Forms.h"
#include "DravikUI/FormsList.h"
#include "DravikUI/FormsToolBar.h"

#include <memory>
#include <optional>
#include <vector>

class CWnd;

namespace techreq {

class TechRequirementTypesDialog {
public:
    class ListModel;

    TechRequirementTypesDialog(TechRequirementTypesDb& types, CWnd* owner);
    ~TechRequirementTypesDialog();

    // The button that ended it (0 OK, 3 Cancel); none when it was closed otherwise.
    std::optional<int> DoModal();

    // The buttons.
    void onAdd();
    void onAddEmbedded();
    void onRemove();
    void onClear();
    void onMove(bool up);
    // The name editor over a row's name: begun by the list, applied as the person types, ended by
    // any other step; an empty name is refused with an error and the old name kept.
    void beginNameEdit(int row);
    void endNameEdit();
    void updateEnabling();

    // The name the next new type gets; the count runs for the whole program run.
    static std::wstring NextNewName();

    ListModel& GetModel() { return *model_; }
    dvpf::ListControl& GetList() { return *list_; }
    dvpf::CompoundStringControl& GetNameEditor() { return *nameEditor_; }
    dvpf::ButtonControl& GetButton(const std::wstring& id) const;
    dvpf::WpfDockFormView& GetView() { return view_; }
    HWND GetHwnd() const { return dialog_.GetHwnd(); }

    // The types the edit rule touches for an edit of the row: the selection when the row is in
    // it, else the row alone (which becomes the selection).
    std::vector<Dravik::UniqueIdentifier> affectedBy(int row);

private:
    void build();
    void refill();
    void selectIds(const std::vector<Dravik::UniqueIdentifier>& ids);
    std::vector<Dravik::UniqueIdentifier> selectedIds() const;
    void applyName(bool final);

    TechRequirementTypesDb& types_;
    dvpf::WpfDockFormView view_{L"TechRequirementTypesDialog"};
    dvpf::ModalDialog dialog_;
    std::unique_ptr<ListModel> model_;
    std::shared_ptr<dvpf::ListControl> list_;
    std::shared_ptr<dvpf::CompoundStringControl> nameEditor_;
    std::shared_ptr<dvpf::ToolBarControl> toolbar_;
    std::vector<std::shared_ptr<dvpf::ButtonControl>> buttons_;
    std::optional<Dravik::UniqueIdentifier> editing_;
};

class TechRequirementTypesDialog::ListModel : public dvpf::ListControlModel {
public:
    static constexpr int kName = 0, kShowHeader = 1, kResetNumeration = 2;

    ListModel(TechRequirementTypesDb& types, TechRequirementTypesDialog& dialog);

    int GetRowCount() const override { return static_cast<int>(rows_.size()); }
    // Three: the two check columns are both shown.
    int GetColumnCount() const override { return 3; }
    dvpf::Value GetData(int row, int column, int role) const override;
    dvpf::Value GetHeaderData(int column, int role) const override;
    // Only a check state changes a flag: a main type's header, a sub-type's numbering.
    bool TryChangeData(int row, int column, int role, const dvpf::Value& value) override;

    void Refill();
    const std::vector<Dravik::UniqueIdentifier>& GetRows() const { return rows_; }
    int RowOf(const Dravik::UniqueIdentifier& id) const;

private:
    TechRequirementTypesDb& types_;
    TechRequirementTypesDialog& dialog_;
    std::vector<Dravik::UniqueIdentifier> rows_;
};

// Changes of a catalogue, each false when it changed nothing.
namespace types {
// After `after` (and its sub-types) when given, else at the end; the new type's id.
Dravik::UniqueIdentifier AddMainType(TechRequirementTypesDb& db, const std::wstring& name,
                                     std::optional<Dravik::UniqueIdentifier> after = std::nullopt);
// Under the main type, after the sub-type `after` when given, else after its last.
Dravik::UniqueIdentifier AddChild(TechRequirementTypesDb& db, const Dravik::UniqueIdentifier& parent,
                                  const std::wstring& name,
                                  std::optional<Dravik::UniqueIdentifier> after = std::nullopt);
// The type with its sub-types; `count` says how many types went.
bool Remove(TechRequirementTypesDb& db, const Dravik::UniqueIdentifier& id, int& count);
bool Clear(TechRequirementTypesDb& db);
// A main type passes the neighbouring main type with its sub-types; a sub-type its neighbour
// under the same main type.
bool CanMove(const TechRequirementTypesDb& db, const Dravik::UniqueIdentifier& id, bool up);
bool Move(TechRequirementTypesDb& db, const Dravik::UniqueIdentifier& id, bool up);
bool SetName(TechRequirementTypesDb& db, const Dravik::UniqueIdentifier& id, const std::wstring& name);
bool SetShowHeader(TechRequirementTypesDb& db, const Dravik::UniqueIdentifier& id, bool show);
bool SetResetNumeration(TechRequirementTypesDb& db, const Dravik::UniqueIdentifier& id, bool reset);
} // namespace types

} // namespace techreq
