// The diagnostics of the UI library: a drawing's messages listed by its dialog (hidden and
// blocked ones left out, repeated ones grouped), the diagnostics window handing the active
// dialog to the error pane and telling it of changes, and the hidden-messages dialog.
#include "DravikUI/Diagnostics.h"
#include "DravikUI/ErrorWindowBase.h"

#include "DravikKernel/DVDocument.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/HiddenErrors.h"
#include "afxwin.h"
#include "pal/test/idle_script_owner.h"
#include "pal/test/user_test.h"
#include "win/controls/listview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Dravik::Variable;
using Dravik::VarType;

// The error pane as the library sees it: what it was given and told.
class Pane : public CWnd, public Dravik::UI::ErrorWindowBase {
public:
    // Calling the base keeps GetActiveWnd in step with what was handed over, while `given` keeps
    // the whole history, nulls included.
    void SetActiveWnd(CWnd* dialog) override {
        ErrorWindowBase::SetActiveWnd(dialog);
        given.push_back(dialog);
    }
    // Each notification is stored as a (hasErrors, mayShow) pair in call order, so tests can
    // compare whole sequences.
    void OnErrorsChanged(bool hasErrors, bool mayShow) override { told.push_back({hasErrors, mayShow}); }
    std::vector<CWnd*> given;
    std::vector<std::pair<bool, bool>> told;
};

class Callback : public DravikServerAppProxy {
public:
    // GetErrorWindow answers with the pane given here.
    explicit Callback(CWnd* pane) : pane_(pane) {}
    CWnd* GetErrorWindow() override { return pane_; }

private:
    CWnd* pane_;
};

class Diagnostics : public pal::test::UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        // The pane must exist before a test starts, because dialogs are created with it as their
        // parent.
        ASSERT_TRUE(
            pane.CreateEx(0, nullptr, L"errors", WS_OVERLAPPEDWINDOW, 0, 0, 600, 300, nullptr, nullptr));
    }
    void TearDown() override {
        // The diagnostics window and the hidden-message container are shared across tests, so both
        // are reset here. The hidden set is copied into a std::set first, because Show changes the
        // container while the loop walks it.
        DiagnosticsWindow::Instance()->ForgetDialogs();
        for (const std::wstring& message : std::set<std::wstring>(GetHiddenErrorCont().GetHidden()))
            GetHiddenErrorCont().Show(message);
        pane.DestroyWindow();
        UserTest::TearDown();
    }
    static void load(DravikDocument2& document, std::vector<const wchar_t*> expressions) {
        std::vector<Variable> variables;
        for (std::size_t i = 0; i < expressions.size(); ++i)
            variables.push_back(Variable{VarType::Real, L"v" + std::to_wstring(i), expressions[i], 0});
        document.Cont2D()->LoadContent({}, variables, {});
    }
    static std::wstring text(dvpf::CDVDiagnosticsDialog& dialog, int row) {
        // The shown text of a row is read from column 0 of the list's model.
        return std::get<std::wstring>(dialog.GetList().GetModel()->GetData(row, 0, dvpf::Role::Text));
    }

    Pane pane;
    Callback callback{&pane};
};

TEST_F(Diagnostics, TheDialogListsWhatIsNeitherHiddenNorBlockedAndGroupsRepeats) {
    DravikDocument2 document;
    load(document, {L"a", L"b", L"c"});
    ContainerErrors& errors = document.GetErrorCont();
    // The same message three times over, as a fragment inserted three times would give.
    errors.ReplaceMessages(ErrorSource::Geometry, {ErrorMessage{{}, L"Element x has no length", {L"x"}},
                                                   ErrorMessage{{}, L"Element x has no length", {L"y"}},
                                                   ErrorMessage{{}, L"Element x has no length", {L"z"}}});
    dvpf::CDVDiagnosticsDialog dialog(errors);
    ASSERT_TRUE(dialog.Create(&pane));
    // Six messages: each of the three variables fails to evaluate, plus the three geometry
    // messages, one row each while ungrouped.
    EXPECT_EQ(dialog.GetErrorCount(), 6);
    EXPECT_EQ(dialog.GetList().GetModel()->GetRowCount(), 6);

    struct Step {
        const char* what;
        std::function<void()> act;
        int rows, count;
    };
    // The steps are cumulative. Grouping folds the three geometry messages into one row (4 rows, 6
    // messages). Hiding v1's text leaves 3 rows and 5 messages. Blocking v0 leaves 2 rows and 4
    // messages. Ungrouping spreads the group out again (v2 plus three geometry rows: 4 rows, 4
    // messages).
    const Step steps[] = {
        {"grouped",
         [&] {
             dialog.SetGroupFragmentMessages(true);
             dialog.Update();
         },
         4, 6},
        {"one hidden by its text",
         [&] { GetHiddenErrorCont().Hide(L"Variable \"v1\": the expression \"b\" cannot be evaluated"); }, 3,
         5},
        {"one blocked by its object", [&] { errors.BlockError(L"v0"); }, 2, 4},
        {"ungrouped",
         [&] {
             dialog.SetGroupFragmentMessages(false);
             dialog.Update();
         },
         4, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // Hiding and blocking do not refresh the dialog by themselves; UpdateIfNeed carries them
        // into the list.
        dialog.UpdateIfNeed();
        EXPECT_EQ(dialog.GetList().GetModel()->GetRowCount(), step.rows);
        EXPECT_EQ(dialog.GetErrorCount(), step.count);
    }
    dialog.SetGroupFragmentMessages(true);
    dialog.Update();
    // With v0 and v1 gone, row 0 is v2 and row 1 is the group, whose text carries its count in
    // parentheses.
    EXPECT_EQ(text(dialog, 1), L"Element x has no length (3)");
    dialog.GetList().SetSelectedRows({1, 0});
    // Selected messages come back in row order whatever order the rows were selected in: v2 first,
    // then the group's x, y and z, four in all.
    const std::vector<ErrorMessage> selected = dialog.GetSelectedErrors();
    ASSERT_EQ(selected.size(), 4u) << "a group row stands for each of its messages";
    EXPECT_EQ(selected[0].objects.front(), L"v2");
    EXPECT_EQ(selected[3].objects.front(), L"z");
}

TEST_F(Diagnostics, TheWindowGivesThePaneTheContainersDialogAndTellsItOfChanges) {
    DiagnosticsWindow& window = *DiagnosticsWindow::Instance();
    auto document = std::make_unique<DravikDocument2>();
    // "missing" cannot be evaluated, so the container already holds an error before the window is
    // attached.
    load(*document, {L"1", L"missing"});
    ContainerErrors& errors = document->GetErrorCont();

    // Setting the container makes the window create a dialog for it, parent it to the pane and
    // hand it to the pane as active.
    window.SetErrorContainer(&errors);
    dvpf::CDVDiagnosticsDialog* dialog = window.FindDialog(&errors);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(pane.GetActiveWnd(), dialog);
    EXPECT_EQ(::GetParent(dialog->m_hWnd), pane.m_hWnd);
    EXPECT_EQ(pane.told, (std::vector<std::pair<bool, bool>>{{true, true}}))
        << "messages found before anyone listened arrive with the list";

    // A change of the shown container reaches the pane; the same dialog stays.
    pane.told.clear();
    // Redefining v1 as "2" removes the only error, so the pane is told there are none and nothing
    // to show.
    document->Cont2D()->create_real_var(L"v1", 1, L"2", 0);
    EXPECT_EQ(pane.told, (std::vector<std::pair<bool, bool>>{{false, false}}));
    window.SetErrorContainer(&errors);
    EXPECT_EQ(window.FindDialog(&errors), dialog);

    // Another drawing's container changing is not the pane's business.
    DravikDocument2 other;
    pane.told.clear();
    // The other document's error arises in a container the window is not showing, so no
    // notification is sent.
    load(other, {L"nothing"});
    EXPECT_TRUE(pane.told.empty());

    // The drawing goes: its dialog with it, and the pane shows none.
    document.reset();
    EXPECT_EQ(window.FindDialog(&errors), nullptr);
    EXPECT_EQ(pane.GetActiveWnd(), nullptr);
    window.SetErrorContainer(nullptr);
    EXPECT_EQ(pane.given.back(), nullptr);
}

// The first descendant of a window class; with `notChildOf`, one whose parent is not that window.
HWND findDescendant(HWND root, const wchar_t* className, HWND notChildOf = nullptr) {
    // Depth first: each child's subtree is searched before its next sibling. With the default null
    // `notChildOf` every match counts, since a child always has a parent. Class names are read
    // into a 64-character buffer.
    for (HWND child = ::GetWindow(root, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[64] = {};
        ::GetClassNameW(child, name, 64);
        if (std::wstring(name) == className && ::GetParent(child) != notChildOf)
            return child;
        if (HWND found = findDescendant(child, className, notChildOf))
            return found;
    }
    return nullptr;
}

TEST_F(Diagnostics, TheHiddenMessagesDialogShowsChosenMessagesAgainOnlyOnOk) {
    pal::test::IdleScriptOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                               nullptr, nullptr));
    DravikDocument2 document;
    // Cancel runs first, then OK; both messages are hidden again at the start of each round, so
    // the rounds do not depend on each other.
    for (const UINT end : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(end);
        GetHiddenErrorCont().Hide(L"first");
        GetHiddenErrorCont().Hide(L"second");
        CHiddenErrorsDlg dialog(&document, &owner);
        // `next` is reset to 0 before each round's script is set.
        owner.next = 0;
        owner.script = {[end](HWND shown) {
            // The person selects the first message, asks to see it again and answers.
            HWND list = findDescendant(shown, L"SysListView32");
            ASSERT_NE(list, nullptr);
            LVITEMW item{};
            item.stateMask = LVIS_SELECTED;
            item.state = LVIS_SELECTED;
            ::SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
            // Passing the dialog as `notChildOf` skips buttons that sit directly on it and takes
            // the first one nested inside a child window.
            HWND showAgain = findDescendant(shown, L"Button", shown);
            ASSERT_NE(showAgain, nullptr);
            ::SendMessageW(showAgain, BM_CLICK, 0, 0);
            // The row leaves the list immediately, although the hidden container is changed only
            // when the dialog ends with OK.
            EXPECT_EQ(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 1) << "it leaves the list at once";
            ::SendMessageW(shown, WM_COMMAND, end, 0);
        }};
        // Sending WM_COMMAND with the end id ends the modal loop with that id, which DoModal
        // returns.
        EXPECT_EQ(dialog.DoModal(), static_cast<INT_PTR>(end));
        EXPECT_EQ(GetHiddenErrorCont().IsHidden(L"first"), end == IDCANCEL) << "shown again only on OK";
        // "second" was never selected, so it stays hidden after either ending.
        EXPECT_TRUE(GetHiddenErrorCont().IsHidden(L"second"));
    }
    owner.DestroyWindow();
}

} // namespace
