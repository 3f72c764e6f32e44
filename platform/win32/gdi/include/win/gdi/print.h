// Printing: a printer DC and the documents and pages printed on it. The one printer here is
// "PDF", which writes each document to the PDF file its DOCINFOW names, A4 pages drawn at
// 150 dots per inch.
#pragma once

#include "pal/visibility.h"
#include "win/types.h"

DV_EXPORTS_BEGIN

struct DOCINFOW {
    int cbSize;
    LPCWSTR lpszDocName;
    LPCWSTR lpszOutput;
    LPCWSTR lpszDatatype;
    DWORD fwType;
};

constexpr int SP_ERROR = -1;

// The printer's DC is CreateDCW(L"WINSPOOL", L"PDF", nullptr, nullptr) (win/gdi/dc.h): HORZRES
// and VERTRES give the page in dots, LOGPIXELSX and LOGPIXELSY the dots per inch. Deleting the
// DC abandons a document still open on it.
// Starts a document written to `info->lpszOutput`: a positive job number, or SP_ERROR without
// an output, for a DC that is not a printer's, one already printing, or a file that cannot be
// made (nothing is left behind then).
int StartDocW(HDC dc, const DOCINFOW* info);
// A page starts white; EndPage puts it into the document. Both answer a positive number, or
// SP_ERROR out of order.
int StartPage(HDC dc);
int EndPage(HDC dc);
// Finishes the file; a page still open is put in first. SP_ERROR without a document, or when
// the file could not be written whole (it is removed then).
int EndDoc(HDC dc);
// Abandons the document and removes its file.
int AbortDoc(HDC dc);
// The dots per inch of a printer DC; 0 for any other DC.
int PrinterDotsPerInch(HDC dc);

DV_EXPORTS_END
