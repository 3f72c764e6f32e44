// The proxy's own rules: which frame is active, and what it asks the installed UI module.
#include "DravikKernel/Commands.h"
#include "DravikKernel/DVFileDialog.h"
#include "DravikKernel/GlobalContainer.h"
#include "DravikKernel/UIModule.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/test/hooks.h"

#include "DVDiagnostics/test/hooks.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/KernelServices.h"
#include "pal/path.h"
#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Theme = UIModuleProxy::ThemeDescription;

// A UI module with three themes, the last of which it refuses to show.
class FakeModule : public UIModuleProxy::Module {
public:
    // Theme numbers the module accepted, in order; a refused one is not recorded.
    std::vector<int> applied;

    // Each theme is its number, its name, a second text and whether it is dark.
    std::vector<Theme> GetThemes() const override {
        return {{0, L"office2016white", L"White", false},
                {1, L"office2016black", L"Black", true},
                {2, L"broken", L"Broken", false}};
    }
    std::wstring GetDefaultThemeName() const override { return L"office2016white"; }
    bool ApplyTheme(int number) override {
        if (number == 2)
            return false;
        applied.push_back(number);
        return true;
    }
    CFrameWnd* GetMainFrameOfWindow(HWND) const override { return nullptr; }
    CFrameWnd* GetChildFrameOwner(CFrameWnd*) const override { return nullptr; }
    void SetCommandBarsIconSizes(CXTPCommandBars*, SIZE, SIZE, SIZE, bool) override {}
    // Doubles any size, so a call that reaches the module shows in its answer.
    SIZE ScaleIconSize(SIZE size) const override { return SIZE{size.cx * 2, size.cy * 2}; }
    StatusLineProxy* GetStatusLine(CFrameWnd*) const override { return nullptr; }
    int ShowSettingsDialog(HWND, unsigned, std::vector<UIModuleProxy::SettingsEntry>&) override { return 0; }
};

// The proxy is a single instance for the whole program, so TearDown detaches the module, which
// lives only as long as its test, before the kernel reset.
class UIModuleProxyTest : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        dvkernel::test::reset();
        dvlog::test::clearCapture();
    }
    void TearDown() override {
        UIModuleProxy::Instance().SetModule(nullptr);
        dvkernel::test::reset();
        SandboxTest::TearDown();
    }
    // Casts an int's address to a frame pointer, so distinct ints give distinct frames used only
    // as values.
    static CFrameWnd* frame(int& slot) { return reinterpret_cast<CFrameWnd*>(&slot); }
    UIModuleProxy& ui = UIModuleProxy::Instance();
};

TEST_F(UIModuleProxyTest, OnlyAListedFrameBecomesActiveAndARemovedOneHandsOnToTheFirstLeft) {
    int a = 0, b = 0, stranger = 0;
    ui.AddMainFrame(frame(a));
    ui.AddMainFrame(frame(b));
    EXPECT_EQ(ui.GetActiveMainFrame(), nullptr) << "listing a frame does not activate it";

    EXPECT_TRUE(ui.MakeActiveMainFrame(frame(b)));
    EXPECT_EQ(ui.GetActiveMainFrame(), frame(b));
    EXPECT_EQ(ui.GetMainWindow(), reinterpret_cast<CWnd*>(frame(b))) << "the active frame is the main window";
    // A frame not in the list is refused, as is nullptr, and the active frame stays as it was.
    EXPECT_FALSE(ui.MakeActiveMainFrame(frame(stranger)));
    EXPECT_FALSE(ui.MakeActiveMainFrame(nullptr));
    EXPECT_EQ(ui.GetActiveMainFrame(), frame(b));

    ui.RemoveMainFrame(frame(a));
    EXPECT_EQ(ui.GetActiveMainFrame(), frame(b)) << "an inactive frame going changes nothing";
    ui.AddMainFrame(frame(a));
    // a was added again after b, so removing the active b hands activity to a, the first frame
    // left.
    ui.RemoveMainFrame(frame(b));
    EXPECT_EQ(ui.GetActiveMainFrame(), frame(a));
    EXPECT_EQ(ui.GetMainWindow(), reinterpret_cast<CWnd*>(frame(a)));
    ui.RemoveMainFrame(frame(a));
    EXPECT_EQ(ui.GetActiveMainFrame(), nullptr);
    EXPECT_EQ(ui.GetMainWindow(), nullptr);
}

TEST_F(UIModuleProxyTest, AFakedFrameWinsWhileItLastsAndIsForgottenWhenItGoes) {
    int used = 0, loading = 0;
    ui.AddMainFrame(frame(used));
    ui.AddMainFrame(frame(loading));
    ui.MakeActiveMainFrame(frame(used));
    {
        // For this object's lifetime the answer is frame(loading), even though used was made
        // active.
        UIModule::FakeActiveMainFrameManager fake(frame(loading));
        EXPECT_EQ(ui.GetActiveMainFrame(), frame(loading));
        ui.MakeActiveMainFrame(frame(used));
        EXPECT_EQ(ui.GetActiveMainFrame(), frame(loading))
            << "activation meanwhile waits for the fake to end";
        // Removing the faked frame ends its answer at once, before the scope closes.
        ui.RemoveMainFrame(frame(loading));
        EXPECT_EQ(ui.GetActiveMainFrame(), nullptr) << "no answer points at a frame that is gone";
    }
    // With the fake gone, the answer is the frame that the real activation calls chose.
    EXPECT_EQ(ui.GetActiveMainFrame(), frame(used));
}

// Without a module each call gives an empty, false, null or zero answer, and the icon size comes
// back unscaled, where FakeModule would double it.
TEST_F(UIModuleProxyTest, WithoutAUIModuleEveryQuestionHasItsNeutralAnswer) {
    int a = 0;
    std::vector<UIModuleProxy::SettingsEntry> entries(1);
    EXPECT_TRUE(ui.GetThemes().empty());
    EXPECT_EQ(ui.GetDefaultThemeName(), L"");
    EXPECT_FALSE(ui.SetTheme(L"office2016white"));
    EXPECT_FALSE(ui.GetCurrentTheme().has_value());
    EXPECT_EQ(ui.GetMainFrameOfWindow(reinterpret_cast<HWND>(0x10)), nullptr);
    EXPECT_EQ(ui.GetChildFrameOwner(frame(a)), nullptr);
    EXPECT_EQ(ui.GetStatusLine(), nullptr);
    EXPECT_EQ(ui.ShowSettingsDialog(nullptr, 1345, entries), 0);
    EXPECT_EQ(ui.GetIconSize(SIZE{16, 16}).cx, 16);
}

TEST_F(UIModuleProxyTest, ThemesAreAppliedByNameOrNumberAndABadOneChangesNothing) {
    FakeModule module;
    ui.SetModule(&module);
    // Names come in the module's order.
    EXPECT_EQ(ui.GetThemeNames(),
              (std::vector<std::wstring>{L"office2016white", L"office2016black", L"broken"}));
    EXPECT_EQ(ui.GetThemeNumber(L"office2016black"), 1);
    EXPECT_FALSE(ui.GetThemeNumber(L"Office2016Black").has_value()) << "names compare exactly";

    // Set by name: the proxy finds number 1 and the module applies it.
    EXPECT_TRUE(ui.SetTheme(L"office2016black"));
    EXPECT_EQ(ui.GetCurrentUIStyleName(), L"office2016black");
    EXPECT_TRUE(ui.GetCurrentTheme()->Dark);

    // Unknown and empty names have no number, so they never reach ApplyTheme; "broken" does reach
    // it and is refused.
    for (const auto& bad : {std::wstring(L"office2099"), std::wstring(L""), std::wstring(L"broken")})
        EXPECT_FALSE(ui.SetTheme(bad));
    EXPECT_FALSE(ui.SetTheme(7));
    // Of all these calls, only the first reached an ApplyTheme that accepted.
    EXPECT_EQ(module.applied, (std::vector<int>{1}));
    EXPECT_EQ(ui.GetCurrentUIStyleName(), L"office2016black");
    // One message per failed call, in order, each naming the theme as given.
    EXPECT_EQ(dvlog::test::capturedAt(6),
              (std::vector<std::string>{"Unknown theme \"office2099\"", "Unknown theme \"\"",
                                        "The UI module refused theme \"broken\"",
                                        "Theme 7 is not one of the UI module's themes"}));
}

TEST_F(UIModuleProxyTest, TheBestUnscaledIconSizeIsTheLargestDrawnSizeThatFits) {
    // For example, 31 gives 24 because 32 does not fit, 100 gives 48, and below 16 the answer is
    // still 16.
    const std::pair<int, int> cases[] = {{0, 16},  {16, 16}, {20, 16}, {24, 24},
                                         {31, 24}, {32, 32}, {100, 48}};
    for (auto [pixels, expected] : cases) {
        const SIZE size = ui.GetBestUnscaledIconSize(pixels);
        EXPECT_EQ(size.cx, expected) << pixels;
        EXPECT_EQ(size.cy, expected) << pixels;
    }
}

TEST_F(UIModuleProxyTest, AltModeLastsUntilItIsEnded) {
    EXPECT_FALSE(ui.IsAltMode());
    // Passing 1 starts alt mode and passing 0 ends it.
    ui.SetAltMode(1);
    EXPECT_TRUE(ui.IsAltMode());
    ui.SetAltMode(0);
    EXPECT_FALSE(ui.IsAltMode());
}

} // namespace

namespace {

TEST_F(UIModuleProxyTest, APromptStringGivesTheDescriptionBeforeTheBreakAndTheCaptionAfterIt) {
    struct Case {
        const wchar_t* prompt;
        const wchar_t* description;
        const wchar_t* caption;
    };
    // The text splits at the first break only: the description comes before it and the caption
    // after it, with any later breaks kept; with no break, both are the whole text, and the
    // tooltip and title equal them.
    const Case cases[] = {
        {L"Draw a line\nLine", L"Draw a line", L"Line"},
        {L"Just one text", L"Just one text", L"Just one text"},
        {L"\nOnly a caption", L"", L"Only a caption"},
        {L"Two\nbreaks\nhere", L"Two", L"breaks\nhere"},
        {L"", L"", L""},
    };
    for (const Case& c : cases) {
        const auto strings = UIModuleProxy::CommandStrings::FromPromptString(c.prompt);
        EXPECT_EQ(strings.Description, c.description);
        EXPECT_EQ(strings.ToolTip, c.description);
        EXPECT_EQ(strings.Caption, c.caption);
        EXPECT_EQ(strings.Title, c.caption);
    }
}

TEST_F(UIModuleProxyTest, StringsSetForACommandReplaceTheKernelsOwnUntilTheReset) {
    // The kernel's own strings for 1640 carry the name "DrawLine".
    const auto own = ui.GetCommandStrings(1640);
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->Name, L"DrawLine");
    EXPECT_FALSE(ui.GetCommandStrings(15001).has_value()) << "the kernel does not describe add-on commands";
    UIModuleProxy::CommandStrings set =
        UIModuleProxy::CommandStrings::FromPromptString(L"Made by an add-on\nTool");
    // Setting strings adds them for an id the kernel does not know, and replaces the kernel's own
    // for an id it does know.
    ui.SetCommandStrings(15001, set);
    ui.SetCommandStrings(1640, set);
    EXPECT_EQ(ui.GetCommandStrings(15001), set);
    EXPECT_EQ(ui.GetCommandStrings(1640), set);
    // The reset drops every text that was set, and 1640 falls back to the kernel's own.
    dvkernel::test::reset();
    EXPECT_FALSE(ui.GetCommandStrings(15001).has_value());
    EXPECT_EQ(ui.GetCommandStrings(1640)->Name, L"DrawLine");
}

// A command's string in the resource form ("description\ncaption"), as buttons added by id read
// it, follows the texts the shell sets, the language catalogue and a reset, read once or twice.
TEST_F(UIModuleProxyTest, ACommandsResourceStringFollowsEveryChangeOfItsTexts) {
    constexpr UINT kDrawLine = 1640;
    // The language in use is saved now and loaded again at the end, since the steps replace the
    // catalogue.
    const std::wstring language = Dravik::I18n::CurrentLanguage();
    // Without a catalogue a text is its key.
    const std::wstring keys = L"commands.DrawLine.tip\ncommands.DrawLine.caption";
    // Each line of the catalogue is a key, " = " and its text.
    const std::filesystem::path catalogue = writeFile(
        "strings.lng", "commands.DrawLine.caption = Segment\ncommands.DrawLine.tip = Draws a segment\n");
    struct Step {
        const char* what;
        std::function<void()> change;
        std::wstring expected;
    };
    // Steps run in order, each on top of the last: the reset in step four drops the shell's texts
    // but keeps the catalogue, so the catalogue's texts come back.
    const Step steps[] = {
        {"no catalogue", [] { Dravik::I18n::LoadCatalogue(nullptr); }, keys},
        {"a catalogue loaded",
         [&] { ASSERT_TRUE(Dravik::I18n::LoadCatalogue(pal::path::fromNative(catalogue).c_str())); },
         L"Draws a segment\nSegment"},
        {"texts set by the shell",
         [&] {
             ui.SetCommandStrings(kDrawLine,
                                  UIModuleProxy::CommandStrings::FromPromptString(L"Made here\nTool"));
         },
         L"Made here\nTool"},
        {"the shell's texts reset", [] { dvkernel::test::reset(); }, L"Draws a segment\nSegment"},
        {"the catalogue gone", [] { Dravik::I18n::LoadCatalogue(nullptr); }, keys},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // The resource form puts the tip first and the caption after the break.
        EXPECT_EQ(DVLoadString(kDrawLine), step.expected);
        EXPECT_EQ(DVLoadString(kDrawLine), step.expected) << "read again";
    }
    // Loaded back only when a language was in use at the start.
    if (!language.empty())
        Dravik::I18n::LoadLanguage(language);
}

TEST_F(UIModuleProxyTest, TheCommandTablesVersionMovesWithEveryChangeOfCommandsOrTheirTexts) {
    GlobalContainer& kernel = GlobalContainer::Instance();
    std::uint64_t version = kernel.GetCommandTableVersion();
    // Returns true when the version differs from the last one seen, then records it, so each check
    // covers only the call before it.
    const auto changed = [&] {
        const std::uint64_t now = kernel.GetCommandTableVersion();
        const bool moved = now != version;
        version = now;
        return moved;
    };
    kernel.GetCommandTable();
    EXPECT_FALSE(changed()) << "reading the table changes nothing";
    // Each change below moves the version: a registration, strings for a command, and a session
    // command with its removal; removing an unknown id does not.
    EXPECT_TRUE(DVCommandContainer::Instance().RegisterCommand(40100, L"Test.Versioned", DVCommandFlags()));
    EXPECT_TRUE(changed());
    UIModuleProxy::CommandStrings strings;
    strings.Caption = L"Versioned";
    UIModuleProxy::Instance().SetCommandStrings(40100, strings);
    EXPECT_TRUE(changed());
    kernel.RegisterCmd(40101, L"Test.Session", 40101, DVCommandFlags());
    EXPECT_TRUE(changed());
    EXPECT_TRUE(kernel.UnregisterCmd(40101));
    EXPECT_TRUE(changed());
    EXPECT_FALSE(kernel.UnregisterCmd(40101));
    EXPECT_FALSE(changed()) << "unregistering an unknown id";
    // The reset also counts as a change.
    dvkernel::test::reset();
    EXPECT_TRUE(changed());
}

} // namespace

namespace {

// The file chooser hands back the file a person picks, and nothing when the dialog is cancelled.
TEST_F(UIModuleProxyTest, TheFileChooserAnswersThePickedFileOrNothing) {
    writeFile("drive_c/icons/run.ico", "icon");
    FileDialogInfo description;
    description.open = true;
    description.defaultExtension = L"ico";
    description.filter = L"Icons (*.ico)|*.ico||";
    // Windows' open-dialog flags: hide the read-only box and accept only a file that exists.
    description.flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    // Sets what the next dialog answers: first a path, later a cancel.
    answer(L"C:\\icons\\run.ico");
    EXPECT_EQ(UIModuleProxy::Instance().SelectFile(description, nullptr), L"C:\\icons\\run.ico");
    answer(IDCANCEL);
    EXPECT_EQ(UIModuleProxy::Instance().SelectFile(description, nullptr), L"");
}

} // namespace
