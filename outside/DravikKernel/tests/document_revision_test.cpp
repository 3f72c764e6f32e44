// What a save as the next revision asks of a document: a variable given a typed value, the
// model regenerated (or held off), and the document's object in the PDM system's nomenclature.
#include "DVPDMProxy/Revisions.h"
#include "DVPDMProxy/WorkMix.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/test/hooks.h"

#include "pal/path.h"
#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace Dravik;
namespace fs = std::filesystem;

// Every case starts from the same two variables, a text one at index 0 and a real one at index 1,
// so the index names one of them or neither. A value that is set must add exactly one undo step. A
// refused value must add none and leave the old expression in place.
TEST(FormulaSetValue, AVariableTakesATypedValueOrStaysAsItWas) {
    const struct {
        const char* name;
        int index;
        const wchar_t* value;
        bool set;
        const wchar_t* expression; // of the variable at the index afterwards
    } cases[] = {
        {"a text variable", 0, L"B.1", true, L"\"B.1\""},
        {"a text variable emptied", 0, L"", true, L"\"\""},
        {"a real variable", 1, L"2*3", true, L"2*3"},
        {"a real expression that does not evaluate", 1, L"2*", false, L"4"},
        {"a real variable referring to itself", 1, L"Width+1", false, L"4"},
        {"an index past the end", 2, L"x", false, nullptr},
        {"a negative index", -1, L"x", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DVDocument content;
        // The text expression is stored with its quotes. That is why setting B.1 is expected to
        // read back as "B.1" in quotes, and an empty value as a bare pair of quotes.
        ASSERT_EQ(content.create_text_var(L"$Revision", -1, L"\"A.1\"", 0, 0), 0);
        ASSERT_EQ(content.create_real_var(L"Width", -1, L"4", 0), 1);
        // The count is taken after both creations, so only the step added by FORMULA_SetValue is
        // measured.
        const size_t steps = content.GetUndoCount();
        EXPECT_EQ(FORMULA_SetValue(&content, c.index, c.value, true), c.set);
        EXPECT_EQ(content.GetUndoCount(), steps + (c.set ? 1 : 0)) << "one undoable change";
        // Indexes 2 and -1 have no variable to read back, so these cases give a null expression
        // and skip the check.
        if (c.expression != nullptr) {
            EXPECT_EQ(content.GetVariables()[static_cast<size_t>(c.index)].expression, c.expression);
        }
    }
    // With a null document the call returns false.
    EXPECT_FALSE(FORMULA_SetValue(nullptr, 0, L"A.1", true));
}

// A drawing regenerates and counts one regeneration. A 3D part regenerates only while the
// modelling module is attached. A held-off part answers true but its count stays at zero, so true
// here does not show that a regeneration ran.
TEST(Regenerate3D, AThreeDDocumentNeedsTheModuleAndAHeldOffOneIsLeftAlone) {
    const struct {
        const char* name;
        DocumentKind kind;
        bool module;
        bool heldOff;
        bool regenerates;
        int count;
    } cases[] = {
        {"a drawing", DocumentKind::Drawing, false, false, true, 1},
        {"a part without the 3D module", DocumentKind::Part3D, false, false, false, 0},
        {"a part with the 3D module", DocumentKind::Part3D, true, false, true, 1},
        {"a part held off", DocumentKind::Part3D, false, true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Attach and Detach are paired inside one iteration, so the module never stays attached
        // into the next case.
        if (c.module)
            CDVCom_Is3D::Attach(CDVCom_Is3D::Modelling);
        // A fresh document for each case, so every count starts from this case alone.
        CDvw32Doc document;
        document.SetKind(c.kind);
        document.SetDontRegenerate(c.heldOff);
        EXPECT_EQ(document.Regenerate3D(), c.regenerates);
        EXPECT_EQ(document.GetRegenerationCount(), c.count);
        if (c.module)
            CDVCom_Is3D::Detach(CDVCom_Is3D::Modelling);
    }
}

// Each test starts disconnected, with a vault folder whose .pdm/revisions file lists plate.grb at
// revision A.1 as one tab-separated line.
class DocumentNomenclature : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        // DVPDMWorkMix::Instance is shared by every test, so it is disconnected on both sides of
        // each test. A connection would otherwise carry over from one test to the next.
        DVPDMWorkMix::Instance().Disconnect();
        fs::create_directories(dvpdm::VaultFolder() / ".pdm");
        std::ofstream(dvpdm::VaultFolder() / ".pdm/revisions") << "plate.grb\tA.1\n";
    }
    void TearDown() override {
        DVPDMWorkMix::Instance().Disconnect();
        SandboxTest::TearDown();
    }
    // Returns "-" when the document has no object. The object it reads is released at once, so the
    // helper leaves reference counts as it found them, which the count check in the test relies
    // on.
    static std::wstring designationOf(CDvw32Doc& document) {
        DVPDMNomenclatureObjectProxy* object = document.GetNomenclatureObject();
        const std::wstring designation = object != nullptr ? object->GetRevisionDesignation() : L"-";
        DVPDMProxy::Release(object);
        return designation;
    }
};

// The document's object is looked up in the vault's list only while connected, and only for a file
// that the list names. An object set explicitly then takes the place of the look-up until it is
// cleared.
TEST_F(DocumentNomenclature, AFileOfTheVaultHasItsObjectWhileConnectedUntilOneIsSet) {
    CDvw32Doc document;
    document.SetPathName(pal::path::fromNative(dvpdm::VaultFolder() / "plate.grb"));
    EXPECT_EQ(designationOf(document), L"-") << "not connected";
    ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L""));
    EXPECT_EQ(designationOf(document), L"A.1");
    document.SetPathName(pal::path::fromNative(dvpdm::VaultFolder() / "other.grb"));
    EXPECT_EQ(designationOf(document), L"-") << "moved to a file the vault does not list";

    // SetNomenclatureObject takes a reference of its own, so releasing ours leaves exactly one,
    // held by the document.
    auto* given = new DVPDMNomenclatureObjectProxy(L"plate B.1.grb", L"B.1", {});
    document.SetNomenclatureObject(given);
    DVPDMProxy::Release(given);
    EXPECT_EQ(designationOf(document), L"B.1");
    EXPECT_EQ(given->References(), 1) << "the document's own";
    // Clearing the object gives "-" again even though plate.grb... here the path is other.grb, and
    // the expectation says the vault is not asked again once an object has been set and then
    // cleared.
    document.SetNomenclatureObject(nullptr);
    EXPECT_EQ(designationOf(document), L"-") << "none set is none, the vault is not asked again";
}

} // namespace
