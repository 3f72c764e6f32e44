// The message queue: the order messages are taken in, filters, sends across threads,
// timers from the manual clock, the pump, character translation and waits.
#include "recorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace usertest {
namespace {

using QueueSeq = std::vector<std::string>;

// Tests the thread message queue through the recorder's fixture: windows come from create,
// recorded sequences from take, time moves only through advance or pal::test::advanceClock, and
// pal::test::pump dispatches what is waiting. The drain helper removes messages with PeekMessageW,
// so a test sees the order in which the queue yields them rather than what window procedures do
// with them. In the cross-thread tests a second thread sends or posts while this thread sits in
// GetMessageW or a wait. Those loops end on a marker message that the other thread posts last. The
// fixture's TearDown clears the hook each test installs.
class QueueTest : public RecordedTest {
protected:
    // Takes everything waiting, in order, without dispatching.
    std::vector<UINT> drain() {
        std::vector<UINT> out;
        MSG m{};
        // Loops until PeekMessageW finds nothing, so an empty queue gives an empty vector.
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            out.push_back(m.message);
            // WM_PAINT stays available while the window has an invalid region, so it is validated
            // here; without this the loop would take WM_PAINT forever.
            if (m.message == WM_PAINT)
                ValidateRect(m.hwnd, nullptr);
        }
        return out;
    }
};

TEST_F(QueueTest, MessagesAreTakenPostedThenInputThenQuitThenPaintThenTimers) {
    HWND w = create("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // Clears whatever creating a visible window queued, so only the messages queued below are
    // compared.
    drain();
    SetTimer(w, 1, 10, nullptr);
    // The timer's 10 ms period has passed on the manual clock, so it is due before anything else
    // is queued.
    advance(10);
    InvalidateRect(w, nullptr, TRUE);
    pal::test::keyDown('K');
    PostQuitMessage(3);
    PostMessageW(w, WM_USER + 1, 0, 0);
    // The taking order ignores the order of queuing: the post made last comes first, then input,
    // then the quit, then paint, and the timer only when nothing else waits.
    EXPECT_EQ(drain(), (std::vector<UINT>{WM_USER + 1, WM_KEYDOWN, WM_QUIT, WM_PAINT, WM_TIMER}));
}

TEST_F(QueueTest, FiltersAndNoRemoveLeaveOtherMessagesInPlace) {
    HWND a = create("a", WS_OVERLAPPEDWINDOW);
    HWND b = create("b", WS_OVERLAPPEDWINDOW);
    PostMessageW(a, WM_USER + 1, 0, 0);
    PostMessageW(b, WM_USER + 2, 0, 0);
    PostMessageW(a, WM_COMMAND, 0, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_USER + 3, 0, 0);
    MSG m{};
    // PM_NOREMOVE with window b returns b's message but leaves it queued, so it shows up again in
    // the final drain.
    ASSERT_TRUE(PeekMessageW(&m, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER + 2u);
    // A range of WM_COMMAND alone passes over a's earlier WM_USER+1 and takes a's WM_COMMAND.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(m.hwnd, a);
    ASSERT_TRUE(PeekMessageW(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 3u) << "-1 takes thread messages only";
    // Both the window and the range must match; WM_USER+2 belongs to b, not a, so nothing is
    // taken.
    EXPECT_FALSE(PeekMessageW(&m, a, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    // What remains keeps its posting order, including b's message that the peek without removal
    // left in place.
    EXPECT_EQ(drain(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
}

TEST_F(QueueTest, CrossThreadSendIsAnsweredWhileTheUiThreadWaitsInGetMessage) {
    HWND w = create("w", WS_OVERLAPPEDWINDOW);
    const DWORD ui = GetCurrentThreadId();
    DWORD handledOn = 0;
    BOOL inSend = FALSE;
    // The hook answers the sent message with wParam plus lParam, 2 + 3 = 5, and notes which thread
    // ran it and whether it ran inside a send.
    recorder.hook = [&](HWND, UINT m, WPARAM wp, LPARAM lp, LRESULT& r) {
        if (m != WM_USER + 5)
            return false;
        handledOn = GetCurrentThreadId();
        inSend = InSendMessage();
        r = static_cast<LRESULT>(wp + static_cast<WPARAM>(lp));
        return true;
    };
    LRESULT answer = 0;
    std::thread sender([&] {
        // SendMessageW blocks this worker until the UI thread handles the message; the post
        // afterwards tells the UI loop it may stop.
        answer = SendMessageW(w, WM_USER + 5, 2, 3);
        PostMessageW(w, WM_USER + 6, 0, 0);
    });
    MSG m{};
    // GetMessageW handles the incoming send itself before it returns, so the hook runs on the UI
    // thread although the sent message is never returned to this loop.
    while (GetMessageW(&m, nullptr, 0, 0) > 0 && m.message != WM_USER + 6)
        DispatchMessageW(&m);
    sender.join();
    EXPECT_EQ(answer, 5);
    EXPECT_EQ(handledOn, ui);
    EXPECT_TRUE(inSend);
}

TEST_F(QueueTest, SendingToAWindowOfAnEndedThreadFailsAtOnce) {
    HWND orphan = nullptr;
    DWORD tid = 0;
    // The window is made on a thread that ends straight away, and the window ends with that
    // thread.
    std::thread t([&] {
        orphan = CreateWindowExW(0, L"Recorded", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
        tid = GetCurrentThreadId();
    });
    t.join();
    ASSERT_NE(orphan, nullptr);
    // Cleared first so that the error checked afterwards is the one the send set.
    SetLastError(0);
    EXPECT_EQ(SendMessageW(orphan, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(IsWindow(orphan)) << "a thread's windows end with it";
    // The ended thread's id no longer names a queue, so a thread post fails too.
    EXPECT_FALSE(PostThreadMessageW(tid, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
}

TEST_F(QueueTest, ASendWaitingForAThreadThatEndsFailsWithoutHanging) {
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Passed to the thread by pointer; it lives on this stack frame, which stays alive until the
    // thread is waited for below.
    struct Ctx {
        HANDLE ready;
        HWND hwnd;
    } ctx{ready, nullptr};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            auto* c = static_cast<Ctx*>(p);
            c->hwnd = CreateWindowExW(0, L"Recorded", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                      nullptr, nullptr, nullptr);
            SetEvent(c->ready);
            Sleep(50); // never takes its messages
            return 0;
        },
        &ctx, 0, nullptr);
    // Waits until the window exists before sending to it.
    ASSERT_EQ(WaitForSingleObject(ready, INFINITE), WAIT_OBJECT_0);
    // The send blocks on a thread that never takes messages; when that thread returns after its
    // sleep, its window goes with it and the send returns 0 instead of waiting forever.
    EXPECT_EQ(SendMessageW(ctx.hwnd, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    // Waits for the thread so it is finished with ctx before this frame ends.
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(thread);
    CloseHandle(ready);
}

TEST_F(QueueTest, SendTimeoutGivesUpOnABusyThreadAndTheMessageStillArrives) {
    HWND w = create("w", WS_OVERLAPPEDWINDOW);
    // Empties the log so only the two messages below are compared.
    take();
    std::atomic<bool> timedOut{false};
    std::thread sender([&] {
        DWORD_PTR result = 0;
        SetLastError(0);
        // Waits at most 30 ms; the UI thread takes no messages in that time, so the call fails
        // with ERROR_TIMEOUT.
        const LRESULT ok = SendMessageTimeoutW(w, WM_USER + 7, 0, 0, SMTO_NORMAL, 30, &result);
        timedOut = !ok && GetLastError() == ERROR_TIMEOUT;
        PostMessageW(w, WM_USER + 8, 0, 0);
    });
    sender.join(); // this thread took nothing meanwhile
    EXPECT_TRUE(timedOut);
    // The timed-out message is still queued and is delivered by the pump ahead of the later post.
    pal::test::pump();
    EXPECT_EQ(take(), (QueueSeq{"w:WM_USER+7", "w:WM_USER+8"}));
}

TEST_F(QueueTest, TwoThreadsSendingToEachOtherDoNotDeadlock) {
    HWND mine = create("mine", WS_OVERLAPPEDWINDOW);
    HWND theirs = nullptr;
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // mine's handler runs on the UI thread while the other thread is blocked sending to it, and
    // sends back to theirs; the other thread must answer that inner send while it waits, giving 41
    // + 1 = 42.
    recorder.hook = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT& r) {
        if (h == mine && m == WM_USER + 1) {
            r = SendMessageW(theirs, WM_USER + 2, 0, 0) + 1; // back to the thread that waits for us
            return true;
        }
        if (h == theirs && m == WM_USER + 2) {
            r = 41;
            return true;
        }
        return false;
    };
    LRESULT answer = 0;
    std::thread other([&] {
        theirs = CreateWindowExW(0, L"Recorded", L"", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
        // Signals only once theirs exists, so by the time the UI loop runs the hook, theirs is
        // set.
        SetEvent(ready);
        answer = SendMessageW(mine, WM_USER + 1, 0, 0);
        PostMessageW(mine, WM_USER + 9, 0, 0);
    });
    WaitForSingleObject(ready, INFINITE);
    MSG m{};
    while (GetMessageW(&m, nullptr, 0, 0) > 0 && m.message != WM_USER + 9)
        DispatchMessageW(&m);
    other.join();
    EXPECT_EQ(answer, 42);
    CloseHandle(ready);
}

TEST_F(QueueTest, TimersFireFromTheManualClockOncePerDueTime) {
    HWND w = create("w", WS_OVERLAPPEDWINDOW);
    ASSERT_EQ(SetTimer(w, 7, 100, nullptr), 7u);
    take();
    struct Step {
        std::uint64_t advanceMs;
        size_t timers;
    };
    // Each step moves the clock and counts timer rows: 99 ms is short of the 100 ms period, 1 more
    // makes it due once, 50 more is not due, 350 more passes several due times yet gives a single
    // message, and 100 more gives one again.
    for (const Step& s : {Step{99, 0}, Step{1, 1}, Step{50, 0}, Step{350, 1}, Step{100, 1}}) {
        advance(s.advanceMs);
        pal::test::pump();
        EXPECT_EQ(take().size(), s.timers) << "after " << s.advanceMs << " ms more";
    }
    // After KillTimer no message comes however far the clock moves, and a second KillTimer finds
    // no timer.
    EXPECT_TRUE(KillTimer(w, 7));
    advance(1000);
    pal::test::pump();
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(KillTimer(w, 7));
}

TEST_F(QueueTest, ThreadTimersCallTheirProcedureAndForgedOnesCallNothing) {
    // A TIMERPROC is a plain function pointer and cannot capture, so the counters are statics,
    // reset at the start of the test.
    static int calls = 0;
    static UINT_PTR seen = 0;
    calls = 0;
    const TIMERPROC proc = [](HWND, UINT, UINT_PTR id, DWORD) {
        ++calls;
        seen = id;
    };
    // With a null window and id 0 the system chooses the id, which is what the procedure receives.
    const UINT_PTR id = SetTimer(nullptr, 0, 50, proc);
    ASSERT_NE(id, 0u);
    advance(50);
    pal::test::pump();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, id);
    // The forged WM_TIMER carries the procedure in lParam, but id 99 names no timer of this
    // thread, so dispatching it must not call the procedure.
    PostThreadMessageW(GetCurrentThreadId(), WM_TIMER, 99, reinterpret_cast<LPARAM>(proc));
    pal::test::pump();
    EXPECT_EQ(calls, 1) << "a posted WM_TIMER for no timer of ours calls nothing";
    KillTimer(nullptr, id);
}

TEST_F(QueueTest, GetMessageWakesWhenTheClockMakesATimerDue) {
    HWND w = create("w", WS_OVERLAPPEDWINDOW);
    SetTimer(w, 1, 100, nullptr);
    // Moves the manual clock from another thread after this one is already blocked in GetMessageW,
    // which must then wake and return the timer.
    std::thread clockMover([] {
        Sleep(20);
        pal::test::advanceClock(100);
    });
    MSG m{};
    ASSERT_GT(GetMessageW(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    clockMover.join();
}

TEST_F(QueueTest, PumpDrainsChainsOfMessagesAndRunsIdleUntilItIsDone) {
    HWND w = create("w", WS_OVERLAPPEDWINDOW);
    // Each WM_USER posts the next with wParam one higher until 3, so the single post below becomes
    // a chain of four WM_USER messages.
    recorder.hook = [](HWND h, UINT m, WPARAM wp, LPARAM, LRESULT&) {
        if (m == WM_USER && wp < 3)
            PostMessageW(h, WM_USER, wp + 1, 0);
        return false;
    };
    PostMessageW(w, WM_USER, 0, 0);
    std::vector<long> idleCalls;
    bool postedFromIdle = false;
    pal::test::PumpOptions options;
    // Returning true asks for more idle calls. The first call, at count 0, posts a message, so the
    // pump dispatches it and starts idle again at 0; that call asks for more and the call at count
    // 1 ends it, giving 0, 0, 1.
    options.idle = [&](long count) {
        idleCalls.push_back(count);
        if (!postedFromIdle) { // idle work that produces a message restarts the idle count
            postedFromIdle = true;
            PostMessageW(w, WM_USER + 1, 0, 0);
        }
        return count < 1;
    };
    take();
    const auto result = pal::test::pump(options);
    // Four chained WM_USER messages plus the one posted from idle.
    EXPECT_EQ(result.dispatched, 5u);
    EXPECT_EQ(idleCalls, (std::vector<long>{0, 0, 1}));
    EXPECT_EQ(take(), (QueueSeq{"w:WM_USER", "w:WM_USER", "w:WM_USER", "w:WM_USER", "w:WM_USER+1"}));
}

TEST_F(QueueTest, PumpStopsAtQuitWithItsCode) {
    PostQuitMessage(4);
    const auto result = pal::test::pump();
    EXPECT_TRUE(result.quit);
    EXPECT_EQ(result.exitCode, 4);
}

TEST_F(QueueTest, KeysAreTranslatedToCharactersWithTheKeyStateOfTheirTime) {
    HWND w = create("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // Pumps and clears what showing the window produced, so the log starts at the key presses.
    pal::test::pump();
    take();
    std::vector<wchar_t> chars;
    SHORT shiftDuringA = 0;
    // GetKeyState inside A's WM_KEYDOWN reads the key state as of that key message, when Shift was
    // still held, not the state when the pump runs.
    recorder.hook = [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT&) {
        if (m == WM_CHAR)
            chars.push_back(static_cast<wchar_t>(wp));
        if (m == WM_KEYDOWN && wp == 'A')
            shiftDuringA = GetKeyState(VK_SHIFT);
        return false;
    };
    ASSERT_EQ(GetFocus(), w);
    pal::test::pressKey('A', {VK_SHIFT});
    pal::test::pressKey('B');
    pal::test::pressKey('2', {VK_SHIFT});
    pal::test::pump();
    // Each character follows the Shift state of its own press: upper-case A, lower-case b, and the
    // shifted 2.
    EXPECT_EQ(chars, (std::vector<wchar_t>{L'A', L'b', L'@'}));
    EXPECT_LT(shiftDuringA, 0);
    // Once everything is processed Shift is up again.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_EQ(take()[0], "w:WM_KEYDOWN");
}

TEST_F(QueueTest, MsgWaitEndsOnAnObjectOnNewInputOrOnTimeout) {
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // Nothing signals the event within 10 ms.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 10, QS_ALLINPUT), WAIT_TIMEOUT);
    SetEvent(event);
    // The auto-reset event set above ends the wait at once with index 0 and is reset by it.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    const DWORD ui = GetCurrentThreadId();
    std::thread poster([ui] {
        Sleep(10);
        PostThreadMessageW(ui, WM_USER, 0, 0);
    });
    // The event was consumed by the previous wait, so the post from the other thread ends this one
    // with WAIT_OBJECT_0 plus the object count, here 1.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_POSTMESSAGE), WAIT_OBJECT_0 + 1);
    poster.join();
    GetQueueStatus(QS_POSTMESSAGE); // the thread has looked at its queue
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_POSTMESSAGE), WAIT_TIMEOUT)
        << "a message already looked at is not new input";
    // MWMO_INPUTAVAILABLE counts input that was already looked at, so the still-queued post ends
    // the wait at once; with zero objects that result is WAIT_OBJECT_0.
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_POSTMESSAGE, MWMO_INPUTAVAILABLE), WAIT_OBJECT_0);
    CloseHandle(event);
}

TEST_F(QueueTest, BadTargetsAndAFullQueueAreRefused) {
    HWND w = create("w", WS_OVERLAPPEDWINDOW);
    // A handle value that names no window.
    EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(0x1234), WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    MSG m{};
    // GetMessageW returns -1, not 0, for an invalid window, so loops testing for a result above 0
    // stop on it.
    EXPECT_EQ(GetMessageW(&m, reinterpret_cast<HWND>(0x1234), 0, 0), -1);
    int posted = 0;
    // Posts until refused, capped at 20000 so the loop ends even with no limit; the queue refuses
    // the post after 10000.
    while (PostMessageW(w, WM_USER, 0, 0) && posted < 20000)
        ++posted;
    EXPECT_EQ(posted, 10000);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_QUOTA);
}

TEST_F(QueueTest, RegisteredMessagesAreStableByNameWithoutCase) {
    const UINT a = RegisterWindowMessageW(L"DravikShellNotify");
    // Registered ids lie from 0xC000 through 0xFFFF.
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    // Names are compared without case, so the same name in lower case gives the same id.
    EXPECT_EQ(RegisterWindowMessageW(L"dravikshellnotify"), a);
    EXPECT_NE(RegisterWindowMessageW(L"Another"), a);
    // An empty name and a name of the form #number both give 0.
    EXPECT_EQ(RegisterWindowMessageW(L""), 0u);
    EXPECT_EQ(RegisterWindowMessageW(L"#12"), 0u);
}

} // namespace
} // namespace usertest
