// The manipulator panels: the kernel's controls of a running command carried into every main
// frame, and the runs that keep each panel's controls together on a system panel.
#include "panels/ManipPanel.h"

#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/GenericMainFrame.h"
#include "DravikUI/SelectionFilterToolBar.h"
#include "panels/ManipPanelControls.h"
#include "panels/SysPanelToolbar.h"
#include "xtp/CommandBars.h"
#include "xtp/PaintManager.h"

#include <functional>
#include <vector>

namespace {

// The width of a manipulator's edit, in pixels at 96 dpi.
constexpr int kEditWidth = 75;

// The tags that mark where one panel's run of controls begins and ends on a system panel bar; a
// run of a single control carries only the first tag, and the last tag moves to each control that
// joins the run.
struct RunMarkers {
    DWORD_PTR first;
    DWORD_PTR last;
};

// Only panels 1 and 2 have markers; for any other number this returns false and leaves `markers`
// as it was.
bool MarkersOf(int panelNumber, RunMarkers& markers) {
    if (panelNumber == 1)
        markers = {CSysPanelToolbar::kPanel1First, CSysPanelToolbar::kPanel1Last};
    else if (panelNumber == 2)
        markers = {CSysPanelToolbar::kPanel2First, CSysPanelToolbar::kPanel2Last};
    else
        return false;
    return true;
}

// The index of the first control from `from` on that carries the marker; -1 for none.
int FindMarker(CXTPControls& controls, int from, DWORD_PTR marker) {
    // A negative start is read as 0; the scan is linear over the bar's controls, so the first
    // match wins.
    for (int i = std::max(from, 0); i < controls.GetCount(); ++i)
        if (CXTPControl* control = controls.GetAt(i); control != nullptr && control->GetTag() == marker)
            return i;
    return -1;
}

// The bars of a main frame that the panels reach.
struct FrameBars {
    CFrameWnd* frame = nullptr;
    CSysPanelToolbar* panel = nullptr;
    Dravik::UI::SelectionFilterToolBar* filters = nullptr;
};

// A frame that is not a GenericMainFrame yields bars that are all null, which ForEachFrame skips.
// The panel is the first command bar of the frame that is a CSysPanelToolbar; the filter bar may
// still be null when the frame has none.
FrameBars BarsOf(CFrameWnd* frame) {
    FrameBars bars;
    auto* main = dynamic_cast<Dravik::UI::GenericMainFrame*>(frame);
    if (main == nullptr)
        return bars;
    bars.frame = main;
    if (CXTPCommandBars* commandBars = main->GetCommandBars())
        for (int i = 0; i < commandBars->GetCount() && bars.panel == nullptr; ++i)
            bars.panel = dynamic_cast<CSysPanelToolbar*>(commandBars->GetAt(i));
    bars.filters = dynamic_cast<Dravik::UI::SelectionFilterToolBar*>(main->GetSelectionFilterToolBar());
    return bars;
}

CFrameWnd* ApplicationMainFrame() {
    return dynamic_cast<CFrameWnd*>(UIModuleProxy::Instance().GetMainWindow());
}

// The action runs only for frames that BarsOf recognised as main frames, so it may rely on
// `bars.frame` but must still check `panel` and `filters`.
void ForEachFrame(const std::function<void(const FrameBars&)>& action) {
    UIModuleProxy::Instance().ForEachMainFrame([&](CFrameWnd* frame) {
        const FrameBars bars = BarsOf(frame);
        if (bars.frame != nullptr)
            action(bars);
    });
}

// A frame's filter bar shows over its drawing view only while it holds a control to show: the
// frame looks again once a run's controls came, went, showed or hid.
void UpdateFilterBars() {
    // Frames without a filter bar are skipped.
    ForEachFrame([](const FrameBars& bars) {
        if (auto* main = dynamic_cast<Dravik::UI::GenericMainFrame*>(bars.frame);
            main != nullptr && bars.filters != nullptr)
            main->UpdateViewDependentToolBars();
    });
}

// Every screen control of the object of one kind.
template <class Control> std::vector<Control*> ControlsOf(CDVSysPanelCtrlImpl* object) {
    // Only links whose screen control is of the asked kind are kept, so asking a check box's
    // object for edits gives an empty list and the setters below do nothing for it.
    std::vector<Control*> controls;
    if (object == nullptr)
        return controls;
    for (ManipulatorPanelControl* link : object->GetControls())
        if (auto* control = dynamic_cast<Control*>(link->GetScreenControl()))
            controls.push_back(control);
    return controls;
}

template <class Control> Control* ActiveOf(CDVSysPanelCtrlImpl* object) {
    return dynamic_cast<Control*>(CManipPanel::GetActiveControl(object));
}

} // namespace

// Finds the one copy that the user sees: the first control whose bar is visible and whose site
// lies in the active main frame. The setters change every copy in every frame, while the getters
// read only this one; null when no main frame is active or no copy's bar is visible there.
CXTPControl* CManipPanel::GetActiveControl(CDVSysPanelCtrlImpl* object) {
    if (object == nullptr)
        return nullptr;
    UIModuleProxy& ui = UIModuleProxy::Instance();
    CFrameWnd* current = ui.GetActiveMainFrame();
    if (current == nullptr)
        return nullptr;
    for (ManipulatorPanelControl* link : object->GetControls()) {
        CXTPControl* control = link->GetScreenControl();
        CXTPCommandBar* parent = control->GetParent();
        if (parent == nullptr || !parent->IsVisible())
            continue;
        CWnd* site = parent->GetSite();
        if (site != nullptr && ui.GetMainFrameOfWindow(site->GetSafeHwnd()) == current)
            return control;
    }
    return nullptr;
}

// Takes ownership of `control`: when the panel number has no markers it is released and false
// comes back. Example on a bar without this run: A is added at the end tagged first; B finds no
// last tag, goes at first + 1 tagged last; C clears B's tag, goes at first + 2 tagged last, giving
// A(first) B C(last).
bool CManipPanel::InsertIntoRun(CXTPToolBar& bar, int panelNumber, CXTPControl* control) {
    RunMarkers markers;
    if (control == nullptr)
        return false;
    if (!MarkersOf(panelNumber, markers)) {
        control->InternalRelease();
        return false;
    }
    CXTPControls& controls = *bar.GetControls();
    const int first = FindMarker(controls, 0, markers.first);
    if (first < 0) {
        control->SetTag(markers.first);
        controls.Add(control);
        return true;
    }
    // Searched from the first marker on, so a last tag of this panel before its first one is never
    // taken.
    const int last = FindMarker(controls, first, markers.last);
    if (last >= 0)
        controls.GetAt(last)->SetTag(0);
    // A run of one control grows right after it, not at the bar's end: another run added
    // meanwhile must not end up inside this one.
    const int after = last >= 0 ? last : first;
    control->SetTag(markers.last);
    controls.Add(control, 0, L"", after + 1);
    return true;
}

// The run's controls are gathered before any is removed, because each removal shifts the indices
// of the controls after it. A run with only a first marker loses just that control.
void CManipPanel::RemoveRun(CXTPToolBar& bar, int panelNumber) {
    RunMarkers markers;
    if (!MarkersOf(panelNumber, markers))
        return;
    CXTPControls& controls = *bar.GetControls();
    const int first = FindMarker(controls, 0, markers.first);
    if (first < 0)
        return;
    const int last = FindMarker(controls, first, markers.last);
    std::vector<CXTPControl*> run;
    for (int i = first; i <= (last >= 0 ? last : first); ++i)
        if (CXTPControl* control = controls.GetAt(i))
            run.push_back(control);
    for (CXTPControl* control : run)
        controls.Remove(control); // destroys it, which takes it off its kernel object's list
}

// The keyboard is moved to the frame's active view before its panel's controls are removed, so the
// focus is not left inside a control that goes. Setting `m_beginGroup` makes the next control
// added start a new group.
void CManipPanel::Clear() {
    ForEachFrame([this](const FrameBars& bars) {
        if (bars.panel != nullptr) {
            CWnd* focus = CWnd::GetFocus();
            if (focus != nullptr && ::IsChild(bars.panel->GetSafeHwnd(), focus->GetSafeHwnd())) {
                CFrameWnd* active = bars.frame->GetActiveFrame();
                if (CView* view = active != nullptr ? active->GetActiveView() : nullptr)
                    view->SetFocus();
            }
            bars.panel->SetTrackingMode(FALSE);
            RemoveRun(*bars.panel, m_panelNumber);
        }
        if (bars.filters != nullptr) {
            bars.filters->SetTrackingMode(FALSE);
            bars.filters->RemoveAllControls(static_cast<CDVTypeParentPanel>(m_panelNumber));
        }
    });
    m_beginGroup = true;
    UpdateFilterBars();
}

// Looks only at the application's main window, not at the other main frames.
bool CManipPanel::IsShown() {
    CSysPanelToolbar* panel = BarsOf(ApplicationMainFrame()).panel;
    return panel != nullptr && panel->IsVisible();
}

void CManipPanel::Recalculate() {
    if (CSysPanelToolbar* panel = BarsOf(ApplicationMainFrame()).panel)
        panel->OnRecalcLayout();
}

void CManipPanel::Redraw() {
    if (CSysPanelToolbar* panel = BarsOf(ApplicationMainFrame()).panel;
        panel != nullptr && ::IsWindow(panel->GetSafeHwnd()))
        ::UpdateWindow(panel->GetSafeHwnd());
}

// Each frame gets two controls built on the same object: one in its system panel run and one in
// its filter bar. Only the first control added after Clear begins a group, since `m_beginGroup` is
// cleared here. The filter copy gets the main flag only when asked and only in the application's
// main window.
template <class Control, class Object>
void CManipPanel::add(Object* object, bool sized, bool mainFlagOnCopy) {
    // Edits are 75 pixels wide at 96 dpi, scaled to the screen; unsized controls keep width 0 and
    // are never given one.
    const int width = sized ? CXTPDpi::ScaleX(kEditWidth, 96) : 0;
    CFrameWnd* main = ApplicationMainFrame();
    ForEachFrame([&](const FrameBars& bars) {
        if (bars.panel != nullptr) {
            auto* control = new Control(object);
            if (sized)
                control->SetWidth(width);
            control->SetBeginGroup(m_beginGroup);
            InsertIntoRun(*bars.panel, m_panelNumber, control);
        }
        if (bars.filters != nullptr) {
            auto* copy = new Control(object);
            if (sized)
                copy->SetWidth(width);
            bars.filters->AddControl(copy, static_cast<CDVTypeParentPanel>(m_panelNumber),
                                     mainFlagOnCopy && bars.frame == main);
        }
    });
    m_beginGroup = false;
    UpdateFilterBars();
}

// Edits are sized and flag their copy in the main window; check boxes and labels are neither.
void CManipPanel::AddEdit(CDVSysPanelEditImpl* object) {
    add<CManipPanelEdit>(object, true, true);
}

void CManipPanel::AddCheckBox(CDVSysPanelCheckBoxImpl* object) {
    add<CManipPanelCheckBox>(object, false, false);
}

void CManipPanel::AddLabel(CDVSysPanelLabelImpl* object) {
    add<CManipPanelLabel>(object, false, false);
}

void CManipPanel::SetEnabled(CDVSysPanelCtrlImpl* object, bool enabled) {
    for (CXTPControl* control : ControlsOf<CXTPControl>(object))
        control->SetEnabled(enabled);
}

// Showing or hiding may leave a filter bar with nothing to show, so the frames look at their
// filter bars again.
void CManipPanel::SetVisible(CDVSysPanelCtrlImpl* object, bool visible) {
    for (CXTPControl* control : ControlsOf<CXTPControl>(object))
        control->SetVisible(visible);
    UpdateFilterBars();
}

bool CManipPanel::IsEnabled(CDVSysPanelCtrlImpl* object) {
    CXTPControl* control = GetActiveControl(object);
    return control != nullptr && control->GetEnabled();
}

// The kernel's 16-bit variable is widened to the record's 32-bit field, and the record carries no
// text.
void CManipPanel::SetValue(CDVSysPanelCtrlImpl* object, Dravik::DVDocument* document, double value,
                           std::int16_t variable) {
    const SysPanelValue record{value, static_cast<std::int32_t>(variable), 0, L""};
    // Each copy takes it only when the document is its frame's active one.
    for (IDataExchange* exchange : ControlsOf<IDataExchange>(object))
        exchange->SetValue(document, record);
}

// False when the active frame has no copy or the copy holds no record; `value` and `variable` are
// then left as they were.
bool CManipPanel::GetValue(CDVSysPanelCtrlImpl* object, double& value, std::int32_t& variable) {
    auto* exchange = ActiveOf<IDataExchange>(object);
    const SysPanelValue* record = exchange != nullptr ? exchange->GetValue() : nullptr;
    if (record == nullptr)
        return false;
    value = record->Real;
    variable = record->Variable;
    return true;
}

void CManipPanel::SetSigned(CDVSysPanelCtrlImpl* object, bool isSigned) {
    for (CSyspanelEdit* edit : ControlsOf<CSyspanelEdit>(object))
        edit->SetSigned(isSigned);
}

// Reads as signed when the active frame has no edit of this object.
bool CManipPanel::IsSigned(CDVSysPanelCtrlImpl* object) {
    auto* edit = ActiveOf<CSyspanelEdit>(object);
    return edit == nullptr || edit->IsSigned();
}

void CManipPanel::SetPrecision(CDVSysPanelCtrlImpl* object, double precision) {
    for (CSyspanelEdit* edit : ControlsOf<CSyspanelEdit>(object))
        edit->SetPrecision(precision);
}

// Gives 0 when the active frame has no edit of this object.
double CManipPanel::GetPrecision(CDVSysPanelCtrlImpl* object) {
    auto* edit = ActiveOf<CSyspanelEdit>(object);
    return edit != nullptr ? edit->GetPrecision() : 0.0;
}

// Making an edit read-only replaces its whole edit style and flags with the read-only ones;
// clearing it removes only those bits, so any other bits it had before are not brought back.
void CManipPanel::SetReadOnly(CDVSysPanelCtrlImpl* object, bool readOnly) {
    for (CManipPanelEdit* edit : ControlsOf<CManipPanelEdit>(object)) {
        edit->SetReadOnly(readOnly);
        if (readOnly) {
            edit->SetEditStyle(CManipPanelEdit::kReadOnlyStyle);
            edit->SetFlags(CManipPanelEdit::kSkipFocus);
        } else {
            edit->SetEditStyle(edit->GetEditStyle() & ~CManipPanelEdit::kReadOnlyStyle);
            edit->SetFlags(edit->GetFlags() & ~CManipPanelEdit::kSkipFocus);
        }
    }
}

// Only the copy in the active main frame takes the keyboard, and only when its edit window exists.
void CManipPanel::SetFocus(CDVSysPanelCtrlImpl* object) {
    auto* edit = ActiveOf<CXTPControlEdit>(object);
    if (CWnd* window = edit != nullptr ? edit->GetEditCtrl() : nullptr;
        window != nullptr && ::IsWindow(window->GetSafeHwnd()))
        window->SetFocus();
}

// Every copy with a live edit window gets the same selection; the caret is scrolled into view
// unless `noScroll` is set.
void CManipPanel::SetSelection(CDVSysPanelCtrlImpl* object, int start, int end, bool noScroll) {
    for (CXTPControlEdit* edit : ControlsOf<CXTPControlEdit>(object)) {
        CWnd* window = edit->GetEditCtrl();
        if (window == nullptr || !::IsWindow(window->GetSafeHwnd()))
            continue;
        window->SendMessage(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
        if (!noScroll)
            window->SendMessage(EM_SCROLLCARET, 0, 0);
    }
}

void CManipPanel::SetChecked(CDVSysPanelCtrlImpl* object, bool checked) {
    for (CManipPanelCheckBox* box : ControlsOf<CManipPanelCheckBox>(object))
        box->SetChecked(checked);
}

bool CManipPanel::IsChecked(CDVSysPanelCtrlImpl* object) {
    // Without a copy in the active frame the box reads as unchecked; otherwise -1 and any nonzero
    // state read as checked.
    auto* box = ActiveOf<CManipPanelCheckBox>(object);
    if (box == nullptr)
        return false;
    // An unset state (-1) would be the action's; this tool kit's boxes have no action.
    return box->GetChecked() == -1 || box->GetChecked() != FALSE;
}

void CManipPanel::SetCaption(CDVSysPanelCtrlImpl* object, const std::wstring& caption) {
    for (CManipPanelLabel* label : ControlsOf<CManipPanelLabel>(object))
        label->SetCaption(caption.c_str());
}

// Gives an empty caption when the active frame has no label of this object.
std::wstring CManipPanel::GetCaption(CDVSysPanelCtrlImpl* object) {
    auto* label = ActiveOf<CManipPanelLabel>(object);
    return label != nullptr ? std::wstring(label->GetCaption().GetString()) : std::wstring();
}
