// The diagnostics messages a person chose not to see again. The store is the kernel's; the main
// frame's settings carry it in the profile.
#pragma once

#include "pal/visibility.h"
#include "win/types.h"

#include <cstdint>
#include <set>
#include <string>

DV_EXPORTS_BEGIN

class errorHiddenData {
public:
    void Hide(const std::wstring& message) { m_version += m_hidden.insert(message).second ? 1 : 0; }
    // The diagnostics' name for hiding.
    void Add(const std::wstring& message) { Hide(message); }
    void Show(const std::wstring& message) { m_version += m_hidden.erase(message); }
    bool IsHidden(const std::wstring& message) const { return m_hidden.count(message) != 0; }
    const std::set<std::wstring>& GetHidden() const { return m_hidden; }
    // Grows with every change of what is hidden.
    std::uint64_t GetVersion() const { return m_version; }

    // One value per hidden message, named by it. Reading replaces what was hidden; false when
    // the key cannot be read. Writing replaces the key's values; false when one is not written.
    bool ReadProfile(HKEY key);
    bool WriteProfile(HKEY key) const;

private:
    std::set<std::wstring> m_hidden;
    std::uint64_t m_version = 0;
};

// The process's store.
errorHiddenData& GetHiddenErrorCont();

DV_EXPORTS_END
