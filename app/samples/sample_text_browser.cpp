// The bundled sample text browser: the least a plug-in does. Asked to browse, it puts its ready
// phrase in place of the selection of the edit the kernel's request names, or else of the edit
// the kernel handed it last. Once the program has given it its metafile callback (after the
// first browse), the person edits the phrase in the program's text editor before it goes in,
// and the picture the program makes of the text is noted in the program's log.
// Built again for tests as a browser that fails on request (DV_TEXT_BROWSER_FAULTS): a request
// holding 1 throws a class-library exception, 2 anything else; 3 asks the program for its
// phrase as a picture and traces what came back, without an edit to fill.
#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/Trace.h"
#include "DravikKernel/TextBrowseRequest.h"
#include "app/TextBrowserPlugin.h"
#include "pal/visibility.h"
#include "win/com/guid.h"
#include "win/controls/edit.h"
#include "win/gdi.h"
#include "win/user.h"

#include <string>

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

// The phrase as the person edited it in the program's editor, and what came back: the
// picture's frame in hundredths of a millimetre and the rich text. Without the callback the
// phrase stays as it is.
std::wstring editedPhrase(std::string& traced) {
    if (gCallback == nullptr) {
        traced = "no callback";
        return kPhrase;
    }
    CString text = kPhrase;
    BYTE* buffer = nullptr;
    DWORD size = 0;
    const HENHMETAFILE picture = gCallback(&buffer, &size, &text);
    traced = "no picture";
    if (picture != nullptr) {
        ENHMETAHEADER header{};
        GetEnhMetaFileHeader(picture, sizeof header, &header);
        const long width = header.rclFrame.right - header.rclFrame.left;
        const long height = header.rclFrame.bottom - header.rclFrame.top;
        traced = "picture " + std::to_string(width) + "x" + std::to_string(height);
        DVLog_Write(DVLogInfo,
                    "The sample text browser got a picture of %ld by %ld hundredths of a millimetre", width,
                    height);
        DeleteEnhMetaFile(picture);
    }
    if (buffer != nullptr) {
        traced += " rich \"" + std::string(reinterpret_cast<const char*>(buffer), size) + "\"";
        CoTaskMemFree(buffer);
    }
    return static_cast<const wchar_t*>(text);
}

} // namespace

DV_ENTRY_POINT void Browse(void* request) {
#ifdef DV_TEXT_BROWSER_FAULTS
    const int code = request != nullptr ? *static_cast<const int*>(request) : 0;
    if (code == 1)
        AfxThrowInvalidArgException();
    if (code == 2)
        throw std::runtime_error("the browser's own failure");
    if (code == 3) {
        std::string traced;
        editedPhrase(traced);
        record(traced.c_str());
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
    if (edit == nullptr || !IsWindow(edit))
        return;
    std::string traced;
    const std::wstring phrase = editedPhrase(traced);
    if (gCallback != nullptr)
        record(traced.c_str());
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(phrase.c_str()));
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
