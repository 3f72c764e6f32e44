// The message loop of the user-interface thread: the pump, message pre-translation and the
// idle work that keeps the panes, background tasks and a pending critical-error report up to
// date.
#include "app/DravikApp.h"
#include "app/ErrorWindow.h"
#include "app/GenerateDumpFileAppContext.h"
#include "app/PaneWindowSlots.h"
#include "app/PropertiesPane.h"
#include "app/StandInPanes.h"
#include "app/StructurePanes.h"
#include "app/TutorialDocument.h"
#include "frame/CrashGuard.h"

#include "DVPDMProxy/WorkMix.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/DocumentsMenu.h"
#include "DravikKernel/GlobalContainer.h"
#include "DravikKernel/KernelRuntime.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/View.h"
#include "DravikUI/PaneControlSites.h"
#include "DravikUI/PopupToolBar.h"
#include "ribbon/PopupToolBarSets.h"
#include "techreq/TechRequirementWindow.h"
#include "xtp/ReportControl.h"

#include <algorithm>
#include <utility>

namespace {

// A timer of the kernel's that fires often and must not restart the idle cycle.
constexpr UINT_PTR kQuietTimer = 113341;

constexpr UINT kKeyActionKind = 1;

constexpr int kModelElementsPane = 1022;
constexpr int kMessageLoopAssemblyStructurePane = 1023;

bool isDown(int virtualKey) {
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

UINT modifierMask() {
    return (isDown(VK_SHIFT) ? 4u : 0u) | (isDown(VK_MENU) ? 2u : 0u) | (isDown(VK_CONTROL) ? 1u : 0u);
}

} // namespace

// DravikApp -------------------------------------------------------------------------------

int DravikApp::Run() {
    GenerateDumpFileAppContext context;
    return dvapp::RunGuarded(&context, 0, [this] { return CDvw32App::Run(); });
}

BOOL DravikApp::PumpMessage() {
    struct Nesting {
        int& count;
        explicit Nesting(int& c) : count(c) { ++count; }
        ~Nesting() { --count; }
    } nesting(m_pumpNesting);
    if (IsStopRequested())
        StopForCriticalError();
    const BOOL result = CDvw32App::PumpMessage();
    if (IsStopRequested())
        StopForCriticalError();
    return result;
}

int DravikApp::DoMessageBox(LPCWSTR lpszPrompt, UINT nType, UINT nIDPrompt) {
    UIModuleProxy& ui = UIModuleProxy::Instance();
    ui.OnModalMessageBox(true);
    const int button = CDvw32App::DoMessageBox(lpszPrompt, nType, nIDPrompt);
    ui.OnModalMessageBox(false);
    return button;
}

// CDvw32App -------------------------------------------------------------------------------

BOOL CDvw32App::IsIdleMessage(MSG* pMsg) {
    if (!dvaux::MfcApplication::IsIdleMessage(pMsg))
        return FALSE;
    return pMsg->message == WM_TIMER && pMsg->wParam == kQuietTimer ? FALSE : TRUE;
}

BOOL CDvw32App::PreTranslateMessage(MSG* pMsg) {
    GenerateDumpFileAppContext context;
    return dvapp::RunGuarded(&context, FALSE, [&]() -> BOOL {
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam != VK_SHIFT && pMsg->wParam != VK_CONTROL &&
            pMsg->wParam != VK_MENU && m_activeDocument != nullptr)
            m_activeDocument->PushAction(CDvw32Doc::Action{
                kKeyActionKind, static_cast<unsigned>(pMsg->wParam), {}, {}, modifierMask()});
        return dvaux::MfcApplication::PreTranslateMessage(pMsg);
    });
}

LRESULT CDvw32App::ProcessWndProcException(CException* e, const MSG* pMsg) {
    return dvaux::MfcApplication::ProcessWndProcException(e, pMsg);
}

BOOL CDvw32App::SaveAllModified() {
    if (HasApplicationState(kStateSafeToExit)) {
        // Only what existed when the flag was set was accounted for.
        bool holds = true;
        ForEachMainFrame([&](CMainFrame* frame) {
            if (std::find(m_safeToExitFrames.begin(), m_safeToExitFrames.end(), frame->m_hWnd) ==
                m_safeToExitFrames.end())
                holds = false;
        });
        for (CDvw32Doc* document : DocumentManager::Instance().GetDocuments())
            if (std::find(m_safeToExitDocuments.begin(), m_safeToExitDocuments.end(), document) ==
                m_safeToExitDocuments.end())
                holds = false;
        if (holds)
            return TRUE;
        m_applicationState &= static_cast<std::uint8_t>(~kStateSafeToExit);
    }
    if (IMacroManager* macros = MacroManagerInstance(); macros != nullptr && !macros->CanExit())
        return FALSE;
    // The class library asks of every changed document; the recovered ones nobody can be asked
    // about are left out of the question, and changed again after it.
    std::vector<CDvw32Doc*> unasked;
    for (CDvw32Doc* document : DocumentManager::Instance().GetDocuments())
        if (ClosesUnasked(*document))
            unasked.push_back(document);
    for (CDvw32Doc* document : unasked)
        document->SetModifiedFlag(FALSE);
    const BOOL saved = dvaux::MfcApplication::SaveAllModified();
    for (CDvw32Doc* document : unasked)
        document->SetModifiedFlag(TRUE);
    if (!saved)
        return FALSE;
    return DocumentsMenu::SaveAllConfigurations(DocumentsMenu::GlobalCfgGroup()) ? TRUE : FALSE;
}

BOOL CDvw32App::OnIdle(LONG lCount) {
    if (lCount == 1) {
        dvaux::MfcApplication::OnIdle(1);
        return FALSE;
    }
    if (lCount > 1)
        return FALSE;

    dvaux::MfcApplication::OnIdle(0);
    dvrt::TaskManager::Idle();
    dvrt::StatusLineBkProcManager::Instance().Update();
    ShowPendingCriticalErrorBar();
    RunPaneIdleUpdates();
    AutoSaveDocuments();
    RedrawPendingTutorialViews();
    GlobalContainer::Instance().OnSessionIdle();
    CXTPReportControl::FreeRowBatchExtraData();
    UpdatePopupToolbar();
    // The configurations window would read the active model's configurations again here: the
    // kernel stand-in keeps none, and the pane says so (CConfigurationsWnd).

    // A copy keeps the object alive while its idle call may end the connection and drop ours.
    if (const std::shared_ptr<DVPDMObject> pdm = m_pdmObject)
        pdm->OnIdle();
    if (auto* requirements = dynamic_cast<techreq::TechRequirementWindow*>(GetTechRequirementsWindow(false)))
        requirements->OnIdleUpdate();
    return TRUE;
}

void CDvw32App::RunPaneIdleUpdates() {
    // The panes catch up in a fixed order, and only those whose window exists: an idle pass
    // makes no pane. The quality and background-tasks panes and the model tree have nothing of
    // the kernel stand-in's to catch up with.
    if (auto* properties = dynamic_cast<dvapp::PropertiesPane*>(GetPropertiesWindow(false)))
        properties->OnIdleUpdate();
    if (auto* errors = dynamic_cast<dvapp::ErrorWindow*>(GetErrorWindow(false)))
        errors->OnIdleUpdate();
    if (auto* structure = dynamic_cast<CProductStructWnd*>(GetProductStructureWindow(false)))
        structure->OnIdle();
    if (dynamic_cast<CModelElementsListWnd*>(m_paneWindows->Get(kModelElementsPane, false)) != nullptr)
        CModelElementsList::Instance().UpdateIfDirty();
    if (dynamic_cast<AssemblyStructureWindow*>(
            m_paneWindows->Get(kMessageLoopAssemblyStructurePane, false)) != nullptr)
        Dravik::UI::AssemblyStructureControlSite::Instance().UpdateIfDirty();
    if (auto* layers = dynamic_cast<CLayersWnd*>(GetLayersWindow(false)))
        layers->UpdateIfDirty();
}

void CDvw32App::UpdatePopupToolbar() {
    CDvw32Doc* document = std::exchange(m_pendingPopupToolbarDocument, nullptr);
    if (document == nullptr || document != m_activeDocument || document->IsInCommand())
        return;
    CDVView* view = PopupToolbarViewOf(document);
    if (view == nullptr || view->m_hWnd == nullptr || view->IsPopupToolbarSuppressed() ||
        ::GetFocus() != view->m_hWnd)
        return;
    if (view->GetSelection().empty())
        Dravik::UI::PopupToolBar::HidePopupToolBar();
    else
        Dravik::UI::ShowPopupToolBar(view);
}
