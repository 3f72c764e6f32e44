/*
 * Keeps a list of recently used paths, newest first, holding at most m_nSize entries and comparing
 * paths without regard to case. ReadList loads the numbered profile entries, records them per
 * section in a process-wide table, and clears writer temporaries beside each listed file.
 * WriteList adds names that appear only in the profile into any spare room, rewrites the whole
 * section and records it again. Because of that record, a name this list dropped is not taken back
 * from the profile. UpdateMenu turns the first entry's menu slot into one numbered item per file.
 */
#include "afx/recent.h"
#include "afx/app.h"
#include "afx/cmdtarget.h"
#include "afx/menu.h"
#include "afx/recent_profile.h"
#include "pal/atomic_file.h"
#include "pal/path.h"
#include "pal/registry.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace {

// Returned by operator[] for an index out of range, so callers always get a valid reference.
const CString empty;

// Case-insensitive membership test, linear in the size of names.
bool listed(const std::vector<CString>& names, const CString& name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const CString& held) { return held.CompareNoCase(name) == 0; });
}

} // namespace

// A negative size is clamped to 0. With size 0, Add does nothing and ReadList reads no entries.
CRecentFileList::CRecentFileList(UINT nStart, LPCWSTR lpszSection, LPCWSTR lpszEntryFormat, int nSize,
                                 int nMaxDispLen)
    : m_nStart(nStart), m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat),
      m_nMaxDisplayLength(nMaxDispLen), m_nSize(std::max(nSize, 0)) {}

// Null, empty and size-0 calls do nothing. Otherwise the path moves to the front: any
// case-insensitive duplicate is removed first, then the list is cut to m_nSize. With size 3,
// adding "B" to [a, b, c] gives [B, a, c], and adding d to [a, b, c] gives [d, a, b].
void CRecentFileList::Add(LPCWSTR lpszPathName) {
    if (lpszPathName == nullptr || *lpszPathName == 0 || m_nSize == 0)
        return;
    const CString path(lpszPathName);
    m_arrNames.erase(std::remove_if(m_arrNames.begin(), m_arrNames.end(),
                                    [&](const CString& name) { return name.CompareNoCase(path) == 0; }),
                     m_arrNames.end());
    m_arrNames.insert(m_arrNames.begin(), path);
    if (static_cast<int>(m_arrNames.size()) > m_nSize)
        m_arrNames.resize(static_cast<size_t>(m_nSize));
}

// Indexes out of range are ignored.
void CRecentFileList::Remove(int nIndex) {
    if (nIndex >= 0 && nIndex < GetCount())
        m_arrNames.erase(m_arrNames.begin() + nIndex);
}

const CString& CRecentFileList::operator[](int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_arrNames[static_cast<size_t>(nIndex)] : empty;
}

// The three trailing parameters are ignored. slash is -1 when the path has neither separator, so
// Mid(0) keeps the whole path. The full path replaces the short name only when m_nMaxDisplayLength
// is positive and the path fits. With a limit of 20, "C:\docs\a.txt" (13 characters) shows in
// full, and a longer path shows only "a.txt".
BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCWSTR, int, BOOL) const {
    strName.Empty();
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    const CString& path = m_arrNames[static_cast<size_t>(nIndex)];
    const int slash = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
    strName = path.Mid(slash + 1);
    if (m_nMaxDisplayLength > 0 && path.GetLength() <= m_nMaxDisplayLength)
        strName = path;
    return TRUE;
}

// In a menu the first entry's item becomes the list: "&1 name", "&2 name", ... in its place;
// with no files it keeps its own text, disabled. Elsewhere the command is enabled while the
// list has files.
void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
    if (pCmdUI == nullptr)
        return;
    CMenu* menu = pCmdUI->m_pMenu;
    if (menu == nullptr) {
        pCmdUI->Enable(GetCount() > 0);
        return;
    }
    // The first item's text is captured once, before this code overwrites it, so an empty list can
    // restore it later.
    if (!m_originalKnown) {
        menu->GetMenuString(m_nStart, m_strOriginal, MF_BYCOMMAND);
        m_originalKnown = true;
    }
    // Removes items with ids m_nStart+1 through m_nStart+m_nSize-1 that an earlier call inserted.
    // DeleteMenu just fails for ids that are not there.
    for (int i = 1; i < m_nSize; ++i)
        menu->DeleteMenu(m_nStart + static_cast<UINT>(i), MF_BYCOMMAND);
    if (GetCount() == 0) {
        ::ModifyMenuW(menu->m_hMenu, pCmdUI->m_nIndex, MF_BYPOSITION | MF_STRING, m_nStart, m_strOriginal);
        pCmdUI->Enable(FALSE);
    } else {
        for (int i = 0; i < GetCount(); ++i) {
            CString name, text;
            GetDisplayName(name, i, nullptr, 0);
            text.Format(L"&%d %s", i + 1, static_cast<LPCWSTR>(name));
            // The items take consecutive positions from the first entry's slot. Item 0 reuses the
            // slot and keeps id m_nStart, and item i gets id m_nStart+i. With two files at
            // position 4, "&1 a.txt" stays at 4 and "&2 b.txt" is inserted at 5.
            const UINT position = pCmdUI->m_nIndex + static_cast<UINT>(i);
            if (i == 0)
                ::ModifyMenuW(menu->m_hMenu, position, MF_BYPOSITION | MF_STRING, m_nStart, text);
            else
                ::InsertMenuW(menu->m_hMenu, position, MF_BYPOSITION | MF_STRING,
                              m_nStart + static_cast<UINT>(i), text);
        }
        pCmdUI->Enable(TRUE);
        // The caller's walk over the menu goes on after the list.
        pCmdUI->m_nIndex += static_cast<UINT>(GetCount() - 1);
    }
    // Inserts and deletes changed the menu, so the caller's bound is read again.
    pCmdUI->m_nIndexMax = menu->GetMenuItemCount();
}

void CRecentFileList::ReadList() {
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    // Empty values are skipped, so gaps in the numbering close up: if only entries 1 and 3 are
    // set, the list holds two names.
    m_arrNames.clear();
    for (int i = 0; i < m_nSize; ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        const CString name = app->GetProfileStringW(m_strSectionName, entry, L"");
        if (!name.IsEmpty())
            m_arrNames.push_back(name);
    }
    afx::recent::remember(m_strSectionName, m_arrNames);
    afx::recent::sweepBeside(m_arrNames);
}

// The section is written afresh, so entries that left the list leave the profile; what other
// programs wrote meanwhile fills the room this list leaves.
void CRecentFileList::WriteList() {
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    pal::reg::Batch batch{pal::reg::Batch::ReadForWrite{}};
    // Names found only in the profile are appended in entry order while room remains. With size 4
    // and 3 names held, only the first such name is added.
    for (const auto& [number, name] :
         afx::recent::writtenElsewhere(*app, m_strSectionName, m_strEntryFormat, m_nSize, m_arrNames))
        if (GetCount() < m_nSize)
            m_arrNames.push_back(name);
    afx::recent::write(*app, m_strSectionName, m_strEntryFormat, m_arrNames);
}

namespace afx::recent {
namespace {

// Holds, for each section, the list last read or written by this process. WriteList uses it to
// tell names already seen from names written elsewhere.
struct Remembered {
    std::mutex mutex;
    std::map<std::wstring, std::vector<CString>> sections; // by the section's name in lower case
};

Remembered& remembered() {
    static Remembered* r = new Remembered; // kept to the process's end
    return *r;
}

// Lower-cases the name, so sections that differ only in case share one record.
std::wstring keyOf(const CString& section) {
    CString lower = section;
    lower.MakeLower();
    return std::wstring(lower.GetString());
}

} // namespace

// Returns (entry number, name) pairs for profile entries 1..size whose names are not held, not in
// the section's record, and not repeated earlier in the profile. The record is copied under the
// lock, so the profile reads run without holding it.
std::vector<std::pair<int, CString>> writtenElsewhere(CWinApp& app, const CString& section,
                                                      const CString& format, int size,
                                                      const std::vector<CString>& held) {
    std::vector<CString> known;
    {
        Remembered& r = remembered();
        std::lock_guard lock(r.mutex);
        // operator[] creates an empty record for a section not yet seen, and then nothing is
        // filtered by it.
        known = r.sections[keyOf(section)];
    }
    std::vector<std::pair<int, CString>> found;
    std::vector<CString> taken;
    for (int i = 1; i <= size; ++i) {
        CString entry;
        entry.Format(format, i);
        const CString name = app.GetProfileStringW(section, entry, L"");
        if (!name.IsEmpty() && !listed(held, name) && !listed(known, name) && !listed(taken, name)) {
            taken.push_back(name);
            found.emplace_back(i, name);
        }
    }
    return found;
}

// Names that fail conversion, or that have no file-name part, are skipped.
void sweepBeside(const std::vector<CString>& names) {
    for (const CString& name : names) {
        std::uint32_t error = 0;
        const std::filesystem::path file = pal::path::toNative(name.GetString(), error);
        if (error == 0 && file.has_filename())
            pal::sweepWriterTemporariesOf(file);
    }
}

void remember(const CString& section, const std::vector<CString>& names) {
    Remembered& r = remembered();
    std::lock_guard lock(r.mutex);
    r.sections[keyOf(section)] = names;
}

void write(CWinApp& app, const CString& section, const CString& format, const std::vector<CString>& names) {
    // A null key removes the whole section. The entries are then rewritten from 1 with no gaps, so
    // entries beyond the new count disappear.
    app.WriteProfileStringW(section, nullptr, nullptr);
    for (std::size_t i = 0; i < names.size(); ++i) {
        CString entry;
        entry.Format(format, static_cast<int>(i) + 1);
        app.WriteProfileStringW(section, entry, names[i]);
    }
    // Records what was written, so the next WriteList treats these names as already known.
    remember(section, names);
}

} // namespace afx::recent
