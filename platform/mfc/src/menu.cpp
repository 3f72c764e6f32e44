/*
 * Wraps Win32 menu handles in CMenu objects and keeps two per-thread maps from handle to object.
 * Attach records an object in the attached map, and Detach removes it from that map. FromHandle
 * returns the attached object if there is one; otherwise it returns a wrapper that it creates and
 * owns in the temporary map, which deleteTemporaryMenus frees. A wrapper marked temporary never
 * destroys its handle, but every other CMenu destroys its handle in its destructor. Most other
 * members pass m_hMenu straight to the Win32 call of the same name.
 */
#include "afx/menu.h"

#include "afx/wnd.h"

#include <map>
#include <memory>

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

// The objects made for menus nobody attached, per thread, until its next idle time.
thread_local std::map<HMENU, std::unique_ptr<CMenu>> temporaryMenus;
// Handles bound by Attach, mapped to their non-owning CMenu objects; Attach on the same handle
// twice keeps the later object.
thread_local std::map<HMENU, CMenu*> attached;

} // namespace

namespace pal::mfc {
void deleteTemporaryMenus() {
    temporaryMenus.clear();
}
} // namespace pal::mfc

// Temporary wrappers only borrow the handle, so only an object that is not temporary destroys its
// menu.
CMenu::~CMenu() {
    if (!temporary_)
        DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU hMenu) {
    if (hMenu == nullptr)
        return nullptr;
    if (const auto it = attached.find(hMenu); it != attached.end())
        return it->second;
    // operator[] inserts an empty slot on the first lookup, so repeated calls for one handle
    // return the same wrapper until the map is cleared.
    auto& slot = temporaryMenus[hMenu];
    if (!slot) {
        slot = std::make_unique<CMenu>();
        slot->temporary_ = true;
        slot->m_hMenu = hMenu;
    }
    return slot.get();
}

BOOL CMenu::Attach(HMENU hMenu) {
    // A release build skips the assertion and refuses through the check below, leaving the current
    // handle in place.
    ASSERT(m_hMenu == nullptr);
    if (hMenu == nullptr || m_hMenu != nullptr)
        return FALSE;
    m_hMenu = hMenu;
    attached[hMenu] = this;
    // This deletes any wrapper FromHandle made for this handle; its destructor leaves the menu
    // alone because temporary_ is set.
    temporaryMenus.erase(hMenu);
    return TRUE;
}

HMENU CMenu::Detach() {
    const HMENU h = m_hMenu;
    if (h != nullptr) {
        const auto it = attached.find(h);
        // The entry is removed only if it still names this object, since a later Attach of the
        // same handle replaces it.
        if (it != attached.end() && it->second == this)
            attached.erase(it);
    }
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::CreateMenu() {
    return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu() {
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::DestroyMenu() {
    if (m_hMenu == nullptr)
        return FALSE;
    // Detach clears the map entry and m_hMenu before the handle is destroyed, so the object is
    // empty even if destruction fails.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem) {
    return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem) {
    return ::InsertMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem) {
    return ::ModifyMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) {
    return ::RemoveMenu(m_hMenu, nPosition, nFlags);
}
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}
BOOL CMenu::InsertMenuItem(UINT uItem, LPMENUITEMINFOW info, BOOL fByPos) {
    return ::InsertMenuItemW(m_hMenu, uItem, fByPos, info);
}
BOOL CMenu::GetMenuItemInfo(UINT uItem, LPMENUITEMINFOW info, BOOL fByPos) {
    return ::GetMenuItemInfoW(m_hMenu, uItem, fByPos, info);
}
BOOL CMenu::SetMenuItemInfo(UINT uItem, LPMENUITEMINFOW info, BOOL fByPos) {
    return ::SetMenuItemInfoW(m_hMenu, uItem, fByPos, info);
}
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
    return static_cast<UINT>(::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck));
}
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}
BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos) {
    // The Win32 call takes the by-position flag as a UINT, so the BOOL is cast; GetDefaultItem
    // below also reorders the arguments for the same reason.
    return ::SetMenuDefaultItem(m_hMenu, uItem, static_cast<UINT>(fByPos));
}
UINT CMenu::GetDefaultItem(UINT gmdiFlags, BOOL fByPos) {
    return ::GetMenuDefaultItem(m_hMenu, static_cast<UINT>(fByPos), gmdiFlags);
}
UINT CMenu::GetMenuItemCount() const {
    return static_cast<UINT>(::GetMenuItemCount(m_hMenu));
}
UINT CMenu::GetMenuItemID(int nPos) const {
    return ::GetMenuItemID(m_hMenu, nPos);
}
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const {
    return ::GetMenuState(m_hMenu, nID, nFlags);
}
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    // The first call, with no buffer, returns the length without the terminator. For example,
    // "Open" gives 4, the buffer holds 5, and the second call copies 4 characters and a null,
    // leaving a text of size 4.
    const int length = ::GetMenuStringW(m_hMenu, nIDItem, nullptr, 0, nFlags);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int n = ::GetMenuStringW(m_hMenu, nIDItem, text.data(), length + 1, nFlags);
    text.resize(static_cast<size_t>(n));
    rString = text.c_str();
    return n;
}
CMenu* CMenu::GetSubMenu(int nPos) const {
    // A null handle (no submenu at nPos) gives nullptr; otherwise the result may be a temporary
    // wrapper that this caller does not own.
    return FromHandle(::GetSubMenu(m_hMenu, nPos));
}
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
    // The reserved argument must be 0, and a null pWnd passes no owner window.
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->m_hWnd : nullptr, lpRect);
}
BOOL CMenu::TrackPopupMenuEx(UINT nFlags, int x, int y, CWnd* pWnd, LPTPMPARAMS lptpm) {
    return ::TrackPopupMenuEx(m_hMenu, nFlags, x, y, pWnd ? pWnd->m_hWnd : nullptr, lptpm);
}
