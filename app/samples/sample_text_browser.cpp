// The bundled sample text browser: the least a plug-in does. Asked to browse, it puts its ready
// phrase in place of the selection of the edit the kernel's request names, or else of the edit
// the kernel handed it last.
// Built again for tests as a browser that fails on request (DV_TEXT_BROWSER_FAULTS): a request
// holding 1 throws a class-library exception, 2 anything else; 3 asks the program, through the
// callback an earlier browse registered, for its phrase as a picture and traces what came back.
#include "DVDiagnostics/Trace.h"
#include "DravikKernel/TextBrowseRequest.h"
#include "app/TextBrowserPlugin.h"
#include "pal/visibility.h"
#include "win/controls/edit.h"
#include "win/user.h"

#ifdef DV_TEXT_BROWSER_FAULTS
#include "afx/except.h"
#include "win/com/guid.h"
#include "win/gdi.h"

#include <stdexcept>
#include <string>
#endif

namespace {

constexpr const char* kName = DV_TEXT_BROWSER_FILE;
constexpr wchar_t kPhrase[] = L"Ready phrase";

HWND gEdit = nullptr;
DVCreateEnhMetafileCallback gCallback = nullptr;

void record(const char* what) {
    dvtrace::record(kName, what);
}

#ifdef DV_TEXT_BROWSER_FAULTS
// The phrase edited by the program and made a picture: traced as the picture's frame in
// hundredths of a millimetre and the rich text handed back.
void askForPicture() {
    if (gCallback == nullptr) {
        record("no callback");
        return;
    }
    CString text = kPhrase;
    BYTE* buffer = nullptr;
    DWORD size = 0;
    const HENHMETAFILE picture = gCallback(&buffer, &size, &text);
    std::string traced = "no picture";
    if (picture != nullptr) {
        ENHMETAHEADER header{};
        GetEnhMetaFileHeader(picture, sizeof header, &header);
        traced = "picture " + std::to_string(header.rclFrame.right - header.rclFrame.left) + "x" +
                 std::to_string(header.rclFrame.bottom - header.rclFrame.top);
        DeleteEnhMetaFile(picture);
    }
    if (buffer != nullptr) {
        traced += " rich \"" + std::string(reinterpret_cast<const char*>(buffer), size) + "\"";
        CoTaskMemFree(buffer);
    }
    record(traced.c_str());
}
#endif

} // namespace

DV_ENTRY_POINT void Browse(void* request) {
#ifdef DV_TEXT_BROWSER_FAULTS
    const int code = request != nullptr ? *static_cast<const int*>(request) : 0;
    if (code == 1)
        AfxThrowInvalidArgException();
    if (code == 2)
        throw std::runtime_error("the browser's own failure");
    if (code == 3) {
        askForPicture();
        return;
    }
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
