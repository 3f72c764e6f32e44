// The system panel's selection-filter buttons and selection-mode controls, as the frame relays
// the kernel's requests for them.
#include "panels/SysPanelToolbar.h"

#include "DVDiagnostics/DVLog.h"
#include "DVTextCore/I18n.h"
#include "DravikKernel/KernelServices.h"
#include "DravikUI/SelectionFilterToolBar.h"
#include "DravikUI/SelectionFilters.h"
#include "xtp/CommandBars.h"
#include "xtp/ImageManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

using Dravik::UI::SelectionFilterButton;

// One filter set: its number and its button ids in bar order, where 0 is a group break rather than
// a button.
struct FilterSetRow {
    int set;
    std::vector<UINT> ids;
};

// One filter button's look: command id, icon id, kernel string id, and the translation key used
// only when the string id is 0.
struct FilterConfig {
    int id;
    int icon;
    UINT stringId;
    const char* key;
};

struct FilterConfigRow {
    int set;
    std::vector<FilterConfig> buttons;
};

// The filter sets in the order they are searched: each set's buttons, 0 beginning a group.
const FilterSetRow kFilterSets[] = {
    {0, {1079, 911, 1044, 907, 910, 909, 2031, 904}},
    {2, {1079, 911, 1044, 907, 910, 909, 2031, 904, 914, 915}},
    {4, {1079, 911, 1044, 907, 910, 909, 2031, 904, 908, 918}},
    {42, {1079, 911, 1044, 907, 910, 909, 2031, 904, 908, 918}},
    {5, {1079, 911,  1044, 907,  910,  909,  2031, 904,  1250, 1869,
         0,    2701, 2702, 2703, 2704, 2705, 2706, 2707, 2708, 2709}},
    {6, {1289, 1290, 1291, 0, 1292, 1293, 1294, 1295, 0,   1298, 0,
         1320, 0,    1296, 0, 1297, 0,    1327, 904,  906, 914,  915}},
    {7, {1079, 911, 1044, 907, 910, 909, 2031, 904}},
    {13, {1079, 911,  1044, 907,  910,  909,  2031, 904,  1250, 1869, 0,    2713,
          2714, 2712, 2715, 2716, 2717, 2718, 2719, 2720, 2721, 0,    2792, 2791}},
    {46, {1079, 911,  1044, 907,  910, 909,  2031, 904,  1250, 1869,
          0,    2704, 2706, 2703, 0,   2718, 2717, 2719, 2724, 2715}},
    {43, {1079, 911, 1044, 907, 910, 909, 2031, 904, 1250, 1869, 0, 2704, 2706, 2703}},
    {44, {1079, 911, 1044, 907, 910, 909, 2031, 904, 1250, 1869, 0, 2718, 2717, 2719, 2724, 2715}},
    {45, {1079, 911, 1044, 907, 910, 909, 2031, 904, 1250, 1869, 0, 2717, 2715, 2716}},
    {16, {1079, 911, 1044, 907, 910, 909, 2031, 904}},
    {41, {1079, 911, 1044, 907, 910, 909, 2031, 904}},
    {17, {1079, 911, 1044, 907, 910, 909, 2031, 904}},
    {18,
     {1079, 911, 1044, 907, 910, 909, 2031, 904, 1250, 1869, 0, 2713, 2714, 2712, 2715, 2716, 2717, 2718,
      2719}},
    {19, {1079, 911, 1044, 907, 910, 909, 2031, 904, 918, 0, 2713, 2720, 2717, 2715}},
    {20, {1079, 911, 1044, 907, 910, 909, 2031, 904}},
    {21, {1079, 911, 1044, 907, 910, 909, 2031, 904, 1250, 1869, 0, 2713, 2720, 2718, 2717, 2722}},
    {22, {1079, 911, 1044, 907, 910, 909, 2031, 904, 1250, 1869, 0, 2720, 2718, 2717}},
    {23, {1079, 911, 1044, 907, 910, 909, 2031, 904, 918, 0, 2717, 2733, 2734, 2735, 2736}},
    {24,
     {1079, 911, 1044, 907, 910, 909, 2031, 904, 1250, 0, 2713, 2714, 2712, 2715, 2716, 2717, 2718, 2720}},
    {25, {1079, 911, 1044, 907, 910, 909, 2031, 904, 918, 0, 2717, 2718, 2719}},
    {26, {1079, 911, 1044, 907, 910, 909, 2031, 904, 918, 0, 2717, 2718, 2719}},
    {27, {1079, 911, 1044, 907, 910, 909, 2031, 904, 918, 0, 2720, 2718, 2717}},
    {28, {1079, 911, 1044, 907, 910, 909, 2031, 904, 1250, 1869, 0, 2716, 2722, 2723}},
    {29, {1079, 911, 1044, 907, 910, 909, 2031, 904, 1250, 1869}},
    {30, {1079, 911, 1044, 907, 910, 909, 2031, 904, 918}},
    {32, {2739, 2738, 2740, 0, 2701, 2702, 2703, 2704, 2705, 2706, 2707, 2708, 2709}},
    {47, {2702, 2703}},
    {49, {2718, 2713, 2720, 2724, 2712}},
    {50, {2703, 2702, 2704}},
    {36, {2703, 2702, 2704}},
    {33, {2712, 2725, 2716, 2717}},
    {51, {2718, 2724}},
    {31, {2713, 2714, 2715, 2712, 2716, 2717, 2718, 2719, 2720, 2721}},
};

// The pictures and tips each set gives its filter buttons: a string id of the kernel, or a
// translation key where the string id is 0.
const FilterConfigRow kFilterConfigurations[] = {
    {5,
     {{2701, 4132, 16556, nullptr},
      {2702, 4134, 16557, nullptr},
      {2703, 4137, 16558, nullptr},
      {2704, 4140, 16559, nullptr},
      {2705, 4139, 16560, nullptr},
      {2706, 4138, 16561, nullptr},
      {2707, 4141, 16562, nullptr},
      {2708, 4142, 16563, nullptr},
      {2709, 4143, 16564, nullptr}}},
    {13,
     {{2713, 4118, 16565, nullptr},
      {2714, 4121, 16566, nullptr},
      {2715, 4119, 16567, nullptr},
      {2712, 378, 16568, nullptr},
      {2716, 4126, 16569, nullptr},
      {2717, 4130, 16570, nullptr},
      {2718, 4128, 16571, nullptr},
      {2719, 4129, 16572, nullptr},
      {2720, 4127, 16573, nullptr},
      {2721, 4143, 16564, nullptr}}},
    {18,
     {{2713, 4118, 16565, nullptr},
      {2714, 4121, 16566, nullptr},
      {2715, 4119, 16567, nullptr},
      {2712, 378, 16568, nullptr},
      {2716, 4126, 16569, nullptr},
      {2717, 4130, 16570, nullptr},
      {2718, 4128, 16571, nullptr},
      {2720, 4127, 16573, nullptr}}},
    {19,
     {{2713, 4118, 16565, nullptr},
      {2720, 4127, 16573, nullptr},
      {2718, 4128, 16571, nullptr},
      {2715, 4119, 16567, nullptr}}},
    {21,
     {{2713, 4118, 16565, nullptr},
      {2720, 4127, 16573, nullptr},
      {2718, 4128, 16571, nullptr},
      {2717, 4130, 16570, nullptr}}},
    {22, {{2720, 4127, 16573, nullptr}, {2718, 4128, 16571, nullptr}, {2717, 4130, 16570, nullptr}}},
    {23,
     {{2717, 980, 40436, nullptr},
      {2733, 400, 40281, nullptr},
      {2734, 401, 40282, nullptr},
      {2735, 402, 12574, nullptr},
      {2736, 403, 40437, nullptr}}},
    {24,
     {{2713, 4118, 16565, nullptr},
      {2714, 4121, 16566, nullptr},
      {2715, 4119, 16567, nullptr},
      {2712, 378, 16568, nullptr},
      {2716, 4126, 16569, nullptr},
      {2717, 4130, 16570, nullptr},
      {2718, 4128, 16571, nullptr},
      {2720, 4127, 16573, nullptr}}},
    {25, {{2717, 4130, 16570, nullptr}, {2718, 4128, 16571, nullptr}, {2719, 4129, 16572, nullptr}}},
    {26, {{2717, 4130, 16570, nullptr}, {2718, 4128, 16571, nullptr}, {2719, 4129, 16572, nullptr}}},
    {27, {{2720, 4127, 16573, nullptr}, {2718, 4128, 16571, nullptr}, {2717, 4130, 16570, nullptr}}},
    {28, {{2716, 4126, 16445, nullptr}, {2722, 4242, 13993, nullptr}, {2723, 4331, 41197, nullptr}}},
    {32,
     {{2739, 40834, 0, "electric.filter.circuitelement"},
      {2738, 40832, 0, "electric.filter.circuitlink"},
      {2740, 40837, 0, "electric.filter.circuitlink.group"},
      {2741, 40930, 0, "electric.filter.circuitbus"},
      {2706, 4138, 16561, nullptr},
      {2701, 4132, 16556, nullptr},
      {2702, 4134, 16557, nullptr},
      {2703, 4137, 16558, nullptr},
      {2704, 4140, 16559, nullptr},
      {2705, 4139, 16560, nullptr},
      {2706, 4138, 16561, nullptr},
      {2707, 4141, 16562, nullptr},
      {2708, 4142, 16563, nullptr},
      {2709, 4143, 16564, nullptr}}},
    {33,
     {{2712, 378, 16568, nullptr},
      {2725, 4117, 13819, nullptr},
      {2716, 4126, 16569, nullptr},
      {2717, 4130, 16570, nullptr}}},
    {36, {{2703, 4137, 16558, nullptr}, {2702, 4134, 16557, nullptr}, {2704, 4140, 16559, nullptr}}},
    {43, {{2704, 4140, 16559, nullptr}, {2706, 4138, 16561, nullptr}, {2703, 4137, 16558, nullptr}}},
    {44,
     {{2718, 4128, 16571, nullptr},
      {2717, 4130, 16570, nullptr},
      {2719, 4129, 16572, nullptr},
      {2724, 4122, 11522, nullptr},
      {2715, 4119, 16567, nullptr}}},
    {45, {{2717, 4130, 16570, nullptr}, {2715, 4119, 16567, nullptr}, {2716, 4126, 16569, nullptr}}},
    {46,
     {{2704, 4140, 16559, nullptr},
      {2706, 4138, 16561, nullptr},
      {2703, 4137, 16558, nullptr},
      {2718, 4128, 16571, nullptr},
      {2717, 4130, 16570, nullptr},
      {2719, 4129, 16572, nullptr},
      {2724, 4122, 11522, nullptr},
      {2715, 4119, 16567, nullptr}}},
    {49,
     {{2718, 4128, 16571, nullptr},
      {2713, 4118, 16565, nullptr},
      {2720, 4127, 16573, nullptr},
      {2724, 4122, 11522, nullptr},
      {2712, 378, 16568, nullptr}}},
    {50, {{2703, 4137, 16558, nullptr}, {2702, 4134, 16557, nullptr}, {2704, 4140, 16559, nullptr}}},
    {51, {{2718, 4128, 16571, nullptr}, {2724, 4122, 11522, nullptr}}},
};

// The commands of the sets whose pictures the bars may lack, with the icon each one takes.
struct CommandIcon {
    int command;
    int icon;
};

// Where command and icon are equal, the command's own picture is only loaded. Where they differ,
// as for 2792 and 2791, the icon's picture is copied under the command id.
constexpr CommandIcon kSetCommandIcons[] = {
    {2792, 41064}, {2791, 43162}, {1079, 1079}, {1044, 1044}, {1250, 1250}, {1869, 1869}, {1870, 1870},
    {1871, 1871},  {1289, 1289},  {1290, 1290}, {1291, 1291}, {1292, 1292}, {1293, 1293}, {1294, 1294},
    {1295, 1295},  {1296, 1296},  {1297, 1297}, {1298, 1298}, {1320, 1320}, {1327, 1327},
};

// Controls the filter sets show beside the filter buttons, hidden with them.
constexpr int kSetCompanions[] = {2791, 2792, 2798, 2824};

// Placement anchors: a geometric type button with no other type on the bar goes before the first
// of these two or a filter button.
constexpr int kSelectAllId = 1870;
constexpr int kInvertSelectionId = 1871;

// Both ends of the filter id range belong to it.
bool IsFilterId(int id) {
    return id >= CSysPanelToolbar::kFirstFilterId && id <= CSysPanelToolbar::kLastFilterId;
}

// A run starts at a non-filter control whose tag has every kRunStartBits bit set. Filter buttons
// are left out because their tags hold place numbers, which FilterButtonPlace reads.
bool BeginsRun(const CXTPControl* control) {
    return !IsFilterId(control->GetID()) &&
           (control->GetTag() & CSysPanelToolbar::kRunStartBits) == CSysPanelToolbar::kRunStartBits;
}

// Gives null for controls of other types and for a null control, so callers may pass a lookup
// result straight in.
SelectionFilterButton* FilterButton(CXTPControl* control) {
    return dynamic_cast<SelectionFilterButton*>(control);
}

// Linear search: the first row with the number wins, and an unknown set gives null.
const FilterSetRow* FindFilterSet(int set) {
    for (const FilterSetRow& row : kFilterSets)
        if (row.set == set)
            return &row;
    return nullptr;
}

const FilterConfigRow* FindFilterConfiguration(int set) {
    for (const FilterConfigRow& row : kFilterConfigurations)
        if (row.set == set)
            return &row;
    return nullptr;
}

// The kernel string wins; the key is used only when the string id is 0.
std::wstring ConfigText(const FilterConfig& entry) {
    if (entry.stringId != 0)
        return DVLoadString(entry.stringId);
    return Dravik::I18n::Translate(entry.key);
}

// Gives `command` the picture of `icon` when it has none.
void EnsureCommandIcon(CXTPImageManager& images, int command, int icon) {
    // A command that already has a picture is left alone, so repeated calls change nothing.
    const UINT id = static_cast<UINT>(command);
    if (images.GetImage(id) != nullptr)
        return;
    // A failed load stops here, and so does a command that is its own icon, where a copy would be
    // onto itself.
    if (!Dravik::UI::SelectionFilterToolBar::LoadIcon(&images, icon, Dravik::UI::grNone) || icon == command)
        return;
    CXTPImageManagerIcon* picture = images.GetImage(static_cast<UINT>(icon));
    if (picture == nullptr)
        return;
    // Vector and bitmap pictures each have their own call to be copied under the command id.
    if (picture->IsVectorIcon())
        images.SetVectorIcon(picture->GetVectorImage(), id);
    else
        images.SetIcon(picture->GetIcon(), id);
}

} // namespace

// Without command bars, the global image manager is used.
CXTPImageManager* CSysPanelToolbar::imageManager() const {
    CXTPCommandBars* bars = GetCommandBars();
    return bars != nullptr ? bars->GetImageManager() : XTPImageManager();
}

// OnCreateControl gets the first chance to supply a custom control for the id; otherwise a plain
// button is added. before is the insert index, and -1 appends.
CXTPControl* CSysPanelToolbar::addButton(int id, int before) {
    XTP_COMMANDBARS_CREATECONTROL request;
    request.nID = static_cast<UINT>(id);
    request.controlType = xtpControlButton;
    request.pCommandBar = this;
    request.bToolBar = TRUE;
    if (OnCreateControl(request) && request.pControl != nullptr)
        return GetControls()->Add(request.pControl, id, L"", before);
    return GetControls()->Add(xtpControlButton, id, L"", before);
}

// Drops every control except the manipulator runs, lays out the new ids, and puts the runs back
// after them in their old order.
void CSysPanelToolbar::replaceButtons(const std::vector<UINT>& ids) {
    CXTPControls* controls = GetControls();
    // The manipulator runs: from a first marker through its last marker (or to the end).
    std::vector<CXTPControl*> runs;
    // A run opens at a non-filter control tagged as a panel's first and closes after one tagged as
    // a panel's last; a run that never closes reaches the bar's end.
    bool inRun = false;
    for (CXTPControl* control : *controls) {
        if (!inRun && (control->GetTag() == kPanel1First || control->GetTag() == kPanel2First) &&
            !IsFilterId(control->GetID()))
            inRun = true;
        if (!inRun)
            continue;
        runs.push_back(control);
        if ((control->GetTag() == kPanel1Last || control->GetTag() == kPanel2Last) &&
            !IsFilterId(control->GetID()))
            inRun = false;
    }
    // The extra reference keeps each run control alive through its removal until it is added back
    // below.
    for (CXTPControl* control : runs) {
        control->InternalAddRef(); // kept alive while off the bar
        controls->Remove(control);
    }
    // Everything else leaves the bar, filter buttons and selection controls included.
    controls->RemoveAll();
    bool group = false;
    for (UINT id : ids) {
        // A 0 only marks the next button, so several 0s in a row make one break.
        if (id == 0) {
            group = true;
            continue;
        }
        // There is no break before the bar's first button, since the count includes the button
        // just added; for ids {0, 1289, 0, 1292}, only 1292 begins a group.
        if (CXTPControl* control = addButton(static_cast<int>(id), -1))
            control->SetBeginGroup(group && controls->GetCount() > 1);
        // The mark is cleared after every id, even when the button could not be added.
        group = false;
    }
    for (CXTPControl* control : runs)
        controls->Add(control); // takes back the reference held above
}

// Asking for the current set does nothing and reports success; an unknown set returns false with
// the bar untouched.
bool CSysPanelToolbar::SetSelectionFilterSet(int set) {
    if (set == m_filterSet)
        return true;
    const FilterSetRow* row = FindFilterSet(set);
    if (row == nullptr)
        return false;
    std::vector<UINT> ids = row->ids;
    // The list is cut to kMaxCommandButtons entries, with group breaks counted among them.
    ids.resize(std::min(ids.size(), static_cast<size_t>(kMaxCommandButtons)));
    replaceButtons(ids);
    // Set before configuring, because ConfigureSelectionFilterButtons looks up the configuration
    // by m_filterSet.
    m_filterSet = set;
    ConfigureSelectionFilterButtons();
    OnIdleUpdateCmdUI();
    DVLog_Write(DVLogInfo, "Switched system panel to selection filter set #%d", set);
    return true;
}

void CSysPanelToolbar::ConfigureSelectionFilterButtons() {
    BeginConfiguration();
    // The command pictures are ensured for every listed command, whichever set is chosen.
    if (CXTPImageManager* images = imageManager())
        for (const CommandIcon& entry : kSetCommandIcons)
            EnsureCommandIcon(*images, entry.command, entry.icon);
    // A set with no configuration row, such as 0 or 2, keeps the buttons' current pictures and
    // tips.
    if (const FilterConfigRow* row = FindFilterConfiguration(m_filterSet))
        for (const FilterConfig& entry : row->buttons) {
            // The bars' images may have been made again (a theme) since the buttons were.
            Dravik::UI::SelectionFilterToolBar::LoadIcon(imageManager(), entry.icon, Dravik::UI::grNone);
            // A filter button missing from the bar is added here, while an empty tip removes the
            // button instead.
            SetSelectionFilterButtonIconAndToolTip(entry.id, entry.icon, ConfigText(entry));
        }
    EndConfiguration();
}

// A filter button's tag is its place number. The button goes beside the filter on the bar whose
// tag is nearest: after it if that tag is smaller, before it otherwise. The first run start found
// ends the search, and its index is returned at once, so a filter button never lands inside or
// after a run.
int CSysPanelToolbar::FilterButtonPlace(CXTPControl* button) const {
    const long long index = static_cast<long long>(button->GetTag());
    const CXTPControls* controls = GetControls();
    int nearest = -1;
    long long nearestDistance = std::numeric_limits<long long>::max();
    long long nearestIndex = 0;
    for (int i = 0; i < controls->GetCount(); ++i) {
        CXTPControl* control = controls->GetAt(i);
        if (control == nullptr)
            continue;
        if (IsFilterId(control->GetID())) {
            const long long other = static_cast<long long>(control->GetTag());
            const long long distance = std::llabs(other - index);
            if (distance < nearestDistance) {
                nearest = i;
                nearestDistance = distance;
                nearestIndex = other;
            }
        } else if (BeginsRun(control)) {
            return i; // a filter button never goes into or past a manipulator run
        }
    }
    // With no filter and no run start on the bar, the button is appended.
    if (nearest < 0)
        return -1;
    // For example, with filters tagged 2 at index 3 and 7 at index 4, a button tagged 5 is nearer
    // 7 and goes to 4, before it, while one tagged 9 goes to 5. On a tie, the earlier filter is
    // kept.
    return nearestIndex < index ? nearest + 1 : nearest;
}

void CSysPanelToolbar::ShowSelectionFilterButton(int id, bool show) {
    // The lookup may return a button that is no longer on the bar; showing it puts it back at its
    // place.
    CXTPControl* button = FindControlById(id);
    if (button == nullptr)
        return;
    // Hiding leaves the button on the bar.
    button->SetVisible(show);
    if (show && GetControls()->IndexOf(button) < 0) {
        button->InternalAddRef(); // the bar's reference
        GetControls()->Add(button, 0, L"", FilterButtonPlace(button));
    }
}

void CSysPanelToolbar::HideAllSelectionFilterButtons() {
    // Nothing of the set shows any more: the next command that asks for the same set must lay it
    // out again rather than be told it is already there.
    m_filterSet = -1;
    lockRedraw();
    // Geometric type buttons are hidden too, and hidden ones are skipped when the group is laid
    // out again.
    for (CXTPControl* type : m_geometricTypes)
        if (type != nullptr)
            type->SetVisible(FALSE);
    for (CXTPControl* control : *GetControls()) {
        const int id = control->GetID();
        // Only filter buttons and the sets' companion controls are touched.
        if (!IsFilterId(id) &&
            std::find(std::begin(kSetCompanions), std::end(kSetCompanions), id) == std::end(kSetCompanions))
            continue;
        control->SetVisible(FALSE);
        // The look is reset so a later set does not show this one's picture or tip.
        if (auto* filter = FilterButton(control))
            filter->ResetIconAndToolTip();
    }
    unlockRedraw();
}

void CSysPanelToolbar::SetSelectionFilterButtonIconAndToolTipId(int id, int icon, unsigned toolTipId) {
    // A tip id of 0 gives an empty tip, which removes the button.
    SetSelectionFilterButtonIconAndToolTip(id, icon, toolTipId != 0 ? LoadSystemPanelString(toolTipId) : L"");
}

void CSysPanelToolbar::SetSelectionFilterButtonIconAndToolTip(int id, int icon, const std::wstring& toolTip) {
    CXTPControls* controls = GetControls();
    // A button on the bar is updated in place, or removed when the icon is 0 or the tip is empty;
    // a control that is not a filter button gets a plain icon and tooltip.
    if (CXTPControl* button = FindControl(id)) {
        if (icon == 0 || toolTip.empty()) {
            controls->Remove(button);
            return;
        }
        if (auto* filter = FilterButton(button)) {
            filter->SetIconAndToolTip(icon, toolTip.c_str());
        } else {
            button->SetIconId(icon);
            button->SetTooltip(toolTip.c_str());
        }
        button->SetVisible(TRUE);
        return;
    }
    // When off the bar, only filter ids with both an icon and a tip are added.
    if (!IsFilterId(id) || icon == 0 || toolTip.empty())
        return;
    // A known button that left the bar goes back at its place. A new one goes just before the
    // first run start, or at the end when there is none.
    SelectionFilterButton* button = FilterButton(FindControlById(id));
    int place = -1;
    if (button != nullptr) {
        button->InternalAddRef(); // the bar's reference
        place = FilterButtonPlace(button);
    } else {
        button = new SelectionFilterButton(id, false);
        for (int i = 0; i < controls->GetCount(); ++i)
            if (CXTPControl* control = controls->GetAt(i); control != nullptr && BeginsRun(control)) {
                place = i;
                break;
            }
    }
    // The look is set once the button is on the bar.
    controls->Add(button, 0, L"", place);
    button->SetIconAndToolTip(icon, toolTip.c_str());
}

void CSysPanelToolbar::ShowSelectionModeControls(bool show) {
    // G1 buttons are always shown, while the lazy geometry and selection-mode controls follow
    // show, which is also remembered.
    m_selectionModeShown = show;
    for (CXTPControl* control : *GetControls()) {
        if (dynamic_cast<Dravik::UI::G1SelectionButton*>(control) != nullptr)
            control->SetVisible(TRUE);
        else if (dynamic_cast<Dravik::UI::LazyGeometrySelectionButton*>(control) != nullptr ||
                 dynamic_cast<Dravik::UI::SelectionModePopup*>(control) != nullptr)
            control->SetVisible(show);
    }
}

Dravik::UI::GeometricTypePopupButton*
CSysPanelToolbar::GetGeometricTypeButton(Dravik::UI::GRTypes type) const {
    // Null entries and controls of other types are passed over; the first button of the type wins,
    // and null comes back when there is none.
    for (CXTPControl* control : m_geometricTypes)
        if (auto* button = dynamic_cast<Dravik::UI::GeometricTypePopupButton*>(control);
            button != nullptr && button->GetGeometricType() == type)
            return button;
    return nullptr;
}

void CSysPanelToolbar::SetGeometricTypeButtonState(Dravik::UI::GRTypes type, int state, bool flag) {
    Dravik::UI::GeometricTypePopupButton* button = GetGeometricTypeButton(type);
    if (button == nullptr)
        return;
    // The state is always stored, but during configuration or while the button is hidden nothing
    // else changes.
    button->SetState(state, flag);
    if (m_configurationDepth != 0 || !button->IsVisible())
        return;
    button->SetEnabled(TRUE);
    CXTPControls* controls = GetControls();
    if (controls->IndexOf(button) >= 0)
        return;
    // The place is the index of the nearest following type on the bar. Failing that, it is just
    // after the nearest preceding one, then the first select all, invert or filter button, then
    // the end. For example, with types A, B and C and only C on the bar at 6, B goes in at 6.
    const auto self = std::find(m_geometricTypes.begin(), m_geometricTypes.end(), button);
    int place = -1;
    for (auto next = self + 1; next != m_geometricTypes.end() && place < 0; ++next)
        place = *next != nullptr ? controls->IndexOf(*next) : -1;
    for (auto previous = self; previous != m_geometricTypes.begin() && place < 0;) {
        --previous;
        if (const int at = *previous != nullptr ? controls->IndexOf(*previous) : -1; at >= 0)
            place = at + 1;
    }
    for (int i = 0; i < controls->GetCount() && place < 0; ++i) {
        const int id = controls->GetAt(i)->GetID();
        if (id == kSelectAllId || id == kInvertSelectionId || IsFilterId(id))
            place = i;
    }
    button->InternalAddRef(); // the bar's reference
    controls->Add(button, 0, L"", place);
}

// Rebuilds the group around the filter buttons. The first filter begins a group, and missing
// selection controls, select all, invert and visible geometric types are put in. With no filter on
// the bar, the three selection controls, select all and invert are taken off.
void CSysPanelToolbar::layoutFilterGroup() {
    CXTPControls* controls = GetControls();
    CXTPControl* selectAll = nullptr;
    CXTPControl* invert = nullptr;
    CXTPControl* firstFilter = nullptr;
    for (CXTPControl* control : *controls) {
        const int id = control->GetID();
        if (id == kSelectAllId)
            selectAll = control;
        else if (id == kInvertSelectionId)
            invert = control;
        if (IsFilterId(id)) {
            // Only the first filter begins a group; any break on later filters is cleared.
            control->SetBeginGroup(firstFilter == nullptr);
            if (firstFilter == nullptr)
                firstFilter = control;
        }
    }
    CXTPControl* const selectionControls[] = {m_g1Selection, m_lazySelection, m_selectionMode};
    if (firstFilter == nullptr) {
        for (CXTPControl* control : {m_g1Selection, m_lazySelection, m_selectionMode, selectAll, invert})
            if (control != nullptr && controls->IndexOf(control) >= 0)
                controls->Remove(control);
        return;
    }
    for (CXTPControl* control : selectionControls)
        if (control != nullptr && controls->IndexOf(control) < 0) {
            control->InternalAddRef(); // the bar's reference; the panel keeps its own
            // Each goes at invert's index, or else the first filter's, so they keep the order g1,
            // lazy, mode just ahead of it.
            controls->Add(control, 0, L"", controls->IndexOf(invert != nullptr ? invert : firstFilter));
        }
    // Gives the index just after a control on the bar, or -1 to append when the control is absent.
    auto afterOf = [controls](CXTPControl* control) {
        const int at = control != nullptr ? controls->IndexOf(control) : -1;
        return at >= 0 ? at + 1 : -1;
    };
    // A missing select all is made after the selection-mode control, and a missing invert after
    // select all.
    if (selectAll == nullptr)
        selectAll = addButton(kSelectAllId, afterOf(m_selectionMode));
    if (selectAll != nullptr) {
        selectAll->SetBeginGroup(TRUE);
        selectAll->SetEnabled(TRUE);
        selectAll->SetFlags(kManualUpdate);
    }
    if (invert == nullptr)
        invert = addButton(kInvertSelectionId, afterOf(selectAll));
    if (invert != nullptr) {
        invert->SetEnabled(TRUE);
        invert->SetFlags(kManualUpdate);
    }
    // Visible types not on the bar go in just before select all, each ahead of it, so they keep
    // their list order.
    for (CXTPControl* control : m_geometricTypes) {
        auto* type = dynamic_cast<Dravik::UI::GeometricTypePopupButton*>(control);
        if (type == nullptr || !type->IsVisible())
            continue;
        type->SetEnabled(TRUE);
        type->UpdateIconId();
        if (controls->IndexOf(type) < 0) {
            type->InternalAddRef(); // the bar's reference
            controls->Add(type, 0, L"", selectAll != nullptr ? controls->IndexOf(selectAll) : -1);
        }
    }
}

// A plain copy of the real value and the variable code, with no range check.
void CSysPanelToolbar::SplitRealValue(const SysPanelValue& record, double& value, std::int32_t& code) {
    value = record.Real;
    code = record.Variable;
}

void CSysPanelToolbar::SplitRealValueAsInt(const SysPanelValue& record, int& value, std::int32_t& code) {
    // A value no integer can hold is taken at the nearest end, not left to overflow.
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    // For example, 2.5 rounds to 3, 3e10 becomes the int maximum, and NaN or an infinity becomes
    // 0.
    value = std::isfinite(record.Real) ? static_cast<int>(std::clamp(std::round(record.Real), low, high)) : 0;
    code = record.Variable;
}
