// A drawing's page leaves the program as a person asks for it: exported from the backstage's
// Export page as a picture and a PDF, and printed with Ctrl+P, each file named in its dialog and
// read back by a library that knows its format.
#include "x11_program_fixture.h"

#include "pal/test/unusable_roots.h"

#include <regex>

namespace dvapp::test::x11 {
namespace {

// Where the backstage's Export tab lies, from the main window's top-left corner, and the
// Export page's format tiles: PDF first, PNG to its right.
constexpr POINT kExportTab{51, 396};
constexpr POINT kPdfTile{275, 114};
constexpr POINT kPngTile{503, 114};

int pngWidth(const fs::path& file) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(file.c_str());
    const int width =
        cairo_surface_status(image) == CAIRO_STATUS_SUCCESS ? cairo_image_surface_get_width(image) : 0;
    cairo_surface_destroy(image);
    return width;
}

class ExportingProgramOnX11 : public ProgramOnX11 {
protected:
    // What the PDF reader says of a file in the person's Documents.
    std::string pdfInfo(const char* name) const {
        return pal::test::runProgram("/usr/bin/pdfinfo", {(documents() / name).string()},
                                     root() / "pdfinfo.err", {})
            .out;
    }

    // Chooses the format at `tile` of the backstage's Export page; true once the dialog that names
    // the file has the keyboard. The backstage stays open after an export.
    bool chooseExport(Window main, POINT tile) {
        const RECT frame = onScreen(main);
        pal::test::clickAt(dpy_, frame.left + tile.x, frame.top + tile.y);
        return eventually([&] { return titled("Export") != 0 && focused() != main; });
    }
};

TEST_F(ExportingProgramOnX11, ThePageExportedFromTheBackstageIsAPictureAndAPdfOfThePage) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);

    std::vector<unsigned long> before = panes(main);
    keys({XK_Alt_L, XK_f});
    ASSERT_TRUE(eventually([&] { return panes(main) != before; })) << "the backstage opens";
    // Each click waits for the page it lands on to have settled, as a person's eye does.
    ASSERT_TRUE(keepPicture(main, "x11-export-backstage"));
    const RECT frame = onScreen(main);
    pal::test::clickAt(dpy_, frame.left + kExportTab.x, frame.top + kExportTab.y);
    ASSERT_TRUE(keepPicture(main, "x11-export-page"));
    ASSERT_TRUE(chooseExport(main, kPngTile)) << "the PNG format opens the export dialog";
    EXPECT_TRUE(keepPicture(titled("Export"), "x11-export-dialog"));
    type("plan-page");
    keys({XK_Return});
    ASSERT_TRUE(eventually([&] { return pngWidth(documents() / "plan-page.png") == 2480; }))
        << "the A3 page at 150 dpi";
    ASSERT_TRUE(eventually([&] { return focused() == main; }));

    ASSERT_TRUE(chooseExport(main, kPdfTile)) << "the PDF format opens the export dialog";
    type("plan-page");
    keys({XK_Return});
    ASSERT_TRUE(eventually([&] {
        return std::regex_search(pdfInfo("plan-page.pdf"),
                                 std::regex(R"(Page size:\s+1190.55 x 841.89 pts)"));
    })) << "one page of A3 paper";
}

TEST_F(ExportingProgramOnX11, CtrlPPrintsTheDrawingsPageToTheFileNamedInThePrintDialog) {
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    chord({XK_Control_L}, XK_p);
    Window dialog = 0;
    ASSERT_TRUE(eventually([&] { return (dialog = titled("Save As")) != 0 && focused() != main; }))
        << "the print dialog asks where the printer's file goes";
    type("plan-print");
    keys({XK_Return});
    EXPECT_TRUE(eventually(
        [&] { return std::regex_search(pdfInfo("plan-print.pdf"), std::regex(R"(\nPages:\s+1\n)")); }));
}

} // namespace
} // namespace dvapp::test::x11
