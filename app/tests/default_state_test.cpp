// The bundled default frame state: named by the product INI, lying beside the program, loadable
// for every edition, and holding exactly the default tool bars of the table for each mode, with
// a ribbon tab per tab of the tabbed tool bar.
#include "app/DefaultToolBars.h"
#include "app/KernelCommandIdentifiers.h"

#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/test/hooks.h"
#include "DravikUI/GlobalContextMenuContainer.h"
#include "DravikUI/XML.h"
#include "DravikUI/XMLMainFrameState.h"
#include "DravikUI/test/hooks.h"
#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace dvapp::test {
namespace {

namespace XML = Dravik::UI::XML;
using Ids = std::vector<int>;

// Separators as 0, never leading, trailing or doubled: the form both sides are compared in.
Ids normalised(const Ids& ids) {
    // For example, {0, 5, 0, 0, 7, 0} becomes {5, 0, 7}: the leading 0 is skipped while out is
    // empty, the second 0 in a row is skipped, and the trailing 0 is popped.
    Ids out;
    for (int id : ids) {
        if (id == 0 && (out.empty() || out.back() == 0))
            continue;
        out.push_back(id);
    }
    if (!out.empty() && out.back() == 0)
        out.pop_back();
    return out;
}

void appendControls(const std::vector<XML::Control>& controls, Ids& ids) {
    for (const XML::Control& control : controls) {
        // A control that begins a group puts a separator before its own id.
        if (control.beginGroup)
            ids.push_back(0);
        ids.push_back(control.id);
    }
}

Ids idsOf(const XML::ToolBar& bar) {
    Ids ids;
    appendControls(bar.controls, ids);
    return normalised(ids);
}

Ids idsOf(const XML::RibbonTab& tab) {
    Ids ids;
    for (const XML::RibbonGroup& group : tab.groups) {
        // Every group starts with a separator so groups stay apart. normalised then drops the one
        // before the first group.
        ids.push_back(0);
        appendControls(group.controls, ids);
    }
    return normalised(ids);
}

struct Edition {
    const char* config;
    // The mode is the edition bit that start-up passes to the UI library. "other" shares mode 8
    // with 3D but has no product number.
    int product; // what start-up gives the UI library for the edition; -1 none
    std::uint32_t mode;
};

// The edition table of start-up: product numbers and the mode codes the program runs with.
const Edition kEditions[] = {
    {"2D", 0, 2},      {"SE", 2, 4},
    {"3D", 1, 8},      {"GS", -1, 16},
    {"GS3D", -1, 32},  {"Alder", 3, 128},
    {"Birch", 4, 256}, {"AlderAdministrator", 5, 512},
    {"other", -1, 8},  {"other, viewer", -1, 1},
};

class BesideTheProgram : public pal::test::SandboxTest {
protected:
    void TearDown() override {
        // Product and mode are set globally in the XML layer, so they are put back to none after
        // each case.
        XML::SetProduct(-1);
        XML::SetMode(0);
        SandboxTest::TearDown();
    }

    // The file that the product INI beside the program names under a key of "SETTINGS".
    static std::filesystem::path named(const std::string& key) {
        // The INI is read whole as text rather than parsed by sections.
        std::ifstream ini(binDir() / "DravikCad.ini");
        std::stringstream text;
        text << ini.rdbuf();
        std::smatch match;
        const std::string content = text.str();
        // Matches the first line, after the file's first line, that begins with the key and an
        // equals sign, and takes the rest of that line up to CR or LF. Without a match the path is
        // empty, which the callers assert against.
        if (!std::regex_search(content, match, std::regex("\n" + key + "=([^\r\n]+)")))
            return {};
        return binDir() / match[1].str();
    }
};

class DefaultState : public BesideTheProgram, public ::testing::WithParamInterface<Edition> {};

TEST_P(DefaultState, LoadsWithTheDefaultToolBarsOfTheEdition) {
    const Edition& edition = GetParam();
    // Product and mode must be set before loading, because the load keeps only what the edition
    // has.
    XML::SetProduct(edition.product);
    XML::SetMode(edition.mode);
    const std::filesystem::path file = named("DefaultStateFile");
    ASSERT_FALSE(file.empty()) << "the product INI names the default state";
    dvlog::test::clearCapture();
    Dravik::UI::MainFrameState state;
    ASSERT_TRUE(state.loadDefault(file, XML::FormatVersion));
    // A warning would mean the load skipped part of the bundled file.
    EXPECT_TRUE(dvlog::test::capturedAt(DVLogWarning).empty()) << "nothing in the bundled file is skipped";

    ASSERT_TRUE(state.menuBar);
    ASSERT_EQ(state.menuBar->controls.size(), 6u);
    Ids fileMenu;
    appendControls(state.menuBar->controls[0].controls, fileMenu);
    // Mask 941 is the set of modes that have 1064. For mode 2, 2 & 941 = 0, so none is expected;
    // for mode 8, 8 & 941 = 8, so exactly one.
    EXPECT_EQ(std::count(fileMenu.begin(), fileMenu.end(), 1064), (edition.mode & 941) ? 1 : 0)
        << "DocumentNew3D only where it is registered";

    std::vector<DefaultToolBarRecord> table(DefaultToolBarTable().begin(), DefaultToolBarTable().end());
    BuiltToolBars built;
    // Builds the default bars the edition should have, from the same table start-up uses.
    BuildToolBars(table, edition.mode, built);
    ASSERT_TRUE(state.ribbonBar);
    std::size_t tabs = 4; // Home, View, PDM and the running command's
    for (const BuiltToolBar& bar : built.span()) {
        // A bar with no commands for this edition is not built, so it is not checked and gets no
        // tab.
        if (bar.count == 0)
            continue;
        const XML::ToolBar* definition = state.findToolBar(static_cast<int>(bar.record->barId));
        ASSERT_NE(definition, nullptr) << bar.record->barId;
        const Ids expected =
            normalised(Ids(bar.ids.begin(), bar.ids.begin() + static_cast<std::ptrdiff_t>(bar.count)));
        EXPECT_EQ(idsOf(*definition), expected) << bar.record->barId;
        // Only tabbed-tool-bar tabs other than "Startup" have a ribbon tab, and only those raise
        // the tab count.
        if (bar.record->kind != TabbedToolBarTab || definition->caption == L"Startup")
            continue;
        const XML::RibbonTab* tab = state.ribbonBar->findTab(definition->guid);
        ASSERT_NE(tab, nullptr) << bar.record->barId;
        // The tab holds the bar's commands, then only the kernel's commands no default bar holds
        // (the Sketch tab's settings).
        const Ids shown = idsOf(*tab);
        // The tab must start with the bar's ids after the bar's first two entries.
        const Ids ofBar(expected.begin() + 2, expected.end());
        ASSERT_GE(shown.size(), ofBar.size()) << bar.record->barId;
        EXPECT_EQ(Ids(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(ofBar.size())), ofBar)
            << bar.record->barId;
        const Ids extra(shown.begin() + static_cast<std::ptrdiff_t>(ofBar.size()), shown.end());
        // Only the Sketch tab may carry anything past the bar's commands, and then exactly a
        // separator and 1799.
        EXPECT_EQ(extra, (definition->caption == L"Sketch" ? Ids{0, 1799} : Ids{})) << bar.record->barId;
        ++tabs;
    }
    EXPECT_EQ(state.ribbonBar->tabs.size(), tabs) << "no tab for a bar the edition does not build";
    for (const XML::ToolBar& bar : state.toolBars) {
        const Ids ids = idsOf(bar);
        const bool builtHere =
            std::any_of(built.span().begin(), built.span().end(), [&](const BuiltToolBar& b) {
                return b.count > 0 && static_cast<int>(b.record->barId) == bar.id;
            });
        // A bar in the file that this edition does not build must be empty or hold only 1075.
        EXPECT_TRUE(builtHere || ids.empty() || ids == Ids{1075}) << bar.id;
    }
    EXPECT_NE(state.ribbonBar->findTab(L"{84F3EAA9-60FB-4DF4-AE1D-3F08A30223AE}"), nullptr);
}

// Every id of the controls, at any depth of their popups.
void collectIds(const std::vector<XML::Control>& controls, std::set<int>& ids) {
    for (const XML::Control& control : controls) {
        ids.insert(control.id);
        // Recursion reaches the controls inside popups at any depth.
        collectIds(control.controls, ids);
    }
}

TEST_P(DefaultState, TheRibbonReachesThePanesSettingsLibrariesTipsAndTheCommandsParameters) {
    XML::SetProduct(GetParam().product);
    XML::SetMode(GetParam().mode);
    Dravik::UI::MainFrameState state;
    ASSERT_TRUE(state.loadDefault(named("DefaultStateFile"), XML::FormatVersion));
    ASSERT_TRUE(state.ribbonBar);
    std::set<int> ribbon;
    for (const XML::RibbonTab& tab : state.ribbonBar->tabs)
        for (const XML::RibbonGroup& group : tab.groups)
            collectIds(group.controls, ribbon);
    const struct {
        const char* what;
        std::vector<int> ids;
    } kRoads[] = {
        {"panes", {823, 784, 799, 7306, 812, 782, 783, 811, 786}},
        {"settings", {1060, 1118, 1190, 1061}},
        {"libraries", {1243, 1244, 1249}},
        {"info tip", {1863, 1864, 1865, 1866}},
        {"system panel", {904, 905, 907, 909, 911, 912, 914, 915, 918}},
        {"find command", {2872}},
    };
    for (const auto& road : kRoads)
        for (const int id : road.ids) {
            // The edit tab, which holds the find-command box, is not in every edition.
            if (id == 2872 && (GetParam().mode & (128 | 256)) != 0)
                continue;
            EXPECT_EQ(ribbon.count(id), 1u) << road.what << ": " << id;
        }
}

INSTANTIATE_TEST_SUITE_P(Editions, DefaultState, ::testing::ValuesIn(kEditions),
                         [](const ::testing::TestParamInfo<Edition>& info) {
                             // Names keep only letters and digits followed by the mode, so "other,
                             // viewer" with mode 1 becomes "otherviewer1", unlike "other8" and
                             // "3D8".
                             std::string name;
                             for (const char* c = info.param.config; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name + std::to_string(info.param.mode);
                         });

using DefaultContextMenus = BesideTheProgram;

TEST_F(DefaultContextMenus, EveryCommandOfTheBundledFileIsRegistered) {
    dvui::test::resetContextMenus();
    // The context menus resolve their identifiers through the registered application commands, so
    // registration must come before Load.
    RegisterApplicationCommands();
    const std::filesystem::path file = named("DefaultContextMenuFile");
    ASSERT_FALSE(file.empty()) << "the product INI names the context menus";
    dvlog::test::clearCapture();
    ASSERT_TRUE(Dravik::UI::GlobalContextMenuContainer::Load(file));
    EXPECT_TRUE(dvlog::test::capturedAt(DVLogWarning).empty());
    const auto element = Dravik::UI::GlobalContextMenuContainer::GetContextMenu(L"Element");
    ASSERT_TRUE(element);
    EXPECT_EQ(element->controls.at(0).id, 1713);
    // Six named menus are expected in the bundled file, and the first control of "Element" must be
    // 1713.
    EXPECT_EQ(Dravik::UI::GlobalContextMenuContainer::GetContextMenuNames().size(), 6u);
    dvui::test::resetContextMenus();
}

} // namespace
} // namespace dvapp::test
