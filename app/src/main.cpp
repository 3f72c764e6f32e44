// DravikCad: the application object's life, from the class library's entry point. The one
// place of the program that knows it runs on Linux: the argument vector handed to the class
// library, and the log's file name shown as a native path.
#include "app/DravikApp.h"

#include "DVDiagnostics/CrashGuard.h"
#include "DVDiagnostics/DVLog.h"
#include "DVDiagnostics/DVLogOpen.h"
#include "pal/first_window.h"
#include "pal/heap.h"
#include "pal/path.h"
#include "pal/responder.h"
#include "pal/sandbox.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

DravikApp theApp;

namespace {

// Once a fault was reported and answered, the program has this long to end in order; whatever
// lock the fault left held cannot keep it on the screen, frozen, after that.
constexpr auto kOrderlyEndAfterFault = std::chrono::seconds(5);

void endSoonAfterFault() {
    std::thread([] {
        std::this_thread::sleep_for(kOrderlyEndAfterFault);
        static const char said[] = "DravikCad: ended after a fault; its report is kept\n";
        [[maybe_unused]] const auto written = ::write(2, said, sizeof said - 1);
        ::_exit(1);
    }).detach();
}

} // namespace

int main(int argc, char** argv) {
    // A start fills some ten megabytes of new heap: on large pages that is a few faults, not thousands.
    pal::heap::preferLargePages();
    if (!pal::sandbox::prepare("DravikCad"))
        return 1;
    if (std::string why; !DVLog_Open(why)) {
        std::fprintf(stderr, "DravikCad: %s\n", why.c_str());
        return 1;
    }
    dvdiag::SetAfterFault(endSoonAfterFault);
    // The display and the fonts are made while the modules load and the settings are read.
    pal::win::prepareFirstWindow();
    // With nobody at a display the run ends by itself. Each main window is kept as a picture in
    // the sandbox as it closes only when the run asks for it (DV_UNATTENDED_SNAPSHOTS, as ./run
    // does): encoding the picture costs more than the whole start, which scripts, tests and
    // automation starts would otherwise pay for nothing.
    theApp.SetUnattendedQuery([] {
        if (pal::responder::personAnswers())
            return false;
        if (const char* asked = std::getenv("DV_UNATTENDED_SNAPSHOTS");
            asked != nullptr && *asked != '\0' && std::string(asked) != "0")
            ::setenv("DV_PAL_SNAPSHOTS", "1", 0);
        return true;
    });
    int code = pal::mfc::winMain(argc, argv);
    // A run that met a fault did not end as it should have, whatever its last step answered.
    if (code == 0 && theApp.HasApplicationState(CDvw32App::kStateErrorMark))
        code = 1;
    if (const char* folder = std::getenv("DV_PAL_SNAPSHOTS");
        theApp.IsUnattended() && folder != nullptr && *folder != '\0' && std::string(folder) != "0") {
        const auto snapshots = pal::sandbox::root() / (std::string(folder) == "1" ? "snapshots" : folder);
        std::fprintf(stderr, "DravikCad: nobody is at a display; pictures of its main windows are in %s\n",
                     snapshots.string().c_str());
    }
    if (DVLog_FileExists())
        std::fprintf(stderr, "DravikCad: the log of this run is %s\n",
                     pal::path::toNative(DVLog_GetFileName()).string().c_str());
    return code;
}
