// The commands of the requirements form's tool bar, and the edits made in its list's cells.
#include "techreq/TechRequirementDialog.h"
#include "techreq/TechRequirementOrsaImportDialog.h"
#include "techreq/TechRequirementTypesDialog.h"

#include "DVTextCore/I18n.h"
#include "DVTextCore/RichText.h"
#include "DravikKernel/DocTemplate.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/DravikServerAppProxy.h"
#include "DravikKernel/ModuleProxies.h"
#include "DravikKernel/View.h"
#include "afxwin.h"

#include <algorithm>

namespace techreq {

namespace {

// These action codes are passed to TechRequirement::GetUndoName to name the undo steps.
constexpr int kCreateAction = 1, kChangeAction = 3, kDeleteAction = 4;
// These are the button results that DoModal of the types and import dialogs returns.
constexpr int kOkButton = 0, kCancelButton = 3;
constexpr int kTypeColumn = 2, kTextColumn = 3, kSuppressColumn = 5;
// These are the custom ids of the import source list's items; FindByCustomId finds an item's text
// by them.
enum ImportSource : std::int64_t { FromDictionary = 0, FromOrsa = 1, FromFile = 2 };

// The tool-bar buttons and what they run.
struct CommandRow {
    const wchar_t* id;
    void (*run)(TechRequirementDialog&);
};
constexpr CommandRow kCommands[] = {
    {L"Create", [](TechRequirementDialog& d) { d.onCreate(); }},
    {L"Edit", [](TechRequirementDialog& d) { d.onEdit(); }},
    {L"Duplicate", [](TechRequirementDialog& d) { d.onDuplicate(); }},
    {L"Copy", [](TechRequirementDialog& d) { d.onCopy(); }},
    {L"Paste", [](TechRequirementDialog& d) { d.onPaste(); }},
    {L"Remove", [](TechRequirementDialog& d) { d.onRemove(); }},
    {L"MoveUp", [](TechRequirementDialog& d) { d.moveSelected(true); }},
    {L"MoveDown", [](TechRequirementDialog& d) { d.moveSelected(false); }},
    {L"TypesSettings", [](TechRequirementDialog& d) { d.onTypesSettings(); }},
    {L"Export", [](TechRequirementDialog& d) { d.onExport(); }},
    {L"CreateText", [](TechRequirementDialog& d) { d.onCreateText(); }},
    {L"ExportToOrsa", [](TechRequirementDialog& d) { d.onExportToOrsa(); }},
    {L"SyncWithOrsa", [](TechRequirementDialog& d) { d.onSyncWithOrsa(); }},
    {L"RemoveFromOrsa", [](TechRequirementDialog& d) { d.onRemoveFromOrsa(); }},
};

std::wstring tr(const char* key) {
    return Dravik::I18n::Translate(key);
}

std::wstring undoName(int action) {
    return TechRequirement::GetUndoName(action);
}

} // namespace

void TechRequirementDialog::hookCommands() {
    // An id with no control, or with a control that is not a button, gets no handler. The handler
    // captures this, so it calls into the form for as long as the button keeps it.
    for (const CommandRow& row : kCommands)
        if (auto* button = dynamic_cast<dvpf::ButtonControl*>(FindControl(row.id)))
            button->OnClick = [this, run = row.run] { run(*this); };
}

HWND TechRequirementDialog::ownerWindow() const {
    const HWND form = GetHwnd();
    if (form == nullptr)
        return nullptr;
    // Modal editors and the clipboard get the top-level window, or the form itself when it has no
    // root; the result is null while the form has no window.
    const HWND top = ::GetAncestor(form, GA_ROOT);
    return top != nullptr ? top : form;
}

void TechRequirementDialog::onCreate() {
    TechRequirementManager* m = manager();
    if (m == nullptr)
        return;
    {
        // The page placement and the note update happen inside this block, so the whole creation
        // is one undo step. When the editor is declined, or the text yields no requirement, the
        // step is cancelled.
        Dravik::UndoBlock block(document_, undoName(kCreateAction));
        std::wstring text;
        std::vector<TechRequirement*> made;
        if (Dravik::TechRequirementEditor::EditText(ownerWindow(), text, FindControl(L"Create")->GetHint()))
            made = m->CreateTechRequirementsFromText(text, true);
        if (made.empty()) {
            block.Cancel();
            return;
        }
        if (m->IsWorkWithOrsaEnabled())
            for (TechRequirement* r : made)
                m->AddToOrsaWorkItem(*r);
        if (activePage_) {
            for (TechRequirement* r : made)
                r->AddToPage(*activePage_);
            DVDocRegenContext context(document_);
            m->UpdateTechNotes(*activePage_, true, &context);
        }
    }
    Refresh(false);
}

void TechRequirementDialog::onEdit() {
    if (manager() == nullptr)
        return;
    const auto selected = selectedRequirements();
    bool changed = false;
    {
        Dravik::UndoBlock block(document_, undoName(kChangeAction));
        // With no selection, every requirement is edited; otherwise only the first selected one
        // is. A single edit then needs only the rows rebuilt, not the whole refresh.
        changed = selected.empty()
                      ? Dravik::TechRequirementEditor::EditAllRequirements(ownerWindow(), document_)
                      : Dravik::TechRequirementEditor::EditSingleRequirement(ownerWindow(), document_,
                                                                             *selected.front());
        if (!changed)
            block.Cancel();
    }
    if (!changed)
        return;
    if (selected.empty())
        Refresh(false);
    else
        model_->RebuildRows(false);
}

void TechRequirementDialog::onDuplicate() {
    TechRequirementManager* m = manager();
    const auto selected = selectedRequirements();
    if (m == nullptr || selected.empty())
        return;
    bool added = false;
    {
        Dravik::UndoBlock block(document_, tr("TechRequirement.UndoNames.Duplicate"));
        DVDocRegenContext context(document_);
        for (const TechRequirement* r : selected)
            added |= m->AddToDocument(*r, true, std::nullopt, false, false) != nullptr;
    }
    if (added)
        Refresh(false);
}

void TechRequirementDialog::onCopy() {
    if (const TechRequirementManager* m = manager())
        m->CopyToClipboard(ownerWindow(), selectedRequirements());
}

void TechRequirementDialog::onPaste() {
    TechRequirementManager* m = manager();
    if (m == nullptr)
        return;
    bool pasted = false;
    {
        Dravik::UndoBlock block(document_, FindControl(L"Paste")->GetHint());
        // Pasted requirements go onto the active page, if there is one.
        pasted = m->PasteFromClipboard(ownerWindow(), activePage_);
        if (!pasted)
            block.Cancel();
    }
    if (pasted)
        Refresh(false);
}

void TechRequirementDialog::onRemove() {
    TechRequirementManager* m = manager();
    const auto selected = selectedRequirements();
    if (m == nullptr || selected.empty())
        return;
    {
        Dravik::UndoBlock block(document_, undoName(kDeleteAction));
        Dravik::PositionsChangesScope scope(document_, true);
        // Each requirement is first deleted on the PDM side, then all of them are deleted from the
        // drawing, inside one positions-change scope.
        for (TechRequirement* r : selected)
            m->DeleteInOrsa(*r, false);
        m->Delete(selected);
    }
    Refresh(false);
}

// The moved requirements are selected again by what they are, not by shifting row numbers: a
// move that only some of them could make leaves the others where they were.
void TechRequirementDialog::moveSelected(bool up) {
    TechRequirementManager* m = manager();
    auto selected = selectedRequirements();
    if (m == nullptr || selected.empty())
        return;
    if (!up)
        std::ranges::reverse(selected);
    const std::optional<int> page = GetViewPage();
    bool moved = false;
    {
        Dravik::UndoBlock block(document_, undoName(kChangeAction));
        for (const TechRequirement* r : selected)
            moved |= m->MoveRequirementPosition(*r, page, up);
        if (!moved)
            block.Cancel();
    }
    if (!moved)
        return;
    model_->RebuildRows(false);
    // After the rebuild, rows are matched by requirement pointer.
    std::vector<int> rows;
    for (int row = 0; row < model_->GetRowCount(); ++row)
        if (std::ranges::find(selected, model_->GetRow(row)) != selected.end())
            rows.push_back(row);
    {
        // The selection is set with the list's user events muted, so no selection-change handling
        // runs. The tool bar's enabling is therefore updated explicitly below.
        dvpf::EventHost::SuppressUserEvents quiet(*list_);
        list_->SetSelectedRows(rows);
    }
    updateEnabilityDefaultMode();
}

void TechRequirementDialog::onTypesSettings() {
    TechRequirementManager* m = manager();
    if (m == nullptr)
        return;
    // The types dialog edits a copy, so the document's catalogue is untouched unless the copy is
    // accepted and differs.
    TechRequirementTypesDb edited = m->GetTypesDb();
    std::optional<int> result;
    {
        TechRequirementTypesDialog dialog(edited, CWnd::FromHandle(ownerWindow()));
        result = dialog.DoModal();
    }
    // Closed otherwise than by Cancel, the dialog's work is kept.
    if (result == kCancelButton || edited == m->GetTypesDb())
        return;
    {
        Dravik::UndoBlock block(document_, tr("TechRequirementType.UndoBlockName"));
        Dravik::TypesChangesScope scope(document_, true);
        m->SetTypesDb(edited);
        // The type editor's entries are refilled from the new catalogue before the notes are
        // updated.
        fillTypeEditor();
        DVDocRegenContext context(document_);
        m->UpdateAllTechNotes(true, &context);
    }
    Refresh(false);
}

void TechRequirementDialog::onExport() {
    const TechRequirementManager* m = manager();
    if (m == nullptr)
        return;
    const std::optional<int> page = GetViewPage();
    Rich::SingleRectDoc text;
    // A page of −1 is passed when the View list names all views.
    text.setText(m->CreateRichDocument(true, page.value_or(-1), false));
    text.writeToFile(ownerWindow());
}

void TechRequirementDialog::onImportSource(std::int64_t source) {
    TechRequirementManager* m = manager();
    if (m == nullptr)
        return;
    switch (source) {
    case FromDictionary:
        // The text browser shows the dictionary over the form's parent; what it answers is not
        // the form's business.
        if (DravikServerAppProxy* shell = DravikServerAppProxy::Instance()) {
            const HWND form = GetHwnd();
            const HWND parent = form != nullptr ? ::GetParent(form) : nullptr;
            shell->BrowseText(-1, parent != nullptr ? parent : form, L"");
        }
        break;
    case FromOrsa: {
        // Nothing to import from while no PDM system is connected, even when chosen.
        if (!m->IsWorkWithOrsaEnabled())
            break;
        std::vector<DVPDMTechReqHandle> chosen;
        {
            TechRequirementOrsaImportDialog dialog(document_, CWnd::FromHandle(ownerWindow()));
            if (dialog.DoModal() != kOkButton)
                break;
            chosen = dialog.GetChosenEntries();
        }
        importStandardRequirements(chosen);
        break;
    }
    case FromFile: {
        Rich::SingleRectDoc text;
        if (!text.readFromFile(ownerWindow()))
            break;
        bool made = false;
        {
            Dravik::UndoBlock block(document_,
                                    importSource_->GetItemText(importSource_->FindByCustomId(FromFile)));
            made = !m->CreateTechRequirementsFromText(text.getText(), false).empty();
            if (!made)
                block.Cancel();
        }
        if (made)
            Refresh(false);
        break;
    }
    default:
        break;
    }
}

bool TechRequirementDialog::importStandardRequirements(const std::vector<DVPDMTechReqHandle>& chosen) {
    TechRequirementManager* m = manager();
    if (m == nullptr || chosen.empty())
        return false;
    bool made = false;
    {
        Dravik::UndoBlock block(document_,
                                importSource_->GetItemText(importSource_->FindByCustomId(FromOrsa)));
        made = m->ImportStandardReqsFromOrsa(chosen);
        if (!made)
            block.Cancel();
    }
    if (made)
        Refresh(false);
    return made;
}

void TechRequirementDialog::onExportToOrsa() {
    TechRequirementManager* m = manager();
    if (m == nullptr)
        return;
    // No undo block is opened here, because the PDM side is not part of the drawing's history.
    for (TechRequirement* r : selectedRequirements())
        m->AddToOrsaWorkItem(*r);
    Refresh(false);
}

void TechRequirementDialog::onRemoveFromOrsa() {
    TechRequirementManager* m = manager();
    if (m == nullptr)
        return;
    for (TechRequirement* r : selectedRequirements())
        m->DeleteInOrsa(*r, true);
    Refresh(false);
}

void TechRequirementDialog::onSyncWithOrsa() {
    TechRequirementManager* m = manager();
    if (m == nullptr)
        return;
    {
        Dravik::UndoBlock block(document_, FindControl(L"SyncWithOrsa")->GetHint());
        // If the sync reports no change, the undo step is cancelled, but the form is refreshed
        // either way.
        if (!m->SyncRequirementsWithOrsa())
            block.Cancel();
    }
    Refresh(false);
}

void TechRequirementDialog::onCreateText() {
    const std::optional<int> page = GetViewPage();
    if (document_ == nullptr || !page)
        return;
    auto* active = dynamic_cast<CDVView*>(document_->GetActiveView());
    // The active view is used as is only if it shows the View page; otherwise the person is asked
    // first.
    CDVView* chosen = active != nullptr && active->GetParentPage() == *page ? active : nullptr;
    if (chosen == nullptr) {
        if (::MessageBoxW(ownerWindow(), tr("TechRequirementDialog.ActivatePageMessage").c_str(),
                          tr("TechRequirementDialog").c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        // The search stops at the first view of the page that sits in a frame.
        for (POSITION at = document_->GetFirstViewPosition(); at != nullptr && chosen == nullptr;) {
            auto* view = dynamic_cast<CDVView*>(document_->GetNextView(at));
            if (view != nullptr && view->GetParentPage() == *page && view->GetParentFrame() != nullptr)
                chosen = view;
        }
        if (chosen == nullptr) {
            // A new window of the drawing, turned to the page.
            CFrameWnd* frame = new_window(document_);
            chosen = frame != nullptr ? dynamic_cast<CDVView*>(frame->GetActiveView()) : nullptr;
            if (chosen == nullptr)
                return;
            chosen->SetParentPage(*page);
        }
        // The chosen frame is activated and its view made active before the text is created in it.
        CFrameWnd* frame = chosen->GetParentFrame();
        frame->ActivateFrame();
        frame->SetActiveView(chosen);
    }
    if (AnnotateModuleProxy* annotate = AnnotateModuleProxy::Instance())
        annotate->CreateTechRequirementsText(chosen);
}

void TechRequirementDialog::onCellValueEdit(int row, const std::function<bool(TechRequirement&)>& operation) {
    TechRequirement* edited = model_->GetRow(row);
    if (edited == nullptr)
        return;
    const auto& rows = list_->GetSelectedRows();
    // Each touched requirement is registered with the block before the operation changes it.
    Dravik::UndoBlock block(document_, undoName(kChangeAction));
    // If the edited row is not selected, only that row's requirement is changed.
    if (std::ranges::find(rows, row) == rows.end()) {
        block.RegForChange(edited);
        operation(*edited);
        return;
    }
    const auto selected = selectedRequirements();
    for (TechRequirement* r : selected)
        block.RegForChange(r);
    // The selected requirements are walked in order until an operation returns true; the remaining
    // ones are not touched.
    for (TechRequirement* r : selected)
        if (operation(*r))
            break;
}

void TechRequirementDialog::onClickListIcon(int row, int column) {
    TechRequirementManager* m = manager();
    const TechRequirement* clicked = model_->GetRow(row);
    if (column != kSuppressColumn || m == nullptr || clicked == nullptr)
        return;
    // The new state is the clicked row's state turned over. For example, if the clicked row is
    // suppressed, every affected requirement becomes unsuppressed.
    const bool suppress = !clicked->IsSuppressed();
    {
        Dravik::UndoBlock block(document_, undoName(kChangeAction));
        onCellValueEdit(row, [suppress](TechRequirement& r) {
            r.SetSuppressed(suppress, -1);
            // Returning false lets the state reach every selected requirement.
            return false;
        });
        DVDocRegenContext context(document_);
        m->UpdateAllTechNotes(true, &context);
    }
    model_->RebuildRows(false);
    updateEnabilityDefaultMode();
}

void TechRequirementDialog::onCellEditBegin(int row, int column) {
    TechRequirementManager* m = manager();
    const TechRequirement* edited = model_->GetRow(row);
    if (m == nullptr || edited == nullptr)
        return;
    if (column == kTextColumn) {
        onEditText(row);
        return;
    }
    if (column != kTypeColumn)
        return;
    const int current = m->GetTypesDb().PositionOf(edited->GetTechTypeId());
    {
        dvpf::EventHost::SuppressUserEvents quietList(*list_);
        dvpf::EventHost::SuppressUserEvents quietEditor(*typeEditor_);
        // When the current type has no entry, FindByCustomId's miss is clamped to 0, so the first
        // entry is preselected.
        typeEditor_->SetSelectedIndex(std::max(0, typeEditor_->FindByCustomId(current)));
    }
    // The type editor's entries, offered below the cell.
    HMENU menu = ::CreatePopupMenu();
    for (int i = 0; i < typeEditor_->GetItemCount(); ++i)
        ::AppendMenuW(menu, MF_STRING | (i == typeEditor_->GetSelectedIndex() ? MF_CHECKED : 0u),
                      static_cast<UINT_PTR>(i + 1), typeEditor_->GetItemText(i).c_str());
    const RECT cell = list_->GetCellRect(row, column);
    POINT at{cell.left, cell.bottom};
    ::ClientToScreen(list_->GetHwnd(), &at);
    const int chosen = static_cast<int>(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN,
                                                         at.x, at.y, 0, GetHwnd(), nullptr));
    ::DestroyMenu(menu);
    if (chosen <= 0 || chosen > typeEditor_->GetItemCount())
        return;
    onTypeChosen(row, typeEditor_->GetItemCustomId(chosen - 1));
}

void TechRequirementDialog::onTypeChosen(int row, std::int64_t position) {
    TechRequirementManager* m = manager();
    if (m == nullptr || model_->GetRow(row) == nullptr)
        return;
    const auto ids = m->GetTypesDb().GetAllSorted(false);
    // Position −1 means no type; anything outside −1 up to the catalogue size minus one is
    // ignored.
    if (position < -1 || position >= static_cast<std::int64_t>(ids.size()))
        return;
    const Dravik::UniqueIdentifier type =
        position < 0 ? Dravik::UniqueIdentifier{} : ids[static_cast<std::size_t>(position)];
    bool changed = false;
    {
        Dravik::UndoBlock block(document_, undoName(kChangeAction));
        Dravik::PositionsChangesScope scope(document_, true);
        onCellValueEdit(row, [&](TechRequirement& r) {
            if (r.GetTechTypeId() != type)
                changed |= type.IsNull() ? r.UnassignTechType() : r.SetTechTypeId(type);
            return false;
        });
        if (changed) {
            DVDocRegenContext context(document_);
            m->UpdateAllTechNotes(true, &context);
        } else {
            // If no requirement's type changed, the step is cancelled and the form is not
            // refreshed.
            block.Cancel();
        }
    }
    if (changed)
        Refresh(false);
}

void TechRequirementDialog::onEditText(int row) {
    TechRequirement* edited = model_->GetRow(row);
    if (edited == nullptr)
        return;
    bool changed = false;
    {
        Dravik::UndoBlock block(document_, undoName(kChangeAction));
        changed = Dravik::TechRequirementEditor::EditSingleRequirement(ownerWindow(), document_, *edited);
        if (!changed)
            block.Cancel();
    }
    if (changed)
        Refresh(false);
}

} // namespace techreq
