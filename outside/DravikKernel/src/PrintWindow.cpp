/*
 * Two child windows preview printing. PrintPreviewWnd draws a document's current page fitted into
 * the client area on a grey desk. PicturePreviewWnd draws a white sheet in the proportions of the
 * "PDF" printer's page, with a bitmap placed on it the way FitPictureOnPage places it for
 * print_bitmap. Both paint everything themselves, skip background erasing and show "Nothing to
 * print" when there is nothing to draw. Each create_print_wnd overload builds a window with new
 * and passes it to made, which either creates it under the parent or deletes it and returns null.
 */
#include "DravikKernel/PrintWindow.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/PageRender.h"
#include "DravikKernel/PrintBitmap.h"

#include "afxwin.h"

#include <algorithm>

namespace Dravik::Print {

namespace {

// The desk colour both previews fill the client area with before drawing.
constexpr COLORREF kDesk = RGB(200, 200, 200);
// Gap kept between the client edge and the sheet in the picture preview.
constexpr int kMargin = 24;

void sayNothingToPrint(CDC& dc, const CRect& client) {
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(60, 60, 60));
    // The stock GUI font is selected so the message does not depend on the DC's current font.
    dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    // DrawText wants a non-const rectangle but changes it only with DT_CALCRECT, which is not
    // passed here.
    dc.DrawText(L"Nothing to print", const_cast<CRect*>(&client),
                DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
}

// The page on a grey desk, as it will come out of the printer.
class PrintPreviewWnd : public CWnd {
public:
    // The document is used only when there is no context; a context's document wins at every
    // paint.
    PrintPreviewWnd(CDvw32Doc* document, std::shared_ptr<PrintDrawingContext> context)
        : document_(document), context_(std::move(context)) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Returning 1 tells Windows the background is handled; the full fill in WM_PAINT covers it
        // without a flash.
        if (message == WM_ERASEBKGND)
            return 1;
        if (message != WM_PAINT)
            return CWnd::WindowProc(message, wParam, lParam);
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, kDesk);
        // Looked up at each paint, so a context that switches documents is followed without
        // recreating the window.
        CDvw32Doc* document = context_ ? context_->GetDocument() : document_;
        if (document == nullptr || document->Cont2D()->GetPages().empty()) {
            sayNothingToPrint(dc, client);
            return 0;
        }
        const DVDocument& content = *document->Cont2D();
        // The current page is used as an index into GetPages() and drawn fitted with a 24-pixel
        // margin.
        const int page = content.GetCurrentPage();
        const PageView view = FitPage(content.GetPages()[static_cast<size_t>(page)], client, 24);
        DrawPage(dc.GetSafeHdc(), content, page, view);
        return 0;
    }
    // Nothing happens after the window is destroyed; the C++ object remains until whoever holds it
    // deletes it.
    void PostNcDestroy() override {}

private:
    CDvw32Doc* document_;
    std::shared_ptr<PrintDrawingContext> context_;
};

// The page of the platform's one printer, in its dots; A4 at 150 dpi should it not answer.
CSize printerPage() {
    CSize page(1240, 1754);
    // The same spooler printer print_bitmap prints on, so the preview's page has the proportions
    // of the real one.
    if (HDC printer = ::CreateDCW(L"WINSPOOL", L"PDF", nullptr, nullptr)) {
        page = CSize(::GetDeviceCaps(printer, HORZRES), ::GetDeviceCaps(printer, VERTRES));
        ::DeleteDC(printer);
    }
    return page;
}

// A picture's page on the desk: white, framed, fitted with a margin, the picture on it where it
// prints.
class PicturePreviewWnd : public CWnd {
public:
    // The printer page is read once here and stays fixed for the window's lifetime.
    explicit PicturePreviewWnd(std::shared_ptr<const CWinBMP> picture)
        : picture_(std::move(picture)), page_(printerPage()) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ERASEBKGND)
            return 1;
        if (message != WM_PAINT)
            return CWnd::WindowProc(message, wParam, lParam);
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, kDesk);
        if (picture_ == nullptr || picture_->IsEmpty()) {
            sayNothingToPrint(dc, client);
            return 0;
        }
        CRect room = client;
        room.DeflateRect(kMargin, kMargin);
        // The page itself is fitted into the room as if it were a picture. For example, page
        // 1240x1754 in a 600x800 room gives scale 0.4561 and a 566x800 sheet at x 17, then offset
        // by the room's top-left corner.
        const CRect sheet = FitPictureOnPage(room.Size(), page_) + room.TopLeft();
        // A client area smaller than twice the margin leaves an empty room, hence an empty sheet
        // and nothing drawn on the desk.
        if (sheet.IsRectEmpty())
            return 0;
        // The shadow is filled before the sheet and offset by 3, so only its right and bottom
        // strips stay visible.
        dc.FillSolidRect(sheet + CPoint(3, 3), RGB(120, 120, 120));
        dc.FillSolidRect(&sheet, RGB(255, 255, 255));
        // Where the picture prints, in dots of the page, brought to the sheet's scale.
        const CSize size(picture_->GetSize());
        const CRect dots = FitPictureOnPage(page_, size);
        // One factor serves both axes because the sheet keeps the page's proportions, up to
        // rounding.
        const double scale = static_cast<double>(sheet.Width()) / page_.cx;
        const CRect place(sheet.left + static_cast<int>(dots.left * scale),
                          sheet.top + static_cast<int>(dots.top * scale),
                          sheet.left + std::max(1, static_cast<int>(dots.right * scale)),
                          sheet.top + std::max(1, static_cast<int>(dots.bottom * scale)));
        HDC target = dc.GetSafeHdc();
        const int oldMode = ::SetStretchBltMode(target, HALFTONE);
        HDC memory = ::CreateCompatibleDC(target);
        HGDIOBJ old = ::SelectObject(memory, picture_->GetHandle());
        ::StretchBlt(target, place.left, place.top, std::max(1, place.Width()), std::max(1, place.Height()),
                     memory, 0, 0, size.cx, size.cy, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
        ::SetStretchBltMode(target, oldMode);
        return 0;
    }
    void PostNcDestroy() override {}

private:
    std::shared_ptr<const CWinBMP> picture_;
    CSize page_;
};

// On a null parent, a parent without a window or a failed Create, the object is deleted and null
// returned; otherwise the caller receives the created window. The class has an arrow cursor and no
// background brush.
CWnd* made(CWnd* window, CWnd* parent, DWORD style, const RECT& rect) {
    if (parent == nullptr || parent->m_hWnd == nullptr ||
        !window->Create(AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW)), L"Print preview", style,
                        CRect(rect), parent, 0)) {
        delete window;
        return nullptr;
    }
    return window;
}

CWnd* create(CDvw32Doc* document, std::shared_ptr<PrintDrawingContext> context, CWnd* parent, DWORD style,
             const RECT& rect) {
    return made(new PrintPreviewWnd(document, std::move(context)), parent, style, rect);
}

} // namespace

// A preview bound to one document for its whole life.
CWnd* create_print_wnd(CDvw32Doc* document, CWnd* parent, DWORD style, const RECT& rect) {
    return create(document, nullptr, parent, style, rect);
}

// A preview that asks the context for its document at every paint.
CWnd* create_print_wnd(const std::shared_ptr<PrintDrawingContext>& context, CWnd* parent, DWORD style,
                       const RECT& rect) {
    return create(nullptr, context, parent, style, rect);
}

// A preview of a bitmap on the printer's page.
CWnd* create_print_wnd(std::shared_ptr<const CWinBMP> picture, CWnd* parent, DWORD style, const RECT& rect) {
    return made(new PicturePreviewWnd(std::move(picture)), parent, style, rect);
}

} // namespace Dravik::Print
