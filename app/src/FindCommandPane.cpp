/*
 * Connects a find-command pane to the program's main frames. A host object answers the pane's
 * questions by going to CMainFrame and the application: frames, enabled commands, icons, ribbon
 * mode, toolbar search, ribbon insertion, help and command bars. InstallFindCommandPane installs a
 * new host and returns a shared handle. When the last copy of that handle is released, the host
 * installed before it is put back. AddCommandToRibbon, used by the host, adds a command's control
 * to the ribbon's selected tab.
 */
#include "app/FindCommandPane.h"

#include "app/Dvw32App.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/UIModuleProxy.h"
#include "XTToolkitPro.h"
#include "frame/ControlFactory.h"
#include "frame/FindInToolBars.h"
#include "frame/MainFrame.h"
#include "ribbon/FindCommandWnd.h"

namespace dvapp {

namespace {

// Walks up the parent chain starting at the window itself and returns the first CMainFrame. It
// gives null when there is none, or when the window has no handle and the loop never runs.
CMainFrame* findCommandPaneMainFrameOf(CWnd* window) {
    if (window == nullptr)
        return nullptr;
    for (HWND h = window->m_hWnd; h != nullptr; h = ::GetParent(h))
        if (auto* frame = dynamic_cast<CMainFrame*>(CWnd::FromHandlePermanent(h)))
            return frame;
    return nullptr;
}

// Every action goes to the frame that shows the pane, which the pane hands in.
class ProgramFindCommandHost : public FindCommandHost {
public:
    explicit ProgramFindCommandHost(CDvw32App& app) : m_app(app) {}

    CWnd* GetFrameOfWindow(CWnd* window) override {
        // Falls back to the base host when no CMainFrame is among the window's ancestors.
        if (CMainFrame* frame = findCommandPaneMainFrameOf(window))
            return frame;
        return FindCommandHost::GetFrameOfWindow(window);
    }
    // Without a frame named, the frame that shows the asking window answers.
    bool IsCommandEnabled(int id, CWnd* asking, CWnd* frame) override {
        return FindCommandHost::IsCommandEnabled(
            id, asking, frame != nullptr ? frame : findCommandPaneMainFrameOf(asking));
    }
    // The icons the frames' bars show, in the look in force.
    CXTPImageManagerIcon* GetCommandIcon(int id) override {
        // Tries the active main frame's command-bar images at size 32 first; the base host
        // supplies the icon when there is no frame, no image manager or no such image.
        auto* frame = dynamic_cast<CMainFrame*>(UIModuleProxy::Instance().GetActiveMainFrame());
        CXTPCommandBars* bars = frame != nullptr ? frame->GetCommandBars() : nullptr;
        if (bars != nullptr && bars->GetImageManager() != nullptr)
            if (CXTPImageManagerIcon* icon = bars->GetImageManager()->GetImage(static_cast<UINT>(id), 32))
                return icon;
        return FindCommandHost::GetCommandIcon(id);
    }
    bool IsRibbonMode(CWnd* frame) override {
        auto* main = dynamic_cast<CMainFrame*>(frame);
        // Ribbon mode counts only if the frame also has a ribbon bar.
        return main != nullptr && main->IsRibbonMode() && main->GetRibbonBar() != nullptr;
    }
    void FindInToolBars(CWnd* frame, int id) override {
        if (auto* main = dynamic_cast<CMainFrame*>(frame))
            ::FindInToolBars(main, id);
    }
    bool AddToRibbon(CWnd* frame, int id) override {
        auto* main = dynamic_cast<CMainFrame*>(frame);
        return main != nullptr && AddCommandToRibbon(*main, id);
    }
    void ShowHelpTopic(UINT helpId) override { m_app.ShowHelpTopic(helpId); }
    bool ShowContextHelp(UINT helpId) override {
        const std::wstring file = m_app.GetHelpContextFile();
        // Swaps in the requested id with the current help file, shows context help, then restores
        // the old id. With delta 0 the nesting count is untouched, so the swap takes effect only
        // while no dialog has pushed a context. ShowContextHelp still prefers a running command's
        // id.
        const UINT previous = m_app.SetHelpContext(helpId, file.c_str(), 0);
        const bool shown = m_app.ShowContextHelp();
        m_app.SetHelpContext(previous, file.c_str(), 0);
        return shown;
    }
    CXTPCommandBars* GetCommandBars(CWnd* frame) override {
        auto* main = dynamic_cast<CMainFrame*>(frame);
        return main != nullptr ? main->GetCommandBars() : nullptr;
    }

private:
    CDvw32App& m_app;
};

// Owns the host for as long as the shared handle lives. The destructor body reinstalls the earlier
// host before the member host is freed, since members are destroyed after the body runs.
struct Installed {
    std::unique_ptr<ProgramFindCommandHost> host;
    FindCommandHost* previous = nullptr;
    ~Installed() { FindCommandHost::Install(previous); }
};

} // namespace

// Returns false without changes when there is no ribbon or no control for the id. With no selected
// tab a translated new tab is added. A tab with no groups gets a translated new group; otherwise
// the last group takes the control. If no group can be had, the created control is released.
bool AddCommandToRibbon(CMainFrame& frame, int id) {
    CXTPRibbonBar* ribbon = frame.GetRibbonBar();
    if (ribbon == nullptr)
        return false;
    CXTPControl* control = CreateCommandControl(id, ribbon, frame.GetControlFactoryFrame());
    if (control == nullptr)
        return false;
    CXTPRibbonTab* tab = ribbon->GetSelectedTab();
    if (tab == nullptr)
        tab = ribbon->AddTab(Dravik::I18n::Translate("panels.ribbon.new_tab").c_str());
    CXTPRibbonGroup* group = nullptr;
    if (tab != nullptr && tab->GetGroups() != nullptr) {
        CXTPRibbonGroups* groups = tab->GetGroups();
        group = groups->GetCount() > 0
                    ? groups->GetAt(groups->GetCount() - 1)
                    : groups->Add(Dravik::I18n::Translate("panels.ribbon.new_group").c_str());
    }
    if (group == nullptr) {
        control->InternalRelease();
        return false;
    }
    group->Add(control, id);
    // The layout is recalculated, and the bar is repainted only if it has a live window.
    ribbon->OnRecalcLayout();
    if (::IsWindow(ribbon->m_hWnd))
        ribbon->Invalidate();
    return true;
}

std::shared_ptr<void> InstallFindCommandPane(CDvw32App& app) {
    // The returned pointer is the only owner of Installed; keeping it alive keeps this host
    // installed.
    auto installed = std::make_shared<Installed>();
    installed->host = std::make_unique<ProgramFindCommandHost>(app);
    installed->previous = FindCommandHost::Install(installed->host.get());
    return installed;
}

} // namespace dvapp
