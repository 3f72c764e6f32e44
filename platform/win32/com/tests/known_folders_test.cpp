// Known folders by identifier: the user's local application-data folder inside the sandbox,
// as the older folder query gives it; unknown identifiers and a folder that cannot be there.
#include "win/com.h"
#include "win/com/known_folders.h"
#include "win/system.h"

#include "pal/path.h"
#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using KnownFolders = pal::test::SandboxTest;

TEST_F(KnownFolders, LocalAppDataIsTheFolderTheOlderQueryNames) {
    for (const DWORD flags : {KF_FLAG_DEFAULT, KF_FLAG_DONT_UNEXPAND}) {
        PWSTR path = nullptr;
        ASSERT_EQ(SHGetKnownFolderPath(FOLDERID_LocalAppData, flags, nullptr, &path), S_OK);
        ASSERT_NE(path, nullptr);
        wchar_t older[MAX_PATH];
        ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, older), S_OK);
        EXPECT_EQ(std::wstring(path), std::wstring(older));
        EXPECT_TRUE(fs::is_directory(pal::path::toNative(path)));
        CoTaskMemFree(path);
    }
}

TEST_F(KnownFolders, AnUnknownIdentifierOrAMissingFolderAnswersAnErrorAndNoPath) {
    constexpr KNOWNFOLDERID kUnknown = {0x12345678, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
    PWSTR path = reinterpret_cast<PWSTR>(1);
    EXPECT_EQ(SHGetKnownFolderPath(kUnknown, 0, nullptr, &path), E_INVALIDARG);
    EXPECT_EQ(path, nullptr);
    EXPECT_EQ(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, nullptr), E_INVALIDARG);

    // A file where the folder belongs: the folder is not there.
    const fs::path local = pal::folders::localAppData();
    fs::remove_all(local);
    std::ofstream(local) << "in the way";
    path = reinterpret_cast<PWSTR>(1);
    EXPECT_EQ(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DONT_UNEXPAND, nullptr, &path),
              HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(path, nullptr);
    CoTaskMemFree(path);
    fs::remove(local);
}

} // namespace
