// The vault behind the work mix: where it is, what it holds, the counted objects it hands out
// and the working copies of its files.
#include "DVPDMProxy/Vault.h"

#include "state.h"

#include "DVDiagnostics/DVLog.h"
#include "pal/path.h"
#include "pal/text.h"
#include "win/controls/commdlg.h"
#include "win/module_resources.h"
#include "windows.h"

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace dvpdm {

namespace {

// The vault's control folder, kept out of every listing and refused in every vault path.
constexpr const char* kControlFolder = ".pdm";

std::wstring textOf(const fs::path& path) {
    return pal::path::fromNative(path);
}

// The lines of a file of the control folder, blank ones left out; none when it is missing.
std::vector<std::wstring> controlLines(const char* name) {
    std::vector<std::wstring> lines;
    // A file that cannot be opened yields no lines, just as a missing one. Trailing CR and spaces
    // are trimmed; leading ones are kept.
    std::ifstream in(VaultFolder() / kControlFolder / name);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty())
            lines.push_back(pal::path::textOf(fs::path(line)));
    }
    return lines;
}

// A path relative to the vault that stays inside it.
bool staysInside(const fs::path& relative) {
    // A ".pdm" piece at any depth is refused too, as is an empty path.
    if (relative.empty() || relative.is_absolute())
        return false;
    for (const fs::path& piece : relative)
        if (piece == ".." || piece == kControlFolder)
            return false;
    return true;
}

// Declared ahead of ListVault, which it calls. Both unnamed blocks of this file are the same
// namespace, so this and the later definition are one function.
std::vector<std::wstring> ExplorerRows(DVPDMExplorerKind kind);

} // namespace

fs::path VaultFolder() {
    // Every vault path here derives from this folder under the documents folder that pal::folders
    // gives.
    return pal::folders::documents() / "PDM Vault";
}

std::vector<std::wstring> ListVault(const fs::path& vault) {
    // Returns the "/"-separated, vault-relative path of every regular file, sorted by code unit,
    // so "B.txt" comes before "a.txt".
    std::vector<std::wstring> files;
    std::error_code error;
    fs::recursive_directory_iterator walk(vault, fs::directory_options::none, error);
    // A vault folder taken away while connected holds nothing; one that cannot be read is a
    // failure the person is told of.
    if (error == std::errc::no_such_file_or_directory)
        return files;
    if (error)
        throw DVPDMExceptionProxy("The vault folder \"" + vault.string() +
                                  "\" cannot be read: " + error.message());
    for (const fs::recursive_directory_iterator end; walk != end; walk.increment(error)) {
        if (error)
            throw DVPDMExceptionProxy("The vault folder \"" + vault.string() +
                                      "\" cannot be read: " + error.message());
        // Only the top-level ".pdm" is skipped: the entry is passed over and its contents are not
        // entered. A nested ".pdm" folder is listed.
        if (walk.depth() == 0 && walk->path().filename() == kControlFolder) {
            walk.disable_recursion_pending();
            continue;
        }
        std::error_code kind;
        // An entry whose type cannot be read is left out rather than failing the walk.
        if (walk->is_regular_file(kind))
            files.push_back(pal::path::textOf(walk->path().lexically_relative(vault).generic_string()));
    }
    std::sort(files.begin(), files.end());
    return files;
}

namespace {

// Desktop lists top-level names sorted, with "/" after folders. Favorites, Mail and
// ConfigurationSettings read control files. Archives lists the whole vault, Search is always
// empty, and the final return covers values outside the enum.
std::vector<std::wstring> ExplorerRows(DVPDMExplorerKind kind) {
    const fs::path vault = VaultFolder();
    switch (kind) {
    case DVPDMExplorerKind::Desktop: {
        std::vector<std::wstring> rows;
        std::error_code error;
        if (!fs::exists(vault, error))
            return rows;
        // The loop stops at the first error, which is thrown after it. A vault that is missing, or
        // whose existence cannot be checked, gives no rows.
        for (fs::directory_iterator it(vault, error), end; !error && it != end; it.increment(error)) {
            if (it->path().filename() == kControlFolder)
                continue;
            std::error_code which;
            rows.push_back(textOf(it->path().filename()) + (it->is_directory(which) ? L"/" : L""));
        }
        if (error)
            throw DVPDMExceptionProxy("The vault folder \"" + vault.string() +
                                      "\" cannot be read: " + error.message());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    case DVPDMExplorerKind::Favorites:
        return controlLines("favourites");
    case DVPDMExplorerKind::Archives:
        return ListVault(vault);
    case DVPDMExplorerKind::Search:
        return {};
    case DVPDMExplorerKind::Mail:
        return controlLines("mail");
    case DVPDMExplorerKind::ConfigurationSettings:
        return controlLines("settings");
    case DVPDMExplorerKind::LibraryElements: {
        std::error_code error;
        if (!fs::is_directory(vault / "Libraries", error))
            return {};
        // These rows are relative to Libraries, for example "Bolts/M6.sldprt" rather than
        // "Libraries/Bolts/M6.sldprt".
        std::vector<std::wstring> rows = ListVault(vault / "Libraries");
        return rows;
    }
    }
    return {};
}

} // namespace

DVPDMWorkingCopyProxy* CheckOut(const std::wstring& relative) {
    if (detail::Fails("checkout"))
        throw DVPDMExceptionProxy("The working copy of \"" + fs::path(relative).string() +
                                  "\" cannot be made");
    // A row is relative to the vault: read as a program path it would be taken from the current
    // folder, which is wherever the program was started.
    const fs::path piece = fs::path(pal::text::toUtf8(relative)).lexically_normal();
    const fs::path vault = VaultFolder();
    std::error_code error;
    if (!staysInside(piece) || !fs::is_regular_file(vault / piece, error))
        throw DVPDMExceptionProxy("\"" + piece.string() + "\" is not a file of the vault");
    // "Parts/a.sldprt" is copied to "<vault>/.pdm/work/Parts/a.sldprt", replacing any earlier
    // copy.
    const fs::path local = vault / kControlFolder / "work" / piece;
    fs::create_directories(local.parent_path(), error);
    // error is cleared by a successful create_directories, so the copy runs only when the folder
    // exists.
    if (!error)
        fs::copy_file(vault / piece, local, fs::copy_options::overwrite_existing, error);
    if (error)
        throw DVPDMExceptionProxy("The working copy of \"" + piece.string() +
                                  "\" cannot be made: " + error.message());
    // A new proxy carries the vault file's full path and its working copy's path.
    return new DVPDMWorkingCopyProxy(textOf(vault / piece), textOf(local));
}

// filter must be NUL-separated pairs ended by a double NUL, as the dialog reads it. Returns null
// when the work mix is off or the dialog is cancelled. Otherwise CheckOut makes the working copy
// and applies its own "checkout" failure.
DVPDMWorkingCopyProxy* ChooseFile(HWND owner, const wchar_t* title, const wchar_t* filter) {
    if (!detail::workMixEnabled().load())
        return nullptr;
    const fs::path vault = VaultFolder();
    const std::wstring start = textOf(vault);
    std::wstring chosen(32768, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = chosen.data();
    ofn.nMaxFile = static_cast<DWORD>(chosen.size());
    ofn.lpstrInitialDir = start.c_str();
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    if (!::GetOpenFileNameW(&ofn))
        return nullptr;
    chosen.resize(chosen.find(L'\0'));
    // The dialog lets a person walk anywhere: only what lies in the vault is the system's.
    std::error_code error;
    const fs::path file = fs::weakly_canonical(pal::path::toNative(chosen), error);
    const fs::path relative = file.lexically_relative(fs::weakly_canonical(vault, error));
    if (error || !staysInside(relative))
        throw DVPDMExceptionProxy("\"" + file.string() + "\" is not a file of the vault");
    return CheckOut(pal::path::textOf(relative));
}

} // namespace dvpdm

namespace dvpdm::detail {

std::vector<std::wstring> ControlLines(const char* name) {
    return controlLines(name);
}

bool Fails(const char* operation) {
    std::error_code error;
    // While disconnected, only "connect" can be made to fail.
    if (!workMixEnabled().load() && std::string_view(operation) != "connect")
        return false;
    if (!fs::exists(VaultFolder() / ".pdm" / "fail", error))
        return false;
    const std::vector<std::wstring> lines = controlLines("fail");
    // The operation name is widened one char at a time, so it matches only lines spelt exactly the
    // same, case included.
    const std::wstring wanted(operation, operation + std::char_traits<char>::length(operation));
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

std::wstring OpenVault() {
    const fs::path vault = VaultFolder();
    if (Fails("connect"))
        throw DVPDMExceptionProxy("The vault \"" + vault.string() + "\" refused the connection");
    std::error_code error;
    // Opening an iterator proves the folder exists and can be read; the iterator itself is not
    // used.
    fs::directory_iterator first(vault, error);
    if (error)
        throw DVPDMExceptionProxy("The vault folder \"" + vault.string() +
                                  "\" cannot be read: " + error.message());
    const std::vector<std::wstring> name = controlLines("name");
    // The first line of the "name" control file names the vault; without one the folder's own name
    // is used, "PDM Vault".
    return name.empty() ? textOf(vault.filename()) : name.front();
}

} // namespace dvpdm::detail

std::uint64_t DVPDMWorkMix::GetVersion() const {
    if (!IsEnabled())
        return 0;
    const std::vector<std::wstring> lines = dvpdm::controlLines("version");
    if (lines.empty())
        return 0;
    // Hexadecimal, as the system writes its versions, with or without "0x"; anything else is no
    // version at all.
    std::wstring text = lines.front();
    // "0x1A2B" and "1A2B" both give 6699. A bare "0x" is too short to lose its prefix, so its "x"
    // makes it no version.
    if (text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X'))
        text.erase(0, 2);
    // At most 16 hex digits, so stoull cannot overflow.
    if (text.empty() || text.size() > 16 ||
        text.find_first_not_of(L"0123456789abcdefABCDEF") != std::wstring::npos)
        return 0;
    return std::stoull(text, nullptr, 16);
}

void DVPDMProxy::AddRef(DVPDMRefObject* object) {
    // A null object is ignored.
    if (object != nullptr)
        object->refs_.fetch_add(1);
}

void DVPDMProxy::Release(DVPDMRefObject* object) {
    // fetch_sub returns the count before the decrement, so the object is deleted by whichever
    // Release takes it from 1 to 0.
    if (object != nullptr && object->refs_.fetch_sub(1) == 1)
        delete object;
}

int DVPDMExceptionProxy::ReportError(UINT type, UINT messageId) const {
    Report();
    // Report() runs first, and its result is the button MessageBoxW returns.
    std::wstring text = pal::path::textOf(fs::path(what()));
    if (messageId != 0) {
        wchar_t above[512] = {};
        // A null module reads the program's own string table. A longer string is truncated to the
        // 512-character buffer, and a missing one leaves the text alone.
        if (::LoadStringW(nullptr, messageId, above, 512) > 0)
            text = std::wstring(above) + L"\n\n" + text;
    }
    return ::MessageBoxW(::GetActiveWindow(), text.c_str(), L"PDM", MB_ICONERROR | type);
}

DVPDMPageDescriptor::~DVPDMPageDescriptor() {
    // The descriptor owns its icon. Shared system icons must not be destroyed, which is why
    // GetDescriptor hands it a CopyIcon copy.
    if (icon_ != nullptr)
        ::DestroyIcon(icon_);
}

DVPDMPage* DVPDMPageProvider::CreatePage(const std::wstring& name) {
    // A new page is allocated each time, unless the fail list names "page".
    if (dvpdm::detail::Fails("page"))
        throw DVPDMExceptionProxy("The vault cannot give the page \"" + fs::path(name).string() + "\"");
    return new DVPDMPage(name);
}

DVPDMPageDescriptor* DVPDMPage::GetDescriptor() {
    if (dvpdm::detail::Fails("descriptor"))
        throw DVPDMExceptionProxy("The page \"" + fs::path(name_).string() + "\" cannot describe itself");
    // The caption is the first line of the "caption" control file, or empty.
    const std::vector<std::wstring> caption = dvpdm::controlLines("caption");
    HICON icon = ::LoadIconW(nullptr, IDI_INFORMATION);
    return new DVPDMPageDescriptor(caption.empty() ? std::wstring() : caption.front(),
                                   icon != nullptr ? ::CopyIcon(icon) : nullptr);
}

DVPDMExplorer* DVPDMExplorerSource::CreateExplorer(const void*) {
    if (dvpdm::detail::Fails("explorer"))
        throw DVPDMExceptionProxy("The vault cannot make the explorer");
    // The rows are read now, so the explorer holds a snapshot taken at creation. The argument is
    // not used.
    return new DVPDMExplorer(kind_, dvpdm::ExplorerRows(kind_));
}

DVPDMPageProvider* DVPDMWorkMix::GetPageProvider() const {
    // A new provider each call; null while the work mix is off.
    return IsEnabled() ? new DVPDMPageProvider : nullptr;
}

DVPDMExplorerSource* DVPDMWorkMix::GetExplorerSource(DVPDMExplorerKind kind) const {
    if (!IsEnabled())
        return nullptr;
    // Only the favourites and the archives are objects with names of their own.
    std::wstring name;
    if (kind == DVPDMExplorerKind::Favorites || kind == DVPDMExplorerKind::Archives) {
        // The names come from the first line of "favourites-name" or "archives-name"; a missing
        // file gives an empty name.
        const std::vector<std::wstring> names =
            dvpdm::controlLines(kind == DVPDMExplorerKind::Favorites ? "favourites-name" : "archives-name");
        name = names.empty() ? std::wstring() : names.front();
    }
    return new DVPDMExplorerSource(kind, std::move(name));
}

namespace {

// A reference as the vault's references file may write it: braces optional, any case.
std::wstring plainReference(std::wstring text) {
    // Braces are stripped only as a pair, then the text is upper-cased: "{ab12-cd}" gives
    // "AB12-CD".
    if (text.size() >= 2 && text.front() == L'{' && text.back() == L'}')
        text = text.substr(1, text.size() - 2);
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

} // namespace

DVPDMReferenceControl* DVPDMWorkMix::GetReferenceControl(const std::wstring& reference) const {
    if (!IsEnabled())
        return nullptr;
    if (dvpdm::detail::Fails("reference"))
        throw DVPDMExceptionProxy("The vault cannot make a control for the reference " +
                                  fs::path(reference).string());
    // Both sides are normalised, so references differing only in braces or case match. The first
    // matching line gives the path. With no match the control is still made, with an empty path,
    // rather than null.
    const std::wstring wanted = plainReference(reference);
    for (const std::wstring& line : dvpdm::controlLines("references")) {
        const size_t tab = line.find(L'\t');
        if (tab != std::wstring::npos && plainReference(line.substr(0, tab)) == wanted)
            return new DVPDMReferenceControl(reference, line.substr(tab + 1));
    }
    return new DVPDMReferenceControl(reference, L"");
}

std::wstring DVPDMReferenceControl::GetCaption() const {
    // Vault paths have "/" between folders.
    const size_t slash = path_.find_last_of(L'/');
    // "Parts/a.sldprt" gives "a.sldprt", and an empty path gives an empty caption.
    return slash == std::wstring::npos ? path_ : path_.substr(slash + 1);
}

HICON DVPDMReferenceControl::GetIcon() const {
    // No icon for an unresolved reference. Otherwise a copy of the shared system icon is returned,
    // which the receiver may destroy.
    if (path_.empty())
        return nullptr;
    HICON icon = ::LoadIconW(nullptr, IDI_INFORMATION);
    return icon != nullptr ? ::CopyIcon(icon) : nullptr;
}
