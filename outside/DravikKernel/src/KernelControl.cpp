/*
 * Gives outside control over the kernel's shared state. Every getter and setter takes the state
 * mutex for the one field it touches, so each call is atomic on its own but a series of calls is
 * not. registeredCommands hands out a copy of the command table, not the table itself. reset puts
 * every field back to its starting value under the lock, then clears documents, caption, UI
 * module, edition modules, services and the configurations folder with the lock released.
 * StVersionNotSupported reads the same flag that setVersionNotSupported writes.
 */
#include "DravikKernel/detail/control.h"

#include "KernelState.h"
#include "SessionServices.h"

#include "DravikKernel/Commands.h"
#include "DravikKernel/KernelServices.h"

namespace dvkernel {
void clearDocuments();
void resetCaption();
void clearUiModule();
void clearEditionModules();
} // namespace dvkernel

namespace dvkernel::detail {

// failing is a set, so marking a step twice has no further effect and a single call with false
// clears it.
void failStep(SessionStep step, bool fail) {
    std::lock_guard lock(state().mutex);
    if (fail)
        state().failing.insert(step);
    else
        state().failing.erase(step);
}

SessionState sessionState() {
    std::lock_guard lock(state().mutex);
    return state().session;
}

// The copy is made under the lock, and each command object is reduced to two flags, present and
// system command, so nothing in the result points into the shared table. Keys are cast from
// unsigned to int.
std::map<int, RegisteredCmd> registeredCommands() {
    std::lock_guard lock(state().mutex);
    std::map<int, RegisteredCmd> commands;
    for (const auto& [id, entry] : state().commands)
        commands[static_cast<int>(id)] = {entry.name, entry.commandId, entry.flags, entry.command != nullptr,
                                          entry.command && entry.command->isSystemCommand()};
    return commands;
}

bool macrosEnabled() {
    std::lock_guard lock(state().mutex);
    return state().macros;
}

std::wstring sessionLanguage() {
    std::lock_guard lock(state().mutex);
    return state().language;
}

bool metric() {
    std::lock_guard lock(state().mutex);
    return state().metric;
}

int brandCode() {
    std::lock_guard lock(state().mutex);
    return state().brand;
}

unsigned idleCount() {
    std::lock_guard lock(state().mutex);
    return state().idleCount;
}

void setCreateToolsMode(bool on) {
    std::lock_guard lock(state().mutex);
    state().createToolsMode = on;
}

void setProductIniFileName(const std::wstring& path) {
    std::lock_guard lock(state().mutex);
    state().productIni = path;
}

void failFileHash(bool fail) {
    std::lock_guard lock(state().mutex);
    state().failFileHash = fail;
}

void throwOnOpen(const std::wstring& path) {
    std::lock_guard lock(state().mutex);
    state().throwOnOpen = path;
}

void refuseMacroTrees(int count) {
    std::lock_guard lock(state().mutex);
    state().macroTreesRefused = count;
}

void setVersionNotSupported(bool unsupported) {
    std::lock_guard lock(state().mutex);
    state().versionNotSupported = unsupported;
}

void reset() {
    // The command objects go outside the lock: a destructor may be the shell's.
    std::map<unsigned, CommandEntry> commands;
    {
        std::lock_guard lock(state().mutex);
        KernelState& s = state();
        s.session = SessionState::Closed;
        s.failing.clear();
        // The table is emptied by swapping, and the old entries are destroyed when commands goes
        // out of scope at the end of reset, after all the clears below.
        commands.swap(s.commands);
        // commandsChanged is called with the table already empty and the mutex still held.
        commandsChanged();
        s.macros = true;
        s.language.clear();
        s.metric = true;
        s.brand = 0;
        s.createToolsMode = false;
        s.idleCount = 0;
        s.repositoryChanges.clear();
        // All four sketch relation flags go back to 1.
        s.sketchRelations = {1, 1, 1, 1};
        s.productIni.clear();
        s.failFileHash = false;
        s.versionNotSupported = false;
        s.throwOnOpen.clear();
        s.macroTreesRefused = 0;
    }
    // These run after the lock's block has closed, so none of them runs with the state mutex held.
    clearDocuments();
    resetCaption();
    clearUiModule();
    clearEditionModules();
    resetServices();
    setInstalledConfigurationsFolder({});
}

} // namespace dvkernel::detail

// Reads the flag that setVersionNotSupported writes, under the same mutex.
bool StVersionNotSupported() {
    std::lock_guard lock(dvkernel::state().mutex);
    return dvkernel::state().versionNotSupported;
}
