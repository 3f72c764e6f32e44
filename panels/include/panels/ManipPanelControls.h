// The screen controls of the manipulator panels: a running command's numeric edits, check boxes
// and labels as they stand on a tool bar. Each one lists itself with the command's control
// object and tells it what a person did.
#pragma once

#include "DravikKernel/ManipPanel.h"
#include "pal/visibility.h"
#include "panels/SyspanelEdit.h"
#include "xtp/ControlLabel.h"

DV_EXPORTS_BEGIN

class CManipPanelEdit : public CSyspanelEdit, public ManipulatorPanelControl {
public:
    // The style a read-only edit's window takes, and the control flag that keeps the focus off it.
    static constexpr DWORD kReadOnlyStyle = 0x0900; // ES_READONLY | ES_NOHIDESEL
    static constexpr DWORD kSkipFocus = 2;

    explicit CManipPanelEdit(CDVSysPanelEditImpl* object);

    CXTPControl* GetScreenControl() override { return this; }
    UINT GetLastKey() const { return m_lastKey; }

    bool IsReadOnly() const { return m_bReadOnly != FALSE; }
    // The style bits of the edit window (ES_*); the window takes them at once when it has one.
    DWORD GetEditStyle() const { return m_editStyle; }
    void SetEditStyle(DWORD style);

    // Every change that leaves a number is committed; any other is an edit in progress.
    void OnEditChanged() override;
    // Enter and the function keys of the manipulators commit, Up and Down edit; the command
    // then sees every key and may consume it.
    BOOL OnHookKeyDown(UINT key, LPARAM flags) override;
    // Leaving the edit after Enter or Escape is no loss of focus: the key has said it all.
    void OnKillFocus(HWND next) override;
    void OnShowWindow(BOOL show) override;

protected:
    // Its window hands every key to this control's hook first and has no keys of its own.
    CXTPControlEditCtrl* CreateEditCtrl() override;

private:
    UINT m_lastKey = 0;
    DWORD m_editStyle = 0;
};

class CManipPanelCheckBox : public CXTPControlCheckBox, public ManipulatorPanelControl {
public:
    explicit CManipPanelCheckBox(CDVSysPanelCheckBoxImpl* object) : ManipulatorPanelControl(object) {}
    CXTPControl* GetScreenControl() override { return this; }
    // A click ticks or clears the box, then commits.
    void OnClick(BOOL keyboard = FALSE, CPoint point = CPoint(0, 0)) override;
};

class CManipPanelLabel : public CXTPControlLabel, public ManipulatorPanelControl {
public:
    explicit CManipPanelLabel(CDVSysPanelLabelImpl* object) : ManipulatorPanelControl(object) {}
    CXTPControl* GetScreenControl() override { return this; }
};

DV_EXPORTS_END
