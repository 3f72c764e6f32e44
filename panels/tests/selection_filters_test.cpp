// The system panel's selection filters: the filter sets with their pictures and tips, where a
// filter button goes, the selection group's layout and the manipulator runs beside them.
#include "panels/SysPanelToolbar.h"

#include "panels/ManipPanel.h"
#include "panels/ManipPanelControls.h"

#include "panel_fixture.h"

#include "DVDiagnostics/test/hooks.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/CommandIcons.h"
#include "DravikUI/SelectionButtons.h"
#include "DravikUI/SelectionFilterToolBar.h"
#include "pal/test/mfc_app.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"
#include "xtp/CommandBars.h"
#include "xtp/ImageManager.h"
#include "xtp/PaintManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

using SelectionFiltersApp = panels::test::FrameApp<panels::test::BarFrame>;
using Dravik::UI::SelectionFilterButton;

// The eight ids that lead the row, in this order, for every set whose case has base true. Set 0
// shows exactly these and nothing more.
constexpr int kBase[] = {1079, 911, 1044, 907, 910, 909, 2031, 904};

// The filter button range runs from 2701 to 2790 inclusive. 2791 and 2792 fall outside it, so the
// hiding test names them on their own.
bool IsFilter(int id) {
    return id >= 2701 && id <= 2790;
}

class SelectionFilterTest : public pal::test::SandboxTest {
protected:
    // The app runs and becomes the main window before the bar exists. The language and command
    // icons are loaded before the controls are registered, because the tests compare tips with
    // English text and look pictures up in the bars' image manager. The log capture is cleared
    // last, so switchLines counts only the test's own lines.
    void SetUp() override {
        SandboxTest::SetUp();
        run = std::make_unique<pal::test::AppRun>(app);
        ASSERT_TRUE(run->init());
        UIModuleProxy::Instance().SetMainWindow(app.frame);
        ASSERT_TRUE(Dravik::I18n::LoadLanguage(L"Eng"));
        CXTPCommandBars* bars = app.frame->GetCommandBars();
        Dravik::UI::LoadCommandIcons(*bars->GetImageManager(), false);
        bar = dynamic_cast<CSysPanelToolbar*>(
            bars->Add(L"System panel", xtpBarTop, RUNTIME_CLASS(CSysPanelToolbar)));
        ASSERT_NE(bar, nullptr);
        bar->RegisterSyspanelControls();
        dvlog::test::clearCapture();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the main window is cleared before the app run is destroyed, and
        // user state is reset before the sandbox is torn down.
        UIModuleProxy::Instance().SetMainWindow(nullptr);
        run.reset();
        pal::test::resetUserState();
        SandboxTest::TearDown();
    }
    // Ids of all controls in bar order, hidden ones included, since the hiding test finds
    // invisible controls in the same collection.
    std::vector<int> ids() const {
        std::vector<int> result;
        for (CXTPControl* control : *bar->GetControls())
            result.push_back(control->GetID());
        return result;
    }
    std::vector<int> filterIds() const {
        std::vector<int> result;
        for (int id : ids())
            if (IsFilter(id))
                result.push_back(id);
        return result;
    }
    // Index of the first control with the id, or -1 when no control has it.
    int indexOf(int id) const {
        const std::vector<int> all = ids();
        const auto at = std::find(all.begin(), all.end(), id);
        return at == all.end() ? -1 : static_cast<int>(at - all.begin());
    }
    // For a control known by pointer; the tests read -1 as not on the bar.
    int indexOf(const CXTPControl* control) const { return bar->GetControls()->IndexOf(control); }
    // Keeps only the lines captured at 2 that mention "selection filter set", the line written
    // when the panel switches sets.
    std::vector<std::string> switchLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : dvlog::test::capturedAt(2))
            if (line.find("selection filter set") != std::string::npos)
                lines.push_back(line);
        return lines;
    }
    // A run of a manipulator panel: plain buttons carrying the first, no and the last marker.
    std::vector<CXTPControl*> addRun(DWORD_PTR first, DWORD_PTR last, int firstId) {
        std::vector<CXTPControl*> run;
        for (DWORD_PTR tag : {first, DWORD_PTR{0}, last}) {
            CXTPControl* control = bar->GetControls()->Add(new CXTPControlButton, firstId++);
            control->SetTag(tag);
            run.push_back(control);
        }
        return run;
    }
    // The last count controls in bar order; count must not exceed the bar's control count.
    std::vector<CXTPControl*> tail(size_t count) const {
        std::vector<CXTPControl*> controls(bar->GetControls()->begin(), bar->GetControls()->end());
        return {controls.end() - static_cast<std::ptrdiff_t>(count), controls.end()};
    }

    SelectionFiltersApp app{L"Panel", CRect(0, 0, 1400, 200)};
    std::unique_ptr<pal::test::AppRun> run;
    CSysPanelToolbar* bar = nullptr;
};

// Every set of the table: its buttons in its order, groups where it has separators, the answer
// and the panel's mode.
TEST_F(SelectionFilterTest, EverySetLaysOutItsButtonsInOrder) {
    struct Case {
        int set;
        std::vector<int> extra; // after the eight drawing controls; empty when the set has none
        // True puts kBase before extra.
        bool base;
    };
    // The nine ids 2701 to 2709; sets 5 and 32 end with them.
    const std::vector<int> standard = {2701, 2702, 2703, 2704, 2705, 2706, 2707, 2708, 2709};
    auto with = [](std::vector<int> head, const std::vector<int>& rest) {
        head.insert(head.end(), rest.begin(), rest.end());
        return head;
    };
    // In each list, 0 stands for a separator, not a control id.
    const Case cases[] = {
        {0, {}, true},
        {7, {}, true},
        {16, {}, true},
        {17, {}, true},
        {20, {}, true},
        {41, {}, true},
        {2, {914, 915}, true},
        {4, {908, 918}, true},
        {42, {908, 918}, true},
        {5, with({1250, 1869, 0}, standard), true},
        {6,
         {1289, 1290, 1291, 0, 1292, 1293, 1294, 1295, 0,   1298, 0,
          1320, 0,    1296, 0, 1297, 0,    1327, 904,  906, 914,  915},
         false},
        {13,
         {1250, 1869, 0, 2713, 2714, 2712, 2715, 2716, 2717, 2718, 2719, 2720, 2721, 0, 2792, 2791},
         true},
        {18, {1250, 1869, 0, 2713, 2714, 2712, 2715, 2716, 2717, 2718, 2719}, true},
        {19, {918, 0, 2713, 2720, 2717, 2715}, true},
        {21, {1250, 1869, 0, 2713, 2720, 2718, 2717, 2722}, true},
        {22, {1250, 1869, 0, 2720, 2718, 2717}, true},
        {23, {918, 0, 2717, 2733, 2734, 2735, 2736}, true},
        {24, {1250, 0, 2713, 2714, 2712, 2715, 2716, 2717, 2718, 2720}, true},
        {25, {918, 0, 2717, 2718, 2719}, true},
        {26, {918, 0, 2717, 2718, 2719}, true},
        {27, {918, 0, 2720, 2718, 2717}, true},
        {28, {1250, 1869, 0, 2716, 2722, 2723}, true},
        {29, {1250, 1869}, true},
        {30, {918}, true},
        {31, {2713, 2714, 2715, 2712, 2716, 2717, 2718, 2719, 2720, 2721}, false},
        {32, with({2739, 2738, 2740, 0}, standard), false},
        {33, {2712, 2725, 2716, 2717}, false},
        {36, {2703, 2702, 2704}, false},
        {50, {2703, 2702, 2704}, false},
        {43, {1250, 1869, 0, 2704, 2706, 2703}, true},
        {44, {1250, 1869, 0, 2718, 2717, 2719, 2724, 2715}, true},
        {45, {1250, 1869, 0, 2717, 2715, 2716}, true},
        {46, {1250, 1869, 0, 2704, 2706, 2703, 0, 2718, 2717, 2719, 2724, 2715}, true},
        {47, {2702, 2703}, false},
        {49, {2718, 2713, 2720, 2724, 2712}, false},
        {51, {2718, 2724}, false},
    };
    // Holds the table at 36 entries, so a case lost from the list is noticed.
    ASSERT_EQ(std::size(cases), 36u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        ASSERT_TRUE(bar->SetSelectionFilterSet(c.set));
        // The mode and the current set both follow the set chosen.
        EXPECT_EQ(bar->GetMode(), c.set);
        EXPECT_EQ(bar->GetCurrentFilterSet(), c.set);
        std::vector<int> expected =
            c.base ? std::vector<int>(std::begin(kBase), std::end(kBase)) : std::vector<int>{};
        expected.insert(expected.end(), c.extra.begin(), c.extra.end());
        // The row's buttons stand in its order; each separator makes the next one begin a group.
        int from = 0;
        bool group = false;
        for (int id : expected) {
            if (id == 0) {
                group = true;
                continue;
            }
            const std::vector<int> all = ids();
            const auto at = std::find(all.begin() + from, all.end(), id);
            ASSERT_NE(at, all.end()) << id << " missing or out of order";
            from = static_cast<int>(at - all.begin());
            // The begin-group flag is checked only on a non-filter button after a separator; a
            // filter after a separator, such as 2713 in set 13, is not checked here.
            if (group && !IsFilter(id)) {
                EXPECT_TRUE(bar->GetControls()->GetAt(from)->GetBeginGroup()) << id;
            }
            group = false;
        }
        // No configuration is left open after a switch.
        EXPECT_EQ(bar->GetConfigurationDepth(), 0u);
    }
}

// The sets whose configuration and row differ, and the sets with pictures of their own.
TEST_F(SelectionFilterTest, SetsGiveTheirFilterButtonsPicturesAndTips) {
    struct Button {
        int id;
        int icon; // 0: the button's own
        std::wstring tip;
    };
    struct Case {
        int set;
        std::vector<Button> buttons; // the filter buttons in their order on the bar
    };
    // Each set must show exactly these filter ids in this order, as read by filterIds.
    const Case cases[] = {
        {18,
         {{2713, 4118, L"Vertices"},
          {2714, 4121, L"Edges"},
          {2712, 378, L"Layers"},
          {2715, 4119, L"Faces"},
          {2716, 4126, L"Bodies"},
          {2717, 4130, L"Components"},
          {2718, 4128, L"Sketches"},
          {2719, 0, L""},
          {2720, 4127, L"Axes"}}},
        {19,
         {{2713, 4118, L"Vertices"},
          {2720, 4127, L"Axes"},
          {2717, 0, L""},
          {2718, 4128, L"Sketches"},
          {2715, 4119, L"Faces"}}},
        {21,
         {{2713, 4118, L"Vertices"},
          {2720, 4127, L"Axes"},
          {2718, 4128, L"Sketches"},
          {2717, 4130, L"Components"},
          {2722, 0, L""}}},
        {32,
         {{2739, 40834, L"Circuit elements"},
          {2738, 40832, L"Circuit links"},
          {2740, 40837, L"Link groups"},
          {2741, 40930, L"Buses"},
          {2701, 4132, L"Geometry"},
          {2702, 4134, L"Dimensions"},
          {2703, 4137, L"Texts"},
          {2704, 4140, L"Hatches"},
          {2705, 4139, L"Tables"},
          {2706, 4138, L"Pictures"},
          {2707, 4141, L"Views"},
          {2708, 4142, L"Fragments"},
          {2709, 4143, L"Annotations"}}},
        {45, {{2717, 4130, L"Components"}, {2715, 4119, L"Faces"}, {2716, 4126, L"Bodies"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        ASSERT_TRUE(bar->SetSelectionFilterSet(c.set));
        std::vector<int> expected;
        for (const Button& button : c.buttons)
            expected.push_back(button.id);
        // An exact match, so any filter button the set does not list fails here. The layout test,
        // by contrast, lets other controls stand between.
        EXPECT_EQ(filterIds(), expected);
        for (const Button& button : c.buttons) {
            SCOPED_TRACE(button.id);
            auto* filter = dynamic_cast<SelectionFilterButton*>(bar->FindControl(button.id));
            ASSERT_NE(filter, nullptr);
            EXPECT_TRUE(filter->IsVisible());
            // When the set gives no picture, the button keeps its default icon and tip, and that
            // default picture must exist in the bars' images.
            if (button.icon == 0) {
                EXPECT_EQ(filter->GetIconId(), filter->GetDefaultIconId()) << "not configured: its own";
                EXPECT_EQ(std::wstring(filter->GetTooltip()), std::wstring(filter->GetDefaultToolTip()));
                EXPECT_NE(app.frame->GetCommandBars()->GetImageManager()->GetImage(
                              static_cast<UINT>(filter->GetIconId())),
                          nullptr);
                continue;
            }
            EXPECT_EQ(filter->GetIconId(), button.icon);
            EXPECT_EQ(std::wstring(filter->GetTooltip()), button.tip);
            EXPECT_NE(
                app.frame->GetCommandBars()->GetImageManager()->GetImage(static_cast<UINT>(button.icon)),
                nullptr)
                << "the set's picture is in the bars' images";
        }
    }
}

// One switch writes one log line. Choosing 13 again returns true at once, writes no line and lays
// nothing out, as the unchanged layout count shows.
TEST_F(SelectionFilterTest, ChoosingTheCurrentSetAgainAnswersAtOnceAndAnUnknownSetChangesNothing) {
    ASSERT_TRUE(bar->SetSelectionFilterSet(13));
    EXPECT_EQ(switchLines(), std::vector<std::string>{"Switched system panel to selection filter set #13"});
    const std::vector<int> shown = ids();
    const int layouts = bar->GetFilterLayoutCount();
    EXPECT_TRUE(bar->SetSelectionFilterSet(13));
    EXPECT_EQ(switchLines().size(), 1u) << "the second choice writes no line";
    EXPECT_EQ(bar->GetFilterLayoutCount(), layouts);
    // Extreme values and the gaps in the table, 1, 3 and 52, are all refused: the call answers
    // false and leaves the same controls and mode 13.
    for (int set : {99, -1, INT_MAX, INT_MIN, 1, 3, 52}) {
        SCOPED_TRACE(set);
        EXPECT_FALSE(bar->SetSelectionFilterSet(set));
        EXPECT_EQ(ids(), shown);
        EXPECT_EQ(bar->GetMode(), 13);
    }
    EXPECT_EQ(switchLines().size(), 1u);
}

// FilterButtonPlace reads the probe's tag as its order index and returns the bar index to insert
// at, or -1 for the end.
TEST_F(SelectionFilterTest, AFilterButtonGoesBesideTheNearestOrderIndexAndNeverIntoARun) {
    struct Slot {
        int id;
        DWORD_PTR tag;
    };
    struct Case {
        const char* name;
        std::vector<Slot> bar;
        DWORD_PTR index;
        int expected;
    };
    // With tags 3 and 8 at indices 0 and 1, index 5 is 2 from 3 and 3 from 8, so it goes after 3,
    // at 1. Index 7 is nearer 8 and goes before it, also at 1. A plain button tagged 0x201 or
    // 0x203 starts a run, and the scan stops there. A tag of 0x202 ends a run and stops nothing,
    // giving 2. On a filter, 0x201 is an order index: 0x250 is 0x4F from it and 0xB0 from 0x300,
    // so it goes after it, at 1.
    const Case cases[] = {
        {"between 3 and 8: after 3", {{2701, 3}, {2702, 8}}, 5, 1},
        {"nearer 8: before it", {{2701, 3}, {2702, 8}}, 7, 1},
        {"equally near: the first decides", {{2701, 3}, {2702, 7}}, 5, 1},
        {"above all", {{2701, 3}, {2702, 8}}, 9, 2},
        {"below all", {{2701, 3}, {2702, 8}}, 1, 0},
        {"no filter button: at the end", {{900, 0}, {901, 0}}, 4, -1},
        {"empty bar", {}, 4, -1},
        {"panel 1's run stops the scan", {{2701, 3}, {5000, 0x201}, {5001, 0x202}, {2702, 8}}, 7, 1},
        {"panel 2's run stops the scan", {{2701, 3}, {5000, 0x203}, {2702, 8}}, 7, 1},
        {"a run with no filter button", {{900, 0}, {5000, 0x201}}, 7, 1},
        {"a last marker stops nothing", {{2701, 3}, {5000, 0x202}, {2702, 8}}, 7, 2},
        {"a filter's own tag is no marker", {{2701, 0x201}, {2702, 0x300}}, 0x250, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own bar from nothing.
        bar->GetControls()->RemoveAll();
        for (const Slot& slot : c.bar) {
            // Ids in the filter range become filter buttons and any other id a plain button. The
            // same tag is thus an order index on one and may be a run marker on the other.
            CXTPControl* control =
                IsFilter(slot.id) ? new SelectionFilterButton(slot.id, true) : new CXTPControlButton;
            bar->GetControls()->Add(control, slot.id);
            control->SetTag(slot.tag);
        }
        // The probe is never added to the bar; only its tag and type are read.
        SelectionFilterButton probe(2750, true);
        probe.SetTag(c.index);
        EXPECT_EQ(bar->FilterButtonPlace(&probe), c.expected);
    }
}

TEST_F(SelectionFilterTest, TheSelectionGroupStandsBeforeTheFiltersOnlyWhileThereAreFilters) {
    ASSERT_TRUE(bar->SetSelectionFilterSet(13));
    // With set 13 the group runs G1, lazy, mode popup, 1870 and 1871, followed by the first filter
    // 2713, with 1869 just before G1.
    const int g1 = indexOf(bar->GetG1SelectionButton());
    const int lazy = indexOf(bar->GetLazySelectionButton());
    const int mode = indexOf(bar->GetSelectionModePopup());
    ASSERT_GE(g1, 0);
    EXPECT_EQ(lazy, g1 + 1);
    EXPECT_EQ(mode, g1 + 2);
    EXPECT_EQ(indexOf(1870), g1 + 3);
    EXPECT_EQ(indexOf(1871), g1 + 4);
    EXPECT_EQ(indexOf(2713), g1 + 5) << "the first filter button follows the group";
    EXPECT_EQ(indexOf(1869), g1 - 1);
    for (int id : {1870, 1871}) {
        CXTPControl* control = bar->FindControl(id);
        EXPECT_TRUE(control->GetEnabled());
        // Both buttons carry kManualUpdate as their whole flag value.
        EXPECT_EQ(control->GetFlags(), CSysPanelToolbar::kManualUpdate);
    }
    // Groups begin at 1870 and at the first filter, but at none of the later filters checked.
    EXPECT_TRUE(bar->FindControl(1870)->GetBeginGroup());
    EXPECT_TRUE(bar->FindControl(2713)->GetBeginGroup());
    for (int id : {2714, 2712, 2721})
        EXPECT_FALSE(bar->FindControl(id)->GetBeginGroup()) << id;

    // Another configuration finds the group in place and adds nothing twice.
    const std::vector<int> shown = ids();
    // Configuring again on the same set finds the group in place and adds nothing.
    bar->ConfigureSelectionFilterButtons();
    EXPECT_EQ(ids(), shown);

    // Set 0 has no filters, so the whole group leaves and the row is kBase alone.
    ASSERT_TRUE(bar->SetSelectionFilterSet(0));
    for (CXTPControl* control :
         {bar->GetG1SelectionButton(), bar->GetLazySelectionButton(), bar->GetSelectionModePopup()})
        EXPECT_EQ(indexOf(control), -1);
    EXPECT_EQ(indexOf(1870), -1);
    EXPECT_EQ(indexOf(1871), -1);
    EXPECT_EQ(ids(), std::vector<int>(std::begin(kBase), std::end(kBase)));
}

// A command's end hides every filter button: the same set chosen by the next run is laid out
// again, not answered as already there with nothing shown.
TEST_F(SelectionFilterTest, TheSetChosenAgainAfterHidingAllShowsItsButtonsAgain) {
    // Hiding all sets the current set to -1. The next choice of 13 is therefore not taken as
    // already shown, and the buttons are laid out again with set 13's pictures.
    ASSERT_TRUE(bar->SetSelectionFilterSet(13));
    bar->HideAllSelectionFilterButtons();
    EXPECT_EQ(bar->GetCurrentFilterSet(), -1);
    ASSERT_TRUE(bar->SetSelectionFilterSet(13));
    EXPECT_EQ(bar->GetCurrentFilterSet(), 13);
    auto* vertices = dynamic_cast<SelectionFilterButton*>(bar->FindControl(2713));
    ASSERT_NE(vertices, nullptr);
    EXPECT_TRUE(vertices->IsVisible());
    EXPECT_EQ(vertices->GetIconId(), 4118);
}

TEST_F(SelectionFilterTest, HidingAllGivesTheFilterButtonsTheirOwnPicturesBack) {
    ASSERT_TRUE(bar->SetSelectionFilterSet(13));
    // A shown type button and 2713's set picture 4118 give the hiding below something to undo.
    bar->SetGeometricTypeButtonState(Dravik::UI::grLines, 1, false);
    ASSERT_TRUE(bar->GetGeometricTypeButton(Dravik::UI::grLines)->IsVisible());
    auto* vertices = dynamic_cast<SelectionFilterButton*>(bar->FindControl(2713));
    ASSERT_NE(vertices, nullptr);
    ASSERT_EQ(vertices->GetIconId(), 4118);

    bar->HideAllSelectionFilterButtons();
    // Hiding ends with redraw unlocked.
    EXPECT_FALSE(bar->IsRedrawLocked());
    for (CXTPControl* control : *bar->GetControls()) {
        const int id = control->GetID();
        // The controls hidden are exactly the ids in the filter range, 2791, 2792 and the
        // geometric type buttons; every other control stays visible. Each filter button gets its
        // default icon and tip back.
        const bool hidden = IsFilter(id) || id == 2791 || id == 2792 ||
                            dynamic_cast<Dravik::UI::GeometricTypePopupButton*>(control) != nullptr;
        EXPECT_EQ(control->IsVisible() == FALSE, hidden) << id;
        if (auto* filter = dynamic_cast<SelectionFilterButton*>(control)) {
            EXPECT_EQ(filter->GetIconId(), filter->GetDefaultIconId()) << id;
            EXPECT_EQ(std::wstring(filter->GetTooltip()), std::wstring(filter->GetDefaultToolTip())) << id;
        }
    }
    EXPECT_EQ(vertices->GetIconId(), vertices->GetDefaultIconId());
    EXPECT_EQ(std::wstring(vertices->GetTooltip()), L"Vertices");
    // Every geometric type's button ends hidden, not only the grLines button shown above.
    for (const Dravik::UI::GeometricType& type : Dravik::UI::GetGeometricTypes())
        EXPECT_FALSE(bar->GetGeometricTypeButton(type.Type)->IsVisible());

    // Shown again, a filter button keeps its place; one off the bar comes back by its order.
    bar->ShowSelectionFilterButton(2713, true);
    EXPECT_TRUE(vertices->IsVisible());
    bar->GetControls()->Remove(bar->FindControl(2716));
    bar->ShowSelectionFilterButton(2716, true);
    EXPECT_EQ(indexOf(2716), indexOf(2715) + 1) << "2716 sits beside 2715, its nearest order index";
    bar->ShowSelectionFilterButton(4242, true); // no such button: nothing
    EXPECT_EQ(bar->FindControl(4242), nullptr);
}

TEST_F(SelectionFilterTest, GeometricTypesJoinBesideEachOtherBeforeTheSelectionGroup) {
    using namespace Dravik::UI;
    ASSERT_TRUE(bar->SetSelectionFilterSet(13));
    // Index of a type's button, or -1 when it is off the bar.
    auto typeIndex = [&](GRTypes type) { return indexOf(bar->GetGeometricTypeButton(type)); };

    // With no type on the bar, the first goes just before 1870. Later types join next to a type
    // already shown, before or after it according to their order.
    bar->SetGeometricTypeButtonState(grLines, 1, false);
    EXPECT_EQ(typeIndex(grLines) + 1, indexOf(1870)) << "before the select-all button";
    bar->SetGeometricTypeButtonState(grPoints, 2, true);
    EXPECT_EQ(typeIndex(grPoints) + 1, typeIndex(grLines)) << "before the next type on the bar";
    bar->SetGeometricTypeButtonState(grAxes, 1, false);
    EXPECT_EQ(typeIndex(grAxes), typeIndex(grLines) + 1) << "after the previous type on the bar";
    CXTPControl* points = bar->GetGeometricTypeButton(grPoints);
    EXPECT_TRUE(points->GetEnabled());
    // State 2 with true leaves the button enabled and checked, with state 2.
    EXPECT_TRUE(points->GetChecked());
    EXPECT_EQ(bar->GetGeometricTypeButton(grPoints)->GetState(), 2);

    // State 0 hides a type and keeps it off the bar.
    bar->SetGeometricTypeButtonState(grFaces, 0, false);
    EXPECT_EQ(typeIndex(grFaces), -1);
    // An unknown type changes nothing.
    const std::vector<int> shown = ids();
    // 99 is no type, so the bar keeps the same controls.
    bar->SetGeometricTypeButtonState(static_cast<GRTypes>(99), 1, true);
    EXPECT_EQ(ids(), shown);

    // Inside a configuration the type waits; the layout puts it before the select-all button.
    bar->BeginConfiguration();
    bar->SetGeometricTypeButtonState(grBodies, 1, false);
    EXPECT_EQ(typeIndex(grBodies), -1);
    bar->EndConfiguration();
    EXPECT_EQ(typeIndex(grBodies) + 1, indexOf(1870));
    EXPECT_EQ(bar->GetGeometricTypeButton(grBodies)->GetIconId(), 2809);

    // With no filter on the bar there is no place but the end.
    ASSERT_TRUE(bar->SetSelectionFilterSet(0));
    bar->SetGeometricTypeButtonState(grEdges, 1, false);
    EXPECT_EQ(typeIndex(grEdges), bar->GetControls()->GetCount() - 1);
}

// A new filter set or new command buttons replace the bar's buttons but keep the manipulator
// runs: the same controls, in their order, after the new buttons.
TEST_F(SelectionFilterTest, NewButtonsKeepTheManipulatorRunsWhole) {
    // Set 0 comes first so the runs follow kBase. Each run control gets an extra reference so the
    // pointers still name the same controls after the bar's buttons are replaced; the references
    // are released at the end.
    ASSERT_TRUE(bar->SetSelectionFilterSet(0));
    const std::vector<CXTPControl*> first = addRun(0x201, 0x202, 5000);
    const std::vector<CXTPControl*> second = addRun(0x203, 0x204, 6000);
    std::vector<CXTPControl*> runs = first;
    runs.insert(runs.end(), second.begin(), second.end());
    for (CXTPControl* control : runs)
        control->InternalAddRef(); // held to see that the same controls come back

    ASSERT_TRUE(bar->SetSelectionFilterSet(18));
    // The six run controls stay last and in order after the switch.
    EXPECT_EQ(tail(runs.size()), runs);
    EXPECT_LT(indexOf(2720), indexOf(runs.front())) << "a filter the set adds stays before the runs";
    ASSERT_TRUE(bar->SetSelectionFilterSet(32));
    EXPECT_EQ(tail(runs.size()), runs);
    // 13 filter buttons, as listed for set 32 in the pictures test.
    EXPECT_EQ(filterIds().size(), 13u);

    // Two command buttons replace everything but the runs: 3000 at index 0, then 3001 and the six
    // run controls, eight in all.
    EXPECT_TRUE(bar->SetCommandButtons({{3000, 100, 0}, {3001, 101, 0}}));
    EXPECT_EQ(tail(runs.size()), runs);
    EXPECT_EQ(indexOf(3000), 0);
    EXPECT_EQ(bar->GetControls()->GetCount(), static_cast<int>(runs.size()) + 2);
    for (CXTPControl* control : runs)
        control->InternalRelease();
}

TEST_F(SelectionFilterTest, ButtonsNamedByACommandAreAddedRemovedAndReshown) {
    // Set 5 with one run added after its buttons.
    ASSERT_TRUE(bar->SetSelectionFilterSet(5));
    const std::vector<CXTPControl*> run = addRun(0x201, 0x202, 5000);
    // A filter of an add-on, unknown to the panel: in front of the manipulator run.
    bar->SetSelectionFilterButtonIconAndToolTip(2760, 4132, L"Add-on objects");
    EXPECT_EQ(indexOf(2760) + 1, indexOf(run.front()));
    EXPECT_EQ(std::wstring(bar->FindControl(2760)->GetTooltip()), L"Add-on objects");
    // A built-in one by its order index: 2709 is nearest, but the run's start comes first and
    // the button goes there, after the add-on's.
    bar->SetSelectionFilterButtonIconAndToolTip(2712, 378, L"Layers");
    EXPECT_EQ(indexOf(2712) + 1, indexOf(run.front()));
    EXPECT_EQ(indexOf(2760) + 1, indexOf(2712));
    // Without a picture or a tip the button leaves the bar; outside the range nothing comes.
    bar->SetSelectionFilterButtonIconAndToolTip(2712, 0, L"Layers");
    EXPECT_EQ(indexOf(2712), -1);
    bar->SetSelectionFilterButtonIconAndToolTip(2760, 4132, L"");
    EXPECT_EQ(indexOf(2760), -1);
    bar->SetSelectionFilterButtonIconAndToolTip(2800, 4132, L"Outside");
    bar->SetSelectionFilterButtonIconAndToolTip(2700, 4132, L"Outside");
    EXPECT_EQ(indexOf(2800), -1);
    EXPECT_EQ(indexOf(2700), -1);
    // A picture nothing has: the button takes the id and shows its tip.
    bar->SetSelectionFilterButtonIconAndToolTip(2705, 987654, L"Tables");
    EXPECT_EQ(bar->FindControl(2705)->GetIconId(), 987654);
    EXPECT_EQ(app.frame->GetCommandBars()->GetImageManager()->GetImage(987654u), nullptr);
}

TEST_F(SelectionFilterTest, FilterIconsComeFromTheFilterCommandsPictures) {
    // A separate image manager, loaded the same way as the bars' one.
    CXTPImageManager images;
    Dravik::UI::LoadCommandIcons(images, false);
    using Dravik::UI::SelectionFilterToolBar;
    // 4132 loads as a vector icon, and loading it again still answers true. An unknown icon with
    // grArcs answers true with the type's picture. With grNone, the values 0, -5, 55556 and
    // 99999999 answer false and add no image.
    EXPECT_TRUE(SelectionFilterToolBar::LoadIcon(&images, 4132, Dravik::UI::grNone));
    ASSERT_NE(images.GetImage(4132u), nullptr);
    EXPECT_TRUE(images.GetImage(4132u)->IsVectorIcon());
    EXPECT_TRUE(SelectionFilterToolBar::LoadIcon(&images, 4132, Dravik::UI::grNone)) << "there already";
    EXPECT_TRUE(SelectionFilterToolBar::LoadIcon(&images, 55555, Dravik::UI::grArcs)) << "the type's picture";
    for (int icon : {0, -5, 55556, 99999999}) {
        SCOPED_TRACE(icon);
        EXPECT_FALSE(SelectionFilterToolBar::LoadIcon(&images, icon, Dravik::UI::grNone));
        EXPECT_EQ(images.GetImage(static_cast<UINT>(icon)), nullptr);
    }
    // A null manager and a manager without the command icons both answer false.
    EXPECT_FALSE(SelectionFilterToolBar::LoadIcon(nullptr, 4132, Dravik::UI::grNone));
    CXTPImageManager empty;
    EXPECT_FALSE(SelectionFilterToolBar::LoadIcon(&empty, 4132, Dravik::UI::grNone)) << "no filter pictures";

    // Every built-in filter has a picture and a tip of its own, in the order of the table.
    std::vector<int> order;
    // Each built-in filter must load, have a non-empty tip and have its flag set. The first five
    // ids match the order set 32 shows.
    Dravik::UI::ForEachBuiltinFilterButton([&](const Dravik::UI::BuiltinFilterButton& button) {
        SCOPED_TRACE(button.Id);
        order.push_back(button.Id);
        EXPECT_TRUE(SelectionFilterToolBar::LoadIcon(&images, button.Icon, button.Type));
        EXPECT_FALSE(button.ToolTip.empty());
        EXPECT_TRUE(button.Flag);
    });
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 5),
              (std::vector<int>{2739, 2738, 2740, 2741, 2701}));
}

TEST_F(SelectionFilterTest, SetOfCircuitFiltersAsAPersonSeesIt) {
    // A manipulator run of four controls is put into run 1 beside set 32's filters for a snapshot.
    ASSERT_TRUE(bar->SetSelectionFilterSet(32));
    // A command's manipulator run beside the filters: a label, two edits and a check box.
    CDVSysPanelLabelImpl point;
    CDVSysPanelEditImpl x, y;
    CDVSysPanelCheckBoxImpl ortho;
    auto* label = new CManipPanelLabel(&point);
    label->SetCaption(L"Point");
    label->SetBeginGroup(TRUE);
    auto* first = new CManipPanelEdit(&x);
    auto* second = new CManipPanelEdit(&y);
    for (CManipPanelEdit* edit : {first, second}) {
        // A width of 75 at 96 dpi, scaled to the current dpi.
        edit->SetWidth(CXTPDpi::ScaleX(75, 96));
        edit->SetEditText(edit == first ? L"120.5" : L"-40");
    }
    auto* box = new CManipPanelCheckBox(&ortho);
    box->SetCaption(L"Ortho");
    box->SetChecked(TRUE);
    for (CXTPControl* control : std::initializer_list<CXTPControl*>{label, first, second, box})
        ASSERT_TRUE(CManipPanel::InsertIntoRun(*bar, 1, control));
    EXPECT_EQ(tail(4), (std::vector<CXTPControl*>{label, first, second, box}));
    // Lays the bar out before the snapshot so the controls have their rects.
    app.frame->RecalcLayout();
    ASSERT_TRUE(pal::test::keepSnapshot(app.frame->GetSafeHwnd(), "selection_filters_circuit"));
    // Removing run 1 leaves the x edit's implementation with no controls.
    CManipPanel::RemoveRun(*bar, 1);
    EXPECT_TRUE(x.GetControls().empty());
}

} // namespace
