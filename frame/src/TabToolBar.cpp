/*
 * Runs a tabbed toolbar whose tabs ("command sets") carry extra data in m_sets, which is keyed by
 * each tab item's data value and filled through remember. AddTab and AddUserTab insert tabs, and
 * each call, like other tab changes, rebuilds the shared tab-list popups and the tab layout.
 * DoPropExchange writes one CommandSet section per tab when storing. When loading, loadCommandSets
 * throws away the tabs the base bar restored, rebuilds them from those sections, and then names
 * application commands. Free functions convert identifiers, assemble tab command lists and turn
 * one tab's controls into a separate custom toolbar. Two hooks, the shown-window query and the
 * command-name source, live in function-local statics that their setters replace.
 */
#include "frame/TabToolBar.h"

#include "DravikKernel/KernelServices.h"
#include "xtp/CommandBars.h"
#include "xtp/PopupBar.h"
#include "xtp/PropExchange.h"
#include "xtp/ResourceManager.h"
#include "xtp/ToolBar.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Id of the tab-list control that TabCommandIds places first on every tab and that
// UpdateTabListPopups turns into a popup.
constexpr UINT kTabListCommand = 1075;
// A 0 marks a separator. The trailing 0 starts a new group for the ids that follow.
constexpr UINT kStandardCommands[] = {1065, 1064, 1072, 0, 1001, 1029, 1027, 0, 1115, 1117, 0};
// Custom bar ids are tried from kFirstCustomBarId up to, but not including, kCustomBarIdLimit.
constexpr UINT kFirstCustomBarId = 59392;
constexpr UINT kCustomBarIdLimit = 59647;
// String resource ids for the question and error texts of CreateToolBarFromTab, and a message id
// sent to the bars' site.
constexpr UINT kConvertQuestion = 41751;
constexpr UINT kNoFreeBarId = 9165;
constexpr UINT kTitleInUse = 9166;
constexpr UINT kToolBarCreated = 10341;

// Built on first use and shared by every bar. It stays empty until SetMainWindowShownQuery is
// called.
CDVTabToolBar::MainWindowShownQuery& shownQuery() {
    static CDVTabToolBar::MainWindowShownQuery query;
    return query;
}

// Shared by every bar. While it is empty, nameApplicationCommands does nothing.
ApplicationCommandNameSource& applicationCommandNames() {
    static ApplicationCommandNameSource source;
    return source;
}

// Inclusive range of control ids that the name source is asked about.
constexpr int kFirstApplicationCommand = 17000;
constexpr int kLastApplicationCommand = 32000;

} // namespace

// The conversion goes through the string form. Any parse failure yields GUID_NULL.
GUID UniqueIdentifierToGuid(const Dravik::UniqueIdentifier& id) {
    GUID guid = GUID_NULL;
    if (FAILED(::CLSIDFromString(UniqueIdentifierToString(id).c_str(), &guid)))
        return GUID_NULL;
    return guid;
}

// 40 characters hold the braced form plus its terminating zero. A failure of either step yields a
// default identifier.
Dravik::UniqueIdentifier GuidToUniqueIdentifier(const GUID& guid) {
    wchar_t text[40] = {};
    if (::StringFromGUID2(guid, text, static_cast<int>(std::size(text))) == 0)
        return {};
    return Dravik::UniqueIdentifier::TryParse(text).value_or(Dravik::UniqueIdentifier{});
}

// Every result starts with the tab list and a separator. For ids {5,6}, the result is
// {1075,0,5,6}; with standard commands, the eleven entries of kStandardCommands sit between the
// separator and 5.
std::vector<UINT> TabCommandIds(std::span<const UINT> ids, bool standardCommands) {
    std::vector<UINT> commands = {kTabListCommand, 0};
    if (standardCommands)
        commands.insert(commands.end(), std::begin(kStandardCommands), std::end(kStandardCommands));
    commands.insert(commands.end(), ids.begin(), ids.end());
    return commands;
}

// Collects the ids of the controls in the caption's category, skipping the tab list. Without
// keepStandard, everything through the last 1115 or 1117 is dropped. For example, 1065…1115,1117
// followed by 500 opening a group becomes {0,500} and then {500}.
std::vector<UINT> CollectTabCommands(const std::vector<TabControl>& controls, const std::wstring& caption,
                                     bool keepStandard) {
    std::vector<UINT> ids;
    std::optional<std::size_t> lastStandard;
    for (const TabControl& control : controls) {
        if (control.category != caption || control.id == static_cast<int>(kTabListCommand))
            continue;
        // The separator goes before the control that starts a group, where the new bar draws it.
        if (control.beginGroup)
            ids.push_back(0);
        ids.push_back(static_cast<UINT>(control.id));
        if (control.id == 1115 || control.id == 1117)
            lastStandard = ids.size() - 1;
    }
    if (!keepStandard && lastStandard)
        ids.erase(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(*lastStandard + 1));
    // Leading separators are removed so that the new bar does not open with a group gap.
    while (!ids.empty() && ids.front() == 0)
        ids.erase(ids.begin());
    return ids;
}

// Returns the first id with no toolbar, or nullopt once all 255 ids in the range are taken.
std::optional<UINT> ChooseCustomBarId(CXTPCommandBars* bars) {
    for (UINT id = kFirstCustomBarId; id < kCustomBarIdLimit; ++id)
        if (bars->GetToolBar(id) == nullptr)
            return id;
    return std::nullopt;
}

bool CreateToolBarFromTab(CXTPCommandBars* bars, const std::vector<TabControl>& controls,
                          const std::wstring& caption) {
    // The question comes first. Answering Yes keeps the standard commands in the new bar.
    const bool keepStandard =
        DVMessageBox::Show(DVLoadString(kConvertQuestion).c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
    std::vector<UINT> ids = CollectTabCommands(controls, caption, keepStandard);
    if (bars == nullptr || bars->GetSite() == nullptr)
        return false;
    // A bar whose title already equals the caption blocks creation. The first "%s" in the message
    // format is replaced with the caption; a format without "%s" is shown as it is.
    for (int i = 0; i < bars->GetCount(); ++i)
        if (bars->GetAt(i)->GetTitle() == caption.c_str()) {
            CString format = XTPResourceManager()->LoadString(kTitleInUse);
            std::wstring text = format.GetString();
            if (const auto at = text.find(L"%s"); at != std::wstring::npos)
                text.replace(at, 2, caption);
            DVMessageBox::Show(text.c_str(), MB_OK | MB_ICONERROR);
            return false;
        }
    const std::optional<UINT> id = ChooseCustomBarId(bars);
    if (!id) {
        DVMessageBox::Show(XTPResourceManager()->LoadString(kNoFreeBarId).GetString(), MB_OK | MB_ICONERROR);
        return false;
    }
    CXTPToolBar* bar = bars->AddCustomBar(caption.c_str(), *id);
    if (bar == nullptr)
        return false;
    bar->EnableDocking(63);
    // Separators (id 0) in ids are passed to SetButtons along with the commands.
    bar->SetButtons(ids.data(), static_cast<int>(ids.size()));
    bar->SetVisible(TRUE);
    // SendMessage notifies the site synchronously, with the new bar in lParam.
    bars->GetSite()->SendMessage(kToolBarCreated, 0, reinterpret_cast<LPARAM>(bar));
    return true;
}

void SetApplicationCommandNameSource(ApplicationCommandNameSource source) {
    // Replaces the shared source. An empty source turns naming off.
    applicationCommandNames() = std::move(source);
}

// Only a CDVTabToolBar changes the control. The control takes the selected tab's caption as its
// category, so it shows on that tab, and it gets the caption-below style while prompts are shown.
void AdoptIntoCurrentTab(CXTPToolBar* bar, CXTPControl* control) {
    auto* tabs = dynamic_cast<CDVTabToolBar*>(bar);
    if (tabs == nullptr || control == nullptr)
        return;
    if (CXTPTabManagerItem* current = tabs->GetSelectedCategory())
        control->SetCategory(current->GetCaption());
    if (tabs->IsShowPrompts())
        control->SetStyle(xtpButtonIconAndCaptionBelow);
}

IMPLEMENT_DYNCREATE(CDVTabToolBar, Dravik::UI::TabbableToolBar)

void CDVTabToolBar::remember(CXTPTabManagerItem* tab, const Dravik::UniqueIdentifier& id, SetInfo info) {
    // The identifier is stored as the tab's GUID. The set info replaces any entry under the same
    // data value.
    SetGUID(tab, UniqueIdentifierToGuid(id));
    m_sets[tab->GetData()] = std::move(info);
}

CXTPTabManagerItem* CDVTabToolBar::AddTab(LPCWSTR caption, const UINT* ids, int count,
                                          const Dravik::UniqueIdentifier& id, const std::wstring& appKey,
                                          const std::optional<Dravik::UniqueIdentifier>& before, bool visible,
                                          bool standardCommands, BOOL loadIcons) {
    CXTPTabManager* tabs = GetTabManager();
    // at stays -1 (append) when before is absent or no tab's GUID matches it. Otherwise it is the
    // first matching index.
    int at = -1;
    if (before) {
        const GUID key = UniqueIdentifierToGuid(*before);
        for (int i = 0; i < tabs->GetItemCount() && at < 0; ++i)
            if (GetGUID(tabs->GetItem(i)) == key)
                at = i;
    }
    const std::vector<UINT> commands =
        TabCommandIds(std::span<const UINT>(ids, ids != nullptr && count > 0 ? count : 0), standardCommands);
    CXTPTabManagerItem* tab =
        InsertCategory(at, caption, commands.data(), static_cast<int>(commands.size()), loadIcons);
    if (tab == nullptr)
        return nullptr;
    remember(tab, id, SetInfo{appKey, visible, false});
    // A hidden tab stays reachable while it is the one shown.
    tab->SetVisible(visible || tab->IsSelected() ? TRUE : FALSE);
    // Both run after every insertion, so tab lists on existing tabs also reflect the new tab.
    UpdateTabListPopups();
    UpdateTabs();
    return tab;
}

CXTPTabManagerItem* CDVTabToolBar::AddUserTab(LPCWSTR caption, const UINT* ids, int count, BOOL loadIcons) {
    // The ids are used as given, with no tab list or standard commands added. The tab is appended,
    // gets a fresh identifier, is marked as a user set and is always visible.
    CXTPTabManagerItem* tab = InsertCategory(-1, caption, ids, count, loadIcons);
    if (tab == nullptr)
        return nullptr;
    remember(tab, GenerateUniqueIdentifier(), SetInfo{L"", true, true});
    tab->SetVisible(TRUE);
    UpdateTabListPopups();
    UpdateTabs();
    return tab;
}

void CDVTabToolBar::RenameTab(LPCWSTR oldCaption, LPCWSTR newCaption) {
    // The bar shows a tab's controls by their category: the tab and its controls move together.
    if (CXTPTabManagerItem* tab = FindCategory(oldCaption))
        tab->SetCaption(newCaption);
    for (CXTPControl* control : *GetControls())
        if (control->GetCategory() == oldCaption)
            control->SetCategory(newCaption);
    // Both refreshes run even when no tab had the old caption.
    UpdateTabListPopups();
    UpdateTabs();
}

// Returns false for null or for a tab of another manager. The stored flag changes only when the
// tab has an entry in m_sets.
bool CDVTabToolBar::SetTabVisible(CXTPTabManagerItem* tab, bool visible) {
    if (tab == nullptr || tab->GetTabManager() != GetTabManager())
        return false;
    // The layout writes a set's own flag, not what the tab shows: a tab shown or hidden without
    // it would come back as it was at the next start.
    if (const auto found = m_sets.find(tab->GetData()); found != m_sets.end())
        found->second.visible = visible;
    tab->SetVisible(visible ? TRUE : FALSE);
    UpdateTabs();
    return true;
}

// FALSE for a tab with no entry in m_sets.
BOOL CDVTabToolBar::IsUserItem(const CXTPTabManagerItem* tab) const {
    if (tab == nullptr || tab->GetTabManager() != GetTabManager())
        return FALSE;
    const auto found = m_sets.find(tab->GetData());
    return found != m_sets.end() && found->second.user;
}

BOOL CDVTabToolBar::IsCustomizeVisible(const CXTPTabManagerItem* tab) const {
    if (tab == nullptr || tab->GetTabManager() != GetTabManager())
        return FALSE;
    const auto found = m_sets.find(tab->GetData());
    // The stored flag wins over what the tab shows. The two differ for a hidden tab that AddTab
    // kept visible because it was selected.
    return found != m_sets.end() ? found->second.visible : tab->IsVisible();
}

void CDVTabToolBar::SetCustomizeVisible(CXTPTabManagerItem* tab, BOOL visible) {
    // Also rebuilds the tab-list popups, which SetTabVisible alone does not.
    SetTabVisible(tab, visible != FALSE);
    UpdateTabListPopups();
}

// nullopt for null or foreign tabs. For a tab without an entry, appKey and user keep their
// defaults.
std::optional<CommandSetRecord> CDVTabToolBar::RecordOf(const CXTPTabManagerItem* tab) const {
    if (tab == nullptr || tab->GetTabManager() != GetTabManager())
        return std::nullopt;
    CommandSetRecord record;
    record.id = GuidToUniqueIdentifier(GetGUID(tab));
    record.accelKey = GetAccelKey(tab);
    record.accelModifiers = GetAccelModifiers(tab);
    if (const auto found = m_sets.find(tab->GetData()); found != m_sets.end()) {
        record.appKey = found->second.appKey;
        record.visible = found->second.visible;
        record.user = found->second.user;
    } else {
        // A tab the bar was given with no set of its own (the default frame's tabs) is kept as
        // it shows; kept as visible, a tab the frame hid would come back at the next start.
        record.visible = tab->IsVisible() != FALSE;
    }
    return record;
}

// Takes a snapshot of every control's id, category and group flag, which CreateToolBarFromTab
// filters by caption.
std::vector<TabControl> CDVTabToolBar::TabControls() const {
    std::vector<TabControl> controls;
    for (CXTPControl* control : *GetControls())
        controls.push_back(
            {control->GetID(), control->GetCategory().GetString(), control->GetBeginGroup() != FALSE});
    return controls;
}

bool CDVTabToolBar::CreateToolBarFromTab(CXTPTabManagerItem* tab) {
    if (tab == nullptr || tab->GetTabManager() != GetTabManager())
        return false;
    // The leading :: calls the free function of the same name, not this member.
    return ::CreateToolBarFromTab(GetCommandBars(), TabControls(), tab->GetCaption().GetString());
}

// The first pass gathers every tab-list control and turns plain ones into popups. The second pass
// builds one popup bar from BuildPopupMenu and hands it to all of them.
void CDVTabToolBar::UpdateTabListPopups() {
    CXTPControls* controls = GetControls();
    std::vector<CXTPControlPopup*> lists;
    for (int i = 0; i < controls->GetCount(); ++i) {
        CXTPControl* control = controls->GetAt(i);
        if (control->GetID() != static_cast<int>(kTabListCommand))
            continue;
        auto* popup = dynamic_cast<CXTPControlPopup*>(control);
        if (popup == nullptr) {
            // The tab list opens the tabs as a menu: the plain button the category made is
            // replaced in place.
            const CString category = control->GetCategory();
            const BOOL group = control->GetBeginGroup();
            const BOOL visible = control->IsVisible();
            const XTPButtonStyle style = control->GetStyle();
            // Remove and then Add at index i keep the count and index unchanged, so the loop
            // carries on with the next control.
            controls->Remove(i);
            popup = dynamic_cast<CXTPControlPopup*>(
                controls->Add(xtpControlPopup, static_cast<int>(kTabListCommand), L"", i));
            if (popup == nullptr)
                continue;
            popup->SetCategory(category);
            popup->SetBeginGroup(group);
            popup->SetVisible(visible);
            popup->SetStyle(style);
        }
        lists.push_back(popup);
    }
    if (lists.empty())
        return;
    // Every tab's list offers the same menu: it is made once and shared, not once per tab (a bar
    // of many tabs made them all again at each tab added).
    UpdateAccelerators();
    HMENU menu = BuildPopupMenu();
    if (menu == nullptr)
        return;
    CMenu wrapper;
    // The menu is wrapped so LoadMenu can read it, then destroyed, because its items were copied
    // into the popup bar.
    wrapper.Attach(menu);
    CXTPPopupBar* shared = CXTPPopupBar::CreatePopupBar(GetCommandBars());
    shared->GetControls()->LoadMenu(&wrapper);
    wrapper.DestroyMenu();
    for (CXTPControlPopup* popup : lists)
        popup->SetCommandBar(shared);
    // Drops the reference this function holds, leaving the bar to the popups it was given to.
    shared->InternalRelease();
}

void CDVTabToolBar::OnCategoryChanged(CXTPTabManagerItem* pItem) {
    // The base handles the change first. Then the tab-list popups are rebuilt.
    TabbableToolBar::OnCategoryChanged(pItem);
    UpdateTabListPopups();
}

void CDVTabToolBar::SetMainWindowShownQuery(MainWindowShownQuery query) {
    shownQuery() = std::move(query);
}

bool CDVTabToolBar::IsMainWindowShown(CWnd* site) {
    // With no query set, every site counts as shown.
    return !shownQuery() || shownQuery()(site);
}

// Saving is forced when the main window is not shown, or when the bars' large-icon option differs
// from m_largeIcons. Otherwise the base decides.
BOOL CDVTabToolBar::ShouldSerializeBar() {
    if (!IsMainWindowShown(GetSite()))
        return TRUE;
    if (CXTPCommandBars* bars = GetCommandBars())
        if (CXTPCommandBarsOptions* options = bars->GetCommandBarsOptions())
            if ((options->bLargeIcons != FALSE) != m_largeIcons)
                return TRUE;
    return TabbableToolBar::ShouldSerializeBar();
}

CXTPCommandBar* CDVTabToolBar::Clone(BOOL bRecursive) {
    // The clone joins the same command bars before Copy, which UpdateTabListPopups needs in order
    // to create its popup bar.
    auto* bar = new CDVTabToolBar;
    bar->SetCommandBars(GetCommandBars());
    bar->Copy(this, bRecursive);
    return bar;
}

void CDVTabToolBar::Copy(CXTPCommandBar* pCommandBar, BOOL bRecursive) {
    // The base copies the tabs first. A bar of another type, or a copy onto itself, gets only
    // that.
    TabbableToolBar::Copy(pCommandBar, bRecursive);
    auto* other = dynamic_cast<CDVTabToolBar*>(pCommandBar);
    if (other == nullptr || other == this)
        return;
    // The tab items copied their key-record numbers, under which the sets are kept.
    m_sets = other->m_sets;
    m_locked = other->m_locked;
    m_largeIcons = other->m_largeIcons;
    m_showPrompts = other->m_showPrompts;
    m_standardFont = other->m_standardFont;
    m_defaultState = other->m_defaultState;
    UpdateTabListPopups();
}

void CDVTabToolBar::DoPropExchange(CXTPPropExchange* pPX) {
    // One "ShowTabs" for the section: the tool kit's bar keeps it. A layout without it shows no tabs.
    const bool showTabsStored = pPX->IsStoring() || pPX->IsPropertyPresent(L"ShowTabs");
    TabbableToolBar::DoPropExchange(pPX);
    if (!showTabsStored)
        ShowTabs(FALSE);
    PX_Bool(pPX, L"Lock", m_locked, false);
    PX_Bool(pPX, L"LargeIcons", m_largeIcons, false);
    PX_Bool(pPX, L"ShowPrompts", m_showPrompts, false);
    PX_Bool(pPX, L"StandardFont", m_standardFont, false);
    PX_UniqueIdentifier(pPX, L"DefaultState", m_defaultState);

    CXTPTabManager* tabs = GetTabManager();
    int count = tabs->GetItemCount();
    PX_Int(pPX, L"TabCount", count, 0);
    if (!pPX->IsStoring()) {
        loadCommandSets(pPX);
        return;
    }
    // When storing, sections are written in tab order, one per tab.
    CXTPPropExchangeEnumeratorPtr sets(pPX->GetEnumerator(L"CommandSet"));
    POSITION position = sets->GetPosition(static_cast<DWORD>(tabs->GetItemCount()));
    for (int i = 0; i < tabs->GetItemCount() && position != nullptr; ++i) {
        CXTPPropExchangeSection section(sets->GetNext(position));
        // The fallback is an empty record, which RecordOf returns only for a null or foreign tab.
        CommandSetRecord record = RecordOf(tabs->GetItem(i)).value_or(CommandSetRecord{});
        CString name = tabs->GetItem(i)->GetCaption();
        CString appKey = record.appKey.c_str();
        PX_UniqueIdentifier(&*section, L"ID", record.id);
        PX_String(&*section, L"TabName", name, L"");
        PX_String(&*section, L"AppKey", appKey, L"");
        PX_Bool(&*section, L"Visible", record.visible, true);
        PX_Bool(&*section, L"User", record.user, false);
        PX_Int(&*section, L"AccelMod", record.accelModifiers, 0);
        PX_Int(&*section, L"AccelKey", record.accelKey, 0);
    }
}

void CDVTabToolBar::loadCommandSets(CXTPPropExchange* pPX) {
    // The tool kit's bar has brought its tabs back already; the command sets say what the tabs
    // are, so the tabs are made again from them rather than added to what is there.
    CXTPTabManager* tabs = GetTabManager();
    // The selected tab's caption is saved before the tabs are deleted, so the selection can be
    // restored by name.
    const CXTPTabManagerItem* selected = tabs->GetSelectedItem();
    const CString current = selected != nullptr ? selected->GetCaption() : CString();
    tabs->DeleteAllItems();
    m_sets.clear();
    CXTPPropExchangeEnumeratorPtr sets(pPX->GetEnumerator(L"CommandSet"));
    POSITION position = sets->GetPosition();
    while (position != nullptr) {
        CXTPPropExchangeSection section(sets->GetNext(position));
        CommandSetRecord record;
        CString name, appKey;
        PX_String(&*section, L"TabName", name, L"");
        PX_String(&*section, L"AppKey", appKey, L"");
        PX_Bool(&*section, L"Visible", record.visible, true);
        PX_Bool(&*section, L"User", record.user, false);
        PX_UniqueIdentifier(&*section, L"ID", record.id);
        PX_Int(&*section, L"AccelMod", record.accelModifiers, 0);
        PX_Int(&*section, L"AccelKey", record.accelKey, 0);
        // A tab nobody could tell from another shows no controls of its own.
        if (name.IsEmpty() || FindCategory(name) != nullptr)
            continue;
        // Tabs are appended in section order. Duplicate and empty names were skipped above.
        CXTPTabManagerItem* tab = tabs->InsertItem(tabs->GetItemCount(), name);
        tab->SetVisible(record.visible ? TRUE : FALSE);
        remember(tab, record.id, SetInfo{appKey.GetString(), record.visible, record.user});
        // Key and modifiers are narrowed to WORD and BYTE, so only values from 1 to 255 and 0 to
        // 255 are restored. A key of 0 means no accelerator, and 300 is ignored.
        if (record.accelKey > 0 && record.accelKey <= 0xFF && record.accelModifiers >= 0 &&
            record.accelModifiers <= 0xFF)
            SetAccel(tab, static_cast<WORD>(record.accelKey), static_cast<BYTE>(record.accelModifiers));
    }
    // If no tab with the old caption came back, the manager's own selection stays.
    if (CXTPTabManagerItem* again = current.IsEmpty() ? nullptr : FindCategory(current))
        tabs->SetSelectedItem(again);
    nameApplicationCommands();
    UpdateTabListPopups();
    UpdateTabs();
}

// Works only on controls with ids from 17000 to 32000. A nullopt answer leaves the control as it
// is. Any name clears the description and tooltip, and a non-empty name also becomes the caption
// and prompt.
void CDVTabToolBar::nameApplicationCommands() {
    if (!applicationCommandNames())
        return;
    for (CXTPControl* control : *GetControls()) {
        const int id = control->GetID();
        if (id < kFirstApplicationCommand || id > kLastApplicationCommand)
            continue;
        const std::optional<std::wstring> name = applicationCommandNames()(static_cast<UINT>(id));
        if (!name)
            continue;
        control->SetDescription(L"");
        control->SetTooltip(L"");
        if (!name->empty()) {
            control->SetCaption(name->c_str());
            control->SetPrompt(name->c_str());
        }
    }
}
