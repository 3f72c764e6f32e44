/*
 * Wraps the system open and save dialog in an MFC-style class. The constructor points m_ofn at
 * buffers the object owns: file_, filter_ and defExt_. DoModal passes m_ofn, together with any
 * push buttons added beforehand, to pal::filedialog::show. Afterwards each Get* accessor goes
 * through chosen(), which reads the file buffer again on every call, so the results describe
 * whatever the last DoModal wrote there.
 */
#include "afx/filedialog.h"

#include "afx/app.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

namespace {

// Room for many names when several files may be chosen.
constexpr size_t kSingleBuffer = 4096;
// The sizes are counted in wide characters. The larger one is used only when OFN_ALLOWMULTISELECT
// is among the constructor's flags.
constexpr size_t kMultiBuffer = 65536;

// Returns everything before the last backslash or slash, so C:\a\b.txt gives C:\a. A path with
// neither separator gives an empty string.
std::wstring folderOf(const std::wstring& path) {
    const size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}

// Returns everything after the last separator, so C:\a\b.txt gives b.txt. A path with no separator
// comes back whole.
std::wstring nameOf(const std::wstring& path) {
    const size_t cut = path.find_last_of(L"\\/");
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

} // namespace

// The last two parameters are accepted and ignored.
CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt, LPCWSTR lpszFileName, DWORD dwFlags,
                         LPCWSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : CDialog(0, pParentWnd), m_bOpenFileDialog(bOpenFileDialog) {
    // The buffer is filled with nulls, so any initial name copied in below stays terminated. Its
    // length is what nMaxFile reports to the dialog.
    file_.assign((dwFlags & OFN_ALLOWMULTISELECT) ? kMultiBuffer : kSingleBuffer, L'\0');
    if (lpszFileName) {
        const std::wstring name = lpszFileName;
        // At most size minus one characters are copied, so even a name longer than the buffer
        // leaves the last element as a null.
        std::copy_n(name.begin(), std::min(name.size(), file_.size() - 1), file_.begin());
    }
    // "a|b|c|d||" becomes "a\0b\0c\0d\0\0".
    if (lpszFilter) {
        filter_ = lpszFilter;
        std::replace(filter_.begin(), filter_.end(), L'|', L'\0');
        // This pushed null ends the list even when the caller's filter has no trailing bar.
        filter_.push_back(L'\0');
    }
    if (lpszDefExt)
        defExt_ = lpszDefExt;
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.lpstrFile = file_.data();
    m_ofn.nMaxFile = static_cast<DWORD>(file_.size());
    // An empty filter or default extension passes nullptr to the dialog rather than an empty
    // string.
    m_ofn.lpstrFilter = filter_.empty() ? nullptr : filter_.c_str();
    m_ofn.nFilterIndex = 1;
    m_ofn.lpstrDefExt = defExt_.empty() ? nullptr : defExt_.c_str();
    // OFN_EXPLORER is always added to the caller's flags.
    m_ofn.Flags = dwFlags | OFN_EXPLORER;
}

INT_PTR CFileDialog::DoModal() {
    // The owner is the given parent, else the application's main window, else no window at all.
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    m_ofn.hwndOwner = parent ? parent->m_hWnd : nullptr;
    pal::filedialog::Extras extras;
    extras.buttons = buttons_;
    // Clicks on the added push buttons come back to OnButtonClicked with the id given to
    // AddPushButton.
    extras.clicked = [this](DWORD id) { OnButtonClicked(id); };
    // saveDialog_ only stores the pointer that show passes back; nothing here adds a reference to
    // it.
    extras.saveDialog = [this](IFileSaveDialog* dialog) { saveDialog_ = dialog; };
    extras.at = placeAt_;
    // show is told whether this is a save dialog, which is the reverse of m_bOpenFileDialog.
    const BOOL ok = pal::filedialog::show(&m_ofn, !m_bOpenFileDialog, extras);
    return ok ? IDOK : IDCANCEL;
}

// Buttons are only collected here and reach the dialog at the next DoModal. A null label or an id
// already in the list returns E_INVALIDARG and leaves the list unchanged.
HRESULT CFileDialog::AddPushButton(DWORD dwIDCtl, LPCWSTR pszLabel) {
    const bool taken =
        std::any_of(buttons_.begin(), buttons_.end(),
                    [dwIDCtl](const pal::filedialog::PushButton& b) { return b.id == dwIDCtl; });
    if (pszLabel == nullptr || taken)
        return E_INVALIDARG;
    buttons_.push_back({dwIDCtl, pszLabel});
    return S_OK;
}

// One file: the buffer holds its path. Several: the folder, then each name, each ended by a null.
std::vector<std::wstring> CFileDialog::chosen() const {
    std::vector<std::wstring> out;
    const wchar_t* p = m_ofn.lpstrFile;
    // A null buffer, or an empty first string, gives an empty list.
    if (!p || !*p)
        return out;
    const std::wstring first = p;
    p += first.size() + 1;
    // A single-select dialog, or a multi-select with nothing after the first null, has the full
    // path as its only string.
    if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT) || !*p) {
        out.push_back(first);
        return out;
    }
    // For example, C:\dir, a.txt, b.txt followed by an empty string gives C:\dir\a.txt and
    // C:\dir\b.txt. The loop stops at the empty string made by the double null.
    while (*p) {
        const std::wstring name = p;
        out.push_back(first + L"\\" + name);
        p += name.size() + 1;
    }
    return out;
}

CString CFileDialog::GetPathName() const {
    const auto files = chosen();
    return files.empty() ? CString() : CString(files.front().c_str());
}

CString CFileDialog::GetFileName() const {
    return CString(nameOf(GetPathName().GetString()).c_str());
}

CString CFileDialog::GetFileExt() const {
    const std::wstring name = GetFileName().GetString();
    const size_t dot = name.find_last_of(L'.');
    // Takes the text after the last dot, so report.tar.gz gives gz. A name with no dot gives an
    // empty string.
    return dot == std::wstring::npos ? CString() : CString(name.substr(dot + 1).c_str());
}

CString CFileDialog::GetFileTitle() const {
    const std::wstring name = GetFileName().GetString();
    const size_t dot = name.find_last_of(L'.');
    // With no dot, find returns npos and substr keeps the whole name. report.tar.gz gives
    // report.tar.
    return CString(name.substr(0, dot).c_str());
}

CString CFileDialog::GetFolderPath() const {
    return CString(folderOf(GetPathName().GetString()).c_str());
}

POSITION CFileDialog::GetStartPosition() const {
    // POSITION is a one-based index carried in a pointer: 1 stands for the first file, and nullptr
    // means none are left.
    return chosen().empty() ? nullptr : reinterpret_cast<POSITION>(std::uintptr_t{1});
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
    const auto files = chosen();
    // For a null pos the subtraction wraps to the largest value, but the pos check below returns
    // before the index is used.
    const auto index = reinterpret_cast<std::uintptr_t>(pos) - 1;
    if (pos == nullptr || index >= files.size()) {
        pos = nullptr;
        return CString();
    }
    // With three files, pos 1 returns files[0] and sets pos to 2. pos 3 returns files[2] and sets
    // pos to nullptr.
    pos = index + 1 < files.size() ? reinterpret_cast<POSITION>(index + 2) : nullptr;
    return CString(files[index].c_str());
}
