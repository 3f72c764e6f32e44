// Clearing the model between tests.
#include "atoms.h"
#include "model.h"

#include "pal/detail/system_classes.h"
#include "pal/detail/user_control.h"

#include <vector>

namespace pal::win {

namespace {

// The list is allocated once and never deleted, so it stays usable even from calls made while
// static objects are being destroyed.
std::vector<pal::detail::ClassRegistrar>& registrars() {
    static auto* list = new std::vector<pal::detail::ClassRegistrar>;
    return *list;
}

} // namespace

// Windows are destroyed in two passes. First, the current thread's top-level and message-only
// windows go through DestroyWindow, so they get their destroy messages. Then anything left,
// including other threads' windows, is dropped silently. After that the queue and model state are
// reset and the system classes are registered again.
void clearModel() {
    std::vector<HWND> mine;
    {
        // Handles are only collected under the lock. DestroyWindow sends messages and locks the
        // model itself, so it runs after the lock is released.
        Lock lock = lockModel();
        const DWORD self = currentThread();
        for (HWND h : model().topLevel) {
            if (Window* w = find(h); w && w->thread == self)
                mine.push_back(h);
        }
        for (HWND h : model().messageOnly) {
            if (Window* w = find(h); w && w->thread == self)
                mine.push_back(h);
        }
    }
    for (HWND h : mine) {
        // Destroying an earlier window can already have destroyed a later one, for example one it
        // owned.
        if (IsWindow(h))
            DestroyWindow(h);
    }
    {
        Lock lock = lockModel();
        Model& m = model();
        // The lists are copied because removeSilently erases from the lists being walked.
        for (HWND h : std::vector<HWND>(m.topLevel))
            removeSilently(h);
        for (HWND h : std::vector<HWND>(m.messageOnly))
            removeSilently(h);
        Queue& q = currentQueue();
        // Sends still pending are marked done and failed. The notifyAll at the end wakes whoever
        // waits on them.
        for (auto& s : q.sent) {
            s->done = true;
            s->failed = true;
        }
        q.sent.clear();
        q.posted.clear();
        q.input.clear();
        q.quit = false;
        q.timers.clear();
        q.keys = {};
        q.active = q.focus = nullptr;
        q.changed = 0;
        m.foreground = nullptr;
        m.capture = nullptr;
        m.leaveTracked = nullptr;
        m.heldBar = nullptr;
        m.cursor = POINT{};
        m.asyncKeys = {};
        m.cascade = 0;
        for (auto& [key, cls] : m.classes) {
            (void)key;
            // Each class's atom is released before the class table is emptied.
            userAtoms().remove(cls->atom);
        }
        m.classes.clear();
    }
    std::vector<pal::detail::ClassRegistrar> again;
    {
        Lock lock = lockModel();
        // Registrars are copied under the lock and called without it, because registering a class
        // locks the model.
        again = registrars();
    }
    for (auto registrar : again)
        registrar();
    pal::wait::notifyAll();
}

// The registrar is remembered so that clearModel can run it again, and it is also run right away.
void addSystemClasses(pal::detail::ClassRegistrar registrar) {
    {
        Lock lock = lockModel();
        registrars().push_back(registrar);
    }
    registrar();
}

} // namespace pal::win

namespace pal::detail {

void clearWindows() {
    pal::win::clearModel();
}

void addSystemClasses(ClassRegistrar registrar) {
    pal::win::addSystemClasses(registrar);
}

void letPointerThrough(LPCWSTR className, PointerThrough test) {
    pal::win::Lock lock = pal::win::lockModel();
    // An unregistered class name leaves everything unchanged.
    if (auto cls = pal::win::findClass(className))
        cls->pointerThrough = test;
}

} // namespace pal::detail
