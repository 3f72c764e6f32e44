/*
 * Shows a modal list of the standard requirements from DVPDMTechReqService, fetched once when the
 * dialog is built, for the person to pick from. The nested Rows model reads the dialog's offered_
 * vector by reference and gives each entry one row, identified by its index. The OK button starts
 * disabled and follows whether any row is selected. Pressing OK copies the selected row indices
 * into chosen_, which GetChosenEntries turns back into handles after DoModal returns.
 */
#include "techreq/TechRequirementOrsaImportDialog.h"

#include "DVTextCore/I18n.h"

namespace techreq {

namespace {

constexpr int kOk = 0, kCancel = 3;
constexpr int kOkIndex = 0;
constexpr SIZE kSize{600, 300};

} // namespace

// One row an entry, its text in the one column that fills the list.
class TechRequirementOrsaImportDialog::Rows : public dvpf::ListControlModel {
public:
    // Holds a reference, not a copy, so offered_ must be filled before rows are read and must
    // outlive this model.
    explicit Rows(const std::vector<DVPDMTechReqHandle>& offered) : offered_(offered) {}
    int GetRowCount() const override { return static_cast<int>(offered_.size()); }
    int GetColumnCount() const override { return 1; }
    // Out-of-range rows and any column but 0 give an empty value; a row's identity is its own
    // index, the same index GetChosenEntries uses into offered_.
    dvpf::Value GetData(int row, int column, int role) const override {
        if (row < 0 || row >= GetRowCount() || column != 0)
            return {};
        if (role == dvpf::Role::Text)
            return offered_[static_cast<std::size_t>(row)]->GetText();
        if (role == dvpf::Role::RowIdentity)
            return row;
        return {};
    }
    dvpf::Value GetHeaderData(int column, int role) const override {
        if (column != 0)
            return {};
        if (role == dvpf::Role::Text)
            return Dravik::I18n::Translate("TechRequirementOrsaImportDialog.Text");
        if (role == dvpf::Role::Width)
            return 1.0;
        return {};
    }

private:
    const std::vector<DVPDMTechReqHandle>& offered_;
};

TechRequirementOrsaImportDialog::TechRequirementOrsaImportDialog(CDvw32Doc* document, CWnd* owner)
    : document_(document), dialog_(owner, view_, L"TechRequirementOrsaImportDialog") {
    try {
        // On failure offered_ stays empty, so the list has no rows and OK can never become
        // enabled.
        offered_ = DVPDMTechReqService::GetStandardRequirements();
    } catch (const DVPDMException& failure) {
        // The person sees an empty offer; the log says why.
        failure.Report();
    }
    rows_ = std::make_unique<Rows>(offered_);
    list_ = dvpf::ListControl::Create(L"StandardReqsList");
    list_->SetSelectionMode(1);
    list_->SetModel(rows_.get());
    list_->OnSelectionChanged = [this] {
        dialog_.SetButtonEnabled(kOkIndex, !list_->GetSelectedRows().empty());
    };
    view_.AddControl(list_);
    view_.SetActiveControl(list_.get());
    view_.FinishUiSetup();
    dialog_.AddButton(kOk);
    dialog_.AddButton(kCancel);
    dialog_.SetButtonEnabled(kOkIndex, false);
    dialog_.SetSize(kSize, kSize);
    // Only OK records the selection; Cancel leaves chosen_ as DoModal cleared it, which is empty.
    dialog_.OnButtonPressed = [this](int kind) {
        if (kind == kOk)
            chosen_ = list_->GetSelectedRows();
    };
}

TechRequirementOrsaImportDialog::~TechRequirementOrsaImportDialog() {
    list_->SetModel(nullptr);
}

std::optional<int> TechRequirementOrsaImportDialog::DoModal() {
    // Cleared first so that a dialog cancelled after an earlier OK reports no entries.
    chosen_.clear();
    return dialog_.DoModal();
}

std::vector<DVPDMTechReqHandle> TechRequirementOrsaImportDialog::GetChosenEntries() const {
    std::vector<DVPDMTechReqHandle> entries;
    // Indices outside offered_ are skipped; the result keeps chosen_'s order.
    for (const int row : chosen_)
        if (row >= 0 && row < static_cast<int>(offered_.size()))
            entries.push_back(offered_[static_cast<std::size_t>(row)]);
    return entries;
}

} // namespace techreq
