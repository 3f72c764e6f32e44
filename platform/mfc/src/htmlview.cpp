// Navigation runs in two steps so that an owner sees a navigation begin before anything
// changes, and can stop it: OnBeforeNavigate2 at once, the load when the view's next message
// arrives. A page is loaded into a new engine page and only shown when it loaded, so a failed
// navigation leaves the page on screen as it was.
#include "afx/htmlview.h"

#include "afx/frame.h"
#include "afx/gdi.h"
#include "afx/wndmsg.h"
#include "afxres.h"
#include "pal/clipboard_text.h"
#include "pal/html.h"
#include "pal/text.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

IMPLEMENT_DYNCREATE(CHtmlView, CView)

namespace {

constexpr int kLine = 20;        // pixels a line of scrolling moves
constexpr int kWheelLines = 3;   // lines a notch of the wheel moves
constexpr size_t kHistory = 100; // pages kept for going back
constexpr int kDragDistance = 3; // pixels the mouse moves before a press becomes a selection

// The message is registered by name, so its number does not collide with other messages. Each
// posting carries the serial number of the navigation it is meant to load.
const UINT kLoadMessage = RegisterWindowMessageW(L"DravikHtmlViewLoad");

bool startsWithNoCase(std::wstring_view s, std::wstring_view prefix) {
    return s.size() >= prefix.size() && pal::text::equalsNoCase(s.substr(0, prefix.size()), prefix);
}

// Pages of the person's own programs: never fetched here.
bool isExternal(std::wstring_view url) {
    // URLs of these kinds are handed to the shell in OnLoadPending rather than loaded into a page.
    return startsWithNoCase(url, L"http:") || startsWithNoCase(url, L"https:") ||
           startsWithNoCase(url, L"mailto:");
}

bool isBlank(std::wstring_view url) {
    // Only the part before any # is compared, so about:blank#top counts as blank.
    return pal::text::equalsNoCase(url.substr(0, url.find(L'#')), L"about:blank");
}

// "about:" followed by anything but "blank" is a page given as its HTML text.
bool isText(std::wstring_view url) {
    // about:blank is excluded and goes through the ordinary navigation path, while about:<p>hi</p>
    // counts as text.
    return startsWithNoCase(url, L"about:") && !isBlank(url);
}

std::wstring withoutFragment(std::wstring_view url) {
    return std::wstring(url.substr(0, url.find(L'#')));
}

// The text is escaped after conversion to UTF-8. Bytes of multi-byte characters pass through
// unchanged, since none of them equals one of the four ASCII characters matched.
std::string escaped(std::wstring_view text) {
    std::string out;
    for (const char c : pal::text::toUtf8(text)) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The URL is escaped before it is placed in the page, so a URL containing markup shows as text.
// Codes not listed keep the default sentence.
std::string errorPage(std::wstring_view url, HRESULT error) {
    const char* why = "The page could not be read.";
    switch (error) {
    case INET_E_SECURITY_PROBLEM:
        why = "Only pages in the program folder or in the program's own data can be shown.";
        break;
    case INET_E_OBJECT_NOT_FOUND:
        why = "There is no such page.";
        break;
    case INET_E_DOWNLOAD_FAILURE:
        why = "The page is too large or too deeply nested to be shown.";
        break;
    case INET_E_UNKNOWN_PROTOCOL:
        why = "Pages of this kind cannot be shown here.";
        break;
    case INET_E_RESOURCE_NOT_FOUND:
        why = "No program could open the page.";
        break;
    default:
        break;
    }
    return "<html><head><title>The page cannot be shown</title></head>"
           "<body style='font-family:sans-serif;margin:24px'><h2 style='color:#7a1c1c'>The page cannot be "
           "shown</h2><p>" +
           std::string(why) + "</p><p style='color:#555555'>" + escaped(url) + "</p></body></html>";
}

// TooLarge, TooComplex and NoEngine share one code, so errorPage gives them a single message. Ok
// maps to S_OK.
HRESULT errorOf(pal::html::Load load) {
    switch (load) {
    case pal::html::Load::Outside:
        return INET_E_SECURITY_PROBLEM;
    case pal::html::Load::NotFound:
        return INET_E_OBJECT_NOT_FOUND;
    case pal::html::Load::TooLarge:
    case pal::html::Load::TooComplex:
    case pal::html::Load::NoEngine:
        return INET_E_DOWNLOAD_FAILURE;
    case pal::html::Load::Ok:
        break;
    }
    return S_OK;
}

} // namespace

// Holds all of the view's changing state. It is owned through state_ and created in the view's
// constructor.
struct CHtmlView::State {
    // The view as an automation object: only its identity is used (OnNewWindow2).
    struct Application final : IDispatch {
        // Set in the view's constructor. Navigate2 reads it to hand a navigation to the view
        // behind a dispatch pointer.
        CHtmlView* view = nullptr;
        // Answers only IUnknown and IDispatch, and sets the output pointer to null for anything
        // else.
        HRESULT QueryInterface(REFIID iid, void** object) override {
            if (!object)
                return E_POINTER;
            *object = iid == IID_IUnknown || iid == IID_IDispatch ? this : nullptr;
            return *object ? S_OK : E_NOINTERFACE;
        }
        // The view owns it.
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
        // Reports zero type infos, so callers find no type information.
        HRESULT GetTypeInfoCount(UINT* count) override {
            if (count)
                *count = 0;
            return count ? S_OK : E_POINTER;
        }
        HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
        HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
        HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
            return E_NOTIMPL;
        }
    };

    // The view's own drop target: pages take nothing dropped on them.
    struct RefusingDropTarget final : IDropTarget {
        // Answers only IUnknown and IDropTarget, the same way Application does.
        HRESULT QueryInterface(REFIID iid, void** object) override {
            if (!object)
                return E_POINTER;
            *object = iid == IID_IUnknown || iid == IID_IDropTarget ? this : nullptr;
            return *object ? S_OK : E_NOINTERFACE;
        }
        ULONG AddRef() override { return 1; }
        ULONG Release() override { return 1; }
        // Shared by every drag callback to report that nothing may be dropped.
        static HRESULT none(DWORD* effect) {
            if (!effect)
                return E_INVALIDARG;
            *effect = DROPEFFECT_NONE;
            return S_OK;
        }
        HRESULT DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override { return none(effect); }
        HRESULT DragOver(DWORD, POINTL, DWORD* effect) override { return none(effect); }
        HRESULT DragLeave() override { return S_OK; }
        HRESULT Drop(IDataObject*, DWORD, POINTL, DWORD* effect) override { return none(effect); }
    };

    // Starts as an empty page, so drawing and queries work before the first navigation.
    std::unique_ptr<pal::html::Page> page = std::make_unique<pal::html::Page>();
    std::wstring location = L"about:blank";
    // URLs in the order visited, at most kHistory of them. The list stays empty until the first
    // page is remembered.
    std::vector<std::wstring> history;
    size_t at = 0; // the entry shown, when there is one
    // The one navigation waiting for its load message. A later Queue replaces it.
    std::optional<Pending> pending;
    // Incremented by each Queue. The load message carries this value, so only the newest pending
    // navigation loads.
    WPARAM serial = 0;
    // Top-left corner of the visible area in page coordinates, kept between 0 and the page extent
    // minus the client size.
    CPoint scroll;
    // True while UpdateBars adjusts the bars, so OnSize and nested UpdateBars calls do not start
    // another pass.
    bool settingBars = false;

    bool pressed = false, dragging = false;
    CPoint pressedAt; // page coordinates
    // The link under the press. The release must land on the same link for the press to count as a
    // click.
    std::wstring pressedLink;

    Application application;
    RefusingDropTarget refusing;
    LPDROPTARGET dropTarget = nullptr; // registered with the window
    // Stored so a setting made before the window exists is applied in OnCreate.
    bool takesDrops = true;

    // Cleared when the view goes, so that code after an event handler that destroyed the view
    // can tell.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

BEGIN_MESSAGE_MAP(CHtmlView, CView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_WM_KEYDOWN()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_SETCURSOR()
ON_COMMAND(ID_EDIT_COPY, &CHtmlView::OnEditCopy)
ON_COMMAND(ID_EDIT_SELECT_ALL, &CHtmlView::OnEditSelectAll)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CHtmlView::OnUpdateEditCopy)
ON_REGISTERED_MESSAGE(kLoadMessage, &CHtmlView::OnLoadPending)
END_MESSAGE_MAP()

CHtmlView::CHtmlView() : state_(std::make_unique<State>()) {
    // Lets another view recognise this one through the dispatch pointer that GetApplication
    // returns.
    state_->application.view = this;
}

// Any handler that copied the alive pointer sees false once the view is gone, because the shared
// bool outlives State.
CHtmlView::~CHtmlView() {
    *state_->alive = false;
}

BOOL CHtmlView::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    // A vertical bar is always requested. UpdateBars keeps it shown but disabled when there is
    // nothing to scroll.
    return CView::Create(lpszClassName, lpszWindowName, dwStyle | WS_VSCROLL, rect, pParentWnd, nID,
                         pContext);
}

int CHtmlView::OnCreate(LPCREATESTRUCTW lpcs) {
    if (CView::OnCreate(lpcs) == -1)
        return -1;
    // Applies the drop setting now that there is a window to register with.
    SetRegisterAsDropTarget(state_->takesDrops);
    // A navigation asked for before the window existed loads now.
    if (state_->pending)
        PostMessage(kLoadMessage, state_->pending->serial);
    return 0;
}

void CHtmlView::OnDestroy() {
    // A load message already posted then finds nothing pending and does nothing.
    state_->pending.reset();
    if (state_->dropTarget) {
        ::RevokeDragDrop(m_hWnd);
        state_->dropTarget->Release();
        state_->dropTarget = nullptr;
    }
    CView::OnDestroy();
}

// Navigation ----------------------------------------------------------------------------------

void CHtmlView::Navigate(LPCWSTR lpszURL, DWORD dwFlags, LPCWSTR lpszTargetFrameName, LPCWSTR lpszHeaders,
                         LPVOID lpvPostData, DWORD dwPostDataLen) {
    Navigate2(lpszURL, dwFlags, lpszTargetFrameName, lpszHeaders, lpvPostData, dwPostDataLen);
}

void CHtmlView::Navigate2(LPCWSTR lpszURL, DWORD dwFlags, LPCWSTR lpszTargetFrameName, LPCWSTR lpszHeaders,
                          LPVOID lpvPostData, DWORD dwPostDataLen) {
    // A null or empty URL is ignored without raising any event.
    if (lpszURL == nullptr || *lpszURL == 0)
        return;
    // HTML given as about: text is kept as it is; any other string goes through toUrl.
    const std::wstring url = isText(lpszURL) ? std::wstring(lpszURL) : pal::html::toUrl(lpszURL);
    const std::wstring target = lpszTargetFrameName ? lpszTargetFrameName : L"";
    // Either the flag or a _blank target makes this a new-window request.
    if ((dwFlags & navOpenInNewWindow) || target == L"_blank") {
        // A window of its own: the owner refuses it, sends it to another view, or lets it come here.
        LPDISPATCH other = nullptr;
        BOOL cancel = FALSE;
        // OnNewWindow2 may destroy the view. The copied alive pointer still exists afterwards to
        // say whether that happened.
        const auto alive = state_->alive;
        OnNewWindow2(&other, &cancel);
        if (!*alive)
            return;
        // Only a pointer to some view's Application is recognised. Any other dispatch object is
        // released, and the navigation stays in this view.
        auto* application = dynamic_cast<State::Application*>(other);
        // Released at once, because only the object's identity is needed. Application's own
        // Release does nothing.
        if (other)
            other->Release();
        if (cancel)
            return;
        // The other view runs the whole navigation itself, starting with its own
        // OnBeforeNavigate2. The new-window flag is removed so that view does not ask again.
        if (application && application->view != this) {
            application->view->Navigate2(url.c_str(), dwFlags & ~navOpenInNewWindow, nullptr, lpszHeaders,
                                         lpvPostData, dwPostDataLen);
            return;
        }
        // When the request stays here, the flag is dropped and the rest runs as an ordinary
        // navigation.
        dwFlags &= ~navOpenInNewWindow;
    }
    CByteArray posted;
    // Posted data is copied into a CByteArray because OnBeforeNavigate2 takes it by reference. A
    // null pointer gives an empty array.
    if (lpvPostData != nullptr) {
        posted.SetSize(dwPostDataLen);
        std::copy_n(static_cast<const BYTE*>(lpvPostData), dwPostDataLen, posted.GetData());
    }
    BOOL cancel = FALSE;
    const auto alive = state_->alive;
    OnBeforeNavigate2(url.c_str(), dwFlags, target.c_str(), posted, lpszHeaders ? lpszHeaders : L"", &cancel);
    if (!*alive || cancel)
        return;
    Queue(url, Kind::New, dwFlags);
}

void CHtmlView::Queue(const std::wstring& url, Kind kind, DWORD flags) {
    // Suppose two Navigate2 calls run before the message loop does: they get serials 1 and 2. The
    // message for serial 1 then finds serial 2 pending and is dropped, so only the second page
    // loads.
    const WPARAM serial = ++state_->serial;
    state_->pending = Pending{url, kind, flags, serial};
    // Without a window the request only waits; OnCreate posts the message for it.
    if (m_hWnd != nullptr)
        PostMessage(kLoadMessage, serial);
}

void CHtmlView::GoBack() {
    // at must be above 0 for an earlier entry to exist.
    if (!state_->history.empty() && state_->at > 0)
        Travel(Kind::Back);
}

void CHtmlView::GoForward() {
    // Going forward needs an entry after at.
    if (state_->at + 1 < state_->history.size())
        Travel(Kind::Forward);
}

// A step through the history is a navigation the owner may cancel like any other.
void CHtmlView::Travel(Kind kind) {
    // The URL is read now, but at moves only when Remember runs during the load. A cancelled or
    // stopped step therefore leaves the history where it was.
    const std::wstring url = state_->history[kind == Kind::Back ? state_->at - 1 : state_->at + 1];
    CByteArray posted;
    BOOL cancel = FALSE;
    const auto alive = state_->alive;
    OnBeforeNavigate2(url.c_str(), 0, L"", posted, L"", &cancel);
    if (*alive && !cancel)
        Queue(url, kind, 0);
}

void CHtmlView::Refresh() {
    if (state_->history.empty())
        return;
    // A refresh asks no OnBeforeNavigate2 and reloads the current location. Its Kind keeps the
    // history and scroll position as they are.
    Queue(state_->location, Kind::Refresh, 0);
}

void CHtmlView::Stop() {
    // Dropping the pending navigation turns its posted message into a no-op. The page already
    // shown stays.
    state_->pending.reset();
}

BOOL CHtmlView::GetBusy() const {
    // True from Queue until the load message takes the navigation, or until Stop.
    return state_->pending.has_value();
}

CString CHtmlView::GetLocationURL() const {
    return CString(state_->location.c_str());
}

CString CHtmlView::GetLocationName() const {
    const std::wstring& title = state_->page->title();
    // A page without a title is named by its URL.
    return CString(title.empty() ? state_->location.c_str() : title.c_str());
}

LPDISPATCH CHtmlView::GetApplication() const {
    // Returns the view's own Application, whose AddRef and Release do nothing.
    return &state_->application;
}

LRESULT CHtmlView::OnLoadPending(WPARAM wParam, LPARAM) {
    State& s = *state_;
    if (!s.pending || s.pending->serial != wParam)
        return 0; // stopped, or overtaken by a later navigation
    // Copied before the reset, because handlers called below may start another navigation and
    // overwrite pending.
    const Pending p = *s.pending;
    s.pending.reset();
    const std::wstring& url = p.url;

    // Only a new navigation reaches the shell: going back to the page that stood in for an
    // outside page that could not be opened must not open it.
    if (p.kind == Kind::New && isExternal(url)) {
        CWnd* top = GetTopLevelParent();
        // The shell opens the URL, owned by the top-level window when there is one.
        const HINSTANCE opened = ::ShellExecuteW(top ? top->m_hWnd : m_hWnd, L"open", url.c_str(), nullptr,
                                                 nullptr, SW_SHOWNORMAL);
        // ShellExecuteW reports failure as a value of 32 or less. Success leaves the current page
        // and the history unchanged.
        if (reinterpret_cast<INT_PTR>(opened) <= 32)
            ShowError(url, INET_E_RESOURCE_NOT_FOUND, p);
        return 0;
    }

    // Within the page shown: only the place on the page moves.
    const size_t hash = url.find(L'#');
    if (p.kind != Kind::Refresh && !isText(url) && hash != std::wstring::npos &&
        withoutFragment(url) == withoutFragment(s.location) && !isBlank(url)) {
        s.location = url;
        Remember(url, p.kind, p.flags);
        ScrollToFragment();
        OnNavigateComplete2(url.c_str());
        return 0;
    }

    auto page = std::make_unique<pal::html::Page>();
    // For about: text, loadHtml gets the UTF-8 of everything after the six characters of about:,
    // with about:blank as its base.
    pal::html::Load load = pal::html::Load::Ok;
    if (isText(url))
        load = page->loadHtml(pal::text::toUtf8(std::wstring_view(url).substr(6)), L"about:blank");
    else if (pal::html::isLocalUrl(url))
        load = page->navigate(url);
    else {
        // A URL that is neither about: text nor local is reported as an unknown protocol.
        ShowError(url, INET_E_UNKNOWN_PROTOCOL, p);
        return 0;
    }
    if (load != pal::html::Load::Ok) {
        ShowError(url, errorOf(load), p);
        return 0;
    }
    Show(std::move(page), p);
    return 0;
}

// If the owner's OnNavigateError cancels, no error page is shown, and the old page and the history
// stay as they were.
void CHtmlView::ShowError(const std::wstring& url, HRESULT error, const Pending& pending) {
    BOOL cancel = FALSE;
    const auto alive = state_->alive;
    OnNavigateError(url.c_str(), L"", static_cast<DWORD>(error), &cancel);
    if (!*alive || cancel)
        return;
    auto page = std::make_unique<pal::html::Page>();
    // The error page loads with about:blank as its base, but Show records the failed URL as the
    // location and in the history.
    page->loadHtml(errorPage(url, error), L"about:blank");
    Show(std::move(page), pending);
}

// The new page is swapped in, laid out and scrolled before any handler runs, so handlers see it in
// place. Each handler may destroy the view, which is why alive is checked between them.
void CHtmlView::Show(std::unique_ptr<pal::html::Page> page, const Pending& pending) {
    State& s = *state_;
    const std::wstring& url = pending.url;
    const bool refresh = pending.kind == Kind::Refresh;
    const CPoint keep = s.scroll;
    s.page = std::move(page);
    s.location = url;
    // A press in progress belonged to the old page, so it is dropped.
    s.pressed = s.dragging = false;
    Remember(url, pending.kind, pending.flags);
    // The scroll is reset before Relayout so clamping starts from the top. A refresh then restores
    // keep, clamped to the new page's size.
    s.scroll = CPoint(0, 0);
    Relayout();
    if (refresh)
        ScrollTo(keep);
    else
        ScrollToFragment();
    Invalidate(FALSE);
    // A refresh raises none of the completion events.
    if (refresh)
        return;
    const auto alive = s.alive;
    OnNavigateComplete2(url.c_str());
    if (!*alive)
        return;
    // A page without a title reports its URL as the title.
    const std::wstring title = s.page->title().empty() ? url : s.page->title();
    OnTitleChange(title.c_str());
    if (!*alive)
        return;
    OnDocumentComplete(url.c_str());
}

// Back and Forward move at by one within the list and store the URL there. New adds an entry, and
// Refresh changes nothing.
void CHtmlView::Remember(const std::wstring& url, Kind kind, DWORD flags) {
    State& s = *state_;
    switch (kind) {
    case Kind::Refresh:
        return;
    case Kind::Back:
        // The at > 0 test keeps at from wrapping below zero, and min keeps it inside the list.
        s.at = std::min(s.at > 0 ? s.at - 1 : 0, s.history.size() - 1);
        s.history[s.at] = url;
        return;
    case Kind::Forward:
        s.at = std::min(s.at + 1, s.history.size() - 1);
        s.history[s.at] = url;
        return;
    case Kind::New:
        // navNoHistory replaces the current entry instead of adding one, except for the first
        // page, which has to start the list.
        if (!s.history.empty() && (flags & navNoHistory)) {
            s.history[s.at] = url;
            return;
        }
        // Entries after the current one are dropped, so a new page reached after going back
        // discards the forward entries.
        if (!s.history.empty())
            s.history.resize(s.at + 1);
        s.history.push_back(url);
        // With 100 entries, pushing a 101st drops the oldest, and at becomes 99.
        if (s.history.size() > kHistory)
            s.history.erase(s.history.begin());
        s.at = s.history.size() - 1;
        return;
    }
}

void CHtmlView::ScrollToFragment() {
    const size_t hash = state_->location.find(L'#');
    int top = 0;
    // about: text is never searched for an anchor. A negative anchorTop result is clamped to the
    // top.
    if (hash != std::wstring::npos && !isText(state_->location))
        top = std::max(0, state_->page->anchorTop(std::wstring_view(state_->location).substr(hash + 1)));
    ScrollTo(CPoint(0, top));
}

// Drawing and scrolling ------------------------------------------------------------------------

void CHtmlView::Relayout() {
    CRect client;
    GetClientRect(&client);
    // The page is laid out to the client size before UpdateBars measures its extent.
    state_->page->layout(client.Width(), client.Height());
    UpdateBars();
}

// Showing or hiding the horizontal bar changes the client area, which lays the page out again
// (OnSize) and so may change what the bars must show: a second pass settles it.
void CHtmlView::UpdateBars() {
    State& s = *state_;
    if (s.settingBars)
        return;
    s.settingBars = true;
    // At most two passes. For example, the horizontal bar appearing shrinks the height; the page
    // is laid out again at the new size, and the second pass sets the bars for that layout.
    for (int pass = 0; pass < 2; ++pass) {
        CRect client;
        GetClientRect(&client);
        const SIZE extent = s.page->extent();
        // max with 0 keeps the clamp range valid when the page is smaller than the window, which
        // pins the scroll position to 0.
        s.scroll.x = std::clamp(s.scroll.x, LONG{0}, std::max(LONG{0}, extent.cx - client.Width()));
        s.scroll.y = std::clamp(s.scroll.y, LONG{0}, std::max(LONG{0}, extent.cy - client.Height()));
        // The range is inclusive, so it ends at the extent minus one. SIF_DISABLENOSCROLL keeps
        // the vertical bar visible, while the horizontal bar may hide.
        SCROLLINFO vertical{sizeof vertical,
                            SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL,
                            0,
                            std::max(0, static_cast<int>(extent.cy) - 1),
                            static_cast<UINT>(client.Height()),
                            static_cast<int>(s.scroll.y),
                            0};
        ::SetScrollInfo(m_hWnd, SB_VERT, &vertical, TRUE);
        SCROLLINFO horizontal{sizeof horizontal,
                              SIF_RANGE | SIF_PAGE | SIF_POS,
                              0,
                              std::max(0, static_cast<int>(extent.cx) - 1),
                              static_cast<UINT>(client.Width()),
                              static_cast<int>(s.scroll.x),
                              0};
        ::SetScrollInfo(m_hWnd, SB_HORZ, &horizontal, TRUE);
        CRect after;
        GetClientRect(&after);
        // An unchanged client area means the bars match the layout, and the loop stops.
        if (after == client)
            break;
        // The page is laid out for the new client area before the next pass reads its extent.
        s.page->layout(after.Width(), after.Height());
    }
    s.settingBars = false;
}

// Clamps the same way UpdateBars does. A 1000-pixel-high page in a 400-pixel-high client accepts y
// from 0 to 600. An unchanged position causes no repaint.
void CHtmlView::ScrollTo(CPoint to) {
    State& s = *state_;
    CRect client;
    GetClientRect(&client);
    const SIZE extent = s.page->extent();
    to.x = std::clamp(to.x, LONG{0}, std::max(LONG{0}, extent.cx - client.Width()));
    to.y = std::clamp(to.y, LONG{0}, std::max(LONG{0}, extent.cy - client.Height()));
    if (to == s.scroll)
        return;
    s.scroll = to;
    ::SetScrollPos(m_hWnd, SB_HORZ, to.x, TRUE);
    ::SetScrollPos(m_hWnd, SB_VERT, to.y, TRUE);
    Invalidate(FALSE);
}

void CHtmlView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    // While UpdateBars runs, only the layout is redone here; the bar loop itself settles the bars.
    if (state_->settingBars)
        state_->page->layout(cx, cy);
    else
        Relayout();
    Invalidate(FALSE);
}

BOOL CHtmlView::OnEraseBkgnd(CDC*) {
    return TRUE; // the page paints every pixel
}

// Drawn off screen first, so that a person never sees the page's background before its text.
void CHtmlView::OnDraw(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    // A minimized or zero-size window has nothing to draw, and would need a zero-size bitmap.
    if (client.IsRectEmpty())
        return;
    HDC target = pDC->GetSafeHdc();
    HDC memory = ::CreateCompatibleDC(target);
    HBITMAP bitmap = ::CreateCompatibleBitmap(target, client.Width(), client.Height());
    // The memory DC's original bitmap is selected back before the new one is deleted, since GDI
    // does not delete a bitmap still selected into a DC.
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    // The page draws into the bitmap from 0,0 using the scroll offset; then the whole client is
    // copied in one BitBlt.
    state_->page->draw(memory, RECT{0, 0, client.Width(), client.Height()}, state_->scroll);
    ::BitBlt(target, 0, 0, client.Width(), client.Height(), memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
}

// Where one scroll-bar code takes a position along one axis; the codes of the two bars share
// their numbers (line, page, ends, thumb). Nothing for a code that does not move.
std::optional<LONG> CHtmlView::scrolledTo(UINT code, int bar, LONG at, LONG page, LONG end) const {
    // SIF_TRACKPOS asks for the full 32-bit thumb position rather than the 16-bit value carried in
    // the message.
    SCROLLINFO track{sizeof track, SIF_TRACKPOS, 0, 0, 0, 0, 0};
    switch (code) {
    case SB_LINEUP:
        // Results are not clamped here; ScrollTo clamps them.
        return at - kLine;
    case SB_LINEDOWN:
        return at + kLine;
    case SB_PAGEUP:
        return at - page;
    case SB_PAGEDOWN:
        return at + page;
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return end;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        if (::GetScrollInfo(m_hWnd, bar, &track))
            return track.nTrackPos;
        // If the thumb position cannot be read, the scroll position stays where it is.
        return at;
    default:
        return std::nullopt;
    }
}

void CHtmlView::OnVScroll(UINT nSBCode, UINT, CScrollBar*) {
    CRect client;
    GetClientRect(&client);
    CPoint to = state_->scroll;
    // A page step is the client size less one line, but never less than one line. A 300-pixel-high
    // client pages by 280, and a 10-pixel-high one by 20.
    const auto y = scrolledTo(nSBCode, SB_VERT, to.y, std::max(kLine, client.Height() - kLine),
                              state_->page->extent().cy);
    if (!y)
        return;
    to.y = *y;
    ScrollTo(to);
}

void CHtmlView::OnHScroll(UINT nSBCode, UINT, CScrollBar*) {
    CRect client;
    GetClientRect(&client);
    CPoint to = state_->scroll;
    const auto x = scrolledTo(nSBCode, SB_HORZ, to.x, std::max(kLine, client.Width() - kLine),
                              state_->page->extent().cx);
    if (!x)
        return;
    to.x = *x;
    ScrollTo(to);
}

BOOL CHtmlView::OnMouseWheel(UINT, short zDelta, CPoint) {
    // One notch forward (zDelta 120, WHEEL_DELTA 120) moves 3 × 20 = 60 pixels up; a notch
    // backward moves 60 down.
    ScrollTo(state_->scroll + CPoint(0, -zDelta * kWheelLines * kLine / WHEEL_DELTA));
    return TRUE;
}

// Input --------------------------------------------------------------------------------------

void CHtmlView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // A negative GetKeyState result means the key is down.
    const bool control = ::GetKeyState(VK_CONTROL) < 0;
    const bool shift = ::GetKeyState(VK_SHIFT) < 0;
    // Ctrl+C and Ctrl+Insert both copy.
    if (control && (nChar == 'C' || nChar == VK_INSERT)) {
        OnEditCopy();
        return;
    }
    if (control && nChar == 'A') {
        OnEditSelectAll();
        return;
    }
    CRect client;
    GetClientRect(&client);
    const LONG page = std::max(kLine, client.Height() - kLine);
    const CPoint at = state_->scroll;
    switch (nChar) {
    case VK_UP:
        ScrollTo(at + CPoint(0, -kLine));
        return;
    case VK_DOWN:
        ScrollTo(at + CPoint(0, kLine));
        return;
    case VK_LEFT:
        ScrollTo(at + CPoint(-kLine, 0));
        return;
    case VK_RIGHT:
        ScrollTo(at + CPoint(kLine, 0));
        return;
    case VK_PRIOR:
        ScrollTo(at + CPoint(0, -page));
        return;
    case VK_NEXT:
        ScrollTo(at + CPoint(0, page));
        return;
    case VK_SPACE:
        ScrollTo(at + CPoint(0, shift ? -page : page));
        return;
    case VK_HOME:
        ScrollTo(CPoint(at.x, 0));
        return;
    case VK_END:
        // The extent overshoots the last valid position, and ScrollTo clamps it to the bottom.
        ScrollTo(CPoint(at.x, state_->page->extent().cy));
        return;
    default:
        // Keys not handled above go to the base view.
        CView::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

// A press starts a selection, which a drag extends; a click (press and release on the same
// link, without a drag) follows the link.
void CHtmlView::OnLButtonDown(UINT, CPoint point) {
    State& s = *state_;
    // Focus lets the keys reach this view. Capture keeps mouse moves arriving outside the window,
    // which the edge scrolling in OnMouseMove relies on.
    SetFocus();
    ::SetCapture(m_hWnd);
    s.pressed = true;
    s.dragging = false;
    // Stored in page coordinates, so a drag that scrolls the page keeps its anchor on the same
    // text.
    s.pressedAt = point + s.scroll;
    s.pressedLink = s.page->linkAt(s.pressedAt.x, s.pressedAt.y);
    // A new press clears any earlier selection and repaints only when there was one.
    if (!s.page->selectedText().empty()) {
        s.page->clearSelection();
        Invalidate(FALSE);
    }
}

void CHtmlView::OnMouseMove(UINT, CPoint point) {
    State& s = *state_;
    if (!s.pressed)
        return;
    const CPoint at = point + s.scroll;
    // Movement of 3 pixels or less on both axes still counts as a click. Once past that, dragging
    // stays true until the release, even if the mouse comes back.
    if (!s.dragging && std::abs(at.x - s.pressedAt.x) <= kDragDistance &&
        std::abs(at.y - s.pressedAt.y) <= kDragDistance)
        return;
    s.dragging = true;
    // Past the top or bottom edge, the page follows the mouse.
    CRect client;
    GetClientRect(&client);
    // A negative y or one past the bottom only arrives while the mouse is captured.
    if (point.y < 0)
        ScrollTo(s.scroll + CPoint(0, -kLine));
    else if (point.y >= client.bottom)
        ScrollTo(s.scroll + CPoint(0, kLine));
    // The selection always runs from the press point to the current mouse position in page
    // coordinates.
    s.page->select(s.pressedAt, point + s.scroll);
    Invalidate(FALSE);
}

void CHtmlView::OnLButtonUp(UINT, CPoint point) {
    State& s = *state_;
    if (!s.pressed)
        return;
    s.pressed = false;
    // The capture is released only if this window still holds it.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (s.dragging) {
        s.dragging = false;
        return;
    }
    const CPoint at = point + s.scroll;
    const std::wstring link = s.page->linkAt(at.x, at.y);
    // A click counts only when the release lands on the same non-empty link as the press.
    // javascript: links are never followed.
    if (link.empty() || link != s.pressedLink || startsWithNoCase(link, L"javascript:"))
        return;
    const std::wstring target = s.page->linkTargetAt(at.x, at.y);
    // Shift, or a target other than empty, _self, _top or _parent, makes this a new-window
    // request, which Navigate2 passes to OnNewWindow2.
    const bool ownWindow = ::GetKeyState(VK_SHIFT) < 0 || (!target.empty() && target != L"_self" &&
                                                           target != L"_top" && target != L"_parent");
    Navigate2(link.c_str(), ownWindow ? navOpenInNewWindow : 0);
}

BOOL CHtmlView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (nHitTest != HTCLIENT)
        return CView::OnSetCursor(pWnd, nHitTest, message);
    POINT p{};
    ::GetCursorPos(&p);
    // WM_SETCURSOR carries no position, so the cursor position is read and converted into page
    // coordinates for cursorAt.
    ScreenToClient(&p);
    ::SetCursor(
        ::LoadCursorW(nullptr, state_->page->cursorAt(p.x + state_->scroll.x, p.y + state_->scroll.y)));
    return TRUE;
}

// The selection ----------------------------------------------------------------------------

CString CHtmlView::GetSelectedText() const {
    return CString(state_->page->selectedText().c_str());
}

void CHtmlView::OnEditCopy() {
    const std::wstring text = state_->page->selectedText();
    // An empty selection leaves the clipboard untouched.
    if (!text.empty())
        pal::ctl::putClipboardText(m_hWnd, text);
}

void CHtmlView::OnEditSelectAll() {
    state_->page->selectAll();
    Invalidate(FALSE);
}

void CHtmlView::OnUpdateEditCopy(CCmdUI* pCmdUI) {
    // Copy is enabled only while some text is selected.
    pCmdUI->Enable(!state_->page->selectedText().empty());
}

// Drops --------------------------------------------------------------------------------------

void CHtmlView::SetRegisterAsDropTarget(BOOL bNewValue) {
    State& s = *state_;
    // Stored even before the window exists; OnCreate applies it.
    s.takesDrops = bNewValue != FALSE;
    if (m_hWnd == nullptr)
        return;
    // Any earlier registration is revoked and released first, so at most one target is registered
    // at a time.
    if (s.dropTarget) {
        ::RevokeDragDrop(m_hWnd);
        s.dropTarget->Release();
        s.dropTarget = nullptr;
    }
    if (!s.takesDrops)
        return;
    LPDROPTARGET replacement = nullptr;
    // OnGetDropTarget is offered the refusing target and may return its own. Anything but S_OK
    // with a non-null target, including the default E_NOTIMPL, registers the refusing target.
    s.dropTarget =
        OnGetDropTarget(&s.refusing, &replacement) == S_OK && replacement ? replacement : &s.refusing;
    // If registration fails, the target is released and cleared, leaving the window with no drop
    // target.
    if (FAILED(::RegisterDragDrop(m_hWnd, s.dropTarget))) {
        s.dropTarget->Release();
        s.dropTarget = nullptr;
    }
}

BOOL CHtmlView::GetRegisterAsDropTarget() const {
    return state_->takesDrops;
}

// Events: nothing of their own.

void CHtmlView::OnBeforeNavigate2(LPCWSTR, DWORD, LPCWSTR, CByteArray&, LPCWSTR, BOOL*) {}
void CHtmlView::OnNavigateComplete2(LPCWSTR) {}
void CHtmlView::OnDocumentComplete(LPCWSTR) {}
void CHtmlView::OnTitleChange(LPCWSTR) {}
// Leaving the dispatch pointer null and cancel FALSE makes Navigate2 load a new-window request in
// this view.
void CHtmlView::OnNewWindow2(LPDISPATCH*, BOOL*) {}
// Not cancelling lets ShowError display the built-in error page.
void CHtmlView::OnNavigateError(LPCWSTR, LPCWSTR, DWORD, BOOL*) {}
// E_NOTIMPL makes SetRegisterAsDropTarget register the refusing target.
HRESULT CHtmlView::OnGetDropTarget(LPDROPTARGET, LPDROPTARGET*) {
    return E_NOTIMPL;
}
