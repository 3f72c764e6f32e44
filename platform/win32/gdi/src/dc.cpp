/*
 * Implements the device context behind HDC handles: making and deleting DCs through the shared
 * handle table, save and restore, the map mode, origins and extents, and the Win32 calls that read
 * or write a single state field. Drawing code finds a DC through dcOf and asks cairo() for a
 * context. cairo() and drawable() cache their results against the current surface, and changed()
 * marks both stale, so the setters here that move origins or extents, change the map mode or
 * restore a saved state call it. Selection counts on pens, brushes, fonts and bitmaps rise when a
 * state becomes current and fall when it is replaced or released, under the table mutex.
 */
#include "dc.h"
#include "printer_dc.h"

#include "pal/text.h"
#include "win/error.h"
#include "win/gdi/print.h"

#include <algorithm>
#include <cmath>

namespace pal::gdi {

// cr_ is made lazily by cairo(), so it may never have existed.
DeviceContext::~DeviceContext() {
    if (cr_)
        cairo_destroy(cr_);
}

double DcState::scaleX() const {
    if (!scaled())
        return 1.0;
    // windowExt is never zero, because setExtent rejects zero and the default is 1x1. With
    // viewportExt 200x100 and windowExt 100x100, x is 2 and y is 1. MM_ANISOTROPIC returns 2 here.
    const double x = double(viewportExt.cx) / windowExt.cx;
    if (mapMode == MM_ANISOTROPIC)
        return x;
    const double y = double(viewportExt.cy) / windowExt.cy;
    // Isotropic mode uses the smaller magnitude on both axes and keeps each axis's own sign, so
    // the example gives 1 and a flipped axis stays flipped.
    return std::copysign(std::min(std::fabs(x), std::fabs(y)), x);
}

double DcState::scaleY() const {
    if (!scaled())
        return 1.0;
    const double y = double(viewportExt.cy) / windowExt.cy;
    if (mapMode == MM_ANISOTROPIC)
        return y;
    const double x = double(viewportExt.cx) / windowExt.cx;
    return std::copysign(std::min(std::fabs(x), std::fabs(y)), y);
}

bool hasPixels(const Surface& surface) {
    return surface && cairo_surface_get_type(surface.get()) == CAIRO_SURFACE_TYPE_IMAGE;
}

void DeviceContext::setTarget(Surface surface, POINT origin, Region visible) {
    // The surface type is decided once per target; SetMapMode reads recording() to allow the
    // scaling modes.
    recording_ = surface && cairo_surface_get_type(surface.get()) == CAIRO_SURFACE_TYPE_RECORDING;
    target_ = std::move(surface);
    origin_ = origin;
    visible_ = std::move(visible);
    // A new target invalidates both the cached Cairo context and the drawable region.
    changed();
}

// Adds delta to the count of each selected object. A non-stock bitmap also records this DC on +1
// and forgets it on -1. Callers hold the table mutex.
void DeviceContext::countSelections(const DcState& state, int delta) {
    for (Object* o : {static_cast<Object*>(state.pen.get()), static_cast<Object*>(state.brush.get()),
                      state.font.get(), static_cast<Object*>(state.bitmap.get())}) {
        if (o)
            o->selections += delta;
    }
    if (state.bitmap && !state.bitmap->stock)
        state.bitmap->selectedInto = delta > 0 ? this : nullptr;
}

// The object must be non-null. Types other than pen, brush, font and bitmap leave both state and
// previous untouched.
void DeviceContext::select(DcState& state, const std::shared_ptr<Object>& object,
                           std::shared_ptr<Object>& previous) {
    auto swap = [&](auto& slot) {
        using T = typename std::remove_reference_t<decltype(slot)>::element_type;
        previous = slot;
        if (slot)
            --slot->selections;
        slot = std::static_pointer_cast<T>(object);
        ++slot->selections;
    };
    switch (object->type()) {
    case OBJ_PEN:
        swap(state.pen);
        break;
    case OBJ_BRUSH:
        swap(state.brush);
        break;
    case OBJ_FONT:
        swap(state.font);
        break;
    case OBJ_BITMAP:
        swap(state.bitmap);
        break;
    default:
        break;
    }
}

// Returns the new depth, 1 for the first save. The copy holds shared pointers but does not raise
// selection counts, which track only the current state.
int DeviceContext::save() {
    std::lock_guard lock(table::mutex());
    saved_.push_back(state_);
    return static_cast<int>(saved_.size());
}

bool DeviceContext::restore(int level) {
    const int count = static_cast<int>(saved_.size());
    // A positive level is an absolute depth and a negative one counts back from the top. With 3
    // saves, -1 gives index 2 and 1 gives index 0. Level 0 is always rejected.
    const int index = level < 0 ? count + level : level - 1;
    if (level == 0 || index < 0 || index >= count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // The entry is moved out here; resize below then drops it along with every later save.
    DcState restored = std::move(saved_[index]);
    // A bitmap selected elsewhere since the save cannot come back into this DC.
    {
        std::lock_guard lock(table::mutex());
        // In that case the bitmap selected now stays selected instead.
        if (restored.bitmap && !restored.bitmap->stock && restored.bitmap->selectedInto &&
            restored.bitmap->selectedInto != this)
            restored.bitmap = state_.bitmap;
        // Lowering the old state's counts before raising the restored ones keeps each object
        // counted once, and moves selectedInto with the bitmap.
        countSelections(state_, -1);
        state_ = std::move(restored);
        countSelections(state_, +1);
    }
    saved_.resize(index);
    changed();
    return true;
}

const Surface& DeviceContext::surface() const {
    // A memory DC draws on its selected bitmap. The static empty surface lets a reference be
    // returned when none is selected.
    if (memory_) {
        static const Surface none;
        return state_.bitmap ? state_.bitmap->surface : none;
    }
    return target_;
}

const Region& DeviceContext::drawable() {
    const Surface& s = surface();
    // The cache is keyed on the surface pointer too, because selecting another bitmap changes the
    // surface without any origin change.
    if (drawableValid_ && drawableSurface_ == s.get())
        return drawable_;
    drawable_ = s ? Region(RECT{0, 0, s.width(), s.height()}) : Region();
    // Only window DCs are limited to the visible region; a memory DC may draw over its whole
    // bitmap.
    if (!memory_)
        drawable_.intersect(visible_);
    if (state_.clip) {
        Region clip = *state_.clip;
        // The clip is kept in device coordinates, so it is shifted by origin() into surface
        // coordinates. For memory DCs that offset is 0,0.
        clip.offset(origin().x, origin().y);
        drawable_.intersect(clip);
    }
    drawableValid_ = true;
    drawableSurface_ = s.get();
    return drawable_;
}

namespace {
LONG roundedCoordinate(double v) {
    // Clamping before rounding keeps very large or heavily scaled values inside LONG.
    return static_cast<LONG>(std::llround(std::clamp(v, -1e9, 1e9)));
}
} // namespace

POINT DeviceContext::toSurface(POINT p) const {
    // With origin 10,20, viewportOrg 5,0 and windowOrg 100,0, logical 100,0 lands at 15,20.
    if (!state_.scaled())
        return POINT{p.x + dx(), p.y + dy()};
    const POINT o = origin();
    // With both origins 0,0 and scaleX 2, logical x 3 becomes 6 plus origin().x.
    return POINT{o.x + state_.viewportOrg.x + roundedCoordinate((p.x - state_.windowOrg.x) * state_.scaleX()),
                 o.y + state_.viewportOrg.y +
                     roundedCoordinate((p.y - state_.windowOrg.y) * state_.scaleY())};
}

RECT DeviceContext::toSurface(const RECT& r) const {
    if (!state_.scaled()) {
        RECT out = r;
        OffsetRect(&out, dx(), dy());
        return out;
    }
    const POINT a = toSurface(POINT{r.left, r.top});
    const POINT b = toSurface(POINT{r.right, r.bottom});
    // A negative scale can swap the corners, so the rectangle is normalised with min and max.
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Device coordinates are relative to the DC, so origin() plays no part here. The scaled branch
// divides by the same scales that toSurface multiplies by.
POINT DeviceContext::deviceToLogical(POINT p) const {
    if (!state_.scaled())
        return POINT{p.x - state_.viewportOrg.x + state_.windowOrg.x,
                     p.y - state_.viewportOrg.y + state_.windowOrg.y};
    return POINT{state_.windowOrg.x + roundedCoordinate((p.x - state_.viewportOrg.x) / state_.scaleX()),
                 state_.windowOrg.y + roundedCoordinate((p.y - state_.viewportOrg.y) / state_.scaleY())};
}

cairo_t* DeviceContext::cairo() {
    const Surface& s = surface();
    if (!s)
        return nullptr;
    // A context made for a different surface (another bitmap selected) is thrown away and rebuilt.
    if (cr_ && crSurface_ != s.get()) {
        cairo_destroy(cr_);
        cr_ = nullptr;
    }
    if (!cr_) {
        cr_ = cairo_create(s.get());
        crSurface_ = s.get();
        dirty_ = true;
    }
    if (dirty_) {
        const Region& area = drawable();
        // The clip is built under the identity matrix, so the region's surface-coordinate
        // rectangles apply unscaled.
        cairo_reset_clip(cr_);
        cairo_identity_matrix(cr_);
        cairo_new_path(cr_);
        for (const RECT& r : area.rects())
            cairo_rectangle(cr_, r.left, r.top, r.right - r.left, r.bottom - r.top);
        // When the region is empty, cairo_clip still gets a path, a zero-area one, so nothing can
        // be drawn.
        if (area.empty())
            cairo_rectangle(cr_, 0, 0, 0, 0);
        cairo_clip(cr_);
        if (state_.scaled()) {
            // Translate, scale, then shift by the window origin: logical p maps to origin +
            // viewportOrg + (p - windowOrg) * scale, the same as toSurface.
            cairo_translate(cr_, origin().x + state_.viewportOrg.x, origin().y + state_.viewportOrg.y);
            cairo_scale(cr_, state_.scaleX(), state_.scaleY());
            cairo_translate(cr_, -state_.windowOrg.x, -state_.windowOrg.y);
        } else {
            cairo_translate(cr_, dx(), dy());
        }
        // Antialiasing and the operator are reset on every rebuild, so a drawing that changed them
        // does not leak into the next.
        cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
        cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
        dirty_ = false;
    }
    return cr_;
}

std::shared_ptr<DeviceContext> makeDC(bool memory, HWND window, std::shared_ptr<DeviceContext> made) {
    auto dc = made ? std::move(made) : std::make_shared<DeviceContext>(memory, window);
    DcState& s = dc->state_;
    s.pen = std::static_pointer_cast<Pen>(stockObject(BLACK_PEN));
    s.brush = std::static_pointer_cast<Brush>(stockObject(WHITE_BRUSH));
    s.font = stockObject(SYSTEM_FONT);
    if (memory)
        s.bitmap = std::static_pointer_cast<Bitmap>(stockObject(-1));
    // The defaults are counted only once they are all in place, under the table mutex like every
    // other count change.
    std::lock_guard lock(table::mutex());
    dc->countSelections(s, +1);
    return dc;
}

std::shared_ptr<DeviceContext> dcOf(HDC dc) {
    return table::getAs<DeviceContext>(dc);
}

// Only the current state is uncounted; saved states hold pointers without counts. The reset leaves
// the DC with no objects selected.
void releaseSelections(DeviceContext& dc) {
    std::lock_guard lock(table::mutex());
    auto drop = [&](Object* o) {
        if (o)
            --o->selections;
    };
    drop(dc.state().pen.get());
    drop(dc.state().brush.get());
    drop(dc.state().font.get());
    if (auto& b = dc.state().bitmap) {
        drop(b.get());
        if (!b->stock)
            b->selectedInto = nullptr;
    }
    dc.state() = DcState{};
}

HDC createWindowDC(const WindowTarget& target) {
    auto dc = makeDC(false, target.window);
    dc->setTarget(target.surface, target.origin, target.visible);
    return static_cast<HDC>(table::insert(dc));
}

bool releaseWindowDC(HDC handle) {
    auto dc = dcOf(handle);
    // Memory DCs are refused here and must go through DeleteDC.
    if (!dc || dc->memory())
        return false;
    releaseSelections(*dc);
    return table::remove(handle);
}

HWND windowOfDC(HDC handle) {
    auto dc = dcOf(handle);
    return dc ? dc->window() : nullptr;
}

Surface surfaceOf(HDC handle) {
    auto dc = dcOf(handle);
    return dc ? dc->surface() : Surface();
}

Surface surfaceOf(HBITMAP handle) {
    auto bitmap = table::getAs<Bitmap>(handle);
    return bitmap ? bitmap->surface : Surface();
}

size_t liveObjects() {
    return table::live();
}

} // namespace pal::gdi

using namespace pal::gdi;

HDC CreateCompatibleDC(HDC dc) {
    // The reference DC is only checked for validity; the new memory DC has no window and shares
    // nothing with it.
    if (dc && !dcOf(dc))
        return nullptr;
    return static_cast<HDC>(table::insert(makeDC(true, nullptr)));
}

HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const void*) {
    // "DISPLAY" in any case gives a memory DC; any other driver name, including null, goes to the
    // printer path.
    if (driver != nullptr && pal::text::equalsNoCase(driver, L"DISPLAY"))
        return CreateCompatibleDC(nullptr);
    return createPrinterDC(driver, device);
}

BOOL DeleteDC(HDC handle) {
    auto dc = dcOf(handle);
    if (!dc)
        return FALSE;
    forgetPrinterDC(handle);
    releaseSelections(*dc);
    return table::remove(handle) ? TRUE : FALSE;
}

int GetDeviceCaps(HDC handle, int index) {
    auto dc = dcOf(handle);
    if (!dc)
        return 0;
    const Surface& s = dc->surface();
    switch (index) {
    case HORZRES:
        // A memory DC with no bitmap selected reports 0 for both sizes.
        return s ? s.width() : 0;
    case VERTRES:
        return s ? s.height() : 0;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        // The DPI comes from the recording DC's reference device first, then the printer, and
        // falls back to 96.
        if (const int dots = dc->referenceDpi(); dots > 0)
            return dots;
        if (const int dots = PrinterDotsPerInch(handle); dots > 0)
            return dots;
        return 96;
    default:
        return 0;
    }
}

int SaveDC(HDC handle) {
    auto dc = dcOf(handle);
    return dc ? dc->save() : 0;
}

BOOL RestoreDC(HDC handle, int level) {
    auto dc = dcOf(handle);
    return dc && dc->restore(level) ? TRUE : FALSE;
}

namespace {

// Reads or changes one field of a DC's state: answers the previous value, or `failure`.
template <class T, class F>
T exchange(HDC handle, T failure, F&& field, const T* value, bool geometry = false) {
    // When geometry is false, a write leaves the Cairo context and drawable cache alone, as with
    // colours and modes.
    auto dc = dcOf(handle);
    if (!dc)
        return failure;
    T& slot = field(dc->state());
    const T previous = slot;
    // A null value makes the call a pure read.
    if (value) {
        slot = *value;
        if (geometry)
            dc->changed();
    }
    return previous;
}

BOOL setOrigin(HDC handle, POINT DcState::*member, int x, int y, bool relative, LPPOINT previous) {
    auto dc = dcOf(handle);
    if (!dc)
        return FALSE;
    POINT& p = dc->state().*member;
    if (previous)
        *previous = p;
    // Relative moves add to the current point: an origin of 10,10 offset by -5,3 becomes 5,13.
    p = relative ? POINT{p.x + x, p.y + y} : POINT{x, y};
    dc->changed();
    return TRUE;
}

BOOL getPoint(HDC handle, POINT DcState::*member, LPPOINT out) {
    auto dc = dcOf(handle);
    if (!dc || !out)
        return FALSE;
    *out = dc->state().*member;
    return TRUE;
}

} // namespace

int SetMapMode(HDC handle, int mode) {
    // On pixels one logical unit is one pixel, y growing downwards; only a recording scales,
    // since the drawing on pixels works in whole pixels.
    auto dc = dcOf(handle);
    if (!dc)
        return 0;
    // Any other mode, or a scaling mode on a DC that draws on pixels, fails with 0 and leaves the
    // mode unchanged.
    if (mode != MM_TEXT && !((mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC) && dc->recording())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const int previous = dc->state().mapMode;
    dc->state().mapMode = mode;
    dc->changed();
    return previous;
}
int GetMapMode(HDC dc) {
    return exchange<int>(
        dc, 0, [](DcState& s) -> int& { return s.mapMode; }, nullptr);
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous) {
    return setOrigin(dc, &DcState::windowOrg, x, y, false, previous);
}
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin) {
    return getPoint(dc, &DcState::windowOrg, origin);
}
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT previous) {
    return setOrigin(dc, &DcState::windowOrg, dx, dy, true, previous);
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous) {
    return setOrigin(dc, &DcState::viewportOrg, x, y, false, previous);
}
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin) {
    return getPoint(dc, &DcState::viewportOrg, origin);
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous) {
    return setOrigin(dc, &DcState::viewportOrg, dx, dy, true, previous);
}
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT previous) {
    return setOrigin(dc, &DcState::brushOrg, x, y, false, previous);
}

namespace {
BOOL setExtent(HDC handle, SIZE DcState::*member, int x, int y, LPSIZE previous) {
    auto dc = dcOf(handle);
    if (!dc)
        return FALSE;
    // A zero extent is rejected, which keeps the divisions in scaleX, scaleY and deviceToLogical
    // defined.
    if (x == 0 || y == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    SIZE& extent = dc->state().*member;
    if (previous)
        *previous = extent;
    extent = SIZE{x, y};
    dc->changed();
    return TRUE;
}
BOOL getExtent(HDC handle, SIZE DcState::*member, LPSIZE out) {
    auto dc = dcOf(handle);
    if (!dc || !out)
        return FALSE;
    *out = dc->state().*member;
    return TRUE;
}
} // namespace

BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE previous) {
    return setExtent(dc, &DcState::windowExt, x, y, previous);
}
BOOL GetWindowExtEx(HDC dc, LPSIZE extent) {
    return getExtent(dc, &DcState::windowExt, extent);
}
BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE previous) {
    return setExtent(dc, &DcState::viewportExt, x, y, previous);
}
BOOL GetViewportExtEx(HDC dc, LPSIZE extent) {
    return getExtent(dc, &DcState::viewportExt, extent);
}

BOOL LPtoDP(HDC handle, LPPOINT points, int count) {
    auto dc = dcOf(handle);
    // A null array with a count of 0 or less succeeds and changes nothing.
    if (!dc || (!points && count > 0))
        return FALSE;
    const POINT o = dc->origin();
    for (int i = 0; i < count; ++i) {
        const POINT p = dc->toSurface(points[i]);
        // toSurface includes origin(); subtracting it gives coordinates relative to the DC,
        // matching what DPtoLP takes.
        points[i] = POINT{p.x - o.x, p.y - o.y};
    }
    return TRUE;
}

BOOL DPtoLP(HDC handle, LPPOINT points, int count) {
    auto dc = dcOf(handle);
    if (!dc || (!points && count > 0))
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = dc->deviceToLogical(points[i]);
    return TRUE;
}

// Each expansion defines a setter that returns the previous value and a getter. Both return the
// failure value for an unknown handle, and neither invalidates the Cairo context.
#define DV_DC_FIELD(Type, Set, Get, member, failure)                                                         \
    Type Set(HDC dc, Type value) {                                                                           \
        return exchange<Type>(                                                                               \
            dc, failure, [](DcState& s) -> Type& { return s.member; }, &value);                              \
    }                                                                                                        \
    Type Get(HDC dc) {                                                                                       \
        return exchange<Type>(                                                                               \
            dc, failure, [](DcState& s) -> Type& { return s.member; }, nullptr);                             \
    }
DV_DC_FIELD(COLORREF, SetBkColor, GetBkColor, bkColor, CLR_INVALID)
DV_DC_FIELD(COLORREF, SetTextColor, GetTextColor, textColor, CLR_INVALID)
DV_DC_FIELD(COLORREF, SetDCBrushColor, GetDCBrushColor, dcBrushColor, CLR_INVALID)
DV_DC_FIELD(COLORREF, SetDCPenColor, GetDCPenColor, dcPenColor, CLR_INVALID)
#undef DV_DC_FIELD

namespace {
// The mode is checked before the handle, so an invalid mode fails with ERROR_INVALID_PARAMETER
// even on a bad handle. A bad handle also returns 0.
template <class Check> int setMode(HDC dc, int DcState::*member, int mode, Check valid) {
    if (!valid(mode)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return exchange<int>(
        dc, 0, [member](DcState& s) -> int& { return s.*member; }, &mode);
}
int getMode(HDC dc, int DcState::*member) {
    return exchange<int>(
        dc, 0, [member](DcState& s) -> int& { return s.*member; }, nullptr);
}
} // namespace

int SetBkMode(HDC dc, int mode) {
    return setMode(dc, &DcState::bkMode, mode, [](int m) { return m == TRANSPARENT || m == OPAQUE; });
}
int GetBkMode(HDC dc) {
    return getMode(dc, &DcState::bkMode);
}
int SetROP2(HDC dc, int mode) {
    return setMode(dc, &DcState::rop2, mode, [](int m) { return m >= R2_BLACK && m <= R2_WHITE; });
}
int GetROP2(HDC dc) {
    return getMode(dc, &DcState::rop2);
}
int SetStretchBltMode(HDC dc, int mode) {
    // Accepts every value from BLACKONWHITE through HALFTONE inclusive.
    return setMode(dc, &DcState::stretchMode, mode, [](int m) { return m >= BLACKONWHITE && m <= HALFTONE; });
}
int GetStretchBltMode(HDC dc) {
    return getMode(dc, &DcState::stretchMode);
}
int SetPolyFillMode(HDC dc, int mode) {
    return setMode(dc, &DcState::polyFillMode, mode, [](int m) { return m == ALTERNATE || m == WINDING; });
}
int GetPolyFillMode(HDC dc) {
    return getMode(dc, &DcState::polyFillMode);
}
