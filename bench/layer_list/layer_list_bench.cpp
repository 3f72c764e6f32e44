// Drops the system panel's layer list over a drawing of 5,000 layers, from the click to the
// list shown and filled, and, in the same run, fills a report-view list of the same size with
// the layers' names and icons directly; prints the best times and their ratio (target: at most
// 3). It runs in a sandbox of its own on the null display.
#include "../common/ApplicationBench.h"
#include "../common/PanelBench.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/IconCache.h"
#include "DravikKernel/Objects.h"
#include "DravikKernel/UIModuleProxy.h"
#include "afxwin.h"
#include "panels/PickerDialogs.h"
#include "panels/SysPanelControls.h"
#include "xtp/CommandBars.h"
#include "xtp/FrameWnd.h"
#include "xtp/ToolBar.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Builds a document of kLayers named layers in memory, registers it with the document manager and
// makes it active for the bench frame. Each round then times the layer control's own drop, from
// ShowLayerDialog up to its painted window, and a plain CListCtrl filled with the same names and
// the shared object icons. The fastest time of each side is kept. The document lives on the stack,
// so it is deactivated and removed from the manager before InitInstance returns.
constexpr int kLayers = 5'000;
constexpr int kRounds = 5;
using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

class Bench : public CWinApp {
public:
    bool ok = false;

    BOOL InitInstance() override {
        const dvbench::PanelBenchWindow window(*this, L"Layers", CRect(0, 0, 800, 600));
        dvbench::PanelFrame* frame = window.frame();
        if (frame == nullptr)
            return FALSE;
        auto* control = new CLayerPopupControl;
        frame->GetCommandBars()->Add(L"System panel", xtpBarTop)->GetControls()->Add(control, 911);
        frame->RecalcLayout();

        CDvw32Doc document;
        for (int i = 0; i < kLayers; ++i) {
            auto layer = std::make_shared<LAYER>();
            layer->name = L"Layer " + std::to_wstring(i);
            document.Cont2D()->CreateElement(layer);
        }
        DocumentManager::Instance().AddDocument(&document);
        DocumentManager::Instance().SetActiveDocument(&document, frame->GetSafeHwnd());

        // Both bests start far above any real time, so the first round's timings always replace
        // them.
        double dropping = 1e300, filling = 1e300;
        ok = true;
        for (int round = 0; round < kRounds; ++round) {
            auto start = Clock::now();
            control->ShowLayerDialog();
            CLayerSelectDialog* dialog = control->GetLayerDialog();
            // The dialog's list holds one row more than the document has layers, 5,001 for 5,000;
            // any other count, or no dialog, clears ok for the rest of the run.
            ok = ok && dialog != nullptr && dialog->GetList().GetItemCount() == kLayers + 1;
            // Forcing the paint here makes the drawing part of the timed drop.
            if (dialog != nullptr)
                dialog->UpdateWindow();
            dropping = std::min(dropping, ms(Clock::now() - start));
            // The dialog is closed before the reference list is made, so each round's drop starts
            // from a closed list.
            control->CloseLayerDialog();

            start = Clock::now();
            CListCtrl list;
            // LVS_SHAREIMAGELISTS keeps the list from destroying the icon cache's image list when
            // the list is destroyed later in the round.
            list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHAREIMAGELISTS, CRect(0, 0, 300, 300),
                        frame, 1);
            ::SendMessageW(list.GetSafeHwnd(), LVM_SETIMAGELIST, LVSIL_SMALL,
                           reinterpret_cast<LPARAM>(CIconCache::Instance().GetObjectImageList()));
            list.InsertColumn(0, L"Layer", LVCFMT_LEFT, 300);
            // Redraw stays off while rows go in and is turned back on afterwards, so the list
            // paints once, inside the timed span.
            list.SendMessage(WM_SETREDRAW, FALSE);
            for (int i = 0; i < kLayers; ++i)
                list.InsertItem(LVIF_TEXT | LVIF_IMAGE, i, (L"Layer " + std::to_wstring(i)).c_str(), 0, 0, 0,
                                0);
            ok = ok && list.GetItemCount() == kLayers;
            list.SendMessage(WM_SETREDRAW, TRUE);
            list.UpdateWindow();
            filling = std::min(filling, ms(Clock::now() - start));
            // A new control is made each round, so every fill starts from an empty list.
            list.DestroyWindow();
        }
        DocumentManager::Instance().SetActiveDocument(nullptr, frame->GetSafeHwnd());
        DocumentManager::Instance().RemoveDocument(&document);
        std::printf("dropping the layer list of %d layers: %.1f ms\n", kLayers, dropping);
        std::printf("filling a report-view list with %d rows directly: %.1f ms\n", kLayers, filling);
        // The ratio is taken between the best times, for example 30 ms against 12 ms gives 2.50.
        std::printf("ratio: %.2f (target: at most 3)\n", dropping / filling);
        return FALSE;
    }
};

} // namespace

int main(int argc, char** argv) {
    return dvbench::runWindowBench<Bench>(argc, argv, "layer-list", "dvbench_layer_list",
                                          "the list did not hold every layer");
}
