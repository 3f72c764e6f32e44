// The system panel's registry and the kernel's requests to its controls.
#include "panels/SysPanelControls.h"
#include "panels/SysPanelToolbar.h"

#include "panel_fixture.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/Parameters.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/View.h"
#include "afxwin.h"
#include "pal/test/mfc_app.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/user_hooks.h"
#include "xtp/CommandBars.h"
#include "xtp/FrameWnd.h"

#include <gtest/gtest.h>

#include <cwchar>

#include <memory>

namespace {

using SysPanelToolbarApp = panels::test::FrameApp<panels::test::BarFrame>;

// A control of a fixed size that counts its own deletion.
class Probe : public CXTPControlButton {
public:
    // Stores the counter that the destructor increments. GetSize returns the fixed size the bar
    // measures when it sizes its buttons.
    Probe(int* deleted, CSize size = CSize(20, 20)) : deleted_(deleted), size_(size) {}
    ~Probe() override { ++*deleted_; }
    CSize GetSize(CDC*) override { return size_; }

private:
    int* deleted_;
    CSize size_;
};

// start() makes the frame the proxy's main window before a bar is constructed. The bar is
// reference counted: the fixture holds one reference and TearDown releases it first, while the
// frame still exists.
class SysPanelToolbarTest : public pal::test::SandboxTest {
protected:
    void start() {
        run = std::make_unique<pal::test::AppRun>(app);
        ASSERT_TRUE(run->init());
        UIModuleProxy::Instance().SetMainWindow(app.frame);
        bar = new CSysPanelToolbar;
    }
    void TearDown() override {
        if (bar != nullptr)
            bar->InternalRelease();
        UIModuleProxy::Instance().SetMainWindow(nullptr);
        run.reset();
        pal::test::resetUserState();
        SandboxTest::TearDown();
    }
    // Lists ids in the registry's own iteration order, which the tests compare with sorted lists.
    std::vector<int> registeredIds() const {
        std::vector<int> ids;
        for (const auto& [id, control] : bar->GetRegistry())
            ids.push_back(id);
        return ids;
    }

    SysPanelToolbarApp app{L"Panel", CRect(0, 0, 800, 300)};
    std::unique_ptr<pal::test::AppRun> run;
    CSysPanelToolbar* bar = nullptr;
};

// Four probes are registered under 909, 904, 915 and 907, and each caller releases its own
// reference right away. No probe is deleted, so the registry holds its own references. A second
// probe under 909 is rejected. The registry took no reference to it, so the caller's release
// deletes it, which is why the count reaches 1.
TEST_F(SysPanelToolbarTest, RegistryIsSortedKeepsTheFirstOfAnIdAndReleasesARejectedOneOnce) {
    start();
    int deleted = 0;
    auto* first = new Probe(&deleted);
    // These flags are set before registering so the later check can show that registration leaves
    // the flags at exactly kManualUpdate.
    first->SetFlags(0x3);
    bar->RegisterControl(909, first, 60);
    first->InternalRelease();
    for (int id : {904, 915, 907}) {
        auto* probe = new Probe(&deleted);
        bar->RegisterControl(id, probe);
        probe->InternalRelease();
    }
    auto* duplicate = new Probe(&deleted);
    bar->RegisterControl(909, duplicate);
    EXPECT_EQ(deleted, 0); // measuring it left the caller's reference alone
    duplicate->InternalRelease();
    EXPECT_EQ(deleted, 1);

    // The registry is ordered by id whatever the order of registration, and the first control for
    // 909 stays, with its id, flags and the given width 60.
    EXPECT_EQ(registeredIds(), (std::vector<int>{904, 907, 909, 915}));
    EXPECT_EQ(bar->FindControlById(909), first);
    EXPECT_EQ(first->GetID(), 909);
    EXPECT_EQ(first->GetFlags(), CSysPanelToolbar::kManualUpdate);
    EXPECT_EQ(first->GetWidth(), 60);
    EXPECT_EQ(bar->FindControlById(905), nullptr);
    EXPECT_EQ(bar->GetControls()->GetCount(), 0); // measured, then taken out again
    // A null control is ignored and the registry keeps four entries.
    bar->RegisterControl(1, nullptr);
    EXPECT_EQ(registeredIds().size(), 4u);
}

// The initial button size is 22 pixels scaled by the dpi: at 144 dpi, 22 times 144 over 96 gives
// 33. A 20-pixel-high control leaves it unchanged. A 40-pixel-high one makes it 40 by 40, at both
// dpis.
TEST_F(SysPanelToolbarTest, ButtonSizeStartsAt22ScaledAndGrowsToTheTallestControl) {
    struct Case {
        UINT dpi;
        int initial;
    };
    start();
    // The probes go with their bar, which outlives the case that made them.
    int deleted = 0;
    for (const Case c : {Case{96, 22}, Case{144, 33}}) {
        pal::test::setMonitors({{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, c.dpi}});
        // Releasing the old bar releases the probes it registered. A new bar is then built under
        // the current monitor, since the initial size is checked straight after construction.
        bar->InternalRelease();
        bar = new CSysPanelToolbar;
        EXPECT_EQ(bar->GetButtonSize(), CSize(c.initial, c.initial)) << c.dpi;
        auto* small = new Probe(&deleted, CSize(80, 20));
        bar->RegisterControl(907, small);
        small->InternalRelease();
        EXPECT_EQ(bar->GetButtonSize(), CSize(c.initial, c.initial));
        auto* tall = new Probe(&deleted, CSize(80, 40));
        bar->RegisterControl(914, tall);
        tall->InternalRelease();
        EXPECT_EQ(bar->GetButtonSize(), CSize(40, 40)) << c.dpi;
    }
}

// The registration table fills the listed ids in sorted order. A second call changes nothing.
TEST_F(SysPanelToolbarTest, RegistrationTableRegistersOnce) {
    start();
    bar->RegisterSyspanelControls();
    const std::vector<int> ids = registeredIds();
    for (int id : {904, 905, 906, 907, 908, 909, 910, 911, 912, 914, 915, 918, 2701})
        EXPECT_NE(bar->FindControlById(id), nullptr) << id;
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    auto* level = dynamic_cast<CSyspanelEdit*>(bar->FindControlById(907));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetName(), L"Level");
    EXPECT_EQ(level->GetFlags(), CSysPanelToolbar::kManualUpdate);
    bar->RegisterSyspanelControls();
    EXPECT_EQ(registeredIds(), ids);
}

// Only 904 is registered. 1869 yields an icon-style button popup, 904 yields the registered
// control itself, and ids 2701 and 2790 yield selection filter buttons. 2791 and 2700 are not
// handled and leave the request without a control.
TEST_F(SysPanelToolbarTest, CreateControlRequests) {
    start();
    int deleted = 0;
    auto* registered = new Probe(&deleted);
    bar->RegisterControl(904, registered);
    registered->InternalRelease();
    struct Case {
        UINT id;
        bool handled;
    };
    for (const Case c : {Case{1869, true}, Case{904, true}, Case{2701, true}, Case{2790, true},
                         Case{2791, false}, Case{2700, false}}) {
        XTP_COMMANDBARS_CREATECONTROL request;
        request.nID = c.id;
        EXPECT_EQ(bar->OnCreateControl(request), c.handled) << c.id;
        if (!c.handled) {
            EXPECT_EQ(request.pControl, nullptr);
            continue;
        }
        ASSERT_NE(request.pControl, nullptr);
        if (c.id == 904) {
            EXPECT_EQ(request.pControl, registered);
        }
        if (c.id == 1869) {
            EXPECT_EQ(request.pControl->GetType(), xtpControlButtonPopup);
            EXPECT_EQ(request.pControl->GetStyle(), xtpButtonIcon);
        }
        if (c.id >= 2701) {
            EXPECT_NE(dynamic_cast<Dravik::UI::SelectionFilterButton*>(request.pControl), nullptr);
        }
        // Each created control is handed out with a reference that the caller releases. The
        // registered probe survives because the registry keeps its own reference.
        request.pControl->InternalRelease();
    }
    EXPECT_EQ(deleted, 0); // the registry still holds the registered one
}

// Clone returns a CSysPanelToolbar, and the test releases its reference.
TEST_F(SysPanelToolbarTest, RunTimeClassAndCloneKeepTheClass) {
    start();
    EXPECT_STREQ(bar->GetRuntimeClass()->m_lpszClassName, "CSysPanelToolbar");
    CXTPCommandBar* clone = bar->Clone();
    EXPECT_NE(dynamic_cast<CSysPanelToolbar*>(clone), nullptr);
    clone->InternalRelease();
}

// The extra reference keeps the button alive after the list removes it. Removal restores its own
// icon id 2705, its original tooltip and its visibility, undoing what was changed while it sat on
// the bar.
TEST_F(SysPanelToolbarTest, AFilterButtonTakenOffGetsItsOwnLookBack) {
    start();
    auto* filter = new Dravik::UI::SelectionFilterButton(2705, true);
    filter->InternalAddRef(); // ours, beside the list's
    bar->GetControls()->Add(filter, 2705);
    const CString own = filter->GetTooltip();
    filter->SetIconAndToolTip(77, L"Arcs only");
    filter->SetVisible(FALSE);
    bar->GetControls()->Remove(filter);
    EXPECT_EQ(filter->GetIconId(), 2705);
    EXPECT_EQ(filter->GetTooltip(), own);
    EXPECT_TRUE(filter->IsVisible());
    filter->InternalRelease();
}

// EndConfiguration at depth 0 changes neither the depth nor the layout count. With nested
// brackets, redraw stays locked until the outermost close. The filter layout runs once, only at
// that close.
TEST_F(SysPanelToolbarTest, ConfigurationNests) {
    start();
    bar->EndConfiguration(); // at depth 0: nothing
    EXPECT_EQ(bar->GetConfigurationDepth(), 0u);
    EXPECT_EQ(bar->GetFilterLayoutCount(), 0);
    bar->BeginConfiguration();
    bar->BeginConfiguration();
    bar->EndConfiguration();
    EXPECT_TRUE(bar->IsRedrawLocked());
    EXPECT_EQ(bar->GetFilterLayoutCount(), 0);
    bar->EndConfiguration();
    EXPECT_FALSE(bar->IsRedrawLocked());
    EXPECT_EQ(bar->GetFilterLayoutCount(), 1);
}

// A panel that counts what it paints.
class CountingPanel : public CSysPanelToolbar {
public:
    // Counts each painting, then draws as the panel does.
    void DrawCommandBar(CDC* pDC, CRect rcClipBox) override {
        ++paintings;
        CSysPanelToolbar::DrawCommandBar(pDC, rcClipBox);
    }
    int paintings = 0;
};

// While the running command configures the panel nothing of it is painted, also when the
// panel is disabled in between; the last close paints it once, as it is then.
TEST_F(SysPanelToolbarTest, AConfiguredPanelPaintsNothingUntilTheLastClose) {
    // paintNow invalidates the panel and paints it at once, so each call shows whether painting is
    // let through.
    start();
    auto* panel = new CountingPanel;
    ASSERT_TRUE(app.frame->GetCommandBars()->Add(panel, L"System panel", xtpBarTop));
    panel->GetControls()->Add(xtpControlButton, 922)->SetCaption(L"Button");
    panel->SetVisible(TRUE);
    app.frame->RecalcLayout();
    const auto paintNow = [panel] {
        panel->Invalidate(FALSE);
        panel->UpdateWindow();
    };
    paintNow();
    const int before = panel->paintings;
    ASSERT_GT(before, 0) << "an open panel paints";

    panel->BeginConfiguration();
    panel->BeginConfiguration();
    // Disabling the controls inside two open brackets does not release the lock. The later test
    // shows that at depth 0 it ends unlocked.
    panel->DisableSystemPanelControls();
    EXPECT_TRUE(panel->IsRedrawLocked()) << "disabling inside the bracket keeps it locked";
    paintNow();
    panel->EndConfiguration();
    paintNow();
    EXPECT_EQ(panel->paintings, before) << "a panel being configured paints nothing";
    // Only the outermost close unlocks redraw and paints the panel again.
    panel->EndConfiguration();
    EXPECT_FALSE(panel->IsRedrawLocked());
    EXPECT_GT(panel->paintings, before) << "the last close paints what was missed";
}

// Two documents are registered and only one is made active in the frame; the test removes both
// again at the end.
TEST_F(SysPanelToolbarTest, ValueOfADocumentNotActiveInTheFrameIsIgnoredButTheControlEnabled) {
    start();
    CDvw32Doc active;
    CDvw32Doc other;
    DocumentManager::Instance().AddDocument(&active);
    DocumentManager::Instance().AddDocument(&other);
    DocumentManager::Instance().SetActiveDocument(&active, app.frame->GetSafeHwnd());
    // The value comes from the drawing's fourth variable.
    for (int i = 0; i < 4; ++i)
        active.Cont2D()->create_real_var(L"v" + std::to_wstring(i), -1, L"1", 0);
    auto* edit = new CSyspanelEdit(L"Level", 2, -1.0);
    bar->RegisterControl(907, edit);
    edit->InternalRelease();
    edit->SetEnabled(FALSE);

    // A value for the inactive document still enables the control but leaves its real value at 0.
    bar->SetRealValue(other.Cont2D(), 907, 5.0, 3);
    EXPECT_TRUE(edit->GetEnabled());
    EXPECT_EQ(bar->GetControlValue(907)->Real, 0.0);

    // For the active document with variable index 3, the edit shows that variable's name, "v3".
    // The real value 5.5 and code 3 are kept.
    bar->SetRealValue(active.Cont2D(), 907, 5.5, 3);
    EXPECT_EQ(edit->GetEditText(), CString(L"v3"));
    std::int32_t code = 0;
    EXPECT_EQ(bar->GetControlRealValue(907, code), 5.5);
    EXPECT_EQ(code, 3);
    // The int reading of 5.5 is 5, so the fraction is dropped rather than rounded half up.
    EXPECT_EQ(bar->GetControlRealValueAsInt(907, code), 5);
    // 908 is not registered, so there is no value.
    EXPECT_EQ(bar->GetControlValue(908), nullptr);
    DocumentManager::Instance().SetActiveDocument(nullptr, app.frame->GetSafeHwnd());
    DocumentManager::Instance().RemoveDocument(&active);
    DocumentManager::Instance().RemoveDocument(&other);
}

TEST_F(SysPanelToolbarTest, CopiesAndFontsReachOnlyTheirOwnKindOfControl) {
    start();
    CDvw32Doc active;
    DocumentManager::Instance().AddDocument(&active);
    DocumentManager::Instance().SetActiveDocument(&active, app.frame->GetSafeHwnd());
    // Eight variables, so that index 7 used by the copied value below exists.
    for (int i = 0; i < 8; ++i)
        active.Cont2D()->create_real_var(L"v" + std::to_wstring(i), -1, L"1", 0);
    auto* level = new CSyspanelEdit(L"Level", 2, -1.0);
    bar->RegisterControl(907, level);
    level->InternalRelease();
    // Its list is filled as it is registered: the default entry, then these two.
    auto* font = new CFontComboBox(nullptr, [](const CFontComboBoxList::FontVisitor& visit) {
        for (const wchar_t* face : {L"Arial", L"Tahoma"}) {
            LOGFONTW lf{};
            std::wcscpy(lf.lfFaceName, face);
            visit(lf, TRUETYPE_FONTTYPE);
        }
    });
    bar->RegisterControl(914, font);
    font->InternalRelease();

    // The ribbon's copy of the level edit hands its value to the registered one.
    auto* ribbonLevel = new CSyspanelEdit(L"Level", 2, -1.0);
    ribbonLevel->SetID(907);
    // The copy's value has real 2.5 and variable 7. CopyControlValue hands it to the registered
    // control with the same id and class.
    ribbonLevel->SetValue(active.Cont2D(), SysPanelValue{2.5, 7, 0, L"2.5"});
    bar->CopyControlValue(ribbonLevel);
    EXPECT_EQ(level->GetValue()->Real, 2.5);
    EXPECT_EQ(level->GetValue()->Variable, 7);
    // A copy of another class under the same id is not taken.
    auto* stranger = new CFontComboBox(nullptr);
    stranger->SetID(907);
    bar->CopyControlValue(stranger);
    EXPECT_EQ(level->GetValue()->Real, 2.5);
    ribbonLevel->InternalRelease();
    stranger->InternalRelease();

    font->SetEnabled(FALSE);
    bar->SetFontValue(active.Cont2D(), 914, L"Tahoma");
    EXPECT_EQ(font->GetCurSel(), 2);
    EXPECT_TRUE(font->GetEnabled());
    // An unknown face selects nothing, but its name stays as the value's text.
    bar->SetFontValue(active.Cont2D(), 914, L"No such font");
    EXPECT_EQ(font->GetCurSel(), -1) << "no item carries it; the name stays shown";
    EXPECT_EQ(font->GetValue()->Text, L"No such font");
    bar->SetFontValue(active.Cont2D(), 907, L"Tahoma"); // not a font combo box: nothing
    // The level's text is "v7", the name of variable 7 taken in by the copy, and the font request
    // for 907 did not change it.
    EXPECT_EQ(level->GetValue()->Text, L"v7");

    bar->SetIntValue(active.Cont2D(), 907, 12);
    EXPECT_EQ(bar->GetControlIntValue(907), 0); // the numeric edit keeps reals only
    DocumentManager::Instance().SetActiveDocument(nullptr, app.frame->GetSafeHwnd());
    DocumentManager::Instance().RemoveDocument(&active);
}

// The module names the frame so that the edit, added directly to the bar's controls rather than
// registered, takes values for the frame's document. The extra reference is given to the command
// bars, since TearDown still releases the fixture's own.
TEST_F(SysPanelToolbarTest, DisableResetsExchangingControlsAndDisablesAll) {
    start();
    // On the frame, which the shell names, so that its edit takes values for the frame's drawing.
    panels::test::FrameModule module;
    module.frame = app.frame;
    UIModuleProxy::Instance().SetModule(&module);
    bar->InternalAddRef();
    ASSERT_TRUE(app.frame->GetCommandBars()->Add(bar, L"System panel", xtpBarTop));
    CDvw32Doc active;
    DocumentManager::Instance().AddDocument(&active);
    DocumentManager::Instance().SetActiveDocument(&active, app.frame->GetSafeHwnd());
    auto* edit = new CSyspanelEdit(L"Level", 2, -1.0);
    edit->SetID(907);
    bar->GetControls()->Add(edit);
    edit->SetValue(active.Cont2D(), SysPanelValue{4.0, -1, 0, L"4"});
    ASSERT_EQ(edit->GetValue()->Real, 4.0) << "the edit took the value the reset must clear";
    bar->GetControls()->Add(xtpControlButton, 2701);
    bar->EnableControl(2701, true);
    // Sets 907 checked and not disabled. GetControlState reports this back, and returns false for
    // an id the bar does not hold.
    bar->SetControlState(907, true, false);
    bool checked = false, disabled = true;
    ASSERT_TRUE(bar->GetControlState(907, checked, disabled));
    EXPECT_TRUE(checked);
    EXPECT_FALSE(disabled);
    EXPECT_FALSE(bar->GetControlState(999, checked, disabled));

    // Disabling clears the edit's text, sets its real value to 0 and its variable to -1, and
    // disables every control. With no bracket open, it leaves redraw unlocked.
    bar->DisableSystemPanelControls();
    EXPECT_EQ(edit->GetEditText(), CString());
    EXPECT_EQ(edit->GetValue()->Real, 0.0);
    EXPECT_EQ(edit->GetValue()->Variable, -1);
    for (CXTPControl* control : *bar->GetControls())
        EXPECT_FALSE(control->GetEnabled()) << control->GetID();
    EXPECT_FALSE(bar->IsRedrawLocked());
    DocumentManager::Instance().SetActiveDocument(nullptr, app.frame->GetSafeHwnd());
    DocumentManager::Instance().RemoveDocument(&active);
    UIModuleProxy::Instance().SetModule(nullptr);
}

// Thirty-one buttons are given and only the first thirty are shown, so 3030 is absent. Each entry
// is {command, icon, third field}. For i = 1 the entry is {3001, 101, 500} and the button shows
// icon 101. For i = 0 it is {3000, 100, 0} and the button shows icon 3000. Every button gets
// kManualUpdate and is enabled; no filter set is current and no bracket is left open. An empty
// list removes all buttons.
TEST_F(SysPanelToolbarTest, CommandButtonsShowAtMostThirty) {
    start();
    std::vector<CSysPanelToolbar::CommandButton> buttons;
    for (int i = 0; i < 31; ++i)
        buttons.push_back({3000 + i, 100 + i, i % 2 == 0 ? 0u : 500u});
    EXPECT_TRUE(bar->SetCommandButtons(buttons));
    EXPECT_EQ(bar->GetControls()->GetCount(), 30);
    EXPECT_EQ(bar->FindControl(3030), nullptr);
    CXTPControl* withString = bar->FindControl(3001);
    ASSERT_NE(withString, nullptr);
    EXPECT_EQ(withString->GetIconId(), 101);
    EXPECT_EQ(withString->GetFlags(), CSysPanelToolbar::kManualUpdate);
    EXPECT_TRUE(withString->GetEnabled());
    CXTPControl* withoutString = bar->FindControl(3000);
    ASSERT_NE(withoutString, nullptr);
    EXPECT_EQ(withoutString->GetIconId(), 3000); // its icon comes through the image manager
    EXPECT_EQ(bar->GetCurrentFilterSet(), -1);
    EXPECT_EQ(bar->GetConfigurationDepth(), 0u);

    EXPECT_TRUE(bar->SetCommandButtons({}));
    EXPECT_EQ(bar->GetControls()->GetCount(), 0);
}

// A module that answers command states for 1289 and 1327 only and returns false for every other
// command.
class CommandStates : public panels::test::FrameModule {
public:
    // 1289 enabled and checked, 1327 disabled; the others unknown.
    bool CommandStateGet(unsigned command, bool& enabled, bool& checked) const override {
        if (command != 1289 && command != 1327)
            return false;
        enabled = command == 1289;
        checked = command == 1289;
        return true;
    }
};

// 922 and 923 start disabled and 952 enabled. After the update, 922 is enabled and checked and 952
// is disabled, matching the module's answers for 1289 and 1327. Both get kManualUpdate. 923, whose
// command gets no answer, keeps its disabled state and has no flags.
TEST_F(SysPanelToolbarTest, CommandDrivenControlsTakeTheirCommandsState) {
    start();
    CommandStates module;
    UIModuleProxy::Instance().SetModule(&module);
    for (int id : {922, 923, 952})
        bar->GetControls()->Add(xtpControlButton, id)->SetEnabled(id != 952 ? FALSE : TRUE);
    bar->UpdateControlStatesFromCommands();
    UIModuleProxy::Instance().SetModule(nullptr);
    struct Case {
        int id;
        bool enabled;
        bool checked;
        DWORD flags;
    };
    for (const Case c : {Case{922, true, true, CSysPanelToolbar::kManualUpdate}, Case{923, false, false, 0},
                         Case{952, false, false, CSysPanelToolbar::kManualUpdate}}) {
        CXTPControl* control = bar->FindControl(c.id);
        EXPECT_EQ(control->GetEnabled() != FALSE, c.enabled) << c.id;
        EXPECT_EQ(control->GetChecked() != FALSE, c.checked) << c.id;
        EXPECT_EQ(control->GetFlags(), c.flags) << c.id;
    }
}

TEST_F(SysPanelToolbarTest, LevelEditFollowsTheSelectionOnlyWhenItsObjectsAgree) {
    start();
    CommandStates module;
    module.frame = app.frame;
    UIModuleProxy::Instance().SetModule(&module);
    CXTPToolBar* panel = app.frame->GetCommandBars()->Add(L"System panel", xtpBarTop);
    auto* edit = new CSyspanelEdit(L"Level", 2, -1.0);
    panel->GetControls()->Add(edit, 907);
    CDvw32Doc doc;
    auto* view = new CDVView; // a view deletes itself with its window
    // The view is created on the frame so that the edit's frame and the event's view belong
    // together. Exactly one listener for event 515 must exist before the events are run.
    ASSERT_TRUE(view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 40, 200, 200), app.frame, 1));
    ASSERT_EQ(GetControlFrame(edit), app.frame);
    ASSERT_EQ(ApplicationEventManager::listenerCount(515), 1u);
    const int level = ObjectParametersProvider::Instance().GetDescriptorByName(L"Level")->Id;
    // Replaces the document's selection with one new object per level, each carrying the Level
    // parameter.
    auto select = [&](std::vector<double> levels) {
        doc.GetParameters().Selection.clear();
        for (double value : levels) {
            auto object = std::make_shared<CDVObject>();
            object->SetParameterValue(level, dveval::VariantParameter(dveval::RealValue{value, -1}));
            doc.GetParameters().Selection.push_back(object);
        }
    };
    struct Case {
        const char* what;
        std::vector<double> levels;
        unsigned flags;
        bool inCommand;
        double shown;
    };
    const Case cases[] = {
        {"equal levels show", {4, 4}, 0, false, 4}, {"different levels leave it", {4, 5}, 0, false, 4},
        {"flag 0x20 ignored", {6}, 0x20, false, 4}, {"a document in a command ignored", {6}, 0, true, 4},
        {"one object shows", {6}, 0, false, 6},
    };
    // The cases run in order, and each expected value depends on the one left before it.
    // "Different levels", the 0x20 flag and a document inside a command all keep the 4 shown by
    // the first case. EndCommand runs in every case, also where no command was begun.
    for (const Case& c : cases) {
        select(c.levels);
        if (c.inCommand)
            doc.BeginCommand(L"LINE");
        ApplicationEventArgs args(&doc, c.flags, view);
        ApplicationEventManager::runEvent(515, args);
        doc.EndCommand();
        EXPECT_EQ(edit->GetValue()->Real, c.shown) << c.what;
    }
    // Its own change (source 0) is not read back.
    select({9});
    // A properties change from source 0 is not read back: the selection now holds level 9, yet the
    // edit keeps 6.
    ObjectsPropertiesChangedArgs own(&doc, 0, view);
    ApplicationEventManager::runEvent(1037, own);
    EXPECT_EQ(edit->GetValue()->Real, 6.0);
    view->DestroyWindow();
    UIModuleProxy::Instance().SetModule(nullptr);
}

} // namespace
