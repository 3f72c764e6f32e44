// What the UI module keeps and asks for the program: the expanded form's state and the
// settings dialog; and the themes it offers through the kernel's proxy.
#include "DravikUI/ExpandedFormView.h"
#include "DravikUI/Themes.h"

#include "DVDiagnostics/test/hooks.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/test/hooks.h"
#include "pal/test/user_test.h"
#include "xtp/PaintManager.h"

#include <gtest/gtest.h>

namespace {

// The dialog and entry ids used in this file are looked up in this table: 1345 is the title id
// passed to ShowSettingsDialog, and 1100 to 1104 are the ids that appear in the fixture's two
// entries.
const AFX_STRING_RESOURCE kSettingsStrings[] = {
    {1345, L"Overview settings"},
    {1100, L"Show the frame"},
    {1102, L"Draws the visible part's frame."},
    {1103, L"Follow the active view"},
    {1104, L"Moves with the drawing's view."},
};
AFX_STRING_TABLE(kSettingsStrings);

class SettingsTest : public pal::test::UserTest {
protected:
    // Kernel test state is reset on both sides of each test, so prompts, answers or settings left
    // by one test cannot reach the next; TearDown resets before the base class tears down its own
    // state.
    void SetUp() override {
        UserTest::SetUp();
        dvkernel::test::reset();
    }
    void TearDown() override {
        dvkernel::test::reset();
        UserTest::TearDown();
    }
    // gtest builds a new fixture for each test, so every test starts from these two entries; the
    // refused-answer test relies on entries[0].Value still being 1 here.
    std::vector<UIModuleProxy::SettingsEntry> entries{{8, 1100, 1102, 1, 0, {}, 0},
                                                      {8, 1103, 1104, 0, 0, {}, 0}};
};

TEST_F(SettingsTest, TheSettingsDialogTakesTheChecksOnOkAndKeepsThemOnCancel) {
    // The scripted answer is one comma-separated value per entry, in entry order: "0,1" unchecks
    // the first box and checks the second, and the dialog reports IDOK.
    answer(L"0,1");
    EXPECT_EQ(UIModuleProxy::Instance().ShowSettingsDialog(nullptr, 1345, entries), IDOK);
    EXPECT_EQ(entries[0].Value, 0);
    EXPECT_EQ(entries[1].Value, 1);

    // Cancel must leave every Value as it was, so entries[1] keeps the 1 from the round before.
    answer(IDCANCEL);
    EXPECT_EQ(UIModuleProxy::Instance().ShowSettingsDialog(nullptr, 1345, entries), IDCANCEL);
    EXPECT_EQ(entries[1].Value, 1);

    // A bare OK with no values confirms what the boxes already show, which after the first round
    // is 0 and 1.
    answer(IDOK);
    EXPECT_EQ(UIModuleProxy::Instance().ShowSettingsDialog(nullptr, 1345, entries), IDOK);
    EXPECT_EQ(entries[0].Value, 0) << "OK keeps what the boxes showed";
    EXPECT_EQ(entries[1].Value, 1);
}

TEST_F(SettingsTest, AnInputFormShowsItsTextAndTakesWhatIsTyped) {
    // form[0] carries only a caption id, and form[1] holds a text with a limit of 255; the kinds
    // are set by number and are not interpreted here.
    std::vector<UIModuleProxy::SettingsEntry> form(2);
    form[0].Kind = 12;
    form[0].CaptionId = 10237;
    form[1].Kind = 11;
    form[1].Text = L"old";
    form[1].MaxLength = 255;
    answer(L"  Dimensions ");
    EXPECT_EQ(UIModuleProxy::Instance().ShowSettingsDialog(nullptr, 10123, form), IDOK);
    EXPECT_EQ(form[1].Text, L"  Dimensions ") << "the form gives the text as typed";
    answer(IDCANCEL);
    EXPECT_EQ(UIModuleProxy::Instance().ShowSettingsDialog(nullptr, 10123, form), IDCANCEL);
    EXPECT_EQ(form[1].Text, L"  Dimensions ");
    // Whatever the responder puts in, however long, reaches the caller, who judges it.
    answer(std::wstring(300, L'x'));
    EXPECT_EQ(UIModuleProxy::Instance().ShowSettingsDialog(nullptr, 10123, form), IDOK);
    // 300 characters is more than form[1].MaxLength of 255, yet the full length arrives.
    EXPECT_EQ(form[1].Text.size(), 300u);
    // The journal keeps one record for each shown prompt; the first one's caption, given by
    // caption id 10237, is expected to read "Name".
    EXPECT_EQ(journal("prompt").at(0).get("caption"), "Name");
}

TEST_F(SettingsTest, AnAnswerTheDialogCannotCarryOutIsRefused) {
    // Refusals are the expected outcome here, so the fixture is told to allow them instead of
    // failing the test.
    allowRefusedAnswers = true;
    // The three answers have too few values, too many values, and values that are not numbers;
    // each one ends in IDCANCEL.
    for (const std::wstring& bad : {std::wstring(L"1"), std::wstring(L"1,0,1"), std::wstring(L"yes,no")}) {
        answer(bad);
        EXPECT_EQ(UIModuleProxy::Instance().ShowSettingsDialog(nullptr, 1345, entries), IDCANCEL);
    }
    // A refused answer writes nothing back, so the first entry keeps its starting 1.
    EXPECT_EQ(entries[0].Value, 1);
    // One "prompt.refused" record is expected for each of the three bad answers.
    EXPECT_EQ(journal("prompt.refused").size(), 3u);
}

TEST_F(SettingsTest, TheExpandedFormKeepsItsStateUnderTheProfileKey) {
    constexpr const wchar_t* kKey = L"Software\\Dravik\\Test\\ExpandedDialog";
    // A missing key makes LoadState return false, but the next line shows that it still leaves the
    // view initialised.
    EXPECT_FALSE(ExpandedFormView::LoadState(kKey)) << "nothing saved yet";
    EXPECT_TRUE(ExpandedFormView::IsInitialized()) << "loading initialises first";

    ExpandedFormView::SetExpanded(true);
    ExpandedFormView::SetFloatingRect(CRect(200, 150, 520, 650));
    ASSERT_TRUE(ExpandedFormView::SaveState(kKey));
    // The state is overwritten between save and load, so the values checked afterwards can only
    // have come from the stored copy.
    ExpandedFormView::SetExpanded(false);
    ExpandedFormView::SetFloatingRect(CRect(0, 0, 10, 10));
    ASSERT_TRUE(ExpandedFormView::LoadState(kKey));
    EXPECT_TRUE(ExpandedFormView::IsExpanded());
    EXPECT_EQ(ExpandedFormView::GetFloatingRect(), CRect(200, 150, 520, 650));

    // Saved on a second screen that is gone: it comes back onto the one that is there.
    ExpandedFormView::SetFloatingRect(CRect(2500, 150, 2820, 650));
    ASSERT_TRUE(ExpandedFormView::SaveState(kKey));
    ASSERT_TRUE(ExpandedFormView::LoadState(kKey));
    // The 320-wide rectangle keeps its width and its top and bottom; its right edge is placed at
    // 1920, so its left edge becomes 1920 - 320 = 1600.
    EXPECT_EQ(ExpandedFormView::GetFloatingRect(), CRect(1600, 150, 1920, 650));

    // The theme flag is switched on its own and read straight back in both directions.
    ExpandedFormView::EnableTheme(true);
    EXPECT_TRUE(ExpandedFormView::IsThemeEnabled());
    ExpandedFormView::EnableTheme(false);
    EXPECT_FALSE(ExpandedFormView::IsThemeEnabled());
}

// The eight theme names the program's settings and start page know, in the module's order.
TEST_F(SettingsTest, TheUIModuleOffersItsThemesWithOneDefault) {
    auto& ui = UIModuleProxy::Instance();
    ASSERT_NE(ui.GetModule(), nullptr) << "the library installs itself when it is loaded";
    EXPECT_EQ(ui.GetThemeNames(),
              (std::vector<std::wstring>{L"office2010black", L"office2013light", L"office2013dark",
                                         L"office2016black", L"office2016dark", L"office2016white",
                                         L"msvs2015light", L"msvs2015dark"}));
    // Whatever the default theme is, the proxy must be able to number it; otherwise falling back
    // to it would fail.
    const std::wstring fallback = ui.GetDefaultThemeName();
    ASSERT_TRUE(ui.GetThemeNumber(fallback).has_value());
    for (const auto& theme : ui.GetThemes()) {
        EXPECT_FALSE(theme.DisplayName.empty());
        // A theme counts as dark exactly when its name contains "dark" or "black"; of the eight
        // names, five are dark and three are light.
        EXPECT_EQ(theme.Dark, theme.Name.find(L"dark") != std::wstring::npos ||
                                  theme.Name.find(L"black") != std::wstring::npos)
            << pal::text::toUtf8(theme.Name);
    }
}

TEST_F(SettingsTest, EachThemeNameSwitchesThePaintManagerAndAnUnknownOneChangesNothing) {
    auto& ui = UIModuleProxy::Instance();
    // For each offered name, the paint manager, the proxy's style name and the Dark flag must all
    // agree after SetTheme.
    for (const std::wstring& name : ui.GetThemeNames()) {
        ASSERT_TRUE(ui.SetTheme(name)) << pal::text::toUtf8(name);
        EXPECT_EQ(std::wstring(CXTPPaintManager::Current()->GetThemeName()), name);
        EXPECT_EQ(ui.GetCurrentUIStyleName(), name);
        EXPECT_EQ(ui.GetCurrentTheme()->Dark, CXTPPaintManager::Current()->IsDarkTheme() != FALSE);
    }
    // A known theme is set first, so the later checks can show that a refused name leaves it in
    // place.
    ASSERT_TRUE(ui.SetTheme(L"msvs2015dark"));
    // The log capture is cleared so that the only message compared below is the one from the
    // refused name.
    dvlog::test::clearCapture();
    // "Office2016White" differs from the listed "office2016white" only in letter case.
    EXPECT_FALSE(ui.SetTheme(L"Office2016White")) << "names compare exactly";
    EXPECT_EQ(std::wstring(CXTPPaintManager::Current()->GetThemeName()), L"msvs2015dark");
    EXPECT_EQ(ui.GetCurrentUIStyleName(), L"msvs2015dark");
    // The refusal logs exactly one message, and that message names the theme as it was given.
    EXPECT_EQ(dvlog::test::capturedAt(6), (std::vector<std::string>{"Unknown theme \"Office2016White\""}));
}

} // namespace
