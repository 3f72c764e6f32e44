/*
 * Shows a model's rows in an owner-data report list view, asking the model for each cell's text,
 * colour, alignment, check box and picture only when the window needs them. The model keeps a list
 * of attached ListControls and pushes resets and repaints to them; a reset clears the selection,
 * sets the item count, and rebuilds and lays out the columns. The list window is subclassed
 * through ListProc, which finds its ListControl in a static window map. ListProc swallows clicks
 * on check boxes and pictures, reads the selection once per key or click, and tracks the pointer
 * for the highlight callback and a floating hint picture. Cells are painted by custom draw through
 * drawCell, and selected_ keeps the selection in the order rows were chosen.
 */
#include "DravikUI/FormsList.h"

#include "win/controls/commctrl.h"
#include "win/controls/header.h"
#include "win/controls/listview.h"
#include "win/gdi.h"
#include "win/gdi/imagelist.h"
#include "win/user.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace dvpf {

namespace {

// Registered once per process by showHint; every hint window of any list uses this class.
constexpr const wchar_t* kHintClass = L"DvpfListHint";
// A column the model gives no width takes this share.
constexpr double kDefaultShare = 0.1;

// The lists by their windows, for the window procedure that watches the pointer over them.
std::map<HWND, ListControl*>& listsByWindow() {
    // ListProc is static, so this map is how it reaches the ListControl for a window; entries are
    // added in CreateWindowIn and removed on WM_NCDESTROY or in the destructor.
    static std::map<HWND, ListControl*> lists;
    return lists;
}

// Turns the text and number alternatives into display text; any other alternative, a bool or a
// Color for example, gives an empty string. A double goes through std::to_wstring, so 2.5 shows as
// 2.500000.
std::wstring textOf(const Value& value) {
    if (const auto* text = std::get_if<std::wstring>(&value))
        return *text;
    if (const auto* number = std::get_if<int>(&value))
        return std::to_wstring(*number);
    if (const auto* wide = std::get_if<std::int64_t>(&value))
        return std::to_wstring(*wide);
    if (const auto* real = std::get_if<double>(&value))
        return std::to_wstring(*real);
    return {};
}

// True only for a bool alternative holding true; any other type counts as false.
bool flagOf(const Value& value) {
    const auto* flag = std::get_if<bool>(&value);
    return flag != nullptr && *flag;
}

// Alignment code 1 maps to DT_CENTER and 2 to DT_RIGHT; any other code, or a value that is not an
// Alignment, gives DT_LEFT.
UINT alignmentOf(const Value& value) {
    const auto* align = std::get_if<Alignment>(&value);
    if (align == nullptr)
        return DT_LEFT;
    return align->code == 1 ? DT_CENTER : align->code == 2 ? DT_RIGHT : DT_LEFT;
}

// What a column's title needs to be read whole.
int headerWidth(HWND list, int column) {
    wchar_t text[128] = {};
    LVCOLUMNW header{};
    header.mask = LVCF_TEXT;
    header.pszText = text;
    // One less than the buffer keeps room for the terminator, so a longer title is measured only
    // up to 127 characters.
    header.cchTextMax = 127;
    // A column that cannot be read asks for no room, so the caller's minimum becomes 0.
    if (!::SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&header)))
        return 0;
    const HDC dc = ::GetDC(list);
    // Measured in the same stock font CreateWindowIn gives the list; the old font is put back
    // before the DC is released.
    const HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(list, dc);
    // 16 pixels are added to the text's width, so a 50-pixel title asks for 66.
    return size.cx + 16;
}

LRESULT hintProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        const HDC dc = ::BeginPaint(hwnd, &paint);
        RECT client{};
        ::GetClientRect(hwnd, &client);
        ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_INFOBK));
        // showHint stores the picture in GWLP_USERDATA before each show; with none, only the
        // background and frame are drawn.
        const auto icon = reinterpret_cast<HICON>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (icon != nullptr)
            ::DrawIconEx(dc, 1, 1, icon, client.right - 2, client.bottom - 2, 0, nullptr, DI_NORMAL);
        ::FrameRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOWFRAME));
        ::EndPaint(hwnd, &paint);
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

// --- the model ---

ListControlModel::~ListControlModel() {
    // Lists outliving the model are told it is gone, so their later calls see a null model instead
    // of a destroyed one.
    for (ListControl* list : lists_)
        list->model_ = nullptr;
}

void ListControlModel::NotifyDataReset() {
    for (ListControl* list : lists_)
        list->modelReset();
}

// The column range and role list are ignored; every attached list repaints whole.
void ListControlModel::NotifyDataChanged(int firstRow, int rowCount, int, int, const std::vector<int>&) {
    for (ListControl* list : lists_)
        list->repaintCells(firstRow, rowCount);
}

void ListControlModel::NotifyRowDataChanged(int firstRow, int rowCount) {
    for (ListControl* list : lists_)
        list->repaintCells(firstRow, rowCount);
}

// Inserted or removed rows change the row count, so each is handled as a full reset, which also
// clears every list's selection and highlight.
void ListControlModel::NotifyRowsInserted(int, int) {
    NotifyDataReset();
}

void ListControlModel::NotifyRowsRemoved(int, int) {
    NotifyDataReset();
}

// --- the list ---

std::shared_ptr<ListControl> ListControl::Create(std::wstring id) {
    return std::make_shared<ListControl>(std::move(id));
}

ListControl::~ListControl() {
    // Detaching first takes this list out of the model's lists_, so no later notification reaches
    // a destroyed list.
    SetModel(nullptr);
    if (hintWindow_ != nullptr && ::IsWindow(hintWindow_))
        ::DestroyWindow(hintWindow_);
    // Removing the entry here means ListProc never reaches this object after it is destroyed, even
    // if the window lives on.
    if (GetHwnd() != nullptr)
        listsByWindow().erase(GetHwnd());
    if (headerImages_ != nullptr)
        ImageList_Destroy(headerImages_);
}

// Works before the window exists, when modelReset only resets the stored state. Setting the same
// model again still clears the selection.
void ListControl::SetModel(ListControlModel* model) {
    if (model_ != nullptr)
        std::erase(model_->lists_, this);
    model_ = model;
    if (model_ != nullptr)
        model_->lists_.push_back(this);
    modelReset();
}

void ListControl::SetSelectionMode(int mode) {
    selectionMode_ = mode;
    if (GetHwnd() != nullptr) {
        const LONG_PTR style = ::GetWindowLongPtrW(GetHwnd(), GWL_STYLE);
        ::SetWindowLongPtrW(GetHwnd(), GWL_STYLE, mode == 0 ? style | LVS_SINGLESEL : style & ~LVS_SINGLESEL);
    }
    // Going to single selection keeps only the first row in selection order, which also makes it
    // current_.
    if (mode == 0 && selected_.size() > 1)
        SetSelectedRows({selected_.front()});
}

void ListControl::modelReset() {
    const int rows = model_ != nullptr ? model_->GetRowCount() : 0;
    selected_.clear();
    current_ = -1;
    highlighted_ = -1;
    // hidden_ is sized to the model's columns; flags already set keep their values and new entries
    // start visible.
    if (model_ != nullptr)
        hidden_.resize(static_cast<std::size_t>(model_->GetColumnCount()), false);
    if (GetHwnd() == nullptr)
        return;
    // Selection changes made below are not reported to OnSelectionChanged while this guard lives.
    SuppressUserEvents quiet(*this);
    // Item -1 with a zero state clears selected and focused from every row.
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageW(GetHwnd(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    ::SendMessageW(GetHwnd(), LVM_SETITEMCOUNT, static_cast<WPARAM>(rows), 0);
    rebuildColumns();
    ::InvalidateRect(GetHwnd(), nullptr, TRUE);
}

// The range is not used; the whole client area is repainted without erasing the background.
void ListControl::repaintCells(int, int) {
    if (GetHwnd() != nullptr)
        ::InvalidateRect(GetHwnd(), nullptr, FALSE);
}

void ListControl::rebuildColumns() {
    const HWND list = GetHwnd();
    // Column 0 is deleted until the list reports failure, which happens once no column is left.
    while (::SendMessageW(list, LVM_DELETECOLUMN, 0, 0) != FALSE) {
    }
    const int columns = model_ != nullptr ? model_->GetColumnCount() : 0;
    for (int column = 0; column < columns; ++column) {
        const std::wstring text = textOf(model_->GetHeaderData(column, Role::Text));
        LVCOLUMNW header{};
        header.mask = LVCF_WIDTH | LVCF_TEXT | LVCF_FMT;
        // A placeholder width; layoutColumns at the end sets the real widths.
        header.cx = 40;
        // The header shows only centred or left titles, so a right-aligned title is shown left.
        header.fmt = alignmentOf(model_->GetHeaderData(column, Role::Align)) == DT_CENTER ? LVCFMT_CENTER
                                                                                          : LVCFMT_LEFT;
        header.pszText = const_cast<wchar_t*>(text.c_str());
        ::SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                       reinterpret_cast<LPARAM>(&header));
    }
    // A column whose header has a picture shows it before its text (a narrow one shows only
    // the picture; its tooltip says what the column is).
    const HWND headerWindow = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    // Any old image list is detached from the header before being destroyed, then rebuilt only if
    // some column has a picture.
    if (headerImages_ != nullptr) {
        if (headerWindow != nullptr)
            ::SendMessageW(headerWindow, HDM_SETIMAGELIST, 0, 0);
        ImageList_Destroy(headerImages_);
        headerImages_ = nullptr;
    }
    for (int column = 0; column < columns && headerWindow != nullptr; ++column) {
        const Value picture = model_->GetHeaderData(column, Role::Icon);
        const auto* image = std::get_if<Image>(&picture);
        const HICON icon = image != nullptr ? image->GetIcon(16) : nullptr;
        if (icon == nullptr)
            continue;
        if (headerImages_ == nullptr) {
            // Created at the first column with a 16-pixel icon, with room reserved for every
            // column.
            headerImages_ = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, columns, 0);
            ::SendMessageW(headerWindow, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(headerImages_));
        }
        LVCOLUMNW header{};
        // The current format is read back so that the image flag is added to the alignment instead
        // of replacing it.
        header.mask = LVCF_FMT;
        ::SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&header));
        header.mask = LVCF_FMT | LVCF_IMAGE;
        header.fmt |= LVCFMT_IMAGE;
        // Image indices follow the order icons are added, not column numbers, so each column
        // stores its own index.
        header.iImage = ImageList_AddIcon(headerImages_, icon);
        ::SendMessageW(list, LVM_SETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&header));
    }
    layoutColumns();
}

// Fixed widths first; the shares divide what is left among the visible columns.
void ListControl::layoutColumns() {
    const HWND list = GetHwnd();
    // Without a window or model there is nothing to lay out; WM_SIZE calls this too, so it must
    // also cope with a list that has no model yet.
    if (list == nullptr || model_ == nullptr)
        return;
    RECT client{};
    ::GetClientRect(list, &client);
    const int columns = model_->GetColumnCount();
    std::vector<double> shares(static_cast<std::size_t>(columns), 0.0);
    std::vector<int> fixed(static_cast<std::size_t>(columns), -1);
    int fixedSum = 0;
    double shareSum = 0;
    for (int column = 0; column < columns; ++column) {
        if (!IsColumnVisible(column))
            continue;
        const Value width = model_->GetHeaderData(column, Role::Width);
        // An int width is a fixed pixel count, a negative one taken as its magnitude; a positive
        // double is a share; anything else, zero or a negative double included, takes
        // kDefaultShare.
        if (const auto* pixels = std::get_if<int>(&width)) {
            fixed[column] = std::abs(*pixels);
            fixedSum += fixed[column];
        } else {
            const auto* share = std::get_if<double>(&width);
            shares[column] = share != nullptr && *share > 0 ? *share : kDefaultShare;
            shareSum += shares[column];
        }
    }
    // Each share column first gets what its title needs (as far as an even part of the list
    // allows), then the shares divide what is left.
    const int even = (client.right - client.left) / std::max(columns, 1);
    // even is the client width over the count of all model columns, hidden ones included, and each
    // title's need is capped at it.
    std::vector<int> least(static_cast<std::size_t>(columns), 0);
    int leastSum = 0;
    for (int column = 0; column < columns; ++column)
        if (IsColumnVisible(column) && fixed[column] < 0) {
            least[column] = std::min(headerWidth(list, column), even);
            leastSum += least[column];
        }
    // 2 pixels are held back and spare never goes below 0. Example: client 600 wide, column 0
    // fixed at 100, column 1 share 0.3 needing 60, column 2 with no width needing 80: even is 200,
    // spare is 600-100-140-2 = 358, shareSum is 0.4, so column 1 gets 60+268 = 328 and column 2
    // gets 80+89 = 169.
    const int spare = std::max<int>(client.right - client.left - fixedSum - leastSum - 2, 0);
    for (int column = 0; column < columns; ++column) {
        int width = 0;
        // Hidden columns get width 0 instead of being removed, so window column indices keep
        // matching the model's.
        if (IsColumnVisible(column))
            width =
                fixed[column] >= 0
                    ? fixed[column]
                    : least[column] + static_cast<int>(shareSum > 0 ? spare * shares[column] / shareSum : 0);
        ::SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), width);
    }
}

void ListControl::SetColumnVisible(int column, bool visible) {
    // Negative columns are ignored; a column past hidden_ grows it, with the gap filled as
    // visible.
    if (column < 0)
        return;
    if (static_cast<std::size_t>(column) >= hidden_.size())
        hidden_.resize(static_cast<std::size_t>(column) + 1, false);
    hidden_[column] = !visible;
    layoutColumns();
}

bool ListControl::IsColumnVisible(int column) const {
    // Columns beyond hidden_ count as visible, so a fresh list shows every column.
    return column >= 0 && (static_cast<std::size_t>(column) >= hidden_.size() || !hidden_[column]);
}

int ListControl::GetColumnWidth(int column) const {
    if (GetHwnd() == nullptr)
        return 0;
    // Asks the window, so this is its current width, not a value kept here.
    return static_cast<int>(::SendMessageW(GetHwnd(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

void ListControl::SetSelectedRows(const std::vector<int>& rows) {
    const int count = model_ != nullptr ? model_->GetRowCount() : 0;
    std::vector<int> chosen;
    // Rows outside the model's range and repeats are dropped, keeping first-seen order: {3, 9, 3,
    // 1} with 5 rows gives {3, 1}.
    for (const int row : rows)
        if (row >= 0 && row < count && std::ranges::find(chosen, row) == chosen.end())
            chosen.push_back(row);
    // Single selection keeps the first valid row.
    if (selectionMode_ == 0 && chosen.size() > 1)
        chosen.resize(1);
    selected_ = chosen;
    // The last chosen row becomes current and is the one given the focused state.
    current_ = chosen.empty() ? -1 : chosen.back();
    if (GetHwnd() == nullptr)
        return;
    SuppressUserEvents quiet(*this);
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageW(GetHwnd(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&state));
    for (const int row : chosen) {
        state.state = LVIS_SELECTED | (row == current_ ? LVIS_FOCUSED : 0);
        ::SendMessageW(GetHwnd(), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                       reinterpret_cast<LPARAM>(&state));
    }
    // If the sends above come back as LVN_ITEMCHANGED, readSelection may have rewritten selected_
    // in its own order; assigning again keeps the order given here.
    selected_ = chosen;
    ::InvalidateRect(GetHwnd(), nullptr, FALSE);
}

// The window's selection, in the order of the person's choosing: rows still selected keep their
// place, new ones come after.
void ListControl::readSelection() {
    std::set<int> now;
    // LVM_GETNEXTITEM walks selected rows starting after -1; the loop stops at -1 or when a row
    // repeats, so it cannot spin on a list that keeps returning the same row.
    for (int row = -1;;) {
        row = static_cast<int>(::SendMessageW(GetHwnd(), LVM_GETNEXTITEM, static_cast<WPARAM>(row),
                                              MAKELPARAM(LVNI_SELECTED, 0)));
        if (row < 0 || !now.insert(row).second)
            break;
    }
    const int focused = static_cast<int>(
        ::SendMessageW(GetHwnd(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_FOCUSED, 0)));
    std::vector<int> ordered;
    for (const int row : selected_)
        if (now.erase(row) > 0)
            ordered.push_back(row);
    // Rows newly selected come after the kept ones, in ascending order. Example: selected_ {5, 2}
    // and the window now holds {2, 7, 9}, so ordered becomes {2, 7, 9}.
    ordered.insert(ordered.end(), now.begin(), now.end());
    // A focus move alone counts as a change, so OnSelectionChanged also fires when only current_
    // differs.
    const bool changed = ordered != selected_ || focused != current_;
    selected_ = std::move(ordered);
    current_ = focused;
    if (changed && !AreUserEventsSuppressed() && OnSelectionChanged)
        OnSelectionChanged();
}

RECT ListControl::GetCellRect(int row, int column) const {
    RECT cell{};
    if (GetHwnd() == nullptr)
        return cell;
    // LVM_GETSUBITEMRECT takes the sub-item in top and the kind of rectangle in left as its input.
    cell.top = column;
    cell.left = LVIR_BOUNDS;
    ::SendMessageW(GetHwnd(), LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
    // For column 0, LVIR_BOUNDS gives the whole row, so the right edge is cut to the first
    // column's width.
    if (column == 0)
        cell.right = cell.left + GetColumnWidth(0);
    return cell;
}

void ListControl::SetHintImage(HICON icon, SIZE size) {
    hint_ = icon;
    hintSize_ = size;
    // Clearing the picture hides any shown hint; a new picture appears at the next pointer move
    // over a row.
    if (hint_ == nullptr && hintWindow_ != nullptr)
        ::ShowWindow(hintWindow_, SW_HIDE);
}

void ListControl::showHint(POINT client) {
    if (hint_ == nullptr || GetHwnd() == nullptr)
        return;
    if (hintWindow_ == nullptr) {
        WNDCLASSW wc{};
        // The class is registered only when not already known, so all lists share one
        // registration.
        if (!::GetClassInfoW(nullptr, kHintClass, &wc)) {
            wc.lpfnWndProc = &hintProc;
            wc.lpszClassName = kHintClass;
            ::RegisterClassW(&wc);
        }
        // Owned by the list window, a topmost tool window popup; it is placed and shown below.
        hintWindow_ =
            ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kHintClass, L"", WS_POPUP, 0, 0,
                              hintSize_.cx + 2, hintSize_.cy + 2, GetHwnd(), nullptr, nullptr, nullptr);
    }
    // If creation failed, the hint is skipped and tried again at the next move.
    if (hintWindow_ == nullptr)
        return;
    // Placed 16 pixels right of and 20 below the pointer, then converted to screen coordinates for
    // the popup.
    POINT at{client.x + 16, client.y + 20};
    ::ClientToScreen(GetHwnd(), &at);
    ::SetWindowLongPtrW(hintWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(hint_));
    ::SetWindowPos(hintWindow_, HWND_TOPMOST, at.x, at.y, hintSize_.cx + 2, hintSize_.cy + 2,
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::InvalidateRect(hintWindow_, nullptr, TRUE);
}

void ListControl::PointerMovedTo(POINT client) {
    if (GetHwnd() == nullptr)
        return;
    // The sub-item hit test gives the row under the point, or -1 when it is on no row.
    LVHITTESTINFO hit{};
    hit.pt = client;
    const int row =
        static_cast<int>(::SendMessageW(GetHwnd(), LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    // OnHighlight fires only on a change, including the change to -1 when the pointer leaves all
    // rows.
    if (row != highlighted_) {
        highlighted_ = row;
        if (!AreUserEventsSuppressed() && OnHighlight)
            OnHighlight(row);
    }
    // The hint follows the pointer while it is over a row and hides elsewhere.
    if (row >= 0)
        showHint(client);
    else if (hintWindow_ != nullptr)
        ::ShowWindow(hintWindow_, SW_HIDE);
}

// A click on a check box asks the model to change it (when the cell may be edited), a click on
// a picture is the icon click; neither touches the selection, so that a box of a selected row
// changes the whole selection. False when the point is on no such cell.
bool ListControl::ClickedAt(POINT client) {
    // A true result makes ListProc skip the list's own handling of the button press.
    if (GetHwnd() == nullptr || model_ == nullptr)
        return false;
    LVHITTESTINFO hit{};
    hit.pt = client;
    const int row =
        static_cast<int>(::SendMessageW(GetHwnd(), LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    const int column = hit.iSubItem;
    // Points on no cell, or outside the model's rows and columns, are left to the list.
    if (row < 0 || row >= model_->GetRowCount() || column < 0 || column >= model_->GetColumnCount())
        return false;
    // A check box takes precedence over a picture in the same cell, as in drawCell.
    if (flagOf(model_->GetData(row, column, Role::CheckShown))) {
        // While events are suppressed, or when the cell is not editable, the click is still
        // swallowed but nothing changes.
        if (!AreUserEventsSuppressed() && flagOf(model_->GetData(row, column, Role::Editable))) {
            const Value state = model_->GetData(row, column, Role::Check);
            const auto* check = std::get_if<CheckState>(&state);
            // Anything other than Checked, a missing state included, is toggled to Checked.
            const bool ticked = check != nullptr && *check == CheckState::Checked;
            // Only an accepted change repaints; the model may refuse it.
            if (model_->TryChangeData(row, column, Role::Check,
                                      ticked ? CheckState::Unchecked : CheckState::Checked))
                repaintCells(row, 1);
        }
        return true;
    }
    if (std::holds_alternative<Image>(model_->GetData(row, column, Role::Icon))) {
        if (!AreUserEventsSuppressed() && OnIconClicked)
            OnIconClicked(row, column);
        return true;
    }
    return false;
}

HWND ListControl::CreateWindowIn(HWND parent, int controlId) {
    // The list-view class must be registered before the window can be created.
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&classes);
    // With LVS_OWNERDATA the window stores no rows; it keeps only the count from modelReset and
    // asks for text and drawing per row.
    DWORD style =
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS;
    if (selectionMode_ == 0)
        style |= LVS_SINGLESEL;
    const HWND list =
        ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", style, 0, 0, std::max(minWidth_, 10), 10,
                          parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), nullptr, nullptr);
    if (list == nullptr)
        return nullptr;
    ::SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    DWORD extended = LVS_EX_FULLROWSELECT;
    if (gridLines_ != 0)
        extended |= LVS_EX_GRIDLINES;
    ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
    SetHwnd(list);
    // The map entry must exist before subclassing, since ListProc looks up every message in it.
    listsByWindow()[list] = this;
    // The list's own window procedure is kept so ListProc can pass messages on and restore it on
    // WM_NCDESTROY.
    listProc_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListControl::ListProc)));
    // Sets the item count and columns now that a window exists.
    modelReset();
    return list;
}

LRESULT ListControl::ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto found = listsByWindow().find(hwnd);
    if (found == listsByWindow().end())
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    ListControl* list = found->second;
    const WNDPROC proc = list->listProc_;
    // On the window's last message the original procedure is put back and the entry dropped, so no
    // later message reaches this object through the map.
    if (message == WM_NCDESTROY) {
        listsByWindow().erase(found);
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
        return ::CallWindowProcW(proc, hwnd, message, wParam, lParam);
    }
    // Coordinates are cast through short so negative positions stay negative; the point only means
    // something for mouse messages.
    const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    // A check-box or picture click is eaten: the list never sees the press, so the selection stays
    // put, but focus still moves to the list.
    if (message == WM_LBUTTONDOWN && list->ClickedAt(at)) {
        ::SetFocus(hwnd);
        return 0;
    }
    // What one key or click does to the selection is heard once, when it is done.
    const bool person = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_KEYDOWN;
    // batching_ makes OnNotify skip readSelection for each LVN_ITEMCHANGED raised during the
    // default handling; the single read afterwards reports the whole change once.
    if (person)
        list->batching_ = true;
    const LRESULT result = ::CallWindowProcW(proc, hwnd, message, wParam, lParam);
    if (person) {
        list->batching_ = false;
        list->readSelection();
    }
    if (message == WM_MOUSELEAVE) {
        list->tracking_ = false;
        // The point (-1, -1) is on no row, so the highlight resets to -1 and the hint hides.
        list->PointerMovedTo({-1, -1});
    } else if (message == WM_MOUSEMOVE && !list->tracking_) {
        // The hint goes when the pointer leaves the list.
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
        // TME_LEAVE asks for one WM_MOUSELEAVE; tracking_ stays true until it arrives, so the
        // request is not repeated on every move.
        list->tracking_ = ::TrackMouseEvent(&track) != FALSE;
    }
    // Columns are laid out again after the list has resized, since shares depend on the client
    // width.
    if (message == WM_MOUSEMOVE)
        list->PointerMovedTo(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
    else if (message == WM_SIZE)
        list->layoutColumns();
    return result;
}

LRESULT ListControl::OnNotify(const NMHDR& header) {
    switch (header.code) {
    case LVN_GETDISPINFOW: {
        // The notification is written to: the list reads the text back from pszText.
        auto& info = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header));
        if ((info.item.mask & LVIF_TEXT) && info.item.pszText != nullptr && info.item.cchTextMax > 0) {
            // Rows past the model's count get empty text, which covers a model that shrank before
            // the window's count was reset.
            const std::wstring text =
                model_ != nullptr && info.item.iItem < model_->GetRowCount()
                    ? textOf(model_->GetData(info.item.iItem, info.item.iSubItem, Role::Text))
                    : std::wstring();
            // At most cchTextMax - 1 characters are copied before the terminator; with cchTextMax
            // 5, the text abcdefg becomes abcd.
            const std::size_t n =
                std::min<std::size_t>(text.size(), static_cast<std::size_t>(info.item.cchTextMax) - 1);
            text.copy(info.item.pszText, n);
            info.item.pszText[n] = L'\0';
        }
        return 0;
    }
    // Outside a batched key or click, such as selection set by code, each change is read at once.
    case LVN_ITEMCHANGED:
    case LVN_ODSTATECHANGED:
        if (!batching_)
            readSelection();
        return 0;
    case NM_CLICK: {
        LVHITTESTINFO hit{};
        // OnClick gets the row and sub-item under the click point; clicks on no row are not
        // reported.
        hit.pt = reinterpret_cast<const NMITEMACTIVATE&>(header).ptAction;
        const int row = static_cast<int>(
            ::SendMessageW(GetHwnd(), LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        if (row >= 0 && !AreUserEventsSuppressed() && OnClick)
            OnClick(row, hit.iSubItem);
        return 0;
    }
    case NM_DBLCLK: {
        LVHITTESTINFO hit{};
        hit.pt = reinterpret_cast<const NMITEMACTIVATE&>(header).ptAction;
        const int row = static_cast<int>(
            ::SendMessageW(GetHwnd(), LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        // Editing starts only when the model answers a bool true for Editable on that cell.
        if (row < 0 || model_ == nullptr || AreUserEventsSuppressed() || !OnCellEditBegin)
            return 0;
        const Value editable = model_->GetData(row, hit.iSubItem, Role::Editable);
        if (const bool* on = std::get_if<bool>(&editable); on != nullptr && *on)
            OnCellEditBegin(row, hit.iSubItem);
        return 0;
    }
    case NM_CUSTOMDRAW:
        return customDraw(const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header)));
    default:
        return 0;
    }
}

// The first column is drawn by the list with the row's colour behind it; every other cell is
// drawn here, from what the model answers for it.
LRESULT ListControl::customDraw(NMLVCUSTOMDRAW& draw) {
    if (model_ == nullptr)
        return CDRF_DODEFAULT;
    // dwItemSpec is the row for both the item and the sub-item stages.
    const int row = static_cast<int>(draw.nmcd.dwItemSpec);
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // Asks for a call for each row.
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
        if (row >= model_->GetRowCount())
            return CDRF_DODEFAULT;
        // Column 0's Background becomes the row's text background for the list's own drawing.
        const Value back = model_->GetData(row, 0, Role::Background);
        if (const auto* color = std::get_if<Color>(&back))
            draw.clrTextBk = RGB(color->r, color->g, color->b);
        // Asks for a call for each cell of the row.
        return CDRF_NOTIFYSUBITEMDRAW;
    }
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        // Each cell in the model's range is drawn by drawCell; the list's own drawing is skipped
        // for every sub-item, in range or not.
        if (row < model_->GetRowCount() && draw.iSubItem < model_->GetColumnCount())
            drawCell(draw.nmcd.hdc, row, draw.iSubItem, draw.nmcd.rc,
                     (draw.nmcd.uItemState & CDIS_SELECTED) != 0);
        return CDRF_SKIPDEFAULT;
    default:
        return CDRF_DODEFAULT;
    }
}

void ListControl::drawCell(HDC dc, int row, int column, RECT cell, bool selected) {
    if (cell.right <= cell.left)
        return;
    // Selected cells use the highlight colours only while the list has focus; otherwise they get
    // the 3D face colour with normal text.
    const bool focused = ::GetFocus() == GetHwnd();
    COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
    if (selected) {
        ::FillRect(dc, &cell, ::GetSysColorBrush(focused ? COLOR_HIGHLIGHT : COLOR_3DFACE));
        if (focused)
            text = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else if (const Value back = model_->GetData(row, column, Role::Background);
               std::holds_alternative<Color>(back)) {
        const Color color = std::get<Color>(back);
        const HBRUSH brush = ::CreateSolidBrush(RGB(color.r, color.g, color.b));
        ::FillRect(dc, &cell, brush);
        ::DeleteObject(brush);
    }
    const UINT align = alignmentOf(model_->GetData(row, column, Role::Align));
    const int middle = (cell.top + cell.bottom) / 2;
    const int centre = (cell.left + cell.right) / 2;
    // A cell showing a check box draws only the 14-pixel box, 4 pixels in when left-aligned and
    // centred otherwise, and no text or picture.
    if (flagOf(model_->GetData(row, column, Role::CheckShown))) {
        const Value state = model_->GetData(row, column, Role::Check);
        const auto* check = std::get_if<CheckState>(&state);
        const int left = align == DT_LEFT ? cell.left + 4 : centre - 7;
        RECT box{left, middle - 7, left + 14, middle + 7};
        ::FillRect(dc, &box, ::GetSysColorBrush(COLOR_WINDOW));
        ::FrameRect(dc, &box, ::GetSysColorBrush(COLOR_WINDOWTEXT));
        if (check != nullptr && *check == CheckState::Checked) {
            // The tick is two lines in a 2-pixel pen of the text colour; the old pen is put back
            // before the new one is deleted.
            const HPEN pen = ::CreatePen(PS_SOLID, 2, ::GetSysColor(COLOR_WINDOWTEXT));
            const HGDIOBJ old = ::SelectObject(dc, pen);
            ::MoveToEx(dc, box.left + 3, middle, nullptr);
            ::LineTo(dc, box.left + 6, middle + 3);
            ::LineTo(dc, box.left + 11, middle - 4);
            ::SelectObject(dc, old);
            ::DeleteObject(pen);
        }
        return;
    }
    // A cell with a picture shows only its 16-pixel icon; an Image without one leaves the cell
    // blank.
    if (const Value icon = model_->GetData(row, column, Role::Icon); std::holds_alternative<Image>(icon)) {
        if (HICON handle = std::get<Image>(icon).GetIcon(16)) {
            const int left = align == DT_LEFT ? cell.left + 3 : centre - 8;
            ::DrawIconEx(dc, left, middle - 8, handle, 16, 16, 0, nullptr, DI_NORMAL);
        }
        return;
    }
    const std::wstring label = textOf(model_->GetData(row, column, Role::Text));
    // Text is inset 6 pixels left and 4 right, on one line, vertically centred and cut with an
    // ellipsis; DT_NOPREFIX keeps an ampersand from becoming an underline.
    RECT area{cell.left + 6, cell.top, cell.right - 4, cell.bottom};
    ::SetTextColor(dc, text);
    ::SetBkMode(dc, TRANSPARENT);
    ::DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &area,
                align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

} // namespace dvpf
