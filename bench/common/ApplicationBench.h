// Runs a bench that is an application object of its own: in a fresh sandbox on the null display,
// through the program's message loop, with nobody to answer questions; the sandbox is removed
// afterwards, whatever the bench's outcome.
#pragma once

#include "afxwin.h"
#include "pal/sandbox.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace dvbench {

// A sandbox of the bench's own under /tmp, on the null display; gone when this goes.
class BenchSandbox {
public:
    BenchSandbox(const char* tag, const char* programName)
        : path_(std::string("/tmp/dvbench-") + tag + "-XXXXXX") {
        if (::mkdtemp(path_.data()) == nullptr) {
            std::perror(tag);
            path_.clear();
            return;
        }
        ::setenv("DV_PAL_ROOT", path_.c_str(), 1);
        ::setenv("DV_PAL_DISPLAY", "null", 1);
        ::unsetenv("DV_PAL_SNAPSHOTS");
        ready_ = pal::sandbox::prepare(programName);
    }
    ~BenchSandbox() {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    BenchSandbox(const BenchSandbox&) = delete;
    BenchSandbox& operator=(const BenchSandbox&) = delete;

    bool ready() const { return ready_; }

private:
    std::string path_;
    bool ready_ = false;
};

// For a bench derived from the program's application class: its `ok()` says whether its own
// checks held.
template <class App>
int runApplicationBench(int argc, char** argv, const char* tag, const char* programName,
                        std::unique_ptr<App>& app) {
    const BenchSandbox sandbox(tag, programName);
    if (!sandbox.ready())
        return 1;
    app = std::make_unique<App>();
    app->SetUnattendedQuery([] { return false; });
    pal::mfc::winMain(argc, argv);
    const bool ok = app->ok();
    app.reset();
    return ok ? 0 : 1;
}

// For a bench that is a plain window application: its `ok` member says whether its own checks
// held; `failure` tells what did not.
template <class App>
int runWindowBench(int argc, char** argv, const char* tag, const char* programName, const char* failure) {
    const BenchSandbox sandbox(tag, programName);
    if (!sandbox.ready())
        return 1;
    bool ok = false;
    {
        App app;
        pal::mfc::winMain(argc, argv);
        ok = app.ok;
    }
    if (!ok)
        std::fprintf(stderr, "%s\n", failure);
    return ok ? 0 : 1;
}

} // namespace dvbench
