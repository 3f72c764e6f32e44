// Document files opened as storages: the kernel's documents open, a missing file or folder is told
// apart from a file of another kind.
#include "DravikKernel/StorageRef.h"

#include "pal/path.h"
#include "pal/test/sandbox_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using StorageRefTest = pal::test::SandboxTest;

TEST_F(StorageRefTest, OpeningTellsADocumentFromAMissingFileOrFolderAndFromOtherFiles) {
    fs::copy_file(pal::folders::programDir() / "Samples" / "sample-a3.grb", root() / "plan.grb");
    std::ofstream(root() / "picture.ico", std::ios::binary) << std::string("\0\0\1\0", 4);
    // A file with the drawing extension but text contents counts as another kind of file, not as a
    // document.
    std::ofstream(root() / "named.grb") << "not a drawing";
    const struct {
        const char* name;
        fs::path path;
        // The value 1 is not a real HRESULT. It marks cases that must fail with some code other
        // than the two not-found codes.
        HRESULT answer; // 1: some other failure
    } cases[] = {
        {"a document", root() / "plan.grb", S_OK},
        {"a missing file", root() / "gone.grb", STG_E_FILENOTFOUND},
        {"a missing folder", root() / "nowhere" / "plan.grb", STG_E_PATHNOTFOUND},
        {"a picture", root() / "picture.ico", 1},
        {"a drawing's name on another file", root() / "named.grb", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StorageRef storage;
        const HRESULT answer = storage.open(pal::path::fromNative(c.path).c_str(), StorageRef::kRead);
        if (c.answer == 1) {
            EXPECT_TRUE(FAILED(answer));
            EXPECT_NE(answer, STG_E_FILENOTFOUND);
            EXPECT_NE(answer, STG_E_PATHNOTFOUND);
        } else {
            EXPECT_EQ(answer, c.answer);
        }
        // The storage counts as open only when open returned S_OK.
        EXPECT_EQ(storage.isOpen(), answer == S_OK);
    }
    StorageRef storage;
    // A mode other than kRead is rejected with E_INVALIDARG before the file is opened.
    EXPECT_EQ(storage.open(pal::path::fromNative(root() / "plan.grb").c_str(), 1), E_INVALIDARG)
        << "only read";
    EXPECT_EQ(storage.open(pal::path::fromNative(root() / "plan.grb").c_str(), StorageRef::kRead), S_OK);
    // After close, isOpen is false again, so one StorageRef can be opened, closed and reused.
    storage.close();
    EXPECT_FALSE(storage.isOpen());
}

} // namespace
