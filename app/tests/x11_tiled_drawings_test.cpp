// Two drawings side by side, as the Window group's Tile and Cascade leave them, on a real X11
// display with a window manager, driven only by pointer and keys: a click in the other drawing's
// view, on its caption or on its maximise box brings it forward, and the keys go to it.
#include "x11_program_fixture.h"

#include <optional>

namespace {

using namespace dvapp::test::x11;

// A document window's caption as the main window shows it, in the main window's coordinates.
struct Caption {
    RECT band{};
};

// The caption colours at the left end of a caption and what they shade into at its right end.
constexpr std::uint32_t kActiveFrom = 0x0A246A, kActiveTo = 0xA6CAF0;
constexpr std::uint32_t kInactiveFrom = 0x808080, kInactiveTo = 0xC0C0C0;

int channel(std::uint32_t c, int shift) {
    return static_cast<int>((c >> shift) & 0xFF);
}

// Whether `c` lies between `from` and `to` in each channel, give or take a step.
bool between(std::uint32_t c, std::uint32_t from, std::uint32_t to) {
    for (int shift : {0, 8, 16}) {
        const int lo = std::min(channel(from, shift), channel(to, shift)) - 2;
        const int hi = std::max(channel(from, shift), channel(to, shift)) + 2;
        if (channel(c, shift) < lo || channel(c, shift) > hi)
            return false;
    }
    return true;
}

class TiledDrawingsOnX11 : public ProgramOnX11 {
protected:
    void arrange() override {
        fs::create_directories(documents());
        for (const char* name : {"plan.grb", "site.grb"})
            fs::copy_file(binDir() / "Samples" / "sample-a3.grb", documents() / name);
    }

    // Opens a drawing of the Documents by Ctrl+O and its name; false when the title does not
    // name it after.
    bool openByKeys(Window main, const std::string& file, const std::string& title) {
        chord({XK_Control_L}, XK_o);
        if (!eventually([&] { return titled("Open") != 0 && focused() != main; }))
            return false;
        type(file);
        keys({XK_Return});
        return eventually([&] { return titleOf(main).find(title) != std::string::npos; }) &&
               eventually([&] { return focused() == main; });
    }

    // The caption whose gradient runs from `from` to `to`, found by its first row, which carries
    // neither title nor boxes; none while no such caption shows.
    std::optional<Caption> captionIn(Window main, std::uint32_t from, std::uint32_t to) {
        const pal::gdi::Surface shown = pictureOf(main);
        if (!shown)
            return std::nullopt;
        cairo_surface_flush(shown.get());
        const unsigned char* data = cairo_image_surface_get_data(shown.get());
        const int stride = cairo_image_surface_get_stride(shown.get());
        const auto at = [&](int x, int y) {
            return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF;
        };
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 1; x < shown.width(); ++x) {
                if (at(x, y) != from || at(x - 1, y) == from)
                    continue;
                int end = x;
                while (end + 1 < shown.width() && between(at(end + 1, y), from, to))
                    ++end;
                // A caption spans a good part of the window; its shading reaches the far colour.
                if (end - x < 200 || !between(at(end, y), to, to))
                    continue;
                int bottom = y;
                while (bottom + 1 < shown.height() && at(x, bottom + 1) == from)
                    ++bottom;
                return Caption{RECT{x, y, end + 1, bottom + 1}};
            }
        }
        return std::nullopt;
    }

    void clickIn(Window main, POINT at) {
        const RECT frame = onScreen(main);
        pal::test::clickAt(dpy_, frame.left + at.x, frame.top + at.y);
    }

    // Waits for the other drawing's caption to show inactive and the active one's to show, with
    // the title naming `active`; the inactive caption then.
    std::optional<Caption> settledWith(Window main, const std::string& active) {
        std::optional<Caption> other;
        const bool settled = eventually([&] {
            return titleOf(main).find(active) != std::string::npos &&
                   captionIn(main, kActiveFrom, kActiveTo) &&
                   (other = captionIn(main, kInactiveFrom, kInactiveTo)).has_value();
        });
        return settled ? other : std::nullopt;
    }

    // After a click meant for the drawing whose caption `clicked` was: that caption shows active,
    // the title names `name`, and the other drawing's shows inactive.
    void expectActive(Window main, const Caption& clicked, const std::string& name, const char* how) {
        SCOPED_TRACE(how);
        EXPECT_TRUE(eventually([&] { return titleOf(main).find(name) != std::string::npos; }))
            << "the main window's title names " << name << ": " << titleOf(main);
        EXPECT_TRUE(eventually([&] {
            const auto active = captionIn(main, kActiveFrom, kActiveTo);
            return active && active->band.top == clicked.band.top && active->band.left == clicked.band.left;
        })) << "its caption shows active where it showed inactive";
    }
};

// Tile horizontally, a click in the other drawing's view; Tile vertically, a click on the other
// one's caption; Cascade, a click on the other one's maximise box. Each brings the clicked
// drawing forward, and Ctrl+F4 at the end closes the one the last click chose.
TEST_F(TiledDrawingsOnX11, AClickInTheOtherDrawingActivatesItAfterTileAndCascade) {
    const Window main = started();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(openByKeys(main, "plan.grb", "plan"));
    ASSERT_TRUE(openByKeys(main, "site.grb", "site"));

    keys({XK_Alt_L, XK_h, XK_t, XK_1}); // Tile horizontally
    std::optional<Caption> other = settledWith(main, "site");
    ASSERT_TRUE(other) << "two captions, site's active (see x11-tiled-horizontally.png)"
                       << keepPicture(main, "x11-tiled-horizontally");
    const RECT& band = other->band;
    clickIn(main, POINT{(band.left + band.right) / 2, band.bottom + 120});
    expectActive(main, *other, "plan", "a click in the view");
    keepPicture(main, "x11-tiled-view-clicked");

    keys({XK_Alt_L, XK_h, XK_t, XK_2}); // Tile vertically
    other = settledWith(main, "plan");
    ASSERT_TRUE(other) << "two captions, plan's active" << keepPicture(main, "x11-tiled-vertically");
    clickIn(main, POINT{other->band.left + 60, (other->band.top + other->band.bottom) / 2});
    expectActive(main, *other, "site", "a click on the caption");

    keys({XK_Alt_L, XK_h, XK_c, XK_1}); // Cascade
    other = settledWith(main, "site");
    ASSERT_TRUE(other) << "two captions, site's active" << keepPicture(main, "x11-cascaded");
    // The boxes sit at the caption's right end, close outermost, maximise left of it: each about
    // as wide as the caption is high.
    const int height = other->band.bottom - other->band.top;
    const POINT maximise{other->band.right - height * 3 / 2 - 1, (other->band.top + other->band.bottom) / 2};
    clickIn(main, maximise);
    EXPECT_TRUE(eventually([&] { return titleOf(main).find("[plan") != std::string::npos; }))
        << "plan is maximised and named in brackets: " << titleOf(main);
    keepPicture(main, "x11-cascaded-maximise-clicked");

    chord({XK_Control_L}, XK_F4);
    EXPECT_TRUE(eventually([&] {
        const std::string title = titleOf(main);
        return title.find("plan") == std::string::npos && title.find("site") != std::string::npos;
    })) << "Ctrl+F4 closes plan, the drawing the click chose: "
        << titleOf(main);
}

} // namespace
