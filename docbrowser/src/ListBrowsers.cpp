/*
 * Provides the icon-view list controls that browse a libraries group or configuration, one
 * library's drawings, or a folder's subfolders and drawings. Each row's item data is the id of a
 * ListItem kept in items_ and byId_. Fill rebuilds the rows from the model, and notifications from
 * the group, the library, the panel or the directory watcher patch single rows. Every change ends
 * in Sort. Setting a new target unregisters from the old one before registering with the new one
 * and filling. Detach, which also runs when the window is hidden, empties the list.
 */
#include "docbrowser/ListBrowsers.h"

#include "ListPaths.h"

#include "docbrowser/BrowserIcons.h"
#include "docbrowser/PreviewWnd.h"

#include "DravikKernel/KernelHelpers.h"
#include "xtp/ImageManager.h"
#include "xtp/PaintManager.h"
#include "xtp/PopupBar.h"

#include <algorithm>
#include <cwctype>

namespace DocumentsMenu {

namespace {

using namespace listpaths;

// Paths compare without case and without regard to which separator they use.
std::wstring pathKey(const std::wstring& path) {
    // For example, "C:\Lib\A.GRB" becomes "c:/lib/a.grb".
    std::wstring out = path;
    for (wchar_t& c : out)
        c = isSeparator(c) ? L'/' : static_cast<wchar_t>(std::towlower(c));
    return out;
}

bool sameBrowsedPath(const std::wstring& a, const std::wstring& b) {
    return pathKey(a) == pathKey(b);
}

bool isDrawing(const std::wstring& path) {
    // Only the last four characters are compared, without case: "x.GRB" is a drawing, and a
    // three-character name never is.
    return path.size() >= 4 && pathKey(path.substr(path.size() - 4)) == L".grb";
}

std::wstring withSeparator(const std::wstring& path, wchar_t separator) {
    // An empty path stays empty, so a folder can never become just a separator.
    if (path.empty() || isSeparator(path.back()))
        return path;
    return path + separator;
}

// Calls back (name, attributes) for each entry matching the pattern; a folder that cannot be
// enumerated calls nothing.
template <class F> void forEachEntry(const std::wstring& pattern, F&& f) {
    // The "." and ".." entries are passed on too, and callers filter them out.
    WIN32_FIND_DATAW data{};
    HANDLE find = ::FindFirstFileW(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do
        f(std::wstring(data.cFileName), data.dwFileAttributes);
    while (::FindNextFileW(find, &data));
    ::FindClose(find);
}

// The items of a sort by id: a table over the span of the ids when they lie close together (as
// the rows of one fill do), else the browser's own look-up.
struct SortTable {
    const Browser* browser = nullptr;
    unsigned first = 0;
    std::vector<const ListItem*> byOffset;

    const ListItem* find(LPARAM id) const {
        // The offset is unsigned, so an id below first wraps to a huge value and fails the bounds
        // check. For example, with first 100 and a table of 20, id 99 finds nothing and id 105
        // finds slot 5.
        const auto offset = static_cast<unsigned>(id) - first;
        if (!byOffset.empty())
            return offset < byOffset.size() ? byOffset[offset] : nullptr;
        return browser->FindItemById(static_cast<unsigned>(id));
    }
};

int compareRows(LPARAM first, LPARAM second, LPARAM table) {
    const auto* self = reinterpret_cast<const SortTable*>(table);
    const ListItem* a = self->find(first);
    const ListItem* b = self->find(second);
    // A row whose item cannot be found sorts after every found row; two such rows compare as
    // equal.
    if (a == nullptr || b == nullptr)
        return a == b ? 0 : (a == nullptr ? 1 : -1);
    // The sort group decides first, and the label only orders rows within the same group, compared
    // with lstrcmpW.
    if (a->GetSortGroup() != b->GetSortGroup())
        return a->GetSortGroup() < b->GetSortGroup() ? -1 : 1;
    return ::lstrcmpW(a->GetLabel().c_str(), b->GetLabel().c_str());
}

void add(CXTPCommandBar* popup, CXTPControl* control) {
    // popup must not be null; unlike libraryRecordsAdd, there is no fallback here.
    popup->GetControls()->Add(control);
}

void addCreateMenu(CXTPPopupBar* popup, const std::wstring& folder) {
    using namespace FolderMenuItems;
    auto* create = new ContextMenuPopupItem("docs_menu.ctx_menu.create", -1, popup->GetCommandBars());
    add(popup, create);
    CXTPCommandBar* bar = create->GetCommandBar();
    add(bar, new Part2D(folder));
    add(bar, new Assembly2D(folder));
    add(bar, new Part3D(folder));
    add(bar, new Assembly3D(folder));
}

// The menu of several rows of one kind; rows of mixed kinds give none.
template <class Item> bool allOf(const std::vector<ListItem*>& items) {
    // An empty list counts as all of any kind. The menu is only built for two or more selected
    // rows.
    for (ListItem* i : items)
        if (dynamic_cast<Item*>(i) == nullptr)
            return false;
    return true;
}

void fillSelectionMenu(CXTPPopupBar* popup, const std::vector<ListItem*>& items) {
    // The branches are tried in order, and a selection that fits none of them adds nothing. Groups
    // or libraries that read back as null are left out of their lists.
    if (allOf<LibrariesGroupItem>(items)) {
        std::vector<ILibrariesGroup*> groups;
        for (ListItem* i : items)
            if (ILibrariesGroup* g = static_cast<LibrariesGroupItem*>(i)->GetGroup())
                groups.push_back(g);
        using namespace LibrariesGroupMenuItems;
        add(popup, new Remove(groups));
        add(popup, new Cut(groups));
        add(popup, new Copy(groups));
    } else if (allOf<LibraryItem>(items)) {
        std::vector<ILibrary*> libraries;
        std::vector<std::wstring> folders;
        for (ListItem* i : items)
            if (ILibrary* l = static_cast<LibraryItem*>(i)->GetLibrary()) {
                libraries.push_back(l);
                folders.push_back(GetLibraryAbsolutePath(l));
            }
        using namespace LibraryMenuItems;
        add(popup, new Remove(libraries));
        add(popup, new FolderMenuItems::Delete(folders));
        add(popup, new Cut(libraries));
        add(popup, new Copy(libraries));
        add(popup, new Replace(libraries));
    } else if (allOf<FolderItem>(items)) {
        std::vector<std::wstring> paths;
        for (ListItem* i : items)
            paths.push_back(static_cast<FolderItem*>(i)->GetPath());
        add(popup, new FolderMenuItems::Delete(paths));
    } else if (allOf<DocumentItem>(items)) {
        std::vector<std::wstring> paths;
        for (ListItem* i : items)
            paths.push_back(static_cast<DocumentItem*>(i)->GetPath());
        using namespace DocumentMenuItems;
        add(popup, new Delete(paths));
        add(popup, new Cut(paths));
        add(popup, new Copy(paths));
    }
}

HICON resourceIcon(int id) {
    // The icons are loaded into a temporary image manager on each call. The result is null when
    // the id has no 16-pixel image or the image has no vector form, and callers fall back on that.
    CXTPImageManager images;
    LoadBrowserIcons(images);
    if (CXTPImageManagerIcon* icon = images.GetImage(static_cast<UINT>(id), 16))
        if (const CXTPImageManagerVectorImageHandle& vector = icon->GetVectorImage(); vector)
            return vector.Render(16, 16);
    return nullptr;
}

} // namespace

// --- Browser ---

BEGIN_MESSAGE_MAP(Browser, CListCtrl)
ON_WM_LBUTTONDBLCLK()
ON_WM_KEYDOWN()
ON_WM_SHOWWINDOW()
ON_WM_DESTROY()
END_MESSAGE_MAP()

Browser::~Browser() {
    // The browser stops following the panel before its items are deleted, so no panel notification
    // reaches a half-destroyed list.
    FollowPanel(false);
    DeleteAllItemsNow();
}

BOOL Browser::Create(CWnd* parent, UINT id) {
    // LVS_SHAREIMAGELISTS keeps the control from destroying images_.
    if (!CListCtrl::Create(WS_CHILD | WS_CLIPCHILDREN | LVS_EDITLABELS | LVS_REPORT | LVS_SHAREIMAGELISTS,
                           CRect(0, 0, 0, 0), parent, id))
        return FALSE;
    // The report style is swapped for auto-arrange, and the view is switched to large icons.
    ModifyStyle(LVS_REPORT, LVS_AUTOARRANGE);
    SendMessage(LVM_SETVIEW, LV_VIEW_ICON);
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_DOUBLEBUFFER);
    // When the window exists, the rebuild already attaches the image list; the explicit send
    // repeats it with the same handle.
    RebuildImageList();
    SendMessage(LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(images_.GetSafeHandle()));
    return TRUE;
}

void Browser::RebuildImageList() {
    // Without a pane there is no icon size, so the image list is left as it is.
    if (pane_ == nullptr)
        return;
    const bool made = GetSafeHwnd() != nullptr;
    // The control is detached from the old image list before it is recreated, so the control never
    // holds a handle that is being replaced.
    if (made)
        SendMessage(LVM_SETIMAGELIST, LVSIL_NORMAL, 0);
    // The pane's icon size is scaled for the screen's DPI before the image list is created.
    const int size = CXTPDpi::ScaleX(pane_->GetIconSize());
    if (!images_.Create(size))
        return;
    LoadStandardLibIcons(images_.GetSafeHandle(), size);
    if (made) {
        // The list shares the images: they stay the browser's.
        SendMessage(LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(images_.GetSafeHandle()));
        Invalidate();
    }
}

// The panel's own preview links back to it; a clipart's preview has no link, yet its lists keep
// to the panel's switches too. Only following the panel makes it: a fill reads what there is.
DocumentsMenuDlg* Browser::GetPanel(bool create) const {
    if (DocumentsMenuDlg* linked = pane_ != nullptr ? pane_->GetBrowserPanel() : nullptr)
        return linked;
    // create is passed through, so a fill that calls with false never brings the program's panel
    // into being.
    return DocumentsMenuDlg::GetProgramPanel(create);
}

void Browser::FollowPanel(bool follow) {
    auto* self = dynamic_cast<DocumentsMenuDlg::IClient*>(this);
    if (self == nullptr)
        return;
    // A panel the program has let go of (at exit, before the cliparts) is not told.
    if (panel_ != nullptr && panel_ == GetPanel(false))
        panel_->RemoveClient(self);
    // Following always asks for a panel to be created, and unfollowing just clears panel_.
    panel_ = follow ? GetPanel(true) : nullptr;
    if (panel_ != nullptr)
        panel_->AddClient(self);
}

bool Browser::ShowsItem(const ILibraryItem* item, bool hidden) const {
    const DocumentsMenuDlg* panel = GetPanel();
    const bool excludedShown = panel != nullptr && panel->IsShowExcluded();
    const bool hiddenShown = panel != nullptr && panel->IsShowHidden();
    // An excluded item needs the panel's show-excluded switch, and a hidden one needs its
    // show-hidden switch. With no panel, only items that are neither excluded nor hidden are
    // shown.
    return (!item->IsExcluded() || excludedShown) && (!hidden || hiddenShown);
}

void Browser::Sort() {
    if (GetSafeHwnd() == nullptr)
        return;
    SortTable table;
    table.browser = this;
    if (!items_.empty()) {
        auto [low, high] = std::minmax_element(
            items_.begin(), items_.end(), [](ListItem* a, ListItem* b) { return a->GetId() < b->GetId(); });
        // For example, ids 100 to 119 over 10 items give a span of 20, which is within 40, so the
        // table is used. Ids 1 and 1000 over 2 items give a span of 1000, so look-ups fall back to
        // byId_.
        const std::size_t span = (*high)->GetId() - (*low)->GetId() + 1;
        if (span <= 4 * items_.size()) {
            table.first = (*low)->GetId();
            table.byOffset.assign(span, nullptr);
            for (ListItem* item : items_)
                table.byOffset[item->GetId() - table.first] = item;
        }
    }
    // Rows that come in order (a library's drawings come sorted from the kernel) are not sorted
    // again: one look along the list costs far less than a sort through the list control.
    const int count = GetItemCount();
    // The rows are walked pairwise until one is out of order. With zero or one row, or rows
    // already in order, SortItems is never called.
    int row = 1;
    while (row < count &&
           compareRows(static_cast<LPARAM>(GetItemData(row - 1)), static_cast<LPARAM>(GetItemData(row)),
                       reinterpret_cast<LPARAM>(&table)) <= 0)
        ++row;
    if (row < count)
        SortItems(&compareRows, reinterpret_cast<DWORD_PTR>(&table));
}

ListItem* Browser::FindItemById(unsigned id) const {
    const auto found = byId_.find(id);
    return found != byId_.end() ? found->second : nullptr;
}

ListItem* Browser::ItemAtRow(int row) const {
    if (row < 0 || GetSafeHwnd() == nullptr || row >= GetItemCount())
        return nullptr;
    // The row's item data holds the ListItem id, which is resolved through byId_; rows out of
    // range, or a browser with no window, give null.
    return FindItemById(static_cast<unsigned>(GetItemData(row)));
}

std::vector<ListItem*> Browser::SelectedItems() const {
    std::vector<ListItem*> out;
    if (GetSafeHwnd() == nullptr)
        return out;
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED))
        if (ListItem* item = ItemAtRow(row))
            out.push_back(item);
    return out;
}

void Browser::DeleteAllItemsNow() {
    // Taken out first, so that no item looks for itself among thousands as it goes.
    std::vector<ListItem*> left;
    // byId_ is cleared before the deletes as well, so a look-up made during them finds nothing.
    left.swap(items_);
    byId_.clear();
    for (ListItem* item : left)
        delete item;
}

void Browser::DeleteAllRows() {
    // DeleteAllItems makes the control send LVN_DELETEALLITEMS, which is handled by
    // DeleteAllItemsNow. The call after it covers a browser with no window.
    if (GetSafeHwnd() != nullptr)
        DeleteAllItems();
    DeleteAllItemsNow();
}

void Browser::ShowContextMenu(CXTPPopupBar* popup, CPoint point) {
    const std::vector<ListItem*> selected = SelectedItems();
    // With nothing selected, the empty-area menu is shown. A single row gets its own menu, and a
    // larger selection gets the shared one.
    if (selected.empty()) {
        FillEmptyAreaMenu(popup);
    } else if (selected.size() == 1) {
        // The keyboard's menu (no point) is the selected row's.
        const bool byKeys = point.x == -1 && point.y == -1;
        // With the mouse, the row under the point gives the menu, and a click beside every row
        // gives nothing.
        if (ListItem* item = byKeys ? selected.front() : ItemAtRow(HitTest(point)))
            item->FillContextMenu(popup);
    } else {
        fillSelectionMenu(popup, selected);
    }
}

bool Browser::HandleNotify(NMHDR* header, LRESULT* result) {
    switch (header->code) {
    // Images are supplied on request, so an item's icon can change without the row being set
    // again.
    case LVN_GETDISPINFOW: {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
        if ((info->item.mask & LVIF_IMAGE) != 0)
            if (ListItem* item = ItemAtRow(info->item.iItem))
                info->item.iImage = item->GetImageIndex();
        *result = 0;
        return true;
    }
    // Returning FALSE lets the control start editing any label.
    case LVN_BEGINLABELEDITW:
        *result = FALSE;
        return true;
    case LVN_ENDLABELEDITW: {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
        // No text: the edit was cancelled. The label changes when the change is heard of.
        if (info->item.pszText != nullptr)
            if (ListItem* item = ItemAtRow(info->item.iItem))
                item->Rename(info->item.pszText);
        *result = FALSE;
        // Returning FALSE keeps the control from taking the new text itself.
        return true;
    }
    case LVN_DELETEITEM: {
        auto* info = reinterpret_cast<NMLISTVIEW*>(header);
        // The ListItem stored for the deleted row is freed with it.
        delete FindItemById(static_cast<unsigned>(info->lParam));
        *result = 0;
        return true;
    }
    case LVN_DELETEALLITEMS: {
        DeleteAllItemsNow();
        *result = TRUE;
        return true;
    }
    case LVN_BEGINDRAG: {
        auto* info = reinterpret_cast<NMLISTVIEW*>(header);
        // The list takes focus before the drag starts.
        SetFocus();
        if (ListItem* item = ItemAtRow(info->iItem))
            item->BeginDrag();
        *result = 0;
        return true;
    }
    default:
        return false;
    }
}

void Browser::OnLButtonDblClk(UINT, CPoint point) {
    // The default handler runs first, so selection and focus are updated before the row is looked
    // up.
    Default();
    // A point of (-1, -1) stands for no mouse position, so the focused row is used instead.
    const int row = point.x == -1 && point.y == -1 ? GetNextItem(-1, LVNI_FOCUSED) : HitTest(point);
    // Opening may show another level, which empties this list: nothing of it is used after.
    if (ListItem* item = ItemAtRow(row))
        item->Open();
}

void Browser::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (key != VK_RETURN) {
        CListCtrl::OnKeyDown(key, repeat, flags);
        return;
    }
    // Enter opens the focused row and is not passed to the list control; any other key is.
    if (ListItem* item = ItemAtRow(GetNextItem(-1, LVNI_FOCUSED)))
        item->Open();
}

void Browser::OnShowWindow(BOOL show, UINT) {
    Default();
    // Hiding detaches the browser from what it shows, which empties the list; showing it again
    // needs a new Set call.
    if (!show)
        Detach();
}

void Browser::OnDestroy() {
    // The rows and their items are freed before the window goes away.
    DeleteAllRows();
    Default();
}

// --- Configuration and libraries group ---

GroupBrowserBase::~GroupBrowserBase() {
    // A browser still holding a group unregisters from it; OnGroupDestroyed clears group_ so a
    // destroyed group is not called.
    if (group_ != nullptr)
        Follow(group_, false);
}

void GroupBrowserBase::Follow(ILibrariesGroup* group, bool follow) {
    auto* self = static_cast<ILibrariesGroup::IClient*>(this);
    if (follow)
        group->AddClient(self);
    else
        group->RemoveClient(self);
}

void ConfigurationBrowser::Follow(ILibrariesGroup* group, bool follow) {
    // A configuration registers through its own client interface, and any other group through the
    // group's.
    IConfiguration* configuration = group->AsConfiguration();
    if (configuration == nullptr)
        return GroupBrowserBase::Follow(group, follow);
    auto* self = static_cast<IConfiguration::IClient*>(this);
    if (follow)
        configuration->AddClient(self);
    else
        configuration->RemoveClient(self);
}

bool GroupBrowserBase::SetGroup(ILibrariesGroup* group) {
    // Setting the same group again only sorts, and it returns false to say that nothing changed.
    if (group == group_) {
        Sort();
        return false;
    }
    // The old group and the panel are let go first. A null group leaves the browser following
    // neither, and Fill then empties the list.
    if (group_ != nullptr)
        Follow(group_, false);
    FollowPanel(false);
    group_ = group;
    if (group_ != nullptr) {
        Follow(group_, true);
        FollowPanel(true);
    }
    Fill();
    return true;
}

void GroupBrowserBase::Detach() {
    if (group_ == nullptr)
        return;
    Follow(group_, false);
    FollowPanel(false);
    group_ = nullptr;
    Fill();
}

void GroupBrowserBase::Fill() {
    DeleteAllRows();
    if (group_ != nullptr) {
        const DocumentsMenuDlg* panel = GetPanel();
        // Libraries are added before subgroups. The final Sort orders rows by sort group and then
        // by label, so the adding order does not decide the display.
        for (std::size_t i = 0; i < group_->GetLibrariesCount(); ++i) {
            ILibrary* library = group_->GetLibrary(i);
            // Each item's hidden flag comes from the panel, and no panel means nothing is hidden.
            if (ShowsItem(library, panel != nullptr && panel->IsLibraryHidden(library)))
                new LibraryItem(this, library);
        }
        for (std::size_t i = 0; i < group_->GetSubGroupsCount(); ++i) {
            ILibrariesGroup* sub = group_->GetSubGroup(i);
            if (ShowsItem(sub, panel != nullptr && panel->IsLibrariesGroupHidden(sub)))
                new LibrariesGroupItem(this, sub);
        }
    }
    Sort();
}

std::wstring GroupBrowserBase::GetTitle() const {
    return group_ != nullptr ? group_->GetName() : std::wstring();
}

void GroupBrowserBase::FillEmptyAreaMenu(CXTPPopupBar* popup) {
    if (group_ == nullptr)
        return;
    using namespace LibrariesGroupMenuItems;
    add(popup, new AddFolder(group_, true));
    add(popup, new AddGroup(group_));
    add(popup, new Paste(group_, true));
}

bool GroupBrowserBase::HasRowOf(const void* object) const {
    // The object is matched by address against the library or group of each row.
    return std::any_of(items_.begin(), items_.end(), [object](const ListItem* item) {
        if (const auto* library = dynamic_cast<const LibraryItem*>(item))
            return library->GetLibrary() == object;
        const auto* group = dynamic_cast<const LibrariesGroupItem*>(item);
        return group != nullptr && group->GetGroup() == object;
    });
}

// A fill made while the new member was being added lists it already.
void GroupBrowserBase::OnLibraryAdded(ILibrariesGroup*, ILibrary* library) {
    if (!HasRowOf(library))
        new LibraryItem(this, library);
}

// A subgroup is skipped when it already has a row, just like a library.
void GroupBrowserBase::OnSubGroupAdded(ILibrariesGroup*, ILibrariesGroup* group) {
    if (!HasRowOf(group))
        new LibrariesGroupItem(this, group);
}

void GroupBrowserBase::OnGroupNameChanged(ILibrariesGroup*) {
    if (pane_ != nullptr)
        pane_->OnShownObjectNameChanged();
}

void GroupBrowserBase::OnGroupRemoved(ILibrariesGroup*) {
    if (pane_ != nullptr)
        pane_->OnShownObjectRemoved();
}

void GroupBrowserBase::OnGroupDestroyed(ILibrariesGroup*) {
    // Only the pointers are cleared, so the destructor and Detach do not call the destroyed group.
    group_ = nullptr;
    FollowPanel(false);
}

void GroupBrowserBase::OnLibrariesGroupHiddenChanged(ILibrariesGroup* group) {
    const DocumentsMenuDlg* panel = GetPanel();
    // Rows are removed only when the group has just become hidden and the panel does not show
    // hidden items. Becoming visible again adds no row.
    if (panel == nullptr || !panel->IsLibrariesGroupHidden(group) || panel->IsShowHidden())
        return;
    // The loop walks a copy of items_, so it does not depend on items_ staying unchanged while
    // rows are removed.
    for (ListItem* item : std::vector<ListItem*>(items_))
        if (auto* row = dynamic_cast<LibrariesGroupItem*>(item); row != nullptr && row->GetGroup() == group)
            row->Remove();
}

void GroupBrowserBase::OnLibraryHiddenChanged(ILibrary* library) {
    const DocumentsMenuDlg* panel = GetPanel();
    // The same rule applies to libraries: only a newly hidden library that the panel does not show
    // loses its row.
    if (panel == nullptr || !panel->IsLibraryHidden(library) || panel->IsShowHidden())
        return;
    for (ListItem* item : std::vector<ListItem*>(items_))
        if (auto* row = dynamic_cast<LibraryItem*>(item); row != nullptr && row->GetLibrary() == library)
            row->Remove();
}

HICON ConfigurationBrowser::GetIcon() {
    return resourceIcon(4300);
}

HICON LibrariesGroupBrowser::GetIcon() {
    return resourceIcon(446);
}

// --- Library ---

LibraryBrowser::~LibraryBrowser() {
    LetGo();
}

void LibraryBrowser::LetGo() {
    // Letting go unregisters from the library and the panel and ends the folder watch. library_
    // itself is left for the caller to reset.
    if (library_ != nullptr)
        library_->RemoveClient(this);
    FollowPanel(false);
    DirectoryChangesHandler::Detach();
    watched_.clear();
}

bool LibraryBrowser::SetLibrary(ILibrary* library) {
    // The same library only triggers a sort and returns false.
    if (library == library_) {
        Sort();
        return false;
    }
    LetGo();
    library_ = library;
    if (library_ != nullptr) {
        library_->AddClient(this);
        FollowPanel(true);
        // The watch covers the library's absolute path and is skipped when that path is empty.
        watched_ = GetLibraryAbsolutePath(library_);
        if (!watched_.empty())
            WatchDirectory(GetDirectoryWatcher(), SharedPathName(watched_), this);
    }
    Fill();
    return true;
}

void LibraryBrowser::Detach() {
    if (library_ == nullptr)
        return;
    LetGo();
    library_ = nullptr;
    Fill();
}

void LibraryBrowser::Fill() {
    DeleteAllRows();
    // Without a library or an absolute path, the list is left empty.
    const std::wstring folder = library_ != nullptr ? GetLibraryAbsolutePath(library_) : std::wstring();
    if (!folder.empty()) {
        const DocumentsMenuDlg* panel = GetPanel();
        const bool hiddenShown = panel != nullptr && panel->IsShowHidden();
        const bool excludedShown = panel != nullptr && panel->IsShowExcluded();
        // The library's drawings as the kernel names them: hidden files are none of them.
        ForEachLibraryDocument(library_, [&](const std::wstring& name, ILibrary* library, bool excluded) {
            // Hidden drawings need the panel's show-hidden switch, and excluded ones need
            // show-excluded; with no panel, no drawing counts as hidden.
            if ((hiddenShown || panel == nullptr || !panel->IsDocumentHidden(library, name)) &&
                (excludedShown || !excluded))
                new DocumentItem(this, folder + name, library);
            return true;
        });
    }
    Sort();
}

HICON LibraryBrowser::GetIcon() {
    // The icon comes from the library's folder, and the browser's own icon is used when the folder
    // gives none.
    if (library_ != nullptr)
        if (HICON icon = Dravik::GetIconFromPath(GetLibraryAbsolutePath(library_), 16))
            return icon;
    return resourceIcon(4302);
}

std::wstring LibraryBrowser::GetTitle() const {
    return library_ != nullptr ? library_->GetName() : std::wstring();
}

void LibraryBrowser::FillEmptyAreaMenu(CXTPPopupBar* popup) {
    if (library_ == nullptr)
        return;
    const std::wstring folder = GetLibraryAbsolutePath(library_);
    // Only an existing folder offers the create menu; Paste is always added.
    if (folderExists(folder))
        addCreateMenu(popup, folder);
    add(popup, new LibraryMenuItems::Paste(library_));
}

DocumentItem* LibraryBrowser::FindDocument(const std::wstring& path) const {
    // Paths are compared without case or separator kind, so events that use either separator find
    // the same row.
    for (ListItem* item : items_)
        if (auto* document = dynamic_cast<DocumentItem*>(item);
            document != nullptr && sameBrowsedPath(document->GetPath(), path))
            return document;
    return nullptr;
}

void LibraryBrowser::OnLibraryNameChanged(ILibrary*) {
    if (pane_ != nullptr)
        pane_->OnShownObjectNameChanged();
}

void LibraryBrowser::OnLibraryRemoved(ILibrary*) {
    if (pane_ != nullptr)
        pane_->OnShownObjectRemoved();
}

void LibraryBrowser::OnLibraryDestroyed(ILibrary*) {
    // The browser stops following without refilling, so the rows already shown stay until the next
    // fill.
    library_ = nullptr;
    FollowPanel(false);
    DirectoryChangesHandler::Detach();
    watched_.clear();
}

void LibraryBrowser::OnLibraryPathChanged(ILibrary*) {
    // The old watch ends before the new path is watched, so events from the old folder stop.
    DirectoryChangesHandler::Detach();
    watched_ = GetLibraryAbsolutePath(library_);
    if (!watched_.empty())
        WatchDirectory(GetDirectoryWatcher(), SharedPathName(watched_), this);
    Fill();
    if (pane_ != nullptr)
        pane_->OnShownLibraryFolderChanged();
}

void LibraryBrowser::OnDocumentHiddenChanged(ILibrary* library, const std::wstring& name) {
    const DocumentsMenuDlg* panel = GetPanel();
    // Only a drawing of this library that has just become hidden, while the panel does not show
    // hidden items, loses its row.
    if (library != library_ || library_ == nullptr || panel == nullptr ||
        !panel->IsDocumentHidden(library, name) || panel->IsShowHidden())
        return;
    if (DocumentItem* row = FindDocument(GetLibraryAbsolutePath(library_) + name))
        row->Remove();
}

void LibraryBrowser::OnFileAdded(const SharedPathName& added) {
    const std::wstring& path = added.asCString();
    // Only drawings are listed; other files and folders are ignored.
    if (library_ == nullptr || !isDrawing(path))
        return;
    new DocumentItem(this, path, library_);
    Sort();
}

void LibraryBrowser::OnFileRemoved(const SharedPathName& removed) {
    const std::wstring& path = removed.asCString();
    if (library_ == nullptr)
        return;
    ILibrary* library = library_;
    // The removed file's exclusion mark is cleared, but only if it was set.
    if (const std::wstring name = lastName(path); library->IsDocumentExcluded(name))
        library->SetDocumentExcluded(name, false);
    if (DocumentItem* row = FindDocument(path))
        row->Remove();
    Sort();
}

void LibraryBrowser::OnFileNameChanged(const SharedPathName& oldName, const SharedPathName& newName) {
    if (library_ == nullptr)
        return;
    const std::wstring& from = oldName.asCString();
    const std::wstring& to = newName.asCString();
    if (!isDrawing(from)) {
        // A file renamed into a drawing gets a row unless the new path is an existing folder or
        // already has a row.
        if (isDrawing(to) && folderExists(to) == false && FindDocument(to) == nullptr)
            new DocumentItem(this, to, library_);
        Sort();
        return;
    }
    DocumentItem* row = FindDocument(from);
    if (row == nullptr)
        return;
    const std::wstring oldFile = lastName(from);
    // The mark is read before the row changes. It then moves to the new name, or is only cleared
    // when the new name is not a drawing; for example, "a.grb" to "a.bak" removes the row and
    // clears the mark.
    const bool marked = library_->IsDocumentExcluded(oldFile);
    if (isDrawing(to))
        row->SetPath(to);
    else
        row->Remove();
    if (marked) {
        ILibrary* library = library_;
        library->SetDocumentExcluded(oldFile, false);
        if (isDrawing(to))
            library->SetDocumentExcluded(lastName(to), true);
    }
    Sort();
}

// --- Folder ---

FolderBrowser::~FolderBrowser() {
    LetGo();
}

// A folder browser holds only the directory watch, with no model client or panel to let go.
void FolderBrowser::LetGo() {
    DirectoryChangesHandler::Detach();
}

bool FolderBrowser::SetFolder(const std::wstring& path) {
    // The folder is kept with a trailing separator of the path's own kind. For example, "C:\Work"
    // becomes "C:\Work\", which counts as the same folder as "c:/work/".
    const std::wstring folder = withSeparator(path, separatorOf(path));
    if (sameBrowsedPath(folder, folder_)) {
        Sort();
        return false;
    }
    LetGo();
    folder_ = folder;
    // An empty path leaves the browser without a watch, and Fill leaves the list empty.
    if (!folder_.empty())
        WatchDirectory(GetDirectoryWatcher(), SharedPathName(folder_), this);
    Fill();
    return true;
}

void FolderBrowser::Detach() {
    if (folder_.empty())
        return;
    LetGo();
    folder_.clear();
    Fill();
}

void FolderBrowser::Fill() {
    DeleteAllRows();
    if (!folder_.empty()) {
        const wchar_t separator = separatorOf(folder_);
        forEachEntry(folder_ + L"*", [&](const std::wstring& name, DWORD attributes) {
            // Subfolders come first; hidden ones and the "." and ".." entries are skipped. Each
            // folder row's path ends in the folder's separator.
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && (attributes & FILE_ATTRIBUTE_HIDDEN) == 0 &&
                name != L"." && name != L"..")
                new FolderItem(this, folder_ + name + separator);
        });
        // Drawings get no library here, so they carry no exclusion mark, and hidden files are
        // skipped.
        forEachEntry(folder_ + L"*.grb", [&](const std::wstring& name, DWORD attributes) {
            if ((attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY)) == 0)
                new DocumentItem(this, folder_ + name, nullptr);
        });
    }
    Sort();
}

HICON FolderBrowser::GetIcon() {
    // The folder's own icon is used when the shell gives one.
    if (!folder_.empty())
        if (HICON icon = Dravik::GetIconFromPath(folder_, 16))
            return icon;
    return resourceIcon(4302);
}

void FolderBrowser::FillEmptyAreaMenu(CXTPPopupBar* popup) {
    if (folder_.empty())
        return;
    add(popup, new FolderMenuItems::Paste(std::vector<std::wstring>{folder_}));
    addCreateMenu(popup, folder_);
}

DocumentItem* FolderBrowser::FindDocument(const std::wstring& path) const {
    for (ListItem* item : items_)
        if (auto* document = dynamic_cast<DocumentItem*>(item);
            document != nullptr && sameBrowsedPath(document->GetPath(), path))
            return document;
    return nullptr;
}

FolderItem* FolderBrowser::FindFolder(const std::wstring& path) const {
    for (ListItem* item : items_)
        if (auto* folder = dynamic_cast<FolderItem*>(item);
            folder != nullptr && sameBrowsedPath(folder->GetPath(), path))
            return folder;
    return nullptr;
}

void FolderBrowser::OnFileAdded(const SharedPathName& added) {
    if (folder_.empty())
        return;
    const std::wstring& path = added.asCString();
    // A new directory gets a folder row whose path ends in a separator, so that FindFolder can
    // match it later.
    if (added.isDirectory())
        new FolderItem(this, withSeparator(path, separatorOf(folder_)));
    else if (isDrawing(path))
        new DocumentItem(this, path, nullptr);
    Sort();
}

void FolderBrowser::OnFileRemoved(const SharedPathName& removed) {
    if (folder_.empty())
        return;
    const std::wstring& path = removed.asCString();
    // The path is tried as a drawing first and then as a folder with the separator added, since
    // the removal event alone does not say which kind it was.
    if (DocumentItem* document = FindDocument(path))
        document->Remove();
    else if (FolderItem* folder = FindFolder(withSeparator(path, separatorOf(folder_))))
        folder->Remove();
    Sort();
}

void FolderBrowser::OnFileNameChanged(const SharedPathName& oldName, const SharedPathName& newName) {
    if (folder_.empty())
        return;
    const std::wstring& from = oldName.asCString();
    const std::wstring& to = newName.asCString();
    const wchar_t separator = separatorOf(folder_);
    if (!isDrawing(from)) {
        // A renamed directory only moves an existing folder row. A file renamed into a drawing
        // gets a row unless one already exists.
        if (newName.isDirectory()) {
            FolderItem* row = FindFolder(withSeparator(from, separator));
            if (row == nullptr)
                return;
            row->SetPath(withSeparator(to, separator));
        } else if (isDrawing(to) && FindDocument(to) == nullptr) {
            new DocumentItem(this, to, nullptr);
        }
        Sort();
        return;
    }
    DocumentItem* row = FindDocument(from);
    if (row == nullptr)
        return;
    // A drawing renamed to another drawing keeps its row with the new path; any other new name
    // removes the row.
    if (isDrawing(to))
        row->SetPath(to);
    else
        row->Remove();
    Sort();
}

} // namespace DocumentsMenu
