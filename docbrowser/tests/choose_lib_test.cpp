// The choice of a library: a row for each library a configuration holds itself, "name
// (configuration)"; OK only with rows, and OK without a chosen row hands back nothing.
#include "rows_fixture.h"

#include "docbrowser/ChooseLibDlg.h"

#include "pal/test/pump.h"
#include "pal/test/snapshot.h"

namespace rows_test {
namespace {

class ChooseLib : public RowsTest {
protected:
    // The window is destroyed before the object, and only while it exists, since the tests
    // sometimes destroy it themselves.
    void TearDown() override {
        if (dialog && dialog->GetSafeHwnd())
            dialog->DestroyWindow();
        dialog.reset();
        RowsTest::TearDown();
    }
    CChooseLibDlg& open() {
        // The dialog is created modeless from its template, so the test can read its controls
        // without running a modal loop.
        dialog = std::make_unique<CChooseLibDlg>(nullptr);
        EXPECT_TRUE(dialog->Create(CChooseLibDlg::kTemplateId, nullptr));
        return *dialog;
    }
    // Returns the list's texts in display order, so whole row lists can be compared.
    std::vector<std::wstring> rows() {
        std::vector<std::wstring> out;
        for (int i = 0; i < dialog->GetList().GetCount(); ++i) {
            CString text;
            dialog->GetList().GetText(i, text);
            out.push_back(text.GetString());
        }
        return out;
    }
    bool okEnabled() { return dialog->GetDlgItem(IDOK)->IsWindowEnabled() != FALSE; }
    std::unique_ptr<CChooseLibDlg> dialog;
};

// The cases build on each other: the fixture is not reset between them, so the second adds its
// libraries to what the first saw. Row 0 is expected to hold oldLibrary in both cases, and a new
// dialog is opened for each.
TEST_F(ChooseLib, ListsTheLibrariesEachConfigurationHoldsItself) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<std::wstring> rows;
    } cases[] = {
        // Bolts and Nuts lie in the group Fasteners: not offered.
        {"a library of a configuration, not those of its sub-group", [] {}, {L"Old (Works)"}},
        {"the same name in two configurations",
         [this] {
             emptyConfiguration->AddLibrary(CreateLibrary(old.c_str()));
             emptyConfiguration->AddLibrary(CreateLibrary(nuts.c_str()));
         },
         {L"Old (Works)", L"Old (Empty)", L"Nuts (Empty)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        open();
        EXPECT_EQ(rows(), c.rows);
        EXPECT_TRUE(okEnabled());
        // Each row's item data carries its library pointer.
        EXPECT_EQ(dialog->GetList().GetItemData(0), reinterpret_cast<DWORD_PTR>(oldLibrary));
        dialog->DestroyWindow();
    }
}

TEST_F(ChooseLib, WithoutLibrariesOnlyCancelCloses) {
    GlobalCfgGroup().Clear();
    open();
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(okEnabled());
}

// Row -1 leaves the list with no selection. Closing every configuration after the dialog opened
// leaves a row whose library is gone, and OK is then expected to hand back null.
TEST_F(ChooseLib, OkHandsBackTheChosenRowsLibraryOrNothing) {
    struct Case {
        const char* what;
        int row;
        bool closeConfigurations;
        bool chosen;
    } cases[] = {
        {"a row chosen", 0, false, true},
        {"no row chosen", -1, false, false},
        {"its configuration closed meanwhile", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        dialog->GetList().SetCurSel(c.row);
        if (c.closeConfigurations)
            GlobalCfgGroup().Clear();
        dialog->OnOK();
        EXPECT_EQ(dialog->GetLibrary(), c.chosen ? oldLibrary : nullptr);
        dialog.reset();
    }
}

TEST_F(ChooseLib, TheListGrowsWithTheDialogAndTheButtonsKeepToItsCorner) {
    emptyConfiguration->AddLibrary(CreateLibrary(nuts.c_str()))
        ->SetName(L"Nuts, bolts and washers of every standard");
    open();
    CRect list, ok, client;
    const auto place = [&] {
        dialog->GetClientRect(&client);
        dialog->GetDlgItem(CChooseLibDlg::kListId)->GetWindowRect(&list);
        dialog->ScreenToClient(&list);
        dialog->GetDlgItem(IDOK)->GetWindowRect(&ok);
        dialog->ScreenToClient(&ok);
    };
    place();
    const CRect before = list;
    // The offset of OK from the client area's bottom-right corner, which must not change when the
    // dialog is resized.
    const CPoint fromCorner(client.right - ok.left, client.bottom - ok.top);
    CRect window;
    dialog->GetWindowRect(&window);
    // Grows the window by 80 by 60; the list must grow by exactly that amount while keeping its
    // top-left corner.
    dialog->MoveWindow(window.left, window.top, window.Width() + 80, window.Height() + 60);
    place();
    EXPECT_EQ(list.TopLeft(), before.TopLeft());
    EXPECT_EQ(list.Size(), before.Size() + CSize(80, 60));
    EXPECT_EQ(CPoint(client.right - ok.left, client.bottom - ok.top), fromCorner);
    EXPECT_FALSE(dialog->GetDlgItem(3)->IsWindowVisible());
    // A row is chosen and the window shown so that the kept snapshot shows a selection.
    dialog->GetList().SetCurSel(1);
    dialog->ShowWindow(SW_SHOW);
    dialog->UpdateWindow();
    pal::test::keepSnapshot(pal::test::snapshot(dialog->GetSafeHwnd()), "choose_library");
}

} // namespace
} // namespace rows_test
