// The menu model: menus, their items, and the functions that build and read them.
#include "menus.h"

#include "model.h"

#include "pal/text.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>

namespace pal::win::menus {
namespace {

// Registry of every live menu, keyed by handle value, plus the popup menu kept per window for
// GetSystemMenu; every field is read or changed only while mutex is held.
struct Table {
    std::mutex mutex;
    // Handles count up and are never reused, so a destroyed menu's handle names nothing later.
    std::map<std::uintptr_t, std::unique_ptr<Menu>> menus;
    // The first handle is 0x20000 and each new menu adds 4, so handles run 0x20000, 0x20004,
    // 0x20008 and so on.
    std::uintptr_t next = 0x20000;
    // Maps a window to the popup menu GetSystemMenu built for it; entries for windows that no
    // longer exist are removed by the next GetSystemMenu call.
    std::map<HWND, HMENU> systemMenus;
};

Table& table() {
    // The table is allocated once and never deleted, so it stays usable while other static objects
    // are being destroyed at exit.
    static Table* t = new Table;
    return *t;
}

// Takes the lock itself, so it must not be called while the lock is held; GetSystemMenu releases
// its lock before CreatePopupMenu for this reason.
HMENU menusCreate(bool popup) {
    auto l = lock();
    Table& t = table();
    const std::uintptr_t value = t.next;
    t.next += 4;
    auto m = std::make_unique<Menu>();
    m->handle = reinterpret_cast<HMENU>(value);
    m->popup = popup;
    const HMENU h = m->handle;
    t.menus.emplace(value, std::move(m));
    return h;
}

// Same lookup as find, but it also records ERROR_INVALID_MENU_HANDLE when the handle is unknown;
// callers must already hold the lock.
Menu* findOrFail(HMENU menu) {
    Menu* m = find(menu);
    if (!m)
        SetLastError(ERROR_INVALID_MENU_HANDLE);
    return m;
}

// Caller must hold the lock; an unknown handle is ignored, which also makes a second destroy of
// the same submenu harmless.
void destroy(HMENU menu) {
    Table& t = table();
    const auto it = t.menus.find(reinterpret_cast<std::uintptr_t>(menu));
    if (it == t.menus.end())
        return;
    // The menu is moved out of the map before its submenus are visited, so the recursive calls
    // never see it again and it is freed when this call returns.
    std::unique_ptr<Menu> m = std::move(it->second);
    t.menus.erase(it);
    for (const Item& item : m->items) {
        if (item.sub)
            destroy(item.sub);
    }
}

// Result of a lookup: the menu that actually holds the item, which can be a submenu of the one
// searched, and the item's index in it; a null menu means not found.
struct Found {
    Menu* menu = nullptr;
    size_t index = 0;
};

// By command the search goes into submenus, depth first, as the platform's does.
Found findById(Menu* m, UINT id, int depth = 0) {
    // Depth cap that stops the search if submenus link back into each other, which would otherwise
    // recurse without end.
    if (depth > 32)
        return {};
    for (size_t i = 0; i < m->items.size(); ++i) {
        const Item& item = m->items[i];
        if (item.sub) {
            if (Menu* sub = find(item.sub)) {
                if (Found f = findById(sub, id, depth + 1); f.menu)
                    return f;
            }
            // A submenu item counts as a match only after its contents were searched and only for
            // a non-zero id, so an item inside the submenu wins over the item that opens it.
            if (item.id == id && id != 0)
                return {m, i};
        } else if (item.id == id && !item.separator()) {
            return {m, i};
        }
    }
    return {};
}

// MF_BYPOSITION looks only at this menu's own items; by command the search goes through submenus,
// so the result's menu may differ from the one passed.
Found locate(HMENU menu, UINT item, UINT flags) {
    Menu* m = findOrFail(menu);
    if (!m)
        return {};
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size())
            return {};
        return {m, item};
    }
    return findById(m, item);
}

// An item from the classic flags and the item argument (an id, or a submenu with MF_POPUP).
Item itemFromFlags(UINT flags, UINT_PTR item, LPCWSTR text) {
    Item it;
    // Only these type and state bits are kept from the flags; any other bits in the flags are
    // dropped.
    it.type = flags & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW | MFT_MENUBARBREAK | MFT_MENUBREAK |
                       MFT_RIGHTJUSTIFY);
    it.state = flags & (MFS_GRAYED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT);
    if (flags & MF_POPUP) {
        it.sub = reinterpret_cast<HMENU>(item);
        // With MF_POPUP the id is the submenu handle cut to UINT, so findById can also match that
        // value.
        it.id = static_cast<UINT>(item);
    } else {
        it.id = static_cast<UINT>(item);
    }
    // The text argument is reused by item type: a bitmap handle, the string, or owner-draw data; a
    // separator keeps none of it.
    if (it.type & MFT_BITMAP)
        it.bitmap = reinterpret_cast<HBITMAP>(const_cast<LPWSTR>(text));
    else if (!(it.type & (MFT_SEPARATOR | MFT_OWNERDRAW)) && text)
        it.text = text;
    else if (it.type & MFT_OWNERDRAW)
        it.data = reinterpret_cast<ULONG_PTR>(text);
    return it;
}

// An item with no submenu is always valid; one with a submenu is valid only while that handle
// names a live menu. Caller must hold the lock.
bool validSubmenu(const Item& it) {
    return !it.sub || find(it.sub) != nullptr;
}

// Copies only the fields chosen by fMask. MIIM_FTYPE clears the bitmap bit, while the older
// MIIM_TYPE keeps it and also reads dwTypeData; a null string becomes empty text.
void applyInfo(Item& it, const MENUITEMINFOW& info) {
    if (info.fMask & MIIM_FTYPE)
        it.type = info.fType & ~MFT_BITMAP;
    if (info.fMask & MIIM_TYPE) {
        it.type = info.fType;
        if (it.type & MFT_BITMAP)
            it.bitmap = reinterpret_cast<HBITMAP>(info.dwTypeData);
        else if (!(it.type & (MFT_SEPARATOR | MFT_OWNERDRAW)))
            it.text = info.dwTypeData ? info.dwTypeData : L"";
    }
    // MIIM_STRING is applied after MIIM_TYPE, so when both bits are set its text is the one kept.
    if (info.fMask & MIIM_STRING)
        it.text = info.dwTypeData ? info.dwTypeData : L"";
    if (info.fMask & MIIM_STATE)
        it.state = info.fState;
    if (info.fMask & MIIM_ID)
        it.id = info.wID;
    if (info.fMask & MIIM_SUBMENU)
        it.sub = info.hSubMenu;
    if (info.fMask & MIIM_DATA)
        it.data = info.dwItemData;
    if (info.fMask & MIIM_BITMAP)
        it.bitmap = info.hbmpItem;
    if (info.fMask & MIIM_CHECKMARKS) {
        it.checked = info.hbmpChecked;
        it.unchecked = info.hbmpUnchecked;
    }
}

// Shared by the three insert calls. When the menu is found but the submenu handle is invalid, the
// error is set here; an unknown menu already set it in findOrFail.
bool insertAt(HMENU menu, UINT position, bool byPosition, Item item) {
    auto l = lock();
    Menu* m = findOrFail(menu);
    if (!m || !validSubmenu(item)) {
        if (m)
            SetLastError(ERROR_INVALID_MENU_HANDLE);
        return false;
    }
    if (byPosition) {
        // Positions past the end are clamped, so AppendMenuW's ~0u always appends.
        const size_t at = std::min<size_t>(position, m->items.size());
        m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
        return true;
    }
    // By command the new item goes before the item with that id; with none it is appended.
    if (Found f = findById(m, position); f.menu) {
        // The insert goes into the menu that holds the found item, which can be a submenu deeper
        // than the one named.
        f.menu->items.insert(f.menu->items.begin() + static_cast<std::ptrdiff_t>(f.index), std::move(item));
        return true;
    }
    m->items.push_back(std::move(item));
    return true;
}

// RemoveMenu passes false and keeps the submenu alive for the caller; DeleteMenu passes true and
// destroys it with everything below it.
bool takeOut(HMENU menu, UINT position, UINT flags, bool destroySub) {
    auto l = lock();
    Found f = locate(menu, position, flags);
    if (!f.menu) {
        // An unknown menu already set its own error in findOrFail, so ERROR_MENU_ITEM_NOT_FOUND is
        // set only when the menu exists.
        if (find(menu))
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return false;
    }
    // The submenu handle is copied before the erase, because the erase invalidates the reference
    // to the item.
    const HMENU sub = f.menu->items[f.index].sub;
    f.menu->items.erase(f.menu->items.begin() + static_cast<std::ptrdiff_t>(f.index));
    if (destroySub && sub)
        destroy(sub);
    return true;
}

} // namespace

// The lock is not recursive: exported calls take it once and the helpers they call expect it to be
// held already.
std::unique_lock<std::mutex> lock() {
    return std::unique_lock(table().mutex);
}

// Caller must hold the lock; the returned pointer stays valid only until the menu is destroyed.
Menu* find(HMENU menu) {
    Table& t = table();
    const auto it = t.menus.find(reinterpret_cast<std::uintptr_t>(menu));
    return it == t.menus.end() ? nullptr : it->second.get();
}

std::vector<Item> itemsOf(HMENU menu) {
    auto l = lock();
    Menu* m = find(menu);
    // Returns a copy so the caller can walk the items after the lock is released; an unknown
    // handle gives an empty list.
    return m ? m->items : std::vector<Item>{};
}

// Drops single ampersands, turns a doubled one into a literal one, and stops at the first tab. For
// example "&Open\tCtrl+O" gives "Open" and "A&&B" gives "A&B".
std::wstring shownText(const std::wstring& text) {
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\t')
            break;
        if (text[i] == L'&') {
            if (i + 1 < text.size() && text[i + 1] == L'&')
                out += L'&', ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

// Finds the first single ampersand and returns the character after it in lower case. For example
// "Save &As" gives 'a'; "A&&B" and a trailing '&' both give 0.
wchar_t mnemonicOf(const std::wstring& text) {
    // The bound i + 1 < size makes sure text[i + 1] exists, so an ampersand in the last position
    // is never read past.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&')
            continue;
        if (text[i + 1] == L'&') {
            ++i;
            continue;
        }
        if (text[i + 1] == L'\t')
            return 0;
        return pal::text::toLower(std::wstring(1, text[i + 1]))[0];
    }
    return 0;
}

} // namespace pal::win::menus

using namespace pal::win::menus;

HMENU CreateMenu() {
    return menusCreate(false);
}

HMENU CreatePopupMenu() {
    return menusCreate(true);
}

BOOL DestroyMenu(HMENU menu) {
    auto l = lock();
    // Destroying a menu also destroys every submenu reachable through its items.
    if (!findOrFail(menu))
        return FALSE;
    destroy(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    auto l = lock();
    return find(menu) != nullptr;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text) {
    // ~0u with by-position placement is clamped to the item count in insertAt, so the item is
    // always appended.
    return insertAt(menu, ~0u, true, itemFromFlags(flags, item, text));
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text) {
    return insertAt(menu, position, (flags & MF_BYPOSITION) != 0, itemFromFlags(flags, item, text));
}

BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info) {
    // Accepts a cbSize that is up to one HBITMAP smaller than the full structure; anything
    // smaller, or a null info, is rejected.
    if (!info || info->cbSize < sizeof(MENUITEMINFOW) - sizeof(HBITMAP)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Starts from a default item, so fields not selected by fMask keep their default values.
    Item it;
    applyInfo(it, *info);
    return insertAt(menu, item, byPosition, std::move(it));
}

BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text) {
    auto l = lock();
    // An unknown menu fails here with the error from findOrFail; a missing item fails with no
    // error of its own.
    Found f = locate(menu, position, flags);
    if (!f.menu)
        return FALSE;
    Item replacement = itemFromFlags(flags, item, text);
    if (!validSubmenu(replacement)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    Item& old = f.menu->items[f.index];
    // A submenu that is replaced by something else is destroyed, as the platform does.
    if (old.sub && old.sub != replacement.sub)
        destroy(old.sub);
    // Replaces the whole item, so state and data of the old item that the flags do not carry are
    // lost.
    old = std::move(replacement);
    return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    return takeOut(menu, position, flags, false);
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    return takeOut(menu, position, flags, true);
}

int GetMenuItemCount(HMENU menu) {
    auto l = lock();
    Menu* m = findOrFail(menu);
    // -1 marks an unknown handle, which keeps it apart from an empty menu's 0.
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    auto l = lock();
    Menu* m = findOrFail(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return static_cast<UINT>(-1);
    const Item& it = m->items[static_cast<size_t>(position)];
    // Items that open a submenu answer -1 instead of their stored id.
    return it.sub ? static_cast<UINT>(-1) : it.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
    auto l = lock();
    Menu* m = findOrFail(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return nullptr;
    return m->items[static_cast<size_t>(position)].sub;
}

BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOW info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto l = lock();
    Found f = locate(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!f.menu) {
        if (find(menu))
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    const Item& it = f.menu->items[f.index];
    // fType is written with the full type, bitmap bit included, for either MIIM_TYPE or
    // MIIM_FTYPE.
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE))
        info->fType = it.type;
    if (info->fMask & MIIM_STATE)
        info->fState = it.state;
    if (info->fMask & MIIM_ID)
        info->wID = it.id;
    if (info->fMask & MIIM_SUBMENU)
        info->hSubMenu = it.sub;
    if (info->fMask & MIIM_DATA)
        info->dwItemData = it.data;
    if (info->fMask & MIIM_BITMAP)
        info->hbmpItem = it.bitmap;
    if (info->fMask & MIIM_CHECKMARKS) {
        info->hbmpChecked = it.checked;
        info->hbmpUnchecked = it.unchecked;
    }
    const bool wantsText =
        (info->fMask & MIIM_STRING) ||
        ((info->fMask & MIIM_TYPE) && !(it.type & (MFT_BITMAP | MFT_SEPARATOR | MFT_OWNERDRAW)));
    if (wantsText) {
        // With no buffer the length is answered; otherwise the text is cut to fit.
        if (info->dwTypeData && info->cch > 0) {
            // Keeps one slot for the terminator and reports the number copied. For example "Open"
            // with cch 3 copies "Op" and sets cch to 2.
            const size_t n = std::min<size_t>(it.text.size(), info->cch - 1);
            std::copy(it.text.begin(), it.text.begin() + static_cast<std::ptrdiff_t>(n), info->dwTypeData);
            info->dwTypeData[n] = 0;
            info->cch = static_cast<UINT>(n);
        } else {
            info->cch = static_cast<UINT>(it.text.size());
        }
    } else if ((info->fMask & MIIM_TYPE) && (it.type & MFT_BITMAP)) {
        // For a bitmap item under MIIM_TYPE, dwTypeData receives the bitmap handle rather than
        // text.
        info->dwTypeData = reinterpret_cast<LPWSTR>(it.bitmap);
    }
    return TRUE;
}

BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto l = lock();
    Found f = locate(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!f.menu) {
        if (find(menu))
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    // Changes are made on a copy and stored only after the submenu check passes, so a failed call
    // leaves the item as it was.
    Item updated = f.menu->items[f.index];
    applyInfo(updated, *info);
    if (!validSubmenu(updated)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    f.menu->items[f.index] = std::move(updated);
    return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    auto l = lock();
    // The check argument carries both MF_BYPOSITION for the lookup and MF_CHECKED for the new
    // state.
    Found f = locate(menu, item, check);
    if (!f.menu)
        return static_cast<DWORD>(-1);
    Item& it = f.menu->items[f.index];
    // Returns the old checked bit, or (DWORD)-1 when the item is not found.
    const DWORD previous = it.state & MF_CHECKED;
    it.state = (it.state & ~MF_CHECKED) | (check & MF_CHECKED);
    return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    auto l = lock();
    // As in CheckMenuItem, one argument carries both the lookup mode and the new grayed bit.
    Found f = locate(menu, item, enable);
    if (!f.menu)
        return -1;
    Item& it = f.menu->items[f.index];
    const UINT previous = it.state & MFS_GRAYED;
    it.state = (it.state & ~MFS_GRAYED) | (enable & MFS_GRAYED);
    return static_cast<BOOL>(previous);
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
    auto l = lock();
    Found a = locate(menu, first, flags);
    Found b = locate(menu, last, flags);
    Found c = locate(menu, check, flags);
    // All three items must resolve to the same menu and first must not come after last; a
    // by-command lookup can land in a submenu and then fail this test.
    if (!a.menu || a.menu != b.menu || a.menu != c.menu || a.index > b.index) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    // If check lies outside first..last, every item in the range ends up unchecked.
    for (size_t i = a.index; i <= b.index; ++i) {
        Item& it = a.menu->items[i];
        if (i == c.index) {
            it.state |= MFS_CHECKED;
            // Only the chosen item gets the radio mark; the others keep whatever type bits they
            // had.
            it.type |= MFT_RADIOCHECK;
        } else {
            it.state &= ~MFS_CHECKED;
        }
    }
    return TRUE;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    auto l = lock();
    Found f = locate(menu, item, flags);
    if (!f.menu)
        return static_cast<UINT>(-1);
    const Item& it = f.menu->items[f.index];
    // The answer merges state bits with the layout-related type bits.
    UINT state = it.state | (it.type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW | MFT_MENUBARBREAK |
                                        MFT_MENUBREAK | MFT_RIGHTJUSTIFY));
    if (it.sub) {
        Menu* sub = find(it.sub);
        // A submenu answers its item count in the high byte of the low word, with MF_POPUP.
        state = (state & 0xFF) | MF_POPUP | (static_cast<UINT>(sub ? sub->items.size() : 0) << 8);
    }
    return state;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int size, UINT flags) {
    auto l = lock();
    Found f = locate(menu, item, flags);
    if (!f.menu)
        return 0;
    const std::wstring& text = f.menu->items[f.index].text;
    // With no buffer or a non-positive size, the text length is returned and nothing is written.
    if (!buffer || size <= 0)
        return static_cast<int>(text.size());
    return pal::win::copyText(text, buffer, size);
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
    auto l = lock();
    Menu* m = findOrFail(menu);
    if (!m)
        return FALSE;
    Found f;
    // Passing (UINT)-1 skips the lookup, so the loop below clears the default from every item.
    if (item != static_cast<UINT>(-1)) {
        f = locate(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
        // The default must be a direct item of this menu; a by-command match found in a submenu is
        // refused.
        if (f.menu != m) {
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
            return FALSE;
        }
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        if (f.menu && i == f.index)
            m->items[i].state |= MFS_DEFAULT;
        else
            m->items[i].state &= ~MFS_DEFAULT;
    }
    return TRUE;
}

UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT) {
    auto l = lock();
    Menu* m = findOrFail(menu);
    if (!m)
        return static_cast<UINT>(-1);
    // The first item carrying MFS_DEFAULT wins; the third argument is ignored.
    for (size_t i = 0; i < m->items.size(); ++i) {
        if (m->items[i].state & MFS_DEFAULT)
            return byPosition ? static_cast<UINT>(i) : m->items[i].id;
    }
    return static_cast<UINT>(-1);
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    HMENU existing = nullptr;
    std::vector<HMENU> stale;
    {
        auto l = lock();
        Table& t = table();
        // Copies of windows that are gone are dropped on the way.
        for (auto it = t.systemMenus.begin(); it != t.systemMenus.end();) {
            // The window being asked about is skipped, so its own entry survives even though it is
            // checked separately.
            if (it->first != hwnd && !IsWindow(it->first)) {
                destroy(it->second);
                it = t.systemMenus.erase(it);
            } else {
                ++it;
            }
        }
        const auto it = t.systemMenus.find(hwnd);
        if (it != t.systemMenus.end()) {
            // Revert destroys the stored menu and returns null; without a stored copy, revert also
            // returns null and builds nothing.
            if (revert) {
                destroy(it->second);
                t.systemMenus.erase(it);
                return nullptr;
            }
            existing = it->second;
        }
    }
    // The lock was released above because CreatePopupMenu, AppendMenuW and SetMenuDefaultItem each
    // take it themselves.
    if (existing || revert)
        return existing;
    const HMENU m = CreatePopupMenu();
    struct Entry {
        UINT id;
        const wchar_t* text;
    };
    // The entry with a null text becomes a separator; SC_CLOSE is then made the default item by
    // command.
    static const Entry kEntries[] = {
        {static_cast<UINT>(SC_RESTORE), L"&Restore"},    {static_cast<UINT>(SC_MOVE), L"&Move"},
        {static_cast<UINT>(SC_SIZE), L"&Size"},          {static_cast<UINT>(SC_MINIMIZE), L"Mi&nimize"},
        {static_cast<UINT>(SC_MAXIMIZE), L"Ma&ximize"},  {0, nullptr},
        {static_cast<UINT>(SC_CLOSE), L"&Close\tAlt+F4"}};
    for (const Entry& e : kEntries)
        AppendMenuW(m, e.text ? MF_STRING : MF_SEPARATOR, e.id, e.text);
    SetMenuDefaultItem(m, static_cast<UINT>(SC_CLOSE), FALSE);
    auto l = lock();
    table().systemMenus[hwnd] = m;
    return m;
}

HMENU GetMenu(HWND hwnd) {
    // Child windows have no menu: the GWLP_ID slot holds their control id, and only for other
    // windows does SetMenu store the menu handle there.
    if (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)
        return nullptr;
    return reinterpret_cast<HMENU>(GetWindowLongPtrW(hwnd, GWLP_ID));
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A child window or a handle that is not a live menu is refused; a null menu is allowed and
    // detaches the bar.
    if ((GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) || (menu && !IsMenu(menu))) {
        SetLastError(menu && !IsMenu(menu) ? ERROR_INVALID_MENU_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The menu is kept in the same window slot GetMenu reads.
    SetWindowLongPtrW(hwnd, GWLP_ID, reinterpret_cast<LONG_PTR>(menu));
    // The menu bar takes its height from the client area.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Invalidates the frame, which is where the menu bar is drawn, so it repaints with the current
    // items.
    return RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}
