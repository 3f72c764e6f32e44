// A ribbon tab clicked in DravikCad, started with the sample drawing and its main window shown,
// against the start-up bench's small X11/Cairo program repainting its own tab strip and band on
// a click. Each runs on an Xvfb of its own with a window manager; clicks alternate between the
// two programs and, within each, between two tabs, so every click changes what shows. A click
// is timed from the moment it is sent to the last screen look that differs from the one before,
// the screen looked at continuously (shared memory) until it has been still for a while; the
// first changed look is reported beside it. The pointer rests on the tab before the click, so
// that hovering is not timed. Given a folder, the bench writes DravikCad's screen before and
// after its first timed click there as PNG pictures (to see that the clicks land on the tabs).
// Target: the median click at most 2 times the reference's.
#include "pal/test/x_server.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <cairo.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kRuns = 9;
constexpr int kWarmUps = 2;
// A screen unchanged this long after its last change has settled.
constexpr auto kQuiet = std::chrono::milliseconds(300);
constexpr auto kStartQuiet = std::chrono::seconds(2);
constexpr auto kClickBound = std::chrono::seconds(10);

// The tabs clicked, from the top-left corner of each program's window: DravikCad's Home and
// 2D tabs, and the reference's first two tabs (its strip's tabs are 80 pixels wide).
constexpr POINT kProgramTabs[2] = {{92, 44}, {148, 44}};
constexpr POINT kReferenceTabs[2] = {{40, 12}, {120, 12}};

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The whole screen of one server, looked at through shared memory.
class Looks {
public:
    explicit Looks(Display* dpy) : dpy_(dpy) {
        const int screen = DefaultScreen(dpy_);
        image_ = XShmCreateImage(dpy_, DefaultVisual(dpy_, screen), DefaultDepth(dpy_, screen), ZPixmap,
                                 nullptr, &shm_, DisplayWidth(dpy_, screen), DisplayHeight(dpy_, screen));
        if (!image_)
            return;
        shm_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * image_->height,
                            IPC_CREAT | 0600);
        shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shm_.readOnly = False;
        attached_ = XShmAttach(dpy_, &shm_);
        XSync(dpy_, False);
        shmctl(shm_.shmid, IPC_RMID, nullptr);
    }
    ~Looks() {
        if (attached_)
            XShmDetach(dpy_, &shm_);
        if (image_) {
            shmdt(shm_.shmaddr);
            image_->data = nullptr;
            XDestroyImage(image_);
        }
    }
    Looks(const Looks&) = delete;
    Looks& operator=(const Looks&) = delete;

    bool usable() const { return attached_; }

    // Looks once more; whether the screen differs from the last look.
    bool changed() {
        XShmGetImage(dpy_, DefaultRootWindow(dpy_), image_, 0, 0, AllPlanes);
        const size_t size = static_cast<size_t>(image_->bytes_per_line) * image_->height;
        const bool differs = last_.size() != size || std::memcmp(last_.data(), image_->data, size) != 0;
        if (differs)
            last_.assign(image_->data, image_->data + size);
        return differs;
    }

    // Looks until the screen has been still for `quiet`; false when it never settles.
    bool settle(Clock::duration quiet = kQuiet) {
        const auto start = Clock::now();
        auto lastChange = start;
        for (;;) {
            const auto now = Clock::now();
            if (changed())
                lastChange = now;
            else if (now - lastChange >= quiet)
                return true;
            if (now - start > std::chrono::seconds(60))
                return false;
        }
    }

    // The last look as a PNG picture.
    void write(const fs::path& file) const {
        cairo_surface_t* s = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(const_cast<char*>(last_.data())), CAIRO_FORMAT_RGB24,
            image_->width, image_->height, image_->bytes_per_line);
        cairo_surface_write_to_png(s, file.c_str());
        cairo_surface_destroy(s);
    }

private:
    Display* dpy_;
    XShmSegmentInfo shm_{};
    XImage* image_ = nullptr;
    bool attached_ = false;
    std::vector<char> last_;
};

struct Timing {
    double first = 0, last = 0;
};

// A program on a server of its own, the window it shows, and the tabs to click in it.
class Target {
public:
    bool start(const std::string& title, const std::vector<std::string>& args, const POINT (&tabs)[2],
               std::string& why) {
        if (!server_.start(why))
            return false;
        dpy_ = pal::test::openLooker(server_);
        if (!dpy_ || !wm_.start(server_.name(), dpy_)) {
            why = "no window manager (scripts/setup installs openbox)";
            return false;
        }
        setenv("DISPLAY", server_.name().c_str(), 1);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            pid_ = 0;
            why = "cannot start " + args[0];
            return false;
        }
        Window window = 0;
        // Shown once the window manager has framed it, and started once the screen has then been
        // still for a good while (on a loaded machine a start pauses longer than a click's).
        if (!pal::test::eventually([&] { return (window = titled(title)) != 0 && framed(window); })) {
            why = title + " never showed";
            return false;
        }
        looks_.emplace(dpy_);
        if (!looks_->usable()) {
            why = "no shared-memory looks at the screen";
            return false;
        }
        if (!looks_->settle(kStartQuiet)) {
            why = title + " never stopped changing its window";
            return false;
        }
        // Where the window came to rest, placed by the window manager.
        Window child = 0;
        int x = 0, y = 0;
        XTranslateCoordinates(dpy_, window, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
        for (int i = 0; i < 2; ++i)
            tabs_[i] = POINT{x + tabs[i].x, y + tabs[i].y};
        return true;
    }

    ~Target() {
        looks_.reset();
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (dpy_)
            XCloseDisplay(dpy_);
    }

    // Clicks tab `tab` with the pointer already resting on it and the screen settled; the time
    // to the first and to the last change it made, nothing when it changed nothing.
    std::optional<Timing> click(int tab, const fs::path& pictures = {}) {
        XTestFakeMotionEvent(dpy_, 0, tabs_[tab].x, tabs_[tab].y, CurrentTime);
        XSync(dpy_, False);
        if (!looks_->settle())
            return std::nullopt;
        if (!pictures.empty())
            looks_->write(pictures / "before.png");
        const auto sent = Clock::now();
        XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
        XFlush(dpy_);
        std::optional<Clock::time_point> first;
        auto last = sent;
        for (;;) {
            const auto now = Clock::now();
            if (looks_->changed()) {
                last = now;
                if (!first)
                    first = now;
            } else if (first && now - last >= kQuiet) {
                break;
            }
            if (now - sent > kClickBound)
                break;
        }
        if (!first)
            return std::nullopt;
        if (!pictures.empty())
            looks_->write(pictures / "after.png");
        return Timing{ms(*first - sent), ms(last - sent)};
    }

private:
    bool framed(Window window) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy_, window, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        return parent != root;
    }

    // The viewable window whose title starts with `prefix`, under the window manager's frames.
    Window titled(const std::string& prefix) {
        std::vector<Window> level{DefaultRootWindow(dpy_)};
        for (int depth = 0; depth < 3; ++depth) {
            std::vector<Window> next;
            for (Window w : level) {
                Window root = 0, parent = 0, *children = nullptr;
                unsigned count = 0;
                if (!XQueryTree(dpy_, w, &root, &parent, &children, &count))
                    continue;
                for (unsigned i = 0; i < count; ++i) {
                    char* name = nullptr;
                    XWindowAttributes a{};
                    const bool match = XFetchName(dpy_, children[i], &name) && name &&
                                       std::string(name).rfind(prefix, 0) == 0 &&
                                       XGetWindowAttributes(dpy_, children[i], &a) &&
                                       a.map_state == IsViewable;
                    if (name)
                        XFree(name);
                    if (match) {
                        const Window found = children[i];
                        XFree(children);
                        return found;
                    }
                    next.push_back(children[i]);
                }
                if (children)
                    XFree(children);
            }
            level = std::move(next);
        }
        return 0;
    }

    pal::test::Xvfb server_;
    pal::test::WindowManager wm_;
    Display* dpy_ = nullptr;
    pid_t pid_ = 0;
    POINT tabs_[2]{};
    std::optional<Looks> looks_;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    const fs::path pictures = argc > 1 ? fs::path(argv[1]) : fs::path();
    char pattern[] = "/tmp/dvbench-ribbon-click-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("ribbon click bench");
        return 1;
    }
    const fs::path scratch = pattern;
    fs::copy_file(bin / "Samples" / "sample-a3.grb", scratch / "sample-a3.grb");
    // As a person starts it, in a sandbox of its own, keeping no pictures.
    setenv("DV_PAL_ROOT", (scratch / "root").c_str(), 1);
    setenv("DV_PAL_DISPLAY", "x11", 1);
    setenv("DV_PAL_SNAPSHOTS", "0", 1);
    unsetenv("DV_PAL_TEST");
    int status = 1;
    {
        Target program, reference;
        std::string why;
        if (!program.start("DRAVIK CAD 3D",
                           {(bin / "DravikCad").string(), (scratch / "sample-a3.grb").string()}, kProgramTabs,
                           why) ||
            !reference.start("Reference", {(bin / "dvbench_startup_reference").string(), "--click"},
                             kReferenceTabs, why)) {
            std::fprintf(stderr, "ribbon click bench: %s\n", why.c_str());
        } else {
            std::vector<double> programFirst, programLast, referenceFirst, referenceLast;
            bool ok = true;
            for (int run = -kWarmUps; run < kRuns && ok; ++run) {
                const int tab = (run + kWarmUps + 1) % 2;
                const auto p = program.click(tab, run == 0 ? pictures : fs::path());
                const auto r = reference.click(tab);
                if (!p || !r) {
                    std::fprintf(stderr, "ribbon click bench: a click changed nothing (%s)\n",
                                 p ? "reference" : "DravikCad");
                    ok = false;
                } else if (run >= 0) {
                    programFirst.push_back(p->first);
                    programLast.push_back(p->last);
                    referenceFirst.push_back(r->first);
                    referenceLast.push_back(r->last);
                }
            }
            if (ok) {
                const double mp = median(programLast), mr = median(referenceLast);
                std::printf(
                    "ribbon click bench, Xvfb: a tab clicked, median of %d alternate clicks (after %d "
                    "unmeasured)\n",
                    kRuns, kWarmUps);
                std::printf("  DravikCad, sample drawing: first change %6.1f ms, last change %6.1f ms\n",
                            median(programFirst), mp);
                std::printf("  X11/Cairo reference:       first change %6.1f ms, last change %6.1f ms\n",
                            median(referenceFirst), mr);
                std::printf("  ratio (last change)        %8.2f (target <= 2.00)\n", mp / mr);
                status = 0;
            }
        }
    }
    fs::remove_all(scratch);
    return status;
}
