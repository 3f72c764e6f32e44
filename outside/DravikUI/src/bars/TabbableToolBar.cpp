/*
 * Provides a tabbed toolbar that attaches to each tab a record holding a guid and a keyboard
 * shortcut, and turns those shortcuts into an accelerator table and a pop-up menu of tabs. Records
 * live in m_keys; a tab's item data holds the 1-based number of its record, 0 meaning none, and
 * keyOf and ensureKey are the only way from a tab to its record. A shortcut set with SetAccel
 * takes effect only once UpdateAccelerators rebuilds the table and the key names the menu shows.
 * Tab commands are TabCommandFirst plus the tab's position, so the menu, the accelerators and
 * OnTabCommand must count tabs the same way.
 */
#include "DravikUI/TabbableToolBar.h"

#include "xtp/PropExchange.h"
#include "xtp/ShortcutManager.h"

#include <map>

namespace Dravik::UI {

namespace {

// The tab each kind of set-up starts on; one set for the process, as the set-up is.
std::map<int, GUID>& defaultTabs() {
    // One map for the whole process, created on first use and shared by every toolbar.
    static std::map<int, GUID> tabs;
    return tabs;
}

} // namespace

IMPLEMENT_DYNCREATE(TabbableToolBar, CXTPTabToolBar)

TabbableToolBar::~TabbableToolBar() {
    // The table belongs to this toolbar; it is freed here and on each rebuild.
    if (m_accelerators != nullptr)
        ::DestroyAcceleratorTable(m_accelerators);
}

CXTPTabManagerItem* TabbableToolBar::AddOriginalTab(LPCWSTR name, const UINT* ids, int count,
                                                    const GUID& guid, bool visible, bool loadIcons) {
    // Inserting at -1 puts the tab last. It is selected only if it is visible, has a non-null
    // guid, and that guid is the default for some kind.
    CXTPTabManagerItem* tab = InsertCategory(-1, name, ids, count, loadIcons ? TRUE : FALSE);
    if (tab == nullptr)
        return nullptr;
    SetGUID(tab, guid);
    tab->SetVisible(visible ? TRUE : FALSE);
    for (const auto& [kind, key] : defaultTabs()) {
        if (key == guid && guid != GUID_NULL && visible) {
            SelectCategory(tab);
            break;
        }
    }
    UpdateTabs();
    return tab;
}

TabbableToolBar::TabKey* TabbableToolBar::keyOf(const CXTPTabManagerItem* tab) const {
    // A tab of another manager has no record here, since its data number indexes another toolbar's
    // m_keys.
    if (tab == nullptr || tab->GetTabManager() != GetTabManager())
        return nullptr;
    const DWORD_PTR number = tab->GetData();
    // Data 3 gives m_keys[2]; 0 or a number past the end gives null. The pointer points into
    // m_keys and holds only until the vector grows or is cleared.
    return number >= 1 && number <= m_keys.size() ? &m_keys[number - 1] : nullptr;
}

TabbableToolBar::TabKey& TabbableToolBar::ensureKey(CXTPTabManagerItem* tab) {
    if (TabKey* key = keyOf(tab))
        return *key;
    m_keys.emplace_back();
    // Set after emplace_back, so the number equals the new size, the 1-based position of the
    // record just added.
    tab->SetData(m_keys.size());
    return m_keys.back();
}

GUID TabbableToolBar::GetGUID(const CXTPTabManagerItem* tab) const {
    const TabKey* key = keyOf(tab);
    return key != nullptr ? key->guid : GUID_NULL;
}

void TabbableToolBar::SetGUID(CXTPTabManagerItem* tab, const GUID& guid) {
    // A tab of another manager is ignored silently.
    if (tab != nullptr && tab->GetTabManager() == GetTabManager())
        ensureKey(tab).guid = guid;
}

CXTPTabManagerItem* TabbableToolBar::FindTab(const GUID& guid) const {
    // Tabs without a record report GUID_NULL, so a null guid would match them; it is refused
    // instead.
    if (guid == GUID_NULL)
        return nullptr;
    // If two tabs share a guid, the first in tab order is returned.
    for (int i = 0; i < GetTabManager()->GetItemCount(); ++i) {
        if (GetGUID(GetTabManager()->GetItem(i)) == guid)
            return GetTabManager()->GetItem(i);
    }
    return nullptr;
}

void TabbableToolBar::SetAccel(CXTPTabManagerItem* tab, WORD key, BYTE modifiers) {
    if (tab == nullptr || tab->GetTabManager() != GetTabManager())
        return;
    TabKey& k = ensureKey(tab);
    k.key = key;
    // A zero key clears the modifiers too, so a removed shortcut leaves no stray modifier behind.
    k.modifiers = key != 0 ? modifiers : 0;
}

WORD TabbableToolBar::GetAccelKey(const CXTPTabManagerItem* tab) const {
    const TabKey* key = keyOf(tab);
    return key != nullptr ? key->key : 0;
}

BYTE TabbableToolBar::GetAccelModifiers(const CXTPTabManagerItem* tab) const {
    const TabKey* key = keyOf(tab);
    return key != nullptr ? key->modifiers : 0;
}

CString TabbableToolBar::GetMenuString(const CXTPTabManagerItem* tab) const {
    if (tab == nullptr)
        return CString();
    CString text = tab->GetCaption();
    // A caption "Draw" whose key name is "Ctrl+1" gives "Draw\tCtrl+1"; the name exists only after
    // UpdateAccelerators.
    if (const TabKey* key = keyOf(tab); key != nullptr && !key->keyName.IsEmpty())
        text += L"\t" + key->keyName;
    return text;
}

BOOL TabbableToolBar::IsUserItem(const CXTPTabManagerItem*) const {
    // No tab counts as a user tab here.
    return FALSE;
}

BOOL TabbableToolBar::IsCustomizeVisible(const CXTPTabManagerItem* tab) const {
    return tab != nullptr && tab->IsVisible();
}

void TabbableToolBar::SetCustomizeVisible(CXTPTabManagerItem* tab, BOOL visible) {
    if (tab == nullptr || tab->GetTabManager() != GetTabManager())
        return;
    tab->SetVisible(visible);
    // The tab strip is refreshed after every visibility change.
    UpdateTabs();
}

void TabbableToolBar::ShowPrompts(BOOL show) {
    m_showPrompts = show != FALSE;
    for (CXTPControl* control : *GetControls())
        if (control->GetType() != xtpControlLabel)
            control->SetStyle(m_showPrompts ? xtpButtonIconAndCaptionBelow : xtpButtonAutomatic);
    DelayLayout();
}

void TabbableToolBar::UseStandardFont(BOOL standard) {
    m_standardFont = standard != FALSE;
    DelayLayout();
}

void TabbableToolBar::UpdateAccelerators() {
    if (m_accelerators != nullptr)
        ::DestroyAcceleratorTable(m_accelerators);
    m_accelerators = nullptr;
    std::vector<ACCEL> entries;
    // Only tabs within the command range get a shortcut: with a range of 10 and 12 tabs, the last
    // two get none.
    const int count = std::min<int>(GetTabManager()->GetItemCount(), TabCommandLast - TabCommandFirst + 1);
    // Names are cleared first so a tab that no longer gets an entry shows no old shortcut in the
    // menu.
    for (TabKey& key : m_keys)
        key.keyName.Empty();
    for (int i = 0; i < count; ++i) {
        TabKey* key = keyOf(GetTabManager()->GetItem(i));
        if (key == nullptr || key->key == 0)
            continue;
        // The command is positional, so reordering tabs needs a rebuild.
        const WORD command = static_cast<WORD>(TabCommandFirst + i);
        // The flags say a virtual key whether or not the caller did.
        const BYTE flags = static_cast<BYTE>(key->modifiers | FVIRTKEY);
        entries.push_back(ACCEL{flags, key->key, command});
        const CXTPShortcutManagerAccel accel(command, flags, key->key);
        // The name is formatted from the same flags as the table entry, so the menu shows the
        // shortcut the table holds.
        key->keyName = CXTPShortcutManager::CKeyHelper(&accel).Format();
    }
    if (!entries.empty())
        m_accelerators = ::CreateAcceleratorTableW(entries.data(), static_cast<int>(entries.size()));
}

HMENU TabbableToolBar::BuildPopupMenu() const {
    HMENU menu = ::CreatePopupMenu();
    if (menu == nullptr)
        return nullptr;
    // The same cap as UpdateAccelerators, so every menu id maps back through OnTabCommand.
    const int count = std::min<int>(GetTabManager()->GetItemCount(), TabCommandLast - TabCommandFirst + 1);
    for (int i = 0; i < count; ++i) {
        CXTPTabManagerItem* tab = GetTabManager()->GetItem(i);
        if (!tab->IsVisible())
            continue;
        // The selected tab is shown checked.
        const UINT flags = MF_STRING | (tab->IsSelected() ? MF_CHECKED : MF_UNCHECKED);
        ::AppendMenuW(menu, flags, TabCommandFirst + i, GetMenuString(tab));
    }
    return menu;
}

BOOL TabbableToolBar::OnTabCommand(UINT id) {
    // The id maps back to a position, and a hidden tab is refused, matching the menu, which leaves
    // hidden tabs out.
    if (id < TabCommandFirst || id > TabCommandLast)
        return FALSE;
    CXTPTabManagerItem* tab = GetTabManager()->GetItem(static_cast<int>(id - TabCommandFirst));
    if (tab == nullptr || !tab->IsVisible())
        return FALSE;
    SelectCategory(tab);
    return TRUE;
}

void TabbableToolBar::SetDefaultSystemToolbar(int kind, const GUID& guid) {
    defaultTabs()[kind] = guid;
}

GUID TabbableToolBar::GetDefaultSystemToolbar(int kind) {
    const auto found = defaultTabs().find(kind);
    // A kind never set gives GUID_NULL.
    return found != defaultTabs().end() ? found->second : GUID_NULL;
}

void TabbableToolBar::DoPropExchange(CXTPPropExchange* pPX) {
    // The tabs come back as new items: their keys are read after them, in tab order.
    CXTPTabToolBar::DoPropExchange(pPX);
    CXTPPropExchangeEnumeratorPtr items(pPX->GetEnumerator(L"TabKey"));
    CXTPTabManager* tabs = GetTabManager();
    if (pPX->IsStoring()) {
        // Storing writes one section per tab in tab order; a tab without a record stores a null
        // guid and zero key and modifiers.
        POSITION pos = items->GetPosition(static_cast<DWORD>(tabs->GetItemCount()));
        for (int i = 0; i < tabs->GetItemCount(); ++i) {
            CXTPPropExchangeSection section(items->GetNext(pos));
            CString guid = pal::com::guidToString(GetGUID(tabs->GetItem(i))).c_str();
            PX_String(section, L"ID", guid, L"");
            int key = GetAccelKey(tabs->GetItem(i));
            PX_Int(section, L"AccelKey", key, 0);
            int modifiers = GetAccelModifiers(tabs->GetItem(i));
            PX_Int(section, L"AccelMod", modifiers, 0);
        }
        return;
    }
    // Loading drops old records and clears each tab's data before SetGUID, so ensureKey makes a
    // fresh record instead of reusing a number from before.
    m_keys.clear();
    POSITION pos = items->GetPosition();
    // Stops when the sections or the tabs run out, whichever comes first.
    for (int i = 0; pos != nullptr && i < tabs->GetItemCount(); ++i) {
        CXTPPropExchangeSection section(items->GetNext(pos));
        CXTPTabManagerItem* tab = tabs->GetItem(i);
        tab->SetData(0);
        CString text;
        PX_String(section, L"ID", text, L"");
        GUID guid = GUID_NULL;
        if (FAILED(::CLSIDFromString(text, &guid)))
            guid = GUID_NULL; // a key that does not read is no key
        int key = 0, modifiers = 0;
        PX_Int(section, L"AccelKey", key, 0);
        PX_Int(section, L"AccelMod", modifiers, 0);
        SetGUID(tab, guid);
        // Only values from 1 to 255 and modifiers from 0 to 255 are kept; anything else leaves the
        // tab without a shortcut.
        if (key > 0 && key <= 0xFF && modifiers >= 0 && modifiers <= 0xFF)
            SetAccel(tab, static_cast<WORD>(key), static_cast<BYTE>(modifiers));
    }
    // The table and key names are rebuilt from the records just read.
    UpdateAccelerators();
}

void TabbableToolBar::Copy(CXTPCommandBar* pCommandBar, BOOL bRecursive) {
    CXTPTabToolBar::Copy(pCommandBar, bRecursive);
    if (auto* other = dynamic_cast<TabbableToolBar*>(pCommandBar); other != nullptr && other != this) {
        // Copied whole, so the numbers held in the copied items index matching records; copying
        // from itself is skipped.
        m_keys = other->m_keys; // the items copied their data, the numbers of these records
        UpdateAccelerators();
    }
}

} // namespace Dravik::UI
