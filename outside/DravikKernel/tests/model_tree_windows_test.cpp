// The 3D module's model-tree windows: made from a saved state, they list a document and say a
// caption for their pane.
#include "DravikKernel/Document.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/test/hooks.h"

#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

namespace {

// The Modelling module is attached before each test and detached after it, so Instance has a
// module to return.
class ModelTreeWindows : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        CDVCom_Is3D::Attach(CDVCom_Is3D::Modelling);
    }
    void TearDown() override {
        CDVCom_Is3D::Detach(CDVCom_Is3D::Modelling);
        SandboxTest::TearDown();
    }
};

TEST_F(ModelTreeWindows, ATreeKeepsWhatItWasMadeFromAndDescribesWhatItLists) {
    CDvw32Doc document;
    document.SetTitle(L"Housing");
    struct Case {
        const wchar_t* specType;
        CDvw32Doc* document;
        const wchar_t* caption;
    };
    // An empty spec type gives the default caption "Model tree"; once a document is set, its title
    // follows the spec type after " - ".
    const Case cases[] = {
        {L"", nullptr, L"Model tree"},
        {L"Bodies", nullptr, L"Bodies"},
        {L"Bodies", &document, L"Bodies - Housing"},
    };
    CDVCom_Is3D* module = CDVCom_Is3D::Instance();
    ASSERT_NE(module, nullptr);
    for (const Case& c : cases) {
        // The state bytes come back as given, and the window stays null until one is registered.
        const std::vector<std::uint8_t> state{1, 2, 3};
        std::unique_ptr<CDVModelTreeWindow> tree = module->CreateModelTreeWindow(state, c.specType, 4);
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->GetState(), state);
        EXPECT_EQ(tree->GetGroupType(), 4);
        EXPECT_EQ(tree->GetWindow(), nullptr);
        module->SetModelTreeDocument(*tree, c.document);
        const DVModelTreeDescription description = module->DescribeModelTreeWindow(*tree);
        EXPECT_EQ(description.caption, c.caption);
        EXPECT_EQ(description.iconId, 0);
    }
}

TEST_F(ModelTreeWindows, OnlyTheDocumentItListsClosingEmptiesIt) {
    CDVCom_Is3D* module = CDVCom_Is3D::Instance();
    CDvw32Doc listed, other;
    std::unique_ptr<CDVModelTreeWindow> tree = module->CreateModelTreeWindow({}, L"", 0);
    // The handle value is only stored and compared.
    const HWND window = reinterpret_cast<HWND>(0x40);
    module->RegisterModelTreeWindow(*tree, window);
    module->SetModelTreeTheme(*tree, 2);
    module->SetModelTreeDocument(*tree, &listed);
    // Closing a document the tree does not list leaves the tree as it is. Closing the listed one
    // clears only the document, keeping the window and theme.
    module->OnModelTreeDocumentClosed(*tree, &other);
    EXPECT_EQ(tree->GetDocument(), &listed);
    module->OnModelTreeDocumentClosed(*tree, &listed);
    EXPECT_EQ(tree->GetDocument(), nullptr);
    EXPECT_EQ(tree->GetWindow(), window);
    EXPECT_EQ(tree->GetTheme(), 2);
}

} // namespace
