// Reading and writing the definitions of tool bars and of the ribbon.
#include "DravikUI/XML.h"
#include "DravikUI/XMLDefinitions.h"

#include "NodeText.h"

#include "DVDiagnostics/DVLog.h"
#include "pal/text.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <set>

namespace Dravik::UI::XML {
namespace {

using namespace dvui::xml;
namespace A = AttributeNames;

// The elements loadControl accepts; any other child is logged and dropped.
constexpr std::array<std::wstring_view, 10> kControlTags = {
    TagNames::Button,  TagNames::Popup,    TagNames::ButtonPopup, TagNames::SplitButtonPopup,
    TagNames::Gallery, TagNames::Edit,     TagNames::ComboBox,    TagNames::CheckBox,
    TagNames::Label,   TagNames::Separator};

// Attributes that a control's own fields hold; everything else is an extra attribute.
constexpr std::array<std::wstring_view, 15> kControlAttributes = {
    A::Id,         A::Caption,  A::Description, A::ToolTip, A::KeyTip,   A::Style,    A::State, A::Icon,
    A::BeginGroup, A::Optional, A::Visible,     A::Since,   A::PopupBar, A::Editions, A::Modes};

bool isControlTag(std::wstring_view tag) {
    return std::find(kControlTags.begin(), kControlTags.end(), tag) != kControlTags.end();
}

// The tags whose children are read as nested controls.
bool isPopupTag(std::wstring_view tag) {
    return tag == TagNames::Popup || tag == TagNames::ButtonPopup || tag == TagNames::SplitButtonPopup ||
           tag == TagNames::Gallery;
}

// An element's attributes, read once. A control is read from a dozen attributes or more; each
// looked up on its own would search the element and convert its name and value again.
class Attributes {
public:
    // node refers to the caller's element, so an Attributes must not outlive it; all_ holds every
    // attribute once, in document order.
    explicit Attributes(const Node& element) : node(element), all_(element.attributes()) {}

    // The first attribute so named, as every reader of the element sees it; null when there is none.
    const std::wstring* find(std::wstring_view name) const {
        // Returns a pointer into all_, valid as long as this object lives.
        for (const auto& [key, value] : all_)
            if (key == name)
                return &value;
        return nullptr;
    }
    const std::vector<std::pair<std::wstring, std::wstring>>& all() const { return all_; }

    const Node& node;

private:
    std::vector<std::pair<std::wstring, std::wstring>> all_;
};

// A missing attribute reads as empty, so empty and absent look the same.
std::wstring text(const Attributes& attributes, std::wstring_view name) {
    const std::wstring* value = attributes.find(name);
    return value ? *value : std::wstring();
}

// A present value that StringToBool cannot read keeps the fallback.
bool flag(const Attributes& attributes, std::wstring_view name, bool fallback) {
    const std::wstring* value = attributes.find(name);
    return value ? StringToBool(*value, fallback) : fallback;
}

// A missing attribute gives nullopt with no log; a present one that is not a number gives nullopt
// and logs what.
std::optional<int> integer(const Attributes& attributes, std::wstring_view name, const char* what) {
    const std::wstring* value = attributes.find(name);
    if (!value)
        return std::nullopt;
    const auto parsed = parseInt(*value);
    if (!parsed)
        logSkipped(attributes.node, what);
    return parsed;
}

// The same test as IsApplicable on a Node, but on the attributes already read.
bool applicable(const Attributes& attributes) {
    const std::wstring* editions = attributes.find(A::Editions);
    const std::wstring* modes = attributes.find(A::Modes);
    return IsApplicable(editions ? std::wstring_view(*editions) : std::wstring_view(),
                        modes ? std::wstring_view(*modes) : std::wstring_view());
}

// A missing or unreadable value gives a default VersionNumber; setVersionIf and storeControl write
// a version back only when it is not zero.
VersionNumber since(const Attributes& attributes) {
    const std::wstring* value = attributes.find(A::Since);
    if (!value)
        return {};
    const auto parsed = VersionNumber::fromString(*value);
    if (!parsed)
        logSkipped(attributes.node, "the \"since\" version is not a version; ignored");
    return parsed.value_or(VersionNumber{});
}

// The element's own version when it has a readable one. A version of a later major than this
// library writes cannot be read: nothing.
std::optional<VersionNumber> versionOf(const Attributes& attributes, const VersionNumber& fallback) {
    // No attribute, or one that cannot be read, gives the enclosing version. A later major gives
    // nullopt, which every load treats as failure. If FormatVersion's major were 2, "3.0" would be
    // refused and "1.4" taken.
    const std::wstring* value = attributes.find(A::VersionNumber);
    if (!value)
        return fallback;
    const auto parsed = VersionNumber::fromString(*value);
    if (!parsed) {
        logSkipped(attributes.node, "the version is not a version; the enclosing one is used");
        return fallback;
    }
    if (parsed->major() > FormatVersion.major()) {
        logSkipped(attributes.node, "written by a later format version");
        return std::nullopt;
    }
    return parsed;
}

std::optional<std::wstring> guidOf(const Attributes& attributes) {
    // A missing GUID is an empty string. A malformed one is logged and gives nullopt, which every
    // caller shown here turns into empty as well.
    const std::wstring* value = attributes.find(A::Guid);
    if (!value)
        return std::wstring();
    const auto guid = NormalizeGuid(*value);
    if (!guid)
        logSkipped(attributes.node, "the GUID is not a GUID");
    return guid;
}

// Empty values are not written, so reading one back gives the same empty string.
void setIf(Node node, std::wstring_view name, const std::wstring& value) {
    if (!value.empty())
        node.setAttribute(name, value);
}

// Appends without looking for an attribute of the same name; used on elements just created.
void appendIf(Node node, std::wstring_view name, const std::wstring& value) {
    if (!value.empty())
        node.appendAttribute(name, value);
}

void setVersionIf(Node node, std::wstring_view name, const VersionNumber& version) {
    if (!version.isZero())
        node.setAttribute(name, version.toString());
}

// Separators fold into the control after them. The controls stay where they are unless a
// separator before them leaves a gap to close.
void foldSeparators(std::vector<Control>& controls) {
    // A stable in-place compaction where kept is the write index: [Sep, A, Sep, Sep, B, Sep]
    // becomes [A, B], both beginning a group, and the trailing separator is gone.
    std::size_t kept = 0;
    bool group = false;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        Control& control = controls[i];
        if (control.tag == TagNames::Separator) {
            group = true;
            continue;
        }
        control.beginGroup = control.beginGroup || group;
        group = false;
        // Skips the move while nothing has been removed, which would otherwise move a control onto
        // itself.
        if (kept != i)
            controls[kept] = std::move(control);
        ++kept;
    }
    controls.erase(controls.begin() + static_cast<std::ptrdiff_t>(kept), controls.end());
}

bool loadControl(const Node& element, int depth, Control& control);

// A rejected element is popped right after its slot is filled, so the list never keeps a half-read
// control; nested popups fill their own control's list.
void loadControls(const Node& parent, std::vector<Control>& controls, int depth) {
    // A control is large: room for all of them at once spares moving them as the list grows.
    std::size_t count = 0;
    for (Node child = parent.firstChild(); child; child = child.nextSibling())
        ++count;
    controls.reserve(controls.size() + count);
    for (Node child = parent.firstChild(); child; child = child.nextSibling()) {
        // Read where it will stay: a control is large, and moving it in costs as much as reading it.
        controls.emplace_back();
        if (!loadControl(child, depth, controls.back()))
            controls.pop_back();
    }
}

// Reads a control into `control`, a fresh one standing in its list already; false when the
// element is not one to keep.
bool loadControl(const Node& element, int depth, Control& control) {
    // Checks run in this order: an unknown tag is logged, an inapplicable element is dropped
    // silently, and one nested too deep is logged. Top-level lists start at depth 1, and each
    // popup reads its children at depth + 1.
    const std::wstring tag = element.name();
    if (!isControlTag(tag)) {
        logSkipped(element, "not a control");
        return false;
    }
    const Attributes attributes(element);
    if (!applicable(attributes))
        return false;
    if (depth > kMaxNesting) {
        logSkipped(element, "popups nested too deeply");
        return false;
    }
    control.tag = tag;
    if (tag == TagNames::Separator) {
        // A separator makes the next control begin a group; it is kept only in that form.
        control.beginGroup = true;
        return true;
    }
    // Every control other than a separator needs a numeric id, or it is dropped.
    const std::wstring* id = attributes.find(A::Id);
    if (!id) {
        logSkipped(element, "no id");
        return false;
    }
    const auto parsedId = parseInt(*id);
    if (!parsedId) {
        logSkipped(element, "the id is not a number");
        return false;
    }
    control.id = *parsedId;
    control.caption = text(attributes, A::Caption);
    control.description = text(attributes, A::Description);
    control.toolTip = text(attributes, A::ToolTip);
    control.keyTip = text(attributes, A::KeyTip);
    control.style = text(attributes, A::Style);
    control.state = text(attributes, A::State);
    // -1 means no icon, and storeControl leaves it out.
    control.iconId = integer(attributes, A::Icon, "the icon is not a number; ignored").value_or(-1);
    control.beginGroup = flag(attributes, A::BeginGroup, false);
    control.optional = flag(attributes, A::Optional, false);
    control.visible = flag(attributes, A::Visible, true);
    control.since = since(attributes);
    // 0 means no popup bar, and storeControl leaves it out.
    control.popupBar = integer(attributes, A::PopupBar, "the popup bar is not a number; ignored").value_or(0);
    control.editions = text(attributes, A::Editions);
    control.modes = text(attributes, A::Modes);
    // Attributes not held in fields are kept in document order as extras, so storeControl writes
    // them back.
    for (const auto& [name, value] : attributes.all()) {
        // A repeated attribute counts once, as every reader of the element sees only the first.
        if (std::find(kControlAttributes.begin(), kControlAttributes.end(), name) ==
                kControlAttributes.end() &&
            !control.findExtra(name))
            control.extra.push_back({name, value});
    }
    // A non-popup's children are not read.
    if (isPopupTag(tag)) {
        loadControls(element, control.controls, depth + 1);
        foldSeparators(control.controls);
    } else if (element.firstChild()) {
        logSkipped(element, "a control that is no popup holds controls; they are ignored");
    }
    return true;
}

void storeControl(Node parent, const Control& control) {
    // A new element, and the names of a control's own fields differ: they are appended without a
    // search. Extra attributes come from the application and are set, replacing one of the same
    // name.
    Node element = parent.appendChild(control.tag);
    // The id is always written, since loadControl refuses a control without one. Each other field
    // is left out at the value loadControl gives when it is absent.
    element.appendAttribute(A::Id, intText(control.id));
    appendIf(element, A::Caption, control.caption);
    appendIf(element, A::Description, control.description);
    appendIf(element, A::ToolTip, control.toolTip);
    appendIf(element, A::KeyTip, control.keyTip);
    appendIf(element, A::Style, control.style);
    appendIf(element, A::State, control.state);
    if (control.iconId != -1)
        element.appendAttribute(A::Icon, intText(control.iconId));
    if (control.beginGroup)
        element.appendAttribute(A::BeginGroup, L"true");
    if (control.optional)
        element.appendAttribute(A::Optional, L"true");
    if (!control.visible)
        element.appendAttribute(A::Visible, L"false");
    if (!control.since.isZero())
        element.appendAttribute(A::Since, control.since.toString());
    if (control.popupBar != 0)
        element.appendAttribute(A::PopupBar, intText(control.popupBar));
    appendIf(element, A::Editions, control.editions);
    appendIf(element, A::Modes, control.modes);
    for (const ExtraAttribute& extra : control.extra)
        element.setAttribute(extra.name, extra.value);
    for (const Control& child : control.controls)
        storeControl(element, child);
}

void storeControls(Node parent, const std::vector<Control>& controls) {
    for (const Control& control : controls)
        storeControl(parent, control);
}

bool definitionsEqualNoCase(std::wstring_view a, std::wstring_view b) {
    // towlower compares character by character, and different lengths never match.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(x) == std::towlower(y);
           });
}

} // namespace

bool Control::isPopup() const {
    return isPopupTag(tag);
}

// Returns the first extra of that name, or null.
const std::wstring* Control::findExtra(std::wstring_view name) const {
    for (const ExtraAttribute& a : extra)
        if (a.name == name)
            return &a.value;
    return nullptr;
}

// Takes 36 characters by adding braces, or 38 with braces. Counting the opening brace as 0, a dash
// must stand at 9, 14, 19 and 24, and every other inner character must be a hex digit; letters are
// upper-cased, so a lower-case value without braces comes back braced and in upper case.
std::optional<std::wstring> NormalizeGuid(std::wstring_view text) {
    if (text.size() == 36)
        return NormalizeGuid(L"{" + std::wstring(text) + L"}");
    if (text.size() != 38 || text.front() != L'{' || text.back() != L'}')
        return std::nullopt;
    std::wstring guid(text);
    for (std::size_t i = 1; i < 37; ++i) {
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash ? guid[i] != L'-' : !std::iswxdigit(guid[i]))
            return std::nullopt;
        guid[i] = static_cast<wchar_t>(std::towupper(guid[i]));
    }
    return guid;
}

// ---- tool bars ----

bool ToolBar::load(const Node& element, const VersionNumber& enclosing, bool menuBar) {
    // The version is checked first: a tool bar of a later major returns false before *this is
    // reset, leaving the object unchanged.
    const Attributes attributes(element);
    const auto ownVersion = versionOf(attributes, enclosing);
    if (!ownVersion)
        return false;
    *this = ToolBar{};
    version = *ownVersion;
    const std::wstring* ownId = attributes.find(A::Id);
    // An id, when present, must be numeric; only a menu bar may go without one, keeping the reset
    // value.
    if (ownId) {
        const auto parsed = parseInt(*ownId);
        if (!parsed) {
            logSkipped(element, "the id is not a number");
            return false;
        }
        id = *parsed;
    } else if (!menuBar) {
        logSkipped(element, "a tool bar without id");
        return false;
    }
    guid = guidOf(attributes).value_or(std::wstring());
    caption = text(attributes, A::Caption);
    kind = integer(attributes, A::Kind, "the kind is not a number; ignored").value_or(0);
    visible = flag(attributes, A::Visible, true);
    editions = text(attributes, A::Editions);
    modes = text(attributes, A::Modes);
    // Top-level controls are at depth 1, as in every other load.
    loadControls(element, controls, 1);
    foldSeparators(controls);
    return true;
}

void ToolBar::store(Node element) const {
    // The version is always written. An id or kind of 0 and a visible bar are left out, matching
    // what load gives when they are absent.
    if (id != 0)
        element.setAttribute(A::Id, intText(id));
    setIf(element, A::Guid, guid);
    setIf(element, A::Caption, caption);
    if (kind != 0)
        element.setAttribute(A::Kind, intText(kind));
    if (!visible)
        element.setAttribute(A::Visible, L"false");
    element.setAttribute(A::VersionNumber, version.toString());
    setIf(element, A::Editions, editions);
    setIf(element, A::Modes, modes);
    storeControls(element, controls);
}

// ---- ribbon ----

bool RibbonGroup::load(const Node& element, const VersionNumber& version) {
    *this = RibbonGroup{};
    // A group is kept only with a GUID or a caption; a malformed GUID counts as none.
    const Attributes attributes(element);
    const auto ownGuid = guidOf(attributes);
    guid = ownGuid.value_or(std::wstring());
    caption = text(attributes, A::Caption);
    if (guid.empty() && caption.empty()) {
        logSkipped(element, "a group with neither GUID nor caption");
        return false;
    }
    // -1 means no id, and store leaves it out.
    id = integer(attributes, A::Id, "the id is not a number; ignored").value_or(-1);
    code = integer(attributes, A::Code, "the code is not a number; ignored").value_or(0);
    keyTip = text(attributes, A::KeyTip);
    disabledByUser = flag(attributes, A::DisabledByUser, false);
    since = XML::since(attributes);
    editions = text(attributes, A::Editions);
    modes = text(attributes, A::Modes);
    loadControls(element, controls, 1);
    foldSeparators(controls);
    // Records whether the element listed its own controls. RibbonBar::load fills groups that did
    // not from a defining group, and store writes controls only when this is set, so borrowed ones
    // are not written back.
    hasControls = !controls.empty();
    return true;
}

void RibbonGroup::store(Node element) const {
    setIf(element, A::Guid, guid);
    if (id != -1)
        element.setAttribute(A::Id, intText(id));
    if (code != 0)
        element.setAttribute(A::Code, intText(code));
    setIf(element, A::Caption, caption);
    setIf(element, A::KeyTip, keyTip);
    if (disabledByUser)
        element.setAttribute(A::DisabledByUser, L"true");
    setVersionIf(element, A::Since, since);
    setIf(element, A::Editions, editions);
    setIf(element, A::Modes, modes);
    if (hasControls)
        storeControls(element, controls);
}

// Compares tags without regard to case.
bool RibbonTab::HasTag(std::wstring_view tag) const {
    return std::any_of(tags.begin(), tags.end(),
                       [&](const std::wstring& t) { return definitionsEqualNoCase(t, tag); });
}

// An empty GUID never matches, so groups without GUIDs are never taken for duplicates.
const RibbonGroup* RibbonTab::findGroup(std::wstring_view groupGuid) const {
    if (groupGuid.empty())
        return nullptr;
    for (const RibbonGroup& group : groups)
        if (group.guid == groupGuid)
            return &group;
    return nullptr;
}

bool RibbonTab::load(const Node& element, const VersionNumber& enclosing) {
    const Attributes attributes(element);
    // As for tool bars, a later major returns false before the tab is reset.
    const auto version = versionOf(attributes, enclosing);
    if (!version)
        return false;
    *this = RibbonTab{};
    guid = guidOf(attributes).value_or(std::wstring());
    caption = text(attributes, A::Caption);
    if (guid.empty() && caption.empty()) {
        logSkipped(element, "a tab with neither GUID nor caption");
        return false;
    }
    keyTip = text(attributes, A::KeyTip);
    // The exclusion flag is ignored, so "!x" is kept as the tag "x".
    ParseValueSet(text(attributes, A::Tags), [&](std::wstring_view tag, bool) { tags.emplace_back(tag); });
    disabledByUser = flag(attributes, A::DisabledByUser, false);
    since = XML::since(attributes);
    editions = text(attributes, A::Editions);
    modes = text(attributes, A::Modes);
    // A child that is not a group is logged even when it would be inapplicable; an inapplicable
    // group is dropped without a log.
    for (Node child = element.firstChild(); child; child = child.nextSibling()) {
        if (!isNamed(child, TagNames::RibbonGroup)) {
            logSkipped(child, "not a ribbon group");
            continue;
        }
        if (!IsApplicable(child))
            continue;
        RibbonGroup group;
        if (!group.load(child, *version))
            continue;
        // The first group of a GUID wins; those without a GUID are all kept.
        if (findGroup(group.guid)) {
            logSkipped(child, "a second group with the same GUID in one tab");
            continue;
        }
        groups.push_back(std::move(group));
    }
    return true;
}

void RibbonTab::store(Node element) const {
    setIf(element, A::Guid, guid);
    setIf(element, A::Caption, caption);
    setIf(element, A::KeyTip, keyTip);
    if (!tags.empty()) {
        // Tags are joined with commas and no spaces, which ParseValueSet splits back into the same
        // tags.
        std::wstring joined;
        for (const std::wstring& tag : tags)
            joined += (joined.empty() ? L"" : L",") + tag;
        element.setAttribute(A::Tags, joined);
    }
    if (disabledByUser)
        element.setAttribute(A::DisabledByUser, L"true");
    setVersionIf(element, A::Since, since);
    setIf(element, A::Editions, editions);
    setIf(element, A::Modes, modes);
    for (const RibbonGroup& group : groups)
        group.store(element.appendChild(TagNames::RibbonGroup));
}

const RibbonTab* RibbonBar::findTab(std::wstring_view tabGuid) const {
    // An empty GUID never matches, so tabs without GUIDs are never taken for duplicates.
    if (tabGuid.empty())
        return nullptr;
    for (const RibbonTab& tab : tabs)
        if (tab.guid == tabGuid)
            return &tab;
    return nullptr;
}

namespace {

// The backstage's tabs and commands: each needs a numeric id, a tab also the page it shows; a
// separator starts a group with the next entry.
void loadBackstage(const Node& element, std::vector<BackstageItem>& items) {
    // beginGroup is cleared only when an entry is kept, so a separator before a dropped entry
    // marks the next kept one.
    bool beginGroup = false;
    for (Node child = element.firstChild(); child; child = child.nextSibling()) {
        if (isNamed(child, TagNames::Separator)) {
            beginGroup = true;
            continue;
        }
        const bool tab = isNamed(child, TagNames::BackstageTab);
        if (!tab && !isNamed(child, TagNames::BackstageCommand)) {
            logSkipped(child, "not a backstage tab or command");
            continue;
        }
        const Attributes attributes(child);
        if (!applicable(attributes))
            continue;
        const auto id = integer(attributes, A::Id, "the id is not a number");
        // An id that is not a number was already logged by integer, so only a missing id is logged
        // here.
        if (!id) {
            if (!attributes.find(A::Id))
                logSkipped(child, "a backstage entry without id");
            continue;
        }
        BackstageItem item;
        item.tag = tab ? std::wstring(TagNames::BackstageTab) : std::wstring(TagNames::BackstageCommand);
        item.id = *id;
        item.caption = text(attributes, A::Caption);
        item.state = text(attributes, A::State);
        item.beginGroup = beginGroup || flag(attributes, A::BeginGroup, false);
        item.editions = text(attributes, A::Editions);
        item.modes = text(attributes, A::Modes);
        // A tab is dropped unless its state names a page.
        if (tab && item.state.empty()) {
            logSkipped(child, "a backstage tab that names no page");
            continue;
        }
        beginGroup = false;
        items.push_back(std::move(item));
    }
}

void storeBackstage(Node element, const std::vector<BackstageItem>& items) {
    // Entries are written in order. Separators are not written back; each item's beginGroup
    // carries the grouping.
    for (const BackstageItem& item : items) {
        Node child = element.appendChild(item.tag);
        child.appendAttribute(A::Id, intText(item.id));
        if (!item.caption.empty())
            child.appendAttribute(A::Caption, item.caption);
        if (!item.state.empty())
            child.appendAttribute(A::State, item.state);
        if (item.beginGroup)
            child.appendAttribute(A::BeginGroup, L"true");
        if (!item.editions.empty())
            child.appendAttribute(A::Editions, item.editions);
        if (!item.modes.empty())
            child.appendAttribute(A::Modes, item.modes);
    }
}

} // namespace

bool RibbonBar::load(const Node& element, const VersionNumber& enclosing) {
    // The Attributes is a temporary used only inside versionOf, so its reference to the element
    // ends with the call.
    const auto ownVersion = versionOf(Attributes(element), enclosing);
    if (!ownVersion)
        return false;
    *this = RibbonBar{};
    version = *ownVersion;
    for (Node child = element.firstChild(); child; child = child.nextSibling()) {
        // A quick-access list is read as top-level controls with separators folded; a second one
        // is appended to the first.
        if (isNamed(child, L"quickAccess")) {
            loadControls(child, quickAccess, 1);
            foldSeparators(quickAccess);
            continue;
        }
        if (isNamed(child, TagNames::Backstage)) {
            loadBackstage(child, backstage);
            continue;
        }
        if (!isNamed(child, TagNames::RibbonTab)) {
            logSkipped(child, "not a ribbon tab");
            continue;
        }
        if (!IsApplicable(child))
            continue;
        RibbonTab tab;
        if (!tab.load(child, version))
            continue;
        if (findTab(tab.guid)) {
            logSkipped(child, "a second tab with the same GUID");
            continue;
        }
        tabs.push_back(std::move(tab));
    }
    // The definitions this ribbon brings: every group with a GUID that lists its controls.
    auto store = std::make_shared<GroupStore>();
    // Only groups that have a GUID and listed their own controls become definitions.
    for (const RibbonTab& tab : tabs)
        for (const RibbonGroup& group : tab.groups)
            if (!group.guid.empty() && group.hasControls)
                store->emplace(group.guid, group);
    // A group that listed no controls borrows them from a definition with the same GUID, such as
    // one in another tab. Its hasControls stays false, so store writes it as a bare reference
    // again.
    for (RibbonTab& tab : tabs)
        for (RibbonGroup& group : tab.groups)
            if (!group.hasControls && !group.guid.empty())
                if (const auto found = store->find(group.guid); found != store->end())
                    group.controls = found->second.controls;
    groupDefinitions = std::move(store);
    // A copy of tabs as loaded, borrowed controls included; later changes to tabs do not reach it,
    // and copies of this RibbonBar share it.
    tabDefinitions = std::make_shared<const std::vector<RibbonTab>>(tabs);
    return true;
}

void RibbonBar::store(Node element) const {
    // Tabs come first, then quick access and backstage, each only when not empty.
    element.setAttribute(A::VersionNumber, version.toString());
    for (const RibbonTab& tab : tabs)
        tab.store(element.appendChild(TagNames::RibbonTab));
    if (!quickAccess.empty())
        storeControls(element.appendChild(L"quickAccess"), quickAccess);
    if (!backstage.empty())
        storeBackstage(element.appendChild(TagNames::Backstage), backstage);
}

// Searches the copy made by load rather than tabs, so it answers for the definitions as read; it
// returns null before any load or for an empty GUID.
const RibbonTab* RibbonBar::FindTabDefinition(std::wstring_view tabGuid) const {
    if (!tabDefinitions || tabGuid.empty())
        return nullptr;
    for (const RibbonTab& tab : *tabDefinitions)
        if (tab.guid == tabGuid)
            return &tab;
    return nullptr;
}

const RibbonGroup* RibbonBar::FindGroupDefinition(std::wstring_view tabGuid,
                                                  std::wstring_view groupGuid) const {
    const RibbonTab* tab = FindTabDefinition(tabGuid);
    // Null when either the tab or the group is not found.
    return tab ? tab->findGroup(groupGuid) : nullptr;
}

} // namespace Dravik::UI::XML
