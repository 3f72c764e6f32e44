/*
 * Keeps a process-wide table mapping HANDLE values to shared kernel objects, and waits on several
 * of them at once. Waiters share one mutex and condition variable: waitForObjects tests the
 * objects under the mutex, then sleeps until notifyAll, its deadline, or the shortest poll
 * interval any object asks for. A waiter sees a change to an object's state early only after
 * notifyAll wakes it.
 */
#include "pal/handles.h"

#include "pal/handle_table.h"

#include "win/base.h"
#include "win/error.h"

#include <algorithm>
#include <mutex>

namespace pal {
namespace handles {
namespace {

// Handle value: (generation << 20 | slot + 1) << 2. The low bits stay clear like the
// platform's, the value is never 0 and never -1, and a reused slot has a new generation.
struct Encoding {
    // Example: slot 0 with generation 1 gives ((1 << 20) | 1) << 2 = 0x400004.
    static constexpr unsigned lowBits = 2;
    static constexpr unsigned slotBits = 20;
    static constexpr unsigned generationBits = 32;
    static constexpr std::uintptr_t tag = 0;
    static constexpr bool reuseOldestFirst = false;
};

using HandlesTable = HandleTable<KernelObject, HANDLE, Encoding>;

HandlesTable& handlesTable() {
    static HandlesTable* t =
        new HandlesTable; // never destroyed: handles may be closed from static destructors
    return *t;
}

} // namespace

HANDLE insert(std::shared_ptr<KernelObject> object) {
    return handlesTable().insert(std::move(object));
}

std::shared_ptr<KernelObject> get(HANDLE handle) {
    return handlesTable().get(handle);
}

bool close(HANDLE handle) {
    return handlesTable().remove(handle);
}

// The copy is a second table entry sharing the same object, so closing either leaves the other
// valid; an unknown handle yields nullptr.
HANDLE duplicate(HANDLE handle) {
    auto object = get(handle);
    return object ? insert(std::move(object)) : nullptr;
}

size_t liveCount() {
    return handlesTable().live();
}

} // namespace handles

namespace wait {
namespace {
struct Hub {
    std::mutex mutex;
    std::condition_variable cv;
};
Hub& hub() {
    static Hub* h = new Hub;
    return *h;
}
} // namespace

std::mutex& hubMutex() {
    return hub().mutex;
}
// Fails the whole call at the first unknown or unwaitable handle, setting ERROR_INVALID_HANDLE;
// the collected references keep the objects alive even if their handles are closed during the
// wait.
bool resolve(DWORD count, const HANDLE* handles, std::vector<std::shared_ptr<KernelObject>>& objects) {
    objects.clear();
    objects.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        auto object = handles::get(handles[i]);
        if (!object || !object->isWaitable()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        objects.push_back(std::move(object));
    }
    return true;
}

void notifyAll() {
    hub().cv.notify_all();
}
void waitOnHub(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point deadline) {
    hub().cv.wait_until(lock, deadline);
}

DWORD waitForObjects(const std::vector<std::shared_ptr<KernelObject>>& objects, bool waitAll,
                     DWORD milliseconds, const ExtraWake& extra) {
    using Clock = std::chrono::steady_clock;
    // poll is the smallest nonzero interval any object asks for, or 0 when none does; with
    // intervals 50 and 20 the loop wakes at least every 20 ms.
    DWORD poll = 0;
    for (auto& o : objects) {
        if (const DWORD p = o->pollIntervalMs(); p && (!poll || p < poll))
            poll = p;
    }
    const DWORD self = GetCurrentThreadId();
    const DWORD count = static_cast<DWORD>(objects.size());
    // INFINITE maps to time_point::max, so the timeout check below never fires.
    const auto deadline = milliseconds == INFINITE ? Clock::time_point::max()
                                                   : Clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock lock(hubMutex());
    for (;;) {
        if (waitAll && count) {
            // All at once or none: look at every object without taking, then take them all
            // under the same lock, so a partial pass consumes no signal.
            bool all = true;
            for (auto& o : objects) {
                if (!o->canAcquire(self)) {
                    all = false;
                    break;
                }
            }
            if (all) {
                bool abandoned = false;
                for (auto& o : objects) {
                    o->tryAcquire(self);
                    abandoned = o->takeAbandoned() || abandoned;
                }
                return abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0;
            }
        } else {
            // Any-of wait: objects are tried in order, so the lowest ready index wins and is added
            // to the result; with count 0 nothing is tried.
            for (DWORD i = 0; i < count; ++i) {
                if (objects[i]->tryAcquire(self))
                    return (objects[i]->takeAbandoned() ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i;
            }
        }
        auto until = deadline;
        // The callback may shorten until, and its own wake is reported as index count, one past
        // the last object.
        if (extra && extra(until))
            return WAIT_OBJECT_0 + count;
        const auto now = Clock::now();
        if (now >= deadline)
            return WAIT_TIMEOUT;
        if (poll)
            until = std::min(until, now + std::chrono::milliseconds(poll));
        // wait_until releases the hub mutex while sleeping; a spurious wake is harmless because
        // each pass rechecks every object.
        waitOnHub(lock, until);
    }
}

} // namespace wait
} // namespace pal
