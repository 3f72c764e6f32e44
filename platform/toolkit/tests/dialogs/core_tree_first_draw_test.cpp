// An item of the tree hears once, just before its row is first drawn, so that what costs a
// look-up (a file's icon) is found only for rows a person sees: rows below the window's bottom
// and children of a collapsed item wait until they show.
#include "../commandbars/bars_fixture.h"

#include "xtp/CoreTree.h"

#include <vector>

namespace bars_test {
namespace {

class LazyItem : public CXTPCoreTreeItem {
public:
    int drawn = 0;

protected:
    void OnFirstDraw() override {
        ++drawn;
        SetIconId(kMade);
    }
};

class CoreTreeFirstDrawTest : public BarsTest {
protected:
    void SetUp() override {
        BarsTest::SetUp();
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"tree", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  CRect(0, 0, 300, 200), nullptr, 0));
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT,
                                CRect(0, 0, 280, 160), &host, 1));
    }
    void TearDown() override {
        host.DestroyWindow();
        BarsTest::TearDown();
    }
    void paint() {
        tree.Invalidate();
        tree.UpdateWindow();
    }
    LazyItem* add(CXTPCoreTreeItems* items) {
        auto* item = new LazyItem;
        item->SetCaption(L"row");
        items->AddItem(item);
        return item;
    }

    CWnd host;
    CXTPCoreTreeControl tree;
};

TEST_F(CoreTreeFirstDrawTest, OnlyRowsThatShowHearOnceBeforeTheirFirstDrawing) {
    std::vector<LazyItem*> top;
    for (int i = 0; i < 40; ++i)
        top.push_back(add(tree.GetItems()));
    LazyItem* child = add(top[0]->GetChildren());
    paint();
    paint();
    const int shown = static_cast<int>(tree.GetVisibleCount());
    ASSERT_GT(shown, 2);
    ASSERT_LT(shown, 39);
    for (int i = 0; i < shown; ++i) {
        EXPECT_EQ(top[i]->drawn, 1) << i;
        EXPECT_TRUE(top[i]->IsDrawn());
        EXPECT_EQ(top[i]->GetIconId(), kMade) << "the icon it found is its row's";
    }
    EXPECT_EQ(top[39]->drawn, 0) << "below the window";
    EXPECT_EQ(child->drawn, 0) << "under a collapsed item";

    top[39]->EnsureVisible();
    paint();
    EXPECT_EQ(top[39]->drawn, 1) << "scrolled into the window";
    top[0]->SetExpanded(TRUE);
    top[0]->EnsureVisible();
    paint();
    EXPECT_EQ(child->drawn, 1) << "its parent expanded";
    EXPECT_EQ(top[1]->drawn, 1) << "never twice";
}

} // namespace
} // namespace bars_test
