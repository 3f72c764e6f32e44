// Printing a picture: on this platform's one printer, which writes PDF files, so the print dialog
// asks for the file.
#pragma once

#include "DVGC/WinBMP.h"
#include "afx/geometry.h"
#include "pal/visibility.h"

#include <memory>
#include <string>

DV_EXPORTS_BEGIN

// Where a picture prints on a page of `page` dots: at one dot a pixel, made smaller (keeping its
// proportions) when it would not fit, centred. Empty for an empty picture or page.
CRect FitPictureOnPage(CSize page, CSize picture);

// Prints the picture whole on one page, to the PDF file the person names; the file is offered
// under the title's name. False when there is no picture or nothing was chosen, and when the file
// could not be written, which the person is told.
bool print_bitmap(std::shared_ptr<CWinBMP> bitmap, const std::wstring& title = {});

DV_EXPORTS_END
