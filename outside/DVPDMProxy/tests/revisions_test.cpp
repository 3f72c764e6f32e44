// The vault's revisions: which files have a nomenclature object, the revisions offered for one,
// a revision made from a candidate and taken back, and the failures the vault can be told to give.
#include "DVPDMProxy/Revisions.h"
#include "DVPDMProxy/WorkMix.h"

#include "pal/path.h"
#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Connecting in SetUp means every test here runs connected. The revisions file gives per line a
// vault path, its designation and any candidates, tab separated; a candidate may carry text after
// "=".
class Revisions : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        DVPDMWorkMix::Instance().Disconnect();
        put("Parts/plate A.1.grb");
        put("Parts/rib.grb");
        // Here "plate A.1" has designation A.1 and candidates B.1 (with text "approved") and A.2.
        // "rib" has an empty designation and no candidates.
        put(".pdm/revisions", "Parts/plate A.1.grb\tA.1\tB.1=approved\tA.2\n"
                              "Parts/rib.grb\t\n");
        ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L""));
    }
    void TearDown() override {
        DVPDMWorkMix::Instance().Disconnect();
        SandboxTest::TearDown();
    }
    static fs::path vault() { return dvpdm::VaultFolder(); }
    static void put(const std::string& relative, const std::string& bytes = "x") {
        fs::create_directories((vault() / relative).parent_path());
        std::ofstream(vault() / relative) << bytes;
    }
    // Turns a vault-relative name into the program's full path form, which the lookups take.
    static std::wstring full(const std::string& relative) {
        return pal::path::fromNative(vault() / relative);
    }
};

// A working copy under .pdm/work maps back to the same vault path and designation as the vault
// file itself. Unlisted paths, the control folder, paths outside the vault and an empty path give
// no object.
TEST_F(Revisions, AListedFileOfTheVaultOrItsWorkingFolderHasItsObject) {
    const struct {
        const char* name;
        std::wstring path;
        const wchar_t* vaultPath; // null: no object
        const wchar_t* designation;
    } cases[] = {
        {"a vault file", full("Parts/plate A.1.grb"), L"Parts/plate A.1.grb", L"A.1"},
        {"its working copy", full(".pdm/work/Parts/plate A.1.grb"), L"Parts/plate A.1.grb", L"A.1"},
        {"no designation yet", full("Parts/rib.grb"), L"Parts/rib.grb", L""},
        {"not listed", full("Parts/other.grb"), nullptr, nullptr},
        {"the control folder", full(".pdm/revisions"), nullptr, nullptr},
        {"outside the vault", full("../plate A.1.grb"), nullptr, nullptr},
        {"no path", L"", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DVPDMNomenclatureObjectProxy* object = dvpdm::FindNomenclatureObject(c.path);
        // Comparing presence first keeps a missing object from being dereferenced below.
        ASSERT_EQ(object != nullptr, c.vaultPath != nullptr);
        if (object == nullptr)
            continue;
        EXPECT_EQ(object->GetVaultPath(), c.vaultPath);
        EXPECT_EQ(object->GetRevisionDesignation(), c.designation);
        EXPECT_TRUE(object->CanCreateRevision());
        // Each object the lookup returns is released by the caller.
        DVPDMProxy::Release(object);
    }
    // After disconnecting, the same listed file gives no object.
    DVPDMWorkMix::Instance().Disconnect();
    EXPECT_EQ(dvpdm::FindNomenclatureObject(full("Parts/plate A.1.grb")), nullptr) << "not connected";
}

TEST_F(Revisions, ARevisionMadeFromACandidateIsListedBesideItsFileUntilItIsTakenBack) {
    DVPDMNomenclatureObjectProxy* plate = dvpdm::FindNomenclatureObject(full("Parts/plate A.1.grb"));
    ASSERT_NE(plate, nullptr);
    // Candidates come in the file's order, so index 0 is B.1 and index 1 is A.2. A candidate
    // without "=" has empty text.
    std::vector<DVPDMRevisionCandidate*> offered = plate->GetRevisionCandidates();
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0]->GetName(), L"B.1");
    EXPECT_EQ(plate->GetCandidateText(*offered[0]), L"approved");
    EXPECT_EQ(plate->GetCandidateText(*offered[1]), L"");

    // CreateRevision returns the base reference type, so the cast recovers the nomenclature
    // object.
    auto* made = dynamic_cast<DVPDMNomenclatureObjectProxy*>(plate->CreateRevision(*offered[0]));
    ASSERT_NE(made, nullptr);
    // The name "plate A.1" ends with the old designation A.1, which is swapped for B.1, giving
    // "plate B.1.grb" in the same folder.
    EXPECT_EQ(made->GetVaultPath(), L"Parts/plate B.1.grb") << "the old designation replaced";
    EXPECT_EQ(made->GetRevisionDesignation(), L"B.1");
    EXPECT_EQ(made->GetFilePath(), full("Parts/plate B.1.grb"));
    EXPECT_TRUE(made->CanCreateRevision()) << "listed now";
    // Making the same candidate again throws. Release only runs if CreateRevision returned.
    EXPECT_THROW(DVPDMProxy::Release(plate->CreateRevision(*offered[0])), DVPDMExceptionProxy)
        << "made already";

    // A file saved under the revision's name is removed by UndoCreation, while the original plate
    // file stays.
    put("Parts/plate B.1.grb", "saved");
    made->UndoCreation();
    EXPECT_FALSE(made->CanCreateRevision());
    EXPECT_FALSE(fs::exists(vault() / "Parts/plate B.1.grb")) << "the file saved for it goes too";
    EXPECT_TRUE(fs::exists(vault() / "Parts/plate A.1.grb"));
    // The plate object came from a lookup rather than from CreateRevision, so undoing it leaves it
    // listed.
    plate->UndoCreation(); // not made here: nothing
    EXPECT_TRUE(plate->CanCreateRevision());

    // A name without the old designation at its end gets the new one added.
    DVPDMNomenclatureObjectProxy* rib = dvpdm::FindNomenclatureObject(full("Parts/rib.grb"));
    ASSERT_NE(rib, nullptr);
    DVPDMRefObject* ribRevision = rib->CreateRevision(*offered[1]);
    EXPECT_EQ(dynamic_cast<DVPDMNomenclatureObjectProxy*>(ribRevision)->GetVaultPath(), L"Parts/rib A.2.grb");
    // The caller owns every object and candidate it was handed, including the undone revision, and
    // releases each once.
    for (DVPDMRefObject* object : {static_cast<DVPDMRefObject*>(made), ribRevision,
                                   static_cast<DVPDMRefObject*>(plate), static_cast<DVPDMRefObject*>(rib)})
        DVPDMProxy::Release(object);
    for (DVPDMRevisionCandidate* candidate : offered)
        DVPDMProxy::Release(candidate);
}

TEST_F(Revisions, TheVaultRefusesWhatItIsToldToAndNamesThatLeaveTheFolder) {
    DVPDMNomenclatureObjectProxy* plate = dvpdm::FindNomenclatureObject(full("Parts/plate A.1.grb"));
    ASSERT_NE(plate, nullptr);
    // Candidate names that climb out of the folder, contain a slash or colon, or are empty are
    // refused before anything is written.
    for (const wchar_t* name : {L"../B.1", L"B/1", L"", L"B:1"}) {
        DVPDMRevisionCandidate candidate(name);
        EXPECT_THROW(plate->CreateRevision(candidate), DVPDMExceptionProxy);
    }
    // The fail file can list several operations, one per line; both are refused here.
    put(".pdm/fail", "revision-candidates\nrevision-create\n");
    EXPECT_THROW(plate->GetRevisionCandidates(), DVPDMExceptionProxy);
    DVPDMRevisionCandidate next(L"B.1");
    EXPECT_THROW(plate->CreateRevision(next), DVPDMExceptionProxy);
    // The revisions file is compared byte for byte with the text SetUp wrote, so a refused call
    // has not rewritten it.
    EXPECT_EQ(pal::test::readFile(vault() / ".pdm/revisions"),
              "Parts/plate A.1.grb\tA.1\tB.1=approved\tA.2\nParts/rib.grb\t\n")
        << "nothing written";
    DVPDMProxy::Release(plate);
}

} // namespace
