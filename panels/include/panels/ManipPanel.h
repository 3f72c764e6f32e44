// A manipulator panel of the main frames: the kernel's way to put a running command's own small
// controls on screen. Every request reaches every main frame: its system panel shows the
// controls in a run of their own, its selection-filter bar a second copy. Each frame has two
// panels, told apart by their number.
#pragma once

#include "DravikKernel/ManipPanel.h"
#include "pal/visibility.h"

#include <string>

DV_EXPORTS_BEGIN

class CXTPControl;
class CXTPToolBar;

class CManipPanel : public CManipPanelProxy {
public:
    explicit CManipPanel(int panelNumber) : m_panelNumber(panelNumber) {}
    CManipPanel(const CManipPanel&) = delete;
    CManipPanel& operator=(const CManipPanel&) = delete;

    int GetPanelNumber() const { return m_panelNumber; }

    void Clear() override;
    bool IsShown() override;
    bool IsEmpty() override { return m_beginGroup; }
    void Recalculate() override;
    void Redraw() override;
    void AddEdit(CDVSysPanelEditImpl* object) override;
    void AddCheckBox(CDVSysPanelCheckBoxImpl* object) override;
    void AddLabel(CDVSysPanelLabelImpl* object) override;
    void SetEnabled(CDVSysPanelCtrlImpl* object, bool enabled) override;
    void SetVisible(CDVSysPanelCtrlImpl* object, bool visible) override;
    bool IsEnabled(CDVSysPanelCtrlImpl* object) override;
    void SetValue(CDVSysPanelCtrlImpl* object, Dravik::DVDocument* document, double value,
                  std::int16_t variable) override;
    bool GetValue(CDVSysPanelCtrlImpl* object, double& value, std::int32_t& variable) override;
    void SetSigned(CDVSysPanelCtrlImpl* object, bool isSigned) override;
    bool IsSigned(CDVSysPanelCtrlImpl* object) override;
    void SetPrecision(CDVSysPanelCtrlImpl* object, double precision) override;
    double GetPrecision(CDVSysPanelCtrlImpl* object) override;
    void SetReadOnly(CDVSysPanelCtrlImpl* object, bool readOnly) override;
    void SetFocus(CDVSysPanelCtrlImpl* object) override;
    void SetSelection(CDVSysPanelCtrlImpl* object, int start, int end, bool noScroll) override;
    void SetChecked(CDVSysPanelCtrlImpl* object, bool checked) override;
    bool IsChecked(CDVSysPanelCtrlImpl* object) override;
    void SetCaption(CDVSysPanelCtrlImpl* object, const std::wstring& caption) override;
    std::wstring GetCaption(CDVSysPanelCtrlImpl* object) override;

    // The control of the object that a person works with now: the first of its screen controls
    // on a visible bar of the current main frame; null when none is.
    static CXTPControl* GetActiveControl(CDVSysPanelCtrlImpl* object);
    // A panel's run on one bar: the control joins the end of the run (the bar takes it over;
    // false, and the control released, for a panel number other than 1 or 2), or the run leaves.
    static bool InsertIntoRun(CXTPToolBar& bar, int panelNumber, CXTPControl* control);
    static void RemoveRun(CXTPToolBar& bar, int panelNumber);

private:
    template <class Control, class Object> void add(Object* object, bool sized, bool mainFlagOnCopy);

    bool m_beginGroup = true;
    int m_panelNumber;
};

DV_EXPORTS_END
