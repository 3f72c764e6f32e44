// Pages on real pixels: the bundled help page drawn into a memory DC, links found under points,
// and what the engine does with pages and files it must not show.
#include "pal/gdi.h"
#include "pal/html.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/test/unusable_roots.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using pal::html::Load;

// Each test gets its own sandbox folder from SandboxTest (root(), writeFile, binDir, sourcePath),
// which the page engine accepts as a place to read files from.
class Pages : public pal::test::SandboxTest {
protected:
    // The bundled help pages, copied into the sandbox (pages are read only from there and
    // from the program folder); answers the folder's file URL.
    std::wstring installHelp() {
        // index.html refers to the other three files, so all four must be copied before the page
        // is shown for its links, style and image to resolve.
        for (const char* name : {"index.html", "topic.html", "help.css", "images/mark.png"}) {
            const auto data = pal::test::readFile(
                sourcePath(std::string("platform/win32/html/tests/fixtures/help/") + name));
            writeFile(std::string("help/") + name, data);
        }
        // The trailing slash lets callers append a file name directly, as in help + L"index.html".
        return pal::html::toUrl((root() / "help").wstring()) + L"/";
    }

    // Members are initialised in declaration order: dc first, so the bitmap can be made compatible
    // with it and then selected; the destructor puts the old bitmap back before deleting this one,
    // so it is never deleted while selected.
    struct Canvas {
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap;
        HGDIOBJ old;
        Canvas(int w, int h) : bitmap(CreateCompatibleBitmap(dc, w, h)), old(SelectObject(dc, bitmap)) {}
        ~Canvas() {
            SelectObject(dc, old);
            DeleteObject(bitmap);
            DeleteDC(dc);
        }
    };

    // Renders the page at 480x600 and answers the picture.
    pal::gdi::Surface render(pal::html::Page& page, const char* snapshot = nullptr) {
        // Laid out at the same size as the drawn area, so the picture shows the page exactly as a
        // 480x600 view would.
        page.layout(480, 600);
        Canvas canvas(480, 600);
        page.draw(canvas.dc, RECT{0, 0, 480, 600}, POINT{0, 0});
        auto surface = pal::gdi::surfaceOf(canvas.dc);
        if (snapshot)
            pal::test::keepSnapshot(surface, snapshot);
        // A copy, so the picture outlives the canvas.
        auto copy = pal::gdi::Surface::create(480, 600);
        cairo_t* cr = cairo_create(copy.get());
        cairo_set_source_surface(cr, surface.get(), 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        return copy;
    }

    // Counts pixels of one colour in a half-open rectangle: right and bottom are excluded, so {0,
    // 0, 480, 60} covers 480 * 60 = 28800 pixels.
    static int count(const pal::gdi::Surface& s, const RECT& r, COLORREF color) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += s.pixel(x, y) == color;
        return n;
    }
};

TEST_F(Pages, TheHelpPageShowsItsHeadingTextLinksAndImage) {
    const std::wstring help = installHelp();
    pal::html::Page page;
    ASSERT_EQ(page.navigate(help + L"index.html"), Load::Ok);
    EXPECT_EQ(page.location(), help + L"index.html");
    EXPECT_EQ(page.title(), L"Getting started");
    const auto picture = render(page, "help-page.png");

    // The heading in its style sheet's colour with its rule under it, the 40x40 image (red
    // inside a blue frame), links in link blue, body text in black.
    EXPECT_GT(count(picture, {0, 0, 480, 60}, RGB(0x1a, 0x3c, 0x6e)), 480);
    // The image is 40x40 with a 32x32 red inside, so the red must be exactly 1024 pixels and the
    // blue frame 1600 - 1024 = 576; any other count means the image was scaled or drawn more than
    // once.
    EXPECT_EQ(count(picture, {0, 0, 480, 600}, RGB(220, 0, 0)), 32 * 32);
    EXPECT_EQ(count(picture, {0, 0, 480, 600}, RGB(0, 0, 200)), 40 * 40 - 32 * 32);
    // The top of the element with id "topic" marks the link's line; it must lie below the 60-pixel
    // heading band checked above.
    const int linkTop = page.anchorTop(L"topic");
    ASSERT_GT(linkTop, 60);
    EXPECT_GT(count(picture, {0, linkTop, 200, linkTop + 20}, RGB(0, 0, 0xee)), 40);
    // Black body text is looked for between the heading and the link line, from x = 40 onwards.
    EXPECT_GT(count(picture, {40, 60, 480, linkTop}, RGB(0, 0, 0)), 100);
    EXPECT_GT(page.extent().cy, linkTop);
}

TEST_F(Pages, DrawingKeepsToItsAreaAndFollowsTheScrollPosition) {
    const std::wstring help = installHelp();
    pal::html::Page page;
    ASSERT_EQ(page.navigate(help + L"index.html"), Load::Ok);
    // A 300x200 layout, the same size as the area drawn into below.
    page.layout(300, 200);
    const int imageTop = page.anchorTop(L"mark");
    Canvas canvas(480, 400);
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    const RECT all{0, 0, 480, 400};
    FillRect(canvas.dc, &all, grey);
    DeleteObject(grey);
    // The page scrolled so that the image's line starts the area, drawn into the middle of the DC.
    const RECT area{100, 100, 400, 300};
    // Scrolled by imageTop, the image's line lands at the area's top edge, y = 100, so the whole
    // 32x32 red falls within the area's first 50 rows.
    page.draw(canvas.dc, area, POINT{0, imageTop});
    const auto picture = pal::gdi::surfaceOf(canvas.dc);
    EXPECT_EQ(count(picture, {100, 100, 400, 150}, RGB(220, 0, 0)), 32 * 32);
    // Outside the area the grey must be untouched: 480 * 400 - 300 * 200 = 132000 pixels, which
    // shows both the clip and that the fill stays inside the area.
    EXPECT_EQ(count(picture, all, RGB(128, 128, 128)), 480 * 400 - 300 * 200);
}

TEST_F(Pages, TheCanvasTakesTheRootsOrTheBodysBackground) {
    struct Case {
        const char* html;
        COLORREF canvas;
    };
    // No background gives white; a body background alone is used; when both have one the root's
    // wins.
    for (const Case& c :
         {Case{"<p>plain</p>", RGB(255, 255, 255)},
          Case{"<body style='background:#f4f4ec'>x</body>", RGB(0xf4, 0xf4, 0xec)},
          Case{"<html style='background:#102030'><body style='background:#f4f4ec'>x</body></html>",
               RGB(0x10, 0x20, 0x30)}}) {
        pal::html::Page page;
        ASSERT_EQ(page.loadHtml(c.html), Load::Ok);
        // The bottom right pixel of the 480x600 picture lies below any content, so only the canvas
        // colour can reach it.
        EXPECT_EQ(render(page).pixel(478, 598), c.canvas) << c.html; // in the body's margin, below the page
    }
}

TEST_F(Pages, APointOnALinkAnswersItsResolvedUrl) {
    const std::wstring help = installHelp();
    pal::html::Page page;
    ASSERT_EQ(page.navigate(help + L"index.html"), Load::Ok);
    page.layout(480, 600);
    struct Case {
        const wchar_t* id;
        std::wstring url;
    };
    // Relative links resolve against the page's folder, a fragment is kept, web and mail URLs come
    // back as written, and a fragment-only link resolves against the page's own location.
    const Case cases[] = {
        {L"topic", help + L"topic.html"},
        {L"sub", help + L"topic.html#tools"},
        {L"web", L"https://example.com/dravik/help"},
        {L"mail", L"mailto:support@example.com"},
        {L"here", help + L"index.html#steps"},
    };
    for (const Case& c : cases) {
        const int top = page.anchorTop(c.id);
        ASSERT_GE(top, 0) << c.id;
        // The point is a few pixels into the line at that id's top, near the left margin where
        // each link starts.
        EXPECT_EQ(page.linkAt(12, top + 4), c.url) << c.id;
        EXPECT_EQ(page.cursorAt(12, top + 4), IDC_HAND) << c.id;
    }
    // Beside a link, on the heading and outside the page there is none.
    for (const POINT p :
         {POINT{470, page.anchorTop(L"topic") + 4}, POINT{12, 20}, POINT{-5, -5}, POINT{9000, 9000}}) {
        EXPECT_EQ(page.linkAt(p.x, p.y), L"") << p.x << "," << p.y;
        EXPECT_EQ(page.cursorAt(p.x, p.y), IDC_ARROW);
    }
    EXPECT_GT(page.anchorTop(L"steps"), page.anchorTop(L"here")); // the list follows its link
    EXPECT_EQ(page.anchorTop(L"nowhere"), -1);
}

TEST_F(Pages, SelectedTextIsCopiedAsShownAndDrawnHighlighted) {
    struct Case {
        const char* name;
        const char* html;
        int width;
        std::wstring text;
    };
    // Blocks are separated by CR LF, two br elements leave an empty line, runs of blanks and
    // newlines collapse to one blank, display:none text is left out, and each list item and table
    // cell counts as a block.
    const Case cases[] = {
        {"blocks and breaks", "<h1>Title</h1><p>one <b>two</b>\n  three</p><p>four<br>five<br><br>six</p>",
         480, L"Title\r\none two three\r\nfour\r\nfive\r\n\r\nsix"},
        {"wrapped lines keep their blanks", "<p>alpha beta gamma delta epsilon zeta eta theta</p>", 60,
         L"alpha beta gamma delta epsilon zeta eta theta"},
        {"hidden text is not copied", "<p>shown<span style='display:none'>hidden</span> too</p>", 480,
         L"shown too"},
        {"list items and cells", "<ul><li>a</li><li>b</li></ul><table><tr><td>c</td></tr></table>", 480,
         L"a\r\nb\r\nc"},
    };
    for (const Case& c : cases) {
        pal::html::Page page;
        ASSERT_EQ(page.loadHtml(c.html), Load::Ok) << c.name;
        page.layout(c.width, 400);
        // A freshly loaded page has nothing selected.
        EXPECT_EQ(page.selectedText(), L"") << c.name;
        page.selectAll();
        EXPECT_EQ(page.selectedText(), c.text) << c.name;
        page.clearSelection();
        EXPECT_EQ(page.selectedText(), L"") << c.name;
    }

    // A drag over part of a line: from inside the first word to inside the third, in either
    // direction; the marked characters are drawn on the highlight.
    pal::html::Page page;
    // At 20px each word is wide enough for x = 30 and x = 150 to fall inside a word; y is set 10
    // pixels into the paragraph, about the middle of its line.
    ASSERT_EQ(page.loadHtml("<p id=p style='font-size:20px'>alpha beta gamma</p>"), Load::Ok);
    page.layout(480, 200);
    const int y = page.anchorTop(L"p") + 10;
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_EQ(count(render(page), {0, 0, 480, 200}, highlight), 0);
    page.select({30, y}, {150, y});
    const std::wstring forward = page.selectedText();
    // Anchor and focus swapped must select the same characters.
    page.select({150, y}, {30, y});
    EXPECT_EQ(page.selectedText(), forward);
    // The text must run from the end of the first word through the start of the third, yet hold
    // neither whole.
    EXPECT_NE(forward.find(L"a beta g"), std::wstring::npos) << pal::text::toUtf8(forward);
    EXPECT_FALSE(forward.starts_with(L"alpha") || forward.ends_with(L"gamma")) << pal::text::toUtf8(forward);
    const auto picture = render(page, "selection.png");
    // At least 500 of the 120x20 = 2400 pixels around the dragged span are highlight; the left
    // margin and everything right of x = 160 have none.
    EXPECT_GT(count(picture, {30, y - 10, 150, y + 10}, highlight), 500);
    EXPECT_EQ(count(picture, {0, 0, 20, 200}, highlight), 0);
    EXPECT_EQ(count(picture, {160, 0, 480, 200}, highlight), 0);
    // Points off the text select up to the nearest character; a new page drops the selection.
    page.select({-50, -50}, {9000, 9000});
    EXPECT_EQ(page.selectedText(), L"alpha beta gamma");
    ASSERT_EQ(page.loadHtml("<p>other</p>"), Load::Ok);
    EXPECT_EQ(page.selectedText(), L"");
}

TEST_F(Pages, ABaseElementMovesWhereRelativeLinksGo) {
    // The page is in help/sub/, so ../other/ moves relative links to help/other/, where x.html is
    // expected.
    writeFile("help/sub/page.html", "<base href='../other/'><a id=l href='x.html'>x</a>");
    pal::html::Page page;
    ASSERT_EQ(page.navigate((root() / "help/sub/page.html").wstring()), Load::Ok);
    page.layout(300, 200);
    EXPECT_EQ(page.linkAt(10, page.anchorTop(L"l") + 4),
              pal::html::toUrl((root() / "help/other/x.html").wstring()));
}

TEST_F(Pages, OnlyPagesInTheSandboxOrProgramFolderAreRead) {
    installHelp();
    writeFile("help/real.html", "<p>in the sandbox</p>");
    std::error_code ec;
    // The link lies inside the sandbox but names a file outside it; its expected answer, Outside,
    // means the file it points to is what gets checked.
    std::filesystem::create_symlink("/etc/hostname", root() / "help/link.html", ec);
    const std::wstring sandbox = root().wstring();
    struct Case {
        std::wstring url;
        Load expected;
    };
    // A directory and a missing file in an allowed folder are NotFound; paths that climb out with
    // "..", other hosts and every scheme but file and about are Outside.
    const Case cases[] = {
        {L"about:blank", Load::Ok},
        {sandbox + L"/help/index.html", Load::Ok},
        {L"file://" + sandbox + L"/help/index.html#steps", Load::Ok},
        {sandbox + L"/help/missing.html", Load::NotFound},
        {sandbox + L"/help", Load::NotFound},
        {(binDir() / "no-such-help.html").wstring(), Load::NotFound},
        {L"/etc/hostname", Load::Outside},
        {sandbox + L"/help/../../../../etc/hostname", Load::Outside},
        {sandbox + L"/help/link.html", Load::Outside},
        {L"file://otherhost/help/index.html", Load::Outside},
        {L"https://example.com/help.html", Load::Outside},
        {L"mailto:support@example.com", Load::Outside},
        {L"javascript:alert(1)", Load::Outside},
    };
    for (const Case& c : cases) {
        pal::html::Page page;
        // Each case starts from a page that loaded, so a refused load visibly puts the location
        // back to about:blank.
        ASSERT_EQ(page.navigate(sandbox + L"/help/real.html"), Load::Ok);
        EXPECT_EQ(page.navigate(c.url), c.expected) << c.url;
        if (c.expected != Load::Ok) {
            EXPECT_EQ(page.location(), L"about:blank") << c.url;
        }
    }
}

TEST_F(Pages, BrokenPagesRenderOrAreRefused) {
    // Tables opened inside cells and never closed: the nesting grows with each 19-byte piece, far
    // past the table and depth bounds.
    const std::string nestedTables = [] {
        std::string s;
        while (s.size() < (1u << 20))
            s += "<table><tr><td>cell";
        return s;
    }();
    // Each 39-byte row holds eight tags, so 1 MB of rows is about 26900 rows and over 200000 tags,
    // more than maxNodes.
    const std::string flatTable = [] {
        std::string s = "<table>";
        while (s.size() < (1u << 20))
            s += "<tr><td>a</td><td>b</td><td>c</td></tr>";
        return s + "</table>";
    }();
    // Each paragraph is 17 + 59 * 15 = 902 bytes, so 1 MB holds about 1160 paragraphs and a few
    // thousand nodes, well within the bounds.
    const std::string paragraphs = [] {
        std::string s;
        while (s.size() < (1u << 20))
            for (int i = 0; i < 60; ++i)
                s += i ? " more help text" : "<p>Some help text";
        return s;
    }();
    // times copies of the opening tags, then a word of text at the bottom.
    const auto nested = [](const char* open, int times) {
        std::string s;
        for (int i = 0; i < times; ++i)
            s += open;
        return s + "deep";
    };
    struct Case {
        const char* name;
        std::string html;
        Load expected;
    };
    const Case cases[] = {
        {"empty", "", Load::Ok},
        {"unclosed", "<html><body><h1>Title<p>text<b><i>bold italic<table><tr><td>cell", Load::Ok},
        {"stray ends", "</td></tr></table></body></html><p>after</p></div></div>", Load::Ok},
        {"bad bytes", std::string("<p>\xff\xfe\xc3(\x80</p>\0<p>x</p>", 22), Load::Ok},
        {"bad css", "<style>p { color: ; font-size: -9999999999px; width: calc(; } @media {</style><p>x</p>",
         Load::Ok},
        {"huge sizes", "<img src=x width=99999999 height=99999999><div style='width:2147483647px'>x</div>",
         Load::Ok},
        {"1 MB of nested tables", nestedTables, Load::TooComplex},
        {"tables 12 deep", nested("<table><tr><td>", 12), Load::Ok},
        {"tables 13 deep", nested("<table><tr><td>", 13), Load::TooComplex},
        {"divisions 500 deep", nested("<div>", 500), Load::Ok},
        {"divisions 600 deep", nested("<div>", 600), Load::TooComplex},
        {"comparisons in a script",
         "<script>" + nested("if (i<n) ", 2000) + "</script><!--" + nested("<div>", 600) + "--><p>x</p>",
         Load::Ok},
        {"1 MB of table rows", flatTable, Load::TooComplex},
        {"1 MB of paragraphs", paragraphs, Load::Ok},
        {"9 MB of text", std::string(9u << 20, 'x'), Load::TooLarge},
    };
    for (const Case& c : cases) {
        pal::html::Page page;
        EXPECT_EQ(page.loadHtml(c.html), c.expected) << c.name;
        // Even a refused page is drawn, as an empty about:blank one.
        render(page); // draws whatever was kept, without failing
    }
}

TEST_F(Pages, MissingAndForeignImagesLeaveTheirBoxEmpty) {
    installHelp();
    // A PNG signature followed by a cut-off IHDR chunk, which cannot be decoded.
    writeFile("help/broken.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x10\0", 20));
    writeFile("help/images.html", "<p><img id=a src='nothere.png'><img src='broken.png' width=20 height=20>"
                                  "<img src='https://example.com/remote.png'><img src='/etc/hostname'>"
                                  "<img src='images/mark.png'></p>");
    pal::html::Page page;
    ASSERT_EQ(page.navigate((root() / "help/images.html").wstring()), Load::Ok);
    const auto picture = render(page);
    // Of the five images only images/mark.png is both local and readable; a missing file, the
    // broken one, a remote URL and a file outside the folders add no red.
    EXPECT_EQ(count(picture, {0, 0, 480, 600}, RGB(220, 0, 0)), 32 * 32); // only the image that exists
}

// A page engine module that cannot be opened: the process runs on a copy of the page library in a
// folder of its own, without the module beside it. Each page then stays blank and says so, and the
// failure is told once however many pages are made.
TEST_F(Pages, WithoutItsEngineModuleAPageStaysBlankAndEveryLoadSaysSo) {
    // Set only in the child process started below, where this branch checks the pages and ends the
    // test.
    if (std::getenv("DV_HTML_PAGE_ALONE") != nullptr) {
        // Two pages, so the error output can show that the failure is told only once however many
        // pages are made.
        for (int i = 0; i < 2; ++i) {
            pal::html::Page page;
            EXPECT_EQ(page.loadHtml("<title>T</title><p>text</p>"), Load::NoEngine);
            EXPECT_EQ(page.navigate(installHelp() + L"index.html"), Load::NoEngine);
            page.layout(200, 100);
            EXPECT_EQ(page.location(), L"about:blank");
            EXPECT_EQ(page.title(), L"");
            EXPECT_EQ(page.extent().cx, 0);
            EXPECT_EQ(page.linkAt(5, 5), L"");
            EXPECT_EQ(page.anchorTop(L"top"), -1);
            page.selectAll();
            EXPECT_EQ(page.selectedText(), L"");
            Canvas canvas(20, 10);
            page.draw(canvas.dc, RECT{0, 0, 20, 10}, POINT{0, 0});
            EXPECT_EQ(GetPixel(canvas.dc, 10, 5), RGB(255, 255, 255));
        }
        return;
    }
    const std::filesystem::path alone = root() / "alone";
    std::filesystem::create_directories(alone);
    // Only the page library is copied, so the module looked for beside it is missing;
    // LD_LIBRARY_PATH makes the child load this copy.
    std::filesystem::copy_file(binDir() / "dvpal_html.so", alone / "dvpal_html.so");
    // The same test program is run again, filtered to this one test, with its standard error kept
    // in stderr.txt.
    const pal::test::ProgramEnding e = pal::test::runProgram(
        std::filesystem::read_symlink("/proc/self/exe"),
        {"--gtest_filter=Pages.WithoutItsEngineModuleAPageStaysBlankAndEveryLoadSaysSo"},
        root() / "stderr.txt", {{"DV_HTML_PAGE_ALONE", "1"}, {"LD_LIBRARY_PATH", alone.string()}});
    EXPECT_EQ(e.signal, 0) << e.err;
    EXPECT_EQ(e.exitCode, 0) << e.err;
    // The message names the module path beside the copied library, which shows it was looked for
    // there; a second search from just past the first finds no repeat.
    const std::string said =
        "The HTML page engine could not be loaded (" + (alone / "dvpal_html_engine.so").string();
    const size_t first = e.err.find(said);
    EXPECT_NE(first, std::string::npos) << e.err;
    EXPECT_EQ(e.err.find(said, first + 1), std::string::npos) << "told once: " << e.err;
}

} // namespace
