// The registry in one process: byte form, sizes, names, errors, trees, a bad database file.
#include "win/system.h"

#include "pal/notice.h"
#include "pal/path.h"
#include "pal/registry.h"
#include "pal/sandbox.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/system_hooks.h"
#include "pal/text.h"
#include "storage_faults.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class Registry : public pal::test::SandboxTest {
protected:
    // The sandbox is set up first so that the key below is created in that sandbox's store. Every
    // test then starts with `key` open with all rights on Software\Dravik\Test under the current
    // user.
    void SetUp() override {
        SandboxTest::SetUp();
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Dravik\\Test", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
    }
    // Closes `key` before the sandbox is torn down. Tests that switch roots close `key` themselves
    // and set it to null, so this close then gets a null handle.
    void TearDown() override {
        RegCloseKey(key);
        SandboxTest::TearDown();
    }

    // Writes `s` with its terminator, counted in the caller's wchar_t units. For L"abc" that is (3
    // + 1) * sizeof(wchar_t) bytes. `type` lets the same helper write REG_EXPAND_SZ text.
    static LONG setString(HKEY k, const wchar_t* name, const std::wstring& s, DWORD type = REG_SZ) {
        return RegSetValueExW(k, name, 0, type, reinterpret_cast<const BYTE*>(s.c_str()),
                              static_cast<DWORD>((s.size() + 1) * sizeof(wchar_t)));
    }
    // Stores the DWORD's own bytes, sizeof v of them, as REG_DWORD.
    static LONG setDword(HKEY k, const wchar_t* name, DWORD v) {
        return RegSetValueExW(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    }
    // Reads into a zeroed buffer of 256 wchar_t. On failure it returns the text "error " plus the
    // code, so a test can compare an error with a plain string, such as L"error 2" for
    // ERROR_FILE_NOT_FOUND.
    static std::wstring getString(HKEY k, const wchar_t* name) {
        wchar_t buffer[256] = {};
        DWORD cb = sizeof buffer;
        const LONG rc = RegQueryValueExW(k, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &cb);
        return rc == ERROR_SUCCESS ? std::wstring(buffer) : L"error " + std::to_wstring(rc);
    }
    // Out-parameter wrapper over RegOpenKeyExW. `out` is written even when the open fails, as the
    // roots test relies on.
    static LONG open(HKEY parent, const wchar_t* path, REGSAM access, HKEY& out) {
        return RegOpenKeyExW(parent, path, 0, access, &out);
    }

    // The stored bytes of a value, read from the database file as another tool would.
    static std::string storedBytes(const char* valueName) {
        // Opens the store's file directly with SQLite, apart from the registry's own connection.
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(pal::reg::databasePath().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        // Looks up the row by value name alone, in the `vals` table's `data` column.
        sqlite3_prepare_v2(db, "SELECT data FROM vals WHERE name = ?", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, valueName, -1, SQLITE_STATIC);
        // The sentinel is what the test sees when no row matches. A matched empty blob gives ""
        // instead.
        std::string out = "<missing>";
        if (sqlite3_step(s) == SQLITE_ROW)
            out.assign(static_cast<const char*>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0));
        sqlite3_finalize(s);
        sqlite3_close(db);
        return out;
    }

    // Handle on Software\Dravik\Test, opened by SetUp. Tests that move the store to another root
    // reassign it or null it.
    HKEY key = nullptr;
};

// Builds a byte string from a list of ints, each cut to a char. le({0x78, 0x56, 0x34, 0x12}) is
// the little-endian form of 0x12345678.
std::string le(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}

// Raw bytes of a wide string: size() units of sizeof(wchar_t) each, embedded zeros and terminators
// included. This is the byte form a caller hands to RegSetValueExW.
std::string callerBytes(const std::wstring& s) {
    return std::string(reinterpret_cast<const char*>(s.data()), s.size() * sizeof(wchar_t));
}

// Each value type is written from the caller's bytes, checked as stored in the file, then read
// back. The size reported is the caller's byte count, not the stored count. The astral case shows
// the two forms differ: one character becomes the surrogate pair 3D D8 00 DE in the file.
TEST_F(Registry, ValueTypesRoundTripInThePlatformsByteForm) {
    // The explicit length 9 keeps the embedded zeros: "one", 0, "two", 0, 0 is 3 + 1 + 3 + 1 + 1
    // units, ending in the double terminator of a REG_MULTI_SZ.
    const std::wstring multi(L"one\0two\0\0", 9);
    struct Case {
        const wchar_t* name;
        DWORD type;
        std::string given;  // the caller's bytes
        std::string stored; // the database's bytes
    };
    // Text types are stored as UTF-16 little-endian with their terminator. Number and binary types
    // are stored byte for byte. The empty string stores just its terminator {0, 0}. An empty
    // binary value stores nothing. The value with the empty name is the key's default value.
    const Case cases[] = {
        {L"Sz", REG_SZ, callerBytes(std::wstring(L"abc", 4)), le({'a', 0, 'b', 0, 'c', 0, 0, 0})},
        {L"Empty", REG_SZ, callerBytes(std::wstring(L"", 1)), le({0, 0})},
        {L"Cyrillic", REG_SZ, callerBytes(std::wstring(L"Рус", 4)), le({0x20, 4, 0x43, 4, 0x41, 4, 0, 0})},
        {L"Astral", REG_SZ, callerBytes(std::wstring(L"\U0001F600", 2)), le({0x3D, 0xD8, 0x00, 0xDE, 0, 0})},
        {L"Expand", REG_EXPAND_SZ, callerBytes(std::wstring(L"%X%", 4)), le({'%', 0, 'X', 0, '%', 0, 0, 0})},
        {L"Multi", REG_MULTI_SZ, callerBytes(multi),
         le({'o', 0, 'n', 0, 'e', 0, 0, 0, 't', 0, 'w', 0, 'o', 0, 0, 0, 0, 0})},
        {L"Dword", REG_DWORD, le({0x78, 0x56, 0x34, 0x12}), le({0x78, 0x56, 0x34, 0x12})},
        {L"Qword", REG_QWORD, le({1, 2, 3, 4, 5, 6, 7, 8}), le({1, 2, 3, 4, 5, 6, 7, 8})},
        {L"Binary", REG_BINARY, le({0, 0xFF, 0, 0x80, 7}), le({0, 0xFF, 0, 0x80, 7})},
        {L"Nothing", REG_BINARY, "", ""},
        {L"", REG_SZ, callerBytes(std::wstring(L"default", 8)),
         le({'d', 0, 'e', 0, 'f', 0, 'a', 0, 'u', 0, 'l', 0, 't', 0, 0, 0})},
    };
    for (const auto& c : cases) {
        // The UTF-8 name is both the SQL lookup key in storedBytes and the label on failure
        // messages.
        const std::string name = pal::text::toUtf8(c.name);
        ASSERT_EQ(RegSetValueExW(key, c.name, 0, c.type, reinterpret_cast<const BYTE*>(c.given.data()),
                                 static_cast<DWORD>(c.given.size())),
                  ERROR_SUCCESS)
            << name;
        EXPECT_EQ(storedBytes(name.c_str()), c.stored) << name;
        DWORD type = 0, cb = 0;
        // A null data pointer asks only for type and size, so cb comes back as the size a caller
        // must supply.
        ASSERT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, nullptr, &cb), ERROR_SUCCESS) << name;
        EXPECT_EQ(type, c.type) << name;
        EXPECT_EQ(cb, c.given.size()) << name;
        // Eight guard bytes of 0x55 past the value's size reveal any write beyond the reported
        // length.
        std::string back(cb + 8, '\x55');
        DWORD capacity = static_cast<DWORD>(back.size());
        ASSERT_EQ(
            RegQueryValueExW(key, c.name, nullptr, nullptr, reinterpret_cast<BYTE*>(back.data()), &capacity),
            ERROR_SUCCESS);
        EXPECT_EQ(capacity, c.given.size()) << name;
        EXPECT_EQ(back.substr(0, capacity), c.given) << name;
        EXPECT_EQ(back.substr(capacity), std::string(8, '\x55'))
            << name << ": nothing written past the value";
    }
}

TEST_F(Registry, MoreDataReportsTheSizeNeeded) {
    ASSERT_EQ(setString(key, L"Path", L"C:\\Program Files\\Dravik"), ERROR_SUCCESS);
    // "C:\Program Files\Dravik" is 23 characters. With its terminator that is 24 units of wchar_t.
    const DWORD need = (23 + 1) * sizeof(wchar_t);
    // Eight units, far under 24, so every read below into `small` is too small.
    wchar_t small[8];
    std::fill(std::begin(small), std::end(small), L'#');
    // cb is in bytes, so it holds 8 * sizeof(wchar_t).
    DWORD cb = sizeof small, type = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"Path", nullptr, &type, reinterpret_cast<BYTE*>(small), &cb),
              ERROR_MORE_DATA);
    // On ERROR_MORE_DATA the needed size comes back in cb, and the type is still reported.
    EXPECT_EQ(cb, need);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(small[0], L'#') << "a buffer too small is left alone";
    // A data buffer with no size pointer is refused outright, not treated as a size of zero.
    EXPECT_EQ(RegQueryValueExW(key, L"Path", nullptr, nullptr, reinterpret_cast<BYTE*>(small), nullptr),
              ERROR_INVALID_PARAMETER);

    // RegGetValueW follows the same rule: 4 bytes is too small, and cb reports the full 24 units
    // in bytes.
    cb = 4;
    EXPECT_EQ(RegGetValueW(key, nullptr, L"Path", RRF_RT_REG_SZ, nullptr, small, &cb), ERROR_MORE_DATA);
    EXPECT_EQ(cb, need);

    wchar_t name[5];
    // "Path" needs 5 units with its terminator, so 4 fails on the name before any data is looked
    // at.
    DWORD cchName = 4; // one short of the name and its terminator
    cb = 0;
    EXPECT_EQ(RegEnumValueW(key, 0, name, &cchName, nullptr, nullptr, nullptr, &cb), ERROR_MORE_DATA)
        << "the name does not fit";
    // Once the name fits, the remaining ERROR_MORE_DATA comes from the data, and cb reports its
    // size.
    cchName = 5;
    EXPECT_EQ(RegEnumValueW(key, 0, name, &cchName, nullptr, nullptr, reinterpret_cast<BYTE*>(small), &cb),
              ERROR_MORE_DATA);
    EXPECT_EQ(cb, need);

    DWORD maxLen = 0;
    // The tenth out-parameter is the longest value data in bytes. Path is the only value in the
    // key, so it equals `need`.
    ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               &maxLen, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(maxLen, need);
}

TEST_F(Registry, GetValueTerminatesExpandsAndChecksTypes) {
    // Written below without its terminator: 3 units of wchar_t.
    const std::wstring unterminated = L"abc";
    ASSERT_EQ(RegSetValueExW(key, L"Raw", 0, REG_SZ, reinterpret_cast<const BYTE*>(unterminated.data()),
                             static_cast<DWORD>(unterminated.size() * sizeof(wchar_t))),
              ERROR_SUCCESS);
    wchar_t buffer[64];
    DWORD cb = sizeof buffer, type = 0;
    // RegGetValueW adds the missing terminator. That is why the size read, 4 units, is one unit
    // more than was stored.
    ASSERT_EQ(RegGetValueW(key, nullptr, L"Raw", RRF_RT_REG_SZ, &type, buffer, &cb), ERROR_SUCCESS);
    EXPECT_STREQ(buffer, L"abc");
    EXPECT_EQ(cb, 4 * sizeof(wchar_t));

    // Expansion knows the sandbox's profile variables only: the host's environment, even a
    // variable the program itself set, never reaches a value read.
    ASSERT_TRUE(SetEnvironmentVariableW(L"DV_REG_TEST", L"Dravik"));
    // Converts a sandbox folder from the native path form to the Windows form that expanded values
    // use.
    const auto windowsForm = [](const std::filesystem::path& folder) {
        return pal::path::fromNative(folder);
    };
    const struct {
        const wchar_t* stored;
        std::wstring read;
    } expansions[] = {
        {L"%APPDATA%\\Help", windowsForm(pal::folders::roamingAppData()) + L"\\Help"},
        {L"%userprofile%\\x", windowsForm(pal::folders::documents().parent_path()) + L"\\x"},
        {L"%TEMP%;%LocalAppData%",
         windowsForm(pal::folders::temp()) + L";" + windowsForm(pal::folders::localAppData())},
        {L"%SystemRoot%", windowsForm(pal::folders::system().parent_path())},
        {L"%HOME%\\Help", L"%HOME%\\Help"},
        {L"%DV_REG_TEST%%APPDATA%", L"%DV_REG_TEST%" + windowsForm(pal::folders::roamingAppData())},
        {L"100%%", L"100%%"},
        {L"%APPDATA", L"%APPDATA"},
    };
    for (const auto& e : expansions) {
        ASSERT_EQ(setString(key, L"Expanded", e.stored, REG_EXPAND_SZ), ERROR_SUCCESS);
        wchar_t read[1024];
        cb = sizeof read;
        // Read through the full path from the root, not through `key`, so the subkey argument of
        // RegGetValueW is also covered.
        ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\Dravik\\Test", L"Expanded", RRF_RT_REG_SZ,
                               &type, read, &cb),
                  ERROR_SUCCESS);
        EXPECT_EQ(std::wstring(read), e.read) << pal::text::toUtf8(e.stored);
        // Asking for RRF_RT_REG_SZ expands a REG_EXPAND_SZ value and reports the type as REG_SZ.
        EXPECT_EQ(type, REG_SZ);
    }
    ASSERT_EQ(setString(key, L"Home", L"%DV_REG_TEST%\\Help", REG_EXPAND_SZ), ERROR_SUCCESS);
    cb = sizeof buffer;
    // With RRF_NOEXPAND the raw text comes back and the type stays REG_EXPAND_SZ.
    ASSERT_EQ(RegGetValueW(key, nullptr, L"Home", RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, &type, buffer, &cb),
              ERROR_SUCCESS);
    EXPECT_STREQ(buffer, L"%DV_REG_TEST%\\Help");
    EXPECT_EQ(type, REG_EXPAND_SZ);
    // A null value removes the variable again, so later tests do not see it.
    SetEnvironmentVariableW(L"DV_REG_TEST", nullptr);

    ASSERT_EQ(setDword(key, L"Count", 7), ERROR_SUCCESS);
    DWORD value = 0;
    cb = sizeof value;
    ASSERT_EQ(RegGetValueW(key, nullptr, L"Count", RRF_RT_DWORD, &type, &value, &cb), ERROR_SUCCESS);
    EXPECT_EQ(value, 7u);
    cb = sizeof buffer;
    // Fills with '#' so that the check below can tell that the failure zeroed the buffer.
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    // A REG_DWORD value asked for as REG_SZ is refused. RRF_ZEROONFAILURE clears the whole cb
    // bytes given, the last element included.
    EXPECT_EQ(RegGetValueW(key, nullptr, L"Count", RRF_RT_REG_SZ | RRF_ZEROONFAILURE, &type, buffer, &cb),
              ERROR_UNSUPPORTED_TYPE);
    EXPECT_EQ(buffer[63], L'\0') << "zeroed on failure";
    // Binary data stands in for a number only at that number's width.
    struct Width {
        DWORD bytes;
        DWORD flags;
        LONG expected;
    };
    // For example, three bytes asked for as RRF_RT_DWORD mismatch, while three bytes asked for as
    // binary succeed. `number` holds 8 bytes, so every width here fits and only the type check
    // decides.
    for (const Width w :
         {Width{3, RRF_RT_DWORD, static_cast<LONG>(ERROR_DATATYPE_MISMATCH)},
          Width{4, RRF_RT_DWORD, ERROR_SUCCESS},
          Width{4, RRF_RT_QWORD, static_cast<LONG>(ERROR_DATATYPE_MISMATCH)},
          Width{8, RRF_RT_QWORD, ERROR_SUCCESS}, Width{3, RRF_RT_REG_BINARY, ERROR_SUCCESS}}) {
        const BYTE bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        ASSERT_EQ(RegSetValueExW(key, L"Bin", 0, REG_BINARY, bytes, w.bytes), ERROR_SUCCESS);
        ULONGLONG number = 0;
        cb = sizeof number;
        EXPECT_EQ(RegGetValueW(key, nullptr, L"Bin", w.flags, nullptr, &number, &cb), w.expected)
            << w.bytes << " bytes, flags " << w.flags;
    }
    // A missing value and a missing subkey both give ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(RegGetValueW(key, nullptr, L"Missing", RRF_RT_ANY, nullptr, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegGetValueW(key, L"NoKey", L"Count", RRF_RT_ANY, nullptr, nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, NamesAreComparedWithoutCaseAndKeepTheirCase) {
    ASSERT_EQ(setString(key, L"RecentFile", L"a.dvw"), ERROR_SUCCESS);
    HKEY same = nullptr;
    // The path is spelled in another case than the one SetUp used, and it still opens the same
    // key.
    ASSERT_EQ(open(HKEY_CURRENT_USER, L"SOFTWARE\\dravik\\TEST", KEY_READ, same), ERROR_SUCCESS);
    EXPECT_EQ(getString(same, L"recentfile"), L"a.dvw");
    // Writes through `key`; the change is read back below through `same`, a second handle on the
    // same key.
    ASSERT_EQ(setString(key, L"RECENTFILE", L"b.dvw"), ERROR_SUCCESS);
    wchar_t name[64];
    DWORD cch = 64;
    // The overwrite spelled "RECENTFILE", yet enumeration reports the name as it was first
    // created.
    ASSERT_EQ(RegEnumValueW(same, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, L"RecentFile") << "an overwrite keeps the first spelling";
    EXPECT_EQ(getString(same, L"RecentFile"), L"b.dvw");
    DWORD disposition = 0;
    HKEY created = nullptr;
    // The different spelling reaches the existing key, so the disposition says "opened", not
    // "created".
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"software\\DRAVIK\\test", 0, nullptr, 0, KEY_READ, nullptr,
                              &created, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(created);
    RegCloseKey(same);

    // Subkeys enumerate in name order without case; values in the order they were made.
    for (const wchar_t* sub : {L"beta", L"Alpha", L"Кириллица", L"gamma"}) {
        ASSERT_EQ(RegCreateKeyExW(key, sub, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, &disposition),
                  ERROR_SUCCESS);
        EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
        RegCloseKey(created);
    }
    std::vector<std::wstring> subs;
    for (DWORD i = 0;; ++i) {
        // cch is in and out, so it is reset to the buffer's 64 units before each index.
        cch = 64;
        const LONG rc = RegEnumKeyExW(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(rc, ERROR_SUCCESS);
        // The count returned leaves out the terminator.
        EXPECT_EQ(cch, std::wcslen(name));
        subs.push_back(name);
    }
    EXPECT_EQ(subs, (std::vector<std::wstring>{L"Alpha", L"beta", L"gamma", L"Кириллица"}));
    DWORD subKeys = 0, values = 0, maxSub = 0, maxName = 0;
    ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, &maxSub, nullptr, &values, &maxName,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    // Four subkeys. The longest subkey name, "Кириллица", is 9 characters. The single value
    // "RecentFile" is 10 characters. Both lengths are counted without the terminator.
    EXPECT_EQ(subKeys, 4u);
    EXPECT_EQ(maxSub, 9u);
    EXPECT_EQ(values, 1u);
    EXPECT_EQ(maxName, 10u);
    // "Alpha" needs 6 units with its terminator, so 3 gives ERROR_MORE_DATA.
    cch = 3;
    EXPECT_EQ(RegEnumKeyExW(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
}

TEST_F(Registry, RootsAreSeparateAndWow6432NodeIsAnOrdinaryKey) {
    // WOW6432Node appears literally in the path, so the key is reached only by this exact path.
    const wchar_t* path = L"SOFTWARE\\WOW6432Node\\Dravik\\DRAVIK CadHelp 18\\Rus";
    HKEY machine = nullptr;
    // KEY_WOW64_32KEY does not redirect the path: the plain open below, without the flag, finds
    // the same key.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY,
                              nullptr, &machine, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(setString(machine, L"SetupDirectory", L"C:\\Help"), ERROR_SUCCESS);
    RegCloseKey(machine);
    HKEY found = nullptr;
    ASSERT_EQ(open(HKEY_LOCAL_MACHINE, path, KEY_READ, found), ERROR_SUCCESS);
    EXPECT_EQ(getString(found, L"SetupDirectory"), L"C:\\Help");
    RegCloseKey(found);
    // The same path under the other roots is a different key that does not exist.
    for (HKEY other : {HKEY_CURRENT_USER, HKEY_CLASSES_ROOT, HKEY_USERS})
        EXPECT_EQ(open(other, path, KEY_READ, found), ERROR_FILE_NOT_FOUND);
    // `found` still held the closed handle from above. Only a failed open that writes null into
    // its out-parameter makes this check pass.
    EXPECT_EQ(found, nullptr);
}

TEST_F(Registry, AHandleToADeletedKeyFailsWithKeyDeleted) {
    HKEY victim = nullptr;
    ASSERT_EQ(RegCreateKeyExW(key, L"Victim", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &victim, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(setDword(victim, L"v", 1), ERROR_SUCCESS);
    // `victim` stays open across the delete. Every call through it afterwards gives
    // ERROR_KEY_DELETED instead of acting on the key.
    ASSERT_EQ(RegDeleteKeyW(key, L"Victim"), ERROR_SUCCESS);
    DWORD cb = 0;
    wchar_t name[16];
    DWORD cch = 16;
    HKEY sub = nullptr;
    EXPECT_EQ(RegQueryValueExW(victim, L"v", nullptr, nullptr, nullptr, &cb), ERROR_KEY_DELETED);
    EXPECT_EQ(setDword(victim, L"v", 2), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteValueW(victim, L"v"), ERROR_KEY_DELETED);
    EXPECT_EQ(RegEnumValueW(victim, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(RegEnumKeyExW(victim, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCreateKeyExW(victim, L"Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_KEY_DELETED);
    EXPECT_EQ(RegQueryInfoKeyW(victim, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_KEY_DELETED);
    // A new key of the same name is another key.
    HKEY again = nullptr;
    // A new key with the same name does not bring the old handle back to life.
    ASSERT_EQ(RegCreateKeyExW(key, L"Victim", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &again, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(setDword(victim, L"v", 3), ERROR_KEY_DELETED);
    // The new key starts empty: the value v written before the delete is gone.
    EXPECT_EQ(RegQueryValueExW(again, L"v", nullptr, nullptr, nullptr, &cb), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegCloseKey(victim), ERROR_SUCCESS);
    // A second close of the same handle is refused with ERROR_INVALID_HANDLE.
    EXPECT_EQ(RegCloseKey(victim), ERROR_INVALID_HANDLE);
    RegCloseKey(again);
}

// A key enumerated index by index answers each index from the key as it is at that call: a
// change by this process or by another connection between two indexes is seen by the next one.
TEST_F(Registry, EachIndexOfAnEnumerationAnswersFromTheKeyAsItIsThen) {
    // Each case writes a, b, c, d with bytes 1 to 4. It reads indexes 0 and 1, makes its change,
    // and then goes on from index 2.
    struct Case {
        const char* change;                             // made between index 1 and index 2
        std::function<void(HKEY)> ownChange;            // through the platform's calls
        const char* otherConnection;                    // SQL another connection commits, or none
        std::vector<std::pair<std::wstring, int>> seen; // name and byte at each index
    };
    // For example, deleting b before index 2 leaves a, c, d, so index 2 now answers d and c is
    // never seen. An added e shows up at index 4. An update from another connection shows d as 9.
    const std::vector<Case> cases = {
        {"nothing", nullptr, nullptr, {{L"a", 1}, {L"b", 2}, {L"c", 3}, {L"d", 4}}},
        {"this process deletes b",
         [](HKEY k) { RegDeleteValueW(k, L"b"); },
         nullptr,
         {{L"a", 1}, {L"b", 2}, {L"d", 4}}},
        {"this process adds e",
         [](HKEY k) {
             const BYTE five = 5;
             RegSetValueExW(k, L"e", 0, REG_BINARY, &five, 1);
         },
         nullptr,
         {{L"a", 1}, {L"b", 2}, {L"c", 3}, {L"d", 4}, {L"e", 5}}},
        {"another connection deletes c",
         nullptr,
         "DELETE FROM vals WHERE name = 'c'",
         {{L"a", 1}, {L"b", 2}, {L"d", 4}}},
        {"another connection changes d",
         nullptr,
         "UPDATE vals SET data = x'09' WHERE name = 'd'",
         {{L"a", 1}, {L"b", 2}, {L"c", 3}, {L"d", 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExW(key, L"Enumerated", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        for (const wchar_t* name : {L"a", L"b", L"c", L"d"}) {
            // The byte is the letter's place in the alphabet: a gives 1 and d gives 4.
            const BYTE byte = static_cast<BYTE>(name[0] - L'a' + 1);
            ASSERT_EQ(RegSetValueExW(k, name, 0, REG_BINARY, &byte, 1), ERROR_SUCCESS);
        }
        std::vector<std::pair<std::wstring, int>> seen;
        for (DWORD index = 0;; ++index) {
            if (index == 2 && c.ownChange)
                c.ownChange(k);
            if (index == 2 && c.otherConnection) {
                sqlite3* db = nullptr;
                // A separate SQLite connection commits its change directly in the file, apart from
                // the registry's calls.
                ASSERT_EQ(sqlite3_open(pal::reg::databasePath().c_str(), &db), SQLITE_OK);
                EXPECT_EQ(sqlite3_exec(db, c.otherConnection, nullptr, nullptr, nullptr), SQLITE_OK);
                sqlite3_close(db);
            }
            wchar_t name[16] = {};
            DWORD cch = 16;
            BYTE byte = 0;
            // Each value is one byte, so a one-byte buffer holds any of them.
            DWORD cb = 1;
            const LONG rc = RegEnumValueW(k, index, name, &cch, nullptr, nullptr, &byte, &cb);
            if (rc == ERROR_NO_MORE_ITEMS)
                break;
            ASSERT_EQ(rc, ERROR_SUCCESS);
            seen.emplace_back(name, byte);
        }
        EXPECT_EQ(seen, c.seen);
        RegCloseKey(k);
        // Removes the key, so the next case creates Enumerated anew with only its four values.
        ASSERT_EQ(RegDeleteTreeW(key, L"Enumerated"), ERROR_SUCCESS);
        RegDeleteKeyW(key, L"Enumerated");
    }
}

TEST_F(Registry, ErrorsOfPathsRightsAndReadOnlyKeys) {
    HKEY h = nullptr;
    EXPECT_EQ(open(HKEY_CURRENT_USER, L"Software\\Nobody", KEY_READ, h), ERROR_FILE_NOT_FOUND);
    // A path that starts with a backslash is refused as a bad path name, not reported as not
    // found.
    EXPECT_EQ(open(HKEY_CURRENT_USER, L"\\Software", KEY_READ, h), ERROR_BAD_PATHNAME);
    EXPECT_EQ(getString(key, L"Missing"), L"error 2");
    EXPECT_EQ(RegDeleteValueW(key, L"Missing"), ERROR_FILE_NOT_FOUND);
    // Software\Dravik still holds the subkey Test, so a plain key delete is denied.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Dravik"), ERROR_ACCESS_DENIED) << "it has subkeys";

    HKEY reader = nullptr;
    ASSERT_EQ(open(HKEY_CURRENT_USER, L"Software\\Dravik\\Test", KEY_READ, reader), ERROR_SUCCESS);
    EXPECT_EQ(setDword(reader, L"x", 1), ERROR_ACCESS_DENIED) << "a handle opened for reading";
    HKEY writer = nullptr;
    // Write access alone lets values be set but not read: the query below through `writer` is
    // denied.
    ASSERT_EQ(open(HKEY_CURRENT_USER, L"Software\\Dravik\\Test", KEY_WRITE, writer), ERROR_SUCCESS);
    ASSERT_EQ(setDword(writer, L"x", 1), ERROR_SUCCESS);
    DWORD cb = 0;
    EXPECT_EQ(RegQueryValueExW(writer, L"x", nullptr, nullptr, nullptr, &cb), ERROR_ACCESS_DENIED);
    // Clearing a key's contents counts as a write, so a handle opened only for reading cannot do
    // it.
    EXPECT_EQ(RegDeleteTreeW(reader, nullptr), ERROR_ACCESS_DENIED)
        << "values cleared through a reading handle";
    // The denied calls left the value x in place.
    EXPECT_EQ(RegQueryValueExW(key, L"x", nullptr, nullptr, nullptr, &cb), ERROR_SUCCESS);

    // The write probe of start-up: a key marked read-only does not open for writing.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, L"CLSID\\Inner", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h,
                              nullptr),
              ERROR_SUCCESS);
    RegCloseKey(h);
    // The mark applies to CLSID alone. The subkey Inner, made before the mark, stays writable.
    ASSERT_EQ(pal::test::setRegistryKeyReadOnly(HKEY_CLASSES_ROOT, L"CLSID", true), ERROR_SUCCESS);
    EXPECT_EQ(open(HKEY_CLASSES_ROOT, L"CLSID", KEY_WRITE, h), ERROR_ACCESS_DENIED);
    // Creating a key that already exists asks for write rights on it, and a new subkey under the
    // marked key is refused even when asked for with only read rights.
    EXPECT_EQ(
        RegCreateKeyExW(HKEY_CLASSES_ROOT, L"CLSID", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
        ERROR_ACCESS_DENIED);
    EXPECT_EQ(
        RegCreateKeyExW(HKEY_CLASSES_ROOT, L"CLSID\\DV.Check", 0, nullptr, 0, KEY_READ, nullptr, &h, nullptr),
        ERROR_ACCESS_DENIED);
    HKEY readOnly = nullptr;
    ASSERT_EQ(open(HKEY_CLASSES_ROOT, L"CLSID", KEY_READ, readOnly), ERROR_SUCCESS);
    RegCloseKey(readOnly);
    ASSERT_EQ(open(HKEY_CLASSES_ROOT, L"CLSID\\Inner", KEY_ALL_ACCESS, h), ERROR_SUCCESS)
        << "only the marked key";
    EXPECT_EQ(setDword(h, L"ok", 1), ERROR_SUCCESS);
    RegCloseKey(h);
    // Both tree deletes are refused as a whole, not halfway, as the open of Inner below confirms.
    EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, L"CLSID"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(SHDeleteKeyW(HKEY_CLASSES_ROOT, L"CLSID"), ERROR_ACCESS_DENIED);
    ASSERT_EQ(open(HKEY_CLASSES_ROOT, L"CLSID\\Inner", KEY_READ, h), ERROR_SUCCESS) << "nothing was deleted";
    RegCloseKey(h);
    // Removes the mark so that the sandbox's CLSID can be deleted and does not reach later tests.
    ASSERT_EQ(pal::test::setRegistryKeyReadOnly(HKEY_CLASSES_ROOT, L"CLSID", false), ERROR_SUCCESS);
    EXPECT_EQ(SHDeleteKeyW(HKEY_CLASSES_ROOT, L"CLSID"), ERROR_SUCCESS);
    RegCloseKey(reader);
    RegCloseKey(writer);
}

TEST_F(Registry, TreesAreDeletedAndCopiedWhole) {
    HKEY h = nullptr;
    // Builds Src\A\Deep and Src\B, each holding its own path as the value Where. Src itself gets
    // Top = 1.
    for (const wchar_t* path : {L"Src\\A\\Deep", L"Src\\B"}) {
        ASSERT_EQ(RegCreateKeyExW(key, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(setString(h, L"Where", path), ERROR_SUCCESS);
        RegCloseKey(h);
    }
    ASSERT_EQ(RegCreateKeyExW(key, L"Src", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(setDword(h, L"Top", 1), ERROR_SUCCESS);

    // SHCopyKeyW copies the contents of Src, not Src itself. That is why A\Deep appears directly
    // under the user's root.
    ASSERT_EQ(SHCopyKeyW(key, L"Src", HKEY_CURRENT_USER, 0), ERROR_SUCCESS);
    HKEY copy = nullptr;
    ASSERT_EQ(open(HKEY_CURRENT_USER, L"A\\Deep", KEY_READ, copy), ERROR_SUCCESS);
    EXPECT_EQ(getString(copy, L"Where"), L"Src\\A\\Deep");
    RegCloseKey(copy);

    // Into its own subtree: what the copy adds is not copied again.
    HKEY b = nullptr;
    ASSERT_EQ(open(h, L"B", KEY_ALL_ACCESS, b), ERROR_SUCCESS);
    ASSERT_EQ(SHCopyKeyW(key, L"Src", b, 0), ERROR_SUCCESS);
    EXPECT_EQ(open(h, L"B\\A\\Deep", KEY_READ, copy), ERROR_SUCCESS);
    RegCloseKey(copy);
    EXPECT_EQ(open(h, L"B\\B", KEY_READ, copy), ERROR_SUCCESS);
    RegCloseKey(copy);
    EXPECT_EQ(open(h, L"B\\B\\B", KEY_READ, copy), ERROR_FILE_NOT_FOUND);
    DWORD top = 0, cb = sizeof top;
    // Values at the top of the source are copied too, here Top into B.
    EXPECT_EQ(RegQueryValueExW(b, L"Top", nullptr, nullptr, reinterpret_cast<BYTE*>(&top), &cb),
              ERROR_SUCCESS);
    EXPECT_EQ(top, 1u);
    RegCloseKey(b);

    // With a null subkey, RegDeleteTreeW empties the key: the counts below are zero and `h` still
    // works.
    ASSERT_EQ(RegDeleteTreeW(h, nullptr), ERROR_SUCCESS) << "the key's contents, not the key";
    // Preset to 9 so that a zero proves the call wrote them.
    DWORD subKeys = 9, values = 9;
    ASSERT_EQ(RegQueryInfoKeyW(h, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 0u);
    EXPECT_EQ(values, 0u);
    // Named, Src itself goes, and the open handle `h` then reports the key as deleted.
    ASSERT_EQ(RegDeleteTreeW(key, L"Src"), ERROR_SUCCESS);
    EXPECT_EQ(setDword(h, L"x", 1), ERROR_KEY_DELETED);
    // A second delete of the same tree finds nothing.
    EXPECT_EQ(RegDeleteTreeW(key, L"Src"), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(SHDeleteKeyW(HKEY_CURRENT_USER, L"A"), ERROR_SUCCESS);
    EXPECT_EQ(open(HKEY_CURRENT_USER, L"A", KEY_READ, copy), ERROR_FILE_NOT_FOUND);
    // An empty subkey names the root itself, which cannot be deleted.
    EXPECT_EQ(SHDeleteKeyW(HKEY_CURRENT_USER, L""), ERROR_ACCESS_DENIED) << "a root stays";
    RegCloseKey(h);
}

// Puts the registry of this process in another sandbox: the store leaves its file for the
// new one at once.
void useRoot(const fs::path& r) {
    ::setenv("DV_PAL_ROOT", r.c_str(), 1);
    // Drops the sandbox state so the next calls resolve DV_PAL_ROOT again.
    pal::sandbox::reset();
    HKEY h = nullptr;
    // A registry call made at once after the reset. Whether it succeeds is ignored.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, nullptr, 0, KEY_READ, &h) == ERROR_SUCCESS)
        RegCloseKey(h);
}

// Collects every line the notice sink is given while the damaged-file test has it installed. It is
// a function-local static, so the list outlives each lambda call.
std::vector<std::string>& noticed() {
    static std::vector<std::string> lines;
    return lines;
}

// Runs `sql` on a database file as another program would.
void runSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The write calls fail with ERROR_DISK_FULL while the fault is on. Reads keep working, and the
// stored value stays "before".
TEST_F(Registry, AFullDiskAnswersDiskFullAndLosesNothing) {
    // The fixture's key belongs to the sandbox's root and is closed before the store moves to
    // `other`.
    RegCloseKey(key);
    pal::test::setStorageFault(pal::test::StorageFault::None); // the store opens its file through it
    const fs::path other = root() / "other";
    fs::create_directories(other);
    useRoot(other);
    // `key` is reused for the new root, so TearDown still has a handle to close if an assertion
    // stops the test early.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Full", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(setString(key, L"Kept", L"before"), ERROR_SUCCESS);
    pal::test::setStorageFault(pal::test::StorageFault::DiskFull);
    EXPECT_EQ(setString(key, L"Kept", L"during"), ERROR_DISK_FULL);
    EXPECT_EQ(setString(key, L"New", L"during"), ERROR_DISK_FULL);
    HKEY sub = nullptr;
    EXPECT_EQ(RegCreateKeyExW(key, L"Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_DISK_FULL);
    EXPECT_EQ(RegDeleteValueW(key, L"Kept"), ERROR_DISK_FULL);
    EXPECT_EQ(getString(key, L"Kept"), L"before") << "reads go on";
    pal::test::setStorageFault(pal::test::StorageFault::None);
    EXPECT_EQ(getString(key, L"Kept"), L"before");
    // The value New, refused during the fault, was never created.
    EXPECT_EQ(getString(key, L"New"), L"error 2");
    EXPECT_EQ(setString(key, L"New", L"after"), ERROR_SUCCESS);
    EXPECT_EQ(getString(key, L"New"), L"after");
    RegCloseKey(key);
    // Nulled before switching back to the sandbox's root, so TearDown does not close this key
    // twice.
    key = nullptr;
    useRoot(root());
}

// The data is written while the store is writable, then reopened under the ReadOnly fault.
TEST_F(Registry, AStoreThatCannotBeWrittenServesReadsAndDeniesWrites) {
    RegCloseKey(key);
    key = nullptr;
    const fs::path other = root() / "other";
    fs::create_directories(other);
    useRoot(other);
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Kept", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &h, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(setString(h, L"Name", L"value"), ERROR_SUCCESS);
    RegCloseKey(h);
    // Switching away closes the file. It is opened again below while the fault is on.
    useRoot(root());

    pal::test::setStorageFault(pal::test::StorageFault::ReadOnly);
    useRoot(other);
    ASSERT_EQ(open(HKEY_CURRENT_USER, L"Software\\Kept", KEY_READ, h), ERROR_SUCCESS);
    EXPECT_EQ(getString(h, L"Name"), L"value");
    // Preset to 9 so that the value count read below is known to come from the call.
    DWORD subKeys = 9, values = 9;
    EXPECT_EQ(RegQueryInfoKeyW(h, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(values, 1u);
    RegCloseKey(h);
    // Opening with all rights still succeeds. Only the writes through that handle are denied.
    ASSERT_EQ(open(HKEY_CURRENT_USER, L"Software\\Kept", KEY_ALL_ACCESS, h), ERROR_SUCCESS);
    EXPECT_EQ(setString(h, L"Name", L"changed"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueW(h, L"Name"), ERROR_ACCESS_DENIED);
    HKEY sub = nullptr;
    EXPECT_EQ(RegCreateKeyExW(h, L"Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(getString(h, L"Name"), L"value");
    RegCloseKey(h);
    // Settings are often read through a key "created" with all rights: an existing one opens.
    DWORD disposition = 0;
    // Creating an existing key with all rights succeeds as an open, so code that reads settings
    // this way keeps working.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Kept", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &h, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    EXPECT_EQ(getString(h, L"Name"), L"value");
    RegCloseKey(h);
    // Clears the fault before switching back, so the sandbox's own store is opened writable.
    pal::test::setStorageFault(pal::test::StorageFault::None);
    useRoot(root());
}

// In each case a bad registry.db is set aside as registry.db.bad. The fact is said once, on stderr
// and through the notice sink, and a new database is made for the next call.
TEST_F(Registry, ADamagedFileIsSetAsideSaidAndAFreshOneMade) {
    RegCloseKey(key);
    key = nullptr;
    // Sends each notice line into noticed(), so the log can be compared with what stderr printed.
    pal::notice::setSink([](const std::string& line) { noticed().push_back(line); });
    const struct {
        const char* name;
        void (*make)(const fs::path& file);
    } cases[] = {
        {"not a database",
         [](const fs::path& file) {
             // Plain text where the database file should be.
             std::ofstream(file) << "this is not a database, just some text left by something else\n";
         }},
        {"damaged pages",
         [](const fs::path& file) {
             // A registry of ours with enough values for many pages, its last page overwritten.
             useRoot(file.parent_path());
             HKEY h = nullptr;
             ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Many", 0, nullptr, 0, KEY_ALL_ACCESS,
                                       nullptr, &h, nullptr),
                       ERROR_SUCCESS);
             // Each value holds 100 units of 'x'. 200 of them take well over four pages of 4096
             // bytes, which the size check below asserts.
             for (int i = 0; i < 200; ++i)
                 ASSERT_EQ(setString(h, (L"Value" + std::to_wstring(i)).c_str(), std::wstring(100, L'x')),
                           ERROR_SUCCESS);
             RegCloseKey(h);
             useRoot(file.parent_path().parent_path()); // closes the file, its log folded in
             const auto size = fs::file_size(file);
             ASSERT_GT(size, 4u * 4096);
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             // Overwrites only the last 4096 bytes of the file with a fill byte.
             f.seekp(static_cast<std::streamoff>(size - 4096));
             const std::string garbage(4096, '\xA5');
             f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
         }},
        {"tables of another program",
         [](const fs::path& file) {
             // A valid SQLite file, but without the registry's tables.
             runSql(file, "CREATE TABLE contacts(name TEXT); INSERT INTO contacts VALUES('a');");
         }},
        {"our table's name with other columns",
         [](const fs::path& file) {
             // A table named keys whose columns do not match the registry's own.
             runSql(file, "CREATE TABLE keys(a, b); INSERT INTO keys VALUES(1, 2);");
         }},
        {"a folder",
         [](const fs::path& file) {
             // A directory at the database's path. The file inside checks that the directory is
             // moved aside whole.
             fs::create_directories(file);
             std::ofstream(file / "inside") << "kept";
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Folders are numbered from 1, so the folder case, fifth in the list, lands in case5.
        const fs::path folder = root() / ("case" + std::to_string(++n));
        fs::create_directories(folder);
        const fs::path file = folder / "registry.db";
        c.make(file);
        // Cleared before useRoot, because opening the damaged store is what produces the notice.
        noticed().clear();
        testing::internal::CaptureStderr();
        useRoot(folder);
        HKEY h = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Fresh", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &h, nullptr),
                  ERROR_SUCCESS)
            << c.name;
        // The same line must reach stderr and the sink. The sink gets exactly one line, the first
        // line of stderr.
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("is not a registry database"), std::string::npos) << c.name << ": " << said;
        EXPECT_NE(said.find("registry.db.bad"), std::string::npos) << c.name << ": " << said;
        EXPECT_EQ(noticed(), std::vector<std::string>{said.substr(0, said.find('\n'))})
            << c.name << ": in the log";
        EXPECT_TRUE(fs::exists(folder / "registry.db.bad")) << c.name;
        EXPECT_EQ(setString(h, L"Ok", L"yes"), ERROR_SUCCESS) << c.name;
        EXPECT_EQ(getString(h, L"Ok"), L"yes") << c.name;
        RegCloseKey(h);
        // Returns to the sandbox's root, which also closes this case's new database.
        useRoot(root());
    }
    // The directory set aside in case5 still holds its file with its contents.
    EXPECT_EQ(pal::test::readFile(root() / "case5" / "registry.db.bad" / "inside"), "kept");
    // Removes the sink so that later tests' notices do not go to this test's list.
    pal::notice::setSink(nullptr);
}

TEST_F(Registry, TheDatabaseAndItsLogFilesAreTheUsersAlone) {
    // A zero umask would leave newly created files open to all. The 0600 checked below must
    // therefore come from the store itself.
    const mode_t old = ::umask(0);
    const fs::path other = root() / "other";
    fs::create_directories(other);
    useRoot(other);
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Private", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &h, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(setString(h, L"Name", L"value"), ERROR_SUCCESS);
    // The database, its write-ahead log, its shared-memory file and the lock file. Each must exist
    // after one write, with permissions for the owner only.
    for (const char* name : {"registry.db", "registry.db-wal", "registry.db-shm", "registry.db.lock"}) {
        struct stat st {};
        ASSERT_EQ(::stat((other / name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
    RegCloseKey(h);
    ::umask(old);
    // The umask is restored before switching back, so the sandbox's files are made under the usual
    // mask.
    useRoot(root());
}

} // namespace
