/*
 * Puts forms on Win32 windows: controls keep their state in members, so they can be set before
 * their window exists and read after it is gone, and push it into the window whenever one is
 * attached. WpfDockFormView registers its own window class, creates an optional label and a window
 * for each control, stacks them top to bottom and routes WM_COMMAND and WM_NOTIFY to the control
 * whose id is kFirstControlId plus its index. Image keeps its own copies of icons from the image
 * manager, shared among copies of the Image. ModalDialog wraps a CDialog that holds such a view
 * above a right-aligned row of buttons, reports the pressed button's kind and can let the
 * responder answer it.
 */
#include "DravikUI/Forms.h"

#include "DVTextCore/I18n.h"
#include "afxwin.h"
#include "pal/responder.h"
#include "win/controls/commctrl.h"
#include "win/controls/dialog.h"
#include "win/controls/edit.h"
#include "win/controls/listview.h"
#include "win/user.h"
#include "xtp/ImageManager.h"

#include <algorithm>
#include <iterator>

namespace dvpf {

namespace {

constexpr const wchar_t* kViewClass = L"DvpfFormView";
// Control ids are kFirstControlId plus the control's index in controls_; WindowProc subtracts it
// again to route messages.
constexpr int kFirstControlId = 100;
constexpr int kSpacing = 6;
// Between a label and its control.
constexpr int kLabelGap = 2;

// Registers only when the lookup fails, so every Create may call it.
void registerViewClass(WNDPROC proc) {
    WNDCLASSW wc{};
    if (::GetClassInfoW(nullptr, kViewClass, &wc))
        return;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = kViewClass;
    // A system colour index plus one is the Win32 way to name that colour as a class brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    ::RegisterClassW(&wc);
}

HFONT dialogFont() {
    return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

// The height of a line of the dialog font, in pixels.
int lineHeight() {
    // The high word of the dialog base units is the font's character height; times 12 / 8 gives
    // one and a half lines, e.g. 16 gives 24.
    return HIWORD(::GetDialogBaseUnits()) * 12 / 8;
}

} // namespace

// --- pictures ---

struct Image::Icons {
    // Sorted by size so that GetIcon's first match is the smallest icon at least as large as
    // asked.
    std::vector<std::pair<int, HICON>> bySize; // ascending, each a copy of the program's
    // The copies are freed when the last Image sharing this object lets go of it.
    ~Icons() {
        for (const auto& [size, icon] : bySize)
            ::DestroyIcon(icon);
    }
};

// An id of zero or below gives an empty picture.
Image Image::FromResourceIcon(int id, std::initializer_list<int> sizes) {
    return id > 0 ? FromImageId(static_cast<unsigned>(id), sizes) : Image();
}

// Sizes the image manager has no icon for are skipped; when none is found the picture stays empty
// rather than holding an empty list.
Image Image::FromImageId(unsigned id, std::initializer_list<int> sizes) {
    auto icons = std::make_shared<Icons>();
    for (const int size : sizes) {
        CXTPImageManagerIcon* found = id != 0 ? XTPImageManager()->GetImage(id, size) : nullptr;
        // The program's images may be replaced (a theme brings their light-on-dark set): the
        // picture keeps copies of its own.
        if (HICON icon = found != nullptr ? found->GetIcon() : nullptr; icon != nullptr)
            if (HICON copy = ::CopyIcon(icon))
                icons->bySize.emplace_back(size, copy);
    }
    std::sort(icons->bySize.begin(), icons->bySize.end());
    Image image;
    if (!icons->bySize.empty())
        image.icons_ = std::move(icons);
    return image;
}

// Takes the smallest icon at least size pixels, otherwise the largest there is; with 16 and 32,
// asking for 24 gives 32 and asking for 48 gives 32.
HICON Image::GetIcon(int size) const {
    if (IsEmpty() || icons_->bySize.empty())
        return nullptr;
    for (const auto& [made, icon] : icons_->bySize)
        if (made >= size)
            return icon;
    return icons_->bySize.back().second;
}

// --- controls ---

Control::~Control() = default;

// The key is the form's localisation id, a dot and the control's id, e.g. Find and name give
// Find.name; without a view it is the bare id.
std::wstring Control::GetFullId() const {
    // A tool bar's controls are named within the form, as the bar's own id is no key of theirs.
    const WpfDockFormView* view = parent_ != nullptr ? parent_->view_ : view_;
    return view != nullptr ? view->GetLocalisationId() + L"." + id_ : id_;
}

void Control::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (hwnd_ != nullptr)
        ::EnableWindow(hwnd_, enabled ? TRUE : FALSE);
}

std::wstring Control::GetHint() const {
    // An empty hint falls back to the translation of the full id.
    return hint_.empty() ? Dravik::I18n::Translate(GetFullId()) : hint_;
}

std::shared_ptr<CompoundStringControl> CompoundStringControl::Create(std::wstring id) {
    return std::make_shared<CompoundStringControl>(std::move(id));
}

// Without a window this returns the last text set; with one it reads the window, with room for the
// terminator, and keeps only the characters actually copied.
std::wstring CompoundStringControl::GetText() const {
    if (GetHwnd() == nullptr)
        return text_;
    const int length = ::GetWindowTextLengthW(GetHwnd());
    std::wstring text(static_cast<size_t>(std::max(length, 0)) + 1, L'\0');
    const int got = ::GetWindowTextW(GetHwnd(), text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(got, 0)));
    return text;
}

void CompoundStringControl::SetText(const std::wstring& text) {
    text_ = text;
    if (GetHwnd() != nullptr) {
        // Keeps the EN_CHANGE that SetWindowTextW sends from reaching OnTextChanged as if the user
        // had typed.
        SuppressUserEvents quiet(*this);
        ::SetWindowTextW(GetHwnd(), text.c_str());
    }
}

void CompoundStringControl::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    if (GetHwnd() != nullptr)
        ::SendMessageW(GetHwnd(), EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

int CompoundStringControl::GetPreferredHeight() const {
    // A positive height makes Layout give the edit box exactly this much instead of a share of the
    // free space.
    return lineHeight() + 8;
}

HWND CompoundStringControl::CreateWindowIn(HWND parent, int controlId) {
    // The 10 by 10 size is replaced by Layout; the read-only style comes from the member so that
    // SetReadOnly before creation still counts.
    const HWND edit = ::CreateWindowExW(
        WS_EX_CLIENTEDGE, L"Edit", text_.c_str(),
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | (readOnly_ ? ES_READONLY : 0), 0, 0, 10, 10,
        parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), nullptr, nullptr);
    if (edit != nullptr) {
        ::SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(dialogFont()), FALSE);
    }
    return edit;
}

void CompoundStringControl::OnCommand(WORD code) {
    if (code == EN_CHANGE && !AreUserEventsSuppressed() && OnTextChanged)
        OnTextChanged();
}

std::shared_ptr<SimpleListControl> SimpleListControl::Create(std::wstring id) {
    return std::make_shared<SimpleListControl>(std::move(id));
}

void SimpleListControl::SetColumnCount(int count) {
    // At least one column; every row's cells grow or shrink to match.
    columns_ = std::max(count, 1);
    for (Row& row : rows_)
        row.cells.resize(static_cast<size_t>(columns_));
}

void SimpleListControl::RemoveAll() {
    rows_.clear();
    selected_ = -1;
    if (GetHwnd() != nullptr) {
        SuppressUserEvents quiet(*this);
        ::SendMessageW(GetHwnd(), LVM_DELETEALLITEMS, 0, 0);
    }
}

// The window was made with LVS_SHAREIMAGELISTS, so it does not destroy the image list: the control
// does.
SimpleListControl::~SimpleListControl() {
    if (images_ != nullptr)
        ::ImageList_Destroy(images_);
}

void SimpleListControl::SetIcon(int row, int column, const Image& image) {
    // Only column 0 carries a picture.
    if (!validRow(row) || column != 0)
        return;
    rows_[row].icon = image;
    if (GetHwnd() != nullptr) {
        SuppressUserEvents quiet(*this);
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        item.iImage = imageIndexOf(rows_[row]);
        ::SendMessageW(GetHwnd(), LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
}

// Each call adds the icon to the image list anew and returns its index; the list is created and
// attached on the first icon, and without a window or icon the row shows none.
int SimpleListControl::imageIndexOf(const Row& row) {
    constexpr int kSize = 16;
    HICON icon = row.icon.GetIcon(kSize);
    if (icon == nullptr || GetHwnd() == nullptr)
        return I_IMAGENONE;
    if (images_ == nullptr) {
        images_ = ::ImageList_Create(kSize, kSize, ILC_COLOR32 | ILC_MASK, 16, 16);
        ::SendMessageW(GetHwnd(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images_));
    }
    return ::ImageList_AddIcon(images_, icon);
}

void SimpleListControl::SetRowCount(int count) {
    // New rows get as many empty cells as there are columns; a selection past the new end is
    // dropped before the window is rebuilt.
    rows_.resize(static_cast<size_t>(std::max(count, 0)),
                 Row{0, 0, std::vector<std::wstring>(columns_), 0, Image()});
    if (!validRow(selected_))
        selected_ = -1;
    showRows();
}

void SimpleListControl::SetRowColor(int row, COLORREF color) {
    if (validRow(row))
        rows_[row].color = color;
}

COLORREF SimpleListControl::GetRowColor(int row) const {
    return validRow(row) ? rows_[row].color : 0;
}

void SimpleListControl::SetRowId(int row, std::int64_t id) {
    if (validRow(row))
        rows_[row].id = id;
}

// Without id mapping a row's id is its index.
std::int64_t SimpleListControl::GetRowId(int row) const {
    if (!validRow(row))
        return -1;
    // With idMapping_ off, SetRowId is stored but has no effect here.
    return idMapping_ ? rows_[row].id : row;
}

void SimpleListControl::SetData(int row, int column, const std::wstring& text) {
    if (!validRow(row) || column < 0 || column >= columns_)
        return;
    rows_[row].cells[column] = text;
    if (GetHwnd() != nullptr) {
        SuppressUserEvents quiet(*this);
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = const_cast<wchar_t*>(rows_[row].cells[column].c_str());
        ::SendMessageW(GetHwnd(), LVM_SETITEMTEXTW, static_cast<WPARAM>(row),
                       reinterpret_cast<LPARAM>(&item));
    }
}

std::wstring SimpleListControl::GetData(int row, int column) const {
    return validRow(row) && column >= 0 && column < columns_ ? rows_[row].cells[column] : std::wstring();
}

// The column is ignored: a row has one tooltip value.
void SimpleListControl::SetToolTip(int row, int, std::int64_t value) {
    if (validRow(row))
        rows_[row].toolTip = value;
}

// The selection outlives the window, so that a form can be asked after its dialog ended.
std::optional<int> SimpleListControl::GetSelectedRow() const {
    if (!validRow(selected_))
        return std::nullopt;
    return selected_;
}

// The row is remembered even without a window; with one it is selected, focused and scrolled into
// view.
void SimpleListControl::SelectRow(int row) {
    if (!validRow(row))
        return;
    selected_ = row;
    if (GetHwnd() == nullptr)
        return;
    SuppressUserEvents quiet(*this);
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageW(GetHwnd(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    ::SendMessageW(GetHwnd(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

// The window holds as many items as the model has rows, each with its texts.
void SimpleListControl::showRows() {
    if (GetHwnd() == nullptr)
        return;
    // Drawing is switched off while every item is deleted and inserted again, then the whole
    // window is repainted once.
    SuppressUserEvents quiet(*this);
    ::SendMessageW(GetHwnd(), WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(GetHwnd(), LVM_DELETEALLITEMS, 0, 0);
    // The pictures are listed anew with the rows.
    if (images_ != nullptr) {
        ::SendMessageW(GetHwnd(), LVM_SETIMAGELIST, LVSIL_SMALL, 0);
        ::ImageList_Destroy(images_);
        // Nulling the handle makes imageIndexOf start a fresh list holding only the current rows'
        // pictures, instead of one that grows with each rebuild.
        images_ = nullptr;
    }
    for (int i = 0; i < GetRowCount(); ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = i;
        // An item is inserted with the first cell's text and its picture; the other columns are
        // filled through SetData.
        item.pszText = const_cast<wchar_t*>(rows_[i].cells[0].c_str());
        item.iImage = imageIndexOf(rows_[i]);
        ::SendMessageW(GetHwnd(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        for (int column = 1; column < columns_; ++column)
            SetData(i, column, rows_[i].cells[column]);
    }
    ::SendMessageW(GetHwnd(), WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(GetHwnd(), nullptr, TRUE);
}

HWND SimpleListControl::CreateWindowIn(HWND parent, int controlId) {
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&classes);
    // The pictures' image list is the control's, which outlives the window.
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LVS_REPORT | LVS_SHOWSELALWAYS |
                  LVS_SHAREIMAGELISTS;
    // selectionMode_ 0 allows one selected row; any other value allows several.
    if (selectionMode_ == 0)
        style |= LVS_SINGLESEL;
    if (!headers_)
        style |= LVS_NOCOLUMNHEADER;
    const HWND list =
        ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", style, 0, 0, 10, 10, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), nullptr, nullptr);
    if (list == nullptr)
        return nullptr;
    ::SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(dialogFont()), FALSE);
    DWORD extended = LVS_EX_FULLROWSELECT;
    if (gridLines_ != 0)
        extended |= LVS_EX_GRIDLINES;
    ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
    // Every column starts 100 pixels wide with an empty title; Layout later stretches column 0.
    for (int column = 0; column < columns_; ++column) {
        LVCOLUMNW header{};
        header.mask = LVCF_WIDTH | LVCF_TEXT;
        header.cx = 100;
        header.pszText = const_cast<wchar_t*>(L"");
        ::SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                       reinterpret_cast<LPARAM>(&header));
    }
    // The handle is set before showRows, which does nothing without a window.
    SetHwnd(list);
    showRows();
    return list;
}

LRESULT SimpleListControl::OnNotify(const NMHDR& header) {
    // When a row is selected it becomes selected_; a deselection clears selected_ only if it names
    // that row, so moving from row 2 to row 5 ends at 5 whichever notice comes first.
    if (header.code == LVN_ITEMCHANGED) {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        const bool was = (change.uOldState & LVIS_SELECTED) != 0;
        const bool is = (change.uNewState & LVIS_SELECTED) != 0;
        if (is)
            selected_ = change.iItem;
        else if (was && selected_ == change.iItem)
            selected_ = -1;
        return 0;
    }
    if (header.code == NM_DBLCLK) {
        const auto& activate = reinterpret_cast<const NMITEMACTIVATE&>(header);
        // Double clicks reach the handler only for a real row; a subitem of -1 is reported as
        // column 0.
        if (!AreUserEventsSuppressed() && OnCellDoubleClicked && validRow(activate.iItem))
            OnCellDoubleClicked(activate.iItem, std::max(activate.iSubItem, 0));
        return 0;
    }
    // Asking for item notices at prepaint lets each row's stored colour be set as its text colour
    // before it is drawn.
    if (header.code == NM_CUSTOMDRAW && rowColors_) {
        auto& draw = const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header));
        if (draw.nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            const int row = static_cast<int>(draw.nmcd.dwItemSpec);
            if (validRow(row))
                draw.clrText = rows_[row].color;
            return CDRF_DODEFAULT;
        }
    }
    return 0;
}

// --- the form view ---

WpfDockFormView::WpfDockFormView(std::wstring localisationId) : id_(std::move(localisationId)) {}

WpfDockFormView::~WpfDockFormView() {
    if (hwnd_ != nullptr && ::IsWindow(hwnd_))
        ::DestroyWindow(hwnd_);
}

void WpfDockFormView::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (hwnd_ != nullptr)
        ::EnableWindow(hwnd_, enabled ? TRUE : FALSE);
}

void WpfDockFormView::SetVisible(bool visible) {
    visible_ = visible;
    // SW_SHOWNA shows the view without activating it.
    if (hwnd_ != nullptr)
        ::ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

// A control added after Create gets its window at once, with an id from its new index, but no
// label: labelHeight is 0 past the end of labels_.
void WpfDockFormView::AddControl(std::shared_ptr<Control> control) {
    if (control == nullptr)
        return;
    control->view_ = this;
    controls_.push_back(std::move(control));
    if (hwnd_ != nullptr) {
        Control& added = *controls_.back();
        added.SetHwnd(added.CreateWindowIn(hwnd_, kFirstControlId + static_cast<int>(controls_.size()) - 1));
        Layout();
    }
}

HWND WpfDockFormView::Create(HWND parent, const RECT& rect) {
    registerViewClass(&WpfDockFormView::WindowProc);
    // Passing this as the creation parameter lets WindowProc store the view on WM_NCCREATE.
    hwnd_ = ::CreateWindowExW(WS_EX_CONTROLPARENT, kViewClass, id_.c_str(),
                              WS_CHILD | (visible_ ? WS_VISIBLE : 0) | WS_CLIPCHILDREN, rect.left, rect.top,
                              rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, nullptr, this);
    if (hwnd_ == nullptr)
        return nullptr;
    labels_.assign(controls_.size(), nullptr);
    for (size_t i = 0; i < controls_.size(); ++i) {
        Control& control = *controls_[i];
        // A label exists only when the full id plus .label has a translation.
        if (std::wstring label; Dravik::I18n::TryTranslate(control.GetFullId() + L".label", label))
            labels_[i] = ::CreateWindowExW(0, L"Static", label.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0,
                                           0, 0, hwnd_, nullptr, nullptr, nullptr);
        const HWND made = control.CreateWindowIn(hwnd_, kFirstControlId + static_cast<int>(i));
        // A control's CreateWindowIn may set its own handle, as SimpleListControl does; only
        // otherwise is the returned one stored.
        if (control.GetHwnd() == nullptr)
            control.SetHwnd(made);
    }
    Layout();
    return hwnd_;
}

// Controls with a positive preferred height get it; the rest share what is left evenly. E.g. a
// client 300 high with an edit box of 32 and one list, no labels: 300 - 32 - 6 leaves 262 for the
// list.
void WpfDockFormView::Layout() {
    if (hwnd_ == nullptr)
        return;
    RECT client{};
    ::GetClientRect(hwnd_, &client);
    const int width = client.right - client.left;
    int fixed = 0;
    int fillers = 0;
    for (size_t i = 0; i < controls_.size(); ++i) {
        const int height = controls_[i]->GetPreferredHeight();
        fixed += (height > 0 ? height : 0) + labelHeight(i);
        fillers += height > 0 ? 0 : 1;
    }
    const int gaps = kSpacing * static_cast<int>(controls_.size() > 0 ? controls_.size() - 1 : 0);
    const int left = std::max(client.bottom - client.top - fixed - gaps, 0);
    int y = 0;
    for (size_t i = 0; i < controls_.size(); ++i) {
        const auto& control = controls_[i];
        if (const int label = labelHeight(i); label > 0) {
            ::MoveWindow(labels_[i], 0, y, width, label - kLabelGap, TRUE);
            y += label;
        }
        int height = control->GetPreferredHeight();
        if (height <= 0)
            height = fillers > 0 ? left / fillers : 0;
        if (control->GetHwnd() != nullptr)
            ::MoveWindow(control->GetHwnd(), 0, y, width, height, TRUE);
        // A list's first column spans the width minus a scroll bar and 4 pixels, never under 20.
        if (auto* list = dynamic_cast<SimpleListControl*>(control.get()); list != nullptr && list->GetHwnd())
            ::SendMessageW(list->GetHwnd(), LVM_SETCOLUMNWIDTH, 0,
                           std::max(width - ::GetSystemMetrics(SM_CXVSCROLL) - 4, 20));
        y += height + kSpacing;
    }
}

void WpfDockFormView::FocusActiveControl() {
    // Without an active control the first one gets the focus.
    Control* control = active_ != nullptr ? active_ : (controls_.empty() ? nullptr : controls_.front().get());
    if (control != nullptr && control->GetHwnd() != nullptr)
        ::SetFocus(control->GetHwnd());
}

SIZE WpfDockFormView::GetMinSize() const {
    int height = 0;
    for (size_t i = 0; i < controls_.size(); ++i) {
        const int preferred = controls_[i]->GetPreferredHeight();
        // A control that fills is counted as four lines; kSpacing is added after each control, one
        // more gap than Layout uses.
        height += (preferred > 0 ? preferred : 4 * lineHeight()) + labelHeight(i) + kSpacing;
    }
    return {240, height};
}

int WpfDockFormView::labelHeight(size_t index) const {
    return index < labels_.size() && labels_[index] != nullptr ? lineHeight() + kLabelGap : 0;
}

LRESULT WpfDockFormView::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Messages that arrive before WM_NCCREATE, or after WM_NCDESTROY cleared the pointer, find no
    // view and get only default handling.
    auto* view = reinterpret_cast<WpfDockFormView*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (view != nullptr) {
        switch (message) {
        case WM_SIZE:
            view->Layout();
            return 0;
        case WM_COMMAND: {
            // Labels were created with id 0, so their index is negative and they are ignored.
            const int index = LOWORD(wParam) - kFirstControlId;
            if (index >= 0 && index < static_cast<int>(view->controls_.size()))
                view->controls_[index]->OnCommand(HIWORD(wParam));
            return 0;
        }
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            const int index = static_cast<int>(header->idFrom) - kFirstControlId;
            if (index >= 0 && index < static_cast<int>(view->controls_.size()))
                return view->controls_[index]->OnNotify(*header);
            return 0;
        }
        // Clearing every handle makes later setter calls only store state instead of touching
        // destroyed windows.
        case WM_NCDESTROY:
            for (const auto& control : view->controls_)
                control->SetHwnd(nullptr);
            view->hwnd_ = nullptr;
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            break;
        default:
            break;
        }
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// --- the modal dialog ---

namespace {

// The same id names the in-memory template below and the template the CDialog is built from.
constexpr WORD kDialogTemplate = 32528;
// Button ids are kFirstButtonId plus the button's index; the dialog's result is decoded the same
// way.
constexpr int kFirstButtonId = 1000;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 26;
constexpr int kMargin = 10;

const AFX_DLGTEMPLATE kModalTemplates[] = {
    {kDialogTemplate, L"", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME, 0, 0, 220, 240,
     nullptr, 0},
};
AFX_DIALOG_TEMPLATES(kModalTemplates);

// Button texts by kind; the kinds this toolkit knows are 0 (accept) and 3 (cancel).
std::wstring buttonText(int kind) {
    // Any kind other than 0 gets the cancel text.
    return kind == 0 ? Dravik::I18n::Translate("dvpf.Button.Ok")
                     : Dravik::I18n::Translate("dvpf.Button.Cancel");
}

} // namespace

// Buttons are held as parallel vectors: kinds[i] and enabled[i] describe the button with id
// kFirstButtonId + i.
class ModalDialog::Window : public CDialog {
public:
    Window(ModalDialog& dialog, CWnd* owner, WpfDockFormView& view, std::wstring id)
        : CDialog(kDialogTemplate, owner), dialog_(dialog), view_(view), id_(std::move(id)) {}

    std::vector<int> kinds;
    std::vector<bool> enabled;
    std::optional<SIZE> size, minimum;

    // Ends the dialog with the button of the index, when it may be pressed.
    bool pressIndex(std::size_t index) {
        // The handler hears the kind before the dialog ends; the end code carries the index, which
        // DoModal turns back into the kind.
        if (index >= kinds.size() || !enabled[index])
            return false;
        if (dialog_.OnButtonPressed)
            dialog_.OnButtonPressed(kinds[index]);
        EndDialog(kFirstButtonId + static_cast<int>(index));
        return true;
    }
    // Before the window exists only the flag is kept; OnInitDialog applies it when the button is
    // created.
    void applyEnabled(std::size_t index) {
        if (m_hWnd != nullptr)
            if (const HWND button = ::GetDlgItem(m_hWnd, kFirstButtonId + static_cast<int>(index)))
                ::EnableWindow(button, enabled[index] ? TRUE : FALSE);
    }

    // The order matters: the size is applied before the view is made to fill the client area,
    // buttons exist before layout places them, and the responder runs last. FALSE tells the dialog
    // the focus was set here.
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        ::SetWindowTextW(m_hWnd, Dravik::I18n::Translate(id_).c_str());
        if (size)
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, size->cx, size->cy,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        view_.Create(m_hWnd, client);
        for (size_t i = 0; i < kinds.size(); ++i) {
            DWORD style =
                WS_CHILD | WS_VISIBLE | WS_TABSTOP | (kinds[i] == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            const HWND button = ::CreateWindowExW(
                0, L"Button", buttonText(kinds[i]).c_str(), style, 0, 0, kButtonWidth, kButtonHeight, m_hWnd,
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstButtonId + i)), nullptr, nullptr);
            ::SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)),
                           FALSE);
            applyEnabled(i);
        }
        layout();
        view_.FocusActiveControl();
        if (answerer && !pal::responder::personAnswers())
            respond();
        return FALSE;
    }

    // A press on a disabled button is still reported as handled, so it goes nowhere else.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        const int index = LOWORD(wParam) - kFirstButtonId;
        if (index >= 0 && index < static_cast<int>(kinds.size())) {
            pressIndex(static_cast<std::size_t>(index));
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
    // Enter presses the accept button, Escape and the close box the cancel button.
    void OnOK() override { pressKind(0); }
    // Without a cancel button the dialog still ends, with IDCANCEL, which DoModal returns as no
    // kind.
    void OnCancel() override {
        if (!pressKind(3))
            EndDialog(IDCANCEL);
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The minimum from SetSize bounds resizing; the buttons are placed again after the default
        // handling of WM_SIZE.
        if (message == WM_GETMINMAXINFO && minimum) {
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize = {minimum->cx, minimum->cy};
            return 0;
        }
        const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        if (message == WM_SIZE)
            layout();
        return result;
    }

    // A disabled button's kind ends nothing: Enter does not pass a greyed OK.
    bool pressKind(int kind) {
        // Reports true once a button of the kind exists, even if it is disabled, so Escape with a
        // greyed cancel button does not fall back to IDCANCEL.
        const auto found = std::ranges::find(kinds, kind);
        if (found == kinds.end())
            return false;
        pressIndex(static_cast<std::size_t>(found - kinds.begin()));
        return true;
    }

    // Gets the responder's text answer and says whether the form could take it.
    std::function<bool(const std::wstring&)> answerer;

private:
    // The responder's answer, carried out through the dialog's own buttons and form.
    void respond() {
        pal::responder::Prompt prompt;
        prompt.kind = "FormDialog";
        prompt.caption = Dravik::I18n::Translate(id_);
        prompt.text = view_.GetLocalisationId();
        const auto answer = pal::responder::take();
        // No answer, a text the form refuses, or a kind with no button each end the dialog as
        // cancelled.
        if (!answer) {
            pal::responder::unanswered(prompt, "closed");
            EndDialog(IDCANCEL);
            return;
        }
        int kind = 0;
        // A numeric answer names a button kind; a text the form takes means the accept button.
        if (answer->number) {
            kind = *answer->number;
        } else if (!answerer(answer->text)) {
            pal::responder::refused(prompt, *answer, "the form has no such item");
            EndDialog(IDCANCEL);
            return;
        }
        const auto found = std::ranges::find(kinds, kind);
        if (found == kinds.end()) {
            pal::responder::refused(prompt, *answer, "the dialog has no such button");
            EndDialog(IDCANCEL);
            return;
        }
        pal::responder::answered(prompt, answer->describe(), "responder");
        // The press is posted, so it goes through OnCommand and pressIndex, with the enabled
        // check, once the dialog's message loop runs.
        PostMessage(WM_COMMAND, static_cast<WPARAM>(kFirstButtonId + (found - kinds.begin())), 0);
    }

    // The view fills the margins above the buttons, which are placed right to left: in a client
    // 400 wide with two buttons, the last starts at 302 and the first at 208.
    void layout() {
        if (m_hWnd == nullptr)
            return;
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        const int buttonsTop = client.bottom - kMargin - kButtonHeight;
        if (view_.GetHwnd() != nullptr)
            ::MoveWindow(view_.GetHwnd(), kMargin, kMargin, std::max<int>(client.right - 2 * kMargin, 0),
                         std::max<int>(buttonsTop - 2 * kMargin, 0), TRUE);
        int x = client.right - kMargin;
        for (size_t i = kinds.size(); i-- > 0;) {
            x -= kButtonWidth;
            if (const HWND button = ::GetDlgItem(m_hWnd, kFirstButtonId + static_cast<int>(i)))
                ::MoveWindow(button, x, buttonsTop, kButtonWidth, kButtonHeight, TRUE);
            x -= kSpacing;
        }
    }

    ModalDialog& dialog_;
    WpfDockFormView& view_;
    std::wstring id_;
};

ModalDialog::ModalDialog(CWnd* owner, WpfDockFormView& view, std::wstring localisationId)
    : window_(std::make_unique<Window>(*this, owner, view, std::move(localisationId))) {}

ModalDialog::~ModalDialog() = default;

// Buttons must be added before DoModal, as OnInitDialog creates them; each starts enabled.
void ModalDialog::AddButton(int kind) {
    window_->kinds.push_back(kind);
    window_->enabled.push_back(true);
}

void ModalDialog::SetButtonEnabled(int index, bool enabled) {
    if (index < 0 || index >= static_cast<int>(window_->kinds.size()))
        return;
    window_->enabled[static_cast<std::size_t>(index)] = enabled;
    window_->applyEnabled(static_cast<std::size_t>(index));
}

bool ModalDialog::IsButtonEnabled(int index) const {
    return index >= 0 && index < static_cast<int>(window_->kinds.size()) &&
           window_->enabled[static_cast<std::size_t>(index)];
}

// Both are stored and used once the dialog runs: the size in OnInitDialog, the minimum on
// WM_GETMINMAXINFO.
void ModalDialog::SetSize(SIZE size, SIZE minimum) {
    window_->size = size;
    window_->minimum = minimum;
}

void ModalDialog::PressButton(int index) {
    // Works only while the dialog is open; pressIndex checks the range and whether the button is
    // enabled.
    if (window_->m_hWnd != nullptr && index >= 0)
        window_->pressIndex(static_cast<std::size_t>(index));
}

void ModalDialog::AnswerWith(std::function<bool(const std::wstring&)> answerer) {
    window_->answerer = std::move(answerer);
}

// A result of kFirstButtonId + i gives kinds[i]; IDCANCEL or a failed dialog lies outside that
// range and gives no value.
std::optional<int> ModalDialog::DoModal() {
    const INT_PTR result = window_->DoModal();
    const INT_PTR index = result - kFirstButtonId;
    if (index < 0 || index >= static_cast<INT_PTR>(window_->kinds.size()))
        return std::nullopt;
    return window_->kinds[static_cast<size_t>(index)];
}

HWND ModalDialog::GetHwnd() const {
    return window_->m_hWnd;
}

} // namespace dvpf
