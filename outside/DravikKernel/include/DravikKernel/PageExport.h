// A document's current page written to a file a person can open elsewhere: a PDF document of the
// page's own paper size, or a PNG or TIFF picture. Pages are drawn as the view draws them.
#pragma once

#include "DravikKernel/Document.h"
#include "pal/visibility.h"
#include "win/gdi.h"

#include <string>

DV_EXPORTS_BEGIN

namespace Dravik {

// The resolution pages are drawn at for export, in dots per inch.
inline constexpr int kExportDotsPerInch = 150;

// The current page drawn on white at the export resolution, a bitmap the caller deletes; null
// for a document without pages or a page too large for a picture.
HBITMAP DrawPageForExport(const DVDocument& content);

// Writes the current page of the document to `path` (a program path) in the format of
// `extension` ("pdf", "png", "tif"; case does not matter), through the atomic writer, so a
// failure leaves what was there before. False with a sentence for the person in `error` for an
// extension of no such format, a page that cannot be drawn, or a file that cannot be written.
bool ExportPage(const DravikDocument2& document, const std::wstring& path, const std::wstring& extension,
                std::wstring& error);

} // namespace Dravik

DV_EXPORTS_END
