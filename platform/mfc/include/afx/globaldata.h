// The class library's drawing data shared by the windows of the process. The program lets go
// of it once, at the end, after its last window went.
#pragma once

#include "pal/visibility.h"
#include "win/system/taskbar.h"

DV_EXPORTS_BEGIN

struct AFX_GLOBAL_DATA {
    // Frees the wrappers the class library made for drawing objects and device contexts it was
    // handed (FromHandle) on the calling thread. The objects themselves, and wrappers the
    // program made, belong to their makers and stay. Harmless to call again.
    void CleanUp();
    // The task bar's interface, for the progress a window's button shows.
    ITaskbarList3* GetITaskbarList3() { return GetTaskbarList3(); }
};

AFX_GLOBAL_DATA* GetGlobalData();

DV_EXPORTS_END
