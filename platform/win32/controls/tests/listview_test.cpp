// List views: the notifications a person's clicks, keys, edits and drags send, in order; owner
// data asking only for what is shown; sorting, finding and the answers to items that do not exist.
#include "item_log.h"
#include "win/controls/header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace controlstest {
namespace {

class ListViewTest : public ItemControlTest {
public:
    // A report of four rows under two columns, 360x200 at (10, 10).
    HWND report(DWORD style = LVS_EDITLABELS) {
        // The caller's style is added to report mode and always-shown selection; the default
        // LVS_EDITLABELS lets labels be renamed, and most tests pass 0 so that a second click on a
        // row cannot start an edit.
        list = make(WC_LISTVIEWW, L"", LVS_REPORT | LVS_SHOWSELALWAYS | style, {10, 10, 370, 210}, 40);
        addColumn(0, L"Name", 150);
        addColumn(1, L"Size", 80);
        const wchar_t* names[] = {L"Gear.dvd", L"Bracket.dvd", L"Assembly.dva", L"Bolt M8.dvd"};
        const wchar_t* sizes[] = {L"120", L"45", L"980", L"12"};
        // Each row's data is 100 plus its index (Gear 100 to Bolt M8 103); bySize, the finding
        // cases and the owner-drawn test all rely on these values.
        for (int i = 0; i < 4; ++i) {
            insert(i, names[i], 100 + i);
            setSub(i, 1, sizes[i]);
        }
        // The notices raised while building are taken and dropped, so each test's log starts with
        // its own actions.
        take();
        return list;
    }
    void addColumn(int at, const wchar_t* text, int width) {
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT | LVCF_WIDTH;
        c.pszText = const_cast<LPWSTR>(text);
        c.cx = width;
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&c));
    }
    int insert(int at, const wchar_t* text, LPARAM param) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = at;
        item.pszText = const_cast<LPWSTR>(text);
        item.lParam = param;
        // Returns the new row's index, or -1 when the list refuses the insert.
        return static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    }
    void setSub(int index, int sub, const wchar_t* text) {
        LVITEMW item{};
        item.iSubItem = sub;
        item.pszText = const_cast<LPWSTR>(text);
        // The item index travels in wParam and the column in iSubItem, so sub 1 writes the Size
        // column.
        SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    }
    std::wstring text(int index, int sub = 0) {
        // The buffer is zeroed, so a call that writes nothing yields an empty string; texts longer
        // than 63 characters come back cut short.
        wchar_t buffer[64] = {};
        LVITEMW item{};
        item.iSubItem = sub;
        item.pszText = buffer;
        item.cchTextMax = 64;
        SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        return buffer;
    }
    POINT center(int index) {
        // LVM_GETITEMRECT reads the portion it is asked for from the rectangle's left field, so
        // LVIR_LABEL must be stored there before the call.
        RECT r{LVIR_LABEL, 0, 0, 0};
        SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        // Ten pixels into the label and halfway down, so a click lands on the text rather than on
        // an icon or box to its left.
        return POINT{r.left + 10, (r.top + r.bottom) / 2};
    }
    void clickItem(int index) {
        const POINT p = center(index);
        clickAt(list, p.x, p.y);
    }
    void select(int index) {
        LVITEMW item{};
        // Selection and focus are set together, and other rows keep their state: select(1) then
        // select(3) leaves two rows selected with focus on 3, as FindingAndWalkingTheItems
        // expects.
        item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    }
    std::vector<int> selected() {
        std::vector<int> out;
        // Each search starts after the index found last; starting at -1 begins before row 0, and
        // the -1 returned after the last selected row ends the loop, so indices come out in
        // ascending order.
        for (int i = -1; (i = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(i),
                                                            LVNI_SELECTED))) >= 0;)
            out.push_back(i);
        return out;
    }
    HWND list = nullptr;
};

// One ordering case: prepare may be null and is then skipped; only the notices raised by act are
// compared with expected.
struct OrderCase {
    const char* name;
    std::function<void(ListViewTest&)> prepare;
    std::function<void(ListViewTest&)> act;
    Log expected;
};

TEST_F(ListViewTest, PeopleSelectingByMouseAndKeysAreToldInOrder) {
    // Key codes in the log are virtual keys (17 Ctrl, 40 Down, 16 Shift, 35 End, 38 Up, 13 Enter).
    // Typing "bo" from Gear first moves to Bracket, the first row starting with "b", then to Bolt
    // M8, the first row starting with "bo".
    const OrderCase cases[] = {
        {"a click on an unselected row",
         nullptr,
         [](ListViewTest& t) { t.clickItem(1); },
         {"LVN_ITEMCHANGED 1 +S+F", "NM_CLICK 1"}},
        {"a click moves the selection",
         [](ListViewTest& t) { t.clickItem(1); },
         [](ListViewTest& t) { t.clickItem(2); },
         {"LVN_ITEMCHANGED 1 -S", "LVN_ITEMCHANGED 1 -F", "LVN_ITEMCHANGED 2 +S+F", "NM_CLICK 2"}},
        {"Ctrl+click adds a row",
         [](ListViewTest& t) { t.clickItem(0); },
         [](ListViewTest& t) {
             // Ctrl is held across the click so the click sees it, adding row 2 while row 0 stays
             // selected and loses only its focus.
             pal::test::keyDown(VK_CONTROL);
             t.clickItem(2);
             pal::test::keyUp(VK_CONTROL);
         },
         {"LVN_KEYDOWN 17", "LVN_ITEMCHANGED 0 -F", "LVN_ITEMCHANGED 2 +S+F", "NM_CLICK 2"}},
        {"a click below the rows clears the selection",
         [](ListViewTest& t) { t.clickItem(3); },
         [](ListViewTest& t) { t.clickAt(t.list, 20, 180); },
         {"LVN_ITEMCHANGED 3 -S", "NM_CLICK -1"}},
        {"Down moves selection and focus",
         [](ListViewTest& t) { t.clickItem(0); },
         [](ListViewTest& t) { t.press(VK_DOWN); },
         {"LVN_KEYDOWN 40", "LVN_ITEMCHANGED 0 -S", "LVN_ITEMCHANGED 0 -F", "LVN_ITEMCHANGED 1 +S+F"}},
        {"Shift+End extends to the last row",
         [](ListViewTest& t) { t.clickItem(1); },
         [](ListViewTest& t) { t.press(VK_END, {VK_SHIFT}); },
         {"LVN_KEYDOWN 16", "LVN_KEYDOWN 35", "LVN_ITEMCHANGED 2 +S", "LVN_ITEMCHANGED 3 +S",
          "LVN_ITEMCHANGED 1 -F", "LVN_ITEMCHANGED 3 +F"}},
        {"Up on the first row changes nothing",
         [](ListViewTest& t) { t.clickItem(0); },
         [](ListViewTest& t) { t.press(VK_UP); },
         {"LVN_KEYDOWN 38"}},
        {"typing finds a row by its first letters",
         [](ListViewTest& t) { t.clickItem(0); },
         [](ListViewTest& t) { t.type(L"bo"); },
         {"LVN_ITEMCHANGED 0 -S", "LVN_ITEMCHANGED 0 -F", "LVN_ITEMCHANGED 1 +S+F", "LVN_ITEMCHANGED 1 -S",
          "LVN_ITEMCHANGED 1 -F", "LVN_ITEMCHANGED 3 +S+F"}},
        {"Enter activates the focused row",
         [](ListViewTest& t) { t.clickItem(2); },
         [](ListViewTest& t) { t.press(VK_RETURN); },
         {"LVN_KEYDOWN 13", "LVN_ITEMACTIVATE 2"}},
        {"a double click",
         nullptr,
         [](ListViewTest& t) {
             // Both clicks of the pair land on the same point of row 2, so the list sees a double
             // click and not two separate clicks.
             const POINT p = t.center(2);
             t.doubleClickAt(t.list, p.x, p.y);
         },
         {"LVN_ITEMCHANGED 2 +S+F", "NM_CLICK 2", "NM_DBLCLK 2", "LVN_ITEMACTIVATE 2"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh list without label editing, so one case's selection or type-ahead
        // never carries into the next.
        report(0);
        pal::test::setManualClock(true);
        if (c.prepare)
            c.prepare(*this);
        // The jump in time also keeps prepare's click and act's click from pairing into a double
        // click.
        pal::test::advanceClock(2000); // type-ahead of an earlier case is forgotten
        // Drops the notices raised by prepare, so only act's notices are compared.
        take();
        c.act(*this);
        EXPECT_EQ(take(), c.expected);
        DestroyWindow(list);
        // Destroying the list raises notices of its own; they are dropped here so the next case
        // starts with an empty log.
        take();
    }
}

TEST_F(ListViewTest, ARefusedChangeLeavesTheSelection) {
    report(0);
    clickItem(0);
    // A TRUE reply to LVN_ITEMCHANGING refuses the change, so the later click on row 2 yields only
    // NM_CLICK and row 0 stays the only selected row.
    replies[LVN_ITEMCHANGING] = TRUE;
    take();
    clickItem(2);
    EXPECT_EQ(take(), Log{"NM_CLICK 2"});
    EXPECT_EQ(selected(), std::vector<int>{0});
}

TEST_F(ListViewTest, LabelEditingEndsWithTheTextOrWithNoneAfterEsc) {
    struct Case {
        const char* name;
        // The parent's reply to LVN_ENDLABELEDITW: TRUE keeps the new text and FALSE refuses it.
        // After Esc, the end notice carries no text, so the label stays "Bracket.dvd" whatever the
        // reply.
        LRESULT acceptEnd;
        int key;
        Log expected;
        std::wstring textAfter;
    } cases[] = {
        {"Enter commits and the parent accepts",
         TRUE,
         VK_RETURN,
         {"LVN_BEGINLABELEDITW 1 \"Bracket.dvd\"", "LVN_ENDLABELEDITW 1 \"Plate.dvd\""},
         L"Plate.dvd"},
        {"Enter commits but the parent refuses",
         FALSE,
         VK_RETURN,
         {"LVN_BEGINLABELEDITW 1 \"Bracket.dvd\"", "LVN_ENDLABELEDITW 1 \"Plate.dvd\""},
         L"Bracket.dvd"},
        {"Esc cancels: the end comes with no text",
         TRUE,
         VK_ESCAPE,
         {"LVN_BEGINLABELEDITW 1 \"Bracket.dvd\"", "LVN_ENDLABELEDITW 1 null"},
         L"Bracket.dvd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        report();
        replies[LVN_ENDLABELEDITW] = c.acceptEnd;
        // LVM_EDITLABELW returns the edit box it created for row 1; a zero result means no edit
        // began.
        const auto edit = reinterpret_cast<HWND>(SendMessageW(list, LVM_EDITLABELW, 1, 0));
        ASSERT_TRUE(edit);
        EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(list, LVM_GETEDITCONTROL, 0, 0)), edit);
        EXPECT_EQ(textOf(edit), L"Bracket.dvd");
        EXPECT_EQ(GetFocus(), edit);
        // The text is put straight into the edit box, so no key notices are raised before the
        // closing key.
        SetWindowTextW(edit, L"Plate.dvd");
        press(c.key);
        EXPECT_EQ(take(), c.expected);
        // Ending the edit destroys the edit box and hands focus back to the list, whether it was
        // committed or cancelled.
        EXPECT_FALSE(IsWindow(edit));
        EXPECT_EQ(GetFocus(), list);
        EXPECT_EQ(text(1), c.textAfter);
        DestroyWindow(list);
        take();
    }
}

TEST_F(ListViewTest, TheParentMayRefuseAnEditAndF2StartsOne) {
    report();
    // A TRUE reply to LVN_BEGINLABELEDITW refuses the edit: the notice is still sent with the
    // row's text, but LVM_EDITLABELW returns 0.
    replies[LVN_BEGINLABELEDITW] = TRUE;
    EXPECT_EQ(SendMessageW(list, LVM_EDITLABELW, 2, 0), 0);
    EXPECT_EQ(take(), Log{"LVN_BEGINLABELEDITW 2 \"Assembly.dva\""});
    // With the reply removed, the next begin notice gets the default answer and the edit proceeds.
    replies.erase(LVN_BEGINLABELEDITW);
    clickItem(3);
    take();
    press(VK_F2);
    // F2 (key 113) is logged as a key first and then starts an edit of the focused row, row 3.
    EXPECT_EQ(take(), (Log{"LVN_KEYDOWN 113", "LVN_BEGINLABELEDITW 3 \"Bolt M8.dvd\""}));
    EXPECT_TRUE(SendMessageW(list, LVM_GETEDITCONTROL, 0, 0));
    clickItem(0); // a click elsewhere ends the edit with its text
    const Log log = take();
    // Checked first because log[0] is read next.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "LVN_ENDLABELEDITW 3 \"Bolt M8.dvd\"");
}

TEST_F(ListViewTest, ASecondClickOnTheSelectedLabelRenamesItAfterAPause) {
    report();
    pal::test::setManualClock(true);
    // The first click only selects row 1; the second click on the now-selected label is what may
    // start a rename.
    clickItem(1);
    pal::test::advanceClock(2000); // no double click
    take();
    clickItem(1);
    // Straight after the second click only NM_CLICK is logged; the edit waits for the double-click
    // time to pass with no second click.
    EXPECT_EQ(take(), Log{"NM_CLICK 1"});
    pal::test::advanceClock(GetDoubleClickTime() + 1);
    // One millisecond past the double-click time, the rename begins.
    EXPECT_EQ(take(), Log{"LVN_BEGINLABELEDITW 1 \"Bracket.dvd\""});
    press(VK_ESCAPE);
    EXPECT_EQ(take(), Log{"LVN_ENDLABELEDITW 1 null"});
}

TEST_F(ListViewTest, CheckBoxesTickByClickOnTheBoxAndBySpace) {
    report(0);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    // The state image index lives in the top bits of the item state (LVIS_STATEIMAGEMASK), so
    // shifting right by 12 gives 1 for unticked and 2 for ticked.
    auto ticked = [&](int i) {
        return SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_STATEIMAGEMASK) >> 12;
    };
    EXPECT_EQ(ticked(2), 1);
    // LVIR_BOUNDS gives the whole row; 6 pixels in from its left edge is on the check box, which
    // the hit test then confirms with LVHT_ONITEMSTATEICON.
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
    LVHITTESTINFO hit{};
    hit.pt = POINT{r.left + 6, (r.top + r.bottom) / 2};
    EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 2);
    EXPECT_EQ(hit.flags, LVHT_ONITEMSTATEICON);
    clickAt(list, hit.pt.x, hit.pt.y);
    EXPECT_EQ(ticked(2), 2);
    // Space toggles the focused row, which is row 2 after the click, so the tick goes back from 2
    // to 1.
    press(VK_SPACE);
    EXPECT_EQ(ticked(2), 1);
}

TEST_F(ListViewTest, AnOwnerDataRangeIsToldAtOnce) {
    // Owner data: the list keeps only the count and the states, and each row's text must come from
    // the parent; 41 is this list's id.
    list = make(WC_LISTVIEWW, L"", LVS_REPORT | LVS_OWNERDATA, {10, 10, 370, 210}, 41);
    addColumn(0, L"Name", 200);
    SendMessageW(list, LVM_SETITEMCOUNT, 100000, 0);
    clickItem(2);
    take();
    press(VK_END, {VK_SHIFT});
    // The range from row 2 to row 99999 is reported in one LVN_ODSTATECHANGED rather than one
    // notice per row; that is 99999 - 2 + 1 = 99998 rows, the count checked next.
    EXPECT_EQ(take(), (Log{"LVN_KEYDOWN 16", "LVN_KEYDOWN 35", "LVN_ODSTATECHANGED 2-99999 +S",
                           "LVN_ITEMCHANGED 2 -F", "LVN_ITEMCHANGED 99999 +F"}));
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 99998);
    press(VK_HOME);
    // Clearing the whole selection comes as one LVN_ITEMCHANGED for item -1, meaning every row,
    // before focus moves to row 0.
    EXPECT_EQ(take(), (Log{"LVN_KEYDOWN 36", "LVN_ITEMCHANGED -1 -S", "LVN_ITEMCHANGED 99999 -F",
                           "LVN_ITEMCHANGED 0 +S+F"}));
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
}

// A sort comparison: LVM_SORTITEMS passes two rows' data and the caller's value, here the list
// handle. It returns a negative number when a should come first; for example, Gear (120) against
// Bracket (45) gives 75, so Bracket sorts earlier.
int bySize(LPARAM a, LPARAM b, LPARAM list) {
    // The data of each row is 100 + its first index; the size column is read by finding it.
    auto size = [&](LPARAM param) {
        LVFINDINFOW find{};
        find.flags = LVFI_PARAM;
        find.lParam = param;
        // Start -1 searches every row for the one whose data equals param; the sort test expects
        // these reads to be answered while the sort runs.
        const auto index = SendMessageW(reinterpret_cast<HWND>(list), LVM_FINDITEMW, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(&find));
        wchar_t buffer[16] = {};
        LVITEMW item{};
        item.iSubItem = 1;
        item.pszText = buffer;
        item.cchTextMax = 16;
        SendMessageW(reinterpret_cast<HWND>(list), LVM_GETITEMTEXTW, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&item));
        // The Size column of these rows always holds digits, which stoi turns into the number
        // compared.
        return std::stoi(buffer);
    };
    return size(a) - size(b);
}

// A column asks its header for a picture with the image format and an index; whatever else
// changes of the column (width, text) keeps it, and a column without the format shows none.
TEST_F(ListViewTest, AColumnsPictureReachesItsHeaderAndStaysThroughLaterChanges) {
    report(0);
    // The list owns a header control; its items mirror the columns, and the test reads them back
    // there.
    const auto header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    ASSERT_TRUE(header);
    const auto headerItem = [&](int column) {
        HDITEMW item{};
        item.mask = HDI_FORMAT | HDI_IMAGE;
        SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
        return (item.fmt & HDF_IMAGE) != 0 ? item.iImage : -1; // -1: no picture
    };
    struct Case {
        const char* what;
        int fmt;
        int image;
        int shown;
    };
    const Case cases[] = {
        {"picture 2", LVCFMT_IMAGE, 2, 2},
        {"picture 0, centred", LVCFMT_IMAGE | LVCFMT_CENTER, 0, 0},
        {"an index without the format", LVCFMT_LEFT, 1, -1},
    };
    for (const Case& c : cases) {
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_IMAGE;
        column.fmt = c.fmt;
        column.iImage = c.image;
        // wParam 1 picks the Size column; only the format and image fields are set, since the mask
        // names only those.
        SendMessageW(list, LVM_SETCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
        // A later width change must leave the picture in place, so the width is changed before the
        // header is read.
        SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, 77);
        EXPECT_EQ(headerItem(1), c.shown) << c.what;
        // Column 0 is never given a picture, so it must still show none.
        EXPECT_EQ(headerItem(0), -1) << c.what;
        // Cleared for the next case, as a column that never had a picture.
        column.fmt = LVCFMT_LEFT;
        // With LVCFMT_LEFT and no image format, this index is not shown, as the third case checks.
        column.iImage = 0;
        SendMessageW(list, LVM_SETCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
    }
}

TEST_F(ListViewTest, AClickOnAColumnAsksTheParentToSort) {
    report(0);
    // Row 2 is Assembly.dva (980), which sorts last, so its selection and focus must end on row 3.
    clickItem(2); // the selection follows its row
    // The sort runs from inside the column-click notice, the way a parent answers a click on a
    // column.
    onNotify = [this](const NMHDR* h) {
        if (h->code == LVN_COLUMNCLICK)
            SendMessageW(list, LVM_SORTITEMS, reinterpret_cast<WPARAM>(list),
                         reinterpret_cast<LPARAM>(&bySize));
    };
    take();
    const auto header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    ASSERT_TRUE(header);
    RECT r{};
    SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    // The middle of header item 1 is a click on the Size column, not on a divider.
    clickAt(header, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // Only the column click is logged; moving the rows and the selection raises no
    // LVN_ITEMCHANGED.
    EXPECT_EQ(take(), Log{"LVN_COLUMNCLICK 1"});
    // Ascending by size: Bolt M8 12, Bracket 45, Gear 120, Assembly 980.
    EXPECT_EQ(text(0), L"Bolt M8.dvd");
    EXPECT_EQ(text(1), L"Bracket.dvd");
    EXPECT_EQ(text(2), L"Gear.dvd");
    EXPECT_EQ(text(3), L"Assembly.dva");
    EXPECT_EQ(text(3, 1), L"980");
    EXPECT_EQ(selected(), std::vector<int>{3});
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 3);
}

TEST_F(ListViewTest, DraggingADividerResizesTheColumn) {
    report(0);
    const auto header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    // Column 0 is 150 wide, so x = 150 in the header's client area is its right divider; dragging
    // it 50 pixels right makes the column 200 wide.
    POINT from{150, 5}, to{200, 5};
    ClientToScreen(header, &from);
    ClientToScreen(header, &to);
    pal::test::mouseDown(from);
    pal::test::mouseMove(to);
    pal::test::mouseUp(to);
    pump();
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), 200);
    EXPECT_EQ(take(), (Log{"HDN_BEGINTRACK 0", "HDN_TRACK 0", "HDN_ITEMCHANGING 0", "HDN_ITEMCHANGED 0",
                           "HDN_ENDTRACK 0"}))
        << "the header's notices reach the list's parent; resizing is no click";
    POINT divider{200, 5};
    ClientToScreen(header, &divider);
    // The divider now sits at x = 200, where the drag left it.
    pal::test::doubleClick(divider);
    pump();
    const auto fitted = SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0);
    EXPECT_LT(fitted, 200) << "a double click on the divider fits the column to its text";
    // The fitted width must still hold the text "Assembly.dva".
    EXPECT_GT(fitted, SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(L"Assembly.dva")));
}

TEST_F(ListViewTest, MovingThePressedMouseStartsADragInsteadOfAClick) {
    report(0);
    POINT from = center(1), to{from.x + 30, from.y + 30};
    ClientToScreen(list, &from);
    ClientToScreen(list, &to);
    pal::test::mouseDown(from);
    // A small move stays within the drag distance and starts nothing; the second move goes beyond
    // it.
    pal::test::mouseMove(POINT{from.x + 2, from.y + 1}); // within the drag distance
    pal::test::mouseMove(to);
    pal::test::mouseUp(to);
    pump();
    // After a drag begins, releasing the mouse gives no NM_CLICK: the row is selected on press and
    // LVN_BEGINDRAG follows.
    EXPECT_EQ(take(), (Log{"LVN_ITEMCHANGED 1 +S+F", "LVN_BEGINDRAG 1"}));
}

TEST_F(ListViewTest, DeletingTellsTheParentOfEachItem) {
    report(0);
    EXPECT_TRUE(SendMessageW(list, LVM_DELETEITEM, 1, 0));
    EXPECT_EQ(take(), Log{"LVN_DELETEITEM 1"});
    // Rows after the deleted one move up, so Assembly.dva, formerly row 2, is now row 1.
    EXPECT_EQ(text(1), L"Assembly.dva");
    EXPECT_TRUE(SendMessageW(list, LVM_DELETEALLITEMS, 0, 0));
    // With three rows left, the parent first hears of deleting them all, then of each one by its
    // index.
    EXPECT_EQ(take(),
              (Log{"LVN_DELETEALLITEMS", "LVN_DELETEITEM 0", "LVN_DELETEITEM 1", "LVN_DELETEITEM 2"}));
    // A new list replaces the handle kept in list.
    report(0);
    // A TRUE reply to LVN_DELETEALLITEMS stops the per-row notices, so destroying the window logs
    // only the one notice.
    replies[LVN_DELETEALLITEMS] = TRUE; // the parent needs no word for each
    DestroyWindow(list);
    EXPECT_EQ(take(), Log{"LVN_DELETEALLITEMS"});
}

TEST_F(ListViewTest, FindingAndWalkingTheItems) {
    report(0);
    select(1);
    select(3);
    auto find = [&](int start, UINT flags, const wchar_t* text, LPARAM param) {
        LVFINDINFOW info{};
        info.flags = flags;
        info.psz = text;
        info.lParam = param;
        return static_cast<int>(
            SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(&info)));
    };
    struct Case {
        int start;
        UINT flags;
        const wchar_t* text;
        LPARAM param;
        int expected;
    } cases[] = {
        {-1, LVFI_PARAM, nullptr, 102, 2},
        {-1, LVFI_STRING, L"bracket.DVD", 0, 1},
        {-1, LVFI_STRING, L"Bracket", 0, -1},
        {-1, LVFI_PARTIAL | LVFI_STRING, L"b", 0, 1},
        {1, LVFI_PARTIAL | LVFI_STRING, L"b", 0, 3},
        {3, LVFI_PARTIAL | LVFI_STRING, L"b", 0, -1},
        {3, LVFI_PARTIAL | LVFI_STRING | LVFI_WRAP, L"b", 0, 1},
        {-1, LVFI_PARAM, nullptr, 7, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find(c.start, c.flags, c.text, c.param), c.expected) << c.start << " " << c.flags;
    // Finding must not change the selection or the focus set by select(1) and select(3).
    EXPECT_EQ(selected(), (std::vector<int>{1, 3}));
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 3);
    // In report view the row below row 1 is row 2, and nothing is above row 0.
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, 1, LVNI_BELOW), 2);
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, 0, LVNI_ABOVE), -1);
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 2);
    EXPECT_TRUE(SendMessageW(list, LVM_UPDATE, 2, 0));
}

TEST_F(ListViewTest, ItemsThatDoNotExistAnswerFailure) {
    report(0);
    // The buffer's contents must survive every failed call, proving no text was written into it.
    wchar_t buffer[8] = L"keep";
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.pszText = buffer;
    item.cchTextMax = 8;
    RECT r{};
    // Fields in order: flags, text, data, point, direction; an exact search for a row that exists,
    // so -1 comes only from the bad start index.
    LVFINDINFOW find{LVFI_STRING, L"Gear.dvd", 0, {}, 0};
    // -2 is below every index, 4 is one past the last row, and 1 << 30 is far out of range.
    for (int index : {-2, 4, 1 << 30}) {
        SCOPED_TRACE(index);
        item.iItem = index;
        EXPECT_FALSE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        EXPECT_FALSE(SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        EXPECT_EQ(
            SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)),
            0);
        EXPECT_FALSE(SendMessageW(list, LVM_DELETEITEM, static_cast<WPARAM>(index), 0));
        EXPECT_FALSE(SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index),
                                  reinterpret_cast<LPARAM>(&item)));
        EXPECT_EQ(SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_SELECTED), 0);
        EXPECT_FALSE(
            SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
        EXPECT_FALSE(SendMessageW(list, LVM_UPDATE, static_cast<WPARAM>(index), 0));
        EXPECT_FALSE(SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), 0));
        EXPECT_EQ(SendMessageW(list, LVM_EDITLABELW, static_cast<WPARAM>(index), 0), 0);
        EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(index), LVNI_ALL), -1);
        EXPECT_EQ(
            SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&find)),
            -1);
        EXPECT_FALSE(
            SendMessageW(list, LVM_SETCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
        EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index), 0), 0);
    }
    EXPECT_EQ(std::wstring(buffer), L"keep");
    // No structure at all.
    EXPECT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, 0), -1);
    EXPECT_FALSE(SendMessageW(list, LVM_GETITEMW, 0, 0));
    EXPECT_EQ(SendMessageW(list, LVM_FINDITEMW, static_cast<WPARAM>(-1), 0), -1);
    EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, 0), -1);
    EXPECT_FALSE(SendMessageW(list, LVM_SORTITEMS, 0, 0));
    // None of the failed calls inserted or deleted a row.
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 4);
    // And none raised a notice.
    EXPECT_EQ(take(), Log{});
}

// The comparisons receive only the two rows' data and the list handle, so the random source is
// reached through this pointer, set only while the sort test runs.
std::mt19937* noise = nullptr;
int coinToss(LPARAM, LPARAM, LPARAM) {
    // Returns -1, 0 or 1 at random, so the same pair may compare differently each time.
    return static_cast<int>((*noise)() % 3) - 1;
}
int alwaysLess(LPARAM, LPARAM, LPARAM) {
    // Claims a comes before b for every pair, both ways round, which no order can satisfy.
    return -1;
}
int deletesWhileSorting(LPARAM a, LPARAM b, LPARAM list) {
    // The list is not to change under a sort; the request is refused.
    EXPECT_FALSE(SendMessageW(reinterpret_cast<HWND>(list), LVM_DELETEITEM, 0, 0));
    EXPECT_EQ(SendMessageW(reinterpret_cast<HWND>(list), LVM_INSERTITEMW, 0, 0), -1);
    // Data values are 100 to 3099, so their difference fits an int and gives a consistent
    // ascending order.
    return static_cast<int>(a - b);
}

TEST_F(ListViewTest, ASortWithAContradictoryComparisonEndsWithEveryItemOnce) {
    report(0);
    // Rows 4 to 2999 join the four of report(0), all named "x", giving 3000 rows with data 100 to
    // 3099.
    for (int i = 4; i < 3000; ++i)
        insert(i, L"x", 100 + i);
    // A fixed seed makes the random comparisons repeat from run to run.
    std::mt19937 random(7);
    noise = &random;
    for (PFNLVCOMPARE compare : {&coinToss, &alwaysLess, &deletesWhileSorting}) {
        // Each sort must report success even when its comparison contradicts itself.
        EXPECT_TRUE(SendMessageW(list, LVM_SORTITEMS, reinterpret_cast<WPARAM>(list),
                                 reinterpret_cast<LPARAM>(compare)));
        std::vector<LPARAM> params;
        for (int i = 0; i < 3000; ++i) {
            LVITEMW item{};
            item.mask = LVIF_PARAM;
            item.iItem = i;
            SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
            params.push_back(item.lParam);
        }
        // 3000 sorted values with no two alike, the lowest 100 and the highest 3099, can only be
        // each value from 100 to 3099 exactly once: no row lost or duplicated.
        std::sort(params.begin(), params.end());
        EXPECT_EQ(params.front(), 100);
        EXPECT_EQ(std::adjacent_find(params.begin(), params.end()), params.end());
        EXPECT_EQ(params.back(), 3099);
    }
    noise = nullptr;
}

TEST_F(ListViewTest, OwnerDataOfAHundredThousandItemsAsksOnlyForTheRowsInView) {
    list = make(WC_LISTVIEWW, L"", LVS_REPORT | LVS_OWNERDATA, {10, 10, 370, 210}, 41);
    addColumn(0, L"Name", 200);
    quietPaint = false;
    // lowest starts above any index so the first request lowers it; both bounds and the request
    // count cover one paint.
    int lowest = 1 << 30, highest = -1, asked = 0;
    onNotify = [&](const NMHDR* h) {
        if (h->code != LVN_GETDISPINFOW)
            return;
        auto* di = reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(h));
        lowest = std::min(lowest, di->item.iItem);
        highest = std::max(highest, di->item.iItem);
        ++asked;
        if (di->item.mask & LVIF_TEXT)
            swprintf(di->item.pszText, static_cast<size_t>(di->item.cchTextMax), L"Row %d", di->item.iItem);
    };
    SendMessageW(list, LVM_SETITEMCOUNT, 100000, 0);
    UpdateWindow(list);
    // The number of rows that fit fully in view.
    const int page = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    EXPECT_GT(page, 5);
    EXPECT_EQ(lowest, 0);
    // A partly shown row just below the full ones may also be asked for, hence at most row page.
    EXPECT_LE(highest, page);
    // Each row in view may be asked for at most twice in one paint.
    EXPECT_LE(asked, 2 * (page + 1));
    Log hints;
    for (const std::string& line : take())
        if (line.rfind("LVN_ODCACHEHINT", 0) == 0)
            hints.push_back(line);
    // Exactly one cache hint is expected, covering rows 0 to the highest row asked for.
    EXPECT_EQ(hints, Log{"LVN_ODCACHEHINT 0-" + std::to_string(highest)});
    // Fields in order: size, mask, then zeroed range, page, position and track position for the
    // call to fill.
    SCROLLINFO bar{sizeof bar, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &bar));
    // One scroll unit per row: 100000 rows give a range up to 99999 and a page of one screenful.
    EXPECT_EQ(bar.nMax, 99999);
    EXPECT_EQ(static_cast<int>(bar.nPage), page);

    lowest = 1 << 30, highest = -1, asked = 0;
    // Bringing the last row into view scrolls to the end, so only the final page is asked for.
    EXPECT_TRUE(SendMessageW(list, LVM_ENSUREVISIBLE, 99999, 0));
    UpdateWindow(list);
    EXPECT_EQ(highest, 99999);
    EXPECT_GE(lowest, 99999 - page);
    EXPECT_LE(asked, 2 * (page + 1));
    // The top row becomes 100000 - page, so the view ends exactly at row 99999.
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 100000 - page);

    // Selection lives in the control; the text is the parent's.
    pal::test::advanceClock(2000);
    select(99990);
    EXPECT_EQ(selected(), std::vector<int>{99990});
    EXPECT_EQ(text(99990), L"Row 99990");
    // Shrinking the count to 10 drops the selection of row 99990, which no longer exists.
    SendMessageW(list, LVM_SETITEMCOUNT, 10, 0);
    EXPECT_EQ(selected(), std::vector<int>{});
}

TEST_F(ListViewTest, CustomDrawAsksForTheStagesTheParentWants) {
    report(0);
    // Deleting row 3 before row 2 keeps row 2's index valid; the other order would shift Bolt M8
    // into row 2 and make the second delete miss. Rows 0 and 1 remain.
    SendMessageW(list, LVM_DELETEITEM, 3, 0);
    SendMessageW(list, LVM_DELETEITEM, 2, 0);
    struct Case {
        LRESULT prepaint, item;
        Log expected;
    } cases[] = {
        {CDRF_DODEFAULT, CDRF_DODEFAULT, {"NM_CUSTOMDRAW PREPAINT"}},
        {CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT,
         CDRF_DODEFAULT,
         {"NM_CUSTOMDRAW PREPAINT", "NM_CUSTOMDRAW ITEMPREPAINT 0", "NM_CUSTOMDRAW ITEMPREPAINT 1",
          "NM_CUSTOMDRAW POSTPAINT"}},
        {CDRF_NOTIFYITEMDRAW,
         CDRF_NOTIFYSUBITEMDRAW | CDRF_NOTIFYPOSTPAINT,
         {"NM_CUSTOMDRAW PREPAINT", "NM_CUSTOMDRAW ITEMPREPAINT 0", "NM_CUSTOMDRAW SUBITEMPREPAINT 0.1",
          "NM_CUSTOMDRAW ITEMPOSTPAINT 0", "NM_CUSTOMDRAW ITEMPREPAINT 1",
          "NM_CUSTOMDRAW SUBITEMPREPAINT 1.1", "NM_CUSTOMDRAW ITEMPOSTPAINT 1"}},
        {CDRF_SKIPDEFAULT, CDRF_DODEFAULT, {"NM_CUSTOMDRAW PREPAINT"}},
    };
    quietPaint = false;
    for (const Case& c : cases) {
        // The reply depends on the stage: the whole-control prepaint gets c.prepaint, and every
        // later stage gets c.item.
        onNotify = [&](const NMHDR* h) {
            if (h->code == NM_CUSTOMDRAW)
                replies[NM_CUSTOMDRAW] =
                    reinterpret_cast<const NMCUSTOMDRAW*>(h)->dwDrawStage == CDDS_PREPAINT ? c.prepaint
                                                                                           : c.item;
        };
        take();
        // The whole control is invalidated so every stage for both rows is painted again.
        InvalidateRect(list, nullptr, TRUE);
        UpdateWindow(list);
        Log drawn;
        // Only custom-draw lines are kept, since painting may log other notices.
        for (const std::string& line : take())
            if (line.rfind("NM_CUSTOMDRAW", 0) == 0)
                drawn.push_back(line);
        EXPECT_EQ(drawn, c.expected);
    }
}

TEST_F(ListViewTest, ColoursAndViewsAreKept) {
    report(0);
    EXPECT_TRUE(SendMessageW(list, LVM_SETBKCOLOR, 0, RGB(1, 2, 3)));
    EXPECT_TRUE(SendMessageW(list, LVM_SETTEXTCOLOR, 0, RGB(4, 5, 6)));
    // CLR_NONE is stored and read back as it is, not as a colour.
    EXPECT_TRUE(SendMessageW(list, LVM_SETTEXTBKCOLOR, 0, CLR_NONE));
    EXPECT_EQ(SendMessageW(list, LVM_GETBKCOLOR, 0, 0), RGB(1, 2, 3));
    EXPECT_EQ(SendMessageW(list, LVM_GETTEXTCOLOR, 0, 0), RGB(4, 5, 6));
    EXPECT_EQ(static_cast<COLORREF>(SendMessageW(list, LVM_GETTEXTBKCOLOR, 0, 0)), CLR_NONE);
    for (int view : {LV_VIEW_ICON, LV_VIEW_SMALLICON, LV_VIEW_LIST, LV_VIEW_DETAILS}) {
        SCOPED_TRACE(view);
        // LVM_SETVIEW returns 1 for a view it accepts; 9 names none, so it gets -1.
        EXPECT_EQ(SendMessageW(list, LVM_SETVIEW, static_cast<WPARAM>(view), 0), 1);
        EXPECT_EQ(SendMessageW(list, LVM_GETVIEW, 0, 0), view);
        // Every item is found where it is said to be.
        for (int i = 0; i < 4; ++i) {
            LVHITTESTINFO hit{};
            // center() reads the label rectangle in whichever view is current, so each view's hit
            // test is checked against its own layout.
            hit.pt = center(i);
            EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), i);
        }
    }
    EXPECT_EQ(SendMessageW(list, LVM_SETVIEW, 9, 0), -1);
}

} // namespace
} // namespace controlstest

namespace controlstest {
namespace {

// An owner-drawn report: the parent is asked the row height once and draws every row in view,
// the selected one told so; the control draws none of them itself.
TEST_F(ListViewTest, AnOwnerDrawnReportAsksItsParentForTheRowHeightOnceAndLeavesTheRowsToIt) {
    int measured = 0;
    std::vector<std::pair<UINT, UINT>> drawn; // item, state
    // Raw messages to the parent pass through here; the two handled ones set the result and return
    // true, and the rest return false.
    answer = [&](UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
        if (message == WM_MEASUREITEM) {
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            EXPECT_EQ(m->CtlType, 102u);
            // 40 is the id report() gives the list.
            EXPECT_EQ(m->CtlID, 40u);
            // Every row gets a fixed height of 60 pixels.
            m->itemHeight = 60;
            ++measured;
            result = TRUE;
            return true;
        }
        if (message == WM_DRAWITEM) {
            const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            EXPECT_EQ(d->rcItem.bottom - d->rcItem.top, 60);
            // The draw request carries each row's data, which report() set to 100 plus its index.
            EXPECT_EQ(d->itemData, 100u + d->itemID);
            drawn.push_back({d->itemID, d->itemState & ODS_SELECTED});
            result = TRUE;
            return true;
        }
        return false;
    };
    // The hook is in place before report() builds the list, so the height request is answered
    // whenever it comes; it is expected only once.
    report(LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER);
    select(1);
    // Clears draws from building and selecting, so only the forced repaint is compared.
    drawn.clear();
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    // 200 pixels show rows 0 to 3 (the fourth in part); the second is selected.
    const std::vector<std::pair<UINT, UINT>> expected{{0, 0}, {1, ODS_SELECTED}, {2, 0}, {3, 0}};
    EXPECT_EQ(drawn, expected);
    EXPECT_EQ(measured, 1);
    RECT second{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    // With no column header, row 1 starts right after row 0's 60 pixels.
    EXPECT_EQ(second.top, 60);
    // y = 150 falls in the third band of 60 pixels (120 to 180), which is row 2.
    clickAt(list, 20, 150);
    EXPECT_EQ(selected(), std::vector<int>{2}) << "the rows are hit where they are drawn";
    answer = nullptr;
}

// A parent that closes the list as soon as a row is chosen (a drop-down list) destroys it in the
// middle of its own notification: the list finishes without touching what it has let go.
TEST_F(ListViewTest, AParentDestroyingTheListWhileItTellsOfAChoiceLeavesItWhole) {
    report();
    // The list is destroyed only once: the IsWindow check keeps a later LVN_ITEMCHANGED from the
    // same change from destroying it again.
    answer = [&](UINT message, WPARAM, LPARAM lParam, LRESULT&) {
        if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == LVN_ITEMCHANGED &&
            IsWindow(list))
            DestroyWindow(list);
        return false;
    };
    // Selecting row 2 raises LVN_ITEMCHANGED, and the list is destroyed inside that notice; the
    // test passes only if select() returns without touching the freed list.
    select(2);
    answer = nullptr;
    EXPECT_FALSE(IsWindow(list));
}

// A right click asks for the context menu as on any window, unless the parent takes it.
TEST_F(ListViewTest, ARightClickThatTheParentLeavesAsksForTheContextMenu) {
    report();
    // The right click is aimed at row 1's label, so it lands on a row and not on empty space.
    expectRightClickAsksForTheContextMenu(*this, list, center(1));
}

} // namespace
} // namespace controlstest
