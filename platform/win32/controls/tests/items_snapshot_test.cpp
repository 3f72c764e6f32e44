// A report of drawings with icons and a selected row, and a tree with an expanded and a collapsed
// branch, drawn so that a person recognises them.
#include "item_log.h"

#include "pal/test/snapshot.h"

#include <gtest/gtest.h>

#include <cstring>

namespace controlstest {
namespace {

class ItemSnapshotTest : public ItemControlTest {
public:
    // Builds a 16 by 16 image list of three stock system icons, so image indexes 0, 1 and 2 stand
    // for the application, information and warning icons in that order. Each loaded icon is
    // destroyed once added, because ImageList_AddIcon keeps its own copy. The caller gets the list
    // and hands it to a control.
    HIMAGELIST icons() {
        HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 3, 0);
        for (LPCWSTR id : {IDI_APPLICATION, IDI_INFORMATION, IDI_WARNING}) {
            const auto icon = static_cast<HICON>(LoadImageW(nullptr, id, IMAGE_ICON, 16, 16, 0));
            ImageList_AddIcon(list, icon);
            DestroyIcon(icon);
        }
        return list;
    }
    // An ASSERT inside a helper returns only from the helper, so a snapshot that cannot be kept
    // fails the test while the test's own checks still run.
    void save(const pal::gdi::Surface& picture, const char* name) {
        ASSERT_TRUE(pal::test::keepSnapshot(picture, name));
    }
};

// Counts the pixels in the half-open rectangle, left and top included and right and bottom
// excluded, that equal the colour exactly. A 16 by 16 rectangle scans 256 pixels, and a blended
// edge pixel does not count.
int countColour(const pal::gdi::Surface& picture, RECT r, COLORREF colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += picture.pixel(x, y) == colour;
    return n;
}

TEST_F(ItemSnapshotTest, AReportWithIconsAndASelectedRow) {
    // A report view with full-row selection, so the highlight spans every column and not just the
    // name.
    const HWND list = make(WC_LISTVIEWW, L"", LVS_REPORT | LVS_SHOWSELALWAYS, {10, 10, 400, 180}, 70);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(icons()));
    const wchar_t* columns[] = {L"Name", L"Size", L"Modified"};
    const int widths[] = {170, 70, 130};
    for (int c = 0; c < 3; ++c) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        // Only the Size column is right-aligned, like a column of numbers.
        column.fmt = c == 1 ? LVCFMT_RIGHT : LVCFMT_LEFT;
        column.pszText = const_cast<LPWSTR>(columns[c]);
        column.cx = widths[c];
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
    }
    const wchar_t* rows[][3] = {{L"Gear housing.dvd", L"120 KB", L"12.03.2025"},
                                {L"Bracket.dvd", L"45 KB", L"02.04.2025"},
                                {L"Main assembly.dva", L"980 KB", L"30.04.2025"},
                                {L"Bolt M8x40.dvd", L"12 KB", L"01.05.2025"},
                                {L"Чертёж вала.dvd", L"64 KB", L"07.05.2025"}};
    for (int i = 0; i < 5; ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = i;
        // The three icons repeat down the rows: rows 0 to 4 get images 0, 1, 2, 0, 1.
        item.iImage = i % 3;
        item.pszText = const_cast<LPWSTR>(rows[i][0]);
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        // The same item struct is reused for the other columns. iSubItem picks the column and
        // wParam picks the row, so LVM_SETITEMTEXTW fills Size and Modified for row i.
        for (int c = 1; c < 3; ++c) {
            item.iSubItem = c;
            item.pszText = const_cast<LPWSTR>(rows[i][c]);
            SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        }
    }
    // The list gets focus before the row is selected, because the checks below expect
    // COLOR_HIGHLIGHT, the colour of a selection in a focused list.
    SetFocus(list);
    LVITEMW state{};
    state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // Row 2, "Main assembly.dva", is selected and focused.
    SendMessageW(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state));
    // The pending paint messages run before the snapshot, so the picture shows the finished
    // drawing.
    pump();
    const auto picture = pal::test::snapshot(parent, true);
    ASSERT_TRUE(picture);
    save(picture, "listview.png");

    // The snapshot is of the parent, so rectangles in the list's client coordinates are moved into
    // the parent's coordinates. With a count of 2, MapWindowPoints treats the RECT as its two
    // corner points.
    auto inParent = [&](RECT r) {
        MapWindowPoints(list, parent, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    // LVM_GETITEMRECT reads which part to measure from the rect's left field on input. Here
    // LVIR_BOUNDS asks for the whole row.
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
    const RECT selected = inParent(row);
    // The selected row is in the selection colour across all its columns, with white text on it.
    EXPECT_EQ(picture.pixel(selected.left + 160, selected.top + 3), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(picture.pixel(selected.right - 4, selected.top + 3), GetSysColor(COLOR_HIGHLIGHT));
    // Twenty pixels is a low bar: it is enough to show that some label text is drawn in the
    // highlight text colour.
    EXPECT_GT(countColour(picture, selected, GetSysColor(COLOR_HIGHLIGHTTEXT)), 20) << "its text";
    // Another row has dark text on the window colour and its icon.
    RECT other{LVIR_ICON, 0, 0, 0};
    // Row 0 is not selected, so its icon sits on the window colour.
    SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&other));
    const RECT icon = inParent(other);
    EXPECT_GT(countColour(picture, icon, GetSysColor(COLOR_WINDOW)), 0);
    // Some window colour shows around the icon, but at least 40 pixels of its rectangle differ
    // from it. For a 16 by 16 rectangle, that means fewer than 216 window-coloured pixels.
    EXPECT_LT(countColour(picture, icon, GetSysColor(COLOR_WINDOW)),
              (icon.right - icon.left) * (icon.bottom - icon.top) - 40)
        << "an icon is drawn";
    // The header is drawn in the face colour above the rows.
    const RECT client = inParent(RECT{0, 0, 390, 170});
    // Two pixels below the top of the list's client area, 100 pixels in, falls inside the header
    // of the Name column.
    EXPECT_EQ(picture.pixel(client.left + 100, client.top + 2), GetSysColor(COLOR_3DFACE));
}

TEST_F(ItemSnapshotTest, IconsWithTheirLabelsBelowThem) {
    // The large-icon view draws labels under 32 by 32 icons taken from the normal image list, not
    // the small one.
    const HWND list = make(WC_LISTVIEWW, L"", LVS_ICON | LVS_SHOWSELALWAYS, {10, 10, 400, 200}, 72);
    HIMAGELIST big = ImageList_Create(32, 32, ILC_COLOR32 | ILC_MASK, 3, 0);
    for (LPCWSTR id : {IDI_APPLICATION, IDI_INFORMATION, IDI_WARNING}) {
        const auto icon = static_cast<HICON>(LoadImageW(nullptr, id, IMAGE_ICON, 32, 32, 0));
        ImageList_AddIcon(big, icon);
        DestroyIcon(icon);
    }
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(big));
    const wchar_t* names[] = {L"Standard parts", L"Gear housing.dvd", L"A rather long drawing name.dvd",
                              L"Notes.txt", L"Bolt.dvd"};
    for (int i = 0; i < 5; ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE;
        item.iItem = i;
        item.iImage = i % 3;
        item.pszText = const_cast<LPWSTR>(names[i]);
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    SetFocus(list);
    LVITEMW state{};
    state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // Item 1, "Gear housing.dvd", is selected, so its label is the one that should carry the
    // highlight.
    SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
    pump();
    const auto picture = pal::test::snapshot(parent, true);
    ASSERT_TRUE(picture);
    save(picture, "listview_icons.png");
    RECT label{LVIR_LABEL, 0, 0, 0};
    SendMessageW(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&label));
    MapWindowPoints(list, parent, reinterpret_cast<POINT*>(&label), 2);
    // More than 50 highlight pixels must fall inside the selected label's rectangle.
    EXPECT_GT(countColour(picture, label, GetSysColor(COLOR_HIGHLIGHT)), 50) << "the selected label";
    RECT icon{LVIR_ICON, 0, 0, 0};
    // Item 3, "Notes.txt", is not selected, and its icon is image 3 % 3 = 0.
    SendMessageW(list, LVM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&icon));
    MapWindowPoints(list, parent, reinterpret_cast<POINT*>(&icon), 2);
    EXPECT_GT(countColour(picture, icon, GetSysColor(COLOR_WINDOW)), 0);
    // A 32 by 32 icon covers many more pixels than a small one, so at least 200 pixels of its
    // rectangle must differ from the window colour.
    EXPECT_LT(countColour(picture, icon, GetSysColor(COLOR_WINDOW)),
              (icon.right - icon.left) * (icon.bottom - icon.top) - 200)
        << "a large icon is drawn";
}

// A name with no space to break at, wider than its cell, goes on on the label's second line
// rather than ending in an ellipsis with the second line empty.
TEST_F(ItemSnapshotTest, ALongNameWithoutSpacesTakesTheLabelsSecondLine) {
    // No image list is set, so each cell holds only its label. The second name has no space at
    // which a line could break.
    const HWND list = make(WC_LISTVIEWW, L"", LVS_ICON, {10, 10, 400, 200}, 73);
    const wchar_t* names[] = {L"Bolt.dvd", L"foundation-plan-section-a3.grb"};
    for (int i = 0; i < 2; ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = const_cast<LPWSTR>(names[i]);
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    pump();
    const auto picture = pal::test::snapshot(parent, true);
    ASSERT_TRUE(picture);
    save(picture, "listview_long_label.png");
    // The lowest row of the label's ink, below where the icon stands.
    const auto inkBottom = [&](int index) {
        RECT cell{LVIR_BOUNDS, 0, 0, 0};
        SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&cell));
        MapWindowPoints(list, parent, reinterpret_cast<POINT*>(&cell), 2);
        int bottom = -1;
        // A pixel counts as ink when R+G+B is below 384, an average under 128. Black text (0)
        // counts and a white background (765) does not. The lowest such row is kept.
        for (int y = cell.top + 40; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x)
                if (const COLORREF c = picture.pixel(x, y); GetRValue(c) + GetGValue(c) + GetBValue(c) < 384)
                    bottom = y;
        return bottom;
    };
    const int shortName = inkBottom(0), longName = inkBottom(1);
    ASSERT_GT(shortName, 0);
    // The long name's ink must end more than 8 pixels below the short name's, which shows it has a
    // second line.
    EXPECT_GT(longName - shortName, 8) << "a second line under the first";
}

TEST_F(ItemSnapshotTest, ATreeWithExpandedAndCollapsedBranches) {
    const HWND tree =
        make(WC_TREEVIEWW, L"", TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
             {10, 10, 260, 200}, 71);
    SendMessageW(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(icons()));
    // A null parent means a root item. Items are appended last, and the selected image equals the
    // normal one, so selecting a row does not change its icon.
    auto add = [&](HTREEITEM parentItem, const wchar_t* text, int image) {
        TVINSERTSTRUCTW in{};
        in.hParent = parentItem ? parentItem : TVI_ROOT;
        in.hInsertAfter = TVI_LAST;
        in.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        in.item.pszText = const_cast<LPWSTR>(text);
        in.item.iImage = in.item.iSelectedImage = image;
        return reinterpret_cast<HTREEITEM>(
            SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&in)));
    };
    const HTREEITEM document = add(nullptr, L"Document macros", 0);
    add(document, L"Renumber sheets", 1);
    const HTREEITEM selectedItem = add(document, L"Export to PDF", 1);
    const HTREEITEM nested = add(document, L"Utilities", 0);
    add(nested, L"Clean layers", 1);
    const HTREEITEM application = add(nullptr, L"Application macros", 0);
    add(application, L"Batch print", 2);
    add(nullptr, L"Library macros", 0);
    // Only "Document macros" is expanded. "Utilities" inside it and "Application macros" stay
    // collapsed.
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(document));
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(selectedItem));
    SetFocus(tree);
    pump();
    const auto picture = pal::test::snapshot(parent, true);
    ASSERT_TRUE(picture);
    save(picture, "treeview.png");

    // TVM_GETITEMRECT reads the item handle from the first bytes of the RECT on input, which is
    // why the handle is copied there. textOnly TRUE measures just the label, FALSE the whole row.
    auto rectOf = [&](HTREEITEM item, BOOL textOnly) {
        RECT r{};
        std::memcpy(&r, &item, sizeof item);
        EXPECT_TRUE(
            SendMessageW(tree, TVM_GETITEMRECT, static_cast<WPARAM>(textOnly), reinterpret_cast<LPARAM>(&r)));
        MapWindowPoints(tree, parent, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    const RECT label = rectOf(selectedItem, TRUE);
    // A pixel just inside the label's top right corner must be in the selection colour.
    EXPECT_EQ(picture.pixel(label.right - 2, label.top + 2), GetSysColor(COLOR_HIGHLIGHT))
        << "the selected label";
    // Visible rows are Document macros, its three children, Application macros and Library macros.
    // The last visible row equals the sibling after Application macros only if Batch print and
    // Clean layers are hidden.
    EXPECT_EQ(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_LASTVISIBLE, 0),
              SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(application)))
        << "the collapsed branches show no children";
    // The expanded branch has a minus in its button, the collapsed one a plus: the plus has ink
    // above and below the button's centre, the minus has none.
    auto buttonInk = [&](HTREEITEM item) {
        // Scans from the row's left edge to 16 pixels before the label, leaving out the 16-pixel
        // image. It counts window-text pixels two rows above and two below the row's middle, where
        // only a plus's vertical bar should have ink.
        const RECT row = rectOf(item, FALSE);
        const RECT text = rectOf(item, TRUE);
        const int mid = (row.top + row.bottom) / 2;
        int vertical = 0;
        for (int x = row.left; x < text.left - 16; ++x)
            for (int dy : {-2, 2})
                vertical += picture.pixel(x, mid + dy) == GetSysColor(COLOR_WINDOWTEXT);
        return vertical;
    };
    EXPECT_EQ(buttonInk(document), 0) << "minus";
    EXPECT_GT(buttonInk(application), 0) << "plus";
}

} // namespace
} // namespace controlstest
