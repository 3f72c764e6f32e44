/*
 * Sets up the MDI tab client tests: a string table for the sheet template and the frame, a sheet
 * document whose view paints its own title, an app that registers the template and shows an MDI
 * frame, and a test base that attaches the tab client to that frame. SetUp must run init before
 * reading the main window, because the frame exists only once InitInstance has run. TearDown
 * detaches the tab client before the sandbox goes. The helpers open documents, drive a drag with a
 * pump after each step, read each group's captions as nested lists, and write the profile entries
 * that the tests then load.
 */
#include "tab_client_fixture.h"

#include "pal/test/user_hooks.h"

namespace toolkit_test {

namespace {

// Pairs each resource id with its string: the template reads the first entry and LoadFrame the
// second.
const AFX_STRING_RESOURCE kTabClientFixtureStrings[] = {
    {kSheetResource, L"\nSheet\nSheet\nSheets (*.sht)\n.sht"},
    {kAppResource, L"Dravik"},
};
// The count is worked out from the array's byte size, 2 here, so a new entry needs no other
// change.
const pal::mfc::StringTable kTable(&kTabClientFixtureStrings, kTabClientFixtureStrings,
                                   sizeof kTabClientFixtureStrings / sizeof kTabClientFixtureStrings[0]);

} // namespace

IMPLEMENT_DYNCREATE(Sheet, CDocument)
IMPLEMENT_DYNCREATE(SheetView, CView)
IMPLEMENT_DYNCREATE(SheetFrame, CMDIChildWnd)

COLORREF SheetView::paper = RGB(255, 255, 255);

// Fills the whole client area with the shared paper colour, then draws the document title centred
// on one line in the default GUI font. The old font is selected back so the DC is left as it came.
void SheetView::OnDraw(CDC* dc) {
    CRect r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, paper);
    CGdiObject* old = dc->SelectStockObject(DEFAULT_GUI_FONT);
    dc->SetBkMode(TRANSPARENT);
    // Ink that reads on light and dark paper alike.
    const int light = GetRValue(paper) + GetGValue(paper) + GetBValue(paper);
    // The channel sum picks the ink: white paper sums to 765, above 384, so the dark blue is used,
    // while black paper sums to 0 and gets the pale ink.
    dc->SetTextColor(light > 3 * 128 ? RGB(20, 40, 120) : RGB(200, 210, 230));
    // A view with no document draws an empty string instead of reading through null.
    const CString name = GetDocument() ? GetDocument()->GetTitle() : CString();
    dc->DrawText(name, name.GetLength(), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SelectObject(old);
}

BOOL ShellApp::InitInstance() {
    SetRegistryKey(L"Dravik Tests");
    ::InitCommonControls(); // tooltips, as a program does at start-up
    // The template is registered before the frame loads, so OnFileNew can make sheets from it.
    AddDocTemplate(new CMultiDocTemplate(kSheetResource, RUNTIME_CLASS(Sheet), RUNTIME_CLASS(SheetFrame),
                                         RUNTIME_CLASS(SheetView)));
    auto* frame = new CMDIFrameWnd;
    if (!frame->LoadFrame(kAppResource))
        return FALSE;
    m_pMainWnd = frame;
    // A fixed place and a 720 by 480 size keep the screen points the tests compute on the same
    // layout.
    frame->MoveWindow(40, 40, 720, 480);
    frame->ShowWindow(SW_SHOW);
    return TRUE;
}

// The frame exists only after init, so m_pMainWnd is read after it.
void TabClientTest::SetUp() {
    SandboxTest::SetUp();
    ASSERT_TRUE(run.init());
    main = static_cast<CMDIFrameWnd*>(app.m_pMainWnd);
    ASSERT_TRUE(tabs.Attach(main));
}

void TabClientTest::TearDown() {
    tabs.Detach();
    SandboxTest::TearDown();
}

void TabClientTest::open(int n) {
    for (int i = 0; i < n; ++i)
        app.OnFileNew();
    run.pump();
}

void TabClientTest::drag(CPoint from, CPoint to) {
    pal::test::mouseDown(from);
    // Pumping between the down, move and up steps lets each message be handled before the next one
    // is sent.
    run.pump();
    pal::test::mouseMove(to);
    run.pump();
    pal::test::mouseUp(to);
    run.pump();
}

HWND TabClientTest::activeChild() const {
    CMDIChildWnd* child = main->MDIGetActive();
    // Null when no child is active.
    return child ? child->m_hWnd : nullptr;
}

Layout TabClientTest::layout() const {
    Layout result;
    // One list of captions per workspace, in workspace index order.
    for (int i = 0; i < tabs.GetWorkspaceCount(); ++i) {
        std::vector<std::wstring> captions;
        CXTPTabClientWnd::CWorkspace* ws = tabs.GetWorkspace(i);
        for (int k = 0; k < ws->GetItemCount(); ++k)
            captions.emplace_back(ws->GetItem(k)->GetCaption());
        result.push_back(captions);
    }
    return result;
}

void TabClientTest::writeState(const std::wstring& horizontal, const std::vector<std::wstring>& groups,
                               int count) {
    // A negative count stores the number of group strings; any other count is stored as given, so
    // it can disagree with the entries. Only "1" stores a horizontal split. The strings go under
    // Group0, Group1 and so on.
    app.WriteProfileInt(L"TabClient", L"Groups", count < 0 ? static_cast<int>(groups.size()) : count);
    app.WriteProfileInt(L"TabClient", L"Horizontal", horizontal == L"1" ? 1 : 0);
    for (size_t i = 0; i < groups.size(); ++i) {
        CString entry;
        entry.Format(L"Group%d", static_cast<int>(i));
        app.WriteProfileString(L"TabClient", entry, groups[i].c_str());
    }
}

} // namespace toolkit_test
