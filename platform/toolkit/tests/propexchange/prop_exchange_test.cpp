/*
 * Tests the XML property exchange by running one Settings::exchange routine both ways. A node
 * built with FALSE stores what the PX_ calls hand it, and a node built with TRUE loads it back
 * into the same fields. The cases cover the text the saved file holds, values that fail to read
 * and so fall back to the defaults passed to the PX_ calls, a file that is not XML, nodes inside a
 * larger pal::xml document, hex blobs checked against their stored length, and a control whose tip
 * is composed on demand. Files go under the sandbox's root().
 */
#include "xtp/PropExchange.h"

#include "xtp/Controls.h"

#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include "pal/path.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

// Adds nothing to SandboxTest; the tests use it only for root(), a folder for their files.
class PropExchange : public pal::test::SandboxTest {};

// Each PX_ default (TRUE, 7, 0xF0, "none", 1,2 and 1,2,3,4) differs from the member's initial
// value, so a test can tell a default that was applied from a field that was left alone.
struct Settings {
    BOOL flag = FALSE;
    int number = 0;
    DWORD mask = 0;
    CString text;
    CSize size;
    CRect rect;
    std::vector<int> items;

    // One routine for both directions: a storing node writes every field, and a loading node
    // overwrites every field with the stored value or with the default. The top-level values come
    // first, then the Geometry section, then the repeated Item sections, which come from px and
    // not from geometry.
    void exchange(CXTPPropExchange* px) {
        PX_Bool(px, L"Flag", flag, TRUE);
        PX_Int(px, L"Number", number, 7);
        PX_DWord(px, L"Mask", mask, 0xF0);
        PX_String(px, L"Text", text, L"none");
        CXTPPropExchangeSection geometry(px, L"Geometry");
        PX_Size(geometry, L"Size", size, CSize(1, 2));
        PX_Rect(geometry, L"Rect", rect, CRect(1, 2, 3, 4));
        // On store, GetPosition is handed the number of items to write; on load, GetCount gives
        // the number found in the document.
        CXTPPropExchangeEnumeratorPtr e(px->GetEnumerator(L"Item"));
        POSITION pos = e->GetPosition(static_cast<DWORD>(items.size()));
        // On load the vector is resized to the stored count before the loop writes items[i];
        // without it the indexing would run past the end. Each slot is then filled by PX_Int, or
        // set to -1.
        if (px->IsLoading())
            items.assign(e->GetCount(), 0);
        // The loop ends when GetNext has moved pos past the last item and left it null.
        for (size_t i = 0; pos != nullptr; ++i) {
            CXTPPropExchangeSection item(e->GetNext(pos));
            PX_Int(item, L"Value", items[i], -1);
        }
    }
};

TEST_F(PropExchange, StoresAndLoadsEveryTypeThroughAFile) {
    // The Cyrillic text and the &, < and > check escaping and non-ASCII text, and 0xDEADBEEF is
    // above INT_MAX, so the mask must round-trip as unsigned.
    Settings out{TRUE, -42, 0xDEADBEEF, L"Ширина & <width>", CSize(30, 40), CRect(-5, 6, 70, 80), {3, 1, 2}};
    CXTPPropExchangeXMLNode store(FALSE, nullptr, L"Layout");
    out.exchange(&store);
    const auto file = root() / "layout.xml";
    ASSERT_TRUE(store.SaveToFile(pal::path::fromNative(file).c_str()));
    // Numbers are written as plain decimals, signs and all: files of earlier versions hold them so.
    std::ifstream written(file);
    const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    // For example, 0xDEADBEEF must appear as 3735928559, not as the signed -559038737 and not as
    // hex.
    for (const char* number : {R"(Number="-42")", R"(Mask="3735928559")", R"(Size="30,40")",
                               R"(Rect="-5,6,70,80")", R"(Value="3")"})
        EXPECT_NE(text.find(number), std::string::npos) << number << " in " << text;

    // A fresh loading node with the same root name reads the file back.
    CXTPPropExchangeXMLNode load(TRUE, nullptr, L"Layout");
    ASSERT_TRUE(load.LoadFromFile(pal::path::fromNative(file).c_str()));
    Settings in;
    in.exchange(&load);
    EXPECT_EQ(in.flag, TRUE);
    EXPECT_EQ(in.number, -42);
    EXPECT_EQ(in.mask, 0xDEADBEEF);
    EXPECT_EQ(in.text, out.text);
    EXPECT_EQ(in.size, CSize(30, 40));
    EXPECT_EQ(in.rect, CRect(-5, 6, 70, 80));
    EXPECT_EQ(in.items, (std::vector<int>{3, 1, 2}));
}

// What a damaged or foreign file may hold: every value that does not read as its type keeps
// the caller's default, the rest loads.
TEST_F(PropExchange, ValuesThatDoNotReadAsTheirTypeKeepTheDefault) {
    // In each case Text reads and everything else fails, so only Text may differ from the
    // defaults. For "out of range", 99999999999 exceeds an int and 4294967296 is 2^32, one past
    // the largest DWORD. For "garbage in numbers", Mask="-1" is negative for a DWORD.
    struct Case {
        const char* xml;
        const char* what;
    } cases[] = {
        {R"(<L Flag="maybe" Number="12abc" Mask="-1" Text="kept"/>)", "garbage in numbers"},
        {R"(<L Flag="" Number="99999999999" Mask="4294967296" Text="kept"/>)", "out of range"},
        {R"(<L Text="kept"><Geometry Size="1,2,3" Rect="1,2"/></L>)", "wrong arity"},
        {R"(<L Text="kept"><Geometry Size="a,b" Rect=",,,"/></L>)", "not numbers"},
        {R"(<L Text="kept"><Other/></L>)", "missing section"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With no root name given, the root element of the string, here L, is the one exchanged,
        // as the loaded Text shows.
        CXTPPropExchangeXMLNode load(TRUE, nullptr, nullptr);
        ASSERT_TRUE(load.LoadFromString(CString(c.xml)));
        // Starting values unlike any default: each check below proves the exchange wrote the
        // default and did not just leave the field.
        Settings in{FALSE, 0, 0, L"", CSize(9, 9), CRect(9, 9, 9, 9), {}};
        in.exchange(&load);
        EXPECT_EQ(in.flag, TRUE);
        EXPECT_EQ(in.number, 7);
        EXPECT_EQ(in.mask, 0xF0u);
        EXPECT_EQ(in.text, L"kept");
        EXPECT_EQ(in.size, CSize(1, 2));
        EXPECT_EQ(in.rect, CRect(1, 2, 3, 4));
        EXPECT_TRUE(in.items.empty());
    }
}

// The element is never closed, so parsing fails.
TEST_F(PropExchange, AFileThatIsNotXmlLoadsNothing) {
    const auto file = root() / "broken.xml";
    std::ofstream(file) << "<Layout Flag='true'><unclosed>";
    CXTPPropExchangeXMLNode load(TRUE, nullptr, L"Layout");
    EXPECT_FALSE(load.LoadFromFile(pal::path::fromNative(file).c_str()));
    // After a failed load the node reports it is not ready to exchange.
    EXPECT_FALSE(load.OnBeforeExchange());
    Settings in;
    in.exchange(&load); // never crashes; defaults throughout
    // 7, not 0: the default was still written into the field.
    EXPECT_EQ(in.number, 7);
    // A file that does not exist fails the same way.
    CXTPPropExchangeXMLNode missing(TRUE, nullptr, L"Layout");
    EXPECT_FALSE(missing.LoadFromFile((pal::path::fromNative(root() / "absent.xml").c_str())));
}

// A layout inside a larger document: the exchange writes into an element of the caller's file,
// and an exchange of its own can be put in as a section.
TEST_F(PropExchange, WorksAsANodeInsideALargerDocument) {
    pal::xml::Document state;
    pal::xml::Node window = state.resetRoot(L"state").appendChild(L"mainWindow");
    pal::xml::Node layouts = window.appendChild(L"layouts");
    {
        // A node over an existing element writes into that element; the block ends px and its
        // sections before the document is inspected.
        CXTPPropExchangeXMLNode px(FALSE, layouts);
        CXTPPropExchangeSection normal(&px, L"normalLayout");
        int mode = 3;
        PX_Int(normal, L"Mode", mode);
        // A standalone node with its own root, copied in by PutSection as a child section of
        // layouts.
        CXTPPropExchangeXMLNode full(FALSE, nullptr, L"fullscreenLayout");
        int hidden = 1;
        PX_Int(&full, L"Hidden", hidden);
        px.PutSection(&full);
    }
    EXPECT_EQ(state.root().child(L"mainWindow").child(L"layouts").child(L"normalLayout").attribute(L"Mode"),
              L"3");
    // A loading node over the same element reads back both sections.
    CXTPPropExchangeXMLNode load(TRUE, layouts);
    EXPECT_TRUE(load.IsSectionExists(L"fullscreenLayout"));
    CXTPPropExchangeSection full(&load, L"fullscreenLayout");
    int hidden = 0;
    EXPECT_TRUE(PX_Int(full, L"Hidden", hidden));
    EXPECT_EQ(hidden, 1);
    // The node alone saved as a file of its own.
    const auto file = root() / "layouts.xml";
    // Saving a node that was built over an element writes that element alone as the file's root,
    // as the name check below shows.
    ASSERT_TRUE(load.SaveToFile(pal::path::fromNative(file).c_str()));
    CXTPPropExchangeXMLNode again(TRUE, nullptr, nullptr);
    ASSERT_TRUE(again.LoadFromFile(pal::path::fromNative(file).c_str()));
    EXPECT_EQ(again.GetNode().name(), L"layouts");
    EXPECT_TRUE(again.IsSectionExists(L"normalLayout"));
}

TEST_F(PropExchange, ABlobComesBackOnlyWhenItsStoredLengthIsTheOneAsked) {
    BYTE stored[] = {0x00, 0x7F, 0xA5, 0xFF};
    CXTPPropExchangeXMLNode store(FALSE, nullptr, L"State");
    ASSERT_TRUE(PX_Blob(&store, L"Bytes", stored, sizeof stored));
    // Four bytes are stored as eight upper-case hex digits, two per byte.
    const std::wstring xml = store.GetXML().GetString();
    EXPECT_NE(xml.find(L"Bytes=\"007FA5FF\""), std::wstring::npos) << xml;

    // PX_Blob succeeds only when the asked length equals the stored one. PX_BlobSize gives 0 when
    // the digits do not decode: an odd count, a non-hex digit or a missing attribute. An empty
    // attribute asked at length 0 loads.
    struct Case {
        const wchar_t* xml;
        DWORD asked;
        BOOL loaded;
        DWORD storedLength;
    };
    const Case cases[] = {
        {L"<State Bytes=\"007FA5FF\"/>", 4, TRUE, 4},
        {L"<State Bytes=\"007fa5ff\"/>", 4, TRUE, 4},  // either case of digits
        {L"<State Bytes=\"007FA5FF\"/>", 3, FALSE, 4}, // shorter than stored
        {L"<State Bytes=\"007FA5FF\"/>", 5, FALSE, 4}, // longer than stored
        {L"<State Bytes=\"007FA5F\"/>", 4, FALSE, 0},  // half a byte
        {L"<State Bytes=\"00ZZA5FF\"/>", 4, FALSE, 0}, // not hex
        {L"<State/>", 4, FALSE, 0},                    // missing
        {L"<State Bytes=\"\"/>", 0, TRUE, 0},
    };
    for (const Case& c : cases) {
        CXTPPropExchangeXMLNode load(TRUE, nullptr, L"State");
        ASSERT_TRUE(load.LoadFromString(c.xml));
        // Filled with ones so that an untouched buffer can be seen, and eight long so that asking
        // for 5 stays in bounds.
        BYTE bytes[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        EXPECT_EQ(PX_BlobSize(&load, L"Bytes"), c.storedLength) << c.xml;
        EXPECT_EQ(PX_Blob(&load, L"Bytes", bytes, c.asked), c.loaded) << c.xml;
        if (c.loaded)
            EXPECT_TRUE(std::equal(bytes, bytes + c.asked, stored)) << c.xml;
        else
            EXPECT_EQ(bytes[0], 1) << c.xml << ": a block not taken leaves the bytes";
    }
}

} // namespace

namespace {

// Counts the composer's calls across both controls in the test below.
int g_exchangedTipsComposed = 0;

// Always composes the same text and ignores the bars and the id.
std::optional<std::wstring> exchangedControlTip(CXTPCommandBars*, int) {
    ++g_exchangedTipsComposed;
    return std::wstring(L"Composed tip");
}

// A control stored with its tip still to be composed stores the tip it shows; a control loaded
// takes the loaded tip as its own and composes none.
TEST_F(PropExchange, AControlsTipToComposeIsStoredAsShownAndGivesWayToALoadedOne) {
    CXTPControlButton stored;
    stored.SetID(5);
    stored.SetCaption(L"&Button");
    // The tip is left to be composed by the callback when it is first read.
    stored.ComposeTooltipWhenRead(&exchangedControlTip);
    CXTPPropExchangeXMLNode store(FALSE, nullptr, L"Control");
    // Storing reads the tip, which composes it once and clears the pending compose.
    stored.DoPropExchange(&store);
    EXPECT_EQ(g_exchangedTipsComposed, 1);
    EXPECT_FALSE(stored.HasTooltipToCompose());

    CXTPControlButton loaded;
    // This control also has a composer, yet the loaded tip takes its place, so the count stays at
    // 1.
    loaded.ComposeTooltipWhenRead(&exchangedControlTip);
    CXTPPropExchangeXMLNode load(TRUE, nullptr, L"Control");
    ASSERT_TRUE(load.LoadFromString(store.GetXML().GetString()));
    loaded.DoPropExchange(&load);
    EXPECT_EQ(loaded.GetTooltip(), CString(L"Composed tip"));
    EXPECT_EQ(g_exchangedTipsComposed, 1) << "the loaded control composed nothing";
}

} // namespace
