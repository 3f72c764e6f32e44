// The preview's lists: a configuration, a libraries group, a library or a folder as icons, one
// row per object or file. Each row carries a list item that knows how it sorts, which image it
// shows, its menu, how it is renamed, opened and dragged. A browser follows the object it shows
// (the model's, the panel's and the folder's notifications) while it is visible, and lets go of
// it when hidden.
#pragma once

#include "docbrowser/ContextMenuItems.h"
#include "docbrowser/DirectoryChanges.h"
#include "docbrowser/DocumentsMenuDlg.h"

#include "DravikKernel/DocumentsMenu.h"
#include "DravikUI/CachingImageList.h"
#include "afx/listctrl.h"
#include "pal/visibility.h"

#include <string>
#include <unordered_map>
#include <vector>

DV_EXPORTS_BEGIN

class CXTPPopupBar;

namespace DocumentsMenu {

class Browser;
class PreviewWnd;

// The standard images every list begins with.
namespace StandardImages {
inline constexpr int kGroup = 1;
inline constexpr int kFolder = 3;
inline constexpr int kDocument = 5;
inline constexpr int kMissingFolder = 8;
inline constexpr int kNameBorneTwice = 11;
} // namespace StandardImages

// Whether a typed name can become a file's or folder's new name: not empty, not "." or "..", and
// no separator (a name that climbs out of its folder or into another is no rename).
bool IsAcceptableFileName(const std::wstring& name);

class ListItem {
public:
    ListItem(const ListItem&) = delete;
    ListItem& operator=(const ListItem&) = delete;
    // Leaves its browser's items.
    virtual ~ListItem();

    // Folders 0, groups and libraries 1, drawings 1 or 2: smaller first.
    virtual int GetSortGroup() const = 0;
    virtual int GetImageIndex() = 0;
    virtual void FillContextMenu(CXTPPopupBar* popup) = 0;
    virtual void Rename(const std::wstring& newName) = 0;
    virtual void Open() = 0;
    virtual void BeginDrag() = 0;

    unsigned GetId() const { return id_; }
    Browser* GetBrowser() const { return browser_; }
    // The row's label as the item last set it.
    const std::wstring& GetLabel() const { return label_; }
    // The row's label as the list holds it; empty when the row is not found.
    std::wstring GetText() const;
    void SetText(const std::wstring& text);
    // Deletes the row, and the item with it.
    void Remove();
    void Redraw();
    // The row's index in the list; -1 when not found.
    int FindRow() const;

protected:
    // Takes the next id and appends a row at the end of the browser's list.
    ListItem(Browser* browser, const std::wstring& label);

private:
    unsigned id_;
    Browser* browser_;
    std::wstring label_;
};

// Entries that act on a list's item. The item is kept by its id and looked up again when the
// entry is chosen: its row may have gone while the menu was open.
class ListItemContextMenuItem : public ContextMenuItem {
public:
    ListItemContextMenuItem(const MenuEntry& entry, ListItem* item, bool beginGroup);
    // The item as it is now; null when its row is gone.
    ListItem* GetItem() const;
    Browser* GetBrowser() const { return browser_; }

private:
    unsigned id_;
    Browser* browser_;
};

namespace ListItemContextMenuItems {
// Starts editing the label of its item's row.
class Rename : public ListItemContextMenuItem {
public:
    Rename(ListItem* item, bool beginGroup);
    void Execute() override;
};
} // namespace ListItemContextMenuItems

// A drawing: its file name, sorted before the others when it begins with "_".
class DocumentItem : public ListItem {
public:
    DocumentItem(Browser* browser, const std::wstring& path, ILibrary* library);
    int GetSortGroup() const override;
    int GetImageIndex() override;
    void FillContextMenu(CXTPPopupBar* popup) override;
    void Rename(const std::wstring& newName) override;
    void Open() override;
    void BeginDrag() override;
    const std::wstring& GetPath() const { return path_; }
    void SetPath(const std::wstring& path);
    ILibrary* GetLibrary() const { return library_; }

private:
    std::wstring path_;
    ILibrary* library_;
};

// A sub-folder of a folder; its path ends with a separator.
class FolderItem : public ListItem {
public:
    FolderItem(Browser* browser, const std::wstring& path);
    int GetSortGroup() const override { return 0; }
    int GetImageIndex() override;
    void FillContextMenu(CXTPPopupBar* popup) override;
    void Rename(const std::wstring& newName) override;
    void Open() override;
    void BeginDrag() override {}
    const std::wstring& GetPath() const { return path_; }
    void SetPath(const std::wstring& path);

private:
    std::wstring path_;
};

class LibrariesGroupItem : public ListItem, public ILibrariesGroup::IClient {
public:
    LibrariesGroupItem(Browser* browser, ILibrariesGroup* group);
    ~LibrariesGroupItem() override;
    int GetSortGroup() const override { return 1; }
    int GetImageIndex() override;
    void FillContextMenu(CXTPPopupBar* popup) override;
    void Rename(const std::wstring& newName) override;
    void Open() override;
    void BeginDrag() override;
    ILibrariesGroup* GetGroup() const { return group_; }

    void OnGroupNameChanged(ILibrariesGroup*) override;
    void OnGroupRemoved(ILibrariesGroup*) override;
    void OnGroupDestroyed(ILibrariesGroup*) override;

private:
    ILibrariesGroup* group_;
};

class LibraryItem : public ListItem, public ILibrary::IClient {
public:
    LibraryItem(Browser* browser, ILibrary* library);
    ~LibraryItem() override;
    int GetSortGroup() const override { return 1; }
    int GetImageIndex() override;
    void FillContextMenu(CXTPPopupBar* popup) override;
    void Rename(const std::wstring& newName) override;
    void Open() override;
    void BeginDrag() override;
    ILibrary* GetLibrary() const { return library_; }

    void OnLibraryNameChanged(ILibrary*) override;
    void OnLibraryRemoved(ILibrary*) override;
    void OnLibraryDestroyed(ILibrary*) override;
    void OnLibraryPathChanged(ILibrary*) override;

private:
    ILibrary* library_;
};

class Browser : public CListCtrl {
public:
    explicit Browser(PreviewWnd* pane) : pane_(pane) {}
    ~Browser() override;

    // Made hidden, in icon view, double-buffered, with the pane's icon size.
    BOOL Create(CWnd* parent, UINT id);

    // The pane's caption icon (the caller destroys it) and title for what the browser shows.
    virtual HICON GetIcon() = 0;
    virtual std::wstring GetTitle() const = 0;
    // The menu of a right click where nothing is selected.
    virtual void FillEmptyAreaMenu(CXTPPopupBar* popup) = 0;
    // Lets go of the shown object and empties the list.
    virtual void Detach() = 0;

    // The menu for a point in the list's client coordinates.
    void ShowContextMenu(CXTPPopupBar* popup, CPoint point);
    // The image list at the pane's icon size, the standard images first.
    void RebuildImageList();
    CachingImageList& GetImages() { return images_; }
    PreviewWnd* GetPane() const { return pane_; }
    DocumentsMenuDlg* GetPanel(bool create = false) const;

    // Folders, then groups and libraries, then "_" drawings, then the others; by label.
    void Sort();
    const std::vector<ListItem*>& GetItems() const { return items_; }
    ListItem* FindItemById(unsigned id) const;
    ListItem* ItemAtRow(int row) const;
    // The items of the selected rows, in list order.
    std::vector<ListItem*> SelectedItems() const;

    // The list's notifications as its parent hears them; true when handled.
    bool HandleNotify(NMHDR* header, LRESULT* result);

protected:
    friend class ListItem;
    // Empties the list and lists what the browser shows again, sorted.
    virtual void Fill() = 0;
    void DeleteAllRows();
    // Deletes every item, the rows left as they are.
    void DeleteAllItemsNow();
    // What the panel lets the lists show.
    bool ShowsItem(const ILibraryItem* item, bool hidden) const;

    void OnLButtonDblClk(UINT flags, CPoint point);
    // Enter opens the focused row, as a double click opens the row under the pointer.
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnShowWindow(BOOL show, UINT status);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

protected:
    // The panel the browser hears as a client, while it shows something.
    void FollowPanel(bool follow);

    PreviewWnd* pane_;
    DocumentsMenuDlg* panel_ = nullptr;
    CachingImageList images_;
    std::vector<ListItem*> items_; // the rows own them
    std::unordered_map<unsigned, ListItem*> byId_;
};

// Configurations and libraries groups list their libraries, then their sub-groups.
class GroupBrowserBase : public Browser, public IConfiguration::IClient, public DocumentsMenuDlg::IClient {
public:
    using Browser::Browser;
    ~GroupBrowserBase() override;
    std::wstring GetTitle() const override;
    void FillEmptyAreaMenu(CXTPPopupBar* popup) override;
    void Detach() override;

    void OnLibraryAdded(ILibrariesGroup*, ILibrary*) override;
    void OnSubGroupAdded(ILibrariesGroup*, ILibrariesGroup*) override;
    void OnGroupNameChanged(ILibrariesGroup*) override;
    void OnGroupRemoved(ILibrariesGroup*) override;
    void OnGroupDestroyed(ILibrariesGroup*) override;
    void OnGroupMemberRemoved(ILibrariesGroup*) override { Fill(); }
    void OnGroupContentsChanged(ILibrariesGroup*) override { Fill(); }
    void OnGroupReplaced(ILibrariesGroup*) override { Fill(); }

    void OnShowHiddenChanged() override { Fill(); }
    void OnShowExcludedChanged() override { Fill(); }
    void OnDocumentHiddenChanged(ILibrary*, const std::wstring&) override {}
    void OnLibrariesGroupHiddenChanged(ILibrariesGroup* group) override;
    void OnLibraryHiddenChanged(ILibrary* library) override;

protected:
    // False (only sorted) when the group is the one shown.
    bool SetGroup(ILibrariesGroup* group);
    void Fill() override;
    // Registers as the group's client in the way its kind hears.
    virtual void Follow(ILibrariesGroup* group, bool follow);
    // Whether a row shows the library or group already.
    bool HasRowOf(const void* object) const;

    ILibrariesGroup* group_ = nullptr;
};

class ConfigurationBrowser : public GroupBrowserBase {
public:
    using GroupBrowserBase::GroupBrowserBase;
    bool SetConfiguration(IConfiguration* configuration) { return SetGroup(configuration); }
    IConfiguration* GetConfiguration() const {
        return group_ != nullptr ? group_->AsConfiguration() : nullptr;
    }
    HICON GetIcon() override;

    // A new path changes nothing listed; the other changes of the configuration fill again.
    void OnActiveChanged(IConfiguration*) override { Fill(); }
    void OnReloaded(IConfiguration*) override { Fill(); }
    void OnModifiedChanged(IConfiguration*) override { Fill(); }

protected:
    void Follow(ILibrariesGroup* group, bool follow) override;
};

class LibrariesGroupBrowser : public GroupBrowserBase {
public:
    using GroupBrowserBase::GroupBrowserBase;
    bool SetLibrariesGroup(ILibrariesGroup* group) { return SetGroup(group); }
    ILibrariesGroup* GetLibrariesGroup() const { return group_; }
    HICON GetIcon() override;
};

class LibraryBrowser : public Browser,
                       public ILibrary::IClient,
                       public DirectoryChangesHandler,
                       public DocumentsMenuDlg::IClient {
public:
    using Browser::Browser;
    ~LibraryBrowser() override;
    // False (only sorted) when the library is the one shown.
    bool SetLibrary(ILibrary* library);
    ILibrary* GetLibrary() const { return library_; }
    HICON GetIcon() override;
    std::wstring GetTitle() const override;
    void FillEmptyAreaMenu(CXTPPopupBar* popup) override;
    void Detach() override;

    void OnLibraryNameChanged(ILibrary*) override;
    void OnLibraryRemoved(ILibrary*) override;
    void OnLibraryDestroyed(ILibrary*) override;
    void OnLibraryContentsChanged(ILibrary*) override { Fill(); }
    void OnLibraryPathChanged(ILibrary*) override;

    void OnFileAdded(const SharedPathName& path) override;
    void OnFileRemoved(const SharedPathName& path) override;
    void OnFileNameChanged(const SharedPathName& oldPath, const SharedPathName& newPath) override;

    void OnShowHiddenChanged() override { Fill(); }
    void OnShowExcludedChanged() override { Fill(); }
    void OnDocumentHiddenChanged(ILibrary* library, const std::wstring& name) override;
    void OnLibrariesGroupHiddenChanged(ILibrariesGroup*) override {}
    void OnLibraryHiddenChanged(ILibrary*) override {}

protected:
    void Fill() override;

private:
    void LetGo();
    DocumentItem* FindDocument(const std::wstring& path) const;

    ILibrary* library_ = nullptr;
    std::wstring watched_;
};

class FolderBrowser : public Browser, public DirectoryChangesHandler {
public:
    using Browser::Browser;
    ~FolderBrowser() override;
    // The path keeps (or gets) a trailing separator; false (only sorted) when it is the one
    // shown, compared without case.
    bool SetFolder(const std::wstring& path);
    const std::wstring& GetFolder() const { return folder_; }
    HICON GetIcon() override;
    std::wstring GetTitle() const override { return folder_; }
    void FillEmptyAreaMenu(CXTPPopupBar* popup) override;
    void Detach() override;

    void OnFileAdded(const SharedPathName& path) override;
    void OnFileRemoved(const SharedPathName& path) override;
    void OnFileNameChanged(const SharedPathName& oldPath, const SharedPathName& newPath) override;

protected:
    void Fill() override;

private:
    void LetGo();
    DocumentItem* FindDocument(const std::wstring& path) const;
    FolderItem* FindFolder(const std::wstring& path) const;

    std::wstring folder_;
};

} // namespace DocumentsMenu

DV_EXPORTS_END
