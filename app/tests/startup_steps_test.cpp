// The steps of the main initialisation around the main frame: the administrator's start-up
// profile, the applications INI by edition and its add-ons, the automation server, the session's
// end, macros and recent files, the classes-root probe, the saved icon size, the shell's early
// requests, and each failure that ends start-up with its line. And what the started application
// then answers: recovery copies let go, the pop-up tool bar's record, the Exit command, and the
// small answers the kernel asks for.
#include "main_initialisation_fixture.h"

#include "afx/oletemplate.h"
#include "app/DVServer.h"

#include "DVPDMProxy/WorkMix.h"
#include "DVPDMProxy/test/hooks.h"
#include "DravikKernel/ApplicationManager.h"
#include "DravikKernel/DVDocument.h"
#include "DravikKernel/DocTemplate.h"
#include "DravikKernel/DocumentFile.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/KernelRuntime.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/ProfileManager.h"
#include "DravikKernel/Settings.h"
#include "DravikKernel/SharedAppVars.h"
#include "DravikKernel/View.h"
#include "DravikManagedUIProxy/NewDocumentDialog.h"
#include "DravikUI/ImageManager.h"
#include "DravikUI/PopupToolBar.h"
#include "DravikUI/detail/module.h"
#include "app/CommandHandlers.h"
#include "app/DocumentOpening.h"
#include "app/RecentFileList.h"
#include "app/ServerAppProxy.h"
#include "frame/MainFrame.h"
#include "pal/test/snapshot.h"
#include "pal/text.h"
#include "ribbon/ApplicationMode.h"
#include "ribbon/ProfileCommands.h"
#include "win/system.h"
#include "xtp/ImageManager.h"
#include "xtp/PopupBar.h"
#include "xtp/RibbonBar.h"

#include <optional>
#include <set>
#include <sstream>

namespace dvapp::test {
namespace {

namespace fs = std::filesystem;

// Per-user and per-machine roots of the application's registry settings. The tests write under
// them with HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE respectively.
constexpr const wchar_t* kAppKey = L"Software\\Dravik\\DRAVIK CAD 18.0";
constexpr const wchar_t* kMachineKey = L"SOFTWARE\\Dravik\\DRAVIK CAD 18.0";

// Opens the key read-only and closes it at once. Any open failure, whether the key is missing or
// access is denied, counts as absent.
bool keyExists(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// `RRF_RT_REG_DWORD` restricts the read to DWORD values, so a missing value and a value of another
// type both give `nullopt`. That lets a test tell "never written" apart from zero.
std::optional<DWORD> dword(HKEY root, const std::wstring& path, const wchar_t* name) {
    DWORD value = 0, size = sizeof value;
    if (RegGetValueW(root, path.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

// Creates the key if it is missing and stores a REG_SZ whose byte count includes the terminating
// null; "Other" is 5 characters, so 12 bytes are written. The `ASSERT_EQ` returns only from this
// helper, not from the calling test.
void startupStepsSetString(HKEY root, const std::wstring& path, const wchar_t* name,
                           const std::wstring& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

// Stores the bytes exactly as given. The tests use it to put back a stored hash after lengthening
// or shortening it.
void setBinary(HKEY root, const std::wstring& path, const wchar_t* name, const std::vector<BYTE>& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
}

// Reads into a 256-byte buffer and trims it to the size the registry reports; a stored 64-byte
// hash comes back as 64 bytes. A missing value, a value of another type, or one longer than the
// buffer (`ERROR_MORE_DATA`) all read as empty.
std::vector<BYTE> binary(HKEY root, const std::wstring& path, const wchar_t* name) {
    std::vector<BYTE> bytes(256);
    DWORD size = static_cast<DWORD>(bytes.size());
    if (RegGetValueW(root, path.c_str(), name, RRF_RT_REG_BINARY, nullptr, bytes.data(), &size) !=
        ERROR_SUCCESS)
        return {};
    bytes.resize(size);
    return bytes;
}

// Restart helpers shared by the start-up tests. Each one stops the running application and
// destroys it before starting again, so every start builds a new application object.
class StartupSteps : public MainInitialisation {
protected:
    // A fresh start whose applications INI lists the one add-on, with the drawing (copied from
    // the sample the first time) open.
    template <class App = DravikApp> bool restartWithAddOn(const char* addOn, const std::string& drawing) {
        // Stop, destroy, pump and reset, in that order. The next start then begins from the state
        // the fixture resets to, with no queued messages and no application object left.
        stop();
        app.reset();
        pal::test::pump();
        resetOutside();
        // The INI holds a single add-on section naming the given DLL. The configuration then
        // points at this file, so it is used instead of the edition's own file.
        writeFile("apps.ini", std::string("[AddOn]\nName=AddOn\nPath=") + addOn + "\nType=1\nFlags=3\n");
        bundledConfiguration("ApplicationsFile=" + (root() / "apps.ini").string() + "\n");
        // The drawing is copied from the sample only the first time, so later restarts reopen the
        // same file.
        if (!fs::exists(root() / drawing))
            copySample(drawing);
        return start<App>({pal::path::fromNative(root() / drawing)});
    }
    // Also clears the captured log, so `hasLine` checks after the restart see only this start's
    // lines.
    void restart(std::vector<std::wstring> arguments = {}) {
        stop();
        app.reset();
        pal::test::pump();
        dvlog::test::clearCapture();
        ASSERT_TRUE(start(std::move(arguments)));
    }
};

// The administrator's profile ------------------------------------------------------------------

class StartupProfile : public StartupSteps {
protected:
    // The machine-wide setting that names the administrator's file is written before any start.
    // The file itself is written by each test, and some tests delete it.
    void SetUp() override {
        StartupSteps::SetUp();
        file = root() / "Admin.dvenv";
        startupStepsSetString(HKEY_LOCAL_MACHINE, kMachineKey, L"StartupProfileFileName",
                              pal::path::fromNative(file));
    }
    // The administrator's file: one category whose "Mark" is `mark`.
    void writeProfile(int mark) {
        // `%02X` writes the mark as two hex digits followed by six zeros, so mark 1 gives
        // "Mark=01000000". The tests expect a file mark of 1 to read back as the DWORD 1 in the
        // live settings.
        char line[64];
        std::snprintf(line, sizeof line, "4 Mark=%02X000000\n", mark);
        writeFile("Admin.dvenv", std::string("DravikProfile 1\n[Marks]\n") + line);
    }
    // The live settings' mark, which the person may change between starts.
    std::wstring liveMarks() const {
        // The live settings sit under the application key, in the current profile's section, in a
        // "Marks" subkey.
        return std::wstring(kAppKey) + L"\\" + DravikProfileManager::GetProfileSectionName(nullptr) +
               L"\\Marks";
    }
    std::optional<DWORD> liveMark() const { return dword(HKEY_CURRENT_USER, liveMarks(), L"Mark"); }
    // Writes the DWORD straight into the live settings, the way a person's change between starts
    // would. A re-import then shows up as this value being overwritten.
    void personSets(DWORD mark) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, liveMarks().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, L"Mark", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mark), sizeof mark);
        RegCloseKey(key);
    }
    // The progress line logged when the import is skipped because the stored name and hash match
    // the file.
    std::string matchesLine() const {
        return "The startup profile \"Admin\" already exists and its file \"" +
               pal::text::toUtf8(pal::path::fromNative(file)) + "\" matches the most recently used one";
    }
    fs::path file;
};

// A first start with a valid file imports it. The live mark, the current profile, the remembered
// name and a 64-byte stored hash all reflect the import.
TEST_F(StartupProfile, ImportedOnceItBecomesTheCurrentProfileAndItsHashIsKept) {
    writeProfile(1);
    ASSERT_TRUE(start());
    EXPECT_EQ(liveMark(), 1u) << "the live settings are the administrator's";
    EXPECT_EQ(DravikProfileManager::GetCurrentProfileName(), L"Admin")
        << "the imported profile is the current one, not the one remembered before it";
    EXPECT_TRUE(DravikProfileManager::ProfileExists(L"Admin"));
    EXPECT_EQ(app->GetProfileStringW(L"Settings", L"StartupProfileName"), L"Admin");
    EXPECT_EQ(
        binary(HKEY_CURRENT_USER, std::wstring(kAppKey) + L"\\Settings", L"StartupProfileFileHash").size(),
        64u);
}

// Each case starts from an import of a mark-1 file, sets the person's mark 7, changes one thing
// and restarts. A remaining 7 means the import was skipped.
TEST_F(StartupProfile, ItIsImportedAgainOnlyWhenItsFileOrTheStoredHashDiffers) {
    struct Case {
        const char* what;
        std::function<void()> between;
        // 1 or 2 means the file was imported again; 2 also shows that the changed file's content
        // was used.
        DWORD mark; // the live mark after the second start; 7 is the person's own
    };
    const std::wstring settings = std::wstring(kAppKey) + L"\\Settings";
    // The same file keeps 7. A rewritten file, a stored hash of a different length, or a different
    // remembered name each force a re-import.
    const Case cases[] = {
        {"the same file", [] {}, 7},
        {"the file changed under the same name", [this] { writeProfile(2); }, 2},
        // The file's own hash with one byte more or one less: only its length tells it apart.
        {"the stored hash and one byte more",
         [&] {
             // Appends a zero byte, so the stored hash is 65 bytes and cannot equal the file's
             // 64-byte hash.
             std::vector<BYTE> stored = binary(HKEY_CURRENT_USER, settings, L"StartupProfileFileHash");
             stored.push_back(0);
             setBinary(HKEY_CURRENT_USER, settings, L"StartupProfileFileHash", stored);
         },
         1},
        {"the stored hash but its last byte",
         [&] {
             std::vector<BYTE> stored = binary(HKEY_CURRENT_USER, settings, L"StartupProfileFileHash");
             // Drops the last byte, giving 63 bytes.
             stored.pop_back();
             setBinary(HKEY_CURRENT_USER, settings, L"StartupProfileFileHash", stored);
         },
         1},
        {"another profile was remembered",
         [&] { startupStepsSetString(HKEY_CURRENT_USER, settings, L"StartupProfileName", L"Other"); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rewriting mark 1 at the start of each case undoes the mark-2 file left by the "changed"
        // case.
        writeProfile(1);
        // This first restart sets up the import being tested: it imports whatever differs from the
        // previous case and stores a fresh hash.
        ASSERT_NO_FATAL_FAILURE(restart());
        personSets(7);
        c.between();
        ASSERT_NO_FATAL_FAILURE(restart());
        EXPECT_EQ(liveMark(), c.mark);
        // The match line is logged only when the import is skipped, which is the mark-7 case.
        EXPECT_EQ(hasLine(DVLogProgress, matchesLine()), c.mark == 7);
        // Whether or not the file was re-imported, a hash of the full length is stored afterwards.
        EXPECT_EQ(binary(HKEY_CURRENT_USER, settings, L"StartupProfileFileHash").size(), 64u);
    }
}

TEST_F(StartupProfile, NothingIsImportedWhenTheDebugSwitchSaysSoOrTheFileIsMissing) {
    struct Case {
        const char* what;
        bool ignore;
        bool fileExists;
    };
    // One case has a file present but the debug switch on; the other has the switch off but no
    // file.
    for (const Case& c : {Case{"the debug switch", true, true}, Case{"no file", false, false}}) {
        SCOPED_TRACE(c.what);
        // The file is removed first so that the "no file" case really has none; the other case
        // writes it back.
        fs::remove(file);
        if (c.fileExists)
            writeProfile(1);
        // Writes the `IgnoreStartupProfile` DWORD as 1 or 0 under the application's Debug key
        // before the restart.
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(kAppKey) + L"\\Debug").c_str(), 0, nullptr, 0,
                        KEY_WRITE, nullptr, &key, nullptr);
        const DWORD ignore = c.ignore ? 1 : 0;
        RegSetValueExW(key, L"IgnoreStartupProfile", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&ignore),
                       sizeof ignore);
        RegCloseKey(key);
        ASSERT_NO_FATAL_FAILURE(restart());
        // In both cases no profile named "Admin" is created and the live settings get no mark.
        EXPECT_FALSE(DravikProfileManager::ProfileExists(L"Admin"));
        EXPECT_FALSE(liveMark().has_value());
        // Only the missing file logs an optional failure, which names the file and the code the
        // import returned.
        if (!c.fileExists) {
            EXPECT_TRUE(hasLine(DVLogOptionalFailure, "Failed to import the startup profile file \"" +
                                                          pal::text::toUtf8(pal::path::fromNative(file)) +
                                                          "\": 0x80030002"));
        }
    }
}

TEST_F(StartupProfile, ACopyThatFailsKeepsThePreviousProfileRemembersNothingAndIsTriedAgain) {
    writeProfile(1);
    // The live settings are locked (an administrator's policy): the imported profile cannot
    // become them.
    const std::wstring live =
        std::wstring(kAppKey) + L"\\" + DravikProfileManager::GetProfileSectionName(nullptr);
    // The key has to exist before its permissions can be changed, so it is created and closed
    // first.
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, live.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    RegCloseKey(key);
    // Makes the live settings key read-only, so copying the imported profile into it fails.
    ASSERT_EQ(pal::test::setRegistryKeyReadOnly(HKEY_CURRENT_USER, live.c_str(), true), ERROR_SUCCESS);
    ASSERT_TRUE(start());
    EXPECT_TRUE(hasLine(DVLogOptionalFailure, "Failed to copy the startup profile \"Admin\""));
    // The failed copy leaves the earlier profile current, writes no mark and stores no name, so
    // the default "none" comes back. The hash value is empty too.
    EXPECT_NE(DravikProfileManager::GetCurrentProfileName(), L"Admin");
    EXPECT_FALSE(liveMark().has_value());
    EXPECT_EQ(app->GetProfileStringW(L"Settings", L"StartupProfileName", L"none"), CString(L"none"));
    EXPECT_TRUE(
        binary(HKEY_CURRENT_USER, std::wstring(kAppKey) + L"\\Settings", L"StartupProfileFileHash").empty());

    // With the lock lifted, a restart imports the profile, because nothing from the failed attempt
    // was remembered.
    ASSERT_EQ(pal::test::setRegistryKeyReadOnly(HKEY_CURRENT_USER, live.c_str(), false), ERROR_SUCCESS);
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(liveMark(), 1u) << "nothing was remembered: the next start imports it";
    EXPECT_EQ(DravikProfileManager::GetCurrentProfileName(), L"Admin");
}

TEST_F(StartupProfile, WithoutAHashItIsImportedAndNamedButImportedAgainAtTheNextStart) {
    const std::wstring settings = std::wstring(kAppKey) + L"\\Settings";
    writeProfile(1);
    ASSERT_TRUE(start());
    ASSERT_EQ(binary(HKEY_CURRENT_USER, settings, L"StartupProfileFileHash").size(), 64u);
    // Makes hashing the file fail from now on, so the next start imports the profile without being
    // able to compute a hash.
    dvkernel::test::failFileHash();
    personSets(7);
    ASSERT_NO_FATAL_FAILURE(restart());
    // Without a hash the file cannot be shown to be unchanged, so the person's 7 is overwritten
    // again.
    EXPECT_EQ(liveMark(), 1u) << "a file that cannot be hashed cannot be told unchanged";
    EXPECT_EQ(app->GetProfileStringW(L"Settings", L"StartupProfileName"), L"Admin");
    // The earlier 64-byte hash is removed rather than kept, so it cannot later match a file it was
    // not computed from.
    EXPECT_TRUE(binary(HKEY_CURRENT_USER, settings, L"StartupProfileFileHash").empty())
        << "the earlier file's hash is not kept for this one";
    EXPECT_TRUE(hasLine(DVLogWarning, "Failed to calculate the hash of the startup profile file \"" +
                                          pal::text::toUtf8(pal::path::fromNative(file)) + "\""));

    // Hashing works again. Because no hash is stored, the next start imports once more and then
    // stores a full hash.
    dvkernel::test::failFileHash(false);
    personSets(7);
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(liveMark(), 1u) << "no hash was stored: imported again";
    EXPECT_EQ(binary(HKEY_CURRENT_USER, settings, L"StartupProfileFileHash").size(), 64u);
}

// The applications INI and the add-ons -------------------------------------------------------

TEST_F(StartupSteps, TheApplicationsIniIsTheConfigurationsOrElseTheEditionsFile) {
    // The application is started once; each case then only fixes the edition code and asks for the
    // path again.
    ASSERT_TRUE(start());
    struct Case {
        std::uint32_t code;
        const wchar_t* file;
    };
    // Codes that are not mapped to an edition file, such as 0, 16 and 32 in this table, get the
    // plain file in the program folder.
    const Case cases[] = {{0, L"Applications.ini"},        {16, L"Applications.ini"},
                          {128, L"AlderApplications.ini"}, {256, L"BirchApplications.ini"},
                          {512, L"AlderApplications.ini"}, {32, L"Applications.ini"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Fixes the code that `GetApplicationsIniPath` goes by, without restarting.
        SetFixedEditionCode(c.code);
        std::wstring path;
        app->GetApplicationsIniPath(path);
        EXPECT_EQ(path, DVAppendProgramPath(c.file, 0, false));
    }
    // The fixed code is reset to 0, so tests that run later see the default.
    SetFixedEditionCode(0);
}

TEST_F(StartupSteps,
       TheConfigurationsApplicationsAreLoadedTheFirstPhaseStartsBeforeTheFrameAndShutDownUnloadsThem) {
    // Two sections load the same DLL and differ only in their Flags value. The one started during
    // start-up and the one left for later are told apart by that value alone.
    writeFile("apps.ini", "[Sample]\nName=Sample\nPath=DVSampleApplication.dll\nType=1\nFlags=3\n"
                          "[Later]\nName=Later\nPath=DVSampleApplication.dll\nType=1\nFlags=0\n");
    bundledConfiguration("ApplicationsFile=" + (root() / "apps.ini").string() + "\n");
    ASSERT_TRUE(start());
    std::wstring path;
    app->GetApplicationsIniPath(path);
    // A path given in the configuration takes precedence over the edition's file, and the kernel
    // proxy reports the same path.
    EXPECT_EQ(path, pal::path::fromNative(root() / "apps.ini"));
    EXPECT_EQ(app->GetServerAppProxy().GetApplicationsIniPath(), path) << "as the kernel is told";
    CDVBaseApplication* sample = CDVApplicationManager::Instance().GetApplication(L"Sample");
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(sample->IsStarted()) << "an add-on that starts before all";
    CDVBaseApplication* later = CDVApplicationManager::Instance().GetApplication(L"Later");
    ASSERT_NE(later, nullptr);
    EXPECT_FALSE(later->IsStarted()) << "an add-on started on demand";
    // After `stop`, the add-on object fetched earlier is checked to see that shut-down unloaded
    // it.
    stop();
    EXPECT_FALSE(sample->IsLoaded()) << "unloaded at shut-down";
}

// The server, the session and what start-up readies under COM as well --------------------------

TEST_F(StartupSteps, StartedForAutomationTheServerMacrosAndRecentFilesAreReadyAndTheProbeDoesNotRun) {
    // The same checks run once for an automation start and once for a person's start.
    for (const bool automated : {true, false}) {
        SCOPED_TRACE(automated ? "automation" : "a person's start");
        // Deletes the document server's class key before each start. Its presence afterwards shows
        // that this start wrote it.
        RegDeleteTreeW(HKEY_CLASSES_ROOT,
                       (L"CLSID\\" + pal::com::guidToString(kServerDocumentClsid)).c_str());
        ASSERT_NO_FATAL_FAILURE(
            restart(automated ? std::vector<std::wstring>{L"/Automation"} : std::vector<std::wstring>{}));
        // The class factory is registered and the template server uses the application's document
        // template, whichever way the program started.
        EXPECT_TRUE(app->GetServerFactory().IsRegistered());
        EXPECT_EQ(app->GetTemplateServer().GetDocTemplate(),
                  static_cast<CDocTemplate*>(app->GetDocTemplate()));
        EXPECT_NE(MacroManagerInstance(), nullptr);
        EXPECT_NE(app->GetRecentFileList(), nullptr);
        EXPECT_NE(app->GetMacrosWindow(false), nullptr);
        const auto info = dvlog::test::capturedAt(DVLogInfo);
        EXPECT_TRUE(std::any_of(info.begin(), info.end(), [](const std::string& line) {
            // `rfind(..., 0) == 0` is a prefix test. The timing that follows the text varies, so
            // only the beginning of the line is matched.
            return line.rfind("Initialized macro manager in ", 0) == 0;
        }));
        EXPECT_EQ(dvkernel::test::sessionState(), dvkernel::test::SessionState::Finished);
        // The classes root was written by this user only on a person's start; its probe is gone.
        EXPECT_EQ(keyExists(HKEY_CLASSES_ROOT, L"CLSID\\" + pal::com::guidToString(kServerDocumentClsid)),
                  !automated);
        EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, L"CLSID\\DV.Check"));
    }
}

TEST_F(StartupSteps, AUserWhoMayNotWriteTheClassesRootStartsWithNothingOfTheProbeLeft) {
    // Makes sure the CLSID key exists before it is made read-only for the current user.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, L"CLSID", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(pal::test::setRegistryKeyReadOnly(HKEY_CLASSES_ROOT, L"CLSID", true), ERROR_SUCCESS);
    // Start-up still succeeds when the classes root cannot be written.
    ASSERT_TRUE(start());
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, L"CLSID\\DV.Check"));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, L"CLSID\\" + pal::com::guidToString(kServerDocumentClsid)))
        << "the document server is registered only where this user may write";
    EXPECT_NE(onlyFrame(), nullptr);
    // Restores write access, so later tests can write the classes root again.
    pal::test::setRegistryKeyReadOnly(HKEY_CLASSES_ROOT, L"CLSID", false);
}

TEST_F(StartupSteps, TheConfigurationsServerSwitchAsksForServerModeAndTheImageManagerHasItsReserve) {
    // The image manager that exists by start-up gets the reserve (start-up makes none itself).
    Dravik::UI::ImageManager* images = Dravik::UI::ImageManager::GetInstance(true);
    for (const char* server : {"0", "1"}) {
        SCOPED_TRACE(server);
        stop();
        app.reset();
        pal::test::pump();
        bundledConfiguration(std::string("SERVER=") + server + "\n");
        // Resets the reserve with an empty list and zero before each start, so the counts checked
        // afterwards come from that start alone.
        images->ReserveResources({}, 0);
        ASSERT_TRUE(start());
        // "SERVER=1" in the configuration turns server mode on and "0" leaves it off.
        EXPECT_EQ(app->IsServerMode(), std::string(server) == "1");
        // The reserve has the same count and the same three icon sizes in both modes.
        EXPECT_EQ(images->GetReservedCount(), 880);
        EXPECT_EQ(images->GetReservedSizes(), (std::vector<int>{16, 24, 32}));
    }
}

TEST_F(StartupSteps, TheTraceSwitchAndTheApplicationNameComeFromTheEnvironmentAndTheConfiguration) {
    struct Case {
        std::optional<std::string> trace; // none: the variable is not set
        bool before, after;
        std::string appTitle;
        std::wstring name;
    };
    // A 300-character value for the trace case.
    const std::string tooLong(300, '1');
    // Only the exact value "1" turns the switch on. "0", an unset variable and "11" turn it off,
    // and a value too long to read leaves it as it was. An empty `AppTitle` leaves the default
    // name.
    const Case cases[] = {
        {"1", false, true, "", L"DRAVIK CAD 3D"},
        {"0", true, false, "Acme Drafting", L"Acme Drafting"},
        {std::nullopt, true, false, "", L"DRAVIK CAD 3D"},
        {tooLong, true, true, "", L"DRAVIK CAD 3D"}, // too long to read: the switch stays
        {"11", true, false, "", L"DRAVIK CAD 3D"},
    };
    for (const Case& c : cases) {
        // The value is cut to 8 characters, so the 300-character case does not flood the trace.
        SCOPED_TRACE(c.trace.value_or("<unset>").substr(0, 8) + " " + c.appTitle);
        stop();
        app.reset();
        pal::test::pump();
        // The configuration gets an `AppTitle` line only when the case has a title, so the empty
        // case shows the default.
        bundledConfiguration(c.appTitle.empty() ? "" : "AppTitle=" + c.appTitle + "\n");
        if (c.trace)
            ::setenv("DRAVIK_STRING_ID", c.trace->c_str(), 1);
        else
            ::unsetenv("DRAVIK_STRING_ID");
        // The global is set to the case's starting state, so a start that leaves the switch alone
        // can be told apart from one that sets it.
        g_bTraceMessages = c.before;
        ASSERT_TRUE(start());
        EXPECT_EQ(g_bTraceMessages, c.after);
        EXPECT_STREQ(AfxGetAppName(), c.name.c_str());
    }
    ::unsetenv("DRAVIK_STRING_ID");
    g_bTraceMessages = false;
}

TEST_F(StartupSteps, ThePrimaryMonitorTheEditionsResourcesTheTutorialsFolderAndTheThemeEntries) {
    // The primary monitor, whichever place it has in the list.
    pal::test::setMonitors({{RECT{-1280, 0, 0, 1024}, RECT{-1280, 0, 0, 984}, 96},
                            {RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 96}});
    ASSERT_TRUE(start());
    EXPECT_NE(app->GetPrimaryMonitor(), nullptr);
    // The point (100000, 100000) lies on no monitor, so `MONITOR_DEFAULTTOPRIMARY` returns the
    // primary one. The application has to have picked that monitor, not the first one listed.
    EXPECT_EQ(app->GetPrimaryMonitor(), MonitorFromPoint(POINT{100000, 100000}, MONITOR_DEFAULTTOPRIMARY));
    struct Code {
        std::uint32_t code;
        UINT id;
    };
    // Each fixed edition code maps to its own main resource id. 16 and 0 share one.
    for (const Code& c : {Code{128, 9}, Code{256, 10}, Code{512, 11}, Code{16, 1}, Code{0, 1}}) {
        SCOPED_TRACE(c.code);
        SetFixedEditionCode(c.code);
        EXPECT_EQ(GetMainResourceId(), c.id);
    }
    SetFixedEditionCode(0);
    // With the code back at 0, the title is the default name.
    EXPECT_EQ(app->GetTitleString(), L"DRAVIK CAD 3D");

    // Two tutorial setup keys under the 32-bit registry view, one for each language's product.
    const std::wstring base = L"SOFTWARE\\WOW6432Node\\Dravik\\";
    startupStepsSetString(HKEY_LOCAL_MACHINE, base + L"DRAVIK Tutorials 18\\Eng", L"SetupDirectory",
                          L"C:\\Tutorials");
    startupStepsSetString(HKEY_LOCAL_MACHINE, base + L"VIRELO Tutorials 18\\Eng", L"SetupDirectory",
                          L"C:\\Virelo");
    // `COUNTRY` is a global that is saved, switched to pick each key in turn, and then restored.
    const Country country = COUNTRY;
    COUNTRY = English;
    EXPECT_EQ(app->GetTutorialsFolder(), L"C:\\Tutorials");
    COUNTRY = German;
    EXPECT_EQ(app->GetTutorialsFolder(), L"C:\\Virelo");
    COUNTRY = country;

    const auto themes = UIModuleProxy::Instance().GetThemes();
    ASSERT_FALSE(themes.empty());
    // A popup control with its own command bar to receive the theme buttons. The extra reference
    // to the bar is released once the popup holds it.
    CXTPControlPopup* popup = CXTPControlPopup::CreateControlPopup(xtpControlPopup);
    CXTPPopupBar* bar = CXTPPopupBar::CreatePopupBar(nullptr);
    popup->SetCommandBar(bar);
    bar->InternalRelease();
    CDvw32App::AddThemeControls(popup);
    // Null targets are passed as well. These calls must not add anything, because the counts below
    // expect exactly one entry per theme.
    CDvw32App::AddThemeControls(nullptr);
    HMENU menu = CreatePopupMenu();
    CDvw32App::AppendThemeMenuItems(menu);
    CDvw32App::AppendThemeMenuItems(nullptr);
    CXTPControls* controls = popup->GetCommandBar()->GetControls();
    // Both the popup and the menu get one entry per theme. The ids run from 3401 in theme order,
    // and each caption is the theme's display name.
    ASSERT_EQ(controls->GetCount(), static_cast<int>(themes.size()));
    ASSERT_EQ(GetMenuItemCount(menu), static_cast<int>(themes.size()));
    for (size_t i = 0; i < themes.size(); ++i) {
        const CXTPControl* button = controls->GetAt(static_cast<int>(i));
        EXPECT_EQ(button->GetID(), static_cast<int>(3401 + i));
        EXPECT_EQ(std::wstring(button->GetCaption().GetString()), themes[i].DisplayName);
        EXPECT_EQ(button->GetStyle(), xtpButtonCaption);
        wchar_t text[128] = L"";
        // `MF_BYPOSITION` reads the item at index `i`, with at most 128 characters.
        GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        EXPECT_EQ(GetMenuItemID(menu, static_cast<int>(i)), 3401 + i);
        EXPECT_EQ(std::wstring(text), themes[i].DisplayName);
    }
    DestroyMenu(menu);
    // Releasing the popup also drops the command bar it holds.
    popup->InternalRelease();
}

// Each failure ends start-up with its line; nothing is shown.
class RefusingThemes : public UIModuleProxy::Module {
public:
    using Real = Dravik::UI::Module;
    // Forwards each of its overrides to the real UI module except `ApplyTheme`, which always
    // refuses. That lets one case fail only at applying the theme.
    std::vector<UIModuleProxy::ThemeDescription> GetThemes() const override { return real().GetThemes(); }
    std::wstring GetDefaultThemeName() const override { return real().GetDefaultThemeName(); }
    bool ApplyTheme(int) override { return false; }
    CFrameWnd* GetMainFrameOfWindow(HWND window) const override {
        return real().GetMainFrameOfWindow(window);
    }
    CFrameWnd* GetChildFrameOwner(CFrameWnd* child) const override {
        return real().GetChildFrameOwner(child);
    }
    void SetCommandBarsIconSizes(CXTPCommandBars* bars, SIZE normal, SIZE large, SIZE popup,
                                 bool big) override {
        real().SetCommandBarsIconSizes(bars, normal, large, popup, big);
    }
    SIZE ScaleIconSize(SIZE size) const override { return real().ScaleIconSize(size); }
    StatusLineProxy* GetStatusLine(CFrameWnd* frame) const override { return real().GetStatusLine(frame); }
    int ShowSettingsDialog(HWND owner, unsigned caption,
                           std::vector<UIModuleProxy::SettingsEntry>& e) override {
        return real().ShowSettingsDialog(owner, caption, e);
    }

private:
    // The real module singleton that every forwarding member calls.
    static Real& real() { return Real::Instance(); }
};

TEST_F(StartupSteps, EachFailureEndsStartUpWithItsLineAndShowsNothing) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* line; // at the failure level; null: none
    };
    // `static`, so the object the proxy points to stays valid after the lambda returns and until
    // the real module is put back.
    static RefusingThemes refusing;
    const Case cases[] = {
        {"no theme applies", [] { UIModuleProxy::Instance().SetModule(&refusing); },
         "Failed to initialize theme"},
        {"no main window: the default state cannot be read",
         [this] {
             // The product INI names a default-state file that does not exist, so the main window
             // cannot be created.
             writeProductIni("[SETTINGS]\nConfig=3D\nLanguage=Eng\nDefaultStateFile=" +
                             (root() / "missing.xml").string() + "\n");
         },
         "Failed to create main window"},
        {"the session does not finish",
         [] { dvkernel::test::failStep(dvkernel::test::SessionStep::FinishInitSession); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins from a fully reset outside state and the default configuration, so only
        // its own `arrange` step differs.
        stop();
        app.reset();
        pal::test::pump();
        resetOutside();
        bundledConfiguration();
        c.arrange();
        EXPECT_FALSE(start());
        // The real module is put back right after the start, before any check can end the case
        // early.
        UIModuleProxy::Instance().SetModule(&Dravik::UI::Module::Instance());
        if (c.line) {
            EXPECT_TRUE(hasLine(DVLogFailure, c.line));
        }
        // No main frame may be visible after a failed start.
        for (CMainFrame* frame : CDvw32App::GetMainFrames())
            EXPECT_FALSE(frame->IsWindowVisible());
        // Exactly one "initialized" timing line is logged, even when start-up fails.
        EXPECT_EQ(initializedLines(), 1u) << "the start is timed whether or not it succeeded";
    }
}

TEST_F(StartupSteps, AQuitWaitingWhenStartUpEndsEndsIt) {
    // Asked to end before start-up could pump it, the program does not go on as if started.
    PostQuitMessage(0);
    // A `WM_QUIT` already queued makes start-up report failure.
    EXPECT_FALSE(start());
    EXPECT_EQ(initializedLines(), 1u);
    MSG msg;
    // `PM_NOREMOVE` only looks at the queue; finding no `WM_QUIT` shows that start-up took it off.
    EXPECT_FALSE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "taken by start-up";
}

// Display settings and the shell's early requests ---------------------------------------------------

// Start-up connects to the PDM system only where its programs are installed, and goes on
// whether the connection is made or not.
TEST_F(StartupSteps, ThePdmSystemIsConnectedAtStartOnlyWhereItsProgramsAreInstalled) {
    struct Case {
        const char* what;
        bool installed, canConnect, connected;
    };
    // A connection is made only when the programs are installed and connecting works. With no
    // programs, connecting is not attempted even though it would work.
    const Case cases[] = {
        {"no PDM programs", false, true, false},
        {"programs but no connection", true, false, false},
        {"programs and a connection", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The hooks are set before the restart, so start-up sees them.
        dvpdm::test::setProgramsInstalled(c.installed);
        dvpdm::test::setCanConnect(c.canConnect);
        ASSERT_NO_FATAL_FAILURE(restart());
        EXPECT_EQ(DVPDMWorkMix::Instance().IsConnected(), c.connected);
        // Disconnecting after each case makes the next case start unconnected.
        DVPDMWorkMix::Instance().Disconnect();
    }
    // The hooks are reset so they do not reach later tests.
    dvpdm::test::setProgramsInstalled(false);
    dvpdm::test::setCanConnect(false);
}

TEST_F(StartupSteps, TheSavedIconSizeIsAppliedWhenItIsAboveZero) {
    struct Case {
        int saved;
        LONG applied;
    };
    // A first start creates the application whose profile the loop writes to.
    ASSERT_TRUE(start());
    // Positive sizes are used as saved. Zero and negative values fall back to 24.
    for (const Case& c : {Case{32, 32}, Case{16, 16}, Case{0, 24}, Case{-5, 24}, Case{24, 24}}) {
        SCOPED_TRACE(c.saved);
        stop();
        // Written after `stop`, so the next start is the one that reads it.
        app->WriteProfileInt(L"Settings", L"ToolBarIconSize", c.saved);
        app.reset();
        pal::test::pump();
        ASSERT_TRUE(start());
        // The width and the height both take the applied value.
        EXPECT_EQ(app->GetToolBarIconSize().cx, c.applied);
        EXPECT_EQ(app->GetToolBarIconSize().cy, c.applied);
    }
}

TEST_F(StartupSteps, AShellOpenThatArrivesWhileStartingRunsOnceAfterTheMainWindowExists) {
    const std::wstring path = copySample("shell.grb");
    // The open request is queued as if the shell sent it before the main window existed.
    dvui::test::setPendingShellCommand(L"[open(\"" + path + L"\")]");
    ASSERT_TRUE(start({L"-dde"}));
    // After start-up the queue is empty and DDE is ready, and the one open request has produced
    // exactly one document.
    EXPECT_TRUE(app->GetQueuedDDECommands().empty());
    EXPECT_TRUE(app->IsDDEReady());
    const auto documents = DocumentManager::Instance().GetDocuments();
    ASSERT_EQ(documents.size(), 1u) << "opened once";
    EXPECT_EQ(std::wstring(documents.front()->GetPathName().GetString()), path);
    ASSERT_NE(onlyFrame(), nullptr);
    EXPECT_TRUE(onlyFrame()->IsWindowVisible());

    // Once ready, a request runs at once; the queue stays empty.
    const std::wstring second = copySample("second.grb");
    std::wstring command = L"[open(\"" + second + L"\")]";
    // `OnDDECommand` takes a mutable buffer, hence `data()` of a non-const string. Once DDE is
    // ready the request runs at once instead of being queued.
    EXPECT_TRUE(app->OnDDECommand(command.data()));
    EXPECT_TRUE(app->GetQueuedDDECommands().empty());
    EXPECT_EQ(DocumentManager::Instance().GetDocuments().size(), 2u);
}

TEST_F(StartupSteps, BeforeStartUpIsReadyARequestWaitsAsItCameAndRunsWhenTheQueueIsProcessed) {
    ASSERT_TRUE(start());
    const std::wstring path = copySample("late.grb");
    // Forces the not-ready state that start-up has before the main window exists.
    app->SetDDEReady(false);
    std::wstring command = L"[open(\"" + path + L"\")]";
    std::wstring empty;
    EXPECT_TRUE(app->OnDDECommand(command.data()));
    // The empty command is queued as well, so two entries are waiting.
    EXPECT_TRUE(app->OnDDECommand(empty.data()));
    // Processing while not ready runs nothing and drops nothing.
    app->ProcessQueuedDDECommands();
    EXPECT_EQ(app->GetQueuedDDECommands().size(), 2u) << "not ready: nothing runs, nothing is lost";
    EXPECT_TRUE(DocumentManager::Instance().GetDocuments().empty());
    app->SetDDEReady(true);
    // As a main frame asks when its modal state ends.
    ASSERT_NE(MainFrameApplication::Instance(), nullptr);
    // Processing through the main frame application runs both entries. Only the open request
    // produces a document.
    MainFrameApplication::Instance()->ProcessQueuedDDECommands();
    EXPECT_TRUE(app->GetQueuedDDECommands().empty());
    EXPECT_EQ(DocumentManager::Instance().GetDocuments().size(), 1u);
}

TEST_F(StartupSteps, ARecoveryCopyGoesOnceItsDrawingIsSavedOrDiscardedAndNotBefore) {
    const std::wstring kept = copySample("kept.grb.err");
    const std::wstring dropped = copySample("dropped.grb.err");
    ASSERT_TRUE(start());
    // The recovery list is a count plus values named "0", "1" and so on, each holding a copy's
    // path. The restart reopens both copies.
    app->WriteProfileInt(L"ErrorRestore", L"DocsCount", 2);
    app->WriteProfileStringW(L"ErrorRestore", L"0", kept.c_str());
    app->WriteProfileStringW(L"ErrorRestore", L"1", dropped.c_str());
    ASSERT_NO_FATAL_FAILURE(restart());
    const auto documents = DocumentManager::Instance().GetDocuments();
    ASSERT_EQ(documents.size(), 2u);
    const auto exists = [](const std::wstring& path) { return fs::exists(pal::path::toNative(path)); };

    // An idle pass before any save deletes neither copy.
    app->OnIdle(0);
    EXPECT_TRUE(exists(kept) && exists(dropped)) << "neither drawing is saved yet";

    std::wstring error;
    ASSERT_TRUE(documents[0]->DoFileSave(&error)) << pal::text::toUtf8(error);
    app->OnIdle(0);
    // After the save, the next idle pass deletes the copy, because the drawing now exists under
    // its original name.
    EXPECT_FALSE(exists(kept)) << "saved under its original's name, the copy has served";
    // `substr` drops the 4-character ".err", so "kept.grb.err" becomes "kept.grb", the file the
    // save wrote.
    EXPECT_TRUE(exists(kept.substr(0, kept.size() - 4)));
    EXPECT_TRUE(exists(dropped));

    ASSERT_TRUE(documents[1]->IsModified());
    // Closing the changed recovered drawing deletes its copy straight away, without an idle pass.
    documents[1]->OnCloseDocument(); // the person discards the recovered drawing
    EXPECT_FALSE(exists(dropped));
}

// A recovered copy keeps no linked fragment that none of its elements uses any more.
TEST_F(StartupSteps, ARecoveredCopyLosesTheLinkedFragmentsNoElementUses) {
    const std::wstring copy = copySample("linked.grb.err");
    {
        std::wstring error;
        auto drawing = Dravik::grb::LoadFile(copy, &error);
        ASSERT_NE(drawing, nullptr) << pal::text::toUtf8(error);
        Dravik::DVDocument fragment;
        fragment.AddElement({Dravik::ElementKind::Line, 0, 0, L"", {0, 0, 10, 0}, {}});
        // Inserts a one-line fragment at (20, 20), linked to a path, and expects one element back.
        const std::size_t added = drawing->Cont2D()->InsertFragment(fragment, 0, 20, 20, L"Insert fragment",
                                                                    L"C:\\Parts\\bolt.grb");
        ASSERT_EQ(added, 1u);
        // Deleting the last element removes the inserted one, leaving a linked fragment that no
        // element uses; the link is still found before saving.
        drawing->Cont2D()->DeleteElement(drawing->Cont2D()->GetElements().size() - 1);
        ASSERT_EQ(drawing->Cont2D()->FindFragmentsLinkedTo(L"C:\\Parts\\bolt.grb").size(), 1u);
        ASSERT_TRUE(Dravik::grb::SaveFile(*drawing, copy, &error)) << pal::text::toUtf8(error);
    }
    ASSERT_TRUE(start());
    // The saved file is listed as the only recovery copy, so the restart reopens it through
    // recovery.
    app->WriteProfileInt(L"ErrorRestore", L"DocsCount", 1);
    app->WriteProfileStringW(L"ErrorRestore", L"0", copy.c_str());
    ASSERT_NO_FATAL_FAILURE(restart());
    const auto documents = DocumentManager::Instance().GetDocuments();
    ASSERT_EQ(documents.size(), 1u);
    // After recovery, the unused link is gone.
    EXPECT_TRUE(documents[0]->Cont2D()->FindFragmentsLinkedTo(L"C:\\Parts\\bolt.grb").empty());
}

TEST_F(StartupSteps, ARecoveredDocumentWhoseOpenThrowsIsToldAndACopyIsKeptWithItsOriginalOpened) {
    const std::wstring copy = copySample("plate.grb.err");
    const std::wstring original = copySample("plate.grb");
    const std::wstring plain = copySample("bracket.grb");
    struct Case {
        const char* what;
        std::wstring listed, throwing;
        std::vector<std::wstring> open; // the documents open after start-up
        std::wstring told;              // the path the message names
    };
    // When a recovery copy fails to open, its original is opened instead and the message names the
    // original. When a plain document fails, nothing is opened and the message names that
    // document.
    const Case cases[] = {
        {"a recovery copy: its original instead", copy, copy, {original}, original},
        {"a plain document: nothing", plain, plain, {}, plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A first start writes the recovery list. Stopping and resetting then let the second start
        // open it.
        ASSERT_TRUE(start());
        app->WriteProfileInt(L"ErrorRestore", L"DocsCount", 1);
        app->WriteProfileStringW(L"ErrorRestore", L"0", c.listed.c_str());
        stop();
        app.reset();
        pal::test::pump();
        resetOutside();
        bundledConfiguration();
        // Opening this path throws during the next start.
        dvkernel::test::throwOnOpen(c.throwing);
        // The count of prompts before the start, so exactly one new prompt can be checked.
        const size_t promptsBefore = journal("prompt").size();
        answer(IDOK);
        ASSERT_TRUE(start()) << "start-up goes on";
        std::vector<std::wstring> open;
        for (CDvw32Doc* document : DocumentManager::Instance().GetDocuments())
            open.push_back(pal::path::toNative(document->GetPathName().GetString()).wstring());
        std::vector<std::wstring> expected;
        for (const std::wstring& path : c.open)
            expected.push_back(pal::path::toNative(path).wstring());
        EXPECT_EQ(open, expected);
        // The listed file is still on disk after the failed open.
        EXPECT_TRUE(fs::exists(pal::path::toNative(c.listed))) << "nothing the crash left is deleted";
        const auto prompts = journal("prompt");
        ASSERT_EQ(prompts.size(), promptsBefore + 1);
        EXPECT_EQ(prompts.back().get("text"),
                  "The document \"" + pal::text::toUtf8(c.told) + "\" cannot be opened.");
        // The icon bits under `MB_ICONMASK` must be the warning icon, whatever other flags are
        // set.
        EXPECT_EQ(std::stoul(prompts.back().get("flags")) & MB_ICONMASK,
                  static_cast<unsigned>(MB_ICONWARNING));
        // Stopped and destroyed, so the next case starts a new application.
        stop();
        app.reset();
        pal::test::pump();
    }
}

// The active document as the active-document code sets it.
class StartupStepsWithActiveDocument : public DravikApp {
public:
    // Sets the protected `m_activeDocument` directly, so a test picks the active document without
    // activating a view.
    void SetActive(CDvw32Doc* document) { m_activeDocument = document; }
};

TEST_F(StartupSteps, ThePopupToolbarEventRecordsTheActiveDocumentWhoseViewWantsItOutsideCommands) {
    // Started as the subclass, so the `static_cast` on the next line is valid.
    ASSERT_TRUE(start<StartupStepsWithActiveDocument>({copySample("popup.grb")}));
    auto& owner = static_cast<StartupStepsWithActiveDocument&>(*app);
    const auto documents = DocumentManager::Instance().GetDocuments();
    ASSERT_EQ(documents.size(), 1u);
    CDvw32Doc* document = documents.front();
    auto* view = dynamic_cast<CDVView*>(document->GetActiveView());
    // Falls back to the global active view when the document reports none.
    if (view == nullptr)
        view = DVGetActiveView();
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(document->Cont2D()->GetElements().empty());
    struct Case {
        const char* what;
        bool active, selected, inCommand;
        unsigned flags;
        bool recorded;
    };
    // A record is made only for the active document, with a selection, outside a command, and with
    // flags other than 0x20.
    const Case cases[] = {
        {"nothing selected", true, false, false, 0, false},
        {"inside a command", true, true, true, 0, false},
        {"not the active document", false, true, false, 0, false},
        {"flagged not for the tool bar", true, true, false, 0x20, false},
        // Last: the record stays until the idle time that shows the tool bar takes it.
        {"the active document with a selection", true, true, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Null makes some other document, here none, the active one.
        owner.SetActive(c.active ? document : nullptr);
        view->ClearSelection();
        if (c.selected) {
            ASSERT_TRUE(view->SelectObject(&document->Cont2D()->GetElements().front()));
        }
        if (c.inCommand) {
            ASSERT_TRUE(document->BeginCommand(L"Line"));
        }
        // The selection made above raised the event already; the one below alone is weighed.
        app->SetPendingPopupToolbarDocument(nullptr);
        // Raised directly with the document and the case's flags.
        ApplicationEventManager::runEvent(kPopupToolbarEvent, ApplicationEventArgs(document, c.flags));
        EXPECT_EQ(app->GetPendingPopupToolbarDocument(), c.recorded ? document : nullptr);
        // The command is ended, so the next case does not start inside it.
        if (c.inCommand)
            document->EndCommand();
    }
}

// A click that selects in the drawing records the document; the next idle time shows the main
// window's pop-up tool bar with the buttons for the selection, or hides it when the view is
// switched off, lost the keyboard, runs a command or selects nothing, and takes the record.
TEST_F(StartupSteps, TheIdleTimeShowsThePopupToolbarForASelectionInAViewThatIsNotSuppressed) {
    ASSERT_TRUE(start<StartupStepsWithActiveDocument>({copySample("popup.grb")}));
    auto& owner = static_cast<StartupStepsWithActiveDocument&>(*app);
    const auto documents = DocumentManager::Instance().GetDocuments();
    ASSERT_EQ(documents.size(), 1u);
    CDvw32Doc* document = documents.front();
    auto* view = dynamic_cast<CDVView*>(document->GetActiveView());
    if (view == nullptr)
        view = DVGetActiveView();
    ASSERT_NE(view, nullptr);
    ASSERT_FALSE(document->Cont2D()->GetElements().empty());
    owner.SetActive(document);
    CMainFrame* frame = GetMainFrame();
    ASSERT_NE(frame, nullptr);
    Dravik::UI::PopupToolBar* bar = frame->GetPopupToolbar();
    ASSERT_NE(bar, nullptr);
    // A second call returns the same bar: a frame keeps one bar.
    EXPECT_EQ(frame->GetPopupToolbar(), bar) << "one bar a main window";

    view->ClearSelection();
    app->SetPendingPopupToolbarDocument(nullptr);
    ::SetFocus(view->m_hWnd);
    ASSERT_TRUE(view->SelectObject(&document->Cont2D()->GetElements().front()));
    EXPECT_EQ(app->GetPendingPopupToolbarDocument(), document) << "the selection raised the event";
    // The idle pass takes the record, shows the bar and fills it with the selection's buttons.
    app->OnIdle(0);
    EXPECT_EQ(app->GetPendingPopupToolbarDocument(), nullptr);
    ASSERT_TRUE(bar->IsVisible());
    EXPECT_EQ(bar->GetButtonSet().buttons,
              (std::vector<Dravik::UI::PopupToolBar::Button>{{1738, true}, {811, true}}));

    struct Case {
        const char* what;
        bool suppressed, focused, inCommand, selected;
        bool shown; // else the bar stays as it was: shown, or hidden for an empty selection
    };
    // The bar shows only when the view allows it, has the keyboard, runs no command and has a
    // selection.
    const Case cases[] = {
        {"switched off", true, true, false, true, false},
        {"without the keyboard", false, false, false, true, false},
        {"inside a command", false, true, true, true, false},
        {"nothing selected", false, true, false, false, false},
        {"not suppressed", false, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Hidden first, so any visible bar afterwards comes from this idle pass.
        Dravik::UI::PopupToolBar::HidePopupToolBar();
        view->SetShowPopupToolbar(!c.suppressed);
        if (c.selected) {
            ASSERT_TRUE(view->SelectObject(&document->Cont2D()->GetElements().front()));
        } else {
            view->ClearSelection();
        }
        ::SetFocus(c.focused ? view->m_hWnd : nullptr);
        if (c.inCommand) {
            ASSERT_TRUE(document->BeginCommand(L"Line"));
        }
        // The record is set by hand, so every case reaches the idle pass with a record, whatever
        // the selection did.
        app->SetPendingPopupToolbarDocument(document);
        app->OnIdle(0);
        EXPECT_EQ(app->GetPendingPopupToolbarDocument(), nullptr) << "the record is taken in every case";
        // `!= FALSE` turns the window's BOOL into a bool for the comparison.
        EXPECT_EQ(bar->IsVisible() != FALSE, c.shown);
        if (c.inCommand)
            document->EndCommand();
    }
    // Restored for later tests.
    view->SetShowPopupToolbar(true);
}

TEST_F(StartupSteps, TheExitCommandEndsOnlyWithTheAddOnsConsentAndLeavesTheListOfOpenDrawings) {
    struct Case {
        const char* addOn;
        int result;
    };
    // The refusing add-on makes the exit return 0; the sample add-on lets it return 1.
    for (const Case& c : {Case{"DVRefusingApplication.dll", 0}, Case{"DVSampleApplication.dll", 1}}) {
        SCOPED_TRACE(c.addOn);
        ASSERT_TRUE(restartWithAddOn(c.addOn, "exit.grb"));
        // Zeroed first, so a count of 1 afterwards was written by this exit.
        app->WriteProfileInt(L"OpenDocuments", L"Count", 0);
        EXPECT_EQ(app->OnExitCommand(), c.result);
        // An accepted exit writes the one open drawing into the list and closes it. A refused exit
        // writes nothing and closes nothing.
        EXPECT_EQ(app->GetProfileInt(L"OpenDocuments", L"Count", 0), c.result == 1 ? 1u : 0u);
        EXPECT_EQ(DocumentManager::Instance().GetDocuments().size(), c.result == 1 ? 0u : 1u)
            << "a refused exit leaves every drawing open";
    }
}

// The reset of the settings as the running program meets it: the changed drawings not saved, or
// an add-on's veto, stop it before the running command ends or anything is deleted; with both
// agreeing the settings go and the program restarts keeping nothing.
class RestartRecordingApp : public DravikApp {
public:
    // Records the `keepState` flag instead of restarting, so the test can count restarts.
    void Restart(bool keepState) override { restarts.push_back(keepState); }
    std::vector<bool> restarts;
};

TEST_F(StartupSteps, TheResetStopsAtARefusedSaveOrAnAddOnsVetoAndOtherwiseRestartsKeepingNothing) {
    struct Case {
        const char* what;
        const char* addOn;
        std::vector<int> answers; // the question, then the save prompt
        int result;
        bool reset;
    };
    // The answers are queued in order: the reset question, then the save prompt. Cancel refuses
    // the save, and No lets the reset continue without saving.
    const Case cases[] = {
        {"the changed drawing not saved", "DVSampleApplication.dll", {IDYES, IDCANCEL}, 1, false},
        {"an add-on's veto", "DVRefusingApplication.dll", {IDYES, IDNO}, 1, false},
        {"both agreeing", "DVSampleApplication.dll", {IDYES, IDNO}, 0, true},
    };
    const std::wstring settings = std::wstring(kAppKey) + L"\\Settings";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(restartWithAddOn<RestartRecordingApp>(c.addOn, "reset.grb"));
        // A value the person set, which a completed reset has to delete.
        startupStepsSetString(HKEY_CURRENT_USER, settings, L"Seeded", L"by the person");
        ASSERT_EQ(DocumentManager::Instance().GetDocuments().size(), 1u);
        // The drawing is marked changed, so the reset asks the save question.
        DocumentManager::Instance().GetDocuments().front()->SetModifiedFlag(TRUE);
        for (int reply : c.answers)
            answer(reply);
        EXPECT_EQ(ResetSettingsCommand(0), c.result);
        // `TerminateAllCommands` is called once only when the reset completes, and not at all when
        // it stops.
        EXPECT_EQ(countCalls("DravikKernel", "TerminateAllCommands(null,true)"), c.reset ? 1u : 0u)
            << "the running command ends only once nothing can stop the reset";
        wchar_t seeded[32] = L"";
        // The size is in bytes. If the value is gone, the read fails and `seeded` stays empty.
        DWORD size = sizeof seeded;
        RegGetValueW(HKEY_CURRENT_USER, settings.c_str(), L"Seeded", RRF_RT_REG_SZ, nullptr, seeded, &size);
        EXPECT_EQ(std::wstring(seeded), c.reset ? L"" : L"by the person");
        // A completed reset deletes the whole application key.
        EXPECT_EQ(keyExists(HKEY_CURRENT_USER, kAppKey), !c.reset);
        // One restart is recorded, with `keepState` false.
        EXPECT_EQ(static_cast<RestartRecordingApp&>(*app).restarts,
                  c.reset ? std::vector<bool>{false} : std::vector<bool>{});
        if (!c.reset)
            DocumentManager::Instance().GetDocuments().front()->SetModifiedFlag(FALSE);
    }
}

// A further window onto the open drawing in its main window, and a new main window, which is
// made only while no drawing is active: the kernel cannot tell a drawing's view classes to show
// it there too.
TEST_F(StartupSteps, WindowOpenAddsAWindowOntoTheDrawingAndANewMainWindowShowsTheActiveDrawing) {
    ASSERT_TRUE(start({copySample("window.grb")}));
    ASSERT_EQ(DocumentManager::Instance().GetDocuments().size(), 1u);
    CDvw32Doc* document = DocumentManager::Instance().GetDocuments().front();
    // The frames showing the document, each once (a frame may hold several views).
    const auto frames = [document] {
        std::set<CFrameWnd*> found;
        for (POSITION at = document->GetFirstViewPosition(); at != nullptr;)
            found.insert(document->GetNextView(at)->GetParentFrame());
        return found;
    };
    // The main frames those frames stand in.
    const auto mainFrames = [&frames] {
        std::set<CFrameWnd*> found;
        for (CFrameWnd* frame : frames())
            if (auto* child = dynamic_cast<CMDIChildWnd*>(frame))
                found.insert(child->GetMDIFrame());
        return found;
    };
    ASSERT_EQ(frames().size(), 1u);
    // Opening a further window on the drawing returns 1 and adds a second frame. With no document
    // it returns 0.
    EXPECT_EQ(handlers::WindowOpen(document), 1);
    EXPECT_EQ(frames().size(), 2u);
    EXPECT_EQ(handlers::WindowOpen(nullptr), 0);

    // The two windows can be arranged only once the tabs are gone.
    ASSERT_TRUE(GetMainFrame()->IsWorkbookMode());
    EXPECT_EQ(handlers::WindowTileVertical(0), 1);
    EXPECT_FALSE(GetMainFrame()->IsWorkbookMode());

    // With the drawing active, the new main window shows it too, with views like its own.
    EXPECT_EQ(app->NumMainFrames(), 1u);
    CFrameWnd* first = GetMainFrame();
    // The drawing's view classes are captured before the new main window exists.
    const std::vector<CRuntimeClass*> classes = GetViewClasses(document);
    ASSERT_FALSE(classes.empty());
    EXPECT_EQ(handlers::NewMainWindow(0), 1);
    // Pumped so the new main window finishes opening its views.
    pal::test::pump();
    ASSERT_EQ(app->NumMainFrames(), 2u);
    // One more frame for the drawing, inside a second main frame.
    EXPECT_EQ(frames().size(), 3u);
    const std::set<CFrameWnd*> shownIn = mainFrames();
    ASSERT_EQ(shownIn.size(), 2u);
    EXPECT_TRUE(shownIn.contains(first));
    CFrameWnd* made = GetMainFrame();
    EXPECT_NE(made, first) << "the new window is the active one";
    EXPECT_TRUE(shownIn.contains(made));
    std::set<CRuntimeClass*> madeClasses;
    for (POSITION at = document->GetFirstViewPosition(); at != nullptr;) {
        CView* view = document->GetNextView(at);
        auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame());
        if (child != nullptr && child->GetMDIFrame() == made) {
            madeClasses.insert(view->GetRuntimeClass());
            // The view placed directly in the child frame is the first of the drawing's classes.
            if (view->GetParent() == child) {
                EXPECT_EQ(view->GetRuntimeClass(), classes.front())
                    << "the frame's own view as the drawing's";
            }
        }
    }
    EXPECT_EQ(madeClasses, std::set<CRuntimeClass*>(classes.begin(), classes.end()))
        << "views like the drawing's";

    // A document without a frame has no view classes, so no window is made for it.
    EXPECT_TRUE(GetViewClasses(nullptr).empty());
    app->CloseAllDocuments(FALSE);
    pal::test::pump();
    // With no drawing active, a new main window is still made, giving three.
    EXPECT_EQ(handlers::NewMainWindow(0), 1);
    EXPECT_EQ(app->NumMainFrames(), 3u);
}

// A further main window, as the kernel asks for one, looks like the window it was made from: the
// same ribbon over the same room for the drawings, the same panes open in the same places.
TEST_F(StartupSteps, ANewMainWindowIsLaidOutLikeTheOneItWasMadeFrom) {
    ASSERT_TRUE(start({copySample("window.grb")}));
    auto* first = dynamic_cast<CMainFrame*>(GetMainFrame());
    ASSERT_NE(first, nullptr);
    pal::test::pump();
    // What a person sees of a frame: the ribbon's height, the drawings' room, the open panes
    // with their sizes.
    const auto looks = [](CMainFrame& frame) {
        std::ostringstream text;
        CXTPRibbonBar* ribbon = frame.GetRibbonBar();
        CRect rc;
        if (ribbon != nullptr && ribbon->IsVisible()) {
            ribbon->GetWindowRect(&rc);
            text << "ribbon " << rc.Height() << "; ";
        }
        ::GetWindowRect(frame.m_hWndMDIClient, &rc);
        CRect outer;
        frame.CWnd::GetWindowRect(&outer);
        rc.OffsetRect(-outer.TopLeft());
        text << "drawings " << rc.left << "," << rc.top << " " << rc.Width() << "x" << rc.Height()
             << "; panes";
        for (CXTPDockingPane* pane : frame.GetPaneManager().GetPaneList()) {
            // Closed panes are left out, so only what is visible is compared.
            if (pane->IsClosed())
                continue;
            CRect place = pane->GetContainer()->GetPaneWindowRect();
            place.OffsetRect(-outer.TopLeft());
            text << " " << pane->GetID() << "@" << place.left << "," << place.top << " " << place.Width()
                 << "x" << place.Height();
        }
        return text.str();
    };
    const std::string before = looks(*first);
    // The ribbon has to be present, or the comparison would not cover it.
    ASSERT_NE(before.find("ribbon"), std::string::npos) << before;
    // Made through the kernel proxy, then pumped so its layout settles before comparing.
    auto* made = dynamic_cast<CMainFrame*>(DravikServerAppProxy::Instance()->NewMainFrame());
    ASSERT_NE(made, nullptr);
    pal::test::pump();
    EXPECT_EQ(looks(*made), before);
    // The first frame is compared again, to the text taken before the new one was made.
    EXPECT_EQ(looks(*first), before) << "the first window is left as it was";
}

// The macro manager's window comes from EditMacros and closing it only hides it; checking a
// drawing's links tells the person it links to no file.
TEST_F(StartupSteps, EditMacrosShowsTheMacroWindowAndCheckLinksTellsWhatItFound) {
    ASSERT_TRUE(start({copySample("links.grb")}));
    // Attached here only if it was not loaded, and remembered so the end of the test can restore
    // the attach count.
    const bool attachedHere = !EditModuleProxy::Instance().IsLoaded();
    if (attachedHere)
        EditModuleProxy::Attach();
    IMacroManager* macros = MacroManagerInstance();
    ASSERT_NE(macros, nullptr);
    // No window exists until `EditMacros` first shows one.
    EXPECT_EQ(macros->GetWindow(), nullptr) << "made only when first shown";
    EXPECT_EQ(handlers::EditMacros(0), 1);
    pal::test::pump();
    CWnd* window = macros->GetWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsWindowVisible());
    // The window is owned by the main frame.
    EXPECT_EQ(::GetWindow(window->m_hWnd, GW_OWNER), GetMainFrame()->m_hWnd);
    HWND tree = ::GetWindow(window->m_hWnd, GW_CHILD);
    ASSERT_NE(tree, nullptr);
    // The tree holds two items.
    EXPECT_EQ(::SendMessageW(tree, TVM_GETCOUNT, 0, 0), 2) << "the application's heading and the drawing's";
    pal::test::keepSnapshot(window->m_hWnd, "macros_window");
    // `WM_CLOSE` only hides the window, and the manager keeps the same window to show again.
    window->SendMessage(WM_CLOSE);
    EXPECT_FALSE(window->IsWindowVisible());
    EXPECT_EQ(macros->GetWindow(), window) << "kept for the next showing";
    EXPECT_EQ(handlers::EditMacros(0), 1);
    EXPECT_TRUE(window->IsWindowVisible());

    CDvw32Doc* document = DocumentManager::Instance().GetDocuments().front();
    // Answers the message box that reports the check.
    answer(IDOK);
    EXPECT_EQ(handlers::CheckDocumentLinks(document), 1);
    EXPECT_EQ(boxes(), (std::vector<std::string>{"\"links.grb\" has no links to other files."}));
    // A null document still returns 1.
    EXPECT_EQ(handlers::CheckDocumentLinks(nullptr), 1);

    // Without the edit module, as the modules leave it at their shutdown.
    int attached = 0;
    // Detaches until the module is unloaded, counting the detaches. The reattach loop then
    // subtracts this test's own attach. Attached here once: one detach, 0 reattached. Loaded twice
    // before the test: 2 reattached.
    for (; EditModuleProxy::Instance().IsLoaded(); ++attached)
        EditModuleProxy::Detach();
    // With the module unloaded, the command returns 0.
    EXPECT_EQ(handlers::EditMacros(0), 0);
    for (attached -= attachedHere ? 1 : 0; attached > 0; --attached)
        EditModuleProxy::Attach();
}

// The variables shared by every drawing: kept in the profile, edited in the kernel's dialog,
// which EditGlobalVariables shows over the main frame.
TEST_F(StartupSteps, GlobalVariablesAreEditedInTheirDialogAndKeptInTheProfile) {
    ASSERT_TRUE(start({copySample("globals.grb")}));
    using Variables = std::vector<CSharedAppVars::Variable>;
    EXPECT_TRUE(CSharedAppVars::GetVariables().empty());
    ASSERT_TRUE(CSharedAppVars::SetVariables({{L"Width", L"120"}, {L"$Material", L"\"Steel\""}}));
    // Read back in name order. "$" sorts before letters, so `$Material` comes before `Width`.
    const Variables kept{{L"$Material", L"\"Steel\""}, {L"Width", L"120"}};
    EXPECT_EQ(CSharedAppVars::GetVariables(), kept);
    // Refused sets: an empty name, a leading digit, a space, a duplicate name, and a name of 65
    // characters.
    for (const Variables& refused :
         {Variables{{L"", L"1"}}, Variables{{L"2nd", L"1"}}, Variables{{L"a b", L"1"}},
          Variables{{L"A", L"1"}, {L"A", L"2"}}, Variables{{std::wstring(65, L'x'), L"1"}}})
        EXPECT_FALSE(CSharedAppVars::SetVariables(refused)) << refused.front().first.size();
    EXPECT_EQ(CSharedAppVars::GetVariables(), kept) << "a refused set changes nothing";

    // Cancelled from the command: nothing changes and the help topic is the one before.
    CDvw32Doc* document = DocumentManager::Instance().GetDocuments().front();
    // The help topic is captured, so the test can show that a cancelled dialog restores it.
    const UINT topic = app->GetHelpContextId();
    answer(IDCANCEL);
    EXPECT_EQ(handlers::EditGlobalVariables(document), 1);
    EXPECT_EQ(app->GetHelpContextId(), topic);
    EXPECT_EQ(CSharedAppVars::GetVariables(), kept);

    // The dialog as a person uses it: a refused name, a new variable, a changed one, one
    // removed, and one typed but only confirmed by OK.
    static struct {
        std::wstring note;
        LRESULT rows = -1;
    } seen;
    WNDCLASSW owned{};
    // The owner receives `WM_ENTERIDLE` while its modal dialog waits for input, and `lParam` holds
    // the dialog's handle.
    owned.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // A window property marks the script as run, so the later idle messages the script itself
        // causes do not run it again.
        if (message != WM_ENTERIDLE || GetPropW(window, L"driven") != nullptr)
            return DefWindowProcW(window, message, wParam, lParam);
        SetPropW(window, L"driven", reinterpret_cast<HANDLE>(1));
        const HWND dialog = reinterpret_cast<HWND>(lParam);
        const auto type = [dialog](const wchar_t* name, const wchar_t* expression) {
            SetDlgItemTextW(dialog, CSharedAppVars::kName, name);
            SetDlgItemTextW(dialog, CSharedAppVars::kExpression, expression);
        };
        const auto click = [dialog](int id) {
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
        };
        // Adds Height, changes Width, removes `$Material` and tries the refused name "2nd". The
        // note and the row count are read after that.
        type(L"Height", L"Width / 2");
        click(CSharedAppVars::kSet);
        type(L"Width", L"140");
        click(CSharedAppVars::kSet);
        type(L"$Material", L"");
        click(CSharedAppVars::kRemove);
        type(L"2nd", L"1");
        click(CSharedAppVars::kSet);
        wchar_t note[128] = L"";
        GetDlgItemTextW(dialog, CSharedAppVars::kNote, note, 128);
        seen.note = note;
        seen.rows = SendDlgItemMessageW(dialog, CSharedAppVars::kList, LB_GETCOUNT, 0, 0);
        pal::test::keepSnapshot(dialog, "global_variables_dialog");
        // Depth is typed and OK is clicked without Set. The final list includes Depth, so OK
        // confirms what is typed.
        type(L"Depth", L"30");
        click(IDOK);
        return DefWindowProcW(window, message, wParam, lParam);
    };
    owned.lpszClassName = L"GlobalVariablesOwner";
    RegisterClassW(&owned);
    // A top-level owner whose window procedure drives the dialog.
    HWND owner = CreateWindowExW(0, owned.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    EXPECT_EQ(CSharedAppVars::RunEditDlg(owner), IDOK);
    DestroyWindow(owner);
    EXPECT_EQ(seen.note, L"A name begins with a letter and holds letters, digits and _.");
    EXPECT_EQ(seen.rows, 2) << "Height and Width";
    EXPECT_EQ(CSharedAppVars::GetVariables(),
              (Variables{{L"Depth", L"30"}, {L"Height", L"Width / 2"}, {L"Width", L"140"}}));
}

// The new-document dialog: a new document from the prototype it last chose, nothing when it is
// cancelled, and a document saved as a prototype into the prototypes folder under its own name
// while it keeps its own path.
TEST_F(StartupSteps, NewFromAPrototypeAndSaveAsPrototypeGoThroughTheNewDocumentDialog) {
    const fs::path prototypes = root() / "prototypes";
    fs::create_directories(prototypes);
    fs::copy_file(binDir() / "Samples" / "sample-a3.grb", prototypes / "plate.grb");
    ASSERT_TRUE(start());
    GetSettings().templateFolder = pal::path::fromNative(prototypes);
    // The remembered choice is the prototype that was last picked.
    app->WriteProfileStringW(L"NewDocumentDlg", L"State", L"plate.grb");

    // The dialog as a person sees it, pictured by an owner that hears when it waits.
    WNDCLASSW owned{};
    // A snapshot is kept once, the first time the dialog waits.
    owned.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_ENTERIDLE && GetPropW(window, L"pictured") == nullptr) {
            SetPropW(window, L"pictured", reinterpret_cast<HANDLE>(1));
            pal::test::keepSnapshot(reinterpret_cast<HWND>(lParam), "new_document_dialog");
        }
        return DefWindowProcW(window, message, wParam, lParam);
    };
    owned.lpszClassName = L"NewDocumentDialogOwner";
    RegisterClassW(&owned);
    HWND owner = CreateWindowExW(0, owned.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    std::wstring state = L"plate.grb";
    DravikManagedUIProxy::NewDocumentDialog::Choice shown;
    answer(IDCANCEL);
    // Called directly, with a cancel answered, it returns false.
    EXPECT_FALSE(DravikManagedUIProxy::NewDocumentDialog::DialogForwarder::ShowDialog(
        owner, 0, pal::path::fromNative(prototypes), L"", state, shown));
    DestroyWindow(owner);

    answer(IDCANCEL);
    // Cancelled through the command, it returns 1 but makes no document.
    EXPECT_EQ(handlers::DocumentNewFrom(0), 1);
    EXPECT_TRUE(DocumentManager::Instance().GetDocuments().empty());
    answer(IDOK);
    EXPECT_EQ(handlers::DocumentNewFrom(0), 1);
    ASSERT_EQ(DocumentManager::Instance().GetDocuments().size(), 1u);
    // OK makes a new document from the remembered prototype, titled after the prototype's name.
    EXPECT_EQ(std::wstring(DocumentManager::Instance().GetDocuments().front()->GetTitle()), L"plate");

    const std::wstring drawing = copySample("bracket.grb");
    CDvw32Doc* document = dynamic_cast<CDvw32Doc*>(OpenDocumentByPath(drawing.c_str()));
    ASSERT_NE(document, nullptr);
    answer(IDOK);
    // Writes a copy named after the document into the prototypes folder.
    EXPECT_EQ(handlers::DocumentSaveAsPrototype(document), 1);
    EXPECT_TRUE(fs::is_regular_file(prototypes / "bracket.grb"));
    EXPECT_EQ(std::wstring(document->GetPathName()), drawing) << "the document keeps its own path";
    // A null document returns 0.
    EXPECT_EQ(handlers::DocumentSaveAsPrototype(nullptr), 0);
    // The folder setting is cleared, so later tests do not see it.
    GetSettings().templateFolder.clear();
}

// What a person types into the new-document dialog, while the main window hears it wait.
WNDPROC g_newFromFrameProc = nullptr;
// Subclass procedure for the main window. The first time the dialog waits, it types into the
// dialog's edits with ids 1004 and 1005. It passes every message on to the saved procedure.
LRESULT typeProductStructureValues(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Typed once: the edits' own messages bring the dialog back to idle.
    if (const HWND dialog = reinterpret_cast<HWND>(lParam);
        message == WM_ENTERIDLE && GetPropW(dialog, L"typed") == nullptr) {
        // The property is set on the dialog before typing, because the edits' own messages bring
        // the dialog back to idle.
        SetPropW(dialog, L"typed", reinterpret_cast<HANDLE>(1));
        SetDlgItemTextW(dialog, 1004, L"АБВГ.123456.001");
        SetDlgItemTextW(dialog, 1005, L"Вал ведущий");
    }
    return ::CallWindowProcW(g_newFromFrameProc, hwnd, message, wParam, lParam);
}

// Product-structure values typed into the dialog become the new document's variables, and the
// document they were set into counts as unchanged; none typed leaves the prototype's.
TEST_F(StartupSteps, NewFromAPrototypeSetsTheTypedProductStructureValuesAndLeavesItUnchanged) {
    const fs::path prototypes = root() / "prototypes";
    fs::create_directories(prototypes);
    fs::copy_file(binDir() / "Samples" / "sample-a3.grb", prototypes / "plate.grb");
    ASSERT_TRUE(start());
    GetSettings().templateFolder = pal::path::fromNative(prototypes);
    app->WriteProfileStringW(L"NewDocumentDlg", L"State", L"plate.grb");
    // The variable's expression, or "none" when the document has no such variable.
    const auto textOf = [](CDvw32Doc* document, const wchar_t* name) -> std::wstring {
        const Dravik::DVDocument* content = document->Cont2D();
        const int index = content->FindVariable(name);
        return index < 0 ? L"none" : content->GetVariables()[static_cast<size_t>(index)].expression;
    };

    answer(IDOK);
    ASSERT_EQ(handlers::DocumentNewFrom(0), 1);
    ASSERT_EQ(DocumentManager::Instance().GetDocuments().size(), 1u);
    CDvw32Doc* plain = DocumentManager::Instance().GetDocuments().back();
    // With nothing typed, the document keeps the prototype's own `$oboznach`.
    EXPECT_NE(textOf(plain, L"$oboznach"), L"\"АБВГ.123456.001\"") << "the prototype's own, none typed";

    const HWND main = AfxGetMainWnd()->m_hWnd;
    // The main window's procedure is replaced by the typing one, and the previous procedure is
    // saved for forwarding.
    g_newFromFrameProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&typeProductStructureValues)));
    answer(IDOK);
    EXPECT_EQ(handlers::DocumentNewFrom(0), 1);
    ::SetWindowLongPtrW(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_newFromFrameProc));
    ASSERT_EQ(DocumentManager::Instance().GetDocuments().size(), 2u);
    CDvw32Doc* made = DocumentManager::Instance().GetDocuments().back();
    // The typed values are stored as quoted string expressions. The document still counts as
    // unmodified, and it has a frame.
    EXPECT_EQ(textOf(made, L"$oboznach"), L"\"АБВГ.123456.001\"");
    EXPECT_EQ(textOf(made, L"$naimen1"), L"\"Вал ведущий\"");
    EXPECT_FALSE(made->IsModified());
    EXPECT_NE(made->FindFrame(), nullptr) << "shown, as the person asked for it";
    GetSettings().templateFolder.clear();
}

TEST_F(StartupSteps, TheSmallAnswersTheKernelAsksOfTheApplication) {
    ASSERT_TRUE(start({copySample("one.grb")}));
    ASSERT_NE(OpenDocumentByPath(copySample("two.grb").c_str()), nullptr);
    // The kernel's template is the application's document template.
    EXPECT_EQ(app->GetKernelDocTemplate(), app->GetDocTemplate());

    // Blocking and then unblocking painting applies to each open document. The loop ends with
    // painting unblocked.
    for (const bool block : {true, false}) {
        CDvw32App::BlockPaintAllDocuments(block);
        for (CDvw32Doc* document : DocumentManager::Instance().GetDocuments())
            EXPECT_EQ(document->IsPaintBlocked(), block);
    }

    // The main frame's section is the named profile's section, or the current one for null,
    // followed by "\MainFrame".
    EXPECT_EQ(CDvw32App::GetMainFrameProfileSection(),
              DravikProfileManager::GetProfileSectionName(nullptr) + L"\\MainFrame");
    EXPECT_EQ(CDvw32App::GetMainFrameProfileSection(L"Work"),
              DravikProfileManager::GetProfileSectionName(L"Work") + L"\\MainFrame");

    ASSERT_NE(GetMainFrame(), nullptr);
    // The accelerator table is the one held by the active main frame.
    EXPECT_EQ(CDvw32App::GetMainAcceleratorTable(), GetMainFrame()->m_hAccelTable);

    // An empty icon set and a set holding one 16x16 raster icon. Neither counts as vector icons,
    // and neither does null.
    CXTPImageManagerIconSet empty(1), raster(2);
    raster.GetOrCreate(16, 16);
    EXPECT_FALSE(CDvw32App::HasVectorIcons(nullptr));
    EXPECT_FALSE(CDvw32App::HasVectorIcons(&empty));
    EXPECT_FALSE(CDvw32App::HasVectorIcons(&raster));
}

} // namespace
} // namespace dvapp::test
