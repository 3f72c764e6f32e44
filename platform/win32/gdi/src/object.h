// The drawing objects behind HGDIOBJ and HDC handles, and their handle table.
//
// Every kind derives from Object; its GetObjectType value is type(). A handle encodes a slot,
// the slot's generation and a tag, so a deleted, forged or foreign handle never reaches an
// object. To add a kind: derive from Object, answer its OBJ_* type, create it with
// table::insert, and find it with table::getAs<Kind>(handle).
#pragma once

#include "pal/gdi.h"
#include "win/gdi/metafile.h"

#include <memory>
#include <mutex>

namespace pal::gdi {

class DeviceContext;
struct Font;

struct Object {
    virtual ~Object() = default;
    virtual DWORD type() const = 0;
    HGDIOBJ handle = nullptr;
    bool stock = false;
    // How many device contexts have it selected now; guarded by the table's mutex.
    int selections = 0;
};

struct Pen : Object {
    DWORD type() const override { return OBJ_PEN; }
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
    bool dcPen = false; // the DC_PEN stock pen: the DC's pen colour
};

struct Bitmap : Object {
    DWORD type() const override { return OBJ_BITMAP; }
    Surface surface;
    int bitsPixel = 32;
    SIZE dimension{};
    const DeviceContext* selectedInto = nullptr; // guarded by the table's mutex
};

struct Brush : Object {
    DWORD type() const override { return OBJ_BRUSH; }
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    Surface pattern;      // BS_PATTERN: a copy of the bitmap's pixels
    bool dcBrush = false; // the DC_BRUSH stock brush: the DC's brush colour
};

struct RegionObject : Object {
    DWORD type() const override { return OBJ_REGION; }
    Region region;
};

// The GetObjectType values that only objects of kind T answer, for the kinds every drawing
// call looks up: their handles are checked by type rather than by RTTI. Kinds without an entry
// (and kinds derived from another, which share its type) are checked with dynamic_cast.
template <class T> struct TypesOf {};
template <> struct TypesOf<Pen> {
    static bool match(DWORD t) { return t == OBJ_PEN; }
};
template <> struct TypesOf<Brush> {
    static bool match(DWORD t) { return t == OBJ_BRUSH; }
};
template <> struct TypesOf<Font> {
    static bool match(DWORD t) { return t == OBJ_FONT; }
};
template <> struct TypesOf<Bitmap> {
    static bool match(DWORD t) { return t == OBJ_BITMAP; }
};
template <> struct TypesOf<RegionObject> {
    static bool match(DWORD t) { return t == OBJ_REGION; }
};
template <> struct TypesOf<DeviceContext> {
    static bool match(DWORD t) { return t == OBJ_DC || t == OBJ_MEMDC || t == OBJ_ENHMETADC; }
};
// An object as kind T, or null when it is of another kind.
template <class T> std::shared_ptr<T> as(std::shared_ptr<Object> object) {
    if constexpr (requires { TypesOf<T>::match(DWORD{}); })
        return object && TypesOf<T>::match(object->type()) ? std::static_pointer_cast<T>(std::move(object))
                                                           : nullptr;
    else
        return std::dynamic_pointer_cast<T>(std::move(object));
}

namespace table {

// The mutex guarding the table and every object's selection bookkeeping.
std::mutex& mutex();
// Adds an object and returns its handle (set in object->handle); null when the table is full.
HGDIOBJ insert(std::shared_ptr<Object> object);
// The live object behind a handle, or null (ERROR_INVALID_HANDLE).
std::shared_ptr<Object> get(HGDIOBJ handle);
// The same for a caller holding mutex(), to look up several handles under one lock.
std::shared_ptr<Object> getHeld(HGDIOBJ handle);
template <class T> std::shared_ptr<T> getAs(HGDIOBJ handle) {
    auto object = as<T>(get(handle));
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}
// Removes a live handle; false for a stale or unknown one, and, when `unlessSelected`, for an
// object selected into a DC (checked under the same lock as the removal).
bool remove(HGDIOBJ handle, bool unlessSelected = false);
size_t live();

} // namespace table

// The stock object of an index (GetStockObject), or null.
std::shared_ptr<Object> stockObject(int index);
// A brush handle as FillRect takes it: a real brush or a system colour index plus one.
std::shared_ptr<Brush> brushArgument(HBRUSH brush);

// Cairo colour of a COLORREF.
void setSourceColor(cairo_t* cr, COLORREF color);

} // namespace pal::gdi
