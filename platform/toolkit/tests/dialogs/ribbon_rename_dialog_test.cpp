// The ribbon's rename dialog: it opens on the text it is given, selected for typing over, and
// hands back what the person typed only when OK ends it.
#include "../commandbars/bars_fixture.h"

#include "pal/test/snapshot.h"
#include "xtp/RibbonRenameDialog.h"

namespace bars_test {
namespace {

// Nothing beyond BarsTest is needed.
class RibbonRenameDialogTest : public BarsTest {};

TEST_F(RibbonRenameDialogTest, OpensOnTheTextAndTakesTheTypedOneOnlyOnOk) {
    struct Case {
        const char* name;
        UINT ending;
        const wchar_t* expected;
    } const cases[] = {
        {"ok takes the typed text", IDOK, L"Drawing tools"},
        {"cancel keeps the old text", IDCANCEL, L"Draw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CXTPRibbonRenameDialog dialog;
        // Set before Create, so the dialog's edit shows it when it opens.
        dialog.m_strName = L"Draw";
        ASSERT_TRUE(dialog.Create(XTP_IDD_RIBBONCUSTOMIZE_RENAME, nullptr));
        CWnd* edit = dialog.GetDlgItem(XTP_IDC_RIBBONCUSTOMIZE_NAME);
        ASSERT_NE(edit, nullptr);
        CString shown;
        edit->GetWindowText(shown);
        EXPECT_EQ(std::wstring(shown.GetString()), L"Draw");
        DWORD start = 0, end = 0;
        edit->SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        // A selection from 0 to 4 covers all four characters of "Draw".
        EXPECT_EQ(end, 4u);
        // Only the edit's text changes. m_strName still holds "Draw" until the dialog ends.
        edit->SetWindowText(L"Drawing tools");
        if (c.ending == IDOK) {
            dialog.ShowWindow(SW_SHOW);
            dialog.UpdateWindow();
            pal::test::keepSnapshot(pal::test::snapshot(dialog.m_hWnd), "ribbon_rename_dialog");
        }
        // Acts as a click on the ending button.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(c.ending, BN_CLICKED), 0);
        EXPECT_EQ(std::wstring(dialog.m_strName.GetString()), c.expected);
        // Ending the dialog may already destroy its window, so DestroyWindow is called only while
        // a handle remains.
        if (dialog.m_hWnd != nullptr)
            dialog.DestroyWindow();
    }
}

} // namespace
} // namespace bars_test
