// The frame tools' customise sheet: built around the frame's bars, run modally, and what changed
// applied to the frame once it closes, however it closed.
#include "ribbon/FrameToolsEngine.h"

#include "ribbon/CommandDescriptions.h"
#include "ribbon/CommandTree.h"
#include "ribbon/CustomizeSheet.h"
#include "ribbon/FrameToolsApplication.h"
#include "ribbon/MainbarModes.h"
#include "ribbon/RibbonBar.h"
#include "ribbon/SpaceballConfigPage.h"

#include "DVDiagnostics/Trace.h"
#include "DravikKernel/ApplicationEvents.h"
#include "DravikKernel/Commands.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/GenericMainFrame.h"
#include "DravikUI/TabbableToolBar.h"
#include "XTToolkitPro.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSettingsChangedEvent = 1043;
constexpr int kMultiRowTabs = 4;

} // namespace

void CFrameToolsEngine::ShowCustomizeDialog(int page) {
    ShowCustomizeDialog(page, CustomizeTarget{});
}

CXTPControl* CFrameToolsEngine::CreateCommandControl(UINT id) {
    const auto strings = UIModuleProxy::Instance().GetCommandStrings(id);
    if (!strings || strings->Caption.empty())
        return nullptr;
    const std::wstring& caption = strings->Caption;
    auto* button = new CXTPControlButton;
    button->SetID(static_cast<int>(id));
    button->SetCaption(caption.c_str());
    return button;
}

CXTPMenuBar* CFrameToolsEngine::GetFrameMenuBar() {
    CXTPCommandBars* bars = m_mainFrame != nullptr ? m_mainFrame->GetCommandBars() : nullptr;
    return Dravik::UI::MainMenuBarOf(bars);
}

void CFrameToolsEngine::ShowCustomizeDialog(int page, const CustomizeTarget& target) {
    dvtrace::record("FrameTools", "ShowCustomizeDialog(" + std::to_string(page) + "," +
                                      std::to_string(target.kind) + "," + (target.item ? "item" : "none") +
                                      "," + (target.flag ? "true" : "false") + ")");
    CXTPCommandBars* bars = m_mainFrame != nullptr ? m_mainFrame->GetCommandBars() : nullptr;
    if (bars == nullptr)
        return;
    CXTPMenuBar* menuBar = GetFrameMenuBar();

    // The pages' templates and the tool kit's texts come from the tool kit's resources while the
    // sheet is put together.
    CXTPResourceManager::CManageState resources;
    std::vector<HWND> disable{m_mainFrame->m_hWndMDIClient};
    if (CXTPDockingPaneManager* panes = m_mainFrame->GetDockingPaneManager()) {
        for (CXTPDockingPane* pane : panes->GetPaneList())
            disable.push_back(pane->GetChildHwnd());
    }
    CDVCustomizeSheet sheet(bars, m_mainFrame, disable);
    if (auto* tabs = dynamic_cast<CXTPPropertyPageTabNavigator*>(sheet.GetNavigator()))
        tabs->SetLayout(kMultiRowTabs);

    int start = CDVCustomizeSheet::GetRememberedPage();
    ToolBarPropertyPage options(bars);
    sheet.InsertPage(&options, 0);
    RibbonPropertyPage::Selection selection;
    selection.kind = target.kind;
    selection.item = target.item;
    RibbonPropertyPage ribbon(GetFrameRibbonBar(), target.kind != 0 ? &selection : nullptr);
    sheet.InsertPage(&ribbon, 1);
    if (page == kRibbonPage)
        start = 1;
    CXTPCustomizeKeyboardPage keyboard(&sheet);
    FillKeyboardCategories(keyboard, menuBar);
    sheet.AddPage(&keyboard);
    const std::vector<unsigned> commandIds = DVCommandContainer::Instance().GetCommandIds();
    // Without a device serving the frame there is no 3D-mouse page.
    std::unique_ptr<CDVSpaceballConfigDlg> spaceball(CreateSpaceballConfigPage(commandIds, m_mainFrame));
    if (spaceball)
        sheet.AddPage(spaceball.get());

    FrameToolsApplication* application = FrameToolsApplication::Instance();
    CustomizeCategorySources sources;
    sources.menuBar = menuBar;
    sources.commandIds = commandIds;
    sources.isSpecial = IsSpecialCommandId;
    sources.createControl = [this](unsigned id) { return CreateCommandControl(id); };
    sources.userCommands = application != nullptr ? application->GetUserCommands() : nullptr;
    sources.commandBars = bars;
    FillCustomizeCategories(*sheet.GetCommandsPage(), sources);

    DravikProfilePage profiles;
    sheet.AddPage(&profiles);
    if (page == kProfilesPage)
        start = sheet.GetPageIndex(&profiles);
    CXTPToolBar* tabbedBar = m_tabbedMainToolBar != nullptr ? m_tabbedMainToolBar->GetToolBar() : nullptr;
    // The page edits this frame's tabbed bar: a sheet opened over a second main window edits
    // that window's modes, not the first window's.
    MainbarModesDialog modes(m_tabbedMainToolBar, bars);
    sheet.AddPage(&modes);
    sheet.SetStartPage(static_cast<UINT>(start));
    resources.Undo();
    sheet.DoModal();
    // Every page acts at once, so the 3D-mouse edits are kept whichever button closed the sheet.
    if (spaceball)
        spaceball->StorePresets();

    ApplyCommandBarOptions(true);
    CopyShortcutsToFramelessToolBars();
    if (auto* tabbable = DYNAMIC_DOWNCAST(Dravik::UI::TabbableToolBar, tabbedBar))
        tabbable->UpdateAccelerators();
    if (DVRibbonBar* ribbonBar = GetFrameRibbonBar())
        ribbonBar->UpdateContextualTabs(m_mainFrame->GetActiveDocument());
    RefreshCommandToolTips(bars);
    bars->UpdateCommandBars();
    ApplicationEventManager::runEvent(kSettingsChangedEvent, ApplicationEventArgs(nullptr, 0));
}
