// A sheet's technical notes follow its requirements: a tick, an untick, a new text, a type or a
// suppression changes the numbered lines on the sheets that carry notes, in the undo step of the
// change, and the file keeps them.
#include "DravikKernel/DocumentFile.h"
#include "DravikKernel/TechRequirements.h"
#include "DravikKernel/test/hooks.h"

#include "pal/test/sandbox_test.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Dravik;
using Lines = std::vector<std::wstring>;

// Builds a distinct type id for each n from 0 to 255. Byte 15 holds n, byte 0 holds 0x40, and the
// other bytes keep their default values.
UniqueIdentifier typeId(int n) {
    UniqueIdentifier made;
    made.bytes[15] = static_cast<std::uint8_t>(n);
    made.bytes[0] = 0x40;
    return made;
}

class TechNotesFollow : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        dvkernel::test::reset();
        // Each test gets a new document, so notes, requirements and undo history start empty.
        doc_ = std::make_unique<CDvw32Doc>();
        // Two sheets with a model page between them; two main types.
        content().SetPages({{PageKind::Sheet, 420, 297, L"A3"},
                            {PageKind::Model, 420, 297, L"Model"},
                            {PageKind::Sheet, 297, 210, L"A4"}});
        // Type 1 is added before type 2. The tests below expect notes to be numbered in this order
        // of types.
        TechRequirementTypesDb types;
        types.Add({typeId(1), {}, L"General"});
        types.Add({typeId(2), {}, L"Surfaces"});
        manager().LoadState({types, {}});
    }
    void TearDown() override {
        doc_.reset();
        dvkernel::test::reset();
        SandboxTest::TearDown();
    }
    DVDocument& content() { return *doc_->Cont2D(); }
    TechRequirementManager& manager() { return *GetTechRequirementManager(doc_.get()); }
    // The note lines of a page, top to bottom.
    static Lines notes(CDvw32Doc& doc, int page) {
        Lines lines;
        for (const Element& e : doc.Cont2D()->GetElements())
            if (e.name == kTechNotesElementName && e.page == static_cast<std::uint32_t>(page))
                lines.push_back(e.text);
        return lines;
    }
    Lines notes(int page) { return notes(*doc_, page); }
    std::unique_ptr<CDvw32Doc> doc_;
};

TEST_F(TechNotesFollow, ATickPutsTheRequirementOnTheSheetAndAnUntickTakesItAway) {
    TechRequirement* blunt = manager().Create(L"Blunt edges.", typeId(1), {});
    TechRequirement* paint = manager().Create(L"Paint.", typeId(2), {});
    // The UndoBlock puts the tick and its note update into a single undo step, which the loop
    // below counts.
    const auto tick = [&](TechRequirement& r, int page, bool on) {
        UndoBlock block(doc_.get(), L"Tick");
        on ? r.AddToPage(page) : r.RemoveFromPage(page);
        manager().UpdateTechNotes(page, true, nullptr);
    };
    struct Step {
        const char* what;
        TechRequirement* requirement;
        int page;
        bool on;
        Lines first, second;
    };
    const Step steps[] = {
        {"the first tick makes the notes", paint, 0, true, {L"1. Paint."}, {}},
        {"numbered in the order of their types", blunt, 0, true, {L"1. Blunt edges.", L"2. Paint."}, {}},
        {"another sheet has notes of its own",
         paint,
         2,
         true,
         {L"1. Blunt edges.", L"2. Paint."},
         {L"1. Paint."}},
        {"an untick numbers the rest again", blunt, 0, false, {L"1. Paint."}, {L"1. Paint."}},
        {"the last untick leaves no notes", paint, 0, false, {}, {L"1. Paint."}},
    };
    for (const Step& s : steps) {
        const std::size_t before = content().GetUndoCount();
        tick(*s.requirement, s.page, s.on);
        EXPECT_EQ(notes(0), s.first) << s.what;
        EXPECT_EQ(notes(2), s.second) << s.what;
        EXPECT_EQ(content().GetUndoCount(), before + 1) << s.what << ": one step with its notes";
    }
    // Undo reverses the last step, Paint's untick on page 0. That brings back both its note line
    // and its place on the page.
    content().Undo();
    EXPECT_EQ(notes(0), (Lines{L"1. Paint."})) << "undo brings the notes back with the tick";
    // GetByIndex counts from 1. Paint, created second, is index 2.
    EXPECT_TRUE(manager().GetByIndex(2)->IsOnPage(0));
}

// Changes made without a call for notes still reach the sheets that carry them, in their own
// step; a sheet that has none is left without.
TEST_F(TechNotesFollow, EditsReachTheSheetsThatCarryNotesInTheirOwnStep) {
    // Both requirements are on pages 0 and 2, but notes are placed only on page 0. Page 2 must
    // therefore stay without note elements through every edit.
    TechRequirement* blunt = manager().Create(L"Blunt edges.", typeId(1), {0, 2});
    TechRequirement* paint = manager().Create(L"Paint.", typeId(2), {0, 2});
    manager().UpdateTechNotes(0, true, nullptr);
    ASSERT_EQ(notes(0), (Lines{L"1. Blunt edges.", L"2. Paint."}));
    struct Edit {
        const char* what;
        std::function<bool()> make;
        Lines after;
    };
    const Edit edits[] = {
        {"a new text",
         [&] { return blunt->SetText(L"Blunt all edges."); },
         {L"1. Blunt all edges.", L"2. Paint."}},
        {"no type, so last",
         [&] { return blunt->UnassignTechType(); },
         {L"1. Paint.", L"2. Blunt all edges."}},
        {"a suppression", [&] { return blunt->SetSuppressed(true, -1); }, {L"1. Paint."}},
        {"a removal", [&] { return manager().Delete({paint}); }, {}},
    };
    for (const Edit& e : edits) {
        const std::size_t before = content().GetUndoCount();
        // Each edit returns true and makes its own undo step without any call to update the notes.
        ASSERT_TRUE(e.make()) << e.what;
        EXPECT_EQ(notes(0), e.after) << e.what;
        EXPECT_TRUE(notes(2).empty()) << e.what << ": no notes where none were placed";
        EXPECT_EQ(content().GetUndoCount(), before + 1) << e.what;
        // Undoing and then redoing each step must give the same lines again.
        content().Undo();
        content().Redo();
        EXPECT_EQ(notes(0), e.after) << e.what << ", undone and redone";
    }
    // The last step is the removal, still redone. Undoing it brings back Paint, and Blunt stays
    // suppressed, so one line remains.
    content().Undo();
    EXPECT_EQ(notes(0), (Lines{L"1. Paint."})) << "the removal undone brings its line back";
}

TEST_F(TechNotesFollow, NotesOnlyWhereTheyMayStandAndNoStepWhenTheyStayAsTheyAre) {
    manager().Create(L"Blunt edges.", typeId(1), {0});
    manager().UpdateAllTechNotes(true, nullptr);
    ASSERT_EQ(notes(0), (Lines{L"1. Blunt edges."}));
    const std::size_t steps = content().GetUndoCount();
    const std::vector<Element> elements = content().GetElements();
    // Running the update again on notes that are already current adds no elements and no undo
    // step. Updates on the model page or on a page that does not exist do nothing.
    manager().UpdateAllTechNotes(true, nullptr);
    manager().UpdateTechNotes(1, true, nullptr); // the model page
    manager().UpdateTechNotes(7, true, nullptr); // no such page
    EXPECT_EQ(content().GetElements(), elements);
    EXPECT_EQ(content().GetUndoCount(), steps);
    EXPECT_FALSE(manager().PlaceTechNotes(1));
    // Page 2 has neither requirements nor notes, so placing notes there fails, just as on the
    // model page.
    EXPECT_FALSE(manager().PlaceTechNotes(2)) << "neither requirements nor notes";
}

TEST_F(TechNotesFollow, TheFileKeepsTheNotesAsTheyFollowed) {
    TechRequirement* blunt = manager().Create(L"Blunt edges.", typeId(1), {2});
    manager().UpdateTechNotes(2, true, nullptr);
    // The text change alone updates the notes already placed on page 2 before the encoding.
    blunt->SetText(L"Blunt every edge.");
    CDvw32Doc read;
    std::wstring error;
    // Encoding to memory and decoding into a second document stands in for a save and a reopen.
    ASSERT_TRUE(grb::Decode(grb::Encode(*doc_), read, &error)) << pal::text::toUtf8(error);
    EXPECT_EQ(notes(read, 2), (Lines{L"1. Blunt every edge."}));
    // Read back, they follow as they did before.
    GetTechRequirementManager(&read)->GetByIndex(1)->RemoveFromPage(2);
    EXPECT_TRUE(notes(read, 2).empty());
}

} // namespace
