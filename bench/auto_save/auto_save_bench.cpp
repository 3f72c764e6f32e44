// Twenty changed drawings saved by one idle pass of the auto-save, while a window of the bench
// asks to be painted all the time: the longest stretch in which it was not painted, beside the
// slowest of the same saves made one by one. Starts up as DravikCad does, on the null display,
// in a sandbox of its own. Target: the stretch at most 1.2 times the slowest save.
// With --large, three drawings of 100,000 elements each (20,000 texts of their own) in place of
// the twenty samples. Target: the stretch at most 1.5 times the slowest save.
#include "app/DravikApp.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/Settings.h"
#include "pal/path.h"
#include "pal/sandbox.h"

#include "../common/ApplicationBench.h"
#include "../common/BigDrawing.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPasses = 3;
constexpr int kLargeElements = 100'000;

// Three drawings of kLargeElements, or twenty copies of the sample.
bool gLarge = false;

std::vector<Clock::time_point> gPaints;

// Each paint the loop lets through is noted; a thread of the bench asks for one every
// millisecond.
LRESULT painterProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        gPaints.push_back(Clock::now());
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void change(CDvw32Doc* document, int round) {
    Dravik::DVDocument* content = document->Cont2D();
    content->start_undo_block(L"Title block");
    content->create_text_var(L"$razrab", content->FindVariable(L"$razrab"),
                             L"\"Designer " + std::to_wstring(round) + L"\"", -1, 0);
    content->end_undo_block();
}

class AutoSaveBench : public DravikApp {
public:
    BOOL InitInstance() override {
        if (!DravikApp::InitInstance())
            return fail("the start-up failed");
        const fs::path sample = pal::folders::programFile().parent_path() / "Samples" / "sample-a3.grb";
        const int kDrawings = gLarge ? 3 : 20;
        std::vector<CDvw32Doc*> documents;
        for (int i = 0; i < kDrawings; ++i) {
            const fs::path file = pal::sandbox::root() / ("drawing-" + std::to_string(i) + ".grb");
            std::error_code ec;
            if (!gLarge)
                fs::copy_file(sample, file, fs::copy_options::overwrite_existing, ec);
            else if (std::wstring error; !dvbench::bigDrawing(kLargeElements)
                                              ->DoFileSave(pal::path::fromNative(file).c_str(), &error))
                return fail("a large drawing was not written");
            auto* document =
                dynamic_cast<CDvw32Doc*>(OpenDocumentFile(pal::path::fromNative(file).c_str(), FALSE));
            if (document == nullptr)
                return fail("a drawing did not open");
            documents.push_back(document);
        }

        // Each save alone, as the auto-save makes it.
        double slowest = 0;
        for (int round = 0; round < 3; ++round)
            for (CDvw32Doc* document : documents) {
                change(document, round);
                const auto started = Clock::now();
                std::wstring error;
                if (!document->DoFileSave(&error))
                    return fail("a save failed");
                slowest = std::max(slowest, seconds(Clock::now() - started));
            }

        WNDCLASSW painter{};
        painter.lpfnWndProc = painterProc;
        painter.lpszClassName = L"AutoSaveBenchPainter";
        RegisterClassW(&painter);
        HWND window = CreateWindowExW(0, painter.lpszClassName, L"", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200,
                                      100, nullptr, nullptr, nullptr, nullptr);
        std::atomic<bool> asking{true};
        std::thread asker([&] {
            while (asking) {
                InvalidateRect(window, nullptr, FALSE);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        GetSettings().autoSave = true;
        // A busy machine stretches any one pass; the best of the passes is compared.
        double best = 1e9;
        bool saved = true;
        for (int pass = 0; pass < kPasses && saved; ++pass) {
            for (CDvw32Doc* document : documents) {
                change(document, 10 + pass);
                document->SetLastAutoSaveTime(0);
            }
            // The drawings' views show the edits before the timer fires, as they would for a
            // person: the pass is timed from there.
            for (MSG msg; PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE);)
                DispatchMessageW(&msg);
            gPaints.clear();
            const auto started = Clock::now();
            AutoSaveDocuments();
            const auto ended = Clock::now();
            std::vector<Clock::time_point> marks{started};
            marks.insert(marks.end(), gPaints.begin(), gPaints.end());
            marks.push_back(ended);
            double stretch = 0;
            for (size_t i = 1; i < marks.size(); ++i)
                stretch = std::max(stretch, seconds(marks[i] - marks[i - 1]));
            best = std::min(best, stretch);
            for (CDvw32Doc* document : documents)
                saved = saved && !document->IsModified();
            std::printf("pass %d: %d drawings auto-saved in %.3f s, %zu paints, longest stretch %.3f ms\n",
                        pass + 1, kDrawings, seconds(ended - started), gPaints.size(), stretch * 1e3);
        }
        asking = false;
        asker.join();
        DestroyWindow(window);

        std::printf("longest stretch without painting: %8.3f ms (best pass)\n", best * 1e3);
        std::printf("slowest single save:              %8.3f ms\n", slowest * 1e3);
        std::printf("ratio: %.2f (target: at most %s)\n", best / slowest, gLarge ? "1.5" : "1.2");
        m_ok = saved;
        if (!saved)
            std::fprintf(stderr, "a drawing was not auto-saved\n");
        for (CDvw32Doc* document : documents)
            document->SetModifiedFlag(FALSE);
        return FALSE;
    }

    bool ok() const { return m_ok; }

private:
    BOOL fail(const char* why) {
        std::fprintf(stderr, "%s\n", why);
        return FALSE;
    }
    bool m_ok = false;
};

std::unique_ptr<AutoSaveBench> gApp;

} // namespace

int main(int argc, char** argv) {
    // The switch is the bench's own: the application would take it for a file to open.
    if (argc > 1 && std::string(argv[1]) == "--large") {
        gLarge = true;
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    return dvbench::runApplicationBench(argc, argv, "auto-save", "AutoSaveBench", gApp);
}
