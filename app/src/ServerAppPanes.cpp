// The kernel's tool windows and the add-ons' cliparts: the application's pane windows (made on
// demand unless the row says otherwise) and the panes of the main frame that show them.
#include "DravikUI/Diagnostics.h"
#include "app/ServerAppProxy.h"

#include "app/BirdsEyeView.h"
#include "app/Dvw32App.h"
#include "app/StandInPanes.h"
#include "app/StructurePanes.h"
#include "frame/MainFrame.h"
#include "ribbon/OrsaFrame.h"

#include "DravikKernel/GlobalContainer.h"
#include "DravikKernel/PaneForm.h"
#include "DravikKernel/View.h"
#include "DravikUI/BaseDockFormView.h"
#include "DravikUI/OrsaAssemblyWnd.h"
#include "DravikUI/PaneControlSites.h"
#include "XTToolkitPro.h"

#include "docbrowser/ApplicationClipart.h"
#include "docbrowser/ExpandedFormClipart.h"
#include "docbrowser/ModelTreeClipart.h"
#include <map>
#include <memory>

namespace {

// A kernel's pane form as an expanded clipart holds a dock form: its window, title and least
// size; let go, the form hears that it leaves the pane.
class PaneFormDockView : public CBaseDockFormView {
public:
    explicit PaneFormDockView(DVPaneForm& form) : form_(form) { SetMinSize(form.GetFormMinSize()); }
    HWND GetFormWindow() const override { return form_.GetFormWindow(); }
    std::wstring GetFormTitle() const override { return form_.GetFormTitle(); }
    void ResetParams() override { form_.OnLeavePane(); }

private:
    DVPaneForm& form_;
};

std::map<DVPaneForm*, std::unique_ptr<PaneFormDockView>>& expandedForms() {
    static std::map<DVPaneForm*, std::unique_ptr<PaneFormDockView>> forms;
    return forms;
}

// The pane of the main frame that shows an add-on's clipart; null when there is none.
CXTPDockingPane* ClipartPane(const std::wstring& key, int id) {
    ApplicationClipart* clipart = FindApplicationClipart(key, id);
    return clipart != nullptr ? CMainFrame::FindPaneShowing(clipart, nullptr) : nullptr;
}

CWnd* ServerAppPanesFloatingFrameOf(CXTPDockingPane* pane) {
    if (pane == nullptr || !pane->IsFloating())
        return nullptr;
    CXTPDockingPaneTabbedContainer* tabs = pane->GetTabbedContainer();
    return tabs != nullptr ? dynamic_cast<CXTPDockingPaneMiniWnd*>(tabs->GetContainer()) : nullptr;
}

// Whether the main frame's pane of a command exists and is open.
bool IsPaneOfCommandOpen(UINT command) {
    CMainFrame* frame = GetMainFrame();
    CXTPDockingPane* pane = frame != nullptr ? frame->FindPaneByCommand(command) : nullptr;
    return pane != nullptr && !pane->IsClosed();
}

} // namespace

// --- the application's pane windows ---

// A pane not made yet is brought up to date when it is made.
void ServerAppProxy::UpdateMaterialWindow() {
    if (auto* pane = dynamic_cast<CMaterial3DWnd*>(app_.GetMaterialWindow(false)))
        pane->UpdateContent();
}

// The view inside the overview pane's window (made on demand); null when the window is off.
CWnd* ServerAppProxy::GetBirdsEyeView() {
    auto* pane = dynamic_cast<DVBEV*>(app_.GetBirdsEyeViewWindow(true));
    return pane != nullptr ? &pane->GetView() : nullptr;
}

void ServerAppProxy::SetBirdsEyeViewActiveView(CView* view) {
    if (auto* pane = dynamic_cast<DVBEV*>(app_.GetBirdsEyeViewWindow(true)))
        pane->GetView().SetActiveView(dynamic_cast<CDVView*>(view));
}

void ServerAppProxy::UpdateBirdsEyeViewArea() {
    if (auto* pane = dynamic_cast<DVBEV*>(app_.GetBirdsEyeViewWindow(true)))
        pane->GetView().UpdateViewArea();
}

// Only an overview that exists and whose pane is open is redrawn; none is made for it.
void ServerAppProxy::RedrawBirdsEyeView() {
    auto* window = dynamic_cast<DVBEV*>(app_.GetBirdsEyeViewWindow(false));
    if (window == nullptr)
        return;
    CXTPDockingPane* pane = CMainFrame::FindPaneShowing(window, nullptr);
    if (pane == nullptr || !pane->IsClosed())
        window->GetView().Redraw();
}

CWnd* ServerAppProxy::GetConfigurationsControl() {
    auto* pane = dynamic_cast<CConfigurationsWnd*>(app_.GetConfigurationsWindow(true));
    return pane != nullptr ? pane->GetControl() : nullptr;
}

CWnd* ServerAppProxy::GetWeldTreeWindow() {
    return app_.GetWeldTreeWindow(true);
}

CWnd* ServerAppProxy::GetMaterialWindow() {
    return app_.GetMaterialWindow(true);
}

void ServerAppProxy::ReloadMaterialWindow() {
    if (auto* pane = dynamic_cast<CMaterial3DWnd*>(app_.GetMaterialWindow(true)))
        pane->ReloadContent();
}

CWnd* ServerAppProxy::GetProductStructureWindow() {
    return app_.GetProductStructureWindow(true);
}

bool ServerAppProxy::SelectWorkmixPosition(const std::function<bool(const std::wstring&)>& accepts) {
    auto* pane = dynamic_cast<COrsaAssemblyWnd*>(app_.GetOrsaAssemblyWindow(false, true));
    return pane != nullptr && pane->SelectWorkmixPosition(accepts);
}

CWnd* ServerAppProxy::GetModelTreeWindow() {
    return app_.GetModelTreeWindow(true);
}

CWnd* ServerAppProxy::GetTaskWindow() {
    return app_.GetTaskWindow(true);
}

CWnd* ServerAppProxy::GetFeaResultParametersWindow() {
    return app_.GetFeaResultParametersWindow(true);
}

CWnd* ServerAppProxy::GetNcWindow() {
    return app_.GetNcWindow(true);
}

CWnd* ServerAppProxy::GetStructureElementsWindow() {
    return app_.GetStructureElementsWindow(true);
}

CWnd* ServerAppProxy::GetCamWindow() {
    return app_.GetCamWindow(true);
}

void ServerAppProxy::SelectPaneForCommand790() {
    if (CMainFrame* frame = GetMainFrame())
        frame->SelectPaneForCommand(790);
}

bool ServerAppProxy::IsPaneForCommand790Open() {
    return IsPaneOfCommandOpen(790);
}

void ServerAppProxy::SelectPaneForCommand826() {
    if (CMainFrame* frame = GetMainFrame())
        frame->SelectPaneForCommand(826);
}

bool ServerAppProxy::IsPaneForCommand826Open() {
    return IsPaneOfCommandOpen(826);
}

CWnd* ServerAppProxy::GetErrorWindow() {
    return app_.GetErrorWindow(false);
}

CWnd* ServerAppProxy::GetDiagnosticsWindow() {
    return DiagnosticsWindow::Instance();
}

// --- PDM panes ---

void ServerAppProxy::OnChangeOrsaRepositoryItemStates(const std::vector<std::wstring>& items) {
    if (app_.GetAssemblyStructureWindow(false) != nullptr)
        Dravik::UI::AssemblyStructureControlSite::Instance().OnChangeItemStates(items);
}

void ServerAppProxy::OnChangeVisualItemStates(const std::vector<std::wstring>& items) {
    if (app_.GetAssemblyStructureWindow(false) != nullptr)
        Dravik::UI::AssemblyStructureControlSite::Instance().OnChangeItemStates(items);
    if (app_.GetModelElementsWindow(false) != nullptr)
        CModelElementsList::Instance().OnChangeItemStates(items);
}

// The archives list what the repository holds now.
void ServerAppProxy::NotifyOrsaExplorer(int) {
    if (auto* archives = dynamic_cast<COrsaFrame*>(app_.GetOrsaArchivesWindow(false, true)))
        archives->NotifyExplorer();
}

// --- add-ons' cliparts ---

// Only while the add-on makes its tools.
bool ServerAppProxy::ShowApplicationClipart(const std::wstring& key, int id, const std::wstring& title) {
    if (!GlobalContainer::Instance().InAppCreateToolsMode())
        return false;
    return ::ShowApplicationClipart(key, id, title, nullptr, 0, -1, nullptr) != nullptr;
}

bool ServerAppProxy::OpenModelTreeClipart(const std::vector<std::uint8_t>& windowState,
                                          const std::wstring& specType, int groupType) {
    return ::OpenModelTreeClipart(windowState, specType, groupType) != nullptr;
}

bool ServerAppProxy::IsApplicationClipartVisible(const std::wstring& key, int id) {
    return ::IsApplicationClipartVisible(key, id);
}

void ServerAppProxy::SetApplicationClipartVisible(const std::wstring& key, int id, bool show) {
    ApplicationClipart* clipart = FindApplicationClipart(key, id);
    CXTPDockingPane* pane = ClipartPane(key, id);
    if (pane == nullptr)
        return;
    if (show)
        pane->Select();
    else if (!pane->IsClosed())
        pane->Close();
    clipart->StoreViewState(pane);
}

void ServerAppProxy::SetApplicationClipartTitle(const std::wstring& key, int id, const std::wstring& title) {
    if (ApplicationClipart* clipart = FindApplicationClipart(key, id))
        clipart->SetTitle(title);
}

void ServerAppProxy::SetApplicationClipartSvgIcon(const std::wstring& key, int id, const void* data,
                                                  std::uint64_t size) {
    if (size > 0xFFFFFFFFu)
        return;
    if (ApplicationClipart* clipart = FindApplicationClipart(key, id))
        clipart->SetSvgIcon(data, static_cast<size_t>(size), nullptr);
}

void ServerAppProxy::SetApplicationClipartIconId(const std::wstring& key, int id, UINT iconId) {
    if (ApplicationClipart* clipart = FindApplicationClipart(key, id))
        clipart->SetIconId(static_cast<int>(iconId), nullptr, nullptr);
}

void ServerAppProxy::SetApplicationClipartIcon(const std::wstring& key, int id, HICON icon) {
    if (ApplicationClipart* clipart = FindApplicationClipart(key, id))
        clipart->SetIconHandle(icon, nullptr);
}

// Only a floating clipart moves; its view state is stored after, as after a person's move.
void ServerAppProxy::MoveApplicationClipart(const std::wstring& key, int id, const RECT& rect) {
    CXTPDockingPane* pane = ClipartPane(key, id);
    CWnd* floating = ServerAppPanesFloatingFrameOf(pane);
    if (floating == nullptr)
        return;
    floating->MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    if (ApplicationClipart* clipart = FindApplicationClipart(key, id))
        clipart->StoreViewState(pane);
}

// Only a floating clipart's rectangle is answered.
bool ServerAppProxy::GetApplicationClipartRect(const std::wstring& key, int id, RECT& rect) {
    CWnd* floating = ServerAppPanesFloatingFrameOf(ClipartPane(key, id));
    if (floating == nullptr)
        return false;
    CRect window;
    floating->GetWindowRect(window);
    rect = window;
    return true;
}

bool ServerAppProxy::IsClipartId(int id) {
    if (id < 11000 || id > 20999)
        return false;
    CClipartView* clipart = FindClipartById(id);
    return clipart != nullptr && clipart->IsApplicationClipart();
}

// A kernel's form is expanded into the clipart of its command (its icon's command id): one
// clipart for each command's form.
bool ServerAppProxy::ShowExpandedFormClipart(DVPaneForm* form) {
    if (form == nullptr)
        return false;
    ExpandedFormClipart* clipart = ::ShowExpandedFormClipart(static_cast<int>(form->GetFormIconId()));
    if (clipart == nullptr)
        return false;
    std::unique_ptr<PaneFormDockView>& view = expandedForms()[form];
    if (!view)
        view = std::make_unique<PaneFormDockView>(*form);
    if (clipart->GetForm() != view.get())
        clipart->AttachForm(view.get());
    return true;
}

void ServerAppProxy::CloseExpandedFormClipart(DVPaneForm* form) {
    const auto found = expandedForms().find(form);
    if (found == expandedForms().end())
        return;
    const std::unique_ptr<PaneFormDockView> view = std::move(found->second);
    expandedForms().erase(found);
    ExpandedFormClipart* clipart = ::FindExpandedFormClipart(static_cast<int>(form->GetFormIconId()));
    if (clipart == nullptr || clipart->GetForm() != view.get())
        return;
    clipart->DetachForm();
    if (CXTPDockingPane* pane = clipart->GetDockingPane())
        pane->Close();
}
