// A gallery's drop-down in a live frame: its grid's size and the item chosen from it.
#include "bars_fixture.h"

namespace bars_test {
namespace {

using testing::ElementsAre;

// A gallery in a tool bar drops down a popup holding a copy of itself sized as a grid; an item
// chosen there runs the command as one chosen in the bar does, and the popup closes.
TEST_F(BarsTest, AGalleryDropsDownAGridOfAllItsItemsAndAnItemChosenThereRunsTheCommand) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    auto* gallery =
        static_cast<CXTPControlGallery*>(app.frame.edit->GetControls()->Add(xtpControlGallery, kOpen));
    auto* items = new CXTPControlGalleryItems;
    items->SetItemSize(CSize(40, 20));
    for (int i = 0; i < 7; ++i)
        items->AddItem(500 + i, (L"G" + std::to_wstring(i)).c_str());
    gallery->SetItems(items);
    items->InternalRelease();
    const CRect plain = gallery->GetBorders();
    EXPECT_EQ(plain, CRect(2, 2, 2, 2)) << "no drop-down, no button";

    CXTPPopupBar* bar = CXTPPopupBar::CreatePopupBar(app.frame.GetCommandBars());
    auto* dropDown = new CXTPControlGallery;
    dropDown->Copy(gallery);
    dropDown->SetDropDownGallery(TRUE);
    bar->GetControls()->Add(dropDown, kOpen);
    gallery->SetCommandBar(bar);
    bar->InternalRelease();
    run.pump();
    EXPECT_EQ(gallery->GetBorders().right - plain.right, CXTPPaintManager::Current()->GetSplitDropDownWidth())
        << "the button takes the right border";
    EXPECT_EQ(dropDown->GetBorders(), plain) << "the drop-down's gallery has no button of its own";
    EXPECT_EQ(gallery->GetItemsRect().right, gallery->GetDropDownRect().left - 1);

    // The grid's size: items plus the borders around them.
    struct Grid {
        int columns, rows;
        CSize item, size;
    };
    for (const Grid& g : {Grid{3, 3, {40, 20}, {124, 64}}, Grid{1, 7, {40, 20}, {44, 144}},
                          Grid{4, 2, {93, 62}, {376, 128}}, Grid{0, 0, {40, 20}, {4, 4}}}) {
        SCOPED_TRACE(testing::Message() << g.columns << "x" << g.rows);
        dropDown->SetControlSize(g.columns, g.rows, g.item);
        EXPECT_EQ(dropDown->GetSize(nullptr), g.size);
        EXPECT_EQ(items->GetItemSize(), g.item) << "the items take the size";
    }

    // Each item is chosen from the open drop-down by a click on it.
    dropDown->SetControlSize(3, 3, CSize(40, 20));
    for (const int chosen : {0, 4, 6}) {
        SCOPED_TRACE(chosen);
        pal::test::click(at(gallery, 3));
        run.pump();
        ASSERT_TRUE(gallery->GetPopuped());
        EXPECT_EQ(bar->CalcDynamicSize(-1, 0).cx, std::max(CXTPDpi::ScaleX(120), 124) + 4);
        EXPECT_EQ(dropDown->GetItemsRect().Width() / 40, 3) << "three columns";
        CPoint p = dropDown->GetItemRect(chosen).CenterPoint();
        bar->ClientToScreen(&p);
        app.frame.log.clear();
        pal::test::click(p);
        run.pump();
        EXPECT_EQ(dropDown->GetSelectedItem(), chosen);
        EXPECT_THAT(app.frame.log, ElementsAre("command 101"));
        EXPECT_FALSE(gallery->GetPopuped()) << "the choice closes the drop-down";
    }

    // The button toggles; the gallery's items themselves are still chosen in the bar.
    pal::test::click(at(gallery, 3));
    run.pump();
    ASSERT_TRUE(gallery->GetPopuped());
    EXPECT_TRUE(gallery->OnSetPopup(FALSE));
    EXPECT_FALSE(gallery->GetPopuped());
    EXPECT_FALSE(gallery->OnSetPopup(FALSE)) << "nothing to close";
    app.frame.log.clear();
    CPoint first = gallery->GetItemRect(0).CenterPoint();
    app.frame.edit->ClientToScreen(&first);
    pal::test::click(first);
    run.pump();
    EXPECT_EQ(gallery->GetSelectedItem(), 0);
    EXPECT_THAT(app.frame.log, ElementsAre("command 101"));
    EXPECT_FALSE(gallery->GetPopuped());
}

// A drop-down too short for its items scrolls: a scroll bar beside the grid, the wheel, the bar's
// arrows and track, and the keys, which keep the item under the keyboard in view; Enter chooses
// it and Escape closes.
TEST_F(BarsTest, AGallerysDropDownTooShortForItsItemsScrollsByWheelBarAndKeys) {
    App app;
    pal::test::AppRun run(app);
    ASSERT_TRUE(run.init());
    auto* gallery =
        static_cast<CXTPControlGallery*>(app.frame.edit->GetControls()->Add(xtpControlGallery, kOpen));
    auto* items = new CXTPControlGalleryItems;
    for (int i = 0; i < 30; ++i)
        items->AddItem(500 + i, (L"G" + std::to_wstring(i)).c_str());
    gallery->SetItems(items);
    items->InternalRelease();
    CXTPPopupBar* bar = CXTPPopupBar::CreatePopupBar(app.frame.GetCommandBars());
    auto* dropDown = new CXTPControlGallery;
    dropDown->Copy(gallery);
    dropDown->SetDropDownGallery(TRUE);
    bar->GetControls()->Add(dropDown, kOpen);
    gallery->SetCommandBar(bar);
    bar->InternalRelease();
    // Three columns of ten rows, three rows shown.
    dropDown->SetControlSize(3, 3, CSize(40, 20));
    run.pump();
    EXPECT_FALSE(gallery->HasScrollBar()) << "the gallery in the bar has its drop-down button instead";

    pal::test::click(at(gallery, 3));
    run.pump();
    ASSERT_TRUE(gallery->GetPopuped());
    const int barWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    ASSERT_TRUE(dropDown->HasScrollBar());
    EXPECT_EQ(dropDown->GetSize(nullptr), CSize(124 + barWidth, 64)) << "the bar comes beside the grid";
    EXPECT_EQ(dropDown->GetItemsRect().Width(), 120) << "which keeps its three columns";
    EXPECT_EQ(dropDown->GetScrollLimit(), 200 - 60);
    const CRect scrollBar = dropDown->GetScrollBarRect();
    EXPECT_EQ(scrollBar.Width(), barWidth);
    EXPECT_EQ(dropDown->GetScrollThumbRect().top, scrollBar.top + barWidth) << "at the top";

    auto screen = [&](CPoint p) {
        bar->ClientToScreen(&p);
        return p;
    };
    auto shown = [&](int index) {
        const CRect rc = dropDown->GetItemRect(index);
        const CRect area = dropDown->GetItemsRect();
        return rc.top >= area.top && rc.bottom <= area.bottom;
    };

    // The wheel, a row a notch, within the ends.
    struct Turn {
        int delta, pos;
    };
    for (const Turn& t :
         {Turn{-120, 20}, Turn{-240, 60}, Turn{120, 40}, Turn{-1200, 140}, Turn{360, 80}, Turn{1200, 0}}) {
        SCOPED_TRACE(t.delta);
        pal::test::wheel(screen(dropDown->GetItemsRect().CenterPoint()), t.delta);
        run.pump();
        EXPECT_EQ(dropDown->GetScrollPos(), t.pos);
    }

    // The bar: its arrows a row, its track beside the thumb a view less a row.
    struct Press {
        const char* where;
        int pos;
    };
    for (const Press& p :
         {Press{"down arrow", 20}, Press{"track below", 60}, Press{"down arrow", 80}, Press{"up arrow", 60},
          Press{"track above", 20}, Press{"up arrow", 0}, Press{"up arrow", 0}}) {
        SCOPED_TRACE(p.where);
        const CRect thumb = dropDown->GetScrollThumbRect();
        const std::string where = p.where;
        const int y = where == "down arrow"    ? scrollBar.bottom - barWidth / 2
                      : where == "up arrow"    ? scrollBar.top + barWidth / 2
                      : where == "track below" ? thumb.bottom + 1
                                               : thumb.top - 1;
        pal::test::click(screen(CPoint(scrollBar.CenterPoint().x, y)));
        run.pump();
        EXPECT_EQ(dropDown->GetScrollPos(), p.pos);
        EXPECT_TRUE(gallery->GetPopuped()) << "the bar chooses nothing";
    }

    // The thumb follows the pointer that holds it, within the track, until it is let go.
    {
        const CPoint grab = dropDown->GetScrollThumbRect().CenterPoint();
        pal::test::mouseDown(screen(grab));
        run.pump();
        struct Drag {
            int y, pos;
        };
        for (const Drag& d : {Drag{scrollBar.bottom + 200, 140}, Drag{scrollBar.top - 200, 0},
                              Drag{grab.y + 10, 140 * 10 /
                                                    (scrollBar.Height() - 2 * barWidth -
                                                     dropDown->GetScrollThumbRect().Height())}}) {
            SCOPED_TRACE(d.y);
            pal::test::mouseMove(screen(CPoint(grab.x, d.y)));
            run.pump();
            EXPECT_EQ(dropDown->GetScrollPos(), d.pos);
        }
        pal::test::mouseUp(screen(CPoint(grab.x, grab.y + 10)));
        run.pump();
        const int let = dropDown->GetScrollPos();
        pal::test::mouseMove(screen(CPoint(grab.x, scrollBar.bottom - barWidth - 1)));
        run.pump();
        EXPECT_EQ(dropDown->GetScrollPos(), let) << "let go, the thumb stays";
        EXPECT_TRUE(gallery->GetPopuped());
        dropDown->SetScrollPos(0);
    }

    // The keys move the item under the keyboard and scroll it into view.
    struct Key {
        int key;
        int hot, pos;
    };
    for (const Key& k :
         {Key{VK_DOWN, 0, 0}, Key{VK_RIGHT, 1, 0}, Key{VK_DOWN, 4, 0}, Key{VK_DOWN, 7, 0},
          Key{VK_NEXT, 13, 40}, Key{VK_END, 29, 140}, Key{VK_UP, 26, 140}, Key{VK_PRIOR, 20, 120},
          Key{VK_HOME, 0, 0}, Key{VK_UP, 0, 0}, Key{VK_LEFT, 29, 140}, Key{VK_RIGHT, 0, 0}}) {
        SCOPED_TRACE(k.key);
        pal::test::pressKey(k.key);
        run.pump();
        EXPECT_EQ(dropDown->GetHotItem(), k.hot);
        EXPECT_EQ(dropDown->GetScrollPos(), k.pos);
        EXPECT_TRUE(shown(k.hot));
    }

    // Escape closes and chooses nothing; Enter chooses the item under the keyboard.
    app.frame.log.clear();
    pal::test::pressKey(VK_ESCAPE);
    run.pump();
    EXPECT_FALSE(gallery->GetPopuped());
    EXPECT_TRUE(app.frame.log.empty());
    pal::test::click(at(gallery, 3));
    run.pump();
    ASSERT_TRUE(gallery->GetPopuped());
    pal::test::pressKey(VK_END);
    pal::test::pressKey(VK_LEFT);
    pal::test::pressKey(VK_RETURN);
    run.pump();
    EXPECT_EQ(dropDown->GetSelectedItem(), 28);
    EXPECT_THAT(app.frame.log, ElementsAre("command 101"));
    EXPECT_FALSE(gallery->GetPopuped());

    // A click on an item scrolled into view chooses it; items scrolled out are not under the
    // pointer.
    pal::test::click(at(gallery, 3));
    run.pump();
    ASSERT_TRUE(gallery->GetPopuped());
    dropDown->SetScrollPos(1000);
    EXPECT_EQ(dropDown->GetScrollPos(), 140);
    EXPECT_EQ(dropDown->HitTestItem(dropDown->GetItemRect(0).CenterPoint()), -1);
    app.frame.log.clear();
    pal::test::click(screen(dropDown->GetItemRect(27).CenterPoint()));
    run.pump();
    EXPECT_EQ(dropDown->GetSelectedItem(), 27);
    EXPECT_THAT(app.frame.log, ElementsAre("command 101"));
}

} // namespace
} // namespace bars_test
