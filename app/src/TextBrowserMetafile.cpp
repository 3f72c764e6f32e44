// The picture a text edited for a plug-in becomes: an enhanced metafile framed by the text's
// extent and scaled so that no coordinate passes what the metafile's 16-bit consumers read.
#include "app/TextBrowsers.h"

#include "DVDiagnostics/NotBuiltYet.h"

#include <algorithm>
#include <cmath>

namespace dvapp::textbrowser {

namespace {

constexpr double kTinyExtent = 1e-10;
constexpr double kLargestCoordinate = 32000.0;

long rounded(double value) {
    return static_cast<long>(std::llround(value));
}

} // namespace

MetafileFrame MetafileFrameOf(double width, double height, double pixelsPerMm) {
    // A text without extent (empty, or a single point) still gets a small picture.
    if (width < kTinyExtent || height < kTinyExtent)
        width = height = 2.0;
    MetafileFrame frame{};
    frame.widthMm = width;
    frame.heightMm = height;
    frame.frameWidth = rounded(width * 100.0);
    frame.frameHeight = rounded(height * 100.0);
    frame.viewportWidth = rounded(width * pixelsPerMm);
    frame.viewportHeight = rounded(height * pixelsPerMm);
    // A text that rounds to no pixel at all would give a divisor of 0: it is never below 1.
    const double largest = static_cast<double>(std::max(frame.viewportWidth, frame.viewportHeight));
    frame.divisor = std::max(1L, static_cast<long>(std::ceil(largest / kLargestCoordinate)));
    frame.windowWidth = rounded(static_cast<double>(frame.viewportWidth) / frame.divisor);
    frame.windowHeight = rounded(static_cast<double>(frame.viewportHeight) / frame.divisor);
    return frame;
}

HENHMETAFILE CreateEnhMetafileFromRichText(BYTE** buffer, DWORD* size, CString* text) {
    if (buffer == nullptr && size == nullptr)
        return nullptr;
    (void)text;
    DV_NOT_BUILT_YET("the text browsers' metafile: the kernel's rich-text editor");
    return nullptr;
}

} // namespace dvapp::textbrowser
