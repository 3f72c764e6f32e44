// The main-bar modes page of the customise sheet: the tabs of the classic interface's tabbed main
// tool bar, shown or hidden, made, renamed, deleted, reordered and given shortcuts, each change
// acting on the bar at once; and the two small dialogs it asks through.
#pragma once

#include "DravikKernel/DravikDialog.h"
#include "afx/checklistbox.h"
#include "afxwin.h"
#include "pal/visibility.h"
#include "xtp/PropertyPage.h"
#include "xtp/ShortcutManager.h"

DV_EXPORTS_BEGIN

class CXTPCommandBars;
class CXTPTabManagerItem;
class TabbedMainToolBar;
namespace Dravik::UI {
class TabbableToolBar;
}

// The name of a mode.
class MainbarModeNameDialog : public CDravikDialog {
public:
    static constexpr UINT IDD = 21296;
    static constexpr UINT kName = 3533;
    explicit MainbarModeNameDialog(CString name, CWnd* parent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;
    CString m_name;
};

// The shortcut of a mode, typed into the tool kit's key box.
class MainbarModeShortcut : public CDravikDialog {
public:
    static constexpr UINT IDD = 21299;
    static constexpr UINT kKey = 106;
    MainbarModeShortcut(const CXTPShortcutManagerAccel& accel, CXTPShortcutManager* manager, CWnd* parent);
    BOOL OnInitDialog() override;
    void OnOK() override;
    CXTPShortcutManagerAccel m_accel;

private:
    CXTPShortcutManager::CKeyAssign m_key;
};

class MainbarModesDialog : public CXTPPropertyPage {
    DECLARE_DYNAMIC(MainbarModesDialog)
public:
    static constexpr UINT IDD = 21295;
    static constexpr UINT kNew = 1211, kRename = 2892, kDelete = 4, kToToolBar = 5, kUp = 1223, kDown = 1224,
                          kAssignKey = 1225, kRemoveKey = 1226, kModes = 1033, kShowPrompts = 3571,
                          kStandardFont = 3572, kAnchoredOnly = 3962;
    // The command ids a new mode starts with, with and without the standard commands (0 a
    // separator).
    static const UINT kStandardModeIds[13];
    static const UINT kPlainModeIds[5];

    // The tabbed bar of the frame whose sheet this page sits in, and that frame's command bars,
    // which are redrawn after a change. Either may be null: the page then lists nothing.
    MainbarModesDialog(TabbedMainToolBar* tabbedBar, CXTPCommandBars* commandBars);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // The tab's menu string with its shortcut moved to about two thirds of the list's width.
    CString FormatModeText(CXTPTabManagerItem* tab) const;
    void UpdateButtons();

    CCheckListBox& GetModeList() { return m_modes; }

protected:
    void OnNewMode();
    void OnRenameMode();
    void OnDeleteMode();
    void OnModeToToolBar();
    void OnMoveUp();
    void OnMoveDown();
    void OnAssignShortcut();
    void OnRemoveShortcut();
    void OnModeSelected();
    void OnModeChecked();
    void OnModeDoubleClicked();
    void OnShowPrompts();
    void OnStandardFont();
    DECLARE_MESSAGE_MAP()

private:
    Dravik::UI::TabbableToolBar* bar() const;
    CXTPTabManagerItem* selectedTab() const;
    // The entry of a tab at the index, with its text, data and check mark.
    void insertEntry(int index, CXTPTabManagerItem* tab, const CString& text);
    void rebuildEntry(int index);
    // Blanks trimmed; empty when the name is empty or another tab than `except` has it.
    CString acceptableName(const CString& typed, const CXTPTabManagerItem* except) const;
    void redraw();

    TabbedMainToolBar* m_tabbedBar;
    CXTPCommandBars* m_commandBars;
    CCheckListBox m_modes;
    CButton m_showPrompts, m_standardFont;
};

DV_EXPORTS_END
