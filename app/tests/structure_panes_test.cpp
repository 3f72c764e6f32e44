// The structure panes' hosts: the materials pane carries out a flood of posted updates once, the
// site panes fill their pane with their content, and every host (the PDM assembly pane's too) lets
// go of a closed document.
#include "startup_fixture.h"

#include "app/StructurePanes.h"

#include "DVPDMProxy/Vault.h"
#include "DVPDMProxy/WorkMix.h"
#include "DVPDMProxy/test/hooks.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/PaneContent.h"
#include "DravikKernel/test/hooks.h"
#include "DravikUI/OrsaAssemblyWnd.h"
#include "DravikUI/PaneControlSites.h"
#include "pal/path.h"
#include "pal/test/pump.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace dvapp::test {
namespace {

class StructurePanes : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        app = std::make_unique<DravikApp>();
    }
    void TearDown() override {
        CDVCom_Is3D::Detach(CDVCom_Is3D::Modelling);
        dvpdm::test::setWorkMixEnabled(false);
        StartupTest::TearDown();
    }
};

// However many copies of the update wait in the queue, the content is brought up to date once;
// the redraw request is taken the same way. Without a 3D module there is no content to update.
TEST_F(StructurePanes, AFloodOfPostedMaterialUpdatesBringsOneUpdate) {
    struct Case {
        bool module;
        unsigned updates;
    };
    for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
        app.reset();
        app = std::make_unique<DravikApp>();
        if (c.module)
            CDVCom_Is3D::Attach(CDVCom_Is3D::Modelling);
        auto* host = dynamic_cast<CMaterial3DWnd*>(app->GetMaterialWindow(true));
        ASSERT_NE(host, nullptr);
        host->OnAttachedToPane(nullptr);
        EXPECT_EQ(host->GetContent() != nullptr, c.module);
        pal::test::pump();
        const unsigned before = dvkernel::test::materialWindowUpdates();
        size_t posted = 0;
        for (int i = 0; i < 100000; ++i)
            posted += host->PostMessage(CMaterial3DWnd::kUpdateMessage) ? 1 : 0;
        ASSERT_GT(posted, 1u);
        host->PostMessage(CMaterial3DWnd::kRefreshMessage);
        host->PostMessage(CMaterial3DWnd::kRefreshMessage);
        pal::test::pump();
        EXPECT_EQ(dvkernel::test::materialWindowUpdates() - before, c.updates) << c.module;
        MSG left;
        EXPECT_FALSE(::PeekMessageW(&left, host->m_hWnd, 0, 0, PM_NOREMOVE));
        CDVCom_Is3D::Detach(CDVCom_Is3D::Modelling);
    }
}

// The materials content is ended by the module that made it, even once that module has detached:
// whether the host's window goes first or the program is torn down with the window still there.
TEST_F(StructurePanes, TheMaterialsContentEndsWithItsHostAfterTheModuleDetached) {
    struct Case {
        const char* name;
        std::function<void(CMaterial3DWnd*)> end;
    };
    const Case cases[] = {
        {"the host's window destroyed", [](CMaterial3DWnd* host) { host->DestroyWindow(); }},
        {"the program torn down", [this](CMaterial3DWnd*) { app.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One application object at a time: the one before goes first.
        app.reset();
        app = std::make_unique<DravikApp>();
        const std::size_t before = dvkernel::test::materialWindowsAlive();
        CDVCom_Is3D::Attach(CDVCom_Is3D::Modelling);
        auto* host = dynamic_cast<CMaterial3DWnd*>(app->GetMaterialWindow(true));
        ASSERT_NE(host, nullptr);
        host->OnAttachedToPane(nullptr);
        ASSERT_NE(host->GetContent(), nullptr);
        EXPECT_EQ(dvkernel::test::materialWindowsAlive(), before + 1);
        CDVCom_Is3D::Detach(CDVCom_Is3D::Modelling);
        c.end(host);
        EXPECT_EQ(dvkernel::test::materialWindowsAlive(), before);
    }
}

// The materials content lists the module's materials under the active document and follows the
// host's size.
TEST_F(StructurePanes, TheMaterialsContentListsTheMaterialsOfTheActiveDocumentAndFillsItsHost) {
    CDVCom_Is3D::Attach(CDVCom_Is3D::Modelling);
    CDVCom_Is3D::SetMaterials({{1, 0, L"Steel"}, {2, 0, L"Oak"}});
    auto* host = dynamic_cast<CMaterial3DWnd*>(app->GetMaterialWindow(true));
    ASSERT_NE(host, nullptr);
    host->OnAttachedToPane(nullptr);
    CDvw32Doc document;
    document.SetTitle(L"Bracket");
    host->SetActiveDocument(nullptr, &document);
    host->MoveWindow(0, 0, 240, 300);
    auto* content = dynamic_cast<DVPaneContentWindow*>(host->GetContent());
    ASSERT_NE(content, nullptr);
    EXPECT_NE(content->GetHeading().find(L"Bracket"), std::wstring::npos);
    EXPECT_EQ(content->GetLines(), (std::vector<std::wstring>{L"Steel", L"Oak"}));
    CRect area;
    content->GetWindowRect(&area);
    EXPECT_EQ(area.Size(), CSize(240, 300));
    host->SetActiveDocument(&document, nullptr);
    EXPECT_EQ(content->GetHeading().find(L"Bracket"), std::wstring::npos);
}

// The kernel's requests reach the materials content: an update only of a pane that is there,
// a reload that makes the pane first; the content then lists the materials the module has now.
TEST_F(StructurePanes, TheKernelsUpdateAndReloadReachTheMaterialsContent) {
    CDVCom_Is3D::Attach(CDVCom_Is3D::Modelling);
    DravikServerAppProxy& kernel = *DravikServerAppProxy::Instance();
    unsigned before = dvkernel::test::materialWindowUpdates();
    kernel.UpdateMaterialWindow();
    EXPECT_EQ(app->GetMaterialWindow(false), nullptr) << "an update makes no pane";
    EXPECT_EQ(dvkernel::test::materialWindowUpdates(), before);

    CDVCom_Is3D::SetMaterials({{1, 0, L"Steel"}});
    kernel.ReloadMaterialWindow();
    auto* host = dynamic_cast<CMaterial3DWnd*>(app->GetMaterialWindow(false));
    ASSERT_NE(host, nullptr) << "a reload makes the pane";
    host->OnAttachedToPane(nullptr);
    auto* content = dynamic_cast<DVPaneContentWindow*>(host->GetContent());
    ASSERT_NE(content, nullptr);
    CDVCom_Is3D::SetMaterials({{1, 0, L"Steel"}, {2, 0, L"Oak"}});
    kernel.ReloadMaterialWindow();
    EXPECT_EQ(content->GetLines(), (std::vector<std::wstring>{L"Steel", L"Oak"}));
    before = dvkernel::test::materialWindowUpdates();
    kernel.UpdateMaterialWindow();
    EXPECT_EQ(dvkernel::test::materialWindowUpdates(), before + 1);
}

// The model-elements and assembly-structure panes show their site in child 100 over the whole
// host, with the site's own styles; each host shows the active document and lets go of it when it
// closes, as the product structure does.
TEST_F(StructurePanes, TheSitePanesFillTheirHostAndLetGoOfAClosedDocument) {
    CDvw32Doc document;
    document.SetTitle(L"Gearbox");
    struct Case {
        int paneId;
        Dravik::UI::PaneContentSite* site;
        DWORD style;
    };
    const Case cases[] = {
        {1022, &CModelElementsList::Instance(), WS_CHILD | WS_VISIBLE},
        {1023, &Dravik::UI::AssemblyStructureControlSite::Instance(),
         WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN},
    };
    for (const Case& c : cases) {
        CWnd* host = app->GetDockingPaneWindow(c.paneId, true);
        ASSERT_NE(host, nullptr) << c.paneId;
        host->MoveWindow(0, 0, 200, 150);
        CWnd* child = c.site->GetWindow();
        ASSERT_NE(child, nullptr) << c.paneId;
        EXPECT_EQ(::GetDlgCtrlID(child->m_hWnd), 100);
        EXPECT_EQ(static_cast<DWORD>(::GetWindowLongW(child->m_hWnd, GWL_STYLE)) & 0xFFFF0000u, c.style)
            << c.paneId;
        CRect area;
        child->GetWindowRect(&area);
        EXPECT_EQ(area.Size(), CSize(200, 150)) << c.paneId;
        dynamic_cast<ActiveDocumentFollower*>(host)->SetActiveDocument(nullptr, &document);
        EXPECT_EQ(c.site->GetDocument(), &document);
    }
    auto* structure = dynamic_cast<CProductStructWnd*>(app->GetProductStructureWindow(true));
    ASSERT_NE(structure, nullptr);
    structure->SetActiveDocument(&document);
    EXPECT_EQ(ProductStructEditorProxy::Instance().GetDocument(), &document);
    ASSERT_NE(ProductStructEditorProxy::Instance().GetWindow(), nullptr);
    EXPECT_EQ(ProductStructEditorProxy::Instance().GetWindow()->GetParent(), structure);

    // The PDM assembly pane, while the PDM can fill it, holds a control for the document.
    dvpdm::test::setWorkMixEnabled(true);
    auto* assembly = dynamic_cast<COrsaAssemblyWnd*>(app->GetOrsaAssemblyWindow(false, true));
    ASSERT_NE(assembly, nullptr);
    assembly->CreateContents();
    assembly->OnSetActiveDoc(nullptr, &document);
    ASSERT_FALSE(assembly->GetKey(&document).empty());

    CDvw32Doc other;
    app->TellPaneWindowsDocumentClosed(&other);
    EXPECT_EQ(CModelElementsList::Instance().GetDocument(), &document) << "another document closed";
    EXPECT_FALSE(assembly->GetKey(&document).empty()) << "another document closed";
    app->TellPaneWindowsDocumentClosed(&document);
    for (const Case& c : cases)
        EXPECT_EQ(c.site->GetDocument(), nullptr) << c.paneId;
    EXPECT_EQ(ProductStructEditorProxy::Instance().GetDocument(), nullptr);
    EXPECT_TRUE(assembly->GetKey(&document).empty()) << "the assembly pane's control goes with it";
}

// The idle pass brings each structure pane whose window exists up to date with a document that
// changed under it (a save under another name gives a new title), and makes no pane window.
TEST_F(StructurePanes, TheIdlePassBringsTheExistingStructurePanesUpToDateAndMakesNone) {
    CDvw32Doc document;
    document.SetTitle(L"Gearbox");
    const auto shown = [](CWnd* window) {
        auto* content = dynamic_cast<DVPaneContentWindow*>(window);
        return content != nullptr ? content->GetLines() : std::vector<std::wstring>{L"(no content)"};
    };
    struct Case {
        int paneId;
        std::function<CWnd*()> content;
    };
    const Case cases[] = {
        {1020, [] { return ProductStructEditorProxy::Instance().GetWindow(); }},
        {1022, [] { return CModelElementsList::Instance().GetWindow(); }},
        {1023, [] { return Dravik::UI::AssemblyStructureControlSite::Instance().GetWindow(); }},
    };

    app->OnIdle(0);
    for (const Case& c : cases)
        EXPECT_EQ(app->GetDockingPaneWindow(c.paneId, false), nullptr) << c.paneId;

    for (const Case& c : cases) {
        CWnd* host = app->GetDockingPaneWindow(c.paneId, true);
        ASSERT_NE(host, nullptr) << c.paneId;
        dynamic_cast<ActiveDocumentFollower*>(host)->SetActiveDocument(nullptr, &document);
        EXPECT_EQ(shown(c.content()), std::vector<std::wstring>{L"Gearbox"}) << c.paneId;
    }
    document.SetTitle(L"Gearbox-2");
    for (const Case& c : cases)
        EXPECT_EQ(shown(c.content()), std::vector<std::wstring>{L"Gearbox"}) << "not before the idle pass";
    app->OnIdle(0);
    for (const Case& c : cases)
        EXPECT_EQ(shown(c.content()), std::vector<std::wstring>{L"Gearbox-2"}) << c.paneId;
    app->TellPaneWindowsDocumentClosed(&document);
}

// The PDM system's news of changed item states reaches the panes that list the item: repository
// states the assembly structure, visual states both panes; each reads the vault's revision again
// at the next idle pass, and news of another file changes nothing.
TEST_F(StructurePanes, ChangedItemStatesBringTheVaultsRevisionToThePanesThatListTheFile) {
    namespace fs = std::filesystem;
    const fs::path vault = dvpdm::VaultFolder();
    fs::create_directories(vault / ".pdm");
    std::ofstream(vault / ".pdm/revisions") << "gear.grb\t\n";
    ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L""));
    CDvw32Doc document;
    const std::wstring path = pal::path::fromNative(vault / "gear.grb");
    document.SetPathName(path.c_str(), FALSE);
    document.SetTitle(L"Gearbox");
    const auto shown = [](CWnd* window) { return dynamic_cast<DVPaneContentWindow*>(window)->GetLines(); };
    for (const int paneId : {1022, 1023})
        dynamic_cast<ActiveDocumentFollower*>(app->GetDockingPaneWindow(paneId, true))
            ->SetActiveDocument(nullptr, &document);
    CWnd* elements = CModelElementsList::Instance().GetWindow();
    CWnd* structure = Dravik::UI::AssemblyStructureControlSite::Instance().GetWindow();
    const std::vector<std::wstring> plain{L"Gearbox"};
    const std::vector<std::wstring> revised{
        Dravik::I18n::FormatTranslation("panes.orsa.assembly.revision", L"Gearbox", L"A.1")};
    ASSERT_NE(revised, plain);
    std::ofstream(vault / ".pdm/revisions") << "gear.grb\tA.1\n";
    app->OnIdle(0);
    EXPECT_EQ(shown(structure), plain) << "the vault is not read at every idle pass";

    DravikServerAppProxy& kernel = *DravikServerAppProxy::Instance();
    kernel.OnChangeOrsaRepositoryItemStates({pal::path::fromNative(vault / "other.grb")});
    app->OnIdle(0);
    EXPECT_EQ(shown(structure), plain) << "another file's news";
    kernel.OnChangeOrsaRepositoryItemStates({path});
    app->OnIdle(0);
    EXPECT_EQ(shown(structure), revised);
    EXPECT_EQ(shown(elements), plain) << "repository states are the assembly structure's";
    kernel.OnChangeVisualItemStates({});
    app->OnIdle(0);
    EXPECT_EQ(shown(elements), revised) << "no item listed: every item";
    app->TellPaneWindowsDocumentClosed(&document);
    DVPDMWorkMix::Instance().Disconnect();
}

// The kernel's choice of a work-mix position selects the first file of the PDM assembly pane,
// from the drawing down to its linked files, that its test takes; none taken leaves it as it was.
TEST_F(StructurePanes, AWorkMixPositionIsTheFirstFileOfTheAssemblyPaneTheTestTakes) {
    namespace fs = std::filesystem;
    const fs::path vault = dvpdm::VaultFolder();
    fs::create_directories(vault / ".pdm");
    std::ofstream(vault / ".pdm/revisions") << "gear.grb\tA.1\n";
    DravikServerAppProxy& kernel = *DravikServerAppProxy::Instance();
    EXPECT_FALSE(kernel.SelectWorkmixPosition([](const std::wstring&) { return true; }))
        << "no assembly pane without the PDM system";
    ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L""));
    CDvw32Doc document;
    const std::wstring path = pal::path::fromNative(vault / "gear.grb");
    document.SetPathName(path.c_str(), FALSE);
    std::vector<std::wstring> asked;
    const auto refuseAll = [&](const std::wstring& file) {
        asked.push_back(file);
        return false;
    };
    EXPECT_FALSE(kernel.SelectWorkmixPosition(refuseAll)) << "no drawing in the pane";
    auto* pane = dynamic_cast<COrsaAssemblyWnd*>(app->GetOrsaAssemblyWindow(false, false));
    ASSERT_NE(pane, nullptr) << "made on demand";
    pane->OnSetActiveDoc(nullptr, &document);
    EXPECT_FALSE(kernel.SelectWorkmixPosition(refuseAll));
    EXPECT_EQ(asked, std::vector<std::wstring>{path});
    ASSERT_NE(pane->GetShownControl(), nullptr);
    EXPECT_EQ(pane->GetShownControl()->GetSelectedItem(), nullptr);
    EXPECT_TRUE(kernel.SelectWorkmixPosition([&](const std::wstring& file) { return file == path; }));
    EXPECT_EQ(pane->GetShownControl()->GetSelectedItem(), pane->GetShownControl()->GetRootItem());
    app->TellPaneWindowsDocumentClosed(&document);
    DVPDMWorkMix::Instance().Disconnect();
}

// A selection shown in the model tree brings the assembly structure to its document, and makes
// no assembly pane where there is none.
TEST_F(StructurePanes, TheAssemblyStructureFollowsTheDocumentWhoseSelectionTheTreeShows) {
    CDvw32Doc shown, selected;
    DravikServerAppProxy& kernel = *DravikServerAppProxy::Instance();
    kernel.ShowSelectionInTree(&selected);
    EXPECT_EQ(app->GetAssemblyStructureWindow(false), nullptr);
    dynamic_cast<ActiveDocumentFollower*>(app->GetDockingPaneWindow(1023, true))
        ->SetActiveDocument(nullptr, &shown);
    kernel.ShowSelectionInTree(&selected);
    EXPECT_EQ(Dravik::UI::AssemblyStructureControlSite::Instance().GetDocument(), &selected);
    kernel.ShowSelectionInTree(nullptr);
    EXPECT_EQ(Dravik::UI::AssemblyStructureControlSite::Instance().GetDocument(), &selected);
    app->TellPaneWindowsDocumentClosed(&selected);
}

} // namespace
} // namespace dvapp::test
