/*
 * Maps raw GDI handles for pens, brushes, regions, fonts, bitmaps and device contexts to wrapper
 * objects. A wrapper that takes a handle through Attach is recorded in a process-wide table
 * guarded by a mutex, so FromHandle on any thread returns that wrapper. A handle with no such
 * owner gets a temporary wrapper instead, kept in a table for the calling thread until
 * deleteTemporaryGdiObjects clears it. Temporary wrappers drop their handle when destroyed;
 * attached ones delete it unless it was detached first. The window DC classes get a DC in their
 * constructor and give it back in their destructor, detaching it first so the CDC destructor
 * leaves it alone.
 */
#include "afx/gdi.h"

#include "afx/wnd.h"

#include <memory>
#include <mutex>
#include <unordered_map>

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNCREATE(CPen, CGdiObject)
IMPLEMENT_DYNCREATE(CBrush, CGdiObject)
IMPLEMENT_DYNCREATE(CRgn, CGdiObject)
IMPLEMENT_DYNCREATE(CFont, CGdiObject)
IMPLEMENT_DYNCREATE(CBitmap, CGdiObject)
IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace {

// Objects the program wrapped, found from any thread; temporary wrappers per thread.
struct Permanent {
    std::mutex mutex;
    std::unordered_map<HGDIOBJ, CGdiObject*> objects;
    std::unordered_map<HDC, CDC*> dcs;
};
Permanent& permanent() {
    // Allocated once and never freed, so the table stays usable from the destructors of other
    // static objects run at exit.
    static Permanent* p = new Permanent;
    return *p;
}
// Kept per thread, so a temporary wrapper is only handed to the thread that made it, and clearing
// it needs no lock.
thread_local std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> temporaryObjects;
thread_local std::unordered_map<HDC, std::unique_ptr<CDC>> temporaryDCs;

// Returns null when the handle has no registered wrapper.
template <class K, class V> V* findPermanent(std::unordered_map<K, V*>& map, K key) {
    std::lock_guard lock(permanent().mutex);
    auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

// A null value removes the entry, which is how Detach unregisters. A non-null value replaces any
// wrapper registered earlier for the same handle.
template <class K, class V> void setPermanent(std::unordered_map<K, V*>& map, K key, V* value) {
    std::lock_guard lock(permanent().mutex);
    if (value)
        map[key] = value;
    else
        map.erase(key);
}

// The wrapper class that fits the object's kind.
std::unique_ptr<CGdiObject> wrapperFor(HGDIOBJ h) {
    // Picks the wrapper class from the handle's GDI object type, so CPen::FromHandle and its
    // siblings get an object of the matching class. A handle of any other type gets a plain
    // CGdiObject.
    switch (::GetObjectType(h)) {
    case OBJ_PEN:
        return std::make_unique<CPen>();
    case OBJ_BRUSH:
        return std::make_unique<CBrush>();
    case OBJ_REGION:
        return std::make_unique<CRgn>();
    case OBJ_FONT:
        return std::make_unique<CFont>();
    case OBJ_BITMAP:
        return std::make_unique<CBitmap>();
    default:
        return std::make_unique<CGdiObject>();
    }
}

} // namespace

CGdiObject* afxTemporaryGdiObject(HGDIOBJ h) {
    // operator[] creates an empty slot on first lookup. The wrapper is then built once and reused
    // for that handle on this thread until the tables are cleared.
    auto& slot = temporaryObjects[h];
    if (!slot) {
        slot = wrapperFor(h);
        slot->m_hObject = h;
        // Marking it temporary makes its destructor drop the handle rather than delete it.
        slot->temporary_ = true;
    }
    return slot.get();
}

CDC* afxTemporaryDC(HDC h) {
    auto& slot = temporaryDCs[h];
    if (!slot) {
        slot = std::make_unique<CDC>();
        // The drawing handle and the attribute handle are the same DC.
        slot->m_hDC = slot->m_hAttribDC = h;
        slot->temporary_ = true;
    }
    return slot.get();
}

namespace pal::mfc {
// Destroys every temporary wrapper of the calling thread. Pointers that FromHandle returned
// earlier for unowned handles no longer point at live objects after this call.
void deleteTemporaryGdiObjects() {
    temporaryObjects.clear();
    temporaryDCs.clear();
}
} // namespace pal::mfc

// --- CGdiObject and its kinds ---

CGdiObject::~CGdiObject() {
    // A temporary wrapper never owned its handle, so only a wrapper that isn't temporary deletes
    // it.
    if (temporary_)
        m_hObject = nullptr;
    else
        DeleteObject();
}

// A wrapper registered through Attach takes precedence over a temporary one. A null handle gives
// null.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) {
    if (!hObject)
        return nullptr;
    if (CGdiObject* o = findPermanent(permanent().objects, hObject))
        return o;
    return afxTemporaryGdiObject(hObject);
}

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    // Fails on a null handle, as returned when the Create call that produced it fails. It also
    // fails when the wrapper already holds a handle, so a second Create on the same object returns
    // FALSE.
    if (!hObject || m_hObject)
        return FALSE;
    m_hObject = hObject;
    // Registering makes FromHandle return this object for the handle on any thread.
    setPermanent(permanent().objects, hObject, this);
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    // Only wrappers that aren't temporary are in the shared table, so only they are removed from
    // it.
    if (h && !temporary_)
        setPermanent<HGDIOBJ, CGdiObject>(permanent().objects, h, nullptr);
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject)
        return FALSE;
    // Detach runs first so the table no longer names this object; then the handle it returns is
    // deleted.
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int nIndex) {
    // Stock objects are never deleted, so wrapping one needs no ownership.
    return Attach(::GetStockObject(nIndex));
}

// If creation fails, the pen is left without a handle; a constructor cannot report the failure.
CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) {
    CreatePen(nPenStyle, nWidth, crColor);
}
CPen* CPen::FromHandle(HPEN hPen) {
    // The cast relies on the handle being a pen. wrapperFor builds a CPen for a temporary pen
    // wrapper.
    return static_cast<CPen*>(CGdiObject::FromHandle(hPen));
}
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}
BOOL CPen::CreatePenIndirect(LPLOGPEN lpLogPen) {
    return Attach(::CreatePenIndirect(lpLogPen));
}

CBrush::CBrush(COLORREF crColor) {
    CreateSolidBrush(crColor);
}
CBrush::CBrush(int nIndex, COLORREF crColor) {
    CreateHatchBrush(nIndex, crColor);
}
CBrush* CBrush::FromHandle(HBRUSH hBrush) {
    return static_cast<CBrush*>(CGdiObject::FromHandle(hBrush));
}
BOOL CBrush::CreateSolidBrush(COLORREF crColor) {
    return Attach(::CreateSolidBrush(crColor));
}
BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor) {
    return Attach(::CreateHatchBrush(nIndex, crColor));
}
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush) {
    return Attach(::CreateBrushIndirect(lpLogBrush));
}
BOOL CBrush::CreateSysColorBrush(int nIndex) {
    return Attach(::GetSysColorBrush(nIndex));
}

CRgn* CRgn::FromHandle(HRGN hRgn) {
    return static_cast<CRgn*>(CGdiObject::FromHandle(hRgn));
}
BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) {
    return Attach(::CreateRectRgn(x1, y1, x2, y2));
}
BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) {
    return Attach(::CreateRectRgnIndirect(lpRect));
}
int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode) {
    // A null argument passes a null region. The result is whatever ::CombineRgn returns.
    return ::CombineRgn(*this, pRgn1 ? HRGN(*pRgn1) : nullptr, pRgn2 ? HRGN(*pRgn2) : nullptr, nCombineMode);
}

// --- CDC ---

CDC::~CDC() {
    // As with GDI objects, only a DC that isn't temporary and still holds a handle is deleted.
    if (temporary_)
        m_hDC = nullptr;
    else if (m_hDC)
        DeleteDC();
}

CDC* CDC::FromHandle(HDC hDC) {
    if (!hDC)
        return nullptr;
    if (CDC* dc = findPermanent(permanent().dcs, hDC))
        return dc;
    return afxTemporaryDC(hDC);
}

// Both the drawing and the attribute handle are set to the attached DC.
BOOL CDC::Attach(HDC hDC) {
    if (!hDC || m_hDC)
        return FALSE;
    m_hDC = m_hAttribDC = hDC;
    setPermanent(permanent().dcs, hDC, this);
    return TRUE;
}

HDC CDC::Detach() {
    HDC h = m_hDC;
    if (h && !temporary_)
        setPermanent<HDC, CDC>(permanent().dcs, h, nullptr);
    m_hDC = m_hAttribDC = nullptr;
    return h;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC)
        return FALSE;
    return ::DeleteDC(Detach());
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
    // A null pDC creates a memory DC compatible with the screen.
    return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr));
}

CWnd* CDC::GetWindow() const {
    return CWnd::FromHandle(::WindowFromDC(m_hDC));
}

CPen* CDC::SelectObject(CPen* pPen) {
    return static_cast<CPen*>(SelectObject(static_cast<CGdiObject*>(pPen)));
}

CBrush* CDC::SelectObject(CBrush* pBrush) {
    return static_cast<CBrush*>(SelectObject(static_cast<CGdiObject*>(pBrush)));
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
    if (!pObject)
        return nullptr;
    // The object that was selected before comes back wrapped: as its registered owner if it has
    // one, otherwise as a temporary wrapper for this thread. Selecting null selects nothing and
    // returns null.
    return CGdiObject::FromHandle(::SelectObject(m_hDC, pObject->m_hObject));
}

int CDC::SelectObject(CRgn* pRgn) {
    // For a region, ::SelectObject returns a region type code rather than a handle, so the
    // pointer-sized result is narrowed to an int.
    return static_cast<int>(
        reinterpret_cast<INT_PTR>(::SelectObject(m_hDC, pRgn ? pRgn->m_hObject : nullptr)));
}

CGdiObject* CDC::SelectStockObject(int nIndex) {
    HGDIOBJ stock = ::GetStockObject(nIndex);
    // An unknown stock index gives a null handle, and nothing is selected.
    return stock ? CGdiObject::FromHandle(::SelectObject(m_hDC, stock)) : nullptr;
}

CPen* CDC::GetCurrentPen() const {
    return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN)));
}

CBrush* CDC::GetCurrentBrush() const {
    return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}

namespace {
using OriginSetter = BOOL (*)(HDC, int, int, LPPOINT);
// Each set, offset and MoveTo function takes a DC, two coordinates and an output point, so one
// helper runs any of them. It returns the previous value the call reports, or 0,0 if the call
// fails.
CPoint changeOrigin(HDC dc, OriginSetter set, int x, int y) {
    POINT previous{};
    set(dc, x, y, &previous);
    return previous;
}
} // namespace

CPoint CDC::SetWindowOrg(int x, int y) {
    return changeOrigin(m_hDC, ::SetWindowOrgEx, x, y);
}
CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight) {
    return changeOrigin(m_hDC, ::OffsetWindowOrgEx, nWidth, nHeight);
}
CPoint CDC::SetViewportOrg(int x, int y) {
    return changeOrigin(m_hDC, ::SetViewportOrgEx, x, y);
}
CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight) {
    return changeOrigin(m_hDC, ::OffsetViewportOrgEx, nWidth, nHeight);
}
CPoint CDC::SetBrushOrg(int x, int y) {
    return changeOrigin(m_hDC, ::SetBrushOrgEx, x, y);
}
CPoint CDC::MoveTo(int x, int y) {
    return changeOrigin(m_hDC, ::MoveToEx, x, y);
}

CPoint CDC::GetWindowOrg() const {
    POINT p{};
    ::GetWindowOrgEx(m_hDC, &p);
    return p;
}
CPoint CDC::GetViewportOrg() const {
    POINT p{};
    ::GetViewportOrgEx(m_hDC, &p);
    return p;
}
CPoint CDC::GetCurrentPosition() const {
    POINT p{};
    ::GetCurrentPositionEx(m_hDC, &p);
    return p;
}

// The background colour set here is left as clr. Only the DC brush colour is restored after the
// fill.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
    ::SetBkColor(m_hDC, clr);
    // The DC's own brush in the colour, rather than a brush made and destroyed for every fill.
    const COLORREF previous = ::SetDCBrushColor(m_hDC, clr);
    ::FillRect(m_hDC, lpRect, static_cast<HBRUSH>(::GetStockObject(DC_BRUSH)));
    ::SetDCBrushColor(m_hDC, previous);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
    // cx and cy are width and height. (10, 20, 5, 3) fills x from 10 up to 15 and y from 20 up to
    // 23, with the right and bottom edges excluded.
    const RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    // Turns the rectangle into an origin plus width and height.
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
               clrTopLeft, clrBottomRight);
}

// Draws four one-pixel edges. For (0, 0, 4, 4), the top-left colour fills row 0 at columns 0 to 2
// and column 0 at rows 0 to 2. The bottom-right colour fills column 3 at rows 0 to 3 and row 3 at
// columns 0 to 3.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight) {
    // The right and bottom lines own the corners they share with the others.
    FillSolidRect(CRect(x, y, x + cx - 1, y + 1), clrTopLeft);
    FillSolidRect(CRect(x, y, x + 1, y + cy - 1), clrTopLeft);
    FillSolidRect(CRect(x + cx - 1, y, x + cx, y + cy), clrBottomRight);
    FillSolidRect(CRect(x, y + cy - 1, x + cx, y + cy), clrBottomRight);
}

// --- The window DCs ---

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
    // Attach registers the paint DC, so FromHandle returns this object for it while painting.
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
    ::EndPaint(m_hWnd, &m_ps);
    // Detaching after EndPaint leaves m_hDC null, so the CDC destructor does not call DeleteDC on
    // the finished paint DC.
    Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
    // A null window gets the DC of the whole screen.
    Attach(::GetDC(m_hWnd));
}

// ReleaseDC receives the handle Detach returns. Detach also unregisters the DC and clears m_hDC,
// so the CDC destructor has nothing left to do.
CClientDC::~CClientDC() {
    ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC() {
    ::ReleaseDC(m_hWnd, Detach());
}
