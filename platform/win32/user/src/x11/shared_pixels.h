// Large presentations through a memory segment shared with the X server (the MIT-SHM extension)
// rather than through the connection's socket: the server copies the pixels straight from the
// segment, where a plain image request of a whole ribbon (over a megabyte) is written to the
// socket, read back by the server into a buffer it grows for it, and only then copied.
//
// The segment is used only when the server is on this machine, has the extension and is seen to
// attach the segment (a server in another IPC namespace, or one that may not read this user's
// segments, refuses it): anything else keeps the plain request. One segment serves every window;
// it is written again only once the server is known to be done with the last request that read
// it (its completion event, or a round trip when that has not come yet).
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <atomic>
#include <cstddef>
#include <mutex>

namespace pal::win::x11 {

class SharedPixels {
public:
    // Looks at whether the server offers the extension; nothing is attached until the first use.
    // `wake` is called when a round trip this object made read events that the display's
    // reader is then to take.
    SharedPixels(Display* dpy, void (*wake)(void*), void* wakeContext);
    ~SharedPixels();
    SharedPixels(const SharedPixels&) = delete;
    SharedPixels& operator=(const SharedPixels&) = delete;

    // Whether an area of this many pixels goes through the segment. Small areas do not (their
    // plain request is cheap and needs no segment kept or waited for), nor very large ones.
    bool worth(long pixels) const;

    // Shows `width` x `height` pixels, 32 bits each, rows `stride` bytes apart, at (x, y) of a
    // drawable. False, with nothing sent, when the segment cannot be used: the caller sends
    // them the plain way.
    bool put(Drawable drawable, GC gc, Visual* visual, int depth, const unsigned char* pixels, int stride,
             int width, int height, int x, int y);

    // Attaches the segment at its usual size now and brings its pages in, so that a first
    // window's picture neither waits for the server to vouch for the segment nor faults the pages
    // in one by one while the window model waits. Nothing when the segment is attached already.
    void prepare();

    // The reader's side: whether an event is the server's word that a put is done (and takes it).
    bool completion(const XEvent& e);

    // Called by the process's protocol error handler: an error of this extension's requests
    // means the server will not read the segment, and the plain way is kept from then on.
    static void noteError(const XErrorEvent& e);

    // The connection is closed: the segment is only let go of here.
    void forget();

private:
    bool attach(std::size_t bytes);
    void detach();
    void waitForServer();

    Display* dpy_;
    void (*wake_)(void*);
    void* wakeContext_;
    int completionType_ = -1;
    std::atomic<bool> usable_{false};
    std::mutex mutex_;
    XShmSegmentInfo segment_{};
    std::size_t size_ = 0;
    unsigned long refusalsAtAttach_ = 0;
    // The serial of the last put and the newest one the server reported done.
    unsigned long lastPut_ = 0;
    std::atomic<unsigned long> done_{0};
};

} // namespace pal::win::x11
