// Redraws the system panel's level edit, bound to the last variable of a drawing, 1,000 times in
// a drawing of 10,000 variables and in one of 10; prints the best times of five rounds and
// their ratio (target: at most 2, the variable is found by its index, not by a search). It runs
// in a sandbox of its own on the null display.
#include "../common/ApplicationBench.h"
#include "../common/PanelBench.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/UIModuleProxy.h"
#include "afxwin.h"
#include "panels/SyspanelEdit.h"
#include "xtp/CommandBars.h"
#include "xtp/FrameWnd.h"
#include "xtp/ToolBar.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kRedraws = 1'000;
constexpr int kRounds = 5;
using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A drawing of `count` real variables, loaded at once as a file would be.
void fill(CDvw32Doc& document, int count) {
    std::vector<Dravik::Variable> variables;
    for (int i = 0; i < count; ++i)
        variables.push_back(Dravik::Variable{Dravik::VarType::Real, L"v" + std::to_wstring(i), L"1", 1.0});
    document.Cont2D()->LoadContent(document.Cont2D()->GetPages(), std::move(variables), {});
}

class Bench : public CWinApp {
public:
    bool ok = false;

    // The best time of redrawing the edit bound to the drawing's last variable.
    double redraws(CFrameWnd* frame, CSyspanelEdit* edit, CDvw32Doc& document) {
        DocumentManager::Instance().SetActiveDocument(&document, frame->GetSafeHwnd());
        const int last = static_cast<int>(document.Cont2D()->GetVariables().size()) - 1;
        edit->SetValue(document.Cont2D(), SysPanelValue{1.0, last, 0, L""});
        double best = 1e300;
        for (int round = 0; round < kRounds; ++round) {
            const auto start = Clock::now();
            for (int i = 0; i < kRedraws; ++i) {
                edit->SetEditText(L"");
                edit->RedrawText();
            }
            best = std::min(best, ms(Clock::now() - start));
        }
        ok = ok && edit->GetEditText() == CString((L"v" + std::to_wstring(last)).c_str());
        return best;
    }

    BOOL InitInstance() override {
        const dvbench::PanelBenchWindow window(*this, L"Edits", CRect(0, 0, 800, 600));
        dvbench::PanelFrame* frame = window.frame();
        if (frame == nullptr)
            return FALSE;
        auto* edit = new CSyspanelEdit(L"Level", 2, -1.0);
        frame->GetCommandBars()->Add(L"System panel", xtpBarTop)->GetControls()->Add(edit, 907);
        frame->RecalcLayout();

        CDvw32Doc large;
        CDvw32Doc small;
        fill(large, 10'000);
        fill(small, 10);
        DocumentManager::Instance().AddDocument(&large);
        DocumentManager::Instance().AddDocument(&small);
        ok = true;
        const double inLarge = redraws(frame, edit, large);
        const double inSmall = redraws(frame, edit, small);
        DocumentManager::Instance().SetActiveDocument(nullptr, frame->GetSafeHwnd());
        DocumentManager::Instance().RemoveDocument(&large);
        DocumentManager::Instance().RemoveDocument(&small);
        std::printf("redrawing a bound edit %d times, 10,000 variables: %.1f ms\n", kRedraws, inLarge);
        std::printf("redrawing a bound edit %d times, 10 variables: %.1f ms\n", kRedraws, inSmall);
        std::printf("ratio: %.2f (target: at most 2)\n", inLarge / inSmall);
        return FALSE;
    }
};

} // namespace

int main(int argc, char** argv) {
    return dvbench::runWindowBench<Bench>(argc, argv, "syspanel-edit", "dvbench_syspanel_edit",
                                          "the edit did not show its variable's name");
}
