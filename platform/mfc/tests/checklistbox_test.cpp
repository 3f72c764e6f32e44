// The check list box over a plain list box: marks that follow the items, a click on the box or
// the space bar toggling the selected item and telling the parent, and a click on the text only
// selecting.
#include "afx/checklistbox.h"
#include "afxwin.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT IDC_MODES = 1033;

// Parent of the list with id IDC_MODES; each CLBN_CHKCHANGE from that control adds the list's
// current selection to changed.
class Host : public CWnd {
public:
    std::vector<int> changed; // the selection at each mark change the parent heard of
    CCheckListBox* list = nullptr;

protected:
    // The selection is read when the notice arrives, so the test can check that the toggled item
    // was already selected by then.
    void OnCheckChange() { changed.push_back(list->GetCurSel()); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Host, CWnd)
ON_CONTROL(CLBN_CHKCHANGE, IDC_MODES, &Host::OnCheckChange)
END_MESSAGE_MAP()

class CheckListBoxTest : public pal::test::SandboxTest {
public:
    // Each test starts with three unmarked items, Draw, Modify and Dimension, in a list at
    // (10,10)-(290,190) inside the host; host.list is set before any input so the handler can read
    // the selection.
    void SetUp() override {
        pal::test::SandboxTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 240,
                                  nullptr, nullptr));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY | LBS_HASSTRINGS,
                                CRect(10, 10, 290, 190), &host, IDC_MODES));
        host.list = &list;
        for (const wchar_t* name : {L"Draw", L"Modify", L"Dimension"})
            list.AddString(name);
    }
    void TearDown() override {
        // Destroying the host also destroys the list, its child.
        host.DestroyWindow();
        pal::test::SandboxTest::TearDown();
    }
    // Sends the press and then the release at list client x and the vertical middle of the item; a
    // bad index ends the helper through the failed assertion.
    void press(int index, int x, UINT message = WM_LBUTTONDOWN) {
        CRect item;
        ASSERT_NE(list.GetItemRect(index, &item), LB_ERR);
        const LPARAM at = MAKELPARAM(x, item.CenterPoint().y);
        list.SendMessage(message, MK_LBUTTON, at);
        list.SendMessage(WM_LBUTTONUP, 0, at);
    }
    // One mark per item, in list order.
    std::vector<int> marks() const {
        std::vector<int> out;
        for (int i = 0; i < list.GetCount(); ++i)
            out.push_back(list.GetCheck(i));
        return out;
    }
    Host host;
    CCheckListBox list;
};

TEST_F(CheckListBoxTest, MarksFollowTheItemsTheyBelongTo) {
    list.SetCheck(0, 1);
    list.SetCheck(2, 1);
    // Index 7 is past the three items, so the marks stay {1, 0, 1}.
    list.SetCheck(7, 1); // no such item
    EXPECT_EQ(marks(), (std::vector<int>{1, 0, 1}));
    list.InsertString(1, L"Text");
    // Inserting at 1 moves the old items 1 and 2 down with their marks; the new item starts
    // unmarked.
    EXPECT_EQ(marks(), (std::vector<int>{1, 0, 0, 1}));
    list.DeleteString(0);
    // Deleting item 0 takes its mark away, so {1, 0, 0, 1} becomes {0, 0, 1}.
    EXPECT_EQ(marks(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(list.DeleteString(9), LB_ERR);
    EXPECT_EQ(marks(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(list.GetCheck(-1), 0);
    list.ResetContent();
    EXPECT_TRUE(marks().empty());
    list.AddString(L"Draw");
    EXPECT_EQ(marks(), std::vector<int>{0});
}

TEST_F(CheckListBoxTest, TheBoxAndTheSpaceBarToggleAndTellTheParentTheTextOnlySelects) {
    struct Step {
        const char* what;
        int item;
        int x; // -1: the space bar on the selection
        UINT message;
        std::vector<int> marks;
        int selected;
        size_t heard;
    };
    const Step steps[] = {
        {"a click on the second box", 1, 6, WM_LBUTTONDOWN, {0, 1, 0}, 1, 1},
        {"a click on the third item's text", 2, 100, WM_LBUTTONDOWN, {0, 1, 0}, 2, 1},
        {"the space bar", 2, -1, 0, {0, 1, 1}, 2, 2},
        {"a double click on the first box", 0, 6, WM_LBUTTONDBLCLK, {1, 1, 1}, 0, 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.x < 0)
            list.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
        else
            press(s.item, s.x, s.message);
        EXPECT_EQ(marks(), s.marks);
        EXPECT_EQ(list.GetCurSel(), s.selected);
        ASSERT_EQ(host.changed.size(), s.heard);
        // Only box hits, meaning x left of kBoxColumn, and the space bar add a notice; the text
        // click leaves heard at 1.
        if (s.x < 0 || s.x < CCheckListBox::kBoxColumn) {
            EXPECT_EQ(host.changed.back(), s.selected) << "the parent hears of it with the item selected";
        }
    }
    // A disabled item keeps its mark; a box that only reports leaves the mark to the parent.
    list.Enable(0, FALSE);
    // Item 0 is disabled, so its mark stays 1 and no notice is added.
    press(0, 6);
    EXPECT_EQ(list.GetCheck(0), 1);
    EXPECT_EQ(host.changed.size(), 3u);
    // With BS_CHECKBOX the box click on item 1 adds a notice, making 4, but leaves its mark at 1.
    list.SetCheckStyle(BS_CHECKBOX);
    press(1, 6);
    EXPECT_EQ(list.GetCheck(1), 1);
    EXPECT_EQ(host.changed.size(), 4u);
}

TEST_F(CheckListBoxTest, Snapshot) {
    list.SetCheck(0, 1);
    list.SetCheck(2, 1);
    list.SetCurSel(1);
    EXPECT_TRUE(pal::test::keepSnapshot(host.m_hWnd, "check_list_box"));
}

} // namespace
