// Documents cliparts in the running program: a library opened from the browser's menu in a pane
// of its own, moved about in, kept with the main window's state and found at its last place by
// the next start; a library dropped on the main window opens where it was dropped; a person's
// close of the pane ends the clipart.
#include "main_initialisation_fixture.h"

#include "app/CommandHandlers.h"

#include "docbrowser/ContextMenuItems.h"
#include "docbrowser/DocumentsMenuClipart.h"
#include "docbrowser/LibrariesClipboard.h"
#include "docbrowser/PreviewWnd.h"
#include "frame/MainFrame.h"

#include "DravikKernel/DocumentsMenu.h"
#include "XTToolkitPro.h"
#include "afx/oledata.h"
#include "pal/path.h"
#include "pal/test/snapshot.h"
#include "pal/text.h"

#include <filesystem>

namespace dvapp::test {
namespace {

using namespace DocumentsMenu;
namespace fs = std::filesystem;

// The browser page a documents clipart shows; null when it shows none.
DocumentsMenu::PreviewWnd* previewOf(const DocumentsMenuClipart* clipart) {
    return dynamic_cast<DocumentsMenu::PreviewWnd*>(CWnd::FromHandlePermanent(clipart->GetContentWindow()));
}

class ClipartProgram : public MainInitialisation {
protected:
    void SetUp() override {
        MainInitialisation::SetUp();
        // A configuration with a group "Parts" holding the library "Fasteners" over a folder.
        const fs::path folder = root() / "Fasteners";
        fs::create_directories(folder);
        fs::copy_file(binDir() / "Samples" / "sample-a3.grb", folder / "Bolt.grb");
        auto configuration = std::make_unique<IConfiguration>(L"Works");
        auto parts = CreateLibrariesGroup(L"Parts");
        library = parts->AddLibrary(CreateLibrary((pal::path::fromNative(folder) + L"/").c_str()));
        group = configuration->AddSubGroup(std::move(parts));
        GlobalCfgGroup().Add(std::move(configuration));
    }
    void TearDown() override {
        MainInitialisation::TearDown();
        GlobalCfgGroup().Clear();
    }
    static DocumentsMenuClipart* onlyClipart() {
        const std::vector<CClipartView*> views = ClipartViews();
        return views.size() == 1 ? dynamic_cast<DocumentsMenuClipart*>(views.front()) : nullptr;
    }
    std::string keptState() {
        for (const auto& entry : fs::recursive_directory_iterator(root()))
            if (entry.path().filename() == "state.xml")
                return pal::test::readFile(entry.path());
        return {};
    }
    ILibrary* library = nullptr;
    ILibrariesGroup* group = nullptr;
};

TEST_F(ClipartProgram, ALibraryOpenedInAWindowIsFoundAtItsLastPlaceByTheNextStart) {
    ASSERT_TRUE(start());
    app->SetSaveAtExit(true);
    LibraryMenuItems::OpenClipart(library).Execute();
    pal::test::pump();
    DocumentsMenuClipart* clipart = onlyClipart();
    ASSERT_NE(clipart, nullptr);
    ASSERT_NE(previewOf(clipart), nullptr) << "its pane shows it";
    EXPECT_EQ(previewOf(clipart)->GetShownLibrary(), library);
    previewOf(clipart)->LevelUp();
    EXPECT_EQ(previewOf(clipart)->GetShownLibrariesGroup(), group);

    // The last window closes: the program keeps its state, and the clipart goes with the window.
    onlyFrame()->SendMessage(WM_CLOSE);
    pal::test::pump();
    EXPECT_TRUE(ClipartViews().empty());
    stop();
    const std::string state = keptState();
    EXPECT_NE(state.find("Type=\"DocumentsMenu\""), std::string::npos);
    EXPECT_NE(state.find("GroupID=\"" + pal::text::toUtf8(UniqueIdentifierToString(group->GetGuid())) + "\""),
              std::string::npos);

    ASSERT_TRUE(start());
    pal::test::pump();
    DocumentsMenuClipart* back = onlyClipart();
    ASSERT_NE(back, nullptr);
    ASSERT_NE(previewOf(back), nullptr);
    EXPECT_EQ(previewOf(back)->GetShownLibrariesGroup(), group);
    CXTPDockingPane* pane = back->GetDockingPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(std::wstring(pane->GetTitle().GetString()), L"Parts");
    HWND floating = back->m_hWnd;
    while ((::GetWindowLongW(floating, GWL_STYLE) & WS_CHILD) != 0)
        floating = ::GetParent(floating);
    EXPECT_TRUE(pal::test::keepSnapshot(floating, "documents_clipart_after_restart"));

    // A person closes the pane: the clipart goes with it.
    onlyFrame()->GetPaneManager().ClosePane(pane);
    pal::test::pump();
    EXPECT_TRUE(ClipartViews().empty());
    EXPECT_EQ(onlyFrame()->GetPaneManager().FindPane(11000), nullptr);
}

TEST_F(ClipartProgram, ALibraryDroppedOnTheMainWindowOpensWhereItWasDropped) {
    ASSERT_TRUE(start());
    CMainFrame* frame = onlyFrame();
    LibrariesClipboard::Instance().Copy(std::vector<ILibrary*>{library});
    COleDataObject data;
    data.AttachClipboard();
    ASSERT_EQ(frame->DragDropOver(frame, &data, 0, CPoint(300, 200)), DROPEFFECT_MOVE);
    ASSERT_TRUE(frame->DragDropDrop(frame, &data, DROPEFFECT_MOVE, CPoint(300, 200)));
    pal::test::pump();
    DocumentsMenuClipart* clipart = onlyClipart();
    ASSERT_NE(clipart, nullptr);
    ASSERT_NE(previewOf(clipart), nullptr);
    EXPECT_EQ(previewOf(clipart)->GetShownLibrary(), library);
    CPoint expected(300, 200);
    frame->ClientToScreen(&expected);
    HWND floating = clipart->m_hWnd;
    while ((::GetWindowLongW(floating, GWL_STYLE) & WS_CHILD) != 0)
        floating = ::GetParent(floating);
    CRect place;
    ::GetWindowRect(floating, &place);
    EXPECT_EQ(place.TopLeft(), expected);
}

// The open-folder window command: a cancelled choice opens nothing and answers 0; a folder
// chosen opens in a clipart of its own.
TEST_F(ClipartProgram, TheOpenFolderCommandOpensTheChosenFolderInAWindow) {
    ASSERT_TRUE(start());
    answer(IDCANCEL);
    EXPECT_EQ(handlers::OpenFolderWindow(0), 0);
    pal::test::pump();
    EXPECT_TRUE(ClipartViews().empty());

    const std::wstring folder = pal::path::fromNative(root() / "Fasteners");
    answer(folder);
    EXPECT_EQ(handlers::OpenFolderWindow(0), 1);
    pal::test::pump();
    DocumentsMenuClipart* clipart = onlyClipart();
    ASSERT_NE(clipart, nullptr);
    ASSERT_NE(previewOf(clipart), nullptr);
    EXPECT_EQ(clipart->GetContentType(), DocumentsMenuClipart::ContentType::Folder);
    EXPECT_EQ(previewOf(clipart)->GetLevel(), PreviewLevel::Folder);
}

} // namespace
} // namespace dvapp::test
