// How a tabbed container lays out its tabs by the manager's tab layout, and the icons a manager
// shares with another.
#include "docking_fixture.h"

#include "pal/test/snapshot.h"
#include "xtp/ImageManager.h"
#include "xtp/TabManager.h"

#include <gtest/gtest.h>

namespace dockingtest {
namespace {

TEST_F(DockingTest, TheTabsOfAContainerFollowTheManagersTabLayout) {
    Site* site = makeSite(CRect(0, 0, 1200, 800));
    CXTPDockingPaneManager& m = *site->manager;
    CXTPDockingPane* first = m.CreatePane(1004, CRect(0, 0, 300, 140), xtpPaneDockLeft);
    first->SetTitle(L"Draw menu");
    for (auto [id, title] : {std::pair{1006, L"Model tree"}, std::pair{1007, L"Properties"}}) {
        CXTPDockingPane* pane = m.CreatePane(id, CRect(0, 0, 300, 140), xtpPaneDockLeft);
        pane->SetTitle(title);
        m.AttachPane(pane, first);
    }
    pump();
    CXTPDockingPaneTabbedContainer* container = first->GetTabbedContainer();
    ASSERT_NE(container, nullptr);
    CRect client;
    container->GetClientRect(&client);
    const int shared = (client.Width() - 4) / 3;

    struct Case {
        const char* name;
        XTPTabLayoutStyle layout;
        int fixedWidth;
        bool equal; // every tab as wide as the others
        int width;  // 0: not checked
    };
    const Case cases[] = {
        {"by caption", xtpTabLayoutAutoSize, 0, false, 0},
        {"size to fit", xtpTabLayoutSizeToFit, 0, true, shared},
        {"fixed", xtpTabLayoutFixed, 70, true, 70},
        {"fixed wider than the room", xtpTabLayoutFixed, 400, true, shared},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m.GetTabPaintManager()->SetLayout(c.layout);
        m.GetTabPaintManager()->SetFixedTabWidth(c.fixedWidth);
        const std::vector<CRect> tabs = container->GetTabRects();
        ASSERT_EQ(tabs.size(), 3u);
        const bool equal = tabs[0].Width() == tabs[1].Width() && tabs[1].Width() == tabs[2].Width();
        EXPECT_EQ(equal, c.equal);
        if (c.width != 0) {
            EXPECT_EQ(tabs[0].Width(), c.width);
        }
        EXPECT_LE(tabs[2].right, client.right);
    }
}

// Tabs sized by their captions that do not all fit: those with icons show the icon alone, the
// selected one keeps its caption while there is room, and a pane without an icon keeps its
// caption; with no room even for the icons they share the width evenly.
TEST_F(DockingTest, TabsWithoutRoomForTheirCaptionsShowTheirIconsAndTheSelectedOneItsCaption) {
    Site* site = makeSite(CRect(0, 0, 1200, 800));
    CXTPDockingPaneManager& m = *site->manager;
    const HICON icon = ::LoadIconW(nullptr, IDI_APPLICATION);
    CXTPDockingPane* first = nullptr;
    const struct {
        UINT id;
        const wchar_t* title;
        bool icon;
    } panes[] = {{1006, L"Model tree", true},
                 {1007, L"Model elements", true},
                 {1008, L"Documents", true},
                 {1009, L"Notes", false}};
    for (const auto& p : panes) {
        if (p.icon) {
            ASSERT_TRUE(m.GetImageManager()->SetIcon(icon, p.id, CSize(16, 16)));
        }
        CXTPDockingPane* pane = m.CreatePane(p.id, CRect(0, 0, 300, 140), xtpPaneDockLeft);
        pane->SetTitle(p.title);
        if (p.icon)
            pane->SetIconID(static_cast<int>(p.id));
        if (first != nullptr)
            m.AttachPane(pane, first);
        else
            first = pane;
    }
    m.ShowPane(m.FindPane(1008));
    pump();
    CXTPDockingPaneTabbedContainer* container = first->GetTabbedContainer();
    ASSERT_NE(container, nullptr);
    m.GetTabPaintManager()->SetLayout(xtpTabLayoutAutoSize);
    const int iconTab = CXTPDockingPaneManager::GetPaneIconSize() + 16;
    struct Case {
        int width;       // of the container's window
        bool compact;    // the tabs with icons, but the selected one, show them alone
        bool evenShares; // every tab as wide as the others
    };
    for (const Case& c : {Case{1000, false, false}, Case{300, true, false}, Case{90, false, true}}) {
        SCOPED_TRACE(c.width);
        container->SetWindowPos(nullptr, 0, 0, c.width, 300, SWP_NOZORDER | SWP_NOACTIVATE);
        const std::vector<CRect> tabs = container->GetTabRects();
        ASSERT_EQ(tabs.size(), 4u);
        CRect client;
        container->GetClientRect(&client);
        EXPECT_LE(tabs.back().right, client.right);
        if (c.compact) {
            EXPECT_EQ(tabs[0].Width(), iconTab);
            EXPECT_EQ(tabs[1].Width(), iconTab) << "Model elements shows its icon, not Mode...";
            EXPECT_GT(tabs[2].Width(), iconTab) << "the selected tab keeps its caption";
            EXPECT_GT(tabs[3].Width(), iconTab) << "a pane without an icon keeps its caption";
        }
        if (c.evenShares) {
            EXPECT_EQ(tabs[0].Width(), tabs[3].Width());
        }
        if (!c.compact && !c.evenShares) {
            EXPECT_GT(tabs[1].Width(), tabs[0].Width()) << "whole captions, each as long as it is";
        }
    }
    EXPECT_TRUE(pal::test::keepSnapshot(container->m_hWnd, "docking-compact-tabs", true));
}

TEST_F(DockingTest, AnImageManagerGivenToAnotherManagerIsSharedUntilBothLetGo) {
    auto first = std::make_unique<CXTPDockingPaneManager>();
    auto second = std::make_unique<CXTPDockingPaneManager>();
    CXTPImageManager* images = first->GetImageManager();
    ASSERT_NE(images, nullptr);
    EXPECT_NE(second->GetImageManager(), images) << "each manager has icons of its own";
    HICON icon = ::LoadIconW(nullptr, IDI_APPLICATION);
    ASSERT_TRUE(images->SetIcon(icon, 1004, CSize(16, 16)));
    second->SetImageManager(images);
    EXPECT_EQ(second->GetImageManager(), images);
    first.reset();
    ASSERT_NE(second->GetImageManager()->GetImage(1004, 16), nullptr) << "still held by the second";
}

} // namespace
} // namespace dockingtest
