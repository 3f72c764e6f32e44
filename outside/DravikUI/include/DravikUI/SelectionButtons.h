// The controls of the selection group on the system panel: the filter buttons that switch kinds
// of objects on and off, the G1 and lazy-geometry selection buttons, the selection-mode popup and
// the popups of the geometric types.
#pragma once

#include "DravikUI/SelectionFilters.h"
#include "afxwin.h"
#include "pal/visibility.h"
#include "xtp/Controls.h"

#include <array>
#include <functional>
#include <string>

DV_EXPORTS_BEGIN

namespace Dravik::UI {

class G1SelectionButton : public CXTPControlButton {
public:
    G1SelectionButton();
};

class LazyGeometrySelectionButton : public CXTPControlButton {
public:
    LazyGeometrySelectionButton();
};

class SelectionModePopup : public CXTPControlPopup {
public:
    SelectionModePopup();
};

// The kinds of geometry a selection may be narrowed to; None for a filter of objects.
enum GRTypes : int {
    grNone = 0,
    grPoints,
    grLines,
    grCircles,
    grArcs,
    grEllipses,
    grSplines,
    grFaces,
    grEdges,
    grBodies,
    grAxes,
};

struct GeometricType {
    int Id;             // the command id of its popup button
    const wchar_t* Key; // its translation key
    GRTypes Type;
};

// The geometric types a command may ask for, in the order their buttons stand.
const std::array<GeometricType, 10>& GetGeometricTypes();

// The popup of one geometric type. Its state says how the running command takes that kind:
// 0 not at all (the button hides), 1 as one of several, 2 as the only one; the flag ticks it.
class GeometricTypePopupButton : public CXTPControlPopup {
public:
    explicit GeometricTypePopupButton(const GeometricType& type);

    GRTypes GetGeometricType() const { return m_type; }
    void SetState(int state, bool flag);
    int GetState() const { return m_state; }
    bool GetStateFlag() const { return m_flag; }
    // The picture follows the state: the type's own, or that of its "only" variant.
    void UpdateIconId();

private:
    GRTypes m_type;
    int m_state = 0;
    bool m_flag = false;
};

// One built-in filter button: its command id, the geometric type it stands for, its default
// picture (an icon id of the bars' image manager) and tip, and the flag its button is made with.
struct BuiltinFilterButton {
    int Id;
    GRTypes Type;
    int Icon;
    std::wstring ToolTip;
    bool Flag;
};

// The command whose picture a filter icon id stands for; 0 for an icon id of no filter.
int GetFilterIconCommand(int iconId);

// Calls `action` for every built-in filter button, in the order they stand: the circuit
// filters first, then the object kinds by id.
void ForEachBuiltinFilterButton(const std::function<void(const BuiltinFilterButton&)>& action);

} // namespace Dravik::UI

DV_EXPORTS_END
