// The kernel's font order and own fonts, and the 3D module's materials: the lookup, the bodies'
// material and its undo steps.
#include "DravikKernel/Document.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/Fonts.h"
#include "DravikKernel/Materials.h"
#include "DravikKernel/NumericEdit.h"
#include "DravikKernel/Settings.h"

#include "DVDiagnostics/test/hooks.h"
#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Dravik;

// SandboxTest as it is; the tests that change global settings or the material list put them back
// themselves.
class FontsAndMaterials : public pal::test::SandboxTest {};

TEST_F(FontsAndMaterials, OwnFontsComeFirstThenNamesWithoutRegardToCase) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int order;
    };
    // Each pair is checked both ways with the sign flipped, so every case also tests that swapping
    // the names negates the result. The kernel's own fonts sort first, other names sort by letters
    // without regard to case, names that differ only in case still put capitals first, and null
    // equals an empty name.
    for (const Case& c :
         {Case{L"Dravik Type A", L"Arial", -1}, Case{L"arial", L"Dravik Type A", 1},
          Case{L"arial", L"Courier", -1}, Case{L"Arial", L"arial", -1}, Case{L"Arial", L"Arial", 0},
          Case{L"DRAVIK mono", L"Dravik Type A", -1}, Case{L"", L"A", -1}, Case{nullptr, L"", 0}}) {
        SCOPED_TRACE(testing::Message() << (c.a ? c.a : L"(null)") << " / " << c.b);
        EXPECT_EQ(CompareFontNames(c.a, c.b), c.order);
        EXPECT_EQ(CompareFontNames(c.b, c.a), -c.order);
    }
    // Case is ignored, the whole prefix is needed, and null is no own font.
    EXPECT_TRUE(IsDravikFont(L"dravik type b"));
    EXPECT_FALSE(IsDravikFont(L"Dravi"));
    EXPECT_FALSE(IsDravikFont(nullptr));
}

TEST_F(FontsAndMaterials, ThePageFontIsThePropertiesOrTheKernelsDefault) {
    EXPECT_EQ(GetPageFontName(), g_csDefaultFontName);
    GetSettings().page.fontName = L"Arial";
    EXPECT_EQ(GetPageFontName(), L"Arial");
    // The default edit string shows the page font in parentheses after "Default".
    EXPECT_EQ(GetDefaultEditString(GetPageFontName()), L"Default (Arial)");
    // Puts back a default-built settings object, so later tests see the kernel's default font
    // again.
    GetSettings() = NativeSettings::Settings{};
}

TEST_F(FontsAndMaterials, ABodysMaterialChangesInTheOpenStepAndUndoTakesItBack) {
    // Attaching the modelling module makes Instance() return it; it is detached at the end.
    CDVCom_Is3D::Attach(CDVCom_Is3D::Modelling);
    CDvw32Doc document;
    CDVCom_Is3D* module = CDVCom_Is3D::Instance();
    ASSERT_NE(module, nullptr);
    EXPECT_FALSE(module->FindMaterial(&document, L"steel", 1)) << "names are exact";
    const std::optional<DVMaterial> steel = module->FindMaterial(&document, L"Steel", 1);
    ASSERT_TRUE(steel);
    // A body made with material Oak and code 3, the values that undo must bring back.
    auto body = std::make_shared<Body3D>(1, L"Shaft", L"Oak", 3);
    CUndoRedoManager* undo = document.GetUndoRedoManager();
    ASSERT_TRUE(undo->StartUndoStep(0, 41931, 2, 0));
    EXPECT_FALSE(undo->StartUndoStep(0, 41931, 2, 0)) << "one step at a time";
    EXPECT_TRUE(module->AssignMaterial(&document, body, *steel, 0, true));
    // Assigning the material the body already has returns false.
    EXPECT_FALSE(module->AssignMaterial(&document, body, *steel, 0, true)) << "already steel";
    undo->StopUndoStep();
    std::wstring name;
    std::int32_t code = -1;
    // After StopUndoStep the body reads Steel with code 0, and the closed step is named Material.
    module->GetBodyMaterial(*body, 0, name, code);
    EXPECT_EQ(name, L"Steel");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(document.Cont2D()->GetUndoName(), L"Material");
    ASSERT_TRUE(document.Cont2D()->Undo());
    EXPECT_EQ(body->material, L"Oak");
    EXPECT_EQ(body->code, 3);
    ASSERT_TRUE(document.Cont2D()->Redo());
    EXPECT_EQ(body->material, L"Steel");
    CDVCom_Is3D::Detach(CDVCom_Is3D::Modelling);
}

TEST_F(FontsAndMaterials, TheLibraryManagerIsOneAndClearingItLeavesTheModulesOwnList) {
    // The module's list is saved, then restored before the size assertion, so a failure there
    // cannot leave the two test materials behind.
    const std::vector<DVMaterial> kept = CDVCom_Is3D::GetMaterials();
    const std::vector<DVMaterial> before{{1, 101, L"Steel"}, {4, 401, L"Glass"}};
    CDVCom_Is3D::SetMaterials(before);
    dvtrace::test::clear();
    EXPECT_EQ(&GetMaterialLibraryManager(), &GetMaterialLibraryManager());
    GetMaterialLibraryManager().ClearAll();
    // ClearAll appears as one traced call, yet the module's own list keeps both names.
    EXPECT_EQ(dvtrace::test::callsOf("DravikKernel"),
              std::vector<std::string>{"DVLibraryMaterialManager::ClearAll()"});
    const std::vector<DVMaterial> after = CDVCom_Is3D::GetMaterials();
    CDVCom_Is3D::SetMaterials(kept);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].name, before[i].name);
}

} // namespace
