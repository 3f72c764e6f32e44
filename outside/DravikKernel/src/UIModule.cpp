/*
 * Keeps the window that receives cancellation in one process-wide state guarded by a mutex, with
 * get, set and reset entry points. It also passes a newly active view's document and top-level
 * window on to the document manager.
 */
#include "DravikKernel/UIModule.h"

#include "DVDiagnostics/NotBuiltYet.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "afxwin.h"

#include <mutex>

namespace {

// The active main frame lives with the list of frames (UIModuleProxy.cpp).
struct ModuleState {
    std::mutex mutex;
    HWND cancellation = nullptr;
};

ModuleState& module() {
    // Allocated once and never deleted, so the state stays usable during static destruction.
    static ModuleState* s = new ModuleState;
    return *s;
}

} // namespace

namespace dvkernel {
void resetUiModuleState() {
    std::lock_guard lock(module().mutex);
    module().cancellation = nullptr;
}
} // namespace dvkernel

namespace UIModule {

HWND GetCancellationWindow() {
    std::lock_guard lock(module().mutex);
    return module().cancellation;
}

void SetCancellationWindow(HWND window) {
    std::lock_guard lock(module().mutex);
    module().cancellation = window;
}

void ResetCancellationWindow() {
    SetCancellationWindow(nullptr);
}

void OnActiveViewChanged(CView* view) {
    // Views that are null or have no window are ignored. A document that is not a CDvw32Doc
    // reaches the manager as null.
    if (view == nullptr || view->GetSafeHwnd() == nullptr)
        return;
    CWnd* main = view->GetTopLevelParent();
    Dravik::DocumentManager::Instance().SetActiveDocument(dynamic_cast<CDvw32Doc*>(view->GetDocument()),
                                                          main != nullptr ? main->m_hWnd : nullptr);
}

} // namespace UIModule

namespace UIModule {

void PreOpenDocument(const wchar_t* path) {
    (void)path;
    DV_NOT_BUILT_YET("the UI module's preparation of a path about to open: there is none to make");
}

} // namespace UIModule
