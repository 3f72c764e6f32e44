/*
 * Rows of a list browser. Each ListItem takes a process-wide id, registers itself with its
 * Browser, and inserts a list-view row whose lParam is that id; afterwards it finds its row by
 * searching for the id, not by a stored index. Subclasses for documents, folders, library groups
 * and libraries supply the icon, context menu, rename, open and drag behaviour. Group and library
 * items subscribe to their model object as clients: they follow its name changes, remove
 * themselves when it is removed, and drop the pointer when it is destroyed.
 */
#include "docbrowser/ListBrowsers.h"

#include "CommandSupport.h"
#include "ListPaths.h"
#include "docbrowser/ContextMenuItems.h"
#include "docbrowser/FileClipboard.h"
#include "docbrowser/LibrariesClipboard.h"
#include "docbrowser/PreviewWnd.h"

#include "DravikKernel/KernelHelpers.h"
#include "xtp/PopupBar.h"

#include <atomic>

namespace DocumentsMenu {

namespace {

using namespace listpaths;

// One counter for the process: an id names one row among every list's.
std::atomic<unsigned> nextItemId{0};

// The folder a path lies in, its trailing separator kept.
std::wstring parentOf(const std::wstring& path) {
    // Trailing separators are skipped first, so a folder path with a final separator gives its
    // parent rather than itself. For example, "C:\a\b\" and "C:\a\b.txt" both give "C:\a\". A path
    // with no separator gives an empty string.
    std::size_t end = path.size();
    while (end > 0 && isSeparator(path[end - 1]))
        --end;
    while (end > 0 && !isSeparator(path[end - 1]))
        --end;
    return path.substr(0, end);
}

// The shell renames one item and reports its own failures.
void shellRename(const std::wstring& from, const std::wstring& to) {
    // SHFileOperationW reads pFrom and pTo as double-null-terminated lists, so each copy gets one
    // null beyond the terminator that c_str already supplies.
    std::wstring source = from;
    source.push_back(L'\0');
    std::wstring target = to;
    target.push_back(L'\0');
    SHFILEOPSTRUCTW op{};
    op.hwnd = OwnerOf(nullptr);
    op.wFunc = FO_RENAME;
    op.pFrom = source.c_str();
    op.pTo = target.c_str();
    op.fFlags = FOF_ALLOWUNDO;
    ::SHFileOperationW(&op);
}

void listItemsAdd(CXTPPopupBar* popup, CXTPControl* control) {
    popup->GetControls()->Add(control);
}

} // namespace

// Rejects the empty name, "." and "..", and any name holding a separator, so a rename target built
// as parent plus name stays inside the same folder.
bool IsAcceptableFileName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..")
        return false;
    for (wchar_t c : name)
        if (isSeparator(c))
            return false;
    return true;
}

// Only the item's id and browser are kept, not the pointer, because the row can be deleted while
// the menu is still open.
ListItemContextMenuItem::ListItemContextMenuItem(const MenuEntry& entry, ListItem* item, bool beginGroup)
    : ContextMenuItem(entry.key, entry.icon, beginGroup), id_(item->GetId()), browser_(item->GetBrowser()) {}

// Looks the item up again by id, so a row deleted since the menu was built yields null and Execute
// does nothing.
ListItem* ListItemContextMenuItem::GetItem() const {
    return browser_ != nullptr ? browser_->FindItemById(id_) : nullptr;
}

namespace ListItemContextMenuItems {

Rename::Rename(ListItem* item, bool beginGroup)
    : ListItemContextMenuItem(Entries::kRename, item, beginGroup) {}

void Rename::Execute() {
    if (ListItem* item = GetItem(); item != nullptr) {
        GetBrowser()->SetFocus();
        GetBrowser()->EditLabel(item->FindRow());
    }
}

} // namespace ListItemContextMenuItems

// --- ListItem ---

ListItem::ListItem(Browser* browser, const std::wstring& label)
    : id_(nextItemId.fetch_add(1)), browser_(browser), label_(label) {
    // The item is registered in items_ and byId_ before the row exists, so the row's lParam
    // already resolves through FindItemById once the control holds it.
    browser_->items_.push_back(this);
    browser_->byId_.emplace(id_, this);
    LVITEMW row{};
    row.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    // New rows are appended at the current end; rows can later sit elsewhere, which is why FindRow
    // searches by id.
    row.iItem = browser_->GetItemCount();
    row.pszText = const_cast<LPWSTR>(label_.c_str());
    // The icon is asked for when the row is drawn instead of being fixed here, so it can change
    // later, for example when a folder goes missing.
    row.iImage = I_IMAGECALLBACK;
    row.lParam = static_cast<LPARAM>(id_);
    browser_->InsertItem(&row);
}

// Only the registrations are undone here; the list row itself is deleted by Remove.
ListItem::~ListItem() {
    std::erase(browser_->items_, this);
    browser_->byId_.erase(id_);
}

// Returns -1 when the control has no window or no row carries this id; LVFI_PARAM matches the
// lParam set in the constructor.
int ListItem::FindRow() const {
    if (browser_->GetSafeHwnd() == nullptr)
        return -1;
    LVFINDINFOW find{};
    find.flags = LVFI_PARAM;
    find.lParam = static_cast<LPARAM>(id_);
    return browser_->FindItem(&find);
}

// Reads the control's text, not label_, so the result is empty while the item has no row.
std::wstring ListItem::GetText() const {
    const int row = FindRow();
    return row < 0 ? std::wstring() : std::wstring(browser_->GetItemText(row, 0).GetString());
}

// label_ changes even when no row is found; only the visible text depends on the row.
void ListItem::SetText(const std::wstring& text) {
    label_ = text;
    if (const int row = FindRow(); row >= 0)
        browser_->SetItemText(row, 0, label_.c_str());
}

// The browser and id are copied before DeleteItem, because the deletion may delete this object and
// its members must not be read afterwards.
void ListItem::Remove() {
    Browser* browser = browser_;
    const unsigned id = id_;
    if (const int row = FindRow(); row >= 0)
        browser->DeleteItem(row);
    // The row's deletion deletes the item where the parent passes the list's notices on; a
    // list without such a parent leaves it to this.
    if (ListItem* still = browser->FindItemById(id))
        delete still;
}

void ListItem::Redraw() {
    if (const int row = FindRow(); row >= 0)
        browser_->Update(row);
}

// --- DocumentItem ---

DocumentItem::DocumentItem(Browser* browser, const std::wstring& path, ILibrary* library)
    : ListItem(browser, lastName(path)), path_(path), library_(library) {}

// A label starting with '_' puts the item in group 1 and any other label in group 2. For example,
// "_notes.doc" gets 1 and "a.doc" gets 2; an empty label gets 2.
int DocumentItem::GetSortGroup() const {
    return !GetLabel().empty() && GetLabel().front() == L'_' ? 1 : 2;
}

int DocumentItem::GetImageIndex() {
    CachingImageList& images = GetBrowser()->GetImages();
    // Without an image-list handle the index is -1, and the stock document image is used.
    const int index = images.GetSafeHandle() != nullptr ? images.AddForPath(path_) : -1;
    return index >= 0 ? index : StandardImages::kDocument;
}

void DocumentItem::SetPath(const std::wstring& path) {
    path_ = path;
    SetText(lastName(path));
}

void DocumentItem::FillContextMenu(CXTPPopupBar* popup) {
    using namespace DocumentMenuItems;
    listItemsAdd(popup, new OpenInExplorer(path_));
    listItemsAdd(popup, new DocumentMenuItems::Open(path_));
    listItemsAdd(popup, new Insert(path_, false, library_));
    listItemsAdd(popup, new InsertAsImage(path_, false, library_));
    listItemsAdd(popup, new Delete(path_));
    listItemsAdd(popup, new ListItemContextMenuItems::Rename(this, false));
    listItemsAdd(popup, new Properties(path_));
    listItemsAdd(popup, new Cut(path_, true));
    listItemsAdd(popup, new Copy(path_));
    // Include or Exclude is offered only for a document with a library that is not itself
    // excluded, and exactly one of them, depending on whether the name is already excluded.
    if (library_ != nullptr && !library_->IsExcluded()) {
        const std::wstring name = lastName(path_);
        if (library_->IsDocumentExcluded(name))
            listItemsAdd(popup, new Include(name, true, library_));
        else
            listItemsAdd(popup, new Exclude(name, true, library_));
    }
}

void DocumentItem::Rename(const std::wstring& newName) {
    if (!IsAcceptableFileName(newName))
        return;
    // The new name is joined to the current parent. For example, "C:\d\a.txt" renamed to "b.txt"
    // targets "C:\d\b.txt". path_ is not changed here.
    shellRename(path_, parentOf(path_) + newName);
}

void DocumentItem::Open() {
    if (CWinApp* app = AfxGetApp())
        app->OpenDocumentFile(path_.c_str());
}

void DocumentItem::BeginDrag() {
    FileClipboard::Instance().DragFiles({path_}, DROPEFFECT_COPY);
}

// --- FolderItem ---

FolderItem::FolderItem(Browser* browser, const std::wstring& path)
    : ListItem(browser, lastName(path)), path_(path) {}

int FolderItem::GetImageIndex() {
    // The missing-folder check comes first, so a vanished folder shows kMissingFolder even if the
    // image list could still give an icon.
    if (!folderExists(path_))
        return StandardImages::kMissingFolder;
    CachingImageList& images = GetBrowser()->GetImages();
    const int index = images.GetSafeHandle() != nullptr ? images.AddForPath(path_) : -1;
    return index >= 0 ? index : StandardImages::kFolder;
}

void FolderItem::SetPath(const std::wstring& path) {
    path_ = path;
    SetText(lastName(path));
}

void FolderItem::FillContextMenu(CXTPPopupBar* popup) {
    using namespace FolderMenuItems;
    listItemsAdd(popup, new OpenInExplorer(path_));
    listItemsAdd(popup, new OpenClipart(path_));
    listItemsAdd(popup, new Delete(path_));
    listItemsAdd(popup, new ListItemContextMenuItems::Rename(this, false));
}

void FolderItem::Rename(const std::wstring& newName) {
    if (!IsAcceptableFileName(newName))
        return;
    // The source loses any trailing separator, while the target puts separatorOf(path_) back. For
    // example, "C:\d\old\" renamed to "new" goes from "C:\d\old" to "C:\d\new" followed by that
    // separator.
    std::wstring from = path_;
    while (!from.empty() && isSeparator(from.back()))
        from.pop_back();
    shellRename(from, parentOf(path_) + newName + separatorOf(path_));
}

void FolderItem::Open() {
    // Showing the folder empties this list, this item with it: the path goes as a copy.
    const std::wstring path = path_;
    if (PreviewWnd* pane = GetBrowser()->GetPane())
        pane->ShowFolder(path, true);
}

// --- LibrariesGroupItem ---

LibrariesGroupItem::LibrariesGroupItem(Browser* browser, ILibrariesGroup* group)
    : ListItem(browser, group->GetName()), group_(group) {
    // The cast picks the IClient base for registration; the destructor undoes it unless the group
    // has already been destroyed.
    group_->AddClient(static_cast<ILibrariesGroup::IClient*>(this));
}

LibrariesGroupItem::~LibrariesGroupItem() {
    if (group_ != nullptr)
        group_->RemoveClient(static_cast<ILibrariesGroup::IClient*>(this));
}

int LibrariesGroupItem::GetImageIndex() {
    CachingImageList& images = GetBrowser()->GetImages();
    // Uses the icon of the first library whose path yields one. For example, if library 0 gives -1
    // and library 1 gives 7, the result is 7. An empty group, or one with no icons, gets kGroup.
    if (group_ != nullptr && images.GetSafeHandle() != nullptr)
        for (std::size_t i = 0; i < group_->GetLibrariesCount(); ++i)
            if (const int index = images.AddForPath(GetLibraryAbsolutePath(group_->GetLibrary(i)));
                index >= 0)
                return index;
    return StandardImages::kGroup;
}

void LibrariesGroupItem::FillContextMenu(CXTPPopupBar* popup) {
    if (group_ == nullptr)
        return;
    using namespace LibrariesGroupMenuItems;
    listItemsAdd(popup, new OpenClipart(group_));
    listItemsAdd(popup, new LibrariesGroupMenuItems::Remove(group_, true));
    listItemsAdd(popup, new ListItemContextMenuItems::Rename(this, false));
    listItemsAdd(popup, new Cut(group_, true));
    listItemsAdd(popup, new Copy(group_));
    listItemsAdd(popup, new Paste(group_));
    // Include or Exclude appears only when the group has a parent that is not excluded, so a group
    // without a parent gets neither.
    if (ILibrariesGroup* parent = group_->GetParent(); parent != nullptr && !parent->IsExcluded()) {
        if (group_->IsExcluded())
            listItemsAdd(popup, new Include(group_, true));
        else
            listItemsAdd(popup, new Exclude(group_, true));
    }
}

void LibrariesGroupItem::Rename(const std::wstring& newName) {
    // Only empty names are refused, unlike the file-name checks on documents; the row's text
    // changes later, in OnGroupNameChanged, not here.
    if (group_ != nullptr && !newName.empty())
        group_->SetName(newName);
}

void LibrariesGroupItem::Open() {
    if (PreviewWnd* pane = GetBrowser()->GetPane(); pane != nullptr && group_ != nullptr)
        pane->ShowLibrariesGroup(group_, true);
}

void LibrariesGroupItem::BeginDrag() {
    if (group_ != nullptr)
        LibrariesClipboard::Instance().StartDrag(std::vector<ILibrariesGroup*>{group_});
}

void LibrariesGroupItem::OnGroupNameChanged(ILibrariesGroup* group) {
    SetText(group->GetName());
}

// Remove can delete this object, so nothing may use the item after this call.
void LibrariesGroupItem::OnGroupRemoved(ILibrariesGroup*) {
    Remove();
}

// Clearing the pointer makes the destructor, menu, open and drag skip the dead group, while the
// row itself stays in the list.
void LibrariesGroupItem::OnGroupDestroyed(ILibrariesGroup*) {
    group_ = nullptr;
}

// --- LibraryItem ---

LibraryItem::LibraryItem(Browser* browser, ILibrary* library)
    : ListItem(browser, library->GetName()), library_(library) {
    library_->AddClient(this);
}

LibraryItem::~LibraryItem() {
    if (library_ != nullptr)
        library_->RemoveClient(this);
}

// Checks run in order: missing library or folder, then another library in the global configuration
// bearing the same name, and only then a shell icon.
int LibraryItem::GetImageIndex() {
    if (library_ == nullptr)
        return StandardImages::kMissingFolder;
    const std::wstring folder = GetLibraryAbsolutePath(library_);
    if (!folderExists(folder))
        return StandardImages::kMissingFolder;
    ILibrary* named = FindLibraryByName(GlobalCfgGroup(), library_->GetName().c_str());
    if (named != nullptr && named != library_)
        return StandardImages::kNameBorneTwice;
    CachingImageList& images = GetBrowser()->GetImages();
    const int index = images.GetSafeHandle() != nullptr ? images.AddForPath(folder) : -1;
    return index >= 0 ? index : StandardImages::kFolder;
}

void LibraryItem::FillContextMenu(CXTPPopupBar* popup) {
    if (library_ == nullptr)
        return;
    const std::wstring folder = GetLibraryAbsolutePath(library_);
    const bool exists = folderExists(folder);
    using namespace LibraryMenuItems;
    // Explorer, clipart, toolbar and folder deletion appear only for an existing folder; removal,
    // rename and the clipboard entries always appear.
    if (exists) {
        listItemsAdd(popup, new FolderMenuItems::OpenInExplorer(folder));
        listItemsAdd(popup, new OpenClipart(library_));
        listItemsAdd(popup, new CreateToolBar(library_));
    }
    listItemsAdd(popup, new LibraryMenuItems::Remove(library_, true));
    if (exists)
        listItemsAdd(popup, new FolderMenuItems::Delete(folder));
    listItemsAdd(popup, new ListItemContextMenuItems::Rename(this, false));
    listItemsAdd(popup, new Cut(library_, true));
    listItemsAdd(popup, new Copy(library_));
    listItemsAdd(popup, new Paste(library_));
    if (ILibrariesGroup* parent = library_->GetParent(); parent != nullptr && !parent->IsExcluded()) {
        if (library_->IsExcluded())
            listItemsAdd(popup, new Include(library_, true));
        else
            listItemsAdd(popup, new Exclude(library_, true));
    }
}

void LibraryItem::Rename(const std::wstring& newName) {
    if (library_ != nullptr && !newName.empty())
        library_->SetName(newName);
}

void LibraryItem::Open() {
    if (PreviewWnd* pane = GetBrowser()->GetPane(); pane != nullptr && library_ != nullptr)
        pane->ShowLibrary(library_, true);
}

void LibraryItem::BeginDrag() {
    if (library_ != nullptr)
        LibrariesClipboard::Instance().StartDrag(std::vector<ILibrary*>{library_});
}

void LibraryItem::OnLibraryNameChanged(ILibrary* library) {
    SetText(library->GetName());
}

void LibraryItem::OnLibraryRemoved(ILibrary*) {
    Remove();
}

void LibraryItem::OnLibraryDestroyed(ILibrary*) {
    library_ = nullptr;
}

// A path change only redraws the row, which makes the control ask for the icon again, so a
// now-missing folder shows at once.
void LibraryItem::OnLibraryPathChanged(ILibrary*) {
    Redraw();
}

} // namespace DocumentsMenu
