// The frame's PDM panes following the connection: a lost connection empties the panes and the
// work-mix pages of the frame and closes the panes; a new one fills them again and shows the
// panes the frame keeps open while connected.
#include "ribbon/FrameToolsApplication.h"
#include "ribbon/FrameToolsEngine.h"
#include "ribbon/OrsaFrame.h"

#include "docbrowser/WorkmixClipart.h"

#include "DVPDMProxy/WorkMix.h"
#include "DravikKernel/Settings.h"
#include "DravikUI/GenericMainFrame.h"
#include "DravikUI/OrsaAssemblyWnd.h"
#include "XTToolkitPro.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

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
constexpr int kFavouritesPane = 1014;
constexpr int kConfigurationSettingsPane = 1033;
constexpr std::uint64_t kConfigurationSettingsVersion = 0x11000000000000;

// Which PDM panes are shown now, whatever frame shows them.
std::uint32_t g_shownPdmPanes = 0;

// The PDM reference cliparts of a frame and their panes: the panes close with the connection and
// come back as they were with the next one.
std::vector<std::pair<CClipartView*, CXTPDockingPane*>> orsaCliparts(CXTPDockingPaneManager* panes) {
    std::vector<std::pair<CClipartView*, CXTPDockingPane*>> found;
    for (CClipartView* view : ClipartViews())
        if (view->IsOrsaPane())
            if (CXTPDockingPane* pane = view->GetDockingPane();
                pane != nullptr && pane->GetDockingPaneManager() == panes)
                found.emplace_back(view, pane);
    return found;
}

// While the panes follow the connection no pane takes the tab in front of its group.
class SelectionBlock {
public:
    explicit SelectionBlock(CXTPDockingPaneManager* panes) : panes_(panes) {
        panes_->BlockPaneSelection(true);
    }
    ~SelectionBlock() { panes_->BlockPaneSelection(false); }
    SelectionBlock(const SelectionBlock&) = delete;
    SelectionBlock& operator=(const SelectionBlock&) = delete;

private:
    CXTPDockingPaneManager* panes_;
};

} // namespace

void CFrameToolsEngine::ShowOrsaWindows(bool show) {
    Dravik::UI::GenericMainFrame* frame = GetMainFrame();
    if (frame == nullptr)
        return;
    ShowOrsaCommands(show);
    Dravik::UI::DockingPaneManager* panes = frame->GetDockingPaneManager();
    if (panes == nullptr)
        return;
    // The reference cliparts keep their panes' states across the connection: taken before the
    // PDM panes close around them, given back once the PDM panes are there again. One shown
    // behind another tab opens behind it while selection is blocked; one that was in front comes
    // to the front once nothing else is moving.
    const auto restore = [panes](bool selected) {
        for (const auto& [view, pane] : orsaCliparts(panes)) {
            const int state = view->GetViewState();
            if ((state == CClipartView::Selected || state == CClipartView::Hidden) == selected)
                view->RestoreViewState(pane, true);
        }
    };
    if (!show)
        for (const auto& [view, pane] : orsaCliparts(panes))
            view->StoreViewState(pane);
    {
        SelectionBlock block(panes);
        followOrsaConnection(show);
        if (show)
            restore(false);
    }
    if (show)
        restore(true);
}

void CFrameToolsEngine::followOrsaConnection(bool show) {
    Dravik::UI::GenericMainFrame* frame = GetMainFrame();
    Dravik::UI::DockingPaneManager* panes = frame->GetDockingPaneManager();
    FrameToolsApplication* app = FrameToolsApplication::Instance();
    std::array<COrsaFrame*, kOrsaPanes.size()> windows{};
    for (size_t k = 0; k < kOrsaPanes.size(); ++k)
        windows[k] =
            app != nullptr ? dynamic_cast<COrsaFrame*>((app->*kOrsaPanes[k].window)(false, show)) : nullptr;
    auto* assembly =
        app != nullptr ? dynamic_cast<COrsaAssemblyWnd*>(app->GetOrsaAssemblyWindow(false, show)) : nullptr;
    const auto close = [panes](int paneId) {
        if (CXTPDockingPane* pane = panes->FindPane(paneId))
            panes->ClosePane(pane);
    };

    if (!show) {
        DestroyWorkmixClipartContents(frame);
        if (app != nullptr)
            app->CloseWorkmixPagesOfFrame(frame);
        for (COrsaFrame* window : windows)
            if (window != nullptr)
                window->Disconnect();
        if (assembly != nullptr)
            assembly->DestroyContents();
        for (int id : {1015, 1014, 1033, 1013, 1012, kAssemblyPane, 1027, 1040})
            close(id);
        g_shownPdmPanes = 0;
    } else {
        for (COrsaFrame* window : windows)
            if (window != nullptr)
                window->Reconnect();
        if (assembly != nullptr)
            assembly->CreateContents();
        // A system from this version on keeps configuration settings where older ones keep
        // favourites: one of the two panes is there, never both.
        const bool configurationSettings =
            DVPDMWorkMix::Instance().GetVersion() >= kConfigurationSettingsVersion;
        for (size_t k = 0; k < kOrsaPanes.size(); ++k)
            if ((kOrsaPanes[k].paneId == kFavouritesPane && configurationSettings) ||
                (kOrsaPanes[k].paneId == kConfigurationSettingsPane && !configurationSettings))
                windows[k] = nullptr;
        if (app != nullptr)
            app->RefreshAllWorkmixPages();
        RecreateWorkmixClipartContents();
        const std::uint32_t wanted = GetOrsaPaneMask();
        const auto follow = [&](int paneId, std::uint32_t bit, bool there) {
            if (!there) {
                close(paneId);
                g_shownPdmPanes &= ~bit;
            } else if ((wanted & bit) != 0 && (g_shownPdmPanes & bit) == 0) {
                if (panes->FindPane(paneId) != nullptr)
                    panes->ShowPane(paneId, FALSE);
                g_shownPdmPanes |= bit;
            }
        };
        for (size_t k = 0; k < kOrsaPanes.size(); ++k)
            follow(kOrsaPanes[k].paneId, kOrsaPanes[k].bit,
                   windows[k] != nullptr && windows[k]->IsAvailable());
        // The assembly pane shows only once its window has contents to show.
        if (assembly != nullptr && assembly->AreContentsCreated() && (wanted & kAssemblyBit) != 0)
            follow(kAssemblyPane, kAssemblyBit, true);
        else
            follow(kAssemblyPane, kAssemblyBit, false);
    }

    // The materials pane shows what the PDM system offers: it is drawn again whenever the
    // connection's state differs from the one last applied, which the settings keep.
    NativeSettings::Settings& settings = GetSettings();
    if (show != (settings.orsaWindowsShown != 0)) {
        if (CWnd* materials = app != nullptr ? app->GetMaterialWindow(false) : nullptr;
            materials != nullptr && ::IsWindow(materials->GetSafeHwnd()))
            materials->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        settings.orsaWindowsShown = show ? 1 : 0;
    }

    if (!show)
        for (const auto& [view, pane] : orsaCliparts(panes))
            view->ClosePaneKeepingView(pane);
}

std::uint32_t CFrameToolsEngine::GetShownOrsaPanes() {
    return g_shownPdmPanes;
}
