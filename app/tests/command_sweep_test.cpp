// Every command a layout of the bundled state offers a person, run in DravikCad's own start-up on
// the null display (command_sweep_host), with a drawing open and with none: none crashes or
// hangs, and each either does something a person can see or is disabled with a tip that says
// why. The commands that still do neither are listed, each with its reason, in
// fixtures/command_sweep_exceptions.txt; one that has been mended must leave the list.
#include "pal/test/sandbox_test.h"
#include "pal/test/unusable_roots.h"
#include "win/system/registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifndef DVAPP_FIXTURES
#error "DVAPP_FIXTURES names the folder of the tests' fixtures"
#endif

namespace {

namespace fs = std::filesystem;

struct SweepCase {
    const char* layout;  // "ribbon" or "classic"
    const char* drawing; // "drawing" or "none"
};

// Printed by its words, so that the test's name stays the same from one build to the next.
void PrintTo(const SweepCase& c, std::ostream* out) {
    *out << c.layout << ' ' << c.drawing;
}

std::string nameOf(const testing::TestParamInfo<SweepCase>& info) {
    return std::string(info.param.layout) +
           (std::string(info.param.drawing) == "drawing" ? "WithADrawing" : "WithNone");
}

// What became of a command in the sweep: its verdict ("acted", "disabled", "nothing", "ended")
// and what the host said of it.
struct Outcome {
    std::string verdict, detail;
};

// A command the sweep may still find doing nothing (or disabled without saying why), with the
// layout ("ribbon", "classic" or "any") and the case ("drawing", "none" or "any") where it
// does, and why.
struct Exception {
    std::string layout, drawing, reason;
};

std::map<unsigned, Exception> exceptions() {
    std::map<unsigned, Exception> list;
    std::ifstream in(fs::path(DVAPP_FIXTURES) / "command_sweep_exceptions.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        unsigned id = 0;
        Exception e;
        fields >> id >> e.layout >> e.drawing;
        std::getline(fields >> std::ws, e.reason);
        list[id] = e;
    }
    return list;
}

class CommandSweep : public pal::test::SandboxTest, public testing::WithParamInterface<SweepCase> {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Dravik\\DRAVIK CAD 18.0\\Settings", 0,
                                  nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const DWORD ribbon = std::string(GetParam().layout) == "ribbon" ? 1 : 0;
        RegSetValueExW(key, L"RibbonMode", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&ribbon),
                       sizeof ribbon);
        RegCloseKey(key);
        // Nobody answers: each prompt takes its default (a file dialog or a sheet is cancelled,
        // a box takes its default button), which the journal keeps as what the command showed.
        std::ofstream(root() / "answers.txt").flush();
        allowUnansweredPrompts = true;
    }

    // Runs the host until it has gone through the whole list: a command that ends the program
    // ends that run, and the next starts after it. Fails on a run that stops anywhere else.
    std::map<unsigned, Outcome> sweep() {
        std::map<unsigned, Outcome> outcomes;
        size_t skip = 0;
        for (int runs = 0; runs < 20; ++runs) {
            fs::remove(root() / "sweep.txt");
            const pal::test::ProgramEnding ending = pal::test::runProgram(
                binDir() / "command_sweep_host",
                {GetParam().layout, GetParam().drawing, std::to_string(skip)}, root() / "sweep.err",
                {{"DV_PAL_DISPLAY", "null"}, {"DV_PAL_ANSWERS", (root() / "answers.txt").string()}});
            {
                // Every run's report, kept together for a person reading a failure's sandbox.
                std::ifstream run(root() / "sweep.txt");
                std::ofstream(root() / "sweep-all.txt", std::ios::app) << run.rdbuf();
            }
            std::ifstream in(root() / "sweep.txt");
            std::string verdict, last;
            unsigned id = 0, running = 0;
            bool ended = false, done = false;
            for (std::string line; std::getline(in, line);) {
                std::istringstream fields(line);
                fields >> verdict >> id;
                std::string detail;
                std::getline(fields >> std::ws, detail);
                if (verdict == "run") {
                    running = id;
                    ++skip;
                } else if (verdict == "done") {
                    done = true;
                    listed_ = id;
                } else {
                    outcomes[id] = {verdict, detail};
                    ended = verdict == "ended";
                    running = 0;
                }
            }
            if (done)
                return outcomes;
            if (!ended) {
                ADD_FAILURE() << "the sweep stopped at command " << running << " (exit " << ending.exitCode
                              << ", signal " << ending.signal << "): " << ending.err;
                return outcomes;
            }
        }
        ADD_FAILURE() << "more commands ended the program than the sweep restarts it for";
        return outcomes;
    }
    // The length of the list the state file gave, as the last run said.
    size_t listed_ = 0;
};

TEST_P(CommandSweep, EveryCommandActsOrIsDisabledSayingWhy) {
    const std::map<unsigned, Outcome> outcomes = sweep();
    ASSERT_FALSE(outcomes.empty()) << "the state file offers no command";
    EXPECT_EQ(outcomes.size(), listed_) << "every command of the list ran once";
    const std::string layout = GetParam().layout, drawing = GetParam().drawing;
    const std::map<unsigned, Exception> known = exceptions();
    for (const auto& [id, outcome] : outcomes) {
        const bool silent =
            outcome.verdict == "nothing" || (outcome.verdict == "disabled" && outcome.detail.empty());
        const auto exception = known.find(id);
        const bool excused = exception != known.end() &&
                             (exception->second.layout == "any" || exception->second.layout == layout) &&
                             (exception->second.drawing == "any" || exception->second.drawing == drawing);
        if (silent && !excused)
            ADD_FAILURE() << "command " << id << " is " << outcome.verdict << " and says nothing of why";
        else if (!silent && excused)
            ADD_FAILURE() << "command " << id << " now " << outcome.verdict << " (" << outcome.detail
                          << "): take it off the exceptions (" << exception->second.reason << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, CommandSweep,
                         testing::Values(SweepCase{"ribbon", "drawing"}, SweepCase{"ribbon", "none"},
                                         SweepCase{"classic", "drawing"}, SweepCase{"classic", "none"}),
                         nameOf);

} // namespace
