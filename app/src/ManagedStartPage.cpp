// The start page's view: it hosts the managed start-page control, keeps it in step with the
// recent-file list, the theme and the prototypes folder, and carries out its requests.
#include "app/CommandHandlers.h"
#include "app/DocumentPipeline.h"
#include "app/Dvw32App.h"
#include "app/HtmlLinks.h"
#include "app/Logging.h"
#include "app/RecentFileList.h"
#include "app/StartPage.h"

#include "DVDiagnostics/DVLog.h"
#include "DravikKernel/DocTemplate.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/KernelHelpers.h"
#include "DravikKernel/Settings.h"
#include "DravikKernel/UIModule.h"
#include "DravikKernel/UIModuleProxy.h"

#include <vector>

namespace {

using DravikManagedUIProxy::RecentItem;
using DravikManagedUIProxy::StartPageController;

// The command sent to the main frame for the open-document request.
constexpr UINT kDocumentOpenCommand = 1001;

CDVRecentFileList* recentFiles() {
    CDvw32App* app = GetDvw32App();
    return app != nullptr ? app->GetRecentFileList() : nullptr;
}

bool isEntry(const CDVRecentFileList* list, int index) {
    return list != nullptr && index >= 0 && index < list->GetCount();
}

// A missing list item is reported as not pinned.
RecentItem itemAt(const CDVRecentFileList& list, int index) {
    const CXTPRecentFileListItem* item = list.GetItem(index);
    return RecentItem{list[index].GetString(), item != nullptr && item->IsPinned() != FALSE};
}

} // namespace

IMPLEMENT_DYNCREATE(CManagedStartPage, CView)

BEGIN_MESSAGE_MAP(CManagedStartPage, CView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

int CManagedStartPage::OnCreate(LPCREATESTRUCTW lpcs) {
    if (CView::OnCreate(lpcs) == -1)
        return -1;
    // The frame keeps a copy of what it is sent, so the loaded icon goes at once.
    if (HICON icon = static_cast<HICON>(
            ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIconId), IMAGE_ICON, 16, 16, 0))) {
        if (CFrameWnd* frame = GetParentFrame())
            frame->SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        ::DestroyIcon(icon);
    }
    // The client edge is removed so that the control, sized in OnSize to the full client area,
    // shows no border.
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0);

    const NativeSettings::Settings& settings = GetSettings();
    const std::wstring folder = TemplateFolderToFullPath(settings.templateFolder.c_str());
    std::vector<RecentItem> items;
    // Items are taken in list order and stop at the first index with no item.
    if (const CDVRecentFileList* list = recentFiles())
        for (int i = 0; i < list->GetCount() && list->GetItem(i) != nullptr; ++i)
            items.push_back(itemAt(*list, i));
    m_control = StartPageController::CreateControl(m_hWnd, folder.c_str(), items, this,
                                                   settings.startPageDisplayOption, settings.closeStartPage);
    // Returning -1 fails the view's creation.
    if (m_control == 0) {
        DVLog_Write(DVLogFailure, "The start page's control could not be made");
        return -1;
    }
    // This registers the page for recent-list notifications. OnDestroy unregisters it before
    // destroying the control, so none reach a destroyed control.
    CDVRecentFileList::AddView(this);
    SetTheme(ThemeFromName(UIModuleProxy::Instance().GetCurrentUIStyleName()));
    return 0;
}

void CManagedStartPage::OnDestroy() {
    CDVRecentFileList::RemoveView(this);
    StartPageController::DestroyControl(m_control);
    m_control = 0;
    CView::OnDestroy();
}

void CManagedStartPage::OnSize(UINT nType, int cx, int cy) {
    // The control is moved without repainting, then the control and all its children are redrawn
    // at once.
    Default();
    HWND control = reinterpret_cast<HWND>(m_control);
    if (control == nullptr)
        return;
    ::MoveWindow(control, 0, 0, cx, cy, FALSE);
    ::RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    (void)nType;
}

// Nothing is erased, because the control covers the whole client area.
BOOL CManagedStartPage::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CManagedStartPage::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
    if (bActivate && pActivateView == this) {
        // The page has no drawing, so the application is left with no active document.
        if (CDvw32App* app = GetDvw32App())
            app->SetActiveDocument(nullptr);
        // The kernel must hear of it too, or the drawing whose tab comes back would still be its
        // active document and never be named to the application again.
        UIModule::OnActiveViewChanged(this);
    }
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// IStartPageView ---------------------------------------------------------------------------

void CManagedStartPage::OnRecentFileAdded(int previousIndex) {
    // A nonnegative previousIndex means the file was already listed there; its old entry is
    // removed so it is not shown twice.
    if (previousIndex >= 0)
        StartPageController::RecentDocumentRemoved(m_control, previousIndex);
    const CDVRecentFileList* list = recentFiles();
    if (!isEntry(list, 0))
        return;
    const RecentItem first = itemAt(*list, 0);
    StartPageController::RecentDocumentAdded(m_control, first.path.c_str(), first.pinned);
    // An entry joins below the pinned ones, not always at the top: a page that now differs from
    // the list lists it again.
    const std::vector<RecentItem> shown = StartPageController::GetRecentItems(m_control);
    // The page matches only when the counts agree and every path and pin state agrees place by
    // place.
    bool same = static_cast<int>(shown.size()) == list->GetCount();
    for (int i = 0; same && i < list->GetCount(); ++i) {
        const RecentItem listed = itemAt(*list, i);
        same = shown[static_cast<std::size_t>(i)].path == listed.path &&
               shown[static_cast<std::size_t>(i)].pinned == listed.pinned;
    }
    if (!same)
        ReloadRecentItems();
}

void CManagedStartPage::OnRecentFileRemoved(int index) {
    StartPageController::RecentDocumentRemoved(m_control, index);
}

void CManagedStartPage::OnRecentFilePinStateChanged(int index) {
    if (const CDVRecentFileList* list = recentFiles(); isEntry(list, index))
        StartPageController::RecentDocumentPinStateChanged(m_control, index, itemAt(*list, index).pinned);
}

void CManagedStartPage::SetTheme(int theme) {
    StartPageController::SetTheme(m_control, theme);
}

void CManagedStartPage::SetPrototypeFolder(const std::wstring& folder, bool refresh) {
    StartPageController::SetPrototypeFolder(m_control, folder.c_str(), refresh);
}

void CManagedStartPage::ReloadRecentItems() {
    // Entries are removed from the last to the first, so each index removed is still valid.
    for (auto shown = StartPageController::GetRecentItems(m_control).size(); shown > 0; --shown)
        StartPageController::RecentDocumentRemoved(m_control, static_cast<int>(shown) - 1);
    if (const CDVRecentFileList* list = recentFiles())
        for (int i = list->GetCount(); i-- > 0;) {
            const RecentItem item = itemAt(*list, i);
            StartPageController::RecentDocumentAdded(m_control, item.path.c_str(), item.pinned);
        }
}

// IStartPageCallback -----------------------------------------------------------------------

HWND CManagedStartPage::mainFrameWindow() const {
    // The UI module's main frame is preferred; otherwise the MDI frame of the page's tab is used,
    // and null if there is neither.
    if (CFrameWnd* main = UIModuleProxy::Instance().GetMainFrameOfWindow(m_hWnd))
        return main->m_hWnd;
    auto* tab = dynamic_cast<CMDIChildWnd*>(GetParentFrame());
    CMDIFrameWnd* main = tab != nullptr ? tab->GetMDIFrame() : nullptr;
    return main != nullptr ? main->m_hWnd : nullptr;
}

void CManagedStartPage::closeIfAsked(bool closeStartPage) {
    if (!closeStartPage)
        return;
    const HWND main = mainFrameWindow();
    // A document became active for this page when its frame took the page's place in front;
    // a request that opened nothing leaves the page in front, and open.
    auto* frame = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandle(main));
    CFrameWnd* tab = GetParentFrame();
    if (DVGetActiveDoc(main) == nullptr || frame == nullptr || frame->MDIGetActive() == tab)
        return;
    if (CDocument* page = GetDocument())
        page->OnCloseDocument();
}

// Each request stores the close choice in the settings, carries out the request, then closes the
// page only if closeIfAsked finds another document's frame in front.
void CManagedStartPage::OpenRecentDocument(int index, bool closeStartPage) {
    CDVRecentFileList* list = recentFiles();
    if (!isEntry(list, index))
        return;
    GetSettings().closeStartPage = closeStartPage;
    if (index < kRecentFileCommands) {
        // The first entries map to consecutive commands; for example, index 2 sends
        // kFirstRecentFileCommand + 2.
        DravikSafeSendMessage(mainFrameWindow(), WM_COMMAND,
                              kFirstRecentFileCommand + static_cast<UINT>(index), 0);
    } else if (CDvw32App* app = GetDvw32App()) {
        // Past the class library's sixteen commands, the entry opens by its place as they do.
        app->OpenRecentFileAt(index);
    }
    closeIfAsked(closeStartPage);
}

void CManagedStartPage::RemoveRecentDocument(int index) {
    if (CDVRecentFileList* list = recentFiles(); isEntry(list, index))
        list->Remove(index);
}

void CManagedStartPage::SetRecentDocumentPinned(int index, bool pinned) {
    CDVRecentFileList* list = recentFiles();
    if (!isEntry(list, index))
        return;
    // The path is taken before pinning so that a move of the entry can be detected.
    const CString path = (*list)[index];
    CXTPRecentFileListItem* item = list->GetItem(index);
    if (item == nullptr)
        return;
    item->SetPinned(pinned ? TRUE : FALSE);
    // Pinning moves an entry among the pinned ones; every page then lists again what the list
    // holds, or its places would open other documents than they show.
    if (list->GetItem(index) == nullptr || list->GetItem(index)->GetPathName().CompareNoCase(path) != 0) {
        ForEachStartPageView([](IStartPageView* view) {
            if (auto* page = dynamic_cast<CManagedStartPage*>(view))
                page->ReloadRecentItems();
        });
        return;
    }
    // When the entry kept its place, only its pin state is passed on.
    list->OnPinStateChanged(index);
}

void CManagedStartPage::OpenDocument(bool closeStartPage) {
    GetSettings().closeStartPage = closeStartPage;
    DravikSafeSendMessage(mainFrameWindow(), WM_COMMAND, kDocumentOpenCommand, 0);
    closeIfAsked(closeStartPage);
}

void CManagedStartPage::NewDocumentFrom(bool closeStartPage) {
    GetSettings().closeStartPage = closeStartPage;
    dvapp::handlers::DocumentNewFrom(0);
    closeIfAsked(closeStartPage);
}

void CManagedStartPage::CreateDocumentFromPrototype(const wchar_t* prototypePath, bool closeStartPage) {
    GetSettings().closeStartPage = closeStartPage;
    CreateShownDocumentFromPrototype(prototypePath);
    closeIfAsked(closeStartPage);
}

// Only the setting is stored; the control already shows the choice.
void CManagedStartPage::SetDisplayOption(bool show) {
    GetSettings().startPageDisplayOption = show;
}

void CManagedStartPage::FollowLink(const wchar_t* url) {
    HandleHtmlLink(url);
}
