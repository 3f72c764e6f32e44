// The picture view: a picture smaller than the window is centred with the window's colour
// around it; a larger one is scrolled, and zooming keeps the point at the window's centre.
#include "app/ImageDocument.h"

#include "DVGC/WinBMP.h"
#include "DravikKernel/PrintWindow.h"
#include "DravikKernel/Settings.h"
#include "afx/app.h"
#include "afx/controls.h"
#include "afx/wndmsg.h"
#include "afxres.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr UINT kZoomOneToOne = 1104;
constexpr UINT kZoomIn = 1098;
constexpr UINT kZoomOut = 1099;

// Nearest integer, halves to even, as every product and quotient of the layout is rounded.
int rounded(double value) {
    // std::nearbyint follows the current rounding mode; in the default mode 2.5 gives 2 and 3.5
    // gives 3.5's even neighbour, 4.
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

// Works in scaled pixels: sw and sh are the picture's size at this zoom. On an axis where the
// window is larger, the picture is centred and the origin is forced to that offset. Where the
// window is smaller, the origin (zero or negative) gives the scroll. For example, a client 400
// wide and an image 100 wide at zoom 2 give sw 200, origin.x 100, source 0..100 and destination
// 100..300.
ImageViewGeometry ComputeImageViewGeometry(CSize client, CSize image, double zoom, CPoint origin) {
    const int W = client.cx, H = client.cy;
    const int sw = rounded(image.cx * zoom), sh = rounded(image.cy * zoom);
    ImageViewGeometry g;
    g.origin = origin;
    g.fitsHorizontally = W >= sw;
    g.fitsVertically = H >= sh;
    int destX = 0, destY = 0;
    if (W > sw)
        g.origin.x = destX = rounded((W - sw) / 2.0);
    if (H > sh)
        g.origin.y = destY = rounded((H - sh) / 2.0);
    // The source starts at minus the origin over the zoom. For example, a client 300 wide, an
    // image 400 wide at zoom 1 and origin.x -50 give srcX 50 and srcW 300.
    int srcX = g.fitsHorizontally ? 0 : std::max(0, rounded(-(g.origin.x / zoom)));
    int srcY = g.fitsVertically ? 0 : std::max(0, rounded(-(g.origin.y / zoom)));
    // A scaled size rounded up asks for more pixels than the picture has at the smallest zooms:
    // the source stays inside the picture.
    const int srcW = std::min(std::max(1, rounded(std::min(W, sw) / zoom)), std::max(1, int(image.cx)));
    const int srcH = std::min(std::max(1, rounded(std::min(H, sh) / zoom)), std::max(1, int(image.cy)));
    // Pulls the source back so that it ends at the picture's edge. Because srcW is at most the
    // image width, this keeps the source inside the picture.
    if (srcX + srcW >= image.cx)
        srcX = std::max(0, int(image.cx) - srcW);
    if (srcY + srcH >= image.cy)
        srcY = std::max(0, int(image.cy) - srcH);
    // The destination is at least one pixel each way, so StretchBlt never gets an empty rectangle,
    // even for a zero-size window.
    const int destW = std::max(1, std::min(W, sw));
    const int destH = std::max(1, std::min(H, sh));
    g.source = CRect(srcX, srcY, srcX + srcW, srcY + srcH);
    g.destination = CRect(destX, destY, destX + destW, destY + destH);
    return g;
}

IMPLEMENT_DYNCREATE(CImageView, CView)

BEGIN_MESSAGE_MAP(CImageView, CView)
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_ERASEBKGND()
ON_COMMAND(kZoomOneToOne, &CImageView::OnZoomOneToOne)
ON_COMMAND(kZoomIn, &CImageView::OnZoomIn)
ON_COMMAND(kZoomOut, &CImageView::OnZoomOut)
ON_COMMAND(ID_FILE_PRINT, &CImageView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CImageView::OnFilePrintPreview)
END_MESSAGE_MAP()

CDibDoc* CImageView::GetDocument() const {
    // Returns null when the view's document is not a CDibDoc.
    return dynamic_cast<CDibDoc*>(m_pDocument);
}

CSize CImageView::clientSize() const {
    CRect client;
    GetClientRect(&client);
    return CSize(client.Width(), client.Height());
}

void CImageView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    if (m_preview != nullptr)
        m_preview->MoveWindow(0, 0, cx, cy);
}

// Draws nothing without a loaded bitmap; OnEraseBkgnd has already painted the whole client area.
void CImageView::OnDraw(CDC* pDC) {
    CDibDoc* document = GetDocument();
    CBitmap* bitmap = document != nullptr ? document->GetBitmap() : nullptr;
    if (bitmap == nullptr || bitmap->GetSafeHandle() == nullptr)
        return;
    // The bars are set from the origin as it stood before drawing. They are set again after
    // m_origin takes the computed value, so their positions match what was drawn.
    updateScrollBars();
    HDC target = pDC->GetSafeHdc();
    const bool halftone = GetSettings().halftoneStretching;
    // HALFTONE scaling is used only when the setting asks for it. The brush origin is reset after
    // switching to HALFTONE, and the old mode is restored at the end.
    const int oldMode = halftone ? ::SetStretchBltMode(target, HALFTONE) : 0;
    if (halftone)
        ::SetBrushOrgEx(target, 0, 0, nullptr);
    const ImageViewGeometry g =
        ComputeImageViewGeometry(clientSize(), document->GetImageSize(), m_zoom, m_origin);
    // The centring offset is kept, so that scrolling and zooming start from where the picture was
    // last drawn.
    m_origin = g.origin;
    HDC memory = ::CreateCompatibleDC(target);
    ::SetMapMode(memory, ::GetMapMode(target));
    // The document's bitmap is selected only for the copy. The old object goes back before the
    // memory DC is deleted, so the bitmap is never left selected.
    HGDIOBJ old = ::SelectObject(memory, static_cast<HBITMAP>(*bitmap));
    ::StretchBlt(target, g.destination.left, g.destination.top, g.destination.Width(), g.destination.Height(),
                 memory, g.source.left, g.source.top, g.source.Width(), g.source.Height(), SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    if (halftone)
        ::SetStretchBltMode(target, oldMode);
    updateScrollBars();
}

// The view prints what its document prints.
void CImageView::OnFilePrint() {
    if (CDibDoc* document = GetDocument())
        document->OnDocumentPrint();
}

// Deleter for m_preview: it destroys the window if one still exists, then frees the object.
void CImageView::PreviewClose::operator()(CWnd* window) const {
    if (window->GetSafeHwnd() != nullptr)
        window->DestroyWindow();
    delete window;
}

// The command toggles: while a preview is open it closes it. Otherwise it makes a child print
// window over the whole client area from the document's print picture, and OnSize keeps that
// window sized.
void CImageView::OnFilePrintPreview() {
    if (m_preview != nullptr) {
        closePreview();
        return;
    }
    CDibDoc* document = GetDocument();
    if (document == nullptr)
        return;
    const CSize client = clientSize();
    m_preview.reset(
        Dravik::Print::create_print_wnd(std::shared_ptr<const CWinBMP>(document->GetPrintPicture()), this,
                                        WS_CHILD | WS_VISIBLE, CRect(0, 0, client.cx, client.cy)));
}

LRESULT CImageView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Escape closes an open preview before the view's own key handling sees the key.
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE && m_preview != nullptr) {
        closePreview();
        return 0;
    }
    return CView::WindowProc(message, wParam, lParam);
}

BOOL CImageView::OnEraseBkgnd(CDC* pDC) {
    CDibDoc* document = GetDocument();
    const CSize client = clientSize();
    const CSize image = document != nullptr ? document->GetImageSize() : CSize(0, 0);
    const int sw = rounded(image.cx * m_zoom), sh = rounded(image.cy * m_zoom);
    HDC dc = pDC->GetSafeHdc();
    HGDIOBJ old = ::SelectObject(dc, ::GetSysColorBrush(COLOR_WINDOW));
    // Paints only the bands outside the centred picture, using the same rounding as the geometry,
    // so the picture area is never erased. A band of zero or negative size is skipped.
    const auto band = [dc](int x, int y, int width, int height) {
        if (width > 0 && height > 0)
            ::PatBlt(dc, x, y, width, height, PATCOPY);
    };
    if (document == nullptr || document->GetBitmap() == nullptr) {
        band(0, 0, client.cx, client.cy);
    } else {
        if (client.cx > sw) {
            const int left = rounded((client.cx - sw) / 2.0);
            band(0, 0, left, client.cy);
            band(left + sw, 0, client.cx - left - sw, client.cy);
        }
        if (client.cy > sh) {
            const int top = rounded((client.cy - sh) / 2.0);
            band(0, 0, client.cx, top);
            band(0, top + sh, client.cx, client.cy - top - sh);
        }
    }
    ::SelectObject(dc, old);
    return TRUE;
}

void CImageView::updateScrollBars() {
    CDibDoc* document = GetDocument();
    if (document == nullptr)
        return;
    const CSize image = document->GetImageSize();
    const int sw = rounded(image.cx * m_zoom), sh = rounded(image.cy * m_zoom);
    const CSize client = clientSize();
    const DWORD style = GetStyle();
    // The client size excludes any bar already shown, so that bar's width or height is added back
    // to judge whether the picture would fit without it.
    const bool hadVertical = (style & WS_VSCROLL) != 0, hadHorizontal = (style & WS_HSCROLL) != 0;
    const int availableWidth = client.cx + (hadVertical ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
    const int availableHeight = client.cy + (hadHorizontal ? ::GetSystemMetrics(SM_CYHSCROLL) : 0);
    const bool needVertical = sh > availableHeight;
    const bool needHorizontal = sw > availableWidth;
    // nMin is 1 and nPos is at least 1. The position is minus the origin, so origin.x -80 puts the
    // thumb at 80.
    const auto set = [this](int bar, int maximum, int page, int position) {
        SCROLLINFO info{sizeof(SCROLLINFO),
                        SIF_RANGE | SIF_PAGE | SIF_POS,
                        1,
                        std::max(0, maximum),
                        static_cast<UINT>(std::max(0, page)),
                        std::max(1, position),
                        0};
        ::SetScrollInfo(m_hWnd, bar, &info, TRUE);
    };
    if (needVertical)
        set(SB_VERT, sh, client.cy, -m_origin.y);
    if (needHorizontal)
        set(SB_HORZ, sw, client.cx, -m_origin.x);
    ::ShowScrollBar(m_hWnd, SB_VERT, needVertical ? TRUE : FALSE);
    ::ShowScrollBar(m_hWnd, SB_HORZ, needHorizontal ? TRUE : FALSE);
    // Hiding the horizontal bar moves origin.y down by the bar's height. Hiding the vertical bar
    // moves origin.x right by its width.
    if (!needHorizontal && hadHorizontal)
        m_origin.y += ::GetSystemMetrics(SM_CYHSCROLL);
    if (!needVertical && hadVertical)
        m_origin.x += ::GetSystemMetrics(SM_CXVSCROLL);
}

void CImageView::scroll(int bar, UINT code, UINT position) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(m_hWnd, bar, &info);
    const int page = static_cast<int>(info.nPage);
    int pos = info.nPos;
    switch (code) {
    case SB_LINEUP:
        // A line is a tenth of a page and at least one pixel, so a 350-pixel page scrolls 35
        // pixels per line.
        pos -= std::max(1, page / 10);
        break;
    case SB_LINEDOWN:
        pos += std::max(1, page / 10);
        break;
    case SB_PAGEUP:
        pos -= page;
        break;
    case SB_PAGEDOWN:
        pos += page;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        pos = static_cast<int>(position);
        break;
    // Top, bottom and end-of-scroll leave the position and the picture as they are.
    case SB_TOP:
    case SB_BOTTOM:
    case SB_ENDSCROLL:
        return;
    default:
        break;
    }
    // The position is clamped to 0 .. nMax - page, so the last page fills the window. For example,
    // with nMax 800 and a page of 300 the position is at most 500.
    pos = std::clamp(pos, 0, std::max(0, info.nMax - page));
    info.fMask = SIF_POS;
    info.nPos = pos;
    ::SetScrollInfo(m_hWnd, bar, &info, TRUE);
    (bar == SB_HORZ ? m_origin.x : m_origin.y) = -pos;
    Invalidate(TRUE);
    UpdateWindow();
}

void CImageView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    scroll(SB_HORZ, nSBCode, nPos);
}

void CImageView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    scroll(SB_VERT, nSBCode, nPos);
}

void CImageView::zoomTo(double factor) {
    // Keeps the point at the client's centre fixed by scaling its offset from the origin by the
    // ratio. For example, a client 400 wide, origin.x -100 and zoom 1 to 2 give 200 - 300 * 2 =
    // -400.
    const double next = std::clamp(factor, kMinImageZoom, kMaxImageZoom);
    const double ratio = next / m_zoom;
    const CSize client = clientSize();
    const double cx = client.cx / 2.0, cy = client.cy / 2.0;
    m_origin = CPoint(rounded(cx - (cx - m_origin.x) * ratio), rounded(cy - (cy - m_origin.y) * ratio));
    m_zoom = next;
    Invalidate(TRUE);
    UpdateWindow();
}

void CImageView::OnZoomOneToOne() {
    zoomTo(1.0);
}

void CImageView::OnZoomIn() {
    // Doubling and halving stop at the clamp in zoomTo, so repeated zooming in past the largest
    // zoom stays at that zoom.
    zoomTo(m_zoom * 2);
}

void CImageView::OnZoomOut() {
    zoomTo(m_zoom / 2);
}
