/*
 * Builds and maintains the tree rows that stand for document libraries, and answers each row's
 * context menu, drag and drop, and the changes reported for its library and its folder.
 * LibraryRecord holds an ILibrary pointer and registers as the library's client in Init. Its edit
 * items read and write the library's fields. Expanding a row records the state with the owning
 * panel and starts a directory watch, whose file events add, rename or delete child DocumentRecord
 * rows. UpdateChildren runs the BeforeListing hook and then ListDocuments. The list and PDM
 * variants differ only in the document rows they create and in their menus.
 */
#include "docbrowser/LibraryRecords.h"

#include "docbrowser/ContextMenuItems.h"
#include "docbrowser/DocumentRecords.h"
#include "docbrowser/DocumentsMenuDlg.h"
#include "docbrowser/FileClipboard.h"
#include "docbrowser/LibrariesClipboard.h"
#include "docbrowser/RecordItems.h"

#include "DVPDMProxy/Files.h"
#include "DVPDMProxy/WorkMix.h"
#include "DVTextCore/SearchableText.h"
#include "DravikKernel/Settings.h"
#include "ListPaths.h"
#include "win/system/file.h"
#include "win/system/shell.h"
#include "xtp/PopupBar.h"

namespace DocumentsMenu {

namespace {

// Adds a control to a popup's controls. If there is no popup or it has no controls, the control is
// released instead of being added.
void libraryRecordsAdd(CXTPPopupBar* popup, CXTPControl* control) {
    if (CXTPControls* controls = popup ? popup->GetControls() : nullptr)
        controls->Add(control);
    else
        control->InternalRelease();
}

bool libraryRecordsFolderExists(const std::wstring& folder) {
    // An empty path never counts as a folder, so no shell call is made for it.
    return !folder.empty() && ::PathIsDirectoryW(folder.c_str());
}

// Returns the selection as library records, or an empty list if any selected record is not a
// LibraryRecord or has no library. For example, two libraries plus one document give an empty
// list, so such a mixed selection gets no drag and no menu.
std::vector<LibraryRecord*> libraryRecords(const std::vector<Record*>& selected) {
    std::vector<LibraryRecord*> out;
    for (Record* r : selected) {
        auto* l = dynamic_cast<LibraryRecord*>(r);
        if (l == nullptr || l->GetLibrary() == nullptr)
            return {};
        out.push_back(l);
    }
    return out;
}

// Paths compare without regard to case or separator, as the model's do.
bool samePath(const std::wstring& a, const std::wstring& b) {
    // For example, "C:/Lib/a.grb" and "c:\lib\A.GRB" both become backslashed and then compare as
    // equal.
    CString x(a.c_str()), y(b.c_str());
    x.Replace(L'/', L'\\');
    y.Replace(L'/', L'\\');
    return x.CompareNoCase(y) == 0;
}

} // namespace

// Reports whether any listed drawing in the library's folder matches the filter. Entries are
// enumerated from the folder path followed by "*.grb", and the search stops at the first match.
// With no panel, no document counts as panel-hidden, so only file attributes and names decide what
// is skipped.
bool LibraryDocumentsMatch(ILibrary* library, const std::wstring& filter, const DocumentsMenuDlg* panel) {
    const std::wstring folder = GetLibraryAbsolutePath(library);
    if (folder.empty())
        return false;
    const bool showHidden = panel != nullptr && panel->IsShowHidden();
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW((folder + L"*." + L"grb").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    bool match = false;
    do {
        const std::wstring name = found.cFileName;
        // Entries that are hidden or directories are skipped, as are names the kernel does not
        // accept as documents and names starting with a dot.
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY)) != 0 ||
            !IsDocumentFileName(name) || name.starts_with(L"."))
            continue;
        if (!showHidden && panel != nullptr && panel->IsDocumentHidden(library, name))
            continue;
        // Assigning rather than OR-ing is enough here, because the loop condition ends the search
        // as soon as one name matches.
        match = MatchesSearch(name, filter);
    } while (!match && ::FindNextFileW(search, &found));
    ::FindClose(search);
    return match;
}

LibraryRecord::LibraryRecord(ILibrary* library, bool browse) : browse_(browse), library_(library) {}

// The row unregisters from its library only while it still has one; OnLibraryDestroyed clears the
// pointer so that a library already gone is not called.
LibraryRecord::~LibraryRecord() {
    if (library_ != nullptr)
        library_->RemoveClient(this);
    StopObserving();
}

void LibraryRecord::Init() {
    // A click on the name toggles expansion and then repopulates, so the control redraws with the
    // new child state.
    auto toggle = [this] {
        Expand(!IsExpanded());
        Repopulate();
    };
    // The name item is added first, and BeginRename calls BeginEdit(0).
    name_ = static_cast<LibraryRecordItemName*>(
        AddItem(new LibraryRecordItemName(new RecordNameEditor(this), toggle, library_)));
    path_ = static_cast<ReportRecordItem*>(AddItem(new ReportRecordItem(new RecordPathEditor(this))));
    // The browse button exists only for rows made with browse set, so button_ stays null otherwise
    // and every use of it checks for that.
    if (browse_)
        button_ = static_cast<LibraryRecordButtonBrowse*>(
            path_->AddButton(new LibraryRecordButtonBrowse(library_)));
    AddItem(new ReportRecordItem(new RecordAuthorEditor(this)));
    AddItem(new ReportRecordItem(new RecordCompanyEditor(this)));
    AddItem(new ReportRecordItem(new RecordCommentEditor(this)));
    AddItem(new ReportRecordIconItem(40753, 40754));
    // The placeholder child stands in for the drawings until the first listing replaces them.
    AddPlaceholderChild();
    // The row registers as a client only after name_, path_ and button_ are set, because the
    // notification handlers use them.
    if (library_ != nullptr)
        library_->AddClient(this);
}

void LibraryListRecord::Init() {
    LibraryRecord::Init();
    IConfiguration* configuration = GetConfiguration(GetLibrary());
    // The extra column shows the library's configuration name, or an empty caption when there is
    // none; it is read-only.
    auto* item = AddItem(new CXTPReportRecordItem(configuration ? configuration->GetName().c_str() : L""));
    item->SetEditable(FALSE);
}

std::wstring LibraryRecord::GetName() {
    return library_ ? library_->GetName() : std::wstring();
}
// Each setter returns false only when the row has lost its library, and otherwise forwards the
// value unchanged.
bool LibraryRecord::SetName(const std::wstring& name) {
    if (library_ == nullptr)
        return false;
    library_->SetName(name);
    return true;
}
std::wstring LibraryRecord::GetPath() {
    return library_ ? library_->GetPath() : std::wstring();
}
bool LibraryRecord::SetPath(const std::wstring& path) {
    if (library_ == nullptr)
        return false;
    library_->SetPath(path);
    return true;
}
std::wstring LibraryRecord::GetAuthor() {
    return library_ ? library_->GetAuthor() : std::wstring();
}
bool LibraryRecord::SetAuthor(const std::wstring& text) {
    if (library_ == nullptr)
        return false;
    library_->SetAuthor(text);
    return true;
}
std::wstring LibraryRecord::GetCompany() {
    return library_ ? library_->GetCompany() : std::wstring();
}
bool LibraryRecord::SetCompany(const std::wstring& text) {
    if (library_ == nullptr)
        return false;
    library_->SetCompany(text);
    return true;
}
std::wstring LibraryRecord::GetComment() {
    return library_ ? library_->GetComment() : std::wstring();
}
bool LibraryRecord::SetComment(const std::wstring& text) {
    if (library_ == nullptr)
        return false;
    library_->SetComment(text);
    return true;
}

void LibraryRecord::ShowInPreview() {
    if (DocumentsMenuDlg* panel = GetOwnerDialog(this))
        panel->ShowLibrary(library_);
}

void LibraryRecord::DragSelection(const std::vector<Record*>& selected) {
    std::vector<ILibrary*> libraries;
    // libraryRecords is all-or-nothing, so a selection containing any non-library row starts no
    // drag.
    for (LibraryRecord* r : libraryRecords(selected))
        libraries.push_back(r->GetLibrary());
    if (!libraries.empty())
        LibrariesClipboard::Instance().StartDrag(libraries);
}

void LibraryRecord::Drag() {
    if (library_ != nullptr)
        LibrariesClipboard::Instance().StartDrag(std::vector<ILibrary*>{library_});
}

DROPEFFECT LibraryRecord::GetDropEffect(COleDataObject* data, DWORD keyState) {
    // Nothing can be dropped onto a library whose folder is missing.
    if (!libraryRecordsFolderExists(GetLibraryAbsolutePath(library_)))
        return DROPEFFECT_NONE;
    std::vector<std::wstring> files;
    // A single document file among the dragged files is enough. Holding Ctrl gives a move and
    // anything else gives a copy; for example, dragging a .grb together with a .txt file with Ctrl
    // held shows a move.
    FileClipboard::Instance().GetFiles(data, files);
    for (const std::wstring& f : files)
        if (IsDocumentFileName(f))
            return (keyState & MK_CONTROL) ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    return DROPEFFECT_NONE;
}

bool LibraryRecord::Drop(COleDataObject* data, DROPEFFECT effect) {
    if (data == nullptr || library_ == nullptr)
        return false;
    // The drop does what its own effect says: the cursor showed it.
    return FileClipboard::Instance().DropData(data, GetLibraryAbsolutePath(library_), effect);
}

void LibraryRecord::BeginRename() {
    BeginEdit(0);
}

void LibraryRecord::SetHidden(bool hidden) {
    if (DocumentsMenuDlg* panel = GetOwnerDialog(this); panel && library_)
        panel->SetLibraryHidden(library_, hidden);
}

bool LibraryRecord::IsHidden() {
    DocumentsMenuDlg* panel = GetOwnerDialog(this);
    return panel != nullptr && panel->IsLibraryHidden(library_);
}

// The panel records the expanded state for each library. Collapsing does not stop the folder
// watch; only destruction, a path change or a destroyed library does.
void LibraryRecord::SetExpanded(BOOL expanded) {
    Record::SetExpanded(expanded);
    if (DocumentsMenuDlg* panel = GetOwnerDialog(this))
        panel->SetLibraryExpanded(library_, expanded != FALSE);
    if (expanded && library_ != nullptr)
        Observe(GetLibraryAbsolutePath(library_));
}

DocumentRecord* LibraryRecord::CreateDocumentRecord(const std::wstring& name) {
    return new DocumentRecord(name, library_);
}
DocumentRecord* LibraryListRecord::CreateDocumentRecord(const std::wstring& name) {
    return new DocumentListRecord(name, GetLibrary());
}
DocumentRecord* PDMLibraryRecord::CreateDocumentRecord(const std::wstring& name) {
    return new PDMDocumentRecord(name, GetLibrary());
}

// The PDM system brings the repository folder up to date first; a refusal is told by the
// system's own report and the drawings on disk are listed all the same.
void PDMLibraryRecord::BeforeListing() {
    // The refresh is skipped when there is no library or its absolute path is empty.
    if (GetLibrary() == nullptr)
        return;
    const std::wstring path = GetLibraryAbsolutePath(GetLibrary());
    if (path.empty())
        return;
    try {
        // The second argument to Refresh is true only when the pdmUpdate setting equals 1.
        if (std::shared_ptr<DVPDMFolderObject> folder = DVPDMWorkMix::Instance().FindFolder(path))
            folder->Refresh(false, GetSettings().pdmUpdate == 1);
    } catch (const DVPDMException& e) {
        e.Report();
    }
}

void LibraryRecord::UpdateChildren(const std::wstring& filter) {
    BeforeListing();
    ListDocuments(filter);
}

void LibraryRecord::ListDocuments(const std::wstring& filter) {
    // The children are cleared first, so the placeholder and any earlier listing are replaced by
    // this one.
    GetChilds()->RemoveAll();
    DocumentsMenuDlg* panel = GetOwnerDialog(this);
    const bool showExcluded = panel != nullptr && panel->IsShowExcluded();
    const bool showHidden = panel != nullptr && panel->IsShowHidden();
    if (library_ != nullptr)
        ForEachLibraryDocument(library_, [&](const std::wstring& name, ILibrary* library, bool excluded) {
            // Excluded documents are dropped unless the panel shows them, and a non-empty filter
            // drops names that do not match it.
            if (excluded && !showExcluded)
                return true;
            if (!filter.empty() && !MatchesSearch(name, filter))
                return true;
            Record* child = AppendChild(CreateDocumentRecord(name), excluded);
            // Hidden documents still get a row, but it is visible only while the panel shows
            // hidden items; this lets the panel's switch reveal them without a new listing.
            if (panel != nullptr && panel->IsDocumentHidden(library, name))
                child->SetVisible(showHidden);
            return true;
        });
    // The row is marked populated even when no document was listed.
    SetChildrenPopulated(true);
}

void LibraryRecord::Observe(const std::wstring& folder) {
    // Watching the same folder again is skipped. A different folder first ends the old watch, so
    // at most one watch is held for each row.
    if (folder.empty() || folder == observed_)
        return;
    StopObserving();
    observed_ = folder;
    WatchDirectory(GetDirectoryWatcher(), SharedPathName(folder), this);
}

void LibraryRecord::StopObserving() {
    Detach();
    observed_.clear();
}

DocumentRecord* LibraryRecord::FindChild(const std::wstring& fullPath) const {
    // GetChilds is not const, hence the cast; the children are only read here.
    auto* children = const_cast<LibraryRecord*>(this)->GetChilds();
    for (int i = 0; i < children->GetCount(); ++i)
        if (auto* d = dynamic_cast<DocumentRecord*>(children->GetAt(i));
            d && samePath(d->GetFullPath(), fullPath))
            return d;
    return nullptr;
}

void LibraryRecord::OnLibraryNameChanged(ILibrary*) {
    if (name_ && library_)
        name_->SetCaption(library_->GetName().c_str());
    Repopulate();
}

void LibraryRecord::OnLibraryRemoved(ILibrary*) {
    // The control is taken before Delete, since the record is not used after it deletes itself.
    CXTPReportControl* control = GetControl();
    Delete();
    if (control)
        control->Populate();
}

void LibraryRecord::OnLibraryDestroyed(ILibrary*) {
    StopObserving();
    // Clearing library_ makes every later call through this row see no library; the name item and
    // the browse button are told to drop their copies too.
    library_ = nullptr;
    if (name_)
        name_->ForgetLibrary();
    if (button_)
        button_->ForgetLibrary();
}

void LibraryRecord::OnLibraryContentsChanged(ILibrary*) {
    UpdateChildren(std::wstring());
    Repopulate();
}

// The caption, the listing and the watch all follow the new path. A collapsed row is only marked
// unpopulated, so it lists again the next time it is expanded.
void LibraryRecord::OnLibraryPathChanged(ILibrary*) {
    if (path_ && library_)
        path_->SetCaption(library_->GetPath().c_str());
    StopObserving();
    if (IsExpanded()) {
        UpdateChildren(std::wstring());
        Repopulate();
        Observe(GetLibraryAbsolutePath(library_));
    } else {
        SetChildrenPopulated(false);
    }
}

void LibraryRecord::OnFileAdded(const SharedPathName& path) {
    const std::wstring& full = path.asCString();
    // Files that are not documents are ignored, and so is every event once the library is gone.
    if (!IsDocumentFileName(full) || library_ == nullptr)
        return;
    // A drawing that has its row already gets no second one.
    if (FindChild(full) == nullptr)
        AppendChild(CreateDocumentRecord(listpaths::fileNameOf(full)), false);
    // Any document event expands the row, even when the file already had a row.
    Expand(true);
    Repopulate();
}

void LibraryRecord::OnFileRemoved(const SharedPathName& path) {
    const std::wstring& full = path.asCString();
    // The file's exclusion mark is cleared, so the mark does not outlive the file.
    if (library_ != nullptr)
        library_->SetDocumentExcluded(listpaths::fileNameOf(full), false);
    if (DocumentRecord* child = FindChild(full))
        child->Delete();
    Repopulate();
}

void LibraryRecord::OnFileNameChanged(const SharedPathName& oldPath, const SharedPathName& newPath) {
    const std::wstring& from = oldPath.asCString();
    const std::wstring& to = newPath.asCString();
    const std::wstring oldName = listpaths::fileNameOf(from);
    const std::wstring newName = listpaths::fileNameOf(to);
    // A file that was not a document before is treated as an addition: it gets a row only if its
    // new name is a document and no row has that path.
    if (!IsDocumentFileName(from)) {
        if (IsDocumentFileName(to) && FindChild(to) == nullptr && library_ != nullptr)
            AppendChild(CreateDocumentRecord(newName), false);
        Repopulate();
        return;
    }
    DocumentRecord* child = FindChild(from);
    if (child == nullptr)
        return;
    // wasExcluded is false when the library is gone, so the library_ calls below only run with a
    // library.
    const bool wasExcluded = library_ != nullptr && library_->IsDocumentExcluded(oldName);
    // For example, renaming "a.grb" to "a.txt" deletes the row and its mark. Renaming it to
    // "b.grb" renames the row and moves an exclusion mark from "a.grb" to "b.grb".
    if (!IsDocumentFileName(to)) {
        child->Delete();
        if (wasExcluded)
            library_->SetDocumentExcluded(oldName, false);
    } else {
        child->ApplyName(newName);
        if (wasExcluded) {
            library_->SetDocumentExcluded(oldName, false);
            library_->SetDocumentExcluded(newName, true);
        }
    }
    Repopulate();
}

void LibraryRecord::BuildContextMenu(CXTPPopupBar* popup) {
    ILibrary* l = library_;
    if (l == nullptr)
        return;
    const std::wstring folder = GetLibraryAbsolutePath(l);
    const bool exists = libraryRecordsFolderExists(folder);
    // Items that work on the folder are offered only when the folder exists on disk.
    if (exists) {
        libraryRecordsAdd(popup, new FolderMenuItems::OpenInExplorer(folder));
        libraryRecordsAdd(popup, new LibraryMenuItems::OpenClipart(l));
        auto* create = new ContextMenuPopupItem("docs_menu.ctx_menu.create", -1,
                                                popup ? popup->GetCommandBars() : nullptr);
        CXTPPopupBar* sub = static_cast<CXTPPopupBar*>(create->GetCommandBar());
        libraryRecordsAdd(sub, new FolderMenuItems::Part2D(folder));
        libraryRecordsAdd(sub, new FolderMenuItems::Assembly2D(folder));
        libraryRecordsAdd(sub, new FolderMenuItems::Part3D(folder));
        libraryRecordsAdd(sub, new FolderMenuItems::Assembly3D(folder));
        libraryRecordsAdd(popup, create);
        // A relative library path offers conversion to an absolute one, and an absolute path
        // offers conversion to a relative one.
        if (::PathIsRelativeW(l->GetPath().c_str()))
            libraryRecordsAdd(popup, new LibraryMenuItems::ConvertPathToAbsolute(l));
        else
            libraryRecordsAdd(popup, new LibraryMenuItems::ConvertPathToRelative(l));
        libraryRecordsAdd(popup, new LibraryMenuItems::CreateToolBar(l));
    }
    libraryRecordsAdd(popup, new LibraryMenuItems::Remove(l));
    if (exists)
        libraryRecordsAdd(popup, new FolderMenuItems::Delete(folder));
    libraryRecordsAdd(popup, new RecordContextMenuItems::Rename(this, false));
    libraryRecordsAdd(popup, new LibraryMenuItems::Cut(l, true));
    libraryRecordsAdd(popup, new LibraryMenuItems::Copy(l));
    libraryRecordsAdd(popup, new LibraryMenuItems::Paste(l));
    // Include or Exclude is offered only when the parent group is itself not excluded. The item
    // shown depends on the library's own state.
    if (ILibrariesGroup* parent = l->GetParent()) {
        if (!parent->IsExcluded()) {
            if (l->IsExcluded())
                libraryRecordsAdd(popup, new LibraryMenuItems::Include(l, true));
            else
                libraryRecordsAdd(popup, new LibraryMenuItems::Exclude(l, true));
        }
        // standard is true when the parent is not standard elements. StandardElements is then
        // added, and SymbolElements receives the opposite flag.
        const bool standard = !parent->IsStandardElements();
        if (standard)
            libraryRecordsAdd(popup, new LibraryMenuItems::StandardElements(l, true));
        libraryRecordsAdd(popup, new LibraryMenuItems::SymbolElements(l, !standard));
    }
}

void LibraryRecord::BuildSelectionContextMenu(CXTPPopupBar* popup, const std::vector<Record*>& selected) {
    const std::vector<LibraryRecord*> records = libraryRecords(selected);
    // A mixed selection or a row without a library gives no menu.
    if (records.empty() || library_ == nullptr)
        return;
    std::vector<ILibrary*> all;
    std::vector<std::wstring> folders;
    bool someIncluded = false, someExcluded = false;
    for (LibraryRecord* r : records) {
        ILibrary* l = r->GetLibrary();
        all.push_back(l);
        folders.push_back(GetLibraryAbsolutePath(l));
        (l->IsExcluded() ? someExcluded : someIncluded) = true;
    }
    libraryRecordsAdd(popup, new LibraryMenuItems::Remove(all));
    libraryRecordsAdd(popup, new FolderMenuItems::Delete(folders));
    libraryRecordsAdd(popup, new LibraryMenuItems::Cut(all));
    libraryRecordsAdd(popup, new LibraryMenuItems::Copy(all));
    libraryRecordsAdd(popup, new LibraryMenuItems::Replace(all));
    // The relative-or-absolute choice is made from this record's library alone and then applies to
    // the whole selection.
    if (::PathIsRelativeW(library_->GetPath().c_str()))
        libraryRecordsAdd(popup, new LibraryMenuItems::ConvertPathToAbsolute(all));
    else
        libraryRecordsAdd(popup, new LibraryMenuItems::ConvertPathToRelative(all));
    if (ILibrariesGroup* parent = library_->GetParent()) {
        if (!parent->IsExcluded()) {
            if (someIncluded)
                libraryRecordsAdd(popup, new LibraryMenuItems::Exclude(all, true));
            if (someExcluded)
                libraryRecordsAdd(popup, new LibraryMenuItems::Include(all, true));
        }
        const bool standard = !parent->IsStandardElements();
        if (standard)
            libraryRecordsAdd(popup, new LibraryMenuItems::StandardElements(all, true));
        libraryRecordsAdd(popup, new LibraryMenuItems::SymbolElements(all, !standard));
    }
}

// PDM libraries offer fewer items than ordinary ones: no renaming, cutting, pasting, removing or
// create menu.
void PDMLibraryRecord::BuildContextMenu(CXTPPopupBar* popup) {
    ILibrary* l = GetLibrary();
    if (l == nullptr)
        return;
    const std::wstring folder = GetLibraryAbsolutePath(l);
    if (libraryRecordsFolderExists(folder)) {
        libraryRecordsAdd(popup, new FolderMenuItems::OpenInExplorer(folder));
        libraryRecordsAdd(popup, new LibraryMenuItems::OpenClipart(l));
        libraryRecordsAdd(popup, new LibraryMenuItems::CreateToolBar(l));
    }
    libraryRecordsAdd(popup, new LibraryMenuItems::Copy(l, true));
    // Update is offered only while the PDM integration reports itself enabled.
    if (DVPDMWorkMix::Instance().IsEnabled())
        libraryRecordsAdd(popup, new LibraryMenuItems::Update(l, true));
}

void PDMLibraryRecord::BuildSelectionContextMenu(CXTPPopupBar* popup, const std::vector<Record*>& selected) {
    const std::vector<LibraryRecord*> records = libraryRecords(selected);
    if (records.empty() || GetLibrary() == nullptr)
        return;
    std::vector<ILibrary*> all;
    for (LibraryRecord* r : records)
        all.push_back(r->GetLibrary());
    libraryRecordsAdd(popup, new LibraryMenuItems::Copy(all));
    if (DVPDMWorkMix::Instance().IsEnabled())
        libraryRecordsAdd(popup, new LibraryMenuItems::Update(all));
    if (::PathIsRelativeW(GetLibrary()->GetPath().c_str()))
        libraryRecordsAdd(popup, new LibraryMenuItems::ConvertPathToAbsolute(all));
    else
        libraryRecordsAdd(popup, new LibraryMenuItems::ConvertPathToRelative(all));
}

} // namespace DocumentsMenu
