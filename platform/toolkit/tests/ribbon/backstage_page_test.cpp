// Backstage pages: their colours follow the theme, and the recent page lists and opens files.
#include "../tabclient/tab_client_fixture.h"

#include "afx/recent.h"
#include "pal/sandbox.h"
#include "pal/test/user_hooks.h"

#include <fstream>

namespace {

using toolkit_test::TabClientTest;

class BackstagePageTest : public TabClientTest {
protected:
    // The test below switches the paint manager's theme, so office2013light is put back before the
    // base teardown and the next test starts from the same theme.
    void TearDown() override {
        CXTPPaintManager::Current()->SetTheme(L"office2013light");
        TabClientTest::TearDown();
    }
};

TEST_F(BackstagePageTest, PageColoursComeFromTheThemeSettings) {
    const COLORREF fallback = RGB(1, 2, 3);
    // Both a key unknown in the right section and a known key in another section give back the
    // fallback unchanged.
    EXPECT_EQ(XTPIniColor(L"CommandBars.Ribbon.Backstage", L"Unknown", fallback), fallback);
    EXPECT_EQ(XTPIniColor(L"Elsewhere", L"PageBackground", fallback), fallback);
    for (LPCWSTR theme : {L"office2013light", L"office2016black"}) {
        ASSERT_TRUE(CXTPPaintManager::Current()->SetTheme(theme));
        CXTPRibbonBackstagePageRecent page;
        // The page stores and returns its own theme number, but the colours checked next are the
        // paint manager's window colours under the current theme.
        page.SetTheme(3);
        EXPECT_EQ(page.GetTheme(), 3);
        EXPECT_EQ(page.GetBackColor(), CXTPPaintManager::Current()->GetColors().clrWindow);
        EXPECT_EQ(page.GetTextColor(), CXTPPaintManager::Current()->GetColors().clrWindowText);
    }
}

TEST_F(BackstagePageTest, TheRecentPageListsTheFilesAndAClickOpensOne) {
    std::vector<std::wstring> paths;
    for (const char* name : {"older.sht", "newer.sht"}) {
        const auto file = pal::sandbox::root() / name;
        // Each file is created empty, so the list holds paths that exist and that the click can
        // open.
        std::ofstream(file) << "";
        paths.push_back(file.wstring());
    }
    // Numbered from 0, as the program builds its list: an entry's command is still the
    // recent-file command of its index.
    CRecentFileList list(0, L"Recent File List", L"File%d", 4);
    for (const auto& p : paths)
        list.Add(p.c_str());
    // The app borrows this stack list; it is cleared at the end of the test, before the list is
    // destroyed.
    app.m_pRecentFileList = &list;

    CXTPRibbonBackstagePageRecent page;
    ASSERT_TRUE(page.Create(XTP_IDD_RIBBONBACKSTAGEPAGE_RECENT, main));
    ::SetWindowPos(page.m_hWnd, HWND_TOP, 0, 0, 400, 300,
                   SWP_SHOWWINDOW); // over the client, as in the backstage
    ASSERT_EQ(page.GetItemCount(), 2);
    // Add puts the latest entry first, so newer.sht is item 0 and older.sht is item 1.
    EXPECT_EQ(page.GetItemPath(0), paths[1].c_str()) << "newest first";
    // Indexes past the end give an empty path, a point off every item hits nothing, and opening
    // item 5 fails.
    EXPECT_EQ(page.GetItemPath(2), L"");
    EXPECT_EQ(page.HitTest(CPoint(5, 5)), -1);
    EXPECT_FALSE(page.OpenItem(5));

    // Item 1 is older.sht; its centre is moved to screen coordinates because the click takes
    // screen points.
    CPoint second = page.GetItemRect(1).CenterPoint();
    page.ClientToScreen(&second);
    pal::test::click(second);
    run.pump();

    ASSERT_EQ(app.GetOpenDocumentCount(), 1);
    EXPECT_EQ(main->MDIGetActive()->GetActiveDocument()->GetPathName(), paths[0].c_str());
    page.DestroyWindow();
    app.m_pRecentFileList = nullptr;
}

} // namespace
