/*
 * Keeps each window's taskbar progress state in one process-wide table guarded by a mutex, and
 * records every accepted change in the journal. SetProgressState stores a state, or drops the
 * window for "no progress". SetProgressValue moves a window to normal progress unless it shows an
 * error or a pause. GetProgressState reads the state back. The table lives outside the object
 * GetTaskbarList3 returns, so any ITaskbarList3 sees the same states.
 */
#include "win/system/taskbar.h"

#include "pal/journal.h"
#include "win/error.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace {

struct Buttons {
    std::mutex mutex;
    std::map<HWND, TBPFLAG> states; // windows that show any progress
};

Buttons& buttons() {
    // Allocated once and never freed, so the table stays usable even from code that runs during
    // static destruction.
    static auto* b = new Buttons;
    return *b;
}

// Yields a journal name only for the five known flags; any other value gives nullptr, which
// SetProgressState turns into E_INVALIDARG.
const char* nameOf(TBPFLAG state) {
    switch (state) {
    case TBPF_NOPROGRESS:
        return "none";
    case TBPF_INDETERMINATE:
        return "indeterminate";
    case TBPF_NORMAL:
        return "normal";
    case TBPF_ERROR:
        return "error";
    case TBPF_PAUSED:
        return "paused";
    }
    return nullptr;
}

std::string windowText(HWND window) {
    // The handle's numeric value in decimal; for example, a handle whose value is 0x10 is written
    // as "16".
    return std::to_string(reinterpret_cast<std::uintptr_t>(window));
}

} // namespace

HRESULT ITaskbarList3::SetProgressState(HWND window, TBPFLAG state) {
    const char* name = nameOf(state);
    if (window == nullptr || name == nullptr)
        return E_INVALIDARG;
    {
        Buttons& b = buttons();
        std::lock_guard lock(b.mutex);
        // Removing a window rather than storing "none" keeps the map to windows that show some
        // progress.
        if (state == TBPF_NOPROGRESS)
            b.states.erase(window);
        else
            b.states[window] = state;
    }
    // The journal is written after the lock is released, so recording never holds up other callers
    // of the table.
    pal::journal::record("taskbar.progress", {{"window", windowText(window)}, {"state", name}});
    return S_OK;
}

HRESULT ITaskbarList3::SetProgressValue(HWND window, ULONGLONG completed, ULONGLONG total) {
    // A call with completed equal to total is accepted, including 0 of 0; only a count past the
    // total is refused.
    if (window == nullptr || completed > total)
        return E_INVALIDARG;
    TBPFLAG state = TBPF_NORMAL;
    {
        Buttons& b = buttons();
        std::lock_guard lock(b.mutex);
        // operator[] adds an entry for a window not listed yet; that entry is then set to normal
        // below.
        TBPFLAG& shown = b.states[window];
        // An error or a pause stays what it is; only the bar's length moves.
        if (shown == TBPF_ERROR || shown == TBPF_PAUSED)
            state = shown;
        shown = state;
    }
    pal::journal::record("taskbar.progress", {{"window", windowText(window)},
                                              {"state", nameOf(state)},
                                              {"completed", std::to_string(completed)},
                                              {"total", std::to_string(total)}});
    return S_OK;
}

TBPFLAG ITaskbarList3::GetProgressState(HWND window) const {
    Buttons& b = buttons();
    std::lock_guard lock(b.mutex);
    const auto found = b.states.find(window);
    // A window that was never given progress, or was reset to none, reads as TBPF_NOPROGRESS.
    return found == b.states.end() ? TBPF_NOPROGRESS : found->second;
}

ITaskbarList3* GetTaskbarList3() {
    static ITaskbarList3 taskbar;
    return &taskbar;
}
