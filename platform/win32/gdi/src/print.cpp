// The PDF printer: a printer DC is a memory DC holding the page being drawn; each page ends as a
// page of a Cairo PDF surface, so everything that draws on a DC prints the same way.
#include "printer_dc.h"

#include "win/gdi/print.h"

#include "pal/gdi.h"
#include "pal/path.h"
#include "pal/text.h"
#include "win/error.h"
#include "win/gdi.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <filesystem>
#include <map>
#include <mutex>

namespace pal::gdi {
namespace {

// Resolution of the page bitmap; PrinterDotsPerInch reports it, and putPage scales the bitmap by
// 72 over it to reach PDF points.
constexpr int kDotsPerInch = 150;
// A4 in points and in dots.
constexpr double kPageWidthPt = 595.0;
constexpr double kPageHeightPt = 842.0;
// Rounded to the nearest dot: 595 × 150 / 72 is 1239.58, so the page is 1240 dots wide; 842 × 150
// / 72 is 1754.17, so it is 1754 dots high.
constexpr int kPageWidth = static_cast<int>(kPageWidthPt * kDotsPerInch / 72.0 + 0.5);
constexpr int kPageHeight = static_cast<int>(kPageHeightPt * kDotsPerInch / 72.0 + 0.5);

// What one printer DC holds: `page` stays selected into the DC while it lives, `previous` is what
// it replaced, `document` is set from StartDocW until EndDoc or AbortDoc, `pageOpen` from
// StartPage until the page is put, and `jobs` counts documents started.
struct Printer {
    HBITMAP page = nullptr;
    HGDIOBJ previous = nullptr;
    cairo_surface_t* document = nullptr;
    std::filesystem::path file;
    bool pageOpen = false;
    int jobs = 0;
};

// Never deleted, so it stays usable during static destruction.
std::mutex& mutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}

// Keyed by DC handle; read or changed only with mutex() held.
std::map<HDC, Printer>& printers() {
    static auto* p = new std::map<HDC, Printer>;
    return *p;
}

// The caller holds mutex(); the pointer lasts until the entry is erased.
Printer* find(HDC dc) {
    const auto it = printers().find(dc);
    return it == printers().end() ? nullptr : &it->second;
}

void clearPage(HDC dc) {
    const RECT all{0, 0, kPageWidth, kPageHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

// Nothing to do without a document. The status is read after finishing because the PDF is only
// written out then; an abandoned or failed document has its file removed.
void closeDocument(Printer& printer, bool keep) {
    if (printer.document == nullptr)
        return;
    cairo_surface_finish(printer.document);
    const bool written = cairo_surface_status(printer.document) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(printer.document);
    printer.document = nullptr;
    printer.pageOpen = false;
    std::error_code ignored;
    if (!keep || !written)
        std::filesystem::remove(printer.file, ignored);
    printer.file.clear();
}

// Records the error for GetLastError and returns SP_ERROR, which is how every print call here
// reports failure.
int fail(DWORD error) {
    SetLastError(error);
    return SP_ERROR;
}

} // namespace

// Only the device "PDF" exists, with no driver or the "WINSPOOL" driver, both compared without
// case.
HDC createPrinterDC(LPCWSTR driver, LPCWSTR device) {
    if ((driver != nullptr && !pal::text::equalsNoCase(driver, L"WINSPOOL")) || device == nullptr ||
        !pal::text::equalsNoCase(device, L"PDF"))
        return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP page = dc ? CreateCompatibleBitmap(dc, kPageWidth, kPageHeight) : nullptr;
    // Either step failing undoes the other and yields null.
    if (page == nullptr) {
        if (dc)
            DeleteDC(dc);
        return nullptr;
    }
    Printer printer;
    printer.page = page;
    printer.previous = SelectObject(dc, page);
    std::lock_guard lock(mutex());
    printers()[dc] = printer;
    return dc;
}

// The entry is copied out and erased under the lock, and the document is closed and the bitmap
// freed after it is released.
void forgetPrinterDC(HDC dc) {
    Printer printer;
    {
        std::lock_guard lock(mutex());
        Printer* found = find(dc);
        if (found == nullptr)
            return;
        printer = *found;
        printers().erase(dc);
    }
    closeDocument(printer, false);
    // The previous object goes back in first, so the bitmap is no longer selected when it is
    // deleted.
    SelectObject(dc, printer.previous);
    DeleteObject(printer.page);
}

} // namespace pal::gdi

using namespace pal::gdi;

// 0 tells a caller the DC is no printer.
int PrinterDotsPerInch(HDC dc) {
    std::lock_guard lock(mutex());
    return find(dc) != nullptr ? kDotsPerInch : 0;
}

int StartDocW(HDC dc, const DOCINFOW* info) {
    std::lock_guard lock(mutex());
    Printer* printer = find(dc);
    // The output must be a non-empty file name.
    if (printer == nullptr || info == nullptr || info->lpszOutput == nullptr || *info->lpszOutput == L'\0')
        return fail(ERROR_INVALID_PARAMETER);
    // A DC carries one document at a time.
    if (printer->document != nullptr)
        return fail(ERROR_BUSY);
    const std::filesystem::path file = pal::path::toNative(info->lpszOutput);
    cairo_surface_t* document = cairo_pdf_surface_create(file.c_str(), kPageWidthPt, kPageHeightPt);
    // A failed create returns an error surface, not null, which must still be destroyed.
    if (cairo_surface_status(document) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(document);
        return fail(ERROR_PATH_NOT_FOUND);
    }
    if (info->lpszDocName != nullptr)
        cairo_pdf_surface_set_metadata(document, CAIRO_PDF_METADATA_TITLE,
                                       pal::text::toUtf8(info->lpszDocName).c_str());
    printer->document = document;
    printer->file = file;
    // The job number is 1 for the DC's first document and grows by one with each.
    return ++printer->jobs;
}

int StartPage(HDC dc) {
    std::lock_guard lock(mutex());
    Printer* printer = find(dc);
    // A page needs an open document and no page already open.
    if (printer == nullptr || printer->document == nullptr || printer->pageOpen)
        return fail(ERROR_INVALID_PARAMETER);
    printer->pageOpen = true;
    clearPage(dc);
    return 1;
}

namespace {

// The page drawn so far becomes a page of the document.
void putPage(HDC dc, Printer& printer) {
    // Flushed so the pixels drawn through GDI are visible to Cairo before it reads them.
    const Surface page = surfaceOf(dc);
    cairo_surface_flush(page.get());
    cairo_t* cr = cairo_create(printer.document);
    // 72/150 maps 1240 dots to 595.2 points, so the bitmap fills the A4 page.
    cairo_scale(cr, 72.0 / kDotsPerInch, 72.0 / kDotsPerInch);
    cairo_set_source_surface(cr, page.get(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_show_page(printer.document);
    printer.pageOpen = false;
}

} // namespace

int EndPage(HDC dc) {
    std::lock_guard lock(mutex());
    Printer* printer = find(dc);
    if (printer == nullptr || printer->document == nullptr || !printer->pageOpen)
        return fail(ERROR_INVALID_PARAMETER);
    putPage(dc, *printer);
    return 1;
}

int EndDoc(HDC dc) {
    std::lock_guard lock(mutex());
    Printer* printer = find(dc);
    if (printer == nullptr || printer->document == nullptr)
        return fail(ERROR_INVALID_PARAMETER);
    // A page left open is still put, so the last page survives a missing EndPage.
    if (printer->pageOpen)
        putPage(dc, *printer);
    // Copied first because closeDocument clears the stored path.
    const std::filesystem::path file = printer->file;
    closeDocument(*printer, true);
    std::error_code error;
    // No file after closing means Cairo reported an error and the file was removed.
    if (!std::filesystem::exists(file, error))
        return fail(ERROR_WRITE_FAULT);
    return 1;
}

int AbortDoc(HDC dc) {
    std::lock_guard lock(mutex());
    Printer* printer = find(dc);
    if (printer == nullptr || printer->document == nullptr)
        return fail(ERROR_INVALID_PARAMETER);
    // The document is discarded; what was drawn on the page stays in the bitmap.
    closeDocument(*printer, false);
    return 1;
}
