/*
 * Tests the profile manager, which keeps named copies of the live settings as registry sections
 * under the application key and as a Profile file with data folders under the program's Profiles
 * folder. Copy, Apply, Rename, Delete, Export and Import make the changes; a null name stands for
 * the live settings, and each registered DravikProfileItem is a category a change can name. The
 * fixture resets the kernel and the log capture around each test, while App and CounterItem count
 * the LoadState calls an apply makes. Later tests pin the file text, the names and files refused,
 * and that a failed change leaves every profile as it was.
 */
#include "DVDiagnostics/test/hooks.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/GlobalContainer.h"
#include "DravikKernel/KernelHelpers.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/ProfileManager.h"
#include "DravikKernel/Settings.h"
#include "DravikKernel/test/hooks.h"

#include "DVDiagnostics/DVLog.h"
#include "pal/path.h"
#include "pal/test/file_privileges.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/system_hooks.h"
#include "pal/text.h"

#include "win/system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The application's side: counts the kernel's requests to apply the frame state.
class App : public DravikServerAppProxy {
public:
    // Returning true reports the frame state applied; loads counts how many applies reached the
    // application.
    bool LoadState() override {
        ++loads;
        return true;
    }
    int loads = 0;
};

// A category that remembers one number in the current settings.
class CounterItem : public DravikProfileItem {
public:
    // Constructing the item is enough for the manager to visit it, as
    // ItemsAreVisitedInOrderUntilOneSaysStop shows.
    CounterItem() : DravikProfileItem(L"Counter", L"Counter") {}
    // Counts the call and still runs the base load, so the category's values are read as usual.
    int LoadState() override {
        ++loads;
        return DravikProfileItem::LoadState();
    }
    int loads = 0;
};

class Profiles : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        // Resetting both before and after keeps one test's settings, profiles and registered items
        // out of the next.
        dvkernel::test::reset();
        dvlog::test::clearCapture();
    }
    void TearDown() override {
        dvkernel::test::reset();
        SandboxTest::TearDown();
    }
    static fs::path profilesFolder() {
        return pal::path::toNative(DVAppendProgramPath(L"Profiles", 1, false));
    }
    // With true, only stored profiles are listed; with false, the live settings count too, so two
    // stored profiles give three names.
    static std::vector<std::wstring> stored() {
        std::vector<std::wstring> names;
        DravikProfileManager::GetProfiles(names, true);
        return names;
    }
    // Keeps the live settings with one changed value, as the shell does before a copy.
    static void saveAutoSave(int minutes) {
        GetSettings().autoSaveMinutes = minutes;
        DravikProfileManager::SaveState();
    }
};

// A null source copies the live settings. Each successful Apply writes the profile's values into
// the live settings and asks the application and each category to load once. A missing profile is
// refused without asking anyone, and cannot be copied either.
TEST_F(Profiles, CreatedCopiedAndSwitchedEachSwitchAskingTheApplication) {
    App app;
    CounterItem item;
    saveAutoSave(25);
    ASSERT_TRUE(DravikProfileManager::ProfileExists(nullptr));
    EXPECT_TRUE(stored().empty()) << "the live settings are not a stored profile";

    ASSERT_TRUE(DravikProfileManager::Copy(nullptr, L"Work"));
    ASSERT_TRUE(DravikProfileManager::Copy(L"Work", L"Home"));
    // Names come back sorted: Home, made second, is listed first.
    EXPECT_EQ(stored(), (std::vector<std::wstring>{L"Home", L"Work"}));
    std::vector<std::wstring> all;
    DravikProfileManager::GetProfiles(all, false);
    EXPECT_EQ(all.size(), 3u);

    saveAutoSave(5);
    ASSERT_TRUE(DravikProfileManager::Apply(L"Work"));
    EXPECT_EQ(GetSettings().autoSaveMinutes, 25) << "the settings follow the profile";
    EXPECT_EQ(app.loads, 1);
    EXPECT_EQ(item.loads, 1);
    EXPECT_EQ(DravikProfileManager::GetCurrentProfileName(), L"Work");

    ASSERT_TRUE(DravikProfileManager::Apply(L"Home"));
    EXPECT_EQ(app.loads, 2);
    EXPECT_FALSE(DravikProfileManager::Apply(L"Nowhere"));
    EXPECT_EQ(app.loads, 2) << "no switch, no request";
    EXPECT_FALSE(DravikProfileManager::Copy(L"Nowhere", L"Other"));
}

// A profile's file is rewritten at exit only when its keys changed: a save that changed no
// setting leaves the file as it was, the same file with the same bytes.
TEST_F(Profiles, ASaveThatChangedNoSettingLeavesTheProfilesFileAsItWas) {
    saveAutoSave(40);
    ASSERT_TRUE(DravikProfileManager::Copy(nullptr, L"Kept"));
    const fs::path file = profilesFolder() / "Kept" /
                          ("Profile." + pal::text::toUtf8(DravikProfileManager::GetProfileFileExtension()));
    // A file put in place anew gets a new inode, so a changed st_ino shows a rewrite even if the
    // bytes came out equal.
    const auto identity = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
        return st.st_ino;
    };
    const auto bytes = [&] {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    };
    // One save before the baseline, so any first write falls before the comparison.
    DravikProfileManager::SaveState();
    const auto before = identity();
    const std::string held = bytes();
    ASSERT_FALSE(held.empty());
    struct Case {
        const char* save;
        const wchar_t* marker; // a value set in the profile's keys before the save; none: nothing changed
        bool rewritten;
    };
    const Case cases[] = {{"nothing changed", nullptr, false},
                          {"a key of the profile changed", L"Marker", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.save);
        if (c.marker != nullptr) {
            HKEY key = nullptr;
            // The marker is written straight into the profile's registry section, so at the next
            // SaveState the keys differ from the file.
            const std::wstring section = DravikProfileManager::GetApplicationKey() + L"\\" +
                                         DravikProfileManager::GetProfileSectionName(L"Kept");
            ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, section.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                      nullptr, &key, nullptr),
                      ERROR_SUCCESS);
            const DWORD one = 1;
            RegSetValueExW(key, c.marker, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
            RegCloseKey(key);
        }
        DravikProfileManager::SaveState();
        EXPECT_EQ(identity() != before, c.rewritten);
        EXPECT_EQ(bytes() != held, c.rewritten);
        if (c.marker != nullptr) {
            // The value's name is written into the file as plain text.
            EXPECT_NE(bytes().find(pal::text::toUtf8(c.marker)), std::string::npos);
        }
    }
}

// A prototype file, the paper, a numbered double parameter and an option go into the profile with
// the copy. They are wiped from the live settings, then come back with the apply.
TEST_F(Profiles, SettingsAreKeptPerProfile) {
    GetSettings().files.prototypes[1] = L"Part.dvp";
    GetSettings().paper = {420, 297};
    GetSettings().SetDoubleParameter(7, 0.25);
    GetOptions().findBySynonyms = 1;
    ASSERT_TRUE(SaveSettings());
    ASSERT_TRUE(DravikProfileManager::Copy(nullptr, L"Big paper"));

    // Resetting and saving both settings objects leaves the live side at defaults: paper width 210
    // and no parameter 7.
    GetSettings() = {};
    GetOptions() = {};
    ASSERT_TRUE(SaveSettings());
    ASSERT_TRUE(LoadSettings());
    EXPECT_EQ(GetSettings().paper.width, 210);
    EXPECT_EQ(GetSettings().DoubleParameter(7, -1), -1) << "a parameter removed stays removed";

    ASSERT_TRUE(DravikProfileManager::Apply(L"Big paper"));
    EXPECT_EQ(GetSettings().paper.width, 420);
    EXPECT_EQ(GetSettings().DoubleParameter(7), 0.25);
    EXPECT_EQ(GetOptions().findBySynonyms, 1);
    // A prototype stored as a bare file name reads back joined to the template folder. An unset
    // slot reads as empty, while slot 0 yields the bundled drawing.grb.
    EXPECT_EQ(GetSettings().files.GetPrototypeName(1), TemplateFolderToFullPath(L"") + L"\\Part.dvp");
    EXPECT_EQ(GetSettings().files.GetPrototypeName(6), L"");
    EXPECT_EQ(GetSettings().files.GetPrototypeName(0), TemplateFolderToFullPath(L"") + L"\\drawing.grb")
        << "the bundled prototype";
}

TEST_F(Profiles, ExportedAndImportedUnderTheFileName) {
    // Values are written as hex, so a text holding =, [, ], % and a line feed must come back
    // unchanged.
    GetSettings().fontFolder = L"C:\\Fonts=[odd]%\nline";
    ASSERT_TRUE(SaveSettings());
    const fs::path file = root() / "Shared settings.dvenv";
    ASSERT_TRUE(DravikProfileManager::Export(nullptr, pal::path::fromNative(file).c_str()));
    // The profile's name is the file name without its folder and extension.
    EXPECT_EQ(DravikProfileManager::GetProfileName(pal::path::fromNative(file).c_str()), L"Shared settings");

    // A second import under the same name reports kAlreadyExists; passing true overwrites it.
    EXPECT_EQ(DravikProfileManager::Import(pal::path::fromNative(file).c_str(), false),
              DravikProfileManager::kImported);
    EXPECT_EQ(DravikProfileManager::Import(pal::path::fromNative(file).c_str(), false),
              DravikProfileManager::kAlreadyExists);
    EXPECT_EQ(DravikProfileManager::Import(pal::path::fromNative(file).c_str(), true),
              DravikProfileManager::kImported);

    GetSettings() = {};
    ASSERT_TRUE(DravikProfileManager::Apply(L"Shared settings"));
    EXPECT_EQ(GetSettings().fontFolder, L"C:\\Fonts=[odd]%\nline");
}

// The text a profile file holds, pinned byte for byte: files written by earlier versions are
// compared with it at every exit, and exported files are read by other installations.
TEST_F(Profiles, AKeyIsWrittenAsTypedLinesOfLowerCaseHex) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Profile text", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const BYTE bytes[] = {0x00, 0x0f, 0xa0, 0xff, 0x5c};
    ASSERT_EQ(RegSetValueExW(key, L"Bytes", 0, REG_BINARY, bytes, sizeof bytes), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, L"Empty", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    HKEY sub = nullptr;
    ASSERT_EQ(RegCreateKeyExW(key, L"Sub=[x]", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_SUCCESS);
    const DWORD number = 42;
    ASSERT_EQ(
        RegSetValueExW(sub, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number),
        ERROR_SUCCESS);
    RegCloseKey(sub);

    const fs::path file = root() / "text.dvenv";
    ASSERT_TRUE(DravikProfileManager::SaveRegistryKey(key, nullptr, pal::path::fromNative(file).c_str()));
    RegCloseKey(key);
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "DravikProfile 1\n"
                          "[]\n"
                          "3 Bytes=000fa0ff5c\n"
                          "3 Empty=\n"
                          "[Sub%3D%5Bx%5D]\n"
                          "4 Number=2a000000\n");
}

// Refused with kInvalidHeader: a missing or foreign header, a last line cut off without its
// newline, a value before any section, hex of odd length, and a bad percent escape. A file named
// Current gets kAccessDenied, since that name is the live settings' section. Only the good file
// becomes a profile, named after its file.
TEST_F(Profiles, ImportReportsWhatIsWrongWithTheFile) {
    struct Case {
        const char* name;
        const char* bytes; // null: no file
        long status;
    };
    const Case cases[] = {
        {"missing.dvenv", nullptr, DravikProfileManager::kFileNotFound},
        {"empty.dvenv", "", DravikProfileManager::kInvalidHeader},
        {"foreign.dvenv", "<xml/>\n", DravikProfileManager::kInvalidHeader},
        {"cut.dvenv", "DravikProfile 1\n[MainFrame]\n1 Name=41", DravikProfileManager::kInvalidHeader},
        {"value before key.dvenv", "DravikProfile 1\n1 Name=00\n", DravikProfileManager::kInvalidHeader},
        {"odd hex.dvenv", "DravikProfile 1\n[]\n4 X=123\n", DravikProfileManager::kInvalidHeader},
        {"bad escape.dvenv", "DravikProfile 1\n[a%zz]\n", DravikProfileManager::kInvalidHeader},
        {"Current.dvenv", "DravikProfile 1\n[]\n", DravikProfileManager::kAccessDenied},
        {"good.dvenv", "DravikProfile 1\n[]\n[MainFrame]\n4 UseStateFile=01000000\n",
         DravikProfileManager::kImported},
    };
    for (const Case& c : cases) {
        // A case without bytes uses a path under root() that is never written.
        const fs::path file = c.bytes ? writeFile(c.name, c.bytes) : root() / c.name;
        EXPECT_EQ(DravikProfileManager::Import(pal::path::fromNative(file).c_str(), false), c.status)
            << c.name;
    }
    EXPECT_EQ(stored(), (std::vector<std::wstring>{L"good"}));
}

// With the registry's Profiles tree deleted, LoadProfiles rebuilds each profile from its
// Profile.dvenv on disk. A file holding non-hex data is moved aside with a .bad suffix and logged
// once, and its profile starts empty, so applying it leaves the live values alone.
TEST_F(Profiles, AProfileMissingFromTheRegistryComesBackFromDiskAndADamagedOneStartsFromDefaults) {
    saveAutoSave(40);
    ASSERT_TRUE(DravikProfileManager::Copy(nullptr, L"Kept"));
    const fs::path kept = profilesFolder() / "Kept" / "Profile.dvenv";
    ASSERT_TRUE(fs::exists(kept)) << "a copy is kept on disk";
    fs::create_directories(profilesFolder() / "Broken");
    fs::copy_file(writeFile("broken.dvenv", "DravikProfile 1\n[Settings]\n1 AutoSaveMinutes=zz\n"),
                  profilesFolder() / "Broken" / "Profile.dvenv");
    // A new registry: the keys of the stored profiles are gone.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, DravikProfileManager::GetApplicationKey().c_str(), 0,
                            KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteTreeW(key, L"Profiles"), ERROR_SUCCESS);
    RegCloseKey(key);

    DravikProfileManager::LoadProfiles();
    EXPECT_TRUE(DravikProfileManager::ProfileExists(L"Kept"));
    EXPECT_TRUE(DravikProfileManager::ProfileExists(L"Broken")) << "loaded as defaults";
    const fs::path brokenFile = profilesFolder() / "Broken" / "Profile.dvenv";
    EXPECT_FALSE(fs::exists(brokenFile));
    EXPECT_TRUE(fs::exists(brokenFile.string() + ".bad")) << "kept aside";
    // Exactly one optional-failure line, for the damaged file only.
    const auto lines = dvlog::test::capturedAt(DVLogOptionalFailure);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("is damaged"), std::string::npos);

    ASSERT_TRUE(DravikProfileManager::Apply(L"Broken"));
    EXPECT_EQ(GetSettings().autoSaveMinutes, 40) << "an empty profile leaves the categories it lacks";
    ASSERT_TRUE(DravikProfileManager::Apply(L"Kept"));
    EXPECT_EQ(GetSettings().autoSaveMinutes, 40);
}

// PostInitSession brings back the saved settings after the live ones were reset. The application
// is asked to load its state only in FinishInitSession, and only once.
TEST_F(Profiles, TheSessionLoadsSettingsAndLetsTheApplicationApplyTheProfileOnceFinished) {
    saveAutoSave(33);
    GetSettings() = {};
    App app;
    auto& session = GlobalContainer::Instance();
    ASSERT_TRUE(session.PreInitSession(1));
    ASSERT_TRUE(session.PostInitSession());
    EXPECT_EQ(GetSettings().autoSaveMinutes, 33);
    EXPECT_EQ(app.loads, 0) << "no main frame yet";
    ASSERT_TRUE(session.FinishInitSession());
    EXPECT_EQ(app.loads, 1);
}

// ForEachItem visits items in registration order and returns true when the callback accepted every
// one. A callback returning false stops the walk and makes ForEachItem return false.
TEST_F(Profiles, ItemsAreVisitedInOrderUntilOneSaysStop) {
    CounterItem a;
    DravikProfileItem b(L"UserCommands", L"User commands");
    std::vector<std::wstring> seen;
    EXPECT_TRUE(DravikProfileManager::ForEachItem([&](DravikProfileItem& item) {
        seen.push_back(item.GetSectionName());
        return true;
    }));
    // The kernel's own settings item is registered first, once settings were touched.
    ASSERT_GE(seen.size(), 2u);
    // The two items made here come last, in the order they were constructed.
    EXPECT_EQ(seen[seen.size() - 2], L"Counter");
    EXPECT_EQ(seen.back(), L"UserCommands");
    int visits = 0;
    // The callback returns false on its first call, so exactly one item is visited.
    EXPECT_FALSE(DravikProfileManager::ForEachItem([&](DravikProfileItem&) { return ++visits < 1; }));
    EXPECT_EQ(visits, 1);
}

TEST_F(Profiles, ACategoryOfAnotherVersionLoadsWithANote) {
    struct Versioned : DravikProfileItem {
        explicit Versioned(unsigned v) : DravikProfileItem(L"Versioned", L"Versioned"), version(v) {}
        unsigned GetVersion() const override { return version; }
        unsigned version;
    };
    Versioned item(1);
    // NotFound before anything is saved, Loaded when the saved version matches GetVersion, and
    // VersionNote once it differs. SaveState returns 0 on success here.
    EXPECT_EQ(item.LoadState(), DravikProfileItem::NotFound);
    ASSERT_EQ(item.SaveState(), 0);
    EXPECT_EQ(item.LoadState(), DravikProfileItem::Loaded);
    item.version = 2;
    EXPECT_EQ(item.LoadState(), DravikProfileItem::VersionNote);
}

TEST_F(Profiles, SectionNames) {
    EXPECT_EQ(DravikProfileManager::GetProfileSectionName(), L"Profiles\\Current");
    EXPECT_EQ(DravikProfileManager::GetProfileSectionName(L"Work"), L"Profiles\\Work");
    DravikServerAppProxy base;
    EXPECT_EQ(base.GetWindowsProfileCurrentSectionName(), L"Profiles\\Current\\MainFrame");
    EXPECT_EQ(DravikProfileManager::GetProfileFileExtension(), L"dvenv");
    // While a proxy overriding GetProfileFileExtension exists, the manager answers with that
    // proxy's extension.
    struct Edition : DravikServerAppProxy {
        std::wstring GetProfileFileExtension() override { return L"alderenv"; }
    } edition;
    EXPECT_EQ(DravikProfileManager::GetProfileFileExtension(), L"alderenv")
        << "the application's, by edition";
    // Only the folder and the last extension are stripped, so the inner dot stays in the name.
    EXPECT_EQ(DravikProfileManager::GetProfileName(L"C:\\Shared\\Design office.v2.dvenv"),
              L"Design office.v2");
}

// With the last argument false and no folder on disk, the root path comes back empty. With it
// true, the folder is made and its path ends in a separator, and a profile section and sub-folder
// are appended below that root and made on disk.
TEST_F(Profiles, DataFolders) {
    EXPECT_EQ(DravikProfileManager::GetProfileSectionAppDataPath(nullptr, nullptr, true, false), L"")
        << "no folder yet";
    const std::wstring all = DravikProfileManager::GetProfileSectionAppDataPath(nullptr, nullptr, true, true);
    const wchar_t separator = all.back();
    EXPECT_TRUE(separator == L'\\' || separator == L'/');
    const std::wstring work = DravikProfileManager::GetProfileSectionAppDataPath(
        DravikProfileManager::GetProfileSectionName(L"Work").c_str(), L"MainFrame", false, true);
    EXPECT_EQ(work, all + L"Work" + separator + L"MainFrame");
    EXPECT_TRUE(fs::is_directory(pal::path::toNative(work)));
}

// Everything a person could lose: every profile's keys as a profile file and every file below
// the profiles' folder, by path.
std::map<std::string, std::string> everything(const fs::path& scratch) {
    // Every profile, the live one included, is exported in turn to one scratch file that is
    // overwritten each time. Directories enter with empty contents, so an added or removed folder
    // still changes the map, and the key and file prefixes keep the two kinds of entry apart.
    std::map<std::string, std::string> all;
    std::vector<std::wstring> names;
    DravikProfileManager::GetProfiles(names, false);
    fs::create_directories(scratch);
    for (const std::wstring& name : names) {
        const fs::path file = scratch / "dump";
        EXPECT_TRUE(DravikProfileManager::Export(name.c_str(), pal::path::fromNative(file).c_str()));
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        all["key " + pal::text::toUtf8(name)] = bytes.str();
    }
    const fs::path folder = pal::path::toNative(DVAppendProgramPath(L"Profiles", 1, false));
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        if (entry.is_regular_file())
            bytes << in.rdbuf();
        all["file " + fs::relative(entry.path(), folder).generic_string()] = bytes.str();
    }
    return all;
}

// A folder and everything in it that nobody may change while it lives.
class LockedFolders {
public:
    // With write permission taken from each folder, no entry in it can be made, removed or
    // renamed; the destructor gives the owner full rights back.
    explicit LockedFolders(std::vector<fs::path> folders) : folders_(std::move(folders)) {
        for (const fs::path& folder : folders_)
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    }
    ~LockedFolders() {
        for (const fs::path& folder : folders_)
            fs::permissions(folder, fs::perms::owner_all);
    }

private:
    std::vector<fs::path> folders_;
};

// Each change runs twice against a snapshot of every profile's keys and files. The first run makes
// the target's Counter registry key read-only; the second locks the Profiles folder, the target's
// folder and its Counter folder. Both runs must fail and leave the snapshot unchanged, so no
// change may be left half made.
TEST_F(Profiles, AChangeThatFailsAtAnyStepLeavesTheLiveSettingsAndEveryProfileAsTheyWere) {
    CounterItem item;
    saveAutoSave(25);
    ASSERT_TRUE(DravikProfileManager::Copy(nullptr, L"Work"));
    ASSERT_TRUE(DravikProfileManager::Copy(nullptr, L"Home"));
    saveAutoSave(5);
    writeFile("Documents/Home.dvenv", "DravikProfile 1\n[]\n[Counter]\n4 Value=07000000\n");
    const fs::path folder = profilesFolder();
    // Every profile gets a Counter data folder holding a file, so a folder lost or moved shows in
    // the snapshot.
    for (const char* profile : {"Current", "Work", "Home"}) {
        fs::create_directories(folder / profile / "Counter");
        std::ofstream(folder / profile / "Counter" / "kept.txt") << profile;
    }
    const std::wstring homeFile = pal::path::fromNative(root() / "Documents" / "Home.dvenv");

    struct Case {
        const char* what;
        std::function<bool()> change;
        const wchar_t* target; // the profile whose keys and folders are locked
    };
    // Copy from Work to null is the apply. The import lambda counts only a status of 0 as success,
    // and the last loop relies on kImported being 0.
    const Case cases[] = {
        {"apply", [] { return DravikProfileManager::Copy(L"Work", nullptr); }, L"Current"},
        {"copy ticked categories", [] { return DravikProfileManager::Copy(L"Work", L"Home", {L"Counter"}); },
         L"Home"},
        {"save", [] { return DravikProfileManager::Copy(nullptr, L"Work", {L"counter"}); }, L"Work"},
        {"rename", [] { return DravikProfileManager::Rename(L"Work", L"Office"); }, L"Work"},
        {"delete", [] { return DravikProfileManager::Delete(L"Work", nullptr); }, L"Work"},
        {"delete a category", [] { return DravikProfileManager::Delete(L"Work", L"Counter"); }, L"Work"},
        {"import over", [&] { return DravikProfileManager::Import(homeFile.c_str(), true) == 0; }, L"Home"},
    };
    const std::wstring profiles = DravikProfileManager::GetApplicationKey() + L"\\Profiles\\";
    for (const Case& c : cases) {
        const auto before = everything(root() / "scratch");
        const std::wstring locked = profiles + c.target + L"\\Counter";
        // The read-only key stops any write to the target's Counter category, at whatever step the
        // change reaches it.
        ASSERT_EQ(pal::test::setRegistryKeyReadOnly(HKEY_CURRENT_USER, locked.c_str(), true), ERROR_SUCCESS);
        EXPECT_FALSE(c.change()) << c.what << " under a read-only key";
        ASSERT_EQ(pal::test::setRegistryKeyReadOnly(HKEY_CURRENT_USER, locked.c_str(), false), ERROR_SUCCESS);
        EXPECT_EQ(everything(root() / "scratch"), before) << c.what << " under a read-only key";

        // When unprivileged.ok() is false, the folder half of this case is skipped; the key half
        // has already run.
        pal::test::WithoutFilePrivileges unprivileged;
        if (!unprivileged.ok())
            continue;
        const fs::path target = folder / pal::text::toUtf8(c.target);
        {
            // The lock ends with its scope, so the folders are writable again before the snapshot
            // is compared.
            LockedFolders lock({folder, target, target / "Counter"});
            EXPECT_FALSE(c.change()) << c.what << " in read-only folders";
        }
        EXPECT_EQ(everything(root() / "scratch"), before) << c.what << " in read-only folders";
    }
    // And with nothing in the way, each change is made (the import and copies first: the
    // rename and deletions take "Work" away).
    for (const size_t i : {6, 0, 1, 2, 5, 3})
        EXPECT_TRUE(cases[i].change()) << cases[i].what;
}

// 128 characters pass and 300 do not. Empty, . and .., either slash, a control character and
// current in any case are refused. Rename to any refused name fails, and so does Copy, except for
// empty and current, which name the live settings as a target.
TEST_F(Profiles, NamesAPersonCannotGiveAProfileAreRefusedEverywhere) {
    saveAutoSave(25);
    ASSERT_TRUE(DravikProfileManager::Copy(nullptr, L"Work"));
    const std::wstring tooLong(300, L'x');
    struct Case {
        std::wstring name;
        bool valid;
    };
    const Case cases[] = {
        {L"Design office", true},
        {std::wstring(128, L'a'), true},
        {L"", false},
        {L"..", false},
        {L".", false},
        {L"a\\b", false},
        {L"a/b", false},
        {L"..\\..\\x", false},
        {tooLong, false},
        {L"current", false},
        {L"tab\tname", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DravikProfileManager::IsValidProfileName(c.name.c_str()), c.valid)
            << pal::text::toUtf8(c.name);
        if (c.valid)
            continue;
        EXPECT_FALSE(DravikProfileManager::Rename(L"Work", c.name.c_str())) << pal::text::toUtf8(c.name);
        // No name, or the default one in any case, is the live settings, which a copy may target.
        if (!c.name.empty() && !pal::text::equalsNoCase(c.name, L"current")) {
            EXPECT_FALSE(DravikProfileManager::Copy(L"Work", c.name.c_str())) << pal::text::toUtf8(c.name);
        }
    }
    // No refused copy or rename left a profile behind.
    EXPECT_EQ(stored(), (std::vector<std::wstring>{L"Work"}));
    EXPECT_FALSE(fs::exists(root() / "x")) << "nothing outside the profiles' folder";

    // A file named beyond the rule, and one too large to be a profile file.
    const fs::path longFile =
        writeFile("Documents/" + std::string(200, 'y') + ".dvenv", "DravikProfile 1\n[]\n");
    // A 200-character file name gives a profile name beyond the limit, reported as kInvalidName
    // rather than as a bad header.
    EXPECT_EQ(DravikProfileManager::Import(pal::path::fromNative(longFile).c_str(), false),
              DravikProfileManager::kInvalidName);
    const fs::path big = root() / "Documents" / "Big.dvenv";
    {
        std::ofstream out(big, std::ios::binary);
        out << "DravikProfile 1\n[]\n";
        // Seeking to 20 << 20 = 20,971,520 and writing one byte makes the file 20,971,521 bytes
        // long, with the gap reading as zero bytes.
        out.seekp(20 << 20);
        out << '\n';
    }
    EXPECT_EQ(DravikProfileManager::Import(pal::path::fromNative(big).c_str(), false),
              DravikProfileManager::kInvalidHeader);
    EXPECT_EQ(stored(), (std::vector<std::wstring>{L"Work"}));
}

// A name another profile holds, in any case, is refused, and so is a name whose folder already
// exists, which is left in place. A successful rename moves the registry keys and the data folder
// together.
TEST_F(Profiles, RenameRefusesATakenNameOrFolderAndMovesKeysAndFolderTogether) {
    saveAutoSave(25);
    ASSERT_TRUE(DravikProfileManager::Copy(nullptr, L"Work"));
    ASSERT_TRUE(DravikProfileManager::Copy(nullptr, L"Home"));
    fs::create_directories(profilesFolder() / "Work" / "Counter");
    fs::create_directories(profilesFolder() / "Stray");
    EXPECT_FALSE(DravikProfileManager::Rename(L"Work", L"HOME")) << "another profile's name in any case";
    EXPECT_FALSE(DravikProfileManager::Rename(L"Work", L"Stray")) << "a folder of the name is not deleted";
    EXPECT_TRUE(fs::exists(profilesFolder() / "Stray"));
    ASSERT_TRUE(DravikProfileManager::Rename(L"Work", L"Office"));
    EXPECT_EQ(stored(), (std::vector<std::wstring>{L"Home", L"Office"}));
    EXPECT_TRUE(fs::is_directory(profilesFolder() / "Office" / "Counter"));
    EXPECT_FALSE(fs::exists(profilesFolder() / "Work"));
}

// Skipped when file privileges cannot be dropped, because the locked folder would then not stop
// the write.
TEST_F(Profiles, AnExportThatCannotBeWrittenKeepsTheOldFile) {
    saveAutoSave(25);
    const fs::path file = writeFile("Documents/Shared.dvenv", "an older export");
    pal::test::WithoutFilePrivileges unprivileged;
    if (!unprivileged.ok())
        GTEST_SKIP() << "file permissions are not enforced";
    {
        LockedFolders lock({root() / "Documents"});
        // The failed export must leave the old file in place.
        EXPECT_FALSE(DravikProfileManager::Export(nullptr, pal::path::fromNative(file).c_str()));
    }
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "an older export");
    // With the folder unlocked, the same export succeeds.
    EXPECT_TRUE(DravikProfileManager::Export(nullptr, pal::path::fromNative(file).c_str()));
}

} // namespace

namespace {

// A profile applied over the settings it was made from finds nothing to write and leaves the
// current settings' folder as it is; a value or a data file that differs is written as before.
TEST_F(Profiles, AnAppliedProfileWritesTheCurrentSettingsOnlyWhereTheyDiffer) {
    // Each case stores Work from live settings of 7 minutes and a data file reading layout one. It
    // then changes the live side as the case says and applies Work. The live values always end up
    // as Work's, and the inode of the live profile's folder shows whether the apply put that
    // folder in anew.
    struct Case {
        const char* name;
        int liveMinutes;      // the current settings' auto-save interval before the apply
        const char* liveData; // the current settings' data file; null: none
        bool written;
    };
    const Case cases[] = {
        {"alike", 7, "layout one", false},
        {"a value differs", 9, "layout one", true},
        {"a data file differs", 7, "layout two", true},
        {"a data file missing", 7, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh kernel and no profiles folder for each case, so no earlier case's files count.
        dvkernel::test::reset();
        fs::remove_all(profilesFolder());
        // The data file of a profile's Settings category; true as the last argument makes the
        // folder, so the file can be written at once.
        const auto dataFile = [](const wchar_t* profile) {
            return pal::path::toNative(DravikProfileManager::GetProfileSectionAppDataPath(
                       DravikProfileManager::GetProfileSectionName(profile).c_str(), L"Settings", false,
                       true)) /
                   "layout.xml";
        };
        std::ofstream(dataFile(nullptr)) << "layout one";
        saveAutoSave(7);
        ASSERT_TRUE(DravikProfileManager::Copy(nullptr, L"Work"));
        ASSERT_EQ(pal::test::readFile(dataFile(L"Work")), "layout one");

        saveAutoSave(c.liveMinutes);
        if (c.liveData != nullptr)
            std::ofstream(dataFile(nullptr)) << c.liveData;
        else
            fs::remove(dataFile(nullptr));
        // Two levels above the data file is the live profile's own folder.
        const fs::path live = dataFile(nullptr).parent_path().parent_path();
        struct stat before {};
        ASSERT_EQ(::stat(live.c_str(), &before), 0);

        ASSERT_TRUE(DravikProfileManager::Apply(L"Work"));
        EXPECT_EQ(GetSettings().autoSaveMinutes, 7);
        EXPECT_EQ(pal::test::readFile(dataFile(nullptr)), "layout one");
        struct stat after {};
        ASSERT_EQ(::stat(live.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino != before.st_ino, c.written) << "the settings' folder put in anew";
    }
}

} // namespace
