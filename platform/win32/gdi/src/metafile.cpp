// Enhanced metafiles over Cairo recordings: a metafile DC draws on a recording surface of its
// frame's size in the reference device's pixels, so whatever the drawing layer draws through
// Cairo (shapes, text, bitmaps copied in) is kept as drawing commands; playing the picture
// replays them through a scale that lays the frame over the target rectangle.
#include "dc.h"

#include "win/error.h"
#include "win/gdi.h"
#include "win/gdi/metafile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace pal::gdi {
namespace {

constexpr int kScreenDpi = 96;
constexpr SIZE kScreenPixels{1920, 1080};
// Cairo keeps coordinates in 24.8 fixed point: a side longer than this could not be addressed.
constexpr long long kLongestSide = 1LL << 22;
constexpr double kHundredthsPerInch = 2540.0;

// What the picture measures by: the reference device's resolution and size.
struct Reference {
    int dpiX = kScreenDpi;
    int dpiY = kScreenDpi;
    SIZE pixels = kScreenPixels;
};

// The picture: the recording, where its surface lies in the metafile's device pixels, and
// what the header tells.
struct EnhMetafile : Object {
    DWORD type() const override { return OBJ_ENHMETAFILE; }
    Surface recording;
    POINT surfaceOrigin{}; // the device pixel of the recording's 0,0
    RECT frame{};          // hundredths of a millimetre
    Reference reference;
    std::wstring description;
};

// The recording DC: an ordinary DC whose target is a recording surface, plus what the picture
// will carry.
class RecordingDC : public DeviceContext {
public:
    RecordingDC() : DeviceContext(false, nullptr) {}
    DWORD type() const override { return OBJ_ENHMETADC; }
    int referenceDpi() const override { return reference.dpiX; }

    POINT surfaceOrigin{};
    RECT frame{};
    Reference reference;
    std::wstring description;
};

// A description is two strings ending in NUL, then a NUL: it is read up to the empty string, at
// most a page of characters.
std::wstring descriptionOf(LPCWSTR text) {
    std::wstring out;
    if (text == nullptr)
        return out;
    constexpr size_t kLongest = 4096;
    size_t i = 0;
    for (int strings = 0; strings < 2 && i < kLongest; ++strings) {
        const size_t length = std::wcslen(text + i);
        if (length == 0)
            break;
        out.append(text + i, length + 1);
        i += length + 1;
    }
    if (!out.empty())
        out.push_back(L'\0');
    return out;
}

Reference referenceOf(HDC dc) {
    Reference reference;
    if (dc == nullptr)
        return reference;
    reference.dpiX = std::max(1, GetDeviceCaps(dc, LOGPIXELSX));
    reference.dpiY = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
    const int width = GetDeviceCaps(dc, HORZRES), height = GetDeviceCaps(dc, VERTRES);
    // A memory DC holding no real bitmap measures like the screen.
    if (width > 1 && height > 1)
        reference.pixels = SIZE{width, height};
    return reference;
}

} // namespace
} // namespace pal::gdi

using namespace pal::gdi;

HDC CreateEnhMetaFileW(HDC referenceDC, LPCWSTR file, const RECT* frameArgument, LPCWSTR description) {
    if (file != nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (referenceDC != nullptr && !dcOf(referenceDC))
        return nullptr;
    const Reference reference = referenceOf(referenceDC);
    const RECT frame =
        frameArgument != nullptr
            ? *frameArgument
            : RECT{0, 0, static_cast<LONG>(reference.pixels.cx * kHundredthsPerInch / reference.dpiX),
                   static_cast<LONG>(reference.pixels.cy * kHundredthsPerInch / reference.dpiY)};
    // The frame's pixels, widened to whole ones.
    const double perX = reference.dpiX / kHundredthsPerInch, perY = reference.dpiY / kHundredthsPerInch;
    const long long left = static_cast<long long>(std::floor(frame.left * perX));
    const long long top = static_cast<long long>(std::floor(frame.top * perY));
    const long long right = static_cast<long long>(std::ceil(frame.right * perX));
    const long long bottom = static_cast<long long>(std::ceil(frame.bottom * perY));
    if (frame.right <= frame.left || frame.bottom <= frame.top || right - left > kLongestSide ||
        bottom - top > kLongestSide) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const double width = static_cast<double>(std::max(1LL, right - left));
    const double height = static_cast<double>(std::max(1LL, bottom - top));
    const cairo_rectangle_t extents{0, 0, width, height};
    Surface recording(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents));
    if (cairo_surface_status(recording.get()) != CAIRO_STATUS_SUCCESS) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto dc = std::make_shared<RecordingDC>();
    dc->surfaceOrigin = POINT{static_cast<LONG>(left), static_cast<LONG>(top)};
    dc->frame = frame;
    dc->reference = reference;
    dc->description = descriptionOf(description);
    makeDC(false, nullptr, dc);
    // Device 0,0 lies where the frame's left-top pixel is not: the surface starts at the frame.
    dc->setTarget(recording, POINT{-dc->surfaceOrigin.x, -dc->surfaceOrigin.y},
                  Region(RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)}));
    return static_cast<HDC>(table::insert(dc));
}

HENHMETAFILE CloseEnhMetaFile(HDC handle) {
    auto dc = table::getAs<RecordingDC>(handle);
    if (!dc)
        return nullptr;
    auto picture = std::make_shared<EnhMetafile>();
    picture->recording = dc->surface();
    picture->surfaceOrigin = dc->surfaceOrigin;
    picture->frame = dc->frame;
    picture->reference = dc->reference;
    picture->description = dc->description;
    // What was drawn is final: the DC and its Cairo context let go of the recording.
    if (!DeleteDC(handle))
        return nullptr;
    dc.reset();
    return static_cast<HENHMETAFILE>(static_cast<void*>(table::insert(picture)));
}

BOOL DeleteEnhMetaFile(HENHMETAFILE handle) {
    if (!table::getAs<EnhMetafile>(static_cast<HGDIOBJ>(static_cast<void*>(handle))))
        return FALSE;
    return table::remove(static_cast<HGDIOBJ>(static_cast<void*>(handle))) ? TRUE : FALSE;
}

BOOL PlayEnhMetaFile(HDC handle, HENHMETAFILE metafile, const RECT* rect) {
    auto dc = dcOf(handle);
    auto picture = table::getAs<EnhMetafile>(static_cast<HGDIOBJ>(static_cast<void*>(metafile)));
    if (!dc || !picture || rect == nullptr) {
        if (rect == nullptr)
            SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (rect->right == rect->left || rect->bottom == rect->top)
        return TRUE;
    cairo_t* cr = dc->cairo();
    if (cr == nullptr)
        return TRUE;
    // Frame pixels (exact) onto the rectangle; the recording starts at the frame's first whole pixel.
    const RECT& f = picture->frame;
    const double perX = picture->reference.dpiX / kHundredthsPerInch;
    const double perY = picture->reference.dpiY / kHundredthsPerInch;
    const double frameLeft = f.left * perX, frameTop = f.top * perY;
    const double scaleX = (rect->right - rect->left) / ((f.right - f.left) * perX);
    const double scaleY = (rect->bottom - rect->top) / ((f.bottom - f.top) * perY);
    cairo_save(cr);
    cairo_translate(cr, rect->left, rect->top);
    cairo_scale(cr, scaleX, scaleY);
    cairo_translate(cr, picture->surfaceOrigin.x - frameLeft, picture->surfaceOrigin.y - frameTop);
    cairo_set_source_surface(cr, picture->recording.get(), 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_paint(cr);
    cairo_restore(cr);
    return TRUE;
}

UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER* header) {
    auto picture = table::getAs<EnhMetafile>(static_cast<HGDIOBJ>(static_cast<void*>(metafile)));
    if (!picture)
        return 0;
    if (header == nullptr)
        return sizeof(ENHMETAHEADER);
    ENHMETAHEADER h{};
    h.iType = EMR_HEADER;
    h.nSize = sizeof h;
    h.dSignature = ENHMETA_SIGNATURE;
    h.nVersion = 0x10000;
    double x = 0, y = 0, width = 0, height = 0;
    cairo_recording_surface_ink_extents(picture->recording.get(), &x, &y, &width, &height);
    if (width > 0 && height > 0) {
        const POINT o = picture->surfaceOrigin;
        h.rclBounds = RECT{o.x + static_cast<LONG>(std::floor(x)), o.y + static_cast<LONG>(std::floor(y)),
                           o.x + static_cast<LONG>(std::ceil(x + width)) - 1,
                           o.y + static_cast<LONG>(std::ceil(y + height)) - 1};
    }
    h.rclFrame = picture->frame;
    h.nDescription = static_cast<DWORD>(picture->description.size());
    h.offDescription = picture->description.empty() ? 0 : sizeof h;
    h.nBytes = static_cast<DWORD>(sizeof h + picture->description.size() * sizeof(wchar_t));
    h.nRecords = 1;
    h.szlDevice = picture->reference.pixels;
    h.szlMillimeters =
        SIZE{static_cast<LONG>(std::lround(picture->reference.pixels.cx * 25.4 / picture->reference.dpiX)),
             static_cast<LONG>(std::lround(picture->reference.pixels.cy * 25.4 / picture->reference.dpiY))};
    std::memcpy(header, &h, std::min<size_t>(size, sizeof h));
    return std::min<UINT>(size, sizeof h);
}

UINT GetEnhMetaFileDescriptionW(HENHMETAFILE metafile, UINT count, LPWSTR text) {
    auto picture = table::getAs<EnhMetafile>(static_cast<HGDIOBJ>(static_cast<void*>(metafile)));
    if (!picture)
        return GDI_ERROR;
    const UINT length = static_cast<UINT>(picture->description.size());
    if (text == nullptr || length == 0)
        return length;
    const UINT copied = std::min(count, length);
    std::copy_n(picture->description.data(), copied, text);
    return copied;
}
