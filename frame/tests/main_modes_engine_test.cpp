// The frame tools engine builds its tabbed main tool bar as the frame's tabbed bar: every kind-1
// row a tab with its key, the engine's shortcuts on their tabs, the tab list opening the tabs.
#include "frame_tools_fixture.h"

#include "frame/TabToolBar.h"
#include "frame/TabbedMainToolBarAdapter.h"

#include "DravikKernel/test/hooks.h"
#include "XTToolkitPro.h"
#include "pal/test/pump.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace {

using dvribbon::test::EngineFrame;
using dvribbon::test::PaneApplication;

// Tab identifiers shared by the tool-bar rows and the lookups below; kCtrl2Tab and kCtrl1Tab get
// the keys 2 and 1, while kOtherTab gets none.
constexpr GUID kCtrl1Tab = {0x2557C777, 0x3AA3, 0x4DE3, {0x9C, 0x16, 0x10, 0x8D, 0x2E, 0x13, 0xBB, 0x03}};
constexpr GUID kCtrl2Tab = {0xD773CF70, 0x44FC, 0x4055, {0xAC, 0xC1, 0xFA, 0x1A, 0xB0, 0xFD, 0xB9, 0x5A}};
constexpr GUID kOtherTab = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

class MainModesEngineTest : public pal::test::SandboxTest {
protected:
    // The kernel and the monitors are reset, and the engine's hook for making the tabbed bar is
    // pointed at CDVTabbedMainToolBar::Create so the test keeps the adapter in adapter_.
    void SetUp() override {
        SandboxTest::SetUp();
        dvkernel::test::reset();
        pal::test::setMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 96}});
        EngineFrame::tabbedBarMaker = [this](CXTPCommandBars* bars, const std::wstring& caption) {
            adapter_ = CDVTabbedMainToolBar::Create(bars, caption);
            return adapter_.get();
        };
    }
    // The frame is destroyed, and its messages pumped, before the hook is cleared and the adapter
    // and application are released. The IsWindow check covers a frame that is already gone.
    void TearDown() override {
        if (frame_ != nullptr && ::IsWindow(frame_->m_hWnd))
            frame_->DestroyWindow();
        pal::test::pump();
        EngineFrame::tabbedBarMaker = nullptr;
        adapter_.reset();
        app_.reset();
        pal::test::resetMonitors();
        dvkernel::test::reset();
        SandboxTest::TearDown();
    }
    EngineFrame* makeFrame() {
        app_ = std::make_unique<PaneApplication>(std::set<int>{});
        // Rows whose fifth field is 1 become tabs: Drawing, Views (hidden by its false flag) and
        // Model. The Standard row has kind 2 and is not a tab. Each tab row starts with 1075, the
        // tab list command the tests look for.
        app_->toolBars = {
            {L"Drawing", kCtrl2Tab, 0, true, 1, {1075, 0, 1101, 1102, 0, 1103}},
            {L"Views", kOtherTab, 0, false, 1, {1075, 0, 1201}},
            {L"Standard", {}, 1065, true, 2, {1001, 1002}},
            {L"Model", kCtrl1Tab, 0, true, 1, {1075, 0, 1801, 1802}},
        };
        // Only a raw pointer is kept, because the frame deletes itself when its window goes.
        frame_ = new EngineFrame; // deletes itself with its window
        frame_->Create(nullptr, L"Dravik", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 900, 400));
        frame_->RecalcLayout();
        pal::test::pump();
        return frame_;
    }
    // An ASSERT in a void helper ends only the helper on failure.
    static void snapshot(HWND hwnd, const std::string& name) {
        ASSERT_TRUE(pal::test::keepSnapshot(hwnd, name));
    }

    std::unique_ptr<PaneApplication> app_;
    std::unique_ptr<CDVTabbedMainToolBar> adapter_;
    EngineFrame* frame_ = nullptr;
};

TEST_F(MainModesEngineTest, TheEnginesTabbedBarIsTheFramesTabbedBar) {
    EngineFrame* frame = makeFrame();
    ASSERT_TRUE(frame->created);
    ASSERT_NE(adapter_, nullptr);
    EXPECT_EQ(frame->GetTabbedMainToolBar(), adapter_.get());
    CDVTabToolBar* bar = adapter_->GetTabToolBar();
    EXPECT_EQ(frame->GetCommandBars()->GetToolBar(CFrameToolsEngine::kTabbedMainToolBarId), bar);

    CXTPTabManager* tabs = bar->GetTabManager();
    // Three tabs, in row order: Drawing, the hidden Views, and Model at index 2.
    ASSERT_EQ(tabs->GetItemCount(), 3);
    EXPECT_EQ(tabs->GetItem(0)->GetCaption(), L"Drawing");
    EXPECT_EQ(bar->FindTab(kOtherTab), tabs->GetItem(1));
    EXPECT_FALSE(tabs->GetItem(1)->IsVisible());
    EXPECT_EQ(bar->GetAccelKey(bar->FindTab(kCtrl2Tab)), '2');
    EXPECT_EQ(bar->GetAccelKey(bar->FindTab(kCtrl1Tab)), '1');
    EXPECT_EQ(bar->GetAccelKey(bar->FindTab(kOtherTab)), 0);
    // The command set of a tab the engine added: its key, no application, a system tab.
    const auto record = bar->RecordOf(tabs->GetItem(2));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->id, GuidToUniqueIdentifier(kCtrl1Tab));
    EXPECT_FALSE(record->user);

    // The tab list of each tab opens the visible tabs with their shortcuts.
    auto* list = dynamic_cast<CXTPControlPopup*>(bar->GetControls()->GetAt(0));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetID(), 1075);
    ASSERT_NE(list->GetCommandBar(), nullptr);
    CXTPControls* items = list->GetCommandBar()->GetControls();
    ASSERT_EQ(items->GetCount(), 2);
    // Only visible tabs are offered, so the list has two items; a tab's command is TabCommandFirst
    // plus its tab index, which gives Model at index 2 the id TabCommandFirst + 2.
    EXPECT_EQ(items->GetAt(1)->GetID(), static_cast<int>(Dravik::UI::TabbableToolBar::TabCommandFirst + 2));
    EXPECT_TRUE(items->GetAt(0)->GetChecked());
    // Choosing another tab moves the check.
    bar->SelectCategory(2);
    // The list is fetched again after the selection before its checks are read.
    list = dynamic_cast<CXTPControlPopup*>(bar->GetControls()->GetAt(0));
    ASSERT_NE(list, nullptr);
    items = list->GetCommandBar()->GetControls();
    EXPECT_FALSE(items->GetAt(0)->GetChecked());
    EXPECT_TRUE(items->GetAt(1)->GetChecked());
    bar->SelectCategory(0);

    bar->ShowTabs(TRUE);
    // Every command except the tab lists gets a caption made from its id for the snapshot.
    for (CXTPControl* control : *bar->GetControls())
        if (control->GetID() != 1075)
            control->SetCaption((L"Cmd " + std::to_wstring(control->GetID())).c_str());
    frame->RecalcLayout();
    pal::test::pump();
    snapshot(bar->GetSafeHwnd(), "main_modes_engine_bar");
}

// What a tab list offers, item by item: its command, caption and check.
std::vector<std::tuple<int, std::wstring, bool>> offered(CXTPControlPopup* list) {
    std::vector<std::tuple<int, std::wstring, bool>> items;
    if (list == nullptr || list->GetCommandBar() == nullptr)
        return items;
    for (CXTPControl* item : *list->GetCommandBar()->GetControls())
        items.emplace_back(item->GetID(), item->GetCaption().GetString(), item->GetChecked() != FALSE);
    return items;
}

TEST_F(MainModesEngineTest, EveryTabsListOpensTheSameMenuOfTheTabsAsTheBarBuildsIt) {
    EngineFrame* frame = makeFrame();
    ASSERT_TRUE(frame->created);
    CDVTabToolBar* bar = adapter_->GetTabToolBar();
    bar->ShowTabs(TRUE);
    struct Case {
        int select;
        int checkedItem;
    };
    // The hidden second tab is not offered: the menu holds the first and third tabs.
    for (const Case& c : {Case{0, 0}, Case{2, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.select);
        bar->SelectCategory(c.select);
        std::vector<CXTPControlPopup*> lists;
        for (CXTPControl* control : *bar->GetControls())
            if (control->GetID() == 1075)
                lists.push_back(dynamic_cast<CXTPControlPopup*>(control));
        // Each tab has its own list control, so there are three lists even though only two tabs
        // are offered.
        ASSERT_EQ(lists.size(), 3u); // one per tab, hidden tab included
        // The menu the bar builds now, as the lists must offer it.
        HMENU built = bar->BuildPopupMenu();
        ASSERT_NE(built, nullptr);
        CMenu wrapper;
        // The built menu is loaded into a temporary popup bar to read its items as tuples; the
        // menu is destroyed once loaded, and the bar is released after reading.
        wrapper.Attach(built);
        CXTPPopupBar* expected = CXTPPopupBar::CreatePopupBar(bar->GetCommandBars());
        expected->GetControls()->LoadMenu(&wrapper);
        wrapper.DestroyMenu();
        std::vector<std::tuple<int, std::wstring, bool>> want;
        for (CXTPControl* item : *expected->GetControls())
            want.emplace_back(item->GetID(), item->GetCaption().GetString(), item->GetChecked() != FALSE);
        expected->InternalRelease();
        ASSERT_EQ(want.size(), 2u);
        EXPECT_TRUE(std::get<2>(want[static_cast<std::size_t>(c.checkedItem)]));
        for (CXTPControlPopup* list : lists) {
            ASSERT_NE(list, nullptr);
            // Every list, the hidden tab's included, must offer exactly what the bar builds.
            EXPECT_EQ(offered(list), want);
        }
    }

    // A person opens the current tab's list: the menu shows the tabs.
    frame->RecalcLayout();
    pal::test::pump();
    CXTPControlPopup* shown = nullptr;
    // After layout, the only visible list is the one on the current tab.
    for (CXTPControl* control : *bar->GetControls())
        if (control->GetID() == 1075 && control->IsVisible())
            shown = dynamic_cast<CXTPControlPopup*>(control);
    ASSERT_NE(shown, nullptr);
    const auto before = offered(shown);
    // Opening the list shows its popup window and must leave the items offered unchanged.
    ASSERT_TRUE(shown->OnSetPopup(TRUE));
    pal::test::pump();
    ASSERT_NE(shown->GetCommandBar(), nullptr);
    EXPECT_TRUE(::IsWindowVisible(shown->GetCommandBar()->GetSafeHwnd()));
    EXPECT_EQ(offered(shown), before);
    snapshot(shown->GetCommandBar()->GetSafeHwnd(), "main_modes_tab_list_open");
    shown->OnSetPopup(FALSE);
    pal::test::pump();
}

} // namespace
