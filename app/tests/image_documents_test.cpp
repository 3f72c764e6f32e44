// Pictures opened from the open road: each is a document window of the main frame whose view
// centres, scrolls and zooms it (within bounds), a picture is saved in its own format or where the
// person says, and a file that is no whole picture is told in words that say why.
#include "main_initialisation_fixture.h"

#include "app/DocumentOpening.h"
#include "app/ImageDocument.h"
#include "frame/MainFrame.h"

#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/PrintBitmap.h"
#include "afx/mdi.h"
#include "pal/test/snapshot.h"
#include "pal/text.h"

#include <cmath>
#include <cstring>

namespace dvapp::test {
namespace {

namespace fs = std::filesystem;

// Command identifiers sent to the main frame as WM_COMMAND.
constexpr UINT kZoomOneToOne = 1104, kZoomIn = 1098, kZoomOut = 1099;
constexpr UINT kDocumentSave = 1029, kDocumentSaveAs = 1093;

TEST(ImageViewGeometry, APictureIsCentredWhenItFitsAndShowsTheScrolledPartClampedAtItsEdgesWhenNot) {
    // `origin` is the scroll offset given to the view, `source` the part of the picture drawn,
    // `destination` where in the client it goes, and `keptOrigin` the origin the view keeps
    // afterwards.
    struct Case {
        const char* what;
        CSize client;
        double zoom;
        CPoint origin;
        CRect source;
        CRect destination;
        CPoint keptOrigin;
    };
    const CSize image(160, 120);
    // Fits: (400-160)/2 = 120 and (300-120)/2 = 90. Odd margins: 120.5 rounds to 120 and 91.5 to
    // 92, half to even. Scrolled past the edge: a source left of 90 would pass 160-100, so it
    // stops at 60, and the top at 120-80 = 40, while the origin is kept as given.
    const Case cases[] = {
        {"fits, centred", {400, 300}, 1.0, {0, 0}, {0, 0, 160, 120}, {120, 90, 280, 210}, {120, 90}},
        {"odd margins round half to even",
         {401, 303},
         1.0,
         {0, 0},
         {0, 0, 160, 120},
         {120, 92, 280, 212},
         {120, 92}},
        {"exactly the client", {160, 120}, 1.0, {-7, -3}, {0, 0, 160, 120}, {0, 0, 160, 120}, {-7, -3}},
        {"scrolled", {100, 80}, 1.0, {-30, -20}, {30, 20, 130, 100}, {0, 0, 100, 80}, {-30, -20}},
        {"scrolled past the edge",
         {100, 80},
         1.0,
         {-90, -60},
         {60, 40, 160, 120},
         {0, 0, 100, 80},
         {-90, -60}},
        {"zoomed in and scrolled", {100, 80}, 2.0, {-50, -40}, {25, 20, 75, 60}, {0, 0, 100, 80}, {-50, -40}},
        {"wide client, tall picture",
         {400, 60},
         1.0,
         {0, -30},
         {0, 30, 160, 90},
         {120, 0, 280, 60},
         {120, -30}},
        // At the smallest zoom the rounded size would ask for more than the picture holds.
        {"smallest zoom", {100, 80}, 1.0 / 64, {0, 0}, {0, 0, 128, 120}, {49, 39, 51, 41}, {49, 39}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Zoomed by 2 with origin (-50,-40): the source starts at 50/2 = 25 and 40/2 = 20 and
        // spans 100/2 by 80/2. In the wide client only x is centred (120), and y keeps its scroll
        // of -30. At 1/64 the 2-pixel destination would want 128 rows, so it is cut to the
        // picture's 120.
        const ImageViewGeometry g = ComputeImageViewGeometry(c.client, image, c.zoom, c.origin);
        EXPECT_EQ(g.source, c.source);
        EXPECT_EQ(g.destination, c.destination);
        EXPECT_EQ(g.origin, c.keptOrigin);
    }
}

class ImageDocuments : public MainInitialisation {
protected:
    // A copy of a picture of the graphics library's fixtures in the sandbox.
    std::wstring picture(const std::string& name, const std::string& as = "") {
        // Overwriting lets a test copy the same fixture under several names, or again under one.
        const fs::path target = root() / (as.empty() ? name : as);
        fs::copy_file(sourcePath("outside/DVGC/tests/fixtures/" + name), target,
                      fs::copy_options::overwrite_existing);
        return pal::path::fromNative(target);
    }
    static CImageView* viewOf(CDocument* document) {
        POSITION at = document->GetFirstViewPosition();
        // A document made without a window has no view, and then this returns nullptr.
        return at != nullptr ? dynamic_cast<CImageView*>(document->GetNextView(at)) : nullptr;
    }
    // A command as the person gives it: to the main frame, which offers it to the active window.
    void command(UINT id, int times = 1) {
        // SendMessage is synchronous, so each command has done its work before the next is sent or
        // checked.
        for (int i = 0; i < times; ++i)
            onlyFrame()->SendMessage(WM_COMMAND, id, 0);
    }
};

TEST_F(ImageDocuments, APngJpegBmpAndTiffEachOpenAsTheActiveWindowOfItsOwnNamedByItsPath) {
    ASSERT_TRUE(start());
    CMainFrame* main = onlyFrame();
    ASSERT_NE(main, nullptr);
    std::vector<CDocument*> opened;
    // All four fixtures are 160 by 120, and each opens unmodified at zoom 1 in an active child
    // frame captioned with its path.
    for (const char* name : {"dial.png", "dial.jpg", "dial.bmp", "dial.tif"}) {
        SCOPED_TRACE(name);
        const std::wstring path = picture(name);
        CDocument* document = OpenDocumentByPath(path.c_str());
        auto* dib = dynamic_cast<CDibDoc*>(document);
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(dib->GetImageSize(), CSize(160, 120));
        EXPECT_EQ(std::wstring(dib->GetTitle().GetString()), path);
        EXPECT_FALSE(dib->IsModified());
        CImageView* view = viewOf(dib);
        ASSERT_NE(view, nullptr);
        CFrameWnd* frame = view->GetParentFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(main->MDIGetActive(), frame);
        CString caption;
        frame->GetWindowText(caption);
        EXPECT_EQ(std::wstring(caption.GetString()), path);
        EXPECT_DOUBLE_EQ(view->GetZoom(), 1.0);
        opened.push_back(document);
    }
    // The pictures are held by the image template, and the drawing documents stay empty.
    EXPECT_EQ(GetImageDocTemplate()->GetFirstDocPosition() != nullptr, true);
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(DocumentManager::Instance().GetDocuments().empty()) << "no drawing was made of a picture";
}

TEST_F(ImageDocuments,
       ShownWithoutActivatingTheActiveWindowStaysActiveAndAMaximisedOneMakesTheNextMaximised) {
    ASSERT_TRUE(start());
    CMainFrame* main = onlyFrame();
    CDocument* first = OpenDocumentByPath(picture("dial.png").c_str());
    ASSERT_NE(first, nullptr);
    CMDIChildWnd* firstFrame = main->MDIGetActive();
    ASSERT_NE(firstFrame, nullptr);

    // A document is made without a window, then shown with its last argument false, which leaves
    // the first frame active.
    CDocument* quiet = CreateImageDocument(picture("dial.bmp").c_str());
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(viewOf(quiet), nullptr) << "made without a window";
    ASSERT_TRUE(ShowImageDocument(quiet, L"quiet", nullptr, false));
    EXPECT_EQ(main->MDIGetActive(), firstFrame);

    // With the active child maximised, a picture opened with activation gets a frame that is both
    // active and maximised.
    main->MDIMaximize(firstFrame);
    BOOL maximised = FALSE;
    ASSERT_EQ(main->MDIGetActive(&maximised), firstFrame);
    ASSERT_TRUE(maximised);
    CDocument* next = OpenImageDocument(picture("dial.jpg").c_str(), L"next", nullptr, true);
    ASSERT_NE(next, nullptr);
    CFrameWnd* nextFrame = viewOf(next)->GetParentFrame();
    EXPECT_EQ(main->MDIGetActive(), nextFrame);
    EXPECT_TRUE(nextFrame->GetStyle() & WS_MAXIMIZE);
}

TEST_F(ImageDocuments, APictureThatIsNotWholeOrNotHoldableIsToldWhyAndLeavesNothingOpen) {
    const std::string png = pal::test::readFile(sourcePath("outside/DVGC/tests/fixtures/dial.png"));
    const std::string jpg = pal::test::readFile(sourcePath("outside/DVGC/tests/fixtures/dial.jpg"));
    // The BMP header is 54 bytes, with the width and height as 32-bit integers at offsets 18 and
    // 22. Only 64 pixel bytes are kept, and a side of 30000 makes the picture too large to show.
    std::string huge =
        pal::test::readFile(sourcePath("outside/DVGC/tests/fixtures/dial.bmp")).substr(0, 54 + 64);
    const std::int32_t side = 30000;
    std::memcpy(&huge[18], &side, 4);
    std::memcpy(&huge[22], &side, 4);
    std::string none = huge;
    // Zeroing both sizes gives a picture with no pixels.
    std::memset(&none[18], 0, 8);
    ASSERT_TRUE(start());
    // The message for content that is no picture is taken from the string resource, so the test
    // does not copy its wording.
    const std::string format = pal::text::toUtf8(DVLoadString(10046));
    struct Case {
        const char* file;
        std::string bytes;
        std::string box;
    };
    const Case cases[] = {
        {"cut.png", png.substr(0, png.size() - 40), "Cannot open \"@\": the file is cut short."},
        {"cut.jpg", jpg.substr(0, jpg.size() / 2), "Cannot open \"@\": the file is cut short."},
        {"none.bmp", none, "Cannot open \"@\": the picture has no pixels."},
        {"huge.bmp", huge, "Cannot open \"@\": the picture is too large to show."},
        {"notes.tif", "not a picture at all\n", format},
        {"empty.PNG", "", format},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path file = writeFile(c.file, c.bytes);
        // Only the boxes shown for this case are compared, one each.
        const size_t before = boxes().size();
        answer(IDOK);
        EXPECT_EQ(OpenDocumentByPath(pal::path::fromNative(file).c_str()), nullptr);
        const std::vector<std::string> shown = boxes();
        std::string box = c.box;
        // The '@' in the expected text stands for the file's path.
        if (const size_t at = box.find('@'); at != std::string::npos)
            box.replace(at, 1, file.string());
        EXPECT_EQ(std::vector<std::string>(shown.begin() + static_cast<long>(before), shown.end()),
                  std::vector<std::string>{box});
        EXPECT_EQ(pal::test::readFile(file), c.bytes) << "the file is left as it was";
    }
    answer(IDOK);
    // A missing file gives its own box. Afterwards no picture document and no child window remain
    // from any of the failures.
    EXPECT_EQ(OpenDocumentByPath(pal::path::fromNative(root() / "missing.png").c_str()), nullptr);
    EXPECT_EQ(boxes().back(), "File not found");
    EXPECT_EQ(GetImageDocTemplate()->GetFirstDocPosition(), nullptr);
    EXPECT_EQ(onlyFrame()->MDIGetActive(), nullptr);
}

// The kernel asks for picture documents through its callback object: one made without a window,
// its pixels, and its window shown later.
TEST_F(ImageDocuments, TheKernelMakesAPictureDocumentGetsItsPixelsAndShowsItLater) {
    ASSERT_TRUE(start());
    DravikServerAppProxy& kernel = *DravikServerAppProxy::Instance();
    // Bytes that are no picture give nullptr.
    EXPECT_EQ(kernel.CreateImageDocument(pal::path::fromNative(writeFile("notes.png", "notes")).c_str()),
              nullptr);
    CDocument* document = kernel.CreateImageDocument(picture("dial.png").c_str());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(viewOf(document), nullptr);
    // The pixel bytes are in blue, green, red order, so byte 2 is the red of the top-left pixel.
    const auto* pixels = static_cast<const std::uint8_t*>(kernel.GetImageDocumentDib(document));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(RGB(pixels[2], pixels[1], pixels[0]), RGB(200, 30, 30))
        << "the top-left pixel, of the red frame";
    EXPECT_EQ(kernel.GetImageDocumentDib(nullptr), nullptr);
    ASSERT_TRUE(kernel.ShowImageDocument(document));
    ASSERT_NE(viewOf(document), nullptr);
    EXPECT_EQ(onlyFrame()->MDIGetActive(), viewOf(document)->GetParentFrame());
    // This path shows no box to the person.
    EXPECT_TRUE(boxes().empty()) << "the kernel tells the person itself";
}

// In its view a picture smaller than the window is centred with the window colour around it.
TEST_F(ImageDocuments, ASmallerPictureIsCentredWithTheWindowColourAroundIt) {
    ASSERT_TRUE(start());
    CMainFrame* main = onlyFrame();
    CDocument* small = OpenDocumentByPath(picture("dial.png", "again.png").c_str());
    ASSERT_NE(small, nullptr);
    CImageView* view = viewOf(small);
    main->MDIMaximize(view->GetParentFrame());
    pal::test::pump();
    const pal::gdi::Surface seen = pal::test::snapshot(view->m_hWnd, true);
    CRect area;
    view->GetClientRect(&area);
    ASSERT_GT(area.Width(), 160);
    ASSERT_GT(area.Height(), 120);
    // Rounding is to the nearest value with halves to even, as in the view geometry: a width of
    // 401 gives 120.5, which becomes 120.
    const int left = static_cast<int>(std::nearbyint((area.Width() - 160) / 2.0));
    const int top = static_cast<int>(std::nearbyint((area.Height() - 120) / 2.0));
    // Two pixels in from opposite corners lie in the window-coloured band. One pixel inside the
    // centred corner is red, and one to its left is not.
    EXPECT_EQ(seen.pixel(2, 2), ::GetSysColor(COLOR_WINDOW)) << "the band around the picture";
    EXPECT_EQ(seen.pixel(area.Width() - 3, area.Height() - 3), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(seen.pixel(left + 1, top + 1), RGB(200, 30, 30)) << "the picture's red frame, centred";
    EXPECT_EQ(seen.pixel(left - 1, top + 1), ::GetSysColor(COLOR_WINDOW));
    EXPECT_TRUE(pal::test::keepSnapshot(main->m_hWnd, "picture-tab"));
}

TEST_F(ImageDocuments, ZoomingStaysWithinItsBoundsKeepsTheCentreAndComesBackToOneToOneExactly) {
    ASSERT_TRUE(start());
    CDocument* document = OpenDocumentByPath(picture("dial.png").c_str());
    ASSERT_NE(document, nullptr);
    CImageView* view = viewOf(document);
    ASSERT_NE(view, nullptr);
    // Thirty presses are more than the zoom range needs, so the zoom stops at each bound instead
    // of passing it.
    command(kZoomIn, 30);
    EXPECT_DOUBLE_EQ(view->GetZoom(), kMaxImageZoom);
    command(kZoomOut, 30);
    EXPECT_DOUBLE_EQ(view->GetZoom(), kMinImageZoom);
    command(kZoomOneToOne);
    // Each zoom-in doubles the zoom from 1:1: two presses give 4.0, and 1:1 comes back exactly,
    // not merely close.
    command(kZoomIn, 2);
    EXPECT_DOUBLE_EQ(view->GetZoom(), 4.0);
    command(kZoomOneToOne);
    EXPECT_EQ(view->GetZoom(), 1.0);

    // The picture's point under the client's centre stays there from one zoom to the next.
    CRect client;
    view->GetClientRect(&client);
    const double cx = client.Width() / 2.0;
    command(kZoomIn, 3);
    // The picture's x under the client centre is (cx - origin.x) / zoom. For example, with cx 300,
    // origin -900 and zoom 8 it is 150. The tolerance of 1 allows for the origin being whole
    // pixels.
    const auto pictureAtCentre = [&] { return (cx - view->GetOrigin().x) / view->GetZoom(); };
    const double before = pictureAtCentre();
    command(kZoomIn);
    EXPECT_NEAR(pictureAtCentre(), before, 1.0);
    command(kZoomOut, 2);
    EXPECT_NEAR(pictureAtCentre(), before, 1.0);
}

TEST_F(ImageDocuments, APictureLargerThanItsViewScrollsByLinePageAndThumbWithinItsRange) {
    ASSERT_TRUE(start());
    CDocument* document = OpenDocumentByPath(picture("dial.png").c_str());
    ASSERT_NE(document, nullptr);
    CImageView* view = viewOf(document);
    // Four doublings from 1:1 give 16 times 160 by 120, so the vertical range ends at 1920.
    command(kZoomIn, 4); // 2560 by 1920, larger than any view here
    pal::test::pump();
    ASSERT_TRUE(view->GetStyle() & WS_VSCROLL);
    ASSERT_TRUE(view->GetStyle() & WS_HSCROLL);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(view->m_hWnd, SB_VERT, &info);
    EXPECT_EQ(info.nMax, 1920);
    const int page = static_cast<int>(info.nPage);
    // A line is a tenth of a page, and at least 1.
    const int line = std::max(1, page / 10);
    ASSERT_GT(page, 10);

    struct Step {
        WORD code;
        WORD thumb;
        int position; // where the picture is scrolled to; the bar never shows less than 1
    };
    // Thumb to 0 scrolls to 0, and the next line down starts from the bar's 1, giving 1 + line.
    // SB_TOP and SB_ENDSCROLL leave the position where it is. A thumb at 0xFFFF, and a page down
    // near the end, both stop at 1920 - page.
    const Step steps[] = {
        {SB_THUMBPOSITION, 0, 0},           {SB_LINEDOWN, 0, 1 + line},
        {SB_PAGEDOWN, 0, 1 + line + page},  {SB_TOP, 0, 1 + line + page},
        {SB_ENDSCROLL, 0, 1 + line + page}, {SB_THUMBTRACK, 0xFFFF, 1920 - page},
        {SB_LINEUP, 0, 1920 - page - line}, {SB_PAGEDOWN, 0, 1920 - page},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.code);
        view->SendMessage(WM_VSCROLL, MAKEWPARAM(s.code, s.thumb), 0);
        ::GetScrollInfo(view->m_hWnd, SB_VERT, &info);
        // The bar never shows less than 1, while the origin follows the position exactly.
        EXPECT_EQ(info.nPos, std::max(1, s.position));
        EXPECT_EQ(view->GetOrigin().y, -s.position);
    }
}

TEST_F(ImageDocuments, SaveWritesThePictureInItsOwnFormatAndSaveAsAsksWhereAndAFailureIsTold) {
    ASSERT_TRUE(start());
    const std::wstring path = picture("dial.jpg", "photo.jpg");
    CDocument* document = OpenDocumentByPath(path.c_str());
    ASSERT_NE(document, nullptr);
    const std::string before = pal::test::readFile(pal::path::toNative(path));
    // Save writes the file again, so its bytes change, but it still begins with the JPEG
    // signature.
    command(kDocumentSave);
    const std::string after = pal::test::readFile(pal::path::toNative(path));
    EXPECT_NE(after, before) << "written again";
    EXPECT_EQ(after.rfind("\xFF\xD8\xFF", 0), 0u) << "still a JPEG after Save";

    const fs::path copy = root() / "copy.png";
    // Save As to a .png path writes PNG bytes, and the document then takes the new path.
    answer(pal::path::fromNative(copy));
    command(kDocumentSaveAs);
    EXPECT_EQ(pal::test::readFile(copy).rfind("\x89PNG", 0), 0u);
    EXPECT_EQ(std::wstring(document->GetPathName().GetString()), pal::path::fromNative(copy));

    const fs::path gif = root() / "copy.gif";
    // The path answers the file dialog and IDOK answers the error box that follows. A GIF is not
    // written, and the document keeps the path of the PNG copy.
    answer(pal::path::fromNative(gif));
    answer(IDOK);
    command(kDocumentSaveAs);
    EXPECT_FALSE(fs::exists(gif));
    EXPECT_EQ(boxes().back(), "Cannot save the picture \"" + gif.string() + "\".");
    EXPECT_EQ(std::wstring(document->GetPathName().GetString()), pal::path::fromNative(copy))
        << "a failed Save As keeps the file the picture had";
}

TEST(ImagePrinting, APicturePrintsAtOneDotAPixelOrSmallerToFitCentredOnThePage) {
    struct Case {
        CSize page, image;
        CRect place;
    };
    // At one dot a pixel 160 by 120 is centred at (1240-160)/2 = 540 and (1754-120)/2 = 817.
    // Halving 2480 by 1000 fits the width at 500 tall, with top (1754-500)/2 = 627. A 30000-by-1
    // line keeps 1 dot of height. An empty page or picture gives an empty rectangle.
    const Case cases[] = {
        {{1240, 1754}, {160, 120}, {540, 817, 700, 937}},   // small: as it is, centred
        {{1240, 1754}, {2480, 1000}, {0, 627, 1240, 1127}}, // wide: fits the width
        {{1240, 1754}, {1000, 3508}, {370, 0, 870, 1754}},  // tall: fits the height
        {{1240, 1754}, {30000, 1}, {0, 876, 1240, 877}},    // a line stays a line
        {{1240, 1754}, {0, 0}, {0, 0, 0, 0}},
        {{0, 0}, {160, 120}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitPictureOnPage(c.page, c.image), c.place) << c.image.cx << "x" << c.image.cy;
}

// The print preview covers the view with the page as it will print: white on the desk, the
// picture in its middle; the command again, or Escape, takes it away.
TEST_F(ImageDocuments, ThePrintPreviewShowsThePageWithThePictureUntilAskedAgainOrEscape) {
    ASSERT_TRUE(start());
    CMainFrame* main = onlyFrame();
    CDocument* document = OpenDocumentByPath(picture("dial.png").c_str());
    ASSERT_NE(document, nullptr);
    CImageView* view = viewOf(document);
    main->MDIMaximize(view->GetParentFrame());
    pal::test::pump();
    command(ID_FILE_PRINT_PREVIEW);
    CWnd* preview = view->GetPrintPreview();
    ASSERT_NE(preview, nullptr);
    CRect client;
    CRect covered;
    view->GetClientRect(&client);
    preview->GetClientRect(&covered);
    // The preview covers exactly the view's client area.
    EXPECT_EQ(covered.Size(), client.Size());
    pal::test::pump();
    const pal::gdi::Surface seen = pal::test::snapshot(preview->m_hWnd, true);
    EXPECT_TRUE(pal::test::keepSnapshot(preview->m_hWnd, "picture_print_preview", true));
    const CPoint middle = covered.CenterPoint();
    // The desk is grey and the page is white, here sampled 30 pixels down, above the picture.
    EXPECT_EQ(seen.pixel(2, 2), RGB(200, 200, 200)) << "the desk";
    EXPECT_EQ(seen.pixel(middle.x, 30), RGB(255, 255, 255)) << "the page, above the picture";
    int red = 0;
    // Reddish pixels are counted in the 80-by-80 square around the middle, and more than 20 of the
    // 6400 are expected.
    for (int y = middle.y - 40; y < middle.y + 40; ++y)
        for (int x = middle.x - 40; x < middle.x + 40; ++x)
            red += GetRValue(seen.pixel(x, y)) > 150 && GetGValue(seen.pixel(x, y)) < 100;
    EXPECT_GT(red, 20) << "the picture's red frame in the middle of the page";

    // Escape closes the preview, and the command works as a toggle.
    view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(view->GetPrintPreview(), nullptr);
    command(ID_FILE_PRINT_PREVIEW);
    EXPECT_NE(view->GetPrintPreview(), nullptr);
    command(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(view->GetPrintPreview(), nullptr) << "the command again";
}

TEST_F(ImageDocuments, PrintWritesThePictureToThePdfFileThePrintDialogNamesAndCancelWritesNothing) {
    ASSERT_TRUE(start());
    CDocument* document = OpenDocumentByPath(picture("dial.png").c_str());
    ASSERT_NE(document, nullptr);
    constexpr UINT kDocumentPrint = 1027;

    const fs::path cancelled = root() / "cancelled.pdf";
    // Cancelling the print dialog writes nothing.
    answer(IDCANCEL);
    command(kDocumentPrint);
    EXPECT_FALSE(fs::exists(cancelled));

    // The document's own print command and ID_FILE_PRINT each write a one-page PDF to the path the
    // dialog was given.
    for (const auto& [name, id] : {std::pair{"by the document.pdf", kDocumentPrint},
                                   std::pair{"by the view.pdf", UINT(ID_FILE_PRINT)}}) {
        SCOPED_TRACE(name);
        const fs::path pdf = root() / name;
        answer(pal::path::fromNative(pdf));
        command(id);
        const std::string bytes = pal::test::readFile(pdf);
        EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
        size_t pages = 0;
        for (size_t at = bytes.find("/Type /Page"); at != std::string::npos;
             at = bytes.find("/Type /Page", at + 1))
            pages += bytes.compare(at, 12, "/Type /Pages") != 0;
        EXPECT_EQ(pages, 1u) << "one page with the picture";
    }
    EXPECT_TRUE(boxes().empty());

    // A file that leads into a folder that is not there: the dialog lets it by (its own folder
    // is there), the writing fails.
    const fs::path nowhere = root() / "x.pdf";
    // The link's own folder exists, so the dialog accepts it, but its target folder does not, so
    // the writing fails and a box reports it.
    fs::create_symlink(root() / "no such folder" / "x.pdf", nowhere);
    answer(pal::path::fromNative(nowhere));
    answer(IDOK);
    command(kDocumentPrint);
    ASSERT_FALSE(boxes().empty()) << "a print that could not be written is told";
    EXPECT_EQ(boxes().back(), "Cannot print to \"" + nowhere.string() + "\".");
}

} // namespace
} // namespace dvapp::test
