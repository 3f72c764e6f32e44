// The run and update functions of the named commands that act without a document.
#include "startup_fixture.h"

#include "app/CommandHandlers.h"
#include "app/DocumentPipeline.h"

#include "DVDiagnostics/DVLog.h"
#include "DVPDMProxy/test/hooks.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikUI/XML.h"
#include "app/NamedCommandTable.h"
#include "docbrowser/SaveAsRevision.h"
#include "pal/path.h"
#include "pal/test/recording_cmd_ui.h"

#include "windows.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace dvapp::test {
namespace {

class CommandHandlers : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        app = std::make_unique<DravikApp>();
        app->SetRegistryKey(L"Dravik");
        app->SetRegistryProfileName(L"DRAVIK CAD 18.0");
    }

    static void setProtectionSwitch(DWORD value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Dravik\\DRAVIK CAD 18.0", 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, L"DisableDocumentProtection", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                       sizeof(value));
        RegCloseKey(key);
    }
};

using pal::test::RecordingCmdUI;

TEST_F(CommandHandlers, StartUpRegistersTheEditionsCommandsAndTheKernelIdentifiers) {
    writeProductIni("[SETTINGS]\nConfig=2D\n");
    start();
    const auto registry = dvkernel::test::registeredCommands();
    EXPECT_EQ(registry.at(1019).name, L"Quit");
    EXPECT_EQ(registry.count(1064), 0u) << "no 3D documents in the 2D edition";
    EXPECT_EQ(registry.at(1470).name, L"MovetoModel");
    EXPECT_EQ(registry.at(2104).name, L"StereoMode");
    stop();
}

TEST_F(CommandHandlers, DisabledProtectionRefusesTheAccessWizardWithoutLoadingIt) {
    setProtectionSwitch(1);
    EXPECT_TRUE(IsDocumentProtectionDisabled());
    EXPECT_EQ(handlers::DocumentSetAccess(0), 0);
    EXPECT_TRUE(boxes().empty());
    RecordingCmdUI item;
    handlers::UpdateDocumentSetAccess(&item);
    EXPECT_EQ(item.enabled, 0);
}

TEST_F(CommandHandlers, AMissingAccessModuleIsReported) {
    setProtectionSwitch(0); // any value but 1 leaves protection on
    EXPECT_FALSE(IsDocumentProtectionDisabled());
    RecordingCmdUI item;
    item.enabled = 0;
    handlers::UpdateDocumentSetAccess(&item);
    EXPECT_EQ(item.enabled, 1);

    answer(IDOK);
    EXPECT_EQ(handlers::DocumentSetAccess(0), 0);
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Cannot load module DVDocAccess.dll"}));
}

TEST_F(CommandHandlers, TheAccessWizardIsLoadedFromTheProgramFolderOnly) {
    // A wizard in the system folder is not the program's.
    std::filesystem::copy_file(binDir() / "doc_access_wizard.so", pal::folders::system() / "DVDocAccess.so");
    answer(IDOK);
    EXPECT_EQ(handlers::DocumentSetAccess(0), 0);
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Cannot load module DVDocAccess.dll"}));
}

TEST_F(CommandHandlers, CheckForUpdatesOpensThePageOfTheBrand) {
    const struct {
        int brand;
        std::string file;
    } cases[] = {
        {0, "https://updates.dravik.example/check_for_updates/index.php?major=18&minor=0&build=21&revision=0"
            "&lang=ru&product=3D&platform=x64"},
        {3, "https://www.ostrel.example"}, // Ostrel
    };
    // The product is the one the configuration names, as the callback object tells it.
    Dravik::UI::XML::SetProduct(1);
    for (const auto& c : cases) {
        const size_t before = journal("ShellExecute").size();
        GlobalContainer::Instance().InitSessionLocale(L"Rus", true, c.brand);
        EXPECT_EQ(handlers::CheckForUpdates(0), 1);
        const auto launches = journal("ShellExecute");
        ASSERT_EQ(launches.size(), before + 1) << c.brand;
        EXPECT_EQ(launches.back().get("verb"), "open");
        EXPECT_EQ(launches.back().get("file"), c.file);
        EXPECT_EQ(launches.back().get("show"), "5");
    }
    Dravik::UI::XML::SetProduct(-1);
}

TEST_F(CommandHandlers, TheUpdatePageNamesVersionLanguageAndProduct) {
    EXPECT_EQ(handlers::UpdatePageAddress(false, L"ru", L"DravikCad"),
              L"https://updates.dravik.example/check_for_updates/"
              L"index.php?major=18&minor=0&build=21&revision=0&lang=ru"
              L"&product=DravikCad&platform=x64");
    // The Ostrel brand has its own page and formats nothing.
    EXPECT_EQ(handlers::UpdatePageAddress(true, L"ru", L"DravikCad"), L"https://www.ostrel.example");
}

TEST_F(CommandHandlers, HelpContextsNestAroundDialogs) {
    EXPECT_EQ(app->SetHelpContext(100100, nullptr, 1), 1u); // the first dialog sets it
    EXPECT_EQ(app->SetHelpContext(125800, L"other.chm", 1), 100100u);
    EXPECT_EQ(app->GetHelpContextId(), 100100u) << "a nested dialog does not change it";
    app->SetHelpContext(7, nullptr, -1);
    EXPECT_EQ(app->GetHelpContextId(), 100100u);
    app->SetHelpContext(1, L"FEA.chm", -1); // back at level 0
    EXPECT_EQ(app->GetHelpContextId(), 1u);
    EXPECT_EQ(app->GetHelpContextFile(), L"FEA.chm");
}

TEST_F(CommandHandlers, HandlersWithoutAMainFrameAnswerHandled) {
    EXPECT_EQ(GetMainFrame(), nullptr);
    for (auto run : {handlers::WindowTileHorizontal, handlers::WindowCascade, handlers::WindowArrangeIcons,
                     handlers::WindowTileVertical, handlers::EditMaterials, handlers::Settings})
        EXPECT_EQ(run(0), 1);
}

// Every PDM command asks the one work mix: its run and update functions follow the switch.
TEST_F(CommandHandlers, EveryPdmCommandFollowsTheWorkMix) {
    CDvw32Doc drawing, embedded;
    embedded.SetEmbeddedLinkId(L"{embedded}");
    CDvw32Doc* const document = &drawing;
    const DocumentUpdateFunction updates[] = {handlers::UpdatePdmSave, handlers::UpdateSelectOrsaMaterial};
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        dvpdm::test::setWorkMixEnabled(enabled);
        for (const DocumentUpdateFunction update : updates) {
            RecordingCmdUI item;
            update(document, &item);
            EXPECT_EQ(item.enabled, enabled ? 1 : 0);
            // A drawing embedded in another is saved and given materials through its holder.
            RecordingCmdUI ofEmbedded;
            update(&embedded, &ofEmbedded);
            EXPECT_EQ(ofEmbedded.enabled, 0);
        }
        // Save as revision asks more of the document, but nothing without the work mix.
        if (!enabled) {
            RecordingCmdUI item;
            UpdateDocumentSaveAsRevision(document, &item);
            EXPECT_EQ(item.enabled, 0);
        }
        if (enabled)
            answer(IDCANCEL); // the PDM system's choice of an object
        EXPECT_EQ(handlers::WindowOpenOrsa(0), enabled ? 1 : 0);
        if (enabled)
            answer(IDCANCEL); // the PDM system's choice of a configuration
        EXPECT_EQ(handlers::WindowOpenLibraryOrsa(0), enabled ? 1 : 0);
        EXPECT_EQ(handlers::SelectOrsaMaterial(nullptr), 0);
    }
    dvpdm::test::setWorkMixEnabled(false);
}

// The photo view is the 3D module's: without one that offers it the commands are greyed with
// their reason and do nothing; with one, they answer the low byte of what it answers.
TEST_F(CommandHandlers, ThePhotoCommandsAreThe3DModulesAndAnswerItsLowByte) {
    RecordingCmdUI item;
    handlers::UpdatePhotoView(nullptr, &item);
    EXPECT_EQ(item.enabled, 0);
    EXPECT_EQ(handlers::ViewPhoto(nullptr), 0);

    CDVCom_Is3D::Attach(CDVCom_Is3D::Modelling);
    handlers::UpdatePhotoView(nullptr, &item);
    EXPECT_EQ(item.enabled, 0) << "a module without a photo view";

    std::vector<UINT> asked;
    CDVCom_Is3D::SetPhotoOperations([&](UINT command, CDvw32Doc*) {
        asked.push_back(command);
        return command == 1419 ? 0x1201 : 0x300;
    });
    handlers::UpdatePhotoView(nullptr, &item);
    EXPECT_EQ(item.enabled, 1);
    EXPECT_EQ(handlers::ViewPhoto(nullptr), 1);
    EXPECT_EQ(handlers::PhotoProperties(nullptr), 0);
    EXPECT_EQ(asked, (std::vector<UINT>{1419, 3182}));
    CDVCom_Is3D::SetPhotoOperations(nullptr);
    CDVCom_Is3D::Detach(CDVCom_Is3D::Modelling);
}

} // namespace
} // namespace dvapp::test
