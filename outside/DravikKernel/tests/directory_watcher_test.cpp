/*
 * Tests the directory change watcher and the file-system entry type query. Recording logs each
 * handler call as a verb followed by file names. Notices arrive later than the changes, so each
 * step pumps and polls until the expected number of lines is in before comparing the log. The log
 * is declared before the watcher, so the log is destroyed after the watcher and handlers never
 * write to a vector already gone. One test covers mask and pattern filtering and how renames are
 * reported; another covers finding a watch under different spellings of its path among 60 watches.
 */
#include "DravikKernel/DirectoryChangeWatcher.h"
#include "DravikKernel/KernelHelpers.h"

#include "pal/path.h"
#include "pal/test/eventually.h"
#include "pal/test/pump.h"
#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class Recording : public CDirectoryChangeHandler {
public:
    explicit Recording(std::vector<std::string>& log) : log_(log) {}
    void OnFileAdded(const SharedPathName& p) override { note("added", p); }
    void OnFileRemoved(const SharedPathName& p) override { note("removed", p); }
    void OnFileModified(const SharedPathName& p) override { note("modified", p); }
    void OnFileNameChanged(const SharedPathName& a, const SharedPathName& b) override {
        log_.push_back("renamed " + name(a) + " " + name(b));
    }

private:
    // Only the file name is logged, so results do not depend on where the sandbox lies.
    static std::string name(const SharedPathName& p) {
        return pal::path::toNative(p.asCString()).filename().string();
    }
    void note(const char* what, const SharedPathName& p) {
        log_.push_back(std::string(what) + " " + name(p));
    }
    std::vector<std::string>& log_;
};

using DirectoryWatcher = pal::test::SandboxTest;

// What a watch follows: its change mask and its file-name patterns.
TEST_F(DirectoryWatcher, AWatchTellsWhatItsMaskAndPatternsFollow) {
    const fs::path folder = root() / "watched";
    fs::create_directories(folder);
    std::vector<std::string> log;
    CDirectoryChangeWatcher watcher(true, 0);
    auto* handler = new Recording(log);
    const SharedPathName watched(pal::path::fromNative(folder));
    // The watch follows name and write changes, not subfolders. It takes files matching "*.grb"
    // and, as the steps show, skips those matching "_*".
    ASSERT_EQ(watcher.WatchDirectory(watched, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE,
                                     handler, FALSE, L"*.grb", L"_*"),
              ERROR_SUCCESS);
    // The test drops its reference once the watch holds the handler; the watcher keeps using it
    // afterwards.
    handler->Release();
    // Writing a new file gives two notices: added, then modified.
    const auto write = [&](const char* name) { std::ofstream(folder / name) << "x"; };

    struct Step {
        std::function<void()> act;
        std::vector<std::string> heard;
    };
    // Step two shows what is filtered: a .txt file, a name starting with "_", and a folder named
    // like a drawing raise nothing, and only marker.grb is heard. A rename out of the pattern is
    // heard as a removal, one into it as an addition, and one within it as a rename.
    const Step steps[] = {
        {[&] { write("a.grb"); }, {"added a.grb", "modified a.grb"}},
        {[&] {
             write("notes.txt");
             write("_draft.grb");
             fs::create_directory(folder / "sub.grb");
             write("marker.grb");
         },
         {"added marker.grb", "modified marker.grb"}},
        {[&] { fs::rename(folder / "a.grb", folder / "a.txt"); }, {"removed a.grb"}},
        {[&] { fs::rename(folder / "notes.txt", folder / "b.grb"); }, {"added b.grb"}},
        {[&] { fs::rename(folder / "b.grb", folder / "c.grb"); }, {"renamed b.grb c.grb"}},
    };
    for (const Step& step : steps) {
        log.clear();
        step.act();
        ASSERT_TRUE(pal::test::eventually([&] {
            pal::test::pump();
            // The wait ends at the expected count. Exact equality then also catches extra notices
            // that arrived by that time.
            return log.size() >= step.heard.size();
        }));
        EXPECT_EQ(log, step.heard);
    }
    EXPECT_TRUE(watcher.UnwatchDirectory(watched));
    // A second unwatch finds nothing and returns false.
    EXPECT_FALSE(watcher.UnwatchDirectory(watched));
}

TEST_F(DirectoryWatcher, FileSystemEntryTypes) {
    writeFile("file.grb", "x");
    fs::create_directories(root() / "folder");
    fs::create_symlink(root() / "folder", root() / "link");
    struct Case {
        std::wstring path;
        Dravik::FileSystemEntryType type;
    };
    const Case cases[] = {
        {pal::path::fromNative(root() / "file.grb"), Dravik::FileSystemEntryType::File},
        {pal::path::fromNative(root() / "folder"), Dravik::FileSystemEntryType::Directory},
        {pal::path::fromNative(root() / "link"), Dravik::FileSystemEntryType::Directory},
        {pal::path::fromNative(root() / "missing"), Dravik::FileSystemEntryType::None},
        {L"", Dravik::FileSystemEntryType::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dravik::GetFileSystemEntryType(c.path.c_str()), c.type)
            << std::string(c.path.begin(), c.path.end());
    // A missing path, an empty string and a null pointer all give None.
    EXPECT_EQ(Dravik::GetFileSystemEntryType(nullptr), Dravik::FileSystemEntryType::None);
}

} // namespace

namespace {

// A watch is found under any spelling of its folder's path (separators, case), among many, and
// goes with its folder's unwatching alone.
TEST_F(DirectoryWatcher, AWatchedFolderIsFoundUnderAnySpellingOfItsPathAmongMany) {
    std::vector<std::string> log;
    CDirectoryChangeWatcher watcher(true, 0);
    std::vector<SharedPathName> folders;
    std::vector<Recording*> handlers;
    // Sixty folders, each with a space in its name and its own handler.
    for (int i = 0; i < 60; ++i) {
        const fs::path folder = root() / "library" / ("Folder " + std::to_string(i));
        fs::create_directories(folder);
        folders.emplace_back(pal::path::fromNative(folder));
        handlers.push_back(new Recording(log));
        ASSERT_EQ(watcher.WatchDirectory(folders.back(), FILE_NOTIFY_CHANGE_FILE_NAME, handlers.back(), FALSE,
                                         nullptr, nullptr),
                  ERROR_SUCCESS);
        handlers.back()->Release();
    }
    // The separators turned, and the folder's own name in capitals when `upper` asks.
    const auto respelt = [](const SharedPathName& p, bool upper) {
        std::wstring text = p.asCString();
        const size_t last = text.find_last_of(L"/\\");
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = text[i] == L'/'     ? L'\\'
                      : upper && i > last ? static_cast<wchar_t>(std::towupper(text[i]))
                                          : text[i];
        return SharedPathName(text);
    };
    // Checks every seventh folder, i = 0, 7, …, 56, nine in all.
    for (int i = 0; i < 60; i += 7) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(watcher.IsWatchingDirectory(respelt(folders[i], true)));
        EXPECT_EQ(watcher.FindDirectoryChangeHandler(respelt(folders[i], false)), handlers[i]);
    }
    // The parent of the watched folders is not watched itself.
    EXPECT_FALSE(watcher.IsWatchingDirectory(SharedPathName(pal::path::fromNative(root() / "library"))));

    // The folder watched again takes its watch over, found under any spelling.
    auto* later = new Recording(log);
    // Watching folders[3] again replaces its handler, so the count stays at 60.
    ASSERT_EQ(
        watcher.WatchDirectory(folders[3], FILE_NOTIFY_CHANGE_FILE_NAME, later, FALSE, nullptr, nullptr),
        ERROR_SUCCESS);
    later->Release();
    EXPECT_EQ(watcher.GetWatchedDirectoryCount(), 60);
    EXPECT_EQ(watcher.FindDirectoryChangeHandler(respelt(folders[3], true)), later);
    // Unwatching removes only folders[3]: folders[4] is still watched and the count drops to 59.
    EXPECT_TRUE(watcher.UnwatchDirectory(folders[3]));
    EXPECT_FALSE(watcher.IsWatchingDirectory(respelt(folders[3], true)));
    EXPECT_TRUE(watcher.IsWatchingDirectory(folders[4]));
    EXPECT_EQ(watcher.GetWatchedDirectoryCount(), 59);
}

} // namespace
