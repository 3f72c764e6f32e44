/*
 * Runs an interactive command against a document and routes the host's callbacks back to it. Start
 * opens the command on the view's document, installs one shared host and stores the command in a
 * static map by document, which also keeps it alive. The host looks the command up by document for
 * each step, key, close request or auto-menu button. Terminate ends the command, drops it from the
 * map and closes the document's command.
 */
#include "DravikUI/FormsCommand.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/View.h"
#include "DravikUI/AutoMenu.h"

#include <map>

namespace dvpf {

namespace {

// The running commands, held until they end.
std::map<const CDvw32Doc*, std::shared_ptr<StdCmd>>& running() {
    // One command per document; the shared_ptr keeps the command alive while it runs.
    static std::map<const CDvw32Doc*, std::shared_ptr<StdCmd>> commands;
    return commands;
}

class Host : public InteractiveCommandHost {
public:
    // Each further step calls the running command's Begin again; false when no command runs on the
    // document.
    bool NextStep(CDvw32Doc* document) override {
        const std::shared_ptr<StdCmd> command = StdCmd::RunningOn(document);
        if (command == nullptr)
            return false;
        command->Begin();
        return true;
    }
    void Terminated(CDvw32Doc* document) override {
        if (const std::shared_ptr<StdCmd> command = StdCmd::RunningOn(document))
            command->Terminate();
    }
    bool KeyPressed(CDvw32Doc* document, int key) override {
        const std::shared_ptr<StdCmd> command = StdCmd::RunningOn(document);
        return command != nullptr && command->OnDvKeyPressed(key);
    }
    bool UserClose(CDvw32Doc* document) override {
        const std::shared_ptr<StdCmd> command = StdCmd::RunningOn(document);
        return command != nullptr && command->OnUserCloseCommand(false);
    }
    // An auto-menu button is the key it stands for.
    bool AutoMenuCommand(CDvw32Doc* document, UINT id, bool run) override {
        // With run false this only answers whether the button applies: true when it maps to a key
        // and a command is running.
        const Dravik::UI::AutoMenuController* menu = Dravik::UI::AutoMenuController::Instance();
        const int key = menu != nullptr ? menu->GetButtonKey(id) : 0;
        const std::shared_ptr<StdCmd> command = key != 0 ? StdCmd::RunningOn(document) : nullptr;
        if (command == nullptr)
            return false;
        if (run)
            command->OnDvKeyPressed(key);
        return true;
    }
};

// One host for every command; Start installs it each time.
Host g_host;

} // namespace

StdCmd::~StdCmd() = default;

// The command must be owned by a shared_ptr, since shared_from_this is used; it returns false
// without starting if already running or if the document refuses BeginCommand.
bool StdCmd::Start(CDVView* view) {
    CDvw32Doc* document = view != nullptr ? view->GetDvwDocument() : nullptr;
    if (document == nullptr || IsRunning() || !document->BeginCommand(name_))
        return false;
    SetInteractiveCommandHost(&g_host);
    document_ = document;
    view_ = view;
    // Stored before Begin so that callbacks made during Begin find the command.
    running()[document] = shared_from_this();
    Begin();
    return true;
}

void StdCmd::Terminate() {
    if (!IsRunning())
        return;
    // Kept alive to the end of its own ending.
    const std::shared_ptr<StdCmd> self = shared_from_this();
    CDvw32Doc* document = document_;
    // End runs while document_ and view_ are still set.
    End();
    document_ = nullptr;
    view_ = nullptr;
    running().erase(document);
    document->EndCommand();
    // The panel's controls are reset and disabled with every command's end.
    if (DravikServerAppProxy* shell = DravikServerAppProxy::Instance())
        shell->DisableSyspanelControls();
}

std::shared_ptr<StdCmd> StdCmd::RunningOn(const CDvw32Doc* document) {
    const auto found = running().find(document);
    return found == running().end() ? nullptr : found->second;
}

} // namespace dvpf
