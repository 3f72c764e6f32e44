/*
 * Provides the base for views shown inside docking panes, called cliparts here, and the helpers
 * that create, find and remove their panes. Every view joins an intrusive global list when
 * constructed and leaves it when destroyed. Each view window's control id doubles as its pane's id
 * in the frame's pane manager, drawn from a reserved range. CreateClipartPane makes the window,
 * finds or creates the pane, places it beside an anchor or floating, and asks the frame to show
 * it; view state, title and icon are then carried between view and pane. Frame-wide helpers mark,
 * destroy or detach views when a frame goes, and DestroyAllClipartViews deletes the rest.
 */
#include "docbrowser/Clipart.h"

#include "DVDiagnostics/DVLog.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/GenericMainFrame.h"
#include "DravikUI/IconFile.h"
#include "DravikUI/PropExchangeIds.h"
#include "xtp/DockingPaneManager.h"
#include "xtp/ImageManager.h"
#include "xtp/PropExchange.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr DWORD kClipartStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// Default floating place and size, used when a pane floats without a given rectangle.
constexpr int kDefaultFloatX = 100;
constexpr int kDefaultFloatY = 100;
constexpr int kDefaultFloatWidth = 320;
constexpr int kDefaultFloatHeight = 240;
// The panes a clipart docks beside, first found first: those of the model tree (785), the
// materials (794), the documents browser (783) and the document overview (782) commands.
constexpr int kAnchorPaneIds[] = {1006, 1021, 1004, 1003};

// The frame owning a window, or null when that frame is not a GenericMainFrame.
Dravik::UI::GenericMainFrame* frameOfWindow(HWND window) {
    return dynamic_cast<Dravik::UI::GenericMainFrame*>(
        UIModuleProxy::Instance().GetMainFrameOfWindow(window));
}

Dravik::UI::GenericMainFrame* mainFrame() {
    return dynamic_cast<Dravik::UI::GenericMainFrame*>(UIModuleProxy::Instance().GetMainWindow());
}

// The first pane id of the range that no clipart with a window holds, or 0 when all are taken.
int freeClipartPaneId(const CClipartView* except) {
    // Only views with a live window count, and the view being placed is excluded.
    std::vector<int> taken;
    ForEachClipartView([&](CClipartView* view) {
        if (view != except && ::IsWindow(view->GetSafeHwnd()))
            taken.push_back(view->GetDlgCtrlID());
    });
    std::sort(taken.begin(), taken.end());
    // Walks the sorted ids and returns the first gap from the start of the range. Example, with
    // range start F and taken ids F, F, F+1, F+3: the repeated F is skipped, F+3 ends the walk,
    // and F+2 is returned.
    int candidate = kFirstClipartPaneId;
    for (int id : taken) {
        if (id < candidate)
            continue;
        if (id != candidate)
            break;
        ++candidate;
    }
    return candidate <= kLastClipartPaneId ? candidate : 0;
}

} // namespace

// The global list: intrusive, oldest first; it owns nothing.
class ClipartList {
public:
    // Function-local statics, so the list is empty before any view is built.
    static CClipartView*& head() {
        static CClipartView* first = nullptr;
        return first;
    }
    static CClipartView*& tail() {
        static CClipartView* last = nullptr;
        return last;
    }
    // The end check keeps a view that already heads or ends the list from being linked twice.
    static void append(CClipartView* view) {
        if (view == head() || view == tail())
            return;
        view->m_prev = tail();
        view->m_next = nullptr;
        if (tail() != nullptr)
            tail()->m_next = view;
        else
            head() = view;
        tail() = view;
    }
    // Handles a view at either end or alone, and clears the view's own links afterwards.
    static void unlink(CClipartView* view) {
        if (view->m_prev != nullptr)
            view->m_prev->m_next = view->m_next;
        else if (head() == view)
            head() = view->m_next;
        if (view->m_next != nullptr)
            view->m_next->m_prev = view->m_prev;
        else if (tail() == view)
            tail() = view->m_prev;
        view->m_prev = view->m_next = nullptr;
    }
    static CClipartView* next(const CClipartView* view) { return view->m_next; }
    static CClipartView* previous(const CClipartView* view) { return view->m_prev; }
};

// Every view joins the list as it is built, before it has a window.
CClipartView::CClipartView() {
    ClipartList::append(this);
}

CClipartView::~CClipartView() {
    // The window goes while the view is whole: its destruction drops the content.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    // Unlinking comes last, so the view is still listed while its window goes.
    ClipartList::unlink(this);
}

BEGIN_MESSAGE_MAP(CClipartView, Dravik::UI::DockingPaneChildWindow)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CClipartView::DoPropExchange(CXTPPropExchange* pPX, CXTPDockingPane* pane) {
    // Storing reads the pane's current state first, so the saved value is what the user sees, not
    // the one last restored.
    if (pPX->IsStoring()) {
        StoreViewState(pane);
        PX_Int(pPX, L"ViewState", m_viewState, Shown);
        return TRUE;
    }
    // On load, the current value is the default; a value outside Shown to Hidden is logged and
    // ignored.
    int state = m_viewState;
    PX_Int(pPX, L"ViewState", state, m_viewState);
    if (state < Shown || state > Hidden)
        DVLog_Write(DVLogWarning, "Docking pane %d: a clipart's view state %d is not known; it stays %d",
                    GetSafeHwnd() != nullptr ? GetDlgCtrlID() : 0, state, m_viewState);
    else
        m_viewState = state;
    return TRUE;
}

// The content is fitted before the base handler runs.
void CClipartView::OnSize(UINT type, int cx, int cy) {
    FitContent();
    CWnd::OnSize(type, cx, cy);
}

// With content present, the background is left unpainted, since the content covers the client
// area.
BOOL CClipartView::OnEraseBkgnd(CDC* dc) {
    if (GetContentWindow() != nullptr)
        return TRUE;
    // An empty pane shows a sunken well.
    CRect client, clip;
    GetClientRect(&client);
    dc->GetClipBox(&clip);
    // The clip box is filled with the face color, then the client area with the window color; the
    // sunken edge is skipped when the view has no height.
    dc->FillSolidRect(&clip, ::GetSysColor(COLOR_3DFACE));
    dc->FillSolidRect(&client, ::GetSysColor(COLOR_WINDOW));
    if (client.Height() > 0)
        dc->DrawEdge(&client, EDGE_SUNKEN, BF_RECT);
    return TRUE;
}

void CClipartView::OnDestroy() {
    DestroyContent();
    // The base lets the pane go: it must not keep a window that is going.
    DockingPaneChildWindow::OnDestroy();
}

// Finds the pane by the view's control id in the pane manager of the frame that owns the view's
// window. frameOut is cleared first and set once that frame is known, even when no pane is found.
CXTPDockingPane* CClipartView::GetDockingPane(Dravik::UI::GenericMainFrame** frameOut) const {
    if (frameOut != nullptr)
        *frameOut = nullptr;
    if (!::IsWindow(GetSafeHwnd()))
        return nullptr;
    Dravik::UI::GenericMainFrame* frame = frameOfWindow(m_hWnd);
    if (frame == nullptr)
        return nullptr;
    if (frameOut != nullptr)
        *frameOut = frame;
    CXTPDockingPaneManager* panes = frame->GetDockingPaneManager();
    return panes != nullptr ? panes->FindPane(GetDlgCtrlID()) : nullptr;
}

// Lets helpers take a null pane to mean the view's own pane.
CXTPDockingPane* CClipartView::paneOrOwn(CXTPDockingPane* pane) const {
    return pane != nullptr ? pane : GetDockingPane();
}

// A given pane counts only when it holds this view's window as its child; null asks for the view's
// own pane.
CXTPDockingPane* CClipartView::showingPane(CXTPDockingPane* pane) const {
    if (pane == nullptr)
        return GetDockingPane();
    return GetSafeHwnd() != nullptr && pane->GetChildHwnd() == GetSafeHwnd() ? pane : nullptr;
}

// Closed is checked before hidden, and hidden before selected. Without a pane, the stored state is
// unchanged.
void CClipartView::StoreViewState(CXTPDockingPane* pane) {
    pane = paneOrOwn(pane);
    if (pane == nullptr)
        return;
    if (pane->IsClosed())
        m_viewState = Closed;
    else if (pane->IsHidden())
        m_viewState = Hidden;
    else if (pane->IsSelected())
        m_viewState = Selected;
    else
        m_viewState = Shown;
}
// Applies the stored state to the pane. Shown does nothing unless showWhenNormal is set, so a
// layout's own placement survives.
void CClipartView::RestoreViewState(CXTPDockingPane* pane, bool showWhenNormal) {
    pane = paneOrOwn(pane);
    if (pane == nullptr)
        return;
    CXTPDockingPaneManager* panes = pane->GetDockingPaneManager();
    switch (m_viewState) {
    case Closed:
        ClosePaneKeepingView(pane);
        break;
    case Selected:
    case Hidden:
        if (!pane->IsHidden()) {
            // Selecting first brings the pane forward, so a Hidden state can then hide it; a
            // Selected pane is fitted to its new size.
            pane->Select();
            if (m_viewState == Hidden)
                pane->Hide();
            else
                FitContent();
        } else if (pane->IsClosed() && panes != nullptr) {
            // Closed in a group that is collapsed to its side: it opens there, still collapsed,
            // rather than staying closed for good.
            panes->ShowPane(pane, FALSE);
            panes->HideAutoHideWindow();
        }
        break;
    default:
        if (showWhenNormal && panes != nullptr) {
            panes->ShowPane(pane, FALSE);
            FitContent();
        }
        break;
    }
}

// m_keptThroughClose is true only while Close runs, and the former value is restored afterwards,
// so nested closes leave it as the outer call set it.
void CClipartView::ClosePaneKeepingView(CXTPDockingPane* pane) {
    pane = paneOrOwn(pane);
    if (pane == nullptr)
        return;
    const bool kept = m_keptThroughClose;
    m_keptThroughClose = true;
    pane->Close();
    m_keptThroughClose = kept;
}

// Sizes the content to the client area without changing its z-order or activating it. Nothing
// happens without content or a view window.
void CClipartView::FitContent() {
    const HWND content = GetContentWindow();
    if (content == nullptr || !::IsWindow(m_hWnd))
        return;
    CRect client;
    GetClientRect(&client);
    ::SetWindowPos(content, nullptr, 0, 0, client.Width(), client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// The title bar and the tab show the same text.
void CClipartView::SetPaneTitle(const CString& title, CXTPDockingPane* pane) {
    pane = paneOrOwn(pane);
    if (pane == nullptr)
        return;
    pane->SetTitle(title);
    pane->SetTabCaption(title);
}

// Resolves pane to the given or own pane and returns its manager, or else the manager of the frame
// holding the view. Returns null when the view has no window, since icons are keyed by its control
// id.
CXTPDockingPaneManager* CClipartView::iconPanes(CXTPDockingPane*& pane) const {
    pane = paneOrOwn(pane);
    CXTPDockingPaneManager* manager = pane != nullptr ? pane->GetDockingPaneManager() : nullptr;
    if (manager == nullptr)
        if (Dravik::UI::GenericMainFrame* frame = ::IsWindow(GetSafeHwnd()) ? frameOfWindow(m_hWnd) : nullptr)
            manager = frame->GetDockingPaneManager();
    return manager != nullptr && ::IsWindow(GetSafeHwnd()) ? manager : nullptr;
}

// Redraws only when the pane really belongs to this manager and the manager's site window exists.
void CClipartView::redrawIcon(CXTPDockingPaneManager* manager, CXTPDockingPane* pane) {
    if (pane != nullptr && manager == pane->GetDockingPaneManager())
        if (CWnd* site = manager->GetSite(); site != nullptr && ::IsWindow(site->GetSafeHwnd()))
            manager->RedrawPanes();
}

// Registers the icon under the view's control id at the pixel size of its color bitmap. A
// monochrome icon has no color bitmap and goes in as 0 by 0. GetIconInfo hands back bitmaps the
// caller must delete, hence the DeleteObject calls.
void CClipartView::SetPaneIcon(HICON icon, CXTPDockingPane* pane) {
    if (icon == nullptr)
        return;
    CXTPDockingPaneManager* manager = iconPanes(pane);
    if (manager == nullptr)
        return;
    ICONINFO info{};
    CSize size(0, 0);
    if (::GetIconInfo(icon, &info)) {
        BITMAP bitmap{};
        if (info.hbmColor != nullptr && ::GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap) != 0)
            size = CSize(bitmap.bmWidth, bitmap.bmHeight);
        if (info.hbmColor != nullptr)
            ::DeleteObject(info.hbmColor);
        if (info.hbmMask != nullptr)
            ::DeleteObject(info.hbmMask);
    }
    manager->GetImageManager()->SetIcon(icon, static_cast<UINT>(GetDlgCtrlID()), size);
    redrawIcon(manager, pane);
}

// An invalid vector handle changes nothing.
void CClipartView::SetPaneVectorIcon(const CXTPImageManagerVectorImageHandle& icon, CXTPDockingPane* pane) {
    CXTPDockingPaneManager* manager = icon.IsValid() ? iconPanes(pane) : nullptr;
    if (manager == nullptr)
        return;
    manager->GetImageManager()->SetVectorIcon(icon, static_cast<UINT>(GetDlgCtrlID()));
    redrawIcon(manager, pane);
}

// Null data, or a size past the 32-bit range, is ignored.
void CClipartView::setIcon(const void* data, size_t size, CXTPDockingPane* pane) {
    if (data == nullptr || size > 0xFFFFFFFFu)
        return;
    const auto vector = CXTPImageManagerVectorImageHandle::CreateSvgHandle(data, size);
    if (vector.IsValid()) {
        SetPaneVectorIcon(vector, pane);
        return;
    }
    // Every size the icon file holds, each under the view's id at its own size; they replace
    // what the id showed before (a vector picture would answer at every size).
    bool first = true;
    Dravik::UI::ForEachIcon(data, size, [&](HICON icon) {
        // Earlier pictures under the id are removed on the first icon only, so data holding no
        // icons leaves them in place.
        if (std::exchange(first, false))
            if (CXTPDockingPane* own = pane; CXTPDockingPaneManager* manager = iconPanes(own))
                manager->GetImageManager()->RemoveIcon(static_cast<UINT>(GetDlgCtrlID()));
        SetPaneIcon(icon, pane);
    });
}

// With a pane, only one lacking an icon id of its own is updated. With no pane at all, UpdateIcon
// still runs, so the icon reaches the frame's image manager under the view's id.
void CClipartView::RefreshPaneIcon(CXTPDockingPane* pane) {
    pane = paneOrOwn(pane);
    if (pane == nullptr)
        UpdateIcon(nullptr);
    else if (pane->GetIconID() < 0)
        UpdateIcon(pane);
}

// A snapshot in list order, oldest first, which callers may walk while the list changes.
std::vector<CClipartView*> ClipartViews() {
    std::vector<CClipartView*> views;
    for (CClipartView* view = ClipartList::head(); view != nullptr; view = ClipartList::next(view))
        views.push_back(view);
    return views;
}

void ForEachClipartView(const std::function<void(CClipartView*)>& action) {
    // The next view is read before the action: the view at hand may go in it.
    for (CClipartView* view = ClipartList::head(); view != nullptr;) {
        CClipartView* next = ClipartList::next(view);
        action(view);
        view = next;
    }
}

// Views without a window are skipped, as their control id means nothing.
CClipartView* FindClipartById(int paneId) {
    for (CClipartView* view = ClipartList::head(); view != nullptr; view = ClipartList::next(view))
        if (::IsWindow(view->GetSafeHwnd()) && view->GetDlgCtrlID() == paneId)
            return view;
    return nullptr;
}

// Returns null for no view, no usable frame or manager, no free id, or a failed window creation.
CXTPDockingPane* CreateClipartPane(CClipartView* view, Dravik::UI::GenericMainFrame* frame,
                                   CXTPDockingPane* anchor, const POINT* position, const SIZE* size,
                                   int direction, bool createClosed, bool listed) {
    if (view == nullptr)
        return nullptr;
    if (frame == nullptr)
        frame = mainFrame();
    CXTPDockingPaneManager* manager = frame != nullptr ? frame->GetDockingPaneManager() : nullptr;
    if (manager == nullptr || !::IsWindow(frame->GetSafeHwnd()))
        return nullptr;
    Dravik::UI::GenericMainFrame* formerFrame = nullptr;
    // The former pane and frame are read before the id or window change, so titles can be carried
    // across frames.
    CXTPDockingPane* former = view->GetDockingPane(&formerFrame);

    const bool hasWindow = ::IsWindow(view->GetSafeHwnd());
    // A view keeps its control id. One without a window, or with id 0, gets the lowest free id in
    // the clipart range.
    int id = hasWindow ? view->GetDlgCtrlID() : 0;
    if (id == 0) {
        id = freeClipartPaneId(view);
        if (id == 0) {
            DVLog_Write(DVLogWarning, "No docking pane id is left for another clipart");
            return nullptr;
        }
    }
    if (!hasWindow) {
        // The view is created as a STATIC child of the frame under the id. A subclass may refuse
        // in PreCreateWindow, which ends here with null.
        if (!view->Create(L"STATIC", L"", kClipartStyle, CRect(0, 0, 0, 0), frame, static_cast<UINT>(id)))
            return nullptr;
    } else {
        view->SetDlgCtrlID(id);
    }

    // A pane already holding the id is reused; a new one starts as 200 by 120 on the given side.
    const bool existed = manager->FindPane(id) != nullptr;
    CXTPDockingPane* pane = existed ? manager->FindPane(id)
                                    : manager->CreatePane(static_cast<UINT>(id), CRect(0, 0, 200, 120),
                                                          static_cast<XTPDockingPaneDirection>(direction));
    if (pane == nullptr)
        return nullptr;
    // A pane that showed at once has its content's title already.
    const bool shownAlready = pane->GetChildHwnd() == view->GetSafeHwnd();
    // A brand new pane that does not show the view yet starts with empty titles. A pane moved from
    // another frame takes the former pane's title and tab caption.
    if (former == nullptr) {
        if (!existed && !shownAlready) {
            pane->SetTitle(L"");
            pane->SetTabCaption(L"");
        }
    } else if (formerFrame != frame) {
        pane->SetTitle(former->GetTitle());
        pane->SetTabCaption(former->GetTabCaption());
    }

    // With an anchor in a tab group, the pane joins that group as a tab. With no anchor, it floats
    // at the given position and size or the defaults. An anchor outside any group leaves the pane
    // where the manager placed it.
    CXTPDockingPaneTabbedContainer* group = anchor != nullptr ? anchor->GetTabbedContainer() : nullptr;
    if (anchor != nullptr && anchor != pane && group != nullptr) {
        // The tab in front before stays in front.
        CXTPDockingPane* front = group->GetSelected();
        manager->AttachPane(pane, anchor);
        if (front != nullptr && front != pane)
            manager->ShowPane(front, TRUE);
    } else if (anchor == nullptr) {
        const CPoint at = position != nullptr ? CPoint(*position) : CPoint(kDefaultFloatX, kDefaultFloatY);
        const CSize extent = size != nullptr ? CSize(*size) : CSize(kDefaultFloatWidth, kDefaultFloatHeight);
        manager->FloatPane(pane, CRect(at, extent));
    }
    // Only the frame's own pane type can be kept out of pane lists.
    if (auto* own = dynamic_cast<Dravik::UI::DockingPane*>(pane))
        own->SetShowInPaneLists(listed);
    // createClosed wins. Otherwise the frame is notified only when the pane is open and does not
    // hold the view yet.
    if (createClosed)
        manager->ClosePane(pane);
    else if (pane->GetChildHwnd() != view->GetSafeHwnd() && !pane->IsClosed())
        // A pane that was in view already is not shown anew: the frame is asked for its content.
        manager->NotifyOwner(XTP_DPN_SHOWWINDOW, reinterpret_cast<LPARAM>(pane));
    return pane;
}

CXTPDockingPane* CreateClipartPaneByFlags(CClipartView* view, Dravik::UI::GenericMainFrame* frame,
                                          const RECT* rect, unsigned flags) {
    if (frame == nullptr)
        frame = mainFrame();
    CXTPDockingPaneManager* manager = frame != nullptr ? frame->GetDockingPaneManager() : nullptr;
    if (manager == nullptr)
        return nullptr;
    CXTPDockingPane* anchor = nullptr;
    // The first anchor id that exists is used. If that pane floats, no anchor is used, so the new
    // pane floats too.
    if ((flags & kClipartBesideAnchor) != 0)
        for (int id : kAnchorPaneIds)
            if (CXTPDockingPane* found = manager->FindPane(id)) {
                anchor = found->IsFloating() ? nullptr : found;
                break;
            }
    POINT position{};
    SIZE size{};
    // Example: rect 10,20,330,260 gives position 10,20 and size 320 by 240.
    if (rect != nullptr) {
        position = {rect->left, rect->top};
        size = {rect->right - rect->left, rect->bottom - rect->top};
    }
    // Docks right or left by flag, is created closed on request, and is listed unless marked
    // unlisted.
    return CreateClipartPane(view, frame, anchor, rect != nullptr ? &position : nullptr,
                             rect != nullptr ? &size : nullptr,
                             (flags & kClipartDockRight) != 0 ? xtpPaneDockRight : xtpPaneDockLeft,
                             (flags & kClipartClosed) != 0, (flags & kClipartUnlisted) == 0);
}

// Every view's mark is rewritten. Only non-application views whose window belongs to frame end up
// marked, and a null frame clears all marks.
void MarkFrameClipartViews(CWnd* frame) {
    ForEachClipartView([frame](CClipartView* view) {
        view->m_marked = frame != nullptr && !view->IsApplicationClipart() &&
                         ::IsWindow(view->GetSafeHwnd()) &&
                         UIModuleProxy::Instance().GetMainFrameOfWindow(view->m_hWnd) == frame;
    });
}

// Deletes the marked views along with their windows. The walk goes on past each deletion because
// the next view is read first.
void DestroyMarkedClipartViews() {
    ForEachClipartView([](CClipartView* view) {
        if (!view->IsMarked())
            return;
        if (::IsWindow(view->GetSafeHwnd()))
            view->DestroyWindow();
        delete view;
    });
}

// Only panes with clipart ids are touched. A view is also deleted when it reports that it goes
// with its pane.
void RemoveFrameClipartPanes(Dravik::UI::GenericMainFrame* frame) {
    CXTPDockingPaneManager* manager = frame != nullptr ? frame->GetDockingPaneManager() : nullptr;
    if (manager == nullptr)
        return;
    // The list changes as panes go: a copy is walked, each pane looked up again.
    std::vector<int> ids;
    for (CXTPDockingPane* pane : manager->GetPaneList())
        if (pane != nullptr && IsClipartPaneId(pane->GetID()))
            ids.push_back(pane->GetID());
    for (int id : ids) {
        CXTPDockingPane* pane = manager->FindPane(id);
        CClipartView* view = FindClipartById(id);
        // A clipart not shown yet lies in the frame without being the pane's child.
        if (pane == nullptr || view == nullptr ||
            (pane->GetChildHwnd() != view->GetSafeHwnd() && frameOfWindow(view->m_hWnd) != frame))
            continue;
        manager->DestroyPane(pane);
        if (view->IsDestroyedWithPane()) {
            if (::IsWindow(view->GetSafeHwnd()))
                view->DestroyWindow();
            delete view;
        }
    }
}

// Walks from the newest view to the oldest, reading the previous view before each deletion, and
// destroys each window before deleting its view.
void DestroyAllClipartViews() {
    for (CClipartView* view = ClipartList::tail(); view != nullptr;) {
        CClipartView* previous = ClipartList::previous(view);
        if (::IsWindow(view->GetSafeHwnd()))
            view->DestroyWindow();
        delete view;
        view = previous;
    }
}
