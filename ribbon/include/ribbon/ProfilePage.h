// The customise sheet's page of settings profiles: the current settings and every stored
// profile as a tree of categories with check boxes, and the buttons that apply, copy, save,
// delete, rename, import and export them. The storage is the kernel's profile manager, which
// makes every change whole or not at all; the page keeps the tree in step with it.
#pragma once

#include "pal/visibility.h"

#include "afx/imagelist.h"
#include "afx/treectrl.h"
#include "afxwin.h"
#include "xtp/PropertyPage.h"

#include <map>
#include <string>
#include <vector>

DV_EXPORTS_BEGIN

class DravikProfileItem;

// After the settings of a profile were loaded into the profile items: the 3D module forgets its
// library materials and reads its data again, the theme follows the UI style a main-frame item
// brought (none when empty), the warning report is shown when something was noted, the 2D
// module takes the settings, the page's apply gives the application one idle pass, and the
// application hears that the settings changed. Shared by the page's Apply and the ApplyProfile
// commands.
void FinishProfileApply(const std::wstring& report, bool showReport, const std::wstring& uiStyle,
                        bool idlePass);

class DravikProfilePage : public CXTPPropertyPage {
    DECLARE_DYNAMIC(DravikProfilePage)
public:
    static constexpr UINT IDD = 21101;
    static constexpr UINT kTree = 2473, kApply = 1658, kCopy = 1659, kDelete = 1660, kRename = 1661,
                          kImport = 1662, kExport = 1663, kSave = 1665;
    // The export button's menu while the PDM system is connected: to a file, or into the system.
    static constexpr UINT kExportToFile = 1093, kExportToPdm = 1765;
    // The page's own message: 0 a click on an item's check box, 1 tick the given item, 2 sort.
    static constexpr UINT kCheckMessage = WM_USER + 100;
    enum CheckState { Unticked = 0, Ticked = 1, Mixed = 2 };

    DravikProfilePage();

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The filter of the profile file dialogs for the manager's extension, in the class
    // library's form (ending with "|").
    static std::wstring BuildProfileFileFilter(const std::wstring& extension);

    CTreeCtrl& GetTree() { return m_tree; }
    HTREEITEM GetCurrentSettingsItem() const { return m_current; }
    int GetCheckState(HTREEITEM item) const;
    void SetCheckState(HTREEITEM item, int state, bool alone);
    bool IsEditingLabel() const { return m_editing; }

    void OnApplyProfile();
    void OnCopyProfile();
    void OnDeleteProfile();
    void OnRenameProfile();
    void OnSaveToProfile();
    void OnImportProfile();
    void OnExportProfile();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct NoCase {
        bool operator()(const std::wstring& a, const std::wstring& b) const;
    };

    void InitializeTree();
    void FillProfile(HTREEITEM item, const std::wstring& profile);
    // The ticked categories of the tree item copied from one profile to another.
    bool CopyProfile(HTREEITEM item, const std::wstring& source, const std::wstring& target);
    std::wstring MakeNewProfileName() const;
    DravikProfileItem* FindProfileItem(const std::wstring& category) const;
    void UpdateButtons();
    static int CompareItems(LPARAM first, LPARAM second, LPARAM page);

    HTREEITEM InsertItem(const std::wstring& text, HTREEITEM parent);
    void SortChildren(HTREEITEM parent);
    // The profile an item belongs to: its parent, or the item itself at the top.
    HTREEITEM ProfileOf(HTREEITEM item) const;
    std::wstring ProfileNameOf(HTREEITEM profile) const;
    HTREEITEM FindTopLevel(const std::wstring& name) const;
    void OnCheckMessage(WPARAM what, HTREEITEM item);
    void OnSelChanged(HTREEITEM previous, HTREEITEM selected);
    BOOL OnEndLabelEdit(HTREEITEM item, const wchar_t* text);
    void SaveCurrentState();
    void ShowImportError(long status, const std::wstring& path);
    // Where an export goes, by the way the person chose: a file picked in the save dialog, or a
    // document the PDM system registered; empty when the export ends there.
    UINT ChooseExportWay();
    std::wstring ChooseExportFile(const std::wstring& fileName, const std::wstring& extension);
    std::wstring AddExportToPdm(const std::wstring& fileName, const std::wstring& extension);

    CTreeCtrl m_tree;
    CImageList m_images;
    CImageList m_stateImages;
    HTREEITEM m_current = nullptr;
    std::map<std::wstring, DravikProfileItem*, NoCase> m_items;
    bool m_editing = false;
};

DV_EXPORTS_END
