/*
 * Prints a bitmap to a PDF file the user picks in a save dialog. The dialog offers a name built
 * from the title, a device context is opened on the spooler printer named "PDF", and the bitmap is
 * drawn on one page. It is centred there and shrunk to fit, never enlarged. FitPictureOnPage does
 * the fitting and is also used by the preview windows. Any failure after the dialog shows an error
 * box naming the output path.
 */
#include "DravikKernel/PrintBitmap.h"

#include "afx/app.h"
#include "afx/filedialog.h"
#include "win/gdi.h"
#include "win/gdi/print.h"

#include <algorithm>
#include <cmath>

namespace {

// std::nearbyint follows the current rounding mode, which by default sends halves to the even
// neighbour, so 2.5 gives 2 and 3.5 gives 4.
int rounded(double value) {
    return static_cast<int>(std::nearbyint(value));
}

// The file name the dialog offers: the title's last part, its extension replaced.
CString offeredName(const std::wstring& title) {
    // An empty title offers "Picture.pdf".
    CString name = title.empty() ? CString(L"Picture") : CString(title.c_str());
    // Both separators are searched; ReverseFind gives -1 for each when neither appears, so the
    // whole name is kept.
    if (const int slash = std::max(name.ReverseFind(L'/'), name.ReverseFind(L'\\')); slash >= 0)
        name = name.Mid(slash + 1);
    // dot > 0 keeps a name that only starts with a dot whole, so ".cfg" becomes ".cfg.pdf" while
    // "C:\\work\\plan.dvw" becomes "plan.pdf".
    if (const int dot = name.ReverseFind(L'.'); dot > 0)
        name = name.Left(dot);
    return name + L".pdf";
}

void drawOnPage(HDC printer, const CWinBMP& bitmap) {
    // The printable area in device dots is the page the picture is fitted into.
    const CSize page(::GetDeviceCaps(printer, HORZRES), ::GetDeviceCaps(printer, VERTRES));
    const CSize picture(bitmap.GetSize());
    const CRect place = FitPictureOnPage(page, picture);
    // HALFTONE averages pixels when shrinking; the previous mode is put back once the blit is
    // done.
    const int oldMode = ::SetStretchBltMode(printer, HALFTONE);
    HDC memory = ::CreateCompatibleDC(printer);
    // A bitmap can only be a blit source while selected into a memory DC; the old object goes back
    // in before DeleteDC.
    HGDIOBJ old = ::SelectObject(memory, bitmap.GetHandle());
    ::StretchBlt(printer, place.left, place.top, place.Width(), place.Height(), memory, 0, 0, picture.cx,
                 picture.cy, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::SetStretchBltMode(printer, oldMode);
}

} // namespace

// Worked example: page 1000x800 and picture 2000x1000 give scale min(1, 0.5, 0.8) = 0.5, so
// 1000x500 at left 0, top 150. A 200x100 picture keeps scale 1 and lands at (400,350). Any size
// that is zero or negative gives an empty rectangle.
CRect FitPictureOnPage(CSize page, CSize picture) {
    if (page.cx <= 0 || page.cy <= 0 || picture.cx <= 0 || picture.cy <= 0)
        return CRect(0, 0, 0, 0);
    const double scale =
        std::min({1.0, static_cast<double>(page.cx) / picture.cx, static_cast<double>(page.cy) / picture.cy});
    // At least one dot each way, so a very small scale still draws something.
    const int width = std::max(1, rounded(picture.cx * scale));
    const int height = std::max(1, rounded(picture.cy * scale));
    const int left = (page.cx - width) / 2;
    const int top = (page.cy - height) / 2;
    return CRect(left, top, left + width, top + height);
}

bool print_bitmap(std::shared_ptr<CWinBMP> bitmap, const std::wstring& title) {
    // A null or empty bitmap returns false before any dialog or message.
    if (bitmap == nullptr || bitmap->IsEmpty())
        return false;
    CFileDialog dialog(FALSE, L"pdf", offeredName(title), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       L"PDF files (*.pdf)|*.pdf||", AfxGetMainWnd());
    // Cancelling returns false without an error box.
    if (dialog.DoModal() != IDOK)
        return false;
    const CString output = dialog.GetPathName();
    HDC printer = ::CreateDCW(L"WINSPOOL", L"PDF", nullptr, nullptr);
    bool printed = false;
    if (printer != nullptr) {
        const std::wstring job = title.empty() ? std::wstring(output.GetString()) : title;
        // Fields are size, job name, output file and no datatype or flags; the output path sends
        // the job into the chosen file.
        const DOCINFOW info{sizeof(DOCINFOW), job.c_str(), output.GetString(), nullptr, 0};
        if (::StartDocW(printer, &info) > 0) {
            printed = ::StartPage(printer) > 0;
            if (printed) {
                drawOnPage(printer, *bitmap);
                printed = ::EndPage(printer) > 0;
            }
            // A failed page aborts the document instead of ending it, so the result stays false.
            printed = printed ? ::EndDoc(printer) > 0 : (::AbortDoc(printer), false);
        }
        ::DeleteDC(printer);
    }
    // The same message covers a printer that cannot be opened, a refused StartDoc and a failed
    // page or document end.
    if (!printed) {
        const std::wstring text = L"Cannot print to \"" + std::wstring(output.GetString()) + L"\".";
        AfxMessageBox(text.c_str(), MB_ICONERROR | MB_OK);
    }
    return printed;
}
