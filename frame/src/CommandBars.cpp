/*
 * Gives the frame's command bars the program's behaviour. Each collection gets the program's
 * tooltip context. A right click on a fixable bar's gripper offers a fix/free menu; elsewhere it
 * offers a tool-bar list built from a menu that the application supplies through
 * SetToolBarListMenuSource. The ribbon variant makes its main menu bar and ribbon on first request
 * and shows one of them by mode. The listed bars (m_toolBarList) are filled when the list popup is
 * built, restored while the chosen command is sent, and cleared whenever a popup of the collection
 * stops tracking. CDVControlButton runs its command and then reshapes the root tool bar, either by
 * updating a split button or by expanding a popup in place.
 */
#include "frame/CommandBars.h"

#include "frame/MainFrame.h"
#include "frame/TabToolBar.h"
#include "ribbon/ExtendedToolTip.h"
#include "ribbon/RibbonBar.h"

#include "frame/ControlTable.h"

#include "DVPDMProxy/WorkMix.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/KernelHelpers.h"
#include "DravikKernel/KernelServices.h"
#include "DravikUI/CommandBarHelpers.h"
#include "DravikUI/Windows.h"
#include "win/user/menu.h"

#include <algorithm>

namespace {

// The id handed to the tool-bar list menu source; the list is the first submenu of the menu it
// returns.
constexpr UINT kToolBarListMenu = 1100;
// String id of the caption under which the theme items are appended.
constexpr UINT kThemesCaption = 42295;
// Added to the main menu bar's flags when the bar is made, with none removed.
constexpr DWORD kMainMenuBarFlags = 9216;

// A function-local static, so there is a single source for every collection, made on first use.
// Until a source is set it is empty, and LoadToolBarListMenu then answers null.
ToolBarListMenuSource& toolBarListMenuSource() {
    static ToolBarListMenuSource source;
    return source;
}

// The main menu bar, fixable like the tool bars.
class CDVMenuBar : public Dravik::UI::GenericFixableToolBar<CXTPMenuBar> {
public:
    // Changes of the MDI children concern the active child's system buttons: the hook hears them
    // with that child's window.
    int OnHookMessage(HWND hWnd, UINT nMessage, WPARAM& wParam, LPARAM& lParam, LRESULT& lResult) override {
        switch (nMessage) {
        case WM_SIZE:
        case WM_WINDOWPOSCHANGED:
        case WM_MDIDESTROY:
        case WM_MDIACTIVATE:
        case WM_MDIRESTORE:
        case WM_MDIMAXIMIZE:
        case WM_MDITILE:
        case WM_MDICASCADE:
            // Only an MDI frame with a client window has an active child to ask for. In every
            // other case the message goes to the base hook with its own window.
            if (auto* frame = dynamic_cast<CMDIFrameWnd*>(GetSite()); frame && frame->m_hWndMDIClient) {
                const auto child = reinterpret_cast<HWND>(
                    DravikSafeSendMessage(frame->m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0));
                // WM_MDIGETACTIVE gives null when no child is open; IsWindow turns that case away,
                // as it does a child already destroyed.
                if (::IsWindow(child)) {
                    RefreshSysButtons();
                    return CXTPMenuBar::OnHookMessage(child, nMessage, wParam, lParam, lResult);
                }
            }
            break;
        default:
            break;
        }
        return CXTPMenuBar::OnHookMessage(hWnd, nMessage, wParam, lParam, lResult);
    }
    // The bar brings its controls up to date in one go, drawn once at the end.
    void OnIdleUpdateCmdUI() override {
        // The lock and unlock must stay paired around the base update, or the bar stays undrawn.
        Dravik::UI::LockRedraw(this);
        CXTPMenuBar::OnIdleUpdateCmdUI();
        Dravik::UI::UnlockRedraw(this);
    }
    // The clone is a CDVMenuBar, so it keeps the hook and idle handling above. It joins this bar's
    // command bars before copying.
    CXTPCommandBar* Clone(BOOL bRecursive) override {
        auto* bar = new CDVMenuBar;
        bar->SetCommandBars(GetCommandBars());
        bar->Copy(this, bRecursive);
        return bar;
    }
};

// The one button of a bar's gripper menu: fixes the bar, or frees it.
class ToggleToolBarFixtureButton : public CXTPControlButton {
public:
    // The bar is only pointed to; the menu is tracked and released while the bar is still there.
    explicit ToggleToolBarFixtureButton(CXTPToolBar* bar) : m_bar(bar) {}
    void OnExecute() override {
        // The check was set from the bar's fixed state when the menu was made. Clicking a checked
        // item frees the bar, and clicking an unchecked one fixes it.
        Dravik::UI::Fix(m_bar, !GetChecked());
        CXTPControlButton::OnExecute();
    }

private:
    CXTPToolBar* m_bar;
};

// Walks the bar and, recursively, every popup's bar. Ids 700..749 and 781..826 keep the submenu
// open on click, and ids 700..749 and 3401..3449 show only their caption. For example, 720 gets
// both, 800 only the first and 3420 only the second.
void setPopupBehaviour(CXTPCommandBar* bar) {
    for (int i = 0; i < bar->GetControls()->GetCount(); ++i) {
        CXTPControl* control = bar->GetControls()->GetAt(i);
        const int id = control->GetID();
        if ((id >= 700 && id <= 749) || (id >= 781 && id <= 826))
            control->SetCloseSubMenuOnClick(FALSE);
        if ((id >= 700 && id <= 749) || (id >= 3401 && id <= 3449))
            control->SetStyle(xtpButtonCaption);
        if (auto* popup = dynamic_cast<CXTPControlPopup*>(control); popup && popup->GetCommandBar())
            setPopupBehaviour(popup->GetCommandBar());
    }
}

// Every control's id in control order. expandPopup compares these whole lists, so order and count
// must match exactly.
std::vector<int> controlIds(CXTPCommandBar* bar) {
    std::vector<int> ids;
    for (int i = 0; i < bar->GetControls()->GetCount(); ++i)
        ids.push_back(bar->GetControls()->GetAt(i)->GetID());
    return ids;
}

// The tool bar at the root of a control's bar: the bar itself or the bar whose popup holds it.
CXTPToolBar* rootToolBar(CXTPCommandBar* bar) {
    // Null for a null bar, and null when the root parent is not a tool bar.
    return bar != nullptr ? dynamic_cast<CXTPToolBar*>(bar->GetRootParent()) : nullptr;
}

// The split button remembers the last command chosen from it.
void adoptChosenCommand(CXTPToolBar* root, int id) {
    // Only the first visible split button whose popup holds the id is changed. Hidden split
    // buttons and those without a bar are passed over.
    for (int i = 0; i < root->GetControls()->GetCount(); ++i) {
        auto* split = dynamic_cast<CXTPControlPopup*>(root->GetControls()->GetAt(i));
        if (split == nullptr || split->GetType() != xtpControlSplitButtonPopup || !split->IsVisible() ||
            split->GetCommandBar() == nullptr)
            continue;
        CXTPControl* chosen = split->GetCommandBar()->GetControls()->FindControl(id);
        if (chosen == nullptr)
            continue;
        const std::wstring caption = GetStrWithoutCommandLetters(chosen->GetCaption().GetString());
        // The split button takes the chosen id, so its main part runs that command from then on.
        split->SetID(id);
        split->SetCaption(caption.c_str());
        split->SetTooltip(caption.c_str());
        split->DelayLayoutParent();
        return;
    }
}

// The popup's commands take the popup's place on the tool bar.
void expandPopup(CXTPToolBar* root, const std::vector<int>& popupIds,
                 const std::vector<std::wstring>& captions) {
    // Finds the first visible popup whose bar's ids equal popupIds in order, and puts the bar's
    // commands at its index.
    CXTPControls* controls = root->GetControls();
    for (int i = 0; i < controls->GetCount(); ++i) {
        auto* popup = dynamic_cast<CXTPControlPopup*>(controls->GetAt(i));
        if (popup == nullptr || !popup->IsVisible() || popup->GetCommandBar() == nullptr ||
            controlIds(popup->GetCommandBar()) != popupIds)
            continue;
        const int at = popup->GetIndex();
        controls->Remove(popup);
        // addExpandButton puts the expand button last, so only the first size - 1 ids become
        // buttons; the empty check keeps size - 1 from wrapping. For example, ids {a, b, c,
        // expand} at index 5 give a at 5, b at 6 and c at 7.
        const std::size_t count = popupIds.empty() ? 0 : popupIds.size() - 1; // the expand button stays out
        for (std::size_t k = 0; k < count; ++k) {
            CXTPControl* button =
                controls->Add(new CDVControlButton, popupIds[k], L"", at + static_cast<int>(k));
            // captions was gathered alongside popupIds in OnExecute, so index k names the same
            // control.
            button->SetTooltip(GetStrWithoutCommandLetters(captions[k]).c_str());
            // The first new button opens a group, and the next visible control after the last one
            // opens another, so the expanded commands stand apart.
            button->SetBeginGroup(k == 0);
            AdoptIntoCurrentTab(root, button);
        }
        for (int next = at + static_cast<int>(count); next < controls->GetCount(); ++next)
            if (controls->GetAt(next)->IsVisible()) {
                controls->GetAt(next)->SetBeginGroup(TRUE);
                break;
            }
        root->DelayLayout();
        return;
    }
}

} // namespace

// These pair with the DECLARE_DYNCREATE of each class, so MFC can create them by runtime class, as
// Clone and layout loading need.
IMPLEMENT_DYNCREATE(CDVCommandBars, CXTPCommandBars)
IMPLEMENT_DYNCREATE(CDVAutoMenuCommandBars, CDVCommandBars)
IMPLEMENT_DYNCREATE(CDVRibbonCommandBars, CDVCommandBars)
IMPLEMENT_DYNCREATE(CDVToolBar, Dravik::UI::FixableToolBar)
IMPLEMENT_DYNCREATE(CDVFramelessToolBars, Dravik::UI::FramelessToolBars)
IMPLEMENT_DYNCREATE(CDVControlButton, CXTPControlButton)

CDVCommandBars::CDVCommandBars() {
    // Every collection builds its own tip context bound to itself.
    SetToolTipContext(new CDVToolTipContext(this));
}

CDVFramelessToolBars::CDVFramelessToolBars() {
    SetToolTipContext(new CDVToolTipContext(this));
}

// The auto-menu bars' tips go through the same context as every other bar's; the context itself
// keeps their buttons to plain tips.
CDVAutoMenuCommandBars::CDVAutoMenuCommandBars() = default;

// Floating bars never count. A bar docked at the top or bottom has its gripper as a strip at the
// window's left, as wide as the gripper rectangle; a bar on a side has it as a strip at the top,
// as tall as the gripper. For example, with the window's left at 100 and a gripper 8 wide, x from
// 100 through 107 hits.
bool CDVCommandBars::IsOnGripper(CXTPToolBar* bar, CPoint point) {
    if (bar == nullptr || !::IsWindow(bar->GetSafeHwnd()) || bar->GetPosition() == xtpBarFloating)
        return false;
    CRect window;
    ::GetWindowRect(bar->GetSafeHwnd(), &window);
    const CRect gripper = bar->GetGripperRect();
    if (bar->GetPosition() == xtpBarTop || bar->GetPosition() == xtpBarBottom)
        return point.y >= window.top && point.y < window.bottom && point.x >= window.left &&
               point.x < window.left + gripper.Width();
    return point.x >= window.left && point.x < window.right && point.y >= window.top &&
           point.y < window.top + gripper.Height();
}

// The menu has one toggle, command id 0.
CXTPPopupBar* CDVCommandBars::CreateFixMenu(CXTPToolBar* bar) {
    CXTPPopupBar* popup = CXTPPopupBar::CreatePopupBar(this);
    CXTPControl* toggle = popup->GetControls()->Add(new ToggleToolBarFixtureButton(bar), 0);
    toggle->SetCaption(Dravik::I18n::Translate("panels.context_menu.fix").c_str());
    toggle->SetChecked(Dravik::UI::IsFixed(bar));
    // Manual update keeps the command UI update from overriding the check set here.
    toggle->SetFlags(toggle->GetFlags() | xtpFlagManualUpdate);
    return popup;
}

void CDVCommandBars::ContextMenu(CXTPToolBar* pToolBar, CPoint point) {
    // Nothing is shown in customise mode or while the context menu is switched off, as
    // SetRibbonMode does in ribbon mode.
    if (!m_toolBarContextMenu || IsCustomizeMode())
        return;
    if (Dravik::UI::IsFixable(pToolBar) && IsOnGripper(pToolBar, point)) {
        ClosePopups();
        CXTPPopupBar* popup = CreateFixMenu(pToolBar);
        TrackPopupMenu(popup, 0, point.x, point.y);
        // InternalRelease drops the reference taken at creation, once tracking is over.
        popup->InternalRelease();
        return;
    }
    // The list's items are the frame's commands: the chosen one runs while the list it names
    // is still known, though tracking has ended.
    CXTPPopupBar* popup = GetToolbarsPopup();
    // Closing the popup makes OnTrackingModeChanged clear m_toolBarList. A copy is therefore taken
    // before tracking and put back only while the chosen command is sent.
    const std::vector<ToolBarListEntry> listed = m_toolBarList;
    const int chosen =
        popup->GetControlCount() > 0 ? TrackPopupMenu(popup, TPM_RETURNCMD, point.x, point.y) : 0;
    popup->InternalRelease();
    CWnd* site = GetSite();
    // The site may have gone while the menu was open.
    if (chosen == 0 || site == nullptr || !::IsWindow(site->GetSafeHwnd()))
        return;
    m_toolBarList = listed;
    site->SendMessage(WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    m_toolBarList.clear();
}

// Null when no source is set or the source gives none, and GetToolbarsPopup then falls back to the
// tool kit's list.
HMENU CDVCommandBars::LoadToolBarListMenu() {
    const ToolBarListMenuSource& source = toolBarListMenuSource();
    return source ? source(kToolBarListMenu) : nullptr;
}

void SetToolBarListMenuSource(ToolBarListMenuSource source) {
    toolBarListMenuSource() = std::move(source);
}

CXTPPopupBar* CDVCommandBars::GetToolbarsPopup() {
    // Starts empty, so a fallback popup leaves no entries from an earlier list.
    m_toolBarList.clear();
    HMENU menu = LoadToolBarListMenu();
    HMENU submenu = menu != nullptr ? GetSubMenu(menu, 0) : nullptr;
    if (submenu == nullptr) {
        if (menu != nullptr)
            DestroyMenu(menu);
        return CXTPCommandBars::GetToolbarsPopup();
    }
    // Without the PDM work mix the pane toggles are removed from the menu. With it, each toggle is
    // named after its pane.
    if (!DVPDMWorkMix::Instance().IsEnabled())
        PruneMenu(submenu, PdmPaneToggleCommands());
    else
        NamePdmPaneToggles(submenu, [](UINT command) {
            return CFrameToolsEngine::GetPaneCaption(CFrameToolsEngine::GetPaneIdOfCommand(command));
        });
    for (int i = 0; i < GetCount(); ++i) {
        CXTPToolBar* bar = GetAt(i);
        std::int32_t group = 0;
        // A bar is listed only when it is both shown in the list and given a group.
        if (IsToolBarListed(this, bar) && ClassifyListedBar(bar, group))
            m_toolBarList.push_back(
                {group, bar->GetBarID(), bar->GetTitle().GetString(), bar->IsVisible() != FALSE});
    }
    SortToolBarList(m_toolBarList);
    FillToolBarListMenu(submenu, m_toolBarList);
    // The themes submenu is appended only when the application gave it items; otherwise it is
    // destroyed here.
    HMENU themes = CreatePopupMenu();
    if (MainFrameApplication* application = MainFrameApplication::Instance())
        application->AppendThemeMenuItems(themes);
    if (GetMenuItemCount(themes) > 0)
        AppendMenuW(submenu, MF_POPUP, reinterpret_cast<UINT_PTR>(themes),
                    DVLoadString(kThemesCaption).c_str());
    else
        DestroyMenu(themes);
    CXTPPopupBar* popup = CXTPPopupBar::CreatePopupBar(this);
    // The CMenu is attached only to load the controls and is detached afterwards, so its
    // destructor leaves the submenu alone.
    CMenu wrapper;
    wrapper.Attach(submenu);
    popup->GetControls()->LoadMenu(&wrapper);
    wrapper.Detach();
    // DestroyMenu frees the loaded menu together with its submenus, including the appended themes
    // menu, after the popup has copied them into controls.
    DestroyMenu(menu);
    setPopupBehaviour(popup);
    return popup;
}

CXTPToolBar* CDVCommandBars::AddCustomBar(LPCWSTR lpszName, UINT nID, BOOL bTearOffBar) {
    return CXTPCommandBars::AddCustomBar(lpszName, nID, bTearOffBar);
}

void CDVCommandBars::OnTrackingModeChanged(CXTPCommandBar* pCommandBar, int bMode) {
    CXTPCommandBars::OnTrackingModeChanged(pCommandBar, bMode);
    // Any popup of this collection that stops tracking clears the list. This is why ContextMenu
    // restores it around the command.
    if (!bMode && pCommandBar != nullptr && pCommandBar->IsPopupBar() &&
        pCommandBar->GetCommandBars() == this)
        m_toolBarList.clear();
}

// Null until the bar of the current mode exists. The ribbon is returned through its menu-bar base.
CXTPMenuBar* CDVRibbonCommandBars::GetMenuBar() const {
    // The tool kit asks for the menu bar from inside the frame's messages, adding a bar among
    // them: the getter names the bar made so far and never makes one.
    return m_ribbonMode ? static_cast<CXTPMenuBar*>(m_ribbonBar) : m_mainMenuBar;
}

// The made bar is kept in m_mainMenuBar and returned from then on.
CXTPMenuBar* CDVRibbonCommandBars::GetMainMenuBar() {
    if (m_mainMenuBar != nullptr)
        return m_mainMenuBar;
    // The loop walks backwards, so removing a bar does not shift the ones still to be checked.
    // Ribbons are kept.
    for (int i = GetCount() - 1; i >= 0; --i) {
        CXTPToolBar* bar = GetAt(i);
        if (dynamic_cast<CXTPMenuBar*>(bar) != nullptr && dynamic_cast<CXTPRibbonBar*>(bar) == nullptr)
            Remove(bar); // a stale menu bar
    }
    auto* bar = new CDVMenuBar;
    // Null when the collection refuses the bar; nothing is kept in that case.
    if (!Add(bar, Dravik::I18n::Translate("panels.main_menu").c_str(), xtpBarTop))
        return nullptr;
    // The bar takes id 1, which the ribbon also takes; only one of them is shown, by mode.
    bar->SetBarID(1);
    bar->SetFlags(kMainMenuBarFlags, 0);
    bar->SetCloseable(TRUE);
    bar->EnableCustomization(FALSE);
    bar->SetVisible(!m_ribbonMode);
    m_mainMenuBar = bar;
    return bar;
}

CXTPRibbonBar* CDVRibbonCommandBars::CreateRibbonBar() {
    return new DVRibbonBar;
}

// Made on first request and kept in m_ribbonBar; null when it cannot be made or added.
CXTPRibbonBar* CDVRibbonCommandBars::GetRibbonBar() {
    if (m_ribbonBar != nullptr)
        return m_ribbonBar;
    CXTPRibbonBar* ribbon = CreateRibbonBar();
    if (ribbon == nullptr || !Add(ribbon, Dravik::I18n::Translate("panels.ribbon").c_str(), xtpBarTop))
        return nullptr;
    ribbon->SetBarID(1);
    // The ribbon cannot be docked elsewhere, offers no context menu and cannot be closed.
    ribbon->EnableDocking(0);
    ribbon->SetContextMenuPresent(FALSE);
    ribbon->SetCloseable(FALSE);
    ribbon->SetVisible(m_ribbonMode);
    m_ribbonBar = ribbon;
    return ribbon;
}

void CDVRibbonCommandBars::SetRibbonMode(bool ribbon) {
    // The mode is set first, so GetMenuBar, and the visibility given to a bar made by the calls
    // below, already follow it.
    m_ribbonMode = ribbon;
    EnableToolBarContextMenu(!ribbon);
    if (CXTPMenuBar* menu = GetMainMenuBar()) {
        menu->SetContextMenuPresent(!ribbon);
        menu->SetVisible(!ribbon);
    }
    if (CXTPRibbonBar* bar = GetRibbonBar()) {
        bar->SetVisible(ribbon);
        bar->DelayLayout();
    }
    if (CXTPCommandBarsOptions* options = GetCommandBarsOptions())
        options->bShowRibbon = ribbon;
}

// Forgetting a removed bar makes the getters build a new one instead of returning the removed one.
void CDVRibbonCommandBars::OnToolBarRemoved(CXTPToolBar* pToolBar) {
    CDVCommandBars::OnToolBarRemoved(pToolBar);
    if (pToolBar == m_mainMenuBar)
        m_mainMenuBar = nullptr;
    if (pToolBar == m_ribbonBar)
        m_ribbonBar = nullptr;
}

// Fills the bar, then draws the gripper when it is shown or the bar floats, then the controls in
// the regular font. Hidden controls, controls of other parents and controls without a rectangle
// are skipped.
void CDVToolBar::DrawCommandBar(CDC* pDC, CRect rcClipBox) {
    CXTPPaintManager* paint = CXTPPaintManager::Current();
    paint->FillCommandBarEntry(pDC, this);
    const CRect gripper = GetGripperRect();
    if (!gripper.IsRectEmpty() && (IsShowGripper() || GetPosition() == xtpBarFloating))
        paint->DrawGripper(pDC, this, gripper);
    CFont* oldFont = pDC->SelectObject(paint->GetRegularFont());
    bool first = true;
    for (int i = 0; i < GetControlCount(); ++i) {
        CXTPControl* control = GetControl(i);
        if (!control->IsVisible() || control->GetParent() != this || control->GetRect().IsRectEmpty())
            continue;
        // The separator is decided before the clip test, so it is drawn even when its control lies
        // outside the clip box. The first drawn control never gets one.
        if (control->GetBeginGroup() && !first)
            paint->DrawSeparator(pDC, this, control, IsHorizontal());
        first = false;
        CRect meet;
        if (!meet.IntersectRect(&rcClipBox, control->GetRect()))
            continue;
        control->Draw(pDC);
        // Button popups get a drawn triangle on top of the control.
        if (control->GetType() == xtpControlButtonPopup)
            Dravik::UI::DrawPopupTriangle(pDC, control);
    }
    pDC->SelectObject(oldFont);
}

CXTPCommandBar* CDVToolBar::Clone(BOOL bRecursive) {
    auto* bar = new CDVToolBar;
    bar->SetCommandBars(GetCommandBars());
    bar->Copy(this, bRecursive);
    return bar;
}

// Until the main window has first been shown, the bar's layout is always written; after that, the
// fixable bar decides.
BOOL CDVToolBar::ShouldSerializeBar() {
    if (!CDVTabToolBar::IsMainWindowShown(GetSite()))
        return TRUE;
    return FixableToolBar::ShouldSerializeBar();
}

void CDVControlButton::OnExecute() {
    const int id = GetID();
    CXTPCommandBar* parent = GetParent();
    // Deferred commands are posted to the site, followed by an idle update of the bar, and the
    // base execution is skipped.
    if (IsDeferredPopupCommand(id)) {
        if (CWnd* site = parent != nullptr ? parent->GetSite() : nullptr)
            site->PostMessage(WM_COMMAND, static_cast<WPARAM>(id), 0);
        if (parent != nullptr && ::IsWindow(parent->GetSafeHwnd()))
            ::PostMessageW(parent->GetSafeHwnd(), WM_IDLEUPDATECMDUI, 0, 0);
        return;
    }
    // The command may rebuild the bars and this button with them: what the steps after it need
    // is taken now, and the root bar is found again by its window afterwards.
    CXTPToolBar* root = rootToolBar(parent);
    const HWND rootWindow = root != nullptr ? root->GetSafeHwnd() : nullptr;
    std::vector<int> popupIds;
    std::vector<std::wstring> captions;
    if (parent != nullptr)
        for (int i = 0; i < parent->GetControls()->GetCount(); ++i) {
            popupIds.push_back(parent->GetControls()->GetAt(i)->GetID());
            captions.push_back(parent->GetControls()->GetAt(i)->GetCaption().GetString());
        }
    CXTPControlButton::OnExecute();
    // Command 1811, or a root bar whose window is gone, ends here.
    if (id == 1811 || rootWindow == nullptr || !::IsWindow(rootWindow))
        return;
    // FromHandlePermanent gives null when no bar object is attached to the window any more.
    root = dynamic_cast<CXTPToolBar*>(CWnd::FromHandlePermanent(rootWindow));
    if (root == nullptr)
        return;
    // The expand button expands its popup; any other command becomes the one its split button
    // shows.
    if (id != kExpandId)
        adoptChosenCommand(root, id);
    else
        expandPopup(root, popupIds, captions);
}

// Only a floating bar with a window is handled. False also when EnsureIsVisible answers false, and
// the bar then stays where it is.
bool KeepFloatingBarOnScreen(CXTPToolBar* bar) {
    if (bar == nullptr || !::IsWindow(bar->GetSafeHwnd()) || bar->GetPosition() != xtpBarFloating)
        return false;
    CRect rect;
    ::GetWindowRect(bar->GetSafeHwnd(), &rect);
    if (!Dravik::UI::EnsureIsVisible(static_cast<RECT&>(rect), false))
        return false;
    bar->SetFloatingPosition(rect.TopLeft());
    // Only the position changes; size and z-order are kept, and the bar is not activated.
    bar->SetWindowPos(nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}
