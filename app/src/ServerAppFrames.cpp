// The kernel's requests to the main frames: a frame it names (another window counts as none)
// or the application's main frame; its bars, message bars, backstage and customise sheet.
#include "app/ServerAppProxy.h"

#include "app/Dvw32App.h"
#include "frame/MainFrame.h"
#include "frame/TabToolBar.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/DocumentManager.h"
#include "DravikKernel/Parameters.h"
#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/MessageBar.h"
#include "DravikUI/TabbableToolBar.h"
#include "XTToolkitPro.h"
#include "panels/DataExchange.h"
#include "panels/ManipPanel.h"
#include "panels/RenderPopups.h"
#include "panels/StatusLine.h"
#include "ribbon/RibbonBackstage.h"
#include "ribbon/RibbonBar.h"

#include <functional>
#include <utility>

namespace {

// The backstage tab that holds the print page (its page is given to it when the backstage
// first opens, so the tab is found by its id alone).
constexpr UINT kPrintBackstageTab = 57607;

// The frame a request names: the window as a main frame (null for another window), or the
// application's main frame when no window is given.
CMainFrame* FrameOrMain(CWnd* window) {
    return window != nullptr ? DYNAMIC_DOWNCAST(CMainFrame, window) : GetMainFrame();
}

// The ribbon of a main frame in ribbon mode; null otherwise.
DVRibbonBar* RibbonOf(CWnd* window) {
    CMainFrame* frame = FrameOrMain(window);
    if (frame == nullptr || !frame->IsRibbonMode())
        return nullptr;
    return frame->GetDVRibbonBar();
}

// The camera and rendering-quality controls live on the ribbon alone: the kernel reads its
// copies whether or not the frame shows the ribbon.
constexpr int kCameraControl = 2041;
constexpr int kQualityControl = 2042;

const SysPanelValue* ribbonValue(CMainFrame* frame, int id) {
    return frame != nullptr ? DVRibbonBar::GetControlData(frame->GetRibbonBar(), id) : nullptr;
}

// Every control of the bar and, through the bars its popups open, of those too.
void forEachControlOf(CXTPCommandBar* bar, const std::function<void(CXTPControl*)>& action, int depth = 0) {
    if (bar == nullptr || depth > 8)
        return;
    CXTPControls* controls = bar->GetControls();
    for (int i = 0; controls != nullptr && i < controls->GetCount(); ++i) {
        CXTPControl* control = controls->GetAt(i);
        action(control);
        if (auto* popup = dynamic_cast<CXTPControlPopup*>(control))
            forEachControlOf(popup->GetCommandBar(), action, depth + 1);
    }
}

// Every control of the frame's bars and of its ribbon, whose groups no bar's list holds.
void forEachControlOfFrame(CMainFrame* frame, const std::function<void(CXTPControl*)>& action) {
    if (frame == nullptr)
        return;
    if (CXTPCommandBars* bars = frame->GetCommandBars())
        for (int i = 0; i < bars->GetCount(); ++i)
            forEachControlOf(bars->GetAt(i), action);
    if (DVRibbonBar* ribbon = frame->GetDVRibbonBar())
        ribbon->ForEachControl(action, true);
}

} // namespace

// --- the system panel ---

// The camera's id lies in control 2041; 0 (the default camera) and -1 name none.
void* ServerAppProxy::GetSyspanelSelected3DObject() {
    CMainFrame* frame = GetMainFrame();
    const SysPanelValue* value = ribbonValue(frame, kCameraControl);
    if (value == nullptr || value->Id == 0 || value->Id == -1)
        return nullptr;
    CDvw32Doc* document = DVGetActiveDoc(frame->GetSafeHwnd());
    return document != nullptr ? document->Get3DObjectByID(value->Id) : nullptr;
}

std::int32_t ServerAppProxy::GetSyspanelControl2042() {
    const SysPanelValue* value = ribbonValue(GetMainFrame(), kQualityControl);
    return value != nullptr ? value->Integer : OptixQualityPopup::kDefaultQuality;
}

// --- the frames ---

CXTPRibbonBar* ServerAppProxy::GetFrameRibbonBar(CWnd* window) {
    CMainFrame* frame = DYNAMIC_DOWNCAST(CMainFrame, window);
    return frame != nullptr ? frame->GetRibbonBar() : nullptr;
}

StatusLineProxy* ServerAppProxy::GetFrameStatusLine(CWnd* window) {
    CMainFrame* frame = DYNAMIC_DOWNCAST(CMainFrame, window);
    return frame != nullptr ? frame->GetStatusLine() : nullptr;
}

StatusLineProxy* ServerAppProxy::GetStatusLine() {
    CMainFrame* frame = GetMainFrame();
    return frame != nullptr ? frame->GetStatusLine() : nullptr;
}

CXTPCommandBars* ServerAppProxy::GetFrameCommandBars(CWnd* window) {
    CMainFrame* frame = DYNAMIC_DOWNCAST(CMainFrame, window);
    return frame != nullptr ? frame->GetCommandBars() : nullptr;
}

// The part of the main window the kernel asks for is the frame it shows active.
CWnd* ServerAppProxy::GetMainWindowPart() {
    auto* main = DYNAMIC_DOWNCAST(CFrameWnd, UIModuleProxy::Instance().GetMainWindow());
    return main != nullptr ? main->GetActiveFrame() : nullptr;
}

void* ServerAppProxy::GetFrameObjectA() {
    CMainFrame* frame = GetMainFrame();
    // The kernel takes it as its panel interface.
    return frame != nullptr ? static_cast<CManipPanelProxy*>(frame->GetManipPanel(1)) : nullptr;
}

void* ServerAppProxy::GetFrameObjectB() {
    CMainFrame* frame = GetMainFrame();
    return frame != nullptr ? static_cast<CManipPanelProxy*>(frame->GetManipPanel(2)) : nullptr;
}

CWnd* ServerAppProxy::NewMainFrame() {
    app_.BeginWaitCursor();
    CMainFrame* current = GetMainFrame();
    CMainFrame* made =
        current != nullptr ? current->Clone() : CMainFrame::CreateFromState(nullptr, true, true);
    if (made != nullptr) {
        made->ShowFirstTime();
        made->ActivateFrame();
    }
    app_.EndWaitCursor();
    return made;
}

bool ServerAppProxy::SetAnalysisMode(CWnd* window, int mode) {
    CMainFrame* frame = FrameOrMain(window);
    return frame != nullptr && frame->SetAnalysisMode(mode, false);
}

bool ServerAppProxy::GetFrameInterfaceSettings(CWnd* window, FrameInterfaceSettings& settings) {
    CMainFrame* frame = FrameOrMain(window);
    if (frame == nullptr)
        return false;
    settings.analysisMode = frame->GetAnalysisMode();
    settings.ribbonMinimizedWindowed = frame->IsRibbonMinimizedInWindowedMode() ? 1 : 0;
    settings.ribbonMinimizedFullScreen = frame->IsRibbonMinimizedInFullscreenMode() ? 1 : 0;
    return true;
}

// --- bars ---

void ServerAppProxy::SetDefaultSystemToolbar(int kind, const Dravik::UniqueIdentifier& tab) {
    Dravik::UI::TabbableToolBar::SetDefaultSystemToolbar(kind, UniqueIdentifierToGuid(tab));
}

void ServerAppProxy::RedrawCommandBars() {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr || frame->GetCommandBars() == nullptr)
        return;
    frame->GetCommandBars()->RecalcFrameLayout();
    frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void ServerAppProxy::SetCameras(const std::vector<const CDVObject*>& cameras, const CDVObject* current) {
    forEachControlOfFrame(GetMainFrame(), [&](CXTPControl* control) {
        if (auto* popup = dynamic_cast<OptixCameraPopup*>(control))
            popup->SetCameras(cameras, current);
    });
}

// A control that shows one of the document's objects shows the one of that id.
void ServerAppProxy::UpdateCommandBarControls(std::int64_t value) {
    forEachControlOfFrame(GetMainFrame(), [&](CXTPControl* control) {
        if (auto* exchange = dynamic_cast<IDataExchange*>(control))
            exchange->TakeKernelValue(value);
    });
}

// The kernel's request opens the ribbon page with the item it names selected.
void ServerAppProxy::ShowCustomizeDialog(int kind, void* item, bool flag, CWnd* window) {
    constexpr int kRibbonPage = 2;
    if (CMainFrame* frame = FrameOrMain(window))
        frame->ShowCustomizeDialog(kRibbonPage, CFrameToolsEngine::CustomizeTarget{kind, item, flag});
}

// --- message bars ---

Dravik::UI::MessageBar* ServerAppProxy::ShowMessageBar(int imageId, const std::wstring& title,
                                                       const std::wstring& text, std::uint64_t value) {
    return ShowMessageBarWithButtons(imageId, title, text, value, {}, {});
}

Dravik::UI::MessageBar*
ServerAppProxy::ShowMessageBarWithButtons(int imageId, const std::wstring& title, const std::wstring& text,
                                          std::uint64_t value, const std::vector<MessageBarButton>& buttons,
                                          std::function<void(UINT)> pressed) {
    CMainFrame* frame = GetMainFrame();
    if (frame == nullptr)
        return nullptr;
    std::vector<Dravik::UI::MessageBar::Button> own;
    own.reserve(buttons.size());
    for (const MessageBarButton& button : buttons)
        own.push_back({button.id, button.caption, button.toolTip});
    Dravik::UI::MessageBar::Callback callback;
    if (pressed)
        callback = [pressed = std::move(pressed)](Dravik::UI::MessageBar&, UINT id) { pressed(id); };
    const unsigned id = frame->ShowMessageBar(imageId, title, text, value, own, std::move(callback), true);
    return id != 0 ? frame->FindMessageBar(id) : nullptr;
}

bool ServerAppProxy::IsValidMessageBar(const Dravik::UI::MessageBar* bar) {
    if (bar == nullptr)
        return false;
    for (CMainFrame* frame : CDvw32App::GetMainFrames())
        if (frame->IsValidMessageBar(bar))
            return true;
    return false;
}

unsigned ServerAppProxy::GetMessageBarId(const Dravik::UI::MessageBar* bar) {
    return bar != nullptr ? bar->GetId() : 0;
}

std::uint64_t ServerAppProxy::GetMessageBarUserData(const Dravik::UI::MessageBar* bar) {
    return IsValidMessageBar(bar) ? bar->GetValue() : 0;
}

void ServerAppProxy::CloseMessageBar(unsigned id) {
    CDvw32App::ForEachMainFrame([&](CMainFrame* frame) { frame->CloseMessageBar(id); });
}

void ServerAppProxy::CloseMessageBarObject(Dravik::UI::MessageBar* bar) {
    if (IsValidMessageBar(bar))
        bar->Close();
}

// --- PDM ---

void ServerAppProxy::ShowOrsaWindows(bool show) {
    CDvw32App::ForEachMainFrame([&](CMainFrame* frame) { frame->ShowOrsaWindows(show); });
}

// --- the backstage ---

int ServerAppProxy::GetActiveBackstageTab(CWnd* window) {
    DVRibbonBar* ribbon = RibbonOf(window);
    CXTPRibbonBackstageTab* tab = ribbon != nullptr ? ribbon->GetActiveBackstageTab() : nullptr;
    return tab != nullptr ? tab->GetID() : -1;
}

bool ServerAppProxy::ShowBackstageTab(CWnd* window, UINT id) {
    DVRibbonBar* ribbon = RibbonOf(window);
    return ribbon != nullptr && ribbon->ShowBackstageTab(id, nullptr);
}

void ServerAppProxy::CloseBackstage(CWnd* window) {
    if (DVRibbonBar* ribbon = RibbonOf(window))
        ribbon->CloseBackstage();
}

bool ServerAppProxy::ShowRibbonBackstagePrintPage(
    CWnd* window, std::shared_ptr<Dravik::Print::PrintDrawingContext> context) {
    DVRibbonBar* ribbon = RibbonOf(window);
    // The backstage makes its pages from the frame's state; a ribbon without a print tab has
    // nowhere to show one made here.
    DVRibbonBackstagePrintPage* page = ribbon != nullptr ? ribbon->GetPrintPage(false) : nullptr;
    if (page == nullptr)
        return false;
    page->SetDrawingContext(std::move(context));
    return ribbon->ShowBackstageTab(kPrintBackstageTab, nullptr);
}

bool ServerAppProxy::ShowRibbonBackstagePrintPage(CWnd* window, CDvw32Doc* document) {
    DVRibbonBar* ribbon = RibbonOf(window);
    DVRibbonBackstagePrintPage* page = ribbon != nullptr ? ribbon->GetPrintPage(false) : nullptr;
    if (page == nullptr)
        return false;
    page->SetDocument(document);
    return ribbon->ShowBackstageTab(kPrintBackstageTab, nullptr);
}
