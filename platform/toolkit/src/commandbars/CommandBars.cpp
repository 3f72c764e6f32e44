/*
 * Keeps a frame's toolbars and menu bar in m_arrBars, lays them out in rows along the frame's
 * edges, and routes the frame's messages and keystrokes to them. Add, SetMenu and Remove change
 * the list and ask RecalcFrameLayout for a delayed layout, which posts WM_NULL so that
 * UpdateCommandBars does the layout on the next idle pass. m_tracking is a stack of the bars in
 * tracking mode, deepest last; when it empties, keyboard cues go off and the status line gets back
 * the text saved before menu hints. TrackPopupMenu runs its own message loop, and when no message
 * is waiting the pal::responder may answer in place of a person. Two process-wide maps keyed by
 * pointer hold each site's docking sets and each set's saved status text, and the destructor
 * erases this object from both.
 */
#include "xtp/CommandBars.h"
#include "xtp/ControlComboBox.h"

#include "resting_message.h"
#include "xtp/ControlEdit.h"
#include "xtp/MouseManager.h"
#include "xtp/PaintManager.h"
#include "xtp/ShortcutManager.h"
#include "xtp/StatusBar.h"
#include "xtp/ToolTipContext.h"

#include "pal/responder.h"

#include <algorithm>
#include <map>
#include <optional>

IMPLEMENT_DYNCREATE(CXTPCommandBars, CCmdTarget)

namespace {

// Used as the menu bar's ID when SetMenu is given zero.
constexpr UINT kMenuBarId = 0xE81A;
// GetToolbarsPopup gives the item for the bar at list index i the ID kToolbarsListFirst + i, and
// ContextMenu subtracts it again to get the index back.
constexpr UINT kToolbarsListFirst = 0xE850;

// Only these keyboard messages reach the Alt and tracking handling in PreTranslateFrameMessage;
// every other message passes through untouched.
bool isKey(UINT message) {
    return message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP ||
           message == WM_SYSKEYUP || message == WM_CHAR || message == WM_SYSCHAR;
}

// The sets that dock along a site's edges beside the site's own, by site.
std::map<const CWnd*, std::vector<CXTPCommandBars*>>& dockingSets() {
    // The map is allocated and never deleted, so it is not destroyed at exit, and a destructor
    // that runs late can still reach it.
    static auto* sets = new std::map<const CWnd*, std::vector<CXTPCommandBars*>>;
    return *sets;
}

// Drops the site's entry once its vector is empty, so GetDockingSetsOf returns an empty list for
// it. A site with no entry, null included, is left alone.
void leaveDockingSets(CXTPCommandBars* bars, const CWnd* site) {
    const auto found = dockingSets().find(site);
    if (found == dockingSets().end())
        return;
    std::erase(found->second, bars);
    if (found->second.empty())
        dockingSets().erase(found);
}

} // namespace

// The options and tooltip context are reference counted; the destructor gives up these first
// references with InternalRelease.
CXTPCommandBars::CXTPCommandBars()
    : m_pOptions(new CXTPCommandBarsOptions), m_pToolTipContext(new CXTPToolTipContext) {}

namespace {

// What each frame's status line said before the bars' hints replaced it.
std::map<const CXTPCommandBars*, CString>& restingMessages() {
    // Allocated and never deleted for the same reason as the docking sets.
    static auto* messages = new std::map<const CXTPCommandBars*, CString>;
    return *messages;
}

} // namespace

namespace dvtk::commandbars {

// Records pane 0 only when no entry exists yet, so while hints keep replacing the status line, the
// saved text stays what the line said before the first hint. Nothing is saved without a live site
// window or when the status bar child is not a CXTPStatusBar.
void keepRestingMessage(CXTPCommandBars* bars) {
    CWnd* frame = bars != nullptr ? bars->GetSite() : nullptr;
    if (frame == nullptr || frame->m_hWnd == nullptr || restingMessages().count(bars) != 0)
        return;
    if (auto* status = dynamic_cast<CXTPStatusBar*>(frame->GetDlgItem(AFX_IDW_STATUS_BAR)))
        restingMessages()[bars] = status->GetPaneText(0);
}

// The entry is removed before the frame gets the message, so the next keepRestingMessage stores
// fresh text instead of keeping this one.
void restoreRestingMessage(CXTPCommandBars* bars) {
    auto rest = restingMessages().find(bars);
    if (rest == restingMessages().end())
        return;
    // The text is copied out because erasing the entry destroys the CString the map holds.
    const CString message = rest->second;
    restingMessages().erase(rest);
    if (CWnd* frame = bars->GetSite(); frame != nullptr && frame->m_hWnd != nullptr)
        frame->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(message)));
}

} // namespace dvtk::commandbars

// Erasing the saved status text first means the popTracking calls made while RemoveAll tears the
// bars down find nothing to restore.
CXTPCommandBars::~CXTPCommandBars() {
    restingMessages().erase(this);
    leaveDockingSets(this, m_pFrame);
    RemoveAll();
    m_pOptions->InternalRelease();
    m_pToolTipContext->InternalRelease();
}

// A null class gives the base class; a class not derived from CXTPCommandBars gives null. If
// CreateObject yields an object that is not a CXTPCommandBars, it is deleted and null returned.
CXTPCommandBars* CXTPCommandBars::CreateCommandBars(CRuntimeClass* pCommandBarsClass) {
    if (pCommandBarsClass == nullptr)
        return new CXTPCommandBars;
    if (!pCommandBarsClass->IsDerivedFrom(RUNTIME_CLASS(CXTPCommandBars)))
        return nullptr;
    CObject* made = pCommandBarsClass->CreateObject();
    auto* bars = dynamic_cast<CXTPCommandBars*>(made);
    if (bars == nullptr)
        delete made;
    return bars;
}

// Changing the site only leaves the old site's docking set; EnableDocking must be called again to
// join the new one. Setting the same site again keeps the membership.
void CXTPCommandBars::SetSite(CWnd* pFrame) {
    if (pFrame != m_pFrame)
        leaveDockingSets(this, m_pFrame);
    m_pFrame = pFrame;
}

// Joins the site's docking set at most once. Without a site only the flag is set, and a later
// SetSite does not add the set.
void CXTPCommandBars::EnableDocking() {
    m_bDocking = TRUE;
    if (m_pFrame == nullptr)
        return;
    std::vector<CXTPCommandBars*>& sets = dockingSets()[m_pFrame];
    if (std::find(sets.begin(), sets.end(), this) == sets.end())
        sets.push_back(this);
}

// Returns a copy, so the caller may iterate it while sets join or leave.
std::vector<CXTPCommandBars*> CXTPCommandBars::GetDockingSetsOf(const CWnd* pSite) {
    const auto found = dockingSets().find(pSite);
    return found != dockingSets().end() ? found->second : std::vector<CXTPCommandBars*>{};
}

// Null or the current context is ignored. The new context is stored without an added reference, so
// the reference the caller hands over is the one the destructor later releases.
void CXTPCommandBars::SetToolTipContext(CXTPToolTipContext* pContext) {
    if (pContext == nullptr || pContext == m_pToolTipContext)
        return;
    m_pToolTipContext->InternalRelease();
    m_pToolTipContext = pContext;
}

// --- bars ---

CXTPToolBar* CXTPCommandBars::Add(LPCWSTR lpszName, XTPBarPosition xtpPosition,
                                  CRuntimeClass* pToolbarClass) {
    // A null class means a plain CXTPToolBar; a class not derived from it gives null.
    CRuntimeClass* cls = pToolbarClass != nullptr ? pToolbarClass : RUNTIME_CLASS(CXTPToolBar);
    if (!cls->IsDerivedFrom(RUNTIME_CLASS(CXTPToolBar)))
        return nullptr;
    CObject* made = cls->CreateObject();
    auto* bar = dynamic_cast<CXTPToolBar*>(made);
    if (bar == nullptr) {
        delete made;
        return nullptr;
    }
    // When this fails, the other overload has already released the bar, so nothing is freed here.
    if (!Add(bar, lpszName, xtpPosition))
        return nullptr;
    return bar;
}

// Ownership of pToolBar passes in: on a failed window creation it is taken out of the list and
// released. Any other position keeps the bar's own m_barPosition.
BOOL CXTPCommandBars::Add(CXTPToolBar* pToolBar, LPCWSTR lpszName, XTPBarPosition xtpPosition) {
    if (pToolBar == nullptr)
        return FALSE;
    pToolBar->SetCommandBars(this);
    pToolBar->m_strTitle = lpszName != nullptr ? lpszName : L"";
    // A bar of no edge (xtpBarNone) stays out of the layout until it is placed.
    if (xtpPosition <= xtpBarFloating || xtpPosition == xtpBarNone)
        pToolBar->m_barPosition = xtpPosition;
    // A new bar takes a row of its own after the others on its edge.
    int row = 0;
    // The new row is one past the highest row already used on the same edge: with top bars on rows
    // 0 and 2, the new one goes to row 3. An empty edge gives row 0.
    for (CXTPToolBar* other : m_arrBars) {
        if (other->GetPosition() == pToolBar->GetPosition())
            row = std::max(row, other->GetDockRow() + 1);
    }
    // Rows are capped at 64, so bars added beyond that share row 64.
    pToolBar->m_nDockRow = std::min(row, 64);
    m_arrBars.push_back(pToolBar);
    // Windows are made only once the site has a window; before that the bar joins the list without
    // one, and LayoutDockedBars creates it through EnsureWindow.
    if (m_pFrame != nullptr && m_pFrame->m_hWnd != nullptr && !pToolBar->EnsureWindow()) {
        m_arrBars.pop_back();
        pToolBar->InternalRelease();
        return FALSE;
    }
    RecalcFrameLayout(TRUE);
    return TRUE;
}

// Replaces any existing menu bar, which Remove releases. Add puts the new bar after the other top
// rows, so it is moved to row 0 afterwards: with top bars on rows 0 and 1, the menu lands on row
// 2, the others move to 1 and 2, and the menu goes to 0.
CXTPMenuBar* CXTPCommandBars::SetMenu(LPCWSTR lpszName, UINT nID) {
    // The qualified call runs this class's search even if a derived class overrides GetMenuBar.
    if (CXTPMenuBar* old = CXTPCommandBars::GetMenuBar())
        Remove(old);
    auto* bar = new CXTPMenuBar;
    bar->m_nBarID = nID != 0 ? nID : kMenuBarId;
    bar->m_nDockRow = 0;
    // On failure Add has already released the new bar, and the old menu bar is gone as well.
    if (!Add(bar, lpszName, xtpBarTop))
        return nullptr;
    // The menu bar takes the first row: the others move down one.
    for (CXTPToolBar* other : m_arrBars) {
        if (other != bar && other->GetPosition() == xtpBarTop)
            other->m_nDockRow = std::min(other->m_nDockRow + 1, 64);
    }
    bar->m_nDockRow = 0;
    return bar;
}

// The first CXTPMenuBar in list order; any later one is not found here.
CXTPMenuBar* CXTPCommandBars::GetMenuBar() const {
    for (CXTPToolBar* bar : m_arrBars) {
        if (auto* menu = dynamic_cast<CXTPMenuBar*>(bar))
            return menu;
    }
    return nullptr;
}

// A tear-off bar starts floating; any other starts on the top edge. The ID is set after Add, so a
// bar whose window fails to be made never gets it.
CXTPToolBar* CXTPCommandBars::AddCustomBar(LPCWSTR lpszName, UINT nID, BOOL bTearOffBar) {
    CXTPToolBar* bar = Add(lpszName, bTearOffBar ? xtpBarFloating : xtpBarTop);
    if (bar != nullptr) {
        bar->m_nBarID = nID;
        bar->m_bBuiltIn = FALSE;
    }
    return bar;
}

// Out-of-range indexes, negative ones included, give null instead of reading past the vector.
CXTPToolBar* CXTPCommandBars::GetAt(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    return m_arrBars[static_cast<size_t>(nIndex)];
}

// Zero never matches, even if a bar's ID is zero.
CXTPToolBar* CXTPCommandBars::GetToolBar(UINT nID) const {
    if (nID == 0)
        return nullptr;
    for (CXTPToolBar* bar : m_arrBars) {
        if (bar->GetBarID() == nID)
            return bar;
    }
    return nullptr;
}

// A bar not in the list is ignored and not released. It leaves the tracking stack before its
// window is destroyed and its reference released, so m_tracking never keeps a pointer to a
// released bar.
void CXTPCommandBars::Remove(CXTPToolBar* pToolBar) {
    const auto it = std::find(m_arrBars.begin(), m_arrBars.end(), pToolBar);
    if (it == m_arrBars.end())
        return;
    m_arrBars.erase(it);
    popTracking(pToolBar);
    pToolBar->SetTrackingMode(FALSE);
    if (pToolBar->m_hWnd != nullptr)
        pToolBar->DestroyWindow();
    OnToolBarRemoved(pToolBar);
    pToolBar->m_pCommandBars = nullptr;
    pToolBar->InternalRelease();
    RecalcFrameLayout(TRUE);
}

// Each Remove erases the last bar, so the loop ends once the list is empty; popups are closed
// first so no bar is left tracking.
void CXTPCommandBars::RemoveAll() {
    ClosePopups();
    while (!m_arrBars.empty())
        Remove(m_arrBars.back());
}

// The bar takes the same edge and row, with an offset just past the left bar's far side: a left
// bar at offset 10 that is 120 wide puts the docked bar at offset 130. On a left or right edge
// height is used in place of width. The left bar must be docked on an edge, not floating.
void CXTPCommandBars::DockRightOf(CXTPToolBar* pBarToDock, CXTPToolBar* pBarOnLeft) {
    if (pBarToDock == nullptr || pBarOnLeft == nullptr || pBarToDock == pBarOnLeft ||
        pBarOnLeft->GetPosition() > xtpBarRight)
        return;
    const BOOL horizontal = pBarOnLeft->GetPosition() <= xtpBarBottom;
    CRect rc(0, 0, 0, 0);
    if (pBarOnLeft->m_hWnd != nullptr)
        pBarOnLeft->GetWindowRect(&rc);
    // Without a window, or with an empty one, the size is calculated from the bar's controls
    // instead.
    const CSize size = rc.IsRectEmpty() ? pBarOnLeft->CalcDynamicSize(-1, 0) : rc.Size();
    pBarToDock->SetDockPosition(pBarOnLeft->GetPosition(), pBarOnLeft->GetDockRow(),
                                pBarOnLeft->GetDockOffset() + (horizontal ? size.cx : size.cy));
}

// An invalid index does nothing.
void CXTPCommandBars::ToggleVisible(int nIndex) {
    if (CXTPToolBar* bar = GetAt(nIndex))
        bar->SetVisible(!bar->IsVisible());
}

// --- controls ---

CXTPControl* CXTPCommandBars::CreateControl(XTPControlType type, int nId, CXTPCommandBar* pBar, CMenu* pMenu,
                                            int nIndex, LPCWSTR lpszCaption) {
    // The frame gets first choice through WM_XTP_CREATECONTROL; it may return a control of its own
    // or change the type and button style used below. bToolBar is true only for a bar that is
    // neither a popup nor a menu bar.
    XTP_COMMANDBARS_CREATECONTROL cs;
    cs.nID = static_cast<UINT>(nId);
    cs.controlType = type;
    cs.pCommandBar = pBar;
    cs.pMenu = pMenu;
    cs.nIndex = nIndex;
    cs.strCaption = lpszCaption != nullptr ? lpszCaption : L"";
    cs.bToolBar = pBar != nullptr && !pBar->IsPopupBar() && pBar->GetType() != xtpBarTypeMenuBar;
    if (m_pFrame != nullptr && m_pFrame->m_hWnd != nullptr) {
        cs.hwndOwner = m_pFrame->m_hWnd;
        if (m_pFrame->SendMessage(WM_XTP_CREATECONTROL, 0, reinterpret_cast<LPARAM>(&cs)) != 0 &&
            cs.pControl != nullptr)
            return cs.pControl;
    }
    // Built from cs.controlType, which the frame's handler may have changed, with the requested
    // ID.
    CXTPControl* control = CXTPControl::CreateControl(cs.controlType);
    control->m_nId = nId;
    if (cs.buttonStyle != xtpButtonAutomatic)
        control->m_buttonStyle = cs.buttonStyle;
    return control;
}

// Two passes search every visible bar before any hidden one: pass 0 skips hidden bars and pass 1
// skips visible ones, so a match on a visible bar wins even if a hidden bar comes earlier in the
// list.
CXTPControl* CXTPCommandBars::FindControl(XTPControlType type, int nId, BOOL bVisible,
                                          BOOL bRecursive) const {
    for (int pass = 0; pass < 2; ++pass) {
        for (CXTPToolBar* bar : m_arrBars) {
            if ((pass == 0) != (bar->IsVisible() != FALSE))
                continue;
            if (CXTPControl* c = bar->GetControls()->FindControl(type, nId, bVisible, bRecursive))
                return c;
        }
    }
    return nullptr;
}

// A null array hides nothing, whatever nCount says.
void CXTPCommandBars::HideCommands(const UINT* pCommands, int nCount) {
    for (int i = 0; pCommands != nullptr && i < nCount; ++i)
        HideCommand(pCommands[i]);
}

// Each command is stored once, however often it is hidden.
void CXTPCommandBars::HideCommand(UINT nCommand) {
    if (std::find(m_hiddenCommands.begin(), m_hiddenCommands.end(), nCommand) == m_hiddenCommands.end())
        m_hiddenCommands.push_back(nCommand);
}

// Null is never hidden, and with full menus always shown no command counts as hidden.
BOOL CXTPCommandBars::IsControlHidden(CXTPControl* pControl) const {
    return pControl != nullptr && !m_pOptions->bAlwaysShowFullMenus &&
           std::find(m_hiddenCommands.begin(), m_hiddenCommands.end(),
                     static_cast<UINT>(pControl->GetID())) != m_hiddenCommands.end();
}

// --- layout ---

CRect CXTPCommandBars::LayoutDockedBars(CRect rcAvail) {
    // Top and bottom rows first (across the whole width), then left and right columns in what
    // is left between them.
    static const XTPBarPosition order[] = {xtpBarTop, xtpBarBottom, xtpBarLeft, xtpBarRight};
    // Returns what is left of rcAvail for the client once every docked row has taken its thickness
    // from its edge.
    for (XTPBarPosition side : order) {
        // The map orders rows by number, so row 0 sits nearest the edge; unused row numbers take
        // no space. In preview mode or with docking off, no docked bar is placed and rcAvail comes
        // back unchanged.
        std::map<int, std::vector<CXTPToolBar*>> rows;
        for (CXTPToolBar* bar : m_arrBars) {
            if (bar->GetPosition() == side && bar->m_bVisible && !m_bPreviewMode && m_bDocking &&
                bar->EnsureWindow())
                rows[bar->GetDockRow()].push_back(bar);
        }
        const BOOL horizontal = side == xtpBarTop || side == xtpBarBottom;
        for (auto& [row, bars] : rows) {
            // Bars along a row keep their dock offsets' order; equal offsets keep list order.
            std::stable_sort(bars.begin(), bars.end(), [](CXTPToolBar* a, CXTPToolBar* b) {
                return a->GetDockOffset() < b->GetDockOffset();
            });
            const int length = horizontal ? rcAvail.Width() : rcAvail.Height();
            int thickness = 0;
            std::vector<CSize> sizes;
            for (CXTPToolBar* bar : bars) {
                // Each bar is sized for the full edge length; the row is as thick as its thickest
                // bar.
                const CSize s = bar->CalcDynamicSize(length, 0);
                sizes.push_back(s);
                thickness = std::max<int>(thickness, horizontal ? s.cy : s.cx);
            }
            // What the bars after each one need at the least: their grippers and expand buttons (a
            // stretched bar takes what is left, as long as the row is, and asks for nothing).
            std::vector<int> after(bars.size() + 1, 0);
            // after[i] sums the least lengths of bars i onward. For three bars needing 20, a
            // stretched one, and 30: after is 50, 30, 30, 0.
            for (size_t i = bars.size(); i-- > 0;) {
                const int natural = horizontal ? sizes[i].cx : sizes[i].cy;
                const int least = (bars[i]->GetFlags() & xtpFlagStretched)
                                      ? 0
                                      : std::min(natural, bars[i]->GetMinimumLength());
                after[i] = after[i + 1] + least;
            }
            int along = 0;
            for (size_t i = 0; i < bars.size(); ++i) {
                CXTPToolBar* bar = bars[i];
                // A bar must end where the bars after it still fit, but never before where the
                // previous bar ended: with length 500 and 50 needed after, end is 450.
                const int end = std::max(along, length - after[i + 1]);
                int extent = std::min<int>(horizontal ? sizes[i].cx : sizes[i].cy, length);
                // No bar starts before the previous one ends, even if its offset asks for less.
                int start = std::max(along, bar->GetDockOffset());
                // A bar that would run past the end slides back as far as the bars before allow,
                // and what still has no room hides behind its expand button.
                if (start + extent > end)
                    start = std::max(along, end - extent);
                // The room is at least the bar's minimum length, so a squeezed bar may still run
                // past end; a stretched bar keeps its full extent.
                if (start + extent > end && !(bar->GetFlags() & xtpFlagStretched)) {
                    const int room = std::max(end - start, bar->GetMinimumLength());
                    const CSize fitted = bar->CalcDynamicSize(room, 0);
                    extent = std::min<int>(horizontal ? fitted.cx : fitted.cy, room);
                }
                CRect rc;
                if (side == xtpBarTop)
                    rc = CRect(rcAvail.left + start, rcAvail.top, rcAvail.left + start + extent,
                               rcAvail.top + thickness);
                else if (side == xtpBarBottom)
                    rc = CRect(rcAvail.left + start, rcAvail.bottom - thickness,
                               rcAvail.left + start + extent, rcAvail.bottom);
                else if (side == xtpBarLeft)
                    rc = CRect(rcAvail.left, rcAvail.top + start, rcAvail.left + thickness,
                               rcAvail.top + start + extent);
                else
                    rc = CRect(rcAvail.right - thickness, rcAvail.top + start, rcAvail.right,
                               rcAvail.top + start + extent);
                bar->SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                                  SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
                bar->OnRecalcLayout();
                bar->Invalidate(FALSE);
                // The next bar starts where this one ended, whatever its offset.
                along = start + extent;
            }
            // The row's full thickness is taken off its edge, so the next row, or the next edge,
            // starts inside it.
            if (side == xtpBarTop)
                rcAvail.top += thickness;
            else if (side == xtpBarBottom)
                rcAvail.bottom -= thickness;
            else if (side == xtpBarLeft)
                rcAvail.left += thickness;
            else
                rcAvail.right -= thickness;
            // Rows thicker than the space left would make the rectangle negative; it is clamped to
            // zero size.
            if (rcAvail.bottom < rcAvail.top)
                rcAvail.bottom = rcAvail.top;
            if (rcAvail.right < rcAvail.left)
                rcAvail.right = rcAvail.left;
        }
    }
    // Floating bars stand where they were put, sized to their controls.
    for (CXTPToolBar* bar : m_arrBars) {
        if (bar->GetPosition() != xtpBarFloating || !bar->m_bVisible || m_bPreviewMode ||
            !bar->EnsureWindow())
            continue;
        // Floating bars are sized with no length limit.
        const CSize s = bar->CalcDynamicSize(-1, 0);
        bar->SetWindowPos(nullptr, bar->m_ptFloating.x, bar->m_ptFloating.y, s.cx, s.cy,
                          SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        bar->OnRecalcLayout();
        bar->Invalidate(FALSE);
    }
    // Bars hidden, in preview mode, or placed past xtpBarFloating lose their windows' visibility;
    // docked bars that were placed were shown by SWP_SHOWWINDOW above.
    for (CXTPToolBar* bar : m_arrBars) {
        if ((!bar->m_bVisible || m_bPreviewMode || bar->GetPosition() > xtpBarFloating) &&
            bar->m_hWnd != nullptr && bar->IsWindowVisible())
            bar->ShowWindow(SW_HIDE);
    }
    return rcAvail;
}

// bDelay only raises m_bDelayedLayout and posts WM_NULL once; the flag is cleared only by a direct
// call, as UpdateCommandBars makes. Without a CFrameWnd site that has a window, nothing happens
// and no layout is pending.
void CXTPCommandBars::RecalcFrameLayout(BOOL bDelay) {
    // Every control added, captioned or shown asks for a layout: once one is pending, the
    // frame need not be looked for again.
    if (bDelay && m_bDelayedLayout)
        return;
    auto* frame = dynamic_cast<CFrameWnd*>(m_pFrame);
    if (frame == nullptr || frame->m_hWnd == nullptr)
        return;
    if (bDelay) {
        if (!m_bDelayedLayout) {
            m_bDelayedLayout = TRUE;
            // A message makes sure an idle cycle follows, where the layout is done.
            frame->PostMessage(WM_NULL);
        }
        return;
    }
    m_bDelayedLayout = FALSE;
    frame->RecalcLayout();
}

// Both lists are copied before the loops, so an update handler that adds or removes bars or closes
// popups does not disturb the iteration.
void CXTPCommandBars::UpdateCommandBars() {
    if (m_bDelayedLayout)
        RecalcFrameLayout(FALSE);
    const std::vector<CXTPToolBar*> bars = m_arrBars;
    for (CXTPToolBar* bar : bars) {
        if (bar->m_bVisible && bar->m_hWnd != nullptr)
            bar->OnIdleUpdateCmdUI();
    }
    // Only popups are updated here; toolbars in the stack were already updated by the first loop.
    const std::vector<CXTPCommandBar*> tracking = m_tracking;
    for (CXTPCommandBar* bar : tracking) {
        if (bar->IsPopupBar())
            bar->OnIdleUpdateCmdUI();
    }
}

// Compares as booleans, so two different nonzero values count as the same mode. The layout runs at
// once instead of waiting for idle.
void CXTPCommandBars::OnSetPreviewMode(BOOL bPreview) {
    if ((bPreview != FALSE) == (m_bPreviewMode != FALSE))
        return;
    ClosePopups();
    m_bPreviewMode = bPreview;
    RecalcFrameLayout(FALSE);
}

// --- messages and keys ---

BOOL CXTPCommandBars::OnFrameWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Returns TRUE when the message is handled and *pResult set; FALSE lets the frame go on with
    // it.
    switch (message) {
    case WM_IDLEUPDATECMDUI:
        UpdateCommandBars();
        return FALSE; // the frame's own bars update as well
    case WM_SYSCOMMAND:
        // The window menu key (F10 or Alt alone) selects the menu bar.
        if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == 0) {
            if (CXTPMenuBar* menu = GetMenuBar(); menu != nullptr && menu->IsVisible()) {
                menu->SetTrackingMode(TRUE, TRUE, TRUE);
                *pResult = 0;
                return TRUE;
            }
        }
        return FALSE;
    case WM_ACTIVATE:
        // Losing activation closes every popup.
        if (LOWORD(wParam) == WA_INACTIVE)
            ClosePopups();
        return FALSE;
    case WM_ERASEBKGND: {
        // What the rows of bars leave uncovered is the bars' ground, not the frame's class brush.
        CRect rc;
        // ExtTextOutW with ETO_OPAQUE and no text fills the whole client rectangle with the
        // background colour; a result of 1 tells Windows the background is erased.
        m_pFrame->GetClientRect(&rc);
        ::SetBkColor(reinterpret_cast<HDC>(wParam), CXTPPaintManager::Current()->GetColors().clrBarFace);
        ::ExtTextOutW(reinterpret_cast<HDC>(wParam), 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
        *pResult = 1;
        return TRUE;
    }
    case WM_ENABLE:
    case WM_CANCELMODE:
        // Disabling the frame or cancelling modes also closes popups, and the frame still handles
        // the message.
        ClosePopups();
        return FALSE;
    case WM_DRAWITEM:
    case WM_DELETEITEM:
    case WM_COMMAND:
        // A combo box's own list window is owned by the site.
        return CXTPControlComboBoxList::RouteSiteMessage(message, wParam, lParam, pResult);
    default:
        return FALSE;
    }
}

// The back of the stack is the most recently opened, deepest bar.
CXTPCommandBar* CXTPCommandBars::GetTrackingBar() const {
    return m_tracking.empty() ? nullptr : m_tracking.back();
}

// Each bar is held once, in the order it began tracking.
void CXTPCommandBars::pushTracking(CXTPCommandBar* pBar) {
    if (std::find(m_tracking.begin(), m_tracking.end(), pBar) == m_tracking.end())
        m_tracking.push_back(pBar);
}

// Every occurrence goes, and only when the stack becomes empty are the cues turned off and the
// status text restored.
void CXTPCommandBars::popTracking(CXTPCommandBar* pBar) {
    m_tracking.erase(std::remove(m_tracking.begin(), m_tracking.end(), pBar), m_tracking.end());
    if (!m_tracking.empty())
        return;
    m_bKeyboardCues = FALSE;
    // The menus are closed: the status line says again what it said before their hints.
    dvtk::commandbars::restoreRestingMessage(this);
}

// Each pass re-reads the back, since closing a popup may pop others; popTracking removes the bar
// even if Close left it in place, so the loop always ends.
void CXTPCommandBars::ClosePopups() {
    // From the deepest: closing a popup takes the ones opened from it along.
    while (!m_tracking.empty()) {
        CXTPCommandBar* bar = m_tracking.back();
        if (auto* popup = dynamic_cast<CXTPPopupBar*>(bar))
            popup->Close();
        else
            bar->SetTrackingMode(FALSE);
        popTracking(bar);
    }
    m_bKeyboardCues = FALSE;
    m_pToolTipContext->CancelToolTips();
}

// Every bar with a window repaints, so its mnemonic underlines follow the new setting.
void CXTPCommandBars::ShowKeyboardCues(BOOL bShow) {
    m_bKeyboardCues = bShow;
    for (CXTPToolBar* bar : m_arrBars) {
        if (bar->m_hWnd != nullptr)
            bar->Invalidate(FALSE);
    }
}

// Returns TRUE when the message is used up. m_bAltPressed survives only until some other key goes
// down, so releasing Alt after Alt+X does not select the menu bar.
BOOL CXTPCommandBars::handleAltKey(MSG* pMsg) {
    // Alt pressed and released alone selects the menu bar; Alt with a letter opens the menu of
    // that letter.
    if ((pMsg->message == WM_SYSKEYDOWN || pMsg->message == WM_KEYDOWN) && pMsg->wParam == VK_MENU) {
        m_bAltPressed = TRUE;
        return FALSE;
    }
    // Pressing Alt alone while menus are open closes them all instead of selecting the menu bar
    // again.
    if ((pMsg->message == WM_SYSKEYUP || pMsg->message == WM_KEYUP) && pMsg->wParam == VK_MENU) {
        const BOOL alone = m_bAltPressed;
        m_bAltPressed = FALSE;
        CXTPMenuBar* menu = GetMenuBar();
        if (!alone || menu == nullptr || !menu->IsVisible())
            return FALSE;
        if (!m_tracking.empty()) {
            ClosePopups();
            return TRUE;
        }
        m_bKeyboardCues = TRUE;
        menu->SetTrackingMode(TRUE, TRUE, TRUE);
        return TRUE;
    }
    if (pMsg->message == WM_SYSKEYDOWN || pMsg->message == WM_KEYDOWN)
        m_bAltPressed = FALSE;
    // Only with nothing tracking: a letter with no accelerator on the menu bar returns FALSE so
    // the frame still gets it.
    if (pMsg->message == WM_SYSCHAR && m_tracking.empty()) {
        CXTPMenuBar* menu = GetMenuBar();
        if (menu == nullptr || !menu->IsVisible())
            return FALSE;
        const int index = menu->FindAccel(static_cast<WCHAR>(pMsg->wParam));
        if (index < 0)
            return FALSE;
        m_bKeyboardCues = TRUE;
        // Selects the item and clicks it, which opens its menu.
        menu->SetTrackingMode(TRUE, FALSE, TRUE);
        menu->SetSelected(index, TRUE);
        if (CXTPControl* c = menu->GetControl(index))
            c->OnClick(TRUE);
        return TRUE;
    }
    return FALSE;
}

// Checks run in order: a dropped combo list, then clicks, then keys; once a bar is tracking, every
// key message is used up here unless a control's edit has the focus.
BOOL CXTPCommandBars::PreTranslateFrameMessage(MSG* pMsg) {
    if (pMsg == nullptr)
        return FALSE;
    if (CXTPControlComboBox::PreTranslateDroppedList(pMsg))
        return TRUE;
    // A click outside every tracking bar ends the tracking (the menu bar's own click toggles).
    if ((pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_RBUTTONDOWN ||
         pMsg->message == WM_MBUTTONDOWN || pMsg->message == WM_NCLBUTTONDOWN) &&
        !m_tracking.empty()) {
        // A click on any tracking bar's own window keeps the menus open; the click itself is still
        // dispatched, since FALSE is returned either way.
        const bool onTracking =
            std::any_of(m_tracking.begin(), m_tracking.end(),
                        [pMsg](CXTPCommandBar* bar) { return bar->m_hWnd == pMsg->hwnd; });
        if (!onTracking)
            ClosePopups();
        return FALSE;
    }
    if (!isKey(pMsg->message))
        return FALSE;
    if (handleAltKey(pMsg))
        return TRUE;
    CXTPCommandBar* bar = GetTrackingBar();
    // Outside tracking, the shortcuts a person assigned run their commands in the site.
    if (bar == nullptr)
        return m_pShortcutManager && m_pFrame != nullptr &&
               m_pShortcutManager->TranslateAccelerator(m_pFrame->m_hWnd, pMsg);
    // The keys belong to the tracking bar; an edit of a control with the focus keeps its own.
    if (CWnd* focus = CWnd::GetFocus();
        focus != nullptr && dynamic_cast<CXTPControlEditCtrl*>(focus) != nullptr)
        return FALSE;
    switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        const UINT key = static_cast<UINT>(pMsg->wParam);
        // Modifier keys alone are used up so they do not reach the tracking bar.
        if (key == VK_MENU || key == VK_SHIFT || key == VK_CONTROL)
            return TRUE;
        // TranslateMessage makes the WM_CHAR that comes back through this function to the
        // character case below.
        if (!bar->OnHookKeyDown(key, pMsg->lParam)) {
            // A letter: its character arrives next and picks the control with that letter.
            ::TranslateMessage(pMsg);
        }
        return TRUE;
    }
    case WM_CHAR:
    case WM_SYSCHAR: {
        // A character with no accelerator is still used up.
        const int index = bar->FindAccel(static_cast<WCHAR>(pMsg->wParam));
        if (index >= 0) {
            bar->SetSelected(index, TRUE);
            if (CXTPControl* c = bar->GetControl(index))
                c->OnClick(TRUE);
        }
        return TRUE;
    }
    default:
        // Key releases are used up as well while a bar is tracking.
        return TRUE;
    }
}

// --- popups ---

int CXTPCommandBars::TrackPopupMenu(CMenu* pMenu, UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT rcExclude,
                                    CWnd* pWndOwner) {
    // Builds a temporary popup from the menu and releases this function's reference once tracking
    // ends; the other overload keeps its own reference while tracking.
    if (pMenu == nullptr || pMenu->GetSafeHmenu() == nullptr)
        return 0;
    CXTPPopupBar* popup = CXTPPopupBar::CreatePopupBar(this);
    popup->GetControls()->LoadMenu(pMenu);
    const int result = TrackPopupMenu(popup, nFlags, x, y, pWnd, rcExclude, pWndOwner);
    popup->InternalRelease();
    return result;
}

int CXTPCommandBars::TrackPopupMenu(CXTPPopupBar* pPopup, UINT nFlags, int x, int y, CWnd* pWnd,
                                    LPCRECT rcExclude, CWnd* pWndOwner) {
    if (pPopup == nullptr)
        return 0;
    // Any open popup is closed first; the added reference keeps pPopup alive until the final
    // InternalRelease.
    ClosePopups();
    pPopup->InternalAddRef();
    if (pPopup->GetCommandBars() == nullptr)
        pPopup->SetCommandBars(this);
    if (pWndOwner != nullptr)
        pPopup->SetOwner(pWndOwner);
    // The outer modal state is saved and restored, so nested calls leave it as they found it.
    // Whatever m_nTrackedCommand holds when the loop ends is the choice.
    const BOOL wasModal = m_bTrackingModal;
    m_bTrackingModal = TRUE;
    m_nTrackedCommand = 0;
    // A popup that fails to open restores the state, drops the reference and returns 0.
    if (!pPopup->Popup(x, y, rcExclude)) {
        m_bTrackingModal = wasModal;
        pPopup->InternalRelease();
        return 0;
    }
    // The popup's own loop: messages are handled until the popup closes (a choice, Esc, a click
    // elsewhere) or the program quits. With nothing to do, a person at the display answers, or
    // else the responder, by command id or by caption.
    pal::responder::Prompt prompt;
    prompt.kind = "PopupMenu";
    prompt.text = L"command bars popup";
    bool journaled = false;
    bool fromResponder = false;
    UINT answeredId = 0;
    MSG msg{};
    while (pPopup->IsOpen()) {
        if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // WM_QUIT is posted again so the outer message loop also sees it and ends.
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            // Messages pass through PreTranslateFrameMessage first, so keys drive the open popup.
            if (!PreTranslateFrameMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
            continue;
        }
        // With a person at the display, the loop waits for the next message instead of spinning.
        if (pal::responder::personAnswers()) {
            ::WaitMessage();
            continue;
        }
        // No answer records the prompt as unanswered with "0" and closes the popup with no choice;
        // an answer of number 0 dismisses it and is journaled as a responder answer of 0.
        const std::optional<pal::responder::Answer> answer = pal::responder::take();
        if (!answer) {
            pal::responder::unanswered(prompt, "0");
            journaled = true;
            break;
        }
        fromResponder = true;
        if (answer->number && *answer->number == 0)
            break;
        CXTPControl* found = nullptr;
        if (answer->number) {
            found = pPopup->GetControls()->FindControl(xtpControlError, *answer->number, TRUE, TRUE);
        } else {
            // Captions compare with mnemonics stripped from both, so "&Open" matches "Open"; the
            // loop does not stop, so the last matching item wins.
            for (CXTPControl* c : *pPopup->GetControls()) {
                if (CXTPDrawHelpers::StripMnemonics(c->GetCaption().GetString()) ==
                    CXTPDrawHelpers::StripMnemonics(answer->text.c_str()))
                    found = c;
            }
        }
        // A missing or disabled item is refused with its reason and closes the popup with no
        // choice.
        if (found == nullptr || !found->GetEnabled()) {
            pal::responder::refused(prompt, *answer,
                                    found == nullptr ? "the popup has no such item" : "the item is disabled");
            journaled = true;
            break;
        }
        // The answer acts as a click on the item would: a command is tracked as the choice, an
        // entry that acts itself (the ribbon's menus) acts. A submenu is only named.
        answeredId = static_cast<UINT>(found->GetID());
        // Only a CXTPControlPopup answer is stored in m_nTrackedCommand; any other runs OnExecute
        // here, so the journal records answeredId while the return value comes from
        // m_nTrackedCommand.
        if (dynamic_cast<CXTPControlPopup*>(found) != nullptr)
            m_nTrackedCommand = answeredId;
        else
            found->OnExecute();
        break;
    }
    // Refused and unanswered prompts were journaled already; otherwise the responder's item ID, or
    // the command chosen by input, is recorded.
    if (!journaled)
        pal::responder::answered(prompt, std::to_string(fromResponder ? answeredId : m_nTrackedCommand),
                                 fromResponder ? "responder" : "input");
    pPopup->Close();
    m_bTrackingModal = wasModal;
    const UINT chosen = m_nTrackedCommand;
    m_nTrackedCommand = 0;
    pPopup->InternalRelease();
    // With TPM_RETURNCMD the ID is returned and no command is sent; otherwise a nonzero choice
    // goes as WM_COMMAND to pWnd, or the site, and the result is 1 or 0.
    if (nFlags & TPM_RETURNCMD)
        return static_cast<int>(chosen);
    CWnd* target = pWnd != nullptr ? pWnd : m_pFrame;
    if (chosen != 0 && target != nullptr && target->m_hWnd != nullptr)
        target->SendMessage(WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return chosen != 0;
}

// The caller owns the returned popup's reference. Item IDs follow list indexes, so skipped bars
// leave gaps. The check marks show visibility as it was when the list was built.
CXTPPopupBar* CXTPCommandBars::GetToolbarsPopup() {
    CXTPPopupBar* popup = CXTPPopupBar::CreatePopupBar(this);
    for (int i = 0; i < GetCount(); ++i) {
        CXTPToolBar* bar = GetAt(i);
        // The menu bar, untitled bars and bars without a context menu are left out.
        if (!bar->IsContextMenuPresent() || bar->GetTitle().IsEmpty() ||
            dynamic_cast<CXTPMenuBar*>(bar) != nullptr)
            continue;
        CXTPControl* c =
            popup->GetControls()->Add(new CXTPControlButton, static_cast<int>(kToolbarsListFirst) + i);
        c->SetCaption(bar->GetTitle());
        c->SetChecked(bar->IsVisible());
        c->SetFlags(xtpFlagManualUpdate);
    }
    return popup;
}

// Does nothing in customize mode. The chosen ID maps back to a list index: kToolbarsListFirst + 2
// toggles the bar at index 2; no choice or an index out of range toggles nothing.
void CXTPCommandBars::ContextMenu(CXTPToolBar*, CPoint point) {
    if (m_bCustomizeMode)
        return;
    CXTPPopupBar* popup = GetToolbarsPopup();
    if (popup->GetControlCount() > 0) {
        const int chosen = TrackPopupMenu(popup, TPM_RETURNCMD, point.x, point.y);
        const int index = chosen - static_cast<int>(kToolbarsListFirst);
        if (chosen != 0 && index >= 0 && index < GetCount())
            ToggleVisible(index);
    }
    popup->InternalRelease();
}
