// The forms toolkit's table: a list control that shows what a model answers, cell by cell and
// role by role, and tells the model of the person's changes. The model announces its own
// changes, which the list repaints.
#pragma once

#include "DravikUI/Forms.h"
#include "win/controls/listview.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

DV_EXPORTS_BEGIN

namespace dvpf {

// A check box's state; the toolkit counts ticked as 0.
enum class CheckState : int { Checked = 0, Unchecked = 1 };
struct Alignment {
    int code = 0; // 0 left, 1 centre, 2 right
    bool operator==(const Alignment&) const = default;
};
struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Color&) const = default;
};

// What a model answers for a cell, a header or a row; empty for nothing.
using Value = std::variant<std::monostate, std::wstring, int, double, bool, CheckState, Image, Alignment,
                           Color, std::int64_t>;

// The roles a list asks a model for.
namespace Role {
inline constexpr int Text = 0;
inline constexpr int Icon = 3;
inline constexpr int Check = 4;
inline constexpr int CheckShown = 5;
inline constexpr int Tristate = 6;
inline constexpr int ToolTip = 8;
inline constexpr int Align = 10;
inline constexpr int Editable = 11;
inline constexpr int Sortable = 13;
inline constexpr int Grouping = 15;
inline constexpr int TreeColumn = 16;
inline constexpr int Width = 18; // real: a share of the width; integer: pixels (its magnitude)
inline constexpr int Background = 20;
inline constexpr int RowIdentity = 21;
inline constexpr int ParentRow = 22;
} // namespace Role

class ListControl;

class ListControlModel {
public:
    virtual ~ListControlModel();
    virtual int GetRowCount() const = 0;
    virtual int GetColumnCount() const = 0;
    virtual Value GetData(int row, int column, int role) const = 0;
    virtual Value GetHeaderData(int column, int role) const = 0;
    virtual Value GetRowData(int, int) const { return {}; }
    // The person changed a cell; false refuses the change.
    virtual bool TryChangeData(int, int, int, const Value&) { return false; }

    // What the model tells the lists that show it.
    void NotifyDataReset();
    void NotifyDataChanged(int firstRow, int rowCount, int firstColumn, int columnCount,
                           const std::vector<int>& roles = {});
    void NotifyRowDataChanged(int firstRow, int rowCount);
    void NotifyRowsInserted(int firstRow, int rowCount);
    void NotifyRowsRemoved(int firstRow, int rowCount);

private:
    friend class ListControl;
    std::vector<ListControl*> lists_;
};

class ListControl : public Control {
public:
    static std::shared_ptr<ListControl> Create(std::wstring id);
    explicit ListControl(std::wstring id) : Control(std::move(id)) {}
    ~ListControl() override;

    // The model is the caller's and outlives the list, or is set back to null first.
    void SetModel(ListControlModel* model);
    ListControlModel* GetModel() const { return model_; }
    // Selection mode 0: one row at a time; 1: several.
    void SetSelectionMode(int mode);
    void SetIdMappingEnabled(bool on) { idMapping_ = on; }
    void SetEditMode(int mode) { editMode_ = mode; }
    void SetGridLines(int lines) { gridLines_ = lines; }
    void SetMinWidth(int width) { minWidth_ = width; }
    int GetPreferredHeight() const override { return 0; }

    // The selected rows in the order the person chose them.
    const std::vector<int>& GetSelectedRows() const { return selected_; }
    void SetSelectedRows(const std::vector<int>& rows);
    void ResetSelection() { SetSelectedRows({}); }
    // The row the keyboard is on; -1 for none.
    int GetCurrentRow() const { return current_; }

    void SetColumnVisible(int column, bool visible);
    bool IsColumnVisible(int column) const;
    // The pixel width a column has now (0 for a hidden one).
    int GetColumnWidth(int column) const;

    // The picture shown beside the pointer while it rests on a row; an empty one hides it. The
    // icon stays the caller's.
    void SetHintImage(HICON icon, SIZE size);
    HICON GetHintImage() const { return hint_; }

    // What the person does; none is heard while user events are suppressed.
    std::function<void()> OnSelectionChanged;
    std::function<void(int row)> OnHighlight; // -1: the pointer left the rows
    std::function<void(int row, int column)> OnIconClicked;
    std::function<void(int row, int column)> OnClick;
    // A double click on a cell the model says is editable: the owner edits it with an editor of
    // its own and hands the result to the model.
    std::function<void(int row, int column)> OnCellEditBegin;

    // What a person's pointer does, for the list's window and for tests that act as one.
    void PointerMovedTo(POINT client);
    // A click on a check box or a picture; false when the point is on no such cell.
    bool ClickedAt(POINT client);
    // The rectangle of a cell in the list's client area.
    RECT GetCellRect(int row, int column) const;

protected:
    HWND CreateWindowIn(HWND parent, int controlId) override;
    LRESULT OnNotify(const NMHDR& header) override;

private:
    friend class ListControlModel;
    void modelReset();
    void repaintCells(int firstRow, int rowCount);
    void rebuildColumns();
    void layoutColumns();
    void readSelection();
    LRESULT customDraw(NMLVCUSTOMDRAW& draw);
    void drawCell(HDC dc, int row, int column, RECT cell, bool selected);
    void showHint(POINT client);
    static LRESULT ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    ListControlModel* model_ = nullptr;
    int selectionMode_ = 0;
    bool idMapping_ = false;
    int editMode_ = 0;
    int gridLines_ = 0;
    int minWidth_ = 0;
    std::vector<int> selected_;
    int current_ = -1;
    std::vector<bool> hidden_;
    int highlighted_ = -1;
    HICON hint_ = nullptr;
    SIZE hintSize_{};
    HWND hintWindow_ = nullptr;
    // The pictures of the column headers, in the header's own image list.
    HIMAGELIST headerImages_ = nullptr;
    WNDPROC listProc_ = nullptr;
    bool batching_ = false;
    bool tracking_ = false;
};

} // namespace dvpf

DV_EXPORTS_END
