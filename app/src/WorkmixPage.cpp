/*
 * Shows the page the PDM work mix provides as a document tab. The template is found among the
 * application's templates, or made on first need. Every view enters a set of live views while it
 * exists, so refresh and close can reach the views and skip any destroyed in the meantime. On
 * WM_CREATE a view asks for its page, takes the page's window as a child sized to its client, and
 * follows later size changes. The page, its window and the view's own icon are given up on
 * WM_DESTROY, or when its main frame closes its pages, leaving an empty tab.
 */
#include "app/WorkmixPage.h"

#include "app/DocumentTabs.h"
#include "app/Dvw32App.h"

#include "DVPDMProxy/Vault.h"
#include "DVPDMProxy/WorkMix.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/Settings.h"
#include "DravikKernel/UIModule.h"
#include "DravikKernel/UIModuleProxy.h"

#include <memory>
#include <vector>

namespace {

// Known among the application's templates by its class.
class WorkmixPageTemplate : public CMultiDocTemplate {
public:
    WorkmixPageTemplate()
        : CMultiDocTemplate(GetMainResourceId(), RUNTIME_CLASS(CWorkmixPageDocument),
                            RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CWorkmixPageView)) {}
};

// Holds each view from its constructor to its destructor; kept in a function-local static so it
// exists before any view.
std::unordered_set<CWorkmixPageView*>& liveViews() {
    static std::unordered_set<CWorkmixPageView*> views;
    return views;
}

WorkmixPageTemplate* findTemplate() {
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return nullptr;
    // Looked for each time: the application owns its templates and deletes them at its end.
    for (CDocTemplate* known : app->GetDocTemplates())
        if (auto* pages = dynamic_cast<WorkmixPageTemplate*>(known))
            return pages;
    return nullptr;
}

// The template made here is owned by the application when there is one; otherwise a static holds
// it until exit.
WorkmixPageTemplate& pageTemplate() {
    if (WorkmixPageTemplate* known = findTemplate())
        return *known;
    auto* pages = new WorkmixPageTemplate;
    if (CWinApp* app = AfxGetApp()) {
        app->AddDocTemplate(pages);
    } else {
        static std::unique_ptr<WorkmixPageTemplate> detached;
        detached.reset(pages);
    }
    return *pages;
}

// A 16 by 16 copy of an icon, which the view owns.
HICON smallCopy(HICON icon) {
    // The caller owns the copy; SetSmallIcon, ReleasePage or the destructor destroys it.
    return static_cast<HICON>(::CopyImage(icon, IMAGE_ICON, 16, 16, LR_COPYFROMRESOURCE));
}

// Brings the document's tab in the current main frame to the front; false when the frame has
// none.
bool activateInCurrentFrame(CDocument* document) {
    CMainFrame* main = GetMainFrame();
    // Only a tab in the current main frame counts; a document shown in another frame gives false.
    CMDIChildWnd* tab = main != nullptr && document != nullptr ? DocumentTabIn(*document, *main) : nullptr;
    if (tab == nullptr)
        return false;
    ActivateDocumentTab(*main, *tab, *document);
    return true;
}

} // namespace

IMPLEMENT_DYNCREATE(CWorkmixPageDocument, CDocument)
IMPLEMENT_DYNCREATE(CWorkmixPageView, CView)

CWorkmixPageView::CWorkmixPageView() {
    liveViews().insert(this);
}

CWorkmixPageView::~CWorkmixPageView() {
    liveViews().erase(this);
    // Releases whatever page is left, then the icon the view still owns.
    DVPDMProxy::Release(m_page);
    if (m_smallIcon != nullptr)
        ::DestroyIcon(m_smallIcon);
}

const std::unordered_set<CWorkmixPageView*>& CWorkmixPageView::LiveViews() {
    return liveViews();
}

void CWorkmixPageView::SetSmallIcon(HICON icon) {
    // Takes ownership of icon; the earlier copy is destroyed first.
    if (m_smallIcon != nullptr)
        ::DestroyIcon(m_smallIcon);
    m_smallIcon = icon;
    // The frame shows the view's own copy, which lives as long as the view.
    if (CFrameWnd* frame = m_hWnd != nullptr ? GetParentFrame() : nullptr)
        frame->SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon));
}

void CWorkmixPageView::UpdatePage() {
    DVPDMPageProvider* provider = nullptr;
    DVPDMPageDescriptor* descriptor = nullptr;
    try {
        DVPDMWorkMix& workMix = DVPDMWorkMix::Instance();
        // A page is created only when none is held, the work mix is enabled, a provider is given
        // and a page name is set. A held page is reattached and resized on every call.
        if (m_page == nullptr && workMix.IsEnabled() && (provider = workMix.GetPageProvider()) != nullptr) {
            // Stored even when empty; an empty name creates no page.
            m_pageName = GetSettings().workmixPageName;
            if (!m_pageName.empty()) {
                DVPDMPage* page = provider->CreatePage(m_pageName);
                DVPDMProxy::Release(m_page);
                m_page = page;
            }
        }
        if (m_page != nullptr) {
            if (HWND window = m_page->GetWindow(); window != nullptr && m_hWnd != nullptr) {
                ::SetParent(window, m_hWnd);
                m_pageWindow = window;
                RECT client;
                GetClientRect(&client);
                ::MoveWindow(window, 0, 0, client.right, client.bottom, FALSE);
                descriptor = m_page->GetDescriptor();
                if (HICON icon = descriptor->GetIcon())
                    SetSmallIcon(smallCopy(icon));
                if (auto* document = dynamic_cast<CWorkmixPageDocument*>(GetDocument()))
                    document->SetPageCaption(descriptor->GetCaption());
            }
        }
    } catch (const DVPDMExceptionProxy& failure) {
        failure.ReportError();
    }
    // Released after the try, so that a reported failure lets go of them too.
    DVPDMProxy::Release(descriptor);
    DVPDMProxy::Release(provider);
}

void CWorkmixPageView::ReleasePage() {
    // The page window goes first. The frame forgets the icon before it is destroyed, so the frame
    // never holds a destroyed handle. Invalidating then lets WM_ERASEBKGND paint the empty tab.
    if (m_pageWindow != nullptr && ::IsWindow(m_pageWindow))
        ::DestroyWindow(m_pageWindow);
    m_pageWindow = nullptr;
    if (m_smallIcon != nullptr) {
        if (CFrameWnd* frame = m_hWnd != nullptr ? GetParentFrame() : nullptr)
            frame->SendMessage(WM_SETICON, ICON_SMALL, 0);
        ::DestroyIcon(m_smallIcon);
        m_smallIcon = nullptr;
    }
    DVPDMProxy::Release(m_page);
    m_page = nullptr;
    if (m_hWnd != nullptr)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

LRESULT CWorkmixPageView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        // Base creation runs first, so the view's window exists when UpdatePage makes the page
        // window its child; -1 fails the creation.
        if (CView::WindowProc(message, wParam, lParam) == -1)
            return -1;
        UpdatePage();
        // Used when the page gave no icon. The loaded icon is destroyed after copying, since the
        // view keeps only its own copy.
        if (m_smallIcon == nullptr) {
            if (HICON loaded = ::LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(kFallbackIconId))) {
                SetSmallIcon(smallCopy(loaded));
                ::DestroyIcon(loaded);
            }
        }
        // Drops the sunken client edge from the view.
        ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
        return 0;
    }
    case WM_DESTROY:
        // Breaks rather than returns, so the base handling still runs after the release.
        ReleasePage();
        break;
    case WM_SIZE: {
        const LRESULT result = CView::WindowProc(message, wParam, lParam);
        if (m_pageWindow != nullptr && ::IsWindow(m_pageWindow)) {
            ::MoveWindow(m_pageWindow, 0, 0, LOWORD(lParam), HIWORD(lParam), FALSE);
            ::RedrawWindow(m_pageWindow, nullptr, nullptr,
                           RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        }
        return result;
    }
    case WM_ERASEBKGND: {
        // With a page held, nothing is erased here.
        if (m_page != nullptr)
            return 1;
        // Without a page the tab is empty: what another window left there must not show.
        RECT client;
        GetClientRect(&client);
        ::FillRect(reinterpret_cast<HDC>(wParam), &client, ::GetSysColorBrush(COLOR_WINDOW));
        return 1;
    }
    default:
        break;
    }
    return CView::WindowProc(message, wParam, lParam);
}

void CWorkmixPageView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
    if (bActivate != FALSE) {
        // The application's active document becomes none while this view is active.
        if (CDvw32App* app = GetDvw32App())
            app->SetActiveDocument(nullptr);
        // As the start page: the drawing in front again must be named anew.
        UIModule::OnActiveViewChanged(this);
    }
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

bool IsWorkmixPageAvailable() {
    if (GetSettings().workmixPageName.empty() || !DVPDMWorkMix::Instance().IsEnabled())
        return false;
    // Released at once; only whether the provider was null is used afterwards.
    DVPDMPageProvider* provider = DVPDMWorkMix::Instance().GetPageProvider();
    DVPDMProxy::Release(provider);
    return provider != nullptr;
}

void OpenWorkmixPage() {
    WorkmixPageTemplate& pages = pageTemplate();
    // A tab already in the current main frame is reused; documents shown only in other frames are
    // passed over.
    for (POSITION documents = pages.GetFirstDocPosition(); documents != nullptr;)
        if (activateInCurrentFrame(pages.GetNextDoc(documents)))
            return;
    // A new tab goes to the main frame the person works in, which need not be the first one.
    CWinApp* app = AfxGetApp();
    CWnd* const first = app != nullptr ? app->m_pMainWnd : nullptr;
    if (app != nullptr && GetMainFrame() != nullptr)
        app->m_pMainWnd = GetMainFrame();
    auto* document = dynamic_cast<CWorkmixPageDocument*>(pages.OpenDocumentFile(nullptr, TRUE));
    // The application's main window is restored right after the open, whether it worked or not.
    if (app != nullptr)
        app->m_pMainWnd = first;
    if (document == nullptr)
        return;
    const std::wstring title =
        !document->GetPageCaption().empty() ? document->GetPageCaption() : DVLoadString(41446);
    document->SetTitle(title.c_str());
    activateInCurrentFrame(document);
}

void RefreshAllWorkmixPages() {
    // A copy: a reported failure runs a modal loop, in which views may come and go.
    const std::vector<CWorkmixPageView*> views(liveViews().begin(), liveViews().end());
    for (CWorkmixPageView* view : views)
        if (liveViews().count(view) != 0)
            view->UpdatePage();
}

void CloseWorkmixPagesOfFrame(CWnd* mainFrame) {
    // Copied for the same reason as in RefreshAllWorkmixPages. Only views whose window lies in the
    // given frame lose their page; their tabs stay open and empty.
    const std::vector<CWorkmixPageView*> views(liveViews().begin(), liveViews().end());
    for (CWorkmixPageView* view : views)
        if (liveViews().count(view) != 0 && view->m_hWnd != nullptr &&
            UIModuleProxy::Instance().GetMainFrameOfWindow(view->m_hWnd) == mainFrame)
            view->ReleasePage();
}
