// The graphics library's drawing contexts: a world window (model units, y growing upwards) laid
// over a device rectangle (pixels, y growing downwards) at one scale in both directions, the
// window centred where the two aspects differ. DVScreenGC draws on a device context; DVEmptyGC
// has no device and only converts.
#pragma once

#include "pal/visibility.h"
#include "win/types.h"

DV_EXPORTS_BEGIN

class DVGC {
public:
    explicit DVGC(const RECT& device);
    virtual ~DVGC() = default;
    DVGC(const DVGC&) = delete;
    DVGC& operator=(const DVGC&) = delete;

    // The world rectangle shown. A window of no width or height (or one turned inside out) is
    // refused and the previous one kept; false then.
    bool Window(double left, double bottom, double right, double top);
    const RECT& GetDevice() const { return device_; }
    // Pixels per world unit.
    double GetScale() const { return scale_; }

    // World to device, rounded to the nearest pixel; and device to world.
    POINT WCtoDC(double x, double y) const;
    void DCtoWC(POINT device, double* x, double* y) const;

    // Drawing modes the device honours; kept for whoever draws through the context.
    void SetThinLines(bool thin) { thinLines_ = thin; }
    bool GetThinLines() const { return thinLines_; }
    void SetWysiwyg(bool wysiwyg) { wysiwyg_ = wysiwyg; }
    bool GetWysiwyg() const { return wysiwyg_; }
    void SetColor(COLORREF color) { color_ = color; }
    COLORREF GetColor() const { return color_; }
    void SetBackground(COLORREF color) { background_ = color; }
    COLORREF GetBackground() const { return background_; }

    // The device context drawn on; null for a context without a device.
    virtual HDC GetDC() const { return nullptr; }
    // Fills the device rectangle with the background; nothing without a device.
    virtual void Erase() {}

private:
    void layout();
    RECT device_;
    double left_ = 0, bottom_ = 0, right_ = 1, top_ = 1;
    double scale_ = 1;
    double originX_ = 0, originY_ = 0; // device point of the world's (left, top)
    bool thinLines_ = false;
    bool wysiwyg_ = true;
    COLORREF color_ = 0;
    COLORREF background_ = 0x00FFFFFF;
};

// A context on a screen device context the caller owns (a paint DC, a memory DC).
class DVScreenGC : public DVGC {
public:
    DVScreenGC(HDC dc, const RECT& device) : DVGC(device), dc_(dc) {}
    HDC GetDC() const override { return dc_; }
    void Erase() override;

private:
    HDC dc_;
};

// A context that only converts between the world and a device rectangle.
class DVEmptyGC : public DVGC {
public:
    explicit DVEmptyGC(const RECT& device) : DVGC(device) {}
};

DV_EXPORTS_END
