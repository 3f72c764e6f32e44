// What a window shows on a real X11 display is its surface, whichever way its pixels travel to
// the server: through memory shared with a server on this machine, or through the connection
// when the server has no such extension or cannot see this process's memory.
#include "pal/first_window.h"
#include "pal/test/user_test.h"

// Xlib's names come after the window layer's: its macros would otherwise rename them.
#include "pal/test/x_client.h"
#include "pal/test/x_server.h"

#include <gtest/gtest.h>

#include <X11/Xutil.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using pal::test::eventually;
using pal::test::Xvfb;

// Every column and every seventh row a colour of its own, changing with the phase: a row or
// column out of place, or an area shown from the wrong part of the surface, shows.
struct Pattern {
    static inline int phase = 0;
    static LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_PAINT)
            return DefWindowProcW(hwnd, message, wParam, lParam);
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client{};
        GetClientRect(hwnd, &client);
        auto fill = [&](RECT r, COLORREF color) {
            HBRUSH brush = CreateSolidBrush(color);
            FillRect(dc, &r, brush);
            DeleteObject(brush);
        };
        for (int x = 0; x < client.right; ++x)
            fill(RECT{x, 0, x + 1, client.bottom}, RGB(x & 0xFF, (x >> 8) * 64 + phase * 40, 90));
        for (int y = 0; y < client.bottom; y += 7)
            fill(RECT{0, y, client.right, y + 1}, RGB(250 - phase * 30, y & 0xFF, 200));
        EndPaint(hwnd, &ps);
        return 0;
    }
};

// Whether this process has a System V memory segment mapped.
bool mapsSharedMemory() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("/SYSV") != std::string::npos)
            return true;
    }
    return false;
}

// Whether every pixel of the X11 window is the window's surface's.
bool screenIsSurface(Display* observer, Window xid, HWND h, std::string& diff) {
    const size_t differing =
        pal::test::differingPixels(pal::test::pictureOfWindow(observer, xid), pal::test::snapshot(h, true));
    diff = std::to_string(differing) + " pixels differ";
    return differing == 0;
}

struct ServerCase {
    const char* what;
    std::vector<std::string> extra, launcher;
    bool sharesMemory;
    bool prepared = false; // the display made ready for a first window, as a program's start does
};

class X11PresentTest : public pal::test::UserTest {};

TEST_F(X11PresentTest, TheScreenShowsTheSurfaceWhetherItsPixelsTravelThroughSharedMemoryOrTheConnection) {
    const ServerCase cases[] = {
        {"a server on this machine", {}, {}, true},
        // The segment is attached and its pages brought in on a thread of its own, meanwhile.
        {"a server on this machine, made ready for a first window", {}, {}, true, true},
        {"a server without the shared-memory extension", {"-extension", "MIT-SHM"}, {}, false},
        // Its segments are another set than this process's: one of the same number there is not ours.
        {"a server in an IPC namespace of its own", {}, {"unshare", "--ipc"}, false},
    };
    WNDCLASSW wc{};
    wc.lpfnWndProc = Pattern::proc;
    wc.lpszClassName = L"PatternView";
    RegisterClassW(&wc);
    int served = 0;
    for (const ServerCase& c : cases) {
        SCOPED_TRACE(c.what);
        Xvfb server;
        std::string why;
        if (!server.start(why, c.extra, c.launcher)) {
            std::printf("not run here for %s: %s\n", c.what, why.c_str());
            continue;
        }
        ++served;
        Display* observer = pal::test::showOn(server);
        ASSERT_NE(observer, nullptr);
        if (c.prepared)
            pal::win::prepareFirstWindow();
        // A window of the screen's own depth, and one with an alpha channel (a visual of 32 bits).
        for (const DWORD exStyle : {DWORD{0}, DWORD{WS_EX_LAYERED}}) {
            SCOPED_TRACE(exStyle ? "a layered window" : "a plain window");
            Pattern::phase = 0;
            HWND h = CreateWindowExW(exStyle, L"PatternView", L"Pattern", WS_POPUP, 30, 30, 320, 240, nullptr,
                                     nullptr, nullptr, nullptr);
            ShowWindow(h, SW_SHOWNORMAL);
            Window xid = 0;
            ASSERT_TRUE(eventually([&] {
                pal::test::pump();
                xid = pal::test::findViewable(observer, DefaultRootWindow(observer), "Pattern", 4);
                return xid != 0;
            }));
            XWindowAttributes attributes{};
            XGetWindowAttributes(observer, xid, &attributes);
            EXPECT_EQ(attributes.depth, exStyle ? 32 : 24);
            std::string diff;
            auto shows = [&] {
                return eventually([&] {
                    pal::test::pump();
                    return screenIsSurface(observer, xid, h, diff);
                });
            };
            EXPECT_TRUE(shows()) << "the whole window: " << diff;
            // A large area and a small one repainted in new colours, away from the window's corner.
            for (const RECT& area : {RECT{37, 21, 297, 131}, RECT{5, 200, 25, 215}}) {
                ++Pattern::phase;
                InvalidateRect(h, &area, FALSE);
                UpdateWindow(h);
                EXPECT_TRUE(shows()) << "the area from " << area.left << "," << area.top << ": " << diff;
            }
            DestroyWindow(h);
            pal::test::pump();
        }
        EXPECT_EQ(mapsSharedMemory(), c.sharesMemory);
        pal::test::closeOwnDisplay(server, observer);
        EXPECT_FALSE(mapsSharedMemory()) << "the segment is let go of with the display";
    }
    if (served == 0)
        GTEST_SKIP() << "no X server could be started";
}

} // namespace
