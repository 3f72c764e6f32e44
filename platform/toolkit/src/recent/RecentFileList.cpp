/*
 * Keeps a most-recent-file list whose entries can be pinned. items_ owns the entries, pinned ones
 * first, and after each change arrange() copies their paths in that order into m_arrNames. Add
 * moves an already listed path or inserts a new one at the head of its group; when the list is
 * full, it drops the oldest unpinned entry. ReadList and WriteList load and save names and
 * Pinned<n> flags in the application profile, with helpers from afx::recent that also bring in
 * entries written elsewhere.
 */
#include "xtp/RecentFileList.h"

#include "afx/recent_profile.h"
#include "pal/registry.h"

#include <algorithm>

namespace {

constexpr const wchar_t* kPinnedFormat = L"Pinned%d";

} // namespace

void CXTPRecentFileListItem::SetPinned(BOOL bPinned) {
    if (pinned_ == bPinned)
        return;
    // Taken out and put back at the edge between the two groups.
    auto& items = list_->items_;
    // Finds this entry among its list's items by address.
    const auto it =
        std::find_if(items.begin(), items.end(), [this](const auto& p) { return p.get() == this; });
    // An entry the list does not hold only changes its flag.
    if (it == items.end()) {
        pinned_ = bPinned;
        return;
    }
    std::unique_ptr<CXTPRecentFileListItem> self = std::move(*it);
    items.erase(it);
    pinned_ = bPinned;
    // The edge is counted with the entry taken out. Pinning therefore puts it last among the
    // pinned, and unpinning puts it first among the unpinned: with pinned A, B and unpinned C, D,
    // pinning D gives A, B, D, C.
    const int edge = list_->GetPinnedCount();
    items.insert(items.begin() + edge, std::move(self));
    list_->arrange();
}

CXTPRecentFileList::CXTPRecentFileList(UINT nStart, LPCWSTR lpszSection, LPCWSTR lpszEntryFormat, int nSize,
                                       int nMaxDispLen)
    : CRecentFileList(nStart, lpszSection, lpszEntryFormat, nSize, nMaxDispLen) {}

CXTPRecentFileList::~CXTPRecentFileList() = default;

void CXTPRecentFileList::arrange() {
    // stable_partition moves pinned entries to the front and keeps each group's order; m_arrNames
    // is rebuilt from that order, so the inherited list shows the same sequence.
    std::stable_partition(items_.begin(), items_.end(),
                          [](const auto& item) { return item->pinned_ != FALSE; });
    m_arrNames.clear();
    for (const auto& item : items_)
        m_arrNames.push_back(item->path_);
}

int CXTPRecentFileList::GetPinnedCount() const {
    return static_cast<int>(
        std::count_if(items_.begin(), items_.end(), [](const auto& item) { return item->pinned_ != FALSE; }));
}

void CXTPRecentFileList::Add(LPCWSTR lpszPathName) {
    if (lpszPathName == nullptr || *lpszPathName == 0 || m_nSize <= 0)
        return;
    const CString path(lpszPathName);
    const auto it = std::find_if(items_.begin(), items_.end(),
                                 [&](const auto& item) { return item->path_.CompareNoCase(path) == 0; });
    std::unique_ptr<CXTPRecentFileListItem> item;
    if (it != items_.end()) {
        item = std::move(*it);
        items_.erase(it);
        // A path already listed (matched without regard to case) moves rather than repeats; it
        // takes the new spelling and keeps its pin.
        item->path_ = path;
    } else {
        if (static_cast<int>(items_.size()) >= m_nSize) {
            // The oldest unpinned entry makes room; with none, the path stays out.
            const auto last = std::find_if(items_.rbegin(), items_.rend(),
                                           [](const auto& entry) { return !entry->pinned_; });
            if (last == items_.rend())
                return;
            // std::next(last).base() turns the reverse iterator into a forward one on the same
            // entry.
            items_.erase(std::next(last).base());
        }
        item = std::make_unique<CXTPRecentFileListItem>(this, path);
    }
    // A pinned entry goes to the very top, any other to the first unpinned slot. With pinned A and
    // unpinned B, C in a list of size 3, adding D drops C and gives A, D, B.
    const int at = item->pinned_ ? 0 : GetPinnedCount();
    items_.insert(items_.begin() + at, std::move(item));
    arrange();
}

void CXTPRecentFileList::Remove(int nIndex) {
    if (nIndex < 0 || nIndex >= static_cast<int>(items_.size()))
        return;
    items_.erase(items_.begin() + nIndex);
    arrange();
}

void CXTPRecentFileList::RemoveAll() {
    items_.clear();
    arrange();
}

CXTPRecentFileListItem* CXTPRecentFileList::GetItem(int nIndex) const {
    return nIndex >= 0 && nIndex < static_cast<int>(items_.size()) ? items_[static_cast<size_t>(nIndex)].get()
                                                                   : nullptr;
}

CXTPRecentFileListItem* CXTPRecentFileList::FindItem(LPCWSTR lpszPathName) const {
    if (lpszPathName == nullptr)
        return nullptr;
    for (const auto& item : items_) {
        if (item->path_.CompareNoCase(lpszPathName) == 0)
            return item.get();
    }
    return nullptr;
}

void CXTPRecentFileList::ReadList() {
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    items_.clear();
    for (int i = 0; i < m_nSize; ++i) {
        CString entry, pinned;
        // Entries and pin flags are numbered from 1 in the profile, with the same number for both.
        entry.Format(m_strEntryFormat, i + 1);
        pinned.Format(kPinnedFormat, i + 1);
        const CString name = app->GetProfileStringW(m_strSectionName, entry, L"");
        // A name twice in a damaged profile counts once.
        if (name.IsEmpty() || FindItem(name) != nullptr)
            continue;
        auto item = std::make_unique<CXTPRecentFileListItem>(this, name);
        item->pinned_ = app->GetProfileInt(m_strSectionName, pinned, 0) != 0;
        items_.push_back(std::move(item));
    }
    arrange();
    afx::recent::remember(m_strSectionName, m_arrNames);
    afx::recent::sweepBeside(m_arrNames);
}

// As the list without pins; an entry another program pinned comes in pinned.
void CXTPRecentFileList::WriteList() {
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    pal::reg::Batch batch{pal::reg::Batch::ReadForWrite{}};
    for (const auto& [number, name] :
         afx::recent::writtenElsewhere(*app, m_strSectionName, m_strEntryFormat, m_nSize, m_arrNames)) {
        // Entries from elsewhere only fill the room this list leaves.
        if (static_cast<int>(items_.size()) >= m_nSize)
            break;
        CString pinned;
        pinned.Format(kPinnedFormat, number);
        auto item = std::make_unique<CXTPRecentFileListItem>(this, name);
        item->pinned_ = app->GetProfileInt(m_strSectionName, pinned, 0) != 0;
        items_.push_back(std::move(item));
    }
    arrange();
    afx::recent::write(*app, m_strSectionName, m_strEntryFormat, m_arrNames);
    // Each pinned entry's flag is written under its new 1-based position; unpinned entries get no
    // write here.
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        if (!items_[static_cast<size_t>(i)]->pinned_)
            continue;
        CString pinned;
        pinned.Format(kPinnedFormat, i + 1);
        app->WriteProfileInt(m_strSectionName, pinned, 1);
    }
}
