/*
 * Docks a form that lists a document's tech requirements. It holds a tool bar, a view selector
 * (active view, all views, then one entry per suitable page), an import popup and a list backed by
 * ListModel. The kernel drives it through SetDocument, OnActiveViewChanged and
 * ApplyPendingChanges; the last picks the mode (Leaders while a leaders command runs, Locked while
 * the document is in a command, else Default) and then refreshes or checks the structure. Refresh
 * rebuilds the page entries, turns the chosen view into the model's page filter and rebuilds the
 * rows with user events muted. Selecting rows marks their leaders on the drawing; in Leaders mode
 * the pick goes to the leaders command instead and the selection is cleared.
 */
#include "techreq/TechRequirementDialog.h"

#include "techreq/LeadersCmd.h"

#include "DVTextCore/I18n.h"
#include "DravikKernel/DVDocument.h"
#include "DravikKernel/Document.h"
#include "DravikKernel/MarkContainer.h"
#include "DravikKernel/View.h"

#include <algorithm>

namespace techreq {

namespace {

struct ToolRow {
    const wchar_t* id;
    const wchar_t* image; // null: a separator
};

// The tool bar in its order; the View list and the highlight toggle stand where their rows are.
constexpr ToolRow kTools[] = {
    {L"Create", L"Create.svg"},
    {L"Edit", L"EditTemplate.svg"},
    {L"Duplicate", L"SnaptoPreviousRecord.svg"},
    {L"Import", L"DocumentImport.svg"},
    {L"Copy", L"CopySelection.svg"},
    {L"Paste", L"Paste.svg"},
    {L"Remove", L"Delete.svg"},
    {L"Separator", nullptr},
    {L"MoveUp", L"MoveUp.svg"},
    {L"MoveDown", L"MoveDown.svg"},
    {L"TypesSettings", L"BOMProperties.svg"},
    {L"Separator", nullptr},
    {L"View", nullptr},
    {L"CreateText", L"CreateTitleBlockNotes.svg"},
    {L"CreateInscription", L"CreateDocumentNotesLeaders.svg"},
    {L"HighlightInscripted", nullptr},
    {L"Export", L"DocumentExport.svg"},
    {L"Separator", nullptr},
    {L"ExportToOrsa", L"DocumentExportToOrsa.svg"},
    {L"SyncWithOrsa", L"Create3DFragmentFromOrsa.svg"},
    {L"RemoveFromOrsa", L"HyperlinkDelete.svg"},
};

// The tool-bar controls that every refresh mutes, from Create to Export.
constexpr const wchar_t* kMutedTools[] = {L"Create",
                                          L"Edit",
                                          L"Duplicate",
                                          L"Import",
                                          L"Copy",
                                          L"Paste",
                                          L"Remove",
                                          L"MoveUp",
                                          L"MoveDown",
                                          L"TypesSettings",
                                          L"View",
                                          L"CreateText",
                                          L"CreateInscription",
                                          L"HighlightInscripted",
                                          L"Export"};

// Positions of the two fixed view entries that build adds first. Page entries follow from index 2,
// which is where Refresh cuts the list.
constexpr int kActiveViewIndex = 0;
constexpr int kAllViewsIndex = 1;
constexpr int kHighlightIcon = 1095;
// The import source that asks the PDM system for its standard requirements.
constexpr std::int64_t kFromOrsaEntry = 1;

dvpf::Image icon(const wchar_t* file) {
    return dvpf::ImageFromFile(file, {16, 24, 32});
}

// The page of the document's active drawing view, when requirements may stand on it.
std::optional<int> activePageOf(CDvw32Doc* document, CDVView* view) {
    // Null unless the view belongs to this document and its parent page is one the manager
    // accepts.
    if (document == nullptr || view == nullptr || view->GetDvwDocument() != document)
        return std::nullopt;
    const TechRequirementManager* manager = GetTechRequirementManager(document);
    if (manager == nullptr || !manager->IsValidPage(view->GetParentPage()))
        return std::nullopt;
    return view->GetParentPage();
}

} // namespace

TechRequirementDialog::TechRequirementDialog(bool) : dvpf::WpfDockFormView(L"TechRequirementDialog") {
    // The model exists before build, which hands it to the list. The form stays hidden until
    // SetDocument gives it a document.
    model_ = std::make_unique<ListModel>(this);
    build();
    SetVisible(false);
}

TechRequirementDialog::~TechRequirementDialog() {
    // A command still drawing leaders for this dialog ends with it.
    if (const auto command = GetLeadersCommand())
        command->Terminate();
    // The list lets go of the model before the members, model_ among them, are destroyed.
    list_->SetModel(nullptr);
}

TechRequirementManager* TechRequirementDialog::manager() const {
    return GetTechRequirementManager(document_);
}

// Separators are never stored, so their id, like any unknown id, gives null.
dvpf::Control* TechRequirementDialog::FindControl(const std::wstring& id) const {
    const auto found = tools_.find(id);
    return found == tools_.end() ? nullptr : found->second.get();
}

void TechRequirementDialog::build() {
    toolbar_ = dvpf::ToolBarControl::Create(L"Toolbar");
    // Each non-separator row becomes a control stored in tools_ under its id. View and
    // HighlightInscripted get a selector and a toggle instead of a button, and every control goes
    // onto the tool bar in kTools order.
    for (const ToolRow& row : kTools) {
        std::shared_ptr<dvpf::Control> control;
        const std::wstring id = row.id;
        if (id == L"Separator") {
            control = dvpf::SeparatorControl::Create();
        } else if (id == L"View") {
            view_ = dvpf::SelectControl::Create(id);
            view_->SetMinWidth(180);
            view_->AddItem(Dravik::I18n::Translate("TechRequirementDialog.Views.ActiveView"),
                           kActiveViewEntry);
            view_->AddItem(Dravik::I18n::Translate("TechRequirementDialog.Views.AllViews"), kAllViewsEntry);
            // All views is chosen at start, so no page filter applies until the user picks one.
            view_->SetSelectedIndex(kAllViewsIndex);
            view_->OnIndexChanged = [this] { onViewChanged(); };
            control = view_;
        } else if (id == L"HighlightInscripted") {
            highlight_ = dvpf::ToggleControl::Create(id);
            // A missing resource icon falls back to the svg file.
            dvpf::Image image = dvpf::Image::FromResourceIcon(kHighlightIcon, {16});
            highlight_->SetImage(image.IsEmpty() ? icon(L"HighlightInscripted.svg") : image);
            // The toggle only repaints row backgrounds.
            highlight_->OnCheckedChanged = [this] { model_->RefreshHighlight(); };
            control = highlight_;
        } else {
            auto button = dvpf::ButtonControl::Create(id);
            button->SetImage(icon(row.image));
            control = button;
        }
        if (id != L"Separator")
            tools_[id] = control;
        toolbar_->AddControl(control);
    }
    if (auto* create = dynamic_cast<dvpf::ButtonControl*>(FindControl(L"CreateInscription")))
        create->OnClick = [this] { onCreateInscription(); };

    // The import sources; the popup that shows them belongs to the import command.
    importSource_ = dvpf::SelectControl::Create(L"ImportSource");
    // The custom ids 0, kFromOrsaEntry and 2 are what onImportSource receives.
    importSource_->AddItem(Dravik::I18n::Translate("TechRequirementDialog.ImportSource.FromDictionary"), 0,
                           icon(L"DocumentImport.svg"));
    importSource_->AddItem(Dravik::I18n::Translate("TechRequirementDialog.ImportSource.FromOrsa"),
                           kFromOrsaEntry, icon(L"DocumentImportOrsa.svg"));
    importSource_->AddItem(Dravik::I18n::Translate("TechRequirementDialog.ImportSource.FromFile"), 2,
                           icon(L"LibraryConfigurationEdit.svg"));
    importPopup_ = dvpf::PopupControl::Create(L"ImportPopup");
    importPopup_->SetContent(importSource_);
    importPopup_->SetAnchor(FindControl(L"Import"));
    importPopup_->SetPlacement(2);
    if (auto* import = dynamic_cast<dvpf::ButtonControl*>(FindControl(L"Import")))
        import->OnClick = [this] { importPopup_->Open();
};
// The sources' own imports belong to the import commands; a choice closes the popup.
importSource_->OnIndexChanged = [this] {
    importPopup_->Close();
    // The selection is cleared with events muted, so the handler does not run again for it, and
    // picking the same source next time is still a change.
    const std::optional<std::int64_t> source = importSource_->GetSelectedCustomId();
    {
        dvpf::EventHost::SuppressUserEvents quiet(*importSource_);
        importSource_->SetSelectedIndex(-1);
    }
    if (source)
        onImportSource(*source);
};

list_ = dvpf::ListControl::Create(L"List");
list_->SetSelectionMode(1);
list_->SetIdMappingEnabled(true);
list_->SetEditMode(13);
list_->SetGridLines(3);
list_->SetMinWidth(250);
list_->SetModel(model_.get());
hookDefaultEvents();
hookCommands();
// fillTypeEditor fills this selector with the known type names.
typeEditor_ = dvpf::SelectControl::Create(L"TypeEditor");

AddControl(toolbar_);
AddControl(list_);
SetActiveControl(list_.get());
} // namespace techreq

void TechRequirementDialog::hookDefaultEvents() {
    list_->OnSelectionChanged = [this] { onSelectionChanged(); };
    list_->OnHighlight = [this](int row) { onHighlight(row); };
    list_->OnIconClicked = [this](int row, int column) { onClickListIcon(row, column); };
    list_->OnCellEditBegin = [this](int row, int column) { onCellEditBegin(row, column); };
}

// While leaders are drawn, only selection reaches the dialog. Hover hints, icon clicks and cell
// edits are unhooked, and the hint shown is cleared.
void TechRequirementDialog::hookLeadersEvents() {
    list_->OnSelectionChanged = [this] { onSelectionChanged(); };
    list_->OnHighlight = nullptr;
    list_->OnIconClicked = nullptr;
    list_->OnCellEditBegin = nullptr;
    list_->SetHintImage(nullptr, {});
}

void TechRequirementDialog::SetDocument(CDvw32Doc* document) {
    // What this form marked on the drawing it leaves goes with it.
    if (document_ != nullptr && document_ != document && document_->Cont2D() != nullptr &&
        document_->Cont2D()->GetMarkContainer().Clear())
        document_->Cont2D()->MarksChanged();
    // The active page comes from the new document's active view. The model switch saves the old
    // document's page-column visibility.
    document_ = document;
    activePage_ = document != nullptr
                      ? activePageOf(document, dynamic_cast<CDVView*>(document->GetActiveView()))
                      : std::nullopt;
    model_->SetDocument(document);
    SetVisible(document != nullptr);
}

void TechRequirementDialog::OnActiveViewChanged(CDVView* view) {
    // Views of other documents are ignored. GetViewPage sees the new page at once, but the model
    // keeps its page filter until applyViewFilter runs.
    if (document_ == nullptr || view == nullptr || view->GetDvwDocument() != document_)
        return;
    activePage_ = activePageOf(document_, view);
}

std::optional<int> TechRequirementDialog::GetViewPage() const {
    // Page entries carry their page number as custom id, so a page entry with id 3 gives page 3.
    // Active view gives activePage_, which may be empty.
    const std::optional<std::int64_t> chosen = view_->GetSelectedCustomId();
    if (!chosen || *chosen == kAllViewsEntry)
        return std::nullopt;
    if (*chosen == kActiveViewEntry)
        return activePage_;
    return static_cast<int>(*chosen);
}

bool TechRequirementDialog::IsHighlightOn() const {
    return highlight_->IsChecked();
}

void TechRequirementDialog::SetCommittedLink(std::optional<TechReqLink> link) {
    committedLink_ = std::move(link);
    model_->RefreshHighlight();
}

std::vector<dvpf::Control*> TechRequirementDialog::mutedControls() const {
    std::vector<dvpf::Control*> controls{list_.get()};
    for (const wchar_t* id : kMutedTools)
        controls.push_back(FindControl(id));
    return controls;
}

void TechRequirementDialog::Refresh(bool full) {
    // The guards mute the list and the listed tools until the function returns, early return
    // included.
    std::vector<std::unique_ptr<dvpf::EventHost::SuppressUserEvents>> quiet;
    for (dvpf::Control* control : mutedControls())
        quiet.push_back(std::make_unique<dvpf::EventHost::SuppressUserEvents>(*control));

    // After the page entries are rebuilt, the chosen entry is found again by custom id; if its
    // page has gone, All views is chosen.
    const std::int64_t remembered = view_->GetSelectedCustomId().value_or(kAllViewsEntry);
    view_->RemoveItemsFrom(2);
    if (document_ == nullptr)
        return;
    model_->RefreshPages();
    const auto& pages = document_->Cont2D()->GetPages();
    // A page beyond the document's page list still gets an entry, with an empty name.
    for (const int page : model_->GetPages())
        view_->AddItem(page < static_cast<int>(pages.size()) ? pages[static_cast<std::size_t>(page)].name
                                                             : std::wstring(),
                       page);
    const int again = view_->FindByCustomId(remembered);
    view_->SetSelectedIndex(again >= 0 ? again : kAllViewsIndex);

    DVDocRegenContext context(document_);
    applyViewFilter(full);
    // The list's settings are saved before the row reset and loaded after it. A full refresh also
    // restores the remembered page-column visibility.
    SaveSettings();
    model_->RebuildRows(true);
    LoadSettings();
    if (full)
        model_->RestorePageColumns();
    updateEnabilityDefaultMode();
    fillTypeEditor();
}

void TechRequirementDialog::applyViewFilter(bool full) {
    // Active view filters only on a non-full refresh with a known, valid page. Otherwise the
    // selector falls back to All views, muted so that onViewChanged does not run, so a full
    // refresh always moves Active view to All views.
    const std::int64_t chosen = view_->GetSelectedCustomId().value_or(kAllViewsEntry);
    if (chosen == kAllViewsEntry) {
        model_->SetPageFilter(std::nullopt);
    } else if (chosen == kActiveViewEntry) {
        const TechRequirementManager* m = manager();
        if (!full && activePage_ && m != nullptr && m->IsValidPage(*activePage_)) {
            model_->SetPageFilter(activePage_);
        } else {
            dvpf::EventHost::SuppressUserEvents quiet(*view_);
            view_->SetSelectedIndex(kAllViewsIndex);
            model_->SetPageFilter(std::nullopt);
        }
    } else {
        model_->SetPageFilter(static_cast<int>(chosen));
    }
}

void TechRequirementDialog::onViewChanged() {
    applyViewFilter(false);
    model_->RebuildRows(true);
    if (mode_ == Default)
        updateEnabilityDefaultMode();
}

void TechRequirementDialog::SetMode(int mode) {
    // Locked disables the form and keeps the current hooks and selection mode. The other modes
    // swap the hooks and enable tools only in Default; Leaders also forces the highlight on so the
    // committed row shows.
    if (mode == mode_)
        return;
    mode_ = mode;
    if (mode == Locked) {
        SetEnabled(false);
    } else {
        if (mode == Default) {
            hookDefaultEvents();
            list_->SetSelectionMode(1);
        } else {
            hookLeadersEvents();
            list_->SetSelectionMode(0);
            highlight_->SetChecked(true);
        }
        view_->SetItemEnabled(kAllViewsIndex, mode == Default);
        SetEnabled(true);
        for (const auto& [id, control] : tools_)
            if (control != view_)
                control->SetEnabled(mode == Default);
        // A page must be chosen to draw leaders on: the walk ends on the last page that can be.
        if (mode == Leaders && view_->GetSelectedIndex() == kAllViewsIndex) {
            {
                // Muting keeps each Choose from running onViewChanged, which then runs once for
                // the final entry.
                dvpf::EventHost::SuppressUserEvents quiet(*view_);
                for (int i = 0; i < view_->GetItemCount(); ++i)
                    if (view_->IsItemEnabled(i))
                        view_->Choose(i);
            }
            onViewChanged();
        }
    }
    // Background colours depend on the mode, so they are repainted on every change.
    model_->RefreshHighlight();
}

void TechRequirementDialog::ApplyPendingChanges(unsigned flags) {
    if (document_ == nullptr)
        return;
    // The mode is checked even while the form is hidden; everything below needs a visible form in
    // Default mode. Refresh wins over Structure when both flags are set, and Types drops the hint
    // icons and refills the type selector.
    if ((flags & RefreshFlag::ModeCheck) == RefreshFlag::ModeCheck) {
        if (GetLeadersCommand() != nullptr)
            SetMode(Leaders);
        else
            SetMode(document_->IsInCommand() ? Locked : Default);
    }
    if (!IsVisible() || mode_ != Default)
        return;
    const TechRequirementManager* m = manager();
    importSource_->SetItemEnabled(importSource_->FindByCustomId(kFromOrsaEntry),
                                  m != nullptr && m->IsWorkWithOrsaEnabled());
    if (dvpf::Control* paste = FindControl(L"Paste"))
        paste->SetEnabled(m != nullptr && m->CanCreateRichDocumentFromClipboard());
    if (flags & RefreshFlag::Refresh)
        Refresh((flags & RefreshFlag::Full) != 0);
    else if (flags & RefreshFlag::Structure)
        structureCheck();
    if (flags & RefreshFlag::Types) {
        model_->DropHints();
        fillTypeEditor();
    }
}

void TechRequirementDialog::structureCheck() {
    const TechRequirementManager* m = manager();
    // When the pages and the row count are unchanged, only the enabled tools are updated; any
    // difference leads to Refresh(false).
    if (m != nullptr && m->FindSuitablePages() == model_->GetPages() &&
        static_cast<std::size_t>(model_->GetRowCount()) == m->GetCount())
        updateEnabilityDefaultMode();
    else
        Refresh(false);
}

std::vector<TechRequirement*> TechRequirementDialog::selectedRequirements() const {
    std::vector<TechRequirement*> selected;
    const TechRequirementManager* m = manager();
    if (m == nullptr)
        return selected;
    // Rows are mapped through their requirement index, and an index the manager no longer finds is
    // skipped.
    for (const int row : list_->GetSelectedRows()) {
        const dvpf::Value identity = model_->GetData(row, 0, dvpf::Role::RowIdentity);
        if (const auto* index = std::get_if<int>(&identity))
            if (TechRequirement* r = m->GetByIndex(*index))
                selected.push_back(r);
    }
    return selected;
}

void TechRequirementDialog::updateEnabilityDefaultMode() {
    const TechRequirementManager* m = manager();
    if (m == nullptr || mode_ != Default)
        return;
    const auto selected = selectedRequirements();
    const bool any = !selected.empty();
    const std::optional<int> page = GetViewPage();
    const bool pdm = m->IsWorkWithOrsaEnabled();
    const auto enable = [this](const wchar_t* id, bool on) {
        if (dvpf::Control* control = FindControl(id))
            control->SetEnabled(on);
    };
    // Edit needs exactly one selected row. MoveUp and MoveDown need every selected requirement to
    // have a neighbour of the same type within the view page. Example: with two selected, one of
    // them from PDM, ExportToOrsa turns off and RemoveFromOrsa turns on.
    enable(L"Edit", selected.size() == 1);
    enable(L"Duplicate", any);
    enable(L"Copy", any);
    enable(L"Remove", any);
    enable(L"CreateInscription", !m->GetPagesWithRequirements(false).empty());
    view_->SetItemEnabled(kActiveViewIndex, activePage_.has_value());
    enable(L"CreateText", page && m->IsValidPageToCreateTechNotes(*page));
    enable(L"MoveUp", any && std::ranges::all_of(selected, [&](const TechRequirement* r) {
                          return m->GetPreviousWithSameType(*r, page) != nullptr;
                      }));
    enable(L"MoveDown", any && std::ranges::all_of(selected, [&](const TechRequirement* r) {
                            return m->GetNextWithSameType(*r, page) != nullptr;
                        }));
    const auto fromPdm = [](const TechRequirement* r) {
        return r->GetSourceType() == Dravik::kTechRequirementFromPdm;
    };
    enable(L"ExportToOrsa", any && pdm && std::ranges::none_of(selected, fromPdm));
    importSource_->SetItemEnabled(importSource_->FindByCustomId(kFromOrsaEntry), pdm);
    enable(L"SyncWithOrsa", pdm);
    enable(L"RemoveFromOrsa", any && pdm && std::ranges::any_of(selected, fromPdm));
}

void TechRequirementDialog::fillTypeEditor() {
    typeEditor_->RemoveAll();
    // The unknown type takes id -1. Each known type's id is its position in the sorted list, so
    // the third type gets 2.
    typeEditor_->AddItem(Dravik::I18n::Translate("TechRequirementDialog.List.UnknownType"), -1);
    const TechRequirementManager* m = manager();
    if (m == nullptr)
        return;
    const auto ids = m->GetTypesDb().GetAllSorted(false);
    for (std::size_t i = 0; i < ids.size(); ++i)
        typeEditor_->AddItem(m->GetTypesDb().GetFullName(ids[i], L"\\"), static_cast<std::int64_t>(i));
}

void TechRequirementDialog::markSelection() {
    if (document_ == nullptr || document_->Cont2D() == nullptr)
        return;
    Dravik::DVDocument& content = *document_->Cont2D();
    Dravik::DVMarkContainer& marks = content.GetMarkContainer();
    // Every mark is dropped first. With All views, each leader of each selected requirement is
    // marked; otherwise only leaders on the view page are marked, and none when that page is
    // unknown. MarksChanged runs only if clearing or adding reported a change.
    bool changed = marks.Clear();
    const std::optional<std::int64_t> chosen = view_->GetSelectedCustomId();
    const bool allViews = !chosen || *chosen == kAllViewsEntry;
    const std::optional<int> page = GetViewPage();
    for (const TechRequirement* requirement : selectedRequirements())
        for (const Dravik::TechReqInscription& leader : requirement->GetInscriptions())
            if (allViews || (page && static_cast<int>(leader.page) == *page))
                changed |=
                    marks.Add({Dravik::kTechRequirementMarkContext, requirement->GetReqIndex(), leader});
    if (changed)
        content.MarksChanged();
}

void TechRequirementDialog::onSelectionChanged() {
    markSelection();
    // In Locked mode only the marks follow the selection.
    if (mode_ == Default) {
        updateEnabilityDefaultMode();
        return;
    }
    if (mode_ != Leaders)
        return;
    const auto command = GetLeadersCommand();
    TechRequirement* picked = model_->GetRow(list_->GetCurrentRow());
    const std::optional<int> page = GetViewPage();
    // The current row's requirement goes to the command with the view page. The selection is then
    // cleared with events muted, so this handler does not run again and the same row can be picked
    // next.
    if (picked != nullptr && page && command != nullptr)
        command->AddLeader(picked->GetReqIndex(), page);
    dvpf::EventHost::SuppressUserEvents quiet(*list_);
    list_->ResetSelection();
}

void TechRequirementDialog::RunLeadersCommand() {
    // Run registers the command with the dialog, so its result is not kept here.
    if (document_ != nullptr)
        LeadersCmd::Run(*this);
}

void TechRequirementDialog::onCreateInscription() {
    RunLeadersCommand();
    // The list's current row becomes the command's first pick, provided a view page is chosen and
    // a command is registered.
    const auto command = GetLeadersCommand();
    TechRequirement* current = model_->GetRow(list_->GetCurrentRow());
    const std::optional<int> page = GetViewPage();
    if (command != nullptr && page && current != nullptr)
        command->AddLeader(current->GetReqIndex(), page);
    dvpf::EventHost::SuppressUserEvents quiet(*list_);
    list_->ResetSelection();
}

void TechRequirementDialog::onHighlight(int row) {
    // A negative row clears the hint.
    list_->SetHintImage(row < 0 ? nullptr : model_->GetHintImage(row), ListModel::kHintSize);
}

} // namespace techreq
