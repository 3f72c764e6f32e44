/*
 * Remembers the folder of the last opened document and a filter index, and keeps both under the
 * profile's DocumentManager registry key. OpenDocumentFile lets CDocManager open the file and,
 * while m_bTrackFolders is set, records the opened document's folder. LoadState runs the base
 * load, resets both values, then reads them from the registry tree. SaveState writes the tree
 * first and skips the base save if that write fails.
 */
#include "DravikKernel/WSDocManager.h"

#include "RegistryTree.h"

#include <cwchar>

namespace {

constexpr const wchar_t* kWSDocManagerSection = L"DocumentManager";
constexpr const wchar_t* kLastFolder = L"LastFolder";
constexpr const wchar_t* kFilterIndex = L"FilterIndex";

// Builds "<application key>\<profile section>\DocumentManager", the one key both LoadState and
// SaveState use.
std::wstring wsDocManagerKey() {
    return DravikProfileManager::GetApplicationKey() + L"\\" + DravikProfileManager::GetProfileSectionName() +
           L"\\" + kWSDocManagerSection;
}

// The folder part of a path, with either separator.
std::wstring folderOf(const std::wstring& path) {
    // Cuts at the last backslash or slash: "C:\Parts/a.dv" gives "C:\Parts". A bare name gives an
    // empty string, which OpenDocumentFile leaves unrecorded.
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

} // namespace

CWSDocManager::CWSDocManager() : DravikProfileItem(kWSDocManagerSection, L"Documents") {}

CWSDocManager::~CWSDocManager() = default;

CDocument* CWSDocManager::OpenDocumentFile(LPCWSTR lpszFileName, BOOL bAddToMRU) {
    CDocument* document = CDocManager::OpenDocumentFile(lpszFileName, bAddToMRU);
    // A failed open returns null and leaves m_lastFolder as it was.
    if (document && m_bTrackFolders) {
        const std::wstring folder = folderOf(std::wstring(document->GetPathName()));
        if (!folder.empty())
            m_lastFolder = folder;
    }
    return document;
}

int CWSDocManager::LoadState() {
    const int result = DravikProfileItem::LoadState();
    // What the profile does not hold goes back to the defaults.
    m_lastFolder.clear();
    m_filterIndex = 1;
    const auto tree = dvkernel::readRegistryTree(HKEY_CURRENT_USER, wsDocManagerKey());
    if (!tree)
        return result;
    if (const auto found = tree->values.find(kLastFolder);
        found != tree->values.end() && found->second.type == REG_SZ) {
        const auto& data = found->second.data;
        // Registry data arrives as bytes and is read as UTF-16 units; an odd last byte is dropped
        // by the division.
        std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
        // Cuts at the first NUL, since SaveState stores the terminator too: the 10 bytes of
        // L"C:\a" plus NUL give 5 units, trimmed to 4.
        text.resize(std::wcslen(text.c_str()));
        m_lastFolder = text;
    }
    if (const auto found = tree->values.find(kFilterIndex);
        found != tree->values.end() && found->second.type == REG_DWORD && found->second.data.size() == 4) {
        const auto& d = found->second.data;
        // Little-endian: bytes 02 00 00 00 give 2. The top byte is widened to DWORD before the
        // 24-bit shift.
        m_filterIndex = static_cast<int>(d[0] | (d[1] << 8) | (d[2] << 16) | (DWORD(d[3]) << 24));
    }
    return result;
}

int CWSDocManager::SaveState() {
    dvkernel::RegistryTree tree;
    const std::wstring folder = m_lastFolder + L'\0';
    const auto* bytes = reinterpret_cast<const BYTE*>(folder.data());
    tree.values[kLastFolder] = {REG_SZ, std::vector<BYTE>(bytes, bytes + folder.size() * sizeof(wchar_t))};
    // Split into four bytes, lowest first, the order LoadState puts back together.
    const DWORD index = static_cast<DWORD>(m_filterIndex);
    tree.values[kFilterIndex] = {REG_DWORD,
                                 {BYTE(index), BYTE(index >> 8), BYTE(index >> 16), BYTE(index >> 24)}};
    if (!dvkernel::writeRegistryTree(HKEY_CURRENT_USER, wsDocManagerKey(), tree))
        return 1;
    return DravikProfileItem::SaveState();
}
