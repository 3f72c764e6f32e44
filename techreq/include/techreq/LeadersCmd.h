// The command that draws leaders from the requirements the person picks in the list onto the
// drawing. The dialog holds it weakly: it lives while it runs.
#pragma once

#include "techreq/TechRequirementDialog.h"

#include "DravikUI/FormsCommand.h"

#include <memory>
#include <optional>

namespace techreq {

class TechRequirementDialog::LeadersCmd : public dvpf::StdCmd {
public:
    // Keys of the command: show the pane, and the two that end it.
    static constexpr int kShowWindowKey = 87;
    static constexpr int kEndKeys[] = {1014, 1021};
    // The pane command and the value of the base's further query.
    static constexpr unsigned kShowPaneCommand = 823;
    static constexpr int kCommandValue = 8250;

    explicit LeadersCmd(TechRequirementDialog& dialog);
    // Makes the command, starts it on the document's active drawing view and tells the dialog;
    // null when it did not start.
    static std::shared_ptr<LeadersCmd> Run(TechRequirementDialog& dialog);

    bool Begin() override;
    bool End() override;
    bool OnDvKeyPressed(int key) override;
    bool OnUserCloseCommand(bool commit) override;
    void OnAutoMenuRequest() override;
    int GetCommandValue() const override { return kCommandValue; }

    // A requirement picked in the list: committed at once, or after the next step when one was
    // committed already.
    void AddLeader(int index, std::optional<int> page);
    const std::optional<TechReqLink>& GetPendingLink() const { return pending_; }
    bool IsCommitted() const { return committed_; }

private:
    void commit();

    bool committed_ = false;
    std::optional<TechReqLink> pending_;
    TechRequirementDialog& dialog_;
};

} // namespace techreq
