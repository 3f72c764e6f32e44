#include "ClipartKindPanes.h"

#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/DockingPane.h"
#include "DravikUI/GenericMainFrame.h"
#include "XTToolkitPro.h"

#include <algorithm>
#include <vector>

namespace clipartkinds {

namespace {

constexpr int kFirstPaneId = 11000;
constexpr int kLastPaneId = 20999;
constexpr DWORD kViewStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// The ids taken by other cliparts' windows, in order; the first gap from the first id is free.
int freePaneId(const CClipartView& view) {
    std::vector<int> taken;
    for (CClipartView* other : ClipartViews())
        if (other != &view && ::IsWindow(other->GetSafeHwnd()))
            taken.push_back(other->GetDlgCtrlID());
    std::sort(taken.begin(), taken.end());
    int candidate = kFirstPaneId;
    for (int id : taken) {
        if (id < candidate)
            continue;
        if (id != candidate)
            break;
        ++candidate;
    }
    return candidate <= kLastPaneId ? candidate : 0;
}

} // namespace

Dravik::UI::GenericMainFrame* MainFrame() {
    return dynamic_cast<Dravik::UI::GenericMainFrame*>(UIModuleProxy::Instance().GetMainWindow());
}

CXTPDockingPane* CreatePane(CClipartView& view, Dravik::UI::GenericMainFrame& frame, const RECT* rect,
                            DWORD flags) {
    CXTPDockingPaneManager* panes = frame.GetDockingPaneManager();
    if (panes == nullptr)
        return nullptr;
    const bool hasWindow = ::IsWindow(view.GetSafeHwnd());
    int id = hasWindow ? view.GetDlgCtrlID() : 0;
    if (id == 0)
        id = freePaneId(view);
    if (id == 0)
        return nullptr;
    if (!hasWindow) {
        if (!view.Create(L"STATIC", nullptr, kViewStyle, CRect(0, 0, 0, 0), &frame, static_cast<UINT>(id)))
            return nullptr;
    } else {
        view.SetDlgCtrlID(id);
    }
    CXTPDockingPane* pane = panes->FindPane(id);
    if (pane == nullptr) {
        pane = panes->CreatePane(static_cast<UINT>(id), CRect(0, 0, 200, 120),
                                 (flags & CreateOnRight) != 0 ? xtpPaneDockRight : xtpPaneDockLeft);
        if (pane == nullptr)
            return nullptr;
        pane->SetTitle(L"");
    }
    CRect floating(CPoint(100, 100), CSize(320, 240));
    if (rect != nullptr && (flags & FloatingRectGiven) != 0)
        floating = *rect;
    panes->FloatPane(pane, floating);
    if (auto* listed = dynamic_cast<Dravik::UI::DockingPane*>(pane))
        listed->SetShowInPaneLists((flags & KeepOutOfPaneLists) == 0);
    if ((flags & CreateClosed) != 0)
        view.ClosePaneKeepingView(pane);
    return pane;
}

void Attach(CClipartView& view, CXTPDockingPane* pane) {
    if (pane != nullptr && ::IsWindow(view.GetSafeHwnd()) && pane->GetChildHwnd() != view.GetSafeHwnd())
        Dravik::UI::AttachDockingPaneChild(pane, &view);
}

void SetPaneIcon(const CClipartView& view, HICON icon, CXTPDockingPane* pane) {
    if (icon == nullptr)
        return;
    if (pane == nullptr)
        pane = view.GetDockingPane();
    CXTPDockingPaneManager* panes = pane != nullptr ? pane->GetDockingPaneManager() : nullptr;
    if (panes == nullptr || panes->GetImageManager() == nullptr)
        return;
    panes->GetImageManager()->SetIcon(icon, static_cast<UINT>(view.GetDlgCtrlID()));
}

bool WantsViewIcon(CXTPDockingPane* pane) {
    return pane == nullptr || pane->GetIconID() < 0;
}

} // namespace clipartkinds
