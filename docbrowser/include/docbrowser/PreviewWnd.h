// The preview of the documents browser: one level of the model at a time in one rectangle (a
// configuration, a libraries group, a library or a folder as icons, or a drawing's picture), with
// its own bar above it: level up always, back and forward when the pane keeps a history (the
// pane of a clipart does; the browser panel's does not).
#pragma once

#include "docbrowser/ContextMenuItems.h"
#include "docbrowser/FilePreview.h"
#include "docbrowser/ListBrowsers.h"
#include "docbrowser/NavigationHistory.h"

#include "DravikKernel/DocumentsMenu.h"
#include "afxwin.h"
#include "pal/visibility.h"
#include "xtp/Controls.h"
#include "xtp/DialogBase.h"

#include <memory>
#include <string>

DV_EXPORTS_BEGIN

class CXTPPopupBar;
class CXTPToolBar;

namespace DocumentsMenu {

class DocumentsMenuDlg;
class FormFactorPreviewWnd;
class PreviewWnd;

enum class PreviewLevel : int {
    None = 0,
    Library = 1,
    Document = 2,
    LibrariesGroup = 3,
    Configuration = 4,
    Folder = 5,
    FormFactor = 6,
};

// The tool kit's list-box theme code that goes with a theme of the program (12, 16, else 0).
int ListThemeOfProgramTheme(int theme);

// The bar's buttons: each runs its pane's move.
class PreviewNavigationButton : public CXTPControlButton {
public:
    PreviewNavigationButton(PreviewWnd* pane, int iconId, void (PreviewWnd::*move)());
    void OnExecute() override;

private:
    PreviewWnd* pane_;
    void (PreviewWnd::*move_)();
};
class LevelUpButton : public PreviewNavigationButton {
public:
    explicit LevelUpButton(PreviewWnd* pane);
};
class BackButton : public PreviewNavigationButton {
public:
    explicit BackButton(PreviewWnd* pane);
};
class ForwardButton : public PreviewNavigationButton {
public:
    explicit ForwardButton(PreviewWnd* pane);
};

// The view entries of the lists' menu: the icon size, ticked when it is the pane's.
class BrowserContextMenuItem : public ContextMenuItem {
public:
    BrowserContextMenuItem(const MenuEntry& entry, PreviewWnd* pane, int size, bool beginGroup);
    void Execute() override;
    int GetIconSize() const { return size_; }

private:
    PreviewWnd* pane_;
    int size_;
};

namespace PreviewMenuItems {
inline constexpr MenuEntry kHugeIcons{"docs_menu.ctx_menu.huge_icons", -1};
inline constexpr MenuEntry kLargeIcons{"docs_menu.ctx_menu.large_icons", -1};
inline constexpr MenuEntry kMediumIcons{"docs_menu.ctx_menu.medium_icons", -1};
inline constexpr MenuEntry kSmallIcons{"docs_menu.ctx_menu.small_icons", -1};
template <const MenuEntry& Entry, int Size> class IconSize : public BrowserContextMenuItem {
public:
    explicit IconSize(PreviewWnd* pane, bool beginGroup = false)
        : BrowserContextMenuItem(Entry, pane, Size, beginGroup) {}
};
using HugeIcons = IconSize<kHugeIcons, 128>;
using LargeIcons = IconSize<kLargeIcons, 64>;
using MediumIcons = IconSize<kMediumIcons, 32>;
using SmallIcons = IconSize<kSmallIcons, 16>;
} // namespace PreviewMenuItems

class PreviewWnd : public CXTPDialogBase<CWnd> {
public:
    explicit PreviewWnd(bool withHistory);
    ~PreviewWnd() override;
    PreviewWnd(const PreviewWnd&) = delete;
    PreviewWnd& operator=(const PreviewWnd&) = delete;

    BOOL Create(CWnd* parent, UINT id);

    // Each does nothing for a null object or an empty folder path.
    void ShowConfiguration(IConfiguration* configuration, bool addToHistory);
    void ShowLibrariesGroup(ILibrariesGroup* group, bool addToHistory);
    void ShowLibrary(ILibrary* library, bool addToHistory);
    void ShowDocument(ILibrary* library, const std::wstring& relativePath, bool addToHistory);
    void ShowFolder(const std::wstring& path, bool addToHistory);
    void Clear();

    // The bar's moves.
    void LevelUp();
    void GoBack();
    void GoForward();

    // The panel whose structure follows what the pane shows; none in a clipart.
    void SetBrowserPanel(DocumentsMenuDlg* panel) { panel_ = panel; }
    DocumentsMenuDlg* GetBrowserPanel() const { return panel_; }

    // 128, 64, 32 or 16 pixels; a new size rebuilds the lists' images.
    void SetIconSize(int size);
    int GetIconSize() const { return iconSize_; }
    // The program's theme number: the lists' and the pane's colours.
    void ApplyTheme(int theme);
    COLORREF GetBackgroundColor() const { return background_; }

    PreviewLevel GetLevel() const { return level_; }
    IConfiguration* GetShownConfiguration() const;
    ILibrariesGroup* GetShownLibrariesGroup() const;
    ILibrary* GetShownLibrary() const;
    std::wstring GetShownFolder() const;
    // The visible list's caption icon (the caller destroys it) and title; none without a list.
    HICON GetBrowserIcon() const;
    std::wstring GetBrowserTitle() const;
    // The visible list; null at the other levels.
    Browser* GetVisibleBrowser() const;

    // Told by the lists.
    void OnShownLibraryFolderChanged();
    void OnShownObjectNameChanged();
    // The shown object left the model: the pane clears once the notice that told it is over.
    void OnShownObjectRemoved();

    // The pane's menu at a screen point: the visible list's entries and the view entries.
    // False when no list is visible (no menu then).
    bool BuildContextMenu(CXTPPopupBar* popup, CPoint screen);

    NavigationHistory* GetHistory() const { return history_.get(); }
    bool HasHistory() const { return history_ != nullptr; }
    CXTPToolBar* GetNavigationBar() const { return bar_; }
    LevelUpButton* GetLevelUpButton() const { return levelUp_; }
    BackButton* GetBackButton() const { return back_; }
    ForwardButton* GetForwardButton() const { return forward_; }
    ConfigurationBrowser& GetConfigurationBrowser() { return configurations_; }
    LibrariesGroupBrowser& GetLibrariesGroupBrowser() { return groups_; }
    LibraryBrowser& GetLibraryBrowser() { return libraries_; }
    FolderBrowser& GetFolderBrowser() { return folders_; }
    FilePreview& GetFilePreview() { return filePreview_; }
    // Null when it could not be made.
    FormFactorPreviewWnd* GetFormFactorPreview() const { return formFactors_.get(); }

    void OnRepositionControls(CRect content) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // Keys go to the pane's bars first (table 1051), except keys typed into a label's edit.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    // A key of table 1051: the bar's moves, or what the visible list's menu would do.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCTW cs);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnPaint();
    void OnContextMenu(CWnd* window, CPoint screen);
    LRESULT OnClearRemoved(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    CWnd* ChildOf(PreviewLevel level);
    // The common steps: the bar, the level-up button, the child shown.
    void SetLevelUp(bool enabled, const std::wstring& parentName);
    void ShowLevel(PreviewLevel level);
    void SetBarVisible(bool visible);
    void AddToHistory(HistoryEntry entry);
    void ShowEntry(const HistoryEntry& entry);
    void UpdateHistoryButtons();
    // Selects the object in the panel's structure; the panel's own calls back are ignored meanwhile.
    template <class F> void SelectInPanel(F&& select);
    void ShowParentOf(ILibraryItem* item);

    CXTPToolBar* bar_ = nullptr;
    LevelUpButton* levelUp_ = nullptr;
    BackButton* back_ = nullptr;
    ForwardButton* forward_ = nullptr;
    PreviewLevel level_ = PreviewLevel::None;
    LibraryBrowser libraries_;
    LibrariesGroupBrowser groups_;
    ConfigurationBrowser configurations_;
    FilePreview filePreview_;
    std::shared_ptr<FormFactorPreviewWnd> formFactors_;
    FolderBrowser folders_;
    std::unique_ptr<NavigationHistory> history_;
    DocumentsMenuDlg* panel_ = nullptr;
    COLORREF background_;
    int iconSize_ = 32;
    bool selecting_ = false;
    bool clearPosted_ = false;
};

} // namespace DocumentsMenu

DV_EXPORTS_END
