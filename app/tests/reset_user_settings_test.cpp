// The reset of the user's stored settings: what it deletes, what it keeps, and the names from
// a configuration file that must not aim it anywhere else.
#include "app/ResetUserSettings.h"

#include "pal/path.h"
#include "pal/test/sandbox_test.h"
#include "pal/text.h"
#include "win/com.h"
#include "win/com/known_folders.h"
#include "win/system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class ResetUserSettingsTest : public pal::test::SandboxTest {
protected:
    static void createKey(const std::wstring& path, const std::wstring& value = L"kept") {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, L"Value", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    static bool keyExists(const std::wstring& path) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }
    static fs::path local() { return pal::folders::localAppData(); }
    static void put(const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    }
    // Every file below the folder, relative and sorted.
    static std::vector<std::string> filesBelow(const fs::path& folder) {
        std::vector<std::string> names;
        if (!fs::exists(folder))
            return names;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            names.push_back(entry.path().lexically_relative(folder).generic_string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ResetUserSettingsTest, TheKeyTheFamilysAssociationsAndTheGeneratedFilesGoEverythingElseStays) {
    createKey(L"SOFTWARE\\Acme\\Tool 18\\Settings");
    createKey(L"SOFTWARE\\Acme\\Other product");
    for (const wchar_t* program :
         {L"DravikCad.exe", L"DravikViewer.exe", L"VireloCad.exe", L"VireloViewer.exe"})
        createKey(std::wstring(L"SOFTWARE\\Classes\\Applications\\") + program + L"\\shell");
    createKey(L"SOFTWARE\\Classes\\Applications\\Editor.exe");

    const fs::path data = local() / "Acme" / "Tool 18";
    for (const char* name : {"state.xml", "Profiles/Work/MAIN.XML", "crash.DMP", "words.Dic", "a.accdb",
                             "b.act", "c.ini", "d.log", "e.dvd", "f.mdb", "notes.txt", ".ini",
                             "layout.xml.bak", "Profiles/Work/drawing.grb", "noextension",
                             // A folder named like a generated file, holding only generated files:
                             // emptied first, it goes too.
                             "Logs.log/today.log", "Logs.log/Old.ini/yesterday.log"})
        put(data / name);
    // A linked folder is not entered: what it points at belongs to someone else.
    put(local() / "Elsewhere" / "theirs.xml");
    fs::create_directory_symlink(local() / "Elsewhere", data / "linked");
    put(local() / "Acme" / "Other product" / "state.xml");

    EXPECT_EQ(ResetUserSettings(L"Software\\Acme\\Tool 18"), 1);

    EXPECT_FALSE(keyExists(L"SOFTWARE\\Acme\\Tool 18"));
    EXPECT_TRUE(keyExists(L"SOFTWARE\\Acme\\Other product"));
    for (const wchar_t* program :
         {L"DravikCad.exe", L"DravikViewer.exe", L"VireloCad.exe", L"VireloViewer.exe"})
        EXPECT_FALSE(keyExists(std::wstring(L"SOFTWARE\\Classes\\Applications\\") + program));
    EXPECT_TRUE(keyExists(L"SOFTWARE\\Classes\\Applications\\Editor.exe"));

    const std::vector<std::string> kept = {
        ".ini",           "Profiles", "Profiles/Work", "Profiles/Work/drawing.grb",
        "layout.xml.bak", "linked",   "noextension",   "notes.txt"};
    EXPECT_EQ(filesBelow(data), kept);
    EXPECT_TRUE(fs::exists(local() / "Elsewhere" / "theirs.xml"));
    EXPECT_TRUE(fs::exists(local() / "Acme" / "Other product" / "state.xml"));
}

// Not one of the program's generated files deleted and not one of them found are both a reset
// that left nothing behind: only the key and the files that stayed decide.
TEST_F(ResetUserSettingsTest, AResetWithNothingLeftToDeleteIsComplete) {
    struct Case {
        const char* what;
        std::vector<const char*> files; // below the user-data folder; none: no folder
        int result;
    };
    const Case cases[] = {
        {"no user-data folder", {}, 1},
        {"only files of other kinds", {"drawing.grb", "readme.txt"}, 1},
        {"an empty folder", {"."}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        createKey(L"SOFTWARE\\Acme\\Tool 18");
        const fs::path data = local() / "Acme" / "Tool 18";
        fs::remove_all(data);
        for (const char* name : c.files)
            name == std::string(".") ? (void)fs::create_directories(data) : put(data / name);
        EXPECT_EQ(ResetUserSettings(L"SOFTWARE\\Acme\\Tool 18"), c.result);
        EXPECT_FALSE(keyExists(L"SOFTWARE\\Acme\\Tool 18"));
        EXPECT_EQ(filesBelow(data).size(),
                  c.files.empty() || c.files.front() == std::string(".") ? 0 : c.files.size());
    }
}

// An entry that cannot go makes the reset incomplete; the others go all the same.
TEST_F(ResetUserSettingsTest, AnEntryThatCannotBeRemovedMakesTheResetIncompleteAndStopsNothing) {
    createKey(L"SOFTWARE\\Acme\\Tool 18");
    const fs::path data = local() / "Acme" / "Tool 18";
    put(data / "cache.log" / "part.bin"); // a folder named like a log, not empty
    put(data / "a.xml");
    put(data / "z.xml");
    EXPECT_EQ(ResetUserSettings(L"SOFTWARE\\Acme\\Tool 18"), 0);
    EXPECT_EQ(filesBelow(data), (std::vector<std::string>{"cache.log", "cache.log/part.bin"}));
    EXPECT_FALSE(keyExists(L"SOFTWARE\\Acme\\Tool 18"));
}

// Company and registry name come from a configuration file an "ini:" switch names: a name that
// is not a plain one would aim the reset at HKCU\SOFTWARE, at other products or at the whole
// local application-data folder. Nothing is deleted then.
TEST_F(ResetUserSettingsTest, NamesThatAreNotPlainDeleteNothing) {
    const std::wstring names[] = {L"", L".", L"..", L"a\\b", L"a/b"};
    createKey(L"SOFTWARE\\Acme\\Tool 18");
    createKey(L"SOFTWARE\\Classes\\Applications\\DravikCad.exe");
    put(local() / "state.xml");
    put(local() / "Acme" / "state.xml");
    put(local() / "Acme" / "Tool 18" / "state.xml");
    for (const std::wstring& name : names) {
        for (const std::wstring& key : {L"SOFTWARE\\" + name + L"\\Tool 18", L"SOFTWARE\\Acme\\" + name,
                                        L"SOFTWARE\\" + name + L"\\" + name}) {
            SCOPED_TRACE(pal::text::toUtf8(key));
            EXPECT_EQ(ResetUserSettings(key), 0);
            EXPECT_TRUE(keyExists(L"SOFTWARE\\Acme\\Tool 18"));
            EXPECT_TRUE(keyExists(L"SOFTWARE\\Classes\\Applications\\DravikCad.exe"));
            EXPECT_TRUE(fs::exists(local() / "state.xml"));
            EXPECT_TRUE(fs::exists(local() / "Acme" / "state.xml"));
            EXPECT_TRUE(fs::exists(local() / "Acme" / "Tool 18" / "state.xml"));
        }
    }
    EXPECT_EQ(ResetUserSettings(L"SOFTWARE\\Acme"), 0) << "the company's whole key";
    EXPECT_EQ(ResetUserSettings(L"Acme\\Tool 18"), 0) << "not under SOFTWARE";
    EXPECT_TRUE(keyExists(L"SOFTWARE\\Acme\\Tool 18"));
}

} // namespace
