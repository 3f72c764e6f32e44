// Fragments that stay linked to their files: the link made with the insertion and kept in the
// file (a version that older readers are not given unless it holds one), the geometry taken again
// from a new file, the clean-up of links nothing uses, and the chain of an edit in place.
#include "DravikKernel/CollectorForExtractingObjects.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentFile.h"
#include "DravikKernel/Objects.h"

#include "pal/test/sandbox_test.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include <zlib.h>

namespace {

using namespace Dravik;

Element linkedLine(double x1, double y1, double x2, double y2) {
    return {ElementKind::Line, 0, 0, L"", {x1, y1, x2, y2}, {}};
}

// A fragment of two lines, or of one circle, with its own frame that stays behind.
const DVDocument& bracket(bool revised) {
    static const auto make = [](bool circle) {
        auto fragment = std::make_unique<DVDocument>();
        fragment->AddElement({ElementKind::SheetFrame, 0, 0, L"", {20, 5, 5, 5}, {}});
        if (circle) {
            fragment->AddElement({ElementKind::Circle, 0, 0, L"", {5, 5, 2}, {}});
        } else {
            fragment->AddElement(linkedLine(0, 0, 10, 0));
            fragment->AddElement(linkedLine(0, 0, 0, 10));
        }
        return fragment;
    };
    static const std::unique_ptr<DVDocument> first = make(false), second = make(true);
    return revised ? *second : *first;
}

std::uint32_t versionOf(const std::string& bytes) {
    std::uint32_t version = 0;
    std::memcpy(&version, bytes.data() + 8, 4);
    return version;
}

std::shared_ptr<LAYER> linkedLayer(const std::wstring& name) {
    auto made = std::make_shared<LAYER>();
    made->name = name;
    return made;
}

const FragmentObject* fragmentOf(const DVDocument& content, std::int64_t id) {
    return dynamic_cast<const FragmentObject*>(content.GetSafeObject(id));
}

class LinkedFragments : public pal::test::SandboxTest {};

TEST_F(LinkedFragments, AnInsertionKeepsItsLinkThroughTheFileAndOnlyThenWritesTheNewVersion) {
    CDvw32Doc drawing;
    DVDocument& content = *drawing.Cont2D();
    content.AddElement(linkedLine(0, 0, 1, 1));
    ASSERT_EQ(
        content.InsertFragment(bracket(false), 0, 100, 50, L"Insert fragment", L"C:\\Parts\\bracket A.1.grb"),
        2u);
    const std::vector<std::int64_t> linked = content.FindFragmentsLinkedTo(L"c:/parts/BRACKET A.1.grb");
    ASSERT_EQ(linked.size(), 1u) << "found as the file system names the file";
    EXPECT_EQ(content.GetElements()[0].fragment, -1);
    EXPECT_EQ(content.GetElements()[1].fragment, linked[0]);
    EXPECT_EQ(content.GetElements()[2].fragment, linked[0]);
    EXPECT_EQ(content.GetUndoCount(), 2u) << "the link and its geometry are one step";
    content.Undo();
    EXPECT_TRUE(content.GetObjects().empty());
    content.Redo();

    const std::string bytes = grb::Encode(drawing);
    EXPECT_EQ(versionOf(bytes), 7u);
    CDvw32Doc back;
    std::wstring error;
    ASSERT_TRUE(grb::Decode(bytes, back, &error)) << pal::text::toUtf8(error);
    const FragmentObject* read = fragmentOf(*back.Cont2D(), linked[0]);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->link, L"C:\\Parts\\bracket A.1.grb");
    EXPECT_EQ(read->x, 100.0);
    EXPECT_EQ(read->y, 50.0);
    EXPECT_EQ(back.Cont2D()->GetElements(), content.GetElements());

    // Without a link the file stays readable by a program that knows none; geometry inserted
    // with nothing to place makes no link.
    CDvw32Doc plain;
    plain.Cont2D()->InsertFragment(bracket(false), 0, 0, 0, L"Insert fragment");
    DVDocument framed;
    framed.AddElement({ElementKind::SheetFrame, 0, 0, L"", {20, 5, 5, 5}, {}});
    EXPECT_EQ(plain.Cont2D()->InsertFragment(framed, 0, 0, 0, L"Insert fragment", L"C:\\frame.grb"), 0u);
    EXPECT_TRUE(plain.Cont2D()->GetObjects().empty());
    EXPECT_EQ(versionOf(grb::Encode(plain)), 4u);
}

// An element naming a link the file does not hold, or a link with no file, is damage.
TEST_F(LinkedFragments, AnElementOfNoLinkOrALinkWithoutAFileFailsTheFile) {
    CDvw32Doc drawing;
    drawing.Cont2D()->InsertFragment(bracket(true), 0, 0, 0, L"Insert fragment", L"L");
    const std::string good = grb::Encode(drawing);
    // The link ends the objects: type, id, name (empty), page, the link (4 + 1 bytes), x, y; an
    // empty requirements section (12 bytes) follows. Before the objects' count and the pictures'
    // count stands the element's link id.
    const std::size_t object = good.size() - 12 - (4 + 8 + 4 + 4 + 5 + 8 + 8);
    const std::size_t owner = object - 4 - 4 - 8;
    struct Case {
        const char* what;
        std::size_t offset;
        std::string bytes;
    };
    const Case cases[] = {
        {"an element of a link the file lacks", owner, std::string("\x07", 1)},
        {"a link without a file", object + 4 + 8 + 4 + 4, std::string("\x00\x00\x00\x00", 4)},
    };
    for (const Case& k : cases) {
        std::string bad = good;
        bad.replace(k.offset, k.bytes.size(), k.bytes);
        if (k.bytes.size() == 4) // the empty link: its byte goes
            bad.erase(k.offset + 4, 1);
        std::string body = bad.substr(24);
        const auto sum = static_cast<std::uint32_t>(::crc32(::crc32(0L, Z_NULL, 0),
                                                            reinterpret_cast<const Bytef*>(body.data()),
                                                            static_cast<uInt>(body.size())));
        const auto length = static_cast<std::uint64_t>(body.size());
        bad.replace(12, 4, reinterpret_cast<const char*>(&sum), 4);
        bad.replace(16, 8, reinterpret_cast<const char*>(&length), 8);
        CDvw32Doc into;
        std::wstring error;
        EXPECT_FALSE(grb::Decode(bad, into, &error)) << k.what;
        EXPECT_NE(error.find(L"damaged"), std::wstring::npos) << k.what;
    }
    CDvw32Doc into;
    EXPECT_TRUE(grb::Decode(good, into, nullptr)) << "the good file reads";
}

TEST_F(LinkedFragments, ARelinkTakesTheNewFilesGeometryWhereTheFragmentLiesAsOneStep) {
    DVDocument content;
    content.AddElement(linkedLine(0, 0, 1, 1));
    content.InsertFragment(bracket(false), 0, 100, 50, L"Insert fragment", L"C:\\bracket A.1.grb");
    content.InsertFragment(bracket(false), 0, 10, 10, L"Insert fragment", L"C:\\other.grb");
    const std::int64_t id = content.FindFragmentsLinkedTo(L"C:\\bracket A.1.grb").at(0);
    const std::vector<Element> before = content.GetElements();
    const size_t steps = content.GetUndoCount();

    ASSERT_TRUE(content.RelinkFragment(id, L"C:\\bracket B.1.grb", bracket(true)));
    EXPECT_EQ(fragmentOf(content, id)->link, L"C:\\bracket B.1.grb");
    EXPECT_TRUE(content.FindFragmentsLinkedTo(L"C:\\bracket A.1.grb").empty());
    const auto& after = content.GetElements();
    ASSERT_EQ(after.size(), 4u) << "the plain line, the other fragment's two lines and the new circle";
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[3].kind, ElementKind::Circle);
    EXPECT_EQ(after[3].coords, (std::vector<double>{105, 55, 2})) << "at the fragment's place";
    EXPECT_EQ(after[3].fragment, id);
    EXPECT_TRUE(content.IsModified());
    EXPECT_EQ(content.GetUndoCount(), steps + 1);
    content.Undo();
    EXPECT_EQ(content.GetElements(), before);
    EXPECT_EQ(fragmentOf(content, id)->link, L"C:\\bracket A.1.grb");

    EXPECT_FALSE(content.RelinkFragment(99, L"C:\\x.grb", bracket(true))) << "no such link";
    content.CreateElement(linkedLayer(L"Contour"));
    const std::int64_t layerId = content.GetObjects().back()->GetId();
    EXPECT_FALSE(content.RelinkFragment(layerId, L"C:\\x.grb", bracket(true))) << "a layer is no link";
}

// Only links whose geometry is all gone go, without a step of the history; layers stay.
TEST_F(LinkedFragments, TheCollectorDeletesOnlyLinksNothingUses) {
    CDvw32Doc drawing;
    DVDocument& content = *drawing.Cont2D();
    content.CreateElement(linkedLayer(L"Unused layer"));
    content.InsertFragment(bracket(false), 0, 0, 0, L"Insert fragment", L"C:\\kept.grb");
    content.InsertFragment(bracket(true), 0, 0, 0, L"Insert fragment", L"C:\\emptied.grb");
    const std::int64_t emptied = content.FindFragmentsLinkedTo(L"C:\\emptied.grb").at(0);
    content.DeleteElement(content.GetElements().size() - 1);
    content.SetModified(false);
    const size_t steps = content.GetUndoCount();
    const std::vector<Element> elements = content.GetElements();

    EXPECT_EQ(CCollectorForExtractingObjects::SafeDeleteUnusedObjects(&drawing), 1u);
    EXPECT_EQ(content.GetSafeObject(emptied), nullptr);
    EXPECT_EQ(content.GetObjects().size(), 2u) << "the layer and the link in use";
    EXPECT_EQ(content.GetElements(), elements);
    EXPECT_EQ(content.GetUndoCount(), steps);
    EXPECT_TRUE(content.IsModified());
    // Undoing the deletion brings the circle back as plain geometry: no file keeps a dead link.
    content.Undo();
    CDvw32Doc back;
    ASSERT_TRUE(grb::Decode(grb::Encode(drawing), back, nullptr));
    EXPECT_EQ(back.Cont2D()->GetElements().back().fragment, -1);

    EXPECT_EQ(CCollectorForExtractingObjects::SafeDeleteUnusedObjects(&drawing), 0u);
    EXPECT_EQ(CCollectorForExtractingObjects::SafeDeleteUnusedObjects(nullptr), 0u);
}

// The assembly keeps the levels of an edit in place; whichever document goes first, the other
// forgets it.
TEST_F(LinkedFragments, AnEditInPlaceChainEndsWithEitherSide) {
    auto assembly = std::make_unique<CDvw32Doc>();
    auto outer = std::make_unique<CDvw32Doc>();
    auto inner = std::make_unique<CDvw32Doc>();
    assembly->BeginEditInPlace(outer.get(), 3);
    assembly->BeginEditInPlace(inner.get(), 5);
    assembly->BeginEditInPlace(inner.get(), 6);
    ASSERT_EQ(assembly->GetEditInPlaceInfo().size(), 2u) << "a document is edited at one level";
    EXPECT_EQ(assembly->GetEditInPlaceInfo()[1].context, 5);
    EXPECT_EQ(inner->GetAssemblyDocument(), assembly.get());
    EXPECT_EQ(inner->GetEditInPlaceFragment(), 5);

    outer.reset();
    EXPECT_TRUE(assembly->GetEditInPlaceInfo().empty()) << "the levels within go with it";
    EXPECT_EQ(inner->GetAssemblyDocument(), nullptr);
    EXPECT_EQ(inner->GetEditInPlaceFragment(), -1);

    assembly->BeginEditInPlace(inner.get(), 5);
    assembly.reset();
    EXPECT_EQ(inner->GetAssemblyDocument(), nullptr);
}

} // namespace
