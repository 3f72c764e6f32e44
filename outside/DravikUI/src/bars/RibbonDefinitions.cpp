// Ribbon definitions applied onto a live ribbon, and a live ribbon saved as definitions.
#include "ControlDefinitions.h"

#include "DravikUI/Ribbon.h"
#include "DravikUI/XML.h"
#include "DravikUI/XMLDefinitions.h"

#include "DVDiagnostics/DVLog.h"
#include "pal/path.h"
#include "pal/text.h"
#include "xtp/RibbonBackstageView.h"
#include "xtp/RibbonBar.h"

#include <system_error>

namespace Dravik::UI::XML {
namespace {

detail::ControlAdder adderOf(CXTPRibbonGroup* group) {
    return [group](XTPControlType type, int id, CXTPControl* made) {
        return made != nullptr ? group->Add(made, id) : group->Add(type, id);
    };
}

detail::ControlAdder adderOf(CXTPControls* controls) {
    return [controls](XTPControlType type, int id, CXTPControl* made) {
        return made != nullptr ? controls->Add(made, id) : controls->Add(type, id);
    };
}

// The backstage's menu, in place of what it held. A tab whose page the application does not
// know is left out, and so is a command it does not know.
void applyBackstage(const std::vector<BackstageItem>& items, CXTPRibbonBackstageView* view,
                    const RibbonBarApplicationParameters& parameters) {
    // An empty list leaves the backstage as it is rather than clearing it, so a definition that
    // saved no backstage does not wipe the menu the application already built.
    if (view == nullptr || items.empty())
        return;
    // The old entries go before any new one is added, so applying the same items twice gives one
    // copy of each.
    view->GetControls()->RemoveAll();
    for (const BackstageItem& item : items) {
        CXTPControl* made = nullptr;
        if (item.tag == TagNames::BackstageCommand) {
            // When the application gives no isKnownCommand check, every command is accepted.
            if (parameters.isKnownCommand && !parameters.isKnownCommand(item.id)) {
                DVLog_Write(DVLogWarning, "The backstage command %d is no command of the program", item.id);
                continue;
            }
            made = view->AddCommand(static_cast<UINT>(item.id), item.caption.c_str());
        } else if (CWnd* page =
                       parameters.createBackstagePage ? parameters.createBackstagePage(item) : nullptr) {
            // A tab shows a page, always there to be shown: no command's update decides it.
            made = view->AddTab(page, static_cast<UINT>(item.id), item.caption.c_str());
            // The manual-update flag is added to the control's existing flags rather than
            // replacing them.
            made->SetFlags(made->GetFlags() | xtpFlagManualUpdate);
        } else {
            // Reached when createBackstagePage is not set or returns no window for this item; the
            // item's state holds the page name and is converted to UTF-8 only for the log line.
            DVLog_Write(DVLogWarning,
                        "The backstage tab %d names the page \"%s\", which the program does not have",
                        item.id, pal::text::toUtf8(item.state).c_str());
            continue;
        }
        // Only entries that were actually added get here, so a skipped entry's begin-group mark is
        // dropped with it.
        made->SetBeginGroup(item.beginGroup);
    }
}

// Reads the backstage back into items in control order; a null view gives an empty list, which
// applyBackstage then treats as nothing to apply.
std::vector<BackstageItem> saveBackstage(CXTPRibbonBackstageView* view, const SavingParameters& parameters) {
    std::vector<BackstageItem> items;
    if (view == nullptr)
        return items;
    for (CXTPControl* control : *view->GetControls()) {
        BackstageItem item;
        item.id = control->GetID();
        item.caption = control->GetCaption().GetString();
        item.beginGroup = control->GetBeginGroup() != FALSE;
        // Tabs are told from commands by their runtime type, and anything that is not a backstage
        // tab is saved as a command.
        if (dynamic_cast<CXTPRibbonBackstageTab*>(control) != nullptr) {
            item.tag = TagNames::BackstageTab;
            // The state names the page so applyBackstage can ask createBackstagePage for it again;
            // a tab for which no name comes back is dropped, since it could not be rebuilt.
            item.state = parameters.controlStateName ? parameters.controlStateName(control) : std::wstring();
            if (item.state.empty())
                continue;
        } else {
            item.tag = TagNames::BackstageCommand;
        }
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace

// Replaces the group's contents with this definition: caption and id are set on any group, but
// guid, code and the user-disabled flag only when the group is the application's own RibbonGroup
// type.
void RibbonGroup::apply(CXTPRibbonGroup* group, const RibbonBarApplicationParameters& parameters) const {
    if (group == nullptr)
        return;
    // Clearing first means the controls end up exactly in definition order, with nothing left from
    // before.
    group->RemoveAll();
    group->SetCaption(caption.c_str());
    group->SetID(id);
    auto* own = dynamic_cast<UI::RibbonGroup*>(group);
    if (own != nullptr) {
        own->SetGUIDText(guid);
        own->SetCode(code);
        own->SetDisabledByUser(disabledByUser);
    }
    const detail::ControlAdder add = adderOf(group);
    for (const Control& definition : controls) {
        // A null result is skipped; only a control that was actually made can be marked optional.
        CXTPControl* control = detail::applyControl(definition, add, group->GetRibbonBar(), parameters);
        if (control != nullptr && definition.optional)
            MakeControlOptional(control, true, false);
    }
    // Runs after every control is in place, so the option button is refreshed against the full
    // group.
    if (own != nullptr)
        own->UpdateOptionButton();
}

// Resetting first means a null group yields an empty definition rather than fields left from an
// earlier save.
void RibbonGroup::save(CXTPRibbonGroup* group, const SavingParameters& parameters) {
    *this = RibbonGroup{};
    if (group == nullptr)
        return;
    caption = group->GetCaption().GetString();
    id = group->GetID();
    if (const auto* own = dynamic_cast<const UI::RibbonGroup*>(group)) {
        guid = own->GetGUIDText();
        code = own->GetCode();
        disabledByUser = own->IsDisabledByUser();
    }
    controls = detail::saveControls(group->GetControls(), parameters);
    const std::vector<bool> optional = detail::optionalControls(group);
    // Optional flags are matched to saved controls by position, up to the shorter of the two
    // lists, and an optional control is stored as visible as well.
    for (std::size_t i = 0; i < optional.size() && i < controls.size(); ++i)
        if (optional[i]) {
            controls[i].optional = true;
            controls[i].visible = true;
        }
    // Records whether any control was saved: a group with three saved controls gives true, an
    // empty one false.
    hasControls = !controls.empty();
}

// Fills an existing tab in place and creates none, which is what LoadRibbonTabs uses to refresh a
// tab it found by guid.
void RibbonTab::apply(CXTPRibbonTab* tab, const RibbonBarApplicationParameters& parameters) const {
    if (tab == nullptr)
        return;
    tab->SetCaption(caption.c_str());
    tab->SetKeyboardTip(keyTip.c_str());
    if (auto* own = dynamic_cast<UI::RibbonTab*>(tab)) {
        // An empty guid clears the tab's guids; otherwise the tab ends up with exactly this one.
        own->SetGUIDs(guid.empty() ? std::vector<std::wstring>() : std::vector<std::wstring>{guid});
        own->SetTags(tags);
        own->SetDisabledByUser(disabledByUser);
    }
    // Groups are rebuilt from scratch: each new group is created with its caption and then filled
    // by RibbonGroup::apply.
    tab->GetGroups()->RemoveAll();
    for (const RibbonGroup& group : groups)
        group.apply(tab->AddGroup(group.caption.c_str()), parameters);
}

// Inserts a new tab and fills it. An index outside 0..tab count appends: with 4 tabs, -1 or 7 both
// become 4, while 2 inserts before the current third tab.
CXTPRibbonTab* RibbonTab::applyTo(CXTPRibbonBar* ribbon, const RibbonBarApplicationParameters& parameters,
                                  int index) const {
    if (ribbon == nullptr)
        return nullptr;
    if (index < 0 || index > ribbon->GetTabCount())
        index = ribbon->GetTabCount();
    CXTPRibbonTab* tab = ribbon->InsertTab(index, caption.c_str());
    apply(tab, parameters);
    return tab;
}

void RibbonTab::save(CXTPRibbonTab* tab, const SavingParameters& parameters) {
    *this = RibbonTab{};
    if (tab == nullptr)
        return;
    caption = tab->GetCaption().GetString();
    keyTip = tab->GetKeyboardTip().GetString();
    if (const auto* own = dynamic_cast<const UI::RibbonTab*>(tab)) {
        // Only the first of the tab's guids is kept, matching apply, which sets at most one.
        if (own->HasGUID())
            guid = own->GetGUIDs().front();
        tags = own->GetTags();
        disabledByUser = own->IsDisabledByUser();
    }
    CXTPRibbonGroups* live = tab->GetGroups();
    // Groups are saved in their live order, the order apply recreates them in.
    for (int g = 0; g < live->GetCount(); ++g) {
        RibbonGroup group;
        group.save(live->GetAt(g), parameters);
        groups.push_back(std::move(group));
    }
}

// Replaces the whole ribbon: tabs are removed and re-added, the quick access controls rebuilt,
// then the backstage, with one delayed layout at the end instead of one per change.
void RibbonBar::apply(CXTPRibbonBar* ribbon, const RibbonBarApplicationParameters& parameters) const {
    if (ribbon == nullptr)
        return;
    ribbon->RemoveAllTabs();
    for (const RibbonTab& tab : tabs)
        tab.applyTo(ribbon, parameters, -1);
    CXTPControls* access = ribbon->GetQuickAccessControls();
    access->RemoveAll();
    const detail::ControlAdder add = adderOf(access);
    for (const Control& definition : quickAccess)
        detail::applyControl(definition, add, ribbon, parameters);
    applyBackstage(backstage, ribbon->GetBackstageView(), parameters);
    ribbon->DelayLayout();
}

void RibbonBar::save(CXTPRibbonBar* ribbon, const VersionNumber& savedVersion,
                     const SavingParameters& parameters) {
    *this = RibbonBar{};
    // The version is set before the null check, so even an empty definition carries it.
    version = savedVersion;
    if (ribbon == nullptr)
        return;
    for (int t = 0; t < ribbon->GetTabCount(); ++t) {
        RibbonTab tab;
        tab.save(ribbon->GetTab(t), parameters);
        tabs.push_back(std::move(tab));
    }
    quickAccess = detail::saveControls(ribbon->GetQuickAccessControls(), parameters);
    backstage = saveBackstage(ribbon->GetBackstageView(), parameters);
}

// Merges tabs from a file into the ribbon rather than replacing it; the root may be a whole bar,
// of which only the tabs are used, or a single tab. Returns the number of tab definitions applied,
// 0 for a null ribbon, an unreadable file or an unknown root.
int LoadRibbonTabs(const std::filesystem::path& file, CXTPRibbonBar* ribbon,
                   const RibbonBarApplicationParameters& parameters) {
    if (ribbon == nullptr)
        return 0;
    Document document;
    const pal::xml::LoadResult parsed = document.loadFile(file);
    if (!parsed) {
        DVLog_Write(DVLogWarning, "UI XML: the ribbon tabs of \"%s\" cannot be read: %s",
                    file.string().c_str(), parsed.message.c_str());
        return 0;
    }
    const Node root = document.root();
    std::vector<RibbonTab> tabs;
    if (root.name() == TagNames::RibbonBar) {
        RibbonBar bar;
        // A root that IsApplicable rejects or that fails to load contributes no tabs, and the
        // function then returns 0 without logging.
        if (IsApplicable(root) && bar.load(root, FormatVersion))
            tabs = std::move(bar.tabs);
    } else if (root.name() == TagNames::RibbonTab) {
        RibbonTab tab;
        if (IsApplicable(root) && tab.load(root, FormatVersion))
            tabs.push_back(std::move(tab));
    } else {
        DVLog_Write(DVLogWarning, "UI XML: \"%s\" holds neither a ribbon nor a ribbon tab",
                    file.string().c_str());
        return 0;
    }
    for (const RibbonTab& definition : tabs) {
        CXTPRibbonTab* same = nullptr;
        // A definition with an empty guid is not looked up at all and is appended; otherwise the
        // search stops at the first tab holding that guid.
        for (int t = 0; t < ribbon->GetTabCount() && same == nullptr && !definition.guid.empty(); ++t)
            if (auto* own = dynamic_cast<UI::RibbonTab*>(ribbon->GetTab(t));
                own && own->HasGUID(definition.guid))
                same = own;
        // A file with two tabs, one whose guid the ribbon already has, replaces that tab in place,
        // keeping its position, appends the other, and returns 2.
        if (same != nullptr)
            definition.apply(same, parameters);
        else
            definition.applyTo(ribbon, parameters, -1);
    }
    // Layout is requested only when something was applied.
    if (!tabs.empty())
        ribbon->DelayLayout();
    return static_cast<int>(tabs.size());
}

int LoadRibbonTabs(const wchar_t* file, CXTPRibbonBar* ribbon,
                   const RibbonBarApplicationParameters& parameters) {
    // A null file name gives 0; otherwise the name is turned into a native path.
    return file != nullptr ? LoadRibbonTabs(pal::path::toNative(file), ribbon, parameters) : 0;
}

void SaveRibbonBar(CXTPRibbonBar* ribbon, Node element, const SavingParameters& parameters) {
    RibbonBar definition;
    definition.save(ribbon, FormatVersion, parameters);
    definition.store(element);
}

// RibbonTab::save sets no version, so the format version is written onto the element here before
// the definition.
void SaveRibbonTab(CXTPRibbonTab* tab, Node element, const SavingParameters& parameters) {
    RibbonTab definition;
    definition.save(tab, parameters);
    element.setAttribute(AttributeNames::VersionNumber, FormatVersion.toString());
    definition.store(element);
}

namespace {

// Files larger than any ribbon, and elements nested deeper than any bar's pop-ups, are not read:
// the definitions are walked recursively.
constexpr std::uintmax_t kMaxRibbonFileSize = 16u * 1024u * 1024u;
// The root counts as depth 1, so elements at depth 64 are read and one at depth 65 rejects the
// whole file.
constexpr int kMaxRibbonDepth = 64;

// Walks with an explicit stack so the check itself does not recurse, returning true at the first
// node past the limit: with limit 2, root (1), child (2), grandchild (3) gives true.
bool deeperThan(const Node& root, int limit) {
    std::vector<std::pair<Node, int>> pending{{root, 1}};
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > limit)
            return true;
        for (Node child = node.firstChild(); child; child = child.nextSibling())
            pending.emplace_back(child, depth + 1);
    }
    return false;
}

} // namespace

// Writes either one tab or the whole ribbon, the tab taking precedence when both are given.
// Returns false for a null file, two null sources, or a failed write.
bool ExportRibbonFile(const wchar_t* file, CXTPRibbonBar* ribbon, CXTPRibbonTab* tab,
                      const SavingParameters& parameters) {
    if (file == nullptr || (ribbon == nullptr && tab == nullptr))
        return false;
    Document document;
    Node root = document.resetRoot(tab != nullptr ? TagNames::RibbonTab : TagNames::RibbonBar);
    if (tab != nullptr)
        SaveRibbonTab(tab, root, parameters);
    else
        SaveRibbonBar(ribbon, root, parameters);
    const auto written = document.save(pal::path::toNative(file));
    if (!written)
        DVLog_Write(DVLogWarning, "UI XML: the ribbon could not be written: %s", written.message.c_str());
    return static_cast<bool>(written);
}

RibbonFileStatus ImportRibbonFile(const wchar_t* file, CXTPRibbonBar* ribbon,
                                  const RibbonBarApplicationParameters& parameters) {
    // Null arguments are reported as NotXml, the same as an unreadable file.
    if (file == nullptr || ribbon == nullptr)
        return RibbonFileStatus::NotXml;
    const std::filesystem::path path = pal::path::toNative(file);
    std::error_code error;
    // The size is read before parsing: a missing file sets the error, and anything over 16 MiB (16
    // × 1024 × 1024 bytes) is refused without being read.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kMaxRibbonFileSize) {
        DVLog_Write(DVLogWarning, "UI XML: \"%s\" is missing or too large to be a ribbon",
                    path.string().c_str());
        return RibbonFileStatus::NotXml;
    }
    Document document;
    const pal::xml::LoadResult parsed = document.loadFile(path);
    if (!parsed) {
        DVLog_Write(DVLogWarning, "UI XML: \"%s\" cannot be read: %s", path.string().c_str(),
                    parsed.message.c_str());
        return RibbonFileStatus::NotXml;
    }
    const Node root = document.root();
    // NoRoot covers a document with no root element, or one whose root has no name.
    if (!root || root.name().empty())
        return RibbonFileStatus::NoRoot;
    const std::wstring name = root.name();
    if (name != TagNames::RibbonBar && name != TagNames::RibbonTab) {
        DVLog_Write(DVLogWarning, "UI XML: \"%s\" holds neither a ribbon nor a ribbon tab",
                    path.string().c_str());
        return RibbonFileStatus::UnknownRoot;
    }
    // Done before any load, so an over-deep file is refused before the recursive walk starts.
    if (deeperThan(root, kMaxRibbonDepth)) {
        DVLog_Write(DVLogWarning, "UI XML: \"%s\" nests deeper than a ribbon does", path.string().c_str());
        return RibbonFileStatus::NotLoaded;
    }
    if (name == TagNames::RibbonBar) {
        RibbonBar bar;
        // A bar file without tabs counts as not loaded, so importing it does not empty the ribbon.
        // A bar replaces tabs, quick access and backstage, while a tab file only appends one tab.
        if (!bar.load(root, FormatVersion) || bar.tabs.empty())
            return RibbonFileStatus::NotLoaded;
        bar.apply(ribbon, parameters);
    } else {
        RibbonTab tab;
        if (!tab.load(root, FormatVersion))
            return RibbonFileStatus::NotLoaded;
        tab.applyTo(ribbon, parameters, -1);
    }
    ribbon->DelayLayout();
    return RibbonFileStatus::Applied;
}

} // namespace Dravik::UI::XML
