// Cliparts in a main frame: pane ids, the list and its walks, view states, and the documents
// clipart, which keeps its place by identity and brings back the place its page showed last.
#include "preview_fixture.h"

#include "docbrowser/DocumentsMenuClipart.h"

#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/test/hooks.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/GenericMainFrame.h"
#include "pal/test/snapshot.h"
#include "xtp/ImageManager.h"
#include "xtp/PropExchange.h"

namespace rows_test {
namespace {

// A main frame with its panes; a clipart pane coming into view shows its clipart, as the
// program's frame does.
// The browser page a documents clipart shows; null when it shows none.
DocumentsMenu::PreviewWnd* previewOf(const DocumentsMenuClipart* clipart) {
    // Asks MFC for the object permanently attached to the content window's handle and downcasts
    // it. The result is null when the handle has no permanent MFC object or when that object is
    // not a PreviewWnd.
    return dynamic_cast<DocumentsMenu::PreviewWnd*>(CWnd::FromHandlePermanent(clipart->GetContentWindow()));
}

// A test main frame that owns its docking pane manager as a public member, so tests can find,
// dock, show and hide panes directly. The manager is installed when the frame is created, and
// clipart views are torn down when it is destroyed.
class ClipartFrame : public Dravik::UI::MdiMainFrame {
public:
    // Lives exactly as long as the frame, because OnCreate hands its address to
    // SetDockingPaneManager.
    Dravik::UI::DockingPaneManager panes;

protected:
    // Runs when a pane needs its child window. The clipart is found by the pane's id and attached
    // only if the pane does not already hold it, so showing the pane again neither re-parents the
    // view nor builds its content a second time. CreateContent is what makes the browser page,
    // which is why previewOf turns non-null once a pane has shown.
    void AttachPaneWindow(CXTPDockingPane* pane) override {
        if (CClipartView* clipart = FindClipartById(pane->GetID());
            clipart != nullptr && pane->GetChildHwnd() != clipart->GetSafeHwnd()) {
            Dravik::UI::AttachDockingPaneChild(pane, clipart);
            clipart->CreateContent(nullptr);
        }
    }
    // Reached only through the message map below. A -1 from the base frame aborts creation before
    // any panes are installed.
    int OnCreate(LPCREATESTRUCTW cs) {
        if (MdiMainFrame::OnCreate(cs) == -1)
            return -1;
        // Panes can be installed only once the base frame window exists, and the manager is
        // registered afterwards so the frame routes docking through it.
        panes.InstallDockingPanes(this);
        SetDockingPaneManager(&panes);
        return 0;
    }
    // Marked clipart views go first, then pane children are unhooked, and only then does the base
    // frame destroy itself. Because of this order, a frame's own cliparts disappear with it while
    // cliparts marked for another frame are left alone.
    void OnDestroy() {
        DestroyMarkedClipartViews();
        DetachDockingPaneChildWindows();
        MdiMainFrame::OnDestroy();
    }
    DECLARE_MESSAGE_MAP()
};
// Routes WM_CREATE and WM_DESTROY to the handlers above. They are message handlers rather than
// overrides, so without these entries neither would run.
BEGIN_MESSAGE_MAP(ClipartFrame, Dravik::UI::MdiMainFrame)
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

// The top-level window a child lies in: a floating pane's frame.
HWND topOf(HWND window) {
    // Climbs the parent chain while the window has WS_CHILD and a parent, and stops at the first
    // window that is not a child. For a view in a floating pane this is the floating frame; a
    // top-level window comes back unchanged.
    while ((::GetWindowLongW(window, GWL_STYLE) & WS_CHILD) != 0 && ::GetParent(window) != nullptr)
        window = ::GetParent(window);
    return window;
}

// A clipart with the base behaviour, used as filler. AddOn differs only in reporting itself as an
// application clipart.
class Plain : public CClipartView {};
class AddOn : public CClipartView {
public:
    bool IsApplicationClipart() const override { return true; }
};

// Gives each test a fresh main frame. TearDown destroys clipart views before frames, so no clipart
// outlives its frame and none carries over into the next test.
class Cliparts : public PreviewTest {
protected:
    void SetUp() override {
        PreviewTest::SetUp();
        main = makeFrame();
        ASSERT_NE(main, nullptr);
    }
    void TearDown() override {
        // Also destroys every other main frame the proxy lists, including second frames made
        // inside a test. The pump then lets the queued destroy messages run before the base
        // fixture tears down.
        DestroyAllClipartViews();
        for (CFrameWnd* f : UIModuleProxy::Instance().GetMainFrames())
            f->DestroyWindow();
        pal::test::pump();
        PreviewTest::TearDown();
    }
    // Returns null when Create fails, which SetUp's assertion turns into a failed test.
    // RecalcLayout and the pump settle the layout and docking before any pane is placed.
    ClipartFrame* makeFrame() {
        auto* made = new ClipartFrame;
        if (!made->Create(nullptr, L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 600)))
            return nullptr;
        made->RecalcLayout();
        pal::test::pump();
        return made;
    }
    // FALSE makes the exchange a store. The view writes its properties into a "Clipart" node, and
    // tests search the returned text for attributes such as ViewState="2".
    static std::wstring store(CClipartView& view) {
        CXTPPropExchangeXMLNode exchange(FALSE, nullptr, L"Clipart");
        EXPECT_TRUE(view.DoPropExchange(&exchange, nullptr));
        return exchange.GetXML().GetString();
    }
    // TRUE makes the exchange a load. A parse failure stops the test and prints the XML as UTF-8.
    static void load(CClipartView& view, const std::wstring& xml) {
        CXTPPropExchangeXMLNode exchange(TRUE, nullptr, L"Clipart");
        ASSERT_TRUE(exchange.LoadFromString(xml.c_str())) << pal::text::toUtf8(xml);
        EXPECT_TRUE(view.DoPropExchange(&exchange, nullptr));
    }
    // A documents clipart loaded from a layout entry, in a pane of the main frame.
    DocumentsMenuClipart* restored(const std::wstring& xml) {
        // The state is loaded before the pane is created, so the pane and its page start from the
        // loaded place. The pump lets the pane show, and showing is what creates the content.
        auto* clipart = new DocumentsMenuClipart;
        load(*clipart, xml);
        EXPECT_NE(
            CreateClipartPane(clipart, nullptr, nullptr, nullptr, nullptr, xtpPaneDockLeft, false, true),
            nullptr);
        pal::test::pump();
        return clipart;
    }
    ClipartFrame* main = nullptr;
};

// Ids are handed out from the bottom of the range, and a freed id in the middle is reused before
// any id above the highest.
TEST_F(Cliparts, PaneIdsAreTheFirstFreeOnesOfTheirRange) {
    // With null frame arguments each pane goes into the main frame, as FindPane on main->panes
    // shows.
    CClipartView* views[] = {new Plain, new Plain, new Plain};
    for (CClipartView* view : views)
        ASSERT_NE(CreateClipartPane(view, nullptr, nullptr, nullptr, nullptr, xtpPaneDockLeft, false, true),
                  nullptr);
    EXPECT_EQ(views[0]->GetDlgCtrlID(), 11000);
    EXPECT_EQ(views[1]->GetDlgCtrlID(), 11001);
    EXPECT_EQ(views[2]->GetDlgCtrlID(), 11002);
    EXPECT_EQ(main->panes.FindPane(11001)->GetChildHwnd(), views[1]->m_hWnd) << "shown as its pane floats";

    // Both the pane and its view go, so 11001 is free again and the next pane takes it instead of
    // 11003.
    main->panes.DestroyPane(11001);
    delete views[1];
    auto* next = new Plain;
    ASSERT_NE(CreateClipartPane(next, nullptr, nullptr, nullptr, nullptr, xtpPaneDockLeft, false, true),
              nullptr);
    EXPECT_EQ(next->GetDlgCtrlID(), 11001);
    CRect floating;
    ::GetWindowRect(topOf(next->m_hWnd), &floating);
    EXPECT_EQ(floating.TopLeft(), CPoint(100, 100)) << "the default floating place";
}

// Every id from kFirstClipartPaneId to kLastClipartPaneId, both ends included, is held by a child
// window of main, so no id is left for the next pane.
TEST_F(Cliparts, TheRangeHoldsTenThousandPanesAndNoMore) {
    // Windows holding every id of the range stand for ten thousand clipart panes.
    for (int id = kFirstClipartPaneId; id <= kLastClipartPaneId; ++id)
        ASSERT_TRUE((new Plain)->Create(L"STATIC", L"", WS_CHILD, CRect(0, 0, 0, 0), main, id));
    auto* last = new Plain;
    // Clearing the capture here makes the count below cover only the failed CreateClipartPane
    // call.
    dvlog::test::clearCapture();
    EXPECT_EQ(CreateClipartPane(last, nullptr, nullptr, nullptr, nullptr, xtpPaneDockLeft, false, true),
              nullptr);
    // Failing to find an id also leaves the view without a window.
    EXPECT_FALSE(::IsWindow(last->GetSafeHwnd()));
    EXPECT_EQ(dvlog::test::capturedAt(DVLogWarning).size(), 1u);
}

TEST_F(Cliparts, WalksSurviveTheViewAtHandGoingAndMarksFollowTheClosingFrame) {
    ClipartFrame* second = makeFrame();
    ASSERT_NE(second, nullptr);
    auto* mine = new Plain;
    auto* addOn = new AddOn;
    auto* theirs = new Plain;
    ASSERT_NE(CreateClipartPane(mine, main, nullptr, nullptr, nullptr, xtpPaneDockLeft, false, true),
              nullptr);
    ASSERT_NE(CreateClipartPane(addOn, main, nullptr, nullptr, nullptr, xtpPaneDockLeft, false, true),
              nullptr);
    ASSERT_NE(CreateClipartPane(theirs, second, nullptr, nullptr, nullptr, xtpPaneDockLeft, false, true),
              nullptr);
    pal::test::pump();

    // A mark follows the last frame marked. Marking main marks its plain clipart, skips the
    // add-on's and clears the mark that marking second had set on theirs.
    MarkFrameClipartViews(second);
    EXPECT_TRUE(theirs->IsMarked());
    MarkFrameClipartViews(main);
    EXPECT_EQ((std::vector<bool>{mine->IsMarked(), addOn->IsMarked(), theirs->IsMarked()}),
              (std::vector<bool>{true, false, false}))
        << "an add-on's clipart is never marked, and the other frame's mark is cleared";

    // Each view deletes itself as it is walked.
    std::vector<CClipartView*> walked;
    // The walk must tolerate the callback deleting the current view. All three views are still
    // visited in their listed order, and the list afterwards holds only the two left.
    ForEachClipartView([&](CClipartView* view) {
        walked.push_back(view);
        if (view == addOn)
            delete view;
    });
    EXPECT_EQ(walked, (std::vector<CClipartView*>{mine, addOn, theirs}));
    EXPECT_EQ(ClipartViews(), (std::vector<CClipartView*>{mine, theirs}));

    // Because mine is marked, main's OnDestroy destroys it, and only the other frame's clipart
    // stays in the list.
    main->DestroyWindow();
    pal::test::pump();
    EXPECT_EQ(ClipartViews(), (std::vector<CClipartView*>{theirs}))
        << "the closed frame's clipart went with it";
}

// The cases run in order, each starting from the place the one before left. A pane that is closed
// stores Closed even though it is selected, and a collapsed pane stores Hidden even though it is
// selected.
TEST_F(Cliparts, TheStoredViewStateIsClosedFirstThenHiddenThenSelected) {
    auto* view = new Plain;
    CXTPDockingPane* pane =
        CreateClipartPane(view, nullptr, nullptr, nullptr, nullptr, xtpPaneDockLeft, false, true);
    ASSERT_NE(pane, nullptr);
    // Docking the pane is needed so HidePane can collapse it to a side rather than act on a
    // floating pane.
    main->panes.DockPane(pane, xtpPaneDockLeft);
    pal::test::pump();
    struct Case {
        const char* what;
        std::function<void()> place;
        int state;
    } cases[] = {
        {"shown in front", [&] { main->panes.ShowPane(pane, FALSE); }, CClipartView::Selected},
        {"collapsed to its side while selected", [&] { main->panes.HidePane(pane); }, CClipartView::Hidden},
        {"closed while selected",
         [&] {
             // Toggling auto-hide again undoes the previous case's collapse, so only the closing
             // decides the third stored state.
             main->panes.ToggleAutoHide(pane);
             main->panes.ShowPane(pane, FALSE);
             view->ClosePaneKeepingView(pane);
         },
         CClipartView::Closed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.place();
        pal::test::pump();
        // The state is stored once for the check and once more for the failure message.
        EXPECT_NE(store(*view).find(L"ViewState=\"" + std::to_wstring(c.state) + L"\""), std::wstring::npos)
            << pal::text::toUtf8(store(*view));
    }
}

// A clipart opened on a library takes the library's name as its title and the library's icon.
// Moving the page moves the content type and title with it, and the stored entry describes only
// where the page is now.
TEST_F(Cliparts, ADocumentsClipartBringsBackThePlaceItsPageShowedLast) {
    DocumentsMenuClipart* clipart = OpenLibraryClipart(boltsLibrary, nullptr, nullptr);
    ASSERT_NE(clipart, nullptr);
    pal::test::pump();
    PreviewWnd* page = previewOf(clipart);
    ASSERT_NE(page, nullptr) << "made when its pane showed";
    CXTPDockingPane* pane = clipart->GetDockingPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(std::wstring(pane->GetTitle().GetString()), L"Bolts");
    EXPECT_NE(main->panes.GetPaneIcon(pane), nullptr) << "the library's icon";

    // LevelUp goes from the library to its group. GoBack then returns to the library and GoForward
    // to the group again, so the place stored below is the group.
    page->LevelUp(); // to the group the library lies in
    page->SetIconSize(64);
    EXPECT_EQ(clipart->GetContentType(), DocumentsMenuClipart::ContentType::LibrariesGroup);
    EXPECT_EQ(std::wstring(pane->GetTitle().GetString()), L"Fasteners");
    page->GoBack();
    EXPECT_EQ(clipart->GetContentType(), DocumentsMenuClipart::ContentType::Library)
        << "back reaches the library";
    page->GoForward();
    const std::wstring xml = store(*clipart);
    // ContentType 1 is the group kind, the same value the group case in BadLayoutEntries uses with
    // GroupID.
    EXPECT_NE(xml.find(L"ContentType=\"1\""), std::wstring::npos) << pal::text::toUtf8(xml);
    EXPECT_NE(xml.find(L"IconSize=\"64\""), std::wstring::npos);
    EXPECT_NE(xml.find(L"GroupID=\"" + UniqueIdentifierToString(fastenersGroup->GetGuid()) + L"\""),
              std::wstring::npos);
    // Only the key of the current place is written, so the library visited earlier leaves no LibID
    // behind.
    EXPECT_EQ(xml.find(L"LibID"), std::wstring::npos);

    // Removing main's clipart panes empties the list, so the clipart restored next is the only
    // one.
    RemoveFrameClipartPanes(main);
    EXPECT_TRUE(ClipartViews().empty());
    DocumentsMenuClipart* back = restored(xml);
    ASSERT_NE(previewOf(back), nullptr);
    EXPECT_EQ(previewOf(back)->GetShownLibrariesGroup(), fastenersGroup);
    EXPECT_EQ(previewOf(back)->GetIconSize(), 64);
    CXTPDockingPane* backPane = back->GetDockingPane();
    ASSERT_NE(backPane, nullptr);
    EXPECT_EQ(std::wstring(backPane->GetTitle().GetString()), L"Fasteners");
    ::UpdateWindow(topOf(back->m_hWnd));
    pal::test::keepSnapshot(pal::test::snapshot(topOf(back->m_hWnd)), "documents_clipart_floating");
}

// The place is kept by what names it: closing the configurations under the clipart leaves it
// nothing to read through, and what they named is simply not there any more.
TEST_F(Cliparts, APlaceWhoseObjectsWentIsStoredAsItWasAndShowsNothing) {
    // The clipart is made directly on nuts, with no pane yet. The unique_ptr owns the object, and
    // the window is destroyed explicitly at the end.
    auto clipart = std::make_unique<DocumentsMenuClipart>(nutsLibrary);
    const std::wstring id = UniqueIdentifierToString(nutsLibrary->GetGuid());
    // Closing every configuration takes the library away, so FindLibrary finds nothing, yet the
    // stored LibID still names the library's identifier.
    GlobalCfgGroup().Clear();
    EXPECT_EQ(clipart->FindLibrary(), nullptr);
    const std::wstring xml = store(*clipart);
    EXPECT_NE(xml.find(L"LibID=\"" + id + L"\""), std::wstring::npos) << pal::text::toUtf8(xml);
    dvlog::test::clearCapture();
    ASSERT_NE(
        CreateClipartPane(clipart.get(), nullptr, nullptr, nullptr, nullptr, xtpPaneDockLeft, false, true),
        nullptr);
    pal::test::pump();
    ASSERT_NE(previewOf(clipart.get()), nullptr);
    EXPECT_EQ(previewOf(clipart.get())->GetLevel(), PreviewLevel::None) << "empty";
    // Showing a place that names nothing gives an empty page and exactly one warning.
    EXPECT_EQ(dvlog::test::capturedAt(DVLogWarning).size(), 1u);
    clipart->DestroyWindow();
}

// Layout entries naming nothing, or what is not known: the pane stays empty, one log line says
// why, and what else the entry holds is taken.
TEST_F(Cliparts, BadLayoutEntriesLeaveAnEmptyPaneAndALogLine) {
    // A folder path under the test root that does not exist, ending in a separator like the other
    // folder paths.
    const std::wstring missingFolder = pal::path::fromNative(root() / "gone") + L"/";
    struct Case {
        const char* what;
        std::wstring xml;
        int viewState;
        int iconSize;
    } cases[] = {
        {"nothing remembered", LR"(<Clipart ViewState="2" IconSize="16" ContentType="-1"/>)", 2, 16},
        {"an unknown content type", LR"(<Clipart ViewState="0" IconSize="64" ContentType="9"/>)", 0, 64},
        {"a library naming nothing",
         LR"(<Clipart ViewState="0" ContentType="2" LibID="{0A0B0C0D-1111-2222-3333-444455556666}"/>)", 0,
         32},
        {"a group naming nothing",
         LR"(<Clipart ViewState="0" ContentType="1" GroupID="{0A0B0C0D-1111-2222-3333-444455556666}"/>)", 0,
         32},
        {"a configuration not open", LR"(<Clipart ViewState="0" ContentType="0" CfgPath="C:\none.tws"/>)", 0,
         32},
        {"a folder naming nothing",
         L"<Clipart ViewState=\"0\" ContentType=\"3\" FolderPath=\"" + missingFolder + L"\"/>", 0, 32},
        {"a view state of no kind", LR"(<Clipart ViewState="7" ContentType="-1" IconSize="128"/>)", 0, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dvlog::test::clearCapture();
        DocumentsMenuClipart* clipart = restored(c.xml);
        ASSERT_NE(clipart->GetDockingPane(), nullptr) << "the pane is kept";
        // Passes either when there is no content window or when the page shows nothing.
        EXPECT_EQ(clipart->GetContentWindow() != nullptr &&
                      previewOf(clipart)->GetLevel() != PreviewLevel::None,
                  false)
            << "empty";
        // An unknown view state such as 7 falls back to 0, while the known states 0 and 2 are
        // kept.
        EXPECT_EQ(clipart->GetViewState(), c.viewState);
        // The icon size is taken even from an entry whose place fails. When IconSize is absent the
        // stored size is 32.
        EXPECT_NE(store(*clipart).find(L"IconSize=\"" + std::to_wstring(c.iconSize) + L"\""),
                  std::wstring::npos);
        // Only an entry that remembers no place logs nothing and stores no ID key. Every other
        // case logs exactly one warning.
        const bool remembered = std::string(c.what) != "nothing remembered";
        EXPECT_EQ(dvlog::test::capturedAt(DVLogWarning).size(), remembered ? 1u : 0u);
        if (!remembered) {
            EXPECT_EQ(store(*clipart).find(L"ID="), std::wstring::npos) << "no place key";
        }
        // Removing the panes makes each case start with no cliparts.
        RemoveFrameClipartPanes(main);
    }
}

// The last session's configurations open after the window's layout is read: a clipart whose
// place they hold shows it as they come.
TEST_F(Cliparts, APlaceOfAConfigurationOpenedLaterIsShownWhenItOpens) {
    // The configuration is not in the global group yet, so the restored LibID names nothing and
    // the page starts empty.
    auto later = std::make_unique<IConfiguration>(L"Later");
    ILibrary* library = later->AddLibrary(CreateLibrary(old.c_str()));
    DocumentsMenuClipart* clipart = restored(LR"(<Clipart ViewState="0" ContentType="2" LibID=")" +
                                             UniqueIdentifierToString(library->GetGuid()) + LR"("/>)");
    ASSERT_NE(previewOf(clipart), nullptr);
    EXPECT_EQ(previewOf(clipart)->GetLevel(), PreviewLevel::None);
    // Adding the configuration makes the waiting clipart show the library and take its name as the
    // pane title.
    GlobalCfgGroup().Add(std::move(later));
    EXPECT_EQ(previewOf(clipart)->GetShownLibrary(), library);
    EXPECT_EQ(std::wstring(clipart->GetDockingPane()->GetTitle().GetString()), L"Old");
    // Shown once: a further configuration leaves the page where the person took it.
    previewOf(clipart)->LevelUp();
    GlobalCfgGroup().Add(std::make_unique<IConfiguration>(L"Third"));
    EXPECT_EQ(previewOf(clipart)->GetLevel(), PreviewLevel::Configuration);
}

// Each case must return null and leave no clipart listed. The last case destroys main first and so
// also runs last.
TEST_F(Cliparts, OpeningNothingMakesNothing) {
    struct Case {
        const char* what;
        std::function<CClipartView*()> open;
    } cases[] = {
        {"a null library", [] { return OpenLibraryClipart(nullptr, nullptr, nullptr); }},
        {"a null group", [] { return OpenLibrariesGroupClipart(nullptr, nullptr, nullptr); }},
        {"an empty folder", [] { return OpenFolderClipart(L"", nullptr, nullptr); }},
        {"no main frame",
         [this] {
             main->DestroyWindow();
             pal::test::pump();
             return OpenLibraryClipart(boltsLibrary, nullptr, nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.open(), nullptr);
        EXPECT_TRUE(ClipartViews().empty());
    }
}

// The pane icon is registered from the page's icon each time: the page hands out a new one for
// every call, so the clipart may destroy what it was given.
TEST_F(Cliparts, ThePaneIconComesAgainAtEveryPlace) {
    // Opened on a configuration, the clipart's content type is Configuration.
    DocumentsMenuClipart* clipart = OpenLibrariesGroupClipart(worksConfiguration, nullptr, nullptr);
    ASSERT_NE(clipart, nullptr);
    pal::test::pump();
    EXPECT_EQ(clipart->GetContentType(), DocumentsMenuClipart::ContentType::Configuration);
    CXTPDockingPane* pane = clipart->GetDockingPane();
    ASSERT_NE(pane, nullptr);
    for (int i = 0; i < 3; ++i) {
        // Each call registers the page's icon again, and the pane still has one after every call.
        clipart->UpdateIcon(nullptr);
        EXPECT_NE(main->panes.GetPaneIcon(pane), nullptr) << i;
    }
    HICON given = previewOf(clipart)->GetBrowserIcon();
    ASSERT_NE(given, nullptr);
    // SetPaneIcon is given an icon the test still owns. GetIconInfo succeeding afterwards shows
    // that the handle was not destroyed.
    clipart->SetPaneIcon(given, nullptr);
    ICONINFO info{};
    // GetIconInfo creates copies of the colour and mask bitmaps, which the caller must delete
    // before destroying the icon.
    EXPECT_TRUE(::GetIconInfo(given, &info)) << "the caller's icon stays its own";
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    ::DestroyIcon(given);
}

// The cliparts' pane ids run from 11000 to 20999, both ends included: the custom tool bars'
// ids begin right after.
TEST(ClipartPaneIds, TheRangeHoldsBothEndsAndNothingBeyond) {
    const struct {
        int id;
        bool clipart;
    } cases[] = {{10999, false}, {11000, true}, {20999, true}, {21000, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsClipartPaneId(c.id), c.clipart) << c.id;
}

} // namespace
} // namespace rows_test
