// The kernel's side of the manipulator panels: the small controls a running command puts on
// screen (numeric edits, check boxes, labels), the screen controls that show each of them, and
// the panel the shell implements to carry them into its main frames.
#pragma once

#include "pal/visibility.h"
#include "win/types.h"

#include <cstdint>
#include <string>
#include <vector>

DV_EXPORTS_BEGIN

class CXTPControl;
class CDVSysPanelCtrlImpl;
namespace Dravik {
class DVDocument;
}

// The panel a control goes to, as the selection-filter tool bar is told it.
enum CDVTypeParentPanel : int {
    CDVParentPanelNone = 0,
    CDVParentPanel1 = 1,
    CDVParentPanel2 = 2,
};

// What every screen control of a kernel control is: it lists itself with its kernel object while
// both live. Whichever goes first ends the link, so neither calls the other once gone.
class ManipulatorPanelControl {
public:
    ManipulatorPanelControl(const ManipulatorPanelControl&) = delete;
    ManipulatorPanelControl& operator=(const ManipulatorPanelControl&) = delete;
    virtual ~ManipulatorPanelControl();

    CDVSysPanelCtrlImpl* GetKernelObject() const { return m_object; }
    // The tool-bar control this is (the screen control's own face).
    virtual CXTPControl* GetScreenControl() = 0;

protected:
    explicit ManipulatorPanelControl(CDVSysPanelCtrlImpl* object);

private:
    friend class CDVSysPanelCtrlImpl;
    CDVSysPanelCtrlImpl* m_object;
};

// A control of a running command. Its screen controls call it back: a committed value, an edit
// in progress, the focus leaving, a key. Commands derive from the three kinds below.
class CDVSysPanelCtrlImpl {
public:
    CDVSysPanelCtrlImpl() = default;
    CDVSysPanelCtrlImpl(const CDVSysPanelCtrlImpl&) = delete;
    CDVSysPanelCtrlImpl& operator=(const CDVSysPanelCtrlImpl&) = delete;
    // Detaches the screen controls still listed: they outlive it without its callbacks.
    virtual ~CDVSysPanelCtrlImpl();

    virtual void OnCommit(CXTPControl* control) {}
    virtual void OnEdit(CXTPControl* control) {}
    virtual void OnFocusLost(CXTPControl* control) {}
    // True when the command consumed the key.
    virtual bool OnKey(UINT key, UINT flags) { return false; }

    void addControl(ManipulatorPanelControl* control);
    void removeControl(ManipulatorPanelControl* control);
    // The screen controls in the order they were listed.
    const std::vector<ManipulatorPanelControl*>& GetControls() const { return m_controls; }

private:
    std::vector<ManipulatorPanelControl*> m_controls;
};

class CDVSysPanelEditImpl : public CDVSysPanelCtrlImpl {};
class CDVSysPanelCheckBoxImpl : public CDVSysPanelCtrlImpl {};
class CDVSysPanelLabelImpl : public CDVSysPanelCtrlImpl {};

// A manipulator panel as the kernel sees it: the shell's CManipPanel, reached through the
// callback object's frame objects.
class CManipPanelProxy {
public:
    virtual ~CManipPanelProxy() = default;

    virtual void Clear() = 0;
    virtual bool IsShown() = 0;
    virtual bool IsEmpty() = 0;
    virtual void Recalculate() = 0;
    virtual void Redraw() = 0;
    virtual void AddEdit(CDVSysPanelEditImpl* object) = 0;
    virtual void AddCheckBox(CDVSysPanelCheckBoxImpl* object) = 0;
    virtual void AddLabel(CDVSysPanelLabelImpl* object) = 0;
    virtual void SetEnabled(CDVSysPanelCtrlImpl* object, bool enabled) = 0;
    virtual void SetVisible(CDVSysPanelCtrlImpl* object, bool visible) = 0;
    virtual bool IsEnabled(CDVSysPanelCtrlImpl* object) = 0;
    virtual void SetValue(CDVSysPanelCtrlImpl* object, Dravik::DVDocument* document, double value,
                          std::int16_t variable) = 0;
    virtual bool GetValue(CDVSysPanelCtrlImpl* object, double& value, std::int32_t& variable) = 0;
    virtual void SetSigned(CDVSysPanelCtrlImpl* object, bool isSigned) = 0;
    virtual bool IsSigned(CDVSysPanelCtrlImpl* object) = 0;
    virtual void SetPrecision(CDVSysPanelCtrlImpl* object, double precision) = 0;
    virtual double GetPrecision(CDVSysPanelCtrlImpl* object) = 0;
    virtual void SetReadOnly(CDVSysPanelCtrlImpl* object, bool readOnly) = 0;
    virtual void SetFocus(CDVSysPanelCtrlImpl* object) = 0;
    virtual void SetSelection(CDVSysPanelCtrlImpl* object, int start, int end, bool noScroll) = 0;
    virtual void SetChecked(CDVSysPanelCtrlImpl* object, bool checked) = 0;
    virtual bool IsChecked(CDVSysPanelCtrlImpl* object) = 0;
    virtual void SetCaption(CDVSysPanelCtrlImpl* object, const std::wstring& caption) = 0;
    virtual std::wstring GetCaption(CDVSysPanelCtrlImpl* object) = 0;
};

DV_EXPORTS_END
