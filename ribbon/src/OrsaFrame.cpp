/*
 * A docked pane window that hosts a PDM explorer of one kind, where the kind is the row index into
 * kKinds. MakeContent gets the explorer from the work mix's explorer source and, once the frame is
 * visible, makes the explorer's window a child sized to the client area. Disconnect closes the
 * explorer and drops the hosted window, and Reconnect builds the content again or only retitles
 * the pane. WindowProc drives creation: showing and sizing call or post kMakeContentMessage. The
 * shared g_makingContent flag lets only one frame make content at a time, and m_failed stops
 * retries after an error until the next showing or reconnect.
 */
#include "ribbon/OrsaFrame.h"

#include "DVPDMProxy/WorkMix.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/GenericMainFrame.h"
#include "XTToolkitPro.h"

#include <array>

namespace {

// PaneIdOf and CommandIdOf index kKinds by kind, so a row's position in the table is its kind
// value.
struct KindRow {
    int paneId;
    int commandId;
};

// By kind: desktop, favourites, archives, search, mail, configuration settings, library elements.
constexpr std::array<KindRow, 7> kKinds{{
    {1013, 788},
    {1014, 789},
    {1012, 787},
    {1015, 791},
    {1027, 798},
    {1033, 819},
    {1040, 825},
}};

// Kind values of favourites and archives, matching their rows' positions in kKinds.
constexpr std::uint32_t kFavorites = 1;
constexpr std::uint32_t kArchives = 2;

// Window messages sent while a frame makes its content may ask another frame (or the same one)
// to make its own: one at a time.
bool g_makingContent = false;

// The name the work mix gives the favourites or archives object; empty without one.
std::wstring sourceName(std::uint32_t kind) {
    DVPDMExplorerSource* source =
        DVPDMWorkMix::Instance().GetExplorerSource(static_cast<DVPDMExplorerKind>(kind));
    // The name is copied into a local before the source reference is released.
    const std::wstring name = source != nullptr ? source->GetName() : std::wstring();
    DVPDMProxy::Release(source);
    return name;
}

// Falls back to the active main frame when the window has none; the result is null when the frame
// found is not a GenericMainFrame.
Dravik::UI::GenericMainFrame* mainFrameOf(HWND window) {
    UIModuleProxy& ui = UIModuleProxy::Instance();
    CFrameWnd* frame = ui.GetMainFrameOfWindow(window);
    if (frame == nullptr)
        frame = ui.GetActiveMainFrame();
    return dynamic_cast<Dravik::UI::GenericMainFrame*>(frame);
}

} // namespace

// Only the kind is kept here; the explorer and its window come later from MakeContent.
COrsaFrame::COrsaFrame(std::uint32_t kind) : m_kind(kind) {}

COrsaFrame::~COrsaFrame() {
    DVPDMProxy::Release(m_explorer);
}

// A kind outside the table yields 0 for both ids.
int COrsaFrame::PaneIdOf(std::uint32_t kind) {
    return kind < kKinds.size() ? kKinds[kind].paneId : 0;
}

int COrsaFrame::CommandIdOf(std::uint32_t kind) {
    return kind < kKinds.size() ? kKinds[kind].commandId : 0;
}

// A frame that already hosts a window counts as available even when the work mix is disabled.
bool COrsaFrame::IsAvailable() const {
    return m_hosted != nullptr || DVPDMWorkMix::Instance().IsEnabled();
}

// For example, kind 1 whose source is named "Docs" gives "Docs", or "&Docs" with the accelerator.
// Without a name it falls back to a string resource. Kind 3 has no case, so its caption stays
// empty.
std::wstring COrsaFrame::GetCaption(bool withAccelerator) const {
    std::wstring caption;
    switch (m_kind) {
    case 0:
        caption = DVLoadString(42154);
        break;
    case kFavorites:
    case kArchives:
        caption = sourceName(m_kind);
        if (caption.empty())
            caption = DVLoadString(m_kind == kFavorites ? 42156 : 42155);
        break;
    case 4:
        caption = Dravik::I18n::Translate("panes.orsa.mail");
        break;
    case 5:
        caption = Dravik::I18n::Translate("panes.orsa.configuration_settings");
        break;
    case 6:
        caption = Dravik::I18n::Translate("panes.orsa.library_elements");
        break;
    default:
        break;
    }
    if (withAccelerator && !caption.empty())
        caption.insert(0, L"&");
    return caption;
}

// Clearing m_failed lets the next Reconnect or showing try again. When Close throws, destroyHosted
// stays true, so the window is destroyed below instead.
void COrsaFrame::Disconnect() {
    m_failed = false;
    bool destroyHosted = true;
    if (m_explorer != nullptr) {
        try {
            m_explorer->Close();
            destroyHosted = false; // closing took the window with it
        } catch (const DVPDMExceptionProxy& failure) {
            failure.ReportError();
        }
        DVPDMProxy::Release(m_explorer);
        m_explorer = nullptr;
    }
    // The hosted window may already be gone, hence the IsWindow check.
    if (destroyHosted && m_hosted != nullptr && ::IsWindow(m_hosted))
        ::DestroyWindow(m_hosted);
    m_hosted = nullptr;
}

// A visible frame builds its content at once; a hidden one only renames its pane and gets content
// on its next showing.
void COrsaFrame::Reconnect() {
    m_failed = false;
    if (m_hWnd != nullptr && IsWindowVisible())
        MakeContent();
    else
        RetitlePane();
}

void COrsaFrame::NotifyExplorer() {
    if (m_explorer == nullptr)
        return;
    // Errors are reported here and not passed to the caller.
    try {
        m_explorer->Notify();
    } catch (const DVPDMExceptionProxy& failure) {
        failure.ReportError();
    }
}

void COrsaFrame::RetitlePane() {
    Dravik::UI::GenericMainFrame* main = mainFrameOf(m_hWnd);
    Dravik::UI::DockingPaneManager* panes = main != nullptr ? main->GetDockingPaneManager() : nullptr;
    // The pane is looked up by this window's control id, so a frame without a window finds none.
    CXTPDockingPane* pane = panes != nullptr && m_hWnd != nullptr ? panes->FindPane(GetDlgCtrlID()) : nullptr;
    if (pane == nullptr)
        return;
    const std::wstring caption = GetCaption(false);
    // An empty caption leaves the pane's current title in place.
    if (caption.empty())
        return;
    pane->SetTitle(caption.c_str());
    pane->SetTabCaption(caption.c_str());
}

void COrsaFrame::SetIcons() {
    Dravik::UI::GenericMainFrame* main = mainFrameOf(m_hWnd);
    Dravik::UI::DockingPaneManager* panes = main != nullptr ? main->GetDockingPaneManager() : nullptr;
    const int paneId = PaneIdOf(m_kind);
    const int command = CommandIdOf(m_kind);
    CXTPDockingPane* pane = panes != nullptr ? panes->FindPane(paneId) : nullptr;
    // Without an explorer nothing is set; MakeContent calls this again right after making one.
    if (pane == nullptr || m_explorer == nullptr)
        return;
    if (HICON icon = m_explorer->GetIcon()) {
        // The explorer's icon is scaled to 16×16 and registered under both the pane id and the
        // command id; the local copy is destroyed afterwards.
        const auto small = static_cast<HICON>(::CopyImage(icon, IMAGE_ICON, 16, 16, LR_COPYFROMRESOURCE));
        panes->GetImageManager()->SetIcon(small, static_cast<UINT>(paneId));
        if (CXTPCommandBars* bars = main->GetCommandBars())
            bars->GetImageManager()->SetIcon(small, static_cast<UINT>(command));
        ::DestroyIcon(small);
        pane->SetIconID(paneId);
        return;
    }
    // The command's own picture, as its buttons show it, under the pane's id.
    CXTPCommandBars* bars = main->GetCommandBars();
    CXTPImageManagerIcon* picture =
        bars != nullptr ? bars->GetImageManager()->GetImage(static_cast<UINT>(command), 16) : nullptr;
    if (picture == nullptr)
        return;
    const bool set =
        picture->IsVectorIcon()
            ? panes->GetImageManager()->SetVectorIcon(picture->GetVectorImage(), static_cast<UINT>(paneId))
            : panes->GetImageManager()->SetIcon(picture->GetIcon(), static_cast<UINT>(paneId));
    if (set)
        pane->SetIconID(paneId);
}

void COrsaFrame::MakeContent() {
    // Returns early when the content exists, there is no window, the work mix is disabled, there
    // is no main window, another frame is mid-creation, or the last try failed.
    if (m_hosted != nullptr || m_hWnd == nullptr || !DVPDMWorkMix::Instance().IsEnabled() ||
        UIModuleProxy::Instance().GetMainWindow() == nullptr || g_makingContent || m_failed)
        return;
    g_makingContent = true;
    try {
        // The explorer is made only once and kept while hidden; only its window needs the frame to
        // be visible.
        if (m_explorer == nullptr) {
            if (DVPDMExplorerSource* source =
                    DVPDMWorkMix::Instance().GetExplorerSource(static_cast<DVPDMExplorerKind>(m_kind))) {
                DVPDMExplorer* explorer = nullptr;
                try {
                    explorer = source->CreateExplorer(nullptr);
                } catch (...) {
                    // The source is released before the error propagates to the outer handler.
                    DVPDMProxy::Release(source);
                    throw;
                }
                DVPDMProxy::Release(source);
                // Only the archives explorer gets a select command; see Execute below for what it
                // does with a selection.
                if (m_kind == kArchives) {
                    auto* select = new DVPDMExplorerSelectCommand;
                    explorer->SetSelectCommand(select);
                    DVPDMProxy::Release(select);
                }
                DVPDMProxy::Release(m_explorer);
                m_explorer = explorer;
                SetIcons();
            }
        }
        // A hidden frame keeps its explorer and gets the window on a later WM_SHOWWINDOW, WM_SIZE
        // or posted request.
        if (m_explorer != nullptr && m_hosted == nullptr && IsWindowVisible()) {
            if (HWND window = m_explorer->CreateExplorerWindow(m_hWnd)) {
                ::SetParent(window, m_hWnd);
                m_hosted = window;
                PlaceHosted();
            }
        }
        RetitlePane();
    } catch (const DVPDMExceptionProxy& failure) {
        // The flag is cleared on the error path too; otherwise every later request from any frame
        // would return early.
        g_makingContent = false;
        // The second pass the showing posts would only tell the person the same again.
        m_failed = true;
        failure.ReportError();
        return;
    }
    g_makingContent = false;
}

// For example, a 200×100 client area places the window at (2,2) with size 196×96. A client
// narrower than 4 pixels clamps the width to 0.
void COrsaFrame::PlaceHosted() {
    if (m_hosted == nullptr || !::IsWindow(m_hosted))
        return;
    RECT client;
    GetClientRect(&client);
    ::InflateRect(&client, -2, -2);
    ::SetWindowPos(m_hosted, nullptr, client.left, client.top, std::max(0L, long(client.right - client.left)),
                   std::max(0L, long(client.bottom - client.top)), SWP_NOZORDER | SWP_NOACTIVATE);
}

void COrsaFrame::EraseBackground(HDC dc) {
    RECT client;
    GetClientRect(&client);
    RECT clip;
    // Only when the clip box reaches past the client rectangle.
    if (::GetClipBox(dc, &clip) != 0 && !::EqualRect(&clip, &client)) {
        // What lies outside the client rectangle has the colour of the pane around it.
        HRGN outside = ::CreateRectRgnIndirect(&clip);
        HRGN inside = ::CreateRectRgnIndirect(&client);
        ::CombineRgn(outside, outside, inside, RGN_DIFF);
        ::FillRgn(dc, outside, ::GetSysColorBrush(COLOR_BTNFACE));
        ::DeleteObject(inside);
        ::DeleteObject(outside);
    }
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOW));
    // The sunken edge is drawn only when the client area has height.
    if (client.bottom > client.top)
        ::DrawEdge(dc, &client, EDGE_SUNKEN, BF_RECT);
}

BOOL COrsaFrame::PreTranslateMessage(MSG* pMsg) {
    // Keys go to the explorer first only while it has a window and the work mix is enabled. A
    // thrown error is reported and the message falls through to the default handling.
    if (m_hosted != nullptr && m_explorer != nullptr && DVPDMWorkMix::Instance().IsEnabled()) {
        try {
            if (m_explorer->PreTranslateMessage(pMsg))
                return TRUE;
        } catch (const DVPDMExceptionProxy& failure) {
            failure.ReportError();
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}

LRESULT COrsaFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // CWnd's result is narrowed to -1 or 0, the two values WM_CREATE expects.
        return CWnd::WindowProc(message, wParam, lParam) == -1 ? -1 : 0;
    case WM_ERASEBKGND:
        EraseBackground(reinterpret_cast<HDC>(wParam));
        // A nonzero return tells Windows the background is erased.
        return 1;
    case WM_SIZE:
        PlaceHosted();
        // A pane may show the frame without hiding it first (the frame is made visible under
        // the hidden pane parent), so no WM_SHOWWINDOW comes: its first size in a shown pane
        // fills it instead.
        if (m_hosted == nullptr && !m_failed && IsWindowVisible())
            PostMessage(kMakeContentMessage, 0, 0);
        break;
    case WM_DESTROY:
        Disconnect();
        break;
    case WM_SHOWWINDOW:
        // WM_SHOWWINDOW arrives before the window becomes visible, so MakeContent may make only
        // the explorer now. The posted message makes the window once the frame shows, and also
        // retries if another frame was busy creating. Clearing m_failed gives each showing one
        // more try.
        if (wParam != FALSE) {
            m_failed = false;
            MakeContent();
            PostMessage(kMakeContentMessage, 0, 0);
        }
        break;
    case WM_SETFOCUS:
        CWnd::WindowProc(message, wParam, lParam);
        // The person may have checked the drawing's file in or out here.
        if (m_kind == kArchives)
            if (Dravik::UI::GenericMainFrame* main = mainFrameOf(m_hWnd))
                main->UpdateActiveDocumentReadOnlyState();
        // The keys go to the list the explorer shows.
        if (m_hosted != nullptr && ::IsWindow(m_hosted)) {
            HWND inner = ::GetWindow(m_hosted, GW_CHILD);
            ::SetFocus(inner != nullptr ? inner : m_hosted);
        }
        // The focus is already handled, so default processing is skipped.
        return 0;
    case kMakeContentMessage:
        MakeContent();
        return 1;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

bool DVPDMExplorerSelectCommand::Execute(DVPDMRefObject* selected) {
    // Only working copies are handled; any other selection returns false.
    auto* copy = dynamic_cast<DVPDMWorkingCopyProxy*>(selected);
    if (copy == nullptr)
        return false;
    // The object is kept referenced while its path is read.
    DVPDMProxy::AddRef(copy);
    const std::wstring path = copy->GetLocalPath();
    DVPDMProxy::Release(copy);
    // Never handed to the desktop to start: the program opens it, or tells why it cannot.
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OpenDocumentFile(path.c_str()) != nullptr;
}
