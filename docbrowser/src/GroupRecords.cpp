/*
 * Rows in the documents panel's tree for configurations and library groups, including their PDM
 * variants. GroupRecordBase builds a row's cells and forwards author, company and comment edits to
 * the group. It keeps expand and hide state in the owning panel, routes drag and drop to
 * LibrariesClipboard, and rebuilds child rows filtered by search text. The concrete records
 * register as clients of their group in Init and unregister in their destructors. They react to
 * the group's notifications by adding, renaming, rebuilding or deleting rows. The PDM records
 * create PDM children and offer shorter context menus.
 */
#include "docbrowser/GroupRecords.h"

#include "docbrowser/ContextMenuItems.h"
#include "docbrowser/DocumentsMenuDlg.h"
#include "docbrowser/LibrariesClipboard.h"
#include "docbrowser/LibraryRecords.h"
#include "docbrowser/RecordItems.h"

#include "DVPDMProxy/WorkMix.h"
#include "DravikUI/CachingImageManager.h"
#include "xtp/PopupBar.h"

namespace DocumentsMenu {

namespace {

bool workMixEnabled() {
    return DVPDMWorkMix::Instance().IsEnabled();
}

CXTPControls* controlsOf(CXTPPopupBar* popup) {
    return popup ? popup->GetControls() : nullptr;
}

// Without a popup, the control's reference is released instead of being left with no owner.
template <class T> void groupRecordsAdd(CXTPPopupBar* popup, T* control) {
    if (CXTPControls* controls = controlsOf(popup))
        controls->Add(control);
    else
        control->InternalRelease();
}

// The records of a selection, all of one kind, or nothing.
template <class T> std::vector<T*> allOf(const std::vector<Record*>& selected) {
    // A selection of two configurations and one group gives an empty vector, as does an empty
    // selection.
    std::vector<T*> out;
    for (Record* r : selected) {
        auto* t = dynamic_cast<T*>(r);
        if (t == nullptr)
            return {};
        out.push_back(t);
    }
    return out;
}

} // namespace

// A depth-first, case-sensitive substring search over subgroups and then libraries, with libraries
// also checked through their documents. Hidden groups and libraries are skipped unless the panel
// shows hidden ones; a null panel skips nothing. An empty filter matches any child that is not
// skipped.
bool MatchesFilterInDescendants(const ILibrariesGroup* group, const std::wstring& filter,
                                const DocumentsMenuDlg* panel) {
    if (group == nullptr)
        return false;
    const bool showHidden = panel != nullptr && panel->IsShowHidden();
    for (std::size_t i = 0; i < group->GetSubGroupsCount(); ++i) {
        const ILibrariesGroup* sub = group->GetSubGroup(i);
        if (sub == nullptr || (!showHidden && panel && panel->IsLibrariesGroupHidden(sub)))
            continue;
        if (sub->GetSearchName().find(filter) != std::wstring::npos ||
            MatchesFilterInDescendants(sub, filter, panel))
            return true;
    }
    for (std::size_t i = 0; i < group->GetLibrariesCount(); ++i) {
        ILibrary* library = group->GetLibrary(i);
        if (library == nullptr || (!showHidden && panel && panel->IsLibraryHidden(library)))
            continue;
        if (library->GetSearchName().find(filter) != std::wstring::npos ||
            LibraryDocumentsMatch(library, filter, panel))
            return true;
    }
    return false;
}

void GroupRecordBase::InitItems(const std::wstring& path) {
    // Clicking the name cell toggles the row and rebuilds the view.
    auto toggle = [this] {
        Expand(!IsExpanded());
        Repopulate();
    };
    // Column 0 is the name cell, which BeginRename edits.
    name_ = static_cast<ReportRecordItem*>(AddItem(new ReportRecordItem(new RecordNameEditor(this), toggle)));
    name_->SetIconIndex(GetIconIndex());
    path_ = static_cast<ReportRecordItem*>(AddItem(new ReportRecordItem(new RecordPathEditor(this))));
    path_->SetCaption(path.c_str());
    path_->SetEditable(FALSE);
    AddItem(new ReportRecordItem(new RecordAuthorEditor(this)));
    AddItem(new ReportRecordItem(new RecordCompanyEditor(this)));
    AddItem(new ReportRecordItem(new RecordCommentEditor(this)));
    AddItem(new ReportRecordIconItem(40753, 40754));
    // A placeholder child gives a non-empty group an expand button before its real children are
    // built.
    if (group_ != nullptr && (group_->GetSubGroupsCount() > 0 || group_->GetLibrariesCount() > 0))
        AddPlaceholderChild();
}

// The first library whose icon the caching image manager knows lends its icon to the group.
// Otherwise a fixed fallback index is used.
int GroupRecordBase::GroupIcon() const {
    CXTPReportControl* control = GetControl();
    auto* images = control ? dynamic_cast<CachingImageManager*>(control->GetImageManager()) : nullptr;
    if (group_ != nullptr && images != nullptr)
        for (std::size_t i = 0; i < group_->GetLibrariesCount(); ++i)
            if (const int icon = images->GetIcon(GetLibraryAbsolutePath(group_->GetLibrary(i))); icon != -1)
                return icon;
    return 446;
}

std::wstring GroupRecordBase::GetName() {
    return group_ ? group_->GetName() : std::wstring();
}
std::wstring GroupRecordBase::GetAuthor() {
    return group_ ? group_->GetAuthor() : std::wstring();
}
// The setters fail only when the row has no group.
bool GroupRecordBase::SetAuthor(const std::wstring& text) {
    if (group_ == nullptr)
        return false;
    group_->SetAuthor(text);
    return true;
}
std::wstring GroupRecordBase::GetCompany() {
    return group_ ? group_->GetCompany() : std::wstring();
}
bool GroupRecordBase::SetCompany(const std::wstring& text) {
    if (group_ == nullptr)
        return false;
    group_->SetCompany(text);
    return true;
}
std::wstring GroupRecordBase::GetComment() {
    return group_ ? group_->GetComment() : std::wstring();
}
bool GroupRecordBase::SetComment(const std::wstring& text) {
    if (group_ == nullptr)
        return false;
    group_->SetComment(text);
    return true;
}

void GroupRecordBase::BeginRename() {
    BeginEdit(0);
}

void GroupRecordBase::SetHidden(bool hidden) {
    if (DocumentsMenuDlg* panel = GetOwnerDialog(this); panel && group_)
        panel->SetLibrariesGroupHidden(group_, hidden);
}

bool GroupRecordBase::IsHidden() {
    DocumentsMenuDlg* panel = GetOwnerDialog(this);
    // Without an owning panel, a group row counts as not hidden.
    return panel != nullptr && panel->IsLibrariesGroupHidden(group_);
}

void GroupRecordBase::SetExpanded(BOOL expanded) {
    Record::SetExpanded(expanded);
    // The expanded state is kept in the panel so that rows rebuilt later come back expanded or
    // collapsed as before.
    if (DocumentsMenuDlg* panel = GetOwnerDialog(this))
        panel->SetLibrariesGroupExpanded(group_, expanded != FALSE);
}

DROPEFFECT GroupRecordBase::GetDropEffect(COleDataObject* data, DWORD keyState) {
    return LibrariesClipboard::Instance().GetDropEffectOnGroup(data, keyState, group_);
}

bool GroupRecordBase::Drop(COleDataObject* data, DROPEFFECT effect) {
    return LibrariesClipboard::Instance().DropOnGroup(data, group_, effect);
}

// Called when the group reports a new member. The parent row opens to show it, and a hidden child
// stays invisible unless the panel shows hidden rows.
void GroupRecordBase::ChildAdded(Record* child, bool excluded, bool expanded, bool hidden) {
    AppendChild(child, excluded);
    Expand(true);
    if (expanded)
        child->Expand(true);
    DocumentsMenuDlg* panel = GetOwnerDialog(this);
    if (hidden && !(panel && panel->IsShowHidden()))
        child->SetVisible(FALSE);
    Repopulate();
}

void GroupRecordBase::UpdateChildren(const std::wstring& filter) {
    // Child rows are thrown away and rebuilt, subgroups first and then libraries. Excluded members
    // appear only when the panel shows excluded ones.
    GetChilds()->RemoveAll();
    DocumentsMenuDlg* panel = GetOwnerDialog(this);
    const bool showExcluded = panel != nullptr && panel->IsShowExcluded();
    const bool showHidden = panel != nullptr && panel->IsShowHidden();
    if (group_ != nullptr) {
        auto place = [&](Record* child, const ILibraryItem* object, bool expand, bool hidden, bool self,
                         bool below) {
            std::wstring childFilter;
            // With a filter, the remembered expand state is ignored, and a child opens only if
            // something below it matches. A child whose own name matches gets an empty filter so
            // all its content shows. One that matches only below keeps the filter. For example,
            // with filter "bolt", group "Fasteners" holding library "bolts" opens and shows just
            // that library.
            if (!filter.empty()) {
                childFilter = self ? std::wstring() : filter;
                expand = below;
            }
            AppendChild(child, object->IsExcluded());
            child->SetExpanded(expand);
            if (expand)
                child->UpdateChildren(childFilter);
            // Hidden children are still added, but are visible only when the panel shows hidden
            // rows.
            if (hidden)
                child->SetVisible(showHidden);
        };
        for (std::size_t i = 0; i < group_->GetSubGroupsCount(); ++i) {
            ILibrariesGroup* sub = group_->GetSubGroup(i);
            if (sub == nullptr || (sub->IsExcluded() && !showExcluded))
                continue;
            bool self = false, below = false;
            if (!filter.empty()) {
                self = sub->GetSearchName().find(filter) != std::wstring::npos;
                below = MatchesFilterInDescendants(sub, filter, panel);
                if (!self && !below)
                    continue;
            }
            place(CreateLibrariesGroupRecord(sub), sub, panel && panel->IsLibrariesGroupExpanded(sub),
                  panel && panel->IsLibrariesGroupHidden(sub), self, below);
        }
        for (std::size_t i = 0; i < group_->GetLibrariesCount(); ++i) {
            ILibrary* library = group_->GetLibrary(i);
            if (library == nullptr || (library->IsExcluded() && !showExcluded))
                continue;
            bool self = false, below = false;
            if (!filter.empty()) {
                self = library->GetSearchName().find(filter) != std::wstring::npos;
                below = LibraryDocumentsMatch(library, filter, panel);
                if (!self && !below)
                    continue;
            }
            place(CreateLibraryRecord(library), library, panel && panel->IsLibraryExpanded(library),
                  panel && panel->IsLibraryHidden(library), self, below);
        }
    }
    // Marks the children as built so the placeholder is not used again.
    SetChildrenPopulated(true);
}

// Configurations.

ConfigurationRecord::ConfigurationRecord(IConfiguration* configuration)
    : GroupRecordBase(configuration), configuration_(configuration) {}

ConfigurationRecord::~ConfigurationRecord() {
    // Unregistering stops the configuration from notifying a row that no longer exists.
    if (configuration_ != nullptr)
        configuration_->RemoveClient(static_cast<IConfiguration::IClient*>(this));
}

// The match is a case-sensitive substring test on the search name. A row without a configuration
// never matches.
bool ConfigurationRecord::MatchesFilter(const std::wstring& filter) const {
    return configuration_ != nullptr && configuration_->GetSearchName().find(filter) != std::wstring::npos;
}

void ConfigurationRecord::Init() {
    InitItems(configuration_ ? configuration_->GetPath() : std::wstring());
    if (configuration_ != nullptr)
        configuration_->AddClient(static_cast<IConfiguration::IClient*>(this));
}

// Active configurations get a different icon; OnActiveChanged refreshes it.
int ConfigurationRecord::GetIconIndex() {
    return configuration_ && configuration_->IsActive() ? 4309 : 4300;
}

// Configurations cannot be renamed from the table.
bool ConfigurationRecord::SetName(const std::wstring&) {
    return false;
}

std::wstring ConfigurationRecord::GetPath() {
    return configuration_ ? configuration_->GetPath() : std::wstring();
}

void ConfigurationRecord::ShowInPreview() {
    if (DocumentsMenuDlg* panel = GetOwnerDialog(this))
        panel->ShowConfiguration(configuration_);
}

// Dragging several configurations does nothing. A single one is dragged through Drag.
void ConfigurationRecord::DragSelection(const std::vector<Record*>&) {}

void ConfigurationRecord::Drag() {
    if (configuration_ != nullptr)
        LibrariesClipboard::Instance().StartDrag(std::vector<ILibrariesGroup*>{configuration_});
}

LibraryRecord* ConfigurationRecord::CreateLibraryRecord(ILibrary* library) {
    return new LibraryRecord(library);
}

Record* ConfigurationRecord::CreateLibrariesGroupRecord(ILibrariesGroup* group) {
    return new LibrariesGroupRecord(group);
}

void ConfigurationRecord::BuildContextMenu(CXTPPopupBar* popup) {
    IConfiguration* c = configuration_;
    if (c == nullptr)
        return;
    // IConfiguration converts to ILibrariesGroup, so the group menu items work on the
    // configuration too.
    ILibrariesGroup* g = c;
    using namespace ConfigurationMenuItems;
    groupRecordsAdd(popup, new Active(c));
    groupRecordsAdd(popup, new OpenInExplorer(c, true));
    groupRecordsAdd(popup, new LibrariesGroupMenuItems::OpenClipart(g));
    groupRecordsAdd(popup, new LibrariesGroupMenuItems::AddFolder(g, true));
    groupRecordsAdd(popup, new LibrariesGroupMenuItems::AddGroup(g));
    groupRecordsAdd(popup, new LibrariesGroupMenuItems::Paste(g, true));
    groupRecordsAdd(popup, new Save(c, true));
    groupRecordsAdd(popup, new SaveAs(c));
    groupRecordsAdd(popup, new Close(c, true));
    // The menu offers Include or Exclude according to the configuration's current state.
    if (c->IsExcluded())
        groupRecordsAdd(popup, new Include(c, true));
    else
        groupRecordsAdd(popup, new Exclude(c, true));
    groupRecordsAdd(popup, new StandardElements(c, true));
    groupRecordsAdd(popup, new AlterNames(c, true));
}

void ConfigurationRecord::BuildSelectionContextMenu(CXTPPopupBar* popup,
                                                    const std::vector<Record*>& selected) {
    // The menu is built only when every selected row is a configuration. A mixed set of excluded
    // and included ones gets both Exclude and Include.
    const std::vector<ConfigurationRecord*> records = allOf<ConfigurationRecord>(selected);
    if (records.empty())
        return;
    std::vector<IConfiguration*> all;
    bool someIncluded = false, someExcluded = false;
    for (ConfigurationRecord* r : records)
        if (IConfiguration* c = r->GetConfiguration()) {
            all.push_back(c);
            (c->IsExcluded() ? someExcluded : someIncluded) = true;
        }
    using namespace ConfigurationMenuItems;
    groupRecordsAdd(popup, new Save(all));
    groupRecordsAdd(popup, new Close(all));
    if (someIncluded)
        groupRecordsAdd(popup, new Exclude(all, true));
    if (someExcluded)
        groupRecordsAdd(popup, new Include(all, true));
    groupRecordsAdd(popup, new StandardElements(all, true));
}

void ConfigurationRecord::OnLibraryAdded(ILibrariesGroup*, ILibrary* library) {
    DocumentsMenuDlg* panel = GetOwnerDialog(this);
    ChildAdded(CreateLibraryRecord(library), library->IsExcluded(),
               panel && panel->IsLibraryExpanded(library), panel && panel->IsLibraryHidden(library));
}
void ConfigurationRecord::OnSubGroupAdded(ILibrariesGroup*, ILibrariesGroup* group) {
    DocumentsMenuDlg* panel = GetOwnerDialog(this);
    ChildAdded(CreateLibrariesGroupRecord(group), group->IsExcluded(),
               panel && panel->IsLibrariesGroupExpanded(group),
               panel && panel->IsLibrariesGroupHidden(group));
}
void ConfigurationRecord::OnGroupNameChanged(ILibrariesGroup*) {
    if (name_ && configuration_)
        name_->SetCaption(configuration_->GetName().c_str());
    Repopulate();
}
void ConfigurationRecord::OnGroupRemoved(ILibrariesGroup*) {
    // The control is fetched before Delete, because the row cannot be used afterwards. Populate
    // then removes it from view.
    CXTPReportControl* control = GetControl();
    Delete();
    if (control)
        control->Populate();
}
void ConfigurationRecord::OnGroupDestroyed(ILibrariesGroup*) {
    // The pointer is cleared so the destructor does not unregister from a group that is already
    // gone.
    configuration_ = nullptr;
    Forget();
}
void ConfigurationRecord::OnGroupMemberRemoved(ILibrariesGroup*) {
    UpdateChildren(std::wstring());
    Repopulate();
}
void ConfigurationRecord::OnGroupContentsChanged(ILibrariesGroup*) {
    UpdateChildren(std::wstring());
    Repopulate();
}
void ConfigurationRecord::OnGroupReplaced(ILibrariesGroup*) {
    // A replaced configuration is handled as a reload.
    OnReloaded(configuration_);
}
void ConfigurationRecord::OnActiveChanged(IConfiguration*) {
    if (name_)
        name_->SetIconIndex(GetIconIndex());
    Repopulate();
}
void ConfigurationRecord::OnPathChanged(IConfiguration*) {
    if (path_ && configuration_)
        path_->SetCaption(configuration_->GetPath().c_str());
}
void ConfigurationRecord::OnReloaded(IConfiguration*) {
    // Collapsing first means the rebuilt row opens only when the user expands it.
    SetExpanded(FALSE);
    UpdateChildren(std::wstring());
    Repopulate();
}

int PDMConfigurationRecord::GetIconIndex() {
    return GetConfiguration() && GetConfiguration()->IsActive() ? 4381 : 4380;
}
LibraryRecord* PDMConfigurationRecord::CreateLibraryRecord(ILibrary* library) {
    return new PDMLibraryRecord(library);
}
Record* PDMConfigurationRecord::CreateLibrariesGroupRecord(ILibrariesGroup* group) {
    return new PDMLibrariesGroupRecord(group);
}
void PDMConfigurationRecord::BuildContextMenu(CXTPPopupBar* popup) {
    IConfiguration* c = GetConfiguration();
    if (c == nullptr)
        return;
    using namespace ConfigurationMenuItems;
    groupRecordsAdd(popup, new Active(c));
    groupRecordsAdd(popup, new OpenInExplorer(c, true));
    // Update is offered only while the work mix is enabled.
    if (workMixEnabled())
        groupRecordsAdd(popup, new Update(c, true));
    groupRecordsAdd(popup, new Close(c, true));
}
void PDMConfigurationRecord::BuildSelectionContextMenu(CXTPPopupBar* popup,
                                                       const std::vector<Record*>& selected) {
    const std::vector<PDMConfigurationRecord*> records = allOf<PDMConfigurationRecord>(selected);
    if (records.empty())
        return;
    std::vector<IConfiguration*> all;
    for (PDMConfigurationRecord* r : records)
        if (r->GetConfiguration())
            all.push_back(r->GetConfiguration());
    groupRecordsAdd(popup, new ConfigurationMenuItems::Close(all));
    if (workMixEnabled())
        groupRecordsAdd(popup, new ConfigurationMenuItems::Update(all));
}

// Libraries groups.

LibrariesGroupRecord::LibrariesGroupRecord(ILibrariesGroup* group) : GroupRecordBase(group) {}

LibrariesGroupRecord::~LibrariesGroupRecord() {
    // Unregistering stops the group from notifying a row that no longer exists.
    if (group_ != nullptr)
        group_->RemoveClient(this);
}

void LibrariesGroupRecord::Init() {
    // Group rows show no path.
    InitItems(std::wstring());
    if (group_ != nullptr)
        group_->AddClient(this);
}

int LibrariesGroupRecord::GetIconIndex() {
    return GroupIcon();
}

bool LibrariesGroupRecord::SetName(const std::wstring& name) {
    if (group_ == nullptr)
        return false;
    group_->SetName(name);
    return true;
}

void LibrariesGroupRecord::ShowInPreview() {
    if (DocumentsMenuDlg* panel = GetOwnerDialog(this))
        panel->ShowLibrariesGroup(group_);
}

// A drag starts only when every selected row is a group row with a group, which the size
// comparison checks.
void LibrariesGroupRecord::DragSelection(const std::vector<Record*>& selected) {
    std::vector<ILibrariesGroup*> groups;
    for (LibrariesGroupRecord* r : allOf<LibrariesGroupRecord>(selected))
        if (r->GetLibrariesGroup())
            groups.push_back(r->GetLibrariesGroup());
    if (!groups.empty() && groups.size() == selected.size())
        LibrariesClipboard::Instance().StartDrag(groups);
}

void LibrariesGroupRecord::Drag() {
    if (group_ != nullptr)
        LibrariesClipboard::Instance().StartDrag(std::vector<ILibrariesGroup*>{group_});
}

LibraryRecord* LibrariesGroupRecord::CreateLibraryRecord(ILibrary* library) {
    return new LibraryRecord(library);
}

Record* LibrariesGroupRecord::CreateLibrariesGroupRecord(ILibrariesGroup* group) {
    return new LibrariesGroupRecord(group);
}

// Include or Exclude appears only when the group has a parent that is not excluded.
// StandardElements appears only when the parent is not itself standard elements, so a group with
// no parent gets neither.
void LibrariesGroupRecord::BuildContextMenu(CXTPPopupBar* popup) {
    ILibrariesGroup* g = group_;
    if (g == nullptr)
        return;
    using namespace LibrariesGroupMenuItems;
    groupRecordsAdd(popup, new OpenClipart(g));
    groupRecordsAdd(popup, new AddFolder(g, true));
    groupRecordsAdd(popup, new AddGroup(g));
    groupRecordsAdd(popup, new Remove(g, true));
    groupRecordsAdd(popup, new RecordContextMenuItems::Rename(this, false));
    groupRecordsAdd(popup, new Cut(g, true));
    groupRecordsAdd(popup, new Copy(g));
    groupRecordsAdd(popup, new Paste(g));
    if (ILibrariesGroup* parent = g->GetParent()) {
        if (!parent->IsExcluded()) {
            if (g->IsExcluded())
                groupRecordsAdd(popup, new Include(g, true));
            else
                groupRecordsAdd(popup, new Exclude(g, true));
        }
        if (!parent->IsStandardElements())
            groupRecordsAdd(popup, new StandardElements(g, true));
    }
}

void LibrariesGroupRecord::BuildSelectionContextMenu(CXTPPopupBar* popup,
                                                     const std::vector<Record*>& selected) {
    // The parent checks for the whole selection use the parent of the row this menu was opened on.
    const std::vector<LibrariesGroupRecord*> records = allOf<LibrariesGroupRecord>(selected);
    if (records.empty() || group_ == nullptr)
        return;
    std::vector<ILibrariesGroup*> all;
    bool someIncluded = false, someExcluded = false;
    for (LibrariesGroupRecord* r : records)
        if (ILibrariesGroup* g = r->GetLibrariesGroup()) {
            all.push_back(g);
            (g->IsExcluded() ? someExcluded : someIncluded) = true;
        }
    using namespace LibrariesGroupMenuItems;
    groupRecordsAdd(popup, new Remove(all));
    groupRecordsAdd(popup, new Cut(all));
    groupRecordsAdd(popup, new Copy(all));
    if (ILibrariesGroup* parent = group_->GetParent()) {
        if (!parent->IsExcluded()) {
            if (someIncluded)
                groupRecordsAdd(popup, new Exclude(all, true));
            if (someExcluded)
                groupRecordsAdd(popup, new Include(all, true));
        }
        if (!parent->IsStandardElements())
            groupRecordsAdd(popup, new StandardElements(all, true));
    }
}

void LibrariesGroupRecord::OnLibraryAdded(ILibrariesGroup*, ILibrary* library) {
    DocumentsMenuDlg* panel = GetOwnerDialog(this);
    ChildAdded(CreateLibraryRecord(library), library->IsExcluded(),
               panel && panel->IsLibraryExpanded(library), panel && panel->IsLibraryHidden(library));
}
void LibrariesGroupRecord::OnSubGroupAdded(ILibrariesGroup*, ILibrariesGroup* group) {
    DocumentsMenuDlg* panel = GetOwnerDialog(this);
    ChildAdded(CreateLibrariesGroupRecord(group), group->IsExcluded(),
               panel && panel->IsLibrariesGroupExpanded(group),
               panel && panel->IsLibrariesGroupHidden(group));
}
void LibrariesGroupRecord::OnGroupNameChanged(ILibrariesGroup*) {
    if (name_ && group_)
        name_->SetCaption(group_->GetName().c_str());
    Repopulate();
}
void LibrariesGroupRecord::OnGroupRemoved(ILibrariesGroup*) {
    CXTPReportControl* control = GetControl();
    Delete();
    if (control)
        control->Populate();
}
void LibrariesGroupRecord::OnGroupDestroyed(ILibrariesGroup*) {
    Forget();
}
void LibrariesGroupRecord::OnGroupMemberRemoved(ILibrariesGroup*) {
    UpdateChildren(std::wstring());
    Repopulate();
}
void LibrariesGroupRecord::OnGroupContentsChanged(ILibrariesGroup*) {
    UpdateChildren(std::wstring());
    Repopulate();
}
void LibrariesGroupRecord::OnGroupReplaced(ILibrariesGroup*) {
    // A replaced group collapses and its children are rebuilt without a filter.
    SetExpanded(FALSE);
    UpdateChildren(std::wstring());
    Repopulate();
}

LibraryRecord* PDMLibrariesGroupRecord::CreateLibraryRecord(ILibrary* library) {
    return new PDMLibraryRecord(library);
}
Record* PDMLibrariesGroupRecord::CreateLibrariesGroupRecord(ILibrariesGroup* group) {
    return new PDMLibrariesGroupRecord(group);
}
// PDM groups offer only clipart and copy.
void PDMLibrariesGroupRecord::BuildContextMenu(CXTPPopupBar* popup) {
    if (group_ == nullptr)
        return;
    groupRecordsAdd(popup, new LibrariesGroupMenuItems::OpenClipart(group_));
    groupRecordsAdd(popup, new LibrariesGroupMenuItems::Copy(group_, true));
}
void PDMLibrariesGroupRecord::BuildSelectionContextMenu(CXTPPopupBar* popup,
                                                        const std::vector<Record*>& selected) {
    std::vector<ILibrariesGroup*> all;
    for (PDMLibrariesGroupRecord* r : allOf<PDMLibrariesGroupRecord>(selected))
        if (r->GetLibrariesGroup())
            all.push_back(r->GetLibrariesGroup());
    // Copy appears only when every selected row is a PDM group with a group.
    if (!all.empty() && all.size() == selected.size())
        groupRecordsAdd(popup, new LibrariesGroupMenuItems::Copy(all));
}

} // namespace DocumentsMenu
