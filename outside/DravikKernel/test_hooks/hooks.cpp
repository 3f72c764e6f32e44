/*
 * Gives tests one public entry point into the kernel's test controls. Each function forwards its
 * arguments unchanged to the function of the same name in the detail namespace and returns that
 * function's result. Through them tests inject failures, point the kernel at their own files and
 * folders, and read state such as registered commands, idle counts and materials windows.
 */
#include "DravikKernel/test/hooks.h"

namespace dvkernel::test {

void setInstalledConfigurationsFolder(const std::wstring& folder) {
    detail::setInstalledConfigurationsFolder(folder);
}
void failStep(SessionStep step, bool fail) {
    detail::failStep(step, fail);
}
SessionState sessionState() {
    return detail::sessionState();
}
std::map<int, RegisteredCmd> registeredCommands() {
    return detail::registeredCommands();
}
bool macrosEnabled() {
    return detail::macrosEnabled();
}
std::wstring sessionLanguage() {
    return detail::sessionLanguage();
}
bool metric() {
    return detail::metric();
}
int brandCode() {
    return detail::brandCode();
}
unsigned idleCount() {
    return detail::idleCount();
}

void setVersionNotSupported(bool unsupported) {
    detail::setVersionNotSupported(unsupported);
}

unsigned materialWindowUpdates() {
    return detail::materialWindowUpdates();
}
std::size_t materialWindowsAlive() {
    return detail::materialWindowsAlive();
}
void setApplicationManagerProxy(IApplicationManagerProxy* proxy) {
    detail::setApplicationManagerProxy(proxy);
}
void setCreateToolsMode(bool on) {
    detail::setCreateToolsMode(on);
}
void setProductIniFileName(const std::wstring& path) {
    detail::setProductIniFileName(path);
}
void failFileHash(bool fail) {
    detail::failFileHash(fail);
}
void throwOnOpen(const std::wstring& path) {
    detail::throwOnOpen(path);
}
void refuseMacroTrees(int count) {
    detail::refuseMacroTrees(count);
}
// The fixtures of the tests here call it both before and after each test, so settings from one
// test do not carry into the next.
void reset() {
    detail::reset();
}

} // namespace dvkernel::test
