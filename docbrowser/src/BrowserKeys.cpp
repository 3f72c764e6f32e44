/*
 * Turns the browser's shortcut keys into the matching context-menu entries. LoadAccelerators hands
 * the accelerator resource to the command bars' shortcut manager. When a key's command arrives,
 * IsMenuCommand tells whether it has menu entries, and RunMenuEntry searches an open menu and its
 * submenus for an enabled entry with a matching caption key and executes it. IsKeyForAnEdit lets
 * callers leave keys to edit controls.
 */
#include "docbrowser/BrowserKeys.h"

#include "docbrowser/ContextMenuItems.h"

#include "DVDiagnostics/DVLog.h"
#include "afx/find_resource.h"
#include "xtp/CommandBars.h"
#include "xtp/PopupBar.h"
#include "xtp/ShortcutManager.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace DocumentsMenu::BrowserKeys {

namespace {

// Which entries each key stands for; the first of them a menu holds acts. So Delete takes a
// library out of its configuration (its folder stays) and deletes a folder, which has no such
// entry, from the disc.
struct KeyCommand {
    // The accelerator command the key sends.
    UINT command;
    std::array<const MenuEntry*, 2> entries; // null where a command has fewer
};

const KeyCommand kKeyCommands[] = {
    {kRename, {&Entries::kRename, nullptr}}, {kDelete, {&Entries::kRemove, &Entries::kDeleteFromDisc}},
    {kCut, {&Entries::kCut, nullptr}},       {kCopy, {&Entries::kCopy, nullptr}},
    {kPaste, {&Entries::kPaste, nullptr}},   {kRefresh, {&Entries::kUpdate, nullptr}},
};

// Null for a command with no menu entries.
const KeyCommand* find(UINT command) {
    const auto* found = std::find_if(std::begin(kKeyCommands), std::end(kKeyCommands),
                                     [command](const KeyCommand& k) { return k.command == command; });
    return found != std::end(kKeyCommands) ? found : nullptr;
}

// Entries and items are matched by caption key text, not by command id.
bool standsFor(const KeyCommand& key, const ContextMenuItem& item) {
    return std::any_of(key.entries.begin(), key.entries.end(), [&item](const MenuEntry* entry) {
        return entry != nullptr && std::strcmp(entry->key, item.GetCaptionKey()) == 0;
    });
}

// Searches depth first in menu order, so a matching item is taken before the submenus of later
// controls, and a disabled match is passed over while the search goes on. With two entries,
// whichever the menu lists first wins.
ContextMenuItem* findEntry(CXTPControls* controls, const KeyCommand& key) {
    if (controls == nullptr)
        return nullptr;
    for (int i = 0; i < controls->GetCount(); ++i) {
        CXTPControl* control = controls->GetAt(i);
        if (auto* item = dynamic_cast<ContextMenuItem*>(control);
            item != nullptr && item->GetEnabled() && standsFor(key, *item))
            return item;
        if (auto* popup = dynamic_cast<CXTPControlPopup*>(control); popup != nullptr)
            if (CXTPCommandBar* bar = popup->GetCommandBar())
                if (ContextMenuItem* inner = findEntry(bar->GetControls(), key))
                    return inner;
    }
    return nullptr;
}

} // namespace

// False when there are no command bars or shortcut manager, or when the table resource cannot be
// loaded, which is logged with the system error. The table handle is destroyed once
// SetAccelerators has been given it.
bool LoadAccelerators(CXTPCommandBars* bars) {
    CXTPShortcutManager* shortcuts = bars != nullptr ? bars->GetShortcutManager() : nullptr;
    if (shortcuts == nullptr)
        return false;
    LPCWSTR name = MAKEINTRESOURCEW(kAcceleratorTable);
    HACCEL table = ::LoadAcceleratorsW(AfxFindResourceHandle(name, RT_ACCELERATOR), name);
    if (table == nullptr) {
        DVLog_Write(DVLogExpected, "No accelerator table %u (error %u)", kAcceleratorTable,
                    static_cast<unsigned>(::GetLastError()));
        return false;
    }
    shortcuts->SetAccelerators(table);
    ::DestroyAcceleratorTable(table);
    return true;
}

// Only keyboard messages count. The class name is read into 16 characters and compared without
// regard to case, so only the standard Edit class matches.
bool IsKeyForAnEdit(const MSG* msg) {
    if (msg == nullptr || msg->hwnd == nullptr || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST)
        return false;
    wchar_t name[16] = {};
    ::GetClassNameW(msg->hwnd, name, 16);
    return ::lstrcmpiW(name, L"Edit") == 0;
}

bool IsMenuCommand(UINT command) {
    return find(command) != nullptr;
}

// Returns false and runs nothing when the command has no entries, there is no menu, or no enabled
// entry matches. The entry that runs is logged by its caption key.
bool RunMenuEntry(CXTPPopupBar* menu, UINT command) {
    const KeyCommand* key = find(command);
    ContextMenuItem* entry =
        key != nullptr && menu != nullptr ? findEntry(menu->GetControls(), *key) : nullptr;
    if (entry == nullptr)
        return false;
    DVLog_Write(DVLogInfo, "Documents browser: key for \"%s\"", entry->GetCaptionKey());
    entry->Execute();
    return true;
}

} // namespace DocumentsMenu::BrowserKeys
