// The managed add-on manager's side of an application command that the shell does not run
// itself: the manager runs what the add-on described, and the active view offers the command to
// the selected objects when the description asks for that.
#include "app/Dvw32App.h"

#include "DravikKernel/ApplicationCommand.h"
#include "DravikKernel/ApplicationManager.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/View.h"

namespace dvapp {
namespace {

CDVView* activeViewOf(CDvw32Doc* document) {
    return document != nullptr ? dynamic_cast<CDVView*>(document->GetActiveView()) : nullptr;
}

class ManagedAddOnCommands : public AddOnCommandRunner {
public:
    void Run(IApplicationCommand& command, CDvw32Doc* document) override {
        ApplicationManager::Get().RunCommand(command, document);
    }
    bool WantsObjectCommands(const IApplicationCommand& command) const override {
        const AddOnCommandDescription* description = ApplicationManager::Get().GetCommandDescription(command);
        return description != nullptr && description->objectCommands;
    }
    bool HasStoredSelection(CDvw32Doc* document) const override {
        const CDVView* view = activeViewOf(document);
        return view != nullptr && !view->GetSelection().empty();
    }
    void SendObjectCommand(CDvw32Doc* document, UINT id) override {
        if (CDVView* view = activeViewOf(document))
            view->OnObjectCommand(id);
    }
};

} // namespace

std::unique_ptr<AddOnCommandRunner> MakeManagedAddOnCommandRunner() {
    return std::make_unique<ManagedAddOnCommands>();
}

} // namespace dvapp
