/*
 * Runs the interactive command that attaches leaders from the dialog's requirements to the
 * drawing. Run registers the command with the dialog and starts it on the active drawing view, and
 * the dialog then hands each pick to AddLeader. A pick waits in pending_ until commit has the
 * annotate module create the leader and moves the pick into the dialog's committed link. End
 * unregisters the command and clears the link and the auto-menu.
 */
#include "techreq/LeadersCmd.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/KernelRuntime.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/ModuleProxies.h"
#include "DravikKernel/View.h"
#include "DravikUI/AutoMenu.h"
#include "afxwin.h"

#include <algorithm>

namespace techreq {

namespace {

// The auto-menu's buttons: show the pane (the pane's own command), and end the command. The
// kernel's text for the end is a translation here: its number is the program's Edit macros.
constexpr UINT kEndButton = 6001;
constexpr int kShowWindowImage = 1480;
constexpr int kEndImage = 33;

// Null when there is no document or its active view is not a drawing view; callers pass that null
// on as it is.
CDVView* activeDrawingView(CDvw32Doc* document) {
    return document != nullptr ? dynamic_cast<CDVView*>(document->GetActiveView()) : nullptr;
}

} // namespace

TechRequirementDialog::LeadersCmd::LeadersCmd(TechRequirementDialog& dialog)
    : dvpf::StdCmd(L"TechNotesLeaders"), dialog_(dialog) {}

std::shared_ptr<TechRequirementDialog::LeadersCmd>
TechRequirementDialog::LeadersCmd::Run(TechRequirementDialog& dialog) {
    auto command = std::make_shared<LeadersCmd>(dialog);
    dialog.SetLeadersCommand(command);
    if (!command->Start(activeDrawingView(dialog.GetDocument())))
        return nullptr;
    return command;
}

// Each step starts uncommitted, with no committed row shown. A pick that AddLeader left pending is
// committed at once; otherwise the auto-menu is offered.
bool TechRequirementDialog::LeadersCmd::Begin() {
    committed_ = false;
    dialog_.SetCommittedLink(std::nullopt);
    if (pending_) {
        commit();
        committed_ = true;
    } else {
        OnAutoMenuRequest();
    }
    return true;
}

// With the dialog's reference cleared, the next mode check in ApplyPendingChanges finds no command
// and leaves Leaders mode.
bool TechRequirementDialog::LeadersCmd::End() {
    dialog_.SetLeadersCommand(nullptr);
    dialog_.SetCommittedLink(std::nullopt);
    if (AnnotateModuleProxy* annotate = AnnotateModuleProxy::Instance())
        annotate->OnTechRequirementLeadersEnded(GetDocument());
    if (Dravik::UI::AutoMenuController* menu = Dravik::UI::AutoMenuController::Instance())
        menu->SetButtons({});
    return true;
}

bool TechRequirementDialog::LeadersCmd::OnDvKeyPressed(int key) {
    // kShowWindowKey posts the same pane command that the auto-menu's show button carries. Any key
    // in kEndKeys ends the command, and other keys go to the base command.
    if (key == kShowWindowKey) {
        if (CWnd* main = AfxGetMainWnd())
            main->PostMessage(WM_COMMAND, kShowPaneCommand, 0);
        return true;
    }
    if (std::ranges::find(kEndKeys, key) != std::end(kEndKeys)) {
        Terminate();
        return true;
    }
    return dvpf::StdCmd::OnDvKeyPressed(key);
}

bool TechRequirementDialog::LeadersCmd::OnUserCloseCommand(bool commitPending) {
    // With commitPending set, the pending leader, if any, is created and the close is reported as
    // handled rather than passed on.
    if (!commitPending)
        return dvpf::StdCmd::OnUserCloseCommand(commitPending);
    commit();
    return true;
}

void TechRequirementDialog::LeadersCmd::OnAutoMenuRequest() {
    if (Dravik::UI::AutoMenuController* menu = Dravik::UI::AutoMenuController::Instance()) {
        const std::wstring show = Dravik::I18n::Translate("TechNotesLeadersCmd.Automenu.ShowWindow");
        const std::wstring end = Dravik::I18n::Translate("TechNotesLeadersCmd.Automenu.End");
        menu->SetButtons({{kShowPaneCommand, kShowWindowImage, show, show, kShowWindowKey},
                          {kEndButton, kEndImage, end, end, kEndKeys[1]}});
    }
    automenu(1);
}

void TechRequirementDialog::LeadersCmd::AddLeader(int index, std::optional<int> page) {
    // A new pick replaces any pick still pending. Before the step's first commit it is created at
    // once; after that it stays pending, and Begin commits a pending pick.
    pending_ = TechReqLink{index, page};
    if (!committed_) {
        commit();
        return;
    }
    // The committed leader is the command's step now: the next one takes the new pick.
    if (CDVView* view = activeDrawingView(GetDocument()); view != nullptr && view->m_hWnd != nullptr)
        view->PostMessage(WM_COMMAND, kInteractiveCommandNextStep, 0);
}

void TechRequirementDialog::LeadersCmd::commit() {
    // With nothing pending, nothing is created. exchange empties pending_ while handing the pick
    // to the dialog, whose SetCommittedLink repaints the list backgrounds.
    if (!pending_)
        return;
    if (AnnotateModuleProxy* annotate = AnnotateModuleProxy::Instance())
        annotate->CreateTechRequirementLeader(activeDrawingView(GetDocument()), pending_->index,
                                              pending_->page);
    dialog_.SetCommittedLink(std::exchange(pending_, std::nullopt));
    committed_ = true;
}

} // namespace techreq
