// The browser's library and drawing commands in the running program: a library's tool bar in
// the main window, a library's drawing inserted into the active drawing by its library name,
// and the library's menu as a person sees it.
#include "main_initialisation_fixture.h"

#include "app/DocumentOpening.h"
#include "docbrowser/BrowserIcons.h"
#include "docbrowser/ContextMenuItems.h"
#include "docbrowser/LibraryRecords.h"
#include "frame/MainFrame.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentFile.h"
#include "DravikKernel/DocumentImage.h"
#include "DravikKernel/DocumentsMenu.h"
#include "DravikKernel/FragmentPath.h"
#include "DravikKernel/View.h"
#include "XTToolkitPro.h"
#include "pal/path.h"
#include "pal/test/snapshot.h"
#include "pal/text.h"

#include <filesystem>

namespace dvapp::test {
namespace {

using namespace DocumentsMenu;

class BrowserCommandsProgram : public MainInitialisation {
protected:
    void TearDown() override {
        GlobalCfgGroup().Clear();
        MainInitialisation::TearDown();
    }
    // A configuration holding a library "Fasteners" over a sandbox folder with a fragment
    // Bolt.grb of three lines.
    ILibrary* fasteners() {
        const std::filesystem::path folder = root() / "Fasteners";
        std::filesystem::create_directories(folder);
        CDvw32Doc fragment;
        fragment.SetKind(Dravik::DocumentKind::Fragment);
        for (int i = 0; i < 3; ++i)
            fragment.Cont2D()->AddElement(
                {Dravik::ElementKind::Line, 0, 0, L"b" + std::to_wstring(i), {0, 5.0 * i, 10, 5.0 * i}, {}});
        std::wstring error;
        EXPECT_TRUE(fragment.DoFileSave(pal::path::fromNative(folder / "Bolt.grb"), &error));
        auto configuration = std::make_unique<IConfiguration>(L"Works");
        ILibrary* library =
            configuration->AddLibrary(CreateLibrary((pal::path::fromNative(folder) + L"/").c_str()));
        GlobalCfgGroup().Add(std::move(configuration));
        return library;
    }
};

TEST_F(BrowserCommandsProgram, ALibrarysToolBarJoinsTheMainWindow) {
    ASSERT_TRUE(start());
    ILibrary* library = fasteners();
    CXTPCommandBars* bars = onlyFrame()->GetCommandBars();
    const int before = bars->GetCount();
    LibraryMenuItems::CreateToolBar(library).Execute();
    ASSERT_EQ(bars->GetCount(), before + 1);
    CXTPCommandBar* bar = bars->GetAt(bars->GetCount() - 1);
    EXPECT_EQ(std::wstring(bar->GetTitle().GetString()), L"Fasteners");
    EXPECT_EQ(bar->GetControls()->GetCount(), 1) << "one button for Bolt.grb";
    // Two libraries chosen: no bar.
    LibraryMenuItems::CreateToolBar(std::vector<ILibrary*>{library, library}).Execute();
    EXPECT_EQ(bars->GetCount(), before + 1);
}

TEST_F(BrowserCommandsProgram, ALibrarysDrawingGoesIntoTheActiveDrawingByItsLibraryName) {
    const std::wstring plan = copySample("plan.grb");
    ASSERT_TRUE(start());
    ASSERT_NE(OpenDocumentByPath(plan.c_str()), nullptr);
    pal::test::pump();
    auto* view = dynamic_cast<CDVView*>(onlyFrame()->GetActiveDravikView());
    ASSERT_NE(view, nullptr);
    ILibrary* library = fasteners();
    const std::wstring bolt = GetLibraryAbsolutePath(library) + L"Bolt.grb";
    const std::size_t before = view->GetDvwDocument()->Cont2D()->GetElements().size();
    DocumentMenuItems::Insert insert(bolt, false, library);
    ASSERT_TRUE(insert.GetEnabled());
    insert.Execute();
    EXPECT_EQ(CFragmentPath::InitInstance().libraryPath, L"<Fasteners>Bolt.grb");
    EXPECT_EQ(CFragmentPath::InitInstance().path, bolt);
    EXPECT_EQ(view->GetDvwDocument()->Cont2D()->GetElements().size(), before + 3);
}

// Insert as picture puts the picture a library's drawing keeps of its page into the active
// drawing at its own size in the middle of the view, as one step that Undo takes back; a drop
// point left from an earlier drag does not move it.
TEST_F(BrowserCommandsProgram, ALibrarysDrawingGoesIntoTheActiveDrawingAsAPicture) {
    const std::wstring plan = copySample("plan.grb");
    ASSERT_TRUE(start());
    ASSERT_NE(OpenDocumentByPath(plan.c_str()), nullptr);
    pal::test::pump();
    auto* view = dynamic_cast<CDVView*>(onlyFrame()->GetActiveDravikView());
    ASSERT_NE(view, nullptr);
    ILibrary* library = fasteners();
    const std::wstring plate = GetLibraryAbsolutePath(library) + L"Plate.grb";
    std::filesystem::copy_file(pal::path::toNative(copySample("plate.grb")), pal::path::toNative(plate));
    const auto stored = Dravik::grb::LoadFile(plate, nullptr);
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(stored->GetPicture(g_szDocPV), nullptr) << "a saved drawing keeps its preview";
    Dravik::DVDocument& content = *view->GetDvwDocument()->Cont2D();
    const std::vector<Dravik::Element> before = content.GetElements();
    CRect client;
    view->GetClientRect(&client);
    POINT stale{client.left + 5, client.top + 5};
    view->ClientToScreen(&stale);
    CFragmentPath::InitInstance().dropPoint = stale;

    DocumentMenuItems::InsertAsImage insert(plate, false, library);
    ASSERT_TRUE(insert.GetEnabled());
    insert.Execute();
    ASSERT_EQ(content.GetElements().size(), before.size() + 1);
    const Dravik::Element& picture = content.GetElements().back();
    EXPECT_EQ(picture.kind, Dravik::ElementKind::Picture);
    EXPECT_EQ(picture.name, L"<Fasteners>Plate.grb");
    EXPECT_EQ(picture.picture, *stored->GetPicture(g_szDocPV));
    const auto& c = picture.coords;
    double x = 0, y = 0;
    Dravik::DeviceToPage(view->GetPageView(), content.GetPages()[content.GetCurrentPage()],
                         client.CenterPoint(), &x, &y);
    EXPECT_NEAR((c[0] + c[2]) / 2, x, 1e-6);
    EXPECT_NEAR((c[1] + c[3]) / 2, y, 1e-6);
    // The preview is kPreviewSize pixels along the page's longer side, a pixel 1/96 inch.
    EXPECT_NEAR(std::max(c[2] - c[0], c[3] - c[1]), Dravik::kPreviewSize * 25.4 / 96, 1e-6);

    pal::test::pump();
    EXPECT_TRUE(pal::test::keepSnapshot(view->m_hWnd, "drawing_with_picture"));
    ASSERT_TRUE(content.Undo());
    EXPECT_EQ(content.GetElements(), before);
}

// The menu of a library row as the browser shows it, for a person to look at.
TEST_F(BrowserCommandsProgram, APictureOfALibrarysMenu) {
    ASSERT_TRUE(start());
    ILibrary* library = fasteners();
    CXTPCommandBars* bars = onlyFrame()->GetCommandBars();
    LoadContextMenuIcons(*bars->GetImageManager());
    LibraryRecord record(library);
    record.Init();
    CXTPPopupBar* popup = CXTPPopupBar::CreatePopupBar(bars);
    record.BuildContextMenu(popup);
    POINT at{40, 40};
    onlyFrame()->ClientToScreen(&at);
    ASSERT_TRUE(popup->Popup(at.x, at.y, nullptr));
    pal::test::pump();
    EXPECT_TRUE(pal::test::keepSnapshot(popup->m_hWnd, "library_menu"));
    bars->ClosePopups();
    popup->InternalRelease();
}

} // namespace
} // namespace dvapp::test
