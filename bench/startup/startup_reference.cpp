// The reference for a program's start: a small program that shows what DravikCad shows at its
// first idle, in the least code that can: a 1600x900 window (on X11 when DISPLAY is set and
// DV_PAL_DISPLAY is not "null", otherwise an image surface), painted with Cairo and Pango: a
// sheet's frame, 2,000 lines of a drawing and 100 runs of text. It waits for the window to be
// shown, paints, flushes to the server and ends; nothing is written to a file.
// With "--click" (the ribbon-click bench's reference) it paints a ribbon's tab strip and band
// over the top of that picture and stays: a click on another tab repaints the strip and the band
// with that tab's commands, and nothing else, until the program is ended.
#include <X11/Xlib.h>
#include <cairo-xlib.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kWidth = 1600, kHeight = 900;

void paint(cairo_t* cr) {
    cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 200, 120, 1200, 760);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 210.5, 130.5, 1180, 740);
    for (int i = 0; i < 2000; ++i) {
        const double x = 220 + (i % 50) * 23, y = 140 + (i / 50) * 18;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 15, y + 9);
    }
    cairo_stroke(cr);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 9");
    pango_layout_set_font_description(layout, font);
    for (int i = 0; i < 100; ++i) {
        const std::string text = "Поз. " + std::to_string(i) + " the quick brown fox";
        pango_layout_set_text(layout, text.c_str(), -1);
        cairo_move_to(cr, 4 + (i % 4) * 400, 4 + (i / 4) * 4);
        pango_cairo_show_layout(cr, layout);
    }
    pango_font_description_free(font);
    g_object_unref(layout);
}

// The tab strip and a band of ten groups of six commands, each a small picture and a label.
constexpr int kTabs = 8, kTabWidth = 80, kTabHeight = 24, kBandHeight = 90;

void paintRibbon(cairo_t* cr, PangoLayout* layout, int selected) {
    cairo_set_source_rgb(cr, 0.85, 0.88, 0.92);
    cairo_rectangle(cr, 0, 0, kWidth, kTabHeight + kBandHeight);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, selected * kTabWidth, 0, kTabWidth, kTabHeight);
    cairo_rectangle(cr, 0, kTabHeight, kWidth, kBandHeight);
    cairo_fill(cr);
    for (int tab = 0; tab < kTabs; ++tab) {
        const std::string text = "Tab " + std::to_string(tab + 1);
        pango_layout_set_text(layout, text.c_str(), -1);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, tab * kTabWidth + 16, 4);
        pango_cairo_show_layout(cr, layout);
    }
    for (int group = 0; group < 10; ++group) {
        for (int command = 0; command < 6; ++command) {
            const double x = 8 + group * 158 + (command / 3) * 76, y = kTabHeight + 6 + (command % 3) * 26;
            cairo_set_source_rgb(cr, 0.2 + 0.1 * selected, 0.4, 0.8 - 0.05 * command);
            cairo_rectangle(cr, x, y + 2, 16, 16);
            cairo_fill(cr);
            const std::string text = std::to_string(selected + 1) + "." + std::to_string(group + 1) + "." +
                                     std::to_string(command + 1) + " Команда";
            pango_layout_set_text(layout, text.c_str(), -1);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_move_to(cr, x + 20, y + 2);
            pango_cairo_show_layout(cr, layout);
        }
    }
}

// Repaints the ribbon on each click on another tab, until the program is ended.
void answerClicks(Display* display, cairo_t* cr) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 9");
    pango_layout_set_font_description(layout, font);
    int selected = 0;
    paintRibbon(cr, layout, selected);
    cairo_surface_flush(cairo_get_target(cr));
    XFlush(display);
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type != ButtonPress || event.xbutton.y >= kTabHeight)
            continue;
        const int tab = event.xbutton.x / kTabWidth;
        if (tab == selected || tab >= kTabs)
            continue;
        selected = tab;
        paintRibbon(cr, layout, selected);
        cairo_surface_flush(cairo_get_target(cr));
        XFlush(display);
    }
}

int onImage() {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok ? 0 : 1;
}

int onDisplay(Display* display, bool clicks) {
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, kWidth, kHeight, 0,
                                              BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, "Reference");
    XSelectInput(display, window, ExposureMask | StructureNotifyMask | ButtonPressMask);
    XMapWindow(display, window);
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0)
            break;
    }
    cairo_surface_t* surface =
        cairo_xlib_surface_create(display, window, DefaultVisual(display, screen), kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    paint(cr);
    if (clicks)
        answerClicks(display, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    // Idle: everything drawn has reached the server.
    XSync(display, False);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool clicks = argc > 1 && std::strcmp(argv[1], "--click") == 0;
    const char* mode = std::getenv("DV_PAL_DISPLAY");
    if (clicks || !(mode && std::strcmp(mode, "null") == 0))
        if (Display* display = XOpenDisplay(nullptr))
            return onDisplay(display, clicks);
    return clicks ? 1 : onImage();
}
