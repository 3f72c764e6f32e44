// The manager's operations on panes and the surgery they do on the layout's tree.
#include "DockTargets.h"
#include "xtp/DockingPaneManager.h"
#include "xtp/ImageManager.h"
#include "xtp/MultiMonitor.h"
#include "xtp/PaintManager.h"
#include "xtp/TabManager.h"

#include <algorithm>

namespace {

// Left and right docking place panes side by side in a horizontal splitter, and their docking size
// is a width.
bool isHorizontal(XTPDockingPaneDirection dir) {
    return dir == xtpPaneDockLeft || dir == xtpPaneDockRight;
}

// Left and top put the new node before its target among the splitter's children.
bool isBefore(XTPDockingPaneDirection dir) {
    return dir == xtpPaneDockLeft || dir == xtpPaneDockTop;
}

// Relies on the four sides being contiguous values from left to bottom; the same values index
// m_panels.
bool isDirection(int dir) {
    return dir >= xtpPaneDockLeft && dir <= xtpPaneDockBottom;
}

} // namespace

CXTPDockingPaneManager::CXTPDockingPaneManager() : m_layout(std::make_unique<CXTPDockingPaneLayout>(this)) {}

// 16 pixels scaled for the screen's DPI.
int CXTPDockingPaneManager::GetPaneIconSize() {
    return CXTPDpi::ScaleX(16);
}

CXTPImageManagerIcon* CXTPDockingPaneManager::GetPaneIcon(const CXTPDockingPane* pane) const {
    // A pane without an icon of its own (-1) shows the one kept under its id, when there is one.
    const int id = pane != nullptr && pane->GetIconID() < 0 ? pane->GetID()
                   : pane != nullptr                        ? pane->GetIconID()
                                                            : 0;
    if (id <= 0 || m_pImageManager == nullptr)
        return nullptr;
    return m_pImageManager->GetImage(static_cast<UINT>(id), GetPaneIconSize());
}

CXTPDockingPaneManager::~CXTPDockingPaneManager() {
    // Panels are destroyed only when their window still exists, then deleted in every case.
    for (CXTPDockingPaneAutoHidePanel*& panel : m_panels) {
        if (panel != nullptr && panel->m_hWnd != nullptr && ::IsWindow(panel->m_hWnd))
            panel->DestroyWindow();
        delete panel;
        panel = nullptr;
    }
    // Before the site is let go: the content windows go back to it.
    m_layout.reset();
    unhookSite();
    // Releases the reference taken by SetImageManager or the one GetImageManager created.
    if (m_pImageManager != nullptr)
        m_pImageManager->InternalRelease();
}

CXTPImageManager* CXTPDockingPaneManager::GetImageManager() const {
    // Made on first request even from a const call; the destructor releases it.
    if (m_pImageManager == nullptr)
        m_pImageManager = new CXTPImageManager;
    return m_pImageManager;
}

void CXTPDockingPaneManager::SetImageManager(CXTPImageManager* pImageManager) {
    // Passing the current manager is a no-op, so its only reference is not released. The new one
    // is referenced before the old is released.
    if (pImageManager == m_pImageManager)
        return;
    if (pImageManager != nullptr)
        pImageManager->InternalAddRef();
    if (m_pImageManager != nullptr)
        m_pImageManager->InternalRelease();
    m_pImageManager = pImageManager;
}

CXTPTabPaintManager* CXTPDockingPaneManager::GetTabPaintManager() const {
    // Both paint managers are made on first use and owned by the manager.
    if (!m_pTabPaintManager)
        m_pTabPaintManager = std::make_unique<CXTPTabPaintManager>();
    return m_pTabPaintManager.get();
}

CXTPTabPaintManager* CXTPDockingPaneManager::GetPanelPaintManager() const {
    if (!m_pPanelPaintManager)
        m_pPanelPaintManager = std::make_unique<CXTPTabPaintManager>();
    return m_pPanelPaintManager.get();
}

CXTPDockingPaneBase* CXTPDockingPaneManager::OnCreatePane(XTPDockingPaneType type,
                                                          CXTPDockingPaneLayout* pLayout) {
    // The factory for every node type; an unknown type gives null.
    switch (type) {
    case xtpPaneTypeDockingPane:
        return new CXTPDockingPane(pLayout);
    case xtpPaneTypeTabbedContainer:
        return new CXTPDockingPaneTabbedContainer(pLayout);
    case xtpPaneTypeSplitterContainer:
        return new CXTPDockingPaneSplitterContainer(pLayout, true);
    case xtpPaneTypeMiniWnd:
        return new CXTPDockingPaneMiniWnd(pLayout, CRect());
    case xtpPaneTypeClient:
        return new CXTPDockingPaneClientContainer(pLayout);
    default:
        return nullptr;
    }
}

CXTPDockingPane* CXTPDockingPaneManager::newPane(CXTPDockingPaneLayout* layout) {
    // Creation goes through OnCreatePane so an override can supply its own pane class. Anything
    // that is not a CXTPDockingPane is deleted and the call gives null; otherwise the pane is
    // adopted by the layout and listed among its panes.
    CXTPDockingPaneBase* node = OnCreatePane(xtpPaneTypeDockingPane, layout);
    auto* pane = dynamic_cast<CXTPDockingPane*>(node);
    if (pane == nullptr) {
        delete node;
        return nullptr;
    }
    pane->m_pLayout = layout;
    layout->adopt(pane);
    layout->m_panes.push_back(pane);
    return pane;
}

CXTPDockingPaneTabbedContainer* CXTPDockingPaneManager::newContainer(CXTPDockingPaneLayout* layout) {
    auto* container = layout->make<CXTPDockingPaneTabbedContainer>(layout);
    return container;
}

LRESULT CXTPDockingPaneManager::NotifyOwner(WPARAM code, LPARAM lParam) {
    // Sends synchronously to the site window; with no live site the answer is 0.
    if (m_pSite == nullptr || m_pSite->m_hWnd == nullptr || !::IsWindow(m_pSite->m_hWnd))
        return 0;
    return ::SendMessageW(m_pSite->m_hWnd, XTPWM_DOCKINGPANE_NOTIFY, code, lParam);
}

bool CXTPDockingPaneManager::NotifyAction(XTPDockingPaneAction action, CXTPDockingPane* pPane) {
    // Listeners cancel by setting bCancel; with no site nothing can cancel, so the result is true.
    XTP_DOCKINGPANE_ACTION info{action, pPane, FALSE};
    NotifyOwner(XTP_DPN_ACTION, reinterpret_cast<LPARAM>(&info));
    return !info.bCancel;
}

CXTPDockingPane* CXTPDockingPaneManager::FindPane(int nID) const {
    return m_layout->FindPane(nID);
}

const std::vector<CXTPDockingPane*>& CXTPDockingPaneManager::GetPaneList() const {
    return m_layout->GetPaneList();
}

std::vector<CXTPDockingPaneBase*> CXTPDockingPaneManager::GetPaneStack() const {
    // The layout's nodes come first, then the auto-hide panels that exist.
    std::vector<CXTPDockingPaneBase*> stack = m_layout->GetNodes();
    for (CXTPDockingPaneAutoHidePanel* panel : m_panels) {
        if (panel != nullptr)
            stack.push_back(panel);
    }
    return stack;
}

CXTPDockingPaneAutoHidePanel* CXTPDockingPaneManager::GetAutoHidePanel(XTPDockingPaneDirection side) const {
    // The side's value is the panel index; anything else gives null.
    return isDirection(side) ? m_panels[static_cast<size_t>(side)] : nullptr;
}

// Tree surgery ---------------------------------------------------------------------------------

void CXTPDockingPaneManager::removeFromParent(CXTPDockingPaneBase* node) {
    // Unlinks node from its parent and tidies what that leaves behind. An emptied tabbed container
    // is itself removed and destroyed, a floating frame losing its top node is destroyed, and a
    // splitter left with one child gives its place to that child. The node itself is never
    // destroyed here.
    CXTPDockingPaneLayout* layout = node->m_pLayout;
    CXTPDockingPaneBase* parent = node->m_pParentContainer;
    node->m_pParentContainer = nullptr;
    if (parent == nullptr) {
        if (layout->m_pRoot == node)
            layout->m_pRoot = layout->m_pClient; // never happens while the client is in the tree
        return;
    }
    if (auto* tabbed = dynamic_cast<CXTPDockingPaneTabbedContainer*>(parent)) {
        auto& panes = tabbed->m_panes;
        panes.erase(std::remove(panes.begin(), panes.end(), node), panes.end());
        if (tabbed->m_pSelected == node)
            tabbed->m_pSelected = nullptr;
        if (tabbed->m_pShown == node)
            tabbed->m_pShown = nullptr;
        if (panes.empty()) {
            // A slid-out pane in the container going away must not stay referenced.
            if (m_pSlid != nullptr && m_pSlid->m_pParentContainer == tabbed)
                m_pSlid = nullptr;
            removeFromParent(tabbed);
            layout->destroyNode(tabbed);
        }
        return;
    }
    if (auto* mini = dynamic_cast<CXTPDockingPaneMiniWnd*>(parent)) {
        mini->m_pTop = nullptr;
        layout->destroyNode(mini);
        return;
    }
    if (auto* split = dynamic_cast<CXTPDockingPaneSplitterContainer*>(parent)) {
        auto& children = split->m_children;
        children.erase(std::remove(children.begin(), children.end(), node), children.end());
        // With two or more children left the splitter still divides something.
        if (children.size() > 1)
            return;
        // A splitter of one gives its place (and its size) to that one.
        CXTPDockingPaneBase* only = children.empty() ? nullptr : children.front();
        CXTPDockingPaneBase* grand = split->m_pParentContainer;
        if (only != nullptr) {
            // The survivor takes the splitter's size along the parent's axis and keeps its own as
            // the cross size: a splitter of 250 with a child of 120 leaves the child at 250,
            // crossed by 120.
            only->m_nDockingCrossSize = only->m_nDockingSize;
            only->m_nDockingSize = split->m_nDockingSize;
            only->m_pParentContainer = grand;
            children.clear();
        }
        if (grand == nullptr) {
            if (layout->m_pRoot == split)
                layout->m_pRoot = only != nullptr ? only : layout->m_pClient;
        } else if (auto* g = dynamic_cast<CXTPDockingPaneSplitterContainer*>(grand)) {
            auto it = std::find(g->m_children.begin(), g->m_children.end(), split);
            if (only != nullptr)
                *it = only;
            else
                g->m_children.erase(it);
        }
        split->m_pParentContainer = nullptr;
        layout->destroyNode(split);
    }
}

// Puts node next to target on side dir, in one of four ways. Next to a floating target it merges
// into it as tabs. Next to a root splitter of the same orientation it goes to that row's outer
// end, and next to a child of a same-orientation splitter into the adjacent slot. Otherwise a new
// splitter of that orientation takes target's place and holds both.
void CXTPDockingPaneManager::insertBeside(CXTPDockingPaneBase* node, CXTPDockingPaneBase* target,
                                          XTPDockingPaneDirection dir) {
    CXTPDockingPaneLayout* layout = m_layout.get();
    const bool horiz = isHorizontal(dir), before = isBefore(dir);
    // Beside a floating container there is no room: the node joins it as tabs.
    if (target->m_pParentContainer != nullptr &&
        target->m_pParentContainer->GetType() == xtpPaneTypeMiniWnd) {
        auto* tabbed = dynamic_cast<CXTPDockingPaneTabbedContainer*>(target);
        auto* moving = dynamic_cast<CXTPDockingPaneTabbedContainer*>(node);
        if (tabbed != nullptr && moving != nullptr) {
            for (CXTPDockingPane* pane : std::vector<CXTPDockingPane*>(moving->m_panes)) {
                moving->m_panes.clear();
                tabbed->m_panes.push_back(pane);
                pane->m_pParentContainer = tabbed;
            }
            // The merged container shows what the moving one had selected.
            tabbed->m_pSelected = moving->m_pSelected;
            layout->destroyNode(moving);
        }
        return;
    }
    auto* parent = dynamic_cast<CXTPDockingPaneSplitterContainer*>(target->m_pParentContainer);
    auto* rootSplit = dynamic_cast<CXTPDockingPaneSplitterContainer*>(target);
    // Docking left against a horizontal root [client, panes] inserts at the front, outside
    // everything already in that row.
    if (target == layout->m_pRoot && rootSplit != nullptr && rootSplit->m_bHoriz == horiz) {
        // At a side of the frame: the outermost place of the root's row.
        auto& c = rootSplit->m_children;
        c.insert(before ? c.begin() : c.end(), node);
        node->m_pParentContainer = rootSplit;
        return;
    }
    if (parent != nullptr && parent->m_bHoriz == horiz) {
        auto& c = parent->m_children;
        auto it = std::find(c.begin(), c.end(), target);
        // Before puts node at target's index, after at the next one.
        c.insert(before ? it : it + 1, node);
        node->m_pParentContainer = parent;
        return;
    }
    // The new splitter takes target's sizes so it fills the same place: a target of 200 crossed by
    // 300 gives a splitter of 200×300, and the target becomes 300 crossed by 200.
    auto* split = layout->make<CXTPDockingPaneSplitterContainer>(layout, horiz);
    split->m_nDockingSize = target->m_nDockingSize;
    split->m_nDockingCrossSize = target->m_nDockingCrossSize;
    // Inside the new splitter the target's length runs across its old axis.
    if (target->m_nDockingCrossSize > 0)
        std::swap(target->m_nDockingSize, target->m_nDockingCrossSize);
    split->m_pParentContainer = target->m_pParentContainer;
    if (parent != nullptr)
        *std::find(parent->m_children.begin(), parent->m_children.end(), target) = split;
    else
        layout->m_pRoot = split;
    split->m_children = before ? std::vector<CXTPDockingPaneBase*>{node, target}
                               : std::vector<CXTPDockingPaneBase*>{target, node};
    node->m_pParentContainer = split;
    target->m_pParentContainer = split;
}

void CXTPDockingPaneManager::takePaneOut(CXTPDockingPane* pane) {
    // The content window is hidden and moved under the site so it no longer sits inside a
    // container's window.
    if (pane->m_hwndChild != nullptr && ::IsWindow(pane->m_hwndChild)) {
        ::ShowWindow(pane->m_hwndChild, SW_HIDE);
        if (m_pSite != nullptr && m_pSite->m_hWnd != nullptr)
            ::SetParent(pane->m_hwndChild, m_pSite->m_hWnd);
    }
    if (m_pSlid == pane)
        m_pSlid = nullptr;
    removeFromParent(pane);
}

// The container that moves when `base` is docked, floated or attached elsewhere, out of the
// tree: a pane alone in its container takes the container along (and its window).
CXTPDockingPaneTabbedContainer* CXTPDockingPaneManager::containerToMove(CXTPDockingPaneBase* base) {
    if (auto* tabbed = dynamic_cast<CXTPDockingPaneTabbedContainer*>(base)) {
        if (m_pSlid != nullptr && m_pSlid->m_pParentContainer == tabbed)
            m_pSlid = nullptr;
        removeFromParent(tabbed);
        return tabbed;
    }
    auto* pane = dynamic_cast<CXTPDockingPane*>(base);
    if (pane == nullptr)
        return nullptr;
    // A pane sharing its container is taken out into a new one with the old container's sizes; a
    // pane in no container gets 200 and 0.
    CXTPDockingPaneTabbedContainer* own = pane->GetTabbedContainer();
    if (own != nullptr && own->m_panes.size() == 1)
        return containerToMove(own);
    const int size = own != nullptr ? own->m_nDockingSize : 200;
    const int across = own != nullptr ? own->m_nDockingCrossSize : 0;
    if (own != nullptr)
        takePaneOut(pane);
    CXTPDockingPaneTabbedContainer* fresh = newContainer(m_layout.get());
    fresh->m_panes.push_back(pane);
    fresh->m_pSelected = pane;
    fresh->m_nDockingSize = size;
    fresh->m_nDockingCrossSize = across;
    pane->m_pParentContainer = fresh;
    return fresh;
}

// No neighbour means the root, a pane means its container (or the root when it has none), and any
// other node is used as given.
static CXTPDockingPaneBase* dockTarget(CXTPDockingPaneLayout* layout, CXTPDockingPaneBase* neighbour) {
    if (neighbour == nullptr)
        return layout->GetRoot();
    if (auto* pane = dynamic_cast<CXTPDockingPane*>(neighbour)) {
        CXTPDockingPaneTabbedContainer* container = pane->GetTabbedContainer();
        return container != nullptr ? static_cast<CXTPDockingPaneBase*>(container) : layout->GetRoot();
    }
    return neighbour;
}

// Operations ------------------------------------------------------------------------------------

CXTPDockingPane* CXTPDockingPaneManager::CreatePane(UINT nID, CRect rc, XTPDockingPaneDirection direction,
                                                    CXTPDockingPaneBase* pNeighbour) {
    // A duplicate id makes nothing and gives null.
    if (FindPane(static_cast<int>(nID)) != nullptr)
        return nullptr;
    CXTPDockingPane* pane = newPane(m_layout.get());
    if (pane == nullptr)
        return nullptr;
    pane->m_nID = static_cast<int>(nID);
    CXTPDockingPaneTabbedContainer* container = newContainer(m_layout.get());
    container->m_panes.push_back(pane);
    container->m_pSelected = pane;
    pane->m_pParentContainer = container;
    // Normalizing first keeps sizes positive for an inverted rectangle.
    rc.NormalizeRect();
    if (isDirection(direction)) {
        // Docking left with rc 250×400 gives size 250 across 400; a zero width falls back to 200.
        const int size = isHorizontal(direction) ? rc.Width() : rc.Height();
        const int across = isHorizontal(direction) ? rc.Height() : rc.Width();
        container->m_nDockingSize = size > 0 ? size : 200;
        container->m_nDockingCrossSize = std::max(0, across);
        insertBeside(container, dockTarget(m_layout.get(), pNeighbour), direction);
    } else {
        // No side: it floats, its size kept, in the middle of the frame's screen.
        const CRect screen = CXTPMultiMonitor::GetWorkArea(m_pSite != nullptr ? m_pSite->m_hWnd : nullptr);
        const CSize size(std::max(rc.Width(), 1), std::max(rc.Height(), 1));
        // A 300×200 frame on a work area centred at (960, 540) starts at (810, 440) before being
        // fitted to the work area.
        CRect at(screen.CenterPoint() - CSize(size.cx / 2, size.cy / 2), size);
        auto* mini =
            m_layout->make<CXTPDockingPaneMiniWnd>(m_layout.get(), CXTPMultiMonitor::FitToWorkArea(at));
        mini->m_pTop = container;
        container->m_pParentContainer = mini;
        m_layout->m_floating.push_back(mini);
    }
    // Creation is reported after the fact and cannot be cancelled.
    NotifyAction(xtpPaneActionCreated, pane);
    afterChange();
    return pane;
}

void CXTPDockingPaneManager::DockPane(CXTPDockingPaneBase* pPane, XTPDockingPaneDirection direction,
                                      CXTPDockingPaneBase* pNeighbour) {
    if (pPane == nullptr || !isDirection(direction))
        return;
    auto* pane = dynamic_cast<CXTPDockingPane*>(pPane);
    // For a container, pane is null and the listeners get null.
    if (!NotifyAction(xtpPaneActionDocking, pane))
        return;
    // The target is resolved before anything moves, since moving can remove the neighbour's
    // container.
    CXTPDockingPaneBase* target = dockTarget(m_layout.get(), pNeighbour);
    rememberFloatingPlace(pPane);
    CXTPDockingPaneTabbedContainer* moving = containerToMove(pPane);
    if (moving == nullptr)
        return;
    // A neighbour that moved along (or went) leaves the frame's side as the place. Taking the
    // container out may have destroyed the neighbour itself (the floating frame or the splitter
    // the container left), so it is looked for among the layout's nodes before it is touched.
    const std::vector<CXTPDockingPaneBase*> nodes = m_layout->GetNodes();
    // The target counts as placed only if, walking up, it reaches the root or a floating frame;
    // otherwise it is detached and the root is used.
    bool targetInTree = false;
    if (std::find(nodes.begin(), nodes.end(), target) != nodes.end())
        for (CXTPDockingPaneBase* n = target; n != nullptr; n = n->m_pParentContainer)
            targetInTree = targetInTree || n == m_layout->m_pRoot || n->GetType() == xtpPaneTypeMiniWnd;
    if (target == moving || !targetInTree)
        target = m_layout->m_pRoot;
    // A docked container is pinned, not collapsed to a side.
    moving->m_bAutoHide = false;
    insertBeside(moving, target, direction);
    NotifyAction(xtpPaneActionDocked, pane);
    afterChange();
}

CXTPDockingPaneMiniWnd* CXTPDockingPaneManager::FloatPane(CXTPDockingPaneBase* pPane, CRect rc) {
    if (pPane == nullptr)
        return nullptr;
    auto* pane = dynamic_cast<CXTPDockingPane*>(pPane);
    if (!NotifyAction(xtpPaneActionFloating, pane))
        return nullptr;
    // A container already alone in its own floating frame just moves.
    if (CXTPDockingPaneTabbedContainer* own = pane != nullptr
                                                  ? pane->GetTabbedContainer()
                                                  : dynamic_cast<CXTPDockingPaneTabbedContainer*>(pPane)) {
        // When the pane is alone in a floating container, or a whole floating container is
        // floated, only the frame's rectangle changes. A pane sharing a floating container falls
        // through and gets its own frame.
        if (auto* mini = dynamic_cast<CXTPDockingPaneMiniWnd*>(own->m_pParentContainer);
            mini != nullptr && (pane == nullptr || own->m_panes.size() == 1)) {
            rc.NormalizeRect();
            mini->m_rcFloat = CXTPMultiMonitor::FitToWorkArea(rc);
            afterChange();
            return mini;
        }
    }
    rememberDockedPlace(pPane);
    CXTPDockingPaneTabbedContainer* moving = containerToMove(pPane);
    if (moving == nullptr)
        return nullptr;
    // A floated container no longer auto-hides.
    moving->m_bAutoHide = false;
    rc.NormalizeRect();
    auto* mini = m_layout->make<CXTPDockingPaneMiniWnd>(m_layout.get(), CXTPMultiMonitor::FitToWorkArea(rc));
    mini->m_pTop = moving;
    moving->m_pParentContainer = mini;
    m_layout->m_floating.push_back(mini);
    NotifyAction(xtpPaneActionFloated, pane);
    afterChange();
    return mini;
}

void CXTPDockingPaneManager::AttachPane(CXTPDockingPaneBase* pPane, CXTPDockingPaneBase* pNeighbour) {
    if (pPane == nullptr || pNeighbour == nullptr || pPane == pNeighbour)
        return;
    // The neighbour must resolve to a tabbed container; a pane in no container resolves to the
    // root and is refused.
    auto* target = dynamic_cast<CXTPDockingPaneTabbedContainer*>(dockTarget(m_layout.get(), pNeighbour));
    if (target == nullptr)
        return;
    std::vector<CXTPDockingPane*> moving;
    CXTPDockingPane* select = nullptr;
    if (auto* pane = dynamic_cast<CXTPDockingPane*>(pPane)) {
        // A pane already in the target is only brought to the front.
        if (pane->m_pParentContainer == target) {
            target->m_pSelected = pane;
            afterChange();
            return;
        }
        moving.push_back(pane);
        select = pane;
    } else if (auto* tabbed = dynamic_cast<CXTPDockingPaneTabbedContainer*>(pPane)) {
        if (tabbed == target)
            return;
        moving = tabbed->m_panes;
        select = tabbed->GetSelected();
    }
    if (moving.empty() || !NotifyAction(xtpPaneActionAttaching, select))
        return;
    rememberFloatingPlace(pPane);
    // Each pane leaves its old container, which removeFromParent destroys once it empties.
    for (CXTPDockingPane* pane : moving) {
        takePaneOut(pane);
        target->m_panes.push_back(pane);
        pane->m_pParentContainer = target;
    }
    // The moved selection stays selected, else the first moved pane.
    target->m_pSelected = select != nullptr ? select : moving.front();
    NotifyAction(xtpPaneActionAttached, select);
    afterChange();
}

void CXTPDockingPaneManager::ShowPane(int nID, BOOL bSetFocus) {
    ShowPane(FindPane(nID), bSetFocus);
}

void CXTPDockingPaneManager::ShowPane(CXTPDockingPane* pPane, BOOL bSetFocus) {
    if (pPane == nullptr)
        return;
    // Showing reopens a closed pane whether or not it comes to the front.
    pPane->m_bClosed = false;
    CXTPDockingPaneTabbedContainer* container = pPane->GetTabbedContainer();
    if (container == nullptr) {
        // A pane outside every container (made by a layout that lost its place) docks left.
        container = newContainer(m_layout.get());
        container->m_panes.push_back(pPane);
        pPane->m_pParentContainer = container;
        insertBeside(container, m_layout->m_pRoot, xtpPaneDockLeft);
    }
    CXTPDockingPane* front = container->GetSelected();
    // While selection is blocked and another pane is in front, the pane is reopened but not
    // brought forward.
    if (IsPaneSelectionBlocked() && front != nullptr && front != pPane) {
        NotifyAction(xtpPaneActionShown, pPane);
        afterChange();
        return;
    }
    container->m_pSelected = pPane;
    if (auto* mini = dynamic_cast<CXTPDockingPaneMiniWnd*>(container->m_pParentContainer))
        mini->m_bCollapsed = false;
    NotifyAction(xtpPaneActionShown, pPane);
    // An auto-hidden container slides out instead of the usual relayout, and focus is left to
    // slideOut.
    if (container->m_bAutoHide) {
        slideOut(pPane, bSetFocus);
        return;
    }
    afterChange();
    if (bSetFocus)
        focusPane(pPane);
}

void CXTPDockingPaneManager::BlockPaneSelection(bool block) {
    // Blocks nest: two blocks and one unblock leave selection blocked, and unblocks beyond zero
    // are ignored.
    if (block)
        ++m_selectionBlocks;
    else if (m_selectionBlocks > 0)
        --m_selectionBlocks;
}

BOOL CXTPDockingPaneManager::ClosePane(int nID) {
    return ClosePane(FindPane(nID));
}

BOOL CXTPDockingPaneManager::ClosePane(CXTPDockingPane* pPane) {
    if (pPane == nullptr)
        return FALSE;
    // Closing a closed pane succeeds at once, without notifications.
    if (pPane->m_bClosed)
        return TRUE;
    // The site can refuse by answering XTP_ACTION_NOCLOSE or by cancelling the closing action.
    if (NotifyOwner(XTP_DPN_CLOSEPANE, reinterpret_cast<LPARAM>(pPane)) == XTP_ACTION_NOCLOSE ||
        !NotifyAction(xtpPaneActionClosing, pPane))
        return FALSE;
    // The pane stays in the tree, only marked closed and hidden.
    pPane->m_bClosed = true;
    if (pPane->m_hwndChild != nullptr && ::IsWindow(pPane->m_hwndChild))
        ::ShowWindow(pPane->m_hwndChild, SW_HIDE);
    if (m_pSlid == pPane)
        HideAutoHideWindow();
    afterChange();
    // The site may destroy the pane when it hears this.
    NotifyAction(xtpPaneActionClosed, pPane);
    return TRUE;
}

void CXTPDockingPaneManager::CloseAll() {
    // Closes every pane without asking anyone, so nothing can refuse.
    m_pSlid = nullptr;
    for (CXTPDockingPane* pane : GetPaneList()) {
        pane->m_bClosed = true;
        if (pane->m_hwndChild != nullptr && ::IsWindow(pane->m_hwndChild))
            ::ShowWindow(pane->m_hwndChild, SW_HIDE);
    }
    afterChange();
}

void CXTPDockingPaneManager::HidePane(CXTPDockingPaneBase* pPane) {
    auto* pane = dynamic_cast<CXTPDockingPane*>(pPane);
    auto* container =
        pane != nullptr ? pane->GetTabbedContainer() : dynamic_cast<CXTPDockingPaneTabbedContainer*>(pPane);
    // Only what is docked collapses to a side.
    if (container == nullptr || container->m_bAutoHide ||
        (container->m_pParentContainer != nullptr &&
         container->m_pParentContainer->GetType() == xtpPaneTypeMiniWnd))
        return;
    if (!NotifyAction(xtpPaneActionCollapsing, pane != nullptr ? pane : container->GetSelected()))
        return;
    // The side it collapses to is the side of the client it lies on.
    const CRect rc = container->m_rcWindow;
    const CRect client = m_layout->m_pClient->m_rcWindow;
    XTPDockingPaneDirection side = xtpPaneDockLeft;
    if (!rc.IsRectEmpty()) {
        // Container (0,0,200,600) against a client starting at x = 200 lies left and hides with
        // size 200. A container overlapping the client, or never laid out, goes left.
        if (rc.right <= client.left)
            side = xtpPaneDockLeft;
        else if (rc.left >= client.right)
            side = xtpPaneDockRight;
        else if (rc.bottom <= client.top)
            side = xtpPaneDockTop;
        else if (rc.top >= client.bottom)
            side = xtpPaneDockBottom;
    }
    container->m_bAutoHide = true;
    container->m_autoHideSide = side;
    // The remembered size is the width for left and right and the height for top and bottom.
    container->m_nAutoHideSize = rc.IsRectEmpty() ? 0 : isHorizontal(side) ? rc.Width() : rc.Height();
    NotifyAction(xtpPaneActionCollapsed, pane != nullptr ? pane : container->GetSelected());
    afterChange();
}

void CXTPDockingPaneManager::ToggleAutoHide(CXTPDockingPaneBase* pPane) {
    auto* pane = dynamic_cast<CXTPDockingPane*>(pPane);
    auto* container =
        pane != nullptr ? pane->GetTabbedContainer() : dynamic_cast<CXTPDockingPaneTabbedContainer*>(pPane);
    if (container == nullptr)
        return;
    if (!container->m_bAutoHide) {
        HidePane(container);
        return;
    }
    // A slid-out pane from this container is forgotten before the container is pinned again.
    if (m_pSlid != nullptr && m_pSlid->m_pParentContainer == container)
        m_pSlid = nullptr;
    container->m_bAutoHide = false;
    NotifyAction(xtpPaneActionPinned, container->GetSelected());
    afterChange();
}

void CXTPDockingPaneManager::DestroyPane(int nID) {
    DestroyPane(FindPane(nID));
}

void CXTPDockingPaneManager::DestroyPane(CXTPDockingPane* pPane) {
    // Only panes of this manager's own layout are destroyed.
    if (pPane == nullptr || pPane->m_pLayout != m_layout.get())
        return;
    // Listeners hear of it while the pane is still whole; afterwards pPane is gone.
    NotifyAction(xtpPaneActionDestroyed, pPane);
    pPane->Detach();
    takePaneOut(pPane);
    m_layout->destroyNode(pPane);
    afterChange();
}
