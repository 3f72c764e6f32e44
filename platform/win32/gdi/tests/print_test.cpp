// The PDF printer: documents and pages in order, the file named by the document, nothing left
// behind by a document abandoned or out of order.
#include "win/gdi.h"
#include "win/gdi/print.h"

#include "pal/path.h"
#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The fixture writes each test's files under its root(). output joins a name to that root and
// converts it to a wide path with pal::path::fromNative.
class Printing : public pal::test::SandboxTest {
protected:
    // The pages a PDF file holds (0 for no file or one that is not a PDF).
    static int pagesOf(const std::filesystem::path& file) {
        const std::string bytes = pal::test::readFile(file);
        // rfind from position 0 matches only at the start, so anything not opening with %PDF-
        // counts as no pages.
        if (bytes.rfind("%PDF-", 0) != 0)
            return 0;
        int pages = 0;
        for (size_t at = bytes.find("/Type /Page"); at != std::string::npos;
             at = bytes.find("/Type /Page", at + 1))
            pages += bytes.compare(at, 12, "/Type /Pages") != 0;
        return pages;
    }
    std::wstring output(const std::string& name) const { return pal::path::fromNative(root() / name); }
};

TEST_F(Printing, OnlyThePdfPrinterMakesAPrinterDc) {
    struct Case {
        const wchar_t* driver;
        const wchar_t* device;
        bool printer;
    };
    // The device name PDF is matched in any case, with WINSPOOL in any case or no driver at all.
    // Another device, no device or another driver makes no DC.
    const Case cases[] = {
        {L"WINSPOOL", L"PDF", true},    {nullptr, L"pdf", true},       {L"winspool", L"Pdf", true},
        {L"WINSPOOL", L"Laser", false}, {L"WINSPOOL", nullptr, false}, {L"OTHER", L"PDF", false},
    };
    for (const Case& c : cases) {
        HDC dc = CreateDCW(c.driver, c.device, nullptr, nullptr);
        EXPECT_EQ(dc != nullptr, c.printer) << (c.device ? "device" : "no device");
        if (dc) {
            EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 150);
            // A4 is 210 by 297 mm, about 8.27 by 11.69 inches; times 150 that rounds to 1240 by
            // 1754 dots.
            EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1240) << "A4 at 150 dots per inch";
            EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 1754);
            DeleteDC(dc);
        }
    }
    HDC screen = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    EXPECT_EQ(PrinterDotsPerInch(screen), 0);
    EXPECT_EQ(StartDocW(screen, nullptr), SP_ERROR) << "a screen DC prints nothing";
    DeleteDC(screen);
}

TEST_F(Printing, EachPageDrawnBecomesAPageOfTheNamedFile) {
    HDC dc = CreateDCW(L"WINSPOOL", L"PDF", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    const std::wstring file = output("two pages.pdf");
    DOCINFOW info{sizeof(DOCINFOW), L"Picture", file.c_str(), nullptr, 0};
    ASSERT_GT(StartDocW(dc, &info), 0);
    // Each step may only follow its pair: a second StartDocW, StartPage or EndPage before the
    // matching end fails, as does a second EndDoc.
    EXPECT_EQ(StartDocW(dc, &info), SP_ERROR) << "one document at a time";
    for (int page = 0; page < 2; ++page) {
        ASSERT_GT(StartPage(dc), 0);
        EXPECT_EQ(StartPage(dc), SP_ERROR);
        const RECT box{100, 100, 600, 400};
        FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ASSERT_GT(EndPage(dc), 0);
        EXPECT_EQ(EndPage(dc), SP_ERROR);
    }
    ASSERT_GT(EndDoc(dc), 0);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    // Two drawn pages make a file with two page objects, named as DOCINFOW's output name gave,
    // spaces included.
    EXPECT_EQ(pagesOf(pal::path::toNative(file)), 2);
    DeleteDC(dc);
}

TEST_F(Printing, DocumentsWithoutAFileAbandonedOrLeftOpenLeaveNothing) {
    HDC dc = CreateDCW(nullptr, L"PDF", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(StartPage(dc), SP_ERROR) << "no document";
    // A document needs an output name that can be written; no name, or a path in a folder that
    // does not exist, is refused.
    DOCINFOW none{sizeof(DOCINFOW), L"Picture", nullptr, nullptr, 0};
    EXPECT_EQ(StartDocW(dc, &none), SP_ERROR);
    const std::wstring missingFolder = output("no such folder/x.pdf");
    DOCINFOW unwritable{sizeof(DOCINFOW), L"Picture", missingFolder.c_str(), nullptr, 0};
    EXPECT_EQ(StartDocW(dc, &unwritable), SP_ERROR);

    const std::wstring aborted = output("aborted.pdf");
    DOCINFOW info{sizeof(DOCINFOW), L"Picture", aborted.c_str(), nullptr, 0};
    ASSERT_GT(StartDocW(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    // Abandoning a started document leaves no file at its name.
    EXPECT_GT(AbortDoc(dc), 0);
    EXPECT_FALSE(std::filesystem::exists(pal::path::toNative(aborted)));

    // A page still open when the document ends is put in; a DC deleted mid-document leaves nothing.
    const std::wstring open = output("open page.pdf");
    DOCINFOW second{sizeof(DOCINFOW), L"Picture", open.c_str(), nullptr, 0};
    ASSERT_GT(StartDocW(dc, &second), 0);
    ASSERT_GT(StartPage(dc), 0);
    // EndDoc closes the still-open page itself, giving one page.
    ASSERT_GT(EndDoc(dc), 0);
    EXPECT_EQ(pagesOf(pal::path::toNative(open)), 1);
    const std::wstring dropped = output("dropped.pdf");
    DOCINFOW third{sizeof(DOCINFOW), L"Picture", dropped.c_str(), nullptr, 0};
    ASSERT_GT(StartDocW(dc, &third), 0);
    DeleteDC(dc);
    EXPECT_FALSE(std::filesystem::exists(pal::path::toNative(dropped)));
}

} // namespace
