/*
 * Checks the kernel's service layer inside a sandbox: the proxy object that registers itself while
 * it lives, where the product ini file is looked up, how file names are joined to the program
 * folder or to a second folder, the kernel's string table, and message boxes answered through the
 * sandbox's responder instead of a person. Each test starts and ends with the kernel hooks reset.
 * Teardown also clears DV_PRODUCT_INI, so an override set by one test cannot reach the next.
 */
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/KernelServices.h"
#include "DravikKernel/test/hooks.h"

#include "pal/path.h"
#include "pal/test/sandbox_test.h"
#include "win/base.h"
#include "win/controls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class Services : public pal::test::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        dvkernel::test::reset();
    }
    void TearDown() override {
        ::unsetenv("DV_PRODUCT_INI");
        dvkernel::test::reset();
        SandboxTest::TearDown();
    }
};

// Instance() returns the proxy only between its construction and its destruction, and null before
// and after.
TEST_F(Services, TheCallbackObjectIsFoundWhileItLives) {
    EXPECT_EQ(DravikServerAppProxy::Instance(), nullptr);
    {
        DravikServerAppProxy proxy;
        EXPECT_EQ(DravikServerAppProxy::Instance(), &proxy);
        EXPECT_TRUE(proxy.IsLoaded());
    }
    EXPECT_EQ(DravikServerAppProxy::Instance(), nullptr);
}

TEST_F(Services, TheProductIniLiesBesideTheProgramUnlessATestNamesAnother) {
    DravikServerAppProxy proxy;
    const fs::path expected = binDir() / (pal::folders::programFile().stem().string() + ".ini");
    EXPECT_EQ(pal::path::toNative(proxy.GetProductIniFileName()), expected);
    ::setenv("DV_PRODUCT_INI", "/tmp/child.ini", 1);
    EXPECT_EQ(proxy.GetProductIniFileName(), L"/tmp/child.ini");
    dvkernel::test::setProductIniFileName(L"C:\\config\\Product.ini");
    EXPECT_EQ(proxy.GetProductIniFileName(), L"C:\\config\\Product.ini");
}

TEST_F(Services, ProgramPaths) {
    const std::wstring program = pal::path::fromNative(binDir());
    // The sandbox shows its bin folder to the kernel as this Windows-style path.
    EXPECT_EQ(program, L"C:\\Program Files\\DravikCad");
    EXPECT_EQ(DVAppendProgramPath(L"TextBrowsers.ini", 0, true), program + L"\\TextBrowsers.ini");
    EXPECT_EQ(pal::path::toNative(DVAppendProgramPath(L"UserIcons\\a.ico", 0, true)),
              binDir() / "UserIcons" / "a.ico");
    // An absolute name comes back unchanged whatever the folder choice or the create flag, in
    // either slash style.
    EXPECT_EQ(DVAppendProgramPath(L"C:\\abs\\x.xml", 1, true), L"C:\\abs\\x.xml");
    EXPECT_EQ(DVAppendProgramPath(L"/abs/x.xml", 0, false), L"/abs/x.xml");

    // With 1 as the second argument, the name is joined to a folder on C: other than the program
    // folder.
    const std::wstring user = DVAppendProgramPath(L"application.xml", 1, false);
    EXPECT_EQ(user.substr(0, 3), L"C:\\");
    // Sixteen characters is the backslash plus the fifteen of "application.xml".
    EXPECT_EQ(user.substr(user.size() - 16), L"\\application.xml");
    const fs::path folder = pal::path::toNative(user).parent_path();
    EXPECT_FALSE(fs::exists(folder)) << "not made without the create flag";
    // Cutting fifteen characters drops "application.xml" but keeps the backslash, so DVDict.xml is
    // expected in the same folder. The true flag here is what makes the folder exist.
    EXPECT_EQ(DVAppendProgramPath(L"DVDict.xml", 1, true), user.substr(0, user.size() - 15) + L"DVDict.xml");
    EXPECT_TRUE(fs::is_directory(folder));
    // An empty name yields the folder itself.
    EXPECT_EQ(fs::path(pal::path::toNative(DVAppendProgramPath(L"", 1, false))), folder);
}

TEST_F(Services, KernelStrings) {
    // Ids 3 and 12 give the two brand names. Id 0 and an id past the table give an empty string
    // rather than failing.
    EXPECT_EQ(DVLoadString(3), L"DRAVIK CAD 3D");
    EXPECT_EQ(DVLoadString(12), L"VIRELO CAD 3D");
    // The ids the shell shows in its message boxes have a text; an empty box tells nothing.
    for (UINT id : {10046u, 11660u, 13655u, 41010u, 41014u, 61703u})
        EXPECT_FALSE(DVLoadString(id).empty()) << id;
    EXPECT_EQ(DVLoadString(0), L"");
    EXPECT_EQ(DVLoadString(99999), L"");
}

TEST_F(Services, MessageBoxesAreAnsweredThroughTheResponder) {
    DVMessageBox::SetCaption(L"DRAVIK CAD 3D");
    // answer() sets the reply the responder gives to the next box. journal("prompt") records each
    // box shown, with its flags written as a decimal number.
    answer(IDNO);
    EXPECT_EQ(DVMessageBox::Show(L"Remove the tool bar?", MB_YESNO | MB_ICONQUESTION), IDNO);
    const auto prompts = journal("prompt");
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].get("text"), "Remove the tool bar?");
    EXPECT_EQ(prompts[0].get("caption"), "DRAVIK CAD 3D");
    EXPECT_EQ(prompts[0].get("flags"), std::to_string(MB_YESNO | MB_ICONQUESTION));
}

} // namespace
