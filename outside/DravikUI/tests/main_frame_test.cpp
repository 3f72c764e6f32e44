// The main-frame framework on the null display: a frame with command bars, a pane and frameless
// bars; its themes; two frames and which is active; the bars that follow the active view.
#include "DravikUI/ChildFrame.h"
#include "DravikUI/CommandBarsSite.h"
#include "DravikUI/GenericMainFrame.h"
#include "DravikUI/MessageBar.h"
#include "DravikUI/TabView.h"
#include "DravikUI/ToolBars.h"
#include "DravikUI/Windows.h"

#include "DravikKernel/DocTemplate.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/UIModule.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/View.h"
#include "pal/path.h"
#include "pal/test/pump.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"
#include "xtp/CommandBarsOptions.h"
#include "xtp/PaintManager.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Resource id that pairs the string table entry below with the document template that the view
// tests create through CDVDocTemplate::Create. The two must use the same number.
constexpr UINT kDrawingResource = 430;
// Bar id given to the standard tool bar in OnCreate. The tests look that bar up again with
// GetToolBar(kStandardBar).
constexpr UINT kStandardBar = 59392;
// Ids of the two frameless bars made in OnCreate. The view test fetches them back with
// GetFramelessBar.
constexpr UINT kSheetBar = 3001, kModelBar = 3002;
// Pane id. GetDockingPaneWindow answers only for this id, and it is also the control id of the
// Variables window.
constexpr int kVariablesPane = 1017;
// One string entry keyed by kDrawingResource, registered by the AFX_STRING_TABLE line that
// follows.
const AFX_STRING_RESOURCE kStrings[] = {{kDrawingResource, L"\nDrawing\nDrawing\nDrawings (*.grb)\n.grb"}};
AFX_STRING_TABLE(kStrings);

// The content of the variables pane: its name on the pane's ground, and the themes it heard.
class Variables : public Dravik::UI::DockingPaneChildWindow {
public:
    // Each theme number this content window is told, appended in call order.
    std::vector<int> themes;
    // The base is told first and the number is recorded after. The theme test reads the result
    // through GetTheme, which comes from the base, rather than through this list.
    void SetTheme(int theme, CXTPDockingPane* pane) override {
        DockingPaneChildWindow::SetTheme(theme, pane);
        themes.push_back(theme);
    }

protected:
    // Fills the client area with the current paint manager's window colour, then draws three fixed
    // lines in its text colour so that snapshots show the theme. The first line box spans top+6 to
    // top+24 and each later line moves down 20 pixels, so the third spans top+46 to top+64.
    void OnPaint() {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        const XTP_THEME_COLORS& colors = CXTPPaintManager::Current()->GetColors();
        dc.FillSolidRect(&r, colors.clrWindow);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(colors.clrWindowText);
        // The previously selected font is kept and selected back after drawing, so the DC returns
        // its original object before CPaintDC releases it.
        CFont* old = dc.SelectObject(CXTPPaintManager::Current()->GetRegularFont());
        // Each line box is inset 8 pixels on the left and 4 on the right and is 18 pixels high.
        // DT_SINGLELINE keeps each string on that one row.
        CRect line(r.left + 8, r.top + 6, r.right - 4, r.top + 24);
        for (const wchar_t* text : {L"Length = 120", L"Width = 80", L"Hole = 12"}) {
            dc.DrawText(text, -1, &line, DT_LEFT | DT_SINGLELINE);
            line.OffsetRect(0, 20);
        }
        dc.SelectObject(old);
    }
    DECLARE_MESSAGE_MAP()
};
// Routes WM_PAINT to OnPaint above. Without this entry the override would never be reached.
BEGIN_MESSAGE_MAP(Variables, Dravik::UI::DockingPaneChildWindow)
ON_WM_PAINT()
END_MESSAGE_MAP()

// What the program's main frame builds in its WM_CREATE, in little.
class TestFrame : public Dravik::UI::MdiMainFrame {
public:
    // Ids of the message bars whose closed message reached OnMessageBarClosed, in arrival order.
    std::vector<unsigned> closedBars;
    // Frames passed to OnChangeActiveMainFrame. The two-frame test clears this list and then
    // checks that only the frame taking over is reported.
    std::vector<CFrameWnd*> activeHeard;
    // Only records the frame it is told about and does nothing else.
    void OnChangeActiveMainFrame(Dravik::UI::MainFrame* frame) override {
        activeHeard.push_back(frame->GetFrameWnd());
    }
    // The frame's own pane manager. OnCreate installs it into the frame, creates the variables
    // pane in it and hands it to SetDockingPaneManager.
    Dravik::UI::DockingPaneManager panes;
    // Pane windows are made under the hidden pane parent, held while they may live there.
    std::shared_ptr<CWnd> paneParent = Dravik::UI::GetDockingPaneDummyWindow(true);
    // Content of the variables pane. The object is made with the frame, but its window is only
    // created on the first GetDockingPaneWindow call.
    std::unique_ptr<Variables> variables = std::make_unique<Variables>();
    // Theme numbers the frame was given, in order. The theme test expects one entry per theme name
    // and no entry for an unknown name.
    std::vector<int> themes;

    // Records the number before the base applies it, so the record exists even for a theme the
    // base then ignores.
    void SetTheme(int theme) override {
        themes.push_back(theme);
        MdiMainFrame::SetTheme(theme);
    }

protected:
    // Supplies a pane's content window. Any pane other than kVariablesPane gets null. The window
    // is created once, hidden (WS_CHILD without WS_VISIBLE) under paneParent, and later calls
    // return the same object. The ::IsWindow check creates it again if its window was destroyed.
    CWnd* GetDockingPaneWindow(CXTPDockingPane* pane) override {
        if (pane->GetID() != kVariablesPane)
            return nullptr;
        if (!::IsWindow(variables->m_hWnd))
            variables->Create(nullptr, L"", WS_CHILD, CRect(0, 0, 10, 10), paneParent.get(), kVariablesPane);
        return variables.get();
    }

    // Builds the UI in a fixed order: base OnCreate and InitCommandBars first, since
    // GetCommandBars is used next; then the menu, the standard bar, the pane and the frameless
    // bars. Any -1 fails creation, so makeFrame's Create returns false.
    int OnCreate(LPCREATESTRUCTW lpcs) {
        if (MdiMainFrame::OnCreate(lpcs) == -1 || !InitCommandBars())
            return -1;
        CXTPCommandBars* bars = GetCommandBars();
        // The File popup is detached into the menu so that the menu becomes its owner. The
        // DestroyMenu call after LoadMenu then releases both menus at once.
        CMenu file, menu;
        file.CreatePopupMenu();
        file.AppendMenu(MF_STRING, ID_FILE_NEW, L"&New");
        file.AppendMenu(MF_STRING, ID_FILE_OPEN, L"&Open...");
        menu.CreateMenu();
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), L"&File");
        menu.AppendMenu(MF_STRING, ID_APP_ABOUT, L"&Help");
        bars->SetMenu(L"Menu Bar")->LoadMenu(&menu);
        menu.DestroyMenu();
        CXTPToolBar* standard = bars->Add(L"Standard", xtpBarTop);
        standard->SetBarID(kStandardBar);
        // The caption loop names controls 0, 1 and 2 New, Open and Save. It therefore counts the 0
        // entry as no control of its own.
        static const UINT buttons[] = {ID_FILE_NEW, ID_FILE_OPEN, 0, ID_FILE_SAVE};
        standard->SetButtons(buttons, 4);
        for (auto [index, caption] : {std::pair{0, L"New"}, {1, L"Open"}, {2, L"Save"}})
            standard->GetControls()->GetAt(index)->SetCaption(caption);

        // The pane is created docked left at 220 by 200, then hidden, so a new frame starts with
        // it closed. FindPane still finds the pane in the tests.
        panes.InstallDockingPanes(this);
        panes.CreatePane(kVariablesPane, CRect(0, 0, 220, 200), xtpPaneDockLeft)->SetTitle(L"Variables");
        SetDockingPaneManager(&panes);
        panes.ShowPane(kVariablesPane, FALSE);

        // Frameless bars are set up last. A failure here also fails the frame's creation.
        if (!InitFramelessToolBars())
            return -1;
        // The kViewTypeSheet argument ties this bar to sheet views. The view test sees only it
        // shown while a sheet page is selected.
        auto* sheet =
            GetFramelessToolBars()->AddFramelessBar(L"Sheet", kSheetBar, 1, Dravik::UI::kViewTypeSheet, 1);
        auto* model =
            GetFramelessToolBars()->AddFramelessBar(L"Model", kModelBar, 2, Dravik::UI::kViewTypeModel, 2);
        // Plain button ids with no handler in this file. Only their captions are set below.
        static const UINT sheetButtons[] = {3101, 3102};
        static const UINT modelButtons[] = {3103};
        sheet->SetButtons(sheetButtons, 2);
        model->SetButtons(modelButtons, 1);
        sheet->GetControls()->GetAt(0)->SetCaption(L"Cut");
        sheet->GetControls()->GetAt(1)->SetCaption(L"Copy");
        model->GetControls()->GetAt(0)->SetCaption(L"Undo");
        return 0;
    }
    // Pane content windows are detached before the base destroys the frame. This is why the shared
    // pane test finds its window still alive after its frame goes.
    void OnDestroy() {
        DetachDockingPaneChildWindows();
        MdiMainFrame::OnDestroy();
    }
    // A closed message bar leaves the frame's list and goes.
    LRESULT OnMessageBarClosed(WPARAM, LPARAM lParam) {
        // lParam carries the bar, and from here this handler owns it. It records the id, destroys
        // the window, deletes the object and relays out the frame. The bar must therefore have
        // been made with new.
        auto* bar = reinterpret_cast<Dravik::UI::MessageBar*>(lParam);
        closedBars.push_back(bar->GetId());
        bar->DestroyWindow();
        delete bar;
        // Runs after the delete so that the frame no longer leaves room for the gone bar.
        RecalcLayout();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
// Besides create and destroy, routes the bar's kClosedMessage to OnMessageBarClosed, taking the
// bar from lParam.
BEGIN_MESSAGE_MAP(TestFrame, Dravik::UI::MdiMainFrame)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_MESSAGE(Dravik::UI::MessageBar::kClosedMessage, &TestFrame::OnMessageBarClosed)
END_MESSAGE_MAP()

// The application whose main window new document windows go into.
CWinApp application(L"Dravik");

// Window classes that the tool kit registers by name stay registered between these tests, so the
// fixture keeps the classes (SandboxTest) and destroys its own windows.
class MainFrameTest : public pal::test::SandboxTest {
protected:
    // Each test starts on one 1920 by 1080 monitor with a 1040-pixel-high work area at 96 dpi, in
    // the office2013light theme. The ASSERT stops the test at once if that name is unknown.
    void SetUp() override {
        SandboxTest::SetUp();
        pal::test::setMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 96}});
        ASSERT_TRUE(UIModuleProxy::Instance().SetTheme(L"office2013light"));
    }
    // Destroys each frame still registered and pumps so destruction messages run. It then restores
    // the theme and the monitors before the sandbox goes. Tests that leave frames open rely on
    // this cleanup.
    void TearDown() override {
        for (CFrameWnd* frame : UIModuleProxy::Instance().GetMainFrames())
            frame->DestroyWindow();
        pal::test::pump();
        UIModuleProxy::Instance().SetTheme(L"office2013light");
        pal::test::resetMonitors();
        SandboxTest::TearDown();
    }
    // Makes a visible frame 760 by 530 at (x, 30). For example, x = 700 spans 700 to 1460. It
    // returns null if Create fails. RecalcLayout and the pump place the bars before a test
    // measures them.
    TestFrame* makeFrame(const wchar_t* title, int x) {
        auto* frame = new TestFrame;
        if (!frame->Create(nullptr, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(x, 30, x + 760, 560)))
            return nullptr;
        frame->RecalcLayout();
        pal::test::pump();
        return frame;
    }
    // Face colour of the paint manager current at the time of the call. The theme test reads it
    // after each change.
    static COLORREF barFace() { return CXTPPaintManager::Current()->GetColors().clrBarFace; }
    // The bundled sample copied into the sandbox: a drawing opened for editing is held by its
    // opener, and tests running side by side would otherwise hold one file.
    std::filesystem::path heldSample() const {
        // The copy is made once per sandbox root. A second call in the same test reuses it instead
        // of copying again.
        const std::filesystem::path copy = root() / "sample-a3.grb";
        if (!std::filesystem::exists(copy))
            std::filesystem::copy_file(binDir() / "Samples" / "sample-a3.grb", copy);
        return copy;
    }
};

// Covers registration, the pane's content wiring, the placeholder, icon options, nested layout
// locks, and what remains after the frame is destroyed.
TEST_F(MainFrameTest, AFrameIsMadeWithItsCommandBarsAndPanesAndBecomesTheActiveOne) {
    TestFrame* frame = makeFrame(L"Dravik", 40);
    ASSERT_NE(frame, nullptr);
    auto& ui = UIModuleProxy::Instance();
    // Creating a frame alone registers it and makes it the active frame and the main window, with
    // no MakeActive call.
    EXPECT_EQ(ui.GetMainFrames(), (std::vector<CFrameWnd*>{frame}));
    EXPECT_EQ(ui.GetActiveMainFrame(), frame);
    EXPECT_EQ(ui.GetMainWindow(), static_cast<CWnd*>(frame));
    ASSERT_NE(frame->GetCommandBars(), nullptr);
    EXPECT_NE(frame->GetCommandBars()->GetMenuBar(), nullptr);
    EXPECT_NE(frame->GetCommandBars()->GetToolBar(kStandardBar), nullptr);
    CXTPDockingPane* pane = frame->panes.FindPane(kVariablesPane);
    ASSERT_NE(pane, nullptr);
    // The pane got the window from GetDockingPaneWindow even though the pane was hidden right
    // after it was created.
    EXPECT_EQ(pane->GetChildHwnd(), frame->variables->m_hWnd) << "the frame gave the pane its content";
    EXPECT_EQ(frame->variables->GetPane(), pane);
    EXPECT_EQ(ui.GetMainFrameOfWindow(frame->variables->m_hWnd), frame);
    EXPECT_EQ(frame->GetVisibleFramelessToolBars(), 0u) << "no view, no frameless bar";
    EXPECT_EQ(ui.GetStatusLine(), nullptr) << "a frame without a status line";
    // false only looks and finds nothing. true creates the placeholder, and a later false returns
    // that same window.
    EXPECT_EQ(frame->GetPropertiesWindowPlaceholder(false), nullptr);
    CWnd* placeholder = frame->GetPropertiesWindowPlaceholder(true);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(frame->GetPropertiesWindowPlaceholder(false), placeholder) << "made once";
    EXPECT_EQ(placeholder->GetDlgCtrlID(), 1007);

    // The program's icon size reaches the frame's bars through the UI module.
    ui.SetCommandBarsIconSizes(frame->GetCommandBars(), SIZE{16, 16}, SIZE{24, 24}, SIZE{16, 16}, true);
    // The sizes and the flag passed through the UI module are read back from the bars' own
    // options.
    const CXTPCommandBarsOptions* options = frame->GetCommandBars()->GetCommandBarsOptions();
    EXPECT_EQ(options->szLargeIcons, CSize(24, 24));
    EXPECT_EQ(options->szIcons, CSize(16, 16));
    EXPECT_TRUE(options->bLargeIcons);
    // Keeps a picture for a person to look at. The assertion only checks that the picture was
    // kept.
    ASSERT_TRUE(pal::test::keepSnapshot(frame->m_hWnd, "main-frame"));

    // Its layout waits while locked and is laid out once at the last unlock.
    frame->LockLayout();
    // Locks nest. After two locks, one unlock still leaves the layout locked, and only the second
    // clears it.
    frame->LockLayout();
    frame->MoveWindow(40, 30, 900, 600);
    CRect bar;
    // The bar's rect is taken while the layout is locked but is not compared afterwards.
    frame->GetCommandBars()->GetToolBar(kStandardBar)->GetWindowRect(&bar);
    frame->UnlockLayout();
    EXPECT_TRUE(frame->IsLayoutLocked());
    frame->UnlockLayout();
    EXPECT_FALSE(frame->IsLayoutLocked());

    // Destroying the only frame leaves no registered frames and no active frame.
    frame->DestroyWindow();
    pal::test::pump();
    EXPECT_TRUE(ui.GetMainFrames().empty());
    EXPECT_EQ(ui.GetActiveMainFrame(), nullptr);
}

// Each theme name reaches the frame, repaints its bars in the theme's face and tells the pane's
// content. One picture per theme, looked at by a person.
TEST_F(MainFrameTest, EveryThemeNameRepaintsEveryBarAndThePanes) {
    TestFrame* frame = makeFrame(L"Dravik", 40);
    ASSERT_NE(frame, nullptr);
    auto& ui = UIModuleProxy::Instance();
    CXTPToolBar* standard = frame->GetCommandBars()->GetToolBar(kStandardBar);
    std::vector<COLORREF> faces;
    // For each theme: set it by name, check the frame's theme number, pump so that bars repaint,
    // keep a picture, then sample one pixel of the standard bar against the bar face colour.
    for (const auto& theme : ui.GetThemes()) {
        ASSERT_TRUE(ui.SetTheme(theme.Name));
        EXPECT_EQ(frame->GetTheme(), theme.Number);
        pal::test::pump();
        ASSERT_TRUE(pal::test::keepSnapshot(frame->m_hWnd, "main-frame-" + pal::text::toUtf8(theme.Name)));
        CRect r;
        standard->GetClientRect(&r);
        const auto picture = pal::test::snapshot(standard->m_hWnd, true);
        // Samples 2 pixels in from the right edge at half height. For a client rect of 400 by 26
        // that is pixel (398, 13).
        EXPECT_EQ(picture.pixel(r.right - 2, r.bottom / 2), barFace()) << pal::text::toUtf8(theme.Name);
        faces.push_back(barFace());
        EXPECT_EQ(frame->variables->GetTheme(), theme.Number);
    }
    EXPECT_EQ(frame->themes.size(), ui.GetThemes().size());
    // Compares the first two faces, which takes the list's first two themes to be one dark and one
    // light.
    EXPECT_NE(faces.front(), faces[1]) << "a dark and a light theme look different";

    // An unknown name changes nothing.
    const auto before = frame->themes;
    // An unknown name returns false, and the frame hears no theme, so its record is unchanged.
    EXPECT_FALSE(ui.SetTheme(L"office2099"));
    EXPECT_EQ(frame->themes, before);
}

TEST_F(MainFrameTest, OfTwoFramesTheOneLastMadeActiveIsActiveAndTheOtherTakesOverWhenItGoes) {
    TestFrame* first = makeFrame(L"First", 20);
    TestFrame* second = makeFrame(L"Second", 700);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    auto& ui = UIModuleProxy::Instance();
    EXPECT_EQ(ui.GetMainFrames(), (std::vector<CFrameWnd*>{first, second}));
    // MakeActive makes the second frame active. Sending WM_ACTIVATE with WA_ACTIVE to the first
    // one switches the active frame back.
    second->MakeActive();
    EXPECT_EQ(ui.GetActiveMainFrame(), second);
    first->SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(ui.GetActiveMainFrame(), first) << "activating the window makes the frame active";
    {
        // While this object lives, the second frame reads as active. Leaving the scope gives the
        // first frame back.
        UIModule::FakeActiveMainFrameManager loading(second);
        EXPECT_EQ(ui.GetActiveMainFrame(), second);
    }
    EXPECT_EQ(ui.GetActiveMainFrame(), first);
    // First and next walk the frames in the order they were made.
    EXPECT_EQ(Dravik::UI::GetFirstMainFrame(), first);
    EXPECT_EQ(Dravik::UI::GetNextMainFrame(first), second);

    // MarkAsBeingDestroyed returns the earlier mark: false the first time, true once the frame is
    // already marked.
    EXPECT_FALSE(first->MarkAsBeingDestroyed());
    EXPECT_TRUE(first->MarkAsBeingDestroyed()) << "the second mark reports the first";
    // Cleared so that only the handover caused by the destroy below is seen.
    second->activeHeard.clear();
    first->DestroyWindow();
    pal::test::pump();
    EXPECT_EQ(ui.GetActiveMainFrame(), second);
    EXPECT_EQ(ui.GetMainWindow(), static_cast<CWnd*>(second));
    // The frame taking over hears exactly one change, naming itself.
    EXPECT_EQ(second->activeHeard, (std::vector<CFrameWnd*>{second})) << "the frame that takes over hears it";
    EXPECT_EQ(ui.GetMainFrames(), (std::vector<CFrameWnd*>{second}));
}

// A pane window shared by the frames moves into the frame that asks for it, and outlives the
// frame it leaves.
TEST_F(MainFrameTest, ASharedPaneWindowMovesBetweenTwoMainFrames) {
    TestFrame* first = makeFrame(L"First", 20);
    TestFrame* second = makeFrame(L"Second", 700);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The window is the application's, not a frame's.
    auto parent = Dravik::UI::GetDockingPaneDummyWindow(true);
    // A stack object, named application, that hides the global one inside this test. Its window
    // lives under the hidden pane parent rather than under either frame.
    Variables application;
    Variables* shared = &application;
    ASSERT_TRUE(shared->Create(nullptr, L"", WS_CHILD, CRect(0, 0, 10, 10), parent.get(), kVariablesPane));
    ASSERT_TRUE(Dravik::UI::AttachDockingPaneChild(first->panes.FindPane(kVariablesPane), shared));

    // Passing true returns the window and clears its pane. Attaching it to the second frame's pane
    // then moves the owner frame, and the first pane's child becomes null.
    CWnd* taken = first->DetachDockingPaneChildWindow(kVariablesPane, true);
    EXPECT_EQ(taken, static_cast<CWnd*>(shared));
    EXPECT_EQ(shared->GetPane(), nullptr);
    ASSERT_TRUE(Dravik::UI::AttachDockingPaneChild(second->panes.FindPane(kVariablesPane), shared));
    EXPECT_EQ(shared->GetPane(), second->panes.FindPane(kVariablesPane));
    EXPECT_EQ(UIModuleProxy::Instance().GetMainFrameOfWindow(shared->m_hWnd), second);
    EXPECT_EQ(first->panes.FindPane(kVariablesPane)->GetChildHwnd(), nullptr);

    // Straight from one frame's pane into the other's, and back.
    ASSERT_TRUE(Dravik::UI::AttachDockingPaneChild(first->panes.FindPane(kVariablesPane), shared));
    // Attaching to the first frame's pane while the window sits in the second takes it out of the
    // second without a detach.
    EXPECT_EQ(second->panes.FindPane(kVariablesPane)->GetChildHwnd(), nullptr);
    EXPECT_EQ(UIModuleProxy::Instance().GetMainFrameOfWindow(shared->m_hWnd), first);

    // The frame it is in goes: its panes give it up, parked, still a window.
    first->DestroyWindow();
    pal::test::pump();
    // The first frame's OnDestroy detached the window, so it still exists and has no pane.
    EXPECT_TRUE(::IsWindow(shared->m_hWnd));
    EXPECT_EQ(shared->GetPane(), nullptr);
    // Put into the second frame before that frame goes. Its OnDestroy detaches the window again,
    // before the stack object ends with the test.
    ASSERT_TRUE(Dravik::UI::AttachDockingPaneChild(second->panes.FindPane(kVariablesPane), shared));
    second->DestroyWindow();
    pal::test::pump();
}

TEST_F(MainFrameTest, TheFramelessBarsFollowTheActiveView) {
    TestFrame* frame = makeFrame(L"Dravik", 40);
    ASSERT_NE(frame, nullptr);
    // The program's document template: kernel drawings in MdiChildFrames, shown by tab views.
    CDVDocTemplate* drawings =
        CDVDocTemplate::Create(kDrawingResource, RUNTIME_CLASS(CDvw32Doc),
                               RUNTIME_CLASS(Dravik::UI::MdiChildFrame), RUNTIME_CLASS(CDVTabView));
    ASSERT_NE(drawings, nullptr);
    // The template is added to the global application, and m_pMainWnd points at this frame, so
    // opened drawings get their windows in it.
    application.AddDocTemplate(drawings);
    application.m_pMainWnd = frame;
    const auto sample = pal::path::fromNative(heldSample());
    auto* drawing = dynamic_cast<CDvw32Doc*>(drawings->OpenDocumentFile(sample.c_str()));
    ASSERT_NE(drawing, nullptr);
    // A 420 by 297 model page is appended and the views are updated. The assertion that follows
    // expects two pages, taking the sample to hold one.
    auto pages = drawing->Cont2D()->GetPages();
    pages.push_back(Dravik::Page{Dravik::PageKind::Model, 420, 297, L""});
    drawing->Cont2D()->SetPages(pages);
    drawing->UpdateAllViews(nullptr);
    pal::test::pump();
    CMDIChildWnd* child = frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    // The tab view is reached through the child frame's splitter, pane 0.
    auto* tabView = dynamic_cast<CDVTabView*>(
        dynamic_cast<Dravik::UI::MdiChildFrame*>(child)->GetSplitter()->GetPaneView(0));
    ASSERT_NE(tabView, nullptr);
    ASSERT_EQ(tabView->GetPageCount(), 2);
    Dravik::UI::FramelessToolBar* sheet = frame->GetFramelessToolBars()->GetFramelessBar(kSheetBar);
    Dravik::UI::FramelessToolBar* model = frame->GetFramelessToolBars()->GetFramelessBar(kModelBar);

    // Selecting page 0 shows only the sheet bar, and GetVisibleFramelessToolBars reads 1.
    // Selecting page 1 reads 2.
    tabView->SelectPage(0);
    pal::test::pump();
    EXPECT_EQ(frame->GetActiveDravikView(), tabView->GetPageView(0));
    EXPECT_EQ(frame->GetVisibleFramelessToolBars(), 1u) << "the sheet's bar over a sheet";
    EXPECT_TRUE(sheet->IsVisible());
    EXPECT_FALSE(model->IsVisible());
    ASSERT_TRUE(pal::test::keepSnapshot(frame->m_hWnd, "frameless-sheet"));
    ASSERT_TRUE(pal::test::keepSnapshot(sheet->m_hWnd, "frameless-sheet-bar"));

    tabView->SelectPage(1);
    pal::test::pump();
    EXPECT_EQ(frame->GetActiveDravikView(), tabView->GetPageView(1));
    EXPECT_EQ(frame->GetVisibleFramelessToolBars(), 2u) << "the model's bar over the model";
    ASSERT_TRUE(pal::test::keepSnapshot(model->m_hWnd, "frameless-model-bar"));
    CRect view, bar;
    tabView->GetPageView(1)->GetWindowRect(&view);
    model->GetWindowRect(&bar);
    // IntersectRect returns nonzero only when the two screen rects overlap.
    EXPECT_TRUE(CRect().IntersectRect(&view, &bar)) << "it stands over the view";

    // A bar of more buttons than the view is wide keeps within the view's edges: the buttons past
    // its room wait behind its expand button, as on a docked bar cut by its row.
    std::vector<UINT> many(60);
    // Ids 3200 to 3259, 60 buttons, far more than the view is wide.
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i] = static_cast<UINT>(3200 + i);
    model->SetButtons(many.data(), static_cast<int>(many.size()));
    frame->UpdateViewDependentToolBars();
    pal::test::pump();
    model->GetWindowRect(&bar);
    // The bar stays inside the view's horizontal edges, and the last button, index 59, is hidden.
    EXPECT_GE(bar.left, view.left);
    EXPECT_LE(bar.right, view.right);
    const CXTPControl* last = model->GetControls()->GetAt(static_cast<int>(many.size()) - 1);
    EXPECT_FALSE(last->IsVisible()) << "the last button waits behind the expand button";
    ASSERT_TRUE(pal::test::keepSnapshot(model->m_hWnd, "frameless-model-bar-cut"));
    // The single Undo button is put back before the visibility checks below.
    const UINT undo[] = {3103};
    model->SetButtons(undo, 1);
    frame->UpdateViewDependentToolBars();

    // A bar locked off stays off; unlocked it follows the view again.
    model->LockVisibility(false);
    frame->UpdateViewDependentToolBars();
    EXPECT_FALSE(model->IsVisible());
    model->UnlockVisibility();
    frame->UpdateViewDependentToolBars();
    EXPECT_TRUE(model->IsVisible());

    // The window of the drawing belongs to this frame.
    EXPECT_EQ(UIModuleProxy::Instance().GetChildFrameOwner(child), frame);

    // Selection filters: a bar that shows while a command's filter set is active over the view,
    // its buttons set up in one configuration.
    Dravik::UI::FramelessToolBar* filters =
        frame->GetFramelessToolBars()->AddFramelessBar(L"Filters", 3003, 4, Dravik::UI::kViewTypesAll, 3);
    // The filter bar is made for every view type, so only the filter set decides whether it shows.
    frame->SetSelectionFilterToolBar(filters);
    EXPECT_FALSE(filters->IsVisible()) << "no filter set, no filter bar";
    // Between Begin and End, button calls collect settings. No control exists on the bar until
    // EndSelectionFilterConfiguration.
    frame->BeginSelectionFilterConfiguration();
    frame->ShowSelectionFilterButton(2421, true);
    frame->SetSelectionFilterButtonProperties(2421, 0, std::wstring(L"Lines"), true, true);
    frame->ShowSelectionFilterButton(2422, true);
    frame->SetSelectionFilterButtonProperties(2422, 0, std::wstring(L"Circles"), false, false);
    EXPECT_EQ(filters->FindControl(2421), nullptr) << "shown once the configuration ends";
    frame->EndSelectionFilterConfiguration();
    // A nonzero set shows the bar. The button given (true, true) reads checked, and the one given
    // (false, false) reads disabled with its tip.
    frame->SetSelectionFilterSet(3);
    EXPECT_TRUE(filters->IsVisible());
    ASSERT_NE(filters->FindControl(2421), nullptr);
    EXPECT_TRUE(filters->FindControl(2421)->GetChecked());
    EXPECT_FALSE(filters->FindControl(2422)->GetEnabled());
    EXPECT_EQ(filters->FindControl(2422)->GetTooltip(), L"Circles");
    // The buttons are filter buttons that give back the icon and tip they were saved with.
    auto* circles = dynamic_cast<Dravik::UI::SelectionFilterButton*>(filters->FindControl(2422));
    ASSERT_NE(circles, nullptr);
    EXPECT_FALSE(circles->GetFlag());
    // Saves the current icon and tip. After changing both, Reset returns the saved tip and an icon
    // id equal to the button id, 2422.
    circles->SaveDefaultIconAndToolTip();
    circles->SetIconId(41064);
    circles->SetTooltip(L"Arcs");
    circles->ResetIconAndToolTip();
    EXPECT_EQ(circles->GetTooltip(), L"Circles");
    EXPECT_EQ(circles->GetIconId(), 2422);
    // The clone carries the saved default tip. The unique_ptr frees it at the end of the test.
    std::unique_ptr<CXTPControl> copy(circles->Clone());
    EXPECT_EQ(static_cast<Dravik::UI::SelectionFilterButton*>(copy.get())->GetDefaultToolTip(), L"Circles");
    ASSERT_TRUE(pal::test::keepSnapshot(filters->m_hWnd, "selection-filters-bar"));
    frame->HideAllSelectionFilterButtons();
    EXPECT_FALSE(filters->FindControl(2421)->IsVisible());
    // Set 0 hides the filter bar again.
    frame->SetSelectionFilterSet(0);
    EXPECT_FALSE(filters->IsVisible());

    // The document closes: no view, no bar.
    drawing->OnCloseDocument();
    pal::test::pump();
    EXPECT_EQ(frame->GetActiveDravikView(), nullptr);
    EXPECT_EQ(frame->GetVisibleFramelessToolBars(), 0u);
    // Cleared because TearDown destroys the frame, and the global application lives on into later
    // tests.
    application.m_pMainWnd = nullptr;
}

// A view that goes while it is the active one (its sheet removed) reads as none afterwards, and
// its window's deactivation does not reach for it.
TEST_F(MainFrameTest, AnActiveViewThatGoesReadsAsNoneWhenAnotherWindowIsActivated) {
    TestFrame* frame = makeFrame(L"Dravik", 40);
    ASSERT_NE(frame, nullptr);
    CDVDocTemplate* drawings =
        CDVDocTemplate::Create(kDrawingResource, RUNTIME_CLASS(CDvw32Doc),
                               RUNTIME_CLASS(Dravik::UI::MdiChildFrame), RUNTIME_CLASS(CDVTabView));
    ASSERT_NE(drawings, nullptr);
    application.AddDocTemplate(drawings);
    application.m_pMainWnd = frame;
    const auto sample = pal::path::fromNative(heldSample());
    const auto copy = root() / "second.grb";
    // A second copy under another name, so the two drawings are separate files.
    std::filesystem::copy_file(binDir() / "Samples" / "sample-a3.grb", copy);
    auto* other = dynamic_cast<CDvw32Doc*>(drawings->OpenDocumentFile(pal::path::fromNative(copy).c_str()));
    ASSERT_NE(other, nullptr);
    // The window of the first opened drawing, which moves to the background when the next one
    // opens.
    CMDIChildWnd* otherChild = frame->MDIGetActive();
    auto* drawing = dynamic_cast<CDvw32Doc*>(drawings->OpenDocumentFile(sample.c_str()));
    ASSERT_NE(drawing, nullptr);
    const auto onePage = drawing->Cont2D()->GetPages();
    auto pages = onePage;
    pages.push_back(Dravik::Page{Dravik::PageKind::Model, 420, 297, L""});
    drawing->Cont2D()->SetPages(pages);
    drawing->UpdateAllViews(nullptr);
    pal::test::pump();
    auto* tabView = dynamic_cast<CDVTabView*>(
        dynamic_cast<Dravik::UI::MdiChildFrame*>(frame->MDIGetActive())->GetSplitter()->GetPaneView(0));
    ASSERT_NE(tabView, nullptr);
    tabView->SelectPage(1);
    pal::test::pump();
    CView* modelView = tabView->GetPageView(1);
    ASSERT_EQ(frame->GetActiveDravikView(), modelView);
    // The window handle is kept because the view object may be freed and its address reused.
    const HWND modelWindow = modelView->m_hWnd;

    // The model sheet goes, and its view with it. The sheet's new view may take the gone one's
    // memory: its window tells them apart.
    drawing->Cont2D()->SetPages(onePage);
    drawing->UpdateAllViews(nullptr);
    pal::test::pump();
    ASSERT_EQ(tabView->GetPageCount(), 1);
    CView* now = frame->GetActiveDravikView();
    // Compares windows and not only pointers, since the new sheet view may take the gone view's
    // address.
    EXPECT_TRUE(now == nullptr || now->m_hWnd != modelWindow);

    // Activating the other window must not touch the gone view. The frame then reports the view
    // inside that window.
    frame->MDIActivate(otherChild);
    pal::test::pump();
    EXPECT_EQ(frame->MDIGetActive(), otherChild);
    CView* otherView = frame->GetActiveDravikView();
    ASSERT_NE(otherView, nullptr);
    EXPECT_EQ(otherView->GetParentFrame(), otherChild);
    drawing->OnCloseDocument();
    other->OnCloseDocument();
    pal::test::pump();
    EXPECT_EQ(frame->GetActiveDravikView(), nullptr);
    application.m_pMainWnd = nullptr;
}

// The frame is given the view of a window in the background (as a document's tab or an add-on
// may give it); that window closes without a word to the frame, as only the active window speaks
// for its views. The view then reads as none, and the active window, deactivated as the last one
// goes, does not reach for it.
TEST_F(MainFrameTest, AViewOfAWindowInTheBackgroundReadsAsNoneOnceThatWindowCloses) {
    TestFrame* frame = makeFrame(L"Dravik", 40);
    ASSERT_NE(frame, nullptr);
    CDVDocTemplate* drawings =
        CDVDocTemplate::Create(kDrawingResource, RUNTIME_CLASS(CDvw32Doc),
                               RUNTIME_CLASS(Dravik::UI::MdiChildFrame), RUNTIME_CLASS(CDVTabView));
    ASSERT_NE(drawings, nullptr);
    application.AddDocTemplate(drawings);
    application.m_pMainWnd = frame;
    const auto copy = root() / "behind.grb";
    std::filesystem::copy_file(binDir() / "Samples" / "sample-a3.grb", copy);
    auto* behind = dynamic_cast<CDvw32Doc*>(drawings->OpenDocumentFile(pal::path::fromNative(copy).c_str()));
    ASSERT_NE(behind, nullptr);
    // behind is opened first, so the second open puts front's window over it.
    CMDIChildWnd* behindChild = frame->MDIGetActive();
    const auto sample = pal::path::fromNative(heldSample());
    auto* front = dynamic_cast<CDvw32Doc*>(drawings->OpenDocumentFile(sample.c_str()));
    ASSERT_NE(front, nullptr);
    pal::test::pump();
    ASSERT_NE(frame->MDIGetActive(), behindChild);
    CView* behindView = behindChild->GetActiveView();
    ASSERT_NE(behindView, nullptr);
    // Hands the frame a view of the background window. Closing that window does not tell the frame
    // directly.
    frame->SetActiveView(behindView, true);
    ASSERT_EQ(frame->GetActiveDravikView(), behindView);

    behind->OnCloseDocument();
    pal::test::pump();
    ASSERT_EQ(frame->GetActiveDravikView(), nullptr) << "the view went with its window";
    // Closing the last window deactivates the front window. The active view must still read as
    // none afterwards.
    front->OnCloseDocument();
    pal::test::pump();
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
    EXPECT_EQ(frame->GetActiveDravikView(), nullptr);
    application.m_pMainWnd = nullptr;
}

TEST_F(MainFrameTest, AMessageBarRunsItsButtonsAndClosesThroughItsFrame) {
    TestFrame* frame = makeFrame(L"Dravik", 40);
    ASSERT_NE(frame, nullptr);
    std::vector<std::pair<std::uint64_t, UINT>> pressed;
    // 77 is returned by GetValue and is distinct from the bar's id. The callback records each
    // press as (value, button id).
    auto* bar = new Dravik::UI::MessageBar(
        77, [&](Dravik::UI::MessageBar& b, UINT id) { pressed.emplace_back(b.GetValue(), id); }, false);
    ASSERT_TRUE(bar->Create(frame, 0x50002800, 59398));
    bar->EnableMarkup(TRUE);
    bar->SetMessage(
        L"<Grid><Grid.ColumnDefinitions><ColumnDefinition Width=\"*\"/></Grid.ColumnDefinitions>"
        L"<TextBlock Grid.Column=\"0\" VerticalAlignment=\"Center\" TextWrapping=\"Wrap\">"
        L"<Bold>The drawing was saved by a newer version.</Bold> It opens read-only.</TextBlock></Grid>");
    // The two given buttons are counted, and the close button is found by SC_CLOSE but not
    // counted.
    bar->SetButtons({{4101, L"Save a copy", L"Saves the drawing under a new name"}, {4102, L"Details", L""}});
    EXPECT_EQ(bar->GetButtonCount(), 2);
    EXPECT_NE(bar->FindButton(SC_CLOSE), nullptr) << "and the close button";
    // A second bar gets a different id, so ids are given per bar and not taken from the value. It
    // is deleted without ever having a window.
    auto* other = new Dravik::UI::MessageBar(0, nullptr, true);
    EXPECT_NE(other->GetId(), bar->GetId());
    delete other;
    frame->RecalcLayout();
    pal::test::pump();
    ASSERT_TRUE(pal::test::keepSnapshot(frame->m_hWnd, "message-bar"));

    // Clicks the button's centre in screen coordinates and pumps. An ASSERT failure inside the
    // lambda returns only from the lambda.
    auto clickOn = [&](UINT id) {
        CXTPMessageBarButton* button = bar->FindButton(id);
        ASSERT_NE(button, nullptr);
        CPoint at = button->m_rcButton.CenterPoint();
        bar->ClientToScreen(&at);
        pal::test::click(at);
        pal::test::pump();
    };
    // Details runs the callback with (77, 4102) and leaves the bar open.
    clickOn(4102);
    EXPECT_EQ(pressed, (std::vector<std::pair<std::uint64_t, UINT>>{{77, 4102}}));
    EXPECT_FALSE(bar->IsClosed());
    // The id is read before closing, since the frame's handler deletes the bar and it must not be
    // touched after.
    const unsigned id = bar->GetId();
    clickOn(SC_CLOSE);
    EXPECT_EQ(frame->closedBars, (std::vector<unsigned>{id})) << "the frame heard once and deleted the bar";
}

TEST_F(MainFrameTest, ABarSiteInAPaneTakesTheActiveFramesOptions) {
    TestFrame* frame = makeFrame(L"Dravik", 40);
    ASSERT_NE(frame, nullptr);
    // A bar site created as a child of the pane's content window, with its own command bars.
    Dravik::UI::CommandBarsSiteBase site;
    ASSERT_TRUE(site.CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100),
                              frame->variables.get(), 1));
    ASSERT_TRUE(site.InitCommandBars());
    CXTPCommandBarsOptions* own = site.GetCommandBars()->GetCommandBarsOptions();
    CXTPCommandBarsOptions* main = frame->GetCommandBars()->GetCommandBarsOptions();
    // Changes the main frame's options. UpdateCommandBarsOptions then copies all four into the
    // site's own options.
    main->bLargeIcons = TRUE;
    main->szLargeIcons = CSize(24, 24);
    main->bToolBarScreenTips = FALSE;
    main->ShowKeyboardCues(xtpKeyboardCuesShowNever);
    site.UpdateCommandBarsOptions();
    EXPECT_TRUE(own->bLargeIcons);
    EXPECT_EQ(own->szLargeIcons, CSize(24, 24));
    EXPECT_FALSE(own->bToolBarScreenTips);
    EXPECT_EQ(own->GetShowKeyboardCues(), xtpKeyboardCuesShowNever);

    // The main frame's own bars, and bars without an active frame, are left alone.
    Dravik::UI::CommandBarsSiteBase::UpdateCommandBarsOptions(frame, frame->GetCommandBars());
    // Called with the frame's own bars and with null bars. The test only expects both calls to
    // return.
    Dravik::UI::CommandBarsSiteBase::UpdateCommandBarsOptions(&site, nullptr);
    site.DestroyWindow();
}

TEST_F(MainFrameTest, AFixableBarIsFixedInPlaceAndFreedAgain) {
    TestFrame* frame = makeFrame(L"Dravik", 40);
    ASSERT_NE(frame, nullptr);
    CXTPCommandBars* bars = frame->GetCommandBars();
    auto* fixable = dynamic_cast<Dravik::UI::FixableToolBar*>(
        bars->Add(L"Fixable", xtpBarTop, RUNTIME_CLASS(Dravik::UI::FixableToolBar)));
    ASSERT_NE(fixable, nullptr);
    static const UINT buttons[] = {ID_FILE_NEW};
    fixable->SetButtons(buttons, 1);
    CXTPToolBar* plain = bars->GetToolBar(kStandardBar);
    // Docking flags kept to compare against after the bar is freed.
    const DWORD docking = fixable->GetDockingFlags();

    EXPECT_TRUE(Dravik::UI::IsFixable(fixable));
    EXPECT_FALSE(Dravik::UI::IsFixable(plain));
    // Fixing the plain bar has no effect, because it is not a FixableToolBar.
    Dravik::UI::Fix(fixable, true);
    Dravik::UI::Fix(plain, true);
    EXPECT_TRUE(Dravik::UI::IsFixed(fixable));
    EXPECT_FALSE(Dravik::UI::IsFixed(plain)) << "a bar that cannot be fixed stays free";
    // A fixed bar has no docking flags and no gripper. Freeing it restores both.
    EXPECT_EQ(fixable->GetDockingFlags(), 0u);
    EXPECT_FALSE(fixable->IsShowGripper());
    Dravik::UI::Fix(fixable, false);
    EXPECT_FALSE(Dravik::UI::IsFixed(fixable));
    EXPECT_EQ(fixable->GetDockingFlags(), docking);
    EXPECT_TRUE(fixable->IsShowGripper());

    // Sets and clears xtpFlagLeftPopup on the bar's controls, as seen on control 0.
    Dravik::UI::SetLeftPopups(plain, true);
    EXPECT_TRUE(plain->GetControl(0)->GetFlags() & xtpFlagLeftPopup);
    Dravik::UI::SetLeftPopups(plain, false);
    EXPECT_FALSE(plain->GetControl(0)->GetFlags() & xtpFlagLeftPopup);
    // xtpFlagRightAlign on control 1 makes it read as ribbon-free. Control 0 and null read as not.
    plain->GetControl(1)->SetFlags(xtpFlagRightAlign);
    EXPECT_TRUE(Dravik::UI::IsRibbonFreeControl(plain->GetControl(1)));
    EXPECT_FALSE(Dravik::UI::IsRibbonFreeControl(plain->GetControl(0)));
    EXPECT_FALSE(Dravik::UI::IsRibbonFreeControl(nullptr));
    Dravik::UI::UpdateToolBars(bars);
    // Null bars are passed too, and the test expects the call to return.
    Dravik::UI::UpdateToolBars(nullptr);
}

} // namespace
