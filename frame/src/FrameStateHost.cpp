/*
 * Moves main frame state from a MainFrameState into the frame and from the frame into an XML
 * element. ApplyState runs under LayoutLock, applying base state, flags, the ribbon definition and
 * the layouts before modes and placement. SaveXmlState writes attributes, the ribbon, the
 * frameless bar and the layouts last. Of the layouts, the normal one is exchanged with the frame,
 * while the full-screen one is only kept as a copied document and written back as it is.
 */
#include "frame/FrameStateHost.h"

#include "DVDiagnostics/DVLog.h"
#include "xtp/PropExchange.h"

#include <string>

namespace {

namespace XML = Dravik::UI::XML;

constexpr wchar_t kLayoutsElement[] = L"codejock";
constexpr wchar_t kNormalLayout[] = L"normalLayout";
constexpr wchar_t kFullScreenLayout[] = L"fullscreenLayout";

// Locks the frame's layout for the guard's lifetime and unlocks it on every way out, thrown
// exceptions included.
class LayoutLock {
public:
    explicit LayoutLock(FrameStateHost& frame) : frame_(frame) { frame_.LockLayout(); }
    ~LayoutLock() { frame_.UnlockLayout(); }
    LayoutLock(const LayoutLock&) = delete;
    LayoutLock& operator=(const LayoutLock&) = delete;

private:
    FrameStateHost& frame_;
};

const wchar_t* boolText(bool value) {
    return value ? L"true" : L"false";
}

void writePlacement(FrameStateHost& frame, XML::Node element) {
    const XML::WindowRect rect = frame.GetWindowRect();
    // An empty rectangle writes no rect attribute; the window state is written in every case.
    if (!rect.empty())
        element.setAttribute(XML::AttributeNames::WindowRect,
                             std::to_wstring(rect.left) + L"," + std::to_wstring(rect.top) + L"," +
                                 std::to_wstring(rect.right) + L"," + std::to_wstring(rect.bottom));
    switch (frame.showCommand) {
    case 2:
        element.setAttribute(XML::AttributeNames::WindowState, L"minimized");
        break;
    case 3:
        element.setAttribute(XML::AttributeNames::WindowState, L"maximized");
        break;
    default:
        element.setAttribute(XML::AttributeNames::WindowState, L"normal");
        break;
    }
}

void applyLayouts(FrameStateHost& frame, const XML::Document& layouts, bool layout) {
    // TRUE makes this a loading exchange over the root of the layouts document.
    CXTPPropExchangeXMLNode exchange(TRUE, layouts.root());
    if (exchange.IsSectionExists(kNormalLayout)) {
        CXTPPropExchangeSection normal(&exchange, kNormalLayout);
        frame.ExchangeLayout(&*normal, true, layout);
    }
    // The full-screen layout is copied and kept, not applied; a state without one leaves the
    // frame's earlier copy in place.
    if (const XML::Node full = layouts.root().child(kFullScreenLayout)) {
        auto copy = std::make_shared<XML::Document>();
        copy->assignCopy(full);
        frame.fullScreenLayout = std::move(copy);
    }
}

void saveLayouts(FrameStateHost& frame, XML::Node element, bool layout) {
    CXTPPropExchangeXMLNode exchange(FALSE, element.appendChild(kLayoutsElement));
    // When the exchange cannot start, nothing more is written, though the layouts element stays
    // appended.
    if (!exchange.OnBeforeExchange())
        return;
    // The normal layout is the windowed one: taken in full screen it would come back in place
    // of the windowed layout. When the frame cannot leave full screen now, none is written and
    // the one saved before stays the next start's.
    const int previous = frame.GetScreenMode();
    if (previous == 0 || frame.SetScreenMode(0)) {
        {
            CXTPPropExchangeSection normal(&exchange, kNormalLayout);
            frame.ExchangeLayout(&*normal, true, layout);
        }
        // The inner scope ends the normal section before the previous screen mode is put back.
        if (previous != 0)
            frame.SetScreenMode(previous);
    } else {
        DVLog_Write(DVLogWarning, "The main window stays in screen mode %d; its windowed layout is not saved",
                    previous);
    }
    if (frame.fullScreenLayout && frame.fullScreenLayout->root())
        exchange.GetNode().appendCopy(frame.fullScreenLayout->root());
}

} // namespace

void ApplyState(FrameStateHost& frame, const MainFrameState& state, bool applyPlacement, bool layout) {
    LayoutLock lock(frame);
    frame.LoadBaseState(state);
    frame.pdmPanes = state.pdmPanes;
    frame.minimizeRibbonInWindowedMode = state.minimizeRibbonInWindowedMode;
    frame.minimizeRibbonInFullScreenMode = state.minimizeRibbonInFullScreenMode;
    frame.showClassicAutoMenu = state.showClassicAutoMenu;
    frame.ShowDockingPaneTabCaptions(state.showDockingPaneTabCaptions);
    if (state.ribbonBar)
        frame.ApplyRibbonDefinition(*state.ribbonBar);
    if (state.layouts && state.layouts->root())
        applyLayouts(frame, *state.layouts, layout);
    frame.SetRibbonModeFromApplication();
    frame.SetWorkbookMode(state.workbook);
    // The mode is switched when the state holds a mode of 1 or 2 that differs from the frame's,
    // and whenever a ribbon definition was applied, with whatever mode the state holds.
    if (((state.analysisMode == 1 || state.analysisMode == 2) && state.analysisMode != frame.analysisMode) ||
        state.ribbonBar) {
        frame.SwitchAnalysisMode(state.analysisMode);
        frame.analysisMode = state.analysisMode;
    }
    // MDI children are maximized or restored only outside workbook mode.
    if (!state.workbook) {
        frame.SetGlobalMaximizeFlag(state.maximizeMdi);
        frame.MaximizeActiveChild(state.maximizeMdi);
    }
    if (applyPlacement) {
        frame.showCommand = state.showCommand;
        const bool visible = frame.IsVisible();
        // A hidden frame is passed command 0, so it is only moved, and showCommand keeps the
        // stored command.
        frame.RestoreWindowPlacement(state.windowRect, visible ? state.showCommand : 0);
        // Mode 1 is full screen, the same test SaveXmlState writes: a visible frame in mode 0
        // whose state says full screen is switched to 1, and the reverse case to 0.
        if (visible && state.fullScreen != (frame.GetScreenMode() == 1))
            frame.SetScreenMode(state.fullScreen ? 1 : 0);
    }
}

void SaveXmlState(FrameStateHost& frame, XML::Node element, bool withPlacement, bool layout) {
    if (withPlacement) {
        writePlacement(frame, element);
        element.setAttribute(L"fullscreen", boolText(frame.GetScreenMode() == 1));
    }
    element.setAttribute(L"workbook", boolText(frame.IsWorkbookMode()));
    // With no active MDI child, the global maximize flag is written instead.
    element.setAttribute(L"maximizeMdi",
                         boolText(frame.IsActiveChildMaximized().value_or(frame.GetGlobalMaximizeFlag())));
    element.setAttribute(L"minimizeRibbonBarInWindowedMode", boolText(frame.minimizeRibbonInWindowedMode));
    element.setAttribute(L"minimizeRibbonBarInFullscreenMode",
                         boolText(frame.minimizeRibbonInFullScreenMode));
    element.setAttribute(L"showClassicAutoMenu", boolText(frame.showClassicAutoMenu));
    element.setAttribute(L"showDockingPaneTabCaptions", boolText(frame.AreDockingPaneTabCaptionsVisible()));
    element.setAttribute(L"analysisMode", AnalysisModeToText(frame.analysisMode));
    element.setAttribute(L"orsaWindows", PdmPanesToText(frame.pdmPanes));
    element.setAttribute(XML::AttributeNames::VersionNumber, StateFormatVersion.toString());
    frame.SaveRibbon(element.appendChild(XML::TagNames::RibbonBar));
    const XML::Node frameless = element.appendChild(XML::TagNames::FramelessToolBar);
    // The frameless bar element stays only when the frame reports that it saved the bar.
    if (!frame.SaveFramelessToolBar(frameless))
        element.removeChild(frameless);
    saveLayouts(frame, element, layout);
}
