// The frameless bars the frame stands over its active view besides the selection filters: made
// with the frameless set, the view tool bar filled from the frame's state and saved back into it.
#include "frame/MainFrame.h"

#include "frame/ControlAttributes.h"
#include "frame/FrameState.h"

#include "DravikUI/GenericMainFrame.h"
#include "DravikUI/XMLDefinitions.h"
#include "XTToolkitPro.h"

#include <algorithm>
#include <string>

namespace {

// The text that names all seven view types: a control of the view tool bar without a text of its
// own shows in every view.
constexpr wchar_t kEveryViewType[] = L"cad,cam,fea,optix";

struct FramelessBarRow {
    UINT id;
    const wchar_t* name;
    DWORD maskBit;
    DWORD viewTypes;
    int Dravik::UI::FramelessToolBarPositions::*position;
    Dravik::UI::FramelessToolBar* CMainFrame::*member;
};

} // namespace

void CMainFrame::AddProgramFramelessBars() {
    using Positions = Dravik::UI::FramelessToolBarPositions;
    constexpr DWORD kAll = Dravik::UI::kViewTypesAll;
    constexpr DWORD kSolid = Dravik::UI::kViewTypeModel | Dravik::UI::kViewTypeCamera;
    // Outside ribbon mode only the edit-in-place and analysis bars (bits 16 and 32) count as shown.
    const FramelessBarRow rows[] = {
        {kFramelessAutoMenuBarId, L"Automenu", 1, kAll, &Positions::autoMenu,
         &CMainFrame::m_framelessAutoMenu},
        {kSplitBarId, L"Split", 2, kAll, &Positions::split, &CMainFrame::m_splitBar},
        {kFramelessViewBarId, L"View", 8, kAll, &Positions::view, &CMainFrame::m_framelessView},
        {kEditInPlaceBarId, L"Edit in place", 16, kSolid, &Positions::editInPlace,
         &CMainFrame::m_editInPlaceBar},
        {kFeaTaskModelBarId, L"Analysis model", 32, kAll, &Positions::feaTaskModel,
         &CMainFrame::m_feaTaskModelBar},
        {kDrawingViewBarId, L"Drawing view", 64, kAll, &Positions::drawingView,
         &CMainFrame::m_drawingViewBar},
    };
    Dravik::UI::FramelessToolBars* frameless = GetFramelessToolBars();
    if (frameless == nullptr)
        return;
    const Positions positions = GetFramelessBarPositions();
    for (const FramelessBarRow& row : rows)
        this->*row.member =
            frameless->AddFramelessBar(row.name, row.id, row.maskBit, row.viewTypes, positions.*row.position);
}

void CMainFrame::LoadBaseState(const MainFrameState& state) {
    if (!state.framelessToolBar || m_framelessView == nullptr)
        return;
    Dravik::UI::XML::ToolBar definition = *state.framelessToolBar;
    for (Dravik::UI::XML::Control& control : definition.controls)
        if (control.findExtra(L"viewTypes") == nullptr)
            control.extra.push_back({L"viewTypes", kEveryViewType});
    definition.apply(m_framelessView, GetMenuBarApplicationParameters());
    m_framelessView->GetControls()->CreateOriginalControls();
}

bool CMainFrame::SaveFramelessToolBar(Dravik::UI::XML::Node element) {
    if (m_framelessView == nullptr)
        return false;
    Dravik::UI::XML::ToolBar definition;
    definition.save(m_framelessView, Dravik::UI::XML::FormatVersion, FrameSavingParameters(true));
    definition.id = static_cast<int>(kFramelessViewBarId);
    definition.store(element);
    return true;
}
