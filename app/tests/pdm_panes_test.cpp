// The PDM stand-in connected from the running program: its page comes up as a document tab, its
// seven panes fill as they show, a file picked in the archives opens in the program (one the
// program cannot open is reported, never started), a lost connection empties the frame's page
// and panes, and a PDM failure at any step is told once and leaves what was reached.
#include "main_initialisation_fixture.h"

#include "app/DocumentOpening.h"
#include "app/DocumentPipeline.h"
#include "app/StartPageThemes.h"
#include "app/StartPages.h"
#include "app/WorkmixPage.h"
#include "docbrowser/WorkmixClipart.h"
#include "frame/MainFrame.h"
#include "ribbon/OrsaFrame.h"

#include "DVPDMProxy/Vault.h"
#include "DVPDMProxy/WorkMix.h"
#include "DVPDMProxy/test/hooks.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/Settings.h"
#include "DravikUI/OrsaAssemblyWnd.h"
#include "pal/test/snapshot.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace dvapp::test {
namespace {

namespace fs = std::filesystem;

constexpr int kOrsaPaneIds[] = {1012, 1013, 1014, 1033, 1015, 1027, 1040};

class PdmPanes : public MainInitialisation {
protected:
    void TearDown() override {
        DVPDMWorkMix::Instance().Disconnect();
        MainInitialisation::TearDown();
    }

    static fs::path vault() { return dvpdm::VaultFolder(); }
    static void put(const fs::path& relative, const std::string& bytes = "x") {
        fs::create_directories((vault() / relative).parent_path());
        std::ofstream(vault() / relative, std::ios::binary) << bytes;
    }
    void drawingsVault() {
        fs::create_directories(vault() / "Assembly");
        fs::copy_file(binDir() / "Samples" / "sample-a3.grb", vault() / "Assembly" / "plan.grb");
        put("notes.txt", "not a drawing");
        put(".pdm/archives-name", "Works archive\n");
        put(".pdm/caption", "Works archive home\n");
        put(".pdm/favourites", "Assembly/plan.grb\n");
    }

    // The pane's window, whether or not it can show anything now.
    COrsaFrame* orsaWindow(int paneId) {
        for (std::uint32_t kind = 0; kind < 7; ++kind)
            if (COrsaFrame::PaneIdOf(kind) == paneId)
                return dynamic_cast<COrsaFrame*>(paneWindowAnyway(kind));
        return nullptr;
    }
    CWnd* paneWindowAnyway(std::uint32_t kind) {
        switch (kind) {
        case 0:
            return app->GetOrsaDesktopWindow(false, false);
        case 1:
            return app->GetOrsaFavoritesWindow(false, false);
        case 2:
            return app->GetOrsaArchivesWindow(false, false);
        case 3:
            return app->GetOrsaSearchWindow(false, false);
        case 4:
            return app->GetOrsaMailWindow(false, false);
        case 5:
            return app->GetOrsaConfigurationSettingsWindow(false, false);
        default:
            return app->GetOrsaLibraryElementsWindow(false, false);
        }
    }
    CXTPDockingPane* pane(int paneId) { return onlyFrame()->GetPaneManager().FindPane(paneId); }
    bool paneOpen(int paneId) {
        CXTPDockingPane* found = pane(paneId);
        return found != nullptr && !found->IsClosed();
    }
    // The archives' tab brought to the front, as a person clicks it.
    void showArchives() {
        if (paneOpen(1012)) {
            onlyFrame()->GetPaneManager().ShowPane(1012, FALSE);
            pal::test::pump();
        }
    }
    void command(UINT id) {
        onlyFrame()->SendMessage(WM_COMMAND, id, 0);
        pal::test::pump();
    }
    static std::vector<CWorkmixPageView*> pageViews() {
        const auto& live = CWorkmixPageView::LiveViews();
        return {live.begin(), live.end()};
    }
    static HWND listOf(COrsaFrame* frame) {
        return frame != nullptr && frame->GetHostedWindow() != nullptr
                   ? ::GetWindow(frame->GetHostedWindow(), GW_CHILD)
                   : nullptr;
    }
    // The archives row of a path, selected, and Enter pressed on it as the message loop sees it.
    void pickInArchives(const std::wstring& row) {
        COrsaFrame* archives = orsaWindow(1012);
        const HWND list = listOf(archives);
        ASSERT_NE(list, nullptr);
        const auto& rows = [&]() -> std::vector<std::wstring> {
            std::vector<std::wstring> texts;
            const int count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
            for (int k = 0; k < count; ++k) {
                wchar_t text[260] = {};
                LVITEMW item{};
                item.pszText = text;
                item.cchTextMax = 260;
                ::SendMessageW(list, LVM_GETITEMTEXTW, k, reinterpret_cast<LPARAM>(&item));
                texts.emplace_back(text);
            }
            return texts;
        }();
        const auto found = std::find(rows.begin(), rows.end(), row);
        ASSERT_NE(found, rows.end()) << "listed";
        LVITEMW none{};
        none.stateMask = LVIS_SELECTED;
        ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
        LVITEMW state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageW(list, LVM_SETITEMSTATE, found - rows.begin(), reinterpret_cast<LPARAM>(&state));
        MSG key{list, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
        EXPECT_TRUE(app->PreTranslateMessage(&key)) << "the explorer takes Enter before the frame's keys";
        pal::test::pump();
    }
    size_t messageBoxes() const {
        size_t boxes = 0;
        for (const pal::journal::Entry& prompt : journal("prompt"))
            boxes += prompt.get("kind") == "MessageBox" ? 1 : 0;
        return boxes;
    }
    static bool opened(const fs::path& path) {
        for (CDvw32Doc* document : Dravik::DocumentManager::Instance().GetDocuments())
            if (document != nullptr && pal::path::toNative(document->GetPathName().GetString()) == path)
                return true;
        return false;
    }
};

TEST_F(PdmPanes, ConnectingOpensThePageAndFillsThePanesALostConnectionEmptiesThemAndTheNextFillsThemAgain) {
    drawingsVault();
    ASSERT_TRUE(start());
    EXPECT_FALSE(orsaWindow(1012)->IsAvailable());
    EXPECT_TRUE(pageViews().empty());

    command(2074);
    ASSERT_TRUE(DVPDMWorkMix::Instance().IsEnabled());
    ASSERT_EQ(pageViews().size(), 1u) << "the page as a tab";
    CWorkmixPageView* page = pageViews()[0];
    EXPECT_EQ(::GetParent(page->GetPageWindow()), page->m_hWnd);
    EXPECT_NE(page->GetSmallIcon(), nullptr);
    EXPECT_EQ(std::wstring(page->GetDocument()->GetTitle().GetString()), L"Works archive home");
    EXPECT_EQ(UIModuleProxy::Instance().GetChildFrameOwner(page->GetParentFrame()), onlyFrame());

    // The archives show at once (the frame keeps them open while connected); each other pane
    // fills as it is shown.
    EXPECT_TRUE(paneOpen(1012));
    for (int id : kOrsaPaneIds) {
        onlyFrame()->GetPaneManager().ShowPane(id, FALSE);
        pal::test::pump();
        EXPECT_NE(orsaWindow(id)->GetHostedWindow(), nullptr) << id;
    }
    EXPECT_EQ(::SendMessageW(listOf(orsaWindow(1012)), LVM_GETITEMCOUNT, 0, 0), 2);
    const struct {
        int paneId;
        std::wstring caption;
    } captions[] = {
        {1012, L"Works archive"},
        {1014, L"Favourites"},
        {1013, L"PDM desktop"},
        {1027, Dravik::I18n::Translate("panes.orsa.mail")},
    };
    for (const auto& c : captions)
        EXPECT_EQ(std::wstring(pane(c.paneId)->GetTitle().GetString()), c.caption) << c.paneId;
    onlyFrame()->GetPaneManager().ShowPane(1012, FALSE);
    pal::test::pump();
    EXPECT_TRUE(pal::test::keepSnapshot(orsaWindow(1012)->m_hWnd, "pdm-archives-pane"));
    EXPECT_TRUE(pal::test::keepSnapshot(page->GetParentFrame()->m_hWnd, "pdm-workmix-page"));

    command(2075);
    EXPECT_FALSE(DVPDMWorkMix::Instance().IsEnabled());
    ASSERT_EQ(pageViews().size(), 1u) << "the tab stays, empty";
    EXPECT_EQ(page->GetPageWindow(), nullptr);
    EXPECT_EQ(page->GetPage(), nullptr);
    EXPECT_EQ(page->GetSmallIcon(), nullptr);
    for (int id : kOrsaPaneIds) {
        EXPECT_EQ(orsaWindow(id)->GetHostedWindow(), nullptr) << id;
        EXPECT_FALSE(paneOpen(id)) << id;
    }

    // The panes open at the loss open again, but for the configuration settings, which a
    // system of this version keeps as favourites; the one in front fills at once, the others as
    // they come to the front.
    command(2074);
    ASSERT_EQ(pageViews().size(), 1u) << "the tab there is comes to the front";
    EXPECT_NE(page->GetPageWindow(), nullptr);
    for (int id : kOrsaPaneIds) {
        EXPECT_EQ(paneOpen(id), id != 1033) << id;
        EXPECT_EQ(orsaWindow(id)->GetHostedWindow() != nullptr, orsaWindow(id)->IsWindowVisible() != FALSE)
            << id;
    }
    onlyFrame()->GetPaneManager().ShowPane(1012, FALSE);
    pal::test::pump();
    EXPECT_NE(orsaWindow(1012)->GetHostedWindow(), nullptr);
}

// A drawing saved under another file is listed in the PDM assembly pane under that file: the
// control of the old file goes and the drawing is shown anew.
TEST_F(PdmPanes, ASaveAsMovesTheDrawingInTheAssemblyPaneToItsNewFile) {
    drawingsVault();
    ASSERT_TRUE(start());
    command(2074);
    ASSERT_TRUE(DVPDMWorkMix::Instance().IsEnabled());
    auto* document = dynamic_cast<CDvw32Doc*>(
        app->OpenDocumentFile(pal::path::fromNative(vault() / "Assembly" / "plan.grb").c_str()));
    ASSERT_NE(document, nullptr);
    auto* assembly = dynamic_cast<COrsaAssemblyWnd*>(app->GetOrsaAssemblyWindow(false, true));
    ASSERT_NE(assembly, nullptr);
    ASSERT_TRUE(assembly->AreContentsCreated()) << "made while connected";
    assembly->OnSetActiveDoc(nullptr, document);
    const std::wstring before = assembly->GetKey(document);
    ASSERT_FALSE(before.empty());

    answer(pal::path::fromNative(vault() / "Assembly" / "plan copy.grb")); // the save-as dialog
    ASSERT_EQ(SaveDocumentAs(document), 1);
    const std::wstring after(document->GetPathName().GetString());
    ASSERT_NE(after, before);
    EXPECT_EQ(assembly->GetKey(document), after);
    CTreeCtrl* shown = assembly->GetShownControl();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(std::wstring(shown->GetItemText(shown->GetRootItem()).GetString()).find(L"plan copy.grb"),
              std::wstring::npos);
}

// The work-mix page brought to the front clears the active drawing; the drawing's tab brought
// back makes it the active one again, as the kernel hears it, not only the application.
TEST_F(PdmPanes, TheDrawingInFrontAgainAfterTheWorkMixPageIsTheActiveOneAgain) {
    drawingsVault();
    ASSERT_TRUE(start({copySample("drawing.grb")}));
    pal::test::pump();
    CDvw32Doc* drawing = DVGetActiveDoc();
    ASSERT_NE(drawing, nullptr);
    ASSERT_NE(drawing->GetActiveView(), nullptr);
    CFrameWnd* drawingFrame = drawing->GetActiveView()->GetParentFrame();
    command(2074);
    ASSERT_EQ(pageViews().size(), 1u);
    ASSERT_EQ(onlyFrame()->MDIGetActive(), pageViews()[0]->GetParentFrame());
    EXPECT_EQ(app->GetActiveDocument(), nullptr);

    onlyFrame()->MDIActivate(drawingFrame);
    pal::test::pump();
    EXPECT_EQ(app->GetActiveDocument(), drawing);
    EXPECT_EQ(DVGetActiveDoc(), drawing);
}

// The repository's news reach the archives through the kernel: they list what it holds now.
TEST_F(PdmPanes, TheKernelsNoticeOfTheRepositoryRefillsTheArchives) {
    drawingsVault();
    ASSERT_TRUE(start());
    command(2074);
    showArchives();
    const HWND list = listOf(orsaWindow(1012));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2);
    put("bolt.grb");
    EXPECT_EQ(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2) << "not before it is told";
    DravikServerAppProxy::Instance()->NotifyOrsaExplorer(0);
    EXPECT_EQ(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);
}

// The panes a person keeps open come back with every connection; the system's version decides
// whether its favourites or its configuration settings are there, never both; the settings keep
// whether the panes were last shown.
TEST_F(PdmPanes, ReconnectingReopensTheKeptPanesWithFavouritesOrConfigurationSettingsByVersion) {
    drawingsVault();
    put(".pdm/settings", "Steel\n");
    ASSERT_TRUE(start());
    const struct {
        const char* version; // null: the system reports none
        int shown;
        int left;
    } cases[] = {
        {nullptr, 1014, 1033},
        {"11000000000000", 1033, 1014},
        {"10FFFFFFFFFFFF", 1014, 1033},
        {"0x12000000000000", 1033, 1014},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version != nullptr ? c.version : "none");
        // The person keeps the archives, favourites, search and configuration settings open; the
        // assembly pane shows with every connection, as it has the active drawing to list.
        command(2074);
        for (int id : {1012, 1014, 1033, 1015})
            onlyFrame()->GetPaneManager().ShowPane(id, FALSE);
        pal::test::pump();
        command(2075);
        EXPECT_EQ(onlyFrame()->GetOpenOrsaPanes(), 1u | 2u | 8u | 16u | 64u);
        EXPECT_EQ(GetSettings().orsaWindowsShown, 0);
        for (int id : kOrsaPaneIds)
            EXPECT_FALSE(paneOpen(id)) << id;
        EXPECT_EQ(CFrameToolsEngine::GetShownOrsaPanes(), 0u);

        fs::remove(vault() / ".pdm/version");
        if (c.version != nullptr)
            put(".pdm/version", c.version);
        command(2074);
        EXPECT_EQ(GetSettings().orsaWindowsShown, 1);
        for (int id : {1012, 1015, 1019, c.shown})
            EXPECT_TRUE(paneOpen(id)) << id;
        for (int id : {c.left, 1013, 1027, 1040})
            EXPECT_FALSE(paneOpen(id)) << id;
        const std::uint32_t shown = CFrameToolsEngine::GetShownOrsaPanes();
        EXPECT_EQ(shown & (8u | 64u), c.shown == 1014 ? 8u : 64u);
        EXPECT_EQ(shown & (1u | 16u), 1u | 16u);
        command(2075);
    }
}

// A PDM reference clipart of the frame follows the connection: its content goes with it and comes
// back with the next one, its pane closes and opens again as it was (in front, behind another
// tab, collapsed to its side), and the view itself stays throughout.
TEST_F(PdmPanes, AReferenceClipartIsEmptiedAndRefilledAcrossAReconnectionAndItsPaneComesBackAsItWas) {
    drawingsVault();
    put(".pdm/references", "{5B0C1D2E-3F40-4A5B-8C6D-7E8F90A1B2C3}\tAssembly/plan.grb\n");
    ASSERT_TRUE(start());
    command(2074);
    ASSERT_TRUE(paneOpen(1012));
    CMainFrame* frame = onlyFrame();
    Dravik::UI::DockingPaneManager& panes = frame->GetPaneManager();
    constexpr int kClipartPane = 11000;
    const auto reference = Dravik::UniqueIdentifier::TryParse(L"{5B0C1D2E-3F40-4A5B-8C6D-7E8F90A1B2C3}");
    ASSERT_TRUE(reference.has_value());

    // As the clipart's opening places it: a pane of its own, tabbed with the archives.
    auto* clipart = new WorkmixClipart(*reference);
    ASSERT_TRUE(clipart->Create(L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                CRect(0, 0, 0, 0), frame, kClipartPane));
    CXTPDockingPane* pane = panes.CreatePane(kClipartPane, CRect(0, 0, 200, 120), xtpPaneDockLeft);
    ASSERT_NE(pane, nullptr);
    panes.AttachPane(pane, this->pane(1012));
    // The frame gives the pane its clipart as the pane shows.
    ASSERT_EQ(pane->GetChildHwnd(), clipart->m_hWnd);
    EXPECT_TRUE(clipart->CreateContent(nullptr));
    pal::test::pump();
    Dravik::UI::GenericMainFrame* holder = nullptr;
    EXPECT_EQ(clipart->GetDockingPane(&holder), pane);
    EXPECT_EQ(holder, frame);
    ASSERT_NE(clipart->GetContentWindow(), nullptr);
    EXPECT_EQ(std::wstring(pane->GetTitle().GetString()), L"plan.grb");
    EXPECT_TRUE(pal::test::keepSnapshot(frame->m_hWnd, "pdm-reference-clipart"));

    const struct {
        const char* name;
        std::function<void()> place;
        int state;
        bool selected;
        bool hidden;
    } cases[] = {
        {"in front", [&] { panes.ShowPane(pane, FALSE); }, CClipartView::Selected, true, false},
        {"behind the archives",
         [&] {
             panes.ShowPane(pane, FALSE);
             panes.ShowPane(1012, FALSE);
         },
         CClipartView::Shown, false, false},
        // Collapsed to its side, it comes back there as the tab its side slides out.
        {"collapsed", [&] { panes.HidePane(pane); }, CClipartView::Hidden, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.place();
        pal::test::pump();

        command(2075);
        EXPECT_EQ(FindClipartById(kClipartPane), clipart) << "the view stays";
        EXPECT_EQ(clipart->GetReferenceControl(), nullptr);
        EXPECT_EQ(clipart->GetContentWindow(), nullptr);
        EXPECT_EQ(::GetWindow(clipart->m_hWnd, GW_CHILD), nullptr) << "emptied";
        EXPECT_TRUE(pane->IsClosed());
        EXPECT_EQ(clipart->GetViewState(), c.state);

        command(2074);
        ASSERT_EQ(FindClipartById(kClipartPane), clipart);
        ASSERT_NE(clipart->GetContentWindow(), nullptr) << "refilled";
        EXPECT_EQ(::GetParent(clipart->GetContentWindow()), clipart->m_hWnd);
        EXPECT_FALSE(pane->IsClosed());
        EXPECT_TRUE(paneOpen(1012));
        EXPECT_EQ(pane->IsSelected(), c.selected);
        EXPECT_EQ(pane->IsHidden(), c.hidden);
        if (pane->IsHidden())
            panes.ToggleAutoHide(pane);
    }
    EXPECT_TRUE(pal::test::keepSnapshot(frame->m_hWnd, "pdm-reference-clipart-reconnected"));
}

// While the connection's panes come and go no pane takes the tab in front of its group: the
// archives opening again behind the documents browser leave the browser in front.
TEST_F(PdmPanes, TheArchivesOpeningAgainLeaveAnotherTabOfTheirGroupInFront) {
    drawingsVault();
    ASSERT_TRUE(start());
    command(2074);
    Dravik::UI::DockingPaneManager& panes = onlyFrame()->GetPaneManager();
    ASSERT_TRUE(paneOpen(1012));
    ASSERT_NE(pane(1004), nullptr);
    panes.AttachPane(pane(1012), pane(1004));
    panes.ShowPane(1004, FALSE);
    pal::test::pump();
    ASSERT_TRUE(pane(1004)->IsSelected());

    command(2075);
    EXPECT_FALSE(paneOpen(1012));
    command(2074);
    EXPECT_TRUE(paneOpen(1012));
    EXPECT_TRUE(pane(1004)->IsSelected());
    EXPECT_FALSE(panes.IsPaneSelectionBlocked());
}

// A vault that goes away while connected (a share lost, a drive unplugged) is noticed in the
// program's idle time: the connection ends as if the person had ended it.
TEST_F(PdmPanes, AVaultThatGoesAwayEndsTheConnectionAtTheNextIdleTimeAndEmptiesThePanes) {
    drawingsVault();
    ASSERT_TRUE(start());
    command(2074);
    ASSERT_TRUE(DVPDMWorkMix::Instance().IsEnabled());
    ASSERT_TRUE(paneOpen(1012));
    app->OnIdle(0);
    EXPECT_TRUE(DVPDMWorkMix::Instance().IsEnabled()) << "the vault is still there";

    fs::rename(vault(), vault().string() + ".gone");
    app->OnIdle(0);
    pal::test::pump();
    EXPECT_FALSE(DVPDMWorkMix::Instance().IsEnabled());
    EXPECT_FALSE(paneOpen(1012));
    EXPECT_EQ(orsaWindow(1012)->GetHostedWindow(), nullptr);
    ASSERT_EQ(pageViews().size(), 1u);
    EXPECT_EQ(pageViews()[0]->GetPageWindow(), nullptr) << "the page's tab stays, empty";
}

// The start-page setting chooses the start page, the work-mix page in its place, or both; a work
// mix that offers no page leaves the start page to stand alone whatever the setting says.
TEST_F(PdmPanes, TheStartPageSettingOpensTheStartPageTheWorkMixPageOrBoth) {
    drawingsVault();
    ASSERT_TRUE(start());
    const struct {
        int setting;
        bool connected;
        size_t startPages;
        size_t workmixPages;
    } rows[] = {
        {0, true, 1, 0}, {1, true, 0, 1}, {2, true, 1, 1}, {1, false, 1, 0}, {2, false, 1, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "setting " << row.setting << (row.connected ? ", connected" : ""));
        if (row.connected) {
            ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(0, L""));
        }
        GetSettings().startPage = row.setting;
        OpenStartPages();
        pal::test::pump();
        size_t startPages = 0;
        ForEachStartPageView([&](IStartPageView*) { ++startPages; });
        EXPECT_EQ(startPages, row.startPages);
        EXPECT_EQ(pageViews().size(), row.workmixPages);
        AfxGetApp()->CloseAllDocuments(FALSE);
        pal::test::pump();
        DVPDMWorkMix::Instance().Disconnect();
    }
}

// One page tab in each main frame, titled by the program's fallback when the work mix gives no
// caption, and opened maximised or not as the document in front of it stands.
TEST_F(PdmPanes, EachMainFrameGetsOnePageTabThatFollowsTheDocumentInFront) {
    fs::create_directories(vault());
    put("plan.grb", "x");
    ASSERT_TRUE(start());
    CMainFrame* first = onlyFrame();
    ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(0, L""));
    const std::wstring fallback = DVLoadString(41446);
    ASSERT_FALSE(fallback.empty());

    OpenWorkmixPage();
    OpenWorkmixPage();
    ASSERT_EQ(pageViews().size(), 1u) << "asked again, the tab is brought to the front";
    CWorkmixPageView* page = pageViews()[0];
    EXPECT_EQ(std::wstring(page->GetDocument()->GetTitle().GetString()), fallback);
    EXPECT_EQ(first->MDIGetActive(), page->GetParentFrame());

    auto* tab = dynamic_cast<CMDIChildWnd*>(page->GetParentFrame());
    ASSERT_NE(tab, nullptr);
    for (const BOOL maximised : {FALSE, TRUE}) {
        SCOPED_TRACE(maximised ? "maximised drawing in front" : "restored drawing in front");
        ASSERT_NE(OpenDocumentByPath(copySample(maximised ? "b.grb" : "a.grb").c_str()), nullptr);
        CMDIChildWnd* drawing = first->MDIGetActive();
        ASSERT_NE(drawing, nullptr);
        ASSERT_NE(drawing, tab);
        ::SendMessageW(first->m_hWndMDIClient, maximised ? WM_MDIMAXIMIZE : WM_MDIRESTORE,
                       reinterpret_cast<WPARAM>(drawing->m_hWnd), 0);
        pal::test::pump();
        OpenWorkmixPage();
        pal::test::pump();
        EXPECT_EQ(first->MDIGetActive(), tab);
        EXPECT_EQ(::IsZoomed(tab->m_hWnd) != FALSE, maximised != FALSE);
    }

    CMainFrame* second = first->Clone();
    ASSERT_NE(second, nullptr);
    second->ShowFirstTime();
    second->ActivateFrame();
    ASSERT_EQ(GetMainFrame(), second);
    OpenWorkmixPage();
    pal::test::pump();
    ASSERT_EQ(pageViews().size(), 2u) << "the second frame has a tab of its own";
    CMDIChildWnd* secondTab = second->MDIGetActive();
    ASSERT_NE(secondTab, nullptr);
    EXPECT_NE(dynamic_cast<CWorkmixPageDocument*>(secondTab->GetActiveDocument()), nullptr);
    EXPECT_EQ(UIModuleProxy::Instance().GetChildFrameOwner(secondTab), second);
    EXPECT_EQ(first->MDIGetActive(), tab) << "the first frame's tab stays where it was";
}

// With no other tab in front to follow, the page follows the frame's choice for its document
// windows, whichever way it stood when asked for again.
TEST_F(PdmPanes, ThePageAloneInItsFrameTakesTheFramesChoiceForDocumentWindows) {
    fs::create_directories(vault());
    ASSERT_TRUE(start());
    CMainFrame* frame = onlyFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(0, L""));
    OpenWorkmixPage();
    pal::test::pump();
    ASSERT_EQ(pageViews().size(), 1u);
    auto* tab = dynamic_cast<CMDIChildWnd*>(pageViews()[0]->GetParentFrame());
    ASSERT_NE(tab, nullptr);
    for (const UINT stood : {WM_MDIMAXIMIZE, WM_MDIRESTORE}) {
        ::SendMessageW(frame->m_hWndMDIClient, stood, reinterpret_cast<WPARAM>(tab->m_hWnd), 0);
        pal::test::pump();
        OpenWorkmixPage();
        pal::test::pump();
        EXPECT_EQ(frame->MDIGetActive(), tab);
        EXPECT_EQ(::IsZoomed(tab->m_hWnd) != FALSE, frame->MaximizesDocumentWindows())
            << (stood == WM_MDIMAXIMIZE ? "maximised before" : "restored before");
    }
}

TEST_F(PdmPanes, AFilePickedInTheArchivesOpensInTheProgramAndOneItCannotOpenIsReportedNeverStarted) {
    drawingsVault();
    // A program stored in the vault: started, it would leave its mark.
    const fs::path mark = root() / "started";
    put("install.sh", "#!/bin/sh\ntouch '" + mark.string() + "'\n");
    fs::permissions(vault() / "install.sh", fs::perms::owner_all);
    ASSERT_TRUE(start());
    command(2074);
    showArchives();

    pickInArchives(L"Assembly/plan.grb");
    EXPECT_TRUE(opened(vault() / ".pdm" / "work" / "Assembly" / "plan.grb")) << "its working copy";

    answer(IDOK);
    pickInArchives(L"install.sh");
    EXPECT_EQ(messageBoxes(), 1u) << "reported";
    EXPECT_TRUE(journal("ShellExecute").empty());
    EXPECT_FALSE(fs::exists(mark)) << "never started";
    EXPECT_FALSE(opened(vault() / ".pdm" / "work" / "install.sh"));
}

// A PDM pane that fills shows a picture in its tab and caption: the one its explorer gives, or
// else the picture of the command that shows the pane.
TEST_F(PdmPanes, EachFilledPaneShowsThePictureOfItsCommand) {
    drawingsVault();
    ASSERT_TRUE(start());
    command(2074);
    CXTPDockingPaneManager& panes = onlyFrame()->GetPaneManager();
    for (int id : kOrsaPaneIds) {
        panes.ShowPane(id, FALSE);
        pal::test::pump();
        ASSERT_NE(orsaWindow(id)->GetHostedWindow(), nullptr) << id;
        EXPECT_EQ(pane(id)->GetIconID(), id);
        CXTPImageManagerIcon* shown = panes.GetPaneIcon(pane(id));
        const UINT command = static_cast<UINT>(COrsaFrame::CommandIdOf(orsaWindow(id)->GetKind()));
        CXTPImageManagerIcon* commands =
            onlyFrame()->GetCommandBars()->GetImageManager()->GetImage(command, 16);
        ASSERT_NE(shown, nullptr) << id;
        ASSERT_NE(commands, nullptr) << id;
        ASSERT_TRUE(shown->IsVectorIcon()) << id;
        EXPECT_EQ(shown->GetVectorImage().GetData(), commands->GetVectorImage().GetData()) << id;
    }
}

// The person comes back to the archives, where the drawing's file may have been checked in or
// out: the drawing in front takes whether the PDM lets it be written now. Another PDM pane taking
// the keyboard leaves it as it is.
TEST_F(PdmPanes, TheArchivesTakingTheKeyboardBringTheDrawingsReadOnlyStateFromThePdm) {
    drawingsVault();
    ASSERT_TRUE(start());
    command(2074);
    showArchives();
    pickInArchives(L"Assembly/plan.grb");
    CDvw32Doc* drawing = app->GetActiveDocument();
    ASSERT_NE(drawing, nullptr);
    ASSERT_FALSE(drawing->IsReadOnly());
    const std::wstring path(drawing->GetPathName().GetString());
    onlyFrame()->GetPaneManager().ShowPane(1013, FALSE);
    pal::test::pump();
    struct Case {
        int paneId;
        bool pdmReadOnly;
        bool readOnly;
    };
    const Case cases[] = {{1013, true, false}, {1012, true, true}, {1012, false, false}};
    for (const Case& c : cases) {
        dvpdm::test::FileScript file = dvpdm::test::knownPath(path);
        file.readOnly = c.pdmReadOnly;
        dvpdm::test::addFile(file);
        onlyFrame()->SetFocus();
        orsaWindow(c.paneId)->SetFocus();
        pal::test::pump();
        EXPECT_EQ(drawing->IsReadOnly(), c.readOnly) << c.paneId << (c.pdmReadOnly ? " checked in" : " out");
    }
}

TEST_F(PdmPanes, APdmFailureAtEachStepIsToldOnceAndLeavesTheStateReached) {
    drawingsVault();
    ASSERT_TRUE(start());
    struct Case {
        const char* failing;
        bool connected;
        bool pageWindow;      // the page's window in the tab
        bool archives;        // the archives pane hosts the explorer's window
        const wchar_t* title; // the page tab's title; null: no tab
    };
    const Case cases[] = {
        {"connect", false, false, false, nullptr},
        {"page", true, false, true, L"Work mix"},
        {"page-window", true, false, true, L"Work mix"},
        {"descriptor", true, true, true, L"Work mix"},
        {"explorer", true, true, false, L"Works archive home"},
        {"explorer-window", true, true, false, L"Works archive home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        put(".pdm/fail", std::string(c.failing) + "\n");
        answer(IDOK);
        const size_t before = messageBoxes();
        command(2074);
        showArchives();
        EXPECT_EQ(messageBoxes(), before + 1) << "told once";
        EXPECT_EQ(DVPDMWorkMix::Instance().IsEnabled(), c.connected);
        const std::vector<CWorkmixPageView*> views = pageViews();
        if (c.title == nullptr) {
            EXPECT_TRUE(views.empty());
        } else if (views.size() == 1u) {
            EXPECT_EQ(views[0]->GetPageWindow() != nullptr, c.pageWindow);
            EXPECT_EQ(std::wstring(views[0]->GetDocument()->GetTitle().GetString()), c.title);
        } else {
            ADD_FAILURE() << views.size() << " page tabs";
        }
        EXPECT_EQ(orsaWindow(1012)->GetHostedWindow() != nullptr, c.archives);
        fs::remove(vault() / ".pdm" / "fail");
        command(2075);
        for (CWorkmixPageView* view : pageViews())
            view->GetDocument()->OnCloseDocument();
        pal::test::pump();
    }
}

TEST_F(PdmPanes, AVaultOfTenThousandFilesListsInTheArchivesAndAMissingOneCannotBeConnected) {
    ASSERT_TRUE(start());
    EXPECT_FALSE(DVPDMWorkMix::Instance().CanConnect()) << "no vault folder";
    command(2074);
    EXPECT_FALSE(DVPDMWorkMix::Instance().IsEnabled());
    EXPECT_TRUE(pageViews().empty());

    for (int k = 0; k < 10000; ++k)
        put("Parts/p" + std::to_string(100000 + k) + ".grb", "");
    command(2074);
    ASSERT_TRUE(DVPDMWorkMix::Instance().IsEnabled());
    showArchives();
    EXPECT_EQ(::SendMessageW(listOf(orsaWindow(1012)), LVM_GETITEMCOUNT, 0, 0), 10000);
}

} // namespace
} // namespace dvapp::test
