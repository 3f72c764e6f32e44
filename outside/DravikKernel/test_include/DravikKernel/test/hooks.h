// Test hooks of the kernel stand-in; they live in DravikKernel_test_hooks, which product targets
// never link.
//
// A child process started by a test (DV_PAL_TEST=1) reads injected step failures from the
// environment instead: DV_KERNEL_FAIL lists the failing steps by name, separated by commas
// ("PreInitSession,FinishInitSession"), and DV_PRODUCT_INI names the product INI.
// DV_KERNEL_SPACEBALL (any process, as the real program has no device of its own) plugs in a
// 3D mouse with that many buttons, 1 to 32, named "Button 1" onwards, unless one is plugged in.
#pragma once

#include "DravikKernel/ApplicationManager.h"
#include "DravikKernel/detail/control.h"

#include <cstdint>
#include <map>
#include <string>

namespace dvkernel::test {

using SessionStep = detail::SessionStep;
using SessionState = detail::SessionState;

// Makes a step fail (or succeed again) from now on.
void failStep(SessionStep step, bool fail = true);
SessionState sessionState();

using RegisteredCmd = detail::RegisteredCmd;
std::map<int, RegisteredCmd> registeredCommands();

bool macrosEnabled();
std::wstring sessionLanguage();
bool metric();
int brandCode();
unsigned idleCount();
// How often the 3D module's materials windows were brought up to date.
unsigned materialWindowUpdates();
// How many materials windows the 3D module made and has not destroyed.
std::size_t materialWindowsAlive();
void setCreateToolsMode(bool on);
// Managed add-ons of the test's own behind the application manager's proxy; null: none again.
void setApplicationManagerProxy(IApplicationManagerProxy* proxy);

// Stands a folder of the test's for the installed configurations beside the program; empty
// restores it.
void setInstalledConfigurationsFolder(const std::wstring& folder);

// Overrides the product INI's name; empty restores the rule of the program folder.
void setProductIniFileName(const std::wstring& path);

// Reading a damaged disk or file: Dravik::FileHash fails from now on (or no longer); the next
// open of `path` throws (empty: none does).
void failFileHash(bool fail = true);
// The kernel reports the active document's version as one it does not support.
void setVersionNotSupported(bool unsupported = true);
void throwOnOpen(const std::wstring& path);
// The macro manager cannot make the next `count` trees it is asked for.
void refuseMacroTrees(int count);

// Everything above back to the state of a fresh process: session closed, no failures, no
// commands, no locale, macros on, create-tools mode off, no documents, the default caption,
// no main window or frames, no edition module attached.
void reset();

} // namespace dvkernel::test
