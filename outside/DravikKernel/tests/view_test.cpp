// The drawing view and the document template inside an MDI main frame on the null display:
// the sample drawing shown whole, zoomed, panned and selected in; documents opened with the
// open parameters, closed with their frames, held, recovered and inserted into.
#include "DravikKernel/DocTemplate.h"
#include "DravikKernel/DocumentFile.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/FragmentPath.h"
#include "DravikKernel/PageWindow.h"
#include "DravikKernel/Settings.h"
#include "DravikKernel/TitleBlock.h"
#include "DravikKernel/View.h"
#include "DravikKernel/test/hooks.h"

#include "afxwin.h"
#include "pal/test/mfc_app.h"
#include "pal/test/pump.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;
using namespace Dravik;

constexpr UINT kViewDrawingResource = 500;
constexpr UINT kViewAppResource = 501;

// These two ids key the string table below. The template reads its document strings under
// kViewDrawingResource, and LoadFrame gives the main frame its title from kViewAppResource.
const AFX_STRING_RESOURCE kViewStrings[] = {
    {kViewDrawingResource, L"\nDrawing\nDrawing\nDrawings (*.grb)\n.grb"},
    {kViewAppResource, L"Dravik"},
};
// The entry count comes from the array's own size, so adding a string to kViewStrings needs no
// other change.
const pal::mfc::StringTable kViewTable(&kViewStrings, kViewStrings,
                                       sizeof kViewStrings / sizeof kViewStrings[0]);

// Every path handed to MFC or the kernel passes through here: the path's narrow string is decoded
// as UTF-8 into the wide string those calls take.
std::wstring viewPathText(const fs::path& p) {
    return pal::text::fromUtf8(p.string());
}

// A minimal application: one MDI main frame and one template that pairs CDvw32Doc documents with
// CMDIChildWnd frames and CDVView views.
class DrawingShell : public CWinApp {
public:
    // Stays null until InitInstance runs. The tests use it to reach the template directly for
    // activation, recovery and path-less opens.
    CDVDocTemplate* docTemplate = nullptr;
    BOOL InitInstance() override {
        docTemplate = CDVDocTemplate::Create(kViewDrawingResource, RUNTIME_CLASS(CDvw32Doc),
                                             RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CDVView));
        // AddDocTemplate hands the template to MFC's document manager, which deletes it with the
        // application; the test code only keeps the pointer.
        AddDocTemplate(docTemplate);
        auto* main = new CMDIFrameWnd;
        // If the frame cannot load its resources, start-up fails and m_pMainWnd is never set.
        if (!main->LoadFrame(kViewAppResource))
            return FALSE;
        m_pMainWnd = main;
        // The fixed size keeps the client points used by the tests, such as (200,150) and
        // (300,200), inside the view after the child is laid out.
        main->MoveWindow(20, 20, 1000, 760);
        main->ShowWindow(SW_SHOW);
        return TRUE;
    }
    // The static_cast is valid only because InitInstance stores a CMDIFrameWnd in m_pMainWnd and
    // nothing else replaces it.
    CMDIFrameWnd* main() const { return static_cast<CMDIFrameWnd*>(m_pMainWnd); }
};

// Each test gets a sandbox, a started DrawingShell, a private copy of the sample drawing, and a
// template folder pointing at the prototypes.
class View : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        // Called before the app starts and again in TearDown after it is gone, so the hook state
        // is reset around the whole application run.
        dvkernel::test::reset();
        run_ = std::make_unique<pal::test::AppRun>(app_);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against an app
        // that failed to start.
        ASSERT_TRUE(run_->init());
        // A copy of the bundled sample: a drawing opened for editing is held by its opener, and
        // tests running side by side would otherwise hold one file.
        sample_ = root() / "sample-a3.grb";
        // Without copy options, fs::copy_file throws if the target exists, so this relies on
        // root() being empty at the start of each test.
        fs::copy_file(binDir() / "Samples/sample-a3.grb", sample_);
        // New documents come from the bundled prototypes beside the binaries.
        GetSettings().templateFolder = viewPathText(binDir() / "Prototypes");
    }
    // Teardown runs in reverse of SetUp. Documents are closed while the app still runs, then the
    // run is destroyed, and only then are the hooks reset and the sandbox removed.
    void TearDown() override {
        // Closes every document a test left open, so no frame or document outlives the AppRun that
        // owns the message loop.
        app_.CloseAllDocuments(TRUE);
        run_.reset();
        dvkernel::test::reset();
        SandboxTest::TearDown();
    }

    // Opens through CWinApp, so the MFC document manager and the template pick the document class
    // from the .grb extension. Returns null if the open fails or the document is not a CDvw32Doc.
    CDvw32Doc* openSample() {
        auto* doc = dynamic_cast<CDvw32Doc*>(app_.OpenDocumentFile(viewPathText(sample_).c_str()));
        // The pump lets frame creation, activation and the view's first layout finish before the
        // caller looks at the view.
        run_->pump();
        return doc;
    }
    // Null when the document has no active view or that view is not a CDVView.
    static CDVView* viewOf(CDvw32Doc* doc) { return dynamic_cast<CDVView*>(doc->GetActiveView()); }
    // overwrite_existing lets a test copy to the same name twice. Copying from sample_ leaves the
    // bundled sample untouched.
    fs::path copyOfSample(const char* name) const {
        const fs::path copy = root() / name;
        fs::copy_file(sample_, copy, fs::copy_options::overwrite_existing);
        return copy;
    }
    // An ASSERT inside a void helper only returns from the helper, so the calling test records the
    // failure but carries on.
    void save(HWND hwnd, const char* name, bool clientOnly) const {
        ASSERT_TRUE(pal::test::keepSnapshot(hwnd, name, clientOnly));
    }

    // gtest builds a fixture for each test, so each test gets its own application object and
    // template.
    DrawingShell app_;
    std::unique_ptr<pal::test::AppRun> run_;
    fs::path sample_;
};

// The main-bar states a view passes through: the person's choice replaces the state on top,
// and there is none to replace before a command pushed one.
TEST(MainBarSwitchHistory, TheChoiceReplacesTheTopStateWhileThereIsOne) {
    // The two GUIDs differ only in their first field; {} zeroes the remaining fields.
    const GUID first{1, 0, 0, {}};
    const GUID second{2, 0, 0, {}};
    MainBarSwitchHistory history;
    EXPECT_EQ(history.GetTopEvent(), nullptr);
    EXPECT_FALSE(history.SetTopEvent({first, GUID{}}));
    history.PushEvent({first, first});
    history.PushEvent({second, second});
    // The top pair is {second, second} here. SetTopEvent replaces it with {first, GUID{}}, and the
    // {first, first} pair pushed before it is left as it was.
    EXPECT_TRUE(history.SetTopEvent({first, GUID{}}));
    ASSERT_NE(history.GetTopEvent(), nullptr);
    EXPECT_EQ(history.GetTopEvent()->first, first);
    EXPECT_EQ(history.GetTopEvent()->second, GUID{});
    history.PopEvent();
    EXPECT_EQ(history.GetTopEvent()->second, first) << "the state below is untouched";
    history.PopEvent();
    // This third pop goes past the two pushed states, and the history must still report a null top
    // afterwards.
    history.PopEvent();
    EXPECT_EQ(history.GetTopEvent(), nullptr);
}

TEST_F(View, TheSampleDrawingIsShownWholeInItsDocumentWindow) {
    CDvw32Doc* doc = openSample();
    ASSERT_NE(doc, nullptr);
    CDVView* view = viewOf(doc);
    ASSERT_NE(view, nullptr);
    auto* child = dynamic_cast<CMDIChildWnd*>(doc->FindFrame());
    ASSERT_NE(child, nullptr);
    // Maximizing gives the view the whole MDI client. The pump then lets the resize and the
    // repaint finish before the checks and the snapshot.
    child->MDIMaximize();
    run_->pump();
    EXPECT_EQ(DVGetActiveDoc(), doc);
    EXPECT_EQ(DVGetActiveView(), view);
    EXPECT_EQ(view->GetViewKind(), 1);
    EXPECT_TRUE(view->QueryState(1)) << "a sheet of a drawing";
    EXPECT_FALSE(view->QueryState(2)) << "nothing selected";
    EXPECT_FALSE(view->QueryState(3)) << "no command";
    EXPECT_EQ(view->GetParentPage(), 0);

    // The whole main window is kept as an image file. The pixel checks below use a separate
    // client-only snapshot of the view.
    save(app_.m_pMainWnd->m_hWnd, "drawing-view.png", false);
    const auto picture = pal::test::snapshot(view->m_hWnd, true);
    const Page& page = doc->Cont2D()->GetPages()[0];
    const PageView& pv = view->GetPageView();
    CRect client;
    view->GetClientRect(&client);
    // The whole sheet is in the window, touching it on the longer side's margins.
    const POINT lt = PageToDevice(pv, page, 0, page.height), rb = PageToDevice(pv, page, page.width, 0);
    EXPECT_GE(lt.x, 0);
    EXPECT_GE(lt.y, 0);
    EXPECT_LE(rb.x, client.right);
    EXPECT_LE(rb.y, client.bottom);
    // The fit is expected to leave exactly 8 pixels on at least one axis. The other axis then gets
    // whatever space is left, centred.
    EXPECT_TRUE(lt.x == 8 || lt.y == 8) << lt.x << "," << lt.y;
    // Paper, the desk around it, and the frame's line 20 mm in from the left edge.
    EXPECT_EQ(picture.pixel(lt.x + 3, lt.y + 3), RGB(255, 255, 255));
    EXPECT_NE(picture.pixel(2, 2), RGB(255, 255, 255));
    const POINT frameLeft = PageToDevice(pv, page, 20, page.height / 2);
    // Counts pixels whose red channel is below 128 across a 5-pixel run around where page x = 20
    // lands at mid-height, allowing for rounding of the line's position.
    int frameInk = 0;
    for (int x = frameLeft.x - 2; x <= frameLeft.x + 2; ++x)
        frameInk += GetRValue(picture.pixel(x, frameLeft.y)) < 128;
    EXPECT_GT(frameInk, 0) << "the sheet frame";
    // The title block's designation cell holds its text.
    const Element* block = doc->Cont2D()->FindElementByName(L"title block", false);
    ASSERT_NE(block, nullptr);
    // cells and the layout are indexed together: cells[i] is the cell that layout[i] describes.
    const auto cells = TitleBlockCells(*doc->Cont2D(), *block);
    const auto& layout = TitleBlockLayout();
    // Starting at -1 keeps the check failing, with a distinct value, when no cell carries the
    // variable.
    int textInk = -1;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Layout entries with no variable are skipped before a std::wstring is built from them.
        if (!layout[i].variable || std::wstring(layout[i].variable) != L"$oboznach")
            continue;
        const POINT a = PageToDevice(pv, page, cells[i].left, cells[i].top);
        const POINT b = PageToDevice(pv, page, cells[i].right, cells[i].bottom);
        textInk = 0;
        // The scan stops 2 pixels short of each cell edge, so the cell's own border lines are not
        // counted as text.
        for (int y = a.y + 2; y < b.y - 2; ++y)
            for (int x = a.x + 2; x < b.x - 2; ++x)
                textInk += GetRValue(picture.pixel(x, y)) < 128;
    }
    EXPECT_GT(textInk, 10) << "the designation is written in the title block";
}

TEST_F(View, TheWheelZoomsAboutTheCursorAndTheMiddleButtonPans) {
    CDvw32Doc* doc = openSample();
    ASSERT_NE(doc, nullptr);
    CDVView* view = viewOf(doc);
    ASSERT_NE(view, nullptr);
    const Page& page = doc->Cont2D()->GetPages()[0];
    const PageView before = view->GetPageView();
    // `at` is a client point. DeviceToPage gives the page point under it, which must stay under it
    // after the zoom.
    CPoint at(200, 150);
    double x0 = 0, y0 = 0;
    DeviceToPage(before, page, at, &x0, &y0);
    CPoint screen = at;
    // WM_MOUSEWHEEL carries screen coordinates in lParam, hence the conversion. Its high word of
    // 240 is two notches of 120, and at 1.25 per notch the scale becomes before × 1.5625.
    view->ClientToScreen(&screen);
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 240), MAKELPARAM(screen.x, screen.y));
    const PageView zoomed = view->GetPageView();
    EXPECT_NEAR(zoomed.scale, before.scale * 1.25 * 1.25, 1e-9) << "two notches";
    double x1 = 0, y1 = 0;
    DeviceToPage(zoomed, page, at, &x1, &y1);
    EXPECT_NEAR(x1, x0, 0.5);
    EXPECT_NEAR(y1, y0, 0.5);

    // The drag goes from (100,100) to (130,90), a move of +30 in x and −10 in y. The view's left
    // and top are expected to shift by exactly those amounts.
    view->SendMessage(WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(100, 100));
    view->SendMessage(WM_MOUSEMOVE, MK_MBUTTON, MAKELPARAM(130, 90));
    view->SendMessage(WM_MBUTTONUP, 0, MAKELPARAM(130, 90));
    EXPECT_NEAR(view->GetPageView().left, zoomed.left + 30, 1e-9);
    EXPECT_NEAR(view->GetPageView().top, zoomed.top - 10, 1e-9);

    // Once zoomed, a new size keeps the zoom; ZoomAll shows the sheet whole again.
    doc->FindFrame()->MoveWindow(0, 0, 500, 400);
    run_->pump();
    EXPECT_NEAR(view->GetPageView().scale, zoomed.scale, 1e-9);
    // ZoomAll fits the whole sheet into the now smaller window, so its scale ends up below the
    // zoomed one.
    view->ZoomAll();
    EXPECT_LT(view->GetPageView().scale, zoomed.scale);
}

// The window set for the next zoom is what the zoom-to-window command sent to the main window
// shows, centred and whole; it is taken once, and a window of no size is never set.
TEST_F(View, TheZoomToWindowCommandShowsTheWindowSetForItOnce) {
    CDvw32Doc* doc = openSample();
    ASSERT_NE(doc, nullptr);
    CDVView* view = viewOf(doc);
    ASSERT_NE(view, nullptr);
    // The area holds x-min, y-min, x-max and y-max, as the width and height computed below show.
    double area[4];
    ASSERT_TRUE(view->GetVisibleArea(area));
    EXPECT_LE(area[0], 0.0) << "the whole sheet shows at first";
    EXPECT_GE(area[2], doc->Cont2D()->GetPages()[0].width);

    // Corners (150,120) and (100,100) give x from 100 to 150 and y from 100 to 120: 50 wide, 20
    // high, centred on (125,110).
    set_next_zoom(150, 120, 100, 100); // corners in any order
    app_.main()->SendMessage(WM_COMMAND, kZoomToNextWindowCommand, 0);
    ASSERT_TRUE(view->GetVisibleArea(area));
    const double width = area[2] - area[0], height = area[3] - area[1];
    // The view's aspect ratio need not be 50:20, so one side fits exactly and the other side shows
    // at least its requested length.
    EXPECT_TRUE(std::abs(width - 50) < 0.5 || std::abs(height - 20) < 0.5) << "one side fits exactly";
    EXPECT_GE(width, 50 - 0.5);
    EXPECT_GE(height, 20 - 0.5);
    EXPECT_NEAR((area[0] + area[2]) / 2, 125, 0.5) << "centred";
    EXPECT_NEAR((area[1] + area[3]) / 2, 110, 0.5);

    const PageView zoomed = view->GetPageView();
    // The window was used up by the first command, so a second command changes nothing.
    app_.main()->SendMessage(WM_COMMAND, kZoomToNextWindowCommand, 0);
    EXPECT_DOUBLE_EQ(view->GetPageView().scale, zoomed.scale) << "taken once";
    // Both x corners are 10, giving a window of zero width even though it is 80 high.
    set_next_zoom(10, 10, 10, 90);
    double window[4];
    EXPECT_FALSE(TakeNextZoom(window)) << "no width";
    EXPECT_EQ(FindValidPage(*doc->Cont2D(), 7), 0) << "a page that is gone";
    EXPECT_EQ(FindValidPage(*doc->Cont2D(), -1), 0);
}

TEST_F(View, AClickSelectsTheElementUnderItAndHighlightsIt) {
    CDvw32Doc* doc = openSample();
    ASSERT_NE(doc, nullptr);
    CDVView* view = viewOf(doc);
    ASSERT_NE(view, nullptr);
    const Page& page = doc->Cont2D()->GetPages()[0];
    const Element* bore = doc->Cont2D()->FindElementByName(L"bore", false);
    ASSERT_NE(bore, nullptr);
    // A point of the bore away from the centre lines through it.
    const double r = bore->coords[2] * 0.7071;
    const POINT onIt = PageToDevice(view->GetPageView(), page, bore->coords[0] + r, bore->coords[1] + r);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(onIt.x, onIt.y));
    ASSERT_EQ(view->GetSelection().size(), 1u);
    // The selection holds indices into the element array; comparing addresses checks that the
    // index names the bore itself.
    EXPECT_EQ(&doc->Cont2D()->GetElements()[view->GetSelection()[0]], bore);
    EXPECT_TRUE(view->QueryState(2));
    // Selecting shows the popup toolbar. The flag can be cleared directly and reads back false,
    // and it is cleared before the snapshot below.
    EXPECT_TRUE(view->IsShowPopupToolbar());
    view->SetShowPopupToolbar(false);
    EXPECT_FALSE(view->IsShowPopupToolbar());
    run_->pump();
    save(view->m_hWnd, "drawing-view-selected.png", true);
    const auto picture = pal::test::snapshot(view->m_hWnd, true);
    // The highlight is matched by exact colour anywhere in the 5×5 block of pixels around the
    // click point.
    int highlighted = 0;
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            highlighted += picture.pixel(onIt.x + dx, onIt.y + dy) == RGB(0, 120, 215);
    EXPECT_GT(highlighted, 0);

    // Empty paper clears the selection; an element of another document selects nothing.
    const POINT paper = PageToDevice(view->GetPageView(), page, 300, 250);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(paper.x, paper.y));
    EXPECT_TRUE(view->GetSelection().empty());
    // A default-constructed Element is not in this document's element array, so the view refuses
    // to select it, just as it refuses null.
    Element stranger;
    EXPECT_FALSE(view->SelectObject(&stranger));
    EXPECT_FALSE(view->SelectObject(nullptr));
}

TEST_F(View, EditsUndoAndRedoShowAtOnce) {
    CDvw32Doc* doc = openSample();
    ASSERT_NE(doc, nullptr);
    CDVView* view = viewOf(doc);
    ASSERT_NE(view, nullptr);
    const Page& page = doc->Cont2D()->GetPages()[0];
    const Element* bore = doc->Cont2D()->FindElementByName(L"bore", false);
    ASSERT_NE(bore, nullptr);
    const double r = bore->coords[2] * 0.7071;
    const POINT onIt = PageToDevice(view->GetPageView(), page, bore->coords[0] + r, bore->coords[1] + r);
    // Each call takes a fresh snapshot and counts dark pixels, with red below 128, in the 5×5
    // block around the bore point.
    auto inkAt = [&] {
        const auto picture = pal::test::snapshot(view->m_hWnd, true);
        int ink = 0;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                ink += GetRValue(picture.pixel(onIt.x + dx, onIt.y + dy)) < 128;
        return ink;
    };
    ASSERT_GT(inkAt(), 0);
    // bore points into the element array, so subtracting the array's start gives its index for
    // DeleteElement.
    const auto index = static_cast<std::size_t>(bore - doc->Cont2D()->GetElements().data());
    ASSERT_TRUE(doc->Cont2D()->DeleteElement(index));
    // Each change is pumped so the view repaints before the next snapshot is read.
    run_->pump();
    EXPECT_EQ(inkAt(), 0) << "gone from the window";
    ASSERT_TRUE(doc->Cont2D()->Undo());
    run_->pump();
    EXPECT_GT(inkAt(), 0) << "back with the undo";
    ASSERT_TRUE(doc->Cont2D()->Redo());
    run_->pump();
    EXPECT_EQ(inkAt(), 0) << "gone again with the redo";
}

TEST_F(View, BlockedPaintingAndRegenerationScopesDeferTheViewsUpdate) {
    CDvw32Doc* doc = openSample();
    ASSERT_NE(doc, nullptr);
    CDVView* view = viewOf(doc);
    ASSERT_NE(view, nullptr);
    run_->pump();
    // GetUpdateRect reports whether the window has an invalid region that has not been painted
    // yet; FALSE asks it not to erase.
    auto dirty = [&] {
        RECT r{};
        return ::GetUpdateRect(view->m_hWnd, &r, FALSE) != FALSE;
    };
    ASSERT_FALSE(dirty());
    // Takes the index of the last element, which relies on the sample having at least one element.
    const std::size_t last = doc->Cont2D()->GetElements().size() - 1;

    // While painting is blocked, the delete leaves the window valid and only marks the document as
    // needing a repaint.
    doc->BlockPaint(true);
    ASSERT_TRUE(doc->Cont2D()->DeleteElement(last));
    EXPECT_FALSE(dirty()) << "blocked";
    EXPECT_TRUE(doc->IsRepaintNeeded());
    doc->BlockPaint(false);
    // What the application does for a marked document.
    doc->RepaintNeeded(false);
    doc->UpdateAllViews(nullptr);
    EXPECT_TRUE(dirty());
    run_->pump();

    {
        // The regeneration scopes nest. The undo inside the inner scope changes the drawing, but
        // the view is only invalidated when the outer scope closes.
        DVDocRegenContext outer(doc, true, false, false);
        {
            DVDocRegenContext inner(doc);
            ASSERT_TRUE(doc->Cont2D()->Undo());
        }
        EXPECT_FALSE(dirty()) << "the outer scope is still open";
    }
    EXPECT_TRUE(dirty()) << "updated once it ended";
    // Closing the outer scope also leaves the repaint mark cleared.
    EXPECT_FALSE(doc->IsRepaintNeeded());
    run_->pump();
    { DVDocRegenContext unchanged(doc); }
    EXPECT_FALSE(dirty()) << "nothing changed, nothing to paint";
}

TEST_F(View, AnObjectCommandNeedsASelectionAndAHandler) {
    CDvw32Doc* doc = openSample();
    ASSERT_NE(doc, nullptr);
    CDVView* view = viewOf(doc);
    ASSERT_NE(view, nullptr);
    // With nothing selected, the command is refused before any handler is looked for.
    EXPECT_FALSE(view->OnObjectCommand(ID_FILE_SAVE)) << "nothing selected";
    ASSERT_TRUE(view->SelectObject(doc->Cont2D()->FindElementByName(L"bore", false)));
    EXPECT_FALSE(view->OnObjectCommand(40000)) << "nobody handles it";
    // The document handles saving: the command reaches it through the view.
    const fs::path copy = copyOfSample("object.grb");
    CDvw32Doc* other = dynamic_cast<CDvw32Doc*>(app_.OpenDocumentFile(viewPathText(copy).c_str()));
    ASSERT_NE(other, nullptr);
    run_->pump();
    CDVView* otherView = viewOf(other);
    ASSERT_TRUE(otherView->SelectObject(other->Cont2D()->FindElementByName(L"bore", false)));
    // Marking it modified makes the save visible: IsModified turns false only if the document
    // really saved.
    other->SetModifiedFlag(TRUE);
    EXPECT_TRUE(otherView->OnObjectCommand(ID_FILE_SAVE));
    EXPECT_FALSE(other->IsModified()) << "saved by the document";
}

// The application's side: what the kernel reports of the active document and closings.
class Reports : public DravikServerAppProxy {
public:
    void OnActivateDocument(CDvw32Doc* document) override { activated.push_back(document); }
    void OnDocumentClosed(CDvw32Doc* document) override { closed.push_back(document); }
    std::vector<CDvw32Doc*> activated, closed;
};

TEST_F(View, TheApplicationHearsWhichDocumentIsActiveAndWhichClosed) {
    Reports app;
    CDvw32Doc* first = openSample();
    ASSERT_NE(first, nullptr);
    auto* second =
        dynamic_cast<CDvw32Doc*>(app_.OpenDocumentFile(viewPathText(copyOfSample("second.grb")).c_str()));
    ASSERT_NE(second, nullptr);
    run_->pump();
    // Each open brings its new window forward, so both documents are reported, in the order they
    // were opened.
    EXPECT_EQ(app.activated, (std::vector<CDvw32Doc*>{first, second}));
    app.activated.clear();
    // Activating the window that is active already reports nothing.
    app_.docTemplate->ActivateDocument(second);
    run_->pump();
    EXPECT_TRUE(app.activated.empty());
    app_.docTemplate->ActivateDocument(first);
    run_->pump();
    EXPECT_EQ(app.activated, (std::vector<CDvw32Doc*>{first}));
    app.activated.clear();

    // WM_CLOSE on the child frame closes first's window and its document; the closing is reported
    // exactly once.
    first->FindFrame()->SendMessage(WM_CLOSE);
    run_->pump();
    ASSERT_EQ(app.closed, (std::vector<CDvw32Doc*>{first}));
    // The other window comes forward and its document with it.
    ASSERT_FALSE(app.activated.empty());
    EXPECT_EQ(app.activated.back(), second);
    EXPECT_EQ(DVGetActiveDoc(), second);
}

// The application's overview pane follows the active view: which view it is, the area it shows
// after a zoom or a pan, and its picture after an edit. Views that are not active tell nothing.
class Overview : public DravikServerAppProxy {
public:
    void SetBirdsEyeViewActiveView(CView* view) override { following.push_back(view); }
    void UpdateBirdsEyeViewArea() override { ++areas; }
    void RedrawBirdsEyeView() override { ++redraws; }
    std::vector<CView*> following;
    int areas = 0;
    int redraws = 0;
};

TEST_F(View, TheOverviewFollowsTheActiveViewItsAreaAndItsContent) {
    Overview app;
    CDvw32Doc* first = openSample();
    ASSERT_NE(first, nullptr);
    auto* second =
        dynamic_cast<CDvw32Doc*>(app_.OpenDocumentFile(viewPathText(copyOfSample("second.grb")).c_str()));
    ASSERT_NE(second, nullptr);
    run_->pump();
    ASSERT_FALSE(app.following.empty());
    EXPECT_EQ(app.following.back(), viewOf(second));
    app_.docTemplate->ActivateDocument(first);
    run_->pump();
    // first is active from here on. Each step below depends on that when it decides whether a
    // report is expected.
    EXPECT_EQ(app.following.back(), viewOf(first));

    // One row per action: the document whose view it acts on, the action itself, and the
    // area-update and redraw counts it should cause.
    struct Step {
        const char* what;
        CDvw32Doc* document;
        std::function<void(CDVView&)> run;
        int areas, redraws;
    };
    const Step steps[] = {
        {"a zoom in the active view", first,
         [](CDVView& v) {
             v.ZoomAt(2.0, POINT{100, 100});
         },
         1, 0},
        {"a pan in the active view", first, [](CDVView& v) { v.PanBy(10, 5); }, 1, 0},
        {"the whole sheet shown", first, [](CDVView& v) { v.ZoomAll(); }, 1, 0},
        {"a zoom in a view that is not active", second,
         [](CDVView& v) {
             v.ZoomAt(2.0, POINT{100, 100});
         },
         0, 0},
        {"an edit of the active document", first,
         [](CDVView& v) {
             // Pushing an action named edit, with an empty payload, acts as an edit of the
             // document.
             v.GetDvwDocument()->PushAction(DVAction{L"edit", {}});
         },
         0, 1},
        {"an edit of another document", second,
         [](CDVView& v) {
             v.GetDvwDocument()->PushAction(DVAction{L"edit", {}});
         },
         0, 0},
    };
    for (const Step& step : steps) {
        // The counters are reset for each row, so a row's expectations count only its own action.
        app.areas = app.redraws = 0;
        CDVView* view = viewOf(step.document);
        ASSERT_NE(view, nullptr) << step.what;
        step.run(*view);
        EXPECT_EQ(app.areas, step.areas) << step.what;
        EXPECT_EQ(app.redraws, step.redraws) << step.what;
    }
}

TEST_F(View, ClosingTheWindowClosesTheDocumentUnlessItIsHeld) {
    CDvw32Doc* doc = openSample();
    ASSERT_NE(doc, nullptr);
    auto& manager = DocumentManager::Instance();
    EXPECT_TRUE(manager.IsOpen(doc));
    EXPECT_EQ(doc->GetDocTemplate(), app_.docTemplate);
    // Opening it again finds it, window and all.
    EXPECT_EQ(app_.OpenDocumentFile(viewPathText(sample_).c_str()), doc);
    EXPECT_EQ(manager.GetDocumentCount(), 1u);

    // The hold keeps the document open after its frame is closed; ReleaseHold returns the holds
    // left, and the last release closes it.
    doc->AddHold();
    doc->FindFrame()->SendMessage(WM_CLOSE);
    run_->pump();
    EXPECT_TRUE(manager.IsOpen(doc)) << "held";
    EXPECT_EQ(doc->FindFrame(), nullptr) << "its window went";
    EXPECT_EQ(doc->ReleaseHold(), 0);
    EXPECT_EQ(manager.GetDocumentCount(), 0u) << "closed with its last hold";

    // Without a hold, closing the window closes the document as well.
    CDvw32Doc* again = openSample();
    ASSERT_NE(again, nullptr);
    again->FindFrame()->SendMessage(WM_CLOSE);
    run_->pump();
    EXPECT_EQ(manager.GetDocumentCount(), 0u);
}

// One open case: name becomes the test-name suffix, flags and options go into DocInitParams,
// fromAutomation sets g_bOpeningFromOLE, and the last three fields are the expected outcome.
struct OpenCase {
    const char* name;
    std::uint32_t flags;
    std::uint32_t options;
    bool fromAutomation;
    bool framed;
    bool readOnly;
    bool active;
};

class OpenWith : public View, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenWith, TheParametersDecideFrameStateAndMarks) {
    const OpenCase& c = GetParam();
    const fs::path copy = copyOfSample("opened.grb");
    DocInitParams params = DocumentManager::GetDefaultInitParams();
    params.flags = c.flags;
    params.options = c.options;
    // The global is set only around the open and cleared before any ASSERT can return early, so it
    // never leaks into a later test.
    g_bOpeningFromOLE = c.fromAutomation;
    std::wstring error;
    CDvw32Doc* doc = DocumentManager::Instance().OpenDocumentFile(viewPathText(copy), params, &error);
    g_bOpeningFromOLE = false;
    run_->pump();
    ASSERT_NE(doc, nullptr) << pal::text::toUtf8(error);
    EXPECT_EQ(doc->FindFrame() != nullptr, c.framed);
    EXPECT_EQ(doc->IsReadOnly(), c.readOnly);
    // Hidden documents never become active. The case with options 0 still expects activation,
    // because a newly opened document comes forward even without kActivateFrame.
    EXPECT_EQ(DVGetActiveDoc() == doc, c.active);
    EXPECT_EQ(doc->IsFlagSet(kDocFlagOpenedByAutomation), c.fromAutomation);
    EXPECT_EQ(std::wstring(doc->GetPathName()), viewPathText(copy));
    // Read-only or not, the file itself is untouched.
    EXPECT_EQ(pal::test::readFile(copy), pal::test::readFile(sample_));
}

// The options most cases use: activate the frame and add the file to the recent list.
constexpr std::uint32_t kDefaults = DocInitParams::kActivateFrame | DocInitParams::kAddToRecent;

INSTANTIATE_TEST_SUITE_P(
    Params, OpenWith,
    ::testing::Values(OpenCase{"defaults", 0, kDefaults, false, true, false, true},
                      OpenCase{"hidden", DocInitParams::kHidden, kDefaults, false, false, false, false},
                      OpenCase{"read_only", DocInitParams::kReadOnly, kDefaults, false, true, true, true},
                      OpenCase{"automation_hidden_read_only",
                               DocInitParams::kHidden | DocInitParams::kReadOnly, kDefaults, true, false,
                               true, false},
                      OpenCase{"shown_without_asking_to_activate", 0, 0, false, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(View, OpenParametersMakeNewDocumentsAndCheckKinds) {
    auto& manager = DocumentManager::Instance();
    DocInitParams params = DocumentManager::GetDefaultInitParams();
    // kCreateNew makes a new document of params.kind, saves it at the given path, and shows it
    // unmodified in a frame.
    params.flags = DocInitParams::kCreateNew;
    params.kind = DocumentKind::Fragment;
    std::wstring error;
    const fs::path made = root() / "new-fragment.grb";
    CDvw32Doc* doc = manager.OpenDocumentFile(viewPathText(made), params, &error);
    ASSERT_NE(doc, nullptr) << pal::text::toUtf8(error);
    EXPECT_EQ(doc->GetKind(), DocumentKind::Fragment);
    EXPECT_TRUE(fs::exists(made)) << "saved where asked";
    EXPECT_FALSE(doc->IsModified());
    EXPECT_NE(doc->FindFrame(), nullptr);

    params.flags = 0;
    // With kCheckKind, a drawing file asked for as a Part3D fails, and the error names the file.
    // Asked for as a Drawing, the same file opens.
    params.options = DocInitParams::kCheckKind;
    params.kind = DocumentKind::Part3D;
    const fs::path copy = copyOfSample("drawing.grb");
    EXPECT_EQ(manager.OpenDocumentFile(viewPathText(copy), params, &error), nullptr);
    EXPECT_NE(error.find(L"drawing.grb"), std::wstring::npos) << pal::text::toUtf8(error);
    params.kind = DocumentKind::Drawing;
    CDvw32Doc* drawingCopy = manager.OpenDocumentFile(viewPathText(copy), params, &error);
    ASSERT_NE(drawingCopy, nullptr);
    run_->pump();
    EXPECT_EQ(DVGetActiveDoc(), drawingCopy) << "a new window comes to the front";
    // An open document is found; only with kActivateFrame does its window come forward.
    params.options = 0;
    EXPECT_EQ(manager.OpenDocumentFile(viewPathText(made), params, &error), doc);
    run_->pump();
    EXPECT_EQ(DVGetActiveDoc(), drawingCopy);
    params.options = DocInitParams::kActivateFrame;
    EXPECT_EQ(manager.OpenDocumentFile(viewPathText(made), params, &error), doc);
    run_->pump();
    EXPECT_EQ(DVGetActiveDoc(), doc);

    // A new document through the template without a path: an unsaved drawing in a window.
    CDocument* fresh = app_.docTemplate->OpenDocumentFile(nullptr);
    ASSERT_NE(fresh, nullptr);
    auto* drawing = dynamic_cast<CDvw32Doc*>(fresh);
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->GetKind(), DocumentKind::Drawing);
    EXPECT_TRUE(drawing->GetPathName().IsEmpty());
    EXPECT_NE(drawing->FindFrame(), nullptr);
}

TEST_F(View, ARecoveryCopyOpensAsItsOriginalModified) {
    // With recovery on, plate.grb.err opens under the path plate.grb in the same folder. It is
    // marked modified, so the recovered content still has to be saved.
    const fs::path copy = copyOfSample("plate.grb.err");
    // The flag is set only for this one call and reset before the ASSERT, so a failure cannot
    // leave it on.
    app_.docTemplate->m_bRecovery = true;
    auto* doc = dynamic_cast<CDvw32Doc*>(app_.docTemplate->OpenDocumentFile(viewPathText(copy).c_str()));
    app_.docTemplate->m_bRecovery = false;
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(std::wstring(doc->GetPathName()), viewPathText(root() / "plate.grb"));
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(View, NoDocumentWindowGoesIntoAClosingMainFrame) {
    CDVDocTemplate* found = CDVDocTemplate::AutoMainFrame::FindDocTemplate();
    ASSERT_EQ(found, app_.docTemplate);
    // While the main frame is registered here, opening fails and leaves no document behind.
    // Removing the frame again lets the same open succeed.
    found->AddMainFrame(app_.main());
    EXPECT_EQ(app_.docTemplate->OpenDocumentFile(viewPathText(sample_).c_str()), nullptr);
    EXPECT_EQ(DocumentManager::Instance().GetDocumentCount(), 0u) << "nothing left half open";
    found->RemoveMainFrame(app_.main());
    EXPECT_NE(openSample(), nullptr);
}

TEST_F(View, AFragmentIsInsertedWhereItIsDroppedAsOneStep) {
    CDvw32Doc* doc = openSample();
    ASSERT_NE(doc, nullptr);
    CDVView* view = viewOf(doc);
    ASSERT_NE(view, nullptr);
    const std::size_t before = doc->Cont2D()->GetElements().size();
    const std::size_t undo = doc->Cont2D()->GetUndoCount();
    // A fragment of a cross, 20 mm wide.
    CDvw32Doc fragment;
    fragment.SetKind(DocumentKind::Fragment);
    fragment.Cont2D()->AddElement({ElementKind::Line, 0, 0, L"a", {-10, 0, 10, 0}, {}});
    fragment.Cont2D()->AddElement({ElementKind::Line, 0, 0, L"b", {0, -10, 0, 10}, {}});
    const fs::path fragmentPath = root() / "cross.grb";
    std::wstring error;
    ASSERT_TRUE(fragment.DoFileSave(viewPathText(fragmentPath), &error)) << pal::text::toUtf8(error);
    // The fragment path is a single shared instance. It is reset before it is filled in and again
    // at the end, so no path or drop point carries into another test.
    CFragmentPath& fp = CFragmentPath::InitInstance();
    fp.Reset();
    fp.path = viewPathText(fragmentPath);
    CPoint drop(300, 200);
    // The drop point is in screen coordinates, so the client point (300,200) is converted first.
    view->ClientToScreen(&drop);
    fp.dropPoint = drop;
    ASSERT_TRUE(view->InsertFragment(fp));
    ASSERT_EQ(doc->Cont2D()->GetElements().size(), before + 2);
    double x = 0, y = 0;
    // The page point under the drop. Line "a" starts at x − 10, because the fragment's origin is
    // placed exactly there.
    DeviceToPage(view->GetPageView(), doc->Cont2D()->GetPages()[0], POINT{300, 200}, &x, &y);
    const Element& across = doc->Cont2D()->GetElements()[before];
    EXPECT_NEAR(across.coords[0], x - 10, 1e-9) << "its origin at the drop point";
    EXPECT_NEAR(across.coords[1], y, 1e-9);
    // Both lines are inserted as a single undo step, and one Undo removes both.
    EXPECT_EQ(doc->Cont2D()->GetUndoCount(), undo + 1);
    EXPECT_TRUE(doc->IsModified());
    const std::vector<std::int64_t> linked = doc->Cont2D()->FindFragmentsLinkedTo(viewPathText(fragmentPath));
    ASSERT_EQ(linked.size(), 1u) << "it stays linked to its file";
    EXPECT_EQ(across.fragment, linked[0]);
    ASSERT_TRUE(doc->Cont2D()->Undo());
    EXPECT_EQ(doc->Cont2D()->GetElements().size(), before);

    // A drawing goes in as a fragment too, without its sheet frame and title block; a model does not.
    std::size_t drawn = 0;
    for (const Element& e : doc->Cont2D()->GetElements())
        drawn += e.page == static_cast<std::uint32_t>(doc->Cont2D()->GetCurrentPage()) &&
                 e.kind != ElementKind::SheetFrame && e.kind != ElementKind::TitleBlock;
    ASSERT_GT(drawn, 0u);
    fp.path = viewPathText(sample_);
    ASSERT_TRUE(view->InsertFragment(fp));
    EXPECT_EQ(doc->Cont2D()->GetElements().size(), before + drawn);
    ASSERT_TRUE(doc->Cont2D()->Undo());
    // An empty Part3D document saved to a file is refused as a fragment, and the element count
    // stays unchanged.
    CDvw32Doc model;
    model.SetKind(DocumentKind::Part3D);
    const fs::path modelPath = root() / "shaft.grb";
    ASSERT_TRUE(model.DoFileSave(viewPathText(modelPath), &error)) << pal::text::toUtf8(error);
    fp.path = viewPathText(modelPath);
    EXPECT_FALSE(view->InsertFragment(fp));
    EXPECT_EQ(doc->Cont2D()->GetElements().size(), before);
    fp.path = viewPathText(fragmentPath);
    // Once the document is read-only, even the valid fragment is refused.
    doc->SetReadOnly(true);
    EXPECT_FALSE(view->InsertFragment(fp)) << "not editable";
    fp.Reset();
}

TEST_F(View, ACommandEndsWhenTheViewWasAskedToEndIt) {
    CDvw32Doc* doc = openSample();
    ASSERT_NE(doc, nullptr);
    CDVView* view = viewOf(doc);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(doc->BeginCommand(L"Line"));
    EXPECT_TRUE(view->QueryState(3));
    // Without a request, the test call reports false and the command stays running.
    EXPECT_FALSE(view->TestTerminateCommand(1));
    EXPECT_TRUE(doc->IsInCommand());
    view->RequestTerminateCommand();
    // After RequestTerminateCommand, the next test call ends the command and uses up the request,
    // so a second call finds nothing to end.
    EXPECT_TRUE(view->TestTerminateCommand(1));
    EXPECT_FALSE(doc->IsInCommand());
    EXPECT_FALSE(view->TestTerminateCommand(1)) << "nothing left to end";
}

} // namespace
