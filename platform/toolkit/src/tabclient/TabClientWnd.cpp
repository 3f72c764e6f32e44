/*
 * Turns an MDI client window into a tabbed workspace. It subclasses the frame's MDI client, strips
 * each document window's frame styles, and shows one tab per document in one or more tab groups
 * placed side by side or stacked, with splitters between them. UpdateContents reconciles the tabs
 * with the client's live child windows after each MDI message, and also at idle when auto-update
 * is on. Reposition then sizes the groups and places each document in its group, showing only the
 * selected one. Saved styles, placed marks and pending groups are keyed by window handle and
 * dropped as windows go. Mouse handlers drive splitter drags, tab reordering, moving tabs between
 * groups and new groups, and an optional last tab in each group asks the frame for a new document.
 */
#include "xtp/TabClientWnd.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_set>
#include <utility>

namespace {

// What a document window loses while it lives in a tab.
constexpr LONG_PTR kFrameStyles =
    WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_MAXIMIZE | WS_MINIMIZE;
// These bits are restored in Detach together with the styles above, and only the ones the window
// had when it was adopted.
constexpr LONG_PTR kFrameExStyles = WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE;
// Manhattan distance, in pixels, that a pressed tab must travel before the press becomes a drag: 2
// right and 1 down (3) still counts as a click.
constexpr int kDragThreshold = 4;
// The data of the new-window tab, which shows no document.
constexpr DWORD_PTR kNewWindowTab = 0x4E455754;

// Lists the client's direct children in z-order, topmost first.
std::vector<HWND> mdiChildren(HWND client) {
    std::vector<HWND> children;
    for (HWND h = ::GetWindow(client, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
        children.push_back(h);
    return children;
}

} // namespace

// ---- the workspace ----------------------------------------------------------------------------

CXTPTabPaintManager* CXTPTabClientWnd::CWorkspace::GetPaintManager() const {
    return m_pTabClientWnd->GetPaintManager();
}

void CXTPTabClientWnd::CWorkspace::RedrawControl() {
    // Repaints only this group's strip, without erasing it.
    if (m_pTabClientWnd && m_pTabClientWnd->m_hWnd)
        m_pTabClientWnd->InvalidateRect(&m_rcControl, FALSE);
}

void CXTPTabClientWnd::CWorkspace::OnItemsChanged() {
    // While an update runs, the notification is held and replayed once at its end, so each tab
    // change made mid-update does not trigger its own recalculation.
    if (m_pTabClientWnd && m_pTabClientWnd->m_bLayingOutOnce) {
        m_bChangedInUpdate = TRUE;
        return;
    }
    CXTPTabManager::OnItemsChanged();
}

BOOL CXTPTabClientWnd::CWorkspace::IsSelectableItem(const CXTPTabManagerItem* pItem) const {
    // Adds to the base class's rule that the new-window tab is not selectable.
    return CXTPTabManager::IsSelectableItem(pItem) &&
           !(m_pTabClientWnd && m_pTabClientWnd->IsNewWindowTab(pItem));
}

void CXTPTabClientWnd::CWorkspace::SetSelectedItem(CXTPTabManagerItem* pItem) {
    if (m_pTabClientWnd && m_pTabClientWnd->IsNewWindowTab(pItem)) {
        // Not a document to show: the frame makes a new one, which then gets its own tab.
        if (CMDIFrameWnd* frame = m_pTabClientWnd->m_pParentFrame; frame && frame->m_hWnd)
            frame->PostMessage(WM_COMMAND, MAKEWPARAM(m_pTabClientWnd->m_nNewWindowCommand, 0), 0);
        return;
    }
    // During UpdateContents (m_bUpdating) only the strip changes. Otherwise the chosen document is
    // activated and the layout is redone, so it becomes the visible window.
    CXTPTabManager::SetSelectedItem(pItem);
    CXTPTabClientWnd* client = m_pTabClientWnd;
    if (!client || client->m_bUpdating || !client->m_hWnd)
        return;
    if (pItem && ::IsWindow(pItem->GetHandle()))
        client->MDIActivate(CWnd::FromHandle(pItem->GetHandle()));
    client->Reposition();
}

// OnLButtonDown selects nothing when this returns FALSE; here every click goes through.
BOOL CXTPTabClientWnd::CWorkspace::OnBeforeItemClick(CXTPTabManagerItem*) {
    return TRUE;
}

void CXTPTabClientWnd::CWorkspace::OnNavigateButtonClick(CXTPTabManagerItem* pItem, UINT nID) {
    // Only the close button acts. With no item given, the selected tab's document is closed by
    // sending it WM_CLOSE.
    if (nID != xtpTabNavigateButtonClose)
        return;
    CXTPTabManagerItem* target = pItem ? pItem : GetSelectedItem();
    if (target && ::IsWindow(target->GetHandle()))
        ::SendMessageW(target->GetHandle(), WM_CLOSE, 0, 0);
}

BOOL CXTPTabClientWnd::CWorkspace::DrawIcon(CDC* pDC, CPoint pt, CXTPTabManagerItem* pItem, BOOL bDraw,
                                            CSize& szIcon) const {
    if (!pItem)
        return FALSE;
    // The icon comes from GetItemIcon, which asks the window and falls back to the item. With
    // bDraw FALSE, this only reports whether an icon exists.
    HICON icon = m_pTabClientWnd ? m_pTabClientWnd->GetItemIcon(pItem) : pItem->GetIcon();
    if (!icon)
        return FALSE;
    if (bDraw)
        ::DrawIconEx(pDC->GetSafeHdc(), pt.x, pt.y, icon, szIcon.cx, szIcon.cy, 0, nullptr, DI_NORMAL);
    return TRUE;
}

// ---- the client -------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CXTPTabClientWnd, CWnd)

BEGIN_MESSAGE_MAP(CXTPTabClientWnd, CWnd)
ON_MESSAGE(WM_MDICREATE, &CXTPTabClientWnd::OnMDIMessage)
ON_MESSAGE(WM_MDIACTIVATE, &CXTPTabClientWnd::OnMDIMessage)
ON_MESSAGE(WM_MDINEXT, &CXTPTabClientWnd::OnMDIMessage)
ON_MESSAGE(WM_MDIMAXIMIZE, &CXTPTabClientWnd::OnMDIMessage)
ON_MESSAGE(WM_MDIRESTORE, &CXTPTabClientWnd::OnMDIMessage)
ON_MESSAGE(WM_MDITILE, &CXTPTabClientWnd::OnMDIMessage)
ON_MESSAGE(WM_MDICASCADE, &CXTPTabClientWnd::OnMDIMessage)
ON_MESSAGE(WM_MDIDESTROY, &CXTPTabClientWnd::OnMDIDestroy)
ON_MESSAGE(WM_IDLEUPDATECMDUI, &CXTPTabClientWnd::OnIdleUpdateCmdUI)
ON_MESSAGE(WM_PARENTNOTIFY, &CXTPTabClientWnd::OnParentNotify)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CONTEXTMENU()
ON_MESSAGE(WM_MOUSELEAVE, &CXTPTabClientWnd::OnMouseLeave)
END_MESSAGE_MAP()

CXTPTabClientWnd::CXTPTabClientWnd()
    : m_pPaintManager(std::make_unique<CXTPTabPaintManager>()),
      m_pToolTipContext(std::make_unique<CXTPToolTipContext>()) {}

CXTPTabClientWnd::~CXTPTabClientWnd() {
    // Detaching gives the document windows their frames back while the handle still exists.
    if (m_hWnd)
        Detach();
}

BOOL CXTPTabClientWnd::Attach(CMDIFrameWnd* pParentFrame, BOOL bAutoUpdate) {
    // Fails if this object is already attached or if the frame's MDI client does not exist yet.
    if (m_hWnd || !pParentFrame || !::IsWindow(pParentFrame->m_hWndMDIClient))
        return FALSE;
    if (!SubclassWindow(pParentFrame->m_hWndMDIClient))
        return FALSE;
    m_pParentFrame = pParentFrame;
    m_bAutoUpdate = bAutoUpdate;
    // Colours are set before the first update so the first layout uses the current theme.
    RefreshTheme();
    UpdateContents();
    return TRUE;
}

void CXTPTabClientWnd::Detach() {
    if (!m_hWnd)
        return;
    // Any drag in progress is dropped before the windows change under it.
    m_drag = Drag{};
    m_nSplitterDrag = -1;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // Every document window gets its frame back and shows again.
    for (const auto& [hwnd, styles] : m_savedStyles) {
        // Windows destroyed meanwhile are skipped. The others get back the frame bits they had
        // when adopted, but not the maximised or minimised state, and SWP_SHOWWINDOW shows the
        // ones hidden as unselected tabs.
        if (!::IsWindow(hwnd))
            continue;
        const LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_STYLE);
        ::SetWindowLongPtrW(hwnd, GWL_STYLE,
                            style | (styles.first & kFrameStyles & ~(WS_MAXIMIZE | WS_MINIMIZE)));
        const LONG_PTR ex = ::GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
        ::SetWindowLongPtrW(hwnd, GWL_EXSTYLE, ex | (styles.second & kFrameExStyles));
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED |
                           SWP_SHOWWINDOW);
    }
    m_savedStyles.clear();
    m_lastLayout.clear();
    m_pTipItem = nullptr;
    m_pToolTipContext->CancelToolTips();
    // Saved group slots keep their count but are emptied, because the workspaces they point at are
    // destroyed next.
    m_savedGroups.assign(m_savedGroups.size(), nullptr);
    m_arrWorkspace.clear();
    m_hWndActive = nullptr;
    // Unsubclassing returns the window to the MDI client's own procedure. The handle is kept for
    // the repaint because m_hWnd is null afterwards.
    HWND hwnd = UnsubclassWindow();
    m_pParentFrame = nullptr;
    if (hwnd)
        ::InvalidateRect(hwnd, nullptr, TRUE);
}

CXTPTabClientWnd::CWorkspace* CXTPTabClientWnd::GetWorkspace(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetWorkspaceCount())
        return nullptr;
    return m_arrWorkspace[static_cast<size_t>(nIndex)].get();
}

// Searches group by group, and each group searches its own items.
CXTPTabClientWnd::CWorkspace* CXTPTabClientWnd::FindWorkspace(HWND hWndChild) const {
    for (const auto& ws : m_arrWorkspace) {
        if (ws->FindItem(hWndChild))
            return ws.get();
    }
    return nullptr;
}

CXTPTabManagerItem* CXTPTabClientWnd::FindItem(HWND hWndChild) const {
    CWorkspace* ws = FindWorkspace(hWndChild);
    return ws ? ws->FindItem(hWndChild) : nullptr;
}

CXTPTabClientWnd::CWorkspace* CXTPTabClientWnd::GetActiveWorkspace() const {
    // Falls back to the first group when the active document has no tab yet.
    if (CWorkspace* ws = FindWorkspace(m_hWndActive))
        return ws;
    return m_arrWorkspace.empty() ? nullptr : m_arrWorkspace.front().get();
}

CXTPTabClientWnd::CWorkspace* CXTPTabClientWnd::CreateWorkspace() {
    // Returns a raw new object; AddWorkspace then takes ownership of it in m_arrWorkspace.
    return new CWorkspace;
}

void CXTPTabClientWnd::AddWorkspace(CWorkspace* pWorkspace, int nIndex) {
    pWorkspace->m_pTabClientWnd = this;
    pWorkspace->SetPosition(m_tabPosition);
    pWorkspace->ShowCloseItemButton((m_dwFlags & xtpWorkspaceShowCloseTab) != 0,
                                    (m_dwFlags & xtpWorkspaceShowCloseSelectedTab) != 0);
    // An out-of-range index is clamped; for example, 9 with two groups inserts at 2, the end.
    nIndex = std::clamp(nIndex, 0, GetWorkspaceCount());
    m_arrWorkspace.insert(m_arrWorkspace.begin() + nIndex, std::unique_ptr<CWorkspace>(pWorkspace));
}

CString CXTPTabClientWnd::GetItemText(const CWnd* pChildWnd) const {
    CString text;
    if (pChildWnd && pChildWnd->m_hWnd)
        pChildWnd->GetWindowText(text);
    return text;
}

CString CXTPTabClientWnd::GetItemTooltip(const CXTPTabManagerItem* pItem) const {
    return pItem ? pItem->GetCaption() : CString();
}

HICON CXTPTabClientWnd::GetItemIcon(const CXTPTabManagerItem* pItem) const {
    if (!pItem)
        return nullptr;
    HWND hwnd = pItem->GetHandle();
    if (::IsWindow(hwnd)) {
        if (auto icon = reinterpret_cast<HICON>(::SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0)))
            return icon;
    }
    return pItem->GetIcon();
}

CString CXTPTabClientWnd::GetItemKey(HWND hWndChild) const {
    // A document frame is known by its document, and not before it shows one.
    if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(hWndChild))) {
        CDocument* doc = frame->GetActiveDocument();
        if (!doc)
            return CString();
        const CString path = doc->GetPathName();
        // An unsaved document has no path and is keyed by its title instead.
        return path.IsEmpty() ? doc->GetTitle() : path;
    }
    // Windows that are not frames are keyed by their caption.
    CString text;
    if (::IsWindow(hWndChild))
        CWnd::FromHandle(hWndChild)->GetWindowText(text);
    return text;
}

void CXTPTabClientWnd::MDIActivate(CWnd* pWnd) {
    if (m_pParentFrame && pWnd)
        m_pParentFrame->MDIActivate(pWnd);
}

// A second adoption keeps the first saved styles, which are the window's own and not the already
// stripped ones.
void CXTPTabClientWnd::AdoptChild(HWND hWnd) {
    if (m_savedStyles.count(hWnd))
        return;
    // Styles are saved before stripping so Detach can restore them. SWP_FRAMECHANGED makes the
    // window recompute its non-client area.
    const LONG_PTR style = ::GetWindowLongPtrW(hWnd, GWL_STYLE);
    const LONG_PTR ex = ::GetWindowLongPtrW(hWnd, GWL_EXSTYLE);
    m_savedStyles[hWnd] = {style, ex};
    ::SetWindowLongPtrW(hWnd, GWL_STYLE, style & ~kFrameStyles);
    ::SetWindowLongPtrW(hWnd, GWL_EXSTYLE, ex & ~kFrameExStyles);
    ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

CXTPTabManagerItem* CXTPTabClientWnd::AddItem(CWnd* pChildWnd) {
    HWND hwnd = pChildWnd->m_hWnd;
    // A document the stored state places joins its group; any other the active group.
    CWorkspace* ws = nullptr;
    // The key is empty until a frame shows a document, so such windows miss here, join the active
    // group, and are moved later by PlacePendingItems.
    const auto pending = m_pendingGroups.find(std::wstring(GetItemKey(hwnd)));
    if (pending != m_pendingGroups.end())
        ws = WorkspaceForSavedGroup(pending->second);
    if (!ws)
        ws = GetActiveWorkspace();
    // With no groups at all, the first document creates the first one.
    if (!ws) {
        ws = CreateWorkspace();
        AddWorkspace(ws, GetWorkspaceCount());
    }
    // Documents stand before the group's new-window tab, which stays last.
    int index = ws->GetItemCount();
    if (index > 0 && IsNewWindowTab(ws->GetItem(index - 1)))
        --index;
    // The new-tab position setting overrides the default. Leftmost puts the tab at 0.
    // Next-to-active puts it after the selected tab; for example, a selected tab at index 2 gives
    // 3.
    if (m_newTabPosition == xtpWorkspaceNewTabLeftMost)
        index = 0;
    else if (m_newTabPosition == xtpWorkspaceNewTabNextToActive && ws->GetSelectedItem())
        index = ws->GetSelectedItem()->GetIndex() + 1;
    // The window's frame styles are stripped before its tab exists.
    AdoptChild(hwnd);
    // The caption is read with all the others by the update that adds the tab: a caption may
    // depend on the other tabs, which are not all there yet.
    CXTPTabManagerItem* item = ws->InsertItem(index, CString(), hwnd);
    // Saved order is applied only when the stored state knew this document.
    if (pending != m_pendingGroups.end())
        SortBySavedOrder(ws);
    return item;
}

// Deferral nests: each TRUE needs a matching FALSE, and only the last FALSE runs one refresh, and
// only if an update was asked for meanwhile. A FALSE at count zero does nothing.
void CXTPTabClientWnd::DeferUpdates(BOOL bDefer) {
    if (bDefer) {
        ++m_nDeferred;
        return;
    }
    if (m_nDeferred == 0 || --m_nDeferred > 0 || !m_bUpdateDeferred)
        return;
    m_bUpdateDeferred = FALSE;
    Refresh();
}

void CXTPTabClientWnd::UpdateContents() {
    if (m_nDeferred > 0) {
        m_bUpdateDeferred = TRUE;
        return;
    }
    // m_bUpdating blocks re-entry, for example from activation messages sent while tabs change.
    if (!m_hWnd || m_bUpdating)
        return;
    m_bUpdating = TRUE;
    // m_bLayingOutOnce makes groups hold their OnItemsChanged until the end of the update.
    m_bLayingOutOnce = TRUE;
    std::vector<HWND> children = mdiChildren(m_hWnd);
    // Windows still being destroyed are left out so their tabs are not added again.
    std::erase_if(children, [&](HWND h) { return m_dying.count(h) != 0; });
    const std::set<HWND> live(children.begin(), children.end());
    // Tabs of windows that went away go with them; the new-window tab has no window and stays,
    // so that one kept by a caller across an update is still the tab.
    for (const auto& ws : m_arrWorkspace) {
        for (int i = ws->GetItemCount() - 1; i >= 0; --i) {
            if (!IsNewWindowTab(ws->GetItem(i)) && !live.count(ws->GetItem(i)->GetHandle())) {
                if (ws->GetItem(i) == m_pTipItem)
                    m_pTipItem = nullptr;
                ws->DeleteItem(i);
            }
        }
    }
    // Saved styles and placed marks of windows that are gone are dropped as well.
    for (auto it = m_savedStyles.begin(); it != m_savedStyles.end();)
        it = live.count(it->first) ? std::next(it) : m_savedStyles.erase(it);
    for (auto it = m_placed.begin(); it != m_placed.end();)
        it = live.count(*it) ? std::next(it) : m_placed.erase(it);
    // New windows in creation order, the oldest first. The windows with tabs are gathered once:
    // an update runs at every MDI change, so a look-up over all tabs for each window would make
    // opening many documents cost the cube of their count.
    std::unordered_set<HWND> tabbed;
    for (const auto& ws : m_arrWorkspace)
        for (int i = 0; i < ws->GetItemCount(); ++i)
            tabbed.insert(ws->GetItem(i)->GetHandle());
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (!tabbed.count(*it))
            AddItem(CWnd::FromHandle(*it));
    }
    // The order matters. Captions come first, then placement from saved state, which may move tabs
    // between groups, then removal of groups with no documents, so a group emptied by placement
    // goes in the same update.
    UpdateItemCaptions();
    PlacePendingItems();
    RemoveEmptyWorkspaces();
    // The client's active child becomes the selection in its group. The base class is called
    // directly to skip the activation that SetSelectedItem here would do.
    m_hWndActive = reinterpret_cast<HWND>(::SendMessageW(m_hWnd, WM_MDIGETACTIVE, 0, 0));
    if (CWorkspace* ws = FindWorkspace(m_hWndActive))
        ws->CXTPTabManager::SetSelectedItem(ws->FindItem(m_hWndActive));
    // Any other group that has documents but no selection selects its first tab.
    for (const auto& ws : m_arrWorkspace) {
        if (!ws->GetSelectedItem() && GetDocumentCount(ws.get()) > 0)
            ws->CXTPTabManager::SetSelectedItem(ws->GetItem(0));
    }
    SyncNewWindowTabs();
    // The flags are cleared before held notifications are replayed, so the replay takes the normal
    // path instead of being held again.
    m_bUpdating = FALSE;
    m_bLayingOutOnce = FALSE;
    for (const auto& ws : m_arrWorkspace)
        if (std::exchange(ws->m_bChangedInUpdate, FALSE))
            ws->OnItemsChanged();
    // Reposition returns early while m_bUpdating is set, so it runs here once, after the flag is
    // cleared.
    Reposition();
}

// Rebuilds every document tab's caption and tooltip on each update. The tooltip is read after the
// caption because GetItemTooltip returns the caption.
void CXTPTabClientWnd::UpdateItemCaptions() {
    for (const auto& ws : m_arrWorkspace) {
        for (int i = 0; i < ws->GetItemCount(); ++i) {
            CXTPTabManagerItem* item = ws->GetItem(i);
            if (IsNewWindowTab(item))
                continue;
            CWnd* wnd = CWnd::FromHandle(item->GetHandle());
            item->SetCaption(GetItemText(wnd));
            item->SetTooltip(GetItemTooltip(item));
        }
    }
}

void CXTPTabClientWnd::PlacePendingItems() {
    if (m_pendingGroups.empty())
        return;
    // A document's key is known only once its window shows it; until then its tab waits where
    // it was put. Each tab is placed once, so a person's later moves stand.
    std::vector<CXTPTabManagerItem*> waiting;
    for (const auto& ws : m_arrWorkspace) {
        for (int i = 0; i < ws->GetItemCount(); ++i) {
            CXTPTabManagerItem* item = ws->GetItem(i);
            if (!m_placed.count(item->GetHandle()))
                waiting.push_back(item);
        }
    }
    // A tab whose key is still empty waits and is retried on the next update. Once it has a key,
    // it is marked placed whether or not the saved state names it.
    for (CXTPTabManagerItem* item : waiting) {
        const std::wstring key(GetItemKey(item->GetHandle()));
        if (key.empty())
            continue;
        m_placed.insert(item->GetHandle());
        const auto pending = m_pendingGroups.find(key);
        if (pending == m_pendingGroups.end())
            continue;
        CWorkspace* target = WorkspaceForSavedGroup(pending->second);
        // The tab is appended to the end of the target group, which is then sorted into saved
        // order.
        auto* source = static_cast<CWorkspace*>(item->GetTabManager());
        if (target && target != source) {
            auto taken = source->DetachItem(item);
            target->AttachItem(target->GetItemCount(), std::move(taken));
        }
        if (target)
            SortBySavedOrder(target);
    }
}

void CXTPTabClientWnd::Refresh() {
    UpdateContents();
    if (m_hWnd)
        Invalidate(FALSE);
}

void CXTPTabClientWnd::RemoveEmptyWorkspaces() {
    // i advances only past kept groups, because erase shifts the next group into slot i.
    for (size_t i = 0; i < m_arrWorkspace.size();) {
        if (GetDocumentCount(m_arrWorkspace[i].get()) > 0) {
            ++i;
            continue;
        }
        // Its share goes to the neighbour before it (or after it, for the first).
        const double share = m_arrWorkspace[i]->m_dSize;
        CWorkspace* gone = m_arrWorkspace[i].get();
        // Saved group slots that point at this group are cleared before it is destroyed.
        for (auto& saved : m_savedGroups) {
            if (saved == gone)
                saved = nullptr;
        }
        m_arrWorkspace.erase(m_arrWorkspace.begin() + static_cast<std::ptrdiff_t>(i));
        // Example: sizes 0.5, 0.3 and 0.2 with the middle group empty become 0.8 and 0.2.
        if (!m_arrWorkspace.empty())
            m_arrWorkspace[i > 0 ? i - 1 : 0]->m_dSize += share;
    }
}

// Adds or removes the new-window tab in every group at once.
void CXTPTabClientWnd::EnableNewWindowTab(BOOL bEnable, UINT nCommand) {
    m_bNewWindowTab = bEnable;
    m_nNewWindowCommand = nCommand;
    SyncNewWindowTabs();
    Reposition();
}

BOOL CXTPTabClientWnd::IsNewWindowTab(const CXTPTabManagerItem* pItem) const {
    // Requires both a null handle and the marker data; document tabs always have a handle.
    return pItem && pItem->GetHandle() == nullptr && pItem->GetData() == kNewWindowTab;
}

// Counts only tabs that have a window, so the new-window tab is not counted; a null group gives 0.
int CXTPTabClientWnd::GetDocumentCount(const CWorkspace* pWorkspace) {
    int count = 0;
    for (int i = 0; pWorkspace && i < pWorkspace->GetItemCount(); ++i)
        count += pWorkspace->GetItem(i)->GetHandle() != nullptr;
    return count;
}

void CXTPTabClientWnd::SyncNewWindowTabs() {
    // Every group ends with one when they are on, and none has one when they are off.
    for (const auto& ws : m_arrWorkspace) {
        // Walks backwards so removals keep indices valid. Any marker tab goes when the feature is
        // off, and any marker that is not last goes when it is on.
        for (int i = ws->GetItemCount() - 1; i >= 0; --i) {
            if (IsNewWindowTab(ws->GetItem(i)) && (!m_bNewWindowTab || i != ws->GetItemCount() - 1)) {
                if (ws->GetItem(i) == m_pTipItem)
                    m_pTipItem = nullptr;
                ws->DetachItem(ws->GetItem(i));
            }
        }
        if (m_bNewWindowTab && !IsNewWindowTab(ws->GetItem(ws->GetItemCount() - 1))) {
            CXTPTabManagerItem* item = ws->InsertItem(ws->GetItemCount(), L"+");
            item->SetData(kNewWindowTab);
            item->SetClosable(FALSE);
            item->SetTooltip(L"New");
        }
    }
}

void CXTPTabClientWnd::SetFlags(DWORD dwFlags) {
    m_dwFlags = dwFlags;
    for (const auto& ws : m_arrWorkspace)
        ws->ShowCloseItemButton((dwFlags & xtpWorkspaceShowCloseTab) != 0,
                                (dwFlags & xtpWorkspaceShowCloseSelectedTab) != 0);
    Reposition();
}

void CXTPTabClientWnd::SetTabPosition(XTPTabPosition position) {
    m_tabPosition = position;
    for (const auto& ws : m_arrWorkspace)
        ws->SetPosition(position);
    Reposition();
}

void CXTPTabClientWnd::ShowWorkspace(BOOL bShow) {
    // Compares truth values, so any non-zero bShow counts as TRUE.
    if (!bShow == !m_bShowWorkspace)
        return;
    m_bShowWorkspace = bShow;
    Reposition();
}

void CXTPTabClientWnd::RefreshTheme() {
    m_pPaintManager->SetColorSet(
        CXTPTabPaintManager::ColorSetFromTheme(CXTPPaintManager::Current()->GetColors()));
    Reposition();
    if (m_hWnd)
        Invalidate(FALSE); // new colours in the same places
}

// ---- layout and painting ----------------------------------------------------------------------

void CXTPTabClientWnd::PlaceChild(HWND hWnd, const CRect& rc, BOOL bShow) {
    if (!::IsWindow(hWnd))
        return;
    // Already there and shown (or hidden) as asked: nothing to move at every idle update.
    CRect now;
    ::GetWindowRect(hWnd, &now);
    // The comparison is made in the MDI client's client coordinates, which is where the layout
    // rectangles are.
    ScreenToClient(&now);
    if (now == rc && !::IsWindowVisible(hWnd) == !bShow)
        return;
    ::SetWindowPos(hWnd, nullptr, rc.left, rc.top, std::max<int>(0, rc.Width()),
                   std::max<int>(0, rc.Height()),
                   SWP_NOZORDER | SWP_NOACTIVATE | (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void CXTPTabClientWnd::CalcWindowRect(CRect& rcClient) {
    if (m_arrWorkspace.empty())
        return;
    if (!m_bShowWorkspace) {
        // The tabs are hidden: each group's document fills the whole client.
        for (const auto& ws : m_arrWorkspace) {
            ws->SetControlRect(CRect());
            for (int i = 0; i < ws->GetItemCount(); ++i) {
                CXTPTabManagerItem* item = ws->GetItem(i);
                // Only the active document is shown, and every other one is hidden.
                PlaceChild(item->GetHandle(), rcClient, item->GetHandle() == m_hWndActive);
            }
        }
        rcClient.SetRectEmpty();
        return;
    }
    // Sizes are weights, and negative ones count as zero. An all-zero total becomes 1 so the
    // division is defined.
    double total = 0;
    for (const auto& ws : m_arrWorkspace)
        total += std::max(0.0, ws->m_dSize);
    if (total <= 0)
        total = 1;
    const int count = GetWorkspaceCount();
    // Example: width 800, two groups of size 1 and a splitter of 4 give room = 796. The first
    // group ends at 0+398+0 = 398, the splitter spans 398–402, and the second group spans 402–800.
    const int room =
        (m_bHorizSplitting ? rcClient.Height() : rcClient.Width()) - m_nSplitterSize * (count - 1);
    int start = m_bHorizSplitting ? rcClient.top : rcClient.left;
    double used = 0;
    for (int i = 0; i < count; ++i) {
        CWorkspace* ws = m_arrWorkspace[static_cast<size_t>(i)].get();
        used += std::max(0.0, ws->m_dSize);
        // The last group ends exactly at the client edge, so rounding leaves no gap.
        const int end = i == count - 1
                            ? (m_bHorizSplitting ? rcClient.bottom : rcClient.right)
                            : (m_bHorizSplitting ? rcClient.top : rcClient.left) +
                                  static_cast<int>(std::lround(room * used / total)) + m_nSplitterSize * i;
        CRect part = rcClient;
        if (m_bHorizSplitting) {
            part.top = start;
            // An end before the start collapses the group instead of inverting it.
            part.bottom = std::max(start, end);
        } else {
            part.left = start;
            part.right = std::max(start, end);
        }
        ws->SetControlRect(part);
        ws->m_rcSplitter.SetRectEmpty();
        if (i < count - 1) {
            ws->m_rcSplitter = part;
            if (m_bHorizSplitting) {
                ws->m_rcSplitter.top = part.bottom;
                ws->m_rcSplitter.bottom = part.bottom + m_nSplitterSize;
            } else {
                ws->m_rcSplitter.left = part.right;
                ws->m_rcSplitter.right = part.right + m_nSplitterSize;
            }
        }
        // The next group starts just past this group's splitter, along the split direction.
        start = part.bottom + (m_bHorizSplitting ? m_nSplitterSize : 0);
        if (!m_bHorizSplitting)
            start = part.right + m_nSplitterSize;
        const CRect client = ws->GetClientRect();
        for (int k = 0; k < ws->GetItemCount(); ++k) {
            CXTPTabManagerItem* item = ws->GetItem(k);
            // In each group only the selected, visible tab's window is shown, filling the group's
            // client rectangle.
            PlaceChild(item->GetHandle(), client, item->IsSelected() && item->IsVisible());
        }
    }
    rcClient.SetRectEmpty();
}

void CXTPTabClientWnd::Reposition() {
    // Does nothing while an update runs; UpdateContents calls it once at the end.
    if (!m_hWnd || m_bUpdating)
        return;
    CRect rc;
    GetClientRect(&rc);
    CalcWindowRect(rc);
    // Repainted only when something moved; changes inside a strip repaint it themselves.
    std::vector<CRect> layout;
    for (const auto& ws : m_arrWorkspace) {
        layout.push_back(ws->GetControlRect());
        layout.push_back(ws->m_rcSplitter);
        for (int i = 0; i < ws->GetItemCount(); ++i)
            layout.push_back(ws->GetItem(i)->GetRect());
    }
    if (layout != m_lastLayout) {
        m_lastLayout = std::move(layout);
        Invalidate(FALSE);
    }
}

BOOL CXTPTabClientWnd::FillBackground(CDC* pDC, const CRect& rc) {
    // Fills with the theme's client colour.
    pDC->FillSolidRect(&rc, m_pPaintManager->m_clrSet.clrClient);
    return TRUE;
}

void CXTPTabClientWnd::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    FillBackground(&dc, rc);
    // With the workspace hidden only the background is drawn, and the active document covers the
    // client.
    if (!m_bShowWorkspace)
        return;
    CWorkspace* active = GetActiveWorkspace();
    for (const auto& ws : m_arrWorkspace) {
        // The group holding the active document is drawn as active.
        m_pPaintManager->DrawTabControl(&dc, ws.get(), ws.get() == active);
        if (!ws->m_rcSplitter.IsRectEmpty())
            dc.FillSolidRect(&ws->m_rcSplitter, m_pPaintManager->m_clrSet.clrBorder);
    }
}

BOOL CXTPTabClientWnd::OnEraseBkgnd(CDC*) {
    return TRUE; // painting covers every pixel
}

void CXTPTabClientWnd::OnSize(UINT, int, int) {
    // Default lets the MDI client handle its own sizing first.
    Default();
    Reposition();
}

// ---- MDI messages -----------------------------------------------------------------------------

LRESULT CXTPTabClientWnd::OnMDIMessage(WPARAM, LPARAM) {
    // The MDI client acts on the message first, so the update sees the child it created, activated
    // or rearranged.
    const LRESULT result = Default();
    UpdateContents();
    return result;
}

LRESULT CXTPTabClientWnd::OnMDIDestroy(WPARAM wParam, LPARAM) {
    HWND child = reinterpret_cast<HWND>(wParam);
    // The tab goes first, so that its group selects (and activates) its neighbour.
    m_dying.insert(child);
    RemoveItemOf(child);
    // m_dying keeps the dying child out of any UpdateContents that the neighbour's activation
    // starts while the window still exists.
    const LRESULT result = Default();
    m_dying.erase(child);
    UpdateContents();
    return result;
}

void CXTPTabClientWnd::RemoveItemOf(HWND hWndChild) {
    // The tooltip of a closing tab is cancelled along with its item pointer.
    if (m_pTipItem && m_pTipItem->GetHandle() == hWndChild) {
        m_pTipItem = nullptr;
        m_pToolTipContext->CancelToolTips();
    }
    if (CWorkspace* ws = FindWorkspace(hWndChild)) {
        // A drag of this tab is abandoned and mouse capture released.
        if (m_drag.item && m_drag.item->GetHandle() == hWndChild) {
            m_drag = Drag{};
            if (::GetCapture() == m_hWnd)
                ::ReleaseCapture();
        }
        ws->DeleteItem(ws->FindItem(hWndChild)->GetIndex());
        // A group left with no documents goes at once and passes its size to a neighbour.
        RemoveEmptyWorkspaces();
    }
    m_savedStyles.erase(hWndChild);
    m_placed.erase(hWndChild);
}

LRESULT CXTPTabClientWnd::OnParentNotify(WPARAM wParam, LPARAM lParam) {
    // A document window destroyed without WM_MDIDESTROY loses its tab all the same.
    if (LOWORD(wParam) != WM_DESTROY)
        return Default();
    HWND child = reinterpret_cast<HWND>(lParam);
    // Here the tab goes after the default handling, the reverse of OnMDIDestroy. m_dying still
    // keeps the window out of any update run meanwhile.
    m_dying.insert(child);
    const LRESULT result = Default();
    RemoveItemOf(child);
    m_dying.erase(child);
    Reposition();
    return result;
}

LRESULT CXTPTabClientWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    // At idle, updates run only when auto-update was asked for in Attach.
    if (m_bAutoUpdate)
        UpdateContents();
    return 0;
}

// ---- the mouse --------------------------------------------------------------------------------

CXTPTabClientWnd::CWorkspace* CXTPTabClientWnd::WorkspaceAt(CPoint point) const {
    // Returns the first group whose control rectangle, strip and document area together, holds the
    // point.
    for (const auto& ws : m_arrWorkspace) {
        if (ws->GetControlRect().PtInRect(point))
            return ws.get();
    }
    return nullptr;
}

void CXTPTabClientWnd::OnLButtonDown(UINT, CPoint point) {
    m_pToolTipContext->CancelToolTips();
    // Splitters are tested first, and only groups before the last have one. Capture keeps mouse
    // messages coming while the pointer is outside the window.
    for (int i = 0; i + 1 < GetWorkspaceCount(); ++i) {
        if (GetWorkspace(i)->m_rcSplitter.PtInRect(point)) {
            m_nSplitterDrag = i;
            ::SetCapture(m_hWnd);
            return;
        }
    }
    CWorkspace* ws = WorkspaceAt(point);
    CXTPTabManagerItem* item = ws ? ws->HitTest(point) : nullptr;
    if (!item)
        return;
    // A press on a tab's close button closes its document without selecting the tab.
    if (item->GetCloseButtonRect().PtInRect(point)) {
        ws->OnNavigateButtonClick(item, xtpTabNavigateButtonClose);
        return;
    }
    if (!ws->OnBeforeItemClick(item))
        return;
    ws->SetSelectedItem(item);
    // The new-window tab is not dragged, because selecting it has already asked the frame for a
    // new document.
    if (IsNewWindowTab(item))
        return;
    // The drag starts armed but not moving; OnMouseMove starts it once the pointer has gone
    // kDragThreshold.
    m_drag = Drag{item, point, false};
    ::SetCapture(m_hWnd);
}

void CXTPTabClientWnd::MoveSplitter(CPoint point) {
    CWorkspace* a = GetWorkspace(m_nSplitterDrag);
    CWorkspace* b = GetWorkspace(m_nSplitterDrag + 1);
    if (!a || !b)
        return;
    // The two groups beside the splitter share their room anew; each keeps a little.
    const CRect ra = a->GetControlRect(), rb = b->GetControlRect();
    const int start = m_bHorizSplitting ? ra.top : ra.left;
    const int end = m_bHorizSplitting ? rb.bottom : rb.right;
    const int room = end - start - m_nSplitterSize;
    const int least = std::min(40, room / 2);
    // With no room the sizes stay as they are.
    if (room <= 0)
        return;
    // Example: groups spanning 0–800 with a splitter of 4 give room 796 and least 40. The pointer
    // at x=102 gives at = 100, so with a total share of 1.0 the first group gets 100/796 ≈ 0.126.
    const int at = std::clamp<int>((m_bHorizSplitting ? point.y : point.x) - start - m_nSplitterSize / 2,
                                   least, room - least);
    // Only the two neighbours change size, and their sum is kept, so the other groups keep their
    // shares.
    const double share = a->m_dSize + b->m_dSize;
    a->m_dSize = share * at / room;
    b->m_dSize = share - a->m_dSize;
    Reposition();
}

void CXTPTabClientWnd::OnMouseMove(UINT, CPoint point) {
    if (m_nSplitterDrag >= 0) {
        MoveSplitter(point);
        return;
    }
    if (m_drag.item) {
        // Below the threshold the press still counts as a click, and nothing moves.
        if (!m_drag.moved &&
            std::abs(point.x - m_drag.start.x) + std::abs(point.y - m_drag.start.y) < kDragThreshold)
            return;
        m_drag.moved = true;
        // Within its own strip the tab slides to where the pointer is.
        auto* ws = static_cast<CWorkspace*>(m_drag.item->GetTabManager());
        // Reordering happens live during the drag and only over the tab's own strip, and the
        // new-window tab is never a target.
        if (m_bAllowReorder && ws && ws->GetHeaderRect().PtInRect(point)) {
            CXTPTabManagerItem* over = ws->HitTest(point);
            if (over && over != m_drag.item && !IsNewWindowTab(over))
                ws->MoveItem(m_drag.item, over->GetIndex());
        }
        return;
    }
    // Each group highlights the tab under the pointer, and the first group with one supplies the
    // tooltip's tab.
    CXTPTabManagerItem* hot = nullptr;

    for (const auto& ws : m_arrWorkspace) {
        ws->SetHighlightedItem(ws->HitTest(point));
        hot = hot ? hot : ws->GetHighlightedItem();
    }
    // Asks for WM_MOUSELEAVE so the highlight and tooltip are cleared when the pointer leaves.
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    ::TrackMouseEvent(&track);
    // The tab under the pointer gives its tooltip.
    if (hot != m_pTipItem) {
        m_pTipItem = hot;
        m_pToolTipContext->SetToolTip(m_hWnd, hot ? 1 : 0, hot ? hot->GetRect() : CRect(),
                                      hot && m_bShowToolTips ? GetItemTooltip(hot) : CString());
    }
    // Mouse moves are relayed so the tooltip control can time its display.
    if (hot && m_bShowToolTips)
        m_pToolTipContext->RelayEvent(m_hWnd, WM_MOUSEMOVE, point);
}

LRESULT CXTPTabClientWnd::OnMouseLeave(WPARAM, LPARAM) {
    for (const auto& ws : m_arrWorkspace)
        ws->SetHighlightedItem(nullptr);
    m_pTipItem = nullptr;
    m_pToolTipContext->CancelToolTips();
    return 0;
}

void CXTPTabClientWnd::OnLButtonUp(UINT, CPoint point) {
    // The final position is applied once more before the splitter drag ends.
    if (m_nSplitterDrag >= 0) {
        MoveSplitter(point);
        m_nSplitterDrag = -1;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        return;
    }
    if (!m_drag.item)
        return;
    // A press released without passing the threshold is a plain click and drops nothing.
    const bool moved = m_drag.moved;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (moved)
        DropItem(point);
    m_drag = Drag{};
}

void CXTPTabClientWnd::DropItem(CPoint point) {
    CXTPTabManagerItem* item = m_drag.item;
    auto* source = static_cast<CWorkspace*>(item->GetTabManager());
    CWorkspace* target = WorkspaceAt(point);
    // A drop outside every group does nothing.
    if (!source || !target)
        return;
    if (target != source) {
        CXTPTabManagerItem* over = target->HitTest(point);
        // Dropped over a tab in another group, the tab is inserted at that tab's index; dropped
        // anywhere else in that group, it is appended.
        MoveToWorkspace(item, target, over ? over->GetIndex() : -1);
        return;
    }
    // Dropped on its own strip, the tab stays where the live reorder put it.
    if (source->GetHeaderRect().PtInRect(point) || !m_bEnableGroups)
        return;
    // Dropped on its own document: a new group, beside it or below it by where the pointer is,
    // the way the groups already run when there are several.
    BOOL horizontal = m_bHorizSplitting;
    // With one group the drop point picks the direction: 30% across and 80% down gives dy 0.8 > dx
    // 0.3, a new group below. With several groups, the existing direction is kept.
    if (GetWorkspaceCount() == 1) {
        const CRect client = source->GetClientRect();
        const double dx = double(point.x - client.left) / std::max(1, client.Width());
        const double dy = double(point.y - client.top) / std::max(1, client.Height());
        horizontal = dy > dx;
    }
    MoveToNewGroup(item, horizontal);
}

BOOL CXTPTabClientWnd::MoveToNewGroup(CXTPTabManagerItem* pItem, BOOL bHorizontal) {
    auto* source = pItem ? static_cast<CWorkspace*>(pItem->GetTabManager()) : nullptr;
    // A group keeps at least one document: splitting needs two, and the new-window tab cannot be
    // split off.
    if (!m_bEnableGroups || !source || GetDocumentCount(source) < 2 || IsNewWindowTab(pItem))
        return FALSE;
    // All groups run in one direction, so once there are several, a split the other way is
    // refused.
    if (GetWorkspaceCount() > 1 && !bHorizontal != !m_bHorizSplitting)
        return FALSE;
    m_bHorizSplitting = bHorizontal;
    const auto at = std::find_if(m_arrWorkspace.begin(), m_arrWorkspace.end(),
                                 [&](const auto& ws) { return ws.get() == source; });
    CWorkspace* made = CreateWorkspace();
    // The new group goes right after its source and takes half of its size; for example, 0.6
    // becomes 0.3 and 0.3.
    AddWorkspace(made, static_cast<int>(at - m_arrWorkspace.begin()) + 1);
    made->m_dSize = source->m_dSize / 2;
    source->m_dSize -= made->m_dSize;
    return MoveToWorkspace(pItem, made);
}

BOOL CXTPTabClientWnd::MoveToWorkspace(CXTPTabManagerItem* pItem, CWorkspace* pTarget, int nIndex) {
    auto* source = pItem ? static_cast<CWorkspace*>(pItem->GetTabManager()) : nullptr;
    if (!source || !pTarget || source == pTarget || IsNewWindowTab(pItem))
        return FALSE;
    const HWND hwnd = pItem->GetHandle();
    std::unique_ptr<CXTPTabManagerItem> taken;
    {
        // Taking the tab out must not activate its old neighbour: it stays the active document.
        m_bUpdating = TRUE;
        taken = source->DetachItem(pItem);
        m_bUpdating = FALSE;
    }
    CXTPTabManagerItem* placed =
        pTarget->AttachItem(nIndex < 0 ? pTarget->GetItemCount() : nIndex, std::move(taken));
    // An emptied source group is removed. Then every group gets its new-window tab in place, with
    // m_bUpdating set so these changes select and activate nothing.
    RemoveEmptyWorkspaces();
    {
        m_bUpdating = TRUE;
        SyncNewWindowTabs();
        m_bUpdating = FALSE;
    }
    // Selecting the moved tab and activating its window keeps it the active document, now in its
    // new group.
    pTarget->SetSelectedItem(placed);
    if (::IsWindow(hwnd))
        MDIActivate(CWnd::FromHandle(hwnd));
    Reposition();
    return TRUE;
}

// ---- tooltips and the context menu ------------------------------------------------------------

CString CXTPTabClientWnd::GetToolTipAt(CPoint point) const {
    // Empty when tooltips are off or no tab is under the point.
    if (!m_bShowToolTips)
        return CString();
    CWorkspace* ws = WorkspaceAt(point);
    CXTPTabManagerItem* item = ws ? ws->HitTest(point) : nullptr;
    return item ? GetItemTooltip(item) : CString();
}

void CXTPTabClientWnd::OnContextMenu(CWnd*, CPoint point) {
    ContextMenu(point);
}

void CXTPTabClientWnd::ContextMenu(CPoint ptScreen) {
    CPoint point = ptScreen;
    // The menu position arrives in screen coordinates, but hit-testing uses client coordinates.
    ScreenToClient(&point);
    CWorkspace* ws = WorkspaceAt(point);
    CXTPTabManagerItem* item = ws ? ws->HitTest(point) : nullptr;
    if (!item)
        return;
    // The group's position, used below to offer moves to its neighbours.
    const int index = static_cast<int>(std::find_if(m_arrWorkspace.begin(), m_arrWorkspace.end(),
                                                    [&](const auto& w) { return w.get() == ws; }) -
                                       m_arrWorkspace.begin());
    // The new-window tab gets no menu.
    if (IsNewWindowTab(item))
        return;
    const bool canSplit = m_bEnableGroups && GetDocumentCount(ws) > 1;
    const bool several = GetWorkspaceCount() > 1;
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, XTP_ID_WORKSPACE_CLOSE, L"&Close");
    if (m_bEnableGroups) {
        menu.AppendMenu(MF_SEPARATOR);
        // A new group is offered only in the direction the groups already run, or either way when
        // there is one group, and only when this group has two or more documents.
        const UINT horizontal = canSplit && (!several || m_bHorizSplitting) ? MF_ENABLED : MF_GRAYED;
        const UINT vertical = canSplit && (!several || !m_bHorizSplitting) ? MF_ENABLED : MF_GRAYED;
        menu.AppendMenu(MF_STRING | horizontal, XTP_ID_WORKSPACE_NEWHORIZONTAL, L"New Hori&zontal Tab Group");
        menu.AppendMenu(MF_STRING | vertical, XTP_ID_WORKSPACE_NEWVERTICAL, L"New &Vertical Tab Group");
        if (index + 1 < GetWorkspaceCount())
            menu.AppendMenu(MF_STRING, XTP_ID_WORKSPACE_MOVENEXT, L"Move to Ne&xt Tab Group");
        if (index > 0)
            menu.AppendMenu(MF_STRING, XTP_ID_WORKSPACE_MOVEPREVIOUS, L"Move to P&revious Tab Group");
    }
    // The client owns the menu: a frame would disable the commands it has no handler for.
    CWnd* owner = this;
    // TPM_RETURNCMD returns the chosen id instead of sending WM_COMMAND, and TPM_NONOTIFY sends
    // the owner no menu notifications. 0 means nothing was chosen.
    const UINT chosen = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, ptScreen.x, ptScreen.y, owner));
    switch (chosen) {
    case XTP_ID_WORKSPACE_CLOSE:
        // Close is posted, so the window closes after the menu has finished.
        if (::IsWindow(item->GetHandle()))
            ::PostMessageW(item->GetHandle(), WM_CLOSE, 0, 0);
        break;
    case XTP_ID_WORKSPACE_NEWHORIZONTAL:
    case XTP_ID_WORKSPACE_NEWVERTICAL:
        MoveToNewGroup(item, chosen == XTP_ID_WORKSPACE_NEWHORIZONTAL);
        break;
    case XTP_ID_WORKSPACE_MOVENEXT:
    case XTP_ID_WORKSPACE_MOVEPREVIOUS:
        // This item is offered only when that neighbour exists, so the index is in range.
        MoveToWorkspace(item, GetWorkspace(index + (chosen == XTP_ID_WORKSPACE_MOVENEXT ? 1 : -1)));
        break;
    default:
        break;
    }
}
