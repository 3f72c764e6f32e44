// The ribbon page of the customise sheet: the sources of commands on the left, the live ribbon
// of one main frame on the right in one of four views. Every edit acts on the live ribbon at
// once; the page keeps no copy and has no apply step. It also saves the ribbon or a tab to an XML
// file and loads such a file back.
#pragma once

#include "pal/visibility.h"

#include "afxwin.h"
#include "xtp/CoreTree.h"
#include "xtp/PropertyPage.h"

#include <string>
#include <vector>

DV_EXPORTS_BEGIN

class CFrameToolsEngine;
class CXTPCommandBar;
class CXTPControl;
class CXTPMenuBar;
class CXTPRibbonBar;
class CXTPRibbonTab;

// Ids no customisation list offers: 3002, 35000-35003, the apply-profile commands 1190-1199 and
// the application's internal commands.
bool IsSpecialCommandId(unsigned id);

class RibbonPropertyPage : public CXTPPropertyPage {
    DECLARE_DYNAMIC(RibbonPropertyPage)
public:
    static constexpr UINT IDD = 782;
    // The same page at the size of the sheet's other pages, for a frame without a ribbon bar: the
    // full-size page made the sheet grow past what the frame's other pages were laid out for.
    static constexpr UINT kCompactIDD = 781;
    // Child windows.
    static constexpr UINT kCategoryCombo = 3963, kCommandTree = 3960, kViewCombo = 3959, kRibbonTree = 3961,
                          kAdd = 1221, kNewTab = 3965, kNewGroup = 3964, kRename = 2892, kImportExport = 3461,
                          kCommandSearch = 4195, kCommandSearchClear = 4193, kRibbonSearch = 4196,
                          kRibbonSearchClear = 4194, kFindNext = 4197;
    // Commands of the page's menus and of the ribbon tree's context menu.
    static constexpr UINT kRemove = 1004, kExport = 3460, kImport = 3461, kTreeRename = 2524,
                          kTreeRemove = 2521, kEditTags = 2143, kExportTab = 3460, kToggleFlag = 3968,
                          kViewTypeFirst = 9334, kViewTypeLast = 9340, kStyleFirst = 3401, kStyleLast = 3449;
    // The views of the ribbon tree.
    enum View { RibbonTabsView = 0, QuickAccessView = 1, PopupToolBarsView = 2, ViewToolBarView = 3 };
    // Where an item goes relative to its target.
    enum Position {
        Before = xtpCoreTreeDropBefore,
        After = xtpCoreTreeDropAfter,
        Into = xtpCoreTreeDropChild
    };

    // The item to show when the page opens.
    struct Selection {
        int view = 0;
        int kind = 0; // 0 nothing, 1 a tab, 2 a group, 3 a control, 4 a button set
        void* item = nullptr;
        int objectSubType = 0, objectType = 0, viewType = 0; // kind 4
    };

    // The sources of commands by category; drags copy.
    class CommandTreeControl : public CXTPCoreTreeControl {
    public:
        CommandTreeControl() { SetDragEffects(DROPEFFECT_COPY); }
    };

    // The live ribbon; items dragged within it move, items from the command tree are copied in.
    class RibbonTreeControl : public CXTPCoreTreeControl {
    public:
        explicit RibbonTreeControl(RibbonPropertyPage& page);
        DROPEFFECT OnDragOver(CXTPCoreTreeControl* source, CXTPCoreTreeItem* dragged, CPoint point) override;
        BOOL OnDrop(CXTPCoreTreeControl* source, CXTPCoreTreeItem* dragged, CXTPCoreTreeItem* target,
                    XTPCoreTreeDropPosition position, DROPEFFECT effect) override;

    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    private:
        RibbonPropertyPage& m_page;
    };

    // A search box whose text is kept in searchable form and that shows a grey cue when empty.
    class CSearchComboBox : public CComboBox {};

    RibbonPropertyPage(CXTPRibbonBar* ribbon, const Selection* selection = nullptr);
    ~RibbonPropertyPage() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CommandTreeControl& GetCommandTree() { return m_commandTree; }
    RibbonTreeControl& GetRibbonTree() { return m_ribbonTree; }
    CXTPRibbonBar* GetRibbonBar() const { return m_ribbon; }
    CFrameToolsEngine* GetFrame() const { return m_frame; }
    int GetView() const { return m_view; }

    // The trees filled anew: the command tree for the chosen category and search, the ribbon tree
    // for the chosen view.
    void FillCommandTree();
    void FillRibbonTree();
    // The view shown by the ribbon tree (its combo follows).
    void SetView(int view);

    // Whether `source` may go to `target`, and where an Add puts it.
    bool CanAdd(CXTPCoreTreeItem* source, CXTPCoreTreeItem* target, Position* position = nullptr) const;
    // Whether the pair of items may meet at that position.
    bool Allows(CXTPCoreTreeItem* source, CXTPCoreTreeItem* target, Position position) const;
    // Where a drop at a height `y` of a target row `height` high puts the source: the row's halves
    // choose before or after; a control dropped on a control that can take a drop-down goes
    // before in the upper quarter, after in the lower one and into it between; pairs that only
    // go into (a control into a group or button set, a group into a tab, a pop-up button into a
    // set) go into.
    Position DropPosition(CXTPCoreTreeItem* source, CXTPCoreTreeItem* target, bool upperHalf, int y,
                          int height) const;
    // Copies (an item of the command tree) or moves (one of the ribbon tree) `source` to a place
    // relative to `target`; true when it got there.
    bool CopyOrMoveItem(CXTPCoreTreeItem* source, CXTPCoreTreeItem* target, Position position, bool copy);

    // The page's commands.
    void OnAdd();
    void OnNewTab();
    void OnNewGroup();
    void OnRename();
    void OnRemove();
    void OnEditTags();
    void SetControlStyle(UINT id);
    void ToggleViewType(UINT id);
    // The focused item's box: unchecked hides the tab, group or control.
    void HideOrShow(CXTPCoreTreeItem* item);
    // Focuses the next ribbon-tree item whose caption holds the ribbon search text, from the top
    // again after the last.
    void FindNext();
    void SetRibbonSearchText(const CString& text);
    void SetCommandSearchText(const CString& text);
    // The context menu of a ribbon-tree item, built as it opens; the caller owns it.
    HMENU CreateContextMenu(CXTPCoreTreeItem* item);
    void UpdateButtons();

    // Saves the whole ribbon (tab none) or one tab to a file the person names.
    void Export(CXTPRibbonTab* tab);
    // Loads a file the person names into the ribbon.
    void Import();
    // The same without the file dialog. Export: true when the file was written whole (an
    // existing file is kept as it was otherwise). Import: the message key of what went wrong,
    // empty when the file was applied; the ribbon is unchanged on any failure.
    bool ExportFile(const std::wstring& file, CXTPRibbonTab* tab);
    std::wstring ImportFile(const std::wstring& file);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    friend class RibbonTreeControl;

    int InsertControl(CXTPCoreTreeItem* source, CXTPCoreTreeItem* target, Position position, bool copy,
                      CXTPControl*& placed);
    void FillSourceTree();
    void FocusSelection();
    void ComputeRibbonMatches();
    void RecalcRibbonLayout();
    void ShowSplitMenu(UINT button);
    void ShowMessage(const wchar_t* key);
    void SearchBoxFocus(UINT id, bool gained);
    void ClearSearch(UINT id);

    CXTPRibbonBar* m_ribbon;
    CFrameToolsEngine* m_frame = nullptr;
    CXTPMenuBar* m_menuBar = nullptr;
    Selection m_selection;
    bool m_hasSelection = false;
    int m_view = 0;
    CommandTreeControl m_commandTree;
    RibbonTreeControl m_ribbonTree;
    CComboBox m_categories, m_views;
    CSearchComboBox m_commandSearch, m_ribbonSearch;
    CButton m_add, m_newTab, m_newGroup, m_rename, m_importExport, m_commandClear, m_ribbonClear, m_findNext;
    std::wstring m_commandSearchText, m_ribbonSearchText, m_cue;
    std::vector<CXTPCoreTreeItem*> m_matches;
    int m_findNextIndex = -1;
};

DV_EXPORTS_END
