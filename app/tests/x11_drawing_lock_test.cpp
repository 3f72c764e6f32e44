// One drawing opened by two DravikCad programs: the one a person opened first holds it for as long
// as it is open, saves included; any other (in this sandbox or another on the same folder) gets it
// read-only and is told who holds it; a holder killed holds nothing.
#include "x11_program_fixture.h"

#include "pal/test/unusable_roots.h"

namespace {

using namespace dvapp::test::x11;

class DrawingHeldOnX11 : public ProgramOnX11 {
protected:
    // Another DravikCad, nobody at its display, opening `file`: what it wrote to standard error,
    // where a message nobody can answer is shown.
    std::string secondOpening(const fs::path& file, const fs::path& sandbox) {
        const pal::test::ProgramEnding e =
            pal::test::runProgram(binDir() / "DravikCad", {file.string()}, root() / "second.err",
                                  {{"DV_PAL_DISPLAY", "null"},
                                   {"DV_PAL_SNAPSHOTS", std::nullopt},
                                   {"DV_PAL_ROOT", sandbox.string()}});
        EXPECT_EQ(e.signal, 0) << e.err;
        EXPECT_EQ(e.exitCode, 0) << e.err;
        return e.err;
    }
    static bool toldHeld(const std::string& err) {
        return err.find("\"plan.grb\" is in use by DravikCad (") != std::string::npos &&
               err.find("It is opened read-only") != std::string::npos;
    }
};

TEST_F(DrawingHeldOnX11, ASecondProgramGetsTheHeldDrawingReadOnlyUntilItsHolderIsGone) {
    allowUnansweredPrompts = true; // nobody is at the second program's display to answer its notice
    const Window main = startedWithPlan();
    ASSERT_NE(main, 0u);
    const fs::path plan = documents() / "plan.grb";
    const std::wstring original = designerIn(plan);
    ASSERT_FALSE(original.empty());
    // The person's change, made through the program's automation server as a title-block editor does.
    const pal::test::ProgramEnding client =
        pal::test::runProgram(binDir() / "dvserver_client", {"--title-block", plan.string()},
                              root() / "dvserver_client.err", {{"DV_PAL_DISPLAY", "null"}});
    ASSERT_EQ(client.exitCode, 0) << client.err;

    const std::string inThisSandbox = secondOpening(plan, root());
    EXPECT_TRUE(toldHeld(inThisSandbox)) << inThisSandbox;
    EXPECT_EQ(designerIn(plan), original) << "the second program changed nothing";

    // The holder saves: its change is kept, and the file it put in place is held from the start.
    chord({XK_Control_L}, XK_s);
    ASSERT_TRUE(eventually([&] { return designerIn(plan) == L"Сидоров"; })) << "Ctrl+S saved the change";
    const std::string inAnotherSandbox = secondOpening(plan, root() / "another-sandbox");
    EXPECT_TRUE(toldHeld(inAnotherSandbox)) << inAnotherSandbox;

    ASSERT_EQ(kill(pid_, SIGKILL), 0);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
    const std::string afterTheKill = secondOpening(plan, root());
    EXPECT_EQ(afterTheKill.find("is in use by"), std::string::npos) << afterTheKill;
    EXPECT_EQ(designerIn(plan), L"Сидоров");
}

} // namespace
