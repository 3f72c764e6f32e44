// The application's library-configuration commands drive the documents browser's model.
#include "startup_fixture.h"

#include "app/CommandHandlers.h"
#include "docbrowser/ContextMenuItems.h"

#include "DVPDMProxy/Vault.h"
#include "DVPDMProxy/WorkMix.h"
#include "DVPDMProxy/test/hooks.h"

#include "DravikKernel/DocumentsMenu.h"
#include "pal/path.h"
#include "pal/test/recording_cmd_ui.h"

#include <filesystem>
#include <fstream>
#include <functional>

namespace dvapp::test {
namespace {

namespace Docs = DocumentsMenu;
namespace fs = std::filesystem;

// TearDown empties the global configuration group, so a configuration opened by one test does not
// reach the next.
class LibraryConfigurationCommands : public StartupTest {
protected:
    void TearDown() override {
        Docs::GlobalCfgGroup().Clear();
        StartupTest::TearDown();
    }
    // Runs the update handler against a recording command UI; the item counts as enabled only when
    // the handler set enabled to 1. Here that holds while the group has a configuration: false
    // before New, true after it, and false again after Close All.
    bool enabled() {
        pal::test::RecordingCmdUI item;
        handlers::UpdateLibraryConfigurations(&item);
        return item.enabled == 1;
    }
};

TEST_F(LibraryConfigurationCommands, NewSaveAllCloseAllAndOpenKeepAConfigurationInItsFile) {
    auto& group = Docs::GlobalCfgGroup();
    const std::wstring file = pal::path::fromNative(root() / "Parts.tws");
    EXPECT_FALSE(enabled());

    // answer queues the reply the next dialog gets, here the file's path.
    answer(file); // the file dialog of New
    // The configuration takes its name from the file's stem ("Parts.tws" gives "Parts"), is
    // written to that file at once and is made active.
    EXPECT_EQ(handlers::LibraryConfigurationNew(0), 1);
    ASSERT_EQ(group.GetCount(), 1u);
    Docs::IConfiguration* made = group.GetAt(0);
    EXPECT_EQ(made->GetName(), L"Parts");
    EXPECT_TRUE(made->IsActive());
    EXPECT_TRUE(fs::is_regular_file(root() / "Parts.tws"));
    EXPECT_TRUE(enabled());

    // The library's GUID is kept to show that Open brings back the saved library itself, not a new
    // one with the same name.
    made->AddLibrary(Docs::CreateLibrary(L"Bolts"));
    const Docs::Guid bolts = made->GetLibrary(0)->GetGuid();
    EXPECT_EQ(handlers::LibraryConfigurationSaveAll(0), 1);
    EXPECT_FALSE(made->IsModified());
    EXPECT_EQ(handlers::LibraryConfigurationCloseAll(0), 1);
    EXPECT_EQ(group.GetCount(), 0u);
    EXPECT_FALSE(enabled());

    answer(file); // the file dialog of Open
    EXPECT_EQ(handlers::LibraryConfigurationOpen(0), 1);
    ASSERT_EQ(group.GetCount(), 1u);
    ASSERT_EQ(group.GetAt(0)->GetLibrariesCount(), 1u);
    EXPECT_EQ(group.GetAt(0)->GetLibrary(0)->GetGuid(), bolts);

    // A cancelled New returns 0 and leaves the one open configuration alone, while the completed
    // handlers above return 1.
    answer(IDCANCEL); // New, cancelled
    EXPECT_EQ(handlers::LibraryConfigurationNew(0), 0);
    EXPECT_EQ(group.GetCount(), 1u);
}

// For a file without configuration content, Open still returns 1 but adds nothing. It shows
// exactly one message naming the file's path and leaves the file unchanged.
TEST_F(LibraryConfigurationCommands, OpeningAFileThatIsNoConfigurationTellsWhichFile) {
    const fs::path file = writeFile("notes.tws", "just some notes");
    answer(pal::path::fromNative(file));
    answer(IDOK); // the message
    EXPECT_EQ(handlers::LibraryConfigurationOpen(0), 1);
    EXPECT_EQ(Docs::GlobalCfgGroup().GetCount(), 0u);
    const auto texts = boxes();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(file.string()), std::string::npos) << texts[0];
    EXPECT_EQ(pal::test::readFile(file), "just some notes");
}

// A configuration kept in the PDM system's vault opens from its working copy as one of the PDM
// system's, by the application's command and by the browser's menu entry alike; while the work
// mix is off neither asks anything, and a file the system refuses is told and opens nothing.
TEST_F(LibraryConfigurationCommands, AConfigurationOfTheVaultOpensFromItsWorkingCopyAsThePdmSystems) {
    // The vault holds a configuration named "Standard" with one library, while Mine.tws lies
    // outside the vault in the test folder.
    const fs::path vault = dvpdm::VaultFolder();
    fs::create_directories(vault / "Configurations");
    std::ofstream(vault / "Configurations" / "Std.tws")
        << R"(<?xml version="1.0" encoding="utf-8"?>)"
           "\n"
        << R"(<LibraryConfiguration version="1" id="{6A0C2E41-83B5-4D7F-9E10-A2B4C6D8E0F1}" name="Standard">)"
        << R"(<Library id="{6A0C2E41-83B5-4D7F-9E10-A2B4C6D8E0F2}" name="Bolts" path="C:\Bolts\" />)"
        << "</LibraryConfiguration>\n";
    std::ofstream(root() / "Mine.tws") << "outside the vault";
    struct Road {
        const char* name;
        std::function<void()> run;
    };
    // Both roads go through the same three steps, so the command and the menu entry must behave
    // alike.
    const Road roads[] = {
        {"the application's command", [] { handlers::WindowOpenLibraryOrsa(0); }},
        {"the browser's menu entry", [] { Docs::ConfigurationsGroupMenuItems::OpenCfgFromORSA().Execute(); }},
    };
    auto& group = Docs::GlobalCfgGroup();
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // With the work mix off, the prompt journal must not grow and nothing opens.
        dvpdm::test::setWorkMixEnabled(false);
        const size_t asked = journal("prompt").size();
        road.run();
        EXPECT_EQ(group.GetCount(), 0u);
        EXPECT_EQ(journal("prompt").size(), asked) << "nothing is asked while the work mix is off";

        dvpdm::test::setWorkMixEnabled(true);
        // The path is given relative to the vault, where the system's dialog starts.
        answer(std::wstring(L"Configurations/Std.tws")); // the system's dialog starts in the vault
        road.run();
        ASSERT_EQ(group.GetCount(), 1u);
        Docs::IConfiguration* opened = group.GetAt(0);
        EXPECT_EQ(opened->GetName(), L"Standard");
        EXPECT_TRUE(opened->IsFromPdm());
        EXPECT_TRUE(opened->IsActive());
        // The configuration opened is the working copy under .pdm/work, not the file in the vault
        // itself.
        EXPECT_EQ(pal::path::toNative(opened->GetPath()),
                  vault / ".pdm" / "work" / "Configurations" / "Std.tws");
        ASSERT_EQ(opened->GetLibrariesCount(), 1u);

        const size_t toldBefore = boxes().size();
        // For a file outside the vault, one more message box says it is not a file of the vault,
        // and the group keeps its one configuration.
        answer(pal::path::fromNative(root() / "Mine.tws"));
        answer(IDOK); // the system's report
        road.run();
        EXPECT_EQ(group.GetCount(), 1u);
        const auto told = boxes();
        ASSERT_EQ(told.size(), toldBefore + 1);
        EXPECT_NE(told.back().find("not a file of the vault"), std::string::npos) << told.back();

        // Emptied so that the second road starts with no configuration, as the count checks above
        // expect.
        group.Clear();
    }
    // Leaves the work mix off for later tests, since each round turned it on.
    dvpdm::test::setWorkMixEnabled(false);
}

} // namespace
} // namespace dvapp::test
