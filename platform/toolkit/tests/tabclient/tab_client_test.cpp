// The MDI tab client: tabs follow the document windows, clicks and drags select and regroup
// them, and the groups survive a save and a load.
#include "tab_client_fixture.h"

#include "pal/test/hooks.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"

#include <dlfcn.h>
#include <map>
#include <set>

namespace {

using toolkit_test::TabClientTest;

// Screen point of a tab's centre, or of a point in a group's client area.
CPoint onScreen(CWnd* client, CPoint point) {
    // The point is passed by value, so the caller's point stays in client coordinates.
    client->ClientToScreen(&point);
    return point;
}

TEST_F(TabClientTest, EveryDocumentWindowHasATabAndOnlyTheSelectedOneShows) {
    open(3);
    ASSERT_EQ(tabs.GetWorkspaceCount(), 1);
    CXTPTabClientWnd::CWorkspace* ws = tabs.GetWorkspace(0);
    ASSERT_EQ(ws->GetItemCount(), 3);
    EXPECT_EQ(ws->GetItem(0)->GetCaption(), L"Sheet1");
    EXPECT_EQ(ws->GetItem(2)->GetCaption(), L"Sheet3");
    EXPECT_EQ(ws->GetItem(2)->GetTooltip(), L"Sheet3");
    EXPECT_EQ(ws->GetSelectedItem(), ws->GetItem(2)) << "the active document's tab";
    for (int i = 0; i < 3; ++i) {
        const HWND h = ws->GetItem(i)->GetHandle();
        EXPECT_EQ(::IsWindowVisible(h) != FALSE, i == 2);
        EXPECT_FALSE(::GetWindowLongPtrW(h, GWL_STYLE) & WS_CAPTION) << "the tab is its caption";
    }
    // The selected document fills the area under the strip.
    CRect child;
    ::GetWindowRect(ws->GetItem(2)->GetHandle(), &child);
    // Brings the child's screen rectangle into tab-client coordinates so it can be compared with
    // the workspace's client rectangle.
    tabs.ScreenToClient(&child);
    EXPECT_EQ(child, ws->GetClientRect());
    EXPECT_EQ(ws->GetHeaderRect().bottom, ws->GetClientRect().top);

    // Activating another document through the frame selects its tab; closing it drops the tab.
    main->MDIActivate(CWnd::FromHandle(ws->GetItem(0)->GetHandle()));
    EXPECT_EQ(ws->GetCurSel(), 0);
    // The handle is kept before the close, because the item it came from is gone afterwards.
    const HWND closing = ws->GetItem(0)->GetHandle();
    ::SendMessageW(closing, WM_CLOSE, 0, 0);
    run.pump();
    EXPECT_FALSE(::IsWindow(closing));
    EXPECT_EQ(app.GetOpenDocumentCount(), 2);
    ASSERT_EQ(ws->GetItemCount(), 2);
    EXPECT_EQ(ws->GetItem(0)->GetCaption(), L"Sheet2");
    EXPECT_EQ(ws->GetSelectedItem()->GetHandle(), activeChild()) << "a neighbour takes over";
}

// A window's DC is what the window layer presents from: each one taken on a window puts that
// window's area on screen again, drawn on or not. Counted here in front of the layer's own.
std::map<HWND, int> gWindowDCs;
} // namespace

// Defined at global scope, outside the unnamed namespace, so calls in this process reach it first.
// dlsym with RTLD_NEXT finds the symbol named in the string in the objects loaded after this one.
HDC GetDC(HWND hwnd) {
    using Real = HDC (*)(HWND);
    // Static, so the lookup runs once, on the first call.
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "_Z5GetDCP6HWND__"));
    // The count goes up before the real call, so every DC taken is counted; a window never seen
    // starts from 0.
    ++gWindowDCs[hwnd];
    return real(hwnd);
}

namespace {

// The idle updates that follow every message a person causes elsewhere (a ribbon tab clicked)
// find the documents as they were: they lay the strip out again and put nothing on screen.
TEST_F(TabClientTest, AnIdleUpdateWithNothingChangedPresentsNothing) {
    open(2);
    ASSERT_EQ(tabs.GetWorkspaceCount(), 1);
    const CRect before = tabs.GetWorkspace(0)->GetItem(1)->GetRect();
    // Cleared after open, so the DCs from the first layout and paint are not counted; only the
    // three idle updates are measured.
    gWindowDCs.clear();
    for (int update = 0; update < 3; ++update)
        tabs.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    // operator[] inserts 0 for a window that took no DC, which makes an untouched window read as
    // 0.
    EXPECT_EQ(gWindowDCs[tabs.m_hWnd], 0);
    EXPECT_EQ(gWindowDCs[main->m_hWnd], 0);
    EXPECT_EQ(tabs.GetWorkspace(0)->GetItem(1)->GetRect(), before) << "measured as before";
}

TEST_F(TabClientTest, AClickSelectsATabUnlessTheBeforeClickHookRefuses) {
    open(2);
    CXTPTabClientWnd::CWorkspace* ws = tabs.GetWorkspace(0);
    // dynamic_cast gives null for any other workspace type; the ASSERT stops the test before
    // hooked is used.
    auto* hooked = dynamic_cast<toolkit_test::RecordingWorkspace*>(ws);
    ASSERT_NE(hooked, nullptr) << "the factory made the workspace";
    const HWND first = ws->GetItem(0)->GetHandle();
    pal::test::click(onScreen(&tabs, ws->GetItem(0)->GetRect().CenterPoint()));
    run.pump();
    EXPECT_EQ(activeChild(), first);
    EXPECT_EQ(hooked->selections.back(), first);

    // From here on the hook refuses. The second click still reaches it, so clicks becomes 2, but
    // the active child stays unchanged.
    hooked->refuse = true;
    pal::test::click(onScreen(&tabs, ws->GetItem(1)->GetRect().CenterPoint()));
    run.pump();
    EXPECT_EQ(activeChild(), first) << "the refused click changes nothing";
    EXPECT_EQ(hooked->clicks, 2);
}

TEST_F(TabClientTest, ATabDraggedIntoItsDocumentMakesANewGroupAndDraggedBackLeavesOne) {
    tabs.EnableGroups();
    open(3);
    CXTPTabClientWnd::CWorkspace* ws = tabs.GetWorkspace(0);
    // The handle is kept because the item object moves to the new workspace.
    const HWND moved = ws->GetItem(1)->GetHandle();
    // In tab-client coordinates: a point 40 in from the right edge lies in the right half of any
    // area wider than 80.
    const CRect client = ws->GetClientRect();
    // Dragged to the right half of the document area: a group beside the first.
    drag(onScreen(&tabs, ws->GetItem(1)->GetRect().CenterPoint()),
         onScreen(&tabs, CPoint(client.right - 40, client.CenterPoint().y)));
    ASSERT_EQ(tabs.GetWorkspaceCount(), 2);
    EXPECT_FALSE(tabs.IsHorizSplitting()) << "side by side";
    CXTPTabClientWnd::CWorkspace* second = tabs.GetWorkspace(1);
    ASSERT_EQ(second->GetItemCount(), 1);
    EXPECT_EQ(second->GetItem(0)->GetHandle(), moved);
    EXPECT_EQ(activeChild(), moved);
    EXPECT_EQ(tabs.GetWorkspace(0)->GetItemCount(), 2);
    // Both groups show their selected document, side by side.
    CRect left, right;
    ::GetWindowRect(tabs.GetWorkspace(0)->GetSelectedItem()->GetHandle(), &left);
    ::GetWindowRect(moved, &right);
    EXPECT_TRUE(::IsWindowVisible(tabs.GetWorkspace(0)->GetSelectedItem()->GetHandle()));
    EXPECT_EQ(left.top, right.top);
    // The second group starts one splitter width after the first ends. For example, if left.right
    // is 400 and the splitter is 4, right.left is 404.
    EXPECT_EQ(right.left, left.right + tabs.GetSplitterSize());

    // Dropped on the first group's strip, the tab goes home and its emptied group goes.
    const CRect header = tabs.GetWorkspace(0)->GetHeaderRect();
    drag(onScreen(&tabs, second->GetItem(0)->GetRect().CenterPoint()),
         onScreen(&tabs, CPoint(header.right - 20, header.CenterPoint().y)));
    // The emptied group is removed, so second is not used after this point.
    ASSERT_EQ(tabs.GetWorkspaceCount(), 1);
    EXPECT_EQ(tabs.GetWorkspace(0)->GetItemCount(), 3);
    EXPECT_EQ(tabs.GetWorkspace(0)->GetSelectedItem()->GetHandle(), moved);
}

TEST_F(TabClientTest, TheSplitterBetweenGroupsSharesTheRoomAnew) {
    tabs.EnableGroups();
    open(2);
    // TRUE asks for a horizontal split, with one group above the other.
    ASSERT_TRUE(tabs.MoveToNewGroup(tabs.GetWorkspace(0)->GetItem(1), TRUE));
    ASSERT_TRUE(tabs.IsHorizSplitting());
    CRect all;
    tabs.GetClientRect(&all);
    // Taken before the drag, so the later drag can aim at the same x.
    const CRect splitter = tabs.GetWorkspace(0)->GetSplitterRect();
    EXPECT_EQ(splitter.Height(), tabs.GetSplitterSize());
    drag(onScreen(&tabs, splitter.CenterPoint()),
         onScreen(&tabs, CPoint(splitter.CenterPoint().x, all.top + 100)));
    // The first group ends half a splitter above the drop point. With all.top at 0 and a splitter
    // of 6, its bottom is 100 - 3 = 97; integer division rounds an odd size down.
    EXPECT_EQ(tabs.GetWorkspace(0)->GetControlRect().bottom, all.top + 100 - tabs.GetSplitterSize() / 2);
    EXPECT_EQ(tabs.GetWorkspace(1)->GetControlRect().bottom, all.bottom);
    // Never past the edge: each group keeps some room.
    drag(onScreen(&tabs, tabs.GetWorkspace(0)->GetSplitterRect().CenterPoint()),
         onScreen(&tabs, CPoint(splitter.CenterPoint().x, all.bottom + 50)));
    // A drop 50 pixels past the bottom still leaves the lower group at least 40 high, and no group
    // is removed.
    EXPECT_GE(tabs.GetWorkspace(1)->GetControlRect().Height(), 40);
    EXPECT_EQ(tabs.GetWorkspaceCount(), 2);
}

TEST_F(TabClientTest, DraggingWithinTheStripReordersTheTabs) {
    open(3);
    CXTPTabClientWnd::CWorkspace* ws = tabs.GetWorkspace(0);
    const HWND first = ws->GetItem(0)->GetHandle();
    drag(onScreen(&tabs, ws->GetItem(0)->GetRect().CenterPoint()),
         onScreen(&tabs, ws->GetItem(2)->GetRect().CenterPoint()));
    // Dropped on the third tab's centre, the first tab moves to index 2 and the other two shift
    // left.
    EXPECT_EQ(ws->GetItem(2)->GetHandle(), first);
    EXPECT_EQ(ws->GetItemCount(), 3);
    EXPECT_EQ(tabs.GetWorkspaceCount(), 1) << "grouping is off";

    // MoveItem and Move by index do the same without the mouse.
    ws->MoveItem(ws->GetItem(2), 0);
    EXPECT_EQ(ws->GetItem(0)->GetHandle(), first);
    // Move takes the target index, here from 0 to 1.
    ws->GetItem(0)->Move(1);
    EXPECT_EQ(ws->GetItem(1)->GetHandle(), first);
}

TEST_F(TabClientTest, TheContextMenuMakesAndJoinsGroups) {
    tabs.EnableGroups();
    open(3);
    CXTPTabClientWnd::CWorkspace* ws = tabs.GetWorkspace(0);
    const HWND third = ws->GetItem(2)->GetHandle();
    // Queues the command the next menu returns, so ContextMenu completes without a person choosing
    // an item.
    pal::test::pushAnswer(static_cast<int>(XTP_ID_WORKSPACE_NEWHORIZONTAL));
    tabs.ContextMenu(onScreen(&tabs, ws->GetItem(2)->GetRect().CenterPoint()));
    ASSERT_EQ(tabs.GetWorkspaceCount(), 2);
    EXPECT_TRUE(tabs.IsHorizSplitting()) << "one above the other";
    EXPECT_EQ(tabs.GetWorkspace(1)->GetItem(0)->GetHandle(), third);
    // The groups run one way only: a vertical group is refused now.
    EXPECT_FALSE(tabs.MoveToNewGroup(tabs.GetWorkspace(0)->GetItem(0), FALSE));

    pal::test::pushAnswer(static_cast<int>(XTP_ID_WORKSPACE_MOVEPREVIOUS));
    tabs.ContextMenu(onScreen(&tabs, tabs.GetWorkspace(1)->GetItem(0)->GetRect().CenterPoint()));
    EXPECT_EQ(tabs.GetWorkspaceCount(), 1);
    // Zero pending answers shows that both queued answers were used by a menu.
    EXPECT_EQ(pal::test::pendingAnswers(), 0u);

    // Outside the tabs there is no menu.
    tabs.ContextMenu(onScreen(&tabs, tabs.GetWorkspace(0)->GetClientRect().CenterPoint()));
    // No answer is queued here; an unchanged count shows that no command ran.
    EXPECT_EQ(tabs.GetWorkspaceCount(), 1);
}

TEST_F(TabClientTest, TheCloseButtonOnATabClosesItsDocument) {
    // The flag is set before any tab exists; the close rectangle is then non-empty and lies inside
    // its tab.
    tabs.SetFlags(xtpWorkspaceShowCloseTab);
    open(2);
    CXTPTabClientWnd::CWorkspace* ws = tabs.GetWorkspace(0);
    const CRect close = ws->GetItem(0)->GetCloseButtonRect();
    ASSERT_FALSE(close.IsRectEmpty());
    EXPECT_TRUE(ws->GetItem(0)->GetRect().PtInRect(close.CenterPoint()));
    pal::test::click(onScreen(&tabs, close.CenterPoint()));
    run.pump();
    EXPECT_EQ(ws->GetItemCount(), 1);
    EXPECT_EQ(app.GetOpenDocumentCount(), 1);
}

TEST_F(TabClientTest, ATabShowsItsTooltipWhenThePointerRestsOnIt) {
    open(2);
    // With the manual clock, the hover delay only passes when advance moves time forward, here by
    // the double-click time.
    pal::test::setManualClock(true);
    CXTPTabClientWnd::CWorkspace* ws = tabs.GetWorkspace(0);
    pal::test::mouseMove(onScreen(&tabs, ws->GetItem(0)->GetRect().CenterPoint()));
    run.pump();
    // GetToolTipAt takes client coordinates, while mouseMove was given the screen point.
    EXPECT_EQ(tabs.GetToolTipAt(ws->GetItem(0)->GetRect().CenterPoint()), L"Sheet1");
    advance(::GetDoubleClickTime());
    run.pump();
    CWnd* tip = tabs.GetToolTipContext()->GetToolTip();
    ASSERT_NE(tip->m_hWnd, nullptr);
    EXPECT_TRUE(tip->IsWindowVisible());
    EXPECT_EQ(tabs.GetToolTipContext()->GetText(), L"Sheet1");
    EXPECT_EQ(ws->GetHighlightedItem(), ws->GetItem(0));
    // Off the tabs the tip goes.
    pal::test::mouseMove(onScreen(&tabs, ws->GetClientRect().CenterPoint()));
    run.pump();
    EXPECT_FALSE(tip->IsWindowVisible());
    tabs.EnableToolTips(FALSE);
    // With tooltips off, the lookup gives an empty string even over a tab.
    EXPECT_EQ(tabs.GetToolTipAt(ws->GetItem(0)->GetRect().CenterPoint()), L"");
}

TEST_F(TabClientTest, TheNewWindowTabMakesADocumentAndIsNeverSelected) {
    tabs.EnableGroups();
    tabs.EnableNewWindowTab();
    open(2);
    // Each group's "+" item comes after its documents and counts as an item in layout.
    EXPECT_EQ(layout(), (Layout{{L"Sheet1", L"Sheet2", L"+"}}));
    CXTPTabClientWnd::CWorkspace* ws = tabs.GetWorkspace(0);
    // Index 2 is the "+" tab. Clicking it opens Sheet3, which is inserted before the "+" and
    // selected.
    pal::test::click(onScreen(&tabs, ws->GetItem(2)->GetRect().CenterPoint()));
    run.pump();
    EXPECT_EQ(app.GetOpenDocumentCount(), 3);
    EXPECT_EQ(layout(), (Layout{{L"Sheet1", L"Sheet2", L"Sheet3", L"+"}}));
    EXPECT_EQ(ws->GetSelectedItem()->GetCaption(), L"Sheet3");

    // The last document goes: its neighbour before it takes over, and nothing new is made.
    ::SendMessageW(ws->GetItem(2)->GetHandle(), WM_CLOSE, 0, 0);
    run.pump();
    EXPECT_EQ(app.GetOpenDocumentCount(), 2);
    EXPECT_EQ(ws->GetSelectedItem()->GetCaption(), L"Sheet2");
    // A new group gets its own; a group's only document cannot leave it for a new group.
    ASSERT_TRUE(tabs.MoveToNewGroup(ws->GetItem(1), FALSE));
    EXPECT_EQ(layout(), (Layout{{L"Sheet1", L"+"}, {L"Sheet2", L"+"}}));
    EXPECT_FALSE(tabs.MoveToNewGroup(tabs.GetWorkspace(0)->GetItem(0), FALSE));
    // Item 1 of the first group is its "+" tab, which cannot move to another group.
    EXPECT_FALSE(tabs.MoveToWorkspace(tabs.GetWorkspace(0)->GetItem(1), tabs.GetWorkspace(1)));
    tabs.SaveState();
    // The size is written with four decimals, and no "+" entry appears in the saved string.
    EXPECT_EQ(app.GetProfileString(L"TabClient", L"Group0"), L"0.5000|Sheet1|Sheet1");
    tabs.EnableNewWindowTab(FALSE);
    // Turning the "+" tab off removes it from every group.
    EXPECT_EQ(layout(), (Layout{{L"Sheet1"}, {L"Sheet2"}}));
}

TEST_F(TabClientTest, ANewThemeRepaintsTheTabsInItsColours) {
    open(1);
    CXTPTabClientWnd::CWorkspace* ws = tabs.GetWorkspace(0);
    const CPoint strip(ws->GetHeaderRect().right - 5, ws->GetHeaderRect().top + 3);
    // Sampled 5 pixels in from the strip's right edge and 3 down from its top.
    const COLORREF before = pal::test::snapshot(tabs.m_hWnd, true).pixel(strip.x, strip.y);
    ASSERT_TRUE(CXTPPaintManager::Current()->SetTheme(L"office2016black"));
    tabs.RefreshTheme();
    const COLORREF after = pal::test::snapshot(tabs.m_hWnd, true).pixel(strip.x, strip.y);
    // The theme belongs to the whole process, so it is set back before the checks run.
    CXTPPaintManager::Current()->SetTheme(L"office2013light");
    EXPECT_NE(before, after);
    EXPECT_EQ(after, tabs.GetPaintManager()->m_clrSet.clrBackground);
}

TEST_F(TabClientTest, TabsAtTheBottomLeaveTheDocumentAbove) {
    open(1);
    tabs.SetTabPosition(xtpTabPositionBottom);
    CXTPTabClientWnd::CWorkspace* ws = tabs.GetWorkspace(0);
    CRect all;
    tabs.GetClientRect(&all);
    EXPECT_EQ(ws->GetHeaderRect().bottom, all.bottom);
    EXPECT_EQ(ws->GetClientRect().top, all.top);
}

TEST_F(TabClientTest, HiddenTabsAndDetachGiveTheWindowsTheirFramesBack) {
    open(2);
    CXTPTabClientWnd::CWorkspace* ws = tabs.GetWorkspace(0);
    ws->GetItem(0)->SetVisible(FALSE);
    EXPECT_TRUE(ws->GetItem(0)->GetRect().IsRectEmpty());
    EXPECT_FALSE(ws->GetItem(0)->IsVisible());
    ws->GetItem(1)->SetCaption(L"Renamed");
    EXPECT_EQ(ws->GetItem(1)->GetCaption(), L"Renamed");

    const HWND a = ws->GetItem(0)->GetHandle();
    const HWND b = ws->GetItem(1)->GetHandle();
    // Detach drops every workspace; a later Attach rebuilds one group from the children that are
    // still open.
    tabs.Detach();
    EXPECT_FALSE(tabs.IsAttached());
    EXPECT_EQ(tabs.GetWorkspaceCount(), 0);
    for (HWND h : {a, b}) {
        EXPECT_TRUE(::GetWindowLongPtrW(h, GWL_STYLE) & WS_CAPTION);
        EXPECT_TRUE(::IsWindowVisible(h));
    }
    EXPECT_TRUE(tabs.Attach(main)) << "and it can come back";
    EXPECT_EQ(tabs.GetWorkspace(0)->GetItemCount(), 2);
}

// ---- saved state ------------------------------------------------------------------------------

TEST_F(TabClientTest, TheGroupsAreSavedAndRestored) {
    tabs.EnableGroups();
    open(4);
    CXTPTabClientWnd::CWorkspace* ws = tabs.GetWorkspace(0);
    // Sheet4 goes to a new side-by-side group, and Sheet2 then joins it at index 0. That gives
    // {Sheet1, Sheet3} and {Sheet2, Sheet4}.
    ASSERT_TRUE(tabs.MoveToNewGroup(ws->GetItem(3), FALSE));
    ASSERT_TRUE(tabs.MoveToWorkspace(tabs.GetWorkspace(0)->GetItem(1), tabs.GetWorkspace(1), 0));
    // Sizes are fractions of the room: 0.7 for the first group and 0.3 for the second.
    tabs.GetWorkspace(0)->SetSize(0.7);
    tabs.GetWorkspace(1)->SetSize(0.3);
    tabs.GetWorkspace(0)->SetCurSel(1);
    const auto before = layout();
    ASSERT_EQ(before, (Layout{{L"Sheet1", L"Sheet3"}, {L"Sheet2", L"Sheet4"}}));
    tabs.SaveState();

    // Everything back into one group, then the stored state again.
    while (tabs.GetWorkspaceCount() > 1)
        tabs.MoveToWorkspace(tabs.GetWorkspace(1)->GetItem(0), tabs.GetWorkspace(0));
    ASSERT_EQ(tabs.GetWorkspaceCount(), 1);
    tabs.LoadState();
    EXPECT_EQ(layout(), before);
    EXPECT_FALSE(tabs.IsHorizSplitting());
    // The size is stored to four decimals, so 0.7 comes back within 1e-3.
    EXPECT_NEAR(tabs.GetWorkspace(0)->GetSize(), 0.7, 1e-3);
    EXPECT_EQ(tabs.GetWorkspace(0)->GetSelectedItem()->GetCaption(), L"Sheet3");
}

TEST_F(TabClientTest, DocumentsOpenedAfterTheLoadJoinTheirStoredGroup) {
    tabs.EnableGroups();
    // Stored before any document exists: Sheet1 in the first group, Sheet3 then Sheet2 in the
    // second, and "1" for a horizontal split. Sheets opened later join the group that names them,
    // in the stored order rather than the order they were opened.
    writeState(L"1", {L"0.5|Sheet1|Sheet1", L"0.5|Sheet2|Sheet3|Sheet2"});
    tabs.LoadState();
    open(3);
    EXPECT_EQ(layout(), (Layout{{L"Sheet1"}, {L"Sheet3", L"Sheet2"}}));
    EXPECT_TRUE(tabs.IsHorizSplitting());
}

// One damaged profile: the group count written, the group strings, and the captions expected per
// group after loading over three open sheets.
struct BadState {
    const char* name;
    int groups;
    std::vector<std::wstring> entries;
    std::vector<std::vector<std::wstring>> expected;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const BadState& s, std::ostream* os) {
    *os << s.name;
}

class TabClientBadStateTest : public TabClientTest, public ::testing::WithParamInterface<BadState> {};

TEST_P(TabClientBadStateTest, LoadsWhatIsValid) {
    const BadState& s = GetParam();
    tabs.EnableGroups();
    open(3);
    // Written after the sheets open, with "0" for the split and the case's own count, which may
    // not match the entries.
    writeState(L"0", s.entries, s.groups);
    tabs.LoadState();
    EXPECT_EQ(layout(), s.expected);
    EXPECT_EQ(app.GetOpenDocumentCount(), 3) << "nothing is opened or closed by a load";
}

// A document that no loaded group names ends up after the named ones in the first group, as Sheet3
// does in the first case. A rejected count leaves the order as it was.
const BadState kBadStates[] = {
    {"missing documents leave their group out",
     2,
     {L"0.5|Gone.sht|Gone.sht|Other.sht", L"0.5|Sheet2|Sheet2|Missing.sht|Sheet1"},
     {{L"Sheet2", L"Sheet1", L"Sheet3"}}},
    {"a document named twice stays where it is named first",
     2,
     {L"1|Sheet1|Sheet1|Sheet2", L"1|Sheet2|Sheet2|Sheet3"},
     {{L"Sheet1", L"Sheet2"}, {L"Sheet3"}}},
    {"a group without its fields is skipped",
     2,
     {L"garbage", L"x|Sheet3|Sheet3"},
     {{L"Sheet3", L"Sheet1", L"Sheet2"}}},
    {"an absurd group count is ignored", 100000, {L"1|Sheet3|Sheet3"}, {{L"Sheet1", L"Sheet2", L"Sheet3"}}},
    {"no state changes nothing", 0, {}, {{L"Sheet1", L"Sheet2", L"Sheet3"}}},
};
// PrintTo supplies the case names that appear in the output.
INSTANTIATE_TEST_SUITE_P(States, TabClientBadStateTest, ::testing::ValuesIn(kBadStates));

} // namespace
