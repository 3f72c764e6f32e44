/*
 * Exercises the pal::xml Document and Node handles against sandbox files and in-memory strings. A
 * saved document must carry a single UTF-8 declaration and read back the same wide names,
 * attributes and text. A node that refers to nothing converts to false, answers empty or with the
 * fallback, and ignores writes. setAttribute replaces a value in place, while appendAttribute
 * always adds to the end. Copies made with appendCopy live on their own, and content() returns
 * text and elements in document order.
 */
#include "pal/xml.h"

#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The fixture supplies root(), the sandbox directory that the saved files go into.
class Xml : public pal::test::SandboxTest {};

TEST_F(Xml, WritesTheGivenDeclarationAndReadsBackWideText) {
    pal::xml::Document doc;
    pal::xml::Node state = doc.resetRoot(L"state");
    state.setAttribute(L"product", L"Дравик");
    pal::xml::Node w = state.appendChild(L"mainWindow");
    w.setAttribute(L"workbook", L"true");
    // The '<' must be escaped when saved and restored on load for the comparison below to hold.
    w.appendChild(L"codejock").setText(L"a < b");
    const auto file = root() / "state.xml";
    ASSERT_TRUE(doc.save(file));

    std::ifstream in(file);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, R"(<?xml version="1.0" encoding="utf-8"?>)");

    pal::xml::Document back;
    ASSERT_TRUE(back.loadFile(file));
    EXPECT_EQ(back.root().name(), L"state");
    EXPECT_EQ(back.root().attribute(L"product"), L"Дравик");
    EXPECT_EQ(back.root().child(L"mainWindow").child(L"codejock").text(), L"a < b");
    // find and rfind agree only when "<?xml" occurs once, so no second declaration is written
    // after loading.
    EXPECT_EQ(back.toString().find("<?xml"), back.toString().rfind("<?xml")) << "one declaration";
}

TEST_F(Xml, MissingThingsAnswerEmptyAndBadTextFailsToLoad) {
    pal::xml::Document doc;
    // An empty document's root is a null node; child() on a null node gives another null node, so
    // chained lookups never fail.
    EXPECT_FALSE(doc.root());
    EXPECT_FALSE(doc.root().child(L"x").child(L"y"));
    EXPECT_EQ(doc.root().attribute(L"a", L"fallback"), L"fallback");
    doc.root().setAttribute(L"a", L"b"); // does nothing, never crashes
    // The closing tag does not match the open <b>: the result converts to false, carries a
    // message, and the document is left with no root.
    const pal::xml::LoadResult bad = doc.loadString("<a><b></a>");
    EXPECT_FALSE(bad);
    EXPECT_FALSE(bad.message.empty());
    EXPECT_FALSE(doc.root());
}

// Short ASCII names are handed to the parser from the stack, everything else converted: both must
// name the same elements and attributes, and a second write of an attribute must replace the first.
TEST_F(Xml, NamesAndValuesOfEveryLengthAndAlphabetAreFoundAndReplaced) {
    const std::wstring longName(200, L'n');
    const std::wstring longValue = std::wstring(300, L'v') + L"é";
    struct Case {
        std::wstring name;
        std::wstring value;
    };
    // 95 and 96 characters fall on either side of the short form, 200 is far past it, and the
    // Cyrillic name must be converted at any length.
    const Case cases[] = {
        {L"id", L"7"},
        {L"description", L"Открыть"},
        {std::wstring(95, L'a'), L"edge of the short form"},
        {std::wstring(96, L'b'), L"just past it"},
        {longName, longValue},
        {L"имя", L"value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "a name of " << c.name.size() << " characters");
        pal::xml::Document doc;
        pal::xml::Node element = doc.resetRoot(L"root").appendChild(c.name);
        element.setAttribute(c.name, L"first");
        element.setAttribute(c.name, c.value);
        ASSERT_EQ(element.attributes().size(), 1u) << "written twice, kept once";

        pal::xml::Document back;
        // Reading back through toString and loadString makes the lookups run on parsed names, not
        // on the ones just written.
        ASSERT_TRUE(back.loadString(doc.toString()));
        pal::xml::Node read = back.root().child(c.name);
        ASSERT_TRUE(read);
        EXPECT_TRUE(read.isNamed(c.name));
        // One name a character longer and one a character shorter must both fail, so a match on a
        // shared prefix alone is never accepted.
        EXPECT_FALSE(read.isNamed(c.name + L"x"));
        EXPECT_FALSE(read.isNamed(c.name.substr(0, c.name.size() - 1)));
        EXPECT_EQ(read.attribute(c.name), c.value);
        EXPECT_FALSE(read.attribute(c.name + L"x"));
        EXPECT_TRUE(read.removeAttribute(c.name));
        EXPECT_FALSE(read.hasAttribute(c.name));
    }
    pal::xml::Document doc;
    const pal::xml::Node root = doc.resetRoot(L"root");
    // The wide string holds "root" and a NUL, five characters; a comparison that stopped at the
    // NUL would wrongly match.
    EXPECT_FALSE(root.isNamed(std::wstring(L"root\0", 5))) << "a name never holds a NUL";
    // A null node matches no name, not even the empty one.
    EXPECT_FALSE(pal::xml::Node().isNamed(L""));
}

TEST_F(Xml, AppendedAttributesFollowTheOthersAndAreNeverMerged) {
    pal::xml::Document doc;
    pal::xml::Node element = doc.resetRoot(L"root").appendChild(L"button");
    element.setAttribute(L"id", L"1");
    element.appendAttribute(L"caption", L"Открыть");
    element.appendAttribute(std::wstring(120, L'n'), L"long");
    // setAttribute finds "id" and replaces its value where it stands, so "id" stays first with the
    // value 2.
    element.setAttribute(L"id", L"2");
    EXPECT_EQ(element.attributes(),
              (std::vector<std::pair<std::wstring, std::wstring>>{
                  {L"id", L"2"}, {L"caption", L"Открыть"}, {std::wstring(120, L'n'), L"long"}}));
    element.appendAttribute(L"caption", L"again");
    EXPECT_EQ(element.attributes().size(), 4u) << "appended, not looked for";
    EXPECT_EQ(element.attribute(L"caption"), L"Открыть") << "the first of a name is the one read";
    pal::xml::Node().appendAttribute(L"a", L"b"); // nothing, never a crash
}

TEST_F(Xml, ChildrenCopiesAndRemoval) {
    pal::xml::Document doc;
    // The comment comes before the elements and must be skipped by children().
    ASSERT_TRUE(doc.loadString("<r><!-- note --><a n='1'/><b/><a n='2'/></r>"));
    pal::xml::Node r = doc.root();
    ASSERT_EQ(r.children().size(), 3u) << "comments are not elements";
    ASSERT_EQ(r.children(L"a").size(), 2u);
    EXPECT_EQ(r.children(L"a")[1].attribute(L"n"), L"2");

    pal::xml::Document other;
    // appendCopy copies the whole subtree into another document, so removing <b> from the source
    // later leaves the copy with three children.
    pal::xml::Node copy = other.resetRoot(L"o").appendCopy(r);
    EXPECT_EQ(copy.children(L"a").size(), 2u);
    EXPECT_TRUE(r.removeChild(r.child(L"b")));
    EXPECT_EQ(r.children().size(), 2u);
    EXPECT_EQ(copy.children().size(), 3u) << "the copy is independent";
    EXPECT_EQ(copy.parent().name(), L"o");
}

// Text runs, CDATA and elements come back in document order: "a & b", Bold, "<d>", LineBreak, then
// "{e" from the character reference followed by 'e'.
TEST_F(Xml, MixedContentComesInDocumentOrderWithEntitiesResolved) {
    pal::xml::Document doc;
    ASSERT_TRUE(doc.loadString("<t>a &amp; b<Bold>c</Bold><![CDATA[<d>]]><LineBreak/>&#x7b;e</t>"));
    const auto pieces = doc.root().content();
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_EQ(pieces[0].text, L"a & b");
    EXPECT_EQ(pieces[1].element.name(), L"Bold");
    EXPECT_EQ(pieces[1].element.text(), L"c");
    EXPECT_EQ(pieces[2].text, L"<d>");
    EXPECT_EQ(pieces[3].element.name(), L"LineBreak");
    // A text piece carries a null element, and that is how text is told apart from elements.
    EXPECT_FALSE(pieces[4].element);
    EXPECT_EQ(pieces[4].text, L"{e");
    EXPECT_TRUE(pal::xml::Node().content().empty());
}

} // namespace
