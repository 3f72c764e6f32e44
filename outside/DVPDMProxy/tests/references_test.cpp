// The system's choice of an object to follow: the reference of the vault file chosen, nothing
// for a cancel or a file no reference names, a failure for a file of elsewhere.
#include "DVPDMProxy/References.h"
#include "DVPDMProxy/Vault.h"
#include "DVPDMProxy/WorkMix.h"

#include "pal/path.h"
#include "pal/test/sandbox_test.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <variant>

namespace {

namespace fs = std::filesystem;

// The vault holds one drawing named by a reference, one file no reference names, and the
// references file that maps them.
class References : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        put("Assembly/plan.grb");
        put("notes.txt");
        // Each line of the references file is a reference, a tab, and a path relative to the
        // vault.
        put(".pdm/references", "{5B0C1D2E-3F40-4A5B-8C6D-7E8F90A1B2C3}\tAssembly/plan.grb\n");
    }
    void TearDown() override {
        // Disconnecting here keeps the connection made by a test from reaching the next one
        // through Instance().
        DVPDMWorkMix::Instance().Disconnect();
        SandboxTest::TearDown();
    }
    static void put(const fs::path& relative, const std::string& bytes = "x") {
        fs::create_directories((dvpdm::VaultFolder() / relative).parent_path());
        std::ofstream(dvpdm::VaultFolder() / relative) << bytes;
    }
};

TEST_F(References, TheChosenVaultFileGivesTheReferenceThatNamesIt) {
    // While disconnected the result is an empty reference and no dialog is shown.
    EXPECT_EQ(dvpdm::ChooseReference(nullptr), L"") << "not connected";
    EXPECT_TRUE(journal("prompt").empty()) << "nothing is asked while not connected";
    ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L""));
    struct Case {
        std::variant<int, std::wstring> reply;
        const wchar_t* reference;
    };
    // The replies are vault-relative paths, as picked from the folder the dialog shows. A cancel
    // and a file without a reference both give an empty string rather than a failure.
    const Case cases[] = {
        {std::wstring(L"Assembly/plan.grb"), L"{5B0C1D2E-3F40-4A5B-8C6D-7E8F90A1B2C3}"},
        {std::wstring(L"notes.txt"), L""}, // a file no reference names
        {IDCANCEL, L""},
    };
    for (const Case& c : cases) {
        if (const auto* file = std::get_if<std::wstring>(&c.reply))
            answer(*file);
        else
            answer(std::get<int>(c.reply));
        EXPECT_EQ(dvpdm::ChooseReference(nullptr), c.reference);
    }
}

// Two files picked from the wrong place each throw after the prompt is answered. With the fail
// file written, the call throws before any prompt, so exactly two prompts are recorded.
TEST_F(References, AFileOfElsewhereOrAFailingVaultIsAFailure) {
    ASSERT_TRUE(DVPDMWorkMix::Instance().Connect(1, L""));
    std::ofstream(root() / "elsewhere.grb") << "not the vault's";
    answer(pal::path::fromNative(root() / "elsewhere.grb"));
    EXPECT_THROW(dvpdm::ChooseReference(nullptr), DVPDMExceptionProxy);
    // A file inside the vault's control folder is refused just like one outside the vault.
    answer(pal::path::fromNative(dvpdm::VaultFolder() / ".pdm" / "references"));
    EXPECT_THROW(dvpdm::ChooseReference(nullptr), DVPDMExceptionProxy) << "the control folder";
    put(".pdm/fail", "choose-reference\n");
    EXPECT_THROW(dvpdm::ChooseReference(nullptr), DVPDMExceptionProxy);
    EXPECT_TRUE(journal("prompt").size() == 2) << "a failing vault asks nothing";
}

} // namespace
