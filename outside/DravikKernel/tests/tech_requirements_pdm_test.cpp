// A drawing's requirements and the PDM system's standard requirements: import as one change,
// export and delete there outside the drawing's history, sync as one change, the link kept in
// the file, and a PDM system that is off or failing changing nothing.
#include "DVPDMProxy/TechReqs.h"
#include "DVPDMProxy/WorkMix.h"
#include "DravikKernel/DocumentFile.h"
#include "DravikKernel/TechRequirements.h"
#include "DravikKernel/test/hooks.h"

#include "DVDiagnostics/test/hooks.h"
#include "pal/test/sandbox_test.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace Dravik;
namespace fs = std::filesystem;

// Each test gets a fresh kernel, a PDM connection whose vault lists two standard requirements with
// ids 1 and 2, and an empty drawing with one A3 sheet; m_ is taken from doc_ and is used only
// while doc_ lives.
class PdmRequirements : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        dvkernel::test::reset();
        // Disconnecting first means Connect starts from no connection, whatever an earlier test
        // left behind.
        DVPDMWorkMix::Instance().Disconnect();
        // The list is written before Connect, one entry per line as id, tab and text; tests
        // rewrite it to change what the PDM side holds.
        put("requirements", "1\tRoughness Ra 3.2\n2\tSharp edges blunted\n");
        ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L""));
        doc_ = std::make_unique<CDvw32Doc>();
        doc_->Cont2D()->SetPages({{PageKind::Sheet, 420, 297, L"A3"}});
        m_ = GetTechRequirementManager(doc_.get());
    }
    void TearDown() override {
        // The document is destroyed first, while the connection and kernel state it was made under
        // still stand.
        doc_.reset();
        DVPDMWorkMix::Instance().Disconnect();
        dvkernel::test::reset();
        SandboxTest::TearDown();
    }
    static fs::path control() { return dvpdm::VaultFolder() / ".pdm"; }
    // Creates the control folder when needed and replaces the named file; binary mode keeps each
    // "\n" as written, so vaultList can compare byte for byte.
    static void put(const char* name, const std::string& bytes) {
        fs::create_directories(control());
        std::ofstream(control() / name, std::ios::binary) << bytes;
    }
    // Reads the whole list back as it is on disk, to see what exports and deletes did on the PDM
    // side.
    static std::string vaultList() {
        std::ifstream in(control() / "requirements", std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // Requirements as "text", with "@id" when linked.
    std::vector<std::wstring> rows() const {
        std::vector<std::wstring> out;
        for (const TechRequirement* r : m_->GetAll()) {
            // Checked on every read: a requirement counts as from the PDM exactly when it carries
            // a PDM id.
            EXPECT_EQ(r->GetSourceType() == kTechRequirementFromPdm, !r->GetPdmId().empty());
            // For example, text "Roughness Ra 3.2" linked to id "1" gives "Roughness Ra 3.2@1".
            out.push_back(r->GetText() + (r->GetPdmId().empty() ? L"" : L"@" + r->GetPdmId()));
        }
        return out;
    }
    // Counting undo steps before and after a call shows how many history entries that call made.
    std::size_t steps() const { return doc_->Cont2D()->GetUndoCount(); }

    std::unique_ptr<CDvw32Doc> doc_;
    TechRequirementManager* m_ = nullptr;
};

using Rows = std::vector<std::wstring>;

TEST_F(PdmRequirements, ChosenEntriesComeInLinkedAsOneChangeAndTheLinkIsKeptInTheFile) {
    auto offered = DVPDMTechReqService::GetStandardRequirements();
    ASSERT_EQ(offered.size(), 2u);
    m_->Create(L"Own", {}, {});
    const std::size_t before = steps();
    // The entries are chosen in reverse order, and the rows below show that requirements follow
    // the order given, not the vault's.
    ASSERT_TRUE(m_->ImportStandardReqsFromOrsa({offered[1], offered[0]}));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(rows(), (Rows{L"Own", L"Sharp edges blunted@2", L"Roughness Ra 3.2@1"}));
    EXPECT_FALSE(m_->ImportStandardReqsFromOrsa({})) << "nothing chosen, nothing made";

    CDvw32Doc read;
    std::wstring error;
    ASSERT_TRUE(grb::Decode(grb::Encode(*doc_), read, &error)) << pal::text::toUtf8(error);
    // The whole state, links included, comes back from an encode and decode.
    EXPECT_EQ(GetTechRequirementManager(&read)->GetState(), m_->GetState());

    // One undo takes away both imported requirements, since their import was a single step.
    doc_->Cont2D()->Undo();
    EXPECT_EQ(rows(), (Rows{L"Own"}));
}

TEST_F(PdmRequirements, ExportAndDeleteThereAreNoStepsAndNoUndoTakesTheirLinkBack) {
    m_->Create(L"Paint grey", {}, {});
    m_->Create(L"Other", {}, {});
    // Indexes start at 1, so this is the first requirement created, "Paint grey".
    TechRequirement* paint = m_->GetByIndex(1);
    const std::size_t before = steps();

    ASSERT_TRUE(m_->AddToOrsaWorkItem(*paint));
    EXPECT_EQ(steps(), before) << "the PDM side only";
    // No step is recorded, yet the document is marked modified, so the new link still gets saved.
    EXPECT_TRUE(doc_->Cont2D()->IsModified());
    // The export appends the text under id 3, after the two entries already there.
    EXPECT_EQ(vaultList(), "1\tRoughness Ra 3.2\n2\tSharp edges blunted\n3\tPaint grey\n");
    EXPECT_FALSE(m_->AddToOrsaWorkItem(*paint)) << "already linked";

    // Undoing and redoing an unrelated later step leaves the link in place, because the export is
    // not part of the history.
    doc_->Cont2D()->Undo(); // the second requirement's creation
    doc_->Cont2D()->Redo();
    EXPECT_EQ(rows(), (Rows{L"Paint grey@3", L"Other"}));

    // With true the vault entry is removed as well; the third test passes false, and there the
    // list stays.
    ASSERT_TRUE(m_->DeleteInOrsa(*paint, true));
    EXPECT_EQ(steps(), before);
    EXPECT_EQ(vaultList(), "1\tRoughness Ra 3.2\n2\tSharp edges blunted\n");
    doc_->Cont2D()->Undo();
    doc_->Cont2D()->Redo();
    EXPECT_EQ(rows(), (Rows{L"Paint grey", L"Other"}));
    EXPECT_FALSE(m_->DeleteInOrsa(*paint, true)) << "not linked any more";
}

TEST_F(PdmRequirements, ALinkEndedWithoutThePdmSideIsAStepAndItsUndoBringsTheRequirementBackWhole) {
    ASSERT_TRUE(m_->ImportStandardReqsFromOrsa(DVPDMTechReqService::GetStandardRequirements()));
    TechRequirement* first = m_->GetByIndex(1);
    {
        // Unlinking and deleting share one block, so a single undo restores the requirement with
        // its text and link together.
        UndoBlock block(doc_.get(), L"Remove");
        EXPECT_TRUE(m_->DeleteInOrsa(*first, false));
        EXPECT_TRUE(m_->Delete({first}));
    }
    EXPECT_EQ(rows(), (Rows{L"Sharp edges blunted@2"}));
    EXPECT_EQ(vaultList(), "1\tRoughness Ra 3.2\n2\tSharp edges blunted\n") << "the entry stays";
    doc_->Cont2D()->Undo();
    EXPECT_EQ(rows(), (Rows{L"Roughness Ra 3.2@1", L"Sharp edges blunted@2"}));
}

TEST_F(PdmRequirements, SyncTakesTheEntriesTextsAndEndsTheLinksOfThoseGoneAsOneChange) {
    ASSERT_TRUE(m_->ImportStandardReqsFromOrsa(DVPDMTechReqService::GetStandardRequirements()));
    m_->Create(L"Own", {}, {});
    EXPECT_FALSE(m_->SyncRequirementsWithOrsa()) << "nothing differs";
    // Entry 1 gets a new text and entry 2 leaves the vault.
    put("requirements", "1\tRoughness Ra 1.6\n");
    const std::size_t before = steps();
    ASSERT_TRUE(m_->SyncRequirementsWithOrsa());
    EXPECT_EQ(steps(), before + 1);
    // Entry 1's text is taken over; entry 2 keeps its text but loses its link; the unlinked "Own"
    // is left alone.
    EXPECT_EQ(rows(), (Rows{L"Roughness Ra 1.6@1", L"Sharp edges blunted", L"Own"}));
    doc_->Cont2D()->Undo();
    EXPECT_EQ(rows(), (Rows{L"Roughness Ra 3.2@1", L"Sharp edges blunted@2", L"Own"}));
}

TEST_F(PdmRequirements, APdmSystemThatIsOffOrFailsChangesNothing) {
    ASSERT_TRUE(m_->ImportStandardReqsFromOrsa(DVPDMTechReqService::GetStandardRequirements()));
    m_->Create(L"Own", {}, {});
    // The vault now differs from the drawing, so a working sync would have something to change.
    put("requirements", "1\tChanged there\n");
    const TechReqState state = m_->GetState();
    const std::string list = vaultList();
    const std::size_t before = steps();
    // With a working PDM each call would succeed, since index 3 is the unlinked "Own" and index 1
    // is linked; here every call must leave the state, the vault list and the history as they
    // were.
    const auto tryAll = [&](const char* when) {
        EXPECT_FALSE(m_->AddToOrsaWorkItem(*m_->GetByIndex(3))) << when;
        EXPECT_FALSE(m_->SyncRequirementsWithOrsa()) << when;
        EXPECT_FALSE(m_->DeleteInOrsa(*m_->GetByIndex(1), true)) << when;
        EXPECT_EQ(m_->GetState(), state) << when;
        EXPECT_EQ(vaultList(), list) << when;
        EXPECT_EQ(steps(), before) << when;
    };
    // Names, one per line, the three PDM operations that are made to fail while this file exists.
    put("fail", "requirements\nrequirement-export\nrequirement-delete\n");
    dvlog::test::clearCapture();
    tryAll("failing");
    EXPECT_EQ(dvlog::test::capturedAt(6).size(), 3u) << "each failure logged";
    fs::remove(control() / "fail");
    // With the fail switches gone, the PDM is switched off instead, and the same calls must refuse
    // again.
    DVPDMWorkMix::Instance().Disconnect();
    EXPECT_FALSE(m_->IsWorkWithOrsaEnabled());
    tryAll("disconnected");
}

} // namespace
