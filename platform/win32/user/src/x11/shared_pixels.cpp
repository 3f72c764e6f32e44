#include "shared_pixels.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

namespace pal::win::x11 {
namespace {

// Below this many pixels a plain request costs less than keeping the segment in step. Above the
// second figure (a whole main window, shown once at its start) the segment's pages, each brought
// into the process by a fault the first time it is written, cost more than the connection takes
// to carry the pixels: a segment the size of a ribbon or a dialog is paid for once and reused.
constexpr long kSharedFrom = 128 * 128;
constexpr long kSharedUpTo = 512 * 1024;
// The extension's number of its attach request (the protocol's own).
constexpr int kAttachRequest = 1;

// The extension's request code and first error code on the server, for telling its errors from
// others'.
std::atomic<int> gMajor{0};
std::atomic<int> gErrorBase{0};
// How many times the server has refused to attach a segment or to read one, ever. A put to a
// window gone meanwhile is refused too, and says nothing of the segment.
std::atomic<unsigned long> gRefusals{0};

// A display named by host is reached over the network, where the server's segments are another
// machine's: only a local connection shares memory.
bool local(Display* dpy) {
    const std::string name = DisplayString(dpy);
    const auto colon = name.rfind(':');
    const std::string host = colon == std::string::npos ? name : name.substr(0, colon);
    return host.empty() || host == "unix";
}

} // namespace

SharedPixels::SharedPixels(Display* dpy, void (*wake)(void*), void* wakeContext)
    : dpy_(dpy), wake_(wake), wakeContext_(wakeContext) {
    int major = 0, event = 0, error = 0;
    if (!local(dpy_) || !XQueryExtension(dpy_, "MIT-SHM", &major, &event, &error) ||
        !XShmQueryExtension(dpy_))
        return;
    gMajor = major;
    gErrorBase = error;
    completionType_ = XShmGetEventBase(dpy_) + ShmCompletion;
    usable_ = true;
}

SharedPixels::~SharedPixels() {
    forget();
}

bool SharedPixels::worth(long pixels) const {
    return usable_ && pixels >= kSharedFrom && pixels <= kSharedUpTo;
}

void SharedPixels::noteError(const XErrorEvent& e) {
    const int major = gMajor.load();
    if (major == 0 || e.request_code != major)
        return;
    if (e.minor_code == kAttachRequest || e.error_code == BadAccess ||
        e.error_code == gErrorBase.load() + BadShmSeg)
        gRefusals.fetch_add(1);
}

bool SharedPixels::completion(const XEvent& e) {
    if (completionType_ < 0 || e.type != completionType_)
        return false;
    const unsigned long serial = e.xany.serial;
    unsigned long known = done_.load();
    while (serial > known && !done_.compare_exchange_weak(known, serial)) {
    }
    return true;
}

void SharedPixels::waitForServer() {
    if (lastPut_ == 0 || done_.load() >= lastPut_)
        return;
    // A round trip: everything sent before it, the last put included, has been carried out.
    XSync(dpy_, False);
    unsigned long known = done_.load();
    while (lastPut_ > known && !done_.compare_exchange_weak(known, lastPut_)) {
    }
    // The round trip may have read events off the connection that the reader, waiting on the
    // socket, would not see until its next look.
    if (XEventsQueued(dpy_, QueuedAlready) > 0 && wake_)
        wake_(wakeContext_);
}

void SharedPixels::detach() {
    if (!segment_.shmaddr)
        return;
    waitForServer();
    XShmDetach(dpy_, &segment_);
    shmdt(segment_.shmaddr);
    segment_ = XShmSegmentInfo{};
    size_ = 0;
}

bool SharedPixels::attach(std::size_t bytes) {
    detach();
    // Made once at the largest size used: a page is only brought in when first written.
    const std::size_t size = std::max(bytes, std::size_t{kSharedUpTo} * 4);
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0)
        return false;
    void* at = shmat(id, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    segment_.shmid = id;
    segment_.shmaddr = static_cast<char*>(at);
    segment_.readOnly = True;
    const unsigned long refusalsBefore = gRefusals.load();
    XShmAttach(dpy_, &segment_);

    // The server is asked to copy a pixel out of the segment and show it back: a server that
    // refused the segment says so, and one in another IPC namespace that attached a segment of
    // the same number there (another program's memory) shows another pixel.
    const auto pattern = static_cast<std::uint32_t>(
        (std::chrono::steady_clock::now().time_since_epoch().count() * 2654435761u) | 0x010101u);
    std::memcpy(segment_.shmaddr, &pattern, sizeof pattern);
    const int screen = DefaultScreen(dpy_);
    const Pixmap probe = XCreatePixmap(dpy_, RootWindow(dpy_, screen), 1, 1,
                                       static_cast<unsigned>(DefaultDepth(dpy_, screen)));
    const GC gc = XCreateGC(dpy_, probe, 0, nullptr);
    bool seen = false;
    if (XImage* one = XShmCreateImage(dpy_, DefaultVisual(dpy_, screen),
                                      static_cast<unsigned>(DefaultDepth(dpy_, screen)), ZPixmap,
                                      segment_.shmaddr, &segment_, 1, 1)) {
        XShmPutImage(dpy_, probe, gc, one, 0, 0, 0, 0, 1, 1, False);
        one->data = nullptr;
        XDestroyImage(one);
        if (XImage* back = XGetImage(dpy_, probe, 0, 0, 1, 1, AllPlanes, ZPixmap)) {
            seen = (XGetPixel(back, 0, 0) & 0xFFFFFFu) == (pattern & 0xFFFFFFu);
            XDestroyImage(back);
        }
    }
    XFreeGC(dpy_, gc);
    XFreePixmap(dpy_, probe);
    XSync(dpy_, False);
    if (XEventsQueued(dpy_, QueuedAlready) > 0 && wake_)
        wake_(wakeContext_);
    // Attached by the server (or refused for good): the segment goes when both let go of it.
    shmctl(id, IPC_RMID, nullptr);
    if (!seen || gRefusals.load() != refusalsBefore) {
        if (gRefusals.load() == refusalsBefore)
            XShmDetach(dpy_, &segment_);
        shmdt(segment_.shmaddr);
        segment_ = XShmSegmentInfo{};
        usable_ = false;
        return false;
    }
    size_ = size;
    refusalsAtAttach_ = refusalsBefore;
    return true;
}

bool SharedPixels::put(Drawable drawable, GC gc, Visual* visual, int depth, const unsigned char* pixels,
                       int stride, int width, int height, int x, int y) {
    std::lock_guard lock(mutex_);
    if (!usable_ || width <= 0 || height <= 0)
        return false;
    const auto row = static_cast<std::size_t>(width) * 4;
    const std::size_t bytes = row * static_cast<std::size_t>(height);
    if (bytes > size_ && !attach(bytes))
        return false;
    if (gRefusals.load() != refusalsAtAttach_) {
        // The server refused one of the segment's puts since: it is not read from again.
        usable_ = false;
        return false;
    }
    waitForServer();
    XImage* image = XShmCreateImage(dpy_, visual, static_cast<unsigned>(depth), ZPixmap, segment_.shmaddr,
                                    &segment_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!image)
        return false;
    if (image->bits_per_pixel != 32 || static_cast<std::size_t>(image->bytes_per_line) != row) {
        image->data = nullptr;
        XDestroyImage(image);
        return false;
    }
    for (int line = 0; line < height; ++line)
        std::memcpy(segment_.shmaddr + row * static_cast<std::size_t>(line),
                    pixels + static_cast<std::ptrdiff_t>(stride) * line, row);
    // The put's serial is read and the request sent with no other thread's request between.
    XLockDisplay(dpy_);
    lastPut_ = NextRequest(dpy_);
    XShmPutImage(dpy_, drawable, gc, image, 0, 0, x, y, static_cast<unsigned>(width),
                 static_cast<unsigned>(height), True);
    XUnlockDisplay(dpy_);
    image->data = nullptr;
    XDestroyImage(image);
    return true;
}

void SharedPixels::prepare() {
    std::lock_guard lock(mutex_);
    if (!usable_ || segment_.shmaddr || !attach(0))
        return;
    // Advice only: where the system cannot populate, the first put faults the pages in.
    ::madvise(segment_.shmaddr, size_, MADV_POPULATE_WRITE);
}

void SharedPixels::forget() {
    std::lock_guard lock(mutex_);
    if (segment_.shmaddr)
        shmdt(segment_.shmaddr);
    segment_ = XShmSegmentInfo{};
    size_ = 0;
    usable_ = false;
}

} // namespace pal::win::x11
