/*
 * Checks the frame's control tables and the helpers that build, label and save command-bar
 * controls. Each test feeds fixed inputs and compares the results with expected values. Lookups by
 * command id and XML tag give a custom control class with its arguments, a command group, the
 * commands of a fixed popup, and a tool-bar definition index. Attribute handling is tested in both
 * directions: HandleControlAttribute sets a control's parameter, tag or width from a definition,
 * and WriteControlAttributes writes them back as extra attributes. InitFrameControl runs against a
 * ControlInitServices of stub callbacks built by initServices, so the expected texts depend only
 * on those stubs.
 */
#include "frame/CommandPopups.h"
#include "frame/ControlAttributes.h"
#include "frame/ControlFactory.h"
#include "frame/ControlTable.h"

#include "docbrowser/LibraryGallery.h"

#include "DVDiagnostics/test/hooks.h"
#include "DravikUI/XML.h"
#include "xtp/PopupBar.h"
#include "xtp/ToolBar.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

using C = CustomControlClass;
namespace Tags = Dravik::UI::XML::TagNames;

// One row of the class lookup test: an id and definition tag, and the class FindCustomControl must
// report, or nullopt where the lookup must return no entry at all.
struct ControlCase {
    int id;
    std::wstring_view tag;
    std::optional<C> type; // nothing: no fixed control, the library and user commands decide
};

// The tag can decide the class: 1026 is a FileButton under Tags::Button but C::None under
// Tags::Popup, and 1314 is a LibraryGallery only under Tags::Gallery. C::None rows still expect an
// entry, unlike the nullopt rows.
TEST(ControlTable, IdAndTagGiveTheControlClass) {
    const ControlCase cases[] = {
        {799, L"", C::FindCommandButton},
        {900, Tags::Popup, C::PseudoMenuBar},
        {904, Tags::Button, C::ColorPopup},
        {905, L"", C::MaterialPopup},
        {918, L"", C::MaterialPopup},
        {907, L"", C::SyspanelEdit},
        {910, L"", C::StaticImage},
        {911, L"", C::LayerPopup},
        {912, L"", C::LCSPopup},
        {914, L"", C::FontComboBox},
        {1026, Tags::Button, C::FileButton},
        {1072, Tags::Gallery, C::LibraryGallery},
        {1314, Tags::Gallery, C::LibraryGallery},
        {1026, Tags::Popup, C::None},
        {1314, L"", C::None},
        {1118, L"", C::ProfilePopup},
        {1251, L"", C::FindComboBox},
        {2041, L"", C::OptixCameraPopup},
        {2042, L"", C::OptixQualityPopup},
        {2825, L"", C::MoveToMainWindowPopup},
        {2851, Tags::ButtonPopup, C::ThemesPopup},
        {2852, L"", C::DockingPanesPopup},
        {0, L"ribbonTabsPopup", C::RibbonTabsPopup},
        {0, Tags::Button, C::None},
        {0, L"", C::None},
        {906, L"", std::nullopt},
        {1001, Tags::Button, std::nullopt},
        {37000, Tags::SplitButtonPopup, std::nullopt},
    };
    for (const ControlCase& c : cases) {
        const auto entry = FindCustomControl(c.id, c.tag);
        // ASSERT rather than EXPECT, so a row whose entry exists while its expected type is
        // nullopt stops the loop before *c.type is dereferenced.
        ASSERT_EQ(entry.has_value(), c.type.has_value()) << c.id;
        if (entry) {
            EXPECT_EQ(entry->type, *c.type) << c.id;
        }
    }
}

// value() makes a missing entry throw, which fails the test, instead of reading fields of an empty
// optional.
TEST(ControlTable, SystemPanelControlsGetTheirArguments) {
    const auto level = FindCustomControl(907, L"").value();
    EXPECT_STREQ(level.name, L"Level");
    EXPECT_EQ(level.editFlags, 2);
    EXPECT_EQ(level.spinStep, -1.0);
    const auto font = FindCustomControl(915, L"").value();
    EXPECT_STREQ(font.name, L"FontSize");
    EXPECT_EQ(font.editFlags, 9);
    EXPECT_EQ(font.settingsId1, 1016);
    EXPECT_EQ(font.settingsId2, 1023);
    EXPECT_STREQ(FindCustomControl(909, L"")->name, L"Priority");
    EXPECT_TRUE(FindCustomControl(905, L"")->flag);
    EXPECT_FALSE(FindCustomControl(918, L"")->flag);
    EXPECT_EQ(FindCustomControl(910, L"")->image, 218);
    EXPECT_EQ(FindCustomControl(2851, L"")->controlFlags, 8);
}

// An expected group per command; -1 is a group value of its own and is distinct from nullopt,
// which the rows use for 1001 and 0.
struct GroupCase {
    int command;
    std::optional<int> group;
};

TEST(ControlTable, CommandGroups) {
    const GroupCase cases[] = {
        {3104, 9026}, // in 9020 and 9026: the later one
        {1314, 9020}, {1027, 41469}, {1039, 41469}, {1065, 43505},        {2114, 43505},     {2043, 43506},
        {1825, 1825}, {2985, -1},    {1222, -1},    {1001, std::nullopt}, {0, std::nullopt},
    };
    for (const GroupCase& c : cases)
        EXPECT_EQ(FindCommandGroup(c.command), c.group) << c.command;

    // The returned range is copied into a vector so gtest can compare and print it as a whole.
    const auto group9026 = CommandGroupCommands(9026);
    EXPECT_EQ(std::vector<int>(group9026.begin(), group9026.end()),
              (std::vector<int>{1404, 2980, 2987, 3104, 3117, 3133, 1431, 1475, 1393}));
    // A group listed in two rows keeps both rows' commands in table order.
    const auto group43505 = CommandGroupCommands(43505);
    // 1065 and 2114, whose lookups above give 43505, come first and last here.
    EXPECT_EQ(std::vector<int>(group43505.begin(), group43505.end()),
              (std::vector<int>{1065, 2044, 2096, 2102, 2098, 2100, 2103, 2101, 2114}));
    // A group with no rows gives an empty range, not an error.
    EXPECT_TRUE(CommandGroupCommands(12345).empty());
}

TEST(ControlTable, FixedPopups) {
    const auto p1341 = FixedPopupCommands(1341);
    ASSERT_EQ(p1341.size(), 12u);
    EXPECT_EQ(p1341.front(), 1352); // so it is refilled before it shows
    // 1338 is listed twice, so duplicates are kept and the size of 12 counts both.
    EXPECT_EQ(std::count(p1341.begin(), p1341.end(), 1338), 2);
    // The refilled commands are a separate list of 10, not part of 1341's 12.
    EXPECT_EQ(RefilledPopupCommands().size(), 10u);
    EXPECT_EQ(FixedPopupCommands(1340).size(), 18u);
    EXPECT_EQ(FixedPopupCommands(1122).size(), 10u);
    // The expand button is a per-popup property: 1122 has one and 1340 does not.
    EXPECT_TRUE(FixedPopupHasExpandButton(1122));
    EXPECT_FALSE(FixedPopupHasExpandButton(1340));
    EXPECT_EQ(FixedPopupCommands(1416).size(), 2u);
    EXPECT_TRUE(FixedPopupCommands(1001).empty());
}

TEST(ControlTable, DeferredCommandsAreTheViewCommandsOf1340) {
    int deferred = 0;
    for (const int id : FixedPopupCommands(1340))
        deferred += IsDeferredPopupCommand(id) ? 1 : 0;
    // 17 of 1340's 18 commands are deferred, so exactly one of them is not.
    EXPECT_EQ(deferred, 17);
    EXPECT_FALSE(IsDeferredPopupCommand(1811));
    EXPECT_FALSE(IsDeferredPopupCommand(1202));
    EXPECT_TRUE(IsDeferredPopupCommand(1273));
}

// The index is id minus 700 when that is below the count: with 3 definitions 702 gives 2 and 703
// gives none. 749 with 100 gives 49, but 750 gives none, so only ids 700 to 749 map whatever the
// count.
TEST(ControlTable, ToolBarDefinitionIndexStaysInBounds) {
    EXPECT_EQ(ToolBarDefinitionIndex(700, 3), std::optional<std::size_t>(0));
    EXPECT_EQ(ToolBarDefinitionIndex(702, 3), std::optional<std::size_t>(2));
    EXPECT_EQ(ToolBarDefinitionIndex(703, 3), std::nullopt);
    EXPECT_EQ(ToolBarDefinitionIndex(700, 0), std::nullopt);
    EXPECT_EQ(ToolBarDefinitionIndex(749, 100), std::optional<std::size_t>(49));
    EXPECT_EQ(ToolBarDefinitionIndex(750, 100), std::nullopt);
    EXPECT_EQ(ToolBarDefinitionIndex(699, 100), std::nullopt);
}

struct TextCase {
    const wchar_t* in;
    const wchar_t* stripped;
    const wchar_t* button; // the description of a plain button
};

// Stripping drops a trailing "(&F)" together with the space before it, turns "&&" into "&" and
// drops a lone trailing "&". Mode 1 only removes ampersands, so "Save && Close" loses both of them
// and keeps its double space.
TEST(ControlTable, CaptionsLoseTheirAcceleratorLetters) {
    const TextCase cases[] = {
        {L"&Open", L"Open", L"Open"},
        {L"Save && Close", L"Save & Close", L"Save  Close"},
        {L"Файл (&F)", L"Файл", L"Файл (F)"},
        {L"Вид(&V)", L"Вид", L"Вид(V)"},
        {L"", L"", L""},
        {L"Trailing&", L"Trailing", L"Trailing"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(GetStrWithoutCommandLetters(c.in), c.stripped);
        EXPECT_EQ(CleanControlDescription(c.in, 2), c.stripped);
        EXPECT_EQ(CleanControlDescription(c.in, 3), c.stripped);
        // Modes 2 and 3 of CleanControlDescription match GetStrWithoutCommandLetters; only mode 1
        // differs.
        EXPECT_EQ(CleanControlDescription(c.in, 1), c.button);
    }
}

struct UrlCase {
    const wchar_t* value;
    bool accepted;
};

TEST(ControlAttributes, OnlyWebAddressesBecomeParameters) {
    const UrlCase cases[] = {
        {L"https://example.org/help", true},
        {L"HTTP://example.org", true},
        {L"file:///C:/Windows/System32/calc.exe", false},
        {L"ms-settings:display", false},
        {L"C:\\tools\\run.exe", false},
        {L"not a url", false},
        {L"http:", false},
        {L"", false},
    };
    for (const UrlCase& c : cases) {
        // The log capture is cleared each pass, so the count below belongs to this case alone.
        dvlog::test::clearCapture();
        CXTPControlButton button;
        button.SetID(1001);
        // The "before" value shows that a rejected url leaves the existing parameter untouched.
        button.SetParameter(L"before");
        HandleControlAttribute(&button, L"url", c.value, AttributeScope::MenuBar);
        EXPECT_EQ(std::wstring(button.GetParameter().GetString()), c.accepted ? c.value : L"before")
            << c.value;
        // A rejected value logs exactly one message at level 6, and an accepted one logs none.
        EXPECT_EQ(dvlog::test::capturedAt(6).size(), c.accepted ? 0u : 1u) << c.value;
    }
}

TEST(ControlAttributes, FileNamesAndAnchors) {
    CXTPControlButton file;
    file.SetID(1072);
    HandleControlAttribute(&file, L"fileName", L"templates\\part.dvd", AttributeScope::Ribbon);
    EXPECT_EQ(std::wstring(file.GetParameter().GetString()), L"templates\\part.dvd");
    // Once 1072 holds a file name, a later url, even a valid https one, does not replace it.
    HandleControlAttribute(&file, L"url", L"https://example.org", AttributeScope::Ribbon);
    EXPECT_EQ(std::wstring(file.GetParameter().GetString()), L"templates\\part.dvd");

    CXTPControlButton other;
    other.SetID(1001);
    // fileName is ignored on 1001, so the parameter stays empty.
    HandleControlAttribute(&other, L"fileName", L"x", AttributeScope::MenuBar);
    EXPECT_EQ(std::wstring(other.GetParameter().GetString()), L"");
    // Tag bit 0x1 is set first to show that anchor handling changes only its own 0x1000 bit.
    other.SetTag(0x1);
    HandleControlAttribute(&other, L"anchor", L"help", AttributeScope::MenuBar);
    // "help" sets 0x1000 on top of 0x1, giving 0x1001; "top" clears it back to 0x1.
    EXPECT_EQ(other.GetTag(), 0x1001u);
    HandleControlAttribute(&other, L"anchor", L"top", AttributeScope::MenuBar);
    EXPECT_EQ(other.GetTag(), 0x1u);
    // In the ribbon, only controls of popup bars take the anchor.
    HandleControlAttribute(&other, L"anchor", L"help", AttributeScope::Ribbon);
    EXPECT_EQ(other.GetTag(), 0x1u);
}

TEST(ControlAttributes, SavedAttributes) {
    CXTPControlButton file;
    file.SetID(1026);
    file.SetParameter(L"a.dvd");
    Dravik::UI::XML::Control definition;
    // A file button with a file parameter writes the single attribute fileName.
    WriteControlAttributes(&file, definition, false);
    ASSERT_EQ(definition.extra.size(), 1u);
    EXPECT_EQ(definition.extra[0].name, L"fileName");
    file.SetParameter(L"");
    Dravik::UI::XML::Control unnamed;
    WriteControlAttributes(&file, unnamed, false);
    EXPECT_TRUE(unnamed.extra.empty()) << "no file, no fileName";

    CXTPControlButton link;
    link.SetID(1001);
    link.SetParameter(L"https://example.org");
    // With 0x3000 in the flags and true as the last argument, a second attribute follows url, and
    // its value is the list "!camera,2d,!workplane".
    link.SetFlags(0x3000);
    Dravik::UI::XML::Control linked;
    WriteControlAttributes(&link, linked, true);
    ASSERT_EQ(linked.extra.size(), 2u);
    EXPECT_EQ(linked.extra[0].name, L"url");
    EXPECT_EQ(linked.extra[1].value, L"!camera,2d,!workplane");

    // With 0x7F000 and a parameter that is not a web address, neither attribute is written.
    link.SetFlags(0x7F000);
    link.SetParameter(L"plain");
    Dravik::UI::XML::Control everywhere;
    WriteControlAttributes(&link, everywhere, true);
    EXPECT_TRUE(everywhere.extra.empty());
}

// Stub services; every test starts from a fresh copy and changes only the fields it needs.
ControlInitServices initServices() {
    ControlInitServices services;
    // Only two string ids resolve. 11284 carries a %s that the tool-bar title fills in, and 43107
    // keeps an accelerator to be stripped.
    services.loadString = [](int id) -> std::wstring {
        if (id == 11284)
            return L"Shows or hides the %s tool bar";
        if (id == 43107)
            return L"&Find a command";
        return {};
    };
    // Keeps only the first six characters of the key after a "T:" prefix, so 1416's caption shows
    // as "T:panels".
    services.translate = [](const char* key) { return std::wstring(L"T:") + std::wstring(key, key + 6); };
    // Two titles, so only 700 and 701 get a prompt; 702 and 749 fall past the list and are left
    // alone.
    services.toolBarTitles = {L"Standard", L"Draw"};
    services.applicationCommandText = [](int id) -> std::optional<std::wstring> {
        if (id == 17001)
            return std::wstring(L"Run the &script");
        // 17002 returns an empty text, which the cases expect to behave like 17003, which has no
        // text.
        if (id == 17002)
            return std::wstring();
        return std::nullopt;
    };
    services.bestIconSize = [](int) { return 24; };
    return services;
}

struct InitCase {
    int id;
    const wchar_t* prompt;
    const wchar_t* caption;
    const wchar_t* tooltip;
};

// Every button starts with the caption "&Start", and the tooltip defaults to that caption without
// its accelerator.
TEST(ControlInit, ControlsGetTheirTexts) {
    const InitCase cases[] = {
        {700, L"Shows or hides the Standard tool bar", L"&Start", L"Start"},
        {701, L"Shows or hides the Draw tool bar", L"&Start", L"Start"},
        {702, L"", L"&Start", L"Start"}, // past the list of definitions: left alone
        {749, L"", L"&Start", L"Start"},
        {17001, L"Run the &script", L"Run the &script", L"Run the script"},
        {17002, L"", L"&Start", L"Start"},
        {17003, L"", L"&Start", L"Start"},
        {1416, L"", L"T:panels", L"T:panels"},
        {1254, L"", L"Start", L"Find a command"},
    };
    // For 17001 the command text becomes both prompt and caption, and the tooltip is its stripped
    // form "Run the script".
    for (const InitCase& c : cases) {
        CXTPControlButton button;
        button.SetID(c.id);
        button.SetCaption(L"&Start");
        InitFrameControl(&button, initServices());
        EXPECT_EQ(std::wstring(button.GetPrompt().GetString()), c.prompt) << c.id;
        EXPECT_EQ(std::wstring(button.GetCaption().GetString()), c.caption) << c.id;
        EXPECT_EQ(std::wstring(button.GetTooltip().GetString()), c.tooltip) << c.id;
    }

    // On a tool bar the caption is kept and the stripped command text goes to the description
    // instead.
    ControlInitServices toolBar = initServices();
    toolBar.forToolBar = true;
    CXTPControlButton onBar;
    onBar.SetID(17001);
    onBar.SetCaption(L"Icon");
    InitFrameControl(&onBar, toolBar);
    EXPECT_EQ(std::wstring(onBar.GetCaption().GetString()), L"Icon");
    EXPECT_EQ(std::wstring(onBar.GetDescription().GetString()), L"Run the script");

    CXTPControlButton big;
    big.SetID(1628);
    InitFrameControl(&big, initServices());
    EXPECT_EQ(big.GetStyle(), xtpButtonIconAndCaption);
    // 1628 is switched to icon and caption, with the 24 from bestIconSize on both sides.
    EXPECT_EQ(big.GetIconSize(), CSize(24, 24));
}

// Counts calls to describedTip; each case resets it before making its control.
int g_tipsComposed = 0;

// Only 5101 is described; its tip holds a title and a description separated by a newline.
std::optional<std::wstring> describedTip(CXTPCommandBars*, int id) {
    ++g_tipsComposed;
    if (id == 5101)
        return std::wstring(L"Line\nDraws a line through two points.");
    return std::nullopt;
}

// A command's control shows what its command does, composed when its tip is first read and only
// then: making the control composes nothing, a tip set before the first read is the one shown,
// and a copy shows the same composed tip.
TEST(ControlInit, ACommandsTipIsComposedTheFirstTimeItIsRead) {
    const std::wstring described = L"Line\nDraws a line through two points.";
    struct Case {
        const char* name;
        int id;
        const wchar_t* ownTip; // set before the control is finished; none: the caption's
        std::function<void(CXTPControl&)> beforeRead;
        std::wstring shown;
        int composed;
    };
    const std::vector<Case> cases = {
        {"a described command", 5101, nullptr, nullptr, described, 1},
        {"a command without description", 5102, nullptr, nullptr, L"Line", 1},
        {"a tip of its own", 5101, L"Own tip", nullptr, L"Own tip", 0},
        {"a tip set before the first read", 5101, nullptr,
         [](CXTPControl& control) { control.SetTooltip(L"Set later"); }, L"Set later", 0},
        {"a copy read first", 5101, nullptr,
         [&](CXTPControl& control) {
             // The copy is read before the original: composing for the copy counts once, and the
             // original composes again on its own first read, giving 2.
             CXTPControlButton copy;
             copy.Copy(&control, FALSE);
             EXPECT_EQ(std::wstring(copy.GetTooltip().GetString()), described);
         },
         described, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_tipsComposed = 0;
        ControlInitServices services = initServices();
        // The tip callback is installed only here, so the earlier init tests never compose tips.
        services.commandTip = &describedTip;
        CXTPControlButton button;
        button.SetID(c.id);
        button.SetCaption(L"&Line");
        if (c.ownTip != nullptr)
            button.SetTooltip(c.ownTip);
        InitFrameControl(&button, services);
        EXPECT_EQ(g_tipsComposed, 0) << "finishing the control composes nothing";
        if (c.beforeRead)
            c.beforeRead(button);
        EXPECT_EQ(std::wstring(button.GetTooltip().GetString()), c.shown);
        // Reading twice checks that a composed tip is kept, since the count must still match after
        // the second read.
        EXPECT_EQ(std::wstring(button.GetTooltip().GetString()), c.shown) << "read again";
        EXPECT_EQ(g_tipsComposed, c.composed);
    }
}

// With hints blocked, tooltip, description and prompt end up empty, even though a tip and a
// description were set before init.
TEST(ControlInit, BlockedHintsLeaveOnlyTheManualUpdateFlag) {
    ControlInitServices services = initServices();
    services.hintsBlocked = true;
    CXTPControlButton button;
    button.SetID(17001);
    button.SetTooltip(L"tip");
    button.SetDescription(L"text");
    InitFrameControl(&button, services);
    button.SetCaption(L"");
    EXPECT_EQ(std::wstring(button.GetTooltip().GetString()), L"");
    EXPECT_EQ(std::wstring(button.GetDescription().GetString()), L"");
    EXPECT_EQ(std::wstring(button.GetPrompt().GetString()), L"");
    // Bit 8 is the one flag this test requires to remain set.
    EXPECT_NE(button.GetFlags() & 8u, 0u);
}

} // namespace

namespace {

// A ribbon definition's gallery of a file command becomes a library gallery showing the library
// its "library" names, as wide as its "width" says; a saved ribbon keeps both.
TEST(ControlTable, AGalleryOfAFileCommandIsALibraryGalleryWithItsLibraryAndWidth) {
    struct Width {
        const wchar_t* text;
        int kept;
    };
    // Only a positive integer written alone is kept. Zero, negatives, words, empty text, trailing
    // characters and a value beyond int all give -1.
    const Width widths[] = {{L"3", 3}, {L"0", -1},  {L"-2", -1},         {L"wide", -1},
                            {L"", -1}, {L"4x", -1}, {L"99999999999", -1}};
    // All three file commands make a library gallery under Tags::Gallery, including 1026, which is
    // a FileButton under Tags::Button.
    for (int id : {1026, 1072, 1314}) {
        for (const Width& w : widths) {
            SCOPED_TRACE(testing::Message() << id << " width " << w.text);
            CXTPControl* control = CreateCustomControl(id, Tags::Gallery, nullptr, ControlFactoryFrame{});
            auto* gallery = dynamic_cast<Dravik::UI::LibraryGallery*>(control);
            ASSERT_NE(gallery, nullptr);
            // The id is set before the attributes because the attribute handling depends on it, as
            // with 1001 ignoring fileName.
            gallery->SetID(id);
            HandleControlAttribute(gallery, L"library", L"Fasteners", AttributeScope::Ribbon);
            HandleControlAttribute(gallery, L"width", w.text, AttributeScope::Ribbon);
            EXPECT_EQ(gallery->GetParameter(), L"Fasteners");
            EXPECT_EQ(gallery->GetWidth(), w.kept);

            Dravik::UI::XML::Control saved;
            WriteControlAttributes(gallery, saved, false);
            std::vector<std::pair<std::wstring, std::wstring>> extra;
            for (const auto& e : saved.extra)
                extra.emplace_back(e.name, e.value);
            std::vector<std::pair<std::wstring, std::wstring>> expected{{L"library", L"Fasteners"}};
            // The saved attributes list library first, and width follows only when a positive
            // width was kept.
            if (w.kept > 0)
                expected.emplace_back(L"width", std::to_wstring(w.kept));
            EXPECT_EQ(extra, expected);
            // Each created control is released in the same pass, so no control outlives its case.
            control->InternalRelease();
        }
    }
    // The same id under Tags::Button must not produce a gallery, and the control is released only
    // if one was created.
    CXTPControl* button = CreateCustomControl(1072, Tags::Button, nullptr, ControlFactoryFrame{});
    EXPECT_EQ(dynamic_cast<Dravik::UI::LibraryGallery*>(button), nullptr) << "a button stays a file button";
    if (button != nullptr)
        button->InternalRelease();
}

} // namespace
