// The edit window of a numeric edit: its keys, its context menu of editing aids, the list button
// of predefined values and the spin settings.
#pragma once

#include "DravikUI/ListButtonXP.h"
#include "pal/visibility.h"
#include "xtp/ControlEdit.h"

#include <string>
#include <vector>

DV_EXPORTS_BEGIN

class CSyspanelEdit;
class CDvw32Doc;

class CSyspanelEditCtrl : public CXTPControlEditCtrl, public CListButtonXPParent {
public:
    // The context menu's resource, and the commands the edit serves.
    static constexpr UINT kContextMenuId = 1139;
    static constexpr UINT kInsertVariable = 2137;
    static constexpr UINT kSpinSettings = 2145;
    static constexpr UINT kCalculate = 2148;
    static constexpr UINT kAngle = 2231;
    static constexpr UINT kToggleSpin = 2810;
    static constexpr UINT kSpinButtonsText = 41193;
    // Entries of the value list carry the ids 1 to kMaxListEntries.
    static constexpr int kMaxListEntries = 501;

    explicit CSyspanelEditCtrl(CSyspanelEdit* control);
    ~CSyspanelEditCtrl() override;

    CSyspanelEdit* GetSyspanelEdit() const;

    // After the window is made or placed: the list button when the kernel has a value list for
    // the edit's ids and the edit is writable, else none.
    void CreateEdit();
    bool HasListButton() const { return m_hasListButton; }
    CListButtonXP& GetListButton() { return m_listButton; }
    std::vector<std::wstring> GetValueList() const;

    BOOL IsCommandEnabled(UINT id) const;
    BOOL IsSpinShown() const;
    static void RemoveUnsupportedItems(CMenu* menu);
    // Menu 1139 as the edit offers it now: the refused commands disabled or taken out, the
    // spin-buttons item added.
    void PrepareContextMenu(CMenu* menu) const;
    void ShowContextMenu(CXTPControl* control, CPoint point);

    // True when the key was the edit's own and needs no standard handling.
    bool OnKeyDown(UINT key);
    // True when the command was handled here.
    bool OnCommand(UINT id);
    // Takes entry `index` (from 1) of the value list and commits it.
    void ChooseListEntry(int index);
    void OnListButtonClicked() override;

    // One spin action of `steps` (negative: down).
    void SpinAction(int steps);
    int GetSpinMode() const { return m_spinMode; }
    double GetStep() const { return m_step; }
    double GetDefaultStep() const { return m_defaultStep; }
    // What the spin settings dialog chose.
    void SetSpinSettings(int mode, double step);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Where Enter and Escape send the keyboard focus: the active view of the edit's own frame.
    void focusView();
    void replaceAll(const std::wstring& text);
    void placeListButton();
    // Moves through the value list; false (with a beep) when there is no text, list or entry.
    bool listStep(int steps);
    CDvw32Doc* activeDocument() const;

    bool m_hasListButton = false;
    CListButtonXP m_listButton;
    std::wstring m_name;
    int m_settingsId1 = -1;
    int m_settingsId2 = -1;
    int m_spinMode = 0;
    double m_defaultStep = 1.0;
    double m_step = 1.0;
};

DV_EXPORTS_END
