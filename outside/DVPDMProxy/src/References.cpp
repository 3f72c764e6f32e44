/*
 * Lets a person pick a file of the vault in an open dialog and returns the reference the vault's
 * "references" control file pairs with it. Each line of that file is "<reference><tab><vault
 * path>". Returns empty when the work mix is off, the dialog is cancelled or no line names the
 * file. Throws when the fail list names "choose-reference" or the choice lies outside the vault or
 * in its control folder.
 */
#include "DVPDMProxy/References.h"

#include "DVPDMProxy/Vault.h"
#include "state.h"

#include "pal/path.h"
#include "win/controls/commdlg.h"
#include "windows.h"

#include <system_error>

namespace fs = std::filesystem;

namespace dvpdm {

std::wstring ChooseReference(HWND owner) {
    if (!detail::workMixEnabled().load())
        return {};
    if (detail::Fails("choose-reference"))
        throw DVPDMExceptionProxy("The vault cannot offer its objects to choose from");
    const fs::path vault = VaultFolder();
    const std::wstring start = pal::path::fromNative(vault);
    std::wstring chosen(32768, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = L"All files (*.*)\0*.*\0\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = chosen.data();
    ofn.nMaxFile = static_cast<DWORD>(chosen.size());
    ofn.lpstrInitialDir = start.c_str();
    ofn.lpstrTitle = L"Open a PDM object";
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    if (!::GetOpenFileNameW(&ofn))
        return {};
    chosen.resize(chosen.find(L'\0'));
    std::error_code error;
    const fs::path file = fs::weakly_canonical(pal::path::toNative(chosen), error);
    const fs::path relative = file.lexically_relative(fs::weakly_canonical(vault, error));
    // An error from either canonicalisation, an empty result (another root), a ".." piece or a
    // ".pdm" piece all count as outside.
    bool inside = !error && !relative.empty() && !relative.is_absolute();
    for (const fs::path& piece : relative)
        inside = inside && piece != ".." && piece != ".pdm";
    if (!inside)
        throw DVPDMExceptionProxy("\"" + file.string() + "\" is not a file of the vault");
    // generic_string() joins with "/", as the file's second column does. The match is exact and
    // case-sensitive: "Parts/a.sldprt".
    const std::wstring wanted = pal::path::fromNative(relative.generic_string());
    for (const std::wstring& line : detail::ControlLines("references")) {
        const size_t tab = line.find(L'\t');
        if (tab != std::wstring::npos && line.substr(tab + 1) == wanted)
            return line.substr(0, tab);
    }
    return {};
}

} // namespace dvpdm
