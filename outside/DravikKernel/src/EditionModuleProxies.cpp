/*
 * Keeps the state of the attachable 3D module and of the edit modules inside the kernel's shared
 * state, and lets callers set how the 3D module answers. Each getter and setter takes the kernel
 * state's mutex. Callbacks such as the foreign-file opener, the part reader and the photo
 * operations are copied out under the lock and run after it is released. The 3D proxy counts as
 * present only while at least one kind is attached, and the edit module only while its attach
 * counter is above zero. Many notification methods just record their call in the kernel trace.
 */
#include "DravikKernel/EditionModuleProxies.h"

#include "KernelState.h"

#include "DVDiagnostics/Trace.h"
#include "pal/text.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace dvkernel {
// For the kernel's reset (detail/control.h).
void clearEditionModules() {
    // One lock covers the whole reset, so no reader sees some fields cleared and others not.
    // Afterwards no module is attached, typed commands and batch opens are allowed, and no
    // callbacks are set.
    std::lock_guard lock(state().mutex);
    state().attached3D.clear();
    state().typedCommandsRefused = false;
    state().state3DA = false;
    state().state3DB = false;
    state().documents3D.clear();
    state().unavailable3DCommands.clear();
    state().commandAnswers3D.clear();
    state().commandStrings3D.clear();
    state().foreignOpener3D = nullptr;
    state().batchOpenRefused3D = false;
    state().partReader3D = nullptr;
    state().photo3D = nullptr;
    state().profiles3D.clear();
    state().editModules = 0;
}
} // namespace dvkernel

using dvkernel::state;

// Attaching is not recorded in the call record: it is the modules' doing, not the shell's.

CDVCom_Is3D* CDVCom_Is3D::Instance() {
    // Created once and never deleted, so the pointer stays valid for the whole process; whether it
    // is handed out is decided from the attached kinds on each call.
    static CDVCom_Is3D* instance = new CDVCom_Is3D;
    std::lock_guard lock(state().mutex);
    return state().attached3D.empty() ? nullptr : instance;
}

int CDVCom_Is3D::GetKind() const {
    std::lock_guard lock(state().mutex);
    const auto& kinds = state().attached3D;
    // The largest attached kind wins: with {1, 3, 2} attached the answer is 3, and with none it is
    // 0.
    return kinds.empty() ? 0 : *std::max_element(kinds.begin(), kinds.end());
}

void CDVCom_Is3D::Attach(int kind) {
    std::lock_guard lock(state().mutex);
    // Duplicates are kept, so attaching the same kind twice needs two detaches.
    state().attached3D.push_back(kind);
}

void CDVCom_Is3D::Detach(int kind) {
    std::lock_guard lock(state().mutex);
    auto& kinds = state().attached3D;
    // Only the first match is removed: detaching 2 from {2, 2} leaves {2}, and the module still
    // counts as present. A kind never attached is ignored.
    if (const auto it = std::find(kinds.begin(), kinds.end(), kind); it != kinds.end())
        kinds.erase(it);
}

bool CDVCom_Is3D::AllowsTypedCommands() const {
    std::lock_guard lock(state().mutex);
    return !state().typedCommandsRefused;
}

int CDVCom_Is3D::GetCommandState(UINT id, int& commandState) const {
    std::lock_guard lock(state().mutex);
    // An answer set through SetCommandStateAnswer wins over availability. Otherwise an unavailable
    // id gives commandState 1 and returns 0, and any other id gives commandState 0 and returns 1.
    if (const auto answer = state().commandAnswers3D.find(id); answer != state().commandAnswers3D.end()) {
        commandState = answer->second.second;
        return answer->second.first;
    }
    const bool unavailable = state().unavailable3DCommands.count(id) != 0;
    commandState = unavailable ? 1 : 0;
    return unavailable ? 0 : 1;
}

std::wstring CDVCom_Is3D::GetCommandString(UINT id) const {
    std::lock_guard lock(state().mutex);
    const auto it = state().commandStrings3D.find(id);
    // Ids without a set string get an empty one.
    return it == state().commandStrings3D.end() ? std::wstring() : it->second;
}

// The module keeps its own state; the shell's part is the key path it hands over.
bool CDVCom_Is3D::LoadState(const wchar_t* keyPath) {
    // Answers true after recording the key path; a null path is written as empty.
    dvtrace::record(dvkernel::kTraceName,
                    "CDVCom_Is3D::LoadState(" + pal::text::toUtf8(keyPath ? keyPath : L"") + ")");
    return true;
}

bool CDVCom_Is3D::SaveState(const wchar_t* keyPath) {
    // Answers true after recording the key path; a null path is written as empty.
    dvtrace::record(dvkernel::kTraceName,
                    "CDVCom_Is3D::SaveState(" + pal::text::toUtf8(keyPath ? keyPath : L"") + ")");
    return true;
}

bool CDVCom_Is3D::QueryStateA() const {
    std::lock_guard lock(state().mutex);
    return state().state3DA;
}

bool CDVCom_Is3D::QueryStateB() const {
    std::lock_guard lock(state().mutex);
    return state().state3DB;
}

bool CDVCom_Is3D::AsksToResetDrawingControls() {
    const CDVCom_Is3D* module = Instance();
    // True only when a module is attached, state A is set and state B is clear. Instance() and
    // QueryStateA() each take the mutex themselves, so no lock is taken here.
    return module != nullptr && module->QueryStateA() && !module->QueryStateB();
}

bool CDVCom_Is3D::Is3D(const CDvw32Doc* document) const {
    std::lock_guard lock(state().mutex);
    // A null document is never 3D; documents are keyed by their address alone.
    return document != nullptr && state().documents3D.count(document) != 0;
}

void CDVCom_Is3D::SetDocumentIs3D(const CDvw32Doc* document, bool is3D) {
    std::lock_guard lock(state().mutex);
    // Set semantics: marking a document twice is the same as once, and one unmark clears it.
    if (is3D)
        state().documents3D.insert(document);
    else
        state().documents3D.erase(document);
}

void CDVCom_Is3D::SetStates(bool a, bool b) {
    std::lock_guard lock(state().mutex);
    state().state3DA = a;
    state().state3DB = b;
}

void CDVCom_Is3D::SetTypedCommandsAllowed(bool allowed) {
    std::lock_guard lock(state().mutex);
    // Stored inverted so that the reset value, false, means allowed; batchOpenRefused3D follows
    // the same rule.
    state().typedCommandsRefused = !allowed;
}

void CDVCom_Is3D::SetCommandAvailable(UINT id, bool available) {
    std::lock_guard lock(state().mutex);
    if (available)
        state().unavailable3DCommands.erase(id);
    else
        state().unavailable3DCommands.insert(id);
}

void CDVCom_Is3D::SetCommandStateAnswer(UINT id, int result, int commandState) {
    std::lock_guard lock(state().mutex);
    // Overwrites any earlier answer for the id; the pair is the return value and commandState as
    // GetCommandState hands them out.
    state().commandAnswers3D[id] = {result, commandState};
}

void CDVCom_Is3D::SetCommandString(UINT id, std::wstring text) {
    std::lock_guard lock(state().mutex);
    state().commandStrings3D[id] = std::move(text);
}

void CDVCom_Is3D::GetProfiles(const void* viewObject, std::int32_t viewNumber,
                              std::vector<std::shared_ptr<const CDVProfile>>& profiles,
                              std::vector<std::int32_t>& colors) const {
    dvtrace::record(dvkernel::kTraceName, "CDVCom_Is3D::GetProfiles(" + std::to_string(viewNumber) + ")");
    // Both outputs are cleared first, so a view with no registered profiles yields two empty
    // vectors.
    profiles.clear();
    colors.clear();
    std::lock_guard lock(state().mutex);
    const auto it = state().profiles3D.find(viewObject);
    if (it == state().profiles3D.end())
        return;
    // Fresh profile objects are built from the stored names on every call. The colors are copied
    // as stored, and their count need not match the profiles.
    for (const std::wstring& name : it->second.first)
        profiles.push_back(std::make_shared<const CDVProfile>(name));
    colors = it->second.second;
}

bool CDVCom_Is3D::HasProfiles(const void* viewObject) const {
    std::lock_guard lock(state().mutex);
    // True even if empty lists were registered for the view.
    return state().profiles3D.count(viewObject) != 0;
}

void CDVCom_Is3D::ApplyProfile(const void*, const std::wstring& name) {
    dvtrace::record(dvkernel::kTraceName, "CDVCom_Is3D::ApplyProfile(" + pal::text::toUtf8(name) + ")");
}

void CDVCom_Is3D::SetViewProfiles(const void* viewObject, std::vector<std::wstring> names,
                                  std::vector<std::int32_t> colors) {
    std::lock_guard lock(state().mutex);
    // Replaces any earlier lists for the same view object.
    state().profiles3D[viewObject] = {std::move(names), std::move(colors)};
}

EditModuleProxy& EditModuleProxy::Instance() {
    // Never deleted either; unlike CDVCom_Is3D::Instance, it is handed out whether or not a module
    // is loaded.
    static EditModuleProxy* instance = new EditModuleProxy;
    return *instance;
}

bool EditModuleProxy::IsLoaded() const {
    std::lock_guard lock(state().mutex);
    return state().editModules > 0;
}

void EditModuleProxy::Attach() {
    std::lock_guard lock(state().mutex);
    // A counter rather than a flag: two attaches and one detach leave the module loaded.
    ++state().editModules;
}

void EditModuleProxy::Detach() {
    std::lock_guard lock(state().mutex);
    // Guarded so an extra detach leaves the count at zero instead of taking it below zero.
    if (state().editModules > 0)
        --state().editModules;
}

void CDVCom_Is3D::OnApplicationMessage(WPARAM wParam, LPARAM lParam) {
    dvtrace::record(dvkernel::kTraceName, "3D module message: " + std::to_string(wParam) + "," +
                                              std::to_string(static_cast<long long>(lParam)));
}

void CDVCom_Is3D::ReloadData() {
    dvtrace::record(dvkernel::kTraceName, "3D module reloads its data");
}

void CDVCom_Is3D::RefreshWindows() {
    dvtrace::record(dvkernel::kTraceName, "CDVCom_Is3D::RefreshWindows()");
}

void CDVCom_Is3D::SetShellDisabled(bool disabled) {
    dvtrace::record(dvkernel::kTraceName,
                    std::string("CDVCom_Is3D::SetShellDisabled(") + (disabled ? "true" : "false") + ")");
}

namespace {
std::string documentText(const CDvw32Doc* document) {
    // The address is formatted with %p into a fixed buffer that snprintf never overruns; a null
    // document is written as "none" instead.
    char text[32];
    std::snprintf(text, sizeof text, "%p", static_cast<const void*>(document));
    return document != nullptr ? text : "none";
}
} // namespace

void EditModuleProxy::SwitchPaneDocument(CWnd* pane, CDvw32Doc* previous, CDvw32Doc* document) {
    // Returns without recording anything when there is no pane or no edit module is loaded.
    if (pane == nullptr || !IsLoaded())
        return;
    dvtrace::record(dvkernel::kTraceName, "EditModuleProxy::SwitchPaneDocument(" + documentText(previous) +
                                              "," + documentText(document) + ")");
}

void CDVCom_Is3D::SetActiveDocument(CDvw32Doc* document) {
    dvtrace::record(dvkernel::kTraceName, "CDVCom_Is3D::SetActiveDocument(" + documentText(document) + ")");
}

void CDVCom_Is3D::OnDocumentChange(CDvw32Doc* from, CDvw32Doc* to, int closing) {
    dvtrace::record(dvkernel::kTraceName, "CDVCom_Is3D::OnDocumentChange(" + documentText(from) + "," +
                                              documentText(to) + "," + std::to_string(closing) + ")");
}

void CDVCom_Is3D::OnActiveDocumentSettled(CDvw32Doc* document) {
    dvtrace::record(dvkernel::kTraceName,
                    "CDVCom_Is3D::OnActiveDocumentSettled(" + documentText(document) + ")");
}

void CDVCom_Is3D::OnStartup() {
    dvtrace::record(dvkernel::kTraceName, "CDVCom_Is3D::OnStartup()");
}

void CDVCom_Is3D::OnStartupFinished() {
    dvtrace::record(dvkernel::kTraceName, "CDVCom_Is3D::OnStartupFinished()");
}

void CDVBasicEditEx::ChangePage() {
    dvtrace::record(dvkernel::kTraceName, "CDVBasicEditEx::ChangePage()");
}

CDvw32Doc* CDVCom_Is3D::OpenForeignFile(const wchar_t* path) {
    const std::wstring file = path != nullptr ? path : L"";
    dvtrace::record(dvkernel::kTraceName, "CDVCom_Is3D::OpenForeignFile(" + pal::text::toUtf8(file) + ")");
    // The opener is copied under the lock and called after it is released, so it runs unlocked and
    // may call methods here that take the same mutex. Without an opener the answer is null.
    std::function<CDvw32Doc*(const std::wstring&)> opener;
    {
        std::lock_guard lock(state().mutex);
        opener = state().foreignOpener3D;
    }
    return opener ? opener(file) : nullptr;
}

bool CDVCom_Is3D::OpenFiles(const DocInitParams& options, const std::vector<std::wstring>& files,
                            unsigned flags, const std::vector<bool>* opened) {
    (void)options;
    // Example: opened {true, false, true} gives "101", so two files with flags 0 are recorded as
    // "CDVCom_Is3D::OpenFiles(2,0,101)"; a null vector is written "-".
    std::string bits;
    if (opened != nullptr)
        for (const bool bit : *opened)
            bits += bit ? '1' : '0';
    dvtrace::record(dvkernel::kTraceName, "CDVCom_Is3D::OpenFiles(" + std::to_string(files.size()) + "," +
                                              std::to_string(flags) + "," + (opened ? bits : "-") + ")");
    // Succeeds unless SetBatchOpenRefused(true) was called; the options and the file names are not
    // used beyond the count.
    std::lock_guard lock(state().mutex);
    return !state().batchOpenRefused3D;
}

void CDVCom_Is3D::SetForeignFileOpener(std::function<CDvw32Doc*(const std::wstring&)> opener) {
    std::lock_guard lock(state().mutex);
    state().foreignOpener3D = std::move(opener);
}

bool CDVCom_Is3D::ReadIntoPart(CDvw32Doc& part, const wchar_t* path, int mode) {
    const std::wstring file = path != nullptr ? path : L"";
    dvtrace::record(dvkernel::kTraceName, "CDVCom_Is3D::ReadIntoPart(" + pal::text::toUtf8(file) + "," +
                                              std::to_string(mode) + ")");
    // Copied out under the lock like the opener; without a reader the answer is false and the part
    // is left untouched.
    std::function<bool(CDvw32Doc&, const std::wstring&, int)> reader;
    {
        std::lock_guard lock(state().mutex);
        reader = state().partReader3D;
    }
    return reader && reader(part, file, mode);
}

void CDVCom_Is3D::SetPartReader(std::function<bool(CDvw32Doc&, const std::wstring&, int)> reader) {
    std::lock_guard lock(state().mutex);
    state().partReader3D = std::move(reader);
}

bool CDVCom_Is3D::HasPhotoView() const {
    std::lock_guard lock(state().mutex);
    // True once photo operations are set, even before either photo entry point is used.
    return static_cast<bool>(state().photo3D);
}

namespace {
// Shared by ViewPhoto and PhotoProperties: records the command number, then calls the operations
// copied out under the lock, answering 0 when none are set.
int askPhoto(UINT command, CDvw32Doc* document) {
    dvtrace::record(dvkernel::kTraceName, "CDVCom_Is3D photo operation " + std::to_string(command));
    std::function<int(UINT, CDvw32Doc*)> operations;
    {
        std::lock_guard lock(state().mutex);
        operations = state().photo3D;
    }
    return operations ? operations(command, document) : 0;
}
} // namespace

int CDVCom_Is3D::ViewPhoto(CDvw32Doc* document) {
    // Each photo entry point passes its own fixed command number, so one set of operations can
    // tell the two apart.
    return askPhoto(1419, document);
}

int CDVCom_Is3D::PhotoProperties(CDvw32Doc* document) {
    return askPhoto(3182, document);
}

void CDVCom_Is3D::SetPhotoOperations(std::function<int(UINT, CDvw32Doc*)> operations) {
    std::lock_guard lock(state().mutex);
    state().photo3D = std::move(operations);
}

void CDVCom_Is3D::SetBatchOpenRefused(bool refused) {
    std::lock_guard lock(state().mutex);
    state().batchOpenRefused3D = refused;
}
