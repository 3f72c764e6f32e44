// The technical-support request between real processes: the request made by a program of its
// own folder, and a mail program there that records what it was given.
#include "pal/test/eventually.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/unusable_roots.h"
#include "pal/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class SupportRequest : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        program_ = root() / "program";
        record_ = root() / "record";
        fs::create_directories(program_);
        fs::create_directories(record_);
        fs::copy_file(binDir() / "support_host", program_ / "support_host");
    }
    void installMailProgram() { fs::copy_file(binDir() / "mail_recorder", program_ / "DravikMail"); }

    // The request made with the form; the catalogue of the language when `translated`.
    pal::test::ProgramEnding request(const fs::path& form, bool translated, const char* mode = "record") {
        return request(form, translated ? std::optional(binDir() / "Translations" / "Eng.lng") : std::nullopt,
                       mode);
    }
    // The request made with the form and the texts of the catalogue, when one is given.
    pal::test::ProgramEnding request(const fs::path& form, const std::optional<fs::path>& catalogue,
                                     const char* mode = "record") {
        std::vector<std::string> args = {form.string()};
        if (catalogue)
            args.push_back(catalogue->string());
        return pal::test::runProgram(program_ / "support_host", args, root() / "stderr.txt",
                                     {{"LD_LIBRARY_PATH", binDir().string()},
                                      {"DV_TEST_MAIL_RECORD", record_.string()},
                                      {"DV_TEST_MAIL_MODE", std::string(mode)},
                                      {"DV_PAL_ANSWERS", writeFile("answers.txt", "1\n").string()},
                                      {"DV_PAL_DISPLAY", "null"}});
    }
    // What the mail program recorded, once it has ended.
    bool recorded() const {
        return pal::test::eventually([this] { return fs::exists(record_ / "done"); }, 60);
    }
    std::string commandLine() const { return pal::test::readFile(record_ / "command.txt"); }
    std::string input() const { return pal::test::readFile(record_ / "input.bin"); }
    static fs::path form(const char* name) {
        return sourcePath(std::string("app/tests/fixtures/support/") + name);
    }
    // The quoted program path the command line begins with.
    std::string quotedProgram() const {
        const std::string line = commandLine();
        return line.substr(0, line.find("\" ") + 1);
    }

    fs::path program_, record_;
};

TEST_F(SupportRequest, TheMailProgramGetsTheRecipientSubjectAndFallbackAndTheFilledBodyAsUtf16) {
    installMailProgram();
    const pal::test::ProgramEnding e = request(form("addressed.txt"), true);
    ASSERT_EQ(e.exitCode, 0) << e.err;
    ASSERT_TRUE(recorded());
    const std::string program = quotedProgram();
    EXPECT_EQ(program.front(), '"');
    EXPECT_TRUE(program.ends_with("DravikMail.exe\"")) << program;
    EXPECT_EQ(commandLine().substr(program.size()),
              " --to=\"Write to help@acme.example.com, please\" --subject=\"Technical support request\""
              " --fallback=\"https://www.dravik.example/support/\"");
    // The first line named the recipient and is left out; every line ends in CR LF; every
    // placeholder is filled wherever it stands; an unknown one stays.
    const std::wstring body = L"To the support team:\r\n"
                              L"User: Иван Петров of ООО \"Ромашка\"\r\n"
                              L"Product: DravikCad 18.0.21.0, Language: English; DravikCad again\r\n"
                              L"Printers: No printers are installed\r\n"
                              L"A clef \U0001D11E and <Unknown> stay.\r\n";
    EXPECT_EQ(input(), pal::text::toUtf16leBytes(body)) << "no byte-order mark, no terminator";
}

TEST_F(SupportRequest, WithoutAnAddressOnTheFirstLineTheBuiltInOneIsUsedAndTheLineKept) {
    installMailProgram();
    struct Case {
        const char* form;
        std::optional<fs::path> catalogue;
        std::string options;
        std::wstring body;
    };
    const Case cases[] = {
        {"unaddressed.txt", binDir() / "Translations" / "Eng.lng",
         " --to=\"support@dravik.example\" --subject=\"Technical support request\""
         " --fallback=\"https://www.dravik.example/support/\"",
         L"x@.example.com is not an address\r\nsecond line\r\n"},
        // Without the page's address in the language's texts there is no fallback.
        {"empty.txt", std::nullopt,
         " --to=\"support@dravik.example\" --subject=\"Technical support request\"", L""},
        // Nor with a text in its place that is no address.
        {"empty.txt", form("not-an-address.lng"),
         " --to=\"support@dravik.example\" --subject=\"Technical support request\"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        fs::remove_all(record_);
        fs::create_directories(record_);
        const pal::test::ProgramEnding e = request(form(c.form), c.catalogue);
        ASSERT_EQ(e.exitCode, 0) << e.err;
        ASSERT_TRUE(recorded());
        EXPECT_EQ(commandLine().substr(quotedProgram().size()), c.options);
        EXPECT_EQ(input(), pal::text::toUtf16leBytes(c.body));
    }
}

// A form that cannot be opened, and a mail program that cannot be started: the person is told
// and the request answers 0.
TEST_F(SupportRequest, WhatCannotBeOpenedOrStartedIsToldAndAnswersZero) {
    struct Case {
        const char* what;
        bool mailProgram;
        fs::path form;
        std::string told;
    };
    const Case cases[] = {
        {"no form", true, root() / "none.txt", "The technical support request form cannot be opened:\n"},
        {"no mail program", false, form("addressed.txt"), "The mail program cannot be started:\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(program_ / "DravikMail");
        if (c.mailProgram)
            installMailProgram();
        const size_t before = journal("prompt").size();
        const pal::test::ProgramEnding e = request(c.form, true);
        EXPECT_EQ(e.exitCode, 1) << e.err;
        const auto told = journal("prompt");
        ASSERT_EQ(told.size(), before + 1) << e.err;
        EXPECT_EQ(told.back().get("text").rfind(c.told, 0), 0u) << told.back().get("text");
        EXPECT_FALSE(fs::exists(record_ / "command.txt"));
    }
}

// A mail program that ends without reading: the request does not wait for a reader that will
// never come, and answers as for any started mail program.
TEST_F(SupportRequest, ALargeBodyToAMailProgramThatEndsUnreadDoesNotHoldTheRequest) {
    installMailProgram();
    const fs::path large =
        writeFile("large.txt", "support@dravik.example\n" + std::string(1 << 20, 'a') + "\n");
    const pal::test::ProgramEnding e = request(large, false, "unread");
    EXPECT_EQ(e.signal, 0) << "killed: the request waited for the mail program";
    EXPECT_EQ(e.exitCode, 0) << e.err;
}

// A form of 10 MB is sent whole.
TEST_F(SupportRequest, ATenMegabyteFormIsSentWhole) {
    installMailProgram();
    std::string text;
    const std::string line(99, 'b');
    while (text.size() < (size_t(10) << 20))
        text += line + "\n";
    const fs::path large = writeFile("large.txt", text);
    const pal::test::ProgramEnding e = request(large, false);
    ASSERT_EQ(e.exitCode, 0) << e.err;
    ASSERT_TRUE(recorded());
    EXPECT_EQ(input().size(), text.size() / 100 * 101 * 2) << "each line with CR LF, two bytes a character";
}

} // namespace
