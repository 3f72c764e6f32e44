// The bundled sample text browser: the least a plug-in does. Asked to browse, it puts its ready
// phrase in place of the selection of the edit the kernel's request names, or else of the edit
// the kernel handed it last.
// Built again for tests as a browser that fails on request (DV_TEXT_BROWSER_FAULTS): a request
// holding 1 throws a class-library exception, 2 anything else.
#include "DVDiagnostics/Trace.h"
#include "DravikKernel/TextBrowseRequest.h"
#include "app/TextBrowserPlugin.h"
#include "pal/visibility.h"
#include "win/controls/edit.h"
#include "win/user.h"

#ifdef DV_TEXT_BROWSER_FAULTS
#include "afx/except.h"

#include <stdexcept>
#endif

namespace {

constexpr const char* kName = DV_TEXT_BROWSER_FILE;
constexpr wchar_t kPhrase[] = L"Ready phrase";

HWND gEdit = nullptr;
DVCreateEnhMetafileCallback gCallback = nullptr;

void record(const char* what) {
    dvtrace::record(kName, what);
}

} // namespace

DV_ENTRY_POINT void Browse(void* request) {
#ifdef DV_TEXT_BROWSER_FAULTS
    const int code = request != nullptr ? *static_cast<const int*>(request) : 0;
    if (code == 1)
        AfxThrowInvalidArgException();
    if (code == 2)
        throw std::runtime_error("the browser's own failure");
    const HWND requested = nullptr;
#else
    const auto* asked = static_cast<const DVTextBrowseRequest*>(request);
    const HWND requested =
        asked != nullptr && asked->size >= sizeof(DVTextBrowseRequest) ? asked->edit : nullptr;
#endif
    record("Browse");
    const HWND edit = requested != nullptr ? requested : gEdit;
    if (edit != nullptr && IsWindow(edit))
        SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(kPhrase));
}

DV_ENTRY_POINT void RegistrerCreateEnhMetafileCallback(DVCreateEnhMetafileCallback callback) {
    gCallback = callback;
    record(callback != nullptr ? "RegistrerCreateEnhMetafileCallback"
                               : "RegistrerCreateEnhMetafileCallback(null)");
}

DV_ENTRY_POINT void SetEdit(HWND edit) {
    gEdit = edit;
    record("SetEdit");
}

DV_ENTRY_POINT void WriteProfile() {
    record("WriteProfile");
}

DV_ENTRY_POINT void InitializeProfileItems() {
    record("InitializeProfileItems");
}

DV_ENTRY_POINT void DravikModuleShutdown() {
    record("shutdown");
}
