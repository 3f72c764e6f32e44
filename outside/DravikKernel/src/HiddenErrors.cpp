/*
 * Keeps a set of hidden message names in step with a registry key that holds one value per name.
 * ReadProfile replaces the set with the key's value names and raises a version counter.
 * WriteProfile makes the key match the set: it deletes values whose names are no longer in it and
 * writes a DWORD 1 for each name that is. GetHiddenErrorCont hands out a single store for the
 * whole process.
 */
#include "DravikKernel/HiddenErrors.h"

#include "win/system/registry.h"

#include <vector>

bool errorHiddenData::ReadProfile(HKEY key) {
    if (key == nullptr)
        return false;
    // Names gather in a local set, so a failed enumeration leaves m_hidden and m_version as they
    // were.
    std::set<std::wstring> hidden;
    for (DWORD index = 0;; ++index) {
        wchar_t name[1024];
        // length is in-out: it goes in as the buffer's capacity in characters and comes back as
        // the name's length without the terminator, so it is reset on every pass.
        DWORD length = 1024;
        const LSTATUS status = RegEnumValueW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status != ERROR_SUCCESS)
            return false;
        hidden.insert(std::wstring(name, length));
    }
    m_hidden = std::move(hidden);
    // The version rises after every successful read, even when the names are unchanged.
    ++m_version;
    return true;
}

bool errorHiddenData::WriteProfile(HKEY key) const {
    if (key == nullptr)
        return false;
    // Messages shown again leave the key.
    std::vector<std::wstring> stale;
    for (DWORD index = 0;; ++index) {
        wchar_t name[1024];
        DWORD length = 1024;
        if (RegEnumValueW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (m_hidden.count(std::wstring(name, length)) == 0)
            stale.emplace_back(name, length);
    }
    // Deleting waits until enumeration has ended, because deleting values by index while
    // enumerating would shift the later ones and skip some.
    for (const std::wstring& name : stale)
        RegDeleteValueW(key, name.c_str());
    // A failed write does not stop the loop, and the result is false if any write failed;
    // deletions do not count toward it.
    bool written = true;
    for (const std::wstring& message : m_hidden) {
        const DWORD one = 1;
        written &= RegSetValueExW(key, message.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one),
                                  sizeof one) == ERROR_SUCCESS;
    }
    return written;
}

errorHiddenData& GetHiddenErrorCont() {
    static errorHiddenData store;
    return store;
}
