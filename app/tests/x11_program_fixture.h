// DravikCad started on a real X11 display with a window manager, as a person starts it in the
// test's sandbox, and what the X11 program tests do to it: keys, typed text, looks at its windows
// and its log.
#pragma once

#include "DravikKernel/DocumentFile.h"
#include "pal/gdi.h"
#include "pal/path.h"
#include "pal/test/eventually.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/test/x_client.h"
#include "pal/test/x_server.h"
#include "win/system/registry.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cairo.h>
#include <cctype>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace dvapp::test::x11 {

namespace fs = std::filesystem;
using pal::test::eventually;

inline constexpr const char* kMain = "DRAVIK CAD 3D";

// The window kinds a window without minimise and maximise buttons is told to openbox by: a tool
// bar's, the one kind openbox draws without those buttons, and then a dialog's.
inline std::vector<long> dialogWithoutButtons(Display* dpy) {
    return {static_cast<long>(XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_TOOLBAR", False)),
            static_cast<long>(XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DIALOG", False))};
}

// The pixels the X server shows of a rectangle of a window, row by row; none when it cannot be
// read.
inline std::vector<unsigned long> pixelsIn(Display* dpy, Window w, const RECT& r) {
    const int width = r.right - r.left, height = r.bottom - r.top;
    std::vector<unsigned long> pixels;
    if (width <= 0 || height <= 0)
        return pixels;
    XImage* image = XGetImage(dpy, w, r.left, r.top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return pixels;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            pixels.push_back(XGetPixel(image, i, j) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

class ProgramOnX11 : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        std::string why;
        if (!server_.start(why))
            GTEST_SKIP() << "no X11 tests: " << why;
        dpy_ = pal::test::openLooker(server_);
        ASSERT_NE(dpy_, nullptr);
        if (!wm_.start(server_.name(), dpy_))
            GTEST_SKIP() << "no window manager (scripts/setup installs openbox)";
        arrange();
        start();
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (dpy_)
            XCloseDisplay(dpy_);
        server_.stop();
        SandboxTest::TearDown();
    }

    // The person's Documents folder in the sandbox, where the program starts and its file dialogs
    // begin: the program inherits the user's name from this process, whatever it is (or none).
    std::filesystem::path documents() const { return pal::folders::documents(); }

    // Starts DravikCad when it is not yet running (a test may arrange the sandbox first).
    void start() {
        if (pid_ > 0)
            return;
        pid_ = launch();
        ASSERT_GT(pid_, 0);
    }

    // Starts one more run of DravikCad on the display, as a person starting it again does (with
    // the files of `args`, as a file manager hands them); its process id.
    pid_t launch(const std::vector<std::string>& args = {}) {
        const std::string program =
            ((programFolder_.empty() ? binDir() : programFolder_) / "DravikCad").string();
        const std::string display = server_.name();
        std::filesystem::create_directories(documents());
        const std::string folder = (workingFolder_.empty() ? documents() : workingFolder_).string();
        const pid_t pid = fork();
        if (pid == 0) {
            if (chdir(folder.c_str()) != 0)
                _exit(126);
            setenv("DISPLAY", display.c_str(), 1);
            setenv("DV_PAL_DISPLAY", "x11", 1);
            unsetenv("DV_PAL_SNAPSHOTS");
            unsetenv("DV_PAL_TEST"); // as a person starts it, in the test's sandbox
            for (const auto& [name, value] : environment_)
                setenv(name.c_str(), value.c_str(), 1);
            if (!programsFirst_.empty())
                setenv("PATH", (programsFirst_ + ":" + (getenv("PATH") ? getenv("PATH") : "")).c_str(), 1);
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        return pid;
    }

    // What the sandbox holds before the program starts.
    virtual void arrange() {}
    // An add-on installed for the person under its registry name, loaded at every start.
    static void installAddOn(const std::wstring& entry, const std::wstring& name, const std::wstring& path) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER,
                                  (L"Software\\Dravik\\DRAVIK CAD 18.0\\Applications\\" + entry).c_str(), 0,
                                  nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const auto text = [&](const wchar_t* value, const std::wstring& data) {
            RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                           static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
        };
        text(L"Name", name);
        text(L"Path", path);
        const DWORD automatic = 2;
        RegSetValueExW(key, L"Flags", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&automatic),
                       sizeof automatic);
        RegCloseKey(key);
    }
    // The bundled sample add-on.
    static void installSampleAddOn() { installAddOn(L"Sample", L"Sample", L"DVSampleApplication.dll"); }
    // A text value of the current profile's settings, as a person's earlier sessions left it.
    static void setSetting(const wchar_t* name, const std::wstring& value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER,
                                  L"Software\\Dravik\\DRAVIK CAD 18.0\\Profiles\\Current\\Settings", 0,
                                  nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }

    // The library configurations open when the person's last session ended, the first active.
    static void openAtLastExit(const std::vector<fs::path>& configurations) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Dravik\\DRAVIK CAD 18.0\\OpenConfigurations",
                                  0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const DWORD count = static_cast<DWORD>(configurations.size()), active = 0;
        RegSetValueExW(key, L"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof(count));
        RegSetValueExW(key, L"Active", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&active), sizeof(active));
        for (std::size_t i = 0; i < configurations.size(); ++i) {
            const std::wstring name = L"Configuration" + std::to_wstring(i);
            const std::wstring path = pal::path::fromNative(configurations[i]);
            RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                           static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
        }
        RegCloseKey(key);
    }

    // The folder the program is started from when not the build's: a test that puts files beside
    // the program makes its own (programFolderInSandbox).
    fs::path programFolder_;
    // A program folder in the sandbox that holds what the build's does, the program itself a
    // file of its own there (the program finds its folder through its own path).
    void programFolderInSandbox() {
        programFolder_ = root() / "Program";
        fs::create_directories(programFolder_);
        for (const auto& entry : fs::directory_iterator(binDir()))
            if (entry.path().filename() != "DravikCad")
                fs::create_symlink(entry.path(), programFolder_ / entry.path().filename());
        std::error_code ec;
        fs::create_hard_link(binDir() / "DravikCad", programFolder_ / "DravikCad", ec);
        if (ec)
            fs::copy_file(binDir() / "DravikCad", programFolder_ / "DravikCad");
    }

    // The folder the program is started in when not the person's Documents (a desktop's
    // launcher starts it in a host folder of its own).
    fs::path workingFolder_;

    // Variables the program is started with besides the display's, as a test arranges them.
    std::vector<std::pair<std::string, std::string>> environment_;

    // A folder searched for desktop programs before the person's own, so that a test stands in
    // for one (the mail composer) instead of reaching the real desktop.
    std::string programsFirst_;

    // Calls `visit` on each window of the three levels below the root (the window manager's frames
    // and the clients in them), a level at a time; a window `visit` answers true for is not looked
    // into.
    void walkWindows(const std::function<bool(Window)>& visit) {
        std::vector<Window> level{DefaultRootWindow(dpy_)};
        for (int depth = 0; depth < 3; ++depth) {
            std::vector<Window> next;
            for (Window w : level) {
                Window root = 0, parent = 0, *children = nullptr;
                unsigned count = 0;
                if (!XQueryTree(dpy_, w, &root, &parent, &children, &count))
                    continue;
                for (unsigned i = 0; i < count; ++i)
                    if (!visit(children[i]))
                        next.push_back(children[i]);
                if (children)
                    XFree(children);
            }
            level = std::move(next);
        }
    }

    // The viewable client window whose title starts with `prefix`, below the window manager's
    // frames; 0 when there is none.
    Window titled(const std::string& prefix) {
        Window found = 0;
        walkWindows([&](Window w) {
            if (found != 0)
                return true;
            char* name = nullptr;
            XWindowAttributes a{};
            const bool match = XFetchName(dpy_, w, &name) && name &&
                               std::string(name).rfind(prefix, 0) == 0 && XGetWindowAttributes(dpy_, w, &a) &&
                               a.map_state == IsViewable;
            if (name)
                XFree(name);
            if (match)
                found = w;
            return match;
        });
        return found;
    }

    // The client windows of every main window, below the window manager's frames.
    std::vector<Window> mainWindows() {
        std::vector<Window> found;
        Window root = 0, parent = 0, *frames = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &frames, &count))
            return found;
        for (unsigned i = 0; i < count; ++i) {
            std::vector<Window> candidates{frames[i]};
            Window* inner = nullptr;
            unsigned innerCount = 0;
            if (XQueryTree(dpy_, frames[i], &root, &parent, &inner, &innerCount)) {
                candidates.insert(candidates.end(), inner, inner + innerCount);
                if (inner)
                    XFree(inner);
            }
            for (const Window w : candidates) {
                XWindowAttributes a{};
                if (titleOf(w).rfind(kMain, 0) == 0 && XGetWindowAttributes(dpy_, w, &a) &&
                    a.map_state == IsViewable)
                    found.push_back(w);
            }
        }
        if (frames)
            XFree(frames);
        return found;
    }

    Window focused() {
        Window w = 0;
        int revert = 0;
        XGetInputFocus(dpy_, &w, &revert);
        return w;
    }

    // Presses and releases each key in turn.
    void keys(std::initializer_list<KeySym> syms) {
        for (KeySym s : syms)
            pal::test::tapKey(dpy_, XKeysymToKeycode(dpy_, s));
        XSync(dpy_, False);
    }

    // The main window, once it shows, has the keyboard and has painted its panes, which two
    // looks in a row see alike: a part of an X window not painted yet shows black, which the
    // panes have nowhere. Keys pressed before that are the start-up's, not a person's.
    Window started(std::vector<unsigned long>* settled = nullptr) {
        Window main = 0;
        std::vector<unsigned long> look;
        const bool up = eventually([&] {
            if ((main = titled(kMain)) == 0 || focused() != main)
                return false;
            const auto first = panes(main);
            look = panes(main);
            return !look.empty() && first == look &&
                   std::none_of(look.begin(), look.end(), [](unsigned long p) { return p == 0; });
        });
        if (settled)
            *settled = std::move(look);
        return up ? main : 0;
    }

    // Settings from the Tools menu of the classic layout, the sheet then waiting for the keyboard;
    // 0 when a step fails.
    Window openSettings() {
        const std::vector<Window> shown = topLevel();
        keys({XK_Alt_L, XK_t});
        if (!eventually([&] { return newPopup(shown) != 0; }))
            return 0;
        keys({XK_Return});
        Window sheet = 0;
        return eventually([&] { return (sheet = titled("Customize")) != 0 && focused() == sheet; }) ? sheet
                                                                                                    : 0;
    }

    // The customise sheet on its ribbon page, from the Home tab's menu in the ribbon layout as a
    // person opens it; 0 when a step fails.
    Window openCustomiseFromHomeTab(Window main) {
        const RECT at = onScreen(main);
        const std::vector<Window> shown = topLevel();
        pal::test::clickAt(dpy_, at.left + 120, at.top + 40, 3);
        Window menu = 0;
        if (!eventually([&] { return (menu = newPopup(shown)) != 0; }))
            return 0;
        const RECT menuAt = onScreen(menu);
        pal::test::clickAt(dpy_, menuAt.left + 60, menuAt.top + 37);
        Window sheet = 0;
        return eventually([&] { return (sheet = titled("Customize")) != 0 && focused() == sheet; }) ? sheet
                                                                                                    : 0;
    }

    // The main window once a copy of the sample drawing, "plan.grb" in the person's Documents,
    // is opened by keys and the window has the keyboard again; 0 when any step fails.
    Window startedWithPlan() {
        fs::copy_file(binDir() / "Samples" / "sample-a3.grb", documents() / "plan.grb");
        const Window main = started();
        if (main == 0)
            return 0;
        chord({XK_Control_L}, XK_o);
        if (!eventually([&] { return titled("Open") != 0 && focused() != main; }))
            return 0;
        type("plan.grb");
        keys({XK_Return});
        const bool opened = eventually([&] { return titleOf(main).find("plan") != std::string::npos; }) &&
                            eventually([&] { return focused() == main; });
        return opened ? main : 0;
    }

    // Pressed at one point of the screen, carried in steps to another and released there, as a
    // hand drags.
    void drag(POINT from, POINT to) {
        XTestFakeMotionEvent(dpy_, 0, from.x, from.y, CurrentTime);
        XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
        XSync(dpy_, False);
        for (int step = 1; step <= 10; ++step) {
            XTestFakeMotionEvent(dpy_, 0, from.x + (to.x - from.x) * step / 10,
                                 from.y + (to.y - from.y) * step / 10, CurrentTime);
            XSync(dpy_, False);
        }
        XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
        XSync(dpy_, False);
    }

    // A key pressed while the modifiers are held.
    void chord(std::initializer_list<KeySym> modifiers, KeySym key) {
        for (KeySym m : modifiers)
            XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, m), True, CurrentTime);
        pal::test::tapKey(dpy_, XKeysymToKeycode(dpy_, key));
        for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m)
            XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, *m), False, CurrentTime);
        XSync(dpy_, False);
    }

    // Types plain text, holding Shift for the characters that need it.
    void type(const std::string& text) {
        for (const char c : text) {
            const KeySym sym = c == '.' ? XK_period : c == '-' ? XK_minus : static_cast<KeySym>(c);
            const KeyCode code = XKeysymToKeycode(dpy_, sym);
            pal::test::tapKey(dpy_, code, XkbKeycodeToKeysym(dpy_, code, 0, 0) != sym);
        }
        XSync(dpy_, False);
    }

    std::string titleOf(Window w) {
        char* name = nullptr;
        std::string title;
        if (XFetchName(dpy_, w, &name) && name)
            title = name;
        if (name)
            XFree(name);
        return title;
    }

    // How many pixels of a rectangle of the window (0xRRGGBB) a test takes; -1 when the window
    // cannot be read.
    int countPixels(Window w, const RECT& r, const std::function<bool(std::uint32_t)>& counted) {
        const pal::gdi::Surface shown = pictureOf(w);
        if (!shown)
            return -1;
        cairo_surface_flush(shown.get());
        const unsigned char* data = cairo_image_surface_get_data(shown.get());
        const int stride = cairo_image_surface_get_stride(shown.get());
        int count = 0;
        for (int y = std::max(0, int(r.top)); y < std::min(shown.height(), int(r.bottom)); ++y)
            for (int x = std::max(0, int(r.left)); x < std::min(shown.width(), int(r.right)); ++x)
                count +=
                    counted(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF) ? 1 : 0;
        return count;
    }
    // How many pixels of a rectangle of the window are dark, as text is.
    int darkPixels(Window w, const RECT& r) {
        return countPixels(w, r, [](std::uint32_t p) {
            return ((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
        });
    }
    // What the X server shows of a window, kept as a picture for a person to look at once two
    // looks in a row agree.
    bool keepPicture(Window w, const std::string& name) {
        pal::gdi::Surface picture;
        const bool settled = eventually([&] {
            const pal::gdi::Surface first = pictureOf(w);
            picture = pictureOf(w);
            return picture && pal::test::differingPixels(first, picture) == 0;
        });
        return settled && pal::test::keepSnapshot(picture, name);
    }

    pal::gdi::Surface pictureOf(Window w) { return pal::test::pictureOfWindow(dpy_, w); }

    // How many pixels of a window the X server shows in a colour (0xRRGGBB); -1 when the window
    // cannot be read.
    int pixelsOf(Window w, std::uint32_t colour) {
        return countPixels(w, RECT{0, 0, INT_MAX, INT_MAX}, [&](std::uint32_t p) { return p == colour; });
    }

    // A file as a file manager names it in a drag: a URI with every other byte escaped.
    static std::string fileUri(const std::filesystem::path& file) {
        std::string uri = "file://";
        for (const unsigned char c : file.string()) {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += std::isalnum(c) || std::strchr("/-_.", c) ? std::string(1, static_cast<char>(c)) : escaped;
        }
        return uri;
    }

    // The designer the drawing's file names; empty while it does not read.
    static std::wstring designerIn(const std::filesystem::path& file) {
        std::wstring error;
        auto document = Dravik::grb::LoadFile(pal::path::fromNative(file), &error);
        return document ? document->Cont2D()->GetTextValue(L"$razrab") : std::wstring();
    }

    // The About command of the ribbon's Help group, reached through the key tips: Alt, the Home
    // tab's "H", then "A2", as "Applications" of the Settings group takes the letter first.
    void openAbout() { keys({XK_Alt_L, XK_h, XK_a, XK_2}); }

    // The pixels the X server shows of the lower left of the window, where the docking panes
    // are.
    std::vector<unsigned long> panes(Window w) {
        XWindowAttributes a{};
        XGetWindowAttributes(dpy_, w, &a);
        return pixelsIn(dpy_, w, RECT{0, a.height / 4, a.width / 4, a.height / 4 + a.height / 2});
    }

    // The viewable windows straight under the root (popups are among them).
    std::vector<Window> topLevel() {
        std::vector<Window> out;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &count))
            return out;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(dpy_, children[i], &a) && a.map_state == IsViewable &&
                a.override_redirect)
                out.push_back(children[i]);
        }
        if (children)
            XFree(children);
        return out;
    }
    // A popup shown since `before`; 0 when none is.
    Window newPopup(const std::vector<Window>& before) {
        for (Window w : topLevel())
            if (std::find(before.begin(), before.end(), w) == before.end())
                return w;
        return 0;
    }
    // Opens the PDM popup, which stands in the caption left of the frame's three caption
    // buttons of the ribbon layout, and clicks the first entry it shows (connect, while disconnected). False
    // when the popup does not open or does not close.
    bool firstPdmEntry(Window main) {
        const RECT frame = onScreen(main);
        const std::vector<Window> before = topLevel();
        pal::test::clickAt(dpy_, frame.right - 225, frame.top + 24);
        Window popup = 0;
        const bool opened = eventually([&] {
            for (Window w : topLevel())
                if (std::find(before.begin(), before.end(), w) == before.end())
                    popup = w;
            return popup != 0;
        });
        if (!opened)
            return false;
        const RECT items = onScreen(popup);
        pal::test::clickAt(dpy_, items.left + 40, items.top + 14);
        // Only once the popup has gone has the program taken the click: a click sent before would
        // land on the popup's way out rather than where it is aimed.
        return eventually([&] {
            const std::vector<Window> now = topLevel();
            return std::find(now.begin(), now.end(), popup) == now.end();
        });
    }
    RECT onScreen(Window w) {
        XWindowAttributes a{};
        XGetWindowAttributes(dpy_, w, &a);
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
        return RECT{x, y, x + a.width, y + a.height};
    }

    // The square pictures of the title bar the window manager draws over a client window, left to
    // right, in screen coordinates: the window's icon, then its buttons. openbox draws each as a
    // window of its own in the frame; only the viewable ones are shown.
    std::vector<RECT> captionPictures(Window client) {
        Window frame = client, root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        while (XQueryTree(dpy_, frame, &root, &parent, &children, &count) && parent != root && parent != 0) {
            if (children)
                XFree(children);
            children = nullptr;
            frame = parent;
        }
        if (children)
            XFree(children);
        const RECT inside = onScreen(client), outside = onScreen(frame);
        std::vector<RECT> found;
        std::vector<Window> level{frame};
        for (int depth = 0; depth < 2; ++depth) {
            std::vector<Window> next;
            for (Window w : level) {
                Window* kids = nullptr;
                if (!XQueryTree(dpy_, w, &root, &parent, &kids, &count))
                    continue;
                next.insert(next.end(), kids, kids + count);
                if (kids)
                    XFree(kids);
            }
            for (Window w : next) {
                XWindowAttributes a{};
                if (!XGetWindowAttributes(dpy_, w, &a) || a.map_state != IsViewable || a.width != a.height ||
                    a.width < 8)
                    continue;
                const RECT r = onScreen(w);
                if (r.top >= outside.top && r.bottom <= inside.top)
                    found.push_back(r);
            }
            level = std::move(next);
        }
        std::sort(found.begin(), found.end(), [](const RECT& a, const RECT& b) { return a.left < b.left; });
        return found;
    }

    // openbox draws a caption of the window's icon and a close button only, with nothing between
    // the title and the close button: no minimise or maximise button.
    void expectIconAndCloseOnly(Window client) {
        std::vector<RECT> pictures;
        EXPECT_TRUE(eventually([&] { return (pictures = captionPictures(client)).size() == 2; }))
            << pictures.size() << " pictures in the caption";
        if (pictures.size() != 2)
            return;
        const RECT frame = onScreen(client);
        EXPECT_LT(pictures[0].left, (frame.left + frame.right) / 2) << "the icon at the left";
        EXPECT_GT(pictures[1].right, frame.right - 24) << "the close button at the right end";
    }

    std::vector<long> property(Window w, const char* name, Atom type, long length = 4) {
        return pal::test::property32(dpy_, w, XInternAtom(dpy_, name, False), type, length);
    }

    pal::test::Xvfb server_;
    pal::test::WindowManager wm_;
    Display* dpy_ = nullptr;
    pid_t pid_ = 0;
};

// DravikCad in its classic layout (the person switched the ribbon off last time).
// The person's settings of the program to start say the classic layout.
inline void settleOnTheClassicLayout() {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Dravik\\DRAVIK CAD 18.0\\Settings", 0, nullptr,
                              0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD classic = 0;
    RegSetValueExW(key, L"RibbonMode", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&classic), sizeof classic);
    RegCloseKey(key);
}

// How many pixels of two pictures of one size differ within the rectangle; -1 when they cannot be
// compared.
inline long differingPixelsIn(const pal::gdi::Surface& a, const pal::gdi::Surface& b, const RECT& r) {
    if (!a || !b || a.width() != b.width() || a.height() != b.height())
        return -1;
    long differing = 0;
    for (long y = std::max<long>(0, r.top); y < r.bottom && y < a.height(); ++y)
        for (long x = std::max<long>(0, r.left); x < r.right && x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

class ClassicProgramOnX11 : public ProgramOnX11 {
protected:
    void arrange() override { settleOnTheClassicLayout(); }
    using ProgramOnX11::onScreen;
    // Where a point of a window lies on the screen.
    std::pair<int, int> onScreen(Window w, int x, int y) {
        int sx = 0, sy = 0;
        Window child = 0;
        XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), x, y, &sx, &sy, &child);
        return {sx, sy};
    }
};

// In the classic layout, from the main window's top-left corner: the Edit tab of the tabbed bar,
// its Move button, the system panel's row under the bars, and where the filter buttons begin on
// it (right of the drawing controls the panel keeps).
inline constexpr POINT kClassicEditTab{478, 40};
// The expand button at the end of the tabbed bar's row of buttons, cut by the screen's width: its
// middle from the main window's right edge, and its height.
inline constexpr POINT kClassicExpandButtonFromRight{11, 65};
inline constexpr POINT kClassicMoveButton{383, 66};
inline constexpr RECT kPanelRow{0, 86, 1200, 102};
inline constexpr int kFiltersStart = 650;

// The lines the program logged so far, of every log file in the sandbox.
inline std::vector<std::string> loggedLines() {
    std::vector<std::string> lines;
    std::error_code ec;
    const fs::path folder = pal::folders::localAppData() / "Dravik" / "Logs";
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".log")
            continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
    }
    return lines;
}

inline bool logged(const std::string& text) {
    const auto lines = loggedLines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

} // namespace dvapp::test::x11
