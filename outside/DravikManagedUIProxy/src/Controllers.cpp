/*
 * Implements two owner-drawn list controls that share one window class: an export-format picker
 * and a prototype picker. Each window owns a heap ListControl whose pointer sits in its
 * GWLP_USERDATA from creation until WM_NCDESTROY deletes it. The Create functions fill a
 * ListControl, hand it to createControl and then load the items. The Set functions change that
 * state and invalidate, so paint redraws every tile from it. A left-button release is hit-tested
 * against the same tile layout paint uses and goes to whichever callback the state holds, the
 * export one first. Each entry point looks the state up through stateOf and does nothing, or
 * returns an empty value, when there is none.
 */
#include "DravikManagedUIProxy/Controllers.h"

#include "PrototypeFolder.h"

#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/Trace.h"
#include "pal/path.h"
#include "pal/text.h"
#include "windows.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>

namespace DravikManagedUIProxy {

namespace {

// createControl registers this class once per process, and both controllers create their windows
// from it.
constexpr wchar_t kClassName[] = L"Dravik.ManagedListControl";

constexpr int kTileHeight = 44;
// A prototype's tile shows its drawing's preview left of its name.
constexpr int kPictureSize = 64;
// The picture plus 4 pixels above and below, so a 64-pixel picture centred by paint starts 4
// pixels below the tile's top.
constexpr int kPictureTileHeight = kPictureSize + 8;

// One control's state: a title, its items as tiles, and what a click on a tile runs.
struct ListControl {
    ListControl() = default;
    // Copying is deleted because the object owns the GDI bitmaps in pictures, and a copy would
    // delete them a second time.
    ListControl(const ListControl&) = delete;
    ListControl& operator=(const ListControl&) = delete;
    ~ListControl() { dropPictures(); }
    // Deletes each non-null bitmap and empties the vector; runs before pictures is refilled and
    // from the destructor.
    void dropPictures() {
        for (HBITMAP picture : pictures)
            if (picture)
                ::DeleteObject(picture);
        pictures.clear();
    }

    std::wstring title;
    std::vector<std::wstring> items;
    // The items' pictures, owned, null where an item has none.
    std::vector<HBITMAP> pictures;
    // The row pitch tileRect uses; the prototype control raises it to kPictureTileHeight.
    int tileHeight = kTileHeight;
    COLORREF background = RGB(255, 255, 255);
    COLORREF text = RGB(0, 0, 0);
    // Kept only so GetTheme can return it; paint uses the two colours above.
    int theme = 0;
    // The export control's formats and callback, or the prototypes' folder and callback.
    std::vector<ExportFilter> filters;
    // Non-null only for an export control: onClick tests it first, and SetFilters does nothing
    // without it.
    IExportCallback* exportCallback = nullptr;
    // Full paths for the prototype control, parallel to items and pictures index for index.
    std::vector<std::wstring> paths;
    std::wstring folder;
    IPrototypesCallback* prototypesCallback = nullptr;
};

// Leaves room for the title band painted above the first row of tiles.
constexpr int kTop = 56;
constexpr int kTileWidth = 220;
constexpr int kGap = 8;

// Null for a null handle or for a window whose user data is not set yet, as during CreateWindowExW
// before createControl stores the pointer.
ListControl* stateOf(HWND control) {
    return control ? reinterpret_cast<ListControl*>(::GetWindowLongPtrW(control, GWLP_USERDATA)) : nullptr;
}

// Tiles flow left to right in as many kTileWidth columns as fit the client width less the gaps,
// with at least one. For a 500-pixel client, (500 - 16) / 228 = 2 columns, so index 3 lands in
// column 1, row 1, at x = 8 + 228 = 236 and y = 56 + 52 = 108 with 44-pixel tiles.
RECT tileRect(HWND control, int index) {
    RECT client{};
    ::GetClientRect(control, &client);
    const ListControl* state = stateOf(control);
    const int height = state ? state->tileHeight : kTileHeight;
    const int columns = std::max(1, static_cast<int>(client.right - 2 * kGap) / (kTileWidth + kGap));
    const int x = kGap + (index % columns) * (kTileWidth + kGap);
    const int y = kTop + (index / columns) * (height + kGap);
    return RECT{x, y, x + kTileWidth, y + height};
}

// Copies the top-left kPictureSize square of the bitmap, unscaled, through a temporary memory DC.
// The bitmap is selected out again before the DC is deleted, so the state can keep drawing it.
void drawPicture(HDC dc, HBITMAP picture, int x, int y) {
    HDC source = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(source, picture);
    ::BitBlt(dc, x, y, kPictureSize, kPictureSize, source, 0, 0, SRCCOPY);
    ::SelectObject(source, old);
    ::DeleteDC(source);
}

// Returns the first tile index that contains the point, or -1 when there is no state or the point
// falls between or below the tiles.
int hitTest(HWND control, POINT point) {
    const ListControl* state = stateOf(control);
    for (int i = 0; state && i < static_cast<int>(state->items.size()); ++i) {
        const RECT r = tileRect(control, i);
        if (::PtInRect(&r, point))
            return i;
    }
    return -1;
}

// Mixes each channel linearly and truncates. Blending white 8 percent toward black gives 255 * 92
// / 100 = 234 in each channel.
COLORREF blend(COLORREF a, COLORREF b, int percentOfB) {
    auto mix = [&](int x, int y) {
        return static_cast<BYTE>((x * (100 - percentOfB) + y * percentOfB) / 100);
    };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
               mix(GetBValue(a), GetBValue(b)));
}

// Paints the whole client area itself, which is why WM_ERASEBKGND is swallowed. Without state,
// only BeginPaint and EndPaint run, which validates the area.
void paint(HWND control) {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(control, &ps);
    const ListControl* state = stateOf(control);
    RECT client{};
    ::GetClientRect(control, &client);
    if (state) {
        HBRUSH back = ::CreateSolidBrush(state->background);
        ::FillRect(dc, &client, back);
        ::DeleteObject(back);
        ::SetBkMode(dc, TRANSPARENT);
        // The stock GUI font serves both the title and the item texts; the previous font is put
        // back at the end.
        HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
        ::SetTextColor(dc, state->text);
        // The window's text is its title, which a host may give it in place of the control's own.
        wchar_t text[256] = {};
        ::GetWindowTextW(control, text, static_cast<int>(std::size(text)));
        RECT title{kGap, kGap, client.right - kGap, kTop - kGap};
        ::DrawTextW(dc, text, -1, &title, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        // Tiles are tinted 8 percent and edged 35 percent toward the text colour, so both follow
        // SetTheme.
        HBRUSH tile = ::CreateSolidBrush(blend(state->background, state->text, 8));
        HBRUSH edge = ::CreateSolidBrush(blend(state->background, state->text, 35));
        for (int i = 0; i < static_cast<int>(state->items.size()); ++i) {
            RECT r = tileRect(control, i);
            ::FillRect(dc, &r, tile);
            ::FrameRect(dc, &r, edge);
            const size_t item = static_cast<size_t>(i);
            // An item has no picture when pictures is shorter than items or its entry is null; its
            // text then starts nearer the tile's edge.
            if (item < state->pictures.size() && state->pictures[item]) {
                drawPicture(dc, state->pictures[item], r.left + 4,
                            r.top + (r.bottom - r.top - kPictureSize) / 2);
                r.left += kPictureSize + 4;
            }
            // A 12-pixel margin before the text, placed after the picture when there is one.
            r.left += 12;
            ::DrawTextW(dc, state->items[static_cast<size_t>(i)].c_str(), -1, &r,
                        DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        ::DeleteObject(tile);
        ::DeleteObject(edge);
        ::SelectObject(dc, oldFont);
    }
    ::EndPaint(control, &ps);
}

// The hit index is an item index. The export callback gets it unchanged; the prototype callback
// gets the matching path, and only when paths has that index.
void onClick(HWND control, POINT point) {
    ListControl* state = stateOf(control);
    const int index = hitTest(control, point);
    if (!state || index < 0)
        return;
    if (state->exportCallback)
        state->exportCallback->OnExportFormatChosen(index);
    else if (state->prototypesCallback && index < static_cast<int>(state->paths.size()))
        state->prototypesCallback->CreateDocumentFromPrototype(
            state->paths[static_cast<size_t>(index)].c_str());
}

// WM_NCDESTROY is the last message a window receives, so the state is deleted there and the user
// data cleared before default handling.
LRESULT controlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        paint(control);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONUP:
        onClick(control, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_NCDESTROY:
        delete stateOf(control);
        ::SetWindowLongPtrW(control, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return ::DefWindowProcW(control, message, wParam, lParam);
}

// Takes ownership of state. If registration fails, the parent is null or window creation fails,
// the unique_ptr deletes the state and null is returned. The window starts hidden and zero-sized,
// so the host must place and show it.
HWND createControl(HWND parent, std::unique_ptr<ListControl> state) {
    // The function-local static registers the class on the first call only; a failed registration
    // is never retried.
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = controlProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kClassName;
        return ::RegisterClassW(&wc) != 0;
    }();
    if (!registered || !parent)
        return nullptr;
    // The title becomes the window text, which paint reads back for the header.
    HWND control = ::CreateWindowExW(0, kClassName, state->title.c_str(), WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0,
                                     0, parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (control)
        ::SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state.release()));
    return control;
}

void refresh(HWND control) {
    ::InvalidateRect(control, nullptr, TRUE);
}

// Only windows carrying a ListControl are traced and destroyed, so a null handle is ignored.
void destroy(HWND control, const char* what) {
    if (stateOf(control) == nullptr)
        return;
    dvtrace::record("DravikManagedUIProxy", what);
    ::DestroyWindow(control);
}

} // namespace

// Any error opening or walking the folder leaves the iterator at its end, giving an empty or
// partial list, and entries whose type cannot be read are skipped. The sort compares wide
// characters, so it is case-sensitive.
std::vector<std::wstring> detail::ReadPrototypeFolder(const std::wstring& folder) {
    std::vector<std::wstring> paths;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(pal::path::toNative(folder), error))
        if (entry.is_regular_file(error))
            paths.push_back(entry.path().wstring());
    std::sort(paths.begin(), paths.end());
    return paths;
}

HWND ExportController::CreateControl(HWND parent, const std::vector<ExportFilter>& filters,
                                     IExportCallback* callback) {
    auto state = std::make_unique<ListControl>();
    state->title = L"Export";
    state->exportCallback = callback;
    HWND control = createControl(parent, std::move(state));
    // With a null callback SetFilters returns at once, so the control lists no formats.
    SetFilters(control, filters);
    return control;
}

// Replaces the formats wholesale. Each shows as its name with its extension: a filter named Text
// with extension txt reads Text (*.txt).
void ExportController::SetFilters(HWND control, const std::vector<ExportFilter>& filters) {
    ListControl* state = stateOf(control);
    if (!state || !state->exportCallback)
        return;
    state->filters = filters;
    state->items.clear();
    for (const ExportFilter& filter : filters)
        state->items.push_back(filter.name + L" (*." + filter.extension + L")");
    refresh(control);
}

std::vector<ExportFilter> ExportController::GetFilters(HWND control) {
    const ListControl* state = stateOf(control);
    return state ? state->filters : std::vector<ExportFilter>{};
}

// The colours take effect at the next paint; unlike the prototype control, no theme number is
// stored.
void ExportController::SetTheme(HWND control, COLORREF background, COLORREF text) {
    if (ListControl* state = stateOf(control)) {
        state->background = background;
        state->text = text;
        refresh(control);
    }
}

void ExportController::DestroyControl(HWND control) {
    destroy(control, "ExportController::DestroyControl()");
}

HWND PrototypesController::CreateControl(HWND parent, const wchar_t* folder, IPrototypesCallback* callback) {
    auto state = std::make_unique<ListControl>();
    state->title = L"New document";
    state->prototypesCallback = callback;
    // Taller tiles so the 64-pixel preview fits.
    state->tileHeight = kPictureTileHeight;
    HWND control = createControl(parent, std::move(state));
    // Passing true reads the folder even when its string equals the new state's empty folder.
    if (folder)
        SetPrototypeFolder(control, folder, true);
    return control;
}

// Does nothing when refreshAlways is false and the folder string is unchanged. Otherwise it
// rereads the folder and rebuilds items and pictures together, one entry per path, so the three
// vectors stay the same length.
void PrototypesController::SetPrototypeFolder(HWND control, const wchar_t* folder, bool refreshAlways) {
    ListControl* state = stateOf(control);
    if (!state || !folder || (!refreshAlways && state->folder == folder))
        return;
    state->folder = folder;
    state->paths = detail::ReadPrototypeFolder(folder);
    state->items.clear();
    // The old bitmaps are deleted before the new ones are appended.
    state->dropPictures();
    for (const std::wstring& path : state->paths) {
        PrototypeFace face;
        if (state->prototypesCallback)
            face = state->prototypesCallback->DescribePrototype(path.c_str(), kPictureSize);
        // Falls back to the file name without its extension when there is no callback or the
        // returned name is empty. The returned picture, null or not, becomes owned by the state.
        state->items.push_back(face.name.empty() ? std::filesystem::path(path).stem().wstring() : face.name);
        state->pictures.push_back(face.picture);
    }
    // Joins the listed names with commas for the log line.
    std::wstring names;
    for (const std::wstring& item : state->items)
        names += (names.empty() ? L"" : L", ") + item;
    DVLog_Write(DVLogInfo, "The new-document page lists %d prototype(s) of %s: %s",
                static_cast<int>(state->items.size()), pal::text::toUtf8(state->folder).c_str(),
                pal::text::toUtf8(names).c_str());
    refresh(control);
}

std::vector<std::wstring> PrototypesController::GetPrototypes(HWND control) {
    const ListControl* state = stateOf(control);
    return state ? state->paths : std::vector<std::wstring>{};
}

void PrototypesController::SetTheme(HWND control, int themeType) {
    if (ListControl* state = stateOf(control)) {
        // Odd theme numbers are dark. A negative odd number gives -1 from %, so it is light.
        const bool dark = themeType % 2 == 1;
        state->theme = themeType;
        state->background = dark ? RGB(45, 45, 48) : RGB(255, 255, 255);
        state->text = dark ? RGB(241, 241, 241) : RGB(30, 30, 30);
        refresh(control);
    }
}

int PrototypesController::GetTheme(HWND control) {
    const ListControl* state = stateOf(control);
    // -1 marks a handle with no state.
    return state ? state->theme : -1;
}

void PrototypesController::DestroyControl(HWND control) {
    destroy(control, "PrototypesController::DestroyControl()");
}

} // namespace DravikManagedUIProxy
