// The material control of the system panel: what it shows for the selected bodies, where a
// material picked in the 3D module's selector goes, and the selector's life; and the panel's
// picture-only control.
#include "panels/MaterialPopup.h"

#include "panel_fixture.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/Objects.h"
#include "DravikKernel/Parameters.h"
#include "DravikKernel/TechRequirements.h"
#include "afxwin.h"
#include "pal/test/snapshot.h"
#include "xtp/CommandBars.h"
#include "xtp/ToolBar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Dravik;

// A frame that records what the material controls send it, and copies a control's value into
// its other copies as the main frame does.
class MaterialControlsFrame : public panels::test::CopyingFrame {
public:
    // Copies of each material record the controls sent with id 918.
    std::vector<DVMaterialRecord> sent;
    // lParam is read as a pointer to a DVMaterialRecord. Other ids, and a 918 with a null lParam,
    // go on to CXTPFrameWnd.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) == 918 && lParam != 0) {
            sent.push_back(*reinterpret_cast<const DVMaterialRecord*>(lParam));
            return TRUE;
        }
        return CXTPFrameWnd::OnCommand(wParam, lParam);
    }
};

// Who hears the objects' properties changed, and from whom.
class PropertiesListener : public TypedApplicationEventListener<kObjectsPropertiesChangedEvent> {
public:
    std::vector<int> sources;
    // Only arguments of the properties-changed type are recorded, by their Source.
    void OnApplicationEvent(int, ApplicationEventArgs& args) override {
        if (const auto* changed = dynamic_cast<ObjectsPropertiesChangedArgs*>(&args))
            sources.push_back(changed->Source);
    }
};

// Builds a body with the given id, the name "Body <id>", a material and an optional code, which
// defaults to 0.
std::shared_ptr<Body3D> body(std::int64_t id, const wchar_t* material, std::int32_t code = 0) {
    return std::make_shared<Body3D>(id, L"Body " + std::to_wstring(id), material, code);
}

class MaterialControls : public panels::test::PanelTest<MaterialControlsFrame> {
protected:
    MaterialControls() : PanelTest(L"Materials", CRect(0, 0, 640, 480)) {}

    // The 3D module is attached before the app starts. Two material controls share id 918, one on
    // each bar. `copies` lists both so the frame can copy a value into the other. The picture-only
    // control is added under its own id, 906.
    void SetUp() override {
        SandboxTest::SetUp();
        CDVCom_Is3D::Attach(CDVCom_Is3D::Modelling);
        ASSERT_NO_FATAL_FAILURE(startApp());
        CXTPToolBar* panel = app.frame->GetCommandBars()->Add(L"System panel", xtpBarTop);
        CXTPToolBar* ribbon = app.frame->GetCommandBars()->Add(L"Ribbon stand-in", xtpBarTop);
        material = new CMaterialPopup(false);
        panel->GetControls()->Add(material, 918);
        copy = new CMaterialPopup(false);
        ribbon->GetControls()->Add(copy, 918);
        panel->GetControls()->Add(new CStaticImageControl(42977), 906);
        app.frame->copies = {material, copy};
        app.frame->RecalcLayout();
        addDocuments();
    }
    // Detaches the module attached in SetUp before the base teardown.
    void TearDown() override {
        CDVCom_Is3D::Detach(CDVCom_Is3D::Modelling);
        PanelTest::TearDown();
    }
    // Replaces the selection and raises the properties-changed event with Source 1. This lets the
    // control refresh, and keeps these calls apart from the Source 0 that picks are expected to
    // raise.
    void select(std::vector<std::shared_ptr<CDVObject>> objects) {
        active.GetParameters().Selection = std::move(objects);
        ObjectsPropertiesChangedArgs args(&active);
        args.Source = 1;
        ApplicationEventManager::runEvent(kObjectsPropertiesChangedEvent, args);
    }
    // A material the 3D module lists gets its own ids. Any other name gets ids 77 and 77, which
    // the unknown-material test relies on.
    static DVMaterialRecord record(const wchar_t* name) {
        for (const DVMaterial& m : CDVCom_Is3D::GetMaterials())
            if (m.name == name)
                return DVMaterialRecord{1, m.id1, m.id2, m.name};
        return DVMaterialRecord{1, 77, 77, name};
    }

    CMaterialPopup* material = nullptr;
    CMaterialPopup* copy = nullptr;
    // The tests read `sources` after a pick to see which properties-changed events were raised.
    PropertiesListener heard;
};

// Runs one selection per case and checks the caption and enabled state the control shows for it.
TEST_F(MaterialControls, TheCaptionSaysWhatTheSelectedBodiesAreMadeOf) {
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<CDVObject>> selection;
        std::wstring caption;
        bool enabled;
    };
    const std::wstring several = L"[" + DVLoadString(43473) + L"]";
    // When all bodies share one material, its name is shown. Different materials with no code 3
    // show nothing, and so do codes 2 and 3 together. Code 3 with codes 0 elsewhere shows the
    // bracketed label. An empty selection keeps the caption set below and disables the control.
    const Case cases[] = {
        {"one material", {body(1, L"Steel"), body(2, L"Steel")}, L"Steel", true},
        {"two materials", {body(1, L"Steel"), body(2, L"Brass")}, L"", true},
        {"only code 3", {body(1, L"Steel"), body(2, L"Brass", 3)}, several, true},
        {"two codes", {body(1, L"Steel", 2), body(2, L"Brass", 3)}, L"", true},
        {"only a code other than 3", {body(1, L"Steel"), body(2, L"Brass", 2)}, L"", true},
        {"one material, a code other than 3", {body(1, L"Steel", 2), body(2, L"Steel")}, L"Steel", true},
        {"empty selection", {}, L"Material", false},
    };
    // Set before the loop so the empty-selection case has a caption to fall back to.
    material->SetCaption(L"Material");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        select(c.selection);
        EXPECT_EQ(material->GetShownCaption(), c.caption);
        EXPECT_EQ(bool(material->GetEnabled()), c.enabled);
    }
    // Confirms the text the bracketed label is built from.
    EXPECT_EQ(several, L"[Several materials]");
}

TEST_F(MaterialControls, APickOutsideACommandGoesToTheSelectedBodiesInOneUndoStep) {
    const auto first = body(1, L"Steel");
    const auto second = body(2, L"Oak", 3);
    // The camera is not a body and is left out of the assignment.
    select({first, second, std::make_shared<Camera3D>(9, L"Not a body")});
    const std::size_t steps = active.Cont2D()->GetUndoCount();
    heard.sources.clear();
    // Both bodies take Brass in one undo step named Material. A Source 0 event follows, and no
    // command is sent because none runs.
    material->OnMaterialChosen(record(L"Brass"));
    EXPECT_EQ(first->material, L"Brass");
    EXPECT_EQ(second->material, L"Brass");
    EXPECT_EQ(active.Cont2D()->GetUndoCount(), steps + 1);
    EXPECT_EQ(active.Cont2D()->GetUndoName(), L"Material");
    EXPECT_EQ(heard.sources, std::vector<int>{0});
    EXPECT_TRUE(app.frame->sent.empty()) << "no command runs";
    EXPECT_EQ(material->GetShownCaption(), L"Brass");

    // The same material again changes nothing, makes no step, and is still told.
    material->OnMaterialChosen(record(L"Brass"));
    EXPECT_EQ(active.Cont2D()->GetUndoCount(), steps + 1);
    EXPECT_EQ(heard.sources, (std::vector<int>{0, 0}));

    // A single Undo brings back each body's old material, and the code 3 of the second.
    ASSERT_TRUE(active.Cont2D()->Undo());
    EXPECT_EQ(first->material, L"Steel");
    EXPECT_EQ(second->material, L"Oak");
    EXPECT_EQ(second->code, 3);
}

// Inside a running command, a pick goes to the frame and is copied into the other control, while
// the selection is left as it was.
TEST_F(MaterialControls, APickInsideACommandGoesToTheCommandOfTheControlsOwnFrameAndEveryCopy) {
    const auto first = body(1, L"Steel");
    select({first});
    ASSERT_TRUE(active.BeginCommand(L"Extrude"));
    material->OnMaterialChosen(record(L"Glass"));
    ASSERT_EQ(app.frame->sent.size(), 1u);
    EXPECT_EQ(app.frame->sent[0], record(L"Glass"));
    EXPECT_EQ(first->material, L"Steel") << "the command takes it, the selection does not";
    EXPECT_EQ(copy->GetRecord(), record(L"Glass"));
    EXPECT_EQ(copy->GetShownCaption(), L"Glass");
    active.EndCommand();
}

// A material the module does not list changes no body and makes no undo step, yet the event is
// raised.
TEST_F(MaterialControls, AnUnknownMaterialAssignsNothingAndIsStillTold) {
    const auto first = body(1, L"Steel");
    select({first});
    heard.sources.clear();
    const std::size_t steps = active.Cont2D()->GetUndoCount();
    material->OnMaterialChosen(record(L"Unobtainium"));
    EXPECT_EQ(first->material, L"Steel");
    EXPECT_EQ(active.Cont2D()->GetUndoCount(), steps);
    EXPECT_EQ(heard.sources, std::vector<int>{0});
}

// A click opens the selector below the control, at least ScaleX(280) wide. A pick assigns the
// material and hides the selector. It is reused for the same document and dropped when that
// document closes.
TEST_F(MaterialControls, TheSelectorIsAWindowUnderTheControlKeptForItsDocumentAndGoneWithIt) {
    const auto first = body(1, L"Steel");
    select({first});
    material->OnClick();
    IDVMaterialSelector* selector = material->GetSelector();
    ASSERT_NE(selector, nullptr);
    ASSERT_TRUE(selector->IsShown());
    CRect place = material->GetRect();
    material->GetParent()->ClientToScreen(&place);
    CRect window;
    ::GetWindowRect(selector->GetSafeHwnd(), &window);
    EXPECT_EQ(window.left, place.left);
    EXPECT_EQ(window.top, place.bottom);
    EXPECT_GE(window.Width(), CXTPDpi::ScaleX(280));
    ASSERT_TRUE(pal::test::keepSnapshot(selector->GetSafeHwnd(), "material_selector"));

    // Chosen through the list's own message to the selector window.
    const int oak = static_cast<int>(material->PassToSelector(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                              reinterpret_cast<LPARAM>(L"Oak")));
    ASSERT_GE(oak, 0);
    material->PassToSelector(LB_SETCURSEL, static_cast<WPARAM>(oak), 0);
    ::SendMessageW(selector->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(100, LBN_SELCHANGE), 0);
    EXPECT_EQ(first->material, L"Oak");
    EXPECT_FALSE(selector->IsShown()) << "a pick closes it";

    material->OnClick();
    EXPECT_EQ(material->GetSelector(), selector) << "kept for the same document";
    EXPECT_TRUE(selector->IsShown());

    // Its document goes: so does the selector.
    ApplicationEventManager::runEvent(kDocumentClosingEvent, ApplicationEventArgs(&active));
    EXPECT_EQ(material->GetSelector(), nullptr);
}

// With the module detached, a click makes no selector. The module is attached again so TearDown's
// detach still has one to undo.
TEST_F(MaterialControls, WithoutTheThreeDModuleAClickMakesNoSelector) {
    CDVCom_Is3D::Detach(CDVCom_Is3D::Modelling);
    material->OnClick();
    EXPECT_EQ(material->GetSelector(), nullptr);
    CDVCom_Is3D::Attach(CDVCom_Is3D::Modelling);
}

// A text value is shown even without a document, sets Integer to 1 and sends nothing. Reset brings
// Integer back to 0 and clears the caption.
TEST_F(MaterialControls, ATextValueShowsForAnyDocumentWithoutTellingTheCommand) {
    material->SetValue(nullptr, SysPanelValue{0.0, -1, 0, L"Copper"});
    EXPECT_EQ(material->GetShownCaption(), L"Copper");
    EXPECT_EQ(material->GetValue()->Text, L"Copper");
    EXPECT_EQ(material->GetValue()->Integer, 1);
    EXPECT_TRUE(app.frame->sent.empty());
    material->Reset();
    EXPECT_EQ(material->GetValue()->Integer, 0);
    EXPECT_EQ(material->GetShownCaption(), L"");
}

} // namespace
