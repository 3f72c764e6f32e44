// The Properties pane of the running program: what the person selects in the active drawing, one
// line a property, and the same lines again as the selected element changes.
#include "main_initialisation_fixture.h"

#include "app/PropertiesPane.h"

#include "DVGC/ColorTable.h"
#include "DravikKernel/DVDocument.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/Objects.h"
#include "DravikKernel/Parameters.h"
#include "DravikKernel/View.h"

#include <memory>
#include <string>
#include <vector>

namespace dvapp::test {
namespace {

using Lines = std::vector<std::wstring>;

class PropertiesPaneSelection : public MainInitialisation {
protected:
    // The program started on a copy of the sample, with its Properties pane made.
    void startOnSample() {
        ASSERT_TRUE(start({copySample("properties.grb")}));
        const auto documents = DocumentManager::Instance().GetDocuments();
        ASSERT_EQ(documents.size(), 1u);
        document = documents.front();
        view = dynamic_cast<CDVView*>(document->GetActiveView());
        ASSERT_NE(view, nullptr);
        pane = dynamic_cast<PropertiesPane*>(app->GetDockingPaneWindow(PropertiesPane::kPaneId, true));
        ASSERT_NE(pane, nullptr);
        ASSERT_NE(pane->GetContent(), nullptr);
        app->SetActiveDocument(document);
    }
    // An element of its own, added to the drawing's first page; its index.
    std::size_t add(Dravik::ElementKind kind, std::int32_t layer, std::uint32_t colour, std::int32_t level) {
        Dravik::Element e;
        e.kind = kind;
        e.page = 0;
        e.coords = {10, 10, 60, 40};
        e.layer = layer;
        e.color = colour;
        e.level = level;
        return document->Cont2D()->AddElement(e);
    }
    Lines shown() const { return pane->GetContent()->GetLines(); }

    CDvw32Doc* document = nullptr;
    CDVView* view = nullptr;
    PropertiesPane* pane = nullptr;
};

TEST_F(PropertiesPaneSelection, TheSelectedElementsKindLayerColourAndLevelAreListed) {
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    Dravik::DVDocument& content = *document->Cont2D();
    const Dravik::DVContainerObject* layer = content.FindLayer(L"Contour");
    ASSERT_NE(layer, nullptr) << "the sample's layers";
    const auto contour = static_cast<std::int32_t>(layer->GetId());
    struct Case {
        Dravik::ElementKind kind;
        std::int32_t layer;
        std::uint32_t colour;
        std::int32_t level;
        Lines lines;
    };
    const Case cases[] = {
        {Dravik::ElementKind::Line,
         contour,
         RGB(255, 0, 0),
         3,
         {L"Kind: Line", L"Layer: Contour", L"Colour: Red", L"Level: 3"}},
        {Dravik::ElementKind::Circle,
         0,
         RGB(12, 34, 56),
         0,
         {L"Kind: Circle", L"Layer: 0", L"Colour: R12 G34 B56", L"Level: 0"}},
        {Dravik::ElementKind::Text,
         contour,
         RGB(0, 0, 255),
         -2,
         {L"Kind: Text", L"Layer: Contour", L"Colour: Blue", L"Level: -2"}},
    };
    for (const Case& c : cases) {
        const std::size_t index = add(c.kind, c.layer, c.colour, c.level);
        view->ClearSelection();
        ASSERT_TRUE(view->SelectObject(&content.GetElements()[index]));
        EXPECT_EQ(shown(), c.lines);
    }
    view->ClearSelection();
    EXPECT_EQ(shown(), Lines{L"Nothing is selected: click an element of the drawing."});
}

// The panel gives the selected element another colour, layer and level through the kernel's
// properties (one step of the person's); the pane shows them at once.
TEST_F(PropertiesPaneSelection, TheLinesFollowAChangeOfTheSelectedElement) {
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    Dravik::DVDocument& content = *document->Cont2D();
    const Dravik::DVContainerObject* layer = content.FindLayer(L"Contour");
    ASSERT_NE(layer, nullptr);
    const std::size_t index = add(Dravik::ElementKind::Arc, 0, RGB(255, 0, 0), 1);
    ASSERT_TRUE(view->SelectObject(&content.GetElements()[index]));
    ASSERT_EQ(shown(), (Lines{L"Kind: Arc", L"Layer: 0", L"Colour: Red", L"Level: 1"}));
    constexpr int kColour = 1, kLayer = 2, kLevel = 3;
    EditPropManager editor(document);
    editor.InitFromSelectedObjects();
    editor.StoreParameterValueForAll(kColour, dveval::ColorValue{CColorTable::FromRgb(RGB(0, 0, 255)), ~0u});
    editor.StoreParameterValueForAll(kLayer, static_cast<std::int32_t>(layer->GetId()));
    editor.StoreParameterValueForAll(kLevel, dveval::RealValue{7.0, -1});
    editor.ApplyAllChanges(0);
    EXPECT_EQ(shown(), (Lines{L"Kind: Arc", L"Layer: Contour", L"Colour: Blue", L"Level: 7"}));
}

// A change of the selected element no event told, as the kernel's own edits make, shows after
// the next idle pass.
TEST_F(PropertiesPaneSelection, TheIdlePassCatchesUpWithAChangeNoEventTold) {
    ASSERT_NO_FATAL_FAILURE(startOnSample());
    Dravik::DVDocument& content = *document->Cont2D();
    const std::size_t index = add(Dravik::ElementKind::Arc, 0, RGB(255, 0, 0), 1);
    ASSERT_TRUE(view->SelectObject(&content.GetElements()[index]));
    ASSERT_EQ(shown(), (Lines{L"Kind: Arc", L"Layer: 0", L"Colour: Red", L"Level: 1"}));
    Dravik::Element changed = content.GetElements()[index];
    changed.level = 4;
    ASSERT_TRUE(content.ReplaceElement(index, changed));
    ASSERT_EQ(shown(), (Lines{L"Kind: Arc", L"Layer: 0", L"Colour: Red", L"Level: 1"})) << "no event told it";
    app->OnIdle(0);
    EXPECT_EQ(shown(), (Lines{L"Kind: Arc", L"Layer: 0", L"Colour: Red", L"Level: 4"}));
}

} // namespace
} // namespace dvapp::test
