#include "DravikUI/SelectionButtons.h"
#include "DravikUI/SelectionFilterConfigurationButton.h"

#include "DravikKernel/CommandCatalogue.h"

#include <utility>

namespace Dravik::UI {

namespace {

// The built-in filters in the order they stand. The circuit filters come first: the set that
// shows them puts them before the object kinds. The rest of 2701..2790 stays for the filters
// commands add.
constexpr int kCircuitFilters[] = {2739, 2738, 2740, 2741};
constexpr std::pair<int, int> kObjectFilterRanges[] = {{2701, 2725}, {2733, 2736}};

// The icon ids the filter sets give their buttons and the command whose picture each one
// shows. A filter's own icon is the first row of its command.
struct IconSource {
    int icon;
    int command;
};

constexpr IconSource kIconSources[] = {
    {4132, 2701},  {4134, 2702},  {4137, 2703},  {4140, 2704},  {4139, 2705},  {4138, 2706}, {4141, 2707},
    {4142, 2708},  {4143, 2709},  {378, 2712},   {4118, 2713},  {4121, 2714},  {4119, 2715}, {4126, 2716},
    {4130, 2717},  {980, 2717},   {4128, 2718},  {4129, 2719},  {4127, 2720},  {4242, 2722}, {4331, 2723},
    {4122, 2724},  {4117, 2725},  {400, 2733},   {401, 2734},   {402, 2735},   {403, 2736},  {40832, 2738},
    {40834, 2739}, {40837, 2740}, {40930, 2741}, {41064, 2792}, {43162, 2791},
};

int OwnIcon(int command) {
    for (const IconSource& source : kIconSources)
        if (source.command == command)
            return source.icon;
    return command; // the command's picture under its own id
}

} // namespace

G1SelectionButton::G1SelectionButton() {
    SetStyle(xtpButtonIcon);
}

LazyGeometrySelectionButton::LazyGeometrySelectionButton() {
    SetStyle(xtpButtonIcon);
}

SelectionModePopup::SelectionModePopup() {
    SetType(xtpControlButtonPopup);
}

const std::array<GeometricType, 10>& GetGeometricTypes() {
    static const std::array<GeometricType, 10> types{{
        {2801, L"Selection.Geometry.Points", grPoints},
        {2802, L"Selection.Geometry.Lines", grLines},
        {2803, L"Selection.Geometry.Circles", grCircles},
        {2804, L"Selection.Geometry.Arcs", grArcs},
        {2805, L"Selection.Geometry.Ellipses", grEllipses},
        {2806, L"Selection.Geometry.Splines", grSplines},
        {2807, L"Selection.Geometry.Faces", grFaces},
        {2808, L"Selection.Geometry.Edges", grEdges},
        {2809, L"Selection.Geometry.Bodies", grBodies},
        {2810, L"Selection.Geometry.Axes", grAxes},
    }};
    return types;
}

GeometricTypePopupButton::GeometricTypePopupButton(const GeometricType& type) : m_type(type.Type) {
    SetType(xtpControlButtonPopup);
    SetID(type.Id);
    SetCaption(type.Key);
}

void GeometricTypePopupButton::SetState(int state, bool flag) {
    m_state = state;
    m_flag = flag;
    SetVisible(state != 0);
    SetChecked(flag);
}

void GeometricTypePopupButton::UpdateIconId() {
    // Every state shows the type's command picture; the tick tells the states apart.
    SetIconId(GetID());
}

int GetFilterIconCommand(int iconId) {
    for (const IconSource& source : kIconSources)
        if (source.icon == iconId)
            return source.command;
    return 0;
}

void ForEachBuiltinFilterButton(const std::function<void(const BuiltinFilterButton&)>& action) {
    auto report = [&](int id) {
        action(BuiltinFilterButton{id, grNone, OwnIcon(id), DVCatalogueCaption(id), true});
    };
    for (int id : kCircuitFilters)
        report(id);
    for (const auto& [first, last] : kObjectFilterRanges)
        for (int id = first; id <= last; ++id)
            report(id);
}

} // namespace Dravik::UI

namespace Dravik::UI {

SelectionFilterConfigurationButton::SelectionFilterConfigurationButton() {
    SetID(kCommandId);
}

SelectionFilterConfigurationButton::~SelectionFilterConfigurationButton() = default;

} // namespace Dravik::UI
