// The kernel's checks of a drawing's content and the error container they report into.
#include "DravikKernel/ContainerErrors.h"
#include "DravikKernel/DVDocument.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/Settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Dravik;

// What the listener of every container heard.
class Heard : public ContainerErrors::Listener {
public:
    // Installs itself as the one ContainerErrors listener for its lifetime. The destructor removes
    // it so containers never call an object already gone.
    Heard() { ContainerErrors::SetListener(this); }
    ~Heard() override { ContainerErrors::SetListener(nullptr); }
    // Each change notice is recorded by its mayShow flag alone, so tests can compare the sequence.
    void OnErrorsChanged(ContainerErrors&, bool mayShow) override { changes.push_back(mayShow); }
    // Only the address is kept; it is compared, never dereferenced.
    void OnContainerDestroyed(ContainerErrors& container) override { destroyed.push_back(&container); }
    std::vector<bool> changes;
    std::vector<const ContainerErrors*> destroyed;
};

class Diagnostics : public ::testing::Test {
protected:
    // Resets the diagnostics flag that the case loop sets, so geometry checking stays off in other
    // tests.
    void TearDown() override { GetSettings().diagnostics = false; }
    static std::vector<std::wstring> texts(const DravikDocument2& document) {
        std::vector<std::wstring> result;
        // GetErrorCont also returns a container for a document with no faults, so HaveErrorCont is
        // checked first to keep reading texts from affecting the HaveErrorCont expectations. The
        // const_cast is needed because GetErrorCont is not const.
        if (document.HaveErrorCont())
            for (const ErrorMessage& m : const_cast<DravikDocument2&>(document).GetErrorCont().GetMessages())
                result.push_back(m.text);
        return result;
    }
    static Variable real(const wchar_t* name, const wchar_t* expression) {
        return Variable{VarType::Real, name, expression, 0.0};
    }
    static Element element(ElementKind kind, std::vector<double> coords, const wchar_t* name = L"") {
        // Fields other than kind, coordinates and name are zero or empty.
        return Element{kind, 0, 0, name, std::move(coords), L""};
    }
};

TEST_F(Diagnostics, LoadedContentIsCheckedAndOnlyAFaultMakesAContainer) {
    struct Case {
        const char* what;
        std::vector<Variable> variables;
        std::vector<Element> elements;
        bool geometry; // the settings' diagnostics flag
        std::vector<std::wstring> messages;
    };
    // In the geometry case, elements without a name are numbered from 1 by position, and a named
    // one is shown by its name. So the zero-length line {1,1,1,1} is "#1", the circle with radius
    // 0 is "hole", and the text with height -1 is "#4". The same zero-length line raises nothing
    // in the first case because the flag is off there.
    const Case cases[] = {
        {"sound content",
         {real(L"a", L"2"), real(L"b", L"a*3")},
         {element(ElementKind::Line, {0, 0, 0, 0})},
         false,
         {}},
        {"a name nobody has",
         {real(L"a", L"2"), real(L"b", L"a*c")},
         {},
         false,
         {L"Variable \"b\": the expression \"a*c\" cannot be evaluated"}},
        {"an expression without a name",
         {real(L"", L"q+1")},
         {},
         false,
         {L"The expression \"q+1\" cannot be evaluated"}},
        {"text variables are not evaluated", {Variable{VarType::Text, L"t", L"\"x*\"", 0}}, {}, false, {}},
        {"geometry with the flag on",
         {},
         {element(ElementKind::Line, {1, 1, 1, 1}), element(ElementKind::Line, {0, 0, 1, 1}),
          element(ElementKind::Circle, {0, 0, 0}, L"hole"), element(ElementKind::Text, {0, 0, -1})},
         true,
         {L"Element #1 has no length", L"Element hole has no radius", L"Element #4 has no height"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GetSettings().diagnostics = c.geometry;
        DravikDocument2 document;
        // Loading runs the content checks.
        document.Cont2D()->LoadContent({}, c.variables, c.elements);
        EXPECT_EQ(texts(document), c.messages);
        // A container exists exactly when there is a message.
        EXPECT_EQ(document.HaveErrorCont(), !c.messages.empty());
    }
}

TEST_F(Diagnostics, AChangeThatBreaksAVariableIsHeardOnceAndUndoMendsIt) {
    Heard heard;
    DravikDocument2 document;
    DVDocument& content = *document.Cont2D();
    content.LoadContent({}, {real(L"a", L"2"), real(L"b", L"a*3")}, {});
    ASSERT_FALSE(document.HaveErrorCont());

    // Renaming "a" leaves "b" without it.
    ASSERT_EQ(content.create_real_var(L"c", 0, L"2", 0), 0);
    EXPECT_EQ(texts(document),
              std::vector<std::wstring>{L"Variable \"b\": the expression \"a*3\" cannot be evaluated"});
    EXPECT_EQ(document.GetErrorCont().GetMessages().front().objects, std::vector<std::wstring>{L"b"});
    // A new message is announced once with mayShow true.
    EXPECT_EQ(heard.changes, std::vector<bool>{true}) << "a new message may show the pane";

    // The same finding again is no change; a message gone is one that shows nothing new.
    content.CheckContent();
    EXPECT_EQ(heard.changes.size(), 1u);
    // Undo removes the message, and that is heard with mayShow false.
    ASSERT_TRUE(content.Undo());
    EXPECT_TRUE(texts(document).empty());
    EXPECT_EQ(heard.changes, (std::vector<bool>{true, false}));
}

TEST_F(Diagnostics, BlockingHidesAnObjectsMessagesAndTheEndOfTheDocumentIsHeard) {
    Heard heard;
    const ContainerErrors* container = nullptr;
    {
        DravikDocument2 document;
        // Two faults: the first belongs to variable "b", the second names no object.
        document.Cont2D()->LoadContent({}, {real(L"b", L"x"), real(L"", L"y")}, {});
        ContainerErrors& errors = document.GetErrorCont();
        container = &errors;
        ASSERT_EQ(errors.GetMessages().size(), 2u);
        EXPECT_FALSE(errors.IsAllMessagesBlocked());
        // Blocking raises the container's version.
        const std::uint64_t version = errors.GetVersion();
        errors.BlockError(L"b");
        EXPECT_GT(errors.GetVersion(), version);
        EXPECT_TRUE(errors.IsBlocked(errors.GetMessages()[0]));
        EXPECT_FALSE(errors.IsBlocked(errors.GetMessages()[1])) << "a message that names no object";
        EXPECT_FALSE(errors.IsAllMessagesBlocked());
        // Blocking the empty name does not cover the unnamed message.
        errors.BlockError(L"");
        EXPECT_FALSE(errors.IsAllMessagesBlocked());

        DravikDocument2 other;
        // A container whose only message belongs to "b" is all blocked once "b" is blocked; an
        // empty container is not.
        other.Cont2D()->LoadContent({}, {real(L"b", L"x")}, {});
        other.GetErrorCont().BlockError(L"b");
        EXPECT_TRUE(other.GetErrorCont().IsAllMessagesBlocked());
        EXPECT_FALSE(DravikDocument2().GetErrorCont().IsAllMessagesBlocked()) << "no messages at all";
    }
    // Leaving the block destroys the document, and the listener is told with the container's
    // address.
    EXPECT_NE(std::find(heard.destroyed.begin(), heard.destroyed.end(), container), heard.destroyed.end());
}

TEST_F(Diagnostics, AFloodOfFaultsIsCutAndTheContentMarked) {
    std::vector<Variable> variables;
    // The <= bound makes one fault more than kMaxCheckMessages, so exactly one is cut.
    for (std::size_t i = 0; i <= DVDocument::kMaxCheckMessages; ++i)
        variables.push_back(real(L"", (L"missing" + std::to_wstring(i)).c_str()));
    DravikDocument2 document;
    document.Cont2D()->LoadContent({}, variables, {});
    EXPECT_EQ(document.GetErrorCont().GetMessages().size(), DVDocument::kMaxCheckMessages);
    EXPECT_TRUE(document.Cont2D()->HasTruncatedMessages());
    // Loading content without faults clears both the messages and the truncation mark.
    document.Cont2D()->LoadContent({}, {}, {});
    EXPECT_FALSE(document.Cont2D()->HasTruncatedMessages());
    EXPECT_TRUE(document.GetErrorCont().GetMessages().empty());
}

} // namespace
