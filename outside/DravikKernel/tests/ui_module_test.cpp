/*
 * Checks the UI module proxy's list of main frames and its main window, the 3D module's kind and
 * its answers to the shell, the count of resource failures, the edit module's attach state, a
 * document asked for from a missing prototype, and how command identifiers parse and compare. The
 * fixture resets the kernel before and after each test and clears the trace first, so every trace
 * check sees only that test's calls. Frames are the addresses of local ints.
 */
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikKernel/test/hooks.h"

#include "DVDiagnostics/test/hooks.h"
#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include <vector>

// The fixture takes the name of the module it tests, so that the suite does; a namespace of its
// own keeps it from hiding that module's namespace elsewhere in the test program.
namespace {
namespace ui_module_suite {

class UIModule : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        dvkernel::test::reset();
        dvtrace::test::clear();
    }
    void TearDown() override {
        dvkernel::test::reset();
        SandboxTest::TearDown();
    }
    // The proxy never looks inside a frame; distinct addresses are all it needs.
    static CFrameWnd* frame(int& slot) { return reinterpret_cast<CFrameWnd*>(&slot); }

    // Collects the frames ForEachMainFrame visits, in the order visited.
    std::vector<CFrameWnd*> enumerate() {
        std::vector<CFrameWnd*> seen;
        UIModuleProxy::Instance().ForEachMainFrame([&](CFrameWnd* f) { seen.push_back(f); });
        return seen;
    }
};

TEST_F(UIModule, FramesAreEnumeratedOnceEachInTheOrderAdded) {
    int a = 0, b = 0, c = 0;
    auto& ui = UIModuleProxy::Instance();
    EXPECT_TRUE(enumerate().empty());
    ui.AddMainFrame(frame(a));
    ui.AddMainFrame(frame(b));
    // A repeated frame and nullptr are ignored, and removing a frame twice does nothing more, so
    // each frame appears once.
    ui.AddMainFrame(frame(a));
    ui.AddMainFrame(nullptr);
    ui.AddMainFrame(frame(c));
    EXPECT_EQ(enumerate(), (std::vector<CFrameWnd*>{frame(a), frame(b), frame(c)}));
    ui.RemoveMainFrame(frame(b));
    ui.RemoveMainFrame(frame(b));
    EXPECT_EQ(enumerate(), (std::vector<CFrameWnd*>{frame(a), frame(c)}));
}

TEST_F(UIModule, AnActionMayRemoveFramesWhileTheEnumerationRuns) {
    int a = 0, b = 0;
    auto& ui = UIModuleProxy::Instance();
    ui.AddMainFrame(frame(a));
    ui.AddMainFrame(frame(b));
    std::vector<CFrameWnd*> seen;
    ui.ForEachMainFrame([&](CFrameWnd* f) {
        seen.push_back(f);
        // Each frame removes itself while it is visited; both are still visited and the list ends
        // empty.
        ui.RemoveMainFrame(f);
    });
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(enumerate().empty());
}

TEST_F(UIModule, TheMainWindowIsWhatTheUIModuleSet) {
    int w = 0;
    EXPECT_EQ(UIModuleProxy::Instance().GetMainWindow(), nullptr);
    UIModuleProxy::Instance().SetMainWindow(reinterpret_cast<CWnd*>(&w));
    EXPECT_EQ(UIModuleProxy::Instance().GetMainWindow(), reinterpret_cast<CWnd*>(&w));
    // The reset clears the main window set before it.
    dvkernel::test::reset();
    EXPECT_EQ(UIModuleProxy::Instance().GetMainWindow(), nullptr);
}

TEST_F(UIModule, TheThreeDModuleReportsTheHighestKindAttached) {
    EXPECT_EQ(CDVCom_Is3D::Instance(), nullptr);
    // The kind follows the highest kind attached: 1 with SolidEdit, 2 once Modelling joins, 1
    // again when Modelling leaves, and no instance once both are detached.
    CDVCom_Is3D::Attach(CDVCom_Is3D::SolidEdit);
    ASSERT_NE(CDVCom_Is3D::Instance(), nullptr);
    EXPECT_EQ(CDVCom_Is3D::Instance()->GetKind(), 1);
    CDVCom_Is3D::Attach(CDVCom_Is3D::Modelling);
    EXPECT_EQ(CDVCom_Is3D::Instance()->GetKind(), 2);
    CDVCom_Is3D::Detach(CDVCom_Is3D::Modelling);
    EXPECT_EQ(CDVCom_Is3D::Instance()->GetKind(), 1);
    CDVCom_Is3D::Detach(CDVCom_Is3D::SolidEdit);
    EXPECT_EQ(CDVCom_Is3D::Instance(), nullptr);
}

// What the shell tells the 3D module is written down; a command state a module answers exactly
// takes the place of the available/not available answer.
TEST_F(UIModule, TheThreeDModuleHearsTheShellAndAnswersCommandStatesAsDeclared) {
    CDVCom_Is3D::Attach(CDVCom_Is3D::Modelling);
    CDVCom_Is3D* module = CDVCom_Is3D::Instance();
    module->RefreshWindows();
    module->SetShellDisabled(true);
    module->SetShellDisabled(false);
    EXPECT_EQ(
        dvtrace::test::callsOf("DravikKernel"),
        (std::vector<std::string>{"CDVCom_Is3D::RefreshWindows()", "CDVCom_Is3D::SetShellDisabled(true)",
                                  "CDVCom_Is3D::SetShellDisabled(false)"}));
    struct Case {
        UINT id;
        int result;
        int state;
    };
    // 1199 is left alone and gets 1 with state 0; 1200, made unavailable, gets 0 with state 1;
    // 1201 and 1202 answer exactly what was declared for them.
    CDVCom_Is3D::SetCommandAvailable(1200, false);
    CDVCom_Is3D::SetCommandStateAnswer(1201, 0, 0);
    CDVCom_Is3D::SetCommandStateAnswer(1202, 7, 2);
    CDVCom_Is3D::SetCommandAvailable(1202, false); // the exact answer stays first
    for (const Case& c : {Case{1199, 1, 0}, Case{1200, 0, 1}, Case{1201, 0, 0}, Case{1202, 7, 2}}) {
        SCOPED_TRACE(c.id);
        // Starting from -1 shows that every call writes the state, even when it writes 0.
        int state = -1;
        EXPECT_EQ(module->GetCommandState(c.id, state), c.result);
        EXPECT_EQ(state, c.state);
    }
    CDVCom_Is3D::Detach(CDVCom_Is3D::Modelling);
}

// A command bar's failure to get a resource is counted by the UI module until the kernel resets.
TEST_F(UIModule, ResourceFailuresAreCountedUntilTheReset) {
    UIModuleProxy& ui = UIModuleProxy::Instance();
    EXPECT_EQ(ui.GetResourceFailureCount(), 0);
    // Each call adds one to the count.
    ui.OnResourceNotAvailable();
    ui.OnResourceNotAvailable();
    EXPECT_EQ(ui.GetResourceFailureCount(), 2);
    dvkernel::test::reset();
    EXPECT_EQ(ui.GetResourceFailureCount(), 0);
}

TEST_F(UIModule, TheEditModuleIsLoadedWhileAttached) {
    EXPECT_FALSE(EditModuleProxy::Instance().IsLoaded());
    EditModuleProxy::Attach();
    EXPECT_TRUE(EditModuleProxy::Instance().IsLoaded());
    EditModuleProxy::Detach();
    // A second Detach with nothing attached still leaves the module unloaded.
    EditModuleProxy::Detach();
    EXPECT_FALSE(EditModuleProxy::Instance().IsLoaded());
}

TEST_F(UIModule, ADocumentFromAMissingPrototypeIsAskedForAndNoneIsMade) {
    // Nothing is made from the missing prototype, and the trace shows the one call with its path.
    EXPECT_EQ(DocumentManager::Instance().CreateAndSaveNewDocumentFromPrototype(L"C:\\p\\part.dvp", {}),
              nullptr);
    EXPECT_EQ(dvtrace::test::callsOf("DravikKernel"),
              (std::vector<std::string>{"CreateAndSaveNewDocumentFromPrototype(C:\\p\\part.dvp)"}));
}

} // namespace ui_module_suite
} // namespace

#include "DravikKernel/ApplicationCommand.h"

namespace {

TEST(ApplicationCommands, IdentifiersParseWithOrWithoutBracesAndNothingElse) {
    // Braces are optional and hex digits match without regard to case; the first group's first
    // byte becomes bytes[0] and the last byte becomes bytes[15].
    const auto id = Dravik::UniqueIdentifier::TryParse(L"{F5CBECA0-3A0A-11CF-A3A7-004F56009C20}");
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(id->bytes[0], 0xF5);
    EXPECT_EQ(id->bytes[15], 0x20);
    EXPECT_EQ(Dravik::UniqueIdentifier::TryParse(L"f5cbeca0-3a0a-11cf-a3a7-004f56009c20"), id);
    // Refused: an empty text, a short last group, a wrong separator, a non-hex digit and a plain
    // name.
    for (const wchar_t* bad :
         {L"", L"{F5CBECA0-3A0A-11CF-A3A7-004F56009C2}", L"F5CBECA0x3A0A-11CF-A3A7-004F56009C20",
          L"{G5CBECA0-3A0A-11CF-A3A7-004F56009C20}", L"DVOPT"})
        EXPECT_FALSE(Dravik::UniqueIdentifier::TryParse(bad).has_value());
}

TEST(ApplicationCommands, IdentityIsTheAddOnAndTheInternalNumber) {
    const auto key = *Dravik::UniqueIdentifier::TryParse(L"{F5CBECA0-3A0A-11CF-A3A7-004F56009C20}");
    // A managed command is identified by its number and identifier together; the third argument
    // does not count.
    const ApplicationCommand managed(7, key, false);
    EXPECT_TRUE(managed.IsEqualID(ApplicationCommand(7, key, true)));
    EXPECT_FALSE(managed.IsEqualID(ApplicationCommand(8, key, false)));
    // A classic command is identified by its name, compared with case, and its number; the two
    // kinds never match each other, either way.
    const CDVAppCommand classic(L"DVOPT", 7, false);
    EXPECT_TRUE(classic.IsEqualID(CDVAppCommand(L"DVOPT", 7, true)));
    EXPECT_FALSE(classic.IsEqualID(CDVAppCommand(L"dvopt", 7, false)));
    EXPECT_FALSE(classic.IsEqualID(managed));
    EXPECT_FALSE(managed.IsEqualID(classic));
}

} // namespace
