/*
 * DVBEView paints one page of the active drawing, scaled into its client, and uses the mouse to
 * zoom the drawing's view. It follows one view (m_view and m_viewWindow) and keeps that view's
 * visible area in page coordinates (m_area), shown as an XORed mark while m_areaShown is set. In
 * rubber-band mode a dragged rectangle zooms; in frame mode a fixed-size frame follows the mouse
 * and a press zooms to it. Every transient figure is XORed, so each one drawn must later be drawn
 * again at the same rectangle to take it away; m_frame set to (-1,-1,-1,-1) marks "no frame on
 * screen". A zoom stores the target through set_next_zoom and then sends the zoom command to the
 * main window.
 */
#include "app/BirdsEyeView.h"

#include "DVGC/GC.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/PageWindow.h"
#include "DravikKernel/View.h"
#include "afx/gdi.h"
#include "afx/wndmsg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// The page keeps this many pixels from the view's edges.
constexpr int kMargin = 4;
// The frame's half sizes before any band set them: a double click then still zooms somewhere.
constexpr int kFirstHalfWidth = 16;
// The frame therefore starts at 32 by 24 pixels.
constexpr int kFirstHalfHeight = 12;

// Normalises two corners given in any order: (10,20) and (4,30) give the rectangle (4,20,10,30).
CRect band(CPoint a, CPoint b) {
    return CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

// Where the page is laid out in the client.
CRect pageDevice(const CRect& client) {
    // The client shrinks by 4 pixels on each side. If that leaves an empty rectangle, for example
    // a client 8 pixels wide or less, the whole client is used.
    CRect device = client;
    device.DeflateRect(kMargin, kMargin);
    return device.IsRectEmpty() ? client : device;
}

// White lines XORed onto what is there: drawing the same rectangle again takes them away.
void xorOn(HDC hdc, const CRect& rect) {
    // The pen is made for each call. The old pen and brush are selected back before the pen is
    // deleted, so it is never deleted while selected. The null brush leaves the inside of the
    // rectangle untouched.
    HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ oldPen = ::SelectObject(hdc, pen);
    HGDIOBJ oldBrush = ::SelectObject(hdc, ::GetStockObject(NULL_BRUSH));
    const int oldRop = ::SetROP2(hdc, R2_XORPEN);
    ::Rectangle(hdc, rect.left, rect.top, rect.right, rect.bottom);
    ::SetROP2(hdc, oldRop);
    ::SelectObject(hdc, oldBrush);
    ::SelectObject(hdc, oldPen);
    ::DeleteObject(pen);
}

} // namespace

BEGIN_MESSAGE_MAP(DVBEView, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_KEYDOWN()
ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

DVBEView::DVBEView()
    : m_halfWidth(kFirstHalfWidth), m_halfHeight(kFirstHalfHeight),
      m_background(::GetSysColor(COLOR_3DFACE)) {}

DVBEView::~DVBEView() = default;

// CS_DBLCLKS is what lets OnLButtonDblClk receive double clicks at all.
LPCWSTR DVBEView::WindowClass() {
    // Registered with each application: a class does not outlive the application that made it.
    return AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW));
}

CDVView* DVBEView::GetActiveView() const {
    // The stored pointer is returned only while its saved handle is still a window that maps to
    // that same object. A closed view, or a handle now owned by another object, gives null.
    if (m_view == nullptr || m_viewWindow == nullptr || !::IsWindow(m_viewWindow) ||
        CWnd::FromHandlePermanent(m_viewWindow) != m_view)
        return nullptr;
    return m_view;
}

const Dravik::DVDocument* DVBEView::document() const {
    const CDVView* view = GetActiveView();
    // Any missing link in view, then document, then 2D content gives null.
    const CDvw32Doc* doc = view != nullptr ? view->GetDvwDocument() : nullptr;
    return doc != nullptr ? doc->Cont2D() : nullptr;
}

void DVBEView::SetBackground(COLORREF color) {
    // The new colour is kept even before the window exists; it is used at the first paint.
    m_background = color;
    if (m_hWnd != nullptr)
        Invalidate();
}

void DVBEView::SetActiveView(CDVView* view) {
    const CDvw32Doc* doc = view != nullptr ? view->GetDvwDocument() : nullptr;
    // A view whose document has no 2D content counts as no view.
    if (doc == nullptr || doc->Cont2D() == nullptr)
        view = nullptr;
    // Without a view the mark is dropped and the repaint leaves only the background.
    if (view == nullptr) {
        m_view = nullptr;
        m_viewWindow = nullptr;
        m_document = nullptr;
        m_areaShown = false;
        Redraw();
        return;
    }
    const int page = view->GetParentPage();
    // The comparison goes through GetActiveView rather than m_view, so a view whose window has
    // gone is taken again even at the same address.
    if (view == GetActiveView() && page == m_page)
        return;
    // Only the mark changes: the old one is XORed away before m_view changes, while GetAreaRect
    // can still map it.
    if (doc->Cont2D() == document() && page == m_page) {
        // Another view of the same page: only the mark moves.
        if (m_areaShown)
            xorArea();
        m_view = view;
        m_viewWindow = view->m_hWnd;
        takeArea();
        return;
    }
    m_view = view;
    m_viewWindow = view->m_hWnd;
    m_document = doc->Cont2D();
    m_page = page;
    // The following repaint draws the mark, so it must not be XORed here as well.
    m_areaShown = false;
    // The repaint draws the mark taken here.
    double area[4];
    if (view->GetVisibleArea(area)) {
        std::copy(area, area + 4, m_area);
        const Dravik::Page& p = doc->Cont2D()->GetPages()[Dravik::FindValidPage(*doc->Cont2D(), page)];
        // The mark shows only with a nonzero option and a visible area no more than half the page.
        // On a 420 by 297 page (124740), a 300 by 200 area (60000) is marked, because it is under
        // 62370.
        m_areaShown = m_option != 0 && (area[2] - area[0]) * (area[3] - area[1]) <= p.width * p.height * 0.5;
    }
    // A synchronous repaint, because the page itself may have changed.
    Redraw();
}

void DVBEView::UpdateViewArea() {
    // The old mark is taken away with the old m_area before takeArea overwrites it.
    if (m_areaShown)
        xorArea();
    m_areaShown = false;
    takeArea();
}

void DVBEView::Redraw() {
    // RDW_UPDATENOW paints before returning, not at the next idle.
    if (m_hWnd != nullptr)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// The mark is XORed straight onto the screen, so callers must first take away any mark already
// shown; otherwise two XORs would cancel out.
void DVBEView::takeArea() {
    m_areaShown = false;
    CDVView* view = GetActiveView();
    const Dravik::DVDocument* doc = document();
    double area[4];
    if (view == nullptr || doc == nullptr || !view->GetVisibleArea(area))
        return;
    std::copy(area, area + 4, m_area);
    // A view that shows most of the paper needs no mark.
    const Dravik::Page& page = doc->GetPages()[Dravik::FindValidPage(*doc, m_page)];
    // Same half-page rule as SetActiveView: a zero option or a large area leaves m_areaShown
    // false.
    if (m_option == 0 || (area[2] - area[0]) * (area[3] - area[1]) > page.width * page.height * 0.5)
        return;
    m_areaShown = true;
    xorArea();
}

// Builds a GC that maps page coordinates to the client's page layout, used only to convert points.
// It is null without a document or a window.
std::unique_ptr<DVEmptyGC> DVBEView::mapping() const {
    const Dravik::DVDocument* doc = document();
    if (doc == nullptr || m_hWnd == nullptr)
        return nullptr;
    CRect client;
    GetClientRect(&client);
    auto gc = std::make_unique<DVEmptyGC>(pageDevice(client));
    Dravik::PrepareGC(*gc, *doc, m_page);
    return gc;
}

CRect DVBEView::GetAreaRect() const {
    // Without a shown mark no mapping is made, and the empty rectangle tells xorArea and OnPaint
    // to draw nothing.
    const std::unique_ptr<DVEmptyGC> gc = m_areaShown ? mapping() : nullptr;
    if (!gc)
        return CRect();
    const POINT a = gc->WCtoDC(m_area[0], m_area[3]);
    const POINT b = gc->WCtoDC(m_area[2], m_area[1]);
    // One pixel down and right of the converted corners.
    CRect rect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    // Converted corners are moved by one pixel down and right.
    rect.OffsetRect(1, 1);
    return rect;
}

void DVBEView::xorRect(const CRect& rect) {
    if (m_hWnd == nullptr)
        return;
    CClientDC dc(this);
    CRect client;
    GetClientRect(&client);
    ::IntersectClipRect(dc.GetSafeHdc(), client.left, client.top, client.right, client.bottom);
    xorOn(dc.GetSafeHdc(), rect);
}

void DVBEView::xorArea() {
    const CRect rect = GetAreaRect();
    // An empty rectangle means no mark is shown.
    if (!rect.IsRectNull())
        xorRect(rect);
}

void DVBEView::zoomTo(CPoint a, CPoint b) {
    const std::unique_ptr<DVEmptyGC> gc = mapping();
    CWnd* main = AfxGetMainWnd();
    // No zoom happens without a page mapping, a main window or a live followed view.
    if (!gc || main == nullptr || GetActiveView() == nullptr)
        return;
    double x1, y1, x2, y2;
    gc->DCtoWC(a, &x1, &y1);
    gc->DCtoWC(b, &x2, &y2);
    // The corners are sorted, so any two opposite corners of a band give the same zoom.
    Dravik::set_next_zoom(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    // The main window's zoom command applies the area stored just before by set_next_zoom.
    main->SendMessage(WM_COMMAND, Dravik::kZoomToNextWindowCommand, 0);
}

CRect DVBEView::frameAt(CPoint centre) const {
    return CRect(centre.x - m_halfWidth, centre.y - m_halfHeight, centre.x + m_halfWidth,
                 centre.y + m_halfHeight);
}

// After a band zoom, the frame takes the band's size widened to the view's aspect. A 100 by 50
// band over an 800 by 600 view gives rx 8 and ry 12; the height becomes 50 / (8/12) = 75, and the
// half sizes become 50 and 38.
void DVBEView::takeFrameSize(CPoint start, CPoint end) {
    const int dx = std::abs(end.x - start.x), dy = std::abs(end.y - start.y);
    // A band of zero width or height keeps the old frame size, which also avoids dividing by zero.
    if (dx == 0 || dy == 0)
        return;
    CDVView* view = GetActiveView();
    CRect client;
    if (view != nullptr)
        view->GetClientRect(&client);
    // Without a view, or with an empty client, the band's full size becomes the half size.
    if (view == nullptr || client.Width() <= 0 || client.Height() <= 0) {
        m_halfWidth = dx;
        m_halfHeight = dy;
        return;
    }
    // Widened in one direction to the view's aspect.
    const double rx = static_cast<double>(client.Width()) / dx;
    const double ry = static_cast<double>(client.Height()) / dy;
    double width = dx, height = dy;
    if (rx > ry)
        width *= rx / ry;
    else
        height /= rx / ry;
    // Rounded up to halves and kept at 1 or more, so the frame never collapses.
    m_halfWidth = std::max(1, (static_cast<int>(std::lround(width)) + 1) / 2);
    m_halfHeight = std::max(1, (static_cast<int>(std::lround(height)) + 1) / 2);
}

bool DVBEView::SetFrameMode(bool on) {
    // The mode cannot change mid-drag, since the figure on screen belongs to the current mode.
    if (m_dragging)
        return false;
    // Leaving frame mode takes the frame off the screen and releases the mouse first.
    if (!on)
        StopTracking();
    m_frameMode = on;
    return true;
}

void DVBEView::StopTracking() {
    const bool tracked = m_tracking;
    m_tracking = false;
    // Only frame mode draws m_frame, so only then is it XORed away.
    if (m_frameMode && frameDrawn()) {
        xorRect(m_frame);
        m_frame.SetRect(-1, -1, -1, -1);
    }
    // Capture is released only if this window took it for tracking and still holds it.
    if (tracked && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void DVBEView::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // A client under 2 pixels in either direction gets no painting at all.
    if (client.Width() < 2 || client.Height() < 2)
        return;
    // The fill below wipes any XOR frame, so the frame is recorded as gone; otherwise the next XOR
    // would draw it instead of erasing it.
    m_frame.SetRect(-1, -1, -1, -1);
    dc.FillSolidRect(&client, m_background);
    const Dravik::DVDocument* doc = document();
    if (doc == nullptr)
        return;
    // A drawing whose painting is held: it is drawn once it is let go.
    if (CDvw32Doc* kernel = GetActiveView()->GetDvwDocument(); kernel->IsPaintBlocked()) {
        // RepaintNeeded asks for the paint later, once painting is let go.
        kernel->RepaintNeeded(true);
        return;
    }
    // A page closed since: the first one shows.
    m_page = Dravik::FindValidPage(*doc, m_page);
    PaintPage(dc.GetSafeHdc(), client, *doc, m_page, m_background);
    // The mark goes on after the page, since the fill erased the old one.
    if (m_areaShown)
        xorOn(dc.GetSafeHdc(), GetAreaRect());
}

void DVBEView::PaintPage(HDC dc, const CRect& client, const Dravik::DVDocument& document, int page,
                         COLORREF background) {
    // The page is laid out within the margin, as in mapping(), so painted pixels and converted
    // points agree.
    DVScreenGC gc(dc, pageDevice(client));
    gc.SetBackground(background);
    const Dravik::PageView view = Dravik::PrepareGC(gc, document, page);
    gc.SetThinLines(true);
    gc.SetWysiwyg(false);
    Dravik::DrawPageDetailed(dc, document, Dravik::FindValidPage(document, page), view, {}, 3);
}

void DVBEView::OnLButtonDown(UINT, CPoint point) {
    CRect client;
    GetClientRect(&client);
    // A press outside the client, or a second press during a drag, is ignored.
    if (m_dragging || !client.PtInRect(point))
        return;
    // Focus lets the arrow keys resize the frame.
    SetFocus();
    m_dragging = true;
    // In frame mode a press moves the frame to the point, takes the mouse and zooms at once.
    if (m_frameMode) {
        if (frameDrawn())
            xorRect(m_frame);
        m_frame = frameAt(point);
        xorRect(m_frame);
        if (!m_tracking) {
            m_tracking = true;
            ::SetCapture(m_hWnd);
        }
        zoomTo(m_frame.TopLeft(), m_frame.BottomRight());
        return;
    }
    // In band mode the band starts as one point, so the first mouse move has a degenerate band to
    // XOR away.
    m_dragStart = m_dragLast = point;
    ::SetCapture(m_hWnd);
}

void DVBEView::OnMouseMove(UINT, CPoint point) {
    CRect client;
    GetClientRect(&client);
    // Without capture, band mode sees moves only inside the client; with the button down, capture
    // delivers them from anywhere.
    if (!m_frameMode) {
        if (!m_dragging)
            return;
        // The old band is taken away before the new one is drawn, so only one band shows.
        xorRect(band(m_dragStart, m_dragLast));
        m_dragLast = point;
        xorRect(band(m_dragStart, m_dragLast));
        return;
    }
    // Capture is taken in frame mode so that a move outside the client still arrives and ends the
    // tracking.
    if (!client.PtInRect(point)) {
        // Leaving the view ends frame tracking.
        m_dragging = false;
        StopTracking();
        return;
    }
    if (!m_tracking) {
        m_tracking = true;
        ::SetCapture(m_hWnd);
    }
    if (frameDrawn())
        xorRect(m_frame);
    m_frame = frameAt(point);
    xorRect(m_frame);
    // While the button is held, each move zooms the view to the frame again.
    if (m_dragging)
        zoomTo(m_frame.TopLeft(), m_frame.BottomRight());
}

// In frame mode the release only redraws the frame and keeps tracking. In band mode the band is
// taken away, the mouse is let go, and a zoom follows unless the band is a line.
void DVBEView::OnLButtonUp(UINT, CPoint point) {
    if (!m_dragging)
        return;
    m_dragging = false;
    if (m_frameMode) {
        if (frameDrawn())
            xorRect(m_frame);
        m_frame = frameAt(point);
        xorRect(m_frame);
        return;
    }
    // The band is taken away at m_dragLast, where it was drawn, not at the release point.
    xorRect(band(m_dragStart, m_dragLast));
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // A band that is a line zooms nowhere.
    if (point.x == m_dragStart.x || point.y == m_dragStart.y)
        return;
    zoomTo(m_dragStart, point);
    // The next frame has the band's size, so a later frame-mode zoom shows a similar area.
    takeFrameSize(m_dragStart, point);
}

void DVBEView::OnLButtonDblClk(UINT, CPoint point) {
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point))
        return;
    // A double click in either mode zooms to a frame around the point, at the size the frame has
    // now.
    const CRect frame = frameAt(point);
    zoomTo(frame.TopLeft(), frame.BottomRight());
}

void DVBEView::OnRButtonDown(UINT, CPoint point) {
    if (m_dragging)
        return;
    // Tracking stops before the menu so that no frame is left drawn under it.
    StopTracking();
    CPoint screen = point;
    ClientToScreen(&screen);
    if (auto* pane = dynamic_cast<DVBEV*>(GetParent()))
        pane->ShowPaneMenu(screen);
}

void DVBEView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    // Arrow keys resize the frame only in frame mode while not dragging; every other key goes to
    // the default handler.
    if (!m_frameMode || m_dragging || (key != VK_UP && key != VK_DOWN)) {
        CWnd::OnKeyDown(key, repeat, flags);
        return;
    }
    // Shrinking stops at a half size of 1, so 16 by 12 halves can go down by Down presses to 5 by
    // 1 and then no further.
    if (key == VK_DOWN && (m_halfWidth < 2 || m_halfHeight < 2))
        return;
    const bool drawn = frameDrawn();
    // The centre is taken before the old frame is erased, so the resized frame stays centred on
    // the same point.
    const CPoint centre = drawn ? m_frame.CenterPoint() : CPoint();
    if (drawn)
        xorRect(m_frame);
    const int step = key == VK_UP ? 1 : -1;
    // Each press changes both half sizes by one, so the frame grows or shrinks by two pixels in
    // each direction.
    m_halfWidth += step;
    m_halfHeight += step;
    if (drawn) {
        m_frame = frameAt(centre);
        xorRect(m_frame);
    }
}

LRESULT DVBEView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_CAPTURECHANGED is not in the message map, so it is caught here before the default
    // handling; lParam holds the window that gains capture.
    if (message == WM_CAPTURECHANGED)
        OnCaptureChanged(reinterpret_cast<HWND>(lParam));
    return CWnd::WindowProc(message, wParam, lParam);
}

void DVBEView::OnCaptureChanged(HWND other) {
    // Another window took the mouse: nothing stays half drawn.
    if (other == m_hWnd)
        return;
    // A half-drawn band is taken away before the drag state is dropped.
    if (m_dragging && !m_frameMode)
        xorRect(band(m_dragStart, m_dragLast));
    m_dragging = false;
    if (m_tracking) {
        m_tracking = false;
        if (frameDrawn()) {
            xorRect(m_frame);
            m_frame.SetRect(-1, -1, -1, -1);
        }
    }
}

// The right button shows the menu itself; only the keyboard's menu key is left to come here.
void DVBEView::OnContextMenu(CWnd*, CPoint point) {
    // Only the menu key's (-1,-1) gets through. The menu is then placed at the client's centre,
    // and not while a drag is on.
    if (point.x != -1 || point.y != -1 || m_dragging)
        return;
    CRect client;
    GetClientRect(&client);
    CPoint screen = client.CenterPoint();
    ClientToScreen(&screen);
    if (auto* pane = dynamic_cast<DVBEV*>(GetParent()))
        pane->ShowPaneMenu(screen);
}
