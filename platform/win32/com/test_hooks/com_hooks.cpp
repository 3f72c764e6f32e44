/*
 * Test-only hooks that pass each call straight to the server's own detail functions for its
 * limits, refused thread starts and counters.
 */
#include "pal/test/com_hooks.h"

namespace pal::com::test {

ServerLimits serverLimits() {
    return detail::serverLimitSettings();
}
void setServerLimits(const ServerLimits& limits) {
    detail::setServerLimitSettings(limits);
}
void resetServerLimits() {
    detail::restoreServerLimits();
}

void refuseThreadStarts(int count) {
    detail::refuseThreadStarts(count);
}
std::uint64_t failedAccepts() {
    return detail::failedAccepts();
}
// Reads the process-wide count that the connection's thread raises as it queues a frame and
// frameDone lowers.
int framesWaiting() {
    return detail::framesWaiting();
}

} // namespace pal::com::test
