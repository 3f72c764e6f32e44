// The material chosen in the PDM system written into a drawing's variables, and the automation
// switches of drawing commands, run as the started program routes its commands.
#include "main_initialisation_fixture.h"

#include "DVPDMProxy/test/hooks.h"
#include "DravikKernel/Commands.h"
#include "DravikKernel/DVDocument.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/KernelRuntime.h"
#include "DravikKernel/Settings.h"
#include "DravikKernel/View.h"
#include "pal/test/recording_cmd_ui.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace dvapp::test {
namespace {

using Dravik::Page;
using Dravik::PageKind;
using Dravik::VarType;
using Variables = std::vector<std::pair<std::wstring, std::wstring>>; // name, text
using Selection = std::array<std::wstring, 5>;

constexpr unsigned kSelectMaterial = 9131;
constexpr unsigned kAutoParameterization = 1965;
constexpr unsigned kAutoDimensions = 2935;

class DrawingCommands : public MainInitialisation {
protected:
    void SetUp() override {
        MainInitialisation::SetUp();
        // Starting on a copy of drawing.grb keeps the sample untouched, and pumping lets the work
        // queued by starting finish before the active document and view are looked up.
        ASSERT_TRUE(start({copySample("drawing.grb")}));
        pal::test::pump();
        document = DVGetActiveDoc();
        ASSERT_NE(document, nullptr);
        ASSERT_NE(DVGetActiveView(), nullptr);
        // The copy is taken after start, so TearDown can put back the settings as the program
        // began with them; the tests change GetSettings() in place.
        settings = GetSettings();
    }
    void TearDown() override {
        // TearDown resets every global the tests touch (the work mix, the PDM script, COUNTRY and
        // the settings) before the base teardown, so no case leaks into the next test.
        dvpdm::test::setWorkMixEnabled(false);
        dvpdm::test::clearScript();
        COUNTRY = English;
        GetSettings() = settings;
        MainInitialisation::TearDown();
    }

    // Dereferences without a check, so document must be set; after the last test nulls it,
    // content() must not be called.
    Dravik::DVDocument& content() { return *document->Cont2D(); }

    // The drawing's text variables, replacing whatever it had.
    void setVariables(const Variables& variables) {
        // Each text is wrapped in double quotes as a text expression: {"Length", "x"} is stored as
        // "\"x\"" and read back by GetTextValue as x.
        std::vector<Dravik::Variable> made;
        for (const auto& [name, text] : variables)
            made.push_back({VarType::Text, name, L"\"" + text + L"\"", 0.0});
        // Pages and elements are passed back unchanged, so only the variable list is replaced.
        content().LoadContent(content().GetPages(), std::move(made), content().GetElements());
    }
    Variables variables() {
        // Read in the content's order, so a comparison with a Variables list also checks order; a
        // newly made id variable is expected after the existing ones.
        Variables found;
        for (const Dravik::Variable& variable : content().GetVariables())
            found.emplace_back(variable.name, content().GetTextValue(variable.name));
        return found;
    }

    // The command through the kernel's registry, where the frames' road leads it; its answer.
    std::optional<int> run(unsigned id) { return DVCommandContainer::Instance().RunCommand(id, document, 0); }
    // The update as the main frame asks it of its road.
    pal::test::RecordingCmdUI update(unsigned id) {
        pal::test::RecordingCmdUI item;
        item.m_nID = id;
        // The frame must handle the update; enabled and checked are then read from the recorded
        // item.
        EXPECT_TRUE(GetMainFrame()->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &item, nullptr)) << id;
        return item;
    }

    CDvw32Doc* document = nullptr;
    NativeSettings::Settings settings;
};

TEST_F(DrawingCommands, TheChosenMaterialFillsTheMaterialVariablesAsOneUndoStep) {
    const std::wstring path(document->GetPathName());
    // The name the Russian case expects to be filled in place of $Material2, which that case
    // leaves as it was.
    const std::wstring ru2 = L"$\u041c\u0430\u0442\u0435\u0440\u0438\u0430\u043b2";
    // The cases show the first three entries going to $Material2, $Material3 and $Material4, the
    // fourth to no variable, and the fifth to $MaterialOrsaId.
    const Selection steel{L"Steel 45", L"Steel 40X", L"Brass", L"unused", L"MAT-17"};
    // A chosen of nullopt is a cancelled selection; before is what Undo must bring back.
    const struct Case {
        const char* what;
        Variables before;
        std::optional<Selection> chosen;
        Country country;
        Variables after;
    } cases[] = {
        {"every variable filled, the id kept in its one variable",
         {{L"$Material2", L""},
          {L"Length", L"x"},
          {L"$Material3", L""},
          {L"$Material4", L""},
          {L"$MaterialOrsaId", L"MAT-1"}},
         steel,
         English,
         {{L"$Material2", L"Steel 45"},
          {L"Length", L"x"},
          {L"$Material3", L"Steel 40X"},
          {L"$Material4", L"Brass"},
          {L"$MaterialOrsaId", L"MAT-17"}}},
        {"the id variable made when missing",
         {{L"$Material3", L"old"}},
         steel,
         English,
         {{L"$Material3", L"Steel 40X"}, {L"$MaterialOrsaId", L"MAT-17"}}},
        {"no id: no id variable",
         {{L"$Material2", L""}},
         Selection{L"Cast iron", L"", L"", L"", L""},
         English,
         {{L"$Material2", L"Cast iron"}}},
        {"no id: the id variable emptied",
         {{L"$MaterialOrsaId", L"MAT-1"}},
         Selection{},
         English,
         {{L"$MaterialOrsaId", L""}}},
        {"the Russian kernel fills the Russian names",
         {{ru2, L""}, {L"$Material2", L"kept"}},
         steel,
         Russian,
         {{ru2, L"Steel 45"}, {L"$Material2", L"kept"}, {L"$MaterialOrsaId", L"MAT-17"}}},
        {"cancelled: nothing changes",
         {{L"$Material2", L"old"}},
         std::nullopt,
         English,
         {{L"$Material2", L"old"}}},
    };
    // Set once for all cases: the command asks for a material only of a file the work mix knows,
    // as the next test shows.
    dvpdm::test::setWorkMixEnabled(true);
    dvpdm::test::addFile(dvpdm::test::knownPath(path));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setVariables(c.before);
        COUNTRY = c.country;
        dvpdm::test::setMaterialSelection(c.chosen);
        // Both the call log and the undo stack grow across cases, so each case measures from its
        // own starting counts.
        const size_t callsBefore = dvpdm::test::calls().size();
        const size_t stepsBefore = content().GetUndoCount();
        // The command answers 1 even when the selection is cancelled.
        EXPECT_EQ(run(kSelectMaterial), 1);
        EXPECT_EQ(variables(), c.after);
        const auto calls = dvpdm::test::calls();
        ASSERT_EQ(calls.size(), callsBefore + 1);
        // Exactly one PDM call per run, naming the document's path whatever was chosen.
        EXPECT_EQ(calls.back(), L"material " + path + L" - 1")
            << "the file's object, with the frame as owner";
        if (c.chosen) {
            ASSERT_EQ(content().GetUndoCount(), stepsBefore + 1);
            EXPECT_EQ(content().GetUndoName(), L"Material");
            // One Undo must restore every variable at once, including an id variable the command
            // created.
            ASSERT_TRUE(content().Undo());
            EXPECT_EQ(variables(), c.before) << "one step takes it all back";
        } else {
            // A cancelled selection must leave no undo step.
            EXPECT_EQ(content().GetUndoCount(), stepsBefore);
        }
    }
}

TEST_F(DrawingCommands, TheMaterialIsAskedOnlyOfAFileTheWorkMixKnows) {
    setVariables({{L"$Material2", L"old"}});
    dvpdm::test::setMaterialSelection(Selection{L"Steel", L"", L"", L"", L"MAT-2"});
    // Without the work mix the command is disabled and does not run.
    EXPECT_EQ(update(kSelectMaterial).enabled, 0);
    EXPECT_EQ(run(kSelectMaterial), 0);
    dvpdm::test::setWorkMixEnabled(true);
    EXPECT_EQ(update(kSelectMaterial).enabled, 1);
    // The work mix is on, but the path was never added, so the command runs yet asks for no
    // material.
    EXPECT_EQ(run(kSelectMaterial), 1) << "a file the system does not know";
    // Passes with an empty log or with a last call that is not a material call.
    EXPECT_TRUE(dvpdm::test::calls().empty() || dvpdm::test::calls().back().rfind(L"material ", 0) != 0);
    EXPECT_EQ(variables(), (Variables{{L"$Material2", L"old"}}));
}

// The switches of the kind of the shown page flip; the other kind's stay as they were.
TEST_F(DrawingCommands, AutomationSwitchesBelongToThePageKindTheViewShows) {
    CDVView* view = DVGetActiveView();
    // Page 0 is an ordinary sheet and page 1 a workplane; the cases pick pages by these indices.
    content().SetPages(
        {Page{PageKind::Sheet, 420, 297, L"Sheet"}, Page{PageKind::Model, 420, 297, L"Workplane"}});
    NativeSettings::Settings& now = GetSettings();
    // Both kinds start all false, so every change in after comes from the presses alone.
    now.ordinaryPageAutomation = {false, false};
    now.workplanePageAutomation = {false, false};
    using Automation = NativeSettings::Settings::DrawingAutomation;
    // The frame ignores a disabled command: the switches are flipped while drawing.
    ASSERT_TRUE(document->BeginCommand(L"DrawLine"));
    // Lists the four switches in the order used by Case::after.
    const auto state = [&] {
        return std::array<bool, 4>{
            now.ordinaryPageAutomation.parameterization, now.ordinaryPageAutomation.dimensions,
            now.workplanePageAutomation.parameterization, now.workplanePageAutomation.dimensions};
    };
    const struct Case {
        int page;
        unsigned id;
        std::array<bool, 4> after; // ordinary parameterisation, dimensions; workplane ones
    } cases[] = {
        {1, kAutoDimensions, {false, false, false, true}}, // a workplane page leaves ordinary pages alone
        {0, kAutoDimensions, {false, true, false, true}},
        {0, kAutoParameterization, {true, true, false, true}},
        {1, kAutoParameterization, {true, true, true, true}},
        {1, kAutoDimensions, {true, true, true, false}},
    };
    // Each press flips one switch of the shown page's kind only: the first case, on page 1 with
    // dimensions, turns on just the workplane's dimensions, and the last case turns it off again.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + " " + std::to_string(c.id));
        view->SetParentPage(c.page);
        ASSERT_EQ(view->GetParentPage(), c.page);
        // Cleared so the count below sees only this press's trace.
        dvtrace::test::clear();
        // The frame's command road, as a button press takes it.
        GetMainFrame()->SendMessage(WM_COMMAND, c.id, 0);
        EXPECT_EQ(state(), c.after);
        const bool parameterization = c.id == kAutoParameterization;
        const Automation& shown = c.page == 1 ? now.workplanePageAutomation : now.ordinaryPageAutomation;
        const std::vector<std::string> told = dvtrace::test::callsOf("DravikKernel");
        // Built from the value after the flip: in the fourth case the workplane's parameterization
        // becomes true, so the expected text ends "(view,1)".
        const std::string expected = std::string("AnnotateModuleProxy::SetAutoParameterization(view,") +
                                     (shown.parameterization ? "1)" : "0)");
        EXPECT_EQ(std::count(told.begin(), told.end(), expected), parameterization ? 1 : 0)
            << "only parameterisation is told to the annotation module";
        // Checked from the shown page's kind.
        EXPECT_EQ(update(kAutoDimensions).checked, shown.dimensions ? 1 : 0);
        // Checked marks must follow the shown page's kind, not the other kind's switches.
        EXPECT_EQ(update(kAutoParameterization).checked, shown.parameterization ? 1 : 0);
    }
    document->EndCommand();
}

// The running command decides enablement; 1012 counts as a drawing command and 1013 does not, even
// though both are registered.
TEST_F(DrawingCommands, AutomationCommandsAreEnabledOnlyDuringADrawingCommand) {
    const struct {
        const wchar_t* running; // empty: none
        int enabled;
    } cases[] = {{L"", 0},     {L"DrawLine", 1},      {L"DrawHatch", 1}, {L"Sketch1012", 1},
                 {L"Quit", 0}, {L"NoSuchCommand", 0}, {L"Sketch1013", 0}};
    // Command 1012 of the drawing commands, beside its neighbour 1013, which is not one.
    DVCommandContainer::Instance().RegisterCommand(1012, L"Sketch1012", {});
    // Registering both ids lets BeginCommand start them by name.
    DVCommandContainer::Instance().RegisterCommand(1013, L"Sketch1013", {});
    for (const auto& c : cases) {
        SCOPED_TRACE(pal::text::toUtf8(c.running));
        // Ending first means each case starts with no command running; the empty case then keeps
        // none.
        document->EndCommand();
        if (*c.running != L'\0') {
            ASSERT_TRUE(document->BeginCommand(c.running));
        }
        EXPECT_EQ(update(kAutoParameterization).enabled, c.enabled);
        EXPECT_EQ(update(kAutoDimensions).enabled, c.enabled);
    }
    document->EndCommand();

    // Without a drawing view: disabled, and running them changes nothing.
    app->CloseAllDocuments(FALSE);
    // Pumping lets the closing finish before the view is checked to be gone.
    pal::test::pump();
    ASSERT_EQ(DVGetActiveView(), nullptr);
    // From here run passes a null document; content() must not be used.
    document = nullptr;
    const NativeSettings::Settings::DrawingAutomation ordinary = GetSettings().ordinaryPageAutomation;
    for (unsigned id : {kAutoParameterization, kAutoDimensions}) {
        EXPECT_EQ(update(id).enabled, 0);
        // The run still answers 1, but the unchanged switches below show it did nothing.
        EXPECT_EQ(run(id), 1);
    }
    EXPECT_EQ(GetSettings().ordinaryPageAutomation.parameterization, ordinary.parameterization);
    EXPECT_EQ(GetSettings().ordinaryPageAutomation.dimensions, ordinary.dimensions);
    // Nor is a material asked for without a document.
    dvpdm::test::setWorkMixEnabled(true);
    // Even with the work mix on, no document means no material command.
    EXPECT_EQ(update(kSelectMaterial).enabled, 0);
}

} // namespace
} // namespace dvapp::test
