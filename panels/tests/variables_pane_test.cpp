// The pane of the drawing's variables and the sketch's check-list dialog.
#include "panels/SketchSetGlobalDlg.h"
#include "panels/VariablesWnd.h"

#include "panel_fixture.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/VariableEditor.h"
#include "DravikUI/Themes.h"
#include "afx/listctrl.h"
#include "pal/test/idle_script_owner.h"
#include "pal/test/pump.h"
#include "pal/test/snapshot.h"

#include <gtest/gtest.h>

namespace {

// A panel fixture for a pane titled "Variables" in a 400 by 300 area of a bar frame; each test
// starts with the application running and the fixture's documents `active` and `other` added.
class VariablesPaneTest : public panels::test::PanelTest<panels::test::BarFrame> {
protected:
    VariablesPaneTest() : PanelTest(L"Variables", CRect(0, 0, 400, 300)) {}
    void SetUp() override {
        // The sandbox is set up first. startApp is wrapped in ASSERT_NO_FATAL_FAILURE, so a failed
        // start ends SetUp before addDocuments runs.
        SandboxTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startApp());
        addDocuments();
    }
};

TEST_F(VariablesPaneTest, TheEditorFillsThePaneAndListsTheDocumentsVariables) {
    CVariablesWnd pane;
    pane.SetDocument(&active); // before the window: nothing to tell
    EXPECT_EQ(pane.GetEditor(), nullptr);
    ASSERT_TRUE(pane.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(10, 40, 310, 240), app.frame,
                            CVariablesWnd::kPaneId));
    CWnd* editor = pane.GetEditor();
    ASSERT_NE(editor, nullptr);
    CRect place;
    editor->GetClientRect(&place);
    // The pane was made at (10,40)-(310,240), so it is 300 by 200, and the editor fills all of it.
    EXPECT_EQ(place.Size(), CSize(300, 200));
    // MoveWindow takes a width and height, not a right and bottom edge: 360 by 220 here.
    pane.MoveWindow(10, 40, 360, 220);
    editor->GetClientRect(&place);
    EXPECT_EQ(place.Size(), CSize(360, 220)) << "the editor follows the pane's size";

    VariableEditorProxy& proxy = VariableEditorProxy::Instance();
    // The document told before Create did not reach the editor. Only a SetDocument call made after
    // the window exists binds it.
    EXPECT_EQ(proxy.GetDocument(editor), nullptr);
    active.Cont2D()->create_real_var(L"width", -1, L"40", 0);
    active.Cont2D()->create_real_var(L"height", -1, L"width/2", 0);
    pane.SetDocument(&active);
    // Each row is name, expression and value, separated by tabs. height's expression width/2 gives
    // 20 from width 40.
    EXPECT_EQ(proxy.GetRows(editor), (std::vector<std::wstring>{L"width\t40\t40", L"height\twidth/2\t20"}));
    // A variable made later shows at once.
    int index = -1;
    double value = 0;
    // The pane is not told again, so the new row can only come from the editor following the
    // document. The value 60 is 40 plus 20.
    active.Cont2D()->create_real_var(L"width+height", index, value, 0);
    EXPECT_EQ(proxy.GetRows(editor).back(), L"width+height\twidth+height\t60");
    // Keeps a picture of the filled pane under the name "variables_pane".
    EXPECT_TRUE(pal::test::keepSnapshot(pane.GetSafeHwnd(), "variables_pane"));

    // Switching documents replaces the rows rather than adding to them.
    pane.SetDocument(&other);
    EXPECT_TRUE(proxy.GetRows(editor).empty());
    pane.SetDocument(nullptr);
    EXPECT_EQ(proxy.GetDocument(editor), nullptr);
    // A document that closed is not read.
    pane.SetDocument(&other);
    // `other` is still the pane's document when the manager drops it. The editor must let it go
    // and show nothing.
    DocumentManager::Instance().RemoveDocument(&other);
    EXPECT_EQ(proxy.GetDocument(editor), nullptr);
    EXPECT_TRUE(proxy.GetRows(editor).empty());
    // Puts `other` back in the manager, as the fixture had added it.
    DocumentManager::Instance().AddDocument(&other);
    pane.DestroyWindow();
}

// A pane told its theme before its window was made (a pane attached while hidden) shows the
// editor in that theme from its first paint.
TEST_F(VariablesPaneTest, AThemeToldBeforeTheWindowReachesTheEditor) {
    const Dravik::UI::ThemeInfo* dark = Dravik::UI::FindTheme(L"msvs2015dark");
    ASSERT_NE(dark, nullptr);
    // A theme's number is its index in the theme table, found by subtracting the table's start
    // from the entry's address.
    const int number = static_cast<int>(dark - Dravik::UI::GetThemeTable().data());
    CVariablesWnd pane;
    // Set while the pane has no window; the pane must keep the number and apply it when the editor
    // is made.
    pane.SetTheme(number, nullptr);
    ASSERT_TRUE(pane.Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(10, 40, 310, 240), app.frame,
                            CVariablesWnd::kPaneId));
    pane.SetDocument(&active);
    const pal::gdi::Surface shot = pal::test::snapshot(pane.GetEditor()->GetSafeHwnd(), true);
    // (290,190) lies near the bottom-right of the 300 by 200 editor, below any rows, so it shows
    // the list's face colour.
    EXPECT_EQ(shot.pixel(290, 190), Dravik::UI::GetListColors(number).clrFace);
    EXPECT_EQ(shot.pixel(290, 190), XTPGetControlThemeColors(xtpControlThemeVisualStudio2015).clrFace);
    pane.DestroyWindow();
}

// A plain sandbox with an owner window. The steps handed to run act on the dialog while DoModal
// waits, and the user state is reset after each test.
class SketchDialogTest : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                   CRect(0, 0, 400, 300), nullptr, 0));
    }
    void TearDown() override {
        owner.DestroyWindow();
        pal::test::resetUserState();
        SandboxTest::TearDown();
    }
    // The dialog holds its list as a list object: reached from the window, that object answers,
    // not a bare window object taken for a list.
    static CListCtrl* list(HWND dialog) {
        // dynamic_cast gives null when the wrapper found for the item is not a CListCtrl; the
        // tests check for that with ASSERT_NE.
        return dynamic_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(dialog, CSketchSetGlobalDlg::kList)));
    }
    // BM_CLICK acts as a click on the button; for IDOK and IDCANCEL it ends the dialog.
    static void click(HWND dialog, int id) { ::SendMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
    std::vector<std::int32_t> run(std::vector<SketchSetGlobalRow>& rows,
                                  std::vector<std::function<void(HWND)>> script, INT_PTR expected) {
        owner.script = std::move(script);
        // Resets the step counter so each run starts with the script's first step.
        owner.next = 0;
        CSketchSetGlobalDlg dialog(&rows, &owner);
        EXPECT_EQ(dialog.DoModal(), expected);
        std::vector<std::int32_t> flags;
        // Reads through each row's Checked pointer, so what is compared is the caller's own flags
        // after the dialog ends.
        for (const SketchSetGlobalRow& row : rows)
            flags.push_back(*row.Checked);
        return flags;
    }

    pal::test::IdleScriptOwner owner;
};

TEST_F(SketchDialogTest, OkCopiesTheTicksAndCancelChangesNoFlag) {
    std::int32_t flags[3] = {1, 0, 1};
    std::vector<SketchSetGlobalRow> rows{
        {1795, L"12", &flags[0]}, {1796, L"4", &flags[1]}, {1797, L"", &flags[2]}};
    const auto shown = run(rows, {[&](HWND dialog) {
                               CListCtrl* items = list(dialog);
                               ASSERT_NE(items, nullptr);
                               ASSERT_EQ(items->GetItemCount(), 3);
                               EXPECT_EQ(items->GetItemText(0, 0), CString(L"Coincident points"));
                               EXPECT_EQ(items->GetItemText(1, 1), CString(L"4"));
                               EXPECT_TRUE(items->GetCheck(0));
                               EXPECT_FALSE(items->GetCheck(1));
                               EXPECT_TRUE(pal::test::keepSnapshot(dialog, "sketch_global_values"));
                               items->SetCheck(1, TRUE);
                               items->SetCheck(2, FALSE);
                               click(dialog, IDOK);
                           }},
                           IDOK);
    // Starting from {1,0,1}, row 1 is ticked and row 2 cleared, giving {1,1,0}.
    EXPECT_EQ(shown, (std::vector<std::int32_t>{1, 1, 0}));

    // Tick all, then Cancel: the caller's flags are as they were.
    const auto cancelled = run(rows, {[&](HWND dialog) {
                                   click(dialog, CSketchSetGlobalDlg::kTickAll);
                                   CListCtrl* items = list(dialog);
                                   ASSERT_NE(items, nullptr);
                                   for (int i = 0; i < 3; ++i)
                                       EXPECT_TRUE(items->GetCheck(i));
                                   click(dialog, IDCANCEL);
                               }},
                               IDCANCEL);
    EXPECT_EQ(cancelled, (std::vector<std::int32_t>{1, 1, 0}));

    // Clear all, then OK: every flag is 0.
    const auto cleared = run(rows, {[&](HWND dialog) {
                                 click(dialog, CSketchSetGlobalDlg::kClearAll);
                                 click(dialog, IDOK);
                             }},
                             IDOK);
    EXPECT_EQ(cleared, (std::vector<std::int32_t>{0, 0, 0}));
}

TEST_F(SketchDialogTest, AnEmptyArrayShowsAnEmptyList) {
    std::vector<SketchSetGlobalRow> rows;
    run(rows, {[&](HWND dialog) {
            ASSERT_NE(list(dialog), nullptr);
            EXPECT_EQ(list(dialog)->GetItemCount(), 0);
            // Tick all on an empty list must not fail, and OK must still close the dialog.
            click(dialog, CSketchSetGlobalDlg::kTickAll);
            click(dialog, IDOK);
        }},
        IDOK);
    EXPECT_TRUE(rows.empty());
}

} // namespace
