// The colour control of the system panel: which document's colour it shows, where a choice goes,
// and how its drop-down starts from what the profile keeps.
#include "panels/ColorSelectDialog.h"
#include "panels/SysPanelControls.h"
#include "panels/SystemPanelParameters.h"

#include "panel_fixture.h"

#include "DVGC/ColorTable.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/KernelHelpers.h"
#include "DravikKernel/Parameters.h"
#include "DravikKernel/UIModuleProxy.h"
#include "afxwin.h"
#include "pal/test/mfc_app.h"
#include "pal/test/pump.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/snapshot.h"
#include "pal/test/user_hooks.h"
#include "xtp/CommandBars.h"
#include "xtp/FrameWnd.h"
#include "xtp/ToolBar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A frame that records the commands its controls send it, with the colour word they point to.
class Frame : public panels::test::BarFrame {
public:
    // Each entry pairs the command id with the 32-bit colour word read through lParam, so the
    // tests can count the commands sent and check the colour each one carried.
    std::vector<std::pair<int, std::uint32_t>> commands;

    // Only id 904 (the id SetUp adds the control under) with a non-null lParam is recorded and
    // swallowed; lParam is then read as a pointer to the colour word. A 904 with a null lParam,
    // and every other id, goes on to CXTPFrameWnd.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) == 904 && lParam != 0) {
            commands.emplace_back(LOWORD(wParam), *reinterpret_cast<const std::uint32_t*>(lParam));
            return TRUE;
        }
        return CXTPFrameWnd::OnCommand(wParam, lParam);
    }
};

using Module = panels::test::FrameModule;

// The fixture gives each test a frame with one colour control on a top bar, plus the documents
// `active` and `other` from addDocuments.
class ColorControlTest : public panels::test::PanelTest<Frame, Module> {
protected:
    // The caption and the 640 by 420 rectangle go to PanelTest, which sets up the frame the tests
    // run in.
    ColorControlTest() : PanelTest(L"Colour", CRect(0, 0, 640, 420)) {}

    // The order matters. The sandbox is set up before the app starts, and a fatal failure in
    // startApp stops SetUp there. The bar and the control come before RecalcLayout so the control
    // gets a place. The documents come last, in a frame that already has its panel. The control is
    // handed to the bar's control collection, and the fixture keeps only a raw pointer to it.
    void SetUp() override {
        SandboxTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(startApp());
        CXTPToolBar* panel = app.frame->GetCommandBars()->Add(L"System panel", xtpBarTop);
        control = new CColorPopupControl;
        panel->GetControls()->Add(control, 904);
        app.frame->RecalcLayout();
        addDocuments();
    }
    // This is the profile key that Show256, Width, Height, UserH and StandartH are stored under in
    // the tests below.
    std::wstring dialogSection() const { return DVGetColorsCurrentSectionName() + L"\\SelectColorDialog"; }
    // Writes Color0 up to Color(n-1) under the CustomColors key and leaves any higher slot as it
    // was. For example, {0x00336699} rewrites only Color0.
    void writeCustom(const std::vector<COLORREF>& colors) {
        for (size_t i = 0; i < colors.size(); ++i)
            app.WriteProfileInt((DVGetColorsCurrentSectionName() + L"\\CustomColors").c_str(),
                                (L"Color" + std::to_wstring(i)).c_str(), static_cast<int>(colors[i]));
    }
    // Collects each item's data, which is the colour word and not the text, in list order.
    std::vector<std::uint32_t> items(CListBox& list) {
        std::vector<std::uint32_t> data;
        for (int i = 0; i < list.GetCount(); ++i)
            data.push_back(static_cast<std::uint32_t>(list.GetItemData(i)));
        return data;
    }
    // First resets the active document's shown colour to 0, then selects. This makes any nonzero
    // choice a change, since choosing the colour already shown sends nothing.
    void choose(std::uint32_t color) {
        control->SetValue(active.Cont2D(), SysPanelValue{0, -1, 0, L""});
        control->SelectColor(color, true);
    }

    // Raw pointer to the control the bar holds, set in SetUp.
    CColorPopupControl* control = nullptr;
};

// A value addressed to another frame's document is not shown, and neither is a value with no
// document.
TEST_F(ColorControlTest, ShowsOnlyTheColourOfItsFramesActiveDocument) {
    SysPanelValue red{0, -1, 1, L""};
    // `other` belongs to another frame, so the control keeps its initial colour 0.
    control->SetValue(other.Cont2D(), red);
    EXPECT_EQ(control->GetColor(), 0u) << "another frame's colour must not show here";
    // Choosing the colour the other document has is therefore a change, and applies.
    control->SelectColor(1, true);
    // With nothing selected and no command running, the choice lands in the active document's
    // default colour.
    EXPECT_EQ(control->GetColor(), 1u);
    EXPECT_EQ(active.GetDefaultParameters().GetDefaultColor().Low, 1u);

    control->SetValue(active.Cont2D(), SysPanelValue{0, -1, 3, L""});
    EXPECT_EQ(control->GetColor(), 3u);
    // A null container is ignored too, so the colour stays at the 3 set just before.
    control->SetValue(nullptr, SysPanelValue{0, -1, 5, L""});
    EXPECT_EQ(control->GetColor(), 3u);
}

// Shows where a choice goes in each situation: to the selected objects; to the defaults, with
// command 904, when nothing is selected; and to the running command alone while one runs.
TEST_F(ColorControlTest, AChoiceGoesToTheSelectionElseToTheDefaultsAndTheCommand) {
    // The Color descriptor id is looked up by name, so the test does not depend on its number.
    const int colorId = ObjectParametersProvider::Instance().GetDescriptorByName(L"Color")->Id;
    auto object = std::make_shared<CDVObject>();
    active.GetParameters().Selection.push_back(object);
    // The colour word is made from a plain RGB through the colour table.
    const std::uint32_t rgb = CColorTable::FromRgb(0x00336699);
    choose(rgb);
    // The selected object now holds the colour word in its Color parameter.
    EXPECT_EQ(object->GetParameterValue(colorId)->get<dveval::VariantParameter::Color>()->Low, rgb);
    EXPECT_TRUE(app.frame->commands.empty()) << "a selection took it; no command hears of it";

    // With the selection empty, the next choice goes to the defaults and is also sent as command
    // 904.
    active.GetParameters().Selection.clear();
    choose(7);
    EXPECT_EQ(active.GetDefaultParameters().GetDefaultColor().Low, 7u);
    ASSERT_EQ(app.frame->commands.size(), 1u);
    // The frame saw the control's id and the colour word 7 it pointed to.
    EXPECT_EQ(app.frame->commands[0], std::make_pair(904, 7u));

    // The same colour again changes and sends nothing.
    control->SelectColor(7, true);
    // Choosing 7 while 7 is shown is no change, so still only one command is recorded.
    EXPECT_EQ(app.frame->commands.size(), 1u);

    // While a command runs the colour goes to it alone.
    active.BeginCommand(L"LINE");
    // This choice is made while LINE is the running command.
    control->SelectColor(2, true);
    active.EndCommand();
    // The defaults keep the 7 from before, and the 2 reaches the frame as the second command.
    EXPECT_EQ(active.GetDefaultParameters().GetDefaultColor().Low, 7u);
    ASSERT_EQ(app.frame->commands.size(), 2u);
    EXPECT_EQ(app.frame->commands[1].second, 2u);
}

// Each case writes the profile and then opens the drop-down. The case table checks how many
// standard colours appear, whether the show-all box is enabled, and what the user list holds.
TEST_F(ColorControlTest, DropDownStartsFromTheStoredValues) {
    struct Case {
        const char* what;
        // When this is -1, nothing is written: neither Show256 nor the custom colours.
        int show256; // -1: not stored
        std::vector<COLORREF> custom;
        std::uint32_t current;
        int count;
        bool boxEnabled;
        std::vector<std::uint32_t> user;
    };
    // The case label treats this colour as an RGB outside the table; it is expected after the
    // custom colours in the user list.
    const std::uint32_t unknown = CColorTable::FromRgb(0x00ABCDEF);
    // Worked cases with Show256 stored as 0. A current colour of 3 or 15 gives 16 standard colours
    // with the box enabled. A current colour of 16, 20 or 255 forces all 256 and disables the box.
    // A stored 7 behaves like a set flag. The blue custom colour written twice is listed once.
    const Case cases[] = {
        {"nothing stored", -1, {}, 3, 256, true, {}},
        {"Show256 0 and a first colour", 0, {}, 3, 16, true, {}},
        {"Show256 0 and a table colour above 15", 0, {}, 20, 256, false, {}},
        {"Show256 0 and the last of the first colours", 0, {}, 15, 16, true, {}},
        {"Show256 0 and the first colour past them", 0, {}, 16, 256, false, {}},
        {"Show256 0 and the table's last colour", 0, {}, 255, 256, false, {}},
        {"Show256 out of range counts as set", 7, {}, 3, 256, true, {}},
        {"duplicates once, unknown RGB extra",
         1,
         {0x0000FF, 0x00FF00, 0x0000FF},
         unknown,
         256,
         true,
         {CColorTable::FromRgb(0x0000FF), CColorTable::FromRgb(0x00FF00), unknown}},
    };
    // The profile is not cleared between cases. Each case that writes anything rewrites Show256
    // and all 16 custom slots.
    for (const Case& c : cases) {
        // The first case runs before anything is stored.
        if (c.show256 >= 0) {
            app.WriteProfileInt(dialogSection().c_str(), L"Show256", c.show256);
            std::vector<COLORREF> custom = c.custom;
            // Padding to 16 slots overwrites whatever the previous case left in the higher slots.
            custom.resize(16, 0);
            writeCustom(custom);
        }
        // Shows the case's colour for the active document before opening, so the drop-down starts
        // from it.
        control->SetValue(active.Cont2D(), SysPanelValue{0, -1, static_cast<std::int32_t>(c.current), L""});
        control->ShowColorDialog();
        // The dialog object is fetched after ShowColorDialog; the checks below need its window
        // open.
        CColorSelectDialog* dialog = control->GetColorDialog();
        ASSERT_NE(dialog, nullptr) << c.what;
        ASSERT_NE(dialog->GetSafeHwnd(), nullptr) << c.what;
        EXPECT_EQ(dialog->GetCount(), c.count) << c.what;
        EXPECT_EQ(dialog->GetDlgItem(CColorSelectDialog::IDC_SHOW_ALL)->IsWindowEnabled() != FALSE,
                  c.boxEnabled)
            << c.what;
        EXPECT_EQ(items(dialog->UserList()), c.user) << c.what;
        EXPECT_EQ(dialog->HasUserList(), !c.user.empty()) << c.what;
        // This global flag is expected set while the drop-down is open and cleared once it closes.
        EXPECT_TRUE(no_set_focus_color_dlg) << c.what;
        control->CloseColorDialog();
        EXPECT_FALSE(no_set_focus_color_dlg) << c.what;
        // CloseColorDialog destroys the window while the control still returns the same dialog
        // object.
        EXPECT_EQ(dialog->GetSafeHwnd(), nullptr) << c.what;
    }
}

// Checks the open drop-down's state, then makes a pick through the list's own notification and
// sees it close and send the colour.
TEST_F(ColorControlTest, AClickInTheListChoosesAndClosesTheDropDown) {
    // One custom colour is written, so the drop-down has a user list and the snapshot shows it.
    writeCustom({0x00336699});
    control->SetValue(active.Cont2D(), SysPanelValue{0, -1, 1, L""});
    control->ShowColorDialog();
    CColorSelectDialog* dialog = control->GetColorDialog();
    ASSERT_NE(dialog->GetSafeHwnd(), nullptr);
    EXPECT_TRUE(control->GetPressed());
    // The standard list opens on index 1, which is the current colour word 1.
    EXPECT_EQ(dialog->StandardList().GetCurSel(), 1);
    ASSERT_TRUE(pal::test::keepSnapshot(dialog->GetSafeHwnd(), "colour_drop_down"));

    dialog->StandardList().SetCurSel(4);
    // Sends the same LBN_SELCHANGE notification the standard list would send its parent on a
    // click.
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CColorSelectDialog::IDC_STANDARD, LBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(dialog->StandardList().GetSafeHwnd()));
    EXPECT_EQ(dialog->GetSafeHwnd(), nullptr);
    EXPECT_FALSE(control->GetPressed());
    // The pick becomes the control's colour; with no selection it also goes out as command 904.
    EXPECT_EQ(control->GetColor(), 4u);
    ASSERT_EQ(app.frame->commands.size(), 1u);
    EXPECT_EQ(app.frame->commands[0].second, 4u);
}

// A double-click on an enabled control opens the drop-down, and on a disabled one it does not.
TEST_F(ColorControlTest, ADoubleClickOnTheControlDropsTheColours) {
    CRect rect = control->GetRect();
    CPoint middle = rect.CenterPoint();
    // The point is turned into screen coordinates because doubleClick is given a screen point
    // here.
    control->GetParent()->ClientToScreen(&middle);
    pal::test::doubleClick(middle);
    // Pumps messages so the synthesized input reaches the control before the check.
    pal::test::pump();
    ASSERT_NE(control->GetColorDialog(), nullptr);
    EXPECT_NE(control->GetColorDialog()->GetSafeHwnd(), nullptr);
    control->CloseColorDialog();
    control->SetEnabled(FALSE);
    pal::test::doubleClick(middle);
    pal::test::pump();
    // GetColorDialog still returns the earlier, closed dialog object, so only its window is
    // checked.
    EXPECT_EQ(control->GetColorDialog()->GetSafeHwnd(), nullptr) << "a disabled control drops nothing";
}

// Losing activation closes the drop-down without choosing anything, and saves its sizes to the
// profile.
TEST_F(ColorControlTest, BecomingInactiveWritesTheSizesAndChoosesNothing) {
    writeCustom({0x00336699});
    // Colour 20 with Show256 0 opens all 256 colours with the show-all box disabled, as in the
    // drop-down cases above.
    control->SetValue(active.Cont2D(), SysPanelValue{0, -1, 20, L""});
    app.WriteProfileInt(dialogSection().c_str(), L"Show256", 0);
    control->ShowColorDialog();
    CColorSelectDialog* dialog = control->GetColorDialog();
    ASSERT_NE(dialog->GetSafeHwnd(), nullptr);
    CRect window;
    dialog->GetWindowRect(&window);
    // Delivers deactivation straight to the dialog, as when focus moves to another window.
    dialog->SendMessage(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    EXPECT_EQ(dialog->GetSafeHwnd(), nullptr);
    EXPECT_EQ(control->GetColor(), 20u);
    EXPECT_TRUE(app.frame->commands.empty());
    // The default -1 is returned only if nothing was written, so a match shows the window's size
    // was stored.
    EXPECT_EQ(static_cast<int>(app.GetProfileInt(dialogSection().c_str(), L"Width", -1)), window.Width());
    EXPECT_EQ(static_cast<int>(app.GetProfileInt(dialogSection().c_str(), L"Height", -1)), window.Height());
    // The default 9 would show a missing key; reading 0 shows the stored value stayed as it was,
    // because the disabled box is not saved.
    EXPECT_EQ(app.GetProfileInt(dialogSection().c_str(), L"Show256", 9), 0u)
        << "a disabled box is not written";
    EXPECT_NE(static_cast<int>(app.GetProfileInt(dialogSection().c_str(), L"UserH", -1)), -1);
}

// Pressing Other opens the colour chooser. The drop-down closes either way, and OK adds the chosen
// colour and rewrites the custom slots.
TEST_F(ColorControlTest, OtherColoursComeFromTheChooserWhoseOkKeepsTheCustomColours) {
    const std::wstring section = DVGetColorsCurrentSectionName() + L"\\CustomColors";
    struct Case {
        const char* what;
        // The answers are queued before the click and used up by the prompts that open during the
        // SendMessage below.
        std::vector<std::wstring> answers; // "1" OK, "2" Cancel
        std::uint32_t color;               // the control's colour afterwards
        // -1 in this list would mean the slot was never written.
        std::vector<int> stored;           // Color0..Color3 afterwards
        size_t commands;
    };
    const std::uint32_t chosen = CColorTable::FromRgb(RGB(0x10, 0x20, 0x30));
    // On Cancel, colour 3 and all four slots stay as written, duplicate included, and nothing is
    // sent. On OK, slot 2, the duplicate, holds the new colour, and the colour is sent once.
    const Case cases[] = {
        {"cancel closes and keeps everything", {L"2"}, 3, {0xFF, 0xFF00, 0xFF, 0}, 0},
        {"a colour added and OK: the duplicate was cleared, its slot takes the new one",
         {L"#102030", L"Add to Custom Colours", L"1"},
         chosen,
         {0xFF, 0xFF00, static_cast<int>(RGB(0x10, 0x20, 0x30)), 0},
         1},
    };
    for (const Case& c : cases) {
        // Each case starts from the same four custom colours and an empty command record.
        writeCustom({0x0000FF, 0x00FF00, 0x0000FF, 0});
        app.frame->commands.clear();
        control->SetValue(active.Cont2D(), SysPanelValue{0, -1, 3, L""});
        control->ShowColorDialog();
        CColorSelectDialog* dialog = control->GetColorDialog();
        ASSERT_NE(dialog->GetSafeHwnd(), nullptr) << c.what;
        for (const std::wstring& a : c.answers) {
            // "1" and "2" are given as numeric button answers; any other string is given as text.
            if (a == L"1" || a == L"2")
                answer(std::stoi(a));
            else
                answer(a);
        }
        // The chooser runs inside this SendMessage and takes the queued answers.
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CColorSelectDialog::IDC_OTHER, BN_CLICKED), 0);
        EXPECT_EQ(dialog->GetSafeHwnd(), nullptr) << c.what << ": the drop-down closed";
        EXPECT_FALSE(control->GetPressed()) << c.what;
        EXPECT_FALSE(no_set_focus_color_dlg) << c.what;
        EXPECT_EQ(control->GetColor(), c.color) << c.what;
        std::vector<int> stored;
        for (int i = 0; i < 4; ++i)
            stored.push_back(static_cast<int>(
                app.GetProfileInt(section.c_str(), (L"Color" + std::to_wstring(i)).c_str(), -1)));
        EXPECT_EQ(stored, c.stored) << c.what;
        ASSERT_EQ(app.frame->commands.size(), c.commands) << c.what;
        if (c.commands != 0) {
            EXPECT_EQ(app.frame->commands[0].second, chosen) << c.what;
        }
    }
    // One prompt was recorded in each of the two cases.
    EXPECT_EQ(journal("prompt").size(), 2u);
}

// Out-of-range sizes and colour words are stored, and the drop-down still opens at its template
// size with only the valid colour listed.
TEST_F(ColorControlTest, AbsurdStoredValuesFallBackToSoundOnes) {
    const std::wstring section = dialogSection();
    // What the template gives, seen once with no sizes stored.
    writeCustom({0x12345678, static_cast<COLORREF>(-1), 0x00336699});
    control->SetValue(active.Cont2D(), SysPanelValue{0, -1, 1, L""});
    control->ShowColorDialog();
    CRect plain;
    // This size is taken with no sizes stored, and the absurd values below must lead back to it.
    control->GetColorDialog()->GetWindowRect(&plain);
    CRect plainStandard;
    control->GetColorDialog()->StandardList().GetWindowRect(&plainStandard);
    control->CloseColorDialog();

    // A negative width, a huge height, a negative StandartH and 2^30 for UserH are all out of any
    // usable range.
    app.WriteProfileInt(section.c_str(), L"Width", -40);
    app.WriteProfileInt(section.c_str(), L"Height", 100000);
    app.WriteProfileInt(section.c_str(), L"StandartH", -3);
    app.WriteProfileInt(section.c_str(), L"UserH", 1 << 30);
    control->ShowColorDialog();
    CColorSelectDialog* dialog = control->GetColorDialog();
    ASSERT_NE(dialog->GetSafeHwnd(), nullptr);
    CRect window;
    dialog->GetWindowRect(&window);
    // Neither stored size was used; the window falls back to the template size.
    EXPECT_EQ(window.Size(), plain.Size());
    CRect standard;
    dialog->StandardList().GetWindowRect(&standard);
    EXPECT_EQ(standard.Height(), plainStandard.Height());
    EXPECT_EQ(items(dialog->UserList()), std::vector<std::uint32_t>{CColorTable::FromRgb(0x00336699)})
        << "values that are no colour are empty slots";
    control->CloseColorDialog();
}

// Drags on the strip between the two lists, and shrinks the window, checking that the two lists
// always share the same total height.
TEST_F(ColorControlTest, TheSplitterAndResizingKeepBothListsVisible) {
    writeCustom({0x00336699, 0x00112233});
    control->SetValue(active.Cont2D(), SysPanelValue{0, -1, 1, L""});
    control->ShowColorDialog();
    CColorSelectDialog* dialog = control->GetColorDialog();
    ASSERT_NE(dialog->GetSafeHwnd(), nullptr);
    // Returns the standard and user list heights in screen pixels, measured fresh at each call.
    auto heights = [&] {
        CRect standard;
        CRect user;
        dialog->StandardList().GetWindowRect(&standard);
        dialog->UserList().GetWindowRect(&user);
        return std::make_pair(standard.Height(), user.Height());
    };
    // The press point is one pixel below the standard list's bottom, at its centre x, in dialog
    // client coordinates: the strip between the lists.
    auto zone = [&] {
        CRect standard;
        dialog->StandardList().GetWindowRect(&standard);
        dialog->ScreenToClient(&standard);
        return CPoint(standard.CenterPoint().x, standard.bottom + 1);
    };
    const auto [standard0, user0] = heights();
    struct Drag {
        const char* what;
        int dy;
        int standardChange; // relative to the heights before the drag
    };
    // A drag moves the boundary by exactly dy, as long as both lists keep at least 11 pixels. A
    // drag that would take either list below that is refused whole, not clamped, so its change is
    // 0.
    const Drag drags[] = {
        {"down a little", 12, 12},
        {"up a little", -20, -20},
        {"down past the user list's last 11 pixels", 1000, 0},
        {"up past the standard list's last 11 pixels", -1000, 0},
    };
    for (const Drag& d : drags) {
        // Each drag is checked against the heights taken just before it.
        const auto [standard, user] = heights();
        const CPoint from = zone();
        dialog->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
        dialog->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x, from.y + d.dy));
        dialog->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(from.x, from.y + d.dy));
        EXPECT_EQ(heights(), std::make_pair(standard + d.standardChange, user - d.standardChange)) << d.what;
    }
    // Whatever the drags did, the two heights add up to what they did at the start.
    EXPECT_EQ(heights().first + heights().second, standard0 + user0);

    // A press elsewhere drags nothing.
    dialog->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    dialog->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, 40));
    dialog->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 40));
    EXPECT_EQ(heights().first + heights().second, standard0 + user0);

    // The window does not shrink below 150 by 150; a shrink the standard list cannot take goes
    // to the user list.
    MINMAXINFO limits{};
    dialog->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, 150);
    EXPECT_EQ(limits.ptMinTrackSize.y, 150);
    // The standard list made 20 pixels high; a shrink of 12 would leave it 8.
    const CPoint from = zone();
    dialog->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    dialog->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x, from.y - (heights().first - 20)));
    dialog->SendMessage(WM_LBUTTONUP, 0, 0);
    const auto [standard1, user1] = heights();
    ASSERT_EQ(standard1, 20);
    CRect client;
    dialog->GetClientRect(&client);
    // A WM_SIZE 12 pixels shorter would leave the standard list at 8, under the 11-pixel minimum.
    // The user list takes the whole 12 instead.
    dialog->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height() - 12));
    EXPECT_EQ(heights().first, 20) << "the standard list would be lower than 11 pixels";
    EXPECT_EQ(heights().second, user1 - 12);
    control->CloseColorDialog();
}

} // namespace
