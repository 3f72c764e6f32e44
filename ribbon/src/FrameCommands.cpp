// The frame's commands that the frame tools answer: the active tab view's rulers and page tabs,
// the user commands and their dialog, and the paths a document sends the frame.
#include "ribbon/FrameToolsApplication.h"
#include "ribbon/FrameToolsEngine.h"

#include "DVTextCore/I18n.h"
#include "ribbon/UserCommandFile.h"
#include "ribbon/UserCommands.h"
#include "ribbon/UserToolsPage.h"

#include "DravikKernel/ModuleProxies.h"
#include "DravikUI/GenericMainFrame.h"
#include "DravikUI/TabView.h"

#include <algorithm>
#include <array>

namespace {

// What a document-path message does with its path, by its code.
constexpr std::array<WPARAM, 3> kViewCodes = {1211, 1214, 1216};
// A code in kViewCodes goes on to the active view as it came; a code in this list opens the path
// in the annotate module, with the code passed along as an int; any other code does nothing and is
// answered 0.
constexpr std::array<WPARAM, 3> kAnnotationCodes = {1212, 1609, 1610};

bool holds(const auto& codes, WPARAM code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The frame's own active Dravik view comes first; otherwise the active view of its active child
// frame is asked. When GetActiveFrame gives the main frame itself or nothing, the result is null,
// as it is for a null frame.
CView* activeViewOf(Dravik::UI::GenericMainFrame* frame) {
    if (frame == nullptr)
        return nullptr;
    if (CView* view = frame->GetActiveDravikView())
        return view;
    CFrameWnd* active = frame->GetActiveFrame();
    return active != nullptr && active != frame ? active->GetActiveView() : nullptr;
}

// Null when no FrameToolsApplication instance exists or it gives no list.
CDVUserCommands* userCommands() {
    FrameToolsApplication* application = FrameToolsApplication::Instance();
    return application != nullptr ? application->GetUserCommands() : nullptr;
}

} // namespace

// Climbs the parent chain from the active view, stopping at the main frame, and returns the first
// CDVTabView it meets; null when there is no active view or none lies between it and the frame.
CDVTabView* CFrameToolsEngine::GetActiveTabView() const {
    // The active view is a page of its tab view, or the tab view itself.
    CView* view = activeViewOf(m_mainFrame);
    for (CWnd* window = view; window != nullptr && window != m_mainFrame; window = window->GetParent())
        if (auto* tabView = dynamic_cast<CDVTabView*>(window))
            return tabView;
    return nullptr;
}

void CFrameToolsEngine::OnShowRulers() {
    CDVTabView* view = GetActiveTabView();
    if (view == nullptr)
        return;
    // Flips the current state, so repeated commands turn the rulers on and off.
    view->ShowRulers(!view->AreRulersShown());
    // The split bar stands over the pages, which moved.
    m_mainFrame->UpdateViewDependentToolBars();
}

void CFrameToolsEngine::OnUpdateShowRulers(CCmdUI* ui) {
    CDVTabView* view = GetActiveTabView();
    // With no tab view the command is greyed with a translated reason and left unchecked;
    // otherwise the check mirrors the rulers' current state.
    ui->Enable(view != nullptr);
    if (view == nullptr)
        ui->SetDisabledReason(Dravik::I18n::Translate("commands.disabled.no_drawing").c_str());
    ui->SetCheck(view != nullptr && view->AreRulersShown());
}

void CFrameToolsEngine::OnTabs() {
    if (CDVTabView* view = GetActiveTabView())
        view->ShowPageTabs(!view->ArePageTabsShown());
}

void CFrameToolsEngine::OnUpdateTabs(CCmdUI* ui) {
    CDVTabView* view = GetActiveTabView();
    ui->Enable(view != nullptr);
    if (view == nullptr)
        ui->SetDisabledReason(Dravik::I18n::Translate("commands.disabled.no_drawing").c_str());
    ui->SetCheck(view != nullptr && view->ArePageTabsShown());
}

// Ids that no user command owns are ignored, as is a call made with no application.
void CFrameToolsEngine::OnUserCommand(UINT id) {
    if (CDVUserCommands* commands = userCommands())
        if (CDVUserCommand* command = commands->Find(id))
            command->Execute();
}

void CFrameToolsEngine::OnUpdateUserCommand(CCmdUI* ui) {
    CDVUserCommands* commands = userCommands();
    // A menu entry or button whose id no longer maps to a user command is greyed out rather than
    // left to do nothing.
    ui->Enable(commands != nullptr && commands->Find(ui->m_nID) != nullptr);
}

void CFrameToolsEngine::OnUserTools() {
    CDVUserToolsPage dialog(userCommands(), m_mainFrame, kUserToolsHelpId);
    FrameToolsApplication* application = FrameToolsApplication::Instance();
    UserCommandKinds* kinds = application != nullptr ? application->GetUserCommandKinds() : nullptr;
    // The application's own kinds are used when it has them; otherwise the program-wide set from
    // ProgramUserCommandKinds.
    dialog.SetKinds(kinds != nullptr ? kinds : &ProgramUserCommandKinds());
    dialog.DoModal();
}

LRESULT CFrameToolsEngine::OnDocumentPathMessage(WPARAM code, LPARAM path) {
    // The LPARAM carries a pointer to a wide string; view codes forward the LPARAM untouched, so
    // the pointer must stay valid while the view handles the message.
    const auto* text = reinterpret_cast<const wchar_t*>(path);
    if (holds(kViewCodes, code)) {
        // The view's answer becomes this message's result; a view whose window is gone falls
        // through to 0.
        if (CView* view = activeViewOf(m_mainFrame); view != nullptr && ::IsWindow(view->m_hWnd))
            return view->SendMessage(kDocumentPathMessage, code, path);
    } else if (holds(kAnnotationCodes, code) && text != nullptr) {
        if (AnnotateModuleProxy* annotate = AnnotateModuleProxy::Instance())
            annotate->OpenFile(text, static_cast<int>(code), 0, nullptr);
    }
    return 0;
}
