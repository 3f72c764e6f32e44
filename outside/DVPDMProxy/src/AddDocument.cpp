// The add-document road of the vault: a save dialog that starts in the vault, and the document a
// new file gets there before it is written.
#include "DVPDMProxy/AddDocument.h"
#include "DVPDMProxy/Vault.h"

#include "state.h"

#include "pal/path.h"
#include "pal/text.h"
#include "win/controls/commdlg.h"
#include "windows.h"

#include <algorithm>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace dvpdm {

namespace {

// Where a path lies in the vault, relative to it ("." for the vault itself); none for a place
// outside it or in its control folder, which never holds the system's documents.
std::optional<fs::path> inVault(const fs::path& path) {
    // weakly_canonical resolves the part of a path that exists and keeps the rest as written, so a
    // file the save dialog names but that is not yet written can still be placed in the vault.
    std::error_code error;
    const fs::path vault = fs::weakly_canonical(VaultFolder(), error);
    const fs::path place = fs::weakly_canonical(path, error);
    if (error)
        return std::nullopt;
    // For a path on another root, lexically_relative gives an empty path. For a path outside the
    // vault it gives one that begins with "..", which the loop below turns away.
    const fs::path relative = place.lexically_relative(vault);
    if (relative.empty() || relative.is_absolute())
        return std::nullopt;
    // A ".pdm" piece at any depth counts, so files under a nested ".pdm" folder are refused too.
    for (const fs::path& piece : relative)
        if (piece == ".." || piece == ".pdm")
            return std::nullopt;
    return relative;
}

// The folder of the vault a relative path names, without a trailing separator.
fs::path vaultFolderOf(const fs::path& relative) {
    // Joining "" or "." onto the vault would add a trailing separator or a "." piece. Mapping both
    // to the bare VaultFolder() lets AddDocument compare folders built from a top-level file and
    // from a target that names the vault itself.
    return relative.empty() || relative == "." ? VaultFolder() : VaultFolder() / relative;
}

// extension() keeps its leading dot, so a size of one or less means no extension or a bare ".".
// The dot is dropped before the case-insensitive match: "Part.SLDPRT" passes for {"sldprt"}. With
// an empty list nothing passes.
bool allowed(const fs::path& file, const std::vector<std::wstring>& extensions) {
    const std::wstring extension = pal::path::textOf(file.extension());
    return extension.size() > 1 &&
           std::any_of(extensions.begin(), extensions.end(), [&](const std::wstring& wanted) {
               return pal::text::equalsNoCase(extension.substr(1), wanted);
           });
}

} // namespace

// Returns false when the work mix is off or the dialog is cancelled. Throws when the fail list
// names "add-dialog", when the choice lies outside the vault or is the vault itself, or when its
// extension is not offered. Otherwise result gets the bare file name and the vault folder that
// will hold it.
bool RunAddDocumentDialog(HWND owner, const DVPDMAddDialogParameters& parameters,
                          DVPDMAddDialogResult& result) {
    if (!detail::workMixEnabled().load())
        return false;
    if (detail::Fails("add-dialog"))
        throw DVPDMExceptionProxy("The PDM system cannot add a document now");
    std::wstring patterns;
    // {"sldprt","sldasm"} gives "*.sldprt;*.sldasm".
    for (const std::wstring& extension : parameters.extensions)
        patterns += (patterns.empty() ? L"*." : L";*.") + extension;
    // The filter is pairs of NUL-terminated strings ended by an extra NUL. A std::wstring keeps
    // the embedded NULs, and c_str() points at all of them.
    std::wstring filter = L"Documents (" + patterns + L")" + L'\0' + patterns + L'\0' + L'\0';
    const std::wstring start = pal::path::fromNative(VaultFolder());
    std::wstring chosen = parameters.fileName;
    // The dialog writes the chosen path into this buffer, seeded with the proposed name. nMaxFile
    // gives it the padded size.
    chosen.resize(32768, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = chosen.data();
    ofn.nMaxFile = static_cast<DWORD>(chosen.size());
    ofn.lpstrInitialDir = start.c_str();
    ofn.lpstrTitle = L"Add to the PDM system";
    // Added by the dialog when the person types a name without an extension.
    ofn.lpstrDefExt = parameters.extensions.empty() ? nullptr : parameters.extensions.front().c_str();
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    if (!::GetSaveFileNameW(&ofn))
        return false;
    // Cut at the dialog's terminating NUL so the padding is not part of the path.
    chosen.resize(chosen.find(L'\0'));
    const fs::path file = pal::path::toNative(chosen);
    const std::optional<fs::path> relative = inVault(file);
    if (!relative || *relative == ".")
        throw DVPDMExceptionProxy("\"" + file.string() + "\" is not a place of the vault");
    if (!allowed(file, parameters.extensions))
        throw DVPDMExceptionProxy("The PDM system does not take \"" + file.filename().string() +
                                  "\": its extension is not one of the document's");
    result.fileName = pal::path::textOf(file.filename());
    // For a top-level file parent_path() is "", which vaultFolderOf maps to the vault folder
    // itself.
    result.folder =
        std::make_shared<DVPDMFolderObject>(pal::path::fromNative(vaultFolderOf(relative->parent_path())));
    return true;
}

// Only checks and records the addition; nothing is written to disk. Returns null when the work mix
// is off. The file must lie directly in target's folder: "Parts/a.sldprt" fits target "Parts", and
// "a.sldprt" fits a target naming the vault.
std::shared_ptr<DVPDMFileObject> AddDocument(const std::wstring& path, const DVPDMFolderObject& target) {
    if (!detail::workMixEnabled().load())
        return nullptr;
    if (detail::Fails("add-document"))
        throw DVPDMExceptionProxy("The PDM system refused the new document");
    const fs::path file = pal::path::toNative(path);
    const std::optional<fs::path> relative = inVault(file);
    const std::optional<fs::path> folder = inVault(pal::path::toNative(target.GetPath()));
    if (!relative || !folder || *relative == "." ||
        vaultFolderOf(relative->parent_path()) != vaultFolderOf(*folder))
        throw DVPDMExceptionProxy("\"" + file.string() +
                                  "\" is not a place of the vault folder it is added to");
    std::error_code error;
    // exists() with an error code reports false on failure, so a place that cannot be examined is
    // taken as free.
    if (fs::exists(file, error))
        throw DVPDMExceptionProxy("The vault holds \"" + relative->generic_string() + "\" already");
    detail::record(L"add " + path);
    return std::make_shared<DVPDMFileObject>(path);
}

} // namespace dvpdm
