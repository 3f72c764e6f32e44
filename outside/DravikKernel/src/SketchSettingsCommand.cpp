// The stand-in kernel's sketch settings: which relations its sketches keep across the whole
// sketch. The person ticks them in the shell's check-list dialog; the kernel keeps the ticks for
// the session and says which it keeps.
#include "KernelCommands.h"
#include "KernelState.h"

#include "DVDiagnostics/DVLog.h"
#include "DravikKernel/Commands.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/KernelServices.h"
#include "pal/text.h"

#include <string>
#include <vector>

namespace dvkernel {
namespace {

constexpr unsigned kSketchSettings = 1799;
// The rows' captions among the kernel's strings, in the order of the kept flags.
constexpr std::uint32_t kFirstRelationString = 1795;

int runSketchSettings(CDvw32Doc*) {
    DravikServerAppProxy* shell = DravikServerAppProxy::Instance();
    if (shell == nullptr)
        return 0;
    std::array<std::int32_t, kSketchRelations> ticks;
    {
        std::lock_guard lock(state().mutex);
        ticks = state().sketchRelations;
    }
    std::vector<SketchSetGlobalRow> rows;
    for (std::size_t i = 0; i < ticks.size(); ++i)
        rows.push_back({kFirstRelationString + static_cast<std::uint32_t>(i), L"", &ticks[i]});
    if (!shell->ShowSketchSetGlobalDialog(&rows))
        return 1;
    std::wstring kept;
    for (std::size_t i = 0; i < ticks.size(); ++i)
        if (ticks[i] != 0)
            kept += (kept.empty() ? L"" : L", ") + DVLoadString(rows[i].StringId);
    {
        std::lock_guard lock(state().mutex);
        state().sketchRelations = ticks;
    }
    DVLog_Write(DVLogProgress, "Sketch relations kept: %s",
                kept.empty() ? "none" : pal::text::toUtf8(kept).c_str());
    return 1;
}

} // namespace

void registerSketchSettings() {
    DVCommandContainer& commands = DVCommandContainer::Instance();
    if (commands.GetCommand(kSketchSettings) == nullptr)
        commands.RegisterCommand(
            new DVDocumentCommand(kSketchSettings, L"SketchSettings", &runSketchSettings, nullptr, {}),
            kSketchSettings);
}

void endSketchSettingsIfAsked() {}

} // namespace dvkernel
