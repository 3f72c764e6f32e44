// The application's pane windows and the default tool bars that the frames' tools ask for.
#include "DravikUI/OrsaAssemblyWnd.h"
#include "app/DefaultToolBars.h"
#include "app/Dvw32App.h"
#include "app/StructurePanes.h"
#include "app/WorkmixPage.h"
#include "docbrowser/ModelTreeClipart.h"
#include "panels/VariablesWnd.h"
#include "ribbon/OrsaFrame.h"

namespace {

// With `availableOnly` a PDM pane's window is given only while it can show something: the
// assembly pane once its contents are made.
CWnd* pdmWindow(CWnd* window, bool availableOnly) {
    // Without availableOnly the window is returned as is, including null, whatever the pane's
    // state.
    if (!availableOnly)
        return window;
    // A null window fails both casts and ends as nullptr; an assembly pane counts as available
    // only once its contents are made.
    if (auto* assembly = dynamic_cast<COrsaAssemblyWnd*>(window))
        return assembly->AreContentsCreated() ? window : nullptr;
    // Any other window must be a COrsaFrame that reports itself available. A window of neither
    // type yields nullptr even when it exists.
    auto* frame = dynamic_cast<COrsaFrame*>(window);
    return frame != nullptr && frame->IsAvailable() ? window : nullptr;
}

} // namespace

// The :: prefix is needed to reach the global function: an unqualified call here would resolve to
// this member and recurse without end.
void CDvw32App::RefreshAllWorkmixPages() {
    ::RefreshAllWorkmixPages();
}

// Same forwarding as above; without the :: the member would call itself.
void CDvw32App::CloseWorkmixPagesOfFrame(CWnd* mainFrame) {
    ::CloseWorkmixPagesOfFrame(mainFrame);
}

// Each getter pairs one fixed pane id with m_paneWindows->Get. GetDockingPaneWindow switches on
// the same ids, so an id changed here must change there too.
CWnd* CDvw32App::GetOrsaArchivesWindow(bool availableOnly, bool create) {
    return pdmWindow(m_paneWindows->Get(1012, create), availableOnly);
}

CWnd* CDvw32App::GetOrsaDesktopWindow(bool availableOnly, bool create) {
    return pdmWindow(m_paneWindows->Get(1013, create), availableOnly);
}

CWnd* CDvw32App::GetOrsaFavoritesWindow(bool availableOnly, bool create) {
    return pdmWindow(m_paneWindows->Get(1014, create), availableOnly);
}

CWnd* CDvw32App::GetOrsaConfigurationSettingsWindow(bool availableOnly, bool create) {
    return pdmWindow(m_paneWindows->Get(1033, create), availableOnly);
}

CWnd* CDvw32App::GetOrsaSearchWindow(bool availableOnly, bool create) {
    return pdmWindow(m_paneWindows->Get(1015, create), availableOnly);
}

CWnd* CDvw32App::GetOrsaMailWindow(bool availableOnly, bool create) {
    return pdmWindow(m_paneWindows->Get(1027, create), availableOnly);
}

CWnd* CDvw32App::GetOrsaLibraryElementsWindow(bool availableOnly, bool create) {
    return pdmWindow(m_paneWindows->Get(1040, create), availableOnly);
}

CWnd* CDvw32App::GetOrsaAssemblyWindow(bool availableOnly, bool create) {
    return pdmWindow(m_paneWindows->Get(1019, create), availableOnly);
}

CWnd* CDvw32App::GetProductStructureWindow(bool create) {
    return m_paneWindows->Get(1020, create);
}

// Every pane is looked up with create false, so closing a document never makes a pane; only
// existing panes and clipart views hear of it. The assembly pane is asked for with availableOnly
// false, so it is told even before its contents are made.
void CDvw32App::TellPaneWindowsDocumentClosed(CDvw32Doc* document) {
    if (auto* assembly = dynamic_cast<COrsaAssemblyWnd*>(GetOrsaAssemblyWindow(false, false)))
        assembly->OnDocumentClosed(document);
    if (auto* structure = dynamic_cast<CProductStructWnd*>(GetProductStructureWindow(false)))
        structure->OnDocumentClosed(document);
    // The model-elements list and the assembly-structure site are single instances; they are told
    // only while their pane windows exist.
    if (GetModelElementsWindow(false) != nullptr)
        CModelElementsList::Instance().OnDocumentClosed(document);
    if (GetAssemblyStructureWindow(false) != nullptr)
        Dravik::UI::AssemblyStructureControlSite::Instance().OnDocumentClosed(document);
    // Only the clipart views that are ModelTreeClipart are told; other kinds are skipped.
    for (CClipartView* clipart : ClipartViews())
        if (auto* tree = dynamic_cast<ModelTreeClipart*>(clipart))
            tree->OnDocumentClosed(document);
}

CWnd* CDvw32App::GetConfigurationsWindow(bool create) {
    return m_paneWindows->Get(1030, create);
}

CWnd* CDvw32App::GetTechRequirementsWindow(bool create) {
    return m_paneWindows->Get(1038, create);
}

CWnd* CDvw32App::GetModelTreeWindow(bool create) {
    return m_paneWindows->Get(1006, create);
}

CWnd* CDvw32App::GetModelElementsWindow(bool create) {
    // 1022 must stay equal to kModelElementsPane in MessageLoop.cpp, whose idle pass looks this
    // pane up by that number.
    return m_paneWindows->Get(1022, create);
}

CWnd* CDvw32App::GetDrawMenuWindow(bool create) {
    return m_paneWindows->Get(1004, create);
}

CWnd* CDvw32App::GetPropertiesWindow(bool create) {
    // RunPaneIdleUpdates asks for this pane, and for the error and layers panes, with create
    // false, so an idle pass only updates them while they exist.
    return m_paneWindows->Get(1007, create);
}

CWnd* CDvw32App::GetTaskWindow(bool create) {
    return m_paneWindows->Get(1008, create);
}

CWnd* CDvw32App::GetNcWindow(bool create) {
    return m_paneWindows->Get(1009, create);
}

CWnd* CDvw32App::GetStructureElementsWindow(bool create) {
    return m_paneWindows->Get(1025, create);
}

CWnd* CDvw32App::GetCamWindow(bool create) {
    return m_paneWindows->Get(1034, create);
}

CWnd* CDvw32App::GetWeldTreeWindow(bool create) {
    return m_paneWindows->Get(1011, create);
}

CWnd* CDvw32App::GetMacrosWindow(bool create) {
    return m_paneWindows->Get(1010, create);
}

CWnd* CDvw32App::GetAnnotationsWindow(bool create) {
    return m_paneWindows->Get(1029, create);
}

CWnd* CDvw32App::GetLayersWindow(bool create) {
    return m_paneWindows->Get(1031, create);
}

CWnd* CDvw32App::GetQualityManagementWindow(bool create) {
    return m_paneWindows->Get(1032, create);
}

CWnd* CDvw32App::GetBackgroundTasksWindow(bool create) {
    return m_paneWindows->Get(1036, create);
}

CWnd* CDvw32App::GetGenerationQueueWindow(bool create) {
    return m_paneWindows->Get(1039, create);
}

CWnd* CDvw32App::GetBirdsEyeViewWindow(bool create) {
    return m_paneWindows->Get(1003, create);
}

CWnd* CDvw32App::GetErrorWindow(bool create) {
    return m_paneWindows->Get(1005, create);
}

CWnd* CDvw32App::GetVariablesWindow(bool create) {
    // Existence is checked before the call that may create the pane, because only a freshly made
    // pane needs the active document.
    const bool existed = m_paneWindows->Get(CVariablesWnd::kPaneId, false) != nullptr;
    // With create false and no pane, window is null, the cast below fails, and no document is set.
    CWnd* window = m_paneWindows->Get(CVariablesWnd::kPaneId, create);
    // A pane made after the drawing became active shows it from the start.
    if (auto* variables = dynamic_cast<CVariablesWnd*>(window); variables != nullptr && !existed)
        variables->SetDocument(m_activeDocument);
    return window;
}

CWnd* CDvw32App::GetAssemblyStructureWindow(bool create) {
    // 1023 must stay equal to kMessageLoopAssemblyStructurePane in MessageLoop.cpp.
    return m_paneWindows->Get(1023, create);
}

CWnd* CDvw32App::GetMaterialWindow(bool create) {
    return m_paneWindows->Get(1021, create);
}

void CDvw32App::SaveMaterialsContentState() {
    // Nothing is saved when the material pane does not exist or is not a CMaterial3DWnd.
    if (auto* pane = dynamic_cast<CMaterial3DWnd*>(GetMaterialWindow(false)))
        pane->SaveContentState();
}

CWnd* CDvw32App::GetFormFactorWindow(bool create) {
    return m_paneWindows->Get(1035, create);
}

CWnd* CDvw32App::GetFindCommandWindow(bool create) {
    return m_paneWindows->Get(1028, create);
}

CWnd* CDvw32App::GetFeaResultParametersWindow(bool create) {
    return m_paneWindows->Get(1041, create);
}

// The PDM panes are requested with availableOnly true, so a docking pane gets null for them until
// they can show something. An id not listed here also gets null.
CWnd* CDvw32App::GetDockingPaneWindow(int paneId, bool create) {
    switch (paneId) {
    case 1012:
        return GetOrsaArchivesWindow(true, create);
    case 1013:
        return GetOrsaDesktopWindow(true, create);
    case 1014:
        return GetOrsaFavoritesWindow(true, create);
    case 1033:
        return GetOrsaConfigurationSettingsWindow(true, create);
    case 1015:
        return GetOrsaSearchWindow(true, create);
    case 1027:
        return GetOrsaMailWindow(true, create);
    case 1040:
        return GetOrsaLibraryElementsWindow(true, create);
    case 1019:
        return GetOrsaAssemblyWindow(true, create);
    case 1020:
        return GetProductStructureWindow(create);
    case 1030:
        return GetConfigurationsWindow(create);
    case 1038:
        return GetTechRequirementsWindow(create);
    case 1006:
        return GetModelTreeWindow(create);
    case 1022:
        return GetModelElementsWindow(create);
    case 1004:
        return GetDrawMenuWindow(create);
    case 1007:
        return GetPropertiesWindow(create);
    case 1008:
        return GetTaskWindow(create);
    case 1009:
        return GetNcWindow(create);
    case 1025:
        return GetStructureElementsWindow(create);
    case 1034:
        return GetCamWindow(create);
    case 1011:
        return GetWeldTreeWindow(create);
    case 1010:
        return GetMacrosWindow(create);
    case 1029:
        return GetAnnotationsWindow(create);
    case 1031:
        return GetLayersWindow(create);
    case 1032:
        return GetQualityManagementWindow(create);
    case 1036:
        return GetBackgroundTasksWindow(create);
    case 1039:
        return GetGenerationQueueWindow(create);
    case 1003:
        return GetBirdsEyeViewWindow(create);
    case 1005:
        return GetErrorWindow(create);
    case 1017:
        // The variables pane goes through GetVariablesWindow, so a pane created here receives the
        // active document.
        return GetVariablesWindow(create);
    case 1023:
        return GetAssemblyStructureWindow(create);
    case 1021:
        return GetMaterialWindow(create);
    case 1035:
        return GetFormFactorWindow(create);
    case 1028:
        return GetFindCommandWindow(create);
    case 1041:
        return GetFeaResultParametersWindow(create);
    default:
        return nullptr;
    }
}

std::vector<DefaultToolBarRow> CDvw32App::GetDefaultToolBars() {
    std::vector<DefaultToolBarRow> rows;
    // A bar whose record is null yields no row; the remaining rows keep the order in which
    // BuildDefaultToolBars returns the bars.
    for (const dvapp::BuiltToolBar& bar : dvapp::BuildDefaultToolBars()) {
        if (bar.record == nullptr)
            continue;
        DefaultToolBarRow row;
        row.name = bar.record->caption;
        // Without a guid in the record, row.guid keeps its default value.
        if (bar.record->guid != nullptr)
            row.guid = *bar.record->guid;
        row.barId = bar.record->barId;
        // Any nonzero secondFlag makes the bar visible; for example, 2 gives visible true and 0
        // gives false.
        row.visible = bar.record->secondFlag != 0;
        row.kind = bar.record->kind;
        // Only the first count ids are copied; a count of 3 copies bar.ids[0] to bar.ids[2]. count
        // must not exceed the number of ids in bar.ids.
        row.ids.assign(bar.ids.begin(), bar.ids.begin() + static_cast<std::ptrdiff_t>(bar.count));
        rows.push_back(std::move(row));
    }
    return rows;
}
