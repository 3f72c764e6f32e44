// Documents, views and templates in an MDI main frame: opening files (once), asking to save,
// command routing through the active document window, the status-bar prompt, the recent-file
// list, and documents that fail to open or are closed while they save.
#include "afxwin.h"
#include "pal/test/mfc_app.h"
#include "pal/test/sandbox_test.h"

#include <string>
#include <vector>

namespace {

// kCmd has a handler at every level of the routing, and each handler logs that it was offered the
// command; kPromptedCmd only has a status prompt.
constexpr UINT kDrawingResource = 300;
constexpr UINT kMainResource = 301;
constexpr UINT kCmd = 700;
constexpr UINT kPromptedCmd = 710;

// The drawing string holds the template's fields separated by newlines: window title (empty here),
// document name, new-file name, filter name, filter extension, file type id and file type name.
// The document name gives new documents the titles Drawing1, Drawing2 and so on, and the extension
// is added to a saved name that has none. In kPromptedCmd's text, the part before the newline is
// its status-bar prompt.
const AFX_STRING_RESOURCE kStrings[] = {
    {kDrawingResource, L"\nDrawing\nDrawing\nDrawings (*.drw)\n.drw\nDravik.Drawing\nDrawing File"},
    {kMainResource, L"Dravik"},
    {kPromptedCmd, L"Opens the thing\nOpen Thing"},
    {AFX_IDS_IDLEMESSAGE, L"Ready"},
};
const pal::mfc::StringTable kTable(&kStrings, kStrings, sizeof kStrings / sizeof kStrings[0]);

// A log of saves, deletions and command offers shared by all tests; SetUp clears it, and tests
// compare it in order.
std::vector<std::string> events;

// What each level's handler returns for kCmd. With ON_COMMAND_EX, TRUE ends the routing at that
// handler and FALSE passes the command on, so all-false lets it reach every level.
struct Handles {
    bool view = false, document = false, child = false, main = false, app = false;
};
Handles handles;

class Drawing : public CDocument {
    DECLARE_DYNCREATE(Drawing)
public:
    bool closeFrameWhileSaving = false;
    // The title is logged at deletion, so tests see when a document went and which one; a document
    // deleted before it got a title logs "deleted ".
    ~Drawing() override { events.push_back("deleted " + name()); }
    // Copies the title's wide characters one by one into the narrow string the log uses.
    std::string name() const {
        const CString& t = GetTitle();
        return std::string(static_cast<LPCWSTR>(t), static_cast<LPCWSTR>(t) + t.GetLength());
    }
    // No file is read. Any path succeeds unless it contains "bad", so tests can open paths that do
    // not exist.
    BOOL OnOpenDocument(LPCWSTR path) override {
        return std::wstring(path).find(L"bad") == std::wstring::npos;
    }
    BOOL OnSaveDocument(LPCWSTR) override {
        if (closeFrameWhileSaving) {
            // The frame of the first view is destroyed here, in the middle of the save; the test
            // expects the document to stay alive until this method returns, and only then to be
            // deleted.
            POSITION pos = GetFirstViewPosition();
            GetNextView(pos)->GetParentFrame()->DestroyWindow();
        }
        // Still here after its frame went.
        events.push_back("saved " + name());
        // Cleared so that nothing asks about this document again after the save.
        SetModifiedFlag(FALSE);
        return TRUE;
    }
    BOOL OnCmd(UINT) {
        events.push_back("document");
        return handles.document;
    }

protected:
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(Drawing, CDocument)
BEGIN_MESSAGE_MAP(Drawing, CDocument)
ON_COMMAND_EX(kCmd, &Drawing::OnCmd)
END_MESSAGE_MAP()

std::vector<std::string> viewEvents;

class DrawingView : public CView {
    DECLARE_DYNCREATE(DrawingView)
public:
    void OnInitialUpdate() override {
        viewEvents.push_back("initial update");
        // The base call also passes the first update, which is logged as "update 0".
        CView::OnInitialUpdate();
    }
    void OnUpdate(CView* sender, LPARAM hint, CObject* object) override {
        viewEvents.push_back("update " + std::to_string(hint));
        CView::OnUpdate(sender, hint, object);
    }
    BOOL OnPreparePrinting(CPrintInfo* info) override {
        viewEvents.push_back(info->m_bPreview ? "prepare preview" : "prepare printing");
        return CView::OnPreparePrinting(info);
    }
    // Tests expect this never to be logged, because printing goes no further than the preparation.
    void OnBeginPrinting(CDC*, CPrintInfo*) override { viewEvents.push_back("printing began"); }
    BOOL OnCmd(UINT) {
        events.push_back("view");
        return handles.view;
    }

protected:
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(DrawingView, CView)
BEGIN_MESSAGE_MAP(DrawingView, CView)
ON_COMMAND_EX(kCmd, &DrawingView::OnCmd)
END_MESSAGE_MAP()

class DrawingFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(DrawingFrame)
public:
    BOOL OnCmd(UINT) {
        events.push_back("child");
        return handles.child;
    }

protected:
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(DrawingFrame, CMDIChildWnd)
BEGIN_MESSAGE_MAP(DrawingFrame, CMDIChildWnd)
ON_COMMAND_EX(kCmd, &DrawingFrame::OnCmd)
END_MESSAGE_MAP()

class MainFrame : public CMDIFrameWnd {
public:
    // Its first pane, ID_SEPARATOR, is the message pane where menu prompts and SetMessageText
    // show.
    CStatusBar status;
    BOOL OnCmd(UINT) {
        events.push_back("main");
        return handles.main;
    }
    int OnCreate(LPCREATESTRUCTW lpcs) {
        // Returning -1 makes the frame's creation fail, and with it LoadFrame.
        if (CMDIFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
        if (!status.Create(this) || !status.SetIndicators(indicators, 2))
            return -1;
        return 0;
    }

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MainFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_COMMAND_EX(kCmd, &MainFrame::OnCmd)
END_MESSAGE_MAP()

class DrawingApp : public CWinApp {
public:
    CMultiDocTemplate* drawings = nullptr;
    BOOL OnCmd(UINT) {
        events.push_back("app");
        return handles.app;
    }
    BOOL InitInstance() override {
        // With a registry key, the profile and its recent list are stored under that key;
        // LoadStdProfileSettings(4) gives a recent list of four entries and reads it back.
        SetRegistryKey(L"Dravik Tests");
        LoadStdProfileSettings(4);
        drawings = new CMultiDocTemplate(kDrawingResource, RUNTIME_CLASS(Drawing),
                                         RUNTIME_CLASS(DrawingFrame), RUNTIME_CLASS(DrawingView));
        // From here the application's template list holds the template.
        AddDocTemplate(drawings);
        auto* main = new MainFrame;
        if (!main->LoadFrame(kMainResource)) // deletes itself on failure
            return FALSE;
        m_pMainWnd = main;
        main->ShowWindow(SW_SHOW);
        return TRUE;
    }
    MainFrame* main() const { return static_cast<MainFrame*>(m_pMainWnd); }

protected:
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DrawingApp, CWinApp)
ON_COMMAND_EX(kCmd, &DrawingApp::OnCmd)
END_MESSAGE_MAP()

class DocViewTest : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        // events and handles live at namespace scope and are shared by all tests, so each test
        // starts with an empty log and every handler returning FALSE.
        events.clear();
        handles = {};
        ASSERT_TRUE(run.init());
    }
    // The template only makes Drawing documents, so the cast holds for any document it opens.
    Drawing* open(const wchar_t* path) { return static_cast<Drawing*>(app.OpenDocumentFile(path)); }
    // With one template, a new document is made without asking which kind; the result is null if
    // no document window became active.
    Drawing* fresh() {
        app.OnFileNew();
        CMDIChildWnd* child = app.main()->MDIGetActive();
        return child ? static_cast<Drawing*>(child->GetActiveDocument()) : nullptr;
    }
    // Counts the document windows, which are the children of the MDI client.
    int childCount() const {
        int n = 0;
        for (HWND h = ::GetWindow(app.main()->m_hWndMDIClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
            ++n;
        return n;
    }
    std::vector<std::wstring> recent() const {
        std::vector<std::wstring> out;
        for (int i = 0; i < app.m_pRecentFileList->GetCount(); ++i)
            out.emplace_back(static_cast<LPCWSTR>((*app.m_pRecentFileList)[i]));
        return out;
    }

    DrawingApp app;
    pal::test::AppRun run{app};
};

TEST_F(DocViewTest, ATemplateMakesDocumentFrameAndViewForAFileAndOpensItOnlyOnce) {
    Drawing* doc = open(L"C:\\work\\Plan.drw");
    ASSERT_NE(doc, nullptr);
    // The title is the file name without its directory.
    EXPECT_EQ(doc->GetTitle(), L"Plan.drw");
    EXPECT_EQ(doc->GetDocTemplate(), app.drawings);
    POSITION pos = doc->GetFirstViewPosition();
    CView* view = doc->GetNextView(pos);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(pos, nullptr);
    EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(DrawingView)));
    auto* frame = dynamic_cast<DrawingFrame*>(view->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(app.main()->MDIGetActive(), frame);
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_EQ(app.main()->GetActiveDocument(), nullptr) << "the main frame has no view of its own";
    EXPECT_EQ(app.main()->GetActiveFrame()->GetActiveDocument(), doc);
    CString title;
    frame->GetWindowText(title);
    EXPECT_EQ(title, L"Plan.drw");
    app.main()->GetWindowText(title);
    // The main frame's title is the main resource string, a dash and the active document's title.
    EXPECT_EQ(title, L"Dravik - Plan.drw");
    EXPECT_EQ(recent(), std::vector<std::wstring>{L"C:\\work\\Plan.drw"});

    Drawing* second = open(L"C:\\work\\Other.drw");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(childCount(), 2);
    // The same file, in other letters: the open document comes to the front.
    EXPECT_EQ(open(L"c:\\WORK\\plan.DRW"), doc);
    EXPECT_EQ(childCount(), 2);
    // Bringing the document forward makes its frame the active child again.
    EXPECT_EQ(app.main()->MDIGetActive(), frame);
    EXPECT_EQ(app.GetOpenDocumentCount(), 2);
}

TEST_F(DocViewTest, ViewsHearTheirFirstUpdateAndOthersChangesButPrintingIsNotAvailable) {
    viewEvents.clear();
    Drawing* doc = open(L"C:\\a.drw");
    ASSERT_NE(doc, nullptr);
    // Opening gives the view one initial update, which passes on a first update with hint 0.
    EXPECT_EQ(viewEvents, (std::vector<std::string>{"initial update", "update 0"}));
    POSITION pos = doc->GetFirstViewPosition();
    CView* view = doc->GetNextView(pos);
    viewEvents.clear();
    doc->UpdateAllViews(nullptr, 7);
    doc->UpdateAllViews(view, 8); // the sender is not told
    EXPECT_EQ(viewEvents, std::vector<std::string>{"update 7"});
    viewEvents.clear();
    // Each of the three print commands reaches the view's preparation; only preview sets
    // m_bPreview.
    for (UINT id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW})
        ::SendMessageW(app.main()->m_hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    EXPECT_EQ(viewEvents,
              (std::vector<std::string>{"prepare printing", "prepare printing", "prepare preview"}));
}

TEST_F(DocViewTest, FileOpenAndSaveAsAskForTheFileThroughTheFileDialog) {
    writeFile("drive_c/Work/Site.drw", "site");
    // Queued as the file dialog's reply, so OnFileOpen opens this path.
    answer(L"C:\\Work\\Site.drw");
    app.OnFileOpen();
    ASSERT_EQ(app.GetOpenDocumentCount(), 1);
    EXPECT_EQ(app.main()->MDIGetActive()->GetActiveDocument()->GetTitle(), L"Site.drw");
    // A cancelled file dialog opens nothing.
    answer(IDCANCEL);
    app.OnFileOpen();
    EXPECT_EQ(app.GetOpenDocumentCount(), 1);

    // A new document has no file yet: saving it asks for one, with the template's extension.
    Drawing* doc = fresh();
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag();
    // The reply has no extension, so the template's ".drw" is added.
    answer(L"C:\\Work\\Copy");
    ::SendMessageW(app.main()->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_FILE_SAVE, 0), 0);
    EXPECT_EQ(doc->GetPathName(), L"C:\\Work\\Copy.drw");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(recent().front(), L"C:\\Work\\Copy.drw");
    const auto dialogs = journal("prompt");
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.back().get("text"), "Drawing1") << "the dialog offers the document's title";
}

TEST_F(DocViewTest, TheFileMenuShowsTheRecentListInPlaceOfItsItem) {
    CMenu file;
    ASSERT_TRUE(file.CreatePopupMenu());
    file.AppendMenu(MF_STRING, ID_FILE_OPEN, L"&Open");
    // The ID_FILE_MRU_FILE1 item marks where the recent list goes.
    file.AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, L"Recent File");
    file.AppendMenu(MF_STRING, ID_APP_EXIT, L"E&xit");
    const auto items = [&] {
        std::vector<std::wstring> out;
        for (UINT i = 0; i < file.GetMenuItemCount(); ++i) {
            CString text;
            file.GetMenuString(i, text, MF_BYPOSITION);
            if (file.GetMenuState(i, MF_BYPOSITION) & MF_GRAYED)
                text += L" (off)";
            out.emplace_back(static_cast<LPCWSTR>(text));
        }
        return out;
    };
    const auto popup = [&] {
        app.main()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file.m_hMenu), 0);
    };
    popup();
    // With an empty list the item stays, grayed.
    EXPECT_EQ(items(), (std::vector<std::wstring>{L"&Open", L"Recent File (off)", L"E&xit"}));
    ASSERT_TRUE(open(L"C:\\a.drw") && open(L"C:\\b.drw"));
    popup();
    // Newest first, numbered with mnemonics and showing only the file names, in place of the
    // marker item.
    EXPECT_EQ(items(), (std::vector<std::wstring>{L"&Open", L"&1 b.drw", L"&2 a.drw", L"E&xit"}));
    popup(); // again: the list is rebuilt, not repeated
    EXPECT_EQ(items(), (std::vector<std::wstring>{L"&Open", L"&1 b.drw", L"&2 a.drw", L"E&xit"}));
    // Choosing an entry opens (here: brings forward) its file.
    ::SendMessageW(app.main()->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_FILE_MRU_FILE1 + 1, 0), 0);
    EXPECT_EQ(app.main()->MDIGetActive()->GetActiveDocument()->GetTitle(), L"a.drw");
}

TEST_F(DocViewTest, TheRecentListIsKeptInTheProfileAtExit) {
    ASSERT_TRUE(open(L"C:\\a.drw") && open(L"C:\\b.drw"));
    // FALSE closes the documents without ending the session.
    app.CloseAllDocuments(FALSE);
    run.exit();
    // The profile keys count up from File1, newest first.
    EXPECT_EQ(app.GetProfileStringW(L"Recent File List", L"File1"), L"C:\\b.drw");
    EXPECT_EQ(app.GetProfileStringW(L"Recent File List", L"File2"), L"C:\\a.drw");
    // The next run reads it back.
    app.LoadStdProfileSettings(4);
    EXPECT_EQ(recent(), (std::vector<std::wstring>{L"C:\\b.drw", L"C:\\a.drw"}));
}

TEST_F(DocViewTest, NewDocumentsAreNumberedAfterTheTemplatesDocumentName) {
    Drawing* first = fresh();
    Drawing* second = fresh();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetTitle(), L"Drawing1");
    EXPECT_EQ(second->GetTitle(), L"Drawing2");
    EXPECT_TRUE(first->GetPathName().IsEmpty());
    EXPECT_TRUE(recent().empty());
}

struct SaveCase {
    const char* name;
    std::vector<int> answers;       // one for each question asked
    std::vector<std::string> saved; // documents saved
    bool closed;                    // CloseAllDocuments went ahead
};

// Lets the test framework print a case by its name.
void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveAllTest : public DocViewTest, public ::testing::WithParamInterface<SaveCase> {};

// a and d are modified and b is not, so the questions come for a and then for d. The test expects
// one question for each queued answer, which means a cancel asks nothing further.
TEST_P(SaveAllTest, EachModifiedDocumentIsAskedOnce) {
    const SaveCase& c = GetParam();
    Drawing* a = open(L"C:\\a.drw");
    Drawing* b = open(L"C:\\b.drw");
    Drawing* d = open(L"C:\\d.drw");
    ASSERT_TRUE(a && b && d);
    a->SetModifiedFlag();
    d->SetModifiedFlag();
    for (int reply : c.answers)
        answer(reply);
    const size_t promptsBefore = journal("prompt").size();
    // Saves or discards by each reply and returns FALSE on a cancel; a save made before the cancel
    // stays done.
    const BOOL saveAll = app.SaveAllModified();
    EXPECT_EQ(journal("prompt").size() - promptsBefore, c.answers.size());
    std::vector<std::string> saved;
    for (const std::string& e : events) {
        // rfind at position 0 tests for the "saved " prefix, and substr(6) leaves the document's
        // name.
        if (e.rfind("saved ", 0) == 0)
            saved.push_back(e.substr(6));
    }
    EXPECT_EQ(saved, c.saved);
    EXPECT_EQ(saveAll != FALSE, c.closed);
    // Only a SaveAllModified that went ahead leads to a close; after a cancel all three documents
    // and windows are expected to remain.
    if (saveAll)
        app.CloseAllDocuments(FALSE);
    EXPECT_EQ(app.GetOpenDocumentCount(), c.closed ? 0 : 3);
    EXPECT_EQ(childCount(), c.closed ? 0 : 3);
}

// Tracing CancelAfterASave: a gets IDYES and is saved, then d gets IDCANCEL, so two questions are
// asked, only a.drw is saved and nothing closes.
INSTANTIATE_TEST_SUITE_P(DocView, SaveAllTest,
                         ::testing::Values(SaveCase{"YesSaves", {IDYES, IDYES}, {"a.drw", "d.drw"}, true},
                                           SaveCase{"NoDiscards", {IDNO, IDNO}, {}, true},
                                           SaveCase{"YesThenNo", {IDYES, IDNO}, {"a.drw"}, true},
                                           SaveCase{"CancelStopsAtTheFirst", {IDCANCEL}, {}, false},
                                           SaveCase{"CancelAfterASave", {IDYES, IDCANCEL}, {"a.drw"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocViewTest, ClosingTheMainFrameAsksAndCancelKeepsEverything) {
    Drawing* a = open(L"C:\\a.drw");
    ASSERT_NE(a, nullptr);
    a->SetModifiedFlag();
    const HWND main = app.main()->m_hWnd;
    // A cancel at the save question stops the close, so the main frame and the document remain.
    answer(IDCANCEL);
    ::SendMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(::IsWindow(main));
    EXPECT_EQ(app.GetOpenDocumentCount(), 1);
    // IDNO discards the change, so the close goes ahead without a save and the only event is the
    // deletion.
    answer(IDNO);
    ::SendMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(main));
    EXPECT_EQ(app.GetOpenDocumentCount(), 0);
    EXPECT_EQ(events, std::vector<std::string>{"deleted a.drw"});
    // The main frame is gone, so the application stops pointing at it.
    app.m_pMainWnd = nullptr;
}

TEST_F(DocViewTest, ClosingADocumentWindowClosesItsDocument) {
    Drawing* a = open(L"C:\\a.drw");
    ASSERT_TRUE(a && open(L"C:\\b.drw"));
    POSITION pos = a->GetFirstViewPosition();
    CFrameWnd* frame = a->GetNextView(pos)->GetParentFrame();
    // Closing a document's only frame deletes the document, and the remaining document window
    // becomes active.
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(events, std::vector<std::string>{"deleted a.drw"});
    EXPECT_EQ(childCount(), 1);
    ASSERT_NE(app.main()->MDIGetActive(), nullptr);
    EXPECT_EQ(app.main()->MDIGetActive()->GetActiveDocument()->GetTitle(), L"b.drw");
}

HWND viewOf(CDocument* document) {
    POSITION pos = document->GetFirstViewPosition();
    // Null when the document has no view.
    CView* view = pos ? document->GetNextView(pos) : nullptr;
    return view ? view->m_hWnd : nullptr;
}

TEST_F(DocViewTest, TheKeyboardGoesToTheActiveDocumentsViewAlsoAfterADialogOfTheMainFrame) {
    Drawing* a = open(L"C:\\a.drw");
    Drawing* b = open(L"C:\\b.drw");
    ASSERT_TRUE(a && b);
    MainFrame* main = app.main();
    ::SetActiveWindow(main->m_hWnd);
    // b was opened last, so its window is the active one.
    EXPECT_EQ(::GetFocus(), viewOf(b)) << "the new document window hands the keyboard to its view";
    ::SendMessageW(main->m_hWndMDIClient, WM_MDIACTIVATE,
                   reinterpret_cast<WPARAM>(viewOf(a) ? ::GetParent(viewOf(a)) : nullptr), 0);
    EXPECT_EQ(::GetFocus(), viewOf(a)) << "an activated document window too";

    // A modal dialog of the main frame ends as such dialogs end: the owner enabled, the box hidden.
    // Meanwhile the document whose view had the keyboard was closed.
    for (const bool closeActive : {false, true}) {
        SCOPED_TRACE(closeActive ? "the active document closed meanwhile" : "nothing changed meanwhile");
        const HWND box = ::CreateWindowExW(0, L"Static", L"box", WS_POPUP | WS_CAPTION, 50, 50, 200, 100,
                                           main->m_hWnd, nullptr, nullptr, nullptr);
        // Disabling the main frame first and then showing the box gives the box the keyboard, as a
        // modal dialog has it.
        main->EnableWindow(FALSE);
        ::ShowWindow(box, SW_SHOW);
        ASSERT_EQ(::GetFocus(), box);
        if (closeActive) {
            // The active document closes while the main frame is still disabled.
            main->MDIGetActive()->SendMessage(WM_CLOSE);
            EXPECT_EQ(::GetActiveWindow(), box)
                << "the next document does not take the keyboard from the box";
            EXPECT_EQ(::GetFocus(), box);
        }
        // Enabled before the box hides, so that the activation goes back to the main frame.
        main->EnableWindow(TRUE);
        ::SetWindowPos(box, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_EQ(::GetActiveWindow(), main->m_hWnd);
        CMDIChildWnd* active = main->MDIGetActive();
        ASSERT_NE(active, nullptr);
        // The focus returns to the view of whichever document is active now: a's when nothing
        // changed, b's after a was closed.
        EXPECT_EQ(::GetFocus(), viewOf(active->GetActiveDocument()));
        ::DestroyWindow(box);
    }
}

struct DocViewRouteCase {
    Handles handles;
    std::vector<std::string> offeredTo;
};

// Each row stops at the first handler that returns TRUE; when all return FALSE, the command is
// offered everywhere and no one handles it.
TEST_F(DocViewTest, CommandsGoToViewDocumentChildFrameMainFrameThenApplication) {
    ASSERT_NE(open(L"C:\\a.drw"), nullptr);
    const DocViewRouteCase cases[] = {
        {{true, true, true, true, true}, {"view"}},
        {{false, true, true, true, true}, {"view", "document"}},
        {{false, false, true, true, true}, {"view", "document", "child"}},
        {{false, false, false, true, true}, {"view", "document", "child", "main"}},
        {{false, false, false, false, true}, {"view", "document", "child", "main", "app"}},
        {{false, false, false, false, false}, {"view", "document", "child", "main", "app"}},
    };
    for (const DocViewRouteCase& c : cases) {
        handles = c.handles;
        events.clear();
        ::SendMessageW(app.main()->m_hWnd, WM_COMMAND, MAKEWPARAM(kCmd, 0), 0);
        EXPECT_EQ(events, c.offeredTo);
    }
    // Without a document window the main frame and the application are left.
    app.CloseAllDocuments(FALSE);
    handles = {};
    events.clear();
    ::SendMessageW(app.main()->m_hWnd, WM_COMMAND, MAKEWPARAM(kCmd, 0), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"main", "app"}));
}

TEST_F(DocViewTest, TheStatusBarPromptFollowsTheMenuSelection) {
    CStatusBar& status = app.main()->status;
    struct Step {
        UINT item;
        UINT flags;
        HMENU menu;
        const wchar_t* shown;
    };
    const HMENU someMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(0x77));
    // The first item shows its prompt, a popup clears it, the item is shown again, an id with no
    // string clears the pane, and the last step, with no menu, brings back the idle "Ready".
    const Step steps[] = {
        {kPromptedCmd, 0, someMenu, L"Opens the thing"},
        {0, 0x0010 /* a popup */, someMenu, L""},
        {kPromptedCmd, 0, someMenu, L"Opens the thing"},
        {999, 0, someMenu, L""}, // no prompt for it
        {0, 0xFFFF, nullptr, L"Ready"},
    };
    for (const Step& s : steps) {
        app.main()->SendMessage(WM_MENUSELECT, MAKEWPARAM(s.item, s.flags), reinterpret_cast<LPARAM>(s.menu));
        EXPECT_EQ(status.GetPaneText(0), s.shown) << s.item;
    }
    // SetMessageText writes the message pane directly.
    app.main()->SetMessageText(L"Direct");
    EXPECT_EQ(status.GetPaneText(0), L"Direct");
}

TEST_F(DocViewTest, ADocumentThatFailsToOpenLeavesNoFrameAndTheRecentListAlone) {
    ASSERT_NE(open(L"C:\\good.drw"), nullptr);
    const auto before = recent();
    // The failed open leaves no frame, no extra open document and no new recent entry.
    EXPECT_EQ(open(L"C:\\bad.drw"), nullptr);
    EXPECT_EQ(childCount(), 1);
    EXPECT_EQ(app.GetOpenDocumentCount(), 1);
    EXPECT_EQ(recent(), before);
    EXPECT_EQ(events, std::vector<std::string>{"deleted "}) << "the document went, untitled";
}

TEST_F(DocViewTest, AFrameClosedDuringItsDocumentsSaveLeavesTheDocumentUntilTheSaveIsDone) {
    Drawing* a = open(L"C:\\a.drw");
    ASSERT_NE(a, nullptr);
    a->closeFrameWhileSaving = true;
    a->SetModifiedFlag();
    // The save succeeds even though the frame went during it; the document is deleted only after
    // "saved" was logged.
    EXPECT_TRUE(a->DoFileSave());
    EXPECT_EQ(events, (std::vector<std::string>{"saved a.drw", "deleted a.drw"}));
    EXPECT_EQ(childCount(), 0);
    EXPECT_EQ(app.GetOpenDocumentCount(), 0);
}

// Fields past the end of the string come back empty, and the output is overwritten rather than
// left stale.
TEST(DocTemplateStrings, MissingFieldsAreEmpty) {
    struct Case {
        const wchar_t* resource;
        CDocTemplate::DocStringIndex index;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"\nDrawing\nDrawing\nDrawings (*.drw)\n.drw\nDravik.Drawing\nDrawing File", CDocTemplate::filterExt,
         L".drw"},
        {L"\nDrawing\nDrawing\nDrawings (*.drw)\n.drw\nDravik.Drawing\nDrawing File",
         CDocTemplate::regFileTypeName, L"Drawing File"},
        {L"\nDrawing", CDocTemplate::docName, L"Drawing"},
        {L"\nDrawing", CDocTemplate::filterExt, L""},
        {L"Title", CDocTemplate::windowTitle, L"Title"},
        {L"Title", CDocTemplate::regFileTypeName, L""},
        {L"", CDocTemplate::docName, L""},
        {L"\n\n\n\n\n\n\n\n", CDocTemplate::regFileTypeName, L""},
    };
    for (const Case& c : cases) {
        // A template with no resource id and no classes, given its strings directly.
        CMultiDocTemplate t(0, nullptr, nullptr, nullptr);
        t.m_strDocStrings = c.resource;
        CString field = L"stale";
        t.GetDocString(field, c.index);
        EXPECT_EQ(field, c.expected) << c.index;
    }
    // Without a resource the template makes nothing, and says so.
    CMultiDocTemplate none(0, nullptr, nullptr, nullptr);
    EXPECT_EQ(none.OpenDocumentFile(nullptr), nullptr);
}

class RecentListTest : public pal::test::SandboxTest {};

TEST_F(RecentListTest, NewestFirstEachFileOnceAndKeptInTheProfile) {
    CWinApp app(L"Recent");
    app.SetRegistryKey(L"Dravik Tests");
    CRecentFileList list(ID_FILE_MRU_FILE1, L"Recent File List", L"File%d", 3);
    // With a size of 3: a, then b; then c:\A.DRW matches a without regard to case and moves to the
    // front in its new spelling; c and d push b out; the empty path is not added. The result is d,
    // c, A.
    for (const wchar_t* path : {L"C:\\a.drw", L"C:\\b.drw", L"c:\\A.DRW", L"C:\\c.drw", L"C:\\d.drw", L""})
        list.Add(path);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[0], L"C:\\d.drw");
    EXPECT_EQ(list[1], L"C:\\c.drw");
    EXPECT_EQ(list[2], L"c:\\A.DRW");
    // An index past the end gives an empty string.
    EXPECT_EQ(list[7], L"");
    list.WriteList();
    // Removing index 0 drops d; index 9 is past the end and changes nothing.
    list.Remove(0);
    list.Remove(9);
    list.WriteList(); // entries that left the list leave the profile
    EXPECT_EQ(app.GetProfileStringW(L"Recent File List", L"File3", L"none"), L"none");

    // A larger size reads back only the two entries that were written.
    CRecentFileList again(ID_FILE_MRU_FILE1, L"Recent File List", L"File%d", 4);
    again.ReadList();
    ASSERT_EQ(again.GetCount(), 2);
    EXPECT_EQ(again[0], L"C:\\c.drw");
    CString shown;
    // With no current directory and no length limit, the display name is the file name alone.
    EXPECT_TRUE(again.GetDisplayName(shown, 1, nullptr, 0));
    EXPECT_EQ(shown, L"A.DRW");
}

// Other programs keep the same list in the profile: what they wrote since this list was read is
// kept below its own entries while there is room, and what this list let go does not come back.
TEST_F(RecentListTest, EntriesAnotherProgramWroteMeanwhileAreKeptWithinTheSize) {
    CWinApp app(L"Recent");
    app.SetRegistryKey(L"Dravik Tests");
    const auto stored = [&] {
        std::vector<std::wstring> names;
        for (int i = 1; i <= 6; ++i) {
            CString entry;
            entry.Format(L"File%d", i);
            const CString name = app.GetProfileStringW(L"Recent File List", entry, L"");
            if (!name.IsEmpty())
                names.emplace_back(name.GetString());
        }
        return names;
    };
    app.WriteProfileStringW(L"Recent File List", L"File1", L"/d/old.drw");
    CRecentFileList list(ID_FILE_MRU_FILE1, L"Recent File List", L"File%d", 4);
    list.ReadList();
    list.Add(L"/d/mine.drw");
    // After this the list holds only mine.
    list.Remove(1); // the person took the old one off
    // Meanwhile another program wrote its list, the old entry still in it.
    app.WriteProfileStringW(L"Recent File List", L"File1", L"/d/theirs.drw");
    app.WriteProfileStringW(L"Recent File List", L"File2", L"/d/old.drw");
    // Written: this list's own mine first, then theirs in a free slot; old stays out because this
    // list removed it.
    list.WriteList();
    EXPECT_EQ(stored(), (std::vector<std::wstring>{L"/d/mine.drw", L"/d/theirs.drw"}));

    // Theirs fill what room is left, never more than the list's size, and never push out this
    // list's own.
    for (const wchar_t* path : {L"/d/1.drw", L"/d/2.drw"})
        list.Add(path);
    app.WriteProfileStringW(L"Recent File List", L"File3", L"/d/x.drw");
    app.WriteProfileStringW(L"Recent File List", L"File4", L"/d/y.drw");
    // The list now holds 2, 1 and mine, which leaves one of four slots; theirs, the first of the
    // other program's entries, takes it, and x and y do not fit.
    list.WriteList();
    EXPECT_EQ(stored(),
              (std::vector<std::wstring>{L"/d/2.drw", L"/d/1.drw", L"/d/mine.drw", L"/d/theirs.drw"}));
}

} // namespace
