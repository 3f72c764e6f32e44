// The report control's window: rows made from records, painting, hit tests, selection, mouse
// and keys, the in-place edit and drag and drop.
#include "xtp/ReportControl.h"

#include "afx/oledata.h"
#include "xtp/ImageManager.h"
#include "xtp/PaintManager.h"
#include "xtp/ToolTipContext.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CXTPReportControl, CWnd)

namespace {

constexpr int kIconSide = 16;
constexpr int kCellPad = 3;
// A move of more than 4 pixels along either axis, with the button held, starts a drag.
constexpr int kReportControlDragDistance = 4;

// Registers the class once per process; later calls find it through GetClassInfoExW and return at
// once.
LPCWSTR reportWindowClass() {
    static const wchar_t* const name = L"DvReportControl";
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (::GetClassInfoExW(nullptr, name, &wc))
        return name;
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive; AfxWndProc routes messages to the CWnd
    // object bound to the window.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &AfxWndProc;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    ::RegisterClassExW(&wc);
    return name;
}

// A negative GetKeyState means the key is down; the result adds Ctrl and Shift to the key state
// handed to OnBeginDrag.
DWORD currentKeyState() {
    DWORD state = 0;
    if (::GetKeyState(VK_CONTROL) < 0)
        state |= MK_CONTROL;
    if (::GetKeyState(VK_SHIFT) < 0)
        state |= MK_SHIFT;
    return state;
}

// The edit window over a cell: Enter takes the text, Esc drops it, and leaving it takes it.
class InplaceEdit : public CEdit {
public:
    explicit InplaceEdit(CXTPReportControl* owner) : owner_(owner) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Enter commits and Esc cancels; the key is consumed so the edit never handles it itself.
        if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
            owner_->EndEdit(wParam == VK_RETURN);
            return 0;
        }
        // The matching WM_CHAR is dropped too, so the edit receives no character for these keys.
        if (message == WM_CHAR && (wParam == VK_RETURN || wParam == VK_ESCAPE))
            return 0;
        // Losing the focus commits, but only while this is the control's live edit. EndEdit clears
        // the editing flag before hiding, so a focus loss that follows hiding does not commit a
        // second time.
        if (message == WM_KILLFOCUS && owner_->GetInplaceEdit() == this && IsWindowVisible()) {
            const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
            owner_->EndEdit(TRUE);
            return r;
        }
        return CEdit::WindowProc(message, wParam, lParam);
    }

private:
    CXTPReportControl* owner_;
};

} // namespace

class CXTPReportControl::DropTarget : public COleDropTarget {
public:
    explicit DropTarget(CXTPReportControl* owner) : owner_(owner) {}
    // Each callback forwards to the control with a phase number: 0 for enter, 2 for over, and 1
    // for leave, which carries no data and the point (-1, -1).
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD keyState, CPoint point) override {
        return owner_->OnDragOver(data, keyState, point, 0);
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD keyState, CPoint point) override {
        return owner_->OnDragOver(data, keyState, point, 2);
    }
    void OnDragLeave(CWnd*) override { owner_->OnDragOver(nullptr, 0, CPoint(-1, -1), 1); }
    BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point) override {
        return owner_->OnDrop(data, effect, point);
    }

private:
    CXTPReportControl* owner_;
};

// No row batch keeps data beyond its rows: rows are plain objects made by each Populate.
void CXTPReportControl::FreeRowBatchExtraData() {}

CXTPReportControl::CXTPReportControl() {
    // Gives the record collection its control.
    records_.control_ = this;
}

CXTPReportControl::~CXTPReportControl() {
    // The edit is hidden while its record still exists, and the drop target is revoked before it
    // is deleted.
    HideInplaceEdit();
    rows_.clear();
    records_.RemoveAll();
    if (dropTarget_ != nullptr) {
        dropTarget_->Revoke();
        delete dropTarget_;
    }
    delete edit_;
}

BOOL CXTPReportControl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // WS_CHILD is always added; WS_CLIPCHILDREN keeps row painting off the in-place edit window.
    return CWnd::Create(reportWindowClass(), nullptr, style | WS_CHILD | WS_CLIPCHILDREN, rect, parent, id);
}

CXTPReportColumn* CXTPReportControl::AddColumn(CXTPReportColumn* column) {
    if (column == nullptr)
        return nullptr;
    column->control_ = this;
    // The first column added becomes the tree column, carrying the indent and expand buttons.
    if (columns_.empty())
        column->tree_ = true;
    columns_.emplace_back(column);
    OnColumnsChanged();
    return column;
}

void CXTPReportControl::RemoveAllColumns() {
    rows_.clear();
    // sortColumn_ is cleared before the columns are destroyed, so it never points at a freed
    // column.
    sortColumn_ = nullptr;
    columns_.clear();
    OnColumnsChanged();
}

CXTPReportColumn* CXTPReportControl::GetColumn(int index) const {
    return index >= 0 && index < GetColumnCount() ? columns_[static_cast<size_t>(index)].get() : nullptr;
}

CXTPReportColumn* CXTPReportControl::FindColumn(LPCWSTR internalName) const {
    for (const auto& c : columns_)
        if (c->GetInternalName() == internalName)
            return c.get();
    return nullptr;
}

CXTPReportColumn* CXTPReportControl::FindColumnByItemIndex(int itemIndex) const {
    for (const auto& c : columns_)
        if (c->GetItemIndex() == itemIndex)
            return c.get();
    return nullptr;
}

int CXTPReportControl::GetVisibleColumnCount() const {
    return static_cast<int>(
        std::count_if(columns_.begin(), columns_.end(), [](const auto& c) { return c->IsVisible(); }));
}

void CXTPReportControl::SetSortColumn(CXTPReportColumn* column, BOOL increasing) {
    // Only records the choice; rows are re-sorted by the next Populate.
    sortColumn_ = column;
    if (column != nullptr)
        column->SetSortIncreasing(increasing);
}

void CXTPReportControl::ResetContent() {
    // The edit is hidden first, since it refers to a record about to go.
    HideInplaceEdit();
    rows_.clear();
    records_.RemoveAll();
    selected_.clear();
    focused_ = nullptr;
}

void CXTPReportControl::AddRows(CXTPReportRecords* records, int depth) {
    std::vector<CXTPReportRecord*> level;
    // A hidden record is skipped together with its whole subtree.
    for (int i = 0; i < records->GetCount(); ++i)
        if (CXTPReportRecord* r = records->GetAt(i); r->IsVisible())
            level.push_back(r);
    if (sortColumn_ != nullptr && sortColumn_->IsSortable()) {
        CXTPReportColumn* column = sortColumn_;
        const bool increasing = column->IsSortedIncreasing();
        // Sorting is per level and stable, so equal keys keep their record order. A record without
        // an item for the column compares as equal to everything.
        std::stable_sort(level.begin(), level.end(), [&](CXTPReportRecord* a, CXTPReportRecord* b) {
            CXTPReportRecordItem* ia = a->GetItem(column);
            CXTPReportRecordItem* ib = b->GetItem(column);
            if (ia == nullptr || ib == nullptr)
                return false;
            const int c = ia->Compare(column, ib);
            return increasing ? c < 0 : c > 0;
        });
    }
    for (CXTPReportRecord* r : level) {
        auto row = std::make_unique<CXTPReportRow>();
        row->control_ = this;
        row->record_ = r;
        row->depth_ = depth;
        row->index_ = static_cast<int>(rows_.size());
        rows_.push_back(std::move(row));
        // Depth-first: an expanded record's children follow it one level deeper. With A expanded
        // over a1 and a2, then B, rows 0..3 are A, a1, a2, B at depths 0, 1, 1, 0.
        if (r->IsExpanded())
            AddRows(r->GetChilds(), depth + 1);
    }
}

void CXTPReportControl::Populate() {
    ++populateCount_;
    rows_.clear();
    AddRows(&records_, 0);
    // Focus is kept by record. If the focused record has no row now, focusFallback_ picks the row
    // at that position instead; the fallback is reset to -1 so it applies only once.
    if (focused_ != nullptr && FindRow(focused_) == nullptr) {
        focused_ = nullptr;
        if (focusFallback_ >= 0 && focusFallback_ < GetRowCount())
            focused_ = rows_[static_cast<size_t>(focusFallback_)]->GetRecord();
    }
    focusFallback_ = -1;
    // Rows that went may leave the view past the last row.
    topRow_ = std::clamp(topRow_, 0, std::max(0, GetRowCount() - GetVisibleRowsCount()));
    UpdateScrollBar();
    // Inside BeginUpdate/EndUpdate nothing is invalidated; the last EndUpdate repaints.
    if (updates_ == 0 && GetSafeHwnd() != nullptr)
        Invalidate();
}

CXTPReportRow* CXTPReportControl::GetRow(int index) const {
    return index >= 0 && index < GetRowCount() ? rows_[static_cast<size_t>(index)].get() : nullptr;
}

CXTPReportRow* CXTPReportControl::FindRow(const CXTPReportRecord* record) const {
    for (const auto& r : rows_)
        if (r->record_ == record)
            return r.get();
    return nullptr;
}

void CXTPReportControl::BeginUpdate() {
    ++updates_;
}

void CXTPReportControl::EndUpdate() {
    // An extra EndUpdate at zero is ignored; only the call that brings the count back to zero
    // repaints.
    if (updates_ == 0)
        return;
    if (--updates_ == 0 && GetSafeHwnd() != nullptr)
        Invalidate();
}

bool CXTPReportControl::IsSelected(const CXTPReportRecord* record) const {
    // Selection is kept by record pointer, not row, so it survives Populate rebuilding the rows.
    return std::find(selected_.begin(), selected_.end(), record) != selected_.end();
}

void CXTPReportControl::Select(const CXTPReportRecord* record, bool selected) {
    // Selecting twice does not duplicate the record; deselecting removes it wherever it is.
    if (selected && !IsSelected(record))
        selected_.push_back(record);
    else if (!selected)
        std::erase(selected_, record);
}

// Returns rows in display order, and only for selected records that currently have a row.
std::vector<CXTPReportRow*> CXTPReportControl::GetSelectedRows() const {
    std::vector<CXTPReportRow*> out;
    for (const auto& r : rows_)
        if (IsSelected(r->record_))
            out.push_back(r.get());
    return out;
}

void CXTPReportControl::SelectRow(CXTPReportRow* row, BOOL add) {
    // Without add, the selection is replaced; a null row with add FALSE clears it.
    // OnSelectionChanged fires in every case.
    if (!add)
        selected_.clear();
    if (row != nullptr) {
        Select(row->record_, true);
        focused_ = row->record_;
    }
    if (GetSafeHwnd() != nullptr)
        Invalidate();
    OnSelectionChanged();
}

void CXTPReportControl::ClearSelection() {
    // Unlike SelectRow, this leaves the focus alone and raises no OnSelectionChanged.
    selected_.clear();
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

CXTPReportRow* CXTPReportControl::GetFocusedRow() const {
    return focused_ ? FindRow(focused_) : nullptr;
}

void CXTPReportControl::SetFocusedRow(CXTPReportRow* row) {
    focused_ = row ? row->record_ : nullptr;
    // Moving the focus onto an unselected row makes it the only selection; onto an already
    // selected row, a multiple selection stays as it is.
    if (row != nullptr && !IsSelected(row->record_)) {
        selected_.assign(1, row->record_);
        OnSelectionChanged();
    }
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

void CXTPReportControl::RecordGoing(const CXTPReportRecord* record) {
    // Every reference to the record is dropped before it goes: selection, focus, a pressed button
    // and an edit over it.
    std::erase(selected_, record);
    if (focused_ == record)
        focused_ = nullptr;
    if (pressedRecord_ == record)
        pressedRecord_ = nullptr;
    if (editing_ && editRecord_ == record)
        HideInplaceEdit();
    // The row goes with its record, so that nothing paints or hits a record that is gone.
    auto it = std::find_if(rows_.begin(), rows_.end(), [&](const auto& r) { return r->record_ == record; });
    if (it != rows_.end()) {
        rows_.erase(it);
        // Indexes are renumbered because a row's index_ places it on screen and in hit tests.
        for (size_t i = 0; i < rows_.size(); ++i)
            rows_[i]->index_ = static_cast<int>(i);
    }
}

void CXTPReportControl::ShowHeader(BOOL show) {
    header_ = show != FALSE;
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

CRect CXTPReportControl::GetColumnRect(CXTPReportColumn* column) const {
    // Columns are laid out left to right by summing visible widths. With widths 100, hidden and
    // 80, the third column spans 100..180. A hidden or unknown column gives an empty rect.
    int x = 0;
    CRect client;
    if (GetSafeHwnd() != nullptr)
        GetClientRect(&client);
    for (const auto& c : columns_) {
        if (!c->IsVisible())
            continue;
        if (c.get() == column)
            return CRect(x, 0, x + c->GetWidth(), std::max<int>(client.bottom, GetHeaderHeight()));
        x += c->GetWidth();
    }
    return CRect();
}

CXTPReportRow* CXTPReportControl::HitTest(CPoint point) const {
    if (point.y < GetHeaderHeight() || point.x < 0)
        return nullptr;
    // Integer division picks the row. With a header 24 high, rows 20 high and topRow_ 5, y = 65
    // gives 5 + 41/20 = 7; a point past the last row gives null through GetRow.
    const int index = topRow_ + (point.y - GetHeaderHeight()) / rowHeight_;
    return GetRow(index);
}

int CXTPReportControl::GetVisibleRowsCount() const {
    CRect client;
    if (GetSafeHwnd() != nullptr)
        GetClientRect(&client);
    // Counts whole rows only, and at least 1, so the clamping and paging arithmetic holds even
    // with no window or a tiny one.
    return std::max(1, (client.Height() - GetHeaderHeight()) / rowHeight_);
}

void CXTPReportControl::SetTopRowIndex(int index) {
    const int top = std::clamp(index, 0, std::max(0, GetRowCount() - GetVisibleRowsCount()));
    // An unchanged top still refreshes the scroll bar, since the row count or page may have
    // changed.
    if (top == topRow_) {
        UpdateScrollBar();
        return;
    }
    // An edit box would be left over another row's cell.
    HideInplaceEdit();
    topRow_ = top;
    UpdateScrollBar();
    if (GetSafeHwnd() != nullptr && updates_ == 0)
        Invalidate();
}

void CXTPReportControl::EnsureVisible(const CXTPReportRow* row) {
    if (row == nullptr)
        return;
    // A row above the view becomes the top; a row below becomes the last visible one. With 10 rows
    // in view and top 0, row 12 moves the top to 3.
    if (row->index_ < topRow_)
        SetTopRowIndex(row->index_);
    else if (row->index_ >= topRow_ + GetVisibleRowsCount())
        SetTopRowIndex(row->index_ - GetVisibleRowsCount() + 1);
}

void CXTPReportControl::UpdateScrollBar() {
    if (GetSafeHwnd() == nullptr)
        return;
    // Range and page are counted in rows, so the thumb position is the top row index.
    SCROLLINFO info{sizeof info,
                    SIF_RANGE | SIF_PAGE | SIF_POS,
                    0,
                    std::max(0, GetRowCount() - 1),
                    static_cast<UINT>(GetVisibleRowsCount()),
                    topRow_,
                    0};
    ::SetScrollInfo(GetSafeHwnd(), SB_VERT, &info, TRUE);
}

void CXTPReportControl::OnVScroll(UINT code) {
    const int page = GetVisibleRowsCount();
    switch (code) {
    case SB_LINEUP:
        SetTopRowIndex(topRow_ - 1);
        break;
    case SB_LINEDOWN:
        SetTopRowIndex(topRow_ + 1);
        break;
    case SB_PAGEUP:
        SetTopRowIndex(topRow_ - page);
        break;
    case SB_PAGEDOWN:
        SetTopRowIndex(topRow_ + page);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The thumb position is read from nTrackPos, which is 32-bit, rather than from the 16-bit
        // value in the message.
        SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        ::GetScrollInfo(GetSafeHwnd(), SB_VERT, &info);
        SetTopRowIndex(info.nTrackPos);
        break;
    }
    case SB_TOP:
        SetTopRowIndex(0);
        break;
    case SB_BOTTOM:
        // Asking for the row count lets SetTopRowIndex clamp to the last full page.
        SetTopRowIndex(GetRowCount());
        break;
    default:
        break;
    }
}

CXTPReportColumn* CXTPReportControl::HitTestHeader(CPoint point) const {
    // The header band is from 0 up to the header height; with the header hidden, nothing hits it.
    if (!header_ || point.y < 0 || point.y >= GetHeaderHeight())
        return nullptr;
    for (const auto& c : columns_) {
        const CRect r = GetColumnRect(c.get());
        if (c->IsVisible() && point.x >= r.left && point.x < r.right)
            return c.get();
    }
    return nullptr;
}

CRect CXTPReportControl::GetItemRect(const CXTPReportRow* row, CXTPReportColumn* column) const {
    if (row == nullptr || column == nullptr || !column->IsVisible())
        return CRect();
    const CRect c = GetColumnRect(column);
    // Rows scrolled out of view get rects outside the client area, above or below it.
    const int top = GetHeaderHeight() + (row->index_ - topRow_) * rowHeight_;
    CRect r(c.left, top, c.right, top + rowHeight_);
    if (column->IsTreeColumn())
        r.left += (row->depth_ + 1) * indent_;
    return r;
}

CRect CXTPReportControl::GetExpandButtonRect(const CXTPReportRow* row) const {
    for (const auto& c : columns_) {
        if (!c->IsVisible() || !c->IsTreeColumn())
            continue;
        if (row == nullptr || !row->record_->HasChildren())
            return CRect();
        const CRect item = GetItemRect(row, c.get());
        // A 9x9 box is centred in the indent slot left of the cell: with indent 16 it sits 3
        // pixels into the slot, vertically centred in the row.
        const int left = item.left - indent_ + (indent_ - 9) / 2;
        const int top = item.top + (rowHeight_ - 9) / 2;
        return CRect(left, top, left + 9, top + 9);
    }
    return CRect();
}

CRect CXTPReportControl::GetButtonRect(const CXTPReportRow* row, CXTPReportColumn* column, int button) const {
    CXTPReportRecordItem* item = row ? row->record_->GetItem(column) : nullptr;
    if (item == nullptr || button < 0 || button >= item->GetButtonCount())
        return CRect();
    CRect cell = GetItemRect(row, column);
    int right = cell.right - 1;
    // Buttons are laid out from the cell's right edge leftwards, last button rightmost. With
    // widths 12 then 16 for buttons 0 and 1 and the cell's right at 201, button 1 spans 184..200
    // and button 0 spans 172..184.
    for (int i = item->GetButtonCount() - 1; i >= 0; --i) {
        const CSize size = item->GetButton(i)->GetSize();
        const int top = cell.top + (cell.Height() - size.cy) / 2;
        const CRect r(right - size.cx, top, right, top + size.cy);
        if (i == button)
            return r;
        right -= size.cx;
    }
    return CRect();
}

void CXTPReportControl::SetImageManager(CXTPImageManager* manager) {
    // reset deletes the previous manager; the control owns the new one.
    images_.reset(manager);
}

void CXTPReportControl::SetPaintManager(CXTPReportPaintManager* manager) {
    // null restores a default manager, so paint_ is never null after this call.
    paint_.reset(manager != nullptr ? manager : new CXTPReportPaintManager);
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

BOOL CXTPReportControl::EditItem(XTP_REPORTRECORDITEM_ARGS* args) {
    if (args == nullptr || args->pItem == nullptr || args->pRow == nullptr || !allowEdit_ ||
        !args->pItem->IsEditable() || GetSafeHwnd() == nullptr)
        return FALSE;
    CXTPReportColumn* column = args->pColumn;
    if (column == nullptr)
        column = FindColumnByItemIndex(args->pItem->GetIndex());
    if (column == nullptr || !column->IsVisible())
        return FALSE;
    // A previous edit is hidden, not committed.
    HideInplaceEdit();
    // The arguments are copied so EndEdit still has them after the caller's struct is gone. The
    // record and item index are kept instead of row and item pointers, since Populate can replace
    // rows.
    editArgs_ = *args;
    editArgs_.pControl = this;
    editArgs_.pColumn = column;
    editArgs_.rcItem = GetItemRect(args->pRow, column);
    editRecord_ = args->pRow->GetRecord();
    editItemIndex_ = args->pItem->GetIndex();
    // The edit window is created once and reused for every later edit.
    if (edit_ == nullptr) {
        auto* edit = new InplaceEdit(this);
        if (!edit->Create(WS_CHILD | ES_AUTOHSCROLL, editArgs_.rcItem, this, 1)) {
            delete edit;
            return FALSE;
        }
        edit->SendMessage(
            WM_SETFONT,
            reinterpret_cast<WPARAM>(CXTPPaintManager::Current()->GetRegularFont()->GetSafeHandle()), TRUE);
        edit_ = edit;
    }
    // Editing is flagged before the window shows, so GetInplaceEdit already returns it when focus
    // moves there.
    editing_ = true;
    edit_->MoveWindow(&editArgs_.rcItem, FALSE);
    edit_->SetWindowText(args->pItem->GetCaption(column));
    edit_->ShowWindow(SW_SHOW);
    edit_->SetFocus();
    // All text starts selected, so typing replaces the caption.
    static_cast<CEdit*>(edit_)->SetSel(0, -1);
    return TRUE;
}

CWnd* CXTPReportControl::GetInplaceEdit() const {
    return editing_ ? edit_ : nullptr;
}

void CXTPReportControl::HideInplaceEdit() {
    if (!editing_)
        return;
    // The flag is cleared before hiding, so the edit's focus-loss handler sees no live edit.
    editing_ = false;
    if (edit_ != nullptr && edit_->GetSafeHwnd() != nullptr)
        edit_->ShowWindow(SW_HIDE);
}

void CXTPReportControl::EndEdit(BOOL accept) {
    if (!editing_ || edit_ == nullptr)
        return;
    CString text;
    // The text is read before any hiding, and the saved arguments are copied, since the edit state
    // can change below.
    edit_->GetWindowText(text);
    XTP_REPORTRECORDITEM_ARGS args = editArgs_;
    const CXTPReportRecord* record = editRecord_;
    const int itemIndex = editItemIndex_;
    if (!accept) {
        HideInplaceEdit();
        return;
    }
    // The item decides what happens to the window (it may hide it first); a record that left
    // meanwhile hears nothing.
    CXTPReportRow* row = FindRow(record);
    CXTPReportRecordItem* item = row ? row->GetRecord()->GetItem(itemIndex) : nullptr;
    if (item == nullptr) {
        HideInplaceEdit();
        return;
    }
    args.pRow = row;
    args.pItem = item;
    item->OnEditChanged(&args, text);
    HideInplaceEdit();
    if (GetSafeHwnd() != nullptr) {
        Invalidate();
        // Focus returns to the control after a commit, so keys work on rows again.
        SetFocus();
    }
}

void CXTPReportControl::EnableDragDrop(BOOL enable) {
    dragDrop_ = enable != FALSE;
    // Turning drag and drop off revokes and frees the target.
    if (!dragDrop_ && dropTarget_ != nullptr) {
        dropTarget_->Revoke();
        delete dropTarget_;
        dropTarget_ = nullptr;
    }
    // Without a window only the flag is set; WM_CREATE registers the target later. A failed
    // Register leaves no target but keeps the flag.
    if (dragDrop_ && dropTarget_ == nullptr && GetSafeHwnd() != nullptr) {
        dropTarget_ = new DropTarget(this);
        if (!dropTarget_->Register(this)) {
            delete dropTarget_;
            dropTarget_ = nullptr;
        }
    }
}

void CXTPReportRow::SetExpanded(BOOL expanded) {
    // The expanded state lives on the record; the control hears about it through OnRowExpanded.
    record_->SetExpanded(expanded);
    control_->OnRowExpanded(this);
}

BOOL CXTPReportRow::IsSelected() const {
    return control_->IsSelected(record_);
}

void CXTPReportRow::SetSelected(BOOL selected) {
    control_->Select(record_, selected != FALSE);
    if (control_->GetSafeHwnd() != nullptr)
        control_->Invalidate();
}

BOOL CXTPReportRow::IsFocused() const {
    return control_->focused_ == record_;
}

CRect CXTPReportRow::GetRect() const {
    CRect client;
    if (control_->GetSafeHwnd() != nullptr)
        control_->GetClientRect(&client);
    // Rows span the whole client width, from the row's index relative to the top row.
    const int top = control_->GetHeaderHeight() + (index_ - control_->topRow_) * control_->GetRowHeight();
    return CRect(0, top, std::max<int>(client.right, 0), top + control_->GetRowHeight());
}

CXTPReportRecordItem* CXTPReportRow::HitTest(CPoint point, CRect* itemRect, CXTPReportColumn** column) const {
    for (int i = 0; i < control_->GetColumnCount(); ++i) {
        CXTPReportColumn* c = control_->GetColumn(i);
        if (!c->IsVisible())
            continue;
        // Cell rects leave out the tree indent and the expand box, so a point there hits no item.
        const CRect r = control_->GetItemRect(this, c);
        if (r.PtInRect(point)) {
            if (itemRect)
                *itemRect = r;
            if (column)
                *column = c;
            return record_->GetItem(c);
        }
    }
    return nullptr;
}

void CXTPReportControl::OnRButtonDown(UINT, CPoint point) {
    SetFocus();
    // A press on the header does nothing here.
    if (HitTestHeader(point) != nullptr)
        return;
    CXTPReportRow* row = HitTest(point);
    if (row == nullptr)
        return;
    // A press on one of several selected rows keeps them all for the menu.
    if (!IsSelected(row->record_)) {
        SelectRow(row);
    } else {
        focused_ = row->record_;
        Invalidate();
    }
}

void CXTPReportControl::OnLButtonDown(UINT flags, CPoint point) {
    SetFocus();
    if (CXTPReportColumn* column = HitTestHeader(point)) {
        OnHeaderClick(column);
        return;
    }
    CXTPReportRow* row = HitTest(point);
    if (row == nullptr)
        return;
    // The expand box is checked before the cells, since it lies in the tree column's indent and no
    // cell covers it.
    if (GetExpandButtonRect(row).PtInRect(point)) {
        row->SetExpanded(!row->IsExpanded());
        return;
    }
    CRect itemRect;
    CXTPReportColumn* column = nullptr;
    CXTPReportRecordItem* item = row->HitTest(point, &itemRect, &column);
    if (item != nullptr) {
        for (int b = 0; b < item->GetButtonCount(); ++b)
            if (GetButtonRect(row, column, b).PtInRect(point)) {
                // A press on a cell button only records the record, the column's item index and
                // the button index, and repaints the button pressed. The button acts on release,
                // and the selection is left alone.
                pressedRecord_ = row->record_;
                pressedColumn_ = column->GetItemIndex();
                pressedButton_ = b;
                Invalidate();
                return;
            }
    }
    const CXTPReportRecord* record = row->record_;
    // Ctrl toggles this record and moves the focus onto it without clearing others.
    if (flags & MK_CONTROL) {
        Select(record, !IsSelected(record));
        focused_ = record;
        Invalidate();
        OnSelectionChanged();
    } else if (!IsSelected(record)) {
        SelectRow(row);
    } else {
        // A plain press on an already selected row keeps the whole selection, so several rows can
        // be dragged together.
        focused_ = record;
    }
    dragStart_ = point;
    // A drag is armed only when drag and drop is on; WM_MOUSEMOVE starts it past the threshold.
    dragArmed_ = dragDrop_;
    // The row is found again by record, so a rebuild of rows during the selection calls cannot
    // leave a stale pointer.
    row = FindRow(record);
    if (row != nullptr && item != nullptr) {
        XTP_REPORTRECORDITEM_CLICKARGS args;
        args.pControl = this;
        args.pRow = row;
        args.pColumn = column;
        args.pItem = item;
        args.rcItem = itemRect;
        args.ptClient = point;
        item->OnClick(&args);
    }
}

void CXTPReportControl::OnLButtonUp(UINT flags, CPoint point) {
    (void)flags;
    // Any release disarms a pending drag.
    dragArmed_ = false;
    if (pressedRecord_ == nullptr)
        return;
    CXTPReportRow* row = FindRow(pressedRecord_);
    CXTPReportColumn* column = FindColumnByItemIndex(pressedColumn_);
    const int button = pressedButton_;
    // The pressed state is cleared and repainted before the click goes out. The button fires only
    // when the release lands on the same button of the same record.
    pressedRecord_ = nullptr;
    Invalidate();
    if (row == nullptr || column == nullptr || !GetButtonRect(row, column, button).PtInRect(point))
        return;
    CXTPReportRecordItem* item = row->record_->GetItem(column);
    XTP_REPORTRECORDITEM_CLICKARGS args;
    args.pControl = this;
    args.pRow = row;
    args.pColumn = column;
    args.pItem = item;
    args.rcItem = GetItemRect(row, column);
    args.ptClient = point;
    item->GetButton(button)->OnLButtonUp(&args);
}

void CXTPReportControl::OnLButtonDblClk(UINT flags, CPoint point) {
    (void)flags;
    CXTPReportRow* row = HitTest(point);
    // A double click on the expand box does nothing more, since its first click already toggled
    // the row.
    if (row == nullptr || GetExpandButtonRect(row).PtInRect(point))
        return;
    CRect itemRect;
    CXTPReportColumn* column = nullptr;
    CXTPReportRecordItem* item = row->HitTest(point, &itemRect, &column);
    if (item == nullptr)
        return;
    XTP_REPORTRECORDITEM_CLICKARGS args;
    args.pControl = this;
    args.pRow = row;
    args.pColumn = column;
    args.pItem = item;
    args.rcItem = itemRect;
    args.ptClient = point;
    item->OnDblClick(&args);
}

void CXTPReportControl::OnKeyDown(UINT key) {
    CXTPReportRow* focused = GetFocusedRow();
    // With no focused row, index is -1: Down selects row 0 and Up finds nothing.
    const int index = focused ? focused->GetIndex() : -1;
    switch (key) {
    case VK_DOWN:
        if (CXTPReportRow* next = GetRow(index + 1)) {
            SelectRow(next);
            EnsureVisible(next);
        }
        break;
    case VK_UP:
        if (CXTPReportRow* prev = GetRow(index - 1)) {
            SelectRow(prev);
            EnsureVisible(prev);
        }
        break;
    case VK_RIGHT:
        // Right expands only a collapsed row with children; Left collapses an expanded one.
        if (focused && focused->GetRecord()->HasChildren() && !focused->IsExpanded())
            focused->SetExpanded(TRUE);
        break;
    case VK_LEFT:
        if (focused && focused->IsExpanded())
            focused->SetExpanded(FALSE);
        break;
    default:
        break;
    }
}

void CXTPReportControl::DrawCell(CDC* dc, const CXTPReportRow* row, CXTPReportColumn* column, CRect rect) {
    CXTPReportRecordItem* item = row->record_->GetItem(column);
    if (item == nullptr)
        return;
    rect.DeflateRect(kCellPad, 0);
    const int icon = item->GetIconIndex();
    // The icon sits at the cell's left after padding, vertically centred; an index the image
    // manager lacks draws nothing.
    if (icon != -1 && images_ != nullptr) {
        if (CXTPImageManagerIcon* image = images_->GetImage(static_cast<UINT>(icon), kIconSide))
            image->Draw(dc, CPoint(rect.left, rect.top + (rect.Height() - kIconSide) / 2),
                        CSize(kIconSide, kIconSide));
    }
    for (int b = 0; b < item->GetButtonCount(); ++b) {
        CRect r = GetButtonRect(row, column, b);
        // A button draws pressed only while the mouse press recorded for this record, column and
        // button is held.
        const bool pressed =
            pressedRecord_ == row->record_ && pressedColumn_ == column->GetItemIndex() && pressedButton_ == b;
        paint_->DrawItemButton(dc, item->GetButton(b), r, pressed);
    }
    rect = GetItemTextRect(row, column);
    const CString text = item->GetCaption(column);
    if (text.IsEmpty())
        return;
    const COLORREF colour = item->GetTextColor();
    const bool selected = IsSelected(row->record_);
    // The item's own colour wins unless it is CLR_DEFAULT; otherwise the text follows selection
    // and focus, matching the row background from DrawRow.
    const COLORREF plain = !selected    ? paint_->m_clrWindowText
                           : HasFocus() ? paint_->m_clrHighlightText
                                        : paint_->m_clrSelectedRowText;
    dc->SetTextColor(colour != CLR_DEFAULT ? colour : plain);
    dc->DrawText(text, text.GetLength(), &rect,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

CRect CXTPReportControl::GetItemTextRect(const CXTPReportRow* row, CXTPReportColumn* column) const {
    CRect rect = GetItemRect(row, column);
    rect.DeflateRect(kCellPad, 0);
    CXTPReportRecordItem* item = row != nullptr ? row->record_->GetItem(column) : nullptr;
    if (item == nullptr)
        return rect;
    const int icon = item->GetIconIndex();
    // Room for the icon is taken only when the image exists, the same test DrawCell uses, so text
    // and icon never overlap.
    if (icon != -1 && images_ != nullptr && images_->GetImage(static_cast<UINT>(icon), kIconSide) != nullptr)
        rect.left += kIconSide + kCellPad;
    // Buttons sit at the right; the text keeps clear of them.
    for (int b = 0; b < item->GetButtonCount(); ++b)
        rect.right = std::min<int>(rect.right, GetButtonRect(row, column, b).left - 1);
    return rect;
}

void CXTPReportControl::EnableToolTips(BOOL enable) {
    showTips_ = enable != FALSE;
    // Turning tips off cancels any showing; the tip context is created lazily in WindowProc.
    if (!showTips_ && tips_)
        tips_->CancelToolTips();
}

INT_PTR CXTPReportControl::OnToolHitTest(CPoint point, TTTOOLINFOW* info) const {
    const CXTPReportRow* row = HitTest(point);
    CXTPReportColumn* column = nullptr;
    CXTPReportRecordItem* item = row != nullptr ? row->HitTest(point, nullptr, &column) : nullptr;
    // No tip is shown over a row whose cell is being edited.
    if (item == nullptr || column == nullptr || (editing_ && editRecord_ == row->record_))
        return -1;
    CString text = item->GetTooltip();
    const CRect cell = GetItemRect(row, column);
    if (text.IsEmpty()) {
        const CString caption = item->GetCaption(column);
        if (caption.IsEmpty())
            return -1;
        CClientDC dc(const_cast<CXTPReportControl*>(this));
        CFont* old = dc.SelectObject(CXTPPaintManager::Current()->GetRegularFont());
        const int width = dc.GetTextExtent(caption).cx;
        dc.SelectObject(old);
        // Without a tooltip of its own, the caption becomes the tip only when cut off: a caption
        // 140 pixels wide in a text rect 120 wide shows it.
        if (width <= GetItemTextRect(row, column).Width())
            return -1;
        text = caption;
    }
    // One tool per cell, so that moving to the next cell shows that cell's tip.
    const INT_PTR id = static_cast<INT_PTR>(row->GetIndex()) * 256 + column->GetItemIndex() + 1;
    if (info != nullptr) {
        info->hwnd = m_hWnd;
        info->uId = static_cast<UINT_PTR>(id);
        info->rect = cell;
        const size_t bytes = (static_cast<size_t>(text.GetLength()) + 1) * sizeof(wchar_t);
        // MFC's tooltip code frees lpszText with free after use, so the text is copied into a
        // malloc'd buffer, terminator included.
        info->lpszText = static_cast<LPWSTR>(std::malloc(bytes));
        if (info->lpszText != nullptr)
            std::memcpy(info->lpszText, text.GetString(), bytes);
    }
    return id;
}

void CXTPReportControl::DrawRow(CDC* dc, const CXTPReportRow* row) {
    const CRect line = row->GetRect();
    // A control without the focus shows its selection quietly, as lists do.
    if (IsSelected(row->record_))
        dc->FillSolidRect(&line, HasFocus() ? paint_->m_clrHighlight : paint_->m_clrSelectedRow);
    for (const auto& c : columns_) {
        if (!c->IsVisible())
            continue;
        CRect cell = GetItemRect(row, c.get());
        DrawCell(dc, row, c.get(), cell);
        if (paint_->GetGridStyle(TRUE) == xtpReportGridSolid)
            dc->FillSolidRect(cell.right - 1, line.top, 1, line.Height(), paint_->m_clrGridLine);
    }
    if (paint_->GetGridStyle(FALSE) == xtpReportGridSolid)
        dc->FillSolidRect(line.left, line.bottom - 1, line.Width(), 1, paint_->m_clrGridLine);
    const CRect button = GetExpandButtonRect(row);
    if (!button.IsRectEmpty()) {
        const COLORREF ink = paint_->m_clrWindowText;
        dc->FillSolidRect(&button, paint_->m_clrControlBack);
        dc->Draw3dRect(&button, ink, ink);
        const int mid = button.top + button.Height() / 2;
        dc->FillSolidRect(button.left + 2, mid, button.Width() - 4, 1, ink);
        // A minus is always drawn; the vertical stroke turns it into a plus for a collapsed row.
        if (!row->IsExpanded())
            dc->FillSolidRect(button.left + button.Width() / 2, button.top + 2, 1, button.Height() - 4, ink);
    }
    if (row->IsFocused() && HasFocus())
        dc->DrawFocusRect(&line);
}

bool CXTPReportControl::HasFocus() const {
    const HWND focus = ::GetFocus();
    // Focus in the in-place edit counts as the control's, so the selection keeps its focused
    // colours while editing.
    return focus != nullptr &&
           (focus == GetSafeHwnd() || (edit_ != nullptr && focus == edit_->GetSafeHwnd()));
}

void CXTPReportControl::Paint(CDC* dc) {
    CXTPPaintManager* pm = CXTPPaintManager::Current();
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, paint_->m_clrControlBack);
    CFont* old = dc->SelectObject(pm->GetRegularFont());
    dc->SetBkMode(TRANSPARENT);
    if (header_) {
        for (const auto& c : columns_) {
            if (!c->IsVisible())
                continue;
            CRect r = GetColumnRect(c.get());
            r.bottom = GetHeaderHeight();
            dc->FillSolidRect(&r, paint_->m_clrHeaderFace);
            if (paint_->m_bRaisedHeader)
                dc->Draw3dRect(&r, RGB(255, 255, 255), paint_->m_clrHeaderBorder);
            else
                dc->FillSolidRect(r.right - 1, r.top, 1, r.Height(), paint_->m_clrHeaderBorder);
            dc->FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, paint_->m_clrHeaderBorder);
            CRect text = r;
            text.DeflateRect(kCellPad + 1, 0);
            if (c->GetHeaderIconId() >= 0 && images_ != nullptr)
                if (CXTPImageManagerIcon* image =
                        images_->GetImage(static_cast<UINT>(c->GetHeaderIconId()), kIconSide)) {
                    image->Draw(dc, CPoint(text.left, text.top + (text.Height() - kIconSide) / 2),
                                CSize(kIconSide, kIconSide));
                    text.left += kIconSide + kCellPad;
                }
            dc->SetTextColor(paint_->m_clrHeaderText);
            const CString caption = c->GetCaption();
            dc->DrawText(caption, caption.GetLength(), &text,
                         DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
    }
    // Only the rows in view: a library of thousands of drawings costs what a screenful does.
    for (int i = topRow_; i < GetRowCount(); ++i) {
        const CXTPReportRow* row = rows_[static_cast<size_t>(i)].get();
        // Stops at the first row whose top is below the client area.
        if (row->GetRect().top >= client.bottom)
            break;
        DrawRow(dc, row);
    }
    dc->SelectObject(old);
}

LRESULT CXTPReportControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // LOWORD and HIWORD go through short so that points left of or above the window stay negative.
    const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    // Every message passes through the tip context first, while tips are on.
    if (showTips_) {
        if (!tips_)
            tips_ = std::make_unique<CXTPToolTipContext>();
        tips_->FilterToolTipMessage(this, message, wParam, lParam);
    }
    switch (message) {
    case WM_PAINT: {
        CPaintDC dc(this);
        // While updates are held nothing is drawn, but CPaintDC still validates the area, so
        // WM_PAINT does not come straight back.
        if (updates_ == 0)
            Paint(&dc);
        return 0;
    }
    case WM_ERASEBKGND:
        // The background is never erased here; Paint fills the whole client area itself, which
        // avoids a flash between erase and paint.
        return TRUE;
    case WM_CREATE: {
        const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
        // A drop target asked for before the window existed is registered once it does.
        if (dragDrop_)
            EnableDragDrop(TRUE);
        return r;
    }
    case WM_LBUTTONDOWN:
        OnLButtonDown(static_cast<UINT>(wParam), point);
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(static_cast<UINT>(wParam), point);
        return 0;
    case WM_RBUTTONDOWN:
        OnRButtonDown(static_cast<UINT>(wParam), point);
        break; // the release still asks for the context menu
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(static_cast<UINT>(wParam), point);
        return 0;
    case WM_MOUSEMOVE:
        if (dragArmed_ && (wParam & MK_LBUTTON) &&
            (std::abs(point.x - dragStart_.x) > kReportControlDragDistance ||
             std::abs(point.y - dragStart_.y) > kReportControlDragDistance)) {
            dragArmed_ = false;
            // The drag starts from the press point, not the current one, with Ctrl and Shift added
            // to the button state.
            OnBeginDrag(dragStart_, static_cast<DWORD>(wParam) | currentKeyState());
        }
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam));
        return 0;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        // One wheel notch of 120 moves three rows, up for a positive delta; a partial delta below
        // 120 divides to zero and does nothing.
        SetTopRowIndex(topRow_ - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
        return 0;
    case WM_SIZE:
        // A resize changes how many rows fit, so the top is clamped again and the scroll bar
        // updated.
        SetTopRowIndex(topRow_);
        break;
    case WM_CONTEXTMENU:
        OnContextMenu(point);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The selection's colour follows the focus.
        Invalidate();
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
