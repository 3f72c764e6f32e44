// The commands the stand-in kernel carries out itself, as the session reaches them.
#pragma once

namespace dvkernel {

// At FinishInitSession: the kernel's command objects join the command registry.
void registerKernelCommands();
// At idle: a command that asked to end from inside one of its own controls ends.
void endKernelCommandsAskedToEnd();

} // namespace dvkernel
