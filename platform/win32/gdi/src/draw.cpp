// Lines, shapes, rectangles, edges and pixels. Shapes follow the platform's pixel rules: a
// line leaves out its last point, and a shape's outline lies inside its bounding rectangle,
// whose right and bottom edges are excluded.
#include "paint.h"

#include "win/gdi/colors.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

using namespace pal::gdi;

namespace {

// Half a pixel: a one-pixel stroke centred on a whole coordinate covers two half pixels, so paths
// are moved by this amount to cover one whole pixel.
constexpr double kHalf = 0.5;

// Swaps reversed corners, so the result always has left <= right and top <= bottom; for example
// (10, 5, 2, 1) gives {2, 1, 10, 5}.
RECT normalized(int left, int top, int right, int bottom) {
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    return RECT{left, top, right, bottom};
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // With a radius of zero or less, a plain rectangle of twice the radii is added instead of
    // scaling by zero.
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, cx - rx, cy - ry, 2 * rx, 2 * ry);
        return;
    }
    // The unit circle is drawn under a scale of rx by ry, which turns it into the ellipse; the
    // saved matrix is restored afterwards, so later path calls are not scaled. The new sub-path
    // keeps the arc from being joined to an earlier current point.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void roundRectPath(cairo_t* cr, double l, double t, double r, double b, double rx, double ry) {
    // Radii are capped at half the box, so corners never overlap; a box 10 wide asked for rx 8
    // uses rx 5. If either radius ends at zero or less, a plain rectangle is used.
    rx = std::min(rx, (r - l) / 2);
    ry = std::min(ry, (b - t) / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, l, t, r - l, b - t);
        return;
    }
    // Each corner is a quarter of a unit circle scaled to rx by ry. cairo_arc joins each arc to
    // the previous one with a straight line, which forms the sides.
    auto corner = [&](double cx, double cy, double from) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, from, from + M_PI / 2);
        cairo_restore(cr);
    };
    cairo_new_sub_path(cr);
    // Corners go clockwise from the top right: top to right, right to bottom, bottom to left, then
    // left to top, and the path is closed.
    corner(r - rx, t + ry, -M_PI / 2);
    corner(r - rx, b - ry, 0);
    corner(l + rx, b - ry, M_PI / 2);
    corner(l + rx, t + ry, M_PI);
    cairo_close_path(cr);
}

// How far inside the bounds the outline's centre runs: half a pixel for a normal pen, half
// the width for PS_INSIDEFRAME, whose whole width stays inside.
double outlineInset(const Pen& pen) {
    // With PS_INSIDEFRAME at width 4 the inset is 2, so the stroke spans the outer 4 pixels of the
    // box.
    return pen.style == PS_INSIDEFRAME ? penWidth(pen) / 2.0 : kHalf;
}

bool hasPen(const DeviceContext& dc) {
    // A selected pen of width zero counts as no pen.
    return dc.state().pen && penWidth(*dc.state().pen) > 0;
}

// Fills the inside of a closed shape with the selected brush and outlines it with the pen.
// Without a pen the shape is one pixel smaller on the right and bottom, as on the platform.
void drawClosedShape(DeviceContext& dc, const RECT& box,
                     const std::function<void(cairo_t*, double l, double t, double r, double b)>& shape) {
    // With a one-pixel pen and box {0, 0, 10, 10}, the path runs from 0.5 to 9.5, so the stroke
    // covers pixels 0 to 9.
    const double inset = hasPen(dc) ? outlineInset(*dc.state().pen) : kHalf;
    const double l = box.left + inset, t = box.top + inset, r = box.right - inset, b = box.bottom - inset;
    // The fill comes before the stroke so that the outline is drawn over the edge of the fill.
    if (dc.state().brush) {
        if (hasPen(dc))
            fillWithBrush(dc, *dc.state().brush, [&](cairo_t* cr) { shape(cr, l, t, r, b); });
        else
            fillWithBrush(dc, *dc.state().brush,
                          [&](cairo_t* cr) { shape(cr, box.left, box.top, box.right - 1, box.bottom - 1); });
    }
    if (hasPen(dc))
        strokeWithPen(dc, [&](cairo_t* cr) { shape(cr, l, t, r, b); });
}

// Where a rectangle lands on the surface, when it is drawn unscaled and within the range Cairo
// places exactly (its fixed-point coordinates reach about 8 million).
std::optional<RECT> exactOnSurface(const DeviceContext& dc, const RECT& logical) {
    // A scaled state gives no exact answer; the caller then fills through a path.
    if (dc.state().scaled())
        return std::nullopt;
    // Sums are made in 64 bits so that adding the offset cannot overflow. A value within ±2^22
    // also fits back into a LONG.
    constexpr LONGLONG kExact = LONGLONG{1} << 22;
    const LONGLONG l = LONGLONG{logical.left} + dc.dx(), r = LONGLONG{logical.right} + dc.dx();
    const LONGLONG t = LONGLONG{logical.top} + dc.dy(), b = LONGLONG{logical.bottom} + dc.dy();
    for (LONGLONG v : {l, r, t, b})
        if (v < -kExact || v > kExact)
            return std::nullopt;
    return RECT{LONG(l), LONG(t), LONG(r), LONG(b)};
}

void fillSurfaceRect(DeviceContext& dc, const Brush& brush, const RECT& logical) {
    // An empty rectangle draws nothing, even when the brush is not solid.
    if (IsRectEmpty(&logical))
        return;
    // A solid colour on whole pixels needs no path: the pixels inside the clip are set.
    if (brush.style == BS_SOLID)
        if (const auto area = exactOnSurface(dc, logical);
            area && fillOpaque(dc, *area, brushColor(dc, brush)))
            return;
    // This is the general path, taken for patterned brushes, for scaled or far-off rectangles, or
    // when fillOpaque reports that it did not fill.
    fillWithBrush(
        dc, brush,
        [&](cairo_t* cr) {
            // In doubles: a rectangle may span more than an int can count.
            cairo_rectangle(cr, logical.left, logical.top, double(logical.right) - logical.left,
                            double(logical.bottom) - logical.top);
        },
        false);
}

// surfaceRect is already in surface coordinates; callers convert with toSurface. pick, when given,
// chooses which pixels inside it change.
void invertSurfaceArea(DeviceContext& dc, const RECT& surfaceRect,
                       const std::function<bool(int, int)>& pick = {}) {
    if (!hasPixels(dc.surface()))
        return;
    Pixels px(dc.surface());
    forEachDrawable(dc, surfaceRect, [&](int x, int y) {
        if (pick && !pick(x, y))
            return;
        std::uint32_t& d = px.at(x, y);
        // The top byte is kept and the low 24 bits are flipped, so 0xFF102030 becomes 0xFFEFDFCF;
        // inverting twice gives back the first value.
        d = (d & 0xFF000000) | (~d & 0xFFFFFF);
    });
}

// Each one-pixel line is filled as a solid brush through fillSurfaceRect. The right and bottom
// lines are drawn last and span the full side, so they cover the corner pixels they share with the
// left and top lines.
void edgeLines(DeviceContext& dc, RECT& r, UINT flags, COLORREF topLeft, COLORREF bottomRight) {
    auto line = [&](COLORREF c, RECT part) {
        Brush b;
        b.color = c;
        fillSurfaceRect(dc, b, part);
    };
    if (flags & BF_LEFT)
        line(topLeft, RECT{r.left, r.top, r.left + 1, r.bottom});
    if (flags & BF_TOP)
        line(topLeft, RECT{r.left, r.top, r.right, r.top + 1});
    if (flags & BF_RIGHT)
        line(bottomRight, RECT{r.right - 1, r.top, r.right, r.bottom});
    if (flags & BF_BOTTOM)
        line(bottomRight, RECT{r.left, r.bottom - 1, r.right, r.bottom});
    // r shrinks by one on each side that was drawn, so the next call draws just inside; {0, 0, 10,
    // 10} with all four sides becomes {1, 1, 9, 9}.
    if (flags & BF_LEFT)
        ++r.left;
    if (flags & BF_TOP)
        ++r.top;
    if (flags & BF_RIGHT)
        --r.right;
    if (flags & BF_BOTTOM)
        --r.bottom;
}

// Thin pens step pixel by pixel as the platform does; wider ones are stroked with round ends.
void polyline(DeviceContext& dc, const POINT* points, int count, bool close) {
    // Having no pen also takes the thin path. points[0] is read with no check, so callers pass at
    // least two points.
    if (!dc.state().pen || penWidth(*dc.state().pen) <= 1) {
        thinPolyline(dc, points, count, close);
        return;
    }
    strokeWithPen(dc, [&](cairo_t* cr) {
        // Points are moved to pixel centres, as in the shape paths, so a wide stroke is centred on
        // its pixels.
        cairo_move_to(cr, points[0].x + kHalf, points[0].y + kHalf);
        for (int i = 1; i < count; ++i)
            cairo_line_to(cr, points[i].x + kHalf, points[i].y + kHalf);
        if (close)
            cairo_close_path(cr);
    });
}

} // namespace

BOOL MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
    auto dc = dcOf(handle);
    if (!dc)
        return FALSE;
    // The old position is copied out before it is replaced.
    if (previous)
        *previous = dc->state().position;
    dc->state().position = POINT{x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC handle, LPPOINT position) {
    auto dc = dcOf(handle);
    if (!dc || !position)
        return FALSE;
    *position = dc->state().position;
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
    auto dc = dcOf(handle);
    if (!dc)
        return FALSE;
    // The line starts at the current position, and the end becomes the new position, so LineTo
    // calls chain.
    const POINT ends[] = {dc->state().position, POINT{x, y}};
    polyline(*dc, ends, 2, false);
    dc->state().position = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
    auto dc = dcOf(handle);
    if (!dc || !points || count < 2)
        return FALSE;
    polyline(*dc, points, count, false);
    return TRUE;
}

// The shape is filled first, with WINDING or otherwise even-odd, then outlined as a closed
// polyline over the fill.
BOOL Polygon(HDC handle, const POINT* points, int count) {
    auto dc = dcOf(handle);
    if (!dc || !points || count < 2)
        return FALSE;
    auto path = [&](cairo_t* cr) {
        cairo_move_to(cr, points[0].x + kHalf, points[0].y + kHalf);
        for (int i = 1; i < count; ++i)
            cairo_line_to(cr, points[i].x + kHalf, points[i].y + kHalf);
        cairo_close_path(cr);
    };
    if (dc->state().brush)
        fillWithBrush(*dc, *dc->state().brush, path, true,
                      dc->state().polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING
                                                          : CAIRO_FILL_RULE_EVEN_ODD);
    polyline(*dc, points, count, true);
    return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
    auto dc = dcOf(handle);
    if (!dc)
        return FALSE;
    const RECT box = normalized(left, top, right, bottom);
    if (hasPen(*dc) && dc->state().brush) {
        // The inside is filled apart from the outline, so an XOR outline is not undone by the fill.
        const int w = dc->state().pen->style == PS_INSIDEFRAME ? penWidth(*dc->state().pen) : 1;
        const RECT inside{box.left + w, box.top + w, box.right - w, box.bottom - w};
        if (!IsRectEmpty(&inside))
            fillWithBrush(*dc, *dc->state().brush, [&](cairo_t* cr) {
                cairo_rectangle(cr, inside.left, inside.top, inside.right - inside.left,
                                inside.bottom - inside.top);
            });
        const double inset = outlineInset(*dc->state().pen);
        strokeWithPen(*dc, [&](cairo_t* cr) {
            cairo_rectangle(cr, box.left + inset, box.top + inset, box.right - box.left - 2 * inset,
                            box.bottom - box.top - 2 * inset);
        });
        return TRUE;
    }
    // With no pen, or with a pen but no brush, drawClosedShape handles the shape.
    drawClosedShape(*dc, box, [](cairo_t* cr, double l, double t, double r, double b) {
        cairo_rectangle(cr, l, t, r - l, b - t);
    });
    return TRUE;
}

BOOL RoundRect(HDC handle, int left, int top, int right, int bottom, int width, int height) {
    auto dc = dcOf(handle);
    if (!dc)
        return FALSE;
    drawClosedShape(*dc, normalized(left, top, right, bottom),
                    [&](cairo_t* cr, double l, double t, double r, double b) {
                        // width and height are the corner ellipse's diameters, so halves are used
                        // as radii; std::abs accepts negative sizes.
                        roundRectPath(cr, l, t, r, b, std::abs(width) / 2.0, std::abs(height) / 2.0);
                    });
    return TRUE;
}

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom) {
    auto dc = dcOf(handle);
    if (!dc)
        return FALSE;
    drawClosedShape(*dc, normalized(left, top, right, bottom),
                    [](cairo_t* cr, double l, double t, double r, double b) {
                        // Centre and radii come from the inset box; with a one-pixel pen and box
                        // {0, 0, 10, 10} the centre is 5 and the radius 4.5.
                        ellipsePath(cr, (l + r) / 2, (t + b) / 2, (r - l) / 2, (b - t) / 2);
                    });
    return TRUE;
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
    auto dc = dcOf(handle);
    auto brush = brushArgument(brushHandle);
    if (!dc || !rect || !brush)
        return 0;
    // The rectangle is filled in logical coordinates, with the given brush rather than the
    // selected one.
    fillSurfaceRect(*dc, *brush, *rect);
    return 1;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
    auto dc = dcOf(handle);
    auto brush = brushArgument(brushHandle);
    if (!dc || !rect || !brush)
        return 0;
    const RECT& r = *rect;
    if (IsRectEmpty(&r))
        return 1;
    // The side strips leave out the top and bottom rows, so no pixel is filled twice; for {0, 0,
    // 4, 3} the sides cover row 1 only.
    fillSurfaceRect(*dc, *brush, RECT{r.left, r.top, r.right, r.top + 1});
    fillSurfaceRect(*dc, *brush, RECT{r.left, r.bottom - 1, r.right, r.bottom});
    fillSurfaceRect(*dc, *brush, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1});
    fillSurfaceRect(*dc, *brush, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1});
    return 1;
}

BOOL InvertRect(HDC handle, const RECT* rect) {
    auto dc = dcOf(handle);
    if (!dc || !rect)
        return FALSE;
    // The rectangle is converted to surface coordinates before the pixels are inverted.
    invertSurfaceArea(*dc, dc->toSurface(*rect));
    return TRUE;
}

BOOL DrawFocusRect(HDC handle, const RECT* rect) {
    auto dc = dcOf(handle);
    if (!dc || !rect)
        return FALSE;
    // Every other pixel of the outline is inverted, so drawing it again takes it away.
    const RECT r = dc->toSurface(*rect);
    invertSurfaceArea(*dc, r, [&](int x, int y) {
        const bool onEdge = x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1;
        // Only edge pixels where x + y is even change, which gives the dotted look.
        return onEdge && ((x + y) & 1) == 0;
    });
    return TRUE;
}

BOOL DrawEdge(HDC handle, LPRECT rect, UINT edge, UINT flags) {
    auto dc = dcOf(handle);
    if (!dc || !rect)
        return FALSE;
    RECT r = *rect;
    const bool soft = flags & BF_SOFT;
    // Raised is checked before sunken, so when both bits of a pair are set, the raised look is
    // used.
    const UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
    // Flat and mono edges use one colour per band: the outer band in a frame colour and the inner
    // band in a face colour.
    if (flags & (BF_FLAT | BF_MONO)) {
        const COLORREF c = GetSysColor(flags & BF_MONO ? COLOR_WINDOWFRAME : COLOR_3DSHADOW);
        if (outer)
            edgeLines(*dc, r, flags, c, c);
        if (inner) {
            const COLORREF face = GetSysColor(flags & BF_MONO ? COLOR_WINDOW : COLOR_3DFACE);
            edgeLines(*dc, r, flags, face, face);
        }
    } else {
        if (outer & BDR_RAISEDOUTER)
            edgeLines(*dc, r, flags, GetSysColor(soft ? COLOR_3DHILIGHT : COLOR_3DLIGHT),
                      GetSysColor(COLOR_3DDKSHADOW));
        else if (outer & BDR_SUNKENOUTER)
            edgeLines(*dc, r, flags, GetSysColor(soft ? COLOR_3DDKSHADOW : COLOR_3DSHADOW),
                      GetSysColor(COLOR_3DHILIGHT));
        if (inner & BDR_RAISEDINNER)
            edgeLines(*dc, r, flags, GetSysColor(soft ? COLOR_3DLIGHT : COLOR_3DHILIGHT),
                      GetSysColor(COLOR_3DSHADOW));
        else if (inner & BDR_SUNKENINNER)
            edgeLines(*dc, r, flags, GetSysColor(soft ? COLOR_3DSHADOW : COLOR_3DDKSHADOW),
                      GetSysColor(COLOR_3DLIGHT));
    }
    // r has shrunk by one pixel for each band drawn, so the middle fill lies inside the bands;
    // BF_ADJUST hands that inner rectangle back.
    if (flags & BF_MIDDLE) {
        Brush face;
        face.color = GetSysColor(flags & BF_MONO ? COLOR_WINDOW : COLOR_3DFACE);
        fillSurfaceRect(*dc, face, r);
    }
    if (flags & BF_ADJUST)
        *rect = r;
    return TRUE;
}

BOOL DrawFrameControl(HDC handle, LPRECT rect, UINT type, UINT state) {
    auto dc = dcOf(handle);
    constexpr UINT kKind = 0x001F;
    // Only check boxes and three-state boxes are drawn; kKind selects the state bits that name the
    // kind of box.
    if (!dc || !rect || type != DFC_BUTTON ||
        ((state & kKind) != DFCS_BUTTONCHECK && (state & kKind) != DFCS_BUTTON3STATE))
        return FALSE;
    RECT box = *rect;
    // A box narrower or lower than 3 pixels draws nothing but still counts as success.
    if (box.right - box.left < 3 || box.bottom - box.top < 3)
        return TRUE;
    const bool mono = (state & (DFCS_MONO | DFCS_FLAT)) != 0;
    const COLORREF ink = GetSysColor(state & DFCS_INACTIVE ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    if (mono) {
        const HBRUSH frame = CreateSolidBrush(ink);
        FrameRect(handle, &box, frame);
        DeleteObject(frame);
        InflateRect(&box, -1, -1);
    } else {
        // The sunken edge draws two bands with BF_ADJUST, so box shrinks by two pixels on each
        // side.
        DrawEdge(handle, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    }
    if (!(state & DFCS_TRANSPARENT)) {
        const HBRUSH inside =
            CreateSolidBrush(GetSysColor(state & DFCS_PUSHED ? COLOR_3DFACE : COLOR_WINDOW));
        FillRect(handle, &box, inside);
        DeleteObject(inside);
    }
    if (!(state & DFCS_CHECKED))
        return TRUE;
    const int w = box.right - box.left, h = box.bottom - box.top;
    // With box 12 by 12, the mark runs from 3 to 9 each way.
    if ((state & kKind) == DFCS_BUTTON3STATE) {
        // The mixed state: a square in the middle, a third of the box inside each side.
        RECT mark{box.left + w / 4, box.top + h / 4, box.right - w / 4, box.bottom - h / 4};
        const HBRUSH fill = CreateSolidBrush(ink);
        FillRect(handle, &mark, fill);
        DeleteObject(fill);
        return TRUE;
    }
    // The tick: down from the left third to the bottom third, then up to the right.
    const HPEN pen = CreatePen(PS_SOLID, std::max(1, w / 6), ink);
    const HGDIOBJ old = SelectObject(handle, pen);
    MoveToEx(handle, box.left + w / 5, box.top + h / 2, nullptr);
    LineTo(handle, box.left + w * 2 / 5, box.top + h * 3 / 4);
    LineTo(handle, box.right - w / 5, box.top + h / 4);
    // The previous pen is selected again before the new one is deleted, so the DC never holds a
    // deleted pen.
    SelectObject(handle, old);
    DeleteObject(pen);
    return TRUE;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
    auto dc = dcOf(handle);
    if (!dc || !hasPixels(dc->surface()))
        return CLR_INVALID;
    const POINT p = dc->toSurface(x, y);
    // Points outside the drawable area fail with CLR_INVALID and are not written.
    if (!dc->drawable().contains(p.x, p.y))
        return CLR_INVALID;
    Pixels px(dc->surface());
    // The stored pixel is always opaque, and the return is the requested colour with its top byte
    // cleared.
    px.at(p.x, p.y) = 0xFF000000 | toPixel(color);
    return color & 0xFFFFFF;
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) {
    // SetPixelV succeeds exactly when SetPixel does not return CLR_INVALID.
    return SetPixel(dc, x, y, color) == CLR_INVALID ? FALSE : TRUE;
}

COLORREF GetPixel(HDC handle, int x, int y) {
    auto dc = dcOf(handle);
    if (!dc || !hasPixels(dc->surface()))
        return CLR_INVALID;
    const POINT p = dc->toSurface(x, y);
    if (!dc->drawable().contains(p.x, p.y))
        return CLR_INVALID;
    return dc->surface().pixel(p.x, p.y);
}

BOOL FillRgn(HDC handle, HRGN region, HBRUSH brushHandle) {
    auto dc = dcOf(handle);
    auto brush = brushArgument(brushHandle);
    Region rgn;
    // regionOf fills rgn from the handle; it is checked only after dc and brush.
    if (!dc || !brush || !regionOf(region, rgn))
        return FALSE;
    // Each rectangle of the region is filled as a logical rectangle.
    for (const RECT& r : rgn.rects())
        fillSurfaceRect(*dc, *brush, r);
    return TRUE;
}

BOOL PaintRgn(HDC handle, HRGN region) {
    auto dc = dcOf(handle);
    if (!dc || !dc->state().brush)
        return FALSE;
    // The region is painted with the brush selected in the DC; with no brush selected, nothing is
    // drawn.
    return FillRgn(handle, region, static_cast<HBRUSH>(dc->state().brush->handle));
}

BOOL FrameRgn(HDC handle, HRGN region, HBRUSH brushHandle, int width, int height) {
    auto dc = dcOf(handle);
    auto brush = brushArgument(brushHandle);
    Region rgn;
    if (!dc || !brush || !regionOf(region, rgn) || width <= 0 || height <= 0)
        return FALSE;
    // The frame is what the region loses when any of its pixels within the frame's width of
    // its outside are taken away.
    Region inside = rgn;
    // inside keeps only the pixels whose shifts by ±width across and ±height down all stay in the
    // region. For region {0, 0, 10, 10} with width 2 and height 1, inside is {2, 1, 8, 9}.
    for (POINT shift : {POINT{width, 0}, POINT{-width, 0}, POINT{0, height}, POINT{0, -height}}) {
        Region moved = rgn;
        moved.offset(shift.x, shift.y);
        inside.intersect(moved);
    }
    // The frame is the region minus that inside, which is the band next to the region's boundary.
    const Region frame = Region::combine(rgn, inside, Region::Op::Diff);
    for (const RECT& r : frame.rects())
        fillSurfaceRect(*dc, *brush, r);
    return TRUE;
}

BOOL InvertRgn(HDC handle, HRGN region) {
    auto dc = dcOf(handle);
    Region rgn;
    if (!dc || !regionOf(region, rgn))
        return FALSE;
    for (const RECT& r : rgn.rects())
        invertSurfaceArea(*dc, dc->toSurface(r));
    return TRUE;
}
