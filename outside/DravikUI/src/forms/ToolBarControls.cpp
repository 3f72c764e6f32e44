/*
 * Builds the native Win32 windows for a forms tool bar and its items: push and toggle buttons,
 * etched separators, drop-down lists and pop-up windows. Each item keeps its state in its own
 * fields and copies that state to its window whenever one exists, so setters work both before and
 * after the window is made. A bar's window is entered in a map from handle to bar. Its window
 * procedure turns each WM_COMMAND child id (kFirstItemId plus the list index) back into an item
 * and calls that item's OnCommand. State set from code runs under SuppressUserEvents, so the
 * notifications it causes reach no user callback. Pop-ups end when they lose activation, either
 * through a posted WM_CLOSE or through OnIdle.
 */
#include "DravikUI/FormsToolBar.h"

#include "DravikUI/Images.h"
#include "win/controls/commctrl.h"
#include "win/gdi.h"
#include "win/user.h"
#include "xtp/ImageManager.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace dvpf {

namespace {

// Window class registered the first time a bar is created; every bar window shares BarProc through
// it.
constexpr const wchar_t* kBarClass = L"DvpfToolBar";
// Item i of a bar gets child id kFirstItemId + i, and BarProc subtracts this value to index
// controls_ again; with three items the ids are 200, 201 and 202.
constexpr int kFirstItemId = 200;
// Pixels left before the first item and after every item by layout.
constexpr int kGap = 2;

// A stock object is shared and is not deleted, so every window can be given it without tracking
// who owns it.
HFONT barFont() {
    return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

// Measures the text in the bar font on a screen DC, restoring the old font before the DC is
// released; each call takes its own DC, so widths follow text changes as they happen.
int textWidth(const std::wstring& text) {
    const HDC dc = ::GetDC(nullptr);
    const HGDIOBJ old = ::SelectObject(dc, barFont());
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return size.cx;
}

// A function-local static, so the map exists on first use from BarProc; CreateWindowIn adds
// entries, and WM_NCDESTROY or the bar's destructor removes them.
std::map<HWND, ToolBarControl*>& barsByWindow() {
    static std::map<HWND, ToolBarControl*> bars;
    return bars;
}

} // namespace

// An empty Image comes back when the resource manager yields no path for the name.
Image ImageFromFile(const std::wstring& name, std::initializer_list<int> sizes) {
    const std::wstring path = Dravik::Images::ResourceManager::Instance().GetImagePath(name);
    if (path.empty())
        return {};
    // One id per file for the program's run: the image manager keeps what it read.
    static std::map<std::wstring, UINT> ids;
    // operator[] inserts 0 for a path not seen before, so a stored 0 means "not loaded" and the
    // file is read again on the next call.
    UINT& id = ids[path];
    if (id == 0)
        id = XTPImageManager()->AddCustomIconFromFile(path.c_str());
    return Image::FromImageId(id, sizes);
}

// --- buttons ---

std::shared_ptr<ButtonControl> ButtonControl::Create(std::wstring id) {
    return std::make_shared<ButtonControl>(std::move(id));
}

// A picture button has a fixed width of 26 pixels; a text button is its id's text width plus 12,
// so an id measuring 40 pixels gives 52.
int ButtonControl::GetPreferredWidth() const {
    return image_.IsEmpty() ? textWidth(GetId()) + 12 : 26;
}

// Runs the handler only when the button is enabled and a handler is set; a call from code goes
// through here directly and skips the suppression test that OnCommand makes.
void ButtonControl::Press() {
    if (IsEnabled() && OnClick)
        OnClick();
}

HWND ButtonControl::CreateWindowIn(HWND parent, int controlId) {
    return makeButton(parent, controlId, BS_PUSHBUTTON);
}

// The button's window of a kind: its picture, or its id where it has none. A picture button
// keeps its hint as its label, unseen, for whoever finds buttons by what they say.
HWND ButtonControl::makeButton(HWND parent, int controlId, DWORD kind) {
    // The 16-pixel icon decides both the label text and the BS_ICON style; a null icon gives a
    // plain text button labelled with the id.
    const HICON icon = image_.GetIcon(16);
    const HWND button = ::CreateWindowExW(
        0, L"Button", icon != nullptr ? GetHint().c_str() : GetId().c_str(),
        WS_CHILD | WS_VISIBLE | kind | (icon != nullptr ? BS_ICON : 0) | (IsEnabled() ? 0 : WS_DISABLED), 0,
        0, GetPreferredWidth(), GetPreferredHeight(), parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), nullptr, nullptr);
    // The font and image are set only when creation succeeded; the caller stores the returned
    // handle, which may be null.
    if (button != nullptr) {
        ::SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(barFont()), FALSE);
        if (icon != nullptr)
            ::SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    }
    return button;
}

// Clicks that arrive while user events are suppressed are dropped.
void ButtonControl::OnCommand(WORD code) {
    if (code == BN_CLICKED && !AreUserEventsSuppressed())
        Press();
}

std::shared_ptr<ToggleControl> ToggleControl::Create(std::wstring id) {
    return std::make_shared<ToggleControl>(std::move(id));
}

// The field is set first, so a window made later by CreateWindowIn starts in this state; on a live
// window the check is sent quietly so OnCheckedChanged does not fire.
void ToggleControl::SetChecked(bool checked) {
    checked_ = checked;
    if (GetHwnd() != nullptr) {
        SuppressUserEvents quiet(*this);
        ::SendMessageW(GetHwnd(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

HWND ToggleControl::CreateWindowIn(HWND parent, int controlId) {
    // BS_AUTOCHECKBOX with BS_PUSHLIKE gives a button that flips itself on each click and stays
    // pressed while checked.
    const HWND button = makeButton(parent, controlId, BS_AUTOCHECKBOX | BS_PUSHLIKE);
    if (button != nullptr)
        ::SendMessageW(button, BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
    return button;
}

void ToggleControl::OnCommand(WORD code) {
    if (code != BN_CLICKED || GetHwnd() == nullptr)
        return;
    // The auto check box has already flipped, so the state is read back from the window rather
    // than inverted; the read happens even while suppressed, which keeps checked_ matched to the
    // window.
    checked_ = ::SendMessageW(GetHwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (!AreUserEventsSuppressed() && OnCheckedChanged)
        OnCheckedChanged();
}

std::shared_ptr<SeparatorControl> SeparatorControl::Create(std::wstring id) {
    return std::make_shared<SeparatorControl>(std::move(id));
}

HWND SeparatorControl::CreateWindowIn(HWND parent, int controlId) {
    return ::CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_ETCHEDVERT, 0, 0,
                             GetPreferredWidth(), GetPreferredHeight(), parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), nullptr, nullptr);
}

// --- select lists ---

std::shared_ptr<SelectControl> SelectControl::Create(std::wstring id) {
    return std::make_shared<SelectControl>(std::move(id));
}

// New items start enabled; the whole list is sent to the window again.
void SelectControl::AddItem(const std::wstring& text, std::int64_t customId, const Image& image) {
    items_.push_back(Item{text, customId, image, true});
    showItems();
}

// Keeps the first index items, and an index out of range changes nothing. A selection at or past
// the cut is cleared: with five items and selection 3, RemoveItemsFrom(2) leaves two items and no
// selection.
void SelectControl::RemoveItemsFrom(int index) {
    if (index < 0 || index >= GetItemCount())
        return;
    items_.resize(static_cast<std::size_t>(index));
    if (selected_ >= index)
        selected_ = -1;
    showItems();
}

std::int64_t SelectControl::GetItemCustomId(int index) const {
    return index >= 0 && index < GetItemCount() ? items_[index].customId : -1;
}

std::wstring SelectControl::GetItemText(int index) const {
    return index >= 0 && index < GetItemCount() ? items_[index].text : std::wstring();
}

// When custom ids repeat, the first matching item's index is returned.
int SelectControl::FindByCustomId(std::int64_t customId) const {
    const auto it = std::ranges::find(items_, customId, &Item::customId);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// The enabled flag lives only in items_; the combo box shows every item the same way, and Choose
// is what refuses disabled ones.
void SelectControl::SetItemEnabled(int index, bool enabled) {
    if (index >= 0 && index < GetItemCount())
        items_[index].enabled = enabled;
}

bool SelectControl::IsItemEnabled(int index) const {
    return index >= 0 && index < GetItemCount() && items_[index].enabled;
}

std::optional<std::int64_t> SelectControl::GetSelectedCustomId() const {
    if (selected_ < 0 || selected_ >= GetItemCount())
        return std::nullopt;
    return items_[selected_].customId;
}

void SelectControl::SetSelectedIndex(int index) {
    // Any out-of-range index, -1 included, clears the selection; -1 cast to WPARAM makes
    // CB_SETCURSEL clear the box as well.
    selected_ = index >= 0 && index < GetItemCount() ? index : -1;
    if (GetHwnd() != nullptr) {
        SuppressUserEvents quiet(*this);
        ::SendMessageW(GetHwnd(), CB_SETCURSEL, static_cast<WPARAM>(selected_), 0);
    }
}

// A refused choice sends the current selection again, so a box the user moved onto a disabled item
// snaps back. Choosing the index already selected raises no event.
void SelectControl::Choose(int index) {
    if (!IsEnabled() || !IsItemEnabled(index)) {
        SetSelectedIndex(selected_);
        return;
    }
    if (index == selected_)
        return;
    SetSelectedIndex(index);
    if (!AreUserEventsSuppressed() && OnIndexChanged)
        OnIndexChanged();
}

// The width is at least minWidth_, and each item needs its text width plus 30: with minWidth_ 80
// and items measuring 40 and 70, the result is max(80, 70, 100) = 100.
int SelectControl::GetPreferredWidth() const {
    int width = minWidth_;
    for (const Item& item : items_)
        width = std::max(width, textWidth(item.text) + 30);
    return width;
}

// Rebuilds the window's list from items_ in order, so combo indices equal items_ indices;
// suppression keeps the resulting CBN_SELCHANGE away from Choose.
void SelectControl::showItems() {
    if (GetHwnd() == nullptr)
        return;
    SuppressUserEvents quiet(*this);
    ::SendMessageW(GetHwnd(), CB_RESETCONTENT, 0, 0);
    for (const Item& item : items_)
        ::SendMessageW(GetHwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.text.c_str()));
    ::SendMessageW(GetHwnd(), CB_SETCURSEL, static_cast<WPARAM>(selected_), 0);
}

// For a CBS_DROPDOWNLIST box the height of 200 sizes the dropped list. The handle is stored here
// before showItems, which does nothing without one, and the bar then sees it already set.
HWND SelectControl::CreateWindowIn(HWND parent, int controlId) {
    const HWND combo = ::CreateWindowExW(
        0, L"ComboBox", L"",
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | (IsEnabled() ? 0 : WS_DISABLED), 0, 0,
        GetPreferredWidth(), 200, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), nullptr,
        nullptr);
    if (combo != nullptr) {
        ::SendMessageW(combo, WM_SETFONT, reinterpret_cast<WPARAM>(barFont()), FALSE);
        SetHwnd(combo);
        showItems();
    }
    return combo;
}

void SelectControl::OnCommand(WORD code) {
    if (code != CBN_SELCHANGE || GetHwnd() == nullptr || AreUserEventsSuppressed())
        return;
    // CB_GETCURSEL can give -1; IsItemEnabled rejects it, so Choose restores the current
    // selection.
    Choose(static_cast<int>(::SendMessageW(GetHwnd(), CB_GETCURSEL, 0, 0)));
}

// --- popups ---

namespace {

constexpr const wchar_t* kPopupClass = L"DvpfPopup";
// The single child of a pop-up gets this id, and PopupProc forwards WM_COMMAND carrying it to the
// content.
constexpr int kPopupContentId = 300;

std::map<HWND, PopupControl*>& popupsByWindow() {
    static std::map<HWND, PopupControl*> popups;
    return popups;
}

// The pop-ups that lost the person and wait for their posted close.
std::set<PopupControl*>& popupsToClose() {
    static std::set<PopupControl*> popups;
    return popups;
}

} // namespace

std::shared_ptr<PopupControl> PopupControl::Create(std::wstring id) {
    return std::make_shared<PopupControl>(std::move(id));
}

// Close removes this object from both maps, so neither map keeps a pointer to it after
// destruction.
PopupControl::~PopupControl() {
    Close();
}

// Takes effect at the next Open; Open does nothing while no content is set.
void PopupControl::SetContent(std::shared_ptr<Control> content) {
    content_ = std::move(content);
}

bool PopupControl::IsOpen() const {
    // The pop-up counts as open only while its window exists and is visible.
    return window_ != nullptr && ::IsWindowVisible(window_);
}

// Registers the class once per process. The pop-up is owned by the anchor's top-level window and
// sized to the content plus 2 pixels on each side, with the height raised to at least 20 first:
// content 100 by 15 gives a 104 by 24 window with the content at (1,1), 100 by 20.
void PopupControl::Open() {
    if (content_ == nullptr || IsOpen())
        return;
    WNDCLASSW wc{};
    if (!::GetClassInfoW(nullptr, kPopupClass, &wc)) {
        wc.lpfnWndProc = &PopupControl::PopupProc;
        wc.lpszClassName = kPopupClass;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        ::RegisterClassW(&wc);
    }
    // Without an anchor window, the rectangle and so the corner stay at the screen origin.
    RECT at{0, 0, 0, 0};
    HWND owner = nullptr;
    if (anchor_ != nullptr && anchor_->GetHwnd() != nullptr) {
        ::GetWindowRect(anchor_->GetHwnd(), &at);
        owner = ::GetAncestor(anchor_->GetHwnd(), GA_ROOT);
    }
    const int width = content_->GetPreferredWidth() + 4;
    const int height = std::max(content_->GetPreferredHeight(), 20) + 4;
    // Placement 2 puts the popup under its anchor; any other, beside it.
    const POINT corner = placement_ == 2 ? POINT{at.left, at.bottom} : POINT{at.right, at.top};
    window_ = ::CreateWindowExW(WS_EX_TOOLWINDOW, kPopupClass, L"", WS_POPUP | WS_BORDER, corner.x, corner.y,
                                width, height, owner, nullptr, nullptr, nullptr);
    if (window_ == nullptr)
        return;
    // Registered before the child is made and the window shown, so PopupProc finds the pop-up for
    // messages sent during those steps.
    popupsByWindow()[window_] = this;
    content_->SetHwnd(content_->CreateWindowIn(window_, kPopupContentId));
    if (content_->GetHwnd() != nullptr)
        ::MoveWindow(content_->GetHwnd(), 1, 1, width - 4, height - 4, TRUE);
    ::ShowWindow(window_, SW_SHOW);
    // Focusing the content activates the pop-up, so a later switch to another window delivers the
    // WA_INACTIVE that closes it.
    if (content_->GetHwnd() != nullptr)
        ::SetFocus(content_->GetHwnd());
}

// window_ is cleared through exchange and the map entry is erased before DestroyWindow, so
// messages sent while it is destroyed find no pop-up and go to DefWindowProc. A second Close does
// nothing.
void PopupControl::Close() {
    if (window_ == nullptr)
        return;
    const HWND closing = std::exchange(window_, nullptr);
    popupsByWindow().erase(closing);
    popupsToClose().erase(this);
    if (content_ != nullptr)
        content_->SetHwnd(nullptr);
    ::DestroyWindow(closing);
}

// Messages for windows not in the map, whether before registration or after Close, go to
// DefWindowProc.
LRESULT PopupControl::PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto found = popupsByWindow().find(hwnd);
    PopupControl* popup = found != popupsByWindow().end() ? found->second : nullptr;
    if (popup != nullptr) {
        if (message == WM_COMMAND && LOWORD(wParam) == kPopupContentId && popup->content_ != nullptr) {
            popup->content_->OnCommand(HIWORD(wParam));
            return 0;
        }
        // Another window took the person: the popup goes.
        if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE) {
            // The pop-up is recorded as well, so OnIdle can close it if the posted WM_CLOSE has
            // not been handled yet.
            popupsToClose().insert(popup);
            ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
            return 0;
        }
        if (message == WM_CLOSE) {
            popup->Close();
            return 0;
        }
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// A nonzero last closes every pop-up in the window map; zero closes only those that lost
// activation. Pointers are copied out first, because Close erases from the containers being read.
void OnIdle(int last) {
    std::vector<PopupControl*> closing;
    if (last != 0) {
        for (const auto& [window, popup] : popupsByWindow())
            closing.push_back(popup);
    } else {
        closing.assign(popupsToClose().begin(), popupsToClose().end());
    }
    // Each close changes both lists.
    for (PopupControl* popup : closing)
        popup->Close();
}

// --- the bar ---

std::shared_ptr<ToolBarControl> ToolBarControl::Create(std::wstring id) {
    return std::make_shared<ToolBarControl>(std::move(id));
}

// A bar whose window still exists leaves the map here, so BarProc cannot reach the destroyed
// object.
ToolBarControl::~ToolBarControl() {
    if (GetHwnd() != nullptr)
        barsByWindow().erase(GetHwnd());
}

// Null is ignored. Without a bar window, the control's window is made later in CreateWindowIn;
// with one, it is made now with id kFirstItemId plus its index (the fourth control gets 203) and
// the row is laid out again.
void ToolBarControl::AddControl(std::shared_ptr<Control> control) {
    if (control == nullptr)
        return;
    control->parent_ = this;
    controls_.push_back(std::move(control));
    if (GetHwnd() != nullptr) {
        Control& added = *controls_.back();
        added.SetHwnd(added.CreateWindowIn(GetHwnd(), kFirstItemId + static_cast<int>(controls_.size()) - 1));
        layout();
    }
}

// The bar and its map entry are set before any child is created, so BarProc already knows the bar
// while children are made. The bar starts 10 pixels wide; nothing here widens it.
HWND ToolBarControl::CreateWindowIn(HWND parent, int controlId) {
    WNDCLASSW wc{};
    if (!::GetClassInfoW(nullptr, kBarClass, &wc)) {
        wc.lpfnWndProc = &ToolBarControl::BarProc;
        wc.lpszClassName = kBarClass;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        ::RegisterClassW(&wc);
    }
    const HWND bar =
        ::CreateWindowExW(WS_EX_CONTROLPARENT, kBarClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                          10, GetPreferredHeight(), parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), nullptr, nullptr);
    if (bar == nullptr)
        return nullptr;
    SetHwnd(bar);
    barsByWindow()[bar] = this;
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        Control& control = *controls_[i];
        const HWND made = control.CreateWindowIn(bar, kFirstItemId + static_cast<int>(i));
        // A control that stored its own handle while being created, as SelectControl does, keeps
        // it; any other control takes the returned one.
        if (control.GetHwnd() == nullptr)
            control.SetHwnd(made);
    }
    // The hints, each the translation of its control's full id.
    tips_ = ::CreateWindowExW(0, TOOLTIPS_CLASSW, L"", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, bar, nullptr,
                              nullptr, nullptr);
    if (tips_ != nullptr)
        for (const auto& control : controls_) {
            if (control->GetHwnd() == nullptr)
                continue;
            const std::wstring hint = control->GetHint();
            TTTOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            // TTF_IDISHWND makes uId the control's window handle, and TTF_SUBCLASS lets the
            // tooltip watch that window's mouse messages itself.
            tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            tool.hwnd = bar;
            tool.uId = reinterpret_cast<UINT_PTR>(control->GetHwnd());
            tool.lpszText = const_cast<wchar_t*>(hint.c_str());
            ::SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    layout();
    return bar;
}

// Places the controls left to right from kGap, each taking its preferred width plus kGap, whether
// or not it has a window. Other controls sit at y 2 at full size. A separator 8 wide at x 30
// becomes a 2-pixel line at x 33, y 5, its height less 6.
void ToolBarControl::layout() {
    int x = kGap;
    for (const auto& control : controls_) {
        const int width = control->GetPreferredWidth();
        const int height = control->GetPreferredHeight();
        // A separator is its etched line alone, in the middle of its place.
        const bool line = dynamic_cast<SeparatorControl*>(control.get()) != nullptr;
        if (control->GetHwnd() != nullptr)
            ::MoveWindow(control->GetHwnd(), line ? x + width / 2 - 1 : x, line ? 5 : 2, line ? 2 : width,
                         line ? height - 6 : height, TRUE);
        x += width + kGap;
    }
}

LRESULT ToolBarControl::BarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto found = barsByWindow().find(hwnd);
    ToolBarControl* bar = found != barsByWindow().end() ? found->second : nullptr;
    if (bar != nullptr) {
        if (message == WM_COMMAND) {
            // Ids outside the list are still consumed, returning 0 without reaching any control.
            const int index = LOWORD(wParam) - kFirstItemId;
            if (index >= 0 && index < static_cast<int>(bar->controls_.size()))
                bar->controls_[index]->OnCommand(HIWORD(wParam));
            return 0;
        }
        // The hints are a window of their own, owned by the top-level window and not a child of
        // the bar: nothing else ends them when the bar goes with its form.
        if (message == WM_DESTROY && bar->tips_ != nullptr)
            ::DestroyWindow(std::exchange(bar->tips_, nullptr));
        // The last message the bar window gets. Children lose their handles, and the entry is
        // erased through the iterator found above, so the destructor later finds no handle to
        // remove.
        if (message == WM_NCDESTROY) {
            for (const auto& control : bar->controls_)
                control->SetHwnd(nullptr);
            bar->tips_ = nullptr;
            bar->SetHwnd(nullptr);
            barsByWindow().erase(found);
        }
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace dvpf
