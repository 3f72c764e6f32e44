/*
 * Forwards each test-only hook in pal::test to its counterpart in pal::detail, one call each, and
 * the text overload of pushAnswer goes to pushTextAnswer. The manual clock, the responder's answer
 * queue, whether anyone is at a display, and armed write failures all keep their state on the
 * detail side.
 */
#include "pal/test/hooks.h"

namespace pal::test {

void setManualClock(bool manual) {
    detail::setManualClock(manual);
}
void advanceClock(std::uint64_t ms) {
    detail::advanceClock(ms);
}

void pushAnswer(int answer) {
    detail::pushAnswer(answer);
}
void pushAnswer(const std::wstring& answer) {
    detail::pushTextAnswer(answer);
}
void reloadAnswerScript() {
    detail::reloadAnswerScript();
}
void clearAnswers() {
    detail::clearAnswers();
}
std::size_t pendingAnswers() {
    return detail::pendingAnswers();
}
void setNobodyAtADisplay(bool nobody) {
    detail::setNobodyAtADisplay(nobody);
}

void injectWriteFailure(WriteStep step, int error) {
    detail::injectWriteFailure(step, error);
}
void clearWriteFailure() {
    detail::clearWriteFailure();
}

} // namespace pal::test
