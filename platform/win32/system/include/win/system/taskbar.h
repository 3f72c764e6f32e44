// The task bar's button of a window: the progress it shows while the program works. This
// desktop has no common way to show progress on a task-bar entry, so every change is journaled
// (kind "taskbar.progress": window, state, and for a value its completed and total parts) and
// the last state of each window is kept for whoever asks.
#pragma once

#include "pal/visibility.h"
#include "win/base.h"

DV_EXPORTS_BEGIN

enum TBPFLAG : unsigned {
    TBPF_NOPROGRESS = 0x0,
    TBPF_INDETERMINATE = 0x1,
    TBPF_NORMAL = 0x2,
    TBPF_ERROR = 0x4,
    TBPF_PAUSED = 0x8,
};

class ITaskbarList3 {
public:
    // S_OK; E_INVALIDARG for no window or a state that is not one of TBPFLAG.
    HRESULT SetProgressState(HWND window, TBPFLAG state);
    // S_OK; E_INVALIDARG for no window or more completed than the total. A value shows as
    // normal progress when the window showed none or an indeterminate one.
    HRESULT SetProgressValue(HWND window, ULONGLONG completed, ULONGLONG total);
    // The state a window's button shows now: TBPF_NOPROGRESS for one never set.
    TBPFLAG GetProgressState(HWND window) const;
};

// The process's one task-bar interface.
ITaskbarList3* GetTaskbarList3();

DV_EXPORTS_END
