/*
 * Keeps the kernel's commands in one table, so that registering them and running each one's idle
 * check both happen in the table's order. Also holds the steps the commands share when they end on
 * the system panel: the selection filters are hidden in every main frame, and the panel's controls
 * are disabled through the shell.
 */
#include "KernelCommands.h"

#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/UIModuleProxy.h"

namespace dvkernel {
namespace {

// One function pointer per phase, so adding a command means adding a single row to kCommands.
struct KernelCommand {
    void (*registerIt)();
    void (*endIfAsked)();
};

constexpr KernelCommand kCommands[] = {
    {&registerMoveSelection, &endMoveSelectionIfAsked},
    {&registerPlaceText, &endPlaceTextIfAsked},
    {&registerExtrusion, &endExtrusionIfAsked},
    {&registerSketchSettings, &endSketchSettingsIfAsked},
};

} // namespace

void registerKernelCommands() {
    for (const KernelCommand& command : kCommands)
        command.registerIt();
}

void endKernelCommandsAskedToEnd() {
    for (const KernelCommand& command : kCommands)
        command.endIfAsked();
}

void showSelectionFilters(int set) {
    UIModuleProxy& ui = UIModuleProxy::Instance();
    // Without a loaded UI module nothing changes; otherwise the set is applied to each frame that
    // ForEachMainFrame visits.
    if (UIModuleProxy::Module* module = ui.GetModule())
        ui.ForEachMainFrame([&](CFrameWnd* frame) { module->SetSelectionFilterSet(frame, set); });
}

void endCommandOnPanel() {
    showSelectionFilters(-1);
    // Without a shell instance, only the filters are hidden.
    if (DravikServerAppProxy* shell = DravikServerAppProxy::Instance())
        shell->DisableSyspanelControls();
}

} // namespace dvkernel
