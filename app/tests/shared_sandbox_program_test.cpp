// Several DravikCad programs on one sandbox, as a person who starts many of them leaves it: the
// lists they all keep, and what a program killed while it saved left behind.
#include "pal/path.h"
#include "pal/test/sandbox_test.h"
#include "pal/test/unusable_roots.h"
#include "win/system/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::wstring kAppKey = L"Software\\Dravik\\DRAVIK CAD 18.0";

class ProgramsOnOneSandbox : public pal::test::SandboxTest {
protected:
    // DravikCad with nobody at a display: it opens what it is given, keeps pictures and ends.
    pal::test::ProgramEnding run(const std::vector<std::string>& args, const std::string& name) {
        return pal::test::runProgram(binDir() / "DravikCad", args, root() / (name + ".err"),
                                     {{"DV_PAL_DISPLAY", "null"}, {"DV_PAL_SNAPSHOTS", std::nullopt}});
    }
    static void setText(const std::wstring& path, const std::wstring& name, const std::wstring& value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    static std::vector<fs::path> recentList() {
        std::vector<fs::path> files;
        for (int i = 1; i <= 100; ++i) {
            wchar_t path[1024] = {};
            DWORD size = sizeof path;
            if (RegGetValueW(HKEY_CURRENT_USER, (kAppKey + L"\\Recent File List").c_str(),
                             (L"File" + std::to_wstring(i)).c_str(), RRF_RT_REG_SZ, nullptr, path,
                             &size) == ERROR_SUCCESS)
                files.push_back(pal::path::toNative(path));
        }
        return files;
    }
    fs::path drawing(const std::string& name) const {
        fs::create_directories(root() / "drawings");
        const fs::path file = root() / "drawings" / name;
        fs::copy_file(binDir() / "Samples" / "sample-a3.grb", file);
        return file;
    }
};

// Each program writes the list at its end; they end together. None loses another's entry.
TEST_F(ProgramsOnOneSandbox, TwentyProgramsEndingTogetherLeaveEveryDrawingInTheRecentList) {
    constexpr int kPrograms = 20;
    const std::wstring settings = kAppKey + L"\\Profiles\\Current\\Settings";
    setText(settings, L"RecentFileCount", L"25");
    // Each opens its own drawing only, not those another one listed to reopen as it ended.
    setText(settings, L"ReopenDocuments", L"0");
    std::vector<fs::path> drawings;
    for (int i = 0; i < kPrograms; ++i)
        drawings.push_back(drawing("d" + std::to_string(i) + ".grb"));
    std::vector<pal::test::ProgramEnding> endings(kPrograms);
    std::vector<std::thread> programs;
    for (int i = 0; i < kPrograms; ++i)
        programs.emplace_back(
            [&, i] { endings[i] = run({drawings[i].string()}, "program-" + std::to_string(i)); });
    for (std::thread& program : programs)
        program.join();
    for (const pal::test::ProgramEnding& e : endings) {
        ASSERT_EQ(e.signal, 0) << e.err;
        ASSERT_EQ(e.exitCode, 0) << e.err;
    }
    const std::vector<fs::path> listed = recentList();
    EXPECT_EQ(listed.size(), drawings.size());
    for (const fs::path& file : drawings)
        EXPECT_NE(std::find(listed.begin(), listed.end(), file), listed.end()) << file;
}

// A pid no process has: a child's once it has ended and been waited for.
pid_t endedPid() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A save killed half-way leaves the writer's temporary: beside a drawing of the recent list, in
// the profile folders. The next start removes those whose writer is gone, never a live one's.
TEST_F(ProgramsOnOneSandbox, AStartRemovesTheTemporariesOfKilledSavesAndKeepsALiveWritersOnes) {
    const fs::path plan = drawing("plan.grb");
    setText(kAppKey + L"\\Recent File List", L"File1", pal::path::fromNative(plan));
    const std::string dead = std::to_string(endedPid());
    const std::string live = std::to_string(::getpid());
    const fs::path profile = pal::folders::roamingAppData() / "Dravik" / "Profiles" / "Default";
    const fs::path gone[] = {plan.parent_path() / (".plan.grb.tmp." + dead + ".0"),
                             profile / (".state.xml.tmp." + dead + ".4")};
    const fs::path kept[] = {plan.parent_path() / (".plan.grb.tmp." + live + ".1"),
                             profile / (".state.xml.tmp." + live + ".0"), plan};
    fs::create_directories(profile);
    for (const auto& files : {std::vector<fs::path>(std::begin(gone), std::end(gone)),
                              std::vector<fs::path>(std::begin(kept), std::end(kept))})
        for (const fs::path& file : files)
            if (!fs::exists(file))
                fs::copy_file(plan, file);

    const pal::test::ProgramEnding e = run({}, "program");
    ASSERT_EQ(e.signal, 0) << e.err;
    EXPECT_EQ(e.exitCode, 0) << e.err;
    for (const fs::path& file : gone)
        EXPECT_FALSE(fs::exists(file)) << file;
    for (const fs::path& file : kept)
        EXPECT_TRUE(fs::exists(file)) << file;
}

} // namespace
