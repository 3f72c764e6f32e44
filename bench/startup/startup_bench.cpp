// DravikCad started with the sample drawing to its first idle, its main window shown, then shut
// down, against the reference program (a window painted with Cairo and Pango: a sheet, 2,000
// lines and 100 runs of text). Whole processes, run alternately, each DravikCad run in a fresh
// sandbox of its own and writing no pictures. On the null display, then on an Xvfb of the bench's
// own with a window manager. The syncs to the disk of each DravikCad run are counted by a
// preloaded counter, the registry's apart. Beside the ratio it prints the machine's load and the
// instructions of one more run of each, counted by callgrind.
// Targets: the median run at most 3 times the reference's; at most 10 registry syncs a run.
#include "pal/test/x_server.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kRuns = 9;

// Seconds the program took to its end; negative when it failed.
double timed(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Syncs {
    int registry = 0, other = 0;
};

// The counts the preloaded counter appended, summed over the run's processes.
Syncs readSyncs(const fs::path& log) {
    Syncs total;
    std::ifstream in(log);
    std::string word1, word2;
    int registry = 0, other = 0;
    while (in >> word1 >> registry >> word2 >> other) {
        total.registry += registry;
        total.other += other;
    }
    return total;
}

// The machine's load over the last minute, as the ratio moves with it.
double loadNow() {
    double load[1] = {-1};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// Instructions one run executes in user space, all its threads, counted by callgrind (repeatable
// where times are not, and the processor's own counters are not offered on a virtual machine);
// negative when valgrind is missing or the run failed.
double instructions(const std::vector<std::string>& args, const fs::path& scratch) {
    static const bool hasValgrind = std::system("valgrind --version >/dev/null 2>&1") == 0;
    if (!hasValgrind)
        return -1;
    const fs::path out = scratch / "callgrind.out";
    fs::remove(out);
    std::vector<std::string> counted{"/usr/bin/env", "valgrind", "--tool=callgrind", "-q",
                                     "--callgrind-out-file=" + out.string()};
    counted.insert(counted.end(), args.begin(), args.end());
    if (timed(counted) < 0)
        return -1;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("summary: ", 0) == 0)
            return std::strtod(line.c_str() + 9, nullptr);
    return -1;
}

// One display: kRuns alternate runs of each; false when a run failed.
bool measure(const char* display, const fs::path& bin, const fs::path& scratch) {
    setenv("DV_PAL_DISPLAY", display, 1);
    const double loadBefore = loadNow();
    std::vector<double> program, reference, registrySyncs, otherSyncs;
    for (int run = 0; run < kRuns; ++run) {
        const fs::path root = scratch / ("root-" + std::string(display) + "-" + std::to_string(run));
        const fs::path log = scratch / "syncs.log";
        fs::remove(log);
        setenv("DV_PAL_ROOT", root.c_str(), 1);
        setenv("DV_BENCH_SYNC_LOG", log.c_str(), 1);
        setenv("LD_PRELOAD", (bin / "dvbench_sync_counter.so").c_str(), 1);
        const double p = timed({(bin / "DravikCad").string(), (scratch / "sample-a3.grb").string()});
        unsetenv("LD_PRELOAD");
        const double r = timed({(bin / "dvbench_startup_reference").string()});
        if (p < 0 || r < 0) {
            std::fprintf(stderr, "startup bench (%s): a run failed (DravikCad %s, reference %s)\n", display,
                         p < 0 ? "failed" : "ran", r < 0 ? "failed" : "ran");
            return false;
        }
        const Syncs s = readSyncs(log);
        program.push_back(p);
        reference.push_back(r);
        registrySyncs.push_back(s.registry);
        otherSyncs.push_back(s.other);
        fs::remove_all(root);
    }
    const double mp = median(program), mr = median(reference);
    std::printf("startup bench, %s display: whole processes, median (best) of %d runs\n", display, kRuns);
    std::printf("  DravikCad: start, drawing, window, shut-down %8.1f ms (%.1f)\n", mp * 1000,
                *std::min_element(program.begin(), program.end()) * 1000);
    std::printf("  X11/Cairo reference: window, picture        %8.1f ms (%.1f)\n", mr * 1000,
                *std::min_element(reference.begin(), reference.end()) * 1000);
    std::printf("  ratio                                        %8.2f (target <= 3.00)\n", mp / mr);
    std::printf("  syncs a run: registry %.0f (target <= 10), other files %.0f\n", median(registrySyncs),
                median(otherSyncs));
    std::printf("  machine load (1 min) %.1f before, %.1f after the timed runs\n", loadBefore, loadNow());
    // One more run of each, counted: the figure that holds when the times move with the machine.
    const fs::path root = scratch / ("root-" + std::string(display) + "-counted");
    setenv("DV_PAL_ROOT", root.c_str(), 1);
    const double ip =
        instructions({(bin / "DravikCad").string(), (scratch / "sample-a3.grb").string()}, scratch);
    const double ir = instructions({(bin / "dvbench_startup_reference").string()}, scratch);
    fs::remove_all(root);
    if (ip < 0 || ir < 0)
        std::printf("  instructions: not counted (valgrind missing or a counted run failed)\n");
    else
        std::printf("  instructions (callgrind, one run each): DravikCad %.1f M, reference %.1f M, %.2fx\n",
                    ip / 1e6, ir / 1e6, ip / ir);
    return true;
}

fs::path programFolder() {
    return fs::read_symlink("/proc/self/exe").parent_path();
}

} // namespace

int main() {
    const fs::path bin = programFolder();
    char pattern[] = "/tmp/dvbench-startup-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("startup bench");
        return 1;
    }
    const fs::path scratch = pattern;
    fs::copy_file(bin / "Samples" / "sample-a3.grb", scratch / "sample-a3.grb");
    // Nobody answers and no picture is kept: the program closes itself at its first idle.
    setenv("DV_PAL_TEST", "1", 1);
    setenv("DV_PAL_SNAPSHOTS", "0", 1);
    bool ok = measure("null", bin, scratch);
    if (ok) {
        // On a display of its own with a window manager, as a person's desktop has one: the server
        // keeps running from one run to the next, where a server left without clients would reset
        // between runs and charge that to every program started on it.
        pal::test::Xvfb server;
        pal::test::WindowManager manager;
        std::string why;
        Display* looker = nullptr;
        if (!server.start(why))
            std::printf("startup bench, x11 display: not measured (%s)\n", why.c_str());
        else if ((looker = pal::test::openLooker(server)) == nullptr || !manager.start(server.name(), looker))
            std::printf("startup bench, x11 display: not measured (no window manager; scripts/setup installs "
                        "openbox)\n");
        else {
            setenv("DISPLAY", server.name().c_str(), 1);
            ok = measure("x11", bin, scratch);
        }
        if (looker)
            XCloseDisplay(looker);
    }
    fs::remove_all(scratch);
    return ok ? 0 : 1;
}
