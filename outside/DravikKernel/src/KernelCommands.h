// The commands the stand-in kernel carries out itself, as the session reaches them.
#pragma once

namespace dvkernel {

// At FinishInitSession: the kernel's command objects join the command registry.
void registerKernelCommands();
// At idle: a command that asked to end from inside one of its own controls ends.
void endKernelCommandsAskedToEnd();

// Every main frame's system panel shows the selection-filter set (-1: none).
void showSelectionFilters(int set);
// What a command put on the system panel goes as it ends: the filter buttons leave, and the
// panel's controls are reset and disabled in every main frame.
void endCommandOnPanel();

// Each command's own part of the two above.
void registerMoveSelection();
void endMoveSelectionIfAsked();
void registerPlaceText();
void endPlaceTextIfAsked();
void registerExtrusion();
void endExtrusionIfAsked();
void registerSketchSettings();
void endSketchSettingsIfAsked();

} // namespace dvkernel
