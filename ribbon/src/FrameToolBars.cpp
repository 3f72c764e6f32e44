// The default tool bars of a main frame: the tabs of its tabbed main tool bar, its docked bars
// and its system-panel bar.
#include "ribbon/ApplicationMode.h"
#include "ribbon/FrameToolsApplication.h"
#include "ribbon/FrameToolsEngine.h"

#include "DravikKernel/KernelServices.h"
#include "DravikUI/GenericMainFrame.h"
#include "XTToolkitPro.h"
#include "panels/SysPanelToolbar.h"
#include "win/user/menu.h"

#include <array>
#include <utility>

namespace {

// Caption string ids loaded with DVLoadString, and the docking masks passed to EnableDocking; the
// tabbed bar, ordinary bars and the system panel each get their own mask.
constexpr UINT kTabbedMainToolBarCaption = 41518;
constexpr UINT kSystemPanelCaption = 10161;
constexpr DWORD kTabbedMainToolBarDocking = 0x10003F;
constexpr DWORD kToolBarDocking = 63;
constexpr DWORD kSystemPanelDocking = 0x100033;

// Tabs of the tabbed main tool bar that Ctrl+1, Ctrl+2 and Ctrl+3 select.
struct TabKey {
    GUID tab;
    // A virtual-key code; for digits it equals the character, so '1' is the 1 key.
    WORD key;
};
constexpr TabKey kTabKeys[] = {
    {{0xD773CF70, 0x44FC, 0x4055, {0xAC, 0xC1, 0xFA, 0x1A, 0xB0, 0xFD, 0xB9, 0x5A}}, '2'},
    {{0x84452293, 0x56D2, 0x4E91, {0xBF, 0x71, 0xBD, 0xD2, 0xEE, 0xD1, 0xB4, 0xD5}}, '3'},
    {{0x2557C777, 0x3AA3, 0x4DE3, {0x9C, 0x16, 0x10, 0x8D, 0x2E, 0x13, 0xBB, 0x03}}, '1'},
};
// FVIRTKEY makes the key field a virtual-key code rather than a character, and FCONTROL asks for
// Ctrl.
constexpr BYTE kTabKeyModifiers = FCONTROL | FVIRTKEY;

// Maps a row kind to where a new bar docks: 2 and 6 go on top, 3 left, 4 right, 5 bottom, and any
// other kind gives xtpBarNone. Kind 1 never reaches this, because those rows become tabs.
XTPBarPosition positionOfKind(UINT kind) {
    switch (kind) {
    case 2:
    case 6:
        return xtpBarTop;
    case 3:
        return xtpBarLeft;
    case 4:
        return xtpBarRight;
    case 5:
        return xtpBarBottom;
    default:
        return xtpBarNone;
    }
}

} // namespace

CRuntimeClass* CFrameToolsEngine::GetToolBarClass() const {
    return RUNTIME_CLASS(CXTPToolBar);
}

CRuntimeClass* CFrameToolsEngine::GetSystemPanelToolBarClass() const {
    return RUNTIME_CLASS(CSysPanelToolbar);
}

// The panel's controls are known before any definition asks for one of them.
void CFrameToolsEngine::RegisterSystemPanelControls(CXTPToolBar& bar) {
    // A bar of any other class is left as it is.
    if (auto* panel = DYNAMIC_DOWNCAST(CSysPanelToolbar, &bar))
        panel->RegisterSyspanelControls();
}

// Gives back the bars that CreateDefaultToolBars stored by id; null for other ids, or before that
// has run.
CXTPToolBar* CFrameToolsEngine::GetRememberedToolBar(UINT barId) const {
    switch (barId) {
    case 1063:
        return m_toolBar1063;
    case 1065:
        return m_toolBar1065;
    case 1070:
        return m_toolBar1070;
    case 1071:
        return m_toolBar1071;
    default:
        return nullptr;
    }
}

// Rows are read in order. Each kind-1 row becomes a tab of one tabbed main bar, made at the first
// such row; each other row becomes a bar of its own. Returns false when the command bars or the
// application are missing or a bar cannot be made; bars made before that stay.
bool CFrameToolsEngine::CreateDefaultToolBars() {
    CXTPCommandBars* bars = m_mainFrame->GetCommandBars();
    FrameToolsApplication* application = FrameToolsApplication::Instance();
    if (bars == nullptr || application == nullptr)
        return false;
    // Each accelerator is tried again after each tab until SetTabAccelerator accepts it, so a key
    // lands however late its tab's row comes, and is never set twice.
    std::array<bool, std::size(kTabKeys)> keyGiven{};
    // The anchor that a kind-6 bar docks beside.
    CXTPToolBar* lastVisible = nullptr;
    // A run of tabs brings the tabbed bar's tab lists up to date once, before any other bar is
    // placed beside it.
    struct TabRun {
        TabbedMainToolBar* bar = nullptr;
        // Only the first call of a run calls BeginTabs; later calls do nothing until end.
        void begin(TabbedMainToolBar* tabbed) {
            if (bar == nullptr && tabbed != nullptr) {
                bar = tabbed;
                bar->BeginTabs();
            }
        }
        // std::exchange clears the pointer before EndTabs, so a second end does nothing; the
        // destructor closes a run left open at loop end or on an early false. Rows of kinds 1, 1,
        // 2, 1 give BeginTabs, two tabs, EndTabs, the bar, BeginTabs, a tab, then EndTabs at scope
        // exit.
        void end() {
            if (bar != nullptr)
                std::exchange(bar, nullptr)->EndTabs();
        }
        ~TabRun() { end(); }
    } tabRun;
    for (const DefaultToolBarRow& row : application->GetDefaultToolBars()) {
        if (row.kind == 1) {
            if (m_tabbedMainToolBar == nullptr) {
                m_tabbedMainToolBar = CreateTabbedMainToolBar(bars, DVLoadString(kTabbedMainToolBarCaption));
                // Without its bar no tab can be added: the frame cannot be made.
                if (m_tabbedMainToolBar == nullptr || m_tabbedMainToolBar->GetToolBar() == nullptr)
                    return false;
                m_tabbedMainToolBar->GetToolBar()->EnableDocking(kTabbedMainToolBarDocking);
                m_tabbedMainToolBar->GetToolBar()->SetBarID(kTabbedMainToolBarId);
            }
            tabRun.begin(m_tabbedMainToolBar);
            m_tabbedMainToolBar->AddOriginalTab(row.name, row.ids.data(), static_cast<int>(row.ids.size()),
                                                row.guid, row.visible, false);
            for (size_t i = 0; i < std::size(kTabKeys); ++i)
                if (!keyGiven[i])
                    keyGiven[i] = m_tabbedMainToolBar->SetTabAccelerator(kTabKeys[i].tab, kTabKeys[i].key,
                                                                         kTabKeyModifiers);
            // The tabbed bar becomes the anchor even when its row is not visible.
            lastVisible = m_tabbedMainToolBar->GetToolBar();
            continue;
        }
        tabRun.end();
        CXTPToolBar* bar = bars->Add(row.name.c_str(), positionOfKind(row.kind), GetToolBarClass());
        if (bar == nullptr)
            return false;
        bar->EnableDocking(kToolBarDocking);
        bar->SetButtons(row.ids.data(), static_cast<int>(row.ids.size()));
        bar->SetBarID(row.barId);
        bar->GetControls()->CreateOriginalControls();
        // A kind-6 bar with no visible bar before it stays on top, where positionOfKind put it.
        if (row.kind == 6 && lastVisible != nullptr)
            bars->DockRightOf(bar, lastVisible);
        bar->SetVisible(row.visible);
        // A hidden bar never becomes the anchor.
        if (row.visible)
            lastVisible = bar;
        switch (row.barId) {
        case 1063:
            m_toolBar1063 = bar;
            break;
        case 1065:
            m_toolBar1065 = bar;
            break;
        case 1070:
            m_toolBar1070 = bar;
            break;
        case 1071:
            m_toolBar1071 = bar;
            break;
        default:
            break;
        }
    }
    return true;
}

bool CFrameToolsEngine::CreateSystemPanelToolBar() {
    CXTPCommandBars* bars = m_mainFrame->GetCommandBars();
    if (bars == nullptr)
        return false;
    CXTPToolBar* bar =
        bars->Add(DVLoadString(kSystemPanelCaption).c_str(), xtpBarTop, GetSystemPanelToolBarClass());
    if (bar == nullptr)
        return false;
    RegisterSystemPanelControls(*bar);
    bar->EnableDocking(kSystemPanelDocking);
    bar->EnableCustomization(FALSE);
    bar->SetBarID(kSystemPanelToolBarId);
    // Under mode code 256 the bar is still made and stored; it is only hidden.
    if (GetApplicationModeCode() == 256)
        bar->SetVisible(FALSE);
    m_systemPanelToolBar = bar;
    return true;
}
