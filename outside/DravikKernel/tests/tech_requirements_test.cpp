// The technical requirements of a drawing: one undo step per block, a cancelled block that
// leaves nothing, the events their changes raise, and their place in the document file, where
// a damaged section opens with what is sound.
#include "DravikKernel/ApplicationEvents.h"
#include "DravikKernel/DocumentFile.h"
#include "DravikKernel/TechRequirements.h"
#include "DravikKernel/test/hooks.h"

#include "DVDiagnostics/test/hooks.h"
#include "pal/test/sandbox_test.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <zlib.h>

namespace {

using namespace Dravik;

// Builds an identifier whose last byte is n and whose first byte is fixed, so id(1), id(2) and so
// on differ only in the last byte.
UniqueIdentifier id(int n) {
    UniqueIdentifier made;
    made.bytes[15] = static_cast<std::uint8_t>(n);
    made.bytes[0] = 0x40;
    return made;
}

// A sheet, a model page and a second sheet, with two main types and a sub-type.
std::unique_ptr<CDvw32Doc> drawing() {
    auto doc = std::make_unique<CDvw32Doc>();
    doc->Cont2D()->SetPages({{PageKind::Sheet, 420, 297, L"A3"},
                             {PageKind::Model, 420, 297, L"Model"},
                             {PageKind::Sheet, 297, 210, L"A4"}});
    // Types 1 "General" and 2 "Surfaces" are main types; type 3 "Coating" has id(2) as its parent.
    TechRequirementTypesDb types;
    types.Add({id(1), {}, L"General"});
    types.Add({id(2), {}, L"Surfaces"});
    types.Add({id(3), id(2), L"Coating", false});
    // Loaded as the manager's whole state: these types and no requirements.
    GetTechRequirementManager(doc.get())->LoadState({types, {}});
    return doc;
}

// Keeps each event number delivered to it, in order, so a test can compare the whole sequence.
struct EventLog : TypedApplicationEventListener<768, 778> {
    std::vector<int> heard;
    void OnApplicationEvent(int event, ApplicationEventArgs&) override { heard.push_back(event); }
};

// Each test gets a fresh kernel and the three-page drawing; manager_ is taken from doc_, which
// TearDown destroys before the kernel reset.
class TechRequirements : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        dvkernel::test::reset();
        doc_ = drawing();
        manager_ = GetTechRequirementManager(doc_.get());
    }
    void TearDown() override {
        doc_.reset();
        dvkernel::test::reset();
        SandboxTest::TearDown();
    }
    std::unique_ptr<CDvw32Doc> doc_;
    TechRequirementManager* manager_ = nullptr;
};

TEST_F(TechRequirements, OneBlockIsOneUndoStepAndUndoRedoBringTheRequirementsBack) {
    manager_->Create(L"Sharp edges blunted.", id(1), {0});
    // Requirement 2 stands on sheets 0 and 2, so once both requirements leave page 0, only page 2
    // still has one.
    manager_->Create(L"Coat.", id(3), {0, 2});
    const TechReqState before = manager_->GetState();
    const std::size_t steps = doc_->Cont2D()->GetUndoCount();
    {
        // Both changes happen inside one named block, which must close into exactly one step
        // carrying that name.
        UndoBlock block(doc_.get(), L"Untick");
        for (TechRequirement* requirement : manager_->GetAll())
            EXPECT_TRUE(requirement->RemoveFromPage(0));
    }
    EXPECT_EQ(doc_->Cont2D()->GetUndoCount(), steps + 1);
    EXPECT_EQ(doc_->Cont2D()->GetUndoName(), L"Untick");
    const TechReqState after = manager_->GetState();
    EXPECT_TRUE(manager_->GetPagesWithRequirements(true) == std::vector<int>{2});

    // The pointer is taken after the change and compared after undo, which shows that undo
    // restores into the same object rather than making a new one.
    TechRequirement* coat = manager_->GetByIndex(2);
    ASSERT_TRUE(doc_->Cont2D()->Undo());
    EXPECT_EQ(manager_->GetState(), before);
    EXPECT_EQ(manager_->GetByIndex(2), coat) << "a requirement keeps its object across undo";
    ASSERT_TRUE(doc_->Cont2D()->Redo());
    EXPECT_EQ(manager_->GetState(), after);
}

TEST_F(TechRequirements, ACancelledBlockChangesNothingAndLeavesNoStep) {
    manager_->Create(L"Sharp edges blunted.", id(1), {0});
    const TechReqState before = manager_->GetState();
    const std::size_t steps = doc_->Cont2D()->GetUndoCount();
    {
        UndoBlock block(doc_.get(), L"Create");
        // The blank line yields nothing, and both "\r\n" and "\n" end a line, so two requirements
        // are made, three in all.
        manager_->CreateTechRequirementsFromText(L"One\r\n\r\nTwo\n", false);
        // An existing requirement is edited as well, so cancelling must undo edits as well as
        // creations.
        manager_->GetByIndex(1)->SetSuppressed(true, -1);
        EXPECT_EQ(manager_->GetCount(), 3u);
        block.Cancel();
    }
    EXPECT_EQ(manager_->GetState(), before);
    EXPECT_EQ(doc_->Cont2D()->GetUndoCount(), steps);
    EXPECT_FALSE(doc_->Cont2D()->InUndoBlock());
}

TEST_F(TechRequirements, ChangesKeepToSheetsAndKnownTypesAndRaiseTheirEvents) {
    EventLog log;
    TechRequirement* r = manager_->Create(L"Coat.", id(3), {0, 1});
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetProperties().pages, std::vector<int>{0}) << "the model page carries no notes";
    EXPECT_FALSE(r->AddToPage(1));
    // id(9) is not in the types db, so the change is refused.
    EXPECT_FALSE(r->SetTechTypeId(id(9)));
    // The suitable pages are the two sheets, 0 and 2.
    EXPECT_TRUE(manager_->FindSuitablePages() == (std::vector<int>{0, 2}));
    // A full name joins the parent's name and the type's name with the separator given.
    EXPECT_EQ(manager_->GetTypesDb().GetFullName(id(3), L"\\"), L"Surfaces\\Coating");
    EXPECT_EQ(manager_->GetTypesDb().GetMainTypeParent(id(3))->name, L"Surfaces");
    {
        PositionsChangesScope scope(doc_.get(), true);
        r->AddToPage(2);
        r->SetTechTypeId(id(1));
    }
    TechRequirementTypesDb types = manager_->GetTypesDb();
    // AddMainType changes only this copy; the manager sees it once SetTypesDb takes it, and that
    // gives the 778.
    types.AddMainType(L"Marking");
    manager_->SetTypesDb(types);
    // Of the three events, everything before the scope gives one 768, the scope gives its single
    // 768, and the new types db gives 778.
    EXPECT_EQ(log.heard, (std::vector<int>{768, 768, 778})) << "a scope raises its event once, at its end";
}

// --- the file ---

class Writer {
public:
    // Builds section bytes by hand: numbers are copied in host byte order, an identifier as its 16
    // raw bytes, and a string as a u32 byte count followed by the bytes with no terminator.
    std::string out;
    void u8(std::uint8_t v) { out.push_back(static_cast<char>(v)); }
    void u32(std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
    void f64(double v) { out.append(reinterpret_cast<const char*>(&v), 8); }
    void ident(const UniqueIdentifier& i) { out.append(reinterpret_cast<const char*>(i.bytes.data()), 16); }
    // For example, "kept" becomes the count 4 followed by its four bytes.
    void str(const std::string& s) {
        u32(static_cast<std::uint32_t>(s.size()));
        out += s;
    }
    // Writes one requirement: its index, its type, the fields these tests leave at zero, its text,
    // then the page count and each page.
    void requirement(std::uint32_t index, const UniqueIdentifier& type, const std::string& text,
                     std::vector<std::uint32_t> pages) {
        u32(index);
        ident(type);
        u32(0);
        u8(0);
        str(text);
        u32(static_cast<std::uint32_t>(pages.size()));
        for (auto page : pages)
            u32(page);
        u32(0);
    }
};

// The document's bytes with its requirements section replaced by `section` (count and body),
// the header's length and checksum made to match.
std::string withSection(const std::string& section, std::uint32_t declaredExtra = 0) {
    // A drawing with no types and no requirements has the empty section, and the code below relies
    // on that section being the last 12 bytes.
    TechReqState none;
    auto copy = drawing();
    GetTechRequirementManager(copy.get())->LoadState(none);
    std::string bytes = grb::Encode(*copy);
    // An empty section is its size (8) and two zero counts.
    bytes.resize(bytes.size() - 12);
    Writer w;
    // The declared size is the section's length plus declaredExtra, so a nonzero extra claims
    // bytes the file does not have.
    w.u32(static_cast<std::uint32_t>(section.size()) + declaredExtra);
    bytes += w.out + section;
    // The header is the first 24 bytes; the CRC-32 of everything after it goes into bytes 12 to
    // 15, and that length into bytes 16 to 23, both in host order.
    const std::string_view body = std::string_view(bytes).substr(24);
    const auto sum = static_cast<std::uint32_t>(
        ::crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    const std::uint64_t length = body.size();
    std::memcpy(bytes.data() + 12, &sum, 4);
    std::memcpy(bytes.data() + 16, &length, 8);
    return bytes;
}

TEST_F(TechRequirements, TheRequirementsAndTheirLeadersSurviveTheFileAndOlderFilesHaveNone) {
    // A non-Latin text checks that characters outside ASCII survive the file.
    manager_->Create(L"Острые кромки притупить.", id(1), {0, 2});
    manager_->Create(L"Coat.", id(3), {2});
    manager_->GetByIndex(2)->SetSuppressed(true, -1);
    // The first value is the page: requirement 1 stands on page 2, while requirement 2, which is
    // only on page 2, is refused page 0.
    ASSERT_TRUE(manager_->AddInscription(1, {2, 10, 20, 30.5, 40}));
    EXPECT_FALSE(manager_->AddInscription(2, {0, 1, 2, 3, 4})) << "not on that page";

    CDvw32Doc read;
    std::wstring error;
    ASSERT_TRUE(grb::Decode(grb::Encode(*doc_), read, &error)) << pal::text::toUtf8(error);
    EXPECT_EQ(GetTechRequirementManager(&read)->GetState(), manager_->GetState());

    // A fixture file in an older layout opens with no requirements.
    const auto older = sourcePath("outside/DravikKernel/tests/fixtures/drawing-v2.grb");
    auto old = grb::LoadFile(pal::text::fromUtf8(older.string()), &error);
    ASSERT_NE(old, nullptr) << pal::text::toUtf8(error);
    EXPECT_EQ(GetTechRequirementManager(old.get())->GetCount(), 0u);
}

TEST_F(TechRequirements, ADamagedSectionOpensWithWhatIsSoundAndLogsTheRest) {
    // Three types: a sound one, a repeat of its id, and one whose parent id(7) is not there; only
    // the first may stay.
    const auto types = [](Writer& w) {
        w.u32(3);
        w.ident(id(1)), w.ident({}), w.u8(1), w.str("General");
        w.ident(id(1)), w.ident({}), w.u8(1), w.str("Repeated");
        w.ident(id(4)), w.ident(id(7)), w.u8(0), w.str("Orphan");
    };
    // Five requirements: a sound one, one of unknown type, one whose pages include the model page
    // 1 and a missing page 7, one repeating index 1, and one with index 0.
    Writer unsound;
    types(unsound);
    unsound.u32(5);
    unsound.requirement(1, id(1), "kept", {0, 2});
    unsound.requirement(2, id(9), "type missing", {0});
    unsound.requirement(3, id(1), "pages missing", {1, 7, 2});
    unsound.requirement(1, id(1), "repeated index", {0});
    unsound.requirement(0, id(1), "no index", {0});
    Writer huge;
    types(huge);
    // The count is far beyond the bytes that follow, and the last 6 bytes are cut off, so the
    // second requirement ends inside its page list; the reader has to stop at the section's end.
    huge.u32(0x7fffffff);
    huge.requirement(1, id(1), "whole", {0});
    huge.requirement(2, id(1), "cut", {0});
    huge.out.resize(huge.out.size() - 6);

    struct Case {
        const char* name;
        std::string section;
        std::vector<std::pair<int, std::wstring>> kept; // index, text
        std::size_t warnings;
    };
    // The unsound case keeps three entries and expects seven warnings, two for the types, one for
    // the unknown type, two for the missing pages and two for the dropped entries; the huge count
    // keeps one entry and expects three.
    const Case cases[] = {
        {"unsound entries",
         unsound.out,
         {{1, L"kept"}, {2, L"type missing"}, {3, L"pages missing"}},
         2 + 1 + 2 + 2},
        {"a huge count", huge.out, {{1, L"whole"}}, 2 + 1},
    };
    for (const Case& k : cases) {
        dvlog::test::clearCapture();
        CDvw32Doc read;
        std::wstring error;
        ASSERT_TRUE(grb::Decode(withSection(k.section), read, &error))
            << k.name << ": " << pal::text::toUtf8(error);
        const TechRequirementManager& m = *GetTechRequirementManager(&read);
        ASSERT_EQ(m.GetCount(), k.kept.size()) << k.name;
        for (std::size_t i = 0; i < k.kept.size(); ++i) {
            EXPECT_EQ(m.GetAll()[i]->GetReqIndex(), k.kept[i].first) << k.name;
            EXPECT_EQ(m.GetAll()[i]->GetText(), k.kept[i].second) << k.name;
        }
        EXPECT_EQ(m.GetTypesDb().GetTypes().size(), 1u) << k.name;
        EXPECT_EQ(dvlog::test::capturedAt(6).size(), k.warnings) << k.name;
        // Only the unsound case checks the repaired entries: its unknown type becomes null and its
        // pages shrink to the one sheet left.
        if (k.kept.size() == 3) {
            EXPECT_TRUE(m.GetByIndex(2)->GetTechTypeId().IsNull());
            EXPECT_EQ(m.GetByIndex(3)->GetProperties().pages, std::vector<int>{2});
        }
    }

    CDvw32Doc read;
    std::wstring error;
    // One byte declared beyond the file's end fails the whole decode, unlike damage inside the
    // section.
    EXPECT_FALSE(grb::Decode(withSection(unsound.out, 1), read, &error)) << "a section running past the file";
    EXPECT_NE(error.find(L"damaged"), std::wstring::npos);
}

} // namespace
