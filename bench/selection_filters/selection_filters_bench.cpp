// Switches the system panel between filter sets 13 and 46 1,000 times, with their pictures,
// tips and the selection group laid out each time, against the tool kit's SetButtons of the same
// ids on a plain tool bar; prints the best times of five rounds and their ratio (target: at most
// 3). It runs in a sandbox of its own on the null display.
#include "../common/ApplicationBench.h"
#include "../common/PanelBench.h"
#include "DVTextCore/I18n.h"
#include "DravikUI/CommandIcons.h"
#include "afxwin.h"
#include "panels/SysPanelToolbar.h"
#include "xtp/CommandBars.h"
#include "xtp/ImageManager.h"
#include "xtp/ToolBar.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kSwitches = 1'000;
constexpr int kRounds = 5;
using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The two sets' rows as the tool kit takes them.
const std::vector<UINT> kSet13 = {1079, 911,  1044, 907,  910,  909,  2031, 904,  1250, 1869, 0,    2713,
                                  2714, 2712, 2715, 2716, 2717, 2718, 2719, 2720, 2721, 0,    2792, 2791};
const std::vector<UINT> kSet46 = {1079, 911,  1044, 907,  910, 909,  2031, 904,  1250, 1869,
                                  0,    2704, 2706, 2703, 0,   2718, 2717, 2719, 2724, 2715};

class Bench : public CWinApp {
public:
    bool ok = false;

    BOOL InitInstance() override {
        const dvbench::PanelBenchWindow window(*this, L"Filters", CRect(0, 0, 1400, 300));
        dvbench::PanelFrame* frame = window.frame();
        if (frame == nullptr)
            return FALSE;
        Dravik::I18n::LoadLanguage(L"Eng");
        CXTPCommandBars* bars = frame->GetCommandBars();
        Dravik::UI::LoadCommandIcons(*bars->GetImageManager(), false);
        auto* panel = dynamic_cast<CSysPanelToolbar*>(
            bars->Add(L"System panel", xtpBarTop, RUNTIME_CLASS(CSysPanelToolbar)));
        CXTPToolBar* plain = bars->Add(L"Plain", xtpBarTop);
        panel->RegisterSyspanelControls();
        frame->RecalcLayout();

        double panelBest = 1e300;
        double plainBest = 1e300;
        ok = true;
        for (int round = 0; round < kRounds; ++round) {
            auto start = Clock::now();
            for (int i = 0; i < kSwitches; ++i)
                ok = panel->SetSelectionFilterSet(i % 2 == 0 ? 13 : 46) && ok;
            panelBest = std::min(panelBest, ms(Clock::now() - start));
            start = Clock::now();
            for (int i = 0; i < kSwitches; ++i) {
                const std::vector<UINT>& ids = i % 2 == 0 ? kSet13 : kSet46;
                plain->SetButtons(ids.data(), static_cast<int>(ids.size()));
            }
            plainBest = std::min(plainBest, ms(Clock::now() - start));
        }
        ok = ok && panel->FindControl(2724) != nullptr && plain->FindControl(2724) != nullptr;
        std::printf("switching the system panel between sets 13 and 46 %d times: %.1f ms\n", kSwitches,
                    panelBest);
        std::printf("the tool kit's SetButtons of the same ids %d times: %.1f ms\n", kSwitches, plainBest);
        std::printf("ratio: %.2f (target: at most 3)\n", panelBest / plainBest);
        return FALSE;
    }
};

} // namespace

int main(int argc, char** argv) {
    return dvbench::runWindowBench<Bench>(argc, argv, "selection-filters", "dvbench_selection_filters",
                                          "a switch failed or the panel lost a filter button");
}
