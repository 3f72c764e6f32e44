// Icons and cursors: building them from bitmaps, drawing, copying at other sizes, loading them
// from files, the standard shapes and the cursor of the display.
#include "icon.h"
#include "win/gdi/icon_resource.h"

#include "dib.h"
#include "imagefile.h"
#include "paint.h"
#include "standard_images.h"

#include "pal/path.h"
#include "pal/resources.h"
#include "win/module_resources.h"

#include "pal/journal.h"
#include "win/error.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

namespace pal::gdi {

namespace {

// The size a zero width or height takes under DI_DEFAULTSIZE or LR_DEFAULTSIZE, the size standard
// icons and cursors are drawn at, and the size iconFrom aims for when a side is not asked for.
constexpr int kSystemIcon = 32; // the system's icon and cursor size

// Takes LONGLONG so header fields and int sizes compare without overflow; each side must lie from
// 1 to DV_MAX_ICON_SIDE inclusive, so zero and negative sizes fail.
bool sensibleSize(LONGLONG w, LONGLONG h) {
    return w > 0 && h > 0 && w <= DV_MAX_ICON_SIDE && h <= DV_MAX_ICON_SIDE;
}

// True only when the surface has an alpha channel and at least one pixel's top byte is nonzero. A
// surface whose alpha is zero everywhere counts as having none, so callers treat its pixels as
// opaque instead of drawing nothing.
bool hasAnyAlpha(const Surface& s) {
    if (!s.hasAlpha())
        return false;
    Pixels px(s);
    for (int y = 0; y < px.height(); ++y)
        for (int x = 0; x < px.width(); ++x)
            if (px.at(x, y) >> 24)
                return true;
    return false;
}

// The standard cursors by the shapes the displays know them by.
struct Standard {
    WORD id;
    const char* shape;
};
// Searched front to back by standardImage; a cursor id not listed here yields no cursor.
constexpr Standard kCursors[] = {
    {32512, "arrow"},    {32513, "ibeam"},  {32514, "wait"},        {32515, "cross"},
    {32516, "uparrow"},  {32640, "size"},   {32641, "icon"},        {32642, "sizenwse"},
    {32643, "sizenesw"}, {32644, "sizewe"}, {32645, "sizens"},      {32646, "sizeall"},
    {32648, "no"},       {32649, "hand"},   {32650, "appstarting"}, {32651, "help"},
};

// Makes each standard picture once per (id, cursor) pair and hands out the same handle from then
// on. Misses are not remembered, so an unknown id is looked up again on every call and returns
// null.
HICON standardImage(LPCWSTR name, bool cursor) {
    // Never destroyed: a thread still drawing as the program ends (a splash going away) may ask.
    struct Made {
        std::mutex mutex;
        std::map<std::pair<WORD, bool>, HICON> icons;
    };
    static Made* cache = new Made;
    auto& made = cache->icons;
    // The name is an integer resource id, as IS_INTRESOURCE callers pass it; only its low word is
    // kept.
    const WORD id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    // Held from the lookup through the insertion, so two threads asking for the same picture at
    // once get one handle, not two.
    std::lock_guard lock(cache->mutex);
    if (auto it = made.find({id, cursor}); it != made.end())
        return it->second;
    auto icon = std::make_shared<Icon>();
    if (cursor) {
        auto c = std::find_if(std::begin(kCursors), std::end(kCursors),
                              [id](const Standard& s) { return s.id == id; });
        if (c == std::end(kCursors))
            return nullptr;
        // standardCursorPicture writes the cursor's hot spot through the pointer.
        icon->image = standardCursorPicture(c->shape, kSystemIcon, &icon->hotspot);
        icon->isIcon = false;
        // Kept so SetCursor can journal the shape and pass it to the cursor listener.
        icon->shape = c->shape;
    } else {
        icon->image = standardIconPicture(id, kSystemIcon);
        if (!icon->image)
            return nullptr;
    }
    icon->stock = true; // shared: DestroyIcon leaves it
    HICON h = insertIcon(icon);
    // Only pictures that were made are remembered, so every failing path above returns before this
    // line.
    made[{id, cursor}] = h;
    return h;
}

} // namespace

// Callers here treat a null result as a handle that names no icon.
std::shared_ptr<Icon> iconOf(HICON handle) {
    return table::getAs<Icon>(reinterpret_cast<HGDIOBJ>(handle));
}

HICON insertIcon(std::shared_ptr<Icon> icon) {
    return reinterpret_cast<HICON>(table::insert(std::move(icon)));
}

// Draws the whole source stretched onto a new surface of the asked size. The SOURCE operator
// replaces the new pixels, alpha included, instead of blending over them, and PAD extend keeps the
// edge pixels from fading as the filter samples past the border. At the same size NEAREST gives an
// exact copy; otherwise GOOD filters, e.g. 48x48 to 32x32 scales by 0.667. When `from` is empty
// the new surface comes back unpainted.
Surface scaledCopy(const Surface& from, int width, int height, bool alpha) {
    Surface out = Surface::create(width, height, alpha);
    if (!out || !from)
        return out;
    cairo_t* cr = cairo_create(out.get());
    cairo_scale(cr, double(width) / from.width(), double(height) / from.height());
    cairo_set_source_surface(cr, from.get(), 0, 0);
    const bool same = width == from.width() && height == from.height();
    cairo_pattern_set_filter(cairo_get_source(cr), same ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return out;
}

// Picks the smallest frame that covers the asked size on both sides, or the largest frame when
// none covers it; on equal area the earlier frame stays. With frames of 16, 32 and 48 pixels, 24
// picks 32 and 64 picks 48. `frames` must not be empty.
const Surface& nearestFrame(const std::vector<Surface>& frames, int width, int height) {
    const Surface* best = nullptr;
    for (const Surface& f : frames) {
        const bool large = f.width() >= width && f.height() >= height;
        if (!best) {
            best = &f;
            continue;
        }
        const bool bestLarge = best->width() >= width && best->height() >= height;
        // A covering frame always replaces a best that does not cover; between covering frames the
        // smaller area wins.
        if (large && (!bestLarge || f.width() * f.height() < best->width() * best->height()))
            best = &f;
        else if (!large && !bestLarge && f.width() * f.height() > best->width() * best->height())
            best = &f;
    }
    return *best;
}

namespace {

// Copies each decoded image row by row into a surface with alpha. If any surface cannot be made
// the whole result is empty, which callers report as ERROR_INVALID_DATA.
std::vector<Surface> surfacesOf(const std::vector<DecodedImage>& images) {
    std::vector<Surface> out;
    for (const DecodedImage& image : images) {
        Surface s = Surface::create(image.width, image.height, true);
        if (!s)
            return {};
        Pixels px(s);
        for (int y = 0; y < image.height; ++y)
            std::copy_n(&image.pixels[size_t(y) * image.width], image.width, &px.at(0, y));
        out.push_back(std::move(s));
    }
    return out;
}

} // namespace

// An empty result stands for a file with no decoded images as well as a failed surface.
std::vector<Surface> decodeImageFile(const std::wstring& path) {
    // Files may hold larger images than icons may be; the caller scales them down.
    return surfacesOf(decodeImages(pal::path::toNative(path), 8 * DV_MAX_ICON_SIDE));
}

// A bitmap with real alpha is copied as it is. Any other bitmap keeps its RGB with alpha forced to
// 0xFF, so a bitmap whose alpha byte is unused, and therefore zero, does not turn fully
// transparent.
Surface alphaPixels(const Bitmap& bitmap) {
    const Surface& s = bitmap.surface;
    if (hasAnyAlpha(s))
        return scaledCopy(s, s.width(), s.height(), true);
    Surface out = Surface::create(s.width(), s.height(), true);
    if (!out)
        return out;
    Pixels from(s), to(out);
    for (int y = 0; y < to.height(); ++y)
        for (int x = 0; x < to.width(); ++x)
            to.at(x, y) = 0xFF000000 | (from.at(x, y) & 0xFFFFFF);
    return out;
}

} // namespace pal::gdi

using namespace pal::gdi;

// A colour bitmap with alpha gives the picture alone and its mask is ignored. Otherwise a pixel is
// transparent where the mask is not black, and a mask-only (monochrome) icon stacks the AND mask
// above its colours. Icons get their hot spot at the centre whatever ICONINFO says; only cursors
// keep the given one.
HICON CreateIconIndirect(PICONINFO info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto color = table::getAs<Bitmap>(info->hbmColor);
    auto mask = table::getAs<Bitmap>(info->hbmMask);
    if (!mask && !color) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const Surface& shape = color ? color->surface : mask->surface;
    // A mask-only bitmap is twice the icon's height: a 32x64 mask gives a 32x32 icon.
    const int w = shape.width(), h = color ? shape.height() : shape.height() / 2;
    if (!sensibleSize(w, h)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto icon = std::make_shared<Icon>();
    icon->isIcon = info->fIcon != FALSE;
    icon->hotspot = icon->isIcon ? POINT{w / 2, h / 2} : POINT{LONG(info->xHotspot), LONG(info->yHotspot)};
    if (color && hasAnyAlpha(color->surface)) {
        icon->image = alphaPixels(*color);
    } else {
        // Opaque where the mask is black; a monochrome icon's colours are the mask's lower half.
        icon->image = Surface::create(w, h, true);
        // A failed surface returns null without setting a last error.
        if (!icon->image)
            return nullptr;
        Pixels to(icon->image);
        std::optional<Pixels> m, c;
        if (mask)
            m.emplace(mask->surface);
        if (color)
            c.emplace(color->surface);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool transparent =
                    m && x < m->width() && y < m->height() && (m->at(x, y) & 0xFFFFFF) != 0;
                // Without colours, the colour of row y is read from row y + h, the mask's lower
                // half.
                const std::uint32_t rgb = c ? c->at(x, y) & 0xFFFFFF : m->at(x, y + h) & 0xFFFFFF;
                to.at(x, y) = transparent ? 0 : 0xFF000000 | rgb;
            }
        }
    }
    if (!icon->image)
        return nullptr;
    return insertIcon(icon);
}

// Makes a fresh 32-bit colour DIB and a 1-bit mask on every call; the caller owns both and must
// delete them.
BOOL GetIconInfo(HICON handle, PICONINFO info) {
    auto icon = iconOf(handle);
    if (!icon || !info)
        return FALSE;
    const int w = icon->image.width(), h = icon->image.height();
    BITMAPINFO bi{};
    // The negative height makes the DIB top-down, so row y of the icon lands on row y of the
    // bitmap.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP color = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
    auto c = table::getAs<Bitmap>(color);
    auto m = table::getAs<Bitmap>(mask);
    // If either bitmap could not be made, both are deleted and nothing is handed out.
    if (!c || !m) {
        DeleteObject(color);
        DeleteObject(mask);
        return FALSE;
    }
    {
        Pixels from(icon->image), to(c->surface), toMask(m->surface);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                to.at(x, y) = from.at(x, y);
                // White marks transparent and black opaque, the same test CreateIconIndirect
                // reads, so its result can be fed back to CreateIconIndirect and keep the shape.
                // Any nonzero alpha, however faint, counts as opaque.
                toMask.at(x, y) = (from.at(x, y) >> 24) ? 0 : 0xFFFFFF;
            }
    }
    *info =
        ICONINFO{icon->isIcon ? TRUE : FALSE, DWORD(icon->hotspot.x), DWORD(icon->hotspot.y), mask, color};
    return TRUE;
}

// A stock icon (a standard picture or a shared load) reports success but stays in the table, so
// every holder of its handle keeps a working icon.
BOOL DestroyIcon(HICON handle) {
    auto icon = iconOf(handle);
    if (!icon)
        return FALSE;
    if (icon->stock)
        return TRUE;
    return table::remove(reinterpret_cast<HGDIOBJ>(handle)) ? TRUE : FALSE;
}

// Cursors are the same Icon objects as icons, so destroying one follows the same rules.
BOOL DestroyCursor(HCURSOR cursor) {
    return DestroyIcon(cursor);
}

// The copy keeps hot spot, shape and frames but is not stock, so DestroyIcon really removes it.
// Its selection count starts at zero, and its image is redrawn by scaledCopy so it has pixels of
// its own.
HICON CopyIcon(HICON handle) {
    auto icon = iconOf(handle);
    if (!icon)
        return nullptr;
    auto copy = std::make_shared<Icon>(*icon);
    copy->stock = false;
    copy->selections = 0;
    copy->image = scaledCopy(icon->image, icon->image.width(), icon->image.height(), true);
    return insertIcon(copy);
}

// Zero sizes take the system size under DI_DEFAULTSIZE, else the image's own; sides above 32767
// fail. The background is filled even when no drawing flag is set, in which case nothing more is
// drawn. DI_MASK alone draws black where the icon is opaque on white, DI_IMAGE alone draws the
// picture over black, and both together blend the picture over what is there.
BOOL DrawIconEx(HDC handle, int x, int y, HICON iconHandle, int width, int height, UINT, HBRUSH background,
                UINT flags) {
    auto dc = dcOf(handle);
    auto icon = iconOf(iconHandle);
    if (!dc || !icon)
        return FALSE;
    const Surface& image = icon->image;
    if (width == 0)
        width = (flags & DI_DEFAULTSIZE) ? kSystemIcon : image.width();
    if (height == 0)
        height = (flags & DI_DEFAULTSIZE) ? kSystemIcon : image.height();
    if (width < 0 || height < 0 || width > 32767 || height > 32767)
        return FALSE;
    if (background) {
        const RECT r{x, y, x + width, y + height};
        FillRect(handle, &r, background);
    }
    if (!(flags & DI_NORMAL))
        return TRUE;
    const bool same = width == image.width() && height == image.height();
    // True only for DI_MASK without DI_IMAGE.
    const bool masked = (flags & DI_NORMAL) == DI_MASK;
    // A bar draws its icons at every paint: the picture, at its size, is blended straight on the
    // pixels where it can be.
    if ((flags & DI_NORMAL) == DI_NORMAL)
        if (const Surface picture = same ? image : icon->scaledTo(width, height);
            picture && blendOver(*dc, picture, x, y))
            return TRUE;
    // A DC without a cairo context fails here, after any background has already been filled.
    cairo_t* cr = dc->cairo();
    if (!cr)
        return FALSE;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, width, height);
    // The clip keeps the white or black fill of a partial draw inside the icon's rectangle.
    cairo_clip(cr);
    if ((flags & DI_NORMAL) == DI_MASK) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    } else if ((flags & DI_NORMAL) == DI_IMAGE) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    }
    // Translated after clipping so the image, and its scaling, start at the icon's corner.
    cairo_translate(cr, x, y);
    // A scaled paint filters the image into whole premultiplied pixels before it blends them, so
    // blending a kept copy scaled the same way gives the same pixels for a fraction of the work.
    const Surface scaled = same || masked ? Surface() : icon->scaledTo(width, height);
    // An empty `scaled`, whether from equal sizes, the mask case or a failed scaledTo, falls
    // through to scaling the image directly.
    if (scaled) {
        cairo_set_source_surface(cr, scaled.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
    } else {
        // At equal sizes the scale is 1 and NEAREST copies the pixels exactly.
        cairo_scale(cr, double(width) / image.width(), double(height) / image.height());
        cairo_pattern_t* source = cairo_pattern_create_for_surface(image.get());
        cairo_pattern_set_filter(source, same ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        if (masked) {
            cairo_set_source_rgb(cr, 0, 0, 0);
            // The pattern's alpha masks a black paint, so black lands where the icon is opaque.
            cairo_mask(cr, source);
        } else {
            cairo_set_source(cr, source);
            cairo_paint(cr);
        }
        cairo_pattern_destroy(source);
    }
    cairo_restore(cr);
    return TRUE;
}

// Keeps up to four scaled sizes under the icon's own lock, so repeated paints at a few sizes reuse
// their pixels. When full, the size kept longest is dropped; a hit does not move a size. A failed
// surface or an empty image returns an empty surface, and nothing is kept for it.
Surface Icon::scaledTo(int width, int height) const {
    constexpr std::size_t kSizesKept = 4;
    std::lock_guard lock(scaled_.mutex);
    for (const Surface& kept : scaled_.sizes)
        if (kept.width() == width && kept.height() == height)
            return kept;
    Surface out = Surface::create(width, height, true);
    if (!out || !image)
        return {};
    cairo_t* cr = cairo_create(out.get());
    cairo_scale(cr, double(width) / image.width(), double(height) / image.height());
    cairo_set_source_surface(cr, image.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    if (scaled_.sizes.size() == kSizesKept)
        scaled_.sizes.erase(scaled_.sizes.begin());
    scaled_.sizes.push_back(out);
    return out;
}

// Zero sizes with DI_DEFAULTSIZE draw at the system size, not at the image's own.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

namespace {

// Sizes that no surface can hold fail with ERROR_INVALID_PARAMETER before anything is made.
HANDLE bitmapFrom(const Surface& image, int width, int height, UINT flags) {
    if (!Surface::fitsSurface(width, height)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The DIB section takes the scaled pixels unchanged, alpha included.
    if (flags & LR_CREATEDIBSECTION) {
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        HBITMAP h = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, nullptr, nullptr, 0);
        auto b = table::getAs<Bitmap>(h);
        if (!b)
            return nullptr;
        Surface scaled = scaledCopy(image, width, height, true);
        Pixels from(scaled), to(b->surface);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                to.at(x, y) = from.at(x, y);
        return h;
    }
    HBITMAP h = CreateBitmap(width, height, 1, 32, nullptr);
    auto b = table::getAs<Bitmap>(h);
    if (!b)
        return nullptr;
    // An ordinary bitmap has no alpha: transparent parts come out black, as on the platform.
    cairo_t* cr = cairo_create(b->surface.get());
    Surface scaled = scaledCopy(image, width, height, true);
    // Painted over the new bitmap's pixels, so transparent parts keep whatever the bitmap began
    // with.
    cairo_set_source_surface(cr, scaled.get(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return h;
}

// The frame is chosen for the asked size, or for the system size on a side left at zero; the zero
// side then takes the system size under LR_DEFAULTSIZE, else the chosen frame's. With frames of 16
// and 48 and no size or flag, 48 is chosen and the icon is 48x48. All frames stay with the icon
// for LR_COPYFROMRESOURCE and iconSizes. Cursors start with the hot spot at (0, 0) unless a caller
// sets it.
HICON iconFrom(const std::shared_ptr<const std::vector<Surface>>& frames, int width, int height, UINT flags,
               bool isIcon) {
    const Surface& frame = nearestFrame(*frames, width ? width : kSystemIcon, height ? height : kSystemIcon);
    if (width == 0)
        width = (flags & LR_DEFAULTSIZE) ? kSystemIcon : frame.width();
    if (height == 0)
        height = (flags & LR_DEFAULTSIZE) ? kSystemIcon : frame.height();
    if (!sensibleSize(width, height)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto icon = std::make_shared<Icon>();
    icon->image = scaledCopy(frame, width, height, true);
    if (!icon->image)
        return nullptr;
    icon->isIcon = isIcon;
    icon->hotspot = isIcon ? POINT{width / 2, height / 2} : POINT{0, 0};
    icon->frames = frames;
    return insertIcon(icon);
}

} // namespace

// Three sources, tried in this order: a module's resources, the system's standard pictures (no
// module and an integer name), and files named by a string.
HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int width, int height, UINT flags) {
    if (!name || type > IMAGE_CURSOR || width < 0 || height < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A module's resource: the frames of every one of its files are gathered, a bitmap takes the
    // first frame, and an icon or cursor chooses among them all.
    if (!(flags & LR_LOADFROMFILE) && module) {
        // A module's own picture: every file of an icon group gives its sizes.
        const auto kind = type == IMAGE_BITMAP ? pal::resources::Kind::Bitmap
                          : type == IMAGE_ICON ? pal::resources::Kind::Icon
                                               : pal::resources::Kind::Cursor;
        const auto found = pal::resources::find(module, kind, name);
        if (!found)
            return nullptr;
        // Frames keep the order of the files and of the images within each file, which decides
        // ties in nearestFrame.
        std::vector<Surface> all;
        for (const auto& file : found->files) {
            for (Surface& frame : decodeImageFile(file.wstring()))
                all.push_back(std::move(frame));
        }
        if (all.empty()) {
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
        if (type == IMAGE_BITMAP)
            return bitmapFrom(all.front(), width ? width : all.front().width(),
                              height ? height : all.front().height(), flags);
        // Without LR_SHARED every call makes a new icon that the caller destroys.
        if (!(flags & LR_SHARED))
            return iconFrom(std::make_shared<const std::vector<Surface>>(std::move(all)), width, height,
                            flags, type == IMAGE_ICON);
        // A shared icon is made once for its files and size and handed out again; nobody destroys it.
        static std::mutex sharedMutex;
        static std::map<std::tuple<std::wstring, UINT, int, int>, HICON> shared;
        // The key joins the resource's file paths with newlines, so two names for the same files
        // share one icon per type and size.
        std::wstring files;
        for (const auto& file : found->files)
            files += file.wstring() + L'\n';
        std::lock_guard lock(sharedMutex);
        const auto key = std::make_tuple(files, type, width, height);
        // A kept handle that no longer names an icon is made anew and replaces the entry.
        if (auto known = shared.find(key); known != shared.end() && iconOf(known->second))
            return known->second;
        HANDLE made = iconFrom(std::make_shared<const std::vector<Surface>>(std::move(all)), width, height,
                               flags, type == IMAGE_ICON);
        if (auto icon = iconOf(static_cast<HICON>(made))) {
            // Marked stock so DestroyIcon leaves it for the later callers that get the same
            // handle.
            icon->stock = true;
            shared[key] = static_cast<HICON>(made);
        }
        return made;
    }
    if (!(flags & LR_LOADFROMFILE)) {
        // Standard pictures exist only for icons and cursors; bitmaps, and string names without a
        // module, fail.
        if (!module && IS_INTRESOURCE(name) && type != IMAGE_BITMAP) {
            HICON standard = standardImage(name, type == IMAGE_CURSOR);
            if (!standard) {
                SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
                return nullptr;
            }
            // No size, the system size, or LR_SHARED (whatever size is asked) give the one shared
            // standard handle.
            if ((width == 0 && height == 0) || (width == kSystemIcon && height == kSystemIcon) ||
                (flags & LR_SHARED))
                return standard;
            // Other sizes are drawn afresh at that size, not scaled from the system's.
            if (type == IMAGE_ICON && width == height && sensibleSize(width, height)) {
                // Not stock: the caller destroys this icon.
                auto icon = std::make_shared<Icon>();
                icon->image =
                    standardIconPicture(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)), width);
                icon->hotspot = POINT{width / 2, height / 2};
                return insertIcon(icon);
            }
            // Cursors and non-square sizes are scaled from the standard picture by CopyImage.
            return CopyImage(standard, type, width, height, 0);
        }
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // A file name must be a string, not an integer resource id.
    if (IS_INTRESOURCE(name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto frames = std::make_shared<const std::vector<Surface>>(decodeImageFile(name));
    if (frames->empty()) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    if (type == IMAGE_BITMAP) {
        const Surface& image = frames->front();
        return bitmapFrom(image, width ? width : image.width(), height ? height : image.height(), flags);
    }
    // A file gives no hot spot, so a cursor loaded from a file keeps iconFrom's (0, 0).
    return iconFrom(frames, width, height, flags, type == IMAGE_ICON);
}

namespace {

// Reads a T at `at`, or returns a zero T when it would run past `size`. The test subtracts instead
// of adding, so a huge `at` cannot overflow: with size 10 and at 8, a 4-byte read needs more than
// the 2 bytes left and yields 0.
template <class T> T readAt(const BYTE* data, size_t size, size_t at) {
    T v{};
    if (at <= size && sizeof(T) <= size - at)
        std::memcpy(&v, data + at, sizeof(T));
    return v;
}

// The eight bytes every PNG file begins with; an image starting with them is decoded as PNG.
constexpr BYTE kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// An icon file's directory header is 6 bytes and each directory entry 16.
constexpr size_t kIconDirectory = 6, kIconDirectoryEntry = 16;

// The bytes an icon image's DIB needs (header, colour table, colour and mask rows); 0 when its
// header is not one an icon image can have.
std::uint64_t iconDibLength(const BYTE* data, size_t size) {
    // These are the BITMAPINFOHEADER fields biSize, biWidth, biHeight, biBitCount, biCompression
    // and biClrUsed; a header cut short reads as zeros, and a zero biSize fails the first test.
    const auto header = readAt<std::uint32_t>(data, size, 0);
    const auto width = readAt<std::int32_t>(data, size, 4);
    const auto doubled = readAt<std::int32_t>(data, size, 8);
    const auto bits = readAt<std::uint16_t>(data, size, 14);
    const auto compression = readAt<std::uint32_t>(data, size, 16);
    const auto used = readAt<std::uint32_t>(data, size, 32);
    if (header < sizeof(BITMAPINFOHEADER) || header > size || compression != BI_RGB)
        return 0;
    // The height counts the mask below the colours.
    if (!sensibleSize(width, doubled / 2) || doubled % 2 != 0)
        return 0;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return 0;
    // Up to 8 bits a zero biClrUsed means a full table of 2^bits entries; above 8 bits the table
    // has biClrUsed entries, usually none.
    const std::uint64_t table = bits <= 8 ? (used != 0 ? used : 1u << bits) : used;
    if (bits <= 8 && table > (1u << bits))
        return 0;
    const std::uint64_t height = std::uint64_t(doubled) / 2;
    const std::uint64_t colourRow = (std::uint64_t(width) * bits + 31) / 32 * 4;
    const std::uint64_t maskRow = (std::uint64_t(width) + 31) / 32 * 4;
    // For a 32x32 4-bit image: 40 + 16 * 4 + (16 + 4) * 32 = 744 bytes, each row padded to a
    // multiple of 4 bytes.
    return header + table * 4 + (colourRow + maskRow) * height;
}

// One icon file holding the DIB, so the file decoder reads it as it reads any icon file.
std::vector<BYTE> iconFileAround(const BYTE* dib, size_t size) {
    // The bytes left unset stay zero, as the directory's reserved word, colour count and reserved
    // byte need.
    std::vector<BYTE> file(kIconDirectory + kIconDirectoryEntry + size);
    auto put16 = [&](size_t at, std::uint16_t v) { std::memcpy(&file[at], &v, 2); };
    auto put32 = [&](size_t at, std::uint32_t v) { std::memcpy(&file[at], &v, 4); };
    put16(2, 1); // icons
    put16(4, 1); // one image
    const auto width = readAt<std::int32_t>(dib, size, 4);
    const auto height = readAt<std::int32_t>(dib, size, 8) / 2;
    // Sides of 256 and more are written as 0, as icon directory entries do.
    file[6] = static_cast<BYTE>(width >= 256 ? 0 : width);
    file[7] = static_cast<BYTE>(height >= 256 ? 0 : height);
    put16(6 + 4, 1);
    put16(6 + 6, readAt<std::uint16_t>(dib, size, 14));
    put32(6 + 8, static_cast<std::uint32_t>(size));
    // The image follows the header and its single entry, at byte 22.
    put32(6 + 12, static_cast<std::uint32_t>(kIconDirectory + kIconDirectoryEntry));
    std::memcpy(file.data() + kIconDirectory + kIconDirectoryEntry, dib, size);
    return file;
}

} // namespace

// Only resource versions 0x00030000 and 0x00020000 are accepted. The bytes must hold either a PNG
// or a DIB whose computed length fits in `size`, and they must decode to exactly one frame;
// anything else fails with ERROR_INVALID_DATA.
HICON CreateIconFromResourceEx(LPBYTE bits, DWORD size, BOOL isIcon, DWORD version, int width, int height,
                               UINT flags) {
    if (bits == nullptr || (version != 0x00030000 && version != 0x00020000) || width < 0 || height < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    POINT hotspot{};
    if (!isIcon) {
        // A cursor's image follows its hot spot.
        if (size < 4) {
            SetLastError(ERROR_INVALID_DATA);
            return nullptr;
        }
        hotspot = {readAt<std::uint16_t>(bits, size, 0), readAt<std::uint16_t>(bits, size, 2)};
        bits += 4;
        size -= 4;
    }
    std::vector<DecodedImage> images;
    if (size >= sizeof kPngSignature && std::memcmp(bits, kPngSignature, sizeof kPngSignature) == 0) {
        images = decodeImageBytes(std::vector<BYTE>(bits, bits + size), DV_MAX_ICON_SIDE);
    } else if (const std::uint64_t needed = iconDibLength(bits, size); needed != 0 && needed <= size) {
        images = decodeImageBytes(iconFileAround(bits, size), DV_MAX_ICON_SIDE);
    }
    auto frames = std::make_shared<const std::vector<Surface>>(surfacesOf(images));
    if (frames->size() != 1) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    HICON made = iconFrom(frames, width, height, flags, isIcon != FALSE);
    // Applied after iconFrom, which gave cursors (0, 0).
    if (auto icon = iconOf(made); icon && !isIcon)
        icon->hotspot = hotspot;
    return made;
}

// Only icon files are read (reserved word 0, type 1); cursor files and a zero count give nothing.
// Each image that fits is made into its own icon at its own size, in directory order, and the
// caller owns every handle returned. Sizes above the DWORD range are refused so each length passes
// as a DWORD.
std::vector<HICON> pal::gdi::iconsOfIconFile(const void* data, size_t size) {
    std::vector<HICON> icons;
    const auto* bytes = static_cast<const BYTE*>(data);
    if (bytes == nullptr || size < kIconDirectory || size > DWORD(-1))
        return icons;
    const auto count = readAt<std::uint16_t>(bytes, size, 4);
    if (readAt<std::uint16_t>(bytes, size, 0) != 0 || readAt<std::uint16_t>(bytes, size, 2) != 1 ||
        count == 0)
        return icons;
    const size_t images = kIconDirectory + kIconDirectoryEntry * count;
    // The whole directory must lie in the data before any entry is read.
    if (images > size)
        return icons;
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = kIconDirectory + kIconDirectoryEntry * i;
        const std::uint64_t length = readAt<std::uint32_t>(bytes, size, entry + 8);
        const std::uint64_t offset = readAt<std::uint32_t>(bytes, size, entry + 12);
        // An image that lies over the directory or past the end is skipped; the others count.
        if (length == 0 || offset < images || offset + length > size)
            continue;
        std::vector<BYTE> image(bytes + offset, bytes + offset + length);
        if (HICON icon = CreateIconFromResourceEx(image.data(), static_cast<DWORD>(length), TRUE, 0x00030000,
                                                  0, 0, LR_DEFAULTCOLOR))
            icons.push_back(icon);
    }
    return icons;
}

// Loads at the bitmap's own size as a plain bitmap, without LR_CREATEDIBSECTION.
HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name) {
    if (!module) {
        // The system's own bitmaps are not drawn here.
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return static_cast<HBITMAP>(LoadImageW(module, name, IMAGE_BITMAP, 0, 0, 0));
}

// LR_SHARED hands out one icon per resource that nobody destroys; a null module gives the standard
// icons.
HICON LoadIconW(HINSTANCE module, LPCWSTR name) {
    return static_cast<HICON>(LoadImageW(module, name, IMAGE_ICON, 0, 0, LR_SHARED));
}

HCURSOR LoadCursorW(HINSTANCE module, LPCWSTR name) {
    return static_cast<HCURSOR>(LoadImageW(module, name, IMAGE_CURSOR, 0, 0, LR_SHARED));
}

// Not shared: the caller destroys the cursor.
HCURSOR LoadCursorFromFileW(LPCWSTR file) {
    return static_cast<HCURSOR>(LoadImageW(nullptr, file, IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE));
}

// Every distinct size among the icon's frames, or its image's size when it has no frames, sorted
// by width and then height: frames of 48, 16, 32 and 16 give 16, 32, 48.
std::vector<SIZE> pal::gdi::iconSizes(HICON handle) {
    const auto icon = iconOf(handle);
    if (!icon)
        return {};
    std::vector<SIZE> sizes;
    const auto add = [&sizes](const Surface& s) {
        const SIZE size{s.width(), s.height()};
        if (std::none_of(sizes.begin(), sizes.end(),
                         [&](const SIZE& o) { return o.cx == size.cx && o.cy == size.cy; }))
            sizes.push_back(size);
    };
    if (icon->frames)
        std::for_each(icon->frames->begin(), icon->frames->end(), add);
    else
        add(icon->image);
    std::sort(sizes.begin(), sizes.end(),
              [](const SIZE& a, const SIZE& b) { return a.cx != b.cx ? a.cx < b.cx : a.cy < b.cy; });
    return sizes;
}

// Zero sizes keep the original's. A bitmap copy gets alphaPixels' pixels, and a DIB section stays
// a DIB section.
HANDLE CopyImage(HANDLE image, UINT type, int width, int height, UINT flags) {
    if (width < 0 || height < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HANDLE copy = nullptr;
    if (type == IMAGE_BITMAP) {
        auto bitmap = table::getAs<Bitmap>(image);
        if (!bitmap)
            return nullptr;
        const Surface& s = bitmap->surface;
        const bool dib = std::dynamic_pointer_cast<DibSection>(bitmap) != nullptr;
        copy = bitmapFrom(alphaPixels(*bitmap), width ? width : s.width(), height ? height : s.height(),
                          flags | (dib ? LR_CREATEDIBSECTION : 0));
    } else if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
        auto icon = iconOf(static_cast<HICON>(image));
        if (!icon)
            return nullptr;
        const bool sameSize =
            (!width || width == icon->image.width()) && (!height || height == icon->image.height());
        // LR_COPYRETURNORG gives back the same handle when the size would not change, unless
        // LR_COPYFROMRESOURCE asks for a fresh pick.
        if ((flags & LR_COPYRETURNORG) && sameSize && !(flags & LR_COPYFROMRESOURCE))
            return image;
        // LR_COPYFROMRESOURCE chooses among the original frames for the new size; otherwise the
        // current image is the copy's only frame.
        auto frames = (flags & LR_COPYFROMRESOURCE) && icon->frames
                          ? icon->frames
                          : std::make_shared<const std::vector<Surface>>(std::vector<Surface>{icon->image});
        if (!width && !height && !(flags & LR_DEFAULTSIZE) && !(flags & LR_COPYFROMRESOURCE)) {
            width = icon->image.width();
            height = icon->image.height();
        }
        copy = iconFrom(frames, width, height, flags, icon->isIcon);
        if (auto made = iconOf(static_cast<HICON>(copy))) {
            made->shape = icon->shape;
            if (!icon->isIcon)
                made->hotspot =
                    POINT{icon->hotspot.x * made->image.width() / std::max(1, icon->image.width()),
                          icon->hotspot.y * made->image.height() / std::max(1, icon->image.height())};
        }
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The original goes only after a copy was made; a stock original survives, since DestroyIcon
    // leaves it.
    if (copy && (flags & LR_COPYDELETEORG)) {
        if (type == IMAGE_BITMAP)
            DeleteObject(image);
        else
            DestroyIcon(static_cast<HICON>(image));
    }
    return copy;
}

namespace {

// Guards currentCursor and cursorShown; the listener is atomic so it can be read outside the lock.
std::mutex& cursorMutex() {
    static std::mutex m;
    return m;
}
HCURSOR currentCursor = nullptr;
int cursorShown = 0;
std::atomic<pal::gdi::CursorListener> cursorListener{nullptr};

} // namespace

// A handle that names no icon changes nothing and returns the current cursor; null journals the
// shape "none". Setting the current cursor again neither journals nor notifies. The listener runs
// after the lock is released, so it may call GetCursor or SetCursor without deadlocking on the
// non-recursive mutex.
HCURSOR SetCursor(HCURSOR cursor) {
    std::string shape = "none";
    if (cursor) {
        auto c = iconOf(cursor);
        if (!c)
            return GetCursor();
        shape = c->shape;
    }
    HCURSOR previous = nullptr;
    {
        std::lock_guard lock(cursorMutex());
        previous = currentCursor;
        if (previous == cursor)
            return previous;
        currentCursor = cursor;
        pal::journal::record("cursor", {{"shape", shape}});
    }
    if (const auto listener = cursorListener.load())
        listener(shape);
    return previous;
}

namespace pal::gdi {

// Replaces any earlier listener; null stops notifications.
void setCursorListener(CursorListener listener) {
    cursorListener.store(listener);
}

} // namespace pal::gdi

HCURSOR GetCursor() {
    std::lock_guard lock(cursorMutex());
    return currentCursor;
}

// Returns the count after the change, starting from zero: the first ShowCursor(FALSE) returns -1.
int ShowCursor(BOOL show) {
    std::lock_guard lock(cursorMutex());
    return show ? ++cursorShown : --cursorShown;
}
