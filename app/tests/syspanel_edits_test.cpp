// DravikCad on the null display with the sample drawing open: a person types into the system
// panel's level edit with the keyboard; a number sets the level of new elements, a new name
// makes a variable that the variables pane lists, Escape drops the typing. The kernel's
// sketch check-list runs through the callback object. The pictures are kept for a person to
// look at (DV_PAL_SNAPSHOTS).
#include "main_initialisation_fixture.h"

#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/Parameters.h"
#include "DravikKernel/VariableEditor.h"
#include "frame/CommandBars.h"
#include "pal/test/pump.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"
#include "panels/SketchSetGlobalDlg.h"
#include "panels/SysPanelToolbar.h"
#include "panels/SyspanelEdit.h"
#include "panels/SyspanelEditCtrl.h"
#include "panels/VariablesWnd.h"
#include "xtp/CommandBars.h"

#include <cwctype>
#include <functional>

namespace dvapp::test {
namespace {

class SystemPanelEdits : public MainInitialisation {
protected:
    // Types as a person does: one key press per character.
    static void typeText(const std::wstring& text) {
        for (wchar_t c : text) {
            if (c == L',')
                pal::test::pressKey(VK_OEM_COMMA);
            else
                pal::test::pressKey(static_cast<int>(std::towupper(c)));
        }
        pal::test::pump();
    }
    static CString shown(CSyspanelEdit* edit) {
        CString text;
        edit->GetEditCtrl()->GetWindowText(text);
        return text;
    }
};

TEST_F(SystemPanelEdits, TheLevelEditTakesNumbersAndNewVariablesFromTheKeyboard) {
    ASSERT_TRUE(start({copySample("edits.grb")}));
    pal::test::pump();
    CMainFrame* frame = onlyFrame();
    ASSERT_NE(frame, nullptr);
    frame->GetRibbonCommandBars()->SetRibbonMode(false);
    CDvw32Doc* document = DVGetActiveDoc(frame->GetSafeHwnd());
    ASSERT_NE(document, nullptr);
    CSysPanelToolbar* panel = frame->GetSysPanelToolbar();
    ASSERT_NE(panel, nullptr);
    auto* level = dynamic_cast<CSyspanelEdit*>(panel->FindControlById(907));
    ASSERT_NE(level, nullptr);
    level->InternalAddRef(); // the bar takes a reference of its own
    panel->GetControls()->Add(level, 907);
    panel->SetVisible(TRUE);
    frame->RecalcLayout();
    pal::test::pump();
    ASSERT_NE(level->GetEditCtrl()->GetSafeHwnd(), nullptr);
    const size_t variables = document->Cont2D()->GetVariables().size();

    // A number with a decimal comma: the level of new elements, as an integer.
    level->GetEditCtrl()->SetFocus();
    typeText(L"12,5");
    EXPECT_EQ(shown(level), CString(L"12,5"));
    pal::test::pressKey(VK_RETURN);
    pal::test::pump();
    EXPECT_NE(::GetFocus(), level->GetEditCtrl()->GetSafeHwnd()) << "Enter hands the keys to the drawing";
    EXPECT_EQ(document->GetDefaultParameters().GetDefaultLevel(), (LevelValue{12, -1}));

    // A new name: a variable of the drawing, bound to the level, in one step Undo takes back.
    level->GetEditCtrl()->SetFocus();
    level->GetEditCtrl()->SetSel(0, -1);
    typeText(L"depth");
    pal::test::pressKey(VK_RETURN);
    pal::test::pump();
    const auto& made = document->Cont2D()->GetVariables();
    ASSERT_EQ(made.size(), variables + 1);
    EXPECT_EQ(made.back().name, L"depth");
    EXPECT_EQ(made.back().value, 12.5);
    EXPECT_EQ(shown(level), CString(L"depth"));
    EXPECT_EQ(document->GetDefaultParameters().GetDefaultLevel(),
              (LevelValue{12, static_cast<std::int32_t>(variables)}));
    EXPECT_FALSE(document->Cont2D()->InUndoBlock());
    EXPECT_TRUE(pal::test::keepSnapshot(frame->GetSafeHwnd(), "program-panel-level-variable"));

    // The variables pane lists it.
    auto* pane = dynamic_cast<CVariablesWnd*>(GetDvw32App()->GetVariablesWindow(true));
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->GetEditor(), nullptr);
    EXPECT_EQ(VariableEditorProxy::Instance().GetDocument(pane->GetEditor()), document);
    const std::vector<std::wstring> rows = VariableEditorProxy::Instance().GetRows(pane->GetEditor());
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().substr(0, 6), L"depth\t");
    EXPECT_TRUE(pal::test::keepSnapshot(pane->GetSafeHwnd(), "program-variables-pane"));

    // Escape drops what was typed and sends nothing.
    level->GetEditCtrl()->SetFocus();
    level->GetEditCtrl()->SetSel(0, -1);
    typeText(L"77");
    pal::test::pressKey(VK_ESCAPE);
    pal::test::pump();
    EXPECT_EQ(shown(level), CString(L"depth"));
    EXPECT_EQ(document->GetDefaultParameters().GetDefaultLevel().Value, 12);
    EXPECT_EQ(document->Cont2D()->GetVariables().size(), variables + 1);
}

// A window that acts for the person once the modal dialog's loop runs.
class DialogActor : public CWnd {
public:
    std::function<void(HWND dialog)> act;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_USER + 1 && act) {
            act(::GetActiveWindow());
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(SystemPanelEdits, TheKernelsSketchCheckListRunsThroughTheCallbackObject) {
    ASSERT_TRUE(start({}));
    pal::test::pump();
    DravikServerAppProxy* callback = DravikServerAppProxy::Instance();
    ASSERT_NE(callback, nullptr);
    DialogActor actor;
    ASSERT_TRUE(actor.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
    std::int32_t flags[2] = {0, 1};
    std::vector<SketchSetGlobalRow> rows{{1795, L"3", &flags[0]}, {1798, L"", &flags[1]}};

    // Tick all, then Cancel: nothing changes and the answer is no.
    actor.act = [](HWND dialog) {
        ASSERT_NE(::GetDlgItem(dialog, CSketchSetGlobalDlg::kList), nullptr);
        ::SendMessageW(::GetDlgItem(dialog, CSketchSetGlobalDlg::kTickAll), BM_CLICK, 0, 0);
        ::SendMessageW(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    };
    actor.PostMessage(WM_USER + 1);
    EXPECT_FALSE(callback->ShowSketchSetGlobalDialog(&rows));
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 1);

    // Tick all, then OK: every flag is set and the answer is yes.
    actor.act = [](HWND dialog) {
        ::SendMessageW(::GetDlgItem(dialog, CSketchSetGlobalDlg::kTickAll), BM_CLICK, 0, 0);
        ::SendMessageW(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    };
    actor.PostMessage(WM_USER + 1);
    EXPECT_TRUE(callback->ShowSketchSetGlobalDialog(&rows));
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 1);
    actor.DestroyWindow();
}

// Sketch settings (the Sketch tab's Settings group) asks for the relations in the check-list:
// what the person leaves ticked is kept for the next time and said in the log; Cancel keeps the
// ticks as they were.
TEST_F(SystemPanelEdits, SketchSettingsKeepTheRelationsTickedInTheCheckList) {
    ASSERT_TRUE(start({copySample("plate.grb")}));
    pal::test::pump();
    CMainFrame* frame = onlyFrame();
    ASSERT_NE(frame, nullptr);
    DialogActor actor;
    ASSERT_TRUE(actor.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
    const auto listOf = [](HWND dialog) {
        return static_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(dialog, CSketchSetGlobalDlg::kList)));
    };
    std::vector<int> ticksShown;
    const auto ticks = [&](HWND dialog) {
        ticksShown.clear();
        CListCtrl* list = listOf(dialog);
        for (int i = 0; i < list->GetItemCount(); ++i)
            ticksShown.push_back(list->GetCheck(i) ? 1 : 0);
    };
    const auto run = [&](std::function<void(HWND)> act) {
        actor.act = std::move(act);
        actor.PostMessage(WM_USER + 1);
        frame->SendMessage(WM_COMMAND, 1799, 0);
    };

    run([&](HWND dialog) {
        ticks(dialog);
        ::SendMessageW(::GetDlgItem(dialog, CSketchSetGlobalDlg::kClearAll), BM_CLICK, 0, 0);
        listOf(dialog)->SetCheck(2, TRUE);
        ::SendMessageW(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(ticksShown, (std::vector<int>{1, 1, 1, 1})) << "every relation kept at first";
    EXPECT_TRUE(hasLine(DVLogProgress, "Sketch relations kept: Tangent arcs"));

    run([&](HWND dialog) {
        ticks(dialog);
        ::SendMessageW(::GetDlgItem(dialog, CSketchSetGlobalDlg::kTickAll), BM_CLICK, 0, 0);
        ::SendMessageW(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(ticksShown, (std::vector<int>{0, 0, 1, 0})) << "what was kept";
    run([&](HWND dialog) {
        ticks(dialog);
        ::SendMessageW(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(ticksShown, (std::vector<int>{0, 0, 1, 0})) << "Cancel kept the ticks as they were";
    actor.DestroyWindow();
}

} // namespace
} // namespace dvapp::test
