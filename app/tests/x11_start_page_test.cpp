// The start page of DravikCad on a real X11 display with a window manager, clicked as a person
// clicks it: started with twenty recent drawings it lists them with their pins and the
// seventeenth opens its own drawing; a removal and a pin reach the page; with the close option
// set, a drawing made from a prototype comes to the front and the page closes; in a dark theme
// the page is dark.
#include "x11_program_fixture.h"

#include "DravikManagedUIProxy/StartPageLayout.h"
#include "pal/gdi.h"
#include "pal/path.h"
#include "pal/test/eventually.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/test/x_client.h"
#include "pal/test/x_server.h"
#include "win/system/registry.h"

#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <cairo.h>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace layout = DravikManagedUIProxy::start_page_layout;
using pal::test::eventually;

constexpr int kDrawings = 20;

class StartPageOnX11 : public pal::test::SandboxTest {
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

    // Drawings d0 .. d19 in the person's Documents, d0 the newest and pinned, the start page
    // shown at start-up, the prototypes in a folder of their own; `more` adds kernel settings.
    void arrange(const std::vector<std::pair<std::wstring, std::wstring>>& more = {}) {
        fs::create_directories(documents());
        fs::create_directories(root() / "prototypes");
        fs::copy_file(binDir() / "Samples" / "sample-a3.grb", root() / "prototypes" / "Sheet A3.grb");
        for (int i = 0; i < kDrawings; ++i) {
            const fs::path drawing = documents() / ("d" + std::to_string(i) + ".grb");
            fs::copy_file(binDir() / "Samples" / "sample-a3.grb", drawing);
            setText(L"Software\\Dravik\\DRAVIK CAD 18.0\\Recent File List", L"File" + std::to_wstring(i + 1),
                    pal::path::fromNative(drawing));
        }
        setText(L"Software\\Dravik\\DRAVIK CAD 18.0\\Recent File List", L"Pinned1", L"1");
        const wchar_t* settings = L"Software\\Dravik\\DRAVIK CAD 18.0\\Profiles\\Current\\Settings";
        setText(settings, L"StartPageDisplayOption", L"1");
        setText(settings, L"RecentFileCount", std::to_wstring(kDrawings));
        setText(settings, L"TemplateFolder", pal::path::fromNative(root() / "prototypes"));
        for (const auto& [name, value] : more)
            setText(settings, name, value);
    }
    static void setText(const std::wstring& path, const std::wstring& name, const std::wstring& value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        const bool number = name.rfind(L"Pinned", 0) == 0;
        const DWORD one = 1;
        if (number)
            RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
        else
            RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    fs::path documents() const { return pal::folders::documents(); }

    void start() {
        const std::string program = (binDir() / "DravikCad").string();
        const std::string display = server_.name();
        const std::string folder = documents().string();
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(folder.c_str()) != 0)
                _exit(126);
            setenv("DISPLAY", display.c_str(), 1);
            setenv("DV_PAL_DISPLAY", "x11", 1);
            unsetenv("DV_PAL_SNAPSHOTS");
            unsetenv("DV_PAL_TEST");
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(pid_, 0);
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
    // The viewable client window whose title starts with `prefix`; 0 when there is none.
    Window titled(const std::string& prefix, Window under = 0, int depth = 3) {
        Window root = 0, parent = 0, *children = nullptr, found = 0;
        unsigned count = 0;
        if (!XQueryTree(dpy_, under ? under : DefaultRootWindow(dpy_), &root, &parent, &children, &count))
            return 0;
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes a{};
            if (titleOf(children[i]).rfind(prefix, 0) == 0 && XGetWindowAttributes(dpy_, children[i], &a) &&
                a.map_state == IsViewable)
                found = children[i];
            else if (depth > 1)
                found = titled(prefix, children[i], depth - 1);
        }
        if (children)
            XFree(children);
        return found;
    }

    pal::gdi::Surface pictureOf(Window w) { return pal::test::pictureOfWindow(dpy_, w); }
    // A picture of the window once two looks in a row agree.
    pal::gdi::Surface settled(Window w) {
        pal::gdi::Surface picture;
        eventually([&] {
            const pal::gdi::Surface first = pictureOf(w);
            picture = pictureOf(w);
            return picture && pal::test::differingPixels(first, picture) == 0;
        });
        return picture;
    }
    static std::uint32_t pixel(const pal::gdi::Surface& shot, int x, int y) {
        if (!shot || x < 0 || y < 0 || x >= shot.width() || y >= shot.height())
            return 0xFFFFFFFFu;
        cairo_surface_flush(shot.get());
        const unsigned char* data = cairo_image_surface_get_data(shot.get());
        const int stride = cairo_image_surface_get_stride(shot.get());
        return reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFFu;
    }
    // Where the page's top-left corner shows in the window: the first row holding a long run of
    // the header's accent; none while the page is not shown.
    static std::optional<POINT> pageOrigin(const pal::gdi::Surface& shot) {
        const std::uint32_t accent = (GetRValue(layout::kAccent) << 16) | (GetGValue(layout::kAccent) << 8) |
                                     GetBValue(layout::kAccent);
        for (int y = 0; shot && y < shot.height(); ++y) {
            int run = 0;
            for (int x = 0; x < shot.width(); ++x) {
                run = pixel(shot, x, y) == accent ? run + 1 : 0;
                if (run == 400)
                    return POINT{x - run + 1, y};
            }
        }
        return std::nullopt;
    }
    // The main window once it shows the start page, with the page's corner.
    Window startedWithPage(POINT& origin) {
        start();
        Window main = 0;
        const bool shown = eventually([&] {
            main = titled("DRAVIK CAD 3D");
            if (main == 0 || titleOf(main).find("Start page") == std::string::npos)
                return false;
            const std::optional<POINT> at = pageOrigin(settled(main));
            if (at)
                origin = *at;
            return at.has_value();
        });
        return shown ? main : 0;
    }
    void clickIn(Window main, POINT origin, const RECT& r) {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(dpy_, main, DefaultRootWindow(dpy_), origin.x + (r.left + r.right) / 2,
                              origin.y + (r.top + r.bottom) / 2, &x, &y, &child);
        pal::test::clickAt(dpy_, x, y);
        XSync(dpy_, False);
    }
    // A click whose effect the window shows before the next one: a person waits for it too.
    bool clickShown(Window main, POINT origin, const RECT& r) {
        const pal::gdi::Surface before = settled(main);
        clickIn(main, origin, r);
        return eventually([&] { return pal::test::differingPixels(before, settled(main)) > 0; });
    }
    // Whether the pin of row `index` shows pinned: its head in the accent.
    bool pinnedAt(Window main, POINT origin, int index) {
        const RECT pin = layout::PinBox(index);
        const std::uint32_t accent = (GetRValue(layout::kAccent) << 16) | (GetGValue(layout::kAccent) << 8) |
                                     GetBValue(layout::kAccent);
        return pixel(settled(main), origin.x + (pin.left + pin.right) / 2, origin.y + pin.top + 7) == accent;
    }
    bool titleHas(Window main, const std::string& text) {
        return eventually([&] { return titleOf(main).find(text) != std::string::npos; });
    }

    pal::test::Xvfb server_;
    pal::test::WindowManager wm_;
    Display* dpy_ = nullptr;
    pid_t pid_ = 0;
};

TEST_F(StartPageOnX11, TwentyRecentDrawingsAreListedWithTheirPinsAndTheSeventeenthOpensItsOwn) {
    arrange();
    POINT origin{};
    const Window main = startedWithPage(origin);
    ASSERT_NE(main, 0u) << "the start page shows at start-up";
    EXPECT_TRUE(pal::test::keepSnapshot(settled(main), "program-start-page-light"));
    EXPECT_TRUE(pinnedAt(main, origin, 0)) << "d0 is pinned";
    for (const int row : {1, 16, 19})
        EXPECT_FALSE(pinnedAt(main, origin, row)) << row;

    clickIn(main, origin, layout::RecentRow(16));
    EXPECT_TRUE(titleHas(main, "d16")) << titleOf(main);
}

TEST_F(StartPageOnX11, ARemovalAPinAPrototypeAndTheCloseOptionReachListAndPage) {
    arrange();
    POINT origin{};
    const Window main = startedWithPage(origin);
    ASSERT_NE(main, 0u);

    // d1 removed: the second row is d2 now, and opens it.
    ASSERT_TRUE(clickShown(main, origin, layout::RemoveBox(1)));
    // d3, now third, pinned: it goes up below d0 and shows its pin there.
    ASSERT_TRUE(clickShown(main, origin, layout::PinBox(2)));
    EXPECT_TRUE(eventually([&] { return pinnedAt(main, origin, 1); })) << "the pinned drawing moved up";
    EXPECT_FALSE(pinnedAt(main, origin, 2));
    EXPECT_TRUE(pal::test::keepSnapshot(settled(main), "program-start-page-pinned"));

    // The close option set, then a drawing made from the prototype: it comes to the front and
    // the page closes.
    ASSERT_TRUE(clickShown(main, origin, layout::OptionRect(1, 0)));
    clickIn(main, origin, layout::PrototypeTile(0));
    EXPECT_TRUE(eventually([&] { return titleOf(main).find("Start page") == std::string::npos; }))
        << titleOf(main);
    EXPECT_TRUE(titleHas(main, "Sheet A3")) << titleOf(main);
    EXPECT_TRUE(eventually([&] { return !pageOrigin(settled(main)).has_value(); }))
        << "the page closed once the drawing opened";
}

TEST_F(StartPageOnX11, InADarkThemeThePageIsDark) {
    arrange();
    setText(L"Software\\Dravik\\DRAVIK CAD 18.0\\Settings", L"UIStyle", L"office2016black");
    POINT origin{};
    const Window main = startedWithPage(origin);
    ASSERT_NE(main, 0u);
    const pal::gdi::Surface shot = settled(main);
    // Between the two columns, below the header: the page's own background.
    EXPECT_EQ(
        pixel(shot, origin.x + layout::kLeft + layout::kLeftWidth + 20, origin.y + layout::kLabelTop + 4),
        0x252526u);
    EXPECT_TRUE(pal::test::keepSnapshot(shot, "program-start-page-dark"));
}

// In the classic layout the themes are offered by a right click on the bars: the last one
// taken, the page repaints in its look.
TEST_F(StartPageOnX11, AThemeChosenWhileThePageShowsRepaintsIt) {
    arrange();
    dvapp::test::x11::settleOnTheClassicLayout();
    POINT origin{};
    const Window main = startedWithPage(origin);
    ASSERT_NE(main, 0u);
    const POINT between{origin.x + layout::kLeft + layout::kLeftWidth + 20, origin.y + layout::kLabelTop + 4};
    const std::uint32_t first = pixel(settled(main), between.x, between.y);

    // The free end of the menu bar, past its last menu; the last item holds the themes.
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(dpy_, main, DefaultRootWindow(dpy_), 600, 13, &x, &y, &child);
    pal::test::clickAt(dpy_, x, y, 3);
    const auto press = [&](KeySym sym) {
        // Each key once the menus have settled, as a person reads before pressing.
        settled(main);
        pal::test::tapKey(dpy_, XKeysymToKeycode(dpy_, sym));
        XSync(dpy_, False);
    };
    for (const KeySym sym : {XK_Up, XK_Right, XK_Up, XK_Return})
        press(sym);
    std::uint32_t now = first;
    EXPECT_TRUE(eventually([&] {
        const pal::gdi::Surface shot = settled(main);
        now = pixel(shot, between.x, between.y);
        return now != first && pageOrigin(shot).has_value();
    })) << std::hex
        << first << " " << now;
    EXPECT_TRUE(pal::test::keepSnapshot(settled(main), "program-start-page-after-theme"));
}

} // namespace
