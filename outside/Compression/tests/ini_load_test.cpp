// Loading: every kind of bad input loads what it can and never fails or crashes.
#include "ini_test_util.h"

#include "pal/path.h"
#include "pal/test/sandbox_test.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace dvio::testutil {

// Flattens every section and its entries, in iteration order, into one [name]key=value; string,
// then converts it to UTF-8 so a whole file compares in one check against the narrow expected
// strings.
std::string dump(const IniFile& ini) {
    std::wstring out;
    for (const auto& section : ini) {
        out += L'[' + section.name() + L']';
        for (const auto& e : section)
            out += e.key + L'=' + e.value + L';';
    }
    return pal::text::toUtf8(out);
}

} // namespace dvio::testutil

namespace {

using dvio::IniFile;
using dvio::testutil::dump;

// Parses bytes straight from memory, with no file, so each case tests the parser alone.
IniFile parseIni(std::string_view bytes) {
    IniFile ini;
    ini.Parse(bytes);
    return ini;
}

TEST(IniParse, LinesOfEveryKind) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string expected;
    };
    // In the repeated-section case [a] continues [A], so section names match regardless of case:
    // j=2 lands under A while B is listed empty, and in the repeated-key case K=2 is dropped for
    // the same reason. In the odd UTF-16 case 15 bytes follow the two-byte mark, so the last byte
    // has no partner and becomes one U+FFFD after v.
    const Case cases[] = {
        {"plain", "[A]\nk=v\n", "[A]k=v;"},
        {"no final line feed", "[A]\nk=v", "[A]k=v;"},
        {"CR LF and lone CR", "[A]\r\nk=v\rj=w\r\n", "[A]k=v;j=w;"},
        {"blanks around names and values", "  [ A ]  \n\t k \t=  v w \n", "[A]k=v w;"},
        {"comments", ";[X]\n# k=v\n[A]\n;k=v\n", "[A]"},
        {"keys before any section are skipped", "k=v\n[A]\nj=w\n", "[A]j=w;"},
        {"lines without '=' are skipped", "[A]\ngarbage\n=nokey\nk=v\n", "[A]k=v;"},
        {"only the first '=' divides", "[A]\nk=a=b\n", "[A]k=a=b;"},
        {"empty value", "[A]\nk=\n", "[A]k=;"},
        {"one pair of quotes is taken off", "[A]\nk=\" v \"\nj=\"\"x\"\"\nh=\"half\n",
         "[A]k= v ;j=\"x\";h=\"half;"},
        {"a repeated section continues the first", "[A]\nk=1\n[B]\n[a]\nj=2\n", "[A]k=1;j=2;[B]"},
        {"a repeated key keeps its first value", "[A]\nk=1\nK=2\n", "[A]k=1;"},
        {"a bracket left open still names the section", "[A\nk=v\n", "[A]k=v;"},
        {"text after the bracket is ignored", "[A] trailing\nk=v\n", "[A]k=v;"},
        {"empty section name", "[]\nk=v\n", "[]k=v;"},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF[A]\nk=v\n", "[A]k=v;"},
        {"invalid UTF-8 becomes U+FFFD", "[A]\nk=\xC3\x28\xFF\n", "[A]k=\xEF\xBF\xBD(\xEF\xBF\xBD;"},
        {"NUL bytes are dropped", std::string("[A]\nk=a\0b\n", 10), "[A]k=ab;"},
        {"a lone UTF-16 BOM", "\xFF\xFE", ""},
        {"odd UTF-16 length", std::string("\xFF\xFE[\0A\0]\0\n\0k\0=\0v\0x", 17), "[A]k=v\xEF\xBF\xBD;"},
        {"empty input", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dump(parseIni(c.bytes)), c.expected) << c.what;
}

class IniLoad : public pal::test::SandboxTest {
protected:
    // Loads a fixture from the source tree; a failed load is recorded as a failure, yet the file
    // is still returned so the test's own checks report what is missing.
    IniFile load(const std::string& fixture) {
        IniFile ini;
        const auto path = sourcePath("outside/Compression/tests/fixtures/" + fixture);
        EXPECT_TRUE(ini.Load(pal::path::fromNative(path).c_str())) << path;
        return ini;
    }
};

TEST_F(IniLoad, GarbageLinesAndAMissingFinalLineFeed) {
    const IniFile ini = load("garbage_no_final_lf.ini");
    EXPECT_EQ(ini.GetString(L"SETTINGS", L"Company"), L"Maker");
    EXPECT_EQ(ini.GetInt(L"FIXED_SIZE", L"CX", 0), 1280);
    EXPECT_EQ(ini.GetInt(L"FIXED_SIZE", L"CY", 0), 800); // the last line has no line feed
    EXPECT_EQ(ini.GetString(L"[odd", L"\x01\x02 binary"), L"junk");
    EXPECT_EQ(ini.SectionCount(), 3u);
}

TEST_F(IniLoad, RepeatedSectionsAndKeys) {
    const IniFile ini = load("repeated.ini");
    // Repeated sections merge into the first and repeated keys keep their first value, as in the
    // parse table, so the dump lists SETTINGS once with three keys.
    EXPECT_EQ(dump(ini), "[SETTINGS]Language=Rus;Config=3D;Macros=0;[Other]A=1;");
}

TEST_F(IniLoad, ByteOrderMarksChooseTheEncoding) {
    struct Case {
        const char* fixture;
        IniFile::Encoding encoding;
        const wchar_t* company;
    };
    // Each file's encoding is told only by the mark at its start, and the Company value must
    // decode to the expected text in each.
    const Case cases[] = {
        {"bom_utf8.ini", IniFile::Encoding::Utf8Bom, L"Макер"},
        {"utf16le_bom.ini", IniFile::Encoding::Utf16LE, L"Мастер"},
        {"utf16be_bom.ini", IniFile::Encoding::Utf16BE, L"Мастер"},
    };
    for (const auto& c : cases) {
        const IniFile ini = load(c.fixture);
        EXPECT_EQ(ini.GetEncoding(), c.encoding) << c.fixture;
        EXPECT_EQ(ini.GetString(L"SETTINGS", L"Company"), c.company) << c.fixture;
    }
}

TEST_F(IniLoad, InvalidUtf8SpoilsOnlyItsOwnValue) {
    const IniFile ini = load("invalid_utf8.ini");
    // The bad bytes become U+FFFD while the valid letters around them survive, and the next key
    // parses as if nothing were wrong.
    EXPECT_EQ(ini.GetString(L"SETTINGS", L"Bad"), L"a\uFFFD\uFFFDb\uFFFD");
    EXPECT_EQ(ini.GetString(L"SETTINGS", L"Good"), L"ok");
}

// Inputs the fuzzer once found troublesome stay here as a regression corpus.
TEST_F(IniLoad, EveryFuzzFindingLoads) {
    const fs::path folder = sourcePath("outside/Compression/tests/fixtures/fuzz");
    std::error_code ec;
    // The error_code overloads keep a missing or unreadable folder from throwing; the loop then
    // runs zero times and the test checks nothing.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        IniFile ini;
        EXPECT_TRUE(ini.Load(pal::path::fromNative(it->path()).c_str())) << it->path();
        // Overlaying onto an empty file must reproduce the loaded one exactly, so nothing Load
        // accepted is lost when it is copied through Overlay.
        IniFile copy;
        copy.Overlay(ini);
        EXPECT_EQ(dump(copy), dump(ini)) << it->path();
    }
}

TEST_F(IniLoad, WhatIsNoFileLoadsNothing) {
    IniFile ini;
    // Content is parsed first, so the next check can see that a failed Load clears it rather than
    // keeping it.
    ini.Parse("[A]\nk=v\n");
    EXPECT_FALSE(ini.Load(L"C:\\missing.ini"));
    EXPECT_TRUE(ini.IsEmpty()) << "a failed load leaves no stale content";
    EXPECT_FALSE(ini.Load(pal::path::fromNative(root()).c_str())) << "a folder";
    EXPECT_FALSE(ini.Load(L""));
    // A null path is refused like an empty one.
    EXPECT_FALSE(ini.Load(nullptr));
}

} // namespace
