// The windows the vault shows inside the program: a page for a document tab, and an explorer
// for a pane, a list of the vault's entries that asks for its rows only as they are drawn, so
// a vault of many files lists at once.
#include "DVPDMProxy/Vault.h"

#include "state.h"

#include "DVDiagnostics/DVLog.h"
#include "pal/path.h"
#include "windows.h"

#include <cwchar>
#include <filesystem>

namespace {

// Pages and explorers store a pointer to their C++ object in GWLP_USERDATA after creation; their
// window procedures read it back from there.
constexpr const wchar_t* kPageClass = L"DVPDMPage";
constexpr const wchar_t* kExplorerClass = L"DVPDMExplorer";
constexpr const wchar_t* kParkingClass = L"DVPDMParking";
// The list's child id: explorerProc finds the list by it with GetDlgItem and accepts WM_NOTIFY
// only from it.
constexpr int kListId = 1;

// The parking window only holds hidden children, so default handling is all it needs.
LRESULT parkingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// Pages are made before their holder gives them a parent: until then they wait, hidden, under
// a window of their own.
HWND parking() {
    // Made once and reused while it lives; once destroyed, IsWindow fails and a new one is made.
    // The class is then registered again, and a refused repeat registration is ignored.
    static HWND window = nullptr;
    if (window != nullptr && ::IsWindow(window))
        return window;
    WNDCLASSW wc{};
    wc.lpfnWndProc = parkingProc;
    wc.lpszClassName = kParkingClass;
    ::RegisterClassW(&wc);
    // A zero-size popup without WS_VISIBLE, so children made under it stay off screen until their
    // holder gives them a parent.
    window =
        ::CreateWindowExW(0, kParkingClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    return window;
}

// What the page shows: its name, the vault, how many files it holds and the favourites.
void paintPage(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(hwnd, &ps);
    RECT client;
    ::GetClientRect(hwnd, &client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOW));
    // Null before GetWindow stores the pointer or after the destructor clears it; the name line
    // then shows only its label.
    auto* page = reinterpret_cast<DVPDMPage*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    // The previous font is kept so it can be selected back before EndPaint.
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    // Each line moves y down 20 pixels: the first is drawn at 16, the second at 36, the third at
    // 56.
    int y = 16;
    const auto line = [&](const std::wstring& text, int indent = 16) {
        ::TextOutW(dc, indent, y, text.c_str(), static_cast<int>(text.size()));
        y += 20;
    };
    const std::filesystem::path vault = dvpdm::VaultFolder();
    line(L"Work mix: " + (page != nullptr ? page->GetName() : std::wstring()));
    line(L"Vault: " + pal::path::fromNative(vault));
    try {
        // The whole vault is listed on every paint just to count it; a read failure becomes a line
        // of text instead of leaving the window procedure.
        const size_t files = dvpdm::ListVault(vault).size();
        // Singular only for exactly 1; an empty vault shows "0 files in the vault".
        line(std::to_wstring(files) + (files == 1 ? L" file in the vault" : L" files in the vault"));
    } catch (const DVPDMException& failure) {
        line(L"The vault cannot be read.");
    }
    ::SelectObject(dc, old);
    ::EndPaint(hwnd, &ps);
}

LRESULT pageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        paintPage(hwnd);
        return 0;
    }
    // Claiming the erase is done leaves all drawing to WM_PAINT, which fills the client area
    // itself, so there is no separate erase and no flicker.
    if (message == WM_ERASEBKGND)
        return 1;
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// Null before CreateExplorerWindow stores the pointer, or after Close or the destructor clear it.
DVPDMExplorer* explorerOf(HWND hwnd) {
    return reinterpret_cast<DVPDMExplorer*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LRESULT explorerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        // WM_SIZE carries the new client width in the low word and the height in the high word;
        // the list fills the explorer.
        if (HWND list = ::GetDlgItem(hwnd, kListId)) {
            ::MoveWindow(list, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            LVCOLUMNW column{};
            column.mask = LVCF_WIDTH;
            // The single column is 4 pixels narrower than the list: a width of 300 gives 296, and
            // widths of 4 or less give 0.
            column.cx = LOWORD(lParam) > 4 ? LOWORD(lParam) - 4 : 0;
            ::SendMessageW(list, LVM_SETCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
        }
        return 0;
    case WM_NOTIFY: {
        DVPDMExplorer* explorer = explorerOf(hwnd);
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Notifications from other controls, or arriving with no explorer attached, go to default
        // handling.
        if (explorer == nullptr || header == nullptr || header->idFrom != kListId)
            break;
        // The list holds no text of its own (LVS_OWNERDATA); it asks for each row's text as the
        // row is drawn, and the text is copied from Rows().
        if (header->code == LVN_GETDISPINFOW) {
            auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
            const auto row = static_cast<size_t>(info->item.iItem);
            // Text is copied only when asked for, into a buffer that exists, for a row in range; a
            // row beyond Rows(), such as before a new count reaches the list, leaves the buffer as
            // it is.
            if ((info->item.mask & LVIF_TEXT) != 0 && info->item.pszText != nullptr &&
                info->item.cchTextMax > 0 && row < explorer->Rows().size()) {
                // wcsncpy leaves no terminator when the source is longer, so the last slot is set
                // by hand: a 260-character buffer gets 259 characters of a longer path.
                std::wcsncpy(info->item.pszText, explorer->Rows()[row].c_str(),
                             static_cast<size_t>(info->item.cchTextMax) - 1);
                info->item.pszText[info->item.cchTextMax - 1] = L'\0';
            }
            return 0;
        }
        if (header->code == LVN_ITEMACTIVATE) {
            const auto* activated = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
            // A negative index means no item was activated.
            if (activated->iItem >= 0)
                explorer->Activate(static_cast<size_t>(activated->iItem));
            return 0;
        }
        break;
    }
    default:
        break;
    }
    // Everything not answered above, including the WM_NOTIFY cases that break out, gets default
    // handling.
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// Registered again whenever asked: a class already known is refused harmlessly, and the window
// system may have forgotten the classes since the last time (a new session of it).
void registerClasses() {
    {
        WNDCLASSW page{};
        page.lpfnWndProc = pageProc;
        page.lpszClassName = kPageClass;
        page.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        ::RegisterClassW(&page);
        WNDCLASSW explorer{};
        explorer.lpfnWndProc = explorerProc;
        explorer.lpszClassName = kExplorerClass;
        explorer.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        ::RegisterClassW(&explorer);
        // The list view class must be initialized before CreateExplorerWindow can make a
        // WC_LISTVIEWW window.
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
        ::InitCommonControlsEx(&controls);
    }
}

} // namespace

HWND DVPDMPage::GetWindow() {
    // The scripted failure is checked first, so it throws even when a window already exists.
    if (dvpdm::detail::Fails("page-window"))
        throw DVPDMExceptionProxy("The page \"" + std::filesystem::path(name_).string() + "\" has no window");
    if (window_ != nullptr && ::IsWindow(window_))
        return window_;
    registerClasses();
    // Made as a zero-size child of the parking window, titled with the page's name; the holder
    // later sizes it and gives it its parent.
    window_ = ::CreateWindowExW(0, kPageClass, name_.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                0, 0, parking(), nullptr, nullptr, nullptr);
    // The pointer is stored only after creation, so paints during creation see null.
    if (window_ != nullptr)
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return window_;
}

DVPDMPage::~DVPDMPage() {
    // The holder may have destroyed the window already; what is left must not call back.
    if (window_ != nullptr && ::IsWindow(window_)) {
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        ::DestroyWindow(window_);
    }
}

HWND DVPDMExplorer::CreateExplorerWindow(HWND parent) {
    if (dvpdm::detail::Fails("explorer-window"))
        throw DVPDMExceptionProxy("The explorer cannot make its window");
    // A window still alive is returned as it is, and the parent passed this time is ignored.
    if (window_ != nullptr && ::IsWindow(window_))
        return window_;
    registerClasses();
    window_ = ::CreateWindowExW(0, kExplorerClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0,
                                parent, nullptr, nullptr, nullptr);
    // On failure no list is made and list_ keeps its old value.
    if (window_ == nullptr)
        return nullptr;
    ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The list is virtual: it keeps only a count, and explorerProc supplies the text. Single
    // selection matches PreTranslateMessage, which reads only the first selected row.
    list_ = ::CreateWindowExW(0, WC_LISTVIEWW, L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA |
                                  LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER,
                              0, 0, 0, 0, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)),
                              nullptr, nullptr);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH | LVCF_TEXT;
    // Starting width, used until the first WM_SIZE makes the column fill the list.
    column.cx = 200;
    // The cast is needed only because the field is not const; inserting a column only reads the
    // text.
    column.pszText = const_cast<wchar_t*>(L"");
    ::SendMessageW(list_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    ::SendMessageW(list_, LVM_SETITEMCOUNT, rows_.size(), 0);
    return window_;
}

HICON DVPDMExplorer::GetIcon() const {
    return nullptr;
}

void DVPDMExplorer::Close() {
    if (dvpdm::detail::Fails("close"))
        throw DVPDMExceptionProxy("The explorer cannot be closed");
    // The pointer is cleared first, so messages sent during destruction find no explorer. The list
    // dies with its parent, so list_ is simply forgotten.
    if (window_ != nullptr && ::IsWindow(window_)) {
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        ::DestroyWindow(window_);
    }
    window_ = nullptr;
    list_ = nullptr;
}

// Rows are reloaded by making a fresh explorer of the same kind, copying its rows and releasing
// it.
void DVPDMExplorer::Notify() {
    DVPDMExplorerSource source(kind_, L"");
    DVPDMExplorer* fresh = source.CreateExplorer();
    rows_ = fresh->Rows();
    DVPDMProxy::Release(fresh);
    // With a live list, the new count and a full redraw make every drawn row fetch fresh text.
    if (list_ != nullptr && ::IsWindow(list_)) {
        ::SendMessageW(list_, LVM_SETITEMCOUNT, rows_.size(), 0);
        ::InvalidateRect(list_, nullptr, TRUE);
    }
}

bool DVPDMExplorer::PreTranslateMessage(MSG* message) {
    // Only key-down messages for this explorer's list are handled; everything else returns false
    // and is left to the frame.
    if (message == nullptr || list_ == nullptr || message->hwnd != list_ || message->message != WM_KEYDOWN)
        return false;
    // Checked after the filter, so only keys in the list can hit the scripted failure.
    if (dvpdm::detail::Fails("translate"))
        throw DVPDMExceptionProxy("The explorer failed on a key");
    if (message->wParam == VK_F5) {
        Notify();
        return true;
    }
    if (message->wParam != VK_RETURN)
        return false;
    // Enter opens the selected entry here, before any accelerator of the frame can take it.
    const auto selected =
        static_cast<int>(::SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    // Searching from -1 answers the first selected row, or -1 when none is selected; Enter is
    // consumed either way.
    if (selected >= 0)
        Activate(static_cast<size_t>(selected));
    return true;
}

void DVPDMExplorer::SetSelectCommand(DVPDMExplorerCommand* command) {
    // The new command gets its reference before the old one is released, so setting the same
    // command again never frees it in between.
    DVPDMProxy::AddRef(command);
    DVPDMProxy::Release(select_);
    select_ = command;
}

bool DVPDMExplorer::Activate(size_t row) {
    // Only an explorer of archives activates rows, and only with a command set and the row in
    // range.
    if (select_ == nullptr || row >= rows_.size() || kind_ != DVPDMExplorerKind::Archives)
        return false;
    DVPDMWorkingCopyProxy* copy = nullptr;
    try {
        copy = dvpdm::CheckOut(rows_[row]);
    } catch (const DVPDMExceptionProxy& failure) {
        // A failed check-out is reported here and activation answers false.
        failure.ReportError();
        return false;
    }
    // The command may release this explorer's last other hold: keep both alive for the call.
    DVPDMExplorerCommand* command = select_;
    DVPDMProxy::AddRef(command);
    const bool done = command->Execute(copy);
    DVPDMProxy::Release(command);
    // The explorer's reference to the working copy is dropped once the command returns.
    DVPDMProxy::Release(copy);
    return done;
}

DVPDMExplorer::~DVPDMExplorer() {
    if (window_ != nullptr && ::IsWindow(window_)) {
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        ::DestroyWindow(window_);
    }
    // The select command's reference is released with the explorer.
    DVPDMProxy::Release(select_);
}

namespace {

constexpr const wchar_t* kReferenceClass = L"DVPDMReference";

// What a reference control shows: the object's caption and where it lies in the vault.
LRESULT referenceProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // As with pages, the paint fills the background itself, so the erase is skipped.
    if (message == WM_ERASEBKGND)
        return 1;
    if (message != WM_PAINT)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(hwnd, &ps);
    RECT client;
    ::GetClientRect(hwnd, &client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOW));
    // Null before GetWindow stores the pointer or after Close or the destructor clear it.
    const auto* control =
        reinterpret_cast<const DVPDMReferenceControl*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    int y = 12;
    const auto line = [&](const std::wstring& text) {
        ::TextOutW(dc, 12, y, text.c_str(), static_cast<int>(text.size()));
        y += 20;
    };
    // Caption and vault path show only when the path is non-empty; otherwise one line says nothing
    // is named.
    if (control != nullptr && !control->GetPath().empty()) {
        line(control->GetCaption());
        line(L"In the vault: " + control->GetPath());
    } else {
        line(L"The reference names no object of the vault.");
    }
    // The reference text shows in both cases whenever a control is attached.
    if (control != nullptr)
        line(control->GetReference());
    ::SelectObject(dc, old);
    ::EndPaint(hwnd, &ps);
    return 0;
}

} // namespace

HWND DVPDMReferenceControl::GetWindow() {
    if (dvpdm::detail::Fails("reference-window"))
        throw DVPDMExceptionProxy("The reference control cannot make its window");
    if (window_ != nullptr && ::IsWindow(window_))
        return window_;
    // This class is registered on every call, unlike the pages, which use registerClasses;
    // repeated registrations are refused.
    WNDCLASSW wc{};
    wc.lpfnWndProc = referenceProc;
    wc.lpszClassName = kReferenceClass;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    ::RegisterClassW(&wc);
    // Parked like a page until its holder gives it a parent.
    window_ = ::CreateWindowExW(0, kReferenceClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0,
                                parking(), nullptr, nullptr, nullptr);
    if (window_ != nullptr)
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return window_;
}

void DVPDMReferenceControl::Close() {
    if (dvpdm::detail::Fails("reference-close"))
        throw DVPDMExceptionProxy("The reference control cannot be closed");
    if (window_ != nullptr && ::IsWindow(window_)) {
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        ::DestroyWindow(window_);
    }
    // Cleared so the next GetWindow makes a new window.
    window_ = nullptr;
}

DVPDMReferenceControl::~DVPDMReferenceControl() {
    if (window_ != nullptr && ::IsWindow(window_)) {
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        ::DestroyWindow(window_);
    }
}
