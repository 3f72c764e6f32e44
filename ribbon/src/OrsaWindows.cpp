// The frame's PDM panes following the connection: a lost connection empties the panes and the
// work-mix pages of the frame and closes the panes; a new one fills them again and shows the
// panes the frame keeps open while connected.
#include "ribbon/FrameToolsApplication.h"
#include "ribbon/FrameToolsEngine.h"
#include "ribbon/OrsaFrame.h"

#include "DravikUI/GenericMainFrame.h"
#include "XTToolkitPro.h"

#include <array>
#include <cstdint>

namespace {

struct PdmPaneRow {
    int paneId;
    std::uint32_t bit;
    CWnd* (FrameToolsApplication::*window)(bool availableOnly, bool create);
};

// The panes of COrsaFrame windows, in the order they are shown.
constexpr std::array<PdmPaneRow, 7> kOrsaPanes{{
    {1012, 1, &FrameToolsApplication::GetOrsaArchivesWindow},
    {1013, 4, &FrameToolsApplication::GetOrsaDesktopWindow},
    {1014, 8, &FrameToolsApplication::GetOrsaFavoritesWindow},
    {1033, 64, &FrameToolsApplication::GetOrsaConfigurationSettingsWindow},
    {1015, 16, &FrameToolsApplication::GetOrsaSearchWindow},
    {1027, 32, &FrameToolsApplication::GetOrsaMailWindow},
    {1040, 128, &FrameToolsApplication::GetOrsaLibraryElementsWindow},
}};

constexpr int kAssemblyPane = 1019;
constexpr std::uint32_t kAssemblyBit = 2;

// Which PDM panes are shown now, whatever frame shows them.
std::uint32_t g_shownPdmPanes = 0;

} // namespace

void CFrameToolsEngine::ShowOrsaWindows(bool show) {
    Dravik::UI::GenericMainFrame* frame = GetMainFrame();
    Dravik::UI::DockingPaneManager* panes = frame != nullptr ? frame->GetDockingPaneManager() : nullptr;
    if (panes == nullptr)
        return;
    FrameToolsApplication* app = FrameToolsApplication::Instance();
    std::array<COrsaFrame*, kOrsaPanes.size()> windows{};
    for (size_t k = 0; k < kOrsaPanes.size(); ++k)
        windows[k] =
            app != nullptr ? dynamic_cast<COrsaFrame*>((app->*kOrsaPanes[k].window)(false, show)) : nullptr;

    if (!show) {
        if (app != nullptr)
            app->CloseWorkmixPagesOfFrame(frame);
        for (COrsaFrame* window : windows)
            if (window != nullptr)
                window->Disconnect();
        for (int id : {1015, 1014, 1033, 1013, 1012, kAssemblyPane, 1027, 1040})
            if (CXTPDockingPane* pane = panes->FindPane(id))
                panes->ClosePane(pane);
        g_shownPdmPanes = 0;
        return;
    }

    for (COrsaFrame* window : windows)
        if (window != nullptr)
            window->Reconnect();
    if (app != nullptr)
        app->RefreshAllWorkmixPages();
    const std::uint32_t wanted = GetOrsaPaneMask();
    for (size_t k = 0; k < kOrsaPanes.size(); ++k) {
        const PdmPaneRow& row = kOrsaPanes[k];
        if (windows[k] == nullptr || !windows[k]->IsAvailable()) {
            if (CXTPDockingPane* pane = panes->FindPane(row.paneId))
                panes->ClosePane(pane);
            g_shownPdmPanes &= ~row.bit;
        } else if ((wanted & row.bit) != 0 && (g_shownPdmPanes & row.bit) == 0) {
            if (panes->FindPane(row.paneId) != nullptr)
                panes->ShowPane(row.paneId, FALSE);
            g_shownPdmPanes |= row.bit;
        }
    }
    // The assembly pane has no contents of its own yet, so it stays closed.
    if (CXTPDockingPane* pane = panes->FindPane(kAssemblyPane))
        panes->ClosePane(pane);
    g_shownPdmPanes &= ~kAssemblyBit;
}
