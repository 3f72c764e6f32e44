// Refreshes the log window over a log of 100 MB and times how long the refresh holds the log's
// lock (every other writer of the log waits that long), beside reading the same bytes with a
// plain stream; medians of nine alternate runs and their ratio (target: at most 1.5).
#include "frame/LogWindow.h"

#include "DVDiagnostics/DVLog.h"
#include "pal/path.h"
#include "pal/sandbox.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kLogBytes = std::size_t(100) << 20;
constexpr int kRuns = 9;

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A log of plausible lines, LF-ended as the diagnostics library writes them.
void writeLog(const fs::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    std::string line;
    for (std::size_t written = 0, n = 0; written < kLogBytes; written += line.size(), ++n) {
        line = "2026-12-12 05:40:00.123 [4242:4243] <2> Opened drawing number " + std::to_string(n) +
               " from the library folder in 12 ms\n";
        out << line;
    }
}

} // namespace

int main() {
    std::string pattern = (fs::temp_directory_path() / "dvbench-log-window-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("log window bench");
        return 1;
    }
    ::setenv("DV_PAL_ROOT", pattern.c_str(), 1);
    ::setenv("DV_PAL_DISPLAY", "null", 1);
    ::unsetenv("DV_PAL_SNAPSHOTS");
    if (!pal::sandbox::prepare("dvbench_log_window"))
        return 1;

    const fs::path log = pal::path::toNative(DVLog_GetFileName());
    fs::create_directories(log.parent_path());
    writeLog(log);
    const auto size = static_cast<std::size_t>(fs::file_size(log));

    std::vector<double> locked, plain;
    bool ok = true;
    for (int run = 0; run < kRuns; ++run) {
        Clock::duration held{};
        {
            // The lock is held for the whole of the reader's call: timing the call times the lock.
            Dravik::UI::LogWindow window([&held](std::uint64_t shown) {
                const auto start = Clock::now();
                Dravik::UI::LogSnapshot snapshot = Dravik::UI::ReadLogSnapshot(shown);
                held += Clock::now() - start;
                return snapshot;
            });
            ok = window.Create() && window.GetShownBytes() == size && ok;
        }
        locked.push_back(milliseconds(held));

        const auto start = Clock::now();
        std::ifstream in(log, std::ios::binary);
        std::string bytes(size, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        plain.push_back(milliseconds(Clock::now() - start));
        ok = in.gcount() == static_cast<std::streamsize>(size) && ok;
    }

    const double system = median(locked);
    const double reference = median(plain);
    std::printf("log window refresh over %zu MB, lock held: %.1f ms\n", size >> 20, system);
    std::printf("plain read of the same bytes:             %.1f ms\n", reference);
    std::printf("ratio: %.2fx (target at most 1.5x)%s\n", system / reference, ok ? "" : "  [CHECKS FAILED]");

    std::error_code ec;
    fs::remove_all(pattern, ec);
    return ok ? 0 : 1;
}
