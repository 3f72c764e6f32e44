/*
 * Tests how MainFrameState is read, merged and turned to text: pane lists and view types as
 * comma-separated tokens, analysis modes, the defaults from reset, full and partial mainWindow
 * elements, version and edition checks, and ribbon definition lookups. The fixture sets the
 * product and mode before and after each test, because one test sets the product for the edition
 * check and no test should see another's setting.
 */
#include "frame/FrameState.h"
#include "frame_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using frame_test::fixture;
namespace XML = Dravik::UI::XML;

// A parse failure is reported with the offending text, but the document is still returned, so the
// test goes on and fails at its own checks.
XML::Document parse(const char* text) {
    XML::Document document;
    EXPECT_TRUE(document.loadString(text)) << text;
    return document;
}

class FrameState : public ::testing::Test {
protected:
    void SetUp() override {
        XML::SetProduct(-1);
        XML::SetMode(0);
    }
    void TearDown() override {
        XML::SetProduct(-1);
        XML::SetMode(0);
    }
};

struct PaneCase {
    const wchar_t* text;
    std::uint32_t mask;
};

// Tokens are read left to right: a name sets its bit, a name after ! clears it, all stands for
// 255, and a space after a comma is allowed. So files,!files sets and then clears bit 1 and gives
// 0, and !all clears a mask that starts empty.
TEST_F(FrameState, PdmPaneTokensReadAsAValueSet) {
    const PaneCase cases[] = {
        {L"all", 255},
        {L"!mail", 255 & ~32u},
        {L"files,!files", 0},
        {L"", 0},
        {L"desktop, search", 4 | 16},
        {L"all,!assembly", 255 & ~2u},
        {L"!all", 0},
        {L"files,printer", 1}, // unknown tokens are ignored
        {L"configurationSettings,libraryElements", 64 | 128},
    };
    for (const PaneCase& c : cases)
        EXPECT_EQ(ParsePdmPanes(c.text), c.mask) << std::wstring(c.text).size();
}

// The list follows the table order, not the order of the bits; these masks fit bit n standing for
// the n-th name of the 255 list, so 32|1|128 gives files,mail,libraryElements. The loop checks
// that text written from a mask reads back to that mask.
TEST_F(FrameState, PdmPanesAreWrittenInTableOrder) {
    EXPECT_EQ(PdmPanesToText(0), L"");
    EXPECT_EQ(PdmPanesToText(32 | 1 | 128), L"files,mail,libraryElements");
    EXPECT_EQ(PdmPanesToText(255),
              L"files,assembly,desktop,nomenclature,search,mail,configurationSettings,libraryElements");
    for (std::uint32_t mask : {0u, 3u, 36u, 255u})
        EXPECT_EQ(ParsePdmPanes(PdmPanesToText(mask)), mask);
}

// Names match case-sensitively, so FEA is unknown; an unknown or empty text gives back the second
// argument, and modes 0 and 7 have no text.
TEST_F(FrameState, AnalysisModeKeepsUnknownTexts) {
    EXPECT_EQ(AnalysisModeToText(1), L"fea");
    EXPECT_EQ(AnalysisModeToText(2), L"dynamics");
    EXPECT_EQ(AnalysisModeToText(0), L"");
    EXPECT_EQ(AnalysisModeToText(7), L"");
    EXPECT_EQ(ParseAnalysisMode(L"fea", 2), 1);
    EXPECT_EQ(ParseAnalysisMode(L"dynamics", 1), 2);
    EXPECT_EQ(ParseAnalysisMode(L"FEA", 2), 2);
    EXPECT_EQ(ParseAnalysisMode(L"", 2), 2);
}

struct ViewCase {
    std::uint32_t tag;
    const wchar_t* text; // null: not written
};

// A tag with every bit of 0x7F000 set gives no text, whatever its higher bits. Any other tag gives
// a token list that reads back to the tag's bits under 0x7F000, so 0x1000 gives !3d,2d,!workplane
// and reads back as 0x1000.
TEST_F(FrameState, ViewTypeTexts) {
    const ViewCase cases[] = {
        {0x7F000, nullptr},
        {0xFFF7F000, nullptr},
        {0xF000, L"cad"},
        {0x0000, L"!cad"},
        {0x1000, L"!3d,2d,!workplane"},
        {0x3000, L"!camera,2d,!workplane"},
        {0x5000, L"camera,2d,!workplane"},
        {0x6000, L"3d,!2d,!workplane"},
        {0x8000, L"!3d,!2d,workplane"},
        {0x1F000, L"cad,cam"},
        {0x61000, L"!3d,2d,!workplane,fea,optix"},
        {0x70000, L"!cad,cam,fea,optix"},
    };
    for (const ViewCase& c : cases) {
        const auto text = ViewTypesToText(c.tag);
        if (c.text == nullptr) {
            EXPECT_FALSE(text.has_value()) << std::hex << c.tag;
        } else {
            EXPECT_EQ(text.value_or(L"<none>"), c.text) << std::hex << c.tag;
            EXPECT_EQ(ParseViewTypes(c.text), c.tag & 0x7F000u) << "read back: " << std::hex << c.tag;
        }
    }
    EXPECT_EQ(ParseViewTypes(L"cad,cam,fea,optix"), 0x7F000u) << "every view";
    EXPECT_EQ(ParseViewTypes(L"2d,,sideways,!"), 0x1000u) << "what it does not know is passed over";
}

// The fields are moved off their defaults first, so each check proves reset restored it; reset
// also drops the layouts document.
TEST_F(FrameState, ResetGivesTheDefaults) {
    MainFrameState state;
    state.pdmPanes = 0;
    state.workbook = false;
    state.layouts = std::make_shared<XML::Document>();
    state.reset();
    EXPECT_EQ(state.pdmPanes, 3u);
    EXPECT_EQ(state.analysisMode, 1);
    EXPECT_EQ(state.showCommand, 1);
    EXPECT_FALSE(state.fullScreen);
    EXPECT_TRUE(state.workbook);
    EXPECT_TRUE(state.maximizeMdi);
    EXPECT_FALSE(state.minimizeRibbonInWindowedMode);
    EXPECT_TRUE(state.minimizeRibbonInFullScreenMode);
    EXPECT_TRUE(state.showClassicAutoMenu);
    EXPECT_TRUE(state.showDockingPaneTabCaptions);
    EXPECT_EQ(state.layouts, nullptr);
    EXPECT_TRUE(state.windowRect.empty());
}

// The expected values are those the fixture file carries: among them one menu bar control, one
// tool bar with id 59392 and a codejock layouts root holding both layouts.
TEST_F(FrameState, AFullElementIsRead) {
    XML::Document document;
    ASSERT_TRUE(document.loadFile(fixture("main_window.xml")));
    const auto state = LoadMainFrameState(document.root(), StateFormatVersion, nullptr);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->windowRect, (XML::WindowRect{10, 20, 810, 620}));
    EXPECT_EQ(state->showCommand, 3);
    EXPECT_FALSE(state->fullScreen);
    EXPECT_FALSE(state->workbook);
    EXPECT_FALSE(state->maximizeMdi);
    EXPECT_TRUE(state->minimizeRibbonInWindowedMode);
    EXPECT_FALSE(state->minimizeRibbonInFullScreenMode);
    EXPECT_FALSE(state->showClassicAutoMenu);
    EXPECT_FALSE(state->showDockingPaneTabCaptions);
    EXPECT_EQ(state->analysisMode, 2);
    EXPECT_EQ(state->pdmPanes, 4u | 32u);
    ASSERT_NE(state->menuBar, nullptr);
    EXPECT_EQ(state->menuBar->controls.size(), 1u);
    ASSERT_NE(state->ribbonBar, nullptr);
    ASSERT_EQ(state->toolBars.size(), 1u);
    EXPECT_EQ(state->toolBars[0].id, 59392);
    ASSERT_NE(state->layouts, nullptr);
    EXPECT_EQ(state->layouts->root().name(), L"codejock");
    EXPECT_TRUE(state->layouts->root().child(L"normalLayout"));
    EXPECT_TRUE(state->layouts->root().child(L"fullscreenLayout"));
}

// workbook="maybe" is not taken and leaves the default true, fullscreen="1" reads as true, an
// unknown analysis mode keeps 1, and an unknown pane token leaves the mask at 0.
TEST_F(FrameState, UnrecognisedValuesKeepTheFields) {
    const auto document = parse(R"(<mainWindow workbook="maybe" fullscreen="1" analysisMode="statics"
                                   orsaWindows="printer"/>)");
    const auto state = LoadMainFrameState(document.root(), StateFormatVersion, nullptr);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->workbook);
    EXPECT_TRUE(state->fullScreen);
    EXPECT_EQ(state->analysisMode, 1);
    EXPECT_EQ(state->pdmPanes, 0u); // the mask is cleared before the tokens are read
}

struct OldGroupCase {
    const char* version;
    int id;
    int expectedId;
    int expectedCode;
};

TEST_F(FrameState, OldRibbonGroupIdsBecomeCodesBefore16) {
    const OldGroupCase cases[] = {
        {"15.2", 10005, -1, 6},    {"15.9.9.9", 10000, -1, 32},    {"15.0", 10006, -1, 18},
        {"16.0", 10005, 10005, 0}, {"18.0.21.0", 10001, 10001, 0}, {"15.0", 10007, 10007, 0},
    };
    for (const OldGroupCase& c : cases) {
        // One tab with one group holding one button, so the checks can index the single group.
        const std::string text = std::string(R"(<mainWindow version=")") + c.version +
                                 R"("><ribbonBar><ribbonTab guid="{11111111-2222-3333-4444-555555555555}">)"
                                 R"(<ribbonGroup guid="{21111111-2222-3333-4444-555555555555}" id=")" +
                                 std::to_string(c.id) +
                                 R"("><button id="1065"/></ribbonGroup></ribbonTab>)"
                                 R"(</ribbonBar></mainWindow>)";
        const auto document = parse(text.c_str());
        const auto state = LoadMainFrameState(document.root(), StateFormatVersion, nullptr);
        ASSERT_NE(state, nullptr) << c.version;
        ASSERT_TRUE(state->ribbonBar && state->ribbonBar->tabs.size() == 1 &&
                    state->ribbonBar->tabs[0].groups.size() == 1)
            << c.version;
        const XML::RibbonGroup& group = state->ribbonBar->tabs[0].groups[0];
        EXPECT_EQ(group.id, c.expectedId) << c.version << " " << c.id;
        EXPECT_EQ(group.code, c.expectedCode) << c.version << " " << c.id;
    }
}

// With product 0, an element for another edition or with version 19.0 reads as nullptr, and the
// OrDefault form then returns the defaults pointer itself, as it does for a null node; only an
// element for the current edition yields a new state.
TEST_F(FrameState, AnElementThatDoesNotApplyGivesTheDefault) {
    XML::SetProduct(0); // 2D
    const auto defaults = std::make_shared<MainFrameState>();
    const auto other = parse(R"(<mainWindow editions="3d" workbook="false"/>)");
    EXPECT_EQ(LoadMainFrameState(other.root(), StateFormatVersion, defaults), nullptr);
    EXPECT_EQ(LoadMainFrameStateOrDefault(other.root(), StateFormatVersion, defaults), defaults);

    const auto later = parse(R"(<mainWindow version="19.0" workbook="false"/>)");
    EXPECT_EQ(LoadMainFrameState(later.root(), StateFormatVersion, defaults), nullptr);
    EXPECT_EQ(LoadMainFrameStateOrDefault(later.root(), StateFormatVersion, defaults), defaults);

    EXPECT_EQ(LoadMainFrameStateOrDefault(XML::Node(), StateFormatVersion, defaults), defaults);

    const auto own = parse(R"(<mainWindow editions="2d" workbook="false"/>)");
    const auto state = LoadMainFrameStateOrDefault(own.root(), StateFormatVersion, defaults);
    ASSERT_NE(state, defaults);
    EXPECT_FALSE(state->workbook);
}

// The own element keeps its fields even where they hold defaults, so workbook stays true though
// the defaults hold false, and mail gives 32; the bars come from the defaults instead, the menu
// bar as the same pointer and the two tool bars in place of the own toolBar id 7.
TEST_F(FrameState, MergeTakesTheDefaultsBarsAndKeepsItsOwnFields) {
    const auto defaultsDocument = parse(R"(<mainWindow workbook="false" orsaWindows="all">
        <menuBar id="1"><button id="1001"/></menuBar>
        <toolBar id="59392"><button id="1300"/></toolBar>
        <toolBar id="59393"><button id="1301"/></toolBar></mainWindow>)");
    const auto defaults = LoadMainFrameState(defaultsDocument.root(), StateFormatVersion, nullptr);
    ASSERT_NE(defaults, nullptr);

    const auto ownDocument = parse(R"(<mainWindow orsaWindows="mail"><toolBar id="7"/></mainWindow>)");
    const auto state = LoadMainFrameState(ownDocument.root(), StateFormatVersion, defaults);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->workbook);
    EXPECT_EQ(state->pdmPanes, 32u);
    EXPECT_EQ(state->menuBar, defaults->menuBar); // shared until one of them changes
    EXPECT_EQ(state->toolBars, defaults->toolBars);

    const auto bar = state->menuBar;
    state->merge(*state); // merging a state with itself changes nothing
    EXPECT_EQ(state->menuBar, bar);
}

// The default state is read from a file path, and a missing file gives nullptr rather than a
// default state.
TEST_F(FrameState, TheDefaultStateFileIsRead) {
    const auto state = LoadDefaultMainFrameState(fixture("state.xml").wstring());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->pdmPanes, 1u);
    EXPECT_EQ(LoadDefaultMainFrameState(fixture("missing.xml").wstring()), nullptr);
}

// Lookups go by tab guid and then by group guid within that tab; an empty or unknown guid, or a
// null state, gives nullptr.
TEST_F(FrameState, RibbonDefinitionsOfTheDefaultState) {
    XML::Document document;
    ASSERT_TRUE(document.loadFile(fixture("main_window.xml")));
    const auto defaults = LoadMainFrameState(document.root(), StateFormatVersion, nullptr);
    ASSERT_NE(defaults, nullptr);
    const wchar_t* tab = L"{11111111-2222-3333-4444-555555555555}";
    const wchar_t* group = L"{21111111-2222-3333-4444-555555555555}";
    ASSERT_NE(FindRibbonTabDefinition(defaults.get(), tab), nullptr);
    EXPECT_EQ(FindRibbonTabDefinition(defaults.get(), tab)->caption, L"Home");
    ASSERT_NE(FindRibbonGroupDefinition(defaults.get(), tab, group), nullptr);
    EXPECT_EQ(FindRibbonGroupDefinition(defaults.get(), tab, group)->caption, L"Edit");
    EXPECT_EQ(FindRibbonTabDefinition(defaults.get(), L""), nullptr);
    EXPECT_EQ(FindRibbonTabDefinition(defaults.get(), L"{00000000-0000-0000-0000-000000000000}"), nullptr);
    EXPECT_EQ(FindRibbonGroupDefinition(defaults.get(), tab, L""), nullptr);
    EXPECT_EQ(FindRibbonTabDefinition(nullptr, tab), nullptr);
}

} // namespace
