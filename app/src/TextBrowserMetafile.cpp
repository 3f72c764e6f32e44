// The picture a text edited for a plug-in becomes: an enhanced metafile framed by the text's
// extent and scaled so that no coordinate passes what the metafile's 16-bit consumers read.
#include "app/TextBrowsers.h"

#include "DVDiagnostics/DVLog.h"
#include "DVGC/GC.h"
#include "DVTextCore/RichText.h"
#include "DravikKernel/Fonts.h"
#include "DravikKernel/KernelServices.h"
#include "afx/app.h"
#include "afx/wnd.h"
#include "win/com/guid.h"
#include "win/gdi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

namespace dvapp::textbrowser {

namespace {

constexpr double kTinyExtent = 1e-10;
constexpr double kLargestCoordinate = 32000.0;
// The kernel's screen font, shown by the editor in place of the kernel's default (a drawing
// font the screen may not have).
constexpr UINT kEditorFontString = 10171;
// Frames past this are refused by the metafile anyway; the bound only keeps the number whole.
constexpr long kLargestFrame = 2000000000L;
constexpr wchar_t kDescription[] = L"DRAVIK CAD\0Text\0";

long textBrowserMetafileRounded(double value) {
    return static_cast<long>(std::llround(value));
}

} // namespace

MetafileFrame MetafileFrameOf(double width, double height, double pixelsPerMm) {
    // A text without extent (empty, or a single point) still gets a small picture.
    if (width < kTinyExtent || height < kTinyExtent)
        width = height = 2.0;
    MetafileFrame frame{};
    frame.widthMm = width;
    frame.heightMm = height;
    frame.frameWidth = textBrowserMetafileRounded(width * 100.0);
    frame.frameHeight = textBrowserMetafileRounded(height * 100.0);
    frame.viewportWidth = textBrowserMetafileRounded(width * pixelsPerMm);
    frame.viewportHeight = textBrowserMetafileRounded(height * pixelsPerMm);
    // A text that rounds to no pixel at all would give a divisor of 0: it is never below 1.
    const double largest = static_cast<double>(std::max(frame.viewportWidth, frame.viewportHeight));
    frame.divisor = std::max(1L, static_cast<long>(std::ceil(largest / kLargestCoordinate)));
    frame.windowWidth = textBrowserMetafileRounded(static_cast<double>(frame.viewportWidth) / frame.divisor);
    frame.windowHeight =
        textBrowserMetafileRounded(static_cast<double>(frame.viewportHeight) / frame.divisor);
    return frame;
}

namespace {

// The kernel's default font is the editor's screen font while the editor is open, and comes back
// however the editor ends.
class EditorFont {
public:
    EditorFont() : kernels_(g_csDefaultFontName) { g_csDefaultFontName = DVLoadString(kEditorFontString); }
    ~EditorFont() { g_csDefaultFontName = kernels_; }
    EditorFont(const EditorFont&) = delete;
    EditorFont& operator=(const EditorFont&) = delete;

private:
    std::wstring kernels_;
};

// The edited text as rich text in a buffer the plug-in owns; false when none can be allocated.
bool handOver(const Rich::Document& rich, BYTE** buffer, DWORD* size) {
    std::ostringstream stream;
    if (!rich.writeSelectionToFile(stream))
        return false;
    const std::string bytes = stream.str();
    auto* fresh = static_cast<BYTE*>(CoTaskMemAlloc(std::max<std::size_t>(1, bytes.size())));
    if (fresh == nullptr)
        return false;
    std::memcpy(fresh, bytes.data(), bytes.size());
    *buffer = fresh;
    *size = static_cast<DWORD>(bytes.size());
    return true;
}

// The picture of the laid-out text: the extent framed in hundredths of a millimetre, drawn in
// logical units no larger than 32000 that the metafile scales to the reference's pixels.
HENHMETAFILE pictureOf(const Rich::SingleRectDoc& rich, HWND mainWindow) {
    double left = 0, top = 0, right = rich.width(), bottom = -rich.height();
    if (rich.width() < kTinyExtent || rich.height() < kTinyExtent) {
        left = bottom = -1;
        right = top = 1;
    }
    HDC reference = mainWindow != nullptr ? ::GetDC(mainWindow) : nullptr;
    const double pixelsPerMm = (reference != nullptr ? GetDeviceCaps(reference, LOGPIXELSX) : 96) / 25.4;
    const MetafileFrame frame = MetafileFrameOf(right - left, top - bottom, pixelsPerMm);
    const RECT bounds{0, 0, static_cast<LONG>(std::clamp(frame.frameWidth, 1L, kLargestFrame)),
                      static_cast<LONG>(std::clamp(frame.frameHeight, 1L, kLargestFrame))};
    HDC dc = CreateEnhMetaFileW(reference, nullptr, &bounds, kDescription);
    if (reference != nullptr)
        ::ReleaseDC(mainWindow, reference);
    if (dc == nullptr) {
        DVLog_Write(DVLogFailure, "The picture of a text of %.3f by %.3f mm cannot be recorded", right - left,
                    top - bottom);
        return nullptr;
    }
    // A text under a pixel still records: no extent is ever zero.
    const int windowWidth = static_cast<int>(std::max(1L, frame.windowWidth));
    const int windowHeight = static_cast<int>(std::max(1L, frame.windowHeight));
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, windowWidth, windowHeight, nullptr);
    SetViewportExtEx(dc, static_cast<int>(std::max(1L, frame.viewportWidth)),
                     static_cast<int>(std::max(1L, frame.viewportHeight)), nullptr);
    DVScreenGC gc(dc, RECT{0, 0, windowWidth, windowHeight});
    gc.Window(left, bottom, right, top);
    gc.SetBackground(GetSysColor(COLOR_WINDOW));
    gc.SetColor(0);
    // Ink the colour of the background would not show: the window's text colour stands in.
    const COLORREF ink = gc.GetColor() == gc.GetBackground() ? GetSysColor(COLOR_WINDOWTEXT) : gc.GetColor();
    const COLORREF previous = SetTextColor(dc, ink);
    const POINT origin = gc.WCtoDC(0, 0);
    rich.draw(dc, origin.x, origin.y, gc.GetScale());
    SetTextColor(dc, previous);
    return CloseEnhMetaFile(dc);
}

HENHMETAFILE editAndRecord(BYTE** buffer, DWORD* size, CString* text) {
    // The rich text lays itself out in millimetres: it needs no graphic context until it is drawn.
    Rich::SingleRectDoc rich(1.0);

    rich.beginEdit();
    const bool bufferGiven = buffer != nullptr && size != nullptr && *buffer != nullptr && *size > 0;
    if (bufferGiven) {
        rich.moveToFirstObject();
        // Bytes that are no rich text are not edited: confirming an empty editor would hand back
        // an empty buffer in place of what the plug-in had.
        if (!rich.pasteFromBuffer(*buffer, *size)) {
            rich.endEdit();
            DVLog_Write(DVLogFailure, "A text browser handed %lu bytes that are no rich text",
                        static_cast<unsigned long>(*size));
            return nullptr;
        }
    } else if (text != nullptr && !text->IsEmpty()) {
        rich.moveToFirstObject();
        rich.insertText(static_cast<const wchar_t*>(*text));
    }
    rich.endEdit();

    CWnd* main = AfxGetMainWnd();
    const HWND mainWindow = main != nullptr ? main->GetSafeHwnd() : nullptr;
    int edited = -1;
    {
        const EditorFont font;
        rich.setFont(g_csDefaultFontName, rich.fontHeight());
        edited = Rich::editInModalWindow(rich, mainWindow);
    }
    if (edited == -1) {
        DVLog_Write(DVLogFailure, "The text editor for a text browser cannot be opened");
        return nullptr;
    }
    if (edited == IDOK) {
        if (text != nullptr)
            *text = rich.getText().c_str();
        if (buffer != nullptr && size != nullptr) {
            rich.selectAll();
            if (!handOver(rich, buffer, size))
                DVLog_Write(DVLogFailure, "The edited rich text cannot be handed to the text browser");
        }
    }
    rich.setFont(g_csDefaultFontName, rich.fontHeight());
    rich.regenerate();
    return pictureOf(rich, mainWindow);
}

} // namespace

HENHMETAFILE CreateEnhMetafileFromRichText(BYTE** buffer, DWORD* size, CString* text) {
    if (buffer == nullptr && size == nullptr)
        return nullptr;
    // The caller is a plug-in: nothing thrown here may cross into it.
    try {
        return editAndRecord(buffer, size, text);
    } catch (...) {
        DVLog_Write(DVLogFailure, "The picture of a text browser's text failed");
        return nullptr;
    }
}

} // namespace dvapp::textbrowser
