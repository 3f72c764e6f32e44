// The manipulator panels as the kernel reaches them through its callback object: a running
// command's edits, check boxes and labels in every main frame, their runs on the system panel,
// the keys a person presses in them and what the command hears back.
#include "startup_fixture.h"

#include "app/ServerAppProxy.h"
#include "frame/MainFrame.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/ManipPanel.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/SelectionFilterToolBar.h"
#include "XTToolkitPro.h"
#include "pal/test/snapshot.h"
#include "panels/ManipPanel.h"
#include "panels/ManipPanelControls.h"
#include "panels/SysPanelToolbar.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace dvapp::test {
namespace {

using Tags = std::vector<DWORD_PTR>;

// A command's control that notes what its screen controls tell it.
template <class Base> class Noting : public Base {
public:
    std::vector<std::string> heard;
    UINT consumed = 0; // a key the command takes for itself
    void OnCommit(CXTPControl*) override { heard.push_back("commit"); }
    void OnEdit(CXTPControl*) override { heard.push_back("edit"); }
    void OnFocusLost(CXTPControl*) override { heard.push_back("focus lost"); }
    bool OnKey(UINT key, UINT) override {
        heard.push_back("key " + std::to_string(key));
        return key == consumed;
    }
};
using Edit = Noting<CDVSysPanelEditImpl>;
using CheckBox = Noting<CDVSysPanelCheckBoxImpl>;
using Label = Noting<CDVSysPanelLabelImpl>;

class ManipPanelTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        app = std::make_unique<DravikApp>();
    }
    void TearDown() override {
        for (CMainFrame* frame : CDvw32App::GetMainFrames())
            frame->DestroyWindow();
        StartupTest::TearDown();
    }
    static DravikServerAppProxy& kernel() { return *DravikServerAppProxy::Instance(); }

    // A main frame listed with the UI module, shown, with its selection-filter bar.
    CMainFrame* newFrame() {
        auto* frame = new CMainFrame;
        EXPECT_TRUE(frame->Create(nullptr, L"frame"));
        UIModuleProxy::Instance().AddMainFrame(frame);
        if (UIModuleProxy::Instance().GetMainWindow() == nullptr)
            UIModuleProxy::Instance().SetMainWindow(frame);
        EXPECT_NE(dynamic_cast<Dravik::UI::SelectionFilterToolBar*>(frame->GetSelectionFilterToolBar()),
                  nullptr)
            << "the frame makes its own";
        frame->ShowWindow(SW_SHOW);
        frame->GetSysPanelToolbar()->SetVisible(TRUE);
        frame->RecalcLayout();
        return frame;
    }
    // The panels the kernel finds through its callback object.
    static CManipPanelProxy* panel(int number) {
        return static_cast<CManipPanelProxy*>(number == 1 ? kernel().GetFrameObjectA()
                                                          : kernel().GetFrameObjectB());
    }
    static CSysPanelToolbar* bar(CMainFrame* frame) { return frame->GetSysPanelToolbar(); }
    static Dravik::UI::SelectionFilterToolBar* filters(CMainFrame* frame) {
        return dynamic_cast<Dravik::UI::SelectionFilterToolBar*>(frame->GetSelectionFilterToolBar());
    }
    // The tags of the manipulator controls on a frame's system panel, in their order.
    static Tags runTags(CMainFrame* frame) {
        Tags tags;
        for (CXTPControl* control : *bar(frame)->GetControls())
            if (dynamic_cast<ManipulatorPanelControl*>(control) != nullptr)
                tags.push_back(control->GetTag());
        return tags;
    }
    static std::vector<CDVSysPanelCtrlImpl*> runObjects(CMainFrame* frame) {
        std::vector<CDVSysPanelCtrlImpl*> objects;
        for (CXTPControl* control : *bar(frame)->GetControls())
            if (auto* link = dynamic_cast<ManipulatorPanelControl*>(control))
                objects.push_back(link->GetKernelObject());
        return objects;
    }
    // The edit of the object on a frame's system panel, with its window.
    static CManipPanelEdit* editOn(CMainFrame* frame, CDVSysPanelCtrlImpl& object) {
        for (ManipulatorPanelControl* link : object.GetControls())
            if (auto* edit = dynamic_cast<CManipPanelEdit*>(link->GetScreenControl());
                edit != nullptr && edit->GetParent() == bar(frame))
                return edit;
        return nullptr;
    }
    void layOut(CMainFrame* frame) {
        frame->RecalcLayout();
        bar(frame)->OnRecalcLayout();
        pal::test::pump();
    }
};

TEST_F(ManipPanelTest, EachFrameShowsTheControlsTwiceAndTheCommandsObjectListsThemAll) {
    CMainFrame* first = newFrame();
    CMainFrame* second = newFrame();
    ASSERT_NE(panel(1), nullptr);
    ASSERT_NE(panel(2), nullptr);
    EXPECT_NE(panel(1), panel(2));
    EXPECT_TRUE(panel(1)->IsEmpty());

    Edit x, y, z;
    panel(1)->AddEdit(&x);
    EXPECT_FALSE(panel(1)->IsEmpty());
    EXPECT_EQ(x.GetControls().size(), 4u) << "two frames, each with its system panel and filter bar";
    panel(1)->AddEdit(&y);
    panel(1)->AddEdit(&z);
    for (CMainFrame* frame : {first, second}) {
        EXPECT_EQ(runTags(frame), (Tags{0x201, 0, 0x202}));
        EXPECT_EQ(runObjects(frame), (std::vector<CDVSysPanelCtrlImpl*>{&x, &y, &z}));
        EXPECT_TRUE(editOn(frame, x)->GetBeginGroup()) << "the run begins a group";
        EXPECT_FALSE(editOn(frame, y)->GetBeginGroup());
        EXPECT_EQ(editOn(frame, x)->GetWidth(), CXTPDpi::ScaleX(75, 96));
        EXPECT_EQ(filters(frame)->GetControlsOf(CDVParentPanel1).size(), 3u);
    }
    // The selection-filter copy of the application's main frame says so.
    for (CMainFrame* frame : {first, second})
        EXPECT_EQ(filters(frame)->IsMainFrameCopy(filters(frame)->GetControlsOf(CDVParentPanel1).front()),
                  frame == UIModuleProxy::Instance().GetMainWindow());

    const int others = bar(first)->GetControls()->GetCount() - 3;
    panel(1)->Clear();
    EXPECT_TRUE(panel(1)->IsEmpty());
    EXPECT_TRUE(x.GetControls().empty()) << "every screen control left its object's list";
    for (CMainFrame* frame : {first, second}) {
        EXPECT_EQ(runTags(frame), Tags{});
        EXPECT_TRUE(filters(frame)->GetControlsOf(CDVParentPanel1).empty());
    }
    EXPECT_EQ(bar(first)->GetControls()->GetCount(), others) << "the other controls stay";
}

// Two panels' runs on one system panel, added in turns and cleared in either order.
TEST_F(ManipPanelTest, InterleavedRunsStayApartAndClearOnlyTheirOwn) {
    struct Case {
        const char* name;
        int clearedFirst;
        Tags afterFirstClear;
    };
    const Case cases[] = {
        {"panel 1 first", 1, Tags{0x203}},
        {"panel 2 first", 2, Tags{0x201, 0x202}},
    };
    CMainFrame* frame = newFrame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Edit a, b, c2;
        panel(1)->AddEdit(&a);
        panel(2)->AddEdit(&b);
        panel(1)->AddEdit(&c2);
        EXPECT_EQ(runTags(frame), (Tags{0x201, 0x202, 0x203})) << "panel 1's second control joins its run";
        EXPECT_EQ(runObjects(frame), (std::vector<CDVSysPanelCtrlImpl*>{&a, &c2, &b}));
        panel(c.clearedFirst)->Clear();
        EXPECT_EQ(runTags(frame), c.afterFirstClear);
        panel(c.clearedFirst == 1 ? 2 : 1)->Clear();
        EXPECT_EQ(runTags(frame), Tags{});
        EXPECT_TRUE(a.GetControls().empty());
        EXPECT_TRUE(b.GetControls().empty());
    }
}

TEST_F(ManipPanelTest, ARunJoinsAfterTheOtherPanelsRunAndAFilterSetKeepsBoth) {
    CMainFrame* frame = newFrame();
    Edit a, b;
    CheckBox box;
    Label label;
    panel(2)->AddEdit(&a);
    panel(2)->AddLabel(&label);
    panel(1)->Clear(); // panel 1 has nothing: nothing goes
    EXPECT_EQ(runTags(frame), (Tags{0x203, 0x204}));
    panel(1)->AddEdit(&b);
    panel(1)->AddCheckBox(&box);
    EXPECT_EQ(runTags(frame), (Tags{0x203, 0x204, 0x201, 0x202}));

    // A command chooses its filters while both runs show: they stay, whole, after the filters.
    frame->SetSelectionFilterSet(13);
    EXPECT_EQ(runTags(frame), (Tags{0x203, 0x204, 0x201, 0x202}));
    EXPECT_EQ(runObjects(frame), (std::vector<CDVSysPanelCtrlImpl*>{&a, &label, &b, &box}));
    EXPECT_LT(bar(frame)->GetControls()->IndexOf(bar(frame)->FindControl(2721)),
              bar(frame)->GetControls()->IndexOf(editOn(frame, a)));
    EXPECT_EQ(a.GetControls().size(), 2u) << "the screen controls are the same ones";
    panel(2)->Clear();
    EXPECT_EQ(runTags(frame), (Tags{0x201, 0x202}));
    panel(1)->Clear();
}

TEST_F(ManipPanelTest, ACommandsObjectThatGoesFirstLeavesItsControlsBehindHarmlessly) {
    CMainFrame* frame = newFrame();
    auto edit = std::make_unique<Edit>();
    panel(1)->AddEdit(edit.get());
    CManipPanelEdit* screen = editOn(frame, *edit);
    ASSERT_NE(screen, nullptr);
    edit.reset();
    EXPECT_EQ(screen->GetKernelObject(), nullptr);
    // A key and a change reach no one now.
    screen->OnHookKeyDown(VK_RETURN, 0);
    screen->SetEditText(L"5");
    panel(1)->Clear();
    EXPECT_EQ(runTags(frame), Tags{});
}

// Real keys in each frame's edit.
TEST_F(ManipPanelTest, KeysInAnEditTellTheCommand) {
    CMainFrame* first = newFrame();
    CMainFrame* second = newFrame();
    Edit edit;
    panel(1)->AddEdit(&edit);
    for (CMainFrame* frame : {first, second}) {
        layOut(frame);
        CManipPanelEdit* screen = editOn(frame, edit);
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screen->GetEditCtrl(), nullptr);
        const HWND window = screen->GetEditCtrl()->GetSafeHwnd();
        ASSERT_NE(window, nullptr);
        struct Case {
            UINT key;
            std::vector<std::string> heard;
        };
        const Case cases[] = {
            {VK_RETURN, {"commit", "key 13"}}, {VK_F6, {"commit", "key 117"}},
            {VK_F8, {"commit", "key 119"}},    {VK_F9, {"commit", "key 120"}},
            {VK_F11, {"commit", "key 122"}},   {VK_UP, {"edit", "key 38"}},
            {VK_DOWN, {"edit", "key 40"}},     {'A', {"key 65"}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            edit.heard.clear();
            ::SendMessageW(window, WM_KEYDOWN, c.key, 0);
            EXPECT_EQ(edit.heard, c.heard);
            EXPECT_EQ(screen->GetLastKey(), c.key);
        }

        // Leaving after Enter or Escape is no focus loss; after another key it is. Escape
        // itself gives the focus back, so the loss is looked for from the key on.
        struct Leave {
            UINT key;
            bool lost;
        };
        for (const Leave& leave : {Leave{VK_RETURN, false}, Leave{VK_ESCAPE, false}, Leave{'7', true}}) {
            SCOPED_TRACE(leave.key);
            ::SetFocus(window);
            edit.heard.clear();
            ::SendMessageW(window, WM_KEYDOWN, leave.key, 0);
            ::SetFocus(frame->GetSafeHwnd());
            EXPECT_EQ(std::ranges::count(edit.heard, std::string("focus lost")), leave.lost ? 1 : 0)
                << ::testing::PrintToString(edit.heard);
        }

        // A key the command consumes does not reach the edit: Escape no longer leaves it.
        edit.consumed = VK_ESCAPE;
        ::SetFocus(window);
        ::SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_EQ(::GetFocus(), window) << "consumed: the edit keeps the focus";
        edit.consumed = 0;
        ::SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_NE(::GetFocus(), window) << "not consumed: Escape gives the focus back";

        // Typing commits whenever the text is a number, else it is an edit in progress.
        edit.heard.clear();
        ::SetWindowTextW(window, L"12.5");
        ::SetWindowTextW(window, L"12.5+");
        EXPECT_EQ(edit.heard, (std::vector<std::string>{"commit", "edit"}));
    }
    panel(1)->Clear();
}

TEST_F(ManipPanelTest, RequestsForAnObjectReachItsControlsAndTheCurrentFrameAnswers) {
    CMainFrame* first = newFrame();
    CMainFrame* second = newFrame();
    UIModuleProxy::Instance().MakeActiveMainFrame(first);
    Edit edit;
    CheckBox box;
    Label label;
    panel(1)->AddEdit(&edit);
    panel(1)->AddCheckBox(&box);
    panel(1)->AddLabel(&label);
    CManipPanelProxy& p = *panel(1);

    p.SetPrecision(&edit, 0.01);
    EXPECT_EQ(p.GetPrecision(&edit), 0.01);
    p.SetSigned(&edit, false);
    EXPECT_FALSE(p.IsSigned(&edit));
    p.SetEnabled(&edit, false);
    EXPECT_FALSE(p.IsEnabled(&edit));
    EXPECT_FALSE(editOn(second, edit)->GetEnabled());
    p.SetEnabled(&edit, true);
    EXPECT_TRUE(p.IsEnabled(&edit));
    p.SetChecked(&box, true);
    EXPECT_TRUE(p.IsChecked(&box));
    p.SetChecked(&box, false);
    EXPECT_FALSE(p.IsChecked(&box));
    p.SetCaption(&label, L"Radius");
    EXPECT_EQ(p.GetCaption(&label), L"Radius");
    p.SetVisible(&label, false);
    for (ManipulatorPanelControl* link : label.GetControls())
        EXPECT_FALSE(link->GetScreenControl()->IsVisible());
    // The active control is chosen by its bar and frame: the second frame's copies do not answer.
    editOn(first, edit)->SetEnabled(FALSE);
    EXPECT_FALSE(p.IsEnabled(&edit));
    UIModuleProxy::Instance().MakeActiveMainFrame(second);
    EXPECT_TRUE(p.IsEnabled(&edit));
    UIModuleProxy::Instance().MakeActiveMainFrame(first);
    editOn(first, edit)->SetEnabled(TRUE);

    // Read-only on, then off: no style bits and no flags are left.
    p.SetReadOnly(&edit, true);
    for (CMainFrame* frame : {first, second}) {
        CManipPanelEdit* screen = editOn(frame, edit);
        EXPECT_TRUE(screen->IsReadOnly());
        EXPECT_EQ(screen->GetEditStyle(), 0x0900u);
        EXPECT_EQ(screen->GetFlags(), 2u);
    }
    p.SetReadOnly(&edit, false);
    for (CMainFrame* frame : {first, second}) {
        CManipPanelEdit* screen = editOn(frame, edit);
        EXPECT_FALSE(screen->IsReadOnly());
        EXPECT_EQ(screen->GetEditStyle(), 0u);
        EXPECT_EQ(screen->GetFlags(), 0u);
    }

    // A value for the document active in one frame reaches that frame's edits only.
    CDvw32Doc firstDoc, secondDoc;
    DocumentManager::Instance().AddDocument(&firstDoc);
    DocumentManager::Instance().AddDocument(&secondDoc);
    DocumentManager::Instance().SetActiveDocument(&firstDoc, first->GetSafeHwnd());
    DocumentManager::Instance().SetActiveDocument(&secondDoc, second->GetSafeHwnd());
    p.SetValue(&edit, firstDoc.Cont2D(), 42.5, -1);
    EXPECT_EQ(editOn(first, edit)->GetEditText(), L"42.5");
    EXPECT_EQ(editOn(second, edit)->GetEditText(), L"");
    double value = 0;
    std::int32_t variable = 7;
    EXPECT_TRUE(p.GetValue(&edit, value, variable));
    EXPECT_EQ(value, 42.5);
    EXPECT_EQ(variable, -1);
    DocumentManager::Instance().SetActiveDocument(nullptr, first->GetSafeHwnd());
    DocumentManager::Instance().SetActiveDocument(nullptr, second->GetSafeHwnd());
    DocumentManager::Instance().RemoveDocument(&firstDoc);
    DocumentManager::Instance().RemoveDocument(&secondDoc);
    panel(1)->Clear();
}

TEST_F(ManipPanelTest, ANullObjectChangesNothingAndIsAnsweredWithDefaults) {
    newFrame();
    CManipPanelProxy& p = *panel(1);
    p.SetEnabled(nullptr, false);
    p.SetVisible(nullptr, false);
    p.SetValue(nullptr, nullptr, 1.0, 2);
    p.SetSigned(nullptr, false);
    p.SetPrecision(nullptr, 3.0);
    p.SetReadOnly(nullptr, true);
    p.SetFocus(nullptr);
    p.SetSelection(nullptr, 0, 3, false);
    p.SetChecked(nullptr, true);
    p.SetCaption(nullptr, L"x");
    EXPECT_FALSE(p.IsEnabled(nullptr));
    double value = 5;
    std::int32_t variable = 6;
    EXPECT_FALSE(p.GetValue(nullptr, value, variable));
    EXPECT_EQ(value, 5);
    EXPECT_EQ(variable, 6);
    EXPECT_TRUE(p.IsSigned(nullptr));
    EXPECT_EQ(p.GetPrecision(nullptr), 0.0);
    EXPECT_FALSE(p.IsChecked(nullptr));
    EXPECT_EQ(p.GetCaption(nullptr), L"");
    // Controls of no object still stand in the run until the panel is cleared.
    p.AddEdit(nullptr);
    p.AddCheckBox(nullptr);
    p.AddLabel(nullptr);
    EXPECT_EQ(runTags(CDvw32App::GetMainFrames().front()), (Tags{0x201, 0, 0x202}));
    p.Clear();
    EXPECT_EQ(runTags(CDvw32App::GetMainFrames().front()), Tags{});
}

TEST_F(ManipPanelTest, DamagedMarkersAreHandledWithoutLosingOtherControls) {
    CMainFrame* frame = newFrame();
    CSysPanelToolbar& panelBar = *bar(frame);
    auto add = [&](DWORD_PTR tag, int id) {
        CXTPControl* control = panelBar.GetControls()->Add(new CXTPControlButton, id);
        control->SetTag(tag);
        return control;
    };
    auto ids = [&] {
        std::vector<int> result;
        for (CXTPControl* control : *panelBar.GetControls())
            if (control->GetID() >= 7000)
                result.push_back(control->GetID());
        return result;
    };
    // A last marker without a first: not a run; the next control starts one of its own.
    add(0x202, 7000);
    EXPECT_TRUE(CManipPanel::InsertIntoRun(panelBar, 1, new CXTPControlButton));
    CManipPanel::RemoveRun(panelBar, 1);
    EXPECT_EQ(ids(), std::vector<int>{7000});
    // Two firsts: the run is the first one with the next last marker.
    panelBar.GetControls()->RemoveAll();
    add(0x201, 7001);
    add(0x201, 7002);
    add(0x202, 7003);
    add(0, 7004);
    CManipPanel::RemoveRun(panelBar, 1);
    EXPECT_EQ(ids(), std::vector<int>{7004});
    // A first without a last: only it goes.
    add(0x203, 7005);
    add(0, 7006);
    CManipPanel::RemoveRun(panelBar, 2);
    EXPECT_EQ(ids(), (std::vector<int>{7004, 7006}));
    // Panel numbers other than 1 and 2 place and remove nothing.
    EXPECT_FALSE(CManipPanel::InsertIntoRun(panelBar, 3, new CXTPControlButton));
    EXPECT_FALSE(CManipPanel::InsertIntoRun(panelBar, 1, nullptr));
    CManipPanel::RemoveRun(panelBar, 0);
    EXPECT_EQ(ids(), (std::vector<int>{7004, 7006}));
}

TEST_F(ManipPanelTest, ThePanelAsAPersonSeesIt) {
    CMainFrame* frame = newFrame();
    frame->SetSelectionFilterSet(32);
    Edit x, y;
    CheckBox box;
    Label label;
    panel(1)->AddLabel(&label);
    panel(1)->AddEdit(&x);
    panel(1)->AddEdit(&y);
    panel(1)->AddCheckBox(&box);
    panel(1)->SetCaption(&label, L"Point");
    panel(1)->SetValue(&x, nullptr, 120.5, -1);
    panel(1)->SetChecked(&box, true);
    layOut(frame);
    EXPECT_TRUE(pal::test::keepSnapshot(frame->GetSafeHwnd(), "manipulator_panel"));
    panel(1)->Clear();
}

} // namespace
} // namespace dvapp::test
