/*
 * Keeps the process-wide command table in the shared kernel state, guarded by its mutex, and maps
 * each id to a name, flags and an optional command object. Registration fills entries. Lookup and
 * run functions copy the shared_ptr out under the lock and call the command only after releasing
 * it. OnCmdMsg links this table to framework command routing: update requests enable or disable an
 * item or defer to the command, and command requests run it with the active document.
 */
#include "DravikKernel/Commands.h"
#include "DravikKernel/CommandCatalogue.h"

#include "KernelState.h"

#include "DVDiagnostics/Trace.h"
#include "DVTextCore/I18n.h"
#include "afx/cmdtarget.h"
#include "pal/text.h"

#include <cstdint>
#include <memory>

using namespace dvkernel;

namespace {

bool inCommandSpace(unsigned id) {
    // Valid ids run from 1 to kLastCommandId inclusive, so 0 is never accepted.
    return id >= 1 && id <= DVCommandContainer::kLastCommandId;
}

std::shared_ptr<DVCommand> commandOf(unsigned id) {
    std::lock_guard lock(state().mutex);
    const auto it = state().commands.find(id);
    return it == state().commands.end() ? nullptr : it->second.command;
}

} // namespace

// A document command needs both a document and a run function, and returns 0 otherwise.
int DVDocumentCommand::Run(CDvw32Doc* document, std::int64_t) {
    return document != nullptr && run_ != nullptr ? run_(document) : 0;
}

// Returns false when there is nothing to update with. OnCmdMsg then enables the item by default.
bool DVDocumentCommand::UpdateUI(CDvw32Doc* document, CCmdUI* cmdUI) {
    if (document == nullptr || cmdUI == nullptr || update_ == nullptr)
        return false;
    update_(document, cmdUI);
    return true;
}

int DVSystemCommand::Run(CDvw32Doc*, std::int64_t argument) {
    return run_ != nullptr ? run_(argument) : 0;
}

bool DVSystemCommand::UpdateUI(CDvw32Doc*, CCmdUI* cmdUI) {
    if (cmdUI == nullptr || update_ == nullptr)
        return false;
    update_(cmdUI);
    return true;
}

DVCommandContainer& DVCommandContainer::Instance() {
    static DVCommandContainer* instance = new DVCommandContainer;
    return *instance;
}

bool DVCommandContainer::RegisterCommand(DVCommand* command, unsigned id) {
    // The pointer is owned from here on. When the id is outside the command space or already has a
    // command object, the command is deleted as this function returns.
    std::shared_ptr<DVCommand> owned(command);
    bool accepted = false;
    if (owned && inCommandSpace(id)) {
        std::lock_guard lock(state().mutex);
        CommandEntry& entry = state().commands[id];
        // An entry created by the name-only overloads has no command object and can still receive
        // one. An existing command object is never replaced.
        if (!entry.command) {
            commandsChanged();
            entry.name = DVRegisteredCommandName(id, owned->GetName());
            // commandId comes from the command's own GetId, not from the id it is filed under.
            entry.commandId = static_cast<int>(owned->GetId());
            entry.flags = owned->GetFlags().raw();
            entry.command = owned;
            accepted = true;
        }
    }
    dvtrace::record(kTraceName, "RegisterCommand(" +
                                    std::string(command ? command->isSystemCommand() ? "system," : "document,"
                                                        : "null,") +
                                    std::to_string(id) + ")" + (accepted ? "" : " -> refused"));
    return accepted;
}

bool DVCommandContainer::RegisterCommand(unsigned id, std::wstring_view name, DVCommandFlags flags) {
    // Sets the name and flags even on an existing entry and keeps any command object already
    // attached. commandId becomes the id itself.
    const bool accepted = inCommandSpace(id);
    if (accepted) {
        std::lock_guard lock(state().mutex);
        CommandEntry& entry = state().commands[id];
        commandsChanged();
        entry.name = name;
        entry.commandId = static_cast<int>(id);
        entry.flags = flags.raw();
    }
    dvtrace::record(kTraceName, "RegisterCommand(" + std::to_string(id) + "," + pal::text::toUtf8(name) +
                                    "," + std::to_string(flags.raw()) + ")" +
                                    (accepted ? "" : " -> refused"));
    return accepted;
}

void DVCommandContainer::RegisterCommands(unsigned first, unsigned last, DVCommandFlags flags) {
    {
        std::lock_guard lock(state().mutex);
        // Out-of-range bounds are clamped, so RegisterCommands(0, 5) covers ids 1 to 5. A range
        // with first above last adds nothing. try_emplace leaves existing entries untouched.
        if (first < 1)
            first = 1;
        if (last > kLastCommandId)
            last = kLastCommandId;
        commandsChanged();
        for (unsigned id = first; id <= last; ++id)
            state().commands.try_emplace(id, CommandEntry{{}, static_cast<int>(id), flags.raw(), nullptr});
    }
    // The trace shows the clamped bounds, not the ones passed in.
    dvtrace::record(kTraceName, "RegisterCommands(" + std::to_string(first) + "," + std::to_string(last) +
                                    "," + std::to_string(flags.raw()) + ")");
}

bool DVCommandContainer::IsRegistered(unsigned id) const {
    std::lock_guard lock(state().mutex);
    return state().commands.count(id) > 0;
}

DVCommand* DVCommandContainer::GetCommand(unsigned id) const {
    return commandOf(id).get();
}

std::optional<std::wstring> DVCommandContainer::GetCommandName(unsigned id) const {
    std::lock_guard lock(state().mutex);
    const auto it = state().commands.find(id);
    if (it == state().commands.end())
        return std::nullopt;
    return it->second.name;
}

std::optional<unsigned> DVCommandContainer::GetCommandId(std::wstring_view name) const {
    if (name.empty())
        return std::nullopt;
    {
        std::lock_guard lock(state().mutex);
        // Registered names are searched first, case-insensitively, and the size check quickly
        // rejects names of another length. The first match in the table's own iteration order
        // wins.
        for (const auto& [id, entry] : state().commands)
            if (entry.name.size() == name.size() && pal::text::equalsNoCase(entry.name, name))
                return id;
    }
    // The kernel's own commands are known by name before anybody registers them.
    for (const DVCatalogueCommand& command : DVCommandCatalogue())
        if (pal::text::equalsNoCase(command.name, name))
            return command.id;
    return std::nullopt;
}

DVCommandFlags DVCommandContainer::GetCommandFlags(unsigned id) const {
    std::lock_guard lock(state().mutex);
    const auto it = state().commands.find(id);
    return it == state().commands.end() ? DVCommandFlags() : DVCommandFlags(it->second.flags);
}

std::vector<unsigned> DVCommandContainer::GetCommandIds() const {
    std::lock_guard lock(state().mutex);
    std::vector<unsigned> ids;
    ids.reserve(state().commands.size());
    for (const auto& entry : state().commands)
        ids.push_back(entry.first);
    return ids;
}

std::optional<int> DVCommandContainer::RunCommand(unsigned id, CDvw32Doc* document, std::int64_t argument) {
    // Held outside the lock: the run function may register or unregister commands, its own
    // id among them.
    const std::shared_ptr<DVCommand> command = commandOf(id);
    // nullopt means the id has no command object, which includes entries that have only a name.
    // Otherwise the command's own result is returned, and that result may be 0.
    if (!command)
        return std::nullopt;
    return command->Run(document, argument);
}

bool DVCommandContainer::UpdateCommandUI(unsigned id, CDvw32Doc* document, CCmdUI* cmdUI) {
    const std::shared_ptr<DVCommand> command = commandOf(id);
    return command && command->UpdateUI(document, cmdUI);
}

bool DVCommandContainer::OnCmdMsg(unsigned id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo,
                                  CDvw32Doc* activeDocument) {
    const std::shared_ptr<DVCommand> command = commandOf(id);
    if (!command)
        return false;
    // System commands run without a document, while document commands need an active one.
    const bool runnable = command->isSystemCommand() || activeDocument != nullptr;
    if (code == CN_UPDATE_COMMAND_UI) {
        auto* cmdUI = static_cast<CCmdUI*>(extra);
        if (cmdUI == nullptr)
            return false;
        // With no active document, the item is disabled and given a translated reason instead of
        // asking the command.
        if (!runnable) {
            cmdUI->Enable(FALSE);
            cmdUI->SetDisabledReason(Dravik::I18n::Translate("commands.disabled.no_drawing").c_str());
        } else if (!command->UpdateUI(activeDocument, cmdUI))
            cmdUI->Enable(TRUE);
        return true;
    }
    // Any other notification code, or a command that cannot run now, is left for other handlers.
    if (code != CN_COMMAND || !runnable)
        return false;
    // When handlerInfo is given, the router is only asking whether a handler exists, so true is
    // returned without running the command.
    if (handlerInfo != nullptr)
        return true;
    // extra is passed on as the run argument, its pointer value widened to 64 bits.
    command->Run(activeDocument, static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(extra)));
    return true;
}
