/*
 * Two report views, a configuration tree and a flat library list, sit in one container window, and
 * only one of them is shown at a time. Each view rebuilds its rows in Fill: it clears the old
 * records, walks the global configuration group, adds one record per configuration or library, and
 * lets Place apply grey text, expansion and hidden-row visibility from the owning panel's
 * settings. A view subscribes to the global group after creation and unsubscribes on destruction,
 * so later additions append rows and removals trigger a full refill. A single static DragRow,
 * shared by both views, remembers which view and record a drag last highlighted. The container
 * passes filter, hidden-row, theme, selection and saved-state changes to both views, and copies
 * column visibility between them when it switches.
 */
#include "docbrowser/DocumentsStructure.h"

#include "docbrowser/BrowserIcons.h"
#include "docbrowser/ContextMenuItems.h"
#include "docbrowser/DocumentRecords.h"
#include "docbrowser/DocumentsMenuDlg.h"
#include "docbrowser/GroupRecords.h"
#include "docbrowser/LibraryRecords.h"

#include "DVPDMProxy/WorkMix.h"
#include "DVTextCore/I18n.h"
#include "DVTextCore/SearchableText.h"
#include "DravikKernel/Settings.h"
#include "DravikUI/CachingImageManager.h"
#include "DravikUI/ReportPaintManager.h"
#include "xtp/CommandBars.h"
#include "xtp/FrameWnd.h"
#include "xtp/PaintManager.h"
#include "xtp/PopupBar.h"
#include "xtp/PropExchange.h"

#include <algorithm>
#include <functional>

namespace DocumentsMenu {

namespace {

// Internal name of the visibility column: AddColumns makes it narrow and gives it a header icon,
// and a click on its header toggles hidden rows.
constexpr wchar_t kVisible[] = L"Visible";

// Every record of the collection and below, depth first.
void ForEachRecord(CXTPReportRecords* records, const std::function<void(CXTPReportRecord*)>& f) {
    for (int i = 0; i < records->GetCount(); ++i) {
        CXTPReportRecord* record = records->GetAt(i);
        f(record);
        // The parent is handed to f before its children, so the walk sees children that exist at
        // the moment it reaches them.
        ForEachRecord(record->GetChilds(), f);
    }
}

// A configuration's or a libraries group's row of the group.
bool IsRecordOf(CXTPReportRecord* record, const ILibrariesGroup* group) {
    // Records of any other type fail the cast and give false.
    auto* r = dynamic_cast<GroupRecordBase*>(record);
    return r != nullptr && r->GetLibrariesGroup() == group;
}

} // namespace

// The theme is applied before any window exists, which is why SetTheme checks for a window before
// invalidating.
StructureView::StructureView(DocumentsMenuDlg* owner) : StructureBase(owner) {
    auto* images = new CachingImageManager;
    LoadBrowserIcons(*images);
    SetImageManager(images);
    AllowEdit(TRUE);
    SetTheme(Dravik::UI::kReportThemeOfficeXP, 0);
}

// The same code and second value only refresh the current paint manager's metrics, while a new
// pair replaces the manager. In both cases grid lines are then switched off for both orientations,
// after a possible replacement.
void StructureView::SetTheme(int code, int second) {
    if (code == themeCode_ && second == themeSecond_) {
        GetPaintManager()->RefreshMetrics();
    } else {
        themeCode_ = code;
        themeSecond_ = second;
        SetPaintManager(Dravik::UI::CreateReportPaintManager(code));
    }
    GetPaintManager()->SetGridStyle(TRUE, xtpReportGridNoLines);
    GetPaintManager()->SetGridStyle(FALSE, xtpReportGridNoLines);
    // The constructor reaches this before Create, when there is no window to redraw.
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

void StructureView::OnContextMenu(CPoint screen) {
    auto* frame = dynamic_cast<CXTPMDIFrameWnd*>(AfxGetMainWnd());
    CXTPCommandBars* bars = frame != nullptr ? frame->GetCommandBars() : nullptr;
    // No menu appears unless the main window is an MDI frame that has command bars.
    if (bars == nullptr)
        return;
    // The toolkit's popups show the pictures of the bars they open from.
    LoadContextMenuIcons(*bars->GetImageManager(), CXTPPaintManager::Current()->IsDarkTheme() != FALSE);
    // A fresh popup is built for each request and released once TrackPopupMenu returns.
    CXTPPopupBar* popup = CXTPPopupBar::CreatePopupBar(bars);
    BuildContextMenu(popup, screen, bars);
    bars->TrackPopupMenu(popup, 0, screen.x, screen.y);
    popup->InternalRelease();
}

void StructureView::AddConfigurationsMenu(CXTPPopupBar* popup, CXTPCommandBars* commandBars) {
    using namespace ConfigurationsGroupMenuItems;
    // The "open from ORSA" entry is added only while DVPDMWorkMix reports itself enabled.
    auto* menu = new ContextMenuPopupItem("docs_menu.ctx_menu.libraries_configurations", -1, commandBars);
    popup->GetControls()->Add(menu);
    CXTPControls* entries = menu->GetCommandBar()->GetControls();
    entries->Add(new NewCfg);
    entries->Add(new OpenCfg);
    if (DVPDMWorkMix::Instance().IsEnabled())
        entries->Add(new OpenCfgFromORSA);
    entries->Add(new SaveAllCfgs);
    entries->Add(new CloseAllCfgs);
}

// The menu is built in a fixed order: the record's own items first, then configurations, view and
// preview submenus, then the hidden and excluded switches. With no selection, only the shared
// items appear.
void StructureView::BuildContextMenu(CXTPPopupBar* popup, CPoint screen, CXTPCommandBars* commandBars) {
    popup->GetControls()->RemoveAll();
    const std::vector<Record*> selected = SelectedRecords(this);
    if (selected.size() == 1) {
        selected.front()->BuildContextMenu(popup);
    } else if (selected.size() > 1) {
        CPoint client = screen;
        // HitTest takes client coordinates, so the screen point is converted first.
        ScreenToClient(&client);
        Record* under = nullptr;
        // With several rows selected, the record under the cursor builds the selection menu, but
        // only if its row is one of the selected ones. Otherwise the first selected record does.
        if (CXTPReportRow* row = HitTest(client); row != nullptr && row->IsSelected())
            under = dynamic_cast<Record*>(row->GetRecord());
        (under != nullptr ? under : selected.front())->BuildSelectionContextMenu(popup, selected);
    }
    AddConfigurationsMenu(popup, commandBars);
    DocumentsMenuDlg* panel = GetOwnerPanel();
    using namespace DocumentsMenuDlgMenuItems;
    auto* view = new ContextMenuPopupItem("docs_menu.ctx_menu.view", -1, commandBars);
    popup->GetControls()->Add(view);
    view->GetCommandBar()->GetControls()->Add(new DocumentsMenuDlgMenuItems::TreeView(panel));
    view->GetCommandBar()->GetControls()->Add(new DocumentsMenuDlgMenuItems::LibrariesList(panel));
    auto* preview = new ContextMenuPopupItem("docs_menu.ctx_menu.preview", -1, commandBars);
    popup->GetControls()->Add(preview);
    preview->GetCommandBar()->GetControls()->Add(new SplitModeNone(panel));
    preview->GetCommandBar()->GetControls()->Add(new SplitModeHorizontal(panel));
    preview->GetCommandBar()->GetControls()->Add(new SplitModeVertical(panel));
    // The show-hidden switch is offered only while the panel reports hidden items, but the
    // show-excluded switch is always added.
    if (panel != nullptr && panel->HasHiddenItems())
        popup->GetControls()->Add(new ShowHidden(panel, true));
    popup->GetControls()->Add(new ShowExcluded(panel, true));
}

StructureView::~StructureView() {
    // Pairs with the AddClient in Create.
    GlobalCfgGroup().RemoveClient(this);
}

BOOL StructureView::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!StructureBase::Create(style, rect, parent, id))
        return FALSE;
    // Columns and the group subscription follow only a successful window creation.
    CreateColumns();
    EnableDragDrop(TRUE);
    GlobalCfgGroup().AddClient(this);
    return TRUE;
}

// A row named Visible gets width 20 and is neither auto-sized nor sortable. Every other column
// gets width 100, auto-size and sorting. Initial visibility comes from the row's flag.
void StructureView::AddColumns(const ColumnRow* rows, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const ColumnRow& c = rows[i];
        const bool visibleColumn = std::wstring_view(c.name) == kVisible;
        auto* column = AddColumn(new CXTPReportColumn(c.item, Dravik::I18n::Translate(c.captionKey).c_str(),
                                                      visibleColumn ? 20 : 100, !visibleColumn, -1,
                                                      !visibleColumn, c.visible));
        column->SetInternalName(c.name);
        if (visibleColumn)
            column->SetHeaderIconId(40754);
        // Item 0 becomes the tree column and the sort column, and the user can neither remove it
        // nor pick it in the field chooser.
        if (c.item == 0) {
            column->SetTreeColumn(TRUE);
            column->SetAllowRemove(FALSE);
            column->SetShowInFieldChooser(FALSE);
            SetSortColumn(column);
        }
    }
    // Runs after the loop, so the Visible column exists wherever it sits in the list.
    UpdateVisibleColumnIcon();
}

// Name gets whatever width the other visible columns and a vertical scroll bar leave, but never
// less than 100. For example, width 600 with others at 220 and a 17-pixel scroll bar gives 363,
// while width 300 gives max(100, 63) = 100.
void StructureView::FitNameColumn(int width) {
    CXTPReportColumn* name = FindColumn(L"Name");
    if (name == nullptr)
        return;
    int others = 0;
    for (int i = 0; i < GetColumnCount(); ++i)
        if (CXTPReportColumn* c = GetColumn(i); c != name && c->IsVisible())
            others += c->GetWidth();
    name->SetWidth(std::max(100, width - others - ::GetSystemMetrics(SM_CXVSCROLL)));
}

void StructureView::Place(Record* record, bool excluded, bool expanded, bool hidden,
                          const std::wstring& childFilter) {
    // Excluded records are greyed in every item, not only in the name.
    if (excluded)
        for (int i = 0; i < record->GetItemCount(); ++i)
            record->GetItem(i)->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
    record->SetExpanded(expanded);
    // Only expanded records get UpdateChildren, and they get it with the child filter.
    if (expanded)
        record->UpdateChildren(childFilter);
    if (hidden)
        record->SetVisible(IsShowHidden());
}

void StructureView::SetHiddenRecordsVisible(bool visible) {
    // The walk covers collapsed children too, so they are right when expanded later. Populate then
    // rebuilds the rows.
    ForEachRecord(GetRecords(), [visible](CXTPReportRecord* r) {
        if (auto* record = dynamic_cast<Record*>(r); record != nullptr && record->IsHidden())
            record->SetVisible(visible);
    });
    Populate();
    UpdateVisibleColumnIcon();
}

void StructureView::OnConfigurationAdded(IConfigurationsGroup*, IConfiguration* configuration) {
    // Rows are added even inside an update bracket. Populating and moving focus are left to the
    // final EndUpdate. A null configuration, or one whose rows are skipped, still populates but
    // moves no focus.
    Record* added = configuration != nullptr ? AddConfigurationRows(configuration) : nullptr;
    if (updateCount_ > 0)
        return;
    Populate();
    if (added == nullptr)
        return;
    if (CXTPReportRow* row = FindRow(added); row != nullptr && GetFocusedRow() != row)
        SetFocusedRow(row);
}

void StructureView::OnConfigurationsChanged() {
    // Nothing is patched in place: the whole view is refilled without a filter.
    Fill(std::wstring());
}

// Only the outermost call reaches the report control. For example, Begin, Begin, End leaves the
// count at 1 and does nothing, and the next End populates and ends the control's update.
void StructureView::BeginUpdate() {
    if (++updateCount_ == 1)
        CXTPReportControl::BeginUpdate();
}

void StructureView::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate, with the count at zero, does nothing.
    if (updateCount_ == 0 || --updateCount_ > 0)
        return;
    Populate();
    CXTPReportControl::EndUpdate();
}

void StructureView::OnConfigurationRemoved(IConfigurationsGroup*, IConfiguration*) {
    // Removal is handled the same way as a bulk change: a full unfiltered refill.
    Fill(std::wstring());
}

void StructureView::OnSelectionChanged() {
    const std::vector<CXTPReportRow*> selected = GetSelectedRows();
    // Two or more selected rows clear the preview, exactly one row shows its record, and no
    // selection leaves the preview as it was.
    if (selected.size() >= 2) {
        if (DocumentsMenuDlg* panel = GetOwnerPanel())
            panel->ClearPreview();
        return;
    }
    if (!selected.empty())
        if (auto* record = dynamic_cast<Record*>(selected.front()->GetRecord()))
            record->ShowInPreview();
}

void StructureView::OnColumnsChanged() {
    // With only one visible column, such as Name alone, the header is hidden.
    ShowHeader(GetVisibleColumnCount() >= 2);
}

void StructureView::OnHeaderClick(CXTPReportColumn* column) {
    DocumentsMenuDlg* panel = GetOwnerPanel();
    // The show-hidden switch belongs to the panel, so the header click goes through it rather than
    // changing this view.
    if (panel != nullptr && column != nullptr && column->GetInternalName() == kVisible)
        panel->SetShowHidden(!panel->IsShowHidden());
}

// A function-local static shared by every StructureView, so a drag that moves between tree and
// list compares against the same remembered row.
DragRow& LastDragRow() {
    static DragRow row;
    return row;
}

void StructureView::ForgetRows() {
    // Cleared before ResetContent so that no record of this view stays remembered after its
    // records are removed.
    if (LastDragRow().view == this)
        LastDragRow() = DragRow{};
    ResetContent();
}

void StructureView::OnBeginDrag(CPoint, DWORD) {
    const std::vector<Record*> selected = SelectedRecords(this);
    // A single record drags itself, and a multiple selection is dragged through the first record
    // with the whole list.
    if (selected.size() == 1)
        selected.front()->Drag();
    else if (selected.size() > 1)
        selected.front()->DragSelection(selected);
}

// The base handler runs first. When the pointer reaches another record, or enters this view from
// another one, a row that accepts the drop is selected and remembered, and the view is redrawn
// either way.
DROPEFFECT StructureView::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point, int state) {
    StructureBase::OnDragOver(data, keyState, point, state);
    CXTPReportRow* row = HitTest(point);
    auto* record = row != nullptr ? dynamic_cast<Record*>(row->GetRecord()) : nullptr;
    const DROPEFFECT effect = record != nullptr ? record->GetDropEffect(data, keyState) : DROPEFFECT_NONE;
    DragRow& last = LastDragRow();
    const CXTPReportRecord* under = row != nullptr ? row->GetRecord() : nullptr;
    if (under != last.record || last.view != this) {
        if (effect != DROPEFFECT_NONE && row != nullptr) {
            SelectRow(row);
            last = DragRow{this, under};
        }
        Invalidate();
    }
    // Any state other than 2 clears the remembered row, so only state 2 carries it to the next
    // call.
    if (state != 2)
        last = DragRow{};
    return effect;
}

BOOL StructureView::OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint) {
    LastDragRow() = DragRow{};
    // The drop goes to the first selected record, normally the row OnDragOver selected, and fails
    // when nothing is selected.
    const std::vector<Record*> selected = SelectedRecords(this);
    return !selected.empty() && selected.front()->Drop(data, effect) ? TRUE : FALSE;
}

void TreeView::CreateColumns() {
    // Each row holds the internal name, item index, caption key and initial visibility. Only Name
    // and Visible start shown.
    static constexpr ColumnRow kColumns[] = {
        {L"Name", 0, "docs_menu.title", true},
        {L"Path", 1, "docs_menu.path", false},
        {L"Author", 2, "docs_menu.author", false},
        {L"Company", 3, "docs_menu.company", false},
        {L"Comment", 4, "docs_menu.comment", false},
        {L"Visible", 5, "docs_menu.visibility", true},
        {L"Title", 6, "docs_menu.document_title", false},
        {L"Subject", 7, "docs_menu.subject", false},
        {L"Category", 8, "docs_menu.category", false},
        {L"Keywords", 9, "docs_menu.keywords", false},
    };
    AddColumns(kColumns, std::size(kColumns));
}

void TreeView::Fill(const std::wstring& filter) {
    DocumentsMenuDlg* panel = GetOwnerPanel();
    // Clears the old records and any drag memory of them before the new rows are added.
    ForgetRows();
    IConfigurationsGroup& group = GlobalCfgGroup();
    for (std::size_t i = 0; i < group.GetCount(); ++i) {
        IConfiguration* configuration = group.GetAt(i);
        if (configuration == nullptr)
            continue;
        const bool excluded = configuration->IsExcluded();
        // Excluded configurations are skipped unless the panel shows excluded ones.
        if (excluded && (panel == nullptr || !panel->IsShowExcluded()))
            continue;
        bool expanded = panel != nullptr && panel->IsLibrariesGroupExpanded(configuration);
        std::wstring childFilter;
        // With a filter, a configuration stays if it or anything below it matches. It is expanded
        // only when something below matches, and children are filtered only when its own name does
        // not match. For example, a configuration whose name matches but has no matching
        // descendant shows collapsed and unfiltered.
        if (!filter.empty()) {
            const bool below = MatchesFilterInDescendants(configuration, filter, panel);
            const bool own = MatchesSearch(configuration->GetName(), filter);
            if (!below && !own)
                continue;
            expanded = below;
            if (!own)
                childFilter = filter;
        }
        // Configurations from PDM get their own record type.
        auto* record = configuration->IsFromPdm() ? new PDMConfigurationRecord(configuration)
                                                  : new ConfigurationRecord(configuration);
        AddRecord(record);
        record->Init();
        Place(record, excluded, expanded, panel != nullptr && panel->IsLibrariesGroupHidden(configuration),
              childFilter);
    }
    Populate();
}

// Applies the same rules as an unfiltered Fill to a single configuration. It returns the record so
// OnConfigurationAdded can focus it, or null when an excluded configuration is not shown.
Record* TreeView::AddConfigurationRows(IConfiguration* configuration) {
    DocumentsMenuDlg* panel = GetOwnerPanel();
    const bool excluded = configuration->IsExcluded();
    if (excluded && (panel == nullptr || !panel->IsShowExcluded()))
        return nullptr;
    auto* record = configuration->IsFromPdm() ? new PDMConfigurationRecord(configuration)
                                              : new ConfigurationRecord(configuration);
    AddRecord(record);
    record->Init();
    Place(record, excluded, panel != nullptr && panel->IsLibrariesGroupExpanded(configuration),
          panel != nullptr && panel->IsLibrariesGroupHidden(configuration), std::wstring());
    return record;
}

void LibrariesList::CreateColumns() {
    // Configuration reuses item index 6, which is Title in the tree. Visibility is copied between
    // views by internal name, so the two columns stay separate.
    static constexpr ColumnRow kColumns[] = {
        {L"Name", 0, "docs_menu.title", true},         {L"Configuration", 6, "docs_menu.configuration", true},
        {L"Path", 1, "docs_menu.path", false},         {L"Author", 2, "docs_menu.author", false},
        {L"Company", 3, "docs_menu.company", false},   {L"Comment", 4, "docs_menu.comment", false},
        {L"Visible", 5, "docs_menu.visibility", true},
    };
    AddColumns(kColumns, std::size(kColumns));
}

// Every library of every configuration goes into one flat list. The filter rules are the same as
// in the tree, but they test library names and the libraries' documents.
void LibrariesList::Fill(const std::wstring& filter) {
    DocumentsMenuDlg* panel = GetOwnerPanel();
    ForgetRows();
    for (ILibrary* library : CollectAllLibraries(GlobalCfgGroup())) {
        bool expanded = panel != nullptr && panel->IsLibraryExpanded(library);
        std::wstring childFilter;
        if (!filter.empty()) {
            const bool below = LibraryDocumentsMatch(library, filter, panel);
            const bool own = MatchesSearch(library->GetName(), filter);
            if (!below && !own)
                continue;
            expanded = below;
            if (!own)
                childFilter = filter;
        }
        // Excluded libraries stay in the full list, grey, whatever the switch says.
        auto* record = new LibraryListRecord(library);
        AddRecord(record);
        record->Init();
        Place(record, library->IsExcluded(), expanded, panel != nullptr && panel->IsLibraryHidden(library),
              childFilter);
    }
    Populate();
}

// The libraries of an added configuration are appended at the end. Excluded ones are skipped
// unless the panel shows excluded items.
Record* LibrariesList::AddConfigurationRows(IConfiguration* configuration) {
    DocumentsMenuDlg* panel = GetOwnerPanel();
    const bool showExcluded = panel != nullptr && panel->IsShowExcluded();
    if (configuration->IsExcluded() && !showExcluded)
        return nullptr;
    for (ILibrary* library : CollectAllLibraries(configuration)) {
        if (library == nullptr || (library->IsExcluded() && !showExcluded))
            continue;
        auto* record = new LibraryListRecord(library);
        AddRecord(record);
        record->Init();
        Place(record, library->IsExcluded(), panel != nullptr && panel->IsLibraryExpanded(library),
              panel != nullptr && panel->IsLibraryHidden(library), std::wstring());
    }
    // Only the tree's new row takes the focus.
    return nullptr;
}

// The container handles only WM_SIZE, which lays out both views.
BEGIN_MESSAGE_MAP(DocumentsStructure, CWnd)
ON_WM_SIZE()
END_MESSAGE_MAP()

DocumentsStructure::DocumentsStructure(DocumentsMenuDlg* owner) : tree_(owner), list_(owner), owner_(owner) {}

DocumentsStructure::~DocumentsStructure() = default;

BOOL DocumentsStructure::Create(CWnd* parent, UINT id) {
    constexpr DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (!CWnd::Create(nullptr, L"", style, CRect(0, 0, 0, 0), parent, id))
        return FALSE;
    // Both views are children with ids 1 and 2, and only the tree is created with WS_VISIBLE.
    if (!list_.Create(WS_CHILD | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), this, 1) ||
        !tree_.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), this, 2))
        return FALSE;
    // Both views are filled unfiltered as soon as their windows exist.
    list_.Fill(std::wstring());
    tree_.Fill(std::wstring());
    ReadToolTipSetting();
    return TRUE;
}

void DocumentsStructure::ReadToolTipSetting() {
    // Unset (-1) shows them; 0 is a person's "off".
    const BOOL show = GetOptions().toolTips != 0 ? TRUE : FALSE;
    // Both views follow the same option, so switching views keeps tooltips consistent.
    list_.EnableToolTips(show);
    tree_.EnableToolTips(show);
}

void DocumentsStructure::OnSize(UINT, int cx, int cy) {
    // The hidden view is resized as well, so it has the right size when it is switched in.
    for (StructureView* view : {static_cast<StructureView*>(&list_), static_cast<StructureView*>(&tree_)})
        if (view->GetSafeHwnd() != nullptr) {
            view->FitNameColumn(cx);
            view->MoveWindow(0, 0, cx, cy);
        }
}

void DocumentsStructure::SetFilter(const std::wstring& text) {
    // The text is normalized once, and both views are refilled so the hidden one already matches
    // when it is shown.
    const std::wstring filter = Dravik::GetSearchableEquivalent(text);
    list_.Fill(filter);
    tree_.Fill(filter);
}

bool DocumentsStructure::SetShowHidden(bool show) {
    // Returns false when nothing changes, so the caller can skip follow-up work.
    if (show == showHidden_)
        return false;
    showHidden_ = show;
    list_.SetHiddenRecordsVisible(show);
    tree_.SetHiddenRecordsVisible(show);
    return true;
}

bool DocumentsStructure::ShowLibrariesList(bool list) {
    if (list == listShown_)
        return false;
    listShown_ = list;
    // Column visibility is copied by internal name from the outgoing view to the incoming one.
    // Columns only one view has keep their state.
    StructureView& hidden = list ? static_cast<StructureView&>(tree_) : list_;
    StructureView& shown = GetShownView();
    for (int i = 0; i < hidden.GetColumnCount(); ++i) {
        CXTPReportColumn* from = hidden.GetColumn(i);
        if (CXTPReportColumn* to = shown.FindColumn(from->GetInternalName()))
            to->SetVisible(from->IsVisible());
    }
    // The flag changes even before the windows exist, but the windows are swapped only once
    // created.
    if (shown.GetSafeHwnd() != nullptr) {
        shown.ShowWindow(SW_SHOW);
        hidden.ShowWindow(SW_HIDE);
    }
    return true;
}

void DocumentsStructure::CollapseAll() {
    StructureView& view = GetShownView();
    // Applies to the shown view only. Nested records are collapsed too, and Populate then rebuilds
    // the rows.
    ForEachRecord(view.GetRecords(), [](CXTPReportRecord* r) { r->SetExpanded(FALSE); });
    view.Populate();
}

void DocumentsStructure::SelectLibrariesGroup(ILibrariesGroup* group) {
    // Works only while the tree is shown.
    if (group == nullptr || listShown_)
        return;
    const auto find = [&]() -> CXTPReportRow* {
        for (const auto& row : tree_.GetRows()) {
            if (IsRecordOf(row->GetRecord(), group))
                return row.get();
        }
        return nullptr;
    };
    if (CXTPReportRow* row = find(); row != nullptr && row->IsSelected())
        return;
    // Ancestors are collected root first and expanded in that order. For example, group C under B
    // under A yields [A, B]. The group itself is not expanded, only brought into view.
    std::vector<ILibrariesGroup*> ancestors;
    for (ILibrariesGroup* p = group->GetParent(); p != nullptr; p = p->GetParent())
        ancestors.insert(ancestors.begin(), p);
    for (ILibrariesGroup* a : ancestors)
        ForEachRecord(tree_.GetRecords(), [a](CXTPReportRecord* r) {
            if (IsRecordOf(r, a))
                static_cast<Record*>(r)->Expand(true);
        });
    // A single Populate after all expansions creates the rows, and only then can the group's row
    // be found and focused.
    tree_.Populate();
    if (CXTPReportRow* row = find(); row != nullptr && !row->IsFocused())
        tree_.SetFocusedRow(row);
}

// In the list, the row is looked up directly. In the tree, an already selected row ends the call.
// Otherwise the parent group is brought into view and then expanded itself, so its libraries get
// rows.
void DocumentsStructure::SelectLibrary(ILibrary* library) {
    if (library == nullptr)
        return;
    StructureView& view = GetShownView();
    const auto find = [&]() -> CXTPReportRow* {
        for (const auto& row : view.GetRows())
            if (auto* l = dynamic_cast<LibraryRecord*>(row->GetRecord());
                l != nullptr && l->GetLibrary() == library)
                return row.get();
        return nullptr;
    };
    if (!listShown_) {
        if (CXTPReportRow* row = find(); row != nullptr && row->IsSelected())
            return;
        if (ILibrariesGroup* parent = library->GetParent()) {
            SelectLibrariesGroup(parent);
            ForEachRecord(tree_.GetRecords(), [parent](CXTPReportRecord* r) {
                if (IsRecordOf(r, parent))
                    static_cast<Record*>(r)->Expand(true);
            });
        }
    }
    view.Populate();
    if (CXTPReportRow* row = find(); row != nullptr && !row->IsFocused())
        view.SetFocusedRow(row);
}

void DocumentsStructure::DoPropExchange(CXTPPropExchange* pPX) {
    // Without a stored value the switch stays as it is.
    bool show = showHidden_;
    // On saving, the current switch is written. On loading, the stored value is held until both
    // views have read their sections.
    PX_Bool(pPX, L"ShowHidden", show, showHidden_);
    {
        // Each view's settings go into their own subsection, which closes at the end of its block.
        CXTPPropExchangeSection tree(pPX, L"Tree");
        tree_.DoPropExchange(&*tree);
    }
    {
        CXTPPropExchangeSection list(pPX, L"List");
        list_.DoPropExchange(&*list);
    }
    if (!pPX->IsLoading())
        return;
    // Assigned directly rather than through SetShowHidden. The refill below then applies the
    // switch through Place.
    showHidden_ = show;
    ReadToolTipSetting();
    for (StructureView* view : {static_cast<StructureView*>(&list_), static_cast<StructureView*>(&tree_)}) {
        view->UpdateVisibleColumnIcon();
        // A refill and a refit of the name column follow loading, since stored column settings may
        // change widths and visibility.
        view->Fill(std::wstring());
        if (view->GetSafeHwnd() != nullptr) {
            CRect client;
            GetClientRect(&client);
            view->FitNameColumn(client.Width());
        }
    }
}

// Every column of the shown view is returned, hidden ones included.
std::vector<CXTPReportColumn*> DocumentsStructure::GetShownColumns() {
    StructureView& view = GetShownView();
    std::vector<CXTPReportColumn*> columns;
    for (int i = 0; i < view.GetColumnCount(); ++i)
        columns.push_back(view.GetColumn(i));
    return columns;
}

void DocumentsStructure::SetTheme(int reportTheme) {
    // The dark state is read once from the global paint manager. Each view then gets the report
    // theme with 0 as the second value, plus icons for that state.
    const bool dark = CXTPPaintManager::Current()->IsDarkTheme() != FALSE;
    for (StructureView* view : {static_cast<StructureView*>(&list_), static_cast<StructureView*>(&tree_)}) {
        view->SetTheme(reportTheme, 0);
        if (CXTPImageManager* images = view->GetImageManager())
            LoadBrowserIcons(*images, dark);
    }
}

// Only document records with a non-empty name contribute. Names are appended in order, and
// existing entries in names are kept.
void CollectDocumentNames(const std::vector<Record*>& records, std::vector<std::wstring>& names) {
    for (Record* r : records)
        if (auto* d = dynamic_cast<DocumentRecord*>(r))
            if (std::wstring name = d->GetName(); !name.empty())
                names.push_back(std::move(name));
}

} // namespace DocumentsMenu
