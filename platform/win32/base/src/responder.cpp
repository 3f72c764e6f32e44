/*
 * Answers prompts when no person does, from a process-wide queue of answers. The queue is filled
 * from the script file named by DV_PAL_ANSWERS, read on the first take, or by the test hooks in
 * pal::detail. Those hooks mark the script as loaded so that it cannot add to or override their
 * answers. ask takes the next answer, journals each outcome and prints to stderr any answer it did
 * not receive or refused. It falls back to the prompt's default when the queue is empty or the
 * answer is text. Atomic flags record whether a display shows windows, whether it was lost, and
 * whether a test declared it unattended.
 */
#include "pal/responder.h"

#include "pal/detail/control.h"
#include "pal/journal.h"
#include "pal/text.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>

namespace pal::responder {
namespace {

struct Queue {
    std::mutex mutex;
    std::deque<Answer> answers;
    // Once true, take never reads the script file again.
    bool scriptLoaded = false;
};

Queue& queue() {
    // Allocated and never freed, so the queue outlives static destruction.
    static Queue* q = new Queue;
    return *q;
}

// A line of digits (with an optional sign) is a number; anything else is text.
Answer parse(const std::string& line) {
    Answer a;
    size_t i = (!line.empty() && (line[0] == '-' || line[0] == '+')) ? 1 : 0;
    // At most nine digits keeps atoi within int. "+7" gives 7, "1234567890" stays text, and a lone
    // "-" has no digits and stays text.
    bool digits = i < line.size() && line.size() - i <= 9;
    for (size_t j = i; digits && j < line.size(); ++j)
        digits = line[j] >= '0' && line[j] <= '9';
    if (digits)
        a.number = std::atoi(line.c_str());
    else
        a.text = text::fromUtf8(line);
    return a;
}

// Another process's answers come from the file named by DV_PAL_ANSWERS, read once.
void loadScript(Queue& q) {
    if (q.scriptLoaded)
        return;
    // The flag is set before reading, so a missing or unreadable file is not retried on the next
    // take.
    q.scriptLoaded = true;
    const char* file = std::getenv("DV_PAL_ANSWERS");
    if (!file || !*file)
        return;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // Stripping the carriage return lets files with CRLF line endings parse; blank lines and
        // lines starting with '#' are skipped.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        q.answers.push_back(parse(line));
    }
}

// Gives the fields shared by every journal record; callers append "by" or "reason".
std::vector<std::pair<std::string, std::string>> fieldsOf(const Prompt& prompt, const std::string& answer) {
    return {{"kind", prompt.kind},
            {"text", text::toUtf8(prompt.text)},
            {"caption", text::toUtf8(prompt.caption)},
            {"flags", std::to_string(prompt.flags)},
            {"answer", answer}};
}

} // namespace

namespace {
std::atomic<bool> displayShown{false};
std::atomic<bool> displayGone{false};
// Set by a test that needs the unattended loops on whichever display it runs.
std::atomic<bool> nobodyThere{false};
} // namespace

bool displayLost() {
    return displayGone.load();
}

// The display is also marked as not shown. Nothing in this code clears the lost flag again.
void setDisplayLost() {
    displayGone.store(true);
    displayShown.store(false);
}

bool displayShowsWindows() {
    return displayShown.load() && !nobodyThere.load();
}

// Requires a display that shows windows and no test in progress.
bool personAnswers() {
    return displayShowsWindows() && !effects::underTest();
}

void setDisplayShown(bool shown) {
    displayShown.store(shown);
}

std::string Answer::describe() const {
    return number ? std::to_string(*number) : text::toUtf8(text);
}

// Answers are handed out in first-in, first-out order, and the script is loaded lazily under the
// same lock.
std::optional<Answer> take() {
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    loadScript(q);
    if (q.answers.empty())
        return std::nullopt;
    Answer a = std::move(q.answers.front());
    q.answers.pop_front();
    return a;
}

void answered(const Prompt& prompt, const std::string& answer, const std::string& by) {
    auto fields = fieldsOf(prompt, answer);
    fields.emplace_back("by", by);
    journal::record("prompt", std::move(fields));
}

void unanswered(const Prompt& prompt, const std::string& taken) {
    journal::record("prompt.unanswered", fieldsOf(prompt, taken));
    std::fprintf(stderr, "%s: %s: %s (no answer given; taking %s)\n", prompt.kind.c_str(),
                 text::toUtf8(prompt.caption).c_str(), text::toUtf8(prompt.text).c_str(), taken.c_str());
}

void refused(const Prompt& prompt, const Answer& answer, const std::string& reason) {
    auto fields = fieldsOf(prompt, answer.describe());
    fields.emplace_back("reason", reason);
    journal::record("prompt.refused", std::move(fields));
    std::fprintf(stderr, "%s: %s: %s (answer \"%s\" refused: %s)\n", prompt.kind.c_str(),
                 text::toUtf8(prompt.caption).c_str(), text::toUtf8(prompt.text).c_str(),
                 answer.describe().c_str(), reason.c_str());
}

int ask(const Prompt& prompt) {
    const std::optional<Answer> a = take();
    if (!a) {
        unanswered(prompt, std::to_string(prompt.defaultAnswer));
        return prompt.defaultAnswer;
    }
    // A text answer is still used up from the queue even though it is refused; for example, the
    // queue ["yes"] gives the default and leaves the queue empty.
    if (!a->number) {
        refused(prompt, *a, "a number was expected");
        return prompt.defaultAnswer;
    }
    answered(prompt, std::to_string(*a->number), "responder");
    return *a->number;
}

} // namespace pal::responder

namespace pal::detail {

void pushAnswer(int answer) {
    auto& q = responder::queue();
    std::lock_guard lock(q.mutex);
    q.scriptLoaded = true; // a test's own queue replaces any script
    q.answers.push_back(responder::Answer{answer, {}});
}

void pushTextAnswer(const std::wstring& answer) {
    auto& q = responder::queue();
    std::lock_guard lock(q.mutex);
    q.scriptLoaded = true;
    q.answers.push_back(responder::Answer{std::nullopt, answer});
}

// Empties the queue and also keeps the script from being read.
void clearAnswers() {
    auto& q = responder::queue();
    std::lock_guard lock(q.mutex);
    q.answers.clear();
    q.scriptLoaded = true;
}

// The next take reads the script file again.
void reloadAnswerScript() {
    auto& q = responder::queue();
    std::lock_guard lock(q.mutex);
    q.answers.clear();
    q.scriptLoaded = false;
}

std::size_t pendingAnswers() {
    auto& q = responder::queue();
    std::lock_guard lock(q.mutex);
    return q.answers.size();
}

void setNobodyAtADisplay(bool nobody) {
    responder::nobodyThere.store(nobody);
}

} // namespace pal::detail
