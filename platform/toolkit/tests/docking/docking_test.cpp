// Panes in a frame: groups and tabs made from a table, closing with refusal, content windows,
// layouts stored and loaded, places kept across close and show, the bars and the sides.
#include "docking_fixture.h"

#include "pal/notice.h"
#include "xtp/PropExchange.h"

#include <gtest/gtest.h>

#include <ostream>

namespace dockingtest {
namespace {

// The place a table row's pane goes to. The values serve as map keys in build.
enum Group { Left, Bottom, BelowLeft, Right };

struct PaneRow {
    int id;
    const wchar_t* title;
    Group group;
};

// As a frame builds its panes: the first of a group docks, the others become its tabs.
const PaneRow kPanes[] = {
    {1012, L"Archives", Bottom},  {1013, L"Desktop", Bottom},  {1006, L"Model tree", Left},
    {1004, L"Documents", Left},   {1007, L"Properties", Left}, {1003, L"Overview", BelowLeft},
    {1005, L"Errors", BelowLeft}, {1023, L"Assembly", Right},  {1021, L"Materials", Right},
};

// Walks kPanes in order. The first pane of a group is made at that group's size and side, and each
// later one is made at 200x120 and attached as a tab to the group's last pane. BelowLeft docks
// below the first Left pane, so a Left row must come earlier in the table, as 1006 does.
void build(CXTPDockingPaneManager& m) {
    std::map<Group, std::vector<CXTPDockingPane*>> groups;
    for (const PaneRow& row : kPanes) {
        // operator[] makes an empty group the first time a group is seen.
        std::vector<CXTPDockingPane*>& group = groups[row.group];
        CXTPDockingPane* pane = nullptr;
        if (!group.empty()) {
            pane = m.CreatePane(row.id, CRect(0, 0, 200, 120), xtpPaneDockLeft);
            m.AttachPane(pane, group.back());
        } else {
            switch (row.group) {
            case Left:
                pane = m.CreatePane(row.id, CRect(0, 0, 300, 140), xtpPaneDockLeft);
                break;
            case Bottom:
                pane = m.CreatePane(row.id, CRect(0, 0, 270, 240), xtpPaneDockBottom);
                break;
            case BelowLeft:
                pane = m.CreatePane(row.id, CRect(0, 0, 270, 140), xtpPaneDockBottom,
                                    groups[Left].empty() ? nullptr : groups[Left].front());
                break;
            case Right:
                pane = m.CreatePane(row.id, CRect(0, 0, 270, 40), xtpPaneDockRight);
                break;
            }
        }
        // A fatal assertion here returns from build only, leaving the later rows unbuilt.
        ASSERT_NE(pane, nullptr) << row.id;
        pane->SetTitle(row.title);
        group.push_back(pane);
    }
}

// Rect of the pane's tab container in the site's client coordinates, the space clientRect also
// uses.
CRect rectOf(Site* site, CXTPDockingPane* pane) {
    CRect rc;
    pane->GetTabbedContainer()->GetWindowRect(&rc);
    site->ScreenToClient(&rc);
    return rc;
}

TEST_F(DockingTest, PanesMadeFromATableLieInTheirGroupsInTabOrder) {
    Site* site = makeSite(CRect(0, 0, 1200, 800));
    CXTPDockingPaneManager& m = *site->manager;
    build(m);
    // Brings 1004 to the front of its tabs without the focus. The expected layout shows it starred
    // where the other groups star their last-attached pane.
    m.ShowPane(1004, FALSE);
    pump();
    EXPECT_EQ(describe(m), "S|(S-([1006,1004*,1007] [1003,1005*]) S-(C [1012,1013*]) [1023,1021*])");

    const CRect client = site->clientRect();
    const CRect left = rectOf(site, m.FindPane(1004)), below = rectOf(site, m.FindPane(1003));
    const CRect bottom = rectOf(site, m.FindPane(1012)), right = rectOf(site, m.FindPane(1023));
    // 300 is the width 1006, the Left group's first pane, was made with.
    EXPECT_EQ(left.Width(), 300);
    EXPECT_LE(left.right, client.left);
    EXPECT_EQ(below.left, left.left) << "below the left group, as wide";
    EXPECT_EQ(below.right, left.right);
    EXPECT_GT(below.top, left.bottom);
    EXPECT_GE(bottom.top, client.bottom);
    // 240 and 270 come from the sizes the Bottom and Right groups' first panes were made with.
    EXPECT_EQ(bottom.Height(), 240);
    EXPECT_EQ(bottom.left, client.left) << "the bottom group spans the client's width";
    EXPECT_GE(right.left, client.right);
    EXPECT_EQ(right.Width(), 270);
    // The selected pane shows its content, the others' stay hidden.
    ASSERT_NE(m.FindPane(1004)->GetChild(), nullptr);
    EXPECT_TRUE(m.FindPane(1004)->GetChild()->IsWindowVisible());
    ASSERT_NE(m.FindPane(1007)->GetChild(), nullptr) << "each pane was selected when attached";
    EXPECT_FALSE(m.FindPane(1007)->GetChild()->IsWindowVisible());
    // An empty string means checkSane found nothing out of place.
    EXPECT_EQ(checkSane(m, site), "");
}

TEST_F(DockingTest, APaneThatRefusesToCloseStays) {
    Site* site = makeSite(CRect(0, 0, 1000, 700));
    CXTPDockingPaneManager& m = *site->manager;
    build(m);
    // The site refuses to close pane 1004 when it hears XTP_DPN_CLOSEPANE.
    site->refuseClose = {1004};
    site->heard.clear();
    EXPECT_FALSE(m.ClosePane(1004));
    EXPECT_FALSE(m.FindPane(1004)->IsClosed());
    // Exactly one notice reached the site: the question, with no closing action after it.
    EXPECT_EQ(site->heard, (std::vector<std::pair<int, int>>{{XTP_DPN_CLOSEPANE, 1004}}));

    // The caption's close button asks the same question.
    m.ShowPane(1004);
    pump();
    CXTPDockingPaneTabbedContainer* container = m.FindPane(1004)->GetTabbedContainer();
    // The close button's centre, taken to screen coordinates for a real mouse click.
    CPoint close = container->GetCloseButtonRect().CenterPoint();
    container->ClientToScreen(&close);
    pal::test::click(close);
    pump();
    EXPECT_FALSE(m.FindPane(1004)->IsClosed());

    site->refuseClose.clear();
    site->heard.clear();
    pal::test::click(close);
    pump();
    EXPECT_TRUE(m.FindPane(1004)->IsClosed());
    // Actions are heard as 100 plus the action value. Between closing and closed, the site hears
    // 1006 shown.
    EXPECT_EQ(site->heard, (std::vector<std::pair<int, int>>{{XTP_DPN_CLOSEPANE, 1004},
                                                             {100 + xtpPaneActionClosing, 1004},
                                                             {XTP_DPN_SHOWWINDOW, 1006},
                                                             {100 + xtpPaneActionClosed, 1004}}))
        << "the first open tab comes into view";
    EXPECT_TRUE(m.FindPane(1006)->IsSelected());
}

// The site may destroy a pane on hearing that it closed, from a call or from the close button:
// the manager touches it no more, and the rest of the layout stands.
TEST_F(DockingTest, APaneTheSiteDestroysOnHearingItClosedIsGone) {
    Site* site = makeSite(CRect(0, 0, 1000, 700));
    CXTPDockingPaneManager& m = *site->manager;
    build(m);
    // The site destroys these panes when it hears that they closed.
    site->destroyWhenClosed = {1004, 1006};
    EXPECT_TRUE(m.ClosePane(1004));
    pump();
    EXPECT_EQ(m.FindPane(1004), nullptr);

    m.ShowPane(1006);
    pump();
    CXTPDockingPaneTabbedContainer* container = m.FindPane(1006)->GetTabbedContainer();
    CPoint close = container->GetCloseButtonRect().CenterPoint();
    container->ClientToScreen(&close);
    pal::test::click(close);
    pump();
    EXPECT_EQ(m.FindPane(1006), nullptr);
    // Pane 1007 shared a group with 1006 and is still found.
    EXPECT_NE(m.FindPane(1007), nullptr);
    EXPECT_NE(
        std::find(site->heard.begin(), site->heard.end(), std::make_pair(100 + xtpPaneActionClosed, 1006)),
        site->heard.end());
}

TEST_F(DockingTest, AnAttachedWindowIsTheContentAndComesBackUnparented) {
    Site* site = makeSite(CRect(0, 0, 1000, 700));
    CXTPDockingPaneManager& m = *site->manager;
    CXTPDockingPane* pane = m.CreatePane(7, CRect(0, 0, 250, 100), xtpPaneDockLeft);
    Content own;
    // The content starts as a hidden 5x5 child of the site.
    ASSERT_TRUE(own.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD, CRect(0, 0, 5, 5), site, 77));
    pane->Attach(&own);
    pump();
    EXPECT_EQ(pane->GetChild(), &own);
    // Attaching reparents the window to the pane's tab container and shows it.
    EXPECT_EQ(::GetParent(own.m_hWnd), pane->GetTabbedContainer()->m_hWnd);
    EXPECT_TRUE(own.IsWindowVisible());
    CRect rc;
    own.GetWindowRect(&rc);
    EXPECT_EQ(rc, pane->GetPaneWindowRect()) << "it fills the pane";

    // TRUE asks for the focus.
    m.ShowPane(pane, TRUE);
    EXPECT_EQ(::GetFocus(), own.m_hWnd) << "the keyboard focus moves into the content";

    EXPECT_EQ(pane->Detach(), &own);
    EXPECT_EQ(pane->GetChild(), nullptr);
    // The detached window has no parent and is hidden. The test still owns it, so it destroys it.
    EXPECT_EQ(::GetParent(own.m_hWnd), nullptr);
    EXPECT_FALSE(own.IsWindowVisible());
    own.DestroyWindow();
}

// Builds a layout that has every kind of place: docked groups with tabs, a floating pane, a
// collapsed one and a closed one.
void buildMixed(CXTPDockingPaneManager& m) {
    build(m);
    // The floating rect is given in screen coordinates.
    m.FloatPane(m.FindPane(1021), CRect(1300, 200, 1600, 520));
    // Hide collapses 1003 to its side instead of closing it.
    m.FindPane(1003)->Hide();
    m.ClosePane(1013);
    m.ShowPane(1006, FALSE);
}

TEST_F(DockingTest, ALayoutStoredAndLoadedIntoAFreshManagerIsTheSame) {
    Site* first = makeSite(CRect(0, 0, 1200, 800));
    buildMixed(*first->manager);
    pump();
    // With true, describe also gives the places, such as the floating rect, so a whole-string
    // comparison catches any moved pane.
    const std::string before = describe(*first->manager, true);
    EXPECT_EQ(before, "S|(S-([1006*,1004,1007] [1003,1005*]^0) S-(C [1012*,1013!]) [1023*]) "
                      "F[1021*]@1300,200,1600,520");
    const std::string xml = store(*first->manager);

    Site* second = makeSite(CRect(0, 0, 1200, 800));
    // A fresh manager on a second site of the same size.
    ASSERT_TRUE(load(*second->manager, xml));
    pump();
    EXPECT_EQ(describe(*second->manager, true), before);
    EXPECT_EQ(second->manager->FindPane(1006)->GetTitle(), L"Model tree");
    EXPECT_TRUE(second->manager->FindPane(1003)->IsHidden());
    EXPECT_TRUE(second->manager->FindPane(1021)->IsFloating());
    EXPECT_TRUE(second->manager->FindPane(1013)->IsClosed());
    // Pane 1006 is expected to land on the same pixels in both sites.
    EXPECT_EQ(rectOf(second, second->manager->FindPane(1006)), rectOf(first, first->manager->FindPane(1006)));
    // Storing the loaded layout gives back the same XML, byte for byte.
    EXPECT_EQ(store(*second->manager), xml);
}

TEST_F(DockingTest, LoadingKeepsTheContentOfPanesItKnowsAndThePanesItDoesNot) {
    Site* site = makeSite(CRect(0, 0, 1200, 800));
    CXTPDockingPaneManager& m = *site->manager;
    m.CreatePane(1, CRect(0, 0, 200, 100), xtpPaneDockLeft)->SetTitle(L"One");
    // The layout is stored while only pane 1 exists. Pane 2 is made afterwards.
    const std::string xml = store(m);
    m.CreatePane(2, CRect(0, 0, 200, 100), xtpPaneDockRight)->SetTitle(L"Two");
    pump();
    CWnd* content = m.FindPane(1)->GetChild();
    ASSERT_NE(content, nullptr);
    ASSERT_TRUE(load(m, xml));
    pump();
    // Loading keeps the very window pane 1 already had.
    EXPECT_EQ(m.FindPane(1)->GetChild(), content);
    EXPECT_TRUE(content->IsWindowVisible());
    ASSERT_NE(m.FindPane(2), nullptr) << "a pane the layout does not know is not lost";
    EXPECT_TRUE(m.FindPane(2)->IsClosed());
    m.ShowPane(2);
    pump();
    // Shown again, the pane the layout did not know still gets a non-empty place.
    EXPECT_FALSE(m.FindPane(2)->GetPaneWindowRect().IsRectEmpty());
}

struct PlaceCase {
    const char* name;
    int pane;
};

// Makes gtest print a case by its name.
void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

class ClosedAndShown : public DockingTest, public ::testing::WithParamInterface<PlaceCase> {};

// Runs for a tab in the Left group, the Right pane left alone once 1021 floated out, the floating
// pane, and the pane in the group that was hidden.
TEST_P(ClosedAndShown, APaneComesBackToItsPlace) {
    Site* site = makeSite(CRect(0, 0, 1200, 800));
    CXTPDockingPaneManager& m = *site->manager;
    buildMixed(m);
    CXTPDockingPane* pane = m.FindPane(GetParam().pane);
    // Brought to the front first, so the layout recorded before closing has it selected.
    m.ShowPane(pane, FALSE);
    pump();
    const std::string before = describe(m, true);
    const CRect rc = pane->GetPaneWindowRect();
    ASSERT_TRUE(m.ClosePane(pane));
    pump();
    // Closing must change the layout, or the final equality would prove nothing.
    EXPECT_NE(describe(m), before);
    m.ShowPane(pane, FALSE);
    pump();
    EXPECT_EQ(describe(m, true), before);
    EXPECT_EQ(pane->GetPaneWindowRect(), rc);
}

INSTANTIATE_TEST_SUITE_P(Places, ClosedAndShown,
                         ::testing::Values(PlaceCase{"Tabbed", 1007}, PlaceCase{"DockedAlone", 1023},
                                           PlaceCase{"Floating", 1021}, PlaceCase{"Collapsed", 1005}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pane docked below a side group shares that group's column by the heights both were made
// with, not by the group's width: a short pane below a tall group still shows some rows.
TEST_F(DockingTest, APaneBelowASideGroupSharesItsColumnByTheirHeights) {
    struct Case {
        CRect group; // the side group's pane as made
        int belowHeight;
        XTPDockingPaneDirection side;
    };
    // For example, the first case made the group 140 high and the pane below it 40 high, so the
    // pane below should get 40/180, about 0.22, of the column.
    const Case cases[] = {
        {CRect(0, 0, 300, 140), 40, xtpPaneDockLeft},
        {CRect(0, 0, 300, 140), 140, xtpPaneDockLeft},
        {CRect(0, 0, 270, 300), 100, xtpPaneDockRight},
    };
    for (const Case& c : cases) {
        Site* site = makeSite(CRect(0, 0, 1200, 800));
        CXTPDockingPaneManager& m = *site->manager;
        CXTPDockingPane* group = m.CreatePane(1, c.group, c.side);
        m.AttachPane(m.CreatePane(2, CRect(0, 0, 200, 120), c.side), group);
        CXTPDockingPane* below = m.CreatePane(3, CRect(0, 0, 270, c.belowHeight), xtpPaneDockBottom, group);
        pump();
        const CRect top = rectOf(site, group), under = rectOf(site, below);
        // share is the height split that was laid out, and made is the split the sizes were made
        // with. They must agree within 0.02.
        const double share = static_cast<double>(under.Height()) / (top.Height() + under.Height());
        const double made = static_cast<double>(c.belowHeight) / (c.group.Height() + c.belowHeight);
        EXPECT_NEAR(share, made, 0.02) << c.group.Height() << " over " << c.belowHeight;
        // In the first case the column is the group's 300, not the 270 the lower pane was made
        // with.
        EXPECT_EQ(top.Width(), c.group.Width()) << "the column keeps the group's width";
        EXPECT_EQ(under.Width(), top.Width());
        // Taken out and put back, the pane asks for its height again.
        m.ClosePane(below);
        pump();
        m.ShowPane(below, FALSE);
        pump();
        EXPECT_EQ(rectOf(site, below).Height(), under.Height());
        EXPECT_EQ(checkSane(m, site), "");
        // Each case builds a site of its own and destroys it, so the cases share no layout.
        destroySite(site);
    }
}

// While selection is blocked, panes that open go behind the tab in front of their group; a group
// with nothing open shows the pane that opens; the last unblock lets shown panes come forward.
TEST_F(DockingTest, WhileSelectionIsBlockedAShownPaneOpensBehindTheTabInFront) {
    Site* site = makeSite(CRect(0, 0, 1200, 800));
    CXTPDockingPaneManager& m = *site->manager;
    build(m);
    m.ShowPane(1004, FALSE);
    // These closed panes show with '!' in the layout.
    for (int id : {1007, 1023, 1021})
        ASSERT_TRUE(m.ClosePane(id));
    pump();
    ASSERT_EQ(describe(m), "S|(S-([1006,1004*,1007!] [1003,1005*]) S-(C [1012,1013*]) [1023!,1021!])");
    // The content window of 1004, the front tab of the Left group.
    const HWND front = m.FindPane(1004)->GetChildHwnd();

    // Blocked twice. Only the second unblock lifts it.
    m.BlockPaneSelection(true);
    m.BlockPaneSelection(true);
    const struct {
        int shown;
        BOOL focus;
        const char* layout;
    } steps[] = {
        {1007, TRUE, "S|(S-([1006,1004*,1007] [1003,1005*]) S-(C [1012,1013*]) [1023!,1021!])"},
        {1012, FALSE, "S|(S-([1006,1004*,1007] [1003,1005*]) S-(C [1012,1013*]) [1023!,1021!])"},
        {1021, FALSE, "S|(S-([1006,1004*,1007] [1003,1005*]) S-(C [1012,1013*]) [1023!,1021*])"},
        {1023, FALSE, "S|(S-([1006,1004*,1007] [1003,1005*]) S-(C [1012,1013*]) [1023,1021*])"},
    };
    for (const auto& step : steps) {
        m.ShowPane(step.shown, step.focus);
        pump();
        EXPECT_EQ(describe(m), step.layout) << step.shown;
    }
    EXPECT_TRUE(::IsWindowVisible(front)) << "the front pane's content still shows";
    EXPECT_NE(::GetFocus(), m.FindPane(1007)->GetChildHwnd());

    m.BlockPaneSelection(false);
    m.ShowPane(1007, FALSE);
    // One unblock of two leaves the block on, so 1007 still cannot come to the front.
    EXPECT_TRUE(m.IsPaneSelectionBlocked()) << "blocks nest";
    EXPECT_FALSE(m.FindPane(1007)->IsSelected());
    m.BlockPaneSelection(false);
    m.ShowPane(1007, FALSE);
    pump();
    EXPECT_TRUE(m.FindPane(1007)->IsSelected());
    EXPECT_EQ(checkSane(m, site), "");
}

TEST_F(DockingTest, TheBarBetweenAGroupAndTheClientMovesRoomUnlessLocked) {
    Site* site = makeSite(CRect(0, 0, 1000, 700));
    CXTPDockingPaneManager& m = *site->manager;
    CXTPDockingPane* pane = m.CreatePane(1, CRect(0, 0, 250, 100), xtpPaneDockLeft);
    pump();
    const CRect before = rectOf(site, pane);
    // Two pixels right of the group's right edge, halfway down, where the bar is expected.
    CPoint bar(before.right + 2, before.CenterPoint().y);
    site->ClientToScreen(&bar);
    // Hover, press, two moves and release, pumping between, so the bar sees each step.
    auto drag = [&](int dx) {
        pal::test::mouseMove(bar);
        pal::test::mouseDown(bar);
        pump();
        pal::test::mouseMove(CPoint(bar.x + dx / 2, bar.y));
        pump();
        pal::test::mouseMove(CPoint(bar.x + dx, bar.y));
        pump();
        pal::test::mouseUp(CPoint(bar.x + dx, bar.y));
        pump();
    };
    drag(60);
    // The 250-wide pane widens by the 60-pixel drag to 310.
    EXPECT_EQ(rectOf(site, pane).Width(), 310);
    // The client begins 5 pixels past the pane's right edge.
    EXPECT_EQ(site->clientRect().left, rectOf(site, pane).right + 5);
    // The bar moved with the pane's edge, so the next press must be 60 pixels further right.
    bar.x += 60;
    m.LockPanes(TRUE);
    drag(-100);
    EXPECT_EQ(rectOf(site, pane).Width(), 310);
    m.LockPanes(FALSE);
    drag(-2000);
    // A drag far past the frame's edge leaves the pane 20 pixels wide.
    EXPECT_EQ(rectOf(site, pane).Width(), 20) << "a pane keeps a sliver";
}

TEST_F(DockingTest, ACollapsedPaneSlidesOutFromItsSideAndBackWhenLeft) {
    Site* site = makeSite(CRect(0, 0, 1000, 700));
    CXTPDockingPaneManager& m = *site->manager;
    CXTPDockingPane* pane = m.CreatePane(1, CRect(0, 0, 250, 100), xtpPaneDockRight);
    pane->SetTitle(L"Layers");
    pump();
    pane->Hide();
    pump();
    EXPECT_TRUE(pane->IsHidden());
    CXTPDockingPaneAutoHidePanel* panel = m.GetAutoHidePanel(xtpPaneDockRight);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsWindowVisible());
    CRect strip;
    panel->GetWindowRect(&strip);
    site->ScreenToClient(&strip);
    // The client's right edge meets the strip's left edge.
    EXPECT_EQ(site->clientRect().right, strip.left) << "the client gives the strip its room only";
    ASSERT_EQ(panel->GetTabs().size(), 1u);

    // Resting the pointer on the tab slides the pane out, over the client; leaving takes it back.
    CPoint tab = panel->GetTabs().front().first.CenterPoint();
    panel->ClientToScreen(&tab);
    pal::test::mouseMove(tab);
    pump();
    // Hovering alone does nothing until the hover delay has passed on the fixture's clock.
    EXPECT_EQ(m.GetActiveAutoHidePane(), nullptr);
    advance(CXTPDockingPaneAutoHidePanel::kHoverDelay);
    pump();
    ASSERT_EQ(m.GetActiveAutoHidePane(), pane);
    CRect fly = pane->GetTabbedContainer()->GetPaneWindowRect();
    site->ScreenToClient(&fly);
    EXPECT_EQ(fly.right, strip.left);
    // The pane slides out at its made width of 250, against the strip.
    EXPECT_EQ(fly.Width(), 250);
    // Moves the pointer away from the strip and the pane before waiting out the dismiss delay.
    pal::test::mouseMove(CPoint(100, 300));
    advance(CXTPDockingPaneAutoHidePanel::kDismissDelay);
    pump();
    EXPECT_EQ(m.GetActiveAutoHidePane(), nullptr);
    EXPECT_FALSE(pane->GetTabbedContainer()->IsWindowVisible());

    // A click slides it out with the focus; the pin puts it back in its place.
    pal::test::click(tab);
    pump();
    ASSERT_EQ(m.GetActiveAutoHidePane(), pane);
    EXPECT_EQ(::GetFocus(), pane->GetChildHwnd());
    advance(CXTPDockingPaneAutoHidePanel::kDismissDelay);
    pump();
    // The dismiss delay passes, but the pane has the focus, so it stays out.
    EXPECT_EQ(m.GetActiveAutoHidePane(), pane) << "it stays while it has the focus";
    CXTPDockingPaneTabbedContainer* container = pane->GetTabbedContainer();
    CPoint pin = container->GetPinButtonRect().CenterPoint();
    container->ClientToScreen(&pin);
    pal::test::click(pin);
    pump();
    EXPECT_FALSE(pane->IsHidden());
    EXPECT_FALSE(panel->IsWindowVisible());
    EXPECT_EQ(rectOf(site, pane).Width(), 250);
    // Pinned back, the pane docks on the right again, outside the client.
    EXPECT_GE(rectOf(site, pane).left, site->clientRect().right);
}

TEST_F(DockingTest, DestroyedPanesAreGoneAndTheirContentIsGivenBack) {
    Site* site = makeSite(CRect(0, 0, 1000, 700));
    CXTPDockingPaneManager& m = *site->manager;
    build(m);
    pump();
    CWnd* content = m.FindPane(1004)->GetChild();
    ASSERT_NE(content, nullptr);
    m.DestroyPane(1004);
    EXPECT_EQ(m.FindPane(1004), nullptr);
    // The destroyed pane's content window is given back with no parent.
    EXPECT_EQ(::GetParent(content->m_hWnd), nullptr);
    m.DestroyPane(1006);
    m.DestroyPane(1007);
    pump();
    // 1004, 1006 and 1007 made up the whole Left group, so with all three gone that group is gone
    // too and 1003's group stands in its place.
    EXPECT_EQ(describe(m), "S|([1003,1005*] S-(C [1012,1013*]) [1023,1021*])")
        << "a group that lost its panes leaves no empty place";
    EXPECT_EQ(checkSane(m, site), "");
}

// A derived manager makes its own panes; one of them cannot exchange itself.
class NotePane : public CXTPDockingPane {
public:
    using CXTPDockingPane::CXTPDockingPane;
    // Text carried through store and load under the name "Note".
    CString note;
    BOOL DoPropExchange(CXTPPropExchange* pPX) override {
        // The base exchange runs first. Pane 13 then reports failure whether the layout is being
        // stored or loaded.
        if (!CXTPDockingPane::DoPropExchange(pPX) || GetID() == 13)
            return FALSE;
        PX_String(pPX, L"Note", note);
        return TRUE;
    }
};

class NoteManager : public CXTPDockingPaneManager {
public:
    // Docking panes are made as NotePane. Every other type comes from the base manager.
    CXTPDockingPaneBase* OnCreatePane(XTPDockingPaneType type, CXTPDockingPaneLayout* pLayout) override {
        if (type == xtpPaneTypeDockingPane)
            return new NotePane(pLayout);
        return CXTPDockingPaneManager::OnCreatePane(type, pLayout);
    }
};

// collect keeps no state of its own, so the lines it is given go to this global.
std::vector<std::string> g_notices;
void collect(const std::string& line) {
    g_notices.push_back(line);
}

TEST_F(DockingTest, TheFactoryMakesThePanesAndOneThatCannotExchangeIsSkipped) {
    Site* site = makeSite(CRect(0, 0, 1000, 700), std::make_unique<NoteManager>());
    CXTPDockingPaneManager& m = *site->manager;
    for (int id : {11, 12, 13}) {
        // The cast succeeding shows that CreatePane made its pane through NoteManager.
        auto* pane = dynamic_cast<NotePane*>(m.CreatePane(id, CRect(0, 0, 200, 100), xtpPaneDockLeft));
        ASSERT_NE(pane, nullptr);
        pane->note.Format(L"note %d", id);
    }
    g_notices.clear();
    pal::notice::setSink(&collect);
    const std::string xml = store(m);
    // Storing raises exactly one notice, and it names pane 13, the one that cannot exchange
    // itself.
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_NE(g_notices[0].find("13"), std::string::npos);

    Site* other = makeSite(CRect(0, 0, 1000, 700), std::make_unique<NoteManager>());
    ASSERT_TRUE(load(*other->manager, xml));
    // The sink is reset once the load has run, so it no longer points at collect.
    pal::notice::setSink(nullptr);
    // Only panes 12 and 11 come back. Pane 13 was skipped when the layout was stored.
    EXPECT_EQ(describe(*other->manager), "S|([12*] [11*] C)");
    auto* twelve = dynamic_cast<NotePane*>(other->manager->FindPane(12));
    ASSERT_NE(twelve, nullptr);
    EXPECT_EQ(twelve->note, L"note 12");
}

TEST_F(DockingTest, AFrameThatGrowsOrShrinksKeepsItsPanesAndAClient) {
    Site* site = makeSite(CRect(0, 0, 1200, 800));
    CXTPDockingPaneManager& m = *site->manager;
    build(m);
    pump();
    site->MoveWindow(0, 0, 400, 300);
    pump();
    EXPECT_EQ(checkSane(m, site), "");
    // Shrunk to 400x300, the frame still leaves the client at least 32 pixels wide.
    EXPECT_GE(site->clientRect().Width(), 32);
    site->MoveWindow(0, 0, 1900, 1000);
    pump();
    // Grown again, the Left group returns to its made width of 300.
    EXPECT_EQ(rectOf(site, m.FindPane(1004)).Width(), 300) << "docked sizes come back";
    EXPECT_EQ(checkSane(m, site), "");
}

} // namespace
} // namespace dockingtest

namespace dockingtest {
namespace {

// Presses at `from`, moves in two steps and lets go at `to` (screen points), pumping between.
void dragMouse(CPoint from, CPoint to) {
    pal::test::mouseMove(from);
    pal::test::mouseDown(from);
    pal::test::pump();
    // Integer midpoint between the two points.
    pal::test::mouseMove(CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
    pal::test::pump();
    pal::test::mouseMove(to);
    pal::test::pump();
    pal::test::mouseUp(to);
    pal::test::pump();
}

TEST_F(DockingTest, TheMouseTearsAPaneOffMovesItsFrameAndSizesIt) {
    Site* site = makeSite(CRect(0, 0, 1000, 700));
    CXTPDockingPaneManager& m = *site->manager;
    CXTPDockingPane* pane = m.CreatePane(1, CRect(0, 0, 250, 100), xtpPaneDockLeft);
    pump();
    CXTPDockingPaneTabbedContainer* container = pane->GetTabbedContainer();
    CRect caption = container->GetCaptionRect();
    container->ClientToScreen(&caption);
    // 40 pixels into the docked caption, at its middle height.
    const CPoint grip(caption.left + 40, caption.CenterPoint().y);
    dragMouse(grip, grip + CSize(200, 100));
    ASSERT_TRUE(pane->IsFloating());
    CXTPDockingPaneMiniWnd* mini = m.GetLayout()->GetFloatingFrames().front();
    CRect first;
    mini->GetWindowRect(&first);
    // The floating frame is 8 pixels wider than the docked 250.
    EXPECT_EQ(first.Width(), 250 + 8) << "it floats at its docked size";

    // Its caption moves the frame; its border sizes it.
    container->GetWindowRect(&caption);
    // Once floating, the container's top 10 pixels are grabbed as its caption.
    const CPoint title(caption.left + 40, caption.top + 10);
    dragMouse(title, title + CSize(50, 40));
    CRect moved;
    mini->GetWindowRect(&moved);
    // The frame moved by exactly the drag, and its floating rect follows it.
    EXPECT_EQ(moved, first + CPoint(50, 40));
    EXPECT_EQ(mini->GetFloatingRect(), moved);
    // Two pixels inside the bottom-right corner, on the border.
    const CPoint corner(moved.right - 2, moved.bottom - 2);
    dragMouse(corner, corner + CSize(60, 30));
    CRect sized;
    mini->GetWindowRect(&sized);
    EXPECT_EQ(sized, CRect(moved.left, moved.top, moved.right + 60, moved.bottom + 30));
    EXPECT_EQ(mini->GetFloatingRect(), sized);

    // Rolled up, the frame keeps its caption only, and nothing below is covered by the rest.
    mini->Collapse();
    CRect rolled;
    mini->GetWindowRect(&rolled);
    EXPECT_EQ(rolled.TopLeft(), sized.TopLeft());
    // The rolled-up frame keeps its top-left corner and is less than 40 pixels high.
    EXPECT_LT(rolled.Height(), 40);
    mini->Expand();
    mini->GetWindowRect(&rolled);
    // Expanding restores the exact rect it had before.
    EXPECT_EQ(rolled, sized);

    // Docked again, its frame goes and its window comes back into the main frame.
    m.DockPane(pane, xtpPaneDockRight);
    pump();
    EXPECT_FALSE(pane->IsFloating());
    EXPECT_TRUE(m.GetLayout()->GetFloatingFrames().empty());
    // Docked again, the container's parent is the site window.
    EXPECT_EQ(::GetParent(pane->GetTabbedContainer()->m_hWnd), site->m_hWnd);
    EXPECT_GE(rectOf(site, pane).left, site->clientRect().right);

    // Locked panes do not tear off.
    CXTPDockingPane* other = m.CreatePane(2, CRect(0, 0, 250, 100), xtpPaneDockRight);
    pump();
    m.LockPanes(TRUE);
    other->GetTabbedContainer()->GetWindowRect(&caption);
    // A drag on the caption by 200 pixels left and down. While panes are locked it must not float
    // the pane.
    dragMouse(CPoint(caption.left + 30, caption.top + 10), CPoint(caption.left - 200, caption.top + 200));
    EXPECT_FALSE(other->IsFloating());
}

// Docked beside what moving it takes away (its own floating frame, the splitter it leaves), a
// pane goes to the frame's side; the neighbour that went is not looked at again.
TEST_F(DockingTest, APaneDockedBesideWhatItsMoveTakesAwayGoesToTheFramesSide) {
    Site* site = makeSite(CRect(0, 0, 1000, 700));
    CXTPDockingPaneManager& m = *site->manager;
    CXTPDockingPane* first = m.CreatePane(1, CRect(0, 0, 250, 100), xtpPaneDockLeft);
    CXTPDockingPane* second = m.CreatePane(2, CRect(0, 0, 250, 100), xtpPaneDockBottom, first);
    pump();
    // The frame that floating pane 1 makes.
    CXTPDockingPaneMiniWnd* mini = m.FloatPane(first, CRect(300, 200, 600, 500));
    ASSERT_NE(mini, nullptr);
    pump();
    // Docking pane 1 beside its own floating frame, which the move takes away, puts the pane on
    // the frame's right side.
    m.DockPane(first, xtpPaneDockRight, mini);
    pump();
    EXPECT_FALSE(first->IsFloating());
    EXPECT_TRUE(m.GetLayout()->GetFloatingFrames().empty());
    EXPECT_GE(rectOf(site, first).left, site->clientRect().right);
    EXPECT_EQ(checkSane(m, site), "");

    // The splitter that held the two goes when the second leaves it for a place beside it.
    m.DockPane(first, xtpPaneDockTop, second);
    pump();
    // After the previous dock, second's tab container sits in a splitter.
    CXTPDockingPaneBase* split = second->GetTabbedContainer()->GetContainer();
    ASSERT_NE(split, nullptr);
    ASSERT_EQ(split->GetType(), xtpPaneTypeSplitterContainer);
    // Moving second out of that splitter takes the splitter away. The dock beside it must still
    // succeed, with the layout left sane.
    m.DockPane(second, xtpPaneDockLeft, split);
    pump();
    EXPECT_FALSE(second->IsFloating());
    EXPECT_EQ(checkSane(m, site), "");
}

} // namespace
} // namespace dockingtest

namespace dockingtest {
namespace {

// The frame's window procedure as it was when laterHook went in. laterHook forwards every message
// to it.
WNDPROC g_before = nullptr;
// Counts the messages that reach laterHook.
int g_seen = 0;
LRESULT laterHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ++g_seen;
    return ::CallWindowProcW(g_before, hwnd, message, wParam, lParam);
}

TEST_F(DockingTest, AManagerThatGoesBeforeItsFrameLeavesTheFrameWhole) {
    Site* site = makeSite(CRect(0, 0, 1000, 700));
    site->manager->CreatePane(1, CRect(0, 0, 250, 100), xtpPaneDockLeft);
    pump();
    Content* content = site->contents.at(1).get();
    // Someone else hooks the frame after the manager did.
    g_before = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(site->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&laterHook)));
    // The content's and site's references to the manager are cleared before managers_ is cleared,
    // so nothing that outlives the manager points at it.
    content->manager = nullptr;
    site->manager = nullptr;
    managers_.clear();
    // The content window stays the frame's child, hidden.
    EXPECT_EQ(::GetParent(content->m_hWnd), site->m_hWnd) << "the content window stays the frame's";
    EXPECT_FALSE(content->IsWindowVisible());
    g_seen = 0;
    site->MoveWindow(0, 0, 800, 600);
    pump();
    // After the manager is gone, messages still reach the hook installed above it.
    EXPECT_GT(g_seen, 0);
    CRect client;
    site->GetClientRect(&client);
    // The site's own client area is its whole client rect again.
    EXPECT_EQ(site->clientRect(), client) << "the view has the whole frame again";
}

} // namespace
} // namespace dockingtest
