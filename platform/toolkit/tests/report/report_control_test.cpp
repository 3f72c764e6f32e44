// The report control: rows made from records and their children in sort order, cell and
// button hit tests, selection, expansion by the mouse, in-place editing, records that leave
// while shown, and its picture.
#include "XTToolkitPro.h"
#include "common/toolkit_test.h"
#include "xtp/ReportControl.h"
#include "xtp/ToolTipContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace {

using dv::toolkit::test::ToolkitTest;

// ToolkitTest also provides picture(), used for the snapshot at the end.
class ReportControlTest : public ToolkitTest {};

// A control that keeps what its hooks heard.
class Report : public CXTPReportControl {
public:
    // Hook calls in the order they arrived; tests compare the whole vector, so they clear it
    // before the step they check.
    std::vector<std::wstring> heard;

protected:
    // Logs the first caption of the expanded row, then rebuilds the rows with Populate.
    void OnRowExpanded(CXTPReportRow* row) override {
        heard.push_back(L"expanded " + std::wstring(row->GetRecord()->GetItem(0)->GetCaption(nullptr)));
        Populate();
    }
    void OnSelectionChanged() override { heard.push_back(L"selection"); }
    void OnHeaderClick(CXTPReportColumn* column) override {
        heard.push_back(L"header " + std::wstring(column->GetInternalName()));
    }
    // Lists the selection as it stands when the menu is asked for, which lets the right-click test
    // see whether the click changed the selection first.
    void OnContextMenu(CPoint) override {
        std::wstring menu = L"menu on";
        for (CXTPReportRow* row : GetSelectedRows())
            menu += L" " + std::wstring(row->GetRecord()->GetItem(0)->GetCaption(nullptr));
        heard.push_back(menu);
    }
    // Logs the index of the row under the given point and whether Ctrl was held; the drag test
    // expects row 0, where the press began.
    void OnBeginDrag(CPoint point, DWORD keyState) override {
        heard.push_back(L"drag " + std::to_wstring(HitTest(point)->GetIndex()) +
                        ((keyState & MK_CONTROL) ? L" ctrl" : L""));
    }
};

// A cell button that counts its releases into an int owned by the caller, which must outlive the
// button.
class Button : public CXTPReportRecordItemButton {
public:
    explicit Button(int* presses) : presses_(presses) { SetCaption(L"..."); }
    void OnLButtonUp(const XTP_REPORTRECORDITEM_CLICKARGS*) override { ++*presses_; }

private:
    int* presses_;
};

// Adds a record with a name item and a path item; the priority goes on the name item only, and -1
// sorts that record before its siblings. The record is returned so that children can be added to
// GetChilds().
CXTPReportRecord* record(CXTPReportRecords* into, const wchar_t* name, const wchar_t* path,
                         int priority = 0) {
    auto* r = into->Add(new CXTPReportRecord);
    r->AddItem(new CXTPReportRecordItem(name))->SetSortPriority(priority);
    r->AddItem(new CXTPReportRecordItem(path));
    return r;
}

// One string per row, indented one space per tree depth, so a child shows as " plate.grb".
std::vector<std::wstring> shown(const CXTPReportControl& report) {
    std::vector<std::wstring> out;
    for (const auto& row : report.GetRows())
        out.push_back(std::wstring(row->GetTreeDepth(), L' ') +
                      std::wstring(row->GetRecord()->GetItem(0)->GetCaption(nullptr)));
    return out;
}

// Packs a client point into the lParam of a mouse message: x in the low word, y in the high word.
LPARAM at(CPoint p) {
    return MAKELPARAM(p.x, p.y);
}

// The move constructor is defaulted so make() can return a Fixture by value; owned keeps the
// report alive.
struct Fixture {
    CFrameWnd* frame = nullptr;
    std::unique_ptr<Report> owned;
    Report* report = nullptr;
    CXTPReportRecord* drawings = nullptr;
    Fixture() = default;
    Fixture(Fixture&&) = default;
    // Destroys the report's window only if it was created and is still there.
    ~Fixture() {
        if (owned && owned->GetSafeHwnd())
            owned->DestroyWindow();
    }
};

// Two top-level records; "Drawings" holds three, one of them first by priority.
Fixture make() {
    Fixture f;
    f.frame = new CFrameWnd;
    // A 420 by 260 frame that holds the 400 by 200 report.
    f.frame->Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 420, 260));
    f.owned = std::make_unique<Report>();
    f.report = f.owned.get();
    f.report->Create(WS_VISIBLE, CRect(0, 0, 400, 200), f.frame, 100);
    // The Name column spans x 0 to 200 and the Path column 200 to 380; the hit tests below rely on
    // these widths.
    auto* name = f.report->AddColumn(new CXTPReportColumn(0, L"Name", 200));
    name->SetInternalName(L"Name");
    f.report->AddColumn(new CXTPReportColumn(1, L"Path", 180))->SetInternalName(L"Path");
    // Sorting by Name puts Archive above Drawings, although it was added after.
    f.report->SetSortColumn(name);
    // Drawings is kept in the fixture; its children are added in the order plate, _frame, Bolt.
    f.drawings = record(f.report->GetRecords(), L"Drawings", L"C:\\lib");
    record(f.report->GetRecords(), L"Archive", L"C:\\old");
    record(f.drawings->GetChilds(), L"plate.grb", L"C:\\lib\\plate.grb");
    record(f.drawings->GetChilds(), L"_frame.grb", L"C:\\lib\\_frame.grb", -1);
    record(f.drawings->GetChilds(), L"Bolt.grb", L"C:\\lib\\Bolt.grb");
    // Builds the rows; the children stay hidden until Drawings is expanded.
    f.report->Populate();
    return f;
}

TEST_F(ReportControlTest, RowsFollowSortAndExpansion) {
    Fixture f = make();
    EXPECT_EQ(shown(*f.report), (std::vector<std::wstring>{L"Archive", L"Drawings"}));
    // The expand button of "Drawings" (row 1) opens it; the priority puts "_frame" first and
    // the rest compare without case.
    const CRect button = f.report->GetExpandButtonRect(f.report->GetRow(1));
    // Drawings has children, so it gets an expand button, and Archive, with none, does not.
    ASSERT_FALSE(button.IsRectEmpty());
    EXPECT_TRUE(f.report->GetExpandButtonRect(f.report->GetRow(0)).IsRectEmpty());
    f.report->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(button.CenterPoint()));
    EXPECT_EQ(shown(*f.report), (std::vector<std::wstring>{L"Archive", L"Drawings", L" _frame.grb",
                                                           L" Bolt.grb", L" plate.grb"}));
    EXPECT_EQ(f.report->heard, (std::vector<std::wstring>{L"expanded Drawings"}));
    // A hidden record has no row.
    f.drawings->GetChilds()->GetAt(0)->SetVisible(FALSE);
    // Populate is called again so that the hidden record loses its row.
    f.report->Populate();
    EXPECT_EQ(shown(*f.report),
              (std::vector<std::wstring>{L"Archive", L"Drawings", L" _frame.grb", L" Bolt.grb"}));
}

TEST_F(ReportControlTest, CellsAndHeaderAreHit) {
    Fixture f = make();
    struct Case {
        CPoint point;
        int row;
        const wchar_t* caption;
    };
    // Row 0 starts at the header's height and row 1 one row height below it; x 40 is in Name and x
    // 250 in Path.
    const int top = f.report->GetHeaderHeight();
    const int h = f.report->GetRowHeight();
    // top plus 5h lies below both rows, so no row is hit there.
    const Case cases[] = {
        {{40, top + 2}, 0, L"Archive"},
        {{250, top + h + 3}, 1, L"C:\\lib"},
        // The tree column's indent holds no cell.
        {{4, top + 2}, 0, nullptr},
        {{40, top + 5 * h}, -1, nullptr},
    };
    for (const Case& c : cases) {
        CXTPReportRow* row = f.report->HitTest(c.point);
        EXPECT_EQ(row ? row->GetIndex() : -1, c.row);
        CXTPReportRecordItem* item = row ? row->HitTest(c.point) : nullptr;
        EXPECT_EQ(item ? std::wstring(item->GetCaption(nullptr)) : L"", c.caption ? c.caption : L"");
    }
    // y 4 is inside the header and x 250 is over Path, so the click goes to that column's header.
    f.report->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(CPoint(250, 4)));
    EXPECT_EQ(f.report->heard, (std::vector<std::wstring>{L"header Path"}));
}

// Tips over the cells: a cell's own tip, else the text of a cell that its column cuts off; a
// cell shown whole and the room below the rows give none. Off, the pointer shows nothing.
TEST_F(ReportControlTest, ATipShowsACellsOwnTipOrTheTextItsColumnCutsOff) {
    Fixture f = make();
    const std::wstring longPath = L"C:\\old\\drawings of the plant kept since the first works\\archive";
    // "Archive", added after "Drawings", sorts first.
    f.report->GetRecords()->GetAt(1)->GetItem(1)->SetCaption(longPath.c_str());
    f.drawings->GetItem(0)->SetTooltip(L"Drawings in use");
    const int top = f.report->GetHeaderHeight();
    const int h = f.report->GetRowHeight();
    struct Case {
        CPoint point;
        const wchar_t* tip;
    };
    // Archive's path is cut off by its 180-pixel column and gives its whole text. Archive's name
    // and Drawings' path fit and give nothing. Drawings' name has its own tip.
    const Case cases[] = {
        {{250, top + 2}, longPath.c_str()},
        {{40, top + 2}, nullptr},
        {{40, top + h + 3}, L"Drawings in use"},
        {{250, top + h + 3}, nullptr},
        {{40, top + 5 * h}, nullptr},
    };
    for (const Case& c : cases) {
        TTTOOLINFOW info{};
        // A positive id means a tip; lpszText is allocated for the caller, which frees it with
        // std::free.
        const INT_PTR id = f.report->OnToolHitTest(c.point, &info);
        const std::wstring text = info.lpszText != nullptr ? info.lpszText : L"";
        std::free(info.lpszText);
        EXPECT_EQ(id > 0, c.tip != nullptr) << c.point.x << "," << c.point.y;
        EXPECT_EQ(text, c.tip != nullptr ? c.tip : L"") << c.point.x << "," << c.point.y;
    }
    // Two different cells must give two different tool ids.
    TTTOOLINFOW first{}, second{};
    EXPECT_NE(f.report->OnToolHitTest(cases[0].point, &first),
              f.report->OnToolHitTest(cases[2].point, &second))
        << "each cell is a tool of its own";
    std::free(first.lpszText);
    std::free(second.lpszText);

    // Before EnableToolTips, a mouse move creates no tooltip context.
    f.report->SendMessage(WM_MOUSEMOVE, 0, at(cases[0].point));
    EXPECT_EQ(f.report->GetToolTipContext(), nullptr) << "tips are off until enabled";
    f.report->EnableToolTips(TRUE);
    // Once tips are enabled, a move over the cut-off cell fills the context with its full text.
    f.report->SendMessage(WM_MOUSEMOVE, 0, at(cases[0].point));
    ASSERT_NE(f.report->GetToolTipContext(), nullptr);
    EXPECT_EQ(std::wstring(f.report->GetToolTipContext()->GetText()), longPath);
}

TEST_F(ReportControlTest, ClicksSelectAndButtonsPress) {
    Fixture f = make();
    int presses = 0;
    CXTPReportRecordItem* path = f.drawings->GetItem(1);
    path->AddButton(new Button(&presses));
    CXTPReportColumn* pathColumn = f.report->FindColumn(L"Path");
    // The first button of Drawings' Path cell; it is 18 pixels wide.
    const CRect button = f.report->GetButtonRect(f.report->GetRow(1), pathColumn, 0);
    ASSERT_EQ(button.Width(), 18);
    f.report->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(button.CenterPoint()));
    f.report->SendMessage(WM_LBUTTONUP, 0, at(button.CenterPoint()));
    EXPECT_EQ(presses, 1);
    // Let go elsewhere: no press.
    f.report->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(button.CenterPoint()));
    // Releasing outside the button where it was pressed does not press it.
    f.report->SendMessage(WM_LBUTTONUP, 0, at(CPoint(10, 10)));
    EXPECT_EQ(presses, 1);

    const int top = f.report->GetHeaderHeight();
    const int h = f.report->GetRowHeight();
    // A click on row 0 and then a Ctrl+click on row 1 select both and leave the focus on row 1.
    f.report->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(CPoint(40, top + 2)));
    f.report->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, at(CPoint(40, top + h + 2)));
    ASSERT_EQ(f.report->GetSelectedRows().size(), 2u);
    EXPECT_EQ(f.report->GetFocusedRow()->GetIndex(), 1);
    // Up moves the focus to row 0 and makes it the only selected row.
    f.report->SendMessage(WM_KEYDOWN, VK_UP, 0);
    ASSERT_EQ(f.report->GetSelectedRows().size(), 1u);
    EXPECT_EQ(f.report->GetSelectedRows()[0]->GetIndex(), 0);
}

// A right click selects the row under the pointer before the context menu asks what is
// selected, unless that row is one of those selected already.
TEST_F(ReportControlTest, ARightClickSelectsTheRowUnderThePointerBeforeItsMenu) {
    const struct {
        const char* what;
        std::vector<int> selected; // rows, before the click
        int row;                   // clicked; -1 below the rows
        std::wstring menu;
    } cases[] = {
        {"an unselected row", {0}, 1, L"menu on Drawings"},
        {"a row with nothing selected", {}, 0, L"menu on Archive"},
        {"one of two selected rows", {0, 1}, 1, L"menu on Archive Drawings"},
        {"below the rows", {0}, -1, L"menu on Archive"},
    };
    // A fresh fixture for each case, so no selection or log carries over between cases.
    for (const auto& c : cases) {
        Fixture f = make();
        f.report->ClearSelection();
        for (int row : c.selected)
            f.report->SelectRow(f.report->GetRow(row), TRUE);
        // y 190 is inside the 200-pixel report but below its two rows.
        const int y = c.row < 0 ? 190 : f.report->GetHeaderHeight() + c.row * f.report->GetRowHeight() + 2;
        f.report->heard.clear();
        f.report->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, at(CPoint(40, y)));
        f.report->SendMessage(WM_RBUTTONUP, 0, at(CPoint(40, y)));
        ASSERT_FALSE(f.report->heard.empty()) << c.what;
        // The menu entry is the last thing heard, after any selection change the click made.
        EXPECT_EQ(f.report->heard.back(), c.menu) << c.what;
    }
}

TEST_F(ReportControlTest, ADragStartsOnceTheMouseMovesAFewPixels) {
    Fixture f = make();
    f.report->EnableDragDrop(TRUE);
    const int y = f.report->GetHeaderHeight() + 2;
    f.report->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(CPoint(40, y)));
    f.report->heard.clear();
    // A move of two pixels across and one down while the button is held starts no drag.
    f.report->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(CPoint(42, y + 1)));
    EXPECT_TRUE(f.report->heard.empty()) << "two pixels are no drag";
    // Twelve pixels down starts the drag, with Ctrl taken from this move; the next move starts no
    // second one.
    f.report->SendMessage(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, at(CPoint(40, y + 12)));
    f.report->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(CPoint(40, y + 20)));
    EXPECT_EQ(f.report->heard, (std::vector<std::wstring>{L"drag 0 ctrl"}))
        << "one drag, from where it began";
    // Without drag and drop, moving does nothing.
    f.report->EnableDragDrop(FALSE);
    f.report->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(CPoint(40, y)));
    f.report->heard.clear();
    f.report->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(CPoint(40, y + 20)));
    EXPECT_TRUE(f.report->heard.empty());
}

TEST_F(ReportControlTest, DoubleClickEditsAndEnterOrEscapeEnds) {
    Fixture f = make();
    const int top = f.report->GetHeaderHeight();
    struct Case {
        const char* name;
        UINT key;
        const wchar_t* caption;
    };
    const Case cases[] = {{"enter takes", VK_RETURN, L"Shelf"}, {"escape drops", VK_ESCAPE, L"Archive"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The caption is reset at the start of each case so that every case edits starting from
        // Archive.
        f.report->GetRow(0)->GetRecord()->GetItem(0)->SetCaption(L"Archive");
        f.report->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at(CPoint(40, top + 2)));
        CWnd* edit = f.report->GetInplaceEdit();
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->IsWindowVisible());
        CString text;
        edit->GetWindowText(text);
        EXPECT_EQ(text, L"Archive");
        edit->SetWindowText(L"Shelf");
        // Enter closes the editor and keeps the new text; Escape closes it and restores the old
        // caption.
        edit->SendMessage(WM_KEYDOWN, c.key, 0);
        EXPECT_EQ(f.report->GetInplaceEdit(), nullptr);
        EXPECT_EQ(std::wstring(f.report->GetRow(0)->GetRecord()->GetItem(0)->GetCaption(nullptr)), c.caption);
    }
    // A read-only cell does not open.
    f.report->GetRow(0)->GetRecord()->GetItem(1)->SetEditable(FALSE);
    f.report->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at(CPoint(250, top + 2)));
    EXPECT_EQ(f.report->GetInplaceEdit(), nullptr);
}

TEST_F(ReportControlTest, RecordThatLeavesTakesItsRowAndSelection) {
    Fixture f = make();
    // Expanded, the rows are Archive, Drawings, _frame.grb, Bolt.grb and plate.grb, so row 3 is
    // Bolt.grb.
    f.report->GetRow(1)->SetExpanded(TRUE);
    f.report->SelectRow(f.report->GetRow(3));
    CXTPReportRecord* going = f.report->GetRow(3)->GetRecord();
    // Deleting a shown record removes its row and clears the selection and the focus that were on
    // it.
    going->Delete();
    EXPECT_TRUE(f.report->GetSelectedRows().empty());
    EXPECT_EQ(f.report->GetFocusedRow(), nullptr);
    EXPECT_EQ(shown(*f.report),
              (std::vector<std::wstring>{L"Archive", L"Drawings", L" _frame.grb", L" plate.grb"}));
    // Deleting the parent takes the children's rows too; painting afterwards touches nothing gone.
    f.drawings->Delete();
    EXPECT_EQ(shown(*f.report), (std::vector<std::wstring>{L"Archive"}));
    // Painting after the deletions must not reach the rows that were removed.
    f.report->UpdateWindow();
}

// An item that counts how often its caption is asked for, as painting asks.
class CountedItem : public CXTPReportRecordItem {
public:
    // Adds one to the caller's counter on every caption request; the counter must stay at a fixed
    // address.
    CountedItem(const wchar_t* text, int* asked) : CXTPReportRecordItem(text), asked_(asked) {}
    CString GetCaption(CXTPReportColumn* column) override {
        ++*asked_;
        return CXTPReportRecordItem::GetCaption(column);
    }

private:
    int* asked_;
};

// A long list scrolls by whole rows from its bar, the wheel and the keys; hit tests and cells
// follow the rows shown, and a paint asks only the rows in view for their texts.
TEST_F(ReportControlTest, ALongListScrollsByWholeRowsAndPaintsOnlyTheRowsInView) {
    Fixture f = make();
    // Sized once and never resized, so the pointers handed to the items stay valid.
    std::vector<int> asked(200, 0);
    for (int i = 0; i < 200; ++i) {
        wchar_t name[16];
        // Zero-padded names sort in number order and after plate.grb. Control rows 0 to 4 are
        // Archive, Drawings, _frame.grb, Bolt.grb and plate.grb, so control row 100 is "row 095",
        // which counts into asked[95].
        std::swprintf(name, 16, L"row %03d", i);
        f.drawings->GetChilds()->Add(new CXTPReportRecord)->AddItem(new CountedItem(name, &asked[i]));
    }
    f.report->GetRow(1)->SetExpanded(TRUE);
    // page is the number of rows in view, and last is the top row index that shows the final row
    // at the bottom.
    const int page = f.report->GetVisibleRowsCount();
    const int last = f.report->GetRowCount() - page;
    ASSERT_GT(last, 100);
    EXPECT_EQ(f.report->GetStyle() & WS_VSCROLL, WS_VSCROLL) << "the bar shows once rows overflow";
    const auto top = [&] { return f.report->GetTopRowIndex(); };
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        int top;
    };
    // Traced from row 0: a line down gives 1, a page down gives 1 plus page, a wheel notch down
    // adds 3, a notch up takes 3 back, and a line up gives page. Bottom stops at last and top
    // stops at 0.
    const Case cases[] = {
        {"line down", WM_VSCROLL, SB_LINEDOWN, 1},
        {"page down", WM_VSCROLL, SB_PAGEDOWN, 1 + page},
        {"wheel down a notch", WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 4 + page},
        {"wheel up a notch", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 1 + page},
        {"line up", WM_VSCROLL, SB_LINEUP, page},
        {"bottom, no further", WM_VSCROLL, SB_BOTTOM, last},
        {"line down at the bottom", WM_VSCROLL, SB_LINEDOWN, last},
        {"top", WM_VSCROLL, SB_TOP, 0},
        {"line up at the top", WM_VSCROLL, SB_LINEUP, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.report->SendMessage(c.message, c.wParam, 0);
        EXPECT_EQ(top(), c.top);
        // The thumb position is read back in rows, the same unit as the top row index.
        SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
        ::GetScrollInfo(f.report->GetSafeHwnd(), SB_VERT, &info);
        EXPECT_EQ(info.nPos, c.top) << "the bar's thumb goes with the rows";
    }
    f.report->SetTopRowIndex(100);
    const int y = f.report->GetHeaderHeight() + 2;
    EXPECT_EQ(f.report->HitTest(CPoint(60, y))->GetIndex(), 100);
    EXPECT_EQ(f.report->GetRow(100)->GetRect().top, f.report->GetHeaderHeight());
    // Row 99 is scrolled above the view, so its cell ends above the first row shown.
    EXPECT_LT(f.report->GetItemRect(f.report->GetRow(99), f.report->GetColumn(0)).bottom, y);

    // The counters are cleared and the view repainted, to see which captions this paint asked for.
    std::fill(asked.begin(), asked.end(), 0);
    f.report->Invalidate();
    f.report->UpdateWindow();
    int painted = 0;
    for (int i = 0; i < 200; ++i)
        painted += asked[i] > 0;
    // page plus 1 allows for a partly visible row at the bottom.
    EXPECT_LE(painted, page + 1) << "only what shows";
    EXPECT_GT(asked[100 - 5], 0) << "row 100 of the control is the record 95 of the folder";

    // The keys keep the focused row in view.
    f.report->SelectRow(f.report->GetRow(100 + page - 1));
    f.report->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(top(), 101);
    // The focus is on the top row, so Up scrolls back by one row.
    f.report->SelectRow(f.report->GetRow(101));
    f.report->SendMessage(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(top(), 100);
    // Collapsing leaves a short list: it shows from its first row and the bar goes.
    f.report->GetRow(1)->SetExpanded(FALSE);
    EXPECT_EQ(top(), 0);
    EXPECT_EQ(f.report->GetStyle() & WS_VSCROLL, 0u);
}

TEST_F(ReportControlTest, PictureShowsHeaderRowsAndSelection) {
    Fixture f = make();
    f.report->GetRow(1)->SetExpanded(TRUE);
    // GetAt(2) is Bolt.grb, the third child added; its name is painted in grey.
    f.drawings->GetChilds()->GetAt(2)->GetItem(0)->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
    f.drawings->GetItem(1)->AddButton(new CXTPReportRecordItemButton)->SetCaption(L"...");
    // Row 2 is _frame.grb once Drawings is expanded.
    f.report->SelectRow(f.report->GetRow(2));
    f.report->UpdateWindow();
    const CRect selected = f.report->GetRow(2)->GetRect();
    // Without the focus the selection is quiet; with it, highlighted.
    EXPECT_EQ(pal::test::snapshot(f.report->GetSafeHwnd()).pixel(selected.right - 2, selected.top + 2),
              ::GetSysColor(COLOR_BTNFACE));
    f.report->SetFocus();
    f.report->UpdateWindow();
    pal::gdi::Surface shot = picture(f.report->GetSafeHwnd(), "report_rows");
    EXPECT_EQ(shot.pixel(selected.right - 2, selected.top + 2), ::GetSysColor(COLOR_HIGHLIGHT));
    // Row 0 is not selected, so it shows the plain window colour near its right edge.
    const CRect plain = f.report->GetRow(0)->GetRect();
    EXPECT_EQ(shot.pixel(plain.right - 2, plain.top + 2), ::GetSysColor(COLOR_WINDOW));
}

} // namespace
