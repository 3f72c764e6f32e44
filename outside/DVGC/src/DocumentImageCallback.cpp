/*
 * Turns a document's picture into square icons and keeps a list of the callbacks to tell when the
 * image changes. LoadIcon fits the whole picture into one icon for each side in kIconSides and
 * replaces any icons held before. A callback registers itself when it is built with a manager and
 * unregisters when it is destroyed. When the manager dies first, it clears each callback's
 * manager_, so that callback's destructor skips Unregister.
 */
#include "DVGC/DocumentImageCallback.h"

#include "pal/gdi.h"

#include <algorithm>

CDVDocumentImageManager::~CDVDocumentImageManager() {
    for (CDVDocumentImageCallback* callback : callbacks_)
        callback->manager_ = nullptr;
    DestroyIcons();
}

void CDVDocumentImageManager::DestroyIcons() {
    for (HICON icon : icons_)
        DestroyIcon(icon);
    icons_.clear();
}

// On success icons_ holds one icon per entry of kIconSides, in that order. On any failure,
// including a null or empty picture, it holds none, because DestroyIcons runs before every false
// return.
bool CDVDocumentImageManager::LoadIcon(HBITMAP picture) {
    DestroyIcons();
    const pal::gdi::Surface source = picture != nullptr ? pal::gdi::surfaceOf(picture) : pal::gdi::Surface();
    if (!source || source.width() < 1 || source.height() < 1)
        return false;
    for (const int side : kIconSides) {
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP color = CreateCompatibleBitmap(dc, side, side);
        DeleteDC(dc);
        if (color == nullptr) {
            DestroyIcons();
            return false;
        }
        const pal::gdi::Surface target = pal::gdi::surfaceOf(color);
        cairo_t* cr = cairo_create(target.get());
        // The longer side sets the scale and the shorter side is centred. Example: a 64×32 picture
        // at side 16 gives a scale of 0.25, so the picture is drawn 16×8 and shifted down by (16 −
        // 8) / 2 = 4, leaving 4 clear rows above and below.
        const double scale = static_cast<double>(side) / std::max(source.width(), source.height());
        // Clearing the whole icon first keeps the bands outside the fitted picture transparent.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_translate(cr, (side - source.width() * scale) / 2.0, (side - source.height() * scale) / 2.0);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, source.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_mark_dirty(target.get());
        ICONINFO info{};
        info.fIcon = TRUE;
        info.hbmColor = color;
        HICON icon = CreateIconIndirect(&info);
        // The colour bitmap is deleted whether or not the icon was made; only the icon is kept.
        DeleteObject(color);
        if (icon == nullptr) {
            DestroyIcons();
            return false;
        }
        icons_.push_back(icon);
    }
    return true;
}

void CDVDocumentImageManager::Register(CDVDocumentImageCallback* callback) {
    callbacks_.push_back(callback);
}

void CDVDocumentImageManager::Unregister(CDVDocumentImageCallback* callback) {
    // Register does not check for duplicates; this removes every entry for the callback.
    std::erase(callbacks_, callback);
}

void CDVDocumentImageManager::ImageChanged() {
    // The loop walks a copy, so a callback may unregister itself or destroy others while being
    // told. The find skips any callback removed since the copy was taken, such as one deleted by
    // an earlier callback.
    const std::vector<CDVDocumentImageCallback*> told = callbacks_;
    for (CDVDocumentImageCallback* callback : told)
        if (std::find(callbacks_.begin(), callbacks_.end(), callback) != callbacks_.end())
            callback->OnImageChanged();
}

CDVDocumentImageCallback::CDVDocumentImageCallback(CDVDocumentImageManager* manager) : manager_(manager) {
    if (manager_ != nullptr)
        manager_->Register(this);
}

CDVDocumentImageCallback::~CDVDocumentImageCallback() {
    if (manager_ != nullptr)
        manager_->Unregister(this);
}
