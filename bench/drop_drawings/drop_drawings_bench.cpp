// Two hundred drawings dropped together on the main window from the desktop, against the same
// drawings opened one by one through the open road the File Open command takes; the drawings
// are closed again after each round. Starts up as DravikCad does, on the null display, in a
// sandbox of its own. Alternate rounds of each, medians compared. Target: at most 1.5x. Then one
// drop ten times as large: its time per drawing against the rounds'. Target: at most 1.5x.
#include "app/DocumentOpening.h"
#include "app/DravikApp.h"
#include "app/Dvw32App.h"
#include "frame/MainFrame.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "pal/path.h"
#include "pal/sandbox.h"

#include "../common/ApplicationBench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kDrawings = 200;
constexpr int kRounds = 5;
// How many times the rounds' drawings the one large drop holds.
constexpr int kScale = 10;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The desktop's drop: the names at a point of the frame's bars, where no drawing is.
HGLOBAL dropOf(const std::vector<std::wstring>& paths) {
    std::u16string list;
    for (const std::wstring& path : paths) {
        for (const wchar_t c : path)
            list += static_cast<char16_t>(c);
        list += u'\0';
    }
    list += u'\0';
    const SIZE_T bytes = sizeof(DROPFILES) + list.size() * sizeof(char16_t);
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (block == nullptr)
        return nullptr;
    auto* header = static_cast<DROPFILES*>(::GlobalLock(block));
    header->pFiles = sizeof(DROPFILES);
    header->pt = POINT{5, 5};
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), list.data(),
                list.size() * sizeof(char16_t));
    ::GlobalUnlock(block);
    return block;
}

class DropDrawingsBench : public DravikApp {
public:
    BOOL InitInstance() override {
        if (!DravikApp::InitInstance())
            return fail("the start-up failed");
        const std::vector<CMainFrame*> frames = CDvw32App::GetMainFrames();
        if (frames.size() != 1)
            return fail("no main window");
        CMainFrame* frame = frames.front();
        const fs::path sample = pal::folders::programFile().parent_path() / "Samples" / "sample-a3.grb";
        std::vector<std::wstring> paths;
        for (int i = 0; i < kDrawings * kScale; ++i) {
            const fs::path file = pal::sandbox::root() / ("drawing-" + std::to_string(i) + ".grb");
            std::error_code ec;
            fs::copy_file(sample, file, fs::copy_options::overwrite_existing, ec);
            paths.push_back(pal::path::fromNative(file));
        }

        // The first kDrawings are the rounds' drawings; all of them make the large drop.
        const std::vector<std::wstring> all = paths;
        paths.resize(kDrawings);
        std::vector<double> dropped, oneByOne;
        for (int round = 0; round < kRounds; ++round) {
            auto started = Clock::now();
            for (const std::wstring& path : paths)
                if (OpenDocumentByPath(path.c_str(), false) == nullptr)
                    return fail("a drawing did not open one by one");
            oneByOne.push_back(seconds(Clock::now() - started));
            if (!closeAll())
                return fail("the drawings opened one by one are not all there");

            HGLOBAL drop = dropOf(paths);
            if (drop == nullptr)
                return fail("no memory for the drop");
            started = Clock::now();
            frame->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
            dropped.push_back(seconds(Clock::now() - started));
            if (!closeAll())
                return fail("the dropped drawings are not all open");
            std::printf("round %d: one by one %.3f s, dropped %.3f s\n", round + 1, oneByOne.back(),
                        dropped.back());
        }
        const double reference = median(oneByOne), measured = median(dropped);
        std::printf("%d drawings opened one by one: %8.3f s (median)\n", kDrawings, reference);
        std::printf("%d drawings dropped together:  %8.3f s (median)\n", kDrawings, measured);
        std::printf("ratio: %.2f (target: at most 1.5)\n", measured / reference);

        // A drop's cost grows with the count of its drawings, not faster: the time per drawing
        // of a drop kScale times as large, against the rounds' own.
        HGLOBAL large = dropOf(all);
        if (large == nullptr)
            return fail("no memory for the drop");
        const auto started = Clock::now();
        frame->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(large), 0);
        const double perLarge = seconds(Clock::now() - started) / static_cast<double>(all.size());
        if (!closeAll(all.size()))
            return fail("the drawings of the large drop are not all open");
        const double perRound = measured / kDrawings;
        std::printf("per drawing, %d dropped together: %8.3f ms\n", kDrawings, perRound * 1000);
        std::printf("per drawing, %d dropped together: %8.3f ms\n", kDrawings * kScale, perLarge * 1000);
        std::printf("ratio: %.2f (target: at most 1.5)\n", perLarge / perRound);
        m_ok = true;
        return FALSE;
    }

    bool ok() const { return m_ok; }

private:
    // Every drawing closes; false when there were not as many as were opened.
    static bool closeAll(size_t expected = kDrawings) {
        const std::vector<CDvw32Doc*> documents = DocumentManager::Instance().GetDocuments();
        for (CDvw32Doc* document : documents)
            document->OnCloseDocument();
        return documents.size() == expected;
    }
    BOOL fail(const char* why) {
        std::fprintf(stderr, "%s\n", why);
        return FALSE;
    }
    bool m_ok = false;
};

std::unique_ptr<DropDrawingsBench> gApp;

} // namespace

int main(int argc, char** argv) {
    return dvbench::runApplicationBench(argc, argv, "drop-drawings", "DropDrawingsBench", gApp);
}
