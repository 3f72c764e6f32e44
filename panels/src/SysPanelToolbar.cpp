/*
 * Builds the system panel's toolbar and keeps a registry, sorted by id, of the controls it hands
 * to the command bars, each held by one reference of its own. RegisterSyspanelControls fills the
 * registry once, and RegisterControl measures each control so the bar's button size fits the
 * tallest. When the bars build the bar by id, OnCreateControl gives out the registered instance,
 * so values set and read through IDataExchange reach the controls the panel answers with.
 * BeginConfiguration and EndConfiguration nest, and only the outermost pair locks redraw and lays
 * out the filter group once at the end.
 */
#include "panels/SysPanelToolbar.h"

#include "DravikKernel/UIModuleProxy.h"
#include "DravikUI/CommandBarHelpers.h"
#include "DravikUI/SelectionButtons.h"
#include "DravikUI/SelectionFilterToolBar.h"
#include "panels/SysPanelControls.h"
#include "xtp/ImageManager.h"
#include "xtp/PaintManager.h"

#include <algorithm>

namespace {

// Id answered in OnCreateControl with a new icon-style button popup instead of a registered
// control.
constexpr int kDropDownIconId = 1869;
// Ids in this inclusive range that are not registered get a fresh selection filter button in
// OnCreateControl.
constexpr int kFirstFilterId = CSysPanelToolbar::kFirstFilterId;
constexpr int kLastFilterId = CSysPanelToolbar::kLastFilterId;

// Starts at 96 on each axis, the DPI at which scale() leaves a value unchanged.
struct Dpi {
    int x = 96;
    int y = 96;
};

// The product is taken in 64 bits so value * numerator cannot overflow int before the division,
// which truncates toward zero: scale(22, 144, 96) is 3168 / 96 = 33.
int scale(int value, int numerator, int denominator) {
    return static_cast<int>(static_cast<long long>(value) * numerator / denominator);
}

Dpi screenDpi() {
    return Dpi{CXTPDpi::GetDPIX(), CXTPDpi::GetDPIY()};
}

// Binary search for the first entry whose id is not less than id; the registry must stay sorted by
// id ascending, which RegisterControl keeps by inserting at exactly this position.
auto lowerBound(const std::vector<std::pair<std::int32_t, CXTPControl*>>& registry, int id) {
    return std::lower_bound(registry.begin(), registry.end(), id,
                            [](const auto& entry, int key) { return entry.first < key; });
}

// The registration table: what each id of the panel is made as.
struct RegistrationEntry {
    int id;
    CXTPControl* (*make)();
};

// Each make() returns a new control holding one reference; the add lambda in
// RegisterSyspanelControls registers it and then drops that reference, leaving the registry as
// owner.
const RegistrationEntry kRegistration[] = {
    {910, []() -> CXTPControl* { return new CStaticImageControl(218); }},
    {908, []() -> CXTPControl* { return new CStaticImageControl(43173); }},
    {906, []() -> CXTPControl* { return new CStaticImageControl(42977); }},
    {911, []() -> CXTPControl* { return new CLayerPopupControl; }},
    {912, []() -> CXTPControl* { return new LCSPopupControl; }},
    {907, []() -> CXTPControl* { return new CSyspanelEdit(L"Level", 2, -1.0); }},
    {909, []() -> CXTPControl* { return new CSyspanelEdit(L"Priority", 2, -1.0); }},
    {904, []() -> CXTPControl* { return new CColorPopupControl; }},
    {914, []() -> CXTPControl* { return new CFontComboBox(nullptr); }},
    {915, []() -> CXTPControl* { return new CSyspanelEdit(L"FontSize", 9, -1.0); }},
    {918, []() -> CXTPControl* { return new CMaterialPopup(false); }},
    {905, []() -> CXTPControl* { return new CMaterialPopup(true); }},
};

// The controls that mirror a command's state, by command.
struct CommandMirror {
    unsigned command;
    int control;
};

// UpdateControlStatesFromCommands copies each command's enabled and checked state onto the control
// with the paired id.
constexpr CommandMirror kCommandMirrors[] = {
    {1289, 922}, {1290, 923}, {1291, 924}, {1292, 925}, {1293, 926}, {1294, 927},
    {1295, 928}, {1296, 929}, {1297, 930}, {1298, 931}, {1320, 951}, {1327, 952},
};

} // namespace

IMPLEMENT_DYNCREATE(CSysPanelToolbar, Dravik::UI::FixableToolBar)

namespace {

// The numeric edits and the font combo box: the controls with an edit window of their own.
CWnd* editWindowOf(CXTPControl* control) {
    // Only these two types count as edits, and the static_cast depends on both deriving from
    // CXTPControlEdit; null also comes back when the edit window is not created yet or is already
    // destroyed.
    if (dynamic_cast<CSyspanelEdit*>(control) == nullptr && dynamic_cast<CFontComboBox*>(control) == nullptr)
        return nullptr;
    CWnd* edit = static_cast<CXTPControlEdit*>(control)->GetEditCtrl();
    return edit != nullptr && ::IsWindow(edit->GetSafeHwnd()) ? edit : nullptr;
}

} // namespace

void CSysPanelControls::OnControlAdded(CXTPControl* control) {
    CXTPControls::OnControlAdded(control);
    if (CWnd* edit = editWindowOf(control))
        edit->ShowWindow(SW_SHOW);
}

// Removing a filter button restores the icon and tooltip it saved at registration, and an edit
// window is hidden so it does not stay on screen after its control leaves the bar.
void CSysPanelControls::OnControlRemoved(CXTPControl* control) {
    CXTPControls::OnControlRemoved(control);
    if (auto* filter = dynamic_cast<Dravik::UI::SelectionFilterButton*>(control))
        filter->RestoreDefaults();
    if (CWnd* edit = editWindowOf(control))
        edit->ShowWindow(SW_HIDE);
}

// A docked bar with nothing to show collapses to zero size instead of taking its normal extent.
CSize CSysPanelToolbar::CalcDynamicSize(int nLength, DWORD dwMode) {
    if (Dravik::UI::IsDockedWithNothingToShow(this))
        return CSize(0, 0);
    return FixableToolBar::CalcDynamicSize(nLength, dwMode);
}

// Buttons start at 22 pixels at 96 DPI, scaled per axis (144 DPI gives 33 x 33); measure() may
// grow this later.
CSysPanelToolbar::CSysPanelToolbar() {
    SetControls(new CSysPanelControls);
    const Dpi dpi = screenDpi();
    m_buttonSize = CSize(scale(22, dpi.x, 96), scale(22, dpi.y, 96));
}

// Releases the registry's reference on each entry and the creation references of the selection and
// geometric type buttons, which never go through the add lambda.
CSysPanelToolbar::~CSysPanelToolbar() {
    // A lock left open must not pass to a bar made later at the same address.
    while (Dravik::UI::IsRedrawLocked(this))
        Dravik::UI::UnlockRedraw(this);
    for (auto& [id, control] : m_registry)
        control->InternalRelease();
    for (CXTPControl* control : {m_g1Selection, m_lazySelection, m_selectionMode})
        if (control != nullptr)
            control->InternalRelease();
    for (CXTPControl* control : m_geometricTypes)
        if (control != nullptr)
            control->InternalRelease();
}

// Runs once: a non-empty registry means registration already happened. The selection and geometric
// type buttons live in their own members; the geometric ones start hidden, and only the first
// begins a group.
void CSysPanelToolbar::RegisterSyspanelControls() {
    if (!m_registry.empty())
        return;
    m_g1Selection = new Dravik::UI::G1SelectionButton;
    m_lazySelection = new Dravik::UI::LazyGeometrySelectionButton;
    m_selectionMode = new Dravik::UI::SelectionModePopup;
    const auto& types = Dravik::UI::GetGeometricTypes();
    for (size_t i = 0; i < types.size(); ++i) {
        auto* button = new Dravik::UI::GeometricTypePopupButton(types[i]);
        button->SetVisible(FALSE);
        button->SetBeginGroup(i == 0);
        m_geometricTypes[i] = button;
    }
    // RegisterControl takes its own reference when it inserts, so dropping the creation reference
    // here leaves the registry holding the only one.
    auto add = [this](int id, CXTPControl* control) {
        RegisterControl(id, control);
        control->InternalRelease(); // the registry holds its own reference
    };
    for (const RegistrationEntry& entry : kRegistration)
        add(entry.id, entry.make());
    CXTPImageManager* images = imageManager();
    // Each filter button is tagged with its position in the built-in enumeration: 0, 1, 2 and so
    // on.
    DWORD_PTR order = 0;
    Dravik::UI::ForEachBuiltinFilterButton([&](const Dravik::UI::BuiltinFilterButton& builtin) {
        auto* button = new Dravik::UI::SelectionFilterButton(builtin.Id, builtin.Flag);
        button->SetTag(order++);
        // Icon 0 loads nothing, though the button still gets icon id 0.
        if (builtin.Icon != 0)
            Dravik::UI::SelectionFilterToolBar::LoadIcon(images, builtin.Icon, builtin.Type);
        button->SetIconId(builtin.Icon);
        button->SetTooltip(builtin.ToolTip.c_str());
        // Saved after icon and tooltip are set, so RestoreDefaults in
        // CSysPanelControls::OnControlRemoved goes back to these.
        button->SaveDefaultIconAndToolTip();
        add(builtin.Id, button);
    });
}

// Sets id, manual-update flag and, unless width is -1 or already equal, the width, and initializes
// any IDataExchange on every call. A reference is taken only when the id is new; for a duplicate
// id the existing entry stays. The control is measured in either case.
void CSysPanelToolbar::RegisterControl(int id, CXTPControl* control, int width) {
    if (control == nullptr)
        return;
    control->SetID(id);
    control->SetFlags(kManualUpdate);
    if (width != -1 && control->GetWidth() != width)
        control->SetWidth(width);
    if (auto* exchange = dynamic_cast<IDataExchange*>(control))
        exchange->Initialize();
    auto at = lowerBound(m_registry, id);
    if (at == m_registry.end() || at->first != id) {
        control->InternalAddRef();
        m_registry.insert(m_registry.begin() + (at - m_registry.cbegin()), {id, control});
    }
    measure(control);
}

// A control measures only inside a collection, so one in none is added for the call and removed
// again. m_buttonSize grows to the tallest height. Its width equals the height at square DPI;
// otherwise the height goes back to 96 DPI by y and is scaled by x. Height 30 at 144 x 120 DPI
// gives 30*96/120 = 24, then 24*144/96 = 36, so 36 x 30.
void CSysPanelToolbar::measure(CXTPControl* control) {
    const bool borrowed = control->GetControls() == nullptr;
    if (borrowed) {
        // The collection releases what it removes: hold the reference it will give back, so a
        // control nobody registered is still the caller's to release.
        control->InternalAddRef();
        GetControls()->Add(control, control->GetID());
    }
    CClientDC dc(this);
    const CSize size = control->GetSize(&dc);
    if (size.cy > m_buttonSize.cy) {
        const Dpi dpi = screenDpi();
        const int width = dpi.x == dpi.y ? size.cy : scale(scale(size.cy, 96, dpi.y), dpi.x, 96);
        m_buttonSize = CSize(width, size.cy);
    }
    if (borrowed)
        GetControls()->Remove(control);
}

// Looks only in the registry; an unregistered id gives null.
CXTPControl* CSysPanelToolbar::FindControlById(int id) const {
    auto at = lowerBound(m_registry, id);
    return at != m_registry.end() && at->first == id ? at->second : nullptr;
}

// Checked in order: the drop-down icon id, then a registered id, whose shared instance gets an
// extra reference for the bar so bar and registry each hold one, then the filter range. Returning
// false leaves creation to the caller.
bool CSysPanelToolbar::OnCreateControl(XTP_COMMANDBARS_CREATECONTROL& request) {
    const int id = static_cast<int>(request.nID);
    if (id == kDropDownIconId) {
        auto* popup = new CXTPControlPopup;
        popup->SetType(xtpControlButtonPopup);
        popup->SetStyle(xtpButtonIcon);
        request.pControl = popup;
        return true;
    }
    if (CXTPControl* registered = FindControlById(id)) {
        registered->InternalAddRef();
        request.pControl = registered;
        return true;
    }
    if (id >= kFirstFilterId && id <= kLastFilterId) {
        request.pControl = new Dravik::UI::SelectionFilterButton(id, false);
        return true;
    }
    return false;
}

// The panel shares the bars' counted lock, so that the frame's own lock around its update and a
// configuration opened inside it end together, and nothing is painted half-configured.
void CSysPanelToolbar::lockRedraw() {
    Dravik::UI::LockRedraw(this);
}

void CSysPanelToolbar::unlockRedraw() {
    Dravik::UI::UnlockRedraw(this);
}

bool CSysPanelToolbar::IsRedrawLocked() const {
    return Dravik::UI::IsRedrawLocked(this);
}

// Only the outermost of nested calls takes the redraw lock.
void CSysPanelToolbar::BeginConfiguration() {
    if (m_configurationDepth++ == 0)
        lockRedraw();
}

// An unmatched call at depth 0 does nothing. The outermost end counts a filter layout, lays out
// the filter group and delays the bar's layout before unlocking, so painting resumes only after
// the layout is set.
void CSysPanelToolbar::EndConfiguration() {
    if (m_configurationDepth == 0)
        return;
    if (--m_configurationDepth == 0) {
        ++m_filterLayouts;
        layoutFilterGroup();
        DelayLayout();
        unlockRedraw();
    }
}

// The lock spans both loops, so nothing is painted between a control's reset and its disabling.
void CSysPanelToolbar::DisableSystemPanelControls() {
    lockRedraw();
    for (CXTPControl* control : *GetControls()) {
        if (auto* exchange = dynamic_cast<IDataExchange*>(control))
            exchange->Reset();
        control->SetEnabled(FALSE);
    }
    // The values the panel answers with are the registered controls': a copy on the bar (a
    // restored or customised layout) is not the one that holds them, and a value left there
    // would be read back as current.
    for (const auto& [id, control] : m_registry)
        if (auto* exchange = dynamic_cast<IDataExchange*>(control))
            exchange->Reset();
    unlockRedraw();
}

void CSysPanelToolbar::EnableControl(int id, bool enabled) {
    if (CXTPControl* control = FindControl(id)) {
        control->SetFlags(kManualUpdate);
        control->SetEnabled(enabled);
    }
}

void CSysPanelToolbar::SetControlState(int id, bool checked, bool disabled) {
    if (CXTPControl* control = FindControl(id)) {
        control->SetFlags(kManualUpdate);
        control->SetEnabled(!disabled);
        control->SetChecked(checked);
    }
}

// When no control has the id, false comes back and checked and disabled keep whatever they held.
bool CSysPanelToolbar::GetControlState(int id, bool& checked, bool& disabled) const {
    CXTPControl* control = FindControl(id);
    if (control == nullptr)
        return false;
    checked = control->GetChecked() != FALSE;
    disabled = control->GetEnabled() == FALSE;
    return true;
}

// Writes only to the registered control. It is enabled even when it takes no values or when its
// IDataExchange declines the value.
void CSysPanelToolbar::SetControlValue(Dravik::DVDocument* document, int id, const SysPanelValue& value) {
    CXTPControl* control = FindControlById(id);
    if (control == nullptr)
        return;
    if (auto* exchange = dynamic_cast<IDataExchange*>(control))
        exchange->SetValue(document, value);
    control->SetEnabled(TRUE);
}

void CSysPanelToolbar::SetRealValue(Dravik::DVDocument* document, int id, double value,
                                    std::int32_t variable) {
    // The integer field is 0 and the text is empty.
    SetControlValue(document, id, SysPanelValue{value, variable, 0, {}});
}

void CSysPanelToolbar::SetRealValueFromInt(Dravik::DVDocument* document, int id, int value,
                                           std::int32_t variable) {
    SetRealValue(document, id, static_cast<double>(value), variable);
}

void CSysPanelToolbar::SetIntValue(Dravik::DVDocument* document, int id, std::int32_t value) {
    SetControlValue(document, id, IntegerValue(value));
}

void CSysPanelToolbar::SetFontValue(Dravik::DVDocument* document, int id, const std::wstring& face) {
    auto* font = dynamic_cast<CFontComboBox*>(FindControlById(id));
    if (font == nullptr)
        return;
    SysPanelValue record;
    record.Text = face;
    font->SetValue(document, record); // takes it only for its frame's active document
    font->SetEnabled(TRUE);
}

const SysPanelValue* CSysPanelToolbar::GetControlValue(int id) {
    auto* exchange = dynamic_cast<IDataExchange*>(FindControlById(id));
    return exchange != nullptr ? exchange->GetValue() : nullptr;
}

std::int32_t CSysPanelToolbar::GetControlIntValue(int id) {
    const SysPanelValue* value = GetControlValue(id);
    // 0 when the id has no registered control that takes values.
    return value != nullptr ? value->Integer : 0;
}

double CSysPanelToolbar::GetControlRealValue(int id, std::int32_t& code) {
    const SysPanelValue* value = GetControlValue(id);
    // With no such control, code is -1 and the result is 0.0.
    code = value != nullptr ? value->Variable : -1;
    return value != nullptr ? value->Real : 0.0;
}

int CSysPanelToolbar::GetControlRealValueAsInt(int id, std::int32_t& code) {
    // Truncates toward zero: 2.9 gives 2, -2.9 gives -2.
    return static_cast<int>(GetControlRealValue(id, code));
}

// Copies from a control, for example a copy on the bar, into the registered control with the same
// id; nothing happens if either side lacks IDataExchange.
void CSysPanelToolbar::CopyControlValue(CXTPControl* control) {
    auto* source = dynamic_cast<IDataExchange*>(control);
    if (source == nullptr)
        return;
    if (auto* target = dynamic_cast<IDataExchange*>(FindControlById(control->GetID())))
        target->CopyValueFrom(*source);
}

// Runs inside a configuration, so layout and repaint happen once at the end. Entries past
// kMaxCommandButtons are dropped, and the buttons are looked up by command id after replaceButtons
// has placed them. The result is always true.
bool CSysPanelToolbar::SetCommandButtons(const std::vector<CommandButton>& buttons) {
    BeginConfiguration();
    m_filterSet = -1;
    const size_t count = std::min(buttons.size(), static_cast<size_t>(kMaxCommandButtons));
    std::vector<UINT> ids(count);
    for (size_t i = 0; i < count; ++i)
        ids[i] = static_cast<UINT>(buttons[i].CommandId);
    replaceButtons(ids);
    OnIdleUpdateCmdUI();
    if (count != 0) {
        CXTPImageManager* images =
            GetCommandBars() != nullptr ? GetCommandBars()->GetImageManager() : nullptr;
        for (size_t i = 0; i < count; ++i) {
            const CommandButton& entry = buttons[i];
            CXTPControl* button = FindControl(entry.CommandId);
            // With a string id, icon and tooltip go on the button, a filter button through its own
            // setter. Without one, the image for IconId is copied under the command id only when
            // that command has no icon set yet.
            if (entry.StringId != 0) {
                if (auto* filter = dynamic_cast<Dravik::UI::SelectionFilterButton*>(button))
                    filter->SetIconAndToolTip(entry.IconId, LoadSystemPanelString(entry.StringId).c_str());
                else if (button != nullptr) {
                    button->SetIconId(entry.IconId);
                    button->SetTooltip(LoadSystemPanelString(entry.StringId).c_str());
                }
            } else if (images != nullptr &&
                       images->GetIconSet(static_cast<UINT>(entry.CommandId)) == nullptr) {
                if (CXTPImageManagerIcon* icon = images->GetImage(static_cast<UINT>(entry.IconId)))
                    images->SetIcon(icon->GetIcon(), static_cast<UINT>(entry.CommandId));
            }
            if (button != nullptr) {
                button->SetFlags(kManualUpdate);
                button->SetEnabled(TRUE);
            }
        }
        OnIdleUpdateCmdUI();
    }
    EndConfiguration();
    return true;
}

// A command whose state cannot be read is skipped, and its control keeps its current state.
void CSysPanelToolbar::UpdateControlStatesFromCommands() {
    for (const CommandMirror& mirror : kCommandMirrors) {
        bool enabled = false;
        bool checked = false;
        if (!UIModuleProxy::Instance().CommandStateGet(mirror.command, enabled, checked))
            continue;
        if (CXTPControl* control = FindControl(mirror.control)) {
            control->SetFlags(kManualUpdate);
            control->SetEnabled(enabled);
            control->SetChecked(checked);
        }
    }
}
