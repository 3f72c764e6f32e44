/*
 * Hosts an add-on's window inside a docking pane, and finds, creates, restores and reports those
 * panes. Each ApplicationClipart is keyed by an application key and a window id. Its content
 * window comes from a native add-on found through the application manager, else from the managed
 * proxy, and messages for managed content pass through the proxy first.
 * CreateApplicationClipartPane and ShowApplicationClipart refuse add-ons that are not running;
 * otherwise they create the pane through the clipart pane helpers, attach it and then build the
 * content. RestoreApplicationClipartPanes brings every clipart in line with whether its add-on
 * still runs, while titles prefer the content's own text and icons come from a vector picture, a
 * resource id or the content window.
 */
#include "docbrowser/ApplicationClipart.h"

#include "ClipartKindPanes.h"

#include "DVDiagnostics/DVLog.h"
#include "DravikKernel/ApplicationManager.h"
#include "DravikKernel/GlobalContainer.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/GenericMainFrame.h"
#include "XTToolkitPro.h"
#include "xtp/PropExchange.h"

namespace {

// Looks up native add-ons only; a null result sends callers on to the managed proxy.
CDVBaseApplication* findApplication(const std::wstring& key) {
    return CDVApplicationManager::Instance().GetApplication(key.c_str());
}

// Whether the add-on of the key runs: a native add-on, else a managed one; `exists` says
// whether there is either.
bool applicationRuns(const std::wstring& key, bool* exists) {
    // A native add-on wins over a managed one with the same key, and its started state is then the
    // answer.
    if (const CDVBaseApplication* application = findApplication(key)) {
        *exists = true;
        return application->IsStarted();
    }
    bool running = false;
    // With no managed proxy, an unknown key reads as both non-existent and not running.
    IApplicationManagerProxy* managed = ApplicationManager::Proxy();
    *exists = managed != nullptr && managed->FindApplication(key, &running);
    return *exists && running;
}

} // namespace

// The stored-rect bit of the flags is forced to match rect: a caller's bit is dropped when rect is
// null and set when one is given. Later pane creation therefore uses floatingRect only when it was
// really filled.
ApplicationClipart::ApplicationClipart(std::wstring key, int window, std::wstring caption, const RECT* rect,
                                       DWORD creationFlags, int icon, HMODULE module)
    : appKey(std::move(key)), windowId(window), title(std::move(caption)), flags(creationFlags), iconId(icon),
      iconModule(module) {
    if (rect != nullptr) {
        floatingRect = *rect;
        flags |= kClipartStoredRect;
    } else {
        flags &= ~static_cast<DWORD>(kClipartStoredRect);
    }
}

// DestroyWindow runs the view's OnDestroy, which already drops the content; the later
// DestroyContent call covers a view whose window was never made.
ApplicationClipart::~ApplicationClipart() {
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    DestroyContent();
}

// Runs both ways: the base exchanges the view state, then key, window id and title go through
// CString copies that are written back to the members. On load, a missing entry yields an empty
// key or title and a window id of -1.
BOOL ApplicationClipart::DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane* pane) {
    CClipartView::DoPropExchange(pPX, pane);
    CString key = appKey.c_str();
    PX_String(pPX, L"AppKey", key, L"");
    PX_Int(pPX, L"WindowID", windowId, -1);
    CString caption = title.c_str();
    PX_String(pPX, L"Title", caption, L"");
    appKey = key.GetString();
    title = caption.GetString();
    return TRUE;
}

// Refusing here makes creation of the view's window fail while the add-on is down, so no pane can
// be built around it.
BOOL ApplicationClipart::PreCreateWindow(CREATESTRUCTW& cs) {
    return IsApplicationRunning(appKey) ? CClipartView::PreCreateWindow(cs) : FALSE;
}

// Builds the content only once, returning true at once when a live content window exists. The
// view's own window must exist, as it becomes the content's parent.
bool ApplicationClipart::CreateContent(CXTPDockingPane* pane) {
    if (::IsWindow(m_content))
        return true;
    m_content = nullptr;
    if (!::IsWindow(m_hWnd))
        return false;
    // m_managed ends up true only when the proxy built the content, so a native add-on's window
    // never gets proxy message handling.
    m_managed = false;
    if (CDVBaseApplication* application = findApplication(appKey)) {
        m_content = application->CreateFloatingWindow(windowId, m_hWnd);
    } else if (IApplicationManagerProxy* managed = ApplicationManager::Proxy()) {
        m_content = managed->CreateApplicationWindow(appKey, windowId, m_hWnd);
        m_managed = m_content != nullptr;
    }
    if (m_content == nullptr)
        return false;
    // The content fills the client area and is shown without taking activation.
    CRect client;
    GetClientRect(&client);
    ::SetWindowPos(m_content, nullptr, 0, 0, client.Width(), client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(m_content, SW_SHOWNA);
    // The icon is refreshed only when the pane kind wants a view icon. The title always follows,
    // so the content's own text can replace the stored title.
    if (clipartkinds::WantsViewIcon(paneOrOwn(pane)))
        UpdateIcon(pane);
    UpdateTitle(pane);
    return true;
}

// Managed content gets each message through the proxy first; a TRUE from the proxy consumes the
// message, and anything else falls to the base.
BOOL ApplicationClipart::PreTranslateMessage(MSG* message) {
    if (m_managed && ::IsWindow(m_content))
        if (IApplicationManagerProxy* managed = ApplicationManager::Proxy();
            managed != nullptr && managed->PreTranslateApplicationMessage(appKey, windowId, message))
            return TRUE;
    return CClipartView::PreTranslateMessage(message);
}

// Also clears m_managed, so PreTranslateMessage stops routing to the proxy once the content is
// gone.
void ApplicationClipart::DestroyContent() {
    if (::IsWindow(m_content))
        ::DestroyWindow(m_content);
    m_content = nullptr;
    m_managed = false;
}

// A stale handle reads as no content, which makes OnEraseBkgnd paint the empty well and FitContent
// do nothing.
HWND ApplicationClipart::GetContentWindow() const {
    return ::IsWindow(m_content) ? m_content : nullptr;
}

// Takes the content's window text, up to 254 characters; an empty text or no content falls back to
// the stored title. For example, content titled "Sketch" shows "Sketch" whatever title holds.
void ApplicationClipart::UpdateTitle(CXTPDockingPane* pane) {
    wchar_t text[255] = {};
    if (::IsWindow(m_content))
        ::GetWindowTextW(m_content, text, 255);
    SetPaneTitle(text[0] != L'\0' ? text : title.c_str(), pane);
}

// Picks the picture in this order: a valid vector icon; for iconId below 1, the content window's
// small icon; for a positive id from a module other than the shared icons library, that module's
// icon at its default size; otherwise the UI module's icon of that id.
void ApplicationClipart::UpdateIcon(CXTPDockingPane* pane) {
    if (m_vectorIcon.IsValid()) {
        SetPaneVectorIcon(m_vectorIcon, pane);
        return;
    }
    HICON icon = nullptr;
    bool owned = false;
    if (iconId < 1) {
        // The content's icon belongs to the content window, so it is not marked owned and is not
        // destroyed here.
        if (::IsWindow(m_content))
            icon = reinterpret_cast<HICON>(::SendMessageW(m_content, WM_GETICON, ICON_SMALL, 0));
    } else if (iconModule != nullptr && iconModule != GlobalContainer::GetIconsDll()) {
        // The add-on's own module holds the picture, at every size it was drawn in.
        icon = static_cast<HICON>(::LoadImageW(iconModule, MAKEINTRESOURCEW(iconId), IMAGE_ICON, 0, 0, 0));
        owned = true;
    } else {
        icon = UIModuleProxy::Instance().LoadIcon(iconId, false);
        owned = true;
    }
    // An icon this method loaded is destroyed right after SetPaneIcon. A null icon makes
    // SetPaneIcon do nothing, so the pane keeps its former picture.
    SetPaneIcon(icon, pane);
    if (owned && icon != nullptr)
        ::DestroyIcon(icon);
}

// Clears the vector icon so UpdateIcon falls through to the id; RefreshPaneIcon redraws only when
// the pane has no icon id of its own.
void ApplicationClipart::SetIconId(int icon, HMODULE module, CXTPDockingPane* pane) {
    iconId = icon;
    iconModule = module;
    m_vectorIcon = {};
    RefreshPaneIcon(pane);
}

// With iconId set to -1, a later UpdateIcon asks the content window for its icon rather than
// reusing this handle.
void ApplicationClipart::SetIconHandle(HICON icon, CXTPDockingPane* pane) {
    iconId = -1;
    iconModule = nullptr;
    m_vectorIcon = {};
    SetPaneIcon(icon, pane);
}

// Sizes past the 32-bit range are refused before anything changes. Null data clears the vector
// icon but leaves the pane's picture alone, since setIcon ignores null. Data that is not SVG goes
// on to setIcon to be read as an icon file.
void ApplicationClipart::SetSvgIcon(const void* data, size_t size, CXTPDockingPane* pane) {
    if (size > 0xFFFFFFFFu)
        return;
    iconId = -1;
    iconModule = nullptr;
    m_vectorIcon = data != nullptr ? CXTPImageManagerVectorImageHandle::CreateSvgHandle(data, size)
                                   : CXTPImageManagerVectorImageHandle{};
    if (m_vectorIcon.IsValid())
        RefreshPaneIcon(pane);
    else
        setIcon(data, size, pane);
}

// The stored title appears only while the content window has no text of its own.
void ApplicationClipart::SetTitle(const std::wstring& caption) {
    title = caption;
    UpdateTitle(nullptr);
}

// Walks all clipart views in list order and returns the first application clipart matching both
// window id and key, or null.
ApplicationClipart* FindApplicationClipart(const std::wstring& appKey, int windowId) {
    for (CClipartView* view : ClipartViews())
        if (view->IsApplicationClipart()) {
            auto* application = static_cast<ApplicationClipart*>(view);
            if (application->windowId == windowId && application->appKey == appKey)
                return application;
        }
    return nullptr;
}

// Same test as pane creation, without regard to whether the add-on exists.
bool IsApplicationRunning(const std::wstring& appKey) {
    bool exists = false;
    return applicationRuns(appKey, &exists);
}

// Creates nothing and returns null when the add-on does not run; the log says whether it is
// missing or merely stopped. A clipart that already has a pane is only reattached and refilled,
// and only when that pane lives in the target frame.
CXTPDockingPane* CreateApplicationClipartPane(ApplicationClipart& clipart,
                                              Dravik::UI::GenericMainFrame* frame) {
    if (bool exists = false; !applicationRuns(clipart.appKey, &exists)) {
        DVLog_Write(DVLogExpected,
                    "Ignoring the request to create a docking pane for the %s application \"%ls\"",
                    exists ? "not-running" : "non-existent", clipart.appKey.c_str());
        return nullptr;
    }
    if (frame == nullptr)
        frame = clipartkinds::MainFrame();
    if (frame == nullptr)
        return nullptr;
    Dravik::UI::GenericMainFrame* holder = nullptr;
    if (CXTPDockingPane* pane = clipart.GetDockingPane(&holder)) {
        if (holder != frame)
            return nullptr;
        clipartkinds::Attach(clipart, pane);
        clipart.CreateContent(pane);
        return pane;
    }
    // The stored rect sets the floating place only when the constructor marked it as given.
    CXTPDockingPane* pane = CreateClipartPaneByFlags(
        &clipart, frame, (clipart.flags & kClipartStoredRect) != 0 ? &clipart.floatingRect : nullptr,
        clipart.flags);
    if (pane == nullptr) {
        DVLog_Write(DVLogOptionalFailure,
                    "Failed to create a docking pane for the window %u \"%ls\" of the application \"%ls\"",
                    static_cast<unsigned>(clipart.windowId), clipart.title.c_str(), clipart.appKey.c_str());
        return nullptr;
    }
    DVLog_Write(DVLogInfo, "Created a docking pane for the window %u \"%ls\" of the application \"%ls\"",
                static_cast<unsigned>(clipart.windowId), clipart.title.c_str(), clipart.appKey.c_str());
    clipartkinds::Attach(clipart, pane);
    clipart.CreateContent(pane);
    return pane;
}

// Walks a snapshot of the views. A pane whose add-on no longer runs is destroyed while its view
// stays. A running clipart without a pane gets one in this frame, and a pane held by another frame
// is left alone.
void RestoreApplicationClipartPanes(Dravik::UI::GenericMainFrame* frame) {
    if (frame == nullptr)
        frame = clipartkinds::MainFrame();
    if (frame == nullptr)
        return;
    const std::vector<CClipartView*> views = ClipartViews();
    for (CClipartView* view : views) {
        if (!view->IsApplicationClipart())
            continue;
        auto* clipart = static_cast<ApplicationClipart*>(view);
        Dravik::UI::GenericMainFrame* holder = nullptr;
        CXTPDockingPane* pane = clipart->GetDockingPane(&holder);
        if (!IsApplicationRunning(clipart->appKey)) {
            if (pane != nullptr && pane->GetDockingPaneManager() != nullptr)
                pane->GetDockingPaneManager()->DestroyPane(pane);
            continue;
        }
        if (pane == nullptr) {
            pane = CreateApplicationClipartPane(*clipart, frame);
            if (pane == nullptr)
                continue;
        } else if (holder != frame) {
            continue;
        }
        // Only a pane without an icon id of its own takes the clipart's icon.
        if (pane->GetIconID() < 0)
            clipart->UpdateIcon(pane);
        clipart->UpdateTitle(pane);
        // A pane shown normally stays where the layout put it.
        if (clipart->GetViewState() != CClipartView::Shown)
            clipart->RestoreViewState(pane, false);
    }
}

// An existing clipart for the key and window id is reattached and its pane shown. Otherwise a new
// one is made, and it is deleted again, returning null, if no pane can be created. A positive icon
// id then replaces the icon, and the content is built if it is not there yet.
ApplicationClipart* ShowApplicationClipart(const std::wstring& appKey, int windowId,
                                           const std::wstring& title, const RECT* rect, DWORD flags,
                                           int iconId, HMODULE iconModule) {
    ApplicationClipart* clipart = FindApplicationClipart(appKey, windowId);
    CXTPDockingPane* pane = nullptr;
    if (clipart != nullptr) {
        pane = clipart->GetDockingPane();
        if (pane != nullptr) {
            clipartkinds::Attach(*clipart, pane);
            // Asked to show it, the pane shows whatever state it was left in.
            if (CXTPDockingPaneManager* panes = pane->GetDockingPaneManager())
                panes->ShowPane(pane, FALSE);
            clipart->FitContent();
        }
    } else {
        clipart = new ApplicationClipart(appKey, windowId, title, rect, flags, iconId, iconModule);
        pane = CreateApplicationClipartPane(*clipart, nullptr);
        if (pane == nullptr) {
            if (::IsWindow(clipart->GetSafeHwnd()))
                clipart->DestroyWindow();
            delete clipart;
            return nullptr;
        }
    }
    // An icon id of 0 or less keeps the current icon.
    if (iconId > 0)
        clipart->SetIconId(iconId, iconModule, pane);
    clipart->CreateContent(pane);
    return clipart;
}

// False when there is no such clipart or pane, or when the pane is closed or hidden.
bool IsApplicationClipartVisible(const std::wstring& appKey, int windowId) {
    const ApplicationClipart* clipart = FindApplicationClipart(appKey, windowId);
    CXTPDockingPane* pane = clipart != nullptr ? clipart->GetDockingPane() : nullptr;
    return pane != nullptr && !pane->IsClosed() && !pane->IsHidden();
}
