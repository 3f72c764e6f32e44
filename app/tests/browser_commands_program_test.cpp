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
