// The vault's add-document road: the dialog a file to add is named in, and the document it is
// registered as before the program writes it.
#include "DVPDMProxy/AddDocument.h"
#include "DVPDMProxy/Vault.h"
#include "DVPDMProxy/WorkMix.h"
#include "DVPDMProxy/test/hooks.h"

#include "pal/path.h"
#include "pal/test/sandbox_test.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace {

namespace fs = std::filesystem;

// Each test starts disconnected, with an empty script, a vault holding one existing document and a
// name file in the control folder. Teardown disconnects and clears again. The work mix is reached
// through Instance(), so a connection or recorded call left by one test would otherwise be seen by
// the next.
class DVPDMAddDocument : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        // Disconnect comes before clearing the script, so nothing the previous connection did is
        // recorded after the script is emptied.
        DVPDMWorkMix::Instance().Disconnect();
        dvpdm::test::clearScript();
        // This existing document is what the "already held" case refuses. The second test reads it
        // back at its end to show that a refusal leaves it as it was.
        put("Settings/old.dvenv", "kept");
        put(".pdm/name", "Works archive\n");
    }
    void TearDown() override {
        DVPDMWorkMix::Instance().Disconnect();
        dvpdm::test::clearScript();
        SandboxTest::TearDown();
    }
    static fs::path vault() { return dvpdm::VaultFolder(); }
    static void put(const fs::path& relative, const std::string& bytes) {
        fs::create_directories((vault() / relative).parent_path());
        std::ofstream(vault() / relative) << bytes;
    }
    static std::wstring in(const fs::path& native) { return pal::path::fromNative(native); }
    // The function-local static is built once and returned to every call. It proposes
    // "Evening.dvenv" and allows the "dvenv" extension.
    static const DVPDMAddDialogParameters& profile() {
        static const DVPDMAddDialogParameters parameters(L"Evening.dvenv", {L"dvenv", L"dvenv"});
        return parameters;
    }
};

TEST_F(DVPDMAddDocument, TheDialogNamesAFileOfTheVaultWithAnAllowedExtensionAndItsFolder) {
    DVPDMAddDialogResult result;
    // While disconnected the dialog returns false without raising any prompt, which the empty
    // journal below confirms.
    EXPECT_FALSE(dvpdm::RunAddDocumentDialog(nullptr, profile(), result)) << "not connected";
    EXPECT_TRUE(journal("prompt").empty()) << "nothing is asked while not connected";
    ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L""));

    struct Case {
        const char* name;
        std::optional<std::wstring> answer; // none: the person cancels
        bool chosen;
        bool refused;
        const wchar_t* fileName;
        fs::path folder;
    };
    // Each case scripts the dialog's reply. "Night.DVENV" passes the "dvenv" filter and keeps its
    // own spelling, so the extension is compared without case while the name is returned as typed.
    // Replies outside the vault, in the control folder or with another extension throw instead of
    // returning.
    const Case cases[] = {
        {"the proposed name in the vault's own folder", in(vault() / "Evening.dvenv"), true, false,
         L"Evening.dvenv", vault()},
        {"a folder of the vault", in(vault() / "Settings" / "Night.DVENV"), true, false, L"Night.DVENV",
         vault() / "Settings"},
        {"cancelled", std::nullopt, false, false, L"", {}},
        {"outside the vault", in(root() / "Evening.dvenv"), false, true, L"", {}},
        {"the control folder", in(vault() / ".pdm" / "Evening.dvenv"), false, true, L"", {}},
        {"an extension the document may not have", in(vault() / "Evening.txt"), false, true, L"", {}},
    };
    for (const Case& c : cases) {
        // answer() sets what the next prompt returns: a full path as if the person picked it, or
        // IDCANCEL.
        if (c.answer)
            answer(*c.answer);
        else
            answer(IDCANCEL);
        DVPDMAddDialogResult chosen;
        if (c.refused) {
            EXPECT_THROW(dvpdm::RunAddDocumentDialog(nullptr, profile(), chosen), DVPDMExceptionProxy)
                << c.name;
            // A refused case throws, so its result object is never inspected.
            continue;
        }
        // A cancel returns false and leaves the file name empty.
        EXPECT_EQ(dvpdm::RunAddDocumentDialog(nullptr, profile(), chosen), c.chosen) << c.name;
        EXPECT_EQ(chosen.fileName, c.fileName) << c.name;
        if (c.chosen) {
            // The folder is only compared for a chosen file; after a cancel it is not looked at.
            ASSERT_NE(chosen.folder, nullptr) << c.name;
            EXPECT_EQ(pal::path::toNative(chosen.folder->GetPath()), c.folder) << c.name;
        }
    }
    // The caption is taken from the first prompt, which is the first case's, because the
    // disconnected call at the top recorded none.
    const auto prompts = journal("prompt");
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts.front().get("caption"), "Add to the PDM system");
}

TEST_F(DVPDMAddDocument, ANewDocumentIsRegisteredInItsFolderAndAnythingElseIsRefusedWithNothingWritten) {
    // Both folder objects outlive the case table, which holds them by reference.
    const DVPDMFolderObject top(in(vault())), settings(in(vault() / "Settings"));
    EXPECT_EQ(dvpdm::AddDocument(in(vault() / "Evening.dvenv"), top), nullptr) << "not connected";
    ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L""));

    struct Case {
        const char* name;
        fs::path file;
        const DVPDMFolderObject& folder;
        bool added;
    };
    // Only a file that does not yet exist, inside the vault and directly in the given folder, is
    // registered. "Evening.dvenv" against the Settings folder is refused because its folder does
    // not match.
    const Case cases[] = {
        {"a new file at the vault's top", vault() / "Evening.dvenv", top, true},
        {"a new file of a folder", vault() / "Settings" / "Night.dvenv", settings, true},
        {"a file the vault holds already", vault() / "Settings" / "old.dvenv", settings, false},
        {"a file of another folder", vault() / "Evening.dvenv", settings, false},
        {"a file outside the vault", root() / "Evening.dvenv", top, false},
    };
    for (const Case& c : cases) {
        if (!c.added) {
            EXPECT_THROW(dvpdm::AddDocument(in(c.file), c.folder), DVPDMExceptionProxy) << c.name;
            continue;
        }
        const std::shared_ptr<DVPDMFileObject> document = dvpdm::AddDocument(in(c.file), c.folder);
        // A refused add throws rather than returning null; null is only the disconnected answer
        // above.
        ASSERT_NE(document, nullptr) << c.name;
        EXPECT_EQ(pal::path::toNative(document->GetPath()), c.file) << c.name;
        // Registration leaves the file absent on disk: nothing was written for either added case.
        EXPECT_FALSE(fs::exists(c.file)) << c.name << ": the program writes the file, not the system";
    }
    EXPECT_EQ(pal::test::readFile(vault() / "Settings" / "old.dvenv"), "kept");
    const auto calls = dvpdm::test::calls();
    // Two calls means one for each added document; the refused cases recorded nothing.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], L"add " + in(vault() / "Evening.dvenv"));

    // A vault told to refuse either step throws, and adds nothing.
    put(".pdm/fail", "add-dialog");
    DVPDMAddDialogResult chosen;
    EXPECT_THROW(dvpdm::RunAddDocumentDialog(nullptr, profile(), chosen), DVPDMExceptionProxy);
    // Writing the fail file again replaces its content, so now only the add-document step is
    // refused.
    put(".pdm/fail", "add-document");
    EXPECT_THROW(dvpdm::AddDocument(in(vault() / "Late.dvenv"), top), DVPDMExceptionProxy);
    // The count is still 2, so the refused add recorded no call.
    EXPECT_EQ(dvpdm::test::calls().size(), 2u);
}

} // namespace
