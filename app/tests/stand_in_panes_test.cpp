/*
 * Checks the docking panes that show a note instead of content, through a fresh application built
 * for each test. The fixture loads the English catalogue before it makes the application, so every
 * expected note can be compared with `Translate` of its key. The layers and form-factors panes
 * follow whichever document is handed to `SetActiveDocument`. The layers pane also needs an
 * `OnIdle` pass to pick up layers added to the active drawing. The remaining panes only have to
 * come up as `NotePaneWindow`s with their translated note, and the configurations control has to
 * sit inside its pane.
 */
#include "startup_fixture.h"

#include "app/StandInPanes.h"

#include "DravikKernel/DravikServerAppProxy.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/DVDocument.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/FormFactors.h"
#include "DravikKernel/Objects.h"
#include "pal/path.h"

#include <memory>
#include <string>
#include <vector>

namespace dvapp::test {
namespace {

// Each test gets the catalogue, a new `DravikApp` and a `drawing` member that no application sees
// until a test makes it the active document.
class StandInPanes : public StartupTest {
protected:
    // The base set-up runs first, and the catalogue is loaded before `app` exists. `ASSERT_TRUE`
    // ends the test at once if the catalogue file under the binary folder cannot be loaded.
    void SetUp() override {
        StartupTest::SetUp();
        // The notes a person reads, in English.
        ASSERT_TRUE(Dravik::I18n::LoadCatalogue(
            pal::path::fromNative(binDir() / "Translations" / "Eng.lng").c_str()));
        // A new application per test, so no pane, layer list or active document carries over from
        // one test to the next.
        app = std::make_unique<DravikApp>();
    }
    // Runs in the reverse order of `SetUp`: the catalogue call first, then the base tear-down.
    void TearDown() override {
        Dravik::I18n::LoadCatalogue(L"");
        StartupTest::TearDown();
    }
    // Builds a `LAYER` with the given name, adds it to the drawing's 2D container and returns the
    // id that `CreateElement` gives back. The tests use that id both as the default layer and as
    // the expected list selection.
    std::int64_t addLayer(CDvw32Doc& document, const wchar_t* name) {
        auto layer = std::make_shared<Dravik::LAYER>();
        layer->name = name;
        return document.Cont2D()->CreateElement(layer);
    }
    // Looks the pane up again on every call, with the create flag set. The `dynamic_cast` result
    // is dereferenced without a check, so a test must first assert that the pane has the expected
    // type, as the first test does.
    CLayersWnd& layers() { return *dynamic_cast<CLayersWnd*>(app->GetDockingPaneWindow(1031, true)); }

    // Owned by the fixture, so it outlives every pane that shows it during a test.
    CDvw32Doc drawing;
};

TEST_F(StandInPanes, TheLayersPaneListsTheActiveDrawingsLayersAndFollowsTheirChanges) {
    ASSERT_NE(dynamic_cast<CLayersWnd*>(app->GetDockingPaneWindow(1031, true)), nullptr);
    using Dravik::I18n::Translate;
    // With no active document, the list is empty and the pane shows the no-drawing note.
    EXPECT_TRUE(layers().GetShownLayers().empty());
    EXPECT_EQ(layers().GetNote(), Translate("panes.layers.no_drawing"));

    // An active drawing without layers still shows no list, but the note changes from the
    // no-drawing text to the no-layers text.
    app->SetActiveDocument(&drawing);
    EXPECT_TRUE(layers().GetShownLayers().empty());
    EXPECT_EQ(layers().GetNote(), Translate("panes.layers.none"));

    addLayer(drawing, L"Axes");
    const std::int64_t hatch = addLayer(drawing, L"Hatching");
    // The pane reads the drawing's layers only at idle time, which is why `OnIdle(0)` runs before
    // each check of the shown list.
    app->OnIdle(0);
    EXPECT_EQ(layers().GetShownLayers(), (std::vector<std::wstring>{L"Axes", L"Hatching"}));
    // Once layers are shown, the note is the empty string.
    EXPECT_EQ(layers().GetNote(), L"") << "the list takes the note's place";
    // The drawing's layer for new elements is the one selected.
    drawing.GetDefaultParameters().SetDefaultLayer(static_cast<std::int32_t>(hatch), false);
    addLayer(drawing, L"Text");
    app->OnIdle(0);
    EXPECT_EQ(layers().GetShownLayers(), (std::vector<std::wstring>{L"Axes", L"Hatching", L"Text"}));
    // After the idle pass, the selection holds exactly the "Hatching" id, which is the drawing's
    // default layer.
    EXPECT_EQ(layers().GetList().GetSelection(), std::vector<std::int64_t>{hatch});

    // Clearing the active document returns the pane to its no-drawing state.
    app->SetActiveDocument(nullptr);
    EXPECT_TRUE(layers().GetShownLayers().empty());
    EXPECT_EQ(layers().GetNote(), Translate("panes.layers.no_drawing"));
}

TEST_F(StandInPanes, TheFormFactorsPaneListsTheActiveDrawingsFormFactors) {
    auto* pane = dynamic_cast<CFormFactorWnd*>(app->GetDockingPaneWindow(1035, true));
    ASSERT_NE(pane, nullptr);
    using Dravik::I18n::Translate;
    // The pane is checked before any document is active, so only the no-drawing note can show.
    EXPECT_EQ(pane->GetNote(), Translate("panes.form_factors.no_drawing"));

    app->SetActiveDocument(&drawing);
    EXPECT_TRUE(pane->GetShownFormFactors().empty());
    EXPECT_EQ(pane->GetNote(), Translate("panes.form_factors.none"));

    CDvw32Doc screw;
    // The drawing gets a real variable `d` and a form-factor stream with two sections. The pane is
    // expected to list the section names, "M3" then "M4", in stream order.
    screw.Cont2D()->create_real_var(L"d", -1, L"3", 0);
    screw.SetPicture(Dravik::XmlDB::FormFactor::kFormFactorsStream, "[M3]\nd=3\n[M4]\nd=4\n");
    // Switching the active document alone refreshes this pane; unlike the layers pane, it needs no
    // idle pass.
    app->SetActiveDocument(&screw);
    EXPECT_EQ(pane->GetShownFormFactors(), (std::vector<std::wstring>{L"M3", L"M4"}));
    EXPECT_EQ(pane->GetNote(), L"");
    // `screw` is a local that is destroyed when the test ends, so the application is left with no
    // active document before that happens.
    app->SetActiveDocument(nullptr);
}

TEST_F(StandInPanes, PanesOfModulesTheStandInLacksSayWhyTheyAreEmpty) {
    const struct {
        int paneId;
        const char* key;
    } cases[] = {
        {1006, "panes.stand_in.model_tree"},
        {1008, "panes.stand_in.tasks"},
        {1009, "panes.stand_in.nc"},
        {1011, "panes.stand_in.weld_tree"},
        {1029, "panes.stand_in.annotations"},
        {1030, "panes.stand_in.model_configurations"},
        {1032, "panes.stand_in.quality_management"},
        {1034, "panes.stand_in.cam"},
        {1036, "panes.stand_in.background_tasks"},
        {1041, "panes.stand_in.fea_result_parameters"},
    };
    for (const auto& c : cases) {
        // The trace carries the pane id, so a failure names the pane that broke.
        SCOPED_TRACE(c.paneId);
        // Each of these ids must come up as a `NotePaneWindow` when it is created on demand.
        auto* pane = dynamic_cast<NotePaneWindow*>(app->GetDockingPaneWindow(c.paneId, true));
        ASSERT_NE(pane, nullptr);
        const std::wstring note = pane->GetNote();
        EXPECT_EQ(note, Dravik::I18n::Translate(c.key));
        // The keys contain "stand_in" with an underscore, so finding the hyphenated word shows
        // that the note is translated text rather than the key.
        EXPECT_NE(note.find(L"stand-in"), std::wstring::npos) << "an English text, not the key";
    }
}

// The kernel asks for the configurations control: the pane's content, not the pane itself.
TEST_F(StandInPanes, TheConfigurationsControlIsThePanesContent) {
    // The kernel proxy is asked for the control before the pane is requested with the create flag
    // off.
    CWnd* control = DravikServerAppProxy::Instance()->GetConfigurationsControl();
    auto* pane = dynamic_cast<CConfigurationsWnd*>(app->GetConfigurationsWindow(false));
    // The pane already exists at this point, because asking for the control made it.
    ASSERT_NE(pane, nullptr) << "asking makes the pane";
    ASSERT_NE(control, nullptr);
    EXPECT_NE(control, pane);
    // The control is a child window of the pane and not the pane itself.
    EXPECT_EQ(control->GetParent(), pane);
}

} // namespace
} // namespace dvapp::test
