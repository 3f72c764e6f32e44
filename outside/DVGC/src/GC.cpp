/*
 * Maps a world window (left, bottom, right, top, with y growing upwards) onto a device rectangle
 * (y growing downwards) at a single scale. The scale is set by the tighter axis, and the picture
 * is centred on the other axis. Window replaces the window and lays it out again, and DCtoWC
 * undoes WCtoDC.
 */
#include "DVGC/GC.h"

#include "win/gdi.h"

#include <algorithm>
#include <cmath>

DVGC::DVGC(const RECT& device) : device_(device) {
    layout();
}

bool DVGC::Window(double left, double bottom, double right, double top) {
    // A zero, inverted or non-finite extent is refused and the previous window is kept, so scale_
    // stays positive and finite.
    if (!(right > left) || !(top > bottom) || !std::isfinite(right - left) || !std::isfinite(top - bottom))
        return false;
    left_ = left;
    bottom_ = bottom;
    right_ = right;
    top_ = top;
    layout();
    return true;
}

void DVGC::layout() {
    // A device of no pixels still converts: it counts as one pixel across.
    const double width = std::max<LONG>(1, device_.right - device_.left);
    const double height = std::max<LONG>(1, device_.bottom - device_.top);
    // Example: a 400×100 device with a 100×100 window gives min(4, 1) = 1 as the scale and
    // originX_ = (400 − 100) / 2 = 150.
    scale_ = std::min(width / (right_ - left_), height / (top_ - bottom_));
    originX_ = device_.left + (width - (right_ - left_) * scale_) / 2;
    originY_ = device_.top + (height - (top_ - bottom_) * scale_) / 2;
}

POINT DVGC::WCtoDC(double x, double y) const {
    // The clamp keeps the LONG cast in range, and floor(v + 0.5) rounds halves upwards.
    auto pixel = [](double v) { return static_cast<LONG>(std::floor(std::clamp(v, -1e9, 1e9) + 0.5)); };
    return {pixel(originX_ + (x - left_) * scale_), pixel(originY_ + (top_ - y) * scale_)};
}

void DVGC::DCtoWC(POINT device, double* x, double* y) const {
    *x = left_ + (device.x - originX_) / scale_;
    *y = top_ - (device.y - originY_) / scale_;
}

void DVScreenGC::Erase() {
    if (dc_ == nullptr)
        return;
    HBRUSH brush = ::CreateSolidBrush(GetBackground());
    const RECT& device = GetDevice();
    ::FillRect(dc_, &device, brush);
    ::DeleteObject(brush);
}
