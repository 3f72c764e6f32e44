// The vault's standard requirements: the offer as counted objects, export, look-up and delete,
// kept in the vault's file and refused when the vault is told to fail.
#include "DVPDMProxy/TechReqs.h"
#include "DVPDMProxy/WorkMix.h"

#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The requirements file mixes the forms the parser meets: id and text split by a tab, a blank
// line, a CRLF ending, and a line with no tab.
class StandardRequirements : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        DVPDMWorkMix::Instance().Disconnect();
        // The offer test shows how each line is read: the blank line is skipped, the CR is
        // dropped, and a line without a tab becomes both id and text.
        put("requirements", "1\tRoughness Ra 3.2 unless stated\n\nM\tMark per the standard\r\n"
                            "Sharp edges blunted\n");
    }
    void TearDown() override {
        DVPDMWorkMix::Instance().Disconnect();
        SandboxTest::TearDown();
    }
    static fs::path control() { return dvpdm::VaultFolder() / ".pdm"; }
    static void put(const char* name, const std::string& bytes) {
        fs::create_directories(control());
        // Binary mode writes the bytes exactly, so the CRLF survives for the parser to meet.
        std::ofstream(control() / name, std::ios::binary) << bytes;
    }
    // Reads the raw bytes, so comparisons see line endings and blank lines exactly as stored.
    static std::string file() {
        std::ifstream in(control() / "requirements", std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // Copies each handle's id and text into plain pairs. The temporary vector of handles, and the
    // references they hold, ends with the loop.
    static std::vector<std::pair<std::wstring, std::wstring>> offer() {
        std::vector<std::pair<std::wstring, std::wstring>> rows;
        for (const DVPDMTechReqHandle& h : DVPDMTechReqService::GetStandardRequirements())
            rows.emplace_back(h->GetId(), h->GetText());
        return rows;
    }
};

// While disconnected, every call answers empty or false and the file keeps its exact bytes.
TEST_F(StandardRequirements, NothingIsOfferedOrChangedWhileNotConnected) {
    EXPECT_TRUE(DVPDMTechReqService::GetStandardRequirements().empty());
    EXPECT_FALSE(DVPDMTechReqService::Export(L"New one"));
    EXPECT_FALSE(DVPDMTechReqService::Find(L"1"));
    EXPECT_FALSE(DVPDMTechReqService::Delete(L"1"));
    EXPECT_EQ(file(),
              "1\tRoughness Ra 3.2 unless stated\n\nM\tMark per the standard\r\nSharp edges blunted\n");
}

TEST_F(StandardRequirements, TheOfferListsTheVaultsEntriesInItsOrder) {
    ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L""));
    using Row = std::pair<std::wstring, std::wstring>;
    EXPECT_EQ(offer(), (std::vector<Row>{{L"1", L"Roughness Ra 3.2 unless stated"},
                                         {L"M", L"Mark per the standard"},
                                         {L"Sharp edges blunted", L"Sharp edges blunted"}}));
    fs::remove(control() / "requirements");
    // A vault without the requirements file offers an empty list instead of throwing.
    EXPECT_TRUE(offer().empty()) << "a vault without the file offers none";
}

// The count starts at 1 for the vector's handle. Copy construction and copy assignment make it 3.
// The move leaves it at 3 and empties the handle it came from, so leaving the block releases two
// and returns it to 1.
TEST_F(StandardRequirements, AHandleHoldsOneReferenceForAsLongAsItLives) {
    ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L""));
    std::vector<DVPDMTechReqHandle> offered = DVPDMTechReqService::GetStandardRequirements();
    ASSERT_EQ(offered.size(), 3u);
    DVPDMTechReqObjectProxy* first = offered.front().get();
    EXPECT_EQ(first->References(), 1);
    {
        const DVPDMTechReqHandle copy = offered.front();
        DVPDMTechReqHandle assigned;
        assigned = copy;
        EXPECT_EQ(first->References(), 3);
        DVPDMTechReqHandle moved = std::move(assigned);
        EXPECT_EQ(first->References(), 3) << "a move hands the reference on";
    }
    EXPECT_EQ(first->References(), 1);
}

TEST_F(StandardRequirements, ExportLookUpAndDeleteChangeTheVaultsFile) {
    ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L""));
    // Inner newlines and tabs become single spaces and the end is trimmed: "Paint RAL 7035\nafter
    // assembly\t " is stored as one line. The id is one above the largest number in use; only "1"
    // is numeric, so it is "2".
    const DVPDMTechReqHandle made = DVPDMTechReqService::Export(L"Paint RAL 7035\nafter assembly\t ");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetId(), L"2") << "above the numbers in use";
    EXPECT_EQ(made->GetText(), L"Paint RAL 7035 after assembly");
    EXPECT_FALSE(DVPDMTechReqService::Export(L" \n ")) << "an empty text makes none";

    // The entry is added behind the service's back, and Find still sees it, so each call reads the
    // file anew. The next id then goes above 7, to 8.
    put("requirements", file() + "7\tWeld seams ground\n");
    const DVPDMTechReqHandle found = DVPDMTechReqService::Find(L"7");
    ASSERT_TRUE(found) << "what the vault holds now, not what was read before";
    EXPECT_EQ(found->GetText(), L"Weld seams ground");
    EXPECT_EQ(DVPDMTechReqService::Export(L"Next")->GetId(), L"8");

    // Deleting an id that is gone returns false rather than throwing.
    EXPECT_TRUE(DVPDMTechReqService::Delete(L"M"));
    EXPECT_FALSE(DVPDMTechReqService::Delete(L"M")) << "already gone";
    EXPECT_FALSE(DVPDMTechReqService::Find(L"M"));
    // Each change rewrites the whole file. The blank line and the deleted CRLF line are gone, the
    // tab-less line is written as id, tab and text, and new entries follow in the order they were
    // made.
    EXPECT_EQ(file(), "1\tRoughness Ra 3.2 unless stated\nSharp edges blunted\tSharp edges blunted\n"
                      "2\tPaint RAL 7035 after assembly\n7\tWeld seams ground\n8\tNext\n");
}

// Listing and Find both fail under the "requirements" operation; export and delete have their own
// names. Every case must leave the file's bytes unchanged.
TEST_F(StandardRequirements, AnOperationTheVaultIsToldToFailThrowsAndChangesNothing) {
    ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L""));
    const std::string before = file();
    const struct {
        const char* operation;
        std::function<void()> call;
    } cases[] = {
        {"requirements", [] { DVPDMTechReqService::GetStandardRequirements(); }},
        {"requirements", [] { DVPDMTechReqService::Find(L"1"); }},
        {"requirement-export", [] { DVPDMTechReqService::Export(L"More"); }},
        {"requirement-delete", [] { DVPDMTechReqService::Delete(L"1"); }},
    };
    for (const auto& c : cases) {
        // Each write replaces the fail file, so exactly one operation is refused per case.
        put("fail", std::string(c.operation) + "\n");
        EXPECT_THROW(c.call(), DVPDMExceptionProxy) << c.operation;
        EXPECT_EQ(file(), before) << c.operation;
    }
}

} // namespace
