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

} // namespace
} // namespace bars_test
