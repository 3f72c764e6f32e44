// The tree of item objects: its rows follow the items, a person's tick reaches the parent only
// for an item that shows a box, and items dragged from one tree to another (or within one) are
// offered to the target with the item under the cursor and the half of its row.
#include "../commandbars/bars_fixture.h"

#include "pal/test/snapshot.h"
#include "xtp/CoreTree.h"
#include "xtp/ImageManager.h"

#include <string>
#include <vector>

namespace bars_test {
namespace {

// Parent window of both trees. It records each item whose tick the trees report through WM_NOTIFY,
// so the tick test can count the notices and see which item each one named.
class Host : public CWnd {
public:
    // Items in the order their XTP_TVN_CHECKCHANGED notices arrived, one entry per notice,
    // duplicates kept.
    std::vector<CXTPCoreTreeItem*> ticked;

protected:
    // Only inspects messages. Every message, the recorded ones included, still goes on to
    // CWnd::WindowProc, so the window behaves as usual.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NOTIFY) {
            // Every WM_NOTIFY starts with an NMHDR, so reading hdr through this cast holds for any
            // code. itemNew is read only once the code matches.
            const auto* nm = reinterpret_cast<const NMTREEVIEWW*>(lParam);
            // The tick test compares this lParam with the item it clicked, so the tree is expected
            // to put the item object's pointer there.
            if (nm->hdr.code == XTP_TVN_CHECKCHANGED)
                ticked.push_back(reinterpret_cast<CXTPCoreTreeItem*>(nm->itemNew.lParam));
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// One call to OnDrop, kept with all its arguments so a case can compare them after the drag.
struct Drop {
    CXTPCoreTreeControl* source;
    CXTPCoreTreeItem* dragged;
    CXTPCoreTreeItem* target;
    XTPCoreTreeDropPosition position;
    DROPEFFECT effect;
};

// Both fixture trees are of this type. Each offered drop is recorded and accepted, but the drag
// test checks only the right tree's record.
class DropTree : public CXTPCoreTreeControl {
public:
    std::vector<Drop> drops;
    BOOL OnDrop(CXTPCoreTreeControl* source, CXTPCoreTreeItem* dragged, CXTPCoreTreeItem* target,
                XTPCoreTreeDropPosition position, DROPEFFECT effect) override {
        drops.push_back({source, dragged, target, position, effect});
        return TRUE;
    }
};

// Returns a new item that is in no collection yet. The callers hand it straight to AddItem or
// InsertAt.
CXTPCoreTreeItem* item(const wchar_t* caption, bool box = false, bool checked = false) {
    auto* made = new CXTPCoreTreeItem;
    made->SetCaption(caption);
    made->ShowCheckbox(box);
    made->SetChecked(checked);
    return made;
}

// Lists the captions of parent's direct children in row order, read from the native tree control
// rather than from the item objects, so a test sees what is actually shown. The default TVI_ROOT
// gives the top-level rows, and a parent with no children gives an empty vector.
std::vector<std::wstring> rows(const CTreeCtrl& tree, HTREEITEM parent = TVI_ROOT) {
    std::vector<std::wstring> out;
    for (HTREEITEM row = tree.GetChildItem(parent); row != nullptr; row = tree.GetNextSiblingItem(row))
        out.emplace_back(tree.GetItemText(row).GetString());
    return out;
}

// The host window is 420x300, with the left tree at x 0..200 (id 1) and the right tree at x
// 210..410 (id 2). Both trees are children of the host, so their notifications reach
// Host::WindowProc.
class CoreTreeTest : public BarsTest {
protected:
    void SetUp() override {
        BarsTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"trees", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  CRect(0, 0, 420, 300), nullptr, 0));
        ASSERT_TRUE(left.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT,
                                CRect(0, 0, 200, 280), &host, 1));
        ASSERT_TRUE(right.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT,
                                 CRect(210, 0, 410, 280), &host, 2));
    }
    // Destroying the host takes its child trees with it, before BarsTest tears down.
    void TearDown() override {
        host.DestroyWindow();
        BarsTest::TearDown();
    }
    // The middle of an item's row, moved by dy, in the source tree's client coordinates.
    static CPoint pointIn(CXTPCoreTreeControl& from, CXTPCoreTreeControl& tree, CXTPCoreTreeItem* at,
                          int dy) {
        // The item's rect is in the target tree's own client coordinates. The point sits 60 pixels
        // in from the row's left edge, and dy moves it above or below the row's middle.
        const CRect r = tree.GetItemRect(at);
        CPoint p(r.left + 60, r.CenterPoint().y + dy);
        // Going through screen coordinates lets a point over the right tree be sent to the left
        // tree. For example, x 60 in the right tree, which starts at host x 210, becomes x 270 in
        // the left tree. When from and tree are the same window, the point comes back unchanged.
        tree.ClientToScreen(&p);
        from.ScreenToClient(&p);
        return p;
    }
    // The drag is sent entirely as messages to the source tree: press on the dragged row's middle,
    // a first move 10 pixels right and down, a move to the target point, then release. Even when
    // the target lies over the other tree, from must work out the drop from its own coordinates.
    static void drag(CXTPCoreTreeControl& from, CXTPCoreTreeItem* dragged, CXTPCoreTreeControl& to,
                     CXTPCoreTreeItem* at, int dy) {
        const CPoint start = pointIn(from, from, dragged, 0);
        const CPoint end = pointIn(from, to, at, dy);
        from.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
        from.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start.x + 10, start.y + 10));
        from.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(end.x, end.y));
        // wParam 0 means no button is still held at release.
        from.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(end.x, end.y));
    }

    Host host;
    DropTree left, right;
};

TEST_F(CoreTreeTest, TheRowsFollowTheItemsAsTheyAreAddedMovedAndRemoved) {
    CXTPCoreTreeItem* home = left.GetItems()->AddItem(item(L"Home"));
    CXTPCoreTreeItem* view = left.GetItems()->AddItem(item(L"View"));
    CXTPCoreTreeItem* clip = home->GetChildren()->AddItem(item(L"Clipboard"));
    // The second argument makes Font go before Clipboard, as the expected rows show. InsertAt(1)
    // then puts Insert between Home and View.
    home->GetChildren()->AddItem(item(L"Font"), clip);
    left.GetItems()->InsertAt(1, item(L"Insert"));
    EXPECT_EQ(rows(left), (std::vector<std::wstring>{L"Home", L"Insert", L"View"}));
    HTREEITEM homeRow = left.GetChildItem(TVI_ROOT);
    EXPECT_EQ(rows(left, homeRow), (std::vector<std::wstring>{L"Font", L"Clipboard"}));
    // ItemOf maps a native row handle back to the item object it shows.
    EXPECT_EQ(CXTPCoreTreeControl::ItemOf(left, homeRow), home);

    // An item never goes below itself.
    CXTPCoreTreeItem* detached = left.GetItems()->DetachItem(home);
    // DetachItem hands back the very item it removed from the collection.
    ASSERT_EQ(detached, home);
    // Detaching clears the tree control of the item and of its whole subtree.
    EXPECT_EQ(home->GetTreeControl(), nullptr);
    EXPECT_EQ(home->GetFirstChildItem()->GetTreeControl(), nullptr);
    // Home's first child is Font. Adding Home below Font would put Home below itself, so the add
    // is refused and returns nullptr.
    EXPECT_EQ(home->GetChildren()->GetFirstItem()->GetChildren()->AddItem(home), nullptr);
    // Reattached under View, Home and its subtree, Clipboard included, belong to the left tree
    // again.
    view->GetChildren()->AddItem(home);
    EXPECT_EQ(rows(left), (std::vector<std::wstring>{L"Insert", L"View"}));
    EXPECT_TRUE(view->IsParentOf(clip));
    EXPECT_EQ(clip->GetTreeControl(), &left);
    clip->SetCaption(L"Paste");
    // The root rows are now Insert and View, so View is the second sibling. Its first child row is
    // Home.
    const HTREEITEM viewRow = left.GetNextSiblingItem(left.GetChildItem(TVI_ROOT));
    // The new caption of clip reaches its native row.
    EXPECT_EQ(rows(left, left.GetChildItem(viewRow)), (std::vector<std::wstring>{L"Font", L"Paste"}));
    left.SetFocusedItem(clip);
    EXPECT_EQ(left.GetFocusedItem(), clip);
    // Checked right after focusing clip, whose parent is Home.
    EXPECT_TRUE(home->IsExpanded());
    clip->Remove();
    EXPECT_EQ(left.GetFocusedItem() == clip, false);
    left.GetItems()->RemoveAll();
    // RemoveAll also empties the native control, so it counts zero rows.
    EXPECT_EQ(left.GetCount(), 0u);
}

// An item shows its icon from the tree's images; one without an icon, or with one the images
// lack, shows none rather than the first the tree was given.
TEST_F(CoreTreeTest, AnItemWithoutAnIconShowsNone) {
    CXTPImageManager images;
    // Builds a blank 16x16 icon from a 32-bit colour bitmap and a 1-bit mask. CreateIconIndirect
    // copies the bitmaps, so they can be deleted once the icon exists.
    const HBITMAP colour = ::CreateBitmap(16, 16, 1, 32, nullptr);
    const HBITMAP mask = ::CreateBitmap(16, 16, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(colour);
    ::DeleteObject(mask);
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(images.SetIcon(icon, 700, CSize(16, 16)));
    ::DestroyIcon(icon);
    left.SetImageManager(&images);
    struct Case {
        const char* what;
        int iconId;
        bool shows;
    };
    // Id 700 is registered, 0 is no icon, and 701 was never registered.
    const Case cases[] = {{"an icon the images hold", 700, true},
                          {"no icon", 0, false},
                          {"an icon the images lack", 701, false}};
    // Rows are added in case order so the second loop can walk the siblings in the same order.
    for (const Case& c : cases) {
        CXTPCoreTreeItem* made = item(L"row");
        made->SetIconId(c.iconId);
        left.GetItems()->AddItem(made);
    }
    HTREEITEM handle = left.GetChildItem(TVI_ROOT);
    for (const Case& c : cases) {
        ASSERT_NE(handle, nullptr) << c.what;
        TVITEMW row{};
        row.mask = TVIF_IMAGE | TVIF_HANDLE;
        row.hItem = handle;
        // The handle moves on before the query, so the next pass reads the next row.
        handle = left.GetNextSiblingItem(handle);
        ASSERT_TRUE(left.SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&row))) << c.what;
        // A row that shows an icon has a non-negative index. Every other row must be exactly
        // I_IMAGENONE rather than index 0, which would show the first image.
        EXPECT_EQ(row.iImage >= 0, c.shows) << c.what;
        if (!c.shows) {
            EXPECT_EQ(row.iImage, I_IMAGENONE) << c.what;
        }
    }
}

TEST_F(CoreTreeTest, ATickReachesTheParentOnlyForAnItemThatShowsABox) {
    // Boxed shows a box and starts ticked. Plain has no box. Off shows an unticked box and is
    // disabled.
    CXTPCoreTreeItem* boxed = left.GetItems()->AddItem(item(L"Boxed", true, true));
    CXTPCoreTreeItem* plain = left.GetItems()->AddItem(item(L"Plain"));
    CXTPCoreTreeItem* off = left.GetItems()->AddItem(item(L"Off", true, false));
    off->SetEnabled(FALSE);
    // Scans the row's middle line every 2 pixels, left to right, until HitTest reports the state
    // icon (the box), then clicks there. It returns false when no pixel hits a box.
    auto clickBox = [&](CXTPCoreTreeItem* at) {
        const CRect r = left.GetItemRect(at);
        for (int x = 0; x < r.right; x += 2) {
            UINT flags = 0;
            left.HitTest(CPoint(x, r.CenterPoint().y), &flags);
            if (flags & TVHT_ONITEMSTATEICON) {
                left.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, r.CenterPoint().y));
                left.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, r.CenterPoint().y));
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(clickBox(boxed));
    // The click toggled Boxed from ticked to unticked, and the host heard exactly one notice.
    EXPECT_FALSE(boxed->IsChecked());
    ASSERT_EQ(host.ticked.size(), 1u);
    EXPECT_EQ(host.ticked[0], boxed);
    struct Case {
        const char* name;
        CXTPCoreTreeItem* at;
    } const untouched[] = {{"no box", plain}, {"disabled", off}};
    for (const Case& c : untouched) {
        SCOPED_TRACE(c.name);
        const BOOL before = c.at->IsChecked();
        // The result is not asserted. Whether a box was found or not, the tick and the notice
        // count must stay as they were.
        clickBox(c.at);
        EXPECT_EQ(c.at->IsChecked(), before);
        EXPECT_EQ(host.ticked.size(), 1u);
    }
    // GetRootItem is Boxed's row, so its next sibling is Plain. The state image index sits in bits
    // 12 and up of the state, so a shift of 12 yields it, and 0 means Plain shows no box at all.
    EXPECT_EQ(left.GetItemState(left.GetNextSiblingItem(left.GetRootItem()), TVIS_STATEIMAGEMASK) >> 12, 0u);
    left.SetFocusedItem(boxed);
    // Space on the focused item ticks Boxed back and sends the second notice.
    left.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_TRUE(boxed->IsChecked());
    EXPECT_EQ(host.ticked.size(), 2u);
}

TEST_F(CoreTreeTest, ADraggedItemIsOfferedToTheTreeUnderTheCursorWithTheHalfOfTheRow) {
    CXTPCoreTreeItem* source = left.GetItems()->AddItem(item(L"Source"));
    CXTPCoreTreeItem* second = left.GetItems()->AddItem(item(L"Second"));
    CXTPCoreTreeItem* target = right.GetItems()->AddItem(item(L"Target"));
    right.GetItems()->AddItem(item(L"Other"));
    // Left offers only copy and takes no drops. Right offers copy and move, and is the only tree
    // that takes drops.
    left.SetDragEffects(DROPEFFECT_COPY);
    right.SetDragEffects(DROPEFFECT_COPY | DROPEFFECT_MOVE);
    right.SetAcceptDrop(TRUE);

    struct Case {
        const char* name;
        CXTPCoreTreeControl* from;
        CXTPCoreTreeItem* dragged;
        CXTPCoreTreeItem* at;
        int dy;
        bool dropped;
        XTPCoreTreeDropPosition position;
        DROPEFFECT effect;
    } const cases[] = {
        {"upper half, copy from the other tree", &left, source, target, -3, true, xtpCoreTreeDropBefore,
         DROPEFFECT_COPY},
        {"lower half", &left, second, target, 3, true, xtpCoreTreeDropAfter, DROPEFFECT_COPY},
        {"within the tree moves", &right, right.GetItems()->GetAt(1), target, -3, true, xtpCoreTreeDropBefore,
         DROPEFFECT_MOVE},
        {"onto itself: no mark, no drop", &right, target, target, 3, false, xtpCoreTreeDropNone,
         DROPEFFECT_NONE},
        {"onto a tree that takes no drops", &right, target, source, 0, false, xtpCoreTreeDropNone,
         DROPEFFECT_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        right.drops.clear();
        // Picks the tree that holds the item under the cursor. The last case needs the left tree,
        // because pointIn must measure the target row in its own tree.
        CXTPCoreTreeControl& to = c.at->GetTreeControl() == &left ? static_cast<CXTPCoreTreeControl&>(left)
                                                                  : static_cast<CXTPCoreTreeControl&>(right);
        drag(*c.from, c.dragged, to, c.at, c.dy);
        // After every drag, whether it dropped or not, no drop mark is left on the right tree.
        EXPECT_EQ(right.GetDropMarkItem(), nullptr);
        EXPECT_EQ(c.from->GetDraggedItem(), nullptr);
        // drops is cleared at the top of each case, so it holds either nothing or exactly this
        // drag's offer.
        ASSERT_EQ(right.drops.size(), c.dropped ? 1u : 0u);
        if (!c.dropped)
            continue;
        EXPECT_EQ(right.drops[0].source, c.from);
        EXPECT_EQ(right.drops[0].dragged, c.dragged);
        EXPECT_EQ(right.drops[0].target, c.at);
        EXPECT_EQ(right.drops[0].position, c.position);
        // Dragging from left can only copy. Within right the expected effect is move, though right
        // offers both copy and move.
        EXPECT_EQ(right.drops[0].effect, c.effect);
    }

    // Escape ends a drag with nothing dropped; a tree that drags nothing starts no drag.
    const CPoint start = pointIn(right, right, target, 0);
    // A press and a 30-pixel move with the button held start a drag on Target without releasing.
    right.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
    right.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start.x, start.y + 30));
    ASSERT_EQ(right.GetDraggedItem(), target);
    right.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(right.GetDraggedItem(), nullptr);
    // The release comes after Escape. drops was last cleared before the last case and nothing was
    // dropped since, so the final empty check also covers this release.
    right.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(start.x, start.y + 30));
    // With no effects allowed, the same drag from left must not start at all.
    left.SetDragEffects(DROPEFFECT_NONE);
    drag(left, source, right, target, 0);
    EXPECT_TRUE(right.drops.empty());
}

TEST_F(CoreTreeTest, ADropMarkShowsALineBeforeOrAfterAndHighlightsTheItemTakingAChild) {
    CXTPCoreTreeItem* first = right.GetItems()->AddItem(item(L"First"));
    CXTPCoreTreeItem* second = right.GetItems()->AddItem(item(L"Second"));
    right.SetDropMark(first, xtpCoreTreeDropChild);
    // GetRootItem is First's row. Marking an item to take a child highlights that item's row.
    EXPECT_EQ(right.GetDropHilightItem(), right.GetRootItem());
    right.SetDropMark(second, xtpCoreTreeDropAfter);
    // A before/after mark draws a line instead, so the highlight is cleared.
    EXPECT_EQ(right.GetDropHilightItem(), nullptr);
    right.UpdateWindow();
    // The snapshot shows the after-line below Second.
    pal::test::keepSnapshot(pal::test::snapshot(host.m_hWnd), "core_tree_drop_mark");
    second->Remove();
    // Removing the marked item clears the mark.
    EXPECT_EQ(right.GetDropMarkItem(), nullptr);
}

} // namespace
} // namespace bars_test
