// Document windows moved between main frames, and what a frame lets go of when a document
// closes, on the null display.
#include "frame/MainFrame.h"
#include "frame/MdiClient.h"
#include "frame/MoveToMainWindowPopup.h"

#include "DVDiagnostics/test/hooks.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/DVDocument.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/test/hooks.h"
#include "DravikUI/ChildFrame.h"
#include "XTToolkitPro.h"
#include "frame_fixtures.h"
#include "pal/test/pump.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/user_hooks.h"
#include "ribbon/FrameToolsApplication.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using frame_test::loadState;

// Tests, on the null display, how a document's MDI child window moves from one main frame to
// another and what a frame lets go of when a document closes. Each test starts from a fixture that
// resets the kernel hooks, sets one 1280x800 monitor, builds the application object and a first
// main frame sized 1000x640, and registers a drawing template whose documents open as child
// windows in the application's main window. Tests then open drawings, make more frames, call
// MoveChildFrameTo, OnDocumentClosed, the message bar calls or the move popup, pump pending
// messages, and check windows, tabs and active views. TearDown destroys each main frame still
// alive before it releases the template and the application.
constexpr UINT kDrawingResource = 420;
const AFX_STRING_RESOURCE kStrings[] = {{kDrawingResource, L"\nDrawing\nDrawing\nDrawings (*.grb)\n.grb"}};
AFX_STRING_TABLE(kStrings);

// The global application object; SetUp points its m_pMainWnd at first, and open() relies on it,
// since new children are created in whatever window it names.
CWinApp application(L"Dravik");

// A view that draws nothing; the template pairs it with each drawing so that windowOf can reach
// the child frame through it.
class SheetView : public CView {
    DECLARE_DYNCREATE(SheetView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(SheetView, CView)

class Application : public FrameToolsApplication, public MainFrameApplication {
public:
    // Counts the frames the proxy has registered, so it follows frames made and destroyed during a
    // test.
    size_t GetMainFrameCount() const override { return UIModuleProxy::Instance().GetMainFrames().size(); }
    // Runs while a frame's close asks about the changed documents.
    std::function<void()> whileAsking;
    // Answers every close's question by running whileAsking, if set, and then reporting success,
    // so unsaved drawings never stop a close.
    bool SaveAllModified() override {
        if (whileAsking)
            whileAsking();
        return true;
    }
};

class MainFrameMovesTest : public pal::test::SandboxTest {
protected:
    // Order matters: hooks are reset and the monitor set before any frame exists, and m_pMainWnd
    // must name first before open() is used. The last pump handles messages that making the frame
    // posted.
    void SetUp() override {
        SandboxTest::SetUp();
        dvkernel::test::reset();
        pal::test::setMonitors({{RECT{0, 0, 1280, 800}, RECT{0, 0, 1280, 760}, 96}});
        app = std::make_unique<Application>();
        first = makeFrame();
        ASSERT_NE(first, nullptr);
        application.m_pMainWnd = first;
        drawings = std::make_unique<CMultiDocTemplate>(kDrawingResource, RUNTIME_CLASS(CDvw32Doc),
                                                       RUNTIME_CLASS(Dravik::UI::MdiChildFrame),
                                                       RUNTIME_CLASS(SheetView));
        pal::test::pump();
    }
    // Frames are destroyed and their posted messages pumped while the template and application
    // still exist; only then are those released and the hooks reset for the next test.
    void TearDown() override {
        for (CFrameWnd* main : UIModuleProxy::Instance().GetMainFrames())
            if (::IsWindow(main->m_hWnd))
                main->DestroyWindow();
        pal::test::pump();
        application.m_pMainWnd = nullptr;
        drawings.reset();
        app.reset();
        pal::test::resetMonitors();
        dvkernel::test::reset();
        SandboxTest::TearDown();
    }
    // Builds a frame from the saved state in main_frame.xml and gives it a fixed 1000x640 size
    // before its first show, so frames in a test start alike; returns null on failure, which
    // callers assert on.
    static CMainFrame* makeFrame() {
        CMainFrame* frame = CMainFrame::Create(*loadState("main_frame.xml"), true, true);
        if (frame != nullptr) {
            frame->MoveWindow(0, 0, 1000, 640);
            frame->ShowFirstTime();
        }
        return frame;
    }
    // A drawing in the application's main window now.
    CDvw32Doc* open(const wchar_t* title) {
        // The document deletes itself once its views are gone, so tests never free documents
        // themselves.
        auto* document = static_cast<CDvw32Doc*>(drawings->CreateNewDocument());
        document->m_bAutoDelete = TRUE;
        // With no other frame given, the child is created in the application's main window;
        // callers switch m_pMainWnd to open a drawing elsewhere.
        CFrameWnd* child = drawings->CreateNewFrame(document, nullptr);
        if (child == nullptr)
            return nullptr;
        document->SetTitle(title);
        drawings->InitialUpdateFrame(child, document, TRUE);
        pal::test::pump();
        return document;
    }
    // Finds the window through the first view's parent frame; null when the document has no view
    // or that frame is not an MDI child.
    static CMDIChildWnd* windowOf(CDocument* document) {
        POSITION at = document->GetFirstViewPosition();
        CView* view = at != nullptr ? document->GetNextView(at) : nullptr;
        return view != nullptr ? dynamic_cast<CMDIChildWnd*>(view->GetParentFrame()) : nullptr;
    }
    // The documents whose tabs the frame's workbook shows.
    static std::vector<CDocument*> tabbed(CMainFrame* frame) {
        std::vector<CDocument*> documents;
        // No tab client or no workspace gives an empty list; only the first workspace is read.
        CDVTabClientWnd* tabs = frame->GetTabClient();
        if (tabs == nullptr || tabs->GetWorkspaceCount() == 0)
            return documents;
        CXTPTabClientWnd::CWorkspace& workspace = *tabs->GetWorkspace(0);
        // Tab items carry handles; FromHandlePermanent returns only windows with a permanent CWnd
        // object, so handles without one are skipped.
        for (int i = 0; i < workspace.GetItemCount(); ++i)
            if (auto* child =
                    dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(workspace.GetItem(i)->GetHandle())))
                documents.push_back(child->GetActiveDocument());
        return documents;
    }

    std::unique_ptr<Application> app;
    std::unique_ptr<CMultiDocTemplate> drawings;
    // Stays the application's main window except while a test points m_pMainWnd elsewhere.
    CMainFrame* first = nullptr;
};

// The window object, its views, the document's undo history and modified flag all go over as
// they are; the tab moves with it, and the document outlives the frame it came from.
TEST_F(MainFrameMovesTest, AMovedDrawingKeepsItsViewsHistoryAndFlagAndOutlivesItsFirstFrame) {
    CDvw32Doc* staying = open(L"Staying.grb");
    CDvw32Doc* moving = open(L"Moving.grb");
    ASSERT_NE(moving, nullptr);
    // One pushed action both adds an undo step and sets the modified flag, so both can be compared
    // after the move.
    Dravik::DVAction step;
    step.name = L"a step";
    moving->PushAction(std::move(step));
    ASSERT_TRUE(moving->IsModified());
    const size_t undoSteps = moving->Cont2D()->GetUndoCount();
    CMDIChildWnd* child = windowOf(moving);
    ASSERT_NE(child, nullptr);
    CView* view = child->GetActiveView();
    // The move recreates the window: the same CMDIChildWnd object must end up with a new handle
    // while this old one is destroyed.
    const HWND oldWindow = child->m_hWnd;

    CMainFrame* second = makeFrame();
    ASSERT_NE(second, nullptr);
    first->MoveChildFrameTo(second, child);
    pal::test::pump();

    EXPECT_FALSE(::IsWindow(oldWindow));
    EXPECT_EQ(windowOf(moving), child) << "the same window object";
    EXPECT_EQ(child->GetMDIFrame(), second);
    EXPECT_EQ(child->GetActiveView(), view);
    EXPECT_EQ(view->GetParentFrame(), child);
    EXPECT_EQ(second->MDIGetActive(), child);
    EXPECT_EQ(second->GetActiveDravikView(), view);
    // The first frame's active view falls back to the remaining drawing rather than keeping the
    // moved one.
    EXPECT_EQ(first->GetActiveDravikView(), windowOf(staying)->GetActiveView());
    EXPECT_TRUE(moving->IsModified());
    EXPECT_EQ(moving->Cont2D()->GetUndoCount(), undoSteps);
    EXPECT_EQ(tabbed(first), std::vector<CDocument*>{staying});
    EXPECT_EQ(tabbed(second), std::vector<CDocument*>{moving});
    EXPECT_EQ(first->MDIGetActive(), windowOf(staying));

    const HWND firstWindow = first->m_hWnd;
    // The close asks the application about changed documents, which here always answers yes, so
    // the modified drawing does not stop it.
    first->SendMessage(WM_CLOSE);
    pal::test::pump();
    ASSERT_FALSE(::IsWindow(firstWindow));
    EXPECT_TRUE(::IsWindow(child->m_hWnd));
    EXPECT_EQ(windowOf(moving), child);
    EXPECT_TRUE(moving->IsModified());
    EXPECT_EQ(moving->Cont2D()->GetUndoCount(), undoSteps);
}

// A document window stays where it is for a move to its own frame (nothing to say), to a frame
// that is closing, and to a frame whose client cannot take a new window (the person is told).
TEST_F(MainFrameMovesTest, AMoveThatCannotBeMadeLeavesBothFramesAsTheyWere) {
    CDvw32Doc* document = open(L"Kept.grb");
    CMDIChildWnd* child = windowOf(document);
    ASSERT_NE(child, nullptr);
    const HWND window = child->m_hWnd;
    CMainFrame* second = makeFrame();
    ASSERT_NE(second, nullptr);

    struct Case {
        const char* what;
        std::function<void()> move;
        size_t messages;
    };
    const Case cases[] = {
        {"its own frame", [&] { first->MoveChildFrameTo(first, child); }, 0},
        {"no frame", [&] { first->MoveChildFrameTo(nullptr, child); }, 0},
        {"a frame that is closing",
         [&] {
             // A third frame is closed; while its close asks about changed documents, whileAsking
             // tries to move the child into it, which must be refused because the target is
             // closing.
             CMainFrame* closing = makeFrame();
             bool asked = false;
             // asked limits the move to the first call in case the question is asked more than
             // once.
             app->whileAsking = [&] {
                 if (!asked)
                     first->MoveChildFrameTo(closing, child);
                 asked = true;
             };
             closing->SendMessage(WM_CLOSE);
             // Cleared so later cases and other closes run without the hook.
             app->whileAsking = nullptr;
         },
         1},
        {"a frame whose client is gone",
         [&] {
             ::DestroyWindow(second->m_hWndMDIClient);
             // second's MDI client was destroyed just above, so the window cannot be made there.
             first->MoveChildFrameTo(second, child);
         },
         1},
    };
    for (const Case& c : cases) {
        // Prompts are counted as a difference, since the journal keeps earlier cases' entries.
        const size_t before = journal("prompt").size();
        if (c.messages != 0)
            answer(IDOK);
        c.move();
        pal::test::pump();
        EXPECT_EQ(journal("prompt").size() - before, c.messages) << c.what;
        // An unchanged handle shows the window was not recreated, as it would be by a move that
        // happened.
        EXPECT_EQ(child->m_hWnd, window) << c.what;
        EXPECT_EQ(child->GetMDIFrame(), first) << c.what;
        EXPECT_EQ(first->MDIGetActive(), child) << c.what;
        EXPECT_EQ(tabbed(first), std::vector<CDocument*>{document}) << c.what;
    }
    // second never received the child, even in the case where its client was destroyed.
    EXPECT_EQ(tabbed(second), std::vector<CDocument*>{});
}

// Outside workbook mode a moved window takes the state of the target's active window: maximised
// next to a maximised one, restored otherwise (or when the target has none).
TEST_F(MainFrameMovesTest, OutsideWorkbookModeTheMovedWindowFollowsTheTargetsActiveWindow) {
    struct Case {
        bool movedMaximized;
        bool targetHasWindow;
        bool targetMaximized;
        bool expected;
    };
    // A maximised window moved beside a restored one ends restored; a restored one beside a
    // maximised one ends maximised; a maximised one moved to an empty frame ends restored.
    for (const Case& c :
         {Case{true, true, false, false}, Case{false, true, true, true}, Case{true, false, false, false}}) {
        // A fresh target per case, destroyed at its end, so one case's windows do not affect the
        // next.
        CMainFrame* target = makeFrame();
        ASSERT_NE(target, nullptr);
        first->SetWorkbookMode(false);
        target->SetWorkbookMode(false);
        if (c.targetHasWindow) {
            // Naming target as main window makes open() create There.grb in it; it is switched
            // back so Moved.grb opens in first.
            application.m_pMainWnd = target;
            CDvw32Doc* there = open(L"There.grb");
            c.targetMaximized ? target->MDIMaximize(windowOf(there)) : target->MDIRestore(windowOf(there));
            application.m_pMainWnd = first;
        }
        CMDIChildWnd* child = windowOf(open(L"Moved.grb"));
        ASSERT_NE(child, nullptr);
        c.movedMaximized ? first->MDIMaximize(child) : first->MDIRestore(child);
        first->MoveChildFrameTo(target, child);
        pal::test::pump();
        BOOL maximized = FALSE;
        EXPECT_EQ(target->MDIGetActive(&maximized), child);
        EXPECT_EQ(maximized != FALSE, c.expected)
            << c.movedMaximized << c.targetHasWindow << c.targetMaximized;
        // In every state the moved window keeps its caption.
        EXPECT_EQ(child->GetStyle() & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
        target->DestroyWindow();
        pal::test::pump();
    }
}

// A closing document's bars leave the frame's list before their windows go, the others keep their
// order, and a close one of them posted earlier neither deletes it twice nor takes a later bar
// that happens to get its address.
TEST_F(MainFrameMovesTest, AClosingDocumentsMessageBarsGoOnceAndTheOthersStay) {
    CDvw32Doc* closing = open(L"Closing.grb");
    CDvw32Doc* staying = open(L"Staying.grb");
    // Bars are tied to a document by a 64-bit key; the test uses the document's address, and 0
    // ties a bar to no document.
    const auto of = [](CDvw32Doc* d) {
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(d));
    };
    const unsigned a = first->ShowMessageBar(0, L"A", L"of the closing one", of(closing), {}, nullptr, false);
    const unsigned b = first->ShowMessageBar(0, L"B", L"of the other", of(staying), {}, nullptr, false);
    const unsigned c =
        first->ShowMessageBar(0, L"C", L"of the closing one too", of(closing), {}, nullptr, false);
    const unsigned d = first->ShowMessageBar(0, L"D", L"of nobody", 0, {}, nullptr, false);
    ASSERT_TRUE(a && b && c && d);
    // C's handle is kept to show OnDocumentClosed destroys it at once although its own close is
    // already posted.
    Dravik::UI::MessageBar* pending = first->FindMessageBar(c);
    const HWND pendingWindow = pending->m_hWnd;
    ASSERT_TRUE(first->CloseMessageBar(c)); // its close is posted, not handled yet

    first->OnDocumentClosed(closing);
    EXPECT_FALSE(::IsWindow(pendingWindow));
    EXPECT_EQ(first->FindMessageBar(a), nullptr);
    EXPECT_EQ(first->FindMessageBar(c), nullptr);
    // E is made before the pump, so when C's posted close finally runs it must leave E alone even
    // if E reuses C's address.
    const unsigned later = first->ShowMessageBar(0, L"E", L"made after", of(staying), {}, nullptr, false);
    pal::test::pump();

    std::vector<unsigned> left;
    for (unsigned id : {a, b, c, d, later})
        if (first->FindMessageBar(id) != nullptr)
            left.push_back(id);
    // B and D keep their order, with E after them.
    EXPECT_EQ(left, (std::vector<unsigned>{b, d, later}));
    EXPECT_EQ(first->GetMessageBarCount(), 3u);
}

// The frame whose active view shows the closing document lets go of it.
TEST_F(MainFrameMovesTest, AClosingActiveDocumentLeavesTheFrameWithoutAnActiveView) {
    CDvw32Doc* other = open(L"Other.grb");
    CDvw32Doc* active = open(L"Active.grb");
    ASSERT_EQ(first->GetActiveDravikView()->GetDocument(), active);
    // Closing a document the active view does not show leaves that view in place.
    first->OnDocumentClosed(other);
    EXPECT_NE(first->GetActiveDravikView(), nullptr);
    first->OnDocumentClosed(active);
    EXPECT_EQ(first->GetActiveDravikView(), nullptr);
}

// The popup offers a new main window and, while there are several, the first 49 by their titles,
// ticking the one whose bars hold the popup.
TEST_F(MainFrameMovesTest, ThePopupListsTheMainWindowsAndTicksItsOwn) {
    struct Case {
        size_t frames;
        size_t listed;
    };
    // One frame lists only the new-window entry; three list all three; sixty stop at 49.
    for (const Case& c : {Case{1, 0}, Case{3, 3}, Case{60, 49}}) {
        std::vector<CMainFrame*> frames{first};
        while (frames.size() < c.frames) {
            // Extra frames are made with both flags false, unlike makeFrame, and titled by index
            // so entries can be matched to titles.
            CMainFrame* frame = CMainFrame::Create(*loadState("main_frame.xml"), false, false);
            ASSERT_NE(frame, nullptr);
            frame->SetWindowText((L"Window " + std::to_wstring(frames.size())).c_str());
            frames.push_back(frame);
        }
        // The owner comes from the middle, so its tick is not simply on the first or last entry.
        CMainFrame* owner = frames[c.frames / 2];
        // OnSetPopup(TRUE) fills the entries from the owner's command bars; OnSetPopup(FALSE) and
        // InternalRelease undo that before the frames go.
        auto* popup = new MoveToMainWindowPopup(owner->GetCommandBars());
        popup->OnSetPopup(TRUE);
        CXTPControls* entries = popup->GetCommandBar()->GetControls();
        ASSERT_EQ(static_cast<size_t>(entries->GetCount()), 1 + c.listed) << c.frames;
        EXPECT_EQ(entries->GetAt(0)->GetID(), 2826);
        EXPECT_EQ(entries->GetAt(0)->GetCaption(),
                  CString(Dravik::I18n::Translate("commands.new_main_window").c_str()));
        // Entries follow the proxy's order of frames: entry i+1 carries command 3450+i and the
        // title of frame i.
        const std::vector<CFrameWnd*> order = UIModuleProxy::Instance().GetMainFrames();
        for (size_t i = 0; i < c.listed; ++i) {
            CXTPControl* entry = entries->GetAt(static_cast<int>(i + 1));
            CString title;
            order[i]->GetWindowText(title);
            EXPECT_EQ(entry->GetID(), static_cast<int>(3450 + i));
            EXPECT_EQ(entry->GetCaption(), title);
            // Only the first listed frame begins a group, parting the list from the new-window
            // entry.
            EXPECT_EQ(entry->GetBeginGroup() != FALSE, i == 0);
            EXPECT_EQ(entry->GetChecked() != FALSE, order[i] == owner) << i;
        }
        popup->OnSetPopup(FALSE);
        popup->InternalRelease();
        for (CMainFrame* frame : frames)
            if (frame != first)
                frame->DestroyWindow();
        pal::test::pump();
    }
}

// The commands of the list move the active document; past the list, or without a document,
// nothing happens.
TEST_F(MainFrameMovesTest, TheListsCommandsMoveTheActiveDocument) {
    CDvw32Doc* document = open(L"Listed.grb");
    CMainFrame* second = makeFrame();
    ASSERT_NE(second, nullptr);
    const std::vector<CFrameWnd*> order = UIModuleProxy::Instance().GetMainFrames();
    // The command for second comes from its place in the proxy's list: at index 1 it is 3450 + 1 =
    // 3451.
    const UINT toSecond =
        3450 + static_cast<UINT>(std::find(order.begin(), order.end(), second) - order.begin());
    // 3452 names a third frame, which does not exist with two frames, so nothing moves.
    first->SendMessage(WM_COMMAND, 3450 + 2);
    EXPECT_EQ(windowOf(document)->GetMDIFrame(), first) << "no third window";
    first->SendMessage(WM_COMMAND, toSecond);
    pal::test::pump();
    EXPECT_EQ(windowOf(document)->GetMDIFrame(), second);
    first->SendMessage(WM_COMMAND, toSecond); // nothing active in the first window now
    EXPECT_EQ(windowOf(document)->GetMDIFrame(), second);
}

} // namespace
