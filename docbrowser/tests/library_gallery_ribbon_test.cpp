// A library gallery in a ribbon group: as wide as its item columns or one column when automatic,
// as high as the group lets it be, with its drawings' captions under their icons.
#include "docbrowser/LibraryGallery.h"

#include "DravikKernel/ApplicationEvents.h"
#include "DravikKernel/DocumentsMenu.h"
#include "DravikUI/ImageManager.h"
#include "DravikUI/Ribbon.h"

#include "XTToolkitPro.h"
#include "afxwin.h"
#include "pal/path.h"
#include "pal/test/mfc_app.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"
#include "xtp/MultiMonitor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace DocumentsMenu;

// A minimal MDI frame whose creation adds the ribbon bar; returning -1 from OnCreate aborts the
// window if the command bars or the ribbon cannot be made.
class Frame : public CXTPMDIFrameWnd {
public:
    Dravik::UI::RibbonBar* ribbon = nullptr;
    int OnCreate(LPCREATESTRUCTW lpcs) {
        if (CXTPMDIFrameWnd::OnCreate(lpcs) == -1 || !InitCommandBars())
            return -1;
        ribbon = static_cast<Dravik::UI::RibbonBar*>(
            GetCommandBars()->Add(L"Ribbon", xtpBarTop, RUNTIME_CLASS(Dravik::UI::RibbonBar)));
        return ribbon != nullptr ? 0 : -1;
    }
    // Every command from 1 to 60000 is routed here and enabled below, so ribbon controls such as
    // the gallery with id 1072 show as enabled.
    void OnAnyCommand(UINT) {}
    void OnUpdateAny(CCmdUI* ui) { ui->Enable(TRUE); }

protected:
    // Left empty because MFC's frame deletes itself here by default, while this frame is a member
    // of the App object and must not be deleted.
    void PostNcDestroy() override {}
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Frame, CXTPMDIFrameWnd)
ON_WM_CREATE()
ON_COMMAND_RANGE(1, 60000, &Frame::OnAnyCommand)
ON_UPDATE_COMMAND_UI_RANGE(1, 60000, &Frame::OnUpdateAny)
END_MESSAGE_MAP()

using App = pal::test::OneFrameApp<Frame>;

class GalleryRibbonTest : public pal::test::SandboxTest {
protected:
    // Starts the application, keeps its ribbon, and registers an SVG sheet as the icon for .grb
    // files, the icon the gallery shows when a file carries none.
    void SetUp() override {
        SandboxTest::SetUp();
        run = std::make_unique<pal::test::AppRun>(app);
        ASSERT_TRUE(run->init());
        ribbon = app.frame.ribbon;
        // Drawings show a sheet with a corner folded, as the browser's rows do.
        const std::filesystem::path sheet = writeFile(
            "sheet.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32">)"
                         R"(<path d="M6 2h14l6 6v22H6z" fill="#ffffff" stroke="#2060c0" stroke-width="2"/>)"
                         R"(<path d="M20 2v6h6" fill="none" stroke="#2060c0" stroke-width="2"/></svg>)");
        auto* images = Dravik::UI::ImageManager::GetInstance(true);
        images->SetExtensionIcon(L".grb",
                                 images->AddCustomIconFromFile(pal::path::fromNative(sheet).c_str()));
    }
    void TearDown() override {
        // Undoes SetUp in reverse: configurations and the .grb icon first, then the image
        // manager's remembered paths, the application run, and finally user state.
        GlobalCfgGroup().Clear();
        Dravik::UI::ImageManager::GetInstance(true)->SetExtensionIcon(L".grb", 0);
        Dravik::UI::ImageManager::GetInstance(true)->ForgetPaths();
        run.reset();
        pal::test::resetUserState();
        SandboxTest::TearDown();
    }
    // A library of drawings in the sandbox, in an open configuration.
    ILibrary* library(const std::string& name, std::initializer_list<const char*> drawings) {
        std::filesystem::create_directories(root() / "lib" / name);
        for (const char* drawing : drawings)
            writeFile("lib/" + name + "/" + drawing, "drawing");
        if (configuration == nullptr)
            configuration = GlobalCfgGroup().Add(std::make_unique<IConfiguration>(L"Works"));
        // The folder path is given with a trailing slash.
        return configuration->AddLibrary(
            CreateLibrary((pal::path::fromNative(root() / "lib" / name) + L"/").c_str()));
    }
    // Adds the gallery with command id 1072 to a new "Library" tab and "Fasteners" group, names
    // its library as the subject, and lays out and pumps so sizes are final when it returns.
    Dravik::UI::LibraryGallery* placed(const wchar_t* subject) {
        auto* gallery = new Dravik::UI::LibraryGallery;
        ribbon->AddTab(L"Library")->AddGroup(L"Fasteners")->Add(gallery, 1072);
        gallery->SetLibrariesGroupId(subject);
        ribbon->RecalcLayout();
        run->pump();
        return gallery;
    }

    // The frame's client area is 1200 by 400 pixels, which sets how much room the ribbon group
    // has.
    App app{L"Library gallery", CRect(20, 20, 1220, 420)};
    std::unique_ptr<pal::test::AppRun> run;
    Dravik::UI::RibbonBar* ribbon = nullptr;
    IConfiguration* configuration = nullptr;
};

// 0 or less means automatic; the ribbon lays the gallery out again at once when asked.
TEST_F(GalleryRibbonTest, ALibraryGallerysWidthIsSetInItemColumns) {
    library("Bolts", {"a.grb", "b.grb", "c.grb", "d.grb", "e.grb", "f.grb", "g.grb", "h.grb", "i.grb"});
    Dravik::UI::LibraryGallery* gallery = placed(L"Bolts");
    ASSERT_EQ(gallery->GetItemCount(), 9);
    // Nine items but room for one column: the width of automatic mode.
    const int automatic = gallery->GetColumnCount();
    EXPECT_EQ(automatic, 1) << "room for one column";
    struct Case {
        int given, stored, shown;
    };
    // Positive widths are stored and shown as given; zero and negative widths are stored as -1 and
    // fall back to the automatic column count.
    for (const Case& c : {Case{3, 3, 3}, Case{7, 7, 7}, Case{0, -1, automatic}, Case{-5, -1, automatic}}) {
        gallery->SetWidth(c.given, true);
        EXPECT_EQ(gallery->GetWidth(), c.stored) << c.given;
        EXPECT_EQ(gallery->GetColumnCount(), c.shown) << c.given;
    }
    // With false the new width waits; only the RecalcLayout below applies it.
    gallery->SetWidth(2, false);
    EXPECT_EQ(gallery->GetColumnCount(), automatic) << "delayed until the next layout";
    ribbon->RecalcLayout();
    EXPECT_EQ(gallery->GetColumnCount(), 2);
}

TEST_F(GalleryRibbonTest, AnItemHoldsTwoCaptionLinesUnderTheIconAndTheGroupBoundsTheHeight) {
    // The long first name makes the two-line caption under the icon matter for the item size.
    library("Bolts", {"hex head bolt.grb", "stud.grb", "washer.grb", "nut.grb"});
    Dravik::UI::LibraryGallery* gallery = placed(L"Bolts");
    gallery->SetWidth(4, true);
    CClientDC dc(ribbon);
    CFont* old = dc.SelectObject(CXTPPaintManager::Current()->GetRegularFont());
    TEXTMETRICW metrics{};
    dc.GetTextMetrics(&metrics);
    dc.SelectObject(old);
    const CSize item = gallery->GetItems()->GetItemSize();
    // Two text lines, two scaled 2-pixel gaps and the icon: with 16-pixel text, zero scaling
    // offsets and a 32-pixel icon, 32 + 4 + 32 gives 68.
    EXPECT_EQ(item.cy, 2 * metrics.tmHeight + 2 * CXTPDpi::ScaleY(2) + ::GetSystemMetrics(SM_CYICON));
    // Integer arithmetic: a height of 68 gives a width of 102, one and a half times the height.
    EXPECT_EQ(item.cx, item.cy * 3 / 2);
    const CRect rect = gallery->GetRect();
    const CRect borders = gallery->GetBorders();
    EXPECT_GT(borders.right, borders.left) << "the drop-down button stands at the right";
    // The width is exactly the left and right borders plus four item widths, with no gap between
    // items.
    EXPECT_EQ(rect.Width(), borders.left + 4 * item.cx + borders.right);
    CXTPRibbonPaintManager* paint = CXTPRibbonPaintManager::Current();
    // Bounded by the group area less its caption, so the gallery never covers the group's title.
    EXPECT_LE(rect.Height(), paint->GetGroupsHeight() - paint->GetGroupCaptionHeight());
    EXPECT_EQ(gallery->GetColumnCount(), 4);

    pal::test::keepSnapshot(app.frame.GetSafeHwnd(), "library_gallery_in_ribbon");
}

// A drawing shows the icon its file carries; once the file no longer holds one (the icon-changed
// event tells the gallery to look again), the drawings' icon shows in its place.
TEST_F(GalleryRibbonTest, ADrawingShowsTheIconItsFileCarries) {
    library("Plates", {"plate.grb", "spare.grb"});
    // Real drawings replace the placeholders so each file carries an icon of its own.
    for (const char* name : {"plate.grb", "spare.grb"})
        std::filesystem::copy_file(binDir() / "Samples" / "sample-a3.grb", root() / "lib/Plates" / name,
                                   std::filesystem::copy_options::overwrite_existing);
    Dravik::UI::LibraryGallery* gallery = placed(L"Plates");
    gallery->SetWidth(2, true);
    ribbon->RecalcLayout();
    ribbon->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    run->pump();
    // Kept as the reference picture taken while the files still carry their icons.
    const pal::gdi::Surface own = pal::test::snapshot(ribbon->GetSafeHwnd());
    pal::test::keepSnapshot(app.frame.GetSafeHwnd(), "library_gallery_drawing_icons");

    // Overwriting with plain text leaves the files with no icon to read.
    writeFile("lib/Plates/plate.grb", "no drawing");
    writeFile("lib/Plates/spare.grb", "no drawing");
    ApplicationEventManager::runEvent(1036, ApplicationEventArgs());
    ribbon->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    run->pump();
    // Any pixel change shows the gallery looked again after the event and drew the fallback icon
    // instead.
    EXPECT_GT(pal::test::differingPixels(own, pal::test::snapshot(ribbon->GetSafeHwnd())), 0u);
}

// The drop-down takes as many columns as the gallery shows and a row for each of them, up to a
// third of the screen; it lists the gallery's own items under the gallery's command and subject.
TEST_F(GalleryRibbonTest, TheDropDownOpensAsWideAsTheGalleryWithRowsForEveryItemUpToAThirdOfTheScreen) {
    struct Case {
        const char* library;
        int drawings, rows;
    };
    // The drop-down may grow to one third of the height of the monitor work area holding the
    // ribbon.
    const int third = CXTPMultiMonitor::GetWorkArea(ribbon->GetSafeHwnd()).Height() / 3;
    // Rows are the drawings over four columns rounded up: 10 gives 3, 4 gives 1 and 60 gives 15.
    for (const Case& c : {Case{"Bolts", 10, 3}, Case{"Nuts", 4, 1}, Case{"Screws", 60, 15}}) {
        SCOPED_TRACE(c.library);
        std::vector<std::string> names;
        for (int i = 0; i < c.drawings; ++i)
            names.push_back("part " + std::to_string(100 + i) + ".grb");
        std::filesystem::create_directories(root() / "lib" / c.library);
        for (const std::string& name : names)
            writeFile(std::string("lib/") + c.library + "/" + name, "drawing");
        // The files already exist with their generated names, so the library is added with no
        // drawings of its own.
        library(c.library, {});
        const std::wstring subject(c.library, c.library + std::strlen(c.library));
        Dravik::UI::LibraryGallery* gallery = placed(subject.c_str());
        // Selecting the newest tab puts this case's gallery on screen; earlier cases left their
        // tabs behind.
        ribbon->SetCurSel(ribbon->GetTabCount() - 1);
        gallery->SetWidth(4, true);
        run->pump();
        ASSERT_EQ(gallery->GetColumnCount(), 4);
        ASSERT_NE(gallery->GetCommandBar(), nullptr);
        // The first control in the gallery's command bar is the drop-down copy, which must share
        // the gallery's items, id and parameter.
        auto* dropDown =
            dynamic_cast<Dravik::UI::LibraryGallery*>(gallery->GetCommandBar()->GetControls()->GetAt(0));
        ASSERT_NE(dropDown, nullptr);
        EXPECT_TRUE(dropDown->IsDropDownGallery());
        EXPECT_EQ(dropDown->GetCommandBar(), nullptr) << "no drop-down of its own";
        EXPECT_EQ(dropDown->GetItems(), gallery->GetItems());
        EXPECT_EQ(dropDown->GetID(), 1072);
        EXPECT_EQ(dropDown->GetParameter(), gallery->GetParameter());

        ASSERT_TRUE(gallery->OnSetPopup(TRUE));
        run->pump();
        const CSize item = gallery->GetItems()->GetItemSize();
        const CSize size = dropDown->GetSize(nullptr);
        // Rows past the third scroll, with a scroll bar beside the four columns.
        const bool scrolls = 2 + c.rows * item.cy + 2 > third;
        EXPECT_EQ(dropDown->HasScrollBar(), scrolls);
        // Four columns plus the two borders, and a vertical scroll bar's width only when the rows
        // scroll.
        EXPECT_EQ(size.cx, 2 + 4 * item.cx + 2 + (scrolls ? ::GetSystemMetrics(SM_CXVSCROLL) : 0));
        EXPECT_EQ(size.cy, std::min(2 + c.rows * item.cy + 2, third));
        EXPECT_EQ(dropDown->GetColumnCount(), 4);
        if (c.drawings == 10)
            pal::test::keepSnapshot(gallery->GetCommandBar()->GetSafeHwnd(), "library_gallery_drop_down");
        if (scrolls) {
            // Making the last item hot must scroll it into view, which puts the position at its
            // limit.
            dropDown->SetHotItem(c.drawings - 1);
            EXPECT_EQ(dropDown->GetScrollPos(), dropDown->GetScrollLimit()) << "the last row in view";
            EXPECT_GT(dropDown->GetScrollLimit(), 0);
            gallery->GetCommandBar()->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            pal::test::keepSnapshot(gallery->GetCommandBar()->GetSafeHwnd(),
                                    "library_gallery_drop_down_scrolled");
        }
        EXPECT_TRUE(gallery->OnSetPopup(FALSE));

        // Sized once: a later width leaves the drop-down as it first opened.
        gallery->SetWidth(2, true);
        ASSERT_TRUE(gallery->OnSetPopup(TRUE));
        EXPECT_EQ(dropDown->GetSize(nullptr), size);
        gallery->OnSetPopup(FALSE);
    }
}

} // namespace
