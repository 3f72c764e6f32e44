/*
 * Draws a start page as one owner-drawn child window and turns clicks on it into requests to a
 * host callback. A heap Page, stored in the window's GWLP_USERDATA and deleted at WM_NCDESTROY,
 * holds the recent documents, the prototype paths read from a folder, the two option flags, the
 * theme and three fonts. Painting and hit-testing both take their rectangles from the
 * start_page_layout functions, so a region is clickable exactly where it is drawn. Controls are
 * handed out as 64-bit window handles. Each controller method resolves its handle through pageOf,
 * ignores dead or page-less handles, and otherwise changes the page and invalidates it.
 */
#include "DravikManagedUIProxy/StartPage.h"

#include "DravikManagedUIProxy/StartPageLayout.h"
#include "PrototypeFolder.h"

#include "DVDiagnostics/Trace.h"
#include "pal/path.h"
#include "pal/text.h"
#include "windows.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace DravikManagedUIProxy {

namespace {

namespace layout = start_page_layout;

constexpr wchar_t kStartPageClassName[] = L"Dravik.ManagedStartPage";
// The tag under which creation and destruction are traced.
constexpr const char* kTrace = "DravikManagedUIProxy";

// A link of the page: its text and the address its host is handed.
struct Link {
    const wchar_t* text;
    const wchar_t* url;
};
// The index order is the order LinkRect places the Learn rows in; each url is passed unchanged to
// FollowLink.
constexpr Link kLinks[layout::kLinkCount] = {
    {L"Tutorials", L"start.htm?dvcommand=contents"},
    {L"Examples", L"start.htm?dvcommand=example"},
    {L"Technical support", L"start.htm?dvcommand=support"},
};
// Index 0 is drawn from closeStartPage and index 1 from displayOption.
constexpr const wchar_t* kOptionTexts[layout::kOptionCount] = {
    L"Close the start page once a document opens",
    L"Show the start page when the program starts",
};

struct Entry {
    RecentItem item;
    // Looked at when the entry joins: a document gone since is shown as such, not hidden, so
    // that the person can still remove it.
    bool missing = false;
};

// dim is for secondary text and idle icons, tile for alternate rows and prototype tiles, and edge
// for tile borders.
struct Colours {
    COLORREF background, text, dim, tile, edge;
};

// Indices into recent are the row numbers shown, and they are the indices every recent-document
// callback and controller method uses.
struct Page {
    std::vector<Entry> recent;
    std::wstring folder;
    std::vector<std::wstring> prototypes;
    IStartPageCallback* callback = nullptr;
    bool displayOption = false;
    bool closeStartPage = false;
    int theme = 0;
    // The three fonts are created in CreateControl and deleted by the destructor.
    HFONT title = nullptr;
    HFONT bold = nullptr;
    HFONT normal = nullptr;

    ~Page() {
        for (HFONT font : {title, bold, normal})
            if (font)
                ::DeleteObject(font);
    }
    // Odd theme numbers are dark; negative odd numbers are not, since % keeps the sign.
    bool dark() const { return theme % 2 == 1; }
    Colours colours() const {
        if (dark())
            return {RGB(37, 37, 38), RGB(241, 241, 241), RGB(160, 160, 160), RGB(51, 51, 55),
                    RGB(85, 85, 90)};
        return {RGB(255, 255, 255), RGB(30, 30, 30), RGB(110, 110, 110), RGB(243, 243, 243),
                RGB(204, 204, 204)};
    }
};

// Returns null for a zero handle or one that no longer names a window.
Page* pageOf(std::int64_t control) {
    HWND window = reinterpret_cast<HWND>(control);
    return window != nullptr && ::IsWindow(window)
               ? reinterpret_cast<Page*>(::GetWindowLongPtrW(window, GWLP_USERDATA))
               : nullptr;
}

// Does no checking; each caller uses it only after pageOf has found a page.
HWND windowOf(std::int64_t control) {
    return reinterpret_cast<HWND>(control);
}

// A filesystem error counts as missing, and so does a path that names a directory.
bool fileMissing(const std::wstring& path) {
    std::error_code error;
    return !std::filesystem::is_regular_file(pal::path::toNative(path), error);
}

Entry entryOf(const RecentItem& item) {
    return Entry{item, fileMissing(item.path)};
}

// The name of a path and the folder before it, whichever separator it uses.
std::pair<std::wstring, std::wstring> split(const std::wstring& path) {
    // C:\docs\a.grb gives the pair a.grb and C:\docs; a bare name gives an empty folder.
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return {path, L""};
    return {path.substr(slash + 1), path.substr(0, slash)};
}

void fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
}

void frame(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FrameRect(dc, &r, brush);
    ::DeleteObject(brush);
}

// Leaves the font selected in the DC; startPagePaint restores the original font once, at the end.
void text(HDC dc, const std::wstring& s, RECT r, HFONT font, COLORREF colour, UINT extra = 0) {
    ::SelectObject(dc, font);
    ::SetTextColor(dc, colour);
    ::DrawTextW(dc, s.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | extra);
}

RECT inset(RECT r, int dx, int dy) {
    return RECT{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy};
}

// A pin: a round head over a short needle, filled when the entry is pinned.
void drawPin(HDC dc, const RECT& box, bool pinned, const Colours& c) {
    // The head is an 11-pixel circle near the box's top, with the needle running from its bottom
    // to the box's bottom. Pinned fills the head with the accent; unpinned fills it with the
    // background, so only the outline shows.
    const COLORREF ink = pinned ? layout::kAccent : c.dim;
    HPEN pen = ::CreatePen(PS_SOLID, 2, ink);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HBRUSH brush = ::CreateSolidBrush(pinned ? layout::kAccent : c.background);
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    const int cx = (box.left + box.right) / 2;
    ::Ellipse(dc, cx - 5, box.top + 2, cx + 6, box.top + 13);
    ::MoveToEx(dc, cx, box.top + 13, nullptr);
    ::LineTo(dc, cx, box.bottom - 1);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(brush);
    ::DeleteObject(pen);
}

// Two diagonals, each inset 5 pixels from the box's corners.
void drawCross(HDC dc, const RECT& box, const Colours& c) {
    HPEN pen = ::CreatePen(PS_SOLID, 2, c.dim);
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, box.left + 5, box.top + 5, nullptr);
    ::LineTo(dc, box.right - 5, box.bottom - 5);
    ::MoveToEx(dc, box.right - 5, box.top + 5, nullptr);
    ::LineTo(dc, box.left + 5, box.bottom - 5);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

// A 14-pixel box centred vertically in a kRowHeight row, with a white tick when checked and the
// caption 8 pixels to its right.
void drawCheck(HDC dc, const RECT& line, const wchar_t* caption, bool checked, const Page& page) {
    const Colours c = page.colours();
    const int top = line.top + (layout::kRowHeight - 14) / 2;
    const RECT box{line.left, top, line.left + 14, top + 14};
    fill(dc, box, checked ? layout::kAccent : c.background);
    frame(dc, box, checked ? layout::kAccent : c.dim);
    if (checked) {
        HPEN pen = ::CreatePen(PS_SOLID, 2, RGB(255, 255, 255));
        HGDIOBJ old = ::SelectObject(dc, pen);
        ::MoveToEx(dc, box.left + 3, box.top + 7, nullptr);
        ::LineTo(dc, box.left + 6, box.top + 10);
        ::LineTo(dc, box.left + 11, box.top + 3);
        ::SelectObject(dc, old);
        ::DeleteObject(pen);
    }
    text(dc, caption, RECT{box.right + 8, line.top, line.right, line.bottom}, page.normal, c.text);
}

// Draws from the page alone, top to bottom: header band, recent list, Start buttons, prototype
// tiles, links and options.
void startPagePaint(HWND window) {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(window, &ps);
    const Page* page = pageOf(reinterpret_cast<std::int64_t>(window));
    RECT client{};
    ::GetClientRect(window, &client);
    if (page != nullptr) {
        const Colours c = page->colours();
        fill(dc, client, c.background);
        ::SetBkMode(dc, TRANSPARENT);
        HGDIOBJ oldFont = ::SelectObject(dc, page->normal);

        fill(dc, RECT{0, 0, client.right, layout::kHeaderHeight}, layout::kAccent);
        text(dc, L"Start page", RECT{layout::kMargin, 0, client.right, layout::kHeaderHeight}, page->title,
             RGB(255, 255, 255));

        const auto label = [&](const wchar_t* caption, int left, int top, int width) {
            text(dc, caption, RECT{left, top, left + width, top + layout::kLabelHeight}, page->bold, c.text);
        };
        label(L"Recent documents", layout::kLeft, layout::kLabelTop, layout::kLeftWidth);
        // The empty-list message takes the first row's place.
        if (page->recent.empty())
            text(dc, L"No documents opened yet", layout::RecentRow(0), page->normal, c.dim);
        for (int i = 0; i < static_cast<int>(page->recent.size()); ++i) {
            const Entry& entry = page->recent[static_cast<std::size_t>(i)];
            const RECT row = layout::RecentRow(i);
            // Every other row gets the tile colour, starting with the first.
            if (i % 2 == 0)
                fill(dc, row, c.tile);
            const auto [name, folder] = split(entry.item.path);
            const RECT pin = layout::PinBox(i);
            // The name takes two fifths of the text space left of the pin. With row.left 20 and
            // pin.left 420, (420 - 20 - 16) * 2 / 5 = 153, so nameRight is 20 + 8 + 153 = 181.
            const int nameRight = row.left + 8 + (pin.left - row.left - 16) * 2 / 5;
            text(dc, name, RECT{row.left + 8, row.top, nameRight, row.bottom}, page->bold,
                 entry.missing ? c.dim : c.text);
            // A missing document keeps its row, dimmed and prefixed, so it can still be removed.
            // DT_PATH_ELLIPSIS shortens the folder by dropping characters from its middle.
            text(dc, entry.missing ? L"not found: " + folder : folder,
                 RECT{nameRight + 8, row.top, pin.left - 8, row.bottom}, page->normal, c.dim,
                 DT_PATH_ELLIPSIS);
            drawPin(dc, pin, entry.item.pinned, c);
            drawCross(dc, layout::RemoveBox(i), c);
        }

        label(L"Start", layout::kRight, layout::kLabelTop, layout::kRightWidth);
        for (const auto& [rect, caption] : {std::pair{layout::OpenButton(), L"Open..."},
                                            std::pair{layout::NewFromButton(), L"New from..."}}) {
            fill(dc, rect, layout::kAccent);
            text(dc, caption, rect, page->bold, RGB(255, 255, 255), DT_CENTER);
        }

        const int prototypes = static_cast<int>(page->prototypes.size());
        label(L"New from a prototype", layout::kRight, layout::PrototypesLabelTop(), layout::kRightWidth);
        if (prototypes == 0)
            text(dc, L"The prototypes folder holds no documents", layout::PrototypeTile(0), page->normal,
                 c.dim);
        for (int i = 0; i < prototypes; ++i) {
            const RECT tile = layout::PrototypeTile(i);
            fill(dc, tile, c.tile);
            frame(dc, tile, c.edge);
            // Shows the file name without its extension; the stored path keeps its full native
            // form.
            const std::wstring name =
                std::filesystem::path(page->prototypes[static_cast<std::size_t>(i)]).stem().wstring();
            text(dc, name, inset(tile, 10, 0), page->normal, c.text);
        }
        // Links and options are placed as if at least one tile were shown, because the
        // empty-folder message occupies tile 0.
        const int shown = std::max(prototypes, 1);
        label(L"Learn", layout::kRight, layout::LinksLabelTop(shown), layout::kRightWidth);
        for (int i = 0; i < layout::kLinkCount; ++i)
            text(dc, kLinks[i].text, layout::LinkRect(shown, i), page->normal,
                 page->dark() ? RGB(120, 180, 255) : layout::kAccent);
        drawCheck(dc, layout::OptionRect(shown, 0), kOptionTexts[0], page->closeStartPage, *page);
        drawCheck(dc, layout::OptionRect(shown, 1), kOptionTexts[1], page->displayOption, *page);
        ::SelectObject(dc, oldFont);
    }
    ::EndPaint(window, &ps);
}

bool inside(const RECT& r, POINT p) {
    return ::PtInRect(&r, p) != FALSE;
}

// A click runs at most one request. The host may close the page while it answers, so nothing
// of the page is touched after the callback.
void click(HWND window, POINT p) {
    Page* page = pageOf(reinterpret_cast<std::int64_t>(window));
    if (page == nullptr || page->callback == nullptr)
        return;
    IStartPageCallback* callback = page->callback;
    // Read before any callback runs, since the host may close the page while it answers.
    const bool close = page->closeStartPage;
    // Within a row, the pin and remove boxes are tested before the row itself, so a click on
    // either never opens the document.
    for (int i = 0; i < static_cast<int>(page->recent.size()); ++i) {
        if (inside(layout::PinBox(i), p)) {
            // The pin flips locally and the page is invalidated first; only then is the host told
            // the new state.
            bool& pinned = page->recent[static_cast<std::size_t>(i)].item.pinned;
            pinned = !pinned;
            ::InvalidateRect(window, nullptr, TRUE);
            callback->SetRecentDocumentPinned(i, pinned);
            return;
        }
        if (inside(layout::RemoveBox(i), p)) {
            // The row is not erased here; it stays until RecentDocumentRemoved is called.
            callback->RemoveRecentDocument(i);
            return;
        }
        if (inside(layout::RecentRow(i), p)) {
            callback->OpenRecentDocument(i, close);
            return;
        }
    }
    if (inside(layout::OpenButton(), p)) {
        callback->OpenDocument(close);
        return;
    }
    if (inside(layout::NewFromButton(), p)) {
        callback->NewDocumentFrom(close);
        return;
    }
    const int prototypes = static_cast<int>(page->prototypes.size());
    for (int i = 0; i < prototypes; ++i)
        if (inside(layout::PrototypeTile(i), p)) {
            // The path is converted back from native form before it is handed out.
            const std::wstring path = pal::path::fromNative(page->prototypes[static_cast<std::size_t>(i)]);
            callback->CreateDocumentFromPrototype(path.c_str(), close);
            return;
        }
    const int shown = std::max(prototypes, 1);
    for (int i = 0; i < layout::kLinkCount; ++i)
        if (inside(layout::LinkRect(shown, i), p)) {
            callback->FollowLink(kLinks[i].url);
            return;
        }
    // This option changes only the page; the host sees it through the close argument of later
    // requests.
    if (inside(layout::OptionRect(shown, 0), p)) {
        page->closeStartPage = !page->closeStartPage;
        ::InvalidateRect(window, nullptr, TRUE);
        return;
    }
    if (inside(layout::OptionRect(shown, 1), p)) {
        page->displayOption = !page->displayOption;
        ::InvalidateRect(window, nullptr, TRUE);
        // The second option is reported to the host at once.
        callback->SetDisplayOption(page->displayOption);
    }
}

// WM_NCDESTROY is the window's last message, so the page is deleted there and the user data
// cleared before default handling.
LRESULT pageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        startPagePaint(window);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONUP:
        click(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_NCDESTROY:
        delete pageOf(reinterpret_cast<std::int64_t>(window));
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// A negative height asks for that character height in pixels.
HFONT font(int height, int weight) {
    return ::CreateFontW(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"sans-serif");
}

// A null or empty folder gives no prototypes without touching the file system.
void readFolder(Page& page, const wchar_t* folder) {
    page.folder = folder != nullptr ? folder : L"";
    page.prototypes =
        page.folder.empty() ? std::vector<std::wstring>{} : detail::ReadPrototypeFolder(page.folder);
}

// Asked each time: the class goes when the window system is set up anew.
bool registerClass() {
    WNDCLASSW known{};
    if (::GetClassInfoW(::GetModuleHandleW(nullptr), kStartPageClassName, &known))
        return true;
    WNDCLASSW wc{};
    wc.lpfnWndProc = pageProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kStartPageClassName;
    return ::RegisterClassW(&wc) != 0;
}

void redraw(std::int64_t control) {
    ::InvalidateRect(windowOf(control), nullptr, TRUE);
}

} // namespace

std::int64_t StartPageController::CreateControl(HWND parent, const wchar_t* templateFolder,
                                                const std::vector<RecentItem>& recentItems,
                                                IStartPageCallback* callback, bool displayOption,
                                                bool closeStartPage) {
    dvtrace::record(kTrace, "StartPageController::CreateControl(" + std::to_string(recentItems.size()) + ")");
    // Returns 0, with no window and no page, for a missing or dead parent or a failed
    // registration.
    if (parent == nullptr || !::IsWindow(parent) || !registerClass())
        return 0;
    auto page = std::make_unique<Page>();
    // Each entry is checked for existence once, here.
    for (const RecentItem& item : recentItems)
        page->recent.push_back(entryOf(item));
    readFolder(*page, templateFolder);
    page->callback = callback;
    page->displayOption = displayOption;
    page->closeStartPage = closeStartPage;
    page->title = font(22, FW_NORMAL);
    page->bold = font(13, FW_BOLD);
    page->normal = font(13, FW_NORMAL);
    RECT area{};
    ::GetClientRect(parent, &area);
    // The page starts visible and is sized to the parent's client area as it is at creation.
    HWND window =
        ::CreateWindowExW(0, kStartPageClassName, L"Start page", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0,
                          0, area.right, area.bottom, parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    // On failure the unique_ptr frees the page and its fonts.
    if (window == nullptr)
        return 0;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(page.release()));
    return reinterpret_cast<std::int64_t>(window);
}

void StartPageController::DestroyControl(std::int64_t control) {
    if (pageOf(control) == nullptr)
        return;
    dvtrace::record(kTrace, "StartPageController::DestroyControl()");
    ::DestroyWindow(windowOf(control));
}

// New documents go to the top, so every existing index grows by one. The new entry's existence is
// checked at insertion.
void StartPageController::RecentDocumentAdded(std::int64_t control, const wchar_t* path, bool pinned) {
    Page* page = pageOf(control);
    if (page == nullptr || path == nullptr)
        return;
    page->recent.insert(page->recent.begin(), entryOf(RecentItem{path, pinned}));
    redraw(control);
}

void StartPageController::RecentDocumentRemoved(std::int64_t control, int index) {
    Page* page = pageOf(control);
    if (page == nullptr || index < 0 || index >= static_cast<int>(page->recent.size()))
        return;
    page->recent.erase(page->recent.begin() + index);
    redraw(control);
}

void StartPageController::RecentDocumentPinStateChanged(std::int64_t control, int index, bool pinned) {
    Page* page = pageOf(control);
    if (page == nullptr || index < 0 || index >= static_cast<int>(page->recent.size()))
        return;
    page->recent[static_cast<std::size_t>(index)].item.pinned = pinned;
    redraw(control);
}

// An unchanged folder string is reread only when refresh is true; an empty string clears the list.
void StartPageController::SetPrototypeFolder(std::int64_t control, const wchar_t* folder, bool refresh) {
    Page* page = pageOf(control);
    if (page == nullptr || folder == nullptr || (!refresh && page->folder == folder))
        return;
    readFolder(*page, folder);
    redraw(control);
}

void StartPageController::SetTheme(std::int64_t control, int theme) {
    if (Page* page = pageOf(control)) {
        page->theme = theme;
        redraw(control);
    }
}

// Returns copies in row order, with pin states that include any toggled by clicks.
std::vector<RecentItem> StartPageController::GetRecentItems(std::int64_t control) {
    std::vector<RecentItem> items;
    if (const Page* page = pageOf(control))
        for (const Entry& entry : page->recent)
            items.push_back(entry.item);
    return items;
}

std::vector<std::wstring> StartPageController::GetPrototypes(std::int64_t control) {
    const Page* page = pageOf(control);
    return page != nullptr ? page->prototypes : std::vector<std::wstring>{};
}

int StartPageController::GetTheme(std::int64_t control) {
    const Page* page = pageOf(control);
    // -1 marks a handle with no page.
    return page != nullptr ? page->theme : -1;
}

} // namespace DravikManagedUIProxy
