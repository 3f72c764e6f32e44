/*
 * Checks how a main-frame state is read from XML definitions and written back. Text goes in
 * through loadState or Document::loadString and then MainFrameState::load or ToolBar::load, and
 * written turns a state back into text through store. The tests cover the fields read from
 * full.xml, a store-and-reload round trip, filtering by edition and mode, the warnings counted for
 * skipped input in bad.xml, strict number reading, popup filling on bars two states share, and the
 * nesting cut. SetProduct and SetMode change what a load keeps, so they are called before the load
 * they should affect.
 */
#include "xml_support.h"

#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/test/hooks.h"

#include <algorithm>
#include <optional>
#include <sstream>

namespace {

namespace XML = Dravik::UI::XML;
using Dravik::UI::MainFrameState;
using dvui::xmltest::loadState;
using dvui::xmltest::XmlTest;

// Stores the state into a fresh root named MainWindow and returns the text, so the result loads
// back through MainFrameState::load and two rounds can be compared as strings.
std::string written(const MainFrameState& state) {
    XML::Document document;
    state.store(document.resetRoot(XML::TagNames::MainWindow));
    return document.toString();
}

// Ids of one level of controls in order. Nested controls are left out, so each level is checked on
// its own.
std::vector<int> idsOf(const std::vector<XML::Control>& controls) {
    std::vector<int> ids;
    for (const XML::Control& control : controls)
        ids.push_back(control.id);
    return ids;
}

// Loads full.xml and checks values the elements state directly: placement, show command, version,
// menus, ribbon tabs and groups, quick access, tool bars and their extra attributes.
TEST_F(XmlTest, ADefinitionReadsWhatItsElementsSay) {
    const MainFrameState state = loadState("full.xml");
    EXPECT_EQ(state.windowRect, (XML::WindowRect{10, 20, 1210, 920}));
    EXPECT_EQ(state.showCommand, 3);
    EXPECT_EQ(state.version, (Dravik::VersionNumber{18, 0, 21, 0}));

    ASSERT_TRUE(state.menuBar);
    ASSERT_EQ(state.menuBar->controls.size(), 2u);
    const XML::Control& file = state.menuBar->controls[0];
    EXPECT_EQ(file.caption, L"&File");
    EXPECT_EQ(idsOf(file.controls), (std::vector<int>{1065, 1064, 1001, 0, 1019}));
    EXPECT_TRUE(file.controls[2].beginGroup) << "a separator begins the group of the control after it";
    EXPECT_EQ(file.controls[2].caption, L"Open…");
    // The popup at index 3 has id 0 yet holds 1743 to 1745, which it takes from a tool bar when
    // read.
    EXPECT_EQ(idsOf(file.controls[3].controls), (std::vector<int>{1743, 1744, 1745}))
        << "filled from its tool bar";
    const XML::Control& fileButton = state.menuBar->controls[1];
    // findExtra gives a pointer, null for an absent attribute, so the first lookup is asserted
    // before the dereferences that follow.
    ASSERT_NE(fileButton.findExtra(L"fileName"), nullptr);
    EXPECT_EQ(*fileButton.findExtra(L"fileName"), L"<Standard>bolt.grb");
    EXPECT_EQ(*fileButton.findExtra(L"anchor"), L"help");

    ASSERT_TRUE(state.ribbonBar);
    const XML::RibbonBar& ribbon = *state.ribbonBar;
    ASSERT_EQ(ribbon.tabs.size(), 3u);
    EXPECT_EQ(ribbon.tabs[0].guid, L"{84F3EAA9-60FB-4DF4-AE1D-3F08A30223AE}");
    EXPECT_FALSE(ribbon.tabs[0].HasTags());
    EXPECT_TRUE(ribbon.tabs[1].HasTag(L"DATABASE"));
    EXPECT_TRUE(ribbon.tabs[1].disabledByUser);
    const XML::RibbonGroup& create = ribbon.tabs[0].groups[0];
    EXPECT_EQ(create.code, 32);
    EXPECT_TRUE(create.controls[1].optional);
    EXPECT_EQ(create.controls[1].tag, XML::TagNames::SplitButtonPopup);
    EXPECT_EQ(create.controls[1].since, (Dravik::VersionNumber{18, 0, 21, 0}));
    EXPECT_FALSE(create.controls[3].visible);
    EXPECT_EQ(create.controls[3].state, L"level");
    const XML::RibbonGroup& shared = ribbon.tabs[0].groups[1];
    // hasControls is false because the element lists no controls of its own. controls still holds
    // the one control of the group's definition.
    EXPECT_FALSE(shared.hasControls);
    EXPECT_EQ(idsOf(shared.controls), std::vector<int>{9101})
        << "a group named by GUID alone takes its definition";
    EXPECT_EQ(idsOf(ribbon.quickAccess), (std::vector<int>{1029, 1001}));
    // Looks a group definition up by two GUIDs. A non-null result shows the definitions are kept
    // alongside the placed groups.
    ASSERT_NE(ribbon.FindGroupDefinition(L"{29A47DB0-83AC-47B8-ACC9-EF364D9CD873}",
                                         L"{11111111-2222-3333-4444-666666666666}"),
              nullptr);

    ASSERT_EQ(state.toolBars.size(), 2u);
    EXPECT_EQ(state.toolBars[0].guid, L"{AEF7C36F-05A6-4166-A395-A6FB25CD0F3D}");
    EXPECT_FALSE(state.toolBars[0].visible);
    EXPECT_EQ(state.toolBars[0].kind, 6);
    ASSERT_TRUE(state.framelessToolBar);
    EXPECT_EQ(*state.framelessToolBar->controls[0].findExtra(L"viewTypes"), L"cad");
}

// Round trip: the reloaded state must equal the first part by part. Writing it again must give the
// identical text, so store must write the same state the same way every time.
TEST_F(XmlTest, ADefinitionStoredAndReadAgainIsEqual) {
    const MainFrameState first = loadState("full.xml");
    const std::string text = written(first);

    XML::Document document;
    ASSERT_TRUE(document.loadString(text));
    MainFrameState second;
    // FormatVersion is the enclosing version passed in. Elements whose own version is unreadable
    // fall back to it, as the bad-input test shows.
    ASSERT_TRUE(second.load(document.root(), XML::FormatVersion));
    EXPECT_EQ(second.windowRect, first.windowRect);
    EXPECT_EQ(second.showCommand, first.showCommand);
    ASSERT_TRUE(second.menuBar && second.ribbonBar);
    EXPECT_EQ(*second.menuBar, *first.menuBar);
    EXPECT_EQ(*second.ribbonBar, *first.ribbonBar);
    EXPECT_EQ(second.toolBars, first.toolBars);
    EXPECT_EQ(second.framelessToolBar, first.framelessToolBar);
    EXPECT_EQ(written(second), text) << "a second round writes the same text";
}

// The filters act while loading. Product 0 drops 1064 from the File menu, and product 1 with mode
// 2 still drops it. Only mode 1 keeps it, and in that mode one of the two tool bars is dropped.
TEST_F(XmlTest, EditionAndModeFilterWhatIsRead) {
    XML::SetProduct(0); // 2D: the 3D/SE button of the File menu is left out
    XML::SetMode(2);    // and the full-screen bar stays, as only the viewer lacks it
    MainFrameState state = loadState("full.xml");
    EXPECT_EQ(idsOf(state.menuBar->controls[0].controls), (std::vector<int>{1065, 1001, 0, 1019}));
    EXPECT_EQ(state.toolBars.size(), 2u);

    XML::SetProduct(1);
    XML::SetMode(2);
    // The fresh load replaces the whole state, so nothing kept under the previous filter settings
    // carries over.
    state = loadState("full.xml");
    EXPECT_EQ(idsOf(state.menuBar->controls[0].controls), (std::vector<int>{1065, 1001, 0, 1019}))
        << "3D is among its editions, but the mode is excluded";
    EXPECT_EQ(state.toolBars.size(), 2u);

    XML::SetMode(1);
    state = loadState("full.xml");
    EXPECT_EQ(idsOf(state.menuBar->controls[0].controls), (std::vector<int>{1065, 1064, 1001, 0, 1019}));
    EXPECT_EQ(state.toolBars.size(), 1u);
}

// bad.xml holds invalid elements of many kinds. The test checks what survives and how many
// warnings each kind logs, so a change to the wording or to how often a warning is logged shows up
// here.
TEST_F(XmlTest, BadInputLoadsWhatIsValidAndLogsWhatIsSkipped) {
    // Clears earlier captured lines so the counts below cover only this load.
    dvlog::test::clearCapture();
    const MainFrameState state = loadState("bad.xml");

    ASSERT_TRUE(state.menuBar) << "an unreadable version falls back to the enclosing one";
    EXPECT_EQ(state.menuBar->version, XML::FormatVersion);
    const XML::Control& file = state.menuBar->controls.at(0);
    EXPECT_EQ(idsOf(file.controls), (std::vector<int>{1065, 1001, 0, 0}))
        << "controls without id, with a bad id or of an unknown tag are skipped";
    // An icon that is not a number keeps the control but leaves iconId at -1.
    EXPECT_EQ(file.controls[1].iconId, -1);
    // This control still has no children; its element is the one behind the "holds controls"
    // warning counted below.
    EXPECT_TRUE(file.controls[1].controls.empty());
    // Menu -> A -> B -> A: the menu's popup takes A's controls, in which B's controls stand, until
    // B's popup would lead back into A.
    ASSERT_EQ(file.controls[2].controls.size(), 1u);
    // B's controls, ids 0 and 20, stand inside A. B's popup, the one with id 0, stays empty
    // because filling it would lead back into A.
    EXPECT_EQ(idsOf(file.controls[2].controls[0].controls), (std::vector<int>{0, 20}));
    EXPECT_TRUE(file.controls[2].controls[0].controls[0].controls.empty());
    EXPECT_TRUE(file.controls[3].controls.empty()) << "a popup naming no bar stays empty";

    ASSERT_TRUE(state.ribbonBar);
    ASSERT_EQ(state.ribbonBar->tabs.size(), 1u)
        << "a second Home, a bad GUID and a later version are skipped";
    EXPECT_EQ(state.ribbonBar->tabs[0].caption, L"Home");
    ASSERT_EQ(state.ribbonBar->tabs[0].groups.size(), 1u);
    // Of all the tabs and groups in the file, only Home with one group holding control 1 remains.
    EXPECT_EQ(idsOf(state.ribbonBar->tabs[0].groups[0].controls), std::vector<int>{1});

    std::vector<int> bars;
    for (const XML::ToolBar& bar : state.toolBars)
        bars.push_back(bar.id);
    // Only bars 2001 and 2002 remain. A bar without id and a second bar with a repeated id are not
    // read, matching the two warnings counted below.
    EXPECT_EQ(bars, (std::vector<int>{2001, 2002}));
    // A -> B -> A: A's popup takes B's controls; B's popup, leading back to A, stays empty.
    const XML::Control& toB = state.toolBars[0].controls[0];
    ASSERT_EQ(idsOf(toB.controls), (std::vector<int>{0, 20}));
    EXPECT_TRUE(toB.controls[0].controls.empty());
    const XML::Control& toA = state.toolBars[1].controls[0];
    ASSERT_EQ(toA.controls.size(), 1u);
    EXPECT_TRUE(toA.controls[0].controls.empty());

    const std::vector<std::string> warnings = dvlog::test::capturedAt(DVLogWarning);
    // Counts captured warnings containing a phrase. The match is on a substring, so a phrase found
    // in two different messages counts both.
    const auto logged = [&](const std::string& part) {
        return std::count_if(warnings.begin(), warnings.end(),
                             [&](const std::string& line) { return line.find(part) != std::string::npos; });
    };
    EXPECT_EQ(logged("<statusBar>"), 1);
    EXPECT_EQ(logged("no id"), 1);
    EXPECT_EQ(logged("the id is not a number"), 1);
    EXPECT_EQ(logged("<widget>"), 1);
    EXPECT_EQ(logged("holds controls"), 1);
    EXPECT_EQ(logged("the icon is not a number"), 1);
    EXPECT_EQ(logged("the version is not a version"), 1);
    // Two elements are skipped for a later format version, one of them the ribbon tab named in the
    // message above.
    EXPECT_EQ(logged("later format version"), 2);
    EXPECT_EQ(logged("same GUID"), 2);
    EXPECT_EQ(logged("neither GUID nor caption"), 2);
    EXPECT_EQ(logged("not a ribbon group"), 1);
    EXPECT_EQ(logged("a tool bar without id"), 1);
    EXPECT_EQ(logged("a second tool bar with the same id"), 1);
    // Three popups stay empty because filling them would lead back into a bar that contains them:
    // one in the menu cycle and two in the tool-bar cycle.
    EXPECT_EQ(logged("contains it"), 3);
    EXPECT_EQ(logged("does not exist"), 1);
}

// A number in a definition is what the C library reads as a whole decimal int, whatever its
// length, and nothing else: no sign but minus, no blank, no digit of another script.
TEST_F(XmlTest, NumbersAreReadWholeOrNotAtAll) {
    // An empty read means the text must be rejected. The same text goes into both id and icon, so
    // both attributes are checked with one case.
    struct Case {
        std::string id;
        std::optional<int> read;
    };
    // Worked limits: 2147483647 is the largest int and is read, while 2147483648 is one past it
    // and is rejected. Forty leading zeros before 12 still read as 12.
    const Case cases[] = {
        {"1065", 1065},
        {"-3", -3},
        {"2147483647", 2147483647},
        {std::string(40, '0') + "12", 12},
        {"2147483648", std::nullopt},
        {"+3", std::nullopt},
        {" 3", std::nullopt},
        {"3 ", std::nullopt},
        {"0x10", std::nullopt},
        {"\xEF\xBC\x93", std::nullopt},                    // a full-width three
        {std::string(40, '0') + "\xD9\xA3", std::nullopt}, // ends in an Arabic-Indic three
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("id=\"" + c.id + "\"");
        XML::Document document;
        // The case text is placed between raw-string pieces, giving one button inside tool bar 1.
        ASSERT_TRUE(document.loadString(R"(<toolBar id="1"><button id=")" + c.id + R"(" icon=")" + c.id +
                                        R"("/></toolBar>)"));
        XML::ToolBar bar;
        // The bar loads even when its button is rejected: a control that cannot be read is
        // skipped, and the bar itself still succeeds.
        ASSERT_TRUE(bar.load(document.root(), XML::FormatVersion, false));
        if (c.read) {
            ASSERT_EQ(bar.controls.size(), 1u);
            EXPECT_EQ(bar.controls[0].id, *c.read);
            EXPECT_EQ(bar.controls[0].iconId, *c.read);
        } else {
            EXPECT_TRUE(bar.controls.empty()) << "a control whose id is no number is skipped";
        }
    }
}

// The menu bar and the ribbon are shared between states until one changes them: filling the
// popups of one state must leave the bars of the state it shares them with as they were read.
TEST_F(XmlTest, FillingPopupsLeavesTheBarsAnotherStateSharesAsTheyWere) {
    // Tool bar 5 is named by a menu popup and by a ribbon popup, so filling it touches both shared
    // bars.
    XML::Document document;
    ASSERT_TRUE(document.loadString(R"(<mainWindow>
          <menuBar><popup id="0" caption="Recent" popupBar="5"/></menuBar>
          <ribbonBar><ribbonTab caption="Home"><ribbonGroup caption="Recent">
            <popup id="3" popupBar="5"/>
          </ribbonGroup></ribbonTab></ribbonBar>
          <toolBar id="5"><button id="51"/><button id="52"/></toolBar>
        </mainWindow>)"));
    MainFrameState state;
    ASSERT_TRUE(state.load(document.root(), XML::FormatVersion));
    // Copied before resolving, so sharing holds the same bars as state with their popups still
    // empty.
    const MainFrameState sharing = state;
    const auto menuPopup = [](const MainFrameState& s) { return idsOf(s.menuBar->controls.at(0).controls); };
    const auto ribbonPopup = [](const MainFrameState& s) {
        return idsOf(s.ribbonBar->tabs.at(0).groups.at(0).controls.at(0).controls);
    };

    // Fills both popups from bar 5 with 51 and 52. state must copy the shared bars first,
    // otherwise the two checks on sharing below would see the filled popups.
    state.resolvePopupBars();
    EXPECT_EQ(menuPopup(state), (std::vector<int>{51, 52}));
    EXPECT_EQ(ribbonPopup(state), (std::vector<int>{51, 52}));
    EXPECT_TRUE(menuPopup(sharing).empty());
    EXPECT_TRUE(ribbonPopup(sharing).empty());

    MainFrameState alone = sharing; // now the only other holder of the bars as read
    // Resetting state drops its hold on the bars it filled. sharing and alone still share the bars
    // as read, so alone must copy before filling too.
    state = MainFrameState();
    alone.resolvePopupBars();
    EXPECT_EQ(menuPopup(alone), (std::vector<int>{51, 52}));
    EXPECT_EQ(ribbonPopup(alone), (std::vector<int>{51, 52}));
    EXPECT_TRUE(menuPopup(sharing).empty()) << "still shared with the state it was copied from";
}

// Nests 40 popups with ids 1 to 40. The load keeps 16 levels and logs a single warning for the
// cut, however many levels lie beyond.
TEST_F(XmlTest, ANestingBeyondTheLimitIsCut) {
    std::string text = "<mainWindow><menuBar>";
    for (int i = 0; i < 40; ++i)
        text += "<popup id=\"" + std::to_string(i + 1) + "\">";
    for (int i = 0; i < 40; ++i)
        text += "</popup>";
    text += "</menuBar></mainWindow>";
    XML::Document document;
    ASSERT_TRUE(document.loadString(text));
    dvlog::test::clearCapture();
    MainFrameState state;
    ASSERT_TRUE(state.load(document.root(), XML::FormatVersion));
    int depth = 0;
    // Follows the first control down, level by level, until a level is empty. Each non-empty level
    // counts once.
    for (const std::vector<XML::Control>* level = &state.menuBar->controls; !level->empty();
         level = &level->front().controls)
        ++depth;
    EXPECT_EQ(depth, 16);
    EXPECT_EQ(dvlog::test::capturedAt(DVLogWarning).size(), 1u);
}

} // namespace

namespace {

// Inputs the loader's fuzz target once found to read back differently from what was stored.
TEST_F(XmlTest, FuzzFindingsReadBackAsStored) {
    // Each text must survive load, store and reload unchanged in the parts that are compared.
    const std::vector<std::string> texts = {
        // A group whose only child is no control: read as giving no controls, and stored so.
        R"(<mainWindow><ribbonBar><ribbonTab caption="t"><ribbonGroup guid="{00000000-0000-0000-0000-000000000001}"
           caption="g"><unknown/></ribbonGroup></ribbonTab></ribbonBar></mainWindow>)",
        // A zero version, which the bars inherit and must not lose on the way back.
        R"(<mainWindow version="00.0.0.0"><menuBar><button id="1"/></menuBar><toolBar id="2"/></mainWindow>)",
    };
    for (const std::string& text : texts) {
        XML::Document document;
        ASSERT_TRUE(document.loadString(text));
        MainFrameState first;
        ASSERT_TRUE(first.load(document.root(), XML::FormatVersion));
        XML::Document stored;
        ASSERT_TRUE(stored.loadString(written(first)));
        MainFrameState second;
        ASSERT_TRUE(second.load(stored.root(), XML::FormatVersion));
        EXPECT_EQ(second.toolBars, first.toolBars) << text;
        // Presence must match before contents are compared, and the dereferences below rely on
        // that check.
        ASSERT_EQ(second.menuBar == nullptr, first.menuBar == nullptr);
        if (first.menuBar) {
            EXPECT_EQ(*second.menuBar, *first.menuBar) << text;
        }
        ASSERT_EQ(second.ribbonBar == nullptr, first.ribbonBar == nullptr);
        if (first.ribbonBar) {
            EXPECT_EQ(*second.ribbonBar, *first.ribbonBar) << text;
        }
    }
}

} // namespace
