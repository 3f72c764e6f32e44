/*
 * Turns a document's current page into PNG bytes and turns PNG bytes back into GDI icons and
 * bitmaps. MakePreviewPng and MakeIconPng draw the page into a memory device context, read its
 * pixels through a pal::gdi cairo surface and stream them into a std::string with appendPng.
 * MakeIconFromPng, MakeBitmapFromPng and DvwLoadDVDocImage go the other way, reading a string
 * through readPng and painting the decoded image onto a new bitmap. CDravikImage owns one such
 * bitmap and draws it into a rectangle in one of four placement modes.
 */
#include "DravikKernel/DocumentImage.h"

#include "DravikKernel/DocumentFile.h"
#include "DravikKernel/PageRender.h"

#include "pal/gdi.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstring>

const wchar_t* const g_szDocPV = L"Preview";
const wchar_t* const g_szDocIcon = L"Icon";

namespace Dravik {
namespace {

// Cairo's write callback: the closure is the std::string being filled, so each chunk of PNG output
// is appended to it in order.
cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The read position into a PNG held in memory; it refers to the string rather than copying it, so
// that string must outlive every read.
struct PngSource {
    const std::string& bytes;
    std::size_t pos = 0;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
    auto* source = static_cast<PngSource*>(closure);
    // A request for more bytes than remain fails the whole decode instead of returning a short
    // read, so pos never passes the end of bytes.
    if (length > source->bytes.size() - source->pos)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, source->bytes.data() + source->pos, length);
    source->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

// What is under this many pixels is a dot in a preview.
constexpr int kPreviewDotBelow = 6;

} // namespace

std::string MakePreviewPng(const DravikDocument2& document) {
    const DVDocument& content = *document.Cont2D();
    const Page& page = content.GetPages()[content.GetCurrentPage()];
    // The longer page side gets kPreviewSize pixels and the shorter side is scaled to match: a 297
    // by 210 page gets kPreviewSize by kPreviewSize·210/297, rounded, and neither side drops below
    // 1.
    const double longer = std::max(page.width, page.height);
    const int w = std::max(1, static_cast<int>(std::lround(kPreviewSize * page.width / longer)));
    const int h = std::max(1, static_cast<int>(std::lround(kPreviewSize * page.height / longer)));

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
    std::string png;
    if (dc && bitmap) {
        HGDIOBJ old = SelectObject(dc, bitmap);
        const RECT all{0, 0, w, h};
        // Details smaller than kPreviewDotBelow pixels are drawn as dots, and the page is fitted
        // to the whole bitmap with no margin.
        DrawPageDetailed(dc, content, -1, FitPage(page, all, 0), {}, kPreviewDotBelow);
        const pal::gdi::Surface surface = pal::gdi::surfaceOf(dc);
        // Flushed so that the PNG written next holds every pixel the GDI drawing put on the
        // surface.
        cairo_surface_flush(surface.get());
        if (cairo_surface_write_to_png_stream(surface.get(), appendPng, &png) != CAIRO_STATUS_SUCCESS)
            png.clear();
        // The old bitmap goes back into the context before the bitmap is deleted below.
        SelectObject(dc, old);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (dc)
        DeleteDC(dc);
    return png;
}

std::string MakeIconPng(const DravikDocument2& document) {
    const DVDocument& content = *document.Cont2D();
    const Page& page = content.GetPages()[content.GetCurrentPage()];
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, kIconSize, kIconSize);
    std::string png;
    if (dc && bitmap) {
        HGDIOBJ old = SelectObject(dc, bitmap);
        // A band along the bottom tells the kinds apart at a glance: blue for drawings and
        // other 2D documents, orange for models.
        const RECT all{0, 0, kIconSize, kIconSize};
        // The band is a sixth of the icon; with a size of 48 it is 8 pixels, so the page is fitted
        // into the sheet from 1,1 to 47,39 with a 1-pixel margin.
        const int band = kIconSize / 6;
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        // The whole square is painted white first so the area around the fitted page is not left
        // with whatever the new bitmap held.
        FillRect(dc, &all, white);
        DeleteObject(white);
        const RECT sheet{1, 1, kIconSize - 1, kIconSize - band - 1};
        DrawPageDetailed(dc, content, -1, FitPage(page, sheet, 1), {}, kPreviewDotBelow);
        const RECT strip{0, kIconSize - band, kIconSize, kIconSize};
        HBRUSH kind = CreateSolidBrush(document.Is2D() ? RGB(40, 90, 200) : RGB(230, 130, 30));
        FillRect(dc, &strip, kind);
        DeleteObject(kind);
        const pal::gdi::Surface surface = pal::gdi::surfaceOf(dc);
        cairo_surface_flush(surface.get());
        if (cairo_surface_write_to_png_stream(surface.get(), appendPng, &png) != CAIRO_STATUS_SUCCESS)
            png.clear();
        SelectObject(dc, old);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (dc)
        DeleteDC(dc);
    return png;
}

HICON MakeIconFromPng(const std::string& png, int size) {
    // Only sizes from 1 to 256 pixels are made; anything else gives no icon.
    if (size < 1 || size > 256)
        return nullptr;
    PngSource source{png};
    cairo_surface_t* image = cairo_image_surface_create_from_png_stream(readPng, &source);
    HICON icon = nullptr;
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    // A PNG that fails to decode, or decodes to an empty image, gives a null icon.
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS && w > 0 && h > 0) {
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP color = CreateCompatibleBitmap(dc, size, size);
        DeleteDC(dc);
        if (color) {
            const pal::gdi::Surface target = pal::gdi::surfaceOf(color);
            cairo_t* cr = cairo_create(target.get());
            // The image keeps its aspect ratio and is centred: a 200 by 100 PNG at size 32 gets
            // scale 0.16, is drawn 32 by 16, and is moved down (32 − 16) / 2 = 8 pixels.
            const double scale = static_cast<double>(size) / std::max(w, h);
            // Clearing first leaves the area outside the scaled image transparent, and switching
            // back to OVER blends the image onto that cleared ground.
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_paint(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            cairo_translate(cr, (size - w * scale) / 2.0, (size - h * scale) / 2.0);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, image, 0, 0);
            cairo_paint(cr);
            cairo_destroy(cr);
            // Marks the surface dirty because cairo wrote pixels the GDI side must now see.
            cairo_surface_mark_dirty(target.get());
            ICONINFO info{};
            info.fIcon = TRUE;
            info.hbmColor = color;
            icon = CreateIconIndirect(&info);
            DeleteObject(color);
        }
    }
    cairo_surface_destroy(image);
    return icon;
}

} // namespace Dravik

HBITMAP Dravik::MakeBitmapFromPng(const std::string& png) {
    Dravik::PngSource source{png};
    cairo_surface_t* image = cairo_image_surface_create_from_png_stream(Dravik::readPng, &source);
    HBITMAP bitmap = nullptr;
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
        // The bitmap is only made when the decoded size fits a pal::gdi surface; otherwise null is
        // returned.
        if (pal::gdi::Surface::fitsSurface(w, h)) {
            HDC dc = CreateCompatibleDC(nullptr);
            bitmap = CreateCompatibleBitmap(dc, w, h);
            DeleteDC(dc);
        }
        if (bitmap) {
            const pal::gdi::Surface target = pal::gdi::surfaceOf(bitmap);
            cairo_t* cr = cairo_create(target.get());
            cairo_set_source_surface(cr, image, 0, 0);
            // SOURCE copies the PNG's pixels, alpha included, over the new bitmap instead of
            // blending them onto its current contents.
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_surface_mark_dirty(target.get());
        }
    }
    cairo_surface_destroy(image);
    return bitmap;
}

// Returns null when either argument is null, the file does not load, it holds no picture under
// that name, or the bitmap cannot be made; otherwise the caller owns the new image, which owns the
// bitmap.
CDravikImage* DvwLoadDVDocImage(const wchar_t* path, const wchar_t* name) {
    if (!path || !name)
        return nullptr;
    auto document = Dravik::grb::LoadFile(path, nullptr);
    const std::string* png = document ? document->GetPicture(name) : nullptr;
    HBITMAP bitmap = png ? Dravik::MakeBitmapFromPng(*png) : nullptr;
    return bitmap ? new CDravikImage(bitmap) : nullptr;
}

// The size is read once from the bitmap's surface; a null bitmap leaves width_ and height_ at
// their defaults, and Draw then does nothing.
CDravikImage::CDravikImage(HBITMAP bitmap) : bitmap_(bitmap) {
    if (bitmap_) {
        const pal::gdi::Surface surface = pal::gdi::surfaceOf(bitmap_);
        width_ = surface.width();
        height_ = surface.height();
    }
}

CDravikImage::~CDravikImage() {
    if (bitmap_)
        DeleteObject(bitmap_);
}

// The two unnamed int arguments are ignored. CLR_INVALID as background leaves the rectangle
// unfilled outside the image.
void CDravikImage::Draw(HDC dc, const RECT& rect, int mode, int, int, COLORREF background) const {
    if (!dc || !bitmap_ || width_ <= 0 || height_ <= 0)
        return;
    if (background != CLR_INVALID) {
        HBRUSH brush = CreateSolidBrush(background);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
    }
    const int rw = rect.right - rect.left, rh = rect.bottom - rect.top;
    int x = rect.left, y = rect.top, w = width_, h = height_;
    switch (mode) {
    case DrawStretch:
        w = rw;
        h = rh;
        break;
    case DrawCentered:
        // An image larger than the rectangle gets a negative offset here, so it is centred and
        // drawn past the rectangle's edges.
        x += (rw - w) / 2;
        y += (rh - h) / 2;
        break;
    case DrawFit: {
        // The smaller ratio makes the whole image fit: a 400 by 200 image in a 100 by 100
        // rectangle gets scale 0.25, is drawn 100 by 50, and is moved down 25.
        const double scale = std::min(double(rw) / width_, double(rh) / height_);
        w = std::max(1, static_cast<int>(std::lround(width_ * scale)));
        h = std::max(1, static_cast<int>(std::lround(height_ * scale)));
        x += (rw - w) / 2;
        y += (rh - h) / 2;
        break;
    }
    default: // DrawActualSize
        break;
    }
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap_);
    // HALFTONE gives smoother scaling; the caller's mode is put back after the copy.
    const int oldMode = SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, x, y, w, h, source, 0, 0, width_, height_, SRCCOPY);
    SetStretchBltMode(dc, oldMode);
    SelectObject(source, old);
    DeleteDC(source);
}

// Returns null for a width or height below 1; otherwise the caller owns a new bitmap holding this
// image fitted and centred on white.
HBITMAP CDravikImage::CreateBitmap(HDC dc, int width, int height) const {
    if (width < 1 || height < 1)
        return nullptr;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP made = CreateCompatibleBitmap(memory, width, height);
    if (made) {
        HGDIOBJ old = SelectObject(memory, made);
        Draw(memory, RECT{0, 0, width, height}, DrawFit, 0, 0, RGB(255, 255, 255));
        SelectObject(memory, old);
    }
    DeleteDC(memory);
    return made;
}
