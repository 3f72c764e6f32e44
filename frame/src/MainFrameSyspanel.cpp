// The kernel's requests for the parameter controls of the running command and its questions
// about them: each reaches the ribbon's copy of a control and the system panel, where the frame
// has them.
#include "frame/MainFrame.h"

#include "DravikKernel/Document.h"
#include "DravikKernel/EditionModuleProxies.h"
#include "DravikKernel/View.h"
#include "DravikUI/CommandBarHelpers.h"
#include "XTToolkitPro.h"
#include "panels/SysPanelControls.h"
#include "ribbon/RibbonBar.h"

#include <set>

namespace {

// The fields of the value record each setter carries.
SysPanelValue TextValue(const std::wstring& text) {
    // Only Text is filled; every other field keeps what SysPanelValue's default construction gives
    // it.
    SysPanelValue value;
    value.Text = text;
    return value;
}

// Panel modes in which the drawing controls keep what the command gave them.
bool KeepsDrawingControls(std::int32_t mode) {
    // Any other mode, and having no panel at all, lets UpdateSystemPanelControls reset the drawing
    // controls when that is asked for.
    return mode == 5 || mode == 13;
}

constexpr int kDefaultFontControl = 914;
// The ribbon tab that holds the copies of the system panel's controls.
constexpr GUID kCommandParametersTab{
    0x0E7C3B55, 0x91D4, 0x4F26, {0xB8, 0xA2, 0x6C, 0x4D, 0x2E, 0x9F, 0x1A, 0x38}};
// Ribbon copies with ids outside 904..999 are not panel copies, and ShowGivenCopies leaves their
// visibility alone.
constexpr int kFirstPanelControl = 904, kLastPanelControl = 999, kCoordinateSystemControl = 912;

// Each copy shows while the panel shows its control for the running command's set, or while
// the kernel has enabled it; true when any does.
bool ShowGivenCopies(const CXTPRibbonTab& tab, const CXTPControls* panelControls,
                     const std::set<int>& enabled) {
    bool any = false;
    const CXTPRibbonGroups* groups = tab.GetGroups();
    for (int g = 0; groups != nullptr && g < groups->GetCount(); ++g) {
        const CXTPRibbonGroup* group = groups->GetAt(g);
        for (int c = 0; group != nullptr && c < group->GetCount(); ++c) {
            CXTPControl* copy = group->GetAt(c);
            if (copy == nullptr || copy->GetID() < kFirstPanelControl || copy->GetID() > kLastPanelControl)
                continue;
            // The coordinate system is never taken from the panel: it stays beside what is there.
            if (copy->GetID() == kCoordinateSystemControl) {
                // The coordinate-system copy is shown but never sets any. A tab whose only copy is
                // 912 therefore still hides.
                copy->SetVisible(TRUE);
                continue;
            }
            // Example: at rest with {904, 907, 911} and no panel controls passed, copy 907 shows
            // and copy 905 hides. With a command's set in force, a copy the panel holds shows even
            // if the kernel never enabled it.
            const bool shown =
                enabled.count(copy->GetID()) > 0 ||
                (panelControls != nullptr && panelControls->FindControl(copy->GetID()) != nullptr);
            copy->SetVisible(shown ? TRUE : FALSE);
            any = any || shown;
        }
    }
    return any;
}

} // namespace

CSysPanelToolbar* CMainFrame::GetSysPanelToolbar() const {
    // This is null when there is no system panel or it is of another class. The relays below then
    // reach only the ribbon.
    return dynamic_cast<CSysPanelToolbar*>(GetSystemPanelToolBar());
}

DVRibbonBar* CMainFrame::GetDVRibbonBar() {
    return DYNAMIC_DOWNCAST(DVRibbonBar, GetRibbonBar());
}

// --- selection filters ---

void CMainFrame::BeginSelectionFilterConfiguration() {
    // The frame's own filter bar is told first and the panel's copy second; every selection-filter
    // call below keeps that order.
    MdiMainFrame::BeginSelectionFilterConfiguration();
    if (CSysPanelToolbar* panel = GetSysPanelToolbar())
        panel->BeginConfiguration();
}

void CMainFrame::EndSelectionFilterConfiguration() {
    MdiMainFrame::EndSelectionFilterConfiguration();
    if (CSysPanelToolbar* panel = GetSysPanelToolbar())
        panel->EndConfiguration();
}

void CMainFrame::SetSelectionFilterSet(int set) {
    MdiMainFrame::SetSelectionFilterSet(set);
    if (CSysPanelToolbar* panel = GetSysPanelToolbar())
        panel->SetSelectionFilterSet(set);
    // Set 0 is the drawing's own, shown with no command running; the others are a command's.
    m_panelSetInForce = set > 0;
    // With the flag set, e.g. by set 3, the panel's controls can bring in the parameters tab; set
    // 0 or below takes them away again.
    FollowCommandParameters();
}

void CMainFrame::ShowSelectionFilterButton(UINT id, bool show) {
    MdiMainFrame::ShowSelectionFilterButton(id, show);
    if (CSysPanelToolbar* panel = GetSysPanelToolbar())
        panel->ShowSelectionFilterButton(static_cast<int>(id), show);
}

void CMainFrame::HideAllSelectionFilterButtons() {
    MdiMainFrame::HideAllSelectionFilterButtons();
    if (CSysPanelToolbar* panel = GetSysPanelToolbar())
        panel->HideAllSelectionFilterButtons();
    // The kernel's way of taking the set away when its command ends.
    m_panelSetInForce = false;
    // With the flag cleared, only kernel-enabled copies, or a selection's at rest, can keep the
    // parameters tab shown.
    FollowCommandParameters();
}

void CMainFrame::SetSelectionFilterButtonIconAndToolTip(UINT id, int icon, unsigned toolTipId) {
    MdiMainFrame::SetSelectionFilterButtonIconAndToolTip(id, icon, toolTipId);
    if (CSysPanelToolbar* panel = GetSysPanelToolbar())
        panel->SetSelectionFilterButtonIconAndToolTipId(static_cast<int>(id), icon, toolTipId);
}

void CMainFrame::SetSelectionFilterButtonIconAndToolTip(UINT id, int icon, const std::wstring& toolTip) {
    MdiMainFrame::SetSelectionFilterButtonIconAndToolTip(id, icon, toolTip);
    if (CSysPanelToolbar* panel = GetSysPanelToolbar())
        panel->SetSelectionFilterButtonIconAndToolTip(static_cast<int>(id), icon, toolTip);
}

void CMainFrame::SetSelectionFilterButtonProperties(UINT id, int icon, unsigned toolTipId, bool enabled,
                                                    bool ticked) {
    MdiMainFrame::SetSelectionFilterButtonProperties(id, icon, toolTipId, enabled, ticked);
    if (CSysPanelToolbar* panel = GetSysPanelToolbar()) {
        panel->SetSelectionFilterButtonIconAndToolTipId(static_cast<int>(id), icon, toolTipId);
        // The panel takes ticked and then disabled, the reverse sense of the kernel's enabled
        // flag, hence !enabled.
        panel->SetControlState(static_cast<int>(id), ticked, !enabled);
    }
}

void CMainFrame::SetSelectionFilterButtonProperties(UINT id, int icon, const std::wstring& toolTip,
                                                    bool enabled, bool ticked) {
    MdiMainFrame::SetSelectionFilterButtonProperties(id, icon, toolTip, enabled, ticked);
    if (CSysPanelToolbar* panel = GetSysPanelToolbar()) {
        panel->SetSelectionFilterButtonIconAndToolTip(static_cast<int>(id), icon, toolTip);
        panel->SetControlState(static_cast<int>(id), ticked, !enabled);
    }
}

void CMainFrame::SetSelectionFilterButtonState(UINT id, bool enabled, bool ticked) {
    MdiMainFrame::SetSelectionFilterButtonState(id, enabled, ticked);
    if (CSysPanelToolbar* panel = GetSysPanelToolbar())
        panel->SetControlState(static_cast<int>(id), ticked, !enabled);
}

// The geometric-type state goes to the panel through its own setter; no ribbon copy is touched.
void CMainFrame::SetSelectionFilterButtonState(Dravik::UI::GRTypes type, int state, bool flag) {
    MdiMainFrame::SetSelectionFilterButtonState(type, state, flag);
    if (CSysPanelToolbar* panel = GetSysPanelToolbar())
        panel->SetGeometricTypeButtonState(type, state, flag);
}

void CMainFrame::CopySelectionModeControls() {
    CSysPanelToolbar* panel = GetSysPanelToolbar();
    Dravik::UI::FramelessToolBar* filters = GetSelectionFilterToolBar();
    if (panel == nullptr || filters == nullptr)
        return;
    // The panel shows its selection-mode controls only while the filter bar has a visible
    // selection-mode popup. Scanning on past the first match leaves the result the same.
    bool modePopupShown = false;
    for (int i = 0; i < filters->GetControlCount(); ++i)
        if (CXTPControl* control = filters->GetControl(i);
            dynamic_cast<Dravik::UI::SelectionModePopup*>(control) != nullptr && control->IsVisible())
            modePopupShown = true;
    panel->ShowSelectionModeControls(modePopupShown);
}

void CMainFrame::UpdateSelectionFilters(CView* view, int command, bool force) {
    MdiMainFrame::UpdateSelectionFilters(view, command, force);
    CopySelectionModeControls();
    const auto* drawing = dynamic_cast<const CDVView*>(view);
    const int kind = drawing != nullptr ? drawing->GetViewKind() : 0;
    // Kinds 1 and 2 keep the panel's controls. Any other view, or no drawing view (kind 0), with
    // set 0 disables them all, which also empties m_panelEnabled and re-follows the tab.
    if (kind != 1 && kind != 2 && GetSelectionFilterSet() == 0)
        DisableSyspanelControls();
}

// --- relays: the ribbon's copy first, then the panel ---

void CMainFrame::DisableSyspanelControls() {
    // The enabled set is emptied first, so the re-follow at the end finds no kernel-enabled copy
    // while a command runs.
    m_panelEnabled.clear();
    if (DVRibbonBar* ribbon = GetDVRibbonBar())
        ribbon->DisableSystemPanelControls();
    if (CSysPanelToolbar* panel = GetSysPanelToolbar())
        panel->DisableSystemPanelControls();
    FollowCommandParameters();
}

void CMainFrame::EnableSyspanelControl(int id, bool enable) {
    // m_panelEnabled mirrors the kernel's enables for FollowCommandParameters. Enabling an id
    // twice keeps one entry, and disabling an id never enabled changes nothing.
    if (enable)
        m_panelEnabled.insert(id);
    else
        m_panelEnabled.erase(id);
    if (DVRibbonBar* ribbon = GetDVRibbonBar())
        ribbon->EnableControl(id, enable);
    if (CSysPanelToolbar* panel = GetSysPanelToolbar())
        panel->EnableControl(id, enable);
    FollowCommandParameters();
}

void CMainFrame::SetSyspanelButtonStatus(int id, bool enabled, bool ticked) {
    if (enabled)
        m_panelEnabled.insert(id);
    else
        m_panelEnabled.erase(id);
    if (DVRibbonBar* ribbon = GetDVRibbonBar())
        ribbon->SetControlState(id, enabled, ticked);
    // The ribbon took enabled then ticked, but the panel takes ticked then disabled, so the same
    // pair arrives in a different order and sense.
    if (CSysPanelToolbar* panel = GetSysPanelToolbar())
        panel->SetControlState(id, ticked, !enabled);
    FollowCommandParameters();
}

void CMainFrame::SetSyspanelDoubleVar(Dravik::DVDocument* document, int id, double value, std::int32_t code) {
    // Value relays reach the ribbon's copy and then the panel. Unlike the enabling relays, they do
    // not re-follow the parameters tab.
    if (DVRibbonBar* ribbon = GetDVRibbonBar())
        ribbon->SetControlDoubleVar(document, id, value, code);
    if (CSysPanelToolbar* panel = GetSysPanelToolbar())
        panel->SetRealValue(document, id, value, code);
}

void CMainFrame::SetSyspanelFont(Dravik::DVDocument* document, int id, const std::wstring& face) {
    if (DVRibbonBar* ribbon = GetDVRibbonBar())
        ribbon->SetControlValue(document, id, face);
    if (CSysPanelToolbar* panel = GetSysPanelToolbar())
        panel->SetFontValue(document, id, face);
}

void CMainFrame::SetSyspanelInt(Dravik::DVDocument* document, int id, std::int32_t value) {
    if (DVRibbonBar* ribbon = GetDVRibbonBar())
        ribbon->SetControlInt(document, id, value);
    if (CSysPanelToolbar* panel = GetSysPanelToolbar())
        panel->SetIntValue(document, id, value);
}

void CMainFrame::SetSyspanelIntVar(Dravik::DVDocument* document, int id, int value, std::int32_t code) {
    if (DVRibbonBar* ribbon = GetDVRibbonBar())
        ribbon->SetControlIntVar(document, id, value, code);
    // The panel stores the integer as a real value together with its code.
    if (CSysPanelToolbar* panel = GetSysPanelToolbar())
        panel->SetRealValueFromInt(document, id, value, code);
}

void CMainFrame::SetSyspanelCString(Dravik::DVDocument* document, int id, const std::wstring& text) {
    if (DVRibbonBar* ribbon = GetDVRibbonBar())
        ribbon->SetControlValue(document, id, text);
    if (CSysPanelToolbar* panel = GetSysPanelToolbar())
        panel->SetControlValue(document, id, TextValue(text));
}

void CMainFrame::SetSyspanelControls(const std::vector<CSysPanelToolbar::CommandButton>& buttons) {
    // Only the panel gets the command buttons; the ribbon's copies are left as they are.
    if (CSysPanelToolbar* panel = GetSysPanelToolbar())
        panel->SetCommandButtons(buttons);
}

void CMainFrame::SyspanelStatusChanged() {
    if (CSysPanelToolbar* panel = GetSysPanelToolbar())
        panel->UpdateControlStatesFromCommands();
}

void CMainFrame::UpdateSystemPanel() {
    CSysPanelToolbar* panel = GetSysPanelToolbar();
    // Both copies of the controls are redrawn once, after every change below.
    CXTPRibbonBar* ribbonBar = GetRibbonBar();
    // Locks are taken ribbon first, then panel, and released in reverse. Both stay locked across
    // every change, including those made through the relays and UpdateSelectionFilters.
    Dravik::UI::LockRedraw(ribbonBar);
    Dravik::UI::LockRedraw(panel);
    UpdateSystemPanelControls(panel);
    Dravik::UI::UnlockRedraw(panel);
    Dravik::UI::UnlockRedraw(ribbonBar);
}

void CMainFrame::UpdateSystemPanelControls(CSysPanelToolbar* panel) {
    auto* view = dynamic_cast<CDVView*>(GetActiveDravikView());
    int command = GetActiveCommandId();
    if (command != 0 && view != nullptr) {
        // Testing may end the running command, so the id is read again. A command that has just
        // ended counts as none for the reset below.
        view->TestTerminateCommand(1);
        command = GetActiveCommandId();
    }
    if (panel == nullptr || !KeepsDrawingControls(panel->GetMode())) {
        CDvw32Doc* document = view != nullptr ? view->GetDvwDocument() : nullptr;
        // The reset needs no command, a document behind the active view, and the 3D module asking.
        // 911 is written to both bars directly, and 907 and 909 go through SetSyspanelIntVar with
        // code -1, which also reaches both.
        if (command == 0 && document != nullptr && DrawingControlsReset()) {
            Dravik::DVDocument* content = document->Cont2D();
            if (DVRibbonBar* ribbon = GetDVRibbonBar())
                ribbon->SetControlInt(content, 911, 0);
            if (panel != nullptr)
                panel->SetIntValue(content, 911, 0);
            SetSyspanelIntVar(content, 907, 0, -1);
            SetSyspanelIntVar(content, 909, 0, -1);
        }
    }
    // Forced, so the filters are redone even if nothing seems changed. This may disable all panel
    // controls, as UpdateSelectionFilters describes.
    UpdateSelectionFilters(view, command, true);
    // A command may have changed the tab the view wants.
    if (IsRibbonMode())
        if (DVRibbonBar* ribbon = GetDVRibbonBar()) {
            CView* active = GetActiveDravikView();
            GUID tabs[3] = {};
            DVRibbonBar::GetActiveViewRibbonTabs(active, tabs);
            // The view's wanted tabs, at most three, are passed on with its document, or with null
            // when there is no active view.
            ribbon->UpdateViewTabs(tabs, false, active != nullptr ? active->GetDocument() : nullptr);
        }
}

bool CMainFrame::ActiveViewHasSelection() const {
    const auto* view = dynamic_cast<const CDVView*>(GetActiveDravikView());
    // There is no selection without a CDVView.
    return view != nullptr && !view->GetSelection().empty();
}

void CMainFrame::FollowCommandParameters() {
    DVRibbonBar* ribbon = GetDVRibbonBar();
    Dravik::UI::RibbonTab* tab =
        ribbon != nullptr ? DVRibbonBar::FindTabByGuid(ribbon, kCommandParametersTab) : nullptr;
    if (tab == nullptr)
        return;
    // The panel's controls count only while a command has chosen the set they belong to.
    CSysPanelToolbar* panel = GetSysPanelToolbar();
    // Example: the flag is set and the frame's set is 3, but the panel is on set 2, so the panel's
    // controls do not count.
    const bool setInForce = m_panelSetInForce && GetSelectionFilterSet() >= 0 && panel != nullptr &&
                            panel->GetCurrentFilterSet() == GetSelectionFilterSet();
    // Controls the kernel enables count while a command runs: a drawing at rest has some too.
    // At rest, a selection's own parameters show, and go to the selected elements.
    static const std::set<int> kNone;
    static const std::set<int> kSelectionParameters{904, 907, 911};
    const bool atRest = GetActiveCommandId() == 0;
    // While a command runs, only what the kernel enabled counts. At rest, a selection brings 904,
    // 907 and 911, and no selection brings nothing.
    const std::set<int>& given = !atRest                    ? m_panelEnabled
                                 : ActiveViewHasSelection() ? kSelectionParameters
                                                            : kNone;
    // The copies' own visibility is updated on every call, even when the tab's visibility stays as
    // it is.
    const bool show = ShowGivenCopies(*tab, setInForce ? panel->GetControls() : nullptr, given);
    // With no change to the tab, m_tabBeforeParameters keeps the tab remembered when the
    // parameters tab last appeared.
    if (show == (tab->IsVisible() != FALSE))
        return;
    if (show) {
        const CXTPRibbonTab* selected = ribbon->GetSelectedTab();
        // This remembers where the user was, or -1 when no tab was selected.
        m_tabBeforeParameters = selected != nullptr ? selected->GetIndex() : -1;
        tab->SetDisabledByUser(false);
        tab->SetVisible(TRUE);
        ribbon->SelectTab(tab->GetIndex());
        return;
    }
    const bool wasSelected = ribbon->GetSelectedTab() == tab;
    tab->SetVisible(FALSE);
    // Kept out of the view tabs' showing while no command gives it controls.
    tab->SetDisabledByUser(true);
    // The earlier tab comes back only if the parameters tab was the selected one, the index is
    // still in range, and that tab is visible. Otherwise the ribbon's selection stays as hiding
    // left it.
    if (wasSelected && m_tabBeforeParameters >= 0 && m_tabBeforeParameters < ribbon->GetTabCount())
        if (const CXTPRibbonTab* before = ribbon->GetTab(m_tabBeforeParameters);
            before != nullptr && before->IsVisible())
            ribbon->SelectTab(m_tabBeforeParameters);
    // The index is always cleared, so a stale one is never used on the next hide.
    m_tabBeforeParameters = -1;
}

// --- questions ---

bool CMainFrame::GetSyspanelButtonStatus(int id, bool& checked, bool& disabled) const {
    CSysPanelToolbar* panel = GetSysPanelToolbar();
    // Without a panel this returns false, and checked and disabled are left untouched.
    return panel != nullptr && panel->GetControlState(id, checked, disabled);
}

std::optional<SysPanelValue> CMainFrame::GetSyspanelControlValue(int id) {
    const SysPanelValue* value = nullptr;
    // In ribbon mode only the ribbon's data answers, with no fall back to the panel. A found value
    // is returned as a copy.
    if (IsRibbonMode())
        value = DVRibbonBar::GetControlData(GetRibbonBar(), id);
    else if (CSysPanelToolbar* panel = GetSysPanelToolbar())
        value = panel->GetControlValue(id);
    if (value == nullptr)
        return std::nullopt;
    return *value;
}

void CMainFrame::GetSyspanelIntValue(int id, std::int32_t& value) const {
    CSysPanelToolbar* panel = GetSysPanelToolbar();
    // value stays as the caller set it when there is no panel or no such control, so the caller's
    // starting value is the default answer.
    if (panel != nullptr && panel->FindControlById(id) != nullptr)
        value = panel->GetControlIntValue(id);
}

void CMainFrame::SplitSyspanelRealValue(const SysPanelValue& record, double& value,
                                        std::int32_t& code) const {
    // Without a panel the outputs are left untouched, even though the split itself is static.
    if (GetSysPanelToolbar() != nullptr)
        CSysPanelToolbar::SplitRealValue(record, value, code);
}

void CMainFrame::SplitSyspanelRealValueAsInt(const SysPanelValue& record, int& value,
                                             std::int32_t& code) const {
    if (GetSysPanelToolbar() != nullptr)
        CSysPanelToolbar::SplitRealValueAsInt(record, value, code);
}

void CMainFrame::GetSyspanelFontName(std::wstring& text, int id) {
    // The text is cleared first, so no font answered means an empty name.
    text.clear();
    if (id == -1)
        id = kDefaultFontControl;
    CXTPControl* control = nullptr;
    // The first ribbon control with the id is kept, and later ones with the same id are ignored.
    if (IsRibbonMode())
        if (DVRibbonBar* ribbon = GetDVRibbonBar())
            ribbon->ForEachControl(
                [&](CXTPControl* each) {
                    if (control == nullptr && each->GetID() == id)
                        control = each;
                },
                true);
    // The panel is searched only when the ribbon gave nothing or ribbon mode is off, by
    // FindControl first and FindControlById second.
    if (CSysPanelToolbar* panel = GetSysPanelToolbar(); control == nullptr && panel != nullptr) {
        control = panel->FindControl(id);
        if (control == nullptr)
            control = panel->FindControlById(id);
    }
    // Only a font of the list is answered: the default entry and no selection leave the
    // command its own default.
    if (auto* font = dynamic_cast<CFontComboBox*>(control);
        font != nullptr && font->GetSelectedFontType() < 3)
        text = font->GetSelectedFontName();
}

std::int32_t CMainFrame::GetSyspanelMode() const {
    CSysPanelToolbar* panel = GetSysPanelToolbar();
    // Without a panel this returns -1, which KeepsDrawingControls does not count as keeping.
    return panel != nullptr ? panel->GetMode() : -1;
}

// The drawing controls go back to their defaults only when the 3D module asks.
bool CMainFrame::DrawingControlsReset() const {
    return CDVCom_Is3D::AsksToResetDrawingControls();
}
