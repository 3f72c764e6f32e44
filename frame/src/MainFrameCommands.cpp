// The frame's command table: each row names an id range, its handler and its update handler.
// The table becomes the entries of the frame's routing map, so that the frame answers its
// commands where MFC's routing puts the frame: after the view and the document, before the
// application.
#include "frame/MainFrame.h"

#include "frame/CommandBars.h"
#include "frame/TabToolBar.h"

#include "DravikKernel/ApplicationEvents.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/ModuleProxies.h"
#include "DravikKernel/Settings.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/View.h"
#include "DravikUI/AutoMenu.h"
#include "XTToolkitPro.h"
#include "afxres.h"
#include "panels/StatusLine.h"

#include <vector>

// One row of the frame's command table. The range from first to last is inclusive, so a row with
// first equal to last stands for a single command.
struct CMainFrame::CommandRow {
    UINT first;
    UINT last;
    void (CMainFrame::*run)(UINT);       // null: the row only updates
    void (CMainFrame::*update)(CCmdUI*); // null: MFC's rule (enabled while handled)
};

namespace {

constexpr UINT kFirstToolBarToggle = 700;
constexpr UINT kFindCommandPaneCommand = 799;
// These ids are the cases of the switch statements in OnFrameToggle, OnUpdateFrameToggle and
// OnFrameToolsCommand. The table itself writes them as plain numbers, so a changed value here must
// also be changed in its row.
constexpr UINT kClassicAutoMenu = 800, kStatusLine = 801, kSystemPanel = 802, kRulers = 803, kPageTabs = 804;
constexpr UINT kWorkbook = 805, kRibbonMode = 806, kTabbedToolBar = 807, kLockPanes = 903;
constexpr UINT kShowTabs = 1067, kLockTabs = 1123, kShowPrompts = 1126, kLargeIcons = 1221;
constexpr UINT kUserTools = 1215, kFullScreen = 1254, kCleanScreen = 2814;
// kFirstMoveToFrame and kFirstTab are the bases that command ids are counted from. For example,
// 3452 picks the third main frame, and 7003 picks tab 3.
constexpr UINT kFirstMoveToFrame = 3450, kFirstTab = 7000, kCustomize = 35001, kCustomizeKeyboard = 9607;
constexpr UINT kFirstUserCommand = 37000, kLastUserCommand = 37999;
// The tabbed tool bar's two drawing tabs.
constexpr GUID kSheetDrawingTab = {
    0x921ACC19, 0x6449, 0x482A, {0x8E, 0x3E, 0xF5, 0xCF, 0xB8, 0x22, 0x5D, 0xAB}};
constexpr GUID kModelDrawingTab = {
    0x7E18D530, 0xB63A, 0x4B30, {0x90, 0xF7, 0x2A, 0xBE, 0xC8, 0x36, 0xDD, 0xD0}};
// Heard by whoever follows the docking panes' lock.
constexpr int kPanesLockChangedEvent = 1043;

} // namespace

// Rows are searched from the top and the first match wins, so a row placed above another with an
// overlapping range would take its commands. The rows with a null run handler produce only update
// entries, and the rows with a null update handler produce only command entries.
std::span<const CMainFrame::CommandRow> CMainFrame::CommandTable() {
    // clang-format off
    static const CommandRow kCommandTable[] = {
        {700,   749,   &CMainFrame::ToggleToolBarAt,       &CMainFrame::OnUpdateToolBarAt},
        {781,   799,   &CMainFrame::OnPaneCommand,         &CMainFrame::OnUpdatePaneCommand},
        {811,   826,   &CMainFrame::OnPaneCommand,         &CMainFrame::OnUpdatePaneCommand},
        {800,   802,   &CMainFrame::OnFrameToggle,         &CMainFrame::OnUpdateFrameToggle},
        {803,   804,   &CMainFrame::OnFrameToolsCommand,   &CMainFrame::OnUpdateFrameToolsCommand},
        {805,   807,   &CMainFrame::OnFrameToggle,         &CMainFrame::OnUpdateFrameToggle},
        {903,   903,   &CMainFrame::OnFrameToggle,         &CMainFrame::OnUpdateFrameToggle},
        {1067,  1067,  &CMainFrame::OnTabToolBarOption,    &CMainFrame::OnUpdateTabToolBarOption},
        {1123,  1123,  &CMainFrame::OnTabToolBarOption,    &CMainFrame::OnUpdateTabToolBarOption},
        {1126,  1126,  &CMainFrame::OnTabToolBarOption,    &CMainFrame::OnUpdateTabToolBarOption},
        {1221,  1221,  &CMainFrame::OnTabToolBarOption,    &CMainFrame::OnUpdateTabToolBarOption},
        {1075,  1075,  &CMainFrame::OnNothing,             nullptr},
        {1122,  1122,  &CMainFrame::OnNothing,             nullptr},
        {2045,  2045,  &CMainFrame::OnNothing,             nullptr},
        {1202,  1202,  nullptr,                            &CMainFrame::OnUpdateEnabled},
        {1215,  1215,  &CMainFrame::OnFrameToolsCommand,   nullptr},
        {1254,  1254,  &CMainFrame::OnScreenModeCommand,   &CMainFrame::OnUpdateScreenModeCommand},
        {2814,  2814,  &CMainFrame::OnScreenModeCommand,   &CMainFrame::OnUpdateScreenModeCommand},
        {2929,  2930,  &CMainFrame::OnPdmCommand,          &CMainFrame::OnUpdatePdmCommand},
        {2938,  2938,  &CMainFrame::OnPdmCommand,          &CMainFrame::OnUpdatePdmCommand},
        {2872,  2872,  &CMainFrame::OnFindCommandEdit,     &CMainFrame::OnUpdateFindCommandEdit},
        {2826,  2826,  &CMainFrame::OnMoveToNewMainFrame,  &CMainFrame::OnUpdateMoveToNewMainFrame},
        {3450,  3499,  &CMainFrame::OnMoveToMainFrame,     nullptr},
        {7000,  7199,  &CMainFrame::OnSelectTab,           &CMainFrame::OnUpdateSelectTab},
        {0xE500, 0xE5FF, &CMainFrame::OnSelectTab,         &CMainFrame::OnUpdateSelectTab},
        {1601,  1601,  &CMainFrame::OnHelpCommand,         nullptr},
        {9607,  9607,  &CMainFrame::OnFrameToolsCommand,   nullptr},
        {35001, 35001, &CMainFrame::OnFrameToolsCommand,   nullptr},
        {37000, 37999, &CMainFrame::OnFrameToolsCommand,   &CMainFrame::OnUpdateFrameToolsCommand},
        {57669, 57670, &CMainFrame::OnHelpCommand,         nullptr},
        {61217, 61217, &CMainFrame::OnWindowList,          nullptr},
        {65280, 65289, nullptr,                            &CMainFrame::OnUpdateWindowListItem},
    };
    // clang-format on
    return kCommandTable;
}

// This is a linear scan for the first row whose range holds the id and that has the handler asked
// for. For example, 1202 with update false skips its own row, because that row has no run handler,
// and returns null.
const CMainFrame::CommandRow* CMainFrame::FindCommandRow(UINT id, bool update) {
    for (const CommandRow& row : CommandTable())
        if (id >= row.first && id <= row.last && (update ? row.update != nullptr : row.run != nullptr))
            return &row;
    return nullptr;
}

namespace {

// This returns null when there is no application instance, and every caller checks for that.
MainFrameApplication* application() {
    return MainFrameApplication::Instance();
}

// Shows or hides a tool bar of the frame and lays the frame out again.
void toggleBar(CXTPToolBar* bar) {
    // A null bar is ignored, so toggles of bars that were never made do nothing.
    if (bar == nullptr)
        return;
    bar->SetVisible(!bar->IsVisible());
    // The layout pass runs only when the bars' site is a CFrameWnd. Without it, the frame's client
    // area would keep the space of a bar that has been hidden, or overlap a bar that has been
    // shown.
    if (CFrameWnd* site =
            dynamic_cast<CFrameWnd*>(bar->GetCommandBars() ? bar->GetCommandBars()->GetSite() : nullptr))
        site->RecalcLayout();
}

// The frame's list of document windows. In workbook mode the tabs arrange the windows, so the
// buttons that cascade, tile and minimise them are not offered; only a document's window can be
// closed from the list.
class CDVWindowList : public CXTPWindowList {
public:
    // The workbook flag is taken once, when the list is made. A mode change while the dialog is
    // open does not change which buttons it shows.
    CDVWindowList(CMDIFrameWnd* frame, bool workbook) : CXTPWindowList(frame), workbook_(workbook) {}

    // The base dialog is set up first so that its buttons exist. The IsWindow checks skip any
    // button the dialog has no window for.
    BOOL OnInitDialog() override {
        const BOOL result = CXTPWindowList::OnInitDialog();
        if (workbook_)
            for (CButton* button : {&m_btnCascade, &m_btnTileHorz, &m_btnTileVert, &m_btnMinimize})
                if (::IsWindow(button->m_hWnd))
                    button->ShowWindow(SW_HIDE);
        UpdateButtons();
        return result;
    }
    // The base class sets the buttons first. Close is then enabled only if at least one window
    // returned by GetWindows is a frame whose active document is a CDvw32Doc.
    void UpdateButtons() override {
        CXTPWindowList::UpdateButtons();
        bool document = false;
        for (HWND window : GetWindows())
            if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(window)))
                document = document || DYNAMIC_DOWNCAST(CDvw32Doc, frame->GetActiveDocument()) != nullptr;
        if (::IsWindow(m_btnClose.m_hWnd))
            m_btnClose.EnableWindow(document);
    }

private:
    bool workbook_;
};

} // namespace

// The entries are built once, the first time this is called. Each row yields a CN_COMMAND entry if
// it has a run handler and a CN_UPDATE_COMMAND_UI entry if it has an update handler, both over the
// row's whole range. Every entry points at the same two static functions, which find the row again
// by the id.
const AFX_MSGMAP* CMainFrame::GetCommandTableMap() {
    using Row = CommandRow;
    static const std::vector<AFX_MSGMAP_ENTRY> entries = [] {
        std::vector<AFX_MSGMAP_ENTRY> out;
        for (const Row& row : CommandTable()) {
            if (row.run != nullptr)
                out.push_back(
                    {WM_COMMAND, CN_COMMAND, row.first, row.last, nullptr, &CMainFrame::RunCommandRow});
            if (row.update != nullptr)
                out.push_back({WM_COMMAND, static_cast<UINT>(CN_UPDATE_COMMAND_UI), row.first, row.last,
                               nullptr, &CMainFrame::UpdateCommandRow});
        }
        // The all-zero entry ends the entry list, where the map's search stops.
        out.push_back({0, 0, 0, 0, nullptr, nullptr});
        return out;
    }();
    // The map's base is the MdiMainFrame map, so ids outside these entries are looked up there.
    // The pointer from entries.data() stays valid because the static vector is never changed after
    // it is built.
    static const AFX_MSGMAP map = {&Dravik::UI::MdiMainFrame::GetThisMessageMap, entries.data()};
    return &map;
}

// Returning false when no row matches lets the id go on to the next target. The cast assumes this
// map is reached only for a CMainFrame.
bool CMainFrame::RunCommandRow(CCmdTarget& target, AFX_CALL& call) {
    const CommandRow* row = FindCommandRow(call.nID, false);
    if (row == nullptr)
        return false;
    (static_cast<CMainFrame&>(target).*(row->run))(call.nID);
    return true;
}

// Routing is first cleared. If the update handler sets it again, the handler declined the command,
// and false lets routing go on. The flag is then cleared before returning, so the next target
// starts clean.
bool CMainFrame::UpdateCommandRow(CCmdTarget& target, AFX_CALL& call) {
    const CommandRow* row = FindCommandRow(call.nID, true);
    auto* ui = static_cast<CCmdUI*>(call.pExtra);
    if (row == nullptr || ui == nullptr)
        return false;
    ui->m_bContinueRouting = FALSE;
    (static_cast<CMainFrame&>(target).*(row->update))(ui);
    const bool handled = !ui->m_bContinueRouting;
    ui->m_bContinueRouting = FALSE;
    return handled;
}

CDVTabToolBar* CMainFrame::GetTabToolBar() const {
    return m_tabbedBarAdapter ? m_tabbedBarAdapter->GetTabToolBar() : nullptr;
}

// 700-749: the bars the list popup showed, by their place in it.
void CMainFrame::ToggleToolBarAt(UINT id) {
    auto* bars = dynamic_cast<CDVCommandBars*>(GetCommandBars());
    const UINT barId = bars != nullptr ? bars->GetListedBarId(id) : 0;
    if (barId != 0)
        toggleBar(bars->GetToolBar(barId));
}

// The item stays enabled, and its check shows whether the listed bar exists and is visible.
void CMainFrame::OnUpdateToolBarAt(CCmdUI* ui) {
    auto* bars = dynamic_cast<CDVCommandBars*>(GetCommandBars());
    const UINT barId = bars != nullptr ? bars->GetListedBarId(ui->m_nID) : 0;
    CXTPToolBar* bar = barId != 0 ? bars->GetToolBar(barId) : nullptr;
    ui->SetCheck(bar != nullptr && bar->IsVisible() ? 1 : 0);
}

void CMainFrame::OnPaneCommand(UINT id) {
    SelectPaneForCommand(id);
}

// PDM pane items are settled by UpdatePdmPaneItem first. Any other command is enabled when it has
// a docking pane and checked when that pane is open.
void CMainFrame::OnUpdatePaneCommand(CCmdUI* ui) {
    if (UpdatePdmPaneItem(ui))
        return;
    CXTPDockingPane* pane = FindPaneByCommand(ui->m_nID);
    ui->Enable(pane != nullptr);
    ui->SetCheck(pane != nullptr && !pane->IsClosed() ? 1 : 0);
}

// The find-command box is the find-command pane's: it acts as that pane's command.
void CMainFrame::OnFindCommandEdit(UINT) {
    SelectPaneForCommand(kFindCommandPaneCommand);
}

void CMainFrame::OnUpdateFindCommandEdit(CCmdUI* ui) {
    ui->Enable(FindPaneByCommand(kFindCommandPaneCommand) != nullptr);
}

// Each case guards the same state that OnUpdateFrameToggle uses to disable its item. Workbook mode
// cannot change while the screen mode is 2, the mode set by 2814. The classic auto menu cannot be
// toggled in ribbon mode.
void CMainFrame::OnFrameToggle(UINT id) {
    MainFrameApplication* app = application();
    switch (id) {
    case kClassicAutoMenu:
        if (!IsRibbonMode())
            toggleBar(GetAutoMenuToolBar());
        break;
    case kStatusLine:
        if (CStatusLine* status = GetStatusLine(); status != nullptr && ::IsWindow(status->m_hWnd))
            ShowControlBar(status, !status->IsVisible(), FALSE);
        break;
    case kSystemPanel:
        toggleBar(GetSystemPanelToolBar());
        break;
    case kWorkbook:
        if (GetScreenMode() != 2)
            SetWorkbookMode(!IsWorkbookMode());
        break;
    case kRibbonMode:
        if (app != nullptr)
            app->SetRibbonMode(!app->IsRibbonMode());
        break;
    case kTabbedToolBar:
        toggleBar(GetTabToolBar());
        break;
    case kLockPanes: {
        // The settings are copied before the flip, so the annotate module is given the values as
        // they were.
        const NativeSettings::Settings before = GetSettings();
        GetSettings().lockDockingPanes = !GetSettings().lockDockingPanes;
        // The lock is the settings' own, so every main frame's panes follow it.
        UIModuleProxy::Instance().ForEachMainFrame([](CFrameWnd* frame) {
            if (auto* main = DYNAMIC_DOWNCAST(CMainFrame, frame))
                main->ApplyDockingPanesLock();
        });
        if (AnnotateModuleProxy* annotate = AnnotateModuleProxy::Instance())
            annotate->OnChangeSettings(before);
        ApplicationEventManager::runEvent(
            kPanesLockChangedEvent,
            ApplicationEventArgs(app != nullptr ? app->GetActiveDocument() : nullptr));
        break;
    }
    default:
        break;
    }
}

// The barState helper enables an item only while its bar exists and checks it while the bar is
// visible. The ribbon-mode item is never disabled here.
void CMainFrame::OnUpdateFrameToggle(CCmdUI* ui) {
    MainFrameApplication* app = application();
    const auto barState = [ui](CXTPToolBar* bar) {
        ui->Enable(bar != nullptr);
        ui->SetCheck(bar != nullptr && bar->IsVisible() ? 1 : 0);
    };
    switch (ui->m_nID) {
    case kClassicAutoMenu: {
        CXTPToolBar* bar = GetAutoMenuToolBar();
        ui->Enable(!IsRibbonMode() && bar != nullptr);
        ui->SetCheck(bar != nullptr && bar->IsVisible() ? 1 : 0);
        break;
    }
    case kStatusLine: {
        CStatusLine* status = GetStatusLine();
        const bool exists = status != nullptr && ::IsWindow(status->m_hWnd);
        ui->Enable(exists);
        ui->SetCheck(exists && status->IsVisible() ? 1 : 0);
        break;
    }
    case kSystemPanel:
        barState(GetSystemPanelToolBar());
        break;
    case kWorkbook:
        ui->Enable(GetScreenMode() != 2);
        ui->SetCheck(IsWorkbookMode() ? 1 : 0);
        break;
    case kRibbonMode:
        ui->SetCheck(app != nullptr && app->IsRibbonMode() ? 1 : 0);
        break;
    case kTabbedToolBar:
        barState(GetTabToolBar());
        break;
    case kLockPanes:
        ui->SetCheck(GetSettings().lockDockingPanes ? 1 : 0);
        break;
    default:
        break;
    }
}

// A missing tabbed tool bar makes every option do nothing.
void CMainFrame::OnTabToolBarOption(UINT id) {
    CDVTabToolBar* bar = GetTabToolBar();
    if (bar == nullptr)
        return;
    switch (id) {
    case kShowTabs:
        bar->ShowTabs(!bar->IsTabsVisible());
        break;
    case kLockTabs:
        bar->SetLocked(!bar->IsLocked());
        break;
    case kShowPrompts:
        bar->SetShowPrompts(!bar->IsShowPrompts());
        break;
    case kLargeIcons:
        bar->SetLargeIcons(!bar->IsLargeIcons());
        break;
    default:
        break;
    }
    // Only showing tabs and showing prompts are followed by a new layout of the frame.
    if (id == kShowTabs || id == kShowPrompts)
        if (CXTPCommandBars* bars = GetCommandBars())
            bars->RecalcFrameLayout();
}

// The check reads the same four flags that OnTabToolBarOption flips. Large icons is also disabled
// unless the command bars' options have large icons on.
void CMainFrame::OnUpdateTabToolBarOption(CCmdUI* ui) {
    CDVTabToolBar* bar = GetTabToolBar();
    bool on = false;
    if (bar != nullptr)
        switch (ui->m_nID) {
        case kShowTabs:
            on = bar->IsTabsVisible() != FALSE;
            break;
        case kLockTabs:
            on = bar->IsLocked();
            break;
        case kShowPrompts:
            on = bar->IsShowPrompts();
            break;
        case kLargeIcons:
            on = bar->IsLargeIcons();
            break;
        default:
            break;
        }
    ui->SetCheck(on ? 1 : 0);
    if (ui->m_nID == kLargeIcons) {
        const CXTPCommandBars* bars = GetCommandBars();
        const CXTPCommandBarsOptions* options = bars != nullptr ? bars->GetCommandBarsOptions() : nullptr;
        ui->Enable(options != nullptr && options->bLargeIcons);
    }
}

// This enables 1202 unconditionally. This table gives 1202 no run handler, so its row yields only
// an update entry.
void CMainFrame::OnUpdateEnabled(CCmdUI* ui) {
    ui->Enable(TRUE);
}

// 1254 asks for mode 1 and 2814 for mode 2, and asking again for the current mode returns to 0.
// For example, while in mode 1, pressing 2814 goes straight to 2, and pressing 1254 goes back to
// 0.
void CMainFrame::OnScreenModeCommand(UINT id) {
    const int mode = id == kFullScreen ? 1 : 2;
    SetScreenMode(GetScreenMode() == mode ? 0 : mode);
}

void CMainFrame::OnUpdateScreenModeCommand(CCmdUI* ui) {
    ui->SetCheck(GetScreenMode() == (ui->m_nID == kFullScreen ? 1 : 2) ? 1 : 0);
}

// 3450-3499: the active document window goes to the main frame of that place in the list.
void CMainFrame::OnMoveToMainFrame(UINT id) {
    std::vector<CMainFrame*> frames;
    for (CFrameWnd* frame : UIModuleProxy::Instance().GetMainFrames())
        if (auto* main = dynamic_cast<CMainFrame*>(frame))
            frames.push_back(main);
    // The subtraction is unsigned, so an id below 3450 wraps to a huge index and fails the bounds
    // check.
    const size_t index = id - kFirstMoveToFrame;
    if (index < frames.size())
        MoveChildFrameTo(frames[index], MDIGetActive());
}

void CMainFrame::OnMoveToNewMainFrame(UINT) {
    MoveChildFrameToNewMainFrame(MDIGetActive());
}

// The item is enabled only while there is an active MDI child to move.
void CMainFrame::OnUpdateMoveToNewMainFrame(CCmdUI* ui) {
    ui->Enable(MDIGetActive() != nullptr);
}

// Without a child or a server proxy, no frame is made. A new frame that is not a CMainFrame
// receives nothing.
void CMainFrame::MoveChildFrameToNewMainFrame(CMDIChildWnd* child) {
    DravikServerAppProxy* proxy = DravikServerAppProxy::Instance();
    if (child == nullptr || proxy == nullptr)
        return;
    if (auto* made = dynamic_cast<CMainFrame*>(proxy->NewMainFrame()))
        MoveChildFrameTo(made, child);
}

// A tab's place from its command: 7000-7199, or an item of the tab list's menu (which names tabs
// from the bar's own first tab command).
static int tabIndexOfCommand(UINT id) {
    using Dravik::UI::TabbableToolBar;
    // Ids at or above TabCommandFirst count from it, and lower ids count from 7000. For example,
    // 7003 gives 3 when it lies below TabCommandFirst. The result is checked only against the tab
    // count, never against zero.
    return static_cast<int>(id >= TabbableToolBar::TabCommandFirst ? id - TabbableToolBar::TabCommandFirst
                                                                   : id - kFirstTab);
}

// 7000-7199, or the tab list's item: a tab of the tabbed tool bar; without that bar or past its
// last tab nothing.
void CMainFrame::OnSelectTab(UINT id) {
    // A selected tab changes the drawing mode only when the active view is a CDVView whose
    // QueryState(1) holds. Tabs other than the two drawing tabs leave the mode as it was.
    CDVTabToolBar* bar = GetTabToolBar();
    const int index = tabIndexOfCommand(id);
    if (bar == nullptr || index >= bar->GetCategoryCount())
        return;
    bar->SelectCategory(index);
    // Over a sheet the drawing tabs say how the kernel draws: the sheet's own tab or the
    // model's.
    auto* view = dynamic_cast<CDVView*>(GetActiveDravikView());
    if (view == nullptr || !view->QueryState(1))
        return;
    const GUID tab = bar->GetGUID(bar->GetTabManager()->GetItem(index));
    if (tab == kSheetDrawingTab)
        GetOptions().drawingTabMode = 0;
    else if (tab == kModelDrawingTab)
        GetOptions().drawingTabMode = 1;
}

// The item is checked only when its index is in range and equals the index of the selected
// category. With no selected category, nothing is checked.
void CMainFrame::OnUpdateSelectTab(CCmdUI* ui) {
    CDVTabToolBar* bar = GetTabToolBar();
    const int index = tabIndexOfCommand(ui->m_nID);
    const bool selected = bar != nullptr && index < bar->GetCategoryCount() &&
                          bar->GetSelectedCategory() != nullptr &&
                          bar->GetSelectedCategory()->GetIndex() == index;
    ui->SetCheck(selected ? 1 : 0);
}

// The list is modal and lives on the stack, so it is made again each time the command runs.
void CMainFrame::OnWindowList(UINT) {
    CDVWindowList list(this, IsWorkbookMode());
    list.DoModal();
}

// Help (57670), context help (57669) and 1601 all show the help of where the person is.
void CMainFrame::OnHelpCommand(UINT) {
    if (MainFrameApplication* app = application())
        app->ShowContextHelp();
}

// An item of the window list keeps its text, written again as the part before its first
// space, one space and the rest.
void CMainFrame::OnUpdateWindowListItem(CCmdUI* ui) {
    if (ui->m_pMenu == nullptr)
        return;
    CString text;
    ui->m_pMenu->GetMenuString(ui->m_nIndex, text, MF_BYPOSITION);
    const int space = text.Find(L' ');
    if (text.IsEmpty() || space < 0)
        return;
    ui->SetText(text.Left(space) + L" " + text.Mid(space + 1));
}

// The user-command range is tested first. After it, 803 shows rulers, 804 shows page tabs, 1215
// opens the user tools, 35001 opens page 0 of the customize dialog, and 9607 opens page 2.
void CMainFrame::OnFrameToolsCommand(UINT id) {
    if (id >= kFirstUserCommand && id <= kLastUserCommand)
        OnUserCommand(id);
    else if (id == kRulers)
        OnShowRulers();
    else if (id == kPageTabs)
        OnTabs();
    else if (id == kUserTools)
        OnUserTools();
    else if (id == kCustomize)
        ShowCustomizeDialog(0);
    else if (id == kCustomizeKeyboard)
        ShowCustomizeDialog(2);
}

// Only 803, 804 and 37000 to 37999 have this update handler. Every id other than 803 and 804 is
// therefore a user command.
void CMainFrame::OnUpdateFrameToolsCommand(CCmdUI* ui) {
    if (ui->m_nID == kRulers)
        OnUpdateShowRulers(ui);
    else if (ui->m_nID == kPageTabs)
        OnUpdateTabs(ui);
    else
        OnUpdateUserCommand(ui);
}
