// The numeric edit of the system panel: what a typed text becomes (a number, a variable, the
// default), where the value goes, how it steps, and what its keys, menu and list do.
#include "panels/SpinActionDialog.h"
#include "panels/SysPanelControls.h"
#include "panels/SyspanelEdit.h"
#include "panels/SyspanelEditCtrl.h"
#include "panels/SystemPanelParameters.h"

#include "panel_fixture.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/ModuleProxies.h"
#include "DravikKernel/NumericEdit.h"
#include "DravikKernel/Parameters.h"
#include "afxwin.h"
#include "pal/test/pump.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"
#include "xtp/CommandBars.h"
#include "xtp/ToolBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// A frame that records the system-panel commands its controls post it, and acts for a person
// each time a modal dialog it owns goes idle.
class SyspanelEditFrame : public panels::test::BarFrame {
public:
    // Each entry is the low word of a WM_COMMAND that came with no control handle and lies in 904
    // to 999, in arrival order. The tests compare it with the id an edit was added under, such as
    // 907 for level.
    std::vector<int> commands;
    // Each dialog idle runs the entry at next and then advances it. When a test replaces the
    // script, it must set next back to 0, or the new entries are never reached.
    std::vector<std::function<void(HWND dialog)>> script;
    size_t next = 0;

protected:
    // The frame's messages are filtered before the base frame sees them. Recorded commands and
    // dialog idles are answered here with 0, so the frame never carries the recorded commands out.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // A zero lParam means the command was posted or sent without a control window. Commands
        // from child controls still go to the base frame.
        if (message == WM_COMMAND && lParam == 0 && LOWORD(wParam) >= 904 && LOWORD(wParam) <= 999) {
            commands.push_back(LOWORD(wParam));
            return 0;
        }
        // For MSGF_DIALOGBOX, the lParam of WM_ENTERIDLE is the handle of the dialog that went
        // idle. Once the script is used up, further idles are ignored.
        if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX) {
            if (next < script.size())
                script[next++](reinterpret_cast<HWND>(lParam));
            return 0;
        }
        return BarFrame::WindowProc(message, wParam, lParam);
    }
};

// The fixture runs every test in a 700 by 300 frame. It holds one toolbar with the level, priority
// and font size edits.
class SyspanelEditTest : public panels::test::PanelTest<SyspanelEditFrame> {
protected:
    SyspanelEditTest() : PanelTest(L"Numeric edits", CRect(0, 0, 700, 300)) {}

    // The order matters. The app must run before the bar exists, and RecalcLayout and pump must
    // come before the window check so the edit windows are created. The documents are added last.
    void SetUp() override {
        SandboxTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startApp());
        bar = app.frame->GetCommandBars()->Add(L"System panel", xtpBarTop);
        // Level and priority take only a name and two values. The font size edit also takes 1016
        // and 1023, which select its value list, as 7001 and 7002 do for the Count edit further
        // down. Only the font size edit shows a list button.
        level = add(new CSyspanelEdit(L"Level", 2, -1.0), 907);
        priority = add(new CSyspanelEdit(L"Priority", 2, -1.0), 909);
        fontSize = add(new CSyspanelEdit(L"FontSize", 9, -1.0, 1016, 1023), 915);
        app.frame->RecalcLayout();
        pal::test::pump();
        addDocuments();
        for (CSyspanelEdit* edit : {level, priority, fontSize})
            ASSERT_NE(edit->GetEditCtrl()->GetSafeHwnd(), nullptr);
    }

    // The edit is added under the given command id, and the same pointer is returned so SetUp can
    // keep it.
    CSyspanelEdit* add(CSyspanelEdit* edit, int id) {
        bar->GetControls()->Add(edit, id);
        return edit;
    }
    CSyspanelEditCtrl* window(CSyspanelEdit* edit) { return edit->GetSyspanelEditCtrl(); }
    // What a person does by typing: the text replaced and the edit marked changed.
    void type(CSyspanelEdit* edit, const wchar_t* text) {
        // Commit acts only on an edit whose modify flag is set. A later Commit with no change
        // sends nothing.
        window(edit)->SetWindowText(text);
        window(edit)->SetModify(TRUE);
    }
    CString shown(CSyspanelEdit* edit) {
        CString text;
        window(edit)->GetWindowText(text);
        return text;
    }
    // This counts every "sound" journal entry so far. Callers read it before and after an action
    // and compare the difference.
    size_t beeps() const { return journal("sound").size(); }
    // The prompt texts come back in the order they were shown, so a test can check both their
    // count and their text.
    std::vector<std::string> prompts() const {
        std::vector<std::string> texts;
        for (const auto& entry : journal("prompt"))
            texts.push_back(entry.get("text"));
        return texts;
    }
    // Variables and the undo history live in the active document's 2D content.
    Dravik::DVDocument& content() { return *active.Cont2D(); }

    CXTPToolBar* bar = nullptr;
    CSyspanelEdit* level = nullptr;
    CSyspanelEdit* priority = nullptr;
    CSyspanelEdit* fontSize = nullptr;
};

// Each wide character is cut down to one char. That is enough for the ASCII traces here, but other
// characters would be mangled.
std::string narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// What a typed text becomes under each kind of edit: its value, whether it names a variable,
// and what the edit shows afterwards.
TEST_F(SyspanelEditTest, ATypedTextBecomesANumberOrAVariable) {
    // before is the value set first. value is the Real expected after SetEditText.
    struct Case {
        const wchar_t* text;
        int flags;
        double before;
        double value;
        const wchar_t* shows; // null: the typed text stays
    };
    // The cases trace as follows. "1,5" reads the comma as a point and gives 1.5, keeping the
    // text. An empty text keeps 7 and shows "7". Under flags 9 an empty text over 99999 gives 0.
    // "Default" under flags 9 keeps 3. "-3" becomes 0 under flags 8 but stays -3 under flags 0.
    const Case cases[] = {
        {L"1,5", 2, 0, 1.5, nullptr}, {L"", 0, 7, 7, L"7"},        {L"0", 0, 7, 0, nullptr},
        {L"", 2, 7, 7, L"7"},         {L"0", 2, 7, 0, nullptr},    {L"", 9, 99999, 0, L"0"},
        {L"0", 9, 99999, 0, nullptr}, {L"Default", 9, 3, 3, L"3"}, {L"0.0000001", 4, 5, 1.0, nullptr},
        {L"-3", 8, 5, 0, nullptr},    {L"-3", 0, 5, -3, nullptr},  {L"   ", 2, 4, 4, L"4"},
        {L"12abc", 2, 4, 4, L"4"}, // refused as a name: the value stays
    };
    // Each case uses a fresh edit that is never put on the bar and so has no window. It is
    // released at the end of its iteration.
    for (const Case& c : cases) {
        SCOPED_TRACE(narrow(c.text) + " flags " + std::to_string(c.flags));
        // Only this text raises a prompt. answer queues IDOK for it beforehand so the loop does
        // not block.
        if (std::wstring(c.text) == L"12abc")
            answer(IDOK);
        auto* edit = new CSyspanelEdit(L"Level", c.flags, -1.0);
        // The second field is the bound variable index. -1 binds nothing, and every case here is
        // expected to keep it at -1.
        edit->SetValue(active.Cont2D(), SysPanelValue{c.before, -1, 0, L""});
        edit->SetEditText(c.text);
        const SysPanelValue* value = edit->GetValue();
        EXPECT_EQ(value->Real, c.value);
        EXPECT_EQ(value->Variable, -1);
        EXPECT_EQ(edit->GetEditText(), CString(c.shows != nullptr ? c.shows : c.text));
        edit->InternalRelease();
    }
    EXPECT_TRUE(content().GetVariables().empty()) << "no text above makes a variable";

    // Without a sign the value keeps the sign it had.
    auto* unsignedEdit = new CSyspanelEdit(L"", 0, -1.0);
    // With the sign off, -2 shows as "2". A typed 5 then takes the old minus sign and becomes -5.
    unsignedEdit->SetSigned(false);
    unsignedEdit->SetValue(active.Cont2D(), SysPanelValue{-2, -1, 0, L""});
    EXPECT_EQ(unsignedEdit->GetEditText(), CString(L"2"));
    unsignedEdit->SetEditText(L"5");
    EXPECT_EQ(unsignedEdit->GetValue()->Real, -5.0);
    unsignedEdit->InternalRelease();
}

// A new name becomes a variable holding the edit's current value and adds one undo step. Reusing a
// name that already exists adds nothing.
TEST_F(SyspanelEditTest, ANewNameIsOneUndoStepAndTheSameNameMakesNothingMore) {
    level->SetValue(active.Cont2D(), SysPanelValue{7, -1, 0, L""});
    // The undo count is taken before the name is typed, so only the steps added here are counted.
    const size_t steps = content().GetUndoCount();
    // "width" takes the current 7. It becomes variable 0, and the undo step is named by
    // DVLoadString(210).
    level->SetEditText(L"width");
    const SysPanelValue* value = level->GetValue();
    ASSERT_EQ(content().GetVariables().size(), 1u);
    EXPECT_EQ(content().GetVariables()[0].name, L"width");
    EXPECT_EQ(content().GetVariables()[0].value, 7.0);
    EXPECT_EQ(value->Variable, 0);
    EXPECT_EQ(value->Real, 7.0);
    EXPECT_EQ(level->GetEditText(), CString(L"width"));
    EXPECT_FALSE(content().InUndoBlock()) << "the block opened for the variable is closed";
    EXPECT_EQ(content().GetUndoCount(), steps + 1);
    EXPECT_EQ(content().GetUndoName(), DVLoadString(210));

    // The same name again: the edit keeps its variable and nothing is made.
    level->SetEditText(L"width");
    EXPECT_EQ(level->GetValue()->Variable, 0);
    // Another edit given the name binds the same variable.
    priority->SetEditText(L"width");
    EXPECT_EQ(priority->GetValue()->Variable, 0);
    // An expression becomes a variable without a name, shown by its expression.
    priority->SetEditText(L"width*2");
    EXPECT_EQ(priority->GetValue()->Variable, 1);
    EXPECT_EQ(priority->GetValue()->Real, 14.0);
    EXPECT_EQ(priority->GetEditText(), CString(L"width*2"));
    EXPECT_EQ(content().GetVariables().size(), 2u);
    EXPECT_EQ(content().GetUndoCount(), steps + 2);

    // Two undos remove both variables.
    ASSERT_TRUE(content().Undo());
    ASSERT_TRUE(content().Undo());
    EXPECT_TRUE(content().GetVariables().empty());
    // The variable is gone: the edit shows 0 and is bound to nothing.
    level->RedrawText();
    EXPECT_EQ(level->GetEditText(), CString(L"0"));
    EXPECT_EQ(level->GetValue()->Variable, -1);
}

// "nan", "--" and a name of 10000 letters are each refused with prompt 125. The edit stays bound
// to depth.
TEST_F(SyspanelEditTest, ARefusedNameWarnsKeepsTheVariableAndLeavesUndoWorking) {
    level->SetEditText(L"depth");
    ASSERT_EQ(level->GetValue()->Variable, 0);
    const size_t steps = content().GetUndoCount();
    // Each refusal raises a prompt, so IDOK is queued before each text.
    for (const std::wstring& text : {std::wstring(L"nan"), std::wstring(L"--"), std::wstring(10000, L'a')}) {
        SCOPED_TRACE(narrow(text.substr(0, 8)));
        answer(IDOK);
        level->SetEditText(text.c_str());
        EXPECT_EQ(level->GetValue()->Variable, 0) << "the previous variable stays";
        EXPECT_EQ(level->GetEditText(), CString(L"depth"));
        EXPECT_FALSE(content().InUndoBlock()) << "closed on failure too";
    }
    // There is exactly one prompt per refused text, all with the same message.
    EXPECT_EQ(prompts(), std::vector<std::string>(3, narrow(DVLoadString(125))));
    EXPECT_EQ(content().GetVariables().size(), 1u);
    EXPECT_EQ(content().GetUndoCount(), steps) << "a refused name leaves no step behind";
    // The one step left is the creation of depth, so Undo has something to undo.
    EXPECT_TRUE(content().Undo()) << "Undo is not refused by a block left open";
}

// Each text overflows a double: 1e999, -1e999, and 10000 sevens, which is far past the largest
// double.
TEST_F(SyspanelEditTest, ANumberNoParameterHoldsIsRefusedWithABeep) {
    level->SetValue(active.Cont2D(), SysPanelValue{3, -1, 0, L""});
    for (const std::wstring& text :
         {std::wstring(L"1e999"), std::wstring(L"-1e999"), std::wstring(10000, L'7')}) {
        SCOPED_TRACE(narrow(text.substr(0, 8)));
        const size_t before = beeps();
        type(level, text.c_str());
        // Commit beeps once, leaves the default level at 0, puts "3" back and clears the modify
        // flag.
        level->Commit();
        EXPECT_EQ(beeps(), before + 1);
        EXPECT_EQ(active.GetDefaultParameters().GetDefaultLevel().Value, 0) << "nothing sent";
        EXPECT_EQ(shown(level), CString(L"3")) << "the value shows again";
        EXPECT_FALSE(window(level)->GetModify());
        // Read by the running command, the value stays too.
        level->SetEditText(text.c_str());
        EXPECT_EQ(level->GetValue()->Real, 3.0);
    }
    // No refused value posts a command to the frame.
    EXPECT_TRUE(app.frame->commands.empty());
}

TEST_F(SyspanelEditTest, ACommittedValueReachesTheDefaultsTheSelectionOrTheRunningCommand) {
    // "12,5" reads as 12.5. It reaches the default level as LevelValue{12, -1}, the whole 12.
    type(level, L"12,5");
    level->Commit();
    EXPECT_EQ(active.GetDefaultParameters().GetDefaultLevel(), (LevelValue{12, -1}));
    EXPECT_FALSE(window(level)->GetModify());
    EXPECT_TRUE(app.frame->commands.empty());

    // Nothing more without a change.
    active.GetDefaultParameters().SetDefaultLevel(LevelValue{1, -1}, false);
    level->Commit();
    EXPECT_EQ(active.GetDefaultParameters().GetDefaultLevel().Value, 1);

    // The selected objects take the real as typed, in the current length unit.
    const int levelId = ObjectParametersProvider::Instance().GetDescriptorByName(L"Level")->Id;
    // With an object selected, the commit goes to the selection instead of the defaults.
    auto object = std::make_shared<CDVObject>();
    active.GetParameters().Selection.push_back(object);
    type(level, L"4.25");
    level->Commit();
    const auto held = object->GetParameterValue(levelId);
    ASSERT_TRUE(held.has_value());
    const auto* real = held->get<dveval::VariantParameter::Real>();
    ASSERT_NE(real, nullptr);
    dvtypes::Units& units = dvtypes::Units::Instance();
    // The stored real is 4.25 with no variable (-1). Its unit is the index of the unit that
    // GetUnit(-1) returns.
    EXPECT_EQ(*real, (dveval::RealValue{4.25, -1,
                                        static_cast<std::uint32_t>(units.GetIndexFor(units.GetUnit(-1)))}));
    active.GetParameters().Selection.clear();

    // While a command runs, the command hears of it and reads the value itself.
    active.BeginCommand(L"LINE");
    type(level, L"9");
    level->Commit();
    active.EndCommand();
    pal::test::pump();
    EXPECT_EQ(app.frame->commands, std::vector<int>{907});
    EXPECT_EQ(active.GetDefaultParameters().GetDefaultLevel().Value, 1);
    EXPECT_EQ(level->GetValue()->Real, 9.0);

    // While the control's own command runs, nothing is committed.
    type(level, L"6");
    // OnExecute leaves the typed 6 uncommitted and the flag set. The Commit after it writes 6 to
    // the default.
    level->OnExecute();
    EXPECT_EQ(active.GetDefaultParameters().GetDefaultLevel().Value, 1);
    EXPECT_TRUE(window(level)->GetModify()) << "left for the commit that follows";
    level->Commit();
    EXPECT_EQ(active.GetDefaultParameters().GetDefaultLevel().Value, 6);
}

TEST_F(SyspanelEditTest, TheEditShowsItsVariableTheDefaultOrItsNumber) {
    // gap is made as variable 0 with the value 2.5, so index 0 shows its name.
    content().create_real_var(L"gap", -1, L"2.5", 0);
    struct Case {
        CSyspanelEdit* edit;
        SysPanelValue value;
        const wchar_t* shows;
    };
    // The display cases trace as follows. Index 5 names no variable and shows "0". 255 shows
    // "Default" only for priority. 99999 shows "Default (3.5)" only for the font size and stays
    // "99999" for the others. A third shows ten decimals.
    const Case cases[] = {
        {level, {2.5, 0, 0, L""}, L"gap"},         {level, {2.5, 5, 0, L""}, L"0"},
        {priority, {255, -1, 0, L""}, L"Default"}, {priority, {99999, -1, 0, L""}, L"99999"},
        {level, {99999, -1, 0, L""}, L"99999"},    {fontSize, {99999, -1, 0, L""}, L"Default (3.5)"},
        {fontSize, {3.5, -1, 0, L""}, L"3.5"},     {level, {1.0 / 3.0, -1, 0, L""}, L"0.3333333333"},
    };
    for (const Case& c : cases) {
        c.edit->SetValue(active.Cont2D(), c.value);
        EXPECT_EQ(shown(c.edit), CString(c.shows)) << narrow(c.shows);
    }
    // Focusing keeps the default text of an edit without the wide flag, and clears a wide one's.
    priority->SetValue(active.Cont2D(), SysPanelValue{255, -1, 0, L""});
    // Setting focus on the edit window is what triggers the focus handling being checked.
    window(priority)->SetFocus();
    EXPECT_EQ(shown(priority), CString(L"Default"));
    fontSize->SetValue(active.Cont2D(), SysPanelValue{99999, -1, 0, L""});
    window(fontSize)->SetFocus();
    EXPECT_EQ(shown(fontSize), CString(L""));
    // Left empty, it shows the default again; a negative size becomes the default too.
    app.frame->SetFocus();
    EXPECT_EQ(shown(fontSize), CString(L"Default (3.5)"));
    window(fontSize)->SetFocus();
    // A -2 typed while focused is also replaced by the default text when focus leaves.
    window(fontSize)->SetWindowText(L"-2");
    app.frame->SetFocus();
    EXPECT_EQ(shown(fontSize), CString(L"Default (3.5)"));
    EXPECT_TRUE(app.frame->commands.empty());
}

TEST_F(SyspanelEditTest, SpinsStepTheValueByModeStepAndList) {
    // mode and step go to SetSpinSettings. steps is signed, and its size is the count given to
    // NotifySpinChanged.
    struct Case {
        const char* what;
        CSyspanelEdit* edit;
        int mode;
        double step;
        const wchar_t* from;
        int steps;
        const wchar_t* to;
        bool beep;
    };
    // The spin cases trace as follows. Font size 3.5 goes up to 5 and down to 2.5. 20 goes up to
    // 21 in the standard mode. A step of 5 down from 1 would go below 0, so it stays 1 without a
    // beep. In the list mode, the list's ends, a value not in the list, and an edit with no list
    // all beep and keep the text.
    const Case cases[] = {
        {"standard step up", level, 0, 0, L"2", 1, L"3", false},
        {"standard step down twice", level, 0, 0, L"2", -2, L"0", false},
        {"own step", level, 1, 0.25, L"2", 1, L"2.25", false},
        {"a comma reads as a point", level, 1, 0.25, L"2,5", -1, L"2.25", false},
        {"a standard font size up", fontSize, 0, 0, L"3.5", 1, L"5", false},
        {"a standard font size down", fontSize, 0, 0, L"3.5", -1, L"2.5", false},
        {"past the largest font size", fontSize, 0, 0, L"20", 1, L"21", false},
        {"not negative: no step below 0", fontSize, 1, 5, L"1", -1, L"1", false},
        {"the list: next entry", fontSize, 2, 0, L"3.5", 1, L"5", false},
        {"the list: previous entry", fontSize, 2, 0, L"3.5", -1, L"2.5", false},
        {"the list's end", fontSize, 2, 0, L"20", 1, L"20", true},
        {"the list's start", fontSize, 2, 0, L"1.8", -1, L"1.8", true},
        {"not in the list", fontSize, 2, 0, L"4", 1, L"4", true},
        {"no list at all", level, 2, 0, L"4", 1, L"4", true},
        {"an overflow", level, 0, 0, L"1e999", 1, L"1e999", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window(c.edit)->SetSpinSettings(c.mode, c.step);
        type(c.edit, c.from);
        // The flag left by type is cleared here, so after the spin it is set exactly when the spin
        // changed the text.
        window(c.edit)->SetModify(FALSE);
        const size_t before = beeps();
        // The direction is -1 for negative steps and 1 otherwise.
        c.edit->NotifySpinChanged(std::abs(c.steps), c.steps < 0 ? -1 : 1);
        EXPECT_EQ(shown(c.edit), CString(c.to));
        EXPECT_EQ(beeps(), before + (c.beep ? 1u : 0u));
        EXPECT_EQ(window(c.edit)->GetModify() != FALSE, CString(c.to) != c.from);
    }
    // Must be positive: from 1 by 1 downwards nothing changes.
    CSyspanelEdit* positive = add(new CSyspanelEdit(L"", 4, 1.0), 920);
    app.frame->RecalcLayout();
    pal::test::pump();
    ASSERT_NE(window(positive), nullptr);
    type(positive, L"1");
    window(positive)->SetModify(FALSE);
    positive->NotifySpinChanged(1, -1);
    EXPECT_EQ(shown(positive), CString(L"1"));
    EXPECT_FALSE(window(positive)->GetModify());
    // A spin over a name evaluates it and makes nothing.
    content().create_real_var(L"gap", -1, L"2.5", 0);
    const size_t steps = content().GetUndoCount();
    window(level)->SetSpinSettings(0, 0);
    type(level, L"gap*2");
    level->NotifySpinChanged(1, 1);
    EXPECT_EQ(shown(level), CString(L"6"));
    // A spin over an unknown name makes no variable. gap stays the only variable, and the undo
    // count does not move.
    type(level, L"newname");
    level->NotifySpinChanged(1, 1);
    EXPECT_EQ(content().GetVariables().size(), 1u);
    EXPECT_EQ(content().GetUndoCount(), steps);
    // The spin buttons of a shown edit step it when clicked.
    window(level)->SetSpinSettings(0, 0);
    type(level, L"5");
    // A click just inside the top edge of the spin buttons steps up, and one just inside the
    // bottom edge steps down: 5 goes to 6 and back to 5.
    const CRect spin = level->GetSpinButtonsRect();
    ASSERT_FALSE(spin.IsRectEmpty());
    level->OnClick(FALSE, CPoint(spin.CenterPoint().x, spin.top + 1));
    EXPECT_EQ(shown(level), CString(L"6"));
    level->OnClick(FALSE, CPoint(spin.CenterPoint().x, spin.bottom - 1));
    EXPECT_EQ(shown(level), CString(L"5"));
}

TEST_F(SyspanelEditTest, KeysOfTheEdit) {
    content().create_real_var(L"gap", -1, L"2.5", 0);
    struct Case {
        const char* what;
        CSyspanelEdit* edit;
        const wchar_t* text;
        int key;
        int modifier; // 0: none
        const wchar_t* shows;
    };
    // The key cases trace as follows. F11 reads "30 15 36" as 30 plus 15/60 plus 36/3600, which is
    // 30.26. Ctrl+F8 evaluates gap*4 as 10. Up and Down move through the font size list from 3.5
    // to 5 or 2.5. The refused keys leave "12".
    const Case cases[] = {
        {"F6 is refused", level, L"12", VK_F6, 0, L"12"},
        {"F9 is refused", level, L"12", VK_F9, 0, L"12"},
        {"F12 is refused", level, L"12", VK_F12, 0, L"12"},
        {"Alt+F9 is refused", level, L"12", VK_F9, VK_MENU, L"12"},
        {"F11 reads degrees, minutes and seconds", level, L"30 15 36", VK_F11, 0, L"30.26"},
        {"F11 leaves other text", level, L"abc", VK_F11, 0, L"abc"},
        {"Ctrl+F8 calculates", level, L"gap*4", VK_F8, VK_CONTROL, L"10"},
        {"Up steps the value list", fontSize, L"3.5", VK_UP, 0, L"5"},
        {"Down steps it back", fontSize, L"3.5", VK_DOWN, 0, L"2.5"},
    };
    // The key cases run with the module proxy attached, and it is detached before the Escape,
    // Ctrl+A and Enter checks.
    LTModuleProxy::Attach();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from 4, with focus set before typing so the keys reach the edit.
        c.edit->SetValue(active.Cont2D(), SysPanelValue{4, -1, 0, L""});
        window(c.edit)->SetFocus();
        type(c.edit, c.text);
        if (c.modifier != 0)
            pal::test::pressKey(c.key, {c.modifier});
        else
            pal::test::pressKey(c.key);
        pal::test::pump();
        EXPECT_EQ(shown(c.edit), CString(c.shows));
        EXPECT_EQ(::GetFocus(), window(c.edit)->m_hWnd) << "the key keeps the focus";
        // The flag left by type is cleared so the next case starts unmodified.
        window(c.edit)->SetModify(FALSE);
    }
    LTModuleProxy::Detach();

    // Escape drops the typing and sends nothing.
    level->SetValue(active.Cont2D(), SysPanelValue{4, -1, 0, L""});
    window(level)->SetFocus();
    type(level, L"77");
    // Escape puts back the 4, moves the focus away, and leaves the default level at 0.
    pal::test::pressKey(VK_ESCAPE);
    pal::test::pump();
    EXPECT_EQ(shown(level), CString(L"4"));
    EXPECT_NE(::GetFocus(), window(level)->m_hWnd);
    EXPECT_EQ(active.GetDefaultParameters().GetDefaultLevel().Value, 0);

    // Ctrl+A selects everything.
    window(level)->SetFocus();
    type(level, L"123");
    // The caret sits at 1 with nothing selected, so the full 0 to 3 selection can only come from
    // Ctrl+A.
    window(level)->SetSel(1, 1);
    pal::test::pressKey('A', {VK_CONTROL});
    pal::test::pump();
    int start = -1, end = -1;
    window(level)->GetSel(start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 3));

    // Enter ends the entry: the focus goes to the frame's view and the value is sent.
    window(level)->SetFocus();
    window(level)->SetWindowText(L"");
    // The real keys are typed one by one. VK_OEM_COMMA gives the comma, so the text reads "12,5".
    for (int key : {int('1'), int('2'), VK_OEM_COMMA, int('5')})
        pal::test::pressKey(key);
    pal::test::pump();
    EXPECT_EQ(shown(level), CString(L"12,5"));
    pal::test::pressKey(VK_RETURN);
    pal::test::pump();
    EXPECT_NE(::GetFocus(), window(level)->m_hWnd);
    // Enter commits as Commit does: 12.5 becomes LevelValue{12, -1}.
    EXPECT_EQ(active.GetDefaultParameters().GetDefaultLevel(), (LevelValue{12, -1}));
}

TEST_F(SyspanelEditTest, TheCommandsOfTheEditAndItsMenu) {
    CSyspanelEditCtrl* edit = window(level);
    struct Case {
        UINT id;
        bool writable;
        bool readOnly;
    };
    // Each row gives the id and whether it is enabled when writable and when read-only. Read-only,
    // only 2145, 2810, 57634 and 57642 stay enabled. 0, 502 and 3000 are never enabled.
    const Case cases[] = {
        {1114, false, false}, {1955, false, false}, {1964, false, false}, {2138, false, false},
        {2140, false, false}, {2142, false, false}, {2232, false, false}, {2493, false, false},
        {2137, true, false},  {2148, true, false},  {2145, true, true},   {2810, true, true},
        {57634, true, true},  {57642, true, true},  {2231, true, false},  {57632, true, false},
        {57635, true, false}, {57637, true, false}, {57643, true, false}, {1, true, false},
        {501, true, false},   {502, false, false},  {0, false, false},    {3000, false, false},
    };
    for (bool readOnly : {false, true}) {
        edit->SetReadOnly(readOnly);
        for (const Case& c : cases)
            EXPECT_EQ(edit->IsCommandEnabled(c.id) != FALSE, readOnly ? c.readOnly : c.writable)
                << c.id << (readOnly ? " read-only" : " writable");
    }
    // The edit is made writable again before the active document is cleared, so only the missing
    // drawing can disable 2137.
    edit->SetReadOnly(FALSE);
    // Inserting a variable needs a drawing.
    DocumentManager::Instance().SetActiveDocument(nullptr, app.frame->GetSafeHwnd());
    EXPECT_FALSE(edit->IsCommandEnabled(2137));
    DocumentManager::Instance().SetActiveDocument(&active, app.frame->GetSafeHwnd());

    // The menu as it shows with nothing selected and nothing to undo.
    type(level, L"12");
    edit->SetSel(0, 0);
    edit->EmptyUndoBuffer();
    CMenu menu;
    menu.CreatePopupMenu();
    for (UINT id : {57643u, 57635u, 57634u, 57637u, 57632u, 57642u, 2137u, 2148u, 2231u, 2138u, 2140u,
                    2142u,  2232u,  2143u,  2144u,  2146u,  2147u,  1114u, 1960u, 2493u, 2145u})
        menu.AppendMenu(MF_STRING, id, L"item");
    // PrepareContextMenu removes 2138, 2140, 2142, 2232, 2143, 2144, 2146, 2147, 1114, 1960 and
    // 2493. It keeps the order of the rest and appends 2810 last.
    edit->PrepareContextMenu(&menu);
    std::vector<std::pair<UINT, bool>> items;
    // An item counts as enabled when MF_DISABLED is clear in its state.
    for (int i = 0; i < static_cast<int>(menu.GetMenuItemCount()); ++i)
        items.emplace_back(menu.GetMenuItemID(i), (menu.GetMenuState(i, MF_BYPOSITION) & MF_DISABLED) == 0);
    const std::vector<std::pair<UINT, bool>> expected{
        {57643, false}, {57635, false}, {57634, false}, {57637, true}, {57632, false}, {57642, true},
        {2137, true},   {2148, true},   {2231, true},   {2145, true},  {2810, true},
    };
    EXPECT_EQ(items, expected);
    EXPECT_TRUE(menu.GetMenuState(2810, MF_BYCOMMAND) & MF_CHECKED) << "the spin buttons show";

    // A command chosen from the menu reaches the edit: the spin buttons go.
    answer(2810);
    edit->ShowContextMenu(level, CPoint(50, 50));
    pal::test::pump();
    EXPECT_FALSE(level->IsSpinButtonsVisible());
    EXPECT_TRUE(level->GetSpinButtonsRect().IsRectEmpty());
    // Sending 2810 again shows the spin buttons again.
    edit->OnCommand(2810);
    EXPECT_TRUE(level->IsSpinButtonsVisible());
    // Refused commands do nothing.
    EXPECT_FALSE(edit->OnCommand(2138));
    EXPECT_FALSE(edit->OnCommand(1114));
}

TEST_F(SyspanelEditTest, TheSpinSettingsDialogChoosesModeAndStep) {
    CSyspanelEditCtrl* edit = window(level);
    ASSERT_EQ(edit->GetSpinMode(), 0);
    // The first idle switches to the second mode, enters an overflowing step and presses OK. The
    // posted WM_USER makes the dialog's loop run again and go idle once more, which reaches the
    // second entry.
    app.frame->script = {
        [&](HWND dialog) {
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, CSpinActionDialog::kStepEdit)));
            ::SendMessageW(::GetDlgItem(dialog, CSpinActionDialog::kFirstMode + 1), BM_CLICK, 0, 0);
            EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, CSpinActionDialog::kStepEdit)));
            ::SetDlgItemTextW(dialog, CSpinActionDialog::kStepEdit, L"1e999");
            ::SendMessageW(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
            ::PostMessageW(dialog, WM_USER, 0, 0);
        },
        [&](HWND dialog) {
            EXPECT_TRUE(::IsWindowVisible(dialog)) << "an overflowing step is refused";
            // The refused step is selected whole, ready to be typed over.
            const HWND step = ::GetDlgItem(dialog, CSpinActionDialog::kStepEdit);
            // The initial values differ from the expected 0 and 5, so the check fails unless
            // EM_GETSEL writes both.
            DWORD from = 1, to = 0;
            ::SendMessageW(step, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
            EXPECT_EQ(from, 0u);
            // "1e999" is five characters long, so a whole selection ends at 5.
            EXPECT_EQ(to, 5u);
            EXPECT_EQ(::GetFocus(), step);
            ::SetDlgItemTextW(dialog, CSpinActionDialog::kStepEdit, L"2.5");
            EXPECT_TRUE(pal::test::keepSnapshot(dialog, "spin_settings_dialog"));
            ::SendMessageW(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        },
    };
    const size_t before = beeps();
    edit->OnCommand(CSyspanelEditCtrl::kSpinSettings);
    // The refused step beeps once. The accepted 2.5 then sets mode 1.
    EXPECT_EQ(beeps(), before + 1);
    EXPECT_EQ(edit->GetSpinMode(), 1);
    EXPECT_EQ(edit->GetStep(), 2.5);

    // Back to the standard step, which the dialog shows greyed.
    app.frame->script = {
        [&](HWND dialog) {
            ::SendMessageW(::GetDlgItem(dialog, CSpinActionDialog::kFirstMode), BM_CLICK, 0, 0);
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, CSpinActionDialog::kStepEdit)));
            ::SendMessageW(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        },
    };
    // next is reset so the new single-entry script starts at its first entry.
    app.frame->next = 0;
    edit->OnCommand(CSyspanelEditCtrl::kSpinSettings);
    EXPECT_EQ(edit->GetSpinMode(), 0);
    // The standard mode brings the step back to 1.0.
    EXPECT_EQ(edit->GetStep(), 1.0);
}

TEST_F(SyspanelEditTest, TheListButtonOffersTheKernelsValues) {
    CSyspanelEditCtrl* sizes = window(fontSize);
    EXPECT_TRUE(sizes->HasListButton());
    EXPECT_FALSE(window(level)->HasListButton()) << "no list for the level";
    fontSize->SetValue(active.Cont2D(), SysPanelValue{3.5, -1, 0, L""});
    EXPECT_TRUE(pal::test::keepSnapshot(bar->GetSafeHwnd(), "system_panel_edits"));

    // The list as it drops, kept for a person to look at, before the fifth entry is chosen.
    static WNDPROC original = nullptr;
    static bool kept = false;
    original = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        sizes->m_hWnd, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(+[](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            // For MSGF_MENU, the lParam of WM_ENTERIDLE is the dropped menu's window. kept makes
            // the snapshot happen only once.
            if (message == WM_ENTERIDLE && wParam == MSGF_MENU && !kept)
                kept = pal::test::keepSnapshot(reinterpret_cast<HWND>(lParam), "system_panel_value_list");
            return ::CallWindowProcW(original, hwnd, message, wParam, lParam);
        })));
    // The fifth entry of the font size list is chosen, and it shows as "7".
    answer(5);
    sizes->GetListButton().Click();
    ::SetWindowLongPtrW(sizes->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    EXPECT_TRUE(kept);
    EXPECT_EQ(shown(fontSize), CString(L"7"));
    auto held = GetDefaultParameterValue(&active, L"FontSize");
    EXPECT_FALSE(held.has_value()) << "no default container holds the size in this drawing";
    EXPECT_FALSE(sizes->GetModify()) << "the choice was committed";

    // A long list offers its first 501 values; a choice past them cannot come.
    std::vector<std::wstring> many;
    // The values "1" to "600" are stored under 7001 and 7002, the keys the Count edit is created
    // with.
    for (int i = 1; i <= 600; ++i)
        many.push_back(std::to_wstring(i));
    Dravik::ControlSettings::EditSettingsManager::Settings().SetEditSettings(7001, 7002, many);
    CSyspanelEdit* counted = add(new CSyspanelEdit(L"Count", 0, -1.0, 7001, 7002), 921);
    app.frame->RecalcLayout();
    pal::test::pump();
    ASSERT_NE(window(counted), nullptr);
    ASSERT_TRUE(window(counted)->HasListButton());
    answer(501);
    window(counted)->GetListButton().Click();
    EXPECT_EQ(shown(counted), CString(L"501"));
    // Entry n shows "n", so 600 is the last entry. 601 is past the end and leaves "600".
    window(counted)->ChooseListEntry(600);
    EXPECT_EQ(shown(counted), CString(L"600")) << "the list itself has the entry";
    window(counted)->ChooseListEntry(601);
    EXPECT_EQ(shown(counted), CString(L"600"));
    // The list under 7001 and 7002 is emptied again at the end.
    Dravik::ControlSettings::EditSettingsManager::Settings().SetEditSettings(7001, 7002, {});
}

// Each main frame's command hears only of its own edit.
class TwoFrameModule : public panels::test::FrameModule {
public:
    std::vector<CFrameWnd*> frames;
    // A window is mapped to whichever listed frame owns its root window. Any other window gets
    // nullptr.
    CFrameWnd* GetMainFrameOfWindow(HWND window) const override {
        HWND root = ::GetAncestor(window, GA_ROOT);
        for (CFrameWnd* frame : frames)
            if (frame->GetSafeHwnd() == root)
                return frame;
        return nullptr;
    }
};

// The test body does its own setup: it calls the sandbox setup and startApp before making the
// second frame.
class TwoFramesTest : public panels::test::PanelTest<SyspanelEditFrame, TwoFrameModule> {
protected:
    TwoFramesTest() : PanelTest(L"First", CRect(0, 0, 500, 200)) {}
};

TEST_F(TwoFramesTest, EachRunningCommandGetsOnlyItsOwnEditsValue) {
    SandboxTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(startApp());
    // A frame deletes itself with its window.
    auto* made = new SyspanelEditFrame;
    ASSERT_TRUE(made->Create(nullptr, L"Second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 220, 500, 420)));
    SyspanelEditFrame& second = *made;
    // Both frames must be listed for each edit to resolve its own frame through
    // GetMainFrameOfWindow.
    module.frames = {app.frame, &second};
    // Both edits are level edits under the same id, 907. Only the frame a command reaches tells
    // them apart.
    CSyspanelEdit* edits[2] = {new CSyspanelEdit(L"Level", 2, -1.0), new CSyspanelEdit(L"Level", 2, -1.0)};
    SyspanelEditFrame* frames[2] = {app.frame, &second};
    for (int i = 0; i < 2; ++i) {
        frames[i]->GetCommandBars()->Add(L"System panel", xtpBarTop)->GetControls()->Add(edits[i], 907);
        frames[i]->RecalcLayout();
    }
    pal::test::pump();
    addDocuments();
    // The second frame shows the other document, and each document runs its own command.
    DocumentManager::Instance().SetActiveDocument(&other, second.GetSafeHwnd());
    active.BeginCommand(L"LINE");
    other.BeginCommand(L"CIRCLE");
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(edits[i]->GetEditCtrl()->GetSafeHwnd(), nullptr);
        // The text is set and the edit marked modified, as type does for the fixture's edits.
        edits[i]->GetEditCtrl()->SetWindowText(i == 0 ? L"3" : L"4");
        edits[i]->GetEditCtrl()->SetModify(TRUE);
    }
    // Committing the second edit posts 907 only to the second frame.
    edits[1]->Commit();
    pal::test::pump();
    EXPECT_TRUE(app.frame->commands.empty());
    EXPECT_EQ(second.commands, std::vector<int>{907});
    EXPECT_EQ(edits[1]->GetValue()->Real, 4.0) << "what the second command reads";
    // The first edit's commit then reaches only the first frame, and the second still has a single
    // command.
    edits[0]->Commit();
    pal::test::pump();
    EXPECT_EQ(app.frame->commands, std::vector<int>{907});
    EXPECT_EQ(second.commands.size(), 1u);

    // A copy takes the value of another only while both show the same drawing.
    edits[0]->CopyValueFrom(*edits[1]);
    EXPECT_EQ(edits[0]->GetValue()->Real, 3.0) << "the other frame shows another drawing";
    EXPECT_EQ(edits[0]->GetEditText(), CString(L"3"));
    DocumentManager::Instance().SetActiveDocument(&active, second.GetSafeHwnd());
    // With both frames on active, the copy takes 4 and shows it.
    edits[0]->CopyValueFrom(*edits[1]);
    EXPECT_EQ(edits[0]->GetValue()->Real, 4.0);
    EXPECT_EQ(edits[0]->GetEditText(), CString(L"4"));
    active.EndCommand();
    other.EndCommand();
    // The commands are ended and the second frame's document is cleared before its window is
    // destroyed. Destroying the window deletes the frame.
    DocumentManager::Instance().SetActiveDocument(nullptr, second.GetSafeHwnd());
    second.DestroyWindow();
}

} // namespace
