/*
 * Report-control cells for the documents menu: name cells that pick their icon from the file or
 * folder a library entry points at, an icon cell that hides or shows the selected records, and a
 * browse button that points a library at another folder. The name cells share ReportRecordItem. It
 * either runs a given action on double-click, or hands edited text to an editor object and shows
 * it as the caption only when the editor accepts it. Icons come from the control's image manager
 * when that is a CachingImageManager; otherwise fixed indexes are returned.
 */
#include "docbrowser/RecordItems.h"

#include "docbrowser/DocumentsMenuDlg.h"

#include "DravikKernel/KernelServices.h"
#include "DravikKernel/SelectFolders.h"
#include "DravikUI/CachingImageManager.h"
#include "win/system/shell.h"

#include <algorithm>

namespace DocumentsMenu {

namespace {

// Walks from item to record to control to image manager, and gives null when any link is missing
// or the manager is not a caching one.
CachingImageManager* cachingImages(const CXTPReportRecordItem* item) {
    CXTPReportRecord* record = item->GetRecord();
    CXTPReportControl* control = record ? record->GetControl() : nullptr;
    return control ? dynamic_cast<CachingImageManager*>(control->GetImageManager()) : nullptr;
}

// An empty path is never a folder, so the shell is not asked about it.
bool recordItemsIsFolder(const std::wstring& path) {
    return !path.empty() && ::PathIsDirectoryW(path.c_str());
}

} // namespace

ReportRecordItem::ReportRecordItem(IRecordTextValueEditor* editor, Action action)
    : editor_(editor), action_(std::move(action)) {
    if (editor_)
        caption_ = editor_->GetValue().c_str();
}

// A given action replaces in-place editing: the editor is opened only for items that have no
// action.
void ReportRecordItem::OnDblClick(XTP_REPORTRECORDITEM_CLICKARGS* args) {
    if (action_) {
        action_();
        return;
    }
    if (IsEditable() && args != nullptr && args->pControl != nullptr)
        args->pControl->EditItem(args);
}

// The edit is hidden before the value is stored. The caption follows only when the editor accepts
// the text, so a refused value leaves the old caption. Null text is passed on as empty.
void ReportRecordItem::OnEditChanged(XTP_REPORTRECORDITEM_ARGS* args, LPCWSTR text) {
    CXTPReportControl* control = args ? args->pControl : nullptr;
    if (control == nullptr)
        return;
    if (CWnd* edit = control->GetInplaceEdit(); edit != nullptr && edit->IsWindowVisible())
        control->HideInplaceEdit();
    if (editor_ && editor_->SetValue(text ? text : L""))
        SetCaption(text);
}

DocumentRecordItemName::DocumentRecordItemName(IRecordTextValueEditor* editor, Action action,
                                               ILibrary* library, std::wstring name)
    : ReportRecordItem(editor, std::move(action)), library_(library), name_(std::move(name)) {}

// The shell icon is used only for an existing file. A folder, a missing file, no library, no
// caching manager or a failed lookup (-1) all give the fixed index 40749.
int DocumentRecordItemName::GetIconIndex() const {
    const std::wstring path = GetLibraryAbsolutePath(library_) + name_;
    CachingImageManager* images = cachingImages(this);
    if (images != nullptr && library_ != nullptr && ::PathFileExistsW(path.c_str()) &&
        !recordItemsIsFolder(path))
        if (const int icon = images->GetIcon(path); icon != -1)
            return icon;
    return 40749;
}

LibraryRecordItemName::LibraryRecordItemName(IRecordTextValueEditor* editor, Action action, ILibrary* library)
    : ReportRecordItem(editor, std::move(action)), library_(library) {}

// Checks in order, each with its own fixed index: no library or a missing folder; then another
// library with the same name regardless of case; then the folder's cached icon; then the last
// fallback.
int LibraryRecordItemName::GetIconIndex() const {
    if (library_ == nullptr)
        return 4307;
    const std::wstring folder = GetLibraryAbsolutePath(library_);
    if (!recordItemsIsFolder(folder))
        return 4307;
    for (ILibrary* other : CollectAllLibraries(GlobalCfgGroup()))
        if (other != library_ &&
            CString(other->GetName().c_str()).CompareNoCase(library_->GetName().c_str()) == 0)
            return 4310;
    CachingImageManager* images = cachingImages(this);
    if (images != nullptr)
        if (const int icon = images->GetIcon(folder); icon != -1)
            return icon;
    return 4302;
}

ReportRecordIconItem::ReportRecordIconItem(int shownImage, int hiddenImage)
    : shown_(shownImage), hidden_(hiddenImage) {
    SetEditable(FALSE);
}

int ReportRecordIconItem::GetIconIndex() const {
    auto* record = dynamic_cast<Record*>(GetRecord());
    if (record == nullptr)
        return -1;
    return record->IsHidden() ? hidden_ : shown_;
}

// Every selected record takes the opposite of the clicked record's hidden state, so a mixed
// selection ends up all alike.
void ReportRecordIconItem::OnClick(XTP_REPORTRECORDITEM_CLICKARGS* args) {
    CXTPReportRecordItem::OnClick(args);
    auto* structure = dynamic_cast<StructureBase*>(args ? args->pControl : nullptr);
    auto* clicked = dynamic_cast<Record*>(GetRecord());
    if (structure == nullptr || clicked == nullptr)
        return;
    const std::vector<CXTPReportRow*> selected = structure->GetSelectedRows();
    if (selected.empty())
        return;
    const bool showHidden = structure->IsShowHidden();
    if (!showHidden) {
        // The row that keeps the focus: the one after the last selected row, else the one
        // before the first.
        const int after = selected.back()->GetIndex() + 1;
        const int before = selected.front()->GetIndex() - 1;
        // The rows being hidden drop out, so the row after them moves up by their count: selected
        // rows 3 to 5 give after 6 and a fallback of 6 - 3 = 3.
        if (after < structure->GetRowCount())
            structure->SetFocusFallback(after - static_cast<int>(selected.size()));
        else if (before >= 0)
            structure->SetFocusFallback(before);
    }
    const bool hide = !clicked->IsHidden();
    std::vector<Record*> records;
    for (CXTPReportRow* row : selected)
        if (auto* r = dynamic_cast<Record*>(row->GetRecord()))
            records.push_back(r);
    for (Record* r : records) {
        r->SetHidden(hide);
        if (!showHidden && hide)
            r->SetVisible(FALSE);
    }
    // With hidden rows not shown, the rows are rebuilt so that the newly hidden ones disappear.
    if (!showHidden) {
        structure->Populate();
        structure->UpdateVisibleColumnIcon();
    }
}

LibraryRecordButtonBrowse::LibraryRecordButtonBrowse(ILibrary* library) : library_(library) {
    SetCaption(L"...");
    SetSize(CSize(18, 18));
}

// A library whose folder exists keeps a relative path only if its stored path was relative;
// otherwise the absolute choice is kept.
void LibraryRecordButtonBrowse::OnLButtonUp(const XTP_REPORTRECORDITEM_CLICKARGS* args) {
    if (library_ != nullptr) {
        const std::wstring title = DVLoadString(2267);
        const std::wstring current = GetLibraryAbsolutePath(library_);
        // A library whose folder is missing stores the new choice relative.
        bool keepRelative = true;
        if (recordItemsIsFolder(current))
            keepRelative = ::PathIsRelativeW(library_->GetPath().c_str()) != FALSE;
        const std::vector<std::wstring> chosen =
            SelectFolders(nullptr, current.c_str(), title.c_str(), true, false);
        if (!chosen.empty() && !chosen.front().empty()) {
            ILibrary* library = library_;
            // The absolute choice is stored first because the relative form is computed from the
            // library's current path.
            library->SetPath(chosen.front());
            if (keepRelative)
                library->SetPath(GetLibraryRelativePath(library));
        }
    }
    // The base handler runs whether or not a folder was chosen.
    CXTPReportRecordItemButton::OnLButtonUp(args);
}

} // namespace DocumentsMenu
