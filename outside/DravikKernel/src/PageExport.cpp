/*
 * Draws a document's current page into a white bitmap at kExportDotsPerInch and saves it as PDF,
 * PNG or TIFF. ExportPage checks the extension and gets the bitmap from DrawPageForExport. It then
 * either wraps the bitmap in a one-page PDF that cairo writes into memory and stores that with an
 * atomic write, or lets CWinBMP save the bitmap under a name ending in the extension. Every
 * failure yields false with a message in error.
 */
#include "DravikKernel/PageExport.h"

#include "DVGC/WinBMP.h"
#include "DravikKernel/PageRender.h"

#include "pal/atomic_file.h"
#include "pal/gdi.h"
#include "pal/path.h"
#include "pal/text.h"

#include <algorithm>
#include <cairo-pdf.h>
#include <cairo.h>
#include <cmath>

namespace Dravik {
namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;

} // namespace

// Millimetres become pixels as size × dpi / 25.4, rounded. Null comes back when there is no page,
// a side rounds below 1 or above kLongestSide, or GDI cannot make the DC or bitmap.
HBITMAP DrawPageForExport(const DVDocument& content) {
    if (content.GetPages().empty())
        return nullptr;
    const Page& page = content.GetPages()[static_cast<size_t>(content.GetCurrentPage())];
    const double dotsPerMillimetre = kExportDotsPerInch / kMillimetresPerInch;
    const long width = std::lround(page.width * dotsPerMillimetre);
    const long height = std::lround(page.height * dotsPerMillimetre);
    // Beyond this a page is not paper any more: 5 m a side at the export resolution.
    constexpr long kLongestSide = 30000;
    if (width < 1 || height < 1 || width > kLongestSide || height > kLongestSide)
        return nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap =
        dc ? ::CreateCompatibleBitmap(dc, static_cast<int>(width), static_cast<int>(height)) : nullptr;
    if (bitmap != nullptr) {
        // The old object is selected back before the DC is deleted, so the returned bitmap is no
        // longer selected into any DC.
        HGDIOBJ old = ::SelectObject(dc, bitmap);
        const RECT all{0, 0, static_cast<int>(width), static_cast<int>(height)};
        HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
        ::FillRect(dc, &all, white);
        ::DeleteObject(white);
        // Page index -1 makes DrawPage use the current page, and FitPage with no margin scales the
        // page to fill the bitmap.
        DrawPage(dc, content, -1, FitPage(page, all, 0));
        ::SelectObject(dc, old);
    }
    if (dc)
        ::DeleteDC(dc);
    return bitmap;
}

namespace {

// Cairo's write callback: each chunk is appended to the std::string given as closure, and success
// is always reported.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A one-page PDF of the page's paper size with the drawn page on it.
std::string pdfOf(const Page& page, HBITMAP bitmap) {
    // For example, 210 mm becomes 210 / 25.4 × 72 ≈ 595.3 points.
    const double widthPt = page.width / kMillimetresPerInch * kPointsPerInch;
    const double heightPt = page.height / kMillimetresPerInch * kPointsPerInch;
    std::string bytes;
    cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(appendBytes, &bytes, widthPt, heightPt);
    const pal::gdi::Surface picture = pal::gdi::surfaceOf(bitmap);
    // Flushing lets cairo see the pixels GDI drew before it reads the surface.
    cairo_surface_flush(picture.get());
    cairo_t* cr = cairo_create(pdf);
    // Each pixel becomes 72 / kExportDotsPerInch points, so the bitmap covers the page exactly.
    const double scale = kPointsPerInch / kExportDotsPerInch;
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, picture.get(), 0, 0);
    cairo_paint(cr);
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    // Finishing makes cairo emit the rest of the PDF into bytes; a failure in drawing or finishing
    // gives an empty string.
    cairo_surface_finish(pdf);
    const bool finished = cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(pdf);
    return drawn && finished ? bytes : std::string();
}

} // namespace

bool ExportPage(const DravikDocument2& document, const std::wstring& path, const std::wstring& extension,
                std::wstring& error) {
    // The extension is compared without regard to case and without a dot: "TIFF" is accepted, but
    // ".png" is not.
    const std::wstring kind = pal::text::toLower(extension);
    if (kind != L"pdf" && kind != L"png" && kind != L"tif" && kind != L"tiff") {
        error = L"Drawings cannot be exported to \"" + extension + L"\" files.";
        return false;
    }
    // Drawing comes first for every format, so a page that cannot be drawn is reported as such.
    CWinBMP picture(DrawPageForExport(*document.Cont2D()));
    if (picture.IsEmpty()) {
        error = L"The drawing's page cannot be drawn for export.";
        return false;
    }
    bool written = false;
    if (kind == L"pdf") {
        const DVDocument& content = *document.Cont2D();
        const std::string bytes =
            pdfOf(content.GetPages()[static_cast<size_t>(content.GetCurrentPage())], picture.GetHandle());
        std::uint32_t pathError = 0;
        const std::filesystem::path native = pal::path::toNative(path, pathError);
        // A path that cannot be converted, or empty PDF bytes, counts as a failed write.
        written = !bytes.empty() && pathError == 0 && pal::writeFileAtomically(native, bytes).ok;
    } else {
        // The picture writer takes its format from the name: a name of another extension gets
        // this one added, so the file is what its name says.
        std::wstring target = path;
        const std::wstring suffix = L"." + kind;
        const std::wstring lower = pal::text::toLower(target);
        // For example, "plan.PNG" exported as png is kept, while "plan.tif" exported as tiff
        // becomes "plan.tif.tiff".
        if (lower.size() < suffix.size() ||
            lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) != 0)
            target += suffix;
        written = picture.Save(target.c_str());
    }
    // The message names the path as passed, without any added extension.
    if (!written)
        error = L"Cannot write \"" + path + L"\". Check that the folder exists and that you may write there.";
    return written;
}

} // namespace Dravik
