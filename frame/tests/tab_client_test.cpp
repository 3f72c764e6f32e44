// Documents as tabs over the background picture: captions, the switch lock, the new-window tab,
// the tab menu and the fixed tab width, on the null display.
#include "frame/MainFrame.h"
#include "frame/MdiClient.h"

#include "frame/FrameState.h"
#include "ribbon/RibbonBackstage.h"
#include "ribbon/RibbonBar.h"

#include "DVDiagnostics/test/hooks.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/View.h"
#include "DravikKernel/test/hooks.h"
#include "DravikUI/ChildFrame.h"
#include "DravikUI/Ribbon.h"
#include "DravikUI/XML.h"
#include "XTToolkitPro.h"
#include "afxres.h"
#include "frame_fixtures.h"
#include "pal/test/pump.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"
#include "pal/text.h"
#include "ribbon/FrameToolsApplication.h"
#include "win/ole/clipboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using frame_test::fixture;
using frame_test::loadState;
namespace XML = Dravik::UI::XML;

// Resource id shared by the string table below and by every document template in these tests. In
// MFC's document-string format the newline-separated fields give an empty window title, "Drawing"
// as the document and new-file name, and the "Drawings (*.grb)" filter with its ".grb" extension.
constexpr UINT kDrawingResource = 420;
const AFX_STRING_RESOURCE kStrings[] = {{kDrawingResource, L"\nDrawing\nDrawing\nDrawings (*.grb)\n.grb"}};
AFX_STRING_TABLE(kStrings);

// MFC needs one application object; the tests point its m_pMainWnd at whichever main frame should
// receive new document windows.
CWinApp application(L"Dravik");

// A plain sheet with the document's title, so that a person can tell the documents apart.
class SheetView : public CView {
    // DECLARE_DYNCREATE with the IMPLEMENT_DYNCREATE below lets RUNTIME_CLASS(SheetView) be handed
    // to a template, which creates the view itself.
    DECLARE_DYNCREATE(SheetView)
public:
    // Fills the whole client area white and writes the title at (20, 20).
    void OnDraw(CDC* dc) override {
        CRect client;
        GetClientRect(&client);
        dc->FillSolidRect(client, RGB(255, 255, 255));
        const CString title = GetDocument()->GetTitle();
        dc->TextOut(20, 20, title, title.GetLength());
    }
};
IMPLEMENT_DYNCREATE(SheetView, CView)

class Application : public FrameToolsApplication, public MainFrameApplication {
public:
    // Counts the main frames the UI module proxy lists, so a second CMainFrame made by a test is
    // counted as well.
    size_t GetMainFrameCount() const override { return UIModuleProxy::Instance().GetMainFrames().size(); }
};

// Each test gets a main frame built from main_frame.xml, sized 1000 by 640 on a single fixed
// monitor, plus a drawing template whose children are MdiChildFrames showing SheetView.
class TabClientTest : public pal::test::SandboxTest {
protected:
    // The order matters: kernel state is reset and the monitor fixed before anything is built, the
    // Application exists before the frame is created, and the frame is shown and made the main
    // window before the template can open documents into it.
    void SetUp() override {
        SandboxTest::SetUp();
        dvkernel::test::reset();
        pal::test::setMonitors({{RECT{0, 0, 1280, 800}, RECT{0, 0, 1280, 760}, 96}});
        app = std::make_unique<Application>();
        XML::Document document;
        // A fatal assertion here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(document.loadFile(fixture("main_frame.xml")));
        frame =
            CMainFrame::Create(*LoadMainFrameState(document.root(), XML::FormatVersion, nullptr), true, true);
        ASSERT_NE(frame, nullptr);
        frame->MoveWindow(0, 0, 1000, 640);
        frame->ShowFirstTime();
        // open() passes no parent frame, so new document windows land in this main window.
        application.m_pMainWnd = frame;
        drawings = std::make_unique<CMultiDocTemplate>(kDrawingResource, RUNTIME_CLASS(CDvw32Doc),
                                                       RUNTIME_CLASS(Dravik::UI::MdiChildFrame),
                                                       RUNTIME_CLASS(SheetView));
        // Runs the messages that showing and creating posted, so each test starts from a settled
        // frame.
        pal::test::pump();
    }
    // Undoes SetUp in reverse order.
    void TearDown() override {
        // Every main frame the proxy still lists is destroyed, including second frames some tests
        // create, but only if its window still exists, since a test may already have closed it.
        for (CFrameWnd* main : UIModuleProxy::Instance().GetMainFrames())
            if (::IsWindow(main->m_hWnd))
                main->DestroyWindow();
        // Lets the destroy messages run before the template and the application they may reach are
        // released.
        pal::test::pump();
        application.m_pMainWnd = nullptr;
        drawings.reset();
        app.reset();
        pal::test::resetMonitors();
        dvkernel::test::reset();
        SandboxTest::TearDown();
    }
    // Opens a new document in its own child frame and returns it, or nullptr when no frame could
    // be made. A non-empty path makes the document look saved; the default empty path leaves it
    // without one.
    CDvw32Doc* open(const wchar_t* title, const wchar_t* path = L"") {
        auto* document = static_cast<CDvw32Doc*>(drawings->CreateNewDocument());
        // With auto-delete, closing the document's last frame deletes the document, so tests never
        // delete what open() returns.
        document->m_bAutoDelete = TRUE;
        CFrameWnd* child = drawings->CreateNewFrame(document, nullptr);
        if (child == nullptr)
            return nullptr;
        // The title is set after the frame exists and before the initial update, so the tab is
        // built with it.
        document->SetTitle(title);
        // Only an empty string skips the path. SetPathName's FALSE keeps the file out of the
        // recent-files list.
        if (*path != 0)
            document->SetPathName(path, FALSE);
        // TRUE makes the new frame visible and active, so MDIGetActive() then returns it.
        drawings->InitialUpdateFrame(child, document, TRUE);
        pal::test::pump();
        return document;
    }
    // Opens a second window on an already open document. The active child is passed as the frame
    // to copy, and the result is cast because the template's frames are MDI children.
    CMDIChildWnd* newWindow(CDvw32Doc* document) {
        CFrameWnd* child = drawings->CreateNewFrame(document, frame->MDIGetActive());
        drawings->InitialUpdateFrame(child, document, TRUE);
        pal::test::pump();
        return static_cast<CMDIChildWnd*>(child);
    }
    // The frame's tab client; every tab helper below goes through it.
    CDVTabClientWnd& tabs() { return *frame->GetTabClient(); }
    // Only the first workspace is used, since no test groups its tabs into more than one.
    CXTPTabClientWnd::CWorkspace& workspace() { return *tabs().GetWorkspace(0); }
    // Finds a document's tab by turning each item's window handle back into its permanent MFC
    // frame and comparing that frame's active document. It scans in item order, so with two
    // windows on one document the first match wins. It returns nullptr once the document's windows
    // are gone.
    CXTPTabManagerItem* tabOf(CDocument* document) {
        for (int i = 0; i < workspace().GetItemCount(); ++i) {
            auto* child =
                dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(workspace().GetItem(i)->GetHandle()));
            if (child != nullptr && child->GetActiveDocument() == document)
                return workspace().GetItem(i);
        }
        return nullptr;
    }

    std::unique_ptr<Application> app;
    std::unique_ptr<CMultiDocTemplate> drawings;
    CMainFrame* frame = nullptr;
};

TEST_F(TabClientTest, ATabShowsTheShortTitleOrTheFramesOwnCaption) {
    struct Case {
        const wchar_t* title;
        const wchar_t* tabCaption;
        const wchar_t* expected;
    };
    // The tab drops one trailing ".grb" (so "Gear.v2.grb" becomes "Gear.v2"), leaves a title
    // without it untouched, and a non-empty tab caption set on the frame replaces the title
    // altogether.
    const Case cases[] = {
        {L"Bracket.grb", L"", L"Bracket"},
        {L"Plate", L"", L"Plate"},
        {L"Gear.v2.grb", L"", L"Gear.v2"},
        {L"Shaft.grb", L"Shaft (checked out)", L"Shaft (checked out)"},
    };
    // main_frame.xml starts the frame in workbook mode, where documents show as tabs.
    ASSERT_TRUE(frame->IsWorkbookMode());
    for (const Case& c : cases) {
        CDvw32Doc* document = open(c.title);
        ASSERT_NE(document, nullptr);
        // The document just opened is in the active child frame.
        auto* child = dynamic_cast<Dravik::UI::GenericChildFrame*>(frame->MDIGetActive());
        ASSERT_NE(child, nullptr);
        // An empty caption means the frame has none of its own, so the tab falls back to the
        // title.
        child->SetTabCaption(c.tabCaption);
        EXPECT_EQ(std::wstring(tabs().GetItemText(child).GetString()), c.expected);
    }
}

// The folders a tab shows to tell its drawing from others of the same file name: the fewest
// last ones that differ, compared as the file system does, whole when no tail does.
TEST(TabFolders, AsFewLastFoldersAsTellThePathFromTheOthers) {
    // Folders are matched from the file upward. The second case needs two because "Site" matches.
    // In the third, "Site" already differs from A\Other but still matches B\Site. In the fourth,
    // "site" equals "SITE" because the comparison ignores case. In the last, "Work" matches and
    // the next tail is the drive, so the whole folder path is shown.
    const struct {
        const wchar_t* path;
        std::vector<std::wstring> others;
        const wchar_t* expected;
    } cases[] = {
        {L"C:\\Work\\Foundations\\plan.grb", {L"C:\\Work\\Elevations\\plan.grb"}, L"Foundations"},
        {L"C:\\A\\Site\\plan.grb", {L"C:\\B\\Site\\plan.grb"}, L"A\\Site"},
        {L"C:\\A\\Site\\plan.grb", {L"C:\\B\\Site\\plan.grb", L"C:\\A\\Other\\plan.grb"}, L"A\\Site"},
        {L"C:\\Work\\site\\plan.grb", {L"D:\\Copy\\SITE\\plan.grb"}, L"Work\\site"},
        {L"C:\\Deep\\Work\\plan.grb", {L"C:\\Work\\plan.grb"}, L"Deep\\Work"},
        {L"C:\\Work\\plan.grb", {L"C:\\Deep\\Work\\plan.grb"}, L"C:\\Work"},
    };
    // The path goes into the failure message so a failing case can be identified.
    for (const auto& c : cases)
        EXPECT_EQ(CDVTabClientWnd::DistinguishingFolders(c.path, c.others), c.expected)
            << pal::text::toUtf8(c.path);
}

TEST_F(TabClientTest, ABusyDocumentKeepsItsTabButLetsItsOwnSecondWindowBeChosen) {
    // "Other" is opened first, so "Busy" is active once both exist.
    CDvw32Doc* other = open(L"Other.grb");
    CDvw32Doc* busy = open(L"Busy.grb");
    ASSERT_NE(other, nullptr);
    ASSERT_NE(busy, nullptr);
    // Busy gets a second window, which gives it two tabs.
    CMDIChildWnd* second = newWindow(busy);
    // Busy's first window is made active again, because newWindow left its second window active.
    frame->MDIActivate(busy->FindFrame());
    pal::test::pump();
    // The flag is set on the document, so it covers both of its windows.
    busy->SetFlag(Dravik::UI::MdiChildFrame::kBusyFlag);
    // A click on another document's tab is refused while the active document is busy.
    EXPECT_FALSE(workspace().OnBeforeItemClick(tabOf(other)));
    // The busy document's own second window may still be chosen.
    EXPECT_TRUE(workspace().OnBeforeItemClick(workspace().FindItem(second->m_hWnd)));
    // Outside workbook mode the MDI client refuses the activation itself.
    CWnd* otherFrame = other->FindFrame();
    // Workbook mode is left here so the MDI client's own activation path is exercised, not the tab
    // click.
    frame->SetWorkbookMode(false);
    frame->MDIActivate(busy->FindFrame());
    frame->MDIActivate(otherFrame);
    pal::test::pump();
    // The request to activate the other document was refused, so the busy document stays active.
    EXPECT_EQ(frame->MDIGetActive()->GetActiveDocument(), busy);
    // No pump is needed: MDIActivate is immediate for the busy document's own window.
    frame->MDIActivate(second);
    EXPECT_EQ(frame->MDIGetActive(), second);

    // Once the flag is cleared, switching to the other document works again.
    busy->SetFlag(Dravik::UI::MdiChildFrame::kBusyFlag, false);
    frame->MDIActivate(otherFrame);
    EXPECT_EQ(frame->MDIGetActive()->GetActiveDocument(), other);
}

// Selecting the new-window tab, through the workspace's own selection as the tool kit calls it,
// selects the tab before it; a click on it asks for a new drawing and selects nothing.
TEST_F(TabClientTest, TheNewWindowTabSelectsTheTabBeforeIt) {
    // Adds the extra tab that stands for a new window; it is always the last item.
    tabs().EnableNewWindowTab(TRUE);
    for (const wchar_t* title : {L"First.grb", L"Second.grb"}) {
        SCOPED_TRACE(pal::text::toUtf8(title));
        open(title);
        // Rebuilds the items so the document just opened, and the new-window tab after it, are in
        // the workspace.
        tabs().UpdateContents();
        CXTPTabClientWnd::CWorkspace& ws = workspace();
        const int count = ws.GetItemCount();
        ASSERT_GE(count, 2) << "the drawings and the new-window tab";
        CXTPTabManagerItem* last = ws.GetItem(count - 1);
        ASSERT_TRUE(tabs().IsNewWindowTab(last));
        // Starting from the first tab shows that the selection moves to the tab before the
        // new-window tab, not back to the tab selected earlier.
        ws.GetItem(0)->Select();
        CXTPTabManager& manager = ws;
        // Called through the CXTPTabManager base, the route the tool kit itself takes. On the
        // first pass count is 2 and item 0 is chosen; on the second pass count is 3 and item 1 is
        // chosen, although item 0 was selected.
        manager.SetSelectedItem(last);
        EXPECT_EQ(ws.GetSelectedItem(), ws.GetItem(count - 2));
        EXPECT_FALSE(tabs().IsNewWindowTab(ws.GetSelectedItem()));

        MSG stray;
        // Drains WM_COMMANDs already queued for the frame, so the later check sees only the one
        // the click posts.
        while (::PeekMessageW(&stray, frame->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
        }
        CXTPTabManagerItem* before = ws.GetSelectedItem();
        // The click is refused, so the workspace selects nothing new.
        EXPECT_FALSE(manager.OnBeforeItemClick(last)) << "a click on it selects nothing";
        EXPECT_EQ(ws.GetSelectedItem(), before);
        MSG posted{};
        // The request is posted rather than sent, so it is still waiting in the queue.
        ASSERT_TRUE(::PeekMessageW(&posted, frame->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
        EXPECT_EQ(LOWORD(posted.wParam), ID_FILE_NEW);
    }
}

TEST_F(TabClientTest, TheTabMenuGreysTheFileItemsOfADocumentWithoutAPath) {
    struct Case {
        const wchar_t* title;
        const wchar_t* path;
        bool fileItems;
    };
    // A real file in the sandbox root gives the saved case a path that exists.
    const std::wstring saved = (root() / "Saved.grb").wstring();
    {
        std::FILE* f = std::fopen((root() / "Saved.grb").c_str(), "w");
        if (f)
            std::fclose(f);
    }
    // Without a path, "Open folder" and "Copy path" are greyed; with one, both are enabled.
    const Case cases[] = {{L"Unsaved", L"", false}, {L"Saved.grb", saved.c_str(), true}};
    for (const Case& c : cases) {
        CDvw32Doc* document = open(c.title, c.path);
        ASSERT_NE(document, nullptr);
        // The caller owns the returned menu and destroys it.
        HMENU menu = tabs().BuildTabMenu(tabOf(document));
        for (UINT id : {CDVTabClientWnd::kOpenFolder, CDVTabClientWnd::kCopyPath})
            EXPECT_EQ((::GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) == 0, c.fileItems)
                << pal::text::toUtf8(c.title) << " item " << id;
        // GetMenuState returns -1 for a missing item, so this shows that "New window" is always
        // present, path or not.
        EXPECT_NE(::GetMenuState(menu, CDVTabClientWnd::kNewWindow, MF_BYCOMMAND), UINT(-1));
        ::DestroyMenu(menu);
    }
}

TEST_F(TabClientTest, FixedWidthTabsAreAllOneWidthWhateverTheirTitles) {
    // Titles of very different lengths make automatic widths differ.
    open(L"A.grb");
    open(L"A rather long drawing title.grb");
    tabs().UpdateContents();
    // Collects the distinct tab widths, so one entry means that every tab has the same width.
    auto widths = [&] {
        std::set<int> all;
        for (int i = 0; i < workspace().GetItemCount(); ++i)
            all.insert(workspace().GetItem(i)->GetRect().Width());
        return all;
    };
    EXPECT_GT(widths().size(), 1u) << "automatic widths follow the titles";
    // The setting is static and shared by every tab client, so the test switches it back off at
    // the end.
    CDVTabClientWnd::SetFixedWidthTabs(true);
    // Returns the fixed width it applied, which is then expected for every tab.
    const int width = tabs().ApplyTabLayout();
    // Refresh lays the items out again, so their rectangles show the new width.
    tabs().Refresh();
    EXPECT_GT(width, 100);
    EXPECT_EQ(widths(), std::set<int>{width});
    EXPECT_EQ(tabs().GetPaintManager()->GetLayout(), xtpTabLayoutFixed);
    // The tabs show close buttons, and each fixed tab keeps room for its own.
    const DWORD flags = tabs().GetFlags();
    // The test relies on main_frame.xml turning on close buttons.
    ASSERT_NE(flags & xtpWorkspaceShowCloseTab, 0u);
    const int closeButton = tabs().GetPaintManager()->m_nCloseButtonSize;
    ASSERT_GT(closeButton, 0);
    // Clearing both close-button flags shrinks each fixed tab by exactly one close button's size.
    tabs().SetFlags(flags & ~DWORD(xtpWorkspaceShowCloseTab | xtpWorkspaceShowCloseSelectedTab));
    EXPECT_EQ(tabs().ApplyTabLayout(), width - closeButton) << "without close buttons";
    tabs().SetFlags(flags);
    EXPECT_EQ(tabs().ApplyTabLayout(), width);
    // Restores automatic widths, which later tests expect.
    CDVTabClientWnd::SetFixedWidthTabs(false);
    tabs().ApplyTabLayout();
    EXPECT_EQ(tabs().GetPaintManager()->GetLayout(), xtpTabLayoutAutoSize);
}

TEST_F(TabClientTest, ThePictureIsDrawnUnscaledFromItsCornerOrCentredAndAMissingOneOnlyFills) {
    struct Case {
        const char* file;
        CPoint corner; // where the picture's red corner lands; (-1, -1) for no picture
        size_t warnings;
    };
    // The red corner marks where the picture starts. For the large picture, the rule in the
    // picture test below, max(15, (200 − 400) / 2) and max(10, (100 − 300) / 2), gives (15, 10).
    // The small picture is centred. A broken or missing file logs one warning and draws no
    // picture.
    const Case cases[] = {
        {"background_large.png", {15, 10}, 0},
        {"background_small.png", {80, 40}, 0},
        {"background_broken.png", {-1, -1}, 1},
        {"no_such_picture.png", {-1, -1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Only warnings logged by this case's construction are counted.
        dvlog::test::clearCapture();
        CMDIClientWndBackground background(fixture(c.file).wstring());
        // The picture is read when the background is constructed, so a bad file is reported there,
        // at level 6.
        EXPECT_EQ(dvlog::test::capturedAt(6).size(), c.warnings);
        // Paints into a 200 by 100 memory bitmap compatible with the screen, so pixels can be read
        // back without a window.
        CDC screen;
        screen.Attach(::GetDC(nullptr));
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&screen, 200, 100);
        CBitmap* old = dc.SelectObject(&bitmap);
        // Paint reports whether a picture was drawn; without one it only fills.
        EXPECT_EQ(background.Paint(&dc, CRect(0, 0, 200, 100)), c.corner.x >= 0);
        if (c.corner.x >= 0) {
            EXPECT_EQ(dc.GetPixel(c.corner), RGB(255, 0, 0));
            // The pixel just above and left of the corner is outside the picture, so it has the
            // fill colour.
            EXPECT_EQ(dc.GetPixel(c.corner.x - 1, c.corner.y - 1), CMDIClientWndBackground::kFillColor);
            // The large picture still covers the bottom-right pixel, where its blue shows. A
            // picture scaled to fit would have placed other content there.
            EXPECT_EQ(dc.GetPixel(199, 99),
                      c.corner.y == 10 ? RGB(0, 0, 200) : CMDIClientWndBackground::kFillColor)
                << "a large picture is clipped, not scaled";
        } else {
            // Without a picture, the centre shows only the fill colour.
            EXPECT_EQ(dc.GetPixel(100, 50), CMDIClientWndBackground::kFillColor);
        }
        // The memory DC gets its old bitmap back before the bitmap is destroyed, and the screen DC
        // is released.
        dc.SelectObject(old);
        ::ReleaseDC(nullptr, screen.Detach());
    }
}

// The configured picture, taken when the first client window is made.
class TabClientPictureTest : public TabClientTest {
protected:
    // The path must be set before the base SetUp creates the frame, because the client window
    // takes the picture when it is made.
    void SetUp() override {
        CMDIClientWndBackground::SetPicturePath(fixture("background_large.png").wstring());
        TabClientTest::SetUp();
    }
    void TearDown() override {
        TabClientTest::TearDown();
        // Cleared after teardown, so later fixtures create their client windows without a picture.
        CMDIClientWndBackground::SetPicturePath(L"");
    }
};

TEST_F(TabClientPictureTest, OutsideWorkbookModeAMaximisedDocumentHidesThePicture) {
    // Outside workbook mode the child frames are real MDI windows that can be restored and
    // maximised.
    frame->SetWorkbookMode(false);
    open(L"Sheet.grb");
    // Snapshots only the MDI client's window.
    auto client = [&] { return pal::test::snapshot(frame->m_hWndMDIClient, true); };
    frame->MDIRestore(frame->MDIGetActive());
    // Shrinks the restored child to 10 by 10 at the top left, so it cannot cover the picture's
    // corner.
    frame->MDIGetActive()->MoveWindow(0, 0, 10, 10);
    ::RedrawWindow(frame->m_hWndMDIClient, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    pal::test::pump();
    CRect area;
    ::GetClientRect(frame->m_hWndMDIClient, &area);
    // Same placement rule as the painting test, from the picture's 400 by 300 size. For example, a
    // 960 by 500 client gives (280, 100); a client narrower than 430 pins the corner at x 15.
    const CPoint corner(std::max(15, (area.Width() - 400) / 2), std::max(10, (area.Height() - 300) / 2));
    EXPECT_EQ(client().pixel(corner.x, corner.y), RGB(255, 0, 0)) << "the picture behind a restored document";
    frame->MDIMaximize(frame->MDIGetActive());
    ::RedrawWindow(frame->m_hWndMDIClient, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    pal::test::pump();
    // Maximised, the document covers the corner, which shows neither the picture nor the plain
    // fill.
    EXPECT_NE(client().pixel(corner.x, corner.y), RGB(255, 0, 0));
    EXPECT_NE(client().pixel(corner.x, corner.y), CMDIClientWndBackground::kFillColor);
}

// The menu's choices that act on the tabs themselves, and the middle button.
TEST_F(TabClientTest, TheTabMenusChoicesAndTheMiddleButtonActOnTheTab) {
    {
        std::FILE* f = std::fopen((root() / "Kept.grb").c_str(), "w");
        if (f)
            std::fclose(f);
    }
    const std::wstring path = (root() / "Kept.grb").wstring();
    // The document with a real file behind it is the target of "Copy path".
    CDvw32Doc* kept = open(L"Kept.grb", path.c_str());
    CDvw32Doc* closing = open(L"Closing.grb");
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(closing, nullptr);

    // Each tab command takes a target tab; for the layout commands any tab serves.
    tabs().RunTabCommand(CDVTabClientWnd::kTabsOnBottom, tabOf(kept));
    EXPECT_EQ(tabs().GetTabPosition(), xtpTabPositionBottom);
    tabs().RunTabCommand(CDVTabClientWnd::kTabsOnTop, tabOf(kept));
    EXPECT_EQ(tabs().GetTabPosition(), xtpTabPositionTop);

    // Running the toggle twice returns the static setting to its old value, which later tests rely
    // on.
    const bool fixed = CDVTabClientWnd::IsFixedWidthTabs();
    tabs().RunTabCommand(CDVTabClientWnd::kFixedWidthTabs, tabOf(kept));
    EXPECT_NE(CDVTabClientWnd::IsFixedWidthTabs(), fixed);
    tabs().RunTabCommand(CDVTabClientWnd::kFixedWidthTabs, tabOf(kept));
    EXPECT_EQ(CDVTabClientWnd::IsFixedWidthTabs(), fixed);

    // The path goes to the clipboard as CF_UNICODETEXT, which is read back and compared with the
    // document's path.
    tabs().RunTabCommand(CDVTabClientWnd::kCopyPath, tabOf(kept));
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HANDLE text = ::GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(pal::text::fromUtf16(static_cast<const char16_t*>(::GlobalLock(text))),
              std::wstring(kept->GetPathName()));
    ::GlobalUnlock(text);
    ::CloseClipboard();

    // The middle button closes a tab only while tabs may be grouped.
    CXTPTabManagerItem* item = tabOf(closing);
    // The tab's centre and handle are taken first, because the item is gone once its window
    // closes.
    const CPoint at = item->GetRect().CenterPoint();
    const HWND window = item->GetHandle();
    // Without groups the middle button does nothing, and the window survives.
    tabs().SendMessage(WM_MBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
    pal::test::pump();
    EXPECT_TRUE(::IsWindow(window));
    // With groups enabled, the same click at the same point closes the window and removes its tab.
    tabs().EnableGroups(TRUE);
    tabs().SendMessage(WM_MBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
    pal::test::pump();
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(tabOf(closing), nullptr);

    // Close: the tab's window is asked to close.
    const HWND keptWindow = tabOf(kept)->GetHandle();
    // After the close, no tabs are left.
    tabs().RunTabCommand(CDVTabClientWnd::kCloseTab, tabOf(kept));
    pal::test::pump();
    EXPECT_FALSE(::IsWindow(keptWindow));
}

TEST_F(TabClientTest, WorkbookModeGivesTheDocumentsTabsOrTheirOwnFramesBack) {
    open(L"One.grb");
    open(L"Two.grb");
    // Records, for each child of the MDI client, whether it has a full caption, that is both its
    // border and title bits.
    auto captions = [&] {
        std::vector<bool> all;
        for (HWND h = ::GetWindow(frame->m_hWndMDIClient, GW_CHILD); h != nullptr;
             h = ::GetWindow(h, GW_HWNDNEXT))
            all.push_back((::GetWindowLongW(h, GWL_STYLE) & WS_CAPTION) == WS_CAPTION);
        return all;
    };
    // Each step gives the mode requested, the previous mode expected back, whether the tab client
    // should be attached, and whether the child frames should have captions.
    struct Step {
        bool on, previous, attached, caption;
    };
    // Starting in workbook mode: off gives previous true, off again gives false, on gives false,
    // and on again gives true. The mode is switched off and on twice to show that a repeated
    // request changes nothing.
    const Step steps[] = {{false, true, false, true},
                          {false, false, false, true},
                          {true, false, true, false},
                          {true, true, true, false}};
    for (const Step& s : steps) {
        // Starting from the opposite value shows that SetWorkbookMode really writes the previous
        // mode back.
        bool previous = !s.previous;
        frame->SetWorkbookMode(s.on, &previous);
        pal::test::pump();
        EXPECT_EQ(previous, s.previous);
        EXPECT_EQ(frame->IsWorkbookMode(), s.on);
        EXPECT_EQ(tabs().IsAttached() != FALSE, s.attached);
        // Both documents' frames must follow the mode, so the list has two entries.
        EXPECT_EQ(captions(), std::vector<bool>(2, s.caption));
    }
}

// The tab menu's move choices reach the frame's move: the frame's own place in the list keeps the
// document, another frame's takes it with its tab, and a place past the list does nothing.
TEST_F(TabClientTest, TheMoveChoicesReachTheFramesMoveAndNothingBeyondTheList) {
    CDvw32Doc* document = open(L"Moved.grb");
    ASSERT_NE(document, nullptr);
    // A second main frame, built from the same state, gives the move commands a place to move to.
    CMainFrame* second = CMainFrame::Create(*loadState("main_frame.xml"), true, true);
    ASSERT_NE(second, nullptr);
    // The list is copied before any move, so each frame's position stays fixed while documents
    // move.
    const auto frames = UIModuleProxy::Instance().GetMainFrames();
    const auto placeOf = [&](CFrameWnd* main) {
        // The move command for a frame is kMoveToMainWindowFirst plus the frame's index in this
        // list.
        return static_cast<UINT>(std::find(frames.begin(), frames.end(), main) - frames.begin());
    };
    struct Case {
        UINT command;
        CMainFrame* holder;
    };
    // The first case targets the frame the document is already in, and the second uses
    // kMoveToMainWindowLast; both leave it in frame. Only the third case moves it to the second
    // frame.
    for (const Case& c : {Case{CDVTabClientWnd::kMoveToMainWindowFirst + placeOf(frame), frame},
                          Case{CDVTabClientWnd::kMoveToMainWindowLast, frame},
                          Case{CDVTabClientWnd::kMoveToMainWindowFirst + placeOf(second), second}}) {
        tabs().RunTabCommand(c.command, tabOf(document));
        pal::test::pump();
        // The holder's active child must show the moved document.
        CMDIChildWnd* holding = c.holder->MDIGetActive();
        ASSERT_NE(holding, nullptr) << c.command;
        EXPECT_EQ(holding->GetActiveDocument(), document) << c.command;
    }
    // Once the document is gone, the first frame has no active child and no tab workspace left.
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
    EXPECT_EQ(tabs().GetWorkspaceCount(), 0) << "the tab went with the document";
}

// The view-type bits a group needs: 4 (a sheet view), 64 (a document with flag 0x10000) and
// 16 (a model page, not a 2D document's sheet). A view that turns to another page tells its frame.
TEST_F(TabClientTest, ARibbonGroupShowsOnlyForTheViewsItNeeds) {
    // A local template whose view is CDVView, whose kind and page the group rule reads.
    CMultiDocTemplate sheets(kDrawingResource, RUNTIME_CLASS(CDvw32Doc),
                             RUNTIME_CLASS(Dravik::UI::MdiChildFrame), RUNTIME_CLASS(CDVView));
    CXTPRibbonBar* ribbon = frame->GetRibbonBar();
    ASSERT_NE(ribbon, nullptr);
    auto* group =
        dynamic_cast<Dravik::UI::RibbonGroup*>(ribbon->AddTab(L"Sheet")->AddGroup(L"Marked sheets"));
    ASSERT_NE(group, nullptr);
    // The requirement includes 1; the view opened here is asserted to be of kind 1.
    group->SetViewTypeRequirement(4 | 64 | 1);

    auto* document = static_cast<CDvw32Doc*>(sheets.OpenDocumentFile(nullptr));
    ASSERT_NE(document, nullptr);
    pal::test::pump();
    auto* view = dynamic_cast<CDVView*>(document->GetActiveView());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetViewKind(), 1);
    // The second argument forces the view-dependent ribbon to be decided again.
    frame->SetActiveView(view, true);
    EXPECT_FALSE(group->IsVisible()) << "a sheet view of a document without flag 0x10000";
    document->SetFlag(0x10000);
    // Changing the document flag is not noticed by itself, so the groups are updated explicitly.
    frame->UpdateViewDependentRibbonGroups();
    EXPECT_TRUE(group->IsVisible());
    frame->SetActiveView(nullptr, true);
    EXPECT_FALSE(group->IsVisible()) << "no view at all";

    // The same view again without force changes nothing the view decides.
    frame->SetActiveView(view, true);
    group->SetVisible(FALSE);
    frame->SetActiveView(view, false);
    EXPECT_FALSE(group->IsVisible());
    frame->SetActiveView(view, true);
    EXPECT_TRUE(group->IsVisible());

    // Added to the last ribbon tab, so both groups sit on the same tab.
    auto* model = dynamic_cast<Dravik::UI::RibbonGroup*>(
        ribbon->GetTab(ribbon->GetTabCount() - 1)->AddGroup(L"Model only"));
    ASSERT_NE(model, nullptr);
    model->SetViewTypeRequirement(16 | 1);
    // The pages are copied, a Model page is appended, and the list is set back on the document.
    auto pages = document->Cont2D()->GetPages();
    pages.push_back(Dravik::Page{Dravik::PageKind::Model, 420, 297, L""});
    document->Cont2D()->SetPages(pages);
    // Attaching the modelling module is what lets the view's page change reach that module.
    CDVCom_Is3D::Attach(CDVCom_Is3D::Modelling);
    frame->UpdateViewDependentRibbonGroups();
    EXPECT_FALSE(model->IsVisible()) << "a sheet";
    struct Case {
        int page;
        bool sheetGroup;
        bool modelGroup;
        bool moduleTold;
    };
    // Page 1 shows the model group and tells the 3D module; page 0 shows the sheet group and tells
    // it nothing.
    for (const Case& c : {Case{1, false, true, true}, Case{0, true, false, false}}) {
        SCOPED_TRACE(c.page);
        // The trace is cleared per case, so only calls made by this page change are counted.
        dvtrace::test::clear();
        view->SetParentPage(c.page);
        EXPECT_EQ(group->IsVisible() != FALSE, c.sheetGroup);
        EXPECT_EQ(model->IsVisible() != FALSE, c.modelGroup);
        const auto calls = dvtrace::test::callsOf("DravikKernel");
        // Counts only a call to SetActiveDocument whose argument is not "none", so a call that
        // clears the active document does not count.
        const bool told = std::any_of(calls.begin(), calls.end(), [](const std::string& call) {
            return call.rfind("CDVCom_Is3D::SetActiveDocument(", 0) == 0 &&
                   call.find("none") == std::string::npos;
        });
        EXPECT_EQ(told, c.moduleTold) << "the 3D module works on a model page";
    }
    // Detaches the module before closing, so later tests start without it.
    CDVCom_Is3D::Detach(CDVCom_Is3D::Modelling);
    document->OnCloseDocument();
    pal::test::pump();
}

// The active view brings its ribbon tab (back, even when the person hid it), the 3D tab follows a
// document the 3D module works on, the tool kit's contextual tabs step aside, and the tagged tabs
// follow the active document's keywords.
TEST_F(TabClientTest, TheActiveViewBringsItsTabsAndTheDocumentItsContextualTabs) {
    CMultiDocTemplate sheets(kDrawingResource, RUNTIME_CLASS(CDvw32Doc),
                             RUNTIME_CLASS(Dravik::UI::MdiChildFrame), RUNTIME_CLASS(CDVView));
    DVRibbonBar* ribbon = frame->GetDVRibbonBar();
    ASSERT_NE(ribbon, nullptr);
    // Makes a ribbon tab with the GUIDs of the views it belongs to and the keyword tags it
    // follows.
    auto tab = [&](const wchar_t* caption, std::vector<std::wstring> guids, std::vector<std::wstring> tags) {
        auto* made = dynamic_cast<Dravik::UI::RibbonTab*>(ribbon->AddTab(caption));
        made->SetGUIDs(std::move(guids));
        made->SetTags(std::move(tags));
        return made;
    };
    const GUID sheetGuid = {0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
    // The GUID string is sheetGuid written as text, which ties this tab to the bracket's view
    // below.
    Dravik::UI::RibbonTab* sheet = tab(L"Sheet", {L"{11111111-2222-3333-0102-030405060708}"}, {});
    Dravik::UI::RibbonTab* model = tab(L"3D", {L"{7EB4FAE1-C764-4869-906D-97BF25A7BC14}"}, {});
    Dravik::UI::RibbonTab* metal = tab(L"Sheet metal", {}, {L"sheetmetal"});
    // A tool-kit contextual tab, which should stay hidden while views decide the ribbon.
    CXTPRibbonTab* picture = ribbon->AddTab(L"Picture");
    picture->SetContextTab(xtpRibbonTabContextColorBlue, L"Picture tools");
    ASSERT_TRUE(sheet != nullptr && model != nullptr && metal != nullptr);

    auto* bracket = static_cast<CDvw32Doc*>(sheets.OpenDocumentFile(nullptr));
    auto* plate = static_cast<CDvw32Doc*>(sheets.OpenDocumentFile(nullptr));
    ASSERT_TRUE(bracket != nullptr && plate != nullptr);
    pal::test::pump();
    auto* bracketView = dynamic_cast<CDVView*>(bracket->GetActiveView());
    auto* plateView = dynamic_cast<CDVView*>(plate->GetActiveView());
    ASSERT_TRUE(bracketView != nullptr && plateView != nullptr);
    // Only the bracket's view has a ribbon tab of its own; the plate's view has none.
    bracketView->SetRibbonGUID(sheetGuid);
    bracket->SetKeywordList({L"Welded", L"SheetMetal"});
    // Passing false only looks up the print page and does not create it.
    ASSERT_EQ(ribbon->GetPrintPage(false), nullptr) << "the print page is made only on request";
    DVRibbonBackstagePrintPage* page = ribbon->GetPrintPage(true);
    ASSERT_NE(page, nullptr);

    // The person has disabled the sheet tab and hidden the 3D tab, and the view must bring its own
    // tab back.
    sheet->SetDisabledByUser(true);
    model->SetVisible(FALSE);
    // Activating the plate first makes the bracket's activation a real change of view.
    frame->SetActiveView(plateView, true);
    frame->SetActiveView(bracketView, true);
    EXPECT_TRUE(sheet->IsVisible());
    EXPECT_FALSE(sheet->IsDisabledByUser());
    EXPECT_EQ(ribbon->GetSelectedTab(), sheet) << "the view's own tab, hidden before, is selected";
    EXPECT_FALSE(model->IsVisible()) << "no 3D module: no 3D tab";
    EXPECT_FALSE(picture->IsVisible());
    // "SheetMetal" among the bracket's keywords matches the "sheetmetal" tag.
    EXPECT_TRUE(metal->IsVisible()) << "a keyword in another letter case matches the tag";
    // The print page follows the document of the active view.
    EXPECT_EQ(page->GetDocument(), bracket);

    // A view without a tab of its own is no view for the ribbon; twice in a row changes nothing.
    CDVCom_Is3D::Attach(CDVCom_Is3D::Modelling);
    dvtrace::test::clear();
    // The plate's view has no ribbon tab, yet the 3D module and the page change are still traced.
    frame->SetActiveView(plateView, true);
    EXPECT_FALSE(metal->IsVisible()) << "the plate has no keywords";
    EXPECT_EQ(page->GetDocument(), plate);
    const auto calls = dvtrace::test::callsOf("DravikKernel");
    EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                           [](const std::string& call) {
                               return call.rfind("CDVCom_Is3D::SetActiveDocument(", 0) == 0 &&
                                      call.find("none") == std::string::npos;
                           }),
              calls.end())
        << "the 3D module learns the active document";
    EXPECT_NE(std::find(calls.begin(), calls.end(), "CDVBasicEditEx::ChangePage()"), calls.end());
    // A contextual tab shown by hand stays visible through UpdateViewTabs for the plate.
    picture->SetVisible(TRUE);
    const GUID none[3] = {};
    ribbon->UpdateViewTabs(none, true, plate);
    EXPECT_TRUE(picture->IsVisible());

    // With the 3D module at work on a document, the 3D tab shows.
    CDVCom_Is3D::SetDocumentIs3D(bracket, true);
    frame->SetActiveView(bracketView, true);
    EXPECT_TRUE(model->IsVisible());
    CDVCom_Is3D::SetDocumentIs3D(bracket, false);
    CDVCom_Is3D::Detach(CDVCom_Is3D::Modelling);

    // A document's state changes: only the active one re-decides the contextual tabs.
    plate->SetKeywordList({L"sheetmetal"});
    bracket->SetKeywordList({});
    // The plate is not active, so its new keyword shows nothing; the bracket, now with no
    // keywords, hides the tab when its own state changes.
    frame->OnChangeDocumentState(plate);
    EXPECT_TRUE(metal->IsVisible()) << "the plate is not the active document";
    frame->OnChangeDocumentState(bracket);
    EXPECT_FALSE(metal->IsVisible());

    // Both documents are closed so that TearDown finds only the frame.
    bracket->OnCloseDocument();
    plate->OnCloseDocument();
    pal::test::pump();
}

// Another document's tab is chosen: the views of the one stepping back learn the view that
// takes over.
TEST_F(TabClientTest, TheViewsOfTheDocumentSteppingBackLearnTheViewThatTakesOver) {
    CMultiDocTemplate sheets(kDrawingResource, RUNTIME_CLASS(CDvw32Doc),
                             RUNTIME_CLASS(Dravik::UI::MdiChildFrame), RUNTIME_CLASS(CDVView));
    // The second document opened is the active one, so the first document's tab is the one to
    // switch to.
    auto* first = static_cast<CDvw32Doc*>(sheets.OpenDocumentFile(nullptr));
    auto* second = static_cast<CDvw32Doc*>(sheets.OpenDocumentFile(nullptr));
    ASSERT_TRUE(first != nullptr && second != nullptr);
    pal::test::pump();
    auto* leaving = dynamic_cast<CDVView*>(second->GetActiveView());
    auto* arriving = dynamic_cast<CDVView*>(first->GetActiveView());
    ASSERT_TRUE(leaving != nullptr && arriving != nullptr);
    ASSERT_EQ(frame->MDIGetActive()->GetActiveDocument(), second);
    // Rebuilds the tab items, so both documents have tabs to select.
    tabs().UpdateContents();
    ASSERT_NE(tabOf(first), nullptr);
    // Selecting through the workspace takes the same path as a click on a tab.
    workspace().SetSelectedItem(tabOf(first));
    pal::test::pump();
    EXPECT_EQ(frame->MDIGetActive()->GetActiveDocument(), first);
    EXPECT_EQ(leaving->GetNextActiveView(), arriving);
    EXPECT_EQ(arriving->GetNextActiveView(), nullptr) << "the arriving document's views are not told";
    first->OnCloseDocument();
    second->OnCloseDocument();
    pal::test::pump();
}

// The UI module's pictures for the new-window and close buttons of the tabs replace the tool kit's.
TEST_F(TabClientTest, TheTabsTakeTheUiModulesNewWindowAndCloseButtons) {
    // The UI module as it is, with two pictures of its own.
    class IconModule : public UIModuleProxy::Module {
    public:
        // Passes every request to the installed module except LoadIcon, which it records and
        // answers itself.
        explicit IconModule(UIModuleProxy::Module* inner) : inner_(inner) {}
        std::vector<UIModuleProxy::ThemeDescription> GetThemes() const override {
            return inner_->GetThemes();
        }
        std::wstring GetDefaultThemeName() const override { return inner_->GetDefaultThemeName(); }
        bool ApplyTheme(int number) override { return inner_->ApplyTheme(number); }
        CFrameWnd* GetMainFrameOfWindow(HWND window) const override {
            return inner_->GetMainFrameOfWindow(window);
        }
        CFrameWnd* GetChildFrameOwner(CFrameWnd* child) const override {
            return inner_->GetChildFrameOwner(child);
        }
        void SetCommandBarsIconSizes(CXTPCommandBars* bars, SIZE normal, SIZE large, SIZE popup,
                                     bool largeIcons) override {
            inner_->SetCommandBarsIconSizes(bars, normal, large, popup, largeIcons);
        }
        SIZE ScaleIconSize(SIZE size) const override { return inner_->ScaleIconSize(size); }
        StatusLineProxy* GetStatusLine(CFrameWnd* frame) const override {
            return inner_->GetStatusLine(frame);
        }
        int ShowSettingsDialog(HWND owner, unsigned caption,
                               std::vector<UIModuleProxy::SettingsEntry>& entries) override {
            return inner_->ShowSettingsDialog(owner, caption, entries);
        }
        // Records every request and makes a solid 16 by 16 icon for the two ids it serves, green
        // for one and red for the other; any other id gets nullptr.
        HICON LoadIcon(int id, bool large) override {
            asked.push_back({id, large});
            if (id != 487 && id != 501)
                return nullptr;
            const int side = 16;
            // The pixel value's top byte is fully opaque.
            std::vector<DWORD> bits(side * side, id == 487 ? 0xFF00A000u : 0xFFC00000u);
            HBITMAP colour = ::CreateBitmap(side, side, 1, 32, bits.data());
            HBITMAP mask = ::CreateBitmap(side, side, 1, 1, nullptr);
            // CreateIconIndirect copies the bitmaps, so both can be deleted once the icon exists.
            ICONINFO info{TRUE, 0, 0, mask, colour};
            HICON icon = ::CreateIconIndirect(&info);
            ::DeleteObject(colour);
            ::DeleteObject(mask);
            return icon;
        }
        // Each request as id and large flag, in the order asked.
        std::vector<std::pair<int, bool>> asked;

    private:
        UIModuleProxy::Module* inner_;
    };
    UIModuleProxy::Module* installed = UIModuleProxy::Instance().GetModule();
    ASSERT_NE(installed, nullptr);
    IconModule module(installed);
    // The wrapper is installed only while the client is constructed, because that is when the
    // pictures are asked for.
    UIModuleProxy::Instance().SetModule(&module);
    {
        CDVTabClientWnd client;
        // Restored before any assertion, so a failure cannot leave the local module installed
        // after it is destroyed.
        UIModuleProxy::Instance().SetModule(installed);
        // Exactly two pictures are asked for, both large.
        EXPECT_EQ(module.asked, (std::vector<std::pair<int, bool>>{{487, true}, {501, true}}));
        for (const UINT id : {9157u, 9158u}) {
            // The client registers the module's pictures with the tool kit's image manager under
            // these ids at size 16.
            CXTPImageManagerIcon* image = XTPImageManager()->GetImage(id, 16);
            EXPECT_NE(image, nullptr) << id;
        }
    }
}

// The drawing's window is a child of the main frame: closing the frame closes the drawing, so the
// person is asked about its changes, and a cancel keeps everything.
TEST_F(TabClientTest, ClosingTheMainFrameAsksAboutItsChangedDrawing) {
    CDvw32Doc* document = open(L"Changed");
    ASSERT_NE(document, nullptr);
    // A changed document makes closing the frame ask whether to save it.
    document->SetModifiedFlag(TRUE);
    // The sandbox answers the next prompt with Cancel.
    answer(IDCANCEL);
    frame->SendMessage(WM_CLOSE);
    pal::test::pump();
    ASSERT_TRUE(::IsWindow(frame->m_hWnd)) << "a cancel keeps the frame";
    EXPECT_TRUE(document->IsModified());
    // The journal holds each prompt shown, and the drawing's title must appear in its text.
    const auto prompts = journal("prompt");
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_NE(prompts.back().get("text").find("Changed"), std::string::npos);

    // Shown by a second main frame too, the drawing stays open and is not asked about.
    CMainFrame* second = CMainFrame::Create(*loadState("main_frame.xml"), true, true);
    ASSERT_NE(second, nullptr);
    application.m_pMainWnd = second; // new document windows go into the application's main window
    // No parent frame is given, so the new window goes into m_pMainWnd, as the assertion below
    // checks.
    CFrameWnd* child = drawings->CreateNewFrame(document, nullptr);
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->GetParentFrame(), second);
    drawings->InitialUpdateFrame(child, document, TRUE);
    // The handle is kept so the window can be checked after the CMainFrame is gone.
    const HWND first = frame->m_hWnd;
    frame->SendMessage(WM_CLOSE);
    pal::test::pump();
    EXPECT_FALSE(::IsWindow(first));
    // The drawing still has a window in the second frame, so closing the first frame does not ask
    // again.
    EXPECT_EQ(journal("prompt").size(), 1u) << "nothing more was asked";
    EXPECT_TRUE(document->IsModified()) << "kept for the frame that closes it later";
}

// The message bars of the active document show; those of the others hide.
TEST_F(TabClientTest, MessageBarsFollowTheActiveDocument) {
    CDvw32Doc* first = open(L"First.grb");
    CDvw32Doc* second = open(L"Second.grb");
    // A document's address serves as the owner id of its message bar; 0 marks a bar for every
    // document.
    const auto of = [](CDvw32Doc* d) {
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(d));
    };
    frame->ShowMessageBar(0, L"First", L"was recovered", of(first), {}, nullptr, false);
    frame->ShowMessageBar(0, L"Second", L"is read-only", of(second), {}, nullptr, false);
    frame->ShowMessageBar(0, L"Everyone", L"sees this", 0, {}, nullptr, false);
    struct Case {
        CDvw32Doc* active;
        bool first, second;
    };
    // The bar for everyone stays visible, and with no active view neither document's bar shows.
    for (const Case& c : {Case{first, true, false}, Case{second, false, true}, Case{nullptr, false, false}}) {
        frame->SetActiveView(c.active != nullptr ? c.active->GetActiveView() : nullptr, true);
        std::vector<bool> shown;
        // Walks every descendant of the frame and records the visibility of each message bar in
        // the order it is found, so the expected list relies on the bars appearing in the order
        // they were shown.
        std::function<void(HWND)> walk = [&](HWND parent) {
            for (HWND h = ::GetWindow(parent, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
                if (dynamic_cast<Dravik::UI::MessageBar*>(CWnd::FromHandlePermanent(h)) != nullptr)
                    shown.push_back(::IsWindowVisible(h) != FALSE);
                walk(h);
            }
        };
        walk(frame->m_hWnd);
        EXPECT_EQ(shown, (std::vector<bool>{c.first, c.second, true}));
    }
}

// A read-only document's tab makes room for the padlock beside its icon: the icon's size and two
// pixels more; other tabs keep their icon's room.
TEST_F(TabClientTest, AReadOnlyTabGrowsByItsIconsSizeAndTwoPixels) {
    CDvw32Doc* plain = open(L"Bracket.grb");
    CDvw32Doc* locked = open(L"Cover plate.grb");
    locked->SetReadOnly(true);
    CClientDC dc(frame);
    for (const int icon : {16, 24}) {
        SCOPED_TRACE(icon);
        CSize room(icon, icon);
        // The size is passed in and out; a read-only tab widens it by the icon's size plus 2. For
        // example, 16 becomes 34 and 24 becomes 50.
        workspace().DrawIcon(&dc, CPoint(0, 0), tabOf(locked), FALSE, room);
        EXPECT_EQ(room.cx, icon + icon + 2);
        CSize own(icon, icon);
        // Another tab returns its size unchanged.
        workspace().DrawIcon(&dc, CPoint(0, 0), tabOf(plain), FALSE, own);
        EXPECT_EQ(own.cx, icon);
    }
}

// For a person to look at: three documents, the last read-only, and the same frame in the
// clean screen.
TEST_F(TabClientTest, ThreeTabsOneReadOnlyAndTheCleanScreenForAPersonToSee) {
    open(L"Bracket.grb");
    open(L"Housing.grb");
    CDvw32Doc* locked = open(L"Cover plate.grb");
    locked->SetReadOnly(true);
    // Refresh and RecalcLayout lay out the tabs before the first picture is kept.
    tabs().Refresh();
    frame->RecalcLayout();
    pal::test::pump();
    // keepSnapshot saves the frame's picture under the given name for viewing.
    ASSERT_TRUE(pal::test::keepSnapshot(frame->m_hWnd, "document-tabs"));
    // Screen mode 2 is the clean screen, which hides the tabs and the frame is redrawn before the
    // second picture.
    ASSERT_TRUE(frame->SetScreenMode(2));
    pal::test::pump();
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    pal::test::pump();
    ASSERT_TRUE(pal::test::keepSnapshot(frame->m_hWnd, "clean-screen"));
    EXPECT_TRUE(tabs().AreTabsHidden());
    // Mode 0 is restored so that TearDown closes a frame in its normal state.
    ASSERT_TRUE(frame->SetScreenMode(0));
}

} // namespace
