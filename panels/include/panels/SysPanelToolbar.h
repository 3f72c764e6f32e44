// The system panel: the tool bar of the running command's parameter controls. It keeps the
// prototype of every control by command id, hands them to the command bars when a bar asks for
// an id, and carries the kernel's requests (enable, check, values, command buttons) to them.
#pragma once

#include "DravikUI/SelectionButtons.h"
#include "DravikUI/ToolBars.h"
#include "pal/visibility.h"
#include "panels/DataExchange.h"
#include "panels/SystemPanelStrings.h"
#include "xtp/CommandBars.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

DV_EXPORTS_BEGIN

class CFrameWnd;
class CXTPImageManager;

// The system panel's control collection: edit windows show only while their control is on the
// panel, and a filter button taken off gets its own icon and tip back for its next use.
class CSysPanelControls : public CXTPControls {
public:
    void OnControlAdded(CXTPControl* control) override;
    void OnControlRemoved(CXTPControl* control) override;
};

class CSysPanelToolbar : public Dravik::UI::FixableToolBar {
    DECLARE_DYNCREATE(CSysPanelToolbar)
public:
    // Controls the panel drives are updated by it alone, never by the command routing.
    static constexpr DWORD kManualUpdate = 8;
    static constexpr int kMaxCommandButtons = 30;
    // The tags that bound the manipulator panels' runs of controls on the bar: each panel's
    // first and last control. A control begins a run when its tag holds both bits of
    // kRunStartBits (either panel's first marker).
    static constexpr DWORD_PTR kPanel1First = 0x201;
    static constexpr DWORD_PTR kPanel1Last = 0x202;
    static constexpr DWORD_PTR kPanel2First = 0x203;
    static constexpr DWORD_PTR kPanel2Last = 0x204;
    static constexpr DWORD_PTR kRunStartBits = 0x201;
    static constexpr int kFirstFilterId = 2701;
    static constexpr int kLastFilterId = 2790;

    struct CommandButton {
        int CommandId = 0;
        int IconId = 0;
        unsigned StringId = 0;
    };

    CSysPanelToolbar();
    ~CSysPanelToolbar() override;

    void RegisterSyspanelControls();
    void RegisterControl(int id, CXTPControl* control, int width = -1);
    CXTPControl* FindControlById(int id) const;
    const std::vector<std::pair<std::int32_t, CXTPControl*>>& GetRegistry() const { return m_registry; }
    // The command bars' request for the control of an id on this bar; false when not ours.
    bool OnCreateControl(XTP_COMMANDBARS_CREATECONTROL& request);

    void BeginConfiguration();
    void EndConfiguration();
    unsigned GetConfigurationDepth() const { return m_configurationDepth; }
    bool IsRedrawLocked() const;
    int GetFilterLayoutCount() const { return m_filterLayouts; }

    void DisableSystemPanelControls();
    void EnableControl(int id, bool enabled);
    void SetControlState(int id, bool checked, bool disabled);
    bool GetControlState(int id, bool& checked, bool& disabled) const;

    void SetControlValue(Dravik::DVDocument* document, int id, const SysPanelValue& value);
    void SetRealValue(Dravik::DVDocument* document, int id, double value, std::int32_t variable);
    void SetRealValueFromInt(Dravik::DVDocument* document, int id, int value, std::int32_t variable);
    void SetIntValue(Dravik::DVDocument* document, int id, std::int32_t value);
    void SetFontValue(Dravik::DVDocument* document, int id, const std::wstring& face);
    const SysPanelValue* GetControlValue(int id);
    std::int32_t GetControlIntValue(int id);
    double GetControlRealValue(int id, std::int32_t& code);
    int GetControlRealValueAsInt(int id, std::int32_t& code);
    void CopyControlValue(CXTPControl* control);

    bool SetCommandButtons(const std::vector<CommandButton>& buttons);
    // The state of the panel's command-driven controls (922..931, 951, 952) from their commands.
    void UpdateControlStatesFromCommands();
    int GetCurrentFilterSet() const { return m_filterSet; }

    CSize GetButtonSize() const { return m_buttonSize; }
    // Docked with nothing on it (before the first command shows its controls), the panel takes
    // no row: the frame shows no empty strip, and the first filling lays the frame out once.
    CSize CalcDynamicSize(int nLength, DWORD dwMode) override;

    // Selection filters as the frame relays them: the buttons of the filter set in use, shown,
    // hidden, given a command's icon and tip; the selection-mode controls beside them.
    // Choosing a set lays out its buttons with their pictures and tips; false for a set
    // number no command uses (the bar stays as it was).
    bool SetSelectionFilterSet(int set);
    void ConfigureSelectionFilterButtons();
    void ShowSelectionFilterButton(int id, bool show);
    void HideAllSelectionFilterButtons();
    void SetSelectionFilterButtonIconAndToolTipId(int id, int icon, unsigned toolTipId);
    void SetSelectionFilterButtonIconAndToolTip(int id, int icon, const std::wstring& toolTip);
    void ShowSelectionModeControls(bool show);
    // How the running command takes one kind of geometry (GeometricTypePopupButton::SetState);
    // a button that shows outside a configuration joins the bar beside the other types.
    void SetGeometricTypeButtonState(Dravik::UI::GRTypes type, int state, bool flag);
    Dravik::UI::GeometricTypePopupButton* GetGeometricTypeButton(Dravik::UI::GRTypes type) const;
    CXTPControl* GetG1SelectionButton() const { return m_g1Selection; }
    CXTPControl* GetLazySelectionButton() const { return m_lazySelection; }
    CXTPControl* GetSelectionModePopup() const { return m_selectionMode; }
    bool AreSelectionModeControlsShown() const { return m_selectionModeShown; }
    // A value record split into its value and its code.
    static void SplitRealValue(const SysPanelValue& record, double& value, std::int32_t& code);
    static void SplitRealValueAsInt(const SysPanelValue& record, int& value, std::int32_t& code);
    // What the running command shows the panel for: its selection-filter set, -1 for none.
    std::int32_t GetMode() const { return m_filterSet; }

    // Where a filter button goes on the bar by its order index (its tag): beside the filter
    // button of the nearest index, but never past the start of a manipulator run; -1 for the end.
    int FilterButtonPlace(CXTPControl* button) const;

private:
    void measure(CXTPControl* control);
    void lockRedraw();
    void unlockRedraw();
    // The bar's buttons become the ids (0 begins a group); the manipulator runs stay whole
    // after them.
    void replaceButtons(const std::vector<UINT>& ids);
    CXTPControl* addButton(int id, int before);
    CXTPImageManager* imageManager() const;
    void layoutFilterGroup();

    int m_filterSet = -1;
    std::vector<std::pair<std::int32_t, CXTPControl*>> m_registry;
    CXTPControl* m_g1Selection = nullptr;
    CXTPControl* m_lazySelection = nullptr;
    CXTPControl* m_selectionMode = nullptr;
    std::array<CXTPControl*, 10> m_geometricTypes{};
    unsigned m_configurationDepth = 0;
    CSize m_buttonSize;
    int m_filterLayouts = 0;
    bool m_selectionModeShown = false;
};

DV_EXPORTS_END
