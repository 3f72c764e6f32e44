/*
 * Tests that library configurations keep their content through writing and reading. A
 * configuration built in memory is saved and loaded back, and its identities, nested groups,
 * flags, excluded documents and alternative names must survive. A file in the older format is
 * read, then saved and reopened. A changed installed configuration must be saved to the person's
 * profile copy and read back from it. Bad files must be refused with a message, leaving both the
 * file and the target object unchanged. Each test opens configurations into the shared
 * GlobalCfgGroup, and the fixture empties that group after every test.
 */
#include "DravikKernel/DocumentsMenu.h"

#include "DravikKernel/KernelServices.h"
#include "DravikKernel/test/hooks.h"
#include "pal/path.h"
#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

using namespace DocumentsMenu;
namespace fs = std::filesystem;

class ConfigurationFile : public pal::test::SandboxTest {
protected:
    // The global group is emptied here because OpenConfigurationFile registers what it opens
    // there. Without this, one test's configurations would remain for the next, and the bad-file
    // test expects a count of 0.
    void TearDown() override {
        GlobalCfgGroup().Clear();
        SandboxTest::TearDown();
    }
    // Turns a name inside the sandbox root into the wide path form that the configuration API
    // takes.
    std::wstring sandboxPath(const std::string& name) const { return pal::path::fromNative(root() / name); }
    // Fixture files are read from the source tree. Tests copy them into the sandbox before use, so
    // nothing written touches the originals.
    static fs::path fixture(const std::string& name) {
        return sourcePath("outside/DravikKernel/tests/fixtures/configurations/" + name);
    }
};

// Everything a person can give the objects, read back from the file.
TEST_F(ConfigurationFile, SavingAndReadingKeepIdentitiesTreesFlagsMarksAndNames) {
    // The values below include Cyrillic text, quotes, an ampersand, angle brackets and a newline,
    // so each must survive the file's encoding unchanged.
    auto made = CreateConfiguration(L"Стандартные изделия", false);
    made->SetPath(sandboxPath("standard.tws"));
    made->SetAuthor(L"Петров");
    made->SetStandardElements(true);
    // The returned group pointers are kept so that their guids can be compared with the objects
    // read back.
    ILibrariesGroup* fasteners = made->AddSubGroup(CreateLibrariesGroup(L"Fasteners"));
    fasteners->SetCompany(L"Dravik & Co <test>");
    fasteners->SetExcluded(true);
    ILibrariesGroup* inner = fasteners->AddSubGroup(CreateLibrariesGroup(L"Inner \"quoted\""));
    ILibrary* bolts = inner->AddLibrary(CreateLibrary(L"Bolts"));
    bolts->SetComment(L"line one\nline two");
    bolts->SetSymbolElements(true);
    bolts->SetDocumentExcluded(L"M8.grb", true);
    bolts->SetDocumentExcluded(L"_draft.grb", true);
    // A library given by an absolute Windows path with a trailing separator; it must be read back
    // exactly as written.
    ILibrary* frames = made->AddLibrary(CreateLibrary(L"D:\\Shared\\Frames\\"));
    frames->SetExcluded(true);
    made->SetAlternativeName(L"ГОСТ 7798", L"Bolt");
    made->SetAlternativeName(L"DIN 933", L"Bolt");
    ASSERT_TRUE(made->Save(true));
    // A successful save clears the modified mark.
    EXPECT_FALSE(made->IsModified());

    // An unnamed, empty configuration takes everything it has from the file it loads.
    auto read = CreateConfiguration(L"", false);
    read->SetPath(made->GetPath());
    ASSERT_TRUE(read->Load()) << std::string(read->LastError().begin(), read->LastError().end());
    EXPECT_FALSE(read->IsModified());
    // Equal guids show that identities are stored in the file rather than made anew on load.
    EXPECT_EQ(read->GetGuid(), made->GetGuid());
    EXPECT_EQ(read->GetName(), L"Стандартные изделия");
    EXPECT_EQ(read->GetAuthor(), L"Петров");
    EXPECT_TRUE(read->IsStandardElements());
    ASSERT_EQ(read->GetSubGroupsCount(), 1u);
    const ILibrariesGroup* g = read->GetSubGroup(0);
    EXPECT_EQ(g->GetGuid(), fasteners->GetGuid());
    EXPECT_EQ(g->GetCompany(), L"Dravik & Co <test>");
    EXPECT_TRUE(g->IsExcluded());
    ASSERT_EQ(g->GetSubGroupsCount(), 1u);
    const ILibrariesGroup* i = g->GetSubGroup(0);
    EXPECT_EQ(i->GetName(), L"Inner \"quoted\"");
    ASSERT_EQ(i->GetLibrariesCount(), 1u);
    const ILibrary* b = i->GetLibrary(0);
    EXPECT_EQ(b->GetGuid(), bolts->GetGuid());
    EXPECT_EQ(b->GetComment(), L"line one\nline two");
    EXPECT_TRUE(b->IsSymbolElements());
    // Excluded documents come back in the order they were excluded, including a name starting with
    // an underscore.
    EXPECT_EQ(b->GetExcludedDocuments(), (std::vector<std::wstring>{L"M8.grb", L"_draft.grb"}));
    ASSERT_EQ(read->GetLibrariesCount(), 1u);
    EXPECT_EQ(read->GetLibrary(0)->GetPath(), L"D:\\Shared\\Frames\\");
    EXPECT_TRUE(read->GetLibrary(0)->IsExcluded());
    EXPECT_EQ(read->GetAlternativeNames(), (std::vector<std::wstring>{L"ГОСТ 7798", L"DIN 933"}));
    EXPECT_EQ(read->GetNameForAlternative(L"DIN 933"), L"Bolt");
}

TEST_F(ConfigurationFile, TheFilesOfEarlierVersionsAreStillRead) {
    const fs::path file = root() / "legacy.tws";
    // The fixture is copied because the later save rewrites the file in place.
    fs::copy_file(fixture("legacy.tws"), file);
    std::wstring error;
    IConfiguration* legacy = OpenConfigurationFile(GlobalCfgGroup(), pal::path::fromNative(file), &error);
    ASSERT_NE(legacy, nullptr) << std::string(error.begin(), error.end());
    EXPECT_EQ(legacy->GetName(), L"Крепёж и трубы");
    // The fixture holds three libraries. The one without a folder is dropped, so two remain.
    ASSERT_EQ(legacy->GetLibrariesCount(), 2u) << "a library without a folder is left out";
    EXPECT_EQ(legacy->GetLibrary(0)->GetName(), L"Bolts");
    // A relative library folder resolves against the configuration file's own folder, giving
    // root/Bolts with a trailing "/".
    EXPECT_EQ(GetLibraryAbsolutePath(legacy->GetLibrary(0)), pal::path::fromNative(root() / "Bolts") + L"/");
    EXPECT_EQ(legacy->GetLibrary(1)->GetPath(), L"D:\\Shared\\Frames\\");
    // Identities the old format lacks are made while reading, so the configuration counts as
    // modified until it is saved.
    EXPECT_TRUE(legacy->IsModified()) << "the identities made now are kept by the next save";

    // The generated guid is remembered, saved, and compared after a fresh open to show the save
    // wrote it.
    const Guid bolts = legacy->GetLibrary(0)->GetGuid();
    ASSERT_TRUE(SaveAllConfigurations(GlobalCfgGroup()));
    // Emptying the group makes the reopen start with nothing registered.
    GlobalCfgGroup().Clear();
    IConfiguration* again = OpenConfigurationFile(GlobalCfgGroup(), pal::path::fromNative(file), &error);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetLibrary(0)->GetGuid(), bolts) << "written in today's form";
    // A file already in the current form reads back unmodified.
    EXPECT_FALSE(again->IsModified());
}

// A configuration installed with the program is the program's: a change to it is saved to the
// person's own copy in the profile folder, the installed folder is left as it was, and the next
// reading of the installed configuration finds the change there. The path stays the installed one.
TEST_F(ConfigurationFile, AChangedInstalledConfigurationIsSavedToThePersonsCopyAndReadFromIt) {
    const fs::path installed = root() / "Program" / "Configurations";
    fs::create_directories(installed);
    fs::copy_file(sourcePath("outside/DravikKernel/documents/Configurations/Samples.tws"),
                  installed / "Samples.tws");
    // The installed file's bytes are kept for an exact comparison after both saves.
    const std::string bundled = pal::test::readFile(installed / "Samples.tws");
    dvkernel::test::setInstalledConfigurationsFolder(pal::path::fromNative(installed));
    const std::wstring path = pal::path::fromNative(installed / "Samples.tws");

    std::wstring error;
    IConfiguration* samples = OpenConfigurationFile(GlobalCfgGroup(), path, &error);
    ASSERT_NE(samples, nullptr) << std::string(error.begin(), error.end());
    samples->SetName(L"My samples");
    // Closing with true saves the renamed configuration; the test then expects the name from the
    // profile copy.
    ASSERT_TRUE(samples->Close(true));
    // A second save replaces the copy, as the atomic writer does, and leaves the installed folder
    // alone too.
    samples = OpenConfigurationFile(GlobalCfgGroup(), path, &error);
    ASSERT_NE(samples, nullptr);
    EXPECT_EQ(samples->GetName(), L"My samples") << "read from the person's copy";
    // The object still reports the installed path even though its content came from the copy.
    EXPECT_EQ(samples->GetPath(), path);
    samples->SetAuthor(L"Петров");
    ASSERT_TRUE(SaveAllConfigurations(GlobalCfgGroup()));
    GlobalCfgGroup().Clear();

    // Only the original file may remain in the installed folder.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(installed))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"Samples.tws"}) << "no copy, backup or temporary beside it";
    EXPECT_EQ(pal::test::readFile(installed / "Samples.tws"), bundled);
    const fs::path copy =
        pal::path::toNative(DVAppendProgramPath(L"Configurations", 1, false)) / "Samples.tws";
    EXPECT_TRUE(fs::is_regular_file(copy)) << copy;

    // A new object loading the installed path finds the saved changes.
    auto again = CreateConfiguration(L"", false);
    again->SetPath(path);
    ASSERT_TRUE(again->Load());
    EXPECT_EQ(again->GetName(), L"My samples");
    EXPECT_EQ(again->GetAuthor(), L"Петров");
    ASSERT_EQ(again->GetLibrariesCount(), 1u);
    // The library's relative folder resolves against the installed location, not the profile
    // copy's, so it points to root/Program/Samples.
    EXPECT_EQ(GetLibraryAbsolutePath(again->GetLibrary(0)),
              pal::path::fromNative(root() / "Program" / "Samples") + L"/")
        << "its library's relative folder is still the installed one's";
    // The hook is reset so later tests see no installed folder.
    dvkernel::test::setInstalledConfigurationsFolder({});
}

// A file that is not a configuration is refused with a reason naming it, and is left as it was.
TEST_F(ConfigurationFile, BadFilesAreRefusedWithAMessageNamingThem) {
    // Each case has a file name, a function that makes the file, and a fragment the error must
    // contain.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const wchar_t* reason;
    };
    // Builds a maker function that copies the named fixture into place.
    const auto copy = [](const char* fixtureName) {
        return [fixtureName](const fs::path& file) { fs::copy_file(fixture(fixtureName), file); };
    };
    const Case cases[] = {
        {"empty.tws", [](const fs::path& file) { std::ofstream(file).flush(); }, L"is empty"},
        {"truncated.tws", copy("truncated.tws"), L"is damaged"},
        {"foreign.tws", copy("foreign.tws"), L"is not a library configuration"},
        {"junk.tws",
         [](const fs::path& file) {
             // Seven bytes including a NUL. The length is passed explicitly because building the
             // string from the literal alone would stop at the NUL.
             std::ofstream(file, std::ios::binary) << std::string("\x00\xff\x12junk", 7);
         },
         L"is not a library configuration"},
        {"duplicate-id.tws", copy("duplicate-id.tws"), L"holds the identifier"},
        {"huge.tws",
         [](const fs::path& file) {
             std::ofstream(file).flush();
             // 1 << 30 is 1073741824 bytes. The file is grown without writing data, so the refusal
             // depends on the size alone.
             fs::resize_file(file, std::uintmax_t(1) << 30); // sparse: nothing is really written
         },
         L"too large"},
        {"missing.tws", [](const fs::path&) {}, L"cannot be found"},
    };
    for (const Case& c : cases) {
        const fs::path file = root() / c.name;
        c.make(file);
        // Size and time are taken beforehand to show the file is never written. The missing case
        // gets 0 and a default time.
        const auto sizeBefore = fs::exists(file) ? fs::file_size(file) : 0;
        const auto timeBefore = fs::exists(file) ? fs::last_write_time(file) : fs::file_time_type{};

        // The object is given a name and a library first, so a failed Load can be seen to leave it
        // untouched.
        auto configuration = CreateConfiguration(L"Kept", false);
        configuration->SetPath(pal::path::fromNative(file));
        configuration->AddLibrary(CreateLibrary(L"Kept"));
        EXPECT_FALSE(configuration->Load()) << c.name;
        const std::wstring& error = configuration->LastError();
        EXPECT_NE(error.find(pal::path::fromNative(file)), std::wstring::npos) << c.name;
        EXPECT_NE(error.find(c.reason), std::wstring::npos)
            << c.name << ": " << std::string(error.begin(), error.end());
        EXPECT_EQ(configuration->GetName(), L"Kept") << "nothing changes";
        EXPECT_EQ(configuration->GetLibrariesCount(), 1u) << c.name;

        std::wstring opened;
        // Opening through the global group must fail with the same message and register nothing.
        EXPECT_EQ(OpenConfigurationFile(GlobalCfgGroup(), pal::path::fromNative(file), &opened), nullptr);
        EXPECT_EQ(opened, error);
        EXPECT_EQ(GlobalCfgGroup().GetCount(), 0u);
        // Saving an empty group succeeds and must not touch any of these files.
        EXPECT_EQ(SaveAllConfigurations(GlobalCfgGroup()), true);
        if (fs::exists(file)) {
            EXPECT_EQ(fs::file_size(file), sizeBefore) << c.name << " is never written";
            EXPECT_EQ(fs::last_write_time(file), timeBefore) << c.name;
        }
    }
}

} // namespace
