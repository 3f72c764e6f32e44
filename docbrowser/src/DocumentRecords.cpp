/*
 * Builds the report rows that stand for drawings in the documents browser, along with the actions
 * on them. A DocumentRecord holds a file name and its library. Init lays out its cells: name,
 * path, and seven property columns around an icon. The property cells read the drawing's file
 * properties lazily, through ReadProperties, the first time one of them is shown. Renaming is
 * split in two: SetName renames the file through the shell, and ApplyName brings the record's name
 * and cells in line. Context menus and drags are built from the full path of the record, or from a
 * selection made only of document records; PDMDocumentRecord offers a reduced menu.
 */
#include "docbrowser/DocumentRecords.h"

#include "docbrowser/ContextMenuItems.h"
#include "docbrowser/DocumentsMenuDlg.h"
#include "docbrowser/FileClipboard.h"
#include "docbrowser/RecordItems.h"

#include "DVPDMProxy/WorkMix.h"
#include "DravikKernel/Document.h"
#include "DravikUI/ReportControl.h"
#include "ListPaths.h"
#include "afxwin.h"
#include "win/system/shell.h"
#include "xtp/PopupBar.h"

namespace DocumentsMenu {

namespace {

// Hands a new control to the popup. With no popup or no controls collection, the control's
// reference is released so it is not left without an owner.
void add(CXTPPopupBar* popup, CXTPControl* control) {
    if (CXTPControls* controls = popup ? popup->GetControls() : nullptr)
        controls->Add(control);
    else
        control->InternalRelease();
}

// A text column of the drawing's properties: the file is read the first time any of the
// row's property cells is asked for its text, once for all of them.
class PropertyItem : public Dravik::UI::SimpleTextReportItem {
public:
    // Each property cell loads its text on first read, so rows that are never drawn never open
    // their file.
    CString GetCaption(CXTPReportColumn* column) override {
        Load();
        return SimpleTextReportItem::GetCaption(column);
    }
    CString GetTooltip() override {
        Load();
        return SimpleTextReportItem::GetTooltip();
    }
    // Text set from outside counts as loaded. ReadProperties goes through here for all seven
    // cells, so after the first cell triggers a read the other six skip theirs.
    void SetCaption(LPCWSTR caption) override {
        loaded_ = true;
        SimpleTextReportItem::SetCaption(caption);
    }
    void SetTooltip(LPCWSTR tooltip) override {
        loaded_ = true;
        SimpleTextReportItem::SetTooltip(tooltip);
    }

private:
    void Load() {
        if (loaded_)
            return;
        // Set before reading, so that ReadProperties' own SetCaption calls, or a file that fails
        // to read, never start a second read.
        loaded_ = true;
        // A property cell in a record that is not a DocumentRecord shows only whatever text it was
        // given.
        if (auto* record = dynamic_cast<DocumentRecord*>(GetRecord()))
            record->ReadProperties();
    }
    bool loaded_ = false;
};

// Item indexes of the seven property cells in Init's order: 0 is the name, 1 the path, 2 to 4 are
// properties, 5 is the icon and 6 to 9 are properties.
constexpr int kPropertyItems[] = {2, 3, 4, 6, 7, 8, 9};
// The list's drawing row keeps its configuration's name after the seven properties and the eye.
constexpr int kConfigurationItem = 10;

// Full paths of the selected records that are documents with a library; every other record is
// dropped. Callers compare the result's size with the selection's to tell whether every entry was
// a document.
std::vector<std::wstring> documentPaths(const std::vector<Record*>& selected) {
    std::vector<std::wstring> paths;
    for (Record* r : selected)
        if (auto* d = dynamic_cast<DocumentRecord*>(r))
            if (std::wstring p = d->GetFullPath(); !p.empty())
                paths.push_back(std::move(p));
    return paths;
}

} // namespace

// Accepts a single file name within the folder. For example "plan.dwg" passes, while "a/b", "x:y",
// "..", "notes." and "draft " are refused.
bool IsValidDocumentName(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..")
        return false;
    // Separators, the characters the platform refuses in names, and control characters.
    for (wchar_t c : name)
        if (c < 32 || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos)
            return false;
    // A name the platform keeps without its trailing dots and blanks names another file.
    return name.back() != L'.' && name.back() != L' ';
}

DocumentRecord::DocumentRecord(std::wstring name, ILibrary* library)
    : name_(std::move(name)), library_(library) {}

// Empty when the record has no library; callers treat an empty path as no file and skip opening or
// dragging.
std::wstring DocumentRecord::GetFullPath() const {
    return library_ ? GetLibraryAbsolutePath(library_) + name_ : std::wstring();
}

std::wstring DocumentRecord::GetPath() {
    return GetFullPath();
}

// Text of the path column: the library's own path, with a backslash added when it lacks a
// separator, then the name. Without a library it is the name alone. Example: folder "Parts" and
// name "a.dwg" give "Parts\a.dwg".
std::wstring DocumentRecord::PathText() const {
    if (library_ == nullptr)
        return name_;
    std::wstring folder = library_->GetPath();
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder.push_back(L'\\');
    return folder + name_;
}

// The cell order here fixes the indexes used by kPropertyItems, by BeginRename (cell 0) and by
// DocumentListRecord, whose configuration cell comes right after these ten.
void DocumentRecord::Init() {
    // The name cell gets an editor bound to this record and opens the document when activated.
    nameItem_ = static_cast<DocumentRecordItemName*>(AddItem(new DocumentRecordItemName(
        new RecordNameEditor(this), [this] { Open(); }, library_, name_)));
    pathItem_ = AddItem(new Dravik::UI::SimpleTextReportItem(PathText().c_str()));
    AddItem(new PropertyItem);
    AddItem(new PropertyItem);
    AddItem(new PropertyItem);
    AddItem(new ReportRecordIconItem(40753, 40754));
    for (int i = 0; i < 4; ++i)
        AddItem(new PropertyItem);
    // Only the name cell, index 0, stays editable.
    for (int i = 1; i < GetItemCount(); ++i)
        GetItem(i)->SetEditable(FALSE);
    ApplySortPriority();
}

// Appends the configuration's name as cell 10, the index kConfigurationItem looks up; the text is
// empty when the library has no configuration.
void DocumentListRecord::Init() {
    DocumentRecord::Init();
    IConfiguration* configuration = GetConfiguration(library_);
    AddItem(new Dravik::UI::SimpleTextReportItem(configuration ? configuration->GetName().c_str() : L""));
}

CXTPReportRecordItem* DocumentListRecord::GetItem(CXTPReportColumn* column) const {
    // The column named "Configuration" is routed to cell 10 by index; every other column resolves
    // through the base class.
    if (column != nullptr && column->GetInternalName() == CString(L"Configuration"))
        return GetItem(kConfigurationItem);
    return DocumentRecord::GetItem(column);
}

// Names starting with an underscore get priority -1, so they sort apart from the others at
// priority 0.
void DocumentRecord::ApplySortPriority() {
    if (nameItem_ != nullptr)
        nameItem_->SetSortPriority(name_.starts_with(L"_") ? -1 : 0);
}

void DocumentRecord::ReadProperties() {
    // Counts each read of the file that actually happens.
    ++propertiesReads_;
    const std::wstring path = GetFullPath();
    const CDVPropertySet properties = Dravik::DravikDocument2::ReadProperties(path.c_str());
    const std::wstring* texts[] = {&properties.GetAuthor(),   &properties.GetCompany(),
                                   &properties.GetComments(), &properties.GetTitle(),
                                   &properties.GetSubject(),  &properties.GetCategory(),
                                   &properties.GetKeywords()};
    // Author goes to cell 2, company to 3, comments to 4, title to 6 and so on up to keywords in
    // cell 9; a missing cell is skipped.
    for (std::size_t i = 0; i < std::size(kPropertyItems); ++i)
        if (CXTPReportRecordItem* item = GetItem(kPropertyItems[i]))
            item->SetCaption(texts[i]->c_str());
}

// Renames only the file on disk and reports success; name_ and the cells stay as they are until
// ApplyName. Returns false for an unchanged name, a record without a library, a refused name, a
// failed shell call or a cancelled one.
bool DocumentRecord::SetName(const std::wstring& name) {
    if (name == name_ || library_ == nullptr)
        return false;
    // A typed name goes to the shell only when it names a file of this folder.
    if (!IsValidDocumentName(name))
        return false;
    const std::wstring folder = GetLibraryAbsolutePath(library_);
    std::wstring from = folder + name_;
    std::wstring to = folder + name;
    // SHFileOperationW reads pFrom and pTo as lists that end in two nulls: the pushed null plus
    // the string's own terminator make the pair.
    from.push_back(L'\0');
    to.push_back(L'\0');
    SHFILEOPSTRUCTW op{};
    CWnd* main = AfxGetMainWnd();
    // Any dialog the shell shows is owned by the main window when there is one.
    op.hwnd = main ? main->GetSafeHwnd() : nullptr;
    op.wFunc = FO_RENAME;
    op.pFrom = from.c_str();
    op.pTo = to.c_str();
    // FOF_ALLOWUNDO lets the shell record the rename so that it can be undone.
    op.fFlags = FOF_ALLOWUNDO;
    // A zero result alone is not success: a user cancel sets fAnyOperationsAborted.
    return ::SHFileOperationW(&op) == 0 && !op.fAnyOperationsAborted;
}

// Brings the record in line with a new name: the name cell's document name and text, the sort
// priority and the path column.
void DocumentRecord::ApplyName(const std::wstring& name) {
    name_ = name;
    if (nameItem_ != nullptr) {
        nameItem_->SetDocumentName(name);
        nameItem_->SetCaption(name.c_str());
    }
    ApplySortPriority();
    if (pathItem_ != nullptr)
        pathItem_->SetCaption(PathText().c_str());
}

// Does nothing without an application object or a path.
void DocumentRecord::Open() {
    const std::wstring path = GetFullPath();
    if (CWinApp* app = AfxGetApp(); app != nullptr && !path.empty())
        app->OpenDocumentFile(path.c_str());
}

void DocumentRecord::OnKeyPressed(UINT key) {
    if (key == VK_RETURN)
        Open();
}

void DocumentRecord::ShowInPreview() {
    if (DocumentsMenuDlg* panel = GetOwnerDialog(this))
        panel->ShowDocument(library_, name_);
}

// Hidden marks are kept by the owning panel per library and name. A record outside a panel, or one
// without a library, changes nothing, and IsHidden reports false without a panel.
void DocumentRecord::SetHidden(bool hidden) {
    if (DocumentsMenuDlg* panel = GetOwnerDialog(this); panel && library_)
        panel->SetDocumentHidden(library_, name_, hidden);
}

bool DocumentRecord::IsHidden() {
    DocumentsMenuDlg* panel = GetOwnerDialog(this);
    return panel != nullptr && panel->IsDocumentHidden(library_, name_);
}

void DocumentRecord::BeginRename() {
    BeginEdit(0);
}

namespace {
// GetKeyState is negative while the key is held, so Ctrl gives a move and otherwise the drag is a
// copy.
DROPEFFECT dragEffect() {
    return ::GetKeyState(VK_CONTROL) < 0 ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
}
} // namespace

void DocumentRecord::Drag() {
    if (const std::wstring path = GetFullPath(); !path.empty())
        FileClipboard::Instance().DragFiles(std::vector<std::wstring>{path}, dragEffect());
}

// Drags only when every selected record yielded a path. For example, three selected rows with one
// folder row give two paths, and nothing is dragged.
void DocumentRecord::DragSelection(const std::vector<Record*>& selected) {
    const std::vector<std::wstring> paths = documentPaths(selected);
    if (!paths.empty() && paths.size() == selected.size())
        FileClipboard::Instance().DragFiles(paths, dragEffect());
}

// Menu of a single document. Include or Exclude appears only when the library itself is not
// excluded, and which one is chosen by this document's current mark.
void DocumentRecord::BuildContextMenu(CXTPPopupBar* popup) {
    const std::wstring path = GetFullPath();
    using namespace DocumentMenuItems;
    add(popup, new OpenInExplorer(path));
    add(popup, new CopyFullPath(path));
    add(popup, new DocumentMenuItems::Open(path, true));
    add(popup, new Insert(path, false, library_));
    add(popup, new InsertAsImage(path, false, library_));
    add(popup, new DocumentMenuItems::Delete(path));
    add(popup, new RecordContextMenuItems::Rename(this, false));
    add(popup, new Properties(path));
    add(popup, new Cut(path, true));
    add(popup, new Copy(path));
    if (library_ != nullptr && !library_->IsExcluded()) {
        // The marks are kept by the name within the library.
        if (library_->IsDocumentExcluded(name_))
            add(popup, new Include(name_, true, library_));
        else
            add(popup, new Exclude(name_, true, library_));
    }
}

// Adds entries only when every selected record is a document; a mixed selection gets nothing here.
void DocumentRecord::BuildSelectionContextMenu(CXTPPopupBar* popup, const std::vector<Record*>& selected) {
    const std::vector<std::wstring> paths = documentPaths(selected);
    if (paths.empty() || paths.size() != selected.size())
        return;
    using namespace DocumentMenuItems;
    add(popup, new DocumentMenuItems::Delete(paths));
    add(popup, new Cut(paths));
    add(popup, new Copy(paths));
    if (library_ != nullptr && !library_->IsExcluded()) {
        // A selection may mix marked and unmarked documents, and then both Exclude and Include are
        // offered, each with all the names. For example, names a and b with only b excluded set
        // both flags.
        bool someIncluded = false, someExcluded = false;
        std::vector<std::wstring> names;
        for (const std::wstring& p : paths) {
            // The mark is looked up by the file name alone, taken from each full path.
            names.push_back(listpaths::fileNameOf(p));
            (library_->IsDocumentExcluded(names.back()) ? someExcluded : someIncluded) = true;
        }
        if (someIncluded)
            add(popup, new Exclude(names, true, library_));
        if (someExcluded)
            add(popup, new Include(names, true, library_));
    }
}

// A reduced menu with no full-path copy, delete, rename, cut or exclusion entries; here Copy is
// made with a second argument of true.
void PDMDocumentRecord::BuildContextMenu(CXTPPopupBar* popup) {
    const std::wstring path = GetFullPath();
    using namespace DocumentMenuItems;
    add(popup, new OpenInExplorer(path));
    add(popup, new DocumentMenuItems::Open(path, true));
    add(popup, new Insert(path, false, library_));
    add(popup, new InsertAsImage(path, false, library_));
    add(popup, new Properties(path));
    add(popup, new Copy(path, true));
    // Update is added only while DVPDMWorkMix reports itself enabled.
    if (DVPDMWorkMix::Instance().IsEnabled())
        add(popup, new Update(path, true));
}

// Like the plain record's selection menu, it adds nothing unless every selected record is a
// document.
void PDMDocumentRecord::BuildSelectionContextMenu(CXTPPopupBar* popup, const std::vector<Record*>& selected) {
    const std::vector<std::wstring> paths = documentPaths(selected);
    if (paths.empty() || paths.size() != selected.size())
        return;
    add(popup, new DocumentMenuItems::Copy(paths));
    if (DVPDMWorkMix::Instance().IsEnabled())
        add(popup, new DocumentMenuItems::Update(paths));
}

} // namespace DocumentsMenu
