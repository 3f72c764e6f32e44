/*
 * Supplies the rows, columns and icons of the dialog's requirement list. Six fixed columns (id,
 * main type, type, text, source, suppression icon) come first; while no page filter is set, they
 * are followed by one check column per suitable page from RefreshPages. Rows are the manager's
 * sorted requirements from RebuildRows, and the dialog's Refresh calls these two in that order.
 * Hint icons are drawn per row on first request and destroyed by DropHints whenever the rows or
 * the document change. Which page columns are visible is remembered per document under a hash of
 * its GUID: SetDocument saves it and RestorePageColumns puts it back.
 */
#include "techreq/TechRequirementDialog.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/Document.h"
#include "win/gdi.h"
#include "win/user.h"

#include <algorithm>

namespace techreq {

namespace {

using dvpf::Value;
namespace Role = dvpf::Role;

// Page columns start right after the fixed ones, at index 6.
constexpr int kFixedColumns = 6;
constexpr int kSuppressedColumn = 5;
// Row backgrounds used when the highlight toggle is on. A committed leader's row takes its colour
// ahead of a row that merely has inscriptions.
constexpr dvpf::Color kCommittedLeaderColor{198, 188, 255};
constexpr dvpf::Color kInscribedColor{122, 188, 255};

dvpf::Image suppressionIcon(bool suppressed) {
    return dvpf::ImageFromFile(suppressed ? L"TechRequirementSuppressed.svg" : L"TechRequirementShown.svg",
                               {16, 24, 32});
}

} // namespace

// Draws the requirement's text into a kHintSize bitmap and makes an icon of it: word-wrapped,
// black on white, with 6 px side and 4 px top and bottom margins, and an ellipsis where the text
// runs out. The caller owns the icon; the list model destroys it in DropHints.
HICON RenderRequirementHint(const TechRequirement& requirement, CDvw32Doc&) {
    const SIZE size = TechRequirementDialog::ListModel::kHintSize;
    const HDC screen = ::CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    const HDC memory = ::CreateCompatibleDC(screen);
    const HBITMAP color = ::CreateCompatibleBitmap(screen, size.cx, size.cy);
    const HBITMAP mask = ::CreateBitmap(size.cx, size.cy, 1, 1, nullptr);
    const HGDIOBJ oldBitmap = ::SelectObject(memory, color);
    const HGDIOBJ oldFont = ::SelectObject(memory, ::GetStockObject(DEFAULT_GUI_FONT));
    RECT all{0, 0, size.cx, size.cy};
    ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SetTextColor(memory, RGB(0, 0, 0));
    ::SetBkMode(memory, TRANSPARENT);
    RECT text{6, 4, size.cx - 6, size.cy - 4};
    const std::wstring& words = requirement.GetText(true);
    ::DrawTextW(memory, words.c_str(), static_cast<int>(words.size()), &text,
                DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS);
    ::SelectObject(memory, oldFont);
    ::SelectObject(memory, oldBitmap);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = mask;
    info.hbmColor = color;
    // CreateIconIndirect copies both bitmaps into the icon, so they are deleted right after.
    const HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(mask);
    ::DeleteObject(color);
    ::DeleteDC(memory);
    ::DeleteDC(screen);
    return icon;
}

TechRequirementDialog::ListModel::ListModel(TechRequirementDialog* dialog)
    : dialog_(dialog), renderer_(&RenderRequirementHint) {}

TechRequirementDialog::ListModel::~ListModel() {
    DropHints();
}

// Folds each GUID byte into the hash by xor and then a wrapping multiply, so documents with equal
// GUIDs share one entry in pageColumnMemory_.
std::uint64_t TechRequirementDialog::ListModel::DocumentKey(const CDvw32Doc& document) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint8_t byte : document.GetGuid().bytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

int TechRequirementDialog::ListModel::GetColumnCount() const {
    // Example: three suitable pages and no filter give 9 columns, with page columns 6 to 8. With a
    // filter or no document only the 6 fixed columns remain, so isPageColumn is false for every
    // column.
    if (pageFilter_ || document_ == nullptr)
        return kFixedColumns;
    return kFixedColumns + static_cast<int>(pages_.size());
}

bool TechRequirementDialog::ListModel::isPageColumn(int column) const {
    return column >= kFixedColumns && column < GetColumnCount();
}

TechRequirement* TechRequirementDialog::ListModel::GetRow(int row) const {
    // Out-of-range rows, negative ones included, give null instead of reading rows_.
    return row >= 0 && row < GetRowCount() ? rows_[row] : nullptr;
}

Value TechRequirementDialog::ListModel::GetData(int row, int column, int role) const {
    const TechRequirement* r = GetRow(row);
    if (r == nullptr || column < 0 || column >= GetColumnCount())
        return {};
    // RowIdentity is the requirement index, and selectedRequirements maps selected rows back
    // through it.
    if (role == Role::RowIdentity)
        return r->GetReqIndex();
    if (role == Role::Background) {
        // The committed colour needs three things: Leaders mode, the link's index equal to this
        // row's, and the link's page equal to the selected view page.
        if (!dialog_->IsHighlightOn())
            return {};
        const auto& link = dialog_->GetCommittedLink();
        if (dialog_->GetMode() == Leaders && link && link->index == r->GetReqIndex() &&
            link->page == dialog_->GetViewPage())
            return kCommittedLeaderColor;
        if (!r->GetInscriptions().empty())
            return kInscribedColor;
        return {};
    }
    // Id, main type and source are read-only; type, text, suppression and page columns may be
    // edited.
    if (role == Role::Editable)
        return column != 0 && column != 1 && column != 4;
    if (role == Role::Align)
        return column == 4 || column == kSuppressedColumn ? Value(dvpf::Alignment{1}) : Value();
    if (isPageColumn(column)) {
        // Column 7, for instance, reads pages_[1].
        const int page = pages_[static_cast<std::size_t>(column - kFixedColumns)];
        if (role == Role::Check)
            return r->IsOnPage(page) ? dvpf::CheckState::Checked : dvpf::CheckState::Unchecked;
        if (role == Role::CheckShown)
            return true;
        if (role == Role::Tristate)
            return false;
        return {};
    }
    if (column == kSuppressedColumn)
        return role == Role::Icon ? Value(suppressionIcon(r->IsSuppressed())) : Value();
    if (role != Role::Text)
        return {};
    // The type columns fall back to the translated unknown-type label when there is no manager or
    // the type id is missing from its types database.
    const TechRequirementManager* manager = GetTechRequirementManager(document_);
    const TechRequirementTypesDb* types = manager != nullptr ? &manager->GetTypesDb() : nullptr;
    const bool unknownType = types == nullptr || types->Find(r->GetTechTypeId()) == nullptr;
    switch (column) {
    case 0:
        return r->GetReqIndex();
    case 1:
        return unknownType ? Dravik::I18n::Translate("TechRequirementDialog.List.UnknownType")
                           : types->GetMainTypeParent(r->GetTechTypeId())->GetName();
    case 2:
        return unknownType ? Dravik::I18n::Translate("TechRequirementDialog.List.UnknownType")
                           : types->GetFullName(r->GetTechTypeId(), L"\\");
    case 3:
        return r->GetText(true);
    case 4:
        return r->GetSourceType() == Dravik::kTechRequirementFromPdm
                   ? Dravik::I18n::Translate("TechRequirementDialog.List.OrsaSource")
                   : std::wstring(L"-");
    default:
        return {};
    }
}

Value TechRequirementDialog::ListModel::GetHeaderData(int column, int role) const {
    static const char* const kHeaders[] = {
        "TechRequirementDialog.List.Id", "TechRequirementDialog.List.MainType",
        "TechRequirementDialog.List.Type", "TechRequirementDialog.List.Text",
        "TechRequirementDialog.List.Source"};
    if (column < 0 || column >= GetColumnCount())
        return {};
    const int pageColumns = GetColumnCount() - kFixedColumns;
    switch (role) {
    case Role::Text:
        // kHeaders covers columns 0 to 4 only. The suppression column gets an icon and a tooltip
        // instead. A page column takes the document page's name, or nothing when the page number
        // is out of range.
        if (column < kSuppressedColumn)
            return Dravik::I18n::Translate(kHeaders[column]);
        if (isPageColumn(column)) {
            const int page = pages_[static_cast<std::size_t>(column - kFixedColumns)];
            const auto& all = document_->Cont2D()->GetPages();
            if (page >= 0 && page < static_cast<int>(all.size()))
                return all[static_cast<std::size_t>(page)].name;
        }
        return {};
    case Role::Icon:
        return column == kSuppressedColumn ? Value(suppressionIcon(true)) : Value();
    case Role::ToolTip:
        return column == kSuppressedColumn
                   ? Value(Dravik::I18n::Translate("TechRequirementDialog.List.Suppress"))
                   : Value();
    case Role::Align:
        return column == kSuppressedColumn ? Value(dvpf::Alignment{1}) : Value();
    case Role::Editable:
        return false;
    case Role::Sortable:
        return column <= 1 ? Value(false) : Value();
    case Role::Grouping:
        return column == 1 ? Value(true) : Value();
    case Role::Width:
        switch (column) {
        case 0:
            return 0.02;
        case 2:
            return 0.06;
        case 3:
            return 0.28;
        case 4:
            return 0.04;
        case kSuppressedColumn:
            return -24;
        default:
            // Columns without a case share 0.6 equally among the page columns, for example 0.2
            // each with three; with no page columns the width is left empty.
            return pageColumns > 0 ? Value(0.6 / pageColumns) : Value();
        }
    default:
        return {};
    }
}

bool TechRequirementDialog::ListModel::TryChangeData(int row, int column, int role, const Value& value) {
    const auto* state = std::get_if<dvpf::CheckState>(&value);
    TechRequirement* edited = GetRow(row);
    // Only a check-state change on a page column of an existing row is taken; anything else
    // returns false and leaves the requirement alone.
    if (role != Role::Check || state == nullptr || !isPageColumn(column) || edited == nullptr)
        return false;
    const int page = pages_[static_cast<std::size_t>(column - kFixedColumns)];
    const bool tick = *state == dvpf::CheckState::Checked;
    {
        Dravik::UndoBlock block(document_, TechRequirement::GetUndoName(3));
        Dravik::PositionsChangesScope scope(document_, true);
        dialog_->onCellValueEdit(row, [&](TechRequirement& target) {
            if (tick)
                target.AddToPage(page);
            else
                target.RemoveFromPage(page);
            return false;
        });
        DVDocRegenContext context(document_);
        if (TechRequirementManager* manager = GetTechRequirementManager(document_))
            manager->UpdateTechNotes(page, true, &context);
    }
    dialog_->Refresh(false);
    return true;
}

// The rows of a document that goes are let go at once, so that nothing asks after them.
void TechRequirementDialog::ListModel::SetDocument(CDvw32Doc* document) {
    // Visibility is read from the list before anything else, even when the same document is set
    // again. It is saved only while page columns exist, that is, with no filter and at least one
    // page.
    if (document_ != nullptr && !pageFilter_ && !pages_.empty()) {
        std::vector<bool>& visible = pageColumnMemory_[DocumentKey(*document_)];
        visible.resize(pages_.size());
        for (std::size_t i = 0; i < pages_.size(); ++i)
            visible[i] = dialog_->GetList().IsColumnVisible(kFixedColumns + static_cast<int>(i));
    }
    // Setting the same document again keeps its rows and hints.
    if (document == document_)
        return;
    document_ = document;
    rows_.clear();
    pages_.clear();
    DropHints();
    NotifyDataReset();
}

void TechRequirementDialog::ListModel::RefreshPages() {
    const TechRequirementManager* manager = GetTechRequirementManager(document_);
    pages_ = manager != nullptr ? manager->FindSuitablePages() : std::vector<int>{};
}

// hintImages_ gets one empty entry per new row. With reset a whole data reset is sent; otherwise
// every cell and row is reported changed.
void TechRequirementDialog::ListModel::RebuildRows(bool reset) {
    rows_.clear();
    DropHints();
    if (const TechRequirementManager* manager = GetTechRequirementManager(document_))
        rows_ = manager->GetSorted(pageFilter_, true);
    hintImages_.assign(rows_.size(), Hint{});
    if (reset) {
        NotifyDataReset();
        return;
    }
    NotifyDataChanged(0, GetRowCount(), 0, GetColumnCount());
    NotifyRowDataChanged(0, GetRowCount());
}

void TechRequirementDialog::ListModel::RestorePageColumns() {
    // Flags saved for the document are applied to columns 6 onward in order; with none saved, the
    // columns stay as they are.
    if (document_ == nullptr)
        return;
    const auto found = pageColumnMemory_.find(DocumentKey(*document_));
    if (found == pageColumnMemory_.end())
        return;
    for (std::size_t i = 0; i < found->second.size(); ++i)
        dialog_->GetList().SetColumnVisible(kFixedColumns + static_cast<int>(i), found->second[i]);
}

void TechRequirementDialog::ListModel::RefreshHighlight() {
    // Only the Background role is reported, so the list asks GetData again for colours and nothing
    // else.
    NotifyDataChanged(0, GetRowCount(), 0, GetColumnCount(), {Role::Background});
}

void TechRequirementDialog::ListModel::DropHints() {
    // Only icons that were actually rendered are destroyed. Each entry goes back to not valid, so
    // GetHintImage draws it afresh.
    for (Hint& hint : hintImages_) {
        if (hint.valid && hint.icon != nullptr)
            ::DestroyIcon(hint.icon);
        hint = Hint{};
    }
}

HICON TechRequirementDialog::ListModel::GetHintImage(int row) {
    const TechRequirement* requirement = GetRow(row);
    if (requirement == nullptr || document_ == nullptr || static_cast<std::size_t>(row) >= hintImages_.size())
        return nullptr;
    Hint& hint = hintImages_[static_cast<std::size_t>(row)];
    // A requirement with empty text caches a null icon as valid, so it is not tried again until
    // DropHints.
    if (!hint.valid) {
        hint.icon = requirement->GetText(true).empty() ? nullptr : renderer_(*requirement, *document_);
        hint.valid = true;
    }
    return hint.icon;
}

} // namespace techreq
