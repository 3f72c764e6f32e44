// The 3D-mouse page of the customise sheet: per view mode (3D, workplane, 2D) which device axis
// drives which motion, with what sensitivity and direction, the overall sensitivity, and what
// each device button produces; mapping files (".d3c") saved and loaded; the edits stored as the
// device's presets when the sheet closes, however it closed.
#pragma once

#include "DravikKernel/DravikDialog.h"
#include "DravikKernel/Spaceball.h"
#include "afx/listctrl.h"
#include "afx/sliderctrl.h"
#include "afxwin.h"
#include "pal/visibility.h"
#include "xtp/PropertyPage.h"

#include <array>
#include <map>
#include <string>
#include <vector>

DV_EXPORTS_BEGIN

using SpaceballMappings = std::array<CDVSpaceballMapping, kSpaceballModeCount>;

// Writes modes 0-2 as the sections "3D", "Workplane" and "2D" after "SpaceballConfig" /
// "version" = 2; false when the file cannot be written.
bool SaveSpaceballMappingFile(const SpaceballMappings& mappings, const wchar_t* path);
// Reads a file of version 1 or 2: a missing mode section leaves that mode as it is. Every
// section is read into a copy and the copies take effect together, so a file refused anywhere
// (unreadable, another version, a section the mapping refuses) changes nothing.
bool LoadSpaceballMappingFile(SpaceballMappings& mappings, const wchar_t* path);

class CDVSpaceballConfigDlg : public CXTPPropertyPage {
public:
    explicit CDVSpaceballConfigDlg(UINT templateId) : CXTPPropertyPage(templateId) {}
    virtual void StorePresets() {}
};

class CDVSpaceballConfigDlgImpl : public CDVSpaceballConfigDlg {
    DECLARE_DYNAMIC(CDVSpaceballConfigDlgImpl)
public:
    static constexpr UINT IDD = 20870;
    static constexpr UINT kMode = 2479, kOverall = 2501, kButtons = 4033, kDefault = 1005, kLoad = 1150,
                          kSave = 2299, kAllModes = 2653;
    // Per axis row: target-axis combo, invert check, sensitivity slider.
    static constexpr UINT kAxisControls[6][3] = {{2480, 2482, 2481}, {2483, 2484, 2485}, {2486, 2487, 2488},
                                                 {2489, 2490, 2491}, {2492, 2493, 2494}, {2495, 2496, 2497}};
    enum MenuChoice : UINT { kAddCommand = 10, kAddKey = 11, kRemove = 12 };

    // A command for a button, chosen from the commands that have a description.
    class CommandDialog : public CDravikDialog {
    public:
        static constexpr UINT IDD = 485;
        static constexpr UINT kList = 1000;
        CommandDialog(const std::vector<unsigned>& commandIds, UINT preselected, bool allModes, POINT at,
                      CWnd* parent);
        BOOL OnInitDialog() override;
        void OnOK() override;
        UINT m_command = 0;
        bool m_allModes = false;

    protected:
        void OnListDoubleClicked();
        DECLARE_MESSAGE_MAP()

    private:
        std::vector<unsigned> m_commandIds;
        POINT m_at;
        CListBox m_list;
    };

    // A key for a button: the last key pressed before the first is let go.
    class KeyDialog : public CDravikDialog {
    public:
        static constexpr UINT IDD = 20921;
        KeyDialog(POINT at, CWnd* parent);
        BOOL OnInitDialog() override;
        BOOL PreTranslateMessage(MSG* pMsg) override;
        BYTE m_key = 0;
        LPARAM m_keyParam = 0;
        bool m_allModes = false;

    private:
        POINT m_at;
    };

    // `commandIds` are the commands a button may run; `frame` the window the device serves.
    CDVSpaceballConfigDlgImpl(std::vector<unsigned> commandIds, CWnd* frame);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void StorePresets() override;

    int GetEditedMode() const { return m_mode; }
    const CDVSpaceballMapping& GetMapping(int mode) const { return m_mappings[static_cast<size_t>(mode)]; }
    // The text of column 1 of a button's row.
    CString GetButtonText(UINT button) const;

    // What the list's context menu does for a button, at a point of the screen.
    void AddCommand(UINT button, POINT at);
    void AddKey(UINT button, POINT at);
    void ClearButton(UINT button);

    bool SaveFile(const CString& path);
    bool LoadFile(const CString& path);

protected:
    void OnModeChanged();
    void OnContextMenu(CWnd* pWnd, CPoint point);
    void OnClose();
    void OnDestroy();
    LRESULT OnDeviceMessage(WPARAM wParam, LPARAM lParam);
    void OnDefaultMapping();
    void OnSaveFile();
    void OnLoadFile();
    DECLARE_MESSAGE_MAP()

private:
    void fill();
    void saveInto(CDVSpaceballMapping& mapping) const;
    void setEvent(UINT button, const CDVSpaceballMapping::ButtonEvent& event);
    void putEventInEveryMode(UINT button);
    CString eventText(const CDVSpaceballMapping::ButtonEvent& event) const;
    void setRowsText(UINT button, const CString& text);

    std::vector<unsigned> m_commandIds;
    CWnd* m_frame;
    int m_mode = 0;
    int m_axis[6] = {0, 1, 2, 3, 4, 5};
    int m_invert[6] = {};
    int m_slider[6] = {};
    int m_overall = 0;
    bool m_flag = false;
    std::map<UINT, CDVSpaceballMapping::ButtonEvent> m_buttons;
    std::vector<CDVSpaceballDeviceManager::Button> m_deviceButtons;
    SpaceballMappings m_mappings;
    bool m_locked = false, m_filled = false, m_usePrevious = false;
    int m_previous = 0;
    CListCtrl m_list;
    CSliderCtrl m_sliders[7];
};

// The page for the frame when a device serves it; null otherwise.
CDVSpaceballConfigDlg* CreateSpaceballConfigPage(const std::vector<unsigned>& commandIds, CWnd* frame);

DV_EXPORTS_END
